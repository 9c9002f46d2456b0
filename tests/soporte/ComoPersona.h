#pragma once
// Drives real widgets as a person does: clicks on buttons, tabs and cells, and keys typed into
// the widget that holds the focus (a key that opens a cell's editor leaves the rest to it).
#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace velmar::pruebas {

// Brings the window to the front and waits until it is the one that takes the keys (a dialog
// may count as active through its parent before it really is).
inline bool activar(QWidget &ventana) {
    ventana.activateWindow();
    return QTest::qWaitFor([&ventana] { return QApplication::activeWindow() == ventana.window(); });
}

// Each character goes to the focus widget of that moment, as the keyboard sends it: a letter
// beyond U+FFFF is one key, its two UTF-16 units in one event. A line break is the Enter key.
inline void teclear(const QString &texto) {
    for (qsizetype i = 0; i < texto.size(); ++i) {
        QWidget *foco = QApplication::focusWidget();
        if (!foco) return;
        const QChar c = texto.at(i);
        const qsizetype largo = c.isHighSurrogate() && i + 1 < texto.size() && texto.at(i + 1).isLowSurrogate() ? 2 : 1;
        if (c == u'\n')
            QTest::keyClick(foco, Qt::Key_Return);
        else if (c.unicode() >= 0x80)
            // Qt's test keys know ASCII only ("ø" stops it): a letter beyond is typed as its text.
            QTest::sendKeyEvent(QTest::Click, foco, Qt::Key_unknown, texto.mid(i, largo), Qt::NoModifier);
        else
            QTest::keyClick(foco, c.toLatin1());
        i += largo - 1;
    }
}

inline void pulsar(Qt::Key tecla, Qt::KeyboardModifiers modificadores = Qt::NoModifier) {
    if (QWidget *foco = QApplication::focusWidget()) QTest::keyClick(foco, tecla, modificadores);
}

inline void clic(QWidget *w) { QTest::mouseClick(w, Qt::LeftButton); }

// A modal dialog as a person meets it: shown, active, driven by `persona`; the result it closed with.
inline int dirigirDialogo(QDialog &d, const std::function<void(QDialog &)> &persona) {
    d.show();
    if (!activar(d)) return int(QDialog::Rejected);
    persona(d);
    d.hide();
    return d.result();
}

// Clicks into the box, selects all it holds and types `texto` over it.
inline void reescribir(QWidget *editor, const QString &texto) {
    clic(editor);
    if (QWidget *foco = QApplication::focusWidget()) QTest::keyClick(foco, Qt::Key_A, Qt::ControlModifier);
    teclear(texto);
}

// The box a caption names inside `dentroDe` (the caption's buddy), as a person finds it.
inline QWidget *editorConEtiqueta(QWidget &dentroDe, const QString &etiqueta) {
    for (QLabel *l : dentroDe.findChildren<QLabel *>())
        if (l->text() == etiqueta && l->buddy()) return l->buddy();
    return nullptr;
}

inline void clicEnPestana(QTabWidget &paginas, const QString &titulo) {
    for (int i = 0; i < paginas.count(); ++i)
        if (paginas.tabText(i) == titulo)
            QTest::mouseClick(paginas.tabBar(), Qt::LeftButton, {}, paginas.tabBar()->tabRect(i).center());
}

// Scrolls the cell into view and clicks it.
inline void clicEnCelda(QAbstractItemView &vista, int fila, int columna) {
    const QModelIndex i = vista.model()->index(fila, columna);
    vista.scrollTo(i);
    QTest::mouseClick(vista.viewport(), Qt::LeftButton, {}, vista.visualRect(i).center());
}

// Clicks the cell and types into it; its editor stays open until the focus leaves it.
inline void escribirEnCelda(QAbstractItemView &vista, int fila, int columna, const QString &texto) {
    clicEnCelda(vista, fila, columna);
    teclear(texto);
}

// Picks the entry named `nombre` from the box's open list inside `ventana`, as a person does with
// the arrow keys, and leaves the box with Tab. A list with nothing chosen opens on its first entry.
inline void elegirEnLista(QWidget &ventana, QComboBox *lista, const QString &nombre) {
    const int destino = lista->findText(nombre);
    ASSERT_GE(destino, 0) << nombre.toStdString();
    const int actual = std::max(0, lista->currentIndex());
    ASSERT_TRUE(activar(ventana));
    clic(lista);
    ASSERT_TRUE(lista->view()->isVisible());
    for (int i = actual; i != destino; i += destino > actual ? 1 : -1)
        pulsar(destino > actual ? Qt::Key_Down : Qt::Key_Up);
    pulsar(Qt::Key_Return);
    pulsar(Qt::Key_Tab);
    QCoreApplication::processEvents();
}

// Every box of a document's header a person can type in (not inside `grilla`, a list or a spin
// box), each entered by a click and left with Tab, as a clerk goes through a loaded document.
inline void pasarPorCadaCaja(QWidget &principal, QWidget &documento, const QWidget &grilla) {
    for (QLineEdit *caja : documento.findChildren<QLineEdit *>()) {
        if (!caja->isVisible() || !caja->isEnabled() || caja->isReadOnly() || !(caja->focusPolicy() & Qt::ClickFocus) ||
            grilla.isAncestorOf(caja) || qobject_cast<QComboBox *>(caja->parentWidget()) ||
            qobject_cast<QAbstractSpinBox *>(caja->parentWidget()))
            continue;
        SCOPED_TRACE(caja->objectName().toStdString());
        ASSERT_TRUE(activar(principal));
        clic(caja);
        ASSERT_EQ(QApplication::focusWidget(), caja);
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
}

} // namespace velmar::pruebas
