// Amounts typed or read as text. Any text parses or is refused without harm; an amount formatted
// with 4 decimals parses back to itself, with fewer to itself rounded, and an amount of a real
// size survives the trip through floating point that SQLite's REAL columns take.
#include "ApoyoFuzz.h"
#include "Dinero.h"

using velmar::Dinero;
using velmar::fuzz::exigir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano) {
    const QString texto = QString::fromUtf8(velmar::fuzz::bytesDe(datos, tamano));
    const auto leido = Dinero::desdeTexto(texto);
    exigir(Dinero::desdeVariant(QVariant(texto)) == leido.value_or(Dinero()));
    if (!leido) return 0;
    const Dinero d = *leido;
    exigir(Dinero::desdeTexto(d.aTexto()) == d);
    for (int decimales = 0; decimales < 4; ++decimales)
        exigir(Dinero::desdeTexto(d.aTexto(decimales)) == d.redondear(decimales));
    if (d.crudo() > -(int64_t(1) << 50) && d.crudo() < (int64_t(1) << 50))
        exigir(Dinero::desdeDouble(d.aDouble()) == d);
    return 0;
}
