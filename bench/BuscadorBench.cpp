// The document finder over 1,000,000 documents: one number, and one month of one document type,
// against the hand-written query over the same index (the floor), on each backend.
#include "BaseDeBench.h"
#include "BuscadorDocumentos.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {
constexpr int documentos = 1000000;

double piso(db::Conexion &cx, const QString &condicion, const db::Parametros &p) {
    QElapsedTimer reloj;
    reloj.start();
    QSqlQuery q(cx.baseDatos());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT IdCompania, IdSucursal, IdTransaccion, Numero, Fecha, IdContacto, ContactoNombre, "
                             "Referencia, TotalGeneral FROM Transacciones WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                             "IdDocumento = 4 AND ") +
              condicion);
    for (const auto &x : p)
        q.bindValue(u':' + x.nombre, x.valor);
    q.exec();
    std::vector<QVariant> valores;
    while (q.next())
        for (int c = 0; c < 9; ++c)
            valores.push_back(q.value(c));
    benchmark::DoNotOptimize(valores.data());
    return reloj.nsecsElapsed() / 1e6;
}
} // namespace

static void BuscarDocumentos(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    const auto motor = db::Motor(state.range(0));
    db::Conexion &cx = base->conexion();
    // Four document types in turn, a thousand documents a day.
    const QString fecha = motor == db::Motor::SQLite
                              ? QStringLiteral("date('2022-01-01', '+' || (i / 1000) || ' days')")
                              : QStringLiteral("DATE '2022-01-01' + (i / 1000)");
    cx.ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, Numero, "
                               "Fecha, IdContacto, ContactoNombre, Referencia, TotalGeneral) WITH RECURSIVE n(i) AS "
                               "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT 1, 1, CASE i % 4 WHEN 0 "
                               "THEN 4 WHEN 1 THEN 27 WHEN 2 THEN 6 ELSE 2 END, i, i, %2, 'C' || (i % 500), 'Cliente ' "
                               "|| (i % 500), 'R', i % 1000 FROM n")
                    .arg(documentos)
                    .arg(fecha));
    cx.ejecutar(QStringLiteral("ANALYZE"));
    BuscadorDocumentos buscador(cx, 1, 1);
    const QDate desde(2023, 3, 1), hasta(2023, 3, 31);
    const int numero = 400000; // a type-4 document
    double porNumero = 0, pisoNumero = 0, porMes = 0, pisoMes = 0;
    size_t filasMes = 0;
    for (auto _ : state) {
        pisoNumero += piso(cx, QStringLiteral("Numero = :n"), {{"n", numero}});
        QElapsedTimer reloj;
        reloj.start();
        const auto uno = buscador.leer(buscador.porNumero(BuscadorDocumentos::Tipo::Transacciones, 4, numero));
        porNumero += reloj.nsecsElapsed() / 1e6;
        if (uno.size() != 1) state.SkipWithError("no se halló el número");

        pisoMes += piso(cx, QStringLiteral("Fecha >= :d AND Fecha < :h ORDER BY Fecha DESC, Numero DESC"),
                        {{"d", desde}, {"h", hasta.addDays(1)}});
        reloj.restart();
        const auto mes =
            buscador.leer(buscador.consulta({BuscadorDocumentos::Tipo::Transacciones, 4, desde, hasta, {}}));
        porMes += reloj.nsecsElapsed() / 1e6;
        filasMes = mes.size();
    }
    const double n = double(state.iterations());
    state.counters["numero_ms"] = porNumero / n;
    state.counters["numero_por_piso"] = pisoNumero > 0 ? porNumero / pisoNumero : 0;
    state.counters["mes_ms"] = porMes / n;
    state.counters["mes_por_piso"] = pisoMes > 0 ? porMes / pisoMes : 0;
    state.counters["filas_mes"] = double(filasMes);
}
BENCHMARK(BuscarDocumentos)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
