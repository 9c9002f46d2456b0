#pragma once
// The purchase orders that carry a status of the company's catalogue, read again every minute,
// with their history and a change of status from the pop-up menu.
#include "TfmCola.h"

namespace velmar {

class TfmDlgConOrdenes : public TfmCola {
    Q_OBJECT
public:
    static constexpr int IdVentana = 605;
    explicit TfmDlgConOrdenes(TDM &tdm, QWidget *padre = nullptr);

    QAction *dxRefrescar, *dxVerHistorial, *dxCambiarEstatus;

    void VerHistorialClick();
    void CambiarEstatusClick();
};

} // namespace velmar
