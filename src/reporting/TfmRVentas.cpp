/*
 * Builds the criteria, the SQL, the printed filter text and the layout of four sales reports over
 * a range of dates: by product, by brand, customers per product and a ranking of customers. Each
 * constructor sets its layout and boxes, and each armarConsulta reads those boxes, fills the label
 * and returns the SQL with its bound values. The queries share one period condition, which needs
 * IdCompania, Desde and Siguiente bound and the documents table aliased as H. Column names in each
 * SELECT have to match the fields of the layout, and its ORDER BY has to follow the layout's
 * groups.
 */
#include "TfmRVentas.h"

#include "CajaCodigo.h"
#include "Dialecto.h"
#include "DisenoDeReporte.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmRDocumentosVta.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QEvent>
#include <QLineEdit>

namespace velmar {

namespace {

// For the printed captions only; the queries bind the QDate itself, so this format never reaches
// the database.
QString dma(const QDate &d) { return d.toString(QStringLiteral("dd/MM/yyyy")); }

// The lines of the company's documents of the period with their header, not void.
const QString lineasDelPeriodo = QStringLiteral(
    "FROM Transacciones H JOIN TransaccionesDetalle D ON D.IdCompania = H.IdCompania AND D.IdSucursal = "
    "H.IdSucursal AND D.IdDocumento = H.IdDocumento AND D.IdTransaccion = H.IdTransaccion JOIN Productos P ON "
    "P.IdCompania = D.IdCompania AND P.IdProducto = D.IdProducto ");
// The upper bound is open: callers bind Siguiente to the day after the last one wanted, so a
// document stamped 17:30 on that last day still counts. COALESCE keeps documents whose Status is
// null, because a comparison of NULL with 'N' is not true in SQL and would drop them.
const QString delPeriodo = QStringLiteral("H.IdCompania = :IdCompania AND H.Fecha >= :Desde AND H.Fecha < :Siguiente "
                                          "AND COALESCE(H.Status, '') <> 'N'");

// Lines are grouped under the supplier's name, and the query sorts by that name first to keep a
// supplier's products together. There is no currency column, so armarConsulta converts the amounts
// before they are added.
Diseno disenoPorProducto() {
    DisenoReporte d;
    d.nombre = QStringLiteral("ppRRep");
    d.titulo = QStringLiteral("VENTAS POR PRODUCTO");
    d.etiquetas = {QStringLiteral("pplblTitulo2")};
    d.columnas = {{QStringLiteral("SUPLIDOR"), QStringLiteral("SuplidorNombre"), 40, {}},
                  {QStringLiteral("PRODUCTO"), QStringLiteral("IdProducto"), 25, {}},
                  {QStringLiteral("DESCRIPCION"), QStringLiteral("NombreDeVenta"), 60, {}},
                  {QStringLiteral("CANTIDAD"), QStringLiteral("Cantidad"), 25, FormatoCantidad},
                  {QStringLiteral("IMPORTE"), QStringLiteral("Importe"), 30, FormatoDinero}};
    d.grupos = {{QStringLiteral("SuplidorNombre"),
                 {},
                 {},
                 {QStringLiteral("Cantidad"), QStringLiteral("Importe")},
                 false,
                 true}};
    return disenoDeReporte(d);
}

// The amounts stay in their own currency here, so the totals hang on the outer currency group and
// the brand group inside it has none. The query sorts by currency and then brand, the same
// nesting.
Diseno disenoPorMarca() {
    DisenoReporte d;
    d.nombre = QStringLiteral("ppRRep");
    d.titulo = QStringLiteral("VENTAS POR MARCA");
    d.etiquetas = {QStringLiteral("pplblTitulo2")};
    d.columnas = {{QStringLiteral("MARCA"), QStringLiteral("ProductoMarcaNombre"), 70, {}},
                  {QStringLiteral("MONEDA"), QStringLiteral("IdMoneda"), 20, {}},
                  {QStringLiteral("CANTIDAD"), QStringLiteral("Cantidad"), 30, FormatoCantidad},
                  {QStringLiteral("IMPORTE"), QStringLiteral("Importe"), 35, FormatoDinero}};
    d.grupos = {{QStringLiteral("IdMoneda"),
                 {},
                 {QStringLiteral("IdMoneda")},
                 {QStringLiteral("Cantidad"), QStringLiteral("Importe")}},
                {QStringLiteral("ProductoMarcaNombre"), {}, {}, {}}};
    return disenoDeReporte(d);
}

// The outer group breaks on ProductoYMoneda, a key the query joins from product and currency,
// because a change in either one has to start a new total. Product A10 sold in two currencies
// therefore gets two footers. The inner customer group carries no totals.
Diseno disenoClientesDeVentas() {
    DisenoReporte d;
    d.nombre = QStringLiteral("ppRRep");
    d.titulo = QStringLiteral("CLIENTES POR PRODUCTO");
    d.etiquetas = {QStringLiteral("pplblFiltro")};
    d.columnas = {{QStringLiteral("Producto"), QStringLiteral("IdProducto"), 20, {}},
                  {QStringLiteral("Nombre de compra"), QStringLiteral("ProductoNombre"), 35, {}},
                  {QStringLiteral("Moneda"), QStringLiteral("IdMoneda"), 12, {}},
                  {QStringLiteral("Cliente"), QStringLiteral("IdContacto"), 16, {}},
                  {QStringLiteral("Nombre"), QStringLiteral("ContactoNombre"), 35, {}},
                  {QStringLiteral("Factura"), QStringLiteral("Numero"), 14, {}},
                  {QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), 16, FormatoCantidad},
                  {QStringLiteral("Precio"), QStringLiteral("Precio"), 20, FormatoDinero},
                  {QStringLiteral("Total"), QStringLiteral("Total"), 24, FormatoDinero}};
    // A product's total per currency of its invoices: the footer never adds two currencies.
    d.grupos = {{QStringLiteral("ProductoYMoneda"),
                 {},
                 {QStringLiteral("IdProducto"), QStringLiteral("IdMoneda")},
                 {QStringLiteral("Cantidad"), QStringLiteral("Total")}},
                {QStringLiteral("IdContacto"), {}, {}, {}}};
    return disenoDeReporte(d);
}

// Without groups or totals, the rows print in the order of the query, and that order is the
// ranking.
Diseno disenoRanking() {
    DisenoReporte d;
    d.nombre = QStringLiteral("ppRRep");
    d.titulo = QStringLiteral("REPORTE - RANKING DE CLIENTES");
    d.etiquetas = {QStringLiteral("pplblFiltro")};
    d.columnas = {{QStringLiteral("Cliente"), QStringLiteral("IdContacto"), 20, {}},
                  {QStringLiteral("Nombre"), QStringLiteral("ClienteNombre"), 45, {}},
                  {QStringLiteral("Dirección"), QStringLiteral("DireccionComercial"), 50, {}},
                  {QStringLiteral("Contactos"), QStringLiteral("Comunicacion"), 50, {}},
                  {QStringLiteral("Monto"), QStringLiteral("Monto"), 30, FormatoDinero}};
    return disenoDeReporte(d);
}

} // namespace

