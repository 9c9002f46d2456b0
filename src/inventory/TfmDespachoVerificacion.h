#pragma once
// The dispatch verification window as the queues of invoices reach it: they hand it a document
// to verify. Until the verification itself is built this window only shows what it was handed.
#include <QWidget>

class QLineEdit;

namespace velmar {

// What a window that verifies the dispatch of an invoice offers the windows that send it one.
class VerificacionDeDespacho {
public:
    virtual ~VerificacionDeDespacho() = default;
    // Picks the document type, sets the number and looks the document up.
    virtual void VerificarDocumento(int IdDocumento, const QString &Numero) = 0;
};

class TfmDespachoVerificacion : public QWidget, public VerificacionDeDespacho {
    Q_OBJECT
public:
    explicit TfmDespachoVerificacion(QWidget *padre = nullptr);
    void VerificarDocumento(int IdDocumento, const QString &Numero) override;

    QLineEdit *txtDocumento, *txtNumero;
};

} // namespace velmar
