#pragma once
// The lines grid of a document window: the lines data set edited in place, where every cell the
// user commits (Enter, Tab, leaving the cell) goes into the line, lets the document recompute it,
// and posts it at once; the set is then read again and the grid goes back to the line posted.
// Enter and Esc belong to the grid while it edits: Enter takes the cell, Esc drops what was typed.
#include "ModeloEditable.h"

#include <QTableView>
#include <functional>

namespace velmar {

class GrillaLineas : public QTableView {
    Q_OBJECT
public:
    explicit GrillaLineas(ConjuntoDatos &lineas, QWidget *padre = nullptr);

    ConjuntoDatos &lineas() const { return lineas_; }
    ModeloEditable &modelo() { return modelo_; }

    // Runs for each committed cell once its value is in the line (being edited or added) and
    // before the line is posted: the document recomputes the line (quantity × price → total).
    std::function<void(int fila, const QString &campo)> alCambiarCelda;

    // A computed column: shaded, never edited, skipped by Tab.
    void setSoloLectura(const QString &campo);
    // Posts the line being edited or added, reads the lines again and makes that line current
    // (the cell's column kept). False when the post was refused: the line stays as typed.
    bool grabarLinea();

signals:
    // A line was posted and the lines read again (the document recomputes its totals).
    void lineaGrabada(int fila);

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    QModelIndex moveCursor(CursorAction accion, Qt::KeyboardModifiers mods) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    ConjuntoDatos &lineas_;
    ModeloEditable modelo_;
    bool escrita_ = false; // a cell reached the line since its editor opened
};

} // namespace velmar
