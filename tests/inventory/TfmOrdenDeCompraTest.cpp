// The purchase order window inside the main window, opened by the dispatcher and used with keys
// and clicks: supplier, currency and rate, lines typed with their prices and totals, the duplicate
// question, "Enviar A" and the cancel question; the save (F12), "Editar" (F2) and "Anular" (F6)
// against the database, and several workstations saving at once.
#include "TfmOrdenDeCompra.h"
#include "../core/CorreoEnviado.h"
#include "BuscarPorNumero.h"
#include "CajaCodigo.h"
#include "CodigosConBlancos.h"
#include "ColaCups.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "ComprobarInvariantes.h"
#include "ConVentanaPrincipal.h"
#include "CxpDeOrden.h"
#include "DocumentoPaginado.h"
#include "EstacionDeOrdenes.h"
#include "FinDeHijo.h"
#include "GrabacionDeOrden.h"
#include "GrillaLineas.h"
#include "TfmDlgBuscarSuplidor.h"
#include "TfmDlgDatosBox.h"
#include "TfmDlgEmbarcador.h"
#include "TfmDlgFiltro.h"
#include "TfmDlgPagoDinamico.h"
#include "TfmVistaPreliminar.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"
#include "VisorDocumento.h"
#include "VistaDePrueba.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <stdexcept>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Common ground for the purchase order tests, which work at two levels. Window tests call
// numeracionYDerechos when they save, then abrir, and type through ordenTecleada and
// pulsarDesdeCabecera; others call GrabacionDeOrden directly, which several stations can do at
// once. Both are judged by the database: celda and importe read the grid, leer and trasOrden the
// tables. alDialogo and mensajes.respuestas must be set before the key that raises a dialog or a
// question, because it is answered while that key is still being handled.
class OrdenDeCompra : public ConVentanaPrincipal {
protected:
    // The rows carry the differences the tests lean on: currency XX has a rate of 0, S2's type is
    // written in mixed case, P2 alone is taxed and has the bar code 7501, and P3 is bought by the
    // box of 12 but priced at 10 a unit. S1 has one destination, which "Enviar A" offers.
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasInventario(registro);
        const char *sql[] = {
            "INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, 'US', 'Dolar', 0.02), "
            "(1, 'XX', 'Sin tasa', 0)",
            "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, IdMoneda, Direccion) "
            "VALUES (1, 'S1', 'Ferreteria Local', 'LOCAL', 'RD', 'Calle 5'), (1, 'S2', 'Miami Supply', "
            "'Internacional', 'RD', 'Miami')",
            "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, FOB, ConImpuesto, "
            "ConInventario, IdProductoUnidadDeCompra, IdMonedaDeCompra, UPCCode, Activo) VALUES "
            "(1, 'P1', 'Nevera', 'Nevera compra', 100, 0, 1, 'Unidad', 'RD', NULL, 1), "
            "(1, 'P2', 'Estufa', 'Estufa compra', 50, 1, 1, 'Unidad', 'RD', '7501', 1), "
            "(1, 'P3', 'Tornillo', 'Tornillo compra', 10, 0, 1, 'Caja', 'RD', NULL, 1)",
            "INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) VALUES "
            "(1, 'P1', 'Unidad', 1), (1, 'P2', 'Unidad', 1), (1, 'P3', 'Caja', 12), (1, 'P3', 'Unidad', 1)",
            "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia) VALUES "
            "(1, '01', 'P1', 7), (1, '01', 'P2', 3), (1, '01', 'P3', 500)",
            "INSERT INTO TDestinos (IdCompania, IdContacto, Destino, DatosBox) VALUES (1, 'S1', 'Puerto', 'Muelle 3')",
        };
        for (const char *s : sql)
            vm().ejecutar(QString::fromLatin1(s));
    }
    // Session values go in before the window opens, because a new document takes its defaults from
    // them. Null comes back when the active subwindow is missing or is not a purchase order, so
    // callers assert the result.
    TfmOrdenDeCompra *abrir() {
        tdm.Sesion.IdAlmacen = QStringLiteral("01");
        tdm.Sesion.pctImpuestoDeCompra = Dinero(18);
        tdm.Sesion.DecimalesEnValores = 2;
        principal->AbrirVentana(103);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<TfmOrdenDeCompra *>(marco->widget()) : nullptr;
    }
    // The key, and whatever it left queued, as the running program's event loop would.
    static void tecla(Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(QApplication::focusWidget(), k, mods);
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    static void escribir(const QString &texto) {
        teclear(texto);
        QCoreApplication::processEvents();
    }
    // Stricter than a plain click: it also asserts that the control took the focus, since the keys
    // that follow go to whatever has it. For the supplier box the caller passes editor(), the part
    // that receives the typing.
    void enfocar(QWidget *w) {
        ASSERT_TRUE(activar(*principal));
        QTest::mouseClick(w, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), w);
    }
    // Tab until the focus reaches the lines grid, as a person tabs through the header.
    static bool tabularHastaLaGrilla(TfmOrdenDeCompra *w) {
        // The grid counts as reached when the focus is on it or on a cell editor inside it. After
        // 60 Tabs the method gives up and returns false, so a broken tab order fails the caller's
        // assertion and does not hang the test.
        for (int i = 0; i < 60; ++i) {
            QWidget *f = QApplication::focusWidget();
            if (f && (f == w->gridLineas || w->gridLineas->isAncestorOf(f))) return true;
            tecla(Qt::Key_Tab);
        }
        return false;
    }
    // A line typed cell by cell from the product column: code, then Tab to quantity and discount.
    static void lineaTecleada(const QString &producto, const QString &cantidad, const QString &descuento) {
        escribir(producto);
        tecla(Qt::Key_Tab); // the name
        tecla(Qt::Key_Tab); // the warehouse
        tecla(Qt::Key_Tab); // the customer
        tecla(Qt::Key_Tab); // the quantity
        // An empty quantity or discount leaves what the line already holds. For a new line that is
        // a quantity of 1 and no discount. Otherwise Ctrl+A selects the old figure first, so the
        // typed one replaces it.
        if (!cantidad.isEmpty()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            escribir(cantidad);
        }
        tecla(Qt::Key_Tab); // the unit
        tecla(Qt::Key_Tab); // the FOB
        tecla(Qt::Key_Tab); // the discount
        if (!descuento.isEmpty()) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            escribir(descuento);
        }
        // The new line lets calls follow one another directly. It also means that an empty line is
        // left at the end, which the caller drops by moving the focus out of the grid.
        tecla(Qt::Key_Return); // a new line follows
    }
    QString celda(TfmOrdenDeCompra *w, int fila, const char *campo) {
        return w->dxDetalle->valorFila(fila, w->dxDetalle->indiceCampo(QLatin1String(campo))).toString();
    }
    Dinero importe(TfmOrdenDeCompra *w, int fila, const char *campo) {
        return Dinero::desdeVariant(w->dxDetalle->valorFila(fila, w->dxDetalle->indiceCampo(QLatin1String(campo))));
    }
    QVariant leer(const QString &sql) { return vm().valor(sql); }
    // TrasOrden of a product in warehouse 01, in base units: one box of P3 on order counts as 12,
    // not 1.
    Dinero trasOrden(const char *producto) {
        return Dinero::desdeVariant(
            vm().valor(QStringLiteral("SELECT TrasOrden FROM InventarioExistencias WHERE "
                                      "IdCompania = 1 AND IdAlmacen = '01' AND IdProducto = :p"),
                       {{"p", QString::fromLatin1(producto)}}));
    }
    // The next order number 57 under "OC-######"; every right of purchasing.
    void numeracionYDerechos() {
        // The counter stands at 56 with a step of 1 and the mask has six places, so the first
        // order saved is 57 and is shown as OC-000057.
        vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 56, Inc = 1, Mascarilla = 'OC-######' WHERE "
                                     "IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 11"));
        principal->eCompras = principal->bCompras = QString(20, u'1');
        // Taken by a new document as its term, so this method has to run before abrir. A test that
        // wants another term sets it after this call, as conCxp does.
        tdm.Sesion.IdTerminoDeCompra = QStringLiteral("CREDITO");
    }
    // A supplier typed, then lines typed in the grid, and the grid left.
    void ordenTecleada(TfmOrdenDeCompra *w, const QString &suplidor,
                       const std::vector<std::pair<QString, QString>> &lineas) {
        // Ctrl+A makes the typed supplier replace one already there. With no lines the method
        // stops in the header, which lets a test change only the supplier of an order whose lines
        // must stay.
        enfocar(w->cmbContactoCodigo->editor());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        escribir(suplidor);
        tecla(Qt::Key_Tab);
        if (lineas.empty()) return;
        ASSERT_TRUE(tabularHastaLaGrilla(w));
        for (const auto &[producto, cantidad] : lineas)
            lineaTecleada(producto, cantidad, QString());
        tecla(Qt::Key_Tab, Qt::ControlModifier);
        QCoreApplication::processEvents();
        enfocar(w->dxReferencia); // out of the grid: the empty line appended last goes
    }
    // A key of the bar pressed from a header box, as a person does.
    void pulsarDesdeCabecera(TfmOrdenDeCompra *w, Qt::Key k) {
        // Clicking a header box first takes the focus out of the grid, so an open cell is finished
        // and the trailing empty line is gone before the key acts on the document.
        enfocar(w->dxReferencia);
        tecla(k);
    }
    // The handler stays in alDialogo until it is replaced, so one call serves each later key that
    // asks for a number.
    void buscarNumero(const QString &numero) { alDialogo = buscarPorNumero(numero); }
    // A button of the window's bar clicked, as a person does.
    static void clicEnBarra(TfmOrdenDeCompra *w, QAction *accion) {
        QTest::mouseClick(w->dxBarMenu->widgetForAction(accion), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
};

} // namespace

// Types a whole order by keyboard and follows its totals through three states: with a local
// supplier, with a foreign one, and after "Cancelar". The texts and amounts are read only after
// the grid has been left, because until then a line may still be open for editing.
TEST_P(OrdenDeCompra, UnaOrdenTecleadaSoloConElTecladoSumaSusLineas) {
    TfmOrdenDeCompra *w = abrir();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Orden de Compra"));
    EXPECT_EQ(w->lblTitulo->text(), QStringLiteral("ORDEN DE COMPRA"));
    EXPECT_EQ(w->lblSubTotal->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->lblTasa->text(), QStringLiteral("1.00 x 1"));
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("Fecha")).toDate(), tdm.FechaServidor());
    enfocar(w->cmbContactoCodigo->editor());
    escribir(QStringLiteral("S1"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(w->txtContactoNombre->texto(), QStringLiteral("Ferreteria Local"));
    EXPECT_EQ(w->dxDireccion->text(), QStringLiteral("Calle 5"));
    ASSERT_TRUE(tabularHastaLaGrilla(w));
    ASSERT_TRUE(w->dxDetalle->editando()) << "entering the empty grid appends a line";
    lineaTecleada(QStringLiteral("P1"), QStringLiteral("2"), QStringLiteral("10"));
    // The bar code stores the product's real code.
    lineaTecleada(QStringLiteral("7501"), QString(), QString());
    // Leaving the grid drops the empty line appended last.
    tecla(Qt::Key_Tab, Qt::ControlModifier);
    QCoreApplication::processEvents();
    enfocar(w->dxReferencia);
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    EXPECT_EQ(celda(w, 0, "IdProducto"), QStringLiteral("P1"));
    EXPECT_EQ(celda(w, 0, "ProductoNombre"), QStringLiteral("Nevera compra"));
    EXPECT_EQ(celda(w, 1, "IdProducto"), QStringLiteral("P2"));
    // "Valor" is the price of one unit after the discount: 100 less 10% is 90, whatever the
    // quantity.
    EXPECT_EQ(importe(w, 0, "Valor"), Dinero(90));
    EXPECT_EQ(importe(w, 1, "Impuesto"), Dinero(9));
    // The four totals tie together: the subtotal is taken before discounts, 2 x 100 + 1 x 50 =
    // 250; the discount is 2 x 10 = 20; the tax is 18% of P2's 50 = 9; and 250 - 20 + 9 = 239.
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("239.00"));
    EXPECT_EQ(w->lblTotalDescuento->text(), QStringLiteral("20.00"));
    EXPECT_EQ(w->lblTotalImpuesto->text(), QStringLiteral("9.00"));
    EXPECT_EQ(w->lblSubTotal->text(), QStringLiteral("250.00"));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();

    // A foreign supplier, whatever the case of its type, pays no tax on any line.
    enfocar(w->cmbContactoCodigo->editor());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    escribir(QStringLiteral("S2"));
    tecla(Qt::Key_Tab);
    // Changing the supplier has to recompute lines already entered. P2's line falls from 9 to no
    // tax, so the total becomes 250 - 20 = 230 with the discount untouched.
    EXPECT_EQ(importe(w, 1, "Impuesto"), Dinero());
    EXPECT_EQ(w->lblTotalImpuesto->text(), QStringLiteral("0.00"));
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("230.00"));

    // "Cancelar" asks while there are lines; No keeps them.
    mensajes.respuestas.push_back(QMessageBox::No);
    QTest::mouseClick(w->dxBarMenu->widgetForAction(w->dxCancelar), Qt::LeftButton);
    EXPECT_EQ(mensajes.textos().value(0), QStringLiteral("Cancelar este documento?"));
    // The same window is asked twice: No must leave both lines, and the Yes that follows empties
    // the lines and the supplier.
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 2);
    mensajes.respuestas.push_back(QMessageBox::Yes);
    QTest::mouseClick(w->dxBarMenu->widgetForAction(w->dxCancelar), Qt::LeftButton);
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 0);
    EXPECT_TRUE(w->txtContactoNombre->texto().isEmpty());
}

