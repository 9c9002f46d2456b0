/*
 * Keeps a ledger of account documents, receivable or payable, and the applications by which one
 * document settles another. An application is a detail row whose amounts also stand in the totals
 * of two header rows, the settling one and the settled one, so what is written here has to keep
 * the three in step. Amounts pass from conversion into the settled row's currency, through a
 * conditional update that refuses a negative balance, to the stored detail, and undoing works from
 * that stored detail. Conversion leftovers are noted per row while undoing and cleared after the
 * details are rewritten. The invoice side builds on this with its receivable rows and counter
 * receipt.
 */
#include "LibroCuentas.h"

#include "ContadoresJuntos.h"
#include "ConversionDeAplicacion.h"
#include "Numeracion.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>
#include <utility>

namespace velmar {

// Describes the receivables ledger: table, key and contact column names that fill the SQL
// templates, plus the two id counters. The closing true is the flag that adds the till columns on
// insert and picks the receivables' document kinds in destinoDe. Built once, on the first call,
// and handed out by reference.
const DescripcionLibro &libroCxc() {
    static const DescripcionLibro d{QStringLiteral("CxcTransacciones"),
                                    QStringLiteral("CxcTransaccionesDetalle"),
                                    QStringLiteral("IdCxcTransaccion"),
                                    QStringLiteral("IdCxcTransaccionDetalle"),
                                    QStringLiteral("IdCxcTransaccionLink"),
                                    QStringLiteral("IdCliente"),
                                    db::IdInterno::IdCxcTransaccion,
                                    db::IdInterno::IdCxcTransaccionDetalle,
                                    true};
    return d;
}

// The payables counterpart, whose contact column is IdSuplidor. Its closing false leaves the
// seller and till columns out of the insert and makes destinoDe read kinds 13 and 14 instead of 7,
// 8 and 21.
const DescripcionLibro &libroCxp() {
    static const DescripcionLibro d{QStringLiteral("CxpTransacciones"),
                                    QStringLiteral("CxpTransaccionesDetalle"),
                                    QStringLiteral("IdCxpTransaccion"),
                                    QStringLiteral("IdCxpTransaccionDetalle"),
                                    QStringLiteral("IdCxpTransaccionLink"),
                                    QStringLiteral("IdSuplidor"),
                                    db::IdInterno::IdCxpTransaccion,
                                    db::IdInterno::IdCxpTransaccionDetalle,
                                    false};
    return d;
}

// The base class is initialized before the member, so the text is copied into runtime_error first
// and only then moved into mensaje_; the move cannot empty what the base reads.
BalanceInsuficiente::BalanceInsuficiente(QString mensaje)
    : std::runtime_error(mensaje.toStdString()), mensaje_(std::move(mensaje)) {}

namespace {
// These overloads turn a missing optional into an empty QVariant, which Qt SQL binds as NULL, so
// that "not given" stays distinct from a zero or a default date in the table.
QVariant opcional(const std::optional<int> &v) { return v ? QVariant(*v) : QVariant(); }
QVariant opcional(const std::optional<QDateTime> &v) { return v ? QVariant(*v) : QVariant(); }
QVariant opcional(const std::optional<Dinero> &v) { return v ? QVariant::fromValue(*v) : QVariant(); }
// Only a null QString becomes NULL here; a text that is empty but not null is stored as an empty
// text. reescribirPago has a stricter rule of its own.
QVariant textoONuloDelLibro(const QString &t) { return t.isNull() ? QVariant() : QVariant(t); }
// Returns the exception instead of throwing it, so call sites read as throw statements. Its type
// is the one moverTodos catches, so a row that does not exist also gets the earlier moves undone.
BalanceInsuficiente noExiste() { return BalanceInsuficiente(QStringLiteral("El documento a aplicar no existe.")); }

// What a row still owes, with a NULL column counted as zero: Monto 100, debit 10, credit 20 and
// paid 30 leave 60. For a settling document the same sum is the money it has not applied yet. The
// outer parentheses let callers append further terms to it.
const QString balanceSql = QStringLiteral(
    "(COALESCE(Monto, 0) + COALESCE(TotalDebito, 0) - COALESCE(TotalCredito, 0) - COALESCE(TotalPagado, 0))");
} // namespace

// Fills a template with this ledger's names, so one statement text serves receivables and
// payables. Each placeholder includes its closing brace, so {id} does not match inside {idD}. Only
// names go in this way; values travel as bound parameters.
QString LibroCuentas::sql(QString texto) const {
    return texto.replace(QStringLiteral("{T}"), d_.tabla)
        .replace(QStringLiteral("{D}"), d_.detalle)
        .replace(QStringLiteral("{idD}"), d_.idDetalle)
        .replace(QStringLiteral("{id}"), d_.id)
        .replace(QStringLiteral("{link}"), d_.idLink)
        .replace(QStringLiteral("{contacto}"), d_.contacto)
        .replace(QStringLiteral("{balance}"), balanceSql);
}

// The rate is read the first time a conversion needs it and kept for the life of the object, so a
// later change in Monedas is not seen by an instance that has already asked. Applications within
// one currency never get here.
double LibroCuentas::tasaCompania() const {
    if (!tasaCompania_)
        tasaCompania_ =
            cx_.valor(QStringLiteral("SELECT TasaActual FROM Monedas WHERE IdCompania = :c AND IdMoneda = :m"),
                      {{"c", sesion_.IdCompania}, {"m", sesion_.IdCMoneda}})
                .toDouble();
    return *tasaCompania_;
}

namespace {
// What a settling document's application puts on the row it settles, by the document's kind:
// credit notes credit it, debit notes and returned cheques add to it, the rest pay it.
enum class Destino { Pagado, Credito, Debito };
// The same number means different things in the two ledgers: 14 credits a payable row but counts
// as a payment in receivables, and 13 adds to a payable row but pays a receivable one. Kinds not
// named here fall through to Pagado, among them 6, the kind BuscarPago looks for.
Destino destinoDe(int idDocumento, bool cxc) {
    if (idDocumento == (cxc ? 8 : 14)) return Destino::Credito;
    if (cxc ? (idDocumento == 7 || idDocumento == 21) : idDocumento == 13) return Destino::Debito;
    return Destino::Pagado;
}
} // namespace

// Splits an application into what it adds to each total of the settled row. The discount goes to
// the credit total whatever the kind, and the net goes where destinoDe says. With net 90 and
// discount 10, a payment gives paid 90 and credit 10, a credit note gives credit 100, and a debit
// note gives debit 90 and credit 10.
LibroCuentas::Efecto LibroCuentas::efectoDe(int idDocumento, const MontosEnFila &m) const {
    Efecto e{Dinero(), m.descuento, Dinero()};
    switch (destinoDe(idDocumento, d_.conCaja)) {
    case Destino::Pagado:
        e.pagado = m.neto;
        break;
    case Destino::Credito:
        // Added, not assigned, because the credit already holds the discount.
        e.credito += m.neto;
        break;
    case Destino::Debito:
        e.debito = m.neto;
        break;
    }
    return e;
}

// Takes the branch's turn on the counters. aplicar and anular call it before they touch a header
// row, so that concurrent saves take their locks in one order rather than waiting on each other.
void LibroCuentas::tomarTurno() { db::Contadores(cx_).tomarTurno(sesion_.IdCompania, sesion_.IdSucursal); }

int LibroCuentas::tomarId() {
    return db::Contadores(cx_).proximoId(d_.idInterno, sesion_.IdCompania, sesion_.IdSucursal);
}

// Writes a new header row and returns its id. The number, the links and the amounts come ready in
// the document; nothing is applied here, so the row starts out owing its whole Monto.
int LibroCuentas::insertarDocumento(const DocumentoLibro &doc) {
    // An id reserved beforehand, as escribirFactura does for a whole invoice, is used as it is.
    // Otherwise one is taken from the counter now.
    const int id = doc.Id ? *doc.Id : tomarId();
    db::Parametros p{{"IdCompania", sesion_.IdCompania},
                     {"IdSucursal", sesion_.IdSucursal},
                     {"Id", id},
                     {"IdDocumento", doc.IdDocumento},
                     {"Numero", doc.Numero},
                     {"strNumero", doc.strNumero},
                     {"Fecha", doc.Fecha},
                     {"FechaVencimiento", opcional(doc.FechaVencimiento)},
                     {"Contacto", doc.IdContacto},
                     {"IdMoneda", doc.IdMoneda},
                     {"Tasa", doc.Tasa},
                     {"TasaL", doc.TasaL},
                     {"Monto", doc.Monto},
                     {"TotalImpuesto", opcional(doc.TotalImpuesto)},
                     {"Referencia", textoONuloDelLibro(doc.Referencia)},
                     {"FormaDePago", textoONuloDelLibro(doc.FormaDePago)},
                     {"Banco", textoONuloDelLibro(doc.Banco)},
                     {"Comentario", textoONuloDelLibro(doc.Comentario)},
                     {"NCF", textoONuloDelLibro(doc.NCF)},
                     {"TipoCF", textoONuloDelLibro(doc.TipoCF)},
                     {"IdTermino", textoONuloDelLibro(doc.IdTermino)},
                     {"Turno", doc.Turno},
                     {"IdSucursalLink", opcional(doc.IdSucursalLink)},
                     {"IdDocumentoLink", opcional(doc.IdDocumentoLink)},
                     {"IdTransaccionLink", opcional(doc.IdTransaccionLink)},
                     {"PagoDinamico", doc.PagoDinamico},
                     {"Usuario", sesion_.Usuario},
                     {"Usuario2", sesion_.Usuario},
                     {"Replicar", doc.Replicar},
                     {"Publicar", doc.Publicar}};
    // The order of these names must match the order of the values below, since the insert pairs
    // them by position. {id} and {contacto} are still placeholders at this point.
    QString columnas = QStringLiteral(
        "IdCompania, IdSucursal, {id}, IdDocumento, Numero, strNumero, Fecha, FechaVencimiento, {contacto}, IdMoneda, "
        "Tasa, TasaL, Monto, TotalPagado, TotalCredito, TotalDebito, TotalDescuento, TotalImpuesto, Referencia, "
        "FormaDePago, Banco, Comentario, NCF, TipoCF, IdTermino, Turno, IdSucursalLink, IdDocumentoLink, "
        "IdTransaccionLink, PagoDinamico, Status, Posteado, AgregadoPor, AgregadoEn, ModificadoPor, ModificadoEn, "
        "Replicar, Publicar");
    const QString ahora = cx_.dialecto().ahora();
    // The four zeros are the paid, credit, debit and discount totals. 'A' makes the row active and
    // the 0 after it leaves it unposted. %1 is the dialect's expression for the current time, put
    // in as SQL text because it is computed by the server and cannot be bound.
    QString valores =
        QStringLiteral(":IdCompania, :IdSucursal, :Id, :IdDocumento, :Numero, :strNumero, :Fecha, :FechaVencimiento, "
                       ":Contacto, :IdMoneda, :Tasa, :TasaL, :Monto, 0, 0, 0, 0, :TotalImpuesto, :Referencia, "
                       ":FormaDePago, :Banco, :Comentario, :NCF, :TipoCF, :IdTermino, :Turno, :IdSucursalLink, "
                       ":IdDocumentoLink, :IdTransaccionLink, :PagoDinamico, 'A', 0, :Usuario, %1, :Usuario2, %1, "
                       ":Replicar, :Publicar")
            .arg(ahora);
    // The seller and till columns are written for receivables only. Both lists grow here together
    // and in the same order.
    if (d_.conCaja) {
        columnas += QStringLiteral(", IdVendedor, IdCaja, SecDeCaja, RefDeCaja");
        valores += QStringLiteral(", :IdVendedor, :IdCaja, :SecDeCaja, :RefDeCaja");
        p.emplace_back("IdVendedor", textoONuloDelLibro(doc.IdVendedor));
        p.emplace_back("IdCaja", textoONuloDelLibro(doc.IdCaja));
        p.emplace_back("SecDeCaja", opcional(doc.SecDeCaja));
        p.emplace_back("RefDeCaja", textoONuloDelLibro(doc.RefDeCaja));
    }
    // The two lists go into the template before sql() runs, because the column list carries
    // placeholders of its own that still have to be replaced.
    cx_.modificar(sql(QStringLiteral("INSERT INTO {T} (%1) VALUES (%2)").arg(columnas, valores)), p);
    return id;
}

// Rewrites the header of an existing payment in place, keeping its id, number and totals, and
// makes it active again. Monto changes without a look at what is already applied, so a caller that
// lowers it takes the applications back first, as modificarFactura does.
void LibroCuentas::reescribirPago(int idPago, const DocumentoLibro &p) {
    // A text left empty and one never given are the same: no value.
    const auto valorONulo = [](const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); };
    // The document kind is part of the condition, so an id that belongs to another kind of
    // document is left alone. Without Replicar the two publishing flags keep the values they have.
    cx_.modificar(
        sql(QStringLiteral("UPDATE {T} SET IdMoneda = :m, Tasa = :t, Fecha = :f, {contacto} = :ct, "
                           "Monto = :mo, Referencia = :r, FormaDePago = :fp, Banco = :b, Status = 'A', "
                           "ModificadoPor = :u, ModificadoEn = %1%2 WHERE IdCompania = :c AND IdSucursal = "
                           ":s AND {id} = :i AND IdDocumento = :d"))
            .arg(cx_.dialecto().ahora(), p.Replicar ? QStringLiteral(", Replicar = 1, Publicar = 1") : QString()),
        {{"m", p.IdMoneda},
         {"t", p.Tasa},
         {"f", p.Fecha},
         {"ct", p.IdContacto},
         {"mo", p.Monto},
         {"r", valorONulo(p.Referencia)},
         {"fp", valorONulo(p.FormaDePago)},
         {"b", valorONulo(p.Banco)},
         {"u", sesion_.Usuario},
         {"c", sesion_.IdCompania},
         {"s", sesion_.IdSucursal},
         {"i", idPago},
         {"d", p.IdDocumento}});
}

