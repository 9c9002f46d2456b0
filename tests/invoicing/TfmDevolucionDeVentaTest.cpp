// The sales return windows inside the main window, driven by keys and clicks: the import of a
// saved invoice, the save with its credit, modify and void, the credit offer handed to the credit
// note window, the cash-shift check and the printing, single and in batches.
#include "TfmDevolucionDeVenta.h"
#include "../core/ConVentanaPrincipal.h"
#include "CajaCodigo.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "ComprobarInvariantes.h"
#include "DevolucionDePrueba.h"
#include "DialogosEnOrden.h"
#include "FuenteDatos.h"
#include "GrillaLineas.h"
#include "ImpresionDeDevolucion.h"
#include "TfmDlgFiltro.h"
#include "TfmDlgImpresionPorLote.h"
#include "TfmDlgSeriales.h"
#include "TfmMain.h"
#include "TfmNotasDeCliente.h"
#include "TfmVistaPreliminar.h"
#include "VentanasCuentas.h"
#include "VentanasDocumentosVenta.h"
#include "VentanasFacturacion.h"
#include "VentanasMaestros.h"
#include "VentanasReportes.h"
#include "VisorDocumento.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <deque>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// The exact question a void must ask. The tests that check the void's messages compare the whole
// message list with it, so an extra message fails them as surely as a changed text.
const QString preguntaAnular = QStringLiteral("Seguro desea anular este documento?");

