#include "TfmDespachoVerificacion.h"

#include <QFormLayout>
#include <QLineEdit>

namespace velmar {

TfmDespachoVerificacion::TfmDespachoVerificacion(QWidget *padre) : QWidget(padre) {
    setObjectName(QStringLiteral("fmDespachoVerificacion"));
    setWindowTitle(QStringLiteral("Despacho verificación"));
    setAttribute(Qt::WA_DeleteOnClose);
    txtDocumento = new QLineEdit(this);
    txtNumero = new QLineEdit(this);
    for (QLineEdit *e : {txtDocumento, txtNumero})
        e->setReadOnly(true);
    auto *forma = new QFormLayout(this);
    forma->addRow(QStringLiteral("Documento:"), txtDocumento);
    forma->addRow(QStringLiteral("Numero:"), txtNumero);
}

void TfmDespachoVerificacion::VerificarDocumento(int IdDocumento, const QString &Numero) {
    txtDocumento->setText(QString::number(IdDocumento));
    txtNumero->setText(Numero);
}

} // namespace velmar
