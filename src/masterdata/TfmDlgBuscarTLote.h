#pragma once
// "Buscando Lote": pick-list of the company's sales batches (`TLotes`), newest number first.
//
// Entry point (documents pass their date):
//     TfmDlgBuscarTLote dlg(tdm, this);
//     dlg.Buscar(2, fecha.toString("yyyyMMdd"), true);   // Modo 0 number, 1 reference, 2 date
//     dlg.TLote (the number as text) and dlg.Referencia, empty when nothing was chosen.
#include "DialogoBusqueda.h"

#include <QDate>
#include <optional>
#include <utility>

namespace velmar {

class TfmDlgBuscarTLote : public DialogoBusqueda {
    Q_OBJECT
public:
    explicit TfmDlgBuscarTLote(TDM &tdm, QWidget *padre = nullptr);
    int Buscar(int Modo, const QString &Texto, bool BuscarYa);

    QString TLote, Referencia;

protected:
    void filtrar(const QString &columna, const QString &texto) override;
    void tomarResultado(int fila) override;
};

// The dates whose YYYYMMDD text begins with `prefijo` (first and last day); nullopt when no date
// does (a prefix with anything but digits, or naming no real day).
std::optional<std::pair<QDate, QDate>> diasConPrefijo(const QString &prefijo);

} // namespace velmar