// Fixture for the tests that start from a saved invoice. It seeds the database, opens the windows
// through the main window as a user would, and scripts modal dialogs and message boxes in advance:
// a step in `dialogos` or an answer in `mensajes.respuestas` has to be queued before the key or
// click that needs it, because that event does not return until the dialog is closed.
class Devolucion : public ConVentanaPrincipal {
protected:
    // The registrations let AbrirVentana build windows by id, the credit note window included,
    // which one test expects to see opened. The rows follow in order of use: customer, seller and
    // product come before the invoices that name them.
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasFacturacion(registro);
        registrarVentanasCuentas(registro);
        registrarVentanasDocumentosVenta(registro);
        registrarVentanasReportes(registro);
        // Customer C1 keeps 10 % of the tax; P1 is sold by the box of 12 and keeps stock.
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, "
                                     "PctRetencionImpuesto) VALUES (1, 'C1', 'Colmado Ñandú', 10)"));
        // V1 and P1 are the codes that the seeded invoices carry in IdVendedor and IdProducto;
        // changing one here means changing it in `factura` too.
        vm().ejecutar(QStringLiteral("INSERT INTO Vendedores (IdCompania, IdVendedor, VendedorNombre) VALUES (1, "
                                     "'V1', 'Vendedor uno')"));
        vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, ConInventario, "
                                     "ConImpuesto) VALUES (1, 'P1', 'Nevera', 1, 1)"));
        prepararDevoluciones(vm());
        // Type 04 is what an imported return and its credit are expected to carry, in place of the
        // invoice's own 01.
        vm().ejecutar(QStringLiteral("INSERT INTO ncf_TiposCF (IdCompania, TipoCF, TipoCFNombre) VALUES (1, '04', "
                                     "'Nota de crédito')"));
        // Invoice 41 is active and can be returned; 42 is void (status N) and is there to be
        // refused. The ids 9000 and 9001 differ from the numbers on purpose of the checks: a user
        // types 41, while the link in the return must hold 9000.
        factura(9000, 41, "A");
        factura(9001, 42, "N");
    }
    // A saved invoice of C1 (2 boxes of 12 of P1 at 500 with 18 % tax: 1,180.00) in status `status`.
    void factura(int id, int numero, const char *status) {
        // The date is today at nine, so the invoice belongs to the current day whenever the tests
        // run. The parameter "t" has to stay first, since the detail insert below takes p[0]
        // alone.
        const db::Parametros p{{"t", id},
                               {"n", numero},
                               {"st", QString::fromLatin1(status)},
                               {"f", QDateTime(QDate::currentDate(), QTime(9, 0))}};
        // The header total already has the withholding taken off: 2 x 500 = 1,000, plus 18 % tax
        // of 180 gives 1,180, less 10 % of that tax (18) leaves 1,162. The return, its credit and
        // the printed data are all checked against these figures, so they have to change together.
        vm().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                     "IdMoneda, Tasa, TasaL, Fecha, Numero, strNumero, IdContacto, ContactoNombre, "
                                     "IdTermino, IdVendedor, pctImpuesto, PctRetencionImpuesto, TotalDescuento, "
                                     "TotalImpuesto, TotalGeneral, Status, TipoCF, FormaDePago, AgregadoPor) VALUES "
                                     "(1, 1, 4, :t, 'RD', 1, 1, :f, :n, :n, 'C1', 'Colmado Ñandú', 'T0', 'V1', 18, "
                                     "10, 0, 180, 1162, :st, '01', 'EFECTIVO', 'Admin')"),
                      p);
        // One line, whose own id reuses the transaction's. Cantidad 2 with Unidad 12 stands for 24
        // stock units, while Valor 500 is the price of a box; the line's Total of 1,180 does not
        // have the withholding taken off.
        vm().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                     "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, ProductoNombre, "
                                     "IdMoneda, Cantidad, Unidad, IdProductoUnidad, Valor, PctDescuento, Descuento, "
                                     "Impuesto, Total, ConImpuesto, ConInventario) VALUES (1, 1, 4, :t, :t, 'A1', "
                                     "'P1', 'Nevera', 'RD', 2, 12, 'Caja', 500, 0, 0, 180, 1180, 1, 1)"),
                      {p[0]});
    }
    // Opens the window by its id: 208 is the saleable return, 213 the unsaleable one. The result
    // is read from the active MDI child after pending events have run, and is null when no child
    // is active or it is of another class, so callers assert it before use. The unsaleable window
    // also passes this cast, being a derived class.
    TfmDevolucionDeVenta *abrir(int id = 208) {
        principal->AbrirVentana(id);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<TfmDevolucionDeVenta *>(marco->widget()) : nullptr;
    }
    // The key pressed in the reference box, as the user does after any dialog.
    void tecla(TfmDevolucionDeVenta *w, Qt::Key k) {
        // A failed ASSERT leaves this helper alone, not the test that called it: the key is then
        // not sent and the test goes on to fail at its next check.
        ASSERT_TRUE(activar(*principal));
        // The window's parent is its MDI frame, and it has to be the active child before the
        // click, because an earlier step may have left another child in front.
        principal->Area()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
        QTest::mouseClick(w->dxReferencia, Qt::LeftButton);
        QTest::keyClick(w->dxReferencia, k);
        QCoreApplication::processEvents();
    }
    // Clicks the button that the toolbar made for the action, rather than triggering the action,
    // so a button that is missing or disabled shows up in the test. widgetForAction returns null
    // for an action that is not on the bar, which is why it is asserted first.
    void clicEnBarra(TfmDevolucionDeVenta *w, QAction *accion) {
        ASSERT_TRUE(activar(*principal));
        ASSERT_TRUE(w->dxBarMenu->widgetForAction(accion)) << accion->objectName().toStdString();
        QTest::mouseClick(w->dxBarMenu->widgetForAction(accion), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // The parameters dialog: a number typed, then Enter.
    void numero(const QString &n) {
        // The step runs long after this function has returned, so it holds its own copy of the
        // number. The dialog closes itself on Enter, and the step hands back the result the dialog
        // has set.
        dialogos.push_back([n](QDialog &d) {
            EXPECT_TRUE(qobject_cast<TfmDlgEditarParam *>(&d));
            teclear(n);
            pulsar(Qt::Key_Return);
            return d.result();
        });
    }
    // The base set-up may skip the test or fail; there is then no session to adjust, so the rest
    // is left out. The dialog handler is given the queue while it is still empty, and the tests go
    // on adding steps to it afterwards.
    void SetUp() override {
        ConVentanaPrincipal::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        alDialogo = dialogosEnOrden(dialogos);
        // The branch issues fiscal receipts of the series the fixture numbers.
        Sesion &s = tdm.Sesion;
        // These are set through a reference to the live session, after the base set-up and before
        // a test opens its window. The tests that check the receipt number of a return rely on
        // them.
        s.ncf_Activo = s.EmiteNCF = true;
        s.ncf_Serie = QStringLiteral("A");
        s.ncf_DN = QStringLiteral("01");
        s.ncf_PECF = s.ncf_AICF = QStringLiteral("001");
    }
    // A step left in the queue means that a dialog a test counted on did not open. It is an EXPECT
    // and not an ASSERT so that the base tear-down still runs.
    void TearDown() override {
        EXPECT_TRUE(dialogos.empty());
        ConVentanaPrincipal::TearDown();
    }
    // Invoice 41 brought into the new return by "Factura".
    void importar(TfmDevolucionDeVenta *w, const char *factura = "41") {
        // The number is queued first, then the button is clicked: the click opens the dialog that
        // takes the step. When the window already holds unsaved lines, the caller must also have
        // queued the answer to the question about cancelling them.
        numero(QString::fromLatin1(factura));
        clicEnBarra(w, w->dxFactura);
    }
    // Picks from the drop-down list with the main window active, so the value passes through the
    // same events as a user's choice and reaches the header record.
    void formaDePago(TfmDevolucionDeVenta *w, const QString &forma) {
        ASSERT_TRUE(activar(*principal));
        elegirEnLista(*w, w->cmbFormaDePago, forma);
    }
    QVariant valor(const QString &sql, const db::Parametros &p = {}) { return vm().valor(sql, p); }
    // Reads without a filter, so it is meant for tests where P1 is the one product with a stock
    // row. A test that adds a row for another product, as the serial test does, needs its own
    // query.
    Dinero existencia() {
        return Dinero::desdeVariant(valor(QStringLiteral("SELECT Existencia FROM InventarioExistencias")));
    }
    // The credit a return creates is stored as document 8. There is no ordering, so use this while
    // a test has one credit. With none, the empty record gives invalid values, which `texto` turns
    // into an empty string.
    QSqlRecord credito() {
        const auto r = vm().primeraFila(QStringLiteral("SELECT * FROM CxcTransacciones WHERE IdDocumento = 8"));
        return r ? *r : QSqlRecord();
    }
    // Trimmed, so that blanks padding a column do not make a comparison fail.
    static QString texto(const QSqlRecord &r, const char *c) { return r.value(QLatin1String(c)).toString().trimmed(); }
    static Dinero dinero(const QSqlRecord &r, const char *c) { return Dinero::desdeVariant(r.value(QLatin1String(c))); }
    // Asks the checker for what no longer agrees in the database and shows the first difference as
    // the failure text; the others, if there are more, are not printed.
    void sinDiferencias(const ComprobarInvariantes &inv) {
        const std::vector<std::string> r = inv.diferencias(vm());
        EXPECT_TRUE(r.empty()) << (r.empty() ? std::string() : r.front());
    }

    // Steps for the modal dialogs to come, taken in the order they were added. Each gets the open
    // dialog and returns its result.
    std::deque<PasoDeDialogo> dialogos;
};
// A TEST_P body runs once its suite has been instantiated, and the instantiation goes by suite
// name: a fixture derived from this one needs its own line, as DevolucionTecleada has further
// down.
VELMAR_EN_AMBOS_MOTORES(Devolucion);

} // namespace

