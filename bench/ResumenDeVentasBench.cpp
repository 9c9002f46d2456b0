// The general summary of a month over VELMAR_BENCH_DOCUMENTOS documents (1,000,000 unless given)
// and 100,000 products: its six single-row sources as the window reads them, against hand-written
// floor queries of the same sources (the day totals in one pass, today's stock with the later
// lines grouped, the two ledgers summed at both cut-offs), on each backend.
#include "ArmadoDeConsulta.h"
#include "BaseDeBench.h"
#include "MedidaDeReporte.h"
#include "TfmRResumenDeVentas.h"

#include <benchmark/benchmark.h>

using namespace velmar;

namespace {

// Both days are included in the period. The seeding puts its documents in March 2008 and the floor
// has the end of February written in, so a change of dates must be carried to both.
const QDate desde(2008, 3, 1), hasta(2008, 3, 15);

void llenarResumen(db::Conexion &cx, int documentos, int productos) {
    const bool sqlite = cx.motor() == db::Motor::SQLite;
    // Yields the numbers 1 to %1, to be placed before the SELECT of an INSERT. The first row is
    // produced without testing the limit, so even a limit of 0 gives one row.
    const QString serie = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                         "%1) ");
    // Over the whole month, so half of the documents fall after the end day.
    const QString fecha = sqlite ? QStringLiteral("'2008-03-' || substr('0' || (i % 28 + 1), -2, 2) || 'T10:00:00'")
                                 : QStringLiteral("TIMESTAMP '2008-03-01 10:00' + (i % 28) * interval '1 day'");
    // In PostgreSQL this role stops ordinary triggers and foreign key checks for the session,
    // which makes the bulk load much cheaper. It needs a privileged user, and the default is
    // restored once the rows are in.
    if (!sqlite) cx.ejecutar(QStringLiteral("SET session_replication_role = replica"));
    cx.ejecutar(QStringLiteral("INSERT INTO Almacenes (IdCompania, IdAlmacen) VALUES (1, '01')"));
    // The code expression must agree with the one used for the detail lines below, which point to
    // P1 up to the product count.
    pruebas::sembrarCatalogo(cx, productos, QStringLiteral("'P' || i"), {"01"});
    cx.ejecutar(QStringLiteral("UPDATE Productos SET ConInventario = 1, IdMonedaDeCompra = 'RD'"));
    cx.ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) ") + serie.arg(100) +
                QStringLiteral("SELECT 1, 'C' || i, 'Cliente ' || i FROM n"));
    cx.ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) ") +
                serie.arg(10) + QStringLiteral("SELECT 1, 'S' || i, 'Suplidor ' || i, 'LOCAL' FROM n"));
    // Spreads the documents evenly over six types: i = 6 gives 4, i = 7 gives 27, and a remainder
    // of 5 falls to the ELSE, 22.
    const QString tipo = QStringLiteral("CASE i % 6 WHEN 0 THEN 4 WHEN 1 THEN 27 WHEN 2 THEN 9 WHEN 3 THEN 19 WHEN 4 "
                                        "THEN 20 ELSE 22 END");
    cx.ejecutar(
        QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, Numero, "
                       "Fecha, IdContacto, IdMoneda, TotalGeneral, TotalDescuento, Status) ") +
        serie.arg(documentos) +
        QStringLiteral("SELECT 1, 1, %1, i, i, %2, 'C' || (i % 100 + 1), 'RD', 100, 0, 'A' FROM n").arg(tipo, fecha));
    // One line per document, with a Total of 100 equal to the header's. The floor relies on this,
    // as it adds header totals after joining the lines and a second line would count its header
    // twice. With 100,000 products, transaction 1 goes to P2 and transaction 100000 back to P1.
    cx.ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                               "IdTransaccionDetalle, IdAlmacen, IdProducto, Cantidad, Unidad, Valor, Descuento, "
                               "Total) SELECT IdCompania, IdSucursal, IdDocumento, IdTransaccion, 1, '01', 'P' || "
                               "(IdTransaccion % %1 + 1), 1, 1, 100, 0, 100 FROM Transacciones")
                    .arg(productos));
    // The two ledgers differ in their name prefix, the contact column and the document types, so
    // one statement serves both. Every fourth row gets type 6 or 10, which the floor's balances
    // subtract, and the others 4 or 9, which they add: 2,500 against 7,500 rows of 100 in each
    // ledger.
    for (const char *libro : {"Cxc", "Cxp"}) {
        const bool cxc = QLatin1String(libro) == QLatin1String("Cxc");
        cx.ejecutar(
            QStringLiteral("INSERT INTO %1Transacciones (IdCompania, IdSucursal, Id%1Transaccion, IdDocumento, "
                           "Numero, Fecha, %2, IdMoneda, Monto, TotalPagado, TotalCredito, TotalDebito, "
                           "TotalDescuento, Status) ")
                .arg(QLatin1String(libro), cxc ? QStringLiteral("IdCliente") : QStringLiteral("IdSuplidor")) +
            serie.arg(10000) +
            QStringLiteral("SELECT 1, 1, i, CASE WHEN i % 4 = 0 THEN %1 ELSE %2 END, i, %3, %4, 'RD', 100, 0, "
                           "0, 0, 0, 'A' FROM n")
                .arg(cxc ? 6 : 10)
                .arg(cxc ? 4 : 9)
                .arg(fecha, cxc ? QStringLiteral("'C' || (i % 100 + 1)") : QStringLiteral("'S' || (i % 10 + 1)")));
    }
    if (!sqlite) cx.ejecutar(QStringLiteral("SET session_replication_role = DEFAULT"));
    cx.ejecutar(QStringLiteral("ANALYZE"));
}

