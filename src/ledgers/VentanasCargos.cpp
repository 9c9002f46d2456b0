/*
 * Registers the two balance-charge windows and the mass-charge dialog, each with a factory that
 * runs only when called, so registering builds no window and does not yet ask for TDM::instance().
 */
#include "VentanasCargos.h"

#include "TDM.h"
#include "TfmCargoBalanceCxc.h"
#include "TfmCargoBalanceCxp.h"
#include "TfmDlgCargoABalance.h"
#include "TfmDlgEmailAll.h"
#include "TfmMasivoDeClientes.h"

namespace velmar {

void registrarVentanasCargos(RegistroVentanas &r) {
    Ventana cxc = ventana(TfmCargoBalanceCxc::IdVentana, "TfmCargoBalanceCxc", "Cargo a balance CXC");
    cxc.crear = [](QWidget *) -> QWidget * { return new TfmCargoBalanceCxc(TDM::instance()); };
    r.registrar(cxc);
    Ventana cxp = ventana(TfmCargoBalanceCxp::IdVentana, "TfmCargoBalanceCxp", "Cargo a balance CXP");
    cxp.crear = [](QWidget *) -> QWidget * { return new TfmCargoBalanceCxp(TDM::instance()); };
    r.registrar(cxp);
    // Created by the mass customer window, on the list its mass e-mail dialog keeps.
    Ventana masivo = ventana(-1, "TfmDlgCargoABalance", "Cargo a balance $", Apertura::Modal);
    // The owner supplies the customer list: qobject_cast gives null for a null owner or one of
    // another class, and the dialog then gets a null list. The dialog holds a pointer into the
    // owner's dlgEmail.
    masivo.crear = [](QWidget *duenio) -> QWidget * {
        auto *m = qobject_cast<TfmMasivoDeClientes *>(duenio);
        return new TfmDlgCargoABalance(TDM::instance(), m ? &m->dlgEmail->dxClientes : nullptr, duenio);
    };
    r.registrar(masivo);
}

} // namespace velmar
