/*
 * Saves, voids and fills in purchase returns, each return tied to a supplier credit in
 * CxpTransacciones. The window's data sits in work rows keyed by company, branch and work id:
 * escribirCabecera updates the work header, importarRecibo fills the rows from a receipt, and
 * grabar reads them back, so the header must be written before the save. grabar runs verificar
 * first and then escribir, which in one transaction stores header and lines, inserts or updates
 * the credit and moves stock and serials. AnularDocumento undoes the credit, stock, lines and
 * serials through a callback. Refusals reach the user as warnings, and the save's also come back
 * as text in the result.
 */
#include "GrabacionDeDevolucionDeCompra.h"
#include "CopiaDeFilas.h"
#include "Diccionario.h"
#include "EstadoDeDocumento.h"
#include "GrabacionDeDevolucion.h"
#include "GrabacionDeFactura.h"
#include "GrabacionDeOrden.h"
#include "GrabacionDeRecibo.h"
#include "LibroCuentas.h"
#include "LibroInventario.h"
#include "Mensajes.h"
#include "Numeracion.h"
#include "ServicioDinero.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace velmar {

namespace {

// Callers must bind :c, :s and :w. The key has no document type, unlike the stored rows' filter
// below, which also needs :d.
const QString delTrabajoDev = QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND IdTransaccion = :w");
const QString delGuardado =
    QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND IdTransaccion = :t");
// The credit of a return: by its link to the return and the supplier; no IdDocumentoLink is kept.
const QString delCredito = QStringLiteral(" WHERE IdCompania = :c AND IdSucursalLink = :s AND IdDocumento = 14 AND "
                                          "IdTransaccionLink = :t AND IdSuplidor = :su");

// A NULL column gives an empty string, so callers treat NULL and blank alike.
QString texto(const QSqlRecord &r, const char *campo) { return r.value(QLatin1String(campo)).toString(); }

// Shows a window, so call it only with no transaction open: verificar runs before escribir opens
// one, and grabar calls it after escribir has unwound.
QString refusar(const QString &t) {
    Mensajes::advertencia(t);
    return t;
}

} // namespace

// Updates only the columns whose field is present in `cabecera`; the others keep what the work row
// holds. It inserts nothing, so the work row must already exist.
void GrabacionDeDevolucionDeCompra::escribirCabecera(int idTrabajo, const QHash<QString, QVariant> &cabecera) {
    // The purchase documents' header columns by their buffer names, those the work row has.
    std::vector<GrabacionDeOrden::Par> columnas = GrabacionDeOrden::columnasComunes();
    // The link to the receipt is added to the common columns because escribir reads it from the
    // work row to lock and check that receipt.
    for (const char *n : {"IdSucursalLink", "IdDocumentoLink", "IdTransaccionLink"})
        columnas.emplace_back(n, n);
    const db::Tabla *trabajo = db::Diccionario::sistema().tabla(QStringLiteral("TransaccionesTemp"));
    QStringList asignaciones;
    db::Parametros p{{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"w", idTrabajo}};
    for (const auto &[columna, campo] : columnas) {
        const auto v = cabecera.constFind(QLatin1String(campo));
        if (v == cabecera.cend() || !trabajo->columna(QLatin1String(columna))) continue;
        const QString nombre = QLatin1String(columna);
        asignaciones << nombre + QStringLiteral(" = :") + nombre;
        // Only an empty string becomes NULL: "" for IdTransaccionLink gives `IdTransaccionLink =
        // :IdTransaccionLink` bound to NULL, while a number 0 is stored as 0.
        const bool vacio = v->typeId() == QMetaType::QString && v->toString().isEmpty();
        p.emplace_back(nombre, vacio ? QVariant() : *v);
    }
    // With no assignment the UPDATE would have an empty SET list, which is not valid SQL.
    if (asignaciones.isEmpty()) return;
    cx_.modificar(
        QStringLiteral("UPDATE TransaccionesTemp SET ") + asignaciones.join(QStringLiteral(", ")) + delTrabajoDev, p);
}