// Follows one window through three states: an import that is complete but for the payment form, a
// save refused for that reason, and a second import that is refused after the first has been
// dropped.
TEST_P(Devolucion, LaFacturaImportadaEnlazaRetieneYSinFormaDePagoSoloLaPide) {
    TfmDevolucionDeVenta *w = abrir();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Devolución"));
    EXPECT_EQ(w->lblTitulo->text(), QStringLiteral("DEVOLUCION VENDIBLE"));
    importar(w);
    // Reads a field of the window's header record, not of the database, so these checks see what
    // the import did before anything is saved.
    const auto cab = [w](const char *c) { return w->qrDatos->valor(QLatin1String(c)).toString().trimmed(); };
    EXPECT_EQ(cab("IdDocumento"), u"19");
    // The three parts of the link are joined in one string: branch 1, document 4 (the invoice) and
    // transaction 9000 give "149000".
    EXPECT_EQ(cab("IdSucursalLink") + cab("IdDocumentoLink") + cab("IdTransaccionLink"), u"149000");
    // The invoice was paid with EFECTIVO, yet the return starts with no payment form: the user has
    // to choose how the money goes back.
    EXPECT_EQ(cab("FormaDePago"), QString());
    EXPECT_EQ(cab("TipoCF"), u"04");
    // The general total is 1,180 less the withholding of 18, while the subtotal shown below is the
    // plain 2 x 500, so the three labels do not add up without that 18.
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("1,162.00"));
    EXPECT_EQ(w->lblTotalImpuesto->text(), QStringLiteral("180.00"));
    EXPECT_EQ(w->lblSubTotal->text(), QStringLiteral("1,000.00"));

    tecla(w, Qt::Key_F12);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Espeficique la forma de pago")});
    // The refusal has to come before anything is written: neither a return nor a credit may be
    // left behind.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdDocumento = 19")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones")).toInt(), 0);
    // The work rows stay for the user to correct.
    EXPECT_EQ(w->qrDetalle->filasLeidas(), 1);

    // A void invoice is not imported: the lines stay as they were.
    mensajes.mostrados.clear();
    // The first import is still unsaved, so the window asks before dropping it. Without this Yes
    // the second import would not get as far as the refusal for the void invoice.
    mensajes.respuestas = {QMessageBox::Yes};
    importar(w, "42");
    EXPECT_EQ(mensajes.textos(),
              (QStringList{QStringLiteral("Cancelar cambios?"),
                           QStringLiteral("No es posible importar este documento, debido que el estado del mismo "
                                          "\r\nes nulo!.")}));
    // The Yes has already emptied the return when the refusal comes, so the link to 9000 is gone
    // and no line remains, neither from the first invoice nor from the void one.
    EXPECT_EQ(cab("IdTransaccionLink").toInt(), 0);
    EXPECT_EQ(w->qrDetalle->filasLeidas(), 0);
}

// The invoice's term has instalments: the return, which offers no "Pagares", keeps it off.
TEST_P(Devolucion, PagaresSigueApagadoConUnTerminoDeCuotas) {
    // Changed before the window opens and the invoice is imported, so that the term the return
    // receives already has its three instalments.
    vm().ejecutar(QStringLiteral("UPDATE Terminos SET Cuotas = 3 WHERE IdCompania = 1 AND IdTermino = 'T0'"));
    TfmDevolucionDeVenta *w = abrir();
    ASSERT_TRUE(w);
    importar(w);
    EXPECT_EQ(w->qrDatos->valor(QStringLiteral("IdTermino")).toString(), QStringLiteral("T0"));
    EXPECT_FALSE(w->dxPagares->isEnabled());
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

// Return 15 paid in cash: its credit is born paid, 2 boxes of 12 go back into stock, an unchanged
// modify keeps them there and the void takes them out again; a loaded return takes no import.
TEST_P(Devolucion, EfectivoQuinceCreditoPagadoStockPorUnaReglaYAnular) {
    // A cash credit is never offered, whatever the session says.
    tdm.Sesion.NotificarCreditoEnDevolucion = true;
    // Built before the first save and asked again after the save, the modify and the void, so each
    // of the three has to leave the books in agreement.
    const ComprobarInvariantes inv(vm());
    TfmDevolucionDeVenta *w = abrir();
    ASSERT_TRUE(w);
    importar(w);
    formaDePago(w, QStringLiteral("EFECTIVO"));
    tecla(w, Qt::Key_F12);
    // An empty message list proves two things here: the save raised no error, and the question
    // about applying the credit did not appear although the session asks for it.
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    const auto ret = vm().primeraFila(QStringLiteral("SELECT * FROM Transacciones WHERE IdDocumento = 19"));
    ASSERT_TRUE(ret);
    // The first return gets number 15. The later steps type it to load the document again, so a
    // change in the starting number breaks them as well.
    EXPECT_EQ(ret->value(QStringLiteral("Numero")).toInt(), 15);
    const QSqlRecord c = credito();
    EXPECT_EQ(texto(c, "Referencia"), QStringLiteral("Devolución no.15"));
    EXPECT_EQ(texto(c, "RefDeCaja"), QStringLiteral("Dev.Vend. no.15"));
    // Amount and paid total are both 1,162, that is 1,180 less the 18 withheld. Being fully paid,
    // the credit is in status E; the credit test below shows the same document unpaid, in status
    // A.
    EXPECT_EQ(dinero(c, "Monto"), Dinero(1162));
    EXPECT_EQ(dinero(c, "TotalPagado"), Dinero(1162));
    EXPECT_EQ(texto(c, "Status"), u"E");
    EXPECT_EQ(texto(c, "TipoCF"), u"04");
    EXPECT_FALSE(texto(c, "NCF").isEmpty());
    // The return and its credit are one fiscal document: they must share a single receipt number
    // and not draw two from the series.
    EXPECT_EQ(texto(c, "NCF"), ret->value(QStringLiteral("NCF")).toString().trimmed());
    // The stock is kept in units: 2 boxes x 12 = 24.
    EXPECT_EQ(existencia(), Dinero(24));
    sinDiferencias(inv);
    // The window moved on to a new document.
    EXPECT_EQ(w->qrDetalle->filasLeidas(), 0);

    // F2 asks for a number and loads that document, so the number is queued before the key.
    numero(QStringLiteral("15"));
    tecla(w, Qt::Key_F2);
    ASSERT_EQ(w->qrDetalle->filasLeidas(), 1);
    EXPECT_FALSE(w->FNuevo);
    // A loaded return takes no import: a refusal, shown as a warning.
    clicEnBarra(w, w->dxFactura);
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral("Para importar una Factura debe realizarse en una nueva devolución.")});
    // The emptiness test comes first because back() on an empty list is undefined; if the message
    // were missing, this line fails cleanly instead of crashing.
    EXPECT_TRUE(!mensajes.mostrados.empty() && mensajes.mostrados.back().tipo == TipoMensaje::Advertencia);
    // Cleared so that the next check sees what the modify says and not the warning just tested.
    mensajes.mostrados.clear();
    // On a loaded return F12 modifies it. The old movement has to be undone before the new one
    // counts: 24 must stay 24, and not become 48. In the same way there is still one credit, and
    // the number is still 15.
    tecla(w, Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(existencia(), Dinero(24));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT Numero FROM Transacciones WHERE IdDocumento = 19")).toInt(), 15);
    sinDiferencias(inv);

    // A void needs two things in advance: the number for the dialog and a Yes for the question.
    // Afterwards the 24 units are out again, and both the return and its credit stay in their
    // tables marked N, not deleted.
    numero(QStringLiteral("15"));
    mensajes.respuestas = {QMessageBox::Yes};
    tecla(w, Qt::Key_F6);
    EXPECT_EQ(mensajes.textos(), QStringList{preguntaAnular});
    EXPECT_EQ(existencia(), Dinero(0));
    EXPECT_EQ(texto(credito(), "Status"), u"N");
    EXPECT_EQ(valor(QStringLiteral("SELECT Status FROM Transacciones WHERE IdDocumento = 19")).toString(), u"N");
    sinDiferencias(inv);
}

