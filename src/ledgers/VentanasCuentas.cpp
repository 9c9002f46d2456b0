#include "VentanasCuentas.h"

#include "TDM.h"
#include "TfmReciboDeIngreso.h"
#include "TfmReciboDePago.h"

namespace velmar {

void registrarVentanasCuentas(RegistroVentanas &r) {
    r.registrar(ventana(17, "TfmDlgContabilizar", "Contabilizar", Apertura::Modal));
    // The mass customer window creates it by class and runs it on its list.
    r.registrar(ventana(-1, "TfmDlgCargoABalance", "Cargo a balance $", Apertura::Modal));
    r.registrar(ventana(102, "TfmCargoBalanceCxp", "Cargo a balance CXP"));
    Ventana pago = ventana(TfmReciboDePago::IdVentana, "TfmReciboDePago", "Recibo de Pago");
    pago.crear = [](QWidget *) -> QWidget * { return new TfmReciboDePago(TDM::instance()); };
    r.registrar(pago);
    r.registrar(ventana(107, "TfmNotaDeCreditoSuplidor", "Nota de Crédito"));
    r.registrar(ventana(204, "TfmCargoBalanceCxc", "Cargo a balance CXC"));
    Ventana recibo = ventana(TfmReciboDeIngreso::IdVentana, "TfmReciboDeIngreso", "Recibo de Ingreso");
    recibo.crear = [](QWidget *) -> QWidget * { return new TfmReciboDeIngreso(TDM::instance()); };
    r.registrar(recibo);
    r.registrar(ventana(214, "TfmChequeDevuelto", "Cheque Devuelto"));
    r.registrar(ventana(215, "TfmRutaDeCobro", "Ruta de cobro"));
    r.registrar(ventana(600, "TfmConsultaCxp", "Consultas de cuentas por pagar"));
    r.registrar(ventana(601, "TfmConsultaCxc", "Consultas de cuentas por cobrar"));
    r.registrar(ventana(603, "TfmConsultaContable", "Consulta contable"));
}

} // namespace velmar
