// What the price list costs before its preview opens: the rows read as its window reads them (the
// floor), then the pages counted and the first laid out, as the preview opens (`abrir`), on each
// backend. For comparison, every page laid out at once (`paginar`). By default 10,000 products in 3
// warehouses; VELMAR_BENCH_DOCUMENTOS=1000000 gives 100,000 products.
#include "BaseDeBench.h"
#include "Informe.h"
#include "MedidaDeReporte.h"
#include "TfmRListadoDePrecio.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {

int productosDeBench() {
    // Unset or not a number reads as 0, which falls back to 100,000 and gives 10,000 products. The
    // max keeps at least 10, so a value of 50 doesn't leave a catalogue of 5.
    const int n = qEnvironmentVariableIntValue("VELMAR_BENCH_DOCUMENTOS");
    return std::max(10, (n > 0 ? n : 100000) / 10);
}

} // namespace

static void ListadoDePrecioHastaLaVista(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    pruebas::sembrarCatalogo(cx, productosDeBench(), QStringLiteral("'P' || i"), {"01", "02", "03"});
    const ConsultaReporte consulta =
        armarTextoGuardado(TfmRListadoDePrecio::shDatos(cx.motor(), false, false), 1, 1,
                           {{{}, QStringLiteral("pSuplidor"), QString(), {}, CriterioReporte::Comparacion::Prefijo}});
    const Diseno diseno = TfmRListadoDePrecio::disenoIncorporado(false);
    double leerMs = 0, paginarMs = 0, abrirMs = 0;
    size_t paginas = 0, filas = 0;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        auto datos = filasDeConsulta(cx, consulta);
        leerMs += reloj.nsecsElapsed() / 1e6;
        // A letterhead source with no rows, bound below under the name Sucursal; declared before
        // the report, it outlives it.
        FilasEnMemoria membrete({});
        Informe informe(diseno);
        informe.fijarPrincipal(*datos);
        informe.agregarDatos(QStringLiteral("Sucursal"), membrete);
        informe.fijarTexto(QStringLiteral("pplblParametros"), QStringLiteral("Suplidor: "));
        // Restarted here so that binding the data and the text falls in neither measure.
        reloj.restart();
        const auto doc = informe.paginar();
        paginarMs += reloj.nsecsElapsed() / 1e6;
        reloj.restart();
        // Runs on the same report and rows as the full layout, so the two can be compared below.
        const auto alVuelo = informe.paginarAlVuelo();
        abrirMs += reloj.nsecsElapsed() / 1e6;
        paginas = doc->paginas().size();
        // The preview must announce the same page count and show the same first page as the full
        // layout; otherwise a quick opening would prove nothing.
        if (alVuelo->cantidadPaginas() != int(paginas) || alVuelo->textoPagina(0) != doc->textoPagina(0))
            state.SkipWithError("la vista no abre con las páginas del informe");
        // Reset on each pass and counted outside the clocks, so the counter holds one pass's rows,
        // not their sum.
        filas = 0;
        for (bool hay = datos->primero(); hay; hay = datos->siguiente())
            ++filas;
    }
    const double n = double(state.iterations());
    state.counters["filas"] = double(filas);
    state.counters["paginas"] = double(paginas);
    state.counters["leer_ms"] = leerMs / n;
    state.counters["paginar_ms"] = paginarMs / n;
    state.counters["ms_por_pagina"] = paginas ? paginarMs / n / double(paginas) : 0;
    state.counters["abrir_ms"] = abrirMs / n;
    // Cost relative to reading alone: 200 ms of reading and 300 ms of layout give (200 + 300) /
    // 200 = 2.5, and 1 would mean the pages cost nothing.
    state.counters["todo_por_leer"] = leerMs > 0 ? (leerMs + paginarMs) / leerMs : 0;
    state.counters["abrir_por_leer"] = leerMs > 0 ? (leerMs + abrirMs) / leerMs : 0;
}
BENCHMARK(ListadoDePrecioHastaLaVista)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
