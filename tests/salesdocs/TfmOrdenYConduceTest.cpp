// The sales order and delivery note windows inside the main window, opened by the dispatcher and
// used with keys and clicks: saving, the refusals of the saved documents, the imports and printing.
#include "../core/RastreoDePrueba.h"
#include "CajaCodigo.h"
#include "ColaCups.h"
#include "ComoPersona.h"
#include "DisenosAbiertos.h"
#include "EntregasEntreVentanas.h"
#include "GrillaLineas.h"
#include "Herramientas.h"
#include "TfmConduce.h"
#include "TfmDlgFiltro.h"
#include "TfmOrdenDeVenta.h"
#include "VentanasDeVentaDePrueba.h"
#include "VentanasDocumentosVenta.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

const QString anularPregunta = QStringLiteral("Seguro desea anular este documento?");

class OrdenesYConduces : public VentanasDeVenta {
protected:
    // The counters start at 6 with a step of 1, so the first order, delivery note or quotation
    // saved in a test takes number 7, shown through its mask as OV-0007, CD-0007 or COT-0007. The
    // tests below compare against those texts, and each document keeps its own counter row.
    void antesDeEntrar() override {
        VentanasDeVenta::antesDeEntrar();
        for (const auto &[documento, mascarilla] :
             {std::pair{12, "OV-####"}, std::pair{15, "CD-####"}, std::pair{16, "COT-####"}})
            vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 6, Inc = 1, Mascarilla = :m WHERE "
                                         "IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = :d"),
                          {{"m", QString::fromLatin1(mascarilla)}, {"d", documento}});
        // C1 is taxed and has a credit limit of 1000; the credit test changes that limit for its
        // own cases.
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, ConImpuesto, "
                                     "Direccion, LimiteCredito) VALUES (1, 'C1', 'Cliente C1', 1, 'Calle 1', 1000)"));
        servicioP2();
    }
    template <class W> W *abrir(int id) { return abrirVentana<W>(id); }
    // F12 from a header box, as a person saves; F9 prints.
    void pulsar(TfmDocumentoVenta *w, Qt::Key k) {
        // The focus goes to a header box first, so the key does not land in a grid cell that is
        // still being edited.
        enfocar(w->dxReferencia);
        tecla(k);
    }
    // Customer C1 and one line of the product, typed; the price typed when given.
    void llenar(TfmDocumentoVenta *w, const char *producto = "P1", const char *cantidad = "3",
                const char *precio = nullptr) {
        // The order matters: Tab leaves the customer box before the grid is touched, and the
        // product is typed before quantity and price because the line's other values depend on it.
        // With no price given, the cell is left untouched and the line keeps the price it got by
        // itself.
        enfocar(w->cmbContactoCodigo->editor());
        teclear(QStringLiteral("C1"));
        tecla(Qt::Key_Tab);
        enfocar(w->gridDetalle);
        enCelda(w, "IdProducto", QString::fromLatin1(producto));
        enCelda(w, "Cantidad", QString::fromLatin1(cantidad));
        if (precio) enCelda(w, "Valor", QString::fromLatin1(precio));
    }
    // The messages pile up until a test clears them, so one call at the end covers everything
    // since the last clearing. On failure the texts are printed, joined by a bar.
    void sinMensajes() { EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString(); }
};
VELMAR_EN_AMBOS_MOTORES(OrdenesYConduces);

// A saved invoice (4) or exit adjustment (18) number 41 of C1 with a line of two P1.
void fuenteGuardada(db::Conexion &c, int idDocumento, int id, const char *status = "A") {
    // The amounts agree with each other: 2 at 100 is 200, plus 18% tax of 36 gives 236, both on
    // the line and in the header. Invoice and adjustment share number 41, customer and comment, so
    // an import can tell them apart only by IdDocumento.
    c.ejecutar(
        QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, IdMoneda, "
                       "Tasa, TasaL, Fecha, Numero, strNumero, IdContacto, ContactoNombre, IdTermino, "
                       "pctImpuesto, TotalGeneral, Comentario, Status) VALUES (1, 1, :d, :t, 'RD', 1, 1, :f, "
                       "41, 'F-41', 'C1', 'Cliente C1', 'CONTADO', 18, 236, 'Frágil', :st)"),
        {{"d", idDocumento},
         {"t", id},
         {"f", QDateTime(QDate::currentDate(), QTime(8, 0))},
         {"st", QString::fromLatin1(status)}});
    c.ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                              "IdTransaccionDetalle, IdAlmacen, IdProducto, ProductoNombre, Cantidad, Unidad, "
                              "IdProductoUnidad, Valor, Impuesto, Total, ConImpuesto) VALUES (1, 1, :d, :t, 5, '01', "
                              "'P1', 'Nevera', 2, 1, 'Unidad', 100, 36, 236, 1)"),
               {{"d", idDocumento}, {"t", id}});
}

} // namespace

