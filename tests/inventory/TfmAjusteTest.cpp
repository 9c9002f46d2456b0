// The entry and exit adjustment windows inside the main window, used with keys and clicks: a line's
// cost from the product's last cost and the unit's factor, the exit's total summed by the server
// over its work rows, save (F12), "Editar" and "Anular" by number, and the refusals.
#include "ArchivoDiseno.h"
#include "BuscarPorNumero.h"
#include "CodigosConBlancos.h"
#include "ColaCups.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "ComprobarInvariantes.h"
#include "ConVentanaPrincipal.h"
#include "ConstructorDiseno.h"
#include "GrillaLineas.h"
#include "PieDeGrilla.h"
#include "TfmAjusteDeEntrada.h"
#include "TfmAjusteDeSalida.h"
#include "TfmDlgMisFavoritos.h"
#include "TfmDlgRegistroDeConteoFisico.h"
#include "TfmDlgSeriales.h"
#include "TfmMain.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"
#include "VistaDePrueba.h"

#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Drives the adjustment windows and the physical count as a clerk would, and checks what reaches
// the stock, the work tables, the printouts and the message list. The fixture prepares one
// product, P1, bought by a box of 12 and counted by the unit, and its helpers open windows, type
// lines and press toolbar buttons. A test queues its answers and its dialog handler before the
// action that needs them, and clears the recorded messages before checking new ones. Window 306 is
// the entry, saved as document 17, 307 the exit, saved as 18, and 309 the count, whose differences
// become an exit.
class Ajustes : public ConVentanaPrincipal {
protected:
    // P1 has a last cost of 5, factors for Caja (12) and Unidad (1), and 100 units on hand; Libra
    // exists as a unit but has no factor for it. Both adjustment kinds have their counter at 40
    // with a step of 1, so the first one saved is number 41. The warehouse is inserted only if it
    // is not there, which keeps the insert from colliding with an existing row.
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasInventario(registro);
        const char *sql[] = {
            "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, FOB, CostoUltimo, "
            "CostoPromedio, ConImpuesto, ConInventario, IdProductoUnidadDeCompra, IdProductoUnidadBase, "
            "IdMonedaDeCompra, Activo) VALUES (1, 'P1', 'Tornillo', 'Tornillo', 9, 5, 5, 0, 1, 'Caja', 'Unidad', "
            "'RD', 1)",
            "INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, Activo) VALUES (1, 'Caja', 1), "
            "(1, 'Libra', 1), (1, 'Unidad', 1)",
            "INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) VALUES "
            "(1, 'P1', 'Caja', 12), (1, 'P1', 'Unidad', 1)",
            "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden) "
            "VALUES (1, '01', 'P1', 100, 0, 0)",
            "INSERT INTO Almacenes (IdCompania, IdAlmacen, AlmacenNombre, Activo) SELECT 1, '01', 'Principal', 1 "
            "WHERE NOT EXISTS (SELECT 1 FROM Almacenes WHERE IdCompania = 1 AND IdAlmacen = '01')",
            "UPDATE Documentos SET Numero = 40, Inc = 1, Mascarilla = '######' WHERE IdCompania = 1 AND "
            "IdSucursal = 1 AND IdDocumento IN (17, 18)",
        };
        for (const char *s : sql)
            vm().ejecutar(QString::fromLatin1(s));
    }
    // Works for both kinds because entry and exit derive from the class it returns. Null means
    // that no window became active or that it is not an adjustment, so the tests assert it.
    TfmAjuste *abrir(int id) {
        tdm.Sesion.IdAlmacen = QStringLiteral("01");
        tdm.Sesion.DecimalesEnValores = 2;
        principal->AbrirVentana(id);
        esperar();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return qobject_cast<TfmAjuste *>(marco ? marco->widget() : nullptr);
    }
    // The physical count (309), on the session's warehouse.
    TfmDlgRegistroDeConteoFisico *abrirConteo() {
        // Only the warehouse is set here; the count window takes it as the one selected when it
        // opens.
        tdm.Sesion.IdAlmacen = QStringLiteral("01");
        principal->AbrirVentana(309);
        esperar();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return qobject_cast<TfmDlgRegistroDeConteoFisico *>(marco ? marco->widget() : nullptr);
    }
    // "Ajustar" in the count window, answered Yes: the exit adjustment it opens.
    TfmAjusteDeSalida *ajustar(TfmDlgRegistroDeConteoFisico *c) {
        // Returns null instead of asserting, because GoogleTest's fatal assertions can only be
        // used in functions that return void.
        if (!activar(*principal)) return nullptr;
        // The answer is queued before the click, since the question is asked while the click is
        // still being handled.
        mensajes.respuestas = {QMessageBox::Yes};
        QTest::mouseClick(c->dxBarMenu->widgetForAction(c->dxAjustar), Qt::LeftButton);
        esperar();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        // The adjustment opens as a new subwindow and becomes the active one. If the count window
        // were still in front, the cast would give null.
        return qobject_cast<TfmAjusteDeSalida *>(marco ? marco->widget() : nullptr);
    }
    static void esperar() {
        // Runs the event queue several times, so that events posted by a handler in one pass are
        // dealt with in the next.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget *foco = QApplication::focusWidget();
        // Without this check a lost focus would send the key to a null widget; with it, the test
        // reports why the typing stopped.
        ASSERT_TRUE(foco) << "no control has the focus";
        QTest::keyClick(foco, k, m);
        esperar();
    }
    static void escribir(const QString &texto) {
        teclear(texto);
        esperar();
    }
    // Clicks like a person, so the control that had the focus is left and its pending edit is
    // taken before the next step.
    void enfocar(QWidget *w) {
        ASSERT_TRUE(activar(*principal));
        clic(w);
    }
    // From the reference box into the grid by Tab, as a clerk goes.
    void alaGrilla(TfmOrdenDeCompra *w) {
        enfocar(w->dxReferencia);
        // Stops as soon as the grid or one of its editors has the focus. After 20 tabs it gives
        // up, so a grid that cannot be reached ends in failed checks and not in an endless loop.
        for (int i = 0; i < 20; ++i) {
            QWidget *f = QApplication::focusWidget();
            if (f && (f == w->gridLineas || w->gridLineas->isAncestorOf(f))) break;
            tecla(Qt::Key_Tab);
        }
    }
    // Into the grid from the reference box, then each line: product, quantity, and the unit and
    // cost when given; Enter on "Costo" adds the next line.
    struct Linea {
        // An empty unit or cost means that the cell is passed with Tab and keeps what the window
        // filled in from the product.
        QString producto, cantidad, unidad, costo;
    };
    void lineas(TfmAjuste *w, const std::vector<Linea> &ls) {
        alaGrilla(w);
        for (const Linea &l : ls) {
            escribir(l.producto);
            // From the product cell, three tabs reach the quantity. This count, like the later
            // ones, depends on the grid's column order.
            for (int i = 0; i < 3; ++i)
                tecla(Qt::Key_Tab); // name, warehouse, quantity
            // The new line already carries a quantity, so it is selected first and the typed one
            // takes its place.
            tecla(Qt::Key_A, Qt::ControlModifier);
            escribir(l.cantidad);
            tecla(Qt::Key_Tab);
            if (!l.unidad.isEmpty()) {
                tecla(Qt::Key_A, Qt::ControlModifier);
                escribir(l.unidad);
            }
            tecla(Qt::Key_Tab);
            if (!l.costo.isEmpty()) {
                tecla(Qt::Key_A, Qt::ControlModifier);
                escribir(l.costo);
            }
            // Enter is pressed on the cost of the last line too, which opens one more, empty line.
            // The click on the reference box leaves the grid, and the row counts expected by the
            // tests do not include that empty line.
            tecla(Qt::Key_Return);
        }
        enfocar(w->dxReferencia);
    }
    // Reads one cell by row and field name as Dinero, so a check does not depend on how the grid
    // formats the number.
    Dinero importe(TfmAjuste *w, int fila, const char *campo) {
        return Dinero::desdeVariant(w->dxDetalle->valorFila(fila, w->dxDetalle->indiceCampo(QLatin1String(campo))));
    }
    // P1's stock in warehouse 01, kept in base units: a line of 5 boxes moves it by 60.
    Dinero existencia() {
        return Dinero::desdeVariant(vm().valor(
            QStringLiteral("SELECT Existencia FROM InventarioExistencias WHERE IdCompania = 1 AND IdAlmacen = '01' AND "
                           "IdProducto = 'P1'")));
    }
    // Counts the rows one window has in a work table. The caller passes the window's IdTrabajo,
    // not a document number, and the table name must be a literal because it goes into the SQL
    // text.
    int trabajo(const char *tabla, int id) {
        return vm()
            .valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                  "IdTransaccion = :t")
                       .arg(QLatin1String(tabla)),
                   {{"t", id}})
            .toInt();
    }
    // "Nevera" (P5): serials, counted by the unit, 3 in stock.
    void neveraConSerial() {
        // ConSerial is what makes the windows ask for serial numbers. Its unit has a factor of 1,
        // so one line of quantity 1 stands for one serial.
        vm().ejecutar(QStringLiteral(
            "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, FOB, CostoUltimo, "
            "CostoPromedio, ConImpuesto, ConInventario, ConSerial, IdProductoUnidadDeCompra, IdProductoUnidadBase, "
            "IdMonedaDeCompra, Activo) VALUES (1, 'P5', 'Nevera', 'Nevera', 9, 5, 5, 0, 1, 1, 'Unidad', 'Unidad', "
            "'RD', 1)"));
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                     "Unidad) VALUES (1, 'P5', 'Unidad', 1)"));
        vm().ejecutar(
            QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, "
                           "Reserva, TrasOrden) VALUES (1, '01', 'P5', 3, 0, 0)"));
    }
    // Finds the toolbar button that shows the action and clicks it, instead of triggering the
    // action directly, so a button missing from the bar makes the test fail.
    void barra(TfmOrdenDeCompra *w, QAction *a) {
        ASSERT_TRUE(activar(*principal));
        QTest::mouseClick(w->dxBarMenu->widgetForAction(a), Qt::LeftButton);
        esperar();
    }
};

} // namespace

