// PDF files of laid-out documents: page sizes per page, text kept as text, fonts embedded, and
// no file reported as written when it was not.
#include "Pdf.h"
#include "DocumentoDePrueba.h"
#include "FacturaDePrueba.h"
#include "Herramientas.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Every font embedded: pdffonts' "emb" column says yes on each font line.
void esperarFuentesIncrustadas(const QString &pdf) {
    const QStringList lineas = salidaDe(QStringLiteral("pdffonts"), {pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_GT(lineas.size(), 2);
    for (const QString &linea : lineas.mid(2)) {
        const QStringList columnas = linea.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        ASSERT_GE(columnas.size(), 5);
        EXPECT_EQ(columnas.at(columnas.size() - 5), QStringLiteral("yes")) << linea.toStdString();
    }
}

} // namespace

TEST(Pdf, CadaPaginaConSuTamanoYSuTexto) {
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("factura.pdf"));
    DocumentoDePrueba doc({carta, etiqueta, QSizeF(210, 297), carta.transposed()}, QStringLiteral("Factura 15"));
    const auto r = escribirPdf(doc, ruta);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();

    EXPECT_EQ(paginasPdf(ruta), 4);
    EXPECT_EQ(tamanoPaginaPdf(ruta, 1), QStringLiteral("612 x 792"));
    EXPECT_EQ(tamanoPaginaPdf(ruta, 2), QStringLiteral("396 x 252"));
    EXPECT_EQ(tamanoPaginaPdf(ruta, 3), QStringLiteral("595 x 842"));
    EXPECT_EQ(tamanoPaginaPdf(ruta, 4), QStringLiteral("792 x 612"));
    EXPECT_TRUE(textoPaginaPdf(ruta, 2).contains(QStringLiteral("Página 2"))) << textoPaginaPdf(ruta, 2).toStdString();
    EXPECT_TRUE(textoPaginaPdf(ruta, 3).contains(QStringLiteral("de 4")));
    EXPECT_TRUE(salidaDe(QStringLiteral("pdfinfo"), {ruta}).contains(QStringLiteral("Factura 15")));

    esperarFuentesIncrustadas(ruta);
    // Only the finished file remains in the folder.
    EXPECT_EQ(QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("factura.pdf")});
}

TEST(Pdf, FallosDevueltosSinArchivoAMedias) {
    QTemporaryDir carpeta;
    DocumentoDePrueba doc(2, carta);

    // A folder that cannot exist (its parent is a file).
    QFile(carpeta.filePath(QStringLiteral("archivo"))).open(QIODevice::WriteOnly);
    const QString imposible = carpeta.filePath(QStringLiteral("archivo/factura.pdf"));
    auto r = escribirPdf(doc, imposible);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.startsWith(QStringLiteral("No se pudo escribir el archivo \"%1\": ").arg(imposible)))
        << r.mensaje.toStdString();
    EXPECT_FALSE(QFile::exists(imposible));

    // An older file of the name stays as it was when the new one cannot be written.
    const QString ruta = carpeta.filePath(QStringLiteral("anterior.pdf"));
    {
        QFile anterior(ruta);
        anterior.open(QIODevice::WriteOnly);
        anterior.write("anterior");
    }
    DocumentoDePrueba vacio(0, carta);
    r = escribirPdf(vacio, ruta);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.mensaje, QStringLiteral("El documento no tiene páginas."));
    QFile anterior(ruta);
    anterior.open(QIODevice::ReadOnly);
    EXPECT_EQ(anterior.readAll(), QByteArray("anterior"));
}

TEST(Pdf, FacturaDelMotorConTextoFuentesIncrustadasYComprimida) {
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("factura.pdf"));
    FacturaDePrueba factura;
    const auto r = escribirPdf(*factura.paginar(QStringLiteral("Factura A-000125")), ruta);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();

    ASSERT_EQ(paginasPdf(ruta), 2);
    const QString primera = textoPaginaPdf(ruta, 1), segunda = textoPaginaPdf(ruta, 2);
    // Lines 1 to 43 on the first page, the rest and the totals on the second.
    EXPECT_TRUE(primera.contains(QStringLiteral("Producto de prueba número 43\n"))) << primera.toStdString();
    EXPECT_FALSE(primera.contains(QStringLiteral("Producto de prueba número 44\n")));
    EXPECT_FALSE(primera.contains(QStringLiteral("SUBTOTAL:")));
    EXPECT_TRUE(segunda.contains(QStringLiteral("Producto de prueba número 44\n")));
    for (const QString &t : {FacturaDePrueba::subtotal, FacturaDePrueba::impuesto, FacturaDePrueba::total,
                             QStringLiteral("Página 2 de 2")})
        EXPECT_TRUE(segunda.simplified().contains(t)) << t.toStdString() << "\n" << segunda.toStdString();
    esperarFuentesIncrustadas(ruta);

    // Page contents are compressed: no text operator is left readable in the file.
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::ReadOnly));
    const QByteArray bytes = archivo.readAll();
    EXPECT_GT(bytes.count("/FlateDecode"), 2);
    EXPECT_FALSE(bytes.contains(" Tj") || bytes.contains(" Tf") || bytes.contains("\nBT")) << "texto sin comprimir";
}
