/*
 * Joins a line edit and a search button into one control and reports their events as signals. A
 * click emits buscar, and the chosen code comes back through aplicarSeleccion. An event filter
 * watches the editor's keys and focus without consuming them.
 */
#include "CajaCodigo.h"

#include <QFocusEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QToolButton>

namespace velmar {

CajaCodigo::CajaCodigo(QWidget *padre) : QWidget(padre), editor_(new QLineEdit(this)), boton_(new QToolButton(this)) {
    auto *fila = new QHBoxLayout(this);
    fila->setContentsMargins(0, 0, 0, 0);
    fila->setSpacing(1);
    fila->addWidget(editor_, 1);
    fila->addWidget(boton_);
    boton_->setText(QStringLiteral("..."));
    // Tab goes from the box to the next control, not to its button.
    boton_->setFocusPolicy(Qt::NoFocus);
    // Focus given to the whole widget lands in the editor.
    setFocusProxy(editor_);
    editor_->installEventFilter(this);
    connect(boton_, &QToolButton::clicked, this, &CajaCodigo::buscar);
}

QString CajaCodigo::texto() const { return editor_->text(); }

bool CajaCodigo::aplicarSeleccion(const QString &codigo) {
    if (codigo.isEmpty()) return false;
    // Kept before setText, so whatever reacts to the text change already finds the code stored.
    if (guardarSeleccion) guardarSeleccion(codigo);
    editor_->setText(codigo);
    return true;
}

void CajaCodigo::setSoloLectura(bool soloLectura) {
    editor_->setReadOnly(soloLectura);
    boton_->setEnabled(!soloLectura);
}

bool CajaCodigo::eventFilter(QObject *objeto, QEvent *evento) {
    // The filter runs before the editor does, so on a key press texto() still lacks the new
    // character. Focus taken by another window or a popup does not count as leaving.
    if (objeto == editor_) {
        if (evento->type() == QEvent::KeyPress) {
            const int tecla = static_cast<QKeyEvent *>(evento)->key();
            if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter && tecla != Qt::Key_Tab && tecla != Qt::Key_Backtab)
                emit teclaEscrita(tecla);
        } else if (evento->type() == QEvent::FocusOut &&
                   static_cast<QFocusEvent *>(evento)->reason() != Qt::ActiveWindowFocusReason &&
                   static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason)
            emit salida();
    }
    return QWidget::eventFilter(objeto, evento);
}

} // namespace velmar
