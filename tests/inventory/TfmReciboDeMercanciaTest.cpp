// The goods receipt window inside the main window, used with keys and clicks: the work header
// written at once and cleared by "Cancelar", the fiscal receipt types and the NCF box, the import
// of an order's pending lines ("Orden") and its refusals, the expenses of "Liquidación" spread over
// the lines, and the save (F12) with the closing question.
#include "TfmReciboDeMercancia.h"
#include "ArchivoDiseno.h"
#include "BuscarPorNumero.h"
#include "CajaCodigo.h"
#include "CodigosConBlancos.h"
#include "ColaCups.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "ConVentanaPrincipal.h"
#include "ConstructorDiseno.h"
#include "DialogosEnOrden.h"
#include "FilasDeTrabajo.h"
#include "GrillaLineas.h"
#include "Impresoras.h"
#include "SalidaGrabada.h"
#include "TfmDlgImpresionPorLote.h"
#include "TfmDlgLiquidacion.h"
#include "TfmDlgLote.h"
#include "TfmDlgSeriales.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"
#include "VentanasReportes.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScopeGuard>
#include <QSpinBox>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Fixture for the goods receipt window. A test opens it with abrir(), works it through the focused
// control with keys and clicks, then reads the work tables and the saved ones. Answers go into
// mensajes.respuestas, and a handler for dialogs into alDialogo, before the key or click that
// needs them. Tests clear mensajes.mostrados between phases, because textos() is compared as the
// exact list of what has been asked or shown since.
class ReciboDeMercancia : public ConVentanaPrincipal {
protected:
    // Registers the windows the main window can open and seeds the data the expected numbers rest
    // on. Document 9 stands at number 20 with step 1 and the mask RM-######, so the first receipt
    // saved is 21, printed as RM-000021. P1 starts with a stock of 10, so a receipt of two leaves
    // 12. S1 brings its fiscal type "01" and its NCF.
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasInventario(registro);
        registrarVentanasReportes(registro);
        // Order 57 is open with 4 of 10 P1 received, which leaves 6 to import, and 5 of 5 P2,
        // which leaves nothing. Its rate of 1.25 and its dates in 2020 differ from a new receipt's
        // own, so a test can tell what the import copies from what it doesn't. Order 58 has status
        // N and no lines, and serves for the refusal.
        const char *sql[] = {
            "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, IdMoneda, TipoCF, "
            "prNCF, TipoCG) VALUES (1, 'S1', 'Ferreteria Local', 'LOCAL', 'RD', '01', 'A0100100101', '02')",
            "INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento) VALUES (1, 'CREDITO', "
            "'Credito', 30), (1, 'CONTADO', 'Contado', 0)",
            "INSERT INTO ncf_TiposCF (IdCompania, TipoCF, TipoCFNombre) VALUES (1, '01', 'Credito Fiscal'), (1, "
            "'02', 'Consumidor Final'), (1, '11', 'Proveedores Informales')",
            "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, FOB, ConImpuesto, "
            "ConInventario, IdProductoUnidadDeCompra, IdMonedaDeCompra, Activo) VALUES (1, 'P1', 'Nevera', 'Nevera', "
            "100, 0, 1, 'Unidad', 'RD', 1), (1, 'P2', 'Estufa', 'Estufa', 50, 0, 1, 'Unidad', 'RD', 1)",
            "INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) VALUES "
            "(1, 'P1', 'Unidad', 1), (1, 'P2', 'Unidad', 1)",
            "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden) "
            "VALUES (1, '01', 'P1', 10, 0, 6), (1, '01', 'P2', 0, 0, 0)",
            "UPDATE Documentos SET Numero = 20, Inc = 1, Mascarilla = 'RM-######' WHERE IdCompania = 1 AND "
            "IdSucursal = 1 AND IdDocumento = 9",
            "INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero, Status, IdContacto, "
            "ContactoNombre, IdMoneda, Tasa, TasaL, IdTermino, Fecha, FechaFactura) VALUES (1, 1, 11, 1, 57, 'A', "
            "'S1', 'Ferreteria Local', 'RD', 1.25, 1.25, 'CREDITO', '2020-01-02T00:00:00.000', "
            "'2020-01-03T00:00:00.000'), (1, 1, 11, 2, 58, "
            "'N', 'S1', 'Ferreteria Local', 'RD', 1, 1, 'CREDITO', '2020-01-02T00:00:00.000', "
            "'2020-01-03T00:00:00.000')",
            "INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, IdOrdenDetalle, IdAlmacen, "
            "IdProducto, ProductoNombre, Cantidad, IdProductoUnidad, Unidad, FOB, rCantidad, rUnidad) VALUES "
            "(1, 1, 11, 1, 1, '01', 'P1', 'Nevera', 10, 'Unidad', 1, 100, 4, 1), (1, 1, 11, 1, 2, '01', 'P2', "
            "'Estufa', 5, 'Unidad', 1, 50, 5, 1)",
        };
        // The statements run in array order: a product comes before its conversions and stock, an
        // order before its lines.
        for (const char *s : sql)
            vm().ejecutar(QString::fromLatin1(s));
    }
    // The window as the menu opens it, for a role that sees costs.
    TfmReciboDeMercancia *abrir() {
        // The session is filled in before the window opens, because a new receipt starts from it.
        // A test that needs another term, or a flag such as ConLiquidacion, sets it before calling
        // abrir(). PuedeVerCostos is set to true here on each call, so a test that wants it off
        // has to change it afterwards.
        Sesion &s = tdm.Sesion;
        s.IdAlmacen = QStringLiteral("01");
        s.IdTerminoDeCompra = termino;
        s.DecimalesEnValores = 2;
        s.PuedeVerCostos = true;
        principal->AbrirVentana(104);
        esperar();
        // The new window is looked for as the active one of the MDI area. The result is null when
        // no window is active or the active one is of another class, so callers check it with
        // ASSERT_TRUE before using it.
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return qobject_cast<TfmReciboDeMercancia *>(marco ? marco->widget() : nullptr);
    }
    QString termino = QStringLiteral("CREDITO"); // the purchase term new receipts start with
    // What a key or a click left queued, as the running event loop would take it.
    static void esperar() {
        // Handling one queued event may queue another, such as a focus change that leads to a
        // deferred call, so the queue is gone through three times before a test looks at the
        // result.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // The qualified name is needed: inside this class the member pulsar(QToolButton *) hides the
    // free function of the same name, and a plain call with a key would not compile.
    static void tecla(Qt::Key k) {
        velmar::pruebas::pulsar(k);
        esperar();
    }
    // Only the text is passed, so the cell or box meant to take it must have the focus already.
    // The event passes afterwards let what the typing queued finish before the next key.
    static void escribir(const QString &texto) {
        teclear(texto);
        esperar();
    }
    // Sends the key with Ctrl straight to the widget that has the focus, so something must be
    // focused when it is called. It serves Ctrl+A, which selects a cell's text, and Ctrl+Tab,
    // which leaves the grid.
    static void conControl(Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k, Qt::ControlModifier);
        esperar();
    }
    // The main window is activated first, because a widget of an inactive window does not get the
    // keyboard focus and the keys that follow would miss it. ASSERT_TRUE in a void helper only
    // leaves the helper: the failure is recorded, but the calling test goes on.
    void enfocar(QWidget *w) {
        ASSERT_TRUE(activar(*principal));
        clic(w);
    }
    // Counts a work table's rows for one work id in company 1, branch 1. A table name can't be
    // bound as a parameter, so it is pasted into the SQL and has to be a literal from the test,
    // while the id is bound. The three work tables share these key columns, so one query serves
    // them all.
    int filasDeTrabajo(const char *tabla, int id) {
        return vm()
            .valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                  "IdTransaccion = :t")
                       .arg(QLatin1String(tabla)),
                   {{"t", id}})
            .toInt();
    }
    // Reads a cell of a line by its field name and turns it into Dinero, so amounts are compared
    // as decimal values and not by the type of variant a database engine returns. Rows count from
    // 0.
    Dinero importe(TfmReciboDeMercancia *w, int fila, const char *campo) {
        return Dinero::desdeVariant(w->dxDetalle->valorFila(fila, w->dxDetalle->indiceCampo(QLatin1String(campo))));
    }
    // The supplier typed and left, then the grid reached by Tab from the header.
    void suplidor(TfmReciboDeMercancia *w) {
        // It is the Tab out of the code box that completes the supplier: only then do the name,
        // the NCF and the fiscal type appear in the window. Typing the code and stopping there
        // would leave the header without them.
        enfocar(w->cmbContactoCodigo->editor());
        escribir(QStringLiteral("S1"));
        tecla(Qt::Key_Tab);
    }
    // Types one grid line per pair of product code and quantity, the way a user would, and ends
    // with the focus back on the reference box. Callers that pass two products turn on
    // ConLiquidacion first, because the Enter on the discount then appends the next line. The
    // fixed counts of Tab follow the order of the grid's columns, so a column added, hidden or
    // moved means changing them here.
    void lineas(TfmReciboDeMercancia *w, const std::vector<std::pair<QString, QString>> &productos) {
        // Goes on by Tab until the focus is in the grid. The limit of 60 keeps the test from
        // hanging if the grid can't be reached; the keys then land elsewhere and the count of
        // lines checked by the caller fails.
        for (int i = 0; i < 60; ++i) {
            QWidget *f = QApplication::focusWidget();
            // A cell being edited gives the focus to its editor, a widget inside the grid, so
            // being an ancestor of the focused widget counts as having arrived.
            if (f && (f == w->gridLineas || w->gridLineas->isAncestorOf(f))) break;
            tecla(Qt::Key_Tab);
        }
        for (const auto &[producto, cantidad] : productos) {
            escribir(producto);
            for (int i = 0; i < 4; ++i)
                tecla(Qt::Key_Tab); // name, warehouse, customer, quantity
            // Selects what the quantity cell already shows so that the typed number replaces it.
            // Without this the digits could join the proposed ones and give another quantity.
            conControl(Qt::Key_A);
            escribir(cantidad);
            for (int i = 0; i < 3; ++i)
                tecla(Qt::Key_Tab); // unit, FOB, discount
            tecla(Qt::Key_Return);  // a new line follows
        }
        // Ctrl+Tab leaves the grid, where a plain Tab would only move to the next cell. A blank
        // line begun by the last Enter is not kept: tests count just the lines typed. The
        // reference box is a neutral place from which the function keys are then pressed.
        conControl(Qt::Key_Tab);
        enfocar(w->dxReferencia);
    }
    // A copy row of the branch for document `doc` on the printer slot `ranura`.
    void copia(int doc, int id, const char *ranura, int cantidad) {
        // The printer column holds a slot name, not a queue: "Documentos" and "Impresora 1" are
        // resolved through tdm.ImpresoraDocumentos and tdm.ImpresoraImpresora1. Rows print in the
        // order of IdImpresion, whatever the order they were inserted in. A document with no copy
        // rows is previewed instead of printed.
        vm().ejecutar(QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, "
                                     "IdDocumento, CopiaNombre, Impresora, Cantidad) VALUES (1, 1, :i, :d, "
                                     "'Original', :r, :q)"),
                      {{"i", id}, {"d", doc}, {"r", QString::fromLatin1(ranura)}, {"q", cantidad}});
    }
    // Supplier, the lines, then F9: the receipt saved and printed, by product.
    void grabarEImprimir(TfmReciboDeMercancia *w, const std::vector<std::pair<QString, QString>> &productos) {
        // The answer is queued before F9, since the question about the customer's information
        // comes up while the key is being handled. The receipt is printed with the copy rows and
        // the output the test has prepared, so both must be set before this call.
        suplidor(w);
        lineas(w, productos);
        mensajes.respuestas.push_back(QMessageBox::No); // by product
        enfocar(w->dxReferencia);
        tecla(Qt::Key_F9);
    }
    // Supplier, two P1 and F12: the receipt saved under the window's work id, which it returns.
    int reciboGrabado(TfmReciboDeMercancia *w) {
        // The id is read before F12. The save stores the receipt under the work id, and the window
        // then moves on to a new document with another one, so reading it afterwards would give
        // the id of an empty receipt.
        const int id = w->IdTransaccionTemp();
        suplidor(w);
        lineas(w, {{QStringLiteral("P1"), QStringLiteral("2")}});
        enfocar(w->dxReferencia);
        tecla(Qt::Key_F12);
        return id;
    }
    // Clicks a tool button of the window. A dialog that the button opens is dealt with inside the
    // click, so alDialogo must be in place before the call, and its effects can be checked as soon
    // as this returns.
    void pulsar(QToolButton *b) {
        ASSERT_TRUE(activar(*principal));
        QTest::mouseClick(b, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
};

} // namespace

