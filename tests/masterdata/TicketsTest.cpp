// Service tickets on both backends: numbers from the branch's document 100, the refusals before a
// number is taken, the status change that closes a ticket and its notice by e-mail, the label's
// copies and the report by status.
#include "Tickets.h"
#include "ArchivoDiseno.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "ConDataModule.h"
#include "Diseno.h"
#include "DisenosAbiertos.h"
#include "ImpresionTickets.h"
#include "Impresoras.h"
#include "MensajesDePrueba.h"
#include "RegistroVentanas.h"
#include "SalidaGrabada.h"
#include "ServidorCorreo.h"
#include "TfmDlgConTickets.h"
#include "TfmDlgEstatusTickets.h"
#include "TfmMain.h"
#include "TfmRTicketPorEstatus.h"
#include "TfmTicket.h"
#include "VentanasMaestros.h"

#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <QUrl>

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Tests service tickets along two paths: the ticket window, filled through its dataset, and the
// service that the window's tickets share their tables with. The seed leaves document 100 at 57,
// so the first ticket saved in each test is 58 and later numbers can be told in advance. The
// session names ABI as the opening status and CER as the closing one, which decides how a ticket
// starts and when it is closed. Printing goes to a recorder and messages to another, and both keep
// adding up until a test clears them.
class Tickets : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // The base SetUp can skip or fail and still return here, and the inserts below need its
        // connection.
        if (IsSkipped() || HasFatalFailure()) return;
        // The order matters for document 100: any row already there is deleted before the one with
        // number 57 is inserted.
        for (const char *sql :
             {"INSERT INTO taStatus (IdCompania, IdStatus, Descripcion) VALUES (1, 'ABI', 'Abierto')",
              "INSERT INTO taStatus (IdCompania, IdStatus, Descripcion) VALUES (1, 'REP', 'En reparación')",
              "INSERT INTO taStatus (IdCompania, IdStatus, Descripcion) VALUES (1, 'CER', 'Cerrado')",
              "INSERT INTO taTipoArticulo (IdCompania, IdTipoArticulo, Descripcion) VALUES (1, 'TV', 'Televisor')",
              "INSERT INTO ProductosMarcas (IdCompania, IdProductoMarca, ProductoMarcaNombre) VALUES (1, 7, 'Sony')",
              "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Telefono1, Activo) VALUES (1, 'C1', "
              "'Cliente Uno', '809-555-0001', 1)",
              "DELETE FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 100",
              "INSERT INTO Documentos (IdCompania, IdSucursal, IdDocumento, DocumentoNombre, Numero) VALUES (1, 1, "
              "100, 'Tickets', 57)"})
            vm().ejecutar(QString::fromUtf8(sql));
        // Set before a window or service is built, since both are given this session's opening and
        // closing statuses to work with.
        tdm.Sesion.EstatusApe = QStringLiteral("ABI");
        tdm.Sesion.EstatusCie = QStringLiteral("CER");
        tdm.Sesion.SucursalNC = QStringLiteral("SD");
    }
    void TearDown() override {
        delete ventana.data();
        // The printer source is shared by the whole process, so it is put back for the tests that
        // follow.
        plataforma::fijarFuenteImpresoras(nullptr);
        ConDataModule::TearDown();
    }
    void abrirVentana() {
        ventana = new TfmTicket(tdm);
        // Given before anything can be printed, so that labels end in the recorder instead of on a
        // printer.
        ventana->salida = &salida;
        ventana->show();
    }
    // A new ticket entered in the window and saved with F9's handler.
    bool entrar(const QString &serie, const QString &sintomas = QStringLiteral("No enciende")) {
        // Fills the record directly and not through the boxes, so the look-ups made on leaving a
        // box do not run. The brand goes in as the text 7.
        ventana->dxNuevoClick();
        const std::pair<const char *, QString> valores[] = {{"IdTipoArticulo", QStringLiteral("TV")},
                                                            {"IdMarca", QStringLiteral("7")},
                                                            {"IdModelo", QStringLiteral("KDL-40")},
                                                            {"Serie", serie},
                                                            {"IdCliente", QStringLiteral("C1")},
                                                            {"Nombre", QStringLiteral("Cliente Uno")},
                                                            {"Sintomas", sintomas}};
        for (const auto &[campo, valor] : valores)
            ventana->qrDatos->setValor(QString::fromLatin1(campo), valor);
        // False when the save is refused, with the record still being entered.
        return ventana->dxGrabarClick();
    }
    QVariant valor(const QString &sql) { return vm().valor(sql); }
    // The last number handed out, not the next: 57 before the first ticket and 58 after it.
    int numeroDocumento() {
        return valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                    "IdDocumento = 100"))
            .toInt();
    }
    int idDeNumero(int numero) {
        return vm().valor(QStringLiteral("SELECT IdTicket FROM taTickets WHERE Numero = :n"), {{"n", numero}}).toInt();
    }
    // A complete ticket for the tests that call the service without a window. It carries the
    // opening status and the server's date, which the report filters by.
    DatosTicket ticket(const char *serie) {
        DatosTicket t;
        t.Fecha = tdm.FechaServidor();
        t.IdTipoArticulo = QStringLiteral("TV");
        t.IdMarca = QStringLiteral("7");
        t.IdModelo = QStringLiteral("KDL-40");
        t.Serie = QString::fromLatin1(serie);
        t.IdCliente = QStringLiteral("C1");
        t.Nombre = QStringLiteral("Cliente Uno");
        t.Telefono1 = QStringLiteral("809-555-0001");
        t.IdStatus = QStringLiteral("ABI");
        t.Sintomas = QStringLiteral("No enciende");
        return t;
    }

    // Texts and types of the messages shown, with a handler for the dialogs that a click opens.
    MensajesDePrueba mensajes;
    // Keeps what was done with each print, such as a preview or a printer with its copies, and the
    // text that was printed.
    SalidaGrabada salida;
    // Null in the tests that use the service alone; TearDown then has nothing to delete.
    QPointer<TfmTicket> ventana;
};

} // namespace

