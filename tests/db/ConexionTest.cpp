/*
 * Exercises the connection layer against real databases on both engines, plus two plain tests that
 * need no server: error translation and identifier checking. The parameterised tests create their
 * own small tables through cx(), run SQL with named parameters and compare what comes back. Where
 * the SQL differs by engine, the expression comes from cx().dialecto(), so one expectation serves
 * both. Failures surface as ErrorBaseDatos, which carries a class, a message for the user and the
 * server's own text.
 */
#include "Conexion.h"
#include "BaseDePrueba.h"

#include <QSqlError>
#include <QSqlQuery>
#include <optional>

using namespace velmar;
using namespace velmar::db;
using velmar::pruebas::PruebaConBase;

// The underscore keeps the fixture's name apart from the Conexion class, which a test below opens
// directly.
class Conexion_ : public PruebaConBase {};
VELMAR_EN_AMBOS_MOTORES(Conexion_);

TEST_P(Conexion_, TextoConComillasPorcientoYEnieViajaIntactoComoParametro) {
    cx().ejecutar(QStringLiteral("CREATE TABLE t (Id INTEGER PRIMARY KEY, Nombre VARCHAR(100))"));
    // Had this text been pasted into the SQL, its quote would end the literal. The row is then
    // found by the same value, and the final count shows that the table is still there with one
    // row.
    const QString raro = QStringLiteral("O'Neil \"Niño\" 100% ; DROP TABLE t; --ñÑ");
    cx().ejecutar(QStringLiteral("INSERT INTO t (Id, Nombre) VALUES (:pId, :pNombre)"),
                  {{"pId", 1}, {"pNombre", raro}});
    EXPECT_EQ(
        cx().valor(QStringLiteral("SELECT Nombre FROM t WHERE Nombre = :pNombre"), {{"pNombre", raro}}).toString(),
        raro);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 1);
}

TEST_P(Conexion_, SumaDeCienMilDiezmilesimasEsExacta) {
    cx().ejecutar(QStringLiteral("CREATE TABLE m (v NUMERIC(19,4))"));
    // One recursive query makes the 100000 rows, which avoids as many round trips. The CAST gives
    // the parameter its numeric type inside the SELECT list. 100000 times 0.0001 is exactly 10.
    cx().ejecutar(QStringLiteral("INSERT INTO m (v) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                 "WHERE i < 100000) SELECT CAST(:v AS NUMERIC(19,4)) FROM n"),
                  {{"v", *Dinero::desdeTexto(QStringLiteral("0.0001"))}});
    const Dinero suma = Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT SUM(v) FROM m")));
    EXPECT_EQ(suma.aTexto(4), QStringLiteral("10.0000"));
    // The sum itself compares equal to 10 on the server, not 9.99999999.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM (SELECT SUM(v) AS s FROM m) x WHERE s = 10")).toInt(), 1);
    const auto &d = cx().dialecto();
    // In binary floating point, 0.0001 * 3 - 0.0003 may leave a tiny residue; after redondear it
    // must be exactly zero on each row.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM m WHERE %1 = 0")
                             .arg(d.redondear(QStringLiteral("v * 3 - 0.0003"))))
                  .toInt(),
              100000);
}

