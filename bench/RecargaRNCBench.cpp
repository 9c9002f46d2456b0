// Reloading a 500,000-line taxpayer registry file through the reload service, against the floor:
// the same rows inserted by one prepared single-row INSERT reused in one transaction, on each
// backend. The table is emptied before each part, outside the measure.
#include "BaseDeBench.h"
#include "RecargaRNC.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {
constexpr int lineasRNC = 500000;

// One registry line of realistic width, the same for the file and the floor.
FilaRNC filaBench(int i) {
    // The index alone fixes the row, so the file and the floor carry equal data without keeping
    // 500,000 rows in memory. The registry number is unique, from 101000000 to 101499999, and
    // every tenth row is SUSPENDIDO. The value order must stay that of the INSERT's columns. The
    // LL suffix matters for the telephone, which does not fit in 32 bits.
    const QString n = QString::number(i);
    return {QString::number(101000000LL + i),
            QStringLiteral("EMPRESA DE PRUEBA NUMERO ") + n + QStringLiteral(" SRL"),
            QStringLiteral("COMERCIAL ") + n,
            QStringLiteral("VENTA AL POR MENOR DE OTROS PRODUCTOS"),
            QStringLiteral("AVENIDA ABRAHAM LINCOLN"),
            QString::number(i % 999),
            QStringLiteral("ENSANCHE PIANTINI"),
            QString::number(8095000000LL + i),
            QStringLiteral("01/02/2003"),
            i % 10 ? QStringLiteral("ACTIVO") : QStringLiteral("SUSPENDIDO")};
}
} // namespace

static void RecargaDelRegistroRNC(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    const auto motor = db::Motor(state.range(0));
    db::Conexion &cx = base->conexion();
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("DGII_RNC.txt"));
    {
        // The inner block destroys the QFile before the measure, which flushes and closes it, so
        // the reload finds the whole file on disk.
        QFile f(ruta);
        f.open(QIODevice::WriteOnly);
        for (int i = 0; i < lineasRNC; ++i) {
            const FilaRNC fila = filaBench(i);
            // Fields are joined by a bar with no escaping, which works because no generated value
            // contains one. Row 0 starts 101000000|EMPRESA DE PRUEBA NUMERO 0 SRL|COMERCIAL 0.
            f.write(QStringList(fila.begin(), fila.end()).join(u'|').append(QStringLiteral("\r\n")).toUtf8());
        }
    }
    QSqlDatabase db = cx.baseDatos();
    QSqlQuery insertar(db), comenzar(db), confirmar(db);
    insertar.prepare(QStringLiteral("INSERT INTO DGII_RNC (RNC_CEDULA, NOMBRE_RAZON_SOCIAL, NOMBRE_COMERCIAL, "
                                    "ACTIVIDAD_ECONOMICA, DIRECCION, NUMERO, URBANIZACION, TELEFONO, "
                                    "FECH_CONSTITUCION, ESTATUS) VALUES (?,?,?,?,?,?,?,?,?,?)"));
    const QString inicio = motor == db::Motor::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN");

    double servicio = 0, piso = 0;
    try {
        for (auto _ : state) {
            cx.modificar(QStringLiteral("DELETE FROM DGII_RNC"));
            QElapsedTimer reloj;
            reloj.start();
            const ResultadoRecargaRNC r = RecargaRNC(cx).recargar(ruta);
            servicio += reloj.nsecsElapsed() / 1e9;
            // A reload that stops early or drops rows would look fast, so anything but the full
            // 500,000 rows ends the benchmark with the service's message.
            if (!r.hecho() || r.filas != lineasRNC) throw std::runtime_error(r.mensaje.toStdString());

            cx.modificar(QStringLiteral("DELETE FROM DGII_RNC"));
            // Restarting after the DELETE keeps the emptying out of the floor's time.
            reloj.restart();
            comenzar.exec(inicio);
            for (int i = 0; i < lineasRNC; ++i) {
                // The floor builds its rows inside the timed part and never reads the file, so its
                // time is row building, binding and inserting.
                const FilaRNC f = filaBench(i);
                for (int c = 0; c < ColumnasRNC; ++c)
                    insertar.bindValue(c, f[size_t(c)]);
                if (!insertar.exec()) throw std::runtime_error(insertar.lastError().text().toStdString());
            }
            // The statement is released before the COMMIT, which is itself timed.
            insertar.finish();
            confirmar.exec(QStringLiteral("COMMIT"));
            piso += reloj.nsecsElapsed() / 1e9;
        }
    } catch (const std::exception &e) {
        state.SkipWithError(e.what());
        return;
    }
    state.counters["servicio_s"] = benchmark::Counter(servicio, benchmark::Counter::kAvgIterations);
    state.counters["piso_s"] = benchmark::Counter(piso, benchmark::Counter::kAvgIterations);
    state.counters["proporcion"] = piso > 0 ? servicio / piso : 0;
}
// A single iteration already loads 500,000 rows on each side, so the averages are the times of
// that one pass.
BENCHMARK(RecargaDelRegistroRNC)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kSecond)
    ->Iterations(1);
