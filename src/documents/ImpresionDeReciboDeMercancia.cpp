/*
 * Prints a goods receipt, with the expenses charged to it when there are any, and a barcode label
 * for a single product. elegir has to run first for a receipt: it settles the sheet that informe
 * and incorporado go by, and the customer sort that leer applies. leer gathers the expenses into
 * text, then reads the receipt lines and adds the computed columns to each row. The session's
 * right to see costs changes both the report name and the built-in layout, so the two stay in
 * step.
 */
#include "ImpresionDeReciboDeMercancia.h"

#include "ColumnasDeImpresion.h"
#include "ConstructorDiseno.h"
#include "Dinero.h"
#include "PiezasDeDiseno.h"
#include "TDM.h"

#include <QSqlRecord>
#include <map>

namespace velmar {

namespace {

// The receipt's own columns beside the shared ones; the supplier is read as the shared "C".
const char *const consultaDelRecibo =
    "SELECT %1, T.IdTransaccion, D.IdTransaccionDetalle, T.NCF, T.TipoCF, T.FechaFactura, T.TotalGastos, "
    "D.FOB, D.Gastos, D.Factor, D.IdContacto AS IdCliente, D.ContactoNombre AS ClienteNombre, "
    "Po.IdProductoSuplidor, Po.Ubicacion, (SELECT SUM(E.Existencia) FROM InventarioExistencias E WHERE "
    "E.IdCompania = D.IdCompania AND E.IdProducto = D.IdProducto) AS Existencia "
    "FROM Transacciones T "
    "JOIN TransaccionesDetalle D ON D.IdCompania = T.IdCompania AND D.IdSucursal = T.IdSucursal AND D.IdDocumento "
    "= T.IdDocumento AND D.IdTransaccion = T.IdTransaccion "
    "LEFT JOIN VW_Suplidores C ON C.IdCompania = T.IdCompania AND C.IdSuplidor = T.IdContacto "
    "LEFT JOIN Productos Po ON Po.IdCompania = D.IdCompania AND Po.IdProducto = D.IdProducto %2 "
    "WHERE T.IdCompania = :IdCompania AND T.IdSucursal = :IdSucursal AND T.IdDocumento = :IdDocumento AND "
    "T.IdTransaccion = :IdTransaccion ORDER BY %3";

// For amounts embedded in text lines; amounts that fill a column of their own stay Dinero, so that
// the layout can format and add them.
QString dinero(const Dinero &d) { return d.aTexto(2); }

} // namespace

ImpresionDeReciboDeMercancia::ImpresionDeReciboDeMercancia(db::Conexion &c, const Sesion &sesion)
    : cx_(c), sesion_(sesion) {}

// The customer choice is kept even when the expenses override the sheet, because leer still sorts
// by it. With two expense rows and porCliente true, the sheet is Liquidacion and the lines come
// out by customer.
void ImpresionDeReciboDeMercancia::elegir(int IdTransaccion, bool porCliente) {
    porCliente_ = porCliente;
    // Counts expenses under IdDocumento 9 only, while leer filters by the id it is given, so both
    // speak of the same expenses when leer is called with 9.
    const int gastos = cx_.valor(QStringLiteral("SELECT COUNT(*) FROM Liquidacion WHERE IdCompania = :c AND "
                                                "IdSucursal = :s AND IdDocumento = 9 AND IdTransaccion = :t"),
                                 {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"t", IdTransaccion}})
                           .toInt();
    // Expenses win over the customer sheet, and the product sheet is what remains when neither
    // applies.
    hoja_ = gastos > 0 ? Hoja::Liquidacion : porCliente ? Hoja::Cliente : Hoja::Producto;
}

