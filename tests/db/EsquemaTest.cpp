/*
 * Runs the schema upgrader against real SQLite and PostgreSQL databases and compares what it
 * leaves behind. A typical test brings a base schema to some version with llevarA, writes rows as
 * a program of that version would have, upgrades further and reads the rows, version and notices
 * back. A Guion stands in for the user: it feeds the scripted answers to Actualizador and keeps
 * the questions, notices and errors it shows. Versions are handled as whole tenths, so 108 is
 * version 10.8 and 129 is 12.9, the last one. Other tests damage a finished database and expect a
 * silent repair.
 */
#include "Esquema.h"
#include "Actualizador.h"
#include "BaseDePrueba.h"
#include "ComprobarInvariantes.h"
#include "Dinero.h"
#include "Fragmentos.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <iterator>

using namespace velmar;
using namespace velmar::db;
using namespace velmar::pruebas;

namespace {
// Answers questions from a script and records what was shown.
struct Guion {
    // Answers are taken from the front, one per question, so their order must follow the order in
    // which the upgrader asks.
    QList<bool> respuestas;
    QStringList preguntas, avisos, errores;
    // Counts the calls of the progress callback. It is not a count of steps: a run of 19 steps is
    // expected to leave 1 here, and a run in which each step is declined leaves 0.
    int progreso = 0;
    Actualizador::Interaccion interaccion() {
        // The callbacks hold a pointer to this Guion, so it has to stay in place and outlive the
        // Actualizador that received them.
        return {[this](const QString &t) {
                    preguntas << t;
                    // Once the script runs out the answer is "No". A test that gives no answers
                    // therefore declines whatever is asked, and can then check that preguntas
                    // stayed empty.
                    return respuestas.isEmpty() ? false : respuestas.takeFirst();
                },
                [this](const QString &t) { avisos << t; }, [this](const QString &t) { errores << t; },
                [this] { ++progreso; }, nullptr};
    }
};

// Keeps the steps up to and including the given version, in the order of the full list. An
// Actualizador given this shorter list stops there, which is how a test gets a database of an
// earlier version.
QList<PasoActualizacion> pasosHasta(Paso ultimo) {
    QList<PasoActualizacion> r;
    for (const auto &p : pasosActualizacion())
        if (p.paso <= ultimo) r << p;
    return r;
}

// Lists the version rows in numeric order as text. Version holds a decimal number, so it is
// multiplied by ten and rounded, not truncated: a stored 10.9 read back as a double becomes 109
// even if the product lands a hair below it, and pasoATexto turns that into "10.9". A version
// stored twice would appear twice.
QStringList versiones(Conexion &c) {
    QStringList r;
    QSqlQuery q = c.ejecutar(QStringLiteral("SELECT Version FROM Version ORDER BY Version"));
    while (q.next())
        r << pasoATexto(Paso(std::llround(q.value(0).toDouble() * 10)));
    return r;
}

// "version|yyyymmdd|description" of every row of `Version`.
QStringList filasDeVersion(Conexion &c) {
    QStringList r;
    QSqlQuery q = c.ejecutar(QStringLiteral("SELECT Version, Fecha, Descripcion FROM Version ORDER BY Version"));
    while (q.next())
        r << pasoATexto(Paso(std::llround(q.value(0).toDouble() * 10))) + u'|' + q.value(1).toString() + u'|' +
                 q.value(2).toString();
    return r;
}

// Everything a database holds, one line each, sorted: on SQLite the text of every object (blanks
// around punctuation dropped: an ALTER lays a column out otherwise), every column, link and index
// column; on PostgreSQL every column, constraint, index, view, trigger, sequence and extension; on
// both every row of every table.
QStringList radiografia(Conexion &c) {
    QStringList r;
    // Runs one query and adds a line for each row: the label, a blank and the values joined by
    // bars. The label keeps rows of different queries apart once all the lines are sorted
    // together.
    auto leer = [&](const QString &que, const QString &sql) {
        QSqlQuery q = c.ejecutar(sql);
        while (q.next()) {
            QStringList valores;
            // NULL is written out as a word, since toString() would give the same empty text for a
            // NULL and for an empty string and a difference between them would go unseen.
            for (int i = 0; i < q.record().count(); ++i)
                valores << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
            r << que + u' ' + valores.join(u'|');
        }
    };
    if (c.motor() == Motor::SQLite) {
        // simplified() first reduces each run of white space to one blank, then this drops the
        // blanks next to commas and parentheses: "T ( a , b )" becomes "T(a,b)". Text that differs
        // in any other way still counts as different.
        static const QRegularExpression blancos(QStringLiteral("\\s*([,()])\\s*"));
        QSqlQuery q = c.ejecutar(QStringLiteral("SELECT type, name, tbl_name, sql FROM sqlite_master"));
        while (q.next())
            r << QStringLiteral("objeto %1|%2|%3|%4")
                     .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                          q.value(3).toString().simplified().replace(blancos, QStringLiteral("\\1")));
        leer(QStringLiteral("columna"), QStringLiteral("SELECT m.name, c.* FROM sqlite_master m, "
                                                       "pragma_table_xinfo(m.name) c WHERE m.type = 'table'"));
        leer(QStringLiteral("enlace"),
             QStringLiteral(
                 "SELECT m.name, f.\"table\", f.\"from\", f.\"to\", f.seq, f.on_update, f.on_delete, "
                 "f.\"match\" FROM sqlite_master m, pragma_foreign_key_list(m.name) f WHERE m.type = 'table'"));
        // The three sources are chained: each table gives its indexes and each index gives its
        // columns, so one index yields several lines. Origin and partial tell apart indexes that
        // cover the same columns but were made by a constraint or hold only some rows.
        leer(QStringLiteral("indice"), QStringLiteral("SELECT m.name, i.name, i.\"unique\", i.origin, i.partial, x.* "
                                                      "FROM sqlite_master m, pragma_index_list(m.name) i, "
                                                      "pragma_index_xinfo(i.name) x WHERE m.type = 'table'"));
    } else {
        // Names are limited to current_schema() so that objects of other schemas in the same
        // PostgreSQL database do not enter the comparison.
        leer(QStringLiteral("columna"),
             QStringLiteral("SELECT table_name, ordinal_position, column_name, data_type, character_maximum_length, "
                            "numeric_precision, numeric_scale, datetime_precision, is_nullable, column_default, "
                            "is_identity, identity_generation FROM information_schema.columns "
                            "WHERE table_schema = current_schema()"));
        // pg_get_constraintdef writes out the whole rule, so a check or foreign key with the same
        // name but another condition shows up as a difference.
        leer(QStringLiteral("restriccion"),
             QStringLiteral("SELECT conrelid::regclass::text, conname, contype, pg_get_constraintdef(oid) "
                            "FROM pg_constraint WHERE connamespace = current_schema()::regnamespace"));
        leer(QStringLiteral("indice"),
             QStringLiteral(
                 "SELECT tablename, indexname, indexdef FROM pg_indexes WHERE schemaname = current_schema()"));
        leer(QStringLiteral("vista"),
             QStringLiteral("SELECT viewname, definition FROM pg_views WHERE schemaname = current_schema()"));
        // Internal triggers are left out: PostgreSQL makes them itself to enforce constraints, and
        // the constraints are already listed above.
        leer(QStringLiteral("disparador"),
             QStringLiteral("SELECT tgrelid::regclass::text, tgname, "
                            "pg_get_triggerdef(oid) FROM pg_trigger WHERE NOT tgisinternal"));
        // last_value is included, so two databases differ if their sequences have advanced by
        // different amounts, even when their rows are the same.
        leer(QStringLiteral("secuencia"),
             QStringLiteral("SELECT sequencename, data_type, start_value, increment_by, "
                            "last_value FROM pg_sequences WHERE schemaname = current_schema()"));
        leer(QStringLiteral("extension"), QStringLiteral("SELECT extname, extversion FROM pg_extension"));
    }
    // The tables come from the dictionary, not from the database, so a table that is missing makes
    // its SELECT fail instead of passing unnoticed.
    for (const Tabla &t : Diccionario::sistema().tablas)
        leer(QStringLiteral("fila ") + t.nombre, QStringLiteral("SELECT * FROM ") + t.nombre);
    // Queries without ORDER BY give rows in no fixed order. Sorting makes two lists comparable and
    // is what std::set_difference in soloEn needs.
    r.sort();
    return r;
}

// The lines of `a` that `b` lacks (both sorted), the first few.
QString soloEn(const QStringList &a, const QStringList &b) {
    // Repeats count: a line found twice in `a` and once in `b` is reported once. Calling it with
    // the arguments swapped gives the differences of the other side, so a full comparison needs
    // both calls.
    QStringList r;
    std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(r));
    // The cut at 40 lines keeps a failure message readable. It cannot hide a difference, as the
    // result is empty only when the whole difference is.
    return r.mid(0, 40).join(u'\n');
}
} // namespace

// Fixture for tests that start from the base schema and run the steps themselves. A database moves
// forward only, so a test that needs rows of an old version calls llevarA first, writes them, and
// then calls it again with a higher version.
class EsquemaBase : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Base; }
    // Brings the base schema to a version without questions.
    void llevarA(Paso paso) {
        Guion g;
        // A failed ASSERT ends this helper and marks the test as failed, but the calling test goes
        // on to its next line.
        ASSERT_TRUE(Actualizador(cx(), g.interaccion(), pasosHasta(paso)).ejecutarSinPreguntar());
    }
};
VELMAR_EN_AMBOS_MOTORES(EsquemaBase);

// Fixture for tests that need the finished schema, already at the last version. They check its
// contents, or break something in it and let the upgrader put it back.
class EsquemaCompleto : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Completa; }
};
VELMAR_EN_AMBOS_MOTORES(EsquemaCompleto);

// Leaves contenido() as PruebaConBase has it; the test built on it lays the base schema down
// itself with Esquema::crearBase().
class EsquemaVacio : public PruebaConBase {};
VELMAR_EN_AMBOS_MOTORES(EsquemaVacio);

