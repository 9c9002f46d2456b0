/*
 * Governs when a document window appends a new header record, turns down a second action during a
 * save, and may close. activado_ and cerrando_ carry the state between calls: an agreed close in
 * puedeCerrar leaves cerrando_ set, and abandonarCierre clears it if the window stays open after
 * all.
 */
#include "ControlDocumento.h"

#include "ConjuntoDatos.h"
#include "Mensajes.h"

namespace velmar {

bool ControlDocumento::activar() {
    if (activado_) return false;
    // Set before the header is checked, so a first call without a header uses up the activation
    // and later calls return false.
    activado_ = true;
    if (!cabecera_) return false;
    if (cabecera_->estado() == ConjuntoDatos::Estado::Cerrado) cabecera_->abrir();
    cabecera_->agregar();
    return true;
}

AccionesDelModo ControlDocumento::acciones(ModoDocumento modo) {
    AccionesDelModo a;
    if (modo == ModoDocumento::Consultando) a.grabar = false;
    return a;
}

bool ControlDocumento::EnProceso() const {
    if (!procesando_) return false;
    Mensajes::advertencia(QStringLiteral("En este momento ya se esta procesando una transacción."));
    return true;
}

bool ControlDocumento::escCierra() const { return !(cabecera_ && cabecera_->editando()); }

bool ControlDocumento::puedeCerrar(bool cancelarHabilitado, const std::function<bool()> &cancelar) {
    if (!cancelarHabilitado) {
        Mensajes::preguntar(TipoMensaje::Advertencia, QStringLiteral("Debe grabar esta transaccion."), QMessageBox::Ok);
        return false;
    }
    // Only a close that goes ahead stays closing.
    auto cerrando = mientras(cerrando_, true);
    bool cerrar = false;
    try {
        // An empty cancelar counts as agreement. If it throws, the assignment never happens and
        // cerrar stays false, which refuses the close.
        cerrar = !cancelar || cancelar();
    } catch (const ErrorDatos &e) { Mensajes::error(e.mensaje()); } catch (const db::ErrorBaseDatos &e) {
        Mensajes::error(e.mensaje());
    }
    if (cerrar) cerrando.dismiss();
    return cerrar;
}

bool ControlDocumento::abandonarCierre() {
    if (!cerrando_) return false;
    cerrando_ = false;
    if (!activado_ || !cabecera_ || cabecera_->editando()) return false;
    if (cabecera_->estado() == ConjuntoDatos::Estado::Cerrado) cabecera_->abrir();
    cabecera_->agregar();
    return true;
}

} // namespace velmar
