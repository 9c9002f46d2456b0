#pragma once
// "Pago Automático": what a customer or supplier pays at the counter (amount paid, amount received
// and change, payment form, bank and reference). The invoice, the point of sale, the receivables
// and the purchasing windows open it:
//     TfmDlgPagoDinamico dlg(tdm, this);
//     if (dlg.Mostrar(nombre, referencia, pendiente, aPagar) == QDialog::Accepted) use dlg.Pago();
#include "Dinero.h"
#include "PagoDeMostrador.h"

#include <QDialog>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace velmar {

class TDM;

class TfmDlgPagoDinamico : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgPagoDinamico(TDM &tdm, QWidget *padre = nullptr);

    // Fills the dialog and shows it modally; QDialog::Accepted after OK.
    int Mostrar(const QString &Nombre, const QString &Referencia, Dinero MontoPendiente, Dinero MontoAPagar);

    // The chosen payment form's FormaDePago and FIdDocumento; empty and 0 when none.
    QString FormaDePago() const;
    int FIdDocumento() const;
    // The chosen bank; empty when none.
    QString Banco() const;
    // Everything the caller reads after OK.
    PagoDeMostrador Pago() const;

    // OK: the amount paid must be a number, not below 0, and above 0 only with a payment form.
    void Aceptar();

    QWidget *pnlSuperior;
    QLabel *lblContacto;
    QLineEdit *txtMontoPendiente, *txtMontoAPagar, *txtRecibido, *txtDevuelta, *txtReferenciaDePago;
    QComboBox *cmbFormaDePago, *cmbBanco;
    QPushButton *bbOK, *bbCancel;

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void calcularDevuelta();

    std::vector<FormaDePagoOfrecida> formas_; // per row of cmbFormaDePago
    bool activado_ = false;
};

} // namespace velmar
