#pragma once
// "Diarios de Inventario": entry and exit adjustments and warehouse issues of a date or number
// range, what leaves the stock negative.
#include "VentanaDeReporte.h"

namespace velmar {

class TfmRDocumentosInv : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRDocumentosInv(TDM &tdm, QWidget *padre = nullptr);

    static QString shDocumentos();

protected:
    ConsultaReporte armarConsulta() override;
};

} // namespace velmar
