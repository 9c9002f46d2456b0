// The mass e-mail on the real dialog and the run's SMTP server: who is counted and sent, the
// quotation copies attached (and undone when their message fails), the unavailable host, the
// server lost in the middle of a run, the desktop mail program and the test message.
#include "TfmDlgEmailAll.h"
#include "ConDataModule.h"
#include "Contadores.h"
#include "CotizacionesMasivas.h"
#include "DocumentoDePrueba.h"
#include "MensajesDePrueba.h"
#include "ServidorCorreo.h"

#include <QCheckBox>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTcpServer>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Runs mass mailings from the dialog's own entry points and checks three results: the messages
// shown to the clerk, the rows and counters in the database, and the mail the server received. The
// dialog is not executed normally: a callback in mensajes.alEjecutar takes its place, so it has to
// be installed before EnviarEmailMasivo or EnviarCotizacionMasiva is called. Tests that need
// something to happen in the middle of a send hang it on the status bar's "Sending message" text.
// The session in tdm supplies server and sender, and a test that needs another server changes it
// before the run.
class EmailMasivo : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // A skip or fatal failure only returns from the base SetUp, so it has to be looked at here
        // before using a fixture that may not be ready.
        if (IsSkipped() || HasFatalFailure()) return;
        // Skips the whole fixture, including the tests that later replace the port or use the mail
        // program instead.
        if (servidorCorreoDePrueba().isEmpty()) GTEST_SKIP() << "VELMAR_TEST_SMTP no está definido";
        const auto s = servidorSmtpDePrueba();
        tdm.Sesion.Host = s.host;
        tdm.Sesion.Port = QString::number(s.puerto);
        // The two senders differ so that a MAIL FROM check can tell which one was used; the mass
        // mailing is expected to use this one.
        tdm.Sesion.EmailDe = QStringLiteral("sucursal@velmar.do");
        tdm.Sesion.EmailDeUsuario = QStringLiteral("usuario@velmar.do");
        tdm.Sesion.RutaEmail = carpeta.path();
    }
    ClienteMasivo cliente(const char *id, bool seleccionado, bool enviado = false) {
        ClienteMasivo c;
        c.IdCliente = QString::fromLatin1(id);
        // A fresh address per customer lets correoPara find that customer's message among the
        // others on the server.
        c.Email = direccionUnica();
        c.Seleccionado = seleccionado;
        c.Enviado = enviado;
        return c;
    }
    // Shows the dialog through the seam: `antes` fills it, then "Enviar" runs to the end.
    void enviar(TfmDlgEmailAll &d, std::function<void()> antes = {}) {
        // Stored here and run later, when the method under test executes the dialog. The dialog is
        // captured by reference, but `antes` by copy, because the parameter is gone once this
        // function returns.
        mensajes.alEjecutar = [&d, antes](QDialog &dialogo) {
            // Another dialog reaching the callback is answered as rejected without starting a run.
            if (&dialogo != &d) return int(QDialog::Rejected);
            d.show();
            if (antes) antes();
            QSignalSpy fin(&d, &QDialog::finished);
            d.sbEnviar->click();
            // wait() counts signals that arrive after it starts, so this relies on the run ending
            // from the event loop and not inside click(). A run that ended inside click() would
            // fail here after 60 seconds.
            EXPECT_TRUE(fin.wait(60000));
            // Handed back as the dialog's exec code, so the caller sees the outcome of the real
            // run.
            return d.result();
        };
    }
    // Template quotation 700 with two lines; quotations numbered from 41.
    void plantillaDeCotizacion() {
        // Numero holds the last number taken and Inc the step, so with 40 and 1 the first copies
        // become 41 and 42.
        vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 40, Inc = 1 WHERE IdCompania = 1 AND IdSucursal "
                                     "= 1 AND IdDocumento = 16"));
        vm().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero) "
                                     "VALUES (1, 1, 16, 700, 7)"));
        // Two lines make copied and deleted lines countable: each complete copy adds two rows to
        // the template's two.
        for (int linea : {900, 901})
            vm().ejecutar(QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                         "IdOrdenDetalle) VALUES (1, 1, 16, 700, :l)"),
                          {{"l", linea}});
    }
    // The dialog's customers in the customer table.
    void clientes(const TfmDlgEmailAll &d) {
        // Call it after changing an address in dxClientes, so that the table and the dialog hold
        // the same one.
        for (const auto &c : d.dxClientes)
            vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Email) VALUES "
                                         "(1, :c, 'Cliente', :e)"),
                          {{"c", c.IdCliente}, {"e", c.Email}});
    }
    // Its quotation printed for each customer.
    static void conCotizacion(TfmDlgEmailAll &d) {
        d.imprimirCotizacion = [](int, const QString &) { return std::make_unique<DocumentoDePrueba>(1, carta); };
    }
    // Another workstation, which waits two seconds at most.
    std::unique_ptr<db::Conexion> otraEstacion() {
        // Can come back null, so callers assert it before use. The limit matters because one
        // thread drives both connections: if the run held a lock the other needs, waiting without
        // end would hang the test.
        auto otra = base().otraConexion();
        if (otra) limitarEspera(*otra, 2000);
        return otra;
    }
    int valor(const char *sql) { return vm().valor(QString::fromLatin1(sql)).toInt(); }
    // The copies: number and customer, in id order.
    QStringList copias() {
        // Leaves out the template, order 700, so an empty list means that no copy is left.
        QStringList r;
        vm().recorrer(QStringLiteral("SELECT Numero, IdContacto FROM Ordenes WHERE IdOrden <> 700 ORDER BY IdOrden"),
                      {}, [&](const QSqlQuery &q) { r << q.value(0).toString() + u' ' + q.value(1).toString(); });
        return r;
    }
    // Removed with its contents when the fixture is destroyed, so the PDFs written under RutaEmail
    // do not pile up between tests.
    QTemporaryDir carpeta;
    MensajesDePrueba mensajes;
};

