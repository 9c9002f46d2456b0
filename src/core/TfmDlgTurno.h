#pragma once
// The shift-opening dialog: the box and its opening cash in pesos and dollars.
#include "Dinero.h"

#include <QDialog>
#include <array>
#include <utility>

class QLineEdit;
class QPushButton;

namespace velmar {

class CajaNumero;

class TfmDlgTurno : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgTurno(int colorFondo, QWidget *parent = nullptr);
    // Shows the dialog modally for the box; true when accepted.
    bool Mostrar(const QString &IdCaja);
    Dinero InicialRD() const;
    Dinero InicialUS() const;

    void accept() override;

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    // The opening amounts' boxes and their captions.
    std::array<std::pair<CajaNumero *, const char *>, 2> cajasDeInicio() const;
    QLineEdit *txtCaja;
    CajaNumero *txtInicialRD;
    CajaNumero *txtInicialUS;
    QPushButton *btnAceptar;
    QPushButton *btnCancelar;
};

} // namespace velmar
