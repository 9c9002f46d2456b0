// The serial numbers of a product that has them follow its saved lines in every window that captures
// them, driven by keys and clicks: a deleted line or a lowered quantity leaves no serial behind as
// moved, a serial in stock is never received again, and a void gives its serials back. After each
// save every serial the dialogs offer counts 1 and there are as many as the product has in stock
// (every unit of the fixture carries a serial).
#include "BuscarPorNumero.h"
#include "CajaCodigo.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "ComprobarInvariantes.h"
#include "ConVentanaPrincipal.h"
#include "GrillaLineas.h"
#include "TfmAjuste.h"
#include "TfmDevolucionDeCompra.h"
#include "TfmDevolucionDeVenta.h"
#include "TfmDlgSeriales.h"
#include "TfmFacturacion.h"
#include "TfmMain.h"
#include "TfmReciboDeMercancia.h"
#include "TfmSalidaDeAlmacen.h"
#include "VentanasCuentas.h"
#include "VentanasDocumentosVenta.h"
#include "VentanasFacturacion.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"
#include "spSerialesDisponibles.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// The window a row is about. The helpers use its window id and the document type it saves: Factura
// 206 and 4, PuntoDeVenta 218 and 27, DevolucionDeVenta 208 and 19, Recibo 104 and 9,
// AjusteDeEntrada 306 and 17, AjusteDeSalida 307 and 18, SalidaDeAlmacen 311 and 32,
// DevolucionDeCompra 105 and 22. Mixing the two numbers makes a query count the wrong documents.
enum class Cual {
    Factura,
    PuntoDeVenta,
    DevolucionDeVenta,
    Recibo,
    AjusteDeEntrada,
    AjusteDeSalida,
    SalidaDeAlmacen,
    DevolucionDeCompra
};
// The order of the values matters: the test sends every case from AnuladaTrasSuDevolucion on to
// `posterior` by comparing with >=. A new case of that kind goes after it, and a plain one before
// it, or it runs through the wrong branch.
enum class Caso {
    LineaBorrada,          // the line of P2 deleted after its serials were taken
    CantidadBajada,        // the quantity of P2 lowered below its serials
    SerialEnExistencia,    // S-1, in stock, typed as coming in
    QuitadoYVueltoAEntrar, // a receipt modified: its serial removed and entered again
    AnuladoYOtraVez,       // a receipt voided, then its serial received again
    AnuladaYVendido,       // a purchase return voided, then its serial sold
    // Refused until the later document is voided, then accepted:
    AnuladaTrasSuDevolucion,    // a sale or receipt voided while its return is live
    AnuladoTrasVenderSuSerial,  // a document that brought the serial in voided after it was sold
    AnuladaTrasVolverSuSerial,  // a document that took the serial out voided after it came in again
    ModificadoSinSerialVendido, // a receipt modified to drop a serial sold since
    GrabadaTrasAnularSuRecibo,  // a purchase return saved after the receipt it was brought from was voided
};

// The refusal expected by all the lowered-quantity rows. Each of them takes two serials of P2 and
// then sets the quantity to 1, so one text serves them all.
const QString deMas = QStringLiteral("El producto P2 tiene 2 seriales para una cantidad de 1.");

// One scenario of the table. `nombre` is used as the trace text, so a failure inside a shared
// helper still says which row it came from.
struct Fila {
    const char *nombre;
    Cual ventana;
    Caso caso;
};
// The rows run in this order on one database, and each inherits the stock left by those before it.
// S-1 has to stay in stock until the voided purchase return sells it at its end, so the rows that
// type S-1 come earlier. The rows after it use serials of their own, S-50 and up. Receipt 12 is
// returned by two rows, which works because the first one voids its return. A new row needs unused
// serials.
const Fila filas[] = {
    {"factura, línea borrada", Cual::Factura, Caso::LineaBorrada},
    {"factura, cantidad bajada", Cual::Factura, Caso::CantidadBajada},
    {"devolución de venta, línea borrada", Cual::DevolucionDeVenta, Caso::LineaBorrada},
    {"devolución de venta, cantidad bajada", Cual::DevolucionDeVenta, Caso::CantidadBajada},
    {"recibo, línea borrada", Cual::Recibo, Caso::LineaBorrada},
    {"recibo, cantidad bajada", Cual::Recibo, Caso::CantidadBajada},
    {"ajuste de salida, línea borrada", Cual::AjusteDeSalida, Caso::LineaBorrada},
    {"ajuste de salida, cantidad bajada", Cual::AjusteDeSalida, Caso::CantidadBajada},
    {"recibo, serial en existencia", Cual::Recibo, Caso::SerialEnExistencia},
    {"devolución de venta, serial en existencia", Cual::DevolucionDeVenta, Caso::SerialEnExistencia},
    {"ajuste de entrada, serial en existencia", Cual::AjusteDeEntrada, Caso::SerialEnExistencia},
    {"recibo modificado, serial quitado y vuelto a entrar", Cual::Recibo, Caso::QuitadoYVueltoAEntrar},
    {"recibo anulado, su serial recibido otra vez", Cual::Recibo, Caso::AnuladoYOtraVez},
    {"devolución de compra anulada, su serial vendido", Cual::DevolucionDeCompra, Caso::AnuladaYVendido},
    {"factura anulada tras su devolución", Cual::Factura, Caso::AnuladaTrasSuDevolucion},
    {"punto de venta anulado tras su devolución", Cual::PuntoDeVenta, Caso::AnuladaTrasSuDevolucion},
    {"recibo anulado tras vender su serial", Cual::Recibo, Caso::AnuladoTrasVenderSuSerial},
    {"recibo anulado tras su devolución de compra", Cual::Recibo, Caso::AnuladaTrasSuDevolucion},
    {"devolución de compra anulada tras volver su serial", Cual::DevolucionDeCompra, Caso::AnuladaTrasVolverSuSerial},
    {"ajuste de salida anulado tras volver su serial", Cual::AjusteDeSalida, Caso::AnuladaTrasVolverSuSerial},
    {"salida de almacén anulada tras volver su serial", Cual::SalidaDeAlmacen, Caso::AnuladaTrasVolverSuSerial},
    {"devolución de venta anulada tras vender su serial", Cual::DevolucionDeVenta, Caso::AnuladoTrasVenderSuSerial},
    {"ajuste de entrada anulado tras vender su serial", Cual::AjusteDeEntrada, Caso::AnuladoTrasVenderSuSerial},
    {"recibo modificado sin un serial ya vendido", Cual::Recibo, Caso::ModificadoSinSerialVendido},
    {"devolución de compra grabada tras anular su recibo", Cual::DevolucionDeCompra, Caso::GrabadaTrasAnularSuRecibo},
};

// The question asked before any void. It is expected ahead of the refusal as well, because the
// person confirms first and the document is checked afterwards.
const QString seguroAnular = QStringLiteral("Seguro desea anular este documento?");
// The refusal names the return by its document number, not by its IdTransaccion, so callers pass
// what `ultimo` gives.
QString conDevolucion(int numero) {
    return QStringLiteral("No es posible anular este documento, debido que el mismo tiene la devolución %1; anule "
                          "primero la devolución.")
        .arg(numero);
}
// Expected when undoing a document would take out a serial that has already left stock. It names
// the product, unlike the text the serial dialog shows while typing.
QString serialVendido(const char *serial) {
    return QStringLiteral("El serial %1 del producto P2 ya no está disponible.").arg(QLatin1String(serial));
}
// The opposite refusal: undoing the document would bring in a serial that is already in stock,
// which would make it count 2. The dialog's own message for a typed serial is shorter and doesn't
// mention P2.
QString serialDeVuelta(const char *serial) {
    return QStringLiteral("El serial %1 del producto P2 ya está en existencia.").arg(QLatin1String(serial));
}

