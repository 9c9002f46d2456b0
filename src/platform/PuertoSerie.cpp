/*
 * Turns a port name into a device path and writes byte sequences to it as an unbuffered file. The
 * first failure of open, write or flush ends the run with an exception.
 */
#include "PuertoSerie.h"

#include <QFile>

namespace velmar::plataforma {

QString rutaPuerto(const QString &puerto) {
    const QString nombre = puerto.trimmed().toUpper();
    const QByteArray propia = qgetenv(("VELMAR_" + nombre).toLatin1().constData());
    if (!propia.isEmpty()) return QString::fromLocal8Bit(propia);
#ifdef Q_OS_WIN
    return QStringLiteral("\\\\.\\") + nombre;
#else
    bool ok = false;
    // "com3" gives 3 and so /dev/ttyS2. COM0 or a name without COM is returned below as the caller
    // wrote it.
    const int numero = nombre.startsWith(u"COM") ? nombre.mid(3).toInt(&ok) : 0;
    if (ok && numero >= 1) return QStringLiteral("/dev/ttyS%1").arg(numero - 1);
    return puerto;
#endif
}

void escribirPuerto(const QString &puerto, const std::vector<QByteArray> &secuencias) {
    const QString ruta = rutaPuerto(puerto);
    QFile archivo(ruta);
    auto fallar = [&] {
        throw ErrorEntradaSalida(QStringLiteral("No fue posible escribir en el puerto %1 (%2): %3")
                                     .arg(puerto, ruta, archivo.errorString()));
    };
    // A device is neither truncated nor created.
    if (!archivo.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly | QIODevice::Unbuffered))
        fallar();
    // A short write counts as a failure; sequences before it have already gone out.
    for (const QByteArray &s : secuencias)
        if (archivo.write(s) != s.size() || !archivo.flush()) fallar();
    archivo.close();
}

} // namespace velmar::plataforma
