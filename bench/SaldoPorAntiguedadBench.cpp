// The receivables aging summary of a branch with 1,000,000 ledger rows, 100,000 of them open,
// as the window asks it of the ledger view, against a hand-written aggregate of the open rows with
// the bucket CASE (the floor), read the same way, on each backend. VELMAR_BENCH_DOCUMENTOS gives a
// smaller database for a quick run.
#include "Antiguedad.h"
#include "ArmadoDeConsulta.h"
#include "BaseDeBench.h"
#include "MedidaDeReporte.h"
#include "TfmRSaldoPorAntiguedad.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {

void llenarSaldos(db::Conexion &cx, int total) {
    const bool sqlite = cx.motor() == db::Motor::SQLite;
    const QString serie = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                         "%1) ");
    // Due over the 200 days around today, so every bucket has rows; one row in ten stays open.
    const QString vence = sqlite ? QStringLiteral("datetime('now', 'localtime', '-' || (i % 200) || ' days')")
                                 : QStringLiteral("CURRENT_DATE - (i % 200) * interval '1 day' + interval '10 days'");
    // The rows are made consistent by construction; checking each foreign key one row at a time
    // would take PostgreSQL longer than the measurement itself.
    if (!sqlite) cx.ejecutar(QStringLiteral("SET session_replication_role = replica"));
    cx.ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) ") + serie.arg(1000) +
                QStringLiteral("SELECT 1, 'C' || i, 'Cliente ' || i FROM n"));
    cx.ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, "
                               "Numero, strNumero, Fecha, FechaVencimiento, IdCliente, IdMoneda, Tasa, TasaL, Monto, "
                               "TotalPagado, TotalCredito, TotalDebito, Status) ") +
                serie.arg(total) +
                QStringLiteral("SELECT 1, 1, i, CASE WHEN i % 7 = 0 THEN 6 ELSE 4 END, i, 'F' || i, %1, %1, 'C' || "
                               "(i % 1000 + 1), 'RD', 1, 1, 100, CASE WHEN i % 10 = 0 THEN 0 ELSE 100 END, 0, 0, 'A' "
                               "FROM n")
                    .arg(vence));
    if (!sqlite) cx.ejecutar(QStringLiteral("SET session_replication_role = DEFAULT"));
    cx.ejecutar(QStringLiteral("ANALYZE"));
}

// The same lines written by hand over the ledger table: open rows, signed, aged by the same rule.
ConsultaReporte piso(db::Motor motor) {
    const bool sqlite = motor == db::Motor::SQLite;
    const QString dias = sqlite ? QStringLiteral("MAX(0, CAST(julianday(date('now','localtime')) - "
                                                 "julianday(date(H.FechaVencimiento)) AS INTEGER))")
                                : QStringLiteral("GREATEST(0, CURRENT_DATE - CAST(H.FechaVencimiento AS DATE))");
    const QString saldo = QStringLiteral("CASE WHEN H.IdDocumento IN (6, 66, 8) THEN -1 ELSE 1 END * (H.Monto + "
                                         "H.TotalDebito - H.TotalCredito - H.TotalPagado)");
    QStringList sumas{QStringLiteral("SUM(Pendiente) AS Pendiente")};
    for (const QString &b : db::columnasDeAntiguedad())
        sumas << QStringLiteral("SUM(%1) AS %1").arg(b);
    const QString sql =
        QStringLiteral("SELECT IdCliente, ClienteNombre, IdMoneda, %1 FROM (SELECT H.IdCliente, C.ClienteNombre, "
                       "H.IdMoneda, %2 AS Pendiente, %3 FROM (SELECT H.*, %4 AS dias FROM CxcTransacciones H WHERE "
                       "H.IdCompania = :pCompania AND H.IdSucursal = :pSucursal AND H.Monto + H.TotalDebito - "
                       "H.TotalCredito - H.TotalPagado <> 0) H JOIN Clientes C ON C.IdCompania = H.IdCompania AND "
                       "C.IdCliente = H.IdCliente) Q GROUP BY IdMoneda, IdCliente, ClienteNombre ORDER BY IdMoneda, "
                       "IdCliente, ClienteNombre")
            .arg(sumas.join(QStringLiteral(", ")), saldo, db::tramosDeAntiguedad(QStringLiteral("H.dias"), saldo),
                 dias);
    return {sql, {{"pCompania", 1}, {"pSucursal", 1}}, {}, false};
}

} // namespace

static void SaldoPorAntiguedadResumen(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    llenarSaldos(cx, pruebas::documentosDeBench());
    CriteriosAntiguedad k;
    k.IdCompania = k.IdSucursal = 1;
    k.detalle = false;
    k.antiguedad = k.avance = k.nc = QStringLiteral("<Todos>");
    const ConsultaReporte reporte = consultaDeAntiguedad(perfilAntiguedadCxc(), k, cx.motor());
    const ConsultaReporte mano = piso(cx.motor());
    pruebas::medirContraPiso(state, cx, reporte, mano);
}
BENCHMARK(SaldoPorAntiguedadResumen)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