// A cell's step that fails (a database error the program reports and survives) leaves the line grid
// taking cells as before: once the product table is back, the quantity typed is the line's and the
// save keeps it. The purchase order and the exit adjustment, one grid.
TEST_P(OrdenDeCompra, TrasUnPasoFallidoLaGrillaTomaLaCeldaSiguienteYLaGraba) {
    struct Caso {
        int ventana;
        const char *suplidor; // empty: the window has no supplier
        const char *cantidadGrabada;
    };
    // Runs once, before either window opens, since both cases use its rights. The order saved in
    // the first case does not disturb the second, which is a different document.
    numeracionYDerechos();
    for (const Caso &c : {Caso{103, "S1", "SELECT Cantidad FROM OrdenesDetalle WHERE IdDocumento = 11"},
                          Caso{307, "", "SELECT Cantidad FROM TransaccionesDetalle WHERE IdDocumento = 18"}}) {
        SCOPED_TRACE(c.ventana);
        tdm.Sesion.IdAlmacen = QStringLiteral("01");
        tdm.Sesion.DecimalesEnValores = 2;
        principal->AbrirVentana(c.ventana);
        QCoreApplication::processEvents();
        // The exit adjustment also passes the cast to TfmOrdenDeCompra, which is why the same
        // helpers and members can drive both windows.
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        auto *w = marco ? qobject_cast<TfmOrdenDeCompra *>(marco->widget()) : nullptr;
        ASSERT_TRUE(w);
        // Tests the first character: an empty text means the adjustment, which has no supplier and
        // gets a reference instead.
        if (*c.suplidor) {
            enfocar(w->cmbContactoCodigo->editor());
            escribir(QString::fromLatin1(c.suplidor));
            tecla(Qt::Key_Tab);
        } else {
            enfocar(w->dxReferencia);
            escribir(QStringLiteral("Conteo"));
        }
        ASSERT_TRUE(tabularHastaLaGrilla(w));
        escribir(QStringLiteral("P1"));
        tecla(Qt::Key_Tab);
        ASSERT_EQ(celda(w, 0, "IdProducto"), QStringLiteral("P1"));
        mensajes.mostrados.clear();

        // With the table renamed, the next look-up of a product fails with a genuine database
        // error, the same kind a lost table or connection would raise, and not with a simulated
        // one.
        vm().ejecutar(QStringLiteral("ALTER TABLE Productos RENAME TO ProductosFuera"));
        escribirEnCelda(*w->gridLineas, 0, w->dxDetalle->indiceCampo(QStringLiteral("IdProducto")),
                        QStringLiteral("P1"));
        tecla(Qt::Key_Tab);
        // Exactly one message, of the error type, must come out. It is compared without regard to
        // case because the two engines may write the table's name differently.
        ASSERT_EQ(mensajes.mostrados.size(), 1u) << mensajes.textos().join(u'|').toStdString();
        EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Error);
        EXPECT_TRUE(mensajes.mostrados[0].texto.contains(QStringLiteral("productos"), Qt::CaseInsensitive))
            << mensajes.mostrados[0].texto.toStdString();
        // The table has to be back before the quantity is typed: from here on the test asks
        // whether the grid recovered, not whether the error persists.
        vm().ejecutar(QStringLiteral("ALTER TABLE ProductosFuera RENAME TO Productos"));
        mensajes.mostrados.clear();

        clicEnCelda(*w->gridLineas, 0, w->dxDetalle->indiceCampo(QStringLiteral("Cantidad")));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        escribir(QStringLiteral("5"));
        tecla(Qt::Key_Return);
        EXPECT_EQ(importe(w, 0, "Cantidad"), Dinero(5));
        // The save must go through without a message, and the 5 is then read from the detail
        // table, so a quantity that showed in the grid but was never stored would be caught.
        pulsarDesdeCabecera(w, Qt::Key_F12);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        EXPECT_EQ(Dinero::desdeVariant(leer(QString::fromLatin1(c.cantidadGrabada))), Dinero(5));
        // The window is closed so that the next case finds its own window as the active one.
        marco->close();
        QCoreApplication::processEvents();
    }
}

// P3 is entered twice in an order whose session asks about repeated products. The first line
// checks that price and contents follow the purchase unit; the second checks that answering No
// leaves one line.
TEST_P(OrdenDeCompra, LaUnidadDeCompraYElProductoRepetido) {
    tdm.Sesion.VerificarDuplicidadEnTransacciones = true;
    TfmOrdenDeCompra *w = abrir();
    ASSERT_TRUE(w);
    enfocar(w->cmbContactoCodigo->editor());
    escribir(QStringLiteral("S1"));
    tecla(Qt::Key_Tab);
    ASSERT_TRUE(tabularHastaLaGrilla(w));
    escribir(QStringLiteral("P3"));
    tecla(Qt::Key_Tab);
    // The FOB is stored for one unit and the line is bought by the box, so it shows 10 x 12 = 120.
    // The contents label gives the 12, while the stock label stays in units, 500.
    EXPECT_EQ(importe(w, 0, "FOB"), Dinero(120));
    EXPECT_EQ(celda(w, 0, "IdProductoUnidad"), QStringLiteral("Caja"));
    EXPECT_EQ(w->lblContenido->text(), QStringLiteral("12"));
    EXPECT_EQ(w->lblExistencia->text(), QStringLiteral("500"));
    for (int i = 0; i < 6; ++i)
        tecla(Qt::Key_Tab); // on to the discount
    tecla(Qt::Key_Return);
    // The same product again: No takes the new line away.
    mensajes.respuestas.push_back(QMessageBox::No);
    // The duplicate check runs when the code cell is left, so the No had to be queued before this
    // code is typed and Tab is pressed.
    escribir(QStringLiteral("P3"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral("Este producto ya existen en esta transacción!\r\n\r\nDesea continuar?")});
    tecla(Qt::Key_Tab, Qt::ControlModifier); // out of the grid

    EXPECT_EQ(w->dxDetalle->filasLeidas(), 1);
}

// Chooses two currencies by keyboard. The first has a rate and is taken; the second has none, and
// the refusal must put back both the currency and the rate label of the first.
TEST_P(OrdenDeCompra, LaMonedaSinTasaSeRechazaYLaTasaSeMuestraComoLaVeElUsuario) {
    TfmOrdenDeCompra *w = abrir();
    ASSERT_TRUE(w);
    // Walks back from the reference box to the currency list, ten steps at most, then uses the
    // arrow keys and leaves with Tab. Its assertions end only the lambda, so the checks after each
    // call still run and report the state that was left.
    auto elegir = [&](const QString &nombre) {
        enfocar(w->dxReferencia);
        for (int n = 0; n < 10 && QApplication::focusWidget() != w->cmbMoneda; ++n)
            tecla(Qt::Key_Tab, Qt::ShiftModifier); // back through the shipping form and the term
        ASSERT_EQ(QApplication::focusWidget(), w->cmbMoneda);
        const int i = w->cmbMoneda->findText(nombre);
        ASSERT_GE(i, 0);
        // The sign gives the direction and the size the number of presses: from index 2 to index 0
        // it is -2, two presses of Up.
        const int pasos = i - w->cmbMoneda->currentIndex();
        for (int n = 0; n < std::abs(pasos); ++n)
            tecla(pasos > 0 ? Qt::Key_Down : Qt::Key_Up);
        tecla(Qt::Key_Tab);
    };
    elegir(QStringLiteral("Dolar"));
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("IdMoneda")).toString(), QStringLiteral("US"));
    // The stored rate is 0.02 dollars for a peso; the label shows its inverse, 1 / 0.02 = 50 pesos
    // for one dollar.
    EXPECT_EQ(w->lblTasa->text(), QStringLiteral("50.00 x 1"));
    EXPECT_TRUE(mensajes.textos().isEmpty());
    elegir(QStringLiteral("Sin tasa"));
    // A rate of 0 has no inverse, so XX cannot be used. The message names the currency's code,
    // although the list shows its name.
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("La moneda XX no tiene tasa de cambio.")});
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("IdMoneda")).toString(), QStringLiteral("US"));
    EXPECT_EQ(w->lblTasa->text(), QStringLiteral("50.00 x 1"));
}

// Checks that leaving the "Enviar A" dialog with Escape, which for a QDialog means rejection,
// still hands the choice to the order's header.
TEST_P(OrdenDeCompra, EnviarACerradoConEscapeEscribeDestinoYDatos) {
    TfmOrdenDeCompra *w = abrir();
    ASSERT_TRUE(w);
    enfocar(w->cmbContactoCodigo->editor());
    escribir(QStringLiteral("S1"));
    tecla(Qt::Key_Tab);
    // Runs in place of the person while the dialog is open: it shows and activates it, picks the
    // only destination with Down and Enter, and closes it. If the window cannot be activated it
    // rejects at once, since keys would then go elsewhere.
    alDialogo = [](QDialog &d) {
        d.show();
        if (!activar(d)) return int(QDialog::Rejected);
        auto *dlg = qobject_cast<TfmDlgDatosBox *>(&d);
        clic(dlg->cmbDestino);
        pulsar(Qt::Key_Down);
        pulsar(Qt::Key_Return);
        QCoreApplication::processEvents();
        pulsar(Qt::Key_Escape);
        d.hide();
        return d.result();
    };
    QTest::mouseClick(w->sbEnviarA, Qt::LeftButton);
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("ADestino")).toString(), QStringLiteral("Puerto"));
    // Only the destination was chosen; "Muelle 3" comes with it from the same row of TDestinos.
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("ADatosBox")).toString(), QStringLiteral("Muelle 3"));
}

// The question asked before an order is printed or sent by e-mail. "Conteo Físico" does not ask
// it, and the tests below count on its presence or absence to tell which path was taken.
const QString preguntaCliente = QStringLiteral("Imprimir documento con información del cliente.");

