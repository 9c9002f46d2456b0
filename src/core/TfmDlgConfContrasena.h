#pragma once
// "Confirmación": the password typed a second time before a user row stores a new one.
#include <QDialog>

class QLineEdit;

namespace velmar {

class TDM;

class TfmDlgConfContrasena : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgConfContrasena(TDM &tdm, QWidget *padre = nullptr);
    // Shows the dialog modally; the caller reads txtPassword (the button pressed does not count).
    int Mostrar();

    QLineEdit *txtPassword;

protected:
    void done(int resultado) override;
};

} // namespace velmar
