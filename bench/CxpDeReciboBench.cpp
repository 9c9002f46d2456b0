// The receipt's supplier payable and its automatic payment found among 1,000,000 payables rows
// (half the receipts' payables, half their automatic payments with one application each), against
// hand-written queries that walk the link indexes, in the same run on each backend; likewise an
// expense group's payable and payment, found by the length of their term.
// VELMAR_BENCH_DOCUMENTOS gives a smaller database for a quick run.
#include "BaseDeBench.h"
#include "CxpDeRecibo.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {

// Row i odd: the payable of receipt (i + 1) / 2; row i even: the payment applied to row i - 1. Both
// link the receipt, as the ledger writes them. With `gastos`, every row is of an expense group whose
// term is `diasDeGastos` long.
constexpr int diasDeGastos = 30;
const QDateTime fechaFactura(QDate(2026, 3, 10), QTime(0, 0));

void llenarCxp(db::Conexion &cx, int total, bool gastos) {
    const bool sqlite = cx.motor() == db::Motor::SQLite;
    const QString serie = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                         "%1) ");
    // Consistent by construction; PostgreSQL would check every foreign key one row at a time.
    if (!sqlite) cx.ejecutar(QStringLiteral("SET session_replication_role = replica"));
    cx.ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, "
                               "IdSuplidorTipo) ") +
                serie.arg(1000) + QStringLiteral("SELECT 1, 'S' || i, 'Suplidor ' || i, 'LOCAL' FROM n"));
    cx.ejecutar(QStringLiteral("INSERT INTO CxpTransacciones (IdCompania, IdSucursal, IdCxpTransaccion, IdDocumento, "
                               "Numero, strNumero, Fecha, FechaVencimiento, IdSuplidor, IdMoneda, Tasa, TasaL, Monto, "
                               "TotalPagado, Status, EsLiquidacion, PagoDinamico, IdSucursalLink, IdDocumentoLink, "
                               "IdTransaccionLink) ") +
                    serie.arg(total) +
                    QStringLiteral("SELECT 1, 1, i, CASE WHEN i % 2 = 1 THEN 9 ELSE 10 END, i, 'X' || i, :f, :v, 'S' "
                                   "|| (((i + 1) / 2) % 1000 + 1), 'RD', 1, 1, 100, 100, 'A', :e, CASE WHEN i % 2 = "
                                   "0 THEN 1 ELSE 0 END, 1, 9, (i + 1) / 2 FROM n"),
                {{"f", fechaFactura},
                 {"v", gastos ? fechaFactura.addDays(diasDeGastos) : fechaFactura},
                 {"e", gastos ? 1 : 0}});
    cx.ejecutar(QStringLiteral("INSERT INTO CxpTransaccionesDetalle (IdCompania, IdSucursal, IdCxpTransaccion, "
                               "IdCxpTransaccionDetalle, IdCxpTransaccionLink, IdSucursalLink, IdMoneda, Tasa, "
                               "Balance, Aplicado, Descuento, Saldo) SELECT 1, 1, IdCxpTransaccion, 1, "
                               "IdCxpTransaccion - 1, 1, 'RD', 1, 100, 100, 0, 0 FROM CxpTransacciones WHERE "
                               "IdDocumento = 10"));
    if (!sqlite) cx.ejecutar(QStringLiteral("SET session_replication_role = DEFAULT"));
    cx.ejecutar(QStringLiteral("ANALYZE"));
}

// The payable by the link index, then the payment by the application link index from that payable.
const char *cxpAMano = "SELECT IdCxpTransaccion FROM CxpTransacciones WHERE IdCompania = 1 AND IdSucursalLink = 1 "
                       "AND IdDocumentoLink = 9 AND IdTransaccionLink = :t AND IdSucursal = 1 AND IdDocumento = 9 AND "
                       "IdSuplidor = :p AND EsLiquidacion = 0";
const char *pagoAMano = "SELECT P.IdCxpTransaccion FROM CxpTransaccionesDetalle A JOIN CxpTransacciones P ON "
                        "P.IdCompania = A.IdCompania AND P.IdSucursal = A.IdSucursal AND P.IdCxpTransaccion = "
                        "A.IdCxpTransaccion WHERE A.IdCompania = 1 AND A.IdSucursalLink = 1 AND "
                        "A.IdCxpTransaccionLink = :i AND P.IdDocumento = 10 AND P.IdSuplidor = :p AND P.Status = 'A' "
                        "AND P.PagoDinamico = 1";