QString ImpresionDeReciboDeMercancia::informe() const {
    // Who may not see costs gets the layouts made without them.
    const QString sinCostos = sesion_.PuedeVerCostos ? QString() : QStringLiteral("SC");
    // Without a default branch a compiler can warn when a new Hoja value is left out. Producto
    // leaves the switch and takes the last return, so a cost-restricted user gets ppRTransSC there
    // and ppRLTransSC for the expense sheet.
    switch (hoja_) {
    case Hoja::Cliente:
        return QStringLiteral("ppRTrans2") + sinCostos;
    case Hoja::Liquidacion:
        return QStringLiteral("ppRLTrans") + sinCostos;
    case Hoja::Producto:
        break;
    }
    return QStringLiteral("ppRTrans") + sinCostos;
}

QString ImpresionDeReciboDeMercancia::correoDe(TDM &tdm, const QString &contacto) const {
    return tdm.EmailSuplidor(contacto);
}

QString ImpresionDeReciboDeMercancia::leyendaNCF(const QString &TipoCF) {
    static const QHash<QString, QString> leyendas{{"01", "FACTURA VALIDA PARA CREDITO FISCAL"},
                                                  {"02", "FACTURA PARA CONSUMIDOR FIRNAL"},
                                                  {"03", "NOTA DE DEBITO"},
                                                  {"04", "NOTA DE CREDITO"}};
    // Codes are matched as text with their leading zero. A code outside the table, "1" or an empty
    // one included, gives an empty legend, so the field prints blank.
    return leyendas.value(TipoCF);
}

// Built once and shared by all instances, so nothing that depends on the session or the chosen
// sheet may enter it. The names computed in leer, such as Importe, Costo and Liquidacion, have to
// be listed here to be columns of the row set.
const QStringList &ImpresionDeReciboDeMercancia::columnas() {
    static const QStringList c =
        columnasDeImpresion::sucursal() +
        QStringList{"IdCompania",
                    "IdSucursal",
                    "IdDocumento",
                    "IdMoneda",
                    "Tasa",
                    "TasaL",
                    "IdTransaccion",
                    "IdTransaccionDetalle",
                    "Numero",
                    "Fecha",
                    "Referencia",
                    "IdTermino",
                    "IdContacto",
                    "ContactoNombre",
                    "TotalDescuento",
                    "TotalImpuesto",
                    "TotalGastos",
                    "TotalGeneral",
                    "Comentario",
                    "NCF",
                    "FechaFactura",
                    "ContactoDireccionComercial",
                    "DireccionComercial",
                    "ContactoComercial",
                    "Status",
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
                    "Gastos",
                    "Total",
                    "Factor",
                    "EProductoNombre",
                    "EConImpuesto",
                    "ProductoNombre_ConImpuesto",
                    "AConImpuesto",
                    "Importe",
                    "Costo",
                    "ComentarioPorProducto",
                    "ContactoNombre1",
                    "ContactoNombre2",
                    "ContactoNombre3"} +
        columnasDeImpresion::cliente() +
        QStringList{"DatosBox",           "NCF_Leyenda", "IdCliente", "ClienteNombre", "ProductoNombreYCodigo",
                    "IdProductoSuplidor", "Ubicacion",   "UPCCode",   "Existencia",    "Liquidacion",
                    "LiquidacionTotales"};
    return c;
}

