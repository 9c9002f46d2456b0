#pragma once
// "Compañia": the companies with every switch the session reads, their fiscal receipt ranges and
// types and their accounting accounts.
#include "ReglasCompania.h"
#include "TfmDatos.h"

#include <optional>

class QTabWidget;

namespace velmar {

class BotoneraDetalle;
class GrillaDetalle;

class TfmCompania : public TfmDatos {
    Q_OBJECT
public:
    explicit TfmCompania(TDM &tdm, QWidget *padre = nullptr);

    QTabWidget *pcPaginas;
    // The ranges and types belong to the session company, whatever company row is shown.
    ConjuntoDatos *qrSecuencias, *qrTiposCF;
    GrillaDetalle *dxSecuencias, *dxTiposCF;
    BotoneraDetalle *btSecuencias, *btTiposCF;

private:
    void qrDatosNewRecord();
    void qrDatosBeforePost();
    void validarRango();
    // The range row as it was stored, while it is being edited.
    std::optional<RangoFiscal> rangoAnterior_;
};

} // namespace velmar
