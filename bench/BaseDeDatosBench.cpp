// Creating a new database: the base schema alone (the floor), then every upgrade step and the
// first-installation rows, on each backend.
#include "Actualizador.h"
#include "BaseDePrueba.h"
#include "Esquema.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace velmar;

static void CrearBaseNueva(benchmark::State &state) {
    const auto motor = db::Motor(state.range(0));
    state.SetLabel(pruebas::nombreMotor(motor).toStdString());
    double base = 0, pasos = 0;
    for (auto _ : state) {
        QString razon;
        auto b = pruebas::BaseDePrueba::crear(motor, pruebas::Contenido::Vacia, &razon);
        if (!b) {
            state.SkipWithError(razon.toStdString().c_str());
            return;
        }
        QElapsedTimer reloj;
        reloj.start();
        {
            db::Transaccion t(b->conexion());
            db::Esquema(b->conexion()).crearBase();
            t.confirmar();
        }
        base += reloj.nsecsElapsed() / 1e9;
        reloj.restart();
        db::Actualizador act(b->conexion(), {});
        if (!act.ejecutarSinPreguntar()) state.SkipWithError("fallo un paso");
        pasos += reloj.nsecsElapsed() / 1e9;
    }
    state.counters["base_s"] = benchmark::Counter(base, benchmark::Counter::kAvgIterations);
    state.counters["pasos_s"] = benchmark::Counter(pasos, benchmark::Counter::kAvgIterations);
    state.counters["pasos_por_base"] = base > 0 ? pasos / base : 0;
}
BENCHMARK(CrearBaseNueva)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
