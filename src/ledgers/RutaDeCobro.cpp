/*
 * Saves, loads and voids collection routes, and writes the receipt collected for one route line.
 * The caller supplies the transaction, and the three writers (grabar, anular, recibo) each begin
 * with tomarTurno, ahead of any counter, state or balance they read. A header and its lines travel
 * from cargar to the screen and back to grabar, carrying the change mark that lets a stale save be
 * refused. Refusals leave as exceptions, DocumentoRechazado for a route and ReciboRechazado for a
 * receipt, so the caller must roll back when one escapes.
 */
#include "RutaDeCobro.h"

#include "Caracteres.h"
#include "Contadores.h"
#include "LibroCuentas.h"
#include "Numeracion.h"

namespace velmar {

namespace {
// The value is tried as date and time first, then as a plain date. A NULL column gives an invalid
// QDate, which grabar turns back into NULL when it writes a line.
QDate fecha(const QVariant &v) {
    const QDateTime dt = v.toDateTime();
    return dt.isValid() ? dt.date() : v.toDate();
}
} // namespace

// Only looks at the counter. The number that is kept comes from tomarNumero inside grabar, so it
// can differ from the one shown if another route was saved in between.
int RutaDeCobro::numeroPropuesto() {
    return db::Contadores(cx_).verNumero(sesion_.IdCompania, sesion_.IdSucursal, IdDocumento, db::PasoNumero::Uno);
}

// An IdRutaDeCobro of 0 selects the insert, and any other value the guarded update. A new route's
// id, number, masked number and status are written back into the caller's header, so a second call
// with the same object takes the update branch.
int RutaDeCobro::grabar(CabeceraDeRuta &c, const std::vector<LineaDeRuta> &lineas, const QDateTime &ahora) {
    const int compania = sesion_.IdCompania, sucursal = sesion_.IdSucursal;
    Numeracion(cx_, sesion_).tomarTurno();
    if (c.IdRutaDeCobro == 0) {
        db::Contadores contadores(cx_);
        c.IdRutaDeCobro = contadores.proximoId(db::IdInterno::IdRutaDeCobro, compania, sucursal);
        c.Numero = contadores.tomarNumero(compania, sucursal, IdDocumento, db::PasoNumero::Uno);
        c.strNumero = Numeracion(cx_, sesion_).aplicarMascarilla(IdDocumento, c.Numero);
        c.Status = QStringLiteral("A");
        // The document type is the literal 25 here and in the other route statements, while the
        // counters use the constant IdDocumento. The two must stay equal or saved routes would no
        // longer be found.
        cx_.ejecutar(QStringLiteral("INSERT INTO RutasDeCobro (IdCompania, IdSucursal, IdRutaDeCobro, IdDocumento, "
                                    "Numero, strNumero, Fecha, IdCobrador, Status, AgregadoPor, ModificadoPor, "
                                    "AgregadoEn, ModificadoEn) VALUES (:c, :s, :id, 25, :n, :sn, :f, :cob, 'A', :u, "
                                    ":u, :a, :a)"),
                     {{"c", compania},
                      {"s", sucursal},
                      {"id", c.IdRutaDeCobro},
                      {"n", c.Numero},
                      {"sn", c.strNumero},
                      {"f", c.Fecha.startOfDay()},
                      {"cob", c.IdCobrador},
                      {"u", sesion_.Usuario},
                      {"a", ahora}});
    } else {
        // A route voided or changed at another workstation since its load stays as that one left it.
        EstadoDeDocumento estado(cx_, TablaConEstado::rutasDeCobro());
        const ClaveDocumento clave{compania, sucursal, IdDocumento, c.IdRutaDeCobro};
        // The state check comes before the UPDATE and the DELETE, so a refused change leaves
        // header and lines untouched. The empty list means no further columns are set along with
        // the check.
        if (auto rechazo = estado.actualizarSiPermite(Operacion::Modificar, clave, {}, c.Marca))
            throw DocumentoRechazado(*rechazo);
        const db::Parametros claves{{"c", compania}, {"s", sucursal}, {"id", c.IdRutaDeCobro}};
        db::Parametros p = claves;
        // The extra values go into a copy because the DELETE below binds only the three keys in
        // claves.
        p.insert(p.end(), {{"f", c.Fecha.startOfDay()}, {"cob", c.IdCobrador}, {"u", sesion_.Usuario}, {"a", ahora}});
        cx_.ejecutar(QStringLiteral("UPDATE RutasDeCobro SET Fecha = :f, IdCobrador = :cob, Status = 'A', "
                                    "ModificadoPor = :u, ModificadoEn = :a WHERE IdCompania = :c AND IdSucursal = :s "
                                    "AND IdDocumento = 25 AND IdRutaDeCobro = :id"),
                     p);
        // Stamped with the caller's clock: the mark still moves.
        if (c.Marca) estado.moverMarca(clave, *c.Marca);
        // Lines are replaced as a whole, not matched one by one. The old rows must go first, since
        // the new ones reuse the keys from 1 up.
        cx_.ejecutar(QStringLiteral("DELETE FROM RutasDeCobroDetalle WHERE IdCompania = :c AND IdSucursal = :s AND "
                                    "IdRutaDeCobro = :id"),
                     claves);
    }
    // Incremented before use, so three lines get keys 1, 2 and 3 in the order of the vector, which
    // is the order cargar reads them back. An empty vector leaves a route with a header and no
    // lines.
    int clave = 0;
    for (const LineaDeRuta &l : lineas)
        cx_.ejecutar(
            QStringLiteral("INSERT INTO RutasDeCobroDetalle (IdCompania, IdSucursal, IdRutaDeCobro, "
                           "IdRutaDeCobroDetalle, IdDocumento, IdSucursalLink, IdDocumentoLink, "
                           "IdCxcTransaccionLink, Fecha, Numero, IdCliente, ClienteNombre, IdMoneda, "
                           "Pendiente) VALUES (:c, :s, :id, :det, 25, :sl, :dl, :tl, :f, :n, :k, :kn, :m, :p)"),
            {{"c", compania},
             {"s", sucursal},
             {"id", c.IdRutaDeCobro},
             {"det", ++clave},
             {"sl", l.IdSucursalLink},
             {"dl", l.IdDocumentoLink},
             {"tl", l.IdCxcTransaccionLink},
             {"f", l.Fecha.isValid() ? QVariant(l.Fecha.startOfDay()) : QVariant()},
             {"n", l.Numero},
             {"k", l.IdCliente},
             {"kn", db::primerosCaracteres(l.ClienteNombre, 50)},
             {"m", l.IdMoneda},
             {"p", l.Pendiente}});
    return c.IdRutaDeCobro;
}

std::optional<std::pair<CabeceraDeRuta, std::vector<LineaDeRuta>>> RutaDeCobro::cargar(int id) {
    const db::Parametros claves{{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"id", id}};
    // The change mark is an SQL expression supplied by the state table description, selected with
    // the header so that it belongs to the same reading of the row. Values are taken by position,
    // so the column list and the indexes 0 to 5 must change together.
    const auto r = cx_.primeraFila(QStringLiteral("SELECT Numero, strNumero, Fecha, IdCobrador, Status, %1 FROM "
                                                  "RutasDeCobro WHERE IdCompania = :c AND IdSucursal = :s AND "
                                                  "IdDocumento = 25 AND IdRutaDeCobro = :id")
                                       .arg(TablaConEstado::rutasDeCobro().marca),
                                   claves);
    if (!r) return std::nullopt;
    CabeceraDeRuta c;
    c.IdRutaDeCobro = id;
    c.Numero = r->value(0).toInt();
    c.strNumero = r->value(1).toString();
    c.Fecha = fecha(r->value(2));
    c.IdCobrador = r->value(3).toString();
    c.Status = r->value(4).toString();
    c.Marca = r->value(5).toString();
    std::vector<LineaDeRuta> lineas;
    // A voided route still returns its rows, but with zero links and blank client, as anular left
    // them.
    QSqlQuery q = cx_.ejecutar(QStringLiteral("SELECT IdSucursalLink, IdDocumentoLink, IdCxcTransaccionLink, Fecha, "
                                              "Numero, IdCliente, ClienteNombre, IdMoneda, Pendiente FROM "
                                              "RutasDeCobroDetalle WHERE IdCompania = :c AND IdSucursal = :s AND "
                                              "IdRutaDeCobro = :id ORDER BY IdRutaDeCobroDetalle"),
                               claves);
    while (q.next()) {
        LineaDeRuta l;
        l.IdSucursalLink = q.value(0).toInt();
        l.IdDocumentoLink = q.value(1).toInt();
        l.IdCxcTransaccionLink = q.value(2).toInt();
        l.Fecha = fecha(q.value(3));
        l.Numero = q.value(4).toInt();
        l.IdCliente = q.value(5).toString();
        l.ClienteNombre = q.value(6).toString();
        l.IdMoneda = q.value(7).toString();
        l.Pendiente = Dinero::desdeVariant(q.value(8));
        lineas.push_back(l);
    }
    return std::pair{c, lineas};
}

void RutaDeCobro::anular(int id, const QDateTime &ahora, const std::optional<QString> &marca) {
    Numeracion(cx_, sesion_).tomarTurno();
    const db::Parametros claves{{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"id", id}};
    // The Nulo texts, user and time are handed over with the state change, so they depend on the
    // same check. Without a mark the caller gives up detecting changes made since the load.
    if (auto rechazo =
            EstadoDeDocumento(cx_, TablaConEstado::rutasDeCobro())
                .actualizarSiPermite(Operacion::Anular, {sesion_.IdCompania, sesion_.IdSucursal, IdDocumento, id},
                                     {{QStringLiteral("Referencia"), QStringLiteral("Nulo")},
                                      {QStringLiteral("Comentario"), QStringLiteral("Nulo")},
                                      {QStringLiteral("ModificadoPor"), sesion_.Usuario},
                                      {QStringLiteral("ModificadoEn"), ahora}},
                                     marca))
        throw DocumentoRechazado(*rechazo);
    // The rows remain with their keys and only their contents are blanked. The zero
    // IdCxcTransaccionLink is what makes balanceActual return nullopt, and so makes recibo refuse
    // to collect on a voided route's lines.
    cx_.ejecutar(QStringLiteral("UPDATE RutasDeCobroDetalle SET IdSucursalLink = 0, IdDocumentoLink = 0, "
                                "IdCxcTransaccionLink = 0, Numero = 0, Pendiente = 0, IdCliente = '', ClienteNombre = "
                                "'', IdMoneda = '' WHERE IdCompania = :c AND IdSucursal = :s AND IdRutaDeCobro = :id"),
                 claves);
}

std::optional<Dinero> RutaDeCobro::balanceActual(const LineaDeRuta &l) {
    if (l.IdCxcTransaccionLink == 0) return std::nullopt;
    // Charges less credits and payments: 1000 + 50 - 100 - 300 gives 650. COALESCE keeps one NULL
    // column from turning the whole sum NULL. The branch is the line's own link, not the
    // session's, and the client must match too, so a link to another client's invoice counts as
    // none.
    const auto r = cx_.primeraFila(
        QStringLiteral("SELECT COALESCE(Monto, 0) + COALESCE(TotalDebito, 0) - COALESCE(TotalCredito, 0) - "
                       "COALESCE(TotalPagado, 0) FROM CxcTransacciones WHERE IdCompania = :c AND IdSucursal = :s AND "
                       "IdDocumento = :d AND IdCxcTransaccion = :id AND IdCliente = :k"),
        {{"c", sesion_.IdCompania},
         {"s", l.IdSucursalLink},
         {"d", l.IdDocumentoLink},
         {"id", l.IdCxcTransaccionLink},
         {"k", l.IdCliente}});
    if (!r) return std::nullopt;
    return Dinero::desdeVariant(r->value(0));
}

// Takes the smaller of the saved amount and the live balance, never below zero. With 500 on the
// line and 300 still owed it proposes 300; with a balance of -20, or no receivable, it proposes 0.
Dinero RutaDeCobro::montoPropuesto(const LineaDeRuta &l) {
    const std::optional<Dinero> b = balanceActual(l);
    if (!b) return Dinero();
    return std::max(Dinero(), std::min(l.Pendiente, *b));
}

ReciboDeRuta RutaDeCobro::recibo(int IdRutaDeCobro, const LineaDeRuta &l, Dinero monto, const PagoDeMostrador &pago,
                                 double tasa, int secuenciaCaja, const QDateTime &ahora) {
    Numeracion(cx_, sesion_).tomarTurno();
    // The balance is read afresh rather than taken from the line, because payments may have
    // arrived since the route was saved. All the checks on it run before a receipt number is
    // taken.
    const std::optional<Dinero> balance = balanceActual(l);
    if (!balance) throw ReciboRechazado(QStringLiteral("Esta línea no tiene una factura de la cual cobrar."));
    if (monto <= Dinero()) throw ReciboRechazado(QStringLiteral("El monto debe ser mayor que cero."));
    // The route shows and takes amounts to the cent whatever the branch's decimals: the balance is
    // compared so, and an amount equal to it is the exact balance, so the proposal always settles the
    // invoice and no fraction of a cent stays open that no later receipt could take.
    const Dinero alCentavo = balance->redondear(2);
    if (monto > alCentavo)
        throw ReciboRechazado(
            QStringLiteral("El monto excede el balance de la factura (%1).").arg(alCentavo.aTexto(2)));
    // With a balance of 100.004 the limit is 100.00, and entering 100.00 collects 100.004. With
    // 99.996 the limit is also 100.00, and the receipt is lowered to 99.996. Smaller amounts pass
    // unchanged.
    if (monto == alCentavo) monto = *balance;
    // The receipt and its one application through the ledger, which refuses a receivable that is
    // not there or would go below zero before anything of the application is written.
    ReciboDeRuta r;
    r.Monto = monto;
    r.Numero =
        db::Contadores(cx_).tomarNumero(sesion_.IdCompania, sesion_.IdSucursal, IdDocumentoRecibo, db::PasoNumero::Uno);
    DocumentoLibro d;
    d.IdDocumento = IdDocumentoRecibo;
    d.Numero = r.Numero;
    d.Fecha = l.Fecha.isValid() ? l.Fecha.startOfDay() : ahora;
    d.IdContacto = l.IdCliente;
    d.IdMoneda = l.IdMoneda;
    d.Tasa = tasa;
    d.Monto = monto;
    d.Referencia = pago.ReferenciaDePago;
    d.FormaDePago = pago.FormaDePago;
    d.Banco = pago.Banco;
    d.IdCaja = sesion_.IdCaja;
    d.SecDeCaja = secuenciaCaja;
    d.RefDeCaja = QStringLiteral("Factura no.") + QString::number(l.Numero);
    // These links tie the receipt to the route it came from. The link to the invoice being paid
    // belongs to the application below.
    d.IdSucursalLink = sesion_.IdSucursal;
    d.IdDocumentoLink = IdDocumento;
    d.IdTransaccionLink = IdRutaDeCobro;
    d.PagoDinamico = true;
    LibroCuentas libro(cx_, sesion_, libroCxc());
    // The receipt goes in before its application because aplicar needs the new transaction id.
    r.IdCxcTransaccion = libro.insertarDocumento(d);
    Aplicacion a;
    a.IdSucursalLink = l.IdSucursalLink;
    a.IdLink = l.IdCxcTransaccionLink;
    a.Aplicado = monto;
    a.Balance = a.BalanceConv = l.Pendiente;
    try {
        libro.aplicar(r.IdCxcTransaccion, a);
    } catch (const BalanceInsuficiente &) {
        // By now the receipt number and header are already written, so the caller's transaction
        // must be rolled back for the refusal to leave no trace.
        throw ReciboRechazado(QStringLiteral("La factura de esta línea ya no admite este cobro."));
    }
    return r;
}

} // namespace velmar
