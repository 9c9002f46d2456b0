/*
 * Checks the money side of the program in two halves. The plain tests build a TDM by hand, set the
 * decimals or currency in its Sesion and look at parsing, rounding, formats and rate factors
 * without a database. The rest run on each backend through ServiciosDinero, whose SetUp adds four
 * currencies on top of the base fixture; each test then inserts its own rows, calls the services
 * of tdm and compares the results as text. Sesion is read at the time of the call, so changing it
 * between calls changes the next answer.
 */
#include "ConDataModule.h"
#include "ConjuntoDatos.h"

#include <QSqlQuery>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <limits>

using namespace velmar;

namespace {
// The optional is dereferenced unchecked, so the literal must be one that desdeTexto can read.
Dinero d(const char *texto) { return *Dinero::desdeTexto(QLatin1String(texto)); }
// Turns a QString into a std::string so that it compares with the C literals of the tables and
// prints readably when a check fails.
std::string s(const QString &t) { return t.toStdString(); }
} // namespace

// --- Rounding, formats and the rate as shown: no database ---

// An amount a clerk types: digits, one point, thousands commas between groups of three; nothing
// else reads, while a value from the database keeps reading in any form it comes.
TEST(RedondeoYFormatos, UnImporteTecleadoSeLeeSoloEnLaFormaQueSeMuestra) {
    // Spaces around the number are accepted, so " 1,234 " reads as 1234. "58,50" and "1,5" are
    // refused because the comma is not followed by a group of three digits; reading them as 5850
    // or 15 would silently change the amount.
    const struct {
        const char *texto;
        const char *leido; // nullptr: refused
    } casos[] = {{"1,500.50", "1500.50"}, {"12.5", "12.5"}, {" 1,234 ", "1234"},  {"1e3", nullptr},
                 {"1E3", nullptr},        {"inf", nullptr}, {"nan", nullptr},     {"0x10", nullptr},
                 {"58,50", nullptr},      {"1,5", nullptr}, {"1.500,50", nullptr}};
    for (const auto &c : casos) {
        const std::optional<Dinero> v = leerImporte(QLatin1String(c.texto));
        if (c.leido) {
            // Stops here when nothing was read, because the next line dereferences the optional.
            ASSERT_TRUE(v) << c.texto;
            EXPECT_EQ(*v, d(c.leido)) << c.texto;
        } else {
            EXPECT_FALSE(v) << c.texto;
        }
    }
    // The text that leerImporte refuses above is 1000 for desdeTexto. The strict rule belongs to
    // typed input alone; moving it into desdeTexto would break the reading of database values.
    EXPECT_EQ(*Dinero::desdeTexto(QStringLiteral("1e3")), d("1000"));
}

TEST(RedondeoYFormatos, RedondearValorSigueLosDecimalesEnValores) {
    struct Caso {
        int decimales;
        const char *monto, *esperado;
    };
    // Halves round away from zero on both sides: 10.125 gives 10.13 and -10.125 gives -10.13,
    // while 10.1249 stays at 10.12. -0.4 with no decimals must come out as a plain 0. Ten decimals
    // still count, so 1.2345 is left whole; 11 and -1 are out of range and behave as 0, which
    // turns 2.5 into 3 and 7.5 into 8.
    const Caso casos[] = {
        {2, "10.125", "10.13"}, {2, "-10.125", "-10.13"}, {2, "10.1249", "10.12"}, {0, "0.4", "0"},
        {0, "2.5", "3"},        {0, "-2.5", "-3"},        {0, "-0.4", "0"},        {1, "0.05", "0.1"},
        {3, "1.2345", "1.235"}, {10, "1.2345", "1.2345"}, {11, "2.5", "3"},        {-1, "7.5", "8"},
    };
    TDM tdm;
    for (const Caso &c : casos) {
        tdm.Sesion.DecimalesEnValores = c.decimales;
        // Both sides go through aTexto, so the comparison does not depend on how many decimals the
        // table literal was written with.
        EXPECT_EQ(s(tdm.RedondearValor(d(c.monto)).aTexto()), s(d(c.esperado).aTexto()))
            << c.monto << " con " << c.decimales;
    }
}

