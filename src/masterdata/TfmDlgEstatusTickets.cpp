/*
 * Applies the shared status dialog to tickets. Mostrar remembers the ticket, fills the header,
 * prepares the mode and runs the dialog; while it runs, the base class calls grabar to store an
 * accepted entry for that same ticket.
 */
#include "TfmDlgEstatusTickets.h"

#include "Mensajes.h"
#include "TDM.h"

namespace velmar {

TfmDlgEstatusTickets::TfmDlgEstatusTickets(TDM &tdm, QWidget *padre)
    : TfmDlgEstatus(tdm,
                    {QStringLiteral("Ticket No.:"), QStringLiteral("Fecha:"), QStringLiteral("Cliente:"),
                     QStringLiteral("Nombre:"), QStringLiteral("Telefono:"), QStringLiteral("Fecha:"),
                     QStringLiteral("SELECT IdStatus, Descripcion FROM taStatus WHERE IdCompania = :c ORDER BY "
                                    "Descripcion"),
                     20},
                    padre) {
    setObjectName(QStringLiteral("fmDlgEstatusTickets"));
    setWindowTitle(QStringLiteral("Estatus del Ticket"));
}

// Any mode other than "A" is turned into "H", so an unexpected value opens the history and cannot
// record a change. The id must be stored before the dialog runs, because grabar reads it. Both
// queries share the same two parameters.
void TfmDlgEstatusTickets::Mostrar(int IdTicket, const QString &Modo) {
    idTicket_ = IdTicket;
    const db::Parametros p{{"c", tdm_.Sesion.IdCompania}, {"t", idTicket_}};
    mostrarCabecera(tdm_.Velmar().primeraFila(
        QStringLiteral("SELECT Numero, Fecha, IdCliente, Nombre, Telefono1 FROM taTickets WHERE IdCompania = :c AND "
                       "IdTicket = :t"),
        p));
    // 420 and 820 are the widths of the entry and history pages. The LEFT JOIN keeps history
    // entries whose status is not in taStatus, with an empty description.
    preparar(Modo == u"A" ? Modo : QStringLiteral("H"), tdm_.Sesion.EstatusCie, 420, 820,
             QStringLiteral("SELECT s.Descripcion, h.Fecha, h.FechaGarantia, h.Nota, h.EntregadoPor, h.RecibidoPor "
                            "FROM taTicketsHis h LEFT JOIN taStatus s ON s.IdCompania = h.IdCompania AND s.IdStatus = "
                            "h.IdStatus WHERE h.IdCompania = :c AND h.IdTicket = :t ORDER BY h.IdTicketHis DESC"),
             p);
    Mensajes::ejecutar(*this);
}

// The notice follows the stored change: if cambiarEstatus throws, no notice goes out and
// AceptarClick shows the error.
void TfmDlgEstatusTickets::grabar(const CambioEstatus &c) {
    ServicioTickets(tdm_.Velmar(), tdm_.Sesion).cambiarEstatus(idTicket_, c);
    enviarAvisoTicket(tdm_, idTicket_, c.IdStatus, c.Nota);
}

} // namespace velmar
