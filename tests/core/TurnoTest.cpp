/*
 * Tests the shifts of a cash box, its daily sequence, the date limit of reports and the cash
 * drawer. The shift tests drive TDM with scripted answers: VerificarTurno looks for an open shift
 * of this PC's box, asks whether to open one, shows the amounts dialog and writes the shift with
 * its opening cash, which the tests read back by SQL. The drawer tests need no database; they
 * point the port at a pseudo-terminal through an environment variable.
 */
#include "CajaNumero.h"
#include "ComoPersona.h"
#include "ConDataModule.h"
#include "MensajesDePrueba.h"
#include "PuertoSerie.h"
#include "TfmDlgTurno.h"
#include "TurnosDeCaja.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

using namespace velmar;

namespace {
std::string cadena(const QString &t) { return t.toStdString(); }

const QString sinCaja =
    QStringLiteral("No se ha abierto el turno.\r\n\r\nPara abrir el turno debe, antes, asociar la caja a esta PC.");
const QString preguntaAbrir = QStringLiteral("No se ha abierto el turno.\r\n\r\nDesea abrirlo en este momento?");

// Types the amounts into the shown dialog and presses one of its buttons (after `antes`, what
// happens elsewhere while the dialog is up).
std::function<int(QDialog &)> responderDialogo(const char *rd, const char *us, const char *boton,
                                               QString *caja = nullptr, std::function<void()> antes = {}) {
    // Copies its arguments, since it runs after this function has returned. The string behind
    // `caja` is only pointed to and must outlive the dialog.
    return [=](QDialog &d) {
        d.show();
        // A window that never appears can't receive the typing, so the dialog is given up as
        // rejected.
        if (!QTest::qWaitForWindowExposed(&d)) return int(QDialog::Rejected);
        if (caja) *caja = d.findChild<QLineEdit *>(QStringLiteral("txtCaja"))->text();
        for (const auto &[nombre, texto] : {std::pair{"txtInicialRD", rd}, std::pair{"txtInicialUS", us}}) {
            auto *c = d.findChild<QLineEdit *>(QLatin1String(nombre));
            // The boxes start out holding 0, so they are selected for the typing to replace it.
            c->selectAll();
            QTest::keyClicks(c, QLatin1String(texto));
        }
        // Runs with the amounts typed and nothing accepted yet, which is after VerificarTurno
        // found no open shift and before it writes one.
        if (antes) antes();
        QTest::mouseClick(d.findChild<QPushButton *>(QLatin1String(boton)), Qt::LeftButton);
        // The dialog is shown without a loop of its own, so the result is the one its button has
        // just set.
        return d.result();
    };
}

class Turno_ : public pruebas::ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tdm.Sesion.Usuario = QStringLiteral("Admin");
        // Without this flag the shift functions return at once and never reach the database.
        tdm.Sesion.EsPuntoDeVenta = true;
        // The box associated with this PC, the one VerificarTurno and TurnoActual work on.
        tdm.CajaF = QStringLiteral("CAJA1");
    }
    // Inserts the shift directly, with no opening cash, so a test can start from any number and
    // status.
    void turno(int numero, const char *status, const char *caja = "CAJA1") {
        vm().ejecutar(QStringLiteral("INSERT INTO Turnos (IdCompania, IdSucursal, IdCaja, Turno, Status) "
                                     "VALUES (1, 1, :c, :t, :s)"),
                      {{"c", QLatin1String(caja)}, {"t", numero}, {"s", QLatin1String(status)}});
    }
    // Counts the shifts of all boxes, open or closed, so it also shows that a refused opening
    // wrote nothing.
    int turnos() { return vm().valor(QStringLiteral("SELECT COUNT(*) FROM Turnos")).toInt(); }
    // A receipt that differs only in date, sequence and box, the values that decide the next
    // sequence.
    void recibo(int id, const QDateTime &fecha, int secuencia, const char *caja = "CAJA1") {
        vm().ejecutar(
            QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, "
                           "IdCaja, Fecha, SecDeCaja) VALUES (1, 1, :i, 6, :c, :f, :s)"),
            {{"i", id}, {"c", QLatin1String(caja)}, {"f", fecha}, {"s", secuencia}});
    }

    pruebas::MensajesDePrueba mensajes;
};
} // namespace