TEST_P(EmailMasivo, SoloLosSeleccionadosSinEnviarSeCuentanYSeEnvian) {
    TfmDlgEmailAll d(tdm);
    // C2 is not selected and C3 is already marked as sent, which leaves C1 and C4: the total of 2
    // in the summary.
    d.dxClientes = {cliente("C1", true), cliente("C2", false), cliente("C3", true, true), cliente("C4", true)};
    QTemporaryDir adjuntos;
    QFile f(adjuntos.filePath(QStringLiteral("lista.txt")));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("Lista de precios\n");
    // Closed before the run so that the text is on disk when the dialog opens the file by its
    // name.
    f.close();
    enviar(d, [&] {
        // The offer to create quotations belongs to EnviarCotizacionMasiva; a plain mailing must
        // not show it.
        EXPECT_FALSE(d.ckCrearCot->isVisibleTo(&d));
        d.txtTema->setText(QStringLiteral("Ofertas de la semana"));
        d.Body->setPlainText(QStringLiteral("Señor García, vea las ofertas."));
        d.ListBox1->addItem(f.fileName());
    });
    d.EnviarEmailMasivo();
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Total clientes = 2, Enviados = 2, No Enviados = 0")});
    EXPECT_EQ(d.result(), QDialog::Accepted);
    for (int i : {0, 3}) {
        EXPECT_TRUE(d.dxClientes[i].Enviado);
        const auto c = correoPara(d.dxClientes[i].Email);
        ASSERT_TRUE(c);
        EXPECT_EQ(c->sobre.first(), QStringLiteral("MAIL FROM:sucursal@velmar.do"));
        // One MAIL FROM and one RCPT TO: the customers get separate messages, so none of them sees
        // another's address.
        EXPECT_EQ(c->sobre.size(), 2);
        // Part 0 is the body and part 1 the attached list.
        ASSERT_EQ(c->partes.size(), 2);
        EXPECT_EQ(QString::fromUtf8(c->partes[0].datos), QStringLiteral("Señor García, vea las ofertas."));
        EXPECT_EQ(c->partes[1].datos, QByteArray("Lista de precios\n"));
    }
    EXPECT_FALSE(d.dxClientes[1].Enviado);

    // A second run reaches only the customers not yet marked.
    mensajes.mostrados.clear();
    // C1 and C4 were marked by the first run and C3 from the start, so selecting C2 gives a total
    // of 1.
    d.dxClientes[1].Seleccionado = true;
    enviar(d);
    d.EnviarEmailMasivo();
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Total clientes = 1, Enviados = 1, No Enviados = 0")});
}

