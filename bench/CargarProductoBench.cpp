// Loading a product into a line over 100,000 products in 3 warehouses, each with three unit
// conversions and two tariff bands: the calculator's load by code and by bar code against the
// hand-written indexed query of the same row (the floor), on each backend.
#include "BaseDeBench.h"
#include "CalculadoraDeLineas.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {
// Both the number of rows seeded and the modulus of the loop's product number, so each number
// drawn has its product. It must stay within six digits, the width codigo() pads to.
constexpr int productosCargados = 100000;

// Must give the same text as the SQL expression in seis: 42 becomes "P000042" on both sides, and a
// differing width would make the look-ups find nothing.
QString codigo(int i) { return QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')); }
// The counterpart of siete, with seven digits after the prefix: 42 becomes "7500000042".
QString barras(int i) { return QStringLiteral("750%1").arg(i, 7, 10, QLatin1Char('0')); }

// The same row by one column, prepared once as the calculator's statement is.
class Piso {
public:
    // The column name is spliced into the text because an identifier can't be bound; callers pass
    // literals. The statement runs on cx's database, so a Piso must not be used after that
    // connection closes.
    Piso(db::Conexion &cx, const char *columna) : q_(cx.baseDatos()) {
        q_.setForwardOnly(true);
        // Inner joins throughout: a product without stock in '02' or without a conversion for its
        // sale unit gives no row, and medir() then throws.
        q_.prepare(QStringLiteral(
                       "SELECT P.IdProducto, P.IdMoneda, P.IdMonedaDeCompra, P.NombreDeVenta, I.IdAlmacen, P.FOB, "
                       "I.Existencia, P.ConImpuesto, P.ConImpuestoIncluido, P.ConInventario, U.IdProductoUnidad, "
                       "U.Unidad, P.CostoPromedio, P.Activo, P.Descripcion, P.ConSerial, P.ConLote, P.ConTarifa, "
                       "P.ConFactor, P.ConFormula, P.Formula, P.Precio FROM Productos P JOIN InventarioExistencias I "
                       "ON I.IdCompania = P.IdCompania AND I.IdAlmacen = '02' AND I.IdProducto = P.IdProducto JOIN "
                       "ProductosConversiones U ON U.IdCompania = P.IdCompania AND U.IdProducto = P.IdProducto AND "
                       "U.IdProductoUnidad = P.IdProductoUnidadDeVenta WHERE P.IdCompania = 1 AND P.%1 = :c")
                       .arg(QLatin1String(columna)));
    }
    // Returns milliseconds for binding, running and reading the row; preparing was paid for in the
    // constructor.
    double medir(const QString &texto) {
        QElapsedTimer reloj;
        reloj.start();
        q_.bindValue(QStringLiteral(":c"), texto);
        q_.exec();
        std::vector<QVariant> valores;
        while (q_.next())
            for (int c = 0; c < 22; ++c)
                valores.push_back(q_.value(c));
        // Releases the result set, so the statement holds no open cursor when the calculator runs
        // its own queries or when it is bound again.
        q_.finish();
        benchmark::DoNotOptimize(valores.data());
        // Exactly one row of 22 columns is accepted. The result of exec() isn't tested, but a
        // failed run yields no values and ends here, as would two rows with their 44.
        if (valores.size() != 22) throw std::runtime_error("el piso no halló el producto");
        return reloj.nsecsElapsed() / 1e6;
    }

private:
    QSqlQuery q_;
};

// The text goes into IdProducto whether it is a code or a bar code, so the calculator has to tell
// them apart within the timed span. Building the blank line is timed too.
double cargar(CalculadoraDeLineas &calculadora, const ContextoDePrecio &contexto, const QString &texto) {
    QElapsedTimer reloj;
    reloj.start();
    LineaDePrecio l = precioDeLinea::enBlanco(QStringLiteral("02"), QStringLiteral("RD"));
    l.IdProducto = texto;
    const ResultadoDeLinea r = calculadora.cargarProducto(l, contexto);
    benchmark::DoNotOptimize(r.linea.Total);
    if (r.estado != EstadoDeLinea::Listo) throw std::runtime_error("la carga no halló el producto");
    return reloj.nsecsElapsed() / 1e6;
}
} // namespace

