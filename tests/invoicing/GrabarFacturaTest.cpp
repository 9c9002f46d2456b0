// F12 in the invoice window inside the main window: a line typed, the counter payment typed in
// its dialog, and what the save leaves in the database; the refusals that save nothing; and the
// blinking offer of the line.
#include "../core/ConVentanaPrincipal.h"
#include "CabeceraDeLineas.h"
#include "CajaCodigo.h"
#include "CajaNumero.h"
#include "CodigosConBlancos.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "ComprobarInvariantes.h"
#include "ConjuntoDatos.h"
#include "ConsultaInventario.h"
#include "DialogosEnOrden.h"
#include "GrillaLineas.h"
#include "Impresoras.h"
#include "InvariantesCuentas.h"
#include "LineaPorTeclas.h"
#include "SalidaGrabada.h"
#include "TfmDevolucionDeVenta.h"
#include "TfmDlgFiltro.h"
#include "TfmDlgPagoDinamico.h"
#include "TfmDlgSeriales.h"
#include "TfmFacturacion.h"
#include "TfmRCuadreDeCaja.h"
#include "VentanasFacturacion.h"
#include "VentanasMaestros.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Fixture for sales that start in the window. The helpers fill in the customer, the lines and the
// payment with clicks and keys, f12 saves, and the test reads header, lines, receivable and stock
// by the id the work document had before the save.
class GrabarFactura : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasFacturacion(registro);
        // The figures that the expected totals rest on. P1 costs 10.00 before tax, so three of
        // them at 18 % are 30.00 + 5.40 = 35.40. Stock starts at 100 in warehouse 01. Document 4
        // stands at 100, so the first invoice saved is FAC-000101, and document 6 numbers the
        // counter receipts.
        for (const char *sql :
             {"INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, Cuotas, Orden) VALUES "
              "(1, 'CO', 'Contado', 0, 0, 1)",
              "INSERT INTO Vendedores (IdCompania, IdVendedor, VendedorNombre) VALUES (1, 'V1', 'Vendedor Uno')",
              "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, IdTermino, IdVendedor, ConImpuesto) "
              "VALUES (1, 'C1', 'Colmado Ñandú', 'CO', 'V1', 1)",
              "INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden) VALUES ('Efectivo', 1, 1)",
              "INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, Orden) VALUES (1, 'Unidad', 1)",
              "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, IdMoneda, IdMonedaDeCompra, Precio, "
              "CostoPromedio, ConImpuesto, ConImpuestoIncluido, Activo, ConInventario, IdProductoUnidadDeVenta) "
              "VALUES (1, 'P1', 'Nevera', 'RD', 'RD', 10, 4, 1, 0, 1, 1, 'Unidad')",
              "INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) VALUES (1, 'P1', "
              "'Unidad', 1)",
              "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden) "
              "VALUES (1, '01', 'P1', 100, 0, 0)",
              "UPDATE Documentos SET Numero = 100, Inc = 1, Mascarilla = 'FAC-######' WHERE IdDocumento = 4",
              "UPDATE Documentos SET Numero = 0, Inc = 1, Mascarilla = 'REC-######' WHERE IdDocumento = 6"})
            vm().ejecutar(QString::fromUtf8(sql));
    }
    // Sets the warehouse and the 18 % tax in the session before opening the invoice. Tests that
    // open a window by another way have to set both themselves. Null when the active window is not
    // an invoice.
    TfmFacturacion *abrir() {
        tdm.Sesion.IdAlmacen = QStringLiteral("01");
        tdm.Sesion.pctImpuestoDeVenta = Dinero::desdeDouble(18);
        principal->AbrirVentana(206);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<TfmFacturacion *>(marco->widget()) : nullptr;
    }
    QVariant valor(const QString &sql, const db::Parametros &p = {}) { return vm().valor(sql, p); }
    // The keys that follow go to whatever has the focus, so the click is checked here. A failed
    // assertion returns from this helper but not from the test that called it.
    void enfocar(QWidget *w) {
        ASSERT_TRUE(activar(*principal));
        QTest::mouseClick(w, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), w);
    }
    // The customer typed in its code box.
    void cliente(TfmFacturacion *w, const char *codigo) {
        // The code is taken up when Tab leaves the box. The text is typed as given, blanks at the
        // end included, which the test on customer conditions relies on.
        enfocar(w->cmbContactoCodigo->editor());
        teclear(QString::fromLatin1(codigo));
        pulsar(Qt::Key_Tab);
    }
    // A line of `cantidad` of P1 typed in the grid's first row.
    void linea(TfmFacturacion *w, const char *cantidad) {
        // The first call writes a work line by SQL and types the product into it; later calls find
        // the line and change its quantity alone. The row is written for document 4, so this
        // helper serves the invoice window and not the point of sale.
        if (w->qrDetalle->filasLeidas() == 0) {
            vm().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalleTemp (IdCompania, IdSucursal, IdDocumento, "
                                         "IdTransaccion, IdTransaccionDetalle, IdAlmacen, Cantidad, Unidad, "
                                         "IdProductoUnidad) VALUES (1, 1, 4, :t, 1, '01', 1, 1, 'Unidad')"),
                          {{"t", w->FIdTransaccion}});
            // The row was inserted behind the window's back, so the lines have to be read again
            // before a cell can be typed in.
            w->AbrirLineas();
            enCelda(w, "IdProducto", "P1");
        }
        enCelda(w, "Cantidad", cantidad);
    }
    void enCelda(TfmFacturacion *w, const char *campo, const char *texto) {
        // Works on the first row of the grid whichever line is current. The line break at the end
        // is the Enter that finishes the cell.
        escribirEnCelda(*w->gridLineas, 0, w->qrDetalle->indiceCampo(QLatin1String(campo)),
                        QString::fromLatin1(texto) + u'\n');
        QCoreApplication::processEvents();
    }
    void f12(TfmFacturacion *w) {
        // The key is pressed from the reference box, outside the grid. The payment dialog runs
        // inside this keyClick, so what answers it must be in alDialogo before the call.
        enfocar(w->dxReferencia);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        QCoreApplication::processEvents();
    }
    void f9(TfmFacturacion *w) {
        // F9 can close the window, in which case w is gone on return. The test that needs to know
        // keeps a QPointer to the frame.
        enfocar(w->dxReferencia);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
        esperarVarios();
    }
    // The next modal dialog is shown and driven by `persona`.
    void comoPersona(std::function<void(QDialog &)> persona) {
        // The function given often holds references to locals of the test. Several tests therefore
        // set alDialogo back to null once the dialog has passed.
        alDialogo = [persona = std::move(persona)](QDialog &d) { return dirigirDialogo(d, persona); };
    }
    // The sale window `id` for customer C1, its grid clicked: the clerk stands on its new line.
    TfmFacturacion *abrirEnLineas(int id) {
        // Unlike abrir, this leaves the session alone: warehouse, tax and rights must be set
        // before the call. It gives null when the window is of another kind or the main window
        // cannot be made active.
        principal->AbrirVentana(id);
        esperarVarios();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        auto *w = marco ? qobject_cast<TfmFacturacion *>(marco->widget()) : nullptr;
        if (!w) return nullptr;
        cliente(w, "C1");
        if (!activar(*principal)) return nullptr;
        // A click on the empty part of the grid opens a new line there, with the product as its
        // current field.
        clic(w->gridLineas->viewport());
        esperarVarios();
        return w;
    }
    static void esperarVarios() {
        // Handling one event can post others, so a single pass may stop halfway. Ten passes let
        // such chains run out.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
    // Every window of the area closed and gone, as between two cases of a table.
    void cerrarVentanas() {
        // subWindowList returns a list of its own, so closing windows does not disturb the loop. A
        // window with unsaved lines asks first, and the test must have queued the Yes.
        for (QMdiSubWindow *m : principal->Area()->subWindowList())
            m->close();
        esperarVarios();
        // processEvents does not carry out the deletions left for later. They are sent here by
        // name, so that the old window is really gone before the next one opens.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The field of the grid's current column.
    static QString campoActual(TfmFacturacion *w) {
        // Grid columns and fields of the data set share the same index. The grid must have a
        // current cell: with none the column is -1, which is no valid index.
        return w->qrDetalle->campos()[size_t(w->gridLineas->currentIndex().column())].nombre;
    }
    // A product sold by the unit at 10.00 with tax, with `existencia` in warehouse 01.
    void productoDeVenta(const char *id, const char *nombre, int existencia, bool conSerial = false) {
        // Writes the three rows a product needs to be sold: the product, its unit with conversion
        // 1, and its stock. Price and tax are those of P1, so amounts worked out for P1 hold for
        // these products too.
        const QString p = QString::fromLatin1(id);
        vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, IdMoneda, "
                                     "IdMonedaDeCompra, Precio, CostoPromedio, ConImpuesto, ConImpuestoIncluido, "
                                     "Activo, ConInventario, ConSerial, IdProductoUnidadDeVenta) VALUES (1, :p, :n, "
                                     "'RD', 'RD', 10, 4, 1, 0, 1, 1, :s, 'Unidad')"),
                      {{"p", p}, {"n", QString::fromLatin1(nombre)}, {"s", conSerial ? 1 : 0}});
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                     "Unidad) VALUES (1, :p, 'Unidad', 1)"),
                      {{"p", p}});
        vm().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                     "Existencia, Reserva, TrasOrden) VALUES (1, '01', :p, :e, 0, 0)"),
                      {{"p", p}, {"e", existencia}});
    }
    int contar(const char *tabla) {
        // A table name cannot be a bound parameter, so it is put into the text. The callers pass
        // literals.
        return valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla))).toInt();
    }
    // The counter-payment dialog paid in full, as the cashier types the amount due.
    void pagarTodo() {
        // The amount due is shown with thousands separators, which are removed before typing it
        // back: 1,234.50 is typed as 1234.50. It goes to the field that has the focus when the
        // dialog opens.
        comoPersona([](QDialog &d) {
            auto &p = dynamic_cast<TfmDlgPagoDinamico &>(d);
            teclear(p.txtMontoPendiente->text().remove(u','));
            clic(p.bbOK);
        });
    }
    // F12 paying the whole amount at the counter: the saved header, its lines and its receivable
    // all hold `total`.
    void grabarYSumar(TfmFacturacion *w, Dinero total) {
        // Taken before the save because the window then moves on to the next document. The saved
        // header and lines keep this id.
        const int trabajo = w->FIdTransaccion;
        pagarTodo();
        f12(w);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        for (const char *sql : {"SELECT TotalGeneral FROM Transacciones WHERE IdTransaccion = :t",
                                "SELECT SUM(Total) FROM TransaccionesDetalle WHERE IdTransaccion = :t"})
            EXPECT_EQ(Dinero::desdeVariant(valor(QLatin1String(sql), {{"t", trabajo}})), total) << sql;
        // Read by document type alone, so it fits a test with a single invoice saved.
        EXPECT_EQ(
            Dinero::desdeVariant(valor(QStringLiteral("SELECT Monto FROM CxcTransacciones WHERE IdDocumento = 4"))),
            total);
    }
};
// Instantiates the suite, without which the TEST_P bodies below would not run.
VELMAR_EN_AMBOS_MOTORES(GrabarFactura);