TEST(TurnoSinPuntoDeVenta, PasaSinConsultarLaBase) {
    TDM tdm; // no connection: any query would throw
    tdm.CajaF = QStringLiteral("CAJA1");
    // With the point of sale off each call returns its neutral value: the check passes, shift and
    // sequence are 0 and the date comes back unchanged.
    EXPECT_TRUE(tdm.VerificarTurno());
    EXPECT_EQ(tdm.TurnoActual(), 0);
    EXPECT_EQ(tdm.ProximaSecuenciaCaja(QStringLiteral("CAJA1")), 0);
    EXPECT_EQ(tdm.RestringirFechaReporte(true, QDate(2024, 1, 1)), QDate(2024, 1, 1));
}

TEST_P(Turno_, SinCajaEnEstaPCSeRechaza) {
    tdm.CajaF.clear();
    EXPECT_FALSE(tdm.VerificarTurno());
    // Just the warning: without a box the question about opening a shift is never asked.
    ASSERT_EQ(mensajes.mostrados.size(), 1u);
    EXPECT_EQ(mensajes.mostrados[0].texto, sinCaja);
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Advertencia);
    EXPECT_EQ(mensajes.mostrados[0].botones, QMessageBox::StandardButtons(QMessageBox::Abort));
}

TEST_P(Turno_, TurnoAbiertoDeLaCajaEsElActual) {
    turno(1, "Cerrado");
    turno(2, "Abierto");
    turno(7, "Abierto", "CAJA2");
    EXPECT_TRUE(tdm.VerificarTurno());
    EXPECT_TRUE(mensajes.mostrados.empty());
    // Shift 1 is closed and 7 belongs to another box, so neither the first nor the highest number
    // would give 2.
    EXPECT_EQ(tdm.TurnoActual(), 2);
    tdm.Sesion.EsPuntoDeVenta = false;
    // Shift 2 is still open in the table; turning the flag off is enough to get 0.
    EXPECT_EQ(tdm.TurnoActual(), 0);
}

TEST_P(Turno_, ConLosTurnosCerradosElDialogoAbreElSiguiente) {
    turno(1, "Cerrado");
    turno(2, "Cerrado");

    // No, then Yes and "Cancelar": nothing opens.
    EXPECT_FALSE(tdm.VerificarTurno());
    EXPECT_EQ(mensajes.textos(), QStringList{preguntaAbrir});
    mensajes.respuestas = {QMessageBox::Yes};
    mensajes.alEjecutar = responderDialogo("10", "5", "btnCancelar");
    EXPECT_FALSE(tdm.VerificarTurno());
    // Amounts had been typed before pressing btnCancelar, and still no shift was added to the two
    // inserted above.
    EXPECT_EQ(turnos(), 2);

    QString caja;
    mensajes.mostrados.clear();
    mensajes.respuestas = {QMessageBox::Yes};
    mensajes.alEjecutar = responderDialogo("1500", "0", "btnAceptar", &caja);
    EXPECT_TRUE(tdm.VerificarTurno());
    EXPECT_EQ(mensajes.textos(), QStringList{preguntaAbrir});
    EXPECT_EQ(cadena(caja), "CAJA1");
    // The next number follows the highest one of the box: 1 and 2 are closed, so this is 3.
    EXPECT_EQ(tdm.TurnoActual(), 3);

    QSqlQuery t = vm().ejecutar(QStringLiteral("SELECT Status, AbiertoPor, AbiertoEn FROM Turnos WHERE Turno = 3"));
    ASSERT_TRUE(t.next());
    EXPECT_EQ(cadena(t.value(0).toString()), "Abierto");
    EXPECT_EQ(cadena(t.value(1).toString()), "Admin");
    EXPECT_FALSE(t.value(2).isNull());
    // One row for each currency, and the zero in US is written as well. Ordering by currency keeps
    // RD before US.
    QSqlQuery d = vm().ejecutar(QStringLiteral("SELECT IdCaja, FormaDePago, IdMoneda, Valor FROM TurnosDetalle "
                                               "WHERE Turno = 3 ORDER BY IdMoneda"));
    QStringList filas;
    while (d.next())
        filas << QStringLiteral("%1 %2 %3 %4")
                     .arg(d.value(0).toString(), d.value(1).toString(), d.value(2).toString(),
                          Dinero::desdeVariant(d.value(3)).aTexto(2));
    EXPECT_EQ(filas,
              (QStringList{QStringLiteral("CAJA1 Inicial RD 1500.00"), QStringLiteral("CAJA1 Inicial US 0.00")}));
}

