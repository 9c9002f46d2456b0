// The customer and supplier balance charges inside the main window, and the mass customer charge
// opened from the mass customer window, used with keys and clicks on both backends.
#include "../core/BuscarPorNumero.h"
#include "../core/ConVentanaPrincipal.h"
#include "CajaCodigo.h"
#include "CajaNumero.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "ComprobarInvariantes.h"
#include "LibroCuentas.h"
#include "ReglasCompania.h"
#include "SerieFiscalDePrueba.h"
#include "TfmCargoBalanceCxc.h"
#include "TfmCargoBalanceCxp.h"
#include "TfmDlgCargoABalance.h"
#include "TfmDlgEmailAll.h"
#include "TfmDlgPagoDinamico.h"
#include "TfmMain.h"
#include "TfmMasivoDeClientes.h"
#include "TfmReciboDeIngreso.h"
#include "VentanasCargos.h"
#include "VentanasCuentas.h"
#include "VentanasMaestros.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlRecord>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// The fixture gives each test a main window with a small seeded company and a ledger check around
// it. Tests act through keys and clicks, then read the saved rows with SQL, so they cover the path
// from a box to the database. The helpers below are shared with the mass charge fixture further
// down, which derives from this one.
class Cargo : public ConVentanaPrincipal {
protected:
    // The windows are registered first and the data is seeded next. The ledger snapshot comes
    // last, so the seeded rows belong to the starting state and do not show up as differences in
    // TearDown.
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasCuentas(registro);
        // Several tests depend on these figures. The dollar's TasaActual of 0.02 appears in a
        // window as 1 / 0.02 = 50.00. S1 carries tax and a fiscal number prefix, while S2 has
        // neither. Setting Numero to 0 with Inc 1 and no mask makes the first charge of types 26
        // and 31 number 1, which is the number the searches type.
        for (const char *sql :
             {"INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, 'US', 'Dólar', 0.02)",
              "INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, Cuotas) VALUES (1, "
              "'CONT', 'Contado', 0, 1), (1, 'T30', 'Treinta días', 30, 1)",
              "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Direccion) VALUES (1, 'C1', 'Ana', 'Calle "
              "1'), (1, 'C2', 'Beto', NULL), (1, 'C3', 'Carla', NULL)",
              "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, prNCF, ConImpuesto, "
              "TipoCG) VALUES (1, 'S1', 'Con Impuesto', 'LOCAL', 'B0100100101', 1, '02'), (1, 'S2', 'Sin "
              "Impuesto', 'LOCAL', NULL, 0, '02')",
              "INSERT INTO ncf_TiposCF (IdCompania, TipoCF, TipoCFNombre) VALUES (1, '01', 'Crédito Fiscal'), (1, "
              "'11', 'Proveedores Informales'), (1, '13', 'Gastos Menores')",
              "INSERT INTO ncf_TiposCG (IdCompania, TipoCG, TipoCGNombre) VALUES (1, '02', 'Gastos')",
              "INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden) VALUES ('Efectivo', 1, 1)",
              "UPDATE Documentos SET Numero = 0, Inc = 1, Mascarilla = NULL WHERE IdDocumento IN (6, 10, 26, 31)"})
            vm().ejecutar(QString::fromUtf8(sql));
        // Taken after the seeding. Moving it above the loop would make the comparison in TearDown
        // start from a different database.
        inicial_ = std::make_unique<ComprobarInvariantes>(vm());
    }
    // Both pointers are tested because a setup that stops early leaves them null. The comparison
    // reads the database, so it has to run before the base class takes its own state down.
    void TearDown() override {
        // Every save, modify and void leaves the ledgers whole.
        if (inicial_ && principal) { EXPECT_EQ(inicial_->diferencias(vm()), std::vector<std::string>{}); }
        ConVentanaPrincipal::TearDown();
    }
    // Opens the window by its class's IdVentana and returns the widget of the active subwindow.
    // The events are processed first so that the new subwindow can become the active one. The
    // result is null when nothing is active or the active window is of another type, so callers
    // assert it before use.
    template <class V> V *abrir() {
        principal->AbrirVentana(V::IdVentana);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<V *>(marco->widget()) : nullptr;
    }
    // The Yes is there in case the window asks whether to drop its changes. It is cleared
    // afterwards, because an answer left in the queue would be taken by the next question of the
    // test. The deferred deletions are run at once, so `w` must not be used after this call.
    void cerrar(QWidget *w) {
        mensajes.respuestas.push_back(QMessageBox::Yes);
        w->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mensajes.respuestas.clear();
    }
    // Clicks into the box, types over what it holds and leaves it.
    void escribir(QWidget *caja, const QString &texto) {
        // A failed ASSERT returns from this helper alone, and the test that called it carries on.
        // The same holds for the other void helpers.
        ASSERT_TRUE(activar(*principal));
        reescribir(caja, texto);
        // Leaving with Tab lets the box take the typed text before the caller looks at the values
        // worked out from it.
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    // `ventana` is the top-level window that holds the list: the main window for the charge
    // windows, and the dialog itself for the mass charge.
    void elegir(QWidget &ventana, QComboBox *lista, const QString &nombre) { elegirEnLista(ventana, lista, nombre); }
    void tecla(TfmCargoBalance *w, Qt::Key t) {
        ASSERT_TRUE(activar(*principal));
        // The click puts the focus inside this charge window and takes it out of whichever box was
        // being edited, so the function key arrives with the earlier entry finished.
        clic(w->cabecera()->dxReferencia);
        pulsar(t);
        QCoreApplication::processEvents();
    }
    // The contact, the amount and the term, as a person fills a charge.
    void llenar(TfmCargoBalance *w, const char *contacto, const char *monto, const char *termino) {
        escribir(w->cmbContactoCodigo->editor(), QString::fromLatin1(contacto));
        escribir(w->cabecera()->txtMonto, QString::fromLatin1(monto));
        // An empty `termino` leaves the term unchosen, which the test of the warnings needs. The
        // name is read as UTF-8 because of the accent in "Treinta días"; the code and the amount
        // are plain ASCII.
        if (*termino) elegir(*principal, w->cabecera()->cmbTermino, QString::fromUtf8(termino));
    }
    // Gives the first row, or an empty record when there is none. Reading a field of an empty
    // record yields an invalid value, so an absent row shows up as a failed comparison and not as
    // a crash.
    QSqlRecord fila(const char *sql) {
        const auto r = vm().primeraFila(QString::fromLatin1(sql));
        return r ? *r : QSqlRecord();
    }
    // A settling document of another workstation (`tipo` 6 or 10) applies `aplicado` to the charge.
    int aplicarDeOtro(LibroCuentas &libro, int tipo, const char *contacto, int cargo, int aplicado, int balance) {
        // Writes straight through the ledger, with no window involved, so an open charge window is
        // not told of the change. The document is inserted first because the application needs its
        // id. Its amount equals what it applies, so nothing of it is left over: with 400 and 1000,
        // a document of 400.00 applies 400.00 against a stated balance of 1,000.00. The id is
        // returned so that the caller can void the document later.
        DocumentoLibro otro;
        otro.IdDocumento = tipo;
        otro.Fecha = QDateTime::currentDateTime();
        otro.IdContacto = QString::fromLatin1(contacto);
        otro.IdMoneda = tdm.Sesion.IdSMoneda;
        otro.Monto = Dinero(aplicado);
        const int id = libro.insertarDocumento(otro);
        Aplicacion a;
        a.IdSucursalLink = tdm.Sesion.IdSucursal;
        a.IdLink = cargo;
        a.Aplicado = Dinero(aplicado);
        // The document is in the session's currency, as the charges it is used on are, so the
        // balance and its converted figure are the same number.
        a.Balance = a.BalanceConv = Dinero(balance);
        libro.aplicar(id, a);
        return id;
    }
    // Also serves to read a single number such as Documentos.Numero. A null converts to 0, so a
    // result of 0 does not by itself prove that a row exists.
    int contar(const char *sql) { return vm().valor(QString::fromLatin1(sql)).toInt(); }
    static Dinero monto(const QSqlRecord &r, const char *campo) { return Dinero::desdeVariant(r.value(campo)); }
    // Reads the record behind the window and not the text of a box, so a check does not depend on
    // how the amount is formatted.
    Dinero enCabecera(TfmCargoBalance *w, const char *campo) {
        return Dinero::desdeVariant(w->dxDatos->valor(QLatin1String(campo)));
    }

    // Null until antesDeEntrar finishes; TearDown uses that to tell whether there is a state to
    // compare with.
    std::unique_ptr<ComprobarInvariantes> inicial_;
};
VELMAR_EN_AMBOS_MOTORES(Cargo);

} // namespace

