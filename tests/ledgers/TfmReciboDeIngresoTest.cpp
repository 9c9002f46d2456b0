// The customer receipt inside the main window, opened by the dispatcher and used with keys and
// clicks.
#include "TfmReciboDeIngreso.h"
#include "../core/ConVentanaPrincipal.h"
#include "CajaCodigo.h"
#include "CajaNumero.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "GrillaLineas.h"
#include "TfmMain.h"
#include "VentanasCuentas.h"
#include "VentanasMaestros.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class Recibo : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasCuentas(registro);
        vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, "
                                     "'US', 'Dólar', 0.02)"));
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Direccion, "
                                     "Telefono1, ComentarioCxc) VALUES (1, 'C1', 'Cliente Uno', 'Calle 1', "
                                     "'809-555-0101', 'Paga los viernes')"));
    }
    TfmReciboDeIngreso *abrir() {
        principal->AbrirVentana(TfmReciboDeIngreso::IdVentana);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<TfmReciboDeIngreso *>(marco->widget()) : nullptr;
    }
    void cerrar(TfmReciboDeIngreso *w) {
        w->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    void enfocar(QWidget *w) {
        ASSERT_TRUE(activar(*principal));
        QTest::mouseClick(w, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), w);
    }
    // Types the customer's code and leaves the box, as a person picks the customer.
    void elegirCliente(TfmReciboDeIngreso *w, const QString &codigo) {
        enfocar(w->cmbClienteCodigo->editor());
        teclear(codigo);
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    // Picks the currency named `nombre` from the open list and leaves the box.
    void elegirMoneda(TfmReciboDeIngreso *w, const QString &nombre) {
        const int destino = w->cmbMoneda->findText(nombre);
        ASSERT_GE(destino, 0) << nombre.toStdString();
        const int actual = w->cmbMoneda->currentIndex();
        ASSERT_TRUE(activar(*principal));
        QTest::mouseClick(w->cmbMoneda, Qt::LeftButton);
        ASSERT_TRUE(w->cmbMoneda->view()->isVisible());
        for (int i = actual; i != destino; i += destino > actual ? 1 : -1)
            pulsar(destino > actual ? Qt::Key_Down : Qt::Key_Up);
        pulsar(Qt::Key_Return);
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    QString cabecera(TfmReciboDeIngreso *w, const char *campo) {
        return w->dxDatos->valor(QLatin1String(campo)).toString();
    }
};
VELMAR_EN_AMBOS_MOTORES(Recibo);

} // namespace

TEST_P(Recibo, ElNumeroSePrevieneDelTipoDeLaSucursalSinTomarlo) {
    struct Caso {
        bool independizar;
        int tipo;
    };
    for (const Caso &c : {Caso{false, 6}, Caso{true, 66}}) {
        vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 0, Inc = 1, Mascarilla = :m WHERE IdCompania = 1 "
                                     "AND IdSucursal = 1 AND IdDocumento = 6"),
                      {{"m", QStringLiteral("RI-####")}});
        // The row of type 66 as the schema upgrade seeds it in every branch.
        vm().ejecutar(QStringLiteral("DELETE FROM Documentos WHERE IdDocumento = 66"));
        vm().ejecutar(QStringLiteral("INSERT INTO Documentos (IdCompania, IdSucursal, IdDocumento, DocumentoNombre, "
                                     "DocumentoNC, Numero, EsFactura, EsCxc, Mascarilla) VALUES (1, 1, 66, 'Recibo de "
                                     "Ingreso CR', 'Ingreso CR', 0, 0, 1, 'INC-######')"));
        tdm.Sesion.IndependizarDocumentoPagoDinamico = c.independizar;
        TfmReciboDeIngreso *w = abrir();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->IdDocumento, c.tipo);
        EXPECT_EQ(w->dxNumero->text(), c.independizar ? QStringLiteral("INC-000001") : QStringLiteral("RI-0001"));
        EXPECT_EQ(w->dxDatos->valor(QStringLiteral("Numero")).toInt(), 1);
        EXPECT_EQ(vm().valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 "
                                            "AND IdDocumento = :d"),
                             {{"d", c.tipo}})
                      .toInt(),
                  0);
        EXPECT_EQ(w->windowTitle(), QStringLiteral("Recibo de Ingreso"));
        EXPECT_EQ(w->lblTitulo->text(), QStringLiteral("RECIBO DE INGRESO"));
        cerrar(w);
    }
}

