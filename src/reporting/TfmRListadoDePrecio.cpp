/*
 * Lists products with their sale price, stock and stock value by sale currency, either plain or
 * inside an outer supplier block. The grouping checkbox decides both the text, in armarConsulta,
 * and the layout, in elegirDiseno; the two must agree, because the supplier layout needs rows
 * sorted by supplier. The supplier code narrows the rows through a parameter, while the stock
 * checkbox alters the text itself.
 */
#include "TfmRListadoDePrecio.h"

#include "CajaCodigo.h"
#include "Dialecto.h"
#include "DisenoDeReporte.h"
#include "TDM.h"

#include <QCheckBox>

namespace velmar {

namespace {

Diseno disenoPrecios(const QString &nombre, bool porSuplidor) {
    DisenoReporte d;
    d.nombre = nombre;
    d.titulo = QStringLiteral("LISTADO DE PRECIOS");
    d.etiquetas = {QStringLiteral("pplblParametros")};
    d.columnas = {{QStringLiteral("PRODUCTO"), QStringLiteral("IdProducto"), 22, {}},
                  {QStringLiteral("NOMBRE DE VENTA"), QStringLiteral("NombreDeVenta"), 58, {}},
                  {QStringLiteral("MONEDA"), QStringLiteral("IdMoneda"), 12, {}},
                  {QStringLiteral("PRECIO"), QStringLiteral("Precio"), 22, FormatoDinero},
                  {QStringLiteral("EXISTENCIA"), QStringLiteral("Existencia"), 18, FormatoCantidad},
                  {QStringLiteral("TRAS_ORDEN"), QStringLiteral("TrasOrden"), 18, FormatoCantidad},
                  {QStringLiteral("TOTAL"), QStringLiteral("Total"), 26, FormatoDinero}};
    GrupoReporte moneda{
        QStringLiteral("IdMoneda"),
        {},
        {QStringLiteral("IdMoneda")},
        {QStringLiteral("TrasOrden"), QStringLiteral("Existencia"), QStringLiteral("Total"), QStringLiteral("Precio")}};
    moneda.mantenerJunto = true;
    // The supplier group is added before the currency one so that it is the outer of the two,
    // matching the grouped text, which sorts by supplier and then by currency. A supplier with
    // products in two currencies gets two currency blocks, each with its own sums.
    if (porSuplidor) {
        GrupoReporte suplidor{QStringLiteral("SuplidorNombre"), {}, {}, {}};
        suplidor.mantenerJunto = true;
        suplidor.camposCabecera = {QStringLiteral("SuplidorNombre")};
        d.grupos.push_back(suplidor);
    }
    d.grupos.push_back(moneda);
    return disenoDeReporte(d);
}

} // namespace

// These names must stay equal to the ones the constructor registers and links and to the ones
// elegirDiseno returns.
Diseno TfmRListadoDePrecio::disenoIncorporado(bool porSuplidor) {
    return disenoPrecios(porSuplidor ? QStringLiteral("ppRRep2") : QStringLiteral("ppRRep"), porSuplidor);
}

// A product with no supplier survives the LEFT JOIN with a NULL IdSuplidor. COALESCE turns that
// into an empty code, because a comparison with NULL is never true and would drop the product
// whatever the prefix. The value is rounded once per product, after the sum: a price of 2.50 with
// 3 and 4 in two warehouses gives 17.50.
QString TfmRListadoDePrecio::shDatos(db::Motor motor, bool conFiltro, bool agrupado) {
    const db::Dialecto &d = db::dialecto(motor);
    // Without grouping, SuplidorNombre is a constant, so both forms of the text return the same
    // columns.
    const QString suplidor = agrupado ? QStringLiteral("S.SuplidorNombre") : QStringLiteral("''");
    // Carries its own comma and space because %5 stands directly before the next column, in GROUP
    // BY and in ORDER BY alike; when empty it leaves both lists well formed.
    const QString grupo = agrupado ? QStringLiteral("S.SuplidorNombre, ") : QString();
    // The stock condition reads each warehouse's row before the sums.
    return QStringLiteral("SELECT P.IdCompania, P.IdMoneda, P.IdProducto, P.NombreDeVenta, P.Precio, %1 AS "
                          "SuplidorNombre, SUM(E.TrasOrden) AS TrasOrden, SUM(E.Existencia) AS Existencia, %2 AS "
                          "Total FROM Productos P JOIN InventarioExistencias E ON E.IdCompania = P.IdCompania AND "
                          "E.IdProducto = P.IdProducto LEFT JOIN Suplidores S ON S.IdCompania = P.IdCompania AND "
                          "S.IdSuplidor = P.IdSuplidor WHERE P.IdCompania = :pCompania AND %3%4 GROUP BY %5"
                          "P.IdCompania, P.IdMoneda, P.IdProducto, P.NombreDeVenta, P.Precio ORDER BY %5P.IdMoneda, "
                          "P.NombreDeVenta")
        .arg(suplidor, d.redondear(QStringLiteral("P.Precio * SUM(E.Existencia)")),
             d.comienzaCon(QStringLiteral("COALESCE(S.IdSuplidor, '')"), QStringLiteral(":pSuplidor")),
             conFiltro ? QStringLiteral(" AND E.Existencia > 0") : QString(), grupo);
}

TfmRListadoDePrecio::TfmRListadoDePrecio(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRListadoDePrecio"), QStringLiteral("Listado de precios"), 1202,
                       QSize(360, 400)) {
    // The lambdas fix the argument, as agregarDiseno is given a function that builds the layout
    // without parameters.
    agregarDiseno(QStringLiteral("ppRRep"), [] { return disenoIncorporado(false); });
    agregarDiseno(QStringLiteral("ppRRep2"), [] { return disenoIncorporado(true); });
    vincularDiseno(1, QStringLiteral("ppRRep"));
    vincularDiseno(2, QStringLiteral("ppRRep2"));
    crearSuplidor();
    ckFiltro = new QCheckBox(QStringLiteral("Ver solo los productos con existencias"), this);
    ckAgrupadoPorSuplidor = new QCheckBox(QStringLiteral("Agrupar por suplidor"), this);
    ckFiltro->setObjectName(QStringLiteral("ckFiltro"));
    ckAgrupadoPorSuplidor->setObjectName(QStringLiteral("ckAgrupadoPorSuplidor"));
    agregarCriterio({}, ckFiltro);
    agregarCriterio({}, ckAgrupadoPorSuplidor);
    FormCreate();
}

ConsultaReporte TfmRListadoDePrecio::armarConsulta() {
    // The heading shows the supplier's name, but the filter below binds the code and compares it
    // as a prefix: A1 also brings the products of A10.
    fijarEtiqueta(QStringLiteral("pplblParametros"), QStringLiteral("Suplidor: ") + cmbSuplidorNombre->texto());
    return armarTextoGuardado(
        shDatos(tdm_.Velmar().motor(), ckFiltro->isChecked(), ckAgrupadoPorSuplidor->isChecked()),
        tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal,
        {{{}, QStringLiteral("pSuplidor"), cmbSuplidorCodigo->texto(), {}, CriterioReporte::Comparacion::Prefijo}});
}

// Reads the checkbox itself and not something stored by armarConsulta, so the answer does not
// depend on which of the two is called first.
QString TfmRListadoDePrecio::elegirDiseno() const {
    return ckAgrupadoPorSuplidor->isChecked() ? QStringLiteral("ppRRep2") : QStringLiteral("ppRRep");
}

} // namespace velmar
