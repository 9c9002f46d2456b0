// The document windows opened through the dispatcher inside the main window's area: which
// character of the role's edit and void strings each reads before "Editar" and "Anular" (its
// toolbar clicked twice per action, once with only that character denied and once with only that
// character granted), and the captions a clerk reads beside their boxes, found by their text.
#include "../core/ConVentanaPrincipal.h"
#include "ComoPersona.h"
#include "TfmDatosTrn.h"
#include "TfmDlgFiltro.h"
#include "VentanasCuentas.h"
#include "VentanasDocumentosVenta.h"
#include "VentanasFacturacion.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class DerechosDeDocumentos : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasFacturacion(registro);
        registrarVentanasCuentas(registro);
        registrarVentanasDocumentosVenta(registro);
        registrarVentanasInventario(registro);
    }
    void TearDown() override {
        TfmDlgFiltro::liberarCompartido(tdm);
        ConVentanaPrincipal::TearDown();
    }
};
VELMAR_EN_AMBOS_MOTORES(DerechosDeDocumentos);

using Cadena = QString TfmMain::*;

struct Derecho {
    Cadena cadena;
    int posicion; // -1: the window offers no such action on its toolbar
};

struct Caso {
    int ventana;
    const char *nombre;
    Derecho editar, anular;
};

// The positions, counted from 0, that each kind of document reads.
const Caso casos[] = {
    {206, "Factura", {&TfmMain::eVentas, 6}, {&TfmMain::bVentas, 6}},
    {218, "Punto de venta", {&TfmMain::eVentas, 13}, {&TfmMain::bVentas, 13}},
    {212, "Cotización", {&TfmMain::eVentas, 12}, {&TfmMain::bVentas, 12}},
    {205, "Orden de venta", {&TfmMain::eVentas, 5}, {&TfmMain::bVentas, 5}},
    {207, "Conduce", {&TfmMain::eVentas, 7}, {&TfmMain::bVentas, 7}},
    {208, "Devolución", {&TfmMain::eVentas, 8}, {&TfmMain::bVentas, 8}},
    {213, "Devolución invendible", {&TfmMain::eVentas, 8}, {&TfmMain::bVentas, 8}},
    {210, "Nota de crédito", {&TfmMain::eVentas, 10}, {&TfmMain::bVentas, 10}},
    {211, "Nota de débito", {&TfmMain::eVentas, 10}, {&TfmMain::bVentas, 10}},
    {209, "Recibo de ingreso", {&TfmMain::eVentas, 9}, {&TfmMain::bVentas, 9}},
    {214, "Cheque devuelto", {&TfmMain::eVentas, 10}, {&TfmMain::bVentas, 10}},
    {204, "Cargo a balance CXC", {&TfmMain::eVentas, 6}, {&TfmMain::bVentas, 6}},
    {106, "Recibo de pago", {&TfmMain::eCompras, 5}, {&TfmMain::bCompras, 5}},
    // The supplier's credit note is voided only by its purchase return: no "Anular" on its bar.
    {107, "Nota de crédito de suplidor", {&TfmMain::eCompras, 6}, {&TfmMain::bVentas, -1}},
    {102, "Cargo a balance CXP", {&TfmMain::eCompras, 2}, {&TfmMain::bCompras, 2}},
    {103, "Orden de compra", {&TfmMain::eCompras, 3}, {&TfmMain::bCompras, 3}},
    {104, "Recibo de mercancía", {&TfmMain::eCompras, 4}, {&TfmMain::bCompras, 4}},
    {306, "Ajuste de entrada", {&TfmMain::eCompras, 4}, {&TfmMain::bCompras, 4}},
    {307, "Ajuste de salida", {&TfmMain::eCompras, 4}, {&TfmMain::bCompras, 4}},
    {311, "Salida de almacén", {&TfmMain::eCompras, 4}, {&TfmMain::bCompras, 4}},
    {105, "Devolución de compra", {&TfmMain::eCompras, 5}, {&TfmMain::bCompras, 5}},
};

