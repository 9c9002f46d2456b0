/*
 * Lets the user pick a stored destination or type one, together with its box data. Mostrar()
 * refills the list from TDestinos, keeping the DatosBox of a row as its item data, and then sets
 * the caller's own values over it. Picking an entry replaces the box text with the data of that
 * entry; typing a destination leaves the box text alone.
 */
#include "TfmDlgDatosBox.h"

#include "Dialogos.h"
#include "LimiteDeCaracteres.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace velmar {

TfmDlgDatosBox::TfmDlgDatosBox(TDM &tdm, QWidget *padre)
    : QDialog(padre), cmbDestino(new QComboBox(this)), txtDatosBox(new QPlainTextEdit(this)),
      btnAceptar(new QPushButton(QStringLiteral("Aceptar (F5)"), this)), tdm_(tdm) {
    setWindowTitle(QStringLiteral("Enviar A"));
    pintarFondo(*this, tdm_.ColorMantenimientos);
    cmbDestino->setObjectName(QStringLiteral("cmbDestino"));
    txtDatosBox->setObjectName(QStringLiteral("txtDatosBox"));
    btnAceptar->setObjectName(QStringLiteral("btnAceptar"));
    cmbDestino->setEditable(true);
    // A typed destination is the document's own; it does not join the list.
    cmbDestino->setInsertPolicy(QComboBox::NoInsert);
    limitarCaracteres(cmbDestino->lineEdit(), 50);
    // An auto-default button can become the one Enter presses in a dialog; with this off,
    // accepting is left to the button itself and F5.
    btnAceptar->setAutoDefault(false);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    // The signal comes from a choice by the user, not from index changes made in code, so filling
    // the list does not touch the box text.
    connect(cmbDestino, &QComboBox::activated, this,
            [this](int i) { txtDatosBox->setPlainText(cmbDestino->itemData(i).toString()); });

    auto *fila = new QHBoxLayout;
    auto *etiqueta = new QLabel(QStringLiteral("Destino:"), this);
    etiqueta->setBuddy(cmbDestino);
    fila->addWidget(etiqueta);
    fila->addWidget(cmbDestino, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAceptar);
    auto *caja = new QVBoxLayout(this);
    caja->addLayout(fila);
    caja->addWidget(txtDatosBox, 1);
    caja->addLayout(botones);
    resize(420, 300);
}

int TfmDlgDatosBox::Mostrar(const QString &IdContacto, const QString &Destino, const QString &DatosBox) {
    cmbDestino->clear();
    QSqlQuery q = tdm_.Velmar().ejecutar(QStringLiteral("SELECT Destino, DatosBox FROM TDestinos WHERE IdCompania = "
                                                        ":pCompania AND IdContacto = :pContacto ORDER BY Destino"),
                                         {{"pCompania", tdm_.Sesion.IdCompania}, {"pContacto", IdContacto}});
    while (q.next())
        cmbDestino->addItem(q.value(0).toString(), q.value(1).toString());
    // A combo box selects the first item added to it. The index is cleared before the text is set,
    // because clearing it also empties the edit field.
    cmbDestino->setCurrentIndex(-1);
    cmbDestino->setEditText(Destino);
    txtDatosBox->setPlainText(DatosBox);
    return Mensajes::ejecutar(*this);
}

void TfmDlgDatosBox::keyPressEvent(QKeyEvent *evento) {
    if (evento->key() == Qt::Key_F5 && (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier)
        btnAceptar->click();
    else
        QDialog::keyPressEvent(evento);
}

QString TfmDlgDatosBox::Destino() const { return cmbDestino->currentText(); }
QString TfmDlgDatosBox::DatosBox() const { return txtDatosBox->toPlainText(); }

} // namespace velmar