// The finder of the sale a return brings in, answered as a person does: the point of sale picked
// in its document box when asked for, then the number typed and OK.
std::function<int(QDialog &)> buscarVentaDeDevolucion(const QString &numero, bool puntoDeVenta) {
    // Both values are captured by copy, because the handler runs later, when the dialog opens, and
    // by then the caller's temporary string is gone.
    return [numero, puntoDeVenta](QDialog &d) {
        // For an invoice, or a dialog of another class, this block is skipped and the number is
        // typed straight away. For the point of sale the dialog is shown and the next entry of its
        // document box is chosen with Down and Return. The keys go to whatever holds the focus, so
        // a dialog that can't be activated is rejected rather than sending them elsewhere.
        if (auto *p = qobject_cast<TfmDlgEditarParam *>(&d); p && puntoDeVenta) {
            d.show();
            if (!activar(d)) return int(QDialog::Rejected);
            clic(p->cmbDocumento);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        return buscarPorNumero(numero)(d);
    };
}

// Drives the real windows with keys and clicks over a small hand-written database. The helpers
// fall into layers: keys and focus, then one document typed per window (`factura`, `recibo`,
// `ajuste` and the two returns), then whole saves and voids, and on top of them `posterior`.
// Helpers that type a document leave it unsaved unless they say otherwise, so the caller can still
// change it before F12.
class SerialesEnVentanas : public ConVentanaPrincipal {
protected:
    // Registers the window groups the rows open, then seeds the data, before the main window is
    // entered.
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasFacturacion(registro);
        registrarVentanasCuentas(registro);
        registrarVentanasDocumentosVenta(registro);
        registrarVentanasInventario(registro);
        // P1 is the product without serials and P2 the one with them. P2 starts with 3 in stock
        // and exactly three serials, the equality later checked after each row. The counters keep
        // two ranges apart: window documents get ids above 5000 and numbers from the 100 set here,
        // while those written here have ids 900 to 903. Sales 41 and 42 and receipt 12 carry no
        // serials, so the returns made from them can be given the ones a row needs.
        const char *sql[] = {
            "INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, Cuotas, Orden) VALUES (1, "
            "'CR', 'Credito', 30, 0, 1)",
            "INSERT INTO Vendedores (IdCompania, IdVendedor, VendedorNombre) VALUES (1, 'V1', 'Vendedor uno')",
            "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, IdTermino, IdVendedor, ConImpuesto) VALUES "
            "(1, 'C1', 'Colmado', 'CR', 'V1', 0)",
            "INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden) VALUES ('CREDITO', 0, 1)",
            "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, IdMoneda) VALUES (1, "
            "'S1', 'Suplidor uno', 'LOCAL', 'RD')",
            "INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, Orden, Activo) VALUES (1, 'Unidad', 1, 1)",
            "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, IdMoneda, "
            "IdMonedaDeCompra, Precio, FOB, CostoUltimo, CostoPromedio, ConImpuesto, ConImpuestoIncluido, "
            "ConInventario, ConSerial, IdProductoUnidadDeVenta, IdProductoUnidadDeCompra, IdProductoUnidadBase, "
            "Activo) VALUES (1, 'P1', 'Tornillo', 'Tornillo', 'RD', 'RD', 10, 5, 5, 5, 0, 0, 1, 0, 'Unidad', "
            "'Unidad', 'Unidad', 1), (1, 'P2', 'Nevera', 'Nevera', 'RD', 'RD', 100, 50, 50, 50, 0, 0, 1, 1, "
            "'Unidad', 'Unidad', 'Unidad', 1)",
            "INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) VALUES (1, 'P1', "
            "'Unidad', 1), (1, 'P2', 'Unidad', 1)",
            "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden) "
            "VALUES (1, '01', 'P1', 10, 0, 0), (1, '01', 'P2', 3, 0, 0)",
            "INSERT INTO Almacenes (IdCompania, IdAlmacen, AlmacenNombre, Activo) SELECT 1, '01', 'Principal', 1 "
            "WHERE NOT EXISTS (SELECT 1 FROM Almacenes WHERE IdCompania = 1 AND IdAlmacen = '01')",
            "UPDATE Documentos SET Numero = 100, Inc = 1 WHERE IdCompania = 1 AND IdSucursal = 1",
            "UPDATE UltimosId SET IdTransaccion = 5000 WHERE IdCompania = 1 AND IdSucursal = 1",
            // S-1, S-2 and S-3 came in with an entry adjustment of P2.
            "INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, Numero, strNumero, Fecha, "
            "IdMoneda, Tasa, TasaL, TotalGeneral, Status) VALUES (1, 1, 17, 900, 1, '1', '2026-01-02T00:00:00.000', "
            "'RD', 1, 1, "
            "150, 'A')",
            "INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
            "IdTransaccionDetalle, IdAlmacen, IdProducto, ProductoNombre, Cantidad, IdProductoUnidad, Unidad, Valor, "
            "Total, ConSerial) VALUES (1, 1, 17, 900, 1, '01', 'P2', 'Nevera', 3, 'Unidad', 1, 50, 150, 1)",
            "INSERT INTO MovimientosSeriales (IdCompania, IdSucursal, IdTransaccion, IdDocumento, IdProducto, Serial) "
            "VALUES (1, 1, 900, 17, 'P2', 'S-1'), (1, 1, 900, 17, 'P2', 'S-2'), (1, 1, 900, 17, 'P2', 'S-3')",
            // Sales without serials: 41 of a P1 and two P2, 42 of one P2.
            "INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, Numero, strNumero, Fecha, "
            "IdMoneda, Tasa, TasaL, IdContacto, ContactoNombre, IdTermino, IdVendedor, pctImpuesto, TotalGeneral, "
            "Status, TipoCF) VALUES (1, 1, 4, 901, 41, '41', '2026-01-03T00:00:00.000', 'RD', 1, 1, 'C1', 'Colmado', "
            "'CR', 'V1', "
            "0, 210, 'A', '02'), (1, 1, 4, 902, 42, '42', '2026-01-03T00:00:00.000', 'RD', 1, 1, 'C1', 'Colmado', "
            "'CR', 'V1', 0, "
            "100, 'A', '02')",
            "INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
            "IdTransaccionDetalle, IdAlmacen, IdProducto, ProductoNombre, IdMoneda, Cantidad, IdProductoUnidad, "
            "Unidad, Valor, Total, ConInventario, ConSerial) VALUES (1, 1, 4, 901, 1, '01', 'P1', 'Tornillo', 'RD', "
            "1, 'Unidad', 1, 10, 10, 1, 0), (1, 1, 4, 901, 2, '01', 'P2', 'Nevera', 'RD', 2, 'Unidad', 1, 100, 200, "
            "1, 1), (1, 1, 4, 902, 1, '01', 'P2', 'Nevera', 'RD', 1, 'Unidad', 1, 100, 100, 1, 1)",
            // A receipt of one P2 from S1, without serials, for the purchase return to bring in.
            "INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, Numero, strNumero, Fecha, "
            "IdMoneda, Tasa, TasaL, IdContacto, ContactoNombre, IdTermino, TotalGeneral, Status) VALUES (1, 1, 9, "
            "903, 12, '12', '2026-01-02T00:00:00.000', 'RD', 1, 1, 'S1', 'Suplidor uno', 'CR', 50, 'A')",
            "INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
            "IdTransaccionDetalle, IdAlmacen, IdProducto, ProductoNombre, Cantidad, IdProductoUnidad, Unidad, Valor, "
            "FOB, Total, ConSerial) VALUES (1, 1, 9, 903, 1, '01', 'P2', 'Nevera', 1, 'Unidad', 1, 50, 50, 50, 1)",
        };
        // Run one by one in the order written, with the product and stock rows before the
        // documents that name them.
        for (const char *s : sql)
            vm().ejecutar(QString::fromUtf8(s));
    }
    // Sets the session values the windows work with. Warehouse 01 is the one whose stock is
    // checked, and CR is the term seeded above for both buying and selling. The credit
    // notification and the cash drawer are turned off, so a normal save is expected to show no
    // message.
    void despuesDeEntrar() override {
        Sesion &s = tdm.Sesion;
        s.IdAlmacen = QStringLiteral("01");
        s.IdTerminoDeCompra = s.IdTerminoDeVenta = QStringLiteral("CR");
        s.DecimalesEnValores = 2;
        s.ConReservaEnInventario = false;
        s.PuedeAbrirCaja = s.NotificarCreditoEnDevolucion = false;
        s.PuedeVerCostos = true;
    }

    // Opens a window by id and returns it as W, or null if the active window is of another class.
    // The two permission strings are filled with '1' first, in each call, so access rights don't
    // get in the way of the rows. Callers must check the result before using it.
    template <typename W> W *abrir(int id) {
        principal->eCompras = principal->bCompras = QString(20, u'1');
        principal->AbrirVentana(id);
        esperar();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return qobject_cast<W *>(marco ? marco->widget() : nullptr);
    }
    // Handling one event can post others, such as focus changes or a queued reload, so several
    // rounds are run instead of one. Deferred deletions aren't covered by this; `cerrar` deals
    // with them.
    static void esperar() {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
    // Sends the key to the widget that has the focus, as a keyboard would, and not to a chosen
    // control. The ASSERT leaves only this function, so a caller goes on after a failure; the test
    // looks at HasFatalFailure at the end of the row.
    static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget *foco = QApplication::focusWidget();
        ASSERT_TRUE(foco) << "no control has the focus";
        QTest::keyClick(foco, k, m);
        esperar();
    }
    // Activates the main window first, because a click gives the keyboard focus only in an active
    // window, and the keys that follow depend on it.
    void enfocar(QWidget *w) {
        ASSERT_TRUE(activar(*principal));
        clic(w);
        esperar();
    }
    void boton(QToolButton *b) {
        ASSERT_TRUE(activar(*principal));
        clic(b);
        esperar();
    }
    // Focus from `desde` by Tab until it reaches the grid.
    void alaGrilla(QWidget *desde, QAbstractItemView *grilla) {
        // With a null `desde` the walk starts from the present focus. A cell's editor is a child
        // of the grid, hence the isAncestorOf test. The limit of 60 turns a broken tab order into
        // a failure instead of an endless loop.
        if (desde) enfocar(desde);
        for (int i = 0; i < 60; ++i) {
            QWidget *f = QApplication::focusWidget();
            if (f && (f == grilla || grilla->isAncestorOf(f))) return;
            tecla(Qt::Key_Tab);
        }
        ADD_FAILURE() << "the grid never took the focus";
    }
    // The serial dialog as a clerk fills it: each serial typed and entered, then "Aceptar".
    void seriales(const QStringList &tecleados) {
        // This only prepares the answer. The dialog opens later, from a button or from the end of
        // a line, so the caller keeps `alDialogo` set until then and clears it afterwards. The
        // list is captured by copy for the same reason. A serial typed a second time is sent as
        // typed, which some rows use to remove it.
        alDialogo = [tecleados](QDialog &d) {
            return dirigirDialogo(d, [tecleados](QDialog &x) {
                auto *s = qobject_cast<TfmDlgSeriales *>(&x);
                if (!s) return;
                for (const QString &serial : tecleados) {
                    clic(s->txtSerial);
                    teclear(serial);
                    QTest::keyClick(s->txtSerial, Qt::Key_Return);
                }
                clic(s->bbAceptar);
            });
        };
    }
    // Ctrl+Del on the grid's row `fila`, answered "Sí".
    void borrarFila(QAbstractItemView *grilla, int fila, int columna) {
        // The answer is queued before the key is sent, because the question is shown while the key
        // is being handled. It is added to the queue, not put in place of it, so an unused answer
        // left there would be taken first.
        ASSERT_TRUE(activar(*principal));
        clicEnCelda(*grilla, fila, columna);
        esperar();
        mensajes.respuestas.push_back(QMessageBox::Yes);
        QTest::keyClick(grilla, Qt::Key_Delete, Qt::ControlModifier);
        esperar();
    }
    // "Cantidad" of the grid's row `fila` typed over and left with Tab.
    void cantidad(QAbstractItemView *grilla, int fila, int columna, const char *q) {
        // The Tab matters: the new quantity counts once the cell is left, so a save right after
        // typing would otherwise find the editor still open.
        ASSERT_TRUE(activar(*principal));
        escribirEnCelda(*grilla, fila, columna, QString::fromLatin1(q));
        tecla(Qt::Key_Tab);
    }
    void f(QWidget *referencia, Qt::Key k) {
        enfocar(referencia);
        tecla(k);
    }
    // Closes the window whose document was refused, cancelling it.
    void cerrar(QWidget *w) {
        // Answers Yes to the question about discarding the document. The window's parent is its
        // MDI frame, and that is what gets closed. Pending deletions are then delivered by hand,
        // since processEvents doesn't do it here, so `w` must not be used after this call. The
        // answers are emptied in case the question wasn't asked.
        mensajes.respuestas = {QMessageBox::Yes};
        w->parentWidget()->close();
        esperar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mensajes.respuestas.clear();
    }
    // Turns an IdTransaccion into the number a person types in the finder. If nothing was saved
    // under that id the value converts to 0, which callers can treat as a failure.
    int numero(int documento, int id) {
        return vm()
            .valor(QStringLiteral("SELECT Numero FROM Transacciones WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                  "IdDocumento = :d AND IdTransaccion = :t"),
                   {{"d", documento}, {"t", id}})
            .toInt();
    }
    // Counts the documents of a type saved through the windows. The seeded ones and those from
    // `entrada` and `salidaDeAlmacen` have ids below 5000 and stay out, so a difference of 1 or 0
    // tells a save from a refusal.
    int grabados(int documento) {
        return vm()
            .valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdDocumento = :d AND IdTransaccion > 5000"),
                   {{"d", documento}})
            .toInt();
    }
    // The messages shown since the last look, exactly; then forgotten.
    void mostrados(const QStringList &esperados) {
        // Compares the whole list, so an unexpected message fails as surely as an absent one.
        // Clearing it afterwards makes each call answer for its own step; a message that isn't
        // looked at will fail the next call.
        EXPECT_EQ(mensajes.textos(), esperados);
        mensajes.mostrados.clear();
    }
    // Every serial offered counts 1, as many as P2 has in stock; the ledgers hold.
    void comoLaExistencia(const ComprobarInvariantes &inv) {
        // Asks the database for the serials on offer, the same source the dialogs rely on, and
        // compares their number with the stock of P2. For example, P2 starts at 3; the receipt of
        // S-9 and S-10 makes it 5, the return of S-12 makes it 6 and the adjustment of S-13 makes
        // it 7, and after each row there must be as many serials, each counting 1.
        const auto ofrecidos = db::spSerialesDisponibles(vm(), 2, 1, 1, 0, 18, QStringLiteral("P2"));
        QStringList nombres;
        for (const auto &d : ofrecidos) {
            nombres << d.Serial;
            EXPECT_EQ(d.Existencia, 1) << d.Serial.toStdString();
        }
        const Dinero existencia = Dinero::desdeVariant(vm().valor(QStringLiteral(
            "SELECT Existencia FROM InventarioExistencias WHERE IdAlmacen = '01' AND IdProducto = 'P2'")));
        EXPECT_EQ(Dinero(int(ofrecidos.size())), existencia) << nombres.join(u' ').toStdString();
        // `inv` was made before the rows began, so what it reports is what they changed. Only the
        // first difference is printed.
        const std::vector<std::string> r = inv.diferencias(vm());
        EXPECT_TRUE(r.empty()) << (r.empty() ? std::string() : r.front());
    }

    // A serial of P2 in stock: an entry adjustment of one P2 that brought it in.
    void entrada(const char *serial) {
        // Writes by hand what an entry adjustment would: header, line, serial and stock. All four
        // are needed, because a serial without its unit in stock, or the reverse, would make the
        // later check fail for a reason unrelated to the row. The id doubles as the number, the
        // first being 951.
        const int id = ++fijos_;
        // The parameters are built once, and each statement below receives just those it names.
        const db::Parametros p{{"t", id}, {"n", id}, {"sr", QLatin1String(serial)}};
        vm().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                     "Numero, strNumero, Fecha, IdMoneda, Tasa, TasaL, TotalGeneral, Status) VALUES "
                                     "(1, 1, 17, :t, :n, '', '2026-01-02', 'RD', 1, 1, 50, 'A')"),
                      {p[0], p[1]});
        vm().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                     "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, ProductoNombre, "
                                     "Cantidad, IdProductoUnidad, Unidad, Valor, Total, ConSerial) VALUES (1, 1, 17, "
                                     ":t, 1, '01', 'P2', 'Nevera', 1, 'Unidad', 1, 50, 50, 1)"),
                      {p[0]});
        vm().ejecutar(QStringLiteral("INSERT INTO MovimientosSeriales (IdCompania, IdSucursal, IdTransaccion, "
                                     "IdDocumento, IdProducto, Serial) VALUES (1, 1, :t, 17, 'P2', :sr)"),
                      {p[0], p[2]});
        vm().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = Existencia + 1 WHERE IdAlmacen = "
                                     "'01' AND IdProducto = 'P2'"));
    }
    // A warehouse issue of one P2 taking `serial` out of stock; its number.
    int salidaDeAlmacen(const char *serial) {
        // Shares the counter with `entrada`, so their ids and numbers can't collide. The serial
        // must be in stock beforehand; callers bring it in with `entrada`.
        const int id = ++fijos_;
        vm().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                     "Numero, strNumero, Fecha, IdMoneda, Tasa, TasaL, TotalGeneral, Status) VALUES "
                                     "(1, 1, 32, :t, :n, '', '2026-01-02', 'RD', 1, 1, 0, 'A')"),
                      {{"t", id}, {"n", id}});
        vm().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                     "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, ProductoNombre, "
                                     "Cantidad, IdProductoUnidad, Unidad, Valor, Total, ConSerial) VALUES (1, 1, 32, "
                                     ":t, 1, '01', 'P2', 'Nevera', 1, 'Unidad', 1, 0, 0, 1)"),
                      {{"t", id}});
        vm().ejecutar(QStringLiteral("INSERT INTO MovimientosSeriales (IdCompania, IdSucursal, IdTransaccion, "
                                     "IdDocumento, IdProducto, Serial) VALUES (1, 1, :t, 32, 'P2', :sr)"),
                      {{"t", id}, {"sr", QLatin1String(serial)}});
        // The issue lowers Reserva and leaves Existencia as it was, unlike `entrada`, which raises
        // Existencia. A row that uses it must void the issue before the serials are compared with
        // the stock again.
        vm().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Reserva = Reserva - 1 WHERE IdAlmacen = '01' "
                                     "AND IdProducto = 'P2'"));
        return id;
    }
    // The number of the last document of that kind the windows saved.
    int ultimo(int documento) {
        // The numbers grow by 1 with each save, so the highest is the latest. It gives 0 when the
        // windows have saved none, and callers that depend on it check for that.
        return vm()
            .valor(QStringLiteral("SELECT MAX(Numero) FROM Transacciones WHERE IdDocumento = :d AND IdTransaccion > "
                                  "5000"),
                   {{"d", documento}})
            .toInt();
    }
    // Every row a void or save could write: headers, lines, serials, stock, receivables, payables.
    QString foto() {
        // Joins the rows into one text, to be compared before and after a refused action. Each
        // query has an ORDER BY, because without it the engine may return the same rows in another
        // order and the texts would differ with nothing changed.
        QString r;
        for (const char *sql :
             {"SELECT IdDocumento, IdTransaccion, Status, TotalGeneral, Referencia FROM Transacciones ORDER BY "
              "IdDocumento, IdTransaccion",
              "SELECT IdDocumento, IdTransaccion, IdTransaccionDetalle, Cantidad, Total FROM TransaccionesDetalle "
              "ORDER BY IdDocumento, IdTransaccion, IdTransaccionDetalle",
              "SELECT IdDocumento, IdTransaccion, IdProducto, Serial FROM MovimientosSeriales ORDER BY IdDocumento, "
              "IdTransaccion, IdProducto, Serial",
              "SELECT IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden FROM InventarioExistencias ORDER BY "
              "IdAlmacen, IdProducto",
              "SELECT IdDocumento, IdCxcTransaccion, Monto, TotalPagado, Status FROM CxcTransacciones ORDER BY "
              "IdCxcTransaccion",
              "SELECT IdDocumento, IdCxpTransaccion, Monto, TotalPagado, Status FROM CxpTransacciones ORDER BY "
              "IdCxpTransaccion"})
            vm().recorrer(QString::fromLatin1(sql), {}, [&r](const QSqlQuery &q) {
                // Goes by the record's own column count, so a column can be added to a query above
                // without touching this loop.
                for (int i = 0; i < q.record().count(); ++i)
                    r += q.value(i).toString() + u'|';
                r += u'\n';
            });
        return r;
    }
    // "Anular" (F6) in the window of `ventana` on the document of that number, "Sí" to the question.
    void anularEn(int ventana, int numero) {
        // Opens the window through its base class, so one helper serves all the document windows.
        // The base pointer is why the reference box is found by its object name. Both answers are
        // set before F6: the finder gets the number, then the question gets Yes. They are cleared
        // afterwards whether or not they were used.
        auto *w = abrir<TfmDatosTrn>(ventana);
        ASSERT_TRUE(w);
        auto *referencia = w->findChild<QWidget *>(QStringLiteral("dxReferencia"));
        ASSERT_TRUE(referencia);
        alDialogo = buscarPorNumero(QString::number(numero));
        mensajes.respuestas = {QMessageBox::Yes};
        f(referencia, Qt::Key_F6);
        alDialogo = nullptr;
        mensajes.respuestas.clear();
    }
    // The void refused with `rechazo` and nothing written.
    void anulacionRechazada(int ventana, int numero, const QString &rechazo) {
        // The picture is taken before the window is opened, so it also catches anything written by
        // finding the document. An equal picture shows that the refused void was undone completely
        // and left no half-voided rows.
        const QString antes = foto();
        anularEn(ventana, numero);
        mostrados({seguroAnular, rechazo});
        EXPECT_EQ(foto(), antes);
    }
    // Accepted means that the question was the only message. This doesn't look at the rows; the
    // stock and serial check at the end of the scenario does.
    void anulada(int ventana, int numero) {
        anularEn(ventana, numero);
        mostrados({seguroAnular});
    }

    // Customer C1, then a P1 (`conP1`) and P2 typed; P2's serials taken by its "Serial" button.
    TfmFacturacion *factura(const QStringList &tomados, bool conP1, const char *cantidadP2, int ventana = 206) {
        // Types an invoice, or a point of sale ticket when `ventana` is 218, and returns it
        // unsaved. It returns null if the window doesn't open.
        auto *w = abrir<TfmFacturacion>(ventana);
        if (!w) return nullptr;
        enfocar(w->cmbContactoCodigo->editor());
        teclear(QStringLiteral("C1"));
        tecla(Qt::Key_Tab);
        enfocar(w->gridLineas->viewport());
        // Any dialog that appears while the customer and the products are typed is closed with the
        // result it already has. The serials have their own handler, set further down.
        alDialogo = [](QDialog &d) { return d.result(); };
        if (conP1) {
            teclear(QStringLiteral("P1\n"));
            esperar();
            tecla(Qt::Key_Down);
        }
        teclear(QStringLiteral("P2\n"));
        esperar();
        // P2 is typed last, so its row is the last one: row 1 when P1 goes before it, row 0 when
        // it is alone. The quantity is set before the serials, since the rows need two serials
        // accepted for a quantity of 2.
        const int fila = w->qrDetalle->filasLeidas() - 1;
        cantidad(w->gridLineas, fila, w->qrDetalle->indiceCampo(QStringLiteral("Cantidad")), cantidadP2);
        // Makes P2's line the current one again after the Tab out of the quantity, because the
        // "Serial" button works on the current line.
        clicEnCelda(*w->gridLineas, fila, w->qrDetalle->indiceCampo(QStringLiteral("ProductoNombre")));
        seriales(tomados);
        boton(w->sbSerial);
        alDialogo = nullptr;
        return w;
    }
    // Sale `venta` brought into a new return; P2's serials (its last line) entered by its "Serial" button.
    TfmDevolucionDeVenta *devolucionDeVenta(const char *venta, const QStringList &tecleados,
                                            bool puntoDeVenta = false) {
        // Returns the window with the sale brought in, its serials entered and the document
        // unsaved, or null if it can't be opened or activated. `venta` is the number of the sale,
        // and `puntoDeVenta` tells the finder to look among the tickets.
        auto *w = abrir<TfmDevolucionDeVenta>(208);
        if (!w) return nullptr;
        alDialogo = buscarVentaDeDevolucion(QString::fromLatin1(venta), puntoDeVenta);
        if (!activar(*principal)) return nullptr;
        clic(w->dxBarMenu->widgetForAction(w->dxFactura));
        esperar();
        // In sale 41 P2 is the second line, so row 1; in sale 42 and in those from `ventaGrabada`
        // it is the only one, row 0. The last row is right in both cases.
        const int fila = w->qrDetalle->filasLeidas() - 1;
        clicEnCelda(*w->gridLineas, fila, w->qrDetalle->indiceCampo(QStringLiteral("ProductoNombre")));
        seriales(tecleados);
        boton(w->sbSerial);
        alDialogo = nullptr;
        // The return needs a form of payment before it is saved, and CREDITO is the one seeded by
        // this fixture.
        elegirEnLista(*w, w->cmbFormaDePago, QStringLiteral("CREDITO"));
        return w;
    }
    // Supplier S1, then each line typed; the serial dialog opens at the end of P2's line.
    TfmReciboDeMercancia *recibo(const std::vector<std::pair<QString, QString>> &lineas, const QStringList &tecleados) {
        // Types a receipt line by line and returns it unsaved. `tecleados` belongs to P2's line;
        // P1 has no serials, so the handler isn't called for it and can stay set through the loop.
        auto *w = abrir<TfmReciboDeMercancia>(104);
        if (!w) return nullptr;
        enfocar(w->cmbContactoCodigo->editor());
        teclear(QStringLiteral("S1"));
        tecla(Qt::Key_Tab);
        alaGrilla(nullptr, w->gridLineas);
        seriales(tecleados);
        for (const auto &[producto, q] : lineas) {
            teclear(producto);
            for (int i = 0; i < 4; ++i)
                tecla(Qt::Key_Tab); // name, warehouse, customer, quantity
            // Selects what the quantity cell already holds, so the typed number replaces it
            // instead of being added to its digits.
            tecla(Qt::Key_A, Qt::ControlModifier);
            teclear(q);
            // Tab along the row until its end starts the next line.
            const int fila = w->gridLineas->currentIndex().row();
            // Counting the columns would break when one is hidden or skipped, so it stops when the
            // current row changes. The limit of 12 ends the loop if the row never does.
            for (int i = 0; i < 12 && w->gridLineas->currentIndex().row() == fila; ++i)
                tecla(Qt::Key_Tab);
        }
        alDialogo = nullptr;
        // Takes the focus out of the grid, so the function keys and clicks that follow start from
        // a known control.
        enfocar(w->dxReferencia);
        return w;
    }
    // Each line typed; Enter on "Costo" opens the serial dialog of P2's line.
    TfmAjuste *ajuste(int id, const std::vector<std::pair<QString, QString>> &lineas, const QStringList &tecleados) {
        // Serves the entry adjustment (306) and the exit adjustment (307), which share a window
        // class. The document is returned unsaved, with the focus outside the grid.
        auto *w = abrir<TfmAjuste>(id);
        if (!w) return nullptr;
        alaGrilla(w->dxReferencia, w->gridLineas);
        seriales(tecleados);
        for (const auto &[producto, q] : lineas) {
            teclear(producto);
            for (int i = 0; i < 3; ++i)
                tecla(Qt::Key_Tab); // name, warehouse, quantity
            tecla(Qt::Key_A, Qt::ControlModifier);
            teclear(q);
            // Two Tabs go from the quantity to "Costo". Changing the order of the grid's columns
            // means changing the counts here and above.
            tecla(Qt::Key_Tab);
            tecla(Qt::Key_Tab);
            tecla(Qt::Key_Return);
        }
        alDialogo = nullptr;
        enfocar(w->dxReferencia);
        return w;
    }
    // A template because the windows keep their lines in different members and types, `qrDetalle`
    // in some and `dxDetalle` in others. Looking the column up by field name keeps the tests
    // independent of its position.
    template <typename D> static int col(D *d, const char *campo) { return d->indiceCampo(QLatin1String(campo)); }
    // A purchase return of the receipt numbered `recibo`, its line's serial typed; saved unless
    // `grabar` is false (the credit's question answered No).
    TfmDevolucionDeCompra *devolucionDeCompra(int recibo, const QStringList &tecleados, bool grabar = true) {
        // Returns the window, or null if it can't be opened or the receipt wasn't brought in. The
        // receipts used here have one line of P2, so any row count but 1 means that the finder
        // failed.
        auto *w = abrir<TfmDevolucionDeCompra>(105);
        if (!w) return nullptr;
        alDialogo = buscarPorNumero(QString::number(recibo));
        if (!activar(*principal)) return nullptr;
        clic(w->dxBarMenu->widgetForAction(w->dxRecMerc));
        esperar();
        if (w->dxDetalle->filasLeidas() != 1) return nullptr;
        clicEnCelda(*w->gridLineas, 0, col(w->dxDetalle, "ProductoNombre"));
        seriales(tecleados);
        boton(w->sbSerial);
        alDialogo = nullptr;
        // With no answer queued, the credit's question is answered No. It is the one message a
        // good save shows, so a second one, such as a refusal, fails the count. With `grabar`
        // false the document stays open for the caller to save later.
        if (grabar) {
            f(w->dxReferencia, Qt::Key_F12);
            EXPECT_EQ(mensajes.textos().size(), 1) << mensajes.textos().join(u'|').toStdString();
            mensajes.mostrados.clear();
        }
        return w;
    }
    // A receipt of one P2 with `serial`, saved; its number.
    int reciboGrabado(const char *serial) {
        // The window's temporary id is the one the document is saved under, and through it the
        // number is found. It is read before F12, while the window still stands on this document.
        // Returns 0 if the window didn't open.
        TfmReciboDeMercancia *w = recibo({{"P2", "1"}}, {QLatin1String(serial)});
        if (!w) return 0;
        const int id = w->IdTransaccionTemp();
        f(w->dxReferencia, Qt::Key_F12);
        mostrados({});
        return numero(9, id);
    }
    // An invoice of one P2 selling `serial`, saved; its number.
    int ventaGrabada(const char *serial, int ventana = 206) {
        // The serial must be in stock. The document type follows the window: 206 saves type 4 and
        // 218 saves type 27, so another window id would need its own type here.
        TfmFacturacion *w = factura({QLatin1String(serial)}, false, "1", ventana);
        if (!w) return 0;
        f(w->dxReferencia, Qt::Key_F12);
        mostrados({});
        return ultimo(ventana == 206 ? 4 : 27);
    }

    // A row of the later documents: the action refused while a later document holds what it
    // would take back, nothing written; that document voided, the action accepted.
    void posterior(const Fila &fila) {
        // Closes the windows between one document and the next, so that the following step starts
        // from a freshly opened one and not from what the last save left on screen.
        const auto cerrarTodas = [this] {
            principal->Area()->closeAllSubWindows();
            esperar();
        };
        // The first three cases share a shape: save a document, save a later one that depends on
        // it, see the first one's void refused, void the later one and then the first. Voiding in
        // reverse order is the rule under test, so the steps can't be swapped.
        switch (fila.caso) {
        case Caso::AnuladaTrasSuDevolucion: {
            // S-71 comes in with the receipt and goes out with its purchase return. While that
            // return is live the refusal must give its number. Once it is voided S-71 is in stock
            // again, and the receipt can be voided and take it out.
            if (fila.ventana == Cual::Recibo) {
                const int recibo = reciboGrabado("S-71");
                cerrarTodas();
                ASSERT_TRUE(devolucionDeCompra(recibo, {"S-71"}));
                const int devolucion = ultimo(22);
                cerrarTodas();
                anulacionRechazada(104, recibo, conDevolucion(devolucion));
                anulada(105, devolucion);
                anulada(104, recibo);
                return;
            }
            // The invoice and the point of sale take the same path with their own serials, S-60
            // and S-61, so the second row doesn't depend on what the first one left.
            const bool pdv = fila.ventana == Cual::PuntoDeVenta;
            const int ventana = pdv ? 218 : 206;
            // The serial has to be in stock before it can be sold. The unit added here remains
            // after both voids, so the row ends with one more in stock than it began with.
            entrada(pdv ? "S-61" : "S-60");
            const int venta = ventaGrabada(pdv ? "S-61" : "S-60", ventana);
            cerrarTodas();
            // The temporary that holds the digits lives until the end of this statement, and the
            // helper copies them into a QString, so passing its constData is valid here.
            TfmDevolucionDeVenta *d =
                devolucionDeVenta(QByteArray::number(venta).constData(), {pdv ? "S-61" : "S-60"}, pdv);
            ASSERT_TRUE(d);
            f(d->dxReferencia, Qt::Key_F12);
            mostrados({});
            const int devolucion = ultimo(19);
            cerrarTodas();
            anulacionRechazada(ventana, venta, conDevolucion(devolucion));
            anulada(208, devolucion);
            anulada(ventana, venta);
            return;
        }
        // Three documents can bring a serial in: a receipt, a sales return and an entry
        // adjustment. Each branch leaves the serial in stock and notes the window and number of
        // the document that brought it; what follows is common to the three.
        case Caso::AnuladoTrasVenderSuSerial: {
            int ventana = 0, documento = 0;
            const char *serial = nullptr;
            // S-70 comes in with the receipt itself, so no `entrada` is needed, and voiding the
            // receipt takes it out again.
            if (fila.ventana == Cual::Recibo) {
                serial = "S-70";
                ventana = 104;
                documento = reciboGrabado(serial);
            } else if (fila.ventana == Cual::DevolucionDeVenta) {
                // Sold, then brought back by the return.
                serial = "S-53";
                // S-53 needs two sales: the first lets the return bring it back, and the one
                // below, common to the branches, sells it again. Only the second one stands in the
                // way of voiding the return.
                ventana = 208;
                entrada(serial);
                const int vendida = ventaGrabada(serial);
                cerrarTodas();
                TfmDevolucionDeVenta *d = devolucionDeVenta(QByteArray::number(vendida).constData(), {serial});
                ASSERT_TRUE(d);
                f(d->dxReferencia, Qt::Key_F12);
                mostrados({});
                documento = ultimo(19);
            } else {
                serial = "S-54";
                ventana = 306;
                TfmAjuste *w = ajuste(306, {{"P2", "1"}}, {serial});
                ASSERT_TRUE(w);
                f(w->dxReferencia, Qt::Key_F12);
                mostrados({});
                documento = ultimo(17);
            }
            // A 0 means that nothing was saved, and the finder would then look for a document that
            // doesn't exist and hide the real failure.
            ASSERT_NE(documento, 0);
            cerrarTodas();
            const int venta = ventaGrabada(serial);
            cerrarTodas();
            // The void would have to take out a serial that has already been sold. After the sale
            // is voided the serial is back in stock, and the same void goes through.
            anulacionRechazada(ventana, documento, serialVendido(serial));
            anulada(206, venta);
            anulada(ventana, documento);
            return;
        }
        // The mirror of the case above: a document took the serial out, and a receipt brought it
        // in again. Voiding the first would return a serial that is already there, making it count
        // 2, so it has to wait for the receipt to be voided.
        case Caso::AnuladaTrasVolverSuSerial: {
            int ventana = 0, documento = 0;
            const char *serial = nullptr;
            if (fila.ventana == Cual::DevolucionDeCompra) {
                serial = "S-50";
                ventana = 105;
                entrada(serial);
                // Receipt 12 has no serials of its own, so S-50, put in stock just before, can be
                // the one that goes out with the return.
                ASSERT_TRUE(devolucionDeCompra(12, {serial}));
                documento = ultimo(22);
            } else if (fila.ventana == Cual::AjusteDeSalida) {
                serial = "S-51";
                ventana = 307;
                entrada(serial);
                TfmAjuste *w = ajuste(307, {{"P2", "1"}}, {serial});
                ASSERT_TRUE(w);
                f(w->dxReferencia, Qt::Key_F12);
                mostrados({});
                documento = ultimo(18);
            } else {
                serial = "S-52";
                ventana = 311;
                entrada(serial);
                // The issue is written straight to the tables; its window, 311, is used just for
                // the void, which is what this row is about.
                documento = salidaDeAlmacen(serial);
            }
            ASSERT_NE(documento, 0);
            cerrarTodas();
            const int recibo = reciboGrabado(serial);
            cerrarTodas();
            anulacionRechazada(ventana, documento, serialDeVuelta(serial));
            anulada(104, recibo);
            anulada(ventana, documento);
            return;
        }
        // A modified receipt that no longer names S-72 would take it back from stock, but it has
        // been sold. The save must be refused, and the same window must be able to save once the
        // sale is voided.
        case Caso::ModificadoSinSerialVendido: {
            const int recibo = reciboGrabado("S-72");
            cerrarTodas();
            const int venta = ventaGrabada("S-72");
            cerrarTodas();
            auto *w = abrir<TfmReciboDeMercancia>(104);
            ASSERT_TRUE(w);
            // F2 opens the saved receipt for modification, and its finder takes the number from
            // here. This handler is replaced by `seriales` further down.
            alDialogo = buscarPorNumero(QString::number(recibo));
            f(w->dxReferencia, Qt::Key_F2);
            ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
            clicEnCelda(*w->gridLineas, 0, col(w->dxDetalle, "ProductoNombre"));
            // Entered again it is removed ("Sí").
            mensajes.respuestas = {QMessageBox::Ok, QMessageBox::Yes};
            seriales({"S-72"});
            boton(w->sbSerial);
            alDialogo = nullptr;
            mostrados({"Este serial ya esta registrado, verifique por favor.", "Remover serial?"});
            // Taken after the serial is removed in the dialog and just before the save, so the
            // comparison covers F12 alone.
            const QString antes = foto();
            f(w->dxReferencia, Qt::Key_F12);
            mostrados({serialVendido("S-72")});
            EXPECT_EQ(foto(), antes);
            anulada(206, venta);
            // The void opened another window, so the receipt's is made active again before the key
            // is sent. It was left open on purpose: the pending change is still in it, and saving
            // again without retyping shows that the refusal lost nothing.
            principal->Area()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
            esperar();
            f(w->dxReferencia, Qt::Key_F12);
            mostrados({});
            // The unit it still brings has no serial: voided, so every unit in stock keeps one.
            cerrarTodas();
            anulada(104, recibo);
            return;
        }
        // The receipt is sound when the return brings it in and is voided before the return is
        // saved. A check made just at import would miss this, so the state has to be looked at
        // again on saving.
        case Caso::GrabadaTrasAnularSuRecibo: {
            const int recibo = reciboGrabado("S-73");
            cerrarTodas();
            TfmDevolucionDeCompra *w = devolucionDeCompra(recibo, {"S-73"}, false);
            ASSERT_TRUE(w);
            anulada(104, recibo);
            // Both are read after the receipt is voided, since the void changes rows too. From
            // here on nothing may be written.
            const int antes = grabados(22);
            const QString foto0 = foto();
            principal->Area()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
            esperar();
            f(w->dxReferencia, Qt::Key_F12);
            mostrados({QStringLiteral("No es posible importar este documento, debido que el estado del mismo \r\nes "
                                      "nulo!.")});
            EXPECT_EQ(grabados(22), antes);
            EXPECT_EQ(foto(), foto0);
            // The refused document is still open with its lines. It is discarded here, so the
            // question about it doesn't come up when the next row closes the windows.
            cerrar(w);
            return;
        }
        // Catches a case added after AnuladaTrasSuDevolucion without a branch here, which would
        // otherwise pass without testing anything.
        default:
            ADD_FAILURE() << "not a row of the later documents";
        }
    }

    // Raised before each use, so the first document gets 951: above the seeded 900 to 903 and
    // below the 5000 where the windows' documents begin.
    int fijos_ = 950; // ids and numbers of the documents written by hand
};
VELMAR_EN_AMBOS_MOTORES(SerialesEnVentanas);

} // namespace