TEST(RedondeoYFormatos, FormatosSiguenLosDecimalesDeLaSucursal) {
    struct Caso {
        int valores, inventario;
        const char *formatoValores, *formatoCantidades, *edicion;
    };
    // Amounts and quantities take their decimals from separate settings, so each row gives them
    // different values. The range is the one used for rounding: 10 decimals are shown in full,
    // while 11 and -1 fall back to the whole-number format. The editing format leaves out the
    // thousands commas, as in 0.00 against #,##0.00.
    const Caso casos[] = {
        {2, 0, "#,##0.00", "#,##0", "0.00"},
        {0, 11, "#,##0", "#,##0", ""},
        {10, 1, "#,##0.0000000000", "#,##0.0", "0.0000000000"},
        {-1, 3, "#,##0", "#,##0.000", ""},
    };
    TDM tdm;
    for (const Caso &c : casos) {
        tdm.Sesion.DecimalesEnValores = c.valores;
        tdm.Sesion.DecimalesEnInventario = c.inventario;
        EXPECT_EQ(s(tdm.FormatoValores()), c.formatoValores) << c.valores;
        EXPECT_EQ(s(tdm.FormatoCantidades()), c.formatoCantidades) << c.inventario;
        EXPECT_EQ(s(tdm.FormatoEdicionValores()), c.edicion) << c.valores;
    }
}

// With RD as the session currency the factor is the inverse of the rate: 1 / 0.02 = 50 and 1 / 50
// = 0.02. A rate of 0 gives 0 instead of a division by zero. With US the rate comes back as it
// went in.
TEST(RedondeoYFormatos, FactorDeTasaInvierteSoloConMonedaRD) {
    TDM tdm;
    tdm.Sesion.IdCMoneda = QStringLiteral("RD");
    EXPECT_DOUBLE_EQ(tdm.FactorDeTasa(0.02), 50);
    EXPECT_DOUBLE_EQ(tdm.FactorDeTasa(50), 0.02);
    EXPECT_EQ(tdm.FactorDeTasa(0), 0);
    tdm.Sesion.IdCMoneda = QStringLiteral("US");
    EXPECT_DOUBLE_EQ(tdm.FactorDeTasa(0.02), 0.02);
}

// --- Services over the database ---

namespace {
// Adds rates to the base fixture, all for company 1. A rate says how many units of the currency
// make one RD, so US at 0.02 means 50 RD to the dollar. CE has a row whose rate is zero and TI one
// so small that dividing by it gives a huge amount; the codes XX and ZZ in the tests are left
// without rows on purpose.
class ServiciosDinero : public pruebas::ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // A skip or a fatal failure inside the base SetUp returns only from that function, so it
        // has to be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        moneda("US", 0.02);
        moneda("TR", 3);
        moneda("CE", 0);
        moneda("TI", 1e-300);
    }
    // Inserts one rate row; the company defaults to 1, and the batch test passes 2 to give another
    // company its own rate for the same currency.
    void moneda(const char *id, double tasa, int compania = 1) {
        vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, TasaActual) VALUES (:c, :m, :t)"),
                      {{"c", compania}, {"m", id}, {"t", tasa}});
    }
    // Returns the first value of the query as an integer, which suits a SELECT COUNT(*).
    int filas(const QString &sql) { return vm().valor(sql).toInt(); }
};
VELMAR_EN_AMBOS_MOTORES(ServiciosDinero);
} // namespace

