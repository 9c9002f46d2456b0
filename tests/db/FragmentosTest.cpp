// The fragment-search index: it follows every change of the rows, a database created before it
// receives it, it is asked only when it narrows the search, and PostgreSQL without pg_trgm scans.
#include "Fragmentos.h"
#include "BaseDePrueba.h"
#include "Dialecto.h"
#include "Esquema.h"

#include <QCoreApplication>

using namespace velmar;
using namespace velmar::db;
using namespace velmar::pruebas;

namespace {
// The key line ends in a newline, so diccionario can append one more line inside the same table.
// Nombre is not marked as required, so a row may start without a name.
const char *const textoPersonas = R"(
tabla Personas
  IdCompania  entero requerido
  Codigo      texto(10) requerido
  Nombre      texto(60)
  clave   IdCompania, Codigo
)";

// The two forms differ only in the fragmento line, so a test can create the table with one and
// later compare it with the other.
Diccionario diccionario(bool conFragmento) {
    return Diccionario::leer(
        {{QStringLiteral("personas.esq"),
          QString::fromUtf8(textoPersonas) + (conFragmento ? QStringLiteral("  fragmento Nombre\n") : QString())}});
}

// Wildcards in the text are not escaped here: "jos_ n" and "fin%tiz" reach the search with _ and %
// still working as wildcards.
QString patron(const QString &texto) { return u'%' + plegar(texto) + u'%'; }
} // namespace

class Fragmentos : public PruebaConBase {
protected:
    // A fatal failure or a skip in the base SetUp only leaves that function, so both are checked
    // here before the connection is used.
    void SetUp() override {
        PruebaConBase::SetUp();
        if (HasFatalFailure() || IsSkipped()) return;
        crear(true);
    }
    // Replaces dic_ first, so that tabla() and the schema just created describe the same table.
    void crear(bool conFragmento) {
        dic_ = diccionario(conFragmento);
        Transaccion t(cx());
        Esquema(cx(), dic_).crearBase();
        t.confirmar();
    }
    const Tabla &tabla() const { return *dic_.tabla(QStringLiteral("Personas")); }
    void agregar(int compania, const QString &codigo, const QString &nombre) {
        cx().ejecutar(QStringLiteral("INSERT INTO Personas (IdCompania, Codigo, Nombre) VALUES (:c, :k, :n)"),
                      {{"c", compania}, {"k", codigo}, {"n", nombre}});
    }
    // The condition is spliced into the text and its values are bound from p. The order is by
    // company and then code, so callers can compare whole lists: B1 of company 2 comes after A3 of
    // company 1.
    QStringList leer(const QString &condicion, const Parametros &p) {
        QStringList r;
        QSqlQuery q = cx().ejecutar(
            QStringLiteral("SELECT Codigo FROM Personas WHERE %1 ORDER BY IdCompania, Codigo").arg(condicion), p);
        while (q.next())
            r << q.value(0).toString();
        return r;
    }
    // The codes whose name holds `texto`, read through the index where it serves. On SQLite a
    // fragment with three ASCII letters in a row must be answered by the index alone, without
    // the exact test, so a stale entry shows.
    QStringList buscar(const QString &texto) {
        Parametros p{{"pFiltro", patron(texto)}};
        const QString exacta = cx().dialecto().comoEnRecorrido(QStringLiteral("Nombre"), QStringLiteral(":pFiltro"));
        // Runs before either read because both use p, which has to hold the values of the index
        // condition as well as pFiltro.
        const QString indice = condicionFragmento(cx(), tabla(), QStringLiteral("Nombre"), patron(texto), p);
        if (GetParam() == Motor::SQLite) {
            EXPECT_FALSE(indice.isEmpty()) << texto.toStdString();
            // EXPECT does not stop the function, and an empty condition would leave a WHERE with
            // nothing after it.
            if (indice.isEmpty()) return {};
            const QStringList soloIndice = leer(indice, p);
            // An entry for a name the row no longer has appears in the first list and not in the
            // second. A row missing from the index is missing from both, so only the caller's
            // expected list reveals it.
            EXPECT_EQ(soloIndice, leer(indice + QStringLiteral(" AND ") + exacta, p)) << texto.toStdString();
            return soloIndice;
        }
        EXPECT_TRUE(indice.isEmpty());
        return leer(exacta, p);
    }
    Diccionario dic_;
};
VELMAR_EN_AMBOS_MOTORES(Fragmentos);

