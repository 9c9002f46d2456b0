#pragma once
// A report's rows read whole, as its window reads them, and the milliseconds it took.
#include "ArmadoDeConsulta.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <string>

namespace velmar::pruebas {

inline double medirConsulta(db::Conexion &cx, const ConsultaReporte &consulta, size_t *filas) {
    QElapsedTimer reloj;
    reloj.start();
    auto leidas = filasDeConsulta(cx, consulta);
    const double ms = reloj.nsecsElapsed() / 1e6;
    *filas = 0;
    for (bool hay = leidas->primero(); hay; hay = leidas->siguiente())
        ++*filas;
    return ms;
}

// Each iteration reads the floor, then the measured statement; the counters give both times, their
// ratio and the rows, and the run fails when the two read different numbers of rows.
inline void medirContraPiso(benchmark::State &state, db::Conexion &cx, const ConsultaReporte &medida,
                            const ConsultaReporte &piso, const std::string &nombre) {
    double medidaMs = 0, pisoMs = 0;
    size_t filas = 0, filasPiso = 0;
    for (auto _ : state) {
        pisoMs += medirConsulta(cx, piso, &filasPiso);
        medidaMs += medirConsulta(cx, medida, &filas);
        if (filas != filasPiso || filas == 0) state.SkipWithError("las filas no son las del piso");
    }
    const double n = double(state.iterations());
    state.counters[nombre + "_ms"] = medidaMs / n;
    state.counters["piso_ms"] = pisoMs / n;
    state.counters[nombre + "_por_piso"] = pisoMs > 0 ? medidaMs / pisoMs : 0;
    state.counters["filas"] = double(filas);
}

} // namespace velmar::pruebas
