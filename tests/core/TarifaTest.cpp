/*
 * Checks CalcularTarifa by rewriting the product's calculation settings for each case and
 * comparing the result as text with four decimals. The calculation chooses the base, a matching
 * band replaces the price, and the two flags decide how base and price combine.
 */
#include "ConDataModule.h"

#include <gtest/gtest.h>

using namespace velmar;

namespace {
// For literals known to be valid: the result is dereferenced without a check.
Dinero dineroDe(const char *texto) { return *Dinero::desdeTexto(QLatin1String(texto)); }

class Tarifa : public pruebas::ConDataModule {};
VELMAR_EN_AMBOS_MOTORES(Tarifa);
} // namespace

TEST_P(Tarifa, BaseSegunElCalculoBandaMultiplicarYPorciento) {
    vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta) VALUES (1, 'T', 'T')"));
    vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta) VALUES (1, 'B', 'B')"));
    // The bands touch without overlapping: 10 belongs to the first and 10.0001 to the second.
    // Nothing covers what lies above 50.
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosTarifa (IdCompania, IdProducto, Desde, Hasta, Precio) VALUES "
                                 "(1, 'B', 0, 10, 2), (1, 'B', 10.0001, 50, 1.5)"));
    struct Caso {
        const char *producto, *calculo, *precio;
        bool multiplicar, enPorciento;
        const char *peso, *lado, *valorDeclarado;
        double cantidad;
        const char *tarifa;
    };
    // With multiplicar the tariff is base by price: 10.4096 x 5 = 52.0480. With enPorciento it is
    // that percentage of the base: 5% of 10.4096 is 0.5205 and 3% of 1000 is 30. With neither it
    // is the price alone. An unknown calculation has base 0, so only the bare price survives.
    const Caso casos[] = {
        // 12 x 12 x 12 / 166 = 10.4096 weighs more than 10 pounds.
        {"T", "Libras", "5", true, false, "10", "12", "0", 0, "52.0480"},
        {"T", "Libras", "5", true, false, "20", "12", "0", 0, "100.0000"},
        {"T", "Libras", "5", false, false, "20", "12", "0", 0, "5.0000"},
        {"T", "Peso", "5", true, false, "10", "12", "0", 0, "50.0000"},
        {"T", "Volumen", "5", false, true, "10", "12", "0", 0, "0.5205"},
        {"T", "Valor Declarado", "3", false, true, "10", "12", "1000", 0, "30.0000"},
        {"T", "Cantidad", "4", true, false, "0", "0", "0", 2.5, "10.0000"},
        {"T", "Otro", "5", true, false, "10", "12", "0", 0, "0.0000"},
        {"T", "Otro", "5", false, false, "10", "12", "0", 0, "5.0000"},
        {"T", nullptr, "5", true, true, "10", "12", "0", 0, "0.0000"},
        // Bands hold their limits; the band's price replaces the product's.
        {"B", "Peso", "5", true, false, "10", "0", "0", 0, "20.0000"},
        {"B", "Peso", "5", true, false, "10.0001", "0", "0", 0, "15.0002"},
        {"B", "Peso", "5", false, false, "50", "0", "0", 0, "1.5000"},
        {"B", "Peso", "5", false, false, "50.0001", "0", "0", 0, "5.0000"},
        {"NOEXISTE", "Peso", "5", true, false, "10", "12", "0", 0, "0.0000"},
    };
    for (const Caso &c : casos) {
        // Updates both products, T and B, so a case may name either one. A null calculation has to
        // be bound as a typed null, not as an empty text.
        vm().ejecutar(
            QStringLiteral("UPDATE Productos SET Calculo = :c, Precio = :p, MultiplicarValorPorCalculo = :m, "
                           "EnPorciento = :e WHERE IdCompania = 1"),
            {{"c", c.calculo ? QVariant(QString::fromLatin1(c.calculo)) : QVariant(QMetaType(QMetaType::QString))},
             {"p", dineroDe(c.precio)},
             {"m", c.multiplicar ? 1 : 0},
             {"e", c.enPorciento ? 1 : 0}});
        // One value serves as the three sides, so the volume is its cube.
        const Dinero lado = dineroDe(c.lado);
        const Dinero tarifa = tdm.CalcularTarifa(QLatin1String(c.producto), dineroDe(c.peso), lado, lado, lado,
                                                 dineroDe(c.valorDeclarado), c.cantidad);
        // Compared as text to fix the rounding to four decimals: 10.0001 x 1.5 = 15.00015 must
        // read 15.0002.
        EXPECT_EQ(tarifa.aTexto().toStdString(), c.tarifa)
            << c.producto << " " << (c.calculo ? c.calculo : "NULL") << " peso " << c.peso;
    }
}
