// "Ajustar" of a physical count of 100,000 rows into an exit adjustment's work rows and the save of
// that adjustment (lines, stock, last costs), against the same rows written set-based by hand in
// one transaction (the floor), on each backend.
#include "../tests/soporte/SesionDeVentas.h"
#include "BaseDeBench.h"
#include "ConteoFisico.h"
#include "GrabacionDeAjuste.h"

#include <QDate>
#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {
// Seeds the products and is also the exact number of zero-stock rows `cuadra` expects, so the two
// move together. Product codes carry six digits: up to 999,999 rows each product gets its own
// code; beyond that the digits would be cut and codes would repeat.
constexpr int filasDelConteo = 100000;

// The count's differences into work rows, the header, the lines, the stock and the last costs.
void aMano(db::Conexion &cx, int trabajo, int id) {
    // `trabajo` keys the work rows and `id` the saved document. They are keys of separate tables,
    // so the caller can pass one number for both.
    const db::Parametros t{{"t", trabajo}};
    // The five statements share one transaction: the floor pays for a single commit, and each
    // later step can read what the earlier ones wrote.
    db::Transaccion tr(cx);
    // The quantity is books minus counted, positive for an exit: 5 on the books and 0 counted give
    // 5 units, and at a last cost of 5 the line's total is 25. Rows without a difference are left
    // out. The count's IdRegistro becomes the line number.
    cx.modificar(QStringLiteral("INSERT INTO TransaccionesDetalleTemp (IdCompania, IdSucursal, IdDocumento, "
                                "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, ProductoNombre, "
                                "IdProductoUnidad, Cantidad, Unidad, Valor, Total, Comentario, IdMoneda, "
                                "ConInventario, ConSerial) SELECT 1, 1, 18, :t, C.IdRegistro, C.IdAlmacen, "
                                "C.IdProducto, C.ProductoNombre, C.IdProductoUnidad, C.sCantidad - C.rCantidad, "
                                "V.Unidad, P.CostoUltimo, (C.sCantidad - C.rCantidad) * P.CostoUltimo, '', 'RD', "
                                "P.ConInventario, P.ConSerial FROM ConteoFisicoDetalle C JOIN Productos P ON "
                                "P.IdCompania = C.IdCompania AND P.IdProducto = C.IdProducto JOIN "
                                "ProductosConversiones V ON V.IdCompania = C.IdCompania AND V.IdProducto = "
                                "C.IdProducto AND V.IdProductoUnidad = C.IdProductoUnidad WHERE C.IdCompania = 1 AND "
                                "C.sCantidad - C.rCantidad <> 0"),
                 t);
    cx.modificar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                "Numero, strNumero, Fecha, IdMoneda, TotalGeneral, Status) VALUES (1, 1, 18, :id, "
                                ":n, :sn, :f, 'RD', 0, 'A')"),
                 {{"id", id}, {"n", id}, {"sn", QString::number(id)}, {"f", QDateTime(QDate(2008, 3, 5), QTime())}});
    // Reads back the work rows inserted above under `:t` and files them under document `:id`, so
    // it has to follow that insert. The four amounts not taken from the work rows go in as 0.
    cx.modificar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, ProductoNombre, "
                                "IdProductoUnidad, Cantidad, Unidad, Valor, Total, FOB, Descuento, Impuesto, Gastos) "
                                "SELECT 1, 1, 18, :id, IdTransaccionDetalle, IdAlmacen, IdProducto, ProductoNombre, "
                                "IdProductoUnidad, Cantidad, Unidad, Valor, Total, 0, 0, 0, 0 FROM "
                                "TransaccionesDetalleTemp WHERE IdCompania = 1 AND IdSucursal = 1 AND IdTransaccion = "
                                ":t"),
                 {{"id", id}, {"t", trabajo}});
    const db::Parametros d{{"id", id}};
    // The lines are summed per warehouse and product first, because an UPDATE joined to several
    // matching lines would apply just one of them to a stock row. Here 5 - 5 * 1 = 0, the value
    // `cuadra` looks for.
    cx.modificar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = InventarioExistencias.Existencia - "
                                "L.q FROM (SELECT IdAlmacen, IdProducto, SUM(Cantidad * Unidad) AS q FROM "
                                "TransaccionesDetalle WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 18 "
                                "AND IdTransaccion = :id GROUP BY IdAlmacen, IdProducto) L WHERE "
                                "InventarioExistencias.IdCompania = 1 AND InventarioExistencias.IdAlmacen = "
                                "L.IdAlmacen AND InventarioExistencias.IdProducto = L.IdProducto"),
                 d);
    // Dividing by Unidad brings the value down to one stock unit: 5 / 1 = 5, equal to the seeded
    // cost, so the next round starts from the same cost. The filter on Unidad keeps out a division
    // by zero, and MAX settles on one cost when a product has several lines.
    cx.modificar(QStringLiteral("UPDATE Productos SET CostoUltimo = L.c, GastoUltimo = 0 FROM (SELECT IdProducto, "
                                "MAX(Valor / Unidad) AS c FROM TransaccionesDetalle WHERE IdCompania = 1 AND "
                                "IdSucursal = 1 AND IdDocumento = 18 AND IdTransaccion = :id AND Valor > 0 AND Unidad "
                                "<> 0 GROUP BY IdProducto) L WHERE Productos.IdCompania = 1 AND Productos.IdProducto "
                                "= L.IdProducto"),
                 d);
    tr.confirmar();
}
} // namespace

