// "Editar" (F2) and "Anular" (F6) of the invoice and point-of-sale window inside the main window:
// the rights, the question before the work lines go, the finder, the refusals, the load for change
// and the void, each checked in the database afterwards.
#include "../core/ConVentanaPrincipal.h"
#include "CajaCodigo.h"
#include "ComoPersona.h"
#include "ComprobarInvariantes.h"
#include "DialogosEnOrden.h"
#include "LibroCuentas.h"
#include "TfmDlgFiltro.h"
#include "TfmFacturacion.h"
#include "TfmMain.h"
#include "VentanasFacturacion.h"
#include "VentanasMaestros.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QToolBar>
#include <deque>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// The tests compare this text exactly, so the line break in the middle and the closing "!." are
// part of what is checked. F2 has its own "nulo" refusal, the same but for "editar" in place of
// "anular".
const QString nuloAlAnular =
    QStringLiteral("No es posible anular este documento, debido que el estado del mismo \r\nes nulo!.");
const QString preguntaAnular = QStringLiteral("Seguro desea anular este documento?");

// Fixture for the two commands on documents that are already saved. A test writes its sale with
// guardada, queues in pasos one function for each dialog it expects, sets the answers to the
// message boxes, and then presses the key. The result is read back from the database as well as
// from the window.
class EditarYAnular : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasFacturacion(registro);
    }
    void SetUp() override {
        ConVentanaPrincipal::SetUp();
        // A skip or a fatal failure inside the base SetUp returns from that function alone, so it
        // has to be asked about here. Without this return the inserts would run on a fixture that
        // is not ready.
        if (IsSkipped() || HasFatalFailure()) return;
        vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, ConInventario) "
                                     "VALUES (1, 'P1', 'Nevera', 1)"));
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', "
                                     "'Colmado Ñandú')"));
        // The one stock row of these tests. It starts at 100, which is also the figure expected
        // after a void, and existencia() reads the table with no filter because there is no second
        // row.
        vm().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                     "Existencia, Reserva, TrasOrden) VALUES (1, 'A1', 'P1', 100, 0, 0)"));
        // Document 6 is the counter receipt that a paid sale brings with it. Its counter is put at
        // a known 0 with steps of 1.
        vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 0, Inc = 1 WHERE IdDocumento = 6"));
        // The handler is made once, here, while pasos is still empty. The tests fill the queue
        // later, so the handler has to work on the member itself and not on a copy.
        alDialogo = dialogosEnOrden(pasos);
    }
    void TearDown() override {
        // A step left over means that a dialog the test expected did not open. This is how a test
        // proves that the finder or the parameters were really shown, without a check of its own.
        EXPECT_TRUE(pasos.empty());
        ConVentanaPrincipal::TearDown();
    }
    // Opens the invoice (206) or, with 218, the point of sale. The result is null when no
    // subwindow is active or the active one holds another kind of window, so callers assert it
    // before use.
    TfmFacturacion *abrir(int id = 206) {
        principal->AbrirVentana(id);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<TfmFacturacion *>(marco->widget()) : nullptr;
    }
    // A saved sale of C1 dated today: 2 × 3 units of P1 out of stock, a serial number, its
    // receivable row and, when paid, its counter receipt.
    void guardada(int idDocumento, int id, int numero, int pagado) {
        // The three ids are given by the caller: document type, transaction and printed number.
        // guardada(4, 9000, 41, 600) is invoice F-41, fully paid; with 0 as the last argument the
        // sale stays owed.
        const Sesion &s = tdm.Sesion;
        // The date comes from the server because the finder lists the invoices of the day. The
        // hour is 10:00 for every sale, so the time cannot tell which of two is newer.
        const QDateTime hoy(tdm.FechaServidor(), QTime(10, 0));
        const db::Parametros p{{"d", idDocumento}, {"t", id}, {"n", numero}, {"f", hoy}};
        // Status 'A' with Posteado 0 is the state that both commands accept. Tests that need a
        // settled, posted or void sale update this row afterwards.
        vm().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                     "IdMoneda, Fecha, Numero, strNumero, IdContacto, ContactoNombre, Referencia, "
                                     "pctImpuesto, TotalImpuesto, TotalGeneral, Tasa, Status, Posteado) VALUES (1, 1, "
                                     ":d, :t, 'RD', :f, :n, :sn, 'C1', 'Colmado Ñandú', 'Pedido', 0, 0, 600, "
                                     "1, 'A', 0)"),
                      {p[0], p[1], p[2], p[3], {"sn", QStringLiteral("F-%1").arg(numero)}});
        // Two boxes of three units at 300 a box: Total is 2 x 300 = 600, while the stock moves by
        // 2 x 3 = 6. ConSerial is 1 to go with the serial row written next.
        vm().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                     "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, ProductoNombre, "
                                     "IdMoneda, Cantidad, Unidad, IdProductoUnidad, Valor, Descuento, Impuesto, Total, "
                                     "ConInventario, ConSerial) VALUES (1, 1, :d, :t, 1, 'A1', 'P1', 'Nevera', 'RD', "
                                     "2, 3, 'Caja', 300, 0, 0, 600, 1, 1)"),
                      {p[0], p[1]});
        vm().ejecutar(QStringLiteral("INSERT INTO MovimientosSeriales (IdCompania, IdSucursal, IdTransaccion, "
                                     "IdDocumento, IdProducto, Serial) VALUES (1, 1, :t, :d, 'P1', :serie)"),
                      {p[0], p[1], {"serie", QStringLiteral("SN-%1").arg(id)}});
        // Takes out the 2 x 3 units by hand, since the rows above are plain inserts. One sale
        // leaves 94 and three leave 82, and voiding them all must bring back 100.
        vm().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = Existencia - 6"));
        // The receivable goes through LibroCxc instead of plain SQL. With MontoAPagar at 600 it
        // leaves two rows, the invoice and its counter receipt, as the first test counts; the
        // fields repeat the values of the header above.
        CxcFactura f;
        f.IdDocumento = idDocumento;
        f.IdTransaccion = id;
        f.Numero = numero;
        f.strNumero = QStringLiteral("F-%1").arg(numero);
        f.Fecha = hoy;
        f.IdContacto = QStringLiteral("C1");
        f.IdMoneda = QStringLiteral("RD");
        f.TotalGeneral = Dinero(600);
        f.MontoAPagar = Dinero(pagado);
        db::Transaccion t(vm());
        LibroCxc(vm(), s).escribirFactura(f);
        t.confirmar();
    }
    int entero(const QString &sql, const db::Parametros &p = {}) { return vm().valor(sql, p).toInt(); }
    // Trimmed, so that a value padded with blanks by a fixed-width column compares equal to the
    // bare text, "A  " to "A" for instance.
    QString texto(const QString &sql, const db::Parametros &p = {}) { return vm().valor(sql, p).toString().trimmed(); }
    Dinero existencia() {
        return Dinero::desdeVariant(vm().valor(QStringLiteral("SELECT Existencia FROM InventarioExistencias")));
    }
    // The checker must be built after guardada and before the command under test. Asked again
    // here, it gives a list of texts, and the first one is shown when the list is not empty.
    void sinDiferencias(const ComprobarInvariantes &inv) {
        const std::vector<std::string> r = inv.diferencias(vm());
        EXPECT_TRUE(r.empty()) << (r.empty() ? std::string() : r.front());
    }
    // The key pressed in the customer name box, as the user does after any dialog.
    void tecla(TfmFacturacion *w, Qt::Key k) {
        // A dialog that has just closed may leave the main window inactive, and the click and key
        // need it active. Dialogs open while keyClick is still running, so pasos and the message
        // answers have to be set before calling this.
        ASSERT_TRUE(activar(*principal));
        QTest::mouseClick(w->txtContactoNombre->editor(), Qt::LeftButton);
        QTest::keyClick(w->txtContactoNombre->editor(), k);
        QCoreApplication::processEvents();
    }
    void clicEnBarra(TfmFacturacion *w, QAction *accion) {
        ASSERT_TRUE(activar(*principal));
        // An action has no area of its own to click. The toolbar gives the button it made for the
        // action, so the test goes through the same path as the mouse.
        QTest::mouseClick(w->dxBarMenu->widgetForAction(accion), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // The parameters dialog: a number typed (or none), then Enter.
    static std::function<int(QDialog &)> parametros(const QString &numero) {
        // The number is captured by value because the step runs long after this function has
        // returned. With an empty number the dialog is accepted as it opens, and the finder comes
        // next, so the caller must queue a buscador step too.
        return [numero](QDialog &d) {
            EXPECT_TRUE(qobject_cast<TfmDlgEditarParam *>(&d));
            teclear(numero);
            pulsar(Qt::Key_Return);
            return d.result();
        };
    }
    // The finder: `abajo` rows down, then Enter.
    std::function<int(QDialog &)> buscador(int abajo) {
        // Not static, unlike parametros, because it notes in filasDelBuscador how many rows were
        // listed. With abajo at 0 Enter takes the row the finder opens on, and 2 takes the third.
        return [this, abajo](QDialog &d) {
            auto *f = qobject_cast<TfmDlgFiltro *>(&d);
            EXPECT_TRUE(f);
            if (f) filasDelBuscador = f->gridBuscar->model()->rowCount();
            for (int i = 0; i < abajo; ++i)
                pulsar(Qt::Key_Down);
            pulsar(Qt::Key_Return);
            return d.result();
        };
    }

    std::deque<std::function<int(QDialog &)>> pasos;
    // -1 tells a finder that did not open from one that opened with no rows.
    int filasDelBuscador = -1;
};
// A TEST_P body does not run until its suite is instantiated. This line does that for the tests
// below.
VELMAR_EN_AMBOS_MOTORES(EditarYAnular);

} // namespace

