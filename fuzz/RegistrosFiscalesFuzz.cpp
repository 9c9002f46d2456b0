// The texts typed into a listing's grid become fixed-width records: whatever they hold, a record
// either has exactly its width in ISO-8859-1 characters, every code and NCF exactly its own width
// and every date 0 or 8 digits, or is refused naming its row and column, and then no file is built.
// Input: the listing code, then one line per field of its record, in order.
#include "ApoyoFuzz.h"
#include "RegistrosFiscales.h"

#include <cstddef>
#include <cstdint>

using namespace velmar;
using velmar::fuzz::exigir;

namespace {

// What a written field must have held to be accepted.
bool cabeExacto(const CampoFiscal &c, const QString &t) {
    switch (c.forma) {
    case FormaCampo::TalCual:
        return t.size() == c.ancho;
    case FormaCampo::VacioOExacto:
        return t.isEmpty() || t.size() == c.ancho;
    case FormaCampo::Fecha: {
        const QString s = t.trimmed();
        bool soloCeros = true;
        for (QChar ch : s)
            soloCeros &= ch == u'0';
        return s.isEmpty() || soloCeros || s.size() == c.ancho;
    }
    default:
        return true;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QStringList lineas = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(u'\n');
    const int codigo = lineas.value(0).toInt();
    QVariantHash fila;
    bool todosExactos = true;
    int i = 1;
    for (const CampoFiscal &c : camposFiscales(codigo)) {
        const QString t = lineas.value(i++);
        if (c.forma == FormaCampo::Monto) {
            const auto d = Dinero::desdeTexto(t);
            fila.insert(QString::fromLatin1(c.columna), d ? QVariant::fromValue(*d) : QVariant());
        } else {
            fila.insert(QString::fromLatin1(c.columna), t);
            todosExactos &= cabeExacto(c, t);
        }
    }
    const RegistroFiscal r = detalleFiscal(codigo, fila, 1);
    if (r.ok()) {
        exigir(r.texto.size() == largoDetalleFiscal(codigo));
        exigir(todosExactos);
        for (QChar ch : r.texto)
            exigir(ch.unicode() <= 0xFF && ch != u'\r' && ch != u'\n');
    } else {
        exigir(r.fila == 1 && !r.columna.isEmpty());
    }
    const ArchivoFiscal a = armarArchivoFiscal({codigo, lineas.value(1), lineas.value(2), 1, {}}, {fila});
    exigir(a.ok() != a.bytes.isEmpty());
    if (a.ok()) exigir(r.ok() && a.bytes.endsWith("\r\n") && a.bytes.count('\n') == 2);
    return 0;
}
