// The customer receipt inside the main window, opened by the dispatcher and used with keys and
// clicks.
#include "TfmReciboDeIngreso.h"
#include "../core/BuscarPorNumero.h"
#include "CajaCodigo.h"
#include "CajaComentario.h"
#include "CajaFecha.h"
#include "CajaNumero.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "ComprobarInvariantes.h"
#include "Formato.h"
#include "GrillaLineas.h"
#include "PieDeGrilla.h"
#include "TfmDlgFiltro.h"
#include "TfmMain.h"
#include "VentanaDeAplicacionDePrueba.h"
#include "VentanasCuentas.h"
#include "VentanasMaestros.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlRecord>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Drives the customer receipt window with typed keys and clicks, then compares the widgets, the
// header and line records, and the database rows with worked figures. Recibo seeds a dollar rate
// and customer C1, and its tests stop short of a stored receipt. ReciboGuardado inherits that
// seed, adds payment forms, two open invoices and known counters, and follows receipts through
// saving, loading, modifying and voiding. Order matters throughout: session flags are set before
// the window is opened, and queued answers and the dialog handler are set before the key or click
// that needs them. Most checks come after processEvents, so that work the window has queued is
// done.
class Recibo : public ConVentanaDeAplicacion<TfmReciboDeIngreso> {
protected:
    // Seeds what the tests of this fixture and of ReciboGuardado share. ReciboGuardado overrides
    // this method and calls it first, so a row added here also appears in the tests that save.
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasCuentas(registro);
        // The rate is dollars per peso, so converting pesos to dollars multiplies by it: 1,000.00
        // pesos at 0.02 are 20.00 dollars. The expected figures in the conversion tests are worked
        // from this 0.02; changing it breaks them.
        vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, "
                                     "'US', 'Dólar', 0.02)"));
        // The address, telephone and collection note are compared literally after the customer is
        // chosen, so these texts and the expectations that quote them must change together.
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Direccion, "
                                     "Telefono1, ComentarioCxc) VALUES (1, 'C1', 'Cliente Uno', 'Calle 1', "
                                     "'809-555-0101', 'Paga los viernes')"));
    }
    // Types the customer's code and leaves the box, as a person picks the customer.
    void elegirCliente(TfmReciboDeIngreso *w, const QString &codigo) {
        enfocar(w->cmbClienteCodigo->editor());
        teclear(codigo);
        // Leaving the box is what makes the window look the code up. Typing alone does not fill in
        // the customer's data or list the open documents.
        pulsar(Qt::Key_Tab);
        // The first lines are listed at once and the rest wait for the event loop, so this returns
        // with the whole list read. A test that needs the state before that must type the code
        // itself instead of calling this helper.
        QCoreApplication::processEvents();
    }
    // Picks the currency named `nombre` from the open list and leaves the box.
    void elegirMoneda(TfmReciboDeIngreso *w, const QString &nombre) { elegir(w->cmbMoneda, nombre); }
    // An open receivable of customer C1: `monto` in `moneda`, due on `vence`.
    void abierto(int sucursal, int id, int numero, const QDate &vence, int monto, const char *moneda = "RD") {
        // The date is set 30 days before the due date, and Tasa is 1 whatever the currency.
        // Nothing is debited, credited or paid yet, so the balance equals the amount. The id is
        // given by hand, so a test that also saves must keep UltimosId above it.
        vm().ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, "
                                     "IdDocumento, IdCliente, Numero, Fecha, FechaVencimiento, IdMoneda, Tasa, Monto, "
                                     "TotalDebito, TotalCredito, TotalPagado, Status) VALUES (1, :s, :id, 4, 'C1', :n, "
                                     ":f, :v, :m, 1, :monto, 0, 0, 0, 'A')"),
                      {{"s", sucursal},
                       {"id", id},
                       {"n", numero},
                       {"f", QDateTime(vence.addDays(-30), QTime(0, 0))},
                       {"v", QDateTime(vence, QTime(0, 0))},
                       {"m", QString::fromLatin1(moneda)},
                       {"monto", Dinero(monto)}});
    }
    // Two open invoices of the session branch: 1,000.00 due first, then 800.00.
    void dosFacturas() {
        // Ids 1 and 2 carry numbers 101 and 102. The earlier due date puts 101 on row 0 and 102 on
        // row 1, which is the order the row indexes in the tests rely on.
        abierto(1, 1, 101, QDate(2026, 1, 5), 1000);
        abierto(1, 2, 102, QDate(2026, 2, 5), 800);
    }
    // The receipt window with discounts on (by percentage or by amount), C1 chosen with its two
    // open invoices.
    TfmReciboDeIngreso *conDescuentoYDosFacturas(bool porPorcentaje) {
        // Both flags are set before abrir(), because the discount columns a window shows follow
        // the session it was opened under.
        tdm.Sesion.DescuentoEnIngreso = true;
        tdm.Sesion.DescuentoPorPct = porPorcentaje;
        dosFacturas();
        TfmReciboDeIngreso *w = abrir();
        // The window is handed back even when it could not be opened, so a caller must assert on
        // the pointer before using it; this check only keeps the helper itself from using a null
        // one.
        if (w) elegirCliente(w, QStringLiteral("C1"));
        return w;
    }
    // Replaces the whole amount and leaves the box with Tab, so that the new amount is taken up
    // before the caller goes on to the lines.
    void escribirMonto(TfmReciboDeIngreso *w, const QString &monto) {
        reescribir(w->txtMontoAPagar, monto);
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    // Reads the header record and not the widget, so a test can tell what would be stored apart
    // from what is displayed.
    QString cabecera(TfmReciboDeIngreso *w, const char *campo) {
        return w->dxDatos->valor(QLatin1String(campo)).toString();
    }
};
// A TEST_P suite runs only with the parameters it is instantiated with, so a fixture derived from
// this one needs a line of its own, as ReciboGuardado has below.
VELMAR_EN_AMBOS_MOTORES(Recibo);

} // namespace

// A new receipt only previews its number: the record holds 1 and the box shows it through the
// mask, while the counter in Documentos is still 0. Type 6 is used normally and type 66 when the
// session separates the document types.
TEST_P(Recibo, ElNumeroSePrevieneDelTipoDeLaSucursalSinTomarlo) {
    struct Caso {
        bool independizar;
        int tipo;
    };
    for (const Caso &c : {Caso{false, 6}, Caso{true, 66}}) {
        // Only the mask of type 6 is changed. In the second case the "INC-" prefix therefore shows
        // that the number was built from the row of type 66 and not from this one.
        vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 0, Inc = 1, Mascarilla = :m WHERE IdCompania = 1 "
                                     "AND IdSucursal = 1 AND IdDocumento = 6"),
                      {{"m", QStringLiteral("RI-####")}});
        tdm.Sesion.IndependizarDocumentoPagoDinamico = c.independizar;
        TfmReciboDeIngreso *w = abrir();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->IdDocumento, c.tipo);
        EXPECT_EQ(w->dxNumero->text(), c.independizar ? QStringLiteral("INC-000001") : QStringLiteral("RI-0001"));
        EXPECT_EQ(w->dxDatos->valor(QStringLiteral("Numero")).toInt(), 1);
        EXPECT_EQ(vm().valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 "
                                            "AND IdDocumento = :d"),
                             {{"d", c.tipo}})
                      .toInt(),
                  0);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Recibo de Ingreso"));
        EXPECT_EQ(w->lblTitulo->text(), QStringLiteral("RECIBO DE INGRESO"));
        // Closed so that the next case opens a window of its own under the other value of the
        // session flag.
        cerrar(w);
    }
}

