/*
 * Lists order lines whose received quantity differs from the ordered one, by supplier and order.
 * The supplier code is handed over as a prefix; qrDatos does the selecting, converting and
 * summing, and the layout adds the totals by order and by supplier. Because the supplier comes
 * from the product and not from the order, an order with products of two suppliers appears under
 * both, each time with only that supplier's lines and their total.
 */
#include "TfmRMercanciaPorLlegar.h"

#include "CajaCodigo.h"
#include "Dialecto.h"
#include "DisenoDeReporte.h"
#include "TDM.h"
#include "TfmRDocumentosVta.h"

namespace velmar {

namespace {

Diseno disenoMercancia() {
    DisenoReporte d;
    d.nombre = QStringLiteral("ppRRep");
    d.titulo = QStringLiteral("MERCANCIA POR LLEGAR");
    d.etiquetas = {QStringLiteral("pplblParametros")};
    // The column widths add up to 238, against 198 at most in the listings that leave this unset,
    // so a column added here needs the width checked.
    d.horizontal = true;
    d.columnas = {{QStringLiteral("NUMERO"), QStringLiteral("strNumero"), 18, {}},
                  {QStringLiteral("FECHA"), QStringLiteral("Fecha"), 18, FormatoFechaReporte},
                  {QStringLiteral("COMPROMETIDA"), QStringLiteral("FechaComprometida"), 22, FormatoFechaReporte},
                  {QStringLiteral("REFERENCIA"), QStringLiteral("Referencia"), 26, {}},
                  {QStringLiteral("FORMA_ENVIO"), QStringLiteral("FormaDeEnvio"), 26, {}},
                  {QStringLiteral("PRODUCTO"), QStringLiteral("CodigoYNombre"), 82, {}},
                  {QStringLiteral("UNIDADES"), QStringLiteral("Unidades"), 20, FormatoCantidad},
                  {QStringLiteral("TOTAL"), QStringLiteral("Total"), 26, FormatoDinero}};
    // Despite its wording, this caption belongs to the supplier group: the figure is the total of
    // one supplier's orders, not of the whole report.
    GrupoReporte suplidor{
        QStringLiteral("SuplidorNombre"), QStringLiteral("TOTAL GENERAL -->"), {}, {QStringLiteral("Total")}};
    suplidor.mantenerJunto = true;
    suplidor.camposCabecera = {QStringLiteral("SuplidorNombre")};
    // Breaks on Numero, the field the text sorts by right after the supplier's name, and not on
    // strNumero.
    GrupoReporte orden{QStringLiteral("Numero"), {}, {QStringLiteral("strNumero")}, {QStringLiteral("Total")}};
    orden.mantenerJunto = true;
    d.grupos = {suplidor, orden};
    return disenoDeReporte(d);
}

} // namespace

// The supplier is the product's; Unidades is the quantity ordered in base units. A supplier's
// orders may be in several currencies: each line's total is brought to the company currency at the
// rate its order was saved with, so the supplier's total never adds two currencies.
QString TfmRMercanciaPorLlegar::qrDatos(db::Motor motor) {
    const db::Dialecto &d = db::dialecto(motor);
    // Used twice, in the SELECT and in GROUP BY, so the two lists cannot drift apart.
    // P.NombreDeVenta must stay last, because the text puts AS ProductoNombre directly after the
    // list.
    const QString columnas = QStringLiteral(
        "H.IdCompania, H.IdSucursal, H.IdDocumento, H.IdOrden, Su.IdSuplidor, Su.SuplidorNombre, H.Numero, "
        "H.strNumero, H.Fecha, H.FechaComprometida, H.IdContacto, H.ContactoNombre, D.IdAlmacen, D.IdProducto, "
        "P.NombreDeVenta");
    // An order leaves the list whole once RecibidoPor is filled in; NULL and an empty text both
    // count as not filled. Within the other orders each line is tested by itself: 3 packs of 12
    // are 36 base units, so the line goes when rCantidad is 36 and stays when it is 24, still
    // showing 36 units and the full total. Lines of one order with the same product and warehouse
    // are added into one row, and a product without a supplier is left out by the inner join.
    return QStringLiteral(
               "SELECT %1 AS ProductoNombre, H.Referencia, H.FormaDeEnvio, %2 AS CodigoYNombre, SUM(D.Cantidad * "
               "D.Unidad) AS Unidades, SUM(%4) AS Total FROM Ordenes H JOIN OrdenesDetalle D ON D.IdCompania = "
               "H.IdCompania AND D.IdSucursal = H.IdSucursal AND D.IdDocumento = H.IdDocumento AND D.IdOrden = "
               "H.IdOrden JOIN Companias Co ON Co.IdCompania = H.IdCompania JOIN Productos P ON P.IdCompania = "
               "D.IdCompania AND P.IdProducto = D.IdProducto JOIN "
               "Suplidores Su ON Su.IdCompania = P.IdCompania AND Su.IdSuplidor = P.IdSuplidor WHERE H.IdCompania = "
               ":pCompania AND H.IdSucursal = :pSucursal AND H.IdDocumento = 11 AND H.Status <> 'N' AND "
               "(H.RecibidoPor IS NULL OR H.RecibidoPor = '') AND %3 AND %5 <> D.rCantidad GROUP BY %1, "
               "H.Referencia, H.FormaDeEnvio ORDER BY Su.SuplidorNombre, H.Numero, D.IdProducto")
        .arg(columnas,
             d.concatenar({QStringLiteral("D.IdProducto"), QStringLiteral("'  '"), QStringLiteral("P.NombreDeVenta")}),
             d.comienzaCon(QStringLiteral("Su.IdSuplidor"), QStringLiteral(":pSuplidor")),
             enMonedaDeCompania(d, QStringLiteral("D.Total"), QStringLiteral("H")),
             // What was received is kept in base units.
             d.redondear(QStringLiteral("D.Cantidad * D.Unidad")));
}

TfmRMercanciaPorLlegar::TfmRMercanciaPorLlegar(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRMercanciaPorLlegar"), QStringLiteral("Listado de precios"), 1008,
                       QSize(360, 400)) {
    agregarDiseno(QStringLiteral("ppRRep"), disenoMercancia);
    vincularDiseno(1, QStringLiteral("ppRRep"));
    crearSuplidor();
    FormCreate();
}

ConsultaReporte TfmRMercanciaPorLlegar::armarConsulta() {
    // Only the heading uses the name; the rows are chosen by the code, bound to :pSuplidor.
    // Company and branch come from the session, and this text uses both, so orders of other
    // branches do not appear.
    fijarEtiqueta(QStringLiteral("pplblParametros"), QStringLiteral("Suplidor: ") + cmbSuplidorNombre->texto());
    return armarTextoGuardado(
        qrDatos(tdm_.Velmar().motor()), tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal,
        {{{}, QStringLiteral("pSuplidor"), cmbSuplidorCodigo->texto(), {}, CriterioReporte::Comparacion::Prefijo}});
}

} // namespace velmar
