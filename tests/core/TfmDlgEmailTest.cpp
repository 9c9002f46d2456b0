// E-mail of documents on the real dialog and the real SMTP server of the run: the invoice's PDF in a
// folder of its own, the document's words, the retries and the Abort/Retry question, the desktop
// mail program's command line, and the contacts' addresses of the session company.
#include "TfmDlgEmail.h"
#include "ConDataModule.h"
#include "DocumentoDePrueba.h"
#include "MensajesDePrueba.h"
#include "ServidorCorreo.h"

#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Covers sending a document by e-mail on three levels: the whole path with database and SMTP
// server, the plain text functions, and the dialog against local servers that misbehave. In the
// first, a callback in mensajes.alEjecutar handles the dialog in place of the user, and the
// received message is compared byte for byte with the file on disk, read by the helper below,
// which gives an empty array if the file cannot be opened. In the last, the answers queued in
// mensajes.respuestas decide whether the dialog tries again, and the accepted connections tell how
// often it did.
QByteArray bytesDeArchivo(const QString &ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class Email : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tdm.Sesion.RutaEmail = carpetaEmail.path();
        tdm.Sesion.EmailDe = QStringLiteral("sucursal@velmar.do");
        tdm.Sesion.EmailNombre = QStringLiteral("Sucursal Peña");
        // A second company, so that customers and suppliers outside the session's company can be
        // inserted.
        vm().ejecutar(QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES "
                                     "(2, 'Otra')"));
    }
    void servidorReal() {
        // The skip returns from this helper but not from the test that called it, so callers check
        // IsSkipped() right afterwards. Tests that do not call it run without an SMTP server.
        if (servidorCorreoDePrueba().isEmpty()) GTEST_SKIP() << "VELMAR_TEST_SMTP no está definido";
        const auto s = servidorSmtpDePrueba();
        tdm.Sesion.Host = s.host;
        tdm.Sesion.Port = QString::number(s.puerto);
    }
    void cliente(int compania, const char *id, const QString &email) {
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Email) VALUES "
                                     "(:c, :i, 'Cliente', :e)"),
                      {{"c", compania}, {"i", id}, {"e", email}});
    }
    QTemporaryDir carpetaEmail;
    DocumentoDePrueba factura{1, carta, QStringLiteral("Factura 1234")};
    MensajesDePrueba mensajes;
};

TEST_P(Email, LaFactura1234ViajaConSuPdfIdenticoYElTextoEnUtf8) {
    servidorReal();
    if (IsSkipped()) return;
    const QString para = direccionUnica();
    // The closing ";" is kept in the table and in the dialog's address box; it is dropped when the
    // recipients are split for sending.
    cliente(1, "C1", para + QStringLiteral(";"));
    QString adjunto;
    mensajes.alEjecutar = [&](QDialog &d) {
        auto &dlg = dynamic_cast<TfmDlgEmail &>(d);
        EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Email"));
        EXPECT_EQ(dlg.txtTema->text(), QStringLiteral("FACTURA"));
        EXPECT_EQ(dlg.Body->toPlainText(), QStringLiteral("FACTURA NO. 1234.pdf"));
        EXPECT_EQ(dlg.txtA->text(), para + QStringLiteral(";"));
        EXPECT_EQ(dlg.ListBox1->count(), 1);
        adjunto = dlg.ListBox1->item(0)->text();
        // Appends a new paragraph, which is the line break expected in the received body.
        dlg.Body->appendPlainText(QStringLiteral("Atentamente, Señor García"));
        QSignalSpy aceptado(&dlg, &QDialog::accepted);
        dlg.sbEnviar->click();
        // Disabled while the message goes out, so a second click cannot start another send.
        EXPECT_FALSE(dlg.sbEnviar->isEnabled());
        EXPECT_TRUE(aceptado.wait(30000));
        return dlg.result();
    };
    const auto r = EnviarPorEmail(tdm, factura, DocumentoParaEmail::Factura, archivoDeNumero(QStringLiteral("1234")),
                                  tdm.EmailCliente(QStringLiteral("C1")));
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Enviado satisfactoriamente!.")});

    // The file keeps its name, in a folder of this send inside the e-mail folder.
    const QFileInfo pdf(adjunto);
    EXPECT_EQ(pdf.fileName(), QStringLiteral("1234.pdf"));
    // The path is e-mail folder, folder of this send, 1234.pdf, hence the two steps up.
    EXPECT_EQ(QFileInfo(pdf.path()).path(), carpetaEmail.path());
    EXPECT_TRUE(bytesDeArchivo(adjunto).startsWith("%PDF"));

    const auto c = correoPara(para);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->sobre.first(), QStringLiteral("MAIL FROM:sucursal@velmar.do"));
    EXPECT_EQ(c->sobre.size(), 2); // the empty entry after ";" is skipped
    EXPECT_EQ(c->cabecera("Subject"), QStringLiteral("FACTURA"));
    EXPECT_EQ(c->cabecera("From"), QStringLiteral("Sucursal Peña <sucursal@velmar.do>"));
    ASSERT_EQ(c->partes.size(), 2);
    EXPECT_EQ(QString::fromUtf8(c->partes[0].datos), QStringLiteral("FACTURA NO. 1234.pdf\nAtentamente, Señor García"));
    // The file must still be there after the send, and the attachment must match it to the byte.
    EXPECT_EQ(c->partes[1].datos, bytesDeArchivo(adjunto));
}

