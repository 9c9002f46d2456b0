#pragma once
// The aging of the receivables or of the payables as it stood at the end of a chosen day, rebuilt
// from the ledgers: one window on either ledger, a summary per account or one line per document.
#include "CajaGiro.h"
#include "VentanaDeReporte.h"

class QCheckBox;

namespace velmar {

class TfmRSaldoPorAntiguedadALaFecha : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRSaldoPorAntiguedadALaFecha(TDM &tdm, QWidget *padre = nullptr)
        : TfmRSaldoPorAntiguedadALaFecha(tdm, false, padre) {}

    // The cut-off, from the workstation's date at creation.
    CajaGiro *seAno, *seMes, *seDia;
    QCheckBox *ckDetalle;

protected:
    TfmRSaldoPorAntiguedadALaFecha(TDM &tdm, bool suplidores, QWidget *padre);
    ConsultaReporte armarConsulta() override;
    QString elegirDiseno() const override;

private:
    bool suplidores_;
};

class TfmRSaldoPorAntiguedadALaFechaP : public TfmRSaldoPorAntiguedadALaFecha {
    Q_OBJECT
public:
    explicit TfmRSaldoPorAntiguedadALaFechaP(TDM &tdm, QWidget *padre = nullptr)
        : TfmRSaldoPorAntiguedadALaFecha(tdm, true, padre) {}
};

} // namespace velmar
