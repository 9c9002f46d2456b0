#pragma once
// Runs the program itself as a child process, with no display to connect to.
#include <QProcess>
#include <QString>
#include <QStringList>

namespace velmar::pruebas {

struct Salida {
    int estado = -1;
    QString salida, errores;
};

inline QString rutaPrograma() { return QStringLiteral(VELMAR_PROGRAMA); }

// Started and not waited for.
inline void iniciarPrograma(QProcess &p, const QStringList &argumentos) {
    QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
    for (const char *v : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        entorno.remove(QLatin1String(v));
    p.setProcessEnvironment(entorno);
    p.start(rutaPrograma(), argumentos);
}

inline Salida correrPrograma(const QStringList &argumentos) {
    QProcess p;
    iniciarPrograma(p, argumentos);
    Salida s;
    if (!p.waitForFinished(5 * 60 * 1000) || p.exitStatus() != QProcess::NormalExit) return s;
    s.estado = p.exitCode();
    s.salida = QString::fromLocal8Bit(p.readAllStandardOutput());
    s.errores = QString::fromLocal8Bit(p.readAllStandardError());
    return s;
}

} // namespace velmar::pruebas