std::unique_ptr<FilasEnMemoria> ImpresionDeReciboDeMercancia::leer(int IdDocumento, int IdTransaccion) {
    const db::Parametros p{{"IdCompania", sesion_.IdCompania},
                           {"IdSucursal", sesion_.IdSucursal},
                           {"IdDocumento", IdDocumento},
                           {"IdTransaccion", IdTransaccion}};
    // The expense lines, one text line each, and a total per currency.
    QStringList gastos, totales;
    {
        // The map keeps currencies sorted by code, so the totals follow the same currency grouping
        // as the expense lines. The block ends this query before the main one runs.
        std::map<QString, Dinero> porMoneda;
        QSqlQuery q = cx_.ejecutar(
            QStringLiteral("SELECT L.IdSuplidor, L.SuplidorNombre, L.IdLiquidacionGasto, L.IdMoneda, L.IdTermino, "
                           "L.Total FROM Liquidacion L WHERE L.IdCompania = :IdCompania AND L.IdSucursal = "
                           ":IdSucursal AND L.IdDocumento = :IdDocumento AND L.IdTransaccion = :IdTransaccion "
                           "ORDER BY L.IdMoneda, L.IdLiquidacion"),
            p);
        while (q.next()) {
            const Dinero total = Dinero::desdeVariant(q.value(5));
            // Values are taken by position, so this order and the SELECT list must change
            // together; index 3 is the currency and 5 the amount. The parts are joined by two
            // blanks, without padding, so they do not line up between rows.
            gastos << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                                  q.value(3).toString(), q.value(4).toString(), dinero(total)}
                          .join(QStringLiteral("  "));
            // The first use of a currency creates its entry and the amount is added to it. USD
            // 100, USD 50 and DOP 20 end as two totals, DOP 20 and USD 150, never mixed into one.
            porMoneda[q.value(3).toString()] += total;
        }
        for (const auto &[moneda, total] : porMoneda)
            totales << QStringLiteral("Total %1: %2").arg(moneda, dinero(total));
    }
    const bool porFactor = sesion_.CostoPorFactor;
    // The second name breaks ties in the first: by code when cost goes by factor, by product name
    // otherwise.
    QString orden =
        porFactor ? QStringLiteral("D.IdProducto, D.ProductoNombre") : QStringLiteral("D.ProductoNombre, D.IdProducto");
    // D is the receipt line, whose contact is read as the customer; the supplier is the contact of
    // T. Put in front, it keeps the lines of one customer together, with the product order inside.
    if (porCliente_) orden.prepend(QStringLiteral("D.ContactoNombre, "));
    const QStringList &campos = columnas();
    auto filas = std::make_unique<FilasEnMemoria>(campos);
    // One arg call with three texts fills the placeholders in a single pass, so a percent sign
    // inside one fragment is not taken for another placeholder. Only SQL pieces go in this way;
    // the ids travel as bound parameters.
    QSqlQuery q = cx_.ejecutar(QString::fromLatin1(consultaDelRecibo)
                                   .arg(columnasDeImpresion::seleccion(), columnasDeImpresion::uniones(), orden),
                               p);
    // r is the record as read and x collects values by column name; a name written here must match
    // the one in columnas exactly.
    columnasDeImpresion::leerFilas(q, *filas, [&](const QSqlRecord &r, QHash<QString, QVariant> &x) {
        const auto v = [&r](const char *c) { return r.value(QLatin1String(c)); };
        const auto d = [&v](const char *c) { return Dinero::desdeVariant(v(c)); };
        // A receipt prints its stored amounts: cost is FOB, no tax split out of a price.
        for (const char *c : {"Valor", "FOB", "Impuesto", "Gastos", "Factor", "Existencia", "TotalGastos"})
            x[QLatin1String(c)] = QVariant::fromValue(d(c));
        // Both figures start from FOB: Importe leaves the expenses out, Costo brings them in
        // through the factor. For 10 units at FOB 2.00 with factor 1.25, Importe is 20.00 and
        // Costo is 10 times 2.50, or 25.00.
        x["Importe"] = QVariant::fromValue(d("Cantidad") * d("FOB"));
        x["Costo"] = QVariant::fromValue(d("Cantidad") * (d("FOB") * d("Factor")));
        x["NCF_Leyenda"] = leyendaNCF(v("TipoCF").toString());
        x["ProductoNombreYCodigo"] = v("ProductoNombre").toString() + u' ' + v("IdProducto").toString();
        // The whole expense text is repeated in each row, so a band outside the detail can bind it
        // like any other column. Without expenses both texts are empty. The query joins the lines
        // with an inner join, so a receipt without lines brings no row to carry them.
        x["Liquidacion"] = gastos.join(u'\n');
        x["LiquidacionTotales"] = totales.join(u'\n');
    });
    return filas;
}