// The number shown on a new ticket is a proposal. It is taken on saving, so a cancelled or refused
// ticket leaves the document's counter as it was.
TEST_P(Tickets, DosTicketsToman58Y59YUnRechazoNoConsumeNumero) {
    abrirVentana();
    ventana->dxNuevoClick();
    EXPECT_EQ(ventana->txtNumero->text(), "58");
    EXPECT_EQ(ventana->lbEstatus->text(), "Abierto");
    // Nothing was saved, so the ticket entered next is 58 again.
    ventana->dxCancelarClick();

    ASSERT_TRUE(entrar(QStringLiteral("S-1")));
    EXPECT_EQ(ventana->txtNumero->text(), "58");
    ASSERT_TRUE(entrar(QStringLiteral("S-2")));
    EXPECT_EQ(numeroDocumento(), 59);
    EXPECT_TRUE(mensajes.textos().isEmpty());

    // Without a serial number the save stops before a number is asked for: the counter stays at 59
    // and there are still two tickets.
    EXPECT_FALSE(entrar(QString()));
    EXPECT_EQ(mensajes.textos(), QStringList{"Debe especificar la serie del articulo."});
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Informacion);
    EXPECT_EQ(numeroDocumento(), 59);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM taTickets")).toInt(), 2);

    // Each new ticket opens its history with its status and symptoms, and starts open.
    QSqlQuery q = vm().ejecutar(QStringLiteral(
        "SELECT t.Numero, t.Cerrado, t.Llamar, h.IdStatus, h.Nota FROM taTickets t INNER JOIN taTicketsHis h ON "
        "h.IdTicket = t.IdTicket ORDER BY t.Numero"));
    // Each line is number, closed, to be called, status and note. Two lines for two tickets also
    // show that each has a single history row.
    QStringList filas;
    while (q.next())
        filas << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(q.value(0).toLongLong())
                     .arg(q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString());
    EXPECT_EQ(filas, QStringList({"58 0 1 ABI No enciende", "59 0 1 ABI No enciende"}));
}

// With no row for document 100 there is no number to take. The save is refused with a message and
// leaves no ticket behind.
TEST_P(Tickets, SinLaNumeracionDeTicketsLaSucursalRecibeUnMensajeClaro) {
    vm().ejecutar(QStringLiteral("DELETE FROM Documentos WHERE IdDocumento = 100"));
    abrirVentana();
    EXPECT_FALSE(entrar(QStringLiteral("S-1")));
    EXPECT_EQ(mensajes.textos(), QStringList{"Esta sucursal no tiene la numeración de los tickets (documento 100).\n"
                                             "Comuniquese con su administrador."});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM taTickets")).toInt(), 0);
    // The title shows that the window is still adding, so what was typed is kept while the
    // numbering is set up.
    EXPECT_EQ(ventana->windowTitle(), "Agregando Tickets");
}

