/*
 * Keeps the payable of a supplier order, and the payment made with the order, in step with it.
 * Both are rows of CxpTransacciones that carry the order's link, and they are found again through
 * that link and the supplier. Writing goes payable first, then the payment applied to it; changing
 * and voiding start from the payment, because what it applied must be off the payable before that
 * is touched.
 */
#include "CxpDeOrden.h"

#include "Conexion.h"
#include "Numeracion.h"

#include <QSqlQuery>

namespace velmar {

const QString CxpDeOrden::MensajeConPagos = mensajeConAplicaciones();

namespace {
// An empty text is stored as NULL.
QVariant textoONuloDeCxp(const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); }
} // namespace

// MIN rather than ORDER BY ... LIMIT 1: the same first id, without a sort of the few rows found.
int CxpDeOrden::BuscarCxp(const QString &IdSuplidor, int IdTransaccion, int IdDocumento) {
    // MIN over no rows is NULL, which toInt reads as 0; callers take 0 as "no payable". The
    // supplier is part of the match, so after a change of supplier the search needs the previous
    // one.
    return cx_
        .valor(QStringLiteral("SELECT MIN(IdCxpTransaccion) FROM CxpTransacciones WHERE IdCompania = :c AND "
                              "IdSucursal = :s0 AND IdSucursalLink = :s AND IdTransaccionLink = :t AND IdDocumento = "
                              ":d AND IdSuplidor = :p AND COALESCE(EsLiquidacion, 0) = 0"),
               {{"c", sesion_.IdCompania},
                {"s0", sesion_.IdSucursal},
                {"s", sesion_.IdSucursal},
                {"t", IdTransaccion},
                {"d", IdDocumento},
                {"p", IdSuplidor}})
        .toInt();
}

// Finds only an active payment flagged PagoDinamico, as escribirPago writes it; other payments
// applied to the same payable are not returned. It is reached through its application rows, so a
// payment without any is not found. 0 means none.
int CxpDeOrden::BuscarPago(const QString &IdSuplidor, int IdTransaccion, int IdDocumento) {
    // From the order's payables, which their link index finds, to the payments applied to them; the
    // supplier's payments are too many to start from.
    return cx_
        .valor(QStringLiteral(
                   "SELECT MIN(P.IdCxpTransaccion) FROM CxpTransacciones F JOIN CxpTransaccionesDetalle A ON "
                   "A.IdCompania = F.IdCompania AND A.IdSucursalLink = F.IdSucursal AND A.IdCxpTransaccionLink = "
                   "F.IdCxpTransaccion JOIN CxpTransacciones P ON P.IdCompania = A.IdCompania AND P.IdSucursal = "
                   "A.IdSucursal AND P.IdCxpTransaccion = A.IdCxpTransaccion WHERE F.IdCompania = :c AND "
                   "F.IdSucursalLink = :s AND F.IdTransaccionLink = :t AND F.IdDocumento = :d AND P.IdSucursal = "
                   ":s0 AND P.IdDocumento = 10 AND P.IdSuplidor = :p AND P.Status = 'A' AND P.PagoDinamico = 1 AND "
                   "COALESCE(P.EsLiquidacion, 0) = 0"),
               {{"c", sesion_.IdCompania},
                {"s", sesion_.IdSucursal},
                {"t", IdTransaccion},
                {"d", IdDocumento},
                {"s0", sesion_.IdSucursal},
                {"p", IdSuplidor}})
        .toInt();
}

// The application of the order's payment to its payable. Both balances are the whole order amount,
// since payment and payable share the order's currency and rate: an order of 1000 with 400 to pay
// gives a balance of 1000 and 400 applied.
Aplicacion CxpDeOrden::pago(const CxpOrden &o, int idCxp) const {
    Aplicacion a;
    a.IdSucursalLink = sesion_.IdSucursal;
    a.IdLink = idCxp;
    a.Balance = a.BalanceConv = o.Monto.redondear(2);
    a.Aplicado = o.MontoAPagar.redondear(2);
    a.Tasa = o.Tasa;
    return a;
}

