/*
 * Checks a sale held in work rows and writes it as a saved document, new or modified. grabar runs
 * comprobar, which trims and totals the work rows and asks the user what is needed, then escribir,
 * which posts header, receivables, stock, lines and serial numbers in one transaction. Both share
 * pagoPendiente_, the counter payment waiting to be written, and termino_, the last payment term
 * read. Refusals met in the checks come back as text already shown; those met under locks are
 * thrown, so the transaction ends before grabar shows them. The free functions open no transaction
 * of their own and count on the caller's.
 */
#include "GrabacionDeFactura.h"
#include "CopiaDeFilas.h"
#include "Diccionario.h"
#include "EstadoDeDocumento.h"
#include "LibroInventario.h"
#include "Mensajes.h"
#include "Numeracion.h"
#include "ServicioDinero.h"
#include "TurnosDeCaja.h"

#include <QSqlRecord>
#include <map>

namespace velmar {

namespace {

// The names :c, :s and :w are the ones trabajoP binds. The columns carry no alias, so this fits
// statements over a single work table; queries that join or alias must spell the key out
// themselves.
const QString delTrabajo = QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND IdTransaccion = :w");

// Header columns a modification leaves as saved: the key, the number, the NCF, who added it and the
// posting; Status and the values of the save itself are assigned apart.
constexpr const char *columnasConservadas[] = {
    "IdCompania",    "IdSucursal",    "IdDocumento",  "IdTransaccion", "Numero",  "strNumero",    "TipoCF",
    "NCF",           "AgregadoPor",   "AgregadoEn",   "Posteado",      "Status",  "TotalGeneral", "EnviadoPorEmail",
    "EnviadoPorFax", "ModificadoPor", "ModificadoEn", "Replicar",      "Publicar"};

// The counter payment fields a payment may write into the work header.
constexpr const char *camposDePago[] = {"MontoAPagar",      "EPagado",     "ERecibido",
                                        "ReferenciaDePago", "FormaDePago", "Banco"};

} // namespace

// The columns a modification copies from the work header: those the dictionary has in both tables,
// less the kept ones. A column added to both tables is therefore carried over with no change here,
// and one that must survive a modification has to be added to columnasConservadas.
std::vector<QString> columnasModificadas() {
    const auto &d = db::Diccionario::sistema();
    const db::Tabla *trabajo = d.tabla(QStringLiteral("TransaccionesTemp"));
    std::vector<QString> r;
    for (const db::Columna &c : d.tabla(QStringLiteral("Transacciones"))->columnas) {
        if (!trabajo->columna(c.nombre)) continue;
        bool conservada = false;
        for (const char *k : columnasConservadas)
            conservada = conservada || c.nombre.compare(QLatin1String(k), Qt::CaseInsensitive) == 0;
        if (!conservada) r.push_back(c.nombre);
    }
    return r;
}

namespace {

// Shows and returns the text, so a check can refuse in one statement. Whoever receives the result
// must not show it again.
QString refusar(const QString &texto) {
    Mensajes::advertencia(texto);
    return texto;
}

Dinero dinero(const QSqlRecord &r, const char *campo) { return Dinero::desdeVariant(r.value(QLatin1String(campo))); }
QString texto(const QSqlRecord &r, const char *campo) { return r.value(QLatin1String(campo)).toString(); }

} // namespace

// Serves both cases verificarOrigen refuses: the source line no longer exists, or it has less
// pending than the sale needs.
QString origenTomado(const QString &idProducto) {
    return QStringLiteral("Otro documento facturó entretanto lo pendiente del producto %1 en el documento de "
                          "origen. Importe el documento de nuevo.")
        .arg(idProducto);
}

// Writes the saved header and returns the identity the rest of the save uses. A new document keeps
// the id found in the work header and gets its number here; a modification updates the row of
// idGuardado and reads its number back. trabajo must be the work header with its columns under
// their own names. A modification that is no longer allowed throws DocumentoRechazado, so the
// caller's transaction must be able to roll back.
CabeceraGrabada grabarCabecera(db::Conexion &c, const Sesion &sesion, Numeracion &numeracion, int idDocumento,
                               int idTrabajo, std::optional<int> idGuardado, const QSqlRecord &trabajo,
                               const std::optional<QDateTime> &ahora, bool conNCF) {
    CabeceraGrabada g;
    g.TipoCF = trabajo.value(QStringLiteral("TipoCF")).toString();
    // Both branches write this rounded figure in place of the work row's own: 118.004 is saved as
    // 118.00.
    const Dinero totalGeneral = Dinero::desdeVariant(trabajo.value(QStringLiteral("TotalGeneral"))).redondear(2);
    if (!idGuardado) {
        g.IdTransaccion = trabajo.value(QStringLiteral("IdTransaccion")).toInt();
        g.Numero = numeracion.proximoNumero(idDocumento, true);
        g.strNumero = numeracion.aplicarMascarilla(idDocumento, g.Numero);
        // Only a new document draws a fiscal number, when the caller wants one and the document
        // type issues them; otherwise NCF is stored empty. The low-stock notice of the sequence is
        // only collected here, because a message box would hold the transaction open.
        if (conNCF && numeracion.documentoEmiteNCF(idDocumento)) {
            const ComprobanteFiscal f = numeracion.generarNCF(g.TipoCF);
            g.NCF = f.NCF;
            if (!f.MsgMinimo.isEmpty()) g.avisos << f.MsgMinimo;
        }
        db::Parametros p{{"c", sesion.IdCompania}, {"s", sesion.IdSucursal}, {"w", idTrabajo}};
        p.insert(p.end(), {{"id", g.IdTransaccion},
                           {"d", idDocumento},
                           {"n", g.Numero},
                           {"sn", g.strNumero},
                           {"ncf", g.NCF},
                           {"total", totalGeneral},
                           {"u", sesion.Usuario}});
        // Without the caller's time the statement takes the server's clock itself.
        const QString en = ahora ? QStringLiteral(":en") : c.dialecto().ahora();
        // Bound only when the statement text names it: without the caller's time the text holds
        // the server's clock expression and no :en.
        if (ahora) p.emplace_back("en", *ahora);
        c.modificar(db::copiaDeFilas(QStringLiteral("Transacciones"), QStringLiteral("TransaccionesTemp"),
                                     {{"IdTransaccion", ":id"},
                                      {"IdDocumento", ":d"},
                                      {"Numero", ":n"},
                                      {"strNumero", ":sn"},
                                      {"NCF", ":ncf"},
                                      {"TotalGeneral", ":total"},
                                      {"Status", "'A'"},
                                      {"Posteado", "0"},
                                      {"EnviadoPorEmail", "0"},
                                      {"EnviadoPorFax", "0"},
                                      {"AgregadoPor", ":u"},
                                      {"AgregadoEn", en},
                                      {"ModificadoPor", ":u"},
                                      {"ModificadoEn", en},
                                      {"Replicar", "1"},
                                      {"Publicar", "1"}},
                                     QStringLiteral("TransaccionesTemp T WHERE T.IdCompania = :c AND T.IdSucursal = "
                                                    ":s AND T.IdTransaccion = :w")),
                    p);
    } else {
        g.IdTransaccion = *idGuardado;
        Asignaciones a;
        for (const QString &nombre : columnasModificadas())
            a.emplace_back(nombre, trabajo.value(nombre));
        // None of these columns can already be in the list, since columnasModificadas leaves them
        // out; a column added here must be added to columnasConservadas too, or the update would
        // assign it twice.
        a.insert(a.end(),
                 {{QStringLiteral("TotalGeneral"), QVariant::fromValue(totalGeneral)},
                  {QStringLiteral("Status"), QStringLiteral("A")},
                  {QStringLiteral("EnviadoPorEmail"), false},
                  {QStringLiteral("EnviadoPorFax"), false},
                  {QStringLiteral("ModificadoPor"), sesion.Usuario},
                  {QStringLiteral("ModificadoEn"),
                   ahora ? *ahora : ServicioDinero([&c]() -> db::Conexion & { return c; }, sesion).fechaHoraServidor()},
                  {QStringLiteral("Replicar"), true},
                  {QStringLiteral("Publicar"), true}});
        const ClaveDocumento clave{sesion.IdCompania, sesion.IdSucursal, idDocumento, g.IdTransaccion};
        // Re-checked inside the transaction: another workstation may have voided, posted or
        // changed it since the load (the work header carries the mark it was loaded with).
        EstadoDeDocumento estado(c, TablaConEstado::transacciones());
        if (auto rechazo = estado.actualizarSiPermite(
                Operacion::Modificar, clave, a, estado.marcaDeTrabajo(sesion.IdCompania, sesion.IdSucursal, idTrabajo)))
            throw DocumentoRechazado(*rechazo);
        // The update left these four as first saved, so they are read back instead of taken from
        // the work row. The receivables written next then carry the document's own number and
        // fiscal type, even where the work row holds another type.
        const auto q =
            c.primeraFila(QStringLiteral("SELECT Numero, strNumero, NCF, TipoCF FROM Transacciones WHERE "
                                         "IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND "
                                         "IdTransaccion = :t"),
                          {{"c", clave.IdCompania}, {"s", clave.IdSucursal}, {"d", idDocumento}, {"t", clave.id}});
        g.Numero = q->value(0).toInt();
        g.strNumero = q->value(1).toString();
        g.NCF = q->value(2).toString();
        g.TipoCF = q->value(3).toString();
    }

    return g;
}

namespace {
// The one definition of which work lines count, shared by the counts, the copy and the source
// check. extra is appended as it stands, so it must begin with " AND" and use the alias T.
QString lineasDeTrabajo(const QString &extra) {
    return QStringLiteral("TransaccionesDetalleTemp T WHERE T.IdCompania = :c AND T.IdSucursal = :s AND "
                          "T.IdTransaccion = :w AND COALESCE(T.IdProducto, '') <> ''") +
           extra;
}
} // namespace

// Reserves as many consecutive ids as copiarLineas will hand out, and returns the first, or 0 when
// there is no line. Pass the same extra to both and leave the work lines alone in between: a wider
// filter in the copy would run past the reserved block into ids that belong to others.
int tomarIdsDeLineas(db::Conexion &c, const Sesion &sesion, Numeracion &numeracion, int idTrabajo,
                     const QString &extra) {
    const int cuantas = c.valor(QStringLiteral("SELECT COUNT(*) FROM ") + lineasDeTrabajo(extra),
                                {{"c", sesion.IdCompania}, {"s", sesion.IdSucursal}, {"w", idTrabajo}})
                            .toInt();
    return cuantas > 0 ? numeracion.proximosIds(db::IdInterno::IdTransaccionDetalle, cuantas) : 0;
}

void copiarLineas(db::Conexion &c, const Sesion &sesion, int idDocumento, int idTrabajo, int idTransaccion, int primera,
                  const QString &extra) {
    if (primera == 0) return;
    c.modificar(db::copiaDeFilas(
                    QStringLiteral("TransaccionesDetalle"), QStringLiteral("TransaccionesDetalleTemp"),
                    {{"IdTransaccion", ":id"},
                     {"IdTransaccionDetalle", ":primera - 1 + ROW_NUMBER() OVER (ORDER BY T.IdTransaccionDetalle)"},
                     {"IdDocumento", ":d"}},
                    lineasDeTrabajo(extra)),
                {{"c", sesion.IdCompania},
                 {"s", sesion.IdSucursal},
                 {"w", idTrabajo},
                 {"id", idTransaccion},
                 {"primera", primera},
                 {"d", idDocumento}});
}

GrabacionDeFactura::GrabacionDeFactura(db::Conexion &c, Sesion sesion, CalculoDeLinea calcularLinea)
    : cx_(c), sesion_(std::move(sesion)), calcularLinea_(std::move(calcularLinea)) {}

db::Parametros GrabacionDeFactura::trabajoP(const SolicitudDeGrabacion &s) const {
    return {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"w", s.IdTrabajo}};
}

