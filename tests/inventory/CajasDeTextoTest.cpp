// The text boxes a clerk types into, in every kind of window, inside the main window and driven by
// keys: each takes no more letters than the column its value is stored in, a letter beyond U+FFFF
// counting as one, and a paste longer than the room left is refused whole.
#include "../core/ConVentanaPrincipal.h"
#include "CajaCodigo.h"
#include "ComoPersona.h"
#include "TfmChequeDevuelto.h"
#include "TfmMain.h"
#include "TfmReciboDeIngreso.h"
#include "TfmReciboDePago.h"
#include "VentanasCuentas.h"
#include "VentanasDocumentosVenta.h"
#include "VentanasFacturacion.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStackedWidget>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// How a window is made ready for typing: a document starts a new one when it opens; a catalogue
// adds a record (Insert) or edits the current one (F2); the shipper's boxes are in the dialog
// "Embarcador" of the new purchase order.
enum class Preparacion { Documento, Agregar, Editar, Embarcador };

struct CajaDeVentana {
    int ventana;
    Preparacion modo;
    const char *caja; // the box's object name, or the caption whose buddy it is
    int ancho;        // the width of the column its value is stored in
};

const CajaDeVentana cajasDeTexto[] = {
    // Invoice, point of sale and sales return.
    {206, Preparacion::Documento, "Referencia:", 20},
    {206, Preparacion::Documento, "dxContactoDireccion", 100},
    {206, Preparacion::Documento, "dxContactoTelefono1", 25},
    {206, Preparacion::Documento, "dxContactoEmail", 100},
    {206, Preparacion::Documento, "cmbContactoCodigo", 10},
    {206, Preparacion::Documento, "txtContactoNombre", 50},
    {218, Preparacion::Documento, "dxReferencia", 20},
    {208, Preparacion::Documento, "dxReferencia", 20},
    // Quotation, sales order and delivery note.
    {212, Preparacion::Documento, "dxReferencia", 20},
    {212, Preparacion::Documento, "dxContactoDireccion", 100},
    {212, Preparacion::Documento, "cmbContactoCodigo", 10},
    {212, Preparacion::Documento, "txtContactoNombre", 50},
    {205, Preparacion::Documento, "dxReferencia", 20},
    {207, Preparacion::Documento, "dxReferencia", 20},
    // Purchase order and goods receipt.
    {103, Preparacion::Documento, "dxReferencia", 20},
    {103, Preparacion::Documento, "dxDireccion", 100},
    {103, Preparacion::Documento, "dxTelefono1", 25},
    {103, Preparacion::Documento, "cmbContactoCodigo", 10},
    {103, Preparacion::Documento, "txtContactoNombre", 50},
    {104, Preparacion::Documento, "dxReferencia", 20},
    {103, Preparacion::Embarcador, "cmbEnviarANombre", 50},
    {103, Preparacion::Embarcador, "txtCalle", 100},
    {103, Preparacion::Embarcador, "txtTelefono1", 25},
    // Receipts, returned cheque and balance charge.
    {TfmReciboDeIngreso::IdVentana, Preparacion::Documento, "dxReferencia", 50},
    {TfmReciboDeIngreso::IdVentana, Preparacion::Documento, "cmbClienteCodigo", 10},
    {TfmReciboDeIngreso::IdVentana, Preparacion::Documento, "txtClienteNombre", 50},
    {TfmReciboDePago::IdVentana, Preparacion::Documento, "dxReferencia", 50},
    {TfmReciboDePago::IdVentana, Preparacion::Documento, "txtSuplidorNombre", 50},
    {TfmChequeDevuelto::IdVentana, Preparacion::Documento, "dxReferencia", 50},
    {204, Preparacion::Documento, "cmbContactoCodigo", 10},
    {204, Preparacion::Documento, "txtContactoNombre", 50},
    // Supplier, maker, product and service ticket.
    {100, Preparacion::Agregar, "Nombre:", 50},
    {100, Preparacion::Agregar, "RNC:", 20},
    {100, Preparacion::Agregar, "Dirección:", 100},
    {100, Preparacion::Agregar, "Teléfono 1:", 25},
    {100, Preparacion::Agregar, "Email:", 100},
    {302, Preparacion::Agregar, "dbFabricanteNombre", 50},
    {302, Preparacion::Agregar, "dbFabricanteNC", 10},
    {302, Preparacion::Agregar, "dbTelefono1", 15},
    {300, Preparacion::Agregar, "dbIdProducto", 20},
    {300, Preparacion::Agregar, "dbUPCCode", 20},
    {300, Preparacion::Agregar, "dbNombreDeVenta", 50},
    {300, Preparacion::Agregar, "dbUbicacion", 50},
    {300, Preparacion::Agregar, "dbEmpaque", 50},
    {800, Preparacion::Agregar, "Modelo:", 20},
    {800, Preparacion::Agregar, "Serie:", 25},
    {800, Preparacion::Agregar, "Telefono:", 15},
    // Branch, company and user.
    {3, Preparacion::Editar, "dxSucursalNombre", 50},
    {3, Preparacion::Editar, "dxSucursalNC", 3},
    {3, Preparacion::Editar, "dxHost", 100},
    {2, Preparacion::Editar, "dxCompaniaNombre", 50},
    {2, Preparacion::Editar, "dxRutaEmail", 150},
    {7, Preparacion::Editar, "dxUsuarioNombre", 50},
    {7, Preparacion::Editar, "dxEmail", 100},
};