TEST_P(Fragmentos, ElIndiceSigueAltasCambiosDeNombreYDeClaveYBajas) {
    // PostgreSQL may lack pg_trgm, so there the index is optional and the searches below must give
    // the same answers without it.
    EXPECT_TRUE(existeIndiceFragmento(cx(), QStringLiteral("Personas"), 1) || GetParam() == Motor::PostgreSQL);
    agregar(1, QStringLiteral("A1"), QStringLiteral("José Núñez"));
    agregar(1, QStringLiteral("A2"), QStringLiteral("Ana Pérez"));
    agregar(2, QStringLiteral("B1"), QStringLiteral("Josefina Ortiz"));
    agregar(1, QStringLiteral("A3"), QStringLiteral("ÁLVARO JOSÉ"));
    agregar(1, QStringLiteral("A4"), QStringLiteral("Oficina \u212Aelvin \u0130zmir"));
    // Has no name until the update near the end, which covers a row that enters the index by a
    // change and not by its insertion.
    agregar(1, QStringLiteral("A5"), QString());

    const QList<QPair<QString, QStringList>> casos{
        {QStringLiteral("jose"), {"A1", "A3", "B1"}},
        {QStringLiteral("NÚÑEZ"), {"A1"}},
        {QStringLiteral("a p"), {"A2"}},
        {QStringLiteral("álv"), {"A3"}},
        {QStringLiteral("jos_ n"), {"A1"}},
        {QStringLiteral("kelvin i"), {"A4"}},
        {QStringLiteral("fin%tiz"), {"B1"}},
        {QStringLiteral("xyz"), {}},
    };
    for (const auto &[texto, esperado] : casos)
        EXPECT_EQ(buscar(texto), esperado) << texto.toStdString();

    cx().ejecutar(QStringLiteral("UPDATE Personas SET Nombre = 'Ana Gómez' WHERE Codigo = 'A2'"));
    EXPECT_EQ(buscar(QStringLiteral("pérez")), QStringList{});
    EXPECT_EQ(buscar(QStringLiteral("gomez")), QStringList{"A2"});

    // Both parts of the key change in turn while the name stays the same; the row must still be
    // found, once, under its current code.
    cx().ejecutar(QStringLiteral("UPDATE Personas SET Codigo = 'A9' WHERE Codigo = 'A1'"));
    EXPECT_EQ(buscar(QStringLiteral("nunez")), QStringList{"A9"});
    cx().ejecutar(QStringLiteral("UPDATE Personas SET IdCompania = 3 WHERE Codigo = 'B1'"));
    EXPECT_EQ(buscar(QStringLiteral("josefina")), QStringList{"B1"});

    cx().ejecutar(QStringLiteral("DELETE FROM Personas WHERE Codigo = 'A9'"));
    EXPECT_EQ(buscar(QStringLiteral("nunez")), QStringList{});
    cx().ejecutar(QStringLiteral("UPDATE Personas SET Nombre = 'Pedro Tavárez' WHERE Codigo = 'A5'"));
    EXPECT_EQ(buscar(QStringLiteral("tavarez")), QStringList{"A5"});

    if (GetParam() == Motor::SQLite) {
        // A replacing insert removes the old row without its delete trigger.
        cx().ejecutar(QStringLiteral("INSERT OR REPLACE INTO Personas VALUES (1, 'A3', 'Marta Ruiz')"));
        EXPECT_EQ(buscar(QStringLiteral("alvaro")), QStringList{});
        EXPECT_EQ(buscar(QStringLiteral("ruiz")), QStringList{"A3"});
    }
}

TEST_P(Fragmentos, UnaBaseCreadaAntesRecibeElIndiceConLasFilasQueTiene) {
    cx().ejecutar(QStringLiteral("DROP TABLE Personas"));
    // On SQLite the index is removed by its own call; on PostgreSQL dropping the table takes its
    // indexes along.
    if (GetParam() == Motor::SQLite) quitarIndiceFragmentoSqlite(cx(), QStringLiteral("Personas"), 1);
    crear(false);
    agregar(1, QStringLiteral("A1"), QStringLiteral("Comercial Núñez"));
    agregar(1, QStringLiteral("A2"), QStringLiteral("Ferretería Ortiz"));

    // Only the dictionary changes, not the database, so it now asks for an index that the existing
    // table lacks.
    dic_ = diccionario(true);
    Esquema esquema(cx(), dic_);
    ASSERT_TRUE(esquema.faltanFragmentos());
    // Both rows were inserted while there was no index, so the searches below succeed on SQLite
    // only if this step also loads the rows already there.
    esquema.completarFragmentos();
    EXPECT_FALSE(esquema.faltanFragmentos());
    EXPECT_TRUE(existeIndiceFragmento(cx(), QStringLiteral("Personas"), 1));
    EXPECT_EQ(buscar(QStringLiteral("nunez")), QStringList{"A1"});
    EXPECT_EQ(buscar(QStringLiteral("ERÍA")), QStringList{"A2"});
    // The index's storage is not part of the catalogue both backends compare.
    EXPECT_EQ(esquema.catalogo(), (QStringList{"personas.codigo", "personas.idcompania", "personas.nombre"}));
}

