/*
 * Turns a range of saved documents of one kind into a single printable run. paginar() drives it:
 * PrepararPlantilla() picks the layout name and data text from the document kind,
 * BuscarDocumentos() gives the keys in number order, leer() builds the rows of each document, and
 * each laid-out result is added to one series. Company, branch and cost rights come from the
 * session held by the shared TDM, so a run covers the session's branch. The column list of a text,
 * its select and the values computed in leer() must agree by name, because rows are assembled from
 * those names. AbrirImpresionPorLote() is a separate entry that shows the registered dialog.
 */
#include "ImpresionPorLote.h"

#include "ColumnasDeImpresion.h"
#include "ConstructorDiseno.h"
#include "ImpresionDeFactura.h"
#include "ImpresionDeReciboDeMercancia.h"
#include "ImpresionDocumento.h"
#include "RegistroVentanas.h"
#include "TDM.h"
#include "TfmMain.h"

#include <QDialog>
#include <QSqlRecord>
#include <optional>

namespace velmar {

namespace {

// The whole of the last day counts: dates are stored with their time.
db::Parametros rangoDeFechas(const CriteriosDeLote &c, db::Parametros p) {
    p.push_back({"FDesde", c.FDesde});
    // Both queries compare with Fecha < :FHasta, so the bound is the day after. With FHasta at 31
    // March the bound is 1 April: a document of 31 March at 18:30 is in, one of 1 April at 00:00
    // is out. Changing the comparison to <= would let that midnight in.
    p.push_back({"FHasta", c.FHasta.addDays(1)});
    // Matches by prefix: "ana" becomes "ana%" and also takes "anabel". An empty user becomes "%",
    // which takes any name, though not a row whose AgregadoPor is NULL, since LIKE is not true for
    // NULL.
    p.push_back({"Usuario", c.Usuario.trimmed() + QLatin1Char('%')});
    return p;
}

// Columns that the adjustment, receipt and return texts have in common. Their order is the order
// of the values in a row, so columnas() puts each text's own columns after them.
const QStringList &comunes() {
    static const QStringList c{"SucursalNombre",
                               "RNC",
                               "SucursalComunicacionComercial",
                               "SucursalDireccionComercial",
                               "Logo",
                               "IdCompania",
                               "IdSucursal",
                               "IdDocumento",
                               "IdMoneda",
                               "Tasa",
                               "IdTransaccion",
                               "Numero",
                               "Fecha",
                               "Referencia",
                               "Comentario",
                               "IdContacto",
                               "TotalDescuento",
                               "TotalImpuesto",
                               "ContactoNombre",
                               "ContactoDireccionComercial",
                               "TotalGeneral",
                               "Status",
                               "IdTransaccionDetalle",
                               "IdProducto",
                               "ProductoNombre",
                               "Cantidad",
                               "IdProductoUnidad",
                               "Valor",
                               "Descuento",
                               "ConImpuesto",
                               "Impuesto",
                               "Total",
                               "ComentarioPorProducto"};
    return c;
}

// These names are not in the select list. leer() calls marcasDeImpuesto() for the texts whose
// columns include them and skips it for the adjustment, whose list leaves them out; the two
// choices must change together.
const QStringList marcas{"EProductoNombre", "EConImpuesto", "ProductoNombre_ConImpuesto", "AConImpuesto"};

// The select list shared by the texts other than the invoice's; %1 adds the text's own columns,
// %2 its joins and %3 its order.
const char *const consultaComun =
    "SELECT S.SucursalNombre, S.RNC, S.SucursalComunicacionComercial, S.SucursalDireccionComercial, S.Logo, "
    "S.pctImpuestoDeVenta AS SPctImpuesto, T.IdCompania, T.IdSucursal, T.IdDocumento, T.IdMoneda, T.Tasa, "
    "T.IdTransaccion, T.strNumero, T.Fecha, T.Referencia, T.Comentario, T.IdContacto, T.TotalDescuento, "
    "T.TotalImpuesto, T.ContactoNombre, T.ContactoDireccion AS HDireccion, HZ.Zip AS HZip, HC.CiudadNombre AS "
    "HCiudad, HE.EstadoNombre AS HEstado, HP.PaisNombre AS HPais, T.ContactoTelefono1 AS HTel1, T.ContactoTelefono2 "
    "AS HTel2, T.ContactoBeeper AS HBeeper, T.ContactoCelular AS HCelular, T.ContactoFax AS HFax, T.ContactoEmail "
    "AS HEmail, T.ContactoSitioWeb AS HWeb, T.TotalGeneral, T.Status, T.pctImpuesto AS HPctImpuesto, "
    "D.IdTransaccionDetalle, D.IdProducto, D.ProductoNombre, D.Cantidad, D.IdProductoUnidad, D.Valor, D.Descuento, "
    "D.ConImpuesto, D.Impuesto, D.Total, D.Comentario AS ComentarioPorProducto%1 "
    "FROM Transacciones T "
    "JOIN TransaccionesDetalle D ON D.IdCompania = T.IdCompania AND D.IdSucursal = T.IdSucursal AND D.IdDocumento "
    "= T.IdDocumento AND D.IdTransaccion = T.IdTransaccion %4 %2 "
    "WHERE T.IdCompania = :IdCompania AND T.IdSucursal = :IdSucursal AND T.IdDocumento = :IdDocumento AND "
    "T.IdTransaccion = :IdTransaccion %3";

// Builds the select for one document of the given text. A column added here reaches the print if
// columnas() lists it under the same name or leer() reads it from the record.
QString textoDe(TextoDeLote t) {
    // Shared by both kinds of return. PoIncluido is not a printed column: leer() reads it to
    // decide whether the line's price has to be printed net of tax.
    const QString devolucion = QStringLiteral(
        ", T.IdTermino, V.VendedorNombre, D.pctDescuento AS PctDescuento, Po.ConImpuestoIncluido AS PoIncluido");
    // Supplies the alias Po that the return columns use, so the two strings must be passed
    // together. As an inner join, it drops a line whose product no longer exists in the company.
    const QString productos =
        QStringLiteral("JOIN Productos Po ON Po.IdCompania = D.IdCompania AND Po.IdProducto = D.IdProducto");
    const auto con = [](const QString &columnas, const QString &uniones, const QString &orden) {
        // The four texts go in with one arg() call, which replaces the markers in a single pass,
        // so a percent sign inside one of them is not taken for a marker. %4 receives the shared
        // joins, which have to define the aliases S, HZ, HC, HE and HP of the select list, and V
        // for the returns. It stands before %2, so a text's own joins may refer to them.
        return QString::fromLatin1(consultaComun).arg(columnas, uniones, orden, columnasDeImpresion::uniones());
    };
    switch (t) {
    case TextoDeLote::Ajuste:
        return con(QStringLiteral(", T.TotalGastos, D.IdAlmacen, D.FOB, D.Gastos"), {}, {});
    case TextoDeLote::Recibo:
        return con(QStringLiteral(", T.IdTermino, T.TotalGastos, D.FOB, D.pctDescuento AS PctDescuento, D.Gastos"), {},
                   {});
    case TextoDeLote::DevolucionDeCompra:
        return con(devolucion, productos, QStringLiteral("ORDER BY T.Numero"));
    // The left join keeps the lines of a return that has no linked credit note; NumeroDeCredito is
    // then NULL.
    case TextoDeLote::DevolucionDeVenta:
        // The credit note the return created.
        return con(devolucion + QStringLiteral(", T.IdVendedor, X.Numero AS NumeroDeCredito"),
                   productos + QStringLiteral(" LEFT JOIN CxcTransacciones X ON X.IdCompania = T.IdCompania AND "
                                              "X.IdSucursalLink = T.IdSucursal AND X.IdDocumentoLink = "
                                              "T.IdDocumento AND X.IdTransaccionLink = T.IdTransaccion AND "
                                              "X.IdDocumento = 8"),
                   QStringLiteral("ORDER BY T.Numero"));
    // Reached by Ninguno and by the two invoice texts. leer() deals with those three before it
    // asks for a text, so the empty string is not run as a query.
    default:
        return {};
    }
}

} // namespace

// Reads the keys of the whole run into memory, so the search is finished before the caller starts
// querying each document. Both number limits are included; with NDesde 10 and NHasta 12, documents
// 10, 11 and 12 qualify.
std::vector<DocumentoDeLote> ImpresionPorLote::BuscarDocumentos(const CriteriosDeLote &c) const {
    std::vector<DocumentoDeLote> documentos;
    QString sql = QStringLiteral(
        "SELECT IdCompania, IdSucursal, IdDocumento, IdTransaccion FROM Transacciones WHERE IdCompania = :IdCompania "
        "AND IdSucursal = :IdSucursal AND IdDocumento = :IdDocumento AND Fecha >= :FDesde AND Fecha < :FHasta AND "
        "Numero BETWEEN :NDesde AND :NHasta AND AgregadoPor LIKE :Usuario");
    // A document without status is not void.
    if (!c.IncluirNulos) sql += QStringLiteral(" AND COALESCE(Status, '') <> 'N'");
    // Has to be appended after the optional status condition, since ORDER BY closes the statement.
    // It also sets the order of the printed run.
    sql += QStringLiteral(" ORDER BY Numero");
    tdm_.Velmar().recorrer(
        sql,
        rangoDeFechas(c, {{"IdCompania", tdm_.Sesion.IdCompania},
                          {"IdSucursal", tdm_.Sesion.IdSucursal},
                          {"IdDocumento", c.IdDocumento},
                          {"NDesde", c.NDesde},
                          {"NHasta", c.NHasta}}),
        [&documentos](const QSqlQuery &q) {
            // The values are read by position, so they follow both the select list and the field
            // order of DocumentoDeLote.
            documentos.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()});
        });
    return documentos;
}

