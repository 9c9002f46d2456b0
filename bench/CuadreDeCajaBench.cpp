// The cash count of one box and shift among 1,000,000 receipts (50 boxes, 20 shifts each): the
// receipts read and summed by the count, against the same data set written by hand as one query
// over the same index (the floor), on each backend.
#include "BaseDeBench.h"
#include "CuadreDeCaja.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {
// Boxes and shifts combine into 50 * 20 = 1,000 groups, so each box and shift holds 1,000 of these
// receipts.
constexpr int recibos = 1000000;

// The same data set written by hand as one statement over the same index, read whole.
double piso(db::Conexion &cx) {
    // The clock starts before the statement is prepared, so each call pays for preparing,
    // executing and reading every row.
    QElapsedTimer reloj;
    reloj.start();
    QSqlQuery q(cx.baseDatos());
    // Forward-only has to be set before the query runs; it spares the driver from keeping rows
    // already passed, which this loop never revisits.
    q.setForwardOnly(true);
    q.prepare(QStringLiteral(
        "SELECT Tu.Status, Tu.AbiertoPor, Tu.AbiertoEn, Tu.CerradoPor, Tu.CerradoEn, Cxc.Turno, Cxc.IdMoneda, "
        "Cxc.IdDocumento, D.DocumentoNombre, D.DocumentoNC, Cxc.Fecha, Cxc.Numero, Cxc.SecDeCaja, Cxc.RefDeCaja, "
        "CASE WHEN Cxc.IdDocumento = 8 THEN T.FormaDePago ELSE Cxc.FormaDePago END, Cxc.Banco, Cxc.Monto, "
        "Cxc.PagoDinamico, Cxc.IdCliente, COALESCE(T.ContactoNombre, C.ClienteNombre), Cxc.Status, (SELECT "
        "SUM(X.Descuento) FROM CxcTransaccionesDetalle X WHERE X.IdCompania = Cxc.IdCompania AND X.IdSucursal = "
        "Cxc.IdSucursal AND X.IdCxcTransaccion = Cxc.IdCxcTransaccion), T.TotalGeneral FROM CxcTransacciones Cxc "
        "INNER JOIN Clientes C ON C.IdCompania = Cxc.IdCompania AND C.IdCliente = Cxc.IdCliente INNER JOIN Documentos "
        "D ON D.IdCompania = Cxc.IdCompania AND D.IdSucursal = Cxc.IdSucursal AND D.IdDocumento = Cxc.IdDocumento "
        "LEFT JOIN Transacciones T ON T.IdCompania = Cxc.IdCompania AND T.IdSucursal = Cxc.IdSucursalLink AND "
        "T.IdDocumento = Cxc.IdDocumentoLink AND T.IdTransaccion = Cxc.IdTransaccionLink LEFT JOIN FormasDePago FP "
        "ON FP.FormaDePago = T.FormaDePago LEFT JOIN Turnos Tu ON Tu.IdCompania = Cxc.IdCompania AND Tu.IdSucursal "
        "= Cxc.IdSucursal AND Tu.IdCaja = Cxc.IdCaja AND Tu.Turno = Cxc.Turno WHERE Cxc.IdCompania = 1 AND "
        "Cxc.IdSucursal = 1 AND Cxc.IdCaja = 'CAJA7' AND Cxc.Turno = 3 AND (Cxc.IdDocumento = 6 OR (Cxc.IdDocumento "
        "= 8 AND FP.EsEfectivo = 1)) ORDER BY Cxc.Turno, Cxc.Fecha, Cxc.IdMoneda, Cxc.IdDocumento"));
    q.exec();
    // Every value is copied out, so the floor pays for fetching the columns and not just for
    // stepping through rows. The 23 is the number of columns in the SELECT list and must change
    // with it.
    std::vector<QVariant> valores;
    while (q.next())
        for (int c = 0; c < 23; ++c)
            valores.push_back(q.value(c));
    benchmark::DoNotOptimize(valores.data());
    return reloj.nsecsElapsed() / 1e6;
}
} // namespace

static void CuadreDeUnTurno(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    // Receipts name their customer as 'C' || (i % 500), so C0 to C499 must all exist: the floor
    // joins Clientes with an inner join and would drop a receipt whose customer is missing.
    cx.ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) WITH RECURSIVE n(i) AS "
                               "(SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 499) SELECT 1, 'C' || i, 'Cliente ' "
                               "|| i FROM n"));
    cx.ejecutar(QStringLiteral("INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden) VALUES ('Efectivo', 1, 1), "
                               "('Tarjeta', 0, 2)"));
    QElapsedTimer generacion;
    generacion.start();
    // Receipt i belongs to box i % 50 and shift (i / 50) % 20 + 1; one in ten is a credit note.
    cx.ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, "
                               "Numero, Fecha, IdCliente, IdMoneda, Monto, FormaDePago, Status, IdCaja, Turno, "
                               "PagoDinamico) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                               "%1) SELECT 1, 1, i, CASE WHEN i % 10 = 0 THEN 8 ELSE 6 END, i, :f, 'C' || (i % 500), "
                               "'RD', i % 1000 + 0.25, CASE WHEN i % 3 = 0 THEN 'Tarjeta' ELSE 'Efectivo' END, 'A', "
                               "'CAJA' || (i % 50), (i / 50) % 20 + 1, 0 FROM n")
                    .arg(recibos),
                {{"f", QDateTime(QDate(2024, 5, 2), QTime(9, 0))}});
    // The planner statistics are refreshed after the bulk load, so that both queries are planned
    // for the million rows now in the table.
    cx.ejecutar(QStringLiteral("ANALYZE"));
    state.counters["generacion_s"] = generacion.nsecsElapsed() / 1e9;

    Sesion sesion;
    sesion.IdCompania = 1;
    sesion.IdSucursal = 1;
    // Company 1 and branch 1 are the ones the generated receipts carry and the floor has as
    // literals.
    CuadreDeCaja cuadre(cx, sesion);
    auto filas = cuadre.filasVacias();
    double conteo = 0, suelo = 0;
    Dinero efectivo;
    // Each iteration runs both sides, so the time the library reports covers their sum; the
    // separate figures are the counters set after the loop.
    for (auto _ : state) {
        suelo += piso(cx);
        QElapsedTimer reloj;
        reloj.start();
        // Box and shift must stay equal to the literals in piso. They select i = 107, 1107, ...
        // 999107: 107 % 50 = 7 and (107 / 50) % 20 + 1 = 3. As i % 10 is 7 in all of them, the
        // 1,000 rows are receipts of document 6, each for 107.25.
        FilasEnMemoria leidos = cuadre.recibos(QStringLiteral("CAJA7"), 3);
        CuadreDeCaja::calcular(filas, leidos);
        conteo += reloj.nsecsElapsed() / 1e6;
        efectivo = filas[3].Registrado;
    }
    // A count that found nothing would look very fast; a zero amount turns the run into an error
    // instead.
    if (efectivo.esCero()) state.SkipWithError("el conteo no halló recibos");
    const double n = double(state.iterations());
    state.counters["conteo_ms"] = conteo / n;
    state.counters["conteo_por_piso"] = suelo > 0 ? conteo / suelo : 0;
}
// With the iterations fixed, the library needs no trial runs to choose a number, so the million
// rows are not generated again for calibration.
BENCHMARK(CuadreDeUnTurno)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