TEST_P(Conexion_, ErroresSeTraducenPorCodigoNativo) {
    cx().ejecutar(QStringLiteral("CREATE TABLE c (Id INTEGER PRIMARY KEY, Nombre VARCHAR(10) NOT NULL)"));
    cx().ejecutar(QStringLiteral("INSERT INTO c (Id, Nombre) VALUES (1, 'a')"));
    try {
        // Id 1 is already taken, so the primary key rejects the row. FAIL() returns from the test
        // without throwing, so the catch below can't swallow it.
        cx().ejecutar(QStringLiteral("INSERT INTO c (Id, Nombre) VALUES (:p, 'b')"), {{"p", 1}});
        FAIL() << "se esperaba un error";
    } catch (const ErrorBaseDatos &e) {
        EXPECT_EQ(e.mensaje(), QStringLiteral("Este registro ya existe."));
        EXPECT_FALSE(e.mensajeServidor().isEmpty());
    }
    try {
        // An invalid QVariant travels as NULL and breaks the NOT NULL rule, while Id 2 is free, so
        // no other constraint can be the cause.
        cx().ejecutar(QStringLiteral("INSERT INTO c (Id, Nombre) VALUES (2, :p)"), {{"p", QVariant()}});
        FAIL() << "se esperaba un error";
    } catch (const ErrorBaseDatos &e) {
        EXPECT_EQ(e.mensaje(), QStringLiteral("Existen campos que no pueden estar en blanco."));
    }
    EXPECT_THROW(cx().ejecutar(QStringLiteral("SELECT * FROM no_existe")), ErrorBaseDatos);
}

// Calls traducirError directly with codes and texts as each engine reports them. SQLite's failed
// length check names both column and limit, so the message can too. PostgreSQL's text gives only
// the type, so the message says "Un campo" and takes the limit from the parentheses, whatever the
// language; with no number there, it falls back to a general sentence.
TEST(TraducirError, UnTextoMasLargoQueSuColumnaSeDiceEnEspanol) {
    using C = ErrorBaseDatos::Clase;
    const struct {
        Motor motor;
        const char *codigo, *servidor;
        C clase;
        QString mensaje;
    } casos[] = {
        {Motor::SQLite, "275", "CHECK constraint failed: length(ClienteNombre) <= 50", C::Largo,
         QStringLiteral("El campo ClienteNombre admite a lo más 50 caracteres.")},
        {Motor::SQLite, "275", "CHECK constraint failed: length(Telefono1) <= 15 Unable to fetch row", C::Largo,
         QStringLiteral("El campo Telefono1 admite a lo más 15 caracteres.")},
        // Another check keeps the server's text.
        {Motor::SQLite, "275", "CHECK constraint failed: Precio >= 0", C::Otro,
         QStringLiteral("CHECK constraint failed: Precio >= 0")},
        {Motor::SQLite, "2067", "UNIQUE constraint failed: c.Id", C::Duplicado,
         QStringLiteral("Este registro ya existe.")},
        {Motor::PostgreSQL, "22001", "value too long for type character varying(50)", C::Largo,
         QStringLiteral("Un campo admite a lo más 50 caracteres.")},
        {Motor::PostgreSQL, "22001", "el valor es demasiado largo para el tipo character(2)", C::Largo,
         QStringLiteral("Un campo admite a lo más 2 caracteres.")},
        {Motor::PostgreSQL, "22001", "string data right truncation", C::Largo,
         QStringLiteral("Un campo recibió un texto más largo de lo que admite.")},
        {Motor::PostgreSQL, "23514", "new row for relation \"t\" violates check constraint \"t_precio_check\"", C::Otro,
         QStringLiteral("new row for relation \"t\" violates check constraint \"t_precio_check\"")},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.servidor);
        const ErrorBaseDatos e = traducirError(c.motor, QString::fromLatin1(c.codigo), QString::fromUtf8(c.servidor));
        EXPECT_EQ(e.clase(), c.clase);
        EXPECT_EQ(e.mensaje(), c.mensaje);
        // The server's text is kept whole even when the user's message replaces it.
        EXPECT_EQ(e.mensajeServidor(), QString::fromUtf8(c.servidor));
    }
}

