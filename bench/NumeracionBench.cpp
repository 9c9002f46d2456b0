// The counters of one save: a document number, an NCF and ten line ids in one transaction, taken
// through the numbering services, against the same statements prepared once and issued bare in
// the same kind of transaction (the floor), on each backend.
#include "../tests/core/SerieFiscalDePrueba.h"
#include "BaseDeBench.h"
#include "Numeracion.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {
// Each timed part repeats the save 200 times, so one clock reading covers many short transactions.
// With ten line ids, a save takes 12 counter steps: one number, one NCF and ten ids.
constexpr int rondas = 200;
constexpr int lineas = 10;

// Runs a prepared counter statement and requires a row back. An UPDATE ... RETURNING that matches
// nothing executes without error, so next() is what catches a missing counter row or an NCF range
// that is used up. finish() resets the statement so it is not still active when COMMIT runs and
// can be executed again.
void tomarSinServicio(QSqlQuery &q) {
    if (!q.exec() || !q.next()) throw std::runtime_error(q.lastError().text().toStdString());
    q.finish();
}
} // namespace

static void ContadoresDeUnaGrabacion(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    const auto motor = db::Motor(state.range(0));
    db::Conexion &cx = base->conexion();
    // Both sides draw from this one sequence, which starts at 0 with an end of 90,000,000. Five
    // iterations of 200 saves on two sides take about 2,000 numbers, far from the limit.
    cx.ejecutar(QStringLiteral("INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, Hasta, "
                               "Numero, Minimo) VALUES (1, 'A', '01', '001', '001', '01', 1, 90000000, 0, 0)"));
    Sesion sesion;
    pruebas::conSerieFiscal(sesion);
    Numeracion numeracion(cx, sesion);

    // The floor: the three counter statements, prepared once.
    QSqlDatabase db = cx.baseDatos();
    QSqlQuery numero(db), ncf(db), id(db);
    // A null Numero counts as 0 and a null Inc adds nothing. Document 4 is the one the service
    // side asks for too, so both update the same row.
    numero.prepare(QStringLiteral("UPDATE Documentos SET Numero = COALESCE(Numero, 0) + COALESCE(Inc, 0) WHERE "
                                  "IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 4 RETURNING Numero"));
    ncf.prepare(QStringLiteral("UPDATE ncf_Secuencias SET Numero = Numero + 1 WHERE IdCompania = 1 AND Serie = 'A' AND "
                               "DN = '01' AND PECF = '001' AND AICF = '001' AND TipoCF = '01' AND Numero < Hasta "
                               "RETURNING Numero, Hasta, Minimo"));
    id.prepare(QStringLiteral("UPDATE UltimosId SET IdTransaccionDetalle = COALESCE(IdTransaccionDetalle, 0) + 1 "
                              "WHERE IdCompania = 1 AND IdSucursal = 1 RETURNING IdTransaccionDetalle"));
    QSqlQuery comenzar(db), confirmar(db);
    // In SQLite a plain BEGIN takes the write lock only at the first write, while BEGIN IMMEDIATE
    // takes it at once. PostgreSQL has no such form.
    const QString inicio = motor == db::Motor::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");

    double servicio = 0, piso = 0;
    try {
        for (auto _ : state) {
            QElapsedTimer reloj;
            reloj.start();
            for (int r = 0; r < rondas; ++r) {
                // One transaction per round, so the time includes 200 commits, as the floor's
                // does.
                db::Transaccion t(cx);
                benchmark::DoNotOptimize(numeracion.proximoNumero(4, true));
                benchmark::DoNotOptimize(numeracion.generarNCF(QStringLiteral("01")));
                for (int l = 0; l < lineas; ++l)
                    benchmark::DoNotOptimize(numeracion.proximoId(db::IdInterno::IdTransaccionDetalle));
                t.confirmar();
            }
            servicio += reloj.nsecsElapsed() / 1e9;

            reloj.restart();
            for (int r = 0; r < rondas; ++r) {
                comenzar.exec(inicio);
                tomarSinServicio(numero);
                tomarSinServicio(ncf);
                for (int l = 0; l < lineas; ++l)
                    tomarSinServicio(id);
                confirmar.exec(QStringLiteral("COMMIT"));
            }
            piso += reloj.nsecsElapsed() / 1e9;
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    // The sums are in seconds over all iterations; dividing by the rounds here and by the
    // iterations in the counter gives milliseconds per save. For example, 2 s over 5 iterations is
    // 2 * 1000 / 200 / 5 = 2 ms.
    state.counters["servicio_ms"] = benchmark::Counter(servicio * 1000 / rondas, benchmark::Counter::kAvgIterations);
    state.counters["piso_ms"] = benchmark::Counter(piso * 1000 / rondas, benchmark::Counter::kAvgIterations);
    state.counters["proporcion"] = piso > 0 ? servicio / piso : 0;
}
BENCHMARK(ContadoresDeUnaGrabacion)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
