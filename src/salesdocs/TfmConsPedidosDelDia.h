#pragma once
// "Pedidos del día": the invoices and point-of-sale sales of a date range, of one branch or all,
// with how many were issued, verified and dispatched.
#include "TfmDatosG.h"

class QLabel;
class QTableWidget;

namespace velmar {

class CajaFecha;

class TfmConsPedidosDelDia : public TfmDatosG {
    Q_OBJECT
public:
    static constexpr int IdVentana = 606;
    explicit TfmConsPedidosDelDia(TDM &tdm, QWidget *padre = nullptr);

    CajaFecha *dxDesde, *dxHasta;
    QTableWidget *grid;
    QLabel *lblEmitidos, *lblVerificados, *lblDespachados;

    void sbRefreshClick();
};

} // namespace velmar
