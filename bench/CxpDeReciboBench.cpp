// The receipt's supplier payable and its automatic payment found among 1,000,000 payables rows
// (half the receipts' payables, half their automatic payments with one application each), against
// hand-written queries that walk the link indexes, in the same run on each backend.
// VELMAR_BENCH_DOCUMENTOS gives a smaller database for a quick run.
#include "BaseDeBench.h"
#include "CxpDeRecibo.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {

// Row i odd: the payable of receipt (i + 1) / 2; row i even: the payment applied to row i - 1.
void llenar(db::Conexion &cx, int total) {
    const bool sqlite = cx.motor() == db::Motor::SQLite;
    const QString serie = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                         "%1) ");
    // Consistent by construction; PostgreSQL would check every foreign key one row at a time.
    if (!sqlite) cx.ejecutar(QStringLiteral("SET session_replication_role = replica"));
    cx.ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, "
                               "IdSuplidorTipo) ") +
                serie.arg(1000) + QStringLiteral("SELECT 1, 'S' || i, 'Suplidor ' || i, 'LOCAL' FROM n"));
    cx.ejecutar(QStringLiteral("INSERT INTO CxpTransacciones (IdCompania, IdSucursal, IdCxpTransaccion, IdDocumento, "
                               "Numero, strNumero, IdSuplidor, IdMoneda, Tasa, TasaL, Monto, TotalPagado, Status, "
                               "EsLiquidacion, PagoDinamico, IdSucursalLink, IdDocumentoLink, IdTransaccionLink) ") +
                serie.arg(total) +
                QStringLiteral("SELECT 1, 1, i, CASE WHEN i % 2 = 1 THEN 9 ELSE 10 END, i, 'X' || i, 'S' || "
                               "(((i + 1) / 2) % 1000 + 1), 'RD', 1, 1, 100, 100, 'A', 0, CASE WHEN i % 2 = 0 THEN 1 "
                               "ELSE 0 END, CASE WHEN i % 2 = 1 THEN 1 END, CASE WHEN i % 2 = 1 THEN 9 END, CASE "
                               "WHEN i % 2 = 1 THEN (i + 1) / 2 END FROM n"));
    cx.ejecutar(QStringLiteral("INSERT INTO CxpTransaccionesDetalle (IdCompania, IdSucursal, IdCxpTransaccion, "
                               "IdCxpTransaccionDetalle, IdCxpTransaccionLink, IdSucursalLink, IdMoneda, Tasa, "
                               "Balance, Aplicado, Descuento, Saldo) SELECT 1, 1, IdCxpTransaccion, 1, "
                               "IdCxpTransaccion - 1, 1, 'RD', 1, 100, 100, 0, 0 FROM CxpTransacciones WHERE "
                               "IdDocumento = 10"));
    if (!sqlite) cx.ejecutar(QStringLiteral("SET session_replication_role = DEFAULT"));
    cx.ejecutar(QStringLiteral("ANALYZE"));
}

const char *cxpAMano = "SELECT IdCxpTransaccion FROM CxpTransacciones WHERE IdCompania = 1 AND IdSucursalLink = 1 "
                       "AND IdDocumentoLink = 9 AND IdTransaccionLink = :t AND IdSucursal = 1 AND IdDocumento = 9 AND "
                       "IdSuplidor = :p AND EsLiquidacion = 0";
const char *pagoAMano = "SELECT P.IdCxpTransaccion FROM CxpTransaccionesDetalle A JOIN CxpTransacciones P ON "
                        "P.IdCompania = A.IdCompania AND P.IdSucursal = A.IdSucursal AND P.IdCxpTransaccion = "
                        "A.IdCxpTransaccion WHERE A.IdCompania = 1 AND A.IdSucursalLink = 1 AND "
                        "A.IdCxpTransaccionLink = :i AND P.IdDocumento = 10 AND P.IdSuplidor = :p AND P.Status = 'A' "
                        "AND P.PagoDinamico = 1";

} // namespace

static void BuscarCxpYPagoDelRecibo(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    const int total = pruebas::documentosDeBench();
    llenar(cx, total);
    Sesion s;
    s.IdCompania = 1;
    s.IdSucursal = 1;
    CxpDeRecibo cxp(cx, s);
    const int recibo = total / 4;
    const QString suplidor = QStringLiteral("S%1").arg(recibo % 1000 + 1);
    double libroMs = 0, manoMs = 0;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        const int cxpLibro = cxp.BuscarCxp(suplidor, recibo, false);
        const int pagoLibro = cxp.BuscarPago(suplidor, recibo, false);
        libroMs += reloj.nsecsElapsed() / 1e6;
        reloj.restart();
        const int cxpMano = cx.valor(QString::fromLatin1(cxpAMano), {{"t", recibo}, {"p", suplidor}}).toInt();
        const int pagoMano = cx.valor(QString::fromLatin1(pagoAMano), {{"i", cxpMano}, {"p", suplidor}}).toInt();
        manoMs += reloj.nsecsElapsed() / 1e6;
        if (cxpLibro != cxpMano || pagoLibro != pagoMano || cxpLibro != 2 * recibo - 1 || pagoLibro != 2 * recibo)
            state.SkipWithError("la búsqueda no halló la cuenta y el pago del recibo");
    }
    const double n = double(state.iterations());
    state.counters["libro_ms"] = libroMs / n;
    state.counters["mano_ms"] = manoMs / n;
    state.counters["libro_por_mano"] = manoMs > 0 ? libroMs / manoMs : 0;
}
BENCHMARK(BuscarCxpYPagoDelRecibo)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
