// The SQLite file is the shop's only copy of its books: the standard sqlite3 tool must check it,
// change it and dump it, and the program must work on what the dump restores.
#include "BaseDePrueba.h"
#include "BusquedaClientes.h"
#include "BusquedaProductos.h"
#include "ConjuntoDatos.h"
#include "CreadorBaseDatos.h"
#include "Demostracion.h"
#include "TBrlDbWhere.h"

#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmar;

namespace {
// The outcome of one run of the tool. codigo stays at -1, with both texts empty, unless the
// process started, finished within the time limit and exited normally, so a check against 0 also
// fails when sqlite3 is not installed, hangs or crashes.
struct Corrida {
    int codigo = -1;
    QString salida, errores;
};

// The sqlite3 command on a file, the SQL given on its standard input.
Corrida sqlite3(const QString &archivo, const QByteArray &entrada) {
    QProcess p;
    // -batch keeps the tool from acting as an interactive session, whose prompts would mix with
    // the output the tests compare. A file that does not exist yet is created, which is how the
    // dump gets its new base.
    p.start(QStringLiteral("sqlite3"), {QStringLiteral("-batch"), archivo});
    Corrida r;
    if (!p.waitForStarted()) return r;
    p.write(entrada);
    // Closing the channel gives the tool its end of input. Without it sqlite3 would wait for more
    // statements and the wait below would run to its limit of 300000 ms, five minutes.
    p.closeWriteChannel();
    if (!p.waitForFinished(300000) || p.exitStatus() != QProcess::NormalExit) return r;
    r.codigo = p.exitCode();
    // Read as UTF-8, the encoding the statements are sent in: the dump passes through this QString
    // and back through toUtf8(), and names such as 'Ñandú' must come out unchanged.
    r.salida = QString::fromUtf8(p.readAllStandardOutput());
    r.errores = QString::fromUtf8(p.readAllStandardError());
    return r;
}

// Lists every schema object with its SQL. The order by type and name makes the listings of two
// files comparable as plain text, whatever order their objects were created in.
const QByteArray objetos = "SELECT type, name, tbl_name, sql FROM sqlite_master ORDER BY type, name;";
} // namespace

// Each stage works on what the one before left on disk. The codes the tool reads back from the
// edited file are the ones the program must find in the restored file, so the seeded codes are not
// written into the test.
TEST(BaseSqliteConOtrasHerramientas, Sqlite3LaRevisaLaCambiaYLaVuelcaYElProgramaBuscaEnLaRestaurada) {
    QTemporaryDir dir;
    const QString archivo = dir.filePath(QStringLiteral("Velmar.db"));
    const QString udl = dir.filePath(QStringLiteral("Velmar.UDL"));
    {
        // The inner block destroys the QFile, which flushes and closes it, before crearBaseDatos
        // is given the path.
        QFile f(udl);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[oledb]\r\nProvider=SQLite;Data Source=" + archivo.toUtf8() + "\r\n");
    }
    QString error;
    ASSERT_TRUE(crearBaseDatos(udl, sembrarDemostracion, &error)) << error.toStdString();

    // integrity_check answers with the single line "ok" when it finds nothing wrong, and with a
    // list of problems otherwise; the whole output is therefore compared, not just the exit code.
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
    // Reading from its input, sqlite3 goes on to the next statement after one fails, so the error
    // text has to be empty too.
    EXPECT_TRUE(c.errores.isEmpty()) << c.errores.toStdString();
    // Four lines are expected: changes(), which counts only the last UPDATE, the supplier's; the
    // integrity answer; one customer code; one product code. If the demonstration data held
    // another customer named 'Ñandú', there would be a fifth line and the test would stop here.
    const QStringList lineas = c.salida.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lineas.size(), 4) << c.salida.toStdString();
    EXPECT_EQ(lineas[0], QStringLiteral("1"));
    EXPECT_EQ(lineas[1], QStringLiteral("ok"));
    const QString cliente = lineas[2], producto = lineas[3];

    const Corrida volcado = sqlite3(archivo, ".dump");
    ASSERT_EQ(volcado.codigo, 0) << volcado.errores.toStdString();
    EXPECT_TRUE(volcado.errores.isEmpty()) << volcado.errores.toStdString();
    const QString restaurada = dir.filePath(QStringLiteral("Restaurada.db"));
    // The dump is itself SQL, so feeding it to the tool on a new path builds the second base.
    c = sqlite3(restaurada, volcado.salida.toUtf8());
    EXPECT_EQ(c.codigo, 0);
    EXPECT_TRUE(c.errores.isEmpty()) << c.errores.toStdString();
    const Corrida antes = sqlite3(archivo, objetos), despues = sqlite3(restaurada, objetos);
    // Equality alone would also hold between two empty listings, so at least eight ixb_ indexes
    // must be there first. The tool's default output separates columns with "|", and the leading
    // newline ties the match to the start of a row.
    EXPECT_GT(antes.salida.count(QStringLiteral("\nindex|ixb_")), 7);
    EXPECT_EQ(despues.salida, antes.salida);
    c = sqlite3(restaurada, "PRAGMA integrity_check;");
    EXPECT_EQ(c.salida, QStringLiteral("ok\n")) << c.errores.toStdString();

    // From here the program's own connection is used, on the restored file, and no longer the
    // tool.
    db::DatosConexion datos;
    datos.archivo = restaurada;
    db::Conexion cx(datos);
    ASSERT_TRUE(cx.abrir(&error)) << error.toStdString();
    BusquedaClientes clientes(cx, 1);
    // Both texts are beginnings of "Ñandú" once case and accents are ignored: "nandu" lacks the
    // accents and "ÑAN" is in capitals. Exactly one code is expected, so the search must neither
    // miss the edited row nor add others.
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
        // The query comes as a select and a separate order, which the caller must join; the
        // parameters bind the values of the criterion.
        QSqlQuery q =
            cx.ejecutar(consulta->select + QStringLiteral(" ORDER BY ") + consulta->orden, consulta->parametros);
        QStringList productos;
        while (q.next())
            productos << q.value(QStringLiteral("IdProducto")).toString();
        EXPECT_EQ(productos, QStringList{producto});
    }
}