// Both kinds price a line alike: the last cost times the purchase unit's factor; a unit the
// product has no factor for leaves 0.
TEST_P(Ajustes, ElCostoEsElUltimoPorElFactorDeLaUnidad) {
    for (int ventana : {306, 307}) {
        SCOPED_TRACE(ventana);
        TfmAjuste *w = abrir(ventana);
        ASSERT_TRUE(w);
        // The captions are collected by field name, so the check ties each title to its data and
        // not to a position in the grid.
        QStringList titulos;
        for (const char *campo :
             {"IdProducto", "ProductoNombre", "IdAlmacen", "Cantidad", "IdProductoUnidad", "Valor", "Total"})
            titulos << w->gridLineas->model()
                           ->headerData(w->dxDetalle->indiceCampo(QLatin1String(campo)), Qt::Horizontal)
                           .toString();
        EXPECT_EQ(titulos, (QStringList{"Producto", "Nombre", "Almacén", "Cantidad", "Unidad", "Costo", "Total"}));
        lineas(w, {{QStringLiteral("P1"), QStringLiteral("2"), {}, {}}});
        ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
        // Last cost 5 times the 12 units of a box gives 60, and two boxes give the 120.00 shown in
        // the total label. The FOB of 9 plays no part.
        EXPECT_EQ(importe(w, 0, "Valor"), Dinero(60));
        EXPECT_EQ(w->dxDetalle->valorFila(0, w->dxDetalle->indiceCampo(QStringLiteral("IdProductoUnidad"))).toString(),
                  QStringLiteral("Caja"));
        EXPECT_EQ(importe(w, 0, "Unidad"), Dinero(12)) << "\"Contenido:\" of the line";
        EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("120.00"));
        // Another unit without a factor for the product.
        w->gridLineas->setFocus();
        // Libra is a valid unit, but P1 has no conversion row for it. The factor becomes 0, and
        // the cost follows it to 0 instead of keeping the price of a box.
        clicEnCelda(*w->gridLineas, 0, w->dxDetalle->indiceCampo(QStringLiteral("IdProductoUnidad")));
        tecla(Qt::Key_A, Qt::ControlModifier);
        escribir(QStringLiteral("Libra"));
        tecla(Qt::Key_Tab);
        enfocar(w->dxReferencia);
        EXPECT_EQ(w->lblContenido->text(), QStringLiteral("0"));
        EXPECT_EQ(importe(w, 0, "Unidad"), Dinero());
        EXPECT_EQ(importe(w, 0, "Valor"), Dinero());
        // The first cancel finds a line and must ask. The second finds an empty document, and no
        // answer is queued for it, because no question may come.
        mensajes.respuestas.push_back(QMessageBox::Yes);
        barra(w, w->dxCancelar);
        EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Cancelar este documento?")});
        mensajes.mostrados.clear();
        barra(w, w->dxCancelar);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << "an empty document goes without a question";
        // The window lives inside an MDI frame, which is its parent; closing the frame closes
        // both.
        w->parentWidget()->close();
        esperar();
    }
}

// The exit's lines are its work rows: the total is their sum on the server, and closing the window
// leaves none behind.
TEST_P(Ajustes, LaSalidaSumaSusFilasDeTrabajoYAlCerrarNoQuedaNinguna) {
    TfmAjuste *w = abrir(307);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lblTitulo->text(), QStringLiteral("AJUSTE DE SALIDA"));
    // The work id is read while the window is open, because the rows are counted once more after
    // it has closed.
    const int id = w->IdTrabajo();
    // The first line has its cost typed over, and the second changes only the unit, so its cost is
    // the last cost times a factor of 1.
    lineas(w, {{QStringLiteral("P1"), QStringLiteral("2"), {}, QStringLiteral("7.25")},
               {QStringLiteral("P1"), QStringLiteral("3"), QStringLiteral("Unidad"), {}}});
    ASSERT_EQ(trabajo("TransaccionesDetalleTemp", id), 2);
    const Dinero suma = Dinero::desdeVariant(vm().valor(
        QStringLiteral("SELECT SUM(Total) FROM TransaccionesDetalleTemp WHERE IdTransaccion = :t"), {{"t", id}}));
    EXPECT_EQ(suma, *Dinero::desdeTexto("29.50")); // 2 x 7.25 + 3 x 5
    // The header's total must equal the sum that the server computes over the same rows, which
    // shows that the window did not add up a different set of lines.
    EXPECT_EQ(Dinero::desdeVariant(w->dxDatos->valor(QStringLiteral("TotalGeneral"))), suma);
    mensajes.respuestas.push_back(QMessageBox::Yes);
    w->parentWidget()->close();
    esperar();
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Cancelar este documento?")});
    // Header, lines and serial movements are checked separately, since a row left in any of the
    // three would stay behind after the cancelled document.
    for (const char *tabla : {"TransaccionesTemp", "TransaccionesDetalleTemp", "MovimientosSerialesTemp"})
        EXPECT_EQ(trabajo(tabla, id), 0) << tabla;
}

// Save by F12, "Editar" by number and save again, "Anular": the stock moves by the net change
// and is back at the start after the void, for both kinds in their direction.
TEST_P(Ajustes, GrabarEditarYAnularMuevenLaExistencia) {
    // The sign turns one set of expectations into two: an entry of 5 boxes takes the stock from
    // 100 to 160, an exit takes it to 40.
    for (const auto &[ventana, signo] : {std::pair(306, 1), std::pair(307, -1)}) {
        SCOPED_TRACE(ventana);
        // Stock is set back for the second kind, so the figures below hold for each pass on its
        // own.
        vm().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 100"));
        TfmAjuste *w = abrir(ventana);
        ASSERT_TRUE(w);
        lineas(w, {{QStringLiteral("P1"), QStringLiteral("5"), {}, {}}});
        enfocar(w->dxReferencia);
        escribir(QStringLiteral("Prueba"));
        tecla(Qt::Key_F12);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        EXPECT_EQ(existencia(), Dinero(100 + signo * 60));
        // Entry and exit have counters of their own, both at 40, so the first document of either
        // kind is number 41.
        const int numero = vm().valor(QStringLiteral("SELECT MAX(Numero) FROM Transacciones WHERE IdDocumento = :d"),
                                      {{"d", ventana == 306 ? 17 : 18}})
                               .toInt();
        EXPECT_EQ(numero, 41);
        EXPECT_TRUE(w->dxDetalle->vacio()) << "a new document follows";

        alDialogo = buscarPorNumero(QStringLiteral("41"));
        barra(w, w->dxEditar);
        ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
        EXPECT_EQ(w->dxReferencia->text(), QStringLiteral("Prueba"));
        EXPECT_FALSE(w->Nuevo());
        ASSERT_TRUE(activar(*principal));
        // Five boxes become three. The save must apply only the difference, so the stock ends 36
        // units from the start and not 96.
        clicEnCelda(*w->gridLineas, 0, w->dxDetalle->indiceCampo(QStringLiteral("Cantidad")));
        tecla(Qt::Key_A, Qt::ControlModifier);
        escribir(QStringLiteral("3"));
        tecla(Qt::Key_Tab);
        enfocar(w->dxReferencia);
        tecla(Qt::Key_F12);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        EXPECT_EQ(existencia(), Dinero(100 + signo * 36));

        // The void takes back the 36 units of the document as it stands now, not the 60 it was
        // first saved with.
        mensajes.respuestas.push_back(QMessageBox::Yes);
        alDialogo = buscarPorNumero(QStringLiteral("41"));
        barra(w, w->dxAnular);
        EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Seguro desea anular este documento?")});
        EXPECT_EQ(existencia(), Dinero(100));
        mensajes.mostrados.clear();
        // Voiding the same number again must be refused before the question is asked, so no answer
        // is queued, and the stock must not move a second time.
        alDialogo = buscarPorNumero(QStringLiteral("41"));
        barra(w, w->dxAnular);
        EXPECT_EQ(mensajes.textos(),
                  QStringList{QStringLiteral(
                      "No es posible anular este documento, debido que el estado del mismo \r\nes nulo!.")});
        EXPECT_EQ(existencia(), Dinero(100));
        mensajes.mostrados.clear();
        w->parentWidget()->close();
        esperar();
    }
}

// While "Anular" asks its question, another workstation modifies the adjustment: the void is
// refused and the stock stays as that change left it.
TEST_P(Ajustes, LaAnulacionDeUnAjusteCambiadoMientrasPreguntaNoEscribe) {
    TfmAjuste *w = abrir(306);
    ASSERT_TRUE(w);
    lineas(w, {{QStringLiteral("P1"), QStringLiteral("5"), {}, {}}});
    enfocar(w->dxReferencia);
    escribir(QStringLiteral("Prueba"));
    tecla(Qt::Key_F12);
    ASSERT_EQ(existencia(), Dinero(160));
    // The change has to come from a separate connection, since a write through the window's own
    // connection would not be another workstation's.
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    mensajes.mostrados.clear();
    // Runs while the question is on screen, after the window has read the document and before it
    // has its answer. Other messages are ignored, so the change is made once.
    mensajes.alMostrar = [&](const QString &texto) {
        if (texto != u"Seguro desea anular este documento?") return;
        // The other workstation's modification: one box less, with its stock, in one transaction.
        db::Transaccion t(*otra);
        otra->ejecutar(QStringLiteral("UPDATE TransaccionesDetalle SET Cantidad = 4 WHERE IdDocumento = 17"));
        otra->ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = Existencia - 12 WHERE "
                                      "IdProducto = 'P1' AND IdAlmacen = '01'"));
        // ModificadoEn changes together with the line and the stock, as a real save by another
        // user would leave it; the void is expected to notice it.
        otra->ejecutar(QStringLiteral("UPDATE Transacciones SET Referencia = 'Otra', ModificadoEn = :en WHERE "
                                      "IdDocumento = 17"),
                       {{"en", QDateTime(QDate(2026, 3, 3), QTime(8, 0))}});
        // Committed before the hook returns, so the change is already visible when the window goes
        // on with the answer Yes.
        t.confirmar();
    };
    mensajes.respuestas.push_back(QMessageBox::Yes);
    alDialogo = buscarPorNumero(QStringLiteral("41"));
    barra(w, w->dxAnular);
    // The hook refers to local variables of this test, so it is taken away as soon as the click is
    // over.
    mensajes.alMostrar = nullptr;
    EXPECT_EQ(mensajes.textos(),
              (QStringList{QStringLiteral("Seguro desea anular este documento?"),
                           QStringLiteral("Este registro fue modificado o borrado por otro usuario. Sus cambios no "
                                          "fueron grabados.")}));
    // Five boxes in made 160; the other workstation took one box off, leaving 148. A void that had
    // gone through would have moved the stock once more and changed the status from 'A'.
    EXPECT_EQ(existencia(), Dinero(148));
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT Status FROM Transacciones WHERE IdDocumento = 17")).toString(),
              QStringLiteral("A"));
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT Referencia FROM Transacciones WHERE IdDocumento = 17")).toString(),
              QStringLiteral("Otra"));
}

