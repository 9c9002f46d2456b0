/*
 * Writes small DBF tables with escribirDbf, reads them back with TablaDbf::leer and checks fields,
 * dates, text encodings and the refusal of damaged files. The fixture gives each test its own
 * temporary folder and a sample table. The damage test starts from the bytes of that valid table
 * and spoils one thing at a time, so each rejection has one cause.
 */
#include "TablaDbf.h"
#include "DbfDePrueba.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using velmar::plataforma::ErrorDbf;
using velmar::plataforma::TablaDbf;
using velmar::pruebas::escribirDbf;

namespace {

class Dbf : public ::testing::Test {
protected:
    QString ruta(const char *nombre) const { return carpeta.filePath(QString::fromLatin1(nombre)); }
    // A declaration-like table: text, number and date fields, a deleted record between two.
    QString declaracion() const {
        // A row whose first value is "*" is written as deleted, with the field values after it.
        // Three rows are written, so the reader must report two.
        const QString r = ruta("DECLARA.DBF");
        EXPECT_TRUE(escribirDbf(r, {{"NUMERO", 'C', 12}, {"CANTIDAD", 'N', 8}, {"FEC_DECLAR", 'D', 8}},
                                {{"  A-17", "15", "20260305"}, {"*", "BORRADO", "1", "20260101"}, {"B-2", "", ""}}));
        return r;
    }
    QByteArray bytes(const QString &r) const {
        QFile f(r);
        // A file that cannot be opened gives an empty array, which the size check in the damage
        // test then catches.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void reescribir(const QString &r, const QByteArray &b) const {
        QFile f(r);
        // The assertion leaves only this helper, not the calling test, and it needs the helper to
        // return void.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(b);
    }
    QTemporaryDir carpeta;
};

TEST_F(Dbf, LeeLosCamposPorNombreSinRellenoNiRegistrosBorrados) {
    const TablaDbf t = TablaDbf::leer(declaracion());
    ASSERT_EQ(t.registros(), 2);
    EXPECT_EQ(t.campos().size(), 3);
    EXPECT_EQ(t.campos()[2].tipo, 'D');
    EXPECT_EQ(t.texto(0, QStringLiteral("numero")), QStringLiteral("A-17"));
    EXPECT_EQ(t.texto(0, QStringLiteral("CANTIDAD")), QStringLiteral("15"));
    EXPECT_EQ(t.fecha(0, QStringLiteral("FEC_DECLAR")), QDate(2026, 3, 5));
    EXPECT_EQ(t.texto(1, QStringLiteral("NUMERO")), QStringLiteral("B-2"));
    EXPECT_FALSE(t.fecha(1, QStringLiteral("FEC_DECLAR")).isValid());
    // Missing fields and records read as nothing.
    EXPECT_EQ(t.texto(0, QStringLiteral("NO_EXISTE")), QString());
    // Deleted records take no index: the two live ones are 0 and 1, so 2 is already past the end.
    EXPECT_EQ(t.texto(2, QStringLiteral("NUMERO")), QString());
    EXPECT_FALSE(t.fecha(0, QStringLiteral("NO_EXISTE")).isValid());
}

TEST_F(Dbf, DecodificaConLaPaginaDeCodigosQueElArchivoNombra) {
    struct Caso {
        const char *codigo;
        QByteArray crudo;
        QString esperado;
    };
    // The same letter needs a different byte in each page: ñ is A4 in DOS 437 and 850 but F1 in
    // Windows-1252. When the table names no page, the bytes decide: valid UTF-8 is read as such,
    // anything else as a single-byte page.
    const Caso casos[] = {
        {"LDID/2",
         "Pe\xa4"
         "a",
         QStringLiteral("Peña")}, // DOS 850
        {"LDID/1",
         "Pe\xa4"
         "a",
         QStringLiteral("Peña")}, // DOS 437
        {"LDID/87",
         "Pe\xf1"
         "a \x80",
         QStringLiteral("Peña €")}, // Windows-1252
        {"UTF-8",
         "Pe\xc3\xb1"
         "a",
         QStringLiteral("Peña")},
        {"LDID/0",
         "Pe\xc3\xb1"
         "a",
         QStringLiteral("Peña")}, // none named: valid UTF-8
        {"LDID/0",
         "Pe\xf1"
         "a",
         QStringLiteral("Peña")}, // none named: not UTF-8
    };
    for (const Caso &c : casos) {
        const QString r = ruta("CODIGO.DBF");
        QFile::remove(r);
        // The cases share one file name, and a .cpg file beside a table can name its encoding. One
        // left from an earlier case could decide the reading of the next.
        QFile::remove(ruta("CODIGO.cpg"));
        ASSERT_TRUE(escribirDbf(r, {{"CONSIG", 'C', 20}}, {{c.crudo}}, c.codigo));
        EXPECT_EQ(TablaDbf::leer(r).texto(0, QStringLiteral("CONSIG")), c.esperado) << c.codigo;
    }
}

TEST_F(Dbf, UnArchivoDanadoOIncompletoSeRechaza) {
    const QByteArray sano = bytes(declaracion());
    // Makes sure the fixed offsets changed below exist: a 32-byte header, three descriptors of 32
    // and an end mark take 129 bytes before the first record.
    ASSERT_GT(sano.size(), 130);
    // The header length is stored low byte first. The uchar casts keep a byte above 127 from
    // turning negative before the two are joined.
    const qsizetype cabecera = uchar(sano[8]) | uchar(sano[9]) << 8;
    struct Caso {
        const char *que;
        QByteArray contenido;
    };
    QByteArray campoAncho = sano;
    // Descriptors start at byte 32 and hold the field width at offset 16. A record here has 1 + 12
    // + 8 + 8 = 29 bytes, so 200 cannot fit.
    campoAncho[32 + 16] = char(200); // NUMERO wider than the record
    QByteArray cabeceraCorta = sano;
    // A length of 20 is less than the 32 bytes of the fixed header alone.
    cabeceraCorta[8] = 20;
    cabeceraCorta[9] = 0;
    // The cuts fall just short of a limit: 31 bytes for the fixed header, one byte under the full
    // header, and a few bytes into the last record. The text is repeated to 520 bytes so that it
    // is not refused merely for being short.
    const Caso casos[] = {
        {"vacío", {}},
        {"sin cabecera", sano.left(31)},
        {"sin descriptores", sano.left(cabecera - 1)},
        {"sin el último registro", sano.left(sano.size() - 3)},
        {"campo más ancho que el registro", campoAncho},
        {"cabecera demasiado corta", cabeceraCorta},
        {"texto", QByteArray("NUMERO,CANTIDAD\r\nA-17,15\r\n").repeated(20)},
    };
    for (const Caso &c : casos) {
        const QString r = ruta("DANADO.DBF");
        reescribir(r, c.contenido);
        EXPECT_THROW(TablaDbf::leer(r), ErrorDbf) << c.que;
    }
    EXPECT_THROW(TablaDbf::leer(ruta("NOEXISTE.DBF")), ErrorDbf);
}

} // namespace
