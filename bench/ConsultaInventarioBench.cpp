// The inventory query's stock grid over 100,000 products in 5 warehouses: its first page unfiltered
// (by sale name) and filtered by the code prefix "AB", against the hand-written query of the same
// columns over the plain indexes (the floor), on each backend; and, reported beside them, until the footer shows
// its row count, against the floor's page and count. Driven through the window's "Filtrar".
#include "BaseDeBench.h"
#include "ListaPaginada.h"
#include "TfmConsultaInventario.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {
constexpr int productosConsultados = 100000;

// The code range " AND P.<columna> >= :d AND P.<columna> < :h" when `desde` is given, and the
// floor's statement with it run.
QString rango(const QString &columna, const QString &desde) {
    return desde.isEmpty() ? QString() : QStringLiteral(" AND P.%1 >= :d AND P.%1 < :h").arg(columna);
}
QSqlQuery ejecutarPiso(db::Conexion &cx, const QString &sql, const QString &desde, const QString &hasta) {
    QSqlQuery q(cx.baseDatos());
    q.setForwardOnly(true);
    q.prepare(sql);
    if (!desde.isEmpty()) {
        q.bindValue(QStringLiteral(":d"), desde);
        q.bindValue(QStringLiteral(":h"), hasta);
    }
    q.exec();
    return q;
}

// Every column the grid shows or keeps for the current row, class and category names included,
// as plainly as they can be read.
constexpr int columnasPiso = 27;
QString sqlPiso(const QString &columna, const QString &desde) {
    return QStringLiteral(
               "SELECT P.IdProducto, P.NombreDeVenta, P.Ubicacion, E.TrasOrden, E.Existencia, P.FOB, P.CostoPromedio, "
               "P.IdMonedaDeCompra, P.Precio, P.IdMoneda, P.PrecioMinimo, P.ConImpuesto, E.IdAlmacen, P.UPCCode, "
               "CL.ProductoClaseNombre, CA.ProductoCategoriaNombre, P.NombreDeCompra, E.Reserva, P.AgregadoPor, "
               "P.AgregadoEn, P.ModificadoPor, P.ModificadoEn, P.Descripcion, P.Peso, P.PesoUnidad, P.Volumen, "
               "P.ConFactor FROM Productos P JOIN InventarioExistencias E ON E.IdCompania = P.IdCompania AND "
               "E.IdProducto = P.IdProducto LEFT JOIN ProductosClases CL ON CL.IdCompania = P.IdCompania AND "
               "CL.IdProductoClase = P.IdProductoClase LEFT JOIN ProductosCategorias CA ON CA.IdCompania = "
               "P.IdCompania AND CA.IdProductoClase = P.IdProductoClase AND CA.IdProductoCategoria = "
               "P.IdProductoCategoria WHERE P.IdCompania = 1 AND P.Activo = 1") +
           rango(columna, desde) + QStringLiteral(" ORDER BY P.%1, P.IdProducto, E.IdAlmacen LIMIT 50").arg(columna);
}

double pisoDeConsulta(db::Conexion &cx, const QString &columna, const QString &desde, const QString &hasta) {
    QElapsedTimer reloj;
    reloj.start();
    QSqlQuery q = ejecutarPiso(cx, sqlPiso(columna, desde), desde, hasta);
    std::vector<QVariant> valores;
    while (q.next())
        for (int c = 0; c < columnasPiso; ++c)
            valores.push_back(q.value(c));
    benchmark::DoNotOptimize(valores.data());
    return reloj.nsecsElapsed() / 1e6;
}

// The hand-written count of the same rows over the same indexes.
double pisoCuenta(db::Conexion &cx, const QString &columna, const QString &desde, const QString &hasta) {
    QElapsedTimer reloj;
    reloj.start();
    QSqlQuery q = ejecutarPiso(cx,
                               QStringLiteral("SELECT COUNT(*) FROM Productos P JOIN InventarioExistencias E ON "
                                              "E.IdCompania = P.IdCompania AND E.IdProducto = P.IdProducto WHERE "
                                              "P.IdCompania = 1 AND P.Activo = 1") +
                                   rango(columna, desde),
                               desde, hasta);
    q.next();
    benchmark::DoNotOptimize(q.value(0).toInt());
    return reloj.nsecsElapsed() / 1e6;
}

// The grid's own query alone, through the lazy list: the rest of "Filtrar" is the window's.
double lista(db::Conexion &cx, ListaPaginada &l, const QString &columna, const QString &texto) {
    QElapsedTimer reloj;
    reloj.start();
    const FiltroExistencia f = filtroExistencia(cx.dialecto(), columna, texto);
    db::Parametros p{{"IdCompania", 1}};
    p.insert(p.end(), f.parametros.begin(), f.parametros.end());
    l.consultar(selectExistencia(cx.dialecto(), f.condicion, false), p, f.orden);
    return reloj.nsecsElapsed() / 1e6;
}