// The order spends an id on every document it starts; the delivery note none before its save,
// which takes one. Closing leaves no work rows.
TEST_P(OrdenesYConduces, AbrirGrabarYCerrarGastanLosIdsDeCadaDocumentoYNoDejanFilasDeTrabajo) {
    struct Caso {
        int ventana;
        const char *titulo;
        int idsAlEmpezar; // UltimosId.IdOrden taken by each document the window starts
    };
    // With N as the last id before opening, the order takes N+1 for its first document, N+2 for
    // the saved row and N+3 for the document started after the save. The delivery note takes only
    // N+1, at the save. The expressions below give these values with idsAlEmpezar 1 and 0.
    for (const Caso &c : {Caso{205, "ORDEN DE VENTA", 1}, Caso{207, "CONDUCE", 0}}) {
        SCOPED_TRACE(c.titulo);
        const int antes = ultimoIdOrden();
        TfmDocumentoVenta *w = abrir<TfmDocumentoVenta>(c.ventana);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->windowTitle(), QString::fromLatin1(c.titulo));
        EXPECT_EQ(ultimoIdOrden(), antes + c.idsAlEmpezar);
        // A window that has spent no id yet has nothing to compare here, so only the order is
        // checked.
        if (c.idsAlEmpezar) { EXPECT_EQ(w->IdOrden(), antes + 1); }
        llenar(w, "P2", "1");
        pulsar(w, Qt::Key_F12);
        // The highest saved id must be the one taken by the save itself, not the working id the
        // document was started with.
        EXPECT_EQ(valor(QStringLiteral("SELECT MAX(IdOrden) FROM Ordenes WHERE IdDocumento = :d"),
                        {{"d", w->perfil().IdDocumento}}),
                  antes + c.idsAlEmpezar + 1);
        EXPECT_EQ(ultimoIdOrden(), antes + 2 * c.idsAlEmpezar + 1);
        // The document sits inside an MDI subwindow, so it is the parent that gets closed. w must
        // not be used after this.
        w->parentWidget()->close();
        QCoreApplication::processEvents();
        // processEvents does not deliver deferred deletes, so they are sent by hand; otherwise the
        // window could still be alive when the work tables are counted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(ultimoIdOrden(), antes + 2 * c.idsAlEmpezar + 1);
        // The whole table is counted, with no id filter, so rows left by the document started
        // after the save would show up too.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM OrdenesTemp")), 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM OrdenesDetalleTemp")), 0);
    }
    sinMensajes();
}

// The quotation shows its queue, delivery time, ship-to button and price factor; the order has
// no queue; the delivery note none of the four. A control it lacks is not shown, nor its caption.
TEST_P(OrdenesYConduces, CadaDocumentoMuestraSoloLosControlesQueTiene) {
    struct Caso {
        int ventana;
        bool cola, entrega, enviarA, factor;
    };
    for (const Caso &c : {Caso{212, true, true, true, true}, Caso{205, false, true, true, true},
                          Caso{207, false, false, false, false}}) {
        SCOPED_TRACE(c.ventana);
        auto *w = abrir<TfmDocumentoVenta>(c.ventana);
        ASSERT_TRUE(w);
        // The pair type is spelled out because the controls have different classes, and the list
        // needs a single element type.
        for (const auto &[control, visible] :
             {std::pair<QWidget *, bool>{w->cmbCola, c.cola},
              std::pair<QWidget *, bool>{w->cmbTiempoDeEntrega, c.entrega},
              std::pair<QWidget *, bool>{w->sbEnviarA, c.enviarA}, std::pair<QWidget *, bool>{w->sbFactor, c.factor}}) {
            // isVisible is true only when every ancestor is shown as well, so the window has to be
            // really on screen for the true cases to pass.
            EXPECT_EQ(control->isVisible(), visible) << control->objectName().toStdString();
            // A caption is found through its buddy link, not by its text. A control with no linked
            // label is checked on its own.
            for (QLabel *etiqueta : w->findChildren<QLabel *>())
                if (etiqueta->buddy() == control) {
                    EXPECT_EQ(etiqueta->isVisible(), visible) << etiqueta->text().toStdString();
                }
        }
        w->parentWidget()->close();
        QCoreApplication::processEvents();
    }
}

