// Exchange rates typed in the currency windows. Any text is read or refused with the rate
// message, never with harm; a rate read is a finite number, above zero for a current rate, and
// reading it again gives it back.
#include "ApoyoFuzz.h"
#include "ConjuntoDatos.h"
#include "Monedas.h"

#include <cmath>

using velmar::fuzz::exigir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano) {
    const QString texto = QString::fromUtf8(velmar::fuzz::bytesDe(datos, tamano));
    for (const bool actual : {true, false}) {
        QVariant tasa;
        try {
            tasa = velmar::leerTasa(texto, actual);
        } catch (const velmar::ErrorDatos &e) {
            exigir(e.mensaje() == QStringLiteral("La tasa de cambio no es válida."));
            continue;
        }
        if (tasa.isNull()) {
            exigir(!actual);
            continue;
        }
        const double d = tasa.toDouble();
        exigir(std::isfinite(d) && d >= 0 && (!actual || d > 0));
        exigir(velmar::leerTasa(tasa, actual).toDouble() == d);
    }
    return 0;
}
