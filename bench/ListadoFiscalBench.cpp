// The sales listing of a year rebuilt and written to its file, among 1,000,000 invoices over
// about three years, against the floor: one hand-written INSERT ... SELECT on the same date range
// and a plain write of its rows, on each backend. VELMAR_BENCH_DOCUMENTOS gives a smaller database
// for a quick run.
#include "BaseDeBench.h"
#include "ListadoFiscal.h"
#include "sp_ncf_Remisiones.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {

void llenarListado(db::Conexion &cx, int total) {
    const bool sqlite = cx.motor() == db::Motor::SQLite;
    // Invoice i falls i % 1000 days after 2024-01-01. As 2024 has 366 days, remainders 366 to 730
    // land in 2025: 365 of every 1,000 invoices, or 365,000 out of 1,000,000.
    const QString fecha = sqlite ? QStringLiteral("datetime('2024-01-01', '+' || (i % 1000) || ' days')")
                                 : QStringLiteral("timestamp '2024-01-01' + (i % 1000) * interval '1 day'");
    const QString serie = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                         "%1) ");
    // Without its dashes this number is 101010101, the one the listing's key and the floor use.
    cx.ejecutar(QStringLiteral("UPDATE Sucursales SET RNC = '101-01010-1', EmiteNCF = 1 WHERE IdCompania = 1"));
    cx.ejecutar(QStringLiteral("UPDATE Companias SET IdMoneda = 'RD' WHERE IdCompania = 1"));
    cx.ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, RNC) ") + serie.arg(1000) +
                QStringLiteral("SELECT 1, 'C' || i, 'Cliente ' || i, '1-01-' || (10000 + i) FROM n"));
    // Even numbers become document 4 and odd ones 27, both inside the floor's filter. The customer
    // is i % 1000 + 1, so 999 gives C1000 and 1000 gives C1, always one of the thousand just
    // inserted. The last arg applies to its own literal, not to the joined text, so the date can
    // reuse %1.
    cx.ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                               "IdMoneda, Fecha, Numero, strNumero, IdContacto, ContactoNombre, pctImpuesto, "
                               "TotalImpuesto, TotalGeneral, Status, NCF, Tasa, TasaL, AgregadoPor) ") +
                serie.arg(total) +
                QStringLiteral("SELECT 1, 1, CASE i % 2 WHEN 0 THEN 4 ELSE 27 END, i, 'RD', %1, i, 'F' || i, 'C' || "
                               "(i % 1000 + 1), '', 18, 18, 118, 'A', 'A0100100101' || (10000000 + i), 1, 1, 'Admin' "
                               "FROM n")
                    .arg(fecha));
    cx.ejecutar(QStringLiteral("ANALYZE"));
}

