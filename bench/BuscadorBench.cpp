// The document finder over 1,000,000 documents: one number, and one month of one document type
// (invoices, purchase returns, warehouse issues) as the finder opens it (its first page) and read
// whole, against the hand-written query over the same index (the floor), on each backend.
#include "BaseDeBench.h"
#include "BuscadorDocumentos.h"
#include "ListaPaginada.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {
// At a thousand a day these run from the start of 2022 to late September 2024, so the month
// searched below lies well inside them. Far fewer documents would leave it empty.
constexpr int documentos = 1000000;

// Returns the milliseconds taken to prepare, run and read the query. `condicion` is pasted after
// the last AND, so it can also carry the ORDER BY and LIMIT.
double piso(db::Conexion &cx, int tipo, const QString &condicion, const db::Parametros &p) {
    QElapsedTimer reloj;
    reloj.start();
    {
        // The statement is released inside the measure, as the finder's are.
        QSqlQuery q(cx.baseDatos());
        // Rows are read once and in order, so Qt need not keep the ones already passed.
        q.setForwardOnly(true);
        q.prepare(QStringLiteral("SELECT IdCompania, IdSucursal, IdTransaccion, Numero, Fecha, IdContacto, "
                                 "ContactoNombre, Referencia, TotalGeneral FROM Transacciones WHERE IdCompania = 1 "
                                 "AND IdSucursal = 1 AND IdDocumento = :tipo AND ") +
                  condicion);
        q.bindValue(QStringLiteral(":tipo"), tipo);
        // The parameters are named without the colon that Qt's placeholders need, so it is added
        // here.
        for (const auto &x : p)
            q.bindValue(u':' + x.nombre, x.valor);
        q.exec();
        // Copies all nine selected columns of each row, so that the floor pays for fetching the
        // values and not just for stepping over rows.
        std::vector<QVariant> valores;
        while (q.next())
            for (int c = 0; c < 9; ++c)
                valores.push_back(q.value(c));
        benchmark::DoNotOptimize(valores.data());
    }
    return reloj.nsecsElapsed() / 1e6;
}
} // namespace

static void BuscarDocumentos(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    const auto motor = db::Motor(state.range(0));
    const int tipo = int(state.range(1));
    db::Conexion &cx = base->conexion();
    // Six document types in turn, a thousand documents a day.
    const QString fecha = motor == db::Motor::SQLite
                              ? QStringLiteral("date('2022-01-01', '+' || (i / 1000) || ' days')")
                              : QStringLiteral("DATE '2022-01-01' + (i / 1000)");
    // `i` serves as both IdTransaccion and Numero, so a number belongs to one document and one
    // type: 400002 leaves 0 when divided by 6 and is of type 4.
    cx.ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, Numero, "
                               "Fecha, IdContacto, ContactoNombre, Referencia, TotalGeneral) WITH RECURSIVE n(i) AS "
                               "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT 1, 1, CASE i % 6 WHEN 0 "
                               "THEN 4 WHEN 1 THEN 27 WHEN 2 THEN 6 WHEN 3 THEN 22 WHEN 4 THEN 32 ELSE 2 END, i, i, "
                               "%2, 'C' || (i % 500), 'Cliente ' "
                               "|| (i % 500), 'R', i % 1000 FROM n")
                    .arg(documentos)
                    .arg(fecha));
    cx.ejecutar(QStringLiteral("ANALYZE"));
    BuscadorDocumentos buscador(cx, 1, 1);
    ListaPaginada lista(cx, BuscadorDocumentos::columnasDeLista());
    const QDate desde(2023, 3, 1), hasta(2023, 3, 31);
    // Newest first, with ties broken down to IdTransaccion, so that the page cut by LIMIT is a
    // definite set of rows.
    const QString delMes = QStringLiteral("Fecha >= :d AND Fecha < :h ORDER BY Fecha DESC, Numero DESC, "
                                          "IdTransaccion DESC");
    // The end is exclusive: 1 April is the bound, which takes in the whole of 31 March whatever
    // the time of day.
    const db::Parametros mesParametros{{"d", desde}, {"h", hasta.addDays(1)}};
    // A document of the type: numbers run with the types in turn.
    const int numero = 400002 + (tipo == 22 ? 3 : tipo == 32 ? 4 : 0);
    double porNumero = 0, pisoNumero = 0, porPagina = 0, pisoPagina = 0, porMes = 0, pisoMes = 0;
    size_t filasMes = 0;
    int filasPagina = 0;
    for (auto _ : state) {
        pisoNumero += piso(cx, tipo, QStringLiteral("Numero = :n"), {{"n", numero}});
        QElapsedTimer reloj;
        reloj.start();
        // Building the query counts as part of the search time, along with reading its result.
        const auto uno = buscador.leer(buscador.porNumero(BuscadorDocumentos::Tipo::Transacciones, tipo, numero));
        porNumero += reloj.nsecsElapsed() / 1e6;
        if (uno.size() != 1) state.SkipWithError("no se halló el número");

        pisoPagina +=
            piso(cx, tipo, delMes + QStringLiteral(" LIMIT %1").arg(ListaPaginada::FilasPorPagina), mesParametros);
        reloj.restart();
        // Built inside the page's measure and used again for the whole month below, whose time
        // therefore covers only the reading.
        const auto consulta = buscador.consulta({BuscadorDocumentos::Tipo::Transacciones, tipo, desde, hasta, {}});
        lista.consultar(consulta.select, consulta.parametros, consulta.orden);
        porPagina += reloj.nsecsElapsed() / 1e6;
        filasPagina = lista.filasLeidas();

        // The same condition without a LIMIT: 31 days of a thousand documents over six types,
        // about 5,167 rows.
        pisoMes += piso(cx, tipo, delMes, mesParametros);
        reloj.restart();
        const auto mes = buscador.leer(consulta);
        porMes += reloj.nsecsElapsed() / 1e6;
        filasMes = mes.size();
    }
    const double n = double(state.iterations());
    state.counters["numero_ms"] = porNumero / n;
    state.counters["numero_por_piso"] = pisoNumero > 0 ? porNumero / pisoNumero : 0;
    state.counters["pagina_ms"] = porPagina / n;
    state.counters["pagina_por_piso"] = pisoPagina > 0 ? porPagina / pisoPagina : 0;
    state.counters["filas_pagina"] = filasPagina;
    state.counters["mes_ms"] = porMes / n;
    state.counters["mes_por_piso"] = pisoMes > 0 ? porMes / pisoMes : 0;
    // Row counts from the last round, which show how much work the times stand for.
    state.counters["filas_mes"] = double(filasMes);
}
// Two backends by three document types, six runs: the first argument is the backend, the second
// the type.
BENCHMARK(BuscarDocumentos)
    ->ArgsProduct({{int(db::Motor::SQLite), int(db::Motor::PostgreSQL)}, {4, 22, 32}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
