#pragma once
// A child window that may refuse to close, such as a document with unsaved work. The main window
// asks every such child before the program closes; the window asks it again when it closes itself.

namespace velmar {

class VentanaConCierre {
public:
    virtual ~VentanaConCierre() = default;
    // Asks or refuses as the window's own rules say; true when the window may close.
    virtual bool FormCloseQuery() = 0;
    // The close it agreed to did not happen (another window refused): it goes back to work.
    virtual void CierreAbandonado() {}
};

} // namespace velmar