namespace {
class OtraHerramienta_ : public pruebas::PruebaConBase {
protected:
    // The rows the tests insert refer to company 1, warehouse '01' and supplier type 'LOCAL', none
    // of which the tests create, so they count on the content chosen here.
    pruebas::Contenido contenido() const override { return pruebas::Contenido::Completa; }
    // Runs the statements on a plain connection of the driver: none of the program's functions,
    // settings or triggers.
    void escribirSinElPrograma(const QStringList &sentencias) {
        const db::DatosConexion &d = base().datos();
        const QString nombre = QStringLiteral("otra_herramienta");
        {
            // otra and q live in this inner block because removeDatabase must run after every
            // object using the connection is gone; otherwise Qt warns that it is still in use.
            QSqlDatabase otra = QSqlDatabase::addDatabase(
                GetParam() == db::Motor::SQLite ? QStringLiteral("QSQLITE") : QStringLiteral("QPSQL"), nombre);
            if (GetParam() == db::Motor::SQLite) {
                otra.setDatabaseName(d.archivo);
            } else {
                otra.setHostName(d.servidor);
                otra.setPort(d.puerto);
                otra.setDatabaseName(d.catalogo);
                otra.setUserName(d.usuario);
                otra.setPassword(d.contrasena);
            }
            ASSERT_TRUE(otra.open()) << otra.lastError().text().toStdString();
            QSqlQuery q(otra);
            // Functions added to SQLite belong to one connection. This call has to fail, proving
            // that the connection lacks the program's folding function and that the statements
            // below really run without it.
            if (GetParam() == db::Motor::SQLite) { EXPECT_FALSE(q.exec(QStringLiteral("SELECT velmar_plegar('x')"))); }
            for (const QString &s : sentencias)
                ASSERT_TRUE(q.exec(s)) << s.toStdString() << ": " << q.lastError().text().toStdString();
            q.finish();
            otra.close();
        }
        QSqlDatabase::removeDatabase(nombre);
    }
};
VELMAR_EN_AMBOS_MOTORES(OtraHerramienta_);

// The first page of the product search by name, as the search dialog asks for it; with a warehouse,
// the stock rows of that one.
QStringList productosPorNombre(db::Conexion &cx, const QString &texto, QString *plan = nullptr,
                               const QString &almacen = {}) {
    busquedaProductos::Criterio k;
    k.idCompania = 1;
    k.columna = QStringLiteral("NombreDeVenta");
    k.texto = texto;
    k.almacen = almacen;
    k.sinExistencia = almacen.isEmpty();
    const auto consulta = busquedaProductos::consulta(cx.dialecto(), k);
    // The marker equals no product code, so a missing query shows up as a failed comparison in the
    // caller instead of a dereferenced empty result.
    if (!consulta) return {QStringLiteral("sin consulta")};
    const QString sql = consulta->select + QStringLiteral(" ORDER BY ") + consulta->orden;
    // Explains the same SQL with the same parameters as the search below. Column 3 of EXPLAIN
    // QUERY PLAN is the readable detail, where index names appear. The syntax is SQLite's, so
    // callers on the other engine must pass no plan.
    if (plan) {
        QSqlQuery q = cx.ejecutar(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, consulta->parametros);
        while (q.next())
            *plan += q.value(3).toString() + u'\n';
    }
    QSqlQuery q = cx.ejecutar(sql, consulta->parametros);
    QStringList r;
    while (q.next())
        r << q.value(QStringLiteral("IdProducto")).toString();
    return r;
}
} // namespace