// --- Sales by product and by brand ------------------------------------------------------------

TfmRVentasPorProducto::TfmRVentasPorProducto(TDM &tdm, QWidget *padre, bool porMarca)
    : VentanaDeReporte(tdm, padre,
                       porMarca ? QStringLiteral("fmRVentasPorMarca") : QStringLiteral("fmRVentasPorProducto"),
                       porMarca ? QStringLiteral("Ventas por marca") : QStringLiteral("Ventas por producto"),
                       porMarca ? 1115 : 1106, QSize(600, 600)),
      porMarca_(porMarca) {
    // The layout chosen here and the grouping chosen in armarConsulta both depend on porMarca;
    // they must agree, since the two layouts read different columns.
    disenoUnico(porMarca ? disenoPorMarca : disenoPorProducto);
    crearFechas(true);
    crearProducto(cmbIdProducto, cmbProductoNombre);
    crearCliente();
    crearVendedor();
    cmbVendedor->setToolTip(QStringLiteral("[Shift] + [F2]  para limpiar"));
    crearSuplidor();
    txtFactura = new QLineEdit(this);
    txtFactura->setObjectName(QStringLiteral("txtFactura"));
    agregarCriterio(QStringLiteral("Numero"), txtFactura);
    // In the product window cmbMarca stays null, which is why armarConsulta tests the pointer
    // before reading it.
    if (porMarca) {
        cmbMarca = new QComboBox(this);
        cmbMarca->setObjectName(QStringLiteral("cmbMarca"));
        // The box takes free text and its first entry is blank, so it starts with no brand chosen
        // and also accepts the beginning of a name.
        cmbMarca->setEditable(true);
        cmbMarca->addItem(QString());
        // A failed read is reported and the window still opens; a brand can then be typed by hand.
        try {
            tdm_.Velmar().recorrer(QStringLiteral("SELECT DISTINCT ProductoMarcaNombre FROM ProductosMarcas WHERE "
                                                  "ProductoMarcaNombre IS NOT NULL ORDER BY ProductoMarcaNombre"),
                                   {}, [this](const QSqlQuery &q) { cmbMarca->addItem(q.value(0).toString()); });
        } catch (const db::ErrorBaseDatos &e) { Mensajes::error(e.mensaje()); }
        agregarCriterio(QStringLiteral("Marca:"), cmbMarca);
    }
    ckSinDev = new QCheckBox(QStringLiteral("Sin devoluciones"), this);
    ckSinDev->setObjectName(QStringLiteral("ckSinDev"));
    agregarCriterio(QString(), ckSinDev);
    FormCreate();
}