// Uses the dates and the user of the criteria and ignores their numbers and IncluirNulos. A
// proposed limit can therefore be a document the search leaves out: if 10 is void and 11 and 12
// are not, the range is 10 to 12, but without void documents the run holds 11 and 12.
RangoDeLote ImpresionPorLote::CalcularRango(const CriteriosDeLote &c) const {
    const auto r = tdm_.Velmar().primeraFila(
        QStringLiteral("SELECT MIN(Numero) AS Desde, MAX(Numero) AS Hasta FROM Transacciones WHERE IdCompania = "
                       ":IdCompania AND IdSucursal = :IdSucursal AND IdDocumento = :IdDocumento AND Fecha >= :FDesde "
                       "AND Fecha < :FHasta AND AgregadoPor LIKE :Usuario"),
        rangoDeFechas(c, {{"IdCompania", tdm_.Sesion.IdCompania},
                          {"IdSucursal", tdm_.Sesion.IdSucursal},
                          {"IdDocumento", c.IdDocumento}}));
    RangoDeLote rango;
    // MIN and MAX over no documents still return one row, with NULL in both columns. Testing the
    // row alone is not enough; the NULL test leaves the limits at 0.
    if (r && !r->isNull(0)) rango.Desde = r->value(0).toInt();
    if (r && !r->isNull(1)) rango.Hasta = r->value(1).toInt();
    return rango;
}