// Reads the rounded balance of one row. The branch is an argument because a settled row may belong
// to another branch than the session's; the company is the session's.
Dinero LibroCuentas::balance(int idSucursal, int id) {
    return Dinero::desdeVariant(
        cx_.valor(sql(QStringLiteral("SELECT %1 FROM {T} WHERE IdCompania = :c AND IdSucursal = :s AND {id} = :i")
                          .arg(cx_.dialecto().redondear(balanceSql))),
                  {{"c", sesion_.IdCompania}, {"s", idSucursal}, {"i", id}}));
}

// Runs several moves as a unit as far as refusals go: either they all stand or, when one is
// refused, the earlier ones are reversed and the refusal goes on to the caller. The order given is
// the order run, which matters when two moves touch the same row.
void LibroCuentas::moverTodos(const std::vector<Movimiento> &movimientos) {
    // Declared outside the try so the handler knows how far the loop got. The refused move changed
    // no row and is not counted: if the one at index 2 fails, indexes 1 and 0 are undone.
    size_t hechos = 0;
    try {
        for (; hechos < movimientos.size(); ++hechos) {
            const Movimiento &m = movimientos[hechos];
            mover(m.idSucursal, m.id, m.efecto, m.replicar);
        }
    } catch (const BalanceInsuficiente &) {
        // Undone in reverse order; each undo restores a state the row already held.
        while (hechos-- > 0) {
            const Movimiento &m = movimientos[hechos];
            mover(m.idSucursal, m.id, -m.efecto, m.replicar);
        }
        // Rethrows the original refusal, so the caller learns which document was short.
        throw;
    }
}

