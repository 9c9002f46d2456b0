#include "GrillaLineas.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>

namespace velmar {

GrillaLineas::GrillaLineas(ConjuntoDatos &lineas, QWidget *padre)
    : QTableView(padre), lineas_(lineas), modelo_(lineas) {
    setModel(&modelo_);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(&modelo_, &ModeloEditable::celdaEscrita, this, [this](int fila, int columna) {
        escrita_ = true;
        if (alCambiarCelda) alCambiarCelda(fila, lineas_.campos()[size_t(columna)].nombre);
    });
    // Seen before the document window's own key preview, which takes Esc for the whole window.
    qApp->installEventFilter(this);
}

void GrillaLineas::setSoloLectura(const QString &campo) { modelo_.soloLectura.insert(lineas_.indiceCampo(campo)); }

bool GrillaLineas::grabarLinea() {
    if (!lineas_.editando()) return true;
    const int columna = currentIndex().column();
    if (!lineas_.grabar()) return false;
    // The posted line is found again by its key after the lines are read anew.
    std::vector<std::pair<int, QVariant>> clave;
    for (size_t c = 0; c < lineas_.campos().size(); ++c)
        if (lineas_.campos()[c].clave) clave.emplace_back(int(c), lineas_.valor(int(c)));
    lineas_.abrir();
    int fila = -1;
    for (int i = 0; fila < 0 && (i < lineas_.filasLeidas() || lineas_.leerPagina()); ++i) {
        bool igual = true;
        for (const auto &[c, v] : clave)
            igual = igual && lineas_.valorFila(i, c) == v;
        if (igual) fila = i;
    }
    if (fila >= 0) {
        lineas_.ir(fila);
        setCurrentIndex(modelo_.index(fila, std::max(columna, 0)));
    }
    emit lineaGrabada(fila);
    return true;
}

void GrillaLineas::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
    if (!std::exchange(escrita_, false)) return QTableView::closeEditor(editor, hint);
    // The editor goes first: reading the lines again resets the grid under it.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (!grabarLinea()) return;
    setFocus();
    if (hint == QAbstractItemDelegate::EditNextItem || hint == QAbstractItemDelegate::EditPreviousItem) {
        const QModelIndex siguiente =
            moveCursor(hint == QAbstractItemDelegate::EditNextItem ? MoveNext : MovePrevious, Qt::NoModifier);
        if (siguiente.isValid()) {
            setCurrentIndex(siguiente);
            edit(siguiente);
        }
    }
}

QModelIndex GrillaLineas::moveCursor(CursorAction accion, Qt::KeyboardModifiers mods) {
    const QModelIndex actual = currentIndex();
    if ((accion != MoveNext && accion != MovePrevious) || !actual.isValid())
        return QTableView::moveCursor(accion, mods);
    // Tab goes along the visible columns, passing over the computed ones, and stops at the ends.
    const QHeaderView &h = *horizontalHeader();
    const int paso = accion == MoveNext ? 1 : -1, columnas = modelo_.columnCount(), filas = modelo_.rowCount();
    int fila = actual.row(), visual = h.visualIndex(actual.column());
    for (int n = 0; n < filas * columnas; ++n) {
        visual += paso;
        if (visual >= columnas || visual < 0) {
            visual = visual < 0 ? columnas - 1 : 0;
            fila += paso;
        }
        if (fila < 0 || fila >= filas) break;
        const int columna = h.logicalIndex(visual);
        if (!isColumnHidden(columna) && !modelo_.soloLectura.contains(columna)) return modelo_.index(fila, columna);
    }
    return actual;
}

bool GrillaLineas::eventFilter(QObject *objeto, QEvent *evento) {
    if (evento->type() != QEvent::KeyPress) return false;
    auto *tecla = static_cast<QKeyEvent *>(evento);
    auto *w = qobject_cast<QWidget *>(objeto);
    if (tecla->key() != Qt::Key_Escape || tecla->modifiers() != Qt::NoModifier || !w || (w != this && !isAncestorOf(w)))
        return false;
    // Esc drops the cell being typed; with no cell open, the line not yet posted.
    if (QWidget *editor = state() == EditingState ? indexWidget(currentIndex()) : nullptr) {
        escrita_ = false;
        QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
        return true;
    }
    if (!lineas_.editando()) return false;
    lineas_.cancelar();
    return true;
}

} // namespace velmar
