#include "Antiguedad.h"

namespace velmar::db {

namespace {
// Upper day of each column; the last has none.
constexpr int hasta[] = {0, 30, 60, 90, 120};

// The condition on `dias` of each of the six columns, in order.
QStringList condiciones(const QString &dias) {
    QStringList r;
    int desde = 0;
    for (int h : hasta) {
        r << (desde == h ? QStringLiteral("%1 = %2").arg(dias).arg(desde)
                         : QStringLiteral("%1 BETWEEN %2 AND %3").arg(dias).arg(desde).arg(h));
        desde = h + 1;
    }
    r << QStringLiteral("%1 > %2").arg(dias).arg(hasta[4]);
    return r;
}
} // namespace

const QStringList &columnasDeAntiguedad() {
    static const QStringList c{QStringLiteral("Actual"),  QStringLiteral("De1a30"),   QStringLiteral("De31a60"),
                               QStringLiteral("De61a90"), QStringLiteral("De91a120"), QStringLiteral("De121aMas")};
    return c;
}

QString tramosDeAntiguedad(const QString &dias, const QString &saldo) {
    const QStringList &c = columnasDeAntiguedad();
    const QStringList cond = condiciones(dias);
    QStringList r;
    for (int i = 0; i < cond.size(); ++i)
        r << QStringLiteral("CASE WHEN %1 THEN %2 ELSE 0 END AS %3").arg(cond[i], saldo, c[i]);
    return r.join(QStringLiteral(",\n       "));
}

QString tramoDeAntiguedad(const QString &dias) {
    const QStringList cond = condiciones(dias);
    QString r = QStringLiteral("CASE");
    for (int i = 0; i < cond.size(); ++i)
        r += QStringLiteral(" WHEN %1 THEN %2").arg(cond[i]).arg(i);
    return r + QStringLiteral(" ELSE -1 END");
}

} // namespace velmar::db
