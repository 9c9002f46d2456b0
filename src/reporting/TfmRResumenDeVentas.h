#pragma once
// The summaries of a period: the branch's general page (sales, notes, collections, purchases,
// payments, the ledgers at the end of the period and of the month before, the company's stock
// cost at the end), the sales and collections per salesperson, and the plan lines sold.
#include "VentanaDeReporte.h"

#include <QDate>

namespace velmar {

// The end of the month before `dia`'s month.
QDate finDelMesAnterior(const QDate &dia);

// One row each: the branch's day totals summed over the period; the ledgers' signed balances at
// the end of `dia` summed (converted at the current rate) and by currency code "RD" and "US"; the
// company's stock at the end of `dia` at present average cost.
ConsultaReporte consultaResumenDeVentas(int IdCompania, int IdSucursal, const QDate &desde, const QDate &hasta);
ConsultaReporte resumenCuentasPorCobrarALaFecha(db::Motor motor, int IdCompania, int IdSucursal, const QDate &dia);
ConsultaReporte resumenCuentasPorPagarALaFecha(db::Motor motor, int IdCompania, int IdSucursal, const QDate &dia);
ConsultaReporte resumenInventarioALaFecha(db::Motor motor, int IdCompania, const QDate &dia);

class TfmRResumenDeVentas : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRResumenDeVentas(TDM &tdm, QWidget *padre = nullptr);
    // The single-row data sets of the last run by pipeline name ("plCxcA" ...); null before one.
    const FilasEnMemoria *pipeline(const QString &nombre) const;

protected:
    std::unique_ptr<FilasEnMemoria> leerFilas() override;
    void prepararInforme(Informe &informe) override;

private:
    std::map<QString, std::unique_ptr<FilasEnMemoria>> pipelines_;
};

class TfmRResumenDeVentasPorVendedor : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRResumenDeVentasPorVendedor(TDM &tdm, QWidget *padre = nullptr);

protected:
    ConsultaReporte armarConsulta() override;
};

class TfmRPlanesPagoComision : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRPlanesPagoComision(TDM &tdm, QWidget *padre = nullptr);

protected:
    ConsultaReporte armarConsulta() override;
};

} // namespace velmar
