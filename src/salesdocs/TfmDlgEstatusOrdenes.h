#pragma once
// A purchase order's free status: mode "A" adds an entry (the closing status proposed), mode "H"
// shows the history, newest first.
#include "TfmDlgEstatus.h"

namespace velmar {

class TfmDlgEstatusOrdenes : public TfmDlgEstatus {
    Q_OBJECT
public:
    explicit TfmDlgEstatusOrdenes(TDM &tdm, QWidget *padre = nullptr);

    // Reads the order of the session's company, that branch (the session's when 0) and document
    // 11, prepares the mode's page and runs the dialog modally.
    void Mostrar(int IdOrden, const QString &Modo, int IdSucursal = 0);

protected:
    void grabar(const CambioEstatus &c) override;

private:
    int idSucursal_ = 0, idOrden_ = 0;
};

} // namespace velmar
