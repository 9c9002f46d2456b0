// The SQLite file is the shop's only copy of its books: the standard sqlite3 tool must check it,
// change it and dump it, and the program must work on what the dump restores.
#include "BusquedaClientes.h"
#include "BusquedaProductos.h"
#include "CreadorBaseDatos.h"
#include "Demostracion.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmar;

namespace {
struct Corrida {
    int codigo = -1;
    QString salida, errores;
};

// The sqlite3 command on a file, the SQL given on its standard input.
Corrida sqlite3(const QString &archivo, const QByteArray &entrada) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), archivo});
    Corrida r;
    if (!p.waitForStarted()) return r;
    p.write(entrada);
    p.closeWriteChannel();
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit) return r;
    r.codigo = p.exitCode();
    r.salida = QString::fromUtf8(p.readAllStandardOutput());
    r.errores = QString::fromUtf8(p.readAllStandardError());
    return r;
}

const QByteArray objetos = "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name;";
} // namespace

TEST(BaseSqliteConOtrasHerramientas, Sqlite3LaRevisaLaCambiaYLaVuelcaYElProgramaBuscaEnLaRestaurada) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("Velmar.db"));
    const QString udl = dir.filePath(QStringLiteral("Velmar.UDL"));
    {
        QFile f(udl);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[oledb]\r\nProvider=SQLite;Data Source=" + archivo.toUtf8() + "\r\n");
    }
    QString error;
    ASSERT_TRUE(crearBaseDatos(udl, sembrarDemostracion, &error)) << error.toStdString();

    Corrida c = sqlite3(archivo, "PRAGMA integrity_check;");
    EXPECT_EQ(c.codigo, 0) << c.errores.toStdString();
    EXPECT_EQ(c.salida, QStringLiteral("ok\n")) << c.errores.toStdString();

    // A fix made with another tool: the names the search indexes fold, and the codes.
    c = sqlite3(archivo, "UPDATE Clientes SET ClienteNombre = 'Ñandú' WHERE rowid = (SELECT MIN(rowid) FROM Clientes "
                         "WHERE IdCompania = 1);\n"
                         "UPDATE Productos SET NombreDeVenta = 'Ñandú' WHERE rowid = (SELECT MIN(rowid) FROM Productos "
                         "WHERE IdCompania = 1);\n"
                         "UPDATE Suplidores SET SuplidorNombre = 'Ñandú' WHERE rowid = (SELECT MIN(rowid) FROM "
                         "Suplidores WHERE IdCompania = 1);\n"
                         "SELECT changes();\n"
                         "PRAGMA integrity_check;\n"
                         "SELECT IdCliente FROM Clientes WHERE ClienteNombre = 'Ñandú';\n"
                         "SELECT IdProducto FROM Productos WHERE NombreDeVenta = 'Ñandú';\n");
    ASSERT_EQ(c.codigo, 0) << c.errores.toStdString();
    EXPECT_TRUE(c.errores.isEmpty()) << c.errores.toStdString();
    const QStringList lineas = c.salida.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 4) << c.salida.toStdString();
    EXPECT_EQ(lineas[0], QStringLiteral("1"));
    EXPECT_EQ(lineas[1], QStringLiteral("ok"));
    const QString cliente = lineas[2], producto = lineas[3];

    const Corrida volcado = sqlite3(archivo, ".dump");
    ASSERT_EQ(volcado.codigo, 0) << volcado.errores.toStdString();
    EXPECT_TRUE(volcado.errores.isEmpty()) << volcado.errores.toStdString();
    const QString restaurada = dir.filePath(QStringLiteral("Restaurada.db"));
    c = sqlite3(restaurada, volcado.salida.toUtf8());
    EXPECT_EQ(c.codigo, 0);
    EXPECT_TRUE(c.errores.isEmpty()) << c.errores.toStdString();
    const Corrida antes = sqlite3(archivo, objetos), despues = sqlite3(restaurada, objetos);
    EXPECT_GT(antes.salida.count(QStringLiteral("\nindex|ixb_")), 7);
    EXPECT_EQ(despues.salida, antes.salida);
    c = sqlite3(restaurada, "PRAGMA integrity_check;");
    EXPECT_EQ(c.salida, QStringLiteral("ok\n")) << c.errores.toStdString();

    db::DatosConexion datos;
    datos.archivo = restaurada;
    db::Conexion cx(datos);
    ASSERT_TRUE(cx.abrir(&error)) << error.toStdString();
    BusquedaClientes clientes(cx, 1);
    for (const char *texto : {"nandu", "ÑAN"}) {
        SCOPED_TRACE(texto);
        QStringList hallados;
        for (const FilaCliente &f : clientes.comienzaCon(BusquedaClientes::Columna::Nombre, QString::fromUtf8(texto)))
            hallados << f.idCliente;
        EXPECT_EQ(hallados, QStringList{cliente});

        busquedaProductos::Criterio k;
        k.idCompania = 1;
        k.columna = QStringLiteral("NombreDeVenta");
        k.texto = QString::fromUtf8(texto);
        k.sinExistencia = true;
        const auto consulta = busquedaProductos::consulta(cx.dialecto(), k);
        ASSERT_TRUE(consulta);
        QSqlQuery q =
            cx.ejecutar(consulta->select + QStringLiteral(" ORDER BY ") + consulta->orden, consulta->parametros);
        QStringList productos;
        while (q.next())
            productos << q.value(QStringLiteral("IdProducto")).toString();
        EXPECT_EQ(productos, QStringList{producto});
    }
}
