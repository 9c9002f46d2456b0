#pragma once
// "Gestión de Compras": for a date range and a supplier's products, what customers ordered or
// bought of each product beside its stock, quantity on order and average sales; in detail or
// summed per product, orders and sales apart or side by side.
#include "VentanaDeReporte.h"

class QCheckBox;
class QRadioButton;

namespace velmar {

class TfmRGestionDeCompras : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRGestionDeCompras(TDM &tdm, QWidget *padre = nullptr);

    QRadioButton *rbOrdenes, *rbVentas, *rbConsolidado;
    QCheckBox *ckResumen;

    enum class Fuente { Ordenes, Ventas, Consolidado };
    // shOrdenes, shVentas and shConsolidado.
    static QString texto(db::Motor motor, Fuente fuente);

protected:
    ConsultaReporte armarConsulta() override;
    QString elegirDiseno() const override;
    void showEvent(QShowEvent *evento) override;

private:
    bool fechasPuestas_ = false;
};

} // namespace velmar
