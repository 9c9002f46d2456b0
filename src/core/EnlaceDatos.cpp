/*
 * Keeps editors and the current row of a data set in step, in both directions. Each binding
 * registers an Editor whose callbacks show the field and switch read-only, and the editable ones
 * connect their change signal to escrito, which passes the value to the set. The set's
 * registroCambiado leads back to mostrar, which refills the editors. Two shared members keep this
 * from looping: mostrando_ marks a fill in progress, and origen_ names the box whose text must be
 * left alone.
 */
#include "EnlaceDatos.h"
#include "AlSalir.h"
#include "CajaCodigo.h"
#include "CajaFecha.h"
#include "CajaNumero.h"
#include "Formato.h"
#include "TfmDlgProcesando.h"

#include <QAbstractItemModel>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>

namespace velmar {

namespace {
// A widget without a read-only mode ignores the mouse and takes no focus instead.
void bloquear(QWidget *w, bool bloqueado) {
    w->setAttribute(Qt::WA_TransparentForMouseEvents, bloqueado);
    // Unlocking sets StrongFocus, whatever policy the widget had before.
    w->setFocusPolicy(bloqueado ? Qt::NoFocus : Qt::StrongFocus);
}
} // namespace

// The set is held by reference and must outlive the link's use of it.
EnlaceDatos::EnlaceDatos(ConjuntoDatos &conjunto, QObject *padre) : QObject(padre), conjunto_(conjunto) {
    connect(&conjunto_, &ConjuntoDatos::registroCambiado, this, &EnlaceDatos::mostrar);
}

// The new editor is filled at once, with mostrando_ set so that the change signals of that fill
// are not taken as typing.
void EnlaceDatos::agregar(Editor e) {
    editores_.push_back(std::move(e));
    const auto mostrando = mientras(mostrando_, true);
    editores_.back().mostrar();
}

void EnlaceDatos::escrito(int campo, const QVariant &valor, QWidget *origen) {
    // Filling an editor emits the same signals as typing; without this test each refill would
    // write back to the set.
    if (mostrando_) return;
    const auto deOrigen = mientras(origen_, origen);
    // Only a browsed set with a current row can go into edit here, and autoEdicion is asked last,
    // once the other conditions hold.
    if (!conjunto_.editando() && autoEdicion && conjunto_.estado() == ConjuntoDatos::Estado::Consulta &&
        conjunto_.actual() >= 0 && autoEdicion())
        conjunto_.editar();
    if (conjunto_.editando())
        conjunto_.setValor(campo, valor);
    else {
        // Cleared first because mostrar skips origen_: the refused value would otherwise stay in
        // the box.
        origen_ = nullptr;
        mostrar(); // nothing would save it: the editor goes back to the row
    }
}

void EnlaceDatos::mostrar() {
    if (mostrando_) return;
    const auto mostrando = mientras(mostrando_, true);
    // The box being typed in is skipped, so a half-typed date or amount is not reformatted under
    // the user.
    for (const Editor &e : editores_)
        if (e.widget != origen_) e.mostrar();
}

void EnlaceDatos::enlazar(QLineEdit *editor, const QString &campo) {
    const int i = conjunto_.indiceCampo(campo);
    // Every change of the text, not only keys: a paste, an undo, an assistive tool's value.
    connect(editor, &QLineEdit::textChanged, this, [this, i](const QString &t) { escrito(i, t); });
    // The box being typed in is shown its own text back: rewriting it would move the cursor.
    agregar({editor, true,
             [this, editor, i] {
                 const QString t = conjunto_.campos()[size_t(i)].mostrar(conjunto_.valor(i));
                 if (editor->text() != t) editor->setText(t);
             },
             [editor](bool ro) { editor->setReadOnly(ro); }});
}

void EnlaceDatos::enlazar(QPlainTextEdit *editor, const QString &campo) {
    const int i = conjunto_.indiceCampo(campo);
    connect(editor, &QPlainTextEdit::textChanged, this, [this, editor, i] { escrito(i, editor->toPlainText()); });
    agregar({editor, true,
             [this, editor, i] {
                 const QString t = conjunto_.valor(i).toString();
                 // setPlainText resets the cursor and the undo history, so it runs only when the
                 // texts differ.
                 if (editor->toPlainText() != t) editor->setPlainText(t);
             },
             [editor](bool ro) { editor->setReadOnly(ro); }});
}

void EnlaceDatos::enlazar(QCheckBox *editor, const QString &campo) {
    const int i = conjunto_.indiceCampo(campo);
    // clicked comes only from the user, not from setChecked, and the field gets 1 or 0. When
    // shown, any non-zero value is checked and a null is unchecked.
    connect(editor, &QCheckBox::clicked, this, [this, i](bool marcado) { escrito(i, marcado ? 1 : 0); });
    agregar({editor, false, [this, editor, i] { editor->setChecked(conjunto_.valor(i).toInt() != 0); },
             [editor](bool ro) { bloquear(editor, ro); }});
}

void EnlaceDatos::enlazar(QComboBox *editor, const QString &campo, QAbstractItemModel *modelo, int columnaClave,
                          int columnaTexto) {
    const int i = conjunto_.indiceCampo(campo);
    editor->setModel(modelo);
    editor->setModelColumn(columnaTexto);
    // activated reports the user's choice only, so setCurrentIndex in the fill does not write. The
    // model is used by these lambdas and must stay alive as long as the binding.
    connect(editor, &QComboBox::activated, this,
            [this, modelo, columnaClave, i](int fila) { escrito(i, modelo->index(fila, columnaClave).data()); });
    auto mostrarClave = [this, editor, modelo, columnaClave, i] {
        const QVariant clave = conjunto_.valor(i);
        // With keys 10, 20, 30 and the field at 20, the loop stops at row 1. A null or unknown key
        // leaves -1, which shows no selection.
        int fila = -1;
        for (int r = 0; !clave.isNull() && r < modelo->rowCount() && fila < 0; ++r)
            if (modelo->index(r, columnaClave).data() == clave) fila = r;
        editor->setCurrentIndex(fila);
    };
    agregar({editor, true, mostrarClave, [editor](bool ro) { bloquear(editor, ro); }});
}

void EnlaceDatos::enlazar(CajaFecha *editor, const QString &campo) {
    const int i = conjunto_.indiceCampo(campo);
    connect(editor, &QDateEdit::dateChanged, this, [this, editor, i] {
        const QDate f = editor->fecha();
        // An empty box reaches the set as a null variant; passing the editor as origin keeps its
        // text untouched meanwhile.
        escrito(i, f.isValid() ? QVariant(f) : QVariant(), editor);
    });
    // Once editing ends the box shows the set's date again, under mostrando_ so that dateChanged
    // is not written back.
    connect(editor, &QDateEdit::editingFinished, this, [this, editor, i] {
        const auto mostrando = mientras(mostrando_, true);
        editor->setFecha(conjunto_.valor(i).toDate());
    });
    agregar({editor, true, [this, editor, i] { editor->setFecha(conjunto_.valor(i).toDate()); },
             [editor](bool ro) { editor->setReadOnly(ro); }});
}

void EnlaceDatos::enlazar(CajaNumero *editor, const QString &campo) {
    const int i = conjunto_.indiceCampo(campo);
    const bool entero = conjunto_.campos()[size_t(i)].tipo == Campo::Tipo::Entero;
    // An integer field takes no fraction: the box refuses "1.5" rather than store 2.
    if (entero) editor->setEntero(true);
    connect(editor, &CajaNumero::valorCambiado, this, [this, editor, i, entero](std::optional<Dinero> v) {
        QVariant valor;
        // An amount is held scaled by Escala, so a typed 7 divides back to exactly 7. An empty box
        // leaves the variant null.
        if (v) valor = entero ? QVariant(qlonglong(v->crudo() / Dinero::Escala)) : QVariant::fromValue(*v);
        escrito(i, valor, editor);
    });
    auto mostrarValor = [this, editor, i] {
        const QVariant v = conjunto_.valor(i);
        std::optional<Dinero> d;
        // Text is parsed as an amount, a Dinero is taken as it is and other types are converted; a
        // null that is not text leaves d empty.
        if (v.typeId() == QMetaType::QString)
            d = leerImporte(v.toString().trimmed());
        else if (!v.isNull() && v.isValid())
            d = v.typeId() == qMetaTypeId<Dinero>() ? v.value<Dinero>() : Dinero::desdeVariant(v);
        editor->setValor(d);
    };
    // Left by the user: what the set holds now, a handler's change of the same field included.
    connect(editor, &CajaNumero::dejada, this, [this, mostrarValor] {
        const auto mostrando = mientras(mostrando_, true);
        mostrarValor();
    });
    agregar({editor, true, mostrarValor, [editor](bool ro) { editor->setReadOnly(ro); }});
}

void EnlaceDatos::enlazar(CajaCodigo *editor, const QString &campo) {
    enlazar(editor->editor(), campo);
    // The text overload has just appended its record, so back() is this box; its read-only
    // callback is replaced to act on the whole control instead of the inner line edit.
    editores_.back().soloLectura = [editor](bool ro) { editor->setSoloLectura(ro); };
}

void EnlaceDatos::enlazar(QLabel *etiqueta, const QString &campo, const QString &formato) {
    const int i = conjunto_.indiceCampo(campo);
    agregar({etiqueta, false,
             [this, etiqueta, i, formato] {
                 const QVariant v = conjunto_.valor(i);
                 // A null skips the format and shows as the field itself shows it.
                 etiqueta->setText(formato.isEmpty() || v.isNull() ? conjunto_.campos()[size_t(i)].mostrar(v)
                                                                   : formatear(v, formato));
             },
             [](bool) {}});
}

void EnlaceDatos::colorear(int color, int colorConsulta) {
    // The mode is read from the colours alone: equal values mean browsing, any other colour
    // unlocks the editors.
    const bool soloLectura = color == colorConsulta;
    for (const Editor &e : editores_) {
        if (e.tomaColor) {
            QPalette p = e.widget->palette();
            p.setColor(QPalette::Base, colorWindows(color));
            e.widget->setPalette(p);
        }
        // Called on each record, so even a label supplies a callback that does nothing; an empty
        // one would throw.
        e.soloLectura(soloLectura);
    }
}

} // namespace velmar
