// The RTF output of laid-out pages: each text in a frame at its place with RTF's characters
// escaped, boxes and lines as drawing objects of their size, the paper's size, one RTF page per
// page, and a file replaced when written again.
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
