// The workstation INI file. Whatever the file holds: reading it, saving it and reading the saved
// file gives the same values, and saving again writes the same bytes. A value the program writes
// (any single line) and a number read back after saving are what was written.
#include "ApoyoFuzz.h"
#include "ArchivoIni.h"

#include <QStringList>
#include <algorithm>
#include <climits>
#include <cstring>

using velmar::fuzz::exigir;
using velmar::plataforma::ArchivoIni;

namespace {
struct Nombres {
    QStringList secciones{QStringLiteral("Colores"), QStringLiteral("Usuario"), QStringLiteral("Caja")};
    QStringList claves{QStringLiteral("ColorBusca"), QStringLiteral("Usuario"), QStringLiteral("Caja")};
};

// The section and key names the text seems to hold, in another case too, to read them back.
Nombres nombresDe(const QStringList &lineas) {
    Nombres n;
    for (const QString &linea : lineas) {
        const QString l = linea.trimmed();
        const qsizetype cierre = l.lastIndexOf(u']');
        const qsizetype igual = l.indexOf(u'=');
        if (l.startsWith(u'[') && cierre > 0 && n.secciones.size() < 12)
            n.secciones << l.mid(1, cierre - 1).trimmed() << l.mid(1, cierre - 1).trimmed().toUpper();
        else if (igual > 0 && n.claves.size() < 24)
            n.claves << l.left(igual).trimmed() << l.left(igual).trimmed().toLower();
    }
    return n;
}

QByteArray contenido(const QString &ruta) {
    QFile f(ruta);
    exigir(f.open(QIODevice::ReadOnly));
    return f.readAll();
}

ArchivoIni leido(const QString &ruta) {
    ArchivoIni ini(ruta);
    exigir(ini.cargar());
    return ini;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano) {
    const QByteArray bytes = velmar::fuzz::bytesDe(datos, tamano);
    const QString ruta = velmar::fuzz::archivo(QStringLiteral("VelmarCfg"));
    velmar::fuzz::escribir(ruta, bytes);

    const ArchivoIni primera = leido(ruta);
    exigir(primera.guardar());
    const QByteArray guardado = contenido(ruta);
    ArchivoIni segunda = leido(ruta);
    exigir(segunda.guardar());
    exigir(contenido(ruta) == guardado);

    const QStringList lineas = QString::fromUtf8(bytes).split(u'\n');
    const Nombres n = nombresDe(lineas);
    const QString ausente = QStringLiteral("\x01");
    for (const QString &s : n.secciones)
        for (const QString &k : n.claves) {
            exigir(primera.leerTexto(s, k, ausente) == segunda.leerTexto(s, k, ausente));
            exigir(primera.leerEntero(s, k, INT_MIN) == segunda.leerEntero(s, k, INT_MIN));
        }

    // The program writes single-line values; each raw line of the input is one.
    uint32_t semilla = uint32_t(tamano);
    std::memcpy(&semilla, bytes.constData(), std::min<size_t>(tamano, sizeof semilla));
    for (qsizetype i = 0; i < std::min<qsizetype>(lineas.size(), 4); ++i) {
        const int numero = int(semilla + uint32_t(i));
        segunda.escribirTexto(QStringLiteral("Usuario"), QStringLiteral("Usuario"), lineas[i]);
        segunda.escribirEntero(QStringLiteral("Colores"), QStringLiteral("ColorBusca"), numero);
        const QString esperado = segunda.leerTexto(QStringLiteral("Usuario"), QStringLiteral("Usuario"));
        exigir(segunda.guardar());
        const ArchivoIni tercera = leido(ruta);
        exigir(tercera.leerTexto(QStringLiteral("usuario"), QStringLiteral("USUARIO")) == esperado);
        exigir(tercera.leerEntero(QStringLiteral("Colores"), QStringLiteral("ColorBusca"), 0) == numero);
    }
    return 0;
}
