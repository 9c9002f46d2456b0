// A purchase order of 100 lines raising TrasOrden and then reversed, through the stock ledger,
// against the same relative updates hand-written in one transaction (the floor), over 100,000
// products in 5 warehouses, on each backend.
#include "BaseDeBench.h"
#include "LibroInventario.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {
constexpr int productosTrasOrden = 100000, lineasTrasOrden = 100, orden = 1;

// Pads to six digits, so 42 gives P000042. The seeding SQL builds the same codes, and an order
// line finds its stock row only while both agree.
QString codigoTrasOrden(int i) { return QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')); }
// Cycles through the codes 01 to 05: 3 gives 04 and 5 wraps to 01.
QString almacen(int i) { return QStringLiteral("0%1").arg(i % 5 + 1); }

// One order line, its quantity in boxes of 12 units.
struct LineaTrasOrden {
    QString almacen, producto;
    int cantidad;
};
} // namespace

// Seeds products, stock and one stored order before the loop, so none of that is timed. Each
// iteration then raises and reverses the order through the ledger, and does the same by hand,
// leaving the stock as it found it for the next one.
static void TrasOrden(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    const bool lite = db::Motor(state.range(0)) == db::Motor::SQLite;
    // SQLite keeps the last six characters of the padded number: 42 becomes 0000042, then 000042.
    const QString seis = lite ? QStringLiteral("substr('00000' || i, -6, 6)") : QStringLiteral("lpad(i::text, 6, '0')");
    cx.ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, ConInventario, "
                               "IdProductoUnidadDeCompra) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM "
                               "n WHERE i < %1) SELECT 1, 'P' || %2, 'Artículo ' || i, 1, 'Caja' FROM n")
                    .arg(productosTrasOrden)
                    .arg(seis));
    cx.ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) "
                               "SELECT 1, IdProducto, 'Caja', 12 FROM Productos"));
    // Every product gets a row in each warehouse, 500,000 in all, with TrasOrden at 0 so that the
    // closing sum can be compared with 0.
    for (int a = 0; a < 5; ++a)
        cx.ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, "
                                   "TrasOrden) SELECT 1, :a, IdProducto, 5, 0 FROM Productos"),
                    {{"a", almacen(a)}});
    std::vector<LineaTrasOrden> orden_;
    cx.ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Status) VALUES (1, "
                               "1, 11, :o, 'A')"),
                {{"o", orden}});
    for (int n = 0; n < lineasTrasOrden; ++n) {
        // 7919 shares no factor with 100,000, so the 100 lines fall on different products spread
        // over the table: P000001, P007920, P015839 and so on. Warehouses go 01, 04, 02, 05, 03
        // and repeat.
        const LineaTrasOrden l{almacen(n * 3), codigoTrasOrden(int((n * 7919L) % productosTrasOrden) + 1), n % 4 + 1};
        orden_.push_back(l);
        // The reversal is given only the order's keys, not orden_, so the stored lines must match
        // those in memory.
        cx.ejecutar(QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                   "IdOrdenDetalle, IdAlmacen, IdProducto, Cantidad, Unidad) VALUES (1, 1, 11, :o, :n, "
                                   ":a, :p, :q, 12)"),
                    {{"o", orden}, {"n", n + 1}, {"a", l.almacen}, {"p", l.producto}, {"q", l.cantidad}});
    }
    cx.ejecutar(QStringLiteral("ANALYZE"));

    const QString mano = QStringLiteral("UPDATE InventarioExistencias SET TrasOrden = TrasOrden + :q WHERE IdCompania "
                                        "= 1 AND IdAlmacen = :a AND IdProducto = :p");
    double libro = 0, piso = 0;
    try {
        for (auto _ : state) {
            QElapsedTimer reloj;
            reloj.start();
            {
                // Raise and reversal commit separately, as the two passes of the floor do.
                db::Transaccion t(cx);
                LibroInventario l(cx, 1);
                for (const LineaTrasOrden &x : orden_)
                    l.grabarLinea(11, x.almacen, x.producto, Cantidad(x.cantidad), Cantidad(12));
                l.aplicar(Negativos::Permitir);
                t.confirmar();
            }
            {
                db::Transaccion t(cx);
                LibroInventario l(cx, 1);
                l.revertirLineas(11, 1, orden, Reversion::Anulacion);
                l.aplicar(Negativos::Permitir);
                t.confirmar();
            }
            libro += reloj.nsecsElapsed() / 1e6;
            reloj.restart();
            // The first pass adds and the second takes away the same units: 3 boxes move 36.
            for (const int signo : {1, -1}) {
                db::Transaccion t(cx);
                for (const LineaTrasOrden &x : orden_)
                    cx.modificar(mano, {{"q", Cantidad(signo * x.cantidad * 12)}, {"a", x.almacen}, {"p", x.producto}});
                t.confirmar();
            }
            piso += reloj.nsecsElapsed() / 1e6;
        }
        // Checked once after the loop, outside both timings; a remainder discards the result
        // through the catch below.
        if (cx.valor(QStringLiteral("SELECT SUM(TrasOrden) FROM InventarioExistencias")).toDouble() != 0)
            throw std::runtime_error("TrasOrden no volvió a 0");
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    // The totals cover all iterations, so the time is averaged while the ratio needs no division.
    const double n = double(state.iterations());
    state.counters["libro_ms"] = libro / n;
    state.counters["libro_por_piso"] = piso > 0 ? libro / piso : 0;
}
// The library's own time per iteration includes ledger and floor together; only the counters
// separate them.
BENCHMARK(TrasOrden)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