// Maps the document kind to its window name, layout name and data text. The company name matters
// to kinds 4 and 27 alone: if it equals companiaPorProducto() exactly, the invoice lines are read
// with the by-product text.
PlantillaDeLote ImpresionPorLote::PrepararPlantilla(int IdDocumento, bool etiqueta, const QString &companiaNombre) {
    const TextoDeLote factura = companiaNombre == ImpresionDeFactura::companiaPorProducto()
                                    ? TextoDeLote::FacturaPorProducto
                                    : TextoDeLote::Factura;
    // The kinds share this layout name, so it is the window name that keeps their layout files
    // apart.
    const QString transaccion = QStringLiteral("ppRTrans");
    switch (IdDocumento) {
    case 4:
        return {QStringLiteral("fmFacturacion"), etiqueta ? QStringLiteral("ppREtiqueta") : transaccion, factura};
    case 27:
        return {QStringLiteral("fmPuntoDeVenta"), transaccion, factura};
    case 9:
        return {QStringLiteral("fmReciboDeMercancia"), transaccion, TextoDeLote::Recibo};
    case 17:
        return {QStringLiteral("fmAjusteDeEntrada"), transaccion, TextoDeLote::Ajuste};
    case 18:
        return {QStringLiteral("fmAjusteDeSalida"), transaccion, TextoDeLote::Ajuste};
    case 19:
        return {QStringLiteral("fmDevolucionDeVenta"), transaccion, TextoDeLote::DevolucionDeVenta};
    case 20:
        return {QStringLiteral("fmDevolucionDeVentaInvendible"), transaccion, TextoDeLote::DevolucionDeVenta};
    case 22:
        return {QStringLiteral("fmDevolucionDeCompra"), transaccion, TextoDeLote::DevolucionDeCompra};
    case 32:
        // The warehouse issue moves stock as an adjustment does.
        return {QStringLiteral("fmSalidaDeAlmacen"), transaccion, TextoDeLote::Ajuste};
    // An unknown kind gets empty names and the text Ninguno, which paginar() takes as nothing to
    // print.
    default:
        return {};
    }
}

