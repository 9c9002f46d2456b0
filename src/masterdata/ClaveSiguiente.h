#pragma once
// Keys formed as the highest key + 1 within the company and the parent keys. Call inside the
// save's transaction: on PostgreSQL the count is serialised per table until that transaction
// ends, SQLite write transactions are serial already; the table's primary key backs it up
// ("Este registro ya existe.").
#include "Conexion.h"

namespace velmar {

// The highest `columna` + 1 among the rows of `tabla` matching every `filtro` (column = value);
// 1 when there is none.
int claveSiguiente(db::Conexion &cx, const QString &tabla, const QString &columna, const db::Parametros &filtro);

// The same over a text key holding digits, written with four digits ("0001").
QString claveSiguienteCuatroDigitos(db::Conexion &cx, const QString &tabla, const QString &columna,
                                    const db::Parametros &filtro);

} // namespace velmar