// Remembers one term, the last asked for. comprobar fills it from its joined read, so escribir
// normally finds it here and spends no round trip inside the transaction. A term that does not
// exist yields a default Termino, which is remembered too.
GrabacionDeFactura::Termino GrabacionDeFactura::termino(const QString &idTermino) {
    if (termino_ && termino_->first == idTermino) return termino_->second;
    const auto r = cx_.primeraFila(QStringLiteral("SELECT DiasVencimiento, Cuotas FROM Terminos WHERE IdCompania = :c "
                                                  "AND IdTermino = :t"),
                                   {{"c", sesion_.IdCompania}, {"t", idTermino}});
    const Termino t = r ? Termino{r->value(0).toInt(), r->value(1).toInt()} : Termino{};
    termino_.emplace(idTermino, t);
    return t;
}

// Queues in libro what the sale takes from stock, without writing it: the check then asks for
// shortages, and the save applies it. Lines without product, outside inventory or with no positive
// quantity are skipped. For a modification the saved lines must still be in place, because the
// give-back is worked out from them.
void GrabacionDeFactura::moverExistencias(LibroInventario &libro, const SolicitudDeGrabacion &s, int idDocumento,
                                          const QVariant &link) {
    // Only a new sale reserves through its lines. For a modification escribir compares the whole
    // reservation before and after, so reserving here as well would count it twice.
    const bool reserva = !s.IdGuardado && ventaReserva(sesion_.ConReservaEnInventario,
                                                       link.isNull() ? std::nullopt : std::optional<int>(link.toInt()));
    if (s.IdGuardado) libro.revertirVenta(sesion_.IdSucursal, idDocumento, *s.IdGuardado, s.IdTrabajo, false);
    // A modification moves only the lines added or changed; the rest stay taken by the give-back.
    cx_.recorrer(
        QStringLiteral("SELECT IdAlmacen, IdProducto, Cantidad, Unidad FROM TransaccionesDetalleTemp") + delTrabajo +
            QStringLiteral(" AND COALESCE(ConInventario, 0) = 1 AND COALESCE(IdProducto, '') <> '' AND "
                           "Cantidad > 0 AND (:nuevo = 1 OR COALESCE(eCantidad, 0) = 1)"),
        [&] {
            auto p = trabajoP(s);
            // With 1 the filter lets each line through; with 0 only lines whose eCantidad is 1
            // pass.
            p.emplace_back("nuevo", s.IdGuardado ? 0 : 1);
            return p;
        }(),
        [&](const QSqlQuery &q) {
            libro.venta(q.value(0).toString(), q.value(1).toString(), Dinero::desdeVariant(q.value(2)),
                        Dinero::desdeVariant(q.value(3)), reserva);
        });
}

