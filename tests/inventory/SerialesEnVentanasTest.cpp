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
#include "VentanasCuentas.h"
#include "VentanasDocumentosVenta.h"
#include "VentanasFacturacion.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"
#include "spSerialesDisponibles.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

enum class Cual { Factura, DevolucionDeVenta, Recibo, AjusteDeEntrada, AjusteDeSalida, DevolucionDeCompra };
enum class Caso {
    LineaBorrada,          // the line of P2 deleted after its serials were taken
    CantidadBajada,        // the quantity of P2 lowered below its serials
    SerialEnExistencia,    // S-1, in stock, typed as coming in
    QuitadoYVueltoAEntrar, // a receipt modified: its serial removed and entered again
    AnuladoYOtraVez,       // a receipt voided, then its serial received again
    AnuladaYVendido,       // a purchase return voided, then its serial sold
};

const QString deMas = QStringLiteral("El producto P2 tiene 2 seriales para una cantidad de 1.");

struct Fila {
    const char *nombre;
    Cual ventana;
    Caso caso;
};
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
};

class SerialesEnVentanas : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasFacturacion(registro);
        registrarVentanasCuentas(registro);
        registrarVentanasDocumentosVenta(registro);
        registrarVentanasInventario(registro);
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
        for (const char *s : sql)
            vm().ejecutar(QString::fromUtf8(s));
    }
    void despuesDeEntrar() override {
        Sesion &s = tdm.Sesion;
        s.IdAlmacen = QStringLiteral("01");
        s.IdTerminoDeCompra = s.IdTerminoDeVenta = QStringLiteral("CR");
        s.DecimalesEnValores = 2;
        s.ConReservaEnInventario = false;
        s.PuedeAbrirCaja = s.NotificarCreditoEnDevolucion = false;
        s.PuedeVerCostos = true;
    }

    template <typename W> W *abrir(int id) {
        principal->eCompras = principal->bCompras = QString(20, u'1');
        principal->AbrirVentana(id);
        esperar();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return qobject_cast<W *>(marco ? marco->widget() : nullptr);
    }
    static void esperar() {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
    static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget *foco = QApplication::focusWidget();
        ASSERT_TRUE(foco) << "no control has the focus";
        QTest::keyClick(foco, k, m);
        esperar();
    }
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
        ASSERT_TRUE(activar(*principal));
        clicEnCelda(*grilla, fila, columna);
        esperar();
        mensajes.respuestas.push_back(QMessageBox::Yes);
        QTest::keyClick(grilla, Qt::Key_Delete, Qt::ControlModifier);
        esperar();
    }
    // "Cantidad" of the grid's row `fila` typed over and left with Tab.
    void cantidad(QAbstractItemView *grilla, int fila, int columna, const char *q) {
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
        mensajes.respuestas = {QMessageBox::Yes};
        w->parentWidget()->close();
        esperar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mensajes.respuestas.clear();
    }
    int numero(int documento, int id) {
        return vm()
            .valor(QStringLiteral("SELECT Numero FROM Transacciones WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                  "IdDocumento = :d AND IdTransaccion = :t"),
                   {{"d", documento}, {"t", id}})
            .toInt();
    }
    int grabados(int documento) {
        return vm()
            .valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdDocumento = :d AND IdTransaccion > 5000"),
                   {{"d", documento}})
            .toInt();
    }
    // The messages shown since the last look, exactly; then forgotten.
    void mostrados(const QStringList &esperados) {
        EXPECT_EQ(mensajes.textos(), esperados);
        mensajes.mostrados.clear();
    }
    // Every serial offered counts 1, as many as P2 has in stock; the ledgers hold.
    void comoLaExistencia(const ComprobarInvariantes &inv) {
        const auto ofrecidos = db::spSerialesDisponibles(vm(), 2, 1, 1, 0, 18, QStringLiteral("P2"));
        QStringList nombres;
        for (const auto &d : ofrecidos) {
            nombres << d.Serial;
            EXPECT_EQ(d.Existencia, 1) << d.Serial.toStdString();
        }
        const Dinero existencia = Dinero::desdeVariant(vm().valor(QStringLiteral(
            "SELECT Existencia FROM InventarioExistencias WHERE IdAlmacen = '01' AND IdProducto = 'P2'")));
        EXPECT_EQ(Dinero(int(ofrecidos.size())), existencia) << nombres.join(u' ').toStdString();
        const std::vector<std::string> r = inv.diferencias(vm());
        EXPECT_TRUE(r.empty()) << (r.empty() ? std::string() : r.front());
    }

    // Customer C1, then a P1 (`conP1`) and P2 typed; P2's serials taken by its "Serial" button.
    TfmFacturacion *factura(const QStringList &tomados, bool conP1, const char *cantidadP2) {
        auto *w = abrir<TfmFacturacion>(206);
        if (!w) return nullptr;
        enfocar(w->cmbContactoCodigo->editor());
        teclear(QStringLiteral("C1"));
        tecla(Qt::Key_Tab);
        enfocar(w->gridLineas->viewport());
        alDialogo = [](QDialog &d) { return d.result(); };
        if (conP1) {
            teclear(QStringLiteral("P1\n"));
            esperar();
            tecla(Qt::Key_Down);
        }
        teclear(QStringLiteral("P2\n"));
        esperar();
        const int fila = w->qrDetalle->filasLeidas() - 1;
        cantidad(w->gridLineas, fila, w->qrDetalle->indiceCampo(QStringLiteral("Cantidad")), cantidadP2);
        clicEnCelda(*w->gridLineas, fila, w->qrDetalle->indiceCampo(QStringLiteral("ProductoNombre")));
        seriales(tomados);
        boton(w->sbSerial);
        alDialogo = nullptr;
        return w;
    }
    // Sale `venta` brought into a new return; P2's serials (its last line) entered by its "Serial" button.
    TfmDevolucionDeVenta *devolucionDeVenta(const char *venta, const QStringList &tecleados) {
        auto *w = abrir<TfmDevolucionDeVenta>(208);
        if (!w) return nullptr;
        alDialogo = buscarPorNumero(QString::fromLatin1(venta));
        if (!activar(*principal)) return nullptr;
        clic(w->dxBarMenu->widgetForAction(w->dxFactura));
        esperar();
        const int fila = w->qrDetalle->filasLeidas() - 1;
        clicEnCelda(*w->gridLineas, fila, w->qrDetalle->indiceCampo(QStringLiteral("ProductoNombre")));
        seriales(tecleados);
        boton(w->sbSerial);
        alDialogo = nullptr;
        elegirEnLista(*w, w->cmbFormaDePago, QStringLiteral("CREDITO"));
        return w;
    }
    // Supplier S1, then each line typed; the serial dialog opens at the end of P2's line.
    TfmReciboDeMercancia *recibo(const std::vector<std::pair<QString, QString>> &lineas, const QStringList &tecleados) {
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
            tecla(Qt::Key_A, Qt::ControlModifier);
            teclear(q);
            // Tab along the row until its end starts the next line.
            const int fila = w->gridLineas->currentIndex().row();
            for (int i = 0; i < 12 && w->gridLineas->currentIndex().row() == fila; ++i)
                tecla(Qt::Key_Tab);
        }
        alDialogo = nullptr;
        enfocar(w->dxReferencia);
        return w;
    }
    // Each line typed; Enter on "Costo" opens the serial dialog of P2's line.
    TfmAjuste *ajuste(int id, const std::vector<std::pair<QString, QString>> &lineas, const QStringList &tecleados) {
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
            tecla(Qt::Key_Tab);
            tecla(Qt::Key_Tab);
            tecla(Qt::Key_Return);
        }
        alDialogo = nullptr;
        enfocar(w->dxReferencia);
        return w;
    }
    template <typename D> static int col(D *d, const char *campo) { return d->indiceCampo(QLatin1String(campo)); }
};
VELMAR_EN_AMBOS_MOTORES(SerialesEnVentanas);

} // namespace

