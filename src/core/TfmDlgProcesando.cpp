/*
 * Shows a small non-modal window with a banner and a busy bar while the caller goes on working.
 */
#include "TfmDlgProcesando.h"

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QVBoxLayout>

namespace velmar {

// The lowest byte is red, the next green and the third blue: 16311512 splits into 216, 228 and
// 248, a pale blue.
QColor colorWindows(int valor) { return QColor(valor & 0xFF, (valor >> 8) & 0xFF, (valor >> 16) & 0xFF); }

TfmDlgProcesando::TfmDlgProcesando(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmDlgProcesando"));
    setWindowTitle(QStringLiteral("Velmar"));
    setModal(false);
    QPalette p = palette();
    p.setColor(QPalette::Window, colorWindows(16311512));
    setPalette(p);
    setAutoFillBackground(true);
    auto *capa = new QVBoxLayout(this);
    auto *banner = new QLabel(QStringLiteral("Actualizando estructura de datos . . ."), this);
    banner->setObjectName(QStringLiteral("lblBanner"));
    QFont f = banner->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    banner->setFont(f);
    // A busy bar stands in for the file-copy animation.
    auto *animacion = new QProgressBar(this);
    animacion->setObjectName(QStringLiteral("Animacion"));
    animacion->setRange(0, 0);
    animacion->setTextVisible(false);
    capa->addWidget(banner);
    capa->addWidget(animacion);
    resize(420, 110);
}

void TfmDlgProcesando::Mostrar() {
    show();
    raise();
    // The caller carries on without returning to the event loop, so pending events are handled
    // here to let the window paint.
    QApplication::processEvents();
}

} // namespace velmar