TEST_P(OtraHerramienta_, LoQueEscribeUnaConexionSinLasFuncionesDelProgramaSeHallaAlBuscar) {
    // C-78 starts as 'Otro' and gets its searchable name from an UPDATE, while C-77 gets its own
    // from the INSERT: both ways of writing a name must reach the search.
    const char *sentencias[] = {
        "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, RNC) VALUES (1, 'C-77', 'Ñandú Pérez', '77')",
        "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, RNC) VALUES (1, 'C-78', 'Otro', '78')",
        "UPDATE Clientes SET ClienteNombre = 'ÑANDÚ GÓMEZ' WHERE IdCompania = 1 AND IdCliente = 'C-78'",
        "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, Activo) VALUES (1, 'P-77', "
        "'Ñandú de peluche', 'x', 1)",
        "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, Activo) VALUES (1, 'P-78', "
        "'Nandina', 'x', 1)",
        "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto) VALUES (1, '01', 'P-77')",
        "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto) VALUES (1, '01', 'P-78')",
    };
    QStringList todas;
    for (const char *s : sentencias)
        todas << QString::fromUtf8(s);
    // An ASSERT inside escribirSinElPrograma only returns from that function; this wrapper stops
    // the test too, before it searches for rows that were never written.
    ASSERT_NO_FATAL_FAILURE(escribirSinElPrograma(todas));

    BusquedaClientes clientes(cx(), 1);
    for (const char *texto : {"nandu", "ÑAN", "ñandú g"}) {
        SCOPED_TRACE(texto);
        QStringList hallados;
        for (const FilaCliente &f : clientes.comienzaCon(BusquedaClientes::Columna::Nombre, QString::fromUtf8(texto)))
            hallados << f.idCliente;
        // C-78 comes first although it was inserted second, because the order is by folded name:
        // "nandu gomez" precedes "nandu perez". The text "ñandú g" leaves only the first of them.
        EXPECT_EQ(hallados,
                  QString::fromUtf8(texto) == u"ñandú g" ? QStringList{"C-78"} : (QStringList{"C-78", "C-77"}));
    }
    QString plan;
    // 'Nandina' folds to "nandina", which does not begin with "nandu", so P-78 is left out here.
    // The shorter "ÑAN" below matches both, with "nandi" ordered before "nandu".
    EXPECT_EQ(productosPorNombre(cx(), QStringLiteral("nandu"), GetParam() == db::Motor::SQLite ? &plan : nullptr),
              QStringList{"P-77"});
    EXPECT_EQ(productosPorNombre(cx(), QStringLiteral("ÑAN")), (QStringList{"P-78", "P-77"}));
    // The search index answers the search: the rows another program wrote are in it.
    if (GetParam() == db::Motor::SQLite) {
        EXPECT_TRUE(plan.contains(QStringLiteral("ixb_productos_1"))) << plan.toStdString();
    }
}