// What the inventory query hands the invoice: two of P1 at 100.00 for C1.
class SeleccionDeLaConsulta : public ConsultaInventario {
public:
    QString cliente() const override { return QStringLiteral("C1"); }
    // 100.00 is ten times the list price of P1 and P2. A line that took its price from this
    // selection by mistake can therefore not pass for one at list price.
    std::vector<ProductoElegido> elegidos() const override {
        return {{QStringLiteral("P1"), 2, Dinero::desdeDouble(100)}};
    }
    // Does nothing, so the selection is still there however often it is asked for.
    void limpiar() override {}
};

} // namespace

TEST_P(GrabarFactura, F12ConElPagoTecleadoGrabaFacturaNumeroYCobroAbreLaCajaYEmpiezaOtra) {
    QTemporaryDir carpeta;
    // An ordinary file takes the place of the drawer's port. It is created empty first, and
    // whatever the save sends to the port can be read from it afterwards.
    const QString cajon = carpeta.filePath(QStringLiteral("cajon"));
    {
        QFile f(cajon);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    // The variable is set for this one save and removed right after F12, so that later tests in
    // the same process do not write to a file that is gone.
    qputenv("VELMAR_COM1", cajon.toLocal8Bit());
    tdm.Sesion.PuedeAbrirCaja = true;
    tdm.Sesion.UsarTrans = tdm.Sesion.UsarTransLog = true;
    // Built before the sale, and asked at the end whether stock and documents still agree.
    const ComprobarInvariantes invariantes(vm());
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    cliente(w, "C1");
    linea(w, "3");
    ASSERT_EQ(w->lblTotalGeneral->text(), QStringLiteral("35.40"));
    const int trabajo = w->FIdTransaccion;
    QString pendiente, devuelta;
    comoPersona([&](QDialog &d) {
        // The cast is to a reference, so another kind of dialog would throw and not go on
        // unnoticed.
        auto &p = dynamic_cast<TfmDlgPagoDinamico &>(d);
        pendiente = p.txtMontoPendiente->text();
        // The amount received must have the focus without a click, since the cashier types at
        // once.
        ASSERT_EQ(QApplication::focusWidget(), p.txtRecibido);
        teclear(QStringLiteral("40"));
        // Read while the dialog is open, because it is no longer there after OK. 40.00 - 35.40 =
        // 4.60.
        devuelta = p.txtDevuelta->text();
        clic(p.bbOK);
    });
    // Emptied right before F12, so that the first rows found later belong to the save and not to
    // the opening of the window or the typing of the line.
    vm().ejecutar(QStringLiteral("DELETE FROM TransLog"));
    f12(w);
    qunsetenv("VELMAR_COM1");
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(pendiente, QStringLiteral("35.40"));
    EXPECT_EQ(devuelta, QStringLiteral("4.60"));

    const auto h = vm().primeraFila(QStringLiteral("SELECT Numero, strNumero, TotalGeneral, IdContacto, ERecibido FROM "
                                                   "Transacciones WHERE IdTransaccion = :t"),
                                    {{"t", trabajo}});
    ASSERT_TRUE(h);
    // The counter stood at 100 and goes up by 1; the mask "FAC-######" fills the six places with
    // zeros.
    EXPECT_EQ(h->value(0).toInt(), 101);
    EXPECT_EQ(h->value(1).toString(), QStringLiteral("FAC-000101"));
    EXPECT_EQ(Dinero::desdeVariant(h->value(2)), Dinero::desdeDouble(35.40));
    EXPECT_EQ(h->value(3).toString(), QStringLiteral("C1"));
    // The header keeps what the customer handed over, 40.00, and not the 35.40 that was due.
    EXPECT_EQ(Dinero::desdeVariant(h->value(4)), Dinero(40));
    EXPECT_EQ(Dinero::desdeVariant(valor(QStringLiteral("SELECT Cantidad FROM TransaccionesDetalle WHERE "
                                                        "IdTransaccion = :t"),
                                         {{"t", trabajo}})),
              Dinero(3));
    EXPECT_EQ(Dinero::desdeVariant(valor(QStringLiteral("SELECT Existencia FROM InventarioExistencias"))), Dinero(97));
    // The receivable row settled by the counter receipt, document 6.
    const auto cxc = vm().primeraFila(
        QStringLiteral("SELECT Monto, TotalPagado, strNumero FROM CxcTransacciones WHERE IdDocumento = 4"));
    ASSERT_TRUE(cxc);
    // Both amounts are 35.40: the change of 4.60 is not counted as paid.
    EXPECT_EQ(Dinero::desdeVariant(cxc->value(0)), Dinero::desdeDouble(35.40));
    EXPECT_EQ(Dinero::desdeVariant(cxc->value(1)), Dinero::desdeDouble(35.40));
    EXPECT_EQ(cxc->value(2).toString(), QStringLiteral("FAC-000101"));
    EXPECT_EQ(valor(QStringLiteral("SELECT RefDeCaja FROM CxcTransacciones WHERE IdDocumento = 6 AND PagoDinamico = "
                                   "1"))
                  .toString(),
              QStringLiteral("Factura no.101"));
    // The window holds the next document, the saved one's work rows are gone, and the drawer opened.
    EXPECT_NE(w->FIdTransaccion, trabajo);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesTemp WHERE IdTransaccion = :t"), {{"t", trabajo}})
                  .toInt(),
              0);
    EXPECT_EQ(w->qrDetalle->filasLeidas(), 0);
    // The new document already shows the number after the one saved.
    EXPECT_EQ(w->dxNumero->text(), QStringLiteral("FAC-000102"));
    QFile f(cajon);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The length is given because the last byte is zero, where a plain C string would end one byte
    // short.
    EXPECT_EQ(f.readAll(), QByteArray("\x1B\x21\x01\x1B\x3D\x01\x1B\x70\x30\x1B\x21\x00", 12));
    // The save's one transaction first in the transaction log, under the window's texts (the next
    // document's work rows are written under them too, until another window sets its own).
    QStringList log;
    vm().recorrer(QStringLiteral("SELECT Tipo, Pantalla, Actividad FROM TransLog"), {}, [&](const QSqlQuery &q) {
        log << q.value(0).toString() + u'/' + q.value(1).toString() + u'/' + q.value(2).toString();
    });
    // mid copes with a log of fewer than two rows: the comparison then fails instead of reading
    // past the end.
    EXPECT_EQ(log.mid(0, 2), (QStringList{"BeginTrans/Facturacion/Grabando", "CommitTrans/Facturacion/Grabando"}));
    EXPECT_FALSE(log.join(u' ').contains(QStringLiteral("RollBackTrans")));
    EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});
    EXPECT_EQ(diferenciasCuentas(vm()), std::vector<std::string>{});
}

TEST_P(GrabarFactura, UnaVerificacionQueRechazaMuestraSuMensajeYNoGrabaNada) {
    struct Caso {
        const char *cliente, *cantidad;
        std::vector<QMessageBox::StandardButton> respuestas;
        QStringList textos;
    };
    // Ordered by how far the document gets. The first case has no customer, the second no line,
    // and the third asks for 150 with 100 in stock. In the third the question comes first, and
    // Ignore, which keeps the quantity as typed, leads to the message that refuses it.
    const Caso casos[] = {
        {nullptr, nullptr, {}, {"Debe especificar el Cliente."}},
        {"C1", nullptr, {}, {"Debe especificar los o el producto."}},
        {"C1",
         "150",
         {QMessageBox::Ignore},
         {"Existen productos en esta factura que no posee existencia.\r\n\r\nDesea facturar solo los productos con "
          "disponibilidad?",
          "La existencia 100 actual del producto Nevera es menor a la cantidad 150 especificada en esta "
          "transacción!"}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.textos.back().toStdString());
        // Every case opens its own window and closes it at the end, so nothing typed in one is
        // found by the next.
        TfmFacturacion *w = abrir();
        ASSERT_TRUE(w);
        if (c.cliente) cliente(w, c.cliente);
        if (c.cantidad) linea(w, c.cantidad);
        const int trabajo = w->FIdTransaccion;
        mensajes.mostrados.clear();
        for (const auto r : c.respuestas)
            mensajes.respuestas.push_back(r);
        // Notes whether the payment was asked for. The checks come before it, so a refused
        // document must not open any dialog.
        bool dialogo = false;
        alDialogo = [&](QDialog &) {
            dialogo = true;
            return int(QDialog::Rejected);
        };
        f12(w);
        EXPECT_EQ(mensajes.textos(), c.textos);
        EXPECT_FALSE(dialogo);
        EXPECT_EQ(contar("Transacciones"), 0);
        EXPECT_EQ(contar("CxcTransacciones"), 0);
        // The counter still stands at 100: a refused save does not use up a number.
        EXPECT_EQ(valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                       "IdDocumento = 4"))
                      .toInt(),
                  100);
        EXPECT_EQ(Dinero::desdeVariant(valor(QStringLiteral("SELECT Existencia FROM InventarioExistencias"))),
                  Dinero(100));
        // The same work document stays in the window, to be corrected.
        EXPECT_EQ(w->FIdTransaccion, trabajo);
        w->parentWidget()->close();
        QCoreApplication::processEvents();
        // Deletes the closed window now, so that the next abrir finds its own window active and
        // not this one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(GrabarFactura, LaOfertaDeLaLineaParpadeaYSeApagaCuandoYaNoHay) {
    // One unit offered for every 12 sold. 30 hold two whole dozens, hence "Oferta = 2" below, and
    // 11 hold none.
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosOfertas (IdProductoOferta, IdCompania, Condicion, Cantidad, "
                                 "Activo) VALUES (1, 1, 12, 1, 1)"));
    vm().ejecutar(QStringLiteral("UPDATE Productos SET IdProductoOferta = 1 WHERE IdProducto = 'P1'"));
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    cliente(w, "C1");
    // Hands the timer its own event, one tick without waiting the half second, and tells whether
    // the label is visible after it.
    const auto parpadeo = [w] {
        QTimerEvent e(w->tmOferta->timerId());
        QCoreApplication::sendEvent(w->tmOferta, &e);
        return w->lblOferta->isVisible();
    };
    linea(w, "30");
    // The offer is worked out when the line is finished in this column, not when the quantity is
    // typed.
    enCelda(w, "pctDescuento", "1");
    EXPECT_EQ(w->lblOferta->text(), QStringLiteral("Oferta = 2"));
    ASSERT_TRUE(w->tmOferta->isActive());
    EXPECT_EQ(w->tmOferta->interval(), 500);
    EXPECT_TRUE(w->lblOferta->isVisible());
    EXPECT_FALSE(parpadeo());
    EXPECT_TRUE(parpadeo());
    // The third tick leaves the label hidden. Without it the last check, that stopping the timer
    // shows the label again, would prove nothing.
    EXPECT_FALSE(parpadeo());
    // 11 units hold no whole offer: the label empties and shows again, still.
    linea(w, "11");
    enCelda(w, "pctDescuento", "2");
    // Stopping means three things together: the text is empty, the timer is off, and the label is
    // visible again, ready for the next offer.
    EXPECT_EQ(w->lblOferta->text(), QString());
    EXPECT_FALSE(w->tmOferta->isActive());
    EXPECT_TRUE(w->lblOferta->isVisible());
}