// A dry run of the stock movement: libro is local and is never applied. Nothing returned means
// there is enough. A text means refused and already shown. An empty text with soloDisponibles true
// means the user chose to sell only what is available, so the caller must trim the lines before
// going on.
std::optional<QString> GrabacionDeFactura::rechazoDeExistencia(const SolicitudDeGrabacion &s,
                                                               const QVariant &idDocumentoLink, bool &soloDisponibles) {
    soloDisponibles = false;
    LibroInventario libro(cx_, sesion_.IdCompania);
    moverExistencias(libro, s, s.IdDocumentoActual, idDocumentoLink);
    const std::vector<Faltante> faltan = libro.faltantes();
    if (faltan.empty()) return std::nullopt;
    const auto r =
        Mensajes::preguntar(TipoMensaje::Confirmacion,
                            QStringLiteral("Existen productos en esta factura que no posee existencia.\r\n\r\n"
                                           "Desea facturar solo los productos con disponibilidad?"),
                            QMessageBox::Ignore | QMessageBox::YesToAll);
    // Any answer but YesToAll refuses, closing the box included, and the message names the first
    // shortage only.
    if (r != QMessageBox::YesToAll) return refusar(faltan.front().mensaje());
    soloDisponibles = true;
    return QString();
}

// False also when the user accepted selling only what is available, so the caller has to look at
// soloDisponibles before treating it as a refusal. The lines are not trimmed here.
bool GrabacionDeFactura::ValidarExistencia(const SolicitudDeGrabacion &s, bool &soloDisponibles) {
    const QVariant link =
        cx_.valor(QStringLiteral("SELECT IdDocumentoLink FROM TransaccionesTemp") + delTrabajo, trabajoP(s));
    return !rechazoDeExistencia(s, link, soloDisponibles);
}

// The credit check alone, for a caller outside the save. It can write to the work header: a
// payment still pending is stored before the amounts are read.
bool GrabacionDeFactura::ValidarCredito(const SolicitudDeGrabacion &s) {
    const QVariant idTermino =
        cx_.valor(QStringLiteral("SELECT IdTermino FROM TransaccionesTemp") + delTrabajo, trabajoP(s));
    return !rechazoDeCredito(s, idTermino.toString());
}

// The credit rules for a new sale on a term with days; a modification, an approved order and a
// cash term pass untouched. The pending payment has to reach the work header first, since the
// amount paid lowers what is weighed against the limit. Once written here it is no longer pending,
// and escribir does not repeat it.
std::optional<QString> GrabacionDeFactura::rechazoDeCredito(const SolicitudDeGrabacion &s, const QString &idTermino) {
    if (s.IdGuardado || s.OrdenAprobada || termino(idTermino).DiasVencimiento <= 0) return std::nullopt;
    escribirPagoPendiente();
    // Read after the payment step, which may have changed MontoAPagar.
    const auto h = cx_.primeraFila(
        QStringLiteral("SELECT IdContacto, TotalGeneral, MontoAPagar FROM TransaccionesTemp") + delTrabajo,
        trabajoP(s));
    if (!h) return std::nullopt;
    const QString cliente = texto(*h, "IdContacto");
    const db::Parametros p{{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"cl", cliente}};
    const auto b = cx_.primeraFila(QStringLiteral("SELECT SUM(Balance), MIN(Fecha) FROM VW_CxcBalance WHERE "
                                                  "IdCompania = :c AND IdSucursal = :s AND IdCliente = :cl AND "
                                                  "Balance <> 0 GROUP BY IdCliente"),
                                   p);
    if (!b) return std::nullopt;
    ServicioDinero servicio([this]() -> db::Conexion & { return cx_; }, sesion_);
    const Dinero limite = servicio.limiteDeCredito(cliente);
    const Dinero balance = Dinero::desdeVariant(b->value(0));
    // A limit of 0 means no limit. With a limit of 10,000, a balance of 8,000 and a sale of 3,000,
    // paying 500 leaves 10,500 and refuses; paying 1,000 leaves exactly 10,000 and passes.
    if (limite > Dinero() && limite < balance + dinero(*h, "TotalGeneral") - dinero(*h, "MontoAPagar"))
        return refusar(QStringLiteral("El límite de crédito a sido excedido!"));
    if (sesion_.BloquearFacturaPorVencimientoCxc && !b->value(1).isNull()) {
        const QVariant dias = cx_.valor(QStringLiteral("SELECT T.DiasVencimiento FROM Clientes C JOIN Terminos T ON "
                                                       "T.IdCompania = C.IdCompania AND T.IdTermino = C.IdTermino "
                                                       "WHERE C.IdCompania = :c AND C.IdCliente = :cl"),
                                        {{"c", sesion_.IdCompania}, {"cl", cliente}});
        // Counts from the oldest entry with a balance, by the days of the customer's own term and
        // not the sale's. An entry of 1 March with 30 days falls due on 31 March, and sales are
        // refused from 1 April on. A customer whose term is not found counts 0 days, so the entry
        // is due on its own date. The server's date decides, not the workstation's.
        const QDate vence = b->value(1).toDateTime().date().addDays(dias.toInt());
        if (servicio.fechaServidor() > vence)
            return refusar(QStringLiteral("El límite de vencimiento a sido excedido!"));
    }
    return std::nullopt;
}