// The order stays open while P1's box (0, as a new unit is left) and price are changed and saved:
// the box picked afterwards takes both as they are now.
TEST_P(OrdenesYConduces, LaUnidadElegidaTomaElFactorYElPrecioDeAhora) {
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, Orden) VALUES (1, "
                                 "'Caja', 2)"));
    // The box starts with a factor of 0, so a line that used the factor read at this point could
    // not reach the values expected below.
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                 "Unidad) VALUES (1, 'P1', 'Caja', 0)"));
    auto *w = abrir<TfmOrdenDeVenta>(205);
    ASSERT_TRUE(w);
    // The line is typed before the two updates, so the window has already worked with the product
    // under its old price and factor.
    llenar(w, "P1", "1");
    vm().ejecutar(QStringLiteral("UPDATE ProductosConversiones SET Unidad = 12 WHERE IdProducto = 'P1' AND "
                                 "IdProductoUnidad = 'Caja'"));
    vm().ejecutar(QStringLiteral("UPDATE Productos SET Precio = 110 WHERE IdProducto = 'P1'"));
    // One letter typed in the cell is enough to pick the unit; the row read back must hold the
    // full name "Caja".
    enCelda(w, "IdProductoUnidad", QStringLiteral("C"));
    // The order is not saved in this test, so the line is read from the work table under the
    // window's working id.
    const auto l = vm().primeraFila(QStringLiteral("SELECT IdProductoUnidad, Unidad, Valor FROM OrdenesDetalleTemp "
                                                   "WHERE IdOrden = :o"),
                                    {{"o", w->IdOrden()}});
    ASSERT_TRUE(l);
    EXPECT_EQ(l->value(0).toString(), QStringLiteral("Caja"));
    EXPECT_EQ(Dinero::desdeVariant(l->value(1)), Dinero(12));
    // The price of the box is the new unit price times the new factor: 110 x 12 = 1320.00. Either
    // old value would give another result.
    EXPECT_EQ(Dinero::desdeVariant(l->value(2)).aTexto(2), QStringLiteral("1320.00"));
    sinMensajes();
}