// Stops at the first refusal and returns its text; nullopt lets the save go on. Currency and term
// are judged by the texts in the request, the supplier by the work row.
std::optional<QString> GrabacionDeDevolucionDeCompra::verificar(const SolicitudDeDevolucionDeCompra &s) {
    const db::Parametros p{{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"w", s.IdTrabajo}};
    const auto h = cx_.primeraFila(QStringLiteral("SELECT IdContacto FROM TransaccionesTemp") + delTrabajoDev, p);
    // A missing work row and a blank supplier get the same refusal.
    if (!h || texto(*h, "IdContacto").trimmed().isEmpty())
        return refusar(QStringLiteral("Debe especificar el Suplidor."));
    if (s.textoMoneda.trimmed().isEmpty()) return refusar(QStringLiteral("Debe especificar la moneda."));
    if (s.textoTermino.trimmed().isEmpty()) return refusar(QStringLiteral("Debe especificar el término."));
    // This refusal is returned as it comes, without refusar, unlike the others here.
    if (auto rechazo = devolucion::quitarLineasVacias(cx_, sesion_, s.IdTrabajo)) return rechazo;
    if (auto rechazo = LibroInventario(cx_, sesion_.IdCompania).serialesDeMas(sesion_.IdSucursal, s.IdTrabajo))
        return refusar(*rechazo);
    return std::nullopt;
}

// The transaction lives inside escribir, so it is already closed when a handler shows its message.
// `r` is assigned only if escribir returns, so after a throw it carries none of the ids or numbers
// taken on the way. The two refusal types are caught ahead of std::exception, which keeps them
// from reaching fallo().
ResultadoDeDevolucionDeCompra GrabacionDeDevolucionDeCompra::grabar(const SolicitudDeDevolucionDeCompra &s) {
    ResultadoDeDevolucionDeCompra r;
    if (auto rechazo = verificar(s)) {
        r.rechazo = *rechazo;
        return r;
    }
    try {
        r = escribir(s);
    } catch (const RechazoEnLaGrabacion &e) {
        // Shown once the transaction is rolled back.
        r.rechazo = refusar(e.mensaje());
    } catch (const DocumentoRechazado &e) {
        e.rechazo.mostrar();
        r.rechazo = e.rechazo.mensaje;
    } catch (const std::exception &) {
        // When fallo() gives false the original exception goes on to the caller; when true the
        // failure comes back as a plain refusal text.
        if (!fallo()) throw;
        r.rechazo = QStringLiteral("El proceso no terminó satisfactoriamente. Ver error?");
    }
    return r;
}

bool GrabacionDeDevolucionDeCompra::fallo() { return !devolucion::verError(); }

