// The clause builder of the journals: each branch of the union receives the company, branch,
// types and range; the criteria that hold text go after the union with their values bound; a
// number range leaves the dates and criteria out.
#include "ArmadoDeConsulta.h"

#include <gtest/gtest.h>

using namespace velmar;

namespace {

// The filter the tests start from and then alter. The text has two branches with different
// aliases, H and X, so a mark replaced with the wrong alias shows in the SQL. No number range or
// criterion text is filled in, which by itself means a run by dates.
FiltroPorClausulas base() {
    FiltroPorClausulas f;
    f.texto = QStringLiteral("SELECT * FROM (SELECT 1 FROM A H WHERE {filtro:H} UNION ALL SELECT 1 FROM B X WHERE "
                             "{filtro:X}) Q");
    f.IdCompania = 7;
    f.IdSucursal = 9;
    f.documentos = {4, 27};
    f.desde = QDate(2007, 3, 1);
    f.hasta = QDate(2007, 3, 20);
    using C = CriterioReporte::Comparacion;
    // Tests fill these by position: 0 is the salesperson, matched as a prefix, and 1 the customer,
    // matched exactly. A criterion whose text stays empty adds neither a clause nor a caption.
    f.criterios = {
        {QStringLiteral("V.VendedorNombre"),
         QStringLiteral("pVendedor"),
         {},
         QStringLiteral(", Vendedor "),
         C::Prefijo},
        {QStringLiteral("Q.IdCliente"), QStringLiteral("pCliente"), {}, QStringLiteral(", Cliente "), C::Igual}};
    f.ordenNumeros = QStringLiteral("ORDER BY Q.Numero");
    f.ordenFechas = QStringLiteral("ORDER BY Q.Fecha");
    return f;
}

// Gives the value bound under a name, or an invalid QVariant when there is none, which lets a test
// check that a parameter was not bound.
QVariant valor(const ConsultaReporte &c, const char *nombre) {
    for (const auto &p : c.valores)
        if (p.nombre == QLatin1String(nombre)) return p.valor;
    return {};
}

TEST(ArmadoDeConsulta, ListaDeDocumentos) {
    // An empty list still needs an element, because "IN ()" is not valid SQL in PostgreSQL.
    EXPECT_EQ(listaDocumentos({}), "(0)");
    EXPECT_EQ(listaDocumentos({4}), "(4)");
    EXPECT_EQ(listaDocumentos({4, 27}), "(4, 27)");
}

TEST(ArmadoDeConsulta, CadaRamaLlevaSuFiltroYLosValoresVanAparte) {
    struct Caso {
        const char *desde, *hasta, *vendedor, *cliente;
        bool porNumeros;
        const char *leyenda;
        const char *fuera; // what follows the union before the order
    };
    // Numbers rule only when both ends are filled: "10" with an empty end falls back to the dates.
    // In the second case Ana and C1 are typed but appear in neither the SQL nor the caption. The
    // quote in C'1 shows that the text travels as a bound value and never inside the statement.
    const Caso casos[] = {
        {"", "", "", "", false, "Filtro: Desde 01/03/2007 hasta 20/03/2007", ""},
        {" 10 ", "20", "Ana", "C1", true, "Filtro: Desde 10 hasta 20", ""},
        {"10", "", " Ana ", "", false, "Filtro: Desde 01/03/2007 hasta 20/03/2007, Vendedor Ana",
         " WHERE velmar_plegar(V.VendedorNombre) LIKE :pVendedor ESCAPE '\\'"},
        {"", "", "", "C'1", false, "Filtro: Desde 01/03/2007 hasta 20/03/2007, Cliente C'1",
         " WHERE Q.IdCliente = :pCliente"},
    };
    for (const Caso &c : casos) {
        FiltroPorClausulas f = base();
        f.numeroDesde = QString::fromUtf8(c.desde);
        f.numeroHasta = QString::fromUtf8(c.hasta);
        f.criterios[0].texto = QString::fromUtf8(c.vendedor);
        f.criterios[1].texto = QString::fromUtf8(c.cliente);
        const ConsultaReporte r = armarPorClausulas(f, db::Motor::SQLite);
        EXPECT_EQ(r.porNumeros, c.porNumeros);
        EXPECT_EQ(r.leyenda, QString::fromUtf8(c.leyenda));
        // Numbers include both ends. Dates stop before the upper bound, so hasta 20/03 is bound as
        // 21/03 and documents with a time during the 20th still count.
        const QString rango = c.porNumeros ? QStringLiteral(" AND %1.Numero BETWEEN :pDesde AND :pHasta")
                                           : QStringLiteral(" AND %1.Fecha >= :pDesde AND %1.Fecha < :pHasta");
        // Each %1 is filled later with the alias of a branch; the parameter names are the same in
        // both, so one set of values serves the whole union.
        const QString rama =
            QStringLiteral("%1.IdCompania = :pCompania AND %1.IdSucursal = :pSucursal AND %1.IdDocumento IN (4, 27)") +
            rango;
        EXPECT_EQ(r.sql,
                  QStringLiteral("SELECT * FROM (SELECT 1 FROM A H WHERE ") + rama.arg(QStringLiteral("H")) +
                      QStringLiteral(" UNION ALL SELECT 1 FROM B X WHERE ") + rama.arg(QStringLiteral("X")) +
                      QStringLiteral(") Q") + QString::fromUtf8(c.fuera) +
                      (c.porNumeros ? QStringLiteral(" ORDER BY Q.Numero") : QStringLiteral(" ORDER BY Q.Fecha")));
        EXPECT_EQ(valor(r, "pCompania"), 7);
        EXPECT_EQ(valor(r, "pSucursal"), 9);
        if (c.porNumeros) {
            EXPECT_EQ(valor(r, "pDesde"), 10LL);
            EXPECT_EQ(valor(r, "pHasta"), 20LL);
        } else {
            EXPECT_EQ(valor(r, "pDesde").toDate(), QDate(2007, 3, 1));
            EXPECT_EQ(valor(r, "pHasta").toDate(), QDate(2007, 3, 21)) << "the whole last day";
        }
        // " Ana " is trimmed, folded to lower case and given the wildcard: "ana%". The column goes
        // through velmar_plegar, so both sides are compared folded.
        if (*c.vendedor && !c.porNumeros) { EXPECT_EQ(valor(r, "pVendedor"), "ana%"); }
        if (*c.cliente && !c.porNumeros) { EXPECT_EQ(valor(r, "pCliente"), "C'1"); }
    }
}

// Text that is present but is not a plain number must not fall back to the dates as an empty end
// does. The builder binds a lower end above the upper one, so BETWEEN matches nothing. The cases
// are an exponent, a sign, a value beyond 64 bits and digits that are not ASCII.
TEST(ArmadoDeConsulta, UnRangoQueNoEsNumeroNoSeleccionaNada) {
    for (const char *t : {"1e3", "-5", "99999999999999999999", "١٢"}) {
        FiltroPorClausulas f = base();
        f.numeroDesde = QString::fromUtf8(t);
        f.numeroHasta = QStringLiteral("20");
        const ConsultaReporte r = armarPorClausulas(f, db::Motor::PostgreSQL);
        EXPECT_GT(valor(r, "pDesde").toLongLong(), valor(r, "pHasta").toLongLong()) << t;
    }
    EXPECT_EQ(numeroTecleado(QStringLiteral(" 0012 ")), 12);
    EXPECT_FALSE(numeroTecleado(QStringLiteral("")));
}

TEST(ArmadoDeConsulta, TextoGuardadoConTodosSusValores) {
    const ConsultaReporte r = armarTextoGuardado(
        QStringLiteral("SELECT * FROM Suplidores WHERE IdCompania = :pCompania AND SuplidorNombre LIKE :pNombre"), 3, 4,
        {{QStringLiteral("SuplidorNombre"), QStringLiteral("pNombre"), QStringLiteral("Fe%"), {}, {}}});
    EXPECT_EQ(valor(r, "pCompania"), 3);
    // The statement names only :pCompania, so the branch passed as 4 must not be bound.
    EXPECT_FALSE(valor(r, "pSucursal").isValid());
    // The typed % is escaped to stand for itself, and the one after it is the wildcard of the
    // prefix search.
    EXPECT_EQ(valor(r, "pNombre"), "fe\\%%");
}

} // namespace

