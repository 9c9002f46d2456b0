/*
 * An event filter parented to the combo box catches the clearing keys before the box or its line
 * edit handles them.
 */
#include "FiltroBorrable.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>

namespace velmar {

namespace {

class FiltroBorrable : public QObject {
public:
    explicit FiltroBorrable(QComboBox &caja) : QObject(&caja), caja_(caja) {}
    bool eventFilter(QObject *, QEvent *e) override {
        if (e->type() != QEvent::KeyPress && e->type() != QEvent::ShortcutOverride) return false;
        auto *k = static_cast<QKeyEvent *>(e);
        if (!(k->key() == Qt::Key_Delete || (k->key() == Qt::Key_F2 && k->modifiers() & Qt::ShiftModifier)))
            return false;
        // The key is the box's: no shortcut of the window takes it first.
        k->accept();
        // Only claimed here; the KeyPress that follows does the clearing.
        if (e->type() == QEvent::ShortcutOverride) return true;
        caja_.setCurrentIndex(-1);
        // Typed text can stand with the index already -1, where setting -1 again changes nothing.
        if (caja_.isEditable()) caja_.setEditText({});
        return true;
    }

private:
    QComboBox &caja_;
};

} // namespace

void hacerBorrable(QComboBox &caja) {
    auto *filtro = new FiltroBorrable(caja);
    caja.installEventFilter(filtro);
    // Null unless the box is already editable at this call.
    if (QLineEdit *texto = caja.lineEdit()) texto->installEventFilter(filtro);
}

} // namespace velmar
