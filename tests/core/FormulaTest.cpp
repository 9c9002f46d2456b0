/*
 * Checks that TDM::EvaluarFormula computes a formula over three dimensions as an int, with
 * SQL-style decimal arithmetic and 0 for whatever it cannot evaluate. A table of cases runs first
 * on a bare TDM with no fixture. The second test repeats the call on the fixture's tdm, counting
 * commands to prove that evaluation never queries the database.
 */
#include "ConDataModule.h"

#include <gtest/gtest.h>

using namespace velmar;

TEST(Formula, AritmeticaDelServidorSobreLasDimensiones) {
    struct Caso {
        const char *formula;
        // Values put in place of the letters A, L and P; a letter the formula lacks leaves its
        // value unused.
        double a, l, p;
        int resultado;
    };
    // Equal precedence runs left to right: 7/2*2 is 3*2 = 6, but 7/2.0*2 is 3.5*2 = 7. 0.29*100
    // must be exactly 29, where binary doubles give 28.99… and truncate to 28. (1.0/3)*3 keeps a
    // finite quotient, so 0.99… truncates to 0.
    const Caso casos[] = {
        {"A*L*P/1000", 10, 20, 30, 6},
        {"  ( A + L ) ", 1, 2, 0, 3},
        // Integers divide as integers; a decimal anywhere makes the expression decimal.
        {"7/2*2", 0, 0, 0, 6},
        {"7/2.0*2", 0, 0, 0, 7},
        {"A/3", 10, 0, 0, 3},
        {"A/3", 10.5, 0, 0, 3},
        {"A*L/144", 12.5, 24, 0, 2},
        {"(A+L)*2", 1.25, 2.5, 0, 7},
        {"0.29*100", 0, 0, 0, 29},
        {"(1.0/3)*3", 0, 0, 0, 0},
        {"3000000000/2", 0, 0, 0, 1500000000},
        // Truncated toward zero.
        {"-7/2", 0, 0, 0, -3},
        {"-A*1.5", 3, 0, 0, -4},
        {"P-A", 0.5, 0, 0.25, 0},
        // Each letter is replaced by the number's text.
        {"2A", 10, 0, 0, 210},
        {"A", 1e-7, 0, 0, 0},
        // Errors give 0.
        {"(A+", 10, 20, 30, 0},
        {"", 0, 0, 0, 0},
        {"A L", 1, 2, 0, 0},
        {"A/0", 5, 0, 0, 0},
        {"A/(L-L)", 5, 3, 0, 0},
        {"2147483647+1", 0, 0, 0, 0},
        {"2147483647+1.0", 0, 0, 0, 0},
        {"1000000*1000000", 0, 0, 0, 0},
        // At 38 digits a sum and a rounding overflow the working integers: errors, not garbage.
        {"99999999999999999999999999999999999999+99999999999999999999999999999999999999", 0, 0, 0, 0},
        {"-99999999999999999999999999999999999999-99999999999999999999999999999999999999", 0, 0, 0, 0},
        {"0.00000000000000000000000000000000000001*99999999999999999999999999999999.999999", 0, 0, 0, 0},
        {"0.00000000000000000000000000000000000001*99999999999999999999999999999999.999999+7", 0, 0, 0, 7},
        {"a*2", 1, 0, 0, 0},
        {"A%3", 10, 0, 0, 0},
        {"A--1", 10, 0, 0, 0},
        {"1.2.3", 0, 0, 0, 0},
        {"1e3", 0, 0, 0, 0},
        {"SELECT 1", 0, 0, 0, 0},
    };
    TDM tdm;
    // EXPECT lets the remaining cases run after a mismatch, and the streamed formula tells which
    // one failed.
    for (const Caso &c : casos)
        EXPECT_EQ(tdm.EvaluarFormula(QLatin1String(c.formula), c.a, c.l, c.p), c.resultado) << c.formula;
}

namespace {
class FormulaSinServidor : public pruebas::ConDataModule {};
VELMAR_EN_AMBOS_MOTORES(FormulaSinServidor);
} // namespace

TEST_P(FormulaSinServidor, TextoSqlDaCeroYNoLlegaALaBase) {
    // Counting starts before the first formula so that all four evaluations are covered.
    contarComandos();
    const char *formulas[] = {"1 as int); DROP TABLE Monedas; select cast(1", "1); DELETE FROM Monedas; --",
                              "(SELECT COUNT(*) FROM Monedas)", "A*L*P/1000"};
    EXPECT_EQ(tdm.EvaluarFormula(QLatin1String(formulas[0]), 1, 1, 1), 0);
    EXPECT_EQ(tdm.EvaluarFormula(QLatin1String(formulas[1]), 1, 1, 1), 0);
    EXPECT_EQ(tdm.EvaluarFormula(QLatin1String(formulas[2]), 1, 1, 1), 0);
    // A valid formula must also be computed without a command: 6000/1000 = 6.
    EXPECT_EQ(tdm.EvaluarFormula(QLatin1String(formulas[3]), 10, 20, 30), 6);
    // Read before the SELECT below, so it covers the evaluations alone.
    EXPECT_EQ(comandos, 0);
    // The table still exists and keeps its one row: a DROP would break this query and a DELETE
    // would give 0.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM Monedas")).toInt(), 1);
}
