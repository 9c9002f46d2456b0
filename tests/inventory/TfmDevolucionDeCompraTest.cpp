// The purchase return window inside the main window, used with keys and clicks: a line costed at
// the product's average cost by the purchase unit and priced by the return's rule, a goods receipt
// imported and saved with its credit handed to the supplier credit-note window, and the refusals.
#include "TfmDevolucionDeCompra.h"
#include "../core/ConVentanaPrincipal.h"
#include "BuscarPorNumero.h"
#include "CajaCodigo.h"
#include "ComoPersona.h"
#include "EtiquetaVecina.h"
#include "GrillaLineas.h"
#include "TfmDlgBuscarProducto.h"
#include "TfmDlgSeriales.h"
#include "TfmMain.h"
#include "TfmNotaDeCreditoSuplidor.h"
#include "VentanasCuentas.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"
#include "VistaDePrueba.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Drives the purchase return window with keys and clicks over a small company seeded through SQL.
// antesDeEntrar prepares the rows, abrir sets the session and opens the window, and enfocar, tecla
// and barra then work it. Dialogs and questions come up in the middle of a key or a click, so a
// test has to set alDialogo and queue its answers in mensajes.respuestas before the step that
// raises them. Results are read from the grid and the header, and from the database through vm().
class DevolucionDeCompra : public ConVentanaPrincipal {
protected:
    // Four groups of windows are registered because the tests leave the return itself: Yes to the
    // credit question opens the supplier credit note, and the captions lead to the supplier, term
    // and currency windows. The counter of document 22 is left at 56 with a step of 1, so the
    // first return saved is number 57, the number the tests later look up.
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasCuentas(registro);
        registrarVentanasInventario(registro);
        // P1's three costs differ, so a line shows which one it took: for a box of 12 the average
        // cost 5 gives 60, while the last cost 7 would give 84 and the FOB 9 would give 108. Stock
        // is held in base units, so the 2 boxes of receipt 12 stand for 24 of the 100 on hand.
        const char *sql[] = {
            "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, FOB, CostoUltimo, "
            "CostoPromedio, ConImpuesto, ConInventario, IdProductoUnidadDeCompra, IdProductoUnidadBase, "
            "IdMonedaDeCompra, Activo, ConSerial) VALUES (1, 'P1', 'Tornillo', 'Tornillo', 9, 7, 5, 1, 1, 'Caja', "
            "'Unidad', 'RD', 1, 1)",
            "INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad) VALUES (1, 'Caja')",
            "INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) VALUES "
            "(1, 'P1', 'Caja', 12), (1, 'P1', 'Unidad', 1)",
            "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden) "
            "VALUES (1, '01', 'P1', 100, 0, 0)",
            "INSERT INTO Almacenes (IdCompania, IdAlmacen, AlmacenNombre, Activo) SELECT 1, '01', 'Principal', 1 "
            "WHERE NOT EXISTS (SELECT 1 FROM Almacenes WHERE IdCompania = 1 AND IdAlmacen = '01')",
            "INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, Cuotas) VALUES "
            "(1, 'T30', '30 dias', 30, 1)",
            "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) VALUES (1, 'S1', "
            "'Suplidor uno', 'LOCAL')",
            "UPDATE Documentos SET Numero = 56, Inc = 1 WHERE IdCompania = 1 AND IdSucursal = 1 AND "
            "IdDocumento = 22",
            // A saved goods receipt of S1: 2 boxes of P1 at 750.
            "INSERT INTO Transacciones (IdCompania, IdSucursal, IdTransaccion, IdDocumento, Numero, strNumero, Fecha, "
            "IdContacto, ContactoNombre, IdMoneda, Tasa, TasaL, IdTermino, Referencia, pctImpuesto, TotalGeneral, "
            "Status) VALUES (1, 1, 9001, 9, 12, '12', '2026-04-01T00:00:00.000', 'S1', 'Suplidor uno', 'RD', 1, 1, "
            "'T30', "
            "'FAC-77', 0, 1500, 'A')",
            "INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdTransaccion, IdTransaccionDetalle, "
            "IdDocumento, IdAlmacen, IdProducto, ProductoNombre, Cantidad, IdProductoUnidad, Unidad, Valor, "
            "ConImpuesto, Total) VALUES (1, 1, 9001, 1, 9, '01', 'P1', 'Tornillo', 2, 'Caja', 12, 750, 0, 1500)",
        };
        for (const char *s : sql)
            vm().ejecutar(QString::fromLatin1(s));
    }
    // The session has to be filled before AbrirVentana, since the new return already shows its
    // percentage and term when it opens. The rights are two strings of twenty '1', one character
    // for each right. The result is null when no subwindow is active or the active one is of
    // another class, so each caller asserts it before use.
    TfmDevolucionDeCompra *abrir() {
        tdm.Sesion.IdAlmacen = QStringLiteral("01");
        tdm.Sesion.DecimalesEnValores = 2;
        tdm.Sesion.pctImpuestoDeVenta = Dinero(18);
        tdm.Sesion.IdTerminoDeVenta = QStringLiteral("T30");
        principal->eCompras = principal->bCompras = QString(20, u'1');
        principal->AbrirVentana(105);
        esperar();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return qobject_cast<TfmDevolucionDeCompra *>(marco ? marco->widget() : nullptr);
    }
    // One pass handles what is queued now, but a handler may post further events; three passes let
    // those follow-ups run too before a test looks at the result.
    static void esperar() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // The key goes to whatever control has the focus, not to a named one, so the tests follow the
    // window's own tab order. The assertion ends only this function: when nothing has the focus
    // the test is marked failed but its next line still runs.
    static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget *foco = QApplication::focusWidget();
        ASSERT_TRUE(foco) << "no control has the focus";
        QTest::keyClick(foco, k, m);
        esperar();
    }
    void enfocar(QWidget *w) {
        ASSERT_TRUE(activar(*principal));
        clic(w);
    }
    // widgetForAction gives the button that the toolbar made for the action. Clicking that button
    // instead of triggering the action keeps the person's path: an action missing from the bar
    // fails here, and a disabled button does nothing.
    void barra(TfmDevolucionDeCompra *w, QAction *a) {
        ASSERT_TRUE(activar(*principal));
        ASSERT_TRUE(w->dxBarMenu->widgetForAction(a));
        QTest::mouseClick(w->dxBarMenu->widgetForAction(a), Qt::LeftButton);
        esperar();
    }
    Dinero importe(TfmDevolucionDeCompra *w, int fila, const char *campo) {
        return Dinero::desdeVariant(w->dxDetalle->valorFila(fila, w->dxDetalle->indiceCampo(QLatin1String(campo))));
    }
    // P1's stock in warehouse 01, in base units: 100 at the start, and 76 once a return of 2 boxes
    // of 12 has been saved.
    Dinero existencia() {
        return Dinero::desdeVariant(vm().valor(
            QStringLiteral("SELECT Existencia FROM InventarioExistencias WHERE IdCompania = 1 AND IdAlmacen = '01' AND "
                           "IdProducto = 'P1'")));
    }
};

} // namespace