// Leaving the product code box triggers the look-up of the code. The event is still handed to the
// base class, so the box and the base's own filtering see it as usual.
bool TfmRVentasPorProducto::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == cmbIdProducto->editor() && evento->type() == QEvent::FocusOut) cmbIdProductoExit();
    return VentanaDeReporte::eventFilter(objeto, evento);
}

void TfmRVentasPorProducto::cmbIdProductoExit() { salirDeProducto(cmbIdProducto, cmbProductoNombre); }

void TfmRVentasPorProducto::BuscarProducto(int Modo) { buscarProducto(cmbIdProducto, cmbProductoNombre, Modo); }

// Each box becomes a condition on the start of a column, and the signed lines are then summed per
// product or per brand. The caption shows a product, customer or supplier when its code box is
// filled, while the SQL tests code and name as separate conditions.
ConsultaReporte TfmRVentasPorProducto::armarConsulta() {
    const QDate desde = cmbFechaDesde->date(), hasta = cmbFechaHasta->date();
    const QString idProducto = cmbIdProducto->texto(), idCliente = cmbClienteCodigo->texto(),
                  idSuplidor = cmbSuplidorCodigo->texto(), vendedor = cmbVendedor->currentText(),
                  factura = txtFactura->text();
    QString leyenda = QStringLiteral("Desde: %1, Hasta: %2").arg(dma(desde), dma(hasta));
    if (!idProducto.isEmpty())
        leyenda += QStringLiteral(", Producto:%1 %2").arg(idProducto, cmbProductoNombre->texto());
    if (!idCliente.isEmpty()) leyenda += QStringLiteral(", Cliente:%1 %2").arg(idCliente, cmbClienteNombre->texto());
    if (!vendedor.isEmpty()) leyenda += QStringLiteral(", Vendedor: ") + vendedor;
    if (!idSuplidor.isEmpty())
        leyenda += QStringLiteral(", Suplidor:%1 %2").arg(idSuplidor, cmbSuplidorNombre->texto());
    if (!factura.isEmpty()) leyenda += QStringLiteral(", Factura:") + factura;
    if (ckSinDev->isChecked()) leyenda += QStringLiteral(", Sin devoluciones");
    fijarEtiqueta(QStringLiteral("pplblTitulo2"), leyenda);

    const db::Dialecto &d = dialecto(tdm_.Velmar().motor());
    // Every box bound, an empty one matching all; a missing salesperson, supplier or brand
    // compares as an empty name.
    const std::pair<const char *, QString> criterios[] = {
        {"P.IdProducto", idProducto},
        {"P.NombreDeVenta", cmbProductoNombre->texto()},
        {"C.IdCliente", idCliente},
        {"C.ClienteNombre", cmbClienteNombre->texto()},
        {"COALESCE(V.VendedorNombre, '')", vendedor},
        {"COALESCE(S.IdSuplidor, '')", idSuplidor},
        {"COALESCE(S.SuplidorNombre, '')", cmbSuplidorNombre->texto()},
        {"CAST(H.Numero AS TEXT)", factura.trimmed()},
        {"COALESCE(M.ProductoMarcaNombre, '')", cmbMarca ? cmbMarca->currentText() : QString()}};
    ConsultaReporte c;
    // Siguiente is one day past the date in the box, to fit the open upper bound of the period:
    // for a range ending on 31/01 the query takes everything before 01/02.
    c.valores = {{"IdCompania", tdm_.Sesion.IdCompania}, {"Desde", desde}, {"Siguiente", hasta.addDays(1)}};
    QStringList donde{delPeriodo};
    int n = 0;
    // The counter rises before use, so the parameters are c1 to c9, and the same name goes into
    // the condition and the bound value. Matching is by prefix: A1 also finds A10 and A12, and
    // invoice 12 also finds 120, because the number is compared as text.
    for (const auto &[columna, texto] : criterios) {
        const QString p = QStringLiteral("c%1").arg(++n);
        donde << d.comienzaCon(QString::fromLatin1(columna), u':' + p);
        c.valores.push_back({p, db::patronPrefijo(texto)});
    }
    // With returns left out, only the documents that signo counts as positive remain, so nothing
    // is subtracted.
    donde << (ckSinDev->isChecked() ? QStringLiteral("H.IdDocumento IN (4, 27)")
                                    : QStringLiteral("H.IdDocumento IN (4, 27, 19, 20)"));
    // Documents 4 and 27 add and the others admitted above subtract: 5 units on a document 4 and 2
    // on a document 19 give a quantity of 3.
    const QString signo = QStringLiteral("CASE WHEN H.IdDocumento IN (4, 27) THEN 1 ELSE -1 END");
    // The same text goes into both SELECT and GROUP BY, so the two lists cannot drift apart. A
    // column added here also needs its place in the layout if it is to print.
    const QString grupo = porMarca_ ? QStringLiteral("H.IdMoneda, M.IdProductoMarca, M.ProductoMarcaNombre")
                                    : QStringLiteral("S.IdSuplidor, S.SuplidorNombre, P.IdProducto, P.NombreDeVenta");
    // By brand each currency has its own group; by product the amounts of every currency are added,
    // so each line is first brought to the company currency at its document's rate.
    auto importe = [&](const QString &e) {
        // Rounding comes before the conversion and before SUM, so a total adds rounded lines and
        // does not round one large sum at the end.
        const QString linea = d.redondear(e);
        return porMarca_ ? linea : enMonedaDeCompania(d, linea, QStringLiteral("H"));
    };
    // The arguments follow the placeholder numbers, not their place in the text: %7, the signed
    // unit value, is used early but passed last. Left joins keep sales without a salesperson,
    // supplier or brand, while the inner join on Clientes drops documents whose contact is not a
    // customer. Nothing in this text reads Co, but both queries that call enMonedaDeCompania join
    // Companias under that alias, so keep the two together.
    c.sql = QStringLiteral("SELECT %1, SUM(%2 * D.Cantidad) AS Cantidad, SUM(%7) AS Valor, SUM(%3) AS "
                           "Importe %4 JOIN Companias Co ON Co.IdCompania = H.IdCompania "
                           "JOIN Clientes C ON C.IdCompania = H.IdCompania AND C.IdCliente = H.IdContacto "
                           "LEFT JOIN Vendedores V ON V.IdCompania = H.IdCompania AND V.IdVendedor = H.IdVendedor "
                           "LEFT JOIN Suplidores S ON S.IdCompania = P.IdCompania AND S.IdSuplidor = P.IdSuplidor "
                           "LEFT JOIN ProductosMarcas M ON M.IdCompania = P.IdCompania AND M.IdProductoMarca = "
                           "P.IdProductoMarca WHERE %5 GROUP BY %1 ORDER BY %6")
                .arg(grupo, signo, importe(signo + QStringLiteral(" * D.Cantidad * D.Valor")), lineasDelPeriodo,
                     donde.join(QStringLiteral(" AND ")),
                     porMarca_ ? QStringLiteral("H.IdMoneda, COALESCE(M.ProductoMarcaNombre, '')")
                               : QStringLiteral("COALESCE(S.SuplidorNombre, ''), P.IdProducto"),
                     importe(signo + QStringLiteral(" * D.Valor")));
    return c;
}

