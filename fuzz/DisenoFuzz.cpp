// Layout files come from branches' folders and from the database: reading any text must end, in
// bounded memory, with a layout or a reason. A layout read writes back to a text that reads the same.
#include "ArchivoDiseno.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray texto = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString razon;
    if (const auto d = velmar::leerDiseno(texto, &razon)) {
        const auto otra = velmar::leerDiseno(velmar::escribirDiseno(*d));
        if (!otra || !(*otra == *d)) __builtin_trap();
    } else if (razon.isEmpty()) {
        __builtin_trap();
    }
    return 0;
}