TEST_P(ServiciosDinero, ConversionesUsanLasTasasDeLaCompania) {
    EXPECT_DOUBLE_EQ(tdm.ObtenerTasa(QStringLiteral("US")), 0.02);
    // Asking for the rate of an unknown currency answers 0 and does not throw; it is the
    // conversions that turn such a rate into an ErrorTasa.
    EXPECT_EQ(tdm.ObtenerTasa(QStringLiteral("XX")), 0);
    struct Caso {
        std::function<Dinero()> convertir;
        const char *esperado;
    };
    const QString rd = QStringLiteral("RD"), us = QStringLiteral("US"), tr = QStringLiteral("TR");
    // The amount is divided by the source rate and multiplied by the target rate: 100 / 0.02 =
    // 5000 from US to RD, and 5000 * 0.02 = 100 back. ConvertirDeMoneda takes the target rate as a
    // number and ConvertirAMoneda the source rate. A target rate of 0 passed by hand gives 0
    // without an error. In the last case 2 / 3 * 3 must be 2.0000; rounding the middle step to
    // 0.6667 would give 2.0001.
    const Caso casos[] = {
        {[&] { return tdm.ConvertirMoneda(us, rd, d("100.00")); }, "5000.0000"},
        {[&] { return tdm.ConvertirMoneda(rd, us, d("5000")); }, "100.0000"},
        {[&] { return tdm.ConvertirMoneda(tr, rd, d("10")); }, "3.3333"},
        {[&] { return tdm.ConvertirMoneda(tr, rd, d("-10")); }, "-3.3333"},
        {[&] { return tdm.ConvertirDeMoneda(us, d("100"), 1); }, "5000.0000"},
        {[&] { return tdm.ConvertirDeMoneda(us, d("100"), 0); }, "0.0000"},
        {[&] { return tdm.ConvertirAMoneda(QString(), rd, d("100"), 0.02); }, "5000.0000"},
        {[&] { return tdm.ConvertirAMoneda(rd, tr, d("2"), 3); }, "2.0000"},
    };
    for (size_t i = 0; i < std::size(casos); ++i)
        EXPECT_EQ(s(casos[i].convertir().aTexto()), casos[i].esperado) << i;
}

TEST_P(ServiciosDinero, TasaFaltanteOCeroSeReportaSinCalcular) {
    const QString rd = QStringLiteral("RD"), us = QStringLiteral("US");
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Caso {
        std::function<Dinero()> convertir;
        const char *culpable;
    };
    // Each case names the currency the error must blame, whether it is the source or the target. A
    // missing row and a stored zero count alike. TI is refused although its rate is not zero: 100
    // / 1e-300 would be 1e302. A zero or NaN source rate passed by hand is charged to the source
    // currency, here US.
    const Caso casos[] = {
        {[&] { return tdm.ConvertirMoneda(QStringLiteral("XX"), rd, d("100")); }, "XX"},
        {[&] { return tdm.ConvertirMoneda(QStringLiteral("CE"), rd, d("100")); }, "CE"},
        {[&] { return tdm.ConvertirMoneda(rd, QStringLiteral("XX"), d("100")); }, "XX"},
        {[&] { return tdm.ConvertirMoneda(rd, QStringLiteral("CE"), d("100")); }, "CE"},
        {[&] { return tdm.ConvertirMoneda(QStringLiteral("TI"), rd, d("100")); }, "TI"},
        {[&] { return tdm.ConvertirDeMoneda(QStringLiteral("CE"), d("100"), 1); }, "CE"},
        {[&] { return tdm.ConvertirDeMoneda(us, d("100"), nan); }, ""},
        {[&] { return tdm.ConvertirAMoneda(us, rd, d("100"), 0); }, "US"},
        {[&] { return tdm.ConvertirAMoneda(us, rd, d("100"), nan); }, "US"},
        {[&] { return tdm.ConvertirAMoneda(us, QStringLiteral("XX"), d("100"), 1); }, "XX"},
    };
    for (size_t i = 0; i < std::size(casos); ++i) {
        // A conversion that returns is reported with the amount it gave, and the loop goes on, so
        // one run shows every case that went wrong.
        try {
            const Dinero r = casos[i].convertir();
            ADD_FAILURE() << i << ": dio " << s(r.aTexto());
        } catch (const ErrorTasa &e) { EXPECT_EQ(s(e.IdMoneda()), casos[i].culpable) << i; }
    }
    // The message must carry the same currency id that IdMoneda() reports.
    try {
        tdm.ConvertirMoneda(QStringLiteral("XX"), rd, d("1"));
    } catch (const ErrorTasa &e) { EXPECT_EQ(s(e.mensaje()), "La moneda XX no tiene tasa de cambio."); }
}

