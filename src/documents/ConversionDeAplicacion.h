#pragma once
// How an amount of a settling document (receipt, payment, note, returned cheque) reaches the row it
// settles, when the two are in different currencies. One rule serves applying, modifying and
// voiding, and it reads only what the application row and its header store, so a void takes back
// exactly what the application put on the row.
#include "Dinero.h"

#include <QString>

namespace velmar {

// The rates an application moves money with.
struct TasasDeAplicacion {
    QString monedaDocumento;  // the settling header's IdMoneda
    double tasaDocumento = 1; // and its Tasa (the catalogue rate or one the user typed)
    QString monedaFila;       // the application row's IdMoneda: the settled row's currency
    double tasaFila = 1;      // the application row's Tasa
    double tasaCompania = 1;  // TasaActual of the company currency (IdCMoneda); 1 when it has none
};

// An amount of the settling document in the settled row's currency:
// round4(round4(monto / tasaDocumento x tasaCompania) / tasaCompania x tasaFila); unchanged when the
// currencies are the same.
Dinero enMonedaDeLaFila(Dinero monto, const TasasDeAplicacion &t);

// What one application puts on the settled row, in that row's currency: the net part (Aplicado -
// Descuento) and the discount. The whole Aplicado is converted once and the discount on its own; the
// net part is the difference, so the rounding residual falls on it. A line that applies its whole
// converted balance (Aplicado = BalanceConv), with or without a discount, settles exactly the
// Balance it was loaded with, so no conversion remainder is left open or refused.
struct MontosEnFila {
    Dinero neto, descuento;
};
MontosEnFila montosEnFila(Dinero aplicado, Dinero descuento, Dinero balance, Dinero balanceConv,
                          const TasasDeAplicacion &t);

// What an application older than the stored SaldoFila and DescuentoFila put on its row, from the two
// rates it stores: round4(amount / tasaDocumento x tasaFila) for the net part and the discount each
// (tasaCompania is not used); unchanged in one currency.
MontosEnFila montosAnteriores(Dinero aplicado, Dinero descuento, const TasasDeAplicacion &t);

// An amount moved between two currencies by their current rates, through the company currency:
// round4(round4(monto / tasaOrigen x tasaCompania) / tasaCompania x tasaDestino). Loading open rows
// into a settling document and changing its currency use it.
Dinero convertirPorCompania(Dinero monto, double tasaOrigen, double tasaDestino, double tasaCompania);

} // namespace velmar
