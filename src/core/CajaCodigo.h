#pragma once
// A code box with its search button beside it (customer, supplier, product). The window answers
// the button with its search dialog and hands the code the dialog returned to aplicarSeleccion;
// it also hears the keys typed into the box and the box being left, to load what the code names.
#include <QWidget>
#include <functional>

class QLineEdit;
class QToolButton;

namespace velmar {

class CajaCodigo : public QWidget {
    Q_OBJECT
public:
    explicit CajaCodigo(QWidget *padre = nullptr);

    QLineEdit *editor() const { return editor_; }
    QToolButton *boton() const { return boton_; }
    QString texto() const;

    // Where the window keeps the code a search returned (its CodigoSeleccionado).
    std::function<void(const QString &codigo)> guardarSeleccion;
    // A search's answer. An empty code (nothing accepted) changes nothing and gives false;
    // otherwise the code is kept through guardarSeleccion, goes into the box (and so into the
    // bound field) and true is returned.
    bool aplicarSeleccion(const QString &codigo);
    // Box read-only and button disabled.
    void setSoloLectura(bool soloLectura);

signals:
    // The search button was clicked.
    void buscar();
    // A key other than Enter (or Tab, which leaves the box) was pressed in the box.
    void teclaEscrita(int tecla);
    // The focus left the box.
    void salida();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QLineEdit *editor_;
    QToolButton *boton_;
};

} // namespace velmar