// Each case leaves out one thing, the customer, the currency or the term, and expects exactly one
// warning. Besides the message it checks that no row was written and that the window still holds
// the 100.00 typed, so the person can complete the charge and save again.
TEST_P(Cargo, LosTresAvisosEnOrdenDetienenLaGrabacionSinEscribir) {
    struct Caso {
        const char *cliente;
        bool sinMoneda;
        const char *termino;
        const char *mensaje;
    };
    const Caso casos[] = {{"", false, "Contado", "Debe especificar el Cliente."},
                          {"C1", true, "Contado", "Debe especificar la moneda."},
                          {"C1", false, "", "Debe especificar el término."}};
    // The session's currency is kept because the second case blanks it. It is set before the
    // window opens, since a new charge starts in the session's currency, and the third case puts
    // it back.
    const QString moneda = tdm.Sesion.IdSMoneda;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensaje);
        tdm.Sesion.IdSMoneda = c.sinMoneda ? QString() : moneda;
        auto *w = abrir<TfmCargoBalanceCxc>();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Cargo a balance CXC"));
        EXPECT_EQ(w->lblTitulo->text(), QStringLiteral("CARGO A BALANCE CXC"));
        if (*c.cliente) escribir(w->cmbContactoCodigo->editor(), QString::fromLatin1(c.cliente));
        escribir(w->cabecera()->txtMonto, QStringLiteral("100"));
        if (*c.termino) elegir(*principal, w->cabecera()->cmbTermino, QString::fromLatin1(c.termino));
        // Cleared right before the save, so the list compared below holds what F12 itself
        // produced.
        mensajes.mostrados.clear();
        tecla(w, Qt::Key_F12);
        ASSERT_EQ(mensajes.textos(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(mensajes.mostrados.front().tipo, TipoMensaje::Advertencia);
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CxcTransacciones"), 0);
        EXPECT_EQ(enCabecera(w, "Monto"), Dinero(100));
        cerrar(w);
    }
}