// Needs the payable already inserted, because the payment is applied to its id. The payment takes
// its own number from its own kind's sequence, while the payable carries the order's.
int CxpDeOrden::escribirPago(const CxpOrden &o, int idCxp) {
    Numeracion numeracion(cx_, sesion_);
    DocumentoLibro p;
    p.Id = tomarId();
    p.IdDocumento = IdPago;
    p.Numero = numeracion.proximoNumero(IdPago, true);
    p.strNumero = numeracion.aplicarMascarilla(IdPago, p.Numero);
    p.Fecha = o.Fecha;
    p.IdContacto = o.IdContacto;
    p.IdMoneda = o.IdMoneda;
    p.Tasa = o.Tasa;
    p.TasaL = o.TasaL;
    p.Monto = o.MontoAPagar.redondear(2);
    p.Referencia = o.ReferenciaDePago;
    p.FormaDePago = o.FormaDePago;
    p.Banco = o.Banco;
    p.PagoDinamico = true;
    // These links name the order, not the payable; the tie to the payable is the application made
    // below.
    p.IdSucursalLink = sesion_.IdSucursal;
    p.IdDocumentoLink = o.IdDocumento;
    p.IdTransaccionLink = o.IdTransaccion;
    const int id = insertarDocumento(p);
    aplicar(id, pago(o, idCxp));
    return id;
}

// Inserts the payable under the order's own kind and number, due DiasVencimiento days after its
// date: 30 days from March 1 is March 31. A payment follows only when there is an amount to pay.
// Returns the payable's id.
int CxpDeOrden::escribir(const CxpOrden &o) {
    DocumentoLibro d;
    d.IdDocumento = o.IdDocumento;
    d.Numero = o.Numero;
    d.strNumero = o.strNumero;
    d.Fecha = o.Fecha;
    d.FechaVencimiento = o.Fecha.addDays(o.DiasVencimiento);
    d.IdContacto = o.IdContacto;
    d.IdMoneda = o.IdMoneda;
    d.Tasa = o.Tasa;
    d.TasaL = o.TasaL;
    d.Referencia = o.Referencia;
    d.Monto = o.Monto.redondear(2);
    d.IdSucursalLink = sesion_.IdSucursal;
    d.IdDocumentoLink = o.IdDocumento;
    d.IdTransaccionLink = o.IdTransaccion;
    const int id = insertarDocumento(d);
    if (o.MontoAPagar > Dinero()) escribirPago(o, id);
    return id;
}

