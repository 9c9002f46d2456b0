#pragma once
#include <QSqlDatabase>

namespace velmar::db {
// Registers on an open SQLite connection: an exact SUM for 4-decimal amounts held as REAL, and
// velmar_plegar(text), the accent- and case-folding used by prefix searches.
bool registrarFuncionesSqlite(const QSqlDatabase &db);
} // namespace velmar::db
