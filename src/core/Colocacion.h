#pragma once
// fsDatos: a window's placement, kept per window class in the user's settings. The window's
// frame inside the main window (its MDI sub-window) is what is placed.
#include <QObject>

class QWidget;

namespace velmar {

class Colocacion : public QObject {
public:
    // Restores the placement when the window is first shown and keeps it when it closes; with
    // `soloPosicion` the window's own size is left to it.
    explicit Colocacion(QWidget &ventana, bool soloPosicion = false);

    static QString clave(const QWidget &ventana);
    static QWidget *marco(QWidget &ventana);
    void restaurar();
    void guardar();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QWidget &ventana_;
    bool soloPosicion_;
    bool mostrada_ = false;
};

} // namespace velmar
