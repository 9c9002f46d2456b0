#pragma once
// The report of tickets by status for a date range.
#include "TfmDatosR.h"

class QDateEdit;

namespace velmar {

class ComboConsulta;

class TfmRTicketPorEstatus : public TfmDatosR {
    Q_OBJECT
public:
    explicit TfmRTicketPorEstatus(TDM &tdm, QWidget *padre = nullptr);

    ComboConsulta *cbEstatus;
    QDateEdit *deDesde, *deHasta;

    void VistaPreliminarClick();
    void ImprimirClick();

private:
    void emitir(bool imprimir);
};

} // namespace velmar