TEST_P(EmailMasivo, CrearCotizacionesAdjuntaACadaClienteSuCopiaNumerada) {
    vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 40, Inc = 1 WHERE IdCompania = 1 AND IdSucursal = 1 "
                                 "AND IdDocumento = 16"));
    vm().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero) VALUES "
                                 "(1, 1, 16, 700, 7)"));
    TfmDlgEmailAll d(tdm);
    // C3 is already sent and C4 not selected, so neither may use up a number or an order.
    d.dxClientes = {cliente("C1", true), cliente("C2", true), cliente("C3", true, true), cliente("C4", false)};
    for (const auto &c : d.dxClientes)
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Email) VALUES "
                                     "(1, :c, 'Cliente', :e)"),
                      {{"c", c.IdCliente}, {"e", c.Email}});
    QStringList impresas;
    d.imprimirCotizacion = [&](int idOrden, const QString &idCliente) {
        // Notes which order was printed for whom. Compared below with the rows in the table, it
        // shows that the new copy's id was printed and not the template's 700.
        impresas << QStringLiteral("%1 %2").arg(idOrden).arg(idCliente);
        return std::make_unique<DocumentoDePrueba>(1, carta);
    };
    enviar(d, [&] {
        EXPECT_TRUE(d.ckCrearCot->isVisibleTo(&d));
        d.ckCrearCot->setChecked(true);
        d.txtTema->setText(QStringLiteral("COTIZACION"));
    });
    d.EnviarCotizacionMasiva(700);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Total clientes = 2, Enviados = 2, No Enviados = 0")});
    QStringList numeros;
    QSqlQuery q = vm().ejecutar(QStringLiteral("SELECT Numero, IdContacto, IdOrden FROM Ordenes WHERE IdOrden <> 700 "
                                               "ORDER BY IdOrden"));
    QStringList esperadas;
    while (q.next()) {
        numeros << q.value(0).toString() + u' ' + q.value(1).toString();
        esperadas << q.value(2).toString() + u' ' + q.value(1).toString();
    }
    EXPECT_EQ(numeros, QStringList({"41 C1", "42 C2"}));
    EXPECT_EQ(impresas, esperadas);
    for (int i : {0, 1}) {
        const auto c = correoPara(d.dxClientes[i].Email);
        ASSERT_TRUE(c);
        ASSERT_EQ(c->partes.size(), 2);
        // The attachment is named after the copy's number: 41.pdf for C1 and 42.pdf for C2.
        EXPECT_TRUE(c->partes[1].cabeceras.contains(QStringLiteral("filename=\"%1.pdf\"").arg(41 + i).toLatin1()));
        EXPECT_TRUE(c->partes[1].datos.startsWith("%PDF"));
    }
}