// The unsaleable return: the same credit, never the stock.
TEST_P(Devolucion, InvendibleDaElCreditoSinTocarLasExistencias) {
    TfmDevolucionDeVenta *w = abrir(213);
    ASSERT_TRUE(w);
    // `abrir` accepts both windows, so the derived class has to be checked here; otherwise a wrong
    // registration of 213 would pass unnoticed.
    ASSERT_TRUE(qobject_cast<TfmDevolucionDeVentaInvendible *>(w));
    EXPECT_EQ(w->lblTitulo->text(), QStringLiteral("DEVOLUCION INVENDIBLE"));
    importar(w);
    formaDePago(w, QStringLiteral("EFECTIVO"));
    tecla(w, Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    // The unsaleable return is document 20 and has a numbering of its own, which also begins at
    // 15.
    EXPECT_EQ(valor(QStringLiteral("SELECT Numero FROM Transacciones WHERE IdDocumento = 20")).toInt(), 15);
    EXPECT_EQ(texto(credito(), "Status"), u"E");
    EXPECT_EQ(existencia(), Dinero(0));
    // Load, save again and void repeat the path of the saleable return, because each of those
    // steps could move stock by itself. The stock has to read 0 after every one of them, while the
    // credit still goes from E to N.
    numero(QStringLiteral("15"));
    tecla(w, Qt::Key_F2);
    ASSERT_EQ(w->qrDetalle->filasLeidas(), 1);
    tecla(w, Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(existencia(), Dinero(0));
    numero(QStringLiteral("15"));
    mensajes.respuestas = {QMessageBox::Yes};
    tecla(w, Qt::Key_F6);
    EXPECT_EQ(mensajes.textos(), QStringList{preguntaAnular});
    EXPECT_EQ(texto(credito(), "Status"), u"N");
    EXPECT_EQ(existencia(), Dinero(0));
}

// A credit return with the session's notice on asks about its credit; Yes opens the credit note
// window on it, No leaves the return window where it was.
TEST_P(Devolucion, ElCreditoSinEfectivoPreguntaYSeAbreEnLaNotaDeCredito) {
    // Without this setting a credit return saves in silence, as the printing test further down
    // relies on.
    tdm.Sesion.NotificarCreditoEnDevolucion = true;
    // Each return takes a whole sale back: the second one returns another invoice.
    factura(9002, 43, "A");
    // No comes first and makes credit 1 out of invoice 41; Yes then makes credit 2 out of invoice
    // 43. The order matters for the last check, which looks at credit 1.
    for (const auto respuesta : {QMessageBox::No, QMessageBox::Yes}) {
        SCOPED_TRACE(int(respuesta));
        TfmDevolucionDeVenta *w = abrir();
        ASSERT_TRUE(w);
        mensajes.mostrados.clear();
        importar(w, respuesta == QMessageBox::No ? "41" : "43");
        formaDePago(w, QStringLiteral("CREDITO"));
        mensajes.respuestas = {respuesta};
        tecla(w, Qt::Key_F12);
        // The highest number is the credit just created, since each pass adds one. The question
        // must name exactly that number.
        const int n = valor(QStringLiteral("SELECT MAX(Numero) FROM CxcTransacciones WHERE IdDocumento = 8")).toInt();
        EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Se ha generado el crédito no. %1\r\nDesea aplicar "
                                                                "el mismo.")
                                                     .arg(n)});
        // After Yes the credit note window is the active child; after No the cast gives null,
        // because the active child is still a return. One comparison covers both answers.
        QMdiSubWindow *activa = principal->Area()->activeSubWindow();
        auto *nota = activa ? qobject_cast<TfmNotaDeCredito *>(activa->widget()) : nullptr;
        EXPECT_EQ(nota != nullptr, respuesta == QMessageBox::Yes);
        if (nota) {
            // The window has to come up on the stored credit and not on a blank new note, hence
            // both the flag and the number are checked.
            EXPECT_FALSE(nota->EsNuevo);
            EXPECT_EQ(nota->dxDatos->valor(QStringLiteral("Numero")).toInt(), n);
            activa->close();
            QCoreApplication::processEvents();
        }
    }
    // Credit 1, whose offer was declined, stays open with nothing paid: status A and a paid total
    // of zero, against the E of a cash return.
    const auto c = vm().primeraFila(QStringLiteral("SELECT Status, TotalPagado FROM CxcTransacciones WHERE "
                                                   "IdDocumento = 8 AND Numero = 1"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->value(0).toString().trimmed(), u"A");
    EXPECT_EQ(Dinero::desdeVariant(c->value(1)), Dinero());
}