TEST_P(ServiciosDinero, TasaCambiadaCuentaEnSeguidaYUnLoteLasLeeUnaVez) {
    // Outside a batch a rate changed at another workstation counts at the next conversion.
    EXPECT_EQ(s(tdm.ConvertirMoneda(QStringLiteral("US"), QStringLiteral("RD"), d("1")).aTexto()), "50.0000");
    // The rate goes from 0.02 to 0.025, so one US goes from 1 / 0.02 = 50 to 1 / 0.025 = 40. A
    // rate kept from the conversion above would still give 50.
    vm().ejecutar(QStringLiteral("UPDATE Monedas SET TasaActual = 0.025 WHERE IdCompania = 1 AND IdMoneda = 'US'"));
    EXPECT_EQ(s(tdm.ConvertirMoneda(QStringLiteral("US"), QStringLiteral("RD"), d("1")).aTexto()), "40.0000");

    // Starts the count of commands here, so the statements above are left out of it.
    contarComandos();
    {
        // The batch lasts as long as this object, so it needs a name and the inner block: the
        // closing brace is what ends it.
        auto lote = tdm.AbrirLoteDeTasas();
        for (int i = 0; i < 1000; ++i)
            ASSERT_EQ(s(tdm.ConvertirMoneda(QStringLiteral("US"), QStringLiteral("RD"), d("1")).aTexto()), "40.0000");
        // A thousand conversions cost one command, because the first reads the rates and the
        // others reuse them.
        EXPECT_EQ(comandos, 1);
        vm().ejecutar(QStringLiteral("UPDATE Monedas SET TasaActual = 0.02 WHERE IdCompania = 1 AND IdMoneda = 'US'"));
        EXPECT_DOUBLE_EQ(tdm.ObtenerTasa(QStringLiteral("US")), 0.025); // the batch keeps what it read
    }
    // With the batch gone, the rate updated while it was open is seen at the next read.
    EXPECT_DOUBLE_EQ(tdm.ObtenerTasa(QStringLiteral("US")), 0.02);

    vm().ejecutar(
        QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre, IdMoneda) VALUES (2, 'Otra', 'US')"));
    // Company 2 gets its own US rate of 1 beside the 0.02 of company 1. Switching
    // Sesion.IdCompania must be enough to change the answer, and RD, with no row in company 2,
    // gives 0 instead of borrowing a rate from company 1.
    moneda("US", 1, 2);
    tdm.Sesion.IdCompania = 2;
    EXPECT_DOUBLE_EQ(tdm.ObtenerTasa(QStringLiteral("US")), 1);
    EXPECT_EQ(tdm.ObtenerTasa(QStringLiteral("RD")), 0);
}

TEST_P(ServiciosDinero, FechaDelServidor) {
    QDate fecha = tdm.FechaServidor();
    QDateTime ahora = tdm.FechaHoraServidor();
    // Reading both values again is enough: the second pair falls just after midnight, so its two
    // dates agree.
    if (fecha != ahora.date()) { // midnight fell between the two reads
        fecha = tdm.FechaServidor();
        ahora = tdm.FechaHoraServidor();
    }
    ASSERT_TRUE(fecha.isValid());
    ASSERT_TRUE(ahora.isValid());
    EXPECT_EQ(fecha, ahora.date());
    // The server and this machine may be in different time zones or on either side of midnight, so
    // a difference of one day is accepted.
    EXPECT_LE(std::abs(fecha.daysTo(QDate::currentDate())), 1);
}