// 5.00 a unit, 12 to the box: "Costo" 60.00; 2 boxes taxed at the branch's sales percentage.
TEST_P(DevolucionDeCompra, CostoPromedioPorLaUnidadYReglaDeLaLinea) {
    TfmDevolucionDeCompra *w = abrir();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lblTitulo->text(), QStringLiteral("DEVOLUCION DE COMPRA"));
    // abrir gives 18 and T30 to the session as the sales percentage and the sales term; a new
    // return shows both in its header although it is a purchase document.
    EXPECT_EQ(Dinero::desdeVariant(w->dxDatos->valor(QStringLiteral("pctImpuesto"))), Dinero(18));
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("IdTermino")).toString(), QStringLiteral("T30"));
    enfocar(w->dxReferencia);
    // Tabs through the header until the focus is on the grid or on a cell editor inside it. The
    // limit of 30 keeps a broken tab order from looping for ever; the checks on the line then fail
    // instead.
    for (int i = 0; i < 30; ++i) {
        QWidget *f = QApplication::focusWidget();
        if (f && (f == w->gridLineas || w->gridLineas->isAncestorOf(f))) break;
        tecla(Qt::Key_Tab);
    }
    teclear(QStringLiteral("P1"));
    for (int i = 0; i < 3; ++i)
        tecla(Qt::Key_Tab); // name, warehouse, quantity
    // Selects what the quantity cell already holds, so that the 2 replaces it and is not added to
    // its digits.
    tecla(Qt::Key_A, Qt::ControlModifier);
    teclear(QStringLiteral("2"));
    // Tab past the unit and the cost to "Desc. %", then on to the next line: a product with
    // serials asks for the outgoing ones first.
    QString serialesDe;
    // Set before the Tabs below because the serials dialog opens inside one of them. Rejecting it
    // picks no serials, and the line still keeps its quantity and amounts. The product's name is
    // copied out while the dialog exists and checked afterwards.
    alDialogo = [&serialesDe](QDialog &d) {
        if (auto *s = qobject_cast<TfmDlgSeriales *>(&d)) serialesDe = s->txtProducto->text();
        return int(QDialog::Rejected);
    };
    for (int i = 0; i < 4; ++i)
        tecla(Qt::Key_Tab);
    EXPECT_EQ(serialesDe, QStringLiteral("Tornillo")) << "P1 has serials";
    enfocar(w->dxReferencia);
    // At least one line, not exactly one: only row 0 is checked, so an empty line left after it
    // does not matter. Its amounts are 2 x 60 = 120, 18% of that = 21.60, and 141.60 in all;
    // "Valor" stays the cost of one box.
    ASSERT_GE(w->dxDetalle->filasLeidas(), 1);
    EXPECT_EQ(importe(w, 0, "Valor"), Dinero(60));
    EXPECT_EQ(importe(w, 0, "Impuesto"), *Dinero::desdeTexto(QStringLiteral("21.60")));
    EXPECT_EQ(importe(w, 0, "Total"), *Dinero::desdeTexto(QStringLiteral("141.60")));
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("141.60"));
}