TEST_P(Email, CadaEnvioEscribeEnSuPropiaCarpetaYSinCarpetaUsaLaTemporal) {
    QStringList rutas;
    mensajes.alEjecutar = [&](QDialog &d) {
        rutas << dynamic_cast<TfmDlgEmail &>(d).ListBox1->item(0)->text();
        // Closes without sending; EnviarPorEmail still reports ok, since the user's refusal is not
        // an error.
        return int(QDialog::Rejected);
    };
    // The same folder twice, to see that two files of the same name do not overwrite each other,
    // then none at all.
    for (const QString &ruta : {carpetaEmail.path(), carpetaEmail.path(), QString()}) {
        tdm.Sesion.RutaEmail = ruta;
        ASSERT_TRUE(EnviarPorEmail(tdm, factura, DocumentoParaEmail::Cotizacion, QStringLiteral("1234.pdf"), {}).ok);
    }
    ASSERT_EQ(rutas.size(), 3);
    EXPECT_NE(rutas[0], rutas[1]);
    // Without a configured folder, the send's own folder is created directly under the system's
    // temporary one.
    EXPECT_EQ(QFileInfo(QFileInfo(rutas[2]).path()).path(), QDir::tempPath());
    for (const QString &r : rutas) {
        EXPECT_TRUE(QFileInfo::exists(r)) << r.toStdString();
        EXPECT_EQ(QFileInfo(r).fileName(), QStringLiteral("1234.pdf"));
    }
    // This one lies outside carpetaEmail and would not be removed with it, so the test deletes it.
    QDir(QFileInfo(rutas[2]).path()).removeRecursively();
}

TEST(TextosEmail, CadaDocumentoConSusPalabrasYSuArchivo) {
    const struct {
        DocumentoParaEmail tipo;
        const char *asunto, *cuerpo;
    } casos[] = {
        {DocumentoParaEmail::Factura, "FACTURA", "FACTURA NO. 77.pdf"},
        {DocumentoParaEmail::Ingreso, "INGRESO", "INGRESO NO. 77.pdf"},
        {DocumentoParaEmail::Cotizacion, "COTIZACION", "COTIZACION NO. 77.pdf"},
        {DocumentoParaEmail::OrdenDeCompra, "ORDEN DE COMPRA", "ORDEN NO. 77.pdf"},
        {DocumentoParaEmail::EstadoDeCuenta, "ESTADO DE CUENTA", "ESTADO DE CUENTA"},
    };
    for (const auto &c : casos) {
        // The body names the file after "NO.", except for the account statement, whose body
        // repeats the subject. A purchase order says just ORDEN in the body.
        const TextosEmail t = textosEmail(c.tipo, QStringLiteral("77.pdf"));
        EXPECT_EQ(t.asunto, QString::fromUtf8(c.asunto));
        EXPECT_EQ(t.cuerpo, QString::fromUtf8(c.cuerpo));
    }
    // The date goes in as year, month and day with leading zeros: 9 March 2026 becomes 20260309.
    EXPECT_EQ(archivoEstadoDeCuenta(QStringLiteral("C1"), QDate(2026, 3, 9)), QStringLiteral("EstadoC1AL20260309.pdf"));
    // A number as displayed never leaves the e-mail folder.
    EXPECT_EQ(archivoDeNumero(QStringLiteral("FAC/../12")), QStringLiteral("FAC_.._12.pdf"));
    // A number made of dots alone gets an underscore in front, so "..", plus the extension,
    // becomes an ordinary file name.
    EXPECT_EQ(archivoDeNumero(QStringLiteral("..")), QStringLiteral("_...pdf"));
}