TEST_P(OrdenesYConduces, UnaOrdenAprobadaNoSeEditaPeroSeAnulaYUnaCargadaNoImportaCotizacion) {
    auto *w = abrir<TfmOrdenDeVenta>(205);
    ASSERT_TRUE(w);
    llenar(w);
    // Three units at 100 make 300, and 18% tax adds 54.
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("354.00"));
    // The working id is kept because the save stores the order under a different one and must
    // remove the work row of this one.
    const int trabajo = w->IdOrden();
    pulsar(w, Qt::Key_F12);
    sinMensajes();
    const int id = valor(QStringLiteral("SELECT IdOrden FROM Ordenes WHERE IdDocumento = 12"));
    EXPECT_NE(id, trabajo);
    EXPECT_EQ(texto(QStringLiteral("SELECT strNumero FROM Ordenes WHERE IdOrden = :o"), {{"o", id}}),
              QStringLiteral("OV-0007"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM OrdenesTemp WHERE IdOrden = :o"), {{"o", trabajo}}), 0);

    // "Editar" of 7 loads it; "Cotización" then refuses.
    buscarNumero(QStringLiteral("7"));
    clicEnBarra(w, w->dxEditar);
    EXPECT_FALSE(w->EsNuevo());
    EXPECT_EQ(w->dxNumero->text(), QStringLiteral("OV-0007"));
    EXPECT_EQ(w->qrDetalle->filasLeidas(), 1);
    // No number is supplied before this click: the refusal depends on a saved order being loaded,
    // not on which quotation is asked for.
    clicEnBarra(w, w->dxCotizacion);
    EXPECT_EQ(mensajes.textos(),
              QStringList{"Para importar una Cotización debe realizarse en una nueva orden de venta."});
    mensajes.mostrados.clear();
    // Answers are queued before the click that raises the question. Cancelling leaves the loaded
    // order, so the next part starts from a new document.
    mensajes.respuestas.push_back(QMessageBox::Yes); // "Cancelar este documento?"
    clicEnBarra(w, w->dxCancelar);

    // Approved by the queue: "Editar" refuses, "Anular" asks and voids.
    vm().ejecutar(QStringLiteral("UPDATE Ordenes SET Status = 'O' WHERE IdOrden = :o"), {{"o", id}});
    mensajes.mostrados.clear();
    buscarNumero(QStringLiteral("7"));
    clicEnBarra(w, w->dxEditar);
    EXPECT_EQ(mensajes.textos(), QStringList{"No es posible editar este documento, debido que el estado del mismo "
                                             "\r\nes nulo, aprobada o rechazada!."});
    // A refused edit must leave the window on its new document, with nothing of order 7 loaded.
    EXPECT_TRUE(w->EsNuevo());
    mensajes.mostrados.clear();
    mensajes.respuestas.push_back(QMessageBox::Yes);
    // No new number is given here; the check below is on the same order 7, whose status must go
    // from O to N.
    clicEnBarra(w, w->dxAnular);
    EXPECT_EQ(mensajes.textos(), QStringList{anularPregunta});
    EXPECT_EQ(texto(QStringLiteral("SELECT Status FROM Ordenes WHERE IdOrden = :o"), {{"o", id}}), QStringLiteral("N"));
}

TEST_P(OrdenesYConduces, LaMismaCotizacionImportadaDosVecesDaDosOrdenesEnlazadas) {
    // The quotation is written directly with id 900 and number 31; its one line of 100 plus 18 of
    // tax matches the header total of 118.
    vm().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, IdMoneda, Tasa, "
                                 "Fecha, Numero, strNumero, Version, IdContacto, ContactoNombre, IdTermino, "
                                 "pctImpuesto, TotalGeneral, Status) VALUES (1, 1, 16, 900, 'RD', 1, :f, 31, "
                                 "'COT-0031', 1, 'C1', 'Cliente C1', 'CONTADO', 18, 118, 'A')"),
                  {{"f", QDateTime(QDate::currentDate(), QTime(8, 0))}});
    vm().ejecutar(QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                 "IdOrdenDetalle, IdAlmacen, IdProducto, ProductoNombre, Cantidad, Unidad, "
                                 "IdProductoUnidad, Valor, Impuesto, Total, ConImpuesto) VALUES (1, 1, 16, 900, 9000, "
                                 "'01', 'P1', 'Nevera', 1, 1, 'Unidad', 100, 18, 118, 1)"));
    auto *w = abrir<TfmOrdenDeVenta>(205);
    ASSERT_TRUE(w);
    // The second pass runs in the same window, on the document left after the first save, so it
    // also shows that nothing of the first import gets in the way.
    for (int i = 0; i < 2; ++i) {
        buscarNumero(QStringLiteral("31"));
        clicEnBarra(w, w->dxCotizacion);
        ASSERT_EQ(w->qrDetalle->filasLeidas(), 1);
        EXPECT_EQ(w->cmbContactoCodigo->texto(), QStringLiteral("C1"));
        // The import fills a new order instead of opening the quotation for editing, so the save
        // adds a row with its own number.
        EXPECT_TRUE(w->EsNuevo());
        pulsar(w, Qt::Key_F12);
    }
    sinMensajes();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Ordenes WHERE IdDocumento = 12 AND IdDocumentoLink = 16 AND "
                                   "IdOrdenLink = 900 AND IdSucursalLink = 1")),
              2);
    // Both orders point to the same source but must not share a number; the counter gives them 7
    // and 8.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(DISTINCT Numero) FROM Ordenes WHERE IdDocumento = 12")), 2);
    // The quotation keeps status A after both imports, so importing it does not use it up.
    EXPECT_EQ(texto(QStringLiteral("SELECT Status FROM Ordenes WHERE IdOrden = 900")), QStringLiteral("A"));
}

