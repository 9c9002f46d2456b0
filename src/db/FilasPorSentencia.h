#pragma once
// How many rows of a batch one statement writes, by backend: the one place that chooses between a
// statement per row and one per list of rows.
#include "ArchivoUdl.h"

#include <cstddef>

namespace velmar::db {

// SQLite runs a prepared single-row statement, bound again for each row, faster than one joined to
// a list of rows; PostgreSQL saves the round trips of a statement per row.
constexpr std::size_t filasPorSentencia(Motor motor) { return motor == Motor::PostgreSQL ? 400 : 1; }

} // namespace velmar::db