TEST_P(ServiciosDinero, PrecioPorUnidadSegunElDocumento) {
    // The four prices differ, so each result below shows which column the document took.
    vm().ejecutar(
        QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, IdProductoUnidadBase, "
                       "Precio, FOB, CostoUltimo, CostoPromedio) VALUES (1, 'X', 'X', 'UND', :p, :f, :u, :c)"),
        {{"p", d("10.125")}, {"f", d("6")}, {"u", d("7")}, {"c", d("8.3333")}});
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) "
                                 "VALUES (1, 'X', 'UND', 1), (1, 'X', 'CAJ', 12)"));
    EXPECT_EQ(s(tdm.FactorConversion(QStringLiteral("X"), QStringLiteral("CAJ")).aTexto()), "12.0000");
    // A unit with no conversion row has factor 0, which makes its price 0 below instead of falling
    // back to the price of the base unit.
    EXPECT_EQ(s(tdm.FactorConversion(QStringLiteral("X"), QStringLiteral("ZZ")).aTexto()), "0.0000");

    struct Caso {
        int documento;
        const char *unidad, *precio;
    };
    // Documents 4, 12, 16 and 27 take Precio, 9 and 11 FOB, 17 and 18 CostoUltimo, and 22
    // CostoPromedio; 6 has no price. The column is multiplied by the factor of the unit before any
    // rounding to cents: 10.125 * 12 = 121.5000, where 10.13 * 12 would give 121.56, and 8.3333 *
    // 12 = 99.9996.
    const Caso casos[] = {
        {4, "CAJ", "121.5000"}, {27, "UND", "10.1250"}, {12, "CAJ", "121.5000"}, {16, "UND", "10.1250"},
        {9, "CAJ", "72.0000"},  {11, "UND", "6.0000"},  {17, "CAJ", "84.0000"},  {18, "UND", "7.0000"},
        {22, "CAJ", "99.9996"}, {6, "CAJ", "0.0000"},   {4, "ZZ", "0.0000"},
    };
    for (const Caso &c : casos)
        EXPECT_EQ(s(tdm.PrecioPorUnidad(c.documento, QStringLiteral("X"), QLatin1String(c.unidad)).aTexto()), c.precio)
            << c.documento << " " << c.unidad;
    EXPECT_EQ(s(tdm.PrecioPorUnidad(4, QStringLiteral("NOEXISTE"), QStringLiteral("UND")).aTexto()), "0.0000");
}

