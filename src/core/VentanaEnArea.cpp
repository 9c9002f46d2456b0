#include "VentanaEnArea.h"
#include "AlSalir.h"
#include "AplicacionVelmar.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMdiSubWindow>
#include <QPointer>

namespace velmar {

namespace {

const QString nombreCierre = QStringLiteral("velmarCierreConSuMarco");

// Hands each close event to the window first; only a close it accepted takes the frame, which is
// freed in the same pass as the window, so the area never lists an empty frame.
class CierreConSuMarco : public QObject {
public:
    explicit CierreConSuMarco(QWidget &ventana) : QObject(&ventana), ventana_(ventana) {
        setObjectName(nombreCierre);
        ventana.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override {
        if (objeto != &ventana_ || evento->type() != QEvent::Close || entregando_) return false;
        QPointer<QObject> vivo(this);
        {
            // The window's close may free this filter with it.
            entregando_ = true;
            const auto entregado = qScopeGuard([this, &vivo] {
                if (vivo) entregando_ = false;
            });
            QCoreApplication::sendEvent(&ventana_, evento);
        }
        if (!vivo) return true;
        if (evento->isAccepted())
            if (QMdiSubWindow *marco = marcoDe(ventana_)) marco->deleteLater();
        return true; // the window has had it
    }

private:
    QWidget &ventana_;
    bool entregando_ = false;
};

class Activaciones : public QObject {
public:
    Activaciones(QWidget &ventana, std::function<void()> activada)
        : QObject(&ventana), ventana_(ventana), activada_(std::move(activada)) {
        ventana.installEventFilter(this);
        seguirMarco();
    }

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override {
        if (objeto != &ventana_) return false;
        switch (evento->type()) {
        case QEvent::ParentChange:
        case QEvent::Show:
            seguirMarco();
            break;
        case QEvent::WindowActivate:
            // Inside an area the main window's activation reaches every child; only the frame's counts.
            if (!marcoDe(ventana_)) pasoInformado(activada_);
            break;
        default:
            break;
        }
        return false;
    }

private:
    void seguirMarco() {
        QMdiSubWindow *marco = marcoDe(ventana_);
        if (!marco || marco == seguido_) return;
        if (seguido_) disconnect(seguido_, nullptr, this, nullptr);
        seguido_ = marco;
        // A failed step of the activation is reported here: thrown on, it would leave the area's
        // activation half done.
        connect(marco, &QMdiSubWindow::aboutToActivate, this, [this] { pasoInformado(activada_); });
    }

    QWidget &ventana_;
    std::function<void()> activada_;
    QPointer<QMdiSubWindow> seguido_;
};

} // namespace

QMdiSubWindow *marcoDe(const QWidget &ventana) { return qobject_cast<QMdiSubWindow *>(ventana.parentWidget()); }

void cerrarConSuMarco(QWidget &ventana) {
    if (!ventana.findChild<QObject *>(nombreCierre, Qt::FindDirectChildrenOnly)) new CierreConSuMarco(ventana);
}

void alActivarse(QWidget &ventana, std::function<void()> activada) { new Activaciones(ventana, std::move(activada)); }

} // namespace velmar
