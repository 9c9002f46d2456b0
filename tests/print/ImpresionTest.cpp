// Printing through CUPS. The end-to-end cases run on the private scheduler and CUPS-PDF queue
// that scripts/test starts (scripts/cups-temporal) and read back the job and its PDF.
#include "Impresion.h"
#include "ColaCups.h"
#include "DocumentoDePrueba.h"
#include "FacturaDePrueba.h"
#include "Impresoras.h"
#include "Informe.h"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// ColaCupsDePrueba supplies the queue name, the unique titles and the lookup of the finished PDF
// that the cases below use.
class ColaCups : public ::testing::Test, protected ColaCupsDePrueba {
protected:
    void SetUp() override {
        // A skip in SetUp keeps the test body from running, so without a scheduler the cases count
        // as skipped and not as failed.
        if (!disponible()) GTEST_SKIP() << sinCups;
    }
};

} // namespace

TEST_F(ColaCups, DosCopiasDeDosPaginas) {
    // The same title names the document and finds its PDF afterwards, so two jobs must not share
    // one.
    const QString titulo = tituloUnico("copias");
    DocumentoDePrueba doc(2, carta, titulo);
    const auto r = imprimirEnImpresora(doc, cola, 2);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();

    const QString pdf = pdfCompletado(titulo, 2);
    // An empty path means there is no PDF to read, and the checks below would make no sense.
    ASSERT_FALSE(pdf.isEmpty());
    // The queue makes the copies itself: both copies are in the file.
    EXPECT_EQ(paginasPdf(pdf), 4);
    // Page 2 of the file is the second page of the first copy, so the copies come out collated.
    // Its text still says "de 2": the total counts the pages of the document, not the four of the
    // file.
    EXPECT_TRUE(textoPaginaPdf(pdf, 2).contains(QStringLiteral("Página 2"))) << textoPaginaPdf(pdf, 2).toStdString();
    EXPECT_TRUE(textoPaginaPdf(pdf, 2).contains(QStringLiteral("de 2")));
    // Points, 72 to the inch: 8.5 x 11 inches, a letter page.
    EXPECT_EQ(tamanoPaginaPdf(pdf, 1), QStringLiteral("612 x 792"));
}

TEST_F(ColaCups, EtiquetaConSuTamanoEnLaPredeterminada) {
    const QString titulo = tituloUnico("etiqueta");
    DocumentoDePrueba doc(1, etiqueta, titulo);
    const auto r = imprimirEnPredeterminada(doc);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();

    const QString pdf = pdfCompletado(titulo, 1);
    ASSERT_FALSE(pdf.isEmpty());
    // 5.5 x 3.5 inches in points. If the job fell back on another paper, such as letter, the size
    // would differ here.
    EXPECT_EQ(tamanoPaginaPdf(pdf, 1), QStringLiteral("396 x 252"));
    EXPECT_TRUE(textoPaginaPdf(pdf, 1).contains(QStringLiteral("Página 1")));
}

TEST_F(ColaCups, FacturaDeDosPaginasEnDosCopiasConSusTotales) {
    const QString titulo = tituloUnico("factura");
    FacturaDePrueba factura;
    const auto doc = factura.paginar(titulo);
    // The page numbers computed below assume two pages per copy.
    ASSERT_EQ(doc->cantidadPaginas(), 2);
    const auto r = imprimirEnImpresora(*doc, cola, 2);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();

    const QString pdf = pdfCompletado(titulo, 2);
    ASSERT_FALSE(pdf.isEmpty());
    ASSERT_EQ(paginasPdf(pdf), 4);
    for (int copia = 0; copia < 2; ++copia) {
        // Copies are collated, so copy 0 is on pages 1 and 2 of the file and copy 1 on pages 3 and
        // 4.
        const QString primera = textoPaginaPdf(pdf, 2 * copia + 1), segunda = textoPaginaPdf(pdf, 2 * copia + 2);
        // Letterhead data and column titles belong to the page header and must be on both pages.
        for (const QString &texto : {QStringLiteral("FACTURA"), QStringLiteral("A-000125"),
                                     QStringLiteral("05/03/2026"), QStringLiteral("DESCRIPCION")})
            EXPECT_TRUE(primera.contains(texto) && segunda.contains(texto)) << texto.toStdString();
        EXPECT_TRUE(primera.contains(QStringLiteral("Página 1 de 2"))) << primera.toStdString();
        // The summary comes once, after the last line, so the first page cannot show it.
        EXPECT_FALSE(primera.contains(QStringLiteral("SUBTOTAL:")));
        EXPECT_TRUE(segunda.contains(QStringLiteral("Página 2 de 2"))) << segunda.toStdString();
        // The last line and the totals, amounts as formatted.
        EXPECT_TRUE(segunda.contains(QStringLiteral("Producto de prueba número 60")));
        EXPECT_TRUE(segunda.contains(QStringLiteral("11,130.00")));
        // Label and amount are drawn apart and may be extracted with several blanks or a line
        // break between them; simplified() reduces those to one blank.
        for (const QString &t : {FacturaDePrueba::subtotal, FacturaDePrueba::impuesto, FacturaDePrueba::total})
            EXPECT_TRUE(segunda.simplified().contains(t)) << t.toStdString() << "\n" << segunda.toStdString();
    }
}

