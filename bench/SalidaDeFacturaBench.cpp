// A saved 60-line invoice read, laid out with its built-in layout and written to PDF by the output
// service, against reading the same print data and writing its rows as text to a plain file (the
// floor). The ratio is the figure to watch: within 5.
#include "../tests/documents/VentaGrabada.h"
#include "BaseDeBench.h"
#include "Formato.h"
#include "ImpresionDeFactura.h"
#include "Pdf.h"
#include "TDM.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

using namespace velmar;
using namespace velmar::pruebas;

static void FacturaDeSesentaLineasAPdf(benchmark::State &state) {
    auto base = baseDeBench(state, Contenido::Completa);
    if (!base) return;
    QTemporaryDir dir;
    TDM tdm;
    if (!conectarDataModule(tdm, *base, dir.path())) return state.SkipWithError("sin conexión");
    prepararVentas(tdm.Velmar());
    std::vector<LineaVendida> lineas(60, LineaVendida{"P2", 1, "12.50"});
    const ResultadoDeGrabacion venta = grabarVenta(tdm.Velmar(), 4, lineas);
    if (!venta.grabado) return state.SkipWithError("sin factura");
    ImpresionDeFactura datos(tdm.Velmar(), tdm.Sesion, QStringLiteral("FACTURA"));
    SalidaDeDocumento salida(tdm, datos, QStringLiteral("fmFacturacion"));
    double pdf = 0, piso = 0;
    for (auto _ : state) {
        QElapsedTimer reloj;
        reloj.start();
        const auto paginas = salida.paginar(4, venta.IdTransaccion);
        if (!escribirPdf(*paginas, dir.filePath(QStringLiteral("factura.pdf")))) state.SkipWithError("sin PDF");
        pdf += reloj.nsecsElapsed() / 1e9;

        reloj.restart();
        const auto filas = datos.leer(4, venta.IdTransaccion);
        QFile f(dir.filePath(QStringLiteral("factura.txt")));
        f.open(QIODevice::WriteOnly);
        QTextStream s(&f);
        escribirFilas(s, *filas);
        s.flush();
        f.close();
        piso += reloj.nsecsElapsed() / 1e9;
    }
    state.counters["pdf_s"] = benchmark::Counter(pdf, benchmark::Counter::kAvgIterations);
    state.counters["piso_s"] = benchmark::Counter(piso, benchmark::Counter::kAvgIterations);
    state.counters["pdf_por_piso"] = piso > 0 ? pdf / piso : 0;
    tdm.Velmar().cerrar();
}
BENCHMARK(FacturaDeSesentaLineasAPdf)->Arg(int(db::Motor::SQLite))->Unit(benchmark::kMillisecond)->Iterations(20);