// At a point-of-sale workstation without an open cash shift both windows close as they open.
TEST_P(Devolucion, SinTurnoAbiertoLaVentanaSeCierra) {
    // Both settings are needed: the shift is asked for at a point of sale, and the cleared
    // register leaves this workstation with none. They are set before opening, since the check
    // runs as the window opens.
    tdm.Sesion.EsPuntoDeVenta = true;
    tdm.CajaF.clear();
    for (const int id : {208, 213}) {
        SCOPED_TRACE(id);
        mensajes.mostrados.clear();
        // The result is ignored because the window closes itself and the pointer may already be
        // invalid.
        abrir(id);
        QCoreApplication::processEvents();
        // processEvents does not deliver deferred deletions, so they are sent by hand. Otherwise
        // the closed window could still exist when the open windows are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(mensajes.textos(), QStringList{"No se ha abierto el turno.\r\n\r\nPara abrir el turno debe, antes, "
                                                 "asociar la caja a esta PC."});
        // Both class names are counted for each id, so a leftover of the other kind from the
        // previous pass is noticed too.
        EXPECT_EQ(principal->VentanaAbierta(QStringLiteral("TfmDevolucionDeVenta")), 0);
        EXPECT_EQ(principal->VentanaAbierta(QStringLiteral("TfmDevolucionDeVentaInvendible")), 0);
    }
}

// "Imprimir" with lines saves and then previews the saved return; "Por Lote" previews the day's
// returns together in one preview, the void ones only when asked, and refuses an empty printer.
TEST_P(Devolucion, ImprimirGrabaYMuestraYPorLotePasaLasDelDia) {
    TfmDevolucionDeVenta *w = abrir();
    ASSERT_TRUE(w);
    QStringList vistas;
    // Stands in for the user in front of a preview: it notes the title and closes the window
    // without printing. The list is held by reference, which is fine while the steps run inside
    // this test.
    const auto vista = [&vistas](QDialog &d) {
        auto *v = qobject_cast<TfmVistaPreliminar *>(&d);
        EXPECT_TRUE(v);
        if (v) vistas << v->windowTitle();
        return int(QDialog::Rejected);
    };
    // Each return takes a whole sale back: the second one returns another invoice.
    factura(9002, 43, "A");
    // Makes returns 15 and 16. `importar` uses up its own number step at once, so the preview step
    // added after it is the next one when F9 saves and opens the preview.
    for (const char *venta : {"41", "43"}) {
        importar(w, venta);
        formaDePago(w, QStringLiteral("EFECTIVO"));
        dialogos.push_back(vista);
        tecla(w, Qt::Key_F9);
    }
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(vistas.size(), 2);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdDocumento = 19")).toInt(), 2);
    // Voiding 15 leaves one valid return and one void one for the same day, which is what tells
    // the batch cases apart.
    numero(QStringLiteral("15"));
    mensajes.respuestas = {QMessageBox::Yes};
    tecla(w, Qt::Key_F6);
    mensajes.mostrados.clear();

    // One batch run: whether void returns are included, the printer name typed, and what should
    // come of it in previews, messages and pages.
    struct Caso {
        bool nulos;
        const char *impresora;
        int vistas;
        QStringList mensajes;
        int paginas; // of the one preview
    };
    // With no printer there is a message and no preview. With one, the batch holds return 16
    // alone, one page; ticking the void ones adds return 15, two pages, still in a single preview.
    const Caso casos[] = {{false, "", 0, {QStringLiteral("Especifique la impresora.")}, 0},
                          {false, "Cola", 1, {}, 1},
                          {true, "Cola", 1, {}, 2}};
    int paginas = 0;
    // Counts the pages before handing over to `vista`, which notes the title and closes the
    // preview. When no preview opens, `paginas` keeps the zero set at the start of the pass.
    const auto vistaDelLote = [&](QDialog &d) {
        if (auto *v = qobject_cast<TfmVistaPreliminar *>(&d)) paginas = v->ppViewer->cantidadPaginas();
        return vista(d);
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nulos);
        vistas.clear();
        paginas = 0;
        mensajes.mostrados.clear();
        // Captures by reference, which holds because the step runs inside the toolbar click of the
        // same pass, while the case and the counters are still alive.
        dialogos.push_back([&](QDialog &d) {
            auto *lote = qobject_cast<TfmDlgImpresionPorLote *>(&d);
            EXPECT_TRUE(lote);
            if (!lote) return int(QDialog::Rejected);
            // The dialog must propose the day's range by itself, from 15 to 16, and the void 15
            // counts as its lower end.
            EXPECT_EQ(lote->seNDesde->value(), 15);
            EXPECT_EQ(lote->seNHasta->value(), 16);
            if (c.nulos) clic(lote->chkNulos);
            QLineEdit *impresora = lote->cmbImpresora->lineEdit();
            clic(impresora);
            // The box may come up with a printer already filled in, so its text is selected and
            // deleted first. For the empty case nothing is typed after that, and the box stays
            // blank.
            QTest::keyClick(impresora, Qt::Key_A, Qt::ControlModifier);
            pulsar(Qt::Key_Delete);
            teclear(QString::fromLatin1(c.impresora));
            // The preview opens while this dialog is still being handled, so its step is added
            // from in here. It is added just when the case expects a preview; a spare one would
            // make the tear-down fail.
            for (int i = 0; i < c.vistas; ++i)
                dialogos.push_back(vistaDelLote);
            clic(lote->sbVista);
            // After the refusal for the missing printer the dialog is still open, and it has to be
            // cancelled or its modal loop would not end. If it has already closed or been
            // accepted, it is left alone.
            if (lote->isVisible() && d.result() != QDialog::Accepted) clic(lote->sbCancelar);
            return d.result();
        });
        clicEnBarra(w, w->dxImprimirPorLote);
        EXPECT_EQ(vistas.size(), c.vistas);
        EXPECT_EQ(paginas, c.paginas);
        EXPECT_EQ(mensajes.textos(), c.mensajes);
    }
}