// The refusals before anything is written or loaded.
TEST_P(Ajustes, RechazosDeGrabarYEditar) {
    TfmAjuste *w = abrir(306);
    ASSERT_TRUE(w);
    lineas(w, {{QStringLiteral("P1"), QStringLiteral("1"), {}, {}}});
    tecla(Qt::Key_F12);
    // Marks the saved document as posted directly in the table, so the next "Editar" finds it in a
    // state that may not be changed.
    vm().ejecutar(QStringLiteral("UPDATE Transacciones SET Posteado = 1 WHERE IdDocumento = 17"));
    mensajes.mostrados.clear();
    alDialogo = buscarPorNumero(QStringLiteral("41"));
    barra(w, w->dxEditar);
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral(
                  "No es posible editar este documento, debido que el estado del mismo \r\nes posteado!.")});
    EXPECT_TRUE(w->dxDetalle->vacio());
    // A line without a product is dropped; none left: the warning, and no number is taken.
    mensajes.mostrados.clear();
    enfocar(w->dxReferencia);
    tecla(Qt::Key_Tab);
    // Walks into the grid without typing a product, so the document holds at most an empty line
    // when F12 is pressed.
    for (int i = 0; i < 20 && !w->gridLineas->isAncestorOf(QApplication::focusWidget()) &&
                    QApplication::focusWidget() != w->gridLineas;
         ++i)
        tecla(Qt::Key_Tab);
    tecla(Qt::Key_F12);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Debe especificar los o el producto.")});
    // The counter still stands at 41, the number of the first document: a refused save must not
    // use up a number.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                        "IdDocumento = 17"))
                  .toInt(),
              41);
}

// The count as a new user runs it: started for every warehouse, quantities registered by code and
// F9 adding then replacing, "Ajustar" into a new exit adjustment, and that adjustment saved.
TEST_P(Ajustes, ConteoRegistradoAjustadoYGrabado) {
    tdm.Sesion.IdAlmacen = QStringLiteral("01");
    principal->AbrirVentana(309);
    esperar();
    QMdiSubWindow *marco = principal->Area()->activeSubWindow();
    auto *c = qobject_cast<TfmDlgRegistroDeConteoFisico *>(marco ? marco->widget() : nullptr);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->cmbAlmacen->currentText(), QStringLiteral("Principal"));
    ASSERT_TRUE(activar(*principal));
    // Starting the count for every warehouse asks twice, so two answers are queued, and the number
    // of messages confirms that both questions came.
    mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes};
    QTest::mouseClick(c->dxBarMenu->widgetForAction(c->dxInicioDeConteo), Qt::LeftButton);
    EXPECT_EQ(mensajes.textos().size(), 2);
    mensajes.mostrados.clear();
    // Registers one count by code, quantity and F9. Leaving the code box with Tab must bring up
    // the product's name, which shows that the code was found before the quantity is typed.
    const auto registrar = [&](const char *codigo, const char *cantidad) {
        clic(c->cmbIdProducto);
        escribir(QString::fromLatin1(codigo));
        tecla(Qt::Key_Tab);
        EXPECT_EQ(c->cmbProductoNombre->text(), QStringLiteral("Tornillo"));
        clic(c->seCantidad);
        tecla(Qt::Key_A, Qt::ControlModifier);
        escribir(QString::fromLatin1(cantidad));
        tecla(Qt::Key_F9);
    };
    // Reads the counted quantity from the table, not from the window, so the checks see what F9
    // really stored.
    const auto contado = [this] {
        return Dinero::desdeVariant(
            vm().valor(QStringLiteral("SELECT rCantidad FROM ConteoFisicoDetalle WHERE IdProducto = 'P1'")));
    };
    registrar("P1", "3");
    registrar("P1", "2");
    // The window starts in adding mode, so 3 and then 2 make 5. In replacing mode the 4 below
    // stands alone.
    EXPECT_EQ(contado(), Dinero(5));
    EXPECT_TRUE(c->cmbIdProducto->text().isEmpty()) << "the entry is cleared after each registration";
    ASSERT_TRUE(activar(*principal));
    // On its circle, where a person clicks an option.
    QTest::mouseClick(c->cmdReemplazar, Qt::LeftButton, {}, QPoint(6, c->cmdReemplazar->height() / 2));
    ASSERT_TRUE(c->cmdReemplazar->isChecked());
    registrar("P1", "4");
    EXPECT_EQ(contado(), Dinero(4));
    // A word in place of a number must be refused, and the 4 already stored must survive the
    // attempt.
    registrar("P1", "cuatro");
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("La cantidad especificada no es válida.")});
    EXPECT_EQ(contado(), Dinero(4));
    mensajes.mostrados.clear();

    mensajes.respuestas = {QMessageBox::Yes};
    QTest::mouseClick(c->dxBarMenu->widgetForAction(c->dxAjustar), Qt::LeftButton);
    esperar();
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Seguro desea ajustar el conteo?")});
    marco = principal->Area()->activeSubWindow();
    auto *w = qobject_cast<TfmAjusteDeSalida *>(marco ? marco->widget() : nullptr);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->dxReferencia->text(),
              QStringLiteral("Reg. Conteo ") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")));
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
    // The system holds 100 and 4 were counted, so the exit has to take out 96. Saving it leaves
    // the stock at the counted 4.
    EXPECT_EQ(importe(w, 0, "Cantidad"), Dinero(96));
    mensajes.mostrados.clear();
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F12);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(existencia(), Dinero(4));

    // Adjusted and saved: "Ajustar" once more brings no line and says why.
    principal->AbrirVentana(309);
    esperar();
    marco = principal->Area()->activeSubWindow();
    c = qobject_cast<TfmDlgRegistroDeConteoFisico *>(marco ? marco->widget() : nullptr);
    ASSERT_TRUE(c);
    mensajes.mostrados.clear();
    // The differences are already taken by the saved adjustment, so a second import would take the
    // stock out twice. The window still opens, but empty and with a message.
    w = ajustar(c);
    EXPECT_EQ(mensajes.textos(), (QStringList{QStringLiteral("Seguro desea ajustar el conteo?"),
                                              QStringLiteral("El conteo no tiene diferencias por ajustar.")}));
    ASSERT_TRUE(w);
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 0);
    EXPECT_EQ(existencia(), Dinero(4));
}

// The counted quantity is read as every typed amount: "1,500.50" counts 1,500.50; a decimal comma
// is refused and the row keeps what it had.
TEST_P(Ajustes, LaCantidadContadaSeLeeComoTodoImporte) {
    TfmDlgRegistroDeConteoFisico *c = abrirConteo();
    ASSERT_TRUE(c);
    ASSERT_TRUE(activar(*principal));
    mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes};
    QTest::mouseClick(c->dxBarMenu->widgetForAction(c->dxInicioDeConteo), Qt::LeftButton);
    // Replacing mode, so each case writes its own quantity instead of adding to the one before.
    QTest::mouseClick(c->cmdReemplazar, Qt::LeftButton, {}, QPoint(6, c->cmdReemplazar->height() / 2));
    // The order of the cases matters: the first stores 1500.50, and the refused ones must leave
    // exactly that in the row. "1,5" is refused too, so a comma counts only where it separates
    // thousands.
    const struct {
        const char *tecleado, *contado;
        bool rechazado;
    } casos[] = {{"1,500.50", "1500.50", false},
                 {"58,50", "1500.50", true},
                 {"1,5", "1500.50", true},
                 {"1.500,50", "1500.50", true},
                 {"1e3", "1500.50", true}};
    for (const auto &k : casos) {
        SCOPED_TRACE(k.tecleado);
        mensajes.mostrados.clear();
        clic(c->cmbIdProducto);
        escribir(QStringLiteral("P1"));
        tecla(Qt::Key_Tab);
        clic(c->seCantidad);
        tecla(Qt::Key_A, Qt::ControlModifier);
        escribir(QString::fromLatin1(k.tecleado));
        tecla(Qt::Key_F9);
        // Compared as text with two decimals, which makes 1500.50 and a value misread by a factor
        // of 10 or 1000 easy to tell apart.
        EXPECT_EQ(Dinero::desdeVariant(
                      vm().valor(QStringLiteral("SELECT rCantidad FROM ConteoFisicoDetalle WHERE IdProducto = 'P1'")))
                      .aTexto(2),
                  QString::fromLatin1(k.contado));
        EXPECT_EQ(mensajes.textos(),
                  k.rechazado ? QStringList{QStringLiteral("La cantidad especificada no es válida.")} : QStringList{});
    }
}

