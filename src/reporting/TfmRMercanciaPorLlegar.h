#pragma once
// Goods on order: the lines of the branch's open purchase orders not yet received in full, by the
// product's supplier (a code prefix) and order. An order someone recorded as received, and a void
// one, are left out.
#include "VentanaDeReporte.h"

namespace velmar {

class TfmRMercanciaPorLlegar : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRMercanciaPorLlegar(TDM &tdm, QWidget *padre = nullptr);

    static QString qrDatos(db::Motor motor);

protected:
    ConsultaReporte armarConsulta() override;
};

} // namespace velmar
