// The line pricing without a database: the line arithmetic, the list price, the price chain through
// the currencies and units, unit change, "Dim", the factor and the stock left.
#include "PrecioDeLinea.h"

#include <QHash>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::precioDeLinea;

namespace {
// The result is dereferenced without a check, so the text must be a valid decimal.
Dinero d(const char *texto) { return *Dinero::desdeTexto(QLatin1String(texto)); }
// Amounts are compared as text with four decimals, so an expected value has to be written in full:
// "3.0000", not "3.00".
std::string t(Dinero v) { return v.aTexto(4).toStdString(); }

// Rates against one reference: RD 1, USD 0.02 (50 RD a dollar).
const QHash<QString, double> tasas{{QStringLiteral("RD"), 1.0}, {QStringLiteral("USD"), 0.02}};
// Goes through the reference: 100 USD / 0.02 x 1 = 5,000 RD. A currency without a rate throws,
// even when origin and destination are the same, and an empty name counts as one without a rate.
const Conversor conversor = [](const QString &o, const QString &de, Dinero m) {
    if (!tasas.contains(o) || !tasas.contains(de)) throw ErrorTasa(o);
    return Dinero::desdeDouble(m.aDouble() / tasas.value(o) * tasas.value(de));
};

// The company's currency is fixed at RD and the argument is the document's. DecimalesEnValores
// keeps its default, which the cases that expect amounts rounded to the cent rely on.
ContextoDePrecio contexto(const char *moneda = "RD") {
    ContextoDePrecio c;
    c.IdDocumento = 4;
    c.IdMoneda = QLatin1String(moneda);
    c.IdCMoneda = QStringLiteral("RD");
    c.pctImpuesto = d("18");
    c.pctImpuestoDeVenta = d("18");
    c.IdAlmacen = QStringLiteral("01");
    return c;
}

// A plain active product: 100 RD, untaxed, in a unit of factor 1, with a box of 12 as the other
// choice. It is returned by value, so each test changes its own copy. Unidad is the factor of the
// unit it loads with, and Unidades lists those a line can change to.
ProductoDeLinea producto() {
    ProductoDeLinea p;
    p.IdProducto = QStringLiteral("P1");
    p.IdMoneda = p.IdMonedaDeCompra = QStringLiteral("RD");
    p.ProductoNombre = QStringLiteral("Nevera");
    p.IdAlmacen = QStringLiteral("01");
    p.Activo = true;
    p.IdProductoUnidad = QStringLiteral("Unidad");
    p.Unidad = Dinero(1);
    p.Unidades = {{QStringLiteral("Unidad"), Dinero(1)}, {QStringLiteral("Caja"), Dinero(12)}};
    p.Precios.Precio = d("100");
    return p;
}

// Starts from the blank line that the pricing itself builds, so the tests run with the defaults of
// a new line, and adds only the typed code.
LineaDePrecio lineaDe(const char *codigo) {
    LineaDePrecio l = enBlanco(QStringLiteral("01"), QStringLiteral("RD"));
    l.IdProducto = QLatin1String(codigo);
    return l;
}
} // namespace

TEST(LineaAritmetica, DescuentoImpuestoYTotalAlCentavo) {
    // The order is gross, discount, tax on what is left, and total, each rounded before the next
    // uses it. For 3 x 10.00: 30 - 3 = 27, 18% is 4.86, and the total 31.86. For 1.5 x 10.33 the
    // tax is taken on 15.50 - 1.55 = 13.95, so 2.511 becomes 2.51. For the returned unit, 18% of
    // -10.25 is -1.845, which becomes -1.85.
    struct Caso {
        const char *cantidad, *valor, *pctDescuento;
        bool conImpuesto;
        const char *pctImpuesto;
        int decimales;
        const char *descuento, *impuesto, *total;
    };
    const Caso casos[] = {
        {"3", "10.00", "10", true, "18", 2, "3.0000", "4.8600", "31.8600"},
        {"3", "100.00", "10", true, "18", 2, "30.0000", "48.6000", "318.6000"},
        {"3", "10.00", "10", false, "18", 2, "3.0000", "0.0000", "27.0000"},
        {"2", "50.00", "0", true, "0", 2, "0.0000", "0.0000", "100.0000"},
        // 1.5 x 10.33 = 15.495 is 15.50; the stored line adds up: 15.50 - 1.55 + 2.51.
        {"1.5", "10.33", "10", true, "18", 2, "1.5500", "2.5100", "16.4600"},
        // Whole-number values: the tax 6.48 is 6.
        {"3", "12.00", "0", true, "18", 0, "0.0000", "6.0000", "42.0000"},
        // A returned quantity rounds away from zero too.
        {"-1", "10.25", "0", true, "18", 2, "0.0000", "-1.8500", "-12.1000"},
    };
    for (const Caso &c : casos) {
        LineaDePrecio l = lineaDe("P1");
        l.Cantidad = d(c.cantidad);
        l.Valor = d(c.valor);
        l.pctDescuento = d(c.pctDescuento);
        l.ConImpuesto = c.conImpuesto;
        ContextoDePrecio k = contexto();
        // The rate comes from the context and the line only says whether it applies, so a taxed
        // line at 0% still gives zero tax.
        k.pctImpuesto = d(c.pctImpuesto);
        k.DecimalesEnValores = c.decimales;
        const LineaDePrecio r = calcular(l, k);
        EXPECT_EQ(t(r.Descuento), c.descuento) << c.cantidad << " x " << c.valor;
        EXPECT_EQ(t(r.Impuesto), c.impuesto) << c.cantidad << " x " << c.valor;
        EXPECT_EQ(t(r.Total), c.total) << c.cantidad << " x " << c.valor;
    }
}