// The key the product search hands back is counted as it stands: "A102 " is another product than
// "A102", and the count's row of the one picked takes the quantity.
TEST_P(Ajustes, ElConteoRegistraElCodigoQueLaBusquedaDevuelveTalCual) {
    productosConBlancos(vm());
    TfmDlgRegistroDeConteoFisico *c = abrirConteo();
    ASSERT_TRUE(c);
    ASSERT_TRUE(activar(*principal));
    mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes};
    QTest::mouseClick(c->dxBarMenu->widgetForAction(c->dxInicioDeConteo), Qt::LeftButton);
    mensajes.mostrados.clear();
    // Picks the product by its name in the search, so the code that comes back, with its trailing
    // blank, is the search's and not the test's.
    alDialogo = [](QDialog &d) { return aceptarProducto(d, QStringLiteral("Tenaza")); };
    clic(c->cmbIdProducto);
    // "A10" is not a whole code here, so leaving the box opens the product search instead of
    // accepting the text.
    escribir(QStringLiteral("A10"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(c->cmbIdProducto->text(), QStringLiteral("A102 "));
    EXPECT_EQ(c->cmbProductoNombre->text(), QStringLiteral("Tenaza"));
    ASSERT_TRUE(activar(*principal)); // back from the search
    clic(c->seCantidad);
    tecla(Qt::Key_A, Qt::ControlModifier);
    escribir(QStringLiteral("3"));
    tecla(Qt::Key_F9);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    // Both codes are read together, with a bar after each to make the trailing blank visible. The
    // quantity of 3 must be on "A102 " while "A102" stays at 0.
    QStringList contados;
    for (QSqlQuery q = vm().ejecutar(QStringLiteral("SELECT IdProducto, rCantidad FROM ConteoFisicoDetalle WHERE "
                                                    "IdProducto LIKE 'A102%' ORDER BY IdProducto"));
         q.next();)
        contados << q.value(0).toString() + u'|' + Dinero::desdeVariant(q.value(1)).aTexto(0);
    EXPECT_EQ(contados, (QStringList{"A102|0", "A102 |3"}));
}

// A line typed by hand into the count's exit adjustment is no count row, whatever number the grid
// gives it: P1's difference of 2 comes in, the clerk adds P1 x 1 at 5 under it and saves. The next
// count row, which the import left out (adjusted earlier, or no factor for its unit), stays as it
// was.
TEST_P(Ajustes, UnaLineaTecleadaEnElAjusteDelConteoNoMarcaOtraFila) {
    vm().ejecutar(QStringLiteral(
        "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, FOB, CostoUltimo, "
        "CostoPromedio, ConImpuesto, ConInventario, IdProductoUnidadDeCompra, IdProductoUnidadBase, IdMonedaDeCompra, "
        "Activo) VALUES (1, 'P2', 'Arandela', 'Arandela', 1, 1, 1, 0, 1, 'Unidad', 'Unidad', 'RD', 1)"));
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                 "Unidad) VALUES (1, 'P2', 'Unidad', 1)"));
    // The text is the tail of P2's count row: unit, system quantity, counted quantity and adjusted
    // flag. In the first case nothing differs and the row is marked as adjusted; in the second 7
    // against 4 differs, but P2 has no factor for Libra.
    const struct {
        const char *nombre, *fila;
    } casos[] = {{"ajustada antes", "'Unidad', 7, 7, 1"}, {"sin factor para su unidad", "'Libra', 7, 4, 0"}};
    // Puts the three values that a wrong write-back would touch into one string, so a single
    // comparison before and after covers them.
    const auto filaDeP2 = [this] {
        QString r;
        vm().recorrer(QStringLiteral("SELECT sCantidad, rCantidad, Ajustado FROM ConteoFisicoDetalle WHERE "
                                     "IdProducto = 'P2'"),
                      {}, [&r](const QSqlQuery &q) {
                          r = Dinero::desdeVariant(q.value(0)).aTexto(0) + u' ' +
                              Dinero::desdeVariant(q.value(1)).aTexto(0) + u' ' + q.value(2).toString();
                      });
        return r;
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        vm().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 100 WHERE IdProducto = 'P1'"));
        // The count rows are written directly instead of being started in the window, which gives
        // full control over P2's state. P1 is 98 against 100, a difference of 2.
        vm().ejecutar(QStringLiteral("DELETE FROM ConteoFisicoDetalle"));
        vm().ejecutar(QStringLiteral("INSERT INTO ConteoFisicoDetalle (IdCompania, IdAlmacen, IdProducto, "
                                     "ProductoNombre, IdProductoUnidad, sCantidad, rCantidad, Ajustado) VALUES (1, "
                                     "'01', 'P1', 'Tornillo', 'Unidad', 100, 98, 0)"));
        vm().ejecutar(QStringLiteral("INSERT INTO ConteoFisicoDetalle (IdCompania, IdAlmacen, IdProducto, "
                                     "ProductoNombre, IdProductoUnidad, sCantidad, rCantidad, Ajustado) VALUES (1, "
                                     "'01', 'P2', 'Arandela', %1)")
                          .arg(QLatin1String(caso.fila)));
        // P2's row number must come right after P1's. That is the number a typed second line could
        // be mistaken for, so without this the test would not reach the situation it is about.
        ASSERT_EQ(
            vm().valor(QStringLiteral("SELECT MAX(IdRegistro) - MIN(IdRegistro) FROM ConteoFisicoDetalle")).toInt(), 1);
        const QString antes = filaDeP2();
        TfmDlgRegistroDeConteoFisico *c = abrirConteo();
        ASSERT_TRUE(c);
        mensajes.mostrados.clear();
        TfmAjusteDeSalida *w = ajustar(c);
        ASSERT_TRUE(w);
        ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
        EXPECT_EQ(importe(w, 0, "Cantidad"), Dinero(2));
        // Enter on the imported line's cost adds the line the clerk types.
        ASSERT_TRUE(activar(*principal));
        // Enter on the cost cell ends the imported line and opens the next one, where P1 is typed
        // again with 1 unit at 5.
        clicEnCelda(*w->gridLineas, 0, w->dxDetalle->indiceCampo(QStringLiteral("Valor")));
        tecla(Qt::Key_Return);
        escribir(QStringLiteral("P1"));
        for (int i = 0; i < 3; ++i)
            tecla(Qt::Key_Tab);
        tecla(Qt::Key_A, Qt::ControlModifier);
        escribir(QStringLiteral("1"));
        tecla(Qt::Key_Tab);
        tecla(Qt::Key_A, Qt::ControlModifier);
        escribir(QStringLiteral("Unidad"));
        tecla(Qt::Key_Tab);
        tecla(Qt::Key_A, Qt::ControlModifier);
        escribir(QStringLiteral("5"));
        tecla(Qt::Key_Return);
        enfocar(w->dxReferencia);
        ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
        EXPECT_EQ(importe(w, 1, "Cantidad"), Dinero(1));
        tecla(Qt::Key_F12);
        EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Seguro desea ajustar el conteo?")});
        // Both lines move the stock: 100 less the imported 2 and the typed 1 leaves 97.
        EXPECT_EQ(existencia(), Dinero(97));
        EXPECT_EQ(filaDeP2(), antes);
        // Tomado holds what adjustments have taken from the count row. It has to be 2, not 3,
        // because the typed line belongs to the document but not to the count.
        EXPECT_EQ(Dinero::desdeVariant(
                      vm().valor(QStringLiteral("SELECT Tomado FROM ConteoFisicoDetalle WHERE IdProducto = 'P1'"))),
                  Dinero(2))
            << "the imported line alone";
        w->parentWidget()->close();
        esperar();
    }
}

