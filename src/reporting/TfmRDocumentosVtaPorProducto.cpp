/*
 * Lists sales and orders line by line with cost, price and profit, and can turn the lines of a
 * lote into a picking list. shDocumentos merges the lines of both sources and works out the
 * derived figures, some of them from a factor typed in the window and bound as pFactor.
 * armarConsulta checks that factor, adds the criteria and chooses the sort, and elegirDiseno
 * chooses the layout that breaks in that same order. Both read OrdenLote, which dxLoteClick holds
 * true while it runs the preview.
 */
#include "TfmRDocumentosVtaPorProducto.h"
#include "AlSalir.h"

#include "CajaCodigo.h"
#include "DisenoDeReporte.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmDlgBuscarTLote.h"
#include "TfmRDocumentosVta.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>

namespace velmar {

namespace {

// Bound as a value and cast on the server, so the typed text never becomes part of the SQL.
// shDocumentos repeats it in several columns under one name, so whoever runs that query must
// supply pFactor.
const QString Factor = QStringLiteral("CAST(:pFactor AS NUMERIC)");

// The lines of ppRRep (by supplier) and ppRRep3 (by product).
Diseno disenoProducto(const QString &nombre, const QStringList &etiquetas, bool porProducto) {
    DisenoReporte d;
    d.nombre = nombre;
    d.titulo = QStringLiteral("REPORTE - DIARIOS DE VENTA POR PRODUCTO");
    d.etiquetas = etiquetas;
    d.columnas = {{QStringLiteral("Doc."), QStringLiteral("DocumentoNC"), 9, {}},
                  {QStringLiteral("Número"), QStringLiteral("Numero"), 12, {}}};
    // The lines name whatever the groups don't: the customer when the break is the product, and
    // the product when the break is the supplier.
    if (porProducto)
        d.columnas.insert(d.columnas.end(), {{QStringLiteral("Cliente"), QStringLiteral("IdCliente"), 16, {}},
                                             {QStringLiteral("Nombre"), QStringLiteral("ClienteNombre"), 34, {}}});
    else
        d.columnas.insert(d.columnas.end(), {{QStringLiteral("Producto"), QStringLiteral("IdProducto"), 16, {}},
                                             {QStringLiteral("Nombre"), QStringLiteral("ProductoNombre"), 34, {}}});
    d.columnas.insert(d.columnas.end(),
                      {{QStringLiteral("Moneda"), QStringLiteral("IdMoneda"), 9, {}},
                       {QStringLiteral("Cantidad"), QStringLiteral("Cantidad"), 14, FormatoDinero},
                       {QStringLiteral("Costo"), QStringLiteral("Costo"), 16, FormatoDinero},
                       {QStringLiteral("Total Costo"), QStringLiteral("TotalCosto"), 18, FormatoDinero},
                       {QStringLiteral("Precio"), QStringLiteral("Valor"), 16, FormatoDinero},
                       {QStringLiteral("Total Precio"), QStringLiteral("TotalPrecio"), 18, FormatoDinero},
                       {QStringLiteral("Utilidad"), QStringLiteral("Utilidad"), 18, FormatoDinero}});
    const QStringList sumas{QStringLiteral("Utilidad"), QStringLiteral("TotalCosto"), QStringLiteral("TotalPrecio")};
    // Outermost in both forms, so the general total comes out once per currency.
    GrupoReporte moneda{QStringLiteral("IdMoneda"), QStringLiteral("TOTAL GENERAL"), {}, sumas};
    GrupoReporte fecha{QStringLiteral("Fecha"),
                       {},
                       {QStringLiteral("DocumentoNC"), QStringLiteral("IdMoneda"), QStringLiteral("Fecha")},
                       sumas};
    // The order of the groups must equal the sort that armarConsulta picks from the same check
    // box: currency, product, document kind, date. A group out of step with the sort would break
    // again and again and split its totals.
    if (porProducto) {
        GrupoReporte producto{QStringLiteral("ProductoNombre"), {}, {QStringLiteral("IdProducto")}, sumas};
        producto.mantenerJunto = true;
        d.grupos = {moneda, producto, {QStringLiteral("IdDocumento"), {}, {}, {}}, fecha};
    } else {
        // Innermost and without sums: it separates the suppliers within a date, while the totals
        // stay on the date and the currency.
        GrupoReporte suplidor{QStringLiteral("SuplidorNombre"), {}, {}, {}};
        suplidor.mantenerJunto = true;
        d.grupos = {moneda, {QStringLiteral("IdDocumento"), {}, {}, {}}, fecha, suplidor};
    }
    return disenoDeReporte(d);
}

// The lote's picking list: one footer per product with its quantity and a tick box, by supplier.
Diseno disenoLote() {
    // With the detail hidden, lines of 3, 2 and a return of -1 for one product show as a single 4.
    // There is no currency group, because the list adds quantities and not money. The rows must
    // come sorted by supplier and product, which is what ordenUnico gives while OrdenLote is set.
    DisenoReporte d;
    d.nombre = QStringLiteral("ppRLote");
    d.titulo = QStringLiteral("REPORTE - DIARIOS DE VENTA POR PRODUCTO - LOTE");
    d.etiquetas = {QStringLiteral("pplblFiltro5"), QStringLiteral("pplblFiltro6")};
    d.columnas = {{QStringLiteral("PRODUCTO"), QStringLiteral("IdProducto"), 22, {}},
                  {QStringLiteral("NOMBRE"), QStringLiteral("ProductoNombre"), 70, {}},
                  {QStringLiteral("CANTIDAD"), QStringLiteral("Cantidad"), 22, FormatoDinero},
                  {QStringLiteral("COMENTARIO"), QStringLiteral("Comentario"), 60, {}}};
    GrupoReporte suplidor{QStringLiteral("SuplidorNombre"), {}, {}, {}};
    suplidor.mantenerJunto = true;
    GrupoReporte producto{QStringLiteral("IdProducto"),
                          {},
                          {QStringLiteral("IdProducto"), QStringLiteral("ProductoNombre")},
                          {QStringLiteral("Cantidad")}};
    producto.mantenerJunto = true;
    // The picker ticks each product and writes beside it: the lines carry no comment.
    producto.casilla = QStringLiteral("Comentario");
    d.grupos = {suplidor, producto};
    d.ocultarDetalle = true;
    return disenoDeReporte(d);
}

} // namespace

// Returns one row per document line, not per document. The text lineas is a template for both
// sources: %3 names the header table and, with "Detalle" added, its line table, while %4 is the
// key that joins them. Both sources must fill the columns in the same order, because UNION ALL
// pairs them by position and takes the names from the sales.
QString TfmRDocumentosVtaPorProducto::shDocumentos(db::Motor motor) {
    const QString signo = QStringLiteral("CASE WHEN H.IdDocumento IN (19, 20) THEN -1 ELSE 1 END");
    const QString comunes = QStringLiteral(
        "H.IdCompania, H.IdSucursal, %1 AS IdTrans, H.IdMoneda, H.IdDocumento, H.Fecha, H.Numero, H.Referencia, "
        "H.IdContacto AS IdCliente, H.ContactoNombre AS ClienteNombre, H.IdVendedor, H.pctImpuesto, H.Status, "
        "H.PctRetencionImpuesto, %2 AS NCF, D.IdProducto, D.ProductoNombre, D.IdProductoUnidad, D.Unidad, "
        "H.AgregadoEn, H.AgregadoPor, P.FOB AS FOB_Actual, H.TLote, ");
    // A void document has no lines here.
    const QString lineas = QStringLiteral(
        "SELECT %1%2 FROM %3 H JOIN %3Detalle D ON D.IdCompania = H.IdCompania AND D.IdSucursal = H.IdSucursal AND "
        "D.IdDocumento = H.IdDocumento AND D.%4 = H.%4 JOIN Productos P ON P.IdCompania = D.IdCompania AND "
        "P.IdProducto = D.IdProducto WHERE {filtro:H} AND H.IdDocumento IN (%5) AND COALESCE(H.Status, '') <> 'N'");
    // A return of 2 units at price 100 and cost 60 gets a quantity of -2, and the outer query
    // turns that into a total price of -200, a total cost of -120 and a profit of -80.
    const QString ventas =
        lineas.arg(comunes.arg(QStringLiteral("H.IdTransaccion"), QStringLiteral("H.NCF")),
                   // The sign rides on the quantity alone: price and cost stay what the line holds, so a
                   // return's totals and profit come out negative and lower every sum.
                   QStringLiteral("%1 * (%2) AS Impuesto, %1 * D.Total AS Total, %1 * D.Cantidad AS Cantidad, "
                                  "D.Valor AS Valor, D.Costo AS Costo")
                       .arg(signo, impuestoDeLineaDeVenta(motor)),
                   QStringLiteral("Transacciones"), QStringLiteral("IdTransaccion"), QStringLiteral("4, 27, 19, 20"));
    // An order's header totals stand on each of its lines.
    const QString ordenes =
        lineas.arg(comunes.arg(QStringLiteral("H.IdOrden"), QStringLiteral("''")),
                   QStringLiteral("H.TotalImpuesto, H.TotalGeneral, D.Cantidad, D.Valor, D.Costo"),
                   QStringLiteral("Ordenes"), QStringLiteral("IdOrden"), QStringLiteral("12, 15, 16"));
    // With price 150, cost 60, FOB 100 and factor 1.2, Margen is 60, FactorVenta 1.5,
    // MargenDeFactor 1.25 and CostoVendido 120. Each division is guarded, so a zero price, FOB,
    // factor or tax rate gives 0 instead of an error. Out here P is the view VW_Productos, which
    // supplies the supplier and the purchase currency used by the criteria, while inside the
    // branches P is the table Productos.
    return QStringLiteral(
               "SELECT Q.IdCompania, Q.IdSucursal, Q.IdTrans, Q.IdMoneda, Q.IdDocumento, D.DocumentoNC, Q.Fecha, "
               "Q.Numero, Q.Referencia, Q.IdCliente, CASE WHEN COALESCE(Q.ClienteNombre, '') = '' THEN "
               "C.ClienteNombre ELSE Q.ClienteNombre END AS ClienteNombre, Q.IdVendedor, V.VendedorNombre, "
               "CASE WHEN Q.pctImpuesto <> 0 THEN Q.Impuesto * 1.0 / Q.pctImpuesto * 100 ELSE 0 END AS "
               "BaseImponible, Q.Impuesto * COALESCE(Q.PctRetencionImpuesto, 0) / 100.0 AS Retencion, Q.Cantidad * "
               "Q.Valor AS TotalPrecio, Q.Cantidad * Q.Costo AS TotalCosto, CASE WHEN Q.Valor <> 0 THEN ((Q.Valor - "
               "Q.Costo) * 100.0) / Q.Valor ELSE 0.00 END AS Margen, (Q.Cantidad * Q.Valor) - (Q.Cantidad * Q.Costo) "
               "AS Utilidad, CASE WHEN Q.FOB_Actual <> 0 THEN Q.Valor * 1.0 / Q.FOB_Actual ELSE 0.00 END AS "
               "FactorVenta, Q.Impuesto, Q.Total, Q.Status, Q.NCF, Q.IdProducto, Q.ProductoNombre, "
               "Q.IdProductoUnidad, Q.Unidad, Q.Cantidad, Q.Valor, Q.Costo, P.IdSuplidor, P.SuplidorNombre, "
               "Q.AgregadoEn, Q.AgregadoPor, Q.FOB_Actual, Q.TLote, %1 AS FactorCostoPromedio, CASE WHEN "
               "Q.FOB_Actual <> 0.00 AND %1 <> 0.00 THEN (Q.Valor * 1.0 / Q.FOB_Actual) / %1 ELSE 0.00 END AS "
               "MargenDeFactor, Q.FOB_Actual * %1 AS CostoVendido, Q.Cantidad * (Q.FOB_Actual * %1) AS "
               "TotalCostoVendido FROM (%2 UNION ALL %3) Q JOIN Documentos D ON D.IdCompania = Q.IdCompania AND "
               "D.IdSucursal = Q.IdSucursal AND D.IdDocumento = Q.IdDocumento JOIN Clientes C ON C.IdCompania = "
               "Q.IdCompania AND C.IdCliente = Q.IdCliente JOIN VW_Productos P ON P.IdCompania = Q.IdCompania AND "
               "P.IdProducto = Q.IdProducto LEFT JOIN Vendedores V ON V.IdCompania = Q.IdCompania AND V.IdVendedor = "
               "Q.IdVendedor")
        .arg(Factor, ventas, ordenes);
}

// Registers the three layouts, then creates the criteria, and calls FormCreate last, when the
// controls it may need exist. Layouts are bound to the numbers 1 to 3 in the order ppRRep,
// ppRLote, ppRRep3, so number 2 is the picking list.
TfmRDocumentosVtaPorProducto::TfmRDocumentosVtaPorProducto(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRDocumentosVtaPorProducto"),
                       QStringLiteral("Diarios de Venta por Producto"), 1101, QSize(630, 600)) {
    agregarDiseno(QStringLiteral("ppRRep"), [] {
        return disenoProducto(QStringLiteral("ppRRep"), {QStringLiteral("pplblFiltro"), QStringLiteral("pplblFiltro2")},
                              false);
    });
    agregarDiseno(QStringLiteral("ppRLote"), disenoLote);
    // Always the built-in one.
    agregarDiseno(
        QStringLiteral("ppRRep3"),
        [] {
            return disenoProducto(QStringLiteral("ppRRep3"),
                                  {QStringLiteral("pplblFiltro3"), QStringLiteral("pplblFiltro4")}, true);
        },
        false);
    vincularDiseno(1, QStringLiteral("ppRRep"));
    vincularDiseno(2, QStringLiteral("ppRLote"));
    vincularDiseno(3, QStringLiteral("ppRRep3"));
    // The three layouts use different label names for the same two texts. The pairs let
    // armarConsulta set pplblFiltro2 whichever layout prints.
    gemelas(QStringLiteral("pplblFiltro"), {QStringLiteral("pplblFiltro3"), QStringLiteral("pplblFiltro5")});
    gemelas(QStringLiteral("pplblFiltro2"), {QStringLiteral("pplblFiltro4"), QStringLiteral("pplblFiltro6")});
    dxLote = new QAction(QStringLiteral("Lote"), this);
    dxLote->setObjectName(QStringLiteral("dxLote"));
    // Placed before the favourites action, which the base window must already have created along
    // with the bar.
    dxBar->insertAction(dxMisFavoritos, dxLote);
    connect(dxLote, &QAction::triggered, this, &TfmRDocumentosVtaPorProducto::dxLoteClick);

    // The sales and order kinds that shDocumentos selects. Receivables documents are left out
    // because neither branch reads them.
    crearCriteriosDeVenta({4, 12, 15, 16, 19, 20, 27});
    crearProducto(cmbIdProducto, cmbProductoNombre);
    cmbMoneda = crearLista("cmbMoneda", QStringLiteral("Moneda:"),
                           QStringLiteral("SELECT IdMoneda, MonedaNombre FROM Monedas WHERE IdCompania = :pCompania "
                                          "ORDER BY IdMoneda"));
    cmbMoneda->setToolTip(QStringLiteral("(Moneda de compra)"));
    // Starts as a valid number, so the report runs without touching the box. With a factor of 0
    // the columns that depend on it come out as 0.
    txtFactor = new QLineEdit(QStringLiteral("0.00"), this);
    txtFactor->setObjectName(QStringLiteral("txtFactor"));
    txtFactor->setToolTip(QStringLiteral("(Factor Costo Promedio)"));
    agregarCriterio(QStringLiteral("Factor:"), txtFactor);
    auto *fila = new QWidget(this);
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    txtTLote = new QLineEdit(fila);
    txtTLote->setObjectName(QStringLiteral("txtTLote"));
    // A lote is a number.
    txtTLote->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,9}")), txtTLote));
    sbTLote = new QToolButton(fila);
    sbTLote->setObjectName(QStringLiteral("sbTLote"));
    sbTLote->setText(QStringLiteral("..."));
    connect(sbTLote, &QToolButton::clicked, this, &TfmRDocumentosVtaPorProducto::sbTLoteClick);
    h->addWidget(txtTLote);
    h->addWidget(sbTLote);
    agregarCriterio(QStringLiteral("Lote:"), fila);
    ckSoloImpuesto = crearCasilla("ckSoloImpuesto", QStringLiteral("Solo documentos con impuesto"));
    ckProducto = crearCasilla("ckProducto", QStringLiteral("Agrupado por producto"));
    FormCreate();
}