TEST_P(GrabarFactura, CancelarElPagoNoGrabaYLlevaAlTerminoYElSiguienteF12LoPideOtraVez) {
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    cliente(w, "C1");
    linea(w, "2");
    const int trabajo = w->FIdTransaccion;
    // Counts the payment dialogs over both attempts. The second F12 has to ask again and not go on
    // with an answer left from the first.
    int dialogos = 0;
    comoPersona([&](QDialog &d) {
        ++dialogos;
        clic(dynamic_cast<TfmDlgPagoDinamico &>(d).bbCancel);
    });
    f12(w);
    EXPECT_EQ(dialogos, 1);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(contar("Transacciones"), 0);
    // The same work document with its line is still there, so the clerk can change the term or
    // simply press F12 again.
    EXPECT_EQ(w->FIdTransaccion, trabajo);
    // The window's focus is on the term box, for when it is active again.
    QCoreApplication::processEvents();
    // Asks the window for its own focus widget and not the application, which may have none while
    // the window is inactive. The focus may also lie on a child of the box, such as its editor, so
    // both are accepted.
    QWidget *termino = w->cmbTermino, *foco = w->focusWidget();
    ASSERT_TRUE(foco);
    EXPECT_TRUE(foco == termino || termino->isAncestorOf(foco)) << foco->objectName().toStdString();

    comoPersona([&](QDialog &d) {
        ++dialogos;
        // OK without typing an amount accepts what the dialog proposes, and that is enough to save
        // the sale and its counter receipt.
        clic(dynamic_cast<TfmDlgPagoDinamico &>(d).bbOK);
    });
    f12(w);
    EXPECT_EQ(dialogos, 2);
    EXPECT_EQ(contar("Transacciones"), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 6")).toInt(), 1);
    EXPECT_NE(w->FIdTransaccion, trabajo);
}

// "Imprimir" saves, then prints: with no printer left the save's own question tells the sale is
// saved, and Yes shows why the print failed.
TEST_P(GrabarFactura, UnaImpresionFallidaTrasGrabarLoPreguntaYLaFacturaQuedaGrabada) {
    // The list of printers is replaced by an empty one, so the result does not depend on the
    // machine. The guard puts the usual source back even when an assertion ends the test early.
    plataforma::fijarFuenteImpresoras([] { return plataforma::ListaImpresoras{}; });
    const auto restaurar = qScopeGuard([] { plataforma::fijarFuenteImpresoras({}); });
    // Asks for one copy of document 4 on a printer. Without a row here there would be nothing to
    // print, and so nothing to fail.
    vm().ejecutar(QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, "
                                 "IdDocumento, CopiaNombre, Impresora, Cantidad) VALUES (1, 1, 1, 4, 'Original', "
                                 "'Documentos', 1)"));
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    cliente(w, "C1");
    linea(w, "1");
    const int trabajo = w->FIdTransaccion;
    comoPersona([](QDialog &d) { clic(dynamic_cast<TfmDlgPagoDinamico &>(d).bbOK); });
    mensajes.respuestas.push_back(QMessageBox::Yes); // "Ver error?"
    ASSERT_TRUE(w->dxBarMenu->widgetForAction(w->dxImprimir));
    clic(w->dxBarMenu->widgetForAction(w->dxImprimir));
    QCoreApplication::processEvents();
    // Two messages in this order: the question says that the document itself was applied, and the
    // cause follows because the answer was Yes.
    EXPECT_EQ(mensajes.textos(),
              (QStringList{QStringLiteral("No fue posible imprimir este documento,\r\npero el mismo fue aplicado "
                                          "satisfactoriamente!. Ver error?"),
                           QStringLiteral("No hay impresoras instaladas.")}));
    // The number was given and the sale stands although no paper came out. Impresos stays empty,
    // and the window has gone on to the next document.
    EXPECT_EQ(valor(QStringLiteral("SELECT strNumero FROM Transacciones WHERE IdDocumento = 4")).toString(),
              QStringLiteral("FAC-000101"));
    EXPECT_EQ(contar("Impresos"), 0);
    EXPECT_NE(w->FIdTransaccion, trabajo);
}

// The approval queue's skip of the credit check belongs to the approved order's invoice alone: after
// it is saved with F12, a credit invoice typed by hand next in the same window meets the credit
// limit, and its F9 leaves the window open; the approved order's own F9 still closes it.
TEST_P(GrabarFactura, LaOrdenAprobadaNoLibraDelCreditoALaFacturaSiguiente) {
    // C2 buys on 30 days with a limit of 100 and owes 500 already; orders 9 and 10 are its, approved.
    for (const char *sql :
         {"INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, Cuotas, Orden) VALUES (1, "
          "'CR', 'Credito 30', 30, 0, 2)",
          "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, IdTermino, IdVendedor, ConImpuesto, "
          "LimiteCredito) VALUES (1, 'C2', 'Ferreteria Sur', 'CR', 'V1', 1, 100)",
          "INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, Numero, IdCliente, "
          "IdMoneda, Fecha, Monto, TotalPagado, TotalCredito, TotalDebito, Status) VALUES (1, 1, 900, 4, 1, 'C2', "
          "'RD', '2026-01-05T00:00:00.000', 500, 0, 0, 0, 'A')",
          "INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, IdMoneda, Tasa, TasaL, Fecha, Numero, "
          "IdContacto, ContactoNombre, IdTermino, IdVendedor, pctImpuesto, TotalGeneral, Status) VALUES (1, 1, 12, "
          "7, 'RD', 1, 1, '2026-01-05T00:00:00.000', 9, 'C2', 'Ferreteria Sur', 'CR', 'V1', 0, 20, 'O'), (1, 1, 12, 8, "
          "'RD', 1, "
          "1, '2026-01-05T00:00:00.000', 10, 'C2', 'Ferreteria Sur', 'CR', 'V1', 0, 20, 'O')",
          "INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, IdOrdenDetalle, IdAlmacen, "
          "IdProducto, ProductoNombre, Cantidad, Unidad, IdProductoUnidad, Valor, PctDescuento, Descuento, Impuesto, "
          "Total, IdMoneda, ConImpuesto) VALUES (1, 1, 12, 7, 71, '01', 'P1', 'Nevera', 2, 1, 'Unidad', 10, 0, 0, 0, "
          "20, 'RD', 0), (1, 1, 12, 8, 81, '01', 'P1', 'Nevera', 2, 1, 'Unidad', 10, 0, 0, 0, 20, 'RD', 0)"})
        vm().ejecutar(QString::fromUtf8(sql));
    // The refusal expected from a credit sale of C2: the debt of 500 is already over the limit of
    // 100, so any amount sets it off.
    const QString limite = QStringLiteral("El límite de crédito a sido excedido!");
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    // The pointer becomes null when the frame is deleted, so it can still be asked after F9, when
    // w may no longer exist.
    QPointer<QMdiSubWindow> marco = qobject_cast<QMdiSubWindow *>(w->parentWidget());
    // An assertion that fails in here returns from this lambda alone. The number is the order's
    // printed one, 9 or 10, and not its IdOrden, 7 or 8.
    const auto importarAprobada = [&](int numero) {
        // What the approval queue does: "Cancelar", the order's number, "Orden".
        ASSERT_TRUE(w->RecibirOrden(numero));
        esperarVarios();
        ASSERT_EQ(w->qrDetalle->filasLeidas(), 1);
    };
    const auto facturas = [&] { return valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones")).toInt(); };
    importarAprobada(9);
    f12(w);
    // The order adds 20 to a customer far over the limit, so an empty list of messages means that
    // the check was skipped.
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    // 12 is the document type of the order: the invoice keeps the link to what it was made from.
    EXPECT_EQ(valor(QStringLiteral("SELECT IdDocumentoLink FROM Transacciones WHERE IdContacto = 'C2'")).toInt(), 12);
    ASSERT_TRUE(marco && principal->Area()->subWindowList().contains(marco.data()));

    // The next invoice, typed by hand for the same customer on credit.
    cliente(w, "C2");
    // 35.40 more on credit, in the same window and for the same customer, but with no order behind
    // it.
    linea(w, "3");
    mensajes.mostrados.clear();
    f12(w);
    EXPECT_EQ(mensajes.textos(), QStringList{limite});
    EXPECT_EQ(facturas(), 1);
    mensajes.mostrados.clear();
    f9(w);
    // Carries out pending deletions first. Otherwise a window that F9 had closed could still seem
    // to be there.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mensajes.textos(), QStringList{limite});
    EXPECT_EQ(facturas(), 1);
    ASSERT_TRUE(marco && principal->Area()->subWindowList().contains(marco.data())) << "F9 left the window open";

    // The approved order's own invoice still skips the check, and its F9 closes the window.
    mensajes.mostrados.clear();
    // The refused invoice still holds its line, so bringing in the next order asks whether to drop
    // it.
    mensajes.respuestas.push_back(QMessageBox::Yes); // "Cancelar este documento?"
    importarAprobada(10);
    // The mark belongs to the document now in the window: it is set again by this order, after the
    // invoice typed by hand had gone without it.
    ASSERT_TRUE(w->FOrdenAprobada);
    alDialogo = [](QDialog &) { return int(QDialog::Rejected); }; // the preview
    f9(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Cancelar este documento?")});
    // One from each order. The invoice typed by hand was refused twice and then dropped.
    EXPECT_EQ(facturas(), 2);
    EXPECT_TRUE(!marco || !principal->Area()->subWindowList().contains(marco.data()));
}

TEST_P(GrabarFactura, ElPuntoDeVentaGrabaConF12BajoSuPropioDocumento) {
    // The point of sale numbers its sales with document 27. Starting it at 500 keeps its numbers
    // well apart from those of the invoice.
    vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 500, Inc = 1, Mascarilla = 'PV-######' WHERE "
                                 "IdDocumento = 27"));
    tdm.Sesion.IdAlmacen = QStringLiteral("01");
    tdm.Sesion.pctImpuestoDeVenta = Dinero::desdeDouble(18);
    principal->AbrirVentana(218);
    QCoreApplication::processEvents();
    auto *w = qobject_cast<TfmFacturacion *>(principal->Area()->activeSubWindow()->widget());
    ASSERT_TRUE(w);
    ASSERT_EQ(w->FIdDocumentoActual, 27);
    cliente(w, "C1");
    // The helper linea writes its row for document 4, so the first line is inserted here with 27.
    // The window would not find it under another document.
    vm().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalleTemp (IdCompania, IdSucursal, IdDocumento, "
                                 "IdTransaccion, IdTransaccionDetalle, IdAlmacen, Cantidad, Unidad, IdProductoUnidad) "
                                 "VALUES (1, 1, 27, :t, 1, '01', 1, 1, 'Unidad')"),
                  {{"t", w->FIdTransaccion}});
    w->AbrirLineas();
    enCelda(w, "IdProducto", "P1");
    comoPersona([](QDialog &d) { clic(dynamic_cast<TfmDlgPagoDinamico &>(d).bbOK); });
    f12(w);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT strNumero FROM Transacciones WHERE IdDocumento = 27")).toString(),
              QStringLiteral("PV-000501"));
    // The receivable too is filed under 27, not under the invoice's 4.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 27")).toInt(), 1);
    EXPECT_EQ(contar("Transacciones"), 1);
}