// "Imprimir" on an order with lines saves it and prints it on the branch's copy row; nothing is logged.
TEST_P(OrdenesYConduces, ImprimirLaOrdenGrabaSacaLaCopiaYNoEscribeImpresos) {
    ColaCupsDePrueba cups;
    if (!cups.disponible()) GTEST_SKIP() << ColaCupsDePrueba::sinCups;
    vm().ejecutar(
        QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, IdDocumento, "
                       "CopiaNombre, Impresora, Cantidad) VALUES (1, 1, 1, 12, 'Original', 'Documentos', 1)"));
    tdm.ImpresoraDocumentos = cups.cola;
    auto *w = abrir<TfmOrdenDeVenta>(205);
    ASSERT_TRUE(w);
    // The job is later looked up by this title, so it must be unique; the engine name keeps the
    // runs of this test on the two engines apart.
    w->Salida().titulo = cups.tituloUnico(("orden " + nombreMotor(GetParam())).toUtf8().constData());
    llenar(w);
    pulsar(w, Qt::Key_F9);
    sinMensajes();
    const auto trabajos = cups.esperarTrabajos(w->Salida().titulo, 1);
    ASSERT_EQ(trabajos.size(), 1);
    const QString pagina = textoPaginaPdf(cups.pdfCompletado(trabajos[0], 1), 1);
    for (const char *t : {"ORDEN DE VENTA", "OV-0007", "Cliente C1", "Nevera", "PRECIO", "TOTAL:"})
        EXPECT_TRUE(pagina.contains(QString::fromUtf8(t))) << t << "\n" << pagina.toStdString();
    // Printing saves as part of the same key press, and must do so once: a second row would mean
    // the order was saved again for the print.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Ordenes WHERE IdDocumento = 12")), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Impresos")), 0);
    // The flag has to be down again afterwards, or it would still be set for the next save.
    EXPECT_FALSE(w->ImprimirAlGrabar);
}

TEST_P(OrdenesYConduces, ElConduceAvisaSoloPorEncimaDelLimiteYNoNoEscribeNada) {
    // C1 owes 400 of a limit of 1000.
    vm().ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, "
                                 "IdCliente, IdMoneda, Monto, TotalDebito, TotalCredito, TotalPagado, Status) VALUES "
                                 "(1, 1, 900, 4, 'C1', 'RD', 400, 0, 0, 0, 'A')"));
    const QString pregunta = QStringLiteral("El límite de crédito a sido excedido!\r\nIgnorar este aviso?");
    struct Caso {
        const char *limite, *cantidad, *precio;
        bool pregunta;
        QMessageBox::StandardButton respuesta;
        int grabados; // delivery notes saved after the case
    };
    auto *w = abrir<TfmConduce>(207);
    ASSERT_TRUE(w);
    // The debt of 400 plus 600.01 is at least 1000.01, one cent over the limit, so the second and
    // third cases ask. The first stays within the limit, and a limit of 0 means no check at all.
    // The saved count runs across the cases: 1, still 1 after No, then 2 and 3.
    for (const Caso &c :
         {Caso{"1000", "2", nullptr, false, QMessageBox::NoButton, 1},
          Caso{"1000", "1", "600.01", true, QMessageBox::No, 1}, Caso{"1000", "1", "600.01", true, QMessageBox::Yes, 2},
          Caso{"0", "10", nullptr, false, QMessageBox::NoButton, 3}}) {
        SCOPED_TRACE(std::string(c.limite) + " " + c.cantidad);
        vm().ejecutar(QStringLiteral("UPDATE Clientes SET LimiteCredito = :l WHERE IdCliente = 'C1'"),
                      {{"l", QString::fromLatin1(c.limite)}});
        mensajes.mostrados.clear();
        if (c.respuesta != QMessageBox::NoButton) mensajes.respuestas.push_back(c.respuesta);
        const int numero = valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 "
                                                "AND IdDocumento = 15"));
        // After No the refused note keeps its line, so the third case types nothing and saves that
        // same note with Yes. The other cases find an empty grid and fill it.
        if (w->qrDetalle->filasLeidas() == 0) llenar(w, "P2", c.cantidad, c.precio);
        pulsar(w, Qt::Key_F12);
        EXPECT_EQ(mensajes.textos(), c.pregunta ? QStringList{pregunta} : QStringList{});
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Ordenes WHERE IdDocumento = 15")), c.grabados);
        // A refused save must not use up a number: the counter stays where it was after No and
        // goes up by one in the other cases.
        EXPECT_EQ(valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                       "IdDocumento = 15")),
                  numero + (c.respuesta == QMessageBox::No ? 0 : 1));
    }
    // One line for each of the three saved notes; the refused attempt left no detail rows behind.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM OrdenesDetalle WHERE IdDocumento = 15")), 3);
}