// Follows one ticket from opening to closing through the monitor, then checks its history and the
// notice sent. The mail part depends on a test server; the rest runs without it.
TEST_P(Tickets, ElEstatusDeCierreCierraElTicketYAvisaAAmbasDirecciones) {
    const bool conCorreo = !servidorCorreoDePrueba().isEmpty();
    // New addresses for each run, so the message can be looked up by its recipient among any
    // others on the server.
    const QString a = direccionUnica(), b = direccionUnica();
    if (conCorreo) {
        const auto s = servidorSmtpDePrueba();
        tdm.Sesion.Host = s.host;
        tdm.Sesion.Port = QString::number(s.puerto);
        tdm.Sesion.EmailDeUsuario = QStringLiteral("taller@velmar.do");
    }
    // The two addresses go into one field with a semicolon between them, and the notice has to
    // reach both.
    vm().ejecutar(QStringLiteral("UPDATE taStatus SET Email = :e WHERE IdStatus = 'CER'"), {{"e", a + ";" + b}});
    ServicioTickets servicio(vm(), tdm.Sesion);
    const TicketGrabado g = servicio.grabarNuevo(ticket("S-1"));
    EXPECT_EQ(g.Numero, 58);
    // The opening status has no address: nothing to send.
    EXPECT_FALSE(servicio.aviso(g.IdTicket, QStringLiteral("ABI"), QStringLiteral("x")));

    auto *monitor = new TfmDlgConTickets(tdm);
    // Deleting through this pointer at the end does nothing if the monitor has already been
    // destroyed.
    QPointer<TfmDlgConTickets> vivo = monitor;
    // Statuses are the top level of the tree and tickets hang from them, so the first child of the
    // first status is the ticket just saved.
    monitor->tvTickets->setCurrentItem(monitor->tvTickets->topLevelItem(0)->child(0));
    ASSERT_EQ(monitor->ticketActual(), g.IdTicket);
    QString propuesto;
    mensajes.alEjecutar = [&](QDialog &d) {
        auto &dlg = dynamic_cast<TfmDlgEstatusTickets &>(d);
        // Read before anything is touched, so it is the status the dialog proposes by itself.
        propuesto = dlg.cbEstatus->currentText();
        dlg.mmNota->setPlainText(QStringLiteral("Listo para entregar"));
        dlg.txtRecibidoPor->setText(QStringLiteral("Ana"));
        dlg.AceptarClick();
        // Returns what the dialog decided in its own accept handler. A fixed Accepted would hide a
        // refusal.
        return dlg.result();
    };
    monitor->CambiarEstatusClick();
    EXPECT_EQ(propuesto, "Cerrado");
    EXPECT_TRUE(mensajes.textos().isEmpty());
    const auto fila =
        vm().primeraFila(QStringLiteral("SELECT IdStatus, Cerrado, FechaCerrado FROM taTickets WHERE IdTicket = :t"),
                         {{"t", g.IdTicket}});
    ASSERT_TRUE(fila);
    EXPECT_EQ(fila->value(0).toString(), "CER");
    EXPECT_EQ(fila->value(1).toString(), "1");
    // The closing date is filled by the change of status, along with the closed mark.
    EXPECT_EQ(fila->value(2).toDate(), QDate::currentDate());
    EXPECT_EQ(valor(QStringLiteral("SELECT RecibidoPor FROM taTicketsHis WHERE IdStatus = 'CER'")).toString(), "Ana");
    // The monitor read the list again: the ticket is now under its new status.
    ASSERT_EQ(monitor->tvTickets->topLevelItemCount(), 1);
    // One group is left: the opening status has no tickets now and is no longer listed.
    EXPECT_EQ(monitor->tvTickets->topLevelItem(0)->text(0), "Cerrado");
    EXPECT_EQ(monitor->lbTotal->text(), "Total: 1");

    // Closed: both the monitor and the ticket window refuse another change, and so does the service.
    monitor->tvTickets->setCurrentItem(monitor->tvTickets->topLevelItem(0)->child(0));
    // The tree was filled again after the change, so the ticket is selected anew before asking for
    // another one.
    monitor->CambiarEstatusClick();
    EXPECT_EQ(mensajes.textos(), QStringList{"No puede cambiar status, ya esta cerrado"});
    CambioEstatus otro{QDate::currentDate(), QStringLiteral("REP"), {}, {}, {}, {}};
    // The service checks the closed mark itself and throws, so a caller that does not go through a
    // window is refused too.
    EXPECT_THROW(servicio.cambiarEstatus(g.IdTicket, otro), db::ErrorBaseDatos);
    // The opening and the closing: neither refused change added a row to the history.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM taTicketsHis")).toInt(), 2);
    // The history, newest first.
    QStringList historia;
    // The history comes up in the same dialog class as the change of status, so this handler
    // replaces the one that would have accepted a change.
    mensajes.alEjecutar = [&](QDialog &d) {
        auto &dlg = dynamic_cast<TfmDlgEstatusTickets &>(d);
        // Joins column 0, the status, with column 3, the note, in the order of the rows on screen.
        for (int r = 0; r < dlg.tvHistoria->rowCount(); ++r)
            historia << dlg.tvHistoria->item(r, 0)->text() + " / " + dlg.tvHistoria->item(r, 3)->text();
        return int(QDialog::Accepted);
    };
    monitor->VerHistorialClick();
    EXPECT_EQ(historia, QStringList({"Cerrado / Listo para entregar", "Abierto / No enciende"}));
    delete vivo.data();

    // Everything below reads the message from the test server, so it ends here when there is none.
    if (!conCorreo) return;
    const auto c = correoPara(a);
    ASSERT_TRUE(c);
    // One message with two recipients in its envelope, not two messages.
    EXPECT_EQ(c->sobre, QStringList({"MAIL FROM:taller@velmar.do", "RCPT TO:" + a, "RCPT TO:" + b}));
    EXPECT_EQ(c->cabecera("Subject"), "Ticket No 58 - Cerrado");
    ASSERT_FALSE(c->partes.isEmpty());
    EXPECT_EQ(QString::fromUtf8(c->partes[0].datos), "Cliente: Cliente Uno (C1), Nota: Listo para entregar");
}