// Checks the state before any customer is chosen: currency and cash box come from the session, the
// cash box cannot be changed, and the buttons and actions that apply to lines are hidden or
// disabled because there are no lines yet.
TEST_P(Recibo, UnReciboNuevoTomaLaMonedaDeLaSucursalYLaCajaSinAplicacionesVisibles) {
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    EXPECT_EQ(cabecera(w, "IdMoneda"), tdm.Sesion.IdSMoneda);
    EXPECT_EQ(cabecera(w, "IdCaja"), tdm.Sesion.IdCaja);
    EXPECT_EQ(w->lblTasa->text(), QStringLiteral("1.00 x 1"));
    EXPECT_FALSE(w->cmbCaja->isEnabled());
    EXPECT_FALSE(w->sbSaldar->isVisible());
    EXPECT_FALSE(w->sbAuto->isVisible());
    for (QAction *a : {w->dxSaldar, w->dxAuto, w->dxDescuento})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_EQ(w->lblSumPorAplicar->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(w->lblMas->isVisible());
}

TEST_P(Recibo, ElDolarATasaDeDosCentesimasSeMuestraComoCincuentaPorUno) {
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    elegirMoneda(w, QStringLiteral("Dólar"));
    EXPECT_EQ(cabecera(w, "IdMoneda"), QStringLiteral("US"));
    // The label shows the inverse, 1 / 0.02 = 50, which is how many pesos one dollar costs. The
    // record keeps both figures, 0.02 in Tasa and 50 in TasaL.
    EXPECT_EQ(w->lblTasa->text(), QStringLiteral("50.00 x 1"));
    EXPECT_DOUBLE_EQ(w->dxDatos->valor(QStringLiteral("Tasa")).toDouble(), 0.02);
    EXPECT_DOUBLE_EQ(w->dxDatos->valor(QStringLiteral("TasaL")).toDouble(), 50.0);
}

TEST_P(Recibo, LasColumnasDeDescuentoYLaFechaSiguenAlRol) {
    struct Caso {
        bool enIngreso, porPct, pct, valor;
    };
    // With discounts off neither column shows, whichever way DescuentoPorPct is set. With them on
    // exactly one shows: the percentage column if DescuentoPorPct is set, the amount column if
    // not.
    for (const Caso &c : {Caso{false, false, false, false}, Caso{false, true, false, false},
                          Caso{true, true, true, false}, Caso{true, false, false, true}}) {
        tdm.Sesion.DescuentoEnIngreso = c.enIngreso;
        tdm.Sesion.DescuentoPorPct = c.porPct;
        // The porPct flag also serves as the right to change the date, so one table covers both
        // rules. The second case shows they are independent: the date is enabled while the
        // discount columns stay hidden.
        tdm.Sesion.ModificaFecha = c.porPct;
        TfmReciboDeIngreso *w = abrir();
        ASSERT_TRUE(w);
        // The index of the field in the line record is used directly as the column of the grid, so
        // the two must stay in the same order.
        EXPECT_EQ(!w->gridDetalle->isColumnHidden(w->dxDetalle->indiceCampo(QStringLiteral("pctDescuento"))), c.pct);
        EXPECT_EQ(!w->gridDetalle->isColumnHidden(w->dxDetalle->indiceCampo(QStringLiteral("Descuento"))), c.valor);
        EXPECT_EQ(w->dxDescuento->isVisible(), c.enIngreso);
        EXPECT_EQ(w->dxFecha->isEnabled(), c.porPct);
        cerrar(w);
    }
}

TEST_P(Recibo, ElegirElClienteCopiaSusDatosYMuestraSuNotaDeCobro) {
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    elegirCliente(w, QStringLiteral("C1"));
    EXPECT_EQ(w->txtClienteNombre->texto(), QStringLiteral("Cliente Uno"));
    EXPECT_EQ(w->dxDireccion->text(), QStringLiteral("Calle 1"));
    EXPECT_EQ(w->dxTelefono1->text(), QStringLiteral("809-555-0101"));
    // The note is shown with two spaces on each side, which the stored text does not have.
    EXPECT_EQ(w->lblComentarioCxc->text(), QStringLiteral("  Paga los viernes  "));
    EXPECT_TRUE(w->lblComentarioCxc->isVisible());
    // No open documents: the amount is next, and the customer may still be changed.
    EXPECT_EQ(QApplication::focusWidget(), w->txtMontoAPagar);
    EXPECT_TRUE(w->cmbClienteCodigo->isEnabled());
    EXPECT_TRUE(mensajes.textos().isEmpty());
}

// A code that matches no customer opens the search once. When the search is rejected, the data of
// the customer chosen before must go as well, which is why C1 is picked first: otherwise the boxes
// would be empty from the start and prove nothing.
TEST_P(Recibo, UnCodigoDesconocidoAbreLaBusquedaYSinEleccionNoQuedaCliente) {
    int busquedas = 0;
    // Counts the dialogs and rejects each one, so a second search for the same code would show up
    // as 2.
    alDialogo = [&busquedas](QDialog &) {
        ++busquedas;
        return int(QDialog::Rejected);
    };
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    elegirCliente(w, QStringLiteral("C1"));
    ASSERT_EQ(busquedas, 0);
    enfocar(w->cmbClienteCodigo->editor());
    // Selects the text left by the first choice so that the new code replaces it; without this the
    // typed text could be added to "C1".
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    teclear(QStringLiteral("NO-EXISTE"));
    pulsar(Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(busquedas, 1);
    EXPECT_TRUE(w->cmbClienteCodigo->texto().isEmpty());
    EXPECT_TRUE(w->txtClienteNombre->texto().isEmpty());
    EXPECT_TRUE(w->dxDireccion->text().isEmpty());
    EXPECT_FALSE(w->lblComentarioCxc->isVisible());
    EXPECT_TRUE(mensajes.textos().isEmpty());
}

// Documents of the other branch are listed only when both branches share receivables. In the other
// three combinations they are left out, and the blinking lblMas tells the user that there is more.
TEST_P(Recibo, LosDocumentosDeOtraSucursalSoloSeListanSiAmbasCompartenCxcYSiNoParpadeaElMas) {
    struct Caso {
        bool sesionComparte, otraComparte;
    };
    crearSucursal(1, 2, QStringLiteral("Norte"));
    for (const Caso &c : {Caso{false, false}, Caso{true, false}, Caso{false, true}, Caso{true, true}}) {
        // Each case inserts the same ids again, so the rows of the case before have to go first.
        vm().ejecutar(QStringLiteral("DELETE FROM CxcTransacciones"));
        dosFacturas();
        // Due on 20 January, between 5 January and 5 February, so when listed it must fall between
        // 101 and 102. Listing branch by branch would put it at an end and fail.
        abierto(2, 1, 201, QDate(2026, 1, 20), 300);
        // The two halves of the rule are kept in different places: the flag of the other branch is
        // read from its Sucursales row, that of the session's branch from tdm.Sesion.
        vm().ejecutar(QStringLiteral("UPDATE Sucursales SET CompartirCxc = :x WHERE IdCompania = 1 AND IdSucursal = 2"),
                      {{"x", int(c.otraComparte)}});
        tdm.Sesion.CompartirCxc = c.sesionComparte;
        TfmReciboDeIngreso *w = abrir();
        ASSERT_TRUE(w);
        elegirCliente(w, QStringLiteral("C1"));
        const bool ambas = c.sesionComparte && c.otraComparte;
        ASSERT_EQ(w->dxDetalle->filasLeidas(), ambas ? 3 : 2) << c.sesionComparte << c.otraComparte;
        // Oldest due date first, whatever the branch.
        const QList<int> numeros = ambas ? QList<int>{101, 201, 102} : QList<int>{101, 102};
        for (int i = 0; i < numeros.size(); ++i)
            EXPECT_EQ(w->dxDetalle->valorFila(i, columna(w, "Numero")).toInt(), numeros[i]);
        // With the other branch, 1,000 + 800 + 300 = 2,100.00; without it, 1,800.00. The hidden
        // document must not count in the balance.
        EXPECT_EQ(w->lblBalanceCliente->text(), ambas ? QStringLiteral("2,100.00") : QStringLiteral("1,800.00"));
        // The rows are counted under "Número".
        const auto *pie = w->pieDetalle->findChild<QLabel *>(QStringLiteral("lblPie%1").arg(columna(w, "Numero")));
        ASSERT_TRUE(pie);
        EXPECT_TRUE(pie->isVisible());
        EXPECT_EQ(pie->text(), ambas ? QStringLiteral("Reg = 3") : QStringLiteral("Reg = 2"));
        EXPECT_EQ(w->tmMas->isActive(), !ambas);
        if (!ambas) {
            // Waits for the label to appear and then to disappear. Seeing both states proves that
            // the timer toggles it, which a single check could not.
            EXPECT_TRUE(QTest::qWaitFor([w] { return w->lblMas->isVisible(); }));
            EXPECT_TRUE(QTest::qWaitFor([w] { return !w->lblMas->isVisible(); }));
        }
        // The customer is fixed once its documents are listed; the application buttons show.
        EXPECT_FALSE(w->cmbClienteCodigo->isEnabled());
        EXPECT_FALSE(w->txtClienteNombre->isEnabled());
        EXPECT_TRUE(w->sbAuto->isVisible());
        EXPECT_TRUE(w->dxSaldar->isEnabled());
        // With documents listed, the grid stands on the first line's Aplicado cell, ready for
        // typing. Without any, the focus goes to the amount box, as the test of a customer with no
        // documents shows.
        EXPECT_EQ(w->gridDetalle->currentIndex(), w->gridDetalle->model()->index(0, columna(w, "Aplicado")));
        // A new receipt stops the blinking.
        mensajes.respuestas.push_back(QMessageBox::Yes);
        // The lines are cleared only after the question is answered, so the Yes is queued before
        // this click.
        QTest::mouseClick(w->dxBarMenu->widgetForAction(w->dxCancelar), Qt::LeftButton);
        EXPECT_EQ(mensajes.textos().last(), QStringLiteral("Cancelar este documento?"));
        EXPECT_FALSE(w->tmMas->isActive());
        EXPECT_FALSE(w->lblMas->isVisible());
        EXPECT_EQ(w->dxDetalle->filasLeidas(), 0);
        EXPECT_TRUE(w->cmbClienteCodigo->isEnabled());
        cerrar(w);
    }
}

TEST_P(Recibo, AplicarRepartePorVencimientoHastaAgotarElMonto) {
    struct Caso {
        const char *monto;
        int primero, segundo;
        const char *porAplicar;
    };
    dosFacturas();
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    elegirCliente(w, QStringLiteral("C1"));
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    // 1,500 covers the 1,000 due first and leaves 500 for the second invoice. 3,000 covers both,
    // 1,000 + 800, and 1,200 stays unapplied because no line takes more than its balance. The
    // second case runs over the applications of the first, so it also checks that pressing the
    // button again gives a full new distribution.
    for (const Caso &c : {Caso{"1500", 1000, 500, "0.00"}, Caso{"3,000.00", 1000, 800, "1,200.00"}}) {
        escribirMonto(w, QString::fromLatin1(c.monto));
        clic(w->sbAuto);
        QCoreApplication::processEvents();
        EXPECT_EQ(enLinea(w, 0, "Aplicado"), Dinero(c.primero)) << c.monto;
        EXPECT_EQ(enLinea(w, 1, "Aplicado"), Dinero(c.segundo)) << c.monto;
        EXPECT_EQ(w->lblSumPorAplicar->text(), QString::fromLatin1(c.porAplicar));
        EXPECT_EQ(w->lblSumAplicado->text(),
                  formatear(QVariant::fromValue(Dinero(c.primero + c.segundo)), QStringLiteral("#,##0.00")));
    }
    EXPECT_TRUE(mensajes.textos().isEmpty());
}

// "Monto:" counts only as typed whole: a text that is no number, typed and "A&plicar" clicked, is
// refused once, applies nothing and leaves the amount before; then the discount dialog.
TEST_P(Recibo, UnMontoODescuentoQueNoEsNumeroNoSeAplicaYSeDice) {
    TfmReciboDeIngreso *w = conDescuentoYDosFacturas(true);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    escribirMonto(w, QStringLiteral("1,500.50"));
    clic(w->sbAuto);
    QCoreApplication::processEvents();
    // 1,500.50 less the 1,000 of the first invoice leaves 500.50. The cents make it visible if a
    // later refused text changes the distribution.
    EXPECT_EQ(enLinea(w, 1, "Aplicado"), *Dinero::desdeTexto(QStringLiteral("500.50")));
    // Texts that a lenient parser might read in part or in another notation: a decimal comma,
    // misplaced thousands separators, an exponent and plain letters. Each must be refused whole.
    for (const char *texto : {"58,50", "1,5", "1.500,50", "1e3", "abc"}) {
        mensajes.mostrados.clear();
        reescribir(w->txtMontoAPagar, QString::fromLatin1(texto));
        // While the text stands, the record keeps the amount before, not a part that read ("58").
        EXPECT_EQ(Dinero::desdeVariant(w->dxDatos->valor(QStringLiteral("MontoAPagar"))),
                  *Dinero::desdeTexto(QStringLiteral("1500.50")))
            << texto;
        // The click takes the focus from the box, so the refusal and the request to apply meet in
        // one action. The lines checked below must still hold 1,000 and 500.50.
        clic(w->sbAuto);
        QCoreApplication::processEvents();
        // A further Tab must not bring the message a second time, since the box holds the earlier
        // amount again by then.
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
        EXPECT_EQ(
            mensajes.textos(),
            QStringList{
                QStringLiteral("El valor \"%1\" no es válido para el campo Monto.").arg(QString::fromLatin1(texto))})
            << texto;
        EXPECT_EQ(w->txtMontoAPagar->text(), QStringLiteral("1,500.50")) << texto;
        EXPECT_EQ(enLinea(w, 0, "Aplicado"), Dinero(1000)) << texto;
        EXPECT_EQ(enLinea(w, 1, "Aplicado"), *Dinero::desdeTexto(QStringLiteral("500.50"))) << texto;
    }
    // F12 leaves the focus in the box: the text is said first, once, and nothing is saved.
    const auto recibos = [this] {
        return vm().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 6")).toInt();
    };
    // Compared with the count after F12 to show that the refused text also stopped the save.
    const int antes = recibos();
    mensajes.mostrados.clear();
    reescribir(w->txtMontoAPagar, QStringLiteral("1,500,50"));
    pulsar(Qt::Key_F12);
    QCoreApplication::processEvents();
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral("El valor \"1,500,50\" no es válido para el campo Monto.")});
    EXPECT_EQ(recibos(), antes);
    EXPECT_EQ(w->txtMontoAPagar->text(), QStringLiteral("1,500.50"));
    EXPECT_EQ(enLinea(w, 1, "Aplicado"), *Dinero::desdeTexto(QStringLiteral("500.50")));
    // Left without a click, the box says so once as well.
    mensajes.mostrados.clear();
    reescribir(w->txtMontoAPagar, QStringLiteral("58,50"));
    pulsar(Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("El valor \"58,50\" no es válido para el campo Monto.")});
    EXPECT_EQ(w->lblSumPorAplicar->text(), QStringLiteral("0.00"));

    // With DescuentoPorPct on, the dialog takes an amount, so "20" is a discount of 20.00. Read as
    // a percentage of the 1,000 applied it would give 200.00.
    descuentoEnDialogo(w, Qt::Key_E, 0, QStringLiteral("20"), true);
    EXPECT_EQ(enLinea(w, 0, "Descuento"), Dinero(20));
    descuentoNoLeidoDejaLaLinea(w, Qt::Key_E, 0);
    EXPECT_EQ(enLinea(w, 0, "Descuento"), Dinero(20));
    // An empty box is a discount of 0.
    descuentoEnDialogo(w, Qt::Key_E, 0, QString(), true);
    EXPECT_EQ(enLinea(w, 0, "Descuento"), Dinero(0));
    EXPECT_TRUE(mensajes.textos().isEmpty());
}

