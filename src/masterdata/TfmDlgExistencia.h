#pragma once
// "Existencia de Producto": asks the opening stock of a new product.
#include <QDialog>

class QLineEdit;

namespace velmar {

class TfmDlgExistencia : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgExistencia(QWidget *padre = nullptr);
    int Mostrar();
    // The typed quantity; a text that is not a whole number gives 1.
    int Cantidad() const;

    QLineEdit *txtExistencia;
};

} // namespace velmar