TEST_F(ColaCups, EtiquetaDelMotorConCodigoDeBarrasYSuTamano) {
    const QString titulo = tituloUnico("etiqueta del motor");
    // The paper is the same 5.5 x 3.5 inches in millimetres. With margins of 3 mm there are 82.9
    // mm of height left, enough for the 80 mm band, so the label stays on one page.
    const Diseno d = ConstructorDiseno("Etiqueta")
                         .papel(139.7, 88.9)
                         .margenes(3)
                         .detalle(80)
                         .campo("ProductoNombre", {0, 0, 130, 7})
                         .fuente("Arial", 14)
                         .negrita()
                         .etiqueta("CODIGO LOCAL", {0, 12, 60, 5})
                         .codigoBarras("IdProducto", {0, 18, 80, 15})
                         .campo("IdProducto", {0, 34, 80, 5})
                         .centro()
                         .etiqueta("CODIGO NO LOCAL", {0, 45, 60, 5})
                         .campo("IdProductoSuplidor", {0, 51, 80, 5})
                         .construir();
    FilasEnMemoria producto({"ProductoNombre", "IdProducto", "IdProductoSuplidor"},
                            {{"Arroz Selecto 10 lb", "P00042", "SUP-7781"}});
    Informe informe(d);
    informe.fijarPrincipal(producto);
    informe.fijarTitulo(titulo);
    const auto doc = informe.paginar();
    const auto r = imprimirEnImpresora(*doc, cola, 1);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();

    const QString pdf = pdfCompletado(titulo, 1);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(paginasPdf(pdf), 1);
    EXPECT_EQ(tamanoPaginaPdf(pdf, 1), QStringLiteral("396 x 252"));
    const QString texto = textoPaginaPdf(pdf, 1);
    for (const QString &t : {QStringLiteral("Arroz Selecto 10 lb"), QStringLiteral("CODIGO LOCAL"),
                             QStringLiteral("P00042"), QStringLiteral("CODIGO NO LOCAL"), QStringLiteral("SUP-7781")})
        EXPECT_TRUE(texto.contains(t)) << t.toStdString() << "\n" << texto.toStdString();

    // Across the middle of the bars: "*P00042*" is eight characters of five bars each.
    const QImage hoja = imagenPaginaPdf(pdf, 1, 300);
    // 5.5 x 3.5 inches at 300 dots per inch. The conversion from millimetres to pixels below
    // depends on this scale.
    ASSERT_EQ(hoja.size(), QSize(1650, 1050));
    const auto px = [](double mm) { return qRound(mm * 300 / 25.4); };
    int barras = 0;
    bool enBarra = false;
    // From 2 to 85 mm covers the whole barcode field, which runs from 3 mm (the margin) to 83 mm.
    for (int x = px(2); x < px(85); ++x) {
        // Row of the scan: 3 mm of margin, 18 mm down to the field and half of its 15 mm height,
        // 28.5 mm or pixel 337, clear of the texts above and below.
        const bool oscuro = qGray(hoja.pixel(x, px(3 + 18 + 7.5))) < 128;
        // Counts changes from light to dark, so a bar adds one whatever its width in pixels.
        barras += oscuro && !enBarra;
        enBarra = oscuro;
    }
    EXPECT_EQ(barras, 40);
}

// The name is checked against the installed printers, and the message repeats it.
TEST_F(ColaCups, ImpresoraDesconocida) {
    DocumentoDePrueba doc(1, carta, tituloUnico("desconocida"));
    const auto r = imprimirEnImpresora(doc, QStringLiteral("NoExiste"), 1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, QStringLiteral("La impresora \"NoExiste\" no está instalada."));
}

// Needs no scheduler, hence a plain TEST: the list of printers is replaced by an empty one.
TEST(Impresion, SinImpresorasInstaladas) {
    plataforma::fijarFuenteImpresoras([] { return plataforma::ListaImpresoras{}; });
    DocumentoDePrueba doc(1, carta);
    const auto nombrada = imprimirEnImpresora(doc, QStringLiteral("Documentos"), 1);
    const auto predeterminada = imprimirEnPredeterminada(doc, 1);
    // The replacement is taken away before the checks, so tests that run later do not find an
    // empty list.
    plataforma::fijarFuenteImpresoras(nullptr);
    EXPECT_FALSE(nombrada.ok);
    EXPECT_EQ(nombrada.mensaje, QStringLiteral("No hay impresoras instaladas."));
    EXPECT_FALSE(predeterminada.ok);
    EXPECT_EQ(predeterminada.mensaje, QStringLiteral("No hay impresoras instaladas."));
    // The failure has to come before any page is drawn.
    EXPECT_TRUE(doc.dibujadas.isEmpty());
}
