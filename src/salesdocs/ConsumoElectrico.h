#pragma once
// The electricity consumption study of a quotation: the kWh of each appliance in the period, the
// tariff bands that price the current and the proposed consumption, and the feasibility (kWh and
// money saved, investment and payback). Pure calculation; the dialog reads and writes the rows.
#include "Dinero.h"

#include <QString>
#include <optional>
#include <vector>

namespace velmar {

// One study row as the calculation needs it.
struct FilaConsumo {
    Dinero TotalPotenciaActual, TotalPotenciaReemplazo;
    bool conReemplazo = false;
};

// A band of `TarifaConsumoDetalle`: "E" prices each kWh, "C" is the fixed charge of the band.
struct BandaConsumo {
    QChar Tipo = u'E';
    Dinero Desde, Hasta, Valor;
};

struct TarifaElegida {
    Dinero CargoFijo;
    std::vector<BandaConsumo> Bandas; // in the order they are read
};

struct ResultadoConsumo {
    Dinero TotalPotenciaActual, TotalPotenciaReemplazo, SubtotalActual, SubtotalReemplazo, CargoFijoActual,
        CargoFijoReemplazo, TotalConsumoActual, TotalConsumoReemplazo, TotalPotenciaEF, ReduccionEF, InversionEF;
    // "En 12 mes(es)"; empty when nothing is saved (no period pays the investment back).
    QString RecuperacionEF;
};

// kWh of the period: the whole number of appliances x watts / 1000 x hours x days.
Dinero kwhDelPeriodo(Dinero cantidad, Dinero watts, Dinero horas, Dinero dias);

// Without a tariff (no distributor or tariff chosen) or without rows the consumption stays 0.
ResultadoConsumo calcularConsumo(const std::vector<FilaConsumo> &filas, const std::optional<TarifaElegida> &tarifa,
                                 Dinero totalGeneral);

} // namespace velmar