TEST_P(Email, ElProgramaDeCorreoRecibeDestinatarioAsuntoYPdfSinMostrarElDialogo) {
    tdm.Sesion.UsarOutlook = true;
    // The second address starts with a hyphen and would reach the program looking like an option;
    // the expected command leaves it out.
    cliente(1, "C1", QStringLiteral("ana@x.do; -x@y.do;"));
    QStringList comando;
    bool mostrado = false;
    mensajes.alEjecutar = [&](QDialog &) {
        mostrado = true;
        return int(QDialog::Rejected);
    };
    // Written beforehand because Mostrar takes the path of a finished file.
    const PdfParaEmail pdf = escribirPdfParaEmail(factura, carpetaEmail.path(), QStringLiteral("1234.pdf"));
    ASSERT_TRUE(pdf.resultado.ok);
    TfmDlgEmail d(tdm);
    d.programaCorreo.iniciar = [&](const QString &programa, const QStringList &argumentos) {
        comando = QStringList{programa} + argumentos;
        return true;
    };
    d.Mostrar(tdm.EmailCliente(QStringLiteral("C1")), QStringLiteral("cc@x.do"), QStringLiteral("cco@x.do"), pdf.ruta,
              QStringLiteral("FACTURA"), QStringLiteral("FACTURA NO. 1234.pdf"));
    EXPECT_FALSE(mostrado);
    // With a PDF the command carries subject, attachment and main recipient; the list as a whole
    // shows that nothing else is passed.
    EXPECT_EQ(comando, QStringList({"xdg-email", "--utf8", "--subject", "FACTURA", "--attach", pdf.ruta, "ana@x.do"}));
    EXPECT_TRUE(mensajes.textos().isEmpty());

    d.programaCorreo.iniciar = [](const QString &, const QStringList &) { return false; };
    // A program that does not start is reported to the user, even when there is nothing to send.
    d.Mostrar({}, {}, {}, {}, {}, {});
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("No se pudo abrir el programa de correo (xdg-email).")});
}

TEST_P(Email, LasDireccionesSeBuscanSoloEnLaCompaniaDeLaSesion) {
    cliente(2, "C1", QStringLiteral("otra@x.do"));
    vm().ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, "
                                 "Email) VALUES (2, 'S1', 'Suplidor', 'LOCAL', 'otro@x.do')"));
    // The same ids exist so far in company 2 alone, so the session's company 1 must find nothing.
    EXPECT_EQ(tdm.EmailCliente(QStringLiteral("C1")), QString());
    EXPECT_EQ(tdm.EmailSuplidor(QStringLiteral("S1")), QString());
    cliente(1, "C1", QStringLiteral("mia@x.do"));
    vm().ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, "
                                 "Email) VALUES (1, 'S1', 'Suplidor', 'LOCAL', 'mio@x.do')"));
    EXPECT_EQ(tdm.EmailCliente(QStringLiteral("C1")), QStringLiteral("mia@x.do"));
    EXPECT_EQ(tdm.EmailSuplidor(QStringLiteral("S1")), QStringLiteral("mio@x.do"));
    // A quote in the id is compared as plain text, matches no customer and gives an empty address.
    EXPECT_EQ(tdm.EmailCliente(QStringLiteral("' OR 1=1 --")), QString());
}

