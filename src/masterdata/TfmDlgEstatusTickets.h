#pragma once
// A ticket's status: "A" records a change (the closing status proposed), "H" shows the history.
#include "TfmDlgEstatus.h"

namespace velmar {

class TfmDlgEstatusTickets : public TfmDlgEstatus {
    Q_OBJECT
public:
    explicit TfmDlgEstatusTickets(TDM &tdm, QWidget *padre = nullptr);

    // Runs the dialog modally (through the message seam) on that ticket.
    void Mostrar(int IdTicket, const QString &Modo);

protected:
    void grabar(const CambioEstatus &c) override;

private:
    int idTicket_ = 0;
};

} // namespace velmar
