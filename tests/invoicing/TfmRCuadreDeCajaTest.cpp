// The cash count window as the main window opens it (id 1108), driven by keys and clicks.
#include "TfmRCuadreDeCaja.h"
#include "CajaDePrueba.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "ConDataModule.h"
#include "CuadreDeCaja.h"
#include "MensajesDePrueba.h"
#include "RegistroVentanas.h"
#include "SalidaGrabada.h"
#include "TfmMain.h"
#include "VentanasFacturacion.h"

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Opens the cash count window inside the real main window and works it by keys and clicks, against
// a seeded box with one shift. SetUp() prepares the database and the session, abrir() then builds
// the main window and the count window from them, and contar() and clicEnBarra() act as the
// cashier. A test that needs another role, session or shift must set it before abrir(), because
// the window shows what it found on opening. Results are read from the grid, Resumen(), the
// captured messages, the recorded printout and the rows that guardados() brings back from the
// database.
class CuadreEnPantalla : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // A skip or a fatal failure in the base SetUp() only returns from that function, so it has
        // to be asked about here, or the seeding would go on without a database.
        if (IsSkipped() || HasFatalFailure()) return;
        sembrarCaja(vm());
        // These 5,000.00 in cash are the registered side of the "Efectivo" row: a count of
        // 4,000.00 against them gives a difference of -1,000.00.
        reciboDeCaja(vm(), 1, 6, "Efectivo", 5000);
        tdm.Sesion.IdRol = 1;
        tdm.Sesion.Usuario = QStringLiteral("Ana");
        tdm.Sesion.EsPuntoDeVenta = true;
        tdm.Sesion.IdCaja = QStringLiteral("CAJA1");
        tdm.CajaF = QStringLiteral("CAJA1");
        // AbrirVentana(1108) depends on this registration, which has to be done before abrir()
        // hands the registry to the main window.
        registrarVentanasFacturacion(registro);
    }
    void TearDown() override {
        // The main window goes first, while the database and data module its windows work on still
        // exist. The ventana pointer is dead from here on.
        principal.reset();
        ConDataModule::TearDown();
    }
    void abrir() {
        principal = std::make_unique<TfmMain>(registro);
        principal->show();
        // Keys go to the active window, so typing into the grid would be lost without this.
        ASSERT_TRUE(activar(*principal));
        principal->AbrirVentana(1108);
        ventana = principal->findChild<TfmRCuadreDeCaja *>();
        ASSERT_TRUE(ventana);
        ASSERT_TRUE(principal->Area()->subWindowList().size() == 1);
        // Set before a test can print, so the output is recorded as text instead of reaching a
        // printer. The recorder is a member and outlives the window, which TearDown() destroys
        // earlier.
        ventana->salida = &salida;
        // The shift may show only after the window has opened. Tests that read the grid or type
        // into it need the shift in place first.
        ASSERT_TRUE(QTest::qWaitFor([this] { return !ventana->cmbTurno->currentText().isEmpty(); }));
    }
    // Clicks the toolbar button that belongs to the action rather than triggering the action, so a
    // disabled or hidden one would not respond, as for a user.
    void clicEnBarra(QAction *accion) { clic(ventana->dxBar->widgetForAction(accion)); }
    // Types an amount into the "Valor" cell of a row of the grid and leaves it with Enter.
    void contar(int fila, const char *monto) {
        escribirEnCelda(*ventana->grid, fila, 2, QLatin1String(monto));
        pulsar(Qt::Key_Return);
        QCoreApplication::processEvents(); // the view posts what Enter ends
    }
    // One string per stored count row, as currency, concept and amount, for example "RD Efectivo
    // 4000.00".
    QStringList guardados() { return contados(vm()); }

    RegistroVentanas registro;
    std::unique_ptr<TfmMain> principal;
    // Not owned: the window is a child of the main window and dies with principal.
    TfmRCuadreDeCaja *ventana = nullptr;
    MensajesDePrueba mensajes;
    SalidaGrabada salida;
};

// Grid rows of "RD": Inicial 0, Retiro 1, Vale 2, Efectivo 3, Tarjeta 4.
constexpr int Retiro = 1, Efectivo = 3;

} // namespace