// A long list is read in parts. This test presses the apply button while only the first part is
// there, and expects the amount to be spread over all 120 lines and the balance to add them all
// up.
TEST_P(Recibo, AplicarNadaMasAbrirUnaListaLargaRepartePorTodasYElBalanceLasSumaTodas) {
    // 120 invoices of 100.00 due on 120 different days, inserted out of order.
    constexpr int facturas = 120;
    // 37 and 120 have no common factor, so i * 37 % 120 yields each day from 0 to 119 exactly
    // once, in a scattered order: 37, 74, 111, 28 and so on. Sorted by due date, row r must
    // therefore fall due r days after 1 January.
    for (int i = 1; i <= facturas; ++i)
        abierto(1, i, i, QDate(2026, 1, 1).addDays(i * 37 % facturas), 100);
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    // The amount is typed before the customer because escribirMonto runs the event loop, which
    // would read the rest of the list too early.
    escribirMonto(w, QStringLiteral("9,050.00"));
    // Done by hand instead of through elegirCliente, whose processEvents would load the remaining
    // lines and leave nothing to test.
    enfocar(w->cmbClienteCodigo->editor());
    teclear(QStringLiteral("C1"));
    pulsar(Qt::Key_Tab);
    // Opened on its first lines; the balance waits for the rest.
    ASSERT_EQ(w->dxDetalle->filasLeidas(), DocumentoDeAplicacion::PrimerTrozo);
    // An empty label instead of a partial sum: a figure taken from the first lines would be wrong
    // for the customer.
    EXPECT_EQ(w->lblBalanceCliente->text(), QString());
    clic(w->sbAuto);
    QCoreApplication::processEvents();
    ASSERT_EQ(w->dxDetalle->filasLeidas(), facturas);
    Dinero suma;
    for (int r = 0; r < facturas; ++r) {
        EXPECT_EQ(w->dxDetalle->valorFila(r, columna(w, "FechaVencimiento")).toDate(), QDate(2026, 1, 1).addDays(r));
        // 9,050 pays 90 invoices of 100 in full, rows 0 to 89, and leaves 50 for row 90. The rows
        // after it get nothing.
        EXPECT_EQ(enLinea(w, r, "Aplicado"), Dinero(r < 90 ? 100 : r == 90 ? 50 : 0)) << r;
        suma += enLinea(w, r, "BalanceConv");
    }
    EXPECT_EQ(suma, Dinero(12000));
    EXPECT_EQ(w->lblBalanceCliente->text(), formatear(QVariant::fromValue(suma), QStringLiteral("#,##0.00")));
    EXPECT_EQ(w->lblSumPorAplicar->text(), QStringLiteral("0.00"));
    EXPECT_TRUE(mensajes.textos().isEmpty());
}

