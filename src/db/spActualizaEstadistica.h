#pragma once
// The refresh of the sales statistics of one month of a company. What it computes is not settled
// yet: it checks its arguments and succeeds without touching any table.
#include "Conexion.h"

namespace velmar::db {

// Years 1900 to 9999 and months 1 to 12; anything else throws std::invalid_argument before the
// database is reached.
void spActualizaEstadistica(Conexion &c, int Ano, int Mes, int IdCompania);

} // namespace velmar::db
