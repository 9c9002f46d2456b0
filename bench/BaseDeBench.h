#pragma once
// The database a benchmark runs on: the backend of the benchmark's argument, named in its label;
// nullptr (and the benchmark marked skipped with the reason) when it cannot be had.
#include "BaseDePrueba.h"

#include <benchmark/benchmark.h>
#include <memory>

namespace velmar::pruebas {

inline std::unique_ptr<BaseDePrueba> baseDeBench(benchmark::State &state, Contenido contenido) {
    const auto motor = db::Motor(state.range(0));
    state.SetLabel(nombreMotor(motor).toStdString());
    QString razon;
    auto base = BaseDePrueba::crear(motor, contenido, &razon);
    if (!base) state.SkipWithError(razon.toStdString().c_str());
    return base;
}

// How many documents a large benchmark fills: 1,000,000, or VELMAR_BENCH_DOCUMENTOS for a quick run.
inline int documentosDeBench() {
    const int n = qEnvironmentVariableIntValue("VELMAR_BENCH_DOCUMENTOS");
    return n > 0 ? n : 1000000;
}

} // namespace velmar::pruebas
