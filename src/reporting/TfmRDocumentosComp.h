#pragma once
// "Diarios de Compra": purchases and returns, payables documents and purchase orders of a date or
// number range, signed so that what lowers the balance owed to the supplier counts negative.
#include "VentanaDeReporte.h"

class QCheckBox;

namespace velmar {

class TfmRDocumentosComp : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRDocumentosComp(TDM &tdm, QWidget *padre = nullptr);

    QComboBox *cmbTipoCF, *cmbTipoCG;
    QCheckBox *ckBaseImp;

    static QString shDocumentos();

protected:
    ConsultaReporte armarConsulta() override;
    QString elegirDiseno() const override;
};

} // namespace velmar