TEST_P(OrdenesYConduces, ElConduceImportaFacturaYAjusteYRechazaUnOrigenNulo) {
    fuenteGuardada(vm(), 4, 300);
    fuenteGuardada(vm(), 18, 301);
    auto *w = abrir<TfmConduce>(207);
    ASSERT_TRUE(w);
    // The number shown before the import is kept to prove that the note holds on to its own and
    // does not take the invoice's F-41.
    const QString numero = w->dxNumero->text();
    buscarNumero(QStringLiteral("41"));
    clicEnBarra(w, w->dxFactura);
    sinMensajes();
    EXPECT_EQ(w->cmbContactoCodigo->texto(), QStringLiteral("C1"));
    EXPECT_EQ(w->dxNumero->text(), numero);
    EXPECT_EQ(w->dxComentario->toPlainText(), QStringLiteral("Frágil"));
    ASSERT_EQ(w->qrDetalle->filasLeidas(), 1);
    EXPECT_EQ(w->qrDetalle->valor(QStringLiteral("IdProducto")).toString(), QStringLiteral("P1"));
    pulsar(w, Qt::Key_F12);
    sinMensajes();
    // The note keeps the invoice it was filled from.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Ordenes WHERE IdDocumento = 15 AND IdContacto = 'C1' AND "
                                   "IdSucursalLink = 1 AND IdOrdenLink = 300 AND IdDocumentoLink = 4 AND strNumero = "
                                   "'CD-0007'")),
              1);

    // The exit adjustment leaves the customer blank: the save stops at it.
    buscarNumero(QStringLiteral("41"));
    clicEnBarra(w, w->dxAjuste);
    // The adjustment row does hold C1, so the blank box shows that the import leaves the customer
    // out on purpose for this source.
    EXPECT_TRUE(w->cmbContactoCodigo->texto().isEmpty());
    EXPECT_EQ(w->qrDetalle->filasLeidas(), 1);
    pulsar(w, Qt::Key_F12);
    EXPECT_EQ(mensajes.textos(), QStringList{"Debe especificar el Cliente."});

    // A void invoice is refused.
    mensajes.mostrados.clear();
    // The stopped save left an unsaved note with a line in it, so the next import first asks to
    // drop the changes and then the document. Both answers must be queued, in that order.
    mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes}; // "Cancelar cambios?", "Cancelar este documento?"
    vm().ejecutar(QStringLiteral("UPDATE Transacciones SET Status = 'N' WHERE IdTransaccion = 300"));
    buscarNumero(QStringLiteral("41"));
    clicEnBarra(w, w->dxFactura);
    // The extra parentheses are needed because the macro would otherwise split its arguments at
    // the commas between the braces.
    EXPECT_EQ(mensajes.textos(), (QStringList{"Cancelar cambios?", "Cancelar este documento?",
                                              "No es posible importar este documento, debido que el estado del "
                                              "mismo \r\nes nulo!."}));
    // The grid is empty because the old note was cancelled before the refusal, and the void
    // invoice brought no lines in.
    EXPECT_EQ(w->qrDetalle->filasLeidas(), 0);
}