// The floor: the same rows by one statement, then each written as a line.
void piso(db::Conexion &cx, const QString &ruta, size_t *filas) {
    // Half-open range: from the first day of 2025 up to, but not including, the first of 2026, so
    // any hour on 31 December still counts.
    const db::Parametros p{{"d", QDate(2025, 1, 1)}, {"h", QDate(2026, 1, 1)}};
    // Code 999 marks the floor's own rows. Deleting them first stops a second pass from counting
    // the first one's rows again, and the deletion is part of the floor's time.
    cx.ejecutar(QStringLiteral("DELETE FROM ncf_RemisionesDetalle WHERE Codigo_Informacion = '999'"));
    // The date is stored as a whole number, 2025-03-09 becoming 20250309, through each engine's
    // own function. The amount is the total less its tax, 118 - 18 = 100.
    cx.ejecutar(QStringLiteral("INSERT INTO ncf_RemisionesDetalle (IdCompania, Codigo_Informacion, "
                               "Rnc_Cedula_Empresa, Periodo, Rnc_Cedula_Contacto, Tipo_Identificacion_Contacto, "
                               "Numero_Comprobante_Fiscal, Fecha_Comprobante, Itbis_Facturado, Monto_Facturado) "
                               "SELECT 1, '999', '101010101', 2025, REPLACE(C.RNC, '-', ''), '1', H.NCF, ") +
                    (cx.motor() == db::Motor::SQLite
                         ? QStringLiteral("CAST(strftime('%Y%m%d', H.Fecha) AS INTEGER)")
                         : QStringLiteral("CAST(TO_CHAR(H.Fecha, 'YYYYMMDD') AS INTEGER)")) +
                    QStringLiteral(", H.TotalImpuesto, H.TotalGeneral - H.TotalImpuesto FROM Transacciones H JOIN "
                                   "Clientes C ON C.IdCompania = H.IdCompania AND C.IdCliente = H.IdContacto WHERE "
                                   "H.IdCompania = 1 AND H.IdDocumento IN (4, 27) AND H.Fecha >= :d AND H.Fecha < :h"),
                p);
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    *filas = 0;
    cx.recorrer(QStringLiteral("SELECT Rnc_Cedula_Contacto, Numero_Comprobante_Fiscal, Fecha_Comprobante, "
                               "Itbis_Facturado, Monto_Facturado FROM ncf_RemisionesDetalle WHERE Codigo_Informacion "
                               "= '999' ORDER BY IdRegistro"),
                {}, [&](const QSqlQuery &q) {
                    f.write((q.value(0).toString() + q.value(1).toString() + q.value(2).toString() +
                             q.value(3).toString() + q.value(4).toString() + QStringLiteral("\r\n"))
                                .toLatin1());
                    ++*filas;
                });
}

} // namespace

static void ListadoDeVentasDelAno(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    llenarListado(cx, pruebas::documentosDeBench());
    QTemporaryDir carpeta;
    // 607, 2025 and the company must agree with the arguments passed to sp_ncf_Remisiones below,
    // or the file would be built from a listing other than the one just rebuilt.
    const ClaveListado k{1, 607, QStringLiteral("101010101"), QStringLiteral("2025")};
    double listadoMs = 0, pisoMs = 0, reconstruirMs = 0, escribirMs = 0;
    size_t filasPiso = 0;
    qsizetype bytes = 0;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        piso(cx, carpeta.filePath(QStringLiteral("piso.txt")), &filasPiso);
        pisoMs += reloj.nsecsElapsed() / 1e6;
        reloj.restart();
        db::sp_ncf_Remisiones(cx, 1, k.rnc, 607, 2025);
        // An intermediate reading: the clock isn't restarted, so listado_ms also takes in building
        // the file's bytes and writing them, and exceeds reconstruir_ms plus escribir_ms by about
        // the time archivoListado takes.
        reconstruirMs += reloj.nsecsElapsed() / 1e6;
        const ArchivoFiscal a = archivoListado(cx, k);
        QElapsedTimer escritura;
        escritura.start();
        QString error;
        // The write is tried only when the listing came out well, as || stops at the first
        // condition that holds.
        if (!a.ok() || !guardarArchivoFiscal(carpeta.filePath(QStringLiteral("Ventas.txt")), a.bytes, &error))
            state.SkipWithError("el listado no se escribió");
        escribirMs += escritura.nsecsElapsed() / 1e6;
        listadoMs += reloj.nsecsElapsed() / 1e6;
        bytes = a.bytes.size();
        // The size stands in for the row count: 48 bytes plus 84 per row, so 365 rows must give 48
        // + 30,660 = 30,708. An empty floor is refused separately, since with no rows a file of 48
        // bytes would pass.
        if (filasPiso == 0 || bytes != 48 + qsizetype(filasPiso) * 84)
            state.SkipWithError("el listado no dio las filas del piso");
    }
    const double n = double(state.iterations());
    state.counters["listado_ms"] = listadoMs / n;
    state.counters["piso_ms"] = pisoMs / n;
    state.counters["reconstruir_ms"] = reconstruirMs / n;
    state.counters["escribir_ms"] = escribirMs / n; // the file replaced whole, synced to disk
    state.counters["listado_por_piso"] = pisoMs > 0 ? listadoMs / pisoMs : 0;
    state.counters["filas"] = double(filasPiso);
}
BENCHMARK(ListadoDeVentasDelAno)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
