/*
 * Works out the payment side of a sale from plain values, with one message box as its only contact
 * with the screen. validarPago turns the document's situation into a decision, which avisar shows
 * if it is a refusal; when the decision asks for payment, the accepted dialog goes through
 * aplicarPagoDeMostrador to become header changes. calcularCuotas makes the instalments whose sum
 * validarPago later compares with the financed amount.
 */
#include "PasoDePago.h"

#include "Conexion.h"
#include "ConjuntoDatos.h"

namespace velmar {

std::vector<Cuota> calcularCuotas(Dinero TotalGeneral, Dinero Inicial, int Cuotas, int DiasVencimiento,
                                  const QDate &fechaBase) {
    std::vector<Cuota> r;
    if (Cuotas < 1) return r;
    const Dinero resto = TotalGeneral - Inicial;
    // To the cent, half away from zero, straight from the exact amount (no rounding twice).
    const int64_t centavo = Dinero::Escala / 100;
    // One cent in raw units times the number of instalments, so dividing the raw amount by it
    // gives whole cents per instalment.
    const int64_t divisor = int64_t(Cuotas) * centavo;
    const int64_t crudo = resto.crudo();
    // Integer division drops the fraction, so half the divisor is added first, with the sign of
    // the amount. 200.00 in 3 gives 6667 cents, that is 66.67.
    const int64_t centavos = (crudo + (crudo < 0 ? -divisor / 2 : divisor / 2)) / divisor;
    const Dinero cuota = Dinero::desdeCrudo(centavos * centavo);
    r.reserve(size_t(Cuotas));
    QDate fecha = fechaBase;
    Dinero asignado;
    for (int i = 0; i < Cuotas; ++i) {
        // Counts calendar days from the previous date, not months: 30 days from 1 March give 31
        // March and then 30 April.
        fecha = fecha.addDays(DiasVencimiento);
        // The last instalment is what remains, not the rounded share: 200.00 in 3 ends with 200.00
        // - 133.34 = 66.66. A single instalment is the whole amount, unrounded.
        const Dinero monto = i + 1 < Cuotas ? cuota : resto - asignado;
        asignado += monto;
        r.push_back({fecha, monto});
    }
    return r;
}

void DecisionDePago::avisar() const {
    if (paso == Paso::Rechazar) Mensajes::preguntar(tipo, mensaje, QMessageBox::Abort);
}

QString cuotasQueNoSuman() {
    return QStringLiteral("Las cuotas no suman el monto a financiar. Genere las cuotas [Pagarés] de nuevo.");
}

DecisionDePago validarPago(const SituacionDePago &s) {
    using P = DecisionDePago::Paso;
    // Only the days decide between cash and credit; the number of instalments plays no part. The
    // blocks are tested first, so a forbidden term is refused before any payment is asked for.
    const bool contado = s.DiasVencimiento == 0;
    if (contado && s.BloqueaContado)
        return {P::Rechazar,
                QStringLiteral("No es posible hacer una transacción de contado en este documento."),
                TipoMensaje::Advertencia,
                {}};
    if (!contado && s.BloqueaCredito)
        return {P::Rechazar,
                QStringLiteral("No es posible hacer una transacción de crédito en este documento."),
                TipoMensaje::Advertencia,
                {}};
    if (s.Cuotas < 2) {
        // Without instalments, credit goes on with no payment and cash asks for the whole total.
        if (!contado) return {};
        return {P::PedirPago, {}, TipoMensaje::Advertencia, s.TotalGeneral.redondear(2)};
    }
    if (s.CuotasGeneradas < 2)
        return {P::Rechazar, QStringLiteral("Genere las cuotas [Pagarés]."), TipoMensaje::Informacion, {}};
    // Instalments generated before the total changed would leave the initial row owing the
    // difference, even a negative one.
    if (s.SumaDeCuotas && (*s.SumaDeCuotas - (s.TotalGeneral - s.MontoAPagar)).redondear(2) != Dinero())
        return {P::Rechazar, cuotasQueNoSuman(), TipoMensaje::Advertencia, {}};
    // Here the amount is the down payment: with a total of 1000.00, rows adding up to 800.00 and
    // 200.00 down, the dialog asks for 200.00. With nothing down the save goes on unasked.
    if (s.MontoAPagar > Dinero()) return {P::PedirPago, {}, TipoMensaje::Advertencia, s.MontoAPagar.redondear(2)};
    return {};
}

CambiosDePago aplicarPagoDeMostrador(const PagoDeMostrador &pago) {
    // Sound: the dialog's OK takes only amounts (what was received may be empty, which is 0).
    auto monto = [](const QString &texto) { return QVariant::fromValue(leerImporte(texto).value_or(Dinero())); };
    CambiosDePago c;
    const QVariant pagado = monto(pago.MontoAPagar);
    c.campos = {{QStringLiteral("MontoAPagar"), pagado},
                {QStringLiteral("EPagado"), pagado},
                {QStringLiteral("ERecibido"), monto(pago.Recibido)},
                {QStringLiteral("ReferenciaDePago"), pago.ReferenciaDePago}};
    if (!pago.FormaDePago.isEmpty()) {
        c.campos.emplace_back(QStringLiteral("FormaDePago"), pago.FormaDePago);
        // The document is looked at only when a payment form was chosen, and an id of 0 or less
        // names none.
        if (pago.FIdDocumento > 0) c.IdDocumentoDelPago = pago.FIdDocumento;
    }
    if (!pago.Banco.isEmpty()) c.campos.emplace_back(QStringLiteral("Banco"), pago.Banco);
    return c;
}

} // namespace velmar