TEST_P(Cargo, UnCargoDeContadoVenceElMismoDiaSaltaPorIncYAlModificarConservaNumeroYTipo) {
    // With Numero at 0 and a step of 2, the window previews 0 + 2 = 2, shown as CB-0002 through
    // the mask. Once that charge is saved the preview moves to 2 + 2 = 4, CB-0004. A step other
    // than 1 tells stepping by Inc apart from simply adding one.
    vm().ejecutar(QStringLiteral("UPDATE Documentos SET Inc = 2, Mascarilla = 'CB-####' WHERE IdDocumento = 26"));
    auto *w = abrir<TfmCargoBalanceCxc>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lblNumero->text(), QStringLiteral("CB-0002"));
    llenar(w, "C1", "250", "Contado");
    EXPECT_EQ(w->dxDireccion->text(), QStringLiteral("Calle 1"));
    escribir(w->cabecera()->dxReferencia, QStringLiteral("REF1"));
    tecla(w, Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    QSqlRecord r = fila("SELECT * FROM CxcTransacciones WHERE IdDocumento = 26");
    EXPECT_EQ(r.value("Numero").toInt(), 2);
    EXPECT_EQ(r.value("strNumero").toString(), QStringLiteral("CB-0002"));
    EXPECT_EQ(r.value("IdCliente").toString(), QStringLiteral("C1"));
    EXPECT_EQ(monto(r, "Monto"), Dinero(250));
    EXPECT_EQ(monto(r, "TotalPagado"), Dinero());
    EXPECT_EQ(r.value("Status").toString(), QStringLiteral("A"));
    EXPECT_EQ(r.value("Referencia").toString(), QStringLiteral("REF1"));
    EXPECT_EQ(r.value("IdTermino").toString(), QStringLiteral("CONT"));
    EXPECT_EQ(r.value("TipoCF").toString(), QStringLiteral("00"));
    EXPECT_EQ(r.value("Replicar").toInt(), 1);
    // The CONT term has 0 days, so the due date must equal the charge's own date, time of day
    // included.
    EXPECT_EQ(r.value("FechaVencimiento").toDateTime(), r.value("Fecha").toDateTime());
    // The window is on the next charge, previewed by the step.
    EXPECT_TRUE(w->EsNuevo);
    EXPECT_EQ(w->lblNumero->text(), QStringLiteral("CB-0004"));
    EXPECT_TRUE(w->cmbContactoCodigo->texto().isEmpty());

    // F2: number and fiscal type stay; amount and term change.
    vm().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET TipoCF = '01'"));
    // F2 opens the search dialog, and this handler answers it with number 2. The handler has to be
    // in place before the key is pressed, because the dialog is modal.
    alDialogo = buscarPorNumero(QStringLiteral("2"));
    tecla(w, Qt::Key_F2);
    ASSERT_FALSE(w->EsNuevo);
    EXPECT_EQ(w->txtContactoNombre->texto(), QStringLiteral("Ana"));
    escribir(w->cabecera()->txtMonto, QStringLiteral("300"));
    elegir(*principal, w->cabecera()->cmbTermino, QStringLiteral("Treinta días"));
    tecla(w, Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CxcTransacciones"), 1);
    r = fila("SELECT * FROM CxcTransacciones WHERE IdDocumento = 26");
    EXPECT_EQ(r.value("Numero").toInt(), 2);
    EXPECT_EQ(r.value("strNumero").toString(), QStringLiteral("CB-0002"));
    // A new charge is saved with "00", as checked above, and the row was then changed to "01" by
    // SQL. Finding "01" here shows that modifying keeps the stored type and does not write the
    // default again.
    EXPECT_EQ(r.value("TipoCF").toString(), QStringLiteral("01"));
    EXPECT_EQ(monto(r, "Monto"), Dinero(300));
    // The thirty days are counted from the date stored in the charge, so the check holds whatever
    // moment the modification is made.
    EXPECT_EQ(r.value("FechaVencimiento").toDateTime(), r.value("Fecha").toDateTime().addDays(30));
    // The counter stays at 2: modifying takes no new number, and the preview of CB-0004 did not
    // use one up either.
    EXPECT_EQ(contar("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 26"), 2);
}

// Follows one charge of 1,000.00 through four states: with 400.00 applied it can be neither voided
// nor lowered to 300.00, once the receipt is voided it can be voided, and after that it can no
// longer be edited.
TEST_P(Cargo, UnCargoConAplicacionesNoSeAnulaNiBajaDeLoAplicadoYUnoNuloNoSeEdita) {
    auto *w = abrir<TfmCargoBalanceCxc>();
    ASSERT_TRUE(w);
    llenar(w, "C1", "1000", "Contado");
    tecla(w, Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    // After the save the window is already on the next, blank charge, so the id has to come from
    // the table.
    const int cargo = fila("SELECT IdCxcTransaccion FROM CxcTransacciones WHERE IdDocumento = 26").value(0).toInt();
    // A receipt of another workstation applies 400.00 to it.
    LibroCxc libro(vm(), tdm.Sesion);
    const int idRecibo = aplicarDeOtro(libro, 6, "C1", cargo, 400, 1000);

    // Two things must be ready before F6: the handler that picks charge 1 in the search dialog,
    // and the Yes for the confirmation. The refusal comes after the Yes, which is why both texts
    // are expected, in that order.
    alDialogo = buscarPorNumero(QStringLiteral("1"));
    mensajes.respuestas.push_back(QMessageBox::Yes);
    tecla(w, Qt::Key_F6);
    EXPECT_EQ(
        mensajes.textos(),
        QStringList({QStringLiteral("Seguro desea anular este documento?"),
                     QStringLiteral("No es posible anular este documento, debido que el mismo posee aplicaciones.")}));
    QSqlRecord r = fila("SELECT * FROM CxcTransacciones WHERE IdDocumento = 26");
    EXPECT_EQ(r.value("Status").toString(), QStringLiteral("A"));
    EXPECT_EQ(monto(r, "TotalPagado"), Dinero(400));

    // Lowered below the 400.00 applied: refused, nothing written.
    mensajes.mostrados.clear();
    tecla(w, Qt::Key_F2);
    ASSERT_FALSE(w->EsNuevo);
    // 300.00 is less than the 400.00 already applied, so the save is refused. The stored amount
    // stays at 1,000.00 and the window stays on the same charge, with the edit still pending.
    escribir(w->cabecera()->txtMonto, QStringLiteral("300"));
    tecla(w, Qt::Key_F12);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("El monto aplicado excede el balance del documento 1.")});
    EXPECT_EQ(monto(fila("SELECT Monto FROM CxcTransacciones WHERE IdDocumento = 26"), "Monto"), Dinero(1000));
    EXPECT_FALSE(w->EsNuevo);

    // Once the receipt is voided the charge is voided whole.
    ASSERT_TRUE(libro.anular(idRecibo));
    mensajes.mostrados.clear();
    // The first Yes drops the 300.00 still typed in the window and the second confirms the void.
    // The answers are used in the order of the questions.
    mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes};
    tecla(w, Qt::Key_F6);
    EXPECT_EQ(mensajes.textos(), QStringList({QStringLiteral("Cancelar cambios?"),
                                              QStringLiteral("Seguro desea anular este documento?")}));
    r = fila("SELECT * FROM CxcTransacciones WHERE IdDocumento = 26");
    EXPECT_EQ(r.value("Status").toString(), QStringLiteral("N"));
    // A void keeps the row: the status becomes N, the reference becomes "Nulo" and the amount
    // becomes zero. The window then returns to a new charge.
    EXPECT_EQ(r.value("Referencia").toString(), QStringLiteral("Nulo"));
    EXPECT_EQ(monto(r, "Monto"), Dinero());
    EXPECT_TRUE(w->EsNuevo);

    mensajes.mostrados.clear();
    tecla(w, Qt::Key_F2);
    EXPECT_EQ(mensajes.textos(),
              QStringList{
                  QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes nulo!.")});
    EXPECT_TRUE(w->EsNuevo);
}

// The session is marked as a point of sale with no cash box assigned. The window is expected to
// give its message and be gone, so the test looks for it in the list of subwindows and keeps no
// pointer to it.
TEST_P(Cargo, EnUnPuntoDeVentaSinTurnoAbiertoLaVentanaSeCierraAlActivarse) {
    tdm.Sesion.EsPuntoDeVenta = true;
    tdm.CajaF.clear();
    // Called directly and not through abrir, because the window closes itself and a pointer to it
    // could already be invalid.
    principal->AbrirVentana(TfmCargoBalanceCxc::IdVentana);
    QCoreApplication::processEvents();
    // A closed subwindow can linger until its deferred deletion runs. Running it here keeps the
    // search below from finding a window that is already on its way out.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    // value(0) gives an empty text when no message was shown, so the test fails on the comparison
    // and not on an index out of range.
    EXPECT_EQ(mensajes.textos().value(0),
              QStringLiteral(
                  "No se ha abierto el turno.\r\n\r\nPara abrir el turno debe, antes, asociar la caja a esta PC."));
    for (QMdiSubWindow *marco : principal->Area()->subWindowList())
        EXPECT_FALSE(qobject_cast<TfmCargoBalanceCxc *>(marco->widget()));
}

TEST_P(Cargo, ElSuplidorConImpuestoPartePorElPorcentajeYElTipoFiscalGobiernaLasCajas) {
    // Set before the amount is typed, since that is when the split is made. At 18 per cent, 118.00
    // gives a base of 118 / 1.18 = 100.00 and a tax of 18.00.
    tdm.Sesion.pctImpuestoDeCompra = Dinero(18);
    auto *w = abrir<TfmCargoBalanceCxp>();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Cargo a balance CXP"));
    EXPECT_TRUE(w->dxNCF->isEnabled());
    escribir(w->cmbContactoCodigo->editor(), QStringLiteral("S1"));
    // The supplier's prNCF is the first eleven characters of a fiscal number. The person adds the
    // eight digits that follow, as in the full number typed further down.
    EXPECT_EQ(w->dxNCF->text(), QStringLiteral("B0100100101"));
    escribir(w->cabecera()->txtMonto, QStringLiteral("118"));
    EXPECT_EQ(enCabecera(w, "SubTotal"), Dinero(100));
    EXPECT_EQ(enCabecera(w, "Impuesto"), Dinero(18));
    EXPECT_EQ(w->txtImpuesto->text(), QStringLiteral("18.00"));

    // For informal suppliers the whole tax is withheld and the fiscal number box is closed,
    // because the number is generated when the charge is saved. The box for other taxes opens.
    elegir(*principal, w->cmbTipoCF, QStringLiteral("Proveedores Informales"));
    EXPECT_EQ(enCabecera(w, "PctRetencionImpuesto"), Dinero(100));
    EXPECT_FALSE(w->dxNCF->isEnabled());
    EXPECT_TRUE(w->txtOtrosImpuestos->isEnabled());
    // The same amount is typed again on purpose: entering it makes the window work out its figures
    // under the new fiscal type, and the other taxes then come to 10.00.
    escribir(w->cabecera()->txtMonto, QStringLiteral("118"));
    EXPECT_EQ(enCabecera(w, "OtrosImpuestos"), Dinero(10));

    // `ncf` tells whether the number is typed by hand for that type. The first pass starts from
    // the 100 per cent left by the informal supplier type, so it proves that changing type takes
    // the retention back to zero.
    const struct {
        const char *tipo;
        bool ncf;
    } tipos[] = {{"Gastos Menores", false}, {"Crédito Fiscal", true}};
    for (const auto &t : tipos) {
        elegir(*principal, w->cmbTipoCF, QString::fromUtf8(t.tipo));
        EXPECT_EQ(w->dxNCF->isEnabled(), t.ncf) << t.tipo;
        EXPECT_FALSE(w->txtOtrosImpuestos->isEnabled());
        EXPECT_EQ(enCabecera(w, "PctRetencionImpuesto"), Dinero());
    }

    // Passing through the code box without typing keeps what was edited.
    escribir(w->dxNCF, QStringLiteral("B010010010100000007"));
    elegir(*principal, w->cabecera()->cmbTermino, QStringLiteral("Treinta días"));
    // Choosing a supplier fills in the fiscal number prefix. If leaving the code box did that
    // again for an unchanged code, the full number just typed would be cut back to B0100100101,
    // and the term chosen could be lost in the same way.
    ASSERT_TRUE(activar(*principal));
    clic(w->cmbContactoCodigo->editor());
    pulsar(Qt::Key_Tab);
    EXPECT_EQ(w->dxNCF->text(), QStringLiteral("B010010010100000007"));
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("IdTermino")).toString(), QStringLiteral("T30"));

    // Without a tax rate the whole amount is the base.
    tdm.Sesion.pctImpuestoDeCompra = Dinero();
    escribir(w->cabecera()->txtMonto, QStringLiteral("50"));
    EXPECT_EQ(enCabecera(w, "SubTotal"), Dinero(50));
    EXPECT_EQ(enCabecera(w, "Impuesto"), Dinero());
    cerrar(w);
}