TEST_P(ServiciosDinero, PlanIncrementoLimiteYColor) {
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosPlanes (IdCompania, IdProducto, IdPlan, Precio, UpFront, "
                                 "Incentivo, BonoRet1, BonoRet2, BonoRet3, DiasChargeBackUpFront, Comision) VALUES "
                                 "(1, 'X', 'ORO', 1500.25, 100, 50, 1, 2, 3, 90, 12.5)"));
    EXPECT_EQ(s(tdm.PrecioPlan(QStringLiteral("X"), QStringLiteral("ORO")).aTexto()), "1500.2500");
    // A plan the product does not have costs zero, while qrProductoPlan below answers a missing
    // row with an empty optional.
    EXPECT_TRUE(tdm.PrecioPlan(QStringLiteral("X"), QStringLiteral("PLATA")).esCero());
    const auto plan = tdm.qrProductoPlan(1, QStringLiteral("X"), QStringLiteral("ORO"));
    ASSERT_TRUE(plan);
    EXPECT_EQ(s(plan->UpFront.aTexto(2)), "100.00");
    EXPECT_EQ(s(plan->BonoRet3.aTexto(2)), "3.00");
    EXPECT_EQ(plan->DiasChargeBackUpFront, 90);
    EXPECT_EQ(s(plan->Comision.aTexto(2)), "12.50");
    // The company is an argument here, not taken from the session, so the row of company 1 must
    // not be found for company 2.
    EXPECT_FALSE(tdm.qrProductoPlan(2, QStringLiteral("X"), QStringLiteral("ORO")));

    vm().ejecutar(QStringLiteral("INSERT INTO ClientesFIncrementos (IdClienteFIncremento, IdCompania, "
                                 "FIncrementoNombre, Activo) VALUES (7, 1, 'Escala', 1)"));
    // Two brackets of one scale: 5 percent from 0 to 1000 and 3 percent from 1000.01 to 5000.
    vm().ejecutar(QStringLiteral("INSERT INTO ClientesFIncrementosDetalle (IdCompania, IdClienteFIncremento, Desde, "
                                 "Hasta, Pct) VALUES (1, 7, 0, 1000, 5), (1, 7, 1000.01, 5000, 3)"));
    vm().ejecutar(
        QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, LimiteCredito, "
                       "IdClienteFIncremento) VALUES (1, 'C1', 'Uno', 2500.5, 7), (1, 'C2', 'Dos', NULL, NULL)"));
    struct Incremento {
        const char *cliente, *monto;
        std::optional<int> pct;
    };
    // Both ends of a bracket belong to it: 1000 still gets 5, 1000.01 already gets 3 and so does
    // 5000. Past the last bracket, for a client without a scale (C2) and for an unknown client
    // there is no value at all, which is not the same as 0 percent.
    const Incremento incrementos[] = {{"C1", "0", 5},        {"C1", "1000", 5}, {"C1", "1000.01", 3}, {"C1", "5000", 3},
                                      {"C1", "5000.01", {}}, {"C2", "10", {}},  {"NO", "10", {}}};
    for (const Incremento &c : incrementos) {
        const auto pct = tdm.qrFIncremento(QLatin1String(c.cliente), d(c.monto));
        ASSERT_EQ(pct.has_value(), c.pct.has_value()) << c.cliente << " " << c.monto;
        if (pct) { EXPECT_EQ(*pct, Dinero(*c.pct)) << c.cliente << " " << c.monto; }
    }

    EXPECT_EQ(s(tdm.LimiteDeCredito(QStringLiteral("C1")).aTexto()), "2500.5000");
    // A NULL limit and an unknown client both read as zero, so the caller cannot tell them apart
    // by this value.
    EXPECT_TRUE(tdm.LimiteDeCredito(QStringLiteral("C2")).esCero());
    EXPECT_TRUE(tdm.LimiteDeCredito(QStringLiteral("NO")).esCero());

    // The fallback colour for documents without an active row: 4 has no row and 12 has an inactive
    // one, so both give 12345. An active row wins even when its colour is blank (16) or NULL (19);
    // those two share another default, 14215660. The table is emptied first so that rows already
    // there do not decide the result.
    tdm.ColorMantenimientos = 12345;
    vm().ejecutar(QStringLiteral("DELETE FROM DocumentosColor"));
    vm().ejecutar(QStringLiteral("INSERT INTO DocumentosColor (IdDocumento, Color, Activo) VALUES "
                                 "(12, '255', 0), (15, '255', 1), (16, '  ', 1), (19, NULL, 1)"));
    const std::pair<int, const char *> colores[] = {
        {4, "12345"}, {12, "12345"}, {15, "255"}, {16, "14215660"}, {19, "14215660"}};
    for (const auto &[documento, color] : colores)
        EXPECT_EQ(s(tdm.ColorDocumento(documento)), color) << documento;
}

