// The receivables inquiry's aging of one customer with 10,000 documents among 1,000,000, and of
// the whole company, each against the hand-written query that sums the same buckets straight from
// the ledger (the floor), and the customer's whole statement against the footers and first page the
// inquiry reads, on each backend.
#include "BaseDeBench.h"
#include "ConsultaDeCuentas.h"
#include "TfmConsultaCuentas.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <algorithm>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {
// How many unpaid documents the customer 'B1' ends up with, not how many rows are seeded for it;
// llenarCuentas() adds the paid ones on top.
constexpr int delClienteConsultado = 10000;

// The buckets summed by hand: days past due at today's date, the balance signed as the ledger reads.
QString pisoSql(bool sqlite, bool porCliente) {
    // A document not yet due counts as 0 days. In SQLite the difference has a fraction that the
    // cast cuts off: due yesterday at midnight and read at noon, 1.5 becomes 1. In PostgreSQL
    // subtracting two dates already gives whole days.
    const QString dias = sqlite ? QStringLiteral("MAX(0, CAST(julianday('now') - julianday(date(FechaVencimiento)) "
                                                 "AS INTEGER))")
                                : QStringLiteral("GREATEST(0, CURRENT_DATE - CAST(FechaVencimiento AS DATE))");
    const QString saldo = QStringLiteral("(Monto + TotalDebito - TotalCredito - TotalPagado)");
    // The column order is a contract with piso(), which reads by position: customer, balance, then
    // the six buckets.
    QString sql = QStringLiteral("SELECT IdCliente, SUM(%1)").arg(saldo);
    // Both ends are inclusive and each range starts one day after the previous one ends, so a
    // document falls in a single bucket: 120 days in the fifth, 121 in the sixth, whose upper end
    // only stands for no limit.
    const struct { int desde, hasta; } tramos[] = {{0, 0}, {1, 30}, {31, 60}, {61, 90}, {91, 120}, {121, 1000000}};
    for (const auto &t : tramos)
        sql += QStringLiteral(", SUM(CASE WHEN %1 BETWEEN %2 AND %3 THEN %4 ELSE 0 END)")
                   .arg(dias)
                   .arg(t.desde)
                   .arg(t.hasta)
                   .arg(saldo);
    sql += QStringLiteral(" FROM CxcTransacciones WHERE IdCompania = 1 AND %1 <> 0").arg(saldo);
    if (porCliente) sql += QStringLiteral(" AND IdCliente = 'B1'");
    // Grouping also matters for a single customer: with nothing owed the query gives no row, where
    // a bare sum would give one row of nulls.
    return sql + QStringLiteral(" GROUP BY IdCliente");
}

// Returns milliseconds for running the query and reading its rows into r, whose earlier content is
// dropped. A failed query leaves r empty, which the size check in mismosMontos() catches if the
// inquiry has rows.
double piso(db::Conexion &cx, const QString &sql, std::vector<FilaAntiguedad> *r) {
    QElapsedTimer reloj;
    reloj.start();
    QSqlQuery q(cx.baseDatos());
    q.setForwardOnly(true);
    q.exec(sql);
    r->clear();
    while (q.next()) {
        FilaAntiguedad f;
        f.IdContacto = q.value(0).toString();
        f.Balance = Dinero::desdeVariant(q.value(1));
        // Buckets start at column 2, after the customer and the balance, and end at column 7.
        for (int i = 0; i < 6; ++i)
            f.tramos[size_t(i)] = Dinero::desdeVariant(q.value(2 + i));
        r->push_back(f);
    }
    return reloj.nsecsElapsed() / 1e6;
}

// Whether the inquiry's rows carry the floor's amounts to the cent, row by row in the contact's order
// (the floor's row of one customer has no currency, the inquiry's no contact).
bool mismosMontos(std::vector<FilaAntiguedad> piso, std::vector<FilaAntiguedad> consulta, bool porContacto) {
    // Also what makes it valid to walk both lists with one index below.
    if (piso.size() != consulta.size()) return false;
    const auto porCodigo = [](const FilaAntiguedad &a, const FilaAntiguedad &b) { return a.IdContacto < b.IdContacto; };
    // The floor's query has no ORDER BY, so rows can only be paired after sorting. The lists are
    // the function's own copies, and the caller's keep their order.
    std::sort(piso.begin(), piso.end(), porCodigo);
    std::sort(consulta.begin(), consulta.end(), porCodigo);
    for (size_t i = 0; i < piso.size(); ++i)
        if ((porContacto && piso[i].IdContacto != consulta[i].IdContacto) || piso[i].Balance != consulta[i].Balance ||
            piso[i].tramos != consulta[i].tramos)
            return false;
    return true;
}

