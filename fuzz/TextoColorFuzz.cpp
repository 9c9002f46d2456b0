// Colour boxes take typed text: any text must give a colour value or nothing, and a value written
// back as a box text must read as the same value.
#include "TextoColor.h"

#include <QString>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QString texto = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    if (const auto valor = velmar::textoAColor(texto)) {
        // The box form keeps the 24 colour bits.
        const int rgb = *valor & 0xFFFFFF;
        const QColor color(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
        if (velmar::textoAColor(velmar::colorATexto(color)) != rgb) __builtin_trap();
    }
    return 0;
}
