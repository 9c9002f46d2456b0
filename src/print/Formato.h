#pragma once
// Display formats of printed fields: numbers ("#,0.00;-#,0.00", "000000", "#,##0.00%") and dates
// and times ("dd/mm/yyyy", "d/m/yyyy h:nn AM/PM"). Numbers are rounded on their decimal text, half
// away from zero, so money never picks up binary floating-point errors.
#include <QString>
#include <QVariant>

namespace velmar {

// `valor` may be a number, a `Dinero`, a decimal text, a date, a time, or an ISO date text as
// SQLite returns it. A format that does not suit the value shows the value as plain text.
QString formatear(const QVariant &valor, const QString &formato);

// The value as a decimal text with no exponent ("-1234.5"); empty when it is not a number.
QString textoDecimal(const QVariant &valor);

} // namespace velmar