// Gives the column names of a text in row order. The lists are built on the first call and live
// until the program ends, so the returned reference stays valid.
const QStringList &ImpresionPorLote::columnas(TextoDeLote texto) {
    static const QStringList ninguna;
    static const QStringList ajuste = comunes() + QStringList{"TotalGastos", "IdAlmacen", "FOB", "Gastos"};
    static const QStringList recibo = comunes() + QStringList{"IdTermino", "TotalGastos"} + marcas +
                                      QStringList{"FOB", "PctDescuento", "Gastos", "Importe"};
    static const QStringList compra =
        comunes() + QStringList{"IdTermino", "VendedorNombre"} + marcas + QStringList{"PctDescuento", "Importe"};
    // Starts from the purchase return's list, so it must stay declared after it; a column added to
    // compra appears in both returns.
    static const QStringList venta =
        compra + QStringList{"IdVendedor", "DireccionComercial", "ContactoComercial", "NumeroDeCredito"};
    switch (texto) {
    case TextoDeLote::Ajuste:
        return ajuste;
    case TextoDeLote::Recibo:
        return recibo;
    case TextoDeLote::DevolucionDeCompra:
        return compra;
    case TextoDeLote::DevolucionDeVenta:
        return venta;
    case TextoDeLote::Factura:
    case TextoDeLote::FacturaPorProducto:
        return ImpresionDeFactura::columnas();
    case TextoDeLote::Ninguno:
        break;
    }
    return ninguna;
}