// A cash sale and its cash return in one shift of the workstation's box: the refund is counted in
// that shift, so the cash the sale took in is registered as gone out again.
TEST_P(GrabarFactura, LaDevolucionEnEfectivoSaleDelTurnoDeLaCajaDeLaEstacion) {
    // The box and the opening cash of shift 1, 1,000.00. The opening amount is a row of its own,
    // 'Inicial', and is not part of what the shift sold.
    for (const char *sql :
         {"INSERT INTO Cajas (IdCompania, IdSucursal, IdCaja, CajaNombre) VALUES (1, 1, 'CAJA1', 'Caja uno')",
          "INSERT INTO TurnosDetalle (IdCompania, IdSucursal, IdCaja, Turno, FormaDePago, IdMoneda, Valor) VALUES "
          "(1, 1, 'CAJA1', 1, 'Inicial', 'RD', 1000)"})
        vm().ejecutar(QString::fromLatin1(sql));
    // Separate from the statements above because the opening time is a parameter. The shift is
    // open from eight o'clock today, so the sale and the return both fall in it.
    vm().ejecutar(QStringLiteral("INSERT INTO Turnos (IdCompania, IdSucursal, IdCaja, Turno, Status, AbiertoPor, "
                                 "AbiertoEn) VALUES (1, 1, 'CAJA1', 1, 'Abierto', 'Ana', :f)"),
                  {{"f", QDateTime(QDate::currentDate(), QTime(8, 0))}});
    tdm.Sesion.EsPuntoDeVenta = true;
    // The box is set in two places, the session and the data module, to the same value. Sale and
    // return must find the open shift through it.
    tdm.Sesion.IdCaja = tdm.CajaF = QStringLiteral("CAJA1");
    const ComprobarInvariantes invariantes(vm());
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    cliente(w, "C1");
    linea(w, "3");
    ASSERT_EQ(w->lblTotalGeneral->text(), QStringLiteral("35.40"));
    comoPersona([](QDialog &d) { clic(dynamic_cast<TfmDlgPagoDinamico &>(d).bbOK); });
    f12(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();

    // The return of the whole sale, money back in cash.
    std::deque<PasoDeDialogo> pasos{[](QDialog &d) {
        EXPECT_TRUE(qobject_cast<TfmDlgEditarParam *>(&d));
        // 101 is the sale just saved, as document 4 started from 100.
        teclear(QStringLiteral("101"));
        pulsar(Qt::Key_Return);
        return d.result();
    }};
    // From here on the dialogs are answered by the queue and no longer by the payment function set
    // before.
    alDialogo = dialogosEnOrden(pasos);
    principal->AbrirVentana(208);
    QCoreApplication::processEvents();
    auto *d = qobject_cast<TfmDevolucionDeVenta *>(principal->Area()->activeSubWindow()->widget());
    ASSERT_TRUE(d);
    ASSERT_TRUE(activar(*principal));
    clic(d->dxBarMenu->widgetForAction(d->dxFactura));
    QCoreApplication::processEvents();
    // The step has been used, so the sale was really asked for by number and loaded from there.
    EXPECT_TRUE(pasos.empty());
    ASSERT_EQ(d->lblTotalGeneral->text(), QStringLiteral("35.40"));
    // The return has no payment dialog. How the money goes back is chosen in this list before F12.
    elegirEnLista(*principal, d->cmbFormaDePago, QStringLiteral("Efectivo"));
    enfocar(d->dxReferencia);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
    QCoreApplication::processEvents();
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    // Document 8 is the credit that the return writes. It must carry the box and the shift, or the
    // count below would not see the money leave.
    const auto credito = vm().primeraFila(
        QStringLiteral("SELECT IdCaja, Turno, Status, Monto FROM CxcTransacciones WHERE IdDocumento = 8"));
    ASSERT_TRUE(credito);
    EXPECT_EQ(credito->value(0).toString(), QStringLiteral("CAJA1"));
    EXPECT_EQ(credito->value(1).toInt(), 1);
    EXPECT_EQ(credito->value(2).toString(), QStringLiteral("E"));
    EXPECT_EQ(Dinero::desdeVariant(credito->value(3)), Dinero::desdeDouble(35.40));

    // The count of the shift: sale and refund cancel out in "Efectivo".
    principal->AbrirVentana(1108);
    QCoreApplication::processEvents();
    auto *cuadre = qobject_cast<TfmRCuadreDeCaja *>(principal->Area()->activeSubWindow()->widget());
    ASSERT_TRUE(cuadre);
    SalidaGrabada salida;
    // The count prints into this local object, which must exist as long as the window may print.
    cuadre->salida = &salida;
    // The list of shifts may be filled a little later than the window opens, so the test waits for
    // shift 1 to be shown.
    ASSERT_TRUE(QTest::qWaitFor([cuadre] { return cuadre->cmbTurno->currentText() == u"1"; }));
    clic(cuadre->dxBar->widgetForAction(cuadre->dxCerrarTurno));
    clic(cuadre->dxBar->widgetForAction(cuadre->dxVistaPreliminar));
    ASSERT_EQ(salida.hechos.size(), 1);
    // Counts the cash rows as well as checking them. If no row matched, the loop would pass
    // without having looked at anything.
    int efectivo = 0;
    for (const FilaCuadre &f : cuadre->Resumen())
        if (f.IdMoneda == u"RD" && f.FormaDePago == u"Efectivo") {
            ++efectivo;
            // 35.40 taken in and 35.40 paid back. The 1,000.00 of opening cash is not in this
            // figure.
            EXPECT_EQ(f.Registrado, Dinero());
            EXPECT_EQ(f.Diferencia, Dinero());
        }
    EXPECT_EQ(efectivo, 1);
    // The two cancel out in the total, but the refund is still printed as a movement of its own.
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("-35.40")));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});
    EXPECT_EQ(diferenciasCuentas(vm()), std::vector<std::string>{});
    TfmDlgFiltro::liberarCompartido(tdm);
}

// Cash is the form marked as cash, whatever the shop named it. Per name, in shift n of the box: a
// point-of-sale sale of 35.40 paid with 40.00 in the form the dialog proposes, the return of one of
// its three units paid back in cash (11.80), and the count with 1,023.60 in the drawer: the cash
// row records 23.60, the refund is printed under the form's name, nothing is missing, and the
// server's count holds the opening cash in that same row.
TEST_P(GrabarFactura, ElEfectivoEsLaFormaMarcadaComoTalSeaCualSeaSuNombre) {
    // A second form that is not cash, so that the dialog has a choice to make and the right
    // proposal is not the only one possible.
    vm().ejecutar(QStringLiteral("INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden) VALUES ('CREDITO', 0, 2)"));
    vm().ejecutar(QStringLiteral("INSERT INTO Cajas (IdCompania, IdSucursal, IdCaja, CajaNombre) VALUES (1, 1, "
                                 "'CAJA1', 'Caja uno')"));
    vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 500, Inc = 1, Mascarilla = 'PV-######' WHERE "
                                 "IdDocumento = 27"));
    Sesion &s = tdm.Sesion;
    s.IdAlmacen = QStringLiteral("01");
    s.pctImpuestoDeVenta = Dinero::desdeDouble(18);
    s.EsPuntoDeVenta = true;
    s.IdCaja = tdm.CajaF = QStringLiteral("CAJA1");
    const ComprobarInvariantes invariantes(vm());
    // The usual name, the same in capitals, and one that does not contain the word at all. Code
    // that looked for the name would fail on the last, and perhaps on the second.
    const char *const nombres[] = {"Efectivo", "EFECTIVO", "Caja RD"};
    int turno = 0;
    // One full round for a name. An assertion that fails in here ends this round, and the loop
    // below still closes the windows before the next one.
    const auto caso = [&](const QString &efectivo) {
        // Each name has its own shift, numbered 1, 2 and 3 and opened at 8:01, 8:02 and 8:03, so
        // the counts do not mix.
        ++turno;
        // Renames the one form marked as cash. Sales of earlier rounds belong to earlier shifts
        // and are not counted again.
        vm().ejecutar(QStringLiteral("UPDATE FormasDePago SET FormaDePago = :n WHERE EsEfectivo = 1"),
                      {{"n", efectivo}});
        vm().ejecutar(QStringLiteral("INSERT INTO Turnos (IdCompania, IdSucursal, IdCaja, Turno, Status, AbiertoPor, "
                                     "AbiertoEn) VALUES (1, 1, 'CAJA1', :t, 'Abierto', 'Ana', :f)"),
                      {{"t", turno}, {"f", QDateTime(QDate::currentDate(), QTime(8, turno))}});
        vm().ejecutar(QStringLiteral("INSERT INTO TurnosDetalle (IdCompania, IdSucursal, IdCaja, Turno, FormaDePago, "
                                     "IdMoneda, Valor) VALUES (1, 1, 'CAJA1', :t, 'Inicial', 'RD', 1000)"),
                      {{"t", turno}});

        // The sale: 3 x P1 at 10.00 + 18 %, paid with 40.00 in the form the dialog opens on.
        TfmFacturacion *w = abrirEnLineas(218);
        ASSERT_TRUE(w);
        enCelda(w, "IdProducto", "P1");
        enCelda(w, "Cantidad", "3");
        ASSERT_EQ(w->lblTotalGeneral->text(), QStringLiteral("35.40"));
        comoPersona([&](QDialog &d) {
            auto &p = dynamic_cast<TfmDlgPagoDinamico &>(d);
            EXPECT_EQ(p.cmbFormaDePago->currentText(), efectivo);
            ASSERT_EQ(QApplication::focusWidget(), p.txtRecibido);
            teclear(QStringLiteral("40"));
            EXPECT_EQ(p.txtDevuelta->text(), QStringLiteral("4.60"));
            // Picked by hand only when it was not proposed, so that the count is still looked at.
            if (p.cmbFormaDePago->currentText() != efectivo) elegirEnLista(p, p.cmbFormaDePago, efectivo);
            clic(p.bbOK);
        });
        f12(w);
        alDialogo = nullptr;
        ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        // The latest point-of-sale number, 501 in the first round and one more in each that
        // follows. It is what the return dialog has to be given.
        const int venta = valor(QStringLiteral("SELECT MAX(Numero) FROM Transacciones WHERE IdDocumento = 27")).toInt();

        // The return of one of the three, paid back in cash.
        principal->AbrirVentana(208);
        esperarVarios();
        auto *d = qobject_cast<TfmDevolucionDeVenta *>(principal->Area()->activeSubWindow()->widget());
        ASSERT_TRUE(d);
        // Number and document type are both needed, as the sale is not an invoice. The list takes
        // the focus away, so the number box is clicked again before Enter.
        comoPersona([venta](QDialog &dialogo) {
            auto &param = dynamic_cast<TfmDlgEditarParam &>(dialogo);
            teclear(QString::number(venta));
            elegirEnLista(param, param.cmbDocumento, QStringLiteral("27 - Punto de venta"));
            ASSERT_TRUE(activar(param));
            clic(param.txtNumero);
            pulsar(Qt::Key_Return);
        });
        ASSERT_TRUE(activar(*principal));
        clic(d->dxBarMenu->widgetForAction(d->dxFactura));
        esperarVarios();
        alDialogo = nullptr;
        ASSERT_EQ(d->lblTotalGeneral->text(), QStringLiteral("35.40"));
        ASSERT_TRUE(activar(*principal));
        // The return loads all three units; one is left, and the total falls to 10.00 + 1.80 =
        // 11.80.
        escribirEnCelda(*d->gridLineas, 0, d->qrDetalle->indiceCampo(QStringLiteral("Cantidad")),
                        QStringLiteral("1\n"));
        esperarVarios();
        ASSERT_EQ(d->lblTotalGeneral->text(), QStringLiteral("11.80"));
        elegirEnLista(*principal, d->cmbFormaDePago, efectivo);
        enfocar(d->dxReferencia);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        esperarVarios();
        ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        // Newest first, because the credits of earlier rounds are in the table too.
        const auto credito = vm().primeraFila(
            QStringLiteral("SELECT IdCaja, Turno, Status, Monto FROM CxcTransacciones WHERE IdDocumento = 8 ORDER "
                           "BY IdCxcTransaccion DESC"));
        ASSERT_TRUE(credito);
        EXPECT_EQ(credito->value(0).toString(), QStringLiteral("CAJA1"));
        EXPECT_EQ(credito->value(1).toInt(), turno);
        EXPECT_EQ(credito->value(2).toString(), QStringLiteral("E"));
        EXPECT_EQ(Dinero::desdeVariant(credito->value(3)), Dinero::desdeDouble(11.80));

        // The count: 1,023.60 typed on the cash row, the shift closed and previewed.
        principal->AbrirVentana(1108);
        esperarVarios();
        auto *cuadre = qobject_cast<TfmRCuadreDeCaja *>(principal->Area()->activeSubWindow()->widget());
        ASSERT_TRUE(cuadre);
        SalidaGrabada salida;
        cuadre->salida = &salida;
        // Waits for the shift of this round. A count of an earlier one would give the same amounts
        // and pass for the wrong reason.
        ASSERT_TRUE(QTest::qWaitFor([&] { return cuadre->cmbTurno->currentText() == QString::number(turno); }));
        const auto &resumen = cuadre->Resumen();
        // Looks for the row by currency and by the form's present name, as its place in the list
        // is not fixed.
        const auto fila = std::find_if(resumen.begin(), resumen.end(), [&](const FilaCuadre &f) {
            return f.IdMoneda == u"RD" && f.FormaDePago == efectivo;
        });
        ASSERT_NE(fila, resumen.end());
        // The position is kept and not the iterator: typing the amount and closing the shift may
        // rebuild the summary, and the row is read from it again below.
        const int enGrilla = int(fila - resumen.begin());
        ASSERT_TRUE(activar(*principal));
        // What should be in the drawer: 1,000.00 of opening cash, 35.40 from the sale, less the
        // 11.80 paid back. Column 2 is where the counted amount is typed.
        escribirEnCelda(*cuadre->grid, enGrilla, 2, QStringLiteral("1,023.60"));
        pulsar(Qt::Key_Return);
        esperarVarios();
        clic(cuadre->dxBar->widgetForAction(cuadre->dxCerrarTurno));
        clic(cuadre->dxBar->widgetForAction(cuadre->dxVistaPreliminar));
        ASSERT_EQ(salida.hechos.size(), 1);
        const FilaCuadre &caja = cuadre->Resumen()[size_t(enGrilla)];
        EXPECT_EQ(caja.EnCaja.aTexto(2), QStringLiteral("1023.60"));
        // 35.40 - 11.80 = 23.60, without the opening cash.
        EXPECT_EQ(caja.Registrado.aTexto(2), QStringLiteral("23.60"));
        // 1,023.60 counted, less 1,000.00 of opening cash and 23.60 recorded, leaves nothing over
        // or short.
        EXPECT_EQ(CuadreDeCaja::totalDiferencia(cuadre->Resumen(), QStringLiteral("RD")).aTexto(2),
                  QStringLiteral("0.00"));
        // Looks for the printed line with the refund, to see that the form's name stands on that
        // same line and not just somewhere in the text.
        const QStringList lineas = salida.texto.split(u'\n');
        const auto reembolso = std::find_if(lineas.begin(), lineas.end(),
                                            [](const QString &l) { return l.contains(QStringLiteral("-11.80")); });
        ASSERT_NE(reembolso, lineas.end()) << salida.texto.toStdString();
        EXPECT_TRUE(reembolso->contains(efectivo)) << reembolso->toStdString();

        // The server's count: one cash row, the opening cash both counted and recorded in it.
        FilasEnMemoria arqueo = CuadreDeCaja(vm(), s).conteoServidor(QStringLiteral("CAJA1"), turno);
        QStringList servidor;
        // Puts every row of the result into one text. The comparison with a list of one element
        // then also proves that the opening cash did not come out as a second row.
        for (bool hay = arqueo.primero(); hay; hay = arqueo.siguiente())
            servidor << QStringLiteral("%1 %2 %3 %4")
                            .arg(arqueo.valor(4).toString(), arqueo.valor(5).toString(),
                                 Dinero::desdeVariant(arqueo.valor(6)).aTexto(2),
                                 Dinero::desdeVariant(arqueo.valor(7)).aTexto(2));
        EXPECT_EQ(servidor, QStringList{QStringLiteral("RD %1 1023.60 2023.60").arg(efectivo)});
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    };
    for (const char *nombre : nombres) {
        SCOPED_TRACE(nombre);
        mensajes.mostrados.clear();
        caso(QString::fromLatin1(nombre));
        // The dialog function holds references to locals of the round that has just ended, so it
        // is removed before closing windows that might open a dialog.
        alDialogo = nullptr;
        cerrarVentanas();
    }
    EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});
    EXPECT_EQ(diferenciasCuentas(vm()), std::vector<std::string>{});
    TfmDlgFiltro::liberarCompartido(tdm);
}

