// The print data of a 60-line purchase order among 500,000 stock rows (100,000 products in 5
// warehouses), against a hand-written query over the same joins, reading the same rows with
// their company-wide stock, in the same run, on each backend.
#include "BaseDeBench.h"
#include "ImpresionDeOrden.h"

#include <QElapsedTimer>
#include <QSqlRecord>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {
constexpr int productosDeOrden = 100000, lineasDeOrden = 60, ordenImpresa = 1;
// Has to give the same codes as the SQL that fills Productos: 42 becomes P000042 in both. A
// mismatch would leave the order's lines without a product to join.
QString codigoDeOrden(int i) { return QStringLiteral("P%1").arg(i, 6, 10, QLatin1Char('0')); }
} // namespace

static void ImpresionDeOrdenDe60Lineas(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    const bool lite = db::Motor(state.range(0)) == db::Motor::SQLite;
    // SQL text that pads i to six digits in each backend's own way. In SQLite a negative start
    // counts from the end, so 42 becomes '0000042' and its last six characters '000042'; 100000
    // comes out whole.
    const QString seis = lite ? QStringLiteral("substr('00000' || i, -6, 6)") : QStringLiteral("lpad(i::text, 6, '0')");
    cx.ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, Peso, PesoUnidad) WITH "
                               "RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT 1, 'P' "
                               "|| %2, 'Artículo ' || i, 1, 'KG' FROM n")
                    .arg(productosDeOrden)
                    .arg(seis));
    // Five warehouses, 01 to 05, hold 5 units of each product: 500,000 rows, and 25 units
    // company-wide, the figure the floor checks at the end.
    for (int a = 1; a <= 5; ++a)
        cx.ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia) "
                                   "SELECT 1, :a, IdProducto, 5 FROM Productos"),
                    {{"a", QStringLiteral("0%1").arg(a)}});
    // Goes in before the order, whose IdContacto 'S1' points to it; without it the floor's inner
    // join to VW_Suplidores would find nothing.
    cx.ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) VALUES "
                               "(1, 'S1', 'Ferreteria Local', 'LOCAL')"));
    cx.ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero, strNumero, "
                               "IdContacto, ContactoNombre, Status) VALUES (1, 1, 11, :o, 57, 'OC-000057', 'S1', "
                               "'Ferreteria Local', 'A')"),
                {{"o", ordenImpresa}});
    // Multiplying by 7919, which shares no factor with 100,000, spreads the lines over the
    // catalogue without repeating a product: n = 0 takes P000001, n = 1 P007920 and n = 59
    // P067222. The name column gets the code too, so sorting by name and sorting by product agree.
    for (int n = 0; n < lineasDeOrden; ++n)
        cx.ejecutar(
            QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                           "IdOrdenDetalle, IdAlmacen, IdProducto, ProductoNombre, Cantidad, Unidad, FOB) VALUES "
                           "(1, 1, 11, :o, :n, '01', :p, :p2, 2, 1, 10)"),
            {{"o", ordenImpresa},
             {"n", n + 1},
             {"p", codigoDeOrden(int((n * 7919L) % productosDeOrden) + 1)},
             {"p2", codigoDeOrden(int((n * 7919L) % productosDeOrden) + 1)}});
    // Refreshes the planner's statistics after the bulk load, so both readings are planned on the
    // real table sizes.
    cx.ejecutar(QStringLiteral("ANALYZE"));

    Sesion sesion;
    sesion.IdCompania = 1;
    sesion.IdSucursal = 1;
    // The session carries the company and branch the order was saved under. Both are set before
    // this object is built, and building it once stays outside the measured time.
    ImpresionDeOrden datos(cx, sesion, ImpresionDeOrden::Formato::PorProducto);
    // The floor: the print's joins written by hand (supplier, lines, product, shipper and both
    // addresses' places, branch, salesperson, each product's company-wide stock), reading the
    // order's and line's rows whole and the other tables' printed columns, with nothing computed.
    const QString mano = QStringLiteral(
        "SELECT T.*, D.*, Po.IdProductoSuplidor, Po.Ubicacion, Po.UPCCode, Po.Peso, Po.PesoUnidad, C.ContactoNombre, "
        "C.ContactoNombre2, C.ContactoNombre3, C.PaisNombre, C.EstadoNombre, C.CiudadNombre, C.Zip, C.Direccion, "
        "C.Telefono1, C.Telefono2, C.Fax, C.DatosBox, C.Email, E.ContactoNombre, E.ContactoNombre2, "
        "E.ContactoNombre3, E.PaisNombre, E.EstadoNombre, E.CiudadNombre, E.Zip, E.Direccion, E.Telefono1, "
        "E.Telefono2, E.Fax, E.DatosBox, EP.PaisNombre, EE.EstadoNombre, EC.CiudadNombre, EZ.Zip, HP.PaisNombre, "
        "HE.EstadoNombre, HC.CiudadNombre, HZ.Zip, S.SucursalDireccion, S.SucursalPaisNombre, "
        "S.SucursalEstadoNombre, S.SucursalCiudadNombre, S.SucursalZip, S.SucursalTelefono1, S.SucursalTelefono2, "
        "S.SucursalBeeper, S.SucursalCelular, S.SucursalFax, S.SucursalEmail, S.CompaniaNombre, S.SucursalNombre, "
        "S.RNC, S.SucursalComunicacionComercial, S.SucursalDireccionComercial, S.Logo, V.VendedorNombre, "
        "(SELECT SUM(I.Existencia) FROM InventarioExistencias I WHERE I.IdCompania = D.IdCompania AND I.IdProducto = "
        "D.IdProducto) AS Existencia "
        "FROM Ordenes T JOIN VW_Suplidores C ON C.IdCompania = T.IdCompania AND C.IdSuplidor = T.IdContacto "
        "JOIN OrdenesDetalle D ON D.IdCompania = T.IdCompania AND D.IdSucursal = T.IdSucursal AND D.IdDocumento = "
        "T.IdDocumento AND D.IdOrden = T.IdOrden "
        "JOIN Productos Po ON Po.IdCompania = D.IdCompania AND Po.IdProducto = D.IdProducto "
        "LEFT JOIN VW_Suplidores E ON E.IdCompania = T.IdCompania AND E.IdSuplidor = T.EIdContacto "
        "LEFT JOIN Paises EP ON EP.IdPais = T.EContactoIdPais "
        "LEFT JOIN Estados EE ON EE.IdPais = T.EContactoIdPais AND EE.IdEstado = T.EContactoIdEstado "
        "LEFT JOIN Ciudades EC ON EC.IdPais = T.EContactoIdPais AND EC.IdEstado = T.EContactoIdEstado AND "
        "EC.IdCiudad = T.EContactoIdCiudad "
        "LEFT JOIN Zip EZ ON EZ.IdPais = T.EContactoIdPais AND EZ.IdEstado = T.EContactoIdEstado AND EZ.IdCiudad = "
        "T.EContactoIdCiudad AND EZ.IdZip = T.EContactoIdZip "
        "JOIN VW_Sucursales S ON S.IdCompania = T.IdCompania AND S.IdSucursal = T.IdSucursal "
        "LEFT JOIN Paises HP ON HP.IdPais = T.ContactoIdPais "
        "LEFT JOIN Estados HE ON HE.IdPais = T.ContactoIdPais AND HE.IdEstado = T.ContactoIdEstado "
        "LEFT JOIN Ciudades HC ON HC.IdPais = T.ContactoIdPais AND HC.IdEstado = T.ContactoIdEstado AND HC.IdCiudad "
        "= T.ContactoIdCiudad "
        "LEFT JOIN Zip HZ ON HZ.IdPais = T.ContactoIdPais AND HZ.IdEstado = T.ContactoIdEstado AND HZ.IdCiudad = "
        "T.ContactoIdCiudad AND HZ.IdZip = T.ContactoIdZip "
        "LEFT JOIN Vendedores V ON V.IdCompania = T.IdCompania AND V.IdVendedor = T.IdVendedor "
        "WHERE T.IdCompania = 1 AND T.IdSucursal = 1 AND T.IdDocumento = 11 AND T.IdOrden = :o "
        "ORDER BY D.ProductoNombre, D.IdProducto");
    double impresion = 0, piso = 0;
    // An exception from either reading, the two count checks included, marks the run as skipped
    // and returns before the counters are written.
    try {
        for (auto _ : state) {
            QElapsedTimer reloj;
            reloj.start();
            // The clock covers the read and a full walk of its rows, so work put off until a row
            // is asked for would be counted too.
            const auto filas = datos.leer(11, ordenImpresa);
            int leidas = 0;
            for (bool hay = filas->primero(); hay; hay = filas->siguiente())
                ++leidas;
            impresion += reloj.nsecsElapsed() / 1e6;
            // Checked after the time is taken. A print that lost or repeated lines would otherwise
            // pass for a fast one.
            if (leidas != lineasDeOrden) throw std::runtime_error("faltan líneas de la orden");
            reloj.restart();
            int aMano = 0;
            QVariantList fila;
            for (QSqlQuery q = cx.ejecutar(mano, {{"o", ordenImpresa}}); q.next();) {
                // Counting the columns and copying out each value makes the floor pay for reading
                // the data, not just for stepping through rows.
                const int columnas = q.record().count();
                fila.clear();
                for (int i = 0; i < columnas; ++i)
                    fila << q.value(i);
                // The last column is the stock subquery, so Existencia must stay last in the
                // SELECT. A line adds 1 when its stock is 25 (5 warehouses x 5 units), and the
                // total has to reach 60.
                aMano += fila.constLast().toDouble() == 25;
            }
            piso += reloj.nsecsElapsed() / 1e6;
            if (aMano != lineasDeOrden) throw std::runtime_error("existencia distinta");
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    // The sums are in milliseconds (nanoseconds / 1e6), and dividing by the iterations gives the
    // mean of one print. The ratio needs no such division, as both sums cover the same iterations.
    const double n = double(state.iterations());
    state.counters["impresion_ms"] = impresion / n;
    state.counters["impresion_por_piso"] = piso > 0 ? impresion / piso : 0;
}
// The argument is the engine's number, which the body reads back through state.range(0); each
// backend runs 30 passes.
BENCHMARK(ImpresionDeOrdenDe60Lineas)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(30);
