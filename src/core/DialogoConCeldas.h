#pragma once
// A dialog with a grid typed in place. However it ends (the close box, Esc, a button that accepts
// or rejects), a cell still being typed is taken first as Enter takes it: a refusal is said once
// and the dialog stays, so the close never posts it after the dialog is gone.
#include <QDialog>

namespace velmar {

class DialogoConCeldas : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
    void done(int resultado) override;

protected:
    // Runs once the cell is taken; false keeps the dialog (a row still in edit that the user keeps).
    virtual bool puedeTerminar() { return true; }
};

} // namespace velmar
