// The workstation INI file. Whatever the file holds: a file that cannot be read is refused and left
// as it was; else reading it, saving it and reading the saved file gives the same values, and saving
// again writes the same bytes. The same text in UTF-8 (with or without its mark), Windows-1252 and
// UTF-16 reads the same values, writing back what it read changes nothing, and a save keeps its
// encoding. A value the program writes (any single line) and a number read back after saving are
// what was written, and every other line read is written back.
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
        const qsizetype cierre = l.indexOf(u']');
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

void mismosValores(const ArchivoIni &a, const ArchivoIni &b, const Nombres &n) {
    const QString ausente = QStringLiteral("\x01");
    for (const QString &s : n.secciones)
        for (const QString &k : n.claves) {
            exigir(a.leerTexto(s, k, ausente) == b.leerTexto(s, k, ausente));
            exigir(a.leerEntero(s, k, INT_MIN) == b.leerEntero(s, k, INT_MIN));
        }
}

// The saved text in each encoding: the same values; writing each value back changes nothing; a
// save writes the very bytes it read (same encoding, same line ends).
void enCadaCodificacion(const QString &ruta, const ArchivoIni &primera, const Nombres &n) {
    using velmar::plataforma::Codificacion;
    QString texto;
    Codificacion leida;
    exigir(velmar::plataforma::decodificarArchivo(contenido(ruta), &texto, &leida));
    for (Codificacion c : {Codificacion::Utf8, Codificacion::Utf8ConBom, Codificacion::Windows1252,
                           Codificacion::Windows1252ConBom, Codificacion::Utf16LE, Codificacion::Utf16BE}) {
        const QByteArray bytes = velmar::plataforma::codificarArchivo(texto, &c);
        velmar::fuzz::escribir(ruta, bytes);
        ArchivoIni otra = leido(ruta);
        mismosValores(primera, otra, n);
        for (const QString &s : n.secciones)
            for (const QString &k : n.claves) {
                const QString v = otra.leerTexto(s, k, QStringLiteral("\x01"));
                if (v != QStringLiteral("\x01")) otra.escribirTexto(s, k, v);
            }
        exigir(!otra.modificado());
        exigir(otra.guardar());
        exigir(contenido(ruta) == bytes);
    }
}

QStringList lineasDe(const QString &ruta) {
    QString texto;
    velmar::plataforma::Codificacion c;
    exigir(velmar::plataforma::decodificarArchivo(contenido(ruta), &texto, &c));
    QStringList r = texto.split(u'\n');
    for (QString &l : r)
        l = l.trimmed();
    return r;
}

// Every line of the text before, in its order, is in the text after, but the lines of the keys written.
void lineasConservadas(const QStringList &antes, const QStringList &despues, const QStringList &escritas) {
    qsizetype j = 0;
    for (const QString &l : antes) {
        const qsizetype igual = l.indexOf(u'=');
        if (igual > 0 && escritas.contains(l.left(igual).trimmed(), Qt::CaseInsensitive)) continue;
        while (j < despues.size() && despues[j] != l)
            ++j;
        exigir(j < despues.size());
        ++j;
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano) {
    const QByteArray bytes = velmar::fuzz::bytesDe(datos, tamano);
    const QString ruta = velmar::fuzz::archivo(QStringLiteral("VelmarCfg"));
    velmar::fuzz::escribir(ruta, bytes);

    ArchivoIni rechazada(ruta);
    if (!rechazada.cargar()) {
        QString texto;
        velmar::plataforma::Codificacion c;
        exigir(!velmar::plataforma::decodificarArchivo(bytes, &texto, &c));
        exigir(contenido(ruta) == bytes);
        return 0;
    }
    const ArchivoIni primera = leido(ruta);
    exigir(primera.guardar());
    const QByteArray guardado = contenido(ruta);
    ArchivoIni segunda = leido(ruta);
    exigir(segunda.guardar());
    exigir(contenido(ruta) == guardado);

    QString leidas;
    velmar::plataforma::Codificacion codificacion;
    exigir(velmar::plataforma::decodificarArchivo(bytes, &leidas, &codificacion));
    const QStringList lineas = leidas.split(u'\n');
    const Nombres n = nombresDe(lineas);
    mismosValores(primera, segunda, n);
    enCadaCodificacion(ruta, primera, n);

    // The program writes single-line values; each raw line of the input is one.
    uint32_t semilla = uint32_t(tamano);
    std::memcpy(&semilla, bytes.constData(), std::min<size_t>(tamano, sizeof semilla));
    const QStringList escritas{QStringLiteral("Usuario"), QStringLiteral("ColorBusca")};
    for (qsizetype i = 0; i < std::min<qsizetype>(lineas.size(), 4); ++i) {
        const QStringList antes = lineasDe(ruta);
        const int numero = int(semilla + uint32_t(i));
        segunda.escribirTexto(QStringLiteral("Usuario"), QStringLiteral("Usuario"), lineas[i]);
        segunda.escribirEntero(QStringLiteral("Colores"), QStringLiteral("ColorBusca"), numero);
        const QString esperado = segunda.leerTexto(QStringLiteral("Usuario"), QStringLiteral("Usuario"));
        exigir(segunda.guardar());
        lineasConservadas(antes, lineasDe(ruta), escritas);
        const ArchivoIni tercera = leido(ruta);
        exigir(tercera.leerTexto(QStringLiteral("usuario"), QStringLiteral("USUARIO")) == esperado);
        exigir(tercera.leerEntero(QStringLiteral("Colores"), QStringLiteral("ColorBusca"), 0) == numero);
    }
    return 0;
}
