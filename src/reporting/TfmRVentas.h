#pragma once
// The analyses of the sales of a period: quantity and amount per product (by supplier) or per
// brand and currency, the customers who bought a product, and the customers with the largest net
// sales. Sales are invoices and point-of-sale sales; returns are sales and unsaleable returns;
// void documents never count.
#include "CajaGiro.h"
#include "VentanaDeReporte.h"

class QCheckBox;

namespace velmar {

// Sales by product (1106) and by brand (1115): the same criteria, the brand adds one box.
class TfmRVentasPorProducto : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRVentasPorProducto(TDM &tdm, QWidget *padre = nullptr, bool porMarca = false);

    CajaCodigo *cmbIdProducto, *cmbProductoNombre;
    QLineEdit *txtFactura;
    QComboBox *cmbMarca = nullptr;
    QCheckBox *ckSinDev;

    void BuscarProducto(int Modo);
    // A typed code found exactly fills both boxes; otherwise the search opens.
    void cmbIdProductoExit();

protected:
    ConsultaReporte armarConsulta() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool porMarca_;
};

class TfmRVentasPorMarca : public TfmRVentasPorProducto {
    Q_OBJECT
public:
    explicit TfmRVentasPorMarca(TDM &tdm, QWidget *padre = nullptr) : TfmRVentasPorProducto(tdm, padre, true) {}
};

class TfmRClientesPorProducto : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRClientesPorProducto(TDM &tdm, QWidget *padre = nullptr);
    QComboBox *cmbProducto; // "<Todos>" then "name (code)"; the code in the item data

protected:
    ConsultaReporte armarConsulta() override;
};

class TfmRRankingDeClientes : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRRankingDeClientes(TDM &tdm, QWidget *padre = nullptr);
    CajaGiro *seTop;

protected:
    ConsultaReporte armarConsulta() override;
};

} // namespace velmar
