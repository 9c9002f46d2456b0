/*
 * Feeds byte strings to LectorCsv through an in-memory device and compares the records, and the
 * line on which each one starts, with what a spreadsheet user would expect. The helper registros
 * pulls records with siguiente until it returns false, and asks for linea after each one, since it
 * refers to the record just read. Quotes are tested in both modes: as delimiters of a field and as
 * plain letters. The last test goes one level up, to leerTablaCsv, which adds a header row and
 * access by column name.
 */
#include "LectorCsv.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using velmar::plataforma::Comillas;
using velmar::plataforma::ErrorCsv;
using velmar::plataforma::LectorCsv;
using velmar::plataforma::leerTablaCsv;

namespace {

// Every record of the bytes, read with the given block size (small blocks cut quotes, CRLF and
// the byte-order mark across reads).
QList<QStringList> registros(const QByteArray &bytes, char sep = 0, qsizetype bloque = 1 << 16,
                             QList<int> *lineas = nullptr, Comillas comillas = Comillas::Citan) {
    QBuffer b;
    b.setData(bytes);
    b.open(QIODevice::ReadOnly);
    LectorCsv lector(b, sep, comillas, bloque);
    QList<QStringList> r;
    QStringList campos;
    // campos is reused for each record, so it is copied into the result before the next call
    // overwrites it.
    while (lector.siguiente(campos)) {
        r << campos;
        if (lineas) *lineas << lector.linea();
    }
    return r;
}

struct Caso {
    const char *nombre;
    QByteArray entrada;
    QList<QStringList> esperado;
};

} // namespace

// A separator of 0 asks for detection: X;Y,Z;W splits at its semicolons, and the comma in 2,5
// stays text. Blank lines give no record, but a quoted empty field gives a record with one empty
// value. The F1 byte followed by a letter is not valid UTF-8, so that text is read as
// Windows-1252.
TEST(LectorCsv, DialectoDeHojaDeCalculo) {
    const QList<Caso> casos{
        {"comillas, separador y salto dentro", "a,\"b,\"\"c\"\"\nd\",e\r\n", {{"a", "b,\"c\"\nd", "e"}}},
        {"punto y coma detectado", "X;Y,Z;W\n1;2,5;3\n", {{"X", "Y,Z", "W"}, {"1", "2,5", "3"}}},
        {"fin de linea CR y ultima sin salto", "a,b\rc,d", {{"a", "b"}, {"c", "d"}}},
        {"lineas vacias y campos vacios", "a,,\n\n\r\n,b\n", {{"a", "", ""}, {"", "b"}}},
        {"marca BOM de UTF-8",
         "\xEF\xBB\xBF"
         "CLIENTE\nJos\xC3\xA9\n",
         {{"CLIENTE"}, {"José"}}},
        {"Windows-1252",
         "Pe\xF1"
         "a \x80 \x93x\x94\n",
         {{"Peña € “x”"}}},
        {"comilla suelta en medio", "ab\"c,d\n", {{"ab\"c", "d"}}},
        {"campo citado vacio", "\"\"\n", {{""}}},
    };
    // A block of one byte cuts every CRLF, doubled quote and multi-byte character in two, so the
    // reader must carry its state from one read to the next.
    for (const Caso &c : casos)
        for (const qsizetype bloque : {qsizetype(1), qsizetype(2), qsizetype(1 << 16)})
            EXPECT_EQ(registros(c.entrada, 0, bloque), c.esperado) << c.nombre << " bloque " << bloque;
}

