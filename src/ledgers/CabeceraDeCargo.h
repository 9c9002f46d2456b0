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

// The rate text beside the currency: TasaL as "#,##0.00" and " x 1".
QString formatearTasa(double tasaL);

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
    QLabel *lblTasa;

    // Tasa of the header currency, TasaL as the user sees it, and the rate text.
    void ActualizarTasa();
    // The defaults of a new charge: server date, session currency and company, amount 0, the rate.
    void nuevoRegistro();
    // "Debe especificar la moneda." or "Debe especificar el término." when a box is empty; else empty.
    QString faltante() const;
    // The header's values for the engine.
    DatosCargo datos() const;
    int diasVencimiento() const;

private:
    TDM &tdm_;
    CargoABalance &motor_;
    ConjuntoDatos &datos_;
};

} // namespace velmar
