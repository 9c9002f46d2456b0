/*
 * Registers the accounts windows in one pass over the registry it is given. Settling documents and
 * the collection route get a factory here. The charges, inquiries and posting dialog are first
 * entered with no factory, then registered again under the same class names by
 * registrarVentanasCargos and registrarVentanasConsultas, which supply one. Each helper therefore
 * runs after the bare entries it completes.
 */
#include "VentanasCuentas.h"

#include "TDM.h"
#include "TfmChequeDevuelto.h"
#include "TfmNotaDeCreditoSuplidor.h"
#include "TfmNotasDeCliente.h"
#include "TfmReciboDeIngreso.h"
#include "TfmReciboDePago.h"
#include "TfmRutaDeCobro.h"
#include "VentanasCargos.h"
#include "VentanasConsultas.h"

namespace velmar {

void registrarVentanasCuentas(RegistroVentanas &r) {
    // No crear is set here; the entry with a factory comes from registrarVentanasConsultas at the
    // end. Title and opening mode are written in both places, so a change to one must be repeated
    // in the other.
    r.registrar(ventana(17, "TfmDlgContabilizar", "Contabilizar", Apertura::Modal));
    // The mass customer window creates it by class and runs it on its list.
    r.registrar(ventana(-1, "TfmDlgCargoABalance", "Cargo a balance $", Apertura::Modal));
    r.registrar(ventana(102, "TfmCargoBalanceCxp", "Cargo a balance CXP"));
    Ventana pago = ventana(TfmReciboDePago::IdVentana, "TfmReciboDePago", "Recibo de Pago");
    pago.crear = [](QWidget *) -> QWidget * { return new TfmReciboDePago(TDM::instance()); };
    r.registrar(pago);
    Ventana nota = ventana(TfmNotaDeCreditoSuplidor::IdVentana, "TfmNotaDeCreditoSuplidor", "Nota de Crédito");
    nota.crear = [](QWidget *) -> QWidget * { return new TfmNotaDeCreditoSuplidor(TDM::instance()); };
    r.registrar(nota);
    r.registrar(ventana(204, "TfmCargoBalanceCxc", "Cargo a balance CXC"));
    // Must stay below the three bare charge entries: moved above them, the entries without a
    // factory would be the later ones.
    registrarVentanasCargos(r); // the balance charges registered above, built
    Ventana recibo = ventana(TfmReciboDeIngreso::IdVentana, "TfmReciboDeIngreso", "Recibo de Ingreso");
    recibo.crear = [](QWidget *) -> QWidget * { return new TfmReciboDeIngreso(TDM::instance()); };
    r.registrar(recibo);
    Ventana cheque = ventana(TfmChequeDevuelto::IdVentana, "TfmChequeDevuelto", "Cheque Devuelto");
    cheque.crear = [](QWidget *) -> QWidget * { return new TfmChequeDevuelto(TDM::instance()); };
    r.registrar(cheque);
    Ventana ruta = ventana(TfmRutaDeCobro::IdVentana, "TfmRutaDeCobro", "Ruta de cobro");
    ruta.crear = [](QWidget *) -> QWidget * { return new TfmRutaDeCobro(TDM::instance()); };
    r.registrar(ruta);
    // These three carry literal ids, while their second registration takes the id from each
    // class's IdVentana, so the two have to agree.
    r.registrar(ventana(600, "TfmConsultaCxp", "Consultas de cuentas por pagar"));
    r.registrar(ventana(601, "TfmConsultaCxc", "Consultas de cuentas por cobrar"));
    r.registrar(ventana(603, "TfmConsultaContable", "Consulta contable"));
    Ventana credito = ventana(TfmNotaDeCredito::IdVentana, "TfmNotaDeCredito", "Nota de Crédito");
    credito.crear = [](QWidget *) -> QWidget * { return new TfmNotaDeCredito(TDM::instance()); };
    r.registrar(credito);
    Ventana debito = ventana(TfmNotaDeDebito::IdVentana, "TfmNotaDeDebito", "Nota de Débito");
    debito.crear = [](QWidget *) -> QWidget * { return new TfmNotaDeDebito(TDM::instance()); };
    r.registrar(debito);
    registrarVentanasConsultas(r); // the inquiries registered above, built
}

} // namespace velmar