// Three rounds on the same paid invoice: the question answered No, then Yes, then F6 once more on
// the document that is now void. The stock and the ledger are looked at after the second round and
// again after the third.
TEST_P(EditarYAnular, F6AnulaConSuPreguntaYUnaSegundaVezDiceNulo) {
    guardada(4, 9000, 41, 600);
    const ComprobarInvariantes inv(vm());
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    const db::Parametros t{{"t", 9000}};
    // No: nothing is written.
    pasos = {parametros(QStringLiteral("41"))};
    mensajes.respuestas = {QMessageBox::No};
    tecla(w, Qt::Key_F6);
    EXPECT_EQ(mensajes.textos(), QStringList{preguntaAnular});
    EXPECT_EQ(texto(QStringLiteral("SELECT Status FROM Transacciones WHERE IdTransaccion = :t"), t), u"A");

    // textos() gives all the messages shown since the last clear, so the list is emptied before
    // each round that compares it whole.
    mensajes.mostrados.clear();
    pasos = {parametros(QStringLiteral("41"))};
    mensajes.respuestas = {QMessageBox::Yes};
    tecla(w, Qt::Key_F6);
    EXPECT_EQ(mensajes.textos(), QStringList{preguntaAnular});
    // One string checks three columns: Status "N", TipoA "05" and Referencia "Nulo", which takes
    // the place of "Pedido". A null in one of them would make the whole concatenation null, and
    // the comparison would fail.
    EXPECT_EQ(
        texto(QStringLiteral("SELECT Status || TipoA || Referencia FROM Transacciones WHERE IdTransaccion = :t"), t),
        u"N05Nulo");
    EXPECT_EQ(Dinero::desdeVariant(
                  vm().valor(QStringLiteral("SELECT TotalGeneral FROM Transacciones WHERE IdTransaccion = :t"), t)),
              Dinero());
    // The line stays with nothing in it; the six units are back; the serial is gone.
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalle WHERE IdTransaccion = :t AND "
                                    "Cantidad = 0 AND Total = 0"),
                     t),
              1);
    // 94 after the sale, plus the six units of the line.
    EXPECT_EQ(existencia(), Dinero(100));
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM MovimientosSeriales")), 0);
    // The receivable row and the counter receipt, both void at zero.
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE Status = 'N' AND Monto = 0 AND "
                                    "TotalPagado = 0")),
              2);
    sinDiferencias(inv);
    // After the void the window is ready for a new document. It does not stay on the one just
    // voided.
    EXPECT_EQ(w->Modo(), ModoDocumento::Nuevo);

    // Again: the "nulo" refusal, no question and no second reversal.
    mensajes.mostrados.clear();
    pasos = {parametros(QStringLiteral("41"))};
    tecla(w, Qt::Key_F6);
    EXPECT_EQ(mensajes.textos(), QStringList{nuloAlAnular});
    // A second reversal would give 106 here.
    EXPECT_EQ(existencia(), Dinero(100));
    sinDiferencias(inv);
}

