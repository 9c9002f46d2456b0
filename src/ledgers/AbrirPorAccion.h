#pragma once
// A window of the main window opened (or brought forward) through its action, as the menu opens
// it, for a document that hands it a saved document to load. "Acceso negado." and none when the
// role may not use the action.
#include "Mensajes.h"
#include "TfmMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace velmar {

template <class Ventana> Ventana *abrirPorAccion(const QString &accion) {
    TfmMain *m = TfmMain::instance();
    QAction *a = m ? m->Accion(accion) : nullptr;
    if (!a || !a->isEnabled()) {
        Mensajes::advertencia(QStringLiteral("Acceso negado."));
        return nullptr;
    }
    a->trigger();
    QCoreApplication::processEvents();
    QMdiSubWindow *marco = m->Area()->activeSubWindow();
    return marco ? qobject_cast<Ventana *>(marco->widget()) : nullptr;
}

} // namespace velmar
