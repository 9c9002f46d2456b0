#include "EstadoDeDocumento.h"
#include "Diccionario.h"

#include <QStringList>
#include <stdexcept>

namespace velmar {

namespace {

RechazoDeEstado deEstado(RechazoDeEstado::Motivo motivo, const char *accion, const char *estado) {
    return {motivo, TipoMensaje::Informacion,
            QStringLiteral("No es posible %1 este documento, debido que el estado del mismo \r\nes %2!.")
                .arg(QLatin1String(accion), QLatin1String(estado))};
}

// The document's own receivable rows (instalments or a tax split make several).
const QString filasCxc = QStringLiteral("(SELECT COUNT(*) FROM CxcTransacciones X WHERE X.IdCompania = :c AND "
                                        "X.IdSucursal = :s AND X.IdDocumento = :d AND X.IdTransaccionLink = :id)");

// The same rules as rechazoAlModificar and rechazoAlAnular, as the server checks them.
QString condicion(Operacion operacion, const TablaConEstado &t) {
    if (operacion == Operacion::Anular) return QStringLiteral("COALESCE(Status, '') <> 'N'");
    QString c = QStringLiteral("COALESCE(Status, '') NOT IN ('N', 'S') AND COALESCE(Posteado, 0) = 0");
    if (t.cuentaCxc) c += QStringLiteral(" AND ") + filasCxc + QStringLiteral(" < 2");
    return c;
}

// Only the invoice family keeps receivable rows of its own that a change would have to rebuild.
const TablaConEstado *familias() {
    static const TablaConEstado f[] = {{QStringLiteral("Transacciones"), QStringLiteral("IdTransaccion"), true},
                                       {QStringLiteral("Ordenes"), QStringLiteral("IdOrden"), false},
                                       {QStringLiteral("CxcTransacciones"), QStringLiteral("IdCxcTransaccion"), false},
                                       {QStringLiteral("CxpTransacciones"), QStringLiteral("IdCxpTransaccion"), false}};
    return f;
}

} // namespace

const TablaConEstado &TablaConEstado::transacciones() { return familias()[0]; }
const TablaConEstado &TablaConEstado::ordenes() { return familias()[1]; }
const TablaConEstado &TablaConEstado::cxcTransacciones() { return familias()[2]; }
const TablaConEstado &TablaConEstado::cxpTransacciones() { return familias()[3]; }

void RechazoDeEstado::mostrar() const {
    if (!mensaje.isEmpty()) Mensajes::preguntar(tipo, mensaje, QMessageBox::Ok);
}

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

std::optional<RechazoDeEstado> rechazoAlAnular(const EstadoGuardado &e) {
    if (e.Status == u"N") return deEstado(RechazoDeEstado::Motivo::Nulo, "anular", "nulo");
    return std::nullopt;
}

std::optional<RechazoDeEstado> rechazo(Operacion operacion, const EstadoGuardado &e) {
    return operacion == Operacion::Anular ? rechazoAlAnular(e) : rechazoAlModificar(e);
}

std::optional<RechazoDeEstado> rechazoAlImportar(db::Conexion &c, const TablaConEstado &tabla,
                                                 const ClaveDocumento &clave) {
    const auto e = EstadoDeDocumento(c, tabla).leer(clave);
    if (!e) return RechazoDeEstado{RechazoDeEstado::Motivo::NoEncontrado, TipoMensaje::Informacion, {}};
    if (e->Status == u"N") return deEstado(RechazoDeEstado::Motivo::Nulo, "importar", "nulo");
    return std::nullopt;
}

db::Parametros EstadoDeDocumento::parametros(const ClaveDocumento &clave) const {
    return {{"c", clave.IdCompania}, {"s", clave.IdSucursal}, {"d", clave.IdDocumento}, {"id", clave.id}};
}

QString EstadoDeDocumento::delDocumento() const {
    return QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND %1 = :id")
        .arg(tabla_.id);
}

std::optional<EstadoGuardado> EstadoDeDocumento::leer(const ClaveDocumento &clave) {
    const QString cxc = tabla_.cuentaCxc ? filasCxc : QStringLiteral("0");
    const auto f =
        cx_.primeraFila(QStringLiteral("SELECT Status, Posteado, %1 FROM %2").arg(cxc, tabla_.tabla) + delDocumento(),
                        parametros(clave));
    if (!f) return std::nullopt;
    return EstadoGuardado{f->value(0).toString().trimmed(), f->value(1).toInt() != 0, f->value(2).toInt()};
}

std::optional<RechazoDeEstado> EstadoDeDocumento::verificar(Operacion operacion, const ClaveDocumento &clave) {
    const auto e = leer(clave);
    if (!e) return RechazoDeEstado{RechazoDeEstado::Motivo::NoEncontrado, TipoMensaje::Informacion, {}};
    return rechazo(operacion, *e);
}

std::optional<RechazoDeEstado> EstadoDeDocumento::actualizarSiPermite(Operacion operacion, const ClaveDocumento &clave,
                                                                      const Asignaciones &asignaciones) {
    const db::Tabla *tabla = db::Diccionario::sistema().tabla(tabla_.tabla);
    QStringList sets;
    db::Parametros p = parametros(clave);
    if (operacion == Operacion::Anular) sets << QStringLiteral("Status = 'N'");
    for (size_t i = 0; i < asignaciones.size(); ++i) {
        const QString &campo = asignaciones[i].first;
        // Field names come from the engines; anything else is refused before it reaches SQL.
        if (!tabla->columna(campo) || !db::esIdentificador(campo))
            throw std::invalid_argument(tabla_.tabla.toStdString() + " sin " + campo.toStdString());
        const QString nombre = QStringLiteral("v%1").arg(i);
        sets << campo + QStringLiteral(" = :") + nombre;
        p.emplace_back(nombre, asignaciones[i].second);
    }
    // A change that writes nothing but the guard still takes the row's lock.
    if (sets.isEmpty()) sets << QStringLiteral("Status = Status");
    const int filas = cx_.modificar(QStringLiteral("UPDATE %1 SET %2").arg(tabla_.tabla, sets.join(u", ")) +
                                        delDocumento() + QStringLiteral(" AND ") + condicion(operacion, tabla_),
                                    p);
    if (filas > 0) return std::nullopt;
    if (auto r = verificar(operacion, clave)) return r;
    // Refused by the update yet allowed by the row as read now: it can only have vanished meanwhile.
    return RechazoDeEstado{RechazoDeEstado::Motivo::NoEncontrado, TipoMensaje::Informacion, {}};
}

} // namespace velmar
