#pragma once
// The payment step of a sale's save, without windows: the instalments of a term, what the save
// does before it writes (refuse, go on or ask for the counter payment), and what an accepted
// counter payment changes in the header.
//
// Binding it in a window's save:
//     const DecisionDePago d = validarPago(situacion);
//     if (d.paso == DecisionDePago::Paso::Rechazar) { d.avisar(); return false; }
//     if (d.paso == DecisionDePago::Paso::PedirPago) {
//         TfmDlgPagoDinamico dlg(tdm, this);
//         if (dlg.Mostrar(nombre, {}, d.monto, d.monto) != QDialog::Accepted) { focus the term; return false; }
//         const CambiosDePago c = aplicarPagoDeMostrador(dlg.Pago());
//         for (const auto &[campo, valor] : c.campos) header.setValor(campo, valor);
//         if (c.IdDocumentoDelPago) idDocumentoDelPago = *c.IdDocumentoDelPago;
//     }
#include "Dinero.h"
#include "Mensajes.h"
#include "PagoDeMostrador.h"

#include <QDate>
#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace velmar {

// One instalment of a sale on a term with instalments.
struct Cuota {
    QDate Fecha;
    Dinero Monto;
    friend bool operator==(const Cuota &, const Cuota &) = default;
};

// "Calcular Cuotas": `Cuotas` instalments of TotalGeneral - Inicial, the first dated
// DiasVencimiento days after `fechaBase` and each next one that many days after the previous.
// Each is rounded to the cent and the last takes what rounding left over, so they add up to
// TotalGeneral - Inicial exactly (100.00 in 3: 33.33, 33.33, 33.34). None when Cuotas < 1.
std::vector<Cuota> calcularCuotas(Dinero TotalGeneral, Dinero Inicial, int Cuotas, int DiasVencimiento,
                                  const QDate &fechaBase);

// What the payment step knows of the document being saved.
struct SituacionDePago {
    int DiasVencimiento = 0;     // of the header's term; 0 is a cash term
    int Cuotas = 0;              // of the header's term
    bool BloqueaContado = false; // TDM::DocumentoBloqueaContado of the document
    bool BloqueaCredito = false; // TDM::DocumentoBloqueaCredito of the document
    int CuotasGeneradas = 0;     // rows in the document's instalment list
    Dinero MontoAPagar;          // the header's; with instalments, the down payment
    Dinero TotalGeneral;
    // What the instalment rows add up to; when given, it must be TotalGeneral - MontoAPagar.
    std::optional<Dinero> SumaDeCuotas;
};

struct DecisionDePago {
    enum class Paso {
        Rechazar,  // the save stops: show `mensaje`
        Seguir,    // the save goes on without asking
        PedirPago, // the counter-payment dialog, with `monto` as amount due and amount paid
    };
    Paso paso = Paso::Seguir;
    QString mensaje;
    TipoMensaje tipo = TipoMensaje::Advertencia; // each refusal has one button, Abort
    Dinero monto;
    // Shows the refusal through the message seam.
    void avisar() const;
};

DecisionDePago validarPago(const SituacionDePago &s);
// The refusal of instalments that no longer add up to the amount to finance.
QString cuotasQueNoSuman();

// An accepted counter payment applied to the header.
struct CambiosDePago {
    // (header field, value), in order: MontoAPagar, EPagado, ERecibido, ReferenciaDePago, then
    // FormaDePago and Banco only when chosen. Amounts are Dinero values.
    std::vector<std::pair<QString, QVariant>> campos;
    // The document this one save numbers and writes the sale under (series, NCF rule, header,
    // receivables and lines) when the payment form names one. It is kept apart from the work id:
    // the work rows stay under the work id and the document they were opened with, and the window
    // forgets this id when the next document starts.
    std::optional<int> IdDocumentoDelPago;
};

// The dialog accepts only numbers as the amounts; an empty amount received counts as 0.
CambiosDePago aplicarPagoDeMostrador(const PagoDeMostrador &pago);

} // namespace velmar