// What the count's exit adjustment took from it comes back when the adjustment is voided or its
// line lowered or removed, and a line lowered before the save leaves the rest open. P1 is counted
// 90 in 01 (100 on hand) and 45 in 02 (50); "Ajustar" brings 01|10 and 02|5. Each case then does
// what it says, and "Ajustar" again brings exactly what is still open; saving that leaves 01 at 90
// and 02 at 45 with nothing left. A new start is another count: the void of an adjustment of the
// one before gives it nothing.
TEST_P(Ajustes, LoQueElAjusteTomoDelConteoVuelveAlAnularloOModificarlo) {
    vm().ejecutar(QStringLiteral("INSERT INTO Almacenes (IdCompania, IdAlmacen, AlmacenNombre, Activo) VALUES (1, "
                                 "'02', 'Depósito', 1)"));
    vm().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, "
                                 "Reserva, TrasOrden) VALUES (1, '02', 'P1', 50, 0, 0)"));
    // What happens between the first import and the second: a void, a line removed, a line lowered
    // after saving, a line lowered before saving, or a new start of one warehouse.
    enum class Paso { Anular, QuitarLa02, BajarLa01, BajarAntes, NuevoInicio };
    // importa is what the second "Ajustar" must bring. Lowering 01 from 10 to 4 leaves 6 open,
    // removing 02 leaves its 5 open, and a void opens both again.
    const struct {
        const char *nombre;
        Paso paso;
        QStringList importa;
    } casos[] = {
        {"F12 y Anular", Paso::Anular, {"01|10", "02|5"}},
        {"F12, Editar sin la línea de 02", Paso::QuitarLa02, {"02|5"}},
        {"F12, Editar con la línea de 01 en 4", Paso::BajarLa01, {"01|6"}},
        {"la línea de 01 en 4 antes de F12", Paso::BajarAntes, {"01|6"}},
        {"F12, nuevo inicio de 02 y Anular", Paso::NuevoInicio, {}},
    };
    const auto existenciaEn = [this](const char *almacen) {
        return Dinero::desdeVariant(
            vm().valor(QStringLiteral("SELECT Existencia FROM InventarioExistencias WHERE "
                                      "IdCompania = 1 AND IdAlmacen = :a AND IdProducto = 'P1'"),
                       {{"a", QString::fromLatin1(almacen)}}));
    };
    // Lists the lines as warehouse and quantity, sorted, so the comparison does not depend on the
    // order in which the import wrote them.
    const auto importadas = [this](TfmAjuste *w) {
        QStringList r;
        for (int i = 0; i < w->dxDetalle->filasLeidas(); ++i)
            r << w->dxDetalle->valorFila(i, w->dxDetalle->indiceCampo(QStringLiteral("IdAlmacen"))).toString() + u'|' +
                     importe(w, i, "Cantidad").aTexto(0);
        r.sort();
        return r;
    };
    // Gives -1 when the warehouse has no line. The callers look it up only after they have checked
    // that both lines are there.
    const auto filaDe = [](TfmAjuste *w, const char *almacen) {
        for (int i = 0; i < w->dxDetalle->filasLeidas(); ++i)
            if (w->dxDetalle->valorFila(i, w->dxDetalle->indiceCampo(QStringLiteral("IdAlmacen"))).toString() ==
                QLatin1String(almacen))
                return i;
        return -1;
    };
    // P1 counted in the warehouse named, by code and F9.
    const auto contar = [this](TfmDlgRegistroDeConteoFisico *c, const char *almacen, const char *cantidad) {
        // The name is read as UTF-8 because "Depósito" has an accent, which a Latin-1 reading
        // would garble.
        elegirEnLista(*principal, c->cmbAlmacen, QString::fromUtf8(almacen));
        ASSERT_TRUE(activar(*principal)); // back from the list
        clic(c->cmbIdProducto);
        escribir(QStringLiteral("P1"));
        tecla(Qt::Key_Tab);
        clic(c->seCantidad);
        tecla(Qt::Key_A, Qt::ControlModifier);
        escribir(QString::fromLatin1(cantidad));
        tecla(Qt::Key_F9);
    };
    // Replaces the quantity of 01's line with 4. It looks the row up by warehouse, since the
    // lines' order in the grid is not fixed by the test.
    const auto bajarLa01 = [&](TfmAjuste *w) {
        ASSERT_TRUE(activar(*principal));
        clicEnCelda(*w->gridLineas, filaDe(w, "01"), w->dxDetalle->indiceCampo(QStringLiteral("Cantidad")));
        tecla(Qt::Key_A, Qt::ControlModifier);
        escribir(QStringLiteral("4"));
        tecla(Qt::Key_Tab);
        enfocar(w->dxReferencia);
    };
    // Saves and expects silence, then clears the list, so that each later check sees only its own
    // messages.
    const auto grabarYa = [&](TfmAjuste *w) {
        enfocar(w->dxReferencia);
        tecla(Qt::Key_F12);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        mensajes.mostrados.clear();
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        vm().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 100 WHERE IdAlmacen = '01'"));
        vm().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 50 WHERE IdAlmacen = '02'"));
        // Created after the stock has been set by hand, so what it compares at the end of the case
        // starts from that state and covers only what the windows did.
        ComprobarInvariantes invariantes(vm());
        TfmDlgRegistroDeConteoFisico *c = abrirConteo();
        ASSERT_TRUE(c);
        ASSERT_TRUE(activar(*principal));
        mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes};
        // A new start in each case gives the count fresh rows, so nothing taken by the case before
        // is left over.
        QTest::mouseClick(c->dxBarMenu->widgetForAction(c->dxInicioDeConteo), Qt::LeftButton);
        contar(c, "Principal", "90");
        contar(c, "Depósito", "45");
        mensajes.mostrados.clear();
        TfmAjusteDeSalida *w = ajustar(c);
        ASSERT_TRUE(w);
        ASSERT_EQ(importadas(w), (QStringList{"01|10", "02|5"}));
        mensajes.mostrados.clear();
        // Lowered while the document is still unsaved: the save may then take only 4 of the 10
        // from the count row.
        if (caso.paso == Paso::BajarAntes) bajarLa01(w);
        grabarYa(w);
        const QString numero = QString::number(
            vm().valor(QStringLiteral("SELECT MAX(Numero) FROM Transacciones WHERE IdDocumento = 18")).toInt());
        // Only the case that lowers the line before saving ends at 96 (100 - 4); in the others the
        // whole difference of 10 has gone out.
        EXPECT_EQ(existenciaEn("01"), Dinero(caso.paso == Paso::BajarAntes ? 96 : 90));
        EXPECT_EQ(existenciaEn("02"), Dinero(45));
        if (caso.paso == Paso::NuevoInicio) {
            c = abrirConteo();
            ASSERT_TRUE(c);
            ASSERT_TRUE(activar(*principal));
            mensajes.respuestas = {QMessageBox::Yes};
            // If another dialog turns up it is rejected, which leaves the start undone and makes
            // the message check below fail.
            alDialogo = [](QDialog &d) {
                auto *i = qobject_cast<TfmDlgIniciarConteo *>(&d);
                if (!i) return int(QDialog::Rejected);
                return dirigirDialogo(d, [i](QDialog &) {
                    elegirEnLista(*i, i->cmbAlmacen, QStringLiteral("Depósito"));
                    clic(i->findChild<QToolBar *>()->widgetForAction(i->dxProcesar));
                });
            };
            QTest::mouseClick(c->dxBarMenu->widgetForAction(c->dxIniciarConteo), Qt::LeftButton);
            esperar();
            alDialogo = nullptr;
            // Only the last message is checked, because the question answered with Yes comes
            // before it in the list.
            EXPECT_EQ(mensajes.textos().last(), QStringLiteral("El conteo fue iniciado exitosamente!"));
            EXPECT_EQ(
                vm().valor(QStringLiteral("SELECT COUNT(*) FROM ConteoFisicoDetalle WHERE IdAlmacen = '02'")).toInt(),
                1);
            // At this point 02 holds 45, and 45 are counted, so the new count has no difference of
            // its own. Anything imported later could only come from the voided adjustment.
            contar(c, "Depósito", "45");
            c->parentWidget()->close();
            esperar();
        }
        // Both cases void the adjustment, and the stock must be back at 100 and 50. What differs
        // is whether the count gets its differences back, which the next import shows.
        if (caso.paso == Paso::Anular || caso.paso == Paso::NuevoInicio) {
            mensajes.respuestas = {QMessageBox::Yes};
            alDialogo = buscarPorNumero(numero);
            barra(w, w->dxAnular);
            EXPECT_EQ(existenciaEn("01"), Dinero(100));
            EXPECT_EQ(existenciaEn("02"), Dinero(50));
        } else if (caso.paso == Paso::QuitarLa02 || caso.paso == Paso::BajarLa01) {
            alDialogo = buscarPorNumero(numero);
            barra(w, w->dxEditar);
            // The saved document must come back with both lines before one is changed, otherwise
            // the later import would prove nothing.
            ASSERT_EQ(importadas(w), (QStringList{"01|10", "02|5"}));
            if (caso.paso == Paso::BajarLa01) {
                bajarLa01(w);
            } else {
                ASSERT_TRUE(activar(*principal));
                clicEnCelda(*w->gridLineas, filaDe(w, "02"), w->dxDetalle->indiceCampo(QStringLiteral("Cantidad")));
                esperar();
                mensajes.respuestas = {QMessageBox::Yes};
                // Ctrl+Delete goes to the grid itself, after the click has made 02's line the
                // current one. The answer to the question about deleting is queued just before.
                QTest::keyClick(w->gridLineas, Qt::Key_Delete, Qt::ControlModifier);
                esperar();
                EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Borrar Registro?")});
                ASSERT_EQ(importadas(w), QStringList{"01|10"});
            }
            mensajes.mostrados.clear();
            grabarYa(w);
        }
        mensajes.mostrados.clear();

        // The second import, common to all the cases: it must bring only what the saved lines no
        // longer cover.
        w = ajustar(abrirConteo());
        ASSERT_TRUE(w);
        EXPECT_EQ(importadas(w), caso.importa);
        if (caso.paso == Paso::NuevoInicio) {
            EXPECT_EQ(mensajes.textos(), (QStringList{QStringLiteral("Seguro desea ajustar el conteo?"),
                                                      QStringLiteral("El conteo no tiene diferencias por ajustar.")}));
        } else {
            EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Seguro desea ajustar el conteo?")});
            mensajes.mostrados.clear();
            grabarYa(w);
            // Whatever path was taken, the first adjustment as it now stands and this one together
            // bring the stock to the counted 90 and 45.
            EXPECT_EQ(existenciaEn("01"), Dinero(90));
            EXPECT_EQ(existenciaEn("02"), Dinero(45));
            // A third try must find nothing open, which shows that the second save was booked
            // against the count as well.
            w = ajustar(abrirConteo());
            ASSERT_TRUE(w);
            EXPECT_EQ(mensajes.textos(), (QStringList{QStringLiteral("Seguro desea ajustar el conteo?"),
                                                      QStringLiteral("El conteo no tiene diferencias por ajustar.")}));
            EXPECT_EQ(importadas(w), QStringList());
        }
        // An empty list means that the consistency checks found no new difference after all the
        // saving, editing and voiding of the case.
        EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>());
        mensajes.mostrados.clear();
        w->parentWidget()->close();
        esperar();
    }
}

// The count's unit list, dropped down with F4, offers the company's active units only.
TEST_P(Ajustes, LaUnidadDelConteoOfreceSoloLasActivas) {
    // Libra is switched off before the window opens, so the list is built with the change in
    // place.
    vm().ejecutar(QStringLiteral("UPDATE ProductosUnidades SET Activo = 0 WHERE IdCompania = 1 AND "
                                 "IdProductoUnidad = 'Libra'"));
    TfmDlgRegistroDeConteoFisico *c = abrirConteo();
    ASSERT_TRUE(c);
    ASSERT_TRUE(activar(*principal));
    clic(c->cmbUnidad);
    tecla(Qt::Key_F4);
    QStringList ofrecidas;
    // The popup's own model is read, which gives what the person sees in the list, in the order
    // shown.
    for (int i = 0; i < c->cmbUnidad->view()->model()->rowCount(); ++i)
        ofrecidas << c->cmbUnidad->view()->model()->index(i, 0).data().toString();
    tecla(Qt::Key_Escape);
    EXPECT_EQ(ofrecidas, (QStringList{QStringLiteral("Caja"), QStringLiteral("Unidad")}));
}