// These are the states that F2 refuses in the next test: settled, posted, and with more than one
// receivable row. F6 accepts all three after its usual question.
TEST_P(EditarYAnular, AnularConClicYElBuscadorTambienUnaFacturaSaldadaOPosteadaOConPagares) {
    guardada(4, 9000, 41, 0);
    guardada(4, 9001, 42, 0);
    guardada(4, 9002, 43, 0);
    vm().ejecutar(QStringLiteral("UPDATE Transacciones SET Status = 'S' WHERE IdTransaccion = 9000"));
    vm().ejecutar(QStringLiteral("UPDATE Transacciones SET Posteado = 1 WHERE IdTransaccion = 9001"));
    // A second receivable row: instalments.
    vm().ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, "
                                 "IdDocumento, Numero, IdCliente, Monto, TotalPagado, TotalCredito, TotalDebito, "
                                 "IdTransaccionLink, IdSucursalLink, Status) VALUES (1, 1, 800, 4, 43, 'C1', 0, 0, 0, "
                                 "0, 9002, 1, 'A')"));
    // Taken after the states have been forced by SQL, so those updates belong to the starting
    // point and not to the differences.
    const ComprobarInvariantes inv(vm());
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    // The finder lists the day's invoices newest first: 43, 42, 41.
    for (int abajo = 0; abajo < 3; ++abajo) {
        SCOPED_TRACE(abajo);
        mensajes.mostrados.clear();
        // No number is typed, so the parameters lead to the finder. Rows 0, 1 and 2 are numbers
        // 43, 42 and 41, that is transactions 9002, 9001 and 9000, hence the 9002 - abajo below.
        pasos = {parametros({}), buscador(abajo)};
        mensajes.respuestas = {QMessageBox::Yes};
        clicEnBarra(w, w->dxAnular);
        // Still three rows in the second and third rounds: a voided invoice stays in the list, so
        // the offsets keep pointing at the right documents.
        EXPECT_EQ(filasDelBuscador, 3);
        EXPECT_EQ(mensajes.textos(), QStringList{preguntaAnular});
        EXPECT_EQ(
            texto(QStringLiteral("SELECT Status FROM Transacciones WHERE IdTransaccion = :t"), {{"t", 9002 - abajo}}),
            u"N");
    }
    // Three sales took 18 units and the three voids return them.
    EXPECT_EQ(existencia(), Dinero(100));
    sinDiferencias(inv);
}

