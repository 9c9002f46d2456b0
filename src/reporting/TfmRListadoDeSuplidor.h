#pragma once
// "Listado de suplidores": the company's suppliers by name, with their contact, phone and address.
#include "VentanaDeReporte.h"

namespace velmar {

class TfmRListadoDeSuplidor : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRListadoDeSuplidor(TDM &tdm, QWidget *padre = nullptr);

    static const QString shDatos;

protected:
    ConsultaReporte armarConsulta() override;
};

} // namespace velmar
