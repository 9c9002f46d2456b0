/*
 * Puts a window back where it stood the last time it was closed. The constructor just installs an
 * event filter: the first Show runs `restaurar`, a Close after it runs `guardar`, and in between
 * the moves and resizes of the MDI frame keep `normal_` up to date. `normal_` is what gets saved
 * when the window closes maximised or minimised, because its geometry at that moment is not the
 * one to go back to.
 */
#include "Colocacion.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <algorithm>

namespace velmar {

namespace {
QSettings ajustes() { return QSettings(QStringLiteral("Velmar"), QStringLiteral("Ventanas")); }
QString claveMaximizada(const QString &clave) { return clave + QStringLiteral("/Maximizada"); }
} // namespace

Colocacion::Colocacion(QWidget &ventana, Inicio inicio, QRect normal)
    : QObject(&ventana), ventana_(ventana), inicio_(inicio), normal_(normal) {
    ventana.installEventFilter(this);
}

QString Colocacion::clave(const QWidget &ventana) {
    // One class may serve several windows that name themselves (the catalogues).
    const QVariant propia = ventana.property("NombreDeClase");
    const QString clase = propia.isValid() ? propia.toString() : QString::fromLatin1(ventana.metaObject()->className());
    // A class `velmar::X` gives "fsDatos/X". Without a colon `lastIndexOf` returns -1 and the
    // whole name is kept.
    return QStringLiteral("fsDatos/") + clase.mid(clase.lastIndexOf(u':') + 1);
}

QWidget *Colocacion::marco(QWidget &ventana) {
    auto *subventana = qobject_cast<QMdiSubWindow *>(ventana.parentWidget());
    return subventana ? static_cast<QWidget *>(subventana) : &ventana;
}

void Colocacion::dentroDelArea(QMdiSubWindow &marco) {
    QMdiArea *area = marco.mdiArea();
    if (!area || marco.isMaximized() || marco.isMinimized()) return;
    const QSize espacio = area->viewport()->size();
    // Only what does not fit is made smaller, and never below what its contents need.
    const QSize minimo = marco.minimumSizeHint().expandedTo(marco.minimumSize());
    QRect r = marco.geometry();
    if (r.width() > espacio.width()) r.setWidth(std::max(espacio.width(), minimo.width()));
    if (r.height() > espacio.height()) r.setHeight(std::max(espacio.height(), minimo.height()));
    // In an area 800 wide, a frame 300 wide at 700 goes to 500. The inner `max` keeps the range
    // valid when the frame stays wider than the area, which puts it at 0.
    r.moveLeft(std::clamp(r.left(), 0, std::max(0, espacio.width() - r.width())));
    r.moveTop(std::clamp(r.top(), 0, std::max(0, espacio.height() - r.height())));
    if (r != marco.geometry()) marco.setGeometry(r);
}

void Colocacion::restaurar() {
    QSettings a = ajustes();
    const QString k = clave(ventana_);
    // A key not stored gives a null rectangle, which `isValid` rejects below.
    const QRect recordado = a.value(k).toRect();
    QWidget *m = marco(ventana_);
    auto *enArea = qobject_cast<QMdiSubWindow *>(m);
    if (inicio_ == Inicio::SoloPosicion) {
        if (recordado.isValid()) m->move(recordado.topLeft());
        return;
    }
    if (recordado.isValid() || normal_.isValid()) m->setGeometry(recordado.isValid() ? recordado : normal_);
    if (!enArea) return;
    dentroDelArea(*enArea);
    // Taken before maximising, so that a window closed while still maximised has bounds to save.
    normal_ = enArea->geometry();
    // Without a remembered placement the window opens as its kind does.
    if (a.contains(k) ? a.value(claveMaximizada(k), false).toBool() : inicio_ == Inicio::Maximizada)
        enArea->showMaximized();
}

void Colocacion::guardar() {
    QWidget *m = marco(ventana_);
    const bool maximizada = m->isMaximized();
    const QRect normal = maximizada || m->isMinimized() ? normal_ : m->geometry();
    QSettings a = ajustes();
    const QString k = clave(ventana_);
    if (normal.isValid()) a.setValue(k, normal);
    if (inicio_ != Inicio::SoloPosicion) a.setValue(claveMaximizada(k), maximizada);
}

bool Colocacion::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == &ventana_) {
        // Show comes again after the window was hidden; restoring then would undo what the user
        // moved since.
        if (evento->type() == QEvent::Show && !mostrada_) {
            mostrada_ = true;
            restaurar();
            // The frame's normal bounds are followed from now on, for the next opening.
            QWidget *m = marco(ventana_);
            if (m != &ventana_ && m != marcoSeguido_) {
                marcoSeguido_ = m;
                m->installEventFilter(this);
            }
        } else if (evento->type() == QEvent::Close && mostrada_) {
            // The filter sees the event before the window does, so the placement is kept even if
            // the window then refuses to close.
            guardar();
        }
    }
    if (objeto == marcoSeguido_ && (evento->type() == QEvent::Move || evento->type() == QEvent::Resize)) {
        auto *m = static_cast<QWidget *>(objeto);
        // Maximising resizes the frame too, and those bounds must not replace the normal ones.
        if (!(m->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized))) normal_ = m->geometry();
    }
    return QObject::eventFilter(objeto, evento);
}

} // namespace velmar
