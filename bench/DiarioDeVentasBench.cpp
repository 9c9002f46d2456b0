// The sales journal of a month with every type ticked, among 1,000,000 documents (invoices and
// returns with a line each, receivables rows, orders), against a hand-written query for the same
// rows read the same way (the floor), on each backend. VELMAR_BENCH_DOCUMENTOS gives a smaller
// database for a quick run.
#include "ArmadoDeConsulta.h"
#include "BaseDeBench.h"
#include "MedidaDeReporte.h"
#include "TfmRDocumentosVta.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {

// The journal's union written by hand for March 2026 in company 1, branch 1.
const char *pisoDelDiario =
    "SELECT Q.*, D.DocumentoNC, C.ClienteNombre AS Nombre, C.RNC, V.VendedorNombre FROM ("
    "SELECT H.IdCompania, H.IdSucursal, H.IdTransaccion AS IdTrans, H.IdMoneda, H.IdDocumento, H.Fecha, H.Numero, "
    "H.IdContacto AS IdCliente, H.IdVendedor, H.Status, H.NCF, "
    "SUM(CASE WHEN H.IdDocumento IN (19, 20) THEN -1 ELSE 1 END * CASE WHEN D.ConImpuestoIncluido = 1 AND "
    "D.ConImpuesto = 0 THEN D.Cantidad * ROUND(D.Valor / (1 + H.pctImpuesto / 100.0) * H.pctImpuesto / 100.0, 2) "
    "ELSE D.Impuesto END) AS Impuesto, "
    "SUM(CASE WHEN H.IdDocumento IN (19, 20) THEN -1 ELSE 1 END * D.Total) AS Monto, "
    "COALESCE((SELECT SUM(X.Monto + X.TotalDebito - X.TotalPagado - X.TotalCredito) FROM CxcTransacciones X WHERE "
    "X.IdCompania = 1 AND X.IdSucursal = 1 AND X.IdDocumentoLink = H.IdDocumento AND X.IdTransaccionLink = "
    "H.IdTransaccion), 0) AS Balance "
    "FROM Transacciones H JOIN TransaccionesDetalle D ON D.IdCompania = 1 AND D.IdSucursal = 1 AND D.IdDocumento = "
    "H.IdDocumento AND D.IdTransaccion = H.IdTransaccion JOIN Productos P ON P.IdCompania = 1 AND P.IdProducto = "
    "D.IdProducto WHERE H.IdCompania = 1 AND H.IdSucursal = 1 AND H.IdDocumento IN (4, 27, 19, 20) AND H.Fecha >= "
    ":d AND H.Fecha < :h GROUP BY H.IdCompania, H.IdSucursal, H.IdDocumento, H.IdTransaccion "
    "UNION ALL SELECT H.IdCompania, H.IdSucursal, H.IdCxcTransaccion, H.IdMoneda, H.IdDocumento, H.Fecha, H.Numero, "
    "H.IdCliente, NULL, H.Status, H.NCF, 0, CASE WHEN H.IdDocumento IN (7, 21, 26) THEN 1 ELSE -1 END * H.Monto, 0 "
    "FROM CxcTransacciones H WHERE H.IdCompania = 1 AND H.IdSucursal = 1 AND H.IdDocumento IN (6, 66, 7, 8, 21, 26) "
    "AND H.Fecha >= :d AND H.Fecha < :h "
    "UNION ALL SELECT H.IdCompania, H.IdSucursal, H.IdOrden, H.IdMoneda, H.IdDocumento, H.Fecha, H.Numero, "
    "H.IdContacto, H.IdVendedor, H.Status, '', H.TotalImpuesto, H.TotalGeneral, 0 FROM Ordenes H WHERE H.IdCompania "
    "= 1 AND H.IdSucursal = 1 AND H.IdDocumento IN (12, 15, 16) AND H.Fecha >= :d AND H.Fecha < :h"
    ") Q JOIN Documentos D ON D.IdCompania = Q.IdCompania AND D.IdSucursal = Q.IdSucursal AND D.IdDocumento = "
    "Q.IdDocumento JOIN Clientes C ON C.IdCompania = Q.IdCompania AND C.IdCliente = Q.IdCliente LEFT JOIN Vendedores "
    "V ON V.IdCompania = Q.IdCompania AND V.IdVendedor = Q.IdVendedor ORDER BY Q.IdMoneda, Q.IdDocumento, Q.Fecha, "
    "Q.Numero";

