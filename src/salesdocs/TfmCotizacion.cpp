#include "TfmCotizacion.h"

#include "Conexion.h"
#include "Derechos.h"
#include "GrillaLineas.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmMain.h"

#include <QAction>

namespace velmar {

TfmCotizacion::TfmCotizacion(TDM &tdm, QWidget *padre)
    : TfmDocumentoVenta(tdm, perfilCotizacion, padre), cotizacion_(motor_) {
    for (QAction *a : {dxCrearVesion, dxDuplicar, dxImportacion})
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
    try {
        const auto r = cotizacion_.grabar();
        if (const auto *rechazo = std::get_if<RechazoDeEstado>(&r)) {
            rechazo->mostrar();
            return false;
        }
    } catch (const std::exception &e) {
        fallo(e);
        return false;
    }
    // Printing after the save belongs to the quotation's printing.
    NuevoDocumento();
    return true;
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
    if (!Derechos::Concede(derechos, perfil().posicionDerechos)) {
        Derechos::AccesoNegado();
        return std::nullopt;
    }
    if (hayLineas()) {
        if (!Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return std::nullopt;
        NuevoDocumento();
    }
    PeticionBusqueda peticion;
    peticion.Tipo = BuscadorDocumentos::Tipo::Ordenes;
    peticion.IdDocumento = Cotizacion::IdDocumento;
    const std::optional<DocumentoHallado> hallado = BuscarDocumentoGuardado(peticion);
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
