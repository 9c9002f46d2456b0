#pragma once
// "Pedidos del día": the invoices and point-of-sale sales of a date range, of one branch or all,
// with how many were issued, verified and dispatched.
#include "TfmDatosG.h"

class QComboBox;
class QLabel;
class QTableWidget;

namespace velmar {

class ArbolDeGrupos;
class CajaFecha;

class TfmConsPedidosDelDia : public TfmDatosG {
    Q_OBJECT
public:
    static constexpr int IdVentana = 606;
    explicit TfmConsPedidosDelDia(TDM &tdm, QWidget *padre = nullptr);

    CajaFecha *dxDesde, *dxHasta;
    QTableWidget *grid;
    // The group panel: the column chosen groups the rows, with each group's total under it.
    QComboBox *cmbGrupo;
    ArbolDeGrupos *arbol;
    QLabel *lblEmitidos, *lblVerificados, *lblDespachados;

    void sbRefreshClick();
    // The lines of the row's document.
    void gridDblClick(int fila);

private:
    void agrupar();
};

} // namespace velmar