class CajasDeTexto : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasCuentas(registro);
        registrarVentanasInventario(registro);
        registrarVentanasDocumentosVenta(registro);
        registrarVentanasFacturacion(registro);
    }
    // The window of that id ready for typing, or null.
    QWidget *abrirListo(const CajaDeVentana &c) {
        principal->AbrirVentana(c.ventana);
        procesarCajas();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        if (!marco) return nullptr;
        QWidget *w = marco->widget();
        if (auto *datos = qobject_cast<TfmDatos *>(w); datos && datos->BrlDbWhere.buscando())
            QTest::keyClick(datos, Qt::Key_F9);
        if (c.modo == Preparacion::Agregar || c.modo == Preparacion::Editar)
            QTest::keyClick(w, c.modo == Preparacion::Agregar ? Qt::Key_Insert : Qt::Key_F2);
        procesarCajas();
        return w;
    }
    static void procesarCajas() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // The box by its object name (a code box's own line) or by its caption.
    static QLineEdit *cajaDe(QWidget &w, const char *nombre) {
        QWidget *caja = w.findChild<QWidget *>(QString::fromLatin1(nombre));
        if (auto *codigo = qobject_cast<CajaCodigo *>(caja)) return codigo->editor();
        if (!caja) caja = editorConEtiqueta(w, QString::fromUtf8(nombre));
        return qobject_cast<QLineEdit *>(caja);
    }
    // Brings the pages that hold the box to the front, as a person clicks their tabs.
    static void mostrarPaginas(QWidget *caja) {
        for (QWidget *p = caja; p && p->parentWidget(); p = p->parentWidget())
            if (qobject_cast<QStackedWidget *>(p->parentWidget()))
                if (auto *paginas = qobject_cast<QTabWidget *>(p->parentWidget()->parentWidget());
                    paginas && paginas->currentWidget() != p)
                    clicEnPestana(*paginas, paginas->tabText(paginas->indexOf(p)));
    }
    static void pegar(const QString &texto) {
        QGuiApplication::clipboard()->setText(texto);
        pulsar(Qt::Key_V, Qt::ControlModifier);
    }
};
VELMAR_EN_AMBOS_MOTORES(CajasDeTexto);

} // namespace

// Each box: one letter past the width typed leaves the width; a letter beyond U+FFFF counts as one;
// a paste longer than the room left is refused whole, one that fits is taken.
TEST_P(CajasDeTexto, CadaCajaTomaLoQueCabeEnSuColumna) {
    const QString astral = QStringLiteral("𝔸");
    // The box of `c` in `ventana` (the active window) typed into, pasted into, and emptied again.
    const auto comprobar = [&](QWidget &ventana, const CajaDeVentana &c) {
        QLineEdit *caja = cajaDe(ventana, c.caja);
        ASSERT_TRUE(caja);
        mostrarPaginas(caja);
        ASSERT_TRUE(caja->isVisible());
        ASSERT_FALSE(caja->isReadOnly());
        reescribir(caja, QString(c.ancho + 1, u'x'));
        EXPECT_EQ(caja->text().toLower(), QString(c.ancho, u'x'));
        reescribir(caja, QString(c.ancho - 1, u'y') + astral + u'z');
        EXPECT_EQ(caja->text().toLower(), QString(c.ancho - 1, u'y') + astral);
        reescribir(caja, QString(c.ancho - 2, u'w'));
        pegar(QStringLiteral("abc"));
        EXPECT_EQ(caja->text().toLower(), QString(c.ancho - 2, u'w'));
        pegar(QStringLiteral("ab"));
        EXPECT_EQ(caja->text().toLower(), QString(c.ancho - 2, u'w') + QStringLiteral("ab"));
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        // Emptied, so leaving it looks nothing up.
        pulsar(Qt::Key_A, Qt::ControlModifier);
        pulsar(Qt::Key_Delete);
    };
    for (const CajaDeVentana &c : cajasDeTexto) {
        SCOPED_TRACE(
            QStringLiteral("%1 %2 (%3)").arg(c.ventana).arg(QString::fromUtf8(c.caja)).arg(c.ancho).toStdString());
        mensajes.mostrados.clear();
        QWidget *w = abrirListo(c);
        ASSERT_TRUE(w);
        ASSERT_TRUE(activar(*principal));
        if (c.modo == Preparacion::Embarcador) {
            int dialogos = 0;
            alDialogo = [&](QDialog &d) {
                ++dialogos;
                d.show();
                if (activar(d)) comprobar(d, c);
                d.close(); // its close box
                d.hide();
                return d.result();
            };
            clic(w->findChild<QWidget *>(QStringLiteral("sbEmbarcador")));
            alDialogo = nullptr;
            EXPECT_EQ(dialogos, 1);
        } else {
            comprobar(*w, c);
        }
        if (HasFatalFailure()) return;
        // The window closed, its work cancelled.
        mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes};
        w->parentWidget()->close();
        procesarCajas();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mensajes.respuestas.clear();
    }
}
