// A document window's save (F12) and print that saves (F9) with a line's cell still being typed in,
// inside the main window, driven by keys: what the cell shows is what is stored, and a figure that
// does not read is refused once and nothing is stored.
#include "../core/ConVentanaPrincipal.h"
#include "ComoPersona.h"
#include "GrillaLineas.h"
#include "TfmMain.h"
#include "TfmOrdenDeCompra.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"
#include "VistaDePrueba.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class AccionConCeldaAbierta : public ConVentanaPrincipal {
protected:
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
            "(1, 'Unidad', 1)",
            "INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) VALUES "
            "(1, 'P1', 'Caja', 12), (1, 'P1', 'Unidad', 1)",
            "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden) "
            "VALUES (1, '01', 'P1', 100, 0, 0)",
            "INSERT INTO Almacenes (IdCompania, IdAlmacen, AlmacenNombre, Activo) SELECT 1, '01', 'Principal', 1 "
            "WHERE NOT EXISTS (SELECT 1 FROM Almacenes WHERE IdCompania = 1 AND IdAlmacen = '01')",
        };
        for (const char *s : sql)
            vm().ejecutar(QString::fromLatin1(s));
    }
    QWidget *abrir(int id) {
        tdm.Sesion.IdAlmacen = QStringLiteral("01");
        tdm.Sesion.DecimalesEnValores = 2;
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
    // A purchase-side document: into the grid from the reference box by Tab, product and quantity,
    // the line taken with Tab.
    void lineaDeCompra(TfmOrdenDeCompra *w, const QString &cantidad) {
        ASSERT_TRUE(activar(*principal));
        clic(w->dxReferencia);
        for (int i = 0; i < 20; ++i) {
            QWidget *f = QApplication::focusWidget();
            if (f && (f == w->gridLineas || w->gridLineas->isAncestorOf(f))) break;
            tecla(Qt::Key_Tab);
        }
        teclear(QStringLiteral("P1"));
        for (int i = 0; i < 3; ++i)
            tecla(Qt::Key_Tab); // name, warehouse, quantity
        tecla(Qt::Key_A, Qt::ControlModifier);
        teclear(cantidad);
        tecla(Qt::Key_Tab);
    }
    // The quantity of the line of the last document saved of that kind; none when none was saved.
    std::optional<Dinero> cantidadGrabada(int documento) {
        const QVariant v = vm().valor(
            QStringLiteral("SELECT SUM(D.Cantidad) FROM TransaccionesDetalle D JOIN Transacciones T ON "
                           "T.IdCompania = D.IdCompania AND T.IdSucursal = D.IdSucursal AND T.IdTransaccion = "
                           "D.IdTransaccion WHERE T.IdCompania = 1 AND T.IdDocumento = :d"),
            {{"d", documento}});
        if (v.isNull()) return std::nullopt;
        return Dinero::desdeVariant(v);
    }
};

struct Caso {
    int ventana, documento;
    Qt::Key tecla;
};

} // namespace

// The quantity cell of a line taken with Tab, clicked, all selected, a new figure typed, then the
// key: the figure typed is what is stored; "58,50" is refused once and nothing is stored.
TEST_P(AccionConCeldaAbierta, LaTeclaTomaLaCeldaAbiertaDeLaLinea) {
    const Caso casos[] = {
        {306, 17, Qt::Key_F12},
        {306, 17, Qt::Key_F9},
        {307, 18, Qt::Key_F12},
        {307, 18, Qt::Key_F9},
    };
    for (const Caso &caso : casos)
        for (const char *tecleado : {"2", "58,50"}) {
            SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                             .arg(caso.ventana)
                             .arg(QKeySequence(caso.tecla).toString(), QLatin1String(tecleado))
                             .toStdString());
            vm().ejecutar(QStringLiteral("DELETE FROM TransaccionesDetalle"));
            vm().ejecutar(QStringLiteral("DELETE FROM Transacciones"));
            mensajes.mostrados.clear();
            auto *w = qobject_cast<TfmOrdenDeCompra *>(abrir(caso.ventana));
            ASSERT_TRUE(w);
            lineaDeCompra(w, QStringLiteral("1"));
            ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
            clicEnCelda(*w->gridLineas, 0, w->dxDetalle->indiceCampo(QStringLiteral("Cantidad")));
            tecla(Qt::Key_A, Qt::ControlModifier);
            teclear(QString::fromLatin1(tecleado));
            VistaVista vista;
            alDialogo = [&vista](QDialog &d) { return verVista(d, vista); };
            tecla(caso.tecla);
            alDialogo = nullptr;
            if (QLatin1String(tecleado) == u"2") {
                EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
                EXPECT_EQ(cantidadGrabada(caso.documento), Dinero(2));
            } else {
                EXPECT_EQ(mensajes.textos(),
                          QStringList{QStringLiteral("El valor \"58,50\" no es válido para el campo Cantidad.")});
                EXPECT_EQ(cantidadGrabada(caso.documento), std::nullopt);
                EXPECT_EQ(vista.veces, 0);
            }
            mensajes.respuestas = {QMessageBox::Yes};
            w->parentWidget()->close();
            esperar();
            mensajes.respuestas.clear();
        }
}

VELMAR_EN_AMBOS_MOTORES(AccionConCeldaAbierta);
