// The texts typed into a listing's grid become fixed-width records: whatever they hold, a record
// either has exactly its width in ISO-8859-1 characters, or is refused naming its row and column.
// Input: the listing code, then one line per field of its record, in order.
#include "RegistrosFiscales.h"

#include <cstddef>
#include <cstdint>

using namespace velmar;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QStringList lineas = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(u'\n');
    const int codigo = lineas.value(0).toInt();
    QVariantHash fila;
    int i = 1;
    for (const CampoFiscal &c : camposFiscales(codigo)) {
        const QString t = lineas.value(i++);
        if (c.forma == FormaCampo::Monto) {
            const auto d = Dinero::desdeTexto(t);
            fila.insert(QString::fromLatin1(c.columna), d ? QVariant::fromValue(*d) : QVariant());
        } else {
            fila.insert(QString::fromLatin1(c.columna), t);
        }
    }
    const RegistroFiscal r = detalleFiscal(codigo, fila, 1);
    if (r.ok()) {
        if (r.texto.size() > largoDetalleFiscal(codigo)) __builtin_trap();
        for (QChar ch : r.texto)
            if (ch.unicode() > 0xFF || ch == u'\r' || ch == u'\n') __builtin_trap();
    } else if (r.fila != 1 || r.columna.isEmpty()) {
        __builtin_trap();
    }
    const ArchivoFiscal a = armarArchivoFiscal({codigo, lineas.value(1), lineas.value(2), 1, {}}, {fila});
    if (a.ok() == a.bytes.isEmpty()) __builtin_trap();
    if (a.ok() && (!a.bytes.endsWith("\r\n") || a.bytes.count('\n') != 2)) __builtin_trap();
    return 0;
}