TEST(LectorCsv, LineaDeCadaRegistroYComillasSinCerrar) {
    QList<int> lineas;
    registros("A\n\"x\ny\"\n\nz\n", 0, 3, &lineas);
    EXPECT_EQ(lineas, (QList<int>{1, 2, 5}));

    QBuffer b;
    b.setData("A,B\n1,2\n3,\"4\n5\n");
    b.open(QIODevice::ReadOnly);
    LectorCsv lector(b);
    QStringList campos;
    ASSERT_TRUE(lector.siguiente(campos));
    ASSERT_TRUE(lector.siguiente(campos));
    try {
        lector.siguiente(campos);
        FAIL() << "se esperaba un error";
    } catch (const ErrorCsv &e) {
        EXPECT_EQ(e.linea(), 3);
        EXPECT_EQ(e.mensaje(), QStringLiteral("Línea 3: faltan las comillas de cierre."));
    }
}

TEST(LectorCsv, SeparadorDadoPorElLlamador) {
    // A given separator turns detection off, so the comma is plain text; a quote that does not
    // open its field is text as well.
    EXPECT_EQ(registros("101|ACME, S.A.|x\"y\n", '|'), (QList<QStringList>{{"101", "ACME, S.A.", "x\"y"}}));
}

TEST(LectorCsv, ComillasComoLetrasEnUnArchivoDelimitado) {
    // Here a quote neither opens nor closes anything, so an unclosed one cannot swallow the lines
    // below it. In the second case one record mixes F1 and C3 A9 and both come out right, so the
    // encoding is decided on less than a whole record.
    const QList<Caso> casos{
        {"comillas en medio, al empezar y sin cerrar",
         "1|COLMADO \"LA ESQUINA\" SRL|x\r\n2|\"LA ESQUINA\" COLMADO SRL|x\r\n3|\"LA ESQUINA COLMADO SRL|x\r\n"
         "4|\"\"|\"\n5|\"",
         {{"1", "COLMADO \"LA ESQUINA\" SRL", "x"},
          {"2", "\"LA ESQUINA\" COLMADO SRL", "x"},
          {"3", "\"LA ESQUINA COLMADO SRL", "x"},
          {"4", "\"\"", "\""},
          {"5", "\""}}},
        {"BOM, lineas vacias, CR y Windows-1252",
         "\xEF\xBB\xBF"
         "\"A|b\r\n\r\n\rPe\xF1"
         "a|\xC3\xA9\"\n",
         {{"\"A", "b"}, {"Peña", "é\""}}},
    };
    for (const Caso &c : casos)
        for (const qsizetype bloque : {qsizetype(1), qsizetype(2), qsizetype(1 << 16)})
            EXPECT_EQ(registros(c.entrada, '|', bloque, nullptr, Comillas::SonLetras), c.esperado)
                << c.nombre << " bloque " << bloque;
    QList<int> lineas;
    registros("\"A|1\n\n\"B|2\r\n\"C\r\"D\n", '|', 3, &lineas, Comillas::SonLetras);
    EXPECT_EQ(lineas, (QList<int>{1, 3, 4, 5}));
}

TEST(LectorCsv, TablaConEncabezado) {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("c.csv"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(" Cliente ,RNC\nACME\n\nBETA,101\n");
    f.close();
    const auto t = leerTablaCsv(ruta);
    EXPECT_EQ(t.columnas, (QStringList{"Cliente", "RNC"}));
    ASSERT_EQ(t.filas.size(), 2);
    EXPECT_EQ(t.lineas, (QList<int>{2, 4}));
    EXPECT_EQ(t.valor(0, QStringLiteral("CLIENTE")), QStringLiteral("ACME"));
    // A column the row is too short for reads as empty, the same as a column that the table does
    // not have.
    EXPECT_EQ(t.valor(0, QStringLiteral("RNC")), QString());
    EXPECT_EQ(t.valor(1, QStringLiteral("rnc")), QStringLiteral("101"));
    EXPECT_EQ(t.valor(1, QStringLiteral("PAIS")), QString());

    try {
        leerTablaCsv(dir.filePath(QStringLiteral("no.csv")));
        FAIL();
    } catch (const ErrorCsv &e) { EXPECT_TRUE(e.mensaje().startsWith(QStringLiteral("No se pudo abrir el archivo "))); }
}
