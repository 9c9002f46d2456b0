/*
 * Walks UTF-16 text with one step function that both the count and the cut use, so they agree on
 * where a character ends.
 */
#include "Caracteres.h"

namespace velmar::db {

qsizetype unidadesDelCaracter(QStringView texto, qsizetype i) {
    // An unpaired surrogate steps by 1, so the walk never passes the end.
    return texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate() ? 2 : 1;
}

qsizetype caracteres(QStringView texto) {
    qsizetype n = 0;
    for (qsizetype i = 0; i < texto.size(); i += unidadesDelCaracter(texto, i))
        ++n;
    return n;
}

QString primerosCaracteres(const QString &texto, qsizetype ancho) {
    qsizetype i = 0;
    for (qsizetype n = 0; n < ancho && i < texto.size(); ++n)
        i += unidadesDelCaracter(texto, i);
    return i < texto.size() ? texto.left(i) : texto;
}

} // namespace velmar::db