// The opening cash is read as every typed amount: "1,500.50" opens the drawer with 1,500.50; a
// decimal comma is refused in words and the box keeps what it held, instead of 5,850.00.
TEST_P(Turno_, ElEfectivoInicialSeLeeComoTodoImporte) {
    const struct {
        const char *tecleado, *guardado;
    } casos[] = {{"1,500.50", "1500.50"}, {"58,50", "0.00"}, {"1,5", "0.00"}, {"1.500,50", "0.00"}, {"1e3", "0.00"}};
    int numero = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tecleado);
        const QString tecleado = QString::fromLatin1(c.tecleado);
        // Closes the shift opened by the previous case. Otherwise VerificarTurno would find it
        // open and show no dialog, and the number wouldn't advance.
        vm().ejecutar(QStringLiteral("UPDATE Turnos SET Status = 'Cerrado'"));
        mensajes.mostrados.clear();
        mensajes.respuestas = {QMessageBox::Yes};
        QString queda;
        mensajes.alEjecutar = [&](QDialog &d) {
            return pruebas::dirigirDialogo(d, [&](QDialog &) {
                auto *rd = d.findChild<QLineEdit *>(QStringLiteral("txtInicialRD"));
                pruebas::reescribir(rd, tecleado);
                // Return makes the box read what was typed. Only then does its text show whether
                // the amount was taken or the earlier one kept.
                pruebas::pulsar(Qt::Key_Return);
                queda = rd->text();
                pruebas::clic(d.findChild<QPushButton *>(QStringLiteral("btnAceptar")));
            });
        };
        EXPECT_TRUE(tdm.VerificarTurno());
        // Every case opens a shift, the refused amounts included, so the numbers run from 1 to 5.
        EXPECT_EQ(tdm.TurnoActual(), ++numero);
        const bool rechazado = QString::fromLatin1(c.guardado) == u"0.00";
        // A refused amount adds a second message after the question. It quotes the text as typed
        // and names the field with the two spaces of its label.
        EXPECT_EQ(mensajes.textos(),
                  rechazado ? (QStringList{preguntaAbrir, QStringLiteral("El valor \"%1\" no es válido para el campo "
                                                                         "Inicial  RD.")
                                                              .arg(tecleado)})
                            : QStringList{preguntaAbrir});
        // The accepted amount is shown without its trailing zero, while the comparison with the
        // table uses two decimals.
        EXPECT_EQ(queda, rechazado ? QStringLiteral("0") : QStringLiteral("1500.5"));
        EXPECT_EQ(Dinero::desdeVariant(vm().valor(QStringLiteral("SELECT Valor FROM TurnosDetalle WHERE Turno = :t AND "
                                                                 "IdMoneda = 'RD'"),
                                                  {{"t", numero}}))
                      .aTexto(2),
                  QString::fromLatin1(c.guardado));
    }
}

// A box has one open shift at most: opening it again takes the open one and writes nothing; once
// the cash count closed it, the next opening is shift 2.
TEST_P(Turno_, PrimerTurnoDeUnaCajaEsUno) {
    TurnosDeCaja caja(vm(), tdm.Sesion);
    // Goes straight to the class that writes the shifts, with no dialog or question. CAJA9 has no
    // rows, so numbering starts at 1.
    const TurnoTomado primero = caja.abrirTurno(QStringLiteral("CAJA9"), Dinero(100), Dinero(0));
    EXPECT_EQ(primero.Turno, 1);
    EXPECT_FALSE(primero.yaAbierto);
    // The 300 offered here is dropped. The sum checked below stays at 100, the first opening's RD
    // plus its zero in US.
    const TurnoTomado otraVez = caja.abrirTurno(QStringLiteral("CAJA9"), Dinero(300), Dinero(0));
    EXPECT_EQ(otraVez.Turno, 1);
    EXPECT_TRUE(otraVez.yaAbierto);
    EXPECT_EQ(caja.turnoAbierto(QStringLiteral("CAJA9")), 1);
    EXPECT_EQ(turnos(), 1);
    EXPECT_EQ(Dinero::desdeVariant(vm().valor(QStringLiteral("SELECT SUM(Valor) FROM TurnosDetalle WHERE IdCaja = "
                                                             "'CAJA9'"))),
              Dinero(100));
    // The status is changed by SQL to stand for the cash count, which this test doesn't run.
    vm().ejecutar(QStringLiteral("UPDATE Turnos SET Status = 'Cerrado' WHERE IdCaja = 'CAJA9'"));
    EXPECT_EQ(caja.abrirTurno(QStringLiteral("CAJA9"), Dinero(100), Dinero(0)).Turno, 2);
}

