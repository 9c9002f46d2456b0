/*
 * Compares the electricity cost of a customer's present appliances with that of the proposed
 * replacements. kwhDelPeriodo gives the consumption of one appliance entry; calcularConsumo adds
 * up the rows, prices both sums under the same tariff and derives the saving and the payback time.
 */
#include "ConsumoElectrico.h"

#include "Formato.h"

namespace velmar {

// Drops the fraction of the quantity first: 2.7 units of 100 W, 5 hours a day for 30 days, count
// as 2 and give 30 kWh.
Dinero kwhDelPeriodo(Dinero cantidad, Dinero watts, Dinero horas, Dinero dias) {
    const Dinero enteros = Dinero::desdeCrudo(cantidad.crudo() / Dinero::Escala * Dinero::Escala);
    return enteros * watts / Dinero(1000) * horas * dias;
}

namespace {

// The first band of the kind holding the kWh taken as a whole number.
const BandaConsumo *banda(const TarifaElegida &t, QChar tipo, Dinero k) {
    // Bands are compared in whole kWh, so 100.6 counts as 100 and does not fall between bands
    // 0-100 and 101-200.
    const Dinero entero = Dinero::desdeCrudo(k.crudo() / Dinero::Escala * Dinero::Escala);
    for (const BandaConsumo &b : t.Bandas)
        if (b.Tipo == tipo && b.Desde <= entero && entero <= b.Hasta) return &b;
    return nullptr;
}

struct Lado {
    Dinero subtotal, cargoFijo, total;
};

// One band's rate applies to all the kWh, fraction included: 150.5 kWh in a band at 5 cost 752.50.
// Without an energy band the subtotal stays zero; without a fixed-charge band the tariff's own
// CargoFijo is used.
Lado precio(const TarifaElegida &t, Dinero k) {
    Lado l;
    if (const BandaConsumo *e = banda(t, u'E', k)) l.subtotal = e->Valor * k;
    const BandaConsumo *c = banda(t, u'C', k);
    l.cargoFijo = c ? c->Valor : t.CargoFijo;
    l.total = l.subtotal + l.cargoFijo;
    return l;
}

} // namespace

ResultadoConsumo calcularConsumo(const std::vector<FilaConsumo> &filas, const std::optional<TarifaElegida> &tarifa,
                                 Dinero totalGeneral) {
    ResultadoConsumo r;
    if (tarifa && !filas.empty()) {
        for (const FilaConsumo &f : filas) {
            r.TotalPotenciaActual += f.TotalPotenciaActual;
            // An appliance that is not replaced keeps consuming.
            r.TotalPotenciaReemplazo += f.conReemplazo ? f.TotalPotenciaReemplazo : f.TotalPotenciaActual;
        }
        const Lado actual = precio(*tarifa, r.TotalPotenciaActual);
        const Lado propuesto = precio(*tarifa, r.TotalPotenciaReemplazo);
        r.SubtotalActual = actual.subtotal;
        r.CargoFijoActual = actual.cargoFijo;
        r.TotalConsumoActual = actual.total;
        r.SubtotalReemplazo = propuesto.subtotal;
        r.CargoFijoReemplazo = propuesto.cargoFijo;
        r.TotalConsumoReemplazo = propuesto.total;
    }
    r.TotalPotenciaEF = r.TotalPotenciaActual - r.TotalPotenciaReemplazo;
    r.ReduccionEF = r.TotalConsumoActual - r.TotalConsumoReemplazo;
    // An investment of 12,000 with a saving of 800 reads "En 15 mes(es)"; otherwise the text stays
    // empty.
    r.InversionEF = totalGeneral;
    // Without a saving no number of periods pays the investment back.
    if (r.ReduccionEF > Dinero())
        r.RecuperacionEF = QStringLiteral("En ") +
                           formatear(QVariant::fromValue(r.InversionEF / r.ReduccionEF), QStringLiteral("#,##0")) +
                           QStringLiteral(" mes(es)");
    return r;
}

} // namespace velmar
