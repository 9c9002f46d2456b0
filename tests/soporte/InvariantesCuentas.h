#pragma once
// The receivables and payables ledgers' invariants, recomputed from the saved rows alone: every
// row's TotalPagado and TotalCredito (and TotalDebito, once a debit reaches it) equal what the live
// application rows put on it, a settling document's TotalPagado equals the sum of its own
// applications, and no open row's balance (Monto + TotalDebito - TotalCredito - TotalPagado) is
// below zero; a void row ("N") may be, when a receipt still applied to it is left counting. Each
// application row holds Saldo = Aplicado - Descuento with 0 <= Descuento <= Aplicado, what it added
// to its row (SaldoFila, DescuentoFila) is what the row counts, not below zero and computed from the
// documents: its Saldo and Descuento converted at the header's and its own stored Tasa (÷ the one,
// × the other) within one conversion step, exactly in one currency; a void document's rows and
// Monto are 0.
#include "Conexion.h"

#include <set>
#include <string>
#include <vector>

namespace velmar::pruebas {

// One line per row that does not hold; empty when every invariant holds.
std::vector<std::string> diferenciasCuentas(db::Conexion &c);

// Every ledger header and application row by its key: a void keeps them all, so a set taken
// later holds every key of one taken before.
std::set<std::string> filasDeCuentas(db::Conexion &c);

} // namespace velmar::pruebas
