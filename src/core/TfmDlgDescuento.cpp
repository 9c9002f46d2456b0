/*
 * Takes one discount figure as text and tells the user its unit. The field starts at 0 in the
 * constructor, and both buttons do no more than close the dialog, so what was typed stays in
 * txtValor.
 */
#include "TfmDlgDescuento.h"

#include "Dialogos.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmar {

TfmDlgDescuento::TfmDlgDescuento(TDM &tdm, QWidget *padre)
    : QDialog(padre), txtValor(new QLineEdit(QStringLiteral("0"), this)), lblInfo(new QLabel(this)),
      lblPct(new QLabel(this)), tdm_(tdm) {
    setWindowTitle(QStringLiteral("Descuento"));
    txtValor->setObjectName(QStringLiteral("txtValor"));
    lblInfo->setObjectName(QStringLiteral("lblInfo"));
    lblPct->setObjectName(QStringLiteral("lblPct"));
    auto *titulo = new QLabel(QStringLiteral("Descuento:"), this);
    titulo->setBuddy(txtValor);
    auto *rejilla = new QGridLayout;
    rejilla->addWidget(titulo, 0, 0);
    rejilla->addWidget(txtValor, 0, 1);
    rejilla->addWidget(lblPct, 0, 2);
    rejilla->addWidget(lblInfo, 1, 0, 1, 3);
    auto *caja = new QVBoxLayout(this);
    caja->addLayout(rejilla);
    // This call fills bbOK and bbCancel, so the connections have to come after it.
    caja->addLayout(botonesOkCancel(this, bbOK, bbCancel));
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TfmDlgDescuento::Mostrar() { return Mensajes::ejecutar(*this); }

// The labels are set at each showing, so a dialog that is reused follows the session's current
// setting. With DescuentoPorPct true, a typed 10 is an amount of 10 and no sign is shown; with
// false it is 10 %.
void TfmDlgDescuento::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    const bool enValor = tdm_.Sesion.DescuentoPorPct;
    lblInfo->setText(enValor ? QStringLiteral("Descuento expresado en valor.")
                             : QStringLiteral("Descuento expresado en porciento."));
    lblPct->setText(enValor ? QString() : QStringLiteral("%"));
}

} // namespace velmar
