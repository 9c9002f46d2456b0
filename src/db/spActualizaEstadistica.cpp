/*
 * Checks the year, then the month, and throws on the first one out of range, touching nothing.
 */
#include "spActualizaEstadistica.h"

#include <stdexcept>

namespace velmar::db {

void spActualizaEstadistica(Conexion &, int Ano, int Mes, int) {
    if (Ano < 1900 || Ano > 9999) throw std::invalid_argument("año fuera de 1900 a 9999");
    if (Mes < 1 || Mes > 12) throw std::invalid_argument("mes fuera de 1 a 12");
}

} // namespace velmar::db