// Two workstations share box CAJA1 and neither has a shift open: while this one's dialog waits
// for the opening cash, the other opens shift 1. Accepting takes that shift and says so; the box
// keeps one open shift with the other's opening cash.
TEST_P(Turno_, DosEstacionesAbrenElTurnoDeUnaCajaYQuedaUnoAbierto) {
    // A second connection to the same database plays the other workstation.
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    // A copy, so the other station has the same company and branch and competes for the same box.
    const Sesion suya = tdm.Sesion;
    mensajes.respuestas = {QMessageBox::Yes};
    mensajes.alEjecutar = responderDialogo("1500", "0", "btnAceptar", nullptr, [&] {
        // Gets number 1 because this station has written nothing yet; its dialog is still waiting.
        EXPECT_EQ(TurnosDeCaja(*otra, suya).abrirTurno(QStringLiteral("CAJA1"), Dinero(800), Dinero(20)).Turno, 1);
    });
    // Losing the race is not a failure: there is an open shift to work in, so the check passes.
    EXPECT_TRUE(tdm.VerificarTurno());
    EXPECT_EQ(mensajes.textos(),
              (QStringList{preguntaAbrir, QStringLiteral("Otra estación abrió el turno 1 de la caja CAJA1 mientras "
                                                         "tanto. Se trabajará en ese turno; el efectivo inicial "
                                                         "digitado no se registró.")}));
    EXPECT_EQ(
        vm().valor(QStringLiteral("SELECT COUNT(*) FROM Turnos WHERE IdCaja = 'CAJA1' AND Status = 'Abierto'")).toInt(),
        1);
    EXPECT_EQ(tdm.TurnoActual(), 1);
    QStringList inicial;
    QSqlQuery q = vm().ejecutar(
        QStringLiteral("SELECT IdMoneda, Valor FROM TurnosDetalle WHERE IdCaja = 'CAJA1' ORDER BY Turno, IdMoneda"));
    while (q.next())
        inicial << q.value(0).toString() + u' ' + Dinero::desdeVariant(q.value(1)).aTexto(2);
    // Only the other station's amounts. The 1500 typed here must not be added to them or replace
    // them.
    EXPECT_EQ(inicial, (QStringList{QStringLiteral("RD 800.00"), QStringLiteral("US 20.00")}));
}

TEST(TfmDlgTurno, EnterPasaAlSiguienteYLosBotonesDecidenElResultado) {
    TfmDlgTurno d(16311512);
    EXPECT_EQ(cadena(d.windowTitle()), "Turno");
    EXPECT_EQ(cadena(d.findChild<QLabel *>(QStringLiteral("lblBanner"))->text()), "Abriendo Turno");
    auto *caja = d.findChild<QLineEdit *>(QStringLiteral("txtCaja"));
    auto *rd = d.findChild<CajaNumero *>(QStringLiteral("txtInicialRD"));
    auto *us = d.findChild<CajaNumero *>(QStringLiteral("txtInicialUS"));
    EXPECT_TRUE(caja->isReadOnly());
    EXPECT_EQ(rd->valor(), Dinero());
    EXPECT_EQ(us->valor(), Dinero());
    EXPECT_EQ(cadena(rd->text()), "0");
    EXPECT_EQ(cadena(us->text()), "0");
    QStringList etiquetas;
    for (auto *l : d.findChildren<QLabel *>())
        etiquetas << l->text();
    EXPECT_TRUE(etiquetas.contains(QStringLiteral("Inicial  RD:")));
    EXPECT_TRUE(etiquetas.contains(QStringLiteral("Inicial  US:")));

    bool enterMueve = false;
    QString tecleado;
    // The dialog is run through this object, whose alEjecutar below does the typing in place of a
    // user.
    pruebas::MensajesDePrueba mensajes;
    mensajes.alEjecutar = [&](QDialog &dlg) {
        dlg.show();
        dlg.activateWindow();
        // Waits for the window to be active, not merely visible, because hasFocus is only true
        // inside the active window.
        if (!QTest::qWaitForWindowActive(&dlg)) return int(QDialog::Rejected);
        rd->setFocus();
        rd->selectAll();
        QTest::keyClicks(rd, QStringLiteral("1500.50"));
        QTest::keyClick(rd, Qt::Key_Return);
        // Return has to move to the next box and leave the dialog open; a default button would
        // have accepted it here.
        enterMueve = us->hasFocus() && dlg.isVisible();
        tecleado = rd->text();
        QTest::keyClick(us, Qt::Key_Return);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // Enter on a button moves on too
        EXPECT_TRUE(dlg.isVisible());
        QTest::mouseClick(dlg.findChild<QPushButton *>(QStringLiteral("btnCancelar")), Qt::LeftButton);
        return dlg.result();
    };
    EXPECT_FALSE(d.Mostrar(QStringLiteral("CAJA1")));
    EXPECT_TRUE(enterMueve);
    // Leaving the box rewrites the amount, so 1500.50 reads 1500.5.
    EXPECT_EQ(tecleado, QStringLiteral("1500.5"));
    // The typed amount can still be read after cancelling. Only the result of Mostrar tells that
    // it was not accepted.
    EXPECT_EQ(d.InicialRD(), Dinero::desdeDouble(1500.5));
    EXPECT_EQ(cadena(caja->text()), "CAJA1");
}

