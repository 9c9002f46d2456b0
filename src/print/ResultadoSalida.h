#pragma once
// Outcome of sending a document or a list somewhere: the caller shows `mensaje` when it failed.
#include <QString>

namespace velmar {

struct ResultadoSalida {
    bool ok = true;
    // The user closed a dialog without going on: nothing was written and nothing failed.
    bool cancelado = false;
    QString mensaje;

    static ResultadoSalida exito() { return {}; }
    static ResultadoSalida fallo(const QString &texto) { return {false, false, texto}; }
    static ResultadoSalida cancelacion() { return {true, true, {}}; }
    explicit operator bool() const { return ok; }
};

} // namespace velmar
