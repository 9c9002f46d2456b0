#pragma once
// The payment step of the invoice and point-of-sale save with its dialogs: the window binds these
// two and keeps what they give (header changes, the document of the payment form, instalments).
#include "PasoDePago.h"

#include <optional>
#include <vector>

class QWidget;

namespace velmar {

class TDM;

enum class ResultadoDelPago {
    Seguir,    // the save goes on; apply `cambios`
    Rechazado, // the refusal was shown
    Cancelado, // the counter payment was cancelled: the window puts the focus on its term box
};

// Refuses, goes on, or asks the counter payment of `ContactoNombre` for the amount the situation
// calls for. After an accepted payment `cambios` holds the header changes; otherwise it is empty.
ResultadoDelPago validarPagoDeVenta(TDM &tdm, QWidget *padre, const SituacionDePago &s, const QString &ContactoNombre,
                                    CambiosDePago &cambios);

struct PagaresAceptados {
    Dinero MontoAPagar; // the down payment typed in the dialog
    std::vector<Cuota> Cuotas;
};

// The instalment dialog for the header's date, total, down payment and term, starting from the
// window's `lista`. Nothing when it was not accepted: the window keeps its list as it was.
std::optional<PagaresAceptados> generarPagares(TDM &tdm, QWidget *padre, const QDate &Fecha, Dinero TotalGeneral,
                                               Dinero MontoAPagar, int Cuotas, int DiasVencimiento,
                                               const std::vector<Cuota> &lista);

} // namespace velmar
