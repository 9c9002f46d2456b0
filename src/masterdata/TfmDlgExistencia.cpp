#include "TfmDlgExistencia.h"

#include "Mensajes.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmar {

TfmDlgExistencia::TfmDlgExistencia(QWidget *padre) : QDialog(padre), txtExistencia(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Existencia de Producto"));
    txtExistencia->setObjectName(QStringLiteral("txtExistencia"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("bbOK"));
    ok->setDefault(true);
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(new QLabel(QStringLiteral("Existencia?"), this));
    caja->addWidget(txtExistencia);
    caja->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

int TfmDlgExistencia::Mostrar() {
    txtExistencia->setText(QStringLiteral("1"));
    txtExistencia->selectAll();
    return Mensajes::ejecutar(*this);
}

int TfmDlgExistencia::Cantidad() const {
    bool ok = false;
    const int n = txtExistencia->text().trimmed().toInt(&ok);
    return ok ? n : 1;
}

} // namespace velmar
