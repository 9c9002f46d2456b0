/*
 * Builds the sales journal by merging sales, receivables documents and orders into one set of
 * signed rows, and prints it through one of three layouts. unionVentas makes the merged rows under
 * the alias Q; the three public SQL texts wrap it to round, convert or add commission, sharing the
 * same joins and column lists. When the report runs, armarConsulta picks the text, the marks and
 * the sort from the check boxes, while elegirDiseno picks the layout from the same boxes, so the
 * two must stay in step. The free functions at the top also serve the journal by product.
 */
#include "TfmRDocumentosVta.h"

#include "CajaCodigo.h"
#include "Dialecto.h"
#include "DisenoDeReporte.h"
#include "TDM.h"

#include <QCheckBox>
#include <QComboBox>

namespace velmar {

// The tax is rounded per unit before it is multiplied by the quantity. With a price of 10 and a
// rate of 18, the unit tax 1.5254 becomes 1.53 and three units give 4.59, where rounding at the
// end would give 4.58. Lines that don't have the tax inside the price use the stored D.Impuesto.
QString impuestoDeLineaDeVenta(db::Motor motor) {
    return QStringLiteral("CASE WHEN D.ConImpuestoIncluido = 1 AND D.ConImpuesto = 0 THEN D.Cantidad * %1 ELSE "
                          "D.Impuesto END")
        .arg(db::dialecto(motor).redondear(QStringLiteral("D.Valor / (1 + H.pctImpuesto / 100.0) * H.pctImpuesto / "
                                                          "100.0"),
                                           2));
}

// An amount of 100 at a TasaL of 58.5 gives 5850.00, while a document already in the company
// currency keeps its amount whatever its rate. The parentheses around the amount let callers pass
// a whole expression. The query using this must join the company row as Co.
QString enMonedaDeCompania(const db::Dialecto &d, const QString &monto, const QString &doc) {
    return d.redondear(
        QStringLiteral("CASE WHEN %2.IdMoneda = Co.IdMoneda THEN %1 ELSE (%1) * %2.TasaL END").arg(monto, doc), 2);
}

std::vector<CriterioReporte> criteriosDeVenta(const VentanaDeReporte &v) {
    using C = CriterioReporte::Comparacion;
    // These conditions name the aliases V and Q, so any query that takes them needs both. The
    // salesperson is compared by name and the customer by key.
    return {{QStringLiteral("V.VendedorNombre"), QStringLiteral("pVendedor"), v.cmbVendedor->currentText(),
             QStringLiteral(", Vendedor "), C::Prefijo},
            {QStringLiteral("Q.IdCliente"), QStringLiteral("pCliente"), v.claveDeCaja(v.cmbClienteCodigo, false),
             QStringLiteral(", Cliente "), C::Clave}};
}

namespace {

// The union of the three families, each branch filtered by its own header ({filtro:H}).
QString unionVentas(const db::Dialecto &d) {
    // UNION ALL matches columns by position and takes their names from the first branch, so a
    // column added to one branch must be added to all three at the same place. The fillers matter
    // too: receivables carry no tax or balance and an empty customer name, and orders carry no
    // balance.
    const QString pct = QStringLiteral("H.pctImpuesto");
    // The line discount is spread over the units: price 118, discount 20 and quantity 2 give a net
    // 108. The factor 1.0 keeps the division from being done in integers. A quantity of zero would
    // divide by zero, which is why the base tests it first.
    const QString neto = QStringLiteral("(D.Valor - D.Descuento * 1.0 / D.Cantidad)");
    const QString incluido = QStringLiteral("D.ConImpuestoIncluido = 1 AND D.ConImpuesto = 0");
    const QString signo = QStringLiteral("CASE WHEN H.IdDocumento IN (19, 20) THEN -1 ELSE 1 END");
    // With tax inside the price, the base is worked back from the rounded unit tax: a net price of
    // 118 at 18 holds 18.00 of tax, so two units give 36 / 18 * 100 = 200. With tax on top it is
    // quantity times net price, and a line without tax adds nothing to the base. The test on the
    // rate also avoids a division by zero.
    const QString base =
        QStringLiteral("CASE WHEN D.Cantidad <> 0 AND %1 <> 0 THEN CASE WHEN %2 THEN (D.Cantidad * %3) * 1.0 / %1 * "
                       "100 WHEN D.Impuesto <> 0 THEN D.Cantidad * %4 ELSE 0 END ELSE 0 END")
            .arg(pct, incluido, d.redondear(neto + QStringLiteral(" / (1 + %1 / 100.0) * %1 / 100.0").arg(pct), 2),
                 neto);
    // The balance comes from the receivables linked to the sale by document kind and transaction:
    // 1000 plus 50 of debits, less 400 paid and 100 of credits, leaves 550, and a sale with no
    // linked row gets 0. In the receivables branch, kinds 7, 21 and 26 add and 6, 66 and 8
    // subtract, so a receipt that settles 300 for one salesperson and 200 for another gives rows
    // of -300 and -200.
    const QString impuesto = impuestoDeLineaDeVenta(d.motor());
    // The balance carries the document's sign too: a return's open credit lowers what is to collect.
    return QStringLiteral(
               "SELECT H.IdCompania, H.IdSucursal, H.IdTransaccion AS IdTrans, H.IdMoneda, H.IdDocumento, H.Fecha, "
               "H.Numero, H.strNumero, H.Referencia, H.IdContacto AS IdCliente, H.ContactoNombre AS ClienteNombre, "
               "H.IdVendedor, H.pctImpuesto, H.Status, H.PctRetencionImpuesto, H.NCF, H.AgregadoPor, H.AgregadoEn, "
               "H.Tasa, H.TasaL, SUM(%1 * (%2)) AS BaseImponible, SUM(%1 * (%3)) AS Impuesto, SUM(%1 * D.Total) AS "
               "Monto, %1 * COALESCE((SELECT SUM((X.Monto + X.TotalDebito) - (X.TotalPagado + X.TotalCredito)) FROM "
               "CxcTransacciones X WHERE X.IdCompania = H.IdCompania AND X.IdSucursal = H.IdSucursal AND "
               "X.IdDocumentoLink = H.IdDocumento AND X.IdTransaccionLink = H.IdTransaccion), 0) AS Balance "
               "FROM Transacciones H JOIN TransaccionesDetalle D ON D.IdCompania = H.IdCompania AND D.IdSucursal = "
               "H.IdSucursal AND D.IdDocumento = H.IdDocumento AND D.IdTransaccion = H.IdTransaccion "
               "JOIN Productos P ON P.IdCompania = D.IdCompania AND P.IdProducto = D.IdProducto "
               "WHERE {filtro:H} AND H.IdDocumento IN (4, 27, 19, 20) "
               "GROUP BY H.IdCompania, H.IdSucursal, H.IdDocumento, H.IdTransaccion "
               "UNION ALL "
               // A receipt settling documents of two salespeople gives a row for each; one without
               // detail rows, and a balance charge, count their header amount.
               "SELECT H.IdCompania, H.IdSucursal, H.IdCxcTransaccion, H.IdMoneda, H.IdDocumento, H.Fecha, H.Numero, "
               "H.strNumero, H.Referencia, H.IdCliente, '', F.IdVendedor, 0, H.Status, 0, H.NCF, H.AgregadoPor, "
               "H.AgregadoEn, H.Tasa, H.TasaL, 0, 0, CASE WHEN H.IdDocumento IN (7, 21, 26) THEN 1 ELSE -1 END * "
               "CASE WHEN H.IdDocumento = 26 THEN H.Monto ELSE COALESCE(SUM(D.Saldo), H.Monto) END, 0 "
               "FROM CxcTransacciones H LEFT JOIN CxcTransaccionesDetalle D ON D.IdCompania = H.IdCompania AND "
               "D.IdSucursal = H.IdSucursal AND D.IdCxcTransaccion = H.IdCxcTransaccion "
               "LEFT JOIN CxcTransacciones F ON F.IdCompania = H.IdCompania AND F.IdSucursal = D.IdSucursalLink AND "
               "F.IdCxcTransaccion = D.IdCxcTransaccionLink "
               "WHERE {filtro:H} AND H.IdDocumento IN (6, 66, 7, 8, 21, 26) "
               "GROUP BY H.IdCompania, H.IdSucursal, H.IdCxcTransaccion, F.IdVendedor "
               "UNION ALL "
               "SELECT H.IdCompania, H.IdSucursal, H.IdOrden, H.IdMoneda, H.IdDocumento, H.Fecha, H.Numero, "
               "H.strNumero, H.Referencia, H.IdContacto, H.ContactoNombre, H.IdVendedor, H.pctImpuesto, H.Status, "
               "H.PctRetencionImpuesto, '', H.AgregadoPor, H.AgregadoEn, H.Tasa, H.TasaL, CASE WHEN H.pctImpuesto "
               "<> 0 THEN H.TotalImpuesto * 1.0 / H.pctImpuesto * 100 ELSE 0 END, H.TotalImpuesto, H.TotalGeneral, 0 "
               "FROM Ordenes H WHERE {filtro:H} AND H.IdDocumento IN (12, 15, 16)")
        .arg(signo, base, impuesto);
}

// Closes the subquery that each caller opens with "FROM (" and names it Q. Documentos and Clientes
// are inner joins, so a row without a match there drops out. Vendedores is a left join because a
// receipt that settles nothing has no salesperson and must still be listed.
const QString juntas = QStringLiteral(
    ") Q JOIN Documentos D ON D.IdCompania = Q.IdCompania AND D.IdSucursal = Q.IdSucursal AND D.IdDocumento = "
    "Q.IdDocumento JOIN Clientes C ON C.IdCompania = Q.IdCompania AND C.IdCliente = Q.IdCliente LEFT JOIN "
    "Vendedores V ON V.IdCompania = Q.IdCompania AND V.IdVendedor = Q.IdVendedor");

// The %1 takes the currency column, since the converted text shows the company's currency instead
// of the document's. A name written on the document wins over the one in the customer record. The
// text ends in a comma, so the caller has to go on with more columns.
const QString comunes = QStringLiteral(
    "Q.IdCompania, Q.IdSucursal, Q.IdTrans, %1, Q.IdDocumento, D.DocumentoNC, Q.Fecha, Q.Numero, Q.strNumero, "
    "Q.Referencia, Q.IdCliente, CASE WHEN Q.ClienteNombre = '' THEN C.ClienteNombre ELSE Q.ClienteNombre END AS "
    "ClienteNombre, Q.IdVendedor, V.VendedorNombre, ");

// Starts with a comma, to follow the amounts. shDocumentosConvM swaps the text Q.Balance in here
// for its converted expression, so that name must stay spelled this way and appear once.
const QString finales =
    QStringLiteral(", Q.Status, Q.NCF, Q.AgregadoPor, Q.AgregadoEn, Q.Balance, Q.Tasa, Q.TasaL, C.RNC");

// The withholding is a percentage of the tax, not of the total: 1800 of tax at 30 withholds 540. A
// missing percentage counts as 0. The result is left unrounded for the callers, which round it
// once, after any conversion.
QString retencion() { return QStringLiteral("Q.Impuesto * COALESCE(Q.PctRetencionImpuesto, 0) / 100.0"); }

// Makes two layouts from one list. With base, the customer code, tax base and withholding come in,
// and the reference and salesperson go out. Columns print in the order they are pushed, so the
// position of each test matters.
Diseno disenoVenta(const QString &nombre, const QStringList &etiquetas, bool base) {
    DisenoReporte d;
    d.nombre = nombre;
    d.titulo = QStringLiteral("REPORTE - DIARIOS DE VENTA");
    d.etiquetas = etiquetas;
    d.columnas = {{QStringLiteral("Fecha"), QStringLiteral("Fecha"), 15, FormatoFechaReporte},
                  {QStringLiteral("Doc."), QStringLiteral("DocumentoNC"), 9, {}},
                  {QStringLiteral("Número"), QStringLiteral("Numero"), 12, {}}};
    if (base) d.columnas.push_back({QStringLiteral("Cliente"), QStringLiteral("IdCliente"), 14, {}});
    d.columnas.push_back({QStringLiteral("Nombre"), QStringLiteral("ClienteNombre"), base ? 34.0 : 36.0, {}});
    if (!base) d.columnas.push_back({QStringLiteral("Referencia"), QStringLiteral("Referencia"), 16, {}});
    d.columnas.push_back({QStringLiteral("Moneda"), QStringLiteral("IdMoneda"), 9, {}});
    if (!base) d.columnas.push_back({QStringLiteral("Vendedor"), QStringLiteral("VendedorNombre"), 20, {}});
    if (base)
        d.columnas.push_back({QStringLiteral("Base Imponible"), QStringLiteral("BaseImponible"), 20, FormatoDinero});
    d.columnas.push_back({QStringLiteral("Total"), QStringLiteral("Monto"), 20, FormatoDinero});
    d.columnas.push_back({QStringLiteral("Impuesto"), QStringLiteral("Impuesto"), 18, FormatoDinero});
    if (base) d.columnas.push_back({QStringLiteral("Retención"), QStringLiteral("Retencion"), 16, FormatoDinero});
    d.columnas.push_back({QStringLiteral("E"), QStringLiteral("Status"), 4, {}});
    d.columnas.push_back({QStringLiteral("NCF"), QStringLiteral("NCF"), 26, {}});
    QStringList sumas{QStringLiteral("Monto"), QStringLiteral("Impuesto")};
    if (base) sumas << QStringLiteral("BaseImponible") << QStringLiteral("Retencion");
    // The breaks follow OrdenFechas: currency, document kind, date. With the currency outermost,
    // the grand total is one figure per currency. Dates and currencies carry the sums; the
    // document kind only breaks.
    d.grupos = {{QStringLiteral("IdMoneda"), QStringLiteral("TOTAL GENERAL"), {}, sumas},
                {QStringLiteral("IdDocumento"), {}, {}, {}},
                {QStringLiteral("Fecha"),
                 {},
                 {QStringLiteral("DocumentoNC"), QStringLiteral("IdMoneda"), QStringLiteral("Fecha")},
                 sumas}};
    return disenoDeReporte(d);
}

// Built piece by piece instead of from a column list, because it needs a page per customer,
// signature lines and a tick box. It expects rows sorted by customer and then currency, which
// armarConsulta provides through ordenFechas when the pending balance box is ticked.
Diseno disenoCobro() {
    const QStringList etiquetas{QStringLiteral("pplblFiltroP"), QStringLiteral("pplblFiltroP2")};
    ConstructorDiseno c = iniciarDisenoDeReporte(
        QStringLiteral("ppRRep3"), QStringLiteral("REPORTE - DIARIOS DE VENTA - FACTURAS PARA COBRO"), etiquetas);
    // Worked out from the number of labels, so the date line does not need a new position by hand
    // when that number changes.
    const double y = altoMembrete(int(etiquetas.size())) - 5;
    c.etiqueta(QStringLiteral("Fecha:"), {150, y, 12, 4})
        .negrita()
        .sistema(ValorSistema::Fecha, {163, y, 40, 4})
        .formato(FormatoFechaReporte);
    // The column titles at the bottom of this heading share their x positions with the detail
    // fields: 0, 26, 47, 68, 109 and 125. Move a title and its field together. The footer holds
    // the two signature lines, so they come once per customer, after all the currencies.
    c.grupo(QStringLiteral("grIdCliente"), QStringLiteral("IdCliente"))
        .paginaNueva()
        .encabezadoGrupo(16)
        .etiqueta(QStringLiteral("CLIENTE:"), {0, 1, 18, 4})
        .negrita()
        .campo(QStringLiteral("IdCliente"), {19, 1, 20, 4})
        .campo(QStringLiteral("ClienteNombre"), {40, 1, 100, 4})
        .etiqueta(QStringLiteral("VENDEDOR:"), {0, 6, 18, 4})
        .negrita()
        .campo(QStringLiteral("VendedorNombre"), {19, 6, 100, 4})
        .etiqueta(QStringLiteral("Documento"), {0, 11, 25, 4})
        .negrita()
        .etiqueta(QStringLiteral("Fecha"), {26, 11, 20, 4})
        .negrita()
        .etiqueta(QStringLiteral("Número"), {47, 11, 20, 4})
        .negrita()
        .etiqueta(QStringLiteral("NCF"), {68, 11, 40, 4})
        .negrita()
        .etiqueta(QStringLiteral("Moneda"), {109, 11, 15, 4})
        .negrita()
        .etiqueta(QStringLiteral("Monto"), {125, 11, 30, 4})
        .negrita()
        .derecha()
        .pieGrupo(22)
        .linea({10, 14, 70, 0})
        .etiqueta(QStringLiteral("Entregado Por"), {10, 15, 70, 4})
        .centro()
        .linea({110, 14, 70, 0})
        .etiqueta(QStringLiteral("Recibido Por"), {110, 15, 70, 4})
        .centro();
    // Nested in the customer, so a customer who owes in two currencies gets two totals instead of
    // one mixed sum. The sum names its own group as its scope and stands under the amounts at x
    // 125.
    c.grupo(QStringLiteral("grIdMoneda"), QStringLiteral("IdMoneda"))
        .mantenerJunto()
        .pieGrupo(6)
        .etiqueta(QStringLiteral("Total:"), {100, 1, 20, 4})
        .negrita()
        .suma(QStringLiteral("Balance"), {125, 1, 30, 4}, QStringLiteral("grIdMoneda"))
        .formato(FormatoDinero)
        .derecha()
        .negrita();
    // The amount printed under the title "Monto" is Balance, what is still owed, and not the
    // document's total. The empty box after it is there to be ticked by hand.
    c.detalle(5)
        .campo(QStringLiteral("DocumentoNC"), {0, 0, 25, 4})
        .campo(QStringLiteral("Fecha"), {26, 0, 20, 4})
        .formato(FormatoFechaReporte)
        .campo(QStringLiteral("Numero"), {47, 0, 20, 4})
        .campo(QStringLiteral("NCF"), {68, 0, 40, 4})
        .campo(QStringLiteral("IdMoneda"), {109, 0, 15, 4})
        .campo(QStringLiteral("Balance"), {125, 0, 30, 4})
        .formato(FormatoDinero)
        .derecha()
        .caja({160, 0.5, 3.5, 3.5});
    return c.construir();
}

} // namespace

// Opens with the currency and the document kind because the journal layouts break on them in that
// order.
const QString TfmRDocumentosVta::OrdenFechas = QStringLiteral("ORDER BY Q.IdMoneda, Q.IdDocumento, Q.Fecha, Q.Numero");

// Line amounts are added up unrounded in the union and rounded here, once per document row, so
// what prints is the rounded sum and not a sum of rounded lines.
QString TfmRDocumentosVta::shDocumentosOriginal(db::Motor motor) {
    const db::Dialecto &d = db::dialecto(motor);
    return QStringLiteral("SELECT ") + comunes.arg(QStringLiteral("Q.IdMoneda")) +
           QStringLiteral("%1 AS BaseImponible, %2 AS Impuesto, %3 AS Monto")
               .arg(d.redondear(QStringLiteral("Q.BaseImponible"), 2), d.redondear(QStringLiteral("Q.Impuesto"), 2),
                    d.redondear(QStringLiteral("Q.Monto"), 2)) +
           QStringLiteral(", %1 AS Retencion").arg(d.redondear(retencion(), 2)) + finales + QStringLiteral(" FROM (") +
           unionVentas(d) + juntas;
}

// Each amount is converted and rounded by itself from its figure in document currency. The
// currency column becomes the company's, so all the rows of a company print under one currency.
// Companias has to be joined after juntas, because the converted expressions refer to Co.
QString TfmRDocumentosVta::shDocumentosConvM(db::Motor motor) {
    const db::Dialecto &d = db::dialecto(motor);
    auto convertido = [&d](const QString &e) { return enMonedaDeCompania(d, e, QStringLiteral("Q")); };
    return QStringLiteral("SELECT ") + comunes.arg(QStringLiteral("Co.IdMoneda AS IdMoneda")) +
           QStringLiteral("%1 AS BaseImponible, %2 AS Impuesto, %3 AS Monto, %4 AS Retencion")
               .arg(convertido(QStringLiteral("Q.BaseImponible")), convertido(QStringLiteral("Q.Impuesto")),
                    convertido(QStringLiteral("Q.Monto")), convertido(retencion())) +
           // The balance too, at its document's stored rate: the collection sheet sums it.
           QString(finales).replace(QStringLiteral("Q.Balance"),
                                    convertido(QStringLiteral("Q.Balance")) + QStringLiteral(" AS Balance")) +
           QStringLiteral(" FROM (") + unionVentas(d) + juntas +
           QStringLiteral(" JOIN Companias Co ON Co.IdCompania = Q.IdCompania");
}

// The base here is the header's tax divided by its rate: 18 of tax at 18 gives 100, and a rate of
// 0 gives 0. The commission is taken on the rounded amount, so 1000.00 at 5 pays 50.00 and a
// return of -200.00 takes 10.00 back. A row without a salesperson gets a commission of 0.
QString TfmRDocumentosVta::shDocumentosVendedor(db::Motor motor) {
    const db::Dialecto &d = db::dialecto(motor);
    const QString monto = d.redondear(QStringLiteral("Q.Monto"), 2);
    return QStringLiteral("SELECT ") + comunes.arg(QStringLiteral("Q.IdMoneda")) +
           QStringLiteral("%1 AS BaseImponible, %2 AS Impuesto, %3 AS Monto, %4 AS Retencion")
               .arg(d.redondear(QStringLiteral("CASE WHEN Q.pctImpuesto <> 0 THEN Q.Impuesto * 1.0 / Q.pctImpuesto * "
                                               "100 ELSE 0 END"),
                                2),
                    d.redondear(QStringLiteral("Q.Impuesto"), 2), monto, d.redondear(retencion(), 2)) +
           finales +
           QStringLiteral(", V.Comision AS PctComision, %1 AS MontoComision")
               .arg(d.redondear(QStringLiteral("%1 * COALESCE(V.Comision, 0) / 100.0").arg(monto), 2)) +
           QStringLiteral(" FROM (") + unionVentas(d) + juntas;
}

TfmRDocumentosVta::TfmRDocumentosVta(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRDocumentosVta"), QStringLiteral("Diarios de Venta"), 1100,
                       QSize(640, 500)) {
    const QStringList filtros{QStringLiteral("pplblFiltro"), QStringLiteral("pplblFiltro2")};
    agregarDiseno(QStringLiteral("ppRRep"),
                  [filtros] { return disenoVenta(QStringLiteral("ppRRep"), filtros, false); });
    agregarDiseno(QStringLiteral("ppRRep2"), [] {
        return disenoVenta(QStringLiteral("ppRRep2"), {QStringLiteral("pplblFiltroI"), QStringLiteral("pplblFiltroI2")},
                           true);
    });
    agregarDiseno(QStringLiteral("ppRRep3"), disenoCobro);
    // Number 1 goes with ppRRep, which has no digit in its name; 2 and 3 go with ppRRep2 and
    // ppRRep3.
    for (int n = 1; n <= 3; ++n)
        vincularDiseno(n, n == 1 ? QStringLiteral("ppRRep") : QStringLiteral("ppRRep%1").arg(n));
    // Each layout has its own label names. Pairing them here lets armarConsulta set pplblFiltro2
    // without knowing which layout will print.
    gemelas(QStringLiteral("pplblFiltro"), {QStringLiteral("pplblFiltroI"), QStringLiteral("pplblFiltroP")});
    gemelas(QStringLiteral("pplblFiltro2"), {QStringLiteral("pplblFiltroI2"), QStringLiteral("pplblFiltroP2")});

    // The thirteen kinds that the three branches of unionVentas select between them. A new kind
    // needs a place in one of those IN lists as well as here, and a sign.
    crearCriteriosDeVenta({4, 6, 66, 7, 8, 12, 15, 16, 19, 20, 21, 26, 27});
    ckSoloImpuesto = crearCasilla("ckSoloImpuesto", QStringLiteral("Solo documentos con impuesto"));
    ckSoloBalPendiente = crearCasilla("ckSoloBalPendiente", QStringLiteral("Solo documentos con balance pendiente"));
    ckConvM = crearCasilla("ckConvM", QStringLiteral("Convertir valores a moneda base"));
    ckBaseImp = crearCasilla("ckBaseImp", QStringLiteral("Ver base imponible"));
    FormCreate();
}

ConsultaReporte TfmRDocumentosVta::armarConsulta() {
    DocumentosSeleccionados();
    const db::Motor motor = tdm_.Velmar().motor();
    FiltroPorClausulas f = filtroBase(ckConvM->isChecked() ? shDocumentosConvM(motor) : shDocumentosOriginal(motor));
    f.criterios = criteriosDeVenta(*this);
    // Testing for different from zero keeps returns, whose tax is negative. Receivables documents
    // have a tax of 0 in the union, so they drop out.
    if (ckSoloImpuesto->isChecked()) f.marcas << QStringLiteral("Q.Impuesto <> 0");
    // Only the sales branch works out a balance; the other two give 0, so this leaves sales and
    // returns with something still open. The mark tests Q, which is the balance in document
    // currency even when the report is converted.
    if (ckSoloBalPendiente->isChecked()) f.marcas << QStringLiteral("Q.Balance <> 0");
    f.ordenNumeros = OrdenFechas;
    // The collection sheet starts a page at each change of customer, so the customer must lead the
    // sort or one customer's documents would be scattered over several pages.
    f.ordenFechas = ckSoloBalPendiente->isChecked()
                        ? QStringLiteral("ORDER BY Q.IdCliente, Q.IdMoneda, Q.IdDocumento, Q.Fecha, Q.Numero")
                        : OrdenFechas;
    ConsultaReporte c = armarPorClausulas(f, motor);
    fijarEtiqueta(QStringLiteral("pplblFiltro2"), c.leyenda);
    return c;
}

// The pending balance box wins when both are ticked, since armarConsulta has then sorted the rows
// for the collection sheet.
QString TfmRDocumentosVta::elegirDiseno() const {
    if (ckSoloBalPendiente->isChecked()) return QStringLiteral("ppRRep3");
    if (ckBaseImp->isChecked()) return QStringLiteral("ppRRep2");
    return QStringLiteral("ppRRep");
}

} // namespace velmar
