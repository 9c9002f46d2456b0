/*
 * Lists each product's average cost, stock and stock value, in blocks by purchase currency. The
 * only choice is a checkbox, and it is no query parameter: armarConsulta reads it on each call and
 * shDatos writes a different WHERE for it. The database returns one row per product, already
 * summed over the warehouses and rounded, and the layout adds those rows up by currency.
 */
#include "TfmRListadoDeCosto.h"

#include "Dialecto.h"
#include "DisenoDeReporte.h"
#include "TDM.h"

#include <QCheckBox>

namespace velmar {

namespace {

Diseno disenoCostos() {
    DisenoReporte d;
    d.nombre = QStringLiteral("ppRRep");
    d.titulo = QStringLiteral("LISTADO DE COSTOS");
    d.columnas = {{QStringLiteral("PRODUCTO"), QStringLiteral("IdProducto"), 22, {}},
                  {QStringLiteral("NOMBRE DE COMPRA"), QStringLiteral("NombreDeCompra"), 58, {}},
                  {QStringLiteral("MONEDA"), QStringLiteral("IdMoneda"), 12, {}},
                  {QStringLiteral("COSTO PROM."), QStringLiteral("CostoPromedio"), 22, FormatoDinero},
                  {QStringLiteral("EXISTENCIA"), QStringLiteral("Existencia"), 18, FormatoCantidad},
                  {QStringLiteral("TRAS_ORDEN"), QStringLiteral("TrasOrden"), 18, FormatoCantidad},
                  {QStringLiteral("TOTAL"), QStringLiteral("Total"), 26, FormatoDinero}};
    // The total is kept per currency and no grand total is set, as that would add amounts in
    // different currencies. IdMoneda is the alias shDatos gives to IdMonedaDeCompra.
    GrupoReporte moneda{QStringLiteral("IdMoneda"), {}, {QStringLiteral("IdMoneda")}, {QStringLiteral("Total")}};
    moneda.mantenerJunto = true;
    d.grupos = {moneda};
    return disenoDeReporte(d);
}

} // namespace

QString TfmRListadoDeCosto::shDatos(db::Motor motor, bool conFiltro) {
    // The inner join leaves out products with no row in InventarioExistencias. With conFiltro the
    // condition acts on each warehouse's row before the sums, so it changes the figures too: at a
    // cost of 10, with 5 in one warehouse and -2 in another, the total is 30 without it and 50
    // with it. The TrasOrden of a warehouse left out is not counted either.
    return QStringLiteral("SELECT P.IdCompania, P.IdMonedaDeCompra AS IdMoneda, P.IdProducto, P.NombreDeCompra, "
                          "P.CostoPromedio, SUM(E.TrasOrden) AS TrasOrden, SUM(E.Existencia) AS Existencia, %1 AS "
                          "Total, P.ExistenciaMinima FROM Productos P JOIN InventarioExistencias E ON E.IdCompania = "
                          "P.IdCompania AND E.IdProducto = P.IdProducto WHERE %2P.IdCompania = :pCompania GROUP BY "
                          "P.IdCompania, P.IdMonedaDeCompra, P.IdProducto, P.NombreDeCompra, P.CostoPromedio, "
                          "P.ExistenciaMinima ORDER BY P.IdCompania, P.IdMonedaDeCompra, P.IdProducto, "
                          "P.NombreDeCompra, P.CostoPromedio")
        .arg(db::dialecto(motor).redondear(QStringLiteral("P.CostoPromedio * SUM(E.Existencia)")),
             conFiltro ? QStringLiteral("E.Existencia > 0 AND ") : QString());
}

TfmRListadoDeCosto::TfmRListadoDeCosto(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRListadoDeCosto"), QStringLiteral("Listado de costos"), 1201,
                       QSize(300, 350)) {
    agregarDiseno(QStringLiteral("ppRRep"), disenoCostos);
    vincularDiseno(1, QStringLiteral("ppRRep"));
    ckFiltro = new QCheckBox(QStringLiteral("Ver solo los productos con existencias"), this);
    ckFiltro->setObjectName(QStringLiteral("ckFiltro"));
    agregarCriterio({}, ckFiltro);
    FormCreate();
}

ConsultaReporte TfmRListadoDeCosto::armarConsulta() {
    return armarTextoGuardado(shDatos(tdm_.Velmar().motor(), ckFiltro->isChecked()), tdm_.Sesion.IdCompania,
                              tdm_.Sesion.IdSucursal, {});
}

} // namespace velmar
