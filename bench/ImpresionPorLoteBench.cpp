// "Vista" of a batch of 1,000 saved invoices of 10 lines: every document read and laid out once
// into one preview document, against reading the same print data and writing its rows as text to
// a plain file (the floor). The ratio is the figure to watch: within 5, on both backends.
#include "BaseDeBench.h"
#include "Formato.h"
#include "ImpresionPorLote.h"
#include "TDM.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

using namespace velmar;
using namespace velmar::pruebas;

static void VistaDeMilFacturas(benchmark::State &state) {
    auto base = baseDeBench(state, Contenido::Completa);
    if (!base) return;
    QTemporaryDir dir;
    TDM tdm;
    if (!conectarDataModule(tdm, *base, dir.path())) return state.SkipWithError("sin conexión");
    db::Conexion &cx = tdm.Velmar();
    // Fixed once, so the dates saved and the range searched stay the same even if midnight passes
    // during the run.
    const QDateTime hoy(QDate::currentDate(), QTime(9, 0));
    {
        // One transaction takes the 1,000 invoices and their 10,000 lines, which avoids a commit
        // per insert. The inner block ends it before measuring starts.
        db::Transaccion t(cx);
        for (int id = 1; id <= 1000; ++id) {
            // Header totals agree with the lines below: 10 lines of 10 plus 1.8 tax each make 100
            // + 18 = 118.
            cx.ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                       "IdMoneda, Tasa, Fecha, Numero, strNumero, IdContacto, ContactoNombre, "
                                       "pctImpuesto, TotalImpuesto, TotalGeneral, Status, AgregadoPor) VALUES (1, 1, "
                                       "4, :t, 'RD', 1, :f, :t, :t, 'C1', 'Cliente', 18, 18, 118, '', 'Admin')"),
                        {{"t", id}, {"f", hoy}});
            for (int l = 1; l <= 10; ++l)
                cx.ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                           "IdTransaccion, IdTransaccionDetalle, IdProducto, ProductoNombre, "
                                           "Cantidad, Valor, Impuesto, Total, ConImpuesto) VALUES (1, 1, 4, :t, :l, "
                                           "NULL, 'Producto', 1, 10, 1.8, 11.8, 1)"),
                            {{"t", id}, {"l", l}});
        }
        t.confirmar();
    }
    ImpresionPorLote lote(tdm);
    // These values mirror the seeded rows (document 4, today, numbers 1 to 1000, user Admin). A
    // change in one without the other could leave documents out and trip the count check.
    const CriteriosDeLote criterios{4, hoy.date(), hoy.date(), 1, 1000, QStringLiteral("Admin"), false};
    double vista = 0, piso = 0;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        const auto serie = lote.paginar(criterios, false, QStringLiteral("lote"));
        if (serie->cantidadDocumentos() != 1000) state.SkipWithError("faltan documentos");
        vista += reloj.nsecsElapsed() / 1e9;

        reloj.restart();
        QFile f(dir.filePath(QStringLiteral("lote.txt")));
        f.open(QIODevice::WriteOnly);
        QTextStream s(&f);
        // The search runs again here, and each invoice is read and written one at a time, so the
        // floor carries the full cost of fetching the batch.
        for (const DocumentoDeLote &d : lote.BuscarDocumentos(criterios))
            escribirFilas(s, *lote.leer(TextoDeLote::Factura, d));
        // Flushed within the measured time, so the text still in the stream's buffer counts.
        s.flush();
        f.close();
        piso += reloj.nsecsElapsed() / 1e9;
    }
    state.counters["vista_s"] = benchmark::Counter(vista, benchmark::Counter::kAvgIterations);
    state.counters["piso_s"] = benchmark::Counter(piso, benchmark::Counter::kAvgIterations);
    state.counters["vista_por_piso"] = piso > 0 ? vista / piso : 0;
    // Closes the connection while base, declared first and so destroyed last, still exists.
    tdm.Velmar().cerrar();
}
BENCHMARK(VistaDeMilFacturas)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);
