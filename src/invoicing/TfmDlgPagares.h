#pragma once
// "Pagares": the instalment generator of a sale on a term with instalments. The caller sets the
// base date, txtTotalGeneral, txtInicial, seCuotas and seDiasVencimiento, may hand over the rows it
// has, shows it and, after OK, reads txtInicial (the down payment) and Tabla().
#include "PasoDePago.h"

#include <QDialog>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTableWidget;
class QToolBar;

namespace velmar {

class TDM;

class TfmDlgPagares : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgPagares(TDM &tdm, QWidget *padre = nullptr);
    // Shows the dialog modally; QDialog::Accepted after OK.
    int Mostrar();

    // The date the first instalment counts its days from.
    QDate FechaBase;
    const std::vector<Cuota> &Tabla() const { return tabla_; }
    void setTabla(std::vector<Cuota> cuotas);

    // "Calcular Cuotas": the table again from the boxes; false (and the table empty) when the down
    // payment is not an amount.
    bool CalcularCuotas();
    // OK: the instalments once more, then accepted.
    void Aceptar();

    QLabel *lblTitulo;
    QToolBar *tbCuotas;
    QAction *acCalcularCuotas;
    QLineEdit *txtTotalGeneral, *txtInicial;
    QSpinBox *seCuotas, *seDiasVencimiento;
    QTableWidget *dxCuotas;
    QLabel *lblTotalCuotas; // the footer: the sum of the instalments
    QPushButton *bbOK, *bbCancel;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void pintar();

    std::vector<Cuota> tabla_;
    bool activado_ = false;
};

} // namespace velmar
