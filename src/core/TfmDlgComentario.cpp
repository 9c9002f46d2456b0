/*
 * Shows a block of plain text in a modal window that its one editor fills from edge to edge. The
 * text is replaced at the start of Mostrar(), so the same dialog object can be shown again.
 */
#include "TfmDlgComentario.h"

#include "Mensajes.h"

#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace velmar {

TfmDlgComentario::TfmDlgComentario(QWidget *padre) : QDialog(padre), dxComentairo(new QPlainTextEdit(this)) {
    setWindowTitle(QStringLiteral("Comentario"));
    dxComentairo->setObjectName(QStringLiteral("dxComentairo"));
    dxComentairo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    dxComentairo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    // Without wrapping, a long line stays in one piece and is reached with the horizontal bar.
    dxComentairo->setLineWrapMode(QPlainTextEdit::NoWrap);
    auto *caja = new QVBoxLayout(this);
    caja->setContentsMargins(0, 0, 0, 0);
    caja->addWidget(dxComentairo);
    resize(400, 300);
}

int TfmDlgComentario::Mostrar(const QString &Texto) {
    dxComentairo->setPlainText(Texto);
    return Mensajes::ejecutar(*this);
}

} // namespace velmar
