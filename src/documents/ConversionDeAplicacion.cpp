#include "ConversionDeAplicacion.h"

#include <algorithm>
#include <cmath>

namespace velmar {

namespace {
double util(double tasa) { return tasa == 0 || !std::isfinite(tasa) ? 1 : tasa; }
} // namespace

Dinero convertirPorCompania(Dinero monto, double tasaOrigen, double tasaDestino, double tasaCompania) {
    const double compania = util(tasaCompania);
    // A rate of 0 converts nothing: the amount stays as it is rather than becoming infinite.
    if (tasaOrigen == 0 || !std::isfinite(tasaOrigen) || !std::isfinite(tasaDestino)) return monto;
    const Dinero enCompania = Dinero::desdeDouble(monto.aDouble() / tasaOrigen * compania);
    return Dinero::desdeDouble(enCompania.aDouble() / compania * tasaDestino);
}

Dinero enMonedaDeLaFila(Dinero monto, const TasasDeAplicacion &t) {
    if (t.monedaDocumento == t.monedaFila) return monto;
    return convertirPorCompania(monto, t.tasaDocumento, t.tasaFila, t.tasaCompania);
}

MontosEnFila montosEnFila(Dinero aplicado, Dinero descuento, Dinero balance, Dinero balanceConv,
                          const TasasDeAplicacion &t) {
    if (t.monedaDocumento == t.monedaFila) return {aplicado - descuento, descuento};
    // The whole is converted once and the discount on its own; the net part takes what is left, so
    // two roundings never add up to more (or less) than the whole. A line that applies its whole
    // converted balance settles exactly the Balance it was loaded with, discount or not.
    const Dinero total = !aplicado.esCero() && aplicado == balanceConv ? balance : enMonedaDeLaFila(aplicado, t);
    const Dinero enFila = std::clamp(enMonedaDeLaFila(descuento, t), Dinero(), std::max(total, Dinero()));
    return {total - enFila, enFila};
}

MontosEnFila montosAnteriores(Dinero aplicado, Dinero descuento, const TasasDeAplicacion &t) {
    const Dinero neto = aplicado - descuento;
    if (t.monedaDocumento == t.monedaFila || t.tasaDocumento == 0 || !std::isfinite(t.tasaDocumento) ||
        !std::isfinite(t.tasaFila))
        return {neto, descuento};
    const auto aFila = [&t](Dinero x) { return Dinero::desdeDouble(x.aDouble() / t.tasaDocumento * t.tasaFila); };
    return {aFila(neto), aFila(descuento)};
}

} // namespace velmar