TEST(LineaPrecioDeLista, ImpuestoIncluidoEIncremento) {
    // An included tax comes out first and the increment goes on what remains: 118 / 1.18 = 100,
    // plus 10% is 110. It is taken out only if the product is both taxed and marked as
    // tax-included.
    struct Caso {
        const char *precio;
        bool conImpuesto, incluido;
        std::optional<const char *> incremento;
        const char *valor;
    };
    const Caso casos[] = {
        {"118.00", true, true, "10", "110.0000"},
        {"118.00", true, true, std::nullopt, "100.0000"},
        {"10.00", true, true, std::nullopt, "8.4700"}, // 8.474576... to the cent
        {"100.00", true, false, "10", "110.0000"},
        {"100.00", false, true, "10", "110.0000"}, // untaxed: nothing to take out
        {"100.00", false, false, "2.5", "102.5000"},
    };
    for (const Caso &c : casos) {
        ProductoDeLinea p = producto();
        p.Precios.Precio = d(c.precio);
        p.ConImpuesto = c.conImpuesto;
        p.ConImpuestoIncluido = c.incluido;
        // Without an increment the product's field keeps its default, which must add nothing.
        if (c.incremento) p.PctIncremento = d(*c.incremento);
        // The empty argument is the callback that asks for dimensions; this product has no tariff
        // or formula, so it is not needed.
        LineaDePrecio l = cargar(lineaDe("P1"), p, contexto(), conversor, {}).linea;
        EXPECT_EQ(t(l.Valor), c.valor) << c.precio;
    }
}

TEST(LineaMonedas, ElPrecioPasaPorLaMonedaDeLaCompaniaYLaUnidad) {
    // The price is multiplied by the unit's factor and converted to the document's currency: 100
    // USD x 12 is 1,200 USD, or 60,000 RD at 50 a dollar. An empty currency must be replaced by
    // the company's before the conversion, because the converter has no rate for it and would
    // throw.
    struct Caso {
        const char *monedaProducto, *precio, *factor, *monedaDocumento, *valor;
    };
    const Caso casos[] = {
        {"USD", "100.00", "12", "RD", "60000.0000"},
        {"USD", "100.00", "12", "USD", "1200.0000"},
        {"RD", "100.00", "1", "USD", "2.0000"},
        {"RD", "10.005", "1", "RD", "10.0100"}, // rounded to the value decimals
        {"", "100.00", "1", "RD", "100.0000"},  // no currency named: the company's
    };
    for (const Caso &c : casos) {
        ProductoDeLinea p = producto();
        p.IdMoneda = QLatin1String(c.monedaProducto);
        p.Precios.Precio = d(c.precio);
        p.Unidad = d(c.factor);
        const ResultadoDeLinea r = cargar(lineaDe("P1"), p, contexto(c.monedaDocumento), conversor, {});
        EXPECT_EQ(r.estado, EstadoDeLinea::Listo);
        EXPECT_EQ(t(r.linea.Valor), c.valor) << c.monedaProducto << " " << c.monedaDocumento;
        // The line takes the document's currency, matching the one its price is now in.
        EXPECT_EQ(r.linea.IdMoneda, QLatin1String(c.monedaDocumento));
    }
}

