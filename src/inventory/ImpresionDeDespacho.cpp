/*
 * Reads a carrier dispatch with the invoices it lists and builds one of two layouts over the same
 * rows. The aliases in the query are the field names the layouts bind to; those starting with D
 * come from the line or its customer. Sorting and grouping depend on each other: the query orders
 * by address first, and both layouts take the address as their outer group. The kind of report
 * given to the constructor changes the layout and the report name, but not what `leer` returns.
 */
#include "ImpresionDeDespacho.h"
#include "PiezasDeDiseno.h"

#include "ConstructorDiseno.h"
#include "TDM.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velmar {

namespace {

QString n(const char *t) { return QString::fromUtf8(t); }

} // namespace

// Name, addresses and DComunicacion fall back to an empty text when the customer is gone, while
// country, state, city and zip stay null. DDestino joins name and address: "Cliente Uno" and
// "Calle 5" give "Cliente Uno - Calle 5", and a missing customer leaves just " - ". Lines and
// branch are plain joins, so a dispatch without lines returns no rows.
std::unique_ptr<FilasEnMemoria> ImpresionDeDespacho::leer(int IdDocumento, int IdTransporte) {
    // A customer deleted since still leaves its invoice on the sheet.
    QSqlQuery q = tdm_.Velmar().ejecutar(
        QStringLiteral(
            "SELECT S.Logo, S.CompaniaNombre, S.SucursalNombre, S.RNC, S.SucursalComunicacionComercial, "
            "S.SucursalDireccionComercial, T.Fecha, T.strNumero AS Numero, T.IdTransportista, T.TransportistaNombre, "
            "T.Referencia, CASE WHEN T.Status = 'N' THEN 'NULO' ELSE '' END AS Status, D.IdCompania AS DIdCompania, "
            "D.IdSucursalLink AS DIdSucursalLink, D.IdDocumentoLink AS DIdDocumentoLink, D.IdTransaccionLink AS "
            "DIdTransaccionLink, D.Numero AS DNumero, D.Fecha AS DFecha, D.IdContacto AS DIdCliente, "
            "COALESCE(C.ClienteNombre, '') AS DClienteNombre, COALESCE(C.DireccionComercialR, '') AS "
            "DDireccionComercial, LTRIM(COALESCE(C.ClienteNombre, '')) || ' - ' || "
            "LTRIM(COALESCE(C.DireccionComercial, "
            "'')) AS DDestino, COALESCE(C.Comunicacion, '') AS DComunicacion, D.Bultos AS DBultos, D.Comentario AS "
            "DComentario, C.PaisNombre AS DPaisNombre, C.EstadoNombre AS DEstadoNombre, C.CiudadNombre AS "
            "DCiudadNombre, C.Zip AS DZip FROM Transportes T JOIN TransportesDetalle D ON D.IdCompania = T.IdCompania "
            "AND D.IdSucursal = T.IdSucursal AND D.IdTransporte = T.IdTransporte LEFT JOIN VW_Clientes C ON "
            "C.IdCompania = D.IdCompania AND C.IdCliente = D.IdContacto JOIN VW_Sucursales S ON S.IdCompania = "
            "T.IdCompania AND S.IdSucursal = T.IdSucursal WHERE T.IdCompania = :c AND T.IdSucursal = :s AND "
            "T.IdDocumento = :d AND T.IdTransporte = :t ORDER BY DDireccionComercial, DClienteNombre, "
            "D.IdTransporteDetalle"),
        {{"c", tdm_.Sesion.IdCompania}, {"s", tdm_.Sesion.IdSucursal}, {"d", IdDocumento}, {"t", IdTransporte}});
    // Just the query is passed on, so the column names come from its aliases; renaming one means
    // changing the layouts too.
    return filasLeidas(q);
}