// Builds the schema in two ways and expects the same database: the base schema followed by each
// step, against crearNueva(), which makes it in one go. A change made in just one of the two ways
// shows up as a line in `faltan` or `sobran`.
TEST_P(EsquemaVacio, UnaBaseNuevaEsLaMismaQueLaBaseConCadaPaso) {
    Guion g;
    {
        // The block ends the transaction before the upgrader starts on the same connection.
        Transaccion t(cx());
        Esquema(cx()).crearBase();
        t.confirmar();
    }
    ASSERT_TRUE(Actualizador(cx(), g.interaccion()).ejecutarSinPreguntar()) << g.errores.join(u'\n').toStdString();
    QString razon;
    auto nueva = BaseDePrueba::crear(GetParam(), Contenido::Vacia, &razon);
    ASSERT_TRUE(nueva) << razon.toStdString();
    ASSERT_TRUE(Actualizador(nueva->conexion(), g.interaccion()).crearNueva()) << g.errores.join(u'\n').toStdString();

    const QStringList conPasos = radiografia(cx()), deUnaVez = radiografia(nueva->conexion());
    // One direction alone would not do: an object that exists just in the database made at once is
    // absent from the first difference and appears in the second.
    const QString faltan = soloEn(conPasos, deUnaVez), sobran = soloEn(deUnaVez, conPasos);
    EXPECT_TRUE(faltan.isEmpty()) << "solo con pasos:\n" << faltan.toStdString();
    EXPECT_TRUE(sobran.isEmpty()) << "solo de una vez:\n" << sobran.toStdString();
    // Guards the two checks above, which would also pass if radiografia had read next to nothing
    // from either database.
    EXPECT_GT(conPasos.size(), 3000);

    // A database that has tables is not built over.
    EXPECT_FALSE(Actualizador(nueva->conexion(), g.interaccion()).crearNueva());
    // The whole list is compared, so this also shows that neither of the two builds before it
    // reported an error.
    EXPECT_EQ(g.errores, QStringList{QStringLiteral("La base de datos ya tiene tablas; no se modificó.")});
    // The refusal must come before anything is written: objects and rows are the same as before
    // the call.
    EXPECT_EQ(radiografia(nueva->conexion()), deUnaVez);
}

TEST_P(EsquemaCompleto, BaseNuevaTerminaEnElUltimoPasoConSusFilasDeVersion) {
    EXPECT_EQ(Actualizador::versionActual(cx()), 129);
    EXPECT_EQ(versiones(cx()),
              (QStringList{"10.9", "11", "11.1", "11.2", "11.3", "11.4", "11.5", "11.6", "11.7", "11.8", "11.9", "12.1",
                           "12.2", "12.3", "12.5", "12.6", "12.7", "12.8", "12.9"}));
    EXPECT_EQ(
        cx().valor(QStringLiteral("SELECT COUNT(*) FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1")).toInt(),
        25);
    EXPECT_EQ(
        cx().valor(QStringLiteral("SELECT COUNT(*) FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1")).toInt(),
        1);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT TasaActual FROM Monedas WHERE IdCompania = 1 AND IdMoneda = 'RD'"))
                  .toDouble(),
              1.0);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT IdRol FROM Usuarios WHERE Usuario = 'Admin'")).toInt(), 1);
    // At the last version nothing is asked or run.
    Guion g;
    // The Guion has no answers, so a question here would be declined and still be recorded; the
    // empty list proves that none was asked.
    EXPECT_TRUE(Actualizador(cx(), g.interaccion()).ejecutar());
    EXPECT_TRUE(g.preguntas.isEmpty());
}

// Opens a database of each engine itself, since a parameterized test sees one engine at a time. It
// compares the catalogues, so a table or column added for one engine alone makes it fail.
TEST(Esquema, SqliteYPostgresTienenLasMismasTablasYColumnas) {
    QString razon;
    auto sqlite = BaseDePrueba::crear(Motor::SQLite, Contenido::Completa, &razon);
    ASSERT_TRUE(sqlite) << razon.toStdString();
    auto pg = BaseDePrueba::crear(Motor::PostgreSQL, Contenido::Completa, &razon);
    // Without a PostgreSQL server the test is skipped on a developer's machine. Where the CI
    // variable is set it goes on to the ASSERT below and fails, so a missing server cannot pass
    // unnoticed there.
    if (!pg && qEnvironmentVariableIsEmpty("CI")) GTEST_SKIP() << razon.toStdString();
    ASSERT_TRUE(pg) << razon.toStdString();
    QStringList a = Esquema(sqlite->conexion()).catalogo();
    // SQLite keeps tables of its own under the reserved prefix sqlite_, such as sqlite_sequence,
    // which have no counterpart in PostgreSQL.
    a.removeIf([](const QString &c) { return c.startsWith(QStringLiteral("sqlite_")); });
    const QStringList b = Esquema(pg->conexion()).catalogo();
    EXPECT_EQ(a, b);
    // Two empty catalogues would be equal too; the lower bound rules that out.
    EXPECT_GT(a.size(), 1000);
}

// Two "Yes" answers cover the whole run: the questions are put once, before the first step, and
// not again for the other 18. With only one answer the second question would fall to the default
// "No".
TEST_P(EsquemaBase, DesdeDiezOchoCorrenDiecinuevePasosConUnaPreguntaDobleYLosDosAvisos) {
    llevarA(108);
    Guion g;
    g.respuestas = {true, true};
    Actualizador act(cx(), g.interaccion());
    ASSERT_TRUE(act.ejecutar());
    EXPECT_EQ(act.pasosEjecutados(), 19);
    EXPECT_EQ(g.preguntas, (QStringList{Actualizador::preguntaPermitir, Actualizador::preguntaRespaldo}));
    // The notices are compared as a full list, so an extra one from another step, or the same two
    // in another order, fails the test.
    EXPECT_EQ(g.avisos, (QStringList{Actualizador::validar109, Actualizador::validar111}));
    EXPECT_EQ(g.progreso, 1);
    EXPECT_EQ(Actualizador::versionActual(cx()), 129);
}

TEST_P(EsquemaBase, DesdeCuatroCincoCorrenLosSesentaYNuevePasos) {
    cx().ejecutar(QStringLiteral("INSERT INTO Version (Version, Fecha) VALUES (4.5, '20070101')"));
    cx().ejecutar(QStringLiteral("INSERT INTO Version (Version, Fecha) VALUES (4.2, '20061201')"));
    Guion g;
    g.respuestas = {true, true};
    Actualizador act(cx(), g.interaccion());
    ASSERT_TRUE(act.ejecutar()) << g.errores.join(u'\n').toStdString();
    EXPECT_EQ(act.pasosEjecutados(), 69);
    // The two answers given are enough for 69 steps, as they are for 19.
    EXPECT_EQ(g.preguntas.size(), 2);
    // Dates and descriptions are compared letter by letter, accents and abbreviations included, so
    // correcting the wording of a step means changing it here too.
    EXPECT_EQ(filasDeVersion(cx()), (QStringList{
                                        QStringLiteral("10.9|20080110|Notificación de Vencimientos"),
                                        QStringLiteral("11|20080114|Renombre campo IdTiposA por TipoA en ncf_TiposA"),
                                        QStringLiteral("11.1|20080120|alter sp_ncf_Remisiones"),
                                        QStringLiteral("11.2|20080215|alter sp_ncf_Remisiones"),
                                        QStringLiteral("11.3|20080217|Contabilidad"),
                                        QStringLiteral("11.4|20080314|ConteoFisico"),
                                        QStringLiteral("11.5|20080318|IdOrdenLink"),
                                        QStringLiteral("11.6|20080322|VW_WebUsuarios"),
                                        QStringLiteral("11.7|20080506|VW_Productos"),
                                        QStringLiteral("11.8|20080520|Montos a su tasa"),
                                        QStringLiteral("11.9|20080601|Cantidades recibidas en unidades"),
                                        QStringLiteral("12.1|20261215|Códigos que difieren sólo en blancos"),
                                        QStringLiteral("12.2|20261215|Índices de búsqueda"),
                                        QStringLiteral("12.3|20261215|Códigos de todos los maestros que difieren "
                                                       "sólo en blancos"),
                                        QStringLiteral("12.5|20261215|Enlaces de lo recibido"),
                                        QStringLiteral("12.6|20261215|Posición de las líneas y lo recibido por "
                                                       "línea"),
                                        QStringLiteral("12.7|20261215|Otras claves que difieren sólo en blancos"),
                                        QStringLiteral("12.8|20261217|Fechas en una sola forma"),
                                        QStringLiteral("12.9|20261217|Lo tomado del conteo físico"),
                                    }));
}

// Up to version 10.8 the table holds a single row that each step overwrites. After each stop the
// whole list is compared with one element, so a step that added a row instead of replacing it
// would fail.
TEST_P(EsquemaBase, CadaPasoHastaDiezNueveReescribeLaUnicaFilaConSuVersionFechaYDescripcion) {
    struct Caso {
        Paso paso;
        const char *fila;
    };
    // The cases must stay in ascending order. They share one database, and each llevarA goes on
    // from where the previous case left it; a lower version after a higher one would find nothing
    // to run. The blank at the end of the 5.5 text is part of what is stored.
    const Caso casos[] = {
        {46, "4.7|20070211|Generación de datos NCF"},
        {55, "5.5|20070226|Vistas - Resumen de Ventas y DGII_RNC "},
        {60, "6|20070321|Correcciones - Impresión Cuadre de Caja"},
        {66, "6.6|20070330|Config.- PermitirMovimientoDeInventarioEnNegativo"},
        {104, "10.4|20071027|Serial"},
        {108, "10.8|20071228|Contraseña"},
    };
    for (const Caso &c : casos) {
        llevarA(c.paso);
        // Read as UTF-8 because the descriptions carry accents that Latin-1 would turn into other
        // characters.
        EXPECT_EQ(filasDeVersion(cx()), QStringList{QString::fromUtf8(c.fila)}) << c.paso;
    }
}