// Fills the tables in the order in which later inserts read or name the earlier ones. Row i is
// dated 2024-01-01 plus i % 1000 days, so the dates repeat every 1,000 rows and each table has its
// share of any month they cover.
void llenar(db::Conexion &cx, int total) {
    const bool sqlite = cx.motor() == db::Motor::SQLite;
    // Over 1,000 days from 2024: a month holds about one document in 33.
    const QString fecha = sqlite ? QStringLiteral("datetime('2024-01-01', '+' || (i % 1000) || ' days')")
                                 : QStringLiteral("timestamp '2024-01-01' + (i % 1000) * interval '1 day'");
    // A numbering from 1 to the limit put in by arg. Each use fills its own copy, while the date
    // goes into the %1 of the SELECT that follows, so the two substitutions stay apart.
    const QString serie = QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                         "%1) ");
    // A million gives 600,000 sales, 300,000 receivables and 100,000 orders; taking the orders as
    // the remainder keeps the sum exact when the divisions round down. Even receivables rows link
    // to sale i * 2, so sales must number at least twice the receivables: the last link here is
    // 600,000. That product is a multiple of 4, which is the case the sales insert gives document
    // type 4.
    const int ventas = total * 6 / 10, cxc = total * 3 / 10, ordenes = total - ventas - cxc;
    // The rows are made consistent by construction; checking each foreign key one row at a time
    // would take PostgreSQL longer than the measurement itself.
    if (!sqlite) cx.ejecutar(QStringLiteral("SET session_replication_role = replica"));
    // Documents name customer i % 1000 + 1, hence C1 to C1000. The journal joins customers with an
    // inner join, so a gap here would silently remove rows.
    cx.ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) ") + serie.arg(1000) +
                QStringLiteral("SELECT 1, 'C' || i, 'Cliente ' || i FROM n"));
    // Sales alternate between the two sellers by even and odd number; the orders all use V1.
    cx.ejecutar(QStringLiteral("INSERT INTO Vendedores (IdCompania, IdVendedor, VendedorNombre) VALUES (1, 'V1', "
                               "'Ana'), (1, 'V2', 'Luis')"));
    // One product serves every line; the hand-written query joins Productos with an inner join and
    // needs it to exist.
    cx.ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta) VALUES (1, 'P1', "
                               "'Nevera')"));
    // Invoices, point-of-sale sales and the two returns, by number within each type.
    cx.ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                               "IdMoneda, Fecha, Numero, strNumero, IdContacto, ContactoNombre, IdVendedor, "
                               "pctImpuesto, TotalImpuesto, TotalGeneral, Status, Tasa, TasaL, AgregadoPor) ") +
                serie.arg(ventas) +
                QStringLiteral("SELECT 1, 1, CASE i % 4 WHEN 0 THEN 4 WHEN 1 THEN 27 WHEN 2 THEN 19 ELSE 20 END, i, "
                               "'RD', %1, i, 'F' || i, 'C' || (i % 1000 + 1), '', CASE WHEN i % 2 = 0 THEN 'V1' ELSE "
                               "'V2' END, 18, 18, 118, 'A', 1, 1, 'Admin' FROM n")
                    .arg(fecha));
    // One line for each sale just inserted, agreeing with its header: 1 * 100 + 18 = 118. With
    // ConImpuestoIncluido at 0 the hand-written query takes the stored tax and skips the rounding
    // branch.
    cx.ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                               "IdTransaccion, IdTransaccionDetalle, IdProducto, Cantidad, Valor, Descuento, "
                               "Impuesto, Total, ConImpuestoIncluido, ConImpuesto) SELECT IdCompania, IdSucursal, "
                               "IdDocumento, IdTransaccion, 1, 'P1', 1, 100, 0, 18, 118, 0, 1 FROM Transacciones"));
    // Half the receivables rows are those the invoices raised, half receipts and notes.
    cx.ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, "
                               "IdDocumento, Numero, strNumero, Fecha, IdCliente, IdMoneda, Tasa, TasaL, Monto, "
                               "TotalPagado, TotalCredito, TotalDebito, Status, IdSucursalLink, IdDocumentoLink, "
                               "IdTransaccionLink) ") +
                serie.arg(cxc) +
                QStringLiteral("SELECT 1, 1, i, CASE WHEN i % 2 = 0 THEN 4 WHEN i % 3 = 0 THEN 7 ELSE 6 END, i, 'R' || "
                               "i, %1, 'C' || (i % 1000 + 1), 'RD', 1, 1, 118, CASE WHEN i % 4 = 0 THEN 118 ELSE 0 "
                               "END, 0, 0, 'A', 1, CASE WHEN i % 2 = 0 THEN 4 END, CASE WHEN i % 2 = 0 THEN i * 2 "
                               "END FROM n")
                    .arg(fecha));
    // The three order types share the rows equally by i % 3, and all three are among the types the
    // journal asks for.
    cx.ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, IdMoneda, Fecha, "
                               "Numero, strNumero, IdContacto, ContactoNombre, IdVendedor, pctImpuesto, "
                               "TotalImpuesto, TotalGeneral, Status, Tasa, TasaL, Version) ") +
                serie.arg(ordenes) +
                QStringLiteral("SELECT 1, 1, CASE i % 3 WHEN 0 THEN 12 WHEN 1 THEN 15 ELSE 16 END, i, 'RD', %1, i, "
                               "'O' || i, 'C' || (i % 1000 + 1), '', 'V1', 18, 18, 118, 'A', 1, 1, 0 FROM n")
                    .arg(fecha));
    // The setting belongs to the session, and this connection goes on to run the measurement, so
    // normal trigger and foreign key behaviour is restored first.
    if (!sqlite) cx.ejecutar(QStringLiteral("SET session_replication_role = DEFAULT"));
    // Statistics gathered before the load would describe nearly empty tables and could lead the
    // planner to a poor choice for either query.
    cx.ejecutar(QStringLiteral("ANALYZE"));
}

} // namespace