// Reads one document and returns a row per line, with the values in the order of columnas(texto).
// The printed values are gathered by name in a map, which starts from the record and is then
// overwritten or completed by the computed ones.
std::unique_ptr<FilasEnMemoria> ImpresionPorLote::leer(TextoDeLote texto, const DocumentoDeLote &d) const {
    // The invoice texts have their own reader, which keeps a batch invoice on the same query and
    // calculations as ImpresionDeFactura. Nothing below applies to them.
    if (texto == TextoDeLote::Factura || texto == TextoDeLote::FacturaPorProducto) {
        ImpresionDeFactura factura(tdm_.Velmar(), tdm_.Sesion, QString());
        factura.usarTexto(texto == TextoDeLote::Factura ? ImpresionDeFactura::Texto::shRTrans
                                                        : ImpresionDeFactura::Texto::shRTransOIdP);
        return factura.leer(d.IdDocumento, d.IdTransaccion);
    }
    const QStringList &campos = columnas(texto);
    auto filas = std::make_unique<FilasEnMemoria>(campos);
    // Has to come before the query, because textoDe() has no statement for this text.
    if (texto == TextoDeLote::Ninguno) return filas;
    // The key comes from the document and not from the session, so the caller decides the branch.
    // The lines are joined with an inner join: a document without lines gives an empty set rather
    // than a row with blanks.
    QSqlQuery q = tdm_.Velmar().ejecutar(textoDe(texto), {{"IdCompania", d.IdCompania},
                                                          {"IdSucursal", d.IdSucursal},
                                                          {"IdDocumento", d.IdDocumento},
                                                          {"IdTransaccion", d.IdTransaccion}});
    const bool devolucion = texto == TextoDeLote::DevolucionDeCompra || texto == TextoDeLote::DevolucionDeVenta;
    while (q.next()) {
        const QSqlRecord r = q.record();
        const auto v = [&r](const char *c) { return r.value(QLatin1String(c)); };
        const auto dinero = [&v](const char *c) { return Dinero::desdeVariant(v(c)); };
        QHash<QString, QVariant> x;
        // Copies the listed columns that the query returned. Computed ones, such as Importe, are
        // missing here and are set further down; helpers such as HZip or SPctImpuesto stay in the
        // record and do not reach the row.
        for (const QString &c : campos)
            if (r.indexOf(c) >= 0) x.insert(c, r.value(c));
        // The select brings strNumero and no Numero, so without this line the number would print
        // blank. The numeric Numero serves for searching and ordering.
        x["Numero"] = v("strNumero");
        x["Status"] = columnasDeImpresion::estado(v("Status"));
        for (const char *c :
             {"TotalDescuento", "TotalImpuesto", "TotalGeneral", "Descuento", "Total", "Cantidad", "Valor", "Impuesto"})
            x[QLatin1String(c)] = QVariant::fromValue(dinero(c));
        // Must run before the address is composed: DireccionComercial and ContactoComercial are
        // not in the select and are read from the map just below. "H" is the prefix the select
        // gives to the contact's address and phone fields.
        columnasDeImpresion::direccionYComunicacion(r, QStringLiteral("H"), QString(), x);
        // The adjustment prints the address as stored; the others add the phones after it.
        QString direccion = x.value(QStringLiteral("DireccionComercial")).toString();
        // Strips trailing blanks so that one space separates the address from the phones: "Calle 5
        // " becomes "Calle 5" before the space is added. An empty address ends the loop at once.
        while (direccion.endsWith(u' '))
            direccion.chop(1);
        x["ContactoDireccionComercial"] =
            texto == TextoDeLote::Ajuste
                ? x.value(QStringLiteral("DireccionComercial"))
                : QVariant(direccion + QStringLiteral(" ") + x.value(QStringLiteral("ContactoComercial")).toString());
        if (texto != TextoDeLote::Ajuste) columnasDeImpresion::marcasDeImpuesto(r, x);
        // Holds the price that Importe is computed from. It starts as the stored price and changes
        // just for a return whose product has the tax included in its price.
        Dinero valor = dinero("Valor");
        if (devolucion && v("PoIncluido").toInt() != 0) {
            // Printed net of its tax as the invoice prints it.
            const columnasDeImpresion::PrecioImpreso neto =
                columnasDeImpresion::precioSinImpuesto(valor, dinero("Cantidad"), dinero("SPctImpuesto"));
            // The printed price and tax use the branch's rate, SPctImpuesto. The result is kept
            // apart from valor, which must still hold the stored price for the next calculation.
            x["Valor"] = QVariant::fromValue(neto.valor);
            x["Impuesto"] = QVariant::fromValue(neto.impuesto);
            // Importe takes the rate saved with the document, HPctImpuesto. If that rate differs
            // from the branch's, Importe is not the printed price times the quantity.
            valor = columnasDeImpresion::precioSinImpuesto(valor, dinero("Cantidad"), dinero("HPctImpuesto")).valor;
        }
        // Quantity times price, before the line's discount: 3 units at 50 with a discount of 10
        // give 150. It is set for the adjustment too, but that text does not list the column, so
        // it is dropped below.
        x["Importe"] = QVariant::fromValue(dinero("Cantidad") * valor);
        QVariantList fila;
        // The values go in by position, so this loop must follow the same list that the row set
        // was created with. A listed name without a value adds an empty variant, which keeps the
        // later columns in place.
        for (const QString &c : campos)
            fila << x.value(c);
        filas->agregar(std::move(fila));
    }
    return filas;
}