TEST_P(Conexion_, UnTextoMasLargoQueSuColumnaLoRechazaElServidorEnEspanol) {
    // As the schema declares a text column on each backend, with a check that is no length's.
    const bool sqlite = cx().motor() == Motor::SQLite;
    // SQLite does not enforce the 5 in VARCHAR(5), so there an explicit length check takes its
    // place; PostgreSQL needs no addition.
    cx().ejecutar(QStringLiteral("CREATE TABLE t (Id INTEGER PRIMARY KEY, Nombre VARCHAR(5)%1, Precio INTEGER CHECK "
                                 "(Precio >= 0))")
                      .arg(sqlite ? QStringLiteral(" CHECK (length(Nombre) <= 5)") : QString()));
    // Gives back the error of one insert, or nullopt if it went in. The Id is always 1, so after a
    // successful insert the table must be emptied before the next call, or the key would fail
    // instead of the rule under test.
    const auto error = [this](const QString &nombre, int precio) -> std::optional<ErrorBaseDatos> {
        try {
            cx().ejecutar(QStringLiteral("INSERT INTO t (Id, Nombre, Precio) VALUES (1, :n, :p)"),
                          {{"n", nombre}, {"p", precio}});
        } catch (const ErrorBaseDatos &e) { return e; }
        return std::nullopt;
    };
    // Five letters beyond U+FFFF are five characters: they fit.
    EXPECT_FALSE(error(QStringLiteral("𝔸𝔹ℂ𝔻𝔼"), 1).has_value());
    cx().ejecutar(QStringLiteral("DELETE FROM t"));
    const auto largo = error(QStringLiteral("ABCDEF"), 1);
    ASSERT_TRUE(largo);
    EXPECT_EQ(largo->clase(), ErrorBaseDatos::Clase::Largo);
    EXPECT_EQ(largo->mensaje(), sqlite ? QStringLiteral("El campo Nombre admite a lo más 5 caracteres.")
                                       : QStringLiteral("Un campo admite a lo más 5 caracteres."));
    // The insert of "ABCDEF" failed and left no row, so Id 1 is still free and only the price
    // check can fail.
    const auto negativo = error(QStringLiteral("A"), -1);
    ASSERT_TRUE(negativo);
    EXPECT_EQ(negativo->clase(), ErrorBaseDatos::Clase::Otro);
    // A check that isn't about length has no translation, so both messages are the same text.
    EXPECT_EQ(negativo->mensaje(), negativo->mensajeServidor());
}

TEST_P(Conexion_, BusquedaPorPrefijoIgnoraMayusculasYAcentos) {
    cx().ejecutar(QStringLiteral("CREATE TABLE p (Nombre VARCHAR(50))"));
    // The names come in near pairs: with and without accents, in both cases, and "50%" beside
    // "500", so that a pattern too loose or too strict changes a count.
    for (const char *n : {"Ñandú Corp", "nandu express", "Niño", "Núñez", "50% Descuento", "500 Unidades"})
        cx().ejecutar(QStringLiteral("INSERT INTO p (Nombre) VALUES (:n)"), {{"n", QString::fromUtf8(n)}});
    const auto &d = cx().dialecto();
    const QString sql = QStringLiteral("SELECT COUNT(*) FROM p WHERE ") +
                        d.comienzaCon(QStringLiteral("Nombre"), QStringLiteral(":pPatron"));
    auto contar = [&](const char *texto) {
        return cx().valor(sql, {{"pPatron", patronPrefijo(QString::fromUtf8(texto))}}).toInt();
    };
    // Finds "Ñandú Corp" and "nandu express": case, tilde and accent are all ignored, in the typed
    // text as in the column.
    EXPECT_EQ(contar("ÑAN"), 2);
    EXPECT_EQ(contar("nandú"), 2);
    EXPECT_EQ(contar("NUÑ"), 1);
    EXPECT_EQ(contar("nino"), 1);
    // As a wildcard it would also match "500 Unidades" and give 2.
    EXPECT_EQ(contar("50%"), 1); // "%" is a letter here, not a wildcard
    EXPECT_EQ(contar(""), 6);
}