TEST_P(SerialesEnVentanas, SoloSeGuardanLosDeLasLineasNuncaEntranDosVecesYCadaAnulacionLosDevuelve) {
    const ComprobarInvariantes inv(vm());
    for (const Fila &fila : filas) {
        SCOPED_TRACE(fila.nombre);
        principal->Area()->closeAllSubWindows();
        esperar();
        mensajes.mostrados.clear();
        const bool borrada = fila.caso == Caso::LineaBorrada;
        switch (fila.ventana) {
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
            mostrados(fila.caso == Caso::CantidadBajada ? QStringList{deMas} : QStringList{});
            EXPECT_EQ(grabados(19), antes + (fila.caso == Caso::CantidadBajada ? 0 : 1));
            if (fila.caso == Caso::CantidadBajada) cerrar(w);
            break;
        }
        case Cual::Recibo: {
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
                TfmReciboDeMercancia *w = recibo({{"P2", "2"}}, {"S-1", "S-9", "S-10"});
                ASSERT_TRUE(w);
                mostrados({"El serial S-1 ya está en existencia."});
                f(w->dxReferencia, Qt::Key_F12);
                mostrados({});
            } else {
                const QString serial = fila.caso == Caso::QuitadoYVueltoAEntrar ? "S-40" : "S-41";
                TfmReciboDeMercancia *w = recibo({{"P2", "1"}}, {serial});
                ASSERT_TRUE(w);
                const int id = w->IdTransaccionTemp();
                f(w->dxReferencia, Qt::Key_F12);
                mostrados({});
                comoLaExistencia(inv);
                alDialogo = buscarPorNumero(QString::number(numero(9, id)));
                if (fila.caso == Caso::QuitadoYVueltoAEntrar) {
                    f(w->dxReferencia, Qt::Key_F2);
                    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
                    clicEnCelda(*w->gridLineas, 0, col(w->dxDetalle, "ProductoNombre"));
                    // Entered again it is removed ("Sí"), then entered once more.
                    mensajes.respuestas = {QMessageBox::Ok, QMessageBox::Yes};
                    seriales({serial, serial});
                    boton(w->sbSerial);
                    alDialogo = nullptr;
                    mostrados({"Este serial ya esta registrado, verifique por favor.", "Remover serial?"});
                    f(w->dxReferencia, Qt::Key_F12);
                    mostrados({});
                } else {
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
            TfmAjuste *w = ajuste(306, {{"P2", "1"}}, {"S-1", "S-13"});
            ASSERT_TRUE(w);
            mostrados({"El serial S-1 ya está en existencia."});
            f(w->dxReferencia, Qt::Key_F12);
            mostrados({});
            break;
        }
        case Cual::AjusteDeSalida: {
            TfmAjuste *w = ajuste(307, {{"P1", "1"}, {"P2", "2"}}, {"S-1", "S-2"});
            ASSERT_TRUE(w);
            if (borrada)
                borrarFila(w->gridLineas, 1, col(w->dxDetalle, "ProductoNombre"));
            else
                cantidad(w->gridLineas, 1, col(w->dxDetalle, "Cantidad"), "1");
            const int antes = grabados(18);
            f(w->dxReferencia, Qt::Key_F12);
            mostrados(borrada ? QStringList{"Borrar Registro?"} : QStringList{deMas});
            EXPECT_EQ(grabados(18), antes + (borrada ? 1 : 0));
            if (!borrada) cerrar(w);
            break;
        }
        case Cual::DevolucionDeCompra: {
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
            ASSERT_EQ(mensajes.textos().size(), 1);
            mensajes.mostrados.clear();
            comoLaExistencia(inv);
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
            TfmFacturacion *v = factura({QStringLiteral("S-1")}, false, "1");
            ASSERT_TRUE(v);
            f(v->dxReferencia, Qt::Key_F12);
            mostrados({});
            break;
        }
        }
        comoLaExistencia(inv);
        if (HasFatalFailure()) return;
    }
}