// The same button gives a preview while no copies are set up for document 100, and prints once
// they are.
TEST_P(Tickets, LaEtiquetaSaleEnLasCopiasDelDocumento100OEnLaVistaPreliminar) {
    abrirVentana();
    ASSERT_TRUE(entrar(QStringLiteral("S-1")));
    ventana->ImprimirClick();
    EXPECT_EQ(salida.hechos, QStringList{"vista Tickets"});
    // The label shows names where the ticket holds codes: Televisor for TV and Sony for 7. The
    // number is padded to six digits.
    for (const QString &t : {QStringLiteral("000058"), QStringLiteral("Televisor"), QStringLiteral("Sony"),
                             QStringLiteral("FIRMA CLIENTE"), QStringLiteral("No enciende")})
        EXPECT_TRUE(salida.texto.contains(t)) << t.toStdString();

    // The copy's row says Impresora 1, and this setting says which printer that is on this
    // computer.
    tdm.ImpresoraImpresora1 = QStringLiteral("Etiquetas");
    // Two printers, with Oficina as the default, so a label sent to the default would show up as
    // the wrong one.
    plataforma::fijarFuenteImpresoras([] {
        return plataforma::ListaImpresoras{{QStringLiteral("Etiquetas"), QStringLiteral("Oficina")}, "Oficina"};
    });
    vm().ejecutar(QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, IdDocumento, "
                                 "CopiaNombre, Impresora, Cantidad) VALUES (1, 1, 1001, 100, 'Etiqueta', 'Impresora "
                                 "1', 2)"));
    // The preview is still recorded, and the next check expects the print alone.
    salida.hechos.clear();
    ventana->ImprimirClick();
    EXPECT_EQ(salida.hechos, QStringList{"Etiquetas x2"});
    EXPECT_TRUE(mensajes.textos().isEmpty());
}