// Runs the rows of `filas` one after another in the same session. They share the database on
// purpose: a serial left behind by one window would upset the count in a later one.
TEST_P(SerialesEnVentanas, SoloSeGuardanLosDeLasLineasNuncaEntranDosVecesYCadaAnulacionLosDevuelve) {
    // Made before any row runs, so it holds the seeded state as its starting point and measures
    // the changes of the whole sequence.
    const ComprobarInvariantes inv(vm());
    for (const Fila &fila : filas) {
        SCOPED_TRACE(fila.nombre);
        // Each row starts with no window open and no message pending, because `abrir` takes the
        // active window and `mostrados` compares the whole list.
        principal->Area()->closeAllSubWindows();
        esperar();
        mensajes.mostrados.clear();
        const bool borrada = fila.caso == Caso::LineaBorrada;
        // An ASSERT that fails inside `posterior` leaves that function and not this loop, so the
        // failure is looked for here. Going on would run the next rows on a half-finished scenario
        // and bury the first error under others.
        if (fila.caso >= Caso::AnuladaTrasSuDevolucion) {
            posterior(fila);
            comoLaExistencia(inv);
            if (HasFatalFailure()) return;
            continue;
        }
        switch (fila.ventana) {
        // P1 is on row 0 and P2 on row 1. With P2's line deleted, the invoice is saved with P1
        // alone and S-1 and S-2 must still be on offer. With the quantity at 1 and two serials
        // taken, the save is refused, the count of documents stays the same and the window is
        // closed.
        case Cual::Factura: {
            TfmFacturacion *w = factura({QStringLiteral("S-1"), QStringLiteral("S-2")}, true, "2");
            ASSERT_TRUE(w);
            if (borrada)
                borrarFila(w->gridLineas, 1, col(w->qrDetalle, "ProductoNombre"));
            else
                cantidad(w->gridLineas, 1, col(w->qrDetalle, "Cantidad"), "1");
            const int antes = grabados(4);
            f(w->dxReferencia, Qt::Key_F12);
            mostrados(borrada ? QStringList{"Borrar Registro?"} : QStringList{deMas});
            EXPECT_EQ(grabados(4), antes + (borrada ? 1 : 0));
            if (!borrada) cerrar(w);
            break;
        }
        // Sale 41 has two P2, for the deleted and lowered rows; sale 42 has one. In the third row
        // S-1 is turned away as it is typed, because it is in stock, and S-12 takes the single
        // place, so the return is saved with one serial.
        case Cual::DevolucionDeVenta: {
            const bool enExistencia = fila.caso == Caso::SerialEnExistencia;
            const QStringList tecleados = enExistencia
                                              ? QStringList{"S-1", "S-12"}
                                              : (borrada ? QStringList{"S-20", "S-21"} : QStringList{"S-22", "S-23"});
            TfmDevolucionDeVenta *w = devolucionDeVenta(enExistencia ? "42" : "41", tecleados);
            ASSERT_TRUE(w);
            if (enExistencia) {
                mostrados({"El serial S-1 ya está en existencia."});
            } else if (borrada) {
                borrarFila(w->gridLineas, 1, col(w->qrDetalle, "ProductoNombre"));
                mostrados({"Borrar Registro?"});
            } else {
                cantidad(w->gridLineas, 1, col(w->qrDetalle, "Cantidad"), "1");
            }
            const int antes = grabados(19);
            f(w->dxReferencia, Qt::Key_F12);
            // The messages of the typing and the deletion were already consumed above, so what is
            // left here belongs to the save: the refusal when the quantity was lowered, and
            // nothing in the other two rows.
            mostrados(fila.caso == Caso::CantidadBajada ? QStringList{deMas} : QStringList{});
            EXPECT_EQ(grabados(19), antes + (fila.caso == Caso::CantidadBajada ? 0 : 1));
            if (fila.caso == Caso::CantidadBajada) cerrar(w);
            break;
        }
        case Cual::Recibo: {
            // The same pair of checks as the invoice, on serials that are coming in. S-30 and S-31
            // were typed for a line that was then deleted, so they must not appear in stock. S-32
            // and S-33 belong to a refused receipt and must not either.
            if (fila.caso == Caso::LineaBorrada || fila.caso == Caso::CantidadBajada) {
                TfmReciboDeMercancia *w = recibo({{"P1", "1"}, {"P2", "2"}},
                                                 borrada ? QStringList{"S-30", "S-31"} : QStringList{"S-32", "S-33"});
                ASSERT_TRUE(w);
                if (borrada)
                    borrarFila(w->gridLineas, 1, col(w->dxDetalle, "ProductoNombre"));
                else
                    cantidad(w->gridLineas, 1, col(w->dxDetalle, "Cantidad"), "1");
                const int antes = grabados(9);
                f(w->dxReferencia, Qt::Key_F12);
                mostrados(borrada ? QStringList{"Borrar Registro?"} : QStringList{deMas});
                EXPECT_EQ(grabados(9), antes + (borrada ? 1 : 0));
                if (!borrada) cerrar(w);
            } else if (fila.caso == Caso::SerialEnExistencia) {
                // Three serials are typed for a quantity of 2. S-1 is refused by the dialog and
                // takes no place, so S-9 and S-10 fill the line and the save shows no message.
                TfmReciboDeMercancia *w = recibo({{"P2", "2"}}, {"S-1", "S-9", "S-10"});
                ASSERT_TRUE(w);
                mostrados({"El serial S-1 ya está en existencia."});
                f(w->dxReferencia, Qt::Key_F12);
                mostrados({});
            } else {
                // Both remaining cases begin with a saved receipt of one P2, checked on its own
                // before going on, and differ in what is done to it: modified, or voided and
                // received again.
                const QString serial = fila.caso == Caso::QuitadoYVueltoAEntrar ? "S-40" : "S-41";
                TfmReciboDeMercancia *w = recibo({{"P2", "1"}}, {serial});
                ASSERT_TRUE(w);
                const int id = w->IdTransaccionTemp();
                f(w->dxReferencia, Qt::Key_F12);
                mostrados({});
                comoLaExistencia(inv);
                // Set before the branches because both open the saved receipt through a finder,
                // one with F2 and the other with F6.
                alDialogo = buscarPorNumero(QString::number(numero(9, id)));
                if (fila.caso == Caso::QuitadoYVueltoAEntrar) {
                    f(w->dxReferencia, Qt::Key_F2);
                    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
                    clicEnCelda(*w->gridLineas, 0, col(w->dxDetalle, "ProductoNombre"));
                    // Entered again it is removed ("Sí"), then entered once more.
                    mensajes.respuestas = {QMessageBox::Ok, QMessageBox::Yes};
                    // The serial is typed twice. The first time it is already on the line, which
                    // gives the warning and the question and removes it; the second time it goes
                    // in as new. The receipt ends as it was, and the serial must count 1 and not 2
                    // or 0.
                    seriales({serial, serial});
                    boton(w->sbSerial);
                    alDialogo = nullptr;
                    mostrados({"Este serial ya esta registrado, verifique por favor.", "Remover serial?"});
                    f(w->dxReferencia, Qt::Key_F12);
                    mostrados({});
                } else {
                    // After the void the serial must have left stock together with its unit. Only
                    // then can the receipt below bring it in again without the message that it is
                    // already there.
                    mensajes.respuestas = {QMessageBox::Yes};
                    f(w->dxReferencia, Qt::Key_F6);
                    alDialogo = nullptr;
                    mostrados({"Seguro desea anular este documento?"});
                    comoLaExistencia(inv);
                    ASSERT_TRUE(recibo({{"P2", "1"}}, {serial}));
                    mostrados({});
                    f(w->dxReferencia, Qt::Key_F12);
                    mostrados({});
                }
            }
            break;
        }
        case Cual::AjusteDeEntrada: {
            // The quantity is 1: S-1 is refused and S-13 is the one recorded, so the stock of P2
            // grows by one.
            TfmAjuste *w = ajuste(306, {{"P2", "1"}}, {"S-1", "S-13"});
            ASSERT_TRUE(w);
            mostrados({"El serial S-1 ya está en existencia."});
            f(w->dxReferencia, Qt::Key_F12);
            mostrados({});
            break;
        }
        case Cual::AjusteDeSalida: {
            // S-1 and S-2 are in stock, so an exit adjustment can take them. In both rows they
            // must end up still in stock: one saves just P1, and the other saves nothing.
            TfmAjuste *w = ajuste(307, {{"P1", "1"}, {"P2", "2"}}, {"S-1", "S-2"});
            ASSERT_TRUE(w);
            if (borrada)
                borrarFila(w->gridLineas, 1, col(w->dxDetalle, "ProductoNombre"));
            else
                cantidad(w->gridLineas, 1, col(w->dxDetalle, "Cantidad"), "1");
            // Read before F12, so the comparison below measures this save and not those of earlier
            // rows.
            const int antes = grabados(18);
            f(w->dxReferencia, Qt::Key_F12);
            mostrados(borrada ? QStringList{"Borrar Registro?"} : QStringList{deMas});
            EXPECT_EQ(grabados(18), antes + (borrada ? 1 : 0));
            if (!borrada) cerrar(w);
            break;
        }
        case Cual::DevolucionDeCompra: {
            // Takes S-1 out with a purchase return of receipt 12, voids the return and then sells
            // S-1. The steps are written out instead of using `devolucionDeCompra`, since the same
            // window goes on to void the document.
            auto *w = abrir<TfmDevolucionDeCompra>(105);
            ASSERT_TRUE(w);
            alDialogo = buscarPorNumero(QStringLiteral("12"));
            ASSERT_TRUE(activar(*principal));
            clic(w->dxBarMenu->widgetForAction(w->dxRecMerc));
            esperar();
            ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
            clicEnCelda(*w->gridLineas, 0, col(w->dxDetalle, "ProductoNombre"));
            seriales({"S-1"});
            boton(w->sbSerial);
            alDialogo = nullptr;
            f(w->dxReferencia, Qt::Key_F12); // the credit's question answered No
            // One message, the credit's question, is what a completed save shows. More than one
            // would mean a refusal, and the steps below would then look for a return that wasn't
            // saved.
            ASSERT_EQ(mensajes.textos().size(), 1);
            mensajes.mostrados.clear();
            comoLaExistencia(inv);
            // The seeded data has no document of type 22, so the highest number is that of a
            // return saved by the windows, and 0 means that there is none.
            const int devolucion =
                vm().valor(QStringLiteral("SELECT MAX(Numero) FROM Transacciones WHERE IdDocumento = 22")).toInt();
            ASSERT_NE(devolucion, 0);
            alDialogo = buscarPorNumero(QString::number(devolucion));
            mensajes.respuestas = {QMessageBox::Yes};
            f(w->dxReferencia, Qt::Key_F6);
            alDialogo = nullptr;
            mostrados({"Seguro desea anular este documento?"});
            comoLaExistencia(inv);
            // S-1 is sold again.
            principal->Area()->closeAllSubWindows();
            esperar();
            // The sale is the proof that the void gave the serial back: the dialog has to accept
            // S-1 and the save has to show no message. From this row on S-1 is out of stock.
            TfmFacturacion *v = factura({QStringLiteral("S-1")}, false, "1");
            ASSERT_TRUE(v);
            f(v->dxReferencia, Qt::Key_F12);
            mostrados({});
            break;
        }
        // The rows for these two windows are all of the later-document kind and were handled by
        // `posterior`, so there is nothing to do here. Naming them lets the compiler warn about a
        // window added without a branch.
        case Cual::PuntoDeVenta:
        case Cual::SalidaDeAlmacen:
            break;
        }
        // Checked after each plain row, refused saves included, so a serial that was left behind
        // is reported under the row that caused it.
        comoLaExistencia(inv);
        if (HasFatalFailure()) return;
    }
}

