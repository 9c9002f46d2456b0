/*
 * Drives windows and dialogs through their real widgets: a test builds one over a TDM, sends keys,
 * clicks or close requests, and checks the texts, counters and visibility that result.
 * MensajesDePrueba stands in for the user, taking its answers from a queue of replies or from a
 * callback that runs while a modal dialog is up. What happens inside such a dialog is therefore
 * collected in local lists and compared after the modal call returns. Tests that wait for
 * activation depend on a window system that can give a window the focus.
 */
#include "TfmDatosTrn.h"
#include "ConDataModule.h"
#include "ConjuntoDatos.h"
#include "MensajesDePrueba.h"
#include "TNetGradient.h"
#include "TfmDatosDlg.h"
#include "TfmDatosG.h"
#include "TfmDatosR.h"
#include "TfmDlgFiltro.h"
#include "VentanaDocumentoDePrueba.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;

namespace {
using pruebas::Documento;

// GoogleTest builds a new fixture for each test, so the replies and recorded texts of one test
// never reach the next.
class TfmDatosTrn_ : public pruebas::ConDataModule {
protected:
    pruebas::MensajesDePrueba mensajes;
};
VELMAR_EN_AMBOS_MOTORES(TfmDatosTrn_);
} // namespace

TEST_P(TfmDatosTrn_, PrimeraActivacionUnDocumentoEscConservaLasLineasYF12Graba) {
    // A QPointer turns null when the window is destroyed, so the later check on v proves that Esc
    // did not delete it.
    QPointer<Documento> v = new Documento(tdm);
    v->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(v));
    // The second show must not start another document: nuevos stays at 1.
    v->hide();
    v->show();
    EXPECT_EQ(v->nuevos, 1);
    // One line makes the document worth keeping. Esc then leaves it visible and in Insercion, and
    // without a question, since the messages checked below hold only the refusal of F12.
    v->lineas << QStringLiteral("ARROZ");
    QTest::keyClick(v, Qt::Key_Escape);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->isVisible());
    EXPECT_EQ(v->lineas.size(), 1);
    EXPECT_EQ(v->cabecera.estado(), ConjuntoDatos::Estado::Insercion);
    QTest::keyClick(v, Qt::Key_F12);
    EXPECT_EQ(v->grabados, 1);
    {
        // While the guard lives, a document counts as being processed, so F12 only shows the
        // message and grabados stays at 1. The closing brace releases it; without that scope the
        // click further down would be refused too.
        auto guardia = v->control.procesar();
        QTest::keyClick(v, Qt::Key_F12);
    }
    EXPECT_EQ(v->grabados, 1);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("En este momento ya se esta procesando una transacción.")});
    // The older hidden "Grabar+" shares the bar's handler.
    EXPECT_FALSE(v->pnToolBar->isVisible());
    // click() works on a hidden button, so the handler can be tested without showing the bar.
    v->pnToolBar->findChild<QToolButton *>(QStringLiteral("sbGrabaryNuevo"))->click();
    EXPECT_EQ(v->grabados, 2);
    delete v;
}

TEST_P(TfmDatosTrn_, CerrarPreguntaConLineasYAlCerrarTerminaElBuscador) {
    QPointer<Documento> v = new Documento(tdm);
    v->show();
    v->lineas << QStringLiteral("ARROZ");
    // Replies are used in order: the first close gets No and is refused, the second gets Yes and
    // goes through.
    mensajes.respuestas = {QMessageBox::No, QMessageBox::Yes};
    EXPECT_FALSE(v->close());
    // A refused close has to reset this flag, or the window would go on as if it were closing.
    EXPECT_FALSE(v->control.cerrando());
    // Creates the shared filter dialog, so that the accepted close has one to end; both
    // FiltroCreado and the static pointer must show that it is gone.
    TfmDlgFiltro::nuevoCompartido(tdm, nullptr);
    EXPECT_TRUE(v->close());
    EXPECT_EQ(v->nuevos, 1); // the cancel of a close appends no new document
    EXPECT_FALSE(tdm.FiltroCreado);
    EXPECT_TRUE(TfmDlgFiltro::fmDlgFiltro.isNull());
    EXPECT_EQ(mensajes.textos(),
              (QStringList{QStringLiteral("Cancelar este documento?"), QStringLiteral("Cancelar este documento?")}));

    Documento guardado(tdm);
    // This window lives on the stack, so Qt must not delete it on close.
    guardado.setAttribute(Qt::WA_DeleteOnClose, false);
    // With cancelling disabled there is no question to answer: close() is refused outright, with a
    // different message.
    guardado.dxCancelar->setEnabled(false);
    EXPECT_FALSE(guardado.close());
    EXPECT_EQ(mensajes.textos().last(), QStringLiteral("Debe grabar esta transaccion."));
    guardado.dxCancelar->setEnabled(true);
}

