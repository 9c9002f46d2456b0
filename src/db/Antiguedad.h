#pragma once
// The aging rule of the ledgers: an open balance goes into exactly one of six columns by the days
// it is past due. The ledger views and the at-a-date routines take it from here, so a balance
// falls in the same column whichever of them reads it.
#include <QString>
#include <QStringList>

namespace velmar::db {

// The six columns in order: not yet due, 1-30, 31-60, 61-90, 91-120, more than 120 days.
const QStringList &columnasDeAntiguedad();

// The condition on `dias` (a column expression of the caller's query) of each of the six columns.
QStringList condicionesDeAntiguedad(const QString &dias);

// The select-list text of the six columns (with their names), placing `saldo` by `dias`; both are
// column expressions of the caller's query, never user text.
QString tramosDeAntiguedad(const QString &dias, const QString &saldo);

// The column (0 to 5) a balance `dias` past due falls in by the same rule; -1 for a negative count,
// which no column holds.
int tramoDeAntiguedad(int dias);

// The refusal of a figure in the company currency that would leave out the balances of `moneda`,
// a currency without a usable rate (the views name it in MonedaSinTasa): thrown as ErrorBaseDatos.
// With `documento`, the one document stored in `moneda` without a usable rate, named in the text
// ("La moneda US del documento RM 5 no tiene ...").
[[noreturn]] void rechazarMonedaSinTasa(const QString &moneda, const QString &documento = {});

} // namespace velmar::db