// Positions are millimetres within the margins. Letter paper is 215.9 wide and loses 6.35 on each
// side, which leaves 203.2; the right-hand objects end at 203, as in 150 + 53 or 181 + 22. Moving
// or widening one means checking that sum and its neighbours.
Diseno ImpresionPorLote::incorporadoDocumento() {
    // The literals are decoded as UTF-8 because some, such as "Término:", are not plain ASCII.
    const auto n = [](const char *t) { return QString::fromUtf8(t); };
    const QString sucursal = n("Sucursal");
    ConstructorDiseno c(n("ppRTrans"));
    // Calls such as negrita(), derecha() or formato() qualify the object added just before them,
    // so an object and its modifiers must move together. An object belongs to the band opened
    // last. The band heights fit their contents: the 9 of the detail hold two rows of 4.5, the
    // line itself and its comment.
    c.papel(215.9, 279.4)
        .margenes(6.35)
        .encabezado(72)
        .campo(n("sImpreso"), {150, 0, 53, 6})
        .negrita()
        .derecha()
        .imagenDeCampo(n("Logo"), {0, 0, 30, 20})
        .de(sucursal)
        .campo(n("SucursalNombre"), {32, 0, 110, 6})
        .de(sucursal)
        .negrita()
        .puntos(14)
        .campo(n("Direccion"), {32, 6, 110, 4.5})
        .de(sucursal)
        .puntos(8)
        .campo(n("SectorCiudad"), {32, 10.5, 110, 4.5})
        .de(sucursal)
        .puntos(8)
        .campo(n("Telefono1Fax"), {32, 15, 110, 4.5})
        .de(sucursal)
        .puntos(8)
        .campo(n("EmailSitioWeb"), {32, 19.5, 110, 4.5})
        .de(sucursal)
        .puntos(8)
        .etiqueta(n("R.N.C.:"), {32, 24, 15, 4.5})
        .puntos(8)
        .campo(n("RNC"), {47, 24, 60, 4.5})
        .de(sucursal)
        .puntos(8)
        .etiqueta(n("FACTURA"), {150, 7, 25, 7})
        .negrita()
        .puntos(12)
        .campo(n("Numero"), {175, 7, 28, 7})
        .negrita()
        .puntos(12)
        .derecha()
        .campo(n("Status"), {150, 14, 53, 5})
        .negrita()
        .derecha()
        .etiqueta(n("Fecha:"), {150, 19, 20, 5})
        .campo(n("Fecha"), {170, 19, 33, 5})
        .formato(n("dd/mm/yyyy"))
        .derecha()
        .etiqueta(n("Referencia:"), {150, 24, 20, 5})
        .campo(n("Referencia"), {170, 24, 33, 5})
        .derecha()
        .etiqueta(n("Término:"), {150, 29, 20, 5})
        .campo(n("IdTermino"), {170, 29, 33, 5})
        .derecha()
        .etiqueta(n("Vendedor:"), {150, 34, 20, 5})
        .campo(n("VendedorNombre"), {170, 34, 33, 5})
        .derecha()
        .etiqueta(n("CLIENTE"), {0, 31, 30, 5})
        .negrita()
        .campo(n("IdContacto"), {0, 36, 25, 5})
        .campo(n("ContactoNombre"), {26, 36, 110, 5})
        .negrita()
        .campo(n("ContactoNombre1"), {26, 41, 110, 5})
        .campo(n("ContactoDireccionZip"), {26, 46, 110, 5})
        .campo(n("ContactoTelefonoFax"), {26, 51, 110, 5})
        .campo(n("ContactoRNC_ConTitulo"), {26, 56, 110, 5})
        .etiqueta(n("NCF:"), {140, 41, 12, 5})
        .campo(n("NCF"), {152, 41, 51, 5})
        .derecha()
        .campo(n("NCF_Leyenda"), {120, 46, 83, 5})
        .derecha()
        .puntos(8)
        .linea({0, 64, 203, 0})
        .etiqueta(n("CODIGO"), {0, 66, 25, 5})
        .negrita()
        .etiqueta(n("DESCRIPCION"), {26, 66, 72, 5})
        .negrita()
        .etiqueta(n("UNIDAD"), {99, 66, 16, 5})
        .negrita()
        .etiqueta(n("CANTIDAD"), {116, 66, 20, 5})
        .negrita()
        .derecha()
        .etiqueta(n("PRECIO"), {137, 66, 22, 5})
        .negrita()
        .derecha()
        .etiqueta(n("IMPUESTO"), {160, 66, 20, 5})
        .negrita()
        .derecha()
        .etiqueta(n("TOTAL"), {181, 66, 22, 5})
        .negrita()
        .derecha()
        .detalle(9)
        .campo(n("IdProducto"), {0, 0, 25, 4.5})
        .campo(n("ProductoNombre"), {26, 0, 72, 4.5})
        .campo(n("IdProductoUnidad"), {99, 0, 16, 4.5})
        .campo(n("Cantidad"), {116, 0, 20, 4.5})
        .formato(n("#,0.00"))
        .derecha()
        .campo(n("Valor"), {137, 0, 22, 4.5})
        .formato(n("#,0.00"))
        .derecha()
        .campo(n("Impuesto"), {160, 0, 20, 4.5})
        .formato(n("#,0.00"))
        .derecha()
        .campo(n("Total"), {181, 0, 22, 4.5})
        .formato(n("#,0.00"))
        .derecha()
        .campo(n("ComentarioPorProducto"), {26, 4.5, 150, 4.5})
        .puntos(7)
        .pie(62)
        .linea({0, 0, 203, 0})
        .etiqueta(n("Moneda: "), {140, 27, 35, 5});
    // The totals are added by the invoice's code, so both prints share them. The call interrupts
    // the chain because it needs the builder itself, and it must stay between pie() and resumen()
    // for the totals to fall in the page footer.
    ImpresionDeFactura::totalesImpresos(c);
    return c.linea({0, 14, 60, 0})
        .etiqueta(n("RECIBIDO CONFORME"), {0, 15, 60, 5})
        .centro()
        .etiqueta(n("Fecha:"), {0, 21, 60, 5})
        .etiqueta(n("Hora:"), {0, 26, 60, 5})
        .etiqueta(n("Nombre:"), {0, 31, 60, 5})
        .linea({70, 14, 60, 0})
        .etiqueta(n("FIRMA AUTORIZADA"), {70, 15, 60, 5})
        .centro()
        .etiqueta(n("Este documento puede ser saldado en US o RD a la tasa del momento de efectuar el pago. Favor "
                    "llamarnos para consultar nuestra tasa."),
                  {0, 45, 203, 8})
        .puntos(7)
        .resumen(12)
        .memo(n("Comentario"), {0, 1, 203, 10})
        .construir();
}

