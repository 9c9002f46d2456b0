#pragma once
// Counters taken together with what the caller asks for right after, in one statement each: a
// document number with its type's mask and NCF switch, and blocks of several kinds of ids. Inside
// the caller's transaction, as every take in Contadores.h.
#include "Contadores.h"

#include <utility>
#include <vector>

namespace velmar::db {

struct NumeroTomado {
    int Numero = 0;
    QString Mascarilla;
    QVariant NoEmiteNCF;
};
// Contadores::tomarNumero, with the type's Mascarilla and NoEmiteNCF read by the same statement.
NumeroTomado tomarNumeroConFormato(Conexion &c, int idCompania, int idSucursal, int idDocumento,
                                   PasoNumero paso = PasoNumero::Inc);

// The first ids of several kinds (each kind once), their columns raised by one statement, which
// also locks the branch's UltimosId row as Contadores::tomarTurno does; 0 for a count of 0.
std::vector<int> proximosIdsJuntos(Conexion &c, const std::vector<std::pair<IdInterno, int>> &pedidos, int idCompania,
                                   int idSucursal);

} // namespace velmar::db