TEST_P(EmailMasivo, UnaCopiaCuyoPdfOEnvioFallaSeDeshaceYNoTomaNumero) {
    vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 40, Inc = 1 WHERE IdCompania = 1 AND IdSucursal = 1 "
                                 "AND IdDocumento = 16"));
    vm().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero) VALUES "
                                 "(1, 1, 16, 700, 7)"));
    for (int linea : {900, 901})
        vm().ejecutar(QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                     "IdOrdenDetalle) VALUES (1, 1, 16, 700, :l)"),
                      {{"l", linea}});
    const auto valor = [&](const char *sql) { return vm().valor(QString::fromLatin1(sql)).toInt(); };
    // Read before the run because the starting id is not fixed here; the check below uses the
    // difference.
    const int ultimoId = valor("SELECT IdOrden FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1");
    TfmDlgEmailAll d(tdm);
    // C2's quotation cannot be printed; C3's address is refused when sending.
    d.dxClientes = {cliente("C1", true), cliente("C2", true), cliente("C3", true), cliente("C4", true)};
    // Changed before the customers are inserted, so the table gets the refused address too.
    d.dxClientes[2].Email = QStringLiteral("sin arroba valida@x.do");
    for (const auto &c : d.dxClientes)
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Email) VALUES "
                                     "(1, :c, 'Cliente', :e)"),
                      {{"c", c.IdCliente}, {"e", c.Email}});
    d.imprimirCotizacion = [&](int, const QString &idCliente) -> std::unique_ptr<DocumentoImpreso> {
        // A null document is how printing reports that there is nothing to attach.
        if (idCliente == QStringLiteral("C2")) return nullptr;
        return std::make_unique<DocumentoDePrueba>(1, carta);
    };
    enviar(d, [&] {
        QTest::mouseClick(d.ckCrearCot, Qt::LeftButton);
        EXPECT_TRUE(d.ckCrearCot->isChecked());
        QTest::keyClicks(d.txtTema, QStringLiteral("COTIZACION"));
    });
    d.EnviarCotizacionMasiva(700);
    // C1 keeps 41. C2 and C3 give 42 back when they fail, so C4 is the one that ends up with it.
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Total clientes = 4, Enviados = 2, No Enviados = 2")});
    QStringList copias;
    QSqlQuery q =
        vm().ejecutar(QStringLiteral("SELECT Numero, IdContacto FROM Ordenes WHERE IdOrden <> 700 ORDER BY IdOrden"));
    while (q.next())
        copias << q.value(0).toString() + u' ' + q.value(1).toString();
    // The failed copies took no number, no id and left no lines.
    EXPECT_EQ(copias, QStringList({"41 C1", "42 C4"}));
    EXPECT_EQ(valor("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 16"), 42);
    EXPECT_EQ(valor("SELECT IdOrden FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1"), ultimoId + 2);
    // The template's two lines plus two for each of the two remaining copies: 2 + 2 * 2 = 6.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM OrdenesDetalle"), 6);
    EXPECT_EQ(QList<bool>(
                  {d.dxClientes[0].Enviado, d.dxClientes[1].Enviado, d.dxClientes[2].Enviado, d.dxClientes[3].Enviado}),
              QList<bool>({true, false, false, true}));
    const auto c4 = correoPara(d.dxClientes[3].Email);
    ASSERT_TRUE(c4);
    ASSERT_EQ(c4->partes.size(), 2);
    EXPECT_TRUE(c4->partes[1].cabeceras.contains("filename=\"42.pdf\""));
}