TEST_P(Turno_, SecuenciaDeCajaEsDiariaYPorCaja) {
    tdm.Sesion.UsarSecuenciaEnCaja = false;
    // With the sequence switched off the answer is 0, which a real number can't be, since those
    // start at 1.
    EXPECT_EQ(tdm.ProximaSecuenciaCaja(QStringLiteral("CAJA1")), 0);
    tdm.Sesion.UsarSecuenciaEnCaja = true;
    EXPECT_EQ(tdm.ProximaSecuenciaCaja(QStringLiteral("CAJA1")), 1);

    // The day comes from the server, so the receipts fall on the same date the sequence is
    // computed for.
    const QDate hoy = tdm.FechaServidor();
    for (int i = 1; i <= 4; ++i)
        recibo(i, QDateTime(hoy, QTime(8 + i, 30)), i);
    // One second before midnight and from another box. If either counted, the answer would be 10
    // or 13 and not 5.
    recibo(5, QDateTime(hoy.addDays(-1), QTime(23, 59, 59)), 9);
    recibo(6, QDateTime(hoy, QTime(10, 0)), 12, "CAJA2");
    EXPECT_EQ(tdm.ProximaSecuenciaCaja(QStringLiteral("CAJA1")), 5);
    // No receipt is dated tomorrow, so the count starts again at 1.
    EXPECT_EQ(TurnosDeCaja(vm(), tdm.Sesion).proximaSecuencia(QStringLiteral("CAJA1"), hoy.addDays(1)), 1);
}

TEST_P(Turno_, FechaDeReportesSeRestringeALosDiasDelRol) {
    const QDate hoy = tdm.FechaServidor();
    struct Caso {
        int dias;
        QDate desde, esperado;
        bool avisa;
    };
    // With a limit of 30 days, a start 90 days back is moved to 30 days back with a warning.
    // Exactly 30 days is still allowed, and a limit of 0 means no restriction.
    const Caso casos[] = {
        {30, hoy.addDays(-90), hoy.addDays(-30), true},
        {30, hoy.addDays(-16), hoy.addDays(-16), false},
        {30, hoy.addDays(-30), hoy.addDays(-30), false},
        {0, hoy.addDays(-900), hoy.addDays(-900), false},
    };
    for (const Caso &c : casos) {
        tdm.Sesion.DiasEnReportes = c.dias;
        mensajes.mostrados.clear();
        // The first argument only decides whether the warning is shown. The date returned must be
        // the same in both calls.
        EXPECT_EQ(tdm.RestringirFechaReporte(false, c.desde), c.esperado);
        EXPECT_TRUE(mensajes.mostrados.empty());
        EXPECT_EQ(tdm.RestringirFechaReporte(true, c.desde), c.esperado);
        if (c.avisa) {
            ASSERT_EQ(mensajes.mostrados.size(), 1u);
            EXPECT_EQ(cadena(mensajes.mostrados[0].texto), "Restricción 30 días en reportes.");
            EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Advertencia);
            EXPECT_EQ(mensajes.mostrados[0].botones, QMessageBox::StandardButtons(QMessageBox::Ok));
        } else {
            EXPECT_TRUE(mensajes.mostrados.empty());
        }
    }
}