// --- Customers by product ---------------------------------------------------------------------

TfmRClientesPorProducto::TfmRClientesPorProducto(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRClientesPorProducto"), QStringLiteral("Clientes por Producto"),
                       1112, QSize(400, 400)) {
    disenoUnico(disenoClientesDeVentas);
    crearFechas(true);
    cmbProducto = new QComboBox(this);
    cmbProducto->setObjectName(QStringLiteral("cmbProducto"));
    // This entry must stay at index 0, since armarConsulta reads that position as every product.
    cmbProducto->addItem(QStringLiteral("<Todos>"), QStringLiteral("<Todos>"));
    // If the products cannot be read the error is shown and the window still opens, with the entry
    // for all of them usable.
    try {
        tdm_.Velmar().recorrer(
            QStringLiteral("SELECT IdProducto, NombreDeVenta FROM Productos WHERE IdCompania = :c ORDER BY "
                           "NombreDeVenta"),
            {{"c", tdm_.Sesion.IdCompania}}, [this](const QSqlQuery &q) {
                cmbProducto->addItem(QStringLiteral("%1 (%2)").arg(q.value(1).toString(), q.value(0).toString()),
                                     q.value(0));
            });
    } catch (const db::ErrorBaseDatos &e) { Mensajes::error(e.mensaje()); }
    agregarCriterio(QStringLiteral("Producto:"), cmbProducto);
    FormCreate();
}