// "Todos" lists every row of the count, "Diferencias" only those counted apart from the system,
// each on screen under the window's caption; "Mis Favoritos" offers the window as 309.
TEST_P(Ajustes, ListasDelConteoYFavoritos) {
    // P2 is in stock with 7 but is never counted, so its row differs from the system. Its
    // location, A-7, is a value the report can only have from the product.
    vm().ejecutar(QStringLiteral(
        "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, FOB, CostoUltimo, "
        "CostoPromedio, ConImpuesto, ConInventario, IdProductoUnidadDeCompra, IdProductoUnidadBase, "
        "IdMonedaDeCompra, Activo, Ubicacion) VALUES (1, 'P2', 'Tuerca', 'Tuerca', 1, 1, 1, 0, 1, 'Unidad', "
        "'Unidad', 'RD', 1, 'A-7')"));
    vm().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, "
                                 "Reserva, TrasOrden) VALUES (1, '01', 'P2', 7, 0, 0)"));
    TfmDlgRegistroDeConteoFisico *c = abrirConteo();
    ASSERT_TRUE(c);
    ASSERT_TRUE(activar(*principal));
    mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes};
    QTest::mouseClick(c->dxBarMenu->widgetForAction(c->dxInicioDeConteo), Qt::LeftButton);
    clic(c->cmbIdProducto);
    escribir(QStringLiteral("P1"));
    tecla(Qt::Key_Tab);
    clic(c->seCantidad);
    tecla(Qt::Key_A, Qt::ControlModifier);
    // Counted exactly as the system holds it, so P1 has to appear in the full list and be absent
    // from the list of differences.
    escribir(QStringLiteral("100"));
    tecla(Qt::Key_F9);

    VistaVista vista;
    QString favorito;
    // One handler serves the three buttons: it notes the number and caption when the dialog is the
    // favourites one, and hands any dialog to the viewer helper, which counts and reads the
    // previews.
    alDialogo = [&](QDialog &d) {
        if (auto *f = qobject_cast<TfmDlgMisFavoritos *>(&d))
            favorito = f->edIdVentana->text() + u'|' + f->edDescripcion->text();
        return verVista(d, vista);
    };
    const auto boton = [&](QAction *a) {
        ASSERT_TRUE(activar(*principal));
        QTest::mouseClick(c->dxBarMenu->widgetForAction(a), Qt::LeftButton);
        esperar();
    };
    boton(c->dxReporte);
    ASSERT_EQ(vista.veces, 1);
    EXPECT_TRUE(vista.estado.contains(QStringLiteral("Registro de conteo físico"))) << vista.estado.toStdString();
    for (const char *t : {"REGISTRO DE CONTEO FISICO", "Tornillo", "Tuerca", "A-7", "REVISADO POR", "APROBADO POR"})
        EXPECT_TRUE(vista.texto.contains(QString::fromUtf8(t))) << t << " in " << vista.texto.toStdString();
    // The counter must reach 2, which shows that the text checked next is from the second preview
    // and not left over from the first.
    boton(c->dxDif);
    ASSERT_EQ(vista.veces, 2);
    EXPECT_TRUE(vista.texto.contains(QStringLiteral("Tuerca")));
    EXPECT_FALSE(vista.texto.contains(QStringLiteral("Tornillo"))) << "counted as the system holds it: no difference";
    boton(c->dxMisFavoritos);
    EXPECT_EQ(favorito, QStringLiteral("309|Registro de conteo físico"));
}

// "Imprimir" with lines saves the adjustment and, with no printer row for its kind, shows it on
// screen on its own layout under the window's caption; each kind has its own title.
TEST_P(Ajustes, ImprimirGrabaYMuestraElAjusteEnPantalla) {
    // Each kind is checked for its own title and for the absence of the other's, since both are
    // expected to print the same body.
    const struct {
        int ventana;
        const char *titulo, *otro, *caption;
    } casos[] = {{306, "AJUSTE DE ENTRADA  NO.:", "AJUSTE DE SALIDA", "Ajuste de Entrada"},
                 {307, "AJUSTE DE SALIDA  NO.:", "AJUSTE DE ENTRADA", "Ajuste de Salida"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.ventana);
        TfmAjuste *w = abrir(caso.ventana);
        ASSERT_TRUE(w);
        lineas(w, {{QStringLiteral("P1"), QStringLiteral("2"), {}, {}}});
        enfocar(w->dxReferencia);
        escribir(QStringLiteral("Merma"));
        VistaVista vista;
        alDialogo = [&vista](QDialog &d) { return verVista(d, vista); };
        barra(w, w->dxImprimir);
        // The messages are added to the failure text because a refused save would stop the preview
        // from opening, and they say why.
        ASSERT_EQ(vista.veces, 1) << mensajes.textos().join(u'|').toStdString();
        EXPECT_TRUE(w->dxDetalle->vacio()) << "saved, and a new document follows";
        EXPECT_TRUE(vista.estado.contains(QString::fromUtf8(caso.caption))) << vista.estado.toStdString();
        // The number appears as 000041 because of the six-place mask. One box costs 60.00, so the
        // line of two and the total both read 120.00.
        for (const char *t : {caso.titulo,
                              "000041",
                              "Referencia:",
                              "Merma",
                              "Nota:",
                              "PRODUCTO",
                              "NOMBRE",
                              "ALMACEN",
                              "CANTIDAD",
                              "UNIDAD",
                              "COSTO",
                              "TOTAL",
                              "P1",
                              "Tornillo",
                              "Caja",
                              "60.00",
                              "120.00",
                              "Total:",
                              "Moneda: ",
                              "Tasa: ",
                              "RECIBIDO CONFORME",
                              "FIRMA AUTORIZADA",
                              "Hora:",
                              "Velmar"})
            EXPECT_TRUE(vista.texto.contains(QString::fromUtf8(t))) << t << " in " << vista.texto.toStdString();
        // "NULO" must be absent, since the document is printed right after it is saved and has not
        // been voided.
        for (const char *t : {caso.otro, "NULO"})
            EXPECT_FALSE(vista.texto.contains(QString::fromUtf8(t))) << t;
        w->parentWidget()->close();
        esperar();
    }
}

// Enter on "Costo" of a line whose product has serials opens the serial capture for that product
// before the next line; an exit where the sales reserve the stock asks for none.
TEST_P(Ajustes, EnterEnElCostoAbreLosSerialesDeLaLinea) {
    neveraConSerial();
    const struct {
        int ventana;
        bool reserva;
        const char *dialogo;
    } casos[] = {{306, false, "Nevera"}, {307, true, ""}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.ventana);
        // Set before the window opens. With the reserve on, the exit is expected to open no serial
        // dialog, so the product's name stays empty.
        tdm.Sesion.ConReservaEnInventario = c.reserva;
        TfmAjuste *w = abrir(c.ventana);
        ASSERT_TRUE(w);
        QString producto;
        // Notes which product the dialog was opened for and then rejects it, so the test learns
        // that it came up without capturing a serial.
        alDialogo = [&producto](QDialog &d) {
            if (auto *s = qobject_cast<TfmDlgSeriales *>(&d)) producto = s->txtProducto->text();
            return int(QDialog::Rejected);
        };
        lineas(w, {{QStringLiteral("P5"), QStringLiteral("1"), {}, {}}});
        EXPECT_EQ(producto, QString::fromLatin1(c.dialogo));
        EXPECT_GE(w->dxDetalle->filasLeidas(), 1);
        // The line is still unsaved, so closing asks whether to cancel the document.
        mensajes.respuestas.push_back(QMessageBox::Yes);
        w->parentWidget()->close();
        esperar();
        mensajes.mostrados.clear();
    }
}

// "Imprimir" saves the exit and sends it through the copy rows of 2 and 1 copies to the CUPS-PDF
// queue: three prints, as two jobs named after the window.
TEST_P(Ajustes, ImprimirSacaLasCopiasDeCadaRanuraEnLaColaCups) {
    ColaCupsDePrueba cups;
    // Skips where no print queue can be used, so the test does not fail on a machine without CUPS.
    if (!cups.disponible()) GTEST_SKIP() << ColaCupsDePrueba::sinCups;
    // Two copy rows for document 18, with 2 copies and 1. They name different printers, and each
    // row is expected to become a print job of its own.
    vm().ejecutar(QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, IdDocumento, "
                                 "CopiaNombre, Impresora, Cantidad) VALUES (1, 1, 1, 18, 'Original', 'Documentos', 2), "
                                 "(1, 1, 2, 18, 'Copia', 'Impresora 1', 1)"));
    // Both printer names lead to the same test queue, so the jobs of both rows can be collected in
    // one place.
    tdm.ImpresoraDocumentos = tdm.ImpresoraImpresora1 = cups.cola;
    TfmAjuste *w = abrir(307);
    ASSERT_TRUE(w);
    // Jobs are found by title in the queue, so the window gets a unique one that includes the
    // engine; jobs of the other run cannot be mistaken for these.
    w->setWindowTitle(cups.tituloUnico(("ajuste " + nombreMotor(GetParam())).toUtf8().constData()));
    lineas(w, {{QStringLiteral("P1"), QStringLiteral("2"), {}, {}}});
    barra(w, w->dxImprimir);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    const auto trabajos = cups.esperarTrabajos(w->windowTitle(), 2);
    ASSERT_EQ(trabajos.size(), 2);
    // Counts down with the jobs, 2 for the first and 1 for the second, the same numbers as
    // Cantidad in the two rows.
    int copia = 2;
    for (const Trabajo &t : trabajos) {
        const QString texto = textoPaginaPdf(cups.pdfCompletado(t, copia--), 1);
        for (const char *e : {"AJUSTE DE SALIDA", "000041", "Tornillo"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(e))) << e << "\n" << texto.toStdString();
    }
    // Printing saves first, and only once: two boxes out leave 100 - 24 = 76, no matter how many
    // copies were printed.
    EXPECT_EQ(existencia(), Dinero(76));
}

