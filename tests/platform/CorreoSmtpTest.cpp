// The SMTP transport against the run's real SMTP server, and against a listening socket that never
// answers: time-outs, cancelling, UTF-8 text and byte-identical attachments.
#include "CorreoSmtp.h"
#include "ServidorCorreo.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::plataforma;
using namespace velmar::pruebas;

namespace {

TEST(Destinatarios, SeDividenPorPuntoYComaSinEntradasVacias) {
    const struct {
        const char *lista;
        QStringList esperado;
    } casos[] = {
        {"a@x.do", {"a@x.do"}},
        {"a@x.do; b@y.do;", {"a@x.do", "b@y.do"}},
        {" ;; a@x.do ;", {"a@x.do"}},
        {"", {}},
        {";", {}},
    };
    for (const auto &c : casos)
        EXPECT_EQ(dividirDestinatarios(QString::fromUtf8(c.lista)), c.esperado) << c.lista;
}

TEST(Destinatarios, UnaDireccionConSaltoOBlancoNoEsValida) {
    EXPECT_TRUE(direccionValida(QStringLiteral("ana@x.do")));
    // SMTP commands end at a line break, so an address holding one would carry a second RCPT TO
    // into the session. Blanks and angle brackets are refused too, since the command puts its own
    // brackets round the address.
    for (const char *d : {"", "ana@x.do\r\nRCPT TO:<otro@x.do>", "ana @x.do", "<ana@x.do>"})
        EXPECT_FALSE(direccionValida(QString::fromUtf8(d))) << d;
}

TEST(Mime, UnaLineaNuevaEnElAsuntoNoAbreOtraCabecera) {
    MensajeCorreo m;
    m.de = QStringLiteral("ventas@x.do");
    m.para = QStringLiteral("a@x.do");
    m.asunto = QStringLiteral("FACTURA\r\nBcc: intruso@x.do");
    const QByteArray mime = construirMime(m, QDateTime::currentDateTimeUtc(), "L");
    // The line break must not reach the header block raw, yet it is not lost either: the decoded
    // Subject below still equals the original text, break included.
    EXPECT_FALSE(mime.contains("\r\nBcc:"));
    CorreoRecibido c;
    // Headers end at the first blank line, so only that part is handed to the header parser.
    c.cabeceras = mime.left(mime.indexOf("\r\n\r\n"));
    EXPECT_EQ(c.cabecera("Subject"), m.asunto);
}

class Smtp : public ::testing::Test {
protected:
    // A skip in SetUp keeps the test body from running, so without a configured server these tests
    // are reported as skipped and not failed.
    void SetUp() override {
        if (servidorCorreoDePrueba().isEmpty()) GTEST_SKIP() << "VELMAR_TEST_SMTP no está definido";
    }
};

TEST_F(Smtp, ElServidorRecibeTextoUtf8YAdjuntoIdenticos) {
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("1234.pdf"));
    QByteArray bytes;
    // 37 is odd and so shares no factor with 256: any 256 consecutive values of i give each byte
    // once, and 5000 bytes hold 19 full rounds.
    for (int i = 0; i < 5000; ++i)
        bytes += char((i * 37) % 256); // every byte value, lines of any length
    bytes += "\r\n.\r\n";              // the end-of-data mark inside the file
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    // f stays in scope during the send, so it is closed here to have all its bytes on disk before
    // the attachment is read.
    f.close();

    const QString para = direccionUnica(), otro = direccionUnica(), cc = direccionUnica(), bcc = direccionUnica();
    MensajeCorreo m;
    m.de = QStringLiteral("ventas@velmar.do");
    m.deNombre = QStringLiteral("Ventas Peña");
    // Two recipients and a closing semicolon: the envelope below must hold exactly these two for
    // Para, with no empty third one.
    m.para = para + QStringLiteral("; ") + otro + QStringLiteral(";");
    m.cc = cc;
    m.bcc = bcc;
    m.asunto = QStringLiteral("Cotización para el Señor García, con un asunto largo que ocupa más de una línea");
    // A line with a lone dot ends the message in SMTP, so it has to be escaped on the way and must
    // arrive as a single dot again.
    m.cuerpo = QStringLiteral("Estimado Señor García:\r\n.\r\nAdjunto la factura.");
    m.adjuntos = {ruta};

    const ResultadoEnvio r = enviarCorreo(servidorSmtpDePrueba(), m);
    ASSERT_EQ(r.estado, ResultadoEnvio::Estado::Enviado) << r.error.toStdString();

    const auto c = correoPara(para);
    ASSERT_TRUE(c);
    // Each address becomes its own RCPT TO, in the order para, cc, bcc.
    EXPECT_EQ(c->sobre, QStringList({"MAIL FROM:ventas@velmar.do", "RCPT TO:" + para, "RCPT TO:" + otro,
                                     "RCPT TO:" + cc, "RCPT TO:" + bcc}));
    EXPECT_EQ(c->cabecera("Subject"), m.asunto);
    EXPECT_EQ(c->cabecera("From"), QStringLiteral("Ventas Peña <ventas@velmar.do>"));
    EXPECT_EQ(c->cabecera("Cc"), cc);
    // The blind copy is in the envelope, so it is delivered, but no header shows it to the other
    // recipients.
    EXPECT_EQ(c->cabecera("Bcc"), QString());
    ASSERT_EQ(c->partes.size(), 2);
    EXPECT_TRUE(c->partes[0].cabeceras.contains("text/plain; charset=UTF-8"));
    EXPECT_EQ(QString::fromUtf8(c->partes[0].datos), m.cuerpo);
    EXPECT_TRUE(c->partes[1].cabeceras.contains("filename=\"1234.pdf\""));
    EXPECT_TRUE(c->partes[1].cabeceras.contains("application/pdf"));
    EXPECT_EQ(c->partes[1].datos, bytes);
}

