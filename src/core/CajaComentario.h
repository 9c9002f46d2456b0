#pragma once
// The comment box of a document window: one line high at rest, taller while the user writes in
// it, when Enter belongs to the text (the window is told, to stop moving on with Enter).
#include <QPlainTextEdit>
#include <functional>

namespace velmar {

class CajaComentario : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr int AltoEnReposo = 30, AltoEscribiendo = 80;

    // `escribiendo` hears true when the box takes the focus and false when it leaves.
    explicit CajaComentario(std::function<void(bool escribiendo)> escribiendo, QWidget *padre = nullptr);

protected:
    void focusInEvent(QFocusEvent *evento) override;
    void focusOutEvent(QFocusEvent *evento) override;

private:
    std::function<void(bool)> escribiendo_;
};

} // namespace velmar