// What the printed return shows beside the sale's columns: the credit it created, its subtotal,
// the credit-note legend, the withholding and, once void, its mark.
TEST_P(Devolucion, LosDatosImpresosLlevanElCreditoYLaRetencion) {
    TfmDevolucionDeVenta *w = abrir();
    ASSERT_TRUE(w);
    importar(w);
    formaDePago(w, QStringLiteral("CREDITO"));
    tecla(w, Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    // The printing data is read by the internal id, not by the number 15 that the user types.
    const int id = valor(QStringLiteral("SELECT IdTransaccion FROM Transacciones WHERE IdDocumento = 19")).toInt();
    ImpresionDeDevolucion datos(vm(), tdm.Sesion, QStringLiteral("DEVOLUCION"));
    // The first pass reads the return as saved and voids it at the end; the second pass reads the
    // same return again and expects the mark NULO.
    for (const char *status : {"", "NULO"}) {
        SCOPED_TRACE(status);
        const std::unique_ptr<FilasEnMemoria> filas = datos.leer(19, id);
        ASSERT_TRUE(filas->primero());
        const QStringList campos = filas->campos();
        // Finds a column by its name, since the order of the columns is not part of what is
        // tested.
        const auto en = [&](const char *c) { return filas->valor(int(campos.indexOf(QLatin1String(c)))); };
        EXPECT_EQ(en("NumeroDeCredito").toInt(), 1);
        EXPECT_EQ(en("NCF_Leyenda").toString(), QStringLiteral("NOTA DE CREDITO"));
        EXPECT_EQ(en("Status").toString(), QLatin1String(status));
        // In the second pass the return is already void: the amounts have been checked, and
        // voiding it again would queue steps for nothing.
        if (*status) break;
        // Total and discount less the tax: the withholding stays out of it.
        EXPECT_EQ(Dinero::desdeVariant(en("SubTotals")), Dinero(982));
        // The withholding is 10 % of the tax of 180, so 18. The subtotal above follows from the
        // net total: 1,162 + 0 of discount - 180 of tax = 982, not the 1,000 that the window
        // shows.
        EXPECT_EQ(Dinero::desdeVariant(en("TotalRetencion")), Dinero(18));
        EXPECT_FALSE(filas->siguiente());
        numero(QStringLiteral("15"));
        mensajes.respuestas = {QMessageBox::Yes};
        tecla(w, Qt::Key_F6);
    }
}

namespace {

// A return typed by keys: the session's customer C1 and warehouse A1, lines entered in the grid.
class DevolucionTecleada : public Devolucion {
protected:
    // Completes the session and the seeded rows, then opens the window. All of it comes before
    // `abrir`, because a new return takes its customer, warehouse and tax percentage from the
    // session. Tests call this once per pass of a loop, so running it again must do no harm.
    TfmDevolucionDeVenta *abrirConCliente(int id = 208) {
        tdm.Sesion.IdCliente = QStringLiteral("C1");
        tdm.Sesion.IdAlmacen = QStringLiteral("A1");
        tdm.Sesion.pctImpuestoDeVenta = Dinero(18);
        tdm.Sesion.PuedeModificarPrecio = true;
        vm().ejecutar(QStringLiteral("UPDATE Productos SET Activo = 1, IdProductoUnidadDeVenta = 'Unidad'"));
        // Gives each product a unit worth 1, so that a typed line counts single pieces and not
        // boxes. The NOT EXISTS lets the statement run on every call without adding the same row
        // twice.
        vm().ejecutar(
            QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                           "Unidad) SELECT P.IdCompania, P.IdProducto, 'Unidad', 1 FROM Productos P WHERE "
                           "NOT EXISTS (SELECT 1 FROM ProductosConversiones C WHERE C.IdCompania = "
                           "P.IdCompania AND C.IdProducto = P.IdProducto AND C.IdProductoUnidad = 'Unidad')"));
        vm().ejecutar(QStringLiteral(
            "UPDATE Clientes SET IdTermino = 'T0', IdVendedor = 'V1', ConImpuesto = 1 WHERE IdCliente = 'C1'"));
        TfmDevolucionDeVenta *w = abrir(id);
        // The click puts the focus in the grid, so that keys pressed next, such as Insert, go to
        // the lines.
        if (w) clic(w->gridLineas->viewport());
        return w;
    }
    // Typed into the current line's cell, taken with Enter.
    void enCelda(TfmDevolucionDeVenta *w, const char *campo, const char *texto) {
        // Takes the row from the data set's current record and the column from the field's index,
        // so grid and data set have to number their columns alike. The newline added to the text
        // is the Enter that accepts the cell.
        escribirEnCelda(*w->gridLineas, w->qrDetalle->actual(), w->qrDetalle->indiceCampo(QLatin1String(campo)),
                        QString::fromLatin1(texto) + u'\n');
        // Accepting a cell may post events that post others in turn, so the queue is run several
        // times; the fixed count keeps the wait bounded.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
    // The text as the user sees it, rounded to the decimals of the session, whereas `valor` on the
    // data set gives the stored amount. The tax test below compares the two.
    QString enPantalla(TfmDevolucionDeVenta *w, const char *campo) {
        return w->gridLineas->model()
            ->index(w->qrDetalle->actual(), w->qrDetalle->indiceCampo(QLatin1String(campo)))
            .data()
            .toString();
    }
};
VELMAR_EN_AMBOS_MOTORES(DevolucionTecleada);

} // namespace

// A warehouse picked on a return's line stays that line's: the next line starts on the session's,
// in both returns.
TEST_P(DevolucionTecleada, ElAlmacenElegidoEnUnaLineaNoPasaALaSiguiente) {
    // Adds both warehouses unless they are already there, so the test does not depend on what the
    // base data brings.
    for (const char *a : {"A1", "02"})
        vm().ejecutar(QStringLiteral("INSERT INTO Almacenes (IdCompania, IdAlmacen) SELECT 1, :a WHERE NOT EXISTS "
                                     "(SELECT 1 FROM Almacenes WHERE IdCompania = 1 AND IdAlmacen = :a)"),
                      {{"a", QString::fromLatin1(a)}});
    for (const int id : {208, 213}) {
        SCOPED_TRACE(id);
        mensajes.mostrados.clear();
        TfmDevolucionDeVenta *w = abrirConCliente(id);
        ASSERT_TRUE(w);
        enCelda(w, "IdProducto", "P1");
        enCelda(w, "IdAlmacen", "02");
        ASSERT_EQ(w->qrDetalle->valor(QStringLiteral("IdAlmacen")).toString(), u"02");
        // Insert accepts the current line and begins another. The state is asserted first, because
        // otherwise the next check could be reading the old line.
        pulsar(Qt::Key_Insert);
        QCoreApplication::processEvents();
        ASSERT_EQ(w->qrDetalle->estado(), ConjuntoDatos::Estado::Insercion);
        EXPECT_EQ(w->qrDetalle->valor(QStringLiteral("IdAlmacen")).toString(), u"A1");
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        // The return is left unsaved with its lines, so closing it asks for confirmation. The
        // answer is queued after the messages have been checked, which keeps that question out of
        // the check.
        mensajes.respuestas.push_back(QMessageBox::Yes);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        QCoreApplication::processEvents();
    }
}

// A line's tax is kept to the cent as computed, whatever decimals the values are shown with: 1 x
// 10.05 at 18 % gives 1.809, 1.81; at one decimal shown, 1 x 10.50 gives 1.89, not 1.9. The line,
// the totals and the credit hold the same cents.
TEST_P(DevolucionTecleada, ElImpuestoDeLaLineaQuedaAlCentavoComoSeGraba) {
    // One price typed at a given number of decimals: the amounts as stored, the texts as
    // displayed, and the net total as saved.
    struct Caso {
        int decimales;
        const char *precio;
        Dinero impuesto, total;
        const char *impuestoEnPantalla, *totalEnPantalla, *totalGeneral;
        Dinero general; // less the withholding of 10 % of the tax, rounded to the decimals shown
    };
    // At two decimals: 10.05 + 1.81 = 11.86, less 10 % of 1.81 rounded to 0.18, gives 11.68. At
    // one decimal: 10.50 + 1.89 = 12.39, and the withholding of 0.189 is rounded to 0.2, which
    // gives 12.19 stored and 12.2 on screen.
    const Caso casos[] = {{2, "10.05", Dinero::desdeDouble(1.81), Dinero::desdeDouble(11.86), "1.81", "11.86", "11.68",
                           Dinero::desdeDouble(11.68)},
                          {1, "10.5", Dinero::desdeDouble(1.89), Dinero::desdeDouble(12.39), "1.9", "12.4", "12.2",
                           Dinero::desdeDouble(12.19)}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.decimales);
        // Has to be set before the window opens in this pass, and each pass opens a window of its
        // own.
        tdm.Sesion.DecimalesEnValores = c.decimales;
        TfmDevolucionDeVenta *w = abrirConCliente();
        ASSERT_TRUE(w);
        enCelda(w, "IdProducto", "P1");
        enCelda(w, "Valor", c.precio);
        EXPECT_EQ(w->qrDetalle->valor(QStringLiteral("Impuesto")).value<Dinero>(), c.impuesto);
        EXPECT_EQ(w->qrDetalle->valor(QStringLiteral("Total")).value<Dinero>(), c.total);
        EXPECT_EQ(enPantalla(w, "Impuesto"), QLatin1String(c.impuestoEnPantalla));
        EXPECT_EQ(enPantalla(w, "Total"), QLatin1String(c.totalEnPantalla));
        EXPECT_EQ(w->lblTotalGeneral->text(), QLatin1String(c.totalGeneral));
        formaDePago(w, QStringLiteral("EFECTIVO"));
        tecla(w, Qt::Key_F12);
        ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        // The second pass finds the return of the first one still in the table, so the newest is
        // taken by descending id; the credit further down is picked by descending number for the
        // same reason.
        const auto l = vm().primeraFila(
            QStringLiteral("SELECT Impuesto, Total FROM TransaccionesDetalle WHERE IdDocumento = 19 ORDER BY "
                           "IdTransaccion DESC"));
        ASSERT_TRUE(l);
        EXPECT_EQ(Dinero::desdeVariant(l->value(0)), c.impuesto);
        EXPECT_EQ(Dinero::desdeVariant(l->value(1)), c.total);
        const auto cab = vm().primeraFila(
            QStringLiteral("SELECT TotalImpuesto, TotalGeneral FROM Transacciones WHERE IdDocumento = 19 ORDER BY "
                           "IdTransaccion DESC"));
        ASSERT_TRUE(cab);
        EXPECT_EQ(Dinero::desdeVariant(cab->value(0)), c.impuesto);
        EXPECT_EQ(Dinero::desdeVariant(cab->value(1)), c.general);
        EXPECT_EQ(Dinero::desdeVariant(valor(QStringLiteral("SELECT Monto FROM CxcTransacciones WHERE IdDocumento = 8 "
                                                            "ORDER BY Numero DESC"))),
                  c.general);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        QCoreApplication::processEvents();
    }
}

