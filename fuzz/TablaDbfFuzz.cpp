// dBase files. Whatever the bytes: the reader either refuses the file with ErrorDbf or gives
// records that each hold one trimmed value per field, no more than the header announces, and
// reading the same file again gives the same table.
#include "ApoyoFuzz.h"
#include "TablaDbf.h"

using velmar::fuzz::exigir;
using velmar::plataforma::ErrorDbf;
using velmar::plataforma::TablaDbf;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano) {
    const QByteArray bytes = velmar::fuzz::bytesDe(datos, tamano);
    const QString ruta = velmar::fuzz::archivo(QStringLiteral("TABLA.DBF"));
    velmar::fuzz::escribir(ruta, bytes);
    TablaDbf tabla;
    try {
        tabla = TablaDbf::leer(ruta);
    } catch (const ErrorDbf &e) {
        exigir(!e.mensaje().isEmpty());
        return 0;
    }
    exigir(bytes.size() >= 32);
    const quint32 anunciados =
        uchar(bytes[4]) | uchar(bytes[5]) << 8 | uchar(bytes[6]) << 16 | quint32(uchar(bytes[7])) << 24;
    exigir(quint32(tabla.registros()) <= anunciados);
    QStringList textos;
    for (qsizetype r = 0; r < tabla.registros(); ++r)
        for (const auto &campo : tabla.campos()) {
            const QString t = tabla.texto(r, campo.nombre);
            exigir(t == t.trimmed());
            (void)tabla.fecha(r, campo.nombre);
            textos << t;
        }
    const TablaDbf otra = TablaDbf::leer(ruta);
    exigir(otra.registros() == tabla.registros() && otra.campos().size() == tabla.campos().size());
    qsizetype i = 0;
    for (qsizetype r = 0; r < otra.registros(); ++r)
        for (const auto &campo : otra.campos())
            exigir(otra.texto(r, campo.nombre) == textos[i++]);
    return 0;
}