// The checker's serial rule: a serial brought to 2 by a stored movement is named; one written by
// hand out of stock before the checker was made (S-80 sold with no entry) starts from 0.
TEST_P(SerialesEnVentanas, ElComprobadorNombraUnSerialQueCuentaDos) {
    // S-80 goes out on sale 41 with no entry, so its movements alone would leave it one below
    // zero. It is written before the checker is made, so that it belongs to the starting state.
    vm().ejecutar(QStringLiteral("INSERT INTO MovimientosSeriales (IdCompania, IdSucursal, IdTransaccion, IdDocumento, "
                                 "IdProducto, Serial) VALUES (1, 1, 901, 4, 'P2', 'S-80')"));
    // Room for two serials on the receipt.
    vm().ejecutar(QStringLiteral("UPDATE TransaccionesDetalle SET Cantidad = 2 WHERE IdTransaccion = 903"));
    // Built at this point on purpose: what comes before is its starting state, and what comes
    // after is what it judges. Made any earlier, it would count the sale of S-80 as a change.
    const ComprobarInvariantes inv(vm());
    EXPECT_TRUE(inv.diferencias(vm()).empty());
    // S-80 comes in: 0 from its start.
    vm().ejecutar(QStringLiteral("INSERT INTO MovimientosSeriales (IdCompania, IdSucursal, IdTransaccion, IdDocumento, "
                                 "IdProducto, Serial) VALUES (1, 1, 903, 9, 'P2', 'S-80')"));
    // S-80 started from 0 and one entry brings it to 1, which is allowed. Without that starting
    // rule the sum would be -1 + 1 = 0.
    EXPECT_TRUE(inv.diferencias(vm()).empty());
    // S-1, in stock, comes in again.
    vm().ejecutar(QStringLiteral("INSERT INTO MovimientosSeriales (IdCompania, IdSucursal, IdTransaccion, IdDocumento, "
                                 "IdProducto, Serial) VALUES (1, 1, 903, 9, 'P2', 'S-1')"));
    // S-1 came in with adjustment 900, so it stands at 1, and this second entry makes 2. The whole
    // list is compared, which also shows that S-80 isn't reported along with it.
    EXPECT_EQ(inv.diferencias(vm()), std::vector<std::string>{"Serial 1/P2/S-1: cuenta 2"});
}
