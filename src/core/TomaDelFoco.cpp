#include "TomaDelFoco.h"

#include "CajaGiro.h"
#include "CajaNumero.h"
#include "GrillaLineas.h"

#include <QAbstractItemView>
#include <QApplication>

namespace velmar {

namespace {
// The view's state, which Qt keeps to the view and its subclasses.
struct EstadoDeVista : QAbstractItemView {
    static bool editando(const QAbstractItemView &v) { return (v.*&EstadoDeVista::state)() == EditingState; }
};

// The item view in EditingState whose open editor is `foco` or holds it, and that editor; none when
// the focus is in no cell being typed (a widget the view keeps in a cell is no editor).
std::pair<QAbstractItemView *, QWidget *> celdaAbierta(QWidget &ventana, QWidget *foco) {
    for (QWidget *w = foco; w && w != &ventana; w = w->parentWidget()) {
        QWidget *padre = w->parentWidget();
        auto *vista = padre ? qobject_cast<QAbstractItemView *>(padre->parentWidget()) : nullptr;
        if (!vista || padre != vista->viewport()) continue;
        if (EstadoDeVista::editando(*vista) && vista->indexWidget(vista->currentIndex()) == w) return {vista, w};
    }
    return {nullptr, nullptr};
}
} // namespace

bool celdaAbiertaEnfocada(QWidget &ventana) {
    QWidget *foco = QApplication::focusWidget();
    return foco && ventana.isAncestorOf(foco) && celdaAbierta(ventana, foco).first;
}

bool tomarLoEnfocado(QWidget &ventana) {
    // A click whose press closed a cell that refused (and said so) stops there, as a key would.
    for (const GrillaLineas *grilla : ventana.findChildren<GrillaLineas *>())
        if (grilla->rehusadaAlPulsar()) return false;
    QWidget *foco = QApplication::focusWidget();
    if (!foco || !ventana.isAncestorOf(foco)) return true;
    if (auto *caja = qobject_cast<CajaNumero *>(foco)) return caja->leido();
    if (auto *giro = qobject_cast<CajaGiro *>(foco)) return giro->leido();
    const auto [vista, editor] = celdaAbierta(ventana, foco);
    if (!vista || !editor) return true;
    // A document's lines know when the cell or its line refused.
    if (auto *grilla = qobject_cast<GrillaLineas *>(vista)) return grilla->tomarCelda();
    QMetaObject::invokeMethod(vista, "commitData", Q_ARG(QWidget *, editor));
    QMetaObject::invokeMethod(vista, "closeEditor", Q_ARG(QWidget *, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::SubmitModelCache));
    return true;
}

void soltarLoEnfocado(QWidget &ventana) {
    QWidget *foco = QApplication::focusWidget();
    if (!foco || !ventana.isAncestorOf(foco)) return;
    const auto [vista, editor] = celdaAbierta(ventana, foco);
    if (!vista || !editor) return;
    if (auto *grilla = qobject_cast<GrillaLineas *>(vista)) {
        grilla->soltarCelda();
        return;
    }
    QMetaObject::invokeMethod(vista, "closeEditor", Q_ARG(QWidget *, editor),
                              Q_ARG(QAbstractItemDelegate::EndEditHint, QAbstractItemDelegate::RevertModelCache));
}

} // namespace velmar
