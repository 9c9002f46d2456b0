// The payment step of a sale's save without windows: the instalments of a term, the decision
// before writing, and the header changes of an accepted counter payment.
#include "PasoDePago.h"
#include "FacturaDePrueba.h"

#include "BaseDePrueba.h"

#include <gtest/gtest.h>

using namespace velmar;

namespace {

using velmar::pruebas::facturas::d;

// Four decimals are written so that a fraction below the cent, such as 5.0050, shows in the
// comparison instead of being rounded away.
QStringList texto(const std::vector<Cuota> &cuotas) {
    QStringList r;
    for (const Cuota &c : cuotas)
        r << c.Fecha.toString(Qt::ISODate) + u' ' + c.Monto.aTexto(4);
    return r;
}

// Each expected entry is a date and an amount as texto() writes them, counted from the fixed start
// date of 2026-03-01.
struct CasoCuotas {
    const char *nombre, *total, *inicial;
    int cuotas, dias;
    QStringList esperadas;
};

// Each instalment is the financed amount divided and rounded to cents, and the last takes what is
// left. 100 / 3 gives 33.33 twice and 100 - 66.66 = 33.34; 200 / 3 gives 66.67 twice and 200 -
// 133.34 = 66.66. 10.0050 / 2 rounds to 5.00, so the last is 5.0050, the one amount allowed to
// carry more than two decimals.
const CasoCuotas casosCuotas[] = {
    {"TresCadaTreintaDiasTrasLaInicial",
     "1000.00",
     "100.00",
     3,
     30,
     {"2026-03-31 300.0000", "2026-04-30 300.0000", "2026-05-30 300.0000"}},
    {"ElRestoDelRedondeoVaEnLaUltima",
     "100.00",
     "0",
     3,
     30,
     {"2026-03-31 33.3300", "2026-04-30 33.3300", "2026-05-30 33.3400"}},
    {"LaMitadDeUnCentavoSubeYLaUltimaBaja",
     "200.00",
     "0",
     3,
     15,
     {"2026-03-16 66.6700", "2026-03-31 66.6700", "2026-04-15 66.6600"}},
    {"UnTotalConMasDeDosDecimalesSumaExacto", "10.0050", "0", 2, 7, {"2026-03-08 5.0000", "2026-03-15 5.0050"}},
    {"SinCuotasNoHayFilas", "500.00", "0", 0, 30, {}},
};

class CalculoDeCuotas : public ::testing::TestWithParam<CasoCuotas> {};

} // namespace

TEST_P(CalculoDeCuotas, FechasYMontosQueSumanElRestoExacto) {
    const CasoCuotas &c = GetParam();
    const auto cuotas = calcularCuotas(d(c.total), d(c.inicial), c.cuotas, c.dias, QDate(2026, 3, 1));
    EXPECT_EQ(texto(cuotas), c.esperadas);
    Dinero suma;
    for (const Cuota &q : cuotas)
        suma += q.Monto;
    // Without instalments the list is empty and adds up to 0, not to the 500 of that case, so the
    // sum is compared only when there are some.
    if (c.cuotas > 0) { EXPECT_EQ(suma, d(c.total) - d(c.inicial)); }
}

// The case name becomes part of the test name, so it has to be unique and limited to letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(Casos, CalculoDeCuotas, ::testing::ValuesIn(casosCuotas),
                         [](const auto &info) { return std::string(info.param.nombre); });

