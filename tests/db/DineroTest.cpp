/*
 * Pins down how Dinero, a signed 64-bit count of ten-thousandths, is read from text, doubles and
 * QVariant, then rounded, multiplied, divided and printed. Two of the tests walk a table that sets
 * each input beside the raw count or text expected. Unreadable text gives an empty optional, while
 * an unusable double gives zero, so the two ways in are checked apart.
 */
#include "Dinero.h"

#include <gtest/gtest.h>

using velmar::Dinero;

TEST(Dinero, TextoSeInterpretaYRedondeaLejosDeCero) {
    struct Caso {
        const char *texto;
        int64_t crudo;
    };
    // The raw count is the amount times 10000: 2.00005 is 20000.5 and goes to 20001, its negative
    // to -20001, while 2.00004999 falls short of the half and stays at 20000.
    const Caso casos[] = {
        {"0.0001", 1},
        {"-10.125", -101250},
        {"1234.5", 12345000},
        {"2.00005", 20001},
        {"-2.00005", -20001},
        {"2.00004999", 20000},
        {"+7", 70000},
        {"  3.1  ", 31000},
        {".5", 5000},
        {"00.05", 500},
        // As floating point prints them, read exactly.
        {"1e-4", 1},
        {"5e-05", 1},
        {"4.9999999e-05", 0},
        {"-4.9999999e-05", 0},
        {"1.25E+2", 1250000},
        {"0e999999999999", 0},
        {"1e-999999999999", 0},
        // The ends of the range.
        {"922337203685477.5807", INT64_MAX},
        {"-922337203685477.5807", -INT64_MAX},
    };
    for (const auto &c : casos) {
        auto d = Dinero::desdeTexto(QString::fromLatin1(c.texto));
        // ASSERT and not EXPECT, because the next line dereferences the optional.
        ASSERT_TRUE(d.has_value()) << c.texto;
        EXPECT_EQ(d->crudo(), c.crudo) << c.texto;
    }
    // 922337203685477.5808 is one ten-thousandth past INT64_MAX and is refused, not clamped to the
    // end of the range.
    for (const char *malo : {"", "abc", "1,234.50", "1.2.3", "-", "99999999999999999", "922337203685477.5808", "1e30",
                             "-1e15", "1e", "1e+", "e5"})
        EXPECT_FALSE(Dinero::desdeTexto(QString::fromLatin1(malo)).has_value()) << malo;
}

TEST(Dinero, ExtremosNoDesbordan) {
    // A REAL read back from SQLite just below half a ten-thousandth, and values beyond the range.
    EXPECT_EQ(Dinero::desdeDouble(0.000049999999).crudo(), 0);
    EXPECT_EQ(Dinero::desdeDouble(1e300).crudo(), 0);
    // 1e16 times 10000 is 1e20, beyond the 9.22e18 or so an int64_t holds, and the result is zero.
    EXPECT_EQ(Dinero::desdeDouble(-1e16).crudo(), 0);
    const Dinero maximo = Dinero::desdeCrudo(INT64_MAX);
    // Rounding up to ...478 would need the raw value 9223372036854780000, past INT64_MAX, so the
    // text stays at 477; .5807 stays at .5 for the same reason.
    EXPECT_EQ(maximo.aTexto(0), QStringLiteral("922337203685477"));
    EXPECT_EQ((-maximo).aTexto(1), QStringLiteral("-922337203685477.5"));
    EXPECT_EQ(maximo.redondear(2).crudo(), 9223372036854775800);
}

TEST(Dinero, RedondeoYFormatoPorDecimales) {
    struct Caso {
        const char *valor;
        int decimales;
        const char *texto;
    };
    // -0.004 at two decimals rounds to nothing and has to print without its minus sign.
    const Caso casos[] = {
        {"2.5", 0, "3"},         {"-2.5", 0, "-3"},       {"-10.125", 2, "-10.13"}, {"10.125", 2, "10.13"},
        {"10.1249", 2, "10.12"}, {"0.0001", 4, "0.0001"}, {"-0.004", 2, "0.00"},    {"1234567.891", 1, "1234567.9"},
    };
    for (const auto &c : casos) {
        const Dinero d = *Dinero::desdeTexto(QString::fromLatin1(c.valor));
        EXPECT_EQ(d.aTexto(c.decimales), QString::fromLatin1(c.texto)) << c.valor << " a " << c.decimales;
    }
}

TEST(Dinero, ProductoCocienteYDoubleRedondeanACuatroDecimales) {
    const Dinero diezmilesima = Dinero::desdeCrudo(1);
    EXPECT_EQ((*Dinero::desdeTexto(QStringLiteral("1.0001")) * *Dinero::desdeTexto(QStringLiteral("1.0001"))).aTexto(),
              QStringLiteral("1.0002"));
    // The product is 0.00005, an exact half, so it goes away from zero on either sign.
    EXPECT_EQ((*Dinero::desdeTexto(QStringLiteral("0.5")) * diezmilesima).aTexto(), QStringLiteral("0.0001"));
    EXPECT_EQ((*Dinero::desdeTexto(QStringLiteral("-0.5")) * diezmilesima).aTexto(), QStringLiteral("-0.0001"));
    EXPECT_EQ((Dinero(10) / Dinero(3)).aTexto(), QStringLiteral("3.3333"));
    EXPECT_EQ((Dinero(-20) / Dinero(3)).aTexto(), QStringLiteral("-6.6667"));
    EXPECT_THROW(Dinero(1) / Dinero(0), std::domain_error);
    EXPECT_EQ(Dinero::desdeDouble(0.1 + 0.2).aTexto(), QStringLiteral("0.3000"));
    EXPECT_EQ(Dinero::desdeDouble(1.00005).aTexto(), QStringLiteral("1.0001"));
    EXPECT_EQ(Dinero::desdeDouble(std::nan("")).crudo(), 0);
    EXPECT_EQ(Dinero::desdeVariant(QVariant(QStringLiteral("12.3456"))).crudo(), 123456);
    // An integer variant counts whole units, not ten-thousandths: 5 becomes raw 50000.
    EXPECT_EQ(Dinero::desdeVariant(QVariant(qlonglong(5))).crudo(), 50000);
    EXPECT_EQ(Dinero::desdeVariant(QVariant()).crudo(), 0);
    // An amount already typed as one, as a data set holds it, keeps every decimal.
    EXPECT_EQ(Dinero::desdeVariant(QVariant::fromValue(Dinero::desdeCrudo(-123457))).crudo(), -123457);
}
