// The preview window on the real widget: paging, the page and zoom boxes, the zoom toggles, the
// first activation and printing from the preview.
#include "TfmVistaPreliminar.h"
#include "DocumentoDePrueba.h"
#include "Herramientas.h"
#include "MensajesDePrueba.h"
#include "VisorDocumento.h"

#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Members are destroyed in reverse order, so vista, declared last, goes before the document it was
// given by pointer.
class VistaPreliminar : public ::testing::Test {
protected:
    DocumentoDePrueba doc{40, carta};
    MensajesDePrueba mensajes;
    TfmVistaPreliminar vista;

    // The document is assigned before show, so the first activation already has its 40 pages to
    // travel. A failed ASSERT here makes GoogleTest skip the test body, so no test clicks on a
    // window that never appeared.
    void SetUp() override {
        vista.asignarDocumento(&doc);
        vista.resize(1000, 700);
        vista.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&vista));
    }

    // Types as a user would: the old text, such as "100 %", is removed first so the new digits do
    // not join it, and Return commits the entry. With an empty texto no characters are sent, and
    // Return is pressed on a blank box.
    void teclear(QLineEdit *caja, const QString &texto) {
        caja->selectAll();
        QTest::keyClick(caja, Qt::Key_Delete);
        QTest::keyClicks(caja, texto);
        QTest::keyClick(caja, Qt::Key_Return);
    }
    // Counts from 1, while doc.dibujadas holds indexes from 0.
    int pagina() const { return vista.ppViewer->paginaActual(); }
    // Which of "Whole Page", "Page Width", "100 %" are down.
    std::array<bool, 3> abajo() const {
        return {vista.spbPreviewWhole->isChecked(), vista.spbPreviewWidth->isChecked(),
                vista.spbPreview100Percent->isChecked()};
    }
};

} // namespace

TEST_F(VistaPreliminar, AbreEnLaPrimeraPaginaConTodasGeneradas) {
    EXPECT_EQ(vista.windowTitle(), QStringLiteral("Vista Preliminar"));
    EXPECT_TRUE(vista.isModal());
    EXPECT_TRUE(vista.windowState() & Qt::WindowMaximized);
    EXPECT_EQ(vista.panelEstado->text(), QStringLiteral("Reporte"));
    EXPECT_EQ(pagina(), 1);
    EXPECT_EQ(vista.mskPreviewPage->text(), QStringLiteral("1"));
    EXPECT_EQ(vista.mskPreviewPercentage->text(), QStringLiteral("100 %"));
    EXPECT_EQ(abajo(), (std::array<bool, 3>{false, false, true}));
    // The first activation went to the last page and back, once.
    vista.hide();
    // Called directly because the window is hidden. Being on page 2 makes a repeated trip visible:
    // if the second show went to the last page and back again, the check below would read 1.
    vista.spbPreviewNextClick();
    vista.show();
    EXPECT_EQ(pagina(), 2);

    QTest::mouseClick(vista.spbPreviewLast, Qt::LeftButton);
    EXPECT_EQ(vista.mskPreviewPage->text(), QStringLiteral("40"));
}

TEST_F(VistaPreliminar, AnteriorYSiguienteNoPasanDeLosExtremos) {
    // The window opens on page 1, so this click has nowhere to go and must leave the page as it
    // is.
    QTest::mouseClick(vista.spbPreviewPrior, Qt::LeftButton);
    EXPECT_EQ(pagina(), 1);
    QTest::mouseClick(vista.spbPreviewNext, Qt::LeftButton);
    QTest::mouseClick(vista.spbPreviewNext, Qt::LeftButton);
    EXPECT_EQ(pagina(), 3);
    QTest::mouseClick(vista.spbPreviewLast, Qt::LeftButton);
    // Already on page 40 of 40: the click must neither pass the end nor wrap round to page 1.
    QTest::mouseClick(vista.spbPreviewNext, Qt::LeftButton);
    EXPECT_EQ(pagina(), 40);
    EXPECT_EQ(vista.mskPreviewPage->text(), QStringLiteral("40"));
    QTest::mouseClick(vista.spbPreviewPrior, Qt::LeftButton);
    EXPECT_EQ(pagina(), 39);
    QTest::mouseClick(vista.spbPreviewFirst, Qt::LeftButton);
    EXPECT_EQ(pagina(), 1);
    // Reaching either end is silent; no message is shown for the clicks that did nothing.
    EXPECT_TRUE(mensajes.mostrados.empty());
}

TEST_F(VistaPreliminar, CajaDePagina) {
    teclear(vista.mskPreviewPage, QStringLiteral("17"));
    EXPECT_EQ(pagina(), 17);
    EXPECT_EQ(vista.mskPreviewPage->text(), QStringLiteral("17"));
    // Painting may come later through the event loop, so the test waits for it. Page 17 is index
    // 16, and the isEmpty check keeps last() from running on an empty list.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !doc.dibujadas.isEmpty() && doc.dibujadas.last() == 16; }));

    // Past the last page: the last page.
    teclear(vista.mskPreviewPage, QStringLiteral("99"));
    EXPECT_EQ(pagina(), 40);
    EXPECT_EQ(vista.mskPreviewPage->text(), QStringLiteral("40"));

    // Not a whole number: the message, and the window stays on its page.
    teclear(vista.mskPreviewPage, QString());
    // The message quotes the rejected text, here nothing between the quotes. Comparing the whole
    // list also proves that the entry 99 before it was corrected without a message.
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("\"\" no es un valor entero válido.")});
    EXPECT_EQ(mensajes.mostrados.at(0).tipo, TipoMensaje::Error);
    EXPECT_EQ(pagina(), 40);
}

