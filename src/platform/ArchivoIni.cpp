#include "ArchivoIni.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velmar::plataforma {

ArchivoIni::ArchivoIni(QString ruta) : ruta_(std::move(ruta)) {}

bool ArchivoIni::cargar() {
    secciones_.clear();
    modificado_ = false;
    QFileInfo info(ruta_);
    if (!info.exists()) return true;
    if (!info.isFile()) return false;
    QFile f(ruta_);
    if (!f.open(QIODevice::ReadOnly)) return false;
    QString texto;
    if (!decodificarArchivo(f.readAll(), &texto, &codificacion_)) return false;
    finDeLinea_ = texto.contains(QStringLiteral("\r\n")) ? QStringLiteral("\r\n") : QStringLiteral("\n");
    Seccion *actual = nullptr;
    for (QString linea : texto.split(u'\n')) {
        linea = linea.trimmed();
        if (linea.isEmpty() || linea.startsWith(u';')) continue;
        if (linea.startsWith(u'[') && linea.endsWith(u']')) {
            secciones_.append({linea.mid(1, linea.size() - 2).trimmed(), {}});
            actual = &secciones_.last();
            continue;
        }
        const int igual = linea.indexOf(u'=');
        if (igual <= 0 || !actual) continue;
        actual->entradas.append({linea.left(igual).trimmed(), linea.mid(igual + 1)});
    }
    return true;
}

bool ArchivoIni::guardar() const {
    QString texto;
    for (const Seccion &s : secciones_) {
        texto += u'[' + s.nombre + u']' + finDeLinea_;
        for (const Entrada &e : s.entradas)
            texto += e.clave + u'=' + e.valor + finDeLinea_;
        texto += finDeLinea_;
    }
    Codificacion codificacion = codificacion_;
    const QByteArray datos = codificarArchivo(texto, &codificacion);
    QSaveFile f(ruta_);
    if (!f.open(QIODevice::WriteOnly)) return false;
    if (f.write(datos) != datos.size()) {
        f.cancelWriting();
        return false;
    }
    return f.commit();
}

const QString *ArchivoIni::buscar(const QString &seccion, const QString &clave) const {
    for (const Seccion &s : secciones_) {
        if (s.nombre.compare(seccion, Qt::CaseInsensitive) != 0) continue;
        for (const Entrada &e : s.entradas)
            if (e.clave.compare(clave, Qt::CaseInsensitive) == 0) return &e.valor;
    }
    return nullptr;
}

QString ArchivoIni::leerTexto(const QString &seccion, const QString &clave, const QString &defecto) const {
    const QString *v = buscar(seccion, clave);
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
    if (const QString *v = buscar(seccion, clave); v && (v->trimmed() == valor || leerTexto(seccion, clave) == valor))
        return;
    modificado_ = true;
    for (Seccion &s : secciones_) {
        if (s.nombre.compare(seccion, Qt::CaseInsensitive) != 0) continue;
        for (Entrada &e : s.entradas)
            if (e.clave.compare(clave, Qt::CaseInsensitive) == 0) {
                e.valor = valor;
                return;
            }
        s.entradas.append({clave, valor});
        return;
    }
    secciones_.append({seccion, {{clave, valor}}});
}

void ArchivoIni::escribirEntero(const QString &seccion, const QString &clave, int valor) {
    // "$FF" stays when 255 is written; a default other than the value tells a read value from none.
    if (buscar(seccion, clave) && leerEntero(seccion, clave, valor == 0 ? 1 : 0) == valor) return;
    escribirTexto(seccion, clave, QString::number(valor));
}

} // namespace velmar::plataforma