// F9 on an order with lines saves it, asks for the customer layout (No: by product) and sends the
// copy rows of 2 and 1 to the private CUPS-PDF queue, each copy a job of its own; one log row.
TEST_P(OrdenDeCompra, ImprimirGrabaLaOrdenYSacaLasCopiasDeCadaRanura) {
    ColaCupsDePrueba cups;
    if (!cups.disponible()) GTEST_SKIP() << ColaCupsDePrueba::sinCups;
    numeracionYDerechos();
    vm().ejecutar(QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, IdDocumento, "
                                 "CopiaNombre, Impresora, Cantidad) VALUES (1, 1, 1, 11, 'Original', 'Documentos', 2), "
                                 "(1, 1, 2, 11, 'Copia', 'Impresora 1', 1)"));
    // The two copy rows name different printers. Both are pointed at the one private queue, so the
    // 2 + 1 copies can be counted in a single place.
    tdm.ImpresoraDocumentos = tdm.ImpresoraImpresora1 = cups.cola;
    TfmOrdenDeCompra *w = abrir();
    ASSERT_TRUE(w);
    // The title is made unique, with the engine in it, so that the wait below counts this run's
    // jobs and not those of another run in the same queue.
    w->Salida(ImpresionDeOrden::Formato::PorProducto).titulo =
        cups.tituloUnico(("orden " + nombreMotor(GetParam())).toUtf8().constData());
    ordenTecleada(w, QStringLiteral("S1"), {{QStringLiteral("P1"), QStringLiteral("2")}});
    // No answer is queued for the customer question, and the order comes out in the layout by
    // product, the one whose title was set above.
    pulsarDesdeCabecera(w, Qt::Key_F9);
    EXPECT_EQ(mensajes.textos(), QStringList{preguntaCliente});
    const auto trabajos = cups.esperarTrabajos(w->Salida(ImpresionDeOrden::Formato::PorProducto).titulo, 3);
    ASSERT_EQ(trabajos.size(), 3);
    // The first copy is read in full below; for the other two it is enough that they carry the
    // order's number.
    const QString texto = textoPaginaPdf(cups.pdfCompletado(trabajos[0], 1), 1);
    for (int i = 1; i < 3; ++i)
        EXPECT_TRUE(textoPaginaPdf(cups.pdfCompletado(trabajos[i], 1), 1).contains(QStringLiteral("OC-000057"))) << i;
    for (const char *t : {"ORDEN DE COMPRA", "OC-000057", "Ferreteria Local", "Nevera compra", "RECIBIDO CONFORME"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(*) FROM Impresos WHERE IdDocumento = 11")).toInt(), 1);
    // The request to print must not outlive the save it was made for.
    EXPECT_FALSE(w->ImprimirAlGrabar);
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 0) << "a new document follows the save";
}

// "Email" from an empty window: the number typed, the customer question answered Yes, the PDF
// under the masked number in the e-mail folder and the order's words, sent to the supplier's
// address through the private SMTP server.
TEST_P(OrdenDeCompra, ElCorreoLlevaElPdfDeLaOrdenAlSuplidorPorElServidorSmtp) {
    QTemporaryDir carpeta;
    if (servidorCorreoDePrueba().isEmpty()) GTEST_SKIP() << "VELMAR_TEST_SMTP no está definido";
    const auto servidor = servidorSmtpDePrueba();
    tdm.Sesion.Host = servidor.host;
    tdm.Sesion.Port = QString::number(servidor.puerto);
    tdm.Sesion.EmailDe = QStringLiteral("sucursal@velmar.do");
    tdm.Sesion.RutaEmail = carpeta.path();
    // An address made for this run, stored as S1's e-mail, so that the message found on the server
    // can only be the one sent here.
    const QString para = direccionUnica();
    vm().ejecutar(QStringLiteral("UPDATE Suplidores SET Email = :e WHERE IdSuplidor = 'S1'"), {{"e", para}});
    numeracionYDerechos();
    TfmOrdenDeCompra *w = abrir();
    ASSERT_TRUE(w);
    ordenTecleada(w, QStringLiteral("S1"), {{QStringLiteral("P2"), QStringLiteral("1")}});
    // The order is saved first. The window is then empty, and "Email" has to ask which order to
    // send.
    pulsarDesdeCabecera(w, Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();

    CorreoMostrado correo;
    const auto buscar = buscarPorNumero(QStringLiteral("57"));
    // The click raises the number search and the e-mail dialog in turn; the single handler
    // recognises the e-mail dialog by its class and passes the rest to the search.
    alDialogo = [&](QDialog &d) { return qobject_cast<TfmDlgEmail *>(&d) ? enviarCorreo(d, correo) : buscar(d); };
    mensajes.respuestas.push_back(QMessageBox::Yes);
    // The qualified name selects the dxEmail that TfmDatosTrn declares.
    clicEnBarra(w, w->TfmDatosTrn::dxEmail);
    EXPECT_EQ(mensajes.textos(), (QStringList{preguntaCliente, QStringLiteral("Enviado satisfactoriamente!.")}));
    comprobarCorreo(correo, para, QStringLiteral("ORDEN DE COMPRA"), QStringLiteral("ORDEN NO. OC-000057.pdf"),
                    QStringLiteral("OC-000057.pdf"), carpeta.path());
    EXPECT_FALSE(w->EnviarPorEmail);
    // Sending by e-mail leaves one row in the print log, as printing does.
    EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(*) FROM Impresos WHERE IdDocumento = 11")).toInt(), 1);
}

// "Conteo Físico" never asks and always previews the count sheet; "Imprimir" afterwards asks again
// and previews the order (no copy rows); an e-mail whose finder is cancelled leaves nothing pending.
TEST_P(OrdenDeCompra, ElConteoNoPreguntaYLuegoImprimirVuelveAPreguntarYVeLaOrden) {
    numeracionYDerechos();
    TfmOrdenDeCompra *w = abrir();
    ASSERT_TRUE(w);
    ordenTecleada(w, QStringLiteral("S1"), {{QStringLiteral("P1"), QStringLiteral("2")}});
    pulsarDesdeCabecera(w, Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();

    // Filled again at each preview: veces goes on counting, while texto holds what the latest
    // preview showed. The checks further down rely on both.
    VistaVista vista;
    const auto buscar = buscarPorNumero(QStringLiteral("57"));
    alDialogo = [&](QDialog &d) { return qobject_cast<TfmVistaPreliminar *>(&d) ? verVista(d, vista) : buscar(d); };
    clicEnBarra(w, w->dxConteo);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(vista.veces, 1);
    EXPECT_EQ(vista.estado, QStringLiteral("Orden de Compra"));
    EXPECT_TRUE(vista.texto.contains(QStringLiteral("CONTEO FISICO"))) << vista.texto.toStdString();
    EXPECT_FALSE(w->ConteoFisico);

    // The e-mail's finder cancelled: nothing pending.
    alDialogo = [](QDialog &) { return int(QDialog::Rejected); };
    // With the search rejected there is no order to send. If the request stayed set, the print
    // that follows could be taken for an e-mail.
    clicEnBarra(w, w->TfmDatosTrn::dxEmail);
    EXPECT_FALSE(w->EnviarPorEmail);

    // The rejecting handler has to be replaced, or F9 below could neither find order 57 nor show
    // its preview.
    alDialogo = [&](QDialog &d) { return qobject_cast<TfmVistaPreliminar *>(&d) ? verVista(d, vista) : buscar(d); };
    pulsarDesdeCabecera(w, Qt::Key_F9);
    EXPECT_EQ(mensajes.textos(), QStringList{preguntaCliente});
    EXPECT_EQ(vista.veces, 2);
    EXPECT_FALSE(vista.texto.contains(QStringLiteral("CONTEO FISICO")));
    for (const char *t : {"ORDEN DE COMPRA", "OC-000057", "Nevera compra", "RECIBIDO CONFORME"})
        EXPECT_TRUE(vista.texto.contains(QString::fromUtf8(t))) << t << "\n" << vista.texto.toStdString();
    // The count sheet and the order each leave a log row; the cancelled e-mail leaves none.
    EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(*) FROM Impresos WHERE IdDocumento = 11")).toInt(), 2);
}

// "Email" whose save is refused leaves no e-mail pending: once the order can be saved, "Imprimir"
// saves it and prints (a preview, without copy rows), it does not send it.
TEST_P(OrdenDeCompra, UnCorreoCuyaGrabacionSeRechazaNoQuedaPendiente) {
    numeracionYDerechos();
    TfmOrdenDeCompra *w = abrir();
    ASSERT_TRUE(w);
    ordenTecleada(w, QStringLiteral("S1"), {{QStringLiteral("P1"), QStringLiteral("2")}});
    // Empties the supplier of an order that already has its line, so the save started by "Email"
    // is refused while there is still something to save.
    enfocar(w->cmbContactoCodigo->editor());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    tecla(Qt::Key_Delete);
    clicEnBarra(w, w->TfmDatosTrn::dxEmail);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Debe especificar el Suplidor.")});

    // No lines are passed: only the supplier is typed again, and the line entered before stays in
    // the order.
    ordenTecleada(w, QStringLiteral("S1"), {});
    VistaVista vista;
    QStringList dialogos;
    // The class name of each dialog is noted before it is answered. The list must end up holding
    // the preview alone; an e-mail dialog from the earlier request would appear in it.
    alDialogo = [&](QDialog &d) {
        dialogos << d.metaObject()->className();
        return qobject_cast<TfmVistaPreliminar *>(&d) ? verVista(d, vista) : int(QDialog::Rejected);
    };
    mensajes.mostrados.clear();
    mensajes.respuestas.push_back(QMessageBox::No);
    pulsarDesdeCabecera(w, Qt::Key_F9);
    EXPECT_EQ(mensajes.textos(), QStringList{preguntaCliente});
    EXPECT_EQ(dialogos, QStringList{QStringLiteral("velmar::TfmVistaPreliminar")});
    EXPECT_TRUE(vista.texto.contains(QStringLiteral("OC-000057"))) << vista.texto.toStdString();
    EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(*) FROM Ordenes")).toInt(), 1);
}

// The shipper dialog by keys: a name typed picks a supplier who is no shipper, which ends in the
// code search among shippers; the shipper chosen there fills the boxes; the close box still copies
// them into the order, which saves them.
TEST_P(OrdenDeCompra, ElEmbarcadorElegidoPorNombreTerminaEntreEmbarcadoresYSeGrabaConLaOrden) {
    numeracionYDerechos();
    vm().ejecutar(QStringLiteral("INSERT INTO Paises (IdPais, PaisNombre) VALUES (901, 'Panama')"));
    vm().ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, "
                                 "Direccion, IdPais, Telefono1, Fax, EsEmbarcador) VALUES (1, 'E1', 'Naviera Istmo', "
                                 "'LOCAL', 'Muelle 4', 901, '507-1', '507-2', 1)"));
    TfmOrdenDeCompra *w = abrir();
    ASSERT_TRUE(w);
    ordenTecleada(w, QStringLiteral("S1"), {{QStringLiteral("P1"), QStringLiteral("1")}});
    QStringList busquedas;
    QString pestana, pais;
    // One function plays the person in both dialogs, because the searches open while the shipper
    // dialog is still on screen. It is called again for each nested dialog and tells them apart by
    // class.
    std::function<int(QDialog &)> persona = [&](QDialog &d) -> int {
        if (auto *b = qobject_cast<TfmDlgBuscarSuplidor *>(&d)) {
            return dirigirDialogo(d, [&](QDialog &) {
                // The code search opens on the code typed; the person types the shipper's code and filters.
                if (!busquedas.isEmpty()) {
                    reescribir(b->txtBuscar, QStringLiteral("E"));
                    clic(b->btnFiltrar);
                }
                QStringList codigos;
                for (int i = 0; i < b->lista->rowCount(); ++i)
                    codigos << b->lista->index(i, 0).data().toString();
                // Keeps the codes that each search offered, joined by commas. The number of
                // entries already stored also tells the first search from the second, which is why
                // the entry is added after that test.
                busquedas << codigos.join(u',');
                // Takes the first row: S1 in the search by name, E1 in the search by code.
                clicEnCelda(*b->dxGrid, 0, 0);
                clic(b->bbOK);
            });
        }
        auto *e = qobject_cast<TfmDlgEmbarcador *>(&d);
        if (!e) return int(QDialog::Rejected);
        d.show();
        if (!activar(d)) return int(QDialog::Rejected);
        clic(e->cmbEnviarANombre->editor());
        teclear(QStringLiteral("Ferre"));
        // Leaving the name box starts the first search. S1 is picked there but is not a shipper,
        // so the second search follows before the boxes are filled.
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
        clic(e->sbCambio);
        // The tab and the country are read before the dialog is closed and checked once the click
        // below has returned.
        pestana = e->pcDatos->tabText(e->pcDatos->currentIndex()) + u'/' + e->sbCambio->text();
        pais = e->cmbPais->currentText();
        d.close(); // the window's close box
        d.hide();
        return d.result();
    };
    alDialogo = persona;
    clic(w->sbEmbarcador);
    // By name among every supplier, then by code among shippers alone.
    ASSERT_EQ(busquedas.size(), 2);
    EXPECT_EQ(busquedas[0], QStringLiteral("S1"));
    EXPECT_EQ(busquedas[1], QStringLiteral("E1"));
    EXPECT_EQ(pestana, QStringLiteral("Contactos/Dirección"));
    EXPECT_EQ(pais, QStringLiteral("Panama"));
    const auto campo = [w](const char *c) { return w->dxDatos->valor(QLatin1String(c)).toString(); };
    EXPECT_EQ(campo("EIdContacto"), QStringLiteral("E1"));
    EXPECT_EQ(campo("EContactoNombre"), QStringLiteral("Naviera Istmo"));
    EXPECT_EQ(campo("EDireccion"), QStringLiteral("Muelle 4"));
    EXPECT_EQ(campo("EIdPais"), QStringLiteral("901"));
    // E1 was seeded without a province, and the header then holds 0, not an empty value.
    EXPECT_EQ(campo("EIdEstado"), QStringLiteral("0"));
    EXPECT_EQ(campo("ETelefono1"), QStringLiteral("507-1"));
    EXPECT_EQ(campo("EFax"), QStringLiteral("507-2"));
    pulsarDesdeCabecera(w, Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(leer(QStringLiteral("SELECT EIdContacto FROM Ordenes WHERE Numero = 57")).toString(),
              QStringLiteral("E1"));
    // The columns of Ordenes are not named like the header's fields: EIdPais is saved in
    // EContactoIdPais, and EDireccion in EContactoDireccion.
    EXPECT_EQ(leer(QStringLiteral("SELECT EContactoIdPais FROM Ordenes WHERE Numero = 57")).toInt(), 901);
    EXPECT_EQ(leer(QStringLiteral("SELECT EContactoDireccion FROM Ordenes WHERE Numero = 57")).toString(),
              QStringLiteral("Muelle 4"));
}

// The supplier box of the goods receipt, the purchase return and the purchase order, the order
// line's customer and the shipper take the key the search hands back as it stands: "X3 " is Beta,
// not "X3" (Alfa), and a lone "X4 " (Gamma) is loaded, not searched again. A code typed by hand is
// found as before ("X3"), exactly ("X3 ") and without case or trailing blanks ("x4"). The order is
// saved on the supplier and the shipper picked.
TEST_P(OrdenDeCompra, LosContactosSonLosQueLaBusquedaDevuelveTalCual) {
    // Provides contacts whose codes differ only by a trailing blank, such as "X3" and "X3 ".
    // Trimming a code anywhere on its way to the header or the table would turn one contact into
    // the other.
    contactosConBlancos(vm());
    numeracionYDerechos();
    tdm.Sesion.PuedeVerCostos = true;
    // `elegido` is the name picked in the search; when it is null no handler is installed and the
    // typed code must be resolved by itself. `codigo` is written with its trailing blank, because
    // that blank is part of what is checked.
    const struct {
        const char *tecleado, *elegido, *codigo, *nombre;
    } casos[] = {{"X", "Beta", "X3 ", "Beta"},
                 {"X", "Gamma", "X4 ", "Gamma"},
                 {"X3", nullptr, "X3", "Alfa"},
                 {"X3 ", nullptr, "X3 ", "Beta"},
                 {"x4", nullptr, "X4 ", "Gamma"}};
    // The purchase order comes last because it is left open: the loop breaks on it, and the rest
    // of the test goes on in that window with the supplier of the last case, "X4 ".
    for (const int ventana : {104, 105, 103}) {
        tdm.Sesion.IdAlmacen = QStringLiteral("01");
        principal->AbrirVentana(ventana);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        auto *w = marco ? qobject_cast<TfmOrdenDeCompra *>(marco->widget()) : nullptr;
        ASSERT_TRUE(w) << ventana;
        for (const auto &c : casos) {
            SCOPED_TRACE(std::to_string(ventana) + " '" + c.tecleado + "' " + (c.elegido ? c.elegido : ""));
            // elegirUnaVez is installed anew for each case, and the handler is cleared after the
            // Tab so that a pick meant for one code cannot answer the next.
            alDialogo = c.elegido ? elegirUnaVez(QString::fromLatin1(c.elegido)) : nullptr;
            enfocar(w->cmbContactoCodigo->editor());
            ASSERT_EQ(QApplication::focusWidget(), w->cmbContactoCodigo->editor());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
            escribir(QString::fromLatin1(c.tecleado));
            tecla(Qt::Key_Tab);
            alDialogo = nullptr;
            EXPECT_EQ(w->dxDatos->valor(QStringLiteral("IdContacto")).toString(), QString::fromLatin1(c.codigo));
            EXPECT_EQ(w->txtContactoNombre->texto(), QString::fromLatin1(c.nombre));
        }
        if (ventana == 103) break;
        mensajes.respuestas = {QMessageBox::Yes};
        marco->close();
        // Deferred deletes are not delivered by an ordinary processEvents at this level. Sending
        // them here gets rid of a closed window that is waiting for deletion before the next one
        // opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    QMdiSubWindow *marco = principal->Area()->activeSubWindow();
    auto *w = marco ? qobject_cast<TfmOrdenDeCompra *>(marco->widget()) : nullptr;
    ASSERT_TRUE(w);
    ASSERT_EQ(w->dxDatos->valor(QStringLiteral("IdContacto")).toString(), QStringLiteral("X4 "));

    // The line's customer, typed and picked.
    ASSERT_TRUE(tabularHastaLaGrilla(w));
    // One entry for each line, in the order of the cases, compared in one go at the end.
    QStringList clientes;
    for (const auto &c : casos) {
        escribir(QStringLiteral("P1"));
        tecla(Qt::Key_Tab); // the name
        tecla(Qt::Key_Tab); // the warehouse
        tecla(Qt::Key_Tab); // the customer
        alDialogo = c.elegido ? elegirUnaVez(QString::fromLatin1(c.elegido)) : nullptr;
        escribir(QString::fromLatin1(c.tecleado));
        tecla(Qt::Key_Tab);
        alDialogo = nullptr;
        ASSERT_TRUE(activar(*principal)); // back from the search
        ASSERT_TRUE(QApplication::focusWidget());
        // Reads the current line, which is still being edited, so no row number is given. The bar
        // between code and name makes a trailing blank visible in the comparison.
        clientes << w->dxDetalle->valor(QStringLiteral("IdContacto")).toString() + u'|' +
                        w->dxDetalle->valor(QStringLiteral("ContactoNombre")).toString();
        for (int i = 0; i < 3; ++i)
            tecla(Qt::Key_Tab); // the unit, the FOB, the discount
        tecla(Qt::Key_Return);  // a new line follows
    }
    EXPECT_EQ(clientes, (QStringList{"X3 |Beta", "X4 |Gamma", "X3|Alfa", "X3 |Beta", "X4 |Gamma"}));
    tecla(Qt::Key_Tab, Qt::ControlModifier);
    enfocar(w->dxReferencia);

    // The shipper: its code typed, the search among shippers, Beta picked.
    alDialogo = [](QDialog &d) -> int {
        // The shipper dialog is handled here. The search it opens on Tab comes back to this same
        // handler, is not a TfmDlgEmbarcador, and is answered by picking Beta.
        auto *e = qobject_cast<TfmDlgEmbarcador *>(&d);
        if (!e) return elegirUnaVez(QStringLiteral("Beta"))(d);
        d.show();
        if (!activar(d)) return int(QDialog::Rejected);
        clic(e->cmbEnviarACodigo->editor());
        teclear(QStringLiteral("X"));
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
        // Checked while the dialog is open, to show that the boxes already hold the code with its
        // blank before it is copied to the header.
        EXPECT_EQ(e->cmbEnviarACodigo->texto(), QStringLiteral("X3 "));
        EXPECT_EQ(e->cmbEnviarANombre->texto(), QStringLiteral("Beta"));
        d.close();
        d.hide();
        return d.result();
    };
    clic(w->sbEmbarcador);
    alDialogo = nullptr;
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("EIdContacto")).toString(), QStringLiteral("X3 "));
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("EContactoNombre")).toString(), QStringLiteral("Beta"));

    // Gamma's order is saved on Gamma, with Beta as its shipper.
    mensajes.mostrados.clear();
    pulsarDesdeCabecera(w, Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(leer(QStringLiteral("SELECT IdContacto || '|' || ContactoNombre || '|' || EIdContacto FROM Ordenes "
                                  "WHERE Numero = 57"))
                  .toString(),
              QStringLiteral("X4 |Gamma|X3 "));
}

