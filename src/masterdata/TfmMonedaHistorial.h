#pragma once
// "Moneda Historial": the rate history of one currency; a rate typed here becomes a history row,
// and closing the dialog makes the date and rates in its boxes the currency's current ones.
#include <QDialog>

class QLineEdit;
class QPushButton;
class QTableView;

namespace velmar {

class ConjuntoDatos;
class EnlaceDatos;
class TDM;

class TfmMonedaHistorial : public QDialog {
    Q_OBJECT
public:
    explicit TfmMonedaHistorial(TDM &tdm, QWidget *padre = nullptr);

    // Opens the currency row of the current company and its history, and shows the dialog modally.
    void Mostrar(const QString &idMoneda);

    ConjuntoDatos *qrMoneda, *qrHistorial;
    QLineEdit *txtFecha, *txtTasaActual, *txtTasaCompra, *txtTasaVenta;
    QTableView *dxGrid;
    QPushButton *btnAgregar;
    QAction *mnPredeterminar;

    void btnAgregarClick();
    void mnPredeterminarClick();
    void done(int resultado) override;

private:
    TDM &tdm_;
    EnlaceDatos *enlace_;
};

} // namespace velmar