namespace {

// A criterion that selects alone wins over the numbers, the dates and every other criterion; those
// of every run go with it, their caption only with the dates.
TEST(ArmadoDeConsulta, ElCriterioUnicoYLosDeCadaCorrida) {
    using C = CriterioReporte::Comparacion;
    struct Caso {
        const char *lote, *desde;
        const char *leyenda;
        bool conLote, porNumeros;
    };
    // With lot 7 the typed 10 to 20 is ignored. Without a lot, 10 and 20 select by number. With
    // neither lot nor lower end, the 20 alone is not a range and the dates apply, the only case
    // whose caption names the salesperson and the currency.
    const Caso casos[] = {
        {"7", "10", "Filtro: Lote 7", true, false},
        {"", "10", "Filtro: Desde 10 hasta 20", false, true},
        {"", "", "Filtro: Desde 01/03/2007 hasta 20/03/2007, Vendedor Ana, Moneda US", false, false},
    };
    for (const Caso &c : casos) {
        FiltroPorClausulas f = base();
        f.criterios[0].texto = QStringLiteral("Ana");
        f.numeroDesde = QString::fromLatin1(c.desde);
        f.numeroHasta = QStringLiteral("20");
        // An empty text leaves this criterion out of play, as the second and third cases show.
        f.unico = CriterioReporte{QStringLiteral("Q.TLote"), QStringLiteral("pLote"), QString::fromLatin1(c.lote),
                                  QStringLiteral("Filtro: Lote "), C::Entero};
        f.siempre = {{QStringLiteral("P.IdMonedaDeCompra"), QStringLiteral("pMoneda"), QStringLiteral("US"),
                      QStringLiteral(", Moneda "), C::Igual}};
        f.ordenUnico = QStringLiteral("ORDER BY Q.IdProducto");
        const ConsultaReporte r = armarPorClausulas(f, db::Motor::SQLite);
        EXPECT_EQ(r.leyenda, c.leyenda);
        EXPECT_EQ(r.porNumeros, c.porNumeros);
        EXPECT_EQ(r.sql.contains(QStringLiteral("Q.TLote = :pLote")), c.conLote) << c.leyenda;
        EXPECT_EQ(r.sql.contains(QStringLiteral(".Fecha >=")), !c.conLote && !c.porNumeros) << c.leyenda;
        EXPECT_EQ(r.sql.contains(QStringLiteral(".Numero BETWEEN")), c.porNumeros) << c.leyenda;
        EXPECT_EQ(r.sql.contains(QStringLiteral("VendedorNombre")), !c.conLote && !c.porNumeros) << c.leyenda;
        // Checked in every case: the currency clause restricts the rows even when the caption does
        // not mention it.
        EXPECT_TRUE(r.sql.contains(QStringLiteral("P.IdMonedaDeCompra = :pMoneda"))) << c.leyenda;
        EXPECT_EQ(valor(r, "pMoneda"), "US");
        EXPECT_EQ(r.sql.endsWith(QStringLiteral("ORDER BY Q.IdProducto")), c.conLote);
        if (c.conLote) {
            // The type is checked apart because a bound text "7" would also convert to 7.
            EXPECT_EQ(valor(r, "pLote").typeId(), QMetaType::LongLong);
            EXPECT_EQ(valor(r, "pLote").toLongLong(), 7);
        }
    }
}

TEST(ArmadoDeConsulta, UnFactorEsUnDecimalConPuntoYMilesONada) {
    // nullptr marks a refused text. The result is text that keeps the digits as typed ("0.00"
    // stays so) without blanks or thousands commas: "1,234.5" gives "1234.5". "1,25" is refused
    // because its comma does not set off three digits, and "1.234,5" because the comma comes after
    // the point.
    const std::pair<const char *, const char *> casos[] = {
        {"1.25", "1.25"},  {" 0.00 ", "0.00"},      {".5", ".5"},          {"3", "3"},
        {"1,25", nullptr}, {"1e3", nullptr},        {"-1", nullptr},       {"", nullptr},
        {"١", nullptr},    {"1) OR (1=1", nullptr}, {"1,234.5", "1234.5"}, {"1.234,5", nullptr},
    };
    for (const auto &[texto, esperado] : casos) {
        const auto f = decimalTecleado(QString::fromUtf8(texto));
        EXPECT_EQ(f.has_value(), esperado != nullptr) << texto;
        if (f && esperado) { EXPECT_EQ(*f, QString::fromLatin1(esperado)); }
    }
}

} // namespace
