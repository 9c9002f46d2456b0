/*
 * Turns one array of upper day limits into SQL conditions, a select list and a column number.
 * condicionesDeAntiguedad writes the conditions, tramosDeAntiguedad pairs them with the column
 * names by position, and tramoDeAntiguedad applies the same limits in memory, so a changed limit
 * reaches both the SQL and the C++ side.
 */
#include "Antiguedad.h"
#include "Conexion.h"

namespace velmar::db {

namespace {
// Upper day of each column; the last has none.
constexpr int hasta[] = {0, 30, 60, 90, 120};
} // namespace

const QStringList &columnasDeAntiguedad() {
    static const QStringList c{QStringLiteral("Actual"),  QStringLiteral("De1a30"),   QStringLiteral("De31a60"),
                               QStringLiteral("De61a90"), QStringLiteral("De91a120"), QStringLiteral("De121aMas")};
    return c;
}

QStringList condicionesDeAntiguedad(const QString &dias) {
    QStringList r;
    int desde = 0;
    for (int i = 0; i < 5; ++i) {
        // On the first pass desde and hasta[0] are both 0, which gives an equality; then desde
        // restarts one day past each limit, giving 1 to 30, 31 to 60 and so on without gap or
        // overlap.
        r << (desde == hasta[i] ? QStringLiteral("%1 = %2").arg(dias).arg(desde)
                                : QStringLiteral("%1 BETWEEN %2 AND %3").arg(dias).arg(desde).arg(hasta[i]));
        desde = hasta[i] + 1;
    }
    r << QStringLiteral("%1 > %2").arg(dias).arg(hasta[4]);
    return r;
}

QString tramosDeAntiguedad(const QString &dias, const QString &saldo) {
    const QStringList &c = columnasDeAntiguedad();
    const QStringList cond = condicionesDeAntiguedad(dias);
    QStringList r;
    for (int i = 0; i < 6; ++i)
        r << QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END AS %3").arg(cond[i], saldo, c[i]);
    return r.join(QStringLiteral(",\n       "));
}

int tramoDeAntiguedad(int dias) {
    if (dias < 0) return -1;
    int i = 0;
    // With 45 days the loop passes 0 and 30 and stops at 60, so i is 2 (De31a60); 121 passes all
    // five limits and gives 5.
    while (i < 5 && dias > hasta[i])
        ++i;
    return i;
}

void rechazarMonedaSinTasa(const QString &moneda, const QString &documento) {
    const QString texto =
        QStringLiteral("La moneda %1%2 no tiene una tasa de cambio válida: sus montos no se pueden "
                       "convertir a la moneda de la compañía.")
            .arg(moneda, documento.isEmpty() ? QString() : QStringLiteral(" del documento %1").arg(documento));
    throw ErrorBaseDatos(ErrorBaseDatos::Clase::Otro, texto, texto);
}

} // namespace velmar::db