// Opens the label's design from the window, changes the file as the designer would and prints it,
// then takes the permission away.
TEST_P(Tickets, DocumentoAbreLaEtiquetaDeTodasLasSucursalesQueLuegoSeImprime) {
    // Records the addresses the button asks to open, so no outside program is started.
    DisenosAbiertos abiertos;
    tdm.Sesion.SucursalNC = QStringLiteral("SD");
    tdm.Sesion.IdRol = 1;
    abrirVentana();
    ASSERT_TRUE(entrar(QStringLiteral("S-1")));
    // No branch prefix: the file starts as the built-in label.
    const QString ruta = QDir(programa.path()).filePath(QStringLiteral("Documentos/Ticket_Label.rtm"));
    ventana->btDocumento->click();
    // The button has created the file by the time it asks to open it; the steps below read that
    // file.
    ASSERT_EQ(abiertos.urls, QList<QUrl>{QUrl::fromLocalFile(ruta)});
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::ReadWrite));
    QByteArray texto = archivo.readAll();
    EXPECT_EQ(leerDiseno(texto), disenoEtiquetaTicket());
    // What the designer saves is what "Imprimir" prints.
    texto.replace("FIRMA CLIENTE", "FIRMA DEL DUEÑO");
    // Empties the file and brings the position back to its start. The text was read to the end,
    // and writing from there would leave the old design in front.
    archivo.resize(0);
    archivo.write(texto);
    // The new design has to be on disk before the window reads it to print.
    archivo.close();
    ventana->ImprimirClick();
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("FIRMA DEL DUEÑO")));
    EXPECT_FALSE(salida.texto.contains(QStringLiteral("FIRMA CLIENTE")));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();

    // Without "Sucursales" in the role the button is refused.
    QString sistema = vm().valor(QStringLiteral("SELECT pSistema FROM Roles WHERE IdRol = 1")).toString();
    sistema[3] = u'0';
    // Changed in the database with the window already open: the next click must be refused without
    // opening it again.
    vm().ejecutar(QStringLiteral("UPDATE Roles SET pSistema = :s WHERE IdRol = 1"), {{"s", sistema}});
    abiertos.urls.clear();
    ventana->btDocumento->click();
    EXPECT_TRUE(abiertos.urls.isEmpty());
    EXPECT_EQ(mensajes.textos(), QStringList{"Acceso negado."});
}

// The tickets are 58, 59 and 60. The first goes to repair, the second stays open and the third is
// moved to yesterday, outside the one-day range.
TEST_P(Tickets, ElReporteDeUnDiaSinEstatusAgrupaLosTicketsDeEseDiaPorEstatus) {
    ServicioTickets servicio(vm(), tdm.Sesion);
    const TicketGrabado uno = servicio.grabarNuevo(ticket("S-1"));
    servicio.grabarNuevo(ticket("S-2"));
    const TicketGrabado ayer = servicio.grabarNuevo(ticket("S-3"));
    servicio.cambiarEstatus(uno.IdTicket, {QDate::currentDate(), QStringLiteral("REP"), {}, {}, {}, {}});
    // The date is changed after saving, so the ticket differs from the others in nothing else.
    vm().ejecutar(QStringLiteral("UPDATE taTickets SET Fecha = :f WHERE IdTicket = :t"),
                  {{"f", tdm.FechaServidor().addDays(-1)}, {"t", ayer.IdTicket}});

    TfmRTicketPorEstatus reporte(tdm);
    reporte.salida = &salida;
    const QDate hoy = tdm.FechaServidor();
    reporte.deDesde->setDate(hoy);
    reporte.deHasta->setDate(hoy);
    reporte.VistaPreliminarClick();
    EXPECT_EQ(salida.hechos, QStringList{"vista Lista de ticket por estatus"});
    const QString &t = salida.texto;
    EXPECT_TRUE(t.contains(QStringLiteral("Desde: %1  Hasta: %1").arg(hoy.toString(QStringLiteral("dd/MM/yyyy")))));
    const qsizetype abierto = t.indexOf(QStringLiteral("Abierto")),
                    reparacion = t.indexOf(QStringLiteral("En reparación"));
    // indexOf gives -1 for a missing text, and -1 would pass the less-than checks that follow.
    ASSERT_GE(abierto, 0);
    ASSERT_GE(reparacion, 0);
    // The order in the text has to be Abierto, 59, En reparación, 58: each ticket under its own
    // status, although 58 was entered first.
    EXPECT_LT(abierto, t.indexOf(QStringLiteral("000059")));
    EXPECT_LT(t.indexOf(QStringLiteral("000059")), reparacion);
    EXPECT_LT(reparacion, t.indexOf(QStringLiteral("000058")));
    // Yesterday's ticket is open like 59, so only the date can have kept it out.
    EXPECT_FALSE(t.contains(QStringLiteral("000060")));
    EXPECT_TRUE(mensajes.textos().isEmpty());
}

