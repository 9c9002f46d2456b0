/*
 * Takes the next number of a sequence row and returns it as a formatted NCF, with a warning when
 * few are left. Each pass first tries to advance within the current range; if no row qualifies, it
 * reads the row to learn why, then gives up, tries again or switches to the next range. Both
 * updates repeat their conditions in the WHERE clause, so they apply only to the state they were
 * decided on. The transaction is confirmed before any return, while a refusal throws with it
 * unconfirmed.
 */
#include "sp_GeneraNCF.h"

#include <QSqlQuery>

namespace velmar::db {

namespace {
constexpr qint64 mayorSecuencia = 99999999; // the NCF holds 8 digits
// Limits the passes lost to other workstations, so a busy sequence ends in an error and not in an
// endless loop.
constexpr int intentos = 100;

ErrorBaseDatos rechazo(const QString &texto) { return ErrorBaseDatos(ErrorBaseDatos::Clase::Otro, texto, texto); }

// A range without a limit or without a minimum has nothing to warn about (NULL compares false).
QString aviso(qint64 numero, const QVariant &hasta, const QVariant &minimo, const QString &tipoCF) {
    if (hasta.isNull() || minimo.isNull()) return {};
    // numero is the counter before the new number is taken, so the count includes the one being
    // issued. With Hasta 100 and Minimo 10, a counter of 89 leaves 11 and gives no warning; 90
    // leaves 10 and does.
    const qint64 quedan = hasta.toLongLong() - numero;
    if (quedan > minimo.toLongLong()) return {};
    return QStringLiteral("Aviso: Solo le quedan %1 número(s) del comprobante %2. Contacte a la DGII y incremente la "
                          "secuencia.")
        .arg(quedan)
        .arg(tipoCF);
}
} // namespace

std::optional<ResultadoGeneraNCF> sp_GeneraNCF(Conexion &c, int IdCompania, const QString &Serie, const QString &DN,
                                               const QString &PECF, const QString &AICF, const QString &TipoCF) {
    const QString donde = QStringLiteral(" WHERE IdCompania = :pCompania AND Serie = :pSerie AND DN = :pDN AND PECF = "
                                         ":pPECF AND AICF = :pAICF AND TipoCF = :pTipoCF");
    const Parametros clave{{"pCompania", IdCompania}, {"pSerie", Serie}, {"pDN", DN},
                           {"pPECF", PECF},           {"pAICF", AICF},   {"pTipoCF", TipoCF}};
    // Puts the key parameters in front of a statement's own, since both updates share the WHERE
    // text in donde.
    auto con = [&clave](Parametros mas) {
        mas.insert(mas.begin(), clave.begin(), clave.end());
        return mas;
    };

    Transaccion t(c);
    for (int intento = 0; intento < intentos; ++intento) {
        // Within the range: one step, taken atomically; a range never used (Numero NULL) starts at 0.
        // The warning comes from the values before it.
        if (const auto q = c.primeraFila(
                QStringLiteral("UPDATE ncf_Secuencias SET Numero = COALESCE(Numero, 0) + 1") + donde +
                    QStringLiteral(" AND COALESCE(Numero, 0) < Hasta AND COALESCE(Numero, 0) < :pMayor RETURNING "
                                   "Numero, Hasta, Minimo"),
                con({{"pMayor", mayorSecuencia}}))) {
            // RETURNING gives the counter after the increment, hence the minus 1 for the warning.
            // A counter of 41 becomes 42 and ends the NCF as 00000042. Hasta itself can be issued:
            // from 99 with Hasta 100 the update gives 100, and the next call finds the range used
            // up.
            const qint64 numero = q->value(0).toLongLong();
            ResultadoGeneraNCF r{Serie + DN + PECF + AICF + TipoCF +
                                     QStringLiteral("%1").arg(numero, 8, 10, QChar(u'0')),
                                 aviso(numero - 1, q->value(1), q->value(2), TipoCF)};
            t.confirmar();
            return r;
        }
        // Used up, beyond 8 digits, changed meanwhile, or no such range.
        const auto fila = c.primeraFila(QStringLiteral("SELECT COALESCE(Numero, 0), COALESCE(Hasta, 0), Minimo, "
                                                       "COALESCE(ProximoDesde, 0), COALESCE(ProximoHasta, 0), Hasta "
                                                       "FROM ncf_Secuencias") +
                                            donde,
                                        clave);
        if (!fila) {
            t.confirmar(); // nothing was changed
            return std::nullopt;
        }
        // Nulls read as 0 here, so a row without Hasta counts as used up and goes on to the next
        // range.
        const qint64 numero = fila->value(0).toLongLong(), hasta = fila->value(1).toLongLong(),
                     proximoDesde = fila->value(3).toLongLong(), proximoHasta = fila->value(4).toLongLong();
        // Numbers remain although the update took none, so either the 8-digit limit stopped it or
        // the row changed in between. Only the second case is worth another pass.
        if (numero < hasta) {
            if (numero >= mayorSecuencia)
                throw rechazo(
                    QStringLiteral("La secuencia del comprobante %1 excede los 8 dígitos del NCF.").arg(TipoCF));
            continue; // another workstation moved the range between the two statements
        }
        // Used up: move to the next range. Without one, giving sequence 1 again would repeat
        // numbers already issued.
        if (proximoHasta <= proximoDesde)
            throw rechazo(
                QStringLiteral("Se agotaron los números del comprobante %1 y no hay una próxima secuencia.\r\n"
                               "Contacte a la DGII y registre la nueva secuencia.")
                    .arg(TipoCF));
        // A range starts after its Desde: ProximoDesde 500 with ProximoHasta 600 issues 501 first.
        // That first number must also fit in 8 digits.
        if (proximoDesde + 1 > mayorSecuencia)
            throw rechazo(QStringLiteral("La secuencia del comprobante %1 excede los 8 dígitos del NCF.").arg(TipoCF));
        // Only when the row still holds what was read.
        const int movidas = c.modificar(
            QStringLiteral(
                "UPDATE ncf_Secuencias SET Desde = ProximoDesde, Hasta = ProximoHasta, Numero = ProximoDesde + 1, "
                "ProximoDesde = 0, ProximoHasta = 0") +
                donde +
                QStringLiteral(
                    " AND COALESCE(Numero, 0) = :pNumero AND COALESCE(Hasta, 0) = :pHasta AND "
                    "COALESCE(ProximoDesde, 0) = :pProximoDesde AND COALESCE(ProximoHasta, 0) = :pProximoHasta"),
            con({{"pNumero", numero},
                 {"pHasta", hasta},
                 {"pProximoDesde", proximoDesde},
                 {"pProximoHasta", proximoHasta}}));
        // The right-hand sides of the update read the row as it was, so clearing ProximoDesde does
        // not affect Numero. Zero rows means the row changed after it was read, and the next pass
        // starts again from its present state.
        if (movidas == 1) {
            ResultadoGeneraNCF r{Serie + DN + PECF + AICF + TipoCF +
                                     QStringLiteral("%1").arg(proximoDesde + 1, 8, 10, QChar(u'0')),
                                 aviso(numero, fila->value(5), fila->value(2), TipoCF)};
            t.confirmar();
            return r;
        }
    }
    throw rechazo(QStringLiteral("No fue posible obtener el comprobante %1.").arg(TipoCF));
}

} // namespace velmar::db
