#pragma once
// The windows the main window can open: by window id, or by class for the few that are opened
// directly. Each subsystem registers its own at start-up, so core never includes a subsystem.
#include <QList>
#include <QMap>
#include <QString>
#include <functional>

class QWidget;

namespace velmar {

enum class Apertura {
    Hija,             // child window, one per class: an open one is brought to the front
    HijaNueva,        // child window, a new one on every call
    Modal,            // dialog created, run modally and freed by the dispatcher
    ModalSiNoAbierta, // run modally unless one of the class is already open as a child
};

struct Ventana {
    int id = -1; // -1: opened by class only
    QString clase;
    QString titulo;
    Apertura apertura = Apertura::Hija;
    // Creates the window with its owner; a modal one must be a QDialog. Empty while the
    // window is not built: opening it then does nothing.
    std::function<QWidget *(QWidget *duenio)> crear;
};

class RegistroVentanas {
public:
    // The registry the program fills at start-up.
    static RegistroVentanas &global();

    // A later registration of the same id (or class, for one without id) replaces the earlier.
    void registrar(Ventana ventana);
    const Ventana *porId(int id) const;
    const Ventana *porClase(const QString &clase) const;
    QList<int> ids() const { return porId_.keys(); }

private:
    QMap<int, Ventana> porId_;
    QMap<QString, Ventana> sinId_;
};

// Shorthand for subsystems: a window not built yet, known by its id, class and caption.
inline Ventana ventana(int id, const char *clase, const char *titulo, Apertura apertura = Apertura::Hija) {
    return {id, QString::fromUtf8(clase), QString::fromUtf8(titulo), apertura, {}};
}

// The windows of the application core.
void registrarVentanasNucleo(RegistroVentanas &registro);

} // namespace velmar
