#include "VistaPreviaDeTeclas.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace velmar {

VistaPreviaDeTeclas::VistaPreviaDeTeclas(QWidget &ventana, Manejador manejador)
    : QObject(&ventana), ventana_(ventana), manejador_(std::move(manejador)) {
    qApp->installEventFilter(this);
}

bool VistaPreviaDeTeclas::enterAvanzaEn(const QWidget *destino) {
    for (const QWidget *w = destino; w; w = w->parentWidget()) {
        if (qobject_cast<const QAbstractItemView *>(w) || qobject_cast<const QPlainTextEdit *>(w) ||
            qobject_cast<const QTextEdit *>(w))
            return false;
        if (w->isWindow()) break;
    }
    return true;
}

bool VistaPreviaDeTeclas::eventFilter(QObject *objeto, QEvent *evento) {
    if (evento->type() != QEvent::KeyPress) return false;
    // A dialog the window opened is a window of its own, so it is no descendant here.
    auto *w = qobject_cast<QWidget *>(objeto);
    if (!w || (w != &ventana_ && !ventana_.isAncestorOf(w))) return false;
    // The focused control decides, also when a key it ignored goes up to its parents: a key the
    // window left to a grid is not taken again on the way up.
    QWidget *foco = QApplication::focusWidget();
    QWidget *destino = foco && (foco == &ventana_ || ventana_.isAncestorOf(foco)) ? foco : w;
    auto *tecla = static_cast<QKeyEvent *>(evento);
    return manejador_(destino, tecla->key(), tecla->modifiers() & ~Qt::KeypadModifier);
}

} // namespace velmar
