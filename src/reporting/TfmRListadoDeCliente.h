#pragma once
// "Listado de clientes": the company's customers by salesperson (a prefix of the name), with
// their contact, phone and address; those without salesperson first.
#include "VentanaDeReporte.h"

namespace velmar {

class TfmRListadoDeCliente : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRListadoDeCliente(TDM &tdm, QWidget *padre = nullptr);

    static QString shDatos(db::Motor motor);

protected:
    ConsultaReporte armarConsulta() override;
};

} // namespace velmar
