// The document windows' save (F12) and print that saves (F9) with a line's quantity cell still being
// typed in, inside the main window, driven by keys: what the cell shows is what is stored, and a
// figure that does not read is refused once and nothing is stored.
#include "../core/ConVentanaPrincipal.h"
#include "CajaCodigo.h"
#include "ComoPersona.h"
#include "GrillaLineas.h"
#include "TfmMain.h"
#include "VentanasCuentas.h"
#include "VentanasDocumentosVenta.h"
#include "VentanasFacturacion.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"
#include "VistaDePrueba.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

struct Caso {
    int ventana;
    Qt::Key tecla;
    const char *contacto; // the supplier or customer, empty when the window has none
    const char *tabla;    // where its documents are kept
    int documento;
    bool soloNoLeido = false; // a sale saved through its payment step: only the figure that does not read
};

// The document windows with lines, each with the key that saves it (F9 too where it prints what it
// saves). The sales first: a quotation saved for the customer would be offered to them.
const Caso casos[] = {
    {206, Qt::Key_F12, "C1", "Transacciones", 4, true},
    {218, Qt::Key_F12, "C1", "Transacciones", 4, true},
    {105, Qt::Key_F12, "S1", "Transacciones", 22},
    {105, Qt::Key_F9, "S1", "Transacciones", 22},
    {306, Qt::Key_F12, "", "Transacciones", 17},
    {306, Qt::Key_F9, "", "Transacciones", 17},
    {307, Qt::Key_F12, "", "Transacciones", 18},
    {307, Qt::Key_F9, "", "Transacciones", 18},
    {311, Qt::Key_F12, "", "Transacciones", 32},
    {311, Qt::Key_F9, "", "Transacciones", 32},
    {103, Qt::Key_F12, "S1", "Ordenes", 11},
    {104, Qt::Key_F12, "S1", "Transacciones", 9},
    {212, Qt::Key_F12, "C1", "Ordenes", 16},
    {205, Qt::Key_F12, "C1", "Ordenes", 12},
    {207, Qt::Key_F12, "C1", "Ordenes", 15},
};

