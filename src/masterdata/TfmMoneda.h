#pragma once
// "Monedas -Cambio de tasa -": the company's currencies in one grid edited in place, with their
// rate history; a currency another table uses is never deleted.
#include "DialogoConCeldas.h"

class QPushButton;
class QTableView;

namespace velmar {

class ConjuntoDatos;
class ModeloEditable;
class TDM;

class TfmMoneda : public DialogoConCeldas {
    Q_OBJECT
public:
    explicit TfmMoneda(TDM &tdm, QWidget *padre = nullptr);

    ConjuntoDatos *qrMonedas;
    ModeloEditable *modelo;
    QTableView *dxGrid;
    QPushButton *btnAgregar, *btnBorrar, *btnHistorial;

    void btnAgregarClick();
    void btnBorrarClick();
    void btnHistorialClick();
    // Posts a pending edit; false (with the message shown) when it was refused.
    bool grabar();
    // Drops the row being added or edited, nothing written.
    void cancelar();

protected:
    // Leaving with a row being added or edited asks "Cancelar cambios?": Yes drops the row and
    // leaves, No stays with it. Nothing is posted by leaving.
    bool puedeTerminar() override;
    void showEvent(QShowEvent *evento) override;
    // Esc cancels the row being added or edited; with none it closes the window.
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void abrir();
    TDM &tdm_;
};

} // namespace velmar