// A branch's layout file for the exit replaces the exit's printout only; the entry keeps its own.
TEST_P(Ajustes, ElDisenoDeLaSucursalCambiaSoloElDeLaSalida) {
    // The branch code is the first part of the layout file's name, followed by the window and the
    // report, so both have to match for the file to be picked up.
    tdm.Sesion.SucursalNC = QStringLiteral("SD");
    ASSERT_TRUE(QDir(tdm.CarpetaPrograma).mkpath(QStringLiteral("Documentos")));
    // This layout has one label and the product code but no standard title, so the printed text
    // shows which of the two layouts was used.
    const Diseno propio = ConstructorDiseno(QStringLiteral("ppRTrans"))
                              .detalle(5)
                              .etiqueta(QStringLiteral("SALIDA DE SANTO DOMINGO"), {0, 0, 80, 5})
                              .campo(QStringLiteral("IdProducto"), {90, 0, 30, 5})
                              .construir();
    ASSERT_TRUE(
        guardarDiseno(propio, tdm.CarpetaPrograma + QStringLiteral("/Documentos/SD_fmAjusteDeSalida_ppRTrans.rtm")));
    const struct {
        int ventana;
        bool delArchivo;
        const char *titulo;
    } casos[] = {{306, false, "AJUSTE DE ENTRADA"}, {307, true, "AJUSTE DE SALIDA"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.ventana);
        TfmAjuste *w = abrir(c.ventana);
        ASSERT_TRUE(w);
        lineas(w, {{QStringLiteral("P1"), QStringLiteral("1"), {}, {}}});
        VistaVista vista;
        alDialogo = [&vista](QDialog &d) { return verVista(d, vista); };
        barra(w, w->dxImprimir);
        ASSERT_EQ(vista.veces, 1) << mensajes.textos().join(u'|').toStdString();
        // The two checks are opposites: text from the file means no built-in title, and the
        // reverse. P1 appears either way, so the data reaches both layouts.
        EXPECT_EQ(vista.texto.contains(QStringLiteral("SALIDA DE SANTO DOMINGO")), c.delArchivo);
        EXPECT_EQ(vista.texto.contains(QString::fromUtf8(c.titulo)), !c.delArchivo);
        EXPECT_TRUE(vista.texto.contains(QStringLiteral("P1")));
        w->parentWidget()->close();
        esperar();
    }
}

// A serial typed into the dialog after the line's cost, saved with F12: the entry brings it in,
// then the exit takes it out again; each line keeps it in its note.
TEST_P(Ajustes, ElSerialTecleadoQuedaEnLaNotaDeLaLinea) {
    neveraConSerial();
    // With the reserve off, the exit asks for serials as well, which the second pass needs.
    tdm.Sesion.ConReservaEnInventario = false;
    // The entry has to come first, because the exit then takes out the same serial that the entry
    // brought in.
    for (const int ventana : {306, 307}) {
        SCOPED_TRACE(ventana);
        TfmAjuste *w = abrir(ventana);
        ASSERT_TRUE(w);
        alDialogo = [](QDialog &d) {
            return dirigirDialogo(d, [](QDialog &x) {
                // A dialog of another kind is left untouched, so the serial is typed only where it
                // belongs. Return adds it to the list before the dialog is accepted.
                auto *s = qobject_cast<TfmDlgSeriales *>(&x);
                if (!s) return;
                clic(s->txtSerial);
                teclear(QStringLiteral("S-77"));
                QTest::keyClick(s->txtSerial, Qt::Key_Return);
                clic(s->bbAceptar);
            });
        };
        lineas(w, {{QStringLiteral("P5"), QStringLiteral("1"), {}, {}}});
        // Taken away before F12, so an unexpected dialog during the save is not answered with the
        // serial.
        alDialogo = nullptr;
        tecla(Qt::Key_F12);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        const db::Parametros d{{"d", ventana == 306 ? 17 : 18}};
        EXPECT_EQ(vm().valor(QStringLiteral("SELECT Comentario FROM TransaccionesDetalle WHERE IdDocumento = :d AND "
                                            "IdProducto = 'P5'"),
                             d)
                      .toString(),
                  QStringLiteral("S-77"));
        // One movement for each document: the serial is recorded again by the exit instead of the
        // entry's row being changed.
        EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM MovimientosSeriales WHERE IdDocumento = :d AND "
                                            "Serial = 'S-77'"),
                             d)
                      .toInt(),
                  1);
        mensajes.mostrados.clear();
        w->parentWidget()->close();
        esperar();
    }
}

// GoogleTest applies an instantiation to the whole suite, so the TEST_P cases defined below this
// line run on the same engines too.
VELMAR_EN_AMBOS_MOTORES(Ajustes);

// A warehouse picked on one line is that line's alone: the next line starts in the session's.
TEST_P(Ajustes, ElAlmacenElegidoEnUnaLineaNoPasaALaSiguiente) {
    vm().ejecutar(QStringLiteral("INSERT INTO Almacenes (IdCompania, IdAlmacen, AlmacenNombre, Activo) VALUES (1, "
                                 "'02', 'Segundo', 1)"));
    // Stock for P1 in warehouse 02 as well, so the line is valid there and nothing else can
    // interfere with the choice.
    vm().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, "
                                 "Reserva, TrasOrden) VALUES (1, '02', 'P1', 50, 0, 0)"));
    TfmAjuste *w = abrir(306);
    ASSERT_TRUE(w);
    alaGrilla(w);
    escribir(QStringLiteral("P1"));
    tecla(Qt::Key_Tab); // name
    tecla(Qt::Key_Tab); // warehouse
    // Typed straight into the warehouse cell, over the session's 01 that the line started with.
    escribir(QStringLiteral("02"));
    tecla(Qt::Key_Tab);
    tecla(Qt::Key_A, Qt::ControlModifier);
    escribir(QStringLiteral("2"));
    tecla(Qt::Key_Tab);
    tecla(Qt::Key_Tab);
    tecla(Qt::Key_Return);
    // The Enter on the cost must have opened a new line that is still being inserted; only then
    // does valor, which reads the current row, speak of the second line.
    ASSERT_EQ(w->dxDetalle->estado(), ConjuntoDatos::Estado::Insercion);
    EXPECT_EQ(w->dxDetalle->valor(QStringLiteral("IdAlmacen")).toString(), QStringLiteral("01"));
    // Row 0 is the first line, which has to keep its 02 after the next one has started.
    EXPECT_EQ(w->dxDetalle->valorFila(0, w->dxDetalle->indiceCampo(QStringLiteral("IdAlmacen"))).toString(),
              QStringLiteral("02"));
}

// A currency change reaches every work line of an exit, also those past the grid's first page.
// A count with more differences than the grid reads at once: the currency chosen afterwards
// converts every line of the exit, and the saved lines add up to the saved header.
TEST_P(Ajustes, LaMonedaCambiadaConvierteTodasLasLineasDeLaSalida) {
    // At 0.02 dollars per peso a cost of 5.00 becomes 0.10, which keeps the expected sums exact.
    vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, "
                                 "'US', 'Dólar', 0.02)"));
    // 250 products counted one short of the book: 250 differences of one unit at 5.00.
    for (int i = 1; i <= 250; ++i) {
        // The number is padded to three places, so the codes run from Q001 to Q250 and sort in
        // that order.
        const QString p = QStringLiteral("Q%1").arg(i, 3, 10, QLatin1Char('0'));
        const char *sql[] = {
            "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, FOB, CostoUltimo, "
            "CostoPromedio, ConImpuesto, ConInventario, IdProductoUnidadDeCompra, IdProductoUnidadBase, "
            "IdMonedaDeCompra, Activo) VALUES (1, :p, 'Arandela', 'Arandela', 9, 5, 5, 0, 1, 'Unidad', 'Unidad', "
            "'RD', 1)",
            "INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) VALUES (1, :p, "
            "'Unidad', 1)",
            "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden) "
            "VALUES (1, '01', :p, 2, 0, 0)",
            "INSERT INTO ConteoFisicoDetalle (IdCompania, IdAlmacen, IdProducto, ProductoNombre, IdProductoUnidad, "
            "sCantidad, rCantidad) VALUES (1, '01', :p, 'Arandela', 'Unidad', 2, 1)",
        };
        // Every statement uses the same single placeholder, so the one code is bound to all four.
        // The count row says 2 in the system and 1 counted.
        for (const char *s : sql)
            vm().ejecutar(QString::fromLatin1(s), {{"p", p}});
    }
    // Taken once the products, stock and count rows are in place, so that only the import, the
    // currency change and the save are measured.
    const ComprobarInvariantes invariantes(vm());
    tdm.Sesion.IdAlmacen = QStringLiteral("01");
    tdm.Sesion.DecimalesEnValores = 2;
    principal->AbrirVentana(309);
    esperar();
    QMdiSubWindow *marco = principal->Area()->activeSubWindow();
    auto *c = qobject_cast<TfmDlgRegistroDeConteoFisico *>(marco ? marco->widget() : nullptr);
    ASSERT_TRUE(c);
    mensajes.respuestas = {QMessageBox::Yes};
    ASSERT_TRUE(activar(*principal));
    QTest::mouseClick(c->dxBarMenu->widgetForAction(c->dxAjustar), Qt::LeftButton);
    esperar();
    marco = principal->Area()->activeSubWindow();
    auto *w = qobject_cast<TfmAjusteDeSalida *>(marco ? marco->widget() : nullptr);
    ASSERT_TRUE(w);
    const int id = w->IdTrabajo();
    // All the differences are in the work table, although the grid may have read only a part of
    // them.
    ASSERT_EQ(trabajo("TransaccionesDetalleTemp", id), 250);
    mensajes.mostrados.clear();
    elegirEnLista(*principal, w->cmbMoneda, QStringLiteral("Dólar"));
    esperar();
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    // Counts the lines not in dollars instead of those that are, so a single line missed by the
    // conversion makes the test fail.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalleTemp WHERE IdTransaccion = :t AND "
                                        "IdMoneda <> 'US'"),
                         {{"t", id}})
                  .toInt(),
              0);
    const Dinero suma = Dinero::desdeVariant(vm().valor(
        QStringLiteral("SELECT SUM(Total) FROM TransaccionesDetalleTemp WHERE IdTransaccion = :t"), {{"t", id}}));
    EXPECT_EQ(suma, Dinero::desdeDouble(25.00)); // 250 x 0.10
    // The header must have been recalculated from the converted rows, not converted on its own.
    EXPECT_EQ(Dinero::desdeVariant(w->dxDatos->valor(QStringLiteral("TotalGeneral"))), suma);

    enfocar(w->dxReferencia);
    tecla(Qt::Key_F12);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    const int guardado =
        vm().valor(QStringLiteral("SELECT MAX(IdTransaccion) FROM Transacciones WHERE IdDocumento = 18")).toInt();
    ASSERT_GT(guardado, 0);
    // The lines, their sum and the header's total are read from the final tables, since the copy
    // out of the work table could lose rows or use old amounts.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalle WHERE IdTransaccion = :t"),
                         {{"t", guardado}})
                  .toInt(),
              250);
    EXPECT_EQ(
        Dinero::desdeVariant(vm().valor(
            QStringLiteral("SELECT SUM(Total) FROM TransaccionesDetalle WHERE IdTransaccion = :t"), {{"t", guardado}})),
        Dinero::desdeDouble(25.00));
    EXPECT_EQ(Dinero::desdeVariant(vm().valor(QStringLiteral("SELECT TotalGeneral FROM Transacciones WHERE "
                                                             "IdTransaccion = :t"),
                                              {{"t", guardado}})),
              Dinero::desdeDouble(25.00));
    EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});
}