TEST_P(GrabarFactura, LoTecleadoEnElTotalOElImpuestoNoLlegaALaLineaNiALoGrabado) {
    const ComprobarInvariantes invariantes(vm());
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    cliente(w, "C1");
    linea(w, "3");
    ASSERT_EQ(w->lblTotalGeneral->text(), QStringLiteral("35.40"));
    // Both cells are results, worked out from quantity, price and tax. The 1 typed in them must
    // leave the total at 35.40, at once and in what is saved.
    for (const char *campo : {"Total", "Impuesto"}) {
        enCelda(w, campo, "1");
        EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("35.40")) << campo;
    }
    // Compares the saved header, the sum of the lines and the receivable with the same amount, so
    // a typed value that had survived in one of them would show.
    grabarYSumar(w, Dinero::desdeDouble(35.40));
    EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});
    EXPECT_EQ(diferenciasCuentas(vm()), std::vector<std::string>{});
}

TEST_P(GrabarFactura, LaMonedaCambiadaTrasLasLineasRehaceSusTotalesYLaCuentaPorCobrar) {
    // At a rate of 0.02 the price of 10.00 becomes 0.20, small enough for the rounding of the tax
    // to matter.
    vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, "
                                 "'US', 'Dólar', 0.02)"));
    const ComprobarInvariantes invariantes(vm());
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    cliente(w, "C1");
    linea(w, "3");
    ASSERT_EQ(w->lblTotalGeneral->text(), QStringLiteral("35.40"));
    // Chosen after the line is complete, so the amounts already in it have to be worked out again
    // and not just shown under another currency.
    elegirEnLista(*principal, w->cmbMoneda, QStringLiteral("Dólar"));
    // 3 x 0.20 = 0.60, and its tax 0.108 to the cent.
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("0.71"));
    const int trabajo = w->FIdTransaccion;
    grabarYSumar(w, Dinero::desdeDouble(0.71));
    const auto h = vm().primeraFila(
        QStringLiteral("SELECT IdMoneda, TotalImpuesto FROM Transacciones WHERE IdTransaccion = :t"), {{"t", trabajo}});
    ASSERT_TRUE(h);
    EXPECT_EQ(h->value(0).toString(), QStringLiteral("US"));
    // The tax is saved rounded, 0.11 for 0.108, so that 0.60 + 0.11 gives the 0.71 of the total.
    EXPECT_EQ(Dinero::desdeVariant(h->value(1)), Dinero::desdeDouble(0.11));
    EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});
    EXPECT_EQ(diferenciasCuentas(vm()), std::vector<std::string>{});
}

TEST_P(GrabarFactura, UnaCantidadDeCeroOMenosSeRechazaAlTeclearlaYAlGrabar) {
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    cliente(w, "C1");
    linea(w, "3");
    // Zero is refused just like a negative quantity. The line goes back to three units, which the
    // unchanged 35.40 shows.
    for (const char *cantidad : {"0", "-1"}) {
        mensajes.mostrados.clear();
        enCelda(w, "Cantidad", cantidad);
        EXPECT_EQ(mensajes.textos(), QStringList{"La cantidad debe ser mayor que cero."}) << cantidad;
        EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("35.40")) << cantidad;
    }
    // A line of -1 that reached the work rows another way: the save refuses the document whole.
    vm().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalleTemp (IdCompania, IdSucursal, IdDocumento, "
                                 "IdTransaccion, IdTransaccionDetalle, IdProducto, IdAlmacen, Cantidad, Unidad, "
                                 "IdProductoUnidad, Valor, ConImpuesto) VALUES (1, 1, 4, :t, 2, 'P1', '01', -1, 1, "
                                 "'Unidad', 10, 1)"),
                  {{"t", w->FIdTransaccion}});
    // Brings the row inserted by SQL into the window. It did not pass through the cell, so the
    // save has to find it by itself.
    w->AbrirLineas();
    mensajes.mostrados.clear();
    bool dialogo = false;
    alDialogo = [&](QDialog &) {
        dialogo = true;
        return int(QDialog::Rejected);
    };
    f12(w);
    // The good line of three units does not rescue the document: nothing is saved, and the payment
    // is not even asked for.
    EXPECT_EQ(mensajes.textos(), QStringList{"La cantidad debe ser mayor que cero."});
    EXPECT_FALSE(dialogo);
    EXPECT_EQ(contar("Transacciones"), 0);
    EXPECT_EQ(contar("CxcTransacciones"), 0);
    EXPECT_EQ(Dinero::desdeVariant(valor(QStringLiteral("SELECT Existencia FROM InventarioExistencias"))), Dinero(100));
}

