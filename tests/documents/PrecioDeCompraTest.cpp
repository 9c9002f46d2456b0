// The purchase rules of the line pricing: a purchase line's amounts, the foreign supplier without
// tax, the FOB of a product in its purchase unit and currency, and the order's totals.
#include "PrecioDeCompra.h"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::precioDeCompra;

namespace {
Dinero d(const char *t) { return Dinero::desdeTexto(QString::fromLatin1(t)).value(); }

LineaDeCompra linea(const char *fob, int cantidad, const char *pct, bool conImpuesto) {
    LineaDeCompra l;
    l.FOB = d(fob);
    l.Cantidad = Dinero(cantidad);
    l.PctDescuento = d(pct);
    l.ConImpuesto = conImpuesto;
    return l;
}
} // namespace

TEST(PrecioDeCompra, LasLineasYSusTotales) {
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
        const bool internacional = suplidorInternacional(QString::fromLatin1(caso.tipo));
        const std::vector<LineaDeCompra> lineas{calcular(linea("100", 2, "10", false), d("18"), internacional, 2),
                                                calcular(linea("50", 1, "0", true), d("18"), internacional, 2)};
        EXPECT_EQ(lineas[0].Valor, d("90"));
        EXPECT_EQ(lineas[0].Total, d("180"));
        EXPECT_EQ(lineas[1].Gastos, Dinero());
        const TotalesDeCompra t = sumar(lineas);
        EXPECT_EQ(t.TotalGeneral, d(caso.general));
        EXPECT_EQ(t.TotalDescuento, d(caso.descuento));
        EXPECT_EQ(t.TotalImpuesto, d(caso.impuesto));
        EXPECT_EQ(t.subTotal(), d(caso.subTotal));
    }
}

TEST(PrecioDeCompra, ElFobDelProductoEnSuUnidadYMonedaDeCompra) {
    // Rates per company currency: RD 1, US 0.02 (50 pesos a dollar).
    const Conversor conversor = [](const QString &origen, const QString &destino, Dinero monto) {
        auto tasa = [](const QString &m) { return m == u"US" ? d("0.02") : Dinero(1); };
        return (monto / tasa(origen) * tasa(destino)).redondear(4);
    };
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
        c.IdMoneda = QString::fromLatin1(caso.monedaDocumento);
        c.DecimalesEnValores = 2;
        EXPECT_EQ(
            fobDelProducto(d(caso.fob), QString::fromLatin1(caso.monedaDeCompra), Dinero(caso.unidad), c, conversor),
            d(caso.esperado));
    }
}
