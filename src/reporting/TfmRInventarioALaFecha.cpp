/*
 * Lists each product's stock at the end of a chosen query day with its cost and value, as a
 * detailed list, a summary by manufacturer or a sheet for counting by hand. armarConsulta gathers
 * the controls into a Criterios, and consulta, which touches no control, turns that into SQL and
 * bound values around the stock-at-a-date subquery. The count sheet runs through the ordinary
 * preview: dxConteoFisicoClick holds conteo_ true meanwhile, and both armarConsulta and
 * elegirDiseno look at it. The currency check box steers the query and the summary layout alike,
 * so the two must read it the same way.
 */
#include "TfmRInventarioALaFecha.h"
#include "AlSalir.h"

#include "Dialecto.h"
#include "DisenoDeReporte.h"
#include "ExistenciaALaFecha.h"
#include "ListaPaginada.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QSqlQuery>
#include <QToolBar>

namespace velmar {

namespace {

// One date label per layout, in the order ppRRep, ppRRep2, ppRRep3; the constructor ties the last
// two to the first.
const QStringList fechas{QStringLiteral("pplblFechaE"), QStringLiteral("pplblFechaE2"), QStringLiteral("pplblFechaE3")};
const QString subtitulo = QStringLiteral("pplblSubtitulo");

// `enMonedaDeCompania`: the costs in the company currency; the summary takes them so whenever its
// currency groups are the sale currency, which says nothing of the currency a cost is in.
Diseno disenoInventario(bool resumido, bool enMonedaDeCompania = true) {
    DisenoReporte d;
    d.nombre = resumido ? QStringLiteral("ppRRep2") : QStringLiteral("ppRRep");
    d.titulo = QStringLiteral("INVENTARIO A LA FECHA");
    d.etiquetas = {subtitulo, fechas[resumido ? 1 : 0]};
    GrupoReporte moneda{QStringLiteral("IdMoneda"), QStringLiteral("Total Inventario:"), {}, {}};
    moneda.mantenerJunto = true;
    if (!resumido) {
        d.columnas = {{QStringLiteral("Producto"), QStringLiteral("IdProducto"), 24, {}},
                      {QStringLiteral("Descripción"), QStringLiteral("NombreDeVenta"), 70, {}},
                      {QStringLiteral("Moneda"), QStringLiteral("IdMoneda"), 14, {}},
                      {QStringLiteral("Costo"), QStringLiteral("CMCostoPromedio"), 26, FormatoDinero},
                      {QStringLiteral("Existencia"), QStringLiteral("Existencia"), 22, FormatoCantidad},
                      {QStringLiteral("Total Inventario"), QStringLiteral("CMTotalCosto"), 34, FormatoDinero}};
        moneda.sumas = {QStringLiteral("CMTotalCosto")};
        d.grupos = {moneda};
        return disenoDeReporte(d);
    }
    // Only group rows print in the summary; the product rows are still read, to feed the sums.
    d.ocultarDetalle = true;
    // Each group is labelled with the currency its sums are in: the company's when converted.
    const QString enMoneda = enMonedaDeCompania ? QStringLiteral("MonedaCM") : QStringLiteral("IdMoneda");
    moneda.campo = enMoneda;
    const QString costo = enMonedaDeCompania ? QStringLiteral("CMCostoPromedio") : QStringLiteral("CostoPromedio");
    const QString total = enMonedaDeCompania ? QStringLiteral("CMTotalCosto") : QStringLiteral("TotalCosto");
    d.columnas = {{QStringLiteral("Fabricante"), QStringLiteral("FabricanteNombre"), 45, {}},
                  {QStringLiteral("Moneda"), enMoneda, 22, {}},
                  {QStringLiteral("Costo"), costo, 30, FormatoDinero},
                  {QStringLiteral("Existencia"), QStringLiteral("Existencia"), 30, FormatoCantidad},
                  {QStringLiteral("Total Inventario"), total, 36, FormatoDinero}};
    // The total must be the field that matches the group's currency: CMTotalCosto under MonedaCM,
    // TotalCosto under IdMoneda. Mixing the pairs would label an amount with a currency it is not
    // in.
    moneda.sumas = {total};
    GrupoReporte fabricante{QStringLiteral("FabricanteNombre"),
                            {},
                            {QStringLiteral("FabricanteNombre"), enMoneda},
                            {QStringLiteral("Existencia"), costo, total}};
    fabricante.mantenerJunto = true;
    // Currency is the outer group, so a manufacturer with products in two group currencies gets a
    // row under each instead of one mixed sum.
    d.grupos = {moneda, fabricante};
    return disenoDeReporte(d);
}

// The count sheet: code, description and stock at the day, the other columns blank to write on.
Diseno disenoConteo() {
    ConstructorDiseno c =
        iniciarDisenoDeReporte(QStringLiteral("ppRRep3"), QStringLiteral("CONTEO FISICO"), {subtitulo, fechas[2]});
    // The headings sit just above the end of a letterhead sized for the two labels passed above,
    // so a change in the number of labels has to be made here too.
    const double y = altoMembrete(2) - 5;
    const struct {
        const char *titulo;
        double x, ancho;
    } columnas[] = {{"Producto", 0, 24},     {"Descripción", 25, 60}, {"Contado", 86, 18},
                    {"Existencia", 105, 20}, {"A Facturar", 126, 18}, {"Inventario a la fecha", 145, 26},
                    {"Comentario", 172, 31}};
    // These titles hold accented letters in UTF-8, so reading them with fromLatin1 would garble
    // them. The last column ends at 172 + 31 = 203, just inside the 203.2 rule drawn below.
    for (const auto &col : columnas)
        c.etiqueta(QString::fromUtf8(col.titulo), {col.x, y, col.ancho, 4}).negrita();
    c.linea({0, y + 4.5, 203.2, 0});
    // Only three of the seven columns are filled, and their positions repeat those in the table
    // above, so a column moved there must be moved here as well.
    c.detalle(6)
        .campo(QStringLiteral("IdProducto"), {0, 0.5, 24, 4})
        .campo(QStringLiteral("NombreDeVenta"), {25, 0.5, 60, 4})
        .campo(QStringLiteral("Existencia"), {105, 0.5, 20, 4})
        .formato(FormatoCantidad)
        .derecha();
    // Draws a writing line under each blank column: Contado at 86 and those from 126 on.
    // Existencia at 105 is skipped because its figure is printed. The positions serve as the test,
    // so shifting a column can change which ones get a line.
    for (const auto &col : columnas)
        if (col.x == 86 || col.x >= 126) c.linea({col.x, 5, col.ancho, 0});
    return c.construir();
}

} // namespace

ConsultaReporte TfmRInventarioALaFecha::consulta(db::Motor motor, const Criterios &c) {
    const db::Dialecto &d = db::dialecto(motor);
    // The subquery is joined as X and has to supply IdCompania, IdProducto, IdAlmacen and
    // Existencia. It may give several rows per product, one per warehouse for instance, hence the
    // SUM.
    const db::ExistenciaALaFecha servicio = db::existenciaALaFecha(motor, c.IdCompania, c.dia);
    const QString existencia = QStringLiteral("SUM(X.Existencia)");
    // Costs in another currency go into the company's at that currency's present rate; a currency
    // without a usable one is named (MonedaSinTasa) rather than left out of the company's totals.
    const QString enCompania = QStringLiteral("CASE WHEN COALESCE(P.IdMonedaDeCompra, Co.IdMoneda) = Co.IdMoneda "
                                              "THEN %1 ELSE %1 / NULLIF(M.TasaActual, 0) END");
    QString orden;
    // 0 and 1 sort by currency first, as the currency groups need; 2 and 3 serve the count sheet,
    // which has no groups. The unqualified IdMoneda is the selected alias, which is the purchase
    // currency for 1 and the sale currency otherwise.
    switch (c.orden) {
    case 2:
        orden = QStringLiteral("P.IdProducto");
        break;
    case 3:
        orden = QStringLiteral("P.NombreDeVenta, P.IdProducto");
        break;
    default:
        orden =
            QStringLiteral("IdMoneda, P.FabricanteNombre, P.ProductoCategoriaNombre, P.NombreDeVenta, P.IdProducto");
    }
    ConsultaReporte r;
    // A purchase cost of 50 at a TasaActual of 0.02 becomes 50 / 0.02 = 2500 in company currency.
    // With a zero or absent rate NULLIF yields null instead of a division error, and MonedaSinTasa
    // names that currency. CMTotalCosto is rounded after multiplying by the unrounded cost, so it
    // can differ slightly from stock times the printed cost. The IS NULL tests keep products with
    // no manufacturer or branch row; without them the filters would turn those left joins into
    // inner ones.
    r.sql = QStringLiteral(
                "SELECT P.IdCompania, P.FabricanteNombre, P.ProductoCategoriaNombre, P.IdProducto, P.NombreDeVenta, "
                "%1 AS Existencia, %2 AS IdMoneda, P.CostoPromedio, P.Precio, %3 AS TotalCosto, %4 AS TotalPrecio, %5 "
                "AS CMCostoPromedio, %6 AS CMTotalCosto, Co.IdMoneda AS MonedaCM, CASE WHEN "
                "COALESCE(P.IdMonedaDeCompra, Co.IdMoneda) <> Co.IdMoneda AND COALESCE(M.TasaActual, 0) = 0 THEN "
                "P.IdMonedaDeCompra END AS MonedaSinTasa FROM (%7) X JOIN VW_Productos P ON "
                "P.IdCompania = "
                "X.IdCompania AND P.IdProducto = X.IdProducto LEFT JOIN Fabricantes F ON F.IdCompania = "
                "P.IdCompania AND F.IdFabricante = P.IdFabricante LEFT JOIN Sucursales S ON S.IdCompania = "
                "F.IdCompania AND S.IdSucursal = F.IdSucursal JOIN Companias Co ON Co.IdCompania = P.IdCompania "
                "LEFT JOIN Monedas M ON M.IdCompania = P.IdCompania AND M.IdMoneda = P.IdMonedaDeCompra WHERE %8 "
                "AND (F.IdFabricante IS NULL OR %9) AND %10 AND (S.IdSucursal IS NULL OR %11) GROUP BY "
                "P.IdCompania, P.FabricanteNombre, P.ProductoCategoriaNombre, P.IdProducto, P.NombreDeVenta, "
                "P.IdMoneda, P.IdMonedaDeCompra, P.CostoPromedio, P.Precio, Co.IdMoneda, M.TasaActual%12 ORDER BY %13")
                .arg(existencia, c.orden == 1 ? QStringLiteral("P.IdMonedaDeCompra") : QStringLiteral("P.IdMoneda"),
                     d.redondear(existencia + QStringLiteral(" * P.CostoPromedio")),
                     d.redondear(existencia + QStringLiteral(" * P.Precio")),
                     d.redondear(enCompania.arg(QStringLiteral("P.CostoPromedio"))),
                     d.redondear(enCompania.arg(existencia + QStringLiteral(" * P.CostoPromedio"))), servicio.sql,
                     d.comienzaCon(QStringLiteral("X.IdAlmacen"), QStringLiteral(":pAlmacen")),
                     d.comienzaCon(QStringLiteral("F.FabricanteNombre"), QStringLiteral(":pFabricante")),
                     d.comoEnRecorrido(QStringLiteral("P.NombreDeVenta"), QStringLiteral(":pProducto")),
                     d.comoEnRecorrido(QStringLiteral("S.SucursalNombre"), QStringLiteral(":pSucursal")),
                     c.soloConExistencia ? QStringLiteral(" HAVING %1 <> 0").arg(existencia) : QString(), orden);
    // The subquery's own values come along with its SQL; the four filters used by the outer query
    // are added to them.
    r.valores = servicio.valores;
    r.valores.push_back({"pAlmacen", db::patronPrefijo(c.almacen)});
    r.valores.push_back({"pFabricante", db::patronPrefijo(c.fabricante.trimmed())});
    // Text anywhere in the name; the branch's name anywhere in the manufacturer's branch.
    r.valores.push_back({"pProducto", u'%' + db::patronPrefijo(c.producto.trimmed())});
    // The % in front lets the text match anywhere in the name, where the warehouse and
    // manufacturer filters match from the start.
    r.valores.push_back({"pSucursal", u'%' + db::patronPrefijo(c.sucursal.trimmed())});
    return r;
}

TfmRInventarioALaFecha::TfmRInventarioALaFecha(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRInventarioALaFecha"), QStringLiteral("Inventario a la Fecha"),
                       1203, QSize(360, 420)) {
    FormCreate();
    // Layouts are registered as functions to be run later. The one for ppRRep2 reads
    // ckPorMonedaDeCompra, which is created further down, so it must not run before this
    // constructor is done.
    agregarDiseno(QStringLiteral("ppRRep"), [] { return disenoInventario(false); });
    // Grouped by purchase currency each group's costs are in its own currency; otherwise they are
    // brought to the company currency, never added across currencies.
    agregarDiseno(QStringLiteral("ppRRep2"),
                  [this] { return disenoInventario(true, !ckPorMonedaDeCompra->isChecked()); });
    agregarDiseno(QStringLiteral("ppRRep3"), disenoConteo);
    for (int n = 1; n <= 3; ++n)
        vincularDiseno(n, n == 1 ? QStringLiteral("ppRRep") : QStringLiteral("ppRRep%1").arg(n));
    fijarEtiqueta(subtitulo, QStringLiteral("Por fabricante y producto"));
    // armarConsulta sets only the first date label, and the other two layouts get their text
    // through this tie.
    gemelas(fechas[0], {fechas[1], fechas[2]});
    dxConteoFisico = new QAction(QStringLiteral("Conteo Físico"), this);
    dxConteoFisico->setObjectName(QStringLiteral("dxConteoFisico"));
    dxBar->insertAction(dxMisFavoritos, dxConteoFisico);
    connect(dxConteoFisico, &QAction::triggered, this, &TfmRInventarioALaFecha::dxConteoFisicoClick);

    deDia = new QDateEdit(this);
    deDia->setObjectName(QStringLiteral("deDia"));
    deDia->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    deDia->setCalendarPopup(true);
    // The workstation's day, as the count sheets have always been dated.
    deDia->setDate(QDate::currentDate());
    agregarCriterio(QStringLiteral("Día:"), deDia);
    db::Conexion &cx = tdm_.Velmar();
    const int compania = tdm_.Sesion.IdCompania;
    auto lista = [this](const QString &nombre, bool editable) {
        auto *c = new QComboBox(this);
        c->setObjectName(nombre);
        c->setEditable(editable);
        return c;
    };
    // The warehouse can only be picked, because its code is stored with the item. The manufacturer
    // and product boxes accept typed text, which the query uses as a pattern.
    cmbAlmacen = lista(QStringLiteral("cmbAlmacen"), false);
    cmbFabricante = lista(QStringLiteral("cmbFabricante"), true);
    cmbProducto = lista(QStringLiteral("cmbProducto"), true);
    // If a read fails, the error is shown and the window still opens, with whatever the lists had
    // received by then.
    try {
        // The blank first item stands for all warehouses, which is why armarConsulta tests for an
        // index above 0.
        cmbAlmacen->addItem(QString());
        cx.recorrer(QStringLiteral("SELECT IdAlmacen, AlmacenNombre FROM Almacenes WHERE IdCompania = :pCompania "
                                   "ORDER BY 2"),
                    {{"pCompania", compania}},
                    [this](const QSqlQuery &q) { cmbAlmacen->addItem(q.value(1).toString(), q.value(0)); });
        cmbFabricante->addItem(QString());
        cx.recorrer(QStringLiteral("SELECT FabricanteNombre FROM Fabricantes WHERE IdCompania = :pCompania AND Activo "
                                   "= 1 ORDER BY FabricanteNombre"),
                    {{"pCompania", compania}},
                    [this](const QSqlQuery &q) { cmbFabricante->addItem(q.value(0).toString()); });
    } catch (const db::ErrorBaseDatos &e) { Mensajes::error(e.mensaje()); }
    // A catalogue of many thousand products opens with its first page; more are read as the list
    // scrolls.
    auto *productos = new ListaPaginada(cx,
                                        {{QStringLiteral("NombreDeVenta"), QStringLiteral("Producto")},
                                         {QStringLiteral("IdProducto"), QStringLiteral("Código")}},
                                        cmbProducto);
    // NombreDeVenta is the first column, the one a combo box displays, and its text is what the
    // product filter compares.
    productos->consultar(QStringLiteral("SELECT NombreDeVenta, IdProducto FROM Productos WHERE IdCompania = "
                                        ":pCompania AND Activo = 1"),
                         {{"pCompania", compania}},
                         QStringList{QStringLiteral("NombreDeVenta"), QStringLiteral("IdProducto")});
    cmbProducto->setModel(productos);
    // Setting a model can make the combo box select its first row; -1 clears that, so the report
    // does not start out filtered to one product.
    cmbProducto->setCurrentIndex(-1);
    cmbFabricante->setCurrentIndex(0);
    agregarCriterio(QStringLiteral("Almacén:"), cmbAlmacen);
    agregarCriterio(QStringLiteral("Fabricante:"), cmbFabricante);
    agregarCriterio(QStringLiteral("Producto:"), cmbProducto);
    ckConExistencia = new QCheckBox(QStringLiteral("Solo con existencia"), this);
    ckResumido = new QCheckBox(QStringLiteral("Resumido"), this);
    ckPorMonedaDeCompra = new QCheckBox(QStringLiteral("Ordenar por moneda de compra"), this);
    ckConExistencia->setObjectName(QStringLiteral("ckConExistencia"));
    ckResumido->setObjectName(QStringLiteral("ckResumido"));
    ckPorMonedaDeCompra->setObjectName(QStringLiteral("ckPorMonedaDeCompra"));
    // Ticked at the start, so the first report is sorted by purchase currency and its summary
    // keeps costs in that currency.
    ckPorMonedaDeCompra->setChecked(true);
    for (QCheckBox *c : {ckConExistencia, ckResumido, ckPorMonedaDeCompra})
        agregarCriterio({}, c);
}

ConsultaReporte TfmRInventarioALaFecha::armarConsulta() {
    Criterios c;
    c.IdCompania = tdm_.Sesion.IdCompania;
    c.dia = deDia->date();
    QString sufijo;
    // Index 0 is the blank item and -1 means nothing selected; either leaves c.almacen empty and
    // the warehouse out of the date label.
    if (cmbAlmacen->currentIndex() > 0) {
        c.almacen = cmbAlmacen->currentData().toString();
        sufijo = QStringLiteral(", Almacén: ") + cmbAlmacen->currentText();
    }
    fijarEtiqueta(fechas[0], QStringLiteral("Al: ") + c.dia.toString(QStringLiteral("dd/MM/yyyy")) + sufijo);
    c.fabricante = cmbFabricante->currentText();
    c.producto = cmbProducto->currentText();
    c.sucursal = tdm_.Sesion.SucursalNombre;
    // The test in the query is on the sum being different from zero: negative stock stays listed,
    // while a product with 5 in one warehouse and -5 in another drops out unless a single
    // warehouse is chosen.
    c.soloConExistencia = ckConExistencia->isChecked();
    // The count sheet asks for its order each time its query is built: yes sorts by code, no by
    // name. The currency box plays no part there, as that sheet shows no costs.
    if (conteo_)
        c.orden = Mensajes::confirmar(QStringLiteral("Ordenar listado por código de producto?")) ? 2 : 3;
    else
        c.orden = ckPorMonedaDeCompra->isChecked() ? 1 : 0;
    return consulta(tdm_.Velmar().motor(), c);
}

QString TfmRInventarioALaFecha::elegirDiseno() const {
    // Tested before ckResumido, so the count sheet prints as such even with the summary box
    // ticked.
    if (conteo_) return QStringLiteral("ppRRep3");
    return ckResumido->isChecked() ? QStringLiteral("ppRRep2") : QStringLiteral("ppRRep");
}

void TfmRInventarioALaFecha::dxConteoFisicoClick() {
    // The result is kept in a named local so that it lasts until the preview call returns; as a
    // discarded temporary it would end before the preview began, and the ordinary report would
    // come out.
    const auto conteo = mientras(conteo_, true);
    dxVistaPreliminarClick();
}

} // namespace velmar