TEST_P(Recibo, UnReciboNuevoTomaLaMonedaDeLaSucursalYLaCajaSinAplicacionesVisibles) {
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    EXPECT_EQ(cabecera(w, "IdMoneda"), tdm.Sesion.IdSMoneda);
    EXPECT_EQ(cabecera(w, "IdCaja"), tdm.Sesion.IdCaja);
    EXPECT_EQ(w->lblTasa->text(), QStringLiteral("1.00 x 1"));
    EXPECT_FALSE(w->cmbCaja->isEnabled());
    EXPECT_FALSE(w->sbSaldar->isVisible());
    EXPECT_FALSE(w->sbAuto->isVisible());
    for (QAction *a : {w->dxSaldar, w->dxAuto, w->dxDescuento})
        EXPECT_FALSE(a->isEnabled()) << a->text().toStdString();
    EXPECT_EQ(w->lblSumPorAplicar->text(), QStringLiteral("0.00"));
    EXPECT_FALSE(w->lblMas->isVisible());
}

TEST_P(Recibo, ElDolarATasaDeDosCentesimasSeMuestraComoCincuentaPorUno) {
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    elegirMoneda(w, QStringLiteral("Dólar"));
    EXPECT_EQ(cabecera(w, "IdMoneda"), QStringLiteral("US"));
    EXPECT_EQ(w->lblTasa->text(), QStringLiteral("50.00 x 1"));
    EXPECT_DOUBLE_EQ(w->dxDatos->valor(QStringLiteral("Tasa")).toDouble(), 0.02);
    EXPECT_DOUBLE_EQ(w->dxDatos->valor(QStringLiteral("TasaL")).toDouble(), 50.0);
}

TEST_P(Recibo, LasColumnasDeDescuentoSiguenAlRol) {
    struct Caso {
        bool enIngreso, porPct, pct, valor;
    };
    for (const Caso &c : {Caso{false, false, false, false}, Caso{false, true, false, false},
                          Caso{true, true, true, false}, Caso{true, false, false, true}}) {
        tdm.Sesion.DescuentoEnIngreso = c.enIngreso;
        tdm.Sesion.DescuentoPorPct = c.porPct;
        TfmReciboDeIngreso *w = abrir();
        ASSERT_TRUE(w);
        EXPECT_EQ(!w->gridDetalle->isColumnHidden(w->dxDetalle->indiceCampo(QStringLiteral("pctDescuento"))), c.pct);
        EXPECT_EQ(!w->gridDetalle->isColumnHidden(w->dxDetalle->indiceCampo(QStringLiteral("Descuento"))), c.valor);
        EXPECT_EQ(w->dxDescuento->isVisible(), c.enIngreso);
        cerrar(w);
    }
}

TEST_P(Recibo, ElegirElClienteCopiaSusDatosYMuestraSuNotaDeCobro) {
    TfmReciboDeIngreso *w = abrir();
    ASSERT_TRUE(w);
    elegirCliente(w, QStringLiteral("C1"));
    EXPECT_EQ(w->txtClienteNombre->texto(), QStringLiteral("Cliente Uno"));
    EXPECT_EQ(w->dxDireccion->text(), QStringLiteral("Calle 1"));
    EXPECT_EQ(w->dxTelefono1->text(), QStringLiteral("809-555-0101"));
    EXPECT_EQ(w->lblComentarioCxc->text(), QStringLiteral("  Paga los viernes  "));
    EXPECT_TRUE(w->lblComentarioCxc->isVisible());
    EXPECT_TRUE(mensajes.textos().isEmpty());
}