TEST_P(GrabarFactura, DescPoneElPorcentajeEnCadaLineaSoloConElDerechoDelDescuento) {
    for (const bool derecho : {false, true}) {
        SCOPED_TRACE(derecho);
        // Set before the window opens, since the box and its button are expected to be already on
        // or off when they are looked at.
        tdm.Sesion.PuedeModificarDescuento = derecho;
        TfmFacturacion *w = abrir();
        ASSERT_TRUE(w);
        cliente(w, "C1");
        linea(w, "3");
        EXPECT_EQ(w->sbDescuento->isEnabled(), derecho);
        EXPECT_EQ(w->dxDescuentoLineas->isEnabled(), derecho);
        if (derecho) {
            // Replaces the text of the box and does not add to it. The percentage reaches the
            // lines when the button is clicked.
            reescribir(w->dxDescuentoLineas, QStringLiteral("10"));
            clic(w->sbDescuento);
            QCoreApplication::processEvents();
            // 30.00 less 3.00, and 18 % of 27.00.
            EXPECT_EQ(w->lblTotalDescuento->text(), QStringLiteral("3.00"));
            EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("31.86"));
        }
        // Closing with a line not saved asks for confirmation. The answer is queued here, or the
        // window would not give way to the next round.
        mensajes.respuestas.push_back(QMessageBox::Yes);
        w->parentWidget()->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The invoice, the point of sale and the sales return typed as a person does: three lines (ended
// in "Desc. %" by Enter and by the window's key, one added with Insert), a total that cannot be
// typed, the header's currency, tax and discount changed after the lines, the save; the saved
// lines, header and receivable (or the return's credit) add up to the cent.
TEST_P(GrabarFactura, TresLineasPorTeclasConMonedaImpuestoYDescuentoDeCabeceraSumanLoGrabado) {
    vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, "
                                 "'US', 'Dólar', 0.02)"));
    // Two products at 100.00, which are 2.00 each at the rate of 0.02. Six units make 12.00, the
    // figure that the totals at the end start from.
    vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, IdMoneda, "
                                 "IdMonedaDeCompra, Precio, CostoPromedio, ConImpuesto, ConImpuestoIncluido, Activo, "
                                 "ConInventario, IdProductoUnidadDeVenta) VALUES (1, 'P2', 'Estufa', 'RD', 'RD', "
                                 "100, 40, 1, 0, 1, 1, 'Unidad'), (1, 'P3', 'Horno', 'RD', 'RD', 100, 40, 1, 0, 1, 1, "
                                 "'Unidad')"));
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                 "Unidad) VALUES (1, 'P2', 'Unidad', 1), (1, 'P3', 'Unidad', 1)"));
    vm().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, "
                                 "Reserva, TrasOrden) VALUES (1, '01', 'P2', 100, 0, 0), (1, '01', 'P3', 100, 0, 0)"));
    vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 500, Inc = 1, Mascarilla = 'PV-######' WHERE "
                                 "IdDocumento = 27"));
    const ComprobarInvariantes invariantes(vm());
    // What differs between the windows: the number to open, the document saved, the key that ends
    // the last line, and the document under which the receivable is written. The return saves as
    // 19, but its credit is an 8.
    struct Ventana {
        int id, IdDocumento;
        const char *nombre;
        Qt::Key terminaLinea; // a key besides Enter that ends a line in "Desc. %"
        int IdDocumentoCxc;   // the receivable the save writes: the sale's, or the return's credit
    } const ventanas[] = {{206, 4, "TfmFacturacion", Qt::Key_Right, 4},
                          {218, 27, "Punto de venta", Qt::Key_Tab, 27},
                          {208, 19, "TfmDevolucionDeVenta", Qt::Key_Tab, 8}};
    Sesion &s = tdm.Sesion;
    s.IdAlmacen = QStringLiteral("01");
    s.pctImpuestoDeVenta = Dinero::desdeDouble(18);
    // The discount is changed further down, in the cells and in the header, and that needs the
    // right. Both are set before any window opens.
    s.PuedeModificarDescuento = s.ModificaFecha = true;
    const auto esperar = [] {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    };
    for (const Ventana &v : ventanas) {
        SCOPED_TRACE(v.nombre);
        mensajes.mostrados.clear();
        principal->AbrirVentana(v.id);
        esperar();
        // The return window is also a TfmFacturacion, so the same steps serve for the three.
        auto *w = qobject_cast<TfmFacturacion *>(principal->Area()->activeSubWindow()->widget());
        ASSERT_TRUE(w);
        cliente(w, "C1");
        const auto columna = [w](const char *campo) { return w->qrDetalle->indiceCampo(QLatin1String(campo)); };
        // Typed into the cell of the line the grid stands on; `fin` takes the cell.
        const auto enLinea = [&](const char *campo, const char *texto, Qt::Key fin = Qt::Key_Return) {
            // Uses the row that is current, so it follows the grid as lines are added, unlike
            // enCelda, which stays on the first.
            clicEnCelda(*w->gridLineas, w->gridLineas->currentIndex().row(), columna(campo));
            teclear(QString::fromLatin1(texto));
            pulsar(fin);
            esperar();
        };
        ASSERT_TRUE(activar(*principal));
        clic(w->gridLineas->viewport());
        esperar();
        ASSERT_EQ(w->qrDetalle->estado(), ConjuntoDatos::Estado::Insercion);
        enLinea("IdProducto", "P2");
        enLinea("Cantidad", "2");
        enLinea("pctDescuento", "0");
        // Enter in the last column has ended the line and opened another. Without it the next
        // product would be typed over the first.
        ASSERT_EQ(w->qrDetalle->estado(), ConjuntoDatos::Estado::Insercion);
        // Its quantity is not typed and stays at the proposed 1, which the sum of six units at the
        // end counts on.
        enLinea("IdProducto", "P3");
        // Insert is pressed on a row that already holds a line, so the new one goes in there and
        // not at the end.
        clicEnCelda(*w->gridLineas, 1, columna("ProductoNombre"));
        pulsar(Qt::Key_Insert);
        esperar();
        ASSERT_EQ(w->qrDetalle->estado(), ConjuntoDatos::Estado::Insercion);
        enLinea("IdProducto", "P2");
        enLinea("Cantidad", "3");
        clicEnCelda(*w->gridLineas, 2, columna("pctDescuento"));
        // The first line was ended with Enter; the last one is ended with the window's own key,
        // and it must open a new line just the same.
        pulsar(v.terminaLinea);
        esperar();
        EXPECT_EQ(w->qrDetalle->estado(), ConjuntoDatos::Estado::Insercion);
        // Three lines: the new one being inserted is not counted until it holds something.
        EXPECT_EQ(w->qrDetalle->filasLeidas(), 3);
        CabeceraDeLineas{*principal,          *w->gridLineas,       columna("Total"), w->cmbMoneda,
                         w->dxPctImpuesto,    w->dxDescuentoLineas, w->sbDescuento,   w->lblTotalDescuento,
                         w->lblTotalImpuesto, w->lblTotalGeneral,   &mensajes}
            .cambiar(QStringLiteral("Dólar"));
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();

        const int trabajo = w->FIdTransaccion;
        // The sales ask for the payment in a dialog, while the return takes the form from its
        // list. The cast tells which of the two this window is.
        if (auto *devolucion = qobject_cast<TfmDevolucionDeVenta *>(w))
            elegirEnLista(*principal, devolucion->cmbFormaDePago, QStringLiteral("Efectivo"));
        else
            pagarTodo();
        f12(w);
        esperar();
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        alDialogo = nullptr;
        const auto h = vm().primeraFila(QStringLiteral("SELECT IdDocumento, IdMoneda, TotalGeneral, TotalImpuesto, "
                                                       "TotalDescuento FROM Transacciones WHERE IdTransaccion = :t"),
                                        {{"t", trabajo}});
        ASSERT_TRUE(h);
        EXPECT_EQ(h->value(0).toInt(), v.IdDocumento);
        EXPECT_EQ(h->value(1).toString(), QStringLiteral("US"));
        // 12.00 less 10 % is 10.80, and 1.73 of tax gives 12.53. The tax is 16 % of each line to
        // the cent: 0.58 for 3.60, 0.29 for 1.80 and 0.86 for 5.40.
        EXPECT_EQ(Dinero::desdeVariant(h->value(2)), Dinero::desdeDouble(12.53));
        EXPECT_EQ(Dinero::desdeVariant(h->value(3)), Dinero::desdeDouble(1.73));
        EXPECT_EQ(Dinero::desdeVariant(h->value(4)), Dinero::desdeDouble(1.20));
        const auto l = vm().primeraFila(QStringLiteral("SELECT COUNT(*), SUM(Total), SUM(Impuesto), SUM(Cantidad) FROM "
                                                       "TransaccionesDetalle WHERE IdTransaccion = :t"),
                                        {{"t", trabajo}});
        ASSERT_TRUE(l);
        EXPECT_EQ(l->value(0).toInt(), 3);
        // The sum of the lines must be the header's total exactly. If the tax were rounded in one
        // way for the lines and in another for the header, they could differ by a cent.
        EXPECT_EQ(Dinero::desdeVariant(l->value(1)), Dinero::desdeDouble(12.53));
        EXPECT_EQ(Dinero::desdeVariant(l->value(2)), Dinero::desdeDouble(1.73));
        EXPECT_EQ(Dinero::desdeVariant(l->value(3)), Dinero(6));
        // Each window writes its receivable under another document, 4, 27 or 8, so one row answers
        // for each.
        EXPECT_EQ(
            Dinero::desdeVariant(valor(QStringLiteral("SELECT Monto FROM CxcTransacciones WHERE IdDocumento = :d"),
                                       {{"d", v.IdDocumentoCxc}})),
            Dinero::desdeDouble(12.53));
        cerrarVentanas();
    }
    EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});
    EXPECT_EQ(diferenciasCuentas(vm()), std::vector<std::string>{});
}

// Each sale window typed as a clerk types a line, Tab along the row: a warehouse and a unit that do
// not exist are refused and the cell stays; without the price and discount rights Tab goes through
// "Precio" and "Desc. %" and ends the line there, with them an arrow right after typing the
// discount ends it; then the currency, and the save writes the line as typed.
TEST_P(GrabarFactura, LaLineaTecleadaConTabConYSinDerechosTerminaYSeGrabaComoSeTecleo) {
    vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, "
                                 "'US', 'Dólar', 0.02)"));
    // The warehouse must exist as a row here, because this test types warehouses and expects an
    // unknown one to be refused.
    vm().ejecutar(QStringLiteral("INSERT INTO Almacenes (IdCompania, IdAlmacen) VALUES (1, '01')"));
    vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 500, Inc = 1, Mascarilla = 'PV-######' WHERE "
                                 "IdDocumento = 27"));
    tdm.Sesion.IdAlmacen = QStringLiteral("01");
    tdm.Sesion.pctImpuestoDeVenta = Dinero::desdeDouble(18);
    const ComprobarInvariantes invariantes(vm());
    // The totals follow from 2 x 10.00 x 0.02 = 0.40. With the discount 0.36 and 0.06 of tax give
    // 0.42; without it 0.40 and 0.07 give 0.47.
    struct Caso {
        int id, IdDocumento;
        const char *nombre;
        bool derechos;      // price and discount rights: the discount typed and left with →
        int IdDocumentoCxc; // the sale's receivable, or the return's credit
        int signo;          // what the save does to the stock
        const char *total;  // 2 x 10.00 at 0.02, less 10 % with the discount, and 18 % tax
    } const casos[] = {
        {206, 4, "Factura con derechos", true, 4, -1, "0.42"},
        {206, 4, "Factura sin derechos", false, 4, -1, "0.47"},
        {218, 27, "Punto de venta sin derechos", false, 27, -1, "0.47"},
        {208, 19, "Devolución sin derechos", false, 8, 1, "0.47"},
        {208, 19, "Devolución con derechos", true, 8, 1, "0.42"},
    };
    const auto esperar = [] {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    };
    const auto tab = [&] {
        pulsar(Qt::Key_Tab);
        esperar();
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        mensajes.mostrados.clear();
        // Both rights go together and are set before the window opens.
        tdm.Sesion.PuedeModificarPrecio = tdm.Sesion.PuedeModificarDescuento = c.derechos;
        // The stock carries over from one case to the next, 100, 98, 96, 94 and 96 as they begin,
        // so each case is measured from what it finds.
        const Dinero antes =
            Dinero::desdeVariant(valor(QStringLiteral("SELECT Existencia FROM InventarioExistencias")));
        TfmFacturacion *w = abrirEnLineas(c.id);
        ASSERT_TRUE(w);
        const auto campo = [w] { return campoActual(w); };
        ASSERT_EQ(campo(), QStringLiteral("IdProducto"));
        teclear(QStringLiteral("P1"));
        tab();
        tab();
        // Tries a warehouse and a unit that do not exist, types the quantity 2 and leaves the
        // cursor past the unit. Its assertions return from the helper alone, so the macro is
        // needed to stop the test here.
        ASSERT_NO_FATAL_FAILURE(almacenYUnidadQueNoExisten(mensajes, campo, tab, QStringLiteral("2")));
        EXPECT_EQ(campo(), QStringLiteral("Valor"));
        tab();
        ASSERT_EQ(campo(), QStringLiteral("pctDescuento"));
        if (c.derechos) {
            // The cell already holds a value; selecting it first makes the 10 replace it.
            pulsar(Qt::Key_A, Qt::ControlModifier);
            teclear(QStringLiteral("10"));
            // Pressed with the cell still being edited. The arrow has to end the line and not just
            // move inside the text.
            pulsar(Qt::Key_Right);
        } else {
            // Not typed into without the right.
            teclear(QStringLiteral("10"));
            pulsar(Qt::Key_Tab);
        }
        esperar();
        EXPECT_EQ(w->qrDetalle->estado(), ConjuntoDatos::Estado::Insercion);
        EXPECT_EQ(w->qrDetalle->valor(QStringLiteral("IdTransaccionDetalle")).toInt(), 2);
        EXPECT_EQ(campo(), QStringLiteral("IdProducto"));
        EXPECT_EQ(w->qrDetalle->filasLeidas(), 1);
        elegirEnLista(*principal, w->cmbMoneda, QStringLiteral("Dólar"));
        esperar();
        EXPECT_EQ(w->lblTotalGeneral->text(), QLatin1String(c.total));
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();

        const int trabajo = w->FIdTransaccion;
        if (auto *devolucion = qobject_cast<TfmDevolucionDeVenta *>(w))
            elegirEnLista(*principal, devolucion->cmbFormaDePago, QStringLiteral("Efectivo"));
        else
            pagarTodo();
        f12(w);
        esperar();
        alDialogo = nullptr;
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        // With a count of 1, the minimum and the sums are simply the values of the single line.
        const auto l = vm().primeraFila(QStringLiteral("SELECT COUNT(*), MIN(IdAlmacen), MIN(IdProductoUnidad), "
                                                       "SUM(Cantidad), SUM(pctDescuento), SUM(Total) FROM "
                                                       "TransaccionesDetalle WHERE IdTransaccion = :t"),
                                        {{"t", trabajo}});
        ASSERT_TRUE(l);
        EXPECT_EQ(l->value(0).toInt(), 1);
        EXPECT_EQ(l->value(1).toString(), QStringLiteral("01"));
        EXPECT_EQ(l->value(2).toString(), QStringLiteral("Unidad"));
        EXPECT_EQ(Dinero::desdeVariant(l->value(3)), Dinero(2));
        // In the cases without the right the 10 typed into the cell must have left no trace.
        EXPECT_EQ(Dinero::desdeVariant(l->value(4)), Dinero(c.derechos ? 10 : 0));
        // A text that could not be read would give zero, which matches no saved total, so the
        // comparison would fail and not pass by chance.
        const Dinero total = Dinero::desdeTexto(QLatin1String(c.total)).value_or(Dinero());
        EXPECT_EQ(Dinero::desdeVariant(valor(QStringLiteral("SELECT TotalGeneral FROM Transacciones WHERE "
                                                            "IdTransaccion = :t"),
                                             {{"t", trabajo}})),
                  total);
        // Several cases write the same document type, so the newest row is the one of this case.
        EXPECT_EQ(Dinero::desdeVariant(valor(QStringLiteral("SELECT Monto FROM CxcTransacciones WHERE IdDocumento = "
                                                            ":d ORDER BY IdCxcTransaccion DESC"),
                                             {{"d", c.IdDocumentoCxc}})),
                  total);
        // signo turns the two units into an exit for a sale and an entry for a return.
        EXPECT_EQ(Dinero::desdeVariant(valor(QStringLiteral("SELECT Existencia FROM InventarioExistencias"))),
                  antes + Dinero(2 * c.signo));
        cerrarVentanas();
    }
    EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});
    EXPECT_EQ(diferenciasCuentas(vm()), std::vector<std::string>{});
}

