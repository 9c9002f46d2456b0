#pragma once
// The layout designer buttons of the base windows. There is no visual designer: an authorised
// user edits the branch's layout file of the linked report (docs/disenos.md) in the desktop's
// editor, the file starting as the report's built-in layout when the branch has none.
#include "Diseno.h"

#include <QString>
#include <functional>

class QUrl;

namespace velmar {

class TDM;

struct DisenoVinculado {
    QString informe; // the report's name, "ppRTrans"; empty while no report is linked
    std::function<Diseno()> incorporado;
};

class Disenadores {
public:
    // Opens a file with the desktop's program for it; tests put a recorder in its place.
    static std::function<bool(const QUrl &)> abrirArchivo;

    // The branch-settings action of the main window (else of the session's role) is enabled.
    static bool Permitido(TDM &tdm);
    // "Acceso negado." without the right; otherwise opens the window's layout file of the report.
    static void Disenar(TDM &tdm, const QString &ventana, const DisenoVinculado &diseno);
};

} // namespace velmar
