// Creating a new database on each backend: straight at the last version from the data dictionary
// (what the new-database command does), against the base schema plus every upgrade step (what an
// old database goes through, the road it took before), each on an empty database of its own.
#include "Actualizador.h"
#include "BaseDePrueba.h"
#include "Esquema.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <ctime>

using namespace velmar;

namespace {
// Processor time of this process: all of SQLite's work, none of the PostgreSQL server's.
double segundosDeProceso() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}
} // namespace

static void CrearBaseNueva(benchmark::State &state) {
    const auto motor = db::Motor(state.range(0));
    state.SetLabel(pruebas::nombreMotor(motor).toStdString());
    double nueva = 0, nuevaCpu = 0, pasos = 0, pasosCpu = 0;
    for (auto _ : state) {
        QString razon;
        auto a = pruebas::BaseDePrueba::crear(motor, pruebas::Contenido::Vacia, &razon);
        auto b = pruebas::BaseDePrueba::crear(motor, pruebas::Contenido::Vacia, &razon);
        if (!a || !b) {
            state.SkipWithError(razon.toStdString().c_str());
            return;
        }
        QElapsedTimer reloj;
        reloj.start();
        double cpu = segundosDeProceso();
        if (!db::Actualizador(a->conexion(), {}).crearNueva()) state.SkipWithError("fallo la creación");
        nueva += reloj.nsecsElapsed() / 1e9;
        nuevaCpu += segundosDeProceso() - cpu;

        reloj.restart();
        cpu = segundosDeProceso();
        {
            db::Transaccion t(b->conexion());
            db::Esquema(b->conexion()).crearBase();
            t.confirmar();
        }
        if (!db::Actualizador(b->conexion(), {}).ejecutarSinPreguntar()) state.SkipWithError("fallo un paso");
        pasos += reloj.nsecsElapsed() / 1e9;
        pasosCpu += segundosDeProceso() - cpu;
    }
    const auto promedio = benchmark::Counter::kAvgIterations;
    state.counters["nueva_s"] = benchmark::Counter(nueva, promedio);
    state.counters["nueva_cpu_s"] = benchmark::Counter(nuevaCpu, promedio);
    state.counters["pasos_s"] = benchmark::Counter(pasos, promedio);
    state.counters["pasos_cpu_s"] = benchmark::Counter(pasosCpu, promedio);
    state.counters["pasos_por_nueva"] = nueva > 0 ? pasos / nueva : 0;
}
BENCHMARK(CrearBaseNueva)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
