#include "ArchivoIni.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velmar::plataforma {

ArchivoIni::ArchivoIni(QString ruta) : ruta_(std::move(ruta)) {}

namespace {
QString sinFin(const QString &linea) { return linea.trimmed(); }

// As the system's reader: the name ends at the first "]", a note after it is no part of it.
bool esSeccion(const QString &l) { return l.startsWith(u'[') && l.indexOf(u']') > 0; }

QString nombreDeSeccion(const QString &l) { return l.mid(1, l.indexOf(u']') - 1).trimmed(); }

bool esNota(const QString &l) { return l.isEmpty() || l.startsWith(u';'); }
} // namespace

bool ArchivoIni::cargar() {
    lineas_.clear();
    modificado_ = false;
    marca_ = ansi_ = false;
    codificacion_ = Codificacion::Utf8;
    QFileInfo info(ruta_);
    if (!info.exists()) return true;
    if (!info.isFile()) return false;
    QFile f(ruta_);
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray bytes = f.readAll();
    QString texto;
    if (!decodificarArchivo(bytes, &texto, &codificacion_)) return false;
    finDeLinea_ = texto.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    if (codificacion_ == Codificacion::Utf16LE || codificacion_ == Codificacion::Utf16BE) {
        for (qsizetype desde = 0; desde < texto.size();) {
            const qsizetype fin = texto.indexOf(u'\n', desde);
            const qsizetype hasta = fin < 0 ? texto.size() : fin + 1;
            const QString l = texto.sliced(desde, hasta - desde);
            lineas_.append({l, {}, l, false});
            desde = hasta;
        }
        return true;
    }
    marca_ = bytes.startsWith("\xEF\xBB\xBF");
    bool hayAnsi = false, hayUtf8 = false;
    for (const QByteArrayView b : lineasDe(QByteArrayView(bytes).sliced(marca_ ? 3 : 0))) {
        Linea l;
        l.bytes = b.toByteArray();
        l.texto = l.leido = decodificarLinea(b, &l.ansi);
        hayAnsi = hayAnsi || l.ansi;
        hayUtf8 = hayUtf8 || (!l.ansi && l.texto.size() != b.size());
        lineas_.append(l);
    }
    // A line that was ASCII, changed, takes the encoding of the file's other lines.
    ansi_ = hayAnsi && !hayUtf8;
    for (Linea &l : lineas_)
        l.ansi = l.ansi || ansi_;
    return true;
}

bool ArchivoIni::guardar() const {
    QByteArray datos;
    if (codificacion_ == Codificacion::Utf16LE || codificacion_ == Codificacion::Utf16BE) {
        QString texto;
        for (const Linea &l : lineas_)
            texto += l.texto;
        Codificacion codificacion = codificacion_;
        datos = codificarArchivo(texto, &codificacion);
    } else {
        for (const Linea &l : lineas_)
            datos += !l.bytes.isEmpty() && l.texto == l.leido ? l.bytes : codificarLinea(l.texto, l.ansi);
        if (marca_ || necesitaMarca(datos)) datos.prepend("\xEF\xBB\xBF");
    }
    QSaveFile f(ruta_);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(datos) != datos.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

qsizetype ArchivoIni::buscar(const QString &seccion, const QString &clave, qsizetype *fin) const {
    if (fin) *fin = -1;
    bool dentro = false, hallada = false;
    for (qsizetype i = 0; i < lineas_.size(); ++i) {
        const QString l = sinFin(lineas_[i].texto);
        if (esSeccion(l)) {
            // Only the first section of that name is read, as Windows does.
            if (hallada) return -1;
            dentro = nombreDeSeccion(l).compare(seccion, Qt::CaseInsensitive) == 0;
            hallada = dentro;
            if (dentro && fin) *fin = i + 1;
            continue;
        }
        if (!dentro || esNota(l)) continue;
        if (fin) *fin = i + 1;
        const qsizetype igual = l.indexOf(u'=');
        if (igual > 0 && l.left(igual).trimmed().compare(clave, Qt::CaseInsensitive) == 0) return i;
    }
    return -1;
}

std::optional<QString> ArchivoIni::valor(const QString &seccion, const QString &clave) const {
    const qsizetype i = buscar(seccion, clave);
    if (i < 0) return std::nullopt;
    const QString l = sinFin(lineas_[i].texto);
    return l.mid(l.indexOf(u'=') + 1);
}

void ArchivoIni::insertar(qsizetype posicion, const QString &linea) {
    // The line before it ends as the file's lines do.
    if (posicion > 0 && !lineas_[posicion - 1].texto.endsWith(u'\n')) lineas_[posicion - 1].texto += finDeLinea_;
    lineas_.insert(posicion, {linea + finDeLinea_, {}, {}, ansi_});
}

QString ArchivoIni::leerTexto(const QString &seccion, const QString &clave, const QString &defecto) const {
    const std::optional<QString> v = valor(seccion, clave);
    if (!v) return defecto;
    QString r = v->trimmed();
    if (r.size() >= 2 && (r.front() == u'"' || r.front() == u'\'') && r.back() == r.front()) r = r.mid(1, r.size() - 2);
    return r;
}

int ArchivoIni::leerEntero(const QString &seccion, const QString &clave, int defecto) const {
    const QString t = leerTexto(seccion, clave);
    if (t.isEmpty()) return defecto;
    bool ok = false;
    int v = 0;
    if (t.startsWith(u'$'))
        v = t.mid(1).toInt(&ok, 16);
    else if (t.startsWith(u"0x", Qt::CaseInsensitive))
        v = t.mid(2).toInt(&ok, 16);
    else
        v = t.toInt(&ok, 10);
    return ok ? v : defecto;
}

void ArchivoIni::escribirTexto(const QString &seccion, const QString &clave, const QString &valor) {
    // A value already there, or one that reads as written, keeps its spelling (quotes, spaces).
    if (const std::optional<QString> v = this->valor(seccion, clave);
        v && (v->trimmed() == valor || leerTexto(seccion, clave) == valor))
        return;
    modificado_ = true;
    qsizetype fin = -1;
    if (const qsizetype i = buscar(seccion, clave, &fin); i >= 0) {
        // The key as it was spelt, its line end as it was.
        QString &linea = lineas_[i].texto;
        const qsizetype corte = linea.size() - (linea.endsWith(QStringLiteral("\r\n")) ? 2
                                                : linea.endsWith(u'\n')                ? 1
                                                                                       : 0);
        linea = linea.left(linea.indexOf(u'=') + 1) + valor + linea.mid(corte);
        return;
    }
    if (fin >= 0) {
        insertar(fin, clave + u'=' + valor);
        return;
    }
    // A new section after a blank line, with one after it, as a new file is laid out.
    if (!lineas_.isEmpty() && !sinFin(lineas_.last().texto).isEmpty()) insertar(lineas_.size(), QString());
    insertar(lineas_.size(), u'[' + seccion + u']');
    insertar(lineas_.size(), clave + u'=' + valor);
    insertar(lineas_.size(), QString());
}

void ArchivoIni::escribirEntero(const QString &seccion, const QString &clave, int valor) {
    // "$FF" stays when 255 is written; a default other than the value tells a read value from none.
    if (this->valor(seccion, clave) && leerEntero(seccion, clave, valor == 0 ? 1 : 0) == valor) return;
    escribirTexto(seccion, clave, QString::number(valor));
}

} // namespace velmar::plataforma
