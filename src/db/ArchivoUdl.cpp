/*
 * Reads and writes the small text file that says which database to open. leerArchivoUdl decodes
 * the file, picks out the init string and hands it to interpretarCadenaConexion, which splits it
 * into pairs and fills a DatosConexion for one of two engines. Bad input comes back as nullopt,
 * without a reason. escribirArchivoUdl writes the layout that the reader skips over.
 */
#include "ArchivoUdl.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace velmar::db {

namespace {
// Splits "k=v;k2='v;2'" honouring single and double quotes around values.
QList<QPair<QString, QString>> pares(const QString &cadena, bool *ok) {
    // Makes one pass with i as the cursor. Keys come back in lower case and values keep their
    // case; on a syntax error ok is false and the list holds only the pairs read so far, so the
    // caller must check ok first.
    QList<QPair<QString, QString>> r;
    *ok = true;
    int i = 0;
    const int n = cadena.size();
    while (i < n) {
        // Skips empty entries too, so "a=1;;b=2;" gives two pairs.
        while (i < n && (cadena[i] == u';' || cadena[i].isSpace()))
            ++i;
        if (i >= n) break;
        const int igual = cadena.indexOf(u'=', i);
        if (igual < 0) {
            *ok = false;
            return r;
        }
        const QString clave = cadena.mid(i, igual - i).trimmed();
        i = igual + 1;
        while (i < n && cadena[i] == u' ')
            ++i;
        QString valor;
        // A quoted value keeps its blanks and semicolons and ends at the next quote of the same
        // kind, so the other kind may appear inside it.
        if (i < n && (cadena[i] == u'"' || cadena[i] == u'\'')) {
            const QChar comilla = cadena[i++];
            const int fin = cadena.indexOf(comilla, i);
            if (fin < 0) {
                *ok = false;
                return r;
            }
            valor = cadena.mid(i, fin - i);
            i = fin + 1;
            // Only blanks may stand between the closing quote and the next semicolon; 'ab'c is
            // refused rather than cut short.
            while (i < n && cadena[i] != u';') {
                if (!cadena[i].isSpace()) {
                    *ok = false;
                    return r;
                }
                ++i;
            }
        } else {
            // An unquoted value runs to the next semicolon, so it may contain an equals sign:
            // "pwd=a=b" gives "a=b".
            const int fin = cadena.indexOf(u';', i);
            valor = cadena.mid(i, (fin < 0 ? n : fin) - i).trimmed();
            i = fin < 0 ? n : fin;
        }
        if (clave.isEmpty()) {
            *ok = false;
            return r;
        }
        r.append({clave.toLower(), valor});
    }
    return r;
}
} // namespace

std::optional<DatosConexion> interpretarCadenaConexion(const QString &cadena, const QString &carpetaBase) {
    bool ok = false;
    const auto lista = pares(cadena, &ok);
    if (!ok || lista.isEmpty()) return std::nullopt;
    QString proveedor, fuente, catalogo, usuario, contrasena;
    // Keys not listed here are ignored, and when a key or its synonym is repeated the last one
    // wins.
    for (const auto &[k, v] : lista) {
        if (k == u"provider")
            proveedor = v;
        else if (k == u"data source" || k == u"server")
            fuente = v;
        else if (k == u"initial catalog" || k == u"database")
            catalogo = v;
        else if (k == u"user id" || k == u"uid")
            usuario = v;
        else if (k == u"password" || k == u"pwd")
            contrasena = v;
    }
    DatosConexion d;
    const QString p = proveedor.toLower();
    if (p == u"sqlite") {
        if (fuente.isEmpty()) return std::nullopt;
        d.motor = Motor::SQLite;
        // With no base folder a relative path is kept as written.
        d.archivo = QFileInfo(fuente).isAbsolute() || carpetaBase.isEmpty()
                        ? fuente
                        : QDir(carpetaBase).absoluteFilePath(fuente);
        return d;
    }
    if (p == u"postgresql" || p == u"postgres") {
        if (fuente.isEmpty() || catalogo.isEmpty()) return std::nullopt;
        d.motor = Motor::PostgreSQL;
        // "host,5433" gives server "host" and port 5433. Without a comma the default port of
        // DatosConexion stays; with one, the port must be a number from 1 to 65535.
        const int coma = fuente.indexOf(u',');
        d.servidor = (coma < 0 ? fuente : fuente.left(coma)).trimmed();
        if (coma >= 0) {
            bool puertoOk = false;
            d.puerto = fuente.mid(coma + 1).trimmed().toInt(&puertoOk);
            if (!puertoOk || d.puerto <= 0 || d.puerto > 65535) return std::nullopt;
        }
        d.catalogo = catalogo;
        d.usuario = usuario;
        d.contrasena = contrasena;
        return d;
    }
    return std::nullopt;
}

std::optional<DatosConexion> leerArchivoUdl(const QString &ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    // Reads at most 1 MiB (1 << 20 bytes), which bounds the memory used if the path names some
    // other large file.
    const QByteArray bytes = f.read(1 << 20);
    QString texto;
    // The byte order mark picks the decoding and is cut off first, so it can't end up in front of
    // the first line's text.
    if (bytes.startsWith("\xFF\xFE")) {
        auto dec = QStringDecoder(QStringDecoder::Utf16LE);
        texto = dec(bytes.mid(2));
    } else if (bytes.startsWith("\xEF\xBB\xBF")) {
        texto = QString::fromUtf8(bytes.mid(3));
    } else {
        texto = QString::fromUtf8(bytes);
    }
    QString cadena;
    for (const QString &linea : texto.split(u'\n')) {
        // Trimming also removes the carriage return that splitting on the line feed leaves behind.
        const QString l = linea.trimmed();
        if (l.isEmpty() || l.startsWith(u';') || l.compare(u"[oledb]", Qt::CaseInsensitive) == 0) continue;
        cadena = l; // the init string is the one remaining line
    }
    if (cadena.isEmpty()) return std::nullopt;
    // A relative database file is looked for beside the data-link file, whatever the current
    // directory is.
    return interpretarCadenaConexion(cadena, QFileInfo(ruta).absolutePath());
}

bool escribirArchivoUdl(const QString &ruta, const QString &cadena) {
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    const QByteArray datos =
        "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n" + cadena.toUtf8() + "\r\n";
    return f.write(datos) == datos.size();
}

} // namespace velmar::db
