/*
 * Saves, imports and voids returns together with the credit, stock and serial numbers that depend
 * on them. grabar first has verificar check the work rows, then escribir turns them into a saved
 * document inside one transaction: header, credit, lines, the check against the sale, stock and
 * serials. A refusal met while writing travels as an exception, so the transaction is undone
 * before grabar shows its text. AnularDocumento goes through the shared anularDevolucion and
 * supplies the part that touches the credit, lines and stock. Work rows are found by the work id,
 * saved rows by document type and IdTransaccion, and a return points to its sale through three
 * link columns.
 */
#include "GrabacionDeDevolucion.h"
#include "Contadores.h"
#include "CopiaDeFilas.h"
#include "EstadoDeDocumento.h"
#include "GrabacionDeFactura.h"
#include "LibroCuentas.h"
#include "LibroInventario.h"
#include "Mensajes.h"
#include "Numeracion.h"
#include "ServicioDinero.h"
#include "TotalesDeDocumento.h"
#include "TurnosDeCaja.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <map>

namespace velmar {

namespace {

using namespace documentoDeDevolucion;

// Filter for the work tables. It carries no document type, because the work id in :w is enough
// within a company and branch; statements that append it must bind :c, :s and :w.
const QString delTrabajoDev = QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND IdTransaccion = :w");
// Filter for a saved document. Here the type in :d is part of the key, so an IdTransaccion is not
// enough to find a row without it.
const QString delGuardado =
    QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND IdTransaccion = :t");

QString textoDev(const QSqlRecord &r, const char *campo) { return r.value(QLatin1String(campo)).toString(); }
Dinero dineroDev(const QSqlRecord &r, const char *campo) { return Dinero::desdeVariant(r.value(QLatin1String(campo))); }

// Shows the warning and hands the same text back, so a check can warn and return in one statement.
// It waits on the user, so inside an open transaction the refusal is thrown or returned instead
// and shown after the rollback.
QString refusarDev(const QString &t) {
    Mensajes::advertencia(t);
    return t;
}

// The credit of a return is found by the return's link columns and the customer.
const QString delCredito =
    QStringLiteral(" WHERE IdCompania = :c AND IdSucursalLink = :s AND IdDocumento = 8 AND IdDocumentoLink = :d "
                   "AND IdTransaccionLink = :t AND IdCliente = :cl");

// The wording depends on the operation refused: true when voiding, false when editing.
QString pagares(bool anular) {
    return anular ? QStringLiteral("No es posible anular este documento, debido que el mismo posee \r\npagares.")
                  : QStringLiteral("No es posible editar este documento, debido que el mismo posee \r\npagares.");
}

// A credit no application reached: a cash one is paid by the money given back, not applied.
const QString sinAplicar = QStringLiteral("(Status = 'E' OR COALESCE(TotalPagado, 0) = 0)");

} // namespace

// The quantity left is floored at zero for the message: with 10 units sold and 12 already returned
// by others it reports 0, not -2.
QString devolucionExcedida(const QString &idProducto, Dinero disponibles) {
    return QStringLiteral("La devolución del producto %1 excede lo vendido menos lo ya devuelto: quedan %2 "
                          "unidades por devolver.")
        .arg(idProducto, ServicioDinero::textoBreve(std::max(Dinero(), disponibles)));
}

GrabacionDeDevolucion::GrabacionDeDevolucion(db::Conexion &c, Sesion sesion) : cx_(c), sesion_(std::move(sesion)) {}

// Stops at the first failed check and returns its text, which the user has already seen by then;
// an empty result means the save may go on. It is more than a test, since quitarLineasVacias can
// remove lines from the work tables, and that happens before the transaction of escribir begins.
std::optional<QString> GrabacionDeDevolucion::verificar(const SolicitudDeDevolucion &s) {
    const auto h =
        cx_.primeraFila(QStringLiteral("SELECT IdContacto, FormaDePago FROM TransaccionesTemp") + delTrabajoDev,
                        {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"w", s.IdTrabajo}});
    // A missing work header and a blank payment form give the same message. The later checks
    // dereference h, so this one has to come first.
    if (!h || textoDev(*h, "FormaDePago").trimmed().isEmpty()) {
        const QString t = QStringLiteral("Espeficique la forma de pago");
        Mensajes::informacion(t);
        return t;
    }
    if (textoDev(*h, "IdContacto").trimmed().isEmpty())
        return refusarDev(QStringLiteral("Debe especificar el Cliente."));
    if (s.textoMoneda.trimmed().isEmpty()) return refusarDev(QStringLiteral("Debe especificar la moneda."));
    if (s.textoTermino.trimmed().isEmpty()) return refusarDev(QStringLiteral("Debe especificar el término."));
    if (s.textoVendedor.trimmed().isEmpty()) return refusarDev(QStringLiteral("Debe especificar el Vendedor."));
    // quitarLineasVacias shows its own message, so its text is returned as it is; passing it
    // through refusarDev would show it twice. The text of serialesDeMas has not been shown yet and
    // does need that call.
    if (auto rechazo = devolucion::quitarLineasVacias(cx_, sesion_, s.IdTrabajo)) return rechazo;
    if (auto rechazo = LibroInventario(cx_, sesion_.IdCompania).serialesDeMas(sesion_.IdSucursal, s.IdTrabajo))
        return refusarDev(*rechazo);
    return std::nullopt;
}

