// The data-link file and its init string. Any file reads without harm; the same text gives the
// same connection whether the file is UTF-8 or UTF-16LE with BOM; an init string written by the
// new-database command reads back as that string.
#include "ApoyoFuzz.h"
#include "ArchivoUdl.h"

#include <QFileInfo>

using velmar::db::DatosConexion;
using velmar::fuzz::exigir;

namespace {
bool iguales(const std::optional<DatosConexion> &a, const std::optional<DatosConexion> &b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    return a->motor == b->motor && a->archivo == b->archivo && a->servidor == b->servidor && a->puerto == b->puerto &&
           a->catalogo == b->catalogo && a->usuario == b->usuario && a->contrasena == b->contrasena;
}

std::optional<DatosConexion> leer(const QString &ruta, const QByteArray &bytes) {
    velmar::fuzz::escribir(ruta, bytes);
    return velmar::db::leerArchivoUdl(ruta);
}

QByteArray utf16ConBom(const QString &texto) {
    QByteArray r("\xFF\xFE", 2);
    for (const QChar c : texto) {
        r += char(c.unicode() & 0xFF);
        r += char(c.unicode() >> 8);
    }
    return r;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano) {
    const QByteArray bytes = velmar::fuzz::bytesDe(datos, tamano);
    const QString ruta = velmar::fuzz::archivo(QStringLiteral("Velmar.UDL"));
    const QString carpeta = QFileInfo(ruta).absolutePath();
    leer(ruta, bytes);

    const QString texto = QString::fromUtf8(bytes);
    velmar::db::interpretarCadenaConexion(texto, carpeta);
    // A byte-order mark at the start is the encoding's, not the text's.
    if (!texto.startsWith(QChar(0xFEFF))) exigir(iguales(leer(ruta, texto.toUtf8()), leer(ruta, utf16ConBom(texto))));

    const QString cadena = texto.trimmed();
    if (!cadena.isEmpty() && !cadena.contains(u'\n') && !cadena.startsWith(u';') &&
        cadena.compare(u"[oledb]", Qt::CaseInsensitive) != 0) {
        exigir(velmar::db::escribirArchivoUdl(ruta, cadena));
        exigir(iguales(velmar::db::leerArchivoUdl(ruta), velmar::db::interpretarCadenaConexion(cadena, carpeta)));
    }
    return 0;
}
