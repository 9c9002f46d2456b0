#pragma once
// Service tickets without windows: the checks of a ticket, its number from the branch's document
// 100, the first history row, a status change and the notice a status with an address sends.
#include "Conexion.h"
#include "Sesion.h"

#include <QDate>
#include <QString>
#include <optional>

namespace velmar {

class TDM;

namespace plataforma {
class EnvioSmtp;
}

inline constexpr int DocumentoTickets = 100;

struct DatosTicket {
    QDate Fecha;
    QString IdTipoArticulo, IdMarca, IdModelo, Serie, IdCliente, Nombre, Telefono1, Telefono2, Llamar, IdStatus, Tag,
        Sintomas, Observacion;
};

struct CambioEstatus {
    QDate Fecha;
    QString IdStatus, Nota, EntregadoPor, RecibidoPor;
    QDate FechaGarantia;
};

struct AvisoTicket {
    QString para, asunto, cuerpo;
};

struct TicketGrabado {
    int IdTicket = 0;
    qint64 Numero = 0;
};

class ServicioTickets {
public:
    ServicioTickets(db::Conexion &cx, const Sesion &sesion) : cx_(cx), sesion_(sesion) {}

    // The first refusal of the checks, in their order; empty when the ticket may be saved.
    static QString validar(const DatosTicket &t);
    // The number a new ticket would take (the branch's last one plus one); none without the row.
    std::optional<qint64> numeroPrevisto();
    // Takes the number, writes the ticket and its first history row in one transaction.
    // Throws ErrorBaseDatos (a branch without ticket numbering: its own message).
    TicketGrabado grabarNuevo(const DatosTicket &t);
    // Writes the history row and moves the ticket to its status in one transaction; a ticket
    // closed meanwhile is refused and nothing is written.
    void cambiarEstatus(int idTicket, const CambioEstatus &c);
    // The notice of the ticket reaching that status; none when the status has no address.
    std::optional<AvisoTicket> aviso(int idTicket, const QString &idStatus, const QString &nota);

    static QString mensajeSinNumeracion();
    static QString mensajeCerrado();

private:
    db::Conexion &cx_;
    const Sesion &sesion_;
};

// Sends the notice, when there is one, without a dialog; the send's object or null.
plataforma::EnvioSmtp *enviarAvisoTicket(TDM &tdm, int idTicket, const QString &idStatus, const QString &nota);

} // namespace velmar
