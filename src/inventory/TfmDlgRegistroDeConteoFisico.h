#pragma once
// "Registro de conteo físico": counted quantities registered product by product (added or
// replacing), the count started for one warehouse or all, and its differences sent into a new
// exit adjustment ("Ajustar"). A plain child window: a new one each time it is opened.
#include <QDialog>
#include <QWidget>

class QAction;
class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolBar;

namespace velmar {

class TDM;

class TfmDlgRegistroDeConteoFisico : public QWidget {
    Q_OBJECT
public:
    explicit TfmDlgRegistroDeConteoFisico(TDM &tdm, QWidget *padre = nullptr);

    // Product search for the entry fields: 0 by code, 2 by sale name.
    void BuscarProducto(int Modo);
    // The typed code looked up (by code or bar code); not exactly one: the search by code.
    void CargarProducto();
    void LimpiarCaptura();

    void dxGrabarClick();
    void dxAjustarClick();
    void dxIniciarConteoClick();
    void dxInicioDeConteoClick();
    // "Todos" and "Diferencias": the count's list on screen.
    void dxReporteClick() { mostrarListado(false); }
    void dxDifClick() { mostrarListado(true); }
    void dxMisFavoritosClick();

    QComboBox *cmbAlmacen, *cmbUnidad;
    QLineEdit *cmbIdProducto, *cmbProductoNombre, *seCantidad;
    QRadioButton *cmdSumar, *cmdReemplazar;
    QToolBar *dxBarMenu;
    QAction *dxGrabar, *dxCancelar, *dxReporte, *dxDif, *dxAjustar, *dxIniciarConteo, *dxInicioDeConteo,
        *dxMisFavoritos;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void mostrarListado(bool soloDiferencias);

    TDM &tdm_;
    bool codigoEscrito_ = false;
};

// "Inicio de Conteo": the warehouse whose stock a new count takes.
class TfmDlgIniciarConteo : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgIniciarConteo(TDM &tdm, QWidget *padre = nullptr);
    int Mostrar();
    void dxProcesarClick();

    QComboBox *cmbAlmacen;
    QAction *dxProcesar;

private:
    TDM &tdm_;
};

} // namespace velmar
