#pragma once
// The private SMTP server of the test run (scripts/smtp-temporal) and a reader of what it received:
// the envelope and the message split into its MIME parts, decoded.
#include "CorreoSmtp.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>
#include <optional>

namespace velmar::pruebas {

struct ParteCorreo {
    QByteArray cabeceras; // as received
    QByteArray datos;     // decoded
};

struct CorreoRecibido {
    QStringList sobre; // "MAIL FROM:..." and "RCPT TO:..." lines
    QByteArray cabeceras;
    QList<ParteCorreo> partes;

    // A header's value with encoded words decoded.
    QString cabecera(const QByteArray &nombre) const {
        for (QByteArray linea : QByteArray(cabeceras).replace("\r\n ", " ").split('\n')) {
            linea = linea.trimmed();
            if (!linea.toLower().startsWith(nombre.toLower() + ":")) continue;
            QString r;
            for (const QByteArray &palabra : linea.mid(nombre.size() + 1).trimmed().split(' ')) {
                if (palabra.startsWith("=?UTF-8?B?") && palabra.endsWith("?="))
                    r += QString::fromUtf8(QByteArray::fromBase64(palabra.mid(10, palabra.size() - 12)));
                else
                    r += (r.isEmpty() ? "" : " ") + QString::fromUtf8(palabra);
            }
            return r;
        }
        return {};
    }
};

// host:port of the server, or empty when the run has none.
inline QString servidorCorreoDePrueba() { return qEnvironmentVariable("VELMAR_TEST_SMTP"); }

inline plataforma::ServidorSmtp servidorSmtpDePrueba() {
    const QString hp = servidorCorreoDePrueba();
    plataforma::ServidorSmtp s;
    s.host = hp.section(u':', 0, 0);
    s.puerto = hp.section(u':', 1).toInt();
    s.segundosConexion = 10;
    s.segundosEnvio = 30;
    return s;
}

// An address no other test uses, so parallel tests find their own message.
inline QString direccionUnica() {
    return QStringLiteral("p%1@prueba.do").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
}

inline QList<ParteCorreo> partesMime(const QByteArray &cuerpo, const QByteArray &limite) {
    QList<ParteCorreo> r;
    const QList<QByteArray> trozos = cuerpo.split('\n');
    QByteArray actual;
    bool dentro = false;
    const auto cerrar = [&] {
        if (!dentro) return;
        const qsizetype fin = actual.indexOf("\r\n\r\n");
        ParteCorreo p{actual.left(fin), actual.mid(fin + 4)};
        if (p.cabeceras.contains("base64")) p.datos = QByteArray::fromBase64(p.datos);
        r << p;
        actual.clear();
    };
    for (const QByteArray &l : trozos) {
        const QByteArray linea = l.endsWith('\r') ? l.chopped(1) : l;
        if (linea == "--" + limite || linea == "--" + limite + "--") {
            cerrar();
            dentro = linea == "--" + limite;
            continue;
        }
        if (dentro) actual += l + "\n";
    }
    return r;
}

// The message whose envelope names `destinatario`, in the run server's folder unless another is
// given; waits a little for the file to appear.
inline std::optional<CorreoRecibido> correoPara(const QString &destinatario, const QString &enCarpeta = {}) {
    const QDir carpeta(enCarpeta.isEmpty() ? qEnvironmentVariable("VELMAR_TEST_SMTP_CORREOS") : enCarpeta);
    QElapsedTimer reloj;
    reloj.start();
    do {
        for (const QString &nombre : carpeta.entryList({QStringLiteral("*.sobre")}, QDir::Files, QDir::Name)) {
            QFile s(carpeta.filePath(nombre));
            if (!s.open(QIODevice::ReadOnly)) continue;
            const QStringList sobre = QString::fromUtf8(s.readAll()).split(u'\n', Qt::SkipEmptyParts);
            if (!sobre.contains(QStringLiteral("RCPT TO:") + destinatario)) continue;
            QFile e(carpeta.filePath(nombre.chopped(6) + QStringLiteral(".eml")));
            if (!e.open(QIODevice::ReadOnly)) continue;
            const QByteArray crudo = e.readAll();
            CorreoRecibido c;
            c.sobre = sobre;
            const qsizetype fin = crudo.indexOf("\r\n\r\n");
            c.cabeceras = crudo.left(fin);
            const qsizetype b = c.cabeceras.indexOf("boundary=\"");
            if (b >= 0) {
                const QByteArray limite = c.cabeceras.mid(b + 10, c.cabeceras.indexOf('"', b + 10) - b - 10);
                c.partes = partesMime(crudo.mid(fin + 4), limite);
            }
            return c;
        }
        QThread::msleep(50);
    } while (reloj.elapsed() < 5000);
    return std::nullopt;
}

// A server of one test's own: the run's server program on another free port, writing to a folder
// of its own. With `limite` it stops listening after accepting that many messages, as a server that
// goes away in the middle of a run. Killed when the object goes.
class ServidorCorreoPropio {
public:
    explicit ServidorCorreoPropio(int limite = 0) {
        const QString programa = qEnvironmentVariable("VELMAR_TEST_SMTP_PROGRAMA");
        if (programa.isEmpty() || !carpeta_.isValid()) return;
        QStringList argumentos{programa, QStringLiteral("0"), carpeta_.path()};
        if (limite > 0) argumentos << QString::number(limite);
        proceso_.start(QStringLiteral("/usr/bin/python3"), argumentos);
        // It prints the port it took once it listens.
        QElapsedTimer reloj;
        reloj.start();
        while (!proceso_.canReadLine() && reloj.elapsed() < 10000 && proceso_.state() != QProcess::NotRunning)
            proceso_.waitForReadyRead(100);
        if (proceso_.canReadLine()) puerto_ = proceso_.readLine().trimmed().toInt();
    }
    ~ServidorCorreoPropio() {
        proceso_.kill();
        proceso_.waitForFinished(5000);
    }
    bool iniciado() const { return puerto_ > 0; }
    int puerto() const { return puerto_; }
    QString carpeta() const { return carpeta_.path(); }

private:
    QTemporaryDir carpeta_;
    QProcess proceso_;
    int puerto_ = 0;
};

} // namespace velmar::pruebas
