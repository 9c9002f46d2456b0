#pragma once
// The stock of a company as it stood at the end of a day:
//
//   ExistenciaALaFecha existenciaALaFecha(Motor motor, int IdCompania, const QDate &dia,
//                                         const QStringList &deProducto = {});
//
// `sql` is a SELECT to use as a derived table, one row per stock row of an active stock product in
// an existing warehouse: IdCompania, IdAlmacen, IdProducto, Existencia (base units), then the
// columns of Productos named in `deProducto` (plain identifiers), which spares the caller joining
// Productos once more. Bind `valores` (their names start with "Ex", so they do not meet the
// caller's own).
//
// Today's rows plus the lines of the later documents taken back, in one grouped pass over the
// lines: invoices, point-of-sale sales, exit adjustments and purchase returns (4, 27, 18, 22) are
// added back; goods receipts, entry adjustments and sales returns (9, 17, 19) are taken out; every
// other kind (an unsaleable return, a warehouse issue moving only the reservation) never changed
// the stock. On the server's current day nothing is corrected.
#include "Conexion.h"

#include <QDate>
#include <QStringList>

namespace velmar::db {

struct ExistenciaALaFecha {
    QString sql;
    Parametros valores;
};

ExistenciaALaFecha existenciaALaFecha(Motor motor, int IdCompania, const QDate &dia,
                                      const QStringList &deProducto = {});

} // namespace velmar::db
