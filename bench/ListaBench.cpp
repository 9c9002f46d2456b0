// Opening a list of 100,000 rows in a data set and showing its first page, against the bare query
// of that first page (the floor: a prepared statement, each value turned into the text a grid
// shows), on each backend. `lista_por_lectura` also compares with only reading the values.
#include "BaseDeBench.h"
#include "ConjuntoDatos.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {
constexpr int filas = 100000;
} // namespace

static void AbrirListaGrande(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Vacia);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    cx.ejecutar(QStringLiteral("CREATE TABLE Articulos (IdCompania INTEGER NOT NULL, IdArticulo INTEGER NOT NULL "
                               "PRIMARY KEY, Nombre VARCHAR(60) NOT NULL, Cantidad INTEGER, Precio NUMERIC(18,4), "
                               "Fecha DATE)"));
    // QString::arg has no escape for a percent sign, so the doubled one survives it and the
    // replace turns i %% 7 into i % 7. Quantities then run from 0 to 6; row 8 gets a quantity of 1
    // and a price of 10.
    cx.ejecutar(QStringLiteral("INSERT INTO Articulos (IdCompania, IdArticulo, Nombre, Cantidad, Precio, Fecha) "
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "SELECT 1, i, 'Artículo ' || i, i %% 7, i * 1.25, '2024-01-01' FROM n")
                    .arg(filas)
                    .replace(QStringLiteral("%%"), QStringLiteral("%")));
    cx.ejecutar(QStringLiteral("ANALYZE"));
    using T = Campo::Tipo;
    const std::vector<Campo> campos{{QStringLiteral("IdCompania"), T::Entero},
                                    {QStringLiteral("IdArticulo"), T::Entero, {}, true},
                                    {QStringLiteral("Nombre")},
                                    {QStringLiteral("Cantidad"), T::Entero},
                                    {QStringLiteral("Precio"), T::Dinero},
                                    {QStringLiteral("Fecha"), T::Fecha}};
    // Limited to FilasPorPagina rows, the count the data set is checked against below, so both
    // sides handle the same amount.
    const QString pagina = cx.dialecto().limite(
        QStringLiteral("SELECT IdCompania, IdArticulo, Nombre, Cantidad, Precio, Fecha FROM Articulos WHERE "
                       "IdCompania = :w0 ORDER BY IdArticulo"),
        ConjuntoDatos::FilasPorPagina);

    // The bare query of the page; with `comoTexto` each value is also turned into text.
    auto consulta = [&](bool comoTexto) {
        // The clock starts before prepare, so a call pays for preparing, binding and running as
        // well as reading.
        QElapsedTimer reloj;
        reloj.start();
        QSqlQuery q(cx.baseDatos());
        // Forward-only spares the driver from keeping rows already passed.
        q.setForwardOnly(true);
        q.prepare(pagina);
        q.bindValue(QStringLiteral(":w0"), 1);
        if (!q.exec()) state.SkipWithError(q.lastError().text().toStdString().c_str());
        std::vector<QVariant> valores;
        QString texto;
        while (q.next())
            for (int c = 0; c < 6; ++c) {
                // Text goes into one reused string, while plain values pile up in the vector; the
                // two DoNotOptimize calls below keep the compiler from dropping either as unused.
                if (comoTexto)
                    texto = q.value(c).toString();
                else
                    valores.push_back(q.value(c));
            }
        benchmark::DoNotOptimize(valores.data());
        benchmark::DoNotOptimize(texto.data());
        return reloj.nsecsElapsed() / 1e9;
    };
    double lista = 0, piso = 0, lectura = 0;
    for (auto _ : state) {
        // Each pass takes the three measures in turn, so a drift in the machine's speed falls on
        // all of them.
        lectura += consulta(false);
        piso += consulta(true);
        QElapsedTimer reloj;
        reloj.start();
        {
            // The inner block destroys the data set before the clock is read, so tearing it down
            // counts as part of the list's time.
            ConjuntoDatos conjunto(&cx, QStringLiteral("Articulos"), campos);
            conjunto.setFiltro(QStringLiteral("IdCompania = :w0"), {{"w0", 1}});
            conjunto.abrir();
            const auto &m = conjunto.modelo();
            QString texto;
            // Asks the model for the display text of each cell, to match the floor's conversion of
            // its values to text.
            for (int r = 0; r < m.rowCount(); ++r)
                for (int c = 0; c < m.columnCount(); ++c)
                    texto = m.index(r, c).data().toString();
            benchmark::DoNotOptimize(texto.data());
            // Exactly one page must be loaded: fewer rows would mean the list came up short, and
            // more that it read beyond what the floor did, which would spoil the ratio.
            if (m.rowCount() != ConjuntoDatos::FilasPorPagina) state.SkipWithError("no se leyó una página");
        }
        lista += reloj.nsecsElapsed() / 1e9;
    }
    // Seconds times 1000 give milliseconds, averaged over the iterations; the ratios below use the
    // raw sums.
    state.counters["lista_ms"] = benchmark::Counter(lista * 1000, benchmark::Counter::kAvgIterations);
    state.counters["piso_ms"] = benchmark::Counter(piso * 1000, benchmark::Counter::kAvgIterations);
    state.counters["lista_por_piso"] = piso > 0 ? lista / piso : 0;
    state.counters["lista_por_lectura"] = lectura > 0 ? lista / lectura : 0;
}
BENCHMARK(AbrirListaGrande)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