// Builds the same month's journal in two forms, one assembled from the form's SQL and a filter,
// the other written by hand, and passes both to the shared measurement. The two must ask for the
// same company, branch, types and dates, or the ratio compares different work.
static void DiarioDeVentasDelMes(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    // March 2026 starts 790 days after 2024-01-01, so a table needs at least 790 rows to have any
    // in that month. Orders are a tenth of the total, so a quick run below about 7,900 documents
    // leaves the orders part of the journal empty.
    llenar(cx, pruebas::documentosDeBench());
    const QDate desde(2026, 3, 1), hasta(2026, 3, 31);
    FiltroPorClausulas f;
    // The text depends on the backend, so it is requested for the engine of this connection.
    f.texto = TfmRDocumentosVta::shDocumentosOriginal(cx.motor());
    f.IdCompania = f.IdSucursal = 1;
    // These are the types of the hand-written union's three parts together: 4, 19, 20 and 27 from
    // sales, 6, 7, 8, 21, 26 and 66 from receivables, 12, 15 and 16 from orders. A type added here
    // must be added there too.
    f.documentos = {4, 6, 66, 7, 8, 12, 15, 16, 19, 20, 21, 26, 27};
    f.desde = desde;
    f.hasta = hasta;
    using C = CriterioReporte::Comparacion;
    // Both criteria are given without a value, as the hand-written query has no condition on
    // seller or customer.
    f.criterios = {{QStringLiteral("V.VendedorNombre"), QStringLiteral("pVendedor"), {}, {}, C::Prefijo},
                   {QStringLiteral("Q.IdCliente"), QStringLiteral("pCliente"), {}, {}, C::Igual}};
    f.ordenFechas = f.ordenNumeros = TfmRDocumentosVta::OrdenFechas;
    const ConsultaReporte diario = armarPorClausulas(f, cx.motor());
    // The upper bound is exclusive, so it is the day after the last: 1 April, which keeps all of
    // 31 March whatever the time of day. For a million documents the date and type filters pick
    // 18,600 sales, 4,500 receivables and 3,100 orders; the receivables of type 4 are left out
    // because the sales part already lists those invoices.
    const ConsultaReporte mano{QString::fromLatin1(pisoDelDiario), {{"d", desde}, {"h", hasta.addDays(1)}}, {}, false};
    pruebas::medirContraPiso(state, cx, diario, mano, "diario");
}
// A fixed number of iterations avoids calibration runs, each of which would have to fill the
// database again.
BENCHMARK(DiarioDeVentasDelMes)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
