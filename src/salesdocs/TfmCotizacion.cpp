/*
 * Drives the quotation window: it starts, saves, prints, e-mails, loads, versions, duplicates and
 * voids quotations. The steps on the quotation itself go to cotizacion_, which works on the engine
 * motor_ of the base window, while salida_ prints or mails through impresion_. Loading, versioning
 * and duplicating share one path: pick a saved quotation, clear the window with NuevoDocumento,
 * let cotizacion_ fill it, then show it. E-mail is an ordinary print run with EnviarPorEmail
 * raised.
 */
#include "TfmCotizacion.h"
#include "AlSalir.h"

#include "Conexion.h"
#include "Derechos.h"
#include "GrillaLineas.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmDlgConsumoElectrico.h"
#include "TfmMain.h"

#include <QAction>

namespace velmar {

// salida_ is built on *impresion_, so impresion_ has to stay declared before it in the class.
TfmCotizacion::TfmCotizacion(TDM &tdm, QWidget *padre)
    : TfmDocumentoVenta(tdm, perfilCotizacion, padre), cotizacion_(motor_),
      impresion_(std::make_unique<ImpresionDeCotizacion>(tdm.Velmar(), tdm.Sesion)),
      salida_(std::make_unique<SalidaDeDocumento>(tdm, *impresion_, perfil().ventana())) {
    dxCalcConsumo = nuevoItem("dxCalcConsumo", QStringLiteral("Calc. Consumo"), [this] { dxCalcConsumoClick(); });
    for (QAction *a : {TfmDatosTrn::dxEmail, dxCrearVesion, dxDuplicar, dxImportacion, dxCalcConsumo})
        PonerEnBarra(a);
}

ResultadoNuevaOrden TfmCotizacion::empezarDocumento() {
    EnviarPorEmail = false;
    return cotizacion_.nuevoDocumento();
}

std::variant<int, RechazoDeEstado> TfmCotizacion::grabarTrabajo() {
    auto r = cotizacion_.grabar();
    if (auto *rechazo = std::get_if<RechazoDeEstado>(&r)) return std::move(*rechazo);
    return std::get<CotizacionGrabada>(r).IdOrden;
}

ResultadoSalida TfmCotizacion::ImprimirDocumento(int IdOrden) {
    // The flag is lowered before the mail goes out, so one request mails one document and the next
    // print goes to the printer path again.
    if (EnviarPorEmail) {
        EnviarPorEmail = false;
        return salida_->EnviarPorEmail(Cotizacion::IdDocumento, IdOrden, this);
    }
    return salida_->Imprimir(Cotizacion::IdDocumento, IdOrden, windowTitle());
}

void TfmCotizacion::dxEmailClick() {
    if (EnProceso()) return;
    const auto email = mientras(EnviarPorEmail, true);
    dxImprimir->trigger();
}

void TfmCotizacion::dxCalcConsumoClick() {
    if (EnProceso() || !qrDatos->editando()) return;
    if (qrDetalle->editando()) qrDetalle->grabar();
    TfmDlgConsumoElectrico dialogo(tdm_, *this, this);
    // A loaded quotation keeps its study under its own id; a new one under the id it will be saved with.
    dialogo.Mostrar(Cotizacion::IdDocumento, motor_.idGuardado().value_or(motor_.IdOrden()));
}

void TfmCotizacion::sbModificarClick() {
    const auto id = buscarGuardado(Operacion::Modificar);
    if (!id) return;
    // The window is cleared only once a quotation has been picked; giving up the search leaves the
    // current document as it was. If the load then fails, the new empty document stays.
    NuevoDocumento();
    if (!cotizacion_.cargarDocumento(id->id)) return;
    mostrarCargado(true);
    TfmDatosTrn::sbModificarClick();
}

void TfmCotizacion::dxCrearVesionClick() {
    const auto id = buscarGuardado(Operacion::Modificar);
    if (!id) return;
    NuevoDocumento();
    if (cotizacion_.crearVersion(id->id)) mostrarCargado(false);
}

void TfmCotizacion::dxDuplicarClick() {
    const auto id = buscarGuardado(Operacion::Modificar);
    if (!id) return;
    NuevoDocumento();
    if (cotizacion_.duplicarDocumento(id->id)) mostrarCargado(false);
}

void TfmCotizacion::sbAnularClick() {
    const auto id = buscarGuardado(Operacion::Anular);
    if (!id) return;
    if (!Mensajes::confirmar(QStringLiteral("Seguro desea anular este documento ") + cotizacion_.strNumero(id->id) +
                             QStringLiteral(" ?")))
        return;
    anularGuardado(*id);
}

} // namespace velmar
