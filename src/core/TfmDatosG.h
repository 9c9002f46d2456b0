#pragma once
// The base of grid windows filtered by branch: the branch choice comes back to every branch
// each time the window is activated.
#include <QWidget>

class QComboBox;
class QLabel;
class QToolButton;

namespace velmar {

class TDM;

class TfmDatosG : public QWidget {
    Q_OBJECT
public:
    explicit TfmDatosG(TDM &tdm, QWidget *padre = nullptr);

    QLabel *lblTitulo;
    QComboBox *cmbSucursal; // item data: IdSucursal, 0 for every branch
    QToolButton *sbRefresh;
    bool EnterComoTab = true;

    int sucursal() const;

protected:
    void todasLasSucursales();
    void keyPressEvent(QKeyEvent *evento) override;
    TDM &tdm_;
};

} // namespace velmar
