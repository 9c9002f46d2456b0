/*
 * Runs formatear over a table of values, format strings and expected texts, covering numbers,
 * dates, ISO text, empty values and text that is no number.
 */
#include "Formato.h"
#include "BaseDePrueba.h"

#include <QDateTime>
#include <gtest/gtest.h>

using namespace velmar;

namespace {
struct Caso {
    QVariant valor;
    const char *formato;
    const char *esperado;
};

// Defined ahead of Casos, which copies it: objects of one file are initialised in the order they
// are written.
const QDateTime Tarde(QDate(2026, 3, 5), QTime(14, 7));

// Traps worth keeping: -0.001 rounds to zero and must lose its sign, 999.995 gains a digit and a
// separator, "#,###" prints nothing for zero, and the 18-digit integer would lose digits if it
// went through a double.
const Caso Casos[] = {
    {-1234.5, "#,0.00;-#,0.00", "-1,234.50"},
    {1234.5, "#,0.00;-#,0.00", "1,234.50"},
    {45.5, "#,##0.00%", "45.50%"},
    {Tarde, "d/m/yyyy h:nn AM/PM", "5/3/2026 2:07 PM"},
    {QDateTime(QDate(2026, 3, 5), QTime(0, 7)), "d/m/yyyy h:nn AM/PM", "5/3/2026 12:07 AM"},
    {QDate(2026, 3, 5), "dd/mm/yyyy", "05/03/2026"},
    {QDate(2026, 3, 5), "DD/MM/YYYY", "05/03/2026"},
    {Tarde, "hh:mm:ss", "14:07:00"},
    // SQLite returns dates as ISO text.
    {QStringLiteral("2026-03-05"), "dd/mm/yyyy", "05/03/2026"},
    {QStringLiteral("2026-03-05 14:07:00"), "d/m/yyyy h:nn AM/PM", "5/3/2026 2:07 PM"},
    // Half away from zero on the decimal value, never on its binary approximation.
    {2.675, "#,##0.00", "2.68"},
    {-2.675, "#,##0.00", "-2.68"},
    {QVariant::fromValue(Dinero::desdeCrudo(26750)), "#,##0.00", "2.68"},
    {QStringLiteral("2.675"), "#,##0.00", "2.68"},
    {1.005, "0.00", "1.01"},
    {999.995, "#,##0.00", "1,000.00"},
    {1234567.891, "#,##0.00", "1,234,567.89"},
    {1234.5, "#,0;-#,0", "1,235"},
    {-5, "#,0.00", "-5.00"},
    {-0.001, "#,0.00;-#,0.00", "0.00"},
    {42, "000000", "000042"},
    {1234567, "#,###", "1,234,567"},
    {0, "#,###", ""},
    {0.5, "#.##", ".5"},
    {QVariant(qlonglong(123456789012345678)), "#,0", "123,456,789,012,345,678"},
    {QVariant(), "#,0.00", ""},
    {QStringLiteral("ABC"), "#,0.00", "ABC"},
};
} // namespace

// Value and format are printed on failure because many rows share a format; the loop goes on to
// the remaining rows.
TEST(Formato, TablaDeFormatos) {
    for (const Caso &c : Casos)
        EXPECT_EQ(formatear(c.valor, QString::fromUtf8(c.formato)), QString::fromUtf8(c.esperado))
            << c.valor.toString().toStdString() << " con " << c.formato;
}