// Fixes how a step's script is split: a batch counts when a tilde closes it, empty batches are
// dropped, and the line breaks around a batch are not kept.
TEST(Esquema, UnScriptSeCortaEnCadaTildeYLoQueSigueAlUltimoNoCorre) {
    struct Caso {
        const char *script;
        QStringList lotes;
    };
    // In the second script two tildes close two batches and the third UPDATE, with nothing after
    // it, is left out. The first script has no tilde, so it gives no batch at all. A script whose
    // last statement should run must therefore end with a tilde.
    const Caso casos[] = {
        {"UPDATE A SET x = 1", {}},
        {"UPDATE A SET x = 1\n~\nUPDATE B SET y = 2\n~\nUPDATE C SET z = 3",
         {"UPDATE A SET x = 1", "UPDATE B SET y = 2"}},
        {"~\n~\nSELECT 1\n~\n", {"SELECT 1"}},
        {"", {}},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(lotesDeScript(QString::fromUtf8(c.script)), c.lotes) << c.script;
}

// Declining is not a failure: ejecutar() still returns true, with no step run and the version
// unchanged.
TEST_P(EsquemaBase, UnNoNoCorreNadaYElSiguientePasoPreguntaOtraVez) {
    llevarA(109);
    Guion g;
    // The script covers three questions. Those after it get the default "No" of Guion.
    g.respuestas = {false, true, false};
    Actualizador act(cx(), g.interaccion());
    ASSERT_TRUE(act.ejecutar());
    EXPECT_EQ(act.pasosEjecutados(), 0);
    // Step 11: "No" (the second question never comes); step 11.1: "Yes" then "No"; then "No" for the rest.
    ASSERT_GE(g.preguntas.size(), 3);
    EXPECT_EQ(g.preguntas.mid(0, 3), (QStringList{Actualizador::preguntaPermitir, Actualizador::preguntaPermitir,
                                                  Actualizador::preguntaRespaldo}));
    // Eighteen steps follow 10.9 and each asks for permission once: one "No" at step 11, one "Yes"
    // at 11.1 that the backup question then stops, and 16 more declined by default. The backup
    // question is not part of this count.
    EXPECT_EQ(g.preguntas.count(Actualizador::preguntaPermitir), 18);
    EXPECT_EQ(Actualizador::versionActual(cx()), 109);
    EXPECT_EQ(g.progreso, 0);
}

// The branches are written between the two calls because step 6.8 adds its document type to the
// branches it finds. Two of them are used so that a step serving just the first would fail.
TEST_P(EsquemaBase, PasoSeisOchoDaElTipoSesentaYSeisACadaSucursal) {
    llevarA(67);
    cx().ejecutar(QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (1, 'A')"));
    for (int s : {1, 2})
        cx().ejecutar(
            QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre) VALUES (1, :s, 'S')"),
            {{"s", s}});
    llevarA(68);
    QSqlQuery q =
        cx().ejecutar(QStringLiteral("SELECT IdSucursal, DocumentoNombre, DocumentoNC, Numero, EsCxc, Mascarilla "
                                     "FROM Documentos WHERE IdDocumento = 66 ORDER BY IdSucursal"));
    for (int s : {1, 2}) {
        // The rows come in branch order, so the loop reads one row for each branch; the check
        // after it makes sure there is no third.
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), s);
        EXPECT_EQ(q.value(1).toString(), QStringLiteral("Recibo de Ingreso CR"));
        EXPECT_EQ(q.value(2).toString(), QStringLiteral("Ingreso CR"));
        // The counter starts at zero in each branch, and the mask gives the form in which its
        // numbers are shown.
        EXPECT_EQ(q.value(3).toInt(), 0);
        EXPECT_EQ(q.value(4).toInt(), 1);
        EXPECT_EQ(q.value(5).toString(), QStringLiteral("INC-######"));
    }
    EXPECT_FALSE(q.next());
}

// The roles are written into the base schema before any step runs, so the steps meet rows that are
// already there. Each of the four report columns must then hold a text of one hundred "1"
// characters.
TEST_P(EsquemaBase, PasoSieteLlenaLosDerechosDeReportesDeCadaRol) {
    cx().ejecutar(QStringLiteral("INSERT INTO Roles (IdRol, RolNombre) VALUES (1, 'Caja'), (2, 'Ventas')"));
    llevarA(118);
    const QString cien(100, u'1');
    QSqlQuery q = cx().ejecutar(QStringLiteral("SELECT rVentas, rCompras, rInventario, rTaller FROM Roles"));
    int filas = 0;
    while (q.next()) {
        ++filas;
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(q.value(i).toString(), cien);
    }
    // Without this count the loop above would pass on an empty table, having compared nothing.
    EXPECT_EQ(filas, 2);
}

// Puts a failing script in place of the one of step 5.1 and checks that the step leaves no trace:
// version, catalogue and columns are as they were before it.
TEST_P(EsquemaBase, UnPasoQueFallaDejaVersionYEsquemaComoEstaban) {
    llevarA(50);
    const QStringList antes = Esquema(cx()).catalogo();
    // This is a copy, so replacing a script here does not change the steps that other tests use.
    QList<PasoActualizacion> pasos = pasosActualizacion();
    // The first batch is valid once its column exists; the second names a table that does not, so
    // the error comes after work has been done and there is something to undo. Both end in a
    // tilde, without which the second would not run.
    for (auto &p : pasos)
        if (p.paso == 51) p.script = "UPDATE Documentos SET NoEmiteNCF = 0\n~\nUPDATE TablaQueNoExiste SET x = 1\n~\n";
    Guion g;
    g.respuestas = {true, true};
    Actualizador act(cx(), g.interaccion(), pasos);
    EXPECT_FALSE(act.ejecutar());
    EXPECT_EQ(g.errores.size(), 1);
    // Version 5.0 also shows that the run stopped at the failure: a later step would have left a
    // higher number.
    EXPECT_EQ(Actualizador::versionActual(cx()), 50);
    EXPECT_EQ(Esquema(cx()).catalogo(), antes);
    // The column named in the first batch must be absent again, which means that the change of
    // structure is undone together with the data.
    EXPECT_FALSE(Esquema(cx()).existeColumna(QStringLiteral("Documentos"), QStringLiteral("NoEmiteNCF")));
}

// Two codes form a pair when they are equal once the blanks around them are taken off and they
// belong to the same company. A102 and "A102 " are a pair; B1 in company 1 and "B1 " in company 2
// are not, so they are missing from the notice.
TEST_P(EsquemaBase, PasoCientoVeintiunoInformaLosCodigosQueDifierenSoloEnBlancosSinUnirlos) {
    llevarA(117);
    cx().ejecutar(QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (1, 'A'), (2, 'B')"));
    cx().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta) VALUES (1, 'A102', "
                                 "'Alicate'), (1, 'A102 ', 'Tenaza'), (1, 'B1', 'Otro'), (2, 'B1 ', 'Otra compania')"));
    cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', 'Uno'), "
                                 "(1, ' C1', 'Dos')"));
    Guion g;
    g.respuestas = {true, true};
    ASSERT_TRUE(Actualizador(cx(), g.interaccion()).ejecutar()) << g.errores.join(u'\n').toStdString();
    // There is one notice for the whole run, even though step 12.3 looks at products and clients
    // as well when the upgrade starts after 12.1. Within a pair the codes are sorted, so " C1"
    // with its leading blank comes before "C1". Quotes make the blanks visible.
    EXPECT_EQ(g.avisos, QStringList{QStringLiteral("Los siguientes códigos difieren sólo en espacios en blanco; no se "
                                                   "unieron.\r\nValídelos manualmente:\r\n\r\nProductos, compañía "
                                                   "1: \"A102\" \"A102 \"\r\nClientes, compañía 1: \" C1\" \"C1\"")});
    // Four products and two clients went in and all remain: the step reports and leaves the
    // merging to a person.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Productos")).toInt(), 4);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Clientes")).toInt(), 2);
}

