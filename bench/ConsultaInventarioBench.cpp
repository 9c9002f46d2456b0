// The inventory query's stock grid over 100,000 products in 5 warehouses: its first page unfiltered
// (by sale name) and filtered by the code prefix "AB", against the hand-written query over the
// plain indexes (the floor), on each backend. The footer's row count is reported beside them.
#include "BaseDeBench.h"
#include "TfmConsultaInventario.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {
constexpr int productos = 100000;

double piso(db::Conexion &cx, const QString &columna, const QString &desde, const QString &hasta) {
    QElapsedTimer reloj;
    reloj.start();
    QSqlQuery q(cx.baseDatos());
    q.setForwardOnly(true);
    const QString rango = desde.isEmpty() ? QString() : QStringLiteral(" AND P.%1 >= :d AND P.%1 < :h").arg(columna);
    q.prepare(QStringLiteral("SELECT P.IdProducto, P.NombreDeVenta, P.Ubicacion, E.TrasOrden, E.Existencia, P.FOB, "
                             "P.CostoPromedio, P.IdMonedaDeCompra, P.Precio, P.IdMoneda, P.PrecioMinimo, "
                             "P.ConImpuesto, E.IdAlmacen, P.UPCCode, P.NombreDeCompra, E.Reserva FROM Productos P JOIN "
                             "InventarioExistencias E ON E.IdCompania = P.IdCompania AND E.IdProducto = P.IdProducto "
                             "WHERE P.IdCompania = 1 AND P.Activo = 1%2 ORDER BY P.%1, P.IdProducto, E.IdAlmacen "
                             "LIMIT 50")
                  .arg(columna, rango));
    if (!desde.isEmpty()) {
        q.bindValue(QStringLiteral(":d"), desde);
        q.bindValue(QStringLiteral(":h"), hasta);
    }
    q.exec();
    std::vector<QVariant> valores;
    while (q.next())
        for (int c = 0; c < 16; ++c)
            valores.push_back(q.value(c));
    benchmark::DoNotOptimize(valores.data());
    return reloj.nsecsElapsed() / 1e6;
}

struct Tiempos {
    double pagina = 0, cuenta = 0;
};

Tiempos grilla(db::Conexion &cx, ListaPaginada &lista, const QString &columna, const QString &texto) {
    QElapsedTimer reloj;
    reloj.start();
    const FiltroExistencia f = filtroExistencia(cx.dialecto(), columna, texto);
    db::Parametros p{{"IdCompania", 1}, {"IdCliente", QString()}};
    p.insert(p.end(), f.parametros.begin(), f.parametros.end());
    lista.consultar(selectExistencia(cx.dialecto(), f.condicion), p, f.orden);
    Tiempos t;
    t.pagina = reloj.nsecsElapsed() / 1e6;
    reloj.restart();
    benchmark::DoNotOptimize(cx.valor(cuentaExistencia(f.condicion), parametrosDeCuenta(p)).toInt());
    t.cuenta = reloj.nsecsElapsed() / 1e6;
    return t;
}
} // namespace

static void ConsultaDeInventario(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    // A fifth of the codes start with "AB".
    pruebas::sembrarCatalogo(cx, productos,
                             QStringLiteral("CASE i % 5 WHEN 0 THEN 'AB' ELSE 'CD' END || ") +
                                 pruebas::numeroDeSeisCifras(cx),
                             {"01", "02", "03", "04", "05"});
    ListaPaginada lista(cx, columnasExistencia(QStringLiteral("#,##0")));
    double todos = 0, pisoTodos = 0, ab = 0, pisoAb = 0, cuentaTodos = 0, cuentaAb = 0;
    for (auto _ : state) {
        pisoTodos += piso(cx, QStringLiteral("NombreDeVenta"), {}, {});
        const Tiempos t = grilla(cx, lista, QStringLiteral("NombreDeVenta"), {});
        todos += t.pagina;
        cuentaTodos += t.cuenta;
        if (lista.filasLeidas() != ListaPaginada::FilasPorPagina) state.SkipWithError("sin primera página");
        pisoAb += piso(cx, QStringLiteral("IdProducto"), QStringLiteral("AB"), QStringLiteral("AC"));
        const Tiempos f = grilla(cx, lista, QStringLiteral("IdProducto"), QStringLiteral("AB"));
        ab += f.pagina;
        cuentaAb += f.cuenta;
        if (lista.valor(0, QStringLiteral("IdProducto")).toString() != u"AB000005")
            state.SkipWithError("el filtro AB no empezó por AB000005");
    }
    const double n = double(state.iterations());
    state.counters["todos_ms"] = todos / n;
    state.counters["todos_por_piso"] = pisoTodos > 0 ? todos / pisoTodos : 0;
    state.counters["ab_ms"] = ab / n;
    state.counters["ab_por_piso"] = pisoAb > 0 ? ab / pisoAb : 0;
    state.counters["cuenta_todos_ms"] = cuentaTodos / n;
    state.counters["cuenta_ab_ms"] = cuentaAb / n;
}
BENCHMARK(ConsultaDeInventario)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