// A branch created on a fresh database numbers its supplier charges from its own seeded row.
TEST_P(Cargo, UnaSucursalRecienCreadaGrabaSuCargoASuplidorNumerado) {
    vm().ejecutar(QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre, IdMoneda) VALUES "
                                 "(1, 2, 'Norte', 'RD')"));
    // Has to come after the branch is inserted and before the window opens, because the window
    // numbers the charge from this branch's rows in Documentos. The last check reads that row and
    // expects its counter to have gone from 0 to 1.
    ReglasCompania::completarSucursal(vm(), 1, 2);
    // The session decides which branch a charge belongs to, so it changes before the window is
    // opened.
    tdm.Sesion.IdSucursal = 2;
    auto *w = abrir<TfmCargoBalanceCxp>();
    ASSERT_TRUE(w);
    llenar(w, "S2", "250", "Treinta días");
    escribir(w->dxNCF, QStringLiteral("B010010010100000009"));
    tecla(w, Qt::Key_F12);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    const QSqlRecord cargo = fila("SELECT * FROM CxpTransacciones WHERE IdDocumento = 31");
    ASSERT_FALSE(cargo.isEmpty());
    EXPECT_EQ(cargo.value("IdSucursal").toInt(), 2);
    EXPECT_EQ(cargo.value("Numero").toInt(), 1);
    EXPECT_EQ(monto(cargo, "Monto"), Dinero(250));
    EXPECT_EQ(contar("SELECT Numero FROM Documentos WHERE IdSucursal = 2 AND IdDocumento = 31"), 1);
    cerrar(w);
}

// The amount typed is written to the cent, as every receipt takes its own, by the customer and the
// supplier charge alike, new and modified: no half cent is left open that no receipt could settle.
TEST_P(Cargo, ElMontoSeGrabaAlCentavoNuevoYModificado) {
    // `abrirVentana` hides which window class is opened, so one body can drive both through the
    // common base. A null `ncf` marks the customer charge, which has no fiscal number box to fill.
    struct Caso {
        const char *ventana;
        std::function<TfmCargoBalance *()> abrirVentana;
        const char *contacto, *ncf, *tabla;
        int documento;
    };
    const Caso casos[] = {
        {"cliente", [this] { return abrir<TfmCargoBalanceCxc>(); }, "C1", nullptr, "CxcTransacciones", 26},
        {"suplidor", [this] { return abrir<TfmCargoBalanceCxp>(); }, "S2", "B010010010100000009", "CxpTransacciones",
         31},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.ventana);
        TfmCargoBalance *w = c.abrirVentana();
        ASSERT_TRUE(w);
        // Reads the amount from the case's own table. It dereferences the row without testing it,
        // so it may be called only once a charge has been saved. Each table holds a single charge
        // here, since the second save modifies the first, and so the row found is not in doubt.
        const auto montoGrabado = [&] {
            return monto(*vm().primeraFila(
                             QStringLiteral("SELECT Monto FROM %1 WHERE IdDocumento = :d").arg(QLatin1String(c.tabla)),
                             {{"d", c.documento}}),
                         "Monto");
        };
        llenar(w, c.contacto, "100.005", "Treinta días");
        if (c.ncf) escribir(qobject_cast<TfmCargoBalanceCxp *>(w)->dxNCF, QString::fromLatin1(c.ncf));
        tecla(w, Qt::Key_F12);
        ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        // 100.005 goes up to 100.01, and 250.005 below goes up to 250.01. Both are chosen so that
        // rounding half to the even cent would give 100.00 and 250.00 and be noticed.
        EXPECT_EQ(montoGrabado(), *Dinero::desdeTexto(QStringLiteral("100.01")));

        // The number is 1 in both passes, because customer and supplier charges count separately,
        // in documents 26 and 31.
        alDialogo = buscarPorNumero(QStringLiteral("1"));
        tecla(w, Qt::Key_F2);
        ASSERT_FALSE(w->EsNuevo);
        escribir(w->cabecera()->txtMonto, QStringLiteral("250.005"));
        tecla(w, Qt::Key_F12);
        ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        EXPECT_EQ(montoGrabado(), *Dinero::desdeTexto(QStringLiteral("250.01")));
        cerrar(w);
    }
}

// Every rate box refuses a rate typed with a decimal comma, says so and converts nothing: the
// receipt's (read without its comma "0,0171" was 171) and the two charges' (in dollars at 50.00).
TEST_P(Cargo, UnaTasaConComaDecimalSeRechazaConSuMensajeYNoConvierteNada) {
    // One entry for each window with a rate box. The functions capture the window pointers by
    // reference, so the table can be built before any window exists; `monto` may be called only
    // after `abrirVentana` has set its pointer.
    struct Ventana {
        const char *nombre;
        std::function<QWidget *()> abrirVentana; // opened ready for a rate; gives its rate box
        std::function<QString()> monto;          // the amount as the window holds it
        // The text the box must show again once the typed rate has been refused.
        const char *tasaMostrada;
    };
    // At most one of these two is set at a time. The closing step at the end of the loop relies on
    // that to know which window to close.
    TfmReciboDeIngreso *recibo = nullptr;
    TfmCargoBalance *cargo = nullptr;
    // Fills a charge for 100 and then switches it to dollars, so the rate box holds 1 / 0.02 =
    // 50.00 when the bad rate is typed.
    const auto enCargo = [&](TfmCargoBalance *w, const char *contacto) -> QWidget * {
        cargo = w;
        llenar(w, contacto, "100", "Treinta días");
        elegir(*principal, w->cabecera()->cmbMoneda, QStringLiteral("Dólar"));
        return w->cabecera()->txtTasa;
    };
    const Ventana ventanas[] = {
        {"recibo",
         [&]() -> QWidget * {
             recibo = abrir<TfmReciboDeIngreso>();
             escribir(recibo->txtMontoAPagar, QStringLiteral("100"));
             return recibo->txtTasa;
         },
         [&] { return recibo->txtMontoAPagar->text(); }, "1"},
        {"cargo a cliente", [&] { return enCargo(abrir<TfmCargoBalanceCxc>(), "C1"); },
         [&] { return cargo->cabecera()->txtMonto->text(); }, "50.00"},
        {"cargo a suplidor", [&] { return enCargo(abrir<TfmCargoBalanceCxp>(), "S2"); },
         [&] { return cargo->cabecera()->txtMonto->text(); }, "50.00"},
    };
    for (const Ventana &v : ventanas)
        for (const char *texto : {"0,0171", "58,50"}) {
            // With the comma simply dropped, "0,0171" would read as 171 and "58,50" as 5850. One
            // rate below 1 and one above it are tried in each window, which is opened afresh for
            // every text.
            SCOPED_TRACE(std::string(v.nombre) + " " + texto);
            QWidget *caja = v.abrirVentana();
            ASSERT_TRUE(caja && caja->isEnabled());
            // Kept before the bad rate is typed and compared afterwards, which shows that the
            // refusal leaves the amount unconverted.
            const QString monto = v.monto();
            mensajes.mostrados.clear();
            escribir(caja, QString::fromLatin1(texto));
            ASSERT_EQ(mensajes.textos(), QStringList{QStringLiteral("La tasa de cambio no es válida.")});
            EXPECT_EQ(mensajes.mostrados.front().tipo, TipoMensaje::Advertencia);
            EXPECT_EQ(qobject_cast<QLineEdit *>(caja)->text(), QString::fromLatin1(v.tasaMostrada));
            EXPECT_EQ(v.monto(), monto);
            cerrar(recibo ? static_cast<QWidget *>(recibo) : cargo);
            // Closing destroys the window, so both pointers are cleared. If `recibo` kept its old
            // value, the charge passes that follow would try to close a window that no longer
            // exists.
            recibo = nullptr;
            cargo = nullptr;
        }
}

