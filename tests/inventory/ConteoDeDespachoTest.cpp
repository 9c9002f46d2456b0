// The count of a dispatch check: where a scan lands and how its units spread over the product's
// lines, priced lines filled before offers.
#include "ConteoDeDespacho.h"

#include <gtest/gtest.h>

using namespace velmar;
using R = ConteoDeDespacho::Resultado;

namespace {

struct Caso {
    const char *nombre;
    std::vector<std::tuple<const char *, int, int>> lineas; // code, invoiced, verified so far
    const char *texto;
    int unidades;
    R resultado;
    int primera, fin;
    // The new verified totals, not the units added, and only for the lines of the range: element 0
    // belongs to line primera. It is empty when nothing is counted.
    std::vector<int> verificado;
};

} // namespace

TEST(ConteoDeDespacho, ReparteLoEscaneadoEntreLasLineasDelProducto) {
    // The first case puts 8 units on two lines of 6: the first takes 6 and the other the remaining
    // 2. In the second case the lines stand at 6 and 2, so 4 more find room only in the second and
    // give 6 and 6. With 12 invoiced, 13 exceed the total and no part of them is counted.
    const Caso casos[] = {
        {"precio y oferta de 6: 8", {{"P1", 6, 0}, {"P1", 6, 0}}, "P1", 8, R::Contado, 0, 2, {6, 2}},
        {"4 mas completan ambas", {{"P1", 6, 6}, {"P1", 6, 2}}, "P1", 4, R::Contado, 0, 2, {6, 6}},
        {"menos que la primera", {{"P1", 6, 0}, {"P1", 6, 0}}, "P1", 5, R::Contado, 0, 2, {5, 0}},
        {"justo la primera", {{"P1", 6, 0}, {"P1", 6, 0}}, "P1", 6, R::Contado, 0, 2, {6, 0}},
        {"13 de 12", {{"P1", 6, 0}, {"P1", 6, 0}}, "P1", 13, R::Excede, 0, 2, {}},
        {"uno de mas tras contar", {{"P1", 6, 6}, {"P1", 6, 6}}, "P1", 1, R::Excede, 0, 2, {}},
        {"exacto aunque otro empiece igual",
         {{"7501234", 2, 0}, {"750123", 3, 0}, {"750123", 1, 0}},
         "750123",
         4,
         R::Contado,
         1,
         3,
         {3, 1}},
        {"solo el producto, no los vecinos", {{"A", 2, 0}, {"B", 2, 0}, {"C", 2, 0}}, "B", 2, R::Contado, 1, 2, {2}},
        {"texto con espacios", {{"A", 2, 0}}, "  A ", 1, R::Contado, 0, 1, {1}},
        {"mayusculas cuentan", {{"abc", 2, 0}}, "ABC", 1, R::NoEncontrado, -1, -1, {}},
        {"prefijo no basta", {{"7501234", 2, 0}}, "750123", 1, R::NoEncontrado, -1, -1, {}},
        {"sin producto", {{"A", 2, 0}}, "   ", 1, R::SinProducto, -1, -1, {}},
        {"sin lineas", {}, "A", 1, R::NoEncontrado, -1, -1, {}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        std::vector<LineaAVerificar> lineas;
        for (const auto &[codigo, facturado, verificado] : c.lineas)
            lineas.push_back({QString::fromLatin1(codigo), Cantidad(facturado), Cantidad(verificado)});
        const auto r = ConteoDeDespacho::contar(lineas, QString::fromLatin1(c.texto), Cantidad(c.unidades));
        EXPECT_EQ(r.resultado, c.resultado);
        // An excess still reports the lines of the product, so the range is checked for it as well
        // as for a count.
        if (c.resultado == R::Contado || c.resultado == R::Excede) {
            EXPECT_EQ(r.primera, c.primera);
            EXPECT_EQ(r.fin, c.fin);
        }
        // The comparison covers the length too, so a refused scan must return no quantities at all
        // and not the old ones.
        std::vector<Cantidad> esperado;
        for (int v : c.verificado)
            esperado.push_back(Cantidad(v));
        EXPECT_EQ(r.Verificado, esperado);
    }
}
