/*
 * Registers the account inquiries and the posting dialog, each entry given its factory before it
 * is handed to the registry. The factories capture nothing and fetch TDM::instance() when they
 * run, so they stay valid after this function returns.
 */
#include "VentanasConsultas.h"

#include "TDM.h"
#include "TfmConsultaCuentas.h"
#include "TfmContabilidad.h"

namespace velmar {

void registrarVentanasConsultas(RegistroVentanas &r) {
    Ventana cxc = ventana(TfmConsultaCxc::IdVentana, "TfmConsultaCxc", "Consultas de cuentas por cobrar");
    cxc.crear = [](QWidget *) -> QWidget * { return new TfmConsultaCxc(TDM::instance()); };
    r.registrar(cxc);
    Ventana cxp = ventana(TfmConsultaCxp::IdVentana, "TfmConsultaCxp", "Consultas de cuentas por pagar");
    cxp.crear = [](QWidget *) -> QWidget * { return new TfmConsultaCxp(TDM::instance()); };
    r.registrar(cxp);
    Ventana contabilizar =
        ventana(TfmDlgContabilizar::IdVentana, "TfmDlgContabilizar", "Contabilizar", Apertura::Modal);
    // Only this factory passes its owner on to the window; the three inquiries ignore theirs and
    // are constructed without one.
    contabilizar.crear = [](QWidget *duenio) -> QWidget * { return new TfmDlgContabilizar(TDM::instance(), duenio); };
    r.registrar(contabilizar);
    Ventana contable = ventana(TfmConsultaContable::IdVentana, "TfmConsultaContable", "Consulta contable");
    contable.crear = [](QWidget *) -> QWidget * { return new TfmConsultaContable(TDM::instance()); };
    r.registrar(contable);
}

} // namespace velmar