// Any throw before confirmar abandons the whole save: header, credit, lines, stock and serials
// stand or fall together.
ResultadoDeDevolucionDeCompra GrabacionDeDevolucionDeCompra::escribir(const SolicitudDeDevolucionDeCompra &s) {
    ResultadoDeDevolucionDeCompra r;
    ServicioDinero servicio([this]() -> db::Conexion & { return cx_; }, sesion_);
    db::Transaccion t(cx_);
    Numeracion numeracion(cx_, sesion_);
    // The branch's turn before any row, as a supplier application takes it before the credit it
    // settles: an edit that held its header and credit while waiting for it deadlocked with one.
    numeracion.tomarTurno();
    const db::Parametros pt{{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"w", s.IdTrabajo}};
    const auto hOpt = cx_.primeraFila(QStringLiteral("SELECT * FROM TransaccionesTemp") + delTrabajoDev, pt);
    // verificar has already found this row, so its absence here is treated as an error and not as
    // a refusal with its own message.
    if (!hOpt) throw std::runtime_error("sin encabezado de trabajo");
    const QSqlRecord &h = *hOpt;
    // The receipt it was brought from, weighed under the lock its void takes: one voided since the
    // import gets the import's refusal, and one not yet voided waits for this return.
    if (!h.value(QStringLiteral("IdTransaccionLink")).isNull() &&
        h.value(QStringLiteral("IdDocumentoLink")).toInt() == IdDocumentoRecibo) {
        const ClaveDocumento recibo{sesion_.IdCompania, h.value(QStringLiteral("IdSucursalLink")).toInt(),
                                    IdDocumentoRecibo, h.value(QStringLiteral("IdTransaccionLink")).toInt()};
        devolucion::bloquearDevoluciones(cx_, recibo.IdCompania, recibo.IdSucursal, recibo.IdDocumento, recibo.id);
        // Only a voided receipt stops the save. Any other reason rechazoAlImportar gives is let
        // through here, whereas importarRecibo refuses on every one.
        if (auto rechazo = rechazoAlImportar(cx_, TablaConEstado::transacciones(), recibo);
            rechazo && rechazo->motivo == RechazoDeEstado::Motivo::Nulo)
            throw DocumentoRechazado(*rechazo);
    }
    const QDateTime ahora = servicio.fechaHoraServidor();
    const Dinero totalGeneral = Dinero::desdeVariant(h.value(QStringLiteral("TotalGeneral"))).redondear(2);
    r.Fecha = h.value(QStringLiteral("Fecha")).toDateTime();
    const bool nuevo = !s.IdGuardado;
    const QString suplidor = texto(h, "IdContacto");
    LibroCxp cxp(cx_, sesion_);

    // Locks in one order for every save, after the turn: a new return takes its ids before its
    // numbers, as every document does; a modified one locks its header, then its credit (as a void
    // does), and takes its line ids last.
    const int idCredito = nuevo ? cxp.tomarId() : 0;
    int primeraLinea = nuevo ? tomarIdsDeLineas(cx_, sesion_, numeracion, s.IdTrabajo) : 0;
    const CabeceraGrabada cabecera =
        grabarCabecera(cx_, sesion_, numeracion, IdDocumento, s.IdTrabajo, s.IdGuardado, h, ahora, false);
    // From here on r holds the return's id and number, which the credit's link and reference, the
    // line copy and the stock steps all use.
    cabecera.pasarA(r);

    // Added to the return's date for the credit's due date: 30 days from 10 March give 9 April.
    const int dias = GrabacionDeRecibo(cx_, sesion_).diasVencimiento(texto(h, "IdTermino"));
    const QString referencia = QStringLiteral("Devolución no.") + QString::number(r.Numero);
    // A new return creates its credit with its own number sequence. The link to the return's
    // branch and id, with the supplier, is what BuscarIdCxp later finds it by.
    if (nuevo) {
        DocumentoLibro c;
        c.Id = idCredito;
        c.IdDocumento = IdCredito;
        c.Numero = numeracion.proximoNumero(IdCredito, true);
        c.strNumero = numeracion.aplicarMascarilla(IdCredito, c.Numero);
        c.Fecha = r.Fecha;
        c.FechaVencimiento = r.Fecha.addDays(dias);
        c.IdContacto = suplidor;
        c.IdMoneda = texto(h, "IdMoneda");
        c.Tasa = h.value(QStringLiteral("Tasa")).toDouble();
        c.TasaL = h.value(QStringLiteral("TasaL")).toDouble();
        c.Monto = totalGeneral;
        c.Referencia = referencia;
        c.IdSucursalLink = sesion_.IdSucursal;
        c.IdTransaccionLink = r.IdTransaccion;
        r.IdCredito = cxp.insertarDocumento(c);
        r.NumeroCredito = c.Numero;
        r.creditoNuevo = true;
    } else {
        // An id of 0 means no credit was found: the update then matches no row and the save goes
        // on without one.
        r.IdCredito = BuscarIdCxp(suplidor, r.IdTransaccion);
        // What was applied of the credit stays applied: the new amount may not fall below it,
        // checked on the row the update locks.
        const int cambiadas = cx_.modificar(
            QStringLiteral("UPDATE CxpTransacciones SET IdMoneda = :m, Tasa = :ta, TasaL = :tl, Referencia = :r, "
                           "Fecha = :f, FechaVencimiento = :fv, Monto = :monto, ModificadoPor = :u, "
                           "ModificadoEn = :en WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = 14 AND "
                           "IdCxpTransaccion = :id AND IdSuplidor = :su AND COALESCE(TotalPagado, 0) <= :monto"),
            {{"m", texto(h, "IdMoneda")},
             {"ta", h.value(QStringLiteral("Tasa")).toDouble()},
             {"tl", h.value(QStringLiteral("TasaL")).toDouble()},
             {"r", texto(h, "Referencia")},
             {"f", r.Fecha},
             {"fv", r.Fecha.addDays(dias)},
             {"monto", totalGeneral},
             {"u", sesion_.Usuario},
             {"en", ahora},
             {"c", sesion_.IdCompania},
             {"s", sesion_.IdSucursal},
             {"id", r.IdCredito},
             {"su", suplidor}});
        // With 300 already applied, a new total of 250 fails `300 <= 250`, no row changes and the
        // save is refused; a total of 300 still passes.
        if (r.IdCredito != 0 && cambiadas == 0) throw RechazoEnLaGrabacion(mensajeMenorQueLoAplicado());
    }

    if (!nuevo) primeraLinea = tomarIdsDeLineas(cx_, sesion_, numeracion, s.IdTrabajo);

    // Stock: what the stored lines sent back is taken back, then the lines as they are now.
    LibroInventario libro(cx_, sesion_.IdCompania);
    const db::Parametros guardado{
        {"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", IdDocumento}, {"t", r.IdTransaccion}};
    if (!nuevo) {
        // The reversal gets only the document's key, so the stored lines must still be there: it
        // has to come before the DELETE. A line saved with 5 and now 3 has its 5 undone first and
        // then 3 sent out.
        libro.revertirLineas(IdDocumento, sesion_.IdSucursal, r.IdTransaccion, Reversion::Modificacion);
        cx_.modificar(QStringLiteral("DELETE FROM TransaccionesDetalle") + delGuardado, guardado);
    }
    copiarLineas(cx_, sesion_, IdDocumento, s.IdTrabajo, r.IdTransaccion, primeraLinea);
    cx_.recorrer(QStringLiteral("SELECT IdAlmacen, IdProducto, Cantidad, Unidad FROM TransaccionesDetalle") +
                     delGuardado,
                 guardado, [&libro](const QSqlQuery &q) {
                     // Quantities are read back from the stored lines, not the work rows, so stock
                     // moves by what was actually saved.
                     libro.grabarLinea(IdDocumento, q.value(0).toString(), q.value(1).toString(),
                                       Dinero::desdeVariant(q.value(2)), Dinero::desdeVariant(q.value(3)));
                 });
    libro.aplicar(Negativos::Permitir);
    libro.grabarSeriales(sesion_.IdSucursal, IdDocumento, r.IdTransaccion, s.IdTrabajo);
    t.confirmar();
    // Set only after the commit, since ofrecerCredito relies on it.
    r.grabado = true;
    return r;
}

