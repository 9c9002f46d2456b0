// Text fitted to a column of so many characters: a letter beyond U+FFFF is one character, a text
// that fits stays as typed, and a cut never splits a letter in two.
#include "Caracteres.h"

#include <gtest/gtest.h>

using namespace velmar;

TEST(Caracteres, UnTextoSeCuentaYSeCortaPorCaracteres) {
    const QString tornillo = QStringLiteral("🔩"); // two UTF-16 units
    const QString x28 = QString(28, u'x'), x29 = QString(29, u'x'), x30 = QString(30, u'x');
    struct Caso {
        QString texto;
        qsizetype caracteres;
        QString cortado; // to 30 characters
    };
    const Caso casos[] = {
        {x29 + tornillo, 30, x29 + tornillo},
        {x30 + tornillo, 31, x30},
        {x28 + tornillo + tornillo, 30, x28 + tornillo + tornillo},
        {x29 + tornillo + tornillo, 31, x29 + tornillo},
        {x30, 30, x30},
        {QString(), 0, QString()},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.texto.toStdString());
        EXPECT_EQ(db::caracteres(c.texto), c.caracteres);
        EXPECT_EQ(db::cabeEn(c.texto, 30), c.caracteres <= 30);
        EXPECT_EQ(db::primerosCaracteres(c.texto, 30), c.cortado);
    }
}
