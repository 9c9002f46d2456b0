/*
 * Writes a row's changed columns only if those marked for checking still hold the values read
 * earlier. Test and write travel in one UPDATE, so no other change can slip between them. The
 * helpers recognise read values that may stand for a stored NULL, which an equals sign would never
 * match.
 */
#include "CambioDeFila.h"

#include "Dialecto.h"
#include "Dinero.h"

#include <QStringList>
#include <stdexcept>

namespace velmar {

namespace {

// A variant holding an invalid date is not itself null in Qt 6, so isNull alone would miss it.
bool leidoComoFechaNula(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return !v.toDate().isValid();
    case QMetaType::QDateTime:
        return !v.toDateTime().isValid();
    case QMetaType::QTime:
        return !v.toTime().isValid();
    default:
        return false;
    }
}

bool leidoComoCero(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::Bool:
        return !v.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return v.toLongLong() == 0;
    case QMetaType::Double:
        return v.toDouble() == 0;
    default:
        return v.typeId() == qMetaTypeId<Dinero>() && v.value<Dinero>().esCero();
    }
}

} // namespace

// The key must identify the row by itself, since nothing here limits the update to one; a NULL key
// value matches nothing.
bool actualizarFilaLeida(db::Conexion &c, const QString &tabla, const db::Parametros &clave,
                         const std::vector<ColumnaDeFila> &columnas) {
    // Names are pasted into the SQL, so each must be an identifier; values are bound.
    if (!db::esIdentificador(tabla)) throw std::invalid_argument("tabla sin nombre válido");
    db::Parametros p;
    QStringList condiciones, asignaciones;
    for (size_t i = 0; i < clave.size(); ++i) {
        if (!db::esIdentificador(clave[i].nombre)) throw std::invalid_argument("clave sin nombre de columna");
        condiciones << QStringLiteral("%1 = :k%2").arg(clave[i].nombre).arg(i);
        p.emplace_back(QStringLiteral("k%1").arg(i), clave[i].valor);
    }
    for (size_t i = 0; i < columnas.size(); ++i) {
        const ColumnaDeFila &col = columnas[i];
        if (!db::esIdentificador(col.nombre)) throw std::invalid_argument("columna sin nombre válido");
        // Types are compared too, because QVariant finds an int 5 equal to a double 5.0. An
        // unchanged column is neither written nor checked.
        if (col.nuevo.typeId() == col.leido.typeId() && col.nuevo == col.leido) continue;
        asignaciones << QStringLiteral("%1 = :v%2").arg(col.nombre).arg(i);
        p.emplace_back(QStringLiteral("v%1").arg(i), col.nuevo);
        if (!col.comprobar) continue;
        // A date that is none was read from a NULL: compared as one, it would never match.
        if (col.leido.isNull() || leidoComoFechaNula(col.leido)) {
            condiciones << col.nombre + QStringLiteral(" IS NULL");
            continue;
        }
        // A text read as empty may be stored as NULL.
        if (col.leido.typeId() == QMetaType::QString && col.leido.toString().isEmpty()) {
            condiciones << QStringLiteral("(%1 IS NULL OR %1 = '')").arg(col.nombre);
            continue;
        }
        // Column 2, Total, read as integer 0 and now 5, gives "Total = :v2" and "(Total IS NULL OR
        // Total = :o2)".
        const QString columna = col.dinero ? c.dialecto().redondear(col.nombre) : col.nombre;
        // So is an unticked box or a zero: the caller's type has no NULL to give.
        if (leidoComoCero(col.leido))
            condiciones << QStringLiteral("(%1 IS NULL OR %2 = :o%3)").arg(col.nombre, columna).arg(i);
        else
            condiciones << QStringLiteral("%1 = :o%2").arg(columna).arg(i);
        p.emplace_back(QStringLiteral("o%1").arg(i), col.leido);
    }
    const QString donde = condiciones.join(QStringLiteral(" AND "));
    // With nothing to write, the conditions are the key alone, so true means the row exists.
    if (asignaciones.isEmpty())
        return c.primeraFila(QStringLiteral("SELECT 1 FROM %1 WHERE %2").arg(tabla, donde), p).has_value();
    // Zero rows gives false: the row is gone or a checked column changed.
    return c.modificar(
               QStringLiteral("UPDATE %1 SET %2 WHERE %3").arg(tabla, asignaciones.join(QStringLiteral(", ")), donde),
               p) > 0;
}

} // namespace velmar