// "Tasa =" is a box: the currency's rate shows in it, a rate typed over it is the one saved; "Ret. %"
// takes its percentage from the arrows and the keys, and shows the one the fiscal type sets.
TEST_P(Cargo, LaTasaSeEscribeEnSuCajaYLaRetencionEsUnaCajaDeFlechas) {
    auto *c = abrir<TfmCargoBalanceCxc>();
    ASSERT_TRUE(c);
    llenar(c, "C1", "100", "Treinta días");
    elegir(*principal, c->cabecera()->cmbMoneda, QStringLiteral("Dólar"));
    EXPECT_EQ(c->cabecera()->txtTasa->text(), QStringLiteral("50.00"));
    EXPECT_EQ(c->cabecera()->lblTasa->text(), QStringLiteral(" x 1"));
    // Typed as 58.5 and shown again as 58.50: the box puts the rate into its own format when the
    // focus leaves it.
    escribir(c->cabecera()->txtTasa, QStringLiteral("58.5"));
    EXPECT_EQ(c->cabecera()->txtTasa->text(), QStringLiteral("58.50"));
    tecla(c, Qt::Key_F12);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    const QSqlRecord cargo = fila("SELECT * FROM CxcTransacciones WHERE IdDocumento = 26");
    EXPECT_EQ(cargo.value("IdMoneda").toString(), QStringLiteral("US"));
    // TasaL keeps the rate as typed, 58.5 pesos to the dollar, and Tasa its inverse, 1 / 58.5,
    // about 0.017094. The small tolerance allows for floating point storage and still detects an
    // inverse rounded to a few decimals.
    EXPECT_NEAR(cargo.value("TasaL").toDouble(), 58.5, 1e-9);
    EXPECT_NEAR(cargo.value("Tasa").toDouble(), 1 / 58.5, 1e-9);
    // The next charge reads its rate from the currency again.
    EXPECT_EQ(c->cabecera()->txtTasa->text(), QStringLiteral("1.00"));
    cerrar(c);

    auto *w = abrir<TfmCargoBalanceCxp>();
    ASSERT_TRUE(w);
    llenar(w, "S1", "118", "Treinta días");
    ASSERT_TRUE(activar(*principal));
    // The click gives the box the focus so the arrow keys reach it. Starting from 0, three presses
    // of Up must leave 3 in the record as well as in the box.
    clic(w->spPctRetencion);
    for (int i = 0; i < 3; ++i)
        pulsar(Qt::Key_Up);
    EXPECT_EQ(enCabecera(w, "PctRetencionImpuesto"), Dinero(3));
    // Typing replaces the 3 and is checked after Tab, whereas the arrow steps are checked without
    // leaving the box.
    reescribir(w->spPctRetencion, QStringLiteral("15"));
    pulsar(Qt::Key_Tab);
    EXPECT_EQ(enCabecera(w, "PctRetencionImpuesto"), Dinero(15));
    elegir(*principal, w->cmbTipoCF, QStringLiteral("Proveedores Informales"));
    // Here the box itself is read and not the record, to show that a percentage set by the fiscal
    // type reaches the screen: 100 for informal suppliers, then back to 0 for fiscal credit.
    EXPECT_EQ(w->spPctRetencion->value(), 100);
    elegir(*principal, w->cmbTipoCF, QStringLiteral("Crédito Fiscal"));
    EXPECT_EQ(w->spPctRetencion->value(), 0);
    ASSERT_TRUE(activar(*principal));
    clic(w->spPctRetencion);
    // Two steps up from the 0 set by the fiscal type give 2, and that is the figure expected in
    // the saved row. A percentage entered after choosing the type is therefore kept.
    pulsar(Qt::Key_Up);
    pulsar(Qt::Key_Up);
    EXPECT_EQ(enCabecera(w, "PctRetencionImpuesto"), Dinero(2));
    tecla(w, Qt::Key_F12);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(
        monto(fila("SELECT PctRetencionImpuesto FROM CxpTransacciones WHERE IdDocumento = 31"), "PctRetencionImpuesto"),
        Dinero(2));
    cerrar(w);
}