TEST_P(Fragmentos, SoloSeUsaCuandoAcortaLaBusqueda) {
    if (GetParam() != Motor::SQLite) GTEST_SKIP() << "PostgreSQL's planner chooses by itself";
    // One row more than the limit, all named "Cliente " and a number, so a fragment such as "cli"
    // matches too many.
    cx().ejecutar(QStringLiteral("INSERT INTO Personas (IdCompania, Codigo, Nombre) WITH RECURSIVE n(i) AS (SELECT 1 "
                                 "UNION ALL SELECT i + 1 FROM n WHERE i < :n) SELECT 1, 'C' || i, 'Cliente ' || i "
                                 "FROM n"),
                  {{"n", maxCandidatosFragmento + 1}});
    // "nte" is in every name, yet "%a_nte%" uses the index because no name has an "a" two places
    // before it. Few matches are not enough, though: no name holds an escaped percent sign, an ø
    // or a tab, and those patterns still go without it.
    const QList<QPair<QString, bool>> casos{
        {QStringLiteral("%nte 1999%"), true}, {QStringLiteral("%clx%"), true},    {QStringLiteral("%cli%"), false},
        {QStringLiteral("%te%"), false},      {QStringLiteral("%t_e%"), false},   {QStringLiteral("%nte\\%%"), false},
        {QStringLiteral("%nte ø%"), false},   {QStringLiteral("%nt\te%"), false}, {QStringLiteral("%a_nte%"), true},
    };
    for (const auto &[p, usaIndice] : casos) {
        Parametros parametros;
        EXPECT_EQ(!condicionFragmento(cx(), tabla(), QStringLiteral("Nombre"), p, parametros).isEmpty(), usaIndice)
            << p.toStdString();
    }
}

TEST_P(Fragmentos, PostgresSinPermisoParaPgTrgmCreaLaTablaYBuscaRecorriendo) {
    if (GetParam() != Motor::PostgreSQL) GTEST_SKIP() << "solo PostgreSQL tiene extensiones";
    // The table goes first, since PostgreSQL refuses to drop an extension while an index depends
    // on it.
    cx().ejecutar(QStringLiteral("DROP TABLE Personas"));
    cx().ejecutar(QStringLiteral("DROP EXTENSION IF EXISTS pg_trgm"));
    // A role that may create tables in the schema but not extensions in the database.
    const QString rol = QStringLiteral("velmar_sin_ext_%1").arg(QCoreApplication::applicationPid());
    cx().ejecutar(QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD 'clave'").arg(rol));
    cx().ejecutar(QStringLiteral("GRANT CREATE, USAGE ON SCHEMA public TO %1").arg(rol));
    {
        DatosConexion d = base().datos();
        d.usuario = rol;
        d.contrasena = QStringLiteral("clave");
        Conexion otra(d);
        QString error;
        ASSERT_TRUE(otra.abrir(&error)) << error.toStdString();
        Transaccion t(otra);
        // After an error PostgreSQL rejects further commands in the transaction until a rollback,
        // so the lack of pg_trgm must not leave it failed, or the table would not be created.
        Esquema(otra, dic_).crearBase();
        t.confirmar();
        EXPECT_FALSE(existeIndiceFragmento(otra, QStringLiteral("Personas"), 1));
        // Nothing is missing that could be had: the repair pass does not try at each start.
        EXPECT_FALSE(Esquema(otra, dic_).faltanFragmentos());
        otra.ejecutar(QStringLiteral("INSERT INTO Personas VALUES (1, 'A1', 'José Núñez')"));
    }
    // Read through the first connection, which sees the table because the other one committed it.
    EXPECT_EQ(buscar(QStringLiteral("nunez")), QStringList{"A1"});
    // A role that still owns objects or holds grants cannot be dropped. This also removes
    // Personas, so it comes after the search.
    cx().ejecutar(QStringLiteral("DROP OWNED BY %1").arg(rol));
    cx().ejecutar(QStringLiteral("DROP ROLE %1").arg(rol));
}