// The copy and its PDF are committed before the message goes out: while the status shows it being
// sent, another workstation takes an id at once (the branch's counters are not held across the
// SMTP exchange).
TEST_P(EmailMasivo, OtraEstacionTomaUnIdMientrasSeEnviaElMensaje) {
    plantillaDeCotizacion();
    TfmDlgEmailAll d(tdm);
    d.dxClientes = {cliente("C1", true)};
    clientes(d);
    d.imprimirCotizacion = [](int, const QString &) { return std::make_unique<DocumentoDePrueba>(1, carta); };
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    limitarEspera(*otra, 2000);
    // This counter sits in the same UltimosId row as the IdOrden a copy takes. If the run kept
    // that row locked while sending, the other connection would run into its time limit.
    const int ultimo = valor("SELECT IdTransaccion FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1");
    // Also the guard of the slot below: once it has a value, a repeated status text does not take
    // a second id.
    std::optional<int> tomado;
    QObject::connect(d.StatusBar1, &QStatusBar::messageChanged, [&](const QString &estado) {
        if (estado != u"Sending message" || tomado) return;
        // Fails if the run still has its transaction open when the message starts going out.
        EXPECT_FALSE(vm().enTransaccion());
        // Exceptions must not travel through Qt's signal delivery, so a database error is turned
        // into a test failure inside the slot.
        try {
            db::Transaccion t(*otra);
            tomado = db::Contadores(*otra).proximoId(db::IdInterno::IdTransaccion, 1, 1);
            t.confirmar();
        } catch (const db::ErrorBaseDatos &e) { ADD_FAILURE() << e.mensajeServidor().toStdString(); }
    });
    enviar(d, [&] {
        QTest::mouseClick(d.ckCrearCot, Qt::LeftButton);
        QTest::keyClicks(d.txtTema, QStringLiteral("COTIZACION"));
    });
    d.EnviarCotizacionMasiva(700);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Total clientes = 1, Enviados = 1, No Enviados = 0")});
    // Exactly one above the value read before the run, so the copy itself did not move this
    // counter.
    EXPECT_EQ(tomado, std::optional<int>(ultimo + 1));
    EXPECT_EQ(copias(), QStringList{"41 C1"});
    EXPECT_TRUE(correoPara(d.dxClientes[0].Email));
}

// Another workstation numbers a quotation while this one's message is being sent, and then that
// send fails: this one's copy is gone with its lines, the other's number stands, and the number and
// id this one took stay unused, since they are no longer the last taken.
TEST_P(EmailMasivo, UnaCopiaQueFallaTrasOtraNumeradaEntretantoSeBorraSinDevolverSuNumero) {
    plantillaDeCotizacion();
    TfmDlgEmailAll d(tdm);
    // C2 is not selected and gets no message; it is listed so that clientes() inserts the customer
    // for whom the other workstation makes its copy.
    d.dxClientes = {cliente("C1", true), cliente("C2", false)};
    d.dxClientes[0].Email = QStringLiteral("sin arroba valida@x.do"); // refused by the server
    clientes(d);
    d.imprimirCotizacion = [](int, const QString &) { return std::make_unique<DocumentoDePrueba>(1, carta); };
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    limitarEspera(*otra, 2000);
    const int ultimoId = valor("SELECT IdOrden FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1");
    // Filled once by the slot, which then ignores further "Sending message" texts; a second copy
    // would upset the numbers checked below.
    std::optional<CopiaDeCotizacion> suya;
    QObject::connect(d.StatusBar1, &QStatusBar::messageChanged, [&](const QString &estado) {
        if (estado != u"Sending message" || suya) return;
        try {
            // Uses the same session, hence the same company and branch, so both workstations draw
            // from the same counters.
            suya = CotizacionesMasivas(*otra, tdm.Sesion).crearCopia(700, QStringLiteral("C2"));
        } catch (const db::ErrorBaseDatos &e) { ADD_FAILURE() << e.mensajeServidor().toStdString(); }
    });
    enviar(d, [&] {
        QTest::mouseClick(d.ckCrearCot, Qt::LeftButton);
        QTest::keyClicks(d.txtTema, QStringLiteral("COTIZACION"));
    });
    d.EnviarCotizacionMasiva(700);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Total clientes = 1, Enviados = 0, No Enviados = 1")});
    ASSERT_TRUE(suya);
    // The run took 41 before sending, so the other workstation gets 42. When 41 fails the last
    // number is no longer its own, and putting the counter back would hand out 42 twice.
    EXPECT_EQ(suya->Numero, 42);
    EXPECT_EQ(copias(), QStringList{"42 C2"});
    // These two belong to the other workstation's copy; those of the failed one are gone.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM OrdenesDetalle WHERE IdOrden <> 700"), 2);
    // Counts the quotation numbers used more than once, the template's 7 included.
    EXPECT_EQ(valor("SELECT COUNT(*) FROM (SELECT Numero FROM Ordenes WHERE IdDocumento = 16 GROUP BY Numero "
                    "HAVING COUNT(*) > 1) D"),
              0);
    EXPECT_EQ(valor("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 16"), 42);
    // Two ids were taken, and both stay taken although one of the copies was deleted.
    EXPECT_EQ(valor("SELECT IdOrden FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1"), ultimoId + 2);
    EXPECT_FALSE(d.dxClientes[0].Enviado);
}

