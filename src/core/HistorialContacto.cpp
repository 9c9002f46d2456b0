/*
 * Gathers a contact's lines from the transaction tables and the order tables with a single query
 * and hands them back as one list. leer fills the LineaHistorial rows in their final order; sumar
 * folds one such row at a time into a running sum, so the caller chooses which rows share a
 * SumaHistorial.
 */
#include "HistorialContacto.h"

#include <QSqlQuery>

namespace velmar {

// Cantidad and Valor stay out of the sums. A line whose amounts are all zero still raises Cuenta
// by one.
void SumaHistorial::sumar(const LineaHistorial &l) {
    Total += l.Total;
    Impuesto += l.Impuesto;
    Descuento += l.Descuento;
    ++Cuenta;
}

// ORDER BY 5, 6 DESC means IdMoneda and Fecha by position and sorts the whole union, so both
// SELECTs must keep the same column order. The joins are inner: a header with no detail line gives
// no row.
std::vector<LineaHistorial> HistorialContacto::leer(int idCompania, const QString &idContacto) {
    // A document without a status is not void: only "N" leaves it out. ("Do" is a keyword of
    // PostgreSQL: the documents' alias is "Doc".)
    QSqlQuery q = cx_.ejecutar(
        QStringLiteral(
            "SELECT H.IdCompania, H.IdSucursal, H.IdTransaccion, H.IdDocumento, H.IdMoneda, H.Fecha, H.Numero, "
            "H.Referencia, Doc.DocumentoNC, D.IdProducto, D.ProductoNombre, D.Cantidad, D.Valor, D.Impuesto, "
            "D.Descuento, D.Total FROM Transacciones H JOIN TransaccionesDetalle D ON D.IdCompania = H.IdCompania "
            "AND D.IdSucursal = H.IdSucursal AND D.IdTransaccion = H.IdTransaccion AND D.IdDocumento = "
            "H.IdDocumento JOIN Documentos Doc ON Doc.IdCompania = H.IdCompania AND Doc.IdSucursal = H.IdSucursal AND "
            "Doc.IdDocumento = H.IdDocumento WHERE H.IdCompania = :pCompania AND H.IdContacto = :pContacto AND "
            "COALESCE(H.Status, '') <> 'N' "
            "UNION ALL "
            "SELECT H.IdCompania, H.IdSucursal, H.IdOrden AS IdTransaccion, H.IdDocumento, H.IdMoneda, H.Fecha, "
            "H.Numero, H.Referencia, Doc.DocumentoNC, D.IdProducto, D.ProductoNombre, D.Cantidad, D.Valor, "
            "D.Impuesto, D.Descuento, D.Total FROM Ordenes H JOIN OrdenesDetalle D ON D.IdCompania = H.IdCompania "
            "AND D.IdSucursal = H.IdSucursal AND D.IdOrden = H.IdOrden AND D.IdDocumento = H.IdDocumento JOIN "
            "Documentos Doc ON Doc.IdCompania = H.IdCompania AND Doc.IdSucursal = H.IdSucursal AND Doc.IdDocumento = "
            "H.IdDocumento WHERE H.IdCompania = :pCompania2 AND H.IdContacto = :pContacto2 AND "
            "COALESCE(H.Status, '') <> 'N' "
            "ORDER BY 5, 6 DESC"),
        {{"pCompania", idCompania}, {"pContacto", idContacto}, {"pCompania2", idCompania}, {"pContacto2", idContacto}});
    // Values are taken by position, in the order of the struct's fields: Descuento (column 14)
    // goes in before Impuesto (column 13). Columns 0 to 3, the keys, are not kept.
    std::vector<LineaHistorial> r;
    while (q.next())
        r.push_back({q.value(8).toString(), q.value(4).toString(), q.value(5).toDateTime(), q.value(6).toInt(),
                     q.value(7).toString(), q.value(9).toString(), q.value(10).toString(),
                     Dinero::desdeVariant(q.value(11)), Dinero::desdeVariant(q.value(12)),
                     Dinero::desdeVariant(q.value(14)), Dinero::desdeVariant(q.value(13)),
                     Dinero::desdeVariant(q.value(15))});
    return r;
}

} // namespace velmar