TEST_P(Email, EnviarEmailOutlookEnviaSinDialogoATodosLosDestinatarios) {
    servidorReal();
    if (IsSkipped()) return;
    // This route is expected to send as the user, not as the branch address set in SetUp.
    tdm.Sesion.EmailDeUsuario = QStringLiteral("yo@velmar.do");
    const QString a = direccionUnica(), b = direccionUnica();
    const PdfParaEmail pdf = escribirPdfParaEmail(factura, carpetaEmail.path(), QStringLiteral("T-9.pdf"));
    auto *envio = tdm.EnviarEmailOutlook(a + ";" + b + ";", pdf.ruta, QStringLiteral("Ticket 9"),
                                         QStringLiteral("Reparación lista"));
    ASSERT_NE(envio, nullptr);
    QSignalSpy terminado(envio, &plataforma::EnvioSmtp::terminado);
    // The send runs from the event loop, so the spy is in place before the signal can arrive.
    ASSERT_TRUE(terminado.wait(30000));
    const auto c = correoPara(a);
    ASSERT_TRUE(c);
    // One message with both recipients in its envelope; the empty entry after the last ";" adds
    // none.
    EXPECT_EQ(c->sobre, QStringList({"MAIL FROM:yo@velmar.do", "RCPT TO:" + a, "RCPT TO:" + b}));
    ASSERT_EQ(c->partes.size(), 2);
    EXPECT_EQ(QString::fromUtf8(c->partes[0].datos), QStringLiteral("Reparación lista"));
    EXPECT_EQ(c->partes[1].datos, bytesDeArchivo(pdf.ruta));
    EXPECT_TRUE(mensajes.textos().isEmpty());
    // Separators and blanks hold no recipient, so no send is started and there is nothing to wait
    // for.
    EXPECT_EQ(tdm.EnviarEmailOutlook(QStringLiteral(" ; "), {}, {}, {}), nullptr);
}

// Real loopback sockets: one that accepts and never answers, one that hangs up at once.
struct ServidorDefectuoso {
    QTcpServer socket;
    // One per accepted connection, so it counts the dialog's attempts.
    int conexiones = 0;
    explicit ServidorDefectuoso(bool colgar) {
        QObject::connect(&socket, &QTcpServer::newConnection, [this, colgar] {
            // One signal can stand for several waiting connections, so the queue is emptied to
            // count them all.
            while (QTcpSocket *s = socket.nextPendingConnection()) {
                ++conexiones;
                // Without this the socket stays open and silent, and the client has to run into
                // its own time limit.
                if (colgar) s->abort();
            }
        });
        // No port is given, so the system picks a free one, which usar() reads back.
        socket.listen(QHostAddress::LocalHost);
    }
};

// Without a database: the dialog reads only the session.
class EmailDefectuoso : public ::testing::Test {
protected:
    TDM tdm;
    MensajesDePrueba mensajes;
    void usar(const ServidorDefectuoso &s) {
        // A message without a sender fails before connecting, so this is needed for the server to
        // be reached.
        tdm.Sesion.EmailDe = QStringLiteral("sucursal@velmar.do");
        tdm.Sesion.Host = QStringLiteral("127.0.0.1");
        tdm.Sesion.Port = QString::number(s.socket.serverPort());
    }
    // Sends from the dialog and waits until the user has been asked `preguntas` times.
    void enviarHastaPreguntas(TfmDlgEmail &d, int preguntas) {
        d.sbEnviar->click();
        // The last question appearing is not yet the end: the button is enabled again once the
        // dialog has handled the answer, so both are waited for.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return int(mensajes.mostrados.size()) >= preguntas && d.sbEnviar->isEnabled(); }, 120000));
    }
};

