/*
 * Shows a document's waybill in the tracking window opened by the main window's action; a missing
 * main window, missing action or disabled action is refused alike.
 */
#include "GuiaDeDocumento.h"

#include "Derechos.h"
#include "TfmMain.h"

#include <QAction>

namespace velmar {

bool mostrarGuiaDeDocumento(const QString &referencia) {
    TfmMain *m = TfmMain::instance();
    QAction *paquetes = m ? m->Accion(QStringLiteral("acConsPaquetes")) : nullptr;
    if (!paquetes || !paquetes->isEnabled()) {
        Derechos::AccesoNegado();
        return false;
    }
    // Triggered before the lookup, so that Instancia can find the window.
    paquetes->trigger();
    auto *rastreo = dynamic_cast<RastreoDeGuia *>(m->Instancia(QStringLiteral("TfmConsPaquetes")));
    if (!rastreo) return false;
    rastreo->MostrarGuia(referencia);
    return true;
}

} // namespace velmar
