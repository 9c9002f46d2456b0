/*
 * Spreads the amount of one document over the rows a contact has open in the receivables or
 * payables ledger, and saves, modifies or voids the result. A PerfilDeAplicacion picks the ledger,
 * the kinds of row listed and the rules, so the same methods serve each kind. nuevo or cargar
 * fills the header cab_, the open rows arrive in lineas_ in chunks through lectura_, and the
 * editing methods end in calcularTotales, which finishes the reading and brings lines and header
 * sums back in step. grabar, grabarModificacion and anular open no transaction here; grabarTodo
 * and anularTodo wrap them in one.
 */
#include "DocumentoDeAplicacion.h"
#include "EstadoDeDocumento.h"

#include "Numeracion.h"
#include "TurnosDeCaja.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>
#include <functional>

namespace velmar {

// One text for two moments: the line check made before saving and, through comoLinea, the ledger's
// own refusal while it applies.
const QString DocumentoDeAplicacion::MensajeMayorAlBalance = QStringLiteral("El saldo no puede ser mayor al balance.");
const QString DocumentoDeAplicacion::MensajeCreditoDeDevolucion =
    QStringLiteral("No es posible anular este documento, debido que el mismo pertenece \r\na una devolución!.");
// Thrown by grabarModificacion when the stored Monto of a return's credit differs from the amount
// now in the header.
const QString DocumentoDeAplicacion::MensajeMontoDeDevolucion =
    QStringLiteral("No es posible modificar el monto de este crédito, debido que el mismo pertenece \r\na una "
                   "devolución!.");
const QString DocumentoDeAplicacion::MensajeModificadoPorOtro = velmar::MensajeModificadoPorOtro;

namespace {
// The documents that grant discounts (receipt, payment) are also the ones whose typed amounts the
// balance caps; the receivables ones are replicated.
PerfilDeAplicacion perfil(int id, bool cxc, const char *abiertos, bool conDescuento, bool debito = false) {
    PerfilDeAplicacion p;
    p.IdDocumento = id;
    p.cxc = cxc;
    p.abiertos = abiertos;
    // Only a starting value: the factories below may override it afterwards, as
    // perfilNotaDeCreditoSuplidor does when it caps amounts without granting discounts.
    p.conDescuento = p.limitarAlBalance = conDescuento;
    p.replicar = cxc;
    p.debito = debito;
    return p;
}

// Another workstation took the balance since the lines were listed: the user gets the line's own
// refusal.
template <typename F> auto comoLinea(F &&aplicar) {
    // Only SaldoExcedido is translated; other exceptions pass through unchanged. The callable's
    // result is returned as it is, so the detail id from aplicar reaches the line.
    try {
        return aplicar();
    } catch (const SaldoExcedido &) { throw BalanceInsuficiente(DocumentoDeAplicacion::MensajeMayorAlBalance); }
}
} // namespace

// The flag changes nothing but the document kind, 66 instead of 6; the rows listed and the rules
// are the same for both.
PerfilDeAplicacion perfilReciboDeIngreso(bool independizarPagoDinamico) {
    PerfilDeAplicacion p = perfil(independizarPagoDinamico ? 66 : 6, true, "IN (4, 26, 27, 7)", true);
    // Having this text is also what makes grabar take a cash box sequence. The number is appended
    // with no blank: number 125 gives "Recibo no.125".
    p.refDeCaja = "Recibo no.";
    return p;
}

// Lists by exclusion, so a payable kind added later is open to payment unless it is named here.
// With monedaAlModificar off, grabarModificacion converts the document back to the currency it was
// saved with before writing it.
PerfilDeAplicacion perfilPagoASuplidor() {
    PerfilDeAplicacion p = perfil(10, false, "NOT IN (10, 13, 14)", true);
    p.monedaAlModificar = false;
    return p;
}

// Grants no discount, so limitarAlBalance stays off: a line accepts an amount above its balance
// while it is typed, and topeAlGrabar refuses it at saving. A credit that belongs to a return
// cannot be voided through this profile.
PerfilDeAplicacion perfilNotaDeCredito() {
    PerfilDeAplicacion p = perfil(8, true, "IN (4, 26, 27, 7)", false);
    p.tipoCF = "04";
    p.topeAlGrabar = true;
    p.anulaCreditoDeDevolucion = false;
    return p;
}

// A debit raises what the row owes, hence the debito flag that vistaDeBalance reads. Receipts and
// credit notes need their own balance expression: a receipt of 100 with 100 paid out and 30
// debited gives 100 + 30 - 100 - 0 = 30 and is listed, while with nothing debited it gives 0 and
// is not.
PerfilDeAplicacion perfilNotaDeDebito() {
    PerfilDeAplicacion p = perfil(7, true, "IN (4, 26, 27, 8, 6)", false, true);
    p.tipoCF = "03";
    p.topeAlGrabar = true;
    p.modificaPosteado = true;
    // A receipt or credit note is open while what it paid or was debited exceeds what it carried.
    p.balance = "CASE WHEN T.IdDocumento IN (6, 8) THEN COALESCE(T.TotalPagado, 0) + COALESCE(T.TotalDebito, 0) - "
                "COALESCE(T.Monto, 0) - COALESCE(T.TotalCredito, 0) ELSE COALESCE(T.Monto, 0) + "
                "COALESCE(T.TotalDebito, 0) - COALESCE(T.TotalCredito, 0) - COALESCE(T.TotalPagado, 0) END";
    return p;
}

// Its lines are invoices named by number, so cargar reads the stored ones and no open list.
// Because lines can be taken out, a modification undoes the stored applications and writes the
// remaining ones anew.
PerfilDeAplicacion perfilChequeDevuelto() {
    PerfilDeAplicacion p = perfil(21, true, "IN (4)", false, true);
    p.porNumero = p.recrearAlModificar = true;
    p.conCaja = false;
    p.modificaSoloMontos = true;
    return p;
}

// Rows of other branches are listed whatever the sharing settings say. The fiscal type and number
// are those held in the header, since without tipoCF grabar generates none.
PerfilDeAplicacion perfilNotaDeCreditoSuplidor() {
    PerfilDeAplicacion p = perfil(14, false, "IN (9, 31)", false);
    p.sucursales = PerfilDeAplicacion::Sucursales::Todas;
    // A credit beyond what a payable owes would leave it below zero.
    p.limitarAlBalance = true;
    p.conDatosFiscales = true;
    p.modificaSoloMontos = true;
    return p;
}

namespace {
// What a ledger row still owes, with NULL counted as 0: an amount of 100 with 10 debited, 20
// credited and 30 paid leaves 60.
const QString balanceLibro = QStringLiteral(
    "(COALESCE(T.Monto, 0) + COALESCE(T.TotalDebito, 0) - COALESCE(T.TotalCredito, 0) - COALESCE(T.TotalPagado, 0))");

// Takes both a real date value and text, as the backends differ in what they return. In text the
// blank between day and time becomes T for the ISO parser, which is tried with milliseconds first
// and then without. A NULL gives an invalid date.
QDateTime fechaDe(const QVariant &v) {
    if (v.isNull()) return {};
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    QString t = v.toString();
    t.replace(u' ', u'T');
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    return d.isValid() ? d : QDateTime::fromString(t, Qt::ISODate);
}

Dinero m(const QVariant &v) { return Dinero::desdeVariant(v); }
} // namespace

// sesion_ refers to the copy held by sesionPropia_, so later changes to the caller's session do
// not reach this document; sesionPropia_ has to be initialized before it. The connection is held
// by reference in the lambda given to dinero_ and must outlive this object.
DocumentoDeAplicacion::DocumentoDeAplicacion(db::Conexion &c, const Sesion &s, PerfilDeAplicacion perfil)
    : cx_(c), sesionPropia_(std::make_shared<const Sesion>(s)), sesion_(*sesionPropia_), perfil_(perfil),
      dinero_([&c]() -> db::Conexion & { return c; }, sesion_) {}

// Builds a new ledger object at each call. A save that groups its steps, as grabarModificacion
// does with enUnaTanda, has to keep one in a variable and use it throughout.
LibroCuentas DocumentoDeAplicacion::libro() const {
    return LibroCuentas(cx_, sesion_, perfil_.cxc ? libroCxc() : libroCxp());
}

// Lets one statement serve both ledgers by putting in the table and column names of the profile's
// ledger. Values do not go through here but as bound parameters. Text added after a first pass
// needs another, which is why leerTrozo calls it again for the {id} in its paging condition.
QString DocumentoDeAplicacion::sql(QString texto) const {
    const DescripcionLibro &d = perfil_.cxc ? libroCxc() : libroCxp();
    return texto.replace(QStringLiteral("{T}"), d.tabla)
        .replace(QStringLiteral("{D}"), d.detalle)
        .replace(QStringLiteral("{idD}"), d.idDetalle)
        .replace(QStringLiteral("{id}"), d.id)
        .replace(QStringLiteral("{link}"), d.idLink)
        .replace(QStringLiteral("{contacto}"), d.contacto)
        .replace(QStringLiteral("{compartir}"),
                 perfil_.cxc ? QStringLiteral("CompartirCxc") : QStringLiteral("CompartirCxp"));
}

double DocumentoDeAplicacion::tasa(const QString &idMoneda) { return dinero_.obtenerTasa(idMoneda); }

double DocumentoDeAplicacion::tasaCompania() { return tasa(sesion_.IdCMoneda); }

Dinero DocumentoDeAplicacion::convertir(Dinero monto, const QString &origen, const QString &destino) {
    // Returned untouched, so an amount already in the target currency keeps its decimals whatever
    // the rates are.
    if (origen == destino) return monto;
    // The document's own currency counts at the rate its amounts stand at (a loaded document's
    // stored rate, a typed one), so a line is listed at the rate the window shows.
    const QString &actual = cab_.IdMonedaActual.isEmpty() ? cab_.IdMoneda : cab_.IdMonedaActual;
    const auto tasaDe = [&](const QString &m) { return m == actual && tasaDeMontos_ > 0 ? tasaDeMontos_ : tasa(m); };
    return convertirPorCompania(monto, tasaDe(origen), tasaDe(destino), tasaCompania());
}

// The amount that discount percentages are taken on. For a balance of 118 of which 18 is tax, 10
// percent gives 10 when the session discounts without tax and 11.80 when it does not.
Dinero DocumentoDeAplicacion::base(const LineaDeAplicacion &l) const {
    return sesion_.DescuentoIngresoSinImpuesto ? l.BalanceConvSI : l.BalanceConv;
}

// Drops any pending reading before clearing the lines; otherwise a later chunk would add rows to
// the new document.
void DocumentoDeAplicacion::nuevo(const QDateTime &fecha, const QString &idMoneda) {
    soltarLectura();
    cab_ = CabeceraDeAplicacion{};
    lineas_.clear();
    otrasSucursales_ = false;
    cab_.IdMoneda = cab_.IdMonedaActual = idMoneda.isEmpty() ? sesion_.IdSMoneda : idMoneda;
    // tasaDeMontos_ is the rate the amounts in memory stand at. It starts equal to the header's
    // rate, and convertirPorTasa later needs it to convert from the right point.
    cab_.Tasa = tasaDeMontos_ = tasa(cab_.IdMoneda);
    cab_.TasaL = ServicioDinero::factorDeTasa(cab_.Tasa, sesion_.IdCMoneda);
    cab_.Fecha = fecha;
    if (perfil_.conCaja) cab_.IdCaja = sesion_.IdCaja;
    Numeracion numeracion(cx_, sesion_);
    // A preview for the window, asked with false; grabar asks again with true and overwrites it,
    // so the saved number can differ from the one shown here.
    cab_.Numero = numeracion.proximoNumero(perfil_.IdDocumento, false);
    cab_.strNumero = numeracion.aplicarMascarilla(perfil_.IdDocumento, cab_.Numero);
    if (perfil_.tipoCF) cab_.TipoCF = QString::fromLatin1(perfil_.tipoCF);
}

// The whole list at once: opens the reading, finishes it and returns how many lines there are.
int DocumentoDeAplicacion::listarAbiertos(const QString &idContacto) {
    abrirAbiertos(idContacto);
    completarLectura();
    return int(lineas_.size());
}

// Replaces the list, and with it any amount typed on the lines, and reads the first chunk. For a
// new document the result counts the lines read so far, which can be fewer than the contact has
// open.
int DocumentoDeAplicacion::abrirAbiertos(const QString &idContacto, int lineas) {
    soltarLectura();
    cab_.IdContacto = idContacto;
    lineas_.clear();
    otrasSucursales_ = false;
    cab_.BalanceCliente = Dinero();
    // The same expression fills the balance column and the "> 0" filter, so a row is listed
    // exactly when the balance it would show is positive before rounding.
    const QString balance = perfil_.balance ? QStringLiteral("(%1)").arg(QLatin1String(perfil_.balance)) : balanceLibro;
    // Kinds without discounts have no use for a balance without tax: they select 0 and spare the
    // join to the sale. leerTrozo turns that 0 into the whole balance.
    const bool sinImpuesto = sesion_.DescuentoIngresoSinImpuesto && perfil_.conDescuento;
    // Without a linked sale the balance without tax is the whole balance (0 below).
    const QString balanceSI =
        sinImpuesto ? QStringLiteral("CASE WHEN X.IdTransaccion IS NULL THEN 0 ELSE (COALESCE(X.TotalGeneral, 0) - "
                                     "COALESCE(X.TotalImpuesto, 0)) + COALESCE(T.TotalDebito, 0) - "
                                     "COALESCE(T.TotalCredito, 0) - COALESCE(T.TotalPagado, 0) END")
                    : QStringLiteral("0");
    const QString unionVenta =
        sinImpuesto ? QStringLiteral(" LEFT JOIN Transacciones X ON X.IdCompania = T.IdCompania AND X.IdSucursal = "
                                     "T.IdSucursalLink AND X.IdDocumento = T.IdDocumentoLink AND X.IdTransaccion = "
                                     "T.IdTransaccionLink")
                    : QString();
    const db::Dialecto &dl = cx_.dialecto();
    Lectura l;
    l.texto =
        sql(QStringLiteral("SELECT T.IdSucursal, D.DocumentoNC, T.{id}, T.IdMoneda, T.Numero, T.Referencia, T.Fecha, "
                           "T.FechaVencimiento, %1, %2, S.{compartir}, CAST(T.FechaVencimiento AS VARCHAR(40)) FROM "
                           "{T} T LEFT JOIN Documentos D ON D.IdCompania = T.IdCompania AND D.IdSucursal = "
                           "T.IdSucursal AND D.IdDocumento = T.IdDocumento LEFT JOIN Sucursales S ON S.IdCompania = "
                           "T.IdCompania AND S.IdSucursal = T.IdSucursal%3 WHERE T.IdCompania = :c AND T.{contacto} "
                           "= :k AND T.IdDocumento %4 AND %5 > 0"))
            .arg(dl.redondear(balance), dl.redondear(balanceSI), unionVenta, QLatin1String(perfil_.abiertos), balance);
    // Ascending by due date: the rows without one come where the backend puts a NULL.
    const bool nulosPrimero = dl.nulosPrimero();
    // The list is read in two stretches, rows without a due date and rows with one, because a NULL
    // cannot take part in the comparison that continues after the last row read. Their order
    // copies the backend's, so the chunks follow the order of a single sorted query.
    l.tramos = {nulosPrimero, !nulosPrimero};
    lectura_ = std::move(l);
    leerTrozo(lineas);
    // A loaded document's stored applications merge only into the whole list: it is read whole
    // before anything shows it.
    if (!esNuevo()) completarLectura();
    return int(lineas_.size());
}

// Reads on from the last row seen rather than by offset, and returns true while rows may remain.
// Totals are brought up to date after each chunk, so the lines already read can be shown with
// valid sums.
bool DocumentoDeAplicacion::leerTrozo(int lineas) {
    if (!lectura_) return false;
    // A count of 0 would meet its target without reading and still report rows pending, so a
    // caller looping until the end would not finish.
    lineas = std::max(lineas, 1);
    const bool compartida = perfil_.cxc ? sesion_.CompartirCxc : sesion_.CompartirCxp;
    LoteDeTasas lote(dinero_);
    // A floor rather than an exact size: if a first read of 20 keeps 15 rows, a second read of 20
    // follows and the chunk can reach 35.
    const size_t meta = lineas_.size() + size_t(lineas);
    // Rows of other branches are skipped, so a chunk may take more than one read to fill.
    while (lectura_ && lineas_.size() < meta) {
        Lectura &e = *lectura_;
        const bool sinVence = e.tramos[e.tramo];
        db::Parametros p{{"c", sesion_.IdCompania}, {"k", cab_.IdContacto}, {"n", lineas}};
        QString texto = e.texto + (sinVence ? QStringLiteral(" AND T.FechaVencimiento IS NULL")
                                            : QStringLiteral(" AND T.FechaVencimiento IS NOT NULL"));
        // The first read of each stretch has no row to continue after, so the key condition and
        // its parameters are left out.
        if (e.empezado) {
            // After the last row read, spelt so that the index in the list's order is walked from there.
            const QString tras = QStringLiteral("(T.IdSucursal > :ps OR (T.IdSucursal = :ps AND T.{id} > :pi))");
            // Branch and id break ties between rows due at the same moment: after branch 1, id 40,
            // the next row is id 41 in branch 1 or the first one in a higher branch. The order
            // must match the ORDER BY below, or rows would be skipped or read twice.
            texto += sinVence ? QStringLiteral(" AND ") + tras
                              : QStringLiteral(" AND T.FechaVencimiento >= :pv AND (T.FechaVencimiento > :pv OR ") +
                                    tras + u')';
            p.emplace_back("ps", e.sucursal);
            p.emplace_back("pi", e.id);
            if (!sinVence) p.emplace_back("pv", e.vence);
        }
        texto += sinVence ? QStringLiteral(" ORDER BY T.IdSucursal, T.{id} LIMIT :n")
                          : QStringLiteral(" ORDER BY T.FechaVencimiento, T.IdSucursal, T.{id} LIMIT :n");
        // Read whole before any conversion: a rate looked up while the rows are still being fetched
        // would cost PostgreSQL the rest of them.
        std::vector<QSqlRecord> leidas;
        for (QSqlQuery q = cx_.ejecutar(sql(texto), p); q.next();)
            leidas.push_back(q.record());
        const int filas = int(leidas.size());
        for (const QSqlRecord &q : leidas) {
            const int sucursal = q.value(0).toInt();
            // The position is noted before the branch filter, so a skipped row moves the reading
            // forward too. Noting it only for the rows kept would make a read full of skipped rows
            // fetch the same ones again without end.
            e.empezado = true;
            e.sucursal = sucursal;
            e.id = q.value(2).toInt();
            // Kept as the text the database produced instead of the parsed date, which may hold
            // fewer fractions of a second and would then miss the exact place to continue from.
            e.vence = q.value(11).toString();
            // A row of another branch is kept when the profile takes all branches, or when both
            // the session and that row's branch share this ledger; one of the two settings is not
            // enough.
            if (sucursal != sesion_.IdSucursal && perfil_.sucursales != PerfilDeAplicacion::Sucursales::Todas &&
                !(compartida && q.value(10).toInt() != 0)) {
                // Remembered so that it can be known that the contact has open rows this list
                // leaves out.
                otrasSucursales_ = true;
                continue;
            }
            LineaDeAplicacion l;
            l.IdSucursal = sucursal;
            l.DocumentoNC = q.value(1).toString();
            l.Id = e.id;
            l.IdMoneda = q.value(3).toString();
            l.Numero = q.value(4).toInt();
            l.Referencia = q.value(5).toString();
            l.Fecha = fechaDe(q.value(6));
            l.FechaVencimiento = fechaDe(q.value(7));
            l.Balance = m(q.value(8));
            const Dinero si = m(q.value(9));
            // A 0 from the query stands for no separate figure, as with a row that has no linked
            // sale; discounts are then taken on the whole balance.
            l.BalanceSI = si.esCero() ? l.Balance : si;
            l.BalanceConv = convertir(l.Balance, l.IdMoneda, cab_.IdMoneda);
            l.BalanceConvSI = convertir(l.BalanceSI, l.IdMoneda, cab_.IdMoneda);
            l.Limite = l.BalanceConv;
            l.Pendiente = l.BalanceConv;
            // Grows with each chunk, so for a long list it is the contact's full balance only once
            // the reading has ended.
            cab_.BalanceCliente += l.BalanceConv;
            lineas_.push_back(std::move(l));
        }
        // A short read marks the end of the stretch. With 40 rows read 20 at a time the second
        // read is still full, so a third one, which returns nothing, is what ends it.
        if (filas < lineas) {
            // This stretch is read: on to the next, or the list is whole.
            e.empezado = false;
            if (++e.tramo == e.tramos.size()) {
                // Ends the life of the object that e refers to: nothing after this point in the
                // pass may use e, and the loop tests lectura_ before touching it again. The stored
                // applications are merged here because only now is each open row known.
                lectura_.reset();
                if (!esNuevo()) fusionarGuardadas();
            }
        }
    }
    // Not calcularTotales, which would finish the whole reading from inside a single chunk.
    sumarLineas();
    return lectura_.has_value();
}

void DocumentoDeAplicacion::completarLectura() const {
    // Reading the rest changes what the list holds, never what it means: the lines were always
    // the whole list, only not yet in memory.
    auto *yo = const_cast<DocumentoDeAplicacion *>(this);
    // Returns at once when no reading is pending, so the methods that need the whole list can call
    // it freely.
    while (yo->leerTrozo()) {}
}

// The counter moves on every call, whether or not a reading was pending.
void DocumentoDeAplicacion::soltarLectura() {
    lectura_.reset();
    ++serie_;
}

// Lays the loaded document's stored applications over the open rows: a row in the list takes the
// stored figures, and one no longer open is added at the end. Limite then says how much may be
// applied now. With 60 stored on a balance of 100 and 10 still owed today, after others took 30,
// it is min(100, 10 + 60) = 70.
void DocumentoDeAplicacion::fusionarGuardadas() {
    const QString texto = sql(QStringLiteral(
        "SELECT A.{idD}, A.IdSucursalLink, A.{link}, A.IdMoneda, A.Balance, A.BalanceSI, A.BalanceConv, "
        "A.BalanceConvSI, A.Aplicado, A.PctDescuento, A.Descuento, F.Numero, F.Referencia, F.Fecha, "
        "F.FechaVencimiento, D.DocumentoNC, A.SaldoFila, A.DescuentoFila, A.Tasa FROM {D} A LEFT JOIN {T} F ON "
        "F.IdCompania = A.IdCompania AND "
        "F.IdSucursal = A.IdSucursalLink AND F.{id} = A.{link} LEFT JOIN Documentos D ON D.IdCompania = "
        "F.IdCompania AND D.IdSucursal = F.IdSucursal AND D.IdDocumento = F.IdDocumento WHERE A.IdCompania = :c AND "
        "A.IdSucursal = :s AND A.{id} = :i ORDER BY A.{idD}"));
    struct Guardada {
        QSqlRecord r;
    };
    std::vector<QSqlRecord> guardadas;
    for (QSqlQuery q = cx_.ejecutar(texto, {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", cab_.Id}});
         q.next();)
        guardadas.push_back(q.record());
    if (guardadas.empty()) return;
    LoteDeTasas lote(dinero_);
    cab_.BalanceCliente = Dinero();
    for (const QSqlRecord &r : guardadas) {
        const int sucursal = r.value(1).toInt(), id = r.value(2).toInt();
        // Branch and id together identify a row, as in the join above; the id alone could match a
        // row of another branch.
        auto it = std::find_if(lineas_.begin(), lineas_.end(),
                               [&](const LineaDeAplicacion &l) { return l.IdSucursal == sucursal && l.Id == id; });
        const bool listada = it != lineas_.end();
        // What the row still owes today, in the document's currency: nothing when it is no longer open.
        const Dinero actual = listada ? it->BalanceConv : Dinero();
        if (!listada) {
            LineaDeAplicacion nueva;
            nueva.IdSucursal = sucursal;
            nueva.Id = id;
            nueva.Numero = r.value(11).toInt();
            nueva.Referencia = r.value(12).toString();
            nueva.Fecha = fechaDe(r.value(13));
            nueva.FechaVencimiento = fechaDe(r.value(14));
            nueva.DocumentoNC = r.value(15).toString();
            lineas_.push_back(std::move(nueva));
            // The insertion may have moved the vector's storage, so the iterator is taken again.
            it = std::prev(lineas_.end());
        }
        LineaDeAplicacion &l = *it;
        l.IdDetalle = r.value(0).toInt();
        // When the row's currency today is not the one stored with the application, the stored
        // rate no longer describes it: TasaGuardada stays empty and sinCambios treats the line as
        // changed.
        const bool mismaMoneda = !listada || l.IdMoneda == r.value(3).toString();
        l.IdMoneda = r.value(3).toString();
        l.Balance = m(r.value(4));
        l.BalanceSI = m(r.value(5));
        // Equal currencies need no rate and keep the exact balance. Otherwise a row still open is
        // converted again at the document's rates, while one no longer listed keeps the conversion
        // stored with it.
        if (l.IdMoneda == cab_.IdMoneda) {
            l.BalanceConv = l.Balance;
            l.BalanceConvSI = l.BalanceSI;
        } else if (listada) {
            l.BalanceConv = convertir(l.Balance, l.IdMoneda, cab_.IdMoneda);
            l.BalanceConvSI = convertir(l.BalanceSI, l.IdMoneda, cab_.IdMoneda);
        } else {
            l.BalanceConv = m(r.value(6));
            l.BalanceConvSI = m(r.value(7));
        }
        cab_.BalanceCliente += l.BalanceConv;
        // The second copy is what sinCambios compares with later, and what a line may take back on
        // top of what its row still owes.
        l.Aplicado = l.AplicadoGuardado = m(r.value(8));
        l.PctDescuento = m(r.value(9));
        l.Descuento = l.DescuentoGuardado = m(r.value(10));
        // The stored conversions are kept beside the recalculated ones because aplicacionGuardada
        // writes them back when the line has not been changed.
        l.BalanceConvGuardado = m(r.value(6));
        l.BalanceConvSIGuardado = m(r.value(7));
        l.TasaGuardada = mismaMoneda ? std::optional(r.value(18).toDouble()) : std::nullopt;
        l.Saldo = l.Aplicado - l.Descuento;
        // What it put on the row, as stored with it (an older one at the rates it stores), never at today's.
        const MontosEnFila enFila =
            !r.value(16).isNull() && !r.value(17).isNull()
                ? MontosEnFila{m(r.value(16)), m(r.value(17))}
                : montosAnteriores(l.Aplicado, l.Descuento,
                                   {cab_.IdMoneda, cab_.Tasa, l.IdMoneda, r.value(18).toDouble(), 1});
        // In the row's own currency and with the discount included: a net of 90 and a discount of
        // 10 give 100 here. aplicacionGuardada subtracts the discount again to recover the net.
        l.AplicadoAnt = enFila.neto + enFila.descuento;
        l.DescuentoAnt = enFila.descuento;
        // It may take back what it applied and what the row owes besides, never more; a named
        // invoice is limited by nothing but its amount.
        l.Limite = perfil_.porNumero ? l.BalanceConv : std::min(l.BalanceConv, actual + l.AplicadoGuardado);
    }
}

// Returns the new line's index. Its Id is 0 until nombrarFactura fills it, and meanwhile
// fijarAplicado clears whatever amount is typed on it.
size_t DocumentoDeAplicacion::agregarLineaVacia() {
    completarLectura();
    lineas_.emplace_back();
    return lineas_.size() - 1;
}

// The line is added first and taken out again on a refusal, so the list grows only when the result
// is Agregada.
FacturaNombrada DocumentoDeAplicacion::agregarPorNumero(const QString &numero) {
    const size_t linea = agregarLineaVacia();
    const FacturaNombrada r = nombrarFactura(linea, numero);
    if (r != FacturaNombrada::Agregada) quitarLinea(linea);
    return r;
}

FacturaNombrada DocumentoDeAplicacion::nombrarFactura(size_t linea, const QString &numero) {
    completarLectura();
    // Cleared before anything is checked: a refusal leaves the line empty, and naming the same
    // invoice again on its own line is not taken for a repetition. An index out of range throws.
    lineas_.at(linea) = LineaDeAplicacion{};
    calcularTotales();
    bool esNumero = false;
    const int n = numero.trimmed().toInt(&esNumero);
    if (!esNumero) return FacturaNombrada::NoExiste;
    std::vector<QSqlRecord> facturas;
    for (QSqlQuery q =
             cx_.ejecutar(QStringLiteral("SELECT IdTransaccion, Status FROM Transacciones WHERE IdCompania = "
                                         ":c AND IdSucursal = :s AND Numero = :n AND IdDocumento = 4 AND "
                                         "IdContacto = :k"),
                          {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"n", n}, {"k", cab_.IdContacto}});
         q.next();)
        facturas.push_back(q.record());
    // The number must point to exactly one sale of this contact in the branch; two matches are
    // refused just like none, as there would be no telling which was meant.
    if (facturas.size() != 1) return FacturaNombrada::NoExiste;
    if (facturas.front().value(1).toString() == u"N") return FacturaNombrada::Nula;
    // Empty lines have Id 0 and are passed over, so several of them can wait for a number at the
    // same time.
    if (std::any_of(lineas_.begin(), lineas_.end(),
                    [n](const LineaDeAplicacion &l) { return l.Id != 0 && l.Numero == n; }))
        return FacturaNombrada::Repetida;
    std::vector<QSqlRecord> filas;
    for (QSqlQuery q = cx_.ejecutar(
             QStringLiteral("SELECT T.IdSucursal, D.DocumentoNC, T.IdCxcTransaccion, T.IdMoneda, T.Numero, "
                            "T.Referencia, T.Fecha, T.FechaVencimiento, T.Monto FROM CxcTransacciones T LEFT JOIN "
                            "Documentos D ON D.IdCompania = T.IdCompania AND D.IdSucursal = T.IdSucursal AND "
                            "D.IdDocumento = T.IdDocumento WHERE T.IdCompania = :c AND T.IdSucursal = :s AND "
                            "T.IdCliente = :k AND T.IdDocumento = 4 AND T.IdTransaccionLink = :t"),
             {{"c", sesion_.IdCompania},
              {"s", sesion_.IdSucursal},
              {"k", cab_.IdContacto},
              {"t", facturas.front().value(0)}});
         q.next();)
        filas.push_back(q.record());
    // The sale exists, but the ledger does not hold exactly one row for it, so there is no single
    // row to apply to.
    if (filas.size() != 1) return FacturaNombrada::SinCuenta;
    const QSqlRecord &r = filas.front();
    LineaDeAplicacion &l = lineas_[linea];
    l.IdSucursal = r.value(0).toInt();
    l.DocumentoNC = r.value(1).toString();
    l.Id = r.value(2).toInt();
    l.IdMoneda = r.value(3).toString();
    l.Numero = r.value(4).toInt();
    l.Referencia = r.value(5).toString();
    l.Fecha = fechaDe(r.value(6));
    l.FechaVencimiento = fechaDe(r.value(7));
    // A paid invoice is named too: its whole amount stands as the line's balance.
    l.Balance = l.BalanceSI = m(r.value(8));
    l.BalanceConv = l.BalanceConvSI = l.Limite = l.Pendiente = convertir(l.Balance, l.IdMoneda, cab_.IdMoneda);
    calcularTotales();
    return FacturaNombrada::Agregada;
}

// Agregada and SinCuenta have no text here and return an empty string, so a caller has to look at
// the result itself to tell SinCuenta from success.
QString DocumentoDeAplicacion::mensaje(FacturaNombrada r) {
    switch (r) {
    case FacturaNombrada::Nula:
        return QStringLiteral("No es posible importar este documento, debido que el estado del mismo \r\nes nulo!.");
    case FacturaNombrada::Repetida:
        return QStringLiteral("Esta factura ya fue agregada.");
    case FacturaNombrada::NoExiste:
        return QStringLiteral("Esta factura no existe para este cliente.");
    case FacturaNombrada::Agregada:
    case FacturaNombrada::SinCuenta:
        break;
    }
    return {};
}

// The index must be below the number of lines, as erase does not check it. Only memory changes
// here; for the kinds that write their applications anew, grabarModificacion later takes back what
// this line had stored.
void DocumentoDeAplicacion::quitarLinea(size_t linea) {
    completarLectura();
    lineas_.erase(lineas_.begin() + std::ptrdiff_t(linea));
    calcularTotales();
}

// Leaves the lines as they are: with 120 already applied, an amount of 100 makes SumPorAplicar
// -20.
void DocumentoDeAplicacion::fijarMontoAPagar(Dinero monto) {
    cab_.MontoAPagar = monto;
    calcularTotales();
}

int DocumentoDeAplicacion::decimalesMostrados() const { return std::clamp(sesion_.DecimalesEnValores, 0, 4); }

// Recognizes a whole balance typed in its rounded form. With a converted balance of 33.3367 shown
// to two decimals, 33.34 counts as settling the row although it is slightly more. It does not hold
// when Limite is below the balance, since the whole is then not available.
bool DocumentoDeAplicacion::saldaComoSeMuestra(const LineaDeAplicacion &l, Dinero aplicado) const {
    const int decimales = decimalesMostrados();
    return l.IdMoneda != cab_.IdMoneda && aplicado > Dinero() && aplicado != l.BalanceConv &&
           l.BalanceConv <= l.Limite && aplicado == l.BalanceConv.redondear(decimales);
}

TasasDeAplicacion DocumentoDeAplicacion::tasasDe(const LineaDeAplicacion &l) {
    return {cab_.IdMoneda, cab_.Tasa, l.IdMoneda, tasa(l.IdMoneda), tasaCompania()};
}

void DocumentoDeAplicacion::anularLinea(LineaDeAplicacion &l) {
    l.Aplicado = Dinero();
    l.Descuento = Dinero();
    l.PctDescuento = Dinero();
}

// Sets the amount applied to a line, first replacing a rounded whole by the exact one and then
// checking it. A refused amount leaves the line at zero, not at its previous value.
RechazoDeLinea DocumentoDeAplicacion::fijarAplicado(size_t linea, Dinero aplicado) {
    completarLectura();
    LineaDeAplicacion &l = lineas_.at(linea);
    RechazoDeLinea r = RechazoDeLinea::Ninguno;
    // The balance is shown to the cent while it holds four decimals. In another currency, the whole
    // balance typed as shown is applied as typed and settles the row in full (comoSeMuestra); in
    // the document's own it applies the whole of it, unless the whole is more than the document
    // has left to apply.
    const bool comoSeMuestra = saldaComoSeMuestra(l, aplicado);
    const int decimales = decimalesMostrados();
    // What the other lines already apply, needed to know whether the exact balance still fits in
    // the document's amount.
    Dinero otras;
    for (size_t i = 0; i < lineas_.size(); ++i)
        if (i != linea) otras += lineas_[i].Aplicado;
    // With two decimals shown, 10.00 typed on a balance of 10.0049 becomes 10.0049 if the document
    // has that much left, and stays 10.00 if it has not. On a balance of 9.9960 it becomes 9.9960
    // in any case, since keeping 10.00 would exceed the row. What the line may take is tried
    // before its full balance.
    for (const Dinero tope : {std::min(l.BalanceConv, l.Limite), l.BalanceConv})
        if (!comoSeMuestra && aplicado > Dinero() && aplicado != tope && aplicado == tope.redondear(decimales) &&
            (tope < aplicado || otras + tope <= cab_.MontoAPagar)) {
            aplicado = tope;
            break;
        }
    if (l.Id == 0) {
        // A line that names no row yet has nothing to apply to.
        anularLinea(l);
    } else if (aplicado < Dinero()) {
        anularLinea(l);
        r = RechazoDeLinea::Negativo;
    } else if (perfil_.limitarAlBalance && !comoSeMuestra && (aplicado > l.BalanceConv || aplicado > l.Limite)) {
        anularLinea(l);
        r = RechazoDeLinea::MayorAlBalance;
    } else {
        // For kinds without limitarAlBalance an amount above the balance gets this far; those with
        // topeAlGrabar are stopped by rechazarFueraDeBalance at saving.
        l.Aplicado = aplicado;
    }
    calcularTotales();
    return r;
}

// For a kind that grants no discounts, a positive amount is ignored and the result is still
// Ninguno. A negative one clears both amount and percentage.
RechazoDeLinea DocumentoDeAplicacion::fijarDescuento(size_t linea, Dinero descuento) {
    completarLectura();
    LineaDeAplicacion &l = lineas_.at(linea);
    RechazoDeLinea r = RechazoDeLinea::Ninguno;
    if (descuento < Dinero()) {
        l.Descuento = l.PctDescuento = Dinero();
        r = RechazoDeLinea::Negativo;
    } else if (perfil_.conDescuento) {
        // When percentages rule, sumarLineas recalculates the amount from PctDescuento and would
        // overwrite what was typed, so the percentage is derived first: 5 on a base of 200 becomes
        // 2.5.
        l.Descuento = descuento;
        // The percentage follows the amount typed.
        if (sesion_.DescuentoPorPct && !base(l).esCero()) l.PctDescuento = descuento * Dinero(100) / base(l);
    }
    calcularTotales();
    return r;
}

RechazoDeLinea DocumentoDeAplicacion::fijarPctDescuento(size_t linea, Dinero pct) {
    completarLectura();
    LineaDeAplicacion &l = lineas_.at(linea);
    RechazoDeLinea r = RechazoDeLinea::Ninguno;
    if (pct < Dinero()) {
        l.Descuento = l.PctDescuento = Dinero();
        r = RechazoDeLinea::Negativo;
    } else if (perfil_.conDescuento) {
        l.PctDescuento = pct;
        // The reverse of fijarDescuento: when amounts rule, sumarLineas derives the percentage
        // from the amount, so 2.5 percent of 200 has to be stored as 5 to survive it.
        if (!sesion_.DescuentoPorPct) l.Descuento = pct * base(l) / Dinero(100);
    }
    calcularTotales();
    return r;
}

// Reads valor the opposite way from the session's mode. With DescuentoPorPct it is an amount, so 5
// on 200 applied becomes 2.50 percent; without it, it is a percentage, so 2.5 becomes 5.00.
// Returns false and changes nothing when the line has no amount applied; a negative value clears
// the discount and returns true.
bool DocumentoDeAplicacion::descuentoDeDialogo(size_t linea, Dinero valor) {
    completarLectura();
    LineaDeAplicacion &l = lineas_.at(linea);
    if (!(l.Aplicado > Dinero())) return false;
    if (valor < Dinero()) {
        l.Descuento = l.PctDescuento = Dinero();
    } else if (sesion_.DescuentoPorPct) {
        l.PctDescuento = (valor * Dinero(100) / l.Aplicado).redondear(2);
    } else {
        l.Descuento = (valor / Dinero(100) * l.Aplicado).redondear(2);
    }
    calcularTotales();
    return true;
}

// The amount that settles a line with what is left to apply: the smaller of the two, and not below
// zero. A balance of 50 with 30 left takes 30, and with -5 left takes 0.
Dinero DocumentoDeAplicacion::saldoDeLinea(const LineaDeAplicacion &l, Dinero porAplicar) const {
    const Dinero tope = std::min(l.BalanceConv, l.Limite);
    if (tope > porAplicar) return std::max(porAplicar, Dinero());
    // A whole balance in another currency goes on as it is shown, as typing it would: the row is
    // settled in full and the document applies the cents it shows, leaving no fraction of a cent
    // unapplied for good. Unless the exact balance is just what is left: it then uses it all.
    const Dinero mostrado = tope.redondear(decimalesMostrados());
    // A converted balance of 33.3367 with 100 left gives 33.34. With exactly 33.3367 left it gives
    // 33.3367, and with 33.3380 left the rounded figure no longer fits, so the exact one is used
    // again.
    if (tope != porAplicar && mostrado <= porAplicar && saldaComoSeMuestra(l, mostrado)) return mostrado;
    return std::max(tope, Dinero());
}

void DocumentoDeAplicacion::saldar(size_t linea) {
    completarLectura();
    LineaDeAplicacion &l = lineas_.at(linea);
    // The line is emptied and the totals redone first, so that its own earlier amount counts as
    // available. With 100 to pay, 40 on other lines and 30 here, 60 is available instead of 30.
    l.Aplicado = Dinero();
    calcularTotales();
    l.Aplicado = saldoDeLinea(l, cab_.SumPorAplicar);
    calcularTotales();
}

// Shares out MontoAPagar from the first line down, replacing amounts already typed. The current
// order of the list decides who is paid: 100 over balances of 60, 30 and 50 gives 60, 30 and 10.
void DocumentoDeAplicacion::aplicarTodo() {
    completarLectura();
    Dinero porAplicar = cab_.MontoAPagar;
    for (LineaDeAplicacion &l : lineas_) {
        l.Aplicado = saldoDeLinea(l, porAplicar);
        porAplicar -= l.Aplicado;
    }
    calcularTotales();
}

// Field names are matched without regard to case, and an unknown one returns false with the list
// untouched. Sorting moves the lines, so an index taken before it may point to another line
// afterwards.
bool DocumentoDeAplicacion::ordenarPor(const QString &campo, bool descendente) {
    using L = LineaDeAplicacion;
    using Comparar = std::function<int(const L &, const L &)>;
    const auto por = [](auto L::*miembro) -> Comparar {
        // Gives -1, 0 or 1 using nothing but the less-than operator, so the same helper serves
        // numbers, dates and amounts.
        return [miembro](const L &a, const L &b) { return a.*miembro < b.*miembro ? -1 : b.*miembro < a.*miembro; };
    };
    const auto porTexto = [](QString L::*miembro) -> Comparar {
        return [miembro](const L &a, const L &b) { return QString::localeAwareCompare(a.*miembro, b.*miembro); };
    };
    const std::pair<const char *, Comparar> campos[] = {{"DocumentoNC", porTexto(&L::DocumentoNC)},
                                                        {"Numero", por(&L::Numero)},
                                                        {"Referencia", porTexto(&L::Referencia)},
                                                        {"IdMoneda", porTexto(&L::IdMoneda)},
                                                        {"Fecha", por(&L::Fecha)},
                                                        {"FechaVencimiento", por(&L::FechaVencimiento)},
                                                        {"Balance", por(&L::Balance)},
                                                        {"BalanceSI", por(&L::BalanceSI)},
                                                        {"BalanceConv", por(&L::BalanceConv)},
                                                        {"BalanceConvSI", por(&L::BalanceConvSI)},
                                                        {"Aplicado", por(&L::Aplicado)},
                                                        {"pctDescuento", por(&L::PctDescuento)},
                                                        {"Descuento", por(&L::Descuento)},
                                                        {"Saldo", por(&L::Saldo)},
                                                        {"Pendiente", por(&L::Pendiente)}};
    const auto it = std::find_if(std::begin(campos), std::end(campos), [&](const auto &c) {
        return campo.compare(QLatin1String(c.first), Qt::CaseInsensitive) == 0;
    });
    if (it == std::end(campos)) return false;
    // A chunk read after the sort would be added at the end, out of order, so the list has to be
    // whole first.
    completarLectura();
    // Lines with equal values keep their previous order, in descending order too, so sorting by
    // one field and then by another groups as expected.
    std::stable_sort(lineas_.begin(), lineas_.end(), [&](const L &a, const L &b) {
        const int c = it->second(a, b);
        return descendente ? c > 0 : c < 0;
    });
    return true;
}

void DocumentoDeAplicacion::calcularTotales() {
    completarLectura();
    sumarLineas();
}

// Puts each line in a consistent state and rebuilds the header sums from zero. The steps depend on
// their order: the discount is worked out, limited to the amount applied, and only then used for
// the percentage, the net and the totals.
void DocumentoDeAplicacion::sumarLineas() {
    cab_.SumAplicado = cab_.TotalDescuento = cab_.TotalSaldo = Dinero();
    for (LineaDeAplicacion &l : lineas_) {
        const Dinero b = base(l);
        if (!perfil_.conDescuento) {
            l.Descuento = l.PctDescuento = Dinero();
        } else if (sesion_.DescuentoPorPct) {
            // The percentage itself is left alone even if the discount is then cut to zero, so it
            // takes effect again once the line has an amount.
            l.Descuento = l.PctDescuento * b / Dinero(100);
        }
        // No discount without an amount applied, and never more than it.
        if (l.Aplicado <= Dinero()) l.Descuento = Dinero();
        // Ten percent of a base of 200 is 20, but with 15 applied the discount becomes 15 and
        // Saldo 0. When amounts rule, the percentage is recalculated from this limited figure,
        // with 0 in place of a division by zero.
        l.Descuento = std::clamp(l.Descuento, Dinero(), std::max(l.Aplicado, Dinero()));
        if (perfil_.conDescuento && !sesion_.DescuentoPorPct)
            l.PctDescuento = l.Aplicado.esCero() || b.esCero() ? Dinero() : l.Descuento * Dinero(100) / b;
        l.Saldo = l.Aplicado - l.Descuento;
        l.Pendiente = l.BalanceConv - l.Aplicado;
        cab_.SumAplicado += l.Aplicado;
        cab_.TotalDescuento += l.Descuento;
        cab_.TotalSaldo += l.Saldo;
    }
    cab_.SumPorAplicar = cab_.MontoAPagar - cab_.SumAplicado;
}

// Converts the document's amounts to another currency. The header's currency and rate are replaced
// only after the last conversion, because convertir reads them to know the rate the amounts come
// from; setting them earlier would convert from the wrong rate.
void DocumentoDeAplicacion::cambiarMoneda(const QString &idMoneda) {
    completarLectura();
    LoteDeTasas lote(dinero_);
    const QString desde = cab_.IdMonedaActual.isEmpty() ? cab_.IdMoneda : cab_.IdMonedaActual;
    auto c = [&](Dinero &d) { d = convertir(d, desde, idMoneda); };
    for (Dinero *d : {&cab_.MontoAPagar, &cab_.BalanceCliente, &cab_.SumAplicado, &cab_.SumPorAplicar})
        c(*d);
    for (LineaDeAplicacion &l : lineas_) {
        for (Dinero *d :
             {&l.BalanceConv, &l.BalanceConvSI, &l.Aplicado, &l.Descuento, &l.Saldo, &l.Limite, &l.AplicadoGuardado})
            c(*d);
        // In its own currency a line owes exactly its balance, whatever the round trip left.
        if (l.IdMoneda == idMoneda) {
            // Compared before BalanceConv is replaced: a limit equal to the whole converted
            // balance stays equal to the whole, and a lower one stays as converted but not above
            // the balance.
            l.Limite = l.Limite == l.BalanceConv ? l.Balance : std::min(l.Limite, l.Balance);
            l.BalanceConv = l.Balance;
            l.BalanceConvSI = l.BalanceSI;
        }
    }
    cab_.IdMoneda = cab_.IdMonedaActual = idMoneda;
    cab_.Tasa = tasaDeMontos_ = tasa(idMoneda);
    cab_.TasaL = ServicioDinero::factorDeTasa(cab_.Tasa, sesion_.IdCMoneda);
    calcularTotales();
}

// Moves the amounts to a typed rate by dividing by the old one and multiplying by the new: 600
// standing at rate 50 becomes 720 at rate 60.
void DocumentoDeAplicacion::convertirPorTasa(double nueva) {
    completarLectura();
    // From the rate the amounts stand at, so leaving the rate box again without a new rate
    // converts nothing and a second rate does not compound on the first.
    const double anterior = tasaDeMontos_;
    cab_.IdMonedaActual = cab_.IdMoneda;
    // A zero or non-finite rate is ignored, and the header keeps the one it had.
    if (nueva == 0 || !std::isfinite(nueva)) return;
    cab_.Tasa = nueva;
    // The journals convert by TasaL: it follows a typed rate.
    cab_.TasaL = ServicioDinero::factorDeTasa(nueva, sesion_.IdCMoneda);
    // Tasa and TasaL already hold the typed rate at this point; what is skipped is the conversion,
    // either because nothing changed or because there is no rate to divide by.
    if (nueva == anterior || anterior == 0) return;
    tasaDeMontos_ = nueva;
    auto c = [&](Dinero &d) { d = Dinero::desdeDouble(d.aDouble() / anterior * nueva); };
    for (Dinero *d : {&cab_.MontoAPagar, &cab_.BalanceCliente, &cab_.SumAplicado, &cab_.SumPorAplicar})
        c(*d);
    for (LineaDeAplicacion &l : lineas_) {
        // A line in the document's own currency owes the same at any rate, so its figures are not
        // touched.
        if (l.IdMoneda == cab_.IdMoneda) continue;
        for (Dinero *d :
             {&l.BalanceConv, &l.BalanceConvSI, &l.Aplicado, &l.Descuento, &l.Saldo, &l.Limite, &l.AplicadoGuardado})
            c(*d);
    }
    calcularTotales();
}

// What the line would do to its row, in the row's currency. With an effect of 30 on a balance of
// 100, a debit leaves 130 and the other kinds leave 70. It does not finish a pending reading, so
// the index must belong to a line already read.
VistaDeBalance DocumentoDeAplicacion::vistaDeBalance(size_t linea) const {
    const LineaDeAplicacion &l = lineas_.at(linea);
    auto *yo = const_cast<DocumentoDeAplicacion *>(this);
    // When the amount settles the row as shown, it is passed as the whole balance too, so that the
    // effect is the row's full balance and no rounding remainder is left.
    const MontosEnFila mf =
        montosEnFila(l.Aplicado, l.Descuento, l.Balance, saldaComoSeMuestra(l, l.Aplicado) ? l.Aplicado : l.BalanceConv,
                     yo->tasasDe(l));
    VistaDeBalance v;
    v.antes = l.Balance;
    v.efecto = mf.neto + mf.descuento;
    v.despues = perfil_.debito ? v.antes + v.efecto : v.antes - v.efecto;
    return v;
}

// Looks up the client's early payment percentage by the days from the invoice's date to the
// server's date: 12 days falls in a range from 10 to 15. If ranges overlap, the one that starts
// lowest wins. It only returns the percentage and leaves the line's discount as it is.
std::optional<Dinero> DocumentoDeAplicacion::prontoPago(size_t linea) {
    const LineaDeAplicacion &l = lineas_.at(linea);
    if (!perfil_.cxc || !l.Fecha.isValid()) return std::nullopt;
    const qint64 dias = l.Fecha.date().daysTo(dinero_.fechaServidor());
    const auto q = cx_.primeraFila(
        QStringLiteral("SELECT D.Pct FROM Clientes C JOIN ClientesIDescuentos H ON H.IdCompania = C.IdCompania AND "
                       "H.IdClienteIDescuento = C.IdClienteIDescuento JOIN ClientesIDescuentosDetalle D ON "
                       "D.IdCompania = H.IdCompania AND D.IdClienteIDescuento = H.IdClienteIDescuento WHERE "
                       "C.IdCompania = :c AND C.IdCliente = :k AND D.Desde <= :d AND D.Hasta >= :d2 ORDER BY D.Desde"),
        {{"c", sesion_.IdCompania}, {"k", cab_.IdContacto}, {"d", dias}, {"d2", dias}});
    if (!q) return std::nullopt;
    return m(q->value(0));
}

// When no document of this kind has that id in the session's branch, it returns false before
// touching the document in memory. IdCaja is selected only for receivables, so column 16 may be
// read only for them.
bool DocumentoDeAplicacion::cargar(int id) {
    const auto r = cx_.primeraFila(
        sql(QStringLiteral("SELECT {id}, Numero, strNumero, Fecha, {contacto}, IdMoneda, Tasa, TasaL, Monto, "
                           "Referencia, FormaDePago, Banco, Comentario, TotalDescuento, Status, Posteado%1 FROM {T} "
                           "WHERE IdCompania = :c AND IdSucursal = :s AND {id} = :i AND IdDocumento = :d"))
            .arg(perfil_.cxc ? QStringLiteral(", IdCaja") : QString()),
        {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", id}, {"d", perfil_.IdDocumento}});
    if (!r) return false;
    cab_ = CabeceraDeAplicacion{};
    cab_.Id = r->value(0).toInt();
    cab_.Numero = r->value(1).toInt();
    cab_.strNumero = r->value(2).toString();
    cab_.Fecha = fechaDe(r->value(3));
    cab_.IdContacto = r->value(4).toString();
    cab_.IdMoneda = cab_.IdMonedaActual = r->value(5).toString();
    cab_.Tasa = r->value(6).toDouble();
    cab_.TasaL = r->value(7).toDouble();
    cab_.MontoAPagar = m(r->value(8));
    cab_.Referencia = r->value(9).toString();
    cab_.FormaDePago = r->value(10).toString();
    cab_.Banco = r->value(11).toString();
    cab_.Comentario = r->value(12).toString();
    cab_.TotalDescuento = m(r->value(13));
    cab_.Status = r->value(14).toString();
    cab_.Posteado = r->value(15).toInt() != 0;
    if (perfil_.cxc) cab_.IdCaja = r->value(16).toString();
    // The mark, currency and rate as loaded are what a later modification is compared with: the
    // mark reveals a change made elsewhere, and the other two decide whether a line counts as
    // unchanged.
    marcaCargada_ = marca(cab_.Id);
    monedaCargada_ = cab_.IdMoneda;
    tasaCargada_ = cab_.Tasa;
    if (perfil_.tipoCF || perfil_.conDatosFiscales) {
        // Shown as saved; a modification never writes TipoCF and NCF again.
        const auto f = cx_.primeraFila(
            sql(QStringLiteral("SELECT TipoCF, NCF%1 FROM {T} WHERE IdCompania = :c AND IdSucursal = :s AND {id} = :i")
                    .arg(perfil_.conDatosFiscales ? QStringLiteral(", TipoCG") : QString())),
            {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", id}});
        cab_.TipoCF = f->value(0).toString();
        cab_.NCF = f->value(1).toString();
        if (perfil_.conDatosFiscales) cab_.TipoCG = f->value(2).toString();
    }
    // Its amounts stand at the rate it was saved with: leaving the rate box with that rate converts
    // nothing.
    tasaDeMontos_ = cab_.Tasa != 0 && std::isfinite(cab_.Tasa) ? cab_.Tasa : tasa(cab_.IdMoneda);
    // Kinds that name their invoices have no open list to merge into, so the stored applications
    // alone make up the lines. For the others the merge happens inside the reading, once it
    // reaches the end.
    if (perfil_.porNumero) {
        soltarLectura();
        lineas_.clear();
        fusionarGuardadas();
        calcularTotales();
    } else {
        listarAbiertos(cab_.IdContacto);
    }
    return true;
}

namespace {
Aplicacion aplicacionDe(const LineaDeAplicacion &l, double tasaFila) {
    Aplicacion a;
    a.IdSucursalLink = l.IdSucursal;
    a.IdLink = l.Id;
    a.Aplicado = l.Aplicado;
    a.Descuento = l.Descuento;
    // Only the stored percentage is rounded; the discount amount goes with the decimals it has.
    a.PctDescuento = l.PctDescuento.redondear(2);
    a.Balance = l.Balance;
    a.BalanceConv = l.BalanceConv;
    a.BalanceSI = l.BalanceSI;
    a.BalanceConvSI = l.BalanceConvSI;
    a.Tasa = tasaFila;
    return a;
}

// A loaded line left as it was puts back on its row exactly what it put there, at the rate it was
// made with; a rate moved since changes nothing the clerk did not change.
Aplicacion aplicacionGuardada(const LineaDeAplicacion &l) {
    // Needs a stored rate, so it may be called only for a line that sinCambios has accepted.
    Aplicacion a = aplicacionDe(l, *l.TasaGuardada);
    a.BalanceConv = l.BalanceConvGuardado;
    a.BalanceConvSI = l.BalanceConvSIGuardado;
    a.EnFila = MontosEnFila{l.AplicadoAnt - l.DescuentoAnt, l.DescuentoAnt};
    return a;
}
} // namespace

// An application at the rate in force now. EnFila is filled only when a rounded whole settles the
// row: with 33.34 applied on 33.3367, passing 33.34 as the converted balance makes it count as the
// entire debt.
Aplicacion DocumentoDeAplicacion::aplicacionNueva(const LineaDeAplicacion &l) {
    Aplicacion a = aplicacionDe(l, tasa(l.IdMoneda));
    // The whole balance applied as shown puts on the row all it owed: as if its whole BalanceConv.
    if (saldaComoSeMuestra(l, l.Aplicado))
        a.EnFila = montosEnFila(l.Aplicado, l.Descuento, l.Balance, l.Aplicado, tasasDe(l));
    return a;
}

// A line without a stored rate does not count as unchanged, which covers new lines and rows whose
// currency has changed. A different currency or rate in the header makes each line changed, even
// with its amounts as loaded.
bool DocumentoDeAplicacion::sinCambios(const LineaDeAplicacion &l) const {
    return l.TasaGuardada && cab_.IdMoneda == monedaCargada_ && cab_.Tasa == tasaCargada_ &&
           l.Aplicado == l.AplicadoGuardado && l.Descuento == l.DescuentoGuardado;
}

// Writes a new document: header first, then one application for each line with an amount. Totals
// and the balance check come before any id or number is taken, so a refused line uses up neither.
int DocumentoDeAplicacion::grabar() {
    calcularTotales();
    rechazarFueraDeBalance();
    LibroCuentas libro = this->libro();
    // The id (UltimosId) before the number (Documentos), then the cash box: the invoice's order.
    DocumentoLibro d;
    d.Id = libro.tomarId();
    Numeracion numeracion(cx_, sesion_);
    // Asked with true this time, and it replaces the preview that nuevo put in the header; the
    // receipt reference below is built from this number.
    cab_.Numero = numeracion.proximoNumero(perfil_.IdDocumento, true);
    cab_.strNumero = numeracion.aplicarMascarilla(perfil_.IdDocumento, cab_.Numero);
    if (perfil_.refDeCaja) {
        cab_.RefDeCaja = QString::fromLatin1(perfil_.refDeCaja) + QString::number(cab_.Numero);
        // 0 when the company numbers no receipts per box.
        cab_.SecDeCaja = TurnosDeCaja(cx_, sesion_).proximaSecuencia(cab_.IdCaja, dinero_.fechaServidor());
    }
    if (perfil_.tipoCF) {
        const ComprobanteFiscal cf = numeracion.generarNCF(cab_.TipoCF);
        cab_.NCF = cf.NCF;
        // The notice that comes with the fiscal number is left in the header for the caller to
        // show; it does not stop the save.
        cab_.AvisoNCF = cf.MsgMinimo;
        d.TipoCF = cab_.TipoCF;
        d.NCF = cab_.NCF;
    }
    d.IdDocumento = perfil_.IdDocumento;
    d.Numero = cab_.Numero;
    d.strNumero = cab_.strNumero;
    d.Fecha = cab_.Fecha;
    d.IdContacto = cab_.IdContacto;
    d.IdMoneda = cab_.IdMoneda;
    d.Tasa = cab_.Tasa;
    d.TasaL = cab_.TasaL;
    d.Monto = cab_.MontoAPagar;
    d.Referencia = cab_.Referencia;
    d.FormaDePago = cab_.FormaDePago;
    d.Banco = cab_.Banco;
    d.Comentario = cab_.Comentario;
    d.IdCaja = cab_.IdCaja;
    d.SecDeCaja = cab_.SecDeCaja;
    d.RefDeCaja = cab_.RefDeCaja;
    d.Turno = cab_.Turno;
    d.Replicar = d.Publicar = perfil_.replicar;
    if (perfil_.conDatosFiscales) {
        d.TipoCF = cab_.TipoCF;
        d.NCF = cab_.NCF;
    }
    const int id = libro.insertarDocumento(d);
    // The discount total is not among the fields filled in d, so it is written by its own update
    // once the row exists.
    cx_.modificar(sql(QStringLiteral("UPDATE {T} SET TotalDescuento = :td%1 WHERE IdCompania = :c AND IdSucursal = :s "
                                     "AND {id} = :i"))
                      .arg(perfil_.cxc ? QStringLiteral(", MGP = 0") : QString()),
                  {{"td", cab_.TotalDescuento}, {"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", id}});
    if (perfil_.conDatosFiscales) escribirTipoCG(id);
    LoteDeTasas lote(dinero_);
    // The detail id is kept on the line, since it is what tells a later modification that this
    // application is already stored.
    for (LineaDeAplicacion &l : lineas_)
        if (l.Aplicado > Dinero())
            l.IdDetalle = comoLinea([&] { return libro.aplicar(id, aplicacionNueva(l), perfil_.replicar); });
    cab_.Id = id;
    return id;
}

// Rewrites a loaded document: checks and locks it, takes its applications back, updates the header
// and applies again. Taking back comes first so that each row shows what it owes without this
// document before the new amounts are measured against it.
void DocumentoDeAplicacion::grabarModificacion() {
    // Written in the currency it was saved with when the kind keeps it.
    if (!perfil_.monedaAlModificar && !monedaCargada_.isEmpty() && cab_.IdMoneda != monedaCargada_)
        cambiarMoneda(monedaCargada_);
    calcularTotales();
    rechazarFueraDeBalance();
    tomarSinCambios(cab_.Id, marcaCargada_, true);
    // A return's credit is worth what the return is: it may be applied here, never resized.
    if (esCreditoDeDevolucion(cab_.Id) &&
        Dinero::desdeVariant(cx_.valor(sql(QStringLiteral("SELECT Monto FROM {T} WHERE IdCompania = :c AND "
                                                          "IdSucursal = :s AND {id} = :i")),
                                       {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", cab_.Id}})) !=
            cab_.MontoAPagar)
        throw BalanceInsuficiente(MensajeMontoDeDevolucion);
    LibroCuentas libro = this->libro();
    LoteDeTasas lote(dinero_);
    // One undo: a line taken out leaves its row owing exactly what it owed, one applied again as it
    // was puts back exactly what it took.
    libro.enUnaTanda([&] {
        // Every stored application is taken back first, with the rates it was made with; the new
        // rate only counts once the header carries it.
        if (perfil_.recrearAlModificar) {
            // Also those of lines taken out since the load.
            libro.deshacerAplicaciones(cab_.Id, perfil_.replicar);
            // With its id at 0 a line is passed over by the zeroing loop and goes through aplicar
            // below, as if it were new.
            for (LineaDeAplicacion &l : lineas_)
                l.IdDetalle = 0;
        }
        // Applying zero returns the amount to the row but keeps the stored detail, which the last
        // loop fills again under the same id.
        for (const LineaDeAplicacion &l : lineas_)
            if (l.IdDetalle != 0) {
                Aplicacion cero;
                cero.IdSucursalLink = l.IdSucursal;
                cero.IdLink = l.Id;
                libro.reaplicar(cab_.Id, l.IdDetalle, cero, perfil_.replicar);
            }
        const db::Dialecto &dl = cx_.dialecto();
        db::Parametros p{{"t", cab_.Tasa},          {"tl", cab_.TasaL},     {"mo", cab_.MontoAPagar},
                         {"r", cab_.Referencia},    {"u", sesion_.Usuario}, {"c", sesion_.IdCompania},
                         {"s", sesion_.IdSucursal}, {"i", cab_.Id}};
        // The optional parameters are added under the same conditions that put their columns into
        // the statement below; the two have to be changed together.
        if (perfil_.monedaAlModificar) p.push_back({"m", cab_.IdMoneda});
        if (!perfil_.modificaSoloMontos) {
            p.push_back({"fp", cab_.FormaDePago});
            p.push_back({"b", cab_.Banco});
            p.push_back({"co", cab_.Comentario});
            p.push_back({"f", cab_.Fecha});
            p.push_back({"td", cab_.TotalDescuento});
        }
        // The status, and for most kinds the posted flag, are tested again in the update itself,
        // so the header is written only if the document can still be edited.
        const int filas = cx_.modificar(
            sql(QStringLiteral("UPDATE {T} SET %4Tasa = :t, TasaL = :tl, Monto = :mo, Referencia = :r, %5"
                               "ModificadoPor = :u, ModificadoEn = %1%2 WHERE IdCompania = :c AND IdSucursal = :s AND "
                               "{id} = :i AND Status = 'A'%3"))
                .arg(dl.ahora(), perfil_.replicar ? QStringLiteral(", Replicar = 1, Publicar = 1") : QString(),
                     perfil_.modificaPosteado ? QString() : QStringLiteral(" AND COALESCE(Posteado, 0) = 0"),
                     perfil_.monedaAlModificar ? QStringLiteral("IdMoneda = :m, ") : QString(),
                     perfil_.modificaSoloMontos ? QString()
                                                : QStringLiteral("FormaDePago = :fp, Banco = :b, Comentario = :co, "
                                                                 "Fecha = :f, TotalDescuento = :td, ")),
            p);
        if (filas != 1) {
            // Voided or posted at another workstation since it was loaded: the refusal of the load.
            const auto r = cx_.primeraFila(
                sql(QStringLiteral("SELECT Status FROM {T} WHERE IdCompania = :c AND IdSucursal = :s AND {id} = :i")),
                {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", cab_.Id}});
            if (!r) throw BalanceInsuficiente(QStringLiteral("El documento a aplicar no existe."));
            throw BalanceInsuficiente(
                QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes %1!.")
                    .arg(r->value(0).toString() == u"N" ? QStringLiteral("nulo") : QStringLiteral("posteado")));
        }
        if (perfil_.conDatosFiscales) escribirTipoCG(cab_.Id);
        for (LineaDeAplicacion &l : lineas_) {
            // An unchanged line goes back with its stored rate and row amounts; any other is
            // worked out at the rates of now.
            const Aplicacion a = sinCambios(l) ? aplicacionGuardada(l) : aplicacionNueva(l);
            // A stored line is written again even when its amount is now zero, which records that
            // it no longer applies anything. A line not stored yet is written only if it has an
            // amount.
            if (l.IdDetalle != 0)
                comoLinea([&] { libro.reaplicar(cab_.Id, l.IdDetalle, a, perfil_.replicar); });
            else if (l.Aplicado > Dinero())
                l.IdDetalle = comoLinea([&] { return libro.aplicar(cab_.Id, a, perfil_.replicar); });
        }
    });
    // A second modification of the same load compares with what this one left.
    marcaCargada_ = marca(cab_.Id);
}

// Without a mark the document is voided as it stands now, with no check for changes since it was
// loaded. The return check applies only to profiles that do not allow voiding such a credit.
bool DocumentoDeAplicacion::anular(int id, const std::optional<QString> &marca) {
    if (!perfil_.anulaCreditoDeDevolucion && esCreditoDeDevolucion(id))
        throw BalanceInsuficiente(MensajeCreditoDeDevolucion);
    if (marca) tomarSinCambios(id, *marca, false);
    // The kind decides the replication marks, not the header, whose marks a replication run clears.
    return libro().anular(id, perfil_.replicar);
}

namespace {
// The change mark every document that can be modified or voided keeps (see EstadoDeDocumento).
const QString &marcaSql() { return TablaConEstado::cxcTransacciones().marca; }
} // namespace

// Reads the mark with the same expression that tomarSinCambios compares; if the two differed,
// unchanged documents would be refused as modified.
QString DocumentoDeAplicacion::marca(int id) {
    return cx_
        .valor(sql(QStringLiteral("SELECT %1 FROM {T} WHERE IdCompania = :c AND IdSucursal = :s AND {id} = :i"))
                   .arg(marcaSql()),
               {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", id}})
        .toString();
}

// Checks and locks in one statement: the update sets a column to itself and finds its row only if
// the document is not void and still has the expected mark. Reading first and locking afterwards
// would leave a gap for another workstation's change.
void DocumentoDeAplicacion::tomarSinCambios(int id, const QString &marca, bool modificar) {
    // The ids row before the document's own row: the lock order of every save.
    Numeracion(cx_, sesion_).tomarTurno();
    // Being posted stands in the way of a modification, unless the profile allows it, but it is
    // not what stops a void here.
    const bool posteadoCuenta = modificar && !perfil_.modificaPosteado;
    // The row lock (PostgreSQL) or the write lock (SQLite) keeps it as checked until the commit.
    const int filas = cx_.modificar(
        sql(QStringLiteral("UPDATE {T} SET ModificadoPor = ModificadoPor WHERE IdCompania = :c AND IdSucursal = :s "
                           "AND {id} = :i AND COALESCE(Status, 'A') <> 'N'%1 AND %2 = :me"))
            .arg(posteadoCuenta ? QStringLiteral(" AND COALESCE(Posteado, 0) = 0") : QString(), marcaSql()),
        {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", id}, {"me", marca}});
    if (filas == 1) return;
    // No row matched, so the row is read again just to give the right reason: it does not exist,
    // it is void, it is posted or, if none of these, its mark has changed.
    const auto r = cx_.primeraFila(
        sql(QStringLiteral("SELECT COALESCE(Status, 'A'), COALESCE(Posteado, 0) FROM {T} WHERE IdCompania = :c AND "
                           "IdSucursal = :s AND {id} = :i")),
        {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", id}});
    if (!r) throw BalanceInsuficiente(QStringLiteral("El documento a aplicar no existe."));
    const bool nulo = r->value(0).toString() == u"N";
    // A document already void: the modify says so; the void finds nothing to do.
    if (nulo && !modificar) return;
    if (nulo || (posteadoCuenta && r->value(1).toInt() != 0))
        throw BalanceInsuficiente(
            QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes %1!.")
                .arg(nulo ? QStringLiteral("nulo") : QStringLiteral("posteado")));
    throw BalanceInsuficiente(MensajeModificadoPorOtro);
}

// A credit belongs to a return when the document it is linked to is of kind 19 or 20.
bool DocumentoDeAplicacion::esCreditoDeDevolucion(int id) {
    return cx_.valor(sql(QStringLiteral("SELECT COUNT(*) FROM {T} WHERE IdCompania = :c AND IdSucursal = :s AND "
                                        "{id} = :i AND IdDocumentoLink IN (19, 20)")),
                     {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", id}})
               .toInt() > 0;
}

// Returns the index of the first line out of bounds. With a balance of 100 and a limit of 70, an
// amount of 80 is reported unless it is the one loaded or a rounded whole; a negative amount is
// reported in every case.
std::optional<size_t> DocumentoDeAplicacion::lineaFueraDeBalance() const {
    completarLectura();
    for (size_t i = 0; i < lineas_.size(); ++i) {
        const LineaDeAplicacion &l = lineas_[i];
        // A line left as it was only puts back what it took, whatever today's rate makes of its balance.
        if (l.Aplicado < Dinero() ||
            (l.Aplicado > std::min(l.BalanceConv, l.Limite) && !sinCambios(l) && !saldaComoSeMuestra(l, l.Aplicado)))
            return i;
    }
    return std::nullopt;
}

void DocumentoDeAplicacion::rechazarFueraDeBalance() const {
    // Tests whether there is an index, not its value: a first line at index 0 is refused like any
    // other.
    if (perfil_.topeAlGrabar && lineaFueraDeBalance()) throw BalanceInsuficiente(MensajeMayorAlBalance);
}

// An empty type is stored as NULL, not as an empty string.
void DocumentoDeAplicacion::escribirTipoCG(int id) {
    cx_.modificar(sql(QStringLiteral("UPDATE {T} SET TipoCG = :g WHERE IdCompania = :c AND IdSucursal = :s AND {id} = "
                                     ":i")),
                  {{"g", cab_.TipoCG.isEmpty() ? QVariant() : QVariant(cab_.TipoCG)},
                   {"c", sesion_.IdCompania},
                   {"s", sesion_.IdSucursal},
                   {"i", id}});
}

int DocumentoDeAplicacion::grabarTodo() {
    // The reading is finished before the copies are taken, so they hold the whole list and a
    // restored document does not lose lines.
    completarLectura();
    const CabeceraDeAplicacion antes = cab_;
    const std::vector<LineaDeAplicacion> lineasAntes = lineas_;
    try {
        // Declared inside the try so that it is destroyed, and the transaction undone, before the
        // handler puts the header and lines back. A failure while confirming takes the same path.
        db::Transaccion t(cx_);
        const int id = esNuevo() ? grabar() : (grabarModificacion(), cab_.Id);
        t.confirmar();
        return id;
    } catch (...) {
        // Rolled back: the document stays as it was before the attempt, to be corrected and saved.
        cab_ = antes;
        lineas_ = lineasAntes;
        throw;
    }
}

// Confirms whatever the result is, so false does not mean that the transaction was undone. The
// document in memory is not changed; its Status shows the void only after loading it again.
bool DocumentoDeAplicacion::anularTodo(int id, const std::optional<QString> &marca) {
    db::Transaccion t(cx_);
    const bool r = anular(id, marca);
    t.confirmar();
    return r;
}

} // namespace velmar