// Follows one work id from the opening of the window to "Cancelar". The header row exists before
// anything is typed, a line and a serial are added under the same id, and the cancel has to empty
// the three tables for that id while the window goes on with a fresh one.
TEST_P(ReciboDeMercancia, LaCabeceraDeTrabajoSeEscribeAlEmpezarYCancelarVaciaLasTresTablas) {
    TfmReciboDeMercancia *w = abrir();
    ASSERT_TRUE(w);
    const int id = w->IdTransaccionTemp();
    ASSERT_NE(id, 0);
    EXPECT_EQ(filasDeTrabajo("TransaccionesTemp", id), 1);
    EXPECT_EQ(std::pair(w->windowTitle(), w->lblTitulo->text()),
              std::pair(QStringLiteral("Recibo de Mercancía"), QStringLiteral("RECIBO DE MERCANCIA")));
    // "00" and the company's "01" and "11": no other type is offered.
    ASSERT_EQ(w->cmbTipoCF->count(), 3);
    // The seed has three types, and "02" is the one left out: "00" plus two of the three gives the
    // count of 3. The positions checked here matter further down, where the arrow keys move
    // between them.
    EXPECT_EQ(w->cmbTipoCF->itemText(0), QStringLiteral("Sin Comprobante Fiscal"));
    EXPECT_EQ(w->cmbTipoCF->itemData(1).toString(), QStringLiteral("01"));
    EXPECT_EQ(w->cmbTipoCF->itemData(2).toString(), QStringLiteral("11"));

    suplidor(w);
    EXPECT_EQ(w->txtContactoNombre->texto(), QStringLiteral("Ferreteria Local"));
    // Both come from the supplier's row: prNCF gives the NCF and TipoCF the type "01".
    EXPECT_EQ(w->dxNCF->text(), QStringLiteral("A0100100101"));
    EXPECT_EQ(w->cmbTipoCF->currentData().toString(), QStringLiteral("01"));
    EXPECT_TRUE(w->dxNCF->isEnabled());
    // "11" is numbered at the save: its box is closed; "00" opens it again.
    ASSERT_TRUE(activar(*principal));
    // The focus is set without a click, because a click on a combo box would open its list and the
    // arrows would then move inside it. From "01" at position 1, one Down reaches "11" at 2, and
    // two Ups go through "01" to "00" at 0.
    w->cmbTipoCF->setFocus();
    tecla(Qt::Key_Down);
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("TipoCF")).toString(), QStringLiteral("11"));
    EXPECT_FALSE(w->dxNCF->isEnabled());
    tecla(Qt::Key_Up);
    tecla(Qt::Key_Up);
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("TipoCF")).toString(), QStringLiteral("00"));
    EXPECT_TRUE(w->dxNCF->isEnabled());

    lineas(w, {{QStringLiteral("P1"), QStringLiteral("2")}});
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
    EXPECT_EQ(filasDeTrabajo("TransaccionesDetalleTemp", id), 1) << "the typed line is in the work table";
    // A serial typed for the line is in the work table of the document.
    vm().ejecutar(QStringLiteral("INSERT INTO MovimientosSerialesTemp (IdCompania, IdSucursal, IdTransaccion, "
                                 "IdDocumento, IdProducto, Serial) VALUES (1, 1, :t, 9, 'P1', 'SN-1')"),
                  {{"t", id}});
    mensajes.respuestas.push_back(QMessageBox::Yes);
    // The bar holds actions, not buttons; widgetForAction gives the button made for this one, so
    // the click takes the same path as a user's.
    QTest::mouseClick(w->dxBarMenu->widgetForAction(w->dxCancelar), Qt::LeftButton);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Cancelar este documento?")});
    for (const char *tabla : {"TransaccionesTemp", "TransaccionesDetalleTemp", "MovimientosSerialesTemp"})
        EXPECT_EQ(filasDeTrabajo(tabla, id), 0) << tabla;
    EXPECT_TRUE(w->dxDetalle->vacio());
    EXPECT_NE(w->IdTransaccionTemp(), id) << "a new document takes a new work id";
    EXPECT_EQ(filasDeTrabajo("TransaccionesTemp", w->IdTransaccionTemp()), 1);
}

// The lines live in the work table under the document's work id: posted, changed and deleted
// there as in the grid, and the save takes them from there.
TEST_P(ReciboDeMercancia, LasLineasVivenEnLaTablaDeTrabajo) {
    tdm.Sesion.ConLiquidacion = true; // Enter on the discount appends the next line
    TfmReciboDeMercancia *w = abrir();
    ASSERT_TRUE(w);
    const int id = w->IdTransaccionTemp();
    suplidor(w);
    lineas(w, {{QStringLiteral("P1"), QStringLiteral("2")}, {QStringLiteral("P2"), QStringLiteral("3")}});
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    // Reads the lines straight from the work table, in line order, under the id the window had at
    // the start. The numbers are written with fixed decimals, so that "P1 2 100.00" comes out the
    // same whichever engine holds the data. The price is the product's FOB, which the test never
    // types.
    const auto enTrabajo = [this, id] {
        QStringList r;
        vm().recorrer(QStringLiteral("SELECT IdProducto, Cantidad, FOB FROM TransaccionesDetalleTemp WHERE "
                                     "IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 9 AND IdTransaccion = :t "
                                     "ORDER BY IdTransaccionDetalle"),
                      {{"t", id}}, [&r](const QSqlQuery &q) {
                          r << q.value(0).toString() + u' ' + Dinero::desdeVariant(q.value(1)).aTexto(0) + u' ' +
                                   Dinero::desdeVariant(q.value(2)).aTexto(2);
                      });
        return r;
    };
    EXPECT_EQ(enTrabajo(), (QStringList{QStringLiteral("P1 2 100.00"), QStringLiteral("P2 3 50.00")}));
    // "Borrar" on the current line, the second.
    w->dxDetalle->ir(1);
    pulsar(w->sbBorrar);
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
    EXPECT_EQ(enTrabajo(), QStringList{QStringLiteral("P1 2 100.00")});
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F12);
    // No question is expected: the receipt comes from no order, so there is none to mark as
    // received, and its term is credit, so no payment is asked for.
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    // The first count finds P1 under the work id. The second, which names neither the id nor the
    // product, proves that the deleted P2 line was not saved anywhere.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalle WHERE IdDocumento = 9 AND "
                                        "IdTransaccion = :t AND IdProducto = 'P1'"),
                         {{"t", id}})
                  .toInt(),
              1);
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalle WHERE IdDocumento = 9")).toInt(), 1);
    EXPECT_EQ(filasDeTrabajo("TransaccionesDetalleTemp", id), 0);
}