class AccionConCeldaAbierta : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasCuentas(registro);
        registrarVentanasInventario(registro);
        registrarVentanasDocumentosVenta(registro);
        registrarVentanasFacturacion(registro);
        const char *sql[] = {
            "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, FOB, CostoUltimo, "
            "CostoPromedio, ConImpuesto, ConInventario, IdProductoUnidadDeCompra, IdProductoUnidadBase, "
            "IdProductoUnidadDeVenta, IdMoneda, IdMonedaDeCompra, Precio, Activo) VALUES (1, 'P1', 'Tornillo', "
            "'Tornillo', 9, 5, 5, 1, 1, 'Caja', 'Unidad', 'Unidad', 'RD', 'RD', 100, 1)",
            "INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, Activo) VALUES (1, 'Caja', 1), "
            "(1, 'Unidad', 1)",
            "INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) VALUES "
            "(1, 'P1', 'Caja', 12), (1, 'P1', 'Unidad', 1)",
            "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden) "
            "VALUES (1, '01', 'P1', 1000, 0, 0)",
            "INSERT INTO Almacenes (IdCompania, IdAlmacen, AlmacenNombre, Activo) SELECT 1, '01', 'Principal', 1 "
            "WHERE NOT EXISTS (SELECT 1 FROM Almacenes WHERE IdCompania = 1 AND IdAlmacen = '01')",
            "INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento) VALUES (1, 'CREDITO', "
            "'Credito', 30), (1, 'CONTADO', 'Contado', 0)",
            "INSERT INTO ncf_TiposCF (IdCompania, TipoCF, TipoCFNombre) VALUES (1, '01', 'Credito Fiscal'), (1, "
            "'02', 'Consumidor Final'), (1, '11', 'Proveedores Informales')",
            "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, IdMoneda, TipoCF, "
            "prNCF, TipoCG, Direccion) VALUES (1, 'S1', 'Ferreteria Local', 'LOCAL', 'RD', '01', 'A0100100101', "
            "'02', 'Calle 5')",
            "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, ConImpuesto, Direccion, LimiteCredito) "
            "VALUES (1, 'C1', 'Cliente C1', 1, 'Calle 1', 100000)",
            "INSERT INTO Documentos (IdCompania, IdSucursal, IdDocumento, DocumentoNombre) SELECT 1, 1, 32, 'Salida' "
            "WHERE NOT EXISTS (SELECT 1 FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 32)",
        };
        for (const char *s : sql)
            vm().ejecutar(QString::fromLatin1(s));
    }
    QWidget *abrir(int id) {
        Sesion &s = tdm.Sesion;
        s.IdAlmacen = QStringLiteral("01");
        s.DecimalesEnValores = 2;
        s.IdTerminoDeCompra = QStringLiteral("CREDITO");
        s.IdTerminoDeVenta = QStringLiteral("CONTADO");
        s.pctImpuestoDeVenta = s.pctImpuestoDeCompra = Dinero(18);
        s.PuedeVerCostos = s.PuedeModificarPrecio = s.PuedeModificarDescuento = true;
        principal->AbrirVentana(id);
        esperar();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? marco->widget() : nullptr;
    }
    static void esperar() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget *foco = QApplication::focusWidget();
        ASSERT_TRUE(foco) << "no control has the focus";
        QTest::keyClick(foco, k, m);
        esperar();
    }
    static QString campoActual(const GrillaLineas &g) {
        const QModelIndex i = g.currentIndex();
        return i.isValid() ? g.lineas().campos()[size_t(i.column())].nombre : QString();
    }
    // The contact typed when the window has one, then into the grid by Tab: product P1, Tab on to
    // "Cantidad", `cantidad` typed over it, and the line taken with Tab.
    void unaLinea(QWidget *w, GrillaLineas *g, const char *contacto, const QString &cantidad) {
        ASSERT_TRUE(activar(*principal));
        auto *codigo = w->findChild<CajaCodigo *>(QStringLiteral("cmbContactoCodigo"));
        if (*contacto) {
            ASSERT_TRUE(codigo);
            clic(codigo->editor());
            teclear(QString::fromLatin1(contacto));
            tecla(Qt::Key_Tab);
        } else {
            clic(w->findChild<QWidget *>(QStringLiteral("dxReferencia")));
        }
        for (int i = 0; i < 60; ++i) {
            QWidget *f = QApplication::focusWidget();
            if (f && (f == g || g->isAncestorOf(f))) break;
            tecla(Qt::Key_Tab);
        }
        teclear(QStringLiteral("P1"));
        for (int i = 0; i < 10 && campoActual(*g) != u"Cantidad"; ++i)
            tecla(Qt::Key_Tab);
        ASSERT_EQ(campoActual(*g), QStringLiteral("Cantidad"));
        tecla(Qt::Key_A, Qt::ControlModifier);
        teclear(cantidad);
        tecla(Qt::Key_Tab);
    }
    // The window opened on a line of P1 taken with Tab (1), then its quantity cell clicked, all
    // selected and `tecleado` typed over it: the cell is left open. The stock is put back first.
    void conLaCantidadAbierta(const Caso &caso, const QString &tecleado, QWidget *&w, GrillaLineas *&g) {
        vm().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 1000, Reserva = 0, "
                                     "TrasOrden = 0"));
        mensajes.mostrados.clear();
        w = abrir(caso.ventana);
        ASSERT_TRUE(w);
        g = w->findChild<GrillaLineas *>();
        ASSERT_TRUE(g);
        unaLinea(w, g, caso.contacto, QStringLiteral("1"));
        ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        ASSERT_TRUE(activar(*principal));
        clicEnCelda(*g, 0, g->lineas().indiceCampo(QStringLiteral("Cantidad")));
        tecla(Qt::Key_A, Qt::ControlModifier);
        teclear(tecleado);
    }
    // The quantity on the lines of the documents of that kind saved; none when none was saved.
    std::optional<Dinero> cantidadGrabada(const char *tabla, int documento) {
        const QVariant v = vm().valor(
            QStringLiteral("SELECT SUM(Cantidad) FROM %1Detalle WHERE IdCompania = 1 AND IdDocumento = :d AND %2 IN "
                           "(SELECT %2 FROM %1 WHERE IdCompania = 1 AND IdDocumento = :d)")
                .arg(QLatin1String(tabla),
                     QLatin1String(QLatin1String(tabla) == u"Ordenes" ? "IdOrden" : "IdTransaccion")),
            {{"d", documento}});
        if (v.isNull()) return std::nullopt;
        return Dinero::desdeVariant(v);
    }
};
VELMAR_EN_AMBOS_MOTORES(AccionConCeldaAbierta);

} // namespace

