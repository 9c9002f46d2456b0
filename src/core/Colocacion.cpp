#include "Colocacion.h"

#include <QEvent>
#include <QMdiSubWindow>
#include <QSettings>

namespace velmar {

namespace {
QSettings ajustes() { return QSettings(QStringLiteral("Velmar"), QStringLiteral("Ventanas")); }
} // namespace

Colocacion::Colocacion(QWidget &ventana, bool soloPosicion)
    : QObject(&ventana), ventana_(ventana), soloPosicion_(soloPosicion) {
    ventana.installEventFilter(this);
}

QString Colocacion::clave(const QWidget &ventana) {
    // One class may serve several windows that name themselves (the catalogues).
    const QVariant propia = ventana.property("NombreDeClase");
    const QString clase = propia.isValid() ? propia.toString() : QString::fromLatin1(ventana.metaObject()->className());
    return QStringLiteral("fsDatos/") + clase.mid(clase.lastIndexOf(u':') + 1);
}

QWidget *Colocacion::marco(QWidget &ventana) {
    auto *subventana = qobject_cast<QMdiSubWindow *>(ventana.parentWidget());
    return subventana ? static_cast<QWidget *>(subventana) : &ventana;
}

void Colocacion::restaurar() {
    const QRect lugar = ajustes().value(clave(ventana_)).toRect();
    if (!lugar.isValid()) return;
    if (soloPosicion_)
        marco(ventana_)->move(lugar.topLeft());
    else
        marco(ventana_)->setGeometry(lugar);
}

void Colocacion::guardar() { ajustes().setValue(clave(ventana_), marco(ventana_)->geometry()); }

bool Colocacion::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == &ventana_) {
        if (evento->type() == QEvent::Show && !mostrada_) {
            mostrada_ = true;
            restaurar();
        } else if (evento->type() == QEvent::Close && mostrada_) {
            guardar();
        }
    }
    return QObject::eventFilter(objeto, evento);
}

} // namespace velmar
