// The purchase rules of the line pricing: a purchase line's amounts, the foreign supplier without
// tax, the FOB of a product in its purchase unit and currency, and the order's totals.
#include "PrecioDeCompra.h"

#include <array>
#include <gtest/gtest.h>
#include <optional>

using namespace velmar;
using namespace velmar::precioDeCompra;

namespace {
// Amounts come from decimal text rather than from a double, so expected and calculated values
// compare exactly, down to the ten-thousandth.
Dinero dineroDeCompra(const char *t) { return Dinero::desdeTexto(QString::fromLatin1(t)).value(); }

// Sets just the typed fields of a line. Gastos, Valor and Total keep their defaults until calcular
// or calcularRecibo returns a line that has them.
LineaDeCompra linea(const char *fob, int cantidad, const char *pct, bool conImpuesto) {
    LineaDeCompra l;
    l.FOB = dineroDeCompra(fob);
    l.Cantidad = Dinero(cantidad);
    l.PctDescuento = dineroDeCompra(pct);
    l.ConImpuesto = conImpuesto;
    return l;
}
} // namespace

TEST(PrecioDeCompra, LasLineasYSusTotales) {
    // Both lines by hand: 2 x 100 less 10% is 180 with 20 of discount and no tax, and 1 x 50 with
    // 18% is 59. A local supplier gives 180 + 59 = 239. An international one loses the 9 of tax
    // although the second line asks for it, so 230. The subtotal is the amount before discount and
    // tax, 200 + 50 = 250, in every case.
    struct Caso {
        const char *nombre;
        const char *tipo; // the supplier's type
        const char *general, *descuento, *impuesto, *subTotal;
    } const casos[] = {
        {"local", "LOCAL", "239.00", "20.00", "9.00", "250.00"},
        {"internacional", "INTERNACIONAL", "230.00", "20.00", "0.00", "250.00"},
        {"internacional en minusculas", "internacional", "230.00", "20.00", "0.00", "250.00"},
        {"Internacional", " Internacional ", "230.00", "20.00", "0.00", "250.00"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The type is matched without regard to case or surrounding blanks, as the last two cases
        // show; a missed match would bring the 9.00 of tax back.
        const bool internacional = suplidorInternacional(QString::fromLatin1(caso.tipo));
        const std::vector<LineaDeCompra> lineas{
            calcular(linea("100", 2, "10", false), dineroDeCompra("18"), internacional, 2),
            calcular(linea("50", 1, "0", true), dineroDeCompra("18"), internacional, 2)};
        // Valor is the unit cost after the discount, 100 - 10 = 90, while Total is for the whole
        // quantity, 2 x 90.
        EXPECT_EQ(lineas[0].Valor, dineroDeCompra("90"));
        EXPECT_EQ(lineas[0].Total, dineroDeCompra("180"));
        EXPECT_EQ(lineas[1].Gastos, Dinero());
        const TotalesDeCompra t = sumar(lineas);
        EXPECT_EQ(t.TotalGeneral, dineroDeCompra(caso.general));
        EXPECT_EQ(t.TotalDescuento, dineroDeCompra(caso.descuento));
        EXPECT_EQ(t.TotalImpuesto, dineroDeCompra(caso.impuesto));
        // The subtotal also ties the other three totals together: 239 - 9 + 20 = 250 for the local
        // supplier, 230 - 0 + 20 for the others.
        EXPECT_EQ(t.subTotal(), dineroDeCompra(caso.subTotal));
    }
}

TEST(PrecioDeCompra, ElFobDelProductoEnSuUnidadYMonedaDeCompra) {
    // Rates per company currency: RD 1, US 0.02 (50 pesos a dollar).
    const Conversor conversor = [](const QString &origen, const QString &destino, Dinero monto) {
        // Any currency other than US counts as the company's, at rate 1.
        auto tasa = [](const QString &m) { return m == u"US" ? dineroDeCompra("0.02") : Dinero(1); };
        // Dividing by the origin's rate reaches the company currency and multiplying by the
        // destination's leaves it: 10 US / 0.02 x 1 = 500 RD. The rounding comes last, after both
        // steps.
        return (monto / tasa(origen) * tasa(destino)).redondear(4);
    };
    // The result is the FOB times the unit's factor, in the document's currency: 10 US is 500 RD,
    // and a box of 12 is 6,000. A factor of zero is not taken as one: the FOB comes out as zero.
    struct Caso {
        const char *nombre;
        const char *fob, *monedaDeCompra;
        int unidad;
        const char *monedaDocumento, *esperado;
    } const casos[] = {
        {"caja de doce", "10", "RD", 12, "RD", "120.00"},
        {"dolares a pesos", "10", "US", 12, "RD", "6000.00"},
        {"pesos a dolares", "100", "RD", 1, "US", "2.00"},
        {"factor sin fijar", "10", "RD", 0, "RD", "0.00"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        ContextoDePrecio c;
        c.IdCMoneda = QStringLiteral("RD");
        // The document's currency is the target of the conversion; the purchase currency, its
        // origin, goes in as an argument of its own.
        c.IdMoneda = QString::fromLatin1(caso.monedaDocumento);
        c.DecimalesEnValores = 2;
        EXPECT_EQ(fobDelProducto(dineroDeCompra(caso.fob), QString::fromLatin1(caso.monedaDeCompra),
                                 Dinero(caso.unidad), c, conversor),
                  dineroDeCompra(caso.esperado));
    }
}

namespace {
// Builds an untaxed receipt line. The gastos argument is per unit, as if typed by hand, and factor
// counts only under the rule that prices by factor.
LineaDeRecibo deRecibo(const char *fob, int cantidad, const char *pct, const char *factor, const char *gastos = "0") {
    LineaDeRecibo r;
    r.linea = linea(fob, cantidad, pct, false);
    r.linea.Gastos = dineroDeCompra(gastos);
    r.Factor = dineroDeCompra(factor);
    return r;
}
} // namespace

TEST(PrecioDeCompra, LosGastosSeRepartenPorElFobDeCadaLinea) {
    // Each line's share follows its FOB times its quantity, and is then divided by the quantity to
    // be kept per unit. For 40 over 300 and 100 the shares are 30 and 10, so 30 / 3 = 10 and 10 /
    // 2 = 5. The weight is taken before the discount: two lines of 100 split 20 evenly although
    // one has 10% off, and the total is 90 + 100 + 20 = 210. With no FOB at all there is nothing
    // to divide by, and the expenses stay out of the totals.
    struct Caso {
        const char *nombre;
        std::vector<LineaDeRecibo> lineas;
        const char *liquidacion;
        std::vector<const char *> gastos; // per unit, each line
        const char *totalGastos, *totalGeneral;
    } const casos[] = {
        {"300 y 100 se llevan 30 y 10 de 40",
         {deRecibo("100", 3, "0", "0"), deRecibo("50", 2, "0", "0")},
         "40",
         {"10", "5"},
         "40",
         "440"},
        {"todo FOB en cero no reparte",
         {deRecibo("0", 3, "0", "0"), deRecibo("0", 2, "0", "0")},
         "40",
         {"0", "0"},
         "0",
         "0"},
        {"la cantidad cero no lleva parte",
         {deRecibo("100", 3, "0", "0"), deRecibo("50", 0, "0", "0")},
         "30",
         {"10", "0"},
         "30",
         "330"},
        {"el descuento no cambia la parte",
         {deRecibo("100", 1, "10", "0"), deRecibo("100", 1, "0", "0")},
         "20",
         {"10", "10"},
         "20",
         "210"},
        {"sin gastos", {deRecibo("100", 1, "0", "0")}, "0", {"0"}, "0", "100"},
    };
    // The first flag spreads the settlement over the lines, the second prices by factor. Both are
    // plain bools set by position, so swapping them in the struct would still compile and change
    // what these tests check.
    const ReglasDeRecibo reglas{true, false};
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The cases are const and the calculation writes each line's share back into the vector it
        // is given, so it works on a copy.
        std::vector<LineaDeRecibo> lineas = caso.lineas;
        const TotalesDeRecibo t = calcularTotalesDeRecibo(lineas, dineroDeCompra(caso.liquidacion), reglas, 1.0,
                                                          dineroDeCompra("18"), false, 2);
        // Stops here on a mismatch, since the loop below uses the same index for both vectors.
        ASSERT_EQ(lineas.size(), caso.gastos.size());
        for (std::size_t i = 0; i < lineas.size(); ++i)
            EXPECT_EQ(lineas[i].linea.Gastos, dineroDeCompra(caso.gastos[i])) << i;
        EXPECT_EQ(t.TotalGastos, dineroDeCompra(caso.totalGastos));
        EXPECT_EQ(t.TotalGeneral, dineroDeCompra(caso.totalGeneral));
        // Spread expenses are part of the general total but are not owed to the supplier: 440 - 40
        // = 400 in the first case.
        EXPECT_EQ(montoDelSuplidor(t, reglas), t.TotalGeneral - t.TotalGastos);
    }
}

TEST(PrecioDeCompra, ElCostoDeUnaLineaDeRecibo) {
    // By factor, the cost is FOB x factor x rate and Gastos is whatever that adds to the FOB,
    // replacing the typed figure: 100 x 1.5 x 2 = 300, so 200 and not 9. Total stays at the FOB, 2
    // x 100. A zero factor falls back to the discounted FOB, 90, with no expenses. Without the
    // rule the factor is ignored and typed expenses raise both cost and total: 90 + 5 = 95, and 2
    // x 95 = 190. At a rate below one Gastos can be negative: 100 - 5,850.
    struct Caso {
        const char *nombre;
        ReglasDeRecibo reglas;
        LineaDeRecibo linea;
        double tasa;
        const char *valor, *gastos, *total;
    } const casos[] = {
        {"por factor 1.35", {false, true}, deRecibo("100", 1, "0", "1.35"), 1, "135", "35", "100"},
        {"por factor y tasa", {false, true}, deRecibo("100", 2, "0", "1.5", "9"), 2, "300", "200", "200"},
        {"factor cero", {false, true}, deRecibo("100", 1, "10", "0", "7"), 1, "90", "0", "90"},
        {"gastos tecleados", {false, false}, deRecibo("100", 2, "10", "0", "5"), 1, "95", "5", "190"},
        {"factor sin la regla", {false, false}, deRecibo("100", 1, "0", "1.35"), 1, "100", "0", "100"},
        // The real rate as stored, not 0.0171: 5,850 at 1/58.5 is 100, not 100.035.
        {"a la tasa real", {false, true}, deRecibo("5850", 1, "0", "1"), 1 / 58.5, "100", "-5750", "5850"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const LineaDeCompra l = calcularRecibo(caso.linea, caso.reglas, caso.tasa, dineroDeCompra("18"), false, 2);
        EXPECT_EQ(l.Valor, dineroDeCompra(caso.valor));
        EXPECT_EQ(l.Gastos, dineroDeCompra(caso.gastos));
        EXPECT_EQ(l.Total, dineroDeCompra(caso.total));
    }
    // With the factor the supplier bills the whole total; the markup is TotalGastos.
    std::vector<LineaDeRecibo> lineas{deRecibo("100", 1, "0", "1.35")};
    const ReglasDeRecibo porFactor{false, true};
    const TotalesDeRecibo t = calcularTotalesDeRecibo(lineas, Dinero(), porFactor, 1.0, dineroDeCompra("0"), false, 2);
    EXPECT_EQ(t.TotalGastos, dineroDeCompra("35"));
    // Here the markup is not taken off as spread expenses are; doing so would leave the supplier
    // 100 - 35 = 65.
    EXPECT_EQ(montoDelSuplidor(t, porFactor), dineroDeCompra("100"));
}

TEST(PrecioDeCompra, ElCostoPorUnidadBase) {
    // The three amounts of a line are each divided by the unit's factor: 120, 132 and 12 over 12
    // give 10, 11 and 1. With a factor of zero there is no cost per base unit, and the result is
    // empty rather than zero.
    struct Caso {
        const char *nombre;
        const char *fob, *valor, *gastos, *unidad;
        std::optional<std::array<const char *, 3>> esperado;
    } const casos[] = {
        {"2 cajas de 12 a 120", "120", "132", "12", "12", std::array<const char *, 3>{"10", "11", "1"}},
        {"la unidad base", "7.5", "8", "0.5", "1", std::array<const char *, 3>{"7.5", "8", "0.5"}},
        {"unidad sin factor", "120", "120", "0", "0", std::nullopt},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        LineaDeCompra l;
        l.FOB = dineroDeCompra(caso.fob);
        l.Valor = dineroDeCompra(caso.valor);
        l.Gastos = dineroDeCompra(caso.gastos);
        const auto c = costoPorUnidadBase(l, dineroDeCompra(caso.unidad));
        // Both must agree on having a value before either is dereferenced below.
        ASSERT_EQ(c.has_value(), caso.esperado.has_value());
        if (!c) continue;
        EXPECT_EQ(c->FOB, dineroDeCompra((*caso.esperado)[0]));
        EXPECT_EQ(c->CostoUltimo, dineroDeCompra((*caso.esperado)[1]));
        EXPECT_EQ(c->GastoUltimo, dineroDeCompra((*caso.esperado)[2]));
    }
}

// Each amount of a receipt line is rounded once, to four decimals, a half going to the even
// ten-thousandth: 0.00015 up to 0.0002, 0.00045 down to 0.0004, 0.50005 down to 0.5.
TEST(PrecioDeCompra, LosImportesDelReciboLlevanLaMitadAlPar) {
    // Later amounts start from the rounded cost, and two cases depend on it. Three units at
    // 0.00015 cost 0.0002 each, so the total is 0.0006, not the 0.0004 that 0.00045 would give. By
    // factor, 2.0003 x 1.5 = 3.00045 is 3.0004, and the markup is 3.0004 - 2.0003 = 1.0001, where
    // the unrounded difference 1.00015 would give 1.0002.
    struct Caso {
        const char *nombre;
        ReglasDeRecibo reglas;
        const char *fob, *cantidad, *pct, *factor, *gastos;
        double tasa;
        const char *valor, *descuento, *gastosLinea, *total;
    } const casos[] = {
        {"el costo con descuento sube al par", {}, "0.0003", "1", "50", "0", "0", 1, "0.0002", "0.0002", "0", "0.0002"},
        {"el descuento de tres baja al par", {}, "0.0003", "3", "50", "0", "0", 1, "0.0002", "0.0004", "0", "0.0006"},
        {"el costo con sus gastos", {}, "0.0003", "1", "50", "0", "1", 1, "1.0002", "0.0002", "1", "1.0002"},
        {"el total de media unidad", {}, "1.0001", "0.5", "0", "0", "0", 1, "1.0001", "0", "0", "0.5"},
        {"por factor baja al par", {false, true}, "2.0003", "1", "0", "1.5", "0", 1, "3.0004", "0", "1.0001", "2.0003"},
        {"por factor y tasa", {false, true}, "0.0001", "1", "0", "0.25", "0", 2, "0", "0", "-0.0001", "0.0001"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Filled field by field because linea() takes a whole quantity and one case needs 0.5.
        LineaDeRecibo r;
        r.linea.FOB = dineroDeCompra(c.fob);
        r.linea.Cantidad = dineroDeCompra(c.cantidad);
        r.linea.PctDescuento = dineroDeCompra(c.pct);
        r.linea.Gastos = dineroDeCompra(c.gastos);
        r.Factor = dineroDeCompra(c.factor);
        const LineaDeCompra l = calcularRecibo(r, c.reglas, c.tasa, dineroDeCompra("18"), false, 2);
        EXPECT_EQ(l.Valor, dineroDeCompra(c.valor));
        EXPECT_EQ(l.Descuento, dineroDeCompra(c.descuento));
        EXPECT_EQ(l.Gastos, dineroDeCompra(c.gastosLinea));
        EXPECT_EQ(l.Total, dineroDeCompra(c.total));
    }
    // Spread in floating point, the share is rounded the same way: 0.0005 over two equal lines
    // gives each 0.00025, that is 0.0002; half a unit of 0.0001 adds nothing to TotalGastos.
    struct Reparto {
        const char *nombre;
        ReglasDeRecibo reglas;
        std::vector<LineaDeRecibo> lineas;
        const char *liquidacion;
        // One expected share serves every line, as the lines of each case are equal. The total
        // adds the shares already rounded, so 0.0002 + 0.0002 is 0.0004 and not the 0.0005 handed
        // out.
        const char *gastos, *totalGastos;
    } const repartos[] = {
        {"0.0005 entre dos",
         {true, false},
         {deRecibo("1", 1, "0", "0"), deRecibo("1", 1, "0", "0")},
         "0.0005",
         "0.0002",
         "0.0004"},
        {"0.0001 entre dos",
         {true, false},
         {deRecibo("1", 1, "0", "0"), deRecibo("1", 1, "0", "0")},
         "0.0001",
         "0",
         "0"},
    };
    for (const Reparto &c : repartos) {
        SCOPED_TRACE(c.nombre);
        std::vector<LineaDeRecibo> lineas = c.lineas;
        const TotalesDeRecibo t = calcularTotalesDeRecibo(lineas, dineroDeCompra(c.liquidacion), c.reglas, 1.0,
                                                          dineroDeCompra("0"), false, 2);
        for (const LineaDeRecibo &l : lineas)
            EXPECT_EQ(l.linea.Gastos, dineroDeCompra(c.gastos));
        EXPECT_EQ(t.TotalGastos, dineroDeCompra(c.totalGastos));
    }
    // deRecibo takes whole quantities, so the half unit is set afterwards.
    std::vector<LineaDeRecibo> media{deRecibo("1", 0, "0", "0", "0.0001")};
    media[0].linea.Cantidad = dineroDeCompra("0.5");
    // Default rules keep the typed expenses: 0.5 x 0.0001 = 0.00005, a half that goes down to the
    // even zero.
    EXPECT_EQ(calcularTotalesDeRecibo(media, Dinero(), {}, 1.0, dineroDeCompra("0"), false, 2).TotalGastos, Dinero());
}