TEST_P(ServiciosDinero, MantenimientoDeUnidadesYPlanesDeUnProductoODeTodos) {
    // The tables that point to units, plans and products are emptied before those, so that no row
    // is left pointing to a deleted one. Starting from nothing also makes the exact lists and
    // counts below possible.
    vm().ejecutar(QStringLiteral("DELETE FROM ProductosConversiones"));
    vm().ejecutar(QStringLiteral("DELETE FROM ProductosPlanes"));
    vm().ejecutar(QStringLiteral("DELETE FROM ProductosUnidades"));
    vm().ejecutar(QStringLiteral("DELETE FROM Planes"));
    vm().ejecutar(QStringLiteral("DELETE FROM Productos"));
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad) VALUES "
                                 "(1, 'UND'), (1, 'CAJ')"));
    vm().ejecutar(QStringLiteral("INSERT INTO Planes (IdCompania, IdPlan) VALUES (1, 'ORO'), (1, 'PLATA')"));
    // The three products cover the cases of the base unit: UND, CAJ and none.
    vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, IdProductoUnidadBase) "
                                 "VALUES (1, 'P1', 'Uno', 'UND'), (1, 'P2', 'Dos', 'CAJ'), (1, 'P3', 'Tres', NULL)"));
    // Writes the whole table as one ordered line such as P2/CAJ=1 P2/UND=0, so a single comparison
    // catches missing, extra and wrong rows.
    auto conversiones = [&] {
        QStringList r;
        QSqlQuery q = vm().ejecutar(QStringLiteral("SELECT IdProducto, IdProductoUnidad, Unidad FROM "
                                                   "ProductosConversiones ORDER BY IdProducto, IdProductoUnidad"));
        while (q.next())
            r << q.value(0).toString() + u'/' + q.value(1).toString() + u'=' +
                     Dinero::desdeVariant(q.value(2)).aTexto(0);
        return r.join(u' ');
    };
    auto planes = [&] {
        QStringList r;
        QSqlQuery q = vm().ejecutar(
            QStringLiteral("SELECT IdProducto, IdPlan, Precio FROM ProductosPlanes ORDER BY IdProducto, IdPlan"));
        while (q.next())
            r << q.value(0).toString() + u'/' + q.value(1).toString() + u'=' +
                     Dinero::desdeVariant(q.value(2)).aTexto(2);
        return r.join(u' ');
    };

    contarComandos();
    tdm.ActualizaConversiones(QStringLiteral("P2"));
    tdm.ActualizaPlanes(QStringLiteral("P2"));
    // One command for each call, although each one adds two rows.
    EXPECT_EQ(comandos, 2);
    // The base unit of P2 is CAJ, so that row starts at 1; the other unit starts at 0 until
    // someone enters its factor. P1 and P3 must have no rows yet.
    EXPECT_EQ(s(conversiones()), "P2/CAJ=1 P2/UND=0");
    EXPECT_EQ(s(planes()), "P2/ORO=0.00 P2/PLATA=0.00");

    // Rows that exist keep their values; every other product gets its rows, in one statement each.
    vm().ejecutar(QStringLiteral("UPDATE ProductosConversiones SET Unidad = 12 WHERE IdProducto = 'P2' AND "
                                 "IdProductoUnidad = 'UND'"));
    vm().ejecutar(
        QStringLiteral("UPDATE ProductosPlanes SET Precio = 99.5 WHERE IdProducto = 'P2' AND IdPlan = 'ORO'"));
    // Starts the count again, so the calls for P2 above do not add to it.
    contarComandos();
    tdm.ActualizaConversiones();
    tdm.ActualizaPlanes();
    EXPECT_EQ(comandos, 2);
    // The 12 entered by hand survives. P1 gets 1 at its base unit UND, and P3, which has no base
    // unit, gets 0 in both rows.
    EXPECT_EQ(s(conversiones()), "P1/CAJ=0 P1/UND=1 P2/CAJ=1 P2/UND=12 P3/CAJ=0 P3/UND=0");
    EXPECT_EQ(s(planes()), "P1/ORO=0.00 P1/PLATA=0.00 P2/ORO=99.50 P2/PLATA=0.00 P3/ORO=0.00 P3/PLATA=0.00");

    // Running both again must add nothing: 3 products by 2 units and 3 products by 2 plans stay at
    // 6 rows each.
    tdm.ActualizaConversiones();
    tdm.ActualizaPlanes();
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM ProductosConversiones")), 6);
    EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM ProductosPlanes")), 6);
}