// Every letter the program folds is found by either of its cases, and the Spanish accented letters
// also without their accent, whatever program wrote the row: in the customer, product and supplier
// searches and in the query by form.
TEST_P(OtraHerramienta_, CadaLetraQueElProgramaPliegaSeHallaPorSusDosFormas) {
    // The position in this table is the number in the row's code: 'Ñandú', at index 6, is stored
    // as L-6. No text may begin the name of another entry, since each search expects exactly one
    // code. Letters such as Ø, Å and Æ have no unaccented text here.
    const struct {
        const char *nombre;
        std::vector<const char *> textos;
    } letras[] = {
        {"Ámbar", {"ámb", "ÁMB", "amb"}}, {"Éxodo", {"éxo", "ÉXO", "exo"}},  {"Índigo", {"índ", "ÍND", "ind"}},
        {"Óvalo", {"óva", "ÓVA", "ova"}}, {"Úrsula", {"úrs", "ÚRS", "urs"}}, {"Üxmal", {"üxm", "ÜXM", "uxm"}},
        {"Ñandú", {"ñan", "ÑAN", "nan"}}, {"Çukur", {"çuk", "ÇUK", "cuk"}},  {"Øresund AS", {"øre", "ØRE"}},
        {"Ångström", {"ång", "ÅNG"}},     {"Æble", {"æbl", "ÆBL"}},          {"Σοφία", {"σοφ", "ΣΟΦ"}},
        {"Straße", {"straß", "STRAẞ"}},   {"Ÿvette", {"ÿve", "ŸVE"}},        {"ÿsolde", {"ÿso", "ŸSO"}},
        {"øst", {"øst", "ØST"}},
    };
    QStringList sentencias;
    for (int i = 0; i < int(std::size(letras)); ++i) {
        // The names go into the SQL between quotes without escaping, so a name added to the table
        // must not contain an apostrophe.
        const QString n = QString::number(i), nombre = QString::fromUtf8(letras[i].nombre);
        sentencias << QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, RNC) VALUES (1, "
                                     "'L-%1', '%2', 'L%1')")
                          .arg(n, nombre)
                   << QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, "
                                     "Activo) VALUES (1, 'L-%1', '%2', 'x', 1)")
                          .arg(n, nombre)
                   << QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto) VALUES "
                                     "(1, '01', 'L-%1')")
                          .arg(n)
                   << QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, "
                                     "IdSuplidorTipo) VALUES (1, 'L-%1', '%2', 'LOCAL')")
                          .arg(n, nombre);
    }
    ASSERT_NO_FATAL_FAILURE(escribirSinElPrograma(sentencias));

    // Only the rows of the cases.
    const auto deLasLetras = [](QStringList codigos) {
        // The base holds other rows that may match the same beginnings; only codes starting with
        // "L-" are compared. Dropping repeats makes the check about which rows are found, not how
        // often.
        codigos.removeIf([](const QString &c) { return !c.startsWith(QStringLiteral("L-")); });
        codigos.removeDuplicates();
        return codigos;
    };
    BusquedaClientes clientes(cx(), 1);
    // IdCliente is the second field declared, which is why the query by form reads its codes from
    // column 1.
    ConjuntoDatos conjunto(&cx(), QStringLiteral("Clientes"),
                           {{QStringLiteral("IdCompania"), Campo::Tipo::Entero},
                            {QStringLiteral("IdCliente"), Campo::Tipo::Texto, {}, true},
                            {QStringLiteral("ClienteNombre")}});
    conjunto.abrir();
    TBrlDbWhere porFormulario;
    porFormulario.CurCompania = 1;
    porFormulario.setDataSource(&conjunto);
    for (int i = 0; i < int(std::size(letras)); ++i)
        for (const char *t : letras[i].textos) {
            const QString texto = QString::fromUtf8(t);
            SCOPED_TRACE(texto.toStdString());
            const QStringList esperado{QStringLiteral("L-") + QString::number(i)};

            QStringList hallados;
            for (const FilaCliente &f : clientes.comienzaCon(BusquedaClientes::Columna::Nombre, texto))
                hallados << f.idCliente;
            EXPECT_EQ(deLasLetras(hallados), esperado) << "clientes";

            EXPECT_EQ(deLasLetras(productosPorNombre(cx(), texto)), esperado) << "productos";
            // Naming a warehouse turns sinExistencia off and asks for that warehouse's stock rows,
            // which is why each product above was also given a row in '01'.
            EXPECT_EQ(deLasLetras(productosPorNombre(cx(), texto, nullptr, QStringLiteral("01"))), esperado)
                << "productos del almacén";

            // condicionPrefijo is given p and the parameter name pTexto, so it is called before p
            // goes to ejecutar together with the finished condition.
            db::Parametros p{{"pCompania", 1}};
            const QString condicion =
                condicionPrefijo(cx().dialecto(), QStringLiteral("Suplidores"), QStringLiteral("SuplidorNombre"), texto,
                                 QStringLiteral("pTexto"), p);
            QSqlQuery q = cx().ejecutar(
                QStringLiteral("SELECT IdSuplidor FROM Suplidores WHERE IdCompania = :pCompania AND ") + condicion, p);
            hallados.clear();
            while (q.next())
                hallados << q.value(0).toString();
            EXPECT_EQ(deLasLetras(hallados), esperado) << "suplidores";

            // The same form and dataset serve every text, so each round starts a new search and
            // clears the previous criteria before putting the text in the name field; ApplyWhere
            // then runs with that field as the only criterion set here.
            porFormulario.StartSearch();
            porFormulario.ClearCriteria();
            conjunto.setValor(QStringLiteral("ClienteNombre"), texto);
            porFormulario.ApplyWhere();
            hallados.clear();
            // Going to the last row first matters because the loop covers only the rows already
            // read.
            conjunto.ultimo();
            for (int f = 0; f < conjunto.filasLeidas(); ++f)
                hallados << conjunto.valorFila(f, 1).toString();
            EXPECT_EQ(deLasLetras(hallados), esperado) << "consulta por formulario";
        }
}