// Writes a pair of codes into each master table and builds the expected notice from the same table
// of cases, one line for each case.
TEST_P(EsquemaBase, PasoCientoVeintitresInformaLosCodigosConBlancosDeCadaMaestroSinUnirlos) {
    llevarA(122);
    for (const char *sql : {"INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (1, 'A')",
                            "INSERT INTO Sucursales (IdCompania, IdSucursal) VALUES (1, 1)",
                            "INSERT INTO Zonas (IdCompania, IdZona) VALUES (1, 'N'), (1, 'S')"})
        cx().ejecutar(QString::fromLatin1(sql));
    // Every master with a typed code: "K1" and the same code with the blanks QString::trimmed takes
    // off, and where a code is unique within a parent, "K2" and "K2 " under two parents (no pair).
    struct Caso {
        // "columna" is the code under test; "otras" and "valores" are the further columns the row
        // needs and their SQL literals. "otro" is K1 with blanks added, and "dentroDe" is the
        // parent as the notice names it, empty for a table whose codes do not depend on a company.
        const char *tabla, *columna, *otras, *valores, *otro, *dentroDe;
    };
    // The order of the cases is the order of the lines in the notice, since the texts are joined
    // as they come. A new master has to be added at the place where the step reports it. The
    // blanks vary from case to case: space, tab, line feed and carriage return, before or after
    // the code.
    const Caso casos[] = {
        {"Productos", "IdProducto", "IdCompania, NombreDeVenta", "1, 'P'", "K1 ", ", compañía 1"},
        {"Clientes", "IdCliente", "IdCompania, ClienteNombre", "1, 'C'", "\tK1", ", compañía 1"},
        {"Suplidores", "IdSuplidor", "IdCompania, SuplidorNombre, IdSuplidorTipo", "1, 'S', 'Local'", "K1\n",
         ", compañía 1"},
        {"Vendedores", "IdVendedor", "IdCompania, VendedorNombre", "1, 'V'", "K1\r\n", ", compañía 1"},
        {"OtrosContactos", "IdOtroContacto", "IdCompania, OtroContactoNombre", "1, 'O'", " K1", ", compañía 1"},
        {"Fabricantes", "IdFabricante", "IdCompania, FabricanteNombre", "1, 'F'", "K1\t", ", compañía 1"},
        {"Almacenes", "IdAlmacen", "IdCompania", "1", "K1 ", ", compañía 1"},
        {"Zonas", "IdZona", "IdCompania", "1", "K1\t", ", compañía 1"},
        {"SubZonas", "IdSubZona", "IdCompania, IdZona", "1, 'N'", "K1 ", ", compañía 1, zona N"},
        {"ProductosUnidades", "IdProductoUnidad", "IdCompania", "1", "K1\n", ", compañía 1"},
        {"taStatus", "IdStatus", "IdCompania", "1", "K1 ", ", compañía 1"},
        {"Cajas", "IdCaja", "IdCompania, IdSucursal", "1, 1", "K1\t", ", compañía 1, sucursal 1"},
        {"OrdenesStatus", "IdStatus", "IdCompania", "1", " K1", ", compañía 1"},
        {"Planes", "IdPlan", "IdCompania", "1", "K1 ", ", compañía 1"},
        {"Cobradores", "IdCobrador", "IdCompania", "1", "K1\t", ", compañía 1"},
        {"Transportistas", "IdTransportista", "IdCompania", "1", "K1 ", ", compañía 1"},
        {"Bancos", "Banco", "Orden", "0", "K1\n", ""},
        {"TiemposDeEntrega", "IdTiempoDeEntrega", "Dias", "0", "K1 ", ""},
        {"trPuertos", "Puerto", "IdCompania", "1", "K1\t", ", compañía 1"},
        {"FormasDePago", "FormaDePago", "Orden", "0", " K1", ""},
        {"FormasDeEnvio", "FormaDeEnvio", "IdCompania", "1", "K1 ", ", compañía 1"},
        {"LiquidacionGastos", "IdLiquidacionGasto", "IdCompania", "1", "K1\r", ", compañía 1"},
        {"Terminos", "IdTermino", "IdCompania", "1", "K1 ", ", compañía 1"},
        {"Monedas", "IdMoneda", "IdCompania", "1", "K1\t", ", compañía 1"},
    };
    QStringList esperadas;
    for (const Caso &c : casos) {
        // The code itself goes in as a parameter, so tabs and line breaks reach the column
        // untouched; the other values are SQL text and are pasted in.
        const QString sql = QStringLiteral("INSERT INTO %1 (%2, %3) VALUES (%4, :k)")
                                .arg(QLatin1String(c.tabla), QLatin1String(c.otras), QLatin1String(c.columna),
                                     QLatin1String(c.valores));
        for (const QString &k : {QStringLiteral("K1"), QString::fromLatin1(c.otro)})
            cx().ejecutar(sql, {{"k", k}});
        QString otro = QString::fromLatin1(c.otro);
        // The notice shows control characters as a backslash and a letter, because a real tab or
        // line break would be invisible or would split the line.
        otro.replace(u'\t', QLatin1String("\\t"))
            .replace(u'\r', QLatin1String("\\r"))
            .replace(u'\n', QLatin1String("\\n"));
        // The pair is sorted by the stored characters, not by the text shown. A leading tab sorts
        // before K, so "\tK1" comes first although the backslash that represents it would sort
        // after K. A blank at the end makes the code longer than K1 and puts it second.
        const QString par = otro.startsWith(u'K') ? QStringLiteral("\"K1\" \"%1\"").arg(otro)
                                                  : QStringLiteral("\"%1\" \"K1\"").arg(otro);
        esperadas << QString::fromLatin1(c.tabla) + QString::fromUtf8(c.dentroDe) + u':' + u' ' + par;
    }
    // K2 in zone N and "K2 " in zone S would be a pair if the zone were ignored. No line for them
    // is added to the expected text, so the full comparison below fails if they are reported.
    cx().ejecutar(QStringLiteral("INSERT INTO SubZonas (IdCompania, IdZona, IdSubZona) VALUES (1, 'N', 'K2'), "
                                 "(1, 'S', 'K2 ')"));
    cx().ejecutar(QStringLiteral("INSERT INTO Cajas (IdCompania, IdSucursal, IdCaja) VALUES (1, 1, 'K2')"));
    Guion g;
    g.respuestas = {true, true};
    ASSERT_TRUE(Actualizador(cx(), g.interaccion()).ejecutar()) << g.errores.join(u'\n').toStdString();
    EXPECT_EQ(Actualizador::versionActual(cx()), 129);
    // ASSERT, because the next check reads the first element of the list.
    ASSERT_EQ(g.avisos.size(), 1);
    EXPECT_EQ(g.avisos[0],
              QStringLiteral("Los siguientes códigos difieren sólo en espacios en blanco; no se unieron.\r\n"
                             "Valídelos manualmente:\r\n\r\n") +
                  esperadas.join(QStringLiteral("\r\n")));
    // Both spellings must still be in each table. The query names the two values exactly, so a row
    // whose code had been trimmed would no longer be counted for its old spelling.
    for (const Caso &c : casos)
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 IN ('K1', :k)")
                                 .arg(QLatin1String(c.tabla), QLatin1String(c.columna)),
                             {{"k", QString::fromLatin1(c.otro)}})
                      .toInt(),
                  2)
            << c.tabla;
}

// The other keys typed by hand: the users (their name alone), the fiscal receipt types and ranges
// of a company, the destinations of a contact and the electricity tariffs. A key of several parts
// differs in one of them; a key equal to another of another parent is no pair.
TEST_P(EsquemaBase, PasoCientoVeintisieteInformaLasOtrasClavesConBlancosSinUnirlas) {
    // Stops one step short of 12.7, so the rows below are already there when that step runs and
    // the earlier checks on codes have passed over empty tables.
    llevarA(126);
    // Most tables get a pair plus a row that must not be reported: Luis, the type "2 " of company
    // 2, the range with "2", the destination of contact C2 and EDESUR. The \t in the destination
    // is a real tab by the time it reaches the database.
    const char *const filas[] = {
        "INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (1, 'A')",
        "INSERT INTO Sucursales (IdCompania, IdSucursal) VALUES (1, 1)",
        "INSERT INTO Usuarios (Usuario, UsuarioNombre, IdCompania, IdSucursal) VALUES ('Ana', 'Ana', 1, 1), ('Ana ', "
        "'Ana Dos', 1, 1), ('Luis', 'Luis', 1, 1)",
        "INSERT INTO ncf_TiposCF (IdCompania, TipoCF) VALUES (1, '1'), (1, '1 '), (1, '2'), (2, '2 ')",
        "INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF) VALUES (1, 'A', '1', '001', '001', "
        "'01'), (1, 'A', '1 ', '001', '001', '01'), (1, 'A', '2', '001', '001', '01')",
        "INSERT INTO TDestinos (IdCompania, IdContacto, Destino) VALUES (1, 'C1', 'Norte'), (1, 'C1', 'Norte\t'), (1, "
        "'C2', 'Norte ')",
        "INSERT INTO Destinos (IdCompania, IdContacto, Destino) VALUES (1, 'C1', 'Sur'), (1, 'C1', ' Sur')",
        "INSERT INTO TarifaConsumo (Distribuidor, Tarifa) VALUES ('EDENORTE', 'BTS1'), ('EDENORTE ', 'BTS1'), "
        "('EDESUR', 'BTS1')",
    };
    for (const char *sql : filas)
        cx().ejecutar(QString::fromUtf8(sql));
    Guion g;
    g.respuestas = {true, true};
    ASSERT_TRUE(Actualizador(cx(), g.interaccion()).ejecutar()) << g.errores.join(u'\n').toStdString();
    EXPECT_EQ(Actualizador::versionActual(cx()), 129);
    // A key of one part is shown as a quoted text and a key of several parts in parentheses, so
    // the reader can see which part has the blank. Users carry a company and a branch in their
    // row, yet their line names neither, since the user name alone is the key.
    EXPECT_EQ(g.avisos,
              QStringList{QStringLiteral(
                  "Los siguientes códigos difieren sólo en espacios en blanco; no se unieron.\r\n"
                  "Valídelos manualmente:\r\n\r\n"
                  "Usuarios: \"Ana\" \"Ana \"\r\n"
                  "ncf_TiposCF, compañía 1: \"1\" \"1 \"\r\n"
                  "ncf_Secuencias, compañía 1: (\"A\", \"1\", \"001\", \"001\", \"01\") (\"A\", \"1 \", \"001\", "
                  "\"001\", \"01\")\r\n"
                  "TDestinos, compañía 1, contacto C1: \"Norte\" \"Norte\\t\"\r\n"
                  "Destinos, compañía 1, contacto C1: \" Sur\" \"Sur\"\r\n"
                  "TarifaConsumo: (\"EDENORTE\", \"BTS1\") (\"EDENORTE \", \"BTS1\")")});
    // The numbers are those of the rows written above, so no row was merged or removed. Only the
    // first element spells out std::pair; the others take their type from it.
    for (const auto &[tabla, filasQuedan] : {std::pair{"Usuarios", 3},
                                             {"ncf_TiposCF", 4},
                                             {"ncf_Secuencias", 3},
                                             {"TDestinos", 3},
                                             {"Destinos", 2},
                                             {"TarifaConsumo", 3}})
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla))).toInt(), filasQuedan)
            << tabla;
}