static void AjustarConteo(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    const Sesion sesion = pruebas::sesionDeVentas();
    try {
        {
            // Lives only for the seeding block: foreign keys are checked again before the count is
            // started, so both measured ways pay for them.
            pruebas::SinComprobarLlaves sin(cx);
            cx.ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, ConInventario, "
                                       "ConSerial, IdProductoUnidadBase, IdProductoUnidadDeCompra, IdMonedaDeCompra, "
                                       "CostoUltimo, FOB) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                       "FROM n WHERE i < %1) SELECT 1, 'P' || %2, 'Artículo ' || i, 1, 0, 'Unidad', "
                                       "'Unidad', 'RD', 5, 4 FROM n")
                            .arg(filasDelConteo)
                            .arg(pruebas::numeroDeSeisCifras(cx)));
            // A factor of 1 for the one unit the products use. The floor's first insert joins this
            // table, and a product without its row here would drop out of the adjustment.
            cx.ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                       "Unidad) SELECT 1, IdProducto, 'Unidad', 1 FROM Productos"));
            cx.ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                       "Existencia, Reserva, TrasOrden) SELECT 1, '01', IdProducto, 5, 0, 0 FROM "
                                       "Productos"));
            // The currency may already be in the base, hence the guard against a second row.
            cx.ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, TasaActual) SELECT 1, 'RD', 1 "
                                       "WHERE NOT EXISTS (SELECT 1 FROM Monedas WHERE IdCompania = 1 AND IdMoneda = "
                                       "'RD')"));
        }
        // Nothing counted: every row is a difference, and the count stays for every run.
        ConteoFisico(cx, sesion).iniciar(std::nullopt);
        // Run after the count is started, so that the planner's statistics cover the bulk-loaded
        // tables as the measured statements will find them.
        cx.ejecutar(QStringLiteral("ANALYZE"));
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }

    // The header given to the program's way, with the same currency and date that `aMano` writes.
    // It is built once, outside the measure, and used again in each round.
    GrabacionDeAjuste::Fila cabecera{{QStringLiteral("IdMoneda"), QStringLiteral("RD")},
                                     {QStringLiteral("Tasa"), QVariant::fromValue(Dinero(1))},
                                     {QStringLiteral("TasaL"), QVariant::fromValue(Dinero(1))},
                                     {QStringLiteral("Fecha"), QDateTime(QDate(2008, 3, 5), QTime(0, 0))},
                                     {QStringLiteral("Referencia"), ConteoFisico::referencia(QDate(2008, 3, 5))},
                                     {QStringLiteral("Comentario"), ConteoFisico::comentario(QDate(2008, 3, 5))}};
    const QString borrarTrabajo =
        QStringLiteral("DELETE FROM TransaccionesDetalleTemp WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                       "IdTransaccion = :t");
    // Milliseconds added up over the rounds, the program's in `motor` and the hand-written way's
    // in `piso`.
    double motor = 0, piso = 0;
    int vuelta = 0;
    try {
        for (auto _ : state) {
            // Two fresh numbers a round, even for the program and odd for the floor: 900002 and
            // 900003, then 900004 and 900005. The saved documents stay in the database, so a
            // reused number would make `aMano` insert the same document twice.
            const int trabajo = 900000 + 2 * ++vuelta, mano = trabajo + 1;
            const auto programa = [&] {
                ConteoFisico(cx, sesion).cargarEnSalida(trabajo, QStringLiteral("RD"));
                const auto r = GrabacionDeAjuste(cx, sesion, PoliticaDeAjuste::salida())
                                   .grabarTrabajo(cabecera, trabajo, false, trabajo);
                // A text in the result is the reason nothing was saved. It is thrown so that the
                // outer catch skips the benchmark instead of timing a save that did not happen.
                if (const auto *texto = std::get_if<QString>(&r)) throw std::runtime_error(texto->toStdString());
                if (!std::holds_alternative<GrabacionDeAjuste::Grabado>(r)) throw std::runtime_error("no grabó");
            };
            // Each way starts from the count as it was: 5 on the books of every row, nothing counted,
            // the count not yet adjusted (an adjusted count is not imported again); each takes the
            // stock to 0.
            const auto desdeElConteo = [&] {
                // The pattern, P and six more characters, picks out the seeded products; `cuadra`
                // counts with the same one, so the two must change together.
                cx.modificar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 5 WHERE IdCompania = 1 AND "
                                            "IdProducto LIKE 'P%' AND length(IdProducto) = 7"));
                cx.modificar(QStringLiteral("UPDATE ConteoFisicoDetalle SET sCantidad = 5 WHERE IdCompania = 1"));
            };
            // Demands exactly 0 in each seeded stock row: a row left untouched stays at 5 and one
            // discounted twice ends at -5, and either makes the count fall short.
            const auto cuadra = [&] {
                if (cx.valor(QStringLiteral("SELECT COUNT(*) FROM InventarioExistencias WHERE IdCompania = 1 AND "
                                            "IdProducto LIKE 'P%' AND length(IdProducto) = 7 AND Existencia = 0"))
                        .toInt() != filasDelConteo)
                    throw std::runtime_error("la existencia no cuadra");
            };
            // Taken in turns first, so that neither always finds the other's pages warm.
            QElapsedTimer reloj;
            // The benchmark's own clock stops for the resets and checks, so its time is the sum of
            // both ways; the split between them comes from `reloj`.
            state.PauseTiming();
            for (int paso = 0; paso < 2; ++paso) {
                // Round 1 runs the floor first (0 + 1 is odd), round 2 the program, round 3 the
                // floor again.
                const bool delPrograma = (paso + vuelta) % 2 == 0;
                desdeElConteo();
                state.ResumeTiming();
                reloj.start();
                if (delPrograma)
                    programa();
                else
                    aMano(cx, mano, mano);
                (delPrograma ? motor : piso) += reloj.nsecsElapsed() / 1e6;
                // Stops the clock before the check, and leaves it stopped for the next step's
                // reset.
                state.PauseTiming();
                cuadra();
            }
            // Clears both ways' work rows outside the measure, so the work table does not grow
            // from round to round.
            cx.modificar(borrarTrabajo, {{"t", trabajo}});
            cx.modificar(borrarTrabajo, {{"t", mano}});
            // The loop expects a running clock when a round ends.
            state.ResumeTiming();
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    const double n = double(state.iterations());
    state.counters["motor_ms"] = motor / n;
    state.counters["piso_ms"] = piso / n;
    // 1 means as fast as the floor, 2 twice as slow; 0 stands for a floor that was not measured.
    state.counters["motor_por_piso"] = piso > 0 ? motor / piso : 0;
}
// Each argument is a backend as an integer, which `baseDeBench` turns back into `db::Motor`.
BENCHMARK(AjustarConteo)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
