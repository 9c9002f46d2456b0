#pragma once
// "Existencia de Producto": asks the opening stock of a new product.
#include <QDialog>

class QLineEdit;

namespace velmar {

class TfmDlgExistencia : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgExistencia(QWidget *padre = nullptr);
    // Asks until the box holds a whole number ("1,500" as the program shows it): any other text is
    // refused and the prompt shown again with what was typed.
    int Mostrar();
    // The quantity the last Mostrar took.
    int Cantidad() const { return cantidad_; }

    QLineEdit *txtExistencia;

private:
    int cantidad_ = 1;
};

} // namespace velmar