namespace devolucion {

// The lines are removed before the rest are counted, so a document left with none is refused as
// having no products. The text kept in noSeGraba is shown just when some lines remain, so the user
// gets one message and not two.
std::optional<QString> quitarLineasVacias(db::Conexion &c, const Sesion &s, int idTrabajo) {
    const std::optional<QString> noSeGraba =
        TotalesDeDocumento::quitarLineasQueNoSeGraban(c, s, TablasDeTrabajo::transacciones(), idTrabajo);
    if (c.valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalleTemp") + delTrabajoDev,
                {{"c", s.IdCompania}, {"s", s.IdSucursal}, {"w", idTrabajo}})
            .toInt() == 0)
        return refusarDev(QStringLiteral("Debe especificar los o el producto."));
    if (noSeGraba) return refusarDev(*noSeGraba);
    return std::nullopt;
}

// True when the user asks to see the error. Callers then rethrow the exception they hold, so this
// must be called from inside the catch block.
bool verError() {
    return Mensajes::preguntar(TipoMensaje::Advertencia,
                               QStringLiteral("El proceso no terminó satisfactoriamente. Ver error?"),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

bool aplicarCredito(int numero) {
    const QString pregunta = QStringLiteral("Se ha generado el crédito no. ") + QString::number(numero) +
                             QStringLiteral("\r\nDesea aplicar el mismo.");
    return Mensajes::preguntar(TipoMensaje::Informacion, pregunta, QMessageBox::Yes | QMessageBox::No) ==
           QMessageBox::Yes;
}

// Common frame for voiding a return. The header is voided through the state guard, then `resto`
// does the caller's part in the same transaction and returns a text to refuse or nothing to
// accept. The result is true only after a commit; a refusal by the guard, by `resto` or by a
// RechazoEnLaGrabacion leaves the document as it was.
bool anularDevolucion(
    db::Conexion &c, const Sesion &s, int idDocumento, int idTransaccion, const std::optional<QString> &marca,
    const std::function<std::optional<QString>(const QString &idContacto, const QDateTime &ahora)> &resto) {
    std::optional<RechazoDeEstado> rechazo;
    std::optional<QString> propio;
    try {
        ServicioDinero servicio([&c]() -> db::Conexion & { return c; }, s);
        db::Transaccion t(c);
        // The turn is taken before the guard and before any write, in the same order as escribir,
        // so a save and a void ask for their locks in the same sequence.
        Numeracion(c, s).tomarTurno();
        const QDateTime ahora = servicio.fechaHoraServidor();
        const ClaveDocumento clave{s.IdCompania, s.IdSucursal, idDocumento, idTransaccion};
        // The totals go to zero in the same update that tests the state, so the header cannot be
        // voided with its old amounts still standing.
        rechazo = EstadoDeDocumento(c, TablaConEstado::transacciones())
                      .actualizarSiPermite(Operacion::Anular, clave,
                                           {{QStringLiteral("Referencia"), QStringLiteral("Nulo")},
                                            {QStringLiteral("TotalDescuento"), 0},
                                            {QStringLiteral("TotalImpuesto"), 0},
                                            {QStringLiteral("TotalGeneral"), 0},
                                            {QStringLiteral("ModificadoPor"), s.Usuario},
                                            {QStringLiteral("ModificadoEn"), ahora}},
                                           marca);
        // When the guard refuses, `resto` is not run, so the credit, stock and serials are left
        // untouched.
        if (!rechazo) {
            // Read under the lock the guard took: another workstation may have changed the contact
            // since the return was found, and its credit follows the header as it is now.
            const QString contacto =
                c.valor(QStringLiteral("SELECT IdContacto FROM Transacciones") + delGuardado,
                        {{"c", s.IdCompania}, {"s", s.IdSucursal}, {"d", idDocumento}, {"t", idTransaccion}})
                    .toString();
            propio = resto(contacto, ahora);
        }
        // Refused: the transaction rolls back whatever was written.
        if (!rechazo && !propio) t.confirmar();
    } catch (const RechazoEnLaGrabacion &e) {
        // A serial moved on by another document since: rolled back already.
        propio = e.mensaje();
    } catch (const std::exception &) {
        // Yes passes the original exception up to the caller. No ends here with false and no
        // further message, because the question already told the user that the process failed.
        if (verError()) throw;
        return false;
    }
    // The messages wait until the try block has ended and the transaction object is gone, so no
    // lock is held while a dialog stays open.
    if (rechazo) rechazo->mostrar();
    if (propio) Mensajes::advertencia(*propio);
    return !rechazo && !propio;
}

// The lock is named after the sale, not after the return: returns of document type 1, transaction
// 40 in company 2, branch 3 share "Devoluciones/2/3/1/40". verificarLoVendido and devolucionViva
// must build the same text, or they would no longer wait for one another.
void bloquearDevoluciones(db::Conexion &c, int idCompania, int idSucursal, int idDocumento, int idTransaccion) {
    db::Contadores(c).bloquear(
        QStringLiteral("Devoluciones/%1/%2/%3/%4").arg(idCompania).arg(idSucursal).arg(idDocumento).arg(idTransaccion));
}

// Tells whether a document still has a return that is not void, and gives the refusal text without
// showing it. The lock is taken before the search, so a return being checked at that moment is
// either finished and found, or waits and then sees the outcome.
std::optional<QString> devolucionViva(db::Conexion &c, int idCompania, int idSucursal, int idDocumento,
                                      int idTransaccion) {
    bloquearDevoluciones(c, idCompania, idSucursal, idDocumento, idTransaccion);
    // A null Status counts as live. With live returns 15 and 22 the message names 15, the lowest.
    const QVariant numero = c.valor(
        QStringLiteral("SELECT MIN(Numero) FROM Transacciones WHERE IdCompania = :c AND IdSucursalLink = :s AND "
                       "IdDocumentoLink = :d AND IdTransaccionLink = :t AND IdDocumento IN (:dv, :di, :dc) AND "
                       "COALESCE(Status, 'A') <> 'N'"),
        {{"c", idCompania},
         {"s", idSucursal},
         {"d", idDocumento},
         {"t", idTransaccion},
         {"dv", Devolucion},
         {"di", DevolucionInvendible},
         {"dc", documentoDeInventario::DevolucionDeCompra}});
    // MIN over no rows gives a null value, which here means that no live return exists.
    if (numero.isNull()) return std::nullopt;
    return QStringLiteral("No es posible anular este documento, debido que el mismo tiene la devolución %1; anule "
                          "primero la devolución.")
        .arg(numero.toLongLong());
}

// The lines stay as rows with zero amounts instead of being deleted. For a voided sale this makes
// verificarLoVendido count nothing as sold. Stock movements are worked out from Cantidad, so they
// must be read before this runs.
void anularLineas(db::Conexion &c, const Sesion &s, int idDocumento, int idTransaccion) {
    c.modificar(QStringLiteral("UPDATE TransaccionesDetalle SET Cantidad = 0, FOB = 0, Descuento = 0, Valor = 0, "
                               "Impuesto = 0, Gastos = 0, Total = 0") +
                    delGuardado,
                {{"c", s.IdCompania}, {"s", s.IdSucursal}, {"d", idDocumento}, {"t", idTransaccion}});
}

} // namespace devolucion

// Turns the outcomes of a save into one result. When escribir throws, r is never assigned, so it
// keeps its initial values apart from the refusal text set in the handler.
ResultadoDeDevolucion GrabacionDeDevolucion::grabar(const SolicitudDeDevolucion &s) {
    ResultadoDeDevolucion r;
    if (auto rechazo = verificar(s)) {
        r.rechazo = *rechazo;
        return r;
    }
    // By the time a handler runs, the transaction inside escribir has been unwound, so its dialog
    // opens with nothing pending. Handlers are tried in order; std::exception has to stay last, or
    // it would take the specific refusals that derive from it.
    try {
        r = escribir(s);
    } catch (const ExistenciaInsuficiente &e) {
        r.rechazo = refusarDev(e.mensaje());
    } catch (const RechazoEnLaGrabacion &e) {
        r.rechazo = refusarDev(e.mensaje());
    } catch (const DocumentoRechazado &e) {
        // Shown once the transaction is rolled back, as every refusal of the save.
        e.rechazo.mostrar();
        r.rechazo = e.rechazo.mensaje;
    } catch (const std::exception &) {
        // A false answer means the user wants the error, so it goes up; otherwise the save ends as
        // a refusal carrying the question's text.
        if (!fallo()) throw;
        r.rechazo = QStringLiteral("El proceso no terminó satisfactoriamente. Ver error?");
    }
    return r;
}

// The answer is inverted: true means the failure ends here, false means the caller must rethrow.
bool GrabacionDeDevolucion::fallo() { return !devolucion::verError(); }

// Moves stock by the saved lines, not by the work lines: a positive signo adds the returned goods,
// any other value withdraws them. The caller must therefore run it with -1 while the old lines
// still exist, and with +1 once the new ones are stored. Products without inventory control are
// left out by the join.
void GrabacionDeDevolucion::moverGuardadas(LibroInventario &libro, int idDocumento, int idTransaccion, int signo) {
    // Unsaleable goods never go back into stock.
    if (idDocumento != Devolucion) return;
    struct Linea {
        QString almacen, producto;
        Cantidad unidades;
    };
    // The lines are gathered first and moved afterwards, so the ledger is not called while the
    // query is still being read.
    std::vector<Linea> lineas;
    cx_.recorrer(QStringLiteral("SELECT D.IdAlmacen, D.IdProducto, D.Cantidad, D.Unidad FROM TransaccionesDetalle D "
                                "JOIN Productos P ON P.IdCompania = D.IdCompania AND P.IdProducto = D.IdProducto "
                                "WHERE D.IdCompania = :c AND D.IdSucursal = :s AND D.IdDocumento = :d AND "
                                "D.IdTransaccion = :t AND P.ConInventario <> 0"),
                 {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", idDocumento}, {"t", idTransaccion}},
                 [&](const QSqlQuery &q) {
                     lineas.push_back(
                         {q.value(0).toString(), q.value(1).toString(),
                          unidadesBase(Dinero::desdeVariant(q.value(2)), Dinero::desdeVariant(q.value(3)))});
                 });
    for (const Linea &l : lineas) {
        const Cantidad u = signo > 0 ? l.unidades : -l.unidades;
        libro.mover(l.almacen, l.producto, ColumnaExistencia::Existencia, u);
    }
}

// Writes the whole return in one transaction and commits at the end; an exception at any step
// leaves neither header, credit, lines nor stock behind. With IdGuardado empty it creates a
// document and its credit, otherwise it rewrites the saved ones.
ResultadoDeDevolucion GrabacionDeDevolucion::escribir(const SolicitudDeDevolucion &s) {
    ResultadoDeDevolucion r;
    const int doc = s.IdDocumento;
    ServicioDinero servicio([this]() -> db::Conexion & { return cx_; }, sesion_);
    db::Transaccion t(cx_);
    Numeracion numeracion(cx_, sesion_);
    // Taken before ids and numbers are handed out and before the header is read, so what follows
    // is done in this save's turn.
    numeracion.tomarTurno();
    const db::Parametros pt{{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"w", s.IdTrabajo}};
    const auto hOpt = cx_.primeraFila(QStringLiteral("SELECT * FROM TransaccionesTemp") + delTrabajoDev, pt);
    // verificar found this header a moment ago, so its absence is a failure and not a refusal:
    // grabar handles it as a general error.
    if (!hOpt) throw std::runtime_error("sin encabezado de trabajo");
    const QSqlRecord &h = *hOpt;
    const QDateTime ahora = servicio.fechaHoraServidor();
    // Rounded once here, so a new credit and a modified one take the same amount to two decimals.
    const Dinero totalGeneral = dineroDev(h, "TotalGeneral").redondear(2);
    r.Fecha = h.value(QStringLiteral("Fecha")).toDateTime();
    const bool nuevo = !s.IdGuardado;
    const QString idCliente = textoDev(h, "IdContacto");

    const int primeraLinea = tomarIdsDeLineas(cx_, sesion_, numeracion, s.IdTrabajo);
    const CabeceraGrabada cabecera = grabarCabecera(cx_, sesion_, numeracion, doc, s.IdTrabajo, s.IdGuardado, h, ahora);
    // Must come before the credit: r.Numero, r.NCF and r.IdTransaccion are read from r below to
    // fill the credit's reference, fiscal number and link.
    cabecera.pasarA(r);
    const QString tipoCF = cabecera.TipoCF;
    if (nuevo)
        cx_.modificar(QStringLiteral("UPDATE TransaccionesTemp SET NCF = :ncf") + delTrabajoDev,
                      {{"ncf", r.NCF}, {"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"w", s.IdTrabajo}});

    // The credit.
    const QString formaDePago = textoDev(h, "FormaDePago");
    // Decides how the credit is left: cash makes it settled with status 'E', anything else keeps
    // it open to be applied.
    r.efectivo =
        cx_.valor(QStringLiteral("SELECT EsEfectivo FROM FormasDePago WHERE FormaDePago = :f"), {{"f", formaDePago}})
            .toBool();
    // Days added to the return's date to get the credit's due date: with 30, the credit falls due
    // 30 days after the return.
    const int dias = cx_.valor(QStringLiteral("SELECT DiasVencimiento FROM Terminos WHERE IdCompania = :c AND "
                                              "IdTermino = :t"),
                               {{"c", sesion_.IdCompania}, {"t", textoDev(h, "IdTermino")}})
                         .toInt();
    const QString numeroTexto = QString::number(r.Numero);
    LibroCxc cxc(cx_, sesion_);
    // A new return inserts its credit; a modified one updates the credit it already has, so saving
    // again does not leave a second credit for the same return.
    if (nuevo) {
        DocumentoLibro c;
        c.IdDocumento = Credito;
        c.Numero = numeracion.proximoNumero(Credito, true);
        c.strNumero = numeracion.aplicarMascarilla(Credito, c.Numero);
        c.Fecha = r.Fecha;
        c.FechaVencimiento = r.Fecha.addDays(dias);
        c.IdContacto = idCliente;
        c.IdMoneda = textoDev(h, "IdMoneda");
        c.Tasa = h.value(QStringLiteral("Tasa")).toDouble();
        c.TasaL = h.value(QStringLiteral("TasaL")).toDouble();
        c.Monto = totalGeneral;
        c.TotalImpuesto = dineroDev(h, "TotalImpuesto");
        c.Referencia = QStringLiteral("Devolución no.") + numeroTexto;
        c.FormaDePago = formaDePago;
        c.IdVendedor = textoDev(h, "IdVendedor");
        // The money goes back from this workstation's drawer, in its open shift, whatever the box
        // of the sale the return came from.
        c.IdCaja = sesion_.IdCaja;
        c.RefDeCaja = QStringLiteral("Dev.Vend. no.") + numeroTexto;
        TurnosDeCaja turnos(cx_, sesion_);
        // The shift is 0 when the session is not a point of sale, and also when the drawer has no
        // open shift; neither case stops the save.
        c.Turno = sesion_.EsPuntoDeVenta ? turnos.turnoAbierto(c.IdCaja).value_or(0) : 0;
        if (sesion_.UsarSecuenciaEnCaja) c.SecDeCaja = turnos.proximaSecuencia(c.IdCaja, servicio.fechaServidor());
        c.TipoCF = tipoCF;
        c.NCF = r.NCF;
        // These links and the customer are what BuscarIdCredito searches by later. A credit stored
        // without them could not be found when the return is modified or voided.
        c.IdSucursalLink = sesion_.IdSucursal;
        c.IdDocumentoLink = doc;
        c.IdTransaccionLink = r.IdTransaccion;
        c.Replicar = c.Publicar = true;
        r.IdCredito = cxc.insertarDocumento(c);
        r.NumeroCredito = c.Numero;
        // ofrecerCredito relies on this flag, so a modified return does not ask again about
        // applying its credit.
        r.creditoNuevo = true;
        // A cash return paid the money back at once: the credit is born settled.
        if (r.efectivo)
            cx_.modificar(QStringLiteral("UPDATE CxcTransacciones SET TotalPagado = Monto, Status = 'E' WHERE "
                                         "IdCompania = :c AND IdSucursal = :s AND IdCxcTransaccion = :id"),
                          {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"id", r.IdCredito}});
    } else {
        // The credit still carries the customer from before the edit, so it is looked up by
        // IdContactoAnt when there is one. The update below then moves it to the present customer;
        // searching by the new one would miss it.
        const QString contactoAnt = textoDev(h, "IdContactoAnt").isEmpty() ? idCliente : textoDev(h, "IdContactoAnt");
        r.IdCredito = BuscarIdCredito(doc, contactoAnt, r.IdTransaccion);
        // A reference typed by the user is kept; a blank one is rebuilt from the return's number.
        const QString referencia = textoDev(h, "Referencia").trimmed().isEmpty()
                                       ? QStringLiteral("Devolución no.") + numeroTexto
                                       : textoDev(h, "Referencia");
        // A cash return is paid in full; otherwise what its applications paid stays, so a
        // cash-to-credit modify never leaves a payment no application explains.
        const QString pagado =
            r.efectivo ? QStringLiteral(":monto")
                       : QStringLiteral("(SELECT COALESCE(SUM(D.Aplicado), 0) FROM CxcTransaccionesDetalle D WHERE "
                                        "D.IdCompania = CxcTransacciones.IdCompania AND D.IdSucursal = "
                                        "CxcTransacciones.IdSucursal AND D.IdCxcTransaccion = "
                                        "CxcTransacciones.IdCxcTransaccion)");
        // Only a credit nothing was applied with changes, checked on the row the update locks: an
        // application another workstation commits meanwhile refuses the modify.
        const int cambiadas = cx_.modificar(
            (QStringLiteral("UPDATE CxcTransacciones SET IdCliente = :cl, Referencia = :r, Fecha = :f, "
                            "FechaVencimiento = :fv, IdMoneda = :m, Tasa = :ta, TasaL = :tl, Monto = :monto, "
                            "TotalPagado = %1, Status = :st, IdVendedor = :v, FormaDePago = :fp, "
                            "TotalImpuesto = :ti, ModificadoPor = :u, ModificadoEn = :en, Replicar = 1, "
                            "Publicar = 1 WHERE IdCompania = :c AND IdSucursal = :s AND IdCxcTransaccion = "
                            ":id AND ") +
             sinAplicar)
                .arg(pagado),
            {{"cl", idCliente},
             {"r", referencia},
             {"f", r.Fecha},
             {"fv", r.Fecha.addDays(dias)},
             {"m", textoDev(h, "IdMoneda")},
             {"ta", h.value(QStringLiteral("Tasa")).toDouble()},
             {"tl", h.value(QStringLiteral("TasaL")).toDouble()},
             {"monto", totalGeneral},
             {"st", r.efectivo ? QStringLiteral("E") : QStringLiteral("A")},
             {"v", textoDev(h, "IdVendedor")},
             {"fp", formaDePago},
             {"ti", dineroDev(h, "TotalImpuesto")},
             {"u", sesion_.Usuario},
             {"en", ahora},
             {"c", sesion_.IdCompania},
             {"s", sesion_.IdSucursal},
             {"id", r.IdCredito}});
        // Two cases change no row. With IdCredito 0 no credit was found and the save goes on; with
        // a real id the row failed the sinAplicar condition and everything is undone. An 'A'
        // credit with TotalPagado 200 is refused, while one with 0 passes, as does a cash credit
        // in 'E' although it is paid in full.
        if (r.IdCredito != 0 && cambiadas == 0) throw RechazoEnLaGrabacion(pagares(false));
    }

    // Stock: the stored lines' effect withdrawn, the new lines' effect added, by one rule.
    LibroInventario libro(cx_, sesion_.IdCompania);
    const db::Parametros guardado{
        {"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", doc}, {"t", r.IdTransaccion}};
    if (!nuevo) {
        // Has to precede the delete, because the quantities to withdraw are read from the rows
        // about to go. Changing a line from 5 units to 3 gives -5 here and +3 below, a net -2.
        moverGuardadas(libro, doc, r.IdTransaccion, -1);
        cx_.modificar(QStringLiteral("DELETE FROM TransaccionesDetalle") + delGuardado, guardado);
    }
    // The new lines are stored before the check and the stock movement, since both read them from
    // TransaccionesDetalle.
    copiarLineas(cx_, sesion_, doc, s.IdTrabajo, r.IdTransaccion, primeraLinea);
    // Throws when too much is returned. It runs before the stock is applied and before the commit,
    // so the stored lines are undone with the rest.
    verificarLoVendido(h);
    moverGuardadas(libro, doc, r.IdTransaccion, +1);
    libro.aplicar(Negativos::Permitir);
    libro.grabarSeriales(sesion_.IdSucursal, doc, r.IdTransaccion, s.IdTrabajo);
    // r.grabado is set after the commit; if confirmar throws, the caller does not receive a result
    // marked as saved.
    t.confirmar();
    r.grabado = true;
    return r;
}

// Compares, product by product, the units sold with the units of the live returns of that sale.
// With 2 boxes of 12 sold there are 24 units; if other returns hold 10 and this one 15, the total
// of 25 exceeds 24 and the save is refused, naming 14 as still returnable.
void GrabacionDeDevolucion::verificarLoVendido(const QSqlRecord &h) {
    const QVariant sucursal = h.value(QStringLiteral("IdSucursalLink")),
                   documento = h.value(QStringLiteral("IdDocumentoLink")),
                   venta = h.value(QStringLiteral("IdTransaccionLink"));
    // A return not tied to a sale has nothing to be compared with, so it passes unchecked.
    if (sucursal.isNull() || documento.isNull() || venta.isNull()) return;
    // Two returns of the same sale check one after the other, each counting the other's lines; a
    // void of the sale waits for this one, or this one counts the void's zeroed lines.
    devolucion::bloquearDevoluciones(cx_, sesion_.IdCompania, sucursal.toInt(), documento.toInt(), venta.toInt());
    // The order matters: the second query picks these entries by position, p[0] to p[3].
    const db::Parametros p{{"c", sesion_.IdCompania}, {"ls", sucursal}, {"ld", documento}, {"lt", venta}};
    // Units in base units, summed here: REAL columns would add binary fractions.
    std::map<QString, Dinero> vendidas, devueltas;
    // Builds a row handler that adds into the given map. It holds a reference to the map, so the
    // map must outlive the query.
    const auto sumarEn = [](std::map<QString, Dinero> &m) {
        return [&m](const QSqlQuery &q) {
            // Quantity times units per package, so lines of one product sold in different units
            // add up: 2 boxes of 12 and 3 singles make 27. A product seen for the first time
            // starts from zero.
            m[q.value(0).toString()] += Dinero::desdeVariant(q.value(1)) * Dinero::desdeVariant(q.value(2));
        };
    };
    cx_.recorrer(QStringLiteral("SELECT IdProducto, Cantidad, Unidad FROM TransaccionesDetalle WHERE IdCompania = :c "
                                "AND IdSucursal = :ls AND IdDocumento = :ld AND IdTransaccion = :lt"),
                 p, sumarEn(vendidas));
    // Every return of the sale that is not void, this one included as it now stands.
    cx_.recorrer(QStringLiteral("SELECT D.IdProducto, D.Cantidad, D.Unidad FROM TransaccionesDetalle D JOIN "
                                "Transacciones H ON H.IdCompania = D.IdCompania AND H.IdSucursal = D.IdSucursal AND "
                                "H.IdDocumento = D.IdDocumento AND H.IdTransaccion = D.IdTransaccion WHERE "
                                "H.IdCompania = :c AND H.IdSucursalLink = :ls AND H.IdDocumentoLink = :ld AND "
                                "H.IdTransaccionLink = :lt AND H.IdDocumento IN (:dv, :di) AND COALESCE(H.Status, "
                                "'A') <> 'N'"),
                 {p[0], p[1], p[2], p[3], {"dv", Devolucion}, {"di", DevolucionInvendible}}, sumarEn(devueltas));
    // Goes over what was returned, not what was sold. A product the sale never had counts as 0
    // sold, so returning one unit of it is refused.
    for (const auto &[producto, unidades] : devueltas) {
        const Dinero vendido = vendidas.count(producto) ? vendidas.at(producto) : Dinero();
        // Returning exactly what was sold is allowed; the refusal starts above it.
        if (unidades > vendido) {
            // What was free before this return's lines: the sale less the other returns.
            Dinero propias;
            cx_.recorrer(QStringLiteral("SELECT IdProducto, Cantidad, Unidad FROM TransaccionesDetalleTemp WHERE "
                                        "IdCompania = :c AND IdSucursal = :s AND IdTransaccion = :w AND IdProducto = "
                                        ":p"),
                         {{"c", sesion_.IdCompania},
                          {"s", sesion_.IdSucursal},
                          {"w", h.value(QStringLiteral("IdTransaccion"))},
                          {"p", producto}},
                         [&](const QSqlQuery &q) {
                             // This return's own units, taken from the work lines; a product may
                             // be on several lines, so they are summed.
                             propias += Dinero::desdeVariant(q.value(1)) * Dinero::desdeVariant(q.value(2));
                         });
            // `unidades` includes this return, so its own units are taken out first to leave what
            // the others hold: 24 - (25 - 15) = 14.
            throw RechazoEnLaGrabacion(devolucionExcedida(producto, vendido - (unidades - propias)));
        }
    }
}

// Fills a new return's work rows from a saved sale of the session's branch. The existing work
// lines are replaced, not added to. It returns false without a message when the sale or the work
// header is not found, and with a warning when the return is not new.
bool GrabacionDeDevolucion::importarVenta(int idTrabajo, bool esNuevo, int idDocumentoOrigen, int idTransaccionOrigen) {
    if (!esNuevo) {
        Mensajes::advertencia(QStringLiteral("Para importar una Factura debe realizarse en una nueva devolución."));
        return false;
    }
    const db::Parametros origen{
        {"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", idDocumentoOrigen}, {"t", idTransaccionOrigen}};
    if (cx_.valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones") + delGuardado, origen).toInt() != 1)
        return false;
    const auto h = cx_.primeraFila(QStringLiteral("SELECT IdDocumento FROM TransaccionesTemp") + delTrabajoDev,
                                   {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"w", idTrabajo}});
    if (!h) return false;
    auto p = origen;
    // :dd takes the document type from the work header, so the copied lines belong to the return
    // and not to the type of the sale.
    p.insert(p.end(), {{"w", idTrabajo}, {"dd", h->value(0).toInt()}});
    // The sale gives the return its customer, terms and amounts and nothing else: the new
    // document keeps its own id, date, number, the session's cash box, and no payment of the sale.
    const QString cabecera = QStringLiteral(
        "IdMoneda Tasa TasaL IdContacto ContactoNombre ContactoTelefono1 ContactoTelefono2 ContactoBeeper "
        "ContactoCelular ContactoFax ContactoDireccion ContactoIdPais ContactoIdEstado ContactoIdCiudad ContactoIdZip "
        "IdVendedor IdTermino Referencia TotalDescuento pctImpuesto TotalImpuesto TotalGeneral Comentario "
        "PctRetencionImpuesto TLote");
    // These names are used both as target and as source columns, so each must exist in the work
    // table and in the saved one.
    const QString lineas = QStringLiteral(
        "IdAlmacen IdProducto ProductoNombre Cantidad IdProductoUnidad Unidad PctDescuento Descuento Valor Costo "
        "ConImpuesto ConImpuestoIncluido Impuesto Total Comentario ConFormula Formula Peso Ancho Largo Profundidad "
        "ValorDeclarado ConSerial IdMoneda");
    // Besides the plain copies, the links tie the return to the sale, which is what
    // verificarLoVendido reads later. FormaDePago is emptied so the user has to choose one:
    // verificar refuses a blank.
    QStringList asignar{QStringLiteral("IdContactoAnt = T.IdContacto"),
                        QStringLiteral("IdSucursalLink = T.IdSucursal"),
                        QStringLiteral("IdDocumentoLink = T.IdDocumento"),
                        QStringLiteral("IdTransaccionLink = T.IdTransaccion"),
                        QStringLiteral("FormaDePago = NULL"),
                        QStringLiteral("TipoCF = '04'")};
    // Each name becomes an assignment from the sale, such as "IdMoneda = T.IdMoneda".
    for (const QString &col : cabecera.split(u' '))
        asignar << QStringLiteral("%1 = T.%1").arg(col);
    const QString deLineas = lineas.split(u' ').join(QStringLiteral(", "));
    // Clearing the lines, updating the header and copying the sale's lines go together; a failure
    // halfway does not leave the return with one sale's header and another's lines.
    db::Transaccion t(cx_);
    cx_.modificar(QStringLiteral("DELETE FROM TransaccionesDetalleTemp") + delTrabajoDev, p);
    cx_.modificar(QStringLiteral("UPDATE TransaccionesTemp SET ") + asignar.join(QStringLiteral(", ")) +
                      QStringLiteral(" FROM Transacciones T WHERE TransaccionesTemp.IdCompania = :c AND "
                                     "TransaccionesTemp.IdSucursal = :s AND TransaccionesTemp.IdTransaccion = :w AND "
                                     "T.IdCompania = :c AND T.IdSucursal = :s AND T.IdDocumento = :d AND "
                                     "T.IdTransaccion = :t"),
                  p);
    // The column list goes in twice, as target and as source, with a single arg call because %1 is
    // repeated. The lines keep the sale's IdTransaccionDetalle while they are in the work table.
    cx_.modificar(QStringLiteral("INSERT INTO TransaccionesDetalleTemp (IdCompania, IdSucursal, IdDocumento, "
                                 "IdTransaccion, IdTransaccionDetalle, %1) SELECT T.IdCompania, T.IdSucursal, :dd, :w, "
                                 "T.IdTransaccionDetalle, %1 FROM TransaccionesDetalle T WHERE T.IdCompania = :c AND "
                                 "T.IdSucursal = :s AND T.IdDocumento = :d AND T.IdTransaccion = :t")
                      .arg(deLineas),
                  p);
    t.confirmar();
    return true;
}

// Replaces the work header and lines with a copy of a saved document linked back to it. `propias`
// maps a column to the SQL expression it takes instead of the copied value. p must bind :c, :s,
// :d, :t, :w and :dd, plus whatever names those expressions use.
void devolucion::copiarAlTrabajo(db::Conexion &c, const QHash<QString, QString> &propias, const db::Parametros &p) {
    db::Transaccion t(c);
    db::Parametros trabajo;
    // The two deletes name just :c, :s and :w, so the other parameters are left out for them.
    for (const db::Parametro &x : p)
        if (x.nombre == u"c" || x.nombre == u"s" || x.nombre == u"w") trabajo.push_back(x);
    c.modificar(QStringLiteral("DELETE FROM TransaccionesDetalleTemp") + delTrabajoDev, trabajo);
    c.modificar(QStringLiteral("DELETE FROM TransaccionesTemp") + delTrabajoDev, trabajo);
    const QString desde = QStringLiteral(" T WHERE T.IdCompania = :c AND T.IdSucursal = :s AND T.IdDocumento = :d AND "
                                         "T.IdTransaccion = :t");
    QHash<QString, QString> cabecera{{"IdTransaccion", ":w"},
                                     {"IdDocumento", ":dd"},
                                     {"IdSucursalLink", "T.IdSucursal"},
                                     {"IdDocumentoLink", "T.IdDocumento"},
                                     {"IdTransaccionLink", "T.IdTransaccion"}};
    // Inserted after the defaults, so a caller's expression replaces the default for the same
    // column, the links included.
    cabecera.insert(propias);
    c.modificar(db::copiaDeFilas(QStringLiteral("TransaccionesTemp"), QStringLiteral("Transacciones"), cabecera,
                                 QStringLiteral("Transacciones") + desde),
                p);
    c.modificar(db::copiaDeFilas(QStringLiteral("TransaccionesDetalleTemp"), QStringLiteral("TransaccionesDetalle"),
                                 {{"IdTransaccion", ":w"}, {"IdDocumento", ":dd"}},
                                 QStringLiteral("TransaccionesDetalle") + desde),
                p);
    t.confirmar();
}

// Offers to apply the credit just created, and opens it if the user accepts. It needs the result
// of a committed save. A cash return is skipped because its credit is already settled, and an
// empty abrirCredito is tolerated: the question is still asked but nothing opens.
void GrabacionDeDevolucion::ofrecerCredito(const ResultadoDeDevolucion &r,
                                           const std::function<void(int)> &abrirCredito) const {
    if (!r.grabado || !r.creditoNuevo || r.efectivo || !sesion_.NotificarCreditoEnDevolucion) return;
    if (devolucion::aplicarCredito(r.NumeroCredito) && abrirCredito) abrirCredito(r.NumeroCredito);
}

// Returns 0 when the return has no credit for that customer, since MIN over no rows is null and
// converts to 0. Callers use that 0 to tell a missing credit from one that could not be changed.
int GrabacionDeDevolucion::BuscarIdCredito(int idDocumento, const QString &idCliente, int idTransaccion) {
    return cx_
        .valor(QStringLiteral("SELECT MIN(IdCxcTransaccion) FROM CxcTransacciones") + delCredito,
               {{"c", sesion_.IdCompania},
                {"s", sesion_.IdSucursal},
                {"d", idDocumento},
                {"t", idTransaccion},
                {"cl", idCliente}})
        .toInt();
}

// Early check before editing or voiding; it warns the user and returns the text. It takes no lock,
// so an application may still arrive afterwards, which is why the updates in escribir and
// AnularDocumento carry the sinAplicar condition as well.
std::optional<QString> GrabacionDeDevolucion::rechazoDeCambio(int idDocumento, int idTransaccion, bool anular) {
    // Only what the credit settles now counts: an application taken back to 0 leaves its row
    // behind but settles nothing.
    const int aplicaciones =
        cx_.valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones C WHERE C.IdCompania = :c AND "
                                 "C.IdSucursalLink = :s AND C.IdDocumento = 8 AND C.IdDocumentoLink = :d AND "
                                 "C.IdTransaccionLink = :t AND C.Status <> 'N' AND (SELECT COALESCE(SUM(D.Aplicado), "
                                 "0) FROM CxcTransaccionesDetalle D WHERE D.IdCompania = C.IdCompania AND "
                                 "D.IdSucursal = C.IdSucursal AND D.IdCxcTransaccion = C.IdCxcTransaccion) <> 0"),
                  {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", idDocumento}, {"t", idTransaccion}})
            .toInt();
    if (aplicaciones == 0) return std::nullopt;
    return refusarDev(pagares(anular));
}

// Supplies the return's own part of the void: the credit first, as it may refuse, then the stock,
// the lines and the serial numbers. It all runs inside the transaction opened by anularDevolucion.
bool GrabacionDeDevolucion::AnularDocumento(int idDocumento, int idTransaccion, const std::optional<QString> &marca) {
    return devolucion::anularDevolucion(
        cx_, sesion_, idDocumento, idTransaccion, marca,
        [&](const QString &idContacto, const QDateTime &ahora) -> std::optional<QString> {
            // Looked up before the update so that zero changed rows can be read correctly: with no
            // credit the void goes on, with one it means an application got there first and the
            // void is refused.
            const int credito = BuscarIdCredito(idDocumento, idContacto, idTransaccion);
            const int anuladas = cx_.modificar(
                QStringLiteral("UPDATE CxcTransacciones SET Referencia = 'Nulo', Monto = 0, TotalPagado = 0, "
                               "Status = 'N', ModificadoPor = :u, ModificadoEn = :en") +
                    delCredito + QStringLiteral(" AND ") + sinAplicar,
                {{"u", sesion_.Usuario},
                 {"en", ahora},
                 {"c", sesion_.IdCompania},
                 {"s", sesion_.IdSucursal},
                 {"d", idDocumento},
                 {"t", idTransaccion},
                 {"cl", idContacto}});
            // Applied meanwhile: nothing of the void stays.
            if (credito != 0 && anuladas == 0) return pagares(true);
            // Applications taken back to 0 before stay as rows; a void credit keeps them all at 0.
            cx_.modificar(QStringLiteral("UPDATE CxcTransaccionesDetalle SET Aplicado = 0, Descuento = 0, Saldo = 0, "
                                         "Balance = 0, BalanceConv = 0, SaldoFila = 0, DescuentoFila = 0 WHERE "
                                         "IdCompania = :c AND IdSucursal = :s AND "
                                         "IdCxcTransaccion = :id"),
                          {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"id", credito}});
            LibroInventario libro(cx_, sesion_.IdCompania);
            // Must run before anularLineas. A line of 5 units withdraws 5 now; once its Cantidad
            // is zeroed it would withdraw nothing and the goods would stay in stock.
            moverGuardadas(libro, idDocumento, idTransaccion, -1);
            libro.aplicar(Negativos::Permitir);
            devolucion::anularLineas(cx_, sesion_, idDocumento, idTransaccion);
            libro.quitarSeriales(sesion_.IdSucursal, idDocumento, idTransaccion);
            return std::nullopt;
        });
}

} // namespace velmar
