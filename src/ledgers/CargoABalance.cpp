/*
 * Writes, rewrites and voids customer and supplier balance charges, with `cxc_` choosing the
 * ledger, the document type and the SQL. A new charge takes its id and numbers, then its ledger
 * row, and on the supplier side its extra columns and counter payment. A modification checks the
 * saved state, takes back the payment's application, updates the charge under a balance condition
 * and then settles the payment again. A void takes the payment first and the charge after it. Some
 * refusals are thrown after rows have been written, so the caller has to roll its transaction back
 * when an exception comes out.
 */
#include "CargoABalance.h"

#include "EstadoDeDocumento.h"
#include "Numeracion.h"

#include <QSqlQuery>

namespace velmar {

const QString CargoABalance::MensajeConAplicaciones = mensajeConAplicaciones();
const QString CargoABalance::MensajeMontoNegativo = QStringLiteral("El monto del cargo no puede ser negativo.");

namespace {
// Only a null QString becomes NULL; an empty one that is not null is stored as empty text.
QVariant textoONulo(const QString &t) { return t.isNull() ? QVariant() : QVariant(t); }
// The amount typed, to the cent, as every receipt and payment takes its own: a third decimal would
// leave half a cent open that no receipt settles.
DatosCargo alCentavo(DatosCargo d) {
    // A typed 10.123 is saved as 10.12. Only Monto is rounded here; OtrosImpuestos and MontoAPagar
    // are rounded where they are used.
    d.Monto = d.Monto.redondear(2);
    return d;
}
} // namespace

// Each call builds a ledger over the same connection, so ledgers made at different steps work in
// the same transaction.
LibroCuentas CargoABalance::libro() const { return LibroCuentas(cx_, sesion_, cxc_ ? libroCxc() : libroCxp()); }

double CargoABalance::tasaActual(const QString &idMoneda) {
    return cx_
        .valor(QStringLiteral("SELECT TasaActual FROM Monedas WHERE IdCompania = :c AND IdMoneda = :m"),
               {{"c", sesion_.IdCompania}, {"m", idMoneda}})
        .toDouble();
}

int CargoABalance::diasVencimiento(const QString &idTermino) {
    return cx_
        .valor(QStringLiteral("SELECT DiasVencimiento FROM Terminos WHERE IdCompania = :c AND IdTermino = :t"),
               {{"c", sesion_.IdCompania}, {"t", idTermino}})
        .toInt();
}

// The placeholders are shared by the UPDATE of grabar and that of modificar. A name added here
// must not clash with the ones either method adds, such as "c", "s", "i" or "t".
db::Parametros CargoABalance::columnasCxp(const DatosCargo &d) const {
    return {{"st", d.SubTotal},
            {"oi", d.OtrosImpuestos.redondear(2)},
            {"pr", d.PctRetencionImpuesto},
            {"cg", textoONulo(d.TipoCG)},
            {"cu", textoONulo(d.IdCuenta)},
            {"ci", textoONulo(d.IdCuentaImp)},
            {"cr", textoONulo(d.IdCuentaRet)}};
}

CargoGrabado CargoABalance::grabar(const DatosCargo &tecleado, bool masivo) {
    const DatosCargo d = alCentavo(tecleado);
    LibroCuentas l = libro();
    CargoGrabado r;
    // Ids and numbers in one order for every writer: charge id, number, fiscal number, payment.
    r.Id = l.tomarId();
    Numeracion numeracion(cx_, sesion_);
    r.Numero = db::Contadores(cx_).tomarNumero(sesion_.IdCompania, sesion_.IdSucursal, idDocumento(),
                                               masivo ? db::PasoNumero::Uno : db::PasoNumero::Inc);
    r.strNumero = numeracion.aplicarMascarilla(idDocumento(), r.Numero);
    DocumentoLibro doc;
    doc.Id = r.Id;
    doc.IdDocumento = idDocumento();
    doc.Numero = r.Numero;
    doc.strNumero = r.strNumero;
    doc.Fecha = d.Fecha;
    // A charge of 10 March with a 30 day term falls due on 9 April, and one whose term has no days
    // falls due on its own date. A mass charge is dated by its term as well, although the term
    // itself is not written below.
    doc.FechaVencimiento = d.Fecha.addDays(diasVencimiento(d.IdTermino));
    doc.IdContacto = d.IdContacto;
    doc.IdMoneda = d.IdMoneda;
    // The rate is read again at the save, unless the user typed one.
    doc.Tasa = d.TasaEscrita ? d.Tasa : tasaActual(d.IdMoneda);
    doc.TasaL = d.TasaL;
    doc.Monto = d.Monto;
    doc.Referencia = d.Referencia;
    if (!masivo) {
        doc.IdTermino = d.IdTermino;
        doc.TipoCF = d.TipoCF;
    }
    // The three links stay at zero because a charge stands on its own; the counter payment is the
    // one that points back to it.
    doc.IdSucursalLink = doc.IdDocumentoLink = doc.IdTransaccionLink = 0;
    // The customer charge ends in this branch: it takes no fiscal number and no counter payment,
    // so the NCF and IdPago of the result stay empty and 0.
    if (cxc_) {
        doc.IdVendedor = d.IdVendedor;
        doc.Replicar = doc.Publicar = !masivo;
        l.insertarDocumento(doc);
        return r;
    }
    // "01" keeps the number of the supplier's invoice; other types take the next one when the
    // branch issues them for this document.
    r.NCF = d.NCF;
    if (d.TipoCF != u"01") {
        // The number typed is dropped before the branch is asked, so a type for which the branch
        // issues nothing is saved without one.
        r.NCF.clear();
        if (numeracion.documentoEmiteNCF(idDocumento())) {
            const ComprobanteFiscal c = numeracion.generarNCF(d.TipoCF);
            r.NCF = c.NCF;
            r.MsgMinimo = c.MsgMinimo;
        }
    }
    // clear() leaves a null QString, and the column is given empty text instead of NULL.
    doc.NCF = r.NCF.isNull() ? QStringLiteral("") : r.NCF;
    doc.TotalImpuesto = d.Impuesto;
    l.insertarDocumento(doc);
    // These columns are not among those set on `doc`, so they are written by an UPDATE that needs
    // the row just inserted.
    db::Parametros p = columnasCxp(d);
    p.push_back({"c", sesion_.IdCompania});
    p.push_back({"s", sesion_.IdSucursal});
    p.push_back({"i", r.Id});
    cx_.modificar(
        QStringLiteral("UPDATE CxpTransacciones SET SubTotal = :st, TotalOtrosImpuestos = :oi, "
                       "PctRetencionImpuesto = :pr, TipoCG = :cg, IdCuenta = :cu, IdCuentaImp = :ci, "
                       "IdCuentaRet = :cr WHERE IdCompania = :c AND IdSucursal = :s AND IdCxpTransaccion = :i"),
        p);
    // A new charge goes by the amount to pay alone; the days of the term are not looked at here,
    // as modificar does.
    if (d.MontoAPagar > Dinero()) escribirPago(d, r.Id, r);
    return r;
}

// Balance holds the whole charge and not what the payment leaves: 400.00 paid on a charge of
// 1,000.00 gives a Balance of 1,000.00 and an Aplicado of 400.00.
Aplicacion CargoABalance::aplicacionDePago(const DatosCargo &d, int idCargo) const {
    Aplicacion a;
    a.IdSucursalLink = sesion_.IdSucursal;
    a.IdLink = idCargo;
    a.Balance = a.BalanceConv = d.Monto;
    a.Aplicado = d.MontoAPagar.redondear(2);
    a.Tasa = d.Tasa;
    return a;
}

// The id is taken before the number, as for the charge. The payment's row must exist before
// aplicar, which works on the id that insertarDocumento returns.
void CargoABalance::escribirPago(const DatosCargo &d, int idCargo, CargoGrabado &r) {
    LibroCuentas l = libro();
    DocumentoLibro p = documentoDePago(d, IdPago, sesion_.IdSucursal, IdCargoCxp, idCargo);
    p.Id = l.tomarId();
    Numeracion numeracion(cx_, sesion_);
    p.Numero = numeracion.proximoNumero(IdPago, true);
    p.strNumero = numeracion.aplicarMascarilla(IdPago, p.Numero);
    r.IdPago = l.insertarDocumento(p);
    l.aplicar(r.IdPago, aplicacionDePago(d, idCargo));
}

// The rows come lowest id first, and modificar relies on that order when it puts the new amount
// back on the first one.
std::vector<int> CargoABalance::detallesDe(int idPago) {
    std::vector<int> r;
    for (QSqlQuery q = cx_.ejecutar(QStringLiteral("SELECT IdCxpTransaccionDetalle FROM CxpTransaccionesDetalle WHERE "
                                                   "IdCompania = :c AND IdSucursal = :s AND IdCxpTransaccion = :i "
                                                   "ORDER BY IdCxpTransaccionDetalle"),
                                    {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", idPago}});
         q.next();)
        r.push_back(q.value(0).toInt());
    return r;
}

// The order of steps matters: turn, state check, payment's application taken back, charge updated,
// payment settled. The days come from the caller and do two jobs here, setting the due date and
// deciding whether a counter payment may exist.
CargoGrabado CargoABalance::modificar(const DatosCargo &tecleado, int diasVencimiento) {
    const DatosCargo d = alCentavo(tecleado);
    // The ids row before the charge's rows: the lock order of every save.
    Numeracion(cx_, sesion_).tomarTurno();
    // Under the row's lock, before anything is written: a charge voided, posted or changed at
    // another workstation since its load is refused with the refusal of a load.
    EstadoDeDocumento estado(cx_, cxc_ ? TablaConEstado::cxcTransacciones() : TablaConEstado::cxpTransacciones());
    const ClaveDocumento clave{sesion_.IdCompania, sesion_.IdSucursal, idDocumento(), d.Id};
    // A refusal that brings no text of its own is told as a document that does not exist.
    if (const auto rechazo = estado.actualizarSiPermite(Operacion::Modificar, clave, {}, d.Marca))
        throw BalanceInsuficiente(rechazo->mensaje.isEmpty() ? QStringLiteral("El documento a aplicar no existe.")
                                                             : rechazo->mensaje);
    LibroCuentas l = libro();
    CargoGrabado r;
    r.Id = d.Id;
    // The counter payment's application is taken back first, so the charge's new amount is checked
    // against what other documents apply to it alone.
    // Found under the supplier saved, which the user may have changed.
    const int pago =
        cxc_ ? 0
             : BuscarPago(cx_.valor(QStringLiteral("SELECT IdSuplidor FROM CxpTransacciones WHERE IdCompania = :c AND "
                                                   "IdSucursal = :s AND IdCxpTransaccion = :i"),
                                    {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", d.Id}})
                              .toString(),
                          d.Id);
    // Both the payment and its rows are looked up before the UPDATE below, which may put another
    // supplier on the charge; after it, the search by the saved supplier would come too late.
    const std::vector<int> detalles = pago ? detallesDe(pago) : std::vector<int>{};
    for (int det : detalles) {
        // The application rows are taken back in place and not deleted, so the end of the method
        // can use the first one again.
        Aplicacion cero;
        cero.Tasa = d.Tasa;
        l.reaplicar(pago, det, cero);
    }
    // The balance the charge would have with its new amount. With 300.00 paid by other documents,
    // a new amount of 250.00 gives -50.00 and is refused, while 300.00 gives 0 and passes. Totals
    // that are NULL count as 0.
    const QString saldoNoNegativo = cx_.dialecto().redondear(
        QStringLiteral("(:mo2 + COALESCE(TotalDebito, 0) - COALESCE(TotalCredito, 0) - COALESCE(TotalPagado, 0))"));
    db::Parametros p{{"ct", d.IdContacto}, {"m", d.IdMoneda},
                     {"t", d.Tasa},        {"r", textoONulo(d.Referencia)},
                     {"f", d.Fecha},       {"v", d.Fecha.addDays(diasVencimiento)},
                     {"mo", d.Monto},      {"u", sesion_.Usuario},
                     {"tl", d.TasaL},      {"te", textoONulo(d.IdTermino)}};
    QString texto;
    if (cxc_) {
        // The balance test sits in the WHERE, so the check and the write are one statement and a
        // refusal shows as no row changed. The 26 here and the 31 below must stay equal to
        // IdCargoCxc and IdCargoCxp. This text also sets both replication marks, even on a charge
        // that a mass run wrote without them.
        texto =
            QStringLiteral("UPDATE CxcTransacciones SET IdCliente = :ct, IdMoneda = :m, Tasa = :t, Referencia = :r, "
                           "Fecha = :f, FechaVencimiento = :v, Monto = :mo, ModificadoPor = :u, ModificadoEn = %1, "
                           "TasaL = :tl, IdTermino = :te, IdVendedor = :ve, Replicar = 1, Publicar = 1 WHERE "
                           "IdCompania = :c AND IdSucursal = :s AND IdDocumento = 26 AND IdCxcTransaccion = :i AND "
                           "COALESCE(Status, 'A') <> 'N' AND %2 >= 0");
        p.push_back({"ve", textoONulo(d.IdVendedor)});
    } else {
        // A modified charge's fiscal type is that of its number.
        const QString tipo = d.NCF.isEmpty() ? QStringLiteral("") : d.NCF.mid(9, 2);
        texto =
            QStringLiteral("UPDATE CxpTransacciones SET IdSuplidor = :ct, IdMoneda = :m, Tasa = :t, Referencia = :r, "
                           "Fecha = :f, FechaVencimiento = :v, Monto = :mo, ModificadoPor = :u, ModificadoEn = %1, "
                           "TasaL = :tl, IdTermino = :te, SubTotal = :st, TotalImpuesto = :im, "
                           "TotalOtrosImpuestos = :oi, NCF = :ncf, TipoCF = :tcf, TipoCG = :cg, "
                           "PctRetencionImpuesto = :pr, IdCuenta = :cu, IdCuentaImp = :ci, IdCuentaRet = :cr WHERE "
                           "IdCompania = :c AND IdSucursal = :s AND IdDocumento = 31 AND IdCxpTransaccion = :i AND "
                           "COALESCE(Status, 'A') <> 'N' AND %2 >= 0");
        for (db::Parametro &x : columnasCxp(d))
            p.push_back(std::move(x));
        p.push_back({"im", d.Impuesto});
        p.push_back({"ncf", d.NCF.isNull() ? QStringLiteral("") : d.NCF});
        // The type is the two characters of the NCF from index 9, so the TipoCF held in the header
        // is not used when a supplier charge is modified.
        p.push_back({"tcf", tipo});
        r.NCF = d.NCF;
    }
    p.push_back({"c", sesion_.IdCompania});
    p.push_back({"s", sesion_.IdSucursal});
    p.push_back({"i", d.Id});
    // The amount is bound twice: "mo" is the value to store and "mo2" feeds the balance test.
    p.push_back({"mo2", d.Monto});
    if (cx_.modificar(texto.arg(cx_.dialecto().ahora(), saldoNoNegativo), p) != 1) {
        // One failed condition can have several causes, told apart in this order: the row is gone,
        // the new amount is negative, or other documents apply more than the new amount covers.
        const QVariant numero =
            cx_.valor(QStringLiteral("SELECT strNumero FROM %1 WHERE IdCompania = :c AND IdSucursal = :s AND %2 = :i")
                          .arg(cxc_ ? QStringLiteral("CxcTransacciones") : QStringLiteral("CxpTransacciones"),
                               l.descripcion().id),
                      {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", d.Id}});
        if (!numero.isValid()) throw BalanceInsuficiente(QStringLiteral("El documento a aplicar no existe."));
        if (d.Monto < Dinero()) throw BalanceInsuficiente(MensajeMontoNegativo);
        throw BalanceInsuficiente(
            QStringLiteral("El monto aplicado excede el balance del documento %1.").arg(numero.toString()));
    }
    // Stamped with the server's clock: the mark still moves.
    if (d.Marca) estado.moverMarca(clave, *d.Marca);
    if (cxc_) return r;
    const Dinero monto = d.MontoAPagar.redondear(2);
    // A counter payment needs both a term of 0 days and an amount above zero. Moving a charge from
    // 0 to 30 days therefore voids the payment it had, even if an amount to pay is still filled
    // in.
    if (diasVencimiento != 0 || monto <= Dinero()) {
        // A payment no longer made: voided, its application already taken back above.
        if (pago) l.anular(pago);
        return r;
    }
    // The charge had no counter payment until now, so one is written as for a new charge.
    if (!pago) {
        escribirPago(d, d.Id, r);
        return r;
    }
    // The payment keeps its id; its header is rewritten first and its application put back after.
    r.IdPago = pago;
    LibroCxp(cx_, sesion_).reescribirPago(pago, documentoDePago(d, IdPago, sesion_.IdSucursal, IdCargoCxp, d.Id));
    const Aplicacion a = aplicacionDePago(d, d.Id);
    // The first row, taken back above, carries the amount again, and further rows stay taken back.
    // A payment found without rows gets a new one.
    if (detalles.empty())
        l.aplicar(pago, a);
    else
        l.reaplicar(pago, detalles.front(), a);
    return r;
}

AnulacionDeCargo CargoABalance::anular(int id, const std::optional<QString> &marca) {
    Numeracion(cx_, sesion_).tomarTurno();
    // Under the row's lock, before anything is written: a charge voided, or changed at another
    // workstation since it was found, stays as that workstation left it.
    if (const auto rechazo =
            EstadoDeDocumento(cx_, cxc_ ? TablaConEstado::cxcTransacciones() : TablaConEstado::cxpTransacciones())
                .bloquearSiPermite(Operacion::Anular, {sesion_.IdCompania, sesion_.IdSucursal, idDocumento(), id},
                                   marca)) {
        // A charge already voided is an answer for the caller, while one changed elsewhere is
        // thrown with its text. Any other refusal is read as a charge that does not exist.
        if (rechazo->motivo == RechazoDeEstado::Motivo::Nulo) return AnulacionDeCargo::Nulo;
        if (rechazo->motivo == RechazoDeEstado::Motivo::Modificado) throw BalanceInsuficiente(rechazo->mensaje);
        return AnulacionDeCargo::NoExiste;
    }
    LibroCuentas l = libro();
    // The contact is read from the saved row because BuscarPago needs the supplier as stored.
    // Table and column names come from the ledger's description, so one query serves both sides.
    const auto fila = cx_.primeraFila(
        QStringLiteral("SELECT Status, %1 FROM %2 WHERE IdCompania = :c AND IdSucursal = :s AND %3 = :i")
            .arg(l.descripcion().contacto, l.descripcion().tabla, l.descripcion().id),
        {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", id}});
    if (!fila) return AnulacionDeCargo::NoExiste;
    if (fila->value(0).toString() == u"N") return AnulacionDeCargo::Nulo;
    // The counter payment goes with its charge; other documents' applications refuse the void.
    if (!cxc_)
        if (const int pago = BuscarPago(fila->value(1).toString(), id); pago != 0) l.anular(pago);
    // By now the counter payment may already be voided, so this refusal has to undo that as well,
    // through the caller's rollback.
    if (!l.anular(id)) throw BalanceInsuficiente(MensajeConAplicaciones);
    return AnulacionDeCargo::Anulado;
}

// Goes from the application rows to the payment P that owns them and the charge F they point to.
// Only an active payment of this supplier marked PagoDinamico and not EsLiquidacion counts, which
// leaves ordinary payments applied to the same charge alone. The ORDER BY makes the single row
// taken the same one each time, and no row reads as 0.
int CargoABalance::BuscarPago(const QString &IdContacto, int IdCxpTransaccionLink) {
    return cx_
        .valor(cx_.dialecto().limite(
                   QStringLiteral(
                       "SELECT P.IdCxpTransaccion FROM CxpTransaccionesDetalle A JOIN CxpTransacciones P ON "
                       "P.IdCompania = A.IdCompania AND P.IdSucursal = A.IdSucursal AND P.IdCxpTransaccion = "
                       "A.IdCxpTransaccion JOIN CxpTransacciones F ON F.IdCompania = A.IdCompania AND F.IdSucursal = "
                       "A.IdSucursalLink AND F.IdCxpTransaccion = A.IdCxpTransaccionLink WHERE P.IdCompania = :c AND "
                       "A.IdSucursalLink = :s AND A.IdCxpTransaccionLink = :l AND P.IdDocumento = 10 AND "
                       "F.IdDocumento = 31 AND P.IdSuplidor = :sp AND P.Status = 'A' AND P.PagoDinamico = 1 AND "
                       "COALESCE(P.EsLiquidacion, 0) = 0 ORDER BY P.IdSucursal, P.IdCxpTransaccion"),
                   1),
               {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"l", IdCxpTransaccionLink}, {"sp", IdContacto}})
        .toInt();
}

} // namespace velmar
