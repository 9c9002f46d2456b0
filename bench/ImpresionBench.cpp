// A 5,000-page list laid out and written to PDF, against writing the same rows as text to a plain
// file (the floor), in time and in the memory the laid-out pages hold per page.
#include "Conexion.h" // Dinero as a QVariant
#include "ConstructorDiseno.h"
#include "Formato.h"
#include "Informe.h"
#include "Pdf.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>
#include <benchmark/benchmark.h>
#include <unistd.h>

using namespace velmar;

namespace {
// Target page count: it sizes the row source, and the floor's bytes per page are divided by it.
constexpr int paginas = 5000;

// Rows computed on demand, so the input holds no memory of its own.
class FilasGeneradas : public FuenteDatos {
public:
    explicit FilasGeneradas(int filas) : filas_(filas) {}
    QStringList campos() const override { return {"IdCliente", "ClienteNombre", "Fecha", "Balance", "Cantidad"}; }
    // Rewinds to row 0, so one source can be walked more than once, and answers false when there
    // are no rows at all.
    bool primero() override { return (i_ = 0) < filas_; }
    // Steps first and then compares: with 3 rows, i_ goes 1, 2, 3 and the third call returns
    // false.
    bool siguiente() override { return ++i_ < filas_; }
    // Columns are numbered in the order of campos(), so a change to either has to be made in both.
    // Values derive from i_ alone, which gives the layout and the floor the same rows.
    QVariant valor(int campo) const override {
        switch (campo) {
        case 0:
            return QStringLiteral("C%1").arg(i_, 6, 10, QLatin1Char('0'));
        case 1:
            return QStringLiteral("Cliente número %1 de la lista").arg(i_);
        case 2:
            return QDate(2026, 1, 1).addDays(i_ % 365);
        case 3:
            // The int64_t keeps the product from overflowing an int past row 271,181. The
            // remainder less 20,000,000 starts at -20,000,000 in row 0 and can reach 79,999,999,
            // so both halves of the balance format, positive and negative, get used.
            return QVariant::fromValue(Dinero::desdeCrudo(int64_t(i_) * 7919 % 100000000 - 20000000));
        default:
            return i_ % 97;
        }
    }

private:
    int filas_;
    int i_ = 0;
};

// Header labels and detail fields share their x and width, for example 140 and 30 for Balance in
// both, so a column moved in one band must move in the other. The format strings are repeated in
// the floor's loop and must stay equal there for a fair ratio.
Diseno lista() {
    return ConstructorDiseno("Lista de clientes")
        .encabezado(12)
        .etiqueta("Listado de Clientes", {0, 0, 200, 6})
        .fuente("Arial", 10)
        .negrita()
        .etiqueta("Código", {0, 7, 25, 4})
        .etiqueta("Nombre", {26, 7, 80, 4})
        .etiqueta("Fecha", {110, 7, 25, 4})
        .etiqueta("Balance", {140, 7, 30, 4})
        .derecha()
        .etiqueta("Cant.", {175, 7, 20, 4})
        .derecha()
        .detalle(4)
        .campo("IdCliente", {0, 0, 25, 4})
        .campo("ClienteNombre", {26, 0, 80, 4})
        .campo("Fecha", {110, 0, 25, 4})
        .formato("dd/mm/yyyy")
        .campo("Balance", {140, 0, 30, 4})
        .formato("#,0.00;-#,0.00")
        .derecha()
        .campo("Cantidad", {175, 0, 20, 4})
        .formato("#,0;-#,0")
        .derecha()
        .pie(5)
        .sistema(ValorSistema::PaginaDeTotal, {150, 0, 50, 4})
        .derecha()
        .construir();
}

// Resident memory in bytes: the second field of statm counts pages, which the system page size
// turns into bytes. A file that can't be opened gives 0.
size_t residente() {
    QFile f(QStringLiteral("/proc/self/statm"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> partes = f.readAll().split(' ');
    return partes.size() > 1 ? size_t(partes[1].toLongLong()) * size_t(sysconf(_SC_PAGESIZE)) : 0;
}
} // namespace

static void ListaDeCincoMilPaginas(benchmark::State &state) {
    const Diseno d = lista();
    // Rows per page from the layout: body height over the detail band.
    const Papel &p = d.papel;
    // The cast rounds down to whole rows: a body of 250 over a band of 4 would give 62, and 62
    // rows on 5,000 pages make 310,000.
    const int porPagina =
        int((p.alto - p.margenSuperior - p.margenInferior - d.encabezado.alto - d.pie.alto) / d.detalle.alto);
    const int filas = porPagina * paginas;
    QTemporaryDir dir;
    double paginar = 0, pdf = 0, piso = 0, bytesPorPagina = 0, residentePorPagina = 0, pisoPorPagina = 0;
    int hechas = 0;
    for (auto _ : state) {
        FilasGeneradas datos(filas);
        Informe inf(d);
        inf.fijarPrincipal(datos);
        const size_t antes = residente();
        QElapsedTimer reloj;
        reloj.start();
        auto doc = inf.paginar();
        paginar += reloj.nsecsElapsed() / 1e9;
        // Measured while doc still holds its pages. Taking the smaller of the two readings counts
        // a process that shrank as zero, where a plain unsigned subtraction would wrap round.
        residentePorPagina = double(residente() - std::min(antes, residente())) / doc->cantidadPaginas();
        bytesPorPagina = double(doc->bytesPaginas()) / doc->cantidadPaginas();
        hechas = doc->cantidadPaginas();
        reloj.restart();
        if (!escribirPdf(*doc, dir.filePath(QStringLiteral("lista.pdf")))) state.SkipWithError("sin PDF");
        pdf += reloj.nsecsElapsed() / 1e9;
        // Frees the laid-out pages before the floor starts, so its time isn't taken with them
        // still in memory.
        doc.reset();

        // The floor: the same rows, formatted the same way, one text line each in a plain file.
        reloj.restart();
        QFile f(dir.filePath(QStringLiteral("lista.txt")));
        f.open(QIODevice::WriteOnly);
        QTextStream s(&f);
        FilasGeneradas otra(filas);
        for (bool hay = otra.primero(); hay; hay = otra.siguiente())
            s << otra.valor(0).toString() << ' ' << otra.valor(1).toString() << ' '
              << formatear(otra.valor(2), QStringLiteral("dd/mm/yyyy")) << ' '
              << formatear(otra.valor(3), QStringLiteral("#,0.00;-#,0.00")) << ' '
              << formatear(otra.valor(4), QStringLiteral("#,0;-#,0")) << '\n';
        // Pushes the stream's buffer into the file before it closes, so the time and the size read
        // below cover the whole text.
        s.flush();
        f.close();
        piso += reloj.nsecsElapsed() / 1e9;
        pisoPorPagina = double(QFileInfo(f).size()) / paginas;
    }
    state.counters["paginas"] = hechas;
    state.counters["paginar_s"] = benchmark::Counter(paginar, benchmark::Counter::kAvgIterations);
    state.counters["pdf_s"] = benchmark::Counter(pdf, benchmark::Counter::kAvgIterations);
    state.counters["piso_s"] = benchmark::Counter(piso, benchmark::Counter::kAvgIterations);
    state.counters["paginar_por_piso"] = piso > 0 ? paginar / piso : 0;
    state.counters["total_por_piso"] = piso > 0 ? (paginar + pdf) / piso : 0;
    state.counters["bytes_por_pagina"] = bytesPorPagina;
    state.counters["residente_por_pagina"] = residentePorPagina;
    state.counters["piso_bytes_por_pagina"] = pisoPorPagina;
    state.counters["memoria_por_piso"] = pisoPorPagina > 0 ? bytesPorPagina / pisoPorPagina : 0;
}
BENCHMARK(ListaDeCincoMilPaginas)->Unit(benchmark::kSecond)->Iterations(1);