// Another workstation changes this customer's copy while its message goes out, and the send then
// fails: the copy is that user's now and stays as it was left, its number taken, and the clerk is
// told before the summary.
TEST_P(EmailMasivo, UnaCopiaCambiadaPorOtraEstacionDuranteUnEnvioFallidoSeConservaYSeDice) {
    plantillaDeCotizacion();
    TfmDlgEmailAll d(tdm);
    ClienteMasivo c1 = cliente("C1", true);
    c1.Email = QStringLiteral("sin arroba valida@x.do"); // refused by the server
    d.dxClientes = {c1};
    clientes(d);
    conCotizacion(d);
    const auto otra = otraEstacion();
    ASSERT_TRUE(otra);
    bool cambiada = false;
    QObject::connect(d.StatusBar1, &QStatusBar::messageChanged, [&](const QString &estado) {
        if (estado != u"Sending message" || cambiada) return;
        // Set before the update so that the slot acts once, even if the status text is repeated.
        cambiada = true;
        // The condition can do without the copy's id: at this moment it is the only order of
        // document 16 besides the template.
        otra->ejecutar(QStringLiteral("UPDATE Ordenes SET Referencia = 'Cambiada', ModificadoEn = CURRENT_TIMESTAMP "
                                      "WHERE IdDocumento = 16 AND IdOrden <> 700"));
    });
    enviar(d, [&] {
        QTest::mouseClick(d.ckCrearCot, Qt::LeftButton);
        QTest::keyClicks(d.txtTema, QStringLiteral("COTIZACION"));
    });
    d.EnviarCotizacionMasiva(700);
    ASSERT_TRUE(cambiada);
    // The order counts: the notice about the kept copy comes first and the summary, which still
    // lists the customer as not sent, closes the run.
    EXPECT_EQ(mensajes.textos(),
              QStringList({"La cotización 41 no fue eliminada: otro usuario la modificó mientras se enviaba.",
                           "Total clientes = 1, Enviados = 0, No Enviados = 1"}));
    EXPECT_EQ(copias(), QStringList{"41 C1"});
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT Referencia FROM Ordenes WHERE IdOrden <> 700")).toString(),
              QStringLiteral("Cambiada"));
    EXPECT_EQ(valor("SELECT COUNT(*) FROM OrdenesDetalle WHERE IdOrden <> 700"), 2);
    // The copy remains, so its number does too; going back to 40 would give 41 to the next
    // quotation as well.
    EXPECT_EQ(valor("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 16"), 41);
    // Still unmarked although a copy exists, so a later run would pick this customer again.
    EXPECT_FALSE(d.dxClientes[0].Enviado);
}

