#include "TfmCotizacion.h"

#include "Conexion.h"
#include "Derechos.h"
#include "GrillaLineas.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmDlgConsumoElectrico.h"
#include "TfmMain.h"

#include <QAction>

namespace velmar {

TfmCotizacion::TfmCotizacion(TDM &tdm, QWidget *padre)
    : TfmDocumentoVenta(tdm, perfilCotizacion, padre), cotizacion_(motor_),
      impresion_(std::make_unique<ImpresionDeCotizacion>(tdm.Velmar(), tdm.Sesion)),
      salida_(std::make_unique<SalidaDeDocumento>(tdm, *impresion_, perfil().ventana())) {
    dxCalcConsumo = new QAction(QStringLiteral("Calc. Consumo"), this);
    dxCalcConsumo->setObjectName(QStringLiteral("dxCalcConsumo"));
    connect(dxCalcConsumo, &QAction::triggered, this, [this] { dxCalcConsumoClick(); });
    for (QAction *a : {TfmDatosTrn::dxEmail, dxCrearVesion, dxDuplicar, dxImportacion, dxCalcConsumo})
        PonerEnBarra(a);
}

ResultadoNuevaOrden TfmCotizacion::empezarDocumento() {
    EnviarPorEmail = false;
    return cotizacion_.nuevoDocumento();
}

void TfmCotizacion::fallo(const std::exception &e) { FalloDelProceso(e); }

bool TfmCotizacion::Grabar() {
    if (EnProceso() || !qrDatos->editando()) return false;
    if (qrDetalle->editando()) qrDetalle->grabar();
    if (!qrDatos->grabar()) return false;
    qrDatos->editar();
    const auto guardia = control.procesar();
    if (const std::optional<QString> rechazo = cotizacion_.validar()) {
        AbrirLineas();
        Mensajes::advertencia(*rechazo);
        return false;
    }
    tdm_.Pantalla = QStringLiteral("Cotizacion");
    tdm_.Actividad = QStringLiteral("Grabando");
    std::variant<CotizacionGrabada, RechazoDeEstado> r;
    try {
        r = cotizacion_.grabar();
        if (const auto *rechazo = std::get_if<RechazoDeEstado>(&r)) {
            rechazo->mostrar();
            return false;
        }
    } catch (const std::exception &e) {
        fallo(e);
        return false;
    }
    // The saved document prints after the commit, before the window moves on to a new one.
    if (std::exchange(ImprimirAlGrabar, false)) ImprimirDocumento(std::get<CotizacionGrabada>(r).IdOrden);
    NuevoDocumento();
    return true;
}

ResultadoSalida TfmCotizacion::ImprimirDocumento(int IdOrden) {
    if (EnviarPorEmail) {
        EnviarPorEmail = false;
        return salida_->EnviarPorEmail(Cotizacion::IdDocumento, IdOrden, this);
    }
    return salida_->Imprimir(Cotizacion::IdDocumento, IdOrden, windowTitle());
}

void TfmCotizacion::sbImprimirClick() {
    TfmDatosTrn::sbImprimirClick();
    if (EnProceso()) return;
    if (hayLineas()) {
        ImprimirAlGrabar = true;
        // Nothing prints when the save stops.
        if (!Grabar()) ImprimirAlGrabar = false;
        return;
    }
    PeticionBusqueda peticion;
    peticion.Tipo = BuscadorDocumentos::Tipo::Ordenes;
    peticion.IdDocumento = Cotizacion::IdDocumento;
    if (const auto hallado = BuscarDocumentoGuardado(peticion)) ImprimirDocumento(hallado->ID);
}

void TfmCotizacion::dxEmailClick() {
    if (EnProceso()) return;
    EnviarPorEmail = true;
    dxImprimir->trigger();
}

void TfmCotizacion::dxCalcConsumoClick() {
    if (EnProceso() || !qrDatos->editando()) return;
    if (qrDetalle->editando()) qrDetalle->grabar();
    TfmDlgConsumoElectrico dialogo(tdm_, *this, this);
    // A loaded quotation keeps its study under its own id; a new one under the id it will be saved with.
    dialogo.Mostrar(Cotizacion::IdDocumento, motor_.idGuardado().value_or(motor_.IdOrden()));
}

void TfmCotizacion::sbGrabaryNuevoClick() {
    if (EnProceso()) return;
    ImprimirAlGrabar = false;
    if (Grabar()) TfmDatosTrn::sbGrabaryNuevoClick();
}

std::optional<int> TfmCotizacion::buscarGuardada(Accion accion) {
    if (EnProceso()) return std::nullopt;
    const TfmMain *m = TfmMain::instance();
    const QString derechos = !m ? QString() : accion == Accion::Anular ? m->bVentas : m->eVentas;
    PeticionBusqueda peticion;
    peticion.Tipo = BuscadorDocumentos::Tipo::Ordenes;
    peticion.IdDocumento = Cotizacion::IdDocumento;
    const std::optional<DocumentoHallado> hallado = BuscarParaAccion(
        derechos, perfil().posicionDerechos, hayLineas(), [this] { NuevoDocumento(); }, peticion);
    if (!hallado) return std::nullopt;
    const Operacion operacion = accion == Accion::Anular ? Operacion::Anular : Operacion::Modificar;
    if (const auto rechazo = cotizacion_.verificar(operacion, hallado->ID)) {
        rechazo->mostrar();
        return std::nullopt;
    }
    return hallado->ID;
}

void TfmCotizacion::mostrarCargada(bool calcular) {
    abrirCabecera();
    AbrirLineas();
    FUltimaLinea = motor_.ultimaLinea();
    if (calcular) CalcularTotales();
}

void TfmCotizacion::sbModificarClick() {
    const std::optional<int> id = buscarGuardada(Accion::Editar);
    if (!id) return;
    NuevoDocumento();
    if (!cotizacion_.cargarDocumento(*id)) return;
    mostrarCargada(true);
    TfmDatosTrn::sbModificarClick();
}

void TfmCotizacion::dxCrearVesionClick() {
    const std::optional<int> id = buscarGuardada(Accion::Version);
    if (!id) return;
    NuevoDocumento();
    if (cotizacion_.crearVersion(*id)) mostrarCargada(false);
}

void TfmCotizacion::dxDuplicarClick() {
    const std::optional<int> id = buscarGuardada(Accion::Duplicar);
    if (!id) return;
    NuevoDocumento();
    if (cotizacion_.duplicarDocumento(*id)) mostrarCargada(false);
}

void TfmCotizacion::sbAnularClick() {
    const std::optional<int> id = buscarGuardada(Accion::Anular);
    if (!id) return;
    if (!Mensajes::confirmar(QStringLiteral("Seguro desea anular este documento ") + cotizacion_.strNumero(*id) +
                             QStringLiteral(" ?")))
        return;
    tdm_.Pantalla = QStringLiteral("Cotizacion");
    tdm_.Actividad = QStringLiteral("Anulando");
    const auto guardia = control.procesar();
    try {
        if (const auto rechazo = cotizacion_.anular(*id)) return rechazo->mostrar();
    } catch (const std::exception &e) { return fallo(e); }
    TfmDatosTrn::sbAnularClick();
}

} // namespace velmar
