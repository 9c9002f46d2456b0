#include "ConversionDeAplicacion.h"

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
    if (t.monedaDocumento != t.monedaFila && descuento.esCero() && !aplicado.esCero() && aplicado == balanceConv)
        return {balance, Dinero()};
    return {enMonedaDeLaFila(aplicado - descuento, t), enMonedaDeLaFila(descuento, t)};
}

} // namespace velmar