TEST_P(TfmDatosTrn_, DisenoDeLaSucursalPorVentanaEInforme) {
    Documento v(tdm);
    v.setObjectName(QStringLiteral("fmFacturacion"));
    // The path is built from the program folder, the branch code, the object name of the window
    // and the report name; the true argument adds "_eMail" before the extension.
    tdm.CarpetaPrograma = QStringLiteral("/velmar");
    tdm.Sesion.SucursalNC = QStringLiteral("SDQ");
    EXPECT_EQ(v.rutaDocumento(QStringLiteral("ppRTrans")),
              QStringLiteral("/velmar/Documentos/SDQ_fmFacturacion_ppRTrans.rtm"));
    EXPECT_EQ(v.rutaDocumento(QStringLiteral("ppRTrans"), true),
              QStringLiteral("/velmar/Documentos/SDQ_fmFacturacion_ppRTrans_eMail.rtm"));
}

TEST_P(TfmDatosTrn_, MembreteDeLaSucursalDeLaSesion) {
    const auto membrete = TfmDatosTrn::Sucursal(tdm);
    ASSERT_TRUE(membrete.has_value());
    EXPECT_GE(membrete->indexOf(QStringLiteral("EmailSitioWeb")), 0);
    // The branch is read from the session at each call, so changing the number alone makes the
    // second call return no value.
    tdm.Sesion.IdSucursal = 99;
    EXPECT_FALSE(TfmDatosTrn::Sucursal(tdm).has_value());
}

TEST_P(TfmDatosTrn_, LaGrillaVuelveATodasLasSucursalesEnCadaActivacion) {
    // A second branch gives the combo something to select other than "Todas ...", which counts as
    // branch 0.
    vm().ejecutar(
        QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre) VALUES (1, 2, 'Anexo')"));
    TfmDatosG g(tdm);
    g.setAttribute(Qt::WA_DeleteOnClose, false);
    g.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
    EXPECT_EQ(g.cmbSucursal->currentText(), QStringLiteral("Todas ..."));
    EXPECT_EQ(g.sucursal(), 0);
    g.cmbSucursal->setCurrentIndex(g.cmbSucursal->findText(QStringLiteral("Anexo")));
    EXPECT_EQ(g.sucursal(), 2);
    // Another window is activated, then the grid again.
    QWidget otra;
    otra.show();
    otra.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&otra));
    // Losing the activation keeps the chosen branch; the reset comes when the grid is activated
    // again.
    EXPECT_EQ(g.sucursal(), 2);
    g.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&g));
    EXPECT_EQ(g.cmbSucursal->currentText(), QStringLiteral("Todas ..."));
}

namespace {
// A record dialog titled "Reporte" over a data set with one saved record.
class TfmDatosDlg_ : public testing::Test {
protected:
    void SetUp() override {
        datos.abrir();
        datos.agregar();
        datos.setValor(QStringLiteral("Nombre"), QStringLiteral("Ventas"));
        ASSERT_TRUE(datos.grabar());
        d.Titulo = QStringLiteral("Reporte");
    }
    // Declaration order matters: d is built from tdm and datos, so it comes after them and is
    // destroyed before them.
    pruebas::MensajesDePrueba mensajes;
    TDM tdm;
    ConjuntoDatos datos{nullptr, QStringLiteral("Reportes"), {Campo(QStringLiteral("Nombre"))}};
    TfmDatosDlg d{tdm, datos};
};
} // namespace

TEST_F(TfmDatosDlg_, GrabarDentroDelDialogoVuelveAConsultaSinCerrar) {
    // Lands at index 1, behind the dialog's own page, which is the index that pagina looks at.
    d.pcDatos->addTab(new QWidget, QStringLiteral("Otros"));
    QStringList vistos;
    auto pagina = [&] { return d.pcDatos->isTabVisible(1) ? QStringLiteral("visible") : QStringLiteral("oculta"); };
    // Runs inside Consultar() and supplies its result. Saving returns to consulting without
    // accepting the dialog, so result() is still Rejected.
    mensajes.alEjecutar = [&](QDialog &) {
        vistos << d.windowTitle() + u' ' + pagina();
        d.ebModificarClick();
        vistos << d.windowTitle() + u' ' + pagina();
        datos.setValor(QStringLiteral("Nombre"), QStringLiteral("Compras"));
        d.bGrabarClick();
        vistos << d.windowTitle() + u' ' + pagina();
        return d.result();
    };
    EXPECT_EQ(d.Consultar(), int(QDialog::Rejected)); // still open after "Grabar"
    EXPECT_EQ(vistos,
              (QStringList{QStringLiteral("Consultando Reporte visible"), QStringLiteral("Editando Reporte oculta"),
                           QStringLiteral("Consultando Reporte visible")}));
    EXPECT_EQ(datos.valor(QStringLiteral("Nombre")).toString(), QStringLiteral("Compras"));
    EXPECT_FALSE(d.EnVentana);
}