// Printing asks about the values; without them price, tax and totals stay off the page. No log.
TEST_P(OrdenesYConduces, ElConduceSinValoresNoMuestraPrecioImpuestoNiTotales) {
    ColaCupsDePrueba cups;
    if (!cups.disponible()) GTEST_SKIP() << ColaCupsDePrueba::sinCups;
    vm().ejecutar(
        QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, IdDocumento, "
                       "CopiaNombre, Impresora, Cantidad) VALUES (1, 1, 1, 15, 'Original', 'Documentos', 1)"));
    tdm.ImpresoraDocumentos = cups.cola;
    auto *w = abrir<TfmConduce>(207);
    ASSERT_TRUE(w);
    for (const bool conValores : {true, false}) {
        SCOPED_TRACE(conValores);
        mensajes.mostrados.clear();
        mensajes.respuestas.push_back(conValores ? QMessageBox::Yes : QMessageBox::No);
        // Each answer has its own output object. The title is set through a reference, and before
        // F9, so the job goes out under it.
        QString &titulo = w->Salida(conValores).titulo;
        titulo =
            cups.tituloUnico(((conValores ? "conduce con valores " : "conduce sin valores ") + nombreMotor(GetParam()))
                                 .toUtf8()
                                 .constData());
        llenar(w);
        pulsar(w, Qt::Key_F9);
        EXPECT_EQ(mensajes.textos(), QStringList{"Imprimir documento con valores."});
        const auto trabajos = cups.esperarTrabajos(titulo, 1);
        ASSERT_EQ(trabajos.size(), 1);
        const QString pagina = textoPaginaPdf(cups.pdfCompletado(trabajos[0], 1), 1);
        for (const char *t : {"CONDUCE", "Cliente C1", "Nevera", "CANTIDAD"})
            EXPECT_TRUE(pagina.contains(QString::fromUtf8(t))) << t << "\n" << pagina.toStdString();
        // The same four texts are checked in both passes: present with values, absent without.
        // 354.00 is the total of three units at 100 plus 18% tax.
        for (const char *t : {"PRECIO", "IMPUESTO", "TOTAL:", "354.00"})
            EXPECT_EQ(pagina.contains(QString::fromUtf8(t)), conValores) << t << "\n" << pagina.toStdString();
    }
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Impresos")), 0);
}

namespace {

class GuiaYLote : public OrdenesYConduces {
protected:
    void antesDeEntrar() override {
        OrdenesYConduces::antesDeEntrar();
        // The recorder is registered during the setup, before any window opens, and notes each
        // tracked reference in RastreoDePrueba::guias, which the test reads back.
        RastreoDePrueba::registrar(registro);
    }
};
VELMAR_EN_AMBOS_MOTORES(GuiaYLote);

} // namespace

// "Guía" opens package tracking on the order's reference as typed; without the action, "Acceso
// negado." and nothing opens.
TEST_P(GuiaYLote, LaGuiaDeLaOrdenRastreaSuReferencia) {
    auto *w = abrir<TfmOrdenDeVenta>(205);
    ASSERT_TRUE(w);
    enfocar(w->dxReferencia);
    // No Tab follows the text, so the reference must reach the tracking even though the box was
    // never left by key.
    teclear(QStringLiteral("GU-778"));
    clicEnBarra(w, w->dxGuia);
    sinMensajes();
    EXPECT_EQ(RastreoDePrueba::guias, QStringList{"GU-778"});

    principal->Accion(QStringLiteral("acConsPaquetes"))->setEnabled(false);
    // The first click may have left another subwindow active, so the order is brought back to the
    // front before its toolbar is used again.
    principal->Area()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
    clicEnBarra(w, w->dxGuia);
    EXPECT_EQ(mensajes.textos(), QStringList{"Acceso negado."});
    // The size is still 1, the entry from the first click, so the refused one opened nothing.
    EXPECT_EQ(RastreoDePrueba::guias.size(), 1);
}

