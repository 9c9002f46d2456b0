/*
 * Asks for the code and description of one favourite and stores it under a group for the session's
 * user. Marcar() is the short way in: it builds the dialog and calls Mostrar(), which fills the
 * boxes and runs it modally. The group has no box of its own, so grupo_ carries it from Mostrar()
 * to btGrabarClick().
 */
#include "TfmDlgMisFavoritos.h"

#include "LimiteDeCaracteres.h"
#include "Mensajes.h"
#include "MisFavoritos.h"
#include "TDM.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>

namespace velmar {

TfmDlgMisFavoritos::TfmDlgMisFavoritos(TDM &tdm, QWidget *parent) : QDialog(parent), tdm_(tdm) {
    setWindowTitle(QStringLiteral("Mis Favoritos"));
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(new QLabel(QStringLiteral("Mis Favoritos"), this));
    auto *formulario = new QFormLayout;
    edIdVentana = new QLineEdit(this);
    limitarCaracteres(edIdVentana, 20);
    edDescripcion = new QLineEdit(this);
    limitarCaracteres(edDescripcion, 100);
    lbDescripcion = new QLabel(QStringLiteral("Descripción:"), this);
    formulario->addRow(QStringLiteral("Código:"), edIdVentana);
    formulario->addRow(lbDescripcion, edDescripcion);
    raiz->addLayout(formulario);
    auto *botones = new QHBoxLayout;
    btGrabar = new QPushButton(QStringLiteral("Grabar"), this);
    btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btCancelar->setToolTip(QStringLiteral("Cancelar (Esc)"));
    botones->addStretch();
    botones->addWidget(btGrabar);
    botones->addWidget(btCancelar);
    raiz->addLayout(botones);
    connect(btGrabar, &QPushButton::clicked, this, &TfmDlgMisFavoritos::btGrabarClick);
    // F9 runs the same slot as the button; the shortcut belongs to the dialog and is deleted with
    // it.
    connect(new QShortcut(Qt::Key_F9, this), &QShortcut::activated, this, &TfmDlgMisFavoritos::btGrabarClick);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmDlgMisFavoritos::Mostrar(const QString &Grupo, const QString &IdVentana, const QString &Descripcion) {
    grupo_ = Grupo;
    // An id of "0" means there is nothing to mark: the method returns without showing the dialog
    // or storing anything.
    if (IdVentana == QLatin1String("0")) return;
    edIdVentana->setText(IdVentana);
    edDescripcion->setText(Descripcion);
    // In the "Links" group the user may type the code, and the second box is labelled as the link.
    // In other groups the code is shown but locked, and only the description can be changed.
    const bool link = Grupo == QLatin1String("Links");
    edIdVentana->setEnabled(link);
    lbDescripcion->setText(link ? QStringLiteral("Link:") : QStringLiteral("Descripción:"));
    Mensajes::ejecutar(*this);
}

// The dialog lives on the stack, which works because Mostrar() returns only after it has closed.
// The number is passed as text, so 16 arrives as "16", and 0 as the "0" that shows nothing.
void TfmDlgMisFavoritos::Marcar(TDM &tdm, QWidget *ventana, const QString &Grupo, int IdVentana,
                                const QString &Descripcion) {
    TfmDlgMisFavoritos dialogo(tdm, ventana);
    dialogo.Mostrar(Grupo, QString::number(IdVentana), Descripcion);
}

void TfmDlgMisFavoritos::btGrabarClick() {
    // A disabled box still returns its text, so the locked code of a window is stored as well. The
    // dialog closes only after marcar() has returned.
    MisFavoritos(tdm_.Velmar()).marcar(tdm_.Sesion.Usuario, grupo_, edIdVentana->text(), edDescripcion->text());
    accept();
}

} // namespace velmar