ConsultaReporte TfmRClientesPorProducto::armarConsulta() {
    const QDate desde = cmbFechaDesde->date(), hasta = cmbFechaHasta->date();
    // Index -1, when nothing is selected, also counts as every product.
    const bool todos = cmbProducto->currentIndex() <= 0;
    const QString producto = cmbProducto->currentData().toString();
    fijarEtiqueta(QStringLiteral("pplblFiltro"),
                  QStringLiteral("Filtro: Desde %1 hasta %2, Producto: %3").arg(dma(desde), dma(hasta), producto));
    ConsultaReporte c;
    const db::Dialecto &d = dialecto(tdm_.Velmar().motor());
    // Only document 4 is read, so returns do not reduce these figures. The price is part of the
    // grouping: 3 and 2 units at 10 on one invoice become one row of 5 units and a total of 50,
    // while a different price on that invoice gets its own row. COALESCE keeps a missing currency
    // from turning the whole group key null, and the sort by product and currency keeps each key's
    // rows together.
    c.sql = QStringLiteral("SELECT D.IdProducto, P.NombreDeVenta AS ProductoNombre, H.IdContacto, H.ContactoNombre, "
                           "H.Numero, H.IdMoneda, %4 AS ProductoYMoneda, SUM(D.Cantidad) AS Cantidad, D.Valor AS "
                           "Precio, SUM(%1) AS Total %2 WHERE %3 AND H.IdDocumento = 4 AND (:Todos = 1 OR "
                           "D.IdProducto = :Producto) GROUP BY D.IdProducto, P.NombreDeVenta, H.IdContacto, "
                           "H.ContactoNombre, H.Numero, H.IdMoneda, D.Valor ORDER BY D.IdProducto, H.IdMoneda, "
                           "H.IdContacto, H.Numero, D.Valor")
                .arg(d.redondear(QStringLiteral("D.Cantidad * D.Valor")), lineasDelPeriodo, delPeriodo,
                     d.concatenar({QStringLiteral("D.IdProducto"), QStringLiteral("' '"),
                                   QStringLiteral("COALESCE(H.IdMoneda, '')")}));
    c.valores = {{"IdCompania", tdm_.Sesion.IdCompania},
                 {"Desde", desde},
                 {"Siguiente", hasta.addDays(1)},
                 {"Todos", todos ? 1 : 0},
                 {"Producto", producto}};
    return c;
}