// The whole round of a shift: count, close, preview. The drawer began with 1,000.00 and took in
// 5,000.00, and the 2,000.00 withdrawn plus the 4,000.00 counted make up the same 6,000.00.
TEST_P(CuadreEnPantalla, ElCajeroCuentaCierraElTurnoYVeLasDiferencias) {
    abrir();
    EXPECT_EQ(ventana->windowTitle(), "Cuade de Caja");
    principal->AbrirVentana(1108); // brought to the front, not opened twice
    EXPECT_EQ(principal->Area()->subWindowList().size(), 1);
    EXPECT_EQ(ventana->grid->item(0, 1)->text(), "Inicial");
    EXPECT_EQ(ventana->grid->item(0, 2)->text(), "1,000.00");
    // Printing stays disabled while the shift is open; closing it enables the preview further
    // down.
    EXPECT_FALSE(ventana->dxImprimir->isEnabled());
    contar(Efectivo, "4000");
    contar(Retiro, "2000");
    EXPECT_EQ(ventana->grid->item(Efectivo, 2)->text(), "4,000.00");
    clicEnBarra(ventana->dxCerrarTurno);

    // The close writes one row for each of the five concepts in both currencies, ten in all,
    // including those nobody typed, which are stored as 0.00.
    EXPECT_EQ(guardados(), (QStringList{QStringLiteral("RD Efectivo 4000.00"), QStringLiteral("RD Inicial 1000.00"),
                                        QStringLiteral("RD Retiro 2000.00"), QStringLiteral("RD Tarjeta 0.00"),
                                        QStringLiteral("RD Vale 0.00"), QStringLiteral("US Efectivo 0.00"),
                                        QStringLiteral("US Inicial 0.00"), QStringLiteral("US Retiro 0.00"),
                                        QStringLiteral("US Tarjeta 0.00"), QStringLiteral("US Vale 0.00")}));
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT Status || ' ' || CerradoPor FROM Turnos WHERE Turno = 1")).toString(),
              "Cerrado Ana");
    EXPECT_FALSE(ventana->dxCerrarTurno->isEnabled());
    EXPECT_FALSE(ventana->dxCancelar->isEnabled());
    ASSERT_TRUE(ventana->dxVistaPreliminar->isEnabled());

    clicEnBarra(ventana->dxVistaPreliminar);
    EXPECT_EQ(salida.hechos, QStringList{QStringLiteral("vista Cuade de Caja")});
    const QString &t = salida.texto;
    EXPECT_TRUE(t.contains(QStringLiteral("CUADRE DE CAJA")));
    EXPECT_TRUE(t.contains(QStringLiteral("Caja: CAJA1, , Turno: 1, Abierto por: Ana, Abierto en: ")));
    EXPECT_TRUE(t.contains(QStringLiteral("Recibo de Ingreso")));
    const auto &r = ventana->Resumen();
    // The opening money counts against the drawer and the withdrawal in its favour: -1,000 + 2,000
    // - 1,000 = 0, so the total balances although single rows do not.
    EXPECT_EQ(r[0].Diferencia, Dinero(-1000));
    EXPECT_EQ(r[Retiro].Diferencia, Dinero(2000));
    EXPECT_EQ(r[Efectivo].Diferencia, Dinero(-1000));
    EXPECT_EQ(CuadreDeCaja::totalDiferencia(r, QStringLiteral("RD")), Dinero(0));
    EXPECT_TRUE(t.contains(QStringLiteral("-1,000.00")));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

