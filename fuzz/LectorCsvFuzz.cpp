// CSV text, quoted or plain. Whatever the bytes: the records are the same whatever the size of the
// blocks read, and when they read without error, writing them back as UTF-8 (fully quoted, or
// plain for a plain file, which never fails) and reading that gives the same records.
#include "ApoyoFuzz.h"
#include "LectorCsv.h"

#include <QBuffer>

using velmar::fuzz::exigir;
using velmar::plataforma::Comillas;
using velmar::plataforma::ErrorCsv;
using velmar::plataforma::LectorCsv;

namespace {
struct Lectura {
    QList<QStringList> registros;
    int lineaError = 0;
    char separador = 0;
};

Lectura leer(const QByteArray &bytes, char sep, Comillas comillas, qsizetype bloque) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    LectorCsv lector(b, sep, comillas, bloque);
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
    // The first byte picks the separator (detected, or the registry's "|") and whether quotes quote.
    const char sep = datos[0] % 2 ? '|' : 0;
    const Comillas comillas = datos[0] & 2 ? Comillas::SonLetras : Comillas::Citan;
    const QByteArray bytes = velmar::fuzz::bytesDe(datos + 1, tamano - 1);

    const Lectura entera = leer(bytes, sep, comillas, 1 << 16);
    for (const qsizetype bloque : {qsizetype(1), qsizetype(3)}) {
        const Lectura trozos = leer(bytes, sep, comillas, bloque);
        exigir(trozos.registros == entera.registros && trozos.lineaError == entera.lineaError);
    }
    exigir(comillas == Comillas::Citan || entera.lineaError == 0);
    if (entera.lineaError) return 0;

    // A plain file's fields never hold the separator or a line end; the mark keeps a first field
    // that begins with one.
    QByteArray escrito = comillas == Comillas::SonLetras ? QByteArrayLiteral("\xEF\xBB\xBF") : QByteArray();
    for (const QStringList &registro : entera.registros) {
        for (qsizetype i = 0; i < registro.size(); ++i) {
            if (i) escrito += entera.separador;
            if (comillas == Comillas::SonLetras)
                escrito += registro[i].toUtf8();
            else
                escrito +=
                    '"' + QString(registro[i]).replace(QLatin1String("\""), QLatin1String("\"\"")).toUtf8() + '"';
        }
        escrito += "\r\n";
    }
    exigir(leer(escrito, entera.separador, comillas, 1 << 16).registros == entera.registros);
    return 0;
}
