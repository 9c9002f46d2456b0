/*
 * Works out the next free key of a table by locking, reading the highest key under the filter and
 * adding one. Both public functions check the table and column names, then share maximo, which
 * checks the filter's column names and binds their values.
 */
#include "ClaveSiguiente.h"

#include "Contadores.h"
#include "Dialecto.h"

#include <QStringList>

namespace velmar {

namespace {
qint64 maximo(db::Conexion &cx, const QString &tabla, const QString &expresion, const db::Parametros &filtro) {
    QStringList condiciones;
    QString cerrojo = tabla;
    for (const db::Parametro &p : filtro) {
        if (!db::esIdentificador(p.nombre)) throw std::invalid_argument("clave siguiente: columna no válida");
        condiciones << p.nombre + QStringLiteral(" = :") + p.nombre;
        // For table T and filter values 1 and A the lock text is T|1|A, so callers that must
        // exclude each other pass the same values in the same order.
        cerrojo += u'|' + p.valor.toString();
    }
    // Locked before the MAX is read; otherwise two saves could read the same highest key.
    db::Contadores(cx).bloquear(cerrojo);
    QString sql = QStringLiteral("SELECT MAX(%1) FROM %2").arg(expresion, tabla);
    if (!condiciones.isEmpty()) sql += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
    // MAX over no rows is NULL, which converts to 0, so the first key becomes 1.
    return cx.valor(sql, filtro).toLongLong();
}

void comprobar(const QString &tabla, const QString &columna) {
    if (!db::esIdentificador(tabla) || !db::esIdentificador(columna))
        throw std::invalid_argument("clave siguiente: nombre no válido");
}
} // namespace

int claveSiguiente(db::Conexion &cx, const QString &tabla, const QString &columna, const db::Parametros &filtro) {
    comprobar(tabla, columna);
    return int(maximo(cx, tabla, columna, filtro) + 1);
}

QString claveSiguienteCuatroDigitos(db::Conexion &cx, const QString &tabla, const QString &columna,
                                    const db::Parametros &filtro) {
    comprobar(tabla, columna);
    // The cast makes the comparison numeric: as text, 9999 would rank above 10000. Four digits is
    // a minimum width, so 7 gives 0007 and 12345 stays whole.
    const qint64 n = maximo(cx, tabla, QStringLiteral("CAST(%1 AS INTEGER)").arg(columna), filtro) + 1;
    return QStringLiteral("%1").arg(n, 4, 10, QLatin1Char('0'));
}

} // namespace velmar
