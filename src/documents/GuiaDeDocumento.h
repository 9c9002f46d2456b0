#pragma once
// How a sales document shows the courier tracking of its own waybill: the tracking window opens
// through the main window's action (or comes forward), takes the document's reference as its
// waybill and refreshes. The tracking window offers RastreoDeGuia; no document folder includes it.
#include <QString>

namespace velmar {

class RastreoDeGuia {
public:
    virtual ~RastreoDeGuia() = default;
    // From now on every refresh shows this waybill only.
    virtual void MostrarGuia(const QString &Guia) = 0;
};

// "Acceso negado." when the tracking may not be opened; false then.
bool mostrarGuiaDeDocumento(const QString &referencia);

} // namespace velmar
