// The electricity consumption study as a calculation: the kWh of a row, the tariff's bands on each
// side, and the feasibility with its payback.
#include "ConsumoElectrico.h"

#include <gtest/gtest.h>

using namespace velmar;

namespace {
Dinero d(const char *texto) { return *Dinero::desdeTexto(QLatin1String(texto)); }
} // namespace

TEST(ConsumoElectrico, LosKwhDelPeriodoCuentanAparatosEnterosPorWattsHorasYDias) {
    struct Caso {
        const char *cantidad, *watts, *horas, *dias, *kwh;
    };
    for (const Caso &c :
         {Caso{"4", "60", "10", "30", "72"}, Caso{"4", "15", "10", "30", "18"},
          // 4.9 appliances are 4.
          Caso{"4.9", "60", "10", "30", "72"}, Caso{"1", "100", "0", "30", "0"}, Caso{"2", "7.5", "8", "31", "3.72"}}) {
        SCOPED_TRACE(std::string(c.cantidad) + " x " + c.watts);
        EXPECT_EQ(kwhDelPeriodo(d(c.cantidad), d(c.watts), d(c.horas), d(c.dias)), d(c.kwh));
    }
}

TEST(ConsumoElectrico, LasBandasDeLaTarifaPrecianCadaLadoYElEstudioDaLaRecuperacion) {
    const TarifaElegida tarifa{
        d("25"),
        {{u'E', d("0"), d("200"), d("5")}, {u'E', d("201"), d("1000"), d("8")}, {u'C', d("201"), d("1000"), d("90")}}};
    struct Caso {
        const char *nombre;
        std::vector<FilaConsumo> filas;
        bool conTarifa;
        const char *total;
        // KA, KR, subtotal, fixed charge and total of each side, saved kWh and money.
        const char *ka, *kr, *subA, *fijoA, *totA, *subR, *fijoR, *totR, *ef, *reduccion;
        const char *recuperacion;
    };
    const Caso casos[] = {
        {"lamparas",
         {{d("72"), d("18"), true}},
         true,
         "500",
         "72",
         "18",
         "360",
         "25",
         "385",
         "90",
         "25",
         "115",
         "54",
         "270",
         "En 2 mes(es)"},
        // The appliance not replaced keeps consuming on the proposed side.
        {"sin reemplazo",
         {{d("150"), d("0"), false}},
         true,
         "100",
         "150",
         "150",
         "750",
         "25",
         "775",
         "750",
         "25",
         "775",
         "0",
         "0",
         ""},
        // 300 kWh fall in the second energy band and its fixed charge band.
        {"segunda banda",
         {{d("300"), d("150"), true}},
         true,
         "12000",
         "300",
         "150",
         "2400",
         "90",
         "2490",
         "750",
         "25",
         "775",
         "150",
         "1715",
         "En 7 mes(es)"},
        // Beyond every band: no energy charge, the tariff's fixed charge.
        {"fuera de bandas",
         {{d("1500"), d("100"), true}},
         true,
         "0",
         "1500",
         "100",
         "0",
         "25",
         "25",
         "500",
         "25",
         "525",
         "1400",
         "-500",
         ""},
        {"sin tarifa", {{d("72"), d("18"), true}}, false, "900", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", ""},
        {"sin filas", {}, true, "900", "0", "0", "0", "0", "0", "0", "0", "0", "0", "0", ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const ResultadoConsumo r =
            calcularConsumo(c.filas, c.conTarifa ? std::optional(tarifa) : std::nullopt, d(c.total));
        EXPECT_EQ(r.TotalPotenciaActual, d(c.ka));
        EXPECT_EQ(r.TotalPotenciaReemplazo, d(c.kr));
        EXPECT_EQ(r.SubtotalActual, d(c.subA));
        EXPECT_EQ(r.CargoFijoActual, d(c.fijoA));
        EXPECT_EQ(r.TotalConsumoActual, d(c.totA));
        EXPECT_EQ(r.SubtotalReemplazo, d(c.subR));
        EXPECT_EQ(r.CargoFijoReemplazo, d(c.fijoR));
        EXPECT_EQ(r.TotalConsumoReemplazo, d(c.totR));
        EXPECT_EQ(r.TotalPotenciaEF, d(c.ef));
        EXPECT_EQ(r.ReduccionEF, d(c.reduccion));
        EXPECT_EQ(r.InversionEF, d(c.total));
        EXPECT_EQ(r.RecuperacionEF, QString::fromUtf8(c.recuperacion));
    }
}

TEST(ConsumoElectrico, LaRecuperacionRedondeaAPeriodosEnterosConMiles) {
    struct Caso {
        const char *inversion, *ahorro, *texto;
    };
    // The saving comes from a band of 1 per kWh and no fixed charge, so the kWh saved are money.
    const TarifaElegida tarifa{d("0"), {{u'E', d("0"), d("100000"), d("1")}}};
    for (const Caso &c : {Caso{"12000", "1000", "En 12 mes(es)"}, Caso{"12600", "1000", "En 13 mes(es)"},
                          Caso{"12400", "1000", "En 12 mes(es)"}, Caso{"1500000", "1000", "En 1,500 mes(es)"},
                          Caso{"12000", "0", ""}}) {
        SCOPED_TRACE(std::string(c.inversion) + " / " + c.ahorro);
        const Dinero ahorro = d(c.ahorro);
        const ResultadoConsumo r = calcularConsumo({{d("5000"), d("5000") - ahorro, true}}, tarifa, d(c.inversion));
        EXPECT_EQ(r.ReduccionEF, ahorro);
        EXPECT_EQ(r.RecuperacionEF, QString::fromUtf8(c.texto));
    }
}