// Meant for after grabar has returned. A modified return never offers its credit. The question is
// asked even when `abrirCredito` is empty, and the callback receives the credit's number, not its
// id.
void GrabacionDeDevolucionDeCompra::ofrecerCredito(const ResultadoDeDevolucionDeCompra &r,
                                                   const std::function<void(int)> &abrirCredito) {
    if (!r.grabado || !r.creditoNuevo) return;
    if (devolucion::aplicarCredito(r.NumeroCredito) && abrirCredito) abrirCredito(r.NumeroCredito);
}

// MIN over no rows is NULL, which toInt turns into 0, the "no credit" value both callers test for.
int GrabacionDeDevolucionDeCompra::BuscarIdCxp(const QString &IdContacto, int IdTransaccion) {
    return cx_
        .valor(QStringLiteral("SELECT MIN(IdCxpTransaccion) FROM CxpTransacciones") + delCredito,
               {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"t", IdTransaccion}, {"su", IdContacto}})
        .toInt();
}

// The callback returns a text to refuse the void, or nullopt once its steps are done. The credit
// is settled first, so a refusal comes before any stock or line is touched.
bool GrabacionDeDevolucionDeCompra::AnularDocumento(int IdTransaccion, const std::optional<QString> &marca) {
    return devolucion::anularDevolucion(
        cx_, sesion_, IdDocumento, IdTransaccion, marca,
        [&](const QString &IdContacto, const QDateTime &ahora) -> std::optional<QString> {
            // Looked up apart from the update because zero rows changed could mean either no
            // credit or one with applications. An id of 0 lets the void go on; a credit with 150
            // applied refuses it.
            const int credito = BuscarIdCxp(IdContacto, IdTransaccion);
            // A credit already applied keeps the return: voiding it would leave those applications
            // settled by nothing.
            const int anuladas = cx_.modificar(
                QStringLiteral("UPDATE CxpTransacciones SET Referencia = 'Nulo', Monto = 0, TotalPagado = 0, Status = "
                               "'N', ModificadoPor = :u, ModificadoEn = :en") +
                    delCredito + QStringLiteral(" AND COALESCE(TotalPagado, 0) = 0"),
                {{"u", sesion_.Usuario},
                 {"en", ahora},
                 {"c", sesion_.IdCompania},
                 {"s", sesion_.IdSucursal},
                 {"t", IdTransaccion},
                 {"su", IdContacto}});
            if (credito != 0 && anuladas == 0) return mensajeConAplicaciones();
            LibroInventario libro(cx_, sesion_.IdCompania);
            // Runs before anularLineas for the same reason as in escribir: it works from the lines
            // as stored.
            libro.revertirLineas(IdDocumento, sesion_.IdSucursal, IdTransaccion, Reversion::Anulacion);
            libro.aplicar(Negativos::Permitir);
            devolucion::anularLineas(cx_, sesion_, IdDocumento, IdTransaccion);
            // A void document takes nothing out: its serials are in stock again.
            libro.quitarSeriales(sesion_.IdSucursal, IdDocumento, IdTransaccion);
            return std::nullopt;
        });
}

