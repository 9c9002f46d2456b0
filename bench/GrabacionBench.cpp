// The save of a ten-line invoice paid at the counter through the invoice save engine, against the
// floor: the same statements (counters, header, lines, stock, receivable, receipt and its
// application), hand-written, prepared once and issued bare in one transaction, on each backend.
// The ratio is what the engine's checks and bookkeeping cost above that floor.
#include "../tests/soporte/CalculoDePrueba.h"
#include "../tests/soporte/FacturaDePrueba.h"
#include "BaseDeBench.h"
#include "Mensajes.h"
#include "MensajesDePrueba.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace velmar;
using namespace velmar::pruebas::facturas;

namespace {
// Invoices each side saves per iteration. The counters divide by it to report figures per invoice.
constexpr int rondasDeGrabacion = 40;

// Nobody answers: the benchmark's saves ask nothing, and a refusal ends it.
class SinPersona : public Mensajes::Manejador {
public:
    // Throwing instead of returning a button turns an unexpected message into an error that
    // carries its text, so a refused save cannot pass for a timed one.
    QMessageBox::StandardButton mostrar(TipoMensaje, const QString &texto, QMessageBox::StandardButtons) override {
        throw std::runtime_error(texto.toStdString());
    }
    // Zero is QDialog::Rejected: a dialog counts as dismissed without ever being shown.
    int ejecutar(QDialog &) override { return 0; }
};

// A work invoice as the window leaves it: its lines summed into the header as they are edited.
int sumada(db::Conexion &cx, int w) {
    // Hands back the id it was given so that it can wrap the call that creates the document. The
    // totals must be in the work header before either side saves, because the floor copies
    // TotalGeneral from there into the receivable and the receipt.
    TotalesDeDocumento(cx, sesion(), {&TablasDeTrabajo::transacciones(), 4, w, std::nullopt}, pruebas::calculoDePrueba)
        .calcularTotales();
    return w;
}

// As used below, exigir runs a query that is already bound, and tomar runs one and gives back the
// value it returns.
constexpr auto exigir = pruebas::exigirConsulta;
constexpr auto tomar = pruebas::tomarValor;

// The hand-written save of the work invoice `w` under its own id.
class PisoDeGrabacion {
public:
    // Every statement is prepared here, on one connection, and reused for each invoice. On SQLite,
    // BEGIN IMMEDIATE takes the write lock at once, so a transaction does not start as a reader
    // and then fail to become a writer halfway through.
    explicit PisoDeGrabacion(QSqlDatabase base, db::Motor motor)
        : numero(base), ncf(base), cabecera(base), leer(base), id(base), linea(base), existencia(base), venta(base),
          idCxc(base), cxc(base), recibo(base), numeroRecibo(base), idAplicacion(base), aplicacion(base), pagado(base),
          comenzar(base), confirmar(base), inicio(motor == db::Motor::SQLite ? "BEGIN IMMEDIATE" : "BEGIN") {
        // Advances the counter and reads it in one statement, so two connections cannot get the
        // same number: the second waits for the first to finish its transaction. With Numero at
        // 100 and Inc at 1 it returns 101.
        numero.prepare(QStringLiteral("UPDATE Documentos SET Numero = Numero + Inc WHERE IdCompania = 1 AND IdSucursal "
                                      "= 1 AND IdDocumento = 4 RETURNING Numero"));
        numeroRecibo.prepare(QStringLiteral("UPDATE Documentos SET Numero = Numero + Inc WHERE IdCompania = 1 AND "
                                            "IdSucursal = 1 AND IdDocumento = 6 RETURNING Numero"));
        // The filter has to match the range inserted by prepararFacturas. The step is fixed at 1
        // here, while the document counters advance by their own Inc.
        ncf.prepare(QStringLiteral("UPDATE ncf_Secuencias SET Numero = Numero + 1 WHERE IdCompania = 1 AND Serie = 'A' "
                                   "AND DN = '01' AND PECF = '001' AND AICF = '001' AND TipoCF = '01' RETURNING "
                                   "Numero"));
        // Copies the work header inside the database under the same IdTransaccion. Only the
        // number, its text form and the NCF come from outside, since they are not known until the
        // save.
        cabecera.prepare(QStringLiteral(
            "INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, Numero, strNumero, NCF, "
            "IdContacto, ContactoNombre, IdVendedor, IdTermino, IdMoneda, Tasa, Fecha, Referencia, TipoCF, "
            "TotalDescuento, TotalImpuesto, TotalGeneral, Status) SELECT IdCompania, IdSucursal, IdDocumento, "
            "IdTransaccion, :n, :sn, :ncf, IdContacto, ContactoNombre, IdVendedor, IdTermino, IdMoneda, Tasa, Fecha, "
            "Referencia, TipoCF, TotalDescuento, TotalImpuesto, TotalGeneral, 'A' FROM TransaccionesTemp WHERE "
            "IdCompania = 1 AND IdSucursal = 1 AND IdTransaccion = :w"));
        // Cantidad * Unidad turns the sold quantity into stock units: 2 of a unit worth 12 take
        // 24. The order by product makes every save touch the stock rows in the same sequence, as
        // text, so Q10 comes before Q2.
        leer.prepare(QStringLiteral("SELECT IdTransaccionDetalle, IdAlmacen, IdProducto, Cantidad * Unidad FROM "
                                    "TransaccionesDetalleTemp WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                    "IdTransaccion = :w ORDER BY IdProducto"));
        // Final lines get fresh ids from this counter, one call per line; the id of the work line
        // only serves to find the row to copy.
        id.prepare(QStringLiteral("UPDATE UltimosId SET IdTransaccionDetalle = IdTransaccionDetalle + 1 WHERE "
                                  "IdCompania = 1 AND IdSucursal = 1 RETURNING IdTransaccionDetalle"));
        linea.prepare(QStringLiteral(
            "INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
            "IdTransaccionDetalle, IdAlmacen, IdProducto, ProductoNombre, Cantidad, Unidad, IdProductoUnidad, Valor, "
            "Total, ConInventario) SELECT IdCompania, IdSucursal, IdDocumento, IdTransaccion, :id, IdAlmacen, "
            "IdProducto, ProductoNombre, Cantidad, Unidad, IdProductoUnidad, Valor, Total, ConInventario FROM "
            "TransaccionesDetalleTemp WHERE IdCompania = 1 AND IdSucursal = 1 AND IdTransaccion = :w AND "
            "IdTransaccionDetalle = :l"));
        // The check and the subtraction are one statement, so no other save can take the stock
        // between them. With 5 in stock and 6 asked, no row matches and nothing changes, which
        // grabar detects by the affected row count. The quantity is bound under two names because
        // it appears twice.
        existencia.prepare(QStringLiteral("UPDATE InventarioExistencias SET Existencia = Existencia - :u WHERE "
                                          "IdCompania = 1 AND IdAlmacen = :a AND IdProducto = :p AND Existencia >= "
                                          ":u2"));
        // Finds the products through the final lines, so it has to run after they are inserted;
        // before that the subquery is empty and no product is updated.
        venta.prepare(QStringLiteral("UPDATE Productos SET FechaUltVenta = :f WHERE IdCompania = 1 AND IdProducto IN "
                                     "(SELECT IdProducto FROM TransaccionesDetalle WHERE IdCompania = 1 AND "
                                     "IdSucursal = 1 AND IdDocumento = 4 AND IdTransaccion = :w)"));
        // Runs twice per invoice, first for the receivable and then for the receipt, since both
        // are rows of CxcTransacciones.
        idCxc.prepare(QStringLiteral("UPDATE UltimosId SET IdCxcTransaccion = IdCxcTransaccion + 1 WHERE IdCompania = "
                                     "1 AND IdSucursal = 1 RETURNING IdCxcTransaccion"));
        // The receivable starts with nothing paid and falls due on its own date. The link columns
        // point back to the invoice by branch, document type and id.
        cxc.prepare(QStringLiteral(
            "INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, Numero, strNumero, "
            "Fecha, FechaVencimiento, IdCliente, IdMoneda, Tasa, Monto, TotalPagado, TotalCredito, TotalDebito, "
            "Status, IdSucursalLink, IdDocumentoLink, IdTransaccionLink) SELECT 1, 1, :id, 4, :n, :sn, Fecha, Fecha, "
            "IdContacto, IdMoneda, Tasa, TotalGeneral, 0, 0, 0, 'A', 1, 4, IdTransaccion FROM TransaccionesTemp "
            "WHERE IdCompania = 1 AND IdSucursal = 1 AND IdTransaccion = :w"));
        // The receipt is for the invoice's full total and is born wholly applied: Monto and
        // TotalPagado are both TotalGeneral.
        recibo.prepare(QStringLiteral(
            "INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, Numero, strNumero, "
            "Fecha, IdCliente, IdMoneda, Tasa, Monto, TotalPagado, Status, PagoDinamico, RefDeCaja, IdSucursalLink, "
            "IdDocumentoLink, IdTransaccionLink) SELECT 1, 1, :id, 6, :n, :sn, Fecha, IdContacto, IdMoneda, Tasa, "
            "TotalGeneral, TotalGeneral, 'A', 1, :ref, 1, 4, IdTransaccion FROM TransaccionesTemp WHERE IdCompania = "
            "1 AND IdSucursal = 1 AND IdTransaccion = :w"));
        idAplicacion.prepare(QStringLiteral("UPDATE UltimosId SET IdCxcTransaccionDetalle = IdCxcTransaccionDetalle + "
                                            "1 WHERE IdCompania = 1 AND IdSucursal = 1 RETURNING "
                                            "IdCxcTransaccionDetalle"));
        // Ties the receipt :r to the receivable :f for the whole total. Both rows are inserted
        // before it.
        aplicacion.prepare(QStringLiteral(
            "INSERT INTO CxcTransaccionesDetalle (IdCompania, IdSucursal, IdCxcTransaccion, IdCxcTransaccionDetalle, "
            "IdCxcTransaccionLink, IdSucursalLink, IdMoneda, Tasa, Balance, BalanceConv, Aplicado, Descuento, Saldo) "
            "SELECT 1, 1, :r, :id, :f, 1, IdMoneda, Tasa, TotalGeneral, TotalGeneral, TotalGeneral, 0, TotalGeneral "
            "FROM TransaccionesTemp WHERE IdCompania = 1 AND IdSucursal = 1 AND IdTransaccion = :w"));
        // Settles the receivable by raising TotalPagado to Monto, which leaves a balance of zero.
        // The condition on TotalPagado limits it to a row with no payment yet.
        pagado.prepare(QStringLiteral("UPDATE CxcTransacciones SET TotalPagado = Monto WHERE IdCompania = 1 AND "
                                      "IdSucursal = 1 AND IdCxcTransaccion = :f AND TotalPagado = 0"));
    }

    // Expects a work invoice already summed by sumada and not saved before, since the final rows
    // reuse its id. The order follows the data: numbers first, then the header and lines, then the
    // receivable, and last the receipt that settles it. Everything happens between one BEGIN and
    // one COMMIT.
    void grabar(int w) {
        ejecutar(comenzar, inicio);
        const int n = tomar(numero).toInt();
        // Pads the number to six digits, so 101 becomes FAC-000101, the shape of the mask
        // FAC-###### set in prepararFacturas.
        const QString sn = QStringLiteral("FAC-%1").arg(n, 6, 10, QLatin1Char('0'));
        const QString nc = QStringLiteral("A01001001%1").arg(tomar(ncf).toLongLong(), 8, 10, QLatin1Char('0'));
        bindear(cabecera, {{":n", n}, {":sn", sn}, {":ncf", nc}, {":w", w}});
        exigir(cabecera);
        leer.bindValue(QStringLiteral(":w"), w);
        exigir(leer);
        // The lines are read to the end before the loop starts writing, so no write depends on a
        // cursor that is still halfway through the work table.
        std::vector<std::tuple<int, QString, QString, QVariant>> lineas;
        while (leer.next())
            lineas.emplace_back(leer.value(0).toInt(), leer.value(1).toString(), leer.value(2).toString(),
                                leer.value(3));
        for (const auto &[l, almacen, producto, unidades] : lineas) {
            // The new id is taken while the list of values is being built, so each pass uses up
            // one id and binds it straight away.
            bindear(linea, {{":id", tomar(id)}, {":w", w}, {":l", l}});
            exigir(linea);
            bindear(existencia, {{":u", unidades}, {":a", almacen}, {":p", producto}, {":u2", unidades}});
            exigir(existencia);
            // A shortage is not an SQL error: the update succeeds with zero rows, and this count
            // is the only sign that the stock was not taken.
            if (existencia.numRowsAffected() != 1) throw std::runtime_error("sin existencia");
        }
        bindear(venta, {{":f", fecha}, {":w", w}});
        exigir(venta);
        // Kept until the end: the application and the final payment both refer to the receivable
        // by this id.
        const QVariant fila = tomar(idCxc);
        bindear(cxc, {{":id", fila}, {":n", n}, {":sn", sn}, {":w", w}});
        exigir(cxc);
        // A second call to the same counter gives the receipt its own id; if the receivable got 7,
        // the receipt gets 8 within the same transaction.
        const QVariant r = tomar(idCxc);
        const int nr = tomar(numeroRecibo).toInt();
        bindear(recibo, {{":id", r},
                         {":n", nr},
                         {":sn", QStringLiteral("REC-%1").arg(nr, 6, 10, QLatin1Char('0'))},
                         {":ref", QStringLiteral("Factura no.%1").arg(n)},
                         {":w", w}});
        exigir(recibo);
        bindear(aplicacion, {{":r", r}, {":id", tomar(idAplicacion)}, {":f", fila}, {":w", w}});
        exigir(aplicacion);
        bindear(pagado, {{":f", fila}});
        exigir(pagado);
        ejecutar(confirmar, QStringLiteral("COMMIT"));
    }

private:
    // The names include their colon and must match the prepared text. The queries are reused, so
    // each call has to bind all the placeholders of its statement or a value from the previous
    // invoice would remain.
    static void bindear(QSqlQuery &q, std::initializer_list<std::pair<const char *, QVariant>> valores) {
        for (const auto &[nombre, valor] : valores)
            q.bindValue(QLatin1String(nombre), valor);
    }
    // Runs SQL text without preparing it, which here means only the BEGIN and the COMMIT. A
    // failure becomes an exception with the driver's message.
    static void ejecutar(QSqlQuery &q, const QString &sql) {
        if (!q.exec(sql)) throw std::runtime_error(q.lastError().text().toStdString());
    }
    // The constructor initialises the members in this order whatever its list says, so keep the
    // two alike when adding a statement.
    QSqlQuery numero, ncf, cabecera, leer, id, linea, existencia, venta, idCxc, cxc, recibo, numeroRecibo, idAplicacion,
        aplicacion, pagado, comenzar, confirmar;
    QString inicio;
};

// Customer C1 on a cash term, the numbering of invoices and receipts, a fiscal range and ten stock
// products Q1..Q10 with a million units each.
void prepararFacturas(db::Conexion &cx) {
    // The id counters go from NULL to 0 because NULL + 1 is still NULL, and the floor would then
    // get no ids. The texts pass through fromUtf8 because the customer's name has letters outside
    // ASCII.
    for (const char *sql :
         {"INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, LimiteCredito) VALUES (1, 'C1', 'Colmado "
          "Ñandú', 0)",
          "INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, Cuotas) VALUES (1, 'T0', "
          "'Contado', 0, 0)",
          "UPDATE Documentos SET Numero = 100, Inc = 1, Mascarilla = 'FAC-######', NoEmiteNCF = 0 WHERE "
          "IdDocumento = 4",
          "UPDATE Documentos SET Numero = 0, Inc = 1, Mascarilla = 'REC-######' WHERE IdDocumento = 6",
          "UPDATE UltimosId SET IdTransaccionDetalle = COALESCE(IdTransaccionDetalle, 0), IdCxcTransaccion = "
          "COALESCE(IdCxcTransaccion, 0), IdCxcTransaccionDetalle = COALESCE(IdCxcTransaccionDetalle, 0)",
          "INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, Hasta, Numero, Minimo, "
          "ProximoDesde, ProximoHasta) VALUES (1, 'A', '01', '001', '001', '01', 1, 90000000, 0, 0, 0, 0)"})
        cx.ejecutar(QString::fromUtf8(sql));
    // Both sides draw on this same stock throughout the benchmark, so it has to cover every round
    // and iteration; a product that ran out would end the run with an exception.
    for (int p = 1; p <= 10; ++p) {
        cx.ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, ConInventario) "
                                   "VALUES (1, :p, :p, 1)"),
                    {{"p", QStringLiteral("Q%1").arg(p)}});
        cx.ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                   "Existencia, Reserva, TrasOrden) VALUES (1, 'A1', :p, 1000000, 0, 0)"),
                    {{"p", QStringLiteral("Q%1").arg(p)}});
    }
}
} // namespace

