#pragma once
// "Tarifas": the electricity tariffs of each distributor and, below the current one, its bands of
// monthly kWh; both grids edit the tables directly.
#include "ConjuntoDatos.h"
#include "GrillaLineas.h"

#include "DialogoConCeldas.h"
#include <QToolBar>

namespace velmar {

class TDM;

class TfmDlgTarifa : public DialogoConCeldas {
    Q_OBJECT
public:
    explicit TfmDlgTarifa(TDM &tdm, QWidget *padre = nullptr);
    int Mostrar();

    ConjuntoDatos *qrTarifa, *qrDetalle;
    GrillaLineas *gridTarifa, *gridDetalle;
    QToolBar *navTarifa, *navDetalle;

protected:
    // A line still in edit once the cell is taken asks "Cancelar cambios?"; Yes drops it.
    bool puedeTerminar() override;

private:
    // The bands of the current tariff.
    void leerDetalle();
};

} // namespace velmar
