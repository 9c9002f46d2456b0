#pragma once
// Key preview: a window sees the keys of its own controls before they do, so its bar keys work
// from any editor, a line grid with an open cell editor included. Dialogs the window opens keep
// their keys.
#include <QObject>
#include <functional>

class QWidget;

namespace velmar {

class VistaPreviaDeTeclas : public QObject {
public:
    // `manejador` gets the control the key is for (the focused one inside the window, else the
    // window) and the key without the keypad flag; true when the window took the key.
    using Manejador = std::function<bool(QWidget *destino, int tecla, Qt::KeyboardModifiers mods)>;
    VistaPreviaDeTeclas(QWidget &ventana, Manejador manejador);

    // Enter in `destino` may move to the next control: not in a memo, where it adds a line, nor in
    // a grid or list (or its cell editor), which use Enter themselves.
    static bool enterAvanzaEn(const QWidget *destino);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QWidget &ventana_;
    Manejador manejador_;
};

} // namespace velmar
