#pragma once
// The main window with the sales document windows registered, a session that sells in warehouse
// "01" at 18% with prices and discounts open, product P1 "Nevera" at 100 with tax and its stock,
// and the hands of a person on a document window.
#include "../core/BuscarPorNumero.h"
#include "../core/ConVentanaPrincipal.h"
#include "ComoPersona.h"
#include "GrillaLineas.h"
#include "Herramientas.h"
#include "TfmDlgFiltro.h"
#include "TfmDocumentoVenta.h"
#include "VentanasDocumentosVenta.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>

namespace velmar::pruebas {

class VentanasDeVenta : public ConVentanaPrincipal {
protected:
    // Registers the windows and writes P1; a fixture adds its own rows after calling it.
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasDocumentosVenta(registro);
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, Orden) VALUES (1, "
                                     "'Unidad', 1)"));
        vm().ejecutar(QStringLiteral(
            "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, IdMoneda, IdMonedaDeCompra, Precio, "
            "CostoPromedio, ConImpuesto, ConImpuestoIncluido, Activo, IdProductoUnidadDeVenta) VALUES (1, 'P1', "
            "'Nevera', 'RD', 'RD', 100, 40, 1, 0, 1, 'Unidad')"));
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                     "Unidad) VALUES (1, 'P1', 'Unidad', 1)"));
        vm().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                     "Existencia) VALUES (1, '01', 'P1', 100)"));
    }
    // P2, a service without tax at 300.
    void servicioP2() {
        vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, IdMoneda, "
                                     "IdMonedaDeCompra, Precio, CostoPromedio, ConImpuesto, ConImpuestoIncluido, "
                                     "Activo, IdProductoUnidadDeVenta) VALUES (1, 'P2', 'Servicio', 'RD', 'RD', 300, "
                                     "0, 0, 0, 1, 'Unidad')"));
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                     "Unidad) VALUES (1, 'P2', 'Unidad', 1)"));
        vm().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                     "Existencia) VALUES (1, '01', 'P2', 100)"));
    }
    void SetUp() override {
        ConVentanaPrincipal::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Sesion &s = tdm.Sesion;
        s.IdAlmacen = QStringLiteral("01");
        s.IdTerminoDeVenta = QStringLiteral("CONTADO");
        s.pctImpuestoDeVenta = Dinero::desdeDouble(18);
        s.PuedeModificarPrecio = s.PuedeModificarDescuento = true;
    }
    void TearDown() override {
        TfmDlgFiltro::liberarCompartido(tdm);
        ConVentanaPrincipal::TearDown();
    }
    // The window of that id opened through the dispatcher.
    template <class W> W *abrirVentana(int id) {
        principal->AbrirVentana(id);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<W *>(marco->widget()) : nullptr;
    }
    int valor(const QString &sql, const db::Parametros &p = {}) { return vm().valor(sql, p).toInt(); }
    QString texto(const QString &sql, const db::Parametros &p = {}) { return vm().valor(sql, p).toString(); }
    int ultimoIdOrden() {
        return valor(QStringLiteral("SELECT IdOrden FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1"));
    }
    void clicEnBarra(TfmDocumentoVenta *w, QAction *accion) {
        QTest::mouseClick(w->dxBarMenu->widgetForAction(accion), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    void enfocar(QWidget *w) {
        ASSERT_TRUE(activar(*principal));
        QTest::mouseClick(w, Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    static void tecla(Qt::Key k) {
        QTest::keyClick(QApplication::focusWidget(), k);
        QCoreApplication::processEvents();
    }
    void enCelda(TfmDocumentoVenta *w, const char *campo, const QString &t) {
        escribirEnCelda(*w->gridDetalle, w->qrDetalle->actual(), w->qrDetalle->indiceCampo(QLatin1String(campo)),
                        t + u'\n');
        QCoreApplication::processEvents();
    }
    // The parameters dialog gets the number typed and OK; the finder, if it opens, OK on its first row.
    void buscarNumero(const QString &numero) { alDialogo = buscarPorNumero(numero); }
};

} // namespace velmar::pruebas
