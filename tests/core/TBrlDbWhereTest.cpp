/*
 * Types criteria into a data set's search row and checks the WHERE text, the bound values and the
 * rows that TBrlDbWhere produces from them. A search goes from StartSearch through the typed
 * values to ApplyWhere, or to CancelSearch, which keeps the last applied one; CountRecords can be
 * asked in between. Further tests read the database's query plan to confirm that a prefix search
 * can use its index, and check the upper limit computed for a prefix.
 */
#include "TBrlDbWhere.h"
#include "ArticulosDePrueba.h"

#include <QSqlQuery>
#include <gtest/gtest.h>

using namespace velmar;

namespace {
// Holds eleven articles chosen so that each wrong reading of a criterion brings in an extra row.
class TBrlDbWhere_ : public pruebas::ConArticulos {
protected:
    void SetUp() override {
        ConArticulos::SetUp();
        // A skip or a fatal failure in the base SetUp returns here instead of stopping this one,
        // and the data set might not exist yet.
        if (IsSkipped() || HasFatalFailure()) return;
        articulo(1, QStringLiteral("abeja"), 1, 5, "1234.50", "2024-03-05");
        articulo(2, QStringLiteral("abrigo"), 1, 6);
        // The one article of company 2. It shares the prefix "ab" and the quantity 5 with abeja,
        // so it tells whether the company filter is on.
        articulo(3, QStringLiteral("abeto"), 2, 5);
        articulo(4, QStringLiteral("O'Brien"));
        articulo(5, QStringLiteral("OBrien"));
        // Paired with "500 gramos", which would also match "50%" if the percent sign acted as a
        // wildcard; "a_b" and "axb" do the same for the underscore.
        articulo(6, QStringLiteral("50% menos"));
        articulo(7, QStringLiteral("500 gramos"));
        articulo(8, QStringLiteral("a_b"));
        articulo(9, QStringLiteral("axb"));
        articulo(10, QStringLiteral("ñame"));
        articulo(11, QStringLiteral("Ángel"));
        conjunto->abrir();
        where.CurCompania = 1;
        where.setDataSource(conjunto.get());
    }
    // Types `valores` into the criteria row and applies the search.
    QStringList buscar(const std::vector<std::pair<const char *, QString>> &valores) {
        where.StartSearch();
        where.ClearCriteria();
        for (const auto &[campo, valor] : valores)
            conjunto->setValor(QString::fromLatin1(campo), valor);
        where.ApplyWhere();
        return nombres();
    }
    TBrlDbWhere where;
};
} // namespace

// Of the three names with "ab", abrigo has quantity 6 and abeto belongs to company 2, which leaves
// abeja.
TEST_P(TBrlDbWhere_, CompaniaPrefijoEIgualdadEnEseOrdenYTodoEnlazado) {
    EXPECT_EQ(buscar({{"Nombre", QStringLiteral("ab")}, {"Cantidad", QStringLiteral("5")}}), QStringList{"abeja"});
    // The prefix is a range (for the index) and the exact LIKE.
    const auto &d = cx().dialecto();
    // The folding expression differs between engines, so the expected text is built from the
    // dialect instead of written out.
    const QString plegado = d.plegadoBinario(QStringLiteral("Nombre"));
    EXPECT_EQ(where.WhereString, "IdCompania = :w0 AND " + plegado + " >= :w1 AND " + plegado + " < :w2 AND " +
                                     d.comienzaCon(QStringLiteral("Nombre"), QStringLiteral(":w3")) +
                                     " AND Cantidad = :w4");
    QVariantList valores;
    for (const auto &p : where.Parametros)
        valores << p.valor;
    // In the order :w0 to :w4. The range runs from "ab" up to, but not including, "ac", the prefix
    // with its last character raised by one.
    EXPECT_EQ(valores, (QVariantList{1, QStringLiteral("ab"), QStringLiteral("ac"), QStringLiteral("ab%"), 5}));
    EXPECT_EQ(conjunto->estado(), ConjuntoDatos::Estado::Consulta);
    EXPECT_FALSE(where.buscando());

    // With no criteria: the rows of the company, or of every company.
    EXPECT_EQ(buscar({}).size(), 10);
    where.UsaCompania = false;
    // One more than before: abeto, from company 2.
    EXPECT_EQ(buscar({}).size(), 11);
    // Neither company nor criteria leaves no condition at all, not an empty one.
    EXPECT_TRUE(where.WhereString.isEmpty());
}