TEST(LineaCarga, CostoPorUnidadBaseYProductoInactivo) {
    ProductoDeLinea p = producto();
    p.IdMonedaDeCompra = QStringLiteral("USD");
    p.Costo = d("2.50");
    p.Unidad = Dinero(12);
    p.IdProductoUnidad = QStringLiteral("Caja");
    p.Descripcion = QStringLiteral("Nevera de dos puertas");
    const LineaDePrecio l = cargar(lineaDe("P1"), p, contexto(), conversor, {}).linea;
    // The cost is converted, 2.50 x 50 = 125, but not multiplied by the 12 of the box: it stays
    // per base unit while the price is per line unit.
    EXPECT_EQ(t(l.Costo), "125.0000");
    EXPECT_EQ(l.IdProductoUnidad, u"Caja");
    EXPECT_EQ(l.Comentario, u"Nevera de dos puertas");

    p.Activo = false;
    // A line already filled in, with a code other than the product's own, to show what an inactive
    // product leaves of it: only the typed code. Warehouse, quantity and price go back to those of
    // a blank line.
    LineaDePrecio antes = lineaDe("7501234");
    antes.IdAlmacen = QStringLiteral("02");
    antes.Valor = d("5");
    antes.Cantidad = Dinero(4);
    const ResultadoDeLinea r = cargar(antes, p, contexto(), conversor, {});
    EXPECT_EQ(r.estado, EstadoDeLinea::Inactivo);
    // Has to stop here if there is no notice, as the next lines dereference it.
    ASSERT_TRUE(r.aviso);
    EXPECT_EQ(r.aviso->texto, u"Producto inactivo!");
    EXPECT_EQ(r.aviso->tipo, TipoMensaje::Advertencia);
    EXPECT_EQ(r.linea.IdProducto, u"7501234");
    EXPECT_EQ(r.linea.IdAlmacen, u"01");
    EXPECT_EQ(t(r.linea.Cantidad), "1.0000");
    EXPECT_EQ(t(r.linea.Valor), "0.0000");
}

TEST(LineaUnidad, PrecioDeLaUnidadConvertidoYRedondeado) {
    ProductoDeLinea p = producto();
    p.IdMoneda = QStringLiteral("USD");
    p.PctIncremento = d("10"); // the unit's price leaves it out
    // 100 USD is 5,000 RD, and the 10% increment makes it 5,500.
    const LineaDePrecio l = cargar(lineaDe("P1"), p, contexto(), conversor, {}).linea;
    EXPECT_EQ(t(l.Valor), "5500.0000");
    // The new price starts from the product and not from the line's 5,500: 5,000 x 12 = 60,000,
    // where carrying the increment along would give 66,000.
    const ResultadoDeLinea r = cambiarUnidad(l, p, QStringLiteral("Caja"), contexto(), conversor);
    EXPECT_EQ(t(r.linea.Unidad), "12.0000");
    EXPECT_EQ(t(r.linea.Valor), "60000.0000");
    // A unit that the product does not list gives a price of zero instead of keeping the old one.
    EXPECT_EQ(t(cambiarUnidad(l, p, QStringLiteral("Saco"), contexto(), conversor).linea.Valor), "0.0000");

    // A tax-included price loses its tax in any unit.
    p.IdMoneda = QStringLiteral("RD");
    // 118 / 1.18 = 100, times the 12 of the box. The line is still the one loaded in dollars, yet
    // the price follows the changed product.
    p.Precios.Precio = d("118");
    p.ConImpuesto = p.ConImpuestoIncluido = true;
    EXPECT_EQ(t(cambiarUnidad(l, p, QStringLiteral("Caja"), contexto(), conversor).linea.Valor), "1200.0000");
}

