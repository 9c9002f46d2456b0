#pragma once
// The private CUPS scheduler and CUPS-PDF queue that scripts/test starts (scripts/cups-temporal):
// a test prints to it, then waits for its jobs and reads back the PDFs they made.
#include "Herramientas.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <gtest/gtest.h>

namespace velmar::pruebas {

struct Trabajo {
    int id = 0;
    QString estado;
    int copias = 0;
};

class ColaCupsDePrueba {
public:
    QString cola = qEnvironmentVariable("VELMAR_TEST_CUPS_COLA");
    QString carpetaPdf = qEnvironmentVariable("VELMAR_TEST_CUPS_PDF");
    QString servidor = qEnvironmentVariable("CUPS_SERVER");

    bool disponible() const { return !cola.isEmpty() && !carpetaPdf.isEmpty() && !servidor.isEmpty(); }
    static constexpr const char *sinCups = "Sin CUPS de prueba: scripts/test fija CUPS_SERVER, VELMAR_TEST_CUPS_COLA "
                                           "y VELMAR_TEST_CUPS_PDF (scripts/cups-temporal).";

    // A job name of this test alone, since the tests share the queue and may run at once.
    QString tituloUnico(const char *caso) const {
        return QStringLiteral("velmar %1 %2").arg(QLatin1String(caso)).arg(QCoreApplication::applicationPid());
    }

    // The jobs of that name in the order they were sent, once `cuantos` of them exist and the
    // scheduler has finished with all (polled, generous bound).
    QList<Trabajo> esperarTrabajos(const QString &titulo, int cuantos) {
        QList<Trabajo> t;
        for (int intento = 0; intento < 1200; ++intento) {
            t = buscarTrabajos(titulo);
            if (t.size() >= cuantos && std::all_of(t.cbegin(), t.cend(), [](const Trabajo &j) {
                    return j.estado == QLatin1String("completed") || j.estado == QLatin1String("canceled") ||
                           j.estado == QLatin1String("aborted");
                }))
                return t;
            QThread::msleep(100);
        }
        return t;
    }
    Trabajo esperarTrabajo(const QString &titulo) { return esperarTrabajos(titulo, 1).value(0); }

    // The PDF that CUPS-PDF wrote for the job, once completed with those copies; empty (and the
    // test failed) otherwise.
    QString pdfCompletado(const Trabajo &t, int copias) const {
        EXPECT_EQ(t.estado, QStringLiteral("completed"));
        EXPECT_EQ(t.copias, copias);
        const QString pdf = t.estado == QLatin1String("completed") ? pdfDelTrabajo(t.id) : QString();
        EXPECT_FALSE(pdf.isEmpty()) << "Sin PDF del trabajo " << t.id;
        return pdf;
    }
    QString pdfCompletado(const QString &titulo, int copias) { return pdfCompletado(esperarTrabajo(titulo), copias); }

private:
    QTemporaryDir archivos;

    QString pdfDelTrabajo(int id) const {
        const QRegularExpression nombre(QStringLiteral("(^|[^0-9])job_%1([^0-9].*)?\\.pdf$").arg(id));
        for (const QString &f : QDir(carpetaPdf).entryList(QDir::Files))
            if (nombre.match(f).hasMatch()) return QDir(carpetaPdf).filePath(f);
        return {};
    }

    QList<Trabajo> buscarTrabajos(const QString &titulo) {
        const QString prueba = archivos.filePath(QStringLiteral("trabajos.test"));
        QFile f(prueba);
        if (!f.exists() && f.open(QIODevice::WriteOnly))
            f.write("{\n OPERATION Get-Jobs\n GROUP operation-attributes-tag\n"
                    " ATTR charset attributes-charset utf-8\n"
                    " ATTR naturalLanguage attributes-natural-language en\n"
                    " ATTR uri printer-uri $uri\n ATTR keyword which-jobs all\n"
                    " ATTR keyword requested-attributes job-id,job-state,copies,job-name\n"
                    " DISPLAY job-id\n DISPLAY job-state\n DISPLAY copies\n DISPLAY job-name\n}\n");
        f.close();
        // A socket path goes into the URI's host, percent-encoded.
        const QString anfitrion =
            servidor.startsWith(QLatin1Char('/')) ? QString::fromLatin1(QUrl::toPercentEncoding(servidor)) : servidor;
        const QString uri = QStringLiteral("ipp://%1/printers/%2").arg(anfitrion, cola);
        const QString csv = salidaDe(QStringLiteral("ipptool"), {QStringLiteral("-c"), uri, prueba});
        QList<Trabajo> r;
        for (const QString &linea : csv.split(QLatin1Char('\n'))) {
            const QStringList c = linea.split(QLatin1Char(','));
            if (c.size() >= 4 && c.mid(3).join(QLatin1Char(',')) == titulo)
                r.append({c[0].toInt(), c[1], c[2].isEmpty() ? 1 : c[2].toInt()}); // 1 when not asked
        }
        std::sort(r.begin(), r.end(), [](const Trabajo &a, const Trabajo &b) { return a.id < b.id; });
        return r;
    }
};

} // namespace velmar::pruebas