// Applying more than a line owes is refused with a warning, and the cell goes back to 0 rather
// than to the balance. The same line then takes its exact balance, which shows that the refusal
// leaves it usable.
TEST_P(Recibo, UnaLineaQueAplicaMasQueSuBalanceAvisaYVuelveACero) {
    dosFacturas();
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    elegirCliente(w, QStringLiteral("C1"));
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    escribirEnCelda(*w->gridDetalle, 0, columna(w, "Aplicado"), QStringLiteral("1200"));
    pulsar(Qt::Key_Return);
    QCoreApplication::processEvents();
    ASSERT_EQ(mensajes.textos(), QStringList{QStringLiteral("El saldo no puede ser mayor al balance.")});
    EXPECT_EQ(mensajes.mostrados.front().tipo, TipoMensaje::Advertencia);
    EXPECT_EQ(mensajes.mostrados.front().botones, QMessageBox::StandardButtons(QMessageBox::Abort));
    EXPECT_EQ(Dinero::desdeVariant(w->dxDetalle->valor(QStringLiteral("Aplicado"))), Dinero());
    // The model is checked as well as the record, because the grid could go on showing the refused
    // 1200 after the record was reset.
    EXPECT_EQ(w->gridDetalle->model()->index(0, columna(w, "Aplicado")).data().toString(), QStringLiteral("0.00"));
    // The same line within its balance posts.
    escribirEnCelda(*w->gridDetalle, 0, columna(w, "Aplicado"), QStringLiteral("1000"));
    pulsar(Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(mensajes.textos().size(), 1);
    EXPECT_EQ(enLinea(w, 0, "Aplicado"), Dinero(1000));
    EXPECT_EQ(enLinea(w, 0, "Pendiente"), Dinero());
}

// Changing the receipt's currency recalculates only the converted balance. The balance in the
// invoice's own currency must read the same before, during and after, so that going to dollars and
// back leaves no rounding behind.
TEST_P(Recibo, IrADolaresYVolverAPesosNoCambiaElBalanceEnSuMoneda) {
    dosFacturas();
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    elegirCliente(w, QStringLiteral("C1"));
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    const QString balanceMO = w->gridDetalle->model()->index(0, columna(w, "Balance")).data().toString();
    EXPECT_EQ(balanceMO, QStringLiteral("1,000.00"));
    elegirMoneda(w, QStringLiteral("Dólar"));
    // 1,000 x 0.02 = 20 and 800 x 0.02 = 16, which gives the customer balance of 36.00 checked
    // below.
    EXPECT_EQ(enLinea(w, 0, "BalanceConv"), Dinero(20));
    EXPECT_EQ(enLinea(w, 1, "BalanceConv"), Dinero(16));
    EXPECT_EQ(w->lblBalanceCliente->text(), QStringLiteral("36.00"));
    EXPECT_EQ(w->gridDetalle->model()->index(0, columna(w, "Balance")).data().toString(), balanceMO);
    elegirMoneda(w, QStringLiteral("Peso Dominicano"));
    EXPECT_EQ(cabecera(w, "IdMoneda"), QStringLiteral("RD"));
    EXPECT_EQ(w->lblTasa->text(), QStringLiteral("1.00 x 1"));
    EXPECT_EQ(enLinea(w, 0, "BalanceConv"), Dinero(1000));
    EXPECT_EQ(w->lblBalanceCliente->text(), QStringLiteral("1,800.00"));
    EXPECT_EQ(w->gridDetalle->model()->index(0, columna(w, "Balance")).data().toString(), balanceMO);
    EXPECT_EQ(enLinea(w, 1, "Balance"), Dinero(800));
}

TEST_P(Recibo, ElProntoPagoDeLaLineaActualParpadeaConSuMonto) {
    dosFacturas();
    vm().ejecutar(QStringLiteral(
        "INSERT INTO ClientesIDescuentos (IdCompania, IDescuentoNombre, Activo) VALUES (1, 'Pronto', 1)"));
    // The database assigns the id of the discount scheme, so it is read back instead of assumed.
    // The highest one is that of the row just inserted.
    const QVariant esquema = vm().valor(QStringLiteral("SELECT MAX(IdClienteIDescuento) FROM ClientesIDescuentos"));
    vm().ejecutar(QStringLiteral("INSERT INTO ClientesIDescuentosDetalle (IdCompania, IdClienteIDescuento, Desde, "
                                 "Hasta, Pct) VALUES (1, :e, 0, 100000, 2.5)"),
                  {{"e", esquema}});
    vm().ejecutar(QStringLiteral("UPDATE Clientes SET IdClienteIDescuento = :e WHERE IdCliente = 'C1'"),
                  {{"e", esquema}});
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->tmProntoPago->isActive());
    elegirCliente(w, QStringLiteral("C1"));
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    // The label follows the current line. On this one 2.5 % of 800 is 20.00; had it stayed with
    // the first line it would show 25.00.
    clicEnCelda(*w->gridDetalle, 1, columna(w, "Aplicado"));
    EXPECT_EQ(w->lblProntoPago->text(), QStringLiteral("Pronto pago = 2.5 %, Monto = 20.00"));
    EXPECT_TRUE(w->tmProntoPago->isActive());
    EXPECT_TRUE(QTest::qWaitFor([w] { return !w->lblProntoPago->isVisible(); }));
}

// While the comment box has the focus it grows from 30 to 80 and EnterComoTab is off, so Return
// stays in the box instead of moving on. Leaving the box restores both.
TEST_P(Recibo, ElComentarioCreceMientrasSeEscribeYEnterNoAvanza) {
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    enfocar(w->dxComentario);
    EXPECT_EQ(w->dxComentario->height(), 80);
    EXPECT_FALSE(w->EnterComoTab);
    pulsar(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->dxComentario);
    enfocar(w->dxReferencia);
    EXPECT_EQ(w->dxComentario->height(), 30);
    EXPECT_TRUE(w->EnterComoTab);
}

TEST_P(Recibo, SaldarTomaLoQueQuedaPorAplicarHastaElBalanceDeLaLinea) {
    struct Caso {
        const char *monto;
        int segundo;
    };
    dosFacturas();
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    elegirCliente(w, QStringLiteral("C1"));
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    // The first line takes the whole amount; then the other lines have nothing left.
    for (const Caso &c : {Caso{"1000", 0}, Caso{"1500", 500}, Caso{"5000", 800}}) {
        // The first line takes 1,000 in each case. Of 1,000 nothing is left for the second, of
        // 1,500 there is 500, and of 5,000 there is more than it owes, so it stops at its balance
        // of 800.
        escribirMonto(w, QString::fromLatin1(c.monto));
        escribirEnCelda(*w->gridDetalle, 0, columna(w, "Aplicado"), QStringLiteral("1000"));
        pulsar(Qt::Key_Return);
        // The settle button works on the current line, so the second one has to be clicked first.
        clicEnCelda(*w->gridDetalle, 1, columna(w, "Aplicado"));
        clic(w->sbSaldar);
        QCoreApplication::processEvents();
        EXPECT_EQ(enLinea(w, 0, "Aplicado"), Dinero(1000)) << c.monto;
        EXPECT_EQ(enLinea(w, 1, "Aplicado"), Dinero(c.segundo)) << c.monto;
    }
    EXPECT_TRUE(mensajes.textos().isEmpty());
}

// The percentage is taken on the invoice's balance of 1,000 and not on the 600 applied, which
// would give 12. The discount comes off what is applied, 600 - 20 = 580, while the pending 400 is
// 1,000 - 600 and does not depend on the discount.
TEST_P(Recibo, DosPorCientoConDescuentoPorPorcentajeSobreMilDaVeinte) {
    TfmReciboDeIngreso *w = conDescuentoYDosFacturas(true);
    ASSERT_TRUE(w);
    escribirMonto(w, QStringLiteral("1000"));
    escribirEnCelda(*w->gridDetalle, 0, columna(w, "Aplicado"), QStringLiteral("600"));
    pulsar(Qt::Key_Tab);
    QCoreApplication::processEvents();
    // Typed straight after the Tab, with no click: with discounts by percentage the cell that
    // follows Aplicado is pctDescuento.
    teclear(QStringLiteral("2\n"));
    QCoreApplication::processEvents();
    EXPECT_EQ(enLinea(w, 0, "pctDescuento"), Dinero(2));
    EXPECT_EQ(enLinea(w, 0, "Descuento"), Dinero(20));
    EXPECT_EQ(enLinea(w, 0, "Saldo"), Dinero(580));
    EXPECT_EQ(enLinea(w, 0, "Pendiente"), Dinero(400));
    EXPECT_EQ(w->lblTotalDescuento->text(), QStringLiteral("20.00"));
    EXPECT_EQ(w->lblTotalSaldo->text(), QStringLiteral("580.00"));
    EXPECT_EQ(w->lblSumPorAplicar->text(), QStringLiteral("400.00"));
}

TEST_P(Recibo, ElDescuentoDelDialogoPideLoAplicadoPrimero) {
    TfmReciboDeIngreso *w = conDescuentoYDosFacturas(false);
    ASSERT_TRUE(w);
    clicEnCelda(*w->gridDetalle, 0, columna(w, "Aplicado"));
    // Nothing is applied on this line yet, so Ctrl+E answers with a message instead of opening the
    // discount dialog.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Especifique lo aplicado.")});
    escribirEnCelda(*w->gridDetalle, 0, columna(w, "Aplicado"), QStringLiteral("500"));
    pulsar(Qt::Key_Return);
    QCoreApplication::processEvents();
    // A percentage, as DescuentoPorPct is off.
    alDialogo = [](QDialog &d) {
        d.show();
        if (activar(d)) teclear(QStringLiteral("10\n"));
        return d.result();
    };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(mensajes.textos().size(), 1);
    // 10 % of the 500 applied is 50. The percentage kept on the line is measured against the
    // invoice's 1,000, so it reads 5 and not the 10 that was typed.
    EXPECT_EQ(enLinea(w, 0, "Descuento"), Dinero(50));
    EXPECT_EQ(enLinea(w, 0, "pctDescuento"), Dinero(5));
}

// A typed rate reaches only the lines in a currency other than the receipt's. The peso line stays
// at 1,000 in a peso receipt, and the dollar line keeps its own balance of 100 while its converted
// balance changes.
TEST_P(Recibo, LaTasaEscritaConvierteSoloLasLineasDeOtraMoneda) {
    abierto(1, 1, 101, QDate(2026, 1, 5), 1000);
    abierto(1, 2, 102, QDate(2026, 2, 5), 100, "US");
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    elegirCliente(w, QStringLiteral("C1"));
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    // US 100 at 0.02 are 100 / 0.02 = 5,000 pesos, with the receipt's own rate still at 1.
    EXPECT_EQ(enLinea(w, 1, "BalanceConv"), Dinero(5000));
    reescribir(w->txtTasa, QStringLiteral("0.025"));
    pulsar(Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->lblTasa->text(), QStringLiteral("0.025 x 1"));
    EXPECT_EQ(enLinea(w, 0, "BalanceConv"), Dinero(1000));
    // The 5,000 pesos are multiplied by the rate typed for the receipt: 5,000 x 0.025 = 125.
    EXPECT_EQ(enLinea(w, 1, "BalanceConv"), Dinero(125));
    EXPECT_EQ(enLinea(w, 1, "Balance"), Dinero(100));
}