ConsultaReporte TfmRDocumentosVtaPorProducto::armarConsulta() {
    // The factor is a number or nothing reaches the server.
    const std::optional<QString> factor = decimalTecleado(txtFactor->text());
    // Stops before any SQL is built. The exception is of the database error type, with the same
    // text given for both of its messages, and that text quotes what was typed.
    if (!factor) {
        const QString texto = QStringLiteral("El factor \"%1\" no es un número válido.").arg(txtFactor->text());
        throw db::ErrorBaseDatos(db::ErrorBaseDatos::Clase::Otro, texto, texto);
    }
    DocumentosSeleccionados();
    const db::Motor motor = tdm_.Velmar().motor();
    // The query already refers to pFactor here, but its value is added only further down, once
    // armarPorClausulas has returned the list of values.
    FiltroPorClausulas f = filtroBase(shDocumentos(motor));
    using C = CriterioReporte::Comparacion;
    f.criterios = criteriosDeVenta(*this);
    f.criterios.push_back({QStringLiteral("Q.IdProducto"), QStringLiteral("pProducto"), cmbIdProducto->texto(),
                           QStringLiteral(", Producto "), C::Clave});
    // The product's purchase currency, not the document's.
    f.siempre = {{QStringLiteral("P.IdMonedaDeCompra"), QStringLiteral("pMonedaCompra"), cmbMoneda->currentText(),
                  QStringLiteral(", Moneda "), C::Igual}};
    // Kept apart from the other criteria, with its own sort. Its legend opens with "Filtro:",
    // while the others start with a comma to continue a line already begun.
    f.unico = CriterioReporte{QStringLiteral("Q.TLote"), QStringLiteral("pLote"), txtTLote->text(),
                              QStringLiteral("Filtro: Lote "), C::Entero};
    if (ckSoloImpuesto->isChecked()) f.marcas << QStringLiteral("Q.Impuesto > 0");
    // Date and number ranges share one sort, since the layout's groups are the same for both.
    // COALESCE puts products without a supplier together with those whose supplier name is empty,
    // so they form one run of rows.
    f.ordenNumeros = f.ordenFechas =
        ckProducto->isChecked()
            ? QStringLiteral("ORDER BY Q.IdMoneda, Q.ProductoNombre, Q.IdDocumento, Q.Fecha, Q.Numero")
            : QStringLiteral("ORDER BY Q.IdMoneda, Q.IdDocumento, Q.Fecha, COALESCE(P.SuplidorNombre, ''), Q.Numero");
    // The picking list breaks by supplier and product and needs that sort. A lote asked for
    // through the normal preview prints in a journal layout, so it keeps the journal's sort.
    f.ordenUnico = OrdenLote ? QStringLiteral("ORDER BY COALESCE(P.SuplidorNombre, ''), Q.IdProducto") : f.ordenFechas;
    ConsultaReporte c = armarPorClausulas(f, motor);
    // Has to come after armarPorClausulas, which creates c. The text bound is the one
    // decimalTecleado returned, not the raw contents of the box.
    c.valores.push_back({QStringLiteral("pFactor"), *factor});
    fijarEtiqueta(QStringLiteral("pplblFiltro2"), c.leyenda);
    return c;
}