// Follows one order through its life: saved, edited, voided, then refused. TrasOrden and the
// invariants are compared after each change, since an error in undoing the old lines would leave
// the order itself looking right.
TEST_P(OrdenDeCompra, F12GrabaLaOrdenF2LaModificaYF6LaAnulaDevolviendoTrasOrden) {
    numeracionYDerechos();
    // Built before the first save and asked again after each step; an empty list of differences is
    // the pass.
    const ComprobarInvariantes invariantes(vm());
    TfmOrdenDeCompra *w = abrir();
    ASSERT_TRUE(w);
    // P3 is bought by the box of 12.
    ordenTecleada(w, QStringLiteral("S1"), {{QStringLiteral("P1"), QStringLiteral("2")}, {QStringLiteral("P3"), {}}});
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    pulsarDesdeCabecera(w, Qt::Key_F12);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(leer(QStringLiteral("SELECT strNumero FROM Ordenes WHERE IdDocumento = 11")).toString(),
              QStringLiteral("OC-000057"));
    EXPECT_EQ(leer(QStringLiteral("SELECT ContactoDireccion FROM Ordenes WHERE Numero = 57")).toString(),
              QStringLiteral("Calle 5"));
    EXPECT_EQ(leer(QStringLiteral("SELECT Status FROM Ordenes WHERE Numero = 57")).toString(), QStringLiteral("A"));
    EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(*) FROM OrdenesDetalle WHERE IdDocumento = 11")).toInt(), 2);
    EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(*) FROM OrdenesHis WHERE IdDocumento = 11")).toInt(), 1);
    EXPECT_EQ(leer(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                  "IdDocumento = 11"))
                  .toInt(),
              57);
    // Quantities are added in base units: 2 units of P1, and for P3, whose quantity was left as it
    // came, 1 box x 12 = 12.
    EXPECT_EQ(trasOrden("P1"), Dinero(2));
    EXPECT_EQ(trasOrden("P3"), Dinero(12));
    EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 0) << "a new document follows the save";

    // F2 loads it; saved again, its old lines are undone with their stored factor, not added twice.
    buscarNumero(QStringLiteral("57"));
    pulsarDesdeCabecera(w, Qt::Key_F2);
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(w->cmbContactoCodigo->texto(), QStringLiteral("S1"));
    enfocar(w->dxReferencia);
    escribir(QStringLiteral("Editada"));
    // The focus is already in the reference box with the text just typed, so the key is sent
    // straight from there.
    tecla(Qt::Key_F12);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(leer(QStringLiteral("SELECT Referencia FROM Ordenes WHERE Numero = 57")).toString(),
              QStringLiteral("Editada"));
    EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(*) FROM Ordenes")).toInt(), 1);
    EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(*) FROM OrdenesDetalle WHERE IdDocumento = 11")).toInt(), 2);
    // Unchanged from the first save. If the old lines were not undone, the second save would leave
    // 4 and 24.
    EXPECT_EQ(trasOrden("P1"), Dinero(2));
    EXPECT_EQ(trasOrden("P3"), Dinero(12));
    EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});

    // F6 asks, then voids and gives TrasOrden back; a second void and an edit are refused.
    mensajes.respuestas.push_back(QMessageBox::Yes);
    // The search for number 57 set for F2 is still in alDialogo and answers this key too, as well
    // as those in the loop and the last F2 below.
    pulsarDesdeCabecera(w, Qt::Key_F6);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Seguro desea anular este documento?")});
    EXPECT_EQ(leer(QStringLiteral("SELECT Status FROM Ordenes WHERE Numero = 57")).toString(), QStringLiteral("N"));
    EXPECT_EQ(leer(QStringLiteral("SELECT Referencia FROM Ordenes WHERE Numero = 57")).toString(),
              QStringLiteral("Nulo"));
    // Voiding keeps the row and its number but clears the amounts: the total and the quantities of
    // the lines go to zero.
    EXPECT_EQ(Dinero::desdeVariant(leer(QStringLiteral("SELECT TotalGeneral FROM Ordenes WHERE Numero = 57"))),
              Dinero());
    EXPECT_EQ(Dinero::desdeVariant(leer(QStringLiteral("SELECT SUM(Cantidad) FROM OrdenesDetalle"))), Dinero());
    EXPECT_EQ(trasOrden("P1"), Dinero());
    EXPECT_EQ(trasOrden("P3"), Dinero());
    EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});
    struct Caso {
        Qt::Key tecla;
        QString mensaje;
    };
    for (const Caso &c :
         {Caso{Qt::Key_F6, QStringLiteral("No es posible anular este documento, debido que el estado del mismo \r\nes "
                                          "nulo!.")},
          Caso{Qt::Key_F2, QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes "
                                          "nulo!.")}}) {
        mensajes.mostrados.clear();
        pulsarDesdeCabecera(w, c.tecla);
        EXPECT_EQ(mensajes.textos(), QStringList{c.mensaje});
    }
    // A second void that went through would take the 2 units off again and leave -2.
    EXPECT_EQ(trasOrden("P1"), Dinero());
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 0);

    // A posted order is not edited.
    vm().ejecutar(QStringLiteral("UPDATE Ordenes SET Status = 'A', Posteado = 1 WHERE Numero = 57"));
    mensajes.mostrados.clear();
    pulsarDesdeCabecera(w, Qt::Key_F2);
    // The status was set back to 'A', so Posteado is the one thing left that can refuse the edit,
    // and the message has to say so.
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("No es posible editar este documento, debido que el "
                                                            "estado del mismo \r\nes posteado!.")});
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 0);
}

