/*
 * Runs the sales order on the shared order engine: starting it, filling it from a quotation, and
 * saving it. The document is held in work rows of OrdenesTemp until grabar stores it, and an
 * import needs the work row of a new document to be there already. The status of a saved order is
 * weighed by verificar and once more during the save, since another workstation can change it in
 * between.
 */
#include "OrdenDeVenta.h"

namespace velmar {

// The session's purchase term is only a fallback: a term the new document already has is kept, and
// with none in the session the field stays empty.
ResultadoNuevaOrden nuevoConTerminoDeCompra(DocumentoDeOrden &doc) {
    ResultadoNuevaOrden r = doc.nuevoDocumento();
    const Sesion &s = doc.sesion();
    const QVariant termino = doc.conexion().valor(
        QStringLiteral("SELECT IdTermino FROM OrdenesTemp WHERE IdCompania = :c AND IdSucursal = :s AND IdOrden = :t"),
        {{"c", s.IdCompania}, {"s", s.IdSucursal}, {"t", doc.IdOrden()}});
    if (termino.toString().isEmpty() && !s.IdTerminoDeCompra.isEmpty())
        doc.grabarEncabezado({{QStringLiteral("IdTermino"), s.IdTerminoDeCompra}});
    return r;
}

// doc_ refers to the engine that propio_ owns, so propio_ has to be initialized first.
OrdenDeVenta::OrdenDeVenta(db::Conexion &c, Sesion sesion, std::optional<QDateTime> fechaDocumento)
    : propio_(std::make_unique<DocumentoDeOrden>(c, std::move(sesion), perfilOrdenDeVenta, fechaDocumento)),
      doc_(*propio_) {}

// The reason is Nulo for approved and rejected orders too; only the text names all three states.
RechazoDeEstado OrdenDeVenta::rechazoPorEstado() {
    return {RechazoDeEstado::Motivo::Nulo, TipoMensaje::Informacion,
            QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes nulo, aprobada "
                           "o rechazada!.")};
}

namespace {
// An order the approval queue decided, or a void one, stays as it is.
bool estadoCerrado(const QString &status) { return status == u"N" || status == u"O" || status == u"R"; }
} // namespace

// A void is judged by the engine's own rules. Every other operation is refused for a missing
// order, then for a closed status, and last by the family's rule for modifying.
std::optional<RechazoDeEstado> OrdenDeVenta::verificar(Operacion operacion, int idOrden) {
    if (operacion == Operacion::Anular) return doc_.verificarGuardado(operacion, idOrden);
    const auto e = EstadoDeDocumento(doc_.conexion(), TablaConEstado::ordenes()).leer(doc_.claveGuardada(idOrden));
    if (!e) return RechazoDeEstado{RechazoDeEstado::Motivo::NoEncontrado, TipoMensaje::Informacion, {}};
    if (estadoCerrado(e->Status)) return rechazoPorEstado();
    return rechazoAlModificar(*e);
}

std::variant<OrdenGuardada, RechazoDeEstado> OrdenDeVenta::grabar() {
    // The UPDATE is test and lock in one: a changed row means the order may be saved, and it stays
    // locked until the transaction ends. Its status list must match estadoCerrado. COALESCE is
    // needed because a null status compared with NOT IN is not true, and the order would be
    // refused.
    return doc_.grabarOrden([this](const ClaveDocumento &k) -> std::optional<RechazoDeEstado> {
        // The status is weighed again under the row's lock: an order approved, rejected or voided
        // meanwhile keeps what the other workstation did.
        if (doc_.conexion().modificar(
                QStringLiteral("UPDATE Ordenes SET ModificadoPor = :u WHERE IdCompania = :c AND IdSucursal = :s AND "
                               "IdDocumento = :d AND IdOrden = :g AND COALESCE(Status, '') NOT IN ('N', 'O', 'R') AND "
                               "COALESCE(Posteado, 0) = 0"),
                {{"u", doc_.sesion().Usuario},
                 {"c", k.IdCompania},
                 {"s", k.IdSucursal},
                 {"d", k.IdDocumento},
                 {"g", k.id}}) > 0)
            return std::nullopt;
        // Nothing was updated, so verificar reads the order again to find the reason. If it finds
        // none, the save is still refused, as the row was never locked here.
        return verificar(Operacion::Modificar, k.id)
            .value_or(RechazoDeEstado{RechazoDeEstado::Motivo::NoEncontrado, TipoMensaje::Informacion, {}});
    });
}

bool OrdenDeVenta::cargarDocumento(int idOrden) { return doc_.cargarParaModificar(idOrden); }

// Two names differ only in their first letter: IdCotizacion is the document type of quotations,
// idCotizacion the id of this one.
std::optional<RechazoDeEstado> OrdenDeVenta::verificarCotizacion(int idCotizacion) {
    const Sesion &s = doc_.sesion();
    return rechazoAlImportar(doc_.conexion(), TablaConEstado::ordenes(),
                             {s.IdCompania, s.IdSucursal, IdCotizacion, idCotizacion});
}

bool OrdenDeVenta::importarCotizacion(int idCotizacion) {
    const Sesion &s = doc_.sesion();
    // The new order as it started: its date and number preview stay.
    const auto nuevo = doc_.conexion().primeraFila(
        QStringLiteral("SELECT Fecha, Numero, strNumero FROM OrdenesTemp WHERE IdCompania = :c AND IdSucursal = :s AND "
                       "IdOrden = :t"),
        {{"c", s.IdCompania}, {"s", s.IdSucursal}, {"t", doc_.IdOrden()}});
    if (!nuevo) return false;
    // Keys are columns of the new order, values the SQL that fills them, with T the quotation's
    // row. :orden is the document type, not an order id. Status and Posteado are reset because a
    // copied O or R would count as a closed order. The three link columns keep the quotation's
    // branch, type and id.
    const QHash<QString, QString> encabezado{{"IdDocumento", ":orden"},
                                             {"Fecha", ":fecha"},
                                             {"Numero", ":numero"},
                                             {"strNumero", ":strNumero"},
                                             {"Version", "1"},
                                             {"Status", "NULL"},
                                             {"Posteado", ":no"},
                                             {"Cola", "NULL"},
                                             {"IdSucursalLink", "T.IdSucursal"},
                                             {"IdDocumentoLink", "T.IdDocumento"},
                                             {"IdOrdenLink", "T.IdOrden"}};
    // The lines take the new document type as the header does, and rCantidad and vCantidad start
    // empty instead of carrying the quotation's figures.
    const QHash<QString, QString> lineas{{"IdDocumento", ":orden"},
                                         {"IdMoneda", DocumentoDeOrden::monedaDelEncabezado()},
                                         {"rCantidad", "NULL"},
                                         {"vCantidad", "NULL"}};
    return doc_.copiarDe(IdCotizacion, idCotizacion, encabezado, lineas,
                         {{"orden", IdDocumento},
                          {"fecha", nuevo->value(0)},
                          {"numero", nuevo->value(1)},
                          {"strNumero", nuevo->value(2)},
                          {"no", false}});
}

} // namespace velmar
