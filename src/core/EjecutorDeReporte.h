#pragma once
// What the command centre needs of the window registered as "TfmRepParam": running one report
// of the catalogue (`Reportes`) by its id.
#include <QString>

namespace velmar {

class EjecutorDeReporte {
public:
    virtual ~EjecutorDeReporte() = default;
    virtual void EjecutarReporte(const QString &IdReporte) = 0;
};

} // namespace velmar