// Each case lacks one thing the save requires: the supplier, the term or the lines. A refusal must
// show its own message, store nothing, and leave the order on screen to be completed.
TEST_P(OrdenDeCompra, UnaComprobacionRechazadaDaSuMensajeYNoGrabaNada) {
    numeracionYDerechos();
    struct Caso {
        QString suplidor;
        QString termino;
        bool conLinea;
        QString mensaje;
    };
    const Caso casos[] = {
        {QString(), QStringLiteral("CREDITO"), true, QStringLiteral("Debe especificar el Suplidor.")},
        {QStringLiteral("S1"), QString(), true, QStringLiteral("Debe especificar el término.")},
        {QStringLiteral("S1"), QStringLiteral("CREDITO"), false, QStringLiteral("Debe especificar los o el producto.")},
    };
    for (const Caso &c : casos) {
        tdm.Sesion.IdTerminoDeCompra = c.termino;
        TfmOrdenDeCompra *w = abrir();
        ASSERT_TRUE(w);
        // The window is not closed between cases, so a new document is started to pick up the term
        // just put in the session.
        w->NuevoDocumento(); // the term of this case
        mensajes.mostrados.clear();
        if (c.conLinea) {
            // The line is typed with S1 in place even for the case without a supplier, and the
            // supplier is erased afterwards. The order is then complete but for that one field.
            ordenTecleada(w, QStringLiteral("S1"), {{QStringLiteral("P1"), QStringLiteral("3")}});
            if (c.suplidor.isEmpty()) {
                enfocar(w->cmbContactoCodigo->editor());
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
                tecla(Qt::Key_Delete);
            }
        } else {
            ordenTecleada(w, c.suplidor, {});
        }
        pulsarDesdeCabecera(w, Qt::Key_F12);
        EXPECT_EQ(mensajes.textos(), QStringList{c.mensaje}) << c.mensaje.toStdString();
        EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(*) FROM Ordenes")).toInt(), 0);
        // A refused save must not use up a number: the counter is still 56, and the next order
        // will be 57.
        EXPECT_EQ(leer(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                      "IdDocumento = 11"))
                      .toInt(),
                  56);
        EXPECT_EQ(trasOrden("P1"), Dinero());
        EXPECT_EQ(w->dxDetalle->filasLeidas(), c.conLinea ? 1 : 0) << "the order stays in the window";
        mensajes.respuestas.push_back(QMessageBox::Yes);
        QTest::mouseClick(w->dxBarMenu->widgetForAction(w->dxCancelar), Qt::LeftButton);
    }
}

// Checks that each key looks at its own string of rights: F2 at eCompras and F6 at bCompras, both
// at index 3 counted from 0.
TEST_P(OrdenDeCompra, SinLaPosicionTresDeComprasEditarYAnularDicenAccesoNegado) {
    numeracionYDerechos();
    TfmOrdenDeCompra *w = abrir();
    ASSERT_TRUE(w);
    bool dialogo = false;
    alDialogo = [&dialogo](QDialog &) {
        dialogo = true;
        return int(QDialog::Rejected);
    };
    QString sinTres(20, u'1');
    sinTres[3] = u'0';
    // In each pass only the string of the key under test lacks the right and the other is
    // complete, so reading the wrong one would let the key through.
    for (const bool deAnular : {false, true}) {
        principal->eCompras = deAnular ? QString(20, u'1') : sinTres;
        principal->bCompras = deAnular ? sinTres : QString(20, u'1');
        mensajes.mostrados.clear();
        pulsarDesdeCabecera(w, deAnular ? Qt::Key_F6 : Qt::Key_F2);
        EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Acceso negado.")});
        // The refusal has to come before the search for a number, so no dialog may have opened.
        EXPECT_FALSE(dialogo);
    }
}

// Four threads save, edit and void at once, each with a connection of its own. The expected sums
// are exact, so a lost update on TrasOrden or on the counter shows as a wrong figure.
TEST_P(OrdenDeCompra, VariasEstacionesGrabanYAnulanOrdenesDelMismoProductoSinRepetirNumero) {
    numeracionYDerechos();
    const ComprobarInvariantes invariantes(vm());
    constexpr int estaciones = 4, porEstacion = 4;
    // A copy for the stations to read, so that they do not reach into tdm from several threads.
    const Sesion sesion = tdm.Sesion;
    // "Unidad" is the number of base units in the unit used: 1 for P1 by the unit, 12 for P3 by
    // the box. TrasOrden moves by quantity x unit.
    auto linea = [](const char *producto, int cantidad, int unidad) {
        return GrabacionDeOrden::Fila{{QStringLiteral("IdAlmacen"), QStringLiteral("01")},
                                      {QStringLiteral("IdProducto"), QString::fromLatin1(producto)},
                                      {QStringLiteral("Cantidad"), QVariant::fromValue(Dinero(cantidad))},
                                      {QStringLiteral("Unidad"), QVariant::fromValue(Dinero(unidad))}};
    };
    const GrabacionDeOrden::Fila cabecera{{QStringLiteral("IdContacto"), QStringLiteral("S1")},
                                          {QStringLiteral("IdMoneda"), QStringLiteral("RD")},
                                          {QStringLiteral("IdTermino"), QStringLiteral("CREDITO")},
                                          {QStringLiteral("Fecha"), QDate(2026, 3, 1)}};
    // One order every station tries to void at the same time.
    const int comun = std::get<GrabacionDeOrden::Grabada>(
                          GrabacionDeOrden(vm(), sesion).grabar(cabecera, {linea("P1", 5, 1)}, std::nullopt))
                          .IdOrden;
    std::mutex m;
    std::vector<int> numeros;
    int anulaciones = 0;
    // Failures inside a station are thrown rather than asserted; enEstaciones hands them back as
    // texts, and they are checked once the stations have finished. std::get also throws when a
    // save was rejected.
    const auto errores = enEstaciones(base(), estaciones, [&](int e, db::Conexion &c) {
        GrabacionDeOrden orden(c, sesion);
        int primera = 0;
        for (int i = 0; i < porEstacion; ++i) {
            // Each station's last order is edited down to 2 units of P1; its first is voided.
            const auto r = std::get<GrabacionDeOrden::Grabada>(
                orden.grabar(cabecera, {linea("P1", 1, 1), linea("P3", 1 + e, 12)}, std::nullopt));
            if (i == 0) primera = r.IdOrden;
            // Saving over an existing id replaces its lines: this order loses its boxes of P3 and
            // goes from 1 to 2 units of P1.
            if (i == porEstacion - 1 && !std::holds_alternative<GrabacionDeOrden::Grabada>(
                                            orden.grabar(cabecera, {linea("P1", 2, 1)}, r.IdOrden)))
                throw std::runtime_error("modificacion rechazada");
            // Only the shared list is guarded. The saves run outside the lock, or the stations
            // would take turns and not compete for the database.
            const std::lock_guard cierre(m);
            numeros.push_back(r.Numero);
        }
        if (orden.anular(primera)) throw std::runtime_error("anulacion rechazada");
        // anular gives back a refusal when it has one, so an empty result means that this station
        // is the one that voided the shared order.
        const bool anulada = !orden.anular(comun);
        const std::lock_guard cierre(m);
        anulaciones += anulada;
    });
    ASSERT_TRUE(errores.empty()) << errores.front();
    EXPECT_EQ(std::set<int>(numeros.begin(), numeros.end()).size(), size_t(estaciones * porEstacion));
    // 4 stations x 4 orders, plus the shared one: 17 numbers, since voided orders keep theirs.
    EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(DISTINCT Numero) FROM Ordenes")).toInt(), estaciones * porEstacion + 1);
    EXPECT_EQ(anulaciones, 1) << "the shared order is voided once";
    // Per station: two orders of 1 and one edited to 2 units of P1, two of (1 + station) boxes of P3.
    EXPECT_EQ(trasOrden("P1"), Dinero(estaciones * 4));
    // Of a station's four orders the first is voided and the last edited to have no P3, so two
    // remain with 1 + e boxes each: 2 x 12 x (1 + 2 + 3 + 4) = 240.
    EXPECT_EQ(trasOrden("P3"), Dinero(2 * 12 * (1 + 2 + 3 + 4)));
    EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});
}

