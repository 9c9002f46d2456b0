/*
 * Shifts are rows of Turnos numbered per company, branch and box. Opening one takes the box's
 * lock, looks again for an open shift, then writes the shift and its opening cash in one
 * transaction, so neither is stored without the other. The receipt sequence has no counter row: it
 * is worked out from the receipts already in CxcTransacciones, so a number counts as used only
 * once its receipt is stored there.
 */
#include "TurnosDeCaja.h"

#include "Contadores.h"

#include <QSqlQuery>

namespace velmar {

std::optional<int> TurnosDeCaja::turnoAbierto(const QString &idCaja) {
    const QVariant v =
        cx_.valor(QStringLiteral("SELECT MAX(Turno) FROM Turnos WHERE IdCompania = :pCompania AND "
                                 "IdSucursal = :pSucursal AND IdCaja = :pCaja AND Status = 'Abierto'"),
                  {{"pCompania", sesion_.IdCompania}, {"pSucursal", sesion_.IdSucursal}, {"pCaja", idCaja}});
    // MAX over no matching rows still returns one row holding NULL; without this test toInt would
    // report it as shift 0.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toInt();
}

TurnoTomado TurnosDeCaja::abrirTurno(const QString &idCaja, Dinero inicialRD, Dinero inicialUS) {
    const db::Parametros caja{{"pCompania", sesion_.IdCompania}, {"pSucursal", sesion_.IdSucursal}, {"pCaja", idCaja}};
    db::Transaccion t(cx_);
    // Two workstations opening the same box wait for each other instead of taking one number.
    db::Contadores(cx_).bloquear(
        QStringLiteral("Turnos|%1|%2|%3").arg(sesion_.IdCompania).arg(sesion_.IdSucursal).arg(idCaja));
    // Looked at again under the lock: the caller found none before its dialog, and another
    // workstation sharing the box may have opened one while the opening cash was typed.
    if (const auto abierto = turnoAbierto(idCaja)) return {*abierto, true};
    // Closed shifts count too, as the subquery does not filter on Status: after a closed shift 7
    // comes 8. A box with no rows still yields one aggregate row, so its first shift is 1.
    const int turno =
        cx_.valor(QStringLiteral(
                      "INSERT INTO Turnos (IdCompania, IdSucursal, IdCaja, Turno, Status, AbiertoPor, AbiertoEn) "
                      "SELECT CAST(:pCompania AS INTEGER), CAST(:pSucursal AS INTEGER), :pCaja, "
                      "COALESCE(MAX(Turno), 0) + 1, 'Abierto', :pUsuario, ") +
                      cx_.dialecto().ahora() +
                      QStringLiteral(" FROM Turnos WHERE IdCompania = :pCompania2 AND IdSucursal = :pSucursal2 "
                                     "AND IdCaja = :pCaja2 RETURNING Turno"),
                  {{"pCompania", sesion_.IdCompania},
                   {"pSucursal", sesion_.IdSucursal},
                   {"pCaja", idCaja},
                   {"pUsuario", sesion_.Usuario},
                   {"pCompania2", sesion_.IdCompania},
                   {"pSucursal2", sesion_.IdSucursal},
                   {"pCaja2", idCaja}})
            .toInt();
    // Both currencies get a row, even for a zero amount.
    for (const auto &[moneda, valor] : {std::pair{"RD", inicialRD}, std::pair{"US", inicialUS}}) {
        db::Parametros p = caja;
        p.push_back({"pTurno", turno});
        p.push_back({"pMoneda", QString::fromLatin1(moneda)});
        p.push_back({"pValor", valor.redondear(2)});
        cx_.ejecutar(QStringLiteral("INSERT INTO TurnosDetalle (IdCompania, IdSucursal, IdCaja, Turno, FormaDePago, "
                                    "IdMoneda, Valor) VALUES (:pCompania, :pSucursal, :pCaja, :pTurno, 'Inicial', "
                                    ":pMoneda, :pValor)"),
                     p);
    }
    t.confirmar();
    return {turno, false};
}

int TurnosDeCaja::proximaSecuencia(const QString &idCaja, const QDate &hoy) {
    if (!sesion_.UsarSecuenciaEnCaja) return 0;
    // Outside a transaction no lock is taken, so another workstation may be given the same number.
    if (cx_.enTransaccion())
        db::Contadores(cx_).bloquear(
            QStringLiteral("SecDeCaja|%1|%2|%3").arg(sesion_.IdCompania).arg(sesion_.IdSucursal).arg(idCaja));
    // The half-open range takes in receipts at any time of that day and restarts the count daily:
    // a highest of 12 today gives 13, none gives 1.
    const int siguiente =
        cx_.valor(QStringLiteral("SELECT COALESCE(MAX(SecDeCaja), 0) + 1 FROM CxcTransacciones WHERE IdCompania = "
                                 ":pCompania AND IdSucursal = :pSucursal AND IdCaja = :pCaja AND Fecha >= :pDesde "
                                 "AND Fecha < :pHasta"),
                  {{"pCompania", sesion_.IdCompania},
                   {"pSucursal", sesion_.IdSucursal},
                   {"pCaja", idCaja},
                   {"pDesde", hoy},
                   {"pHasta", hoy.addDays(1)}})
            .toInt();
    // 0 is kept for the setting being off, so a result below 1 becomes 1.
    return siguiente > 0 ? siguiente : 1;
}

} // namespace velmar