// Runs the checks without saving. No transaction follows to carry the payment, so it is written at
// once, whether the checks passed or not. s may come back with another document type, when the
// payment step chose one.
std::optional<QString> GrabacionDeFactura::verificar(SolicitudDeGrabacion &s) {
    auto r = comprobar(s);
    escribirPagoPendiente();
    return r;
}

// Writes the held payment at most once. It is emptied before the statement runs, so if the update
// fails inside the credit check, the handler in escribirOSoloElPago finds nothing pending and the
// first error goes on unchanged.
void GrabacionDeFactura::escribirPagoPendiente() {
    if (!pagoPendiente_) return;
    const auto [sql, p] = std::move(*pagoPendiente_);
    pagoPendiente_.reset();
    cx_.modificar(sql, p);
}

// The checks in the order the user meets them. Nothing returned means the sale may be saved; a
// text means refused and already shown; an empty text means the user backed out, or there were no
// totals, and there is nothing to show. Callers must therefore test whether a value is present,
// not whether the text is empty. The steps also change the work rows: lines dropped, quantities
// trimmed, discounts applied.
std::optional<QString> GrabacionDeFactura::comprobar(SolicitudDeGrabacion &s) {
    // A payment left by an earlier check must not reach this sale.
    pagoPendiente_.reset();
    // Only lines the save writes may count: those without a product go before the lines are
    // counted; a negative quantity refuses once the header's own checks pass. A line of 0 (one the
    // stock trim cut, kept when that save stopped) is left out, and counts as no line.
    const std::optional<QString> noSeGraba = TotalesDeDocumento::quitarLineasQueNoSeGraban(
        cx_, sesion_, TablasDeTrabajo::transacciones(), s.IdTrabajo, true);
    // The work header's fields the checks need, with its term and the document type's payment locks,
    // in one read (single rows, each a round trip of its own otherwise); the totals' object keeps the
    // header's part and the stored totals from it.
    auto ph = trabajoP(s);
    // The document type being saved now, which sets the payment locks and may differ from the
    // IdDocumento stored in the work header.
    ph.emplace_back("d", s.IdDocumentoActual);
    // The joins are outer so that a missing term or document type leaves nulls and not an empty
    // result, which the next test would report as a missing customer. Lineas leaves out quantity
    // 0, so a sale whose lines were all cut to nothing is refused as having no product.
    const auto h = cx_.primeraFila(
        QStringLiteral("SELECT %1, H.IdVendedor, H.TipoCF, H.IdDocumento, H.IdDocumentoLink, H.IdTermino, "
                       "H.MontoAPagar, (SELECT COUNT(*) FROM TransaccionesDetalleTemp D WHERE D.IdCompania = "
                       "H.IdCompania AND D.IdSucursal = H.IdSucursal AND D.IdTransaccion = H.IdTransaccion AND "
                       "COALESCE(D.Cantidad, 0) <> 0) AS Lineas, TR.IdTermino AS Termino, TR.DiasVencimiento, "
                       "TR.Cuotas, N.BloquearContado, "
                       "N.BloquearCredito FROM TransaccionesTemp H LEFT JOIN Terminos TR ON TR.IdCompania = "
                       "H.IdCompania AND TR.IdTermino = H.IdTermino LEFT JOIN Documentos N ON N.IdCompania = "
                       "H.IdCompania AND N.IdSucursal = H.IdSucursal AND N.IdDocumento = :d WHERE H.IdCompania = :c "
                       "AND H.IdSucursal = :s AND H.IdTransaccion = :w")
            .arg(TotalesDeDocumento::columnasDeEncabezado(QStringLiteral("H."))),
        ph);
    if (!h || texto(*h, "IdContacto").trimmed().isEmpty())
        return refusar(QStringLiteral("Debe especificar el Cliente."));
    if (s.textoMoneda.isEmpty()) return refusar(QStringLiteral("Debe especificar la moneda."));
    if (s.textoTermino.isEmpty()) return refusar(QStringLiteral("Debe especificar el término."));
    if (texto(*h, "IdVendedor").isEmpty() || s.textoVendedor.isEmpty())
        return refusar(QStringLiteral("Debe especificar el Vendedor."));
    if (sesion_.ncf_Activo && sesion_.EmiteNCF && texto(*h, "TipoCF").trimmed().isEmpty())
        return refusar(QStringLiteral("Debe especificar el Tipo de Comprobante Fiscal (TipoCF)."));
    if (h->value(QStringLiteral("Lineas")).toInt() == 0)
        return refusar(QStringLiteral("Debe especificar los o el producto."));
    if (noSeGraba) return refusar(*noSeGraba);

    TotalesDeDocumento totales(
        cx_, sesion_,
        {&TablasDeTrabajo::transacciones(), h->value(QStringLiteral("IdDocumento")).toInt(), s.IdTrabajo, s.IdGuardado},
        calcularLinea_);
    totales.conservarLecturas(&*h);
    // Skipped when the session may sell into negative stock. Otherwise a shortage either ends the
    // checks or, with the user's consent, cuts the lines down to what is available; when that
    // leaves nothing to sell, the sale is refused.
    if (!sesion_.PermitirMovimientoDeInventarioEnNegativo) {
        bool soloDisponibles = false;
        if (auto rechazo = rechazoDeExistencia(s, h->value(QStringLiteral("IdDocumentoLink")), soloDisponibles)) {
            if (!soloDisponibles) return rechazo;
            if (!totales.ajustarExistencia())
                return refusar(QStringLiteral("No existe producto alguno con disponibilidad."));
        }
    }
    // After the stock trim, which may lower a line's quantity.
    if (auto rechazo = LibroInventario(cx_, sesion_.IdCompania).serialesDeMas(sesion_.IdSucursal, s.IdTrabajo))
        return refusar(*rechazo);
    if (!totales.confirmarMontoCero()) return QString();
    // Both come before the totals are taken, so the payment and credit decisions weigh the amount
    // that will really be charged.
    totales.aplicarDescuentoCliente();
    totales.aplicarIncrementoCliente();

    // The checks above change lines and totals, never the term or the payment.
    const QString idTermino = texto(*h, "IdTermino");
    // Null when the header's term does not exist; termino then runs its own query. Refilling on
    // each check also keeps a term edited since the last save from being used with its old days.
    if (!h->value(QStringLiteral("Termino")).isNull())
        termino_.emplace(idTermino, Termino{h->value(QStringLiteral("DiasVencimiento")).toInt(),
                                            h->value(QStringLiteral("Cuotas")).toInt()});
    const Termino t = termino(idTermino);
    const auto sumados = totales.calcularTotales(); // kept from the checks above, not summed again
    if (!sumados) return QString();
    Dinero sumaDeCuotas;
    for (const CxcFactura::Cuota &c : s.cuotas)
        sumaDeCuotas += c.Monto;
    const DecisionDePago d =
        validarPago({t.DiasVencimiento, t.Cuotas, h->value(QStringLiteral("BloquearContado")).toInt() != 0,
                     h->value(QStringLiteral("BloquearCredito")).toInt() != 0, int(s.cuotas.size()),
                     dinero(*h, "MontoAPagar"), sumados->TotalGeneral, sumaDeCuotas});
    if (d.paso == DecisionDePago::Paso::Rechazar) {
        d.avisar();
        return d.mensaje;
    }
    // Without a payment callback, or when it returns nothing, the save stops quietly with an empty
    // text.
    if (d.paso == DecisionDePago::Paso::PedirPago) {
        const std::optional<CambiosDePago> c = s.pedirPago ? s.pedirPago(d.monto) : std::nullopt;
        if (!c) return QString();
        // Only the payment's own fields: the names come from this list, never from the caller. One
        // statement for all of them, kept for the save's transaction: outside one each write is a
        // commit of its own.
        QStringList asignaciones;
        std::map<const char *, size_t> valorDe; // field, its value's place in p: a field named twice keeps the last
        auto p = trabajoP(s);
        // Names are matched exactly, and one outside camposDePago is ignored. The map can compare
        // pointers because its keys are the elements of that one array.
        for (const auto &cambio : c->campos)
            for (const char *nombre : camposDePago)
                if (cambio.first == QLatin1String(nombre)) {
                    // A repeated field replaces its value in place, since one UPDATE cannot assign
                    // a column twice. Given MontoAPagar 500, Banco, MontoAPagar 700: the key fills
                    // p[0] to p[2], MontoAPagar gets :v0 at p[3], Banco gets :v1 at p[4], and the
                    // third entry only changes p[3] to 700.
                    if (const auto v = valorDe.find(nombre); v != valorDe.end()) {
                        p[v->second].valor = cambio.second;
                        continue;
                    }
                    const QString marca = QStringLiteral("v%1").arg(asignaciones.size());
                    asignaciones << QLatin1String(nombre) + QStringLiteral(" = :") + marca;
                    valorDe[nombre] = p.size();
                    p.emplace_back(marca, cambio.second);
                }
        if (!asignaciones.isEmpty())
            pagoPendiente_.emplace(QStringLiteral("UPDATE TransaccionesTemp SET ") +
                                       asignaciones.join(QStringLiteral(", ")) + delTrabajo,
                                   std::move(p));
        // The payment may turn the sale into another document type; escribir then numbers and
        // posts it under that one.
        if (c->IdDocumentoDelPago) s.IdDocumentoActual = *c->IdDocumentoDelPago;
    }
    // Last, because it depends on the amount just paid and on the final total.
    return rechazoDeCredito(s, idTermino);
}