TEST_F(Smtp, UnAdjuntoIlegibleOUnaDireccionInvalidaNoLleganAlServidor) {
    MensajeCorreo m;
    m.de = QStringLiteral("ventas@velmar.do");
    m.para = direccionUnica();
    m.adjuntos = {QStringLiteral("/no/existe/1234.pdf")};
    ResultadoEnvio r = enviarCorreo(servidorSmtpDePrueba(), m);
    EXPECT_EQ(r.estado, ResultadoEnvio::Estado::Fallido);
    // The error has to name the file, so that the user can tell which attachment failed.
    EXPECT_TRUE(r.error.contains(QStringLiteral("/no/existe/1234.pdf")));

    m.adjuntos.clear();
    // The first address is still good; one bad entry is enough to fail the whole send instead of
    // being left out.
    m.para += QStringLiteral(";a b@x.do");
    r = enviarCorreo(servidorSmtpDePrueba(), m);
    EXPECT_EQ(r.estado, ResultadoEnvio::Estado::Fallido);
    EXPECT_FALSE(r.datosEntregados);
}

// A real listening socket that accepts and never says a word.
struct ServidorMudo {
    QTcpServer socket;
    // With no port given the system picks a free one, which servidor reads back with serverPort.
    // The system completes connections to a listening socket by itself, so the client connects and
    // then waits for a greeting that does not come.
    ServidorMudo() { socket.listen(QHostAddress::LocalHost); }
    ServidorSmtp servidor(int segundos) const {
        ServidorSmtp s;
        s.host = QStringLiteral("127.0.0.1");
        s.puerto = socket.serverPort();
        // Both limits get the same value, so the test does not depend on which of the two the wait
        // falls under.
        s.segundosConexion = segundos;
        s.segundosEnvio = segundos;
        return s;
    }
};

MensajeCorreo mensajeSimple() {
    MensajeCorreo m;
    m.de = QStringLiteral("ventas@velmar.do");
    m.para = QStringLiteral("cliente@x.do");
    m.asunto = QStringLiteral("FACTURA");
    return m;
}

TEST(SmtpMudo, ElEnvioTerminaPorTiempoYElProgramaSigueAtendiendo) {
    ServidorMudo mudo;
    ASSERT_TRUE(mudo.socket.isListening());
    EnvioSmtp envio;
    // The spy must be connected before iniciar, or a send that ends early could go unseen.
    QSignalSpy terminado(&envio, &EnvioSmtp::terminado);
    int latidos = 0;
    QTimer latido;
    QObject::connect(&latido, &QTimer::timeout, [&] { ++latidos; });
    latido.start(20);
    ASSERT_TRUE(envio.iniciar(mudo.servidor(1), mensajeSimple()));
    EXPECT_FALSE(envio.iniciar(mudo.servidor(1), mensajeSimple())); // one at a time
    // wait runs the event loop, which lets the 20 ms timer beat and the result arrive. Its 20
    // seconds are only a ceiling, far above the 1 second limit given to the send.
    ASSERT_TRUE(terminado.wait(20000));
    const auto r = terminado.at(0).at(0).value<ResultadoEnvio>();
    EXPECT_EQ(r.estado, ResultadoEnvio::Estado::Fallido);
    EXPECT_TRUE(r.porTiempo);
    EXPECT_TRUE(r.sinConexion); // no greeting: the host is taken as unavailable
    EXPECT_FALSE(r.datosEntregados);
    EXPECT_GT(latidos, 0); // the event loop ran while the send waited
    EXPECT_FALSE(envio.enCurso());
}

TEST(SmtpMudo, CancelarTerminaElEnvioSinEsperarElTiempo) {
    ServidorMudo mudo;
    EnvioSmtp envio;
    QSignalSpy terminado(&envio, &EnvioSmtp::terminado);
    // With a limit of 600 seconds and a wait of 20, only the cancel can end the send in time for
    // the test to pass.
    ASSERT_TRUE(envio.iniciar(mudo.servidor(600), mensajeSimple()));
    QTimer::singleShot(100, &envio, &EnvioSmtp::cancelar);
    ASSERT_TRUE(terminado.wait(20000));
    EXPECT_EQ(terminado.at(0).at(0).value<ResultadoEnvio>().estado, ResultadoEnvio::Estado::Cancelado);
}

TEST(SmtpMudo, DestruirUnEnvioEnCursoLoCancela) {
    ServidorMudo mudo;
    // Held by pointer so that the test chooses the moment of destruction, while the send is still
    // waiting for the server.
    auto envio = std::make_unique<EnvioSmtp>();
    ASSERT_TRUE(envio->iniciar(mudo.servidor(600), mensajeSimple()));
    envio.reset(); // waits for its thread, which the cancel ends
    // Runs whatever is still queued now that the object is gone, so a late delivery to it would
    // show up here.
    QCoreApplication::processEvents();
}

} // namespace
