// CSV text. Whatever the bytes: the records are the same whatever the size of the blocks read,
// and when they read without error, writing them back fully quoted as UTF-8 and reading that
// gives the same records.
#include "ApoyoFuzz.h"
#include "LectorCsv.h"

#include <QBuffer>

using velmar::fuzz::exigir;
using velmar::plataforma::ErrorCsv;
using velmar::plataforma::LectorCsv;

namespace {
struct Lectura {
    QList<QStringList> registros;
    int lineaError = 0;
    char separador = 0;
};

Lectura leer(const QByteArray &bytes, char sep, qsizetype bloque) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    LectorCsv lector(b, sep, bloque);
    Lectura l;
    QStringList campos;
    try {
        while (lector.siguiente(campos)) {
            exigir(!campos.isEmpty() && lector.linea() >= 1);
            l.registros << campos;
        }
    } catch (const ErrorCsv &e) {
        l.lineaError = e.linea();
        exigir(l.lineaError >= 1);
    }
    l.separador = lector.separador();
    return l;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano) {
    if (tamano < 1) return 0;
    // The first byte picks the separator: detected, or the registry's "|".
    const char sep = datos[0] % 2 ? '|' : 0;
    const QByteArray bytes = velmar::fuzz::bytesDe(datos + 1, tamano - 1);

    const Lectura entera = leer(bytes, sep, 1 << 16);
    for (const qsizetype bloque : {qsizetype(1), qsizetype(3)}) {
        const Lectura trozos = leer(bytes, sep, bloque);
        exigir(trozos.registros == entera.registros && trozos.lineaError == entera.lineaError);
    }
    if (entera.lineaError) return 0;

    QByteArray escrito;
    for (const QStringList &registro : entera.registros) {
        for (qsizetype i = 0; i < registro.size(); ++i) {
            if (i) escrito += entera.separador;
            escrito += '"' + QString(registro[i]).replace(QLatin1String("\""), QLatin1String("\"\"")).toUtf8() + '"';
        }
        escrito += "\r\n";
    }
    exigir(leer(escrito, entera.separador, 1 << 16).registros == entera.registros);
    return 0;
}
