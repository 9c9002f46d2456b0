/*
 * Hosts the print preview as a plain widget inside a window that can live in the main window's MDI
 * area or stand alone. The window owns the laid-out document and lends the preview a pointer to
 * it.
 */
#include "TfmPreview.h"

#include "DocumentoPaginado.h"
#include "TfmMain.h"
#include "TfmVistaPreliminar.h"

#include <QMdiSubWindow>
#include <QVBoxLayout>

namespace velmar {

TfmPreview::TfmPreview(QWidget *padre) : QWidget(padre) {
    setObjectName(QStringLiteral("fmPreview"));
    setWindowTitle(QStringLiteral("Vista Preeliminar"));
    setAttribute(Qt::WA_DeleteOnClose);
    ppPreview = new TfmVistaPreliminar(this);
    // The preview's own window becomes the body of this one; its "Cerrar" closes this window.
    ppPreview->setWindowFlags(Qt::Widget);
    connect(ppPreview, &QDialog::finished, this, &QWidget::close);
    auto *caja = new QVBoxLayout(this);
    caja->setContentsMargins(0, 0, 0, 0);
    caja->addWidget(ppPreview);
}

// Defined here because destroying the unique_ptr needs the complete DocumentoPaginado, which the
// header only declares.
TfmPreview::~TfmPreview() = default;

void TfmPreview::mostrar() {
    if (TfmMain *principal = TfmMain::instance()) {
        principal->MostrarVentanaHija(this);
        // The frame is looked up after MostrarVentanaHija, since the parent is a QMdiSubWindow
        // only once the window has been placed in the area.
        if (auto *marco = qobject_cast<QMdiSubWindow *>(parentWidget())) marco->showMaximized();
    } else {
        showMaximized();
    }
    ppPreview->show();
}

void TfmPreview::asignarDocumento(std::unique_ptr<DocumentoPaginado> documento, const QString &estado) {
    documento_ = std::move(documento);
    ppPreview->asignarDocumento(documento_.get());
    ppPreview->fijarTextoEstado(estado);
}

} // namespace velmar
