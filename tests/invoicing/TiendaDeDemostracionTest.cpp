// A new user on a fresh demo database: a cash invoice for the demo's own cash customer, a
// point-of-sale sale, then the cash count of the branch's box shows the money of both.
#include "../core/ConVentanaPrincipal.h"
#include "CajaCodigo.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "ComprobarInvariantes.h"
#include "Demostracion.h"
#include "GrillaLineas.h"
#include "InvariantesCuentas.h"
#include "SalidaGrabada.h"
#include "TfmDlgPagoDinamico.h"
#include "TfmFacturacion.h"
#include "TfmRCuadreDeCaja.h"
#include "VentanasFacturacion.h"
#include "VentanasMaestros.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class TiendaDeDemostracion : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasFacturacion(registro);
        // What "--crear-base ... --demo" adds to the new database.
        sembrarDemostracion(vm());
        // The cash drawer opens after each sale: a file stands for the port.
        cajon = carpeta.filePath(QStringLiteral("cajon"));
        QFile f(cajon);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        qputenv("VELMAR_COM1", cajon.toLocal8Bit());
    }
    template <typename Ventana> Ventana *abrir(int id) {
        principal->AbrirVentana(id);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<Ventana *>(marco->widget()) : nullptr;
    }
    // The window's new document already holds the demo's cash customer; one unit of the first
    // product is typed into the grid, then F12 and the counter payment in cash, as offered.
    void vender(TfmFacturacion *w) {
        ASSERT_TRUE(w);
        EXPECT_EQ(w->qrDatos->valor(QStringLiteral("IdContacto")).toString(), QStringLiteral("C00000"));
        ASSERT_TRUE(activar(*principal));
        clic(w->gridLineas->viewport());
        ASSERT_EQ(QApplication::focusWidget(), w->gridLineas);
        escribirEnCelda(*w->gridLineas, 0, w->qrDetalle->indiceCampo(QStringLiteral("IdProducto")),
                        QStringLiteral("P00001\n"));
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QStringList formas;
        QString elegida;
        alDialogo = [&](QDialog &d) {
            return dirigirDialogo(d, [&](QDialog &dialogo) {
                auto &p = dynamic_cast<TfmDlgPagoDinamico &>(dialogo);
                for (int i = 0; i < p.cmbFormaDePago->count(); ++i)
                    formas << p.cmbFormaDePago->itemText(i);
                elegida = p.cmbFormaDePago->currentText();
                teclear(QStringLiteral("500"));
                clic(p.bbOK);
            });
        };
        ASSERT_TRUE(activar(*principal));
        clic(w->dxReferencia);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F12);
        QCoreApplication::processEvents();
        alDialogo = nullptr;
        EXPECT_EQ(formas, (QStringList{"Efectivo", "Tarjeta", "Cheque", "Transferencia"}));
        EXPECT_EQ(elegida, QStringLiteral("Efectivo"));
    }
    Dinero totalDe(int idDocumento) {
        return Dinero::desdeVariant(
            vm().valor(QStringLiteral("SELECT TotalGeneral FROM Transacciones WHERE IdDocumento = :d"),
                       {{"d", idDocumento}}));
    }

    QTemporaryDir carpeta;
    QString cajon;
};
VELMAR_EN_AMBOS_MOTORES(TiendaDeDemostracion);

// Grid rows of "RD" in the count: Inicial, Retiro, Vale, then the payment forms in their order.
constexpr int Efectivo = 3;

} // namespace

TEST_P(TiendaDeDemostracion, FacturaDeContadoVentaEnPuntoDeVentaYCuadreDeCaja) {
    const ComprobarInvariantes invariantes(vm());
    vender(abrir<TfmFacturacion>(206));
    vender(abrir<TfmFacturacion>(218));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    const Dinero factura = totalDe(4), puntoDeVenta = totalDe(27);
    ASSERT_GT(factura, Dinero());
    ASSERT_GT(puntoDeVenta, Dinero());
    // Each sale paid in cash at the branch's box.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 6 AND IdCaja = "
                                        "'CAJA01' AND FormaDePago = 'Efectivo' AND Status = 'A'"))
                  .toInt(),
              2);

    auto *cuadre = abrir<TfmRCuadreDeCaja>(1108);
    ASSERT_TRUE(cuadre);
    SalidaGrabada salida;
    cuadre->salida = &salida;
    EXPECT_EQ(cuadre->cmbCaja->clave(), QStringLiteral("CAJA01"));
    ASSERT_TRUE(activar(*principal));
    clic(cuadre->dxBar->widgetForAction(cuadre->dxVistaPreliminar));
    EXPECT_EQ(cuadre->grid->item(Efectivo, 1)->text(), QStringLiteral("Efectivo"));
    EXPECT_EQ(cuadre->Resumen()[Efectivo].Registrado, factura + puntoDeVenta);
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("Factura no.1"))) << salida.texto.toStdString();
    EXPECT_TRUE(salida.texto.contains(factura.aTexto(2))) << salida.texto.toStdString();
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(invariantes.diferencias(vm()), std::vector<std::string>{});
    EXPECT_EQ(diferenciasCuentas(vm()), std::vector<std::string>{});
}
