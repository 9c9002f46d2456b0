/*
 * Connects the general sales document window to the order's own rules: orden_ works on the same
 * motor_ as the window and decides what can be saved, loaded or imported. Both ways of loading,
 * change and quotation import, search first, clear the window with NuevoDocumento and call
 * mostrarCargado only when the load succeeds.
 */
#include "TfmOrdenDeVenta.h"

#include "Derechos.h"
#include "EntregasEntreVentanas.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmMain.h"

#include <QAction>

namespace velmar {

// salida_ is built from *impresion_, so impresion_ has to stay declared before it in the class;
// members are also destroyed in reverse, so the output goes before the data it refers to.
TfmOrdenDeVenta::TfmOrdenDeVenta(TDM &tdm, QWidget *padre)
    : TfmDocumentoVenta(tdm, perfilOrdenDeVenta, padre), orden_(motor_),
      impresion_(
          std::make_unique<ImpresionDeCotizacion>(tdm.Velmar(), tdm.Sesion, QStringLiteral("ORDEN DE VENTA"), true)),
      salida_(std::make_unique<SalidaDeDocumento>(tdm, *impresion_, perfil().ventana())) {
    salida_->registrar = false;
    for (QAction *a : {dxCotizacion, dxGuia})
        PonerEnBarra(a);
    // An order goes to no queue.
    ocultar({cmbCola});
    // An arrow key ends an order's line too.
    rejilla_->agregarDesde(QStringLiteral("PctDescuento"), true);
}

std::variant<int, RechazoDeEstado> TfmOrdenDeVenta::grabarTrabajo() {
    auto r = orden_.grabar();
    if (auto *rechazo = std::get_if<RechazoDeEstado>(&r)) return std::move(*rechazo);
    return std::get<OrdenGuardada>(r).IdOrden;
}

ResultadoSalida TfmOrdenDeVenta::ImprimirDocumento(int IdOrden) {
    return salida_->Imprimir(OrdenDeVenta::IdDocumento, IdOrden, windowTitle());
}

void TfmOrdenDeVenta::sbModificarClick() {
    const auto id = buscarGuardado(Operacion::Modificar);
    if (!id) return;
    NuevoDocumento();
    // NuevoDocumento has already run, so a failed load leaves a new document in the window, not
    // the previous one.
    if (!orden_.cargarDocumento(id->id)) return;
    mostrarCargado(false);
    TfmDatosTrn::sbModificarClick();
}

void TfmOrdenDeVenta::sbAnularClick() {
    const auto id = buscarGuardado(Operacion::Anular);
    if (!id || !Mensajes::confirmar(QStringLiteral("Seguro desea anular este documento?"))) return;
    anularGuardado(*id);
}

void TfmOrdenDeVenta::dxCotizacionClick() {
    if (EnProceso()) return;
    if (!EsNuevo())
        return Mensajes::advertencia(
            QStringLiteral("Para importar una Cotización debe realizarse en una nueva orden de venta."));
    // Lines are given up before the search, so cancelling the search afterwards does not bring
    // them back.
    if (hayLineas()) {
        if (!Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return;
        NuevoDocumento();
    }
    const std::optional<int> id = buscarDeTipo(OrdenDeVenta::IdCotizacion);
    if (!id) return;
    // Checked before the second NuevoDocumento, so a refused quotation does not clear what the
    // header holds.
    if (const auto rechazo = orden_.verificarCotizacion(*id)) return rechazo->mostrar();
    NuevoDocumento();
    if (orden_.importarCotizacion(*id)) mostrarCargado(false);
}

void TfmOrdenDeVenta::dxGuiaClick() {
    if (EnProceso()) return;
    // The tracking of the waybill the reference names.
    mostrarGuiaDeDocumento(dxReferencia->text());
}

} // namespace velmar
