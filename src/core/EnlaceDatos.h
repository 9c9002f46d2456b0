#pragma once
// Editors bound to the fields of a data set: they show the current row, hand every change of their
// text to the set while it edits or inserts (typed, pasted or set by an assistive tool), and take
// the mode colours of the configuration. An editor never keeps a text the set does not hold.
#include "ConjuntoDatos.h"

#include <QObject>
#include <functional>
#include <vector>

class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace velmar {

class CajaCodigo;
class CajaFecha;
class CajaNumero;

class EnlaceDatos : public QObject {
    Q_OBJECT
public:
    explicit EnlaceDatos(ConjuntoDatos &conjunto, QObject *padre = nullptr);

    void enlazar(QLineEdit *editor, const QString &campo);
    void enlazar(QPlainTextEdit *editor, const QString &campo);
    void enlazar(QCheckBox *editor, const QString &campo);
    // A look-up: the combo lists `columnaTexto` of `modelo`, the field holds `columnaClave`.
    void enlazar(QComboBox *editor, const QString &campo, QAbstractItemModel *modelo, int columnaClave,
                 int columnaTexto);

    // Background `color` (a configuration colour value); every editor is read-only exactly when
    // `color` is the browse colour `colorConsulta`. Check boxes take only the read-only state.
    // Typed editors: the set gets a date (null when the box is empty), an amount (Dinero; an
    // integer for an integer field), never their text. The box being typed in is not rewritten;
    // it shows the set's value again when the user leaves it.
    void enlazar(CajaFecha *editor, const QString &campo);
    void enlazar(CajaNumero *editor, const QString &campo);
    // The code box binds as a text field; read-only also disables its button.
    void enlazar(CajaCodigo *editor, const QString &campo);
    // A label that shows the field with `formato` ("#,##0.00"; empty: as the field shows itself),
    // for totals; it never writes.
    void enlazar(QLabel *etiqueta, const QString &campo, const QString &formato = {});

    void colorear(int color, int colorConsulta);
    // Puts the current row's values into the editors.
    void mostrar();

    // When given and true, a change in an editor of a browsed row puts that row into edit (rows
    // corrected in place, as the bands of a grid are); otherwise such a change is undone.
    std::function<bool()> autoEdicion;

private:
    struct Editor {
        QWidget *widget;
        bool tomaColor;
        std::function<void()> mostrar;
        std::function<void(bool)> soloLectura;
    };
    void agregar(Editor e);
    // Hands an editor's new value to the set, unless the editor is being filled from it.
    // `origen`, when given, is not shown the set's values while the set takes its value.
    void escrito(int campo, const QVariant &valor, QWidget *origen = nullptr);

    ConjuntoDatos &conjunto_;
    std::vector<Editor> editores_;
    bool mostrando_ = false;
    QWidget *origen_ = nullptr;
};

} // namespace velmar
