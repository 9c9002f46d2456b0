/*
 * Sets up the customer side of the balance charge window. The profile below gives the shared base
 * its texts, contact query and receipt types, and the constructor hides the fiscal type. After
 * that the base runs the charge, calling back here for the customer search and on activation.
 */
#include "TfmCargoBalanceCxc.h"

#include "ComboConsulta.h"
#include "TDM.h"
#include "TfmDlgBuscarCliente.h"

#include <QLabel>

namespace velmar {

namespace {
// The values are matched to the members of PerfilDeCargo by position, so they must keep that
// struct's order.
const PerfilDeCargo perfilCxc{true,
                              "fmCargoBalanceCxc",
                              "Cargo a balance CXC",
                              "CARGO A BALANCE CXC",
                              TfmCargoBalanceCxc::IdVentana,
                              "Cliente:",
                              200,
                              "Debe especificar el Cliente.",
                              "CargoBalanceCxc",
                              6,
                              "SELECT IdCliente, ClienteNombre, IdMoneda, IdTermino, IdVendedor, Direccion, IdPais, "
                              "IdEstado, IdCiudad, IdZip FROM Clientes WHERE IdCompania = :c AND IdCliente = :k",
                              "'01', '02', '03', '14', '15'"};
} // namespace

TfmCargoBalanceCxc::TfmCargoBalanceCxc(TDM &tdm, QWidget *padre) : TfmCargoBalance(tdm, perfilCxc, padre) {
    // The fiscal type is kept with the charge but not chosen here.
    cmbTipoCF->hide();
    lblTipoCF->hide();
    resize(655, 265);
}

std::optional<QString> TfmCargoBalanceCxc::buscar(int modo, const QString &texto) {
    const std::optional<ClienteBuscado> c = buscarCliente(tdm_, this, modo, texto);
    if (!c) return std::nullopt;
    return c->IdCliente;
}

void TfmCargoBalanceCxc::FormActivate() {
    TfmCargoBalance::FormActivate();
    if (cerrando_ || tdm_.VerificarTurno()) return;
    // Set before the close is queued, so a second activation in between does not ask for the shift
    // again.
    cerrando_ = true;
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

} // namespace velmar