TEST_P(EditarYAnular, F2RechazaEnSuOrdenYSinDerechoDiceAccesoNegado) {
    guardada(4, 9000, 41, 0);
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    struct Caso {
        const char *Status;
        int Posteado;
        const char *mensaje;
    };
    // The cases prove the order of the refusals, since several reasons hold at once. The first row
    // is void and posted and must say "nulo"; the second is settled and posted and says "saldado";
    // the third says "posteado" although the second receivable row is there too. The last one has
    // that row as its sole reason.
    const Caso casos[] = {
        {"N", 1, "No es posible editar este documento, debido que el estado del mismo \r\nes nulo!."},
        {"S", 1, "No es posible editar este documento, debido que el estado del mismo \r\nes saldado!."},
        {"A", 1, "No es posible editar este documento, debido que el estado del mismo \r\nes posteado!."},
        {"A", 0,
         "No es posible editar este documento, debido que el mismo posee \r\npagarés o multiples "
         "transacciones."},
    };
    // A second receivable row of its own, as instalments leave: the last refusal.
    vm().ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, "
                                 "IdDocumento, Numero, IdCliente, Monto, IdTransaccionLink, IdSucursalLink, Status) "
                                 "VALUES (1, 1, 800, 4, 41, 'C1', 0, 9000, 1, 'A')"));
    // The id of the window's own work document. A refused F2 must leave it as it is, along with
    // the mode.
    const int trabajo = w->FIdTransaccion;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.Status);
        // No filter is needed, as the sale written above is the one row of the table.
        vm().ejecutar(QStringLiteral("UPDATE Transacciones SET Status = :e, Posteado = :p"),
                      {{"e", QString::fromLatin1(c.Status)}, {"p", c.Posteado}});
        mensajes.mostrados.clear();
        pasos = {parametros(QStringLiteral("41"))};
        tecla(w, Qt::Key_F2);
        EXPECT_EQ(mensajes.textos(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(w->FIdTransaccion, trabajo);
        EXPECT_EQ(w->Modo(), ModoDocumento::Nuevo);
    }

    // The invoice window reads position 6 of the role's strings, the point of sale position 13.
    for (QString TfmMain::*cadena : {&TfmMain::eVentas, &TfmMain::bVentas}) {
        // Positions count from 0: the single '0' follows six ones, so it stands at position 6, and
        // position 13 is still '1'. The first round of the loop takes the right in eVentas away
        // and presses F2, the second does the same with bVentas and F6.
        principal.get()->*cadena = QStringLiteral("111111011111111111");
        mensajes.mostrados.clear();
        tecla(w, cadena == &TfmMain::eVentas ? Qt::Key_F2 : Qt::Key_F6);
        // No step is queued, so the refusal has to come before the parameters dialog.
        EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Acceso negado.")});
    }
    TfmFacturacion *venta = abrir(218);
    ASSERT_TRUE(venta);
    mensajes.mostrados.clear();
    // With the same strings the point of sale lets F6 through. The proof is that this step is used
    // up: the parameters open, Escape leaves them, and no message follows.
    pasos = {[](QDialog &d) {
        pulsar(Qt::Key_Escape);
        return d.result();
    }};
    tecla(venta, Qt::Key_F6);
    EXPECT_TRUE(mensajes.textos().isEmpty());
}