// Delete in "Forma de Pago" empties it: the save then asks for it and writes nothing.
TEST_P(Devolucion, SuprimirVaciaLaFormaDePago) {
    TfmDevolucionDeVenta *w = abrir();
    ASSERT_TRUE(w);
    importar(w);
    formaDePago(w, QStringLiteral("EFECTIVO"));
    // Makes sure there is something to delete; without this the checks below would also pass on a
    // box that was empty from the start.
    ASSERT_EQ(w->qrDatos->valor(QStringLiteral("FormaDePago")).toString(), u"EFECTIVO");
    ASSERT_TRUE(activar(*principal));
    QTest::keyClick(w->cmbFormaDePago, Qt::Key_Delete);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->cmbFormaDePago->currentText(), QString());
    // The box and the record are checked apart: had the text alone been cleared, the save would
    // still find EFECTIVO in the record and go through.
    EXPECT_TRUE(w->qrDatos->valor(QStringLiteral("FormaDePago")).toString().isEmpty());
    tecla(w, Qt::Key_F12);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Espeficique la forma de pago")});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdDocumento = 19")).toInt(), 0);
}

// "Serial" on a return takes the numbers as coming back into stock (a number the stock never had
// is taken), lists them in the line's comment and the save keeps them; the unsaleable return's
// button does nothing.
TEST_P(DevolucionTecleada, ElSerialEntraEnLaDevolucionYNoEnLaInvendible) {
    // P2 is the product that needs serial numbers (ConSerial 1). It is added before the window
    // opens, with its unit of 1 and a stock row at zero, so S-100 is a number the stock does not
    // know.
    vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, ConInventario, "
                                 "ConImpuesto, ConSerial, Activo, IdProductoUnidadDeVenta) VALUES (1, 'P2', "
                                 "'Televisor', 1, 1, 1, 1, 'Unidad')"));
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) "
                                 "SELECT 1, 'P2', 'Unidad', 1 WHERE NOT EXISTS (SELECT 1 FROM ProductosConversiones "
                                 "WHERE IdCompania = 1 AND IdProducto = 'P2' AND IdProductoUnidad = 'Unidad')"));
    vm().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, "
                                 "Reserva, TrasOrden) VALUES (1, 'A1', 'P2', 0, 0, 0)"));
    // What each window should do with the button: whether the serial dialog opens, and which text
    // ends up in the line's comment.
    struct Caso {
        int ventana, documento;
        bool dialogo;
        const char *comentario;
    };
    for (const Caso &c : {Caso{208, 19, true, "S-100"}, Caso{213, 20, false, ""}}) {
        SCOPED_TRACE(c.ventana);
        TfmDevolucionDeVenta *w = abrirConCliente(c.ventana);
        ASSERT_TRUE(w);
        enCelda(w, "IdProducto", "P2");
        ASSERT_EQ(w->qrDetalle->valor(QStringLiteral("IdProducto")).toString(), u"P2");
        bool visto = false;
        // The step is queued just for the saleable return. For the other, `visto` stays false and
        // shows that the button opened nothing.
        if (c.dialogo)
            dialogos.push_back([&](QDialog &d) {
                auto *s = qobject_cast<TfmDlgSeriales *>(&d);
                EXPECT_TRUE(s);
                if (!s) return int(QDialog::Rejected);
                visto = true;
                EXPECT_TRUE(s->txtReferencia->isVisible());
                clic(s->txtSerial);
                // The newline enters the number into the dialog's list; the accept button then
                // closes it with that number taken.
                teclear(QStringLiteral("S-100\n"));
                clic(s->bbAceptar);
                return d.result();
            });
        ASSERT_TRUE(activar(*principal));
        clic(w->sbSerial);
        QCoreApplication::processEvents();
        EXPECT_EQ(visto, c.dialogo);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        EXPECT_EQ(w->qrDetalle->valor(QStringLiteral("Comentario")).toString(), QLatin1String(c.comentario));
        formaDePago(w, QStringLiteral("EFECTIVO"));
        tecla(w, Qt::Key_F12);
        ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        // Looks for the serial under the return's own document type: one movement for document 19,
        // none for 20, although both returns are saved with the same product.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MovimientosSeriales WHERE IdDocumento = :d AND "
                                       "IdProducto = 'P2' AND Serial = 'S-100'"),
                        {{"d", c.documento}})
                      .toInt(),
                  c.dialogo ? 1 : 0);
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        QCoreApplication::processEvents();
    }
}