// OrdenLote goes first, so the Lote action prints the picking list even with the product box
// ticked.
QString TfmRDocumentosVtaPorProducto::elegirDiseno() const {
    if (OrdenLote) return QStringLiteral("ppRLote");
    return ckProducto->isChecked() ? QStringLiteral("ppRRep3") : QStringLiteral("ppRRep");
}

// The guard must have a name: a temporary would end on its own line and put OrdenLote back before
// the preview read it. When the function leaves, by return or by exception, the flag goes back, so
// the next normal preview prints the journal again.
void TfmRDocumentosVtaPorProducto::dxLoteClick() {
    const auto lote = mientras(OrdenLote, true);
    dxVistaPreliminarClick();
}

void TfmRDocumentosVtaPorProducto::sbTLoteClick() {
    TfmDlgBuscarTLote dlg(tdm_, this);
    // Takes the date from the server and not from the workstation, whose clock may differ.
    dlg.Buscar(2, tdm_.FechaServidor().toString(QStringLiteral("yyyyMMdd")), true);
    // Closing the search without a choice leaves TLote empty, and the number already in the box
    // stays.
    if (!dlg.TLote.isEmpty()) txtTLote->setText(dlg.TLote);
}

void TfmRDocumentosVtaPorProducto::BuscarProducto(int Modo) { buscarProducto(cmbIdProducto, cmbProductoNombre, Modo); }

void TfmRDocumentosVtaPorProducto::cmbIdProductoExit() { salirDeProducto(cmbIdProducto, cmbProductoNombre); }

bool TfmRDocumentosVtaPorProducto::eventFilter(QObject *objeto, QEvent *evento) {
    // In an editable combo box the inner line edit holds the focus, so the filter watches that
    // editor and not the combo. The event still goes on to the base class, so the editor's own
    // handling of losing the focus isn't cut off here.
    if (objeto == cmbIdProducto->editor() && evento->type() == QEvent::FocusOut) cmbIdProductoExit();
    return VentanaDeReporte::eventFilter(objeto, evento);
}

} // namespace velmar