// Takes one charge through a part payment on the spot, a change to thirty days, a full payment and
// a void, and follows at each step what becomes of the payment row tied to it.
TEST_P(Cargo, ElPagoDeContadoSeEscribeConElCargoYCambiarAPlazoLoAnula) {
    auto *w = abrir<TfmCargoBalanceCxp>();
    ASSERT_TRUE(w);
    llenar(w, "S2", "1000", "Contado");
    escribir(w->dxNCF, QStringLiteral("B010010010100000001"));
    QString pendiente;
    // The handler runs while F12 is still being processed. The cast is to a reference, so a dialog
    // of any other class throws and cannot pass unnoticed. The pending amount is read before the
    // 400 is typed over the proposal.
    alDialogo = [&pendiente](QDialog &d) {
        return dirigirDialogo(d, [&pendiente](QDialog &d) {
            auto &p = dynamic_cast<TfmDlgPagoDinamico &>(d);
            pendiente = p.txtMontoPendiente->text();
            reescribir(p.txtMontoAPagar, QStringLiteral("400"));
            clic(p.bbOK);
        });
    };
    tecla(w, Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(pendiente, QStringLiteral("1,000.00"));
    QSqlRecord cargo = fila("SELECT * FROM CxpTransacciones WHERE IdDocumento = 31");
    EXPECT_EQ(monto(cargo, "Monto"), Dinero(1000));
    EXPECT_EQ(monto(cargo, "TotalPagado"), Dinero(400));
    EXPECT_EQ(cargo.value("NCF").toString(), QStringLiteral("B010010010100000001"));
    EXPECT_EQ(cargo.value("TipoCF").toString(), QStringLiteral("01"));
    EXPECT_EQ(cargo.value("TipoCG").toString(), QStringLiteral("02"));
    ASSERT_EQ(contar("SELECT COUNT(*) FROM CxpTransacciones WHERE IdDocumento = 10"), 1);
    const QSqlRecord pago = fila("SELECT * FROM CxpTransacciones WHERE IdDocumento = 10");
    EXPECT_EQ(monto(pago, "Monto"), Dinero(400));
    EXPECT_EQ(pago.value("PagoDinamico").toInt(), 1);
    EXPECT_EQ(pago.value("FormaDePago").toString(), QStringLiteral("Efectivo"));
    // The payment points back to its charge by document type and by id. These two links show which
    // charge a payment made on the spot belongs to.
    EXPECT_EQ(pago.value("IdDocumentoLink").toInt(), 31);
    EXPECT_EQ(pago.value("IdTransaccionLink").toInt(), cargo.value("IdCxpTransaccion").toInt());
    ASSERT_EQ(contar("SELECT COUNT(*) FROM CxpTransaccionesDetalle"), 1);
    const QSqlRecord detalle = fila("SELECT * FROM CxpTransaccionesDetalle");
    // The line records the charge's 1,000.00 from before the payment and the 400.00 applied. Saldo
    // is expected to equal the applied amount and not the 600.00 still open.
    EXPECT_EQ(monto(detalle, "Balance"), Dinero(1000));
    EXPECT_EQ(monto(detalle, "Aplicado"), Dinero(400));
    EXPECT_EQ(monto(detalle, "Saldo"), Dinero(400));
    EXPECT_EQ(detalle.value("IdCxpTransaccionLink").toInt(), cargo.value("IdCxpTransaccion").toInt());

    // Thirty days: no dialog, the payment voided and the charge owes its whole amount again.
    alDialogo = buscarPorNumero(QStringLiteral("1"));
    tecla(w, Qt::Key_F2);
    ASSERT_FALSE(w->EsNuevo);
    EXPECT_EQ(w->dxNCF->text(), QStringLiteral("B010010010100000001"));
    elegir(*principal, w->cabecera()->cmbTermino, QStringLiteral("Treinta días"));
    // Set after F2, because the search dialog needed the previous handler. It reports the failure
    // and rejects the dialog, so an unexpected one does not leave the test waiting in a modal
    // loop.
    alDialogo = [](QDialog &) {
        ADD_FAILURE() << "no dialog for a term of thirty days";
        return int(QDialog::Rejected);
    };
    tecla(w, Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    cargo = fila("SELECT * FROM CxpTransacciones WHERE IdDocumento = 31");
    EXPECT_EQ(monto(cargo, "TotalPagado"), Dinero());
    EXPECT_EQ(cargo.value("Numero").toInt(), 1);
    // There is a single payment so far, so the query needs no further condition. It is voided and
    // not deleted.
    EXPECT_EQ(fila("SELECT Status FROM CxpTransacciones WHERE IdDocumento = 10").value(0).toString(),
              QStringLiteral("N"));

    // The void of a charge paid on the spot takes its payment with it.
    alDialogo = buscarPorNumero(QStringLiteral("1"));
    tecla(w, Qt::Key_F2);
    // OK is clicked with the proposed amount untouched. The charge has nothing paid at this point,
    // so the proposal is the whole 1,000.00, as the total below confirms.
    alDialogo = [](QDialog &d) {
        return dirigirDialogo(d, [](QDialog &d) { clic(dynamic_cast<TfmDlgPagoDinamico &>(d).bbOK); });
    };
    elegir(*principal, w->cabecera()->cmbTermino, QStringLiteral("Contado"));
    tecla(w, Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(monto(fila("SELECT TotalPagado FROM CxpTransacciones WHERE IdDocumento = 31"), "TotalPagado"),
              Dinero(1000));
    alDialogo = buscarPorNumero(QStringLiteral("1"));
    mensajes.respuestas.push_back(QMessageBox::Yes);
    tecla(w, Qt::Key_F6);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Seguro desea anular este documento?")});
    // The three voided rows are the charge, the 400.00 payment voided by the change of term, and
    // the 1,000.00 payment voided together with the charge.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CxpTransacciones WHERE Status = 'N'"), 3);
}

TEST_P(Cargo, OtroPagoAplicadoSeRespetaAlRehacerElPagoDeContadoYImpideAnular) {
    auto *w = abrir<TfmCargoBalanceCxp>();
    ASSERT_TRUE(w);
    llenar(w, "S2", "1000", "Contado");
    escribir(w->dxNCF, QStringLiteral("B010010010100000001"));
    // Installs the handler that pays the given amount. Call it after F2 and before F12: there is
    // one handler for all dialogs, and the search opened by F2 needs its own.
    const auto pagar = [this](const char *monto) {
        alDialogo = [monto](QDialog &d) {
            return dirigirDialogo(d, [monto](QDialog &d) {
                auto &p = dynamic_cast<TfmDlgPagoDinamico &>(d);
                reescribir(p.txtMontoAPagar, QString::fromLatin1(monto));
                clic(p.bbOK);
            });
        };
    };
    pagar("400");
    tecla(w, Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    // The id is read from the table because the window has moved on to a new charge; the other
    // payment needs it to name what it applies to.
    const int cargo = fila("SELECT IdCxpTransaccion FROM CxpTransacciones WHERE IdDocumento = 31").value(0).toInt();
    // A payment of another workstation applies 100.00 to the same charge.
    LibroCxp libro(vm(), tdm.Sesion);
    aplicarDeOtro(libro, 10, "S2", cargo, 100, 1000);

    // The counter payment goes from 400.00 to 500.00: the charge is paid 600.00, the other payment kept.
    alDialogo = buscarPorNumero(QStringLiteral("1"));
    tecla(w, Qt::Key_F2);
    ASSERT_FALSE(w->EsNuevo);
    pagar("500");
    tecla(w, Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(monto(fila("SELECT TotalPagado FROM CxpTransacciones WHERE IdDocumento = 31"), "TotalPagado"),
              Dinero(600));
    // The status is not part of the condition, so a count of 1 means the 400.00 payment was redone
    // and no second counter payment was added beside it.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CxpTransacciones WHERE IdDocumento = 10 AND PagoDinamico = 1"), 1);
    EXPECT_EQ(monto(fila("SELECT Monto FROM CxpTransacciones WHERE IdDocumento = 10 AND PagoDinamico = 1"), "Monto"),
              Dinero(500));

    // Paying more than the other payment leaves open is refused whole.
    alDialogo = buscarPorNumero(QStringLiteral("1"));
    tecla(w, Qt::Key_F2);
    // 1,000.00 on top of the other payment's 100.00 would make 1,100.00 against a charge of
    // 1,000.00. The whole save is refused, and the charge stays at 600.00 paid.
    pagar("1000");
    tecla(w, Qt::Key_F12);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("El monto aplicado excede el balance del documento 1.")});
    EXPECT_EQ(monto(fila("SELECT TotalPagado FROM CxpTransacciones WHERE IdDocumento = 31"), "TotalPagado"),
              Dinero(600));

    // The void would lose the other payment's money: refused, the counter payment still active.
    mensajes.mostrados.clear();
    alDialogo = buscarPorNumero(QStringLiteral("1"));
    // The refused save left the charge open with its changes pending, so F6 first asks whether to
    // drop them and then whether to void.
    mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes};
    tecla(w, Qt::Key_F6);
    EXPECT_EQ(
        mensajes.textos(),
        QStringList({QStringLiteral("Cancelar cambios?"), QStringLiteral("Seguro desea anular este documento?"),
                     QStringLiteral("No es posible anular este documento, debido que el mismo posee aplicaciones.")}));
    EXPECT_EQ(fila("SELECT Status FROM CxpTransacciones WHERE IdDocumento = 31").value(0).toString(),
              QStringLiteral("A"));
    // The 2 are the counter payment of 500.00 and the other payment of 100.00. A refused void must
    // not leave the counter payment voided by itself.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CxpTransacciones WHERE IdDocumento = 10 AND Status = 'A'"), 2);
}

TEST_P(Cargo, CancelarElPagoDeContadoNoEscribeNadaYDejaElFocoEnElTermino) {
    auto *w = abrir<TfmCargoBalanceCxp>();
    ASSERT_TRUE(w);
    llenar(w, "S2", "1000", "Contado");
    escribir(w->dxNCF, QStringLiteral("B010010010100000001"));
    // Counts the dialogs, so the test also fails if the payment dialog never opens or opens again
    // after Cancel.
    int dialogos = 0;
    alDialogo = [&dialogos](QDialog &d) {
        ++dialogos;
        return dirigirDialogo(d, [](QDialog &d) { clic(dynamic_cast<TfmDlgPagoDinamico &>(d).bbCancel); });
    };
    tecla(w, Qt::Key_F12);
    EXPECT_EQ(dialogos, 1);
    EXPECT_TRUE(mensajes.textos().isEmpty());
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CxpTransacciones"), 0);
    // The counter is still 0: a cancelled payment does not use up a charge number, so the series
    // has no gap.
    EXPECT_EQ(contar("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 31"), 0);
    // Asks the charge window for its own focus child, which does not depend on which application
    // has the focus on the desktop. The focus may lie in the combo box or in an editor inside it,
    // and both count.
    QWidget *foco = w->focusWidget();
    ASSERT_TRUE(foco);
    EXPECT_TRUE(foco == w->cabecera()->cmbTermino || w->cabecera()->cmbTermino->isAncestorOf(foco));
    cerrar(w);
}

TEST_P(Cargo, ElNumeroFiscalSeValidaSeGeneraOQuedaVacioSegunElTipoYLaSucursal) {
    // Gives the session a fiscal series. The sequence inserted next belongs to type 11 and has
    // issued nothing yet, so its first number is 1.
    conSerieFiscal(tdm.Sesion);
    vm().ejecutar(
        QStringLiteral("INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, Hasta, "
                       "Numero, Minimo, ProximoDesde, ProximoHasta) VALUES (1, 'A', '01', '001', '001', '11', "
                       "1, 100, 0, 0, 0, 0)"));
    // `noEmite` goes into the branch's NoEmiteNCF setting. `guardado` is the number expected in
    // the row, and is null in the case that must be refused.
    struct Caso {
        const char *tipo, *ncf;
        bool noEmite;
        const char *mensaje, *guardado;
    };
    // In the first case the digits before the sequence are 02 and not the 01 of fiscal credit. In
    // the second the number is put together from the row above: A, 01, 001, 001, type 11 and
    // 00000001. In the third the same type is saved with an empty number because the branch issues
    // none.
    const Caso casos[] = {
        {"Crédito Fiscal", "B010010010200000001", false, "El NCF digitado no es de crédito fiscal.", nullptr},
        {"Proveedores Informales", "", false, "", "A010010011100000001"},
        {"Proveedores Informales", "", true, "", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        // The cases share one database, so rows are counted against this figure and not against
        // zero.
        const int antes = contar("SELECT COUNT(*) FROM CxpTransacciones");
        vm().ejecutar(QStringLiteral("UPDATE Documentos SET NoEmiteNCF = :n WHERE IdDocumento = 31"),
                      {{"n", c.noEmite}});
        auto *w = abrir<TfmCargoBalanceCxp>();
        ASSERT_TRUE(w);
        llenar(w, "S2", "100", "Treinta días");
        elegir(*principal, w->cmbTipoCF, QString::fromUtf8(c.tipo));
        if (*c.ncf) escribir(w->dxNCF, QString::fromLatin1(c.ncf));
        mensajes.mostrados.clear();
        // A Yes is ready in case the save asks something. It is taken away right after F12 so that
        // it cannot answer a later question.
        mensajes.respuestas.push_back(QMessageBox::Yes);
        tecla(w, Qt::Key_F12);
        mensajes.respuestas.clear();
        if (*c.mensaje) {
            EXPECT_EQ(mensajes.textos(), QStringList{QString::fromUtf8(c.mensaje)});
            EXPECT_EQ(contar("SELECT COUNT(*) FROM CxpTransacciones"), antes);
        } else {
            ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
            ASSERT_EQ(contar("SELECT COUNT(*) FROM CxpTransacciones"), antes + 1);
            // The newest row comes first, and `fila` takes the first, so this reads the charge
            // just saved and not one from an earlier case.
            const QSqlRecord r = fila("SELECT NCF, TipoCF FROM CxpTransacciones ORDER BY IdCxpTransaccion DESC");
            EXPECT_EQ(r.value(0).toString(), QString::fromLatin1(c.guardado));
            EXPECT_EQ(r.value(1).toString(), QStringLiteral("11"));
        }
        cerrar(w);
    }
}

TEST_P(Cargo, SinSuPosicionDelRolEditarYAnularDicenAccesoNegadoAntesDeCualquierDialogo) {
    // Twenty positions, all granted. Each case turns a single one to 0, so a refusal can come from
    // that position alone.
    const QString todas(20, u'1');
    struct Caso {
        bool cxc, anular;
        int posicion;
    };
    // Customer charges use position 6 of the sales strings and supplier charges position 2 of the
    // purchase strings. In both, editing is read from the string starting with e and voiding from
    // the one starting with b.
    for (const Caso &c : {Caso{true, false, 6}, Caso{true, true, 6}, Caso{false, false, 2}, Caso{false, true, 2}}) {
        TfmCargoBalance *w = c.cxc ? static_cast<TfmCargoBalance *>(abrir<TfmCargoBalanceCxc>())
                                   : static_cast<TfmCargoBalance *>(abrir<TfmCargoBalanceCxp>());
        ASSERT_TRUE(w);
        QString sin = todas;
        sin[c.posicion] = u'0';
        principal->eVentas = principal->bVentas = principal->eCompras = principal->bCompras = todas;
        // A reference into the main window, so assigning to it changes the rights that are in
        // force. The window is already open at that point, which shows that the right is looked up
        // when the key is pressed and not when the window opens.
        QString &derechos = c.cxc ? (c.anular ? principal->bVentas : principal->eVentas)
                                  : (c.anular ? principal->bCompras : principal->eCompras);
        derechos = sin;
        bool dialogo = false;
        alDialogo = [&dialogo](QDialog &) {
            dialogo = true;
            return int(QDialog::Rejected);
        };
        mensajes.mostrados.clear();
        tecla(w, c.anular ? Qt::Key_F6 : Qt::Key_F2);
        EXPECT_EQ(mensajes.textos(), QStringList{"Acceso negado."});
        EXPECT_FALSE(dialogo);
        // With the position granted again, the same key in the same window must reach the dialog.
        // This shows that the refusal came from the position and not from the state of the window.
        derechos = todas;
        tecla(w, c.anular ? Qt::Key_F6 : Qt::Key_F2);
        EXPECT_TRUE(dialogo);
        cerrar(w);
    }
}

TEST_P(Cargo, InfomacionExplicaLosCamposDelCargoASuplidor) {
    auto *w = abrir<TfmCargoBalanceCxp>();
    ASSERT_TRUE(w);
    QString titulo, texto;
    // Copies the title and the text while the dialog is alive and then lets it close. Without a
    // text box in the dialog the text stays empty, and the check on the number of lines fails.
    alDialogo = [&](QDialog &d) {
        titulo = d.windowTitle();
        if (auto *t = d.findChild<QPlainTextEdit *>()) texto = t->toPlainText();
        return int(QDialog::Accepted);
    };
    ASSERT_TRUE(activar(*principal));
    // Clicks the button that the toolbar made for the action, as a person would, and does not
    // trigger the action directly.
    clic(w->dxBarMenu->widgetForAction(w->dxInfo));
    EXPECT_EQ(titulo, QStringLiteral("Información"));
    const QStringList lineas = texto.split(u'\n');
    ASSERT_GE(lineas.size(), 4);
    EXPECT_EQ(lineas[0], QStringLiteral("CAMPOS"));
    EXPECT_TRUE(lineas.contains(QStringLiteral("-  Monto")));
    EXPECT_TRUE(lineas.contains(QStringLiteral("   En este campo se digita el total general de la factura.")));
    EXPECT_TRUE(lineas.contains(QStringLiteral("   definidas por la DGII.")));
}

namespace {

// The mass charge, opened from the mass customer window on its list.
class CargoMasivo : public Cargo {
protected:
    // The mass customer window finds the dialog in the program's registry.
    void antesDeEntrar() override {
        // Kept as the first step, since it seeds the customers to be charged and takes the
        // snapshot that TearDown compares with.
        Cargo::antesDeEntrar();
        registrarVentanasCargos(RegistroVentanas::global());
    }
    // Opens the window and presses refresh, which reads the customers into the list. That list is
    // a copy: a customer deleted afterwards is still in it, which the failure test below uses.
    // Gives null if the window did not open.
    TfmMasivoDeClientes *abrirMasivo() {
        principal->AbrirVentana(25);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        auto *m = marco ? qobject_cast<TfmMasivoDeClientes *>(marco->widget()) : nullptr;
        if (m) clic(m->btRefrescar);
        return m;
    }
    // "Cargo a balance $": the term and amount typed, then "Procesar" and Yes.
    void procesar(TfmMasivoDeClientes *m, const QString &monto) {
        // The whole conversation is prepared here, because the click on btCargo further down does
        // not return until the modal dialog has closed.
        alDialogo = [this, monto](QDialog &d) {
            return dirigirDialogo(d, [this, monto](QDialog &d) {
                auto &c = dynamic_cast<TfmDlgCargoABalance &>(d);
                elegir(d, c.cabecera()->cmbTermino, QStringLiteral("Treinta días"));
                ASSERT_TRUE(activar(d));
                reescribir(c.cabecera()->txtMonto, monto);
                // Return, and not Tab, leaves the amount, and the focus is expected to land on the
                // reference box.
                pulsar(Qt::Key_Return);
                EXPECT_EQ(QApplication::focusWidget(), c.cabecera()->dxReferencia);
                // Queued just before the click because the confirmation appears while btProcesar
                // is being handled.
                mensajes.respuestas.push_back(QMessageBox::Yes);
                clic(c.btProcesar);
            });
        };
        ASSERT_TRUE(activar(*principal));
        clic(m->btCargo);
        QCoreApplication::processEvents();
    }
    // One text per charge, the customer code followed by the charge number, in the order they were
    // written: "C22" is customer C2 with number 2.
    QStringList cargados() {
        QStringList r;
        for (QSqlQuery q = vm().ejecutar(QStringLiteral(
                 "SELECT IdCliente, Numero FROM CxcTransacciones WHERE IdDocumento = 26 ORDER BY IdCxcTransaccion"));
             q.next();)
            r << q.value(0).toString() + QString::number(q.value(1).toInt());
        return r;
    }
};
VELMAR_EN_AMBOS_MOTORES(CargoMasivo);

} // namespace

TEST_P(CargoMasivo, CargaCadaMarcadoUnoAUnoYUnaSegundaVezANadie) {
    // The step is set to 2, yet the numbers expected are 1, 2 and 3. The mass charge counts one by
    // one, unlike the charge window, which goes from 2 to 4 with the same step.
    vm().ejecutar(QStringLiteral("UPDATE Documentos SET Inc = 2 WHERE IdDocumento = 26"));
    TfmMasivoDeClientes *m = abrirMasivo();
    ASSERT_TRUE(m);
    ASSERT_EQ(m->dlgEmail->dxClientes.size(), 3);
    procesar(m, QStringLiteral("75"));
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Seguro desea procesar este cargo masivo de balance?")});
    EXPECT_EQ(cargados(), QStringList({"C11", "C22", "C33"}));
    const QSqlRecord r = fila("SELECT * FROM CxcTransacciones WHERE IdCliente = 'C2'");
    EXPECT_EQ(monto(r, "Monto"), Dinero(75));
    EXPECT_EQ(r.value("FechaVencimiento").toDateTime(), r.value("Fecha").toDateTime().addDays(30));
    // The term is used to work out the due date thirty days on, but it is not stored in the
    // charge. Replicar is 0 here, whereas a charge from the customer window saves 1.
    EXPECT_TRUE(r.value("IdTermino").isNull());
    EXPECT_EQ(r.value("Replicar").toInt(), 0);
    for (const ClienteMasivo &c : m->dlgEmail->dxClientes)
        EXPECT_TRUE(c.Enviado) << c.IdCliente.toStdString();

    mensajes.mostrados.clear();
    // All three customers are marked as sent after the first run, so the second still asks for
    // confirmation but finds nobody to charge, and the table stays at three rows.
    procesar(m, QStringLiteral("75"));
    EXPECT_EQ(mensajes.textos(), QStringList({QStringLiteral("Seguro desea procesar este cargo masivo de balance?"),
                                              QStringLiteral("No se procesó ningún cliente.")}));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM CxcTransacciones"), 3);
}

TEST_P(CargoMasivo, UnFalloEnElTerceroDejaCargadosYMarcadosALosAnterioresYLoDice) {
    TfmMasivoDeClientes *m = abrirMasivo();
    ASSERT_TRUE(m);
    // The third customer is deleted after the list was read: its charge cannot be written.
    vm().ejecutar(QStringLiteral("DELETE FROM Clientes WHERE IdCliente = 'C3'"));
    mensajes.respuestas.clear();
    procesar(m, QStringLiteral("10"));
    // Checked with ASSERT because the lines below index the list. Position 0 is the confirmation;
    // the error question and the count of customers processed follow it.
    ASSERT_GE(mensajes.textos().size(), 3);
    EXPECT_EQ(mensajes.textos()[1], QStringLiteral("El proceso no terminó satisfactoriamente. Ver error?"));
    EXPECT_EQ(mensajes.textos()[2], QStringLiteral("Se procesaron 2 clientes antes del error."));
    // The charges written before the failure stay, so each customer's charge stands on its own and
    // the run is not undone as a whole.
    EXPECT_EQ(cargados(), QStringList({"C11", "C22"}));
    const QList<ClienteMasivo> &lista = m->dlgEmail->dxClientes;
    EXPECT_TRUE(lista[0].Enviado);
    EXPECT_TRUE(lista[1].Enviado);
    // C3 stays unmarked because nothing was written for it. The marks thus agree with the charges
    // in the table, which is what keeps a repeated run from charging C1 and C2 twice.
    EXPECT_FALSE(lista[2].Enviado);
}