// The dialog goes away while a customer's message is going out: the send is cancelled and the
// copy, committed before it, is undone as a failed send's, its number and ids given back.
TEST_P(EmailMasivo, UnDialogoDestruidoDuranteElEnvioLoCancelaYDeshaceLaCopia) {
    plantillaDeCotizacion();
    // Held by pointer so that the test can destroy the dialog at a moment of its choosing.
    auto d = std::make_unique<TfmDlgEmailAll>(tdm);
    d->dxClientes = {cliente("C1", true)};
    clientes(*d);
    conCotizacion(*d);
    const int ultimoId = valor("SELECT IdOrden FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1");
    // Shown, the run started; the seam returns while the message goes out.
    mensajes.alEjecutar = [&](QDialog &) {
        d->show();
        QTest::mouseClick(d->ckCrearCot, Qt::LeftButton);
        QTest::keyClicks(d->txtTema, QStringLiteral("COTIZACION"));
        d->sbEnviar->click();
        // Returns at once, without waiting for the run to finish. enviar() cannot be used here
        // because it waits for the dialog's finished signal.
        return int(QDialog::Rejected);
    };
    d->EnviarCotizacionMasiva(700);
    // Makes sure that the send really is under way; otherwise destroying the dialog below would
    // prove nothing.
    EXPECT_EQ(d->StatusBar1->currentMessage(), QStringLiteral("Sending message"));
    EXPECT_EQ(copias(), QStringList{"41 C1"});
    // From here on there is no run left to clean up, so cancelling and undoing must be complete
    // when the destructor returns.
    d.reset();
    EXPECT_EQ(copias(), QStringList());
    EXPECT_EQ(valor("SELECT COUNT(*) FROM OrdenesDetalle WHERE IdOrden <> 700"), 0);
    // Nobody took a number after 41, so the counter can go back to 40, unlike when another
    // workstation numbered a quotation in between.
    EXPECT_EQ(valor("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 16"), 40);
    EXPECT_EQ(valor("SELECT IdOrden FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1"), ultimoId);
    // Neither a summary nor a notice may appear for a dialog that no longer exists.
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

TEST_P(EmailMasivo, ElServidorPerdidoTrasElPrimerClienteTerminaConElResumen) {
    // A server that stops listening once it accepted the first message.
    ServidorCorreoPropio servidor(1);
    ASSERT_TRUE(servidor.iniciado());
    // Replaces the port set by SetUp, so this run talks to the server that is about to go away.
    tdm.Sesion.Port = QString::number(servidor.puerto());
    TfmDlgEmailAll d(tdm);
    d.dxClientes = {cliente("C1", true), cliente("C2", true), cliente("C3", true)};
    enviar(d, [&] { QTest::keyClicks(d.txtTema, QStringLiteral("Ofertas")); });
    d.EnviarEmailMasivo();
    // One message had already gone out, so the run ends accepted and with its totals, where a host
    // unavailable from the start gives "Host no disponible." and a rejected dialog.
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Total clientes = 3, Enviados = 1, No Enviados = 2")});
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(QList<bool>({d.dxClientes[0].Enviado, d.dxClientes[1].Enviado, d.dxClientes[2].Enviado}),
              QList<bool>({true, false, false}));
    // This message is in the folder of the test's own server, which therefore has to be named.
    EXPECT_TRUE(correoPara(d.dxClientes[0].Email, servidor.carpeta()));
    EXPECT_TRUE(d.sbEnviar->isEnabled());
}

TEST_P(EmailMasivo, ConUsarOutlookCadaClienteVaPorElProgramaDeCorreo) {
    tdm.Sesion.UsarOutlook = true;
    tdm.Sesion.Host.clear(); // the mail program needs no server of ours
    TfmDlgEmailAll d(tdm);
    d.dxClientes = {cliente("C1", true), cliente("C2", false), cliente("C3", true)};
    QList<QStringList> comandos;
    // Takes the place of launching the program: it records the command line and reports a
    // successful start.
    d.programaCorreo.iniciar = [&](const QString &programa, const QStringList &argumentos) {
        comandos << (QStringList{programa} + argumentos);
        return true;
    };
    QTemporaryDir adjuntos;
    // The file is not created; its path is just passed on the command line.
    const QString lista = adjuntos.filePath(QStringLiteral("lista.txt"));
    enviar(d, [&] {
        d.ListBox1->addItem(lista);
        QTest::keyClicks(d.txtTema, QStringLiteral("Ofertas"));
        QTest::keyClicks(d.Body, QStringLiteral("Vea las ofertas."));
    });
    d.EnviarEmailMasivo();
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Total clientes = 2, Enviados = 2, No Enviados = 0")});
    ASSERT_EQ(comandos.size(), 2);
    // Commands 0 and 1 belong to customers 0 and 2, since C2 in between is not selected; i * 2
    // makes that step.
    for (int i : {0, 1})
        EXPECT_EQ(comandos[i], QStringList({"xdg-email", "--utf8", "--subject", "Ofertas", "--body", "Vea las ofertas.",
                                            "--attach", lista, d.dxClientes[i * 2].Email}));
    EXPECT_TRUE(d.dxClientes[0].Enviado && d.dxClientes[2].Enviado);
    EXPECT_FALSE(d.dxClientes[1].Enviado);

    // A mail program that cannot be started is the host not available: nothing is marked.
    mensajes.mostrados.clear();
    // The only customer still unmarked, so the failed start below concerns C2 alone.
    d.dxClientes[1].Seleccionado = true;
    d.programaCorreo.iniciar = [](const QString &, const QStringList &) { return false; };
    enviar(d);
    d.EnviarEmailMasivo();
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Host no disponible.")});
    EXPECT_FALSE(d.dxClientes[1].Enviado);
}

TEST_P(EmailMasivo, UnHostQueNoRespondeTerminaLaCorridaSinMarcarANadie) {
    QTcpServer cerrado;
    ASSERT_TRUE(cerrado.listen(QHostAddress::LocalHost));
    // Read while the server still listens; serverPort() gives 0 once it is closed.
    tdm.Sesion.Port = QString::number(cerrado.serverPort());
    cerrado.close(); // nothing listens there now
    TfmDlgEmailAll d(tdm);
    d.dxClientes = {cliente("C1", true), cliente("C2", true)};
    enviar(d);
    d.EnviarEmailMasivo();
    // A single message for the whole run, not one per customer, and no summary.
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Host no disponible.")});
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_FALSE(d.dxClientes[0].Enviado || d.dxClientes[1].Enviado);
}

TEST_P(EmailMasivo, ProbarEnviaUnMensajeALaDireccionDigitadaSinMarcarClientes) {
    TfmDlgEmailAll d(tdm);
    d.dxClientes = {cliente("C1", true)};
    const QString prueba = direccionUnica();
    d.txtTema->setText(QStringLiteral("Prueba"));
    d.rbHtml->setChecked(true);
    // The HTML example is available once HTML is chosen; clicking it fills the body with the text
    // checked at the end.
    EXPECT_TRUE(d.lEjemploHtml->isEnabled());
    d.lEjemploHtml->click();
    QStringList preguntas;
    mensajes.alEjecutar = [&](QDialog &dialogo) {
        // The cast to a reference throws if another kind of dialog turns up, so the test cannot go
        // on with the wrong one.
        auto &entrada = dynamic_cast<QInputDialog &>(dialogo);
        // Read before setTextValue replaces it, so the suggested text "Email" is checked too.
        preguntas << entrada.windowTitle() << entrada.labelText() << entrada.textValue();
        entrada.setTextValue(prueba);
        return int(QDialog::Accepted);
    };
    d.sbPruebaClick();
    // The dialog itself is not shown here, so the end of the run is recognised by its summary
    // message.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !mensajes.mostrados.empty(); }, 60000));
    EXPECT_EQ(preguntas,
              QStringList({"Prueba Email", "Digite el Email donde desea recibir el correo de prueba. ", "Email"}));
    // The total counts the test message, not the customer list; C1 stays unmarked.
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Total clientes = 1, Enviados = 1, No Enviados = 0")});
    EXPECT_FALSE(d.dxClientes[0].Enviado);
    const auto c = correoPara(prueba);
    ASSERT_TRUE(c);
    ASSERT_EQ(c->partes.size(), 1);
    EXPECT_TRUE(c->partes[0].cabeceras.contains("text/html; charset=UTF-8"));
    EXPECT_TRUE(c->partes[0].datos.contains("<img src="));
    EXPECT_TRUE(d.sbPrueba->isEnabled());
}

} // namespace

VELMAR_EN_AMBOS_MOTORES(EmailMasivo);