// Step 12.2 has to deal with search indexes that have the right name but an old definition, and
// with rows written before the folded columns existed. Both are set up here before the upgrade.
TEST_P(EsquemaBase, PasoCientoVeintidosRehaceLosIndicesDeBusquedaYHallaLasFilasQueYaEstaban) {
    llevarA(121);
    const bool sqlite = GetParam() == Motor::SQLite;
    if (sqlite) {
        // The search indexes earlier programs left at this version: over the folding's expression, or
        // over the program's own function.
        cx().ejecutar(QStringLiteral("CREATE INDEX ixb_clientes_1 ON Clientes (IdCompania, (%1))")
                          .arg(cx().dialecto().plegadoBinario(QStringLiteral("ClienteNombre"))));
        cx().ejecutar(
            QStringLiteral("CREATE INDEX ixb_productos_1 ON Productos (IdCompania, (velmar_plegar(NombreDeVenta)))"));
    }
    cx().ejecutar(QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (1, 'A')"));
    // The names are chosen so that accents, the tilde of Ñ and capitals all have to be folded for
    // the searches below to find them.
    cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', "
                                 "'Ñandú Pérez'), (1, 'C2', 'Nanda'), (1, 'C3', 'ÁNGEL')"));
    cx().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta) VALUES (1, 'P1', "
                                 "'ÑAME'), (1, 'P2', 'Naranja')"));
    Guion g;
    g.respuestas = {true, true};
    ASSERT_TRUE(Actualizador(cx(), g.interaccion()).ejecutar()) << g.errores.join(u'\n').toStdString();
    EXPECT_EQ(Actualizador::versionActual(cx()), 129);
    EXPECT_FALSE(Esquema(cx()).faltanIndices());
    if (sqlite) {
        // The index must now stand on the stored folded column, not on an expression. The
        // statement is compared as a whole, as an index of the old definition would have the same
        // name.
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'ixb_clientes_1'")).toString(),
                  QStringLiteral("CREATE INDEX ixb_clientes_1 ON Clientes (IdCompania, ClienteNombrePlegado)"));
        // integrity_check compares the entries of each index with the rows of its table, so it
        // would report an index that was rebuilt without the rows already there.
        EXPECT_EQ(cx().valor(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    }
    // The rows that were there are found by the folded prefix, as the searches ask.
    struct Caso {
        const char *tabla, *columna, *clave, *prefijo, *hallados;
    };
    // Results come in folded order: "nan" finds Nanda (C2) before Ñandú Pérez (C1), since a sorts
    // before u once Ñ counts as n. In the same way ÑAME comes before Naranja.
    const Caso casos[] = {
        {"Clientes", "ClienteNombre", "IdCliente", "nan", "C2 C1"},
        {"Clientes", "ClienteNombre", "IdCliente", "ang", "C3"},
        {"Productos", "NombreDeVenta", "IdProducto", "na", "P1 P2"},
    };
    for (const Caso &c : casos) {
        const QString tabla = QString::fromLatin1(c.tabla);
        // The dialect decides what stands for the folded name of a column in a query, so the same
        // test text serves both engines.
        const QString plegado = cx().dialecto().plegadoDeBusqueda(tabla, QString::fromLatin1(c.columna));
        // A prefix search is written as a half-open range, from the prefix up to but not including
        // finDePrefijo(prefijo), because a range of this kind can be answered from an ordered
        // index.
        const QString sql =
            QStringLiteral("SELECT %1 FROM %2 WHERE IdCompania = 1 AND %3 >= :d AND %3 < :h ORDER BY %3")
                .arg(QString::fromLatin1(c.clave), tabla, plegado);
        // The typed prefix must be folded in the same way as the stored names; otherwise the two
        // sides of the comparison would not match.
        const QString prefijo = cx().dialecto().plegarBinario(QString::fromLatin1(c.prefijo));
        const Parametros p{{"d", prefijo}, {"h", finDePrefijo(prefijo)}};
        QStringList hallados;
        QSqlQuery q = cx().ejecutar(sql, p);
        while (q.next())
            hallados << q.value(0).toString();
        EXPECT_EQ(hallados.join(u' '), QString::fromLatin1(c.hallados)) << c.prefijo;
        // The plan is read on SQLite alone; EXPLAIN QUERY PLAN is its own statement.
        if (!sqlite) continue;
        QString plan;
        // Column 3 of this result is the readable detail, where SQLite names the index it uses.
        // Finding the right rows is not enough: a full scan would find them too.
        q = cx().ejecutar(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, p);
        while (q.next())
            plan += q.value(3).toString() + u'\n';
        EXPECT_TRUE(plan.contains(QLatin1String("USING INDEX ixb_"))) << plan.toStdString();
    }
}

// A column that is added by hand before the steps run must not stop them: the upgrade goes on to
// 11.8 as if the column had been missing.
TEST_P(EsquemaBase, ObjetosQueYaExistenSeSaltan) {
    llevarA(108);
    cx().ejecutar(QStringLiteral("ALTER TABLE Roles ADD COLUMN NotificarVencimientoEnTransacciones SMALLINT"));
    llevarA(118);
    EXPECT_EQ(Actualizador::versionActual(cx()), 118);
}

// Two connections upgrade the same database at the same time. Whichever comes second to a step has
// to see that it is done and leave it out, so the steps run by both add up to one full upgrade.
TEST_P(EsquemaBase, DosEstacionesActualizanALaVezSinRepetirPasos) {
    // Atomic because both threads write to them. The results are gathered here and checked after
    // the threads have ended, not inside them.
    std::atomic<int> corridos{0}, fallos{0};
    auto trabajar = [&] {
        // Each thread opens its own connection inside its own function: a Qt SQL connection may be
        // used only from the thread that created it.
        auto c = base().otraConexion();
        if (!c) {
            ++fallos;
            return;
        }
        Guion g;
        Actualizador act(*c, g.interaccion());
        if (!act.ejecutarSinPreguntar()) ++fallos;
        // How the work is shared out between the two is left open; one station may run all the
        // steps and the other none. Just the sum is fixed.
        corridos += act.pasosEjecutados();
    };
    QThread *a = QThread::create(trabajar);
    QThread *b = QThread::create(trabajar);
    a->start();
    b->start();
    // Both waits are needed before the deletes, as destroying a running QThread crashes the
    // program, and before the checks, as the threads use local variables of this test by
    // reference.
    a->wait();
    b->wait();
    delete a;
    delete b;
    EXPECT_EQ(fallos.load(), 0);
    // The same 69 steps that a single upgrade from the start runs. A larger sum would mean a step
    // was repeated.
    EXPECT_EQ(corridos.load(), 69);
    // A step run twice would also show here as a version that appears two times.
    EXPECT_EQ(versiones(cx()),
              (QStringList{"10.9", "11", "11.1", "11.2", "11.3", "11.4", "11.5", "11.6", "11.7", "11.8", "11.9", "12.1",
                           "12.2", "12.3", "12.5", "12.6", "12.7", "12.8", "12.9"}));
}

// Amounts calculated in SQL must be rounded when they are stored, on both engines, not just when
// they are read into a Dinero.
TEST_P(EsquemaCompleto, LosImportesSeGuardanRedondeadosALaEscalaDeSuColumna) {
    cx().ejecutar(QStringLiteral("INSERT INTO Planes (IdCompania, IdPlan, PlanNombre) VALUES (1, 'P1', 'Plan')"));
    // numerico(19,2) and dinero columns of the plan prices, written from SQL arithmetic.
    cx().ejecutar(QStringLiteral("INSERT INTO ProductosPlanes (IdCompania, IdProducto, IdPlan, Precio, Comision) "
                                 "VALUES (1, 'X', 'P1', 2.675, 0.1 + 0.2)"));
    // The stored 0.3000 plus 0.00005 is 0.30005, an exact half in decimal, which has to be kept as
    // 0.3001.
    cx().ejecutar(QStringLiteral("UPDATE ProductosPlanes SET Comision = Comision + 0.00005"));
    QSqlQuery q = cx().ejecutar(QStringLiteral("SELECT Precio, Comision FROM ProductosPlanes"));
    ASSERT_TRUE(q.next());
    // 2.675 has no exact binary form and its nearest double lies slightly below, so rounding the
    // double itself would give 2.67. The expected 2.68 is the rounding of the decimal number.
    // Reading it with four decimals shows that no remainder was stored.
    EXPECT_EQ(Dinero::desdeVariant(q.value(0)).aTexto(4), QStringLiteral("2.6800"));
    EXPECT_EQ(Dinero::desdeVariant(q.value(1)).aTexto(4), QStringLiteral("0.3001"));
    // The comparison takes place in the database: a value with a trailing binary remainder would
    // print the same above and still fail to equal 0.3001 here.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM ProductosPlanes WHERE Comision = 0.3001")).toInt(), 1);
}

TEST_P(EsquemaCompleto, CadaVistaSeLeeYElServidorDaSuFecha) {
    // The condition 1 = 0 returns no rows but makes the engine resolve the tables and columns of
    // the view. This matters on SQLite, which accepts a view over a missing column when it is
    // created and complains when it is read.
    for (const Vista &v : Diccionario::sistema().vistas)
        EXPECT_NO_THROW(cx().ejecutar(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(v.nombre)))
            << v.nombre.toStdString();
    QSqlQuery q = cx().ejecutar(QStringLiteral("SELECT Fecha, FechaConHora FROM VW_ServidorFecha"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDate(), QDate::currentDate());
    // On SQLite the server's day takes the form every stored day has: its midnight.
    if (GetParam() == Motor::SQLite)
        EXPECT_EQ(q.value(0).toString(), QDate::currentDate().toString(Qt::ISODate) + QStringLiteral("T00:00:00.000"));
    EXPECT_TRUE(q.value(1).toDateTime().isValid());
    EXPECT_FALSE(q.next());
}

// Follows one sale through the data steps. The rows are written at version 5.9 and read at 11.8,
// so the test fixes the joint result of the steps between and not which one did what.
TEST_P(EsquemaBase, PasosDeDatosCopianTurnoCajaYComprobanteYMarcanAnulados) {
    llevarA(59);
    cx().ejecutar(QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (1, 'A')"));
    cx().ejecutar(QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre) VALUES (1, 1, 'S')"));
    cx().ejecutar(
        QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', 'Cliente')"));
    // An invoice's receivable (id 1) settled by a counter receipt (id 2) that has shift 3 and box CAJA1.
    cx().ejecutar(QStringLiteral(
        "INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, IdCliente, "
        "Turno, IdSucursalLink, IdDocumentoLink, IdTransaccionLink) VALUES (1, 1, 1, 4, 'C1', 0, 1, 4, 10)"));
    cx().ejecutar(QStringLiteral(
        "INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, IdCliente, "
        "Turno, IdCaja, PagoDinamico) VALUES (1, 1, 2, 6, 'C1', 3, 'CAJA1', 1)"));
    // This detail line is the connection between the two: it belongs to receipt 2 and points at
    // receivable 1. Through it the receivable can take the shift and the box of the receipt that
    // settled it.
    cx().ejecutar(
        QStringLiteral("INSERT INTO CxcTransaccionesDetalle (IdCompania, IdSucursal, IdCxcTransaccion, "
                       "IdCxcTransaccionDetalle, IdCxcTransaccionLink, IdSucursalLink) VALUES (1, 1, 2, 1, 1, 1)"));
    // The invoice to which receivable 1 points by document 4 and number 10. Its receipt number and
    // type are what the receivable must end up with.
    cx().ejecutar(
        QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, Numero, Status, "
                       "NCF, TipoCF) VALUES (1, 1, 4, 10, 1, 'A', 'A010010010100000057', '01')"));
    // A second invoice, void by its Status 'N', to set against the first one, which is not.
    cx().ejecutar(
        QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, Numero, Status) "
                       "VALUES (1, 1, 4, 11, 2, 'N')"));
    llevarA(118);
    QSqlQuery q = cx().ejecutar(
        QStringLiteral("SELECT Turno, IdCaja, NCF, TipoCF FROM CxcTransacciones WHERE IdCxcTransaccion = 1"));
    ASSERT_TRUE(q.next());
    // The receivable started with shift 0 and no box; 3 and CAJA1 can only have come from the
    // receipt.
    EXPECT_EQ(q.value(0).toInt(), 3);
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("CAJA1"));
    EXPECT_EQ(q.value(2).toString(), QStringLiteral("A010010010100000057"));
    EXPECT_EQ(q.value(3).toString(), QStringLiteral("01"));
    // The void invoice gets the type 05 and the other stays without one. An empty text and a NULL
    // both pass that second check.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT TipoA FROM Transacciones WHERE IdTransaccion = 11")).toString(),
              QStringLiteral("05"));
    EXPECT_TRUE(
        cx().valor(QStringLiteral("SELECT TipoA FROM Transacciones WHERE IdTransaccion = 10")).toString().isEmpty());
}

