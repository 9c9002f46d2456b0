#pragma once
// "Remisiones por Período - NCF": the rows of the tax listings of a range of months, grouped by
// month, listing, receipt type and type of goods, with sales, purchases and their difference.
#include "CajaGiro.h"
#include "VentanaDeReporte.h"

namespace velmar {

class TfmRRemisionesPorPeriodo_ncf : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRRemisionesPorPeriodo_ncf(TDM &tdm, QWidget *padre = nullptr);

    QComboBox *cmbTipo, *cmbRnc, *cmbTipoCF, *cmbTipoCG;
    CajaGiro *seAnoDesde, *seAnoHasta;
    QComboBox *cmbMesDesde, *cmbMesHasta;

    // The text a look-up shows ("01 Factura ..."), empty when cleared.
    static QString textoDe(const QComboBox *c);

protected:
    ConsultaReporte armarConsulta() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
};

} // namespace velmar
