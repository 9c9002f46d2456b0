/*
 * Runs the payment step of a sale: validarPago judges the situation first, and the counter payment
 * dialog opens just for its PedirPago answer. generarPagares is a separate step that fills the
 * instalment dialog and reads it back. Neither function touches the sale itself; what the user
 * accepted goes back to the caller.
 */
#include "PasoDePagoVenta.h"

#include "ConjuntoDatos.h"
#include "TfmDlgPagares.h"
#include "TfmDlgPagoDinamico.h"

#include <QLineEdit>
#include <QSpinBox>

namespace velmar {

ResultadoDelPago validarPagoDeVenta(TDM &tdm, QWidget *padre, const SituacionDePago &s, const QString &ContactoNombre,
                                    CambiosDePago &cambios) {
    cambios = {};
    const DecisionDePago d = validarPago(s);
    switch (d.paso) {
    case DecisionDePago::Paso::Rechazar:
        d.avisar();
        return ResultadoDelPago::Rechazado;
    case DecisionDePago::Paso::Seguir:
        return ResultadoDelPago::Seguir;
    case DecisionDePago::Paso::PedirPago:
        break;
    }
    TfmDlgPagoDinamico dlg(tdm, padre);
    // A cancelled dialog leaves here before `cambios` is filled, so it stays as emptied at the
    // top.
    if (dlg.Mostrar(ContactoNombre, {}, d.monto, d.monto) != QDialog::Accepted) return ResultadoDelPago::Cancelado;
    cambios = aplicarPagoDeMostrador(dlg.Pago());
    return ResultadoDelPago::Seguir;
}

std::optional<PagaresAceptados> generarPagares(TDM &tdm, QWidget *padre, const QDate &Fecha, Dinero TotalGeneral,
                                               Dinero MontoAPagar, int Cuotas, int DiasVencimiento,
                                               const std::vector<Cuota> &lista) {
    TfmDlgPagares dlg(tdm, padre);
    // Every field is set before Mostrar, because the dialog calculates from them when it is first
    // shown.
    dlg.FechaBase = Fecha;
    dlg.txtTotalGeneral->setText(TotalGeneral.aTexto(2));
    dlg.txtInicial->setText(MontoAPagar.aTexto(2));
    dlg.seCuotas->setValue(Cuotas);
    dlg.seDiasVencimiento->setValue(DiasVencimiento);
    dlg.setTabla(lista);
    // nullopt means cancelled, which the caller can tell from an accepted but empty list.
    if (dlg.Mostrar() != QDialog::Accepted) return std::nullopt;
    // Sound: OK accepts only an amount (or nothing, which is 0).
    return PagaresAceptados{leerImporte(dlg.txtInicial->text()).value_or(Dinero()), dlg.Tabla()};
}

} // namespace velmar