Diseno ImpresionDeReciboDeMercancia::incorporado() const {
    const auto n = [](const char *t) { return QString::fromUtf8(t); };
    // The report name comes from the chosen sheet, so elegir must have run before this too.
    ConstructorDiseno c(informe());
    // The calls form one chain in which a style or format applies to the element placed just
    // before it; moving a field means moving its modifiers along. The rule at 56 and the titles at
    // 57 need the 62 mm header.
    c.papel(215.9, 279.4).margenes(6.35).encabezado(62);
    c.imagenDeCampo(n("Logo"), {0, 0, 30, 18})
        .campo(n("CompaniaNombre"), {32, 0, 110, 6})
        .negrita()
        .puntos(12)
        .campo(n("SucursalNombre"), {32, 6, 110, 5})
        .campo(n("SucursalDireccionComercial"), {32, 11, 110, 5})
        .puntos(8)
        .campo(n("SucursalComunicacionComercial"), {32, 16, 110, 5})
        .puntos(8)
        .etiqueta(n("RECIBO DE MERCANCIA"), {130, 0, 73, 8})
        .negrita()
        .puntos(14)
        .derecha()
        .campo(n("Numero"), {145, 9, 58, 5})
        .derecha()
        .etiqueta(n("Fecha:"), {145, 14, 25, 5})
        .campo(n("Fecha"), {170, 14, 33, 5})
        .formato(n("dd/mm/yyyy"))
        .derecha()
        .etiqueta(n("Fecha Factura:"), {145, 19, 25, 5})
        .campo(n("FechaFactura"), {170, 19, 33, 5})
        .formato(n("dd/mm/yyyy"))
        .derecha()
        .campo(n("Status"), {145, 24, 58, 5})
        .negrita()
        .derecha()
        .campo(n("IdContacto"), {0, 30, 25, 5})
        .campo(n("ContactoNombre"), {26, 30, 110, 5})
        .negrita()
        .etiqueta(n("R.N.C.:"), {0, 35, 25, 5})
        .campo(n("ContactoRNC"), {26, 35, 60, 5})
        .campo(n("NCF"), {145, 30, 58, 5})
        .derecha()
        .campo(n("NCF_Leyenda"), {110, 35, 93, 5})
        .derecha()
        .puntos(8)
        .etiqueta(n("Referencia:"), {145, 40, 20, 5})
        .campo(n("Referencia"), {165, 40, 38, 5})
        .derecha()
        .etiqueta(n("Término:"), {0, 45, 25, 5})
        .campo(n("IdTermino"), {26, 45, 40, 5})
        .etiqueta(n("Vendedor:"), {70, 45, 20, 5})
        .campo(n("VendedorNombre"), {90, 45, 60, 5})
        .linea({0, 56, 203, 0});
    // The order's columns: FOB by product or by customer, the landed cost with the expenses.
    static const piezasDeDiseno::Columna porFob[] = {
        {"CODIGO", "IdProducto", 0, 25, false, false}, {"DESCRIPCION", "ProductoNombre", 26, 62, false, false},
        {"CANTIDAD", "Cantidad", 89, 20, true, true},  {"UNIDAD", "IdProductoUnidad", 111, 16, false, false},
        {"FOB", "FOB", 128, 22, false, true},          {"IMPUESTO", "Impuesto", 151, 22, true, true},
        {"TOTAL", "Total", 174, 29, true, true}};
    // Same positions and titles as porFob except the fifth column, which shows Valor as COSTO in
    // place of FOB. Keep the other entries equal in both when changing widths.
    static const piezasDeDiseno::Columna porCosto[] = {
        {"CODIGO", "IdProducto", 0, 25, false, false}, {"DESCRIPCION", "ProductoNombre", 26, 62, false, false},
        {"CANTIDAD", "Cantidad", 89, 20, true, true},  {"UNIDAD", "IdProductoUnidad", 111, 16, false, false},
        {"COSTO", "Valor", 128, 22, false, true},      {"IMPUESTO", "Impuesto", 151, 22, true, true},
        {"TOTAL", "Total", 174, 29, true, true}};
    // Without the right to see costs: what came, with no price, cost or total.
    static const piezasDeDiseno::Columna sinCostos[] = {{"CODIGO", "IdProducto", 0, 30, false, false},
                                                        {"DESCRIPCION", "ProductoNombre", 31, 110, false, false},
                                                        {"CANTIDAD", "Cantidad", 142, 30, true, true},
                                                        {"UNIDAD", "IdProductoUnidad", 174, 29, false, false}};
    // Returns early for every sheet, so a user without the right gets neither the expense block
    // nor a priced column. The customer flag still counts; the expense sheet is laid out here like
    // the product one.
    if (!sesion_.PuedeVerCostos) {
        piezasDeDiseno::titulos(c, sinCostos, 57);
        piezasDeDiseno::cuerpo(c, sinCostos, hoja_ == Hoja::Cliente);
        piezasDeDiseno::totalesYNotas(c, 80, false);
        piezasDeDiseno::pieDePagina(c, 203);
        return c.construir();
    }
    const bool liquidacion = hoja_ == Hoja::Liquidacion;
    // std::span over an array carries its length in the type, so this choice compiles only while
    // both tables have the same number of columns, now seven. Adding one to a single table breaks
    // the build here.
    piezasDeDiseno::titulos(c, liquidacion ? std::span(porCosto) : std::span(porFob), 57);
    if (liquidacion) {
        // Two lines of 4.5 mm per product: the columns above, the line's comment below, starting
        // at 4.5 and filling the band.
        c.detalle(9);
        piezasDeDiseno::fila(c, porCosto);
        c.campo(n("ComentarioPorProducto"), {26, 4.5, 150, 4.5}).puntos(7);
    } else {
        piezasDeDiseno::cuerpo(c, porFob, hoja_ == Hoja::Cliente);
    }
    // The expense sheet asks for 45 more than the usual 80. The block below starts at 80, under
    // the ordinary totals and notes, and its last box ends at 122, within 125.
    piezasDeDiseno::totalesYNotas(c, liquidacion ? 125 : 80);
    // Must follow totalesYNotas, since these elements are placed in the band that call leaves
    // current. The expense list has 25 mm, from 86 to 111, before the totals per currency at 112.
    if (liquidacion)
        c.etiqueta(n("Liquidación"), {0, 80, 60, 5})
            .negrita()
            .memo(n("Liquidacion"), {0, 86, 203, 25})
            .memo(n("LiquidacionTotales"), {120, 112, 83, 10})
            .derecha();
    piezasDeDiseno::pieDePagina(c, 203);
    return c.construir();
}

