#pragma once
// "Buscando Suplidor": pick-list of the company's suppliers, or of its shippers alone.
//
// Entry point:
//     TfmDlgBuscarSuplidor dlg(tdm, this);
//     dlg.Buscar(0, codigo, true, soloEmbarcadores);   // Modo 0 code, 1 name
//     dlg.IdSuplidor is the chosen code, empty when nothing was chosen.
#include "DialogoBusqueda.h"

namespace velmar {

class TfmDlgBuscarSuplidor : public DialogoBusqueda {
    Q_OBJECT
public:
    explicit TfmDlgBuscarSuplidor(TDM &tdm, QWidget *padre = nullptr);
    int Buscar(int Modo, const QString &Texto, bool BuscarYa, bool SoloEmbarcadores = false);

    QString IdSuplidor;

protected:
    void filtrar(const QString &columna, const QString &texto) override;
    void tomarResultado(int fila) override;

private:
    bool soloEmbarcadores_ = false;
};

} // namespace velmar
