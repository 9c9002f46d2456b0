// Inventory at a day one year back, as its window asks it of the one stock-at-date service, against
// one hand-written grouped query of today's stock less the later lines (the floor), read the same
// way, on each backend: 100,000 products in 3 warehouses and 1,000,000 document lines after the day;
// VELMAR_BENCH_DOCUMENTOS=n gives n lines and n / 10 products for a quick run.
#include "BaseDeBench.h"
#include "MedidaDeReporte.h"
#include "TfmRInventarioALaFecha.h"

#include <benchmark/benchmark.h>

using namespace velmar;

namespace {

void llenarInventario(db::Conexion &cx, int lineas) {
    const bool sqlite = cx.motor() == db::Motor::SQLite;
    const int productos = std::max(10, lineas / 10);
    pruebas::sembrarCatalogo(cx, productos, QStringLiteral("'P' || i"), {"01", "02", "03"});
    cx.ejecutar(QStringLiteral("UPDATE Productos SET ConInventario = 1, IdMonedaDeCompra = 'RD'"));
    for (const char *a : {"01", "02", "03"})
        cx.ejecutar(QStringLiteral("INSERT INTO Almacenes (IdCompania, IdAlmacen, AlmacenNombre) VALUES (1, :a, :a)"),
                    {{"a", QString::fromLatin1(a)}});
    const QString serie = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                         "%1) ");
    // Ten lines a document, dated over the 300 days before today; sales, adjustments both ways and
    // unsaleable returns.
    const QString fecha = sqlite ? QStringLiteral("datetime('now', 'localtime', '-' || (i % 300) || ' days')")
                                 : QStringLiteral("CURRENT_DATE - (i % 300) * interval '1 day'");
    pruebas::SinComprobarLlaves sinLlaves(cx);
    // Line i belongs to document (i - 1) / 10 + 1, whose kind is worked out again rather than
    // joined: one insert a line.
    const QString documento = QStringLiteral("((n.i - 1) / 10 + 1)");
    cx.ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, Numero, "
                               "Fecha, Status) ") +
                serie.arg(lineas / 10) +
                QStringLiteral("SELECT 1, 1, CASE i % 4 WHEN 0 THEN 4 WHEN 1 THEN 17 WHEN 2 THEN 18 ELSE 20 END, i, "
                               "i, %1, 'A' FROM n")
                    .arg(fecha));
    cx.ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                               "IdTransaccionDetalle, IdAlmacen, IdProducto, Cantidad, Unidad) ") +
                serie.arg(lineas) +
                QStringLiteral("SELECT 1, 1, CASE %1 % 4 WHEN 0 THEN 4 WHEN 1 THEN 17 WHEN 2 THEN 18 ELSE 20 END, "
                               "%1, n.i, CASE n.i % 3 WHEN 0 THEN '01' WHEN 1 THEN '02' ELSE '03' END, 'P' || (n.i "
                               "% %2 + 1), 1, 1 FROM n")
                    .arg(documento)
                    .arg(productos));
    cx.ejecutar(QStringLiteral("ANALYZE"));
}

// The stock per product at the day written by hand: today's rows less what the later lines moved.
ConsultaReporte piso(const QDate &dia) {
    return {QStringLiteral("SELECT P.IdProducto, P.NombreDeVenta, SUM(E.Existencia - COALESCE(M.Movido, 0)) AS "
                           "Existencia FROM InventarioExistencias E JOIN Productos P ON P.IdCompania = E.IdCompania "
                           "AND P.IdProducto = E.IdProducto LEFT JOIN (SELECT D.IdAlmacen, D.IdProducto, SUM(CASE "
                           "WHEN H.IdDocumento IN (4, 27, 18, 22) THEN -1 WHEN H.IdDocumento IN (9, 17, 19) THEN 1 "
                           "ELSE 0 END * D.Cantidad * D.Unidad) AS Movido FROM Transacciones H JOIN "
                           "TransaccionesDetalle D ON D.IdCompania = H.IdCompania AND D.IdSucursal = H.IdSucursal AND "
                           "D.IdDocumento = H.IdDocumento AND D.IdTransaccion = H.IdTransaccion WHERE H.IdCompania = "
                           "1 AND H.Fecha >= :pDesde GROUP BY D.IdAlmacen, D.IdProducto) M ON M.IdAlmacen = "
                           "E.IdAlmacen AND M.IdProducto = E.IdProducto WHERE E.IdCompania = 1 GROUP BY P.IdProducto, "
                           "P.NombreDeVenta ORDER BY P.NombreDeVenta"),
            {{"pDesde", dia.addDays(1)}},
            {},
            false};
}

} // namespace

static void InventarioALaFecha(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    llenarInventario(cx, pruebas::documentosDeBench());
    TfmRInventarioALaFecha::Criterios k;
    k.IdCompania = 1;
    k.dia = QDate::currentDate().addYears(-1);
    k.orden = 3;
    const ConsultaReporte reporte = TfmRInventarioALaFecha::consulta(cx.motor(), k);
    const ConsultaReporte mano = piso(k.dia);
    pruebas::medirContraPiso(state, cx, reporte, mano);
}
BENCHMARK(InventarioALaFecha)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