// --- Ranking ----------------------------------------------------------------------------------

TfmRRankingDeClientes::TfmRRankingDeClientes(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRRankingDeClientes"), QStringLiteral("Ranking de clientes"), 1109,
                       QSize(370, 440)) {
    disenoUnico(disenoRanking);
    crearFechas(true);
    seTop = new CajaGiro(0, this);
    seTop->setObjectName(QStringLiteral("seTop"));
    seTop->setTitulo(QStringLiteral("Top"));
    // The lower limit of 1 keeps the row limit passed to the query from being zero or negative.
    // The range is set before the starting value of 10.
    seTop->setRange(1, 1000);
    seTop->setValue(10);
    agregarCriterio(QStringLiteral("Top"), seTop);
    FormCreate();
}

// Unlike the other sales queries here, this one is confined to the session's branch as well as its
// company.
ConsultaReporte TfmRRankingDeClientes::armarConsulta() {
    const QDate desde = cmbFechaDesde->date(), hasta = cmbFechaHasta->date();
    fijarEtiqueta(
        QStringLiteral("pplblFiltro"),
        QStringLiteral("Desde: %1 Hasta: %2, Top: %3").arg(dma(desde), dma(hasta), QString::number(seTop->entero())));
    // The largest first, then cut: the N largest whatever the server does with inner orders. Each
    // customer's sales in every currency, brought to the company currency at each document's rate.
    ConsultaReporte c;
    // The inner query reduces the documents to one net amount per customer, so 1000 invoiced and
    // 200 returned rank as 800; names and addresses are joined afterwards and cannot multiply the
    // sums. IdContacto breaks ties, so customers with equal amounts keep the same order, and the
    // same one makes the cut, on every run.
    c.sql = dialecto(tdm_.Velmar().motor())
                .limite(QStringLiteral(
                            "SELECT Q.IdContacto, K.ClienteNombre, K.DireccionComercial, K.Comunicacion, "
                            "Q.Monto FROM (SELECT H.IdCompania, H.IdContacto, SUM(%2) AS Monto FROM Transacciones H "
                            "JOIN Companias Co ON Co.IdCompania = H.IdCompania "
                            "WHERE %1 AND H.IdSucursal = :IdSucursal AND H.IdDocumento IN (4, 27, 19, 20) "
                            "GROUP BY H.IdCompania, H.IdContacto) Q JOIN VW_Clientes K ON K.IdCompania = "
                            "Q.IdCompania AND K.IdCliente = Q.IdContacto ORDER BY Q.Monto DESC, "
                            "Q.IdContacto")
                            .arg(delPeriodo, enMonedaDeCompania(dialecto(tdm_.Velmar().motor()),
                                                                QStringLiteral("CASE WHEN H.IdDocumento IN (4, 27) "
                                                                               "THEN 1 ELSE -1 END * H.TotalGeneral"),
                                                                QStringLiteral("H"))),
                        seTop->entero());
    c.valores = {{"IdCompania", tdm_.Sesion.IdCompania},
                 {"IdSucursal", tdm_.Sesion.IdSucursal},
                 {"Desde", desde},
                 {"Siguiente", hasta.addDays(1)}};
    return c;
}

} // namespace velmar