TEST_P(Recibo, CancelarConLineasPreguntaYNoConservaElRecibo) {
    dosFacturas();
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    elegirCliente(w, QStringLiteral("C1"));
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    // Answering No keeps everything: both lines and the customer must still be there after the
    // click.
    mensajes.respuestas.push_back(QMessageBox::No);
    QTest::mouseClick(w->dxBarMenu->widgetForAction(w->dxCancelar), Qt::LeftButton);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Cancelar este documento?")});
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 2);
    EXPECT_EQ(w->txtClienteNombre->texto(), QStringLiteral("Cliente Uno"));
}

namespace {

// Saving, modifying and voiding receipts from the window: the rows written and the ledger after.
class ReciboGuardado : public Recibo {
protected:
    // Calls the base first because the invoices belong to customer C1, which it inserts.
    void antesDeEntrar() override {
        Recibo::antesDeEntrar();
        // The forms of payment are picked by name from the list when a receipt is filled in, so
        // the names here must match those passed to llenar.
        vm().ejecutar(QStringLiteral("INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden) VALUES ('Efectivo', 1, "
                                     "1), ('Cheque', 0, 2)"));
        // With the counter at 0 the first receipt saved gets number 1, which is the number the
        // tests search for and compare.
        vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 0, Inc = 1 WHERE IdDocumento = 6"));
        dosFacturas();
        // The ids past the invoices inserted by hand.
        vm().ejecutar(QStringLiteral("UPDATE UltimosId SET IdCxcTransaccion = 10"));
        comprobarCuentas();
    }
    // Customer C1, the payment form (none when empty), the amount, and what each line applies.
    void llenar(TfmReciboDeIngreso *w, const char *forma, const char *monto, std::vector<const char *> aplicados) {
        elegirCliente(w, QStringLiteral("C1"));
        // A fatal assertion inside a helper returns from the helper only; the calling test goes
        // on. A wrong number of lines is therefore reported here first, and failures later in the
        // same test may just follow from it.
        ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
        escribirMonto(w, QString::fromLatin1(monto));
        // The values go to the rows in order, one each, and rows beyond the list are not touched.
        // To reach the second row alone, pass "0" for the first, as in {"0", "300"}.
        for (size_t i = 0; i < aplicados.size(); ++i) {
            escribirEnCelda(*w->gridDetalle, int(i), columna(w, "Aplicado"), QString::fromLatin1(aplicados[i]));
            pulsar(Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        if (*forma) elegir(w->cmbFormaDePago, QString::fromLatin1(forma));
    }
    // Opens nothing by itself: it sets the handler that answers the next number dialog, so it has
    // to come before the key or click that opens it. The handler stays set until another replaces
    // it.
    void buscarNumero(const QString &numero) { alDialogo = buscarPorNumero(numero); }
    // Takes the first row without checking that there is one, so the id must exist.
    QSqlRecord fila(int id) {
        return *vm().primeraFila(
            QStringLiteral("SELECT * FROM CxcTransacciones WHERE IdCompania = 1 AND IdCxcTransaccion = :i"),
            {{"i", id}});
    }
    // Has no order and no number in its query, so it fits tests with a single receipt. With two or
    // more, which one comes back is not defined.
    QSqlRecord recibo() {
        return *vm().primeraFila(QStringLiteral("SELECT * FROM CxcTransacciones WHERE IdDocumento = 6"));
    }
    // Works out what a document owes from the stored columns, not from anything the window shows:
    // amount plus debits, less credits and payments. An invoice of 1,000 with 600 paid gives 400.
    Dinero balance(int id) {
        const QSqlRecord r = fila(id);
        const auto m = [&r](const char *c) { return Dinero::desdeVariant(r.value(c)); };
        return m("Monto") + m("TotalDebito") - m("TotalCredito") - m("TotalPagado");
    }
    int recibos() {
        return vm().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 6")).toInt();
    }
    // Reads the counter and not the preview in the window, so it shows whether a save really took
    // a number. It is still 0 after a save that was refused or rolled back.
    int numeroTomado() {
        return vm()
            .valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                  "IdDocumento = 6"))
            .toInt();
    }
};
VELMAR_EN_AMBOS_MOTORES(ReciboGuardado);

} // namespace

TEST_P(ReciboGuardado, MilRecibidosSeiscientosAplicadosPreguntaPorElRestoYGrabaTodoJunto) {
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    llenar(w, "Efectivo", "1000", {"600"});
    // The 400 not applied brings up a question, and the save goes on only with this Yes, so it is
    // queued beforehand.
    mensajes.respuestas.push_back(QMessageBox::Yes);
    grabar(w);
    ASSERT_EQ(mensajes.textos(),
              QStringList{QStringLiteral(
                  "No se ha aplicado la totalidad del monto, desea dejar el resto como Ingreso \r\nabierto.")});
    ASSERT_EQ(recibos(), 1);
    const QSqlRecord r = recibo();
    EXPECT_EQ(Dinero::desdeVariant(r.value("Monto")), Dinero(1000));
    // On the receipt's own row TotalPagado holds what was applied, 600 of its 1,000. The remaining
    // 400 stays open on the receipt.
    EXPECT_EQ(Dinero::desdeVariant(r.value("TotalPagado")), Dinero(600));
    EXPECT_EQ(r.value("RefDeCaja").toString(), QStringLiteral("Recibo no.1"));
    // A reference left empty is stored as a single space, not as an empty string or null.
    EXPECT_EQ(r.value("Referencia").toString(), QStringLiteral(" "));
    EXPECT_EQ(r.value("FormaDePago").toString(), QStringLiteral("Efectivo"));
    EXPECT_EQ(r.value("Status").toString(), QStringLiteral("A"));
    EXPECT_EQ(r.value("IdCliente").toString(), QStringLiteral("C1"));
    EXPECT_EQ(r.value("Numero").toInt(), 1);
    EXPECT_EQ(numeroTomado(), 1);
    EXPECT_EQ(balance(1), Dinero(400));
    EXPECT_EQ(balance(2), Dinero(800));
    // The second invoice received nothing and gets no row of its own.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransaccionesDetalle")).toInt(), 1);
    // A new receipt in the window, its number previewed after the one taken.
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 0);
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("Numero")).toInt(), 2);
    EXPECT_TRUE(w->cmbClienteCodigo->isEnabled());
}

// The second application row cannot be written (the server refuses it): the whole save rolls back,
// so the number, the ids and both invoices are as they were, and the receipt stays in the window.
TEST_P(ReciboGuardado, UnErrorEnLaSegundaLineaNoDejaNumeroIdsNiFacturasTocados) {
    // Makes the server itself refuse the row for invoice 2. The first application has been
    // accepted by then, so the test reaches the case where part of the work has to be undone.
    if (vm().motor() == db::Motor::SQLite) {
        vm().ejecutar(QStringLiteral("CREATE TRIGGER forzar BEFORE INSERT ON CxcTransaccionesDetalle WHEN "
                                     "NEW.IdCxcTransaccionLink = 2 BEGIN SELECT RAISE(ABORT, 'forzado'); END"));
    } else {
        // Here a trigger needs a separate function to run, so the same condition takes two
        // statements, where SQLite needs one.
        vm().ejecutar(QStringLiteral("CREATE FUNCTION forzar() RETURNS trigger AS $$ BEGIN IF "
                                     "NEW.IdCxcTransaccionLink = 2 THEN RAISE EXCEPTION 'forzado'; END IF; RETURN "
                                     "NEW; END $$ LANGUAGE plpgsql"));
        vm().ejecutar(QStringLiteral("CREATE TRIGGER forzar BEFORE INSERT ON CxcTransaccionesDetalle FOR EACH ROW "
                                     "EXECUTE FUNCTION forzar()"));
    }
    const auto ids = [this] {
        // COALESCE turns a counter still null into 0, so the values before and after can be
        // compared as numbers.
        return vm()
            .primeraFila(QStringLiteral("SELECT COALESCE(IdCxcTransaccion, 0), COALESCE(IdCxcTransaccionDetalle, 0) "
                                        "FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1"))
            .value();
    };
    const QSqlRecord antes = ids();
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    // 1,000 + 800 uses up the 1,800 received, so no question about a remainder comes before the
    // error being tested.
    llenar(w, "Efectivo", "1800", {"1000", "800"});
    mensajes.mostrados.clear();
    grabar(w);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("El proceso no terminó satisfactoriamente. Ver error?")});
    EXPECT_EQ(recibos(), 0);
    EXPECT_EQ(numeroTomado(), 0);
    const QSqlRecord despues = ids();
    EXPECT_EQ(despues.value(0).toInt(), antes.value(0).toInt());
    EXPECT_EQ(despues.value(1).toInt(), antes.value(1).toInt());
    EXPECT_EQ(balance(1), Dinero(1000));
    EXPECT_EQ(balance(2), Dinero(800));
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 2);
    // The failed receipt is still in the window with its two lines, so an answer is queued before
    // closing it.
    mensajes.respuestas.push_back(QMessageBox::Yes);
    cerrar(w);
}

