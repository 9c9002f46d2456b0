// Printing through CUPS. The end-to-end cases run on the private scheduler and CUPS-PDF queue
// that scripts/test starts (scripts/cups-temporal) and read back the job and its PDF.
#include "Impresion.h"
#include "ColaCups.h"
#include "DocumentoDePrueba.h"
#include "Impresoras.h"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class ColaCups : public ::testing::Test, protected ColaCupsDePrueba {
protected:
    void SetUp() override {
        if (!disponible()) GTEST_SKIP() << sinCups;
    }
};

} // namespace

TEST_F(ColaCups, DosCopiasDeDosPaginas) {
    const QString titulo = tituloUnico("copias");
    DocumentoDePrueba doc(2, carta, titulo);
    const auto r = imprimirEnImpresora(doc, cola, 2);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();

    const QString pdf = pdfCompletado(titulo, 2);
    ASSERT_FALSE(pdf.isEmpty());
    // The queue makes the copies itself: both copies are in the file.
    EXPECT_EQ(paginasPdf(pdf), 4);
    EXPECT_TRUE(textoPaginaPdf(pdf, 2).contains(QStringLiteral("Página 2"))) << textoPaginaPdf(pdf, 2).toStdString();
    EXPECT_TRUE(textoPaginaPdf(pdf, 2).contains(QStringLiteral("de 2")));
    EXPECT_EQ(tamanoPaginaPdf(pdf, 1), QStringLiteral("612 x 792"));
}

TEST_F(ColaCups, EtiquetaConSuTamanoEnLaPredeterminada) {
    const QString titulo = tituloUnico("etiqueta");
    DocumentoDePrueba doc(1, etiqueta, titulo);
    const auto r = imprimirEnPredeterminada(doc);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();

    const QString pdf = pdfCompletado(titulo, 1);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(tamanoPaginaPdf(pdf, 1), QStringLiteral("396 x 252"));
    EXPECT_TRUE(textoPaginaPdf(pdf, 1).contains(QStringLiteral("Página 1")));
}

TEST_F(ColaCups, ImpresoraDesconocida) {
    DocumentoDePrueba doc(1, carta, tituloUnico("desconocida"));
    const auto r = imprimirEnImpresora(doc, QStringLiteral("NoExiste"), 1);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, QStringLiteral("La impresora \"NoExiste\" no está instalada."));
}

TEST(Impresion, SinImpresorasInstaladas) {
    plataforma::fijarFuenteImpresoras([] { return plataforma::ListaImpresoras{}; });
    DocumentoDePrueba doc(1, carta);
    const auto nombrada = imprimirEnImpresora(doc, QStringLiteral("Documentos"), 1);
    const auto predeterminada = imprimirEnPredeterminada(doc, 1);
    plataforma::fijarFuenteImpresoras(nullptr);
    EXPECT_FALSE(nombrada.ok);
    EXPECT_EQ(nombrada.mensaje, QStringLiteral("No hay impresoras instaladas."));
    EXPECT_FALSE(predeterminada.ok);
    EXPECT_EQ(predeterminada.mensaje, QStringLiteral("No hay impresoras instaladas."));
    EXPECT_TRUE(doc.dibujadas.isEmpty());
}