TEST_P(TBrlDbWhere_, LoEscritoSeBuscaLiteralmenteSinMayusculasNiAcentos) {
    // "ABE" finds abeja but not abeto, because the company filter still applies.
    const std::pair<QString, QStringList> casos[] = {
        {QStringLiteral("O'Brien"), {"O'Brien"}}, {QStringLiteral("50%"), {"50% menos"}},
        {QStringLiteral("a_"), {"a_b"}},          {QStringLiteral("ÑAME"), {"ñame"}},
        {QStringLiteral("angel"), {"Ángel"}},     {QStringLiteral("ABE"), {"abeja"}},
    };
    for (const auto &[criterio, esperado] : casos) {
        SCOPED_TRACE(criterio.toStdString());
        EXPECT_EQ(buscar({{"Nombre", criterio}}), esperado);
    }
}

TEST_P(TBrlDbWhere_, MontosYFechasSeInterpretanYLoInvalidoNoEjecutaNada) {
    EXPECT_EQ(buscar({{"Precio", QStringLiteral("1,234.50")}}), QStringList{"abeja"});
    // The day comes first: this is the 5th of March, not the 3rd of May.
    EXPECT_EQ(buscar({{"Fecha", QStringLiteral("05/03/2024")}}), QStringList{"abeja"});
    // A date and time matches the whole day.
    EXPECT_EQ(buscar({{"Alta", QStringLiteral("5/3/2024")}}), QStringList{"abeja"});
    EXPECT_EQ(buscar({{"Fecha", QStringLiteral("2024-03-05")}, {"Activo", QStringLiteral("1")}}), QStringList{"abeja"});

    // The criteria come back at the next search, the amount without its thousands separator.
    where.StartSearch();
    // Dates come back in ISO form, however they were typed.
    EXPECT_EQ(conjunto->valor("Fecha").toString(), "2024-03-05");
    EXPECT_EQ(conjunto->valor("Activo").toString(), "1");
    where.CancelSearch();
    buscar({{"Precio", QStringLiteral("1,234.50")}});
    where.StartSearch();
    EXPECT_EQ(conjunto->valor("Precio").toString(), "1234.50");
    // The date of the earlier search is gone, because buscar clears the criteria before typing new
    // ones.
    EXPECT_TRUE(conjunto->valor("Fecha").isNull());

    int comandos = 0;
    // Hooked up once the search is open, so it counts just what the rejected attempts below would
    // send.
    cx().antesDeEjecutar = [&] { ++comandos; };
    // A word, a comma followed by two digits instead of three, a day that February lacks, and a
    // number with a stray character after it.
    const std::pair<const char *, const char *> invalidos[] = {
        {"Cantidad", "cinco"}, {"Precio", "12,34"}, {"Fecha", "31/02/2024"}, {"IdCompania", "1;"}};
    for (const auto &[campo, valor] : invalidos) {
        SCOPED_TRACE(campo);
        conjunto->setValor(QString::fromLatin1(campo), QString::fromLatin1(valor));
        // The message names the field by its title, which may differ from its column name.
        const QString titulo = conjunto->campos()[size_t(conjunto->indiceCampo(QString::fromLatin1(campo)))].titulo();
        try {
            where.ApplyWhere();
            ADD_FAILURE() << "aceptó " << valor;
        } catch (const ErrorDatos &e) {
            EXPECT_EQ(e.mensaje(), QStringLiteral("El valor \"%1\" no es válido para el campo %2.")
                                       .arg(QString::fromLatin1(valor), titulo));
        }
        EXPECT_THROW(where.CountRecords(), ErrorDatos);
        // A rejected value leaves the search open with the text as typed, so the user can correct
        // it.
        EXPECT_TRUE(where.buscando());
        EXPECT_EQ(conjunto->valor(QString::fromLatin1(campo)).toString(), QString::fromLatin1(valor));
        // Cleared so that the next case fails on its own field and not on this one.
        conjunto->setValor(QString::fromLatin1(campo), QVariant());
    }
    EXPECT_EQ(comandos, 0);
}

// Counting uses the criteria being typed, while the rows shown still belong to the last applied
// search.
TEST_P(TBrlDbWhere_, ContarYCancelarNoCambianLaBusquedaAplicada) {
    buscar({{"Nombre", QStringLiteral("ab")}});
    where.StartSearch();
    where.ClearCriteria();
    conjunto->setValor("Cantidad", QStringLiteral("5"));
    // Just abeja; without the company filter abeto joins it and the count becomes 2.
    EXPECT_EQ(where.CountRecords(), 1);
    where.UsaCompania = false;
    EXPECT_EQ(where.CountRecords(), 2);
    // Cancelling keeps the rows of the last applied search.
    where.CancelSearch();
    EXPECT_EQ(nombres(), (QStringList{"abeja", "abrigo"}));
    // The company filter is off by now, and a condition built again for "ab" would count three.
    // Two shows that the applied condition itself was restored.
    EXPECT_EQ(where.CountRecords(), 2);

    // The data set's own handlers are set aside while searching and come back afterwards.
    int nuevos = 0;
    conjunto->alNuevoRegistro = [&] { ++nuevos; };
    where.StartSearch();
    // Opening the criteria row must not look like a new record to the data set's owner.
    EXPECT_EQ(nuevos, 0);
    where.CancelSearch();
    conjunto->agregar();
    EXPECT_EQ(nuevos, 1);
}