TEST_F(VistaPreliminar, CajaDeZoomYBotonesDeAjuste) {
    teclear(vista.mskPreviewPercentage, QStringLiteral("250"));
    EXPECT_EQ(vista.ppViewer->porcentaje(), 250);
    EXPECT_EQ(vista.mskPreviewPercentage->text(), QStringLiteral("250 %"));
    EXPECT_EQ(abajo(), (std::array<bool, 3>{false, false, false}));
    // Kept for the end of the test, where the page back at 100 must be narrower than this one.
    const QSize a250 = vista.ppViewer->widget()->size();

    QTest::mouseClick(vista.spbPreviewWhole, Qt::LeftButton);
    EXPECT_EQ(abajo(), (std::array<bool, 3>{true, false, false}));
    const QSize visible = vista.ppViewer->viewport()->size();
    // This local hides the fixture's pagina() for the rest of the test.
    const QSize pagina = vista.ppViewer->widget()->size();
    EXPECT_LE(pagina.width(), visible.width());
    EXPECT_LE(pagina.height(), visible.height());
    EXPECT_LT(vista.ppViewer->porcentaje(), 250);
    EXPECT_EQ(vista.mskPreviewPercentage->text(), QStringLiteral("%1 %").arg(vista.ppViewer->porcentaje()));

    QTest::mouseClick(vista.spbPreviewWidth, Qt::LeftButton);
    EXPECT_EQ(abajo(), (std::array<bool, 3>{false, true, false}));
    EXPECT_LE(vista.ppViewer->widget()->width(), vista.ppViewer->viewport()->width());
    // The page must fill the width, not merely fit in it: with a viewport 1000 pixels wide, it has
    // to be wider than 800.
    EXPECT_GT(vista.ppViewer->widget()->width(), vista.ppViewer->viewport()->width() * 8 / 10);

    // Pressing the toggle that is down keeps it down.
    QTest::mouseClick(vista.spbPreviewWidth, Qt::LeftButton);
    EXPECT_EQ(abajo(), (std::array<bool, 3>{false, true, false}));

    // Not a number: 100, and the toggles are released.
    teclear(vista.mskPreviewPercentage, QStringLiteral("abc"));
    EXPECT_EQ(vista.ppViewer->porcentaje(), 100);
    EXPECT_EQ(vista.mskPreviewPercentage->text(), QStringLiteral("100 %"));
    // The 100 % toggle stays up although the zoom is 100; it was down when the window opened, but
    // a value entered in the box releases all three.
    EXPECT_EQ(abajo(), (std::array<bool, 3>{false, false, false}));
    EXPECT_LT(vista.ppViewer->widget()->width(), a250.width());
    EXPECT_TRUE(mensajes.mostrados.empty());
}

TEST_F(VistaPreliminar, ImprimeTrasElDialogoDeImpresion) {
    // Cancelled dialog: nothing printed, nothing shown.
    const int antes = int(doc.dibujadas.size());
    QTest::mouseClick(vista.spbPreviewPrint, Qt::LeftButton);
    EXPECT_EQ(doc.dibujadas.size(), antes);
    EXPECT_TRUE(mensajes.mostrados.empty());

    // Accepted with a file as destination: every page lands in it.
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("vista.pdf"));
    bool esDialogo = false;
    // Stands in for the user at the dialog. It captures by reference, so ruta and esDialogo must
    // outlive the click. A dialog of another type is rejected instead of being used through a null
    // pointer, and esDialogo then reports it.
    mensajes.alEjecutar = [&](QDialog &d) {
        auto *dialogo = qobject_cast<QPrintDialog *>(&d);
        esDialogo = dialogo != nullptr;
        if (!dialogo) return int(QDialog::Rejected);
        // The .pdf suffix makes QPrinter produce a PDF, which the page count and text checks below
        // can read.
        dialogo->printer()->setOutputFileName(ruta);
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(vista.spbPreviewPrint, Qt::LeftButton);
    EXPECT_TRUE(esDialogo);
    EXPECT_TRUE(mensajes.mostrados.empty());
    EXPECT_EQ(paginasPdf(ruta), 40);
    EXPECT_TRUE(textoPaginaPdf(ruta, 40).contains(QStringLiteral("Página 40")));

    // A destination that cannot be written: the message, not silence.
    const QString imposible = carpeta.filePath(QStringLiteral("vista.pdf/no.pdf"));
    // Replaces the earlier handler. The path treats vista.pdf, the file just written, as a folder,
    // so it cannot be opened for writing. The cast needs no check because the previous click
    // already proved the dialog's type.
    mensajes.alEjecutar = [&](QDialog &d) {
        static_cast<QPrintDialog &>(d).printer()->setOutputFileName(imposible);
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(vista.spbPreviewPrint, Qt::LeftButton);
    // Exactly one message is expected, since the cancelled and the successful print added none.
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral("No se pudo imprimir en el archivo \"%1\".").arg(imposible)});
}

TEST_F(VistaPreliminar, CerrarVentana) {
    // The click is delivered before mouseClick returns, so the window must already be hidden at
    // the next line.
    QTest::mouseClick(vista.sbCerrar, Qt::LeftButton);
    EXPECT_FALSE(vista.isVisible());
}