// Neither argument is used: the product comes from the IdProducto member, which has to be set
// before the call, and the company from the session. A code unknown to that company finds no rows.
std::unique_ptr<FilasEnMemoria> EtiquetaDeProducto::leer(int, int) {
    QSqlQuery q = cx_.ejecutar(QStringLiteral("SELECT * FROM VW_Productos WHERE IdCompania = :c AND IdProducto = :p"),
                               {{"c", sesion_.IdCompania}, {"p", IdProducto}});
    return filasLeidas(q);
}

// The 101.6 mm label less two margins of 3 leaves 95.6, hence boxes 95 wide; the 44 mm band
// likewise fits the 44.8 left of the height. The product code is bound twice, as bars and as text
// beneath them, so it can also be read by eye.
Diseno EtiquetaDeProducto::incorporado() const {
    const auto n = [](const char *t) { return QString::fromUtf8(t); };
    return ConstructorDiseno(n("ppEtiqueta"))
        .papel(101.6, 50.8)
        .margenes(3)
        .detalle(44)
        .campo(n("NombreDeVenta"), {0, 0, 95, 6})
        .negrita()
        .puntos(10)
        .etiqueta(n("CODIGO LOCAL"), {0, 7, 95, 4})
        .puntos(7)
        .codigoBarras(n("IdProducto"), {0, 11, 95, 14})
        .campo(n("IdProducto"), {0, 25, 95, 4})
        .centro()
        .etiqueta(n("CODIGO NO LOCAL"), {0, 31, 95, 4})
        .puntos(7)
        .campo(n("IdProductoSuplidor"), {0, 35, 95, 5})
        .construir();
}

} // namespace velmar