// A product put on a line by its code, or found by the start of its name, is named on the line by
// its sale name; its average cost is in its purchase currency (dollars at 50 pesos) and reaches the
// line through the company's currency.
TEST_P(DevolucionDeCompra, LaLineaTomaElNombreDeVentaYElCostoEnSuMonedaDeCompra) {
    // The rate is dollars for one peso, so an amount in dollars is divided by it: 1 / 0.02 = 50
    // pesos to the dollar.
    vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, TasaActual) VALUES (1, 'US', 0.02)"));
    // P2's average cost of 2 dollars becomes 2 / 0.02 = 100 pesos. Other readings would show: the
    // FOB or the last cost of 3 would give 150, and taking the cost as pesos, the currency in
    // IdMoneda, would leave 2. It has no serials, so the product search is the one dialog these
    // lines need.
    vm().ejecutar(QStringLiteral(
        "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, FOB, CostoUltimo, "
        "CostoPromedio, ConImpuesto, ConInventario, IdProductoUnidadDeCompra, IdProductoUnidadBase, IdMoneda, "
        "IdMonedaDeCompra, Activo, ConSerial) VALUES (1, 'P2', 'Tuerca de venta', 'Tuerca de compra', 3, 3, 2, 0, 1, "
        "'Unidad', 'Unidad', 'RD', 'US', 1, 0)"));
    vm().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, "
                                 "Reserva, TrasOrden) VALUES (1, '01', 'P2', 10, 0, 0)"));
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) "
                                 "VALUES (1, 'P2', 'Unidad', 1)"));
    // "Tuerca de v" is the start of the sale name only, because the purchase name goes on with
    // "c"; finding P2 with it shows which name is searched.
    struct Caso {
        const char *nombre;
        bool porNombre; // typed into the name cell of a line without a code
        const char *tecleado;
    } const casos[] = {{"por su codigo", false, "P2"}, {"por el comienzo de su nombre de venta", true, "Tuerca de v"}};
    TfmDevolucionDeCompra *w = abrir();
    ASSERT_TRUE(w);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        QString buscado;
        // Starts at -1 so that a search that never opened is told apart from one that listed
        // nothing.
        int listadas = -1;
        // Notes the text the search opened with and the number of rows before it clicks OK, since
        // the dialog is gone afterwards. With one row listed, OK can only take P2. Dialogs of
        // another class are rejected.
        alDialogo = [&](QDialog &d) {
            auto *b = qobject_cast<TfmDlgBuscarProducto *>(&d);
            if (!b) return int(QDialog::Rejected);
            buscado = b->findChild<QLineEdit *>(QStringLiteral("txtBuscar"))->text();
            listadas = b->dxGrid->model()->rowCount();
            clic(b->bbOK);
            return d.result();
        };
        enfocar(w->dxReferencia);
        for (int i = 0; i < 30; ++i) {
            QWidget *f = QApplication::focusWidget();
            if (f && (f == w->gridLineas || w->gridLineas->isAncestorOf(f))) break;
            tecla(Qt::Key_Tab);
        }
        // One more Tab leaves the code cell empty and moves on to the name cell, so the line is
        // looked up by its name.
        if (c.porNombre) tecla(Qt::Key_Tab);
        teclear(QString::fromUtf8(c.tecleado));
        tecla(Qt::Key_Tab);
        enfocar(w->dxReferencia);
        ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
        EXPECT_EQ(w->dxDetalle->valorFila(0, w->dxDetalle->indiceCampo(QStringLiteral("IdProducto"))).toString(),
                  QStringLiteral("P2"));
        EXPECT_EQ(w->dxDetalle->valorFila(0, w->dxDetalle->indiceCampo(QStringLiteral("ProductoNombre"))).toString(),
                  QStringLiteral("Tuerca de venta"));
        EXPECT_EQ(importe(w, 0, "Valor"), Dinero(100));
        if (c.porNombre) {
            EXPECT_EQ(buscado, QStringLiteral("Tuerca de v"));
            EXPECT_EQ(listadas, 1);
        }
        // The answer is queued first because the question appears while the button is still being
        // clicked. Yes empties the return, and the next case starts again in the same window with
        // no lines.
        mensajes.respuestas = {QMessageBox::Yes};
        barra(w, w->dxCancelar);
        ASSERT_EQ(w->dxDetalle->filasLeidas(), 0);
    }
}