TEST(LineaDim, TresVecesDaLoQueUna) {
    ProductoDeLinea p = producto();
    p.IdMoneda = QStringLiteral("USD");
    p.Unidad = Dinero(4);
    LineaDePrecio l = cargar(lineaDe("P1"), p, contexto(), conversor, {}).linea;
    // 100 USD x 4 x 50. Each call must work this out again from the product; one that started from
    // the line's own price would multiply it on every pass.
    EXPECT_EQ(t(l.Valor), "20000.0000");
    const Dimensiones sin{};
    LineaDePrecio una = dimensiones(l, p, sin, contexto(), conversor).linea;
    LineaDePrecio tres = l;
    for (int i = 0; i < 3; ++i)
        tres = dimensiones(tres, p, sin, contexto(), conversor).linea;
    EXPECT_EQ(t(una.Valor), "20000.0000");
    EXPECT_EQ(t(tres.Valor), t(una.Valor));
    EXPECT_EQ(t(tres.Total), t(una.Total));

    // With a tariff and a formula: the quantity and the price come from the dimensions each time.
    p.ConTarifa = p.ConFormula = true;
    // The formula gives the quantity from width, length and depth: 10 x 20 x 30 / 1000 = 6.
    p.Formula = QStringLiteral("A*L*P/1000");
    p.Tarifa = {d("5"), true, false, QStringLiteral("Libras"), {}};
    // Answers in place of the user when cargar asks for the dimensions, and checks that it is told
    // about the tariff. The later calls to dimensiones take their dimensions as an argument
    // instead.
    const PedirDimensiones pedir = [](const Dimensiones &, bool conTarifa) {
        EXPECT_TRUE(conTarifa);
        return Dimensiones{d("10"), d("10"), d("20"), d("30"), Dinero()};
    };
    l = cargar(lineaDe("P1"), p, contexto(), conversor, pedir).linea;
    EXPECT_EQ(t(l.Cantidad), "6.0000");
    // Libras: volume 36.1446 weighs more than 10; x 5 = 180.723 dollars, x 4 in pesos.
    EXPECT_EQ(t(l.Valor), "36144.6000");
    // Read back from the loaded line, so this also checks that cargar stored the answers in it.
    const Dimensiones mismas{l.Peso, l.Ancho, l.Largo, l.Profundidad, l.ValorDeclarado};
    tres = l;
    for (int i = 0; i < 3; ++i)
        tres = dimensiones(tres, p, mismas, contexto(), conversor).linea;
    EXPECT_EQ(t(tres.Valor), t(l.Valor));
    EXPECT_EQ(t(tres.Cantidad), "6.0000");
}

TEST(LineaFactor, FobPorFactorEnLaMonedaDelDocumento) {
    // The line is loaded in dollars, but the currency of the result follows the context given to
    // aplicarFactor: 2 x 10 = 20 RD, which is 0.40 USD in the first call and stays 20 in the
    // second.
    const LineaDePrecio l = cargar(lineaDe("P1"), producto(), contexto("USD"), conversor, {}).linea;
    EXPECT_EQ(t(aplicarFactor(l, d("2"), d("10"), contexto("USD"), conversor).linea.Valor), "0.4000");
    EXPECT_EQ(t(aplicarFactor(l, d("2"), d("10"), contexto("RD"), conversor).linea.Valor), "20.0000");
}

TEST(LineaExistencia, OtrasLineasDelMismoProductoYAlmacen) {
    // Three boxes of 12 take 36 base units from the stock of 100, leaving 64. The same product in
    // another warehouse, or another product in this one, takes nothing.
    LineaDePrecio primera = lineaDe("P1");
    primera.Cantidad = Dinero(3);
    primera.Unidad = Dinero(12);
    LineaDePrecio otroAlmacen = primera;
    otroAlmacen.IdAlmacen = QStringLiteral("02");
    LineaDePrecio otroProducto = lineaDe("P2");
    ProductoDeLinea p = producto();
    p.Existencia = Dinero(100);
    EXPECT_EQ(t(cargar(lineaDe("P1"), p, contexto(), conversor, {}).existencia), "100.0000");
    EXPECT_EQ(t(cargar(lineaDe("P1"), p, contexto(), conversor, {}, {primera, otroAlmacen, otroProducto}).existencia),
              "64.0000");
}

TEST(LineaSerial, NadaConReservaEnInventario) {
    // Serials are captured only when the line asks for them and the document does not reserve
    // inventory; either condition alone is enough to refuse.
    LineaDePrecio l = lineaDe("P1");
    l.ConSerial = true;
    ContextoDePrecio k = contexto();
    EXPECT_TRUE(capturaSeriales(l, k));
    k.ConReservaEnInventario = true;
    EXPECT_FALSE(capturaSeriales(l, k));
    l.ConSerial = false;
    k.ConReservaEnInventario = false;
    EXPECT_FALSE(capturaSeriales(l, k));
}

TEST(LineaTasas, UnaMonedaSinTasaNoDaPrecio) {
    ProductoDeLinea p = producto();
    p.IdMoneda = QStringLiteral("EUR");
    // The converter's exception comes out through cargar, so a missing rate cannot pass for a
    // price of zero.
    EXPECT_THROW(cargar(lineaDe("P1"), p, contexto(), conversor, {}), ErrorTasa);
}