TEST(TfmDatosR, ElBannerLlevaElTituloEnterAvanzaYEscCierra) {
    TDM tdm;
    QPointer<TfmDatosR> r = new TfmDatosR(tdm);
    r->setWindowTitle(QStringLiteral("Ventas por Vendedor"));
    // The title is set first because FormCreate() carries it over to the banner.
    r->FormCreate();
    EXPECT_EQ(r->ngInfo->Caption(), QStringLiteral("Ventas por Vendedor"));
    // Creation order gives the tab order, so Enter in the first box moves to the second.
    auto *desde = new QLineEdit(r->pnParametros);
    auto *hasta = new QLineEdit(r->pnParametros);
    r->show();
    r->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(r));
    desde->setFocus();
    QTest::keyClick(desde, Qt::Key_Return);
    EXPECT_TRUE(hasta->hasFocus());
    QTest::keyClick(r, Qt::Key_Escape);
    // Deferred deletes wait for an event loop, which this test does not run, so they are delivered
    // by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(r.isNull());
}

TEST_F(TfmDatosDlg_, LasClavesSeFijanAlEditarCtrlFlechasRecorrenLasPaginasYSalirCierra) {
    auto *clave = new QLineEdit(d.tsDatos);
    // Tags 9 and 19 mark key fields, which are disabled while editing; the box without a tag stays
    // enabled. The states read "1 1 1", "0 0 1" and "1 1 1" again after cancelling.
    clave->setProperty("Tag", 9);
    auto *otraClave = new QLineEdit(d.tsDatos);
    otraClave->setProperty("Tag", 19);
    auto *libre = new QLineEdit(d.tsDatos);
    d.pcDatos->addTab(new QWidget, QStringLiteral("Otros"));
    d.pcDatos->addTab(new QWidget, QStringLiteral("Más"));
    QStringList vistos;
    auto estado = [&] {
        return QStringLiteral("%1 %2 %3").arg(clave->isEnabled()).arg(otraClave->isEnabled()).arg(libre->isEnabled());
    };
    QStringList paginas;
    bool cerrado = false;
    mensajes.alEjecutar = [&](QDialog &) {
        // Shown explicitly, because cerrado proves something only if the dialog was visible before
        // Exit1.
        d.show();
        vistos << estado();
        // The pages wrap at both ends: from "Datos" three steps right give "Otros", "Más" and
        // "Datos", and one step left gives "Más".
        for (auto tecla : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Left}) {
            QTest::keyRelease(&d, tecla, Qt::ControlModifier);
            paginas << d.pcDatos->tabText(d.pcDatos->currentIndex());
        }
        d.ebModificarClick();
        vistos << estado();
        // Editing hides the pages after "Datos": the keys stay there.
        QTest::keyRelease(&d, Qt::Key_Right, Qt::ControlModifier);
        paginas << d.pcDatos->tabText(d.pcDatos->currentIndex());
        d.bCancelarClick();
        vistos << estado();
        d.Exit1->trigger();
        cerrado = !d.isVisible();
        return d.result();
    };
    d.Consultar();
    EXPECT_TRUE(cerrado);
    EXPECT_EQ(vistos, (QStringList{QStringLiteral("1 1 1"), QStringLiteral("0 0 1"), QStringLiteral("1 1 1")}));
    EXPECT_EQ(paginas, (QStringList{QStringLiteral("Otros"), QStringLiteral("Más"), QStringLiteral("Datos"),
                                    QStringLiteral("Más"), QStringLiteral("Datos")}));
    QStringList menu;
    for (QAction *a : d.MainMenu1->actions().first()->menu()->actions())
        menu << a->text();
    // The empty text is the separator between the commands and the exit.
    EXPECT_EQ(menu, (QStringList{QStringLiteral("&Grabar"), QStringLiteral("&Cancelar"), QString(),
                                 QStringLiteral("Sa&lir")}));
    EXPECT_EQ(d.MainMenu1->actions().first()->text(), QStringLiteral("&Editar"));
}
