#pragma once
// What the counter-payment dialog hands its caller after OK: the texts as typed and the chosen
// payment form and bank. The invoice, the point of sale, the receivables and the purchasing
// windows all read this.
#include "Conexion.h"

#include <QString>
#include <optional>
#include <vector>

namespace velmar {

struct PagoDeMostrador {
    QString MontoAPagar;
    QString Recibido;
    QString ReferenciaDePago;
    // Empty when no payment form was chosen; FIdDocumento is then 0.
    QString FormaDePago;
    // The document a sale paid with this form is written under; 0 for none.
    int FIdDocumento = 0;
    // Empty when no bank was chosen.
    QString Banco;
};

// A payment form as the dialog offers it.
struct FormaDePagoOfrecida {
    QString FormaDePago;
    int FIdDocumento = 0;
    bool EsEfectivo = false;
};

// Every payment form in the dialog's order, the same on every backend: cash forms first, then by
// their order (forms without one first) and name.
std::vector<FormaDePagoOfrecida> formasDePagoOfrecidas(db::Conexion &cx);
// The form the dialog proposes among `formas` (in that order): the first one when it is a cash
// form, whatever its name.
std::optional<QString> efectivoPropuesto(const std::vector<FormaDePagoOfrecida> &formas);

} // namespace velmar
