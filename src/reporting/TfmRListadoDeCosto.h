#pragma once
// "Listado de costos": each product's stock over every warehouse of the company valued at its
// average cost, by purchase currency; optionally only the warehouses with stock.
#include "VentanaDeReporte.h"

class QCheckBox;

namespace velmar {

class TfmRListadoDeCosto : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRListadoDeCosto(TDM &tdm, QWidget *padre = nullptr);

    QCheckBox *ckFiltro;

    static QString shDatos(db::Motor motor, bool conFiltro);

protected:
    ConsultaReporte armarConsulta() override;
};

} // namespace velmar
