#pragma once
// Editors bound to the fields of a data set: they show the current row, hand what the user types
// to the set while it edits or inserts, and take the mode colours of the configuration.
#include "ConjuntoDatos.h"

#include <QObject>
#include <functional>
#include <vector>

class QAbstractItemModel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QWidget;

namespace velmar {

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
    void colorear(int color, int colorConsulta);
    // Puts the current row's values into the editors.
    void mostrar();

private:
    struct Editor {
        QWidget *widget;
        bool tomaColor;
        std::function<void()> mostrar;
        std::function<void(bool)> soloLectura;
    };
    void agregar(Editor e);
    // Hands a typed value to the set, unless the editor is being filled from it.
    void escrito(int campo, const QVariant &valor);

    ConjuntoDatos &conjunto_;
    std::vector<Editor> editores_;
    bool mostrando_ = false;
};

} // namespace velmar