static void CargarProducto(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    const auto motor = db::Motor(state.range(0));
    db::Conexion &cx = base->conexion();
    const bool lite = motor == db::Motor::SQLite;
    // In SQLite a negative start counts from the end: for 42, '00000' || 42 is '0000042' and its
    // last six characters are '000042'. PostgreSQL pads with lpad instead.
    const QString seis = lite ? QStringLiteral("substr('00000' || i, -6, 6)") : QStringLiteral("lpad(i::text, 6, '0')");
    const QString siete =
        lite ? QStringLiteral("substr('000000' || i, -7, 7)") : QStringLiteral("lpad(i::text, 7, '0')");
    cx.ejecutar(QStringLiteral("INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad) VALUES (1, 'Unidad'), "
                               "(1, 'Caja'), (1, 'Docena')"));
    // The first arg() fills %1 and the two-argument one fills %2 and %3. The modulo signs survive
    // because a space follows them, which makes them no place marker. Product 42 is sold by 'Caja'
    // (42 % 3 = 0) with ConImpuestoIncluido 0 (42 % 2 = 0).
    cx.ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, UPCCode, NombreDeVenta, IdMoneda, "
                               "IdMonedaDeCompra, Precio, CostoPromedio, ConImpuesto, ConImpuestoIncluido, Activo, "
                               "IdProductoUnidadDeVenta, Calculo) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT "
                               "i + 1 FROM n WHERE i < %1) SELECT 1, 'P' || %2, '750' || %3, 'Artículo ' || i, "
                               "'RD', 'RD', 118, 60, 1, i % 2, 1, CASE i % 3 WHEN 0 THEN 'Caja' ELSE 'Unidad' END, "
                               "'Peso' FROM n")
                    .arg(productosCargados)
                    .arg(seis, siete));
    // A join without a condition, pairing each product with each unit, so both tables must be
    // filled first. It supplies the conversion of the sale unit that the floor joins on.
    cx.ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) "
                               "SELECT 1, P.IdProducto, U.IdProductoUnidad, CASE U.IdProductoUnidad WHEN 'Caja' THEN "
                               "24 WHEN 'Docena' THEN 12 ELSE 1 END FROM Productos P, ProductosUnidades U"));
    // Lower bounds are in Dinero's raw units, upper ones in whole amounts: the first band goes
    // from raw 0 to 10, the second from raw 100001 to 20.
    for (int banda = 0; banda < 2; ++banda)
        cx.ejecutar(QStringLiteral("INSERT INTO ProductosTarifa (IdCompania, IdProducto, Desde, Hasta, Precio) "
                                   "SELECT 1, IdProducto, :d, :h, 3 FROM Productos"),
                    {{"d", Dinero::desdeCrudo(banda * 100001)}, {"h", Dinero(10 * (banda + 1))}});
    for (const char *almacen : {"01", "02", "03"})
        cx.ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia) "
                                   "SELECT 1, :a, IdProducto, 5 FROM Productos"),
                    {{"a", QString::fromLatin1(almacen)}});
    cx.ejecutar(QStringLiteral("INSERT INTO ClientesFIncrementos (IdCompania, FIncrementoNombre, Pct) VALUES "
                               "(1, 'Mayoristas', 10)"));
    // The markup's id isn't known here, so the customer takes the highest one in the table; the
    // markup must therefore be inserted before.
    cx.ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, IdClienteFIncremento) "
                               "SELECT 1, 'C1', 'Cliente', MAX(IdClienteFIncremento) FROM ClientesFIncrementos"));
    // Run after the bulk inserts so both planners choose their plans from the real row counts, and
    // before the floor's statements are prepared.
    cx.ejecutar(QStringLiteral("ANALYZE"));

    Sesion sesion;
    sesion.IdCompania = 1;
    sesion.IdSucursal = 1;
    sesion.IdCMoneda = QStringLiteral("RD");
    sesion.pctImpuestoDeVenta = Dinero(18);
    sesion.IdAlmacen = QStringLiteral("02");
    CalculadoraDeLineas calculadora(cx, sesion);
    // Worked out once outside the loop, so the cost of preparing the customer's context stays out
    // of the load times.
    const ContextoDePrecio contexto = calculadora.contexto(4, QStringLiteral("RD"), Dinero(18), QStringLiteral("C1"));
    Piso porId(cx, "IdProducto"), porUpc(cx, "UPCCode");
    double porCodigo = 0, pisoCodigo = 0, porBarras = 0, pisoBarras = 0;
    int i = 0;
    try {
        for (auto _ : state) {
            // 7919 shares no factor with 100,000, so the 200 iterations touch 200 different
            // products spread over the table: 1, 7920, 15839 and so on, wrapping at i = 13 to
            // 2948. Adding 1 turns 0..99999 into the seeded 1..100000.
            const int n = int((i++ * 7919L) % productosCargados) + 1;
            pisoCodigo += porId.medir(codigo(n));
            porCodigo += cargar(calculadora, contexto, codigo(n));
            pisoBarras += porUpc.medir(barras(n));
            porBarras += cargar(calculadora, contexto, barras(n));
        }
    } catch (const std::exception &e) {
        // Either side throws when it misses its product; returning here keeps partial sums out of
        // the counters.
        state.SkipWithError(e.what());
        return;
    }
    const double n = double(state.iterations());
    state.counters["codigo_ms"] = porCodigo / n;
    // A ratio of the summed times, not a mean of ratios, so one very fast floor reading can't
    // dominate it.
    state.counters["codigo_por_piso"] = pisoCodigo > 0 ? porCodigo / pisoCodigo : 0;
    state.counters["barras_ms"] = porBarras / n;
    state.counters["barras_por_piso"] = pisoBarras > 0 ? porBarras / pisoBarras : 0;
}
// The argument is the engine read back through state.range(0). Fixing the iterations also spares
// the library its search for a count, which would seed the base again on each try.
BENCHMARK(CargarProducto)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200);
