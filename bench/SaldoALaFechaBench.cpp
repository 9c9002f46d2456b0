// The receivables aging of a whole branch at a cut-off one year back, rebuilt from the ledger with
// the applications made after it added back, against one hand-written grouped query of the same
// rows (the floor), read the same way, on each backend. By default a small ledger that runs in
// seconds; VELMAR_BENCH_DOCUMENTOS=1000000 gives the full size (the ledger rows; the applications
// are twice as many).
#include "Antiguedad.h"
#include "ArmadoDeConsulta.h"
#include "BaseDeBench.h"
#include "Dialecto.h"
#include "MedidaDeReporte.h"
#include "SaldosALaFecha.h"

#include <benchmark/benchmark.h>

using namespace velmar;

namespace {

int filasDeLibro() {
    const int n = qEnvironmentVariableIntValue("VELMAR_BENCH_DOCUMENTOS");
    return n > 0 ? n : 20000;
}

// `total` ledger rows over the last two years, one in four a receipt, and twice as many applications
// of those receipts to the invoices.
void llenarSaldosALaFecha(db::Conexion &cx, int total) {
    const bool sqlite = cx.motor() == db::Motor::SQLite;
    const QString serie = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                         "%1) ");
    const QString dia = sqlite ? QStringLiteral("datetime('now', 'localtime', '-' || (i % 730) || ' days')")
                               : QStringLiteral("CURRENT_DATE - (i % 730) * interval '1 day'");
    const QString vence = sqlite ? QStringLiteral("datetime('now', 'localtime', '-' || (i % 730 - 30) || ' days')")
                                 : QStringLiteral("CURRENT_DATE - (i % 730 - 30) * interval '1 day'");
    {
        pruebas::SinComprobarLlaves sinLlaves(cx);
        pruebas::sembrarClientes(cx, 1000);
        cx.ejecutar(
            QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, "
                           "Numero, strNumero, Fecha, FechaVencimiento, IdCliente, IdMoneda, Tasa, TasaL, Monto, "
                           "TotalPagado, TotalCredito, TotalDebito, Status) ") +
            serie.arg(total) +
            QStringLiteral("SELECT 1, 1, i, CASE WHEN i % 4 = 0 THEN 6 ELSE 4 END, i, 'F' || i, %1, %2, 'C' || "
                           "(i % 1000 + 1), 'RD', 1, 1, 100, CASE WHEN i % 2 = 0 THEN 100 ELSE 40 END, 0, 0, 'A' "
                           "FROM n")
                .arg(dia, vence));
        const int recibos = std::max(1, total / 4);
        cx.ejecutar(QStringLiteral("INSERT INTO CxcTransaccionesDetalle (IdCompania, IdSucursal, IdCxcTransaccion, "
                                   "IdCxcTransaccionDetalle, IdSucursalLink, IdCxcTransaccionLink, Aplicado, Saldo) ") +
                    serie.arg(2 * total) +
                    QStringLiteral("SELECT 1, 1, 4 * (i % %1 + 1), i, 1, 4 * ((i * 7) % %1) + 1 + i % 3, 10, 10 FROM n")
                        .arg(recibos));
    }
    cx.ejecutar(QStringLiteral("ANALYZE"));
}

// The same rows by hand: the candidates, one grouped sum of the later applications, the sign and
// the bucket, with the customer's name.
ConsultaReporte piso(db::Motor motor, QDate corte) {
    const db::Dialecto &d = db::dialecto(motor);
    const QString c = motor == db::Motor::SQLite ? QStringLiteral(":Corte") : QStringLiteral("CAST(:Corte AS DATE)");
    const QString dias =
        QStringLiteral("CASE WHEN %1 < 0 THEN 0 ELSE %1 END").arg(d.diasEntre(QStringLiteral("H.FechaVencimiento"), c));
    const QString saldo = QStringLiteral("CASE WHEN H.IdDocumento IN (6, 66, 8) THEN -1 ELSE 1 END * (H.Monto + "
                                         "H.TotalDebito - H.TotalPagado - H.TotalCredito + COALESCE(R.S, 0))");
    const QString sql =
        QStringLiteral("SELECT * FROM (SELECT H.IdCliente, C.ClienteNombre, H.IdMoneda, H.Numero, H.Fecha, %1 AS "
                       "Balance, %2 AS Dias FROM CxcTransacciones H LEFT JOIN (SELECT A.IdSucursalLink, "
                       "A.IdCxcTransaccionLink, SUM(CASE WHEN P.IdDocumento = 7 THEN -A.Aplicado ELSE A.Aplicado END) "
                       "AS S FROM CxcTransaccionesDetalle A JOIN CxcTransacciones P ON P.IdCompania = A.IdCompania "
                       "AND P.IdSucursal = A.IdSucursal AND P.IdCxcTransaccion = A.IdCxcTransaccion WHERE "
                       "A.IdCompania = 1 AND P.IdSucursal = 1 AND P.IdDocumento IN (6, 66, 7, 8) AND P.Fecha >= "
                       ":Siguiente GROUP BY A.IdSucursalLink, A.IdCxcTransaccionLink) R ON R.IdSucursalLink = "
                       "H.IdSucursal AND R.IdCxcTransaccionLink = H.IdCxcTransaccion JOIN Clientes C ON C.IdCompania "
                       "= H.IdCompania AND C.IdCliente = H.IdCliente WHERE H.IdCompania = 1 AND H.IdSucursal = 1 AND "
                       "H.IdDocumento IN (4, 6, 66, 7, 8, 26, 27) AND H.Fecha < :Siguiente) Q WHERE Balance <> 0 "
                       "ORDER BY IdMoneda, IdCliente")
            .arg(saldo, dias);
    ConsultaReporte r;
    r.sql = QStringLiteral("SELECT Q.*, %1 FROM (%2) Q")
                .arg(db::tramosDeAntiguedad(QStringLiteral("Q.Dias"), QStringLiteral("Q.Balance")), sql);
    r.valores = {{"Corte", corte}, {"Siguiente", corte.addDays(1)}};
    return r;
}

} // namespace

static void SaldoALaFechaDeUnaSucursal(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    llenarSaldosALaFecha(cx, filasDeLibro());
    const QDate corte = QDate::currentDate().addYears(-1);
    const db::ConsultaDeLibro libro =
        db::spCuentasPorCobrarALaFecha(cx.motor(), 1, 1, corte.year(), corte.month(), corte.day(), QString());
    const ConsultaReporte rutina{libro.sql, libro.valores, {}, false};
    pruebas::medirContraPiso(state, cx, rutina, piso(cx.motor(), corte), "rutina");
}
BENCHMARK(SaldoALaFechaDeUnaSucursal)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