// The paper less its margins leaves 127 by 76.2, which the 76 of the title band nearly fill. The
// detail band has no height and is hidden, so a document of ten lines still gives one label and
// not ten.
Diseno ImpresionPorLote::incorporadoEtiqueta() {
    const auto n = [](const char *t) { return QString::fromUtf8(t); };
    // Alpha, red, green, blue: opaque red, used for the number and the status.
    const quint32 rojo = 0xFFFF0000;
    return ConstructorDiseno(n("ppREtiqueta"))
        .papel(139.7, 88.9)
        .margenes(6.35)
        // One label per document: the title band reads the document's first line.
        .titulo(76)
        .campo(n("IdContacto"), {0, 0, 40, 5})
        .campo(n("ContactoNombre"), {0, 6, 127, 6})
        .negrita()
        .memo(n("ContactoDireccionComercial"), {0, 13, 127, 15})
        .campo(n("Numero"), {0, 30, 80, 12})
        .negrita()
        .puntos(24)
        .color(rojo)
        .campo(n("Status"), {85, 32, 42, 8})
        .negrita()
        .cursiva()
        .puntos(14)
        .color(rojo)
        .codigoBarras(n("Numero"), {0, 48, 127, 24})
        .detalle(0)
        .ocultarDetalle()
        .construir();
}

