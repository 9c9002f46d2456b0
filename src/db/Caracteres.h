#pragma once
// Text widths count characters (Unicode code points), as both backends count a text column's width:
// a letter beyond U+FFFF is one character (two UTF-16 units) and a cut never splits it.
#include <QString>
#include <QStringView>

namespace velmar::db {

// The UTF-16 units of the character that starts at `i`: 2 for a letter beyond U+FFFF, else 1.
qsizetype unidadesDelCaracter(QStringView texto, qsizetype i);

// How many characters `texto` holds; a lone surrogate counts as one.
qsizetype caracteres(QStringView texto);

// Whether `texto` fits in a column of `ancho` characters.
inline bool cabeEn(QStringView texto, qsizetype ancho) { return caracteres(texto) <= ancho; }

// The first `ancho` characters of `texto`: all of it when it fits.
QString primerosCaracteres(const QString &texto, qsizetype ancho);

} // namespace velmar::db