// Each check stops the save with its own message and kind of message. In each case the number, the
// receipts and the first invoice must be untouched, and both lines must stay on screen.
TEST_P(ReciboGuardado, CadaComprobacionFallidaMuestraSuMensajeYNoGrabaNada) {
    struct Caso {
        const char *forma, *monto;
        std::vector<const char *> aplicados;
        const char *mensaje;
        TipoMensaje tipo;
    };
    // The order of the checks shows in the first case, which lacks both the payment form and the
    // amount: only the form is mentioned. The last case, 900 received and 600 applied, is a
    // question with no answer queued for it, and it too must leave nothing saved.
    const Caso casos[] = {
        {"", "0", {}, "Espeficique la forma de pago", TipoMensaje::Informacion},
        {"", "500", {"500"}, "Espeficique la forma de pago", TipoMensaje::Informacion},
        {"Efectivo", "0", {}, "El monto debe ser mayor que cero.", TipoMensaje::Advertencia},
        {"Efectivo",
         "500",
         {"600"},
         "El monto aplicado no puede ser mayor al monto del Ingreso.",
         TipoMensaje::Advertencia},
        {"Efectivo",
         "900",
         {"600"},
         "No se ha aplicado la totalidad del monto, desea dejar el resto como Ingreso \r\nabierto.",
         TipoMensaje::Confirmacion},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensaje);
        TfmReciboDeIngreso *w = abrir();
        ASSERT_TRUE(w);
        llenar(w, c.forma, c.monto, c.aplicados);
        // Drops anything said while the receipt was being filled in, so that only what the save
        // itself says is compared.
        mensajes.mostrados.clear();
        grabar(w);
        ASSERT_EQ(mensajes.textos(), QStringList{QString::fromLatin1(c.mensaje)});
        EXPECT_EQ(mensajes.mostrados.front().tipo, c.tipo);
        EXPECT_EQ(recibos(), 0);
        EXPECT_EQ(numeroTomado(), 0);
        EXPECT_EQ(balance(1), Dinero(1000));
        // The receipt stays in the window for correction.
        EXPECT_EQ(w->dxDetalle->filasLeidas(), 2);
        mensajes.respuestas.push_back(QMessageBox::Yes);
        cerrar(w);
    }
}

// Money is taken to the cent as typed: an amount or an application with a third decimal that
// rounds to the invoice's 1,000.00 settles it, with no question and nothing left open.
TEST_P(ReciboGuardado, LoTecleadoConMilesimasSeTomaAlCentavo) {
    struct Caso {
        const char *monto, *aplicado;
    };
    // 1000.004 rounds down and 999.996 rounds up, both to 1,000.00. The last two cases round only
    // one side; if the other side kept its thousandths, the two would differ by 0.004 and bring up
    // the question or the warning.
    for (const Caso &c : {Caso{"1000.004", "1000.004"}, Caso{"999.996", "999.996"}, Caso{"1000", "1000.004"},
                          Caso{"1000.004", "1000"}}) {
        SCOPED_TRACE(std::string(c.monto) + " / " + c.aplicado);
        TfmReciboDeIngreso *w = abrir();
        ASSERT_TRUE(w);
        llenar(w, "Efectivo", c.monto, {c.aplicado});
        EXPECT_EQ(enLinea(w, 0, "Aplicado"), Dinero(1000));
        EXPECT_EQ(w->lblSumPorAplicar->text(), QStringLiteral("0.00"));
        mensajes.mostrados.clear();
        grabar(w);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        ASSERT_EQ(recibos(), 1);
        EXPECT_EQ(Dinero::desdeVariant(recibo().value("Monto")), Dinero(1000));
        EXPECT_EQ(Dinero::desdeVariant(recibo().value("TotalPagado")), Dinero(1000));
        EXPECT_EQ(balance(1), Dinero());
        EXPECT_EQ(Dinero::desdeVariant(vm().valor(QStringLiteral("SELECT Aplicado FROM CxcTransaccionesDetalle"))),
                  Dinero(1000));
        cerrar(w);
        // The next case starts from the open invoice again.
        vm().ejecutar(QStringLiteral("DELETE FROM CxcTransaccionesDetalle"));
        vm().ejecutar(QStringLiteral("DELETE FROM CxcTransacciones WHERE IdDocumento = 6"));
        vm().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET TotalPagado = 0, Status = 'A' WHERE "
                                     "IdCxcTransaccion = 1"));
    }
}

// Moves 600 from the first invoice to the second by modifying the receipt, then voids it. The
// balances run 400 and 800 after the first save, 1,000 and 200 after the change, and 1,000 and 800
// after voiding.
TEST_P(ReciboGuardado, ModificarLlevaUnaLineaACeroYAnularDevuelveElBalanceExacto) {
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    llenar(w, "Efectivo", "600", {"600"});
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty());
    ASSERT_EQ(balance(1), Dinero(400));

    // F2: the receipt comes back with its line; the first invoice goes to 0, the second takes 600.
    buscarNumero(QStringLiteral("1"));
    enfocar(w->dxReferencia);
    pulsar(Qt::Key_F2);
    QCoreApplication::processEvents();
    // Loading must turn EsNuevo off; that is what makes the next save rewrite this receipt instead
    // of adding another.
    ASSERT_FALSE(w->EsNuevo);
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    EXPECT_EQ(enLinea(w, 0, "Aplicado"), Dinero(600));
    // Back from the dialog to the window.
    ASSERT_TRUE(activar(*principal));
    escribirEnCelda(*w->gridDetalle, 0, columna(w, "Aplicado"), QStringLiteral("0"));
    pulsar(Qt::Key_Return);
    escribirEnCelda(*w->gridDetalle, 1, columna(w, "Aplicado"), QStringLiteral("600"));
    pulsar(Qt::Key_Return);
    QCoreApplication::processEvents();
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(recibos(), 1);
    // Modifying keeps the number the receipt already had, so the counter does not move.
    EXPECT_EQ(numeroTomado(), 1);
    EXPECT_EQ(balance(1), Dinero(1000));
    EXPECT_EQ(balance(2), Dinero(200));
    // The row of the first invoice stays, at 0.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransaccionesDetalle WHERE IdCxcTransaccionLink = 1 "
                                        "AND Aplicado = 0"))
                  .toInt(),
              1);

    // F6: the question, then the second invoice owes its 800.00 again.
    mensajes.respuestas.push_back(QMessageBox::Yes);
    // No search is set up again here: the handler given before F2 is still in place for number 1.
    pulsar(Qt::Key_F6);
    QCoreApplication::processEvents();
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Seguro desea anular este documento?")});
    EXPECT_EQ(balance(2), Dinero(800));
    EXPECT_EQ(balance(1), Dinero(1000));
    EXPECT_EQ(recibo().value("Status").toString(), QStringLiteral("N"));
    EXPECT_EQ(recibo().value("Referencia").toString(), QStringLiteral("Nulo"));

    // A void receipt can be neither voided nor modified again.
    nuloNoSeAnulaNiSeEdita(w);
    EXPECT_EQ(balance(2), Dinero(800));
}

// Each "Editar" starts a new receipt before it loads: a second receipt loaded over the first shows
// and saves only its own applications.
TEST_P(ReciboGuardado, CargarOtroReciboSobreElPrimeroNoMezclaSusLineas) {
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    // Receipt 1 puts 600 on the first invoice and receipt 2 puts 300 on the second. As they share
    // no invoice, an application carried over from one to the other would show on a line that
    // should be 0.
    llenar(w, "Efectivo", "600", {"600"});
    grabar(w);
    llenar(w, "Efectivo", "300", {"0", "300"});
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    ASSERT_EQ(recibos(), 2);
    ASSERT_EQ(std::pair(balance(1), balance(2)), std::pair(Dinero(400), Dinero(500)));
    // Loads receipt 1 and then receipt 2 over it without saving in between. If the 600 of the
    // first were left behind, the next save would apply it a second time.
    for (const char *numero : {"1", "2"}) {
        buscarNumero(QString::fromLatin1(numero));
        enfocar(w->dxReferencia);
        pulsar(Qt::Key_F2);
        QCoreApplication::processEvents();
        ASSERT_TRUE(activar(*principal));
    }
    ASSERT_FALSE(w->EsNuevo);
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    EXPECT_EQ(enLinea(w, 0, "Aplicado"), Dinero());
    EXPECT_EQ(enLinea(w, 1, "Aplicado"), Dinero(300));
    grabar(w);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(std::pair(balance(1), balance(2)), std::pair(Dinero(400), Dinero(500)));
    EXPECT_EQ(Dinero::desdeVariant(
                  vm().valor(QStringLiteral("SELECT SUM(Monto) FROM CxcTransacciones WHERE IdDocumento = 6"))),
              Dinero(900));
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransaccionesDetalle WHERE Aplicado > 0")).toInt(), 2);
}

TEST_P(ReciboGuardado, UnReciboPosteadoNoSeEditaPeroSeAnula) {
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    llenar(w, "Efectivo", "600", {"600"});
    grabar(w);
    ASSERT_EQ(recibos(), 1);
    // Set directly in the table, since the test needs only the flag and not the posting process.
    vm().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET Posteado = 1 WHERE IdDocumento = 6"));
    buscarNumero(QStringLiteral("1"));
    clicEnBarra(w, w->dxEditar);
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral(
                  "No es posible editar este documento, debido que el estado del mismo \r\nes posteado!.")});
    // The refusal leaves the window on its new receipt; the posted one was not loaded.
    EXPECT_TRUE(w->EsNuevo);
    mensajes.mostrados.clear();
    mensajes.respuestas.push_back(QMessageBox::Yes);
    // Voiding the same posted receipt is allowed, and it gives the 600 back to the invoice.
    clicEnBarra(w, w->dxAnular);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Seguro desea anular este documento?")});
    EXPECT_EQ(recibo().value("Status").toString(), QStringLiteral("N"));
    EXPECT_EQ(balance(1), Dinero(1000));
}

