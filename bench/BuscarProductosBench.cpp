// The product search over 100,000 products in 3 warehouses: the first page by a code prefix, by the
// start of a sale name, and by that start in one warehouse, against the hand-written query over the
// plain indexes (the floor), on each backend.
#include "BaseDeBench.h"
#include "BusquedaProductos.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {
// Codes run from P000001 to P100000; the search by code below counts on this range.
constexpr int productos = 100000;

// Times one page of products whose `columna` falls in the half-open range from `desde` to `hasta`,
// which is how a prefix is written for a plain index. An empty `almacen` means all warehouses.
double piso(db::Conexion &cx, const QString &columna, const QString &desde, const QString &hasta,
            const QString &almacen = {}) {
    QElapsedTimer reloj;
    reloj.start();
    QSqlQuery q(cx.baseDatos());
    q.setForwardOnly(true);
    // A product gives one row per warehouse, so the 50 rows are not 50 products. Ordering by code
    // and warehouse after the column makes the page the same on each run.
    q.prepare(QStringLiteral("SELECT P.IdProducto, P.NombreDeCompra, P.NombreDeVenta, P.Precio, P.CostoPromedio, "
                             "E.IdAlmacen, P.Ubicacion, E.TrasOrden, E.Existencia, E.Reserva FROM Productos P JOIN "
                             "InventarioExistencias E ON E.IdCompania = P.IdCompania AND E.IdProducto = P.IdProducto "
                             "WHERE P.IdCompania = 1 AND P.Activo = 1 AND P.%1 >= :d AND P.%1 < :h%2 ORDER BY P.%1, "
                             "P.IdProducto, E.IdAlmacen LIMIT 50")
                  .arg(columna, almacen.isEmpty() ? QString() : QStringLiteral(" AND E.IdAlmacen = :a")));
    q.bindValue(QStringLiteral(":d"), desde);
    q.bindValue(QStringLiteral(":h"), hasta);
    // The placeholder is in the text only when a warehouse was given, so the binding follows the
    // same test.
    if (!almacen.isEmpty()) q.bindValue(QStringLiteral(":a"), almacen);
    q.exec();
    // Ten values a row, matching the ten columns selected; the two numbers must change together.
    std::vector<QVariant> valores;
    while (q.next())
        for (int c = 0; c < 10; ++c)
            valores.push_back(q.value(c));
    benchmark::DoNotOptimize(valores.data());
    return reloj.nsecsElapsed() / 1e6;
}

// Times the program's way to the same page. Building the query is inside the measure, while
// `lista` is made once by the caller and reused.
double primeraPagina(db::Conexion &cx, ListaPaginada &lista, const QString &columna, const QString &texto,
                     const QString &almacen = {}) {
    QElapsedTimer reloj;
    reloj.start();
    busquedaProductos::Criterio k;
    k.idCompania = 1;
    k.columna = columna;
    k.texto = texto;
    k.almacen = almacen;
    const auto c = busquedaProductos::consulta(cx.dialecto(), k);
    lista.consultar(c->select, c->parametros, c->orden);
    return reloj.nsecsElapsed() / 1e6;
}
} // namespace

static void BuscarProductos(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    // Each product gets stock in three warehouses, and every fifth is a "Tornillo": 20,000
    // products, or 60,000 rows over the warehouses, far more than a page.
    pruebas::sembrarCatalogo(cx, productos, QStringLiteral("'P' || ") + pruebas::numeroDeSeisCifras(cx),
                             {"01", "02", "03"});
    ListaPaginada lista(cx, busquedaProductos::columnas());
    double porCodigo = 0, pisoCodigo = 0, porNombre = 0, pisoNombre = 0, porAlmacen = 0, pisoAlmacen = 0;
    const QString almacen = QStringLiteral("01");
    for (auto _ : state) {
        // The prefix covers P012340 to P012349: ten products in three warehouses make the 30 rows
        // checked below.
        pisoCodigo += piso(cx, QStringLiteral("IdProducto"), QStringLiteral("P01234"), QStringLiteral("P01235"));
        porCodigo += primeraPagina(cx, lista, QStringLiteral("IdProducto"), QStringLiteral("P01234"));
        if (lista.filasLeidas() != 30) state.SkipWithError("la búsqueda por código no halló 30 filas");
        // "Toro" is "Torn" with its last letter moved on by one, so the range holds just the names
        // starting with "Torn".
        pisoNombre += piso(cx, QStringLiteral("NombreDeVenta"), QStringLiteral("Torn"), QStringLiteral("Toro"));
        // Typed in lower case on purpose of the check below: the page fills only if the search
        // matches "Tornillo" whatever the case.
        porNombre += primeraPagina(cx, lista, QStringLiteral("NombreDeVenta"), QStringLiteral("torn"));
        if (lista.filasLeidas() != ListaPaginada::FilasPorPagina) state.SkipWithError("sin primera página");
        pisoAlmacen +=
            piso(cx, QStringLiteral("NombreDeVenta"), QStringLiteral("Torn"), QStringLiteral("Toro"), almacen);
        // One warehouse still leaves 20,000 matching rows, so a full page is expected here too.
        porAlmacen += primeraPagina(cx, lista, QStringLiteral("NombreDeVenta"), QStringLiteral("torn"), almacen);
        if (lista.filasLeidas() != ListaPaginada::FilasPorPagina) state.SkipWithError("sin primera página del almacén");
    }
    const double n = double(state.iterations());
    state.counters["codigo_ms"] = porCodigo / n;
    // The program's time over the floor's, both summed over the same rounds, so no division by `n`
    // is needed.
    state.counters["codigo_por_piso"] = pisoCodigo > 0 ? porCodigo / pisoCodigo : 0;
    state.counters["nombre_ms"] = porNombre / n;
    state.counters["nombre_por_piso"] = pisoNombre > 0 ? porNombre / pisoNombre : 0;
    state.counters["almacen_ms"] = porAlmacen / n;
    state.counters["almacen_por_piso"] = pisoAlmacen > 0 ? porAlmacen / pisoAlmacen : 0;
}
BENCHMARK(BuscarProductos)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