VELMAR_EN_AMBOS_MOTORES(Turno_);

// The cash drawer, on a pseudo-terminal standing in for the serial port.
class Gaveta : public ::testing::Test {
protected:
    void SetUp() override {
        // O_NOCTTY keeps the pseudo-terminal from becoming the controlling terminal of the test
        // process.
        maestro = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(maestro, 0);
        ASSERT_EQ(grantpt(maestro), 0);
        // The far end can't be opened until grantpt and unlockpt have been called on this one.
        ASSERT_EQ(unlockpt(maestro), 0);
        // Copied at once, because ptsname returns a buffer that its next call overwrites.
        esclavo = QString::fromLocal8Bit(ptsname(maestro));
        // Keeps the terminal's far end open so nothing written is lost when the port closes.
        abierto = ::open(esclavo.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        ASSERT_GE(abierto, 0);
        qputenv("VELMAR_COM1", esclavo.toLocal8Bit());
    }
    void TearDown() override {
        qunsetenv("VELMAR_COM1");
        // TearDown also runs when SetUp stopped halfway, so a descriptor still at -1 was never
        // opened and is skipped.
        if (abierto >= 0) ::close(abierto);
        if (maestro >= 0) ::close(maestro);
    }
    // What reached the terminal (waits briefly for the first byte).
    QByteArray leido() {
        QByteArray r;
        pollfd p{maestro, POLLIN, 0};
        // Waits up to 500 ms for the first byte and 50 ms for each later block, so a reply split
        // in pieces is joined. With nothing written the call takes the full half second.
        while (::poll(&p, 1, r.isEmpty() ? 500 : 50) > 0) {
            char b[64];
            const ssize_t n = ::read(maestro, b, sizeof b);
            if (n <= 0) break;
            r.append(b, n);
        }
        return r;
    }
    int maestro = -1, abierto = -1;
    QString esclavo;
};

TEST_F(Gaveta, AbrirCajaEscribeLasCuatroSecuenciasSoloConElPermiso) {
    EXPECT_EQ(plataforma::rutaPuerto(QStringLiteral("com1")), esclavo);
    qunsetenv("VELMAR_COM1");
    // Without the variable the name maps to the system's serial ports counting from zero, so com1
    // is ttyS0 and COM3 is ttyS2, in either case of letters.
    EXPECT_EQ(cadena(plataforma::rutaPuerto(QStringLiteral("com1"))), "/dev/ttyS0");
    EXPECT_EQ(cadena(plataforma::rutaPuerto(QStringLiteral("COM3"))), "/dev/ttyS2");
    // Put back before the drawer is opened, or the bytes would go to the machine's own port.
    qputenv("VELMAR_COM1", esclavo.toLocal8Bit());

    TDM tdm;
    tdm.Sesion.PuedeAbrirCaja = false;
    tdm.AbrirCaja();
    EXPECT_TRUE(leido().isEmpty());

    tdm.Sesion.PuedeAbrirCaja = true;
    tdm.AbrirCaja();
    // The four sequences are three bytes long and start with 1b. Comparing the whole text checks
    // their order and that nothing else was sent.
    EXPECT_EQ(leido().toHex(' '), QByteArray("1b 21 01 1b 3d 01 1b 70 30 1b 21 00"));
}

TEST_F(Gaveta, PuertoQueNoAbreEsUnErrorDeEntradaSalida) {
    qputenv("VELMAR_COM1", "/nonexistent/velmar-com1");
    TDM tdm;
    tdm.Sesion.PuedeAbrirCaja = true;
    try {
        tdm.AbrirCaja();
        // Reached only if AbrirCaja returns without throwing; a port that can't be opened must not
        // pass silently.
        FAIL() << "se esperaba el error";
    } catch (const plataforma::ErrorEntradaSalida &e) {
        // Only the beginning is compared, with the port as it was named and the path it led to, so
        // whatever follows is left open.
        EXPECT_TRUE(e.mensaje().startsWith(
            QStringLiteral("No fue posible escribir en el puerto com1 (/nonexistent/velmar-com1)")))
            << cadena(e.mensaje());
    }
    // The failed attempt must not leave a file behind at the port's path.
    EXPECT_FALSE(QFile::exists(QStringLiteral("/nonexistent/velmar-com1")));
}