TEST_P(ReciboGuardado, SinLaPosicionNueveDelRolEditarYAnularDicenAccesoNegadoAntesDeCualquierDialogo) {
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    accesoNegadoSinLaPosicion(w, &TfmMain::eVentas, &TfmMain::bVentas, 9);
}

// "Editar" in a window last in pesos: the loaded dollar receipt shows its own currency and the rate
// it was saved with (not today's), and leaving the rate box and saving at once stores the receipt
// as it was.
TEST_P(ReciboGuardado, EditarMuestraLaMonedaYLaTasaGuardadasYGrabarSinCambiosNoConvierte) {
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    elegirMoneda(w, QStringLiteral("Dólar"));
    // US 20 at 0.02 are 1,000 pesos, so the first invoice is settled exactly.
    llenar(w, "Efectivo", "20", {"20"});
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    ASSERT_EQ(balance(1), Dinero());
    // The rate moves after the save. If loading or saving took the current rate, US 20 would be
    // worth 800 pesos and the invoice would owe 200 again.
    vm().ejecutar(QStringLiteral("UPDATE Monedas SET TasaActual = 0.025 WHERE IdMoneda = 'US'"));
    // Leaves the window in pesos at rate 1, so that a currency box or rate label not refreshed by
    // the load would be noticed.
    elegirMoneda(w, QStringLiteral("Peso Dominicano"));
    ASSERT_EQ(w->lblTasa->text(), QStringLiteral("1.00 x 1"));

    buscarNumero(QStringLiteral("1"));
    enfocar(w->dxReferencia);
    pulsar(Qt::Key_F2);
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->EsNuevo);
    ASSERT_TRUE(activar(*principal));
    EXPECT_EQ(w->cmbMoneda->currentText(), QStringLiteral("Dólar"));
    // 1 / 0.02 = 50 comes from the saved rate; the current 0.025 would show 40.00.
    EXPECT_EQ(w->lblTasa->text(), QStringLiteral("50.00 x 1"));
    EXPECT_EQ(w->txtTasa->text(), QStringLiteral("0.02"));
    EXPECT_EQ(w->txtMontoAPagar->valor(), Dinero(20));
    // Enters and leaves the rate box without typing. Leaving it must not count as a change of
    // rate, or the amounts would be converted again.
    enfocar(w->txtTasa);
    pulsar(Qt::Key_Tab);
    QCoreApplication::processEvents();
    grabar(w);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    const QSqlRecord r = recibo();
    EXPECT_EQ(r.value("IdMoneda").toString(), QStringLiteral("US"));
    EXPECT_EQ(Dinero::desdeVariant(r.value("Monto")), Dinero(20));
    EXPECT_DOUBLE_EQ(r.value("Tasa").toDouble(), 0.02);
    EXPECT_EQ(balance(1), Dinero());
}

// A receipt loaded among 120 open documents: its application is in the grid and the totals from the
// first paint, and stays there once the rest of the list is read.
TEST_P(ReciboGuardado, UnReciboCargadoEntreCientoVeinteAbiertosMuestraLoAplicadoDesdeLaPrimeraPintura) {
    // Ids 101 to 220, all due from 1 March on, so the two invoices of the fixture stay on the
    // first rows and the receipt's 600 falls on row 0.
    for (int i = 0; i < 120; ++i)
        abierto(1, 101 + i, 1101 + i, QDate(2026, 3, 1).addDays(i), 100);
    // The ids inserted by hand reach 220, so the counter is moved past them to keep the receipt
    // from taking one already in use.
    vm().ejecutar(QStringLiteral("UPDATE UltimosId SET IdCxcTransaccion = 300"));
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    elegirCliente(w, QStringLiteral("C1"));
    escribirMonto(w, QStringLiteral("600"));
    clic(w->sbAuto);
    QCoreApplication::processEvents();
    ASSERT_EQ(enLinea(w, 0, "Aplicado"), Dinero(600));
    elegir(w->cmbFormaDePago, QStringLiteral("Efectivo"));
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    ASSERT_EQ(balance(1), Dinero(400));

    buscarNumero(QStringLiteral("1"));
    enfocar(w->dxReferencia);
    // No processEvents follows, on purpose: the checks down to the next one see the window as
    // first shown, before the rest of the list is read.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    ASSERT_FALSE(w->EsNuevo);
    EXPECT_EQ(enLinea(w, 0, "Aplicado"), Dinero(600));
    EXPECT_EQ(w->gridDetalle->model()->index(0, columna(w, "Aplicado")).data().toString(), QStringLiteral("600.00"));
    EXPECT_EQ(w->lblSumAplicado->text(), QStringLiteral("600.00"));
    QCoreApplication::processEvents();
    // The 2 invoices of the fixture and the 120 added here. Reading the remaining lines must not
    // write over the 600 already shown on the first.
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 122);
    EXPECT_EQ(w->gridDetalle->model()->index(0, columna(w, "Aplicado")).data().toString(), QStringLiteral("600.00"));
    EXPECT_EQ(w->lblSumAplicado->text(), QStringLiteral("600.00"));
    // Merged, the balance is that of the documents the receipt applied to.
    EXPECT_EQ(w->lblBalanceCliente->text(), QStringLiteral("1,000.00"));
}

// With the role's PuedeOrdenarColumnasEnGrid a click on a column sorts the lines, and "A&plicar"
// then goes in the order shown.
TEST_P(ReciboGuardado, UnClicEnLaColumnaOrdenaLasLineasYAplicarSigueEseOrden) {
    tdm.Sesion.PuedeOrdenarColumnasEnGrid = true;
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    elegirCliente(w, QStringLiteral("C1"));
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    ASSERT_EQ(w->dxDetalle->valorFila(0, columna(w, "Numero")).toInt(), 101);
    QHeaderView *h = w->gridDetalle->horizontalHeader();
    const int c = columna(w, "BalanceConv");
    // Clicks the middle of the header section, because near its edges a click could take hold of
    // the column border instead of sorting.
    QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                      QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
    QCoreApplication::processEvents();
    // Either direction is accepted for the first click: ascending puts 102 with its 800 on top,
    // descending 101 with its 1,000.
    const bool ascendente = h->sortIndicatorOrder() == Qt::AscendingOrder;
    EXPECT_EQ(w->dxDetalle->valorFila(0, columna(w, "Numero")).toInt(), ascendente ? 102 : 101);
    EXPECT_EQ(w->gridDetalle->model()->index(0, c).data().toString(),
              ascendente ? QStringLiteral("800.00") : QStringLiteral("1,000.00"));
    // The rest of the test needs the ascending order, so a second click reverses a descending one.
    if (!ascendente) {
        QTest::mouseClick(h->viewport(), Qt::LeftButton, {},
                          QPoint(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2));
        QCoreApplication::processEvents();
    }
    ASSERT_EQ(w->dxDetalle->valorFila(0, columna(w, "Numero")).toInt(), 102);
    // 800 is exactly what 102 owes. Applied by due date it would have gone to 101, so the result
    // tells the two orders apart.
    escribirMonto(w, QStringLiteral("800"));
    clic(w->sbAuto);
    QCoreApplication::processEvents();
    EXPECT_EQ(enLinea(w, 0, "Aplicado"), Dinero(800));
    EXPECT_EQ(enLinea(w, 1, "Aplicado"), Dinero());
    elegir(w->cmbFormaDePago, QStringLiteral("Efectivo"));
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(balance(2), Dinero());
    EXPECT_EQ(balance(1), Dinero(1000));
}

// A dollar receipt at each rate receiving and applying a 1,000.00 peso invoice's balance as it is
// shown: saved, loaded, every box of the header tabbed through, saved again: every stored amount, the
// rate and what the invoice was paid as they were; voided: the invoice back at 1,000.00. At 1 / 58.5
// the rate box shows more than the four decimals of an amount and leaving it converts nothing.
TEST_P(ReciboGuardado, AcadaTasaGrabarCargarRecorrerGrabarYAnularDejaCadaMontoComoEra) {
    // One window serves all the rates, and each round ends by voiding its receipt, so the next one
    // finds both invoices whole again. The rates below 1 make the dollar amount smaller than the
    // peso one, those above 1 make it larger.
    const double tasas[] = {1 / 58.5, 0.017, 57.35, 58.9131};
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    int numero = 0;
    for (const double tasa : tasas) {
        SCOPED_TRACE(tasa);
        // The rate is changed before the currency is picked, since picking it is what brings the
        // rate into the window.
        vm().modificar(QStringLiteral("UPDATE Monedas SET TasaActual = :t WHERE IdMoneda = 'US'"), {{"t", tasa}});
        elegirMoneda(w, QStringLiteral("Dólar"));
        // The box shows ten significant digits, 0.01709401709 for 1 / 58.5, which is less than the
        // stored value holds. Taking the rate back from this text would change it slightly, and
        // the later checks at 15 digits guard against that.
        EXPECT_EQ(w->txtTasa->text(), QString::number(tasa, 'g', 10));
        // Past the rate box as a person goes from the currency to the amount.
        enfocar(w->txtTasa);
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
        elegirCliente(w, QStringLiteral("C1"));
        ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
        // Takes the text as displayed, rounded, because that is what a person would copy into the
        // amount and the line.
        const QString balance1 =
            w->gridDetalle->model()->index(0, columna(w, "BalanceConv")).data(Qt::DisplayRole).toString();
        escribirMonto(w, balance1);
        escribirEnCelda(*w->gridDetalle, 0, columna(w, "Aplicado"), balance1);
        pulsar(Qt::Key_Return);
        QCoreApplication::processEvents();
        elegir(w->cmbFormaDePago, QStringLiteral("Efectivo"));
        grabar(w);
        ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        ++numero;
        // A snapshot of the stored values as text, taken before the receipt is loaded again.
        // Comparing it whole after the second save catches a change in any of them; its first two
        // entries are the rate and its inverse.
        const QStringList antes = guardado(libroCxc(), 6, numero, 1);
        EXPECT_EQ(antes[0], QString::number(tasa, 'g', 15));
        EXPECT_EQ(antes[1], QString::number(1 / tasa, 'g', 15));

        buscarNumero(QString::number(numero));
        enfocar(w->dxReferencia);
        pulsar(Qt::Key_F2);
        QCoreApplication::processEvents();
        ASSERT_TRUE(activar(*principal));
        ASSERT_FALSE(w->EsNuevo);
        EXPECT_EQ(w->txtTasa->text(), QString::number(tasa, 'g', 10));
        pasarPorCadaCaja(w);
        grabar(w);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        EXPECT_EQ(guardado(libroCxc(), 6, numero, 1), antes);

        buscarNumero(QString::number(numero));
        mensajes.respuestas.push_back(QMessageBox::Yes);
        clicEnBarra(w, w->dxAnular);
        EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Seguro desea anular este documento?")});
        // The messages are cleared so that the check for none after the next round's save does not
        // find this question.
        mensajes.mostrados.clear();
        EXPECT_EQ(balance(1), Dinero(1000));
        EXPECT_EQ(balance(2), Dinero(800));
    }
}

