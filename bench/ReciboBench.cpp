// A goods receipt of 200 lines saved through its engine (ids, number, header, lines, stock, costs)
// against the same statements hand-written in one transaction, in the same run, on each backend.
#include "BaseDeBench.h"
#include "GrabacionDeRecibo.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {
constexpr int lineasDelRecibo = 200;

QString codigoDelRecibo(int i) { return QStringLiteral("P%1").arg(i, 4, 10, QLatin1Char('0')); }

// Keeps the amount as a Dinero inside the variant instead of turning it into a double. The
// hand-written side reads it back with Dinero::desdeVariant.
QVariant v(Dinero d) { return QVariant::fromValue(d); }
} // namespace

static void ReciboDeMercancia(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    // Company 1 and branch 1 are also written as literals in the hand-written statements, so the
    // two sides work on the same counters and stock. The receipt uses the session's currency, RD,
    // at a rate of 1.
    Sesion s;
    s.Usuario = QStringLiteral("Admin");
    s.IdCompania = 1;
    s.IdSucursal = 1;
    s.IdCMoneda = s.IdSMoneda = QStringLiteral("RD");
    // The supplier and term the receipt's payable refers to.
    cx.ejecutar(QStringLiteral(
        "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) VALUES (1, 'S1', "
        "'Suplidor', 'LOCAL')"));
    cx.ejecutar(QStringLiteral("INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento) VALUES "
                               "(1, 'CREDITO', 'Credito', 30)"));
    // Built once, outside the measure, and read by both sides.
    std::vector<GrabacionDeRecibo::Fila> filas;
    for (int i = 1; i <= lineasDelRecibo; ++i) {
        const db::Parametros p{{"p", codigoDelRecibo(i)}};
        // Each line has its own product, so no stock or cost row is touched twice within a
        // receipt. The product is bought by the Caja, which the conversion below sets at 12 units,
        // and starts with 10 units in stock.
        cx.ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, ConInventario, "
                                   "IdProductoUnidadDeCompra, IdMonedaDeCompra, CostoPromedio) VALUES (1, :p, :p, 1, "
                                   "'Caja', 'RD', 4)"),
                    p);
        cx.ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                   "Unidad) VALUES (1, :p, 'Caja', 12)"),
                    p);
        cx.ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, "
                                   "Reserva, TrasOrden) VALUES (1, '01', :p, 10, 0, 0)"),
                    p);
        filas.push_back({{"IdAlmacen", "01"},
                         {"IdProducto", codigoDelRecibo(i)},
                         {"ProductoNombre", codigoDelRecibo(i)},
                         {"Cantidad", v(Dinero(i % 4 + 1))},
                         {"IdProductoUnidad", "Caja"},
                         {"Unidad", v(Dinero(12))},
                         {"FOB", v(Dinero(120))},
                         {"Valor", v(Dinero(120))},
                         {"Gastos", v(Dinero())},
                         {"Total", v(Dinero(120 * (i % 4 + 1)))}});
    }
    const GrabacionDeRecibo::Fila cabecera{{"IdContacto", "S1"},
                                           {"IdMoneda", "RD"},
                                           {"Tasa", v(Dinero(1))},
                                           {"IdTermino", "CREDITO"},
                                           {"Fecha", QDateTime(QDate(2026, 3, 2), QTime(0, 0))},
                                           {"FechaFactura", QDateTime(QDate(2026, 3, 2), QTime(0, 0))},
                                           {"TipoCF", "00"}};
    // Refreshes the planner's statistics after the seeding, so neither side is timed with plans
    // chosen for empty tables.
    cx.ejecutar(QStringLiteral("ANALYZE"));

    double motor = 0, mano = 0;
    // Both sides advance this same variable, so they never share a value: the first iteration uses
    // 100001 for the engine and 100002 by hand, and the tenth ends at 100020.
    int id = 100000;
    try {
        for (auto _ : state) {
            QElapsedTimer reloj;
            reloj.start();
            // Building the engine object is part of its time, as it is made anew for each receipt.
            GrabacionDeRecibo(cx, s).grabar(cabecera, filas, {}, ++id, std::nullopt, {});
            motor += reloj.nsecsElapsed() / 1e6;
            reloj.restart();
            {
                // The same writes: counters, header, and per line its row, stock and costs.
                db::Transaccion t(cx);
                const int nuevo = ++id;
                // Reserves the ids of all 200 lines with one update, where a step per line would
                // cost 200 statements.
                cx.modificar(QStringLiteral("UPDATE UltimosId SET IdTransaccionDetalle = IdTransaccionDetalle + :n "
                                            "WHERE IdCompania = 1 AND IdSucursal = 1"),
                             {{"n", lineasDelRecibo}});
                cx.modificar(QStringLiteral("UPDATE Documentos SET Numero = Numero + 1 WHERE IdCompania = 1 AND "
                                            "IdSucursal = 1 AND IdDocumento = 9"));
                // The receipt's id also serves as its number here, so the counter updated above
                // does not have to be read back.
                cx.modificar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, "
                                            "IdTransaccion, Numero, IdContacto, IdMoneda, Tasa, Status, TipoCF) VALUES "
                                            "(1, 1, 9, :t, :t, 'S1', 'RD', 1, 'A', '00')"),
                             {{"t", nuevo}});
                int n = 0;
                for (const GrabacionDeRecibo::Fila &l : filas) {
                    const QString p = l.value(QStringLiteral("IdProducto")).toString();
                    // Stock is kept in units and the receipt line in cases, so 2 cases become 24
                    // units. The detail row divides by 12 again to store the 2 cases beside its
                    // Unidad of 12.
                    const Dinero q = Dinero::desdeVariant(l.value(QStringLiteral("Cantidad"))) * Dinero(12);
                    cx.modificar(
                        QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, "
                                       "IdDocumento, IdTransaccion, IdTransaccionDetalle, IdAlmacen, "
                                       "IdProducto, Cantidad, Unidad, FOB, Valor) VALUES (1, 1, 9, :t, :n, "
                                       "'01', :p, :c, 12, 120, 120)"),
                        {{"t", nuevo}, {"n", 1000000 + nuevo * 1000 + ++n}, {"p", p}, {"c", v(q / Dinero(12))}});
                    cx.modificar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = Existencia + :q "
                                                "WHERE IdCompania = 1 AND IdAlmacen = '01' AND IdProducto = :p"),
                                 {{"q", v(q)}, {"p", p}});
                    cx.modificar(QStringLiteral("UPDATE Productos SET FechaUltCompra = :f WHERE IdCompania = 1 AND "
                                                "IdProducto = :p"),
                                 {{"f", QDateTime(QDate(2026, 3, 2), QTime(0, 0))}, {"p", p}});
                    // The cost procedure's own three statements.
                    cx.modificar(QStringLiteral("UPDATE Productos SET FOB = 10, CostoUltimo = 10, GastoUltimo = 0 "
                                                "WHERE IdCompania = 1 AND IdProducto = :p"),
                                 {{"p", p}});
                    // The read is here for its cost: it sums the stock after this line's update,
                    // as an average cost calculation needs. The average written next is a fixed 5,
                    // so this side times the statements and not the arithmetic.
                    cx.primeraFila(QStringLiteral("SELECT P.CostoPromedio, (SELECT SUM(I.Existencia) FROM "
                                                  "InventarioExistencias I WHERE I.IdCompania = P.IdCompania AND "
                                                  "I.IdProducto = P.IdProducto) FROM Productos P WHERE P.IdCompania = "
                                                  "1 AND P.IdProducto = :p"),
                                   {{"p", p}});
                    cx.modificar(QStringLiteral("UPDATE Productos SET CostoPromedio = 5 WHERE IdCompania = 1 AND "
                                                "IdProducto = :p"),
                                 {{"p", p}});
                }
                // Confirmed before the clock is read, so the commit counts in the hand-written
                // time.
                t.confirmar();
            }
            mano += reloj.nsecsElapsed() / 1e6;
        }
    } catch (const std::exception &e) {
        // The state is marked as skipped before returning, because the library does not accept a
        // benchmark that leaves its loop early otherwise.
        state.SkipWithError(e.what());
        return;
    }
    // motor_ms is the mean per receipt. The ratio uses the two totals, which gives the same result
    // as dividing the means, since both sides run once per iteration.
    const double n = double(state.iterations());
    state.counters["motor_ms"] = motor / n;
    state.counters["motor_por_mano"] = mano > 0 ? motor / mano : 0;
}
// Every iteration adds two receipts for the same 200 products, so the tables grow a little as the
// run goes on.
BENCHMARK(ReciboDeMercancia)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