void llenarCuentas(db::Conexion &cx, bool sqlite) {
    const int filas = pruebas::documentosDeBench();
    // Creates C0 to C999, the codes that i % 1000 produces below, plus 'B1'.
    cx.ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) WITH RECURSIVE n(i) AS "
                               "(SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999) SELECT 1, 'C' || i, 'Cliente "
                               "' || i FROM n UNION ALL SELECT 1, 'B1', 'El cliente'"));
    // Due dates over 400 days back from today, so every bucket has rows; one row in 7 is paid.
    const QString vence = sqlite ? QStringLiteral("datetime('now', '-' || (i % 400) || ' days')")
                                 : QStringLiteral("CURRENT_DATE - (i % 400) * interval '1 day'");
    // B1 takes the first 10000 * 7 / 6 = 11666 rows. Of these, 1666 are multiples of 7 and paid in
    // full, which leaves exactly 10,000 open at 100 each, a balance of 1,000,000. Later rows are
    // shared out by number: 11667 goes to C667. The multiplication must come before the division,
    // or the integer result would change.
    cx.ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, "
                               "Numero, strNumero, Fecha, FechaVencimiento, IdCliente, IdMoneda, Tasa, TasaL, Monto, "
                               "TotalPagado, TotalCredito, TotalDebito, Referencia, Status) WITH RECURSIVE n(i) AS "
                               "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT 1, 1, i, 4, i, 'F' || i, "
                               "%2, %2, CASE WHEN i <= %3 THEN 'B1' ELSE 'C' || (i % 1000) END, 'RD', 1, 1, 100, CASE "
                               "WHEN i % 7 = 0 THEN 100 ELSE 0 END, 0, 0, 'ref', 'A' FROM n")
                    .arg(filas)
                    .arg(vence)
                    .arg(delClienteConsultado * 7 / 6));
    cx.ejecutar(QStringLiteral("ANALYZE"));
}
} // namespace

static void AntiguedadDeCuentas(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    const bool sqlite = db::Motor(state.range(0)) == db::Motor::SQLite;
    db::Conexion &cx = base->conexion();
    llenarCuentas(cx, sqlite);
    // Built once for company 1, the one seeded, and used by all the iterations, so its
    // construction isn't timed.
    ConsultaDeCuentas consulta(cx, PerfilConsulta::Cxc(), 1);
    // Sums in milliseconds. Note that pagina holds the time of the whole statement, reported as
    // estado_ms, while primeraPagina holds the footers and first page.
    double cliente = 0, pisoCliente = 0, compania = 0, pisoCompania = 0, pagina = 0, primeraPagina = 0;
    std::vector<FilaAntiguedad> delPiso;
    for (auto _ : state) {
        pisoCliente += piso(cx, pisoSql(sqlite, true), &delPiso);
        QElapsedTimer reloj;
        reloj.start();
        const auto r = consulta.resumen(QStringLiteral("B1"));
        cliente += reloj.nsecsElapsed() / 1e6;
        // Compared after the time is taken, so the check costs nothing in the figures; a fast
        // answer with wrong amounts fails the run.
        if (!mismosMontos(delPiso, r, false)) state.SkipWithError("el resumen no dio los montos del piso");
        // Refills delPiso with one row per customer, so the comparison for B1 has to be done
        // before this.
        pisoCompania += piso(cx, pisoSql(sqlite, false), &delPiso);
        reloj.restart();
        const auto todos = consulta.antiguedadDeCompania();
        compania += reloj.nsecsElapsed() / 1e6;
        if (!mismosMontos(delPiso, todos, true)) state.SkipWithError("la antigüedad no dio los montos del piso");
        reloj.restart();
        // Reads all of the customer's open documents at once; its length is what the footer's row
        // count is checked against below.
        const auto estado = consulta.estado(ModoEstado::Pendientes, QStringLiteral("B1"), QStringLiteral("RD"));
        pagina += reloj.nsecsElapsed() / 1e6;
        benchmark::DoNotOptimize(estado.size());
        // What the window reads on a refresh: the footers and the first page.
        reloj.restart();
        const auto totales = consulta.totalesDeEstado(ModoEstado::Pendientes, QStringLiteral("B1"));
        const auto primera = consulta.paginaDeEstado(ModoEstado::Pendientes, QStringLiteral("B1"), 0,
                                                     TfmConsultaCuentas::FilasPorPagina);
        primeraPagina += reloj.nsecsElapsed() / 1e6;
        // The seeded documents are all in 'RD', so one footer is expected, and its count must be
        // that of the whole statement, not of the page.
        if (totales.size() != 1 || primera.size() != size_t(TfmConsultaCuentas::FilasPorPagina) ||
            size_t(totales.front().filas) != estado.size())
            state.SkipWithError("la primera página no es la del estado");
    }
    const double n = double(state.iterations());
    state.counters["cliente_ms"] = cliente / n;
    state.counters["cliente_por_piso"] = pisoCliente > 0 ? cliente / pisoCliente : 0;
    state.counters["compania_ms"] = compania / n;
    state.counters["compania_por_piso"] = pisoCompania > 0 ? compania / pisoCompania : 0;
    state.counters["estado_ms"] = pagina / n;
    state.counters["primera_pagina_ms"] = primeraPagina / n;
    // Measured against the full statement instead of a hand-written query: 0.1 would mean that a
    // refresh costs a tenth of reading it all.
    state.counters["primera_pagina_por_estado"] = pagina > 0 ? primeraPagina / pagina : 0;
}
// Few iterations, as each one sums the whole company's ledger twice, once by the floor and once by
// the inquiry.
BENCHMARK(AntiguedadDeCuentas)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