// The delivery note's "Lote" edits the document's comment and "Nota" the line's, each in the
// dialog titled "Nota", which has no buttons: what the user left in it when closing it is kept.
TEST_P(GuiaYLote, ElLoteDelConduceEditaElComentarioDelDocumentoYNotaElDeLaLinea) {
    auto *w = abrir<TfmConduce>(207);
    ASSERT_TRUE(w);
    // A line has to exist before the loop, since "Nota" writes to the comment of the current one.
    llenar(w);
    struct Caso {
        QToolButton *boton;
        ConjuntoDatos *conjunto;
        const char *texto;
    };
    for (const Caso &c :
         {Caso{w->sbLote, w->qrDatos, "Entregar en almacen"}, Caso{w->sbNota, w->qrDetalle, "Fragil"}}) {
        SCOPED_TRACE(c.texto);
        QString titulo;
        // The handler is set before the click because the dialog holds control until it closes. It
        // captures titulo and the case by reference, so it is cleared before they go out of scope.
        alDialogo = [&](QDialog &dialogo) {
            return dirigirDialogo(dialogo, [&](QDialog &d) {
                titulo = d.windowTitle();
                auto *texto = d.findChild<QPlainTextEdit *>();
                // A plain expectation with a test for null, not an assertion that returns: Escape
                // must be sent in either case, or the dialog would stay open and block the test.
                EXPECT_TRUE(texto);
                if (texto) {
                    clic(texto);
                    teclear(QString::fromUtf8(c.texto));
                }
                // The full name is needed because the fixture's own pulsar, which takes a window,
                // hides this one.
                velmar::pruebas::pulsar(Qt::Key_Escape);
            });
        };
        ASSERT_TRUE(activar(*principal));
        clic(c.boton);
        QCoreApplication::processEvents();
        alDialogo = nullptr;
        EXPECT_EQ(titulo, QStringLiteral("Nota"));
        // Each button has its own dataset, and the text must be in that one's Comentario field,
        // before any save.
        EXPECT_EQ(c.conjunto->valor(QStringLiteral("Comentario")).toString(), QString::fromUtf8(c.texto));
    }
    EXPECT_EQ(w->dxComentario->toPlainText(), QStringLiteral("Entregar en almacen"));
    pulsar(w, Qt::Key_F12);
    sinMensajes();
    // After the save the two comments must end up in separate tables, the document's in Ordenes
    // and the line's in OrdenesDetalle.
    EXPECT_EQ(texto(QStringLiteral("SELECT Comentario FROM Ordenes WHERE IdDocumento = 15")),
              QStringLiteral("Entregar en almacen"));
    EXPECT_EQ(texto(QStringLiteral("SELECT Comentario FROM OrdenesDetalle WHERE IdDocumento = 15")),
              QStringLiteral("Fragil"));
}

// "Documento" opens the delivery note's layout with values and "Documento #2" the one without, each
// written from the built-in layout the first time.
TEST_P(GuiaYLote, ElConduceDisenaSuDocumentoConYSinValores) {
    DisenosAbiertos abiertos;
    auto *w = abrir<TfmConduce>(207);
    ASSERT_TRUE(w);
    struct Caso {
        QAction *accion;
        const char *informe;
    };
    for (const Caso &c : {Caso{w->dxDesigner, "_ppROrden.rtm"}, Caso{w->dxDesigner2, "_ppROrden2.rtm"}}) {
        SCOPED_TRACE(c.informe);
        // The list of opened addresses outlives each pass, so it is emptied to make the count of
        // one below refer to this click alone.
        abiertos.urls.clear();
        ASSERT_TRUE(activar(*principal));
        clicEnBarra(w, c.accion);
        sinMensajes();
        // This has to stop the test on failure, because front() on an empty list is undefined.
        ASSERT_EQ(abiertos.urls.size(), 1);
        const QString ruta = abiertos.urls.front().toLocalFile();
        // Only the end of the path is compared, as the folder is not part of what is tested; the
        // next check confirms that the layout was really written there.
        EXPECT_TRUE(ruta.endsWith(QLatin1String(c.informe))) << ruta.toStdString();
        EXPECT_TRUE(QFileInfo::exists(ruta));
    }
}