struct Tiempos {
    double pagina = 0, pie = 0;
};

// "Filtrar" in the window with `texto` in the search box: until the first page is there (the grid
// paints it next), and until the footer shows its count, events handled as the window's loop does.
Tiempos filtrar(benchmark::State &state, TfmConsultaInventario &w, const QString &texto, const QString &pie) {
    w.txtBuscar->setText(texto);
    QElapsedTimer reloj;
    reloj.start();
    w.Filtrar();
    Tiempos t;
    t.pagina = reloj.nsecsElapsed() / 1e6;
    while (w.lblProductos->text().isEmpty())
        QCoreApplication::processEvents();
    t.pie = reloj.nsecsElapsed() / 1e6;
    if (w.qrExistencia->filasLeidas() != ListaPaginada::FilasPorPagina) state.SkipWithError("sin primera página");
    if (w.lblProductos->text() != pie) state.SkipWithError(("pie " + w.lblProductos->text()).toStdString().c_str());
    return t;
}
} // namespace

static void ConsultaDeInventario(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    QTemporaryDir dir;
    TDM tdm;
    if (!pruebas::conectarDataModule(tdm, *base, dir.path())) return state.SkipWithError("sin conexión");
    tdm.Sesion.PuedeVerCostos = true;
    db::Conexion &cx = tdm.Velmar();
    // A fifth of the codes start with "AB".
    pruebas::sembrarCatalogo(cx, productosConsultados,
                             QStringLiteral("CASE i % 5 WHEN 0 THEN 'AB' ELSE 'CD' END || ") +
                                 pruebas::numeroDeSeisCifras(cx),
                             {"01", "02", "03", "04", "05"});
    ListaPaginada soloLista(cx, columnasExistencia(QStringLiteral("#,##0")));
    double consulta = 0;
    double todos = 0, pisoTodos = 0, ab = 0, pisoAb = 0, pieTodos = 0, pisoPieTodos = 0, pieAb = 0, pisoPieAb = 0;
    {
        TfmConsultaInventario w(tdm);
        for (auto _ : state) {
            // Opened by sale name, then by code after ticking the serial reading.
            w.leerSeriales(false);
            const double pagina = pisoDeConsulta(cx, QStringLiteral("NombreDeVenta"), {}, {});
            pisoTodos += pagina;
            pisoPieTodos += pagina + pisoCuenta(cx, QStringLiteral("NombreDeVenta"), {}, {});
            const Tiempos t = filtrar(state, w, {}, QStringLiteral("Productos = 500,000"));
            todos += t.pagina;
            pieTodos += t.pie;
            consulta += lista(cx, soloLista, QStringLiteral("NombreDeVenta"), {});

            w.leerSeriales(true);
            const double paginaAb =
                pisoDeConsulta(cx, QStringLiteral("IdProducto"), QStringLiteral("AB"), QStringLiteral("AC"));
            pisoAb += paginaAb;
            pisoPieAb +=
                paginaAb + pisoCuenta(cx, QStringLiteral("IdProducto"), QStringLiteral("AB"), QStringLiteral("AC"));
            const Tiempos f = filtrar(state, w, QStringLiteral("AB"), QStringLiteral("Productos = 100,000"));
            ab += f.pagina;
            pieAb += f.pie;
            if (w.qrExistencia->valor(0, QStringLiteral("IdProducto")).toString() != u"AB000005")
                state.SkipWithError("el filtro AB no empezó por AB000005");
        }
    }
    const double n = double(state.iterations());
    state.counters["todos_ms"] = todos / n;
    state.counters["todos_por_piso"] = pisoTodos > 0 ? todos / pisoTodos : 0;
    state.counters["consulta_por_piso"] = pisoTodos > 0 ? consulta / pisoTodos : 0;
    state.counters["ab_ms"] = ab / n;
    state.counters["ab_por_piso"] = pisoAb > 0 ? ab / pisoAb : 0;
    // Until the footer shows too, against the floor's page and count.
    state.counters["pie_todos_ms"] = pieTodos / n;
    state.counters["pie_todos_por_piso"] = pisoPieTodos > 0 ? pieTodos / pisoPieTodos : 0;
    state.counters["pie_ab_ms"] = pieAb / n;
    state.counters["pie_ab_por_piso"] = pisoPieAb > 0 ? pieAb / pisoPieAb : 0;
    cx.cerrar();
}
BENCHMARK(ConsultaDeInventario)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
