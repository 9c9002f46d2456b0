#pragma once
// "Liquidación": the landed-cost expense lines of a goods receipt, one per expense supplier and
// kind, edited in place in the receipt window's buffer.
#include "DialogoConCeldas.h"

#include <functional>

class QLabel;
class QPushButton;

namespace velmar {

class ConjuntoDatos;
class GrillaLineas;
class TDM;

class TfmDlgLiquidacion : public DialogoConCeldas {
    Q_OBJECT
public:
    // `nuevoGasto` gives a new expense line its defaults (id, keys, quantity 1).
    TfmDlgLiquidacion(TDM &tdm, ConjuntoDatos &gastos, std::function<void()> nuevoGasto, QString idMoneda,
                      QString idTermino, QWidget *padre = nullptr);

    // Appends a new expense line and shows the dialog modally.
    int Mostrar();
    // Total := Cantidad x Valor on every line; the sum below the grid.
    void CalcularTotales();
    // The supplier code of the current line looked up; the search opens unless exactly one answers.
    void CargarSuplidor();
    void BuscarSuplidor(int Modo);

    GrillaLineas *gridLiquidacion;
    QLabel *lblTotal;
    QPushButton *bbOK;

protected:
    // The dialog ends once the line in edit is posted (or dropped, without a supplier).
    bool puedeTerminar() override { return quitarSinSuplidor(); }

private:
    // Lines without a supplier go; the one in edit with a supplier is posted. False when its post
    // was refused (said once): it stays in edit.
    bool quitarSinSuplidor();
    void celdaCambiada(const QString &campo);
    // The key that left a cell: on the amount of the last row, the next expense.
    void salirDeCelda(int fila, const QString &campo);

    TDM &tdm_;
    ConjuntoDatos &gastos_;
    std::function<void()> nuevoGasto_;
    QString idMoneda_, idTermino_;
};

} // namespace velmar
