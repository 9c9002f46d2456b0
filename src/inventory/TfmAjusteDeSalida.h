#pragma once
// "Ajuste de Salida" (307): lowers the stock of each line's product; its lines are work rows, and
// the physical count's differences come in as its lines.
#include "TfmAjuste.h"

namespace velmar {

class TfmAjusteDeSalida : public TfmAjuste {
    Q_OBJECT
public:
    explicit TfmAjusteDeSalida(TDM &tdm, QWidget *padre = nullptr)
        : TfmAjuste(tdm, PoliticaDeAjuste::salida(), padre) {}

    // Set by the count window just before it calls CargarConteoFisico.
    bool ImportarConteo = false;
    // The count's differences of the session company as the lines of the new document.
    void CargarConteoFisico();

    static const QString MensajeSinDiferencias;

protected:
    void nuevoRegistro() override;
};

} // namespace velmar