// Every key that ends a line in "Desc. %" (Tab, Enter and the four arrows) ends it alike in each
// sale window, with the discount right (the cell's editor open) and without it (no editor): the
// serial numbers of a serialised product are asked for, and exactly one new line follows. Down on
// the last line is the cashier's usual key; in the invoice it brings the line's offer too.
TEST_P(GrabarFactura, CadaTeclaQueTerminaLaLineaPideLosSerialesYAgregaUnaSola) {
    vm().ejecutar(QStringLiteral("INSERT INTO Almacenes (IdCompania, IdAlmacen) VALUES (1, '01')"));
    // Sold with serial numbers, so ending its line must open the dialog that asks for them.
    productoDeVenta("P2", "Televisor", 100, true);
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosOfertas (IdProductoOferta, IdCompania, Condicion, Cantidad, "
                                 "Activo) VALUES (1, 1, 12, 1, 1)"));
    vm().ejecutar(QStringLiteral("UPDATE Productos SET IdProductoOferta = 1 WHERE IdProducto = 'P1'"));
    tdm.Sesion.IdAlmacen = QStringLiteral("01");
    tdm.Sesion.pctImpuestoDeVenta = Dinero::desdeDouble(18);
    const auto esperar = [] {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    };
    // Six keys in three windows, with and without the right. With the right the cell's editor
    // receives the key first, and without it the grid does, so both paths have to end the line.
    const Qt::Key teclas[] = {Qt::Key_Tab, Qt::Key_Return, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down};
    for (const int id : {206, 218, 208})
        for (const bool derecho : {true, false}) {
            SCOPED_TRACE(testing::Message() << id << (derecho ? " con derecho" : " sin derecho"));
            mensajes.mostrados.clear();
            tdm.Sesion.PuedeModificarDescuento = derecho;
            TfmFacturacion *w = abrirEnLineas(id);
            ASSERT_TRUE(w);
            const auto campo = [w] { return campoActual(w); };
            int seriales = 0;
            // The serial dialog is counted and then cancelled. The line must end and the new one
            // appear all the same.
            alDialogo = [&](QDialog &d) {
                if (qobject_cast<TfmDlgSeriales *>(&d)) ++seriales;
                return int(QDialog::Rejected);
            };
            // Each key on a line of its own, typed along the row to "Desc. %".
            const auto hastaElDescuento = [&](const char *producto, const char *cantidad) {
                ASSERT_EQ(campo(), QStringLiteral("IdProducto"));
                teclear(QString::fromLatin1(producto));
                // Walks along the row until the discount, twelve steps at most, so that a cell
                // that does not let go makes the test fail instead of running for ever. A null
                // quantity leaves the proposed one.
                for (int i = 0; i < 12 && campo() != u"pctDescuento"; ++i) {
                    pulsar(Qt::Key_Tab);
                    esperar();
                    if (campo() == u"Cantidad" && cantidad) {
                        pulsar(Qt::Key_A, Qt::ControlModifier);
                        teclear(QString::fromLatin1(cantidad));
                    }
                }
                ASSERT_EQ(campo(), QStringLiteral("pctDescuento"));
            };
            for (const Qt::Key k : teclas) {
                SCOPED_TRACE(k);
                // Taken with the new line already open, so one more is expected after the key, and
                // two more would mean that it had acted twice.
                const int lineas = w->gridLineas->model()->rowCount();
                ASSERT_NO_FATAL_FAILURE(hastaElDescuento("P2", nullptr));
                // Set to zero after the walk, so that just what the key itself brings is counted.
                seriales = 0;
                pulsar(k);
                esperar();
                EXPECT_EQ(seriales, 1);
                EXPECT_EQ(w->qrDetalle->estado(), ConjuntoDatos::Estado::Insercion);
                EXPECT_EQ(w->gridLineas->model()->rowCount(), lineas + 1);
                EXPECT_EQ(campo(), QStringLiteral("IdProducto"));
            }
            if (id == 206) {
                // 30 of P1 hold two offers of 12.
                ASSERT_NO_FATAL_FAILURE(hastaElDescuento("P1", "30"));
                pulsar(Qt::Key_Down);
                esperar();
                // 30 / 12 gives two whole offers; the six units left over do not count.
                EXPECT_EQ(w->lblOferta->text(), QStringLiteral("Oferta = 2"));
                EXPECT_EQ(w->qrDetalle->estado(), ConjuntoDatos::Estado::Insercion);
            }
            alDialogo = nullptr;
            EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
            // The lines typed here are not saved, so closing the window asks and needs its Yes.
            mensajes.respuestas.push_back(QMessageBox::Yes);
            cerrarVentanas();
        }
}

// The stock trim cuts a line to 0 and the payment is cancelled: the next F12 saves what was
// available, and the stock and the receivable follow from the line saved. Invoice and point of sale.
TEST_P(GrabarFactura, LaVentaRecortadaALaExistenciaConElPagoCanceladoSeGrabaConLoDisponible) {
    // A product with nothing in stock. It is the line that the trim will cut to 0 while the two
    // units of P1 go through.
    productoDeVenta("P4", "Estufa", 0);
    vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 500, Inc = 1, Mascarilla = 'PV-######' WHERE "
                                 "IdDocumento = 27"));
    tdm.Sesion.IdAlmacen = QStringLiteral("01");
    tdm.Sesion.pctImpuestoDeVenta = Dinero::desdeDouble(18);
    const ComprobarInvariantes invariantes(vm());
    const auto esperar = [] {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    };
    const auto existencia = [this](const char *producto) {
        return Dinero::desdeVariant(valor(QStringLiteral("SELECT Existencia FROM InventarioExistencias WHERE "
                                                         "IdProducto = :p"),
                                          {{"p", QLatin1String(producto)}}));
    };
    // The same steps for both ways of selling, with the document that each one saves under.
    for (const auto &[id, documento] : {std::pair(206, 4), std::pair(218, 27)}) {
        SCOPED_TRACE(id);
        mensajes.mostrados.clear();
        // Read anew for each window, since the first sale has already taken two units when the
        // second begins.
        const Dinero antes = existencia("P1");
        principal->AbrirVentana(id);
        esperar();
        auto *w = qobject_cast<TfmFacturacion *>(principal->Area()->activeSubWindow()->widget());
        ASSERT_TRUE(w);
        cliente(w, "C1");
        const auto columna = [w](const char *campo) { return w->qrDetalle->indiceCampo(QLatin1String(campo)); };
        ASSERT_TRUE(activar(*principal));
        clic(w->gridLineas->viewport());
        esperar();
        teclear(QStringLiteral("P1\n"));
        esperar();
        escribirEnCelda(*w->gridLineas, 0, columna("Cantidad"), QStringLiteral("2\n"));
        esperar();
        // Down on the last line adds the next one, where P4 is typed with the proposed quantity of
        // 1.
        pulsar(Qt::Key_Down);
        esperar();
        teclear(QStringLiteral("P4\n"));
        esperar();
        // Two of P1 and one of P4: 30.00 and 5.40 of tax. P4 is still counted, as the stock is not
        // checked until F12.
        ASSERT_EQ(w->lblTotalGeneral->text(), QStringLiteral("35.40"));

        // Only what is available, then the payment cancelled.
        const int trabajo = w->FIdTransaccion;
        // YesToAll is the answer that accepts selling what there is. The payment is then refused,
        // so the document stays in the window with its lines already cut.
        mensajes.respuestas.push_back(QMessageBox::YesToAll);
        alDialogo = [](QDialog &) { return int(QDialog::Rejected); };
        f12(w);
        esperar();
        EXPECT_EQ(mensajes.textos(),
                  QStringList{"Existen productos en esta factura que no posee existencia.\r\n\r\nDesea facturar solo "
                              "los productos con disponibilidad?"});
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdTransaccion = :t"), {{"t", trabajo}})
                      .toInt(),
                  0);
        mensajes.mostrados.clear();
        pagarTodo();
        f12(w);
        esperar();
        alDialogo = nullptr;
        // No question the second time: the lines were trimmed on the first F12 and now fit the
        // stock.
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        const auto h = vm().primeraFila(
            QStringLiteral("SELECT IdDocumento, TotalGeneral FROM Transacciones WHERE IdTransaccion = :t"),
            {{"t", trabajo}});
        ASSERT_TRUE(h);
        EXPECT_EQ(h->value(0).toInt(), documento);
        // What is left is 20.00 for the two units of P1, plus 3.60 of tax.
        EXPECT_EQ(Dinero::desdeVariant(h->value(1)), Dinero::desdeDouble(23.60));
        const auto l = vm().primeraFila(QStringLiteral("SELECT COUNT(*), MIN(IdProducto), SUM(Cantidad), SUM(Total) "
                                                       "FROM TransaccionesDetalle WHERE IdTransaccion = :t"),
                                        {{"t", trabajo}});
        ASSERT_TRUE(l);
        // One line saved: the one cut to 0 is not written, and so the stock of P4 does not move
        // either.
        EXPECT_EQ(l->value(0).toInt(), 1);
        EXPECT_EQ(l->value(1).toString(), QStringLiteral("P1"));
        EXPECT_EQ(Dinero::desdeVariant(l->value(2)), Dinero(2));
        EXPECT_EQ(Dinero::desdeVariant(l->value(3)), Dinero::desdeDouble(23.60));
        EXPECT_EQ(existencia("P1"), antes - Dinero(2));
        EXPECT_EQ(existencia("P4"), Dinero());
        EXPECT_EQ(Dinero::desdeVariant(valor(QStringLiteral("SELECT Monto FROM CxcTransacciones WHERE IdDocumento = "
                                                            ":d"),
                                             {{"d", documento}})),
                  Dinero::desdeDouble(23.60));
        cerrarVentanas();
    }
    EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});
    EXPECT_EQ(diferenciasCuentas(vm()), std::vector<std::string>{});
}