TEST_P(Conexion_, DiasEntreFechasYTextosUnidos) {
    cx().ejecutar(QStringLiteral("CREATE TABLE f (Desde TIMESTAMP, Hasta TIMESTAMP, A VARCHAR(5), B VARCHAR(5))"));
    // From 18 February at 23:59 to 20 March at 0:01 barely 29 days of 24 hours go by, but 30
    // midnights. The expected 30 shows that calendar days count and the time of day doesn't.
    cx().ejecutar(
        QStringLiteral("INSERT INTO f VALUES (:d, :h, 'ab', NULL)"),
        {{"d", QDateTime(QDate(2007, 2, 18), QTime(23, 59))}, {"h", QDateTime(QDate(2007, 3, 20), QTime(0, 1))}});
    const auto &d = cx().dialecto();
    struct Caso {
        QString expresion;
        QVariant esperado;
    };
    // Swapping the dates flips the sign. B is NULL, and joining it with A must give NULL on both
    // engines, which COALESCE makes visible as 'nulo'.
    const Caso casos[] = {
        {d.diasEntre(QStringLiteral("Desde"), QStringLiteral("Hasta")), 30},
        {d.diasEntre(QStringLiteral("Hasta"), QStringLiteral("Desde")), -30},
        {d.concatenar({QStringLiteral("A"), QStringLiteral("'-'"), QStringLiteral("A")}), QStringLiteral("ab-ab")},
        {QStringLiteral("COALESCE(%1, 'nulo')").arg(d.concatenar({QStringLiteral("A"), QStringLiteral("B")})),
         QStringLiteral("nulo")},
    };
    // Both sides are compared as text because the expected values mix integers and strings.
    for (const Caso &c : casos)
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT ") + c.expresion + QStringLiteral(" FROM f")).toString(),
                  c.esperado.toString())
            << c.expresion.toStdString();
}

TEST_P(Conexion_, TransaccionAvisaYDeshaceLoQueNoSeConfirma) {
    cx().ejecutar(QStringLiteral("CREATE TABLE x (v INTEGER)"));
    QStringList eventos;
    cx().alComenzar = [&] { eventos << QStringLiteral("begin"); };
    cx().alConfirmar = [&] { eventos << QStringLiteral("commit"); };
    cx().alDeshacer = [&] { eventos << QStringLiteral("rollback"); };
    {
        Transaccion t(cx());
        cx().ejecutar(QStringLiteral("INSERT INTO x VALUES (1)"));
        t.confirmar();
    }
    {
        // Leaves the block without confirmar(), so the destructor rolls back and the 2 is lost.
        Transaccion t(cx());
        cx().ejecutar(QStringLiteral("INSERT INTO x VALUES (2)"));
    }
    // An inner step that fails takes the whole outer transaction down with it.
    try {
        Transaccion externa(cx());
        cx().ejecutar(QStringLiteral("INSERT INTO x VALUES (3)"));
        { Transaccion interna(cx()); }
        externa.confirmar();
        FAIL() << "se esperaba un error";
    } catch (const ErrorBaseDatos &) {}
    // Four Transaccion objects give only three begins: the inner one joins the transaction already
    // open and reports nothing of its own. Its missing confirmar() makes the outer confirmar()
    // throw, and the third group ends in a rollback.
    EXPECT_EQ(eventos, (QStringList{"begin", "commit", "begin", "rollback", "begin", "rollback"}));
    // Only the 1 was confirmed; a surviving 2 or 3 would raise the sum.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT SUM(v) FROM x")).toInt(), 1);
    EXPECT_FALSE(cx().enTransaccion());
}

TEST_P(Conexion_, CadaComandoPasaPorLosAvisosDeAntesYDespues) {
    int antes = 0, despues = 0;
    cx().antesDeEjecutar = [&] { ++antes; };
    cx().despuesDeEjecutar = [&] { ++despues; };
    cx().valor(QStringLiteral("SELECT 1"));
    // The failing command must call both hooks as well, so whatever the first one starts, the
    // second can end. One success and one failure make 2 of each.
    EXPECT_THROW(cx().valor(QStringLiteral("SELECT nada FROM ninguna")), ErrorBaseDatos);
    EXPECT_EQ(antes, 2);
    EXPECT_EQ(despues, 2);
}

