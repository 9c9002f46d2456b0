#pragma once
// "Descuento": one discount value for a receipt line, typed as an amount when the session's
// DescuentoPorPct is on and as a percentage otherwise. The caller reads txtValor whichever button
// closed it.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmar {

class TDM;

class TfmDlgDescuento : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgDescuento(TDM &tdm, QWidget *padre = nullptr);
    // Shows the dialog modally.
    int Mostrar();

    QLineEdit *txtValor;
    QLabel *lblInfo, *lblPct;
    QPushButton *bbOK, *bbCancel;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    TDM &tdm_;
};

} // namespace velmar