// Works on an order of 10 with 3 already received. A line cannot go below what was received, keeps
// its row when modified, and holds in TrasOrden only the part still to come.
TEST_P(OrdenDeCompra, UnaOrdenRecibidaEnParteSeModificaEnSuLugarYLaAnulacionSoloLiberaLoPendiente) {
    numeracionYDerechos();
    const GrabacionDeOrden::Fila cabecera{{QStringLiteral("IdContacto"), QStringLiteral("S1")},
                                          {QStringLiteral("IdMoneda"), QStringLiteral("RD")},
                                          {QStringLiteral("IdTermino"), QStringLiteral("CREDITO")},
                                          {QStringLiteral("Fecha"), QDate(2026, 3, 1)}};
    GrabacionDeOrden orden(vm(), tdm.Sesion);
    GrabacionDeOrden::Fila linea{{QStringLiteral("IdAlmacen"), QStringLiteral("01")},
                                 {QStringLiteral("IdProducto"), QStringLiteral("P1")},
                                 {QStringLiteral("Cantidad"), QVariant::fromValue(Dinero(10))},
                                 {QStringLiteral("Unidad"), QVariant::fromValue(Dinero(1))}};
    const int id = std::get<GrabacionDeOrden::Grabada>(orden.grabar(cabecera, {linea}, std::nullopt)).IdOrden;
    // 3 received, as the goods receipt leaves it: the line's received quantity, TrasOrden lowered
    // (no receipt document, so the invariant checker is not asked here).
    vm().ejecutar(QStringLiteral("UPDATE OrdenesDetalle SET rCantidad = 3, rIdProductoUnidad = 'Unidad', rUnidad = 1"));
    vm().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET TrasOrden = TrasOrden - 3 WHERE IdProducto = 'P1'"));
    ASSERT_EQ(trasOrden("P1"), Dinero(7));
    // The row's id is kept to compare after each save: a modify that deleted and inserted the line
    // again would give it another one and lose the link with what was received.
    const int detalle = leer(QStringLiteral("SELECT IdOrdenDetalle FROM OrdenesDetalle")).toInt();
    struct Caso {
        int cantidad;
        bool aceptada;
        Dinero trasOrden; // after the case
    };
    // TrasOrden must equal the quantity less the 3 received: 4 leaves 1; 2 is below 3 and is
    // refused, so the 1 stays; 3 leaves nothing; 6 leaves 3. The cases run on the same order, each
    // from the state the one before left.
    for (const Caso &c :
         {Caso{4, true, Dinero(1)}, Caso{2, false, Dinero(1)}, Caso{3, true, Dinero()}, Caso{6, true, Dinero(3)}}) {
        // The line is loaded again each time and only its quantity is changed. Loaded lines are
        // recognised as the stored ones, while the hand-made `linea` counts as a new line, as the
        // last steps of the test show.
        auto cargada = orden.cargar(id);
        ASSERT_TRUE(cargada);
        GrabacionDeOrden::Fila l = cargada->second.at(0);
        l.insert(QStringLiteral("Cantidad"), QVariant::fromValue(Dinero(c.cantidad)));
        const auto r = orden.grabar(cabecera, {l}, id);
        if (c.aceptada) {
            EXPECT_TRUE(std::holds_alternative<GrabacionDeOrden::Grabada>(r)) << c.cantidad;
        } else {
            ASSERT_TRUE(std::holds_alternative<RechazoDeEstado>(r)) << c.cantidad;
            EXPECT_EQ(std::get<RechazoDeEstado>(r).mensaje, GrabacionDeOrden::MensajeMenorQueRecibido);
        }
        EXPECT_EQ(leer(QStringLiteral("SELECT IdOrdenDetalle FROM OrdenesDetalle")).toInt(), detalle) << c.cantidad;
        EXPECT_EQ(Dinero::desdeVariant(leer(QStringLiteral("SELECT rCantidad FROM OrdenesDetalle"))), Dinero(3));
        // After the refusal the quantity is still the 4 that the case before it had saved.
        EXPECT_EQ(Dinero::desdeVariant(leer(QStringLiteral("SELECT Cantidad FROM OrdenesDetalle"))),
                  Dinero(c.aceptada ? c.cantidad : 4))
            << c.cantidad;
        EXPECT_EQ(trasOrden("P1"), c.trasOrden) << c.cantidad;
    }
    // A new line beside the received one, then the void: only the 3 + 5 still pending go.
    auto cargada = orden.cargar(id);
    linea.insert(QStringLiteral("Cantidad"), QVariant::fromValue(Dinero(5)));
    // The received line goes in as loaded, with 6, beside a new one of 5: (6 - 3) + 5 = 8 on
    // order.
    ASSERT_TRUE(
        std::holds_alternative<GrabacionDeOrden::Grabada>(orden.grabar(cabecera, {cargada->second.at(0), linea}, id)));
    EXPECT_EQ(trasOrden("P1"), Dinero(8));
    // Dropping the received line is refused as well.
    EXPECT_TRUE(std::holds_alternative<RechazoDeEstado>(orden.grabar(cabecera, {linea}, id)));
    EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(*) FROM OrdenesDetalle")).toInt(), 2);
    // No refusal: an order received in part can be voided. The 8 still pending are released and
    // TrasOrden ends at zero, not below it.
    EXPECT_FALSE(orden.anular(id));
    EXPECT_EQ(trasOrden("P1"), Dinero());
}

// An instantiation covers the cases of its fixture wherever they stand in the file, so the
// OrdenDeCompra tests further down need no second one. OrdenConCxp is another fixture and has its
// own.
VELMAR_EN_AMBOS_MOTORES(OrdenDeCompra);

namespace {

// The company keeps the order's payable: a cash and a credit term, a payment form, and S1 with a
// credit limit of 1,000.
class OrdenConCxp : public OrdenDeCompra {
protected:
    // The base rows go in first, because the credit limit is an update of S1 and would touch
    // nothing if S1 did not exist yet.
    void antesDeEntrar() override {
        OrdenDeCompra::antesDeEntrar();
        for (const char *s :
             {"INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, Cuotas, Orden) VALUES "
              "(1, 'CO', 'Contado', 0, 0, 1), (1, 'CREDITO', 'Credito', 30, 0, 2)",
              "INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden) VALUES ('Efectivo', 1, 1)",
              "UPDATE Suplidores SET LimiteCredito = 1000 WHERE IdSuplidor = 'S1'"})
            vm().ejecutar(QString::fromLatin1(s));
    }
    // Switches on the payable that accompanies an order. The term is set after numeracionYDerechos
    // because that method puts CREDITO in the session and would overwrite it. As there, this has
    // to come before abrir.
    void conCxp(const QString &termino) {
        numeracionYDerechos();
        tdm.Sesion.OrdenDeCompraEnCxc = true;
        tdm.Sesion.SinCxpAuto = false;
        tdm.Sesion.IdTerminoDeCompra = termino;
    }
    // The next "Pago Automático": `monto` typed as the amount paid and OK, or Cancel when empty.
    void pagoAutomatico(const QString &monto, bool *mostrado = nullptr) {
        // The amount is captured by value because the handler runs later, during the save.
        // `mostrado` is a pointer, so the caller's variable has to be alive when the dialog opens.
        // The same amount goes in both as paid and as received.
        alDialogo = [monto, mostrado](QDialog &d) {
            d.show();
            if (!activar(d)) return int(QDialog::Rejected);
            if (mostrado) *mostrado = true;
            auto *p = qobject_cast<TfmDlgPagoDinamico *>(&d);
            if (!p) return int(QDialog::Rejected);
            if (monto.isEmpty()) {
                QTest::mouseClick(p->bbCancel, Qt::LeftButton);
            } else {
                QTest::mouseClick(p->txtMontoAPagar, Qt::LeftButton);
                QTest::keyClick(p->txtMontoAPagar, Qt::Key_A, Qt::ControlModifier);
                teclear(monto);
                QTest::mouseClick(p->txtRecibido, Qt::LeftButton);
                QTest::keyClick(p->txtRecibido, Qt::Key_A, Qt::ControlModifier);
                teclear(monto);
                QTest::mouseClick(p->bbOK, Qt::LeftButton);
            }
            const int r = d.result();
            d.hide();
            return r;
        };
    }
    // Reads from the payables by document: 11 is the order's payable and 10 a payment. It returns
    // a single value, so it suits tests with one row of that document.
    QVariant cxp(const QString &columnas, int idDocumento) {
        return leer(
            QStringLiteral("SELECT %1 FROM CxpTransacciones WHERE IdDocumento = %2").arg(columnas).arg(idDocumento));
    }
    Dinero monto(const QString &sql) { return Dinero::desdeVariant(leer(sql)); }
};

} // namespace

// A cash order of 800 goes through a cancelled payment, a partial payment and a void. Order,
// payable and payment must be written together and voided together, whichever step is taken.
TEST_P(OrdenConCxp, UnaOrdenDeContadoPagaParteConPagoAutomaticoYLaAnulacionAnulaCxpYPago) {
    conCxp(QStringLiteral("CO"));
    const ComprobarInvariantes invariantes(vm());
    TfmOrdenDeCompra *w = abrir();
    ASSERT_TRUE(w);
    ordenTecleada(w, QStringLiteral("S1"), {{QStringLiteral("P1"), QStringLiteral("8")}});
    ASSERT_EQ(Dinero::desdeVariant(w->dxDatos->valor(QStringLiteral("TotalGeneral"))), Dinero(800));

    // Cancelling the payment saves nothing and leaves the focus on the term.
    bool mostrado = false;
    pagoAutomatico(QString(), &mostrado);
    pulsarDesdeCabecera(w, Qt::Key_F12);
    // Confirms that the payment dialog did open; without this, a save that failed earlier for
    // another reason would look the same as a cancelled payment.
    EXPECT_TRUE(mostrado);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(*) FROM Ordenes")).toInt(), 0);
    EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(*) FROM CxpTransacciones")).toInt(), 0);
    // The focus may be on the term list itself or on a control inside it, so both are accepted.
    // The order is still in the window, ready for another term.
    EXPECT_TRUE(w->cmbTermino->isAncestorOf(w->focusWidget()) || w->focusWidget() == w->cmbTermino);
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 1);

    // 500 paid of 800: the limit is not reached (800 - 500 < 1,000).
    pagoAutomatico(QStringLiteral("500"));
    pulsarDesdeCabecera(w, Qt::Key_F12);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(leer(QStringLiteral("SELECT strNumero FROM Ordenes")).toString(), QStringLiteral("OC-000057"));
    // Two documents result: the payable of 800 with 500 paid, carrying the order's own number, and
    // a payment of 500 used in full. PagoDinamico marks the payment as the automatic one.
    EXPECT_EQ(monto(QStringLiteral("SELECT Monto FROM CxpTransacciones WHERE IdDocumento = 11")), Dinero(800));
    EXPECT_EQ(monto(QStringLiteral("SELECT TotalPagado FROM CxpTransacciones WHERE IdDocumento = 11")), Dinero(500));
    EXPECT_EQ(cxp(QStringLiteral("strNumero"), 11).toString(), QStringLiteral("OC-000057"));
    EXPECT_EQ(monto(QStringLiteral("SELECT Monto FROM CxpTransacciones WHERE IdDocumento = 10")), Dinero(500));
    EXPECT_EQ(monto(QStringLiteral("SELECT TotalPagado FROM CxpTransacciones WHERE IdDocumento = 10")), Dinero(500));
    EXPECT_EQ(cxp(QStringLiteral("PagoDinamico"), 10).toInt(), 1);
    EXPECT_EQ(cxp(QStringLiteral("FormaDePago"), 10).toString(), QStringLiteral("Efectivo"));
    EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(*) FROM CxpTransaccionesDetalle")).toInt(), 1);
    // The row that ties them holds the balance before the payment, 800, and what was applied, 500;
    // Saldo is that 500 as well, not the 300 still owed.
    EXPECT_EQ(monto(QStringLiteral("SELECT Balance FROM CxpTransaccionesDetalle")), Dinero(800));
    EXPECT_EQ(monto(QStringLiteral("SELECT Aplicado FROM CxpTransaccionesDetalle")), Dinero(500));
    EXPECT_EQ(monto(QStringLiteral("SELECT Saldo FROM CxpTransaccionesDetalle")), Dinero(500));
    // The link must lead from the payment's row to the payable's id, since that is how the amount
    // finds the debt it reduces.
    EXPECT_EQ(leer(QStringLiteral("SELECT D.IdCxpTransaccionLink FROM CxpTransaccionesDetalle D")).toInt(),
              cxp(QStringLiteral("IdCxpTransaccion"), 11).toInt());
    EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});

    // F6: order, payable and payment void in one go; TrasOrden back.
    mensajes.respuestas.push_back(QMessageBox::Yes);
    buscarNumero(QStringLiteral("57"));
    pulsarDesdeCabecera(w, Qt::Key_F6);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Seguro desea anular este documento?")});
    EXPECT_EQ(leer(QStringLiteral("SELECT Status FROM Ordenes")).toString(), QStringLiteral("N"));
    EXPECT_EQ(cxp(QStringLiteral("Status"), 11).toString(), QStringLiteral("N"));
    EXPECT_EQ(cxp(QStringLiteral("Status"), 10).toString(), QStringLiteral("N"));
    // With the payment void, the payable no longer counts it: its paid total goes from 500 back to
    // zero.
    EXPECT_EQ(monto(QStringLiteral("SELECT TotalPagado FROM CxpTransacciones WHERE IdDocumento = 11")), Dinero());
    EXPECT_EQ(trasOrden("P1"), Dinero());
    EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});
}

