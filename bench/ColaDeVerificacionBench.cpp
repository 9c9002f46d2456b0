// The first page of the invoices awaiting dispatch verification over 1,000,000 invoices and sales
// (one in a hundred pending), as the queue reads it into its list, against the same page by a
// hand-written query on the index (the floor), on each backend.
#include "BaseDeBench.h"
#include "ListaPaginada.h"
#include "TfmNotificacionFacturasPendientesDeVerificacion.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace velmar;

static void ColaDeVerificacion(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    const int documentos = pruebas::documentosDeBench();
    // One row in three is document 27 and one in a hundred is pending, so in each 300 rows the
    // pending ones are 100 and 200 as document 4 and 300 as document 27. The doubled percent signs
    // become single ones after arg() has put in the row count.
    cx.ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, Numero, "
                               "strNumero, IdContacto, ContactoNombre, Fecha, Status, VerificadoPor, AgregadoPor) "
                               "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "SELECT 1, 1, CASE WHEN i %% 3 = 0 THEN 27 ELSE 4 END, i, i, 'F-' || i, 'C1', "
                               "'Cliente', '2026-01-01', 'A', CASE WHEN i %% 100 = 0 THEN '' ELSE 'Almacen' END, "
                               "'Caja' FROM n")
                    .arg(documentos)
                    .replace(QStringLiteral("%%"), QStringLiteral("%")));
    cx.ejecutar(QStringLiteral("ANALYZE"));
    // Company 1 and branch 1, the same values the floor's text carries as literals; the two must
    // select the same rows.
    const auto filtro = TfmNotificacionFacturasPendientesDeVerificacion::porNotificar(1, 1);
    // Sorted by document first, so the page opens with document 4: rows 100, 200, 400, 500,
    // skipping 300, which is a 27.
    const QString pagina = cx.dialecto().limite(
        QStringLiteral("SELECT IdCompania, IdSucursal, IdDocumento, IdTransaccion, Numero, strNumero, IdContacto, "
                       "ContactoNombre, Fecha, AgregadoPor FROM Transacciones WHERE IdCompania = 1 AND IdSucursal = "
                       "1 AND Status = 'A' AND VerificadoPor = '' AND IdDocumento IN (4, 27) ORDER BY IdDocumento, "
                       "IdTransaccion"),
        ListaPaginada::FilasPorPagina);
    using Cola = TfmNotificacionFacturasPendientesDeVerificacion;
    double lista = 0, piso = 0;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        {
            QSqlQuery q(cx.baseDatos());
            q.setForwardOnly(true);
            // Prepared anew in each iteration and timed, because the list opposite is also built
            // and opened from nothing each time.
            q.prepare(pagina);
            if (!q.exec()) state.SkipWithError(q.lastError().text().toStdString().c_str());
            QString texto;
            // Each of the ten columns is turned into text, as the list's texto() gives it, so the
            // conversion counts on both sides.
            while (q.next())
                for (int c = 0; c < 10; ++c)
                    texto = q.value(c).toString();
            benchmark::DoNotOptimize(texto.data());
        }
        // In seconds, and read after the block closes, so releasing the query is included; the
        // list's own destruction is counted likewise below.
        piso += reloj.nsecsElapsed() / 1e9;
        reloj.restart();
        {
            // A new list per iteration, so no rows held from an earlier one can answer for the
            // page.
            ListaPaginada l(cx, Cola::columnas());
            TfmCola::abrir(l, filtro, Cola::clave());
            QString texto;
            for (int r = 0; r < l.rowCount(); ++r)
                for (int c = 0; c < l.columnCount(); ++c)
                    texto = l.texto(r, c);
            benchmark::DoNotOptimize(texto.data());
            if (l.rowCount() != ListaPaginada::FilasPorPagina) state.SkipWithError("no se leyó una página");
        }
        lista += reloj.nsecsElapsed() / 1e9;
    }
    // The library divides by the iterations: a sum of 0.5 s over 100 of them shows as 5 ms.
    state.counters["lista_ms"] = benchmark::Counter(lista * 1000, benchmark::Counter::kAvgIterations);
    state.counters["piso_ms"] = benchmark::Counter(piso * 1000, benchmark::Counter::kAvgIterations);
    state.counters["lista_por_piso"] = piso > 0 ? lista / piso : 0;
}
BENCHMARK(ColaDeVerificacion)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(100);
