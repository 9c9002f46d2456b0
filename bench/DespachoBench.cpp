// The save of a carrier dispatch of 200 invoices through its engine (ids, number, header, lines and
// the conditional dispatch marks), against the same statements hand-written, prepared once and
// issued bare in one transaction, in the same run on each backend. The ratio is the engine's cost
// above that floor. VELMAR_BENCH_FACTURAS changes the number of invoices.
#include "../tests/soporte/SesionDeVentas.h"
#include "BaseDeBench.h"
#include "DespachoTransportista.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {

// An unset or non-numeric variable reads as 0, so these cases, like zero and negative numbers,
// fall back to 200.
int facturasDeBench() {
    const int n = qEnvironmentVariableIntValue("VELMAR_BENCH_FACTURAS");
    return n > 0 ? n : 200;
}

constexpr auto exigirDespacho = pruebas::exigirConsulta;
constexpr auto tomarDespacho = pruebas::tomarValor;

// The hand-written save.
class PisoDeDespacho {
public:
    // All statements are prepared here, once, so grabar only binds and executes and its time holds
    // no preparation.
    PisoDeDespacho(QSqlDatabase base, db::Motor motor)
        : turno(base), id(base), detalle(base), numero(base), cabecera(base), linea(base), marca(base), sql(base),
          motor_(motor) {
        // Locks the branch's counter row, so that a second save for the same branch waits for the
        // first to finish. The locking clause is PostgreSQL syntax, and grabar runs this statement
        // on that backend alone.
        turno.prepare(
            QStringLiteral("SELECT 1 FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1 FOR NO KEY UPDATE"));
        // Incrementing and reading back in one statement leaves no gap in which another save could
        // take the same id.
        id.prepare(QStringLiteral("UPDATE UltimosId SET IdTransporte = IdTransporte + 1 WHERE IdCompania = 1 AND "
                                  "IdSucursal = 1 RETURNING IdTransporte"));
        // Reserves ids for all the lines at once and returns the last one of the block.
        detalle.prepare(QStringLiteral("UPDATE UltimosId SET IdTransporteDetalle = IdTransporteDetalle + :n WHERE "
                                       "IdCompania = 1 AND IdSucursal = 1 RETURNING IdTransporteDetalle"));
        numero.prepare(QStringLiteral("UPDATE Documentos SET Numero = Numero + 1 WHERE IdCompania = 1 AND IdSucursal = "
                                      "1 AND IdDocumento = 28 RETURNING Numero"));
        cabecera.prepare(QStringLiteral("INSERT INTO Transportes (IdCompania, IdSucursal, IdTransporte, IdDocumento, "
                                        "Numero, strNumero, Fecha, IdTransportista, TransportistaNombre, Referencia) "
                                        "VALUES (1, 1, :t, 28, :n, :sn, :f, 'TR1', 'Transportes Uno', 'R')"));
        linea.prepare(
            QStringLiteral("INSERT INTO TransportesDetalle (IdCompania, IdSucursal, IdTransporte, IdDocumento, "
                           "IdTransporteDetalle, IdSucursalLink, IdDocumentoLink, IdTransaccionLink, Numero, "
                           "Fecha, IdContacto, Bultos, Comentario) VALUES (1, 1, :t, 28, :td, 1, 4, :tl, :n, "
                           ":f, 'C1', 1, '')"));
        // The condition makes the mark a test as well: an invoice already dispatched, or with
        // status 'N', matches no row, and grabar sees that in the affected count.
        marca.prepare(
            QStringLiteral("UPDATE Transacciones SET DespachadoPor = 'Admin', DespachadoEn = :f WHERE "
                           "IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 4 AND IdTransaccion = :tl AND "
                           "COALESCE(DespachadoPor, '') = '' AND COALESCE(Status, '') <> 'N'"));
    }
    // Writes one dispatch in a single transaction: counters first, then the header, then each line
    // with its invoice's mark. Any statement that fails throws, and so does an invoice that cannot
    // be marked.
    void grabar(const std::vector<LineaDeDespacho> &lineas, const QDateTime &fecha) {
        // IMMEDIATE takes SQLite's write lock at the start; a plain BEGIN would take it only at
        // the first write.
        if (!sql.exec(motor_ == db::Motor::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN")))
            throw std::runtime_error("BEGIN");
        if (motor_ == db::Motor::PostgreSQL) {
            exigirDespacho(turno);
            // Releases the result of the SELECT, whose only purpose was the lock; the statement
            // stays prepared for the next save.
            turno.finish();
        }
        const QVariant t = tomarDespacho(id);
        detalle.bindValue(QStringLiteral(":n"), int(lineas.size()));
        const int ultimo = tomarDespacho(detalle).toInt();
        const int n = tomarDespacho(numero).toInt();
        cabecera.bindValue(QStringLiteral(":t"), t);
        cabecera.bindValue(QStringLiteral(":n"), n);
        cabecera.bindValue(QStringLiteral(":sn"), QString::number(n));
        cabecera.bindValue(QStringLiteral(":f"), fecha);
        exigirDespacho(cabecera);
        // Steps back to just before the reserved block, and the loop increments before use. With
        // 200 lines and a returned 600, td starts at 400 and the lines get 401 to 600.
        int td = ultimo - int(lineas.size());
        for (const LineaDeDespacho &l : lineas) {
            linea.bindValue(QStringLiteral(":t"), t);
            linea.bindValue(QStringLiteral(":td"), ++td);
            linea.bindValue(QStringLiteral(":tl"), l.IdTransaccionLink);
            linea.bindValue(QStringLiteral(":n"), l.Numero);
            linea.bindValue(QStringLiteral(":f"), l.Fecha);
            exigirDespacho(linea);
            marca.bindValue(QStringLiteral(":f"), fecha);
            marca.bindValue(QStringLiteral(":tl"), l.IdTransaccionLink);
            exigirDespacho(marca);
            // Exactly one invoice must change per line; zero means that it was already dispatched
            // or has status 'N'.
            if (marca.numRowsAffected() != 1) throw std::runtime_error("ya despachada");
        }
        if (!sql.exec(QStringLiteral("COMMIT"))) throw std::runtime_error("COMMIT");
    }

private:
    QSqlQuery turno, id, detalle, numero, cabecera, linea, marca, sql;
    db::Motor motor_;
};

// `cantidad` verified invoices from number `desde`, listed as a dispatch would list them.
std::vector<LineaDeDespacho> facturasDelDespacho(db::Conexion &cx, int desde, int cantidad) {
    // Inserts the invoices and returns the matching lines. Id and number are the same value, and
    // the empty DespachadoPor with status 'A' is what lets the conditional mark succeed later.
    std::vector<LineaDeDespacho> r;
    // One transaction for the whole batch avoids a commit for every invoice.
    db::Transaccion t(cx);
    for (int i = 0; i < cantidad; ++i) {
        const int n = desde + i;
        cx.ejecutar(
            QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdTransaccion, IdDocumento, Numero, "
                           "strNumero, Fecha, IdContacto, VerificadoPor, DespachadoPor, Status) VALUES (1, 1, :n, "
                           "4, :n, :sn, '2026-04-01', 'C1', 'Ana', '', 'A')"),
            {{"n", n}, {"sn", QString::number(n)}});
        LineaDeDespacho l;
        l.IdSucursalLink = 1;
        l.IdDocumentoLink = 4;
        l.IdTransaccionLink = l.Numero = n;
        l.Fecha = QDateTime(QDate(2026, 4, 1), QTime(0, 0));
        l.IdContacto = QStringLiteral("C1");
        r.push_back(l);
    }
    t.confirmar();
    return r;
}

} // namespace

