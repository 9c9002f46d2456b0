/*
 * Builds, without running anything, a query that nets later movements per warehouse and product in
 * a subquery and subtracts them from the current stock rows, handing back the text with the values
 * its named placeholders need.
 */
#include "ExistenciaALaFecha.h"

#include "Dialecto.h"

#include <stdexcept>

namespace velmar::db {

ExistenciaALaFecha existenciaALaFecha(Motor motor, int IdCompania, const QDate &dia, const QStringList &deProducto) {
    const Dialecto &d = dialecto(motor);
    // SQLite has no date type: CAST AS DATE there would turn '2026-12-17' into the number 2026, so
    // the bound value is compared as it is.
    const QString diaSql = motor == Motor::SQLite ? QStringLiteral(":ExDia") : QStringLiteral("CAST(:ExDia AS DATE)");
    // What each line moved since the day, in base units, signed as it changed the stock. A line
    // whose warehouse has no stock row moved nothing, and the join below leaves it out too.
    const QString movido =
        QStringLiteral("SELECT D.IdAlmacen, D.IdProducto, SUM(CASE WHEN H.IdDocumento IN (4, 27, 18, 22) THEN -1 "
                       "ELSE 1 END * D.Cantidad * D.Unidad) AS Movido FROM Transacciones H JOIN "
                       "TransaccionesDetalle D ON D.IdCompania = H.IdCompania AND D.IdSucursal = H.IdSucursal AND "
                       "D.IdDocumento = H.IdDocumento AND D.IdTransaccion = H.IdTransaccion WHERE H.IdCompania = "
                       ":ExCompania AND H.Fecha >= :ExSiguiente AND %1 <> %2 AND H.IdDocumento IN (4, 27, 18, 22, "
                       "9, 17, 19) AND COALESCE(H.Status, '') <> 'N' GROUP BY D.IdAlmacen, D.IdProducto")
            .arg(diaSql, d.hoy());
    QString columnas;
    // Column names cannot be bound as values, so each is checked before it is joined to the text.
    for (const QString &c : deProducto) {
        if (!esIdentificador(c)) throw std::invalid_argument("columna de producto no valida");
        columnas += QStringLiteral(", P.") + c;
    }
    ExistenciaALaFecha r;
    // With 7 in stock now and 5 sold after the day, Movido is -5 and the result 7 - (-5) = 12.
    // Products without later movements have no M row and count as 0.
    r.sql =
        QStringLiteral("SELECT E.IdCompania, E.IdAlmacen, E.IdProducto, %1 AS Existencia%3 FROM "
                       "InventarioExistencias E JOIN Productos P ON P.IdCompania = E.IdCompania AND P.IdProducto "
                       "= E.IdProducto JOIN Almacenes A ON A.IdCompania = E.IdCompania AND A.IdAlmacen = "
                       "E.IdAlmacen LEFT JOIN (%2) M ON M.IdAlmacen = E.IdAlmacen AND M.IdProducto = "
                       "E.IdProducto WHERE E.IdCompania = :ExCompania AND P.ConInventario = 1 AND P.Activo = 1")
            .arg(d.redondear(QStringLiteral("COALESCE(E.Existencia, 0) - COALESCE(M.Movido, 0)")), movido, columnas);
    // Starting at the next day with >= keeps documents of any hour of the day itself out of the
    // correction.
    r.valores = {{"ExCompania", IdCompania}, {"ExDia", dia}, {"ExSiguiente", dia.addDays(1)}};
    return r;
}

} // namespace velmar::db