// A save that does not commit leaves the payment in the work header, as a refused check does;
// after a commit nothing is pending.
ResultadoDeGrabacion GrabacionDeFactura::escribirOSoloElPago(SolicitudDeGrabacion &s) {
    // The checks run before escribir opens its transaction, so their questions can wait for the
    // user without holding its locks.
    try {
        ResultadoDeGrabacion r;
        if (auto rechazo = comprobar(s))
            r.rechazo = *rechazo;
        else
            r = escribir(s);
        escribirPagoPendiente();
        return r;
    } catch (...) {
        // When this runs, the transaction of escribir has already been unwound and its copy of the
        // payment undone with it. escribir leaves pagoPendiente_ filled until its commit, so the
        // payment can still be written here on its own.
        escribirPagoPendiente();
        throw;
    }
}

// Works on a copy because the payment step may change the document type. The caller gets grabado
// true, or a rechazo that was already shown and may be empty when the user backed out. The
// handlers for expected refusals stand ahead of the general one, which would take any of them that
// derives from std::exception.
ResultadoDeGrabacion GrabacionDeFactura::grabar(const SolicitudDeGrabacion &solicitud) {
    SolicitudDeGrabacion s = solicitud;
    ResultadoDeGrabacion r;
    // The checks fail as the writing does: one question, whatever step raised it.
    try {
        r = escribirOSoloElPago(s);
        if (!r.grabado) return r;
    } catch (const ExistenciaInsuficiente &e) {
        // Another workstation took the stock after the check: nothing was written.
        r.rechazo = refusar(e.mensaje());
        return r;
    } catch (const RechazoEnLaGrabacion &e) {
        // A serial number or a source line another document took first.
        r.rechazo = refusar(e.mensaje());
        return r;
    } catch (const BalanceInsuficiente &e) {
        r.rechazo = refusar(e.mensaje());
        return r;
    } catch (const DocumentoRechazado &e) {
        // Changed, posted or voided at another workstation since the load: shown once the
        // transaction is rolled back, so no other save of the branch waits for the box.
        e.rechazo.mostrar();
        r.rechazo = e.rechazo.mensaje;
        return r;
    } catch (const std::exception &) {
        // Yes passes the original exception on to the caller; No turns the failure into a refusal
        // that carries this question as its text.
        const QString pregunta = QStringLiteral("El proceso no terminó satisfactoriamente. Ver error?");
        if (Mensajes::preguntar(TipoMensaje::Advertencia, pregunta, QMessageBox::Yes | QMessageBox::No) ==
            QMessageBox::Yes)
            throw;
        r.rechazo = pregunta;
        return r;
    }
    // Shown only after the commit, so no lock waits for the user to close them.
    for (const QString &a : r.avisos)
        Mensajes::informacion(a);
    return r;
}