static void GrabarUnaFacturaDeDiezLineas(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    const auto motor = db::Motor(state.range(0));
    db::Conexion &cx = base->conexion();
    // Declared before puesto, so the handler is still alive when puesto is destroyed, on the
    // exception path too.
    SinPersona sinPersona;
    const pruebas::ManejadorPuesto puesto(sinPersona);
    try {
        prepararFacturas(cx);
        int unidades = 0;
        const std::vector<Linea> lineas = lineasDeEstacion(0, 0, unidades);
        // Built before any clock starts, so the floor's time here leaves out the preparing of its
        // statements.
        PisoDeGrabacion piso(cx.baseDatos(), motor);
        double motorS = 0, pisoS = 0;
        long sentencias = 0; // the engine's statements, BEGIN and COMMIT included
        for (auto _ : state) {
            // The work documents are what the window edits; only their saves are timed.
            std::vector<int> deMotor, dePiso;
            // Each side needs its own work documents, because a save uses up the id it is given.
            // They are created in pairs from the same lines, so both sides save equal invoices.
            for (int r = 0; r < rondasDeGrabacion; ++r) {
                deMotor.push_back(sumada(cx, documento(cx, sesion(), "T0", lineas)));
                dePiso.push_back(sumada(cx, documento(cx, sesion(), "T0", lineas)));
            }
            // Set only around the engine's saves, so neither the setup nor the floor is counted.
            // It captures a local by reference and must not stay installed once that variable is
            // gone.
            cx.antesDeEjecutar = [&sentencias] { ++sentencias; };
            QElapsedTimer reloj;
            reloj.start();
            // A new engine object is built for every invoice, and that cost is part of its time,
            // as is building the request.
            for (const int w : deMotor)
                if (!GrabacionDeFactura(cx, sesion(), pruebas::calculoDePrueba).grabar(solicitud(w)).grabado)
                    throw std::runtime_error("no grabada");
            motorS += reloj.nsecsElapsed() / 1e9;
            cx.antesDeEjecutar = nullptr;
            reloj.restart();
            for (const int w : dePiso)
                piso.grabar(w);
            pisoS += reloj.nsecsElapsed() / 1e9;
        }
        // Total seconds become milliseconds per invoice: 6 s in all is 6000 / 40 = 150, and
        // averaging over three iterations gives 50 ms.
        state.counters["motor_ms"] =
            benchmark::Counter(motorS * 1000 / rondasDeGrabacion, benchmark::Counter::kAvgIterations);
        state.counters["piso_ms"] =
            benchmark::Counter(pisoS * 1000 / rondasDeGrabacion, benchmark::Counter::kAvgIterations);
        state.counters["proporcion"] = pisoS > 0 ? motorS / pisoS : 0;
        state.counters["sentencias"] =
            benchmark::Counter(double(sentencias) / rondasDeGrabacion, benchmark::Counter::kAvgIterations);
    } catch (const std::exception &e) { state.SkipWithError(e.what()); }
    // Needed for the exception path: a save that throws skips the reset inside the loop, and the
    // hook would keep a reference to sentencias, which no longer exists here.
    cx.antesDeEjecutar = nullptr;
}
BENCHMARK(GrabarUnaFacturaDeDiezLineas)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Eight workstations saving at once, each on its own connection: the invoices per second through the
// engine against the floor's with the same eight connections.
static void OchoEstacionesGrabanALaVez(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    const auto motor = db::Motor(state.range(0));
    // Eighty invoices per side in each iteration.
    constexpr int estaciones = 8, porEstacion = 10;
    db::Conexion &cx = base->conexion();
    SinPersona sinPersona;
    const pruebas::ManejadorPuesto puesto(sinPersona);
    try {
        prepararFacturas(cx);
        double motorS = 0, pisoS = 0;
        int grabadas = 0;
        for (auto _ : state) {
            // One list per station, filled beforehand through a single connection. During the
            // timed part each station reads only its own list, and both sides get lines built from
            // the same station and invoice index.
            std::vector<std::vector<int>> deMotor(estaciones), dePiso(estaciones);
            for (int e = 0; e < estaciones; ++e)
                for (int i = 0; i < porEstacion; ++i) {
                    int unidades = 0;
                    deMotor[size_t(e)].push_back(
                        sumada(cx, documento(cx, sesion(), "T0", lineasDeEstacion(e, i, unidades))));
                    dePiso[size_t(e)].push_back(
                        sumada(cx, documento(cx, sesion(), "T0", lineasDeEstacion(e, i, unidades))));
                }
            QElapsedTimer reloj;
            reloj.start();
            // Errors from the stations come back as a list instead of being thrown, so the clock
            // is read first and the list is looked at afterwards. The time covers the whole call
            // on both sides.
            auto errores = pruebas::enEstaciones(*base, estaciones, [&](int e, db::Conexion &c) {
                for (const int w : deMotor[size_t(e)])
                    if (!GrabacionDeFactura(c, sesion(), pruebas::calculoDePrueba).grabar(solicitud(w)).grabado)
                        throw std::runtime_error("no grabada");
            });
            motorS += reloj.nsecsElapsed() / 1e9;
            if (!errores.empty()) throw std::runtime_error(errores.front());
            reloj.restart();
            errores = pruebas::enEstaciones(*base, estaciones, [&](int e, db::Conexion &c) {
                // Queries belong to the connection they are built on, so each station needs its
                // own set. Preparing them falls inside the clock here, unlike in the
                // single-connection benchmark.
                PisoDeGrabacion piso(c.baseDatos(), motor);
                for (const int w : dePiso[size_t(e)])
                    piso.grabar(w);
            });
            pisoS += reloj.nsecsElapsed() / 1e9;
            if (!errores.empty()) throw std::runtime_error(errores.front());
            // Counts the invoices of one side; the other side saved as many, so the same figure
            // serves both rates.
            grabadas += estaciones * porEstacion;
        }
        // Two iterations save 160 invoices per side, so 4 s in total would be 40 invoices per
        // second.
        state.counters["motor_por_s"] = motorS > 0 ? grabadas / motorS : 0;
        state.counters["piso_por_s"] = pisoS > 0 ? grabadas / pisoS : 0;
        // The engine's share of the floor's throughput.
        state.counters["proporcion"] = motorS > 0 ? pisoS / motorS : 0;
    } catch (const std::exception &e) { state.SkipWithError(e.what()); }
}
// Runs on PostgreSQL alone; SQLite admits one writer at a time, so eight stations there would only
// queue for the same lock.
BENCHMARK(OchoEstacionesGrabanALaVez)->Arg(int(db::Motor::PostgreSQL))->Unit(benchmark::kMillisecond)->Iterations(2);
