// The quick list: the grid's visible columns, landscape from eight of them, written to PDF.
#include "TfmLista.h"
#include "ConjuntoDatos.h"
#include "DocumentoPaginado.h"
#include "Herramientas.h"
#include "Pdf.h"

#include <QTableView>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

TEST(TfmLista, OchoColumnasVisiblesHorizontalSieteVertical) {
    std::vector<Campo> campos;
    for (int i = 0; i < 9; ++i)
        campos.emplace_back(QStringLiteral("Campo%1").arg(i), Campo::Tipo::Texto, QStringLiteral("Título %1").arg(i));
    // Built without a connection: the nine fields are given directly and the rows are added by
    // hand, which is enough for the list to print.
    ConjuntoDatos conjunto(nullptr, {}, campos);
    conjunto.abrir();
    for (int fila = 0; fila < 3; ++fila) {
        conjunto.agregar();
        // A cell names its row and column, so "v2-6" is row 2, column 6, and any text found in the
        // output can be traced to its place.
        for (int i = 0; i < 9; ++i)
            conjunto.setValor(i, QStringLiteral("v%1-%2").arg(fila).arg(i));
        ASSERT_TRUE(conjunto.grabar());
    }
    QTableView grilla;
    grilla.setModel(&conjunto.modelo());
    for (int i = 0; i < 9; ++i)
        grilla.setColumnWidth(i, 60);
    // Column 8 stays hidden in both cases, so at most eight of the nine are visible.
    grilla.setColumnHidden(8, true);

    TfmLista lista;
    lista.tlFiltro = QStringLiteral("Solo activos");
    lista.tlOrden = QStringLiteral("Ordenado por: Campo1 DESC");
    QTemporaryDir carpeta;
    const struct {
        // One hidden column leaves eight visible and a landscape page, 792 wide; two leave seven
        // and a portrait page, 612 wide.
        int ocultas;
        const char *tamano;
    } casos[] = {{1, "792 x 612"}, {2, "612 x 792"}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.tamano);
        grilla.setColumnHidden(7, caso.ocultas == 2);
        const auto doc = lista.documento(conjunto, grilla, QStringLiteral("Velmar - Lista Rápida"),
                                         QStringLiteral("Listado de Artículos"));
        // The name is the size without blanks, such as 792x612.pdf, so the second case does not
        // overwrite the first.
        const QString ruta = carpeta.filePath(QString::fromLatin1(caso.tamano).remove(u' ') + ".pdf");
        ASSERT_TRUE(escribirPdf(*doc, ruta).ok);
        EXPECT_EQ(tamanoPaginaPdf(ruta, 1), QString::fromLatin1(caso.tamano));
        const QString texto = doc->textoPagina(0);
        // These must appear in both orientations, so they come from column 6, the last one visible
        // in either case; "v2-6" also shows that the last row was printed.
        for (const char *esperado : {"Velmar - Lista Rápida", "Listado de Artículos", "Solo activos",
                                     "Ordenado por: Campo1 DESC", "Título 6", "v2-6", "# de Registros Impresos"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
        // Hidden columns are left out.
        EXPECT_FALSE(texto.contains(QStringLiteral("v0-8")));
        // Column 7 is the one that changes between the cases, so its text must come and go with
        // it.
        EXPECT_EQ(texto.contains(QStringLiteral("v0-7")), caso.ocultas == 1);
    }
}
