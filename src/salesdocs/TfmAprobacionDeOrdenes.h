#pragma once
// The sales orders of the session branch waiting for a supervisor, in branches that ask for it:
// approve (and hand the order to the invoice), reject, the customer's account and a preview.
#include "TfmCola.h"

namespace velmar {

class TfmAprobacionDeOrdenes : public TfmCola {
    Q_OBJECT
public:
    static constexpr int IdVentana = 216;
    explicit TfmAprobacionDeOrdenes(TDM &tdm, QWidget *padre = nullptr);

    QAction *dxAprobar, *dxRechazar, *dxCxc, *dxImprimir;

    void AprobarClick();
    void RechazarClick();
    void CxcClick();
    void ImprimirClick();

private:
    // Status "O" or "R" on the selected order, unless it was voided meanwhile.
    bool cambiarStatus(const QString &status);
};

} // namespace velmar
