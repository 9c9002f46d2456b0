/*
 * Records which invoices leave with a carrier and marks each of them as dispatched, so that an
 * invoice belongs to one dispatch at a time. buscarFactura checks an invoice before it joins the
 * list on screen, Grabar writes the header, the lines and the marks in one transaction, and
 * CargarDocumento reads a dispatch back for changing. The shared state is DespachadoPor on the
 * invoice in Transacciones. Because another user may act between the search and the save, Grabar
 * does not rely on the earlier check and tests the mark again as it sets it.
 */
#include "DespachoTransportista.h"

#include "Contadores.h"
#include "EstadoDeDocumento.h"
#include "Numeracion.h"
#include "ServicioDinero.h"

#include <QSqlQuery>
#include <set>
#include <tuple>

namespace velmar {

namespace {

// Expects :c, :s and :t among the parameters. The columns carry no alias, so it suits statements
// where a single table has these names.
const QString delDespacho = QStringLiteral("IdCompania = :c AND IdSucursal = :s AND IdTransporte = :t");

// The invoice of a line from a row that starts with its branch, type, id, number, date and customer.
template <class Fila> LineaDeDespacho lineaDe(const Fila &fila) {
    // Serves both a row from primeraFila and a live query, by position, so both SELECT lists must
    // begin with these six columns in this order. Bultos and Comentario are left for the caller to
    // fill.
    LineaDeDespacho l;
    l.IdSucursalLink = fila.value(0).toInt();
    l.IdDocumentoLink = fila.value(1).toInt();
    l.IdTransaccionLink = fila.value(2).toInt();
    l.Numero = fila.value(3).toInt();
    l.Fecha = fila.value(4).toDateTime();
    l.IdContacto = fila.value(5).toString();
    return l;
}

} // namespace

// The first check that fails gives the notice: not found, not verified, void, dispatched by
// another, already listed. It writes nothing, so a line accepted here can still be refused by
// Grabar.
std::variant<LineaDeDespacho, AvisoDeDespacho>
DespachoTransportista::buscarFactura(int idSucursal, int idDocumento, const QString &numero,
                                     const std::vector<LineaDeDespacho> &lista, int idTransporte) {
    bool esNumero = false;
    // Text that is not a whole number, such as an empty one or "12a", or one too large for an int,
    // skips the query and ends as a document not found.
    const int n = numero.trimmed().toInt(&esNumero);
    const auto fila =
        esNumero ? cx_.primeraFila(
                       QStringLiteral("SELECT IdSucursal, IdDocumento, IdTransaccion, Numero, Fecha, "
                                      "IdContacto, VerificadoPor, DespachadoPor, Status FROM Transacciones WHERE "
                                      "IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND "
                                      "Numero = :n"),
                       {{"c", sesion_.IdCompania}, {"s", idSucursal}, {"d", idDocumento}, {"n", n}})
                 : std::nullopt;
    if (!fila) return AvisoDeDespacho{TipoMensaje::Informacion, QStringLiteral("Documento no encontrado!")};
    const LineaDeDespacho l = lineaDe(*fila);
    // A NULL VerificadoPor reads as empty text, so it counts as not verified.
    if (fila->value(6).toString().isEmpty())
        return AvisoDeDespacho{TipoMensaje::Advertencia, QStringLiteral("Documento no verificado!")};
    // Voided after its verification: it will never leave.
    if (fila->value(8).toString() == u"N") return AvisoDeDespacho{TipoMensaje::Advertencia, mensajeFacturaNula()};
    // The dispatch being changed marked it: removed and listed again, it is still that dispatch's.
    const bool propio =
        idTransporte != 0 &&
        cx_.valor(QStringLiteral("SELECT COUNT(*) FROM TransportesDetalle WHERE %1 AND IdSucursalLink = :sl AND "
                                 "IdDocumentoLink = :dl AND IdTransaccionLink = :tl")
                      .arg(delDespacho),
                  {{"c", sesion_.IdCompania},
                   {"s", sesion_.IdSucursal},
                   {"t", idTransporte},
                   {"sl", l.IdSucursalLink},
                   {"dl", l.IdDocumentoLink},
                   {"tl", l.IdTransaccionLink}})
                .toInt() > 0;
    // A mark blocks the invoice unless the saved lines of the dispatch being changed include it.
    // For a new dispatch, with id 0, any mark blocks.
    if (!fila->value(7).toString().isEmpty() && !propio)
        return AvisoDeDespacho{TipoMensaje::Advertencia, mensajeYaDespachado()};
    // Catches an invoice added on screen but not saved yet, which has no mark in the database to
    // reveal it.
    for (const LineaDeDespacho &otra : lista)
        if (otra.mismaFactura(l))
            return AvisoDeDespacho{TipoMensaje::Advertencia, QStringLiteral("Documento agregado!")};
    return l;
}

// With Grabar false the number is just looked at and another save may take it first, so the number
// that counts is the one in the result of the save.
int DespachoTransportista::ProximoNumero(bool Grabar) {
    db::Contadores contadores(cx_);
    const int c = sesion_.IdCompania, s = sesion_.IdSucursal;
    return Grabar ? contadores.tomarNumero(c, s, IdDocumento, db::PasoNumero::Uno)
                  : contadores.verNumero(c, s, IdDocumento, db::PasoNumero::Uno);
}

// A new dispatch is inserted with a fresh number; an existing one has its header updated, its old
// marks cleared and its lines deleted. Both then share the loop that inserts the lines and marks
// the invoices. A refusal returns before confirmar, so none of the work done up to then is kept.
std::variant<DespachoTransportista::Grabado, AvisoDeDespacho>
DespachoTransportista::Grabar(const CabeceraDeDespacho &cabecera, const std::vector<LineaDeDespacho> &lineas) {
    ServicioDinero dinero([this]() -> db::Conexion & { return cx_; }, sesion_);
    Numeracion numeracion(cx_, sesion_);
    db::Transaccion t(cx_);
    numeracion.tomarTurno();
    // The date comes from the server rather than the clerk's machine, and the time is set to
    // midnight, so DespachadoEn tells the day and not the hour.
    const QDateTime hoy(dinero.fechaServidor(), QTime(0, 0));
    const int c = sesion_.IdCompania, s = sesion_.IdSucursal;
    Grabado r;
    const bool nuevo = cabecera.IdTransporte == 0;
    // The invoices whose dispatch mark this save writes or clears.
    std::set<std::tuple<int, int, int, int>> facturas;
    // Ids before the number: every save locks the counter rows in the same order.
    r.IdTransporte = nuevo ? numeracion.proximoId(db::IdInterno::IdTransporte) : cabecera.IdTransporte;
    // One call reserves the ids for all the lines: with three lines and a first id of 41 they get
    // 41, 42 and 43. With no lines nothing is reserved, and the 0 is not used because the loop
    // does not run.
    const int primerDetalle =
        lineas.empty() ? 0 : numeracion.proximosIds(db::IdInterno::IdTransporteDetalle, int(lineas.size()));
    const db::Parametros clave{{"c", c}, {"s", s}, {"t", r.IdTransporte}};
    // Shared by the INSERT and the UPDATE. The number is added for the INSERT alone, since a
    // dispatch keeps its number when changed.
    const db::Parametros deCabecera{{"c", c},
                                    {"s", s},
                                    {"t", r.IdTransporte},
                                    {"d", IdDocumento},
                                    {"f", cabecera.Fecha},
                                    {"tr", cabecera.IdTransportista},
                                    {"tn", cabecera.TransportistaNombre},
                                    {"r", cabecera.Referencia}};
    if (nuevo) {
        r.Numero = ProximoNumero(true);
        r.strNumero = numeracion.aplicarMascarilla(IdDocumento, r.Numero);
        db::Parametros p = deCabecera;
        p.emplace_back("n", r.Numero);
        p.emplace_back("sn", r.strNumero);
        cx_.modificar(QStringLiteral("INSERT INTO Transportes (IdCompania, IdSucursal, IdTransporte, IdDocumento, "
                                     "Numero, strNumero, Fecha, IdTransportista, TransportistaNombre, Referencia) "
                                     "VALUES (:c, :s, :t, :d, :n, :sn, :f, :tr, :tn, :r)"),
                      p);
    } else {
        // A dispatch voided meanwhile stays as it is.
        if (cx_.modificar(QStringLiteral("UPDATE Transportes SET Fecha = :f, IdTransportista = :tr, "
                                         "TransportistaNombre = :tn, Referencia = :r WHERE %1 AND IdDocumento = :d "
                                         "AND COALESCE(Status, '') <> 'N'")
                              .arg(delDespacho),
                          deCabecera) != 1)
            return AvisoDeDespacho{TipoMensaje::Informacion, mensajeNulo()};
        r.Numero = cabecera.Numero;
        r.strNumero = cabecera.strNumero;
        // The invoices it listed are free again; those still listed are marked again below.
        cx_.recorrer(QStringLiteral("SELECT IdSucursalLink, IdDocumentoLink, IdTransaccionLink FROM TransportesDetalle "
                                    "WHERE %1")
                         .arg(delDespacho),
                     clave, [&](const QSqlQuery &q) {
                         // The old lines are read before they are deleted, because an invoice
                         // taken off the list appears nowhere else in this save and its mark
                         // changes too.
                         facturas.insert({c, q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
                     });
        // Has to come before the DELETE, as the EXISTS finds the invoices through the old lines.
        // It also has to come before the loop: an invoice that stays listed would still bear this
        // dispatch's mark and be refused as already dispatched.
        cx_.modificar(QStringLiteral("UPDATE Transacciones SET DespachadoPor = '', DespachadoEn = NULL WHERE EXISTS "
                                     "(SELECT 1 FROM TransportesDetalle D WHERE D.IdCompania = :c AND D.IdSucursal = "
                                     ":s AND D.IdTransporte = :t AND Transacciones.IdCompania = D.IdCompania AND "
                                     "Transacciones.IdSucursal = D.IdSucursalLink AND Transacciones.IdDocumento = "
                                     "D.IdDocumentoLink AND Transacciones.IdTransaccion = D.IdTransaccionLink)"),
                      clave);
        // Changed dispatches get all their lines anew, with new ids, instead of being compared
        // line by line.
        cx_.modificar(QStringLiteral("DELETE FROM TransportesDetalle WHERE %1").arg(delDespacho), clave);
    }
    for (std::size_t i = 0; i < lineas.size(); ++i) {
        const LineaDeDespacho &l = lineas[i];
        // Ids rise in the order of `lineas`, and CargarDocumento sorts by them, so the list comes
        // back as the clerk arranged it.
        cx_.modificar(QStringLiteral("INSERT INTO TransportesDetalle (IdCompania, IdSucursal, IdTransporte, "
                                     "IdDocumento, IdTransporteDetalle, IdSucursalLink, IdDocumentoLink, "
                                     "IdTransaccionLink, Numero, Fecha, IdContacto, Bultos, Comentario) VALUES (:c, "
                                     ":s, :t, :d, :td, :sl, :dl, :tl, :n, :f, :ct, :b, :cm)"),
                      {{"c", c},
                       {"s", s},
                       {"t", r.IdTransporte},
                       {"d", IdDocumento},
                       {"td", primerDetalle + int(i)},
                       {"sl", l.IdSucursalLink},
                       {"dl", l.IdDocumentoLink},
                       {"tl", l.IdTransaccionLink},
                       {"n", l.Numero},
                       {"f", l.Fecha},
                       {"ct", l.IdContacto},
                       {"b", l.Bultos},
                       {"cm", l.Comentario}});
        // Only where no other dispatch marked it first and it is not void: else nothing is kept, and
        // the clerk learns which line to take off and why.
        const db::Parametros factura{
            {"c", c}, {"sl", l.IdSucursalLink}, {"dl", l.IdDocumentoLink}, {"tl", l.IdTransaccionLink}};
        // The branch is the invoice's own, :sl, which may differ from the branch that makes the
        // dispatch.
        const QString deFactura =
            QStringLiteral("IdCompania = :c AND IdSucursal = :sl AND IdDocumento = :dl AND IdTransaccion = :tl");
        // A copy is extended so that `factura` keeps just the key, which is what the Status query
        // below needs.
        db::Parametros marca = factura;
        marca.emplace_back("u", sesion_.Usuario);
        marca.emplace_back("f", hoy);
        // Test and mark are one statement, so of two dispatches saving the same invoice one
        // changes the row and the other gets a count of 0. An invoice repeated in `lineas` is
        // stopped here too, its first line having put the user's name on it.
        if (cx_.modificar(QStringLiteral("UPDATE Transacciones SET DespachadoPor = :u, DespachadoEn = :f WHERE %1 AND "
                                         "COALESCE(DespachadoPor, '') = '' AND COALESCE(Status, '') <> 'N'")
                              .arg(deFactura),
                          marca) != 1) {
            // The failed update does not say which condition stopped it, so Status is read to
            // choose the message.
            const bool nula =
                cx_.valor(QStringLiteral("SELECT Status FROM Transacciones WHERE %1").arg(deFactura), factura)
                    .toString() == u"N";
            return AvisoDeDespacho{TipoMensaje::Advertencia,
                                   mensajeDeFactura(l.Numero, nula ? mensajeFacturaNula() : mensajeYaDespachado())};
        }
        facturas.insert({c, l.IdSucursalLink, l.IdDocumentoLink, l.IdTransaccionLink});
    }
    // Their marks move: an invoice modification or void loaded before would write the old mark back.
    EstadoDeDocumento estado(cx_, TablaConEstado::transacciones());
    // The set holds each invoice once, whether taken off, kept or added. If the dispatch listed 10
    // and 11 and now lists 11 and 12, it holds 10, 11 and 12. This runs before confirmar, so the
    // moved marks are kept or dropped with the rest.
    for (const auto &[compania, sucursal, documento, transaccion] : facturas)
        estado.moverMarcaDesdeOtro({compania, sucursal, documento, transaccion});
    t.confirmar();
    return r;
}

// Gives nothing when the branch has no dispatch with that id. A void one is still loaded, with its
// Status in the header for the caller to look at.
std::optional<DespachoTransportista::Cargado> DespachoTransportista::CargarDocumento(int IdTransporte) {
    const db::Parametros clave{
        {"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"t", IdTransporte}, {"d", IdDocumento}};
    const auto h = cx_.primeraFila(QStringLiteral("SELECT Numero, strNumero, Fecha, IdTransportista, "
                                                  "TransportistaNombre, Referencia, Status FROM Transportes WHERE %1 "
                                                  "AND IdDocumento = :d")
                                       .arg(delDespacho),
                                   clave);
    if (!h) return std::nullopt;
    Cargado r;
    CabeceraDeDespacho &cab = r.cabecera;
    cab.IdTransporte = IdTransporte;
    cab.Numero = h->value(0).toInt();
    cab.strNumero = h->value(1).toString();
    cab.Fecha = h->value(2).toDateTime();
    cab.IdTransportista = h->value(3).toString();
    cab.TransportistaNombre = h->value(4).toString();
    cab.Referencia = h->value(5).toString();
    cab.Status = h->value(6).toString();
    cx_.recorrer(QStringLiteral("SELECT IdSucursalLink, IdDocumentoLink, IdTransaccionLink, Numero, Fecha, IdContacto, "
                                "Bultos, Comentario FROM TransportesDetalle WHERE %1 ORDER BY IdTransporteDetalle")
                     .arg(delDespacho),
                 clave, [&r](const QSqlQuery &q) {
                     // The six leading columns go through lineaDe, so Bultos and Comentario start
                     // at position 6.
                     LineaDeDespacho l = lineaDe(q);
                     l.Bultos = q.value(6).toInt();
                     l.Comentario = q.value(7).toString();
                     r.lineas.push_back(l);
                 });
    return r;
}

} // namespace velmar
