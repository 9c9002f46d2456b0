#pragma once
// fsDatos: a window's placement, kept per window class in the user's settings. Inside the main
// window the frame (its MDI sub-window) is what is placed, always within the area.
#include <QObject>
#include <QRect>

class QMdiSubWindow;
class QWidget;

namespace velmar {

class Colocacion : public QObject {
    Q_OBJECT
public:
    // How the window opens while it has no placement remembered; SoloPosicion remembers only where
    // it was and leaves its size to the window.
    enum class Inicio { Normal, Maximizada, SoloPosicion };

    // Restores the placement when the window is first shown and keeps it when it closes. `normal`:
    // the window's bounds when not maximised, until the user gives it others.
    explicit Colocacion(QWidget &ventana, Inicio inicio = Inicio::Normal, QRect normal = {});

    static QString clave(const QWidget &ventana);
    static QWidget *marco(QWidget &ventana);
    // Moves the frame into its area, and shrinks what does not fit as far as its contents let it;
    // a maximised or minimised frame is left alone.
    static void dentroDelArea(QMdiSubWindow &marco);
    void restaurar();
    void guardar();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QWidget &ventana_;
    Inicio inicio_;
    QRect normal_; // the frame's bounds the last time it was neither maximised nor minimised
    bool mostrada_ = false;
    QObject *marcoSeguido_ = nullptr;
};

} // namespace velmar