// Returns false with the work rows untouched when the return is not new, the receipt is refused or
// there is no work header; the last case shows no message.
bool GrabacionDeDevolucionDeCompra::importarRecibo(int idTrabajo, bool esNuevo, int idRecibo) {
    if (!esNuevo) {
        Mensajes::advertencia(QStringLiteral("Para importar una Factura debe realizarse en una nueva devolución."));
        return false;
    }
    const db::Parametros origen{
        {"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", IdDocumentoRecibo}, {"t", idRecibo}};
    // Checked here without the lock; escribir weighs the receipt again under it, as it may be
    // voided between import and save.
    if (auto rechazo = rechazoAlImportar(cx_, TablaConEstado::transacciones(),
                                         {sesion_.IdCompania, sesion_.IdSucursal, IdDocumentoRecibo, idRecibo})) {
        rechazo->mostrar();
        return false;
    }
    const db::Parametros trabajo{{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"w", idTrabajo}};
    // Read before the copy so the return keeps its own date and number instead of the receipt's.
    const auto h = cx_.primeraFila(
        QStringLiteral("SELECT Fecha, Numero, strNumero FROM TransaccionesTemp") + delTrabajoDev, trabajo);
    if (!h) return false;
    auto p = origen;
    // Extends the receipt's key: :d and :t name the source document, :dd the return's type and :w
    // the target work rows.
    p.insert(p.end(),
             {{"w", idTrabajo}, {"dd", IdDocumento}, {"f", h->value(0)}, {"n", h->value(1)}, {"sn", h->value(2)}});
    // These pairs are the columns that do not take the receipt's value: MontoAPagar starts at 0,
    // and NCF, TipoCF and Status at NULL.
    devolucion::copiarAlTrabajo(cx_,
                                {{"Fecha", ":f"},
                                 {"Numero", ":n"},
                                 {"strNumero", ":sn"},
                                 {"NCF", "NULL"},
                                 {"TipoCF", "NULL"},
                                 {"MontoAPagar", "0"},
                                 {"Status", "NULL"}},
                                p);
    return true;
}

} // namespace velmar
