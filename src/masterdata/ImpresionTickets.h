#pragma once
// What the ticket windows print: the label of one ticket and the list of tickets by status, each
// from its built-in layout or the file that replaces it.
#include "Conexion.h"
#include "DocumentoPaginado.h"
#include "Sesion.h"

#include <QDate>
#include <memory>

namespace velmar {

struct Diseno;

Diseno disenoEtiquetaTicket();
Diseno disenoTicketsPorEstatus();

struct ImpresoTicket {
    std::unique_ptr<DocumentoPaginado> documento; // null when there is nothing to print
    QString mensaje;                              // the layout file could not be used
};

// The label of a ticket of the session's company; `carpetaPrograma` holds "Documentos/".
ImpresoTicket etiquetaTicket(db::Conexion &cx, const Sesion &sesion, const QString &carpetaPrograma, int idTicket);

// Tickets dated from `desde` to `hasta` (both whole days), of one status or of every one.
ImpresoTicket ticketsPorEstatus(db::Conexion &cx, const Sesion &sesion, const QString &carpetaPrograma,
                                const QString &ventana, const QString &idStatus, const QDate &desde,
                                const QDate &hasta);

} // namespace velmar