VELMAR_EN_AMBOS_MOTORES(TBrlDbWhere_);

namespace {
// Needs the complete schema, because the index under test belongs to the Clientes table.
class IndiceDeBusqueda_ : public pruebas::PruebaConBase {
protected:
    pruebas::Contenido contenido() const override { return pruebas::Contenido::Completa; }
};
} // namespace

TEST_P(IndiceDeBusqueda_, LaBusquedaPorPrefijoDeClientesUsaSuIndice) {
    ConjuntoDatos clientes(&cx(), QStringLiteral("Clientes"),
                           {{QStringLiteral("IdCompania"), Campo::Tipo::Entero},
                            {QStringLiteral("IdCliente"), Campo::Tipo::Texto, {}, true},
                            {QStringLiteral("ClienteNombre")}});
    clientes.abrir();
    TBrlDbWhere where;
    where.CurCompania = 1;
    where.setDataSource(&clientes);
    where.StartSearch();
    // Upper case and a tilde, so the condition has to go through the folded form of the name.
    clientes.setValor("ClienteNombre", QStringLiteral("ÑAME"));
    where.BuildWhere();
    const QString consulta = "SELECT IdCliente FROM Clientes WHERE " + where.WhereString;
    QStringList plan;
    // SQLite puts the readable step of the plan in the fourth column; PostgreSQL gives its plan as
    // one text column.
    if (GetParam() == db::Motor::SQLite) {
        QSqlQuery q = cx().ejecutar("EXPLAIN QUERY PLAN " + consulta, where.Parametros);
        while (q.next())
            plan << q.value(3).toString();
    } else {
        // A table this small would be read whole: ask whether the index can serve at all, with the
        // plan made without the values (as for a statement prepared once).
        cx().ejecutar(QStringLiteral("SET enable_seqscan = off"));
        // A generic plan keeps the placeholders, so the condition shows "$1" as the text expected
        // below requires.
        cx().ejecutar(QStringLiteral("SET plan_cache_mode = force_generic_plan"));
        QString preparada = consulta;
        QStringList valores;
        // From the highest number down, because replacing :w1 first would also damage :w10. The
        // names count from 0 and PostgreSQL from 1, so :w0 becomes $1.
        for (int i = int(where.Parametros.size()) - 1; i >= 0; --i)
            preparada.replace(QStringLiteral(":w%1").arg(i), QStringLiteral("$%1").arg(i + 1));
        for (const auto &p : where.Parametros)
            valores.append(u'\'' + p.valor.toString() + u'\'');
        cx().ejecutar("PREPARE plan_busqueda AS " + preparada);
        QSqlQuery q = cx().ejecutar("EXPLAIN EXECUTE plan_busqueda(" + valores.join(u',') + u')');
        while (q.next())
            plan << q.value(0).toString();
    }
    // The index serves the folded range, not only the company.
    const QString texto = plan.join(u'\n');
    // Finding the index name alone would not be enough: it could be serving only the company, so
    // the text must also show the folded name in the index condition.
    const QString rango = GetParam() == db::Motor::SQLite
                              ? QStringLiteral("ixb_clientes_1 (IdCompania=? AND ClienteNombrePlegado>?")
                              : QStringLiteral("Index Cond: ((idcompania = $1) AND ((translate");
    EXPECT_TRUE(texto.contains(QStringLiteral("ixb_clientes_1")) && texto.contains(rango)) << texto.toStdString();
}

VELMAR_EN_AMBOS_MOTORES(IndiceDeBusqueda_);

TEST(FinDePrefijo, ElevaElUltimoCaracterSoloCuandoPuede) {
    // "%" is followed by "&" in character order. The rest give no limit: nothing to raise in an
    // empty prefix, no character after 0xFFFF, 0xD7FF would become half of a surrogate pair, and
    // the emoji already ends in such a half.
    const std::pair<QString, QString> casos[] = {
        {QStringLiteral("ab"), QStringLiteral("ac")},
        {QStringLiteral("a%"), QStringLiteral("a&")},
        {QString(), QString()},
        {QStringLiteral("a") + QChar(0xFFFF), QString()},
        {QStringLiteral("a") + QChar(0xD7FF), QString()},
        {QString::fromUcs4(U"a\U0001F600"), QString()},
    };
    for (const auto &[prefijo, fin] : casos)
        EXPECT_EQ(db::finDePrefijo(prefijo), fin) << prefijo.toStdString();
}