// A payable that has received a payment made outside the order blocks the void. The refusal must
// be complete: order, payable, paid total and TrasOrden all stay as they were.
TEST_P(OrdenConCxp, LaAnulacionSeRechazaMientrasOtroPagoEstaAplicadoALaCxp) {
    conCxp(QStringLiteral("CREDITO"));
    const ComprobarInvariantes invariantes(vm());
    // Built by hand instead of typed, so it has to bring the rate and the total itself; the
    // payable's amount of 300 comes from there.
    const GrabacionDeOrden::Fila cabecera{{QStringLiteral("IdContacto"), QStringLiteral("S1")},
                                          {QStringLiteral("IdMoneda"), QStringLiteral("RD")},
                                          {QStringLiteral("IdTermino"), QStringLiteral("CREDITO")},
                                          {QStringLiteral("Tasa"), QVariant::fromValue(Dinero(1))},
                                          {QStringLiteral("TotalGeneral"), QVariant::fromValue(Dinero(300))},
                                          {QStringLiteral("Fecha"), QDate(2026, 3, 1)}};
    const GrabacionDeOrden::Fila linea{{QStringLiteral("IdAlmacen"), QStringLiteral("01")},
                                       {QStringLiteral("IdProducto"), QStringLiteral("P1")},
                                       {QStringLiteral("Cantidad"), QVariant::fromValue(Dinero(3))},
                                       {QStringLiteral("Unidad"), QVariant::fromValue(Dinero(1))}};
    GrabacionDeOrden orden(vm(), tdm.Sesion);
    EXPECT_FALSE(orden.pidePago(cabecera)) << "a credit term asks for no payment";
    const int id = std::get<GrabacionDeOrden::Grabada>(orden.grabar(cabecera, {linea}, std::nullopt)).IdOrden;
    EXPECT_EQ(monto(QStringLiteral("SELECT Monto FROM CxpTransacciones WHERE IdDocumento = 11")), Dinero(300));
    EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(*) FROM CxpTransacciones WHERE IdDocumento = 10")).toInt(), 0);
    // A supplier payment of 100 applied to the order's payable through the ledger.
    {
        // The payment is written through the ledger within a transaction that is confirmed before
        // the block ends, so the void below finds it already stored.
        db::Transaccion t(vm());
        LibroCxp libro(vm(), tdm.Sesion);
        DocumentoLibro pago;
        pago.IdDocumento = 10;
        pago.Fecha = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
        pago.IdContacto = QStringLiteral("S1");
        pago.IdMoneda = QStringLiteral("RD");
        pago.Monto = Dinero(100);
        const int idPago = libro.insertarDocumento(pago);
        Aplicacion a;
        a.IdSucursalLink = 1;
        a.IdLink = cxp(QStringLiteral("IdCxpTransaccion"), 11).toInt();
        a.Aplicado = Dinero(100);
        // The balance is what was owed before this payment, 300, in both the payment's currency
        // and the converted figure, since the rate is 1.
        a.Balance = a.BalanceConv = Dinero(300);
        libro.aplicar(idPago, a);
        t.confirmar();
    }
    // Here a value is the expected result: it holds the reason, and must be the one for applied
    // payments. The automatic payment of a cash order does not cause it, as the test before this
    // one shows.
    const auto rechazo = orden.anular(id);
    ASSERT_TRUE(rechazo);
    EXPECT_EQ(rechazo->mensaje, CxpDeOrden::MensajeConPagos);
    EXPECT_EQ(leer(QStringLiteral("SELECT Status FROM Ordenes")).toString(), QStringLiteral("A"));
    EXPECT_EQ(cxp(QStringLiteral("Status"), 11).toString(), QStringLiteral("A"));
    EXPECT_EQ(monto(QStringLiteral("SELECT TotalPagado FROM CxpTransacciones WHERE IdDocumento = 11")), Dinero(100));
    EXPECT_EQ(trasOrden("P1"), Dinero(3));
    EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});
}

// The debt already owed plus the new order is compared with the limit of 1,000. Reaching it
// exactly is allowed and asks nothing; going over it asks, and the answer decides whether the
// order is saved.
TEST_P(OrdenConCxp, ElLimiteDeCreditoExcedidoPreguntaYNoNoGrabaNada) {
    // A goods receipt of 600 still owed to S1; S1's limit is 1,000.
    vm().ejecutar(QStringLiteral(
        "INSERT INTO CxpTransacciones (IdCompania, IdSucursal, IdCxpTransaccion, IdDocumento, IdSuplidor, IdMoneda, "
        "Tasa, Monto, TotalPagado, TotalCredito, TotalDebito, Status) VALUES (1, 1, 900, 9, 'S1', 'RD', 1, 600, 0, 0, "
        "0, 'A')"));
    struct Caso {
        QString cantidad;                                     // of P1 at 100
        std::optional<QMessageBox::StandardButton> respuesta; // none: no question
        int ordenes;                                          // saved after the case
    };
    const Caso casos[] = {
        {QStringLiteral("5"), QMessageBox::No, 0},  // 500 + 600 > 1,000
        {QStringLiteral("4"), std::nullopt, 1},     // 400 + 600 = 1,000
        {QStringLiteral("5"), QMessageBox::Yes, 2}, // ignored
    };
    conCxp(QStringLiteral("CREDITO"));
    TfmOrdenDeCompra *w = abrir();
    ASSERT_TRUE(w);
    // The cases build on one another: the first saves nothing, so 600 is still owed; the second
    // brings the debt to 1,000; the third would make it 1,500 and asks again, and Yes saves it as
    // the second order.
    for (const Caso &c : casos) {
        mensajes.mostrados.clear();
        ordenTecleada(w, QStringLiteral("S1"), {{QStringLiteral("P1"), c.cantidad}});
        if (c.respuesta) mensajes.respuestas.push_back(*c.respuesta);
        pulsarDesdeCabecera(w, Qt::Key_F12);
        EXPECT_EQ(mensajes.textos(),
                  c.respuesta
                      ? QStringList{QStringLiteral("El límite de crédito a sido excedido!\r\nIgnorar este aviso?")}
                      : QStringList{})
            << c.cantidad.toStdString();
        EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(*) FROM Ordenes")).toInt(), c.ordenes);
        EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(*) FROM CxpTransacciones WHERE IdDocumento = 11")).toInt(),
                  c.ordenes);
        // After No the order stays in the window, so it is cancelled with Yes to give the next
        // case an empty document. A saved order leaves a new document by itself.
        if (c.respuesta == QMessageBox::No) {
            EXPECT_EQ(trasOrden("P1"), Dinero());
            mensajes.respuestas.push_back(QMessageBox::Yes);
            QTest::mouseClick(w->dxBarMenu->widgetForAction(w->dxCancelar), Qt::LeftButton);
        }
    }
}

// Three conditions must hold together for a payment to be asked: the company keeps the order's
// payable, automatic payables are not switched off, and the term is cash. Each of the last three
// cases breaks one of them.
TEST_P(OrdenConCxp, ElPagoSoloSePideCuandoLaCxpSeEscribe) {
    struct Caso {
        bool enCxc, sinCxpAuto;
        QString termino;
        bool pide;
    };
    const GrabacionDeOrden::Fila contado{{QStringLiteral("IdTermino"), QStringLiteral("CO")}};
    for (const Caso &c :
         {Caso{true, false, QStringLiteral("CO"), true}, Caso{true, true, QStringLiteral("CO"), false},
          Caso{false, false, QStringLiteral("CO"), false}, Caso{true, false, QStringLiteral("CREDITO"), false}}) {
        // A copy for each case, so the flags of one do not carry over to the next.
        Sesion s = tdm.Sesion;
        s.OrdenDeCompraEnCxc = c.enCxc;
        s.SinCxpAuto = c.sinCxpAuto;
        EXPECT_EQ(GrabacionDeOrden(vm(), s).pidePago({{QStringLiteral("IdTermino"), c.termino}}), c.pide)
            << c.enCxc << c.sinCxpAuto << c.termino.toStdString();
    }
}

// Modifies one paid order twice, first to another supplier and then to a credit term, and checks
// that its payable and its payment follow without being duplicated.
TEST_P(OrdenConCxp, ModificarAContadoACreditoOAOtroSuplidorLlevaLaCxpYElPago) {
    conCxp(QStringLiteral("CO"));
    const ComprobarInvariantes invariantes(vm());
    // The amount to pay and the form of payment, which the dialog supplies in the window, are
    // given here directly. It is not const because the loop changes its supplier and term.
    GrabacionDeOrden::Fila cabecera{{QStringLiteral("IdContacto"), QStringLiteral("S1")},
                                    {QStringLiteral("IdMoneda"), QStringLiteral("RD")},
                                    {QStringLiteral("IdTermino"), QStringLiteral("CO")},
                                    {QStringLiteral("Tasa"), QVariant::fromValue(Dinero(1))},
                                    {QStringLiteral("TotalGeneral"), QVariant::fromValue(Dinero(800))},
                                    {QStringLiteral("MontoAPagar"), QVariant::fromValue(Dinero(500))},
                                    {QStringLiteral("FormaDePago"), QStringLiteral("Efectivo")},
                                    {QStringLiteral("Fecha"), QDate(2026, 3, 1)}};
    const GrabacionDeOrden::Fila linea{{QStringLiteral("IdAlmacen"), QStringLiteral("01")},
                                       {QStringLiteral("IdProducto"), QStringLiteral("P1")},
                                       {QStringLiteral("Cantidad"), QVariant::fromValue(Dinero(8))},
                                       {QStringLiteral("Unidad"), QVariant::fromValue(Dinero(1))}};
    GrabacionDeOrden orden(vm(), tdm.Sesion);
    const int id = std::get<GrabacionDeOrden::Grabada>(orden.grabar(cabecera, {linea}, std::nullopt)).IdOrden;
    struct Caso {
        QString suplidor, termino;
        int pagado;         // the payable's TotalPagado after the modify
        QString estadoPago; // the automatic payment's Status
    };
    // The second case starts from the result of the first. The 500 stay paid when only the
    // supplier changes; with a credit term the payment is voided and the paid total returns to 0,
    // although the header still carries an amount to pay.
    for (const Caso &c : {Caso{QStringLiteral("S2"), QStringLiteral("CO"), 500, QStringLiteral("A")},
                          Caso{QStringLiteral("S2"), QStringLiteral("CREDITO"), 0, QStringLiteral("N")}}) {
        cabecera.insert(QStringLiteral("IdContacto"), c.suplidor);
        cabecera.insert(QStringLiteral("IdTermino"), c.termino);
        ASSERT_TRUE(std::holds_alternative<GrabacionDeOrden::Grabada>(orden.grabar(cabecera, {linea}, id)));
        EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(*) FROM CxpTransacciones WHERE IdDocumento = 11")).toInt(), 1);
        EXPECT_EQ(cxp(QStringLiteral("IdSuplidor"), 11).toString(), c.suplidor);
        // The payment moves to the new supplier along with the payable, and one that has been
        // voided still bears it.
        EXPECT_EQ(cxp(QStringLiteral("IdSuplidor"), 10).toString(), c.suplidor);
        EXPECT_EQ(monto(QStringLiteral("SELECT TotalPagado FROM CxpTransacciones WHERE IdDocumento = 11")),
                  Dinero(c.pagado))
            << c.termino.toStdString();
        EXPECT_EQ(cxp(QStringLiteral("Status"), 10).toString(), c.estadoPago);
        EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});
    }
}

