#pragma once
// What the counter-payment dialog hands its caller after OK: the texts as typed and the chosen
// payment form and bank. The invoice, the point of sale, the receivables and the purchasing
// windows all read this.
#include <QString>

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

} // namespace velmar
