#pragma once
// The purchase orders of every branch of the company still to be notified, in branches that ask
// for approval: printed with or without the customers of the lines, and marked notified.
#include "TfmCola.h"

namespace velmar {

class TfmNotificacionDeOrdenes : public TfmCola {
    Q_OBJECT
public:
    static constexpr int IdVentana = 109;
    explicit TfmNotificacionDeOrdenes(TDM &tdm, QWidget *padre = nullptr);

    QAction *dxNotificado, *dxImprimir;

    void NotificadoClick();
    void ImprimirClick();
};

} // namespace velmar