Diseno ImpresionDeDespacho::incorporado() const {
    constexpr double ancho = 203.2; // the paper less the margins
    ConstructorDiseno c(informe());
    const QString sucursal = n("Sucursal");
    if (informe_ == Informe::Conduce) {
        c.papel(AnchoConduce, AltoConduce).margenes(6.35);
        // The groups follow the order of the query's sort. The address and customer groups get no
        // header here and draw nothing themselves.
        c.grupo(n("gDireccion"), n("DDireccionComercial"));
        c.grupo(n("gCliente"), n("DIdCliente"));
        // One form per invoice.
        c.grupo(n("gFactura"), n("DNumero")).paginaNueva().encabezadoGrupo(70);
        piezasDeDiseno::membrete(c, 11);
        c.etiqueta(n("CONDUCE"), {150, 0, 53, 6}).negrita().derecha();
        c.campo(n("DDestino"), {0, 28, ancho, 5}).negrita();
        c.campo(n("DComunicacion"), {0, 33, ancho, 5});
        c.etiqueta(n("Factura:"), {0, 40, 20, 5}).campo(n("DNumero"), {20, 40, 40, 5});
        c.etiqueta(n("Fecha:"), {65, 40, 15, 5}).campo(n("DFecha"), {80, 40, 30, 5}).formato(n("dd/mm/yyyy"));
        c.etiqueta(n("Bultos:"), {115, 40, 18, 5}).campo(n("DBultos"), {133, 40, 20, 5});
        c.campo(n("DComentario"), {0, 46, ancho, 5});
        c.caja({0, 54, 100, 26}).etiqueta(n("RECIBIDO CONFORME"), {0, 55, 100, 5}).negrita().centro();
        c.etiqueta(n("Nombre:"), {2, 62, 96, 5}).etiqueta(n("Fecha:"), {2, 67.5, 96, 5});
        c.etiqueta(n("Hora:"), {2, 73, 96, 5});
        // The form is drawn entirely in the header of the invoice group, so the detail band has
        // nothing to show.
        c.ocultarDetalle();
        return c.construir();
    }
    // Letter paper: 215.9 less two margins of 6.35 gives the 203.2 of `ancho`. The delivery form
    // has the same width and margins, so the constant serves both layouts.
    c.papel(215.9, 279.4).margenes(6.35).encabezado(44);
    piezasDeDiseno::membrete(c, 11);
    c.etiqueta(n("DESPACHO TRANSPORTISTA  NO.:"), {110, 0, 65, 6}).negrita().nombre(n("lblTitulo"));
    c.campo(n("Numero"), {175, 0, 28, 6}).negrita().derecha();
    // Shows NULO for a voided dispatch and stays blank otherwise, as the CASE in the query
    // decides.
    c.campo(n("Status"), {145, 7, 58, 5}).negrita().derecha();
    c.etiqueta(n("R.N.C.:"), {145, 12, 20, 5}).campo(n("RNC"), {165, 12, 38, 5}).de(sucursal).derecha();
    c.etiqueta(n("Fecha:"), {145, 17, 20, 5}).campo(n("Fecha"), {165, 17, 38, 5}).formato(n("dd/mm/yyyy")).derecha();
    c.etiqueta(n("Transportista"), {0, 28, 25, 5}).negrita();
    c.campo(n("IdTransportista"), {26, 28, 30, 5}).campo(n("TransportistaNombre"), {57, 28, 90, 5});
    c.etiqueta(n("Referencia:"), {0, 34, 25, 5}).campo(n("Referencia"), {26, 34, 100, 5});
    c.linea({0, 42, ancho, 0});
    // Here the groups do have headers. Address at 0, customer at 4 and invoice at 8 show the
    // nesting by their indent.
    c.grupo(n("gDireccion"), n("DDireccionComercial")).encabezadoGrupo(6);
    c.campo(n("DDireccionComercial"), {0, 0, ancho, 5}).negrita();
    c.grupo(n("gCliente"), n("DIdCliente")).encabezadoGrupo(6);
    c.campo(n("DDestino"), {4, 0, ancho - 4, 5}).negrita();
    // One line per invoice, with the comment taking the remaining width from 134 to 203.
    c.detalle(5);
    c.etiqueta(n("Factura:"), {8, 0, 16, 5}).campo(n("DNumero"), {24, 0, 22, 5});
    c.etiqueta(n("Fecha:"), {48, 0, 12, 5}).campo(n("DFecha"), {60, 0, 22, 5}).formato(n("dd/mm/yyyy"));
    c.etiqueta(n("Bultos:"), {84, 0, 14, 5}).campo(n("DBultos"), {98, 0, 12, 5});
    c.etiqueta(n("Comentario:"), {112, 0, 22, 5}).campo(n("DComentario"), {134, 0, 69, 5});
    c.resumen(45);
    // The count takes no field because a row is an invoice. Three invoices with 2, 5 and 1 in
    // DBultos give totals of 3 and 8.
    c.etiqueta(n("Total Facturas:"), {0, 2, 30, 5}).negrita().cuenta({30, 2, 20, 5});
    c.etiqueta(n("Total Bultos:"), {60, 2, 30, 5}).negrita().suma(n("DBultos"), {90, 2, 20, 5});
    // Starts at 12, clear of the totals, which end at 2 + 5 = 7.
    piezasDeDiseno::firmas(c, 12, "RECIBIDO CONFORME", ancho);
    piezasDeDiseno::pieDePagina(c, ancho);
    return c.construir();
}

} // namespace velmar