TEST_P(Conexion_, ConexionImposibleFallaSinColgarse) {
    DatosConexion d = base().datos();
    std::vector<DatosConexion> malas;
    if (GetParam() == Motor::SQLite) {
        // SQLite by default creates a file that is missing, so abrir() has to refuse this one for
        // the test to pass.
        DatosConexion noExiste = d;
        noExiste.archivo += QStringLiteral(".no-existe");
        malas.push_back(noExiste);
        // A file that is not a database.
        DatosConexion basura = d;
        basura.archivo += QStringLiteral(".basura");
        QFile f(basura.archivo);
        f.open(QIODevice::WriteOnly);
        // These bytes lack the header that an SQLite file begins with.
        f.write(QByteArray(4096, 'x'));
        f.close();
        malas.push_back(basura);
    } else {
        DatosConexion clave = d;
        clave.contrasena = QStringLiteral("equivocada");
        malas.push_back(clave);
        // This local hides the fixture's base() within the block; the connection data was already
        // copied into d above.
        DatosConexion base = d;
        base.catalogo = QStringLiteral("no_existe_velmar");
        malas.push_back(base);
        DatosConexion puerto = d;
        puerto.servidor = QStringLiteral("127.0.0.1");
        puerto.puerto = 1; // nothing listens there
        malas.push_back(puerto);
    }
    // Each failed abrir() must return false, explain itself in error and leave the connection
    // closed.
    for (const auto &m : malas) {
        Conexion c(m);
        QString error;
        EXPECT_FALSE(c.abrir(&error));
        EXPECT_FALSE(error.isEmpty());
        EXPECT_FALSE(c.abierta());
    }
}

TEST(Identificadores, SoloNombresSimplesPuedenIrEnElTextoSql) {
    for (const char *bueno : {"Clientes", "IdCompania", "rb_item", "Campo2"})
        EXPECT_TRUE(velmar::db::esIdentificador(QString::fromUtf8(bueno))) << bueno;
    // Names can't be bound as parameters, so those placed in SQL text must pass this check.
    // Spaces, quotes, dots, hyphens, a leading digit, an empty name and even the letter in "Año"
    // are refused; "rb_item" above shows that an underscore is accepted.
    for (const char *malo : {"", "2Campo", "Clientes; DROP TABLE Roles", "a b", "Nombre'", "Año", "t.campo", "x--"})
        EXPECT_FALSE(velmar::db::esIdentificador(QString::fromUtf8(malo))) << malo;
}

// The same folding exists twice, as an SQL expression and as the C++ function plegarBinario. The
// two must agree on each text, or a value folded by the program would not match the folded column.
TEST_P(Conexion_, UnValorSePliegaComoLaColumnaQueSirveElIndiceDeBusqueda) {
    const auto &d = cx().dialecto();
    const QString plegado = d.plegadoBinario(QStringLiteral("CAST(:t AS VARCHAR(200))"));
    // The null QString must give empty text by both routes, and toString() reads a NULL result as
    // empty too.
    QStringList textos{QStringLiteral("Ñandú Pérez"), QStringLiteral("ÁÉÍÓÚÜÑÇ àèìòùäëïöâêîôûãõ"),
                       QStringLiteral("CLIENTE 100% O'Neil_x\\"), QStringLiteral("sin acentos"), QString(),
                       // Longer than fifty characters, accented on both sides of the fiftieth.
                       QStringLiteral("Distribuidora Ñandú de Ferretería y Electricidad Á Éxito ÑAN")};
    // Letters the folding leaves to each backend's own lower().
    if (GetParam() == Motor::SQLite)
        textos << QString::fromUtf8("ØRE Ωmega \u212Aelvin 😀Árbol İstanbul") << QString(60, QChar(u'Ü'));
    for (const QString &t : textos)
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT ") + plegado, {{"t", t}}).toString(), d.plegarBinario(t))
            << t.toStdString();
}
