#pragma once
// "Diarios de Venta Por Vendedor": the sales journal's documents grouped by salesperson, with the
// tax base or each salesperson's commission on request.
#include "VentanaDeReporte.h"

class QCheckBox;

namespace velmar {

class TfmRDocumentosVtaPorVendedor : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRDocumentosVtaPorVendedor(TDM &tdm, QWidget *padre = nullptr);

    QCheckBox *ckSoloImpuesto, *ckBaseImp, *ckComision;

protected:
    ConsultaReporte armarConsulta() override;
    QString elegirDiseno() const override;
};

} // namespace velmar