// Step 11.9 widens the received quantity and recomputes it in base units from the receipts and
// invoices that are not void: what the old column had rounded away comes back.
TEST_P(EsquemaBase, PasoOnceNueveRecalculaLoRecibidoEnUnidadesDesdeSusDocumentos) {
    llevarA(117);
    // The old quantities are written as they were, counted in the order's own unit. The status of
    // the invoice is NULL on purpose: a plain Status <> 'N' is not true for NULL in SQL and would
    // leave that invoice out.
    for (const char *sql : {
             "INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (1, 'A')",
             "INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre) VALUES (1, 1, 'S')",
             "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta) VALUES (1, 'P3', 'Tornillo')",
             // A purchase order of 10 boxes of 12 and a sales order of 10 units; one line never received.
             "INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero, Status) VALUES (1, 1, 11, 1, "
             "1, 'A'), (1, 1, 15, 2, 1, 'A')",
             "INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, IdOrdenDetalle, IdProducto, "
             "Cantidad, IdProductoUnidad, Unidad, rCantidad, rUnidad) VALUES (1, 1, 11, 1, 1, 'P3', 10, 'Caja', 12, 1, "
             "12), (1, 1, 15, 2, 2, 'P3', 10, 'Unidad', 1, 1, 0), (1, 1, 11, 1, 3, 'P3', 4, 'Caja', 12, 0, 0)",
             // A receipt of 6 units and a void one of 3 into the purchase order; an invoice of half a box
             // from the sales order.
             "INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, Numero, Status) VALUES "
             "(1, 1, 9, 1, 1, 'A'), (1, 1, 9, 2, 2, 'N'), (1, 1, 4, 3, 1, NULL)",
             "INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
             "IdTransaccionDetalle, IdProducto, Cantidad, IdProductoUnidad, Unidad, IdSucursalLink, IdDocumentoLink, "
             "IdTransaccionLink, IdTransaccionDetalleLink) VALUES (1, 1, 9, 1, 1, 'P3', 6, 'Unidad', 1, 1, 11, 1, 1), "
             "(1, 1, 9, 2, 2, 'P3', 3, 'Unidad', 1, 1, 11, 1, 1), (1, 1, 4, 3, 3, 'P3', 0.5, 'Caja', 12, 1, 15, 2, 2)",
         })
        cx().ejecutar(QString::fromLatin1(sql));
    llevarA(119);
    // Looks a line up by its id alone, which is enough because the three lines have different ids
    // even though they belong to two orders.
    const auto recibido = [this](int linea) {
        return Dinero::desdeVariant(cx().valor(
            QStringLiteral("SELECT rCantidad FROM OrdenesDetalle WHERE IdOrdenDetalle = :l"), {{"l", linea}}));
    };
    EXPECT_EQ(recibido(1), Dinero(6));
    EXPECT_EQ(recibido(2), Dinero(6));
    EXPECT_EQ(recibido(3), Dinero());
    // Four decimals from here on.
    cx().ejecutar(QStringLiteral("UPDATE OrdenesDetalle SET rCantidad = 5.0004 WHERE IdOrdenDetalle = 3"));
    EXPECT_EQ(recibido(3).aTexto(4), QStringLiteral("5.0004"));
}

// Step 12.5: an invoice line that names a sales-order line a modification wrote anew under
// another id is linked to the line of its product that took its place, and that line counts what
// the invoice took; a line whose product was changed stays unlinked and counts nothing.
TEST_P(EsquemaBase, PasoDoceCincoEnlazaLoFacturadoConLaLineaQueOcupoSuLugar) {
    llevarA(122);
    for (const char *sql : {
             "INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (1, 'A')",
             "INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre) VALUES (1, 1, 'S')",
             "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta) VALUES (1, 'P3', 'Tornillo'), (1, 'P4', "
             "'Tuerca'), (1, 'P5', 'Arandela')",
             // The order's lines 1 (P3) and 2 (P4) were written anew as 7 (P3) and 8 (P5, its product changed).
             "INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero, Status) VALUES (1, 1, 12, 1, "
             "1, 'A')",
             "INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, IdOrdenDetalle, IdProducto, "
             "Cantidad, IdProductoUnidad, Unidad, rCantidad) VALUES (1, 1, 12, 1, 7, 'P3', 20, 'Caja', 12, 0), (1, 1, "
             "12, 1, 8, 'P5', 5, 'Unidad', 1, 0)",
             "INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, Numero, Status) VALUES "
             "(1, 1, 4, 1, 1, 'A')",
             "INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
             "IdTransaccionDetalle, IdProducto, Cantidad, IdProductoUnidad, Unidad, IdSucursalLink, IdDocumentoLink, "
             "IdTransaccionLink, IdTransaccionDetalleLink) VALUES (1, 1, 4, 1, 1, 'P3', 19, 'Caja', 12, 1, 12, 1, 1), "
             "(1, 1, 4, 1, 2, 'P4', 3, 'Unidad', 1, 1, 12, 1, 2)",
         })
        cx().ejecutar(QString::fromLatin1(sql));
    llevarA(125);
    // Runs a query with a single id as its parameter; the two statements below share the name :i
    // for it.
    const auto columna = [this](const char *sql, int id) { return cx().valor(QString::fromLatin1(sql), {{"i", id}}); };
    const char *enlace = "SELECT IdTransaccionDetalleLink FROM TransaccionesDetalle WHERE IdTransaccionDetalle = :i";
    const char *recibido = "SELECT rCantidad FROM OrdenesDetalle WHERE IdOrdenDetalle = :i";
    EXPECT_EQ(columna(enlace, 1).toInt(), 7);
    EXPECT_EQ(columna(enlace, 2).toInt(), 2);
    // 19 boxes of 12 are 228 units, within the 240 that the line ordered. Received quantities are
    // in base units since step 11.9.
    EXPECT_EQ(Dinero::desdeVariant(columna(recibido, 7)), Dinero(228));
    EXPECT_EQ(Dinero::desdeVariant(columna(recibido, 8)), Dinero());
}

// Steps 12.5 and 12.6: an order rewritten as lines 7 (P3 x 10) and 8 (P3 x 5) keeps what invoices
// took from its old lines, each line up to its quantity: the k-th id named goes to the k-th line
// when every line was invoiced and it fits, else the lines are filled in line order. A database
// where the first form of step 12.5 put everything on the first line gets it placed again by step
// 12.6; a line an invoice itself took beyond its quantity keeps it, unless it is that first line
// in a database at 12.5. Every line then holds what the invoices naming it brought.
TEST_P(EsquemaBase, PasosDoceCincoYDoceSeisRepartenLoFacturadoEntreLasLineasDeUnProducto) {
    // The numbers in "facturado", "recibido" and "enlaces" are small line numbers that repeat from
    // case to case; `escribir` shifts them to ids of their own, and the reading below shifts them
    // back.
    struct Caso {
        const char *nombre;
        Paso escrito;                               // the version the rows were written at
        std::vector<std::pair<int, int>> facturado; // the line each invoice line names, its units
        std::pair<int, int> recibido;               // lines 7 and 8 after the steps
        std::vector<int> enlaces;                   // the line each invoice line names after them
    };
    const Caso casos[] = {
        {"las dos líneas facturadas", 122, {{1, 10}, {2, 5}}, {10, 5}, {7, 8}},
        {"sólo la segunda", 122, {{2, 5}}, {5, 0}, {7}},
        {"la primera no cabe en su lugar", 122, {{1, 5}, {2, 10}}, {10, 5}, {8, 7}},
        {"la factura tomó de la primera más que su cantidad", 122, {{7, 8}, {7, 4}}, {12, 0}, {7, 7}},
        {"el paso 12.5 ya lo puso todo en la primera", 125, {{7, 10}, {7, 5}}, {10, 5}, {7, 8}},
        {"la factura tomó de la segunda más que su cantidad", 125, {{8, 7}}, {0, 7}, {8}},
    };
    // Case i is order i + 1 and invoice i + 1, its lines 10 * (i + 1) + the numbers above. A line
    // still there holds what the invoices naming it took.
    const auto escribir = [this](const Caso &c, int o) {
        const int base = 10 * o;
        cx().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero, "
                                     "Status) VALUES (1, 1, 12, :o, :o, 'A')"),
                      {{"o", o}});
        int primera = 0, segunda = 0;
        for (const auto &[enlace, unidades] : c.facturado) {
            if (enlace == 7) primera += unidades;
            if (enlace == 8) segunda += unidades;
        }
        cx().ejecutar(
            QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                           "IdOrdenDetalle, IdProducto, Cantidad, IdProductoUnidad, Unidad, rCantidad) VALUES "
                           "(1, 1, 12, :o, :a, 'P3', 10, 'Unidad', 1, :ra), (1, 1, 12, :o, :b, 'P3', 5, "
                           "'Unidad', 1, :rb)"),
            {{"o", o}, {"a", base + 7}, {"b", base + 8}, {"ra", primera}, {"rb", segunda}});
        cx().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                     "Numero, Status) VALUES (1, 1, 4, :o, :o, 'A')"),
                      {{"o", o}});
        int l = 0;
        // Invoice lines are numbered in the order of the case, base + 1 and onwards, so reading
        // them back by id gives links in the same order as "enlaces".
        for (const auto &[enlace, unidades] : c.facturado)
            cx().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                         "IdTransaccion, IdTransaccionDetalle, IdProducto, Cantidad, IdProductoUnidad, "
                                         "Unidad, IdSucursalLink, IdDocumentoLink, IdTransaccionLink, "
                                         "IdTransaccionDetalleLink) VALUES (1, 1, 4, :o, :l, 'P3', :q, 'Unidad', 1, 1, "
                                         "12, :o, :e)"),
                          {{"o", o}, {"l", base + ++l}, {"q", unidades}, {"e", base + enlace}});
    };
    // Each group is upgraded in one pass from the version it was written at: a database of its own.
    for (Paso escrito : {Paso(122), Paso(125)}) {
        SCOPED_TRACE(pasoATexto(escrito).toStdString());
        if (escrito != 122) {
            QString razon;
            // Replaces the database of the fixture, so cx() and llevarA work on the new one from
            // here on.
            base_ = BaseDePrueba::crear(GetParam(), contenido(), &razon);
            ASSERT_TRUE(base_) << razon.toStdString();
        }
        llevarA(escrito);
        for (const char *sql : {
                 "INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (1, 'A')",
                 "INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre) VALUES (1, 1, 'S')",
                 "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, ConInventario) VALUES (1, 'P3', "
                 "'Tornillo', 0)",
             })
            cx().ejecutar(QString::fromLatin1(sql));
        // Built before the orders and invoices are written and asked again after the steps, when
        // it must find no difference.
        const pruebas::ComprobarInvariantes invariantes(cx());
        // Walks the whole table and skips the other group, so that a case keeps its index, and
        // with it its ids, in this loop and in the one that reads the results.
        for (size_t i = 0; i < std::size(casos); ++i)
            if (casos[i].escrito == escrito) escribir(casos[i], int(i) + 1);
        llevarA(126);
        for (size_t i = 0; i < std::size(casos); ++i) {
            const Caso &c = casos[i];
            if (c.escrito != escrito) continue;
            SCOPED_TRACE(c.nombre);
            const int base = 10 * (int(i) + 1);
            const auto recibido = [&](int linea) {
                return Dinero::desdeVariant(
                    cx().valor(QStringLiteral("SELECT rCantidad FROM OrdenesDetalle WHERE IdOrdenDetalle = :l"),
                               {{"l", base + linea}}));
            };
            EXPECT_EQ(recibido(7), Dinero(c.recibido.first));
            EXPECT_EQ(recibido(8), Dinero(c.recibido.second));
            std::vector<int> enlaces;
            cx().recorrer(QStringLiteral("SELECT IdTransaccionDetalleLink FROM TransaccionesDetalle WHERE "
                                         "IdTransaccion = :o ORDER BY IdTransaccionDetalle"),
                          {{"o", int(i) + 1}},
                          [&](const QSqlQuery &q) { enlaces.push_back(q.value(0).toInt() - base); });
            EXPECT_EQ(enlaces, c.enlaces);
        }
        // Checked once for the group, over all its orders together.
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
    }
}

