// Money services through the data module against bare loops doing the same arithmetic, measured in
// the same run: converting and rounding a million amounts (rates read once), and pricing product
// lines by unit, currency and rounding.
#include "BaseDePrueba.h"
#include "TDM.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <vector>

using namespace velmar;

namespace {
// A complete database of the backend and a data module connected to it, company 1 in session.
struct Entorno {
    // Declared before tdm, so it is destroyed after it: members go in reverse order, and the
    // database must outlive the module connected to it.
    std::unique_ptr<pruebas::BaseDePrueba> base;
    QTemporaryDir programa;
    TDM tdm;

    // On failure the reason has already been given to SkipWithError, so a caller that gets false
    // only has to return.
    bool preparar(db::Motor motor, benchmark::State &state) {
        QString razon;
        base = pruebas::BaseDePrueba::crear(motor, pruebas::Contenido::Completa, &razon);
        if (!base) {
            state.SkipWithError(razon.toStdString().c_str());
            return false;
        }
        // The UDL file must be written and closed before Conectar, so that the connection string
        // is on disk by the time CarpetaPrograma points the module at this folder.
        QFile udl(programa.filePath(QStringLiteral("Velmar.UDL")));
        udl.open(QIODevice::WriteOnly);
        udl.write("[oledb]\r\n" + base->cadenaConexion().toUtf8() + "\r\n");
        udl.close();
        tdm.CarpetaPrograma = programa.path();
        if (!tdm.Conectar()) {
            state.SkipWithError("sin conexión");
            return false;
        }
        // These values have to agree with the rest of the benchmark: company 1 owns the rows
        // inserted below, and two decimals is what the bare loops pass to redondear.
        tdm.Sesion.IdCompania = 1;
        tdm.Sesion.IdCMoneda = QStringLiteral("RD");
        tdm.Sesion.DecimalesEnValores = 2;
        tdm.Velmar().ejecutar(
            QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, TasaActual) VALUES (1, 'US', 0.0172)"));
        return true;
    }
    // The body runs before any member is destroyed, so the connection closes while the database
    // still exists. The check covers a preparar that failed before connecting.
    ~Entorno() {
        if (tdm.Conectado()) tdm.Velmar().cerrar();
    }
};

// The same index gives the same amount, so both sides work on identical values. The product is
// taken in 64 bits because it outgrows an int: for 999,999 it is 7,918,992,081, which the
// remainder brings down to 918,992,081 raw units.
Dinero monto(int i) { return Dinero::desdeCrudo(int64_t(i) * 7919 % 1000000000); }
} // namespace

static void ConvertirYRedondear(benchmark::State &state) {
    Entorno e;
    if (!e.preparar(db::Motor::SQLite, state)) return;
    const int n = 1000000;
    const QString us = QStringLiteral("US"), rd = QStringLiteral("RD");
    double servicio = 0, piso = 0;
    // Both loops add into this sum and DoNotOptimize consumes it at the end; otherwise the
    // compiler could drop the bare loop as unused work.
    int64_t suma = 0;
    // A batch reads the rates once, as a window pricing a whole document does.
    auto lote = e.tdm.AbrirLoteDeTasas();
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        for (int i = 0; i < n; ++i)
            suma += e.tdm.RedondearValor(e.tdm.ConvertirMoneda(us, rd, monto(i))).crudo();
        servicio += reloj.nsecsElapsed() / 1e9;

        // The rates are read after the service's time is taken and before the clock restarts, so
        // neither side is charged for these two calls.
        const double origen = e.tdm.ObtenerTasa(us), destino = e.tdm.ObtenerTasa(rd);
        reloj.restart();
        for (int i = 0; i < n; ++i)
            suma += Dinero::desdeDouble(monto(i).aDouble() / origen * destino).redondear(2).crudo();
        piso += reloj.nsecsElapsed() / 1e9;
    }
    benchmark::DoNotOptimize(suma);
    // The seconds add up over all iterations and kAvgIterations divides them: 0.6 s over three
    // iterations is reported as 0.2. The ratio below divides two sums over the same iterations, so
    // it needs no averaging.
    state.counters["tdm_s"] = benchmark::Counter(servicio, benchmark::Counter::kAvgIterations);
    state.counters["piso_s"] = benchmark::Counter(piso, benchmark::Counter::kAvgIterations);
    state.counters["tdm_por_piso"] = piso > 0 ? servicio / piso : 0;
}
BENCHMARK(ConvertirYRedondear)->Unit(benchmark::kMillisecond)->Iterations(3);