// A counted figure is read as every typed amount: thousands with commas, the decimals after a point.
// A decimal comma is refused in words and the cell keeps what it counted, so the close stores that.
TEST_P(CuadreEnPantalla, UnValorConComaDecimalSeRechazaYLaCeldaQuedaComoEstaba) {
    abrir();
    contar(Efectivo, "1,500.50");
    EXPECT_EQ(ventana->grid->item(Efectivo, 2)->text(), "1,500.50");
    EXPECT_EQ(ventana->Resumen()[Efectivo].EnCaja, *Dinero::desdeTexto(QStringLiteral("1500.50")));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    // Simply dropping the commas would turn "58,50" into 5,850 and "1,5" into 15, and a general
    // number parser would take "1e3" as 1,000. Each has to be refused instead.
    for (const char *tecleado : {"58,50", "1,5", "1.500,50", "1e3"}) {
        SCOPED_TRACE(tecleado);
        // Cleared on each turn so that the comparison below proves exactly one message for this
        // figure.
        mensajes.mostrados.clear();
        contar(Efectivo, tecleado);
        EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("El valor \"%1\" no es válido para el campo Valor.")
                                                     .arg(QString::fromLatin1(tecleado))});
        EXPECT_EQ(ventana->grid->item(Efectivo, 2)->text(), "1,500.50");
        EXPECT_EQ(ventana->Resumen()[Efectivo].EnCaja, *Dinero::desdeTexto(QStringLiteral("1500.50")));
    }
    mensajes.mostrados.clear();
    contar(Retiro, "58,50"); // a row counted nothing yet keeps its 0
    EXPECT_EQ(ventana->grid->item(Retiro, 2)->text(), "0.00");
    clicEnBarra(ventana->dxCerrarTurno);
    const QStringList guardado = guardados();
    EXPECT_TRUE(guardado.contains(QStringLiteral("RD Efectivo 1500.50"))) << guardado.join(u'|').toStdString();
    EXPECT_TRUE(guardado.contains(QStringLiteral("RD Retiro 0.00"))) << guardado.join(u'|').toStdString();
}

TEST_P(CuadreEnPantalla, UnTurnoCerradoEnOtraEstacionNoSeCierraDeNuevo) {
    abrir();
    // A second connection to the same database plays the other workstation. It closes the shift
    // with zeros after this window has already loaded it as open.
    auto otra = base().otraConexion();
    CuadreDeCaja cuadre(*otra, tdm.Sesion);
    auto filas = cuadre.filasVacias();
    cuadre.cerrarTurno(filas, QStringLiteral("CAJA1"), 1);
    const QString cerradoEn = vm().valor(QStringLiteral("SELECT CerradoEn FROM Turnos WHERE Turno = 1")).toString();

    contar(Efectivo, "999");
    clicEnBarra(ventana->dxCerrarTurno);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("El turno 1 ya no está abierto.")});
    EXPECT_TRUE(guardados().contains(QStringLiteral("RD Efectivo 0.00")));
    // An unchanged closing time shows that the refused close did not write over the first one.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT CerradoEn FROM Turnos WHERE Turno = 1")).toString(), cerradoEn);
    EXPECT_FALSE(ventana->dxCerrarTurno->isEnabled());
    EXPECT_TRUE(ventana->dxImprimir->isEnabled());
    // After the refusal the window shows the shift as stored: closed, printable, and with 0.00 in
    // place of the 999 typed here.
    EXPECT_EQ(ventana->grid->item(Efectivo, 2)->text(), "0.00");
}

TEST_P(CuadreEnPantalla, FechaYTurnoSegunElRolYLaSucursal) {
    // The first two flags are the input, the other four the expected state. At a point of sale the
    // right to reprint opens date and shift; elsewhere the date and the box can be chosen, but a
    // shift cannot be closed.
    const struct {
        bool puntoDeVenta, puedeReImprimir;
        bool fechaYTurno, cerrarVisible, imprimir, caja;
    } casos[] = {{true, false, false, true, false, false},
                 {true, true, true, true, false, false},
                 {false, false, true, false, true, true}};
    for (const auto &c : casos) {
        tdm.Sesion.EsPuntoDeVenta = c.puntoDeVenta;
        // The main window reads the role's flags again.
        vm().ejecutar(QStringLiteral("UPDATE Roles SET PuedeReImprimirCuadre = :p WHERE IdRol = 1"),
                      {{"p", int(c.puedeReImprimir)}});
        abrir();
        SCOPED_TRACE(c.puntoDeVenta * 10 + c.puedeReImprimir);
        EXPECT_EQ(ventana->cmbFecha->isEnabled(), c.fechaYTurno);
        // Outside the point of sale the shift list is hidden, so whether it is enabled is left
        // unchecked.
        if (c.puntoDeVenta) { EXPECT_EQ(ventana->cmbTurno->isEnabled(), c.fechaYTurno); }
        EXPECT_EQ(ventana->cmbTurno->isVisible(), c.puntoDeVenta);
        EXPECT_EQ(ventana->dxCerrarTurno->isVisible(), c.cerrarVisible);
        EXPECT_EQ(ventana->dxImprimir->isEnabled(), c.imprimir);
        EXPECT_EQ(ventana->cmbCaja->isEnabled(), c.caja);
        // Each case needs a main window built after its own flags were set, so the old one is
        // closed before the next turn changes them.
        principal.reset();
    }
}