// "Imprimir" on a return with lines saves it, asks about its credit and only then prints it.
TEST_P(DevolucionDeCompra, ImprimirPreguntaPorElCreditoAntesDeImprimir) {
    TfmDevolucionDeCompra *w = abrir();
    ASSERT_TRUE(w);
    alDialogo = buscarPorNumero(QStringLiteral("12"));
    barra(w, w->dxRecMerc);
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
    VistaVista vista;
    // Records how many messages had been shown when the preview opened: 1 means that the credit
    // question came first, 0 that it came after, and -1 that no preview opened.
    qsizetype preguntasAlImprimir = -1;
    alDialogo = [&](QDialog &d) {
        if (!qobject_cast<TfmVistaPreliminar *>(&d)) return int(QDialog::Rejected);
        preguntasAlImprimir = mensajes.textos().size();
        return verVista(d, vista);
    };
    mensajes.mostrados.clear();
    // No leaves the credit unapplied, but the print must still follow.
    mensajes.respuestas = {QMessageBox::No};
    barra(w, w->dxImprimir);
    ASSERT_EQ(vista.veces, 1);
    EXPECT_TRUE(vista.texto.contains(QStringLiteral("DEVOLUCION DE COMPRA"))) << vista.texto.toStdString();
    // The credit's number comes from a counter that is not seeded here, so it is read back from
    // the database and put into the expected text.
    const int n = vm().valor(QStringLiteral("SELECT MAX(Numero) FROM CxpTransacciones WHERE IdDocumento = 14")).toInt();
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral("Se ha generado el crédito no. %1\r\nDesea aplicar el mismo.").arg(n)});
    EXPECT_EQ(preguntasAlImprimir, 1) << "the credit was asked about before the print";
}