// IdSuplidorAnt is the supplier the order had before the change: the stored rows still carry it,
// so both searches use it while the new values come from `o`. Without a payable, crearSiFalta
// decides between creating one and only voiding the payment.
void CxpDeOrden::modificar(const CxpOrden &o, const QString &IdSuplidorAnt, bool crearSiFalta) {
    const int idPago = BuscarPago(IdSuplidorAnt, o.IdTransaccion, o.IdDocumento);
    // The payment's applications are taken back before the payable's amount changes.
    std::vector<int> detalles;
    // The ids are collected before the first one is reapplied, so the query is not being read
    // while its rows change.
    if (idPago != 0) {
        for (QSqlQuery q = cx_.ejecutar(QStringLiteral("SELECT IdCxpTransaccionDetalle FROM CxpTransaccionesDetalle "
                                                       "WHERE IdCompania = :c AND IdSucursal = :s AND "
                                                       "IdCxpTransaccion = :i ORDER BY IdCxpTransaccionDetalle"),
                                        {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", idPago}});
             q.next();)
            detalles.push_back(q.value(0).toInt());
        for (int d : detalles) {
            // Applying nothing takes the amount back but keeps the application row, whose id is
            // used again further down.
            Aplicacion cero;
            cero.Tasa = o.Tasa;
            reaplicar(idPago, d, cero);
        }
    }
    int idCxp = BuscarCxp(IdSuplidorAnt, o.IdTransaccion, o.IdDocumento);
    if (idCxp == 0 && !crearSiFalta) {
        if (idPago != 0) anular(idPago);
        return;
    }
    if (idCxp == 0) {
        // An order saved while the company kept no payable gets its payable now.
        idCxp = escribir({o.IdDocumento,
                          o.IdTransaccion,
                          o.Numero,
                          o.strNumero,
                          o.Fecha,
                          o.IdContacto,
                          o.IdMoneda,
                          o.Tasa,
                          o.TasaL,
                          o.Referencia,
                          o.Monto,
                          o.DiasVencimiento,
                          Dinero(),
                          {},
                          {},
                          {}});
    } else {
        // Refused when other payments already applied leave less owing than the new amount allows.
        const QString saldoNoNegativo = cx_.dialecto().redondear(
            QStringLiteral("(:mo2 + COALESCE(TotalDebito, 0) - COALESCE(TotalCredito, 0) - COALESCE(TotalPagado, 0))"));
        // The balance test is part of the UPDATE, so checking and changing are one statement. With
        // 600 settled by others, a new amount of 500 gives -100, no row changes and the exception
        // is thrown; 600 gives 0 and passes. The order's own payment was taken back above and does
        // not count against it.
        if (cx_.modificar(
                QStringLiteral("UPDATE CxpTransacciones SET IdSuplidor = :p, IdMoneda = :m, Tasa = :t, TasaL = :tl, "
                               "Referencia = :r, Fecha = :f, FechaVencimiento = :v, Monto = :mo, ModificadoPor = :u, "
                               "ModificadoEn = %1 WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND "
                               "IdCxpTransaccion = :i AND %2 >= 0")
                    .arg(cx_.dialecto().ahora(), saldoNoNegativo),
                {{"p", o.IdContacto},
                 {"m", o.IdMoneda},
                 {"t", o.Tasa},
                 {"tl", o.TasaL},
                 {"r", textoONuloDeCxp(o.Referencia)},
                 {"f", o.Fecha},
                 {"v", o.Fecha.addDays(o.DiasVencimiento)},
                 {"mo", o.Monto.redondear(2)},
                 {"u", sesion_.Usuario},
                 {"c", sesion_.IdCompania},
                 {"s", sesion_.IdSucursal},
                 {"d", o.IdDocumento},
                 {"i", idCxp},
                 {"mo2", o.Monto.redondear(2)}}) != 1)
            throw BalanceInsuficiente(
                QStringLiteral("El monto aplicado excede el balance del documento %1.").arg(o.strNumero));
    }
    if (o.MontoAPagar > Dinero()) {
        if (idPago == 0) {
            escribirPago(o, idCxp);
            return;
        }
        // An existing payment is rewritten under the same id instead of being voided and replaced.
        reescribirPago(idPago, documentoDePago(o, IdPago, sesion_.IdSucursal, o.IdDocumento, o.IdTransaccion));
        if (detalles.empty())
            aplicar(idPago, pago(o, idCxp));
        else
            reaplicar(idPago, detalles.front(), pago(o, idCxp));
    } else if (idPago != 0) {
        // Nothing is to be paid any more, so the earlier payment is voided; its applications are
        // already at zero.
        anular(idPago);
    }
}

// True when the order ends without a live payable, which includes never having had one. On false
// the payable still stands, but the order's own payment has already gone through anular, so false
// does not mean that nothing was written.
bool CxpDeOrden::anularOrden(const QString &IdSuplidor, int IdTransaccion, int IdDocumento) {
    // The payment first: taking it back needs the payable's totals as it left them.
    if (const int idPago = BuscarPago(IdSuplidor, IdTransaccion, IdDocumento); idPago != 0) anular(idPago);
    const int idCxp = BuscarCxp(IdSuplidor, IdTransaccion, IdDocumento);
    if (idCxp == 0) return true;
    // Already void counts as done; a row still settled by another payment is refused.
    if (anular(idCxp)) return true;
    // A false from anular does not tell an already void row from a refused one, so the stored
    // status decides; a null status counts as active.
    return cx_.valor(QStringLiteral("SELECT COALESCE(Status, 'A') FROM CxpTransacciones WHERE IdCompania = :c AND "
                                    "IdSucursal = :s AND IdCxpTransaccion = :i"),
                     {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", idCxp}})
               .toString() == QLatin1String("N");
}

} // namespace velmar
