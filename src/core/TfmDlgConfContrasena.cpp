/*
 * Asks for a password in a masked field and remembers where its window stood. The constructor
 * restores the geometry that done() stored under the same settings key, so both must go on using
 * claveLugar.
 */
#include "TfmDlgConfContrasena.h"

#include "Dialogos.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QSettings>
#include <QVBoxLayout>

namespace velmar {

namespace {
const QString claveLugar = QStringLiteral("fsDatos/TfmDlgConfContrasena");
}

TfmDlgConfContrasena::TfmDlgConfContrasena(TDM &tdm, QWidget *padre)
    : QDialog(padre), txtPassword(new QLineEdit(this)) {
    setObjectName(QStringLiteral("TfmDlgConfContrasena"));
    setWindowTitle(QStringLiteral("Confirmación"));
    txtPassword->setObjectName(QStringLiteral("txtPassword"));
    txtPassword->setEchoMode(QLineEdit::Password);
    pintarFondo(*this, tdm.ColorMantenimientos);
    QPushButton *ok = nullptr, *cancelar = nullptr;
    auto *caja = new QVBoxLayout(this);
    auto *forma = new QFormLayout;
    forma->addRow(QStringLiteral("Confirmación de Password:"), txtPassword);
    caja->addLayout(forma);
    caja->addLayout(botonesOkCancel(this, ok, cancelar));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    // With nothing stored yet, toRect() gives a null rectangle, isValid() is false and the window
    // keeps its default place.
    const QRect lugar = QSettings(QStringLiteral("Velmar"), QStringLiteral("Ventanas")).value(claveLugar).toRect();
    if (lugar.isValid()) setGeometry(lugar);
}

int TfmDlgConfContrasena::Mostrar() { return Mensajes::ejecutar(*this); }

// Both accept() and reject() of QDialog end here, so the position is kept whichever button closed
// the window.
void TfmDlgConfContrasena::done(int resultado) {
    QSettings(QStringLiteral("Velmar"), QStringLiteral("Ventanas")).setValue(claveLugar, geometry());
    QDialog::done(resultado);
}

} // namespace velmar