// A customer exempt from tax, typed in the code box, leaves the return at the branch's percentage:
// the taxable line is taxed, shown and saved so, on both returns.
TEST_P(DevolucionTecleada, UnClienteExentoConservaElImpuestoDeLaSucursal) {
    // C2 differs from C1 in having ConImpuesto at 0 and no withholding, so the tax is the one
    // thing that could change the amounts here.
    vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, IdTermino, IdVendedor, "
                                 "ConImpuesto, PctRetencionImpuesto) VALUES (1, 'C2', 'Exento', 'T0', 'V1', 0, 0)"));
    for (const auto &[ventana, documento] : {std::pair{208, 19}, std::pair{213, 20}}) {
        SCOPED_TRACE(ventana);
        TfmDevolucionDeVenta *w = abrirConCliente(ventana);
        ASSERT_TRUE(w);
        ASSERT_TRUE(activar(*principal));
        // The code is typed over the session's customer, and Tab leaves the box, which is when the
        // new customer is taken into the header.
        reescribir(w->cmbContactoCodigo->editor(), QStringLiteral("C2"));
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
        ASSERT_EQ(w->qrDatos->valor(QStringLiteral("IdContacto")).toString(), u"C2");
        // The 18 comes from the session. If the exemption had been applied, it would be 0 here and
        // the line below would carry no tax.
        EXPECT_EQ(Dinero::desdeVariant(w->qrDatos->valor(QStringLiteral("pctImpuesto"))), Dinero(18));
        clic(w->gridLineas->viewport());
        enCelda(w, "IdProducto", "P1");
        enCelda(w, "Valor", "500");
        // One unit at 500 with 18 % gives 90, which has to be the same in the data set, on screen
        // and in the saved header.
        EXPECT_EQ(w->qrDetalle->valor(QStringLiteral("Impuesto")).value<Dinero>(), Dinero(90));
        EXPECT_EQ(enPantalla(w, "Impuesto"), QStringLiteral("90.00"));
        formaDePago(w, QStringLiteral("EFECTIVO"));
        tecla(w, Qt::Key_F12);
        ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        // Each pass saves a different document type, 19 and then 20, so the type alone picks the
        // right return.
        const auto cab = vm().primeraFila(QStringLiteral("SELECT pctImpuesto, TotalImpuesto FROM Transacciones WHERE "
                                                         "IdDocumento = :d"),
                                          {{"d", documento}});
        ASSERT_TRUE(cab);
        EXPECT_EQ(Dinero::desdeVariant(cab->value(0)), Dinero(18));
        EXPECT_EQ(Dinero::desdeVariant(cab->value(1)), Dinero(90));
        qobject_cast<QMdiSubWindow *>(w->parentWidget())->close();
        QCoreApplication::processEvents();
    }
}