// The expense group's: its due day bound, its payment of any status.
const char *cxpDeGastosAMano = "SELECT IdCxpTransaccion FROM CxpTransacciones WHERE IdCompania = 1 AND "
                               "IdSucursalLink = 1 AND IdDocumentoLink = 9 AND IdTransaccionLink = :t AND IdSucursal "
                               "= 1 AND IdDocumento = 9 AND IdSuplidor = :p AND EsLiquidacion = 1 AND "
                               "FechaVencimiento = :v";
const char *pagoDeGastosAMano = "SELECT P.IdCxpTransaccion FROM CxpTransaccionesDetalle A JOIN CxpTransacciones P "
                                "ON P.IdCompania = A.IdCompania AND P.IdSucursal = A.IdSucursal AND "
                                "P.IdCxpTransaccion = A.IdCxpTransaccion WHERE A.IdCompania = 1 AND A.IdSucursalLink "
                                "= 1 AND A.IdCxpTransaccionLink = :i AND P.IdDocumento = 10 AND P.IdSuplidor = :p AND "
                                "P.PagoDinamico = 1 AND P.EsLiquidacion = 1";

void medir(benchmark::State &state, bool gastos) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    const int total = pruebas::documentosDeBench();
    llenarCxp(cx, total, gastos);
    Sesion s;
    s.IdCompania = 1;
    s.IdSucursal = 1;
    CxpDeRecibo cxp(cx, s);
    const int recibo = total / 4;
    const QString suplidor = QStringLiteral("S%1").arg(recibo % 1000 + 1);
    const int dias = gastos ? diasDeGastos : 0;
    // The expense group as the receipt's save looks it up: supplier, currency, term and NCF.
    GrupoDeGastos grupo;
    grupo.IdSuplidor = suplidor;
    grupo.IdMoneda = QStringLiteral("RD");
    grupo.DiasVencimiento = dias;
    const QString cxpSql = QString::fromLatin1(gastos ? cxpDeGastosAMano : cxpAMano);
    const QString pagoSql = QString::fromLatin1(gastos ? pagoDeGastosAMano : pagoAMano);
    const QVariant vence = fechaFactura.addDays(diasDeGastos);
    const auto mano = [&] {
        db::Parametros pCxp{{"t", recibo}, {"p", suplidor}};
        if (gastos) pCxp.push_back({"v", vence});
        const int id = cx.valor(cxpSql, pCxp).toInt();
        return std::pair(id, cx.valor(pagoSql, {{"i", id}, {"p", suplidor}}).toInt());
    };
    // Both sides once before timing: whichever ran first would otherwise read the shared pages from
    // disk and prepare its statements inside the timed loop for the other.
    cxp.BuscarCxp(suplidor, recibo, gastos, grupo);
    cxp.BuscarPago(suplidor, recibo, gastos, grupo);
    mano();
    double libroMs = 0, manoMs = 0;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        const int cxpLibro = cxp.BuscarCxp(suplidor, recibo, gastos, grupo);
        const int pagoLibro = cxp.BuscarPago(suplidor, recibo, gastos, grupo);
        libroMs += reloj.nsecsElapsed() / 1e6;
        reloj.restart();
        const auto [cxpMano, pagoMano] = mano();
        manoMs += reloj.nsecsElapsed() / 1e6;
        if (cxpLibro != cxpMano || pagoLibro != pagoMano || cxpLibro != 2 * recibo - 1 || pagoLibro != 2 * recibo)
            state.SkipWithError("la búsqueda no halló la cuenta y el pago del recibo");
    }
    const double n = double(state.iterations());
    state.counters["libro_ms"] = libroMs / n;
    state.counters["mano_ms"] = manoMs / n;
    state.counters["libro_por_mano"] = manoMs > 0 ? libroMs / manoMs : 0;
}

} // namespace

static void BuscarCxpYPagoDelRecibo(benchmark::State &state) { medir(state, false); }
static void BuscarCxpYPagoDeGastosDelRecibo(benchmark::State &state) { medir(state, true); }
BENCHMARK(BuscarCxpYPagoDelRecibo)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
BENCHMARK(BuscarCxpYPagoDeGastosDelRecibo)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
