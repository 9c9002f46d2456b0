#pragma once
// The boxes every balance charge shares, single or mass: date, currency with its rate, amount,
// reference, term and salesperson, bound to the charge's header record, with the rate reading and
// the currency and term checks of a save.
#include "CargoABalance.h"
#include "ConjuntoDatos.h"

#include <vector>

class QLabel;
class QLineEdit;
class QWidget;

namespace velmar {

class CajaFecha;
class CajaNumero;
class CascadaListas;
class ComboConsulta;
class EnlaceDatos;
class TDM;

// Every field of a charge's header record (the mass charge leaves the contact ones empty).
std::vector<Campo> camposDeCargo();

class CabeceraDeCargo {
public:
    // Builds the boxes as children of `padre`, in their tab order.
    CabeceraDeCargo(TDM &tdm, CargoABalance &motor, ConjuntoDatos &datos, EnlaceDatos &enlace, CascadaListas &listas,
                    QWidget *padre);

    CajaFecha *dxFecha;
    ComboConsulta *cmbMoneda, *cmbTermino, *cmbVendedor;
    CajaNumero *txtMonto;
    QLineEdit *dxReferencia;
    // "Tasa =": the rate as the user sees it (TasaL), typed over to save the charge at another
    // rate; the label after it says " x 1".
    CajaNumero *txtTasa;
    QLabel *lblTasa;

    // Tasa of the header currency, TasaL as the user sees it, and the rate text.
    void ActualizarTasa();
    // Shows TasaL in the rate box.
    void mostrarTasa();
    // The defaults of a new charge: server date, session currency and company, amount 0, the rate.
    void nuevoRegistro();
    // "Debe especificar la moneda." or "Debe especificar el término." when a box is empty; else empty.
    QString faltante() const;
    // The header's values for the engine.
    DatosCargo datos() const;
    int diasVencimiento() const;

private:
    // Leaving the rate box with a rate: TasaL as typed, Tasa from it, kept at the save.
    void tasaEscrita();

    TDM &tdm_;
    CargoABalance &motor_;
    ConjuntoDatos &datos_;
    bool tasaEscrita_ = false;
};

} // namespace velmar
