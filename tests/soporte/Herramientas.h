#pragma once
// Runs the command-line tools the tests read outputs with (poppler-utils, unzip, ipptool).
#include "BaseDePrueba.h"

#include <QImage>
#include <QProcess>
#include <QString>
#include <QStringList>

namespace velmar::pruebas {

// Standard output of the tool; empty when it could not run or failed.
inline QByteArray bytesDe(const QString &programa, const QStringList &argumentos) {
    QProcess p;
    p.start(programa, argumentos);
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
    return p.readAllStandardOutput();
}

inline QString salidaDe(const QString &programa, const QStringList &argumentos) {
    return QString::fromUtf8(bytesDe(programa, argumentos));
}

// One page rendered in grey at that resolution, as a viewer shows it (rotation applied).
inline QImage imagenPaginaPdf(const QString &pdf, int pagina, int dpi) {
    return QImage::fromData(
        bytesDe(QStringLiteral("pdftoppm"),
                {QStringLiteral("-gray"), QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                 QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"), QString::number(pagina), pdf}),
        "PNG");
}

// Size of one page as a viewer shows it, "W x H" in points: pdfinfo's page size, turned when the
// page carries a rotation of 90 or 270 degrees.
inline QString tamanoPaginaPdf(const QString &pdf, int pagina) {
    const QString info = salidaDe(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), QString::number(pagina),
                                                              QStringLiteral("-l"), QString::number(pagina), pdf});
    QString ancho, alto;
    int giro = 0;
    for (const QString &linea : info.split(QLatin1Char('\n'))) {
        if (!linea.startsWith(QLatin1String("Page "))) continue;
        const QString valor = linea.section(QLatin1Char(':'), 1).trimmed();
        if (linea.contains(QLatin1String(" size:"))) {
            const QStringList partes = valor.split(QLatin1Char(' '));
            if (partes.size() >= 3) ancho = partes[0], alto = partes[2];
        } else if (linea.contains(QLatin1String(" rot:")))
            giro = valor.toInt();
    }
    if (giro % 180 != 0) std::swap(ancho, alto);
    return ancho + QStringLiteral(" x ") + alto;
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