// The same figures written by hand, each source read once.
std::vector<ConsultaReporte> pisos() {
    // The upper limit is the day after the end and is compared with <, so 15 March counts in full,
    // including its documents of 10:00.
    const db::Parametros periodo{{"d", desde}, {"h", hasta.addDays(1)}};
    std::vector<ConsultaReporte> r;
    // Sales come from the line totals, while the other two sums take the header totals, with types
    // 19, 20 and 22 turned negative. One pass over the joined period gives all three.
    r.push_back({QStringLiteral("SELECT SUM(CASE WHEN H.IdDocumento IN (4, 27) THEN D.Total ELSE 0 END), "
                                "SUM(CASE WHEN H.IdDocumento = 9 THEN H.TotalGeneral ELSE 0 END), SUM(CASE WHEN "
                                "H.IdDocumento IN (19, 20, 22) THEN -H.TotalGeneral ELSE 0 END) FROM Transacciones H "
                                "JOIN TransaccionesDetalle D ON D.IdCompania = H.IdCompania AND D.IdSucursal = "
                                "H.IdSucursal AND D.IdDocumento = H.IdDocumento AND D.IdTransaccion = H.IdTransaccion "
                                "WHERE H.IdCompania = 1 AND H.IdSucursal = 1 AND H.Fecha >= :d AND H.Fecha < :h AND "
                                "H.Status <> 'N'"),
                 periodo,
                 {},
                 false});
    for (const char *libro : {"Cxc", "Cxp"})
        r.push_back({QStringLiteral("SELECT SUM(Monto) FROM %1Transacciones WHERE IdCompania = 1 AND IdSucursal = 1 "
                                    "AND Fecha >= :d AND Fecha < :h AND Status <> 'N'")
                         .arg(QLatin1String(libro)),
                     periodo,
                     {},
                     false});
    // Goes back from today's stock by taking off what moved after the end day. Outgoing types
    // count as -1, so with 10 in stock and one unit sold later, Movido is -1 and the stock at the
    // date is 11. The LEFT JOIN and COALESCE keep products with no later movement. Grouping the
    // movements first reads them once and not once per product.
    r.push_back({QStringLiteral("SELECT SUM((E.Existencia - COALESCE(M.Movido, 0)) * P.CostoPromedio) FROM "
                                "InventarioExistencias E JOIN Productos P ON P.IdCompania = E.IdCompania AND "
                                "P.IdProducto = E.IdProducto LEFT JOIN (SELECT D.IdAlmacen, D.IdProducto, SUM(CASE "
                                "WHEN H.IdDocumento IN (4, 27, 18, 22) THEN -1 ELSE 1 END * D.Cantidad * D.Unidad) AS "
                                "Movido FROM Transacciones H JOIN TransaccionesDetalle D ON D.IdCompania = "
                                "H.IdCompania AND D.IdSucursal = H.IdSucursal AND D.IdDocumento = H.IdDocumento AND "
                                "D.IdTransaccion = H.IdTransaccion WHERE H.IdCompania = 1 AND H.Fecha >= :h AND "
                                "H.IdDocumento IN (4, 27, 18, 22, 9, 17, 19) GROUP BY D.IdAlmacen, D.IdProducto) M ON "
                                "M.IdAlmacen = E.IdAlmacen AND M.IdProducto = E.IdProducto WHERE E.IdCompania = 1"),
                 {{"h", hasta.addDays(1)}},
                 {},
                 false});
    // Balances at the end day and at the end of the previous month, the 29th because 2008 is a
    // leap year. The seeded rows all fall in March, so the earlier cut-off sums nothing, but an
    // aggregate without GROUP BY still returns one row, holding null.
    for (const QDate &corte : {hasta, QDate(2008, 2, 29)})
        for (const char *libro : {"Cxc", "Cxp"})
            r.push_back({QStringLiteral("SELECT SUM(CASE WHEN IdDocumento IN (6, 66, 8, 10, 14) THEN -1 ELSE 1 END * "
                                        "(Monto - TotalPagado)) FROM %1Transacciones WHERE IdCompania = 1 AND "
                                        "IdSucursal = 1 AND Fecha < :s")
                             .arg(QLatin1String(libro)),
                         {{"s", corte.addDays(1)}},
                         {},
                         false});
    return r;
}

} // namespace