TEST_P(CuadreEnPantalla, ConElDerechoSeEligeUnTurnoCerradoYSeReimprime) {
    CuadreDeCaja cuadre(vm(), tdm.Sesion);
    auto filas = cuadre.filasVacias();
    filas[Efectivo].EnCaja = Dinero(4000);
    cuadre.cerrarTurno(filas, QStringLiteral("CAJA1"), 1);
    // A second shift, opened today at 14:00, gives the window an open shift to start on while
    // shift 1 stays closed in the list.
    vm().ejecutar(QStringLiteral("INSERT INTO Turnos (IdCompania, IdSucursal, IdCaja, Turno, Status, AbiertoPor, "
                                 "AbiertoEn) VALUES (1, 1, 'CAJA1', 2, 'Abierto', 'Ana', :f)"),
                  {{"f", QDateTime(QDate::currentDate(), QTime(14, 0))}});
    vm().ejecutar(QStringLiteral("UPDATE Roles SET PuedeReImprimirCuadre = 1 WHERE IdRol = 1"));
    abrir();
    EXPECT_EQ(ventana->cmbTurno->currentText(), "2");
    EXPECT_EQ(ventana->grid->item(Efectivo, 2)->text(), "0.00");

    // The click puts the focus in the list's editor, otherwise the Down key would go elsewhere.
    clic(ventana->cmbTurno->lineEdit());
    pulsar(Qt::Key_Down); // the list is newest first: shift 1 follows 2
    EXPECT_EQ(ventana->cmbTurno->currentText(), "1");
    EXPECT_EQ(ventana->grid->item(Efectivo, 2)->text(), "4,000.00");
    EXPECT_FALSE(ventana->dxCerrarTurno->isEnabled());
    ASSERT_TRUE(ventana->dxImprimir->isEnabled());
    escribirEnCelda(*ventana->grid, Efectivo, 2, QStringLiteral("5"));
    EXPECT_EQ(ventana->grid->item(Efectivo, 2)->text(), "4,000.00"); // read-only

    clicEnBarra(ventana->dxVistaPreliminar);
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("Turno: 1, Abierto por: Ana")));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("Cerrado por: Ana")));
}

TEST_P(CuadreEnPantalla, FueraDelPuntoDeVentaSeImprimeLoDeLaCajaEnElDia) {
    tdm.Sesion.EsPuntoDeVenta = false;
    // The closing 0 keeps these two receipts out of shift 1. The 321 of document 6 counts as money
    // in, the 40 of document 8 as money out, hence -40.00 in the report.
    reciboDeCaja(vm(), 2, 6, "Tarjeta", 321, "RD", 0);
    reciboDeCaja(vm(), 3, 8, "Efectivo", 40, "RD", 0);
    abrir();
    EXPECT_EQ(ventana->cmbFecha->date(), tdm.FechaServidor());
    clicEnBarra(ventana->dxVistaPreliminar);
    const QString &t = salida.texto;
    EXPECT_TRUE(t.contains(
        QStringLiteral("Fecha: %1, Caja: CAJA1, ").arg(tdm.FechaServidor().toString(QStringLiteral("dd/MM/yyyy")))));
    EXPECT_TRUE(t.contains(QStringLiteral("321.00")));
    EXPECT_TRUE(t.contains(QStringLiteral("-40.00")));
    EXPECT_FALSE(t.contains(QStringLiteral("5,000.00"))); // shift 1's receipt
    EXPECT_EQ(ventana->Resumen()[Efectivo].Registrado, Dinero(-40));
    EXPECT_EQ(ventana->Resumen()[Efectivo + 1].Registrado, Dinero(321));
}

// TEST_P bodies run only for a fixture that has been instantiated; this does it for the tests
// above.
VELMAR_EN_AMBOS_MOTORES(CuadreEnPantalla);
