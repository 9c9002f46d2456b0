#pragma once
// The receivables and payables ledgers' invariants, recomputed from the saved rows alone: every
// row's TotalPagado and TotalCredito equal what the live application rows put on it, a settling
// document's TotalPagado equals the sum of its own applications, and no row's balance
// (Monto + TotalDebito - TotalCredito - TotalPagado) is below zero.
#include "Conexion.h"

#include <string>
#include <vector>

namespace velmar::pruebas {

// One line per row that does not hold; empty when every invariant holds.
std::vector<std::string> diferenciasCuentas(db::Conexion &c);

} // namespace velmar::pruebas
