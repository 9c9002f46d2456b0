#pragma once
// The shift-opening dialog: the box and its opening cash in pesos and dollars.
#include "Dinero.h"

#include <QDialog>

class QDoubleSpinBox;
class QLineEdit;
class QPushButton;

namespace velmar {

class TfmDlgTurno : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgTurno(int colorFondo, QWidget *parent = nullptr);
    // Shows the dialog modally for the box; true when accepted.
    bool Mostrar(const QString &IdCaja);
    Dinero InicialRD() const;
    Dinero InicialUS() const;

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    QLineEdit *txtCaja;
    QDoubleSpinBox *txtInicialRD;
    QDoubleSpinBox *txtInicialUS;
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;
};

} // namespace velmar