// Takes an order through its whole course: refusal, import, save, reload and second save. The
// order line starts with 4 of 10 received, the receipt brings the other 6, and the total has to be
// 10 after the first save and still 10 after the second.
TEST_P(ReciboDeMercancia, OrdenImportaLoPendienteYF12GrabaElRecibo) {
    TfmReciboDeMercancia *w = abrir();
    ASSERT_TRUE(w);
    // A void order is refused.
    alDialogo = buscarPorNumero(QStringLiteral("58"));
    pulsar(w->sbOrden);
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral(
                  "No es posible importar este documento, debido que el estado del mismo \r\nes nulo!.")});
    EXPECT_TRUE(w->dxDetalle->vacio());
    // The refusal is wiped from the record so that the empty list expected next speaks only of
    // order 57.
    mensajes.mostrados.clear();

    alDialogo = buscarPorNumero(QStringLiteral("57"));
    pulsar(w->sbOrden);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1) << "the line received whole stays behind";
    EXPECT_EQ(importe(w, 0, "Cantidad"), Dinero(6));
    // The imported line keeps the number of the order line it came from. That link is what ties
    // the six units received to the right row of OrdenesDetalle when the receipt is saved.
    EXPECT_EQ(w->dxDetalle->valorFila(0, w->dxDetalle->indiceCampo(QStringLiteral("IdTransaccionDetalleLink"))).toInt(),
              1);
    // The rate is the order's 1.25 and not a default of 1, while the order's date, in 2020, is not
    // taken over. The expected rate is built from text, so no binary fraction comes into the
    // comparison.
    EXPECT_EQ(Dinero::desdeVariant(w->dxDatos->valor(QStringLiteral("Tasa"))), *Dinero::desdeTexto("1.25"));
    EXPECT_EQ(w->txtContactoNombre->texto(), QStringLiteral("Ferreteria Local"));
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("Fecha")).toDate(), tdm.FechaServidor()) << "the receipt's own date";

    const int trabajo = w->IdTransaccionTemp();
    // "No" to marking the order as received. The quantities are still added to it; only RecibidoEn
    // stays null, as checked below.
    mensajes.respuestas.push_back(QMessageBox::No);
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F12);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Desea marcar esta orden como recibida?")});
    // The document's counter stood at 20 and moves by 1, so the receipt is number 21, stored under
    // the work id read before the save.
    EXPECT_EQ(
        vm().valor(QStringLiteral("SELECT Numero FROM Transacciones WHERE IdDocumento = 9 AND IdTransaccion = :t"),
                   {{"t", trabajo}})
            .toInt(),
        21);
    // 4 received before plus the 6 of this receipt.
    EXPECT_EQ(Dinero::desdeVariant(vm().valor(QStringLiteral("SELECT rCantidad FROM OrdenesDetalle WHERE IdOrden = 1 "
                                                             "AND IdOrdenDetalle = 1"))),
              Dinero(10));
    EXPECT_TRUE(vm().valor(QStringLiteral("SELECT RecibidoEn FROM Ordenes WHERE IdOrden = 1")).isNull());
    EXPECT_EQ(filasDeTrabajo("TransaccionesTemp", trabajo), 0);
    EXPECT_TRUE(w->dxDetalle->vacio());

    // The saved receipt loaded for editing takes a work id of its own, as on another workstation.
    mensajes.mostrados.clear();
    // Mind the argument order: the window takes the transaction first and the document second,
    // while FilasDeTrabajo::cargarDocumento takes the document first. Both are integers, so
    // swapping them would compile.
    w->CargarDocumento(trabajo, 9);
    // A second FilasDeTrabajo loads the same receipt, playing the other workstation. Three
    // different ids have to exist at once: the saved receipt's, the window's and this one's. If
    // two of them were the same, two people editing one receipt would write over each other's
    // lines.
    FilasDeTrabajo otra(vm(), tdm.Sesion);
    const int suya = otra.cargarDocumento(9, trabajo);
    EXPECT_NE(w->IdTransaccionTemp(), trabajo);
    EXPECT_NE(w->IdTransaccionTemp(), suya);
    EXPECT_EQ(filasDeTrabajo("TransaccionesTemp", w->IdTransaccionTemp()), 1);
    EXPECT_EQ(filasDeTrabajo("TransaccionesDetalleTemp", suya), 1);
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
    EXPECT_EQ(importe(w, 0, "Cantidad"), Dinero(6));
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("Numero")).toInt(), 21);
    // A loaded receipt keeps its supplier, so the box is closed, and an order can't be imported
    // into it either: the next click on "Orden" is refused before any search.
    EXPECT_FALSE(w->cmbContactoCodigo->isEnabled());
    pulsar(w->sbOrden);
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral("Para importar un Orden debe realizarse en una nueva transacción.")});
    // Saved again as loaded: the same receipt and number, the order's quantity taken once.
    mensajes.mostrados.clear();
    mensajes.respuestas.push_back(QMessageBox::No);
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F12);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Desea marcar esta orden como recibida?")});
    // One receipt, not two, and still number 21, not 22: the edited copy goes back over the
    // original even though it was worked on under another id.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdDocumento = 9")).toInt(), 1);
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT Numero FROM Transacciones WHERE IdTransaccion = :t"), {{"t", trabajo}})
                  .toInt(),
              21);
    // A total of 16 here would mean that the receipt's six units had been added again on top of
    // those it had already given to the order.
    EXPECT_EQ(Dinero::desdeVariant(vm().valor(QStringLiteral("SELECT rCantidad FROM OrdenesDetalle WHERE IdOrden = 1 "
                                                             "AND IdOrdenDetalle = 1"))),
              Dinero(10));
}

// Works out one expense from the dialog to the total. The goods are 3 at 100 and 2 at 50, and the
// expense of 40 goes to each line by its share of the FOB value, not by its number of units.
TEST_P(ReciboDeMercancia, LaLiquidacionSeRepartePorElFobDeLasLineas) {
    tdm.Sesion.ConLiquidacion = true;
    TfmReciboDeMercancia *w = abrir();
    ASSERT_TRUE(w);
    suplidor(w);
    lineas(w, {{QStringLiteral("P1"), QStringLiteral("3")}, {QStringLiteral("P2"), QStringLiteral("2")}});
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    // The handler stands in for the dialog's own loop: it shows the dialog, drives it, hides it
    // and returns the result that the window's code will see. When the dialog can't be activated
    // or is of another class it returns Rejected, so that no key is typed into the wrong window.
    alDialogo = [](QDialog &d) {
        d.show();
        if (!activar(d)) return int(QDialog::Rejected);
        auto *dlg = qobject_cast<TfmDlgLiquidacion *>(&d);
        if (!dlg) return int(QDialog::Rejected);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Liquidación"));
        dlg->gridLiquidacion->setFocus();
        escribir(QStringLiteral("S1"));
        for (int i = 0; i < 5; ++i)
            tecla(Qt::Key_Tab); // name, kind, currency, term, amount
        escribir(QStringLiteral("40"));
        tecla(Qt::Key_Tab);
        QTest::mouseClick(dlg->bbOK, Qt::LeftButton);
        d.hide();
        return d.result();
    };
    pulsar(w->spLiquidacion);
    ASSERT_EQ(w->dxLiquidacion->filasLeidas(), 1);
    EXPECT_EQ(
        w->dxLiquidacion->valorFila(0, w->dxLiquidacion->indiceCampo(QStringLiteral("SuplidorNombre"))).toString(),
        QStringLiteral("Ferreteria Local"));
    // 300 and 100 of FOB: 30 and 10 of the 40, per unit 10 and 5.
    EXPECT_EQ(importe(w, 0, "Gastos"), Dinero(10));
    EXPECT_EQ(importe(w, 1, "Gastos"), Dinero(5));
    // Valor is the unit cost with its expense: 100 of FOB plus 10. For the second line that is 50
    // plus 5.
    EXPECT_EQ(importe(w, 0, "Valor"), Dinero(110));
    // The unit expenses add up to the whole again: 3 times 10 plus 2 times 5 is 40. The general
    // total is 3 times 110 plus 2 times 55, which is 440.
    EXPECT_EQ(Dinero::desdeVariant(w->dxDatos->valor(QStringLiteral("TotalGastos"))), Dinero(40));
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("440.00"));
}

// An expense's supplier in "Liquidación" is the one the search hands back, as it stands: "X3 "
// (Beta), not "X3" (Alfa), and a lone "X4 " (Gamma); a code typed by hand is found exactly or
// without case or trailing blanks. A second opening types into its own new row, not the first.
TEST_P(ReciboDeMercancia, ElSuplidorDeLaLiquidacionEsElQueLaBusquedaDevuelveTalCual) {
    contactosConBlancos(vm());
    tdm.Sesion.ConLiquidacion = true;
    TfmReciboDeMercancia *w = abrir();
    ASSERT_TRUE(w);
    suplidor(w);
    lineas(w, {{QStringLiteral("P1"), QStringLiteral("1")}});
    // With a name in elegido, the typed text leads to the search and that contact is picked there.
    // With a null one, the code has to be found from the text alone, and no search is expected.
    const struct {
        const char *tecleado, *elegido;
    } casos[] = {{"X", "Beta"}, {"X", "Gamma"}, {"X3", nullptr}, {"X3 ", nullptr}, {"x4", nullptr}};
    QStringList gastos;
    for (const auto &c : casos) {
        auto busqueda = c.elegido ? elegirUnaVez(QString::fromLatin1(c.elegido)) : nullptr;
        // One handler serves both dialogs. The Tab typed into the expense grid may open the search
        // while this same handler is still running, so it is entered a second time with the other
        // dialog, which goes to busqueda. If a search comes up in a case that expects none,
        // busqueda is empty and the search is rejected.
        alDialogo = [&](QDialog &d) -> int {
            auto *dlg = qobject_cast<TfmDlgLiquidacion *>(&d);
            if (!dlg) return busqueda ? busqueda(d) : int(QDialog::Rejected);
            d.show();
            if (!activar(d)) return int(QDialog::Rejected);
            dlg->gridLiquidacion->setFocus();
            escribir(QString::fromLatin1(c.tecleado));
            tecla(Qt::Key_Tab);
            d.close();
            d.hide();
            return d.result();
        };
        pulsar(w->spLiquidacion);
        // The handler holds references to variables of this pass, so it is dropped before they go
        // out of scope.
        alDialogo = nullptr;
    }
    // Each opening adds its expense below the ones before.
    const auto valor = [w](int fila, const char *campo) {
        return w->dxLiquidacion->valorFila(fila, w->dxLiquidacion->indiceCampo(QLatin1String(campo))).toString();
    };
    for (int i = 0; i < w->dxLiquidacion->filasLeidas(); ++i)
        gastos << valor(i, "IdSuplidor") + u'|' + valor(i, "SuplidorNombre");
    // In order: "X" with Beta picked keeps the trailing blank of "X3 "; "X" with Gamma gives "X4
    // "; "X3" typed matches Alfa exactly; "X3 " typed matches Beta exactly; "x4" has no exact
    // match and finds "X4 " once case and blanks are ignored. Five openings leave five rows, so
    // none was typed over an earlier one.
    EXPECT_EQ(gastos, (QStringList{"X3 |Beta", "X4 |Gamma", "X3|Alfa", "X3 |Beta", "X4 |Gamma"}));
}