// Refuses an imported sale when its source lines no longer have what it counted on. It must run
// inside the save's transaction, after a modification's old quantities are taken off the source
// and before the new ones are added, or the sale would compete with itself. The lines are visited
// in the order of their source keys, so two saves that share several sources lock them in the same
// order and do not deadlock.
void GrabacionDeFactura::verificarOrigen(const SolicitudDeGrabacion &s) {
    struct Importada {
        QString producto;
        QVariant sucursal, documento, orden, linea;
        Dinero pendiente, cantidad, unidad;
    };
    std::vector<Importada> importadas;
    cx_.recorrer(QStringLiteral("SELECT T.IdProducto, T.IdSucursalLink, T.IdDocumentoLink, T.IdTransaccionLink, "
                                "T.IdTransaccionDetalleLink, T.PendienteDeOrigen, T.Cantidad, T.Unidad FROM ") +
                     lineasDeTrabajo(QStringLiteral(" AND T.Cantidad > 0 AND T.PendienteDeOrigen > 0 AND "
                                                    "T.IdTransaccionDetalleLink IS NOT NULL AND T.IdDocumentoLink IS "
                                                    "NOT NULL")) +
                     QStringLiteral(" ORDER BY T.IdSucursalLink, T.IdDocumentoLink, T.IdTransaccionLink, "
                                    "T.IdTransaccionDetalleLink"),
                 trabajoP(s), [&](const QSqlQuery &q) {
                     importadas.push_back({q.value(0).toString(), q.value(1), q.value(2), q.value(3), q.value(4),
                                           Dinero::desdeVariant(q.value(5)), Dinero::desdeVariant(q.value(6)),
                                           Dinero::desdeVariant(q.value(7))});
                 });
    for (const Importada &l : importadas) {
        const db::Parametros linea{
            {"c", sesion_.IdCompania}, {"ls", l.sucursal}, {"ld", l.documento}, {"lt", l.orden}, {"ldt", l.linea}};
        const QString donde = QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :ls AND IdDocumento = :ld AND "
                                             "IdOrden = :lt AND IdOrdenDetalle = :ldt");
        // Locked until the commit before what it has pending is read: a second save of the same
        // source waits here and then sees the first one's quantities.
        cx_.modificar(QStringLiteral("UPDATE OrdenesDetalle SET rCantidad = COALESCE(rCantidad, 0)") + donde, linea);
        const auto f =
            cx_.primeraFila(QStringLiteral("SELECT Cantidad, Unidad, rCantidad FROM OrdenesDetalle") + donde, linea);
        // The source line was deleted after the import.
        if (!f) throw RechazoEnLaGrabacion(origenTomado(l.producto));
        // In base units, so that a line whose unit was changed after the import compares alike. Two
        // invoices that share the line without overlapping both save; one that alone takes more
        // than was pending still saves.
        const Dinero factor = Dinero::desdeVariant(f->value(1));
        const Dinero pendiente =
            unidadesBase(Dinero::desdeVariant(f->value(0)), factor) - Dinero::desdeVariant(f->value(2));
        // What counts is the lesser of what the line takes and what was pending at the import. A
        // source of 120 base units with 96 received has 24 pending. A sale of 36 imported with 24
        // pending counts as min(36, 24) = 24 and passes; if another invoice has taken 12
        // meanwhile, 12 < 24 refuses.
        const Dinero toma = std::min(unidadesBase(l.cantidad, l.unidad), l.pendiente);
        if (pendiente < toma) throw RechazoEnLaGrabacion(origenTomado(l.producto));
    }
}

// Moves the change mark of each source document the sale's lines link to. With idTrabajo the
// sources of the saved lines and of the work lines are joined, so a source dropped by a
// modification is moved as well as one just added, and UNION leaves one row for each. The saved
// lines must not have been deleted yet. The fixed order keeps saves with common sources from
// locking them crosswise.
void moverMarcaDeOrigenes(db::Conexion &c, int IdCompania, int IdSucursal, int IdDocumento, int IdTransaccion,
                          std::optional<int> idTrabajo) {
    const QString conOrigen =
        QStringLiteral(" AND IdTransaccionDetalleLink IS NOT NULL AND IdDocumentoLink IS NOT NULL");
    QString sql = QStringLiteral("SELECT IdSucursalLink, IdDocumentoLink, IdTransaccionLink FROM TransaccionesDetalle "
                                 "WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND IdTransaccion = "
                                 ":t") +
                  conOrigen;
    db::Parametros p{{"c", IdCompania}, {"s", IdSucursal}, {"d", IdDocumento}, {"t", IdTransaccion}};
    if (idTrabajo) {
        sql += QStringLiteral(" UNION SELECT IdSucursalLink, IdDocumentoLink, IdTransaccionLink FROM "
                              "TransaccionesDetalleTemp WHERE IdCompania = :c AND IdSucursal = :s AND IdTransaccion = "
                              ":w AND Cantidad > 0 AND COALESCE(IdProducto, '') <> ''") +
               conOrigen;
        p.emplace_back("w", *idTrabajo);
    }
    std::vector<ClaveDocumento> origenes;
    c.recorrer(sql + QStringLiteral(" ORDER BY 1, 2, 3"), p, [&](const QSqlQuery &q) {
        origenes.push_back({IdCompania, q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()});
    });
    EstadoDeDocumento estado(c, TablaConEstado::ordenes());
    for (const ClaveDocumento &k : origenes)
        estado.moverMarcaDesdeOtro(k);
}

