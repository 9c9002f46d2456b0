/*
 * An underlined label that, on a left click, hands its window id to a free function working
 * through the main window.
 */
#include "EtiquetaVecina.h"

#include "Acciones.h"
#include "TfmMain.h"

#include <QMouseEvent>

namespace velmar {

bool abrirVentanaVecina(int idVentana) {
    TfmMain *principal = TfmMain::instance();
    if (!principal) return false;
    // A listed id returns its action's own result; only an unlisted one reaches AbrirVentana.
    for (const DefinicionAccion &d : accionesPrincipales())
        if (d.id == idVentana) return principal->EjecutarAccion(QString::fromLatin1(d.nombre));
    principal->AbrirVentana(idVentana);
    return true;
}

EtiquetaVecina::EtiquetaVecina(const QString &texto, int idVentana, QWidget *padre)
    : QLabel(texto, padre), idVentana_(idVentana) {
    setCursor(Qt::PointingHandCursor);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
}

void EtiquetaVecina::mouseReleaseEvent(QMouseEvent *evento) {
    // A press dragged off the label and released outside opens nothing.
    if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint()))
        abrirVentanaVecina(idVentana_);
    QLabel::mouseReleaseEvent(evento);
}

} // namespace velmar
