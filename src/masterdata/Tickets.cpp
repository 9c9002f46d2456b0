#include "Tickets.h"

#include "Contadores.h"
#include "TDM.h"

namespace velmar {

namespace {

QString texto(const QSqlRecord &r, const char *campo) { return r.value(QString::fromLatin1(campo)).toString(); }

} // namespace

QString ServicioTickets::validar(const DatosTicket &t) {
    if (!t.Fecha.isValid()) return QStringLiteral("Debe especificar la fecha.");
    if (t.IdCliente.isEmpty()) return QStringLiteral("Debe especificar un cliente.");
    if (t.Nombre.trimmed().isEmpty()) return QStringLiteral("Debe especificar un cliente.");
    if (t.IdTipoArticulo.isEmpty()) return QStringLiteral("Debe especificar una clase.");
    if (t.IdMarca.isEmpty()) return QStringLiteral("Debe especificar una marca de articulo.");
    if (t.IdModelo.isEmpty()) return QStringLiteral("Debe especificar un modelo de articulo.");
    if (t.Serie.isEmpty()) return QStringLiteral("Debe especificar la serie del articulo.");
    if (t.Sintomas.isEmpty()) return QStringLiteral("Debe especificar los sintomas del articulo.");
    return {};
}

QString ServicioTickets::mensajeSinNumeracion() {
    return QStringLiteral("Esta sucursal no tiene la numeración de los tickets (documento 100).\n"
                          "Comuniquese con su administrador.");
}

QString ServicioTickets::mensajeCerrado() { return QStringLiteral("No puede cambiar status, ya esta cerrado"); }

std::optional<qint64> ServicioTickets::numeroPrevisto() {
    const QVariant v = cx_.valor(QStringLiteral("SELECT COALESCE(Numero, 0) + 1 FROM Documentos WHERE IdCompania = "
                                                ":c AND IdSucursal = :s AND IdDocumento = :d"),
                                 {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", DocumentoTickets}});
    if (!v.isValid()) return std::nullopt;
    return v.toLongLong();
}

TicketGrabado ServicioTickets::grabarNuevo(const DatosTicket &t) {
    db::Transaccion tr(cx_);
    // Checked first so that a branch without the row gets a message that says what is missing.
    if (!numeroPrevisto())
        throw db::ErrorBaseDatos(db::ErrorBaseDatos::Clase::Otro, mensajeSinNumeracion(), mensajeSinNumeracion());
    TicketGrabado g;
    g.Numero =
        db::Contadores(cx_).tomarNumero(sesion_.IdCompania, sesion_.IdSucursal, DocumentoTickets, db::PasoNumero::Uno);
    const auto nulo = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    g.IdTicket =
        cx_.valor(QStringLiteral("INSERT INTO taTickets (IdCompania, Numero, Fecha, IdTipoArticulo, IdMarca, "
                                 "IdModelo, Serie, IdCliente, Nombre, Telefono1, Telefono2, Llamar, IdStatus, "
                                 "Cerrado, Tag, Sintomas, Observacion) VALUES (:c, :n, :f, :ta, :m, :mo, :se, :cl, "
                                 ":no, :t1, :t2, :ll, :st, '0', :tag, :si, :ob) RETURNING IdTicket"),
                  {{"c", sesion_.IdCompania},
                   {"n", g.Numero},
                   {"f", t.Fecha},
                   {"ta", t.IdTipoArticulo},
                   {"m", t.IdMarca},
                   {"mo", t.IdModelo},
                   {"se", t.Serie},
                   {"cl", t.IdCliente},
                   {"no", t.Nombre},
                   {"t1", nulo(t.Telefono1)},
                   {"t2", nulo(t.Telefono2)},
                   {"ll", t.Llamar.isEmpty() ? QStringLiteral("1") : t.Llamar},
                   {"st", nulo(t.IdStatus)},
                   {"tag", nulo(t.Tag)},
                   {"si", t.Sintomas},
                   {"ob", nulo(t.Observacion)}})
            .toInt();
    cx_.modificar(
        QStringLiteral("INSERT INTO taTicketsHis (IdCompania, IdTicket, Fecha, IdStatus, Nota) VALUES (:c, "
                       ":t, :f, :s, :n)"),
        {{"c", sesion_.IdCompania}, {"t", g.IdTicket}, {"f", t.Fecha}, {"s", nulo(t.IdStatus)}, {"n", t.Sintomas}});
    tr.confirmar();
    return g;
}

void ServicioTickets::cambiarEstatus(int idTicket, const CambioEstatus &c) {
    db::Transaccion tr(cx_);
    const auto nulo = [](const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); };
    // Conditional on the ticket still being open: another workstation may have closed it.
    const bool cierra = c.IdStatus == sesion_.EstatusCie;
    const int cambiados = cx_.modificar(
        QStringLiteral("UPDATE taTickets SET IdStatus = :s, FechaCerrado = :f%1 WHERE IdCompania = :c AND IdTicket = "
                       ":t AND (Cerrado IS NULL OR Cerrado <> '1')")
            .arg(cierra ? QStringLiteral(", Cerrado = '1'") : QString()),
        {{"s", c.IdStatus}, {"f", c.Fecha}, {"c", sesion_.IdCompania}, {"t", idTicket}});
    if (cambiados == 0) throw db::ErrorBaseDatos(db::ErrorBaseDatos::Clase::Otro, mensajeCerrado(), mensajeCerrado());
    cx_.modificar(QStringLiteral("INSERT INTO taTicketsHis (IdCompania, IdTicket, Fecha, IdStatus, Nota, EntregadoPor, "
                                 "RecibidoPor, FechaGarantia) VALUES (:c, :t, :f, :s, :n, :e, :r, :g)"),
                  {{"c", sesion_.IdCompania},
                   {"t", idTicket},
                   {"f", c.Fecha},
                   {"s", c.IdStatus},
                   {"n", nulo(c.Nota)},
                   {"e", nulo(c.EntregadoPor)},
                   {"r", nulo(c.RecibidoPor)},
                   {"g", c.FechaGarantia.isValid() ? QVariant(c.FechaGarantia) : QVariant()}});
    tr.confirmar();
}

std::optional<AvisoTicket> ServicioTickets::aviso(int idTicket, const QString &idStatus, const QString &nota) {
    const auto estatus = cx_.primeraFila(
        QStringLiteral("SELECT Descripcion, Email FROM taStatus WHERE IdCompania = :c AND IdStatus = :s"),
        {{"c", sesion_.IdCompania}, {"s", idStatus}});
    if (!estatus || texto(*estatus, "Email").trimmed().isEmpty()) return std::nullopt;
    const auto ticket = cx_.primeraFila(
        QStringLiteral("SELECT Numero, Nombre, IdCliente FROM taTickets WHERE IdCompania = :c AND IdTicket = :t"),
        {{"c", sesion_.IdCompania}, {"t", idTicket}});
    if (!ticket) return std::nullopt;
    AvisoTicket a;
    a.para = texto(*estatus, "Email");
    a.asunto = QStringLiteral("Ticket No %1 - %2")
                   .arg(QString::number(ticket->value(0).toLongLong()), texto(*estatus, "Descripcion"));
    a.cuerpo =
        QStringLiteral("Cliente: %1 (%2), Nota: %3").arg(texto(*ticket, "Nombre"), texto(*ticket, "IdCliente"), nota);
    return a;
}

plataforma::EnvioSmtp *enviarAvisoTicket(TDM &tdm, int idTicket, const QString &idStatus, const QString &nota) {
    // A notice that cannot be sent never undoes the ticket's change.
    try {
        const auto a = ServicioTickets(tdm.Velmar(), tdm.Sesion).aviso(idTicket, idStatus, nota);
        if (!a) return nullptr;
        return tdm.EnviarEmailOutlook(a->para, {}, a->asunto, a->cuerpo);
    } catch (const db::ErrorBaseDatos &) { return nullptr; }
}

} // namespace velmar
