// The print data of a 60-line purchase order among 500,000 stock rows (100,000 products in 5
// warehouses), against the hand-written query of the same lines with their company-wide stock,
// in the same run, on each backend.
#include "BaseDeBench.h"
#include "ImpresionDeOrden.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {
constexpr int productos = 100000, lineas = 60, orden = 1;
QString codigo(int i) { return QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')); }
} // namespace

static void ImpresionDeOrdenDe60Lineas(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    const bool lite = db::Motor(state.range(0)) == db::Motor::SQLite;
    const QString seis = lite ? QStringLiteral("substr('00000' || i, -6, 6)") : QStringLiteral("lpad(i::text, 6, '0')");
    cx.ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, Peso, PesoUnidad) WITH "
                               "RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT 1, 'P' "
                               "|| %2, 'Artículo ' || i, 1, 'KG' FROM n")
                    .arg(productos)
                    .arg(seis));
    for (int a = 1; a <= 5; ++a)
        cx.ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia) "
                                   "SELECT 1, :a, IdProducto, 5 FROM Productos"),
                    {{"a", QStringLiteral("0%1").arg(a)}});
    cx.ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) VALUES "
                               "(1, 'S1', 'Ferreteria Local', 'LOCAL')"));
    cx.ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero, strNumero, "
                               "IdContacto, ContactoNombre, Status) VALUES (1, 1, 11, :o, 57, 'OC-000057', 'S1', "
                               "'Ferreteria Local', 'A')"),
                {{"o", orden}});
    for (int n = 0; n < lineas; ++n)
        cx.ejecutar(
            QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                           "IdOrdenDetalle, IdAlmacen, IdProducto, ProductoNombre, Cantidad, Unidad, FOB) VALUES "
                           "(1, 1, 11, :o, :n, '01', :p, :p2, 2, 1, 10)"),
            {{"o", orden},
             {"n", n + 1},
             {"p", codigo(int((n * 7919L) % productos) + 1)},
             {"p2", codigo(int((n * 7919L) % productos) + 1)}});
    cx.ejecutar(QStringLiteral("ANALYZE"));

    Sesion sesion;
    sesion.IdCompania = 1;
    sesion.IdSucursal = 1;
    ImpresionDeOrden datos(cx, sesion, ImpresionDeOrden::Formato::PorProducto);
    // The floor: the order's lines with their product and the company-wide stock of each.
    const QString mano = QStringLiteral(
        "SELECT D.IdProducto, D.ProductoNombre, D.Cantidad, D.FOB, P.Peso, (SELECT SUM(I.Existencia) FROM "
        "InventarioExistencias I WHERE I.IdCompania = D.IdCompania AND I.IdProducto = D.IdProducto) FROM "
        "OrdenesDetalle D JOIN Productos P ON P.IdCompania = D.IdCompania AND P.IdProducto = D.IdProducto WHERE "
        "D.IdCompania = 1 AND D.IdSucursal = 1 AND D.IdDocumento = 11 AND D.IdOrden = :o ORDER BY D.ProductoNombre");
    double impresion = 0, piso = 0;
    try {
        for (auto _ : state) {
            QElapsedTimer reloj;
            reloj.start();
            const auto filas = datos.leer(11, orden);
            int leidas = 0;
            for (bool hay = filas->primero(); hay; hay = filas->siguiente())
                ++leidas;
            impresion += reloj.nsecsElapsed() / 1e6;
            if (leidas != lineas) throw std::runtime_error("faltan líneas de la orden");
            reloj.restart();
            int aMano = 0;
            for (QSqlQuery q = cx.ejecutar(mano, {{"o", orden}}); q.next();)
                aMano += q.value(5).toDouble() == 25;
            piso += reloj.nsecsElapsed() / 1e6;
            if (aMano != lineas) throw std::runtime_error("existencia distinta");
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    const double n = double(state.iterations());
    state.counters["impresion_ms"] = impresion / n;
    state.counters["impresion_por_piso"] = piso > 0 ? impresion / piso : 0;
}
BENCHMARK(ImpresionDeOrdenDe60Lineas)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