static void ResumenDeVentas(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    const int documentos = pruebas::documentosDeBench();
    // One product for every ten documents: 1,000,000 give 100,000. The minimum of 1 keeps the
    // modulo in the detail lines from dividing by zero when there are fewer than ten documents.
    llenarResumen(cx, documentos, std::max(1, documentos / 10));
    const db::Motor m = cx.motor();
    // The order here must match the counter names in fuentes, which are taken by position. A
    // source added without its name would index past the end of that array.
    const std::vector<ConsultaReporte> reporte{consultaResumenDeVentas(1, 1, desde, hasta),
                                               resumenInventarioALaFecha(m, 1, hasta),
                                               resumenCuentasPorCobrarALaFecha(m, 1, 1, hasta),
                                               resumenCuentasPorCobrarALaFecha(m, 1, 1, finDelMesAnterior(hasta)),
                                               resumenCuentasPorPagarALaFecha(m, 1, 1, hasta),
                                               resumenCuentasPorPagarALaFecha(m, 1, 1, finDelMesAnterior(hasta))};
    // The floor has eight queries against the report's six sources, so the two are compared by
    // their total times and not in pairs.
    const std::vector<ConsultaReporte> mano = pisos();
    double reporteMs = 0, pisoMs = 0;
    std::vector<double> fuenteMs(reporte.size());
    size_t filas = 0;
    for (auto _ : state) {
        for (const ConsultaReporte &c : mano)
            pisoMs += pruebas::medirConsulta(cx, c, &filas);
        for (size_t i = 0; i < reporte.size(); ++i) {
            const double ms = pruebas::medirConsulta(cx, reporte[i], &filas);
            fuenteMs[i] += ms;
            reporteMs += ms;
            // Each source is a single-row summary, so any other count means the wrong thing was
            // timed. SkipWithError does not leave the loop: the remaining sources of this
            // iteration still run.
            if (filas != 1) state.SkipWithError("una fuente del resumen no dio una fila");
        }
    }
    const double n = double(state.iterations());
    // Each source's share, to see which one weighs.
    const char *fuentes[] = {"ventas_ms", "inventario_ms", "cxc_ms", "cxc_anterior_ms", "cxp_ms", "cxp_anterior_ms"};
    for (size_t i = 0; i < fuenteMs.size(); ++i)
        state.counters[fuentes[i]] = fuenteMs[i] / n;
    // The sum of the six sources above, as a mean per iteration. The ratio below is taken from the
    // totals and is 0 if the floor took no measurable time.
    state.counters["reporte_ms"] = reporteMs / n;
    state.counters["piso_ms"] = pisoMs / n;
    state.counters["reporte_por_piso"] = pisoMs > 0 ? reporteMs / pisoMs : 0;
}
// Three iterations are enough because each one reads every source over the whole seeded database.
// Seeding happens before the loop and is not counted.
BENCHMARK(ResumenDeVentas)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