// A second expense lands in a row of its own however it is started: Tab on the first one's
// amount, Down past it, or a second opening. Freight of 40.00 from S2 and 1.00 (50.00 in pesos)
// from S3 over 300.00 and 100.00 of goods: each expense saved as typed, spread 67.50 and 22.50, and
// each supplier owed its own.
TEST_P(ReciboDeMercancia, CadaGastoDeLaLiquidacionVaEnSuPropiaFila) {
    // A rate of 0.02 dollars to the peso: an expense of 1.00 US is 1 divided by 0.02, or 50.00
    // pesos. With the 40.00 from S2 that makes the 90.00 to spread.
    vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, "
                                 "'US', 'Dolar', 0.02)"));
    vm().ejecutar(
        QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, "
                       "IdMoneda, IdTermino) VALUES (1, 'S2', 'Fletes Locales', 'LOCAL', 'RD', 'CREDITO'), (1, "
                       "'S3', 'Naviera', 'LOCAL', 'US', 'CREDITO')"));
    tdm.Sesion.ConLiquidacion = true;
    TfmReciboDeMercancia *w = abrir();
    ASSERT_TRUE(w);
    // The supplier, Tab to the amount, the amount, and the key that ends it.
    const auto gasto = [](const char *suplidor, const char *valor, Qt::Key fin) {
        escribir(QString::fromLatin1(suplidor));
        for (int i = 0; i < 5; ++i)
            tecla(Qt::Key_Tab); // name, kind, currency, term, amount
        escribir(QString::fromLatin1(valor));
        tecla(fin);
    };
    const struct {
        const char *como;
        Qt::Key entre; // the key that ends the first expense
        bool segundaApertura;
    } casos[] = {{"Tab en el valor", Qt::Key_Tab, false},
                 {"Flecha abajo", Qt::Key_Down, false},
                 {"Segunda apertura", Qt::Key_Tab, true}};
    // The same window is used for the three cases. Each F12 ends one receipt and starts another,
    // so the work id is read again at the top of every pass and the queries below look only at
    // that pass's receipt.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.como);
        const int id = w->IdTransaccionTemp();
        suplidor(w);
        lineas(w, {{QStringLiteral("P1"), QStringLiteral("3")}, {QStringLiteral("P2"), QStringLiteral("2")}});
        ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
        // One function for each time the dialog is opened. Two expenses in one opening are a
        // single function with both; the third case has two functions, so the second expense is
        // typed after the dialog has been closed and opened again.
        std::vector<std::function<void()>> aperturas;
        if (c.segundaApertura)
            aperturas = {[&] { gasto("S2", "40", c.entre); }, [&] { gasto("S3", "1", Qt::Key_Tab); }};
        else
            aperturas = {[&] {
                gasto("S2", "40", c.entre);
                gasto("S3", "1", Qt::Key_Tab);
            }};
        // The loop variable hides the free function teclear: inside the handler, teclear() runs
        // the keystrokes of this opening.
        for (const auto &teclear : aperturas) {
            alDialogo = [&](QDialog &d) {
                d.show();
                auto *dlg = qobject_cast<TfmDlgLiquidacion *>(&d);
                if (!dlg || !activar(d)) return int(QDialog::Rejected);
                dlg->gridLiquidacion->setFocus();
                teclear();
                QTest::mouseClick(dlg->bbOK, Qt::LeftButton);
                d.hide();
                return d.result();
            };
            pulsar(w->spLiquidacion);
            alDialogo = nullptr;
        }
        enfocar(w->dxReferencia);
        tecla(Qt::Key_F12);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        mensajes.mostrados.clear();
        // The rows as text, each column with its decimals (-1: as it stands).
        const auto filas = [this, id](const char *sql, std::vector<int> decimales) {
            QStringList r;
            for (QSqlQuery q = vm().ejecutar(QString::fromLatin1(sql), {{"t", id}}); q.next();) {
                QStringList f;
                for (size_t i = 0; i < decimales.size(); ++i)
                    f << (decimales[i] < 0 ? q.value(int(i)).toString().trimmed()
                                           : Dinero::desdeVariant(q.value(int(i))).aTexto(decimales[i]));
                r << f.join(u' ');
            }
            return r;
        };
        EXPECT_EQ(filas("SELECT IdLiquidacion, IdSuplidor, IdMoneda, Cantidad, Total FROM Liquidacion WHERE "
                        "IdTransaccion = :t ORDER BY IdLiquidacion",
                        {-1, -1, -1, 0, 2}),
                  (QStringList{"1 S2 RD 1 40.00", "2 S3 US 1 1.00"}));
        // The 90.00 goes by FOB value, 300 and 100 of 400: 67.50 to P1 and 22.50 to P2. Gastos is
        // kept per unit, so it is 67.50 over 3, or 22.50, and 22.50 over 2, or 11.25.
        EXPECT_EQ(filas("SELECT IdProducto, Gastos FROM TransaccionesDetalle WHERE IdDocumento = 9 AND "
                        "IdTransaccion = :t ORDER BY IdTransaccionDetalle",
                        {-1, 2}),
                  (QStringList{"P1 22.50", "P2 11.25"}));
        // 400.00 of goods plus the 90.00 of expenses, in the receipt's currency.
        EXPECT_EQ(filas("SELECT TotalGastos, TotalGeneral FROM Transacciones WHERE IdDocumento = 9 AND "
                        "IdTransaccion = :t",
                        {2, 2}),
                  QStringList{"90.00 490.00"});
        // The goods' supplier is owed 400.00 without the expenses. Each expense's supplier is owed
        // its own amount in its own currency, so S3 has 1.00 US and not the 50.00 pesos used for
        // the spread.
        EXPECT_EQ(filas("SELECT IdSuplidor, Monto, IdMoneda FROM CxpTransacciones WHERE IdDocumento = 9 AND "
                        "IdTransaccionLink = :t ORDER BY IdSuplidor",
                        {-1, 2, -1}),
                  (QStringList{"S1 400.00 RD", "S2 40.00 RD", "S3 1.00 US"}));
    }
}

// The landed-cost dialog's close box with the amount still being typed: the expense takes it as Tab
// would. "58,50" is refused once and the dialog stays with its line in edit; closing again refuses
// again; Esc drops what was typed and the close then leaves the expense as it was before it.
TEST_P(ReciboDeMercancia, ElCierreDeLaLiquidacionTomaElValorQueMuestraLaCelda) {
    vm().ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, "
                                 "IdMoneda, IdTermino) VALUES (1, 'S2', 'Fletes Locales', 'LOCAL', 'RD', 'CREDITO')"));
    tdm.Sesion.ConLiquidacion = true;
    const QString noLee = QStringLiteral("El valor \"58,50\" no es válido para el campo Valor.");
    for (const char *tecleado : {"40", "58,50"}) {
        SCOPED_TRACE(tecleado);
        const bool lee = QLatin1String(tecleado) == u"40";
        TfmReciboDeMercancia *w = abrir();
        ASSERT_TRUE(w);
        suplidor(w);
        lineas(w, {{QStringLiteral("P1"), QStringLiteral("3")}});
        // Counts the calls of the handler. The checks live inside it, so a dialog that never
        // opened would let them pass unseen; the count of 1 below rules that out, and rules out a
        // second opening too.
        int dialogos = 0;
        alDialogo = [&](QDialog &d) {
            ++dialogos;
            d.show();
            auto *dlg = qobject_cast<TfmDlgLiquidacion *>(&d);
            if (!dlg || !activar(d)) return int(QDialog::Rejected);
            dlg->gridLiquidacion->setFocus();
            escribir(QStringLiteral("S2"));
            for (int i = 0; i < 5; ++i)
                tecla(Qt::Key_Tab); // name, kind, currency, term, amount
            escribir(QString::fromLatin1(tecleado));
            mensajes.mostrados.clear();
            d.close();
            EXPECT_EQ(mensajes.textos(), lee ? QStringList() : QStringList{noLee});
            // A readable amount lets the dialog close without a word. With the other, the message
            // is shown once and the dialog stays, with the line still in edit so that the user can
            // correct it.
            EXPECT_EQ(d.isVisible(), !lee);
            if (lee) return d.result();
            EXPECT_TRUE(w->dxLiquidacion->editando());
            mensajes.mostrados.clear();
            d.close();
            EXPECT_EQ(mensajes.textos(), QStringList{noLee}) << "otra vez";
            EXPECT_TRUE(d.isVisible()) << "otra vez";
            mensajes.mostrados.clear();
            // Esc drops the text in the cell, not the whole expense: the row with S2 is still
            // there afterwards, with its amount at zero, and the close no longer finds anything to
            // refuse.
            tecla(Qt::Key_Escape);
            d.close();
            EXPECT_EQ(mensajes.textos(), QStringList()) << "tras Esc";
            EXPECT_FALSE(d.isVisible()) << "tras Esc";
            d.hide();
            return d.result();
        };
        pulsar(w->spLiquidacion);
        alDialogo = nullptr;
        EXPECT_EQ(dialogos, 1);
        const ConjuntoDatos &gastos = *w->dxLiquidacion;
        EXPECT_FALSE(gastos.editando());
        ASSERT_EQ(gastos.filasLeidas(), 1);
        EXPECT_EQ(Dinero::desdeVariant(gastos.valorFila(0, gastos.indiceCampo(QStringLiteral("Valor")))),
                  lee ? Dinero(40) : Dinero());
        mensajes.mostrados.clear();
        // Closing a window with a receipt half done may ask questions. Two answers are on hand,
        // and any left over are cleared below so that they can't answer a question of the next
        // pass.
        mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes};
        // The parent is the MDI subwindow, and closing that closes the window as its own close box
        // would. The deferred deletions are then delivered by hand, because ordinary event passes
        // may leave them pending and the old window would still be there when the next one opens.
        w->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mensajes.respuestas.clear();
    }
}

