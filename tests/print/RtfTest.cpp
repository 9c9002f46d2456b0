// The RTF output of laid-out pages: each text in a frame at its place with RTF's characters
// escaped, boxes and lines as drawing objects of their size, the paper's size, one RTF page per
// page, and a file replaced when written again; boxes side by side as one table row.
#include "Rtf.h"
#include "ConstructorDiseno.h"
#include "Informe.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmar;

namespace {

std::unique_ptr<DocumentoPaginado> paginas(FilasEnMemoria &filas) {
    ConstructorDiseno c(QStringLiteral("Prueba"));
    c.papel(215.9, 279.4).margenes(10).detalle(250);
    c.etiqueta(QStringLiteral("Año {1}\\"), {10, 20, 50, 5}).negrita();
    c.caja({0, 0, 100, 50}).linea({0, 60, 100, 0});
    c.campo(QStringLiteral("Nombre"), {10, 30, 80, 5}).derecha();
    Informe informe(c.construir());
    informe.fijarPrincipal(filas);
    return informe.paginar();
}

// Braces opened and closed, escaped ones left out.
int balance(const QByteArray &rtf) {
    int b = 0;
    for (qsizetype i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i;
            continue;
        }
        b += rtf[i] == '{' ? 1 : rtf[i] == '}' ? -1 : 0;
    }
    return b;
}

} // namespace

TEST(Rtf, TextosCajasYLineasEnSuLugarYUnaPaginaPorPagina) {
    FilasEnMemoria filas({QStringLiteral("Nombre")}, {{QStringLiteral("Ana")}, {QStringLiteral("Luis")}});
    const auto d = paginas(filas);
    ASSERT_EQ(d->cantidadPaginas(), 2);
    const QByteArray rtf = documentoRtf(*d);
    EXPECT_TRUE(rtf.startsWith("{\\rtf1\\ansi")) << rtf.left(40).toStdString();
    EXPECT_EQ(balance(rtf), 0);
    EXPECT_EQ(rtf.count("\\page\n"), 1);
    EXPECT_TRUE(rtf.contains("\\paperw12240\\paperh15840")) << "Letter in twips";
    // 20 mm from the paper's left (margin and offset) and 30 mm from its top, bold, escaped.
    EXPECT_TRUE(rtf.contains("\\posx1134\\posy1701\\absw2835\\absh-283\\ql\\f0\\fs16\\b A\\u241?o \\{1\\}\\\\\\par}"))
        << rtf.toStdString();
    EXPECT_TRUE(rtf.contains("\\qr") && rtf.contains(" Ana\\par}") && rtf.contains(" Luis\\par}"));
    // A 100 x 50 mm box and a 100 mm line, once per page.
    EXPECT_EQ(rtf.count("\\dprect\\dpfillpat0\\dpx567\\dpy567\\dpxsize5669\\dpysize2835"), 2);
    EXPECT_EQ(rtf.count("\\dpline\\dpptx0\\dppty0\\dpptx5669\\dppty0"), 2);
}

TEST(Rtf, EscribirReemplazaElArchivoYNoFingeUnoQueNoEscribio) {
    FilasEnMemoria filas({QStringLiteral("Nombre")}, {{QStringLiteral("Ana")}});
    const auto d = paginas(filas);
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("a.rtf"));
    {
        QFile viejo(ruta);
        ASSERT_TRUE(viejo.open(QIODevice::WriteOnly));
        viejo.write(QByteArray(100000, 'x'));
    }
    ASSERT_TRUE(escribirRtf(*d, ruta).ok);
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), documentoRtf(*d));
    const auto fallo = escribirRtf(*d, carpeta.filePath(QStringLiteral("no/existe/a.rtf")));
    EXPECT_FALSE(fallo.ok);
    EXPECT_TRUE(fallo.mensaje.startsWith(QStringLiteral("No fue posible escribir el archivo")))
        << fallo.mensaje.toStdString();
}

// Three boxes side by side with one top and height: one table row at their place, the cells as wide
// as the boxes, each text in its cell; a box a little lower and a box alone stay drawings.
TEST(Rtf, CajasLadoALadoSonUnaFilaDeTablaConSusTextos) {
    ConstructorDiseno c(QStringLiteral("Tabla"));
    c.papel(215.9, 279.4).margenes(10).detalle(250);
    c.caja({10, 100, 30, 8}).caja({40, 100, 20, 8}).caja({60, 100, 25, 8});
    c.etiqueta(QStringLiteral("CONCEPTO"), {11, 101, 28, 4}).etiqueta(QStringLiteral("TOTAL >"), {11, 104, 28, 3});
    c.campo(QStringLiteral("Monto"), {61, 101, 23, 5}).derecha();
    c.caja({85, 101, 20, 8}).caja({0, 200, 50, 10});
    FilasEnMemoria filas({QStringLiteral("Monto")}, {{QStringLiteral("50.00")}});
    Informe informe(c.construir());
    informe.fijarPrincipal(filas);
    const QByteArray rtf = documentoRtf(*informe.paginar());
    EXPECT_EQ(balance(rtf), 0);
    ASSERT_EQ(rtf.count("\\trowd"), 1) << rtf.toStdString();
    // 20 mm from the paper's left, 110 mm from its top, 8 mm high; cells end at 30, 50 and 75 mm.
    EXPECT_TRUE(rtf.contains("\\tposx1134\\tposy6236\\trrh-454")) << rtf.toStdString();
    EXPECT_EQ(rtf.count("\\cellx"), 3);
    EXPECT_TRUE(rtf.contains("\\cellx1701") && rtf.contains("\\cellx2835") && rtf.contains("\\cellx4252"));
    // The first cell's two texts as two paragraphs, the second cell empty, the third the field.
    const qsizetype fila = rtf.indexOf("\\trowd");
    const QByteArray celdas = rtf.mid(fila, rtf.indexOf("\\row}", fila) - fila);
    EXPECT_TRUE(celdas.contains(" CONCEPTO\\par\\pard\\plain\\intbl")) << celdas.toStdString();
    EXPECT_TRUE(celdas.contains(" TOTAL >\\cell\\pard\\plain\\intbl\\cell\\pard\\plain\\intbl"));
    EXPECT_TRUE(celdas.contains("\\qr") && celdas.contains(" 50.00\\cell"));
    EXPECT_FALSE(rtf.contains("CONCEPTO\\par}")) << "a text in a cell is not written twice";
    EXPECT_EQ(rtf.count("\\dprect"), 2) << "the lower box and the lone one";
}
