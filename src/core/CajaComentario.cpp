/*
 * Switches the box between two fixed heights as focus comes and goes, calling the optional
 * callback before Qt's own focus handling, which must still run in both cases.
 */
#include "CajaComentario.h"

namespace velmar {

CajaComentario::CajaComentario(std::function<void(bool)> escribiendo, QWidget *padre)
    : QPlainTextEdit(padre), escribiendo_(std::move(escribiendo)) {
    setFixedHeight(AltoEnReposo);
}

void CajaComentario::focusInEvent(QFocusEvent *evento) {
    setFixedHeight(AltoEscribiendo);
    if (escribiendo_) escribiendo_(true);
    QPlainTextEdit::focusInEvent(evento);
}

void CajaComentario::focusOutEvent(QFocusEvent *evento) {
    setFixedHeight(AltoEnReposo);
    if (escribiendo_) escribiendo_(false);
    QPlainTextEdit::focusOutEvent(evento);
}

} // namespace velmar
