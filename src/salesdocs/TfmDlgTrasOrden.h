#pragma once
// The open purchase orders of the session branch that bring a product, one row per order and
// warehouse with the quantity still to come in base units; a double click picks the order.
#include <QDialog>

class QLabel;
class QPushButton;
class QTableView;

namespace velmar {

class ListaPaginada;
class TDM;

class TfmDlgTrasOrden : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgTrasOrden(TDM &tdm, QWidget *padre = nullptr);

    // Lists the orders of the product and runs the dialog modally; its result.
    int Mostrar(const QString &IdProducto);

    // The row accepted; empty and 0 after "Cerrar".
    QString Numero;
    int IdOrden = 0;

    QLabel *lblTitulo, *lblPanel, *lblProducto;
    QTableView *grid;
    QPushButton *btCerrar;
    ListaPaginada *lista;

private:
    TDM &tdm_;
};

} // namespace velmar