static void PreciosDeLineas(benchmark::State &state) {
    // The benchmark's argument is the enumerator of the backend cast to int, as registered with
    // Arg below.
    const auto motor = db::Motor(state.range(0));
    state.SetLabel(pruebas::nombreMotor(motor).toStdString());
    Entorno e;
    if (!e.preparar(motor, state)) return;
    const int productos = 500, lineas = 10000;
    {
        db::Conexion &c = e.tdm.Velmar();
        db::Transaccion t(c);
        for (int i = 0; i < productos; ++i) {
            // Ids run from P00000 to P00499. The lines built further down repeat this format and
            // must keep matching it to find their product.
            const QString id = QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0'));
            c.ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, Precio) "
                                      "VALUES (1, :id, :id2, :p)"),
                       {{"id", id}, {"id2", id}, {"p", monto(i + 1)}});
            // Each product gets both units the lines use, UND with factor 1 and CAJ with factor
            // 12, so the join in leer finds a row for every line.
            c.ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                      "Unidad) VALUES (1, :id, 'UND', 1), (1, :id2, 'CAJ', 12)"),
                       {{"id", id}, {"id2", id}});
        }
        t.confirmar();
    }
    struct Linea {
        QString producto, unidad;
    };
    std::vector<Linea> ls;
    for (int i = 0; i < lineas; ++i)
        ls.push_back({QStringLiteral("P%1").arg(i % productos, 5, 10, QLatin1Char('0')),
                      i % 3 ? QStringLiteral("UND") : QStringLiteral("CAJ")});
    // A line's price and unit factor read straight on the connection.
    auto leer = [&](const Linea &l) {
        QSqlQuery q = e.tdm.Velmar().ejecutar(
            QStringLiteral("SELECT P.Precio, C.Unidad FROM Productos P JOIN ProductosConversiones C ON C.IdCompania "
                           "= P.IdCompania AND C.IdProducto = P.IdProducto AND C.IdProductoUnidad = :pUnidad WHERE "
                           "P.IdCompania = :pCompania AND P.IdProducto = :pProducto"),
            {{"pUnidad", l.unidad}, {"pCompania", 1}, {"pProducto", l.producto}});
        q.next();
        return std::pair(Dinero::desdeVariant(q.value(0)), Dinero::desdeVariant(q.value(1)));
    };
    // What the bare arithmetic loop works on: every line's values read beforehand.
    std::vector<std::pair<Dinero, Dinero>> leidos;
    for (const Linea &l : ls)
        leidos.push_back(leer(l));
    const QString us = QStringLiteral("US"), rd = QStringLiteral("RD");
    double servicio = 0, aritmetica = 0, consulta = 0;
    int64_t suma = 0;
    auto lote = e.tdm.AbrirLoteDeTasas();
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        for (const Linea &l : ls)
            suma += e.tdm.RedondearValor(e.tdm.ConvertirMoneda(rd, us, e.tdm.PrecioPorUnidad(4, l.producto, l.unidad)))
                        .crudo();
        servicio += reloj.nsecsElapsed() / 1e9;

        const double origen = e.tdm.ObtenerTasa(rd), destino = e.tdm.ObtenerTasa(us);
        // Keeps the order of the service call: unit price by factor first, then conversion, and a
        // single rounding at the end. Rounding earlier could change the cents.
        auto precioFinal = [&](Dinero precio, Dinero unidad) {
            return Dinero::desdeDouble((precio * unidad).aDouble() / origen * destino).redondear(2).crudo();
        };
        reloj.restart();
        for (const auto &[precio, unidad] : leidos)
            suma += precioFinal(precio, unidad);
        aritmetica += reloj.nsecsElapsed() / 1e9;

        // The same read straight on the connection, then the same arithmetic.
        reloj.restart();
        // Unlike the loop above, this one pays for a query per line, so its time holds both the
        // database round trip and the arithmetic.
        for (const Linea &l : ls) {
            const auto [precio, unidad] = leer(l);
            suma += precioFinal(precio, unidad);
        }
        consulta += reloj.nsecsElapsed() / 1e9;
    }
    benchmark::DoNotOptimize(suma);
    state.counters["tdm_s"] = benchmark::Counter(servicio, benchmark::Counter::kAvgIterations);
    state.counters["tdm_por_aritmetica"] = aritmetica > 0 ? servicio / aritmetica : 0;
    state.counters["tdm_por_consulta_directa"] = consulta > 0 ? servicio / consulta : 0;
}
BENCHMARK(PreciosDeLineas)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