// Adds an effect to the three totals of one row, or takes it back when the amounts are negative,
// in a single conditional update. It passes only if the resulting balance and each of the three
// totals stay within their limits. With a balance of 100, an effect of paid 90 and credit 10 lands
// on 0 and is accepted; paid 90.01 and credit 10 is refused.
void LibroCuentas::mover(int idSucursal, int id, Efecto e, bool replicar) {
    // Nothing to move means no statement at all: the row is not checked for existence and its
    // publishing flags stay as they are. Applications already brought to zero pass through here
    // when they are undone.
    if (e.pagado.esCero() && e.credito.esCero() && e.debito.esCero()) return;
    const db::Dialecto &dl = cx_.dialecto();
    // Taking an application back from a void row may leave it below zero: what other documents
    // still apply to it has to stay visible there.
    const bool devolucion = e.pagado <= Dinero() && e.credito <= Dinero() && e.debito <= Dinero();
    // The same three amounts are bound under several names so that no placeholder is repeated
    // within the statement. The names ending in 2 serve the balance test and those ending in 3 the
    // test on each total; the loop below adds the ones used in the assignments.
    db::Parametros p{{"c", sesion_.IdCompania}, {"s", idSucursal},  {"i", id},
                     {"p2", e.pagado},          {"cr2", e.credito}, {"de2", e.debito},
                     {"p3", e.pagado},          {"cr3", e.credito}, {"de3", e.debito}};
    // A take-back that finds a total short by less than a cent (a row an older rule left so) leaves
    // it at zero rather than refusing the undo.
    QStringList asignaciones;
    // Builds one assignment per total. The names here have to agree with the column each amount
    // belongs to, as the conditions further down use the same three prefixes.
    for (const auto &[columna, nombre, monto] :
         {std::tuple{"TotalPagado", "p", e.pagado}, std::tuple{"TotalCredito", "cr", e.credito},
          std::tuple{"TotalDebito", "de", e.debito}}) {
        const QString suma = QStringLiteral("COALESCE(%1, 0) + :%2").arg(QLatin1String(columna), QLatin1String(nombre));
        p.emplace_back(nombre, monto);
        // An ordinary application writes the plain sum, since the conditions of the update already
        // demand a result of zero or more. The CASE below is for take-backs alone.
        if (!devolucion) {
            asignaciones << QStringLiteral("%1 = %2").arg(QLatin1String(columna), suma);
            continue;
        }
        const QString nombre4 = QLatin1String(nombre) + u'4';
        p.emplace_back(nombre4, QVariant::fromValue(monto));
        // A total that comes out negative after rounding is written as zero; any other is written
        // as the unrounded sum, so small decimals are not lost on the way.
        asignaciones << QStringLiteral("%1 = CASE WHEN %2 < 0 THEN 0 ELSE %3 END")
                            .arg(QLatin1String(columna),
                                 dl.redondear(
                                     QStringLiteral("COALESCE(%1, 0) + :%2").arg(QLatin1String(columna), nombre4)),
                                 suma);
    }
    // The lower limit for each resulting total. A take-back may fall short by less than a cent,
    // and the CASE above then stores the zero; anything that adds to a total gets no such margin.
    const QString minimo = devolucion ? QStringLiteral(" > -0.01") : QStringLiteral(" >= 0");
    // One statement: the row is locked by the update itself and the condition is checked on the
    // version it changes, so a concurrent application is either seen or waited for.
    const int filas = cx_.modificar(
        sql(QStringLiteral("UPDATE {T} SET ") + asignaciones.join(QStringLiteral(", ")) +
            (replicar ? QStringLiteral(", Replicar = 1, Publicar = 1") : QString()) +
            QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND {id} = :i AND (") +
            dl.redondear(balanceSql + QStringLiteral(" - :p2 - :cr2 + :de2")) + QStringLiteral(" >= 0") +
            (devolucion ? QStringLiteral(" OR Status = 'N'") : QString()) + QStringLiteral(") AND ") +
            dl.redondear(QStringLiteral("COALESCE(TotalPagado, 0) + :p3")) + minimo + QStringLiteral(" AND ") +
            dl.redondear(QStringLiteral("COALESCE(TotalCredito, 0) + :cr3")) + minimo + QStringLiteral(" AND ") +
            dl.redondear(QStringLiteral("COALESCE(TotalDebito, 0) + :de3")) + minimo),
        p);
    // No row changed means either that the row does not exist or that a condition failed. The
    // update cannot tell which, so rechazar finds out and throws.
    if (filas != 1) rechazar(idSucursal, id);
}

// Always leaves by an exception: one for a row that is not there, another that names the document
// whose balance would be exceeded. Callers count on it not returning.
void LibroCuentas::rechazar(int idSucursal, int id) {
    const QVariant numero = cx_.valor(
        sql(QStringLiteral("SELECT strNumero FROM {T} WHERE IdCompania = :c AND IdSucursal = :s AND {id} = :i")),
        {{"c", sesion_.IdCompania}, {"s", idSucursal}, {"i", id}});
    // An invalid value means that no row was read. A row whose strNumero is NULL still gives a
    // valid QVariant, and so goes on to the balance message with an empty number.
    if (!numero.isValid()) throw noExiste();
    throw SaldoExcedido(QStringLiteral("El monto aplicado excede el balance del documento %1.").arg(numero.toString()));
}

namespace {
struct Moneda {
    QString IdMoneda;
    double Tasa = 1;
    bool replicar = false;
};
} // namespace

// Applies part of one document to a row when the caller knows nothing but their ids. It reads
// currency, rate and kind of both, takes the turn and leaves the work to aplicarEntre. Returns the
// id of the detail row, or 0 when there was nothing to apply.
int LibroCuentas::aplicar(int idDocumento, const Aplicacion &a, bool replicar) {
    // Zero and negative amounts end here, before any read or lock. Taking back is done through
    // reaplicar, deshacerAplicaciones or anular.
    if (a.Aplicado <= Dinero()) return 0;
    // The settling document and the settled row in one read (one row when they are the same).
    std::optional<Partes> cabecera, fila;
    cx_.recorrer(sql(QStringLiteral("SELECT IdSucursal, {id}, IdMoneda, Tasa, IdDocumento FROM {T} WHERE IdCompania = "
                                    ":c AND ((IdSucursal = :s AND {id} = :i) OR (IdSucursal = :sl AND {id} = :l))")),
                 {{"c", sesion_.IdCompania},
                  {"s", sesion_.IdSucursal},
                  {"i", idDocumento},
                  {"sl", a.IdSucursalLink},
                  {"l", a.IdLink}},
                 [&](const QSqlQuery &q) {
                     const Partes l{q.value(2).toString(), q.value(3).toDouble(), q.value(4).toInt()};
                     const int sucursal = q.value(0).toInt(), id = q.value(1).toInt();
                     // Two separate tests rather than an else, so that a single row fills both
                     // sides when a document is applied to itself.
                     if (sucursal == sesion_.IdSucursal && id == idDocumento) cabecera = l;
                     if (sucursal == a.IdSucursalLink && id == a.IdLink) fila = l;
                 });
    if (!cabecera || !fila) throw noExiste();
    // The detail id is taken below; its row is locked before the rows moved, in the order of every save.
    tomarTurno();
    return aplicarEntre(idDocumento, *cabecera, *fila, a, replicar);
}

// Does the application with both sides already known, which spares escribirRecibo from reading
// back rows it has just written. The settling document's paid total grows by Aplicado in its own
// currency; the settled row takes the converted net and discount, routed by the settling
// document's kind. Both moves come before the detail insert, so a refusal leaves no detail row
// behind.
int LibroCuentas::aplicarEntre(int idDocumento, const Partes &cabecera, const Partes &fila, const Aplicacion &a,
                               bool replicar) {
    // Tested again because escribirRecibo comes straight here, also when the row had nothing left
    // to owe. The receipt then stands without an application.
    if (a.Aplicado <= Dinero()) return 0;
    const QString monedaDoc = cabecera.IdMoneda;
    const double tasaDoc = cabecera.Tasa;
    const QString monedaFila = fila.IdMoneda;
    // The row's rate is chosen in this order: the one the caller gives, then the document's own if
    // both share a currency, then the current rate in Monedas for the row's currency.
    double tasaFila = tasaDoc;
    if (a.Tasa)
        tasaFila = *a.Tasa;
    else if (monedaFila != monedaDoc)
        tasaFila = cx_.valor(QStringLiteral("SELECT TasaActual FROM Monedas WHERE IdCompania = :c AND IdMoneda = :m"),
                             {{"c", sesion_.IdCompania}, {"m", monedaFila}})
                       .toDouble();

    // Amounts the caller has already converted are taken as they are. Otherwise they are worked
    // out from both currencies; the company's rate is asked for only when the currencies differ,
    // so the common case costs no extra query.
    const MontosEnFila enFila =
        a.EnFila
            ? *a.EnFila
            : montosEnFila(a.Aplicado, a.Descuento, a.Balance, a.BalanceConv,
                           {monedaDoc, tasaDoc, monedaFila, tasaFila, monedaDoc == monedaFila ? 1.0 : tasaCompania()});
    // The settling document may not apply more than it holds, nor the settled row take more than it owes.
    moverTodos({{sesion_.IdSucursal, idDocumento, {a.Aplicado, Dinero(), Dinero()}, false},
                {a.IdSucursalLink, a.IdLink, efectoDe(cabecera.IdDocumento, enFila), replicar}});

    // An id reserved together with the header ids is used if there is one. Otherwise it is taken
    // now, which is why aplicar takes its turn before the rows are moved.
    const int idDetalle =
        a.IdDetalle ? *a.IdDetalle
                    : db::Contadores(cx_).proximoId(d_.idInternoDetalle, sesion_.IdCompania, sesion_.IdSucursal);
    // The detail keeps what an undo will need: the row's currency and rate, and in SaldoFila and
    // DescuentoFila the exact amounts added to the settled row. Saldo is in the document's
    // currency and excludes the discount: Aplicado 100 with Descuento 10 stores 90. BalanceSI and
    // BalanceConvSI repeat the plain balances when not given.
    cx_.modificar(sql(QStringLiteral(
                      "INSERT INTO {D} (IdCompania, IdSucursal, {id}, {idD}, {link}, IdSucursalLink, IdMoneda, Tasa, "
                      "Balance, BalanceConv, BalanceSI, BalanceConvSI, Aplicado, PctDescuento, Descuento, Saldo, "
                      "SaldoFila, DescuentoFila) VALUES (:c, :s, :i, :d, :l, :sl, :m, :t, :b, :bc, :bsi, :bcsi, :a, "
                      ":pd, :de, :sa, :sf, :df)")),
                  {{"c", sesion_.IdCompania},
                   {"s", sesion_.IdSucursal},
                   {"i", idDocumento},
                   {"d", idDetalle},
                   {"l", a.IdLink},
                   {"sl", a.IdSucursalLink},
                   {"m", monedaFila},
                   {"t", tasaFila},
                   {"b", a.Balance},
                   {"bc", a.BalanceConv},
                   {"bsi", a.BalanceSI.value_or(a.Balance)},
                   {"bcsi", a.BalanceConvSI.value_or(a.BalanceConv)},
                   {"a", a.Aplicado},
                   {"pd", a.PctDescuento},
                   {"de", a.Descuento},
                   {"sa", a.Aplicado - a.Descuento},
                   {"sf", enFila.neto},
                   {"df", enFila.descuento}});
    return idDetalle;
}

namespace {
// A stored application with the currencies it was made in.
struct Guardada {
    int idSucursalLink = 0, idLink = 0;
    Dinero aplicado, descuento;
    QString monedaDoc, monedaFila;
    double tasaDoc = 1, tasaFila = 1;
    // The settling document's own publishing flag, used for the settled row when the caller of an
    // undo does not say.
    bool replicar = false;
    int idDocumento = 0; // the settling document's kind
    Dinero balance, balanceConv;
    // What it added to the settled row; none on an application older than these columns.
    std::optional<MontosEnFila> enFila;
};

// Reads by position, so the indexes here and the column list of selectGuardada must change
// together. Index 9, the detail id, is selected but not read. If either of the last two columns is
// NULL the row amounts count as missing, and montosGuardados works them out from the stored rates.
Guardada leerGuardada(const QSqlRecord &r) {
    return {r.value(0).toInt(),
            r.value(1).toInt(),
            Dinero::desdeVariant(r.value(2)),
            Dinero::desdeVariant(r.value(3)),
            r.value(4).toString(),
            r.value(5).toString(),
            r.value(6).toDouble(),
            r.value(7).toDouble(),
            r.value(8).toInt() != 0,
            r.value(10).toInt(),
            Dinero::desdeVariant(r.value(11)),
            Dinero::desdeVariant(r.value(12)),
            r.value(13).isNull() || r.value(14).isNull()
                ? std::nullopt
                : std::optional(MontosEnFila{Dinero::desdeVariant(r.value(13)), Dinero::desdeVariant(r.value(14))})};
}

// The rates a stored application moved money with.
TasasDeAplicacion tasasGuardadas(const Guardada &g) { return {g.monedaDoc, g.tasaDoc, g.monedaFila, g.tasaFila, 1}; }

// What a stored application added to its row: as stored, or for one older than that by its amounts
// at the two rates it stores (÷ the header's rate × the row's, four decimals), never at today's.
MontosEnFila montosGuardados(const Guardada &g) {
    return g.enFila ? *g.enFila : montosAnteriores(g.aplicado, g.descuento, tasasGuardadas(g));
}

// One list of columns for the different ways of finding applications. The text ends in AND, so a
// condition has to follow. A.IdMoneda and A.Tasa are the settled row's side as stored when
// applying; H.IdMoneda and H.Tasa come from the settling header as it stands.
const QString selectGuardada = QStringLiteral(
    "SELECT A.IdSucursalLink, A.{link}, A.Aplicado, A.Descuento, H.IdMoneda, A.IdMoneda, H.Tasa, A.Tasa, "
    "H.Replicar, A.{idD}, H.IdDocumento, A.Balance, A.BalanceConv, A.SaldoFila, A.DescuentoFila FROM {D} A JOIN {T} H "
    "ON H.IdCompania = A.IdCompania "
    "AND H.IdSucursal = "
    "A.IdSucursal AND "
    "H.{id} = A.{id} WHERE A.IdCompania = :c AND ");
// The two directions of an application: deDocumento finds those a document makes, aFila those that
// land on a row. Both bind :s and :i, so the same key parameters fit either one.
const QString deDocumento = QStringLiteral("A.IdSucursal = :s AND A.{id} = :i");
const QString aFila = QStringLiteral("A.IdSucursalLink = :s AND A.{link} = :i");
} // namespace

// Changes a stored application in place, keeping its detail id and the row it points at. Unlike
// aplicar it accepts an amount of zero, which is how modificarFactura frees a row while keeping
// the detail for later use.
void LibroCuentas::reaplicar(int idDocumento, int idDetalle, const Aplicacion &a, bool replicar) {
    // Document and detail id are both required, so a detail of some other document is reported as
    // not existing.
    const auto r =
        cx_.primeraFila(sql(selectGuardada + deDocumento + QStringLiteral(" AND A.{idD} = :d")),
                        {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", idDocumento}, {"d", idDetalle}});
    if (!r) throw noExiste();
    const Guardada g = leerGuardada(*r);
    // Without a new rate the application keeps the one it was made with, not the one in force now.
    const double tasaFila = a.Tasa.value_or(g.tasaFila);
    // The settled row may be in another currency by now (a modified charge): the new application
    // is in the row's currency as it stands, and the stored one is taken back in its own.
    const QString monedaFila =
        cx_.valor(
               sql(QStringLiteral("SELECT IdMoneda FROM {T} WHERE IdCompania = :c AND IdSucursal = :s AND {id} = :i")),
               {{"c", sesion_.IdCompania}, {"s", g.idSucursalLink}, {"i", g.idLink}})
            .toString();
    // What the old application really added, taken from the stored amounts, so the take-back
    // mirrors it even if rates have changed since.
    const Efecto antes = efectoDe(g.idDocumento, montosGuardados(g));
    const MontosEnFila enFila = a.EnFila ? *a.EnFila
                                         : montosEnFila(a.Aplicado, a.Descuento, a.Balance, a.BalanceConv,
                                                        {g.monedaDoc, g.tasaDoc, monedaFila, tasaFila,
                                                         g.monedaDoc == monedaFila ? 1.0 : tasaCompania()});
    // The kind of the settling document does not change here, so old and new effects go to the
    // same totals. For a row of 100 settled in full and now rewritten to 80, the total goes from
    // 100 to 0 and then to 80; adding first would ask for 180 and be refused.
    const Efecto despues = efectoDe(g.idDocumento, enFila);
    // Take back first, so a row whose balance the old application used can hold the new one.
    moverTodos({{g.idSucursalLink, g.idLink, -antes, replicar},
                {sesion_.IdSucursal, idDocumento, {-g.aplicado, Dinero(), Dinero()}, false},
                {sesion_.IdSucursal, idDocumento, {a.Aplicado, Dinero(), Dinero()}, false},
                {g.idSucursalLink, g.idLink, despues, replicar}});
    // BalanceSI and BalanceConvSI are left out, so they keep the values from when the application
    // was first written.
    cx_.modificar(
        sql(QStringLiteral("UPDATE {D} SET IdMoneda = :m, Tasa = :t, Balance = :b, BalanceConv = :bc, "
                           "Aplicado = :a, PctDescuento = :pd, Descuento = :de, Saldo = :sa, SaldoFila = :sf, "
                           "DescuentoFila = :df WHERE IdCompania = :c AND IdSucursal = :s AND {id} = :i AND "
                           "{idD} = :d")),
        {{"m", monedaFila},
         {"t", tasaFila},
         {"b", a.Balance},
         {"bc", a.BalanceConv},
         {"a", a.Aplicado},
         {"pd", a.PctDescuento},
         {"de", a.Descuento},
         {"sa", a.Aplicado - a.Descuento},
         {"sf", enFila.neto},
         {"df", enFila.descuento},
         {"c", sesion_.IdCompania},
         {"s", sesion_.IdSucursal},
         {"i", idDocumento},
         {"d", idDetalle}});
    // Noted with the stored currencies and rates, because it is the take-back of the old
    // application that can leave a remainder.
    anotarResiduo(g.idSucursalLink, g.idLink, tasasGuardadas(g), replicar);
    // Comes after the detail is rewritten: the cleanup skips a row that still has a nonzero
    // application, and it has to see the new amounts to judge that.
    quitarResiduos();
}

// Removes the applications a document makes: the settled rows get their amounts back, the document
// recovers its unapplied money and the details are deleted. The document itself stays active,
// unlike in anular. Without an explicit replicar, the settling document's stored flag decides
// whether the settled rows are marked for publishing.
void LibroCuentas::deshacerAplicaciones(int idDocumento, std::optional<bool> replicar) {
    const db::Parametros clave{{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", idDocumento}};
    std::vector<Guardada> guardadas;
    // The whole list is read before the first move, since the moves run statements of their own on
    // this connection.
    for (QSqlQuery q = cx_.ejecutar(sql(selectGuardada + deDocumento + QStringLiteral(" ORDER BY A.{idD}")), clave);
         q.next();)
        guardadas.push_back(leerGuardada(q.record()));
    std::vector<Movimiento> movimientos;
    Dinero aplicado;
    for (const Guardada &g : guardadas) {
        aplicado += g.aplicado;
        movimientos.push_back(
            {g.idSucursalLink, g.idLink, -efectoDe(g.idDocumento, montosGuardados(g)), replicar.value_or(g.replicar)});
        anotarResiduo(g.idSucursalLink, g.idLink, tasasGuardadas(g), replicar.value_or(g.replicar));
    }
    // The document's own total is moved once, by the sum: applications of 30 and 20 become a
    // single move of -50.
    movimientos.push_back({sesion_.IdSucursal, idDocumento, {-aplicado, Dinero(), Dinero()}, false});
    moverTodos(movimientos);
    // Deleted after the moves were accepted, so a refusal leaves the details in place, and before
    // the cleanup, which would otherwise still find them pointing at the rows.
    cx_.modificar(sql(QStringLiteral("DELETE FROM {D} WHERE IdCompania = :c AND IdSucursal = :s AND {id} = :i")),
                  clave);
    quitarResiduos();
}

// Voids a document and returns whether it did. False means that the row does not exist, is void
// already, or is still settled by some other document; nothing has been changed then. The details
// stay in the table with zero amounts, so which rows it had settled can still be told.
bool LibroCuentas::anular(int idDocumento, std::optional<bool> replicar) {
    tomarTurno();
    const db::Parametros clave{{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", idDocumento}};
    // The row is locked first, so the check below, a statement of its own, sees every application
    // committed before the lock; one still to come waits for this void and then finds no balance.
    if (cx_.modificar(sql(QStringLiteral("UPDATE {T} SET Status = Status WHERE IdCompania = :c AND IdSucursal = :s AND "
                                         "{id} = :i AND COALESCE(Status, 'A') <> 'N'")),
                      clave) != 1)
        return false;
    // Its conditional update is what makes a second void find nothing to do, and what refuses a row
    // that other documents still settle.
    const int filas =
        cx_.modificar(sql(QStringLiteral("UPDATE {T} SET Referencia = 'Nulo', Monto = 0, TotalPagado = 0, Status = "
                                         "'N', ModificadoPor = :u, ModificadoEn = %1 WHERE IdCompania = :c AND "
                                         "IdSucursal = :s AND {id} = :i AND COALESCE(Status, 'A') <> 'N' AND NOT "
                                         "EXISTS (SELECT 1 FROM {D} A WHERE A.IdCompania = :c2 AND A.IdSucursalLink = "
                                         ":s2 AND A.{link} = :i2 AND (A.Aplicado <> 0 OR A.Descuento <> 0))")
                              .arg(cx_.dialecto().ahora())),
                      {{"u", sesion_.Usuario},
                       clave[0],
                       clave[1],
                       clave[2],
                       {"c2", sesion_.IdCompania},
                       {"s2", sesion_.IdSucursal},
                       {"i2", idDocumento}});
    // The row was active when it was locked above, so what stops the update here is an application
    // with a nonzero amount or discount that points at it.
    if (filas != 1) return false;
    // Read after the header is voided. That update touches neither currency, rate nor kind, so the
    // applications still read as they were made.
    std::vector<Guardada> guardadas;
    for (QSqlQuery q = cx_.ejecutar(sql(selectGuardada + deDocumento + QStringLiteral(" ORDER BY A.{idD}")), clave);
         q.next();)
        guardadas.push_back(leerGuardada(q.record()));
    for (const Guardada &g : guardadas) {
        // Only the settled rows are moved. The voided document's own paid total was already set to
        // zero by the update above.
        mover(g.idSucursalLink, g.idLink, -efectoDe(g.idDocumento, montosGuardados(g)), replicar.value_or(g.replicar));
        anotarResiduo(g.idSucursalLink, g.idLink, tasasGuardadas(g), replicar.value_or(g.replicar));
    }
    // Zero amounts are what the NOT EXISTS tests here treat as no application, so the rows these
    // details point at can be voided or cleaned later. This has to precede quitarResiduos.
    cx_.modificar(sql(QStringLiteral("UPDATE {D} SET Aplicado = 0, Descuento = 0, Saldo = 0, Balance = 0, "
                                     "BalanceConv = 0, SaldoFila = 0, DescuentoFila = 0 WHERE IdCompania = :c AND "
                                     "IdSucursal = :s AND {id} = :i")),
                  clave);
    quitarResiduos();
    return true;
}

// Remembers, per settled row, how large a leftover its take-back may have produced. The same row
// noted several times keeps the largest step, and is published if any of the notes asked for it.
void LibroCuentas::anotarResiduo(int idSucursal, int id, const TasasDeAplicacion &t, bool replicar) {
    // Within one currency nothing was converted, so there is no leftover to expect. The negated
    // comparison also catches a rate that is not a number, and keeps zero out of the division
    // below.
    if (t.monedaDocumento == t.monedaFila || !(t.tasaDocumento > 0) || !std::isfinite(t.tasaDocumento) ||
        !std::isfinite(t.tasaFila))
        return;
    // A ten-thousandth of the document's currency in the row's.
    auto &[paso, replica] = residuos_[{idSucursal, id}];
    // For a document at rate 1 and a row at rate 50 the step is 0.0001 / 1 * 50 = 0.005 in the
    // row's currency.
    paso = std::max(paso, Dinero::desdeDouble(0.0001 / t.tasaDocumento * t.tasaFila));
    replica = replica || replicar;
}

// Cleans the rows noted so far. While tanda_ is above zero the notes are kept, so that a batch of
// operations can be cleaned once at its end, when the details have their final amounts.
void LibroCuentas::quitarResiduos() {
    if (tanda_ > 0) return;
    // The notes are emptied before the updates run, so this round works on its own copy and the
    // member starts again from nothing.
    const auto filas = std::exchange(residuos_, {});
    for (const auto &[fila, paso] : filas)
        quitarResiduo(fila.first, fila.second, paso.first, paso.second);
}

// Clears tiny remainders from the totals of one row, provided that no application with an amount
// or discount still points at it. While one does, a small total may be genuine and is left alone.
void LibroCuentas::quitarResiduo(int idSucursal, int id, Dinero paso, bool replicar) {
    // With a step of zero no remainder could be below it, so the update is skipped.
    if (paso <= Dinero()) return;
    // An earlier rule converted an application whole, once; taken back at its two rates, net and
    // discount each (a void, a modification's take-back, a line rewritten to 0), it may leave less than
    // one conversion step on a row nothing applies to any more.
    // Such a row owes exactly what it owed before it was settled.
    QStringList asignaciones;
    db::Parametros p{{"c", sesion_.IdCompania},  {"s", idSucursal},  {"i", id},
                     {"c2", sesion_.IdCompania}, {"s2", idSucursal}, {"i2", id}};
    // The parameters are named p0, p1 and p2 after the number of assignments built so far, which
    // gives each column a placeholder of its own for the same step.
    for (const char *columna : {"TotalPagado", "TotalCredito", "TotalDebito"}) {
        const QString n = QStringLiteral("p%1").arg(asignaciones.size());
        // The comparison is strict and looks at positive totals only. With a step of 0.005, a
        // total of 0.003 becomes 0, while 0.005 and 12.50 stay.
        asignaciones
            << QStringLiteral("%1 = CASE WHEN %1 > 0 AND %1 < :%2 THEN 0 ELSE %1 END").arg(QLatin1String(columna), n);
        p.emplace_back(n, QVariant::fromValue(paso));
    }
    cx_.modificar(sql(QStringLiteral("UPDATE {T} SET ") + asignaciones.join(QStringLiteral(", ")) +
                      (replicar ? QStringLiteral(", Replicar = 1, Publicar = 1") : QString()) +
                      QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND {id} = :i AND NOT EXISTS "
                                     "(SELECT 1 FROM {D} A WHERE A.IdCompania = :c2 AND A.IdSucursalLink = :s2 AND "
                                     "A.{link} = :i2 AND (A.Aplicado <> 0 OR A.Descuento <> 0))")),
                  p);
}

// Rebuilds the three totals of a row from the applications that point at it, instead of adjusting
// what is there. Whatever the totals held before is replaced, and applications the row itself
// makes to others are not counted.
void LibroCuentas::recalcular(int idSucursal, int id) {
    const db::Parametros clave{{"c", sesion_.IdCompania}, {"s", idSucursal}, {"i", id}};
    // The row is locked before the applications are read, so none lands between read and write.
    if (cx_.modificar(sql(QStringLiteral("UPDATE {T} SET TotalPagado = TotalPagado WHERE IdCompania = :c AND "
                                         "IdSucursal = :s AND {id} = :i")),
                      clave) != 1)
        throw noExiste();
    // Read whole before any effect is worked out: working one out may run a query of its own on this
    // connection, which must not cut the reading short.
    std::vector<Guardada> guardadas;
    // Looks from the settled side, so applications made by documents of other branches count too.
    for (QSqlQuery q = cx_.ejecutar(sql(selectGuardada + aFila), clave); q.next();)
        guardadas.push_back(leerGuardada(q.record()));
    Dinero pagado, credito, debito;
    for (const Guardada &g : guardadas) {
        // Uses the settling document's kind and the stored amounts, the same path as an undo, so
        // the rebuilt totals agree with what a later take-back will subtract.
        const Efecto e = efectoDe(g.idDocumento, montosGuardados(g));
        pagado += e.pagado;
        credito += e.credito;
        debito += e.debito;
    }
    // The balance is tested with the new totals, bound a second time, because the columns in a
    // WHERE still hold the old values. A void row is exempt: its Monto is 0, and applications
    // still standing on it would otherwise make it fail.
    const int filas = cx_.modificar(
        sql(QStringLiteral("UPDATE {T} SET TotalPagado = :p, TotalCredito = :cr, TotalDebito = :de WHERE IdCompania = "
                           ":c AND IdSucursal = :s AND {id} = :i AND (%1 >= 0 OR Status = 'N')")
                .arg(cx_.dialecto().redondear(QStringLiteral("COALESCE(Monto, 0) + :de2 - :cr2 - :p2")))),
        {{"p", pagado},
         {"cr", credito},
         {"de", debito},
         clave[0],
         clave[1],
         clave[2],
         {"de2", debito},
         {"cr2", credito},
         {"p2", pagado}});
    if (filas != 1) rechazar(idSucursal, id);
}

// ---- Receivables of the invoice ----

int LibroCxc::BuscarIdCxc(const QString &IdContacto, int IdTransaccion, int IdDocumento) {
    // Finds the first receivable row of an invoice for this customer, or 0 when there is none, as
    // an invalid QVariant converts to 0. The row is searched by its link back to the invoice, not
    // by the branch that holds it, and the fixed order makes the choice repeatable when the
    // invoice has several rows. Void rows are not excluded.
    return cx_
        .valor(cx_.dialecto().limite(
                   QStringLiteral("SELECT IdCxcTransaccion FROM CxcTransacciones WHERE IdCompania = :c AND "
                                  "IdSucursalLink = :s AND IdTransaccionLink = :t AND IdDocumento = :d AND IdCliente = "
                                  ":cl ORDER BY IdSucursal, IdCxcTransaccion"),
                   1),
               {{"c", sesion_.IdCompania},
                {"s", sesion_.IdSucursal},
                {"t", IdTransaccion},
                {"d", IdDocumento},
                {"cl", IdContacto}})
        .toInt();
}

// Finds the counter receipt of an invoice by going from the receipt through its details to the
// invoice's rows. It must be active, of kind 6 and marked PagoDinamico. A receipt with no detail
// is not found this way, whereas one whose detail was brought to zero is. Returns 0 when there is
// none.
int LibroCxc::BuscarPago(const QString &IdContacto, int IdTransaccion, int IdDocumento) {
    return cx_
        .valor(cx_.dialecto().limite(
                   QStringLiteral(
                       "SELECT R.IdCxcTransaccion FROM CxcTransaccionesDetalle A JOIN CxcTransacciones R ON "
                       "R.IdCompania = A.IdCompania AND R.IdSucursal = A.IdSucursal AND R.IdCxcTransaccion = "
                       "A.IdCxcTransaccion JOIN CxcTransacciones F ON F.IdCompania = A.IdCompania AND F.IdSucursal = "
                       "A.IdSucursalLink AND F.IdCxcTransaccion = A.IdCxcTransaccionLink WHERE R.IdCompania = :c AND "
                       "R.IdDocumento = 6 AND R.IdCliente = :cl AND R.Status = 'A' AND R.PagoDinamico = 1 AND "
                       "F.IdSucursalLink = :s AND F.IdTransaccionLink = :t AND F.IdDocumento = :d ORDER BY "
                       "R.IdSucursal, R.IdCxcTransaccion"),
                   1),
               {{"c", sesion_.IdCompania},
                {"cl", IdContacto},
                {"s", sesion_.IdSucursal},
                {"t", IdTransaccion},
                {"d", IdDocumento}})
        .toInt();
}

namespace {
// Gathers what the rows of one invoice have in common. Monto is left for the caller, who also
// replaces the reference and the due date for each row.
DocumentoLibro filaDeFactura(const CxcFactura &f, int idSucursal) {
    DocumentoLibro d;
    d.IdDocumento = f.IdDocumento;
    d.Numero = f.Numero;
    d.strNumero = f.strNumero;
    d.Fecha = f.Fecha;
    d.FechaVencimiento = f.Fecha.addDays(f.DiasVencimiento);
    d.IdContacto = f.IdContacto;
    d.IdMoneda = f.IdMoneda;
    d.Tasa = f.Tasa;
    d.TasaL = f.TasaL;
    d.TotalImpuesto = f.TotalImpuesto;
    d.Referencia = f.Referencia;
    d.IdVendedor = f.IdVendedor;
    d.IdCaja = f.IdCaja;
    d.NCF = f.NCF;
    d.TipoCF = f.TipoCF;
    d.Turno = f.Turno;
    // These three links lead from the row back to its invoice. BuscarIdCxc, BuscarPago,
    // modificarFactura and anularFactura find the rows by them.
    d.IdSucursalLink = idSucursal;
    d.IdDocumentoLink = f.IdDocumento;
    d.IdTransaccionLink = f.IdTransaccion;
    d.Replicar = d.Publicar = true;
    return d;
}
} // namespace

// Works out how much of the counter payment goes to the row: the amount paid, capped at what the
// row owes. Paying 500 on a row that owes 450 applies 450. A negative balance counts as zero, so
// the result does not turn negative because of it. The balance is passed in when the row is not
// written yet, and read from the table otherwise.
Aplicacion LibroCxc::pagoDeMostrador(const CxcFactura &f, int idCxc, std::optional<Dinero> balanceDeFila) {
    Aplicacion a;
    a.IdSucursalLink = sesion_.IdSucursal;
    a.IdLink = idCxc;
    a.Balance = a.BalanceConv = f.TotalGeneral.redondear(2);
    // What is paid above the row's balance stays on the receipt as money not applied.
    a.Aplicado = std::min(f.MontoAPagar.redondear(2),
                          std::max(balanceDeFila ? *balanceDeFila : balance(sesion_.IdSucursal, idCxc), Dinero()));
    // Giving the rate spares a look into Monedas when the payment is applied.
    a.Tasa = f.Tasa;
    return a;
}

// Writes the receipt for the whole amount paid and applies to the row what it can take. With
// previsto, the ids and the payment were settled beforehand by escribirFactura; without it, the
// receipt takes its id as it is inserted and the payment is worked out from the saved row.
int LibroCxc::escribirRecibo(const CxcFactura &f, int idCxc, const std::optional<ReciboPrevisto> &previsto) {
    Numeracion numeracion(cx_, sesion_);
    DocumentoLibro r = documentoDePago(f, IdRecibo, sesion_.IdSucursal, f.IdDocumento, f.IdTransaccion);
    r.IdCaja = f.IdCaja;
    r.SecDeCaja = f.SecDeCaja;
    r.RefDeCaja = QStringLiteral("Factura no.") + QString::number(f.Numero);
    r.Turno = f.Turno;
    r.Replicar = r.Publicar = true;
    r.Numero = numeracion.proximoNumero(IdRecibo, true);
    r.strNumero = numeracion.aplicarMascarilla(IdRecibo, r.Numero);
    if (previsto) r.Id = previsto->id;
    const int id = insertarDocumento(r);
    // No row to settle: the receipt is kept as money not applied. This happens when
    // modificarFactura finds no saved rows.
    if (idCxc == 0) return id;
    if (!previsto) {
        // Without reserved ids the longer way is taken, which reads both rows back and takes the
        // turn before moving them.
        aplicar(id, pagoDeMostrador(f, idCxc), true);
        return id;
    }
    // Both rows were written just now in this currency: nothing to read back; taking their ids
    // locked the ids row already.
    aplicarEntre(id, {f.IdMoneda, f.Tasa, IdRecibo}, {f.IdMoneda, f.Tasa, f.IdDocumento}, previsto->pago, true);
    return id;
}

namespace {
// One receivable row of the invoice as its term lays them out.
struct FilaCxc {
    QString Referencia;
    QDateTime FechaVencimiento;
    Dinero Monto;
};
struct FilasCxc {
    std::vector<FilaCxc> filas;
    size_t pago = 0; // the row that carries the counter payment
};

// One row, a tax and goods split, or an initial row and its instalments.
FilasCxc filasDeFactura(const CxcFactura &f, bool hacerSplit) {
    FilasCxc r;
    const Dinero total = f.TotalGeneral.redondear(2);
    const QDateTime vence = f.Fecha.addDays(f.DiasVencimiento);
    // The initial row is due on the invoice date and carries the counter payment, since pago stays
    // 0. With a total of 1000 and three instalments of 266.667, each rounds to 266.67, together
    // 800.01, and the initial row takes 199.99.
    if (f.Cuotas >= 2) {
        // The initial row takes what the rounded instalments leave, so the rows add up to the total.
        Dinero cuotas;
        for (const CxcFactura::Cuota &c : f.cuotas)
            cuotas += c.Monto.redondear(2);
        r.filas.push_back({QStringLiteral("Inicial"), f.Fecha, total - cuotas});
        int k = 0;
        for (const CxcFactura::Cuota &c : f.cuotas)
            r.filas.push_back({QStringLiteral("Cuota no. ") + QString::number(++k), c.Fecha, c.Monto.redondear(2)});
    } else if (hacerSplit && f.DiasVencimiento > 0 && f.Cuotas == 1 && f.TotalImpuesto > Dinero()) {
        // The split needs credit days, a single instalment and some tax. A total of 118 with 18 of
        // tax gives a tax row of 18 and a goods row of 100, and pago = 1 sends the counter payment
        // to the goods row. Subtracting the rounded tax keeps the sum equal to the total.
        const Dinero impuesto = f.TotalImpuesto.redondear(2);
        r.filas.push_back({QStringLiteral("IMP ") + f.Referencia, vence, impuesto});
        r.filas.push_back({QStringLiteral("FAC ") + f.Referencia, vence, total - impuesto});
        r.pago = 1;
    } else {
        r.filas.push_back({f.Referencia, vence, total});
    }
    return r;
}
} // namespace

// Saves the receivable rows of a new invoice and, if something was paid at the counter, its
// receipt and application. The layout and the payment are worked out first, because the number of
// ids to reserve depends on them.
ResultadoCxcFactura LibroCxc::escribirFactura(const CxcFactura &f) {
    ResultadoCxcFactura res;
    const DocumentoLibro base = filaDeFactura(f, sesion_.IdSucursal);
    const FilasCxc filas = filasDeFactura(f, sesion_.HacerSplitFactImp);
    // The rows are new, so the payment's row owes its amount; with that known, the ids of the rows,
    // the receipt and its application are taken by one statement.
    const bool conRecibo = f.MontoAPagar > Dinero();
    ReciboPrevisto recibo;
    // The row has no id yet, so 0 stands in until the rows are inserted. Passing the row's amount
    // as its balance avoids a query for a row that does not exist.
    recibo.pago = pagoDeMostrador(f, 0, filas.filas[filas.pago].Monto);
    // Kept as a number because it doubles as the count of detail ids to ask for. A receipt can
    // exist without an application when the row it should settle owes nothing.
    const int conAplicacion = conRecibo && recibo.pago.Aplicado > Dinero() ? 1 : 0;
    // Header ids are used as one consecutive run starting at ids[0]. Four rows and a receipt ask
    // for five: the rows take the first four in order and the receipt the fifth.
    const std::vector<int> ids = db::proximosIdsJuntos(
        cx_, {{d_.idInterno, int(filas.filas.size()) + (conRecibo ? 1 : 0)}, {d_.idInternoDetalle, conAplicacion}},
        sesion_.IdCompania, sesion_.IdSucursal);
    int id = ids[0];
    for (const FilaCxc &fila : filas.filas) {
        DocumentoLibro d = base;
        d.Referencia = fila.Referencia;
        d.FechaVencimiento = fila.FechaVencimiento;
        d.Monto = fila.Monto;
        d.Id = id++;
        res.filas.push_back(insertarDocumento(d));
    }
    res.IdCxcPago = res.filas[filas.pago];
    if (!conRecibo) return res;
    // After the loop, id is one past the last row, which is the id reserved for the receipt.
    recibo.id = id;
    recibo.pago.IdLink = res.IdCxcPago;
    // Without an application no detail id was asked for, so none is set; aplicarEntre returns
    // before it would need one.
    if (conAplicacion) recibo.pago.IdDetalle = ids[1];
    res.IdRecibo = escribirRecibo(f, res.IdCxcPago, recibo);
    return res;
}

// Brings the receivable rows and the counter receipt in line with a changed invoice. Saved rows
// are looked up under the previous customer and rewritten to the present one. The order matters:
// free what the receipt had paid, rewrite the rows, then apply the payment again against the new
// balances.
ResultadoCxcFactura LibroCxc::modificarFactura(const CxcFactura &f, const QString &IdContactoAnt) {
    ResultadoCxcFactura res;
    res.IdRecibo = BuscarPago(IdContactoAnt, f.IdTransaccion, f.IdDocumento);
    // The counter receipt's applications to the row, taken back before the row's amount changes.
    std::vector<int> detalles;
    if (res.IdRecibo != 0) {
        for (QSqlQuery q = cx_.ejecutar(QStringLiteral("SELECT IdCxcTransaccionDetalle FROM CxcTransaccionesDetalle "
                                                       "WHERE IdCompania = :c AND IdSucursal = :s AND "
                                                       "IdCxcTransaccion = :i ORDER BY IdCxcTransaccionDetalle"),
                                        {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", res.IdRecibo}});
             q.next();)
            detalles.push_back(q.value(0).toInt());
        // Each application is set to zero rather than deleted. Without this, lowering a row of 100
        // that was paid in full to 80 would leave a balance of -20 and be refused.
        for (int d : detalles) {
            Aplicacion cero;
            cero.Tasa = f.Tasa;
            reaplicar(res.IdRecibo, d, cero, true);
        }
    }
    // The rows as the term lays them out now, over the rows saved before in their order: an
    // instalment more is inserted, one less is voided (refused once something was applied to it).
    std::vector<int> guardadas;
    // Void rows are left out. Ordering by id gives back the order in which the rows were laid out,
    // which is how the loop below pairs old with new.
    for (QSqlQuery q = cx_.ejecutar(QStringLiteral("SELECT IdCxcTransaccion FROM CxcTransacciones WHERE IdCompania = "
                                                   ":c AND IdSucursal = :s AND IdSucursalLink = :s2 AND "
                                                   "IdTransaccionLink = :t AND IdDocumento = :d AND IdCliente = :cl "
                                                   "AND COALESCE(Status, 'A') <> 'N' ORDER BY IdCxcTransaccion"),
                                    {{"c", sesion_.IdCompania},
                                     {"s", sesion_.IdSucursal},
                                     {"s2", sesion_.IdSucursal},
                                     {"t", f.IdTransaccion},
                                     {"d", f.IdDocumento},
                                     {"cl", IdContactoAnt}});
         q.next();)
        guardadas.push_back(q.value(0).toInt());
    res.IdCxcPago = 0;
    if (!guardadas.empty()) {
        const FilasCxc nuevas = filasDeFactura(f, sesion_.HacerSplitFactImp);
        const DocumentoLibro base = filaDeFactura(f, sesion_.IdSucursal);
        // The balance the row would have with its new amount. The amount is bound as :mo2 because
        // a WHERE sees the old Monto, and testing that would let a reduction below what is already
        // applied go through.
        const QString saldoNoNegativo = cx_.dialecto().redondear(
            QStringLiteral("(:mo2 + COALESCE(TotalDebito, 0) - COALESCE(TotalCredito, 0) - COALESCE(TotalPagado, 0))"));
        const auto rechazo = [&] {
            return BalanceInsuficiente(
                QStringLiteral("El monto aplicado excede el balance del documento %1.").arg(f.strNumero));
        };
        // Walks both lists by position up to the longer one. With one row saved and four laid out,
        // the first is updated and three are inserted; with three saved and two laid out, the
        // third is voided.
        for (size_t i = 0; i < std::max(guardadas.size(), nuevas.filas.size()); ++i) {
            if (i >= nuevas.filas.size()) {
                // With a new amount of zero, the condition holds only if the credits and payments
                // left on the row do not exceed its debits; otherwise the whole change is refused.
                if (cx_.modificar(QStringLiteral("UPDATE CxcTransacciones SET Referencia = 'Nulo', Monto = 0, Status = "
                                                 "'N', ModificadoPor = :u, ModificadoEn = %1 WHERE IdCompania = :c AND "
                                                 "IdSucursal = :s AND IdCxcTransaccion = :i AND %2 >= 0")
                                      .arg(cx_.dialecto().ahora(), saldoNoNegativo),
                                  {{"u", sesion_.Usuario},
                                   {"c", sesion_.IdCompania},
                                   {"s", sesion_.IdSucursal},
                                   {"i", guardadas[i]},
                                   {"mo2", Dinero()}}) != 1)
                    throw rechazo();
                continue;
            }
            const FilaCxc &fila = nuevas.filas[i];
            // The copy of base has no id, so insertarDocumento takes one from the counter for each
            // row added.
            if (i >= guardadas.size()) {
                DocumentoLibro d = base;
                d.Referencia = fila.Referencia;
                d.FechaVencimiento = fila.FechaVencimiento;
                d.Monto = fila.Monto;
                res.filas.push_back(insertarDocumento(d));
                continue;
            }
            res.filas.push_back(guardadas[i]);
            // Asks for the previous customer and writes the present one. A row that no longer
            // belongs to the previous customer is therefore not changed, and counts as a refusal
            // below.
            const int filas = cx_.modificar(
                QStringLiteral("UPDATE CxcTransacciones SET IdCliente = :cl, IdMoneda = :m, Tasa = :t, TasaL = :tl, "
                               "Referencia = :r, Fecha = :f, FechaVencimiento = :v, Monto = :mo, ModificadoPor = :u, "
                               "ModificadoEn = %1, IdVendedor = :ve, TotalImpuesto = :imp, Replicar = 1, Publicar = 1 "
                               "WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND IdCxcTransaccion = "
                               ":i AND IdCliente = :ant AND %2 >= 0")
                    .arg(cx_.dialecto().ahora(), saldoNoNegativo),
                {{"cl", f.IdContacto},
                 {"m", f.IdMoneda},
                 {"t", f.Tasa},
                 {"tl", f.TasaL},
                 {"r", textoONuloDelLibro(fila.Referencia)},
                 {"f", f.Fecha},
                 {"v", fila.FechaVencimiento},
                 {"mo", fila.Monto},
                 {"u", sesion_.Usuario},
                 {"ve", textoONuloDelLibro(f.IdVendedor)},
                 {"imp", f.TotalImpuesto},
                 {"c", sesion_.IdCompania},
                 {"s", sesion_.IdSucursal},
                 {"d", f.IdDocumento},
                 {"i", guardadas[i]},
                 {"ant", IdContactoAnt},
                 {"mo2", fila.Monto}});
            if (filas != 1) throw rechazo();
        }
        // The voided rows come last and are not added to res.filas, so its positions match those
        // of the new layout and pago can index it.
        res.IdCxcPago = res.filas[nuevas.pago];
    }
    if (f.MontoAPagar > Dinero()) {
        // No earlier receipt was found, so one is written from scratch and applied by reading the
        // rows back.
        if (res.IdRecibo == 0) {
            res.IdRecibo = escribirRecibo(f, res.IdCxcPago);
            return res;
        }
        DocumentoLibro recibo = documentoDePago(f, IdRecibo, sesion_.IdSucursal, f.IdDocumento, f.IdTransaccion);
        recibo.Replicar = recibo.Publicar = true;
        // The receipt's new Monto has to be in place before the payment is applied, because mover
        // also checks that the receipt does not give out more than it holds.
        reescribirPago(res.IdRecibo, recibo);
        if (res.IdCxcPago != 0) {
            // Worked out after the rows were rewritten and the old payment taken back, so the
            // balance it reads is the row's new amount less what other documents have settled.
            const Aplicacion pago = pagoDeMostrador(f, res.IdCxcPago);
            // The payment goes back onto the receipt's first detail, which keeps its id; further
            // details stay at zero. With no detail found, a new one is created.
            if (detalles.empty())
                aplicar(res.IdRecibo, pago, true);
            else
                reaplicar(res.IdRecibo, detalles.front(), pago, true);
        }
    } else if (res.IdRecibo != 0) {
        // Nothing is paid at the counter any more. The receipt's applications are zero by now, so
        // voiding it moves no settled row.
        anular(res.IdRecibo);
        res.IdRecibo = 0;
    }
    return res;
}

// Voids the receivable rows of an invoice together with its counter receipt, then rebuilds the
// totals of linked rows that applications still point at. Returns the ids of the invoice's own
// rows, including any that were void before.
std::vector<int> LibroCxc::anularFactura(const QString &IdContacto, int IdTransaccion, int IdDocumento) {
    // The receipt first: taking its payment back needs the row's totals as the payment left them.
    if (const int recibo = BuscarPago(IdContacto, IdTransaccion, IdDocumento); recibo != 0) anular(recibo);
    const db::Parametros deLaFactura{{"c", sesion_.IdCompania},
                                     {"s", sesion_.IdSucursal},
                                     {"t", IdTransaccion},
                                     {"d", IdDocumento},
                                     {"cl", IdContacto}};
    std::vector<int> filas;
    for (QSqlQuery q = cx_.ejecutar(QStringLiteral("SELECT IdCxcTransaccion FROM CxcTransacciones WHERE IdCompania = "
                                                   ":c AND IdSucursalLink = :s AND IdTransaccionLink = :t AND "
                                                   "IdDocumento = :d AND IdCliente = :cl ORDER BY IdCxcTransaccion"),
                                    deLaFactura);
         q.next();)
        filas.push_back(q.value(0).toInt());
    // Voids the invoice's rows at once and without a balance test, unlike anular. Credit and debit
    // totals are not touched here; where applications point at a row, the rebuild below sets them.
    cx_.modificar(
        QStringLiteral("UPDATE CxcTransacciones SET Referencia = 'Nulo', Monto = 0, TotalPagado = 0, "
                       "Status = 'N', ModificadoPor = :u, ModificadoEn = %1 WHERE IdCompania = :c AND "
                       "IdSucursalLink = :s AND IdTransaccionLink = :t AND IdDocumento = :d AND IdCliente = "
                       ":cl")
            .arg(cx_.dialecto().ahora()),
        {{"u", sesion_.Usuario}, deLaFactura[0], deLaFactura[1], deLaFactura[2], deLaFactura[3], deLaFactura[4]});
    // Every row linked to the invoice that an application points at, whatever its kind; a row that
    // none points at keeps its totals.
    std::vector<std::pair<int, int>> aplicadas;
    // Takes in rows of other kinds as well, as long as they are linked to this invoice and
    // customer. Details with zero amounts count as pointing at a row too, so a row whose receipt
    // was just voided is also rebuilt.
    for (QSqlQuery q = cx_.ejecutar(
             QStringLiteral("SELECT F.IdSucursal, F.IdCxcTransaccion FROM CxcTransacciones F WHERE F.IdCompania = :c "
                            "AND F.IdSucursalLink = :s AND F.IdTransaccionLink = :t AND (F.IdDocumento = :d OR "
                            "F.IdDocumentoLink = :d2) AND F.IdCliente = :cl AND EXISTS (SELECT 1 FROM "
                            "CxcTransaccionesDetalle A WHERE A.IdCompania = F.IdCompania AND A.IdSucursalLink = "
                            "F.IdSucursal AND A.IdCxcTransaccionLink = F.IdCxcTransaccion) ORDER BY F.IdSucursal, "
                            "F.IdCxcTransaccion"),
             {deLaFactura[0], deLaFactura[1], deLaFactura[2], deLaFactura[3], {"d2", IdDocumento}, deLaFactura[4]});
         q.next();)
        aplicadas.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    // Runs over a finished list, since recalcular issues several statements of its own. The rows
    // voided above are exempt from its balance test, while linked rows of other kinds that are
    // still active must pass it.
    for (const auto &[sucursal, id] : aplicadas)
        recalcular(sucursal, id);
    return filas;
}

} // namespace velmar