// The cash term is put in the fixture before abrir(), so the new receipt starts with it. F12 then
// has to ask for the payment, and giving it up must leave the database without a receipt and the
// line still in the grid.
TEST_P(ReciboDeMercancia, UnTerminoDeContadoPideElPagoAntesDeGrabar) {
    termino = QStringLiteral("CONTADO");
    TfmReciboDeMercancia *w = abrir();
    ASSERT_TRUE(w);
    suplidor(w);
    lineas(w, {{QStringLiteral("P1"), QStringLiteral("2")}});
    // The payment dialog, offered the supplier's amount, cancelled: nothing is written.
    QString titulo;
    alDialogo = [&titulo](QDialog &d) {
        // The dialog is known by its class name, which the meta-object gives with its namespace.
        // An empty title would mean that no dialog was opened at all.
        titulo = d.metaObject()->className();
        return int(QDialog::Rejected);
    };
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F12);
    EXPECT_EQ(titulo, QStringLiteral("velmar::TfmDlgPagoDinamico"));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdDocumento = 9")).toInt(), 0);
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 1) << "the receipt stays to be saved again";
    // An editable combo box passes the focus to the line edit inside it, so either the box or a
    // widget within it is accepted.
    QWidget *foco = QApplication::focusWidget();
    EXPECT_TRUE(foco && (foco == static_cast<QWidget *>(w->cmbTermino) || w->cmbTermino->isAncestorOf(foco)))
        << "the term box";
}

// "Editar" (F2) refuses a posted receipt with its message; "Anular" (F6) voids it after the
// question, and refuses it once void.
TEST_P(ReciboDeMercancia, EditarRechazaElPosteadoYAnularLoAnula) {
    // eCompras is set as well as bCompras because this test edits with F2 besides voiding with F6;
    // the tests that only void set bCompras alone.
    principal->eCompras = principal->bCompras = QString(20, u'1');
    tdm.Sesion.ConLiquidacion = true;
    TfmReciboDeMercancia *w = abrir();
    ASSERT_TRUE(w);
    const int id = reciboGrabado(w);
    ASSERT_EQ(
        vm().valor(QStringLiteral("SELECT Numero FROM Transacciones WHERE IdTransaccion = :t"), {{"t", id}}).toInt(),
        21);
    // The receipt is marked as posted directly in its table. That stops "Editar" but not "Anular":
    // the void further down goes through on the same receipt while it is still posted.
    vm().ejecutar(QStringLiteral("UPDATE Transacciones SET Posteado = 1 WHERE IdTransaccion = :t"), {{"t", id}});
    const auto existencia = [this] {
        return Dinero::desdeVariant(vm().valor(QStringLiteral(
            "SELECT Existencia FROM InventarioExistencias WHERE IdAlmacen = '01' AND IdProducto = 'P1'")));
    };
    // The 10 of the seed plus the 2 received. The void has to bring it back to 10, and the refused
    // second void must leave it at 10 and not take another two away.
    ASSERT_EQ(existencia(), Dinero(12));

    mensajes.mostrados.clear();
    alDialogo = buscarPorNumero(QStringLiteral("21"));
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F2);
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral(
                  "No es posible editar este documento, debido que el estado del mismo \r\nes posteado!.")});
    EXPECT_TRUE(w->dxDetalle->vacio());

    mensajes.mostrados.clear();
    mensajes.respuestas.push_back(QMessageBox::Yes);
    alDialogo = buscarPorNumero(QStringLiteral("21"));
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F6);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Seguro desea anular este documento?")});
    EXPECT_EQ(
        vm().valor(QStringLiteral("SELECT Status FROM Transacciones WHERE IdTransaccion = :t"), {{"t", id}}).toString(),
        QStringLiteral("N"));
    EXPECT_EQ(existencia(), Dinero(10));

    mensajes.mostrados.clear();
    alDialogo = buscarPorNumero(QStringLiteral("21"));
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F6);
    EXPECT_EQ(mensajes.textos(),
              QStringList{
                  QStringLiteral("No es posible anular este documento, debido que el estado del mismo \r\nes nulo!.")});
    EXPECT_EQ(existencia(), Dinero(10));
}

// "Lote" and "Serial" on a line of a product that has them: the batch typed in its dialog and the
// serials captured in theirs are saved with the receipt, the serials as incoming movements of the
// receipt and in the line's note.
TEST_P(ReciboDeMercancia, ElLoteYLosSerialesDeUnaLineaSeGrabanConElRecibo) {
    // The flags are set before the line is typed, as they decide whether the product has serials
    // and batches. The quantity is 2, and two serials are captured to match it.
    vm().ejecutar(QStringLiteral("UPDATE Productos SET ConSerial = 1, ConLote = 1 WHERE IdProducto = 'P1'"));
    TfmReciboDeMercancia *w = abrir();
    ASSERT_TRUE(w);
    const int id = w->IdTransaccionTemp();
    suplidor(w);
    lineas(w, {{QStringLiteral("P1"), QStringLiteral("2")}});
    // The same handler is used for both buttons and tells the dialogs apart by class: the batch
    // dialog for "Lote", the serial one for "Serial".
    alDialogo = [](QDialog &d) {
        return dirigirDialogo(d, [](QDialog &x) {
            if (auto *l = qobject_cast<TfmDlgLote *>(&x)) {
                reescribir(l->txtNumero, QStringLiteral("L-2026"));
                clic(l->cmbVencimiento);
                // The digits are typed in the order day, month, year: 15 06 2027 is read back
                // below as 15 June 2027.
                QTest::keyClicks(l->cmbVencimiento, QStringLiteral("15062027"));
                clic(l->findChild<QPushButton *>(QStringLiteral("bbOK")));
            } else if (auto *s = qobject_cast<TfmDlgSeriales *>(&x)) {
                // Return after each serial adds it to the capture; the accept button then closes
                // the dialog with both.
                for (const char *serial : {"S-1", "S-2"}) {
                    clic(s->txtSerial);
                    teclear(QString::fromLatin1(serial));
                    QTest::keyClick(s->txtSerial, Qt::Key_Return);
                }
                clic(s->bbAceptar);
            }
        });
    };
    pulsar(w->sbLote);
    pulsar(w->sbSerial);
    alDialogo = nullptr;
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F12);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    const auto l = vm().primeraFila(QStringLiteral("SELECT LoteNumero, LoteVencimiento, Comentario FROM "
                                                   "TransaccionesDetalle WHERE IdDocumento = 9 AND IdTransaccion = :t"),
                                    {{"t", id}});
    ASSERT_TRUE(l);
    EXPECT_EQ(l->value(0).toString(), QStringLiteral("L-2026"));
    EXPECT_EQ(l->value(1).toDate(), QDate(2027, 6, 15));
    EXPECT_EQ(l->value(2).toString(), QStringLiteral("S-1, S-2"));
    QStringList seriales;
    vm().recorrer(QStringLiteral("SELECT Serial FROM MovimientosSeriales WHERE IdDocumento = 9 AND IdTransaccion = :t "
                                 "AND IdProducto = 'P1' ORDER BY Serial"),
                  {{"t", id}}, [&seriales](const QSqlQuery &q) { seriales << q.value(0).toString(); });
    EXPECT_EQ(seriales, (QStringList{QStringLiteral("S-1"), QStringLiteral("S-2")}));
}