static void GrabarUnDespachoDeDoscientasFacturas(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    db::Conexion &cx = base->conexion();
    const int cantidad = facturasDeBench();
    // The helpers and the floor report failure by throwing; the catch below turns that into a
    // skipped benchmark with the message, so the other runs go on.
    try {
        cx.ejecutar(
            QStringLiteral("INSERT INTO Transportistas (IdCompania, IdTransportista, TransportistaNombre) VALUES "
                           "(1, 'TR1', 'Transportes Uno')"));
        // NULL + 1 is NULL in SQL, so a counter that was never set has to become 0 before the
        // saves increment it.
        cx.ejecutar(QStringLiteral("UPDATE UltimosId SET IdTransporte = COALESCE(IdTransporte, 0), IdTransporteDetalle "
                                   "= COALESCE(IdTransporteDetalle, 0)"));
        PisoDeDespacho piso(cx.baseDatos(), db::Motor(state.range(0)));
        DespachoTransportista motor(cx, pruebas::sesionDeVentas());
        CabeceraDeDespacho cabecera;
        cabecera.Fecha = QDateTime(QDate(2026, 4, 2), QTime(0, 0));
        cabecera.IdTransportista = QStringLiteral("TR1");
        cabecera.TransportistaNombre = QStringLiteral("Transportes Uno");
        // An invoice can be dispatched only once, so every iteration creates new ones for both
        // sides. With 200 invoices the engine gets 1 to 200 and the floor 201 to 400, and the next
        // iteration starts at 401.
        int proxima = 1;
        double motorS = 0, pisoS = 0;
        for (auto _ : state) {
            // Creating the invoices happens before the clock starts, so it stays out of both
            // counters, though the library's own time for the loop includes it.
            const auto deMotor = facturasDelDespacho(cx, proxima, cantidad);
            const auto dePiso = facturasDelDespacho(cx, proxima + cantidad, cantidad);
            proxima += 2 * cantidad;
            QElapsedTimer reloj;
            reloj.start();
            // Any result other than Grabado stops the run, since timing a refused save against a
            // completed one would mean nothing.
            if (!std::holds_alternative<DespachoTransportista::Grabado>(motor.Grabar(cabecera, deMotor)))
                throw std::runtime_error("no grabado");
            motorS += reloj.nsecsElapsed() / 1e9;
            reloj.restart();
            piso.grabar(dePiso, cabecera.Fecha);
            pisoS += reloj.nsecsElapsed() / 1e9;
        }
        // The totals are in seconds; kAvgIterations divides by the iterations, giving milliseconds
        // per save.
        state.counters["motor_ms"] = benchmark::Counter(motorS * 1000, benchmark::Counter::kAvgIterations);
        state.counters["piso_ms"] = benchmark::Counter(pisoS * 1000, benchmark::Counter::kAvgIterations);
        state.counters["proporcion"] = pisoS > 0 ? motorS / pisoS : 0;
    } catch (const std::exception &e) { state.SkipWithError(e.what()); }
}
// Three iterations of 200 invoices for each side insert 1,200 invoices per backend.
BENCHMARK(GrabarUnDespachoDeDoscientasFacturas)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);
