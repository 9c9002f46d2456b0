// How much of a typed text a range over the folded index bounds: on SQLite up to the first cased
// letter its built-in folding leaves as it is, letters written as surrogate pairs included; on
// PostgreSQL all of it. The same on every compiler.
#include "Dialecto.h"

#include <gtest/gtest.h>

using namespace velmar;

TEST(Plegado, ElIndiceAcotaHastaLaPrimeraLetraConCasoFueraDelPlegadoIncorporado) {
    const auto u = [](char32_t c) { return QString::fromUcs4(&c, 1); };
    struct Caso {
        QString texto;
        qsizetype sqlite; // UTF-16 units
    };
    const Caso casos[] = {
        {QStringLiteral("a") + u(0x10428) + QStringLiteral("x"), 1},       // Deseret small letter
        {QStringLiteral("a") + u(0x10400) + QStringLiteral("x"), 1},       // Deseret capital letter
        {QStringLiteral("ab") + u(0x104D8) + QStringLiteral("x"), 2},      // Osage small letter
        {u(0x104B0) + QStringLiteral("x"), 0},                             // Osage capital letter
        {QStringLiteral("Ñandú ") + u(0x1E922), 6},                        // Adlam small letter after folded ones
        {QStringLiteral("tuerca ") + u(0x1E900) + QStringLiteral("x"), 7}, // Adlam capital letter
        {QStringLiteral("a") + u(0x1F600) + QStringLiteral("x"), 4},       // no case: bounded as a whole
        {QStringLiteral("a") + u(0x20000) + QStringLiteral("x"), 4},       // no case either
        {QStringLiteral("øre"), 0},
        {QStringLiteral("tuerca "), 7},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(db::dialecto(db::Motor::SQLite).plegadoPorIndice(c.texto), c.sqlite);
        EXPECT_EQ(db::dialecto(db::Motor::PostgreSQL).plegadoPorIndice(c.texto), c.texto.size());
    }
}
