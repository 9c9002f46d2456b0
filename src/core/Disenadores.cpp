/*
 * Checks the right to edit layouts, then opens the layout file of the linked report, writing it
 * from the built-in layout first if the path has none. An existing file is opened as it stands.
 */
#include "Disenadores.h"

#include "ArchivoDiseno.h"
#include "Derechos.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmMain.h"

#include <QAction>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace velmar {

std::function<bool(const QUrl &)> Disenadores::abrirArchivo = [](const QUrl &url) {
    return QDesktopServices::openUrl(url);
};

bool Disenadores::Permitido(TDM &tdm) {
    const QString accion = QStringLiteral("acSisSucursal");
    // The live action of the main window decides when there is one; the role is read from the
    // database only without it.
    if (const TfmMain *principal = TfmMain::instance())
        if (const QAction *a = principal->Accion(accion)) return a->isEnabled();
    const auto rol = Derechos::LeerRol(tdm.Velmar(), tdm.Sesion.IdRol);
    // Denied when the role has no row; an action absent from the map yields a default
    // EstadoAccion, which is disabled.
    return rol && Derechos::Estados(*rol).value(accion).habilitada;
}

void Disenadores::Disenar(TDM &tdm, const QString &ventana, const DisenoVinculado &diseno) {
    if (!Permitido(tdm)) return Derechos::AccesoNegado();
    // Calling an empty std::function would throw, so a window without a report or a built-in
    // layout ends here silently.
    if (diseno.informe.isEmpty() || !diseno.incorporado) return;
    const QString ruta = rutaDiseno(tdm.CarpetaPrograma, tdm.Sesion.SucursalNC, ventana, diseno.informe);
    if (!QFileInfo::exists(ruta)) {
        QString error;
        if (!QDir().mkpath(QFileInfo(ruta).absolutePath()) || !guardarDiseno(diseno.incorporado(), ruta, &error))
            return Mensajes::error(QStringLiteral("No fue posible crear el diseño %1.\r\n%2").arg(ruta, error));
    }
    if (!abrirArchivo(QUrl::fromLocalFile(ruta)))
        Mensajes::informacion(
            QStringLiteral("No es posible diseñar en este equipo: no hay un programa para abrir el diseño %1.")
                .arg(ruta));
}

} // namespace velmar
