#pragma once
// The lines grid of a document window: the lines data set edited in place, where every cell the
// user commits (Enter, Tab, leaving the cell) goes into the line, lets the document recompute it,
// and posts it at once; every line is then read again and the grid goes back to the line posted.
// Enter and Esc belong to the grid while it edits: Enter takes the cell, Esc drops what was typed.
#include "ModeloEditable.h"

#include <QTableView>

class QKeyEvent;
#include <functional>
#include <optional>
#include <vector>

namespace velmar {

class GrillaLineas : public QTableView {
    Q_OBJECT
public:
    explicit GrillaLineas(ConjuntoDatos &lineas, QWidget *padre = nullptr);

    ConjuntoDatos &lineas() const { return lineas_; }
    ModeloEditable &modelo() { return modelo_; }

    // Runs for each committed cell once its value is in the line (being edited or added) and
    // before the line is posted: the document recomputes the line (quantity × price → total). Not
    // for a text that does not read as its field's number or date ("58,50"): it stays as typed and
    // the line's post refuses it.
    std::function<void(int fila, const QString &campo)> alCambiarCelda;

    // A computed column: shaded, never edited, skipped by Tab.
    void setSoloLectura(const QString &campo);
    // A column shaded and never typed into, but still a Tab stop (a right the role lacks).
    void setBloqueada(const QString &campo);
    // Posts the line being edited or added, reads the lines again (unless setSinReleer) and makes
    // that line current (the cell's column kept). False when the post was refused: the line stays
    // as typed.
    bool grabarLinea();
    // Lines ordered by a column the clerk types: a posted line stays where it was typed until the
    // set is opened again (the lines are not read again), so the cursor and the next Tab stay on it.
    void setSinReleer() { releer_ = false; }
    // A new line waits for its key: a cell taken while a key field is still blank does not post it
    // (the cursor moves on, without a word); the first cell taken with the key whole does. A button
    // that posts (grabarLinea) posts it as ever.
    void setEsperarClave() { esperarClave_ = true; }
    // The set adds a line the grid added and no cell has reached yet: nothing of it was typed.
    bool lineaNuevaIntacta() const;

    // The open cell taken as Enter takes it (an action by a key that leaves the focus in it): the
    // cell's step runs and the line posts. False when the cell or the line refused (said once).
    bool tomarCelda();
    // A cell's step that refuses what was typed (and puts back the value before) says so and calls
    // this, so an action that took the cell does nothing.
    void rehusarCelda() { rehusada_ = true; }
    // The open cell closed without taking what was typed, as Esc closes it; true when one was open.
    bool soltarCelda();
    // The cell or its line refused what was typed as a mouse press took the focus out of the cell,
    // and said so; true until that press is released. The click the press makes does nothing, and
    // nothing of leaving the grid on it posts the line again.
    bool rehusadaAlPulsar() const { return rehusadaAlPulsar_; }

    // Adds a line as a person does (Down past the last line, Insert): the line being edited is
    // posted first; the set's alNuevoRegistro fills the new one, whose first column gets the
    // focus. False when the post was refused.
    bool agregarLinea();
    // Runs on a line the grid itself just added, before it shows (the document fills it).
    std::function<void()> alAgregarLinea;
    // Deletes the current line (Ctrl+Del asks first); a line not yet posted is only dropped.
    bool borrarLinea(bool preguntar);
    // A column whose cell is picked from a list of (value, text); the pick commits the cell. Letters
    // typed that match no entry are refused when Tab or Enter would take them: `noEsta`, with %1
    // for what was typed, is the warning, and the cell stays open as it was.
    void setLista(const QString &campo, std::function<std::vector<std::pair<QString, QString>>()> opciones,
                  QString noEsta = QStringLiteral("El valor %1 no está en la lista."));
    // Runs once a Tab, Enter or arrow key pressed on a cell has been handled, with the cell's
    // line and field as they were when the key came.
    std::function<void(int fila, const QString &campo)> alSalirDeCelda;
    // In the editor of `campo` an arrow key takes the cell and leaves it as Tab does (the column
    // that ends a line where arrows end it too).
    void setFlechasSalenDe(const QString &campo);
    // The key that left the cell, while alSalirDeCelda runs.
    int teclaDeSalida() const { return teclaDeSalida_; }
    // The caption of a column, over the field's own.
    void setTitulo(const QString &campo, const QString &titulo);

signals:
    // A line was posted and the lines read again (the document recomputes its totals).
    void lineaGrabada(int fila);
    // A line was deleted (or a line being added dropped) by the user.
    void lineaBorrada();

protected:
    void closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) override;
    void commitData(QWidget *editor) override;
    void currentChanged(const QModelIndex &actual, const QModelIndex &anterior) override;
    QModelIndex moveCursor(CursorAction accion, Qt::KeyboardModifiers mods) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // The keys that add, drop and delete lines, and the leaving of a cell; true when taken.
    bool teclaDeLinea(QWidget *foco, const QKeyEvent &tecla);
    void irAPrimeraColumna(int fila);
    void cerrarEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint);
    void salirPendiente();
    // False when the cell holds a text typed that did not read as its field's type.
    bool leida(int columna) const;

    ConjuntoDatos &lineas_;
    ModeloEditable modelo_;
    bool escrita_ = false;                          // a cell reached the line since its editor opened
    std::optional<std::pair<int, QString>> salida_; // the cell a key left, for alSalirDeCelda
    int teclaDeSalida_ = 0;
    int columnaDeFlechas_ = -1;
    bool confirmando_ = false;                  // inside the view's own taking of a cell
    std::vector<std::pair<int, int>> escritas_; // cells taken then, whose step runs after it
    bool enPaso_ = false;                       // the cells' steps of a take are running
    QWidget *editorDestruido_ = nullptr;        // an editor the cell's step destroyed: never touched
    bool rehusada_ = false;                     // the cell taken last, or its line, was refused
    bool salidaPorPulsacion_ = false;           // the open cell lost the focus to a mouse press
    bool rehusadaAlPulsar_ = false;
    bool releer_ = true, esperarClave_ = false;
    bool nuevaIntacta_ = false; // the line agregarLinea added has had no cell yet
    // A new line whose key is not whole yet, while the grid waits for it.
    bool claveIncompleta() const;
};

} // namespace velmar