// Step 12.8: on SQLite a day written bare sorted before its own midnight. Every date column of
// every table, work tables too, holding a bare day gets that day's midnight; a value with its time
// and a NULL stay; a second pass changes nothing. PostgreSQL keeps its dates as they are.
TEST_P(EsquemaBase, PasoCientoVeintiochoDaACadaFechaCortaSuMedianoche) {
    // Stops just before step 12.8, so that dates can still be written in the short form that the
    // step has to change.
    llevarA(127);
    const bool sqlite = GetParam() == Motor::SQLite;
    // The date columns of the dictionary, "Tabla.Columna".
    QList<std::pair<const Tabla *, QStringList>> conFechas;
    for (const Tabla &t : Diccionario::sistema().tablas) {
        QStringList fechas;
        for (const Columna &c : t.columnas)
            if (c.tipo == TipoColumna::Fecha || c.tipo == TipoColumna::FechaHora) fechas << c.nombre;
        if (!fechas.isEmpty()) conFechas.push_back({&t, fechas});
    }
    // Guards the loops below: with no date columns found they would check nothing and pass.
    ASSERT_GT(conFechas.size(), 30);
    // On SQLite one row in each of those tables, every date of it bare: what the program wrote from a
    // day before. Links are not checked while they are written.
    if (sqlite) {
        cx().ejecutar(QStringLiteral("PRAGMA foreign_keys = OFF"));
        for (const auto &[t, fechas] : conFechas) {
            QStringList columnas, valores;
            for (const Columna &c : t->columnas) {
                // The database numbers identity columns itself, so they are left out of the
                // statement.
                if (c.tipo == TipoColumna::Identidad) continue;
                if (fechas.contains(c.nombre)) {
                    columnas << c.nombre;
                    valores << QStringLiteral("'2026-12-01'");
                } else if (c.requerido || t->clave.contains(c.nombre)) {
                    columnas << c.nombre;
                    valores << (c.tipo == TipoColumna::Texto || c.tipo == TipoColumna::Memo ? QStringLiteral("'x'")
                                                                                            : QStringLiteral("1"));
                }
            }
            cx().ejecutar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                              .arg(t->nombre, columnas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", "))));
        }
        cx().ejecutar(QStringLiteral("PRAGMA foreign_keys = ON"));
    }
    // On both: a document's day bare, its receipt with a time, a work row without a date.
    cx().ejecutar(QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (7, 'A')"));
    cx().ejecutar(QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre) VALUES (7, 7, 'S')"));
    cx().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                 "Numero, Fecha, RecibidoEn, VerificadoEn) VALUES (7, 7, 17, 7, 7, '2026-12-17', "
                                 "'2026-12-17T10:30:05.250', NULL)"));
    cx().ejecutar(QStringLiteral("INSERT INTO TransaccionesTemp (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                 "Fecha, FechaFactura) VALUES (7, 7, 18, 8, '2026-12-18', NULL)"));
    // Returns one "column=value" text for each date of each row. The column name lets a failure
    // say which date is wrong, and NULL is spelled out so that it does not look like an empty
    // text.
    const auto fechasDe = [this](const QString &tabla, const QStringList &fechas) {
        QStringList r;
        cx().recorrer(QStringLiteral("SELECT %1 FROM %2").arg(fechas.join(QStringLiteral(", ")), tabla), {},
                      [&](const QSqlQuery &q) {
                          for (int i = 0; i < fechas.size(); ++i)
                              r << fechas[i] + u'=' +
                                       (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
                      });
        return r;
    };
    llevarA(128);
    QStringList todas;
    for (const auto &[t, fechas] : conFechas) {
        const QStringList valores = fechasDe(t->nombre, fechas);
        // Collected on both engines, before the checks that apply to SQLite alone, because the
        // second pass at the end is compared with it on both.
        todas << valores;
        if (!sqlite) continue;
        // The row written bare holds its midnight in every date column; no bare day is left (rows the
        // upgrade itself adds may leave a date empty).
        static const QRegularExpression corta(QStringLiteral("=\\d{4}-\\d{2}-\\d{2}$"));
        for (const QString &v : valores)
            EXPECT_FALSE(corta.match(v).hasMatch()) << t->nombre.toStdString() << ' ' << v.toStdString();
        for (const QString &c : fechas)
            EXPECT_TRUE(valores.contains(c + QStringLiteral("=2026-12-01T00:00:00.000")))
                << t->nombre.toStdString() << '.' << c.toStdString();
    }
    // Gives the first row in the same form on both engines. PostgreSQL returns its dates as
    // QDateTime, which are written out in ISO form with milliseconds, and SQLite returns text that
    // already has this form. If there is no row the result is an empty text, which fails the
    // comparison.
    const auto fila = [this](const char *sql) {
        const auto f = cx().primeraFila(QString::fromLatin1(sql));
        QStringList r;
        for (int i = 0; f && i < f->count(); ++i)
            r << (f->value(i).isNull()                           ? QStringLiteral("NULL")
                  : f->value(i).typeId() == QMetaType::QDateTime ? f->value(i).toDateTime().toString(Qt::ISODateWithMs)
                                                                 : f->value(i).toString());
        return r.join(u'|');
    };
    // Of the three dates just the bare one changes. The receipt keeps its 10:30:05.250 and the
    // empty date stays NULL.
    EXPECT_EQ(fila("SELECT Fecha, RecibidoEn, VerificadoEn FROM Transacciones WHERE IdCompania = 7"),
              QStringLiteral("2026-12-17T00:00:00.000|2026-12-17T10:30:05.250|NULL"));
    EXPECT_EQ(fila("SELECT Fecha, FechaFactura FROM TransaccionesTemp WHERE IdCompania = 7"),
              QStringLiteral("2026-12-18T00:00:00.000|NULL"));
    if (sqlite)
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT Fecha FROM Transacciones WHERE IdCompania = 7")).toString(),
                  QStringLiteral("2026-12-17T00:00:00.000"));
    // A second pass of the step finds nothing to change.
    const auto paso = std::find_if(pasosActualizacion().begin(), pasosActualizacion().end(),
                                   [](const PasoActualizacion &p) { return p.paso == 128; });
    ASSERT_NE(paso, pasosActualizacion().end());
    {
        Transaccion t(cx());
        // Calls the data part of the step directly, since the upgrader would not run a step that
        // the version has already passed. The transaction that the upgrader would provide is
        // opened here by hand.
        paso->datos(cx(), 128);
        t.confirmar();
    }
    QStringList otraVez;
    for (const auto &[t, fechas] : conFechas)
        otraVez << fechasDe(t->nombre, fechas);
    EXPECT_EQ(otraVez, todas);
}

// Step 9.6 gives each client and supplier a first destination, with the contact's own name and its
// box data. The contacts must exist before the step, so they are written at version 9.5.
TEST_P(EsquemaBase, PasoNueveSeisLlenaLosDestinosConCadaClienteYSuplidorYSusDatosBox) {
    llevarA(95);
    cx().ejecutar(QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre) VALUES (1, 'A')"));
    // One client has box data of two lines and the other has none, to show that the line break is
    // kept and that NULL is copied as NULL and not as an empty text.
    cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, DatosBox) VALUES "
                                 "(1, 'C1', 'Cliente Uno', 'Box 1234\r\nMiami'), (1, 'C2', 'Cliente Dos', NULL)"));
    cx().ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, "
                                 "DatosBox) VALUES (1, 'S1', 'Suplidor', 'Local', 'Almacen 7')"));
    llevarA(96);
    QStringList filas;
    QSqlQuery q = cx().ejecutar(
        QStringLiteral("SELECT IdContacto, Destino, DatosBox FROM TDestinos WHERE IdCompania = 1 ORDER BY IdContacto"));
    while (q.next())
        filas << q.value(0).toString() + u'|' + q.value(1).toString() + u'|' +
                     (q.value(2).isNull() ? QStringLiteral("NULL") : q.value(2).toString());
    // Clients and suppliers end up in the same table, told apart by their contact code. The full
    // list is compared, so a contact with two destinations would fail.
    EXPECT_EQ(filas, (QStringList{QStringLiteral("C1|Cliente Uno|Box 1234\r\nMiami"),
                                  QStringLiteral("C2|Cliente Dos|NULL"), QStringLiteral("S1|Suplidor|Almacen 7")}));
}

