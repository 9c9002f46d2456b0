#pragma once
// "Log de Transacciones": who added and who last changed each document of the branch, for the
// ticked types and a date or number range; opened from the user window, a new one on each click.
#include "VentanaDeReporte.h"

namespace velmar {

class TfmRLog : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRLog(TDM &tdm, QWidget *padre = nullptr);

    static const QString shDocumentos;

protected:
    ConsultaReporte armarConsulta() override;
};

} // namespace velmar