// Lays out the run in memory and returns the series, which is empty but never null when the kind
// has no text or no document matches.
std::unique_ptr<DocumentosEnSerie> ImpresionPorLote::paginar(const CriteriosDeLote &c, bool etiqueta,
                                                             const QString &titulo) const {
    auto serie = std::make_unique<DocumentosEnSerie>(titulo);
    const PlantillaDeLote plantilla = PrepararPlantilla(c.IdDocumento, etiqueta, tdm_.Sesion.CompaniaNombre);
    if (plantilla.texto == TextoDeLote::Ninguno) return serie;
    // One description serves the whole run. What is set here holds for each document; the loop
    // changes just its lines.
    DocumentoAImprimir documento;
    documento.ventana = plantilla.ventana;
    documento.informe = plantilla.informe;
    documento.incorporado = etiqueta ? incorporadoEtiqueta() : incorporadoDocumento();
    documento.IdDocumento = c.IdDocumento;
    documento.titulo = titulo;
    // A role that may not see costs gets the receipts as their own print gives them to it: the
    // layout without costs ("ppRTransSC") and its lines.
    std::optional<ImpresionDeReciboDeMercancia> sinCostos;
    // Applies to receipts printed as documents, not as labels. The window name stays as it was,
    // while the layout name, the built-in layout and the row reader are replaced together, because
    // the columns must match the layout. The object is declared outside this block since the loop
    // goes on reading with it.
    if (c.IdDocumento == 9 && !etiqueta && !tdm_.Sesion.PuedeVerCostos) {
        sinCostos.emplace(tdm_.Velmar(), tdm_.Sesion);
        documento.informe = sinCostos->informe();
        documento.incorporado = sinCostos->incorporado();
    }
    ImpresionDocumento impresion(tdm_);
    for (const DocumentoDeLote &d : BuscarDocumentos(c)) {
        // The rows belong to this pass of the loop, and documento.lineas merely points to them.
        // They must outlive the call to paginar(), and the pages it returns must not need them
        // afterwards, because they are freed before the next document.
        const std::unique_ptr<FilasEnMemoria> filas =
            sinCostos ? sinCostos->leer(d.IdDocumento, d.IdTransaccion) : leer(plantilla.texto, d);
        documento.lineas = filas.get();
        serie->agregar(impresion.paginar(documento));
    }
    return serie;
}

// Finds the dialog by its class name in the registry, so this code depends on the DialogoPorLote
// interface and not on the dialog's own class.
void AbrirImpresionPorLote(QWidget *padre, int IdDocumento) {
    TfmMain *principal = TfmMain::instance();
    // Without a main window the global registry is used, so the dialog can be opened in that case
    // too.
    const Ventana *v = (principal ? principal->Registro() : RegistroVentanas::global())
                           .porClase(QStringLiteral("TfmDlgImpresionPorLote"));
    if (!v || !v->crear) return;
    // The window has both a Qt parent and this owner. Deleting it here also takes it off the
    // parent's list of children, so the parent does not delete it again.
    std::unique_ptr<QWidget> ventana(v->crear(padre));
    // The cast goes from the widget to an interface that QWidget does not know; a registered
    // window that does not implement it is freed without being shown. Mostrar() has to last until
    // the dialog is closed, because the window is destroyed as soon as this function returns.
    if (auto *dialogo = dynamic_cast<DialogoPorLote *>(ventana.get())) dialogo->Mostrar(IdDocumento);
}

} // namespace velmar