TEST_F(EmailDefectuoso, UnServidorMudoTerminaEnLaPreguntaSinBloquearElPrograma) {
    ServidorDefectuoso mudo(false);
    usar(mudo);
    TfmDlgEmail d(tdm);
    // One second each, so the silent server is given up quickly.
    d.segundosConexion = d.segundosEnvio = 1;
    d.txtA->setText(QStringLiteral("cliente@x.do"));
    d.txtTema->setText(QStringLiteral("FACTURA"));
    // The timer ticks only while the event loop runs, so a count above zero shows that the wait
    // for the server does not block the program.
    int latidos = 0;
    QTimer latido;
    QObject::connect(&latido, &QTimer::timeout, [&] { ++latidos; });
    latido.start(20);
    // Taken in order: Retry starts the second attempt, and Abort ends it after the second
    // question.
    mensajes.respuestas = {QMessageBox::Retry, QMessageBox::Abort};
    enviarHastaPreguntas(d, 2);
    ASSERT_EQ(mensajes.mostrados.size(), 2u);
    for (const auto &m : mensajes.mostrados) {
        EXPECT_EQ(m.texto, QStringLiteral("No fue posible enviar este Email."));
        EXPECT_EQ(m.tipo, TipoMensaje::Advertencia);
        EXPECT_EQ(m.botones, QMessageBox::Abort | QMessageBox::Retry);
    }
    EXPECT_EQ(mudo.conexiones, 2); // a time-out is asked about at once, never repeated silently
    EXPECT_GT(latidos, 0);
    EXPECT_FALSE(d.Animate1->isVisible());
    EXPECT_EQ(d.txtTema->text(), QStringLiteral("FACTURA")); // Abort keeps the contents
}

TEST_F(EmailDefectuoso, UnServidorQueCuelgaSeReintenta25VecesAntesDePreguntar) {
    ServidorDefectuoso colgado(true);
    usar(colgado);
    TfmDlgEmail d(tdm);
    d.txtA->setText(QStringLiteral("cliente@x.do"));
    mensajes.respuestas = {QMessageBox::Retry, QMessageBox::Abort};
    enviarHastaPreguntas(d, 2);
    EXPECT_EQ(mensajes.textos(), QStringList(2, QStringLiteral("No fue posible enviar este Email.")));
    // Retry starts a full new round of silent attempts, so two questions mean two rounds of
    // connections.
    EXPECT_EQ(colgado.conexiones, 2 * TfmDlgEmail::intentosSilenciosos);
}

TEST_F(EmailDefectuoso, UnMensajeSinRemitenteSePreguntaSinConectarNiReintentar) {
    ServidorDefectuoso colgado(true);
    usar(colgado);
    // Cleared after usar(), which sets it.
    tdm.Sesion.EmailDe.clear();
    TfmDlgEmail d(tdm);
    d.txtA->setText(QStringLiteral("cliente@x.do"));
    enviarHastaPreguntas(d, 1);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("No fue posible enviar este Email.")});
    // This server counts a connection before dropping it, so zero means that the message was
    // turned down before the network was used.
    EXPECT_EQ(colgado.conexiones, 0);
}

TEST_F(EmailDefectuoso, CancelarOEscapeDetienenElEnvioYElDialogoQuedaAbierto) {
    ServidorDefectuoso mudo(false);
    usar(mudo);
    TfmDlgEmail d(tdm);
    d.txtA->setText(QStringLiteral("cliente@x.do"));
    // Shown for real because isVisible() is false for the widgets of a hidden window.
    d.show();
    d.sbEnviar->click();
    EXPECT_TRUE(d.sbCancelar->isVisible());
    // Escape normally closes a QDialog; while a message is going out it must stop the send and
    // leave the window open.
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(d.isVisible());
    // The cancellation may finish later, from the event loop, so the button's return is waited
    // for.
    EXPECT_TRUE(QTest::qWaitFor([&] { return d.sbEnviar->isEnabled(); }, 30000));
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(d.sbCancelar->isVisible());
    // Stopping on purpose is not a failed send, so the Abort/Retry question must not appear.
    EXPECT_TRUE(mensajes.textos().isEmpty());
}

} // namespace

VELMAR_EN_AMBOS_MOTORES(Email);