TEST_P(EditarYAnular, F2CargaLaFacturaParaCambiarlaYCancelarCambiosPregunta) {
    guardada(4, 9000, 41, 0);
    guardada(4, 9001, 42, 0);
    const ComprobarInvariantes inv(vm());
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    // Number 41 from the finder, one row down.
    pasos = {parametros({}), buscador(1)};
    // The finder lists 42 first and 41 under it, so one row down is transaction 9000.
    tecla(w, Qt::Key_F2);
    EXPECT_TRUE(mensajes.textos().isEmpty());
    EXPECT_EQ(w->Modo(), ModoDocumento::Modificando);
    EXPECT_FALSE(w->FNuevo);
    // The window works on a copy. Its work rows, serial numbers included, are kept under
    // FIdTransaccion, while idGuardado remembers which saved document they came from.
    EXPECT_EQ(w->motor().filas().idGuardado(), std::optional<int>(9000));
    EXPECT_EQ(w->qrDatos->valor(QStringLiteral("Numero")).toInt(), 41);
    EXPECT_EQ(w->qrDatos->valor(QStringLiteral("IdContactoAnt")).toString(), QStringLiteral("C1"));
    EXPECT_EQ(w->cmbContactoCodigo->texto(), QStringLiteral("C1"));
    EXPECT_EQ(w->qrDetalle->filasLeidas(), 1);
    EXPECT_EQ(w->FUltimaLinea, 1);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM MovimientosSerialesTemp WHERE IdTransaccion = :t"),
                     {{"t", w->FIdTransaccion}}),
              1);
    // Kept to tell, after each answer to the question, whether the same work document is still in
    // the window.
    const int cargado = w->FIdTransaccion;

    // With lines in the window: No keeps them, and the finder is not shown.
    mensajes.respuestas = {QMessageBox::No};
    // pasos is empty at this point, used up by the load. After a No there must be no dialog at
    // all.
    tecla(w, Qt::Key_F2);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Cancelar cambios?")});
    EXPECT_EQ(w->FIdTransaccion, cargado);
    EXPECT_EQ(w->Modo(), ModoDocumento::Modificando);

    // Yes drops them; cancelling the parameters then leaves a new document.
    mensajes.mostrados.clear();
    mensajes.respuestas = {QMessageBox::Yes};
    // The answer Yes has already dropped the lines when this dialog opens, so leaving it with
    // Escape does not bring them back.
    pasos = {[](QDialog &d) {
        pulsar(Qt::Key_Escape);
        return d.result();
    }};
    tecla(w, Qt::Key_F2);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Cancelar cambios?")});
    EXPECT_NE(w->FIdTransaccion, cargado);
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalleTemp WHERE IdTransaccion = :t"),
                     {{"t", cargado}}),
              0);
    EXPECT_TRUE(w->FNuevo);
    EXPECT_EQ(w->Modo(), ModoDocumento::Nuevo);
    EXPECT_FALSE(w->motor().filas().idGuardado().has_value());
    // The saved document is as it was.
    EXPECT_EQ(texto(QStringLiteral("SELECT Status FROM Transacciones WHERE IdTransaccion = 9000")), u"A");
    // Two lines of quantity 2, one for each saved invoice: loading 9000 for change and dropping it
    // did not touch the saved rows.
    EXPECT_EQ(entero(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalle WHERE Cantidad = 2")), 2);
    sinDiferencias(inv);
}