// The adjustment's grid refuses a quantity of 0 or less as it is typed, and counts its lines.
TEST_P(Ajustes, UnaCantidadDeCeroOMenosSeRechazaAlTeclearlaYElPieCuentaLasLineas) {
    TfmAjuste *w = abrir(306);
    ASSERT_TRUE(w);
    lineas(w, {{QStringLiteral("P1"), QStringLiteral("2"), QStringLiteral("Unidad"), QStringLiteral("5")}});
    // Zero and a negative are tried in turn on the same line; the message list is cleared first,
    // so each must bring its own refusal.
    for (const char *cantidad : {"0", "-3"}) {
        mensajes.mostrados.clear();
        clicEnCelda(*w->gridLineas, 0, w->dxDetalle->indiceCampo(QStringLiteral("Cantidad")));
        tecla(Qt::Key_A, Qt::ControlModifier);
        escribir(QString::fromLatin1(cantidad));
        tecla(Qt::Key_Return);
        EXPECT_EQ(mensajes.textos(), QStringList{"La cantidad debe ser mayor que cero."}) << cantidad;
        // The refused text must not reach the data: the line still holds the 2 it was given.
        EXPECT_EQ(importe(w, 0, "Cantidad"), Dinero(2)) << cantidad;
    }
    auto *pie = w->findChild<PieDeGrilla *>();
    ASSERT_TRUE(pie);
    // The count in the footer stands under the product column and covers the one line, without the
    // empty one opened by the last Enter.
    EXPECT_EQ(pie->texto(w->dxDetalle->indiceCampo(QStringLiteral("IdProducto"))), QStringLiteral("Reg = 1"));
}

// A count's surplus leaves the exit as a negative quantity: the clerk may retype it, and the save
// raises the stock by it. The entry keeps refusing 0 or less. Both footers sum quantity, cost and
// total.
TEST_P(Ajustes, LaSalidaAceptaUnaCantidadNegativaYLosPiesSumanCantidadCostoYTotal) {
    for (const int ventana : {306, 307}) {
        SCOPED_TRACE(ventana);
        mensajes.mostrados.clear();
        vm().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 100"));
        TfmAjuste *w = abrir(ventana);
        ASSERT_TRUE(w);
        // The unit is given as Unidad, so the quantities are single units and the cost of 5 is
        // typed instead of the 60 of a box.
        lineas(w, {{QStringLiteral("P1"), QStringLiteral("2"), QStringLiteral("Unidad"), QStringLiteral("5")},
                   {QStringLiteral("P1"), QStringLiteral("3"), QStringLiteral("Unidad"), QStringLiteral("5")}});
        auto *pie = w->findChild<PieDeGrilla *>();
        ASSERT_TRUE(pie);
        const auto enPie = [&](const char *campo) {
            return pie->texto(w->dxDetalle->indiceCampo(QLatin1String(campo)));
        };
        EXPECT_EQ(enPie("Cantidad"), QStringLiteral("5"));
        // The cost column is a plain sum of the two unit costs, 5 + 5, while the total column sums
        // 2 x 5 and 3 x 5.
        EXPECT_EQ(enPie("Valor"), QStringLiteral("10.00"));
        EXPECT_EQ(enPie("Total"), QStringLiteral("25.00"));
        clicEnCelda(*w->gridLineas, 0, w->dxDetalle->indiceCampo(QStringLiteral("Cantidad")));
        tecla(Qt::Key_A, Qt::ControlModifier);
        escribir(QStringLiteral("-2"));
        tecla(Qt::Key_Return);
        // The entry must refuse and keep its 2. It is closed here, without a save, and the loop
        // goes on to the exit.
        if (ventana == 306) {
            EXPECT_EQ(mensajes.textos(), QStringList{"La cantidad debe ser mayor que cero."});
            EXPECT_EQ(importe(w, 0, "Cantidad"), Dinero(2));
            w->parentWidget()->close();
            esperar();
            continue;
        }
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        EXPECT_EQ(importe(w, 0, "Cantidad"), Dinero(-2));
        // The footers follow the change at once: -2 + 3 = 1 unit, and -10.00 + 15.00 = 5.00.
        EXPECT_EQ(enPie("Cantidad"), QStringLiteral("1"));
        EXPECT_EQ(enPie("Total"), QStringLiteral("5.00"));
        enfocar(w->dxReferencia);
        escribir(QStringLiteral("Conteo"));
        tecla(Qt::Key_F12);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        // Out 3, and the surplus of 2 back in.
        EXPECT_EQ(existencia(), Dinero(99));
        w->parentWidget()->close();
        esperar();
    }
}

// The quantity each stock window takes as it is typed: only the exit adjustment takes a negative
// one (a count's surplus) and saves it; a 0 there, and a negative anywhere else, is refused as it
// is typed, the line keeps its quantity and nothing is saved, the stock and the reservation as they
// were. Each grid shows its own footers: the adjustments' count and sums of quantity, cost and
// total, the purchase return's count and sums of tax and total, none under the warehouse issue.
TEST_P(Ajustes, SoloLaSalidaTomaUnaCantidadNegativaYCadaGrillaLlevaSusPies) {
    // Names the window, the kind it saves as, the quantity typed, whether it is taken, and the
    // fields that should show a footer.
    struct Caso {
        int ventana, IdDocumento;
        const char *cantidad;
        bool tomada;
        QStringList pies;
    };
    const QStringList deAjuste{"IdProducto", "Cantidad", "Valor", "Total"};
    const Caso casos[] = {
        {307, 18, "-2", true, deAjuste},
        {307, 18, "0", false, deAjuste},
        {306, 17, "-2", false, deAjuste},
        {311, 32, "-2", false, {}},
        {105, 22, "-2", false, {"IdProducto", "Impuesto", "Total"}},
        {104, 9, "-2", false, {"IdProducto"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.ventana << " " << c.cantidad);
        mensajes.mostrados.clear();
        // A reserve of 10 is set beside the stock, so that a change to either can be seen after a
        // refused or an accepted quantity.
        vm().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 100, Reserva = 10"));
        // Compared before and after instead of with a fixed number, because the cases share the
        // table and the accepted one adds a document.
        const auto grabadas = [&] {
            return vm()
                .valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdDocumento = :d"),
                       {{"d", c.IdDocumento}})
                .toInt();
        };
        const int antes = grabadas();
        tdm.Sesion.IdAlmacen = QStringLiteral("01");
        tdm.Sesion.DecimalesEnValores = 2;
        // Opened directly and not through abrir, whose result is an adjustment; some of these
        // windows are not, and share only the purchase order's class.
        principal->AbrirVentana(c.ventana);
        esperar();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        auto *w = qobject_cast<TfmOrdenDeCompra *>(marco ? marco->widget() : nullptr);
        ASSERT_TRUE(w);
        alaGrilla(w);
        escribir(QStringLiteral("P1"));
        tecla(Qt::Key_Tab);
        const int cantidad = w->dxDetalle->indiceCampo(QStringLiteral("Cantidad"));
        // The product must be on the line before the quantity is tried, otherwise a refusal could
        // be about something else.
        ASSERT_EQ(w->dxDetalle->valorFila(0, w->dxDetalle->indiceCampo(QStringLiteral("IdProducto"))).toString(),
                  u"P1");
        clicEnCelda(*w->gridLineas, 0, cantidad);
        tecla(Qt::Key_A, Qt::ControlModifier);
        escribir(QString::fromLatin1(c.cantidad));
        tecla(Qt::Key_Return);
        const Dinero enLinea = Dinero::desdeVariant(w->dxDetalle->valorFila(0, cantidad));
        auto *pie = w->findChild<PieDeGrilla *>();
        ASSERT_TRUE(pie);
        QStringList pies;
        // Collects the fields whose footer has text, in the data set's order. A footer bar that is
        // hidden counts as none, which is what the warehouse issue expects.
        if (pie->isVisibleTo(w))
            for (const Campo &campo : w->dxDetalle->campos())
                if (!pie->texto(w->dxDetalle->indiceCampo(campo.nombre)).isEmpty()) pies << campo.nombre;
        EXPECT_EQ(pies, c.pies);
        if (c.tomada) {
            EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
            EXPECT_EQ(enLinea, Dinero(-2));
            enfocar(w->dxReferencia);
            escribir(QStringLiteral("Conteo"));
            tecla(Qt::Key_F12);
            EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        } else {
            EXPECT_EQ(mensajes.textos(), QStringList{"La cantidad debe ser mayor que cero."});
            // A new line starts with a quantity of 1, and the refused text must leave it there.
            EXPECT_EQ(enLinea, Dinero(1));
            // The line is still in the document, so cancelling asks and the answer is queued
            // first. Nothing is saved on this path.
            mensajes.respuestas.push_back(QMessageBox::Yes);
            barra(w, w->dxCancelar);
        }
        // Exactly one more document where the quantity was taken, and none where it was refused.
        EXPECT_EQ(grabadas(), antes + (c.tomada ? 1 : 0));
        // The purchase unit: 2 boxes of 12 come back in.
        EXPECT_EQ(existencia(), Dinero(c.tomada ? 124 : 100));
        // The reserve stays at 10 in both outcomes: an adjustment that puts stock back must not
        // touch what is reserved.
        EXPECT_EQ(Dinero::desdeVariant(vm().valor(QStringLiteral("SELECT Reserva FROM InventarioExistencias WHERE "
                                                                 "IdProducto = 'P1'"))),
                  Dinero(10));
        w->parentWidget()->close();
        esperar();
    }
}
