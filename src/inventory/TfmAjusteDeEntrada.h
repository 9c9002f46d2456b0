#pragma once
// "Ajuste de Entrada" (306): raises the stock of each line's product; its lines live in the window.
#include "TfmAjuste.h"

namespace velmar {

class TfmAjusteDeEntrada : public TfmAjuste {
    Q_OBJECT
public:
    explicit TfmAjusteDeEntrada(TDM &tdm, QWidget *padre = nullptr)
        : TfmAjuste(tdm, PoliticaDeAjuste::entrada(), padre) {}
};

} // namespace velmar
