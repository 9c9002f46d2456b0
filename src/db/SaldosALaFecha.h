#pragma once
// The receivables and the payables of a branch as they stood at the end of a day, rebuilt from the
// ledgers: every document dated on or before the day, with the applications made after it added
// back in one grouped pass, signed (payments and credit notes negative) and aged by the same rule
// as the ledger views. The aging reports read it, and a summary sums the same rows at two days.
#include "Conexion.h"

#include <QDate>

namespace velmar::db {

struct ConsultaDeLibro {
    QString sql;
    Parametros valores;
};

// The cut-off of year, month and day; a day the calendar lacks is refused with ErrorBaseDatos
// before any query. `IdCliente` / `IdSuplidor` is a code prefix (empty: every account).
ConsultaDeLibro spCuentasPorCobrarALaFecha(Motor motor, int IdCompania, int IdSucursal, int Ano, int Mes, int Dia,
                                           const QString &IdCliente);
ConsultaDeLibro spCuentasPorPagarALaFecha(Motor motor, int IdCompania, int IdSucursal, int Ano, int Mes, int Dia,
                                          const QString &IdSuplidor);

// The same documents reduced to `IdCompania`, `IdMoneda` and the signed `Balance`, for a total.
ConsultaDeLibro saldosPorCobrarALaFecha(int IdCompania, int IdSucursal, const QDate &dia);
ConsultaDeLibro saldosPorPagarALaFecha(int IdCompania, int IdSucursal, const QDate &dia);

} // namespace velmar::db