// Adds the quantities of the saved lines to what their source lines have received, or takes them
// off when signo is negative. It reads TransaccionesDetalle, so a withdrawal must come before
// those lines are deleted and an addition after the new ones are copied. A line modified from 5 to
// 8 units goes through as -5 and then +8, leaving the source 3 higher. The update is relative to
// the stored value, so quantities from other documents are kept.
void moverRecibidoEnOrigen(db::Conexion &c, int IdCompania, int IdSucursal, int IdDocumento, int IdTransaccion,
                           int signo) {
    struct Recibido {
        Dinero unidades;
        QVariant sucursal, documento, orden, linea;
    };
    std::vector<Recibido> recibidos;
    c.recorrer(
        QStringLiteral("SELECT Cantidad, Unidad, IdSucursalLink, IdDocumentoLink, "
                       "IdTransaccionLink, IdTransaccionDetalleLink FROM TransaccionesDetalle WHERE IdCompania "
                       "= :c AND IdSucursal = :s AND IdDocumento = :d AND IdTransaccion = :t AND "
                       "IdTransaccionDetalleLink IS NOT NULL AND IdDocumentoLink IS NOT NULL"),
        {{"c", IdCompania}, {"s", IdSucursal}, {"d", IdDocumento}, {"t", IdTransaccion}}, [&](const QSqlQuery &q) {
            recibidos.push_back({unidadesBase(Dinero::desdeVariant(q.value(0)), Dinero::desdeVariant(q.value(1))),
                                 q.value(2), q.value(3), q.value(4), q.value(5)});
        });
    // In base units: the source line keeps its own unit, whatever unit the invoice sold in.
    for (const Recibido &l : recibidos)
        c.modificar(
            QStringLiteral("UPDATE OrdenesDetalle SET rCantidad = COALESCE(rCantidad, 0) + :q WHERE IdCompania = "
                           ":c AND IdSucursal = :ls AND IdDocumento = :ld AND IdOrden = :lt AND IdOrdenDetalle = "
                           ":ldt"),
            {{"q", signo < 0 ? -l.unidades : l.unidades},
             {"c", IdCompania},
             {"ls", l.sucursal},
             {"ld", l.documento},
             {"lt", l.orden},
             {"ldt", l.linea}});
}