namespace {

using P = DecisionDePago::Paso;

// The type of message counts only for refusals, and monto is 0 unless the payment is asked for.
struct CasoPago {
    const char *nombre;
    SituacionDePago situacion;
    P paso;
    const char *mensaje; // refusals
    TipoMensaje tipo;
    const char *monto; // the amounts of the counter-payment dialog
};

SituacionDePago situacion(int dias, int cuotas, bool bloqueaContado, bool bloqueaCredito, int generadas,
                          const char *montoAPagar, const char *total) {
    // The sum of the instalments is left unset, which means it is not compared; conSuma() fills it
    // in for the cases that need it.
    return {dias, cuotas, bloqueaContado, bloqueaCredito, generadas, d(montoAPagar), d(total), std::nullopt};
}

// The same, with the instalment list adding up to `suma`.
SituacionDePago conSuma(SituacionDePago s, const char *suma) {
    s.SumaDeCuotas = d(suma);
    return s;
}

// With a sum given, it must equal the total less the down payment, compared in cents: 1000 - 100
// needs 900, so 1000 is refused, while 99.9999 rounds to 100.00 and passes. The amount asked for
// is the total in cash, or the down payment with instalments, rounded half up: 1180.4550 gives
// 1180.46 and 100.005 gives 100.01.
const CasoPago casosPago[] = {
    {"ContadoBloqueado", situacion(0, 1, true, false, 0, "0", "100"), P::Rechazar,
     "No es posible hacer una transacción de contado en este documento.", TipoMensaje::Advertencia, "0"},
    {"CreditoBloqueado", situacion(30, 1, false, true, 0, "0", "100"), P::Rechazar,
     "No es posible hacer una transacción de crédito en este documento.", TipoMensaje::Advertencia, "0"},
    {"ContadoPideElTotalADosDecimales", situacion(0, 1, false, true, 0, "0", "1180.4550"), P::PedirPago, "",
     TipoMensaje::Advertencia, "1180.46"},
    {"ContadoSinCuotasEnElTermino", situacion(0, 0, false, false, 0, "0", "50"), P::PedirPago, "",
     TipoMensaje::Advertencia, "50"},
    {"CreditoDeUnaCuotaSigueSinPedirLaLista", situacion(30, 1, true, false, 0, "0", "100"), P::Seguir, "",
     TipoMensaje::Advertencia, "0"},
    {"CuotasSinGenerar", situacion(30, 3, false, false, 1, "100", "1000"), P::Rechazar, "Genere las cuotas [Pagarés].",
     TipoMensaje::Informacion, "0"},
    {"CuotasConInicialPideLaInicial", situacion(30, 3, false, false, 3, "100.005", "1000"), P::PedirPago, "",
     TipoMensaje::Advertencia, "100.01"},
    {"CuotasSinInicialSigue", situacion(30, 3, false, false, 3, "0", "1000"), P::Seguir, "", TipoMensaje::Advertencia,
     "0"},
    {"CuotasDeUnTotalAnterior", conSuma(situacion(30, 3, false, false, 3, "0", "900"), "1000"), P::Rechazar,
     "Las cuotas no suman el monto a financiar. Genere las cuotas [Pagarés] de nuevo.", TipoMensaje::Advertencia, "0"},
    {"CuotasQueNoCuentanLaInicial", conSuma(situacion(30, 3, false, false, 3, "100", "1000"), "1000"), P::Rechazar,
     "Las cuotas no suman el monto a financiar. Genere las cuotas [Pagarés] de nuevo.", TipoMensaje::Advertencia, "0"},
    {"CuotasQueSumanLoAFinanciarPidenLaInicial", conSuma(situacion(30, 3, false, false, 3, "100", "1000"), "900"),
     P::PedirPago, "", TipoMensaje::Advertencia, "100"},
    {"CuotasACuatroDecimalesSumanAlCentavo", conSuma(situacion(30, 3, false, false, 3, "0", "100"), "99.9999"),
     P::Seguir, "", TipoMensaje::Advertencia, "0"},
};

class DecisionDelPago : public ::testing::TestWithParam<CasoPago> {};

} // namespace

TEST_P(DecisionDelPago, RechazaSigueOPideElPago) {
    const CasoPago &c = GetParam();
    const DecisionDePago r = validarPago(c.situacion);
    EXPECT_EQ(r.paso, c.paso);
    EXPECT_EQ(r.mensaje, QString::fromUtf8(c.mensaje));
    // When the sale goes on or asks for payment there is no message, so its type is not compared.
    if (c.paso == P::Rechazar) { EXPECT_EQ(r.tipo, c.tipo); }
    EXPECT_EQ(r.monto, d(c.monto));
}

INSTANTIATE_TEST_SUITE_P(Casos, DecisionDelPago, ::testing::ValuesIn(casosPago),
                         [](const auto &info) { return std::string(info.param.nombre); });

TEST(PagoDeMostrador, CambiaLaCabeceraYDaAparteElDocumentoDeLaFormaDePago) {
    // The amounts arrive as text. The 250.50 paid fills both MontoAPagar and EPagado, while the
    // 300 received stays apart in ERecibido.
    const CambiosDePago c =
        aplicarPagoDeMostrador({QStringLiteral("250.50"), QStringLiteral("300"), QStringLiteral("Ref 9"),
                                QStringLiteral("Tarjeta"), 27, QStringLiteral("Banco Sur")});
    QStringList campos;
    // Amounts are told from text by their variant type, so a field stored with the wrong type
    // would also print differently.
    for (const auto &[campo, valor] : c.campos)
        campos << campo + u'=' +
                      (valor.userType() == qMetaTypeId<Dinero>() ? valor.value<Dinero>().aTexto(2) : valor.toString());
    EXPECT_EQ(campos, (QStringList{"MontoAPagar=250.50", "EPagado=250.50", "ERecibido=300.00", "ReferenciaDePago=Ref 9",
                                   "FormaDePago=Tarjeta", "Banco=Banco Sur"}));
    // The document number travels outside the field list, so the caller has to apply it
    // separately.
    EXPECT_EQ(c.IdDocumentoDelPago, std::optional<int>(27));

    // Nothing chosen: form and bank stay as they were, and so does the document.
    const CambiosDePago cero = aplicarPagoDeMostrador({QStringLiteral("0.00"), {}, {}, {}, 0, {}});
    // Four fields remain because FormaDePago and Banco are left out when empty. The size is
    // asserted first, as the next line indexes into the list: position 2 is ERecibido, where empty
    // text becomes 0.
    ASSERT_EQ(cero.campos.size(), 4u);
    EXPECT_EQ(cero.campos[2].second.value<Dinero>(), Dinero());
    EXPECT_FALSE(cero.IdDocumentoDelPago);
    // A form that names no document switches nothing.
    EXPECT_FALSE(
        aplicarPagoDeMostrador({QStringLiteral("5"), {}, {}, QStringLiteral("Efectivo"), 0, {}}).IdDocumentoDelPago);
}
