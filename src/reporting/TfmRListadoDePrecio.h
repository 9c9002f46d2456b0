#pragma once
// "Listado de precios": each product's stock over every warehouse of the company valued at its
// sale price, optionally for a supplier's products (by code prefix), only the warehouses with
// stock, grouped by supplier.
#include "VentanaDeReporte.h"

class QCheckBox;

namespace velmar {

class TfmRListadoDePrecio : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRListadoDePrecio(TDM &tdm, QWidget *padre = nullptr);

    QCheckBox *ckFiltro, *ckAgrupadoPorSuplidor;

    // The four stored texts: with stock only (conFiltro) and grouped by supplier (agrupado).
    static QString shDatos(db::Motor motor, bool conFiltro, bool agrupado);
    // The built-in layouts: `ppRRep`, or `ppRRep2` by supplier.
    static Diseno disenoIncorporado(bool porSuplidor);

protected:
    ConsultaReporte armarConsulta() override;
    QString elegirDiseno() const override;
};

} // namespace velmar