// Tab or Enter at the end of a line whose product has serials opens their dialog before the next
// line, as the adjustments do: no "Serial" button needed, and what is typed there is saved.
TEST_P(ReciboDeMercancia, AlTerminarUnaLineaConSerialSePidenSusSeriales) {
    vm().ejecutar(QStringLiteral("UPDATE Productos SET ConSerial = 1 WHERE IdProducto = 'P1'"));
    // Tab along the row ends the line at its last column; Enter there does the same.
    int tabs = 0; // Tabs from the quantity until the dialog opened
    // Tab must come first. Its pass measures in tabs how many presses from the quantity open the
    // dialog, and the Enter pass uses that number. If the fifth Tab opened it, the Enter pass
    // presses four, which stops on the last column, and then Return.
    for (const Qt::Key fin : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(fin == Qt::Key_Tab ? "Tab" : "Enter");
        // The window of the previous pass is closed first, so that abrir(), which takes the active
        // subwindow, can only get the new one.
        principal->Area()->closeAllSubWindows();
        esperar();
        TfmReciboDeMercancia *w = abrir();
        ASSERT_TRUE(w);
        const int id = w->IdTransaccionTemp();
        suplidor(w);
        // Each pass has serials of its own, since both receipts stay in the same database and the
        // same serial would otherwise come in twice.
        const QStringList seriales = fin == Qt::Key_Tab ? QStringList{QStringLiteral("S-1"), QStringLiteral("S-2")}
                                                        : QStringList{QStringLiteral("S-3"), QStringLiteral("S-4")};
        int dialogos = 0;
        alDialogo = [&dialogos, &seriales](QDialog &d) {
            return dirigirDialogo(d, [&dialogos, &seriales](QDialog &x) {
                auto *s = qobject_cast<TfmDlgSeriales *>(&x);
                if (!s) return;
                ++dialogos;
                for (const QString &serial : seriales) {
                    clic(s->txtSerial);
                    teclear(serial);
                    QTest::keyClick(s->txtSerial, Qt::Key_Return);
                }
                clic(s->bbAceptar);
            });
        };
        // The line is typed here step by step and not through lineas(), because how the line ends
        // is the very thing under test.
        for (int i = 0; i < 60; ++i) {
            QWidget *f = QApplication::focusWidget();
            if (f && (f == w->gridLineas || w->gridLineas->isAncestorOf(f))) break;
            tecla(Qt::Key_Tab);
        }
        escribir(QStringLiteral("P1"));
        for (int i = 0; i < 4; ++i)
            tecla(Qt::Key_Tab); // name, warehouse, customer, quantity
        conControl(Qt::Key_A);
        escribir(QStringLiteral("2"));
        if (fin == Qt::Key_Tab) {
            // Stops at the press that opens the dialog. The limit of 8 ends the loop if it never
            // opens, and the count checked below then fails.
            while (tabs < 8 && dialogos == 0) {
                tecla(Qt::Key_Tab);
                ++tabs;
            }
        } else {
            // To the last column by Tab, then Enter.
            for (int i = 1; i < tabs; ++i)
                tecla(Qt::Key_Tab);
            // Reaching the last column must not open the dialog by itself; only leaving it does.
            EXPECT_EQ(dialogos, 0);
            tecla(Qt::Key_Return);
        }
        alDialogo = nullptr;
        EXPECT_EQ(dialogos, 1);
        enfocar(w->dxReferencia);
        tecla(Qt::Key_F12);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        // The line's note holds the serials joined by a comma and a blank, in the order they were
        // captured.
        EXPECT_EQ(vm().valor(QStringLiteral("SELECT Comentario FROM TransaccionesDetalle WHERE IdDocumento = 9 AND "
                                            "IdTransaccion = :t"),
                             {{"t", id}})
                      .toString(),
                  seriales.join(QStringLiteral(", ")));
        EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM MovimientosSeriales WHERE IdDocumento = 9 AND "
                                            "IdTransaccion = :t AND IdProducto = 'P1'"),
                             {{"t", id}})
                      .toInt(),
                  2);
    }
}

// "Anular" that fails inside its transaction asks the save's question instead of showing the
// database's error, leaves the receipt as it was and ends as a void does.
TEST_P(ReciboDeMercancia, UnaAnulacionFallidaPreguntaSiVerElError) {
    principal->bCompras = QString(20, u'1');
    TfmReciboDeMercancia *w = abrir();
    ASSERT_TRUE(w);
    const int id = reciboGrabado(w);
    ASSERT_EQ(
        vm().valor(QStringLiteral("SELECT Status FROM Transacciones WHERE IdTransaccion = :t"), {{"t", id}}).toString(),
        QStringLiteral("A"));
    // The lines refuse to be zeroed.
    if (vm().motor() == db::Motor::PostgreSQL) {
        // The trigger makes the void fail halfway, at its update of the lines. PostgreSQL needs a
        // separate function that raises the exception, while SQLite takes the body inside the
        // trigger and aborts with RAISE. Both are set after the receipt is saved, so that only the
        // void runs into them.
        vm().ejecutar(QStringLiteral("CREATE FUNCTION sin_anular() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                                     "'lineas bloqueadas'; END $$ LANGUAGE plpgsql"));
        vm().ejecutar(QStringLiteral("CREATE TRIGGER sin_anular BEFORE UPDATE ON TransaccionesDetalle FOR EACH ROW "
                                     "EXECUTE FUNCTION sin_anular()"));
    } else {
        vm().ejecutar(QStringLiteral("CREATE TRIGGER sin_anular BEFORE UPDATE ON TransaccionesDetalle BEGIN SELECT "
                                     "RAISE(ABORT, 'lineas bloqueadas'); END"));
    }
    mensajes.mostrados.clear();
    // The answers are taken in the order the questions come: first yes to the void, then no to
    // seeing the error. With the "No", the database's own text is never shown, so just two
    // messages are expected.
    mensajes.respuestas.push_back(QMessageBox::Yes); // "Seguro desea anular este documento?"
    mensajes.respuestas.push_back(QMessageBox::No);  // "Ver error?"
    alDialogo = buscarPorNumero(QStringLiteral("21"));
    enfocar(w->dxNCF);
    tecla(Qt::Key_F6);
    EXPECT_EQ(mensajes.textos(), (QStringList{QStringLiteral("Seguro desea anular este documento?"),
                                              QStringLiteral("El proceso no terminó satisfactoriamente. Ver error?")}));
    // The status is still A and the stock still 12: what the void had changed before it failed was
    // undone together with the rest.
    EXPECT_EQ(
        vm().valor(QStringLiteral("SELECT Status FROM Transacciones WHERE IdTransaccion = :t"), {{"t", id}}).toString(),
        QStringLiteral("A"));
    EXPECT_EQ(Dinero::desdeVariant(vm().valor(QStringLiteral(
                  "SELECT Existencia FROM InventarioExistencias WHERE IdAlmacen = '01' AND IdProducto = 'P1'"))),
              Dinero(12))
        << "rolled back";
    // Then the window goes on with the base void handler, as after a void: a new document, the
    // focus on its first control.
    QWidget *trasElFallo = QApplication::focusWidget();
    // The void was started from the NCF box and not from the reference box, so that the focus
    // having moved shows that the window went on to a new document. The widget is remembered to
    // compare with where a void that succeeds leaves the focus.
    EXPECT_NE(trasElFallo, w->dxNCF);
    // The same void, now let through, ends the same way.
    vm().ejecutar(vm().motor() == db::Motor::PostgreSQL
                      ? QStringLiteral("DROP TRIGGER sin_anular ON TransaccionesDetalle")
                      : QStringLiteral("DROP TRIGGER sin_anular"));
    // A new answer and a new search are queued, as those of the failed attempt have been used up.
    // This time a single answer is enough, because no error question follows.
    mensajes.respuestas.push_back(QMessageBox::Yes);
    alDialogo = buscarPorNumero(QStringLiteral("21"));
    enfocar(w->dxNCF);
    tecla(Qt::Key_F6);
    ASSERT_EQ(
        vm().valor(QStringLiteral("SELECT Status FROM Transacciones WHERE IdTransaccion = :t"), {{"t", id}}).toString(),
        QStringLiteral("N"));
    EXPECT_EQ(QApplication::focusWidget(), trasElFallo);
}

// Every cash expense group asks for its payment before the save begins: cancelling one writes
// nothing.
TEST_P(ReciboDeMercancia, CancelarElPagoDeUnGastoDeContadoNoGrabaNada) {
    tdm.Sesion.ConLiquidacion = true;
    TfmReciboDeMercancia *w = abrir();
    ASSERT_TRUE(w);
    suplidor(w);
    lineas(w, {{QStringLiteral("P1"), QStringLiteral("2")}});
    // The expense is put straight into the dataset without going through the dialog, so each field
    // the save needs is given here, with Total as 1 times 40. The header keeps its credit term and
    // only the expense is cash, so the one payment dialog expected can only be the expense's.
    w->dxLiquidacion->agregar();
    for (const auto &[campo, valor] : std::initializer_list<std::pair<const char *, QVariant>>{
             {"IdLiquidacion", 1},
             {"IdSuplidor", QStringLiteral("S1")},
             {"SuplidorNombre", QStringLiteral("Ferreteria Local")},
             {"IdMoneda", QStringLiteral("RD")},
             {"IdTermino", QStringLiteral("CONTADO")},
             {"Cantidad", QVariant::fromValue(Dinero(1))},
             {"Valor", QVariant::fromValue(Dinero(40))},
             {"Total", QVariant::fromValue(Dinero(40))}})
        w->dxLiquidacion->setValor(QLatin1String(campo), valor);
    w->dxLiquidacion->grabar();
    QStringList dialogos;
    alDialogo = [&dialogos](QDialog &d) {
        dialogos << d.metaObject()->className();
        return int(QDialog::Rejected);
    };
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F12);
    EXPECT_EQ(dialogos, QStringList{QStringLiteral("velmar::TfmDlgPagoDinamico")})
        << "the expense's, the term is credit";
    // Neither the receipt nor any debt is written, since the payment is asked for before the save
    // starts. There is nothing to undo.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdDocumento = 9")).toInt(), 0);
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM CxpTransacciones")).toInt(), 0);
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 1) << "the receipt stays to be saved again";
}