// "Rec. Merc." brings the receipt at full quantities; F12 saves the return and its credit and
// Yes to the question opens the credit in the supplier credit-note window; an import into a
// loaded return and "Editar" without the right are refused.
TEST_P(DevolucionDeCompra, ImportarGrabarYAplicarElCredito) {
    TfmDevolucionDeCompra *w = abrir();
    ASSERT_TRUE(w);
    alDialogo = buscarPorNumero(QStringLiteral("12"));
    barra(w, w->dxRecMerc);
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
    EXPECT_EQ(importe(w, 0, "Cantidad"), Dinero(2));
    EXPECT_EQ(w->cmbContactoCodigo->texto(), QStringLiteral("S1"));
    EXPECT_EQ(w->dxReferencia->text(), QStringLiteral("FAC-77"));
    mensajes.mostrados.clear();
    mensajes.respuestas = {QMessageBox::Yes};
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F12);
    // 100 - 2 x 12 = 76: the boxes leave the stock as units.
    EXPECT_EQ(existencia(), Dinero(76));
    const int n = vm().valor(QStringLiteral("SELECT MAX(Numero) FROM CxpTransacciones WHERE IdDocumento = 14")).toInt();
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral("Se ha generado el crédito no. %1\r\nDesea aplicar el mismo.").arg(n)});
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT Referencia FROM CxpTransacciones WHERE IdDocumento = 14")).toString(),
              QStringLiteral("Devolución no.57"));
    // Yes left another subwindow active. It must be the credit note with the saved credit loaded,
    // not a blank one, which is why EsNuevo and the number are both checked.
    QMdiSubWindow *activa = principal->Area()->activeSubWindow();
    auto *nota = activa ? qobject_cast<TfmNotaDeCreditoSuplidor *>(activa->widget()) : nullptr;
    ASSERT_TRUE(nota) << "Yes opens the credit-note window";
    EXPECT_FALSE(nota->EsNuevo);
    EXPECT_EQ(nota->dxDatos->valor(QStringLiteral("Numero")).toInt(), n);
    activa->close();
    esperar();

    // The window is a child of its MDI frame, so the frame is what gets activated. Buttons of the
    // return's bar are clicked next, and it has to be in front for that.
    principal->Area()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
    alDialogo = buscarPorNumero(QStringLiteral("57"));
    barra(w, w->dxEditar);
    ASSERT_FALSE(w->Nuevo());
    mensajes.mostrados.clear();
    barra(w, w->dxRecMerc);
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral("Para importar una Factura debe realizarse en una nueva devolución.")});

    mensajes.mostrados.clear();
    mensajes.respuestas = {QMessageBox::Yes};
    // Only the character at index 5, counted from 0, is '0'. That one right is enough to refuse
    // "Editar" on a return, although bCompras and the other characters still grant theirs.
    principal->eCompras = QStringLiteral("11111011111");
    barra(w, w->dxEditar);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Acceso negado.")});
}