// The database is already at the last version, so no step is due. The missing names have to come
// from a check that ejecutar() makes on its own, without asking.
TEST_P(EsquemaCompleto, UnaBaseSinLosNombresDeVentanasLosRecibeSinTocarLosQueTiene) {
    // A database created before the window names were seeded: a few rows, one renamed by hand.
    cx().ejecutar(QStringLiteral("DELETE FROM Ventanas WHERE IdVentana <> 2 AND IdVentana <> 7"));
    cx().ejecutar(QStringLiteral("UPDATE Ventanas SET VentanaNombre = 'Mi nombre' WHERE IdVentana = 2"));
    // The full number of windows. It has to be raised when a window is added to the seeded names.
    const int todas = 126;
    Guion g;
    ASSERT_TRUE(Actualizador(cx(), g.interaccion()).ejecutar()) << g.errores.join(u'\n').toStdString();
    EXPECT_TRUE(g.preguntas.isEmpty());
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Ventanas")).toInt(), todas);
    // The window renamed by hand keeps its name: the repair adds the rows that are missing and
    // does not rewrite those it finds.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT VentanaNombre FROM Ventanas WHERE IdVentana = 2")).toString(),
              "Mi nombre");
    EXPECT_EQ(Actualizador::versionActual(cx()), 129);

    // A second pass finds nothing to add and changes nothing.
    auto filas = [this] {
        QStringList r;
        QSqlQuery q = cx().ejecutar(QStringLiteral("SELECT IdVentana, VentanaNombre FROM Ventanas ORDER BY IdVentana"));
        while (q.next())
            r << q.value(0).toString() + u'|' + q.value(1).toString();
        return r;
    };
    // The whole table is compared, not just its count, so a name that was changed back on the
    // second pass would be noticed.
    const QStringList antes = filas();
    ASSERT_TRUE(Actualizador(cx(), g.interaccion()).ejecutar());
    EXPECT_EQ(filas(), antes);
    EXPECT_TRUE(g.preguntas.isEmpty() && g.errores.isEmpty());
}

// Removes indexes from a finished database and expects them back from a run that has no steps to
// do. A search index over text fragments and two plain ones are taken out, since they are made in
// different ways.
TEST_P(EsquemaCompleto, UnaBaseSinSusIndicesLosRecibeSinPreguntar) {
    if (GetParam() == Motor::SQLite)
        quitarIndiceFragmentoSqlite(cx(), QStringLiteral("Clientes"), 1);
    else
        cx().ejecutar(QStringLiteral("DROP INDEX %1").arg(nombreIndiceFragmento(QStringLiteral("Clientes"), 1)));
    // Makes sure the index is really gone; otherwise the check at the end would pass without any
    // repair.
    ASSERT_FALSE(existeIndiceFragmento(cx(), QStringLiteral("Clientes"), 1));
    // Indexes added to the dictionary after the database was made: the statements' order.
    const QStringList planos{QStringLiteral("ix_cxctransacciones_8"), QStringLiteral("ix_cxptransacciones_6")};
    // Each engine lists its indexes in its own catalogue. The result is true when exactly one
    // index has the name.
    const auto existe = [this](const QString &indice) {
        return cx().valor(GetParam() == Motor::SQLite
                              ? QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'index' AND name = :n")
                              : QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() "
                                               "AND indexname = :n"),
                          {{"n", indice}})
                   .toInt() == 1;
    };
    for (const QString &i : planos) {
        // Confirms the name first, so a plain index that was renamed in the dictionary gives a
        // clear failure here and not an error from DROP INDEX.
        ASSERT_TRUE(existe(i)) << i.toStdString();
        cx().ejecutar(QStringLiteral("DROP INDEX %1").arg(i));
    }
    // This is the condition the repair depends on. It must be true now and false again after the
    // run.
    ASSERT_TRUE(Esquema(cx()).faltanIndices());
    Guion g;
    ASSERT_TRUE(Actualizador(cx(), g.interaccion()).ejecutar()) << g.errores.join(u'\n').toStdString();
    EXPECT_TRUE(g.preguntas.isEmpty());
    EXPECT_TRUE(existeIndiceFragmento(cx(), QStringLiteral("Clientes"), 1));
    for (const QString &i : planos)
        EXPECT_TRUE(existe(i)) << i.toStdString();
    EXPECT_FALSE(Esquema(cx()).faltanIndices());
}

// A view is replaced when its text differs from today's, even though the version says that nothing
// is due. The first check makes sure that the differences found later are the ones made here.
TEST_P(EsquemaCompleto, UnaVistaDeOtroTextoRecibeElActualSinPreguntar) {
    ASSERT_FALSE(Esquema(cx()).vistasDistintas());
    // Views as an older program left them, without today's columns; the second has readers
    // (PostgreSQL drops them with it: a missing view comes back too).
    const std::pair<const char *, const char *> viejas[] = {{"VW_ResumenDeVentas", "TotalNeto"},
                                                            {"VW_CuentasPorCobrar", "Pendiente"},
                                                            {"VW_CuentasPorPagarMonedaLocal", "MonedaSinTasa"}};
    for (const auto &[vista, columna] : viejas) {
        cx().ejecutar(
            QStringLiteral("DROP VIEW %1%2")
                .arg(QLatin1String(vista), GetParam() == Motor::PostgreSQL ? QStringLiteral(" CASCADE") : QString()));
        cx().ejecutar(QStringLiteral("CREATE VIEW %1 AS SELECT 1 AS IdCompania").arg(QLatin1String(vista)));
    }
    ASSERT_TRUE(Esquema(cx()).vistasDistintas());
    Guion g;
    ASSERT_TRUE(Actualizador(cx(), g.interaccion()).ejecutar()) << g.errores.join(u'\n').toStdString();
    EXPECT_TRUE(g.preguntas.isEmpty());
    for (const auto &[vista, columna] : viejas)
        EXPECT_NO_THROW(cx().ejecutar(
            QStringLiteral("SELECT %1 FROM %2 WHERE 1 = 0").arg(QLatin1String(columna), QLatin1String(vista))))
            << vista;
    // Reads all the views, since those that CASCADE took away have to be back as well and are not
    // in the list above.
    for (const Vista &v : Diccionario::sistema().vistas)
        EXPECT_NO_THROW(cx().ejecutar(QStringLiteral("SELECT * FROM %1 WHERE 1 = 0").arg(v.nombre)))
            << v.nombre.toStdString();
    EXPECT_FALSE(Esquema(cx()).vistasDistintas());
}

// The same repair for one plain index alone, seen through Esquema::existeIndice: a single missing
// index must be enough to set it off.
TEST_P(EsquemaCompleto, UnaBaseSinUnIndiceLoRecibeSinPreguntar) {
    const QString indice = QStringLiteral("ix_cxptransacciones_5");
    cx().ejecutar(QStringLiteral("DROP INDEX %1").arg(indice));
    ASSERT_FALSE(Esquema(cx()).existeIndice(indice));
    Guion g;
    ASSERT_TRUE(Actualizador(cx(), g.interaccion()).ejecutar()) << g.errores.join(u'\n').toStdString();
    EXPECT_TRUE(g.preguntas.isEmpty());
    EXPECT_TRUE(Esquema(cx()).existeIndice(indice));
    EXPECT_FALSE(Esquema(cx()).faltanIndices());
}

TEST_P(EsquemaCompleto, NadaDelArchivoNecesitaLasFuncionesDelPrograma) {
    if (GetParam() == Motor::PostgreSQL) GTEST_SKIP() << "PostgreSQL guarda sus funciones en la base";
    // Indexes, views, triggers, defaults and checks: any tool that opens the file evaluates them.
    // The program's one function of its own (its sum replaces the built-in one under that name).
    QStringList objetos;
    // An underscore in LIKE stands for any character, so it is escaped to mean itself; the doubled
    // backslashes are C++ spelling for one. The lower() finds the name however it was written.
    // Names are collected, not counted, so that a failure says which object is at fault.
    QSqlQuery q = cx().ejecutar(
        QStringLiteral("SELECT name FROM sqlite_master WHERE lower(sql) LIKE '%velmar\\_plegar%' ESCAPE '\\' "
                       "ORDER BY name"));
    while (q.next())
        objetos << q.value(0).toString();
    EXPECT_EQ(objetos, QStringList());
}

// The index exists under its proper name, so a search by name alone would find nothing missing.
// faltanIndices() has to compare the definition as well.
TEST_P(EsquemaCompleto, UnIndiceDeBusquedaDeOtraDefinicionSeRehaceSinPreguntar) {
    if (GetParam() == Motor::PostgreSQL) GTEST_SKIP() << "PostgreSQL guarda sus funciones en la base";
    const QString texto = QStringLiteral("SELECT sql FROM sqlite_master WHERE name = 'ixb_clientes_1'");
    // Kept before the index is dropped, so the rebuilt one is compared with what the finished
    // database had and the statement need not be repeated here.
    const QString actual = cx().valor(texto).toString();
    // As an earlier program made it: with a function only the program registers.
    cx().ejecutar(QStringLiteral("DROP INDEX ixb_clientes_1"));
    cx().ejecutar(
        QStringLiteral("CREATE INDEX ixb_clientes_1 ON Clientes (IdCompania, (velmar_plegar(ClienteNombre)))"));
    ASSERT_TRUE(Esquema(cx()).faltanIndices());
    Guion g;
    ASSERT_TRUE(Actualizador(cx(), g.interaccion()).ejecutar()) << g.errores.join(u'\n').toStdString();
    EXPECT_TRUE(g.preguntas.isEmpty());
    // The same text as at the start, which also means that the function of the program no longer
    // appears in it.
    EXPECT_EQ(cx().valor(texto).toString(), actual);
    EXPECT_FALSE(Esquema(cx()).faltanIndices());
}
