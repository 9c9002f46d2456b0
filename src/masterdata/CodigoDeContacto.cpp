/*
 * Finds the customer or supplier that a code refers to, in two steps: an exact match on the stored
 * key, then a looser one that must be unique. claveDeContacto runs the same lookup asking for the
 * key column alone and falls back to the trimmed text.
 */
#include "CodigoDeContacto.h"

namespace velmar {

namespace {

QString columnaDeCodigo(Contacto c) {
    return c == Contacto::Cliente ? QStringLiteral("IdCliente") : QStringLiteral("IdSuplidor");
}

} // namespace

std::optional<QSqlRecord> leerContacto(db::Conexion &cx, Contacto contacto, int idCompania, const QString &codigo,
                                       const QString &columnas, const QString &fuente, const QString &condicion) {
    // A blank code names nobody, so no query is run.
    if (codigo.trimmed().isEmpty()) return std::nullopt;
    const QString clave = columnaDeCodigo(contacto);
    const QString tabla =
        !fuente.isEmpty() ? fuente
                          : (contacto == Contacto::Cliente ? QStringLiteral("Clientes") : QStringLiteral("Suplidores"));
    // Names written by the program alone; the code is bound.
    const QString cabeza = QStringLiteral("SELECT %1 FROM %2 WHERE IdCompania = :c").arg(columnas, tabla) +
                           (condicion.isEmpty() ? QString() : QStringLiteral(" AND ") + condicion);
    const db::Parametros p{{"c", idCompania}, {"k", codigo}};
    // The key as it stands first: through the key's index, and the one answer for a searched key.
    if (auto exacta = cx.primeraFila(cabeza + QStringLiteral(" AND %1 = :k").arg(clave), p)) return exacta;
    std::optional<QSqlRecord> fila;
    int filas = 0;
    // Typing "c01" finds a stored "C01  ", but leading blanks still count as part of the code.
    QSqlQuery q = cx.ejecutar(cabeza + QStringLiteral(" AND UPPER(RTRIM(%1)) = UPPER(RTRIM(:k))").arg(clave), p);
    // Two rows are enough to prove the code ambiguous, so reading stops there.
    while (filas < 2 && q.next()) {
        ++filas;
        fila = q.record();
    }
    // With two matches, fila holds the second one, which must not be returned as if it were the
    // answer.
    if (filas != 1) return std::nullopt;
    return fila;
}

QString claveDeContacto(db::Conexion &cx, Contacto contacto, int idCompania, const QString &codigo) {
    const QString clave = columnaDeCodigo(contacto);
    const auto fila = leerContacto(cx, contacto, idCompania, codigo, clave);
    return fila ? fila->value(0).toString() : codigo.trimmed();
}

} // namespace velmar