// A saved return found by its number prints on its own layout (the supplier, the term, the tax
// column and the three totals) on screen when no printer row exists; "Editar" then loads it with
// the supplier fixed: typing into the code box changes nothing until the next new return.
TEST_P(DevolucionDeCompra, ImprimirMuestraLaDevolucionYEditarDejaFijoElSuplidor) {
    TfmDevolucionDeCompra *w = abrir();
    ASSERT_TRUE(w);
    alDialogo = buscarPorNumero(QStringLiteral("12"));
    barra(w, w->dxRecMerc);
    mensajes.respuestas = {QMessageBox::No};
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F12);
    // After the save the window holds a new, empty return, so "Imprimir" below has nothing to save
    // and asks for a number instead.
    ASSERT_TRUE(w->Nuevo());

    VistaVista vista;
    const auto buscar = buscarPorNumero(QStringLiteral("57"));
    // One click on "Imprimir" raises two dialogs, the search for the number and then the preview,
    // and there is a single handler; it tells them apart by class.
    alDialogo = [&](QDialog &d) { return qobject_cast<TfmVistaPreliminar *>(&d) ? verVista(d, vista) : buscar(d); };
    barra(w, w->dxImprimir);
    ASSERT_EQ(vista.veces, 1);
    EXPECT_TRUE(vista.estado.contains(QStringLiteral("Devolución"))) << vista.estado.toStdString();
    for (const char *t : {"DEVOLUCION DE COMPRA  NO.:",
                          "Suplidor",
                          "S1",
                          "Suplidor uno",
                          "Referencia:",
                          "FAC-77",
                          "Término:",
                          "T30",
                          "Vendedor:",
                          "CODIGO",
                          "DESCRIPCION",
                          "CANTIDAD",
                          "UNIDAD",
                          "COSTO",
                          "IMPUESTO",
                          "TOTAL",
                          "Tornillo",
                          "Caja",
                          "1,500.00",
                          "DESCUENTO:",
                          "IMPUESTO:",
                          "TOTAL:",
                          "Moneda: ",
                          "RECIBIDO CONFORME",
                          "FIRMA AUTORIZADA",
                          "Nombre:"})
        EXPECT_TRUE(vista.texto.contains(QString::fromUtf8(t))) << t << " in " << vista.texto.toStdString();
    for (const char *t : {"NULO", "AJUSTE DE SALIDA"})
        EXPECT_FALSE(vista.texto.contains(QString::fromUtf8(t))) << t;
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM Impresos")).toInt(), 0) << "a return is not logged";

    alDialogo = buscarPorNumero(QStringLiteral("57"));
    barra(w, w->dxEditar);
    ASSERT_FALSE(w->Nuevo());
    EXPECT_FALSE(w->cmbContactoCodigo->isEnabled());
    ASSERT_TRUE(activar(*principal));
    QTest::mouseClick(w->cmbContactoCodigo, Qt::LeftButton);
    teclear(QStringLiteral("S2"));
    esperar();
    EXPECT_EQ(w->cmbContactoCodigo->texto(), QStringLiteral("S1"));
    // The header field is checked as well as the box, because the field is the data behind it and
    // could change while the box still showed S1.
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("IdContacto")).toString(), QStringLiteral("S1"));
    mensajes.respuestas = {QMessageBox::Yes};
    barra(w, w->dxCancelar);
    ASSERT_TRUE(w->Nuevo());
    EXPECT_TRUE(w->cmbContactoCodigo->isEnabled()) << "a new return takes any supplier";
}

// The captions beside the supplier, the term and the currency open their windows through the main
// window's actions; without the right each says "Acceso negado." and opens nothing.
TEST_P(DevolucionDeCompra, LasEtiquetasAbrenSusVentanasSoloConElDerecho) {
    TfmDevolucionDeCompra *w = abrir();
    ASSERT_TRUE(w);
    const struct {
        const char *etiqueta, *accion;
        int ventana;
    } casos[] = {{"Suplidor:", "acCompSuplidor", 100}, {"Término:", "acSisTermino", 6}, {"Moneda:", "acSisMoneda", 5}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.etiqueta);
        EtiquetaVecina *etiqueta = nullptr;
        // More than one caption may carry the same text, so the visible one is taken; a hidden one
        // could not be clicked by a person.
        for (auto *e : w->findChildren<EtiquetaVecina *>())
            if (e->text() == QString::fromUtf8(c.etiqueta) && e->isVisible()) etiqueta = e;
        ASSERT_TRUE(etiqueta);
        EXPECT_EQ(etiqueta->idVentana(), c.ventana);
        // Here the right is the enabled state of the main window's action. With it off, the click
        // must give the message and leave the return as the active window.
        principal->Accion(QLatin1String(c.accion))->setEnabled(false);
        mensajes.mostrados.clear();
        ASSERT_TRUE(activar(*principal));
        QTest::mouseClick(etiqueta, Qt::LeftButton);
        esperar();
        EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Acceso negado.")});
        EXPECT_EQ(principal->Area()->activeSubWindow()->widget(), w);
    }
    principal->Accion(QStringLiteral("acCompSuplidor"))->setEnabled(true);
    mensajes.mostrados.clear();
    for (auto *e : w->findChildren<EtiquetaVecina *>())
        if (e->text() == u"Suplidor:") QTest::mouseClick(e, Qt::LeftButton);
    esperar();
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_NE(principal->Area()->activeSubWindow()->widget(), w) << "the supplier window came forward";
}

// Supplies the engine as the parameter of the cases above; a TEST_P without an instantiation has
// nothing to run.
VELMAR_EN_AMBOS_MOTORES(DevolucionDeCompra);
