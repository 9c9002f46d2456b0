/*
 * Decides whether a saved document may be modified, voided or imported, and enforces the decision
 * in the UPDATE itself. Plain functions weigh the values of a row into a refusal;
 * EstadoDeDocumento reads those values, and its conditional updates repeat the same rules in their
 * WHERE, so that no row touched means refused and the row is read again to say why. A caller
 * weighs first, usually keeping the change mark, and then passes that mark to the guarded update
 * inside its own transaction. No transaction is opened here, so the row's lock lasts only as long
 * as the caller's.
 */
#include "EstadoDeDocumento.h"
#include "Diccionario.h"
#include "MarcaDeCambio.h"

#include <QDateTime>
#include <QStringList>
#include <stdexcept>

namespace velmar {

namespace {

RechazoDeEstado deEstado(RechazoDeEstado::Motivo motivo, const char *accion, const char *estado) {
    return {motivo, TipoMensaje::Informacion, mensajeDeEstado(accion, estado)};
}

// The document's own receivable rows (instalments or a tax split make several).
const QString filasCxc = QStringLiteral("(SELECT COUNT(*) FROM CxcTransacciones X WHERE X.IdCompania = :c AND "
                                        "X.IdSucursal = :s AND X.IdDocumento = :d AND X.IdTransaccionLink = :id)");

// The same rules as rechazoAlModificar and rechazoAlAnular, as the server checks them.
QString condicion(Operacion operacion, const TablaConEstado &t) {
    // Only a void document refuses a void: settled and posted ones pass. COALESCE matters because
    // a NULL Status compared with 'N' is neither true nor false, and the row would never match.
    if (operacion == Operacion::Anular) return QStringLiteral("COALESCE(Status, '') <> 'N'");
    QString c = QStringLiteral("COALESCE(Status, '') NOT IN ('N', 'S')");
    if (t.conPosteado) c += QStringLiteral(" AND COALESCE(Posteado, 0) = 0");
    // The negation of the "filasCxc >= 2" test in rechazoAlModificar. The subquery reuses :c, :s,
    // :d and :id, so it needs nothing bound beyond parametros().
    if (t.cuentaCxc) c += QStringLiteral(" AND ") + filasCxc + QStringLiteral(" < 2");
    return c;
}

const QString &modificadoEn = db::marcaPorModificadoEn;
// With the amount: a settling document is rewritten with the server's clock, and two changes
// within one tick still differ when the amount moved.
const QString modificadoEnYMonto = modificadoEn + QStringLiteral(" || '|' || COALESCE(CAST(Monto AS VARCHAR(40)), '')");

// Only the invoice family keeps receivable rows of its own that a change would have to rebuild.
const TablaConEstado *familias() {
    // The accessors below pick a family by its position, so a new entry goes at the end or they
    // must be renumbered. Being static, the entries outlive every EstadoDeDocumento, which keeps
    // only a reference to its own.
    static const TablaConEstado f[] = {
        {QStringLiteral("Transacciones"), QStringLiteral("IdTransaccion"), true, modificadoEn,
         QStringLiteral("TransaccionesTemp")},
        {QStringLiteral("Ordenes"), QStringLiteral("IdOrden"), false, modificadoEn, QStringLiteral("OrdenesTemp")},
        {QStringLiteral("CxcTransacciones"), QStringLiteral("IdCxcTransaccion"), false, modificadoEnYMonto, {}},
        {QStringLiteral("CxpTransacciones"), QStringLiteral("IdCxpTransaccion"), false, modificadoEnYMonto, {}},
        {QStringLiteral("RutasDeCobro"), QStringLiteral("IdRutaDeCobro"), false, modificadoEn, {}, false}};
    return f;
}

} // namespace

QString mensajeDeEstado(const char *accion, const char *estado) {
    // Both words are read as Latin-1, so an accented word in a UTF-8 literal would come out
    // garbled.
    return QStringLiteral("No es posible %1 este documento, debido que el estado del mismo \r\nes %2!.")
        .arg(QLatin1String(accion), QLatin1String(estado));
}

const TablaConEstado &TablaConEstado::transacciones() { return familias()[0]; }
const TablaConEstado &TablaConEstado::ordenes() { return familias()[1]; }
const TablaConEstado &TablaConEstado::cxcTransacciones() { return familias()[2]; }
const TablaConEstado &TablaConEstado::cxpTransacciones() { return familias()[3]; }
const TablaConEstado &TablaConEstado::rutasDeCobro() { return familias()[4]; }

void RechazoDeEstado::mostrar() const {
    // Motivo::NoEncontrado carries no text, so callers may show any refusal without testing its
    // reason first.
    if (!mensaje.isEmpty()) Mensajes::preguntar(tipo, mensaje, QMessageBox::Ok);
}

// The first match wins: a document with Status "S" that is also posted is refused as "saldado",
// not "posteado". These tests and condicion() must change together. A rule added only here would
// not stop the update, and one added only there would refuse without its own reason.
std::optional<RechazoDeEstado> rechazoAlModificar(const EstadoGuardado &e) {
    using M = RechazoDeEstado::Motivo;
    if (e.Status == u"N") return deEstado(M::Nulo, "editar", "nulo");
    if (e.Status == u"S") return deEstado(M::Saldado, "editar", "saldado");
    if (e.Posteado) return deEstado(M::Posteado, "editar", "posteado");
    if (e.filasCxc >= 2)
        return RechazoDeEstado{M::Pagares, TipoMensaje::Advertencia,
                               QStringLiteral("No es posible editar este documento, debido que el mismo posee "
                                              "\r\npagarés o multiples transacciones.")};
    return std::nullopt;
}

// Takes the whole row although it looks at Status alone, so that rechazo() can choose between both
// checks with the same argument.
std::optional<RechazoDeEstado> rechazoAlAnular(const EstadoGuardado &e) {
    if (e.Status == u"N") return deEstado(RechazoDeEstado::Motivo::Nulo, "anular", "nulo");
    return std::nullopt;
}

std::optional<RechazoDeEstado> rechazo(Operacion operacion, const EstadoGuardado &e) {
    return operacion == Operacion::Anular ? rechazoAlAnular(e) : rechazoAlModificar(e);
}

std::optional<RechazoDeEstado> rechazoAlImportar(db::Conexion &c, const TablaConEstado &tabla,
                                                 const ClaveDocumento &clave) {
    // Importing only reads the document, so settled, posted or instalment documents are accepted;
    // only a void or absent one is refused.
    const auto e = EstadoDeDocumento(c, tabla).leer(clave);
    if (!e) return RechazoDeEstado{RechazoDeEstado::Motivo::NoEncontrado, TipoMensaje::Informacion, {}};
    if (e->Status == u"N") return deEstado(RechazoDeEstado::Motivo::Nulo, "importar", "nulo");
    return std::nullopt;
}

db::Parametros EstadoDeDocumento::parametros(const ClaveDocumento &clave) const {
    // These names are the ones delDocumento() and filasCxc expect. Callers append "marca", "en" or
    // "v0", "v1" and so on to the list, so further names must differ from all of these.
    return {{"c", clave.IdCompania}, {"s", clave.IdSucursal}, {"d", clave.IdDocumento}, {"id", clave.id}};
}

QString EstadoDeDocumento::delDocumento() const {
    // Starts with a space because it is appended straight after a table name or a SET list.
    return QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND %1 = :id")
        .arg(tabla_.id);
}

std::optional<EstadoGuardado> EstadoDeDocumento::leer(const ClaveDocumento &clave) {
    const QString cxc = tabla_.cuentaCxc ? filasCxc : QStringLiteral("0");
    // A family without the column, or without receivable rows to count, selects a constant 0. The
    // three values keep their positions, and the rules for posted documents and instalments never
    // fire for it.
    const QString posteado = tabla_.conPosteado ? QStringLiteral("Posteado") : QStringLiteral("0");
    const auto f = cx_.primeraFila(QStringLiteral("SELECT Status, %1, %2 FROM %3").arg(posteado, cxc, tabla_.tabla) +
                                       delDocumento(),
                                   parametros(clave));
    if (!f) return std::nullopt;
    // NULL reads as an empty Status and as not posted, matching the COALESCE in condicion().
    // Trimming lets a padded "N " still compare equal to "N".
    return EstadoGuardado{f->value(0).toString().trimmed(), f->value(1).toInt() != 0, f->value(2).toInt()};
}

std::optional<QString> EstadoDeDocumento::marca(const ClaveDocumento &clave) {
    const auto f = cx_.primeraFila(QStringLiteral("SELECT %1 FROM %2").arg(tabla_.marca, tabla_.tabla) + delDocumento(),
                                   parametros(clave));
    // No row and an empty mark are different answers: only a missing document gives nothing.
    if (!f) return std::nullopt;
    return f->value(0).toString();
}

std::optional<QString> EstadoDeDocumento::marcaDeTrabajo(int IdCompania, int IdSucursal, int idTrabajo) {
    // Only Transacciones and Ordenes have work rows. Asking for another family is a programming
    // error rather than a state of the data, hence an exception and not an empty result.
    if (tabla_.trabajo.isEmpty()) throw std::logic_error(tabla_.tabla.toStdString() + " sin filas de trabajo");
    const auto f = cx_.primeraFila(QStringLiteral("SELECT %1 FROM %2 WHERE IdCompania = :c AND IdSucursal = :s AND "
                                                  "%3 = :t")
                                       .arg(tabla_.marca, tabla_.trabajo, tabla_.id),
                                   {{"c", IdCompania}, {"s", IdSucursal}, {"t", idTrabajo}});
    // Work rows never stamped were not copied from a saved document: they carry no mark.
    if (!f || f->value(0).toString().isEmpty()) return std::nullopt;
    return f->value(0).toString();
}

std::optional<RechazoDeEstado> EstadoDeDocumento::verificar(Operacion operacion, const ClaveDocumento &clave) {
    const auto e = leer(clave);
    if (!e) return RechazoDeEstado{RechazoDeEstado::Motivo::NoEncontrado, TipoMensaje::Informacion, {}};
    return rechazo(operacion, *e);
}

std::optional<RechazoDeEstado> EstadoDeDocumento::actualizarSiPermite(Operacion operacion, const ClaveDocumento &clave,
                                                                      const Asignaciones &asignaciones,
                                                                      const std::optional<QString> &marca) {
    const db::Tabla *tabla = db::Diccionario::sistema().tabla(tabla_.tabla);
    QStringList sets;
    db::Parametros p = parametros(clave);
    // The void writes its status as a literal beside the caller's fields, so the caller does not
    // pass Status itself.
    if (operacion == Operacion::Anular) sets << QStringLiteral("Status = 'N'");
    for (size_t i = 0; i < asignaciones.size(); ++i) {
        const QString &campo = asignaciones[i].first;
        // Field names come from the engines; anything else is refused before it reaches SQL.
        if (!tabla->columna(campo) || !db::esIdentificador(campo))
            throw std::invalid_argument(tabla_.tabla.toStdString() + " sin " + campo.toStdString());
        // Values are bound, only names are spliced: two assignments become "A = :v0, B = :v1".
        const QString nombre = QStringLiteral("v%1").arg(i);
        sets << campo + QStringLiteral(" = :") + nombre;
        p.emplace_back(nombre, asignaciones[i].second);
    }
    // A change that writes nothing but the guard still takes the row's lock.
    if (sets.isEmpty()) sets << QStringLiteral("Status = Status");
    // Called before the update runs because it also adds the mark to p; the statement would
    // otherwise name :marca without a value for it.
    const QString donde = condicionDeGuardia(operacion, marca, p);
    const int filas = cx_.modificar(QStringLiteral("UPDATE %1 SET %2").arg(tabla_.tabla, sets.join(u", ")) + donde, p);
    if (filas > 0) {
        // The row is already written and locked here, so the mark can be compared and moved
        // without another writer getting in between. Without a mark from the caller there is
        // nothing to compare, and the step is skipped.
        if (marca) moverMarca(clave, *marca);
        return std::nullopt;
    }
    return rechazoTrasGuardia(operacion, clave, marca);
}

std::optional<RechazoDeEstado> EstadoDeDocumento::bloquearSiPermite(Operacion operacion, const ClaveDocumento &clave,
                                                                    const std::optional<QString> &marca) {
    db::Parametros p = parametros(clave);
    const QString donde = condicionDeGuardia(operacion, marca, p);
    // Setting Status to itself changes no value but is still a write, so the row stays locked
    // until the caller's transaction ends. The mark is not moved here; that is left to the writer
    // that stamps the row afterwards.
    if (cx_.modificar(QStringLiteral("UPDATE %1 SET Status = Status").arg(tabla_.tabla) + donde, p) > 0)
        return std::nullopt;
    return rechazoTrasGuardia(operacion, clave, marca);
}

QString EstadoDeDocumento::condicionDeGuardia(Operacion operacion, const std::optional<QString> &marca,
                                              db::Parametros &p) const {
    // For a void of an order with a mark this gives the four key columns, then COALESCE(Status,
    // '') <> 'N', then the mark expression = :marca. Without a mark the last part is left out and
    // only the status guards the row.
    QString donde = delDocumento() + QStringLiteral(" AND ") + condicion(operacion, tabla_);
    if (marca) {
        donde += QStringLiteral(" AND %1 = :marca").arg(tabla_.marca);
        p.emplace_back("marca", *marca);
    }
    return donde;
}

RechazoDeEstado EstadoDeDocumento::rechazoTrasGuardia(Operacion operacion, const ClaveDocumento &clave,
                                                      const std::optional<QString> &marca) {
    // The status goes first, so a document voided elsewhere is reported as "nulo" even though its
    // mark has changed as well.
    if (auto r = verificar(operacion, clave)) return *r;
    // Refused by the update yet allowed by the row as read now: changed since the load, or gone.
    if (marca && leer(clave))
        return RechazoDeEstado{RechazoDeEstado::Motivo::Modificado, TipoMensaje::Advertencia, MensajeModificadoPorOtro};
    return RechazoDeEstado{RechazoDeEstado::Motivo::NoEncontrado, TipoMensaje::Informacion, {}};
}

std::optional<DocumentoParaAccion> EstadoDeDocumento::paraAccion(Operacion operacion, const ClaveDocumento &clave) {
    // The refusal is shown here, so a caller that gets nothing back simply stops and must not show
    // it again.
    if (const auto r = verificar(operacion, clave)) {
        r->mostrar();
        return std::nullopt;
    }
    return DocumentoParaAccion{clave.id, marca(clave)};
}

bool EstadoDeDocumento::moverMarcaDesdeOtro(const ClaveDocumento &clave) {
    // This update changes nothing but locks the header, so the mark read next cannot be altered by
    // another writer before it is moved. Its row count also tells whether the document exists.
    // Status is not checked: a settled or posted document is marked too.
    if (cx_.modificar(QStringLiteral("UPDATE %1 SET Status = Status").arg(tabla_.tabla) + delDocumento(),
                      parametros(clave)) == 0)
        return false;
    const std::optional<QString> anterior = marca(clave);
    // Stamped with the server's clock, and moved once more when that left the mark as it was.
    cx_.modificar(QStringLiteral("UPDATE %1 SET ModificadoEn = %2").arg(tabla_.tabla, cx_.dialecto().ahora()) +
                      delDocumento(),
                  parametros(clave));
    if (anterior) moverMarca(clave, *anterior);
    return true;
}

void EstadoDeDocumento::moverMarca(const ClaveDocumento &clave, const QString &anterior) {
    // A missing row compares unequal to any text, so nothing is written for it. If the mark
    // already differs, the caller's own stamp has done the job.
    if (marca(clave) != anterior) return;
    // Still the loaded mark (a change within one tick of the clock, or a family that stamps the
    // day alone): one millisecond later, or the server's clock for a row never stamped.
    const QDateTime en =
        cx_.valor(QStringLiteral("SELECT ModificadoEn FROM %1").arg(tabla_.tabla) + delDocumento(), parametros(clave))
            .toDateTime();
    // The new time is counted from the stored one, not from the clock, which could return the same
    // tick again: a row still at 10:00:00.000 moves to 10:00:00.001. ahora() is SQL text and is
    // spliced into the statement, while the computed time is bound as :en, and only when it is
    // used.
    db::Parametros p = parametros(clave);
    QString valor = cx_.dialecto().ahora();
    if (en.isValid()) {
        valor = QStringLiteral(":en");
        p.emplace_back("en", en.addMSecs(1));
    }
    cx_.modificar(QStringLiteral("UPDATE %1 SET ModificadoEn = %2").arg(tabla_.tabla, valor) + delDocumento(), p);
}

} // namespace velmar
