#pragma once
// The dispatch verification window as the queues of invoices reach it: they hand it a document
// to verify. Until the verification itself is built this window only shows what it was handed.
#include "EntregasEntreVentanas.h"

#include <QWidget>

class QLineEdit;

namespace velmar {

class TfmDespachoVerificacion : public QWidget, public VerificacionDeDespacho {
    Q_OBJECT
public:
    explicit TfmDespachoVerificacion(QWidget *padre = nullptr);
    void VerificarDocumento(int IdDocumento, const QString &Numero) override;

    QLineEdit *txtDocumento, *txtNumero;
};

} // namespace velmar
