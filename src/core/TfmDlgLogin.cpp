/*
 * Collects a user name and password and leaves them in the session of the TDM; it doesn't verify
 * them itself. The boxes start with the values of the workstation configuration. "Iniciar" copies
 * the boxes to the session, saves the name and accepts, while reject() empties both session
 * values. When InicioAutomatico is set, the first activation starts a timer that presses "Iniciar"
 * on the user's behalf.
 */
#include "TfmDlgLogin.h"

#include "TDM.h"

#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velmar {

// The window flags ask for a title bar without the usual system buttons, which leaves the dialog's
// own buttons and the keyboard to close it.
TfmDlgLogin::TfmDlgLogin(TDM &dm, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), dm_(dm),
      lblVersion_(new QLabel(dm.VersionTexto, this)), edUsuario_(new QLineEdit(dm.UsuarioF, this)),
      edContrasena_(new QLineEdit(dm.ContrasenaF, this)), btnIniciar_(new QPushButton(QStringLiteral("Iniciar"), this)),
      btnCancelar_(new QPushButton(QStringLiteral("Cancelar"), this)), tmrAutomatico_(new QTimer(this)) {
    setObjectName(QStringLiteral("TfmDlgLogin"));
    setWindowTitle(QStringLiteral("Inicio Sesión"));
    lblVersion_->setObjectName(QStringLiteral("lblVersion"));
    edUsuario_->setObjectName(QStringLiteral("edUsuario"));
    edContrasena_->setObjectName(QStringLiteral("edContrasena"));
    edContrasena_->setEchoMode(QLineEdit::Password);
    edContrasena_->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    btnIniciar_->setObjectName(QStringLiteral("btnIniciar"));
    btnCancelar_->setObjectName(QStringLiteral("btnCancelar"));
    // Enter is handled per box below, never by a default button.
    btnIniciar_->setAutoDefault(false);
    btnCancelar_->setAutoDefault(false);
    tmrAutomatico_->setObjectName(QStringLiteral("tmrAutomatico"));
    tmrAutomatico_->setSingleShot(true);
    tmrAutomatico_->setInterval(1000);

    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Usuario"), edUsuario_);
    campos->addRow(QStringLiteral("Contraseña"), edContrasena_);
    auto *botones = new QHBoxLayout;
    botones->addWidget(lblVersion_);
    botones->addStretch();
    botones->addWidget(btnIniciar_);
    botones->addWidget(btnCancelar_);
    auto *capa = new QVBoxLayout(this);
    capa->addLayout(campos);
    capa->addLayout(botones);
    setTabOrder(edUsuario_, edContrasena_);
    setTabOrder(edContrasena_, btnIniciar_);
    setTabOrder(btnIniciar_, btnCancelar_);

    // Enter in the name box moves on as Tab does, following the tab order set above; in the
    // password box it presses "Iniciar".
    connect(edUsuario_, &QLineEdit::returnPressed, this, [this] { focusNextChild(); });
    connect(edContrasena_, &QLineEdit::returnPressed, btnIniciar_, &QPushButton::click);
    connect(btnIniciar_, &QPushButton::clicked, this, &TfmDlgLogin::btnIniciarClick);
    connect(btnCancelar_, &QPushButton::clicked, this, &TfmDlgLogin::btnCancelarClick);
    connect(tmrAutomatico_, &QTimer::timeout, this, &TfmDlgLogin::tmrAutomaticoTimer);
}

void TfmDlgLogin::changeEvent(QEvent *evento) {
    // This event comes both on gaining and on losing activation, so isActiveWindow() tells them
    // apart. activado_ lets only the first gain through; returning from another window doesn't
    // start the timer again.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow() && !activado_) {
        activado_ = true;
        if (InicioAutomatico) tmrAutomatico_->start();
    }
    QDialog::changeEvent(evento);
}

// The boxes are tested when the second is up, not when it starts, so clearing one in the meantime
// stops the automatic login and the dialog waits for the user. Going through click() takes the
// same path as a press by hand.
void TfmDlgLogin::tmrAutomaticoTimer() {
    tmrAutomatico_->stop();
    if (!edUsuario_->text().isEmpty() && !edContrasena_->text().isEmpty()) btnIniciar_->click();
}

void TfmDlgLogin::btnIniciarClick() {
    // Surrounding spaces are dropped from both values: " ana " becomes "ana".
    dm_.Sesion.Usuario = edUsuario_->text().trimmed();
    dm_.Sesion.Contrasena = edContrasena_->text().trimmed();
    // The name is remembered before it is verified; the password is never written here.
    ConfiguracionEstacion nueva = dm_;
    // Only the name changes in this copy; the remaining settings are passed on as they were.
    nueva.UsuarioF = dm_.Sesion.Usuario;
    try {
        // An exception must not escape through Qt's event loop, so it is kept for the caller to
        // collect with Error(). The dialog is accepted all the same.
        dm_.GuardarConfiguracion(nueva);
    } catch (const std::exception &) { error_ = std::current_exception(); }
    accept();
}

void TfmDlgLogin::btnCancelarClick() { reject(); }

// The session is emptied before the base class ends the modal loop, so whoever opened the dialog
// already finds both values blank.
void TfmDlgLogin::reject() {
    dm_.Sesion.Usuario.clear();
    dm_.Sesion.Contrasena.clear();
    QDialog::reject();
}

} // namespace velmar
