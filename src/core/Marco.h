#pragma once
// The frame a child window asks for inside the main window: its border and title-bar icons.
#include <QWidget>

namespace velmar {

enum class MarcoDeVentana {
    Normal,        // a sizeable border with every icon
    FijoSinIconos, // a single fixed border, no icons: only the window itself changes its size
};

// Set by the window before it is shown; the main window gives its frame that look.
void fijarMarco(QWidget &ventana, MarcoDeVentana marco);
MarcoDeVentana marcoPedido(const QWidget &ventana);
// The frame flags the window asked for; none for a normal frame.
Qt::WindowFlags banderasDeMarco(const QWidget &ventana);

} // namespace velmar