// The report's "Estatus:" can be taken back: a status picked and previewed, then Delete or Shift+F2
// in the box empties it, and the next preview lists every status again.
TEST_P(Tickets, ElEstatusDelReporteSeVaciaConSuprimirOShiftF2YListaTodos) {
    // A third status of its own, so that the filter has one ticket to keep, 59, and one to leave
    // out, 58.
    vm().ejecutar(
        QStringLiteral("INSERT INTO taStatus (IdCompania, IdStatus, Descripcion) VALUES (1, 'LIS', 'Listo')"));
    ServicioTickets servicio(vm(), tdm.Sesion);
    servicio.grabarNuevo(ticket("S-1"));
    const TicketGrabado listo = servicio.grabarNuevo(ticket("S-2"));
    servicio.cambiarEstatus(listo.IdTicket, {QDate::currentDate(), QStringLiteral("LIS"), {}, {}, {}, {}});
    tdm.Sesion.IdRol = 1;
    RegistroVentanas registro;
    registrarVentanasMaestros(registro);
    TfmMain principal(registro);
    principal.show();
    principal.AbrirVentana(1300);
    QMdiSubWindow *marco = principal.Area()->activeSubWindow();
    // The subwindow is null if nothing was opened, so it is checked before its widget is taken.
    auto *reporte = marco ? qobject_cast<TfmRTicketPorEstatus *>(marco->widget()) : nullptr;
    ASSERT_TRUE(reporte);
    reporte->salida = &salida;
    // Clears the recorder, clicks the preview and returns which of four texts came out. They are
    // listed in this fixed order, not in that of the report.
    const auto vista = [&] {
        salida.hechos.clear();
        salida.texto.clear();
        // EXPECT and not ASSERT, because ASSERT needs a function that returns nothing and this one
        // returns the list.
        EXPECT_TRUE(activar(principal));
        clic(reporte->dxBar->widgetForAction(reporte->dxVistaPreliminar));
        QCoreApplication::processEvents();
        EXPECT_EQ(salida.hechos, QStringList{"vista Lista de ticket por estatus"});
        QStringList r;
        for (const char *t : {"Abierto", "Listo", "000058", "000059"})
            if (salida.texto.contains(QLatin1String(t))) r << QLatin1String(t);
        return r;
    };
    const QStringList todos{"Abierto", "Listo", "000058", "000059"};
    // Before a status is picked both tickets come out. If this failed, the later comparisons would
    // mean nothing.
    ASSERT_EQ(vista(), todos);
    const struct {
        const char *tecla;
        Qt::Key clave;
        Qt::KeyboardModifiers mods;
    } teclas[] = {{"Supr", Qt::Key_Delete, Qt::NoModifier}, {"Shift+F2", Qt::Key_F2, Qt::ShiftModifier}};
    for (const auto &t : teclas) {
        SCOPED_TRACE(t.tecla);
        elegirEnLista(principal, reporte->cbEstatus, QStringLiteral("Listo"));
        EXPECT_EQ(vista(), (QStringList{"Listo", "000059"}));
        ASSERT_TRUE(activar(principal));
        clic(reporte->cbEstatus);
        // The key has to reach the box itself; an open list would take it first.
        if (reporte->cbEstatus->view()->isVisible()) pulsar(Qt::Key_Escape); // the list the click opened
        ASSERT_EQ(QApplication::focusWidget(), reporte->cbEstatus);
        pulsar(t.clave, t.mods);
        // The text shown and the key behind it are separate, and a key left behind would go on
        // filtering with the box looking empty.
        EXPECT_EQ(reporte->cbEstatus->currentText(), QString());
        EXPECT_EQ(reporte->cbEstatus->clave(), QString());
        EXPECT_EQ(vista(), todos);
    }
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

// The search is replaced by a function that notes the text it was given and picks customer C1, so
// no dialog opens.
TEST_P(Tickets, ElClienteSeBuscaPorCodigoOPorNombreSalvoElClientePorDefecto) {
    QStringList busquedas;
    TfmTicket::buscarCliente = [&](const QString &texto, QWidget *) -> std::optional<ClienteElegido> {
        busquedas << texto;
        return ClienteElegido{QStringLiteral("C1"), QStringLiteral("Cliente Uno"), QStringLiteral("809-555-0001"), {}};
    };
    abrirVentana();
    ventana->activateWindow();
    // Leaving a box is what starts the look-ups, and the focus moves between boxes only in an
    // active window.
    ASSERT_TRUE(QTest::qWaitForWindowActive(ventana));
    ventana->dxNuevoClick();
    // A code with an apostrophe is plain text: no such customer, and the name search opens.
    ventana->txtCliente->setFocus();
    QTest::keyClicks(ventana->txtCliente, QStringLiteral("X'1"));
    // Moving to the name leaves the code box and looks up X'1. It is not found, so the message
    // comes and the search opens with an empty text.
    ventana->txtNombre->setFocus();
    EXPECT_EQ(mensajes.textos(), QStringList{"Este cliente no exite."});
    EXPECT_EQ(busquedas.size(), 1);
    EXPECT_EQ(ventana->txtNombre->text(), "Cliente Uno");
    // Another name and Enter search again.
    QTest::keyClicks(ventana->txtNombre, QStringLiteral(" Perez"));
    QTest::keyClick(ventana->txtNombre, Qt::Key_Return);
    // The first search was given no text. The second gets the whole name, as the typing was added
    // after Cliente Uno.
    EXPECT_EQ(busquedas, QStringList({"", "Cliente Uno Perez"}));
    ventana->dxCancelarClick();

    // The branch's default customer keeps any name typed.
    tdm.Sesion.IdCliente = QStringLiteral("C1");
    busquedas.clear();
    // The default customer is read when a ticket is started, so it is set in the session before
    // this click.
    ventana->dxNuevoClick();
    EXPECT_EQ(ventana->txtCliente->text(), "C1");
    ventana->txtNombre->setFocus();
    QTest::keyClicks(ventana->txtNombre, QStringLiteral("Juan de Mostrador"));
    QTest::keyClick(ventana->txtNombre, Qt::Key_Return);
    // With the default customer, Enter on a different name opens no search, and the name typed
    // goes into the ticket as it is.
    EXPECT_TRUE(busquedas.isEmpty());
    EXPECT_EQ(ventana->qrDatos->valor(QStringLiteral("Nombre")).toString(), "Juan de Mostrador");
    // The function is static and refers to this test's local list, so it must not outlive it.
    TfmTicket::buscarCliente = nullptr;
}

// Three stations save eight tickets each, 24 in all, each on its own connection to the same
// database.
TEST_P(Tickets, TresEstacionesALaVezNuncaRepitenUnNumero) {
    constexpr int estaciones = 3, tickets = 8;
    // Copies made before the stations start, so that they read these and not the shared tdm.
    const Sesion sesion = tdm.Sesion;
    const DatosTicket datos = ticket("S");
    const auto errores = enEstaciones(base(), estaciones, [&](int, db::Conexion &c) {
        for (int i = 0; i < tickets; ++i)
            ServicioTickets(c, sesion).grabarNuevo(datos);
    });
    EXPECT_TRUE(errores.empty()) << (errores.empty() ? "" : errores.front());
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(DISTINCT Numero) FROM taTickets")).toInt(), estaciones * tickets);
    // 57 + 24 = 81. With 24 different numbers and 81 as the highest, the range from 58 to 81 has
    // neither repeats nor gaps.
    EXPECT_EQ(valor(QStringLiteral("SELECT MAX(Numero) FROM taTickets")).toInt(), 57 + estaciones * tickets);
    EXPECT_EQ(numeroDocumento(), 57 + estaciones * tickets);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM taTicketsHis")).toInt(), estaciones * tickets);
}

// Gives the tests their two backends. GoogleTest pairs them when the run starts, so the test
// written below this line is included as well.
VELMAR_EN_AMBOS_MOTORES(Tickets);

// The ticket keeps its brand as the text 7 while the brand table was given the number 7. The box
// has to match the two to show Sony and not the code.
TEST_P(Tickets, LaMarcaGuardadaComoTextoSeMuestraPorSuNombre) {
    abrirVentana();
    ASSERT_TRUE(entrar(QStringLiteral("S-1")));
    EXPECT_EQ(ventana->cbMarca->currentText(), "Sony");
    EXPECT_EQ(ventana->cbTipo->currentText(), "Televisor");
}