// Posts the checked sale; it returns only after the commit, and each refusal or failure leaves as
// an exception. The order of the steps matters twice over: locks are taken in a fixed sequence,
// and whatever depends on the old lines is read before they are replaced.
ResultadoDeGrabacion GrabacionDeFactura::escribir(const SolicitudDeGrabacion &s) {
    ResultadoDeGrabacion r;
    const int doc = s.IdDocumentoActual;
    ServicioDinero servicio([this]() -> db::Conexion & { return cx_; }, sesion_);
    // Always one transaction: a half-written invoice would leave numbers, stock and balances that
    // no document explains.
    db::Transaccion t(cx_);
    Numeracion numeracion(cx_, sesion_);
    // The work rows are this workstation's alone: written and read before the first lock.
    if (pagoPendiente_) cx_.modificar(pagoPendiente_->first, pagoPendiente_->second);
    // One read for the header, how many lines the save copies, how many of them came from a
    // quotation, order or delivery note and how many serial numbers it takes.
    const QString lineasAGrabar = QStringLiteral(" AND T.Cantidad > 0");
    // The count uses the same filter that copiarLineas gets further down, so the block of ids
    // reserved from it fits the copied lines exactly.
    const auto hOpt = cx_.primeraFila(
        QStringLiteral("SELECT H.*, (SELECT COUNT(*) FROM %1) AS LineasAGrabar, (SELECT COUNT(*) FROM %2) AS "
                       "LineasDeOrigen, (SELECT COUNT(*) FROM MovimientosSerialesTemp M WHERE M.IdCompania = :c AND "
                       "M.IdSucursal = :s AND M.IdTransaccion = :w) AS Seriales FROM TransaccionesTemp H WHERE "
                       "H.IdCompania = :c AND H.IdSucursal = :s AND H.IdTransaccion = :w")
            .arg(lineasDeTrabajo(lineasAGrabar),
                 lineasDeTrabajo(lineasAGrabar + QStringLiteral(" AND T.IdTransaccionDetalleLink IS NOT NULL AND "
                                                                "T.IdDocumentoLink IS NOT NULL"))),
        trabajoP(s));
    // The checks already refuse a sale without a work header, so losing it here is a failure and
    // goes to the general handler, not a refusal.
    if (!hOpt) throw std::runtime_error("sin encabezado de trabajo");
    const QSqlRecord &h = *hOpt;
    r.Fecha = h.value(QStringLiteral("Fecha")).toDateTime();
    r.IdDocumento = doc;
    const bool nuevo = !s.IdGuardado;
    QString tipoCF = texto(h, "TipoCF");

    // The lines' ids are taken first: their row is the first lock of every save, and a settling
    // document takes its ids before the rows it settles, so taking them after a receivable row
    // deadlocks against it. One block of consecutive ids, handed out in the work lines' order by
    // the copy below; without lines the row is locked alone.
    const int lineas = h.value(QStringLiteral("LineasAGrabar")).toInt();
    const int primeraLinea = lineas > 0 ? numeracion.proximosIds(db::IdInterno::IdTransaccionDetalle, lineas) : 0;
    if (lineas == 0) numeracion.tomarTurno();

    const CabeceraGrabada cabecera =
        grabarCabecera(cx_, sesion_, numeracion, doc, s.IdTrabajo, s.IdGuardado, h, std::nullopt);
    cabecera.pasarA(r);
    r.avisos << cabecera.avisos;
    // For a modification this is the type the document was saved with, not the one in the work
    // row.
    tipoCF = cabecera.TipoCF;

    // Receivables and the counter receipt.
    const Termino term = termino(texto(h, "IdTermino"));
    CxcFactura f;
    f.IdDocumento = doc;
    f.IdTransaccion = r.IdTransaccion;
    f.Numero = r.Numero;
    f.strNumero = r.strNumero;
    f.Fecha = r.Fecha;
    f.IdContacto = texto(h, "IdContacto");
    f.IdMoneda = texto(h, "IdMoneda");
    f.Tasa = h.value(QStringLiteral("Tasa")).toDouble();
    f.TasaL = h.value(QStringLiteral("TasaL")).toDouble();
    f.Referencia = texto(h, "Referencia");
    f.IdVendedor = texto(h, "IdVendedor");
    f.IdCaja = texto(h, "IdCaja");
    f.NCF = r.NCF;
    f.TipoCF = tipoCF;
    TurnosDeCaja turnos(cx_, sesion_);
    // 0 outside a point of sale, and also when the cash register has no open shift.
    f.Turno = sesion_.EsPuntoDeVenta ? turnos.turnoAbierto(f.IdCaja).value_or(0) : 0;
    f.TotalGeneral = dinero(h, "TotalGeneral");
    f.TotalImpuesto = dinero(h, "TotalImpuesto");
    f.DiasVencimiento = term.DiasVencimiento;
    f.Cuotas = term.Cuotas;
    f.cuotas = s.cuotas;
    f.MontoAPagar = dinero(h, "MontoAPagar");
    f.ReferenciaDePago = texto(h, "ReferenciaDePago");
    f.FormaDePago = texto(h, "FormaDePago");
    f.Banco = texto(h, "Banco");
    LibroCxc cxc(cx_, sesion_);
    const QString contactoAnt = texto(h, "IdContactoAnt");
    // A receipt is created when something is paid and the document has none yet. A modification
    // looks for it under the previous customer, the one it was saved with. The cash sequence below
    // is drawn only in this case, so changing an invoice that already has its receipt uses up no
    // number.
    const bool reciboNuevo =
        f.MontoAPagar > Dinero() && (nuevo || cxc.BuscarPago(contactoAnt, r.IdTransaccion, doc) == 0);
    if (reciboNuevo && sesion_.UsarSecuenciaEnCaja)
        f.SecDeCaja = turnos.proximaSecuencia(f.IdCaja, servicio.fechaServidor());
    const ResultadoCxcFactura rc = nuevo ? cxc.escribirFactura(f) : cxc.modificarFactura(f, contactoAnt);
    r.IdRecibo = rc.IdRecibo;

    // Stock: a modification's give-back is read from the saved lines before they go.
    LibroInventario libro(cx_, sesion_.IdCompania);
    const db::Parametros guardado{
        {"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", doc}, {"t", r.IdTransaccion}};
    const QString delGuardado =
        QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND IdTransaccion = :t");
    const QVariant link = h.value(QStringLiteral("IdDocumentoLink"));
    // A saved sale checked at dispatch or issued from the warehouse holds only the rest: Reserva
    // moves from what it held to what it holds with its new lines.
    const bool reservaGuardada =
        !nuevo &&
        ventaReserva(sesion_.ConReservaEnInventario, link.isNull() ? std::nullopt : std::optional<int>(link.toInt()));
    // Read now because the saved lines are deleted below; the second reading, once the new lines
    // are in, gives the other end of the move.
    const LibroInventario::ReservaDeVenta reservado =
        reservaGuardada ? libro.reservaDeVenta(sesion_.IdSucursal, doc, r.IdTransaccion)
                        : LibroInventario::ReservaDeVenta();
    moverExistencias(libro, s, doc, link);
    // Runs while the old lines still exist, so that their sources are included, and ahead of any
    // change to the source lines. A modification always goes through it, since a source may have
    // been linked only by lines it has dropped.
    if (!nuevo || h.value(QStringLiteral("LineasDeOrigen")).toInt() > 0)
        moverMarcaDeOrigenes(cx_, sesion_.IdCompania, sesion_.IdSucursal, doc, r.IdTransaccion, s.IdTrabajo);
    if (!nuevo) {
        // Gives the old quantities back to the source before their lines disappear; from here
        // until the new ones are added, the source shows what it has without this document.
        moverRecibidoEnOrigen(cx_, sesion_.IdCompania, sesion_.IdSucursal, doc, r.IdTransaccion, -1);
        cx_.modificar(QStringLiteral("DELETE FROM TransaccionesDetalle") + delGuardado, guardado);
    }

    copiarLineas(cx_, sesion_, doc, s.IdTrabajo, r.IdTransaccion, primeraLinea, lineasAGrabar);
    // Only a new sale moves the date of last sale; it covers the products of the lines just
    // copied.
    if (nuevo)
        cx_.modificar(
            QStringLiteral("UPDATE Productos SET FechaUltVenta = :f WHERE IdCompania = :c AND IdProducto IN "
                           "(SELECT IdProducto FROM TransaccionesDetalle") +
                delGuardado + QStringLiteral(")"),
            {{"f", r.Fecha}, {"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", doc}, {"t", r.IdTransaccion}});
    // The check comes before the addition: afterwards the sale's own quantities would already be
    // taken off what it finds pending.
    if (h.value(QStringLiteral("LineasDeOrigen")).toInt() > 0) {
        verificarOrigen(s);
        moverRecibidoEnOrigen(cx_, sesion_.IdCompania, sesion_.IdSucursal, doc, r.IdTransaccion, +1);
    }
    if (reservaGuardada) libro.moverReserva(reservado, libro.reservaDeVenta(sesion_.IdSucursal, doc, r.IdTransaccion));
    // The movements queued so far take effect here. Where negative stock is not allowed this is
    // the check that decides, since the earlier one ran without locks; a shortage undoes the whole
    // save.
    libro.aplicar(sesion_.PermitirMovimientoDeInventarioEnNegativo ? Negativos::Permitir : Negativos::Rechazar);
    // The document's serial rows are exactly the work id's: a new document without any has none to
    // write or re-check.
    const bool conSeriales = h.value(QStringLiteral("Seriales")).toInt() > 0;
    // A modification is handled even with no serial numbers in the work rows, because the saved
    // document may have some that must go.
    if (conSeriales || !nuevo) libro.grabarSeriales(sesion_.IdSucursal, doc, r.IdTransaccion, s.IdTrabajo);
    // Runs inside the transaction, so an exception from it undoes the whole save.
    if (despuesDeLineas_) despuesDeLineas_();
    t.confirmar();
    // Dropped only once the commit has succeeded; if the commit fails, the payment is still
    // pending and escribirOSoloElPago writes it.
    pagoPendiente_.reset();
    r.grabado = true;
    return r;
}

} // namespace velmar
