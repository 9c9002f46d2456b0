// The parameter form of a catalogue report with a customer look-up over 100,000 customers, from
// loading the report's rows until the look-up's first page of choices is there, against the
// hand-written read of that page (the floor), on each backend.
#include "BaseDeBench.h"
#include "ListaPaginada.h"
#include "TDM.h"
#include "TfmRepParam.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {
constexpr int clientes = 100000;
}

static void FormaDeReporteConBusquedaDeClientes(benchmark::State &state) {
    auto base = baseDeBench(state, Contenido::Completa);
    if (!base) return;
    QTemporaryDir dir;
    TDM tdm;
    if (!conectarDataModule(tdm, *base, dir.path())) return state.SkipWithError("sin conexión");
    tdm.CrearParametrosReporte();
    db::Conexion &cx = tdm.Velmar();
    const QString codigo = cx.motor() == db::Motor::SQLite ? QStringLiteral("'C' || substr('000000' || i, -6, 6)")
                                                           : QStringLiteral("'C' || lpad(i::text, 6, '0')");
    cx.ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) WITH RECURSIVE n(i) AS "
                               "(SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT 1, %2, 'Cliente ' || i "
                               "FROM n")
                    .arg(clientes)
                    .arg(codigo));
    cx.ejecutar(QStringLiteral("ANALYZE"));
    cx.ejecutar(QStringLiteral("INSERT INTO Reportes (idReporte, Tipo, idPadre, Nombre, Modulo, Reporte) VALUES (100, "
                               "'R', 2, 'Ventas por Cliente', 'Ventas', 'Ventas.vrep')"));
    cx.ejecutar(
        QStringLiteral("INSERT INTO DetReportes (idReporte, Titulo, Tipo, PorDefecto, Opciones, Tabla, CrValor, "
                       "Visible, LkFtCompania, LkFtSucursal) VALUES (100, 'Cliente', 'LK*', 'IdCliente', "
                       "'ClienteNombre', 'Clientes', 'pCliente', 1, 1, 0)"));
    double formaMs = 0, pisoMs = 0;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        {
            TfmRepParam forma(tdm);
            forma.Cargar(QStringLiteral("100"));
            auto *lista = forma.pnParametros->findChild<QComboBox *>();
            if (!lista || lista->count() != ListaPaginada::FilasPorPagina)
                state.SkipWithError("la búsqueda no mostró su primera página");
            formaMs += reloj.nsecsElapsed() / 1e6;
        }
        reloj.restart();
        QSqlQuery q(cx.baseDatos());
        q.setForwardOnly(true);
        q.prepare(cx.dialecto().limite(QStringLiteral("SELECT IdCliente, ClienteNombre FROM Clientes WHERE IdCompania "
                                                      "= :c ORDER BY ClienteNombre, IdCliente"),
                                       ListaPaginada::FilasPorPagina));
        q.bindValue(QStringLiteral(":c"), 1);
        q.exec();
        std::vector<std::pair<QString, QString>> filas;
        while (q.next())
            filas.emplace_back(q.value(0).toString(), q.value(1).toString());
        pisoMs += reloj.nsecsElapsed() / 1e6;
        if (filas.size() != size_t(ListaPaginada::FilasPorPagina)) state.SkipWithError("el piso no leyó la página");
    }
    const double n = double(state.iterations());
    state.counters["forma_ms"] = formaMs / n;
    state.counters["piso_ms"] = pisoMs / n;
    state.counters["forma_por_piso"] = pisoMs > 0 ? formaMs / pisoMs : 0;
    cx.cerrar();
}
BENCHMARK(FormaDeReporteConBusquedaDeClientes)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