// Four stations at once each save three cash orders of 200 with 150 paid, then modify one and void
// another. Numbers, ids and paid totals must come out as if they had worked one after the other.
TEST_P(OrdenConCxp, VariasEstacionesGrabanModificanYAnulanOrdenesConPagoSinRepetirNumeros) {
    conCxp(QStringLiteral("CO"));
    const ComprobarInvariantes invariantes(vm());
    constexpr int estaciones = 4, porEstacion = 3;
    const Sesion sesion = tdm.Sesion;
    const GrabacionDeOrden::Fila cabecera{{QStringLiteral("IdContacto"), QStringLiteral("S1")},
                                          {QStringLiteral("IdMoneda"), QStringLiteral("RD")},
                                          {QStringLiteral("IdTermino"), QStringLiteral("CO")},
                                          {QStringLiteral("Tasa"), QVariant::fromValue(Dinero(1))},
                                          {QStringLiteral("TotalGeneral"), QVariant::fromValue(Dinero(200))},
                                          {QStringLiteral("MontoAPagar"), QVariant::fromValue(Dinero(150))},
                                          {QStringLiteral("FormaDePago"), QStringLiteral("Efectivo")},
                                          {QStringLiteral("Fecha"), QDate(2026, 3, 1)}};
    const GrabacionDeOrden::Fila linea{{QStringLiteral("IdAlmacen"), QStringLiteral("01")},
                                       {QStringLiteral("IdProducto"), QStringLiteral("P1")},
                                       {QStringLiteral("Cantidad"), QVariant::fromValue(Dinero(2))},
                                       {QStringLiteral("Unidad"), QVariant::fromValue(Dinero(1))}};
    const auto errores = enEstaciones(base(), estaciones, [&](int, db::Conexion &c) {
        GrabacionDeOrden orden(c, sesion);
        std::vector<int> ids;
        // The ids are kept in the order of saving, because the steps below treat them differently:
        // the first is voided, the second paid in full, and the third left alone.
        for (int i = 0; i < porEstacion; ++i)
            ids.push_back(std::get<GrabacionDeOrden::Grabada>(orden.grabar(cabecera, {linea}, std::nullopt)).IdOrden);
        // The second paid in full on modify, the first voided.
        GrabacionDeOrden::Fila todo = cabecera;
        todo.insert(QStringLiteral("MontoAPagar"), QVariant::fromValue(Dinero(200)));
        if (!std::holds_alternative<GrabacionDeOrden::Grabada>(orden.grabar(todo, {linea}, ids[1])))
            throw std::runtime_error("modificacion rechazada");
        if (orden.anular(ids[0])) throw std::runtime_error("anulacion rechazada");
    });
    ASSERT_TRUE(errores.empty()) << errores.front();
    const int total = estaciones * porEstacion;
    // One payment number for each of the 12 orders. The modified order keeps its payment and the
    // voided ones keep their numbers, so neither adds to nor takes from the count.
    EXPECT_EQ(
        leer(QStringLiteral("SELECT COUNT(DISTINCT Numero) FROM CxpTransacciones WHERE IdDocumento = 10")).toInt(),
        total);
    // Each order has a payable and a payment, so 12 orders make 24 distinct ids.
    EXPECT_EQ(leer(QStringLiteral("SELECT COUNT(DISTINCT IdCxpTransaccion) FROM CxpTransacciones")).toInt(), 2 * total);
    // For each station the voided order counts 0, the one paid in full 200 and the untouched one
    // 150: 4 x 350 = 1,400.
    EXPECT_EQ(monto(QStringLiteral("SELECT SUM(TotalPagado) FROM CxpTransacciones WHERE IdDocumento = 11")),
              Dinero(estaciones * (200 + 150)));
    // Two live orders of 2 units remain for each station: 4 x 2 x 2 = 16.
    EXPECT_EQ(trasOrden("P1"), Dinero(estaciones * 2 * 2));
    EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});
}

// Needed although the base fixture has its own instantiation, because each fixture's cases are
// instantiated under its own name.
VELMAR_EN_AMBOS_MOTORES(OrdenConCxp);

// Workstations saving, modifying and voiding orders with payments on the same products, in a random
// sequence each: 8 connections of their own on PostgreSQL, 4 processes of their own on SQLite. No
// number or id is shared, and TrasOrden and the payables still add up.
TEST_P(OrdenConCxp, EstacionesAlAzarGrabanModificanYAnulanSinCompartirNadaYCuadranLasInvariantes) {
    conCxp(QStringLiteral("CO"));
    const ComprobarInvariantes invariantes(vm());
    constexpr int pasos = 12;
    // SQLite is worked from separate processes, each opening the database from the connection
    // string it is given, and the other engine from threads with a connection each.
    const bool procesos = GetParam() == db::Motor::SQLite;
    const int estaciones = procesos ? 4 : 8;
    int acciones = 0;
    if (procesos) {
        std::vector<std::unique_ptr<QProcess>> hijos;
        // All the processes are started before the first is waited for, so that they overlap. They
        // are held by pointer because a QProcess can be neither copied nor moved.
        for (int e = 0; e < estaciones; ++e) {
            auto p = std::make_unique<QProcess>();
            p->setProgram(QStringLiteral(ESTACION_DE_ORDENES));
            p->setArguments({base().cadenaConexion(), QString::number(e), QString::number(pasos)});
            p->start();
            hijos.push_back(std::move(p));
        }
        // Each child has up to 180 seconds and must end well. It writes one line for each action,
        // so counting the line ends gives the number done.
        for (auto &p : hijos) {
            ASSERT_TRUE(pruebas::esperarHijo(*p, 180000).bien());
            acciones += int(p->readAllStandardOutput().count('\n'));
        }
    } else {
        std::mutex m;
        const auto errores = enEstaciones(base(), estaciones, [&](int e, db::Conexion &c) {
            // The callback runs once for each action, on the station's own thread, hence the lock
            // around the shared counter.
            estacionDeOrdenes::trabajar(c, e, pasos, [&](const QString &) {
                std::lock_guard l(m);
                ++acciones;
            });
        });
        ASSERT_TRUE(errores.empty()) << errores.front();
    }
    // Each station must have done its full number of steps; one that stopped early could pass the
    // checks below with little work behind them.
    EXPECT_EQ(acciones, estaciones * pasos);
    struct Unico {
        const char *que, *sql;
    };
    // Each query gives the rows less the distinct values, which is 0 only when nothing repeats.
    // COUNT(DISTINCT) skips nulls, so a row without a number would show here as well.
    const Unico unicos[] = {
        {"número de orden", "SELECT COUNT(*) - COUNT(DISTINCT Numero) FROM Ordenes WHERE IdDocumento = 11"},
        {"id de orden", "SELECT COUNT(*) - COUNT(DISTINCT IdOrden) FROM Ordenes WHERE IdDocumento = 11"},
        {"id de línea", "SELECT COUNT(*) - COUNT(DISTINCT IdOrdenDetalle) FROM OrdenesDetalle WHERE IdDocumento = 11"},
        {"id de cxp", "SELECT COUNT(*) - COUNT(DISTINCT IdCxpTransaccion) FROM CxpTransacciones"},
        {"número de pago", "SELECT COUNT(*) - COUNT(DISTINCT Numero) FROM CxpTransacciones WHERE IdDocumento = 10"},
    };
    for (const Unico &u : unicos)
        EXPECT_EQ(leer(QString::fromLatin1(u.sql)).toInt(), 0) << u.que;
    // Guards against an empty success: with more orders than stations, there were numbers that
    // could have collided.
    EXPECT_GT(leer(QStringLiteral("SELECT COUNT(*) FROM Ordenes WHERE IdDocumento = 11")).toInt(), estaciones);
    EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});
}

// The supplier's country and province show in their look-ups; a province picked by keys is the
// header's, and another country empties it. The unit picked in the line's drop-down takes its
// factor and the product's FOB for it.
TEST_P(OrdenDeCompra, LaGeografiaSeEncadenaYLaUnidadSeEligeEnSuLista) {
    // A province is known by its country and its number together: number 1 is Colon in 901 and San
    // Jose in 902. That is why a province cannot be kept when the country changes.
    for (const char *s :
         {"INSERT INTO Paises (IdPais, PaisNombre) VALUES (901, 'Panama'), (902, 'Costa Rica')",
          "INSERT INTO Estados (IdPais, IdEstado, EstadoNombre) VALUES (901, 1, 'Colon'), (901, 2, 'Chiriqui'), "
          "(902, 1, 'San Jose')",
          "UPDATE Suplidores SET IdPais = 901, IdEstado = 1 WHERE IdSuplidor = 'S1'",
          "INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, Orden) VALUES (1, 'Caja', 1), (1, 'Unidad', "
          "2)"})
        vm().ejecutar(QString::fromLatin1(s));
    TfmOrdenDeCompra *w = abrir();
    ASSERT_TRUE(w);
    auto *pais = w->findChild<QComboBox *>(QStringLiteral("cmbIdPais"));
    auto *provincia = w->findChild<QComboBox *>(QStringLiteral("cmbIdEstado"));
    ASSERT_TRUE(pais && provincia);
    enfocar(w->cmbContactoCodigo->editor());
    escribir(QStringLiteral("S1"));
    tecla(Qt::Key_Tab);
    EXPECT_EQ(pais->currentText(), QStringLiteral("Panama"));
    EXPECT_EQ(provincia->currentText(), QStringLiteral("Colon"));
    elegirEnLista(*principal, provincia, QStringLiteral("Chiriqui"));
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("IdEstado")).toInt(), 2);
    // The province chosen before, Chiriqui, does not belong to Costa Rica, so both the header's
    // field and the text shown must become empty.
    elegirEnLista(*principal, pais, QStringLiteral("Costa Rica"));
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("IdPais")).toInt(), 902);
    EXPECT_TRUE(w->dxDatos->valor(QStringLiteral("IdEstado")).toString().isEmpty());
    EXPECT_EQ(provincia->currentText(), QString());

    enfocar(w->cmbContactoCodigo->editor());
    ASSERT_TRUE(tabularHastaLaGrilla(w));
    escribir(QStringLiteral("P3"));
    for (int i = 0; i < 5; ++i)
        tecla(Qt::Key_Tab); // name, warehouse, customer, quantity, unit
    // The line starts with the purchase unit, the box: 10 x 12 = 120.
    EXPECT_EQ(importe(w, 0, "FOB"), Dinero(120));
    // Tab opened the unit's list (F2 is the window's "Editar", which takes the open cell first).
    auto *lista = qobject_cast<QComboBox *>(QApplication::focusWidget());
    ASSERT_TRUE(lista);
    EXPECT_EQ(lista->count(), 2);
    // The units are listed by Orden, so one Down goes from Caja to Unidad. The line must change at
    // once, before the cell is left: factor 1, FOB 10 x 1 = 10, and contents of 1.
    tecla(Qt::Key_Down);
    EXPECT_EQ(celda(w, 0, "IdProductoUnidad"), QStringLiteral("Unidad"));
    EXPECT_EQ(importe(w, 0, "Unidad"), Dinero(1));
    EXPECT_EQ(importe(w, 0, "FOB"), Dinero(10));
    EXPECT_EQ(w->lblContenido->text(), QStringLiteral("1"));
}

// The comment is the shared comment box: Enter writes a new line in it, and it grows while
// written in.
TEST_P(OrdenDeCompra, ElComentarioCreceMientrasSeEscribeYEnterEsUnaLineaNueva) {
    TfmOrdenDeCompra *w = abrir();
    ASSERT_TRUE(w);
    // The height at rest, taken before the box has the focus, against which both the growth and
    // the return to normal are measured.
    const int reposo = w->dxComentario->height();
    enfocar(w->dxComentario);
    EXPECT_GT(w->dxComentario->height(), reposo);
    escribir(QStringLiteral("Linea uno"));
    // In this box Enter must stay a line break; if it moved the focus on, as it may elsewhere, the
    // second line would be typed into another control.
    tecla(Qt::Key_Return);
    escribir(QStringLiteral("Linea dos"));
    EXPECT_EQ(QApplication::focusWidget(), w->dxComentario);
    enfocar(w->dxReferencia);
    // Leaving the box brings it back to its height at rest, and the header's field then holds both
    // lines with a line break between them.
    EXPECT_EQ(w->dxComentario->height(), reposo);
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("Comentario")).toString(), QStringLiteral("Linea uno\nLinea dos"));
}
