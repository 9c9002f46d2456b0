#pragma once
// Each line of the quotations or sales orders of a period beside the lines of the documents
// converted from them (same customer and product), with the share of the quoted or ordered
// amount that was invoiced per document and for the period.
#include "VentanaDeReporte.h"

#include "Dinero.h"

#include <map>

class QRadioButton;

namespace velmar {

class ContextoCalculo;

// Invoiced as a percentage of quoted; 0 when nothing was quoted.
Dinero porcentajeVendido(const Dinero &facturado, const Dinero &cotizado);

class TfmRCotizadoVsFacturado : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRCotizadoVsFacturado(TDM &tdm, QWidget *padre = nullptr);

    QRadioButton *rbCotizacion, *rbOrden;

    // The two percentages of the layout: of the current row's document, and of the whole report.
    QVariant vPPct(const ContextoCalculo &c) const;
    QVariant vvPPct(const ContextoCalculo &c) const;

protected:
    ConsultaReporte armarConsulta() override;
    std::unique_ptr<FilasEnMemoria> leerFilas() override;
    void prepararInforme(Informe &informe) override;

private:
    struct Sumas {
        Dinero cotizado, facturado;
    };
    std::map<qlonglong, Sumas> porDocumento_;
    Sumas total_;
};

} // namespace velmar
