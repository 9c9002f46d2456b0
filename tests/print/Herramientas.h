#pragma once
// Runs the command-line tools the tests read outputs with (poppler-utils, unzip, ipptool).
#include "BaseDePrueba.h"

#include <QProcess>
#include <QString>
#include <QStringList>

namespace velmar::pruebas {

// Standard output of the tool; empty when it could not run or failed.
inline QString salidaDe(const QString &programa, const QStringList &argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// pdfinfo's "Page    N size: W x H pts" of one page, as "W x H".
inline QString tamanoPaginaPdf(const QString &pdf, int pagina) {
    const QString info = salidaDe(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(pagina),
                                                              QStringLiteral("-l"), QString::number(pagina), pdf});
    for (const QString &linea : info.split(QLatin1Char('\n')))
        if (linea.contains(QLatin1String(" size:"))) {
            const QString resto = linea.section(QLatin1String("size:"), 1).trimmed();
            return resto.section(QLatin1String(" pts"), 0, 0);
        }
    return {};
}

inline QString textoPaginaPdf(const QString &pdf, int pagina) {
    return salidaDe(QStringLiteral("pdftotext"), {QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
                                                  QString::number(pagina), pdf, QStringLiteral("-")});
}

inline int paginasPdf(const QString &pdf) {
    const QString info = salidaDe(QStringLiteral("pdfinfo"), {pdf});
    for (const QString &linea : info.split(QLatin1Char('\n')))
        if (linea.startsWith(QLatin1String("Pages:"))) return linea.mid(6).trimmed().toInt();
    return -1;
}

} // namespace velmar::pruebas