// The quantity cell of a line taken with Tab (1), clicked, all selected, a new figure typed, then the
// key: the figure typed is what is stored; "58,50" is refused once and nothing is stored.
TEST_P(AccionConCeldaAbierta, LaTeclaTomaLaCantidadQueMuestraLaCelda) {
    for (const Caso &caso : casos)
        for (const char *tecleado : {"2", "58,50"}) {
            if (caso.soloNoLeido && QLatin1String(tecleado) == u"2") continue;
            SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                             .arg(caso.ventana)
                             .arg(QKeySequence(caso.tecla).toString(), QLatin1String(tecleado))
                             .toStdString());
            const std::optional<Dinero> antes = cantidadGrabada(caso.tabla, caso.documento);
            QWidget *w = nullptr;
            GrillaLineas *g = nullptr;
            conLaCantidadAbierta(caso, QString::fromLatin1(tecleado), w, g);
            if (HasFatalFailure()) return;
            VistaVista vista;
            alDialogo = [&vista](QDialog &d) { return verVista(d, vista); };
            // Printed by product, when the window asks.
            mensajes.respuestas = {QMessageBox::No};
            tecla(caso.tecla);
            alDialogo = nullptr;
            mensajes.respuestas.clear();
            if (QLatin1String(tecleado) == u"2") {
                for (const QString &t : mensajes.textos())
                    EXPECT_TRUE(t.startsWith(QStringLiteral("Se ha generado el crédito"))) << t.toStdString();
                EXPECT_EQ(cantidadGrabada(caso.tabla, caso.documento).value_or(Dinero()) - antes.value_or(Dinero()),
                          Dinero(2));
            } else {
                EXPECT_EQ(mensajes.textos(),
                          QStringList{QStringLiteral("El valor \"58,50\" no es válido para el campo Cantidad.")});
                EXPECT_EQ(cantidadGrabada(caso.tabla, caso.documento), antes);
                EXPECT_EQ(vista.veces, 0);
                // The key again, the cell now closed on the refused line: refused again.
                mensajes.mostrados.clear();
                alDialogo = [&vista](QDialog &d) { return verVista(d, vista); };
                mensajes.respuestas = {QMessageBox::No};
                tecla(caso.tecla);
                alDialogo = nullptr;
                mensajes.respuestas.clear();
                EXPECT_EQ(mensajes.textos(),
                          QStringList{QStringLiteral("El valor \"58,50\" no es válido para el campo Cantidad.")})
                    << "otra vez";
                EXPECT_EQ(cantidadGrabada(caso.tabla, caso.documento), antes) << "otra vez";
                EXPECT_EQ(vista.veces, 0) << "otra vez";
            }
            mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes};
            w->parentWidget()->close();
            esperar();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            mensajes.respuestas.clear();
        }
}

// The close box with a line's quantity cell still being typed: "Cancelar este documento?" is the only
// message. Yes closes the window and stores nothing; No keeps it with the cell open as typed, which
// F12 then stores.
TEST_P(AccionConCeldaAbierta, ElCierreConLaCeldaAbiertaSoloPreguntaPorElDocumento) {
    for (const Caso &caso : casos) {
        if (caso.tecla != Qt::Key_F12) continue;
        for (const QMessageBox::StandardButton respuesta : {QMessageBox::Yes, QMessageBox::No}) {
            SCOPED_TRACE(QStringLiteral("%1 %2")
                             .arg(caso.ventana)
                             .arg(respuesta == QMessageBox::Yes ? u"Sí" : u"No")
                             .toStdString());
            const std::optional<Dinero> antes = cantidadGrabada(caso.tabla, caso.documento);
            QWidget *w = nullptr;
            GrillaLineas *g = nullptr;
            conLaCantidadAbierta(caso, QStringLiteral("2"), w, g);
            if (HasFatalFailure()) return;
            mensajes.mostrados.clear();
            mensajes.respuestas = {respuesta};
            const QPointer<QWidget> marco = w->parentWidget();
            marco->close();
            esperar();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            mensajes.respuestas.clear();
            EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Cancelar este documento?")});
            EXPECT_EQ(cantidadGrabada(caso.tabla, caso.documento), antes);
            EXPECT_EQ(marco.isNull() || !marco->isVisible(), respuesta == QMessageBox::Yes);
            if (respuesta == QMessageBox::No && marco && !caso.soloNoLeido) {
                mensajes.mostrados.clear();
                mensajes.respuestas = {QMessageBox::No};
                tecla(Qt::Key_F12);
                for (const QString &t : mensajes.textos())
                    EXPECT_TRUE(t.startsWith(QStringLiteral("Se ha generado el crédito"))) << t.toStdString();
                EXPECT_EQ(cantidadGrabada(caso.tabla, caso.documento).value_or(Dinero()) - antes.value_or(Dinero()),
                          Dinero(2));
            }
            mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes};
            principal->Area()->closeAllSubWindows();
            esperar();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            mensajes.respuestas.clear();
        }
    }
}