// A peso receipt of 585.00 paying US 10.00 of a US 20.00 invoice at 1 / 58.5; the dollar moves to
// 1 / 60; the receipt loaded, every box tabbed through and saved again: the line the clerk left as it
// was puts back on the invoice the US 10.00 it paid, at the rate it was made with, not 9.75.
TEST_P(ReciboGuardado, UnaLineaSinCambiosSeGrabaOtraVezConLaTasaConQueSeHizo) {
    abierto(1, 3, 103, QDate(2026, 3, 5), 20, "US");
    vm().modificar(QStringLiteral("UPDATE Monedas SET TasaActual = :t WHERE IdMoneda = 'US'"), {{"t", 1 / 58.5}});
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    elegirCliente(w, QStringLiteral("C1"));
    // Finds the row by document number, since its position depends on the other invoices listed. A
    // negative result means it is not there and must stop the test before it is used as an index.
    const int linea = lineaDeNumero(w, 103);
    ASSERT_GE(linea, 0);
    // US 20 at 1 / 58.5 are 20 x 58.5 = 1,170.00 pesos, so the 585 applied below is exactly half.
    EXPECT_EQ(w->gridDetalle->model()->index(linea, columna(w, "BalanceConv")).data().toString(),
              QStringLiteral("1,170.00"));
    escribirMonto(w, QStringLiteral("585"));
    escribirEnCelda(*w->gridDetalle, linea, columna(w, "Aplicado"), QStringLiteral("585"));
    pulsar(Qt::Key_Return);
    QCoreApplication::processEvents();
    elegir(w->cmbFormaDePago, QStringLiteral("Efectivo"));
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    const QStringList antes = guardado(libroCxc(), 6, 1, 3);
    // The last value is what the invoice has been paid in its own currency: 585 / 58.5 = 10.
    // Fixing it here makes sure the comparison after the second save starts from the right figure.
    ASSERT_EQ(antes.last(), QStringLiteral("10.0000"));

    // At 1 / 60 the same 585 pesos would be only US 9.75, so converting the line again on saving
    // would leave the invoice owing 10.25 instead of 10.
    vm().modificar(QStringLiteral("UPDATE Monedas SET TasaActual = :t WHERE IdMoneda = 'US'"), {{"t", 1 / 60.0}});
    // A fatal failure inside the helper would leave only the helper; the macro makes it stop this
    // test too, before a receipt that was not loaded is saved.
    ASSERT_NO_FATAL_FAILURE(cargarYRecorrer(w, 1));
    grabar(w);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(guardado(libroCxc(), 6, 1, 3), antes);
    EXPECT_DOUBLE_EQ(tasaDeLaFila(libroCxc(), 6, 1), 1 / 58.5);
    EXPECT_EQ(balance(3), Dinero(10));
}

// A rate typed into the box converts once and is stored as typed, and TasaL follows it: 1 / 58.5
// typed to ten digits is kept to the last of them.
TEST_P(ReciboGuardado, UnaTasaTecleadaSeGuardaComoSeTecleoYSuTasaLaSigue) {
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    elegirMoneda(w, QStringLiteral("Dólar"));
    elegirCliente(w, QStringLiteral("C1"));
    reescribir(w->txtTasa, QStringLiteral("0.0170940171"));
    pulsar(Qt::Key_Tab);
    QCoreApplication::processEvents();
    // After typing, the label shows the rate as typed and not its inverse, unlike after picking
    // the currency, when 0.02 reads "50.00 x 1".
    EXPECT_EQ(w->lblTasa->text(), QStringLiteral("0.0170940171 x 1"));
    escribirMonto(w, QStringLiteral("10"));
    escribirEnCelda(*w->gridDetalle, 0, columna(w, "Aplicado"), QStringLiteral("10"));
    pulsar(Qt::Key_Return);
    QCoreApplication::processEvents();
    elegir(w->cmbFormaDePago, QStringLiteral("Efectivo"));
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    const QSqlRecord r = recibo();
    EXPECT_DOUBLE_EQ(r.value("Tasa").toDouble(), 0.0170940171);
    // TasaL must be recalculated from the typed figure, about 58.5; keeping the 50 that came with
    // the currency would leave the two rates contradicting each other.
    EXPECT_DOUBLE_EQ(r.value("TasaL").toDouble(), 1 / 0.0170940171);
}

// A balance typed as the grid shows it, at the branch's 2, 3 and 4 value decimals: a dollar receipt
// paying a peso invoice of 1,234.57 at 0.017 (balance 20.9877, shown "20.99", "20.988", "20.9877"),
// and a peso receipt on a peso invoice of 100.125. Nothing is asked, the amount is stored as typed,
// the receipt applies all it received and the invoice owes nothing.
TEST_P(ReciboGuardado, ElBalanceTecleadoComoSeMuestraSaldaLaFacturaYNoQuedaRestoPorPreguntar) {
    vm().modificar(QStringLiteral("UPDATE Monedas SET TasaActual = 0.017 WHERE IdMoneda = 'US'"));
    struct Caso {
        int decimales;
        bool enDolares;
        const char *factura, *mostrado;
    };
    // 1,234.57 x 0.017 = 20.98769. Typed back as 20.99 it is worth 1,234.71 pesos, more than the
    // invoice owes, so a plain comparison after converting would refuse it. The last case involves
    // no conversion and checks the third decimal alone.
    const Caso casos[] = {{2, true, "1234.57", "20.99"},
                          {3, true, "1234.57", "20.988"},
                          {4, true, "1234.57", "20.9877"},
                          {3, false, "100.125", "100.125"}};
    int numero = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mostrado);
        tdm.Sesion.DecimalesEnValores = c.decimales;
        // Ids 3 to 6, one invoice per case, which stay below the 10 set in UltimosId and so cannot
        // meet the ids given to the receipts.
        const int id = 3 + numero;
        // Inserted with 0 because the helper takes whole amounts; the next statement sets the real
        // one with its decimals.
        abierto(1, id, 103 + numero, QDate(2026, 3, 5), 0);
        vm().modificar(QStringLiteral("UPDATE CxcTransacciones SET Monto = :m WHERE IdCxcTransaccion = :i"),
                       {{"m", Dinero::desdeTexto(QLatin1String(c.factura)).value()}, {"i", id}});
        TfmReciboDeIngreso *w = abrir();
        ASSERT_TRUE(w);
        if (c.enDolares) elegirMoneda(w, QStringLiteral("Dólar"));
        elegirCliente(w, QStringLiteral("C1"));
        const int linea = lineaDeNumero(w, 103 + numero);
        ASSERT_GE(linea, 0);
        EXPECT_EQ(w->gridDetalle->model()->index(linea, columna(w, "BalanceConv")).data().toString(),
                  QLatin1String(c.mostrado));
        escribirMonto(w, QLatin1String(c.mostrado));
        escribirEnCelda(*w->gridDetalle, linea, columna(w, "Aplicado"), QLatin1String(c.mostrado));
        pulsar(Qt::Key_Return);
        QCoreApplication::processEvents();
        elegir(w->cmbFormaDePago, QStringLiteral("Efectivo"));
        grabar(w);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        mensajes.mostrados.clear();
        ASSERT_EQ(recibos(), ++numero);
        // Stored amounts are compared as text with four decimals, so 20.99 is expected as
        // "20.9900" whatever number of decimals the session shows.
        const QString tecleado = Dinero::desdeTexto(QLatin1String(c.mostrado))->aTexto(4);
        const QString factura = Dinero::desdeTexto(QLatin1String(c.factura))->aTexto(4);
        // Monto, TotalPagado, Aplicado, Descuento, SaldoFila, DescuentoFila, and the invoice's TotalPagado.
        EXPECT_EQ(guardado(libroCxc(), 6, numero, id).mid(2),
                  (QStringList{tecleado, tecleado, tecleado, "0.0000", factura, "0.0000", factura}));
        // The invoice is left with exactly 0, not with the small difference between 20.99
        // converted back and the 1,234.57 it was made for.
        EXPECT_EQ(balance(id), Dinero());
        cerrar(w);
    }
}