// Denied alone, the position answers "Acceso negado." and opens nothing; granted alone (every other
// character of every string "0"), it lets the action go on to its finder.
TEST_P(DerechosDeDocumentos, CadaDocumentoLeeSuPosicionDeEditarYAnular) {
    int dialogos = 0;
    alDialogo = [&dialogos](QDialog &) {
        ++dialogos;
        return int(QDialog::Rejected);
    };
    const Cadena cadenas[] = {&TfmMain::eVentas, &TfmMain::bVentas, &TfmMain::eCompras, &TfmMain::bCompras};
    TfmMain &m = *principal;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        m.AbrirVentana(c.ventana);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = m.Area()->activeSubWindow();
        auto *w = marco ? qobject_cast<TfmDatosTrn *>(marco->widget()) : nullptr;
        ASSERT_TRUE(w);
        for (const bool anular : {false, true}) {
            SCOPED_TRACE(anular ? "Anular" : "Editar");
            const Derecho &d = anular ? c.anular : c.editar;
            QAction *accion = anular ? w->dxAnular : w->dxEditar;
            if (d.posicion < 0) {
                EXPECT_FALSE(accion->isVisible());
                continue;
            }
            for (const bool concedida : {false, true}) {
                for (const Cadena cadena : cadenas)
                    m.*cadena = QString(25, concedida ? u'0' : u'1');
                (m.*d.cadena)[d.posicion] = concedida ? u'1' : u'0';
                mensajes.mostrados.clear();
                dialogos = 0;
                ASSERT_TRUE(activar(m));
                m.Area()->setActiveSubWindow(marco);
                QTest::mouseClick(w->dxBarMenu->widgetForAction(accion), Qt::LeftButton);
                QCoreApplication::processEvents();
                if (concedida) {
                    EXPECT_FALSE(mensajes.textos().contains(QStringLiteral("Acceso negado.")))
                        << mensajes.textos().join(u'|').toStdString();
                    EXPECT_EQ(dialogos, 1);
                } else {
                    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Acceso negado.")});
                    EXPECT_EQ(dialogos, 0);
                }
            }
        }
        marco->close();
        QCoreApplication::processEvents();
    }
}

// The same windows, for their captions.
class TextosDeVentanas : public DerechosDeDocumentos {};
VELMAR_EN_AMBOS_MOTORES(TextosDeVentanas);

TEST_P(TextosDeVentanas, CadaTituloEstaJuntoASuCaja) {
    struct Caso {
        int ventana;
        const char *nombre;
        const char *titulo;  // the caption as shown
        const char *caja;    // the object it stands beside
        const char *antiguo; // a caption the window no longer shows
    } const casos[] = {
        {206, "Factura", "SubTotal:", "lblSubTotal", "Sub-Total:"},
        {206, "Factura", "Información:", "lblOferta", nullptr},
        {208, "Devolución", "SubTotal:", "lblSubTotal", "Sub-Total:"},
        {219, "Despacho transportista", "Número:", "txtNumero", "Factura:"},
    };
    principal->eVentas = principal->bVentas = principal->eCompras = principal->bCompras = QString(25, u'1');
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.nombre) + " " + c.titulo);
        principal->AbrirVentana(c.ventana);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        ASSERT_TRUE(marco);
        QWidget *w = marco->widget();
        ASSERT_TRUE(w);
        QStringList junto;
        QStringList todos;
        for (QLabel *l : w->findChildren<QLabel *>()) {
            todos << l->text();
            if (l->text() == QString::fromUtf8(c.titulo) && l->isVisible() && l->buddy())
                junto << l->buddy()->objectName();
        }
        EXPECT_TRUE(junto.contains(QLatin1String(c.caja))) << junto.join(u'|').toStdString();
        if (c.antiguo) { EXPECT_FALSE(todos.contains(QString::fromUtf8(c.antiguo))); }
        marco->close();
        QCoreApplication::processEvents();
    }
}

} // namespace