// With a global cost the FOB column is captioned "Costo" and priced at the average cost; the
// expense grid offers the company's kinds of expense in their order.
TEST_P(ReciboDeMercancia, ElCostoGlobalYLasListasDeLaLiquidacion) {
    // The average of 80 is different from the FOB of 100, so the price that appears in the line
    // shows which of the two was used.
    vm().ejecutar(QStringLiteral("UPDATE Productos SET CostoPromedio = 80 WHERE IdProducto = 'P1'"));
    // Inserted in the opposite order to their Orden, so a list that followed insertion would come
    // out as Seguro, Flete and fail.
    vm().ejecutar(QStringLiteral("INSERT INTO LiquidacionGastos (IdCompania, IdLiquidacionGasto, Orden) VALUES (1, "
                                 "'Seguro', 2), (1, 'Flete', 1)"));
    tdm.Sesion.RecMercCostoGlobal = true;
    TfmReciboDeMercancia *w = abrir();
    ASSERT_TRUE(w);
    const int fob = w->dxDetalle->indiceCampo(QStringLiteral("FOB"));
    // The field's index in the dataset is used as the column of the grid's model: the two go in
    // step.
    EXPECT_EQ(w->gridLineas->model()->headerData(fob, Qt::Horizontal).toString(), QStringLiteral("Costo"));
    suplidor(w);
    // The line is begun by hand because it has to stay in edit: the price is read from the current
    // row as soon as the product cell is left, before anything else is typed.
    for (int i = 0; i < 60; ++i) {
        QWidget *f = QApplication::focusWidget();
        if (f && (f == w->gridLineas || w->gridLineas->isAncestorOf(f))) break;
        tecla(Qt::Key_Tab);
    }
    escribir(QStringLiteral("P1"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(Dinero::desdeVariant(w->dxDetalle->valor(QStringLiteral("FOB"))), Dinero(80)) << "the average cost";

    QStringList kinds;
    alDialogo = [&kinds](QDialog &d) {
        d.show();
        if (!activar(d)) return int(QDialog::Rejected);
        auto *dlg = qobject_cast<TfmDlgLiquidacion *>(&d);
        if (!dlg) return int(QDialog::Rejected);
        dlg->gridLiquidacion->setFocus();
        escribir(QStringLiteral("S1"));
        tecla(Qt::Key_Tab); // name
        tecla(Qt::Key_Tab); // kind
        // The list exists only while the cell of the kind is being edited, so it is looked for
        // after the two Tabs. If it isn't found, kinds stays empty and the comparison at the end
        // fails.
        if (auto *lista = d.findChild<QComboBox *>(QStringLiteral("listaDeCelda")))
            for (int i = 0; i < lista->count(); ++i)
                kinds << lista->itemText(i);
        d.reject();
        return d.result();
    };
    pulsar(w->spLiquidacion);
    EXPECT_EQ(kinds, (QStringList{QStringLiteral("Flete"), QStringLiteral("Seguro")}));
}

// "Por Lote" in the bar opens the batch printing dialog for goods receipts, proposing the day's
// receipts of the session's user.
TEST_P(ReciboDeMercancia, PorLoteAbreLaImpresionPorLoteDeRecibos) {
    // A receipt is saved first so that the dialog has one to propose. As it is the only one, both
    // ends of the range must be its number.
    TfmReciboDeMercancia *w = abrir();
    ASSERT_TRUE(w);
    suplidor(w);
    lineas(w, {{QStringLiteral("P1"), QStringLiteral("2")}});
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    std::deque<PasoDeDialogo> pasos;
    // The step is added to the queue after the handler has been made from it, so the handler works
    // on this same deque, which must outlive the click. The checks run inside the step; the queue
    // being empty afterwards is the proof that they ran.
    alDialogo = dialogosEnOrden(pasos);
    CriteriosDeLote criterios;
    pasos.push_back([&](QDialog &d) {
        auto *lote = qobject_cast<TfmDlgImpresionPorLote *>(&d);
        EXPECT_TRUE(lote) << d.metaObject()->className();
        if (!lote) return int(QDialog::Rejected);
        // The criteria are copied out so that they can be checked once the dialog has gone.
        criterios = lote->criterios();
        // The range holds the receipt just saved, on SQLite too, where its day is stored bare.
        const int numero =
            tdm.Velmar().valor(QStringLiteral("SELECT MAX(Numero) FROM Transacciones WHERE IdDocumento = 9")).toInt();
        EXPECT_GT(numero, 0);
        EXPECT_EQ(std::pair(lote->seNDesde->entero(), lote->seNHasta->entero()), std::pair(numero, numero));
        clic(lote->sbCancelar);
        return int(QDialog::Rejected);
    });
    QWidget *boton = w->dxBarMenu->widgetForAction(w->dxImprimirPorLote);
    ASSERT_TRUE(boton) << "Por Lote is in the bar";
    ASSERT_TRUE(activar(*principal));
    QTest::mouseClick(boton, Qt::LeftButton);
    esperar();
    EXPECT_TRUE(pasos.empty());
    EXPECT_EQ(criterios.IdDocumento, 9);
    EXPECT_EQ(criterios.Usuario, tdm.Sesion.Usuario.trimmed());
    EXPECT_EQ(std::pair(criterios.FDesde, criterios.FHasta), std::pair(QDate::currentDate(), QDate::currentDate()));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

// Runs the suite once for each database engine; GetParam() tells a test which one it has. The
// tests below are included too, because googletest instantiates a suite with its tests wherever
// they stand in the file.
VELMAR_EN_AMBOS_MOTORES(ReciboDeMercancia);

// "Imprimir" (F9) with lines saves the receipt and prints it by product through the copy rows of 2
// and 1 copies on the CUPS-PDF queue, with the fiscal receipt's legend; found again after its void,
// it prints "NULO".
TEST_P(ReciboDeMercancia, ImprimirGrabaYLasCopiasLleganALaColaCups) {
    // Prints to a real CUPS-PDF queue, so the test is skipped where there is none. The first print
    // is checked in the PDFs, the one after the void through a recorded output.
    ColaCupsDePrueba cups;
    if (!cups.disponible()) GTEST_SKIP() << ColaCupsDePrueba::sinCups;
    principal->bCompras = QString(20, u'1');
    tdm.ImpresoraDocumentos = tdm.ImpresoraImpresora1 = cups.cola;
    // The rows are inserted with the second one first. The jobs are still expected in the order of
    // IdImpresion: the two copies of row 1, then the single one of row 2.
    copia(9, 2, "Impresora 1", 1);
    copia(9, 1, "Documentos", 2);
    TfmReciboDeMercancia *w = abrir();
    ASSERT_TRUE(w);
    // The window's title becomes the title of the print job. A unique one, with the engine's name
    // in it, lets the test find its own jobs among others in the queue.
    w->setWindowTitle(cups.tituloUnico(("recibo " + nombreMotor(GetParam())).toUtf8().constData()));
    const int id = w->IdTransaccionTemp();
    grabarEImprimir(w, {{QStringLiteral("P1"), QStringLiteral("2")}});
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Imprimir documento con información del cliente.")});
    ASSERT_EQ(vm().valor(QStringLiteral("SELECT strNumero FROM Transacciones WHERE IdTransaccion = :t"), {{"t", id}})
                  .toString(),
              QStringLiteral("RM-000021"));
    // One job for each copy row, with the number of copies inside the job: two jobs, not three.
    const auto trabajos = cups.esperarTrabajos(w->windowTitle(), 2);
    ASSERT_EQ(trabajos.size(), 2);
    const QString primero = cups.pdfCompletado(trabajos[0], 2);
    const QString segundo = cups.pdfCompletado(trabajos[1], 1);
    for (const QString &pdf : {primero, segundo}) {
        const QString texto = textoPaginaPdf(pdf, 1);
        for (const char *t : {"RECIBO DE MERCANCIA", "RM-000021", "FACTURA VALIDA PARA CREDITO FISCAL",
                              "Ferreteria Local", "Nevera", "SUBTOTAL:", "RECIBIDO CONFORME"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
        EXPECT_FALSE(texto.contains(QStringLiteral("NULO")));
    }

    // Void, then found by its number and printed again.
    mensajes.respuestas.push_back(QMessageBox::Yes);
    alDialogo = buscarPorNumero(QStringLiteral("21"));
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F6);
    // From here on the output is recorded instead of sent to the queue. The same two copy rows
    // apply, so the record must show the same queue with 2 copies and then 1.
    SalidaGrabada grabada;
    w->salidaDePrueba = &grabada;
    mensajes.mostrados.clear();
    mensajes.respuestas.push_back(QMessageBox::No);
    alDialogo = buscarPorNumero(QStringLiteral("21"));
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F9);
    EXPECT_EQ(grabada.hechos, (QStringList{cups.cola + QStringLiteral(" x2"), cups.cola + QStringLiteral(" x1")}));
    EXPECT_TRUE(grabada.texto.contains(QStringLiteral("NULO"))) << grabada.texto.toStdString();
    EXPECT_TRUE(grabada.texto.contains(QStringLiteral("RM-000021")));
}

// A receipt with expense lines prints on the landed-cost layout whatever the customer question
// answers; without them the answer picks the product or the customer layout.
TEST_P(ReciboDeMercancia, ConGastosSeImprimeLaLiquidacionSeaCualSeaLaRespuesta) {
    // No copy rows are set up, so each print is a preview, and the recorder notes it as "vista "
    // followed by the window's title.
    TfmReciboDeMercancia *w = abrir();
    ASSERT_TRUE(w);
    SalidaGrabada grabada;
    w->salidaDePrueba = &grabada;
    grabarEImprimir(w, {{QStringLiteral("P1"), QStringLiteral("2")}});
    const int recibo =
        vm().valor(QStringLiteral("SELECT IdTransaccion FROM Transacciones WHERE IdDocumento = 9")).toInt();
    ASSERT_GT(recibo, 0);
    EXPECT_EQ(grabada.hechos, QStringList{QStringLiteral("vista ") + w->windowTitle()});
    // The field informe is only for the trace; what is compared is the text of the page. The cases
    // without expenses have to come first, because the expense row added for the others stays with
    // the receipt.
    const struct Caso {
        bool gastos;
        QMessageBox::StandardButton respuesta;
        const char *informe;
        const char *texto;
    } casos[] = {
        {false, QMessageBox::No, "ppRTrans", "FOB"},
        {false, QMessageBox::Yes, "ppRTrans2", "FOB"},
        {true, QMessageBox::No, "ppRLTrans", "Liquidación"},
        {true, QMessageBox::Yes, "ppRLTrans", "Liquidación"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.informe);
        // The expense is added to the saved receipt directly in its table. WHERE NOT EXISTS makes
        // the insert do nothing in the second case with expenses, where the row is already there.
        if (c.gastos)
            vm().ejecutar(QStringLiteral("INSERT INTO Liquidacion (IdCompania, IdSucursal, IdTransaccion, IdDocumento, "
                                         "IdLiquidacion, IdSuplidor, SuplidorNombre, IdMoneda, IdTermino, "
                                         "IdLiquidacionGasto, Cantidad, Valor, Total) SELECT 1, 1, :t, 9, 1, 'S1', "
                                         "'Ferreteria Local', 'RD', 'CREDITO', 'Flete', 1, 40, 40 WHERE NOT EXISTS "
                                         "(SELECT 1 FROM Liquidacion WHERE IdTransaccion = :t)"),
                          {{"t", recibo}});
        mensajes.mostrados.clear();
        mensajes.respuestas.push_back(c.respuesta);
        alDialogo = buscarPorNumero(QStringLiteral("21"));
        enfocar(w->dxReferencia);
        tecla(Qt::Key_F9);
        EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Imprimir documento con información del cliente.")});
        EXPECT_TRUE(grabada.texto.contains(QString::fromUtf8(c.texto))) << grabada.texto.toStdString();
        EXPECT_EQ(grabada.texto.contains(QStringLiteral("Flete")), c.gastos);
    }
}

// A role that may not see costs prints the layouts made without them ("SC"), and without one of
// those the built-in layout with no price, cost or total; a role that sees costs keeps its own.
TEST_P(ReciboDeMercancia, SinVerCostosSeImprimeLaHojaSinCostos) {
    // One saved receipt is printed again and again while the session's right to see costs changes.
    // The first print shows 200.00, 2 at 100, which proves that the amounts missing later were
    // there to be hidden.
    TfmReciboDeMercancia *w = abrir();
    ASSERT_TRUE(w);
    SalidaGrabada grabada;
    w->salidaDePrueba = &grabada;
    grabarEImprimir(w, {{QStringLiteral("P1"), QStringLiteral("2")}});
    ASSERT_TRUE(grabada.texto.contains(QStringLiteral("200.00"))) << grabada.texto.toStdString();
    // Finds receipt 21 and prints it again, returning only the text of that print: the recorder is
    // emptied first, or a price from an earlier print could still be found in it.
    const auto reimprimir = [&] {
        grabada.texto.clear();
        mensajes.mostrados.clear();
        mensajes.respuestas.push_back(QMessageBox::No);
        alDialogo = buscarPorNumero(QStringLiteral("21"));
        enfocar(w->dxReferencia);
        tecla(Qt::Key_F9);
        EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Imprimir documento con información del cliente.")});
        return grabada.texto;
    };
    // Changed after the window was opened, since abrir() sets it to true. The right is looked at
    // when printing, so the same open window gives both kinds of page.
    tdm.Sesion.PuedeVerCostos = false;
    const QString sinCostos = reimprimir();
    for (const char *t : {"RECIBO DE MERCANCIA", "Nevera", "CANTIDAD", "RECIBIDO CONFORME"})
        EXPECT_TRUE(sinCostos.contains(QString::fromUtf8(t))) << t << "\n" << sinCostos.toStdString();
    for (const char *t : {"FOB", "100.00", "200.00", "SUBTOTAL:", "TOTAL:"})
        EXPECT_FALSE(sinCostos.contains(QString::fromUtf8(t))) << t << "\n" << sinCostos.toStdString();

    // A layout file of each kind: the role takes the one made for it.
    for (const char *informe : {"ppRTrans", "ppRTransSC"}) {
        QDir(programa.path()).mkpath(QStringLiteral("Documentos"));
        // A minimal layout whose label carries its own name. Its text, "ARCHIVO ppRTransSC P1" for
        // instance, says by itself which file was used. Both files are in place before either
        // print, so it is the role that decides between them and not which one exists.
        const Diseno d = ConstructorDiseno(QStringLiteral("archivo"))
                             .papel(215.9, 279.4)
                             .detalle(6)
                             .etiqueta(QStringLiteral("ARCHIVO ") + QString::fromLatin1(informe), {0, 0, 80, 5})
                             .campo(QStringLiteral("IdProducto"), {80, 0, 40, 5})
                             .construir();
        ASSERT_TRUE(guardarDiseno(d, rutaDiseno(programa.path(), tdm.Sesion.SucursalNC,
                                                QStringLiteral("fmReciboDeMercancia"), QString::fromLatin1(informe))));
    }
    EXPECT_EQ(reimprimir().trimmed(), QStringLiteral("ARCHIVO ppRTransSC P1"));
    tdm.Sesion.PuedeVerCostos = true;
    EXPECT_EQ(reimprimir().trimmed(), QStringLiteral("ARCHIVO ppRTrans P1"));
}

// With no printer installed the receipt is saved anyway, a new one started, and the save's own
// question offers the error.
TEST_P(ReciboDeMercancia, UnaImpresionFallidaTrasGrabarLoPreguntaYElReciboQuedaGrabado) {
    // The list of printers is replaced by an empty one, so the test doesn't depend on the
    // machine's printers. The guard puts the real source back even if an ASSERT leaves the test
    // early; otherwise later tests would find no printers either.
    plataforma::fijarFuenteImpresoras([] { return plataforma::ListaImpresoras{}; });
    const auto restaurar = qScopeGuard([] { plataforma::fijarFuenteImpresoras({}); });
    // The copy row is needed for the failure: without one the receipt would only be previewed and
    // no printer would be looked for.
    copia(9, 1, "Documentos", 1);
    TfmReciboDeMercancia *w = abrir();
    ASSERT_TRUE(w);
    const int trabajo = w->IdTransaccionTemp();
    mensajes.respuestas.push_back(QMessageBox::No);
    mensajes.respuestas.push_back(QMessageBox::Yes); // "Ver error?"
    suplidor(w);
    lineas(w, {{QStringLiteral("P1"), QStringLiteral("2")}});
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F9);
    // Three messages with two answers: the last is the error itself, shown because the second
    // answer was yes.
    EXPECT_EQ(mensajes.textos(),
              (QStringList{QStringLiteral("Imprimir documento con información del cliente."),
                           QStringLiteral("No fue posible imprimir este documento,\r\npero el mismo fue aplicado "
                                          "satisfactoriamente!. Ver error?"),
                           QStringLiteral("No hay impresoras instaladas.")}));
    // The receipt has its number although the print failed, and the window has already moved to
    // another work id. Printing comes after the save and can't undo it.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT strNumero FROM Transacciones WHERE IdDocumento = 9")).toString(),
              QStringLiteral("RM-000021"));
    EXPECT_NE(w->IdTransaccionTemp(), trabajo);
    EXPECT_TRUE(w->dxDetalle->vacio());
}

// "Etiqueta" prints the current line's product once per copy of each label row: rows of 2 and 1
// give three labels on the CUPS-PDF queue, with the product's code under its bar code; without
// rows the label is previewed with the window's caption.
TEST_P(ReciboDeMercancia, LaEtiquetaSaleUnaVezPorCopiaDeCadaFila) {
    vm().ejecutar(QStringLiteral("UPDATE Productos SET IdProductoSuplidor = 'NV-77' WHERE IdProducto = 'P1'"));
    TfmReciboDeMercancia *w = abrir();
    ASSERT_TRUE(w);
    SalidaGrabada grabada;
    w->salidaDePrueba = &grabada;
    suplidor(w);
    lineas(w, {{QStringLiteral("P1"), QStringLiteral("2")}});
    // There are no copy rows for document 100 yet, so this click previews the label. This part
    // comes before the skip so that it is checked on machines without CUPS too.
    pulsar(w->sbEtiqueta);
    EXPECT_EQ(grabada.hechos, QStringList{QStringLiteral("vista ") + w->windowTitle()});
    for (const char *t : {"Nevera", "CODIGO LOCAL", "P1", "CODIGO NO LOCAL", "NV-77"})
        EXPECT_TRUE(grabada.texto.contains(QString::fromUtf8(t))) << t << "\n" << grabada.texto.toStdString();

    ColaCupsDePrueba cups;
    if (!cups.disponible()) GTEST_SKIP() << ColaCupsDePrueba::sinCups;
    // A null output sends the printing back to the real queue for the second half.
    w->salidaDePrueba = nullptr;
    tdm.ImpresoraDocumentos = tdm.ImpresoraImpresora1 = cups.cola;
    // Labels take their copy rows from document 100, not from the receipt's 9. As with the
    // receipt, row 1 with two copies prints before row 2, although it is inserted later.
    copia(100, 2, "Impresora 1", 1);
    copia(100, 1, "Documentos", 2);
    w->setWindowTitle(cups.tituloUnico(("etiqueta " + nombreMotor(GetParam())).toUtf8().constData()));
    pulsar(w->sbEtiqueta);
    const auto trabajos = cups.esperarTrabajos(w->windowTitle(), 2);
    ASSERT_EQ(trabajos.size(), 2);
    const QString primero = cups.pdfCompletado(trabajos[0], 2);
    const QString segundo = cups.pdfCompletado(trabajos[1], 1);
    for (const QString &pdf : {primero, segundo}) {
        const QString texto = textoPaginaPdf(pdf, 1);
        for (const char *t : {"Nevera", "CODIGO LOCAL", "P1", "NV-77"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
        // Across the middle of the bars: "*P1*" is four characters of five bars each.
        const QImage hoja = imagenPaginaPdf(pdf, 1, 300);
        // Millimetres to pixels of an image drawn at 300 dots per inch. The row scanned is at 3 +
        // 11 + 7, or 21 mm, which is pixel 248; across, it goes from 1 mm, pixel 12, to 100 mm,
        // pixel 1181.
        const auto px = [](double mm) { return qRound(mm * 300 / 25.4); };
        int barras = 0;
        bool enBarra = false;
        for (int x = px(1); x < px(100); ++x) {
            const bool oscuro = qGray(hoja.pixel(x, px(3 + 11 + 7))) < 128;
            // A bar is counted only where light turns to dark, so a wide bar counts once like a
            // narrow one. The threshold of 128 on the grey value gives the blurred edges of the
            // bars to one side or the other.
            barras += oscuro && !enBarra;
            enBarra = oscuro;
        }
        EXPECT_EQ(barras, 20);
    }
}
