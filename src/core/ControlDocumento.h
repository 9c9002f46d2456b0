#pragma once
// The rules every document window shares, apart from its widgets: the first activation opens
// one new document, a second action during a save is refused, and a window closes only when its
// document can be cancelled; and what the bar allows in each mode of the document.
#include "AlSalir.h"
#include <functional>

namespace velmar {

class ConjuntoDatos;

// Nuevo: a document being entered. Modificando: a saved document loaded for change.
// Consultando: a saved document shown, not editable.
enum class ModoDocumento { Nuevo, Modificando, Consultando };

// The bar's document actions a mode allows: a shown document cannot be saved. A document loaded
// for change keeps Editar and Anular: the window asks before it drops its work rows for another.
// Cancelar always stays: it abandons the change or the view.
struct AccionesDelModo {
    bool grabar = true, cancelar = true, editar = true, anular = true, imprimir = true;
    bool operator==(const AccionesDelModo &) const = default;
};

class ControlDocumento {
public:
    // `cabecera`: the document's header data set (may be set later, before the first activation).
    explicit ControlDocumento(ConjuntoDatos *cabecera = nullptr) : cabecera_(cabecera) {}
    void setCabecera(ConjuntoDatos *cabecera) { cabecera_ = cabecera; }
    ConjuntoDatos *cabecera() const { return cabecera_; }

    // Opens the header and appends the first new document, once; true when it did.
    bool activar();
    bool activado() const { return activado_; }

    static AccionesDelModo acciones(ModoDocumento modo);
    ModoDocumento modo() const { return modo_; }
    void ponerModo(ModoDocumento modo) { modo_ = modo; }

    // True, after telling the user, while a save runs: the caller then does nothing.
    bool EnProceso() const;
    bool procesando() const { return procesando_; }
    // Marks a save as running until the returned guard goes, whatever way the save ends.
    [[nodiscard]] auto procesar() { return mientras(procesando_, true); }

    // Esc: true when it closes the window; while a document is being entered it only repaints.
    bool escCierra() const;

    // The close guard: with Cancelar enabled, runs the window's cancel while `cerrando()` holds
    // (so it appends no new document); its false or an exception refuses the close silently.
    // With Cancelar disabled the user is told to save first.
    bool puedeCerrar(bool cancelarHabilitado, const std::function<bool()> &cancelar);
    bool cerrando() const { return cerrando_; }
    // The close agreed to did not happen: `cerrando()` goes back to false, and a document the close
    // cancelled is followed by a new one, as after any cancel; true when one was appended.
    bool abandonarCierre();

private:
    ConjuntoDatos *cabecera_;
    bool activado_ = false;
    ModoDocumento modo_ = ModoDocumento::Nuevo;
    bool procesando_ = false;
    bool cerrando_ = false;
};

} // namespace velmar
