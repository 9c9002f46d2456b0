#pragma once
// The lines of a saved invoice or sale shown in a dialog, for the inquiries of other folders. The
// folder that owns the dialog sets it when its windows are registered; unset, nothing is shown.
#include <QWidget>
#include <functional>

namespace velmar {

using MostrarLineas =
    std::function<void(int IdCompania, int IdSucursal, int IdDocumento, int IdTransaccion, QWidget *padre)>;

inline MostrarLineas &mostrarLineasDeDocumento() {
    static MostrarLineas mostrar;
    return mostrar;
}

} // namespace velmar
