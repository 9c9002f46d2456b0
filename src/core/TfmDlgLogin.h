#pragma once
// The login dialog: user name and password, typed or taken from the workstation configuration,
// with an optional automatic login one second after it first shows.
#include <QDialog>
#include <exception>

class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;

namespace velmar {

class TDM;

class TfmDlgLogin : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgLogin(TDM &dm, QWidget *parent = nullptr);

    // Set by the login loop before the dialog shows: log in by itself with the stored values.
    bool InicioAutomatico = false;
    // An error raised by "Iniciar" (the configuration file could not be written); the login loop
    // raises it once the dialog has closed.
    std::exception_ptr Error() const { return error_; }

public slots:
    void btnIniciarClick();
    void btnCancelarClick();
    void tmrAutomaticoTimer();

protected:
    void changeEvent(QEvent *evento) override;
    // Escape and any other close count as "Cancelar".
    void reject() override;

private:
    TDM &dm_;
    QLabel *lblVersion_;
    QLineEdit *edUsuario_;
    QLineEdit *edContrasena_;
    QPushButton *btnIniciar_;
    QPushButton *btnCancelar_;
    QTimer *tmrAutomatico_;
    bool activado_ = false;
    std::exception_ptr error_;
};

} // namespace velmar
