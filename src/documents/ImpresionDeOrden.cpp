/*
 * Produces the print rows and the built-in layouts of a purchase order. The format given at
 * construction steers the report name, the sort order and the layout, which have to fit each
 * other, because grouped layouts count on rows that arrive already sorted. Reading joins the order
 * to its supplier, lines, products and an optional shipper in one query; a reader object then
 * takes the records with two callbacks, one that trims the streets and one that computes amounts,
 * weight and the shipper's texts.
 */
#include "ImpresionDeOrden.h"

#include "ColumnasDeImpresion.h"
#include "ConstructorDiseno.h"
#include "PiezasDeDiseno.h"
#include "TDM.h"

#include <QCoreApplication>
#include <QSqlRecord>

namespace velmar {

namespace {

using namespace piezasDeDiseno;

QString tx(const char *t) { return QString::fromUtf8(t); }

// The shipper's order columns under the aliases the shared address and phone texts read.
const char *const seleccionEmbarcador =
    ", T.FormaDeEnvio, T.FechaComprometida, T.EIdContacto, T.EContactoNombre, T.EContactoDireccion AS EHDireccion, "
    "EZ.Zip AS EHZip, EC.CiudadNombre AS EHCiudad, EE.EstadoNombre AS EHEstado, EP.PaisNombre AS EHPais, "
    "T.EContactoTelefono1 AS EHTel1, T.EContactoTelefono2 AS EHTel2, T.EContactoBeeper AS EHBeeper, "
    "T.EContactoCelular AS EHCelular, T.EContactoFax AS EHFax, T.EContactoEmail AS EHEmail, T.EContactoSitioWeb AS "
    "EHWeb, E.ContactoNombre AS EContactoNombre1, E.ContactoNombre2 AS EContactoNombre2, E.ContactoNombre3 AS "
    "EContactoNombre3, E.PaisNombre AS EContactoPaisNombre, E.EstadoNombre AS EContactoEstadoNombre, E.CiudadNombre "
    "AS EContactoCiudadNombre, E.Zip AS EContactoZip, E.Direccion AS EContactoDireccion, E.Telefono1 AS "
    "EContactoTelefono1, E.Telefono2 AS EContactoTelefono2, E.Fax AS EContactoFax, E.DatosBox AS EDatosBox, "
    "T.IdOrden, D.IdOrdenDetalle, D.FOB, D.IdContacto AS IdCliente, D.ContactoNombre AS ClienteNombre, "
    "Po.IdProductoSuplidor, Po.Ubicacion, Po.Peso AS PesoProducto, Po.PesoUnidad, (SELECT SUM(IE.Existencia) FROM "
    "InventarioExistencias IE WHERE IE.IdCompania = D.IdCompania AND IE.IdProducto = D.IdProducto%1) AS Existencia ";

// The header shared by the formats, fitted to the page by ancho: the title block is 58 wide and
// hangs from the right edge, so x is 145 on the 203 portrait page and 208.7 on the 266.7 landscape
// one. The supplier box spans the width, but its contents have fixed positions ending at x 202. It
// ends at y 47, above the column headings that incorporado puts at 52.
void membreteYOrden(ConstructorDiseno &c, double ancho) {
    membrete(c, 12);
    const double x = ancho - 58;
    c.etiqueta(tx("ORDEN DE COMPRA"), {x, 0, 58, 8}).negrita().puntos(14).derecha().nombre(tx("lblTitulo"));
    c.campo(tx("Numero"), {x, 9, 58, 5}).negrita().derecha();
    c.etiqueta(tx("Fecha:"), {x, 14, 20, 5})
        .campo(tx("Fecha"), {x + 20, 14, 38, 5})
        .formato(tx("dd/mm/yyyy"))
        .derecha();
    c.etiqueta(tx("R.N.C.:"), {x, 19, 20, 5}).campo(tx("RNC"), {x + 20, 19, 38, 5}).derecha();
    c.campo(tx("Status"), {x, 24, 58, 5}).negrita().derecha();
    c.caja({0, 30, ancho, 17}).etiqueta(tx("Suplidor"), {2, 31, 30, 5}).negrita();
    c.campo(tx("IdContacto"), {2, 36, 25, 5}).campo(tx("ContactoNombre"), {28, 36, 100, 5}).negrita();
    c.campo(tx("ContactoNombre1"), {2, 41, 126, 5});
    c.etiqueta(tx("Referencia:"), {130, 31, 22, 5}).campo(tx("Referencia"), {152, 31, 50, 5});
    c.etiqueta(tx("Forma de Envío:"), {130, 36, 30, 5}).campo(tx("FormaDeEnvio"), {160, 36, 42, 5});
    c.etiqueta(tx("Fecha Comprometida:"), {130, 41, 38, 5})
        .campo(tx("FechaComprometida"), {168, 41, 34, 5})
        .formato(tx("dd/mm/yyyy"));
}

// The order's columns: in a group footer by product (sums) or in the detail band by customer.
const Columna columnasOrden[] = {
    {"CODIGO", "IdProducto", 0, 25, false, false}, {"DESCRIPCION", "ProductoNombre", 26, 62, false, false},
    {"CANTIDAD", "Cantidad", 89, 20, true, true},  {"UNIDAD", "IdProductoUnidad", 111, 16, false, false},
    {"FOB", "FOB", 128, 22, false, true},          {"IMPUESTO", "Impuesto", 151, 22, true, true},
    {"TOTAL", "Total", 174, 29, true, true}};
// Fitted to the landscape width, with the last column ending at 221 + 46 = 267. COMENTARIO names
// no field, so the rows have no data to show under it.
const Columna columnasConteo[] = {
    {"CODIGO", "IdProducto", 0, 30, false, false},     {"DESCRIPCION", "ProductoNombre", 31, 80, false, false},
    {"CANTIDAD", "Cantidad", 112, 22, true, true},     {"SUPLIDOR", "IdProductoSuplidor", 136, 30, false, false},
    {"UBICACION", "Ubicacion", 167, 30, false, false}, {"EXISTENCIA", "Existencia", 198, 22, false, true},
    {"COMENTARIO", nullptr, 221, 46, false, false}};

} // namespace

ImpresionDeOrden::ImpresionDeOrden(db::Conexion &c, const Sesion &sesion, Formato formato)
    : cx_(c), sesion_(sesion), formato_(formato) {}

// The result also names the built-in layout in incorporado. PorProducto takes the return after the
// switch, as would a value matching no case.
QString ImpresionDeOrden::informe() const {
    switch (formato_) {
    case Formato::PorCliente:
        return QStringLiteral("ppROrden2");
    case Formato::Conteo:
        return QStringLiteral("ppROrden3");
    case Formato::PorProducto:
        break;
    }
    return QStringLiteral("ppROrden");
}

QString ImpresionDeOrden::correoDe(TDM &tdm, const QString &contacto) const { return tdm.EmailSuplidor(contacto); }

// One list serves the three formats, so a layout can bind a column that its built-in version does
// not use. Columns absent from the query, such as Libras and ProductoNombreYCodigo, get their
// values in leer under exactly these names.
const QStringList &ImpresionDeOrden::columnas() {
    static const QStringList c = columnasDeImpresion::sucursal() +
                                 QStringList{"IdCompania",
                                             "IdSucursal",
                                             "IdDocumento",
                                             "IdMoneda",
                                             "Tasa",
                                             "TasaL",
                                             "IdOrden",
                                             "IdOrdenDetalle",
                                             "Numero",
                                             "Fecha",
                                             "Referencia",
                                             "IdTermino",
                                             "TotalDescuento",
                                             "TotalImpuesto",
                                             "TotalGeneral",
                                             "IdContacto",
                                             "ContactoNombre",
                                             "Comentario",
                                             "FormaDeEnvio",
                                             "FechaComprometida",
                                             "ADestino",
                                             "ADatosBox",
                                             "EIdContacto",
                                             "EContactoNombre",
                                             "Status",
                                             "DireccionComercial",
                                             "ContactoComercial",
                                             "ContactoDireccionComercial",
                                             "EDireccionComercial",
                                             "EContactoComercial",
                                             "EContactoDireccionComercial",
                                             "ContactoNombre1",
                                             "ContactoNombre2",
                                             "ContactoNombre3"} +
                                 columnasDeImpresion::cliente() +
                                 QStringList{"DatosBox",
                                             "EContactoNombre1",
                                             "EContactoNombre2",
                                             "EContactoNombre3",
                                             "EContactoPaisNombre",
                                             "EContactoEstadoNombre",
                                             "EContactoCiudadNombre",
                                             "EContactoZip",
                                             "EContactoDireccion",
                                             "EContactoTelefono1",
                                             "EContactoTelefono2",
                                             "EContactoFax",
                                             "EDatosBox",
                                             "IdProducto",
                                             "ProductoNombre",
                                             "Cantidad",
                                             "IdProductoUnidad",
                                             "Valor",
                                             "FOB",
                                             "PctDescuento",
                                             "Descuento",
                                             "ConImpuesto",
                                             "Impuesto",
                                             "Total",
                                             "ComentarioPorProducto",
                                             "IdCliente",
                                             "ClienteNombre",
                                             "Importe",
                                             "EProductoNombre",
                                             "EConImpuesto",
                                             "ProductoNombre_ConImpuesto",
                                             "AConImpuesto",
                                             "IdProductoSuplidor",
                                             "Ubicacion",
                                             "UPCCode",
                                             "ProductoNombreYCodigo",
                                             "Existencia",
                                             "Libras"};
    return c;
}

// Each text starts with a space because it is glued straight onto the :IdOrden placeholder.
// PorCliente sorts by customer name first, to keep a customer's lines together. The flag only
// swaps which comes first, product code or name; both keys stay in each order, so lines of the
// same product remain adjacent, as the groups need. With the name alone, two codes sharing a name
// could alternate and split a group.
QString ImpresionDeOrden::orden(Formato formato, bool costoPorFactor) {
    if (formato == Formato::PorCliente)
        return costoPorFactor ? QStringLiteral(" order by D.ContactoNombre, D.IdProducto, D.ProductoNombre")
                              : QStringLiteral(" order by D.ContactoNombre, D.ProductoNombre, D.IdProducto");
    return costoPorFactor ? QStringLiteral(" order by D.IdProducto, D.ProductoNombre")
                          : QStringLiteral(" order by D.ProductoNombre, D.IdProducto");
}

// Line weight in pounds. In LBS, 3 units of 2.5 give 7.5; in KG the product is divided by the
// kilos in a pound, so 2 units of 4.536 give 9.072 / 0.4536 = 20. The unit is compared exactly, so
// lower case, another spelling or an empty unit gives zero.
Dinero ImpresionDeOrden::libras(Dinero cantidad, double peso, const QString &unidad) {
    const Dinero p = Dinero::desdeDouble(peso);
    if (unidad == u"LBS") return cantidad * p;
    if (unidad == u"KG") return cantidad * p / Dinero::desdeDouble(0.4536);
    return Dinero();
}

// Supplier, line and product joins are inner: an order whose supplier is not found gives no rows,
// and a line whose product is not found is left out. The shipper's joins are left ones, so an
// order without a shipper still prints. The stock sum covers the company's whole stock of the
// product unless existenciaDelAlmacen narrows it to the line's warehouse. Neither text beside
// uniones() supplies a space, so that one has to bring its own at both ends.
std::unique_ptr<FilasEnMemoria> ImpresionDeOrden::leer(int IdDocumento, int IdOrden) {
    const QStringList &campos = columnas();
    auto filas = std::make_unique<FilasEnMemoria>(campos);
    // The stock is summed for each of the order's products alone, whatever the size of the stock table.
    const QString sql =
        (QStringLiteral("SELECT ") + columnasDeImpresion::seleccion() +
         QString::fromLatin1(seleccionEmbarcador)
             .arg(existenciaDelAlmacen ? QStringLiteral(" AND IE.IdAlmacen = D.IdAlmacen") : QString()) +
         QStringLiteral(
             "FROM Ordenes T JOIN VW_Suplidores C ON C.IdCompania = T.IdCompania AND C.IdSuplidor = T.IdContacto "
             "JOIN OrdenesDetalle D ON D.IdCompania = T.IdCompania AND D.IdSucursal = T.IdSucursal AND "
             "D.IdDocumento = T.IdDocumento AND D.IdOrden = T.IdOrden "
             "JOIN Productos Po ON Po.IdCompania = D.IdCompania AND Po.IdProducto = D.IdProducto "
             "LEFT JOIN VW_Suplidores E ON E.IdCompania = T.IdCompania AND E.IdSuplidor = T.EIdContacto "
             "LEFT JOIN Paises EP ON EP.IdPais = T.EContactoIdPais "
             "LEFT JOIN Estados EE ON EE.IdPais = T.EContactoIdPais AND EE.IdEstado = T.EContactoIdEstado "
             "LEFT JOIN Ciudades EC ON EC.IdPais = T.EContactoIdPais AND EC.IdEstado = T.EContactoIdEstado AND "
             "EC.IdCiudad = T.EContactoIdCiudad "
             "LEFT JOIN Zip EZ ON EZ.IdPais = T.EContactoIdPais AND EZ.IdEstado = T.EContactoIdEstado AND "
             "EZ.IdCiudad = T.EContactoIdCiudad AND EZ.IdZip = T.EContactoIdZip") +
         columnasDeImpresion::uniones() +
         QStringLiteral("WHERE T.IdCompania = :IdCompania AND T.IdSucursal = :IdSucursal AND T.IdDocumento = "
                        ":IdDocumento AND T.IdOrden = :IdOrden") +
         orden(formato_, sesion_.CostoPorFactor));
    const db::Parametros parametros{{"IdCompania", sesion_.IdCompania},
                                    {"IdSucursal", sesion_.IdSucursal},
                                    {"IdDocumento", IdDocumento},
                                    {"IdOrden", IdOrden}};
    // The order's streets print right-trimmed.
    const auto recortar = [](QSqlRecord &r) {
        // The trimmed text goes back into the record, so it takes effect only for what reads the
        // record afterwards, such as the shipper's address texts that propias builds.
        for (const char *calle : {"HDireccion", "EHDireccion"}) {
            const QVariant v = r.value(QLatin1String(calle));
            // A null street is left null; going on would turn it into an empty string.
            if (v.isNull()) continue;
            QString t = v.toString();
            while (t.endsWith(u' '))
                t.chop(1);
            r.setValue(QLatin1String(calle), t);
        }
    };
    const auto propias = [](const QSqlRecord &r, QHash<QString, QVariant> &x) {
        // Reads the shipper's columns under the prefix EH, which seleccionEmbarcador gives them,
        // and uses the prefix E for the results, as in EDireccionComercial.
        columnasDeImpresion::direccionYComunicacion(r, QStringLiteral("EH"), QStringLiteral("E"), x);
        const Dinero cantidad = Dinero::desdeVariant(r.value(QStringLiteral("Cantidad")));
        const Dinero fob = Dinero::desdeVariant(r.value(QStringLiteral("FOB")));
        x["FOB"] = QVariant::fromValue(fob);
        // Quantity by FOB, before discount and tax: 12 at 3.50 give 42.00. Valor plays no part in
        // it.
        x["Importe"] = QVariant::fromValue(cantidad * fob);
        x["Existencia"] = QVariant::fromValue(Dinero::desdeVariant(r.value(QStringLiteral("Existencia"))));
        // The physical count groups on this text. Name and code together keep apart two products
        // that share a name, as in "TORNILLO A1" and "TORNILLO A2".
        x["ProductoNombreYCodigo"] = r.value(QStringLiteral("ProductoNombre")).toString() + u' ' +
                                     r.value(QStringLiteral("IdProducto")).toString();
        // A null weight reads as 0 and a null unit as empty text, so a product lacking either
        // weighs zero.
        x["Libras"] = QVariant::fromValue(libras(cantidad, r.value(QStringLiteral("PesoProducto")).toDouble(),
                                                 r.value(QStringLiteral("PesoUnidad")).toString()));
    };
    // The rows are written into filas while recorrer runs, through the reference given to the
    // reader, so the set is complete only after this call.
    cx_.recorrer(sql, parametros, columnasDeImpresion::LectorDeFilas(*filas, propias, recortar));
    return filas;
}

Diseno ImpresionDeOrden::incorporado() const {
    ConstructorDiseno c(informe());
    if (formato_ == Formato::Conteo) {
        // The long side of the paper, 279.4, less two margins of 6.35.
        const double ancho = 266.7;
        c.horizontal().margenes(6.35).encabezado(60);
        membreteYOrden(c, ancho);
        // Centred by hand: 266.7 / 2 - 40 puts the 80 wide label at 93.35. It ends at y 29, just
        // above the supplier box at 30.
        c.etiqueta(tx("CONTEO FISICO"), {ancho / 2 - 40, 22, 80, 7}).negrita().puntos(13).centro();
        titulos(c, columnasConteo, 52);
        c.linea({0, 58, ancho, 0});
        // A new group starts when this text changes between consecutive rows, so the layout relies
        // on orden() to keep the rows of one product adjacent.
        c.grupo(tx("grProducto"), tx("ProductoNombreYCodigo")).pieGrupo(6);
        fila(c, columnasConteo, tx("grProducto"));
        // With the detail hidden, a product prints once, in its group footer, however many lines
        // the order has for it.
        c.detalle(0).ocultarDetalle();
        c.resumen(32);
        firmas(c, 4, "REVISADO POR", ancho);
        pieDePagina(c, ancho);
        return c.construir();
    }
    // 215.9 less two margins of 6.35 leaves 203.2, hence the 203 used as the width below.
    c.papel(215.9, 279.4).margenes(6.35).encabezado(60);
    membreteYOrden(c, 203);
    // Headings at y 52 and the rule at 58 fit between the supplier box, which ends at 47, and the
    // header's height of 60.
    titulos(c, columnasOrden, 52);
    c.linea({0, 58, 203, 0});
    cuerpo(c, columnasOrden, formato_ == Formato::PorCliente);
    totalesYNotas(c, 100);
    pieDePagina(c, 203);
    return c.construir();
}

} // namespace velmar
