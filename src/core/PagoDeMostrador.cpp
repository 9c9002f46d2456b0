/*
 * Reads the payment forms in the order they are offered and picks the cash proposal.
 */
#include "PagoDeMostrador.h"

#include <QSqlQuery>

namespace velmar {

std::vector<FormaDePagoOfrecida> formasDePagoOfrecidas(db::Conexion &cx) {
    // Cash sorts first; within each group, rows without Orden precede the numbered ones.
    QSqlQuery q = cx.ejecutar(QStringLiteral(
        "SELECT FormaDePago, FIdDocumento, EsEfectivo FROM FormasDePago ORDER BY CASE WHEN EsEfectivo <> 0 THEN 1 "
        "ELSE 0 END DESC, CASE WHEN Orden IS NULL THEN 0 ELSE 1 END, Orden, FormaDePago"));
    std::vector<FormaDePagoOfrecida> formas;
    while (q.next())
        formas.push_back({q.value(0).toString(), q.value(1).toInt(), q.value(2).toInt() != 0});
    return formas;
}

std::optional<QString> efectivoPropuesto(const std::vector<FormaDePagoOfrecida> &formas) {
    // Relies on that order: if the first form is not cash, none is.
    if (formas.empty() || !formas.front().EsEfectivo) return std::nullopt;
    return formas.front().FormaDePago;
}

} // namespace velmar
