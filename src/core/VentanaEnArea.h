#pragma once
// How a window lives in the main window's area, whatever its class: its frame (the MDI
// sub-window) goes with it when it closes, and it hears every activation of its own.
#include <functional>

class QMdiSubWindow;
class QWidget;

namespace velmar {

// The frame of the window inside an area; nullptr while it runs on its own.
QMdiSubWindow *marcoDe(const QWidget &ventana);

// From now on, a close of the window that it accepts (Esc, a button, its own code) takes its frame
// too, so no empty frame stays in the area. Calling it again changes nothing.
void cerrarConSuMarco(QWidget &ventana);

// Runs `activada` at every activation of the window: of its frame inside an area (another child
// brought to the front and then this one again), or of the window itself when it runs on its own.
void alActivarse(QWidget &ventana, std::function<void()> activada);

} // namespace velmar
