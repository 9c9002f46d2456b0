// The open documents a receipt lists for a customer with 10,000 open receivables among 1,000,000,
// on each backend: the list opening on its first chunk against the first page and the count and
// total written by hand, and the whole list read against the hand-written query over the same
// index read into the same kind of rows.
#include "BaseDeBench.h"
#include "DocumentoDeAplicacion.h"
#include "ListaPaginada.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {
constexpr int filasAbiertas = 1000000;
constexpr int delCliente = 10000;

struct Abierta {
    int IdSucursal, Id, Numero;
    QString IdMoneda, Referencia;
    QDateTime Fecha, FechaVencimiento;
    Dinero Balance;
};

const QString abiertas = QStringLiteral("FROM CxcTransacciones WHERE IdCompania = 1 AND IdCliente = :k AND IdDocumento "
                                        "IN (4, 26, 27, 7) AND Monto + TotalDebito - TotalCredito - TotalPagado > 0");

// The open rows by due date, read into rows; with `limite` only that many, in the list's whole
// order, so they are its first page.
double piso(db::Conexion &cx, size_t *leidas, int limite = 0) {
    QElapsedTimer reloj;
    reloj.start();
    QSqlQuery q(cx.baseDatos());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT IdSucursal, IdCxcTransaccion, IdMoneda, Numero, Referencia, Fecha, "
                             "FechaVencimiento, Monto + TotalDebito - TotalCredito - TotalPagado ") +
              abiertas + QStringLiteral(" ORDER BY FechaVencimiento") +
              (limite > 0 ? QStringLiteral(", IdSucursal, IdCxcTransaccion LIMIT %1").arg(limite) : QString()));
    q.bindValue(QStringLiteral(":k"), QStringLiteral("B1"));
    q.exec();
    std::vector<Abierta> r;
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(3).toInt(), q.value(2).toString(),
                     q.value(4).toString(), q.value(5).toDateTime(), q.value(6).toDateTime(),
                     Dinero::desdeVariant(q.value(7))});
    *leidas = r.size();
    return reloj.nsecsElapsed() / 1e6;
}

// What a list read a page at a time would need by hand: the first page of the lazy lists and the
// count and total of every open row in one aggregate.
double pisoDePagina(db::Conexion &cx) {
    QElapsedTimer reloj;
    reloj.start();
    size_t filasAbiertas = 0;
    piso(cx, &filasAbiertas, ListaPaginada::FilasPorPagina);
    QSqlQuery q(cx.baseDatos());
    q.prepare(QStringLiteral("SELECT COUNT(*), SUM(Monto + TotalDebito - TotalCredito - TotalPagado) ") + abiertas);
    q.bindValue(QStringLiteral(":k"), QStringLiteral("B1"));
    q.exec();
    q.next();
    benchmark::DoNotOptimize(Dinero::desdeVariant(q.value(1)));
    return reloj.nsecsElapsed() / 1e6;
}
} // namespace

static void ListarDocumentosAbiertos(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    const auto motor = db::Motor(state.range(0));
    db::Conexion &cx = base->conexion();
    const bool sqlite = motor == db::Motor::SQLite;
    cx.ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) WITH RECURSIVE n(i) AS "
                               "(SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 999) SELECT 1, 'C' || i, 'Cliente "
                               "' || i FROM n UNION ALL SELECT 1, 'B1', 'El cliente'"));
    // Due dates over 500 days; one row in 101 of the customer is paid, so 10,000 stay open.
    const QString vence = sqlite ? QStringLiteral("datetime('2026-01-01', '+' || (i % 500) || ' days')")
                                 : QStringLiteral("timestamp '2026-01-01' + (i % 500) * interval '1 day'");
    const QString fecha = sqlite ? QStringLiteral("'2026-01-01 00:00:00'") : QStringLiteral("timestamp '2026-01-01'");
    cx.ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, "
                               "Numero, strNumero, Fecha, FechaVencimiento, IdCliente, IdMoneda, Tasa, TasaL, Monto, "
                               "TotalPagado, TotalCredito, TotalDebito, Referencia, Status) WITH RECURSIVE n(i) AS "
                               "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT 1, 1, i, 4, i, 'F' || i, "
                               "%2, %3, CASE WHEN i <= %4 THEN 'B1' ELSE 'C' || (i % 1000) END, 'RD', 1, 1, 100, CASE "
                               "WHEN i <= %4 AND i % 101 = 0 THEN 100 ELSE 0 END, 0, 0, 'ref', 'A' FROM n")
                    .arg(filasAbiertas)
                    .arg(fecha, vence)
                    .arg(delCliente / 100 * 101));
    cx.ejecutar(QStringLiteral("ANALYZE"));
    Sesion sesion;
    sesion.Usuario = QStringLiteral("Admin");
    sesion.IdCompania = sesion.IdSucursal = 1;
    sesion.IdCMoneda = sesion.IdSMoneda = QStringLiteral("RD");
    DocumentoDeAplicacion doc(cx, sesion, perfilReciboDeIngreso(false));
    doc.nuevo(QDateTime(QDate(2026, 3, 1), QTime()));
    double motorMs = 0, pisoMs = 0, primeraMs = 0, paginaMs = 0;
    size_t leidas = 0, lineas = 0;
    for (auto _ : state) {
        pisoMs += piso(cx, &leidas);
        QElapsedTimer reloj;
        reloj.start();
        const int primeras = doc.abrirAbiertos(QStringLiteral("B1"));
        primeraMs += reloj.nsecsElapsed() / 1e6;
        doc.completarLectura();
        motorMs += reloj.nsecsElapsed() / 1e6;
        lineas = doc.lineas().size();
        if (lineas != leidas || primeras != DocumentoDeAplicacion::PrimerTrozo)
            state.SkipWithError("la lista no dio las filas del piso");
        paginaMs += pisoDePagina(cx);
    }
    const double n = double(state.iterations());
    state.counters["primera_ms"] = primeraMs / n;
    state.counters["pagina_piso_ms"] = paginaMs / n;
    state.counters["primera_por_piso"] = paginaMs > 0 ? primeraMs / paginaMs : 0;
    state.counters["lista_ms"] = motorMs / n;
    state.counters["piso_ms"] = pisoMs / n;
    state.counters["lista_por_piso"] = pisoMs > 0 ? motorMs / pisoMs : 0;
    state.counters["lineas"] = double(lineas);
}
BENCHMARK(ListarDocumentosAbiertos)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);