// The save applies the discount and increment scales of the customer the box holds as the search
// handed it back: Beta ("X3 ") picked gets Beta's, not those of "X3" (Alfa); a lone "X4 " (Gamma)
// picked gets Gamma's; "X3" typed by hand is Alfa. Asked and declined, the payment cancelled.
TEST_P(GrabarFactura, LasCondicionesDelClienteSonLasDelQueLaBusquedaDevuelve) {
    // Adds the customers whose codes differ in a blank at the end, which is what this test turns
    // on.
    contactosConBlancos(vm());
    // Three scales of discount and three of increment with different percentages: 1 and 10, 12.5
    // and 30, 5 and 7. The last statement gives all customers the same term and tax, so nothing
    // but the scale tells them apart.
    for (const char *sql :
         {"INSERT INTO ClientesFDescuentos (IdClienteFDescuento, IdCompania, Activo) VALUES (1, 1, 1), (2, 1, 1), "
          "(3, 1, 1)",
          "INSERT INTO ClientesFDescuentosDetalle (IdCompania, IdClienteFDescuento, Desde, Hasta, Pct) VALUES "
          "(1, 1, 0, 100000, 1), (1, 2, 0, 100000, 12.5), (1, 3, 0, 100000, 5)",
          "INSERT INTO ClientesFIncrementos (IdClienteFIncremento, IdCompania, Activo, Pct) VALUES (1, 1, 1, 0), "
          "(2, 1, 1, 0), (3, 1, 1, 0)",
          "INSERT INTO ClientesFIncrementosDetalle (IdCompania, IdClienteFIncremento, Desde, Hasta, Pct) VALUES "
          "(1, 1, 0, 100000, 10), (1, 2, 0, 100000, 30), (1, 3, 0, 100000, 7)",
          "UPDATE Clientes SET IdTermino = 'CO', IdVendedor = 'V1', ConImpuesto = 1"})
        vm().ejecutar(QString::fromLatin1(sql));
    // Customer and scale share one number, so the percentages shown in the questions tell which
    // customer the save took.
    for (const auto &[codigo, escala] : {std::pair{"X3", 1}, {"X3 ", 2}, {"X4 ", 3}})
        vm().ejecutar(QStringLiteral("UPDATE Clientes SET IdClienteFDescuento = :e, IdClienteFIncremento = :e WHERE "
                                     "IdCliente = :k"),
                      {{"e", escala}, {"k", QString::fromLatin1(codigo)}});
    const struct {
        const char *tecleado, *elegido, *descuento, *incremento;
    } casos[] = {{"X", "Beta", "12.5", "30"}, {"X", "Gamma", "5", "7"}, {"X3", nullptr, "1", "10"}};
    const QString pregunta = QStringLiteral("Este cliente posee una condición de %1 de %2%.\r\n\r\nAplicar condición?");
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.tecleado) + " " + (c.elegido ? c.elegido : ""));
        TfmFacturacion *w = abrir();
        ASSERT_TRUE(w);
        // "X" matches more than one customer and opens the search. "X3" is a full code and is
        // taken at once, so there is no dialog to answer.
        alDialogo = c.elegido ? elegirUnaVez(QString::fromLatin1(c.elegido)) : nullptr;
        cliente(w, c.tecleado);
        alDialogo = nullptr;
        ASSERT_TRUE(activar(*principal)); // back from the search
        linea(w, "1");
        mensajes.mostrados.clear();
        // Two answers for two questions. Both are declined, since the test looks at the
        // percentages and not at how they are applied.
        mensajes.respuestas = {QMessageBox::No, QMessageBox::No};
        alDialogo = [](QDialog &) { return int(QDialog::Rejected); }; // the payment
        f12(w);
        alDialogo = nullptr;
        // The discount is asked first and the increment second, both with the scale of the same
        // customer.
        EXPECT_EQ(mensajes.textos(),
                  (QStringList{pregunta.arg(QStringLiteral("descuento"), QLatin1String(c.descuento)),
                               pregunta.arg(QStringLiteral("incremento"), QLatin1String(c.incremento))}));
        EXPECT_EQ(contar("Transacciones"), 0);
        // Replaces the list and does not add to it; the one answer wanted now is the Yes to
        // closing with a line unsaved.
        mensajes.respuestas = {QMessageBox::Yes};
        w->parentWidget()->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A step of the lines that fails on the database (reported, and the program goes on) leaves them as
// before it. The product cell read while the product table is gone: once it is back, the quantity
// typed next is the line's and F12 saves it. The inventory query's selection whose product load
// fails the same way: a line typed by hand afterwards takes its product's list price, not a price of
// the query.
TEST_P(GrabarFactura, TrasUnPasoFallidoDeLasLineasLaCeldaSiguienteSeTomaYElPrecioEsElDeLista) {
    productoDeVenta("P2", "Estufa", 100);
    tdm.Sesion.IdAlmacen = QStringLiteral("01");
    tdm.Sesion.pctImpuestoDeVenta = Dinero::desdeDouble(18);
    TfmFacturacion *w = abrirEnLineas(206);
    ASSERT_TRUE(w);
    const auto columna = [w](const char *campo) { return w->qrDetalle->indiceCampo(QLatin1String(campo)); };
    // The line the grid stands on, as typed so far.
    const auto enLinea = [w](const char *campo) { return w->qrDetalle->valor(QLatin1String(campo)); };
    teclear(QStringLiteral("P1"));
    pulsar(Qt::Key_Tab);
    esperarVarios();
    ASSERT_EQ(enLinea("IdProducto").toString(), QStringLiteral("P1"));
    mensajes.mostrados.clear();
    // Renaming the table makes whatever reads it fail with an error of the database itself. It has
    // to be renamed back before the next step that needs products.
    const auto productosFuera = [this](bool fuera) {
        vm().ejecutar(fuera ? QStringLiteral("ALTER TABLE Productos RENAME TO ProductosFuera")
                            : QStringLiteral("ALTER TABLE ProductosFuera RENAME TO Productos"));
    };
    // Exactly one message, an error that names the table, whatever its capitals, as the two
    // engines may word it differently. The list is then emptied for the checks that follow.
    const auto unError = [this] {
        ASSERT_EQ(mensajes.mostrados.size(), 1u) << mensajes.textos().join(u'|').toStdString();
        EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Error);
        EXPECT_TRUE(mensajes.mostrados[0].texto.contains(QStringLiteral("productos"), Qt::CaseInsensitive))
            << mensajes.mostrados[0].texto.toStdString();
        mensajes.mostrados.clear();
    };

    productosFuera(true);
    // The same product is typed again, so the cell has to read the product while the table is
    // away. The line itself is already complete and must survive.
    escribirEnCelda(*w->gridLineas, 0, columna("IdProducto"), QStringLiteral("P1"));
    pulsar(Qt::Key_Tab);
    esperarVarios();
    productosFuera(false);
    unError();
    // The first cell typed after the failure. If the failed step had left the lines marked as
    // busy, this quantity would be ignored.
    clicEnCelda(*w->gridLineas, 0, columna("Cantidad"));
    pulsar(Qt::Key_A, Qt::ControlModifier);
    teclear(QStringLiteral("5"));
    pulsar(Qt::Key_Return);
    esperarVarios();
    EXPECT_EQ(Dinero::desdeVariant(enLinea("Cantidad")), Dinero(5));
    const int trabajo = w->FIdTransaccion;
    pagarTodo();
    f12(w);
    alDialogo = nullptr;
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(Dinero::desdeVariant(valor(QStringLiteral("SELECT Cantidad FROM TransaccionesDetalle WHERE "
                                                        "IdTransaccion = :t"),
                                         {{"t", trabajo}})),
              Dinero(5));

    // The query's "Fact." with another window in front: from a click, the invoice's action; the
    // invoice comes forward and loads the selection.
    principal->AbrirVentana(218);
    esperarVarios();
    // Stands in for the inventory query's window, with its selection of P1 at 100.00. The guard
    // takes it away at the end, as other tests share the same place.
    consultaInventarioAbierta() = std::make_shared<SeleccionDeLaConsulta>();
    const auto sinConsulta = qScopeGuard([] { consultaInventarioAbierta().reset(); });
    tdm.ProductosSeleccionados = true;
    productosFuera(true);
    // Triggered from the event loop, as a click would do, and therefore during the wait on the
    // next line, while the product table is still away.
    QTimer::singleShot(0, principal->Accion(QStringLiteral("acVentFacturacion")), &QAction::trigger);
    esperarVarios();
    productosFuera(false);
    unError();
    // The invoice that was already open came forward; no second one was opened.
    ASSERT_EQ(principal->Area()->activeSubWindow()->widget(), w);
    // The line of the selection is there although its product could not be loaded.
    ASSERT_EQ(w->qrDetalle->filasLeidas(), 1);
    clicEnCelda(*w->gridLineas, 0, columna("ProductoNombre"));
    pulsar(Qt::Key_Insert);
    esperarVarios();
    ASSERT_EQ(w->qrDetalle->estado(), ConjuntoDatos::Estado::Insercion);
    // Row 1 is the line being inserted, with the one from the selection beside it.
    escribirEnCelda(*w->gridLineas, 1, columna("IdProducto"), QStringLiteral("P2"));
    pulsar(Qt::Key_Tab);
    esperarVarios();
    EXPECT_EQ(enLinea("IdProducto").toString(), QStringLiteral("P2"));
    // 10.00 is the list price of P2. A 100.00 here would mean that the failed load had left the
    // query's prices in force for lines typed by hand.
    EXPECT_EQ(Dinero::desdeVariant(enLinea("Valor")), Dinero(10));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}
