// The document number mask. Input: the mask on the first line, the number on the second. The
// result is the prefix before the first "#", then zeros (1 to 20 of them, or none), then the
// number whole.
#include "ApoyoFuzz.h"
#include "Numeracion.h"

using velmar::fuzz::exigir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano) {
    const QString texto = QString::fromUtf8(velmar::fuzz::bytesDe(datos, tamano));
    const qsizetype salto = texto.indexOf(u'\n');
    const QString mascarilla = salto < 0 ? texto : texto.left(salto);
    const qint64 numero = salto < 0 ? 0 : texto.mid(salto + 1).trimmed().toLongLong();

    const QString r = velmar::aplicarMascarilla(mascarilla, numero);
    const QString cifras = QString::number(numero);
    if (mascarilla.isEmpty()) {
        exigir(r == cifras);
        return 0;
    }
    const QString prefijo =
        mascarilla.left(mascarilla.indexOf(u'#') < 0 ? mascarilla.size() : mascarilla.indexOf(u'#'));
    exigir(r.startsWith(prefijo) && r.endsWith(cifras));
    const qsizetype ceros = r.size() - prefijo.size() - cifras.size();
    exigir(ceros >= 0 && ceros <= 20);
    exigir(r.mid(prefijo.size(), ceros) == QString(ceros, u'0'));
    exigir(ceros == 0 || prefijo.size() + ceros + cifras.size() == mascarilla.size());
    return 0;
}
