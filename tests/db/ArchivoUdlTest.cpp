/*
 * Writes small connection files to a temporary folder and reads them back with leerArchivoUdl,
 * which returns the connection data or no value. One test checks the fields it extracts from two
 * encodings and two engines, the other the inputs it must refuse.
 */
#include "ArchivoUdl.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmar::db;

namespace {
// Each call replaces the same file, so a case must be read before the next is written. The QFile
// closes as the function returns, which flushes the bytes before the caller opens the path.
QString escribir(const QTemporaryDir &dir, const QByteArray &bytes) {
    const QString ruta = dir.filePath(QStringLiteral("Velmar.UDL"));
    QFile f(ruta);
    f.open(QIODevice::WriteOnly | QIODevice::Truncate);
    f.write(bytes);
    return ruta;
}
} // namespace

TEST(ArchivoUdl, LeeUtf16ConBomYUtf8SaltandoCabeceraYComentarios) {
    QTemporaryDir dir;
    // The quoted password holds a semicolon, which must not end the field, and the data source
    // joins host and port with a comma.
    const QString texto = QStringLiteral(
        "[oledb]\r\n; Everything after this line is an OLE DB initstring\r\n"
        "Provider=PostgreSQL;Data Source=db.local,5433;Initial Catalog=velmar;User ID=caja;Password='p;ñ'\r\n");
    QByteArray utf16("\xFF\xFE");
    utf16.append(reinterpret_cast<const char *>(texto.utf16()), texto.size() * 2);
    for (const QByteArray &bytes : {utf16, texto.toUtf8()}) {
        auto d = leerArchivoUdl(escribir(dir, bytes));
        ASSERT_TRUE(d.has_value());
        EXPECT_EQ(d->motor, Motor::PostgreSQL);
        EXPECT_EQ(d->servidor, QStringLiteral("db.local"));
        EXPECT_EQ(d->puerto, 5433);
        EXPECT_EQ(d->catalogo, QStringLiteral("velmar"));
        EXPECT_EQ(d->usuario, QStringLiteral("caja"));
        EXPECT_EQ(d->contrasena, QStringLiteral("p;ñ"));
    }
    // A relative data source is resolved against the folder of the UDL file, not the working
    // directory.
    auto s = leerArchivoUdl(escribir(dir, "[oledb]\nProvider=SQLite;Data Source=datos/velmar.db\n"));
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->motor, Motor::SQLite);
    EXPECT_EQ(s->archivo, dir.filePath(QStringLiteral("datos/velmar.db")));
}

TEST(ArchivoUdl, RechazaArchivosMalformadosOProveedorDesconocido) {
    QTemporaryDir dir;
    // Among these, SQLite lacks its file, a port is not a number and a quote stays open.
    const QByteArray malos[] = {
        "",
        "[oledb]\n; solo comentarios\n",
        "\x01\x02\xFF garbage",
        "Provider=SQLOLEDB.1;Data Source=servidor;Initial Catalog=velmar",
        "Provider=SQLite",
        "Provider=PostgreSQL;Data Source=h,notaport;Initial Catalog=x",
        "Provider=PostgreSQL;Data Source=h;Initial Catalog=x;Password='sin cerrar",
    };
    for (const QByteArray &m : malos)
        EXPECT_FALSE(leerArchivoUdl(escribir(dir, m)).has_value()) << m.constData();
    EXPECT_FALSE(leerArchivoUdl(dir.filePath(QStringLiteral("no-existe.UDL"))).has_value());
}
