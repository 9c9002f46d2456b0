/*
 * Finds the serials of a product whose signed movements add up to more than zero, as one document
 * being edited sees them. Stored movements and the document's temporary rows are joined in one
 * query and grouped by serial. The document types that count as exits appear both in
 * documentoSacaSerial and in the SQL, so the two lists must change together.
 */
#include "spSerialesDisponibles.h"

namespace velmar::db {

bool documentoSacaSerial(int d) { return d == 4 || d == 27 || d == 18 || d == 32 || d == 22; }

std::vector<SerialDisponible> spSerialesDisponibles(Conexion &c, int /*Tipo*/, int IdCompania, int IdSucursal,
                                                    int IdTransaccion, int IdDocumento, const QString &IdProducto,
                                                    std::optional<int> IdGuardado) {
    const QString signo = QStringLiteral("CASE WHEN %1.IdDocumento IN (4, 27, 18, 32, 22) THEN -1 ELSE 1 END AS Signo");
    // A serial with one entry and one exit sums to 0 and drops out. Leaving out the document's
    // stored rows frees the serials it had taken, unless its temporary rows take them again. The
    // stored side uses the saved id when given, the temporary side the work id.
    QSqlQuery q =
        c.ejecutar(QStringLiteral("SELECT Serial, MAX(Referencia), SUM(Signo) FROM ("
                                  "SELECT M.Serial, M.Referencia, %1 FROM MovimientosSeriales M "
                                  "WHERE M.IdCompania = :c AND M.IdProducto = :p "
                                  "AND NOT (M.IdSucursal = :s AND M.IdDocumento = :d AND M.IdTransaccion = :t) "
                                  "UNION ALL SELECT T.Serial, T.Referencia, %2 FROM MovimientosSerialesTemp T "
                                  "WHERE T.IdCompania = :c2 AND T.IdSucursal = :s2 AND T.IdDocumento = :d2 "
                                  "AND T.IdTransaccion = :t2 AND T.IdProducto = :p2) X "
                                  "GROUP BY Serial HAVING SUM(Signo) > 0 ORDER BY Serial")
                       .arg(signo.arg(QLatin1Char('M')), signo.arg(QLatin1Char('T'))),
                   {{"c", IdCompania},
                    {"p", IdProducto},
                    {"s", IdSucursal},
                    {"d", IdDocumento},
                    {"t", IdGuardado.value_or(IdTransaccion)},
                    {"c2", IdCompania},
                    {"s2", IdSucursal},
                    {"d2", IdDocumento},
                    {"t2", IdTransaccion},
                    {"p2", IdProducto}});
    std::vector<SerialDisponible> r;
    while (q.next())
        r.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toInt()});
    return r;
}

} // namespace velmar::db
