#pragma once
// The keys a person types into a list's open popup. Qt hands every letter there to the popup view's
// own search, which folds no accent ("nan" never reaches "Ñandú tuerca") and knows nothing of what
// was typed before the list opened: a list that locates as every locate does takes them first.
#include <QAbstractItemView>
#include <QComboBox>
#include <QKeyEvent>
#include <functional>

namespace velmar {

// Whether the key types a letter: its first whole character (a letter beyond U+FFFF comes as two
// units in one key) is printable, with no Ctrl, Alt or Meta held.
inline bool esLetraTecleada(const QKeyEvent &e) {
    const QString t = e.text();
    const char32_t primera = t.size() > 1 && t.at(0).isHighSurrogate() && t.at(1).isLowSurrogate()
                                 ? QChar::surrogateToUcs4(t.at(0), t.at(1))
                             : t.isEmpty() ? 0
                                           : t.at(0).unicode();
    return QChar::isPrint(primera) && !(e.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// `alTeclear` gets each key pressed in `caja`'s open popup before the popup does, and takes it by
// returning true.
inline void tomarTeclasDelDesplegable(QComboBox &caja, std::function<bool(QKeyEvent &)> alTeclear) {
    class Filtro : public QObject {
    public:
        Filtro(QObject *padre, std::function<bool(QKeyEvent &)> f) : QObject(padre), alTeclear_(std::move(f)) {}
        bool eventFilter(QObject *, QEvent *evento) override {
            return evento->type() == QEvent::KeyPress && alTeclear_(*static_cast<QKeyEvent *>(evento));
        }

    private:
        std::function<bool(QKeyEvent &)> alTeclear_;
    };
    // view() makes the popup, which puts its own filter on the view first; the one installed last is
    // asked first.
    caja.view()->installEventFilter(new Filtro(&caja, std::move(alTeclear)));
}

} // namespace velmar
