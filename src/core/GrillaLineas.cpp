#include "GrillaLineas.h"

#include "AlSalir.h"
#include "Dialecto.h"
#include "LetrasEnDesplegable.h"
#include "Mensajes.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QStyledItemDelegate>

namespace velmar {

GrillaLineas::GrillaLineas(ConjuntoDatos &lineas, QWidget *padre)
    : QTableView(padre), lineas_(lineas), modelo_(lineas) {
    setModel(&modelo_);
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed);
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(&modelo_, &ModeloEditable::celdaEscrita, this, [this](int fila, int columna) {
        escrita_ = true;
        nuevaIntacta_ = false;
        if (confirmando_)
            escritas_.emplace_back(fila, columna);
        else if (alCambiarCelda && leida(columna))
            alCambiarCelda(fila, lineas_.campos()[size_t(columna)].nombre);
    });
    // Seen before the document window's own key preview, which takes Esc for the whole window.
    qApp->installEventFilter(this);
}

void GrillaLineas::currentChanged(const QModelIndex &actual, const QModelIndex &anterior) {
    QTableView::currentChanged(actual, anterior);
    // The line the grid stands on is the set's current one, for the document's line buttons.
    if (actual.isValid() && !lineas_.editando() && actual.row() < lineas_.filasLeidas() &&
        actual.row() != lineas_.actual())
        lineas_.ir(actual.row());
}

bool GrillaLineas::leida(int columna) const {
    return lineas_.campos()[size_t(columna)].tipo == Campo::Tipo::Texto ||
           lineas_.valor(columna).typeId() != QMetaType::QString;
}

void GrillaLineas::setSoloLectura(const QString &campo) { modelo_.soloLectura.insert(lineas_.indiceCampo(campo)); }

void GrillaLineas::setBloqueada(const QString &campo) { modelo_.bloqueadas.insert(lineas_.indiceCampo(campo)); }

void GrillaLineas::setFlechasSalenDe(const QString &campo) { columnaDeFlechas_ = lineas_.indiceCampo(campo); }

void GrillaLineas::setTitulo(const QString &campo, const QString &titulo) {
    modelo_.titulos.insert(lineas_.indiceCampo(campo), titulo);
    modelo_.headerDataChanged(Qt::Horizontal, 0, modelo_.columnCount() - 1);
}

bool GrillaLineas::grabarLinea() {
    if (!lineas_.editando()) return true;
    // What the press refused and said is not posted again by the steps of the same press (the
    // grid's own exit): it is said once.
    if (rehusadaAlPulsar_) return false;
    const int columna = currentIndex().column();
    if (!lineas_.grabar()) return false;
    nuevaIntacta_ = false;
    if (!releer_) {
        // New lines stay last, edited ones in place, as the set keeps them.
        const int fila = lineas_.actual();
        if (fila >= 0) setCurrentIndex(modelo_.index(fila, std::max(columna, 0)));
        emit lineaGrabada(fila);
        return true;
    }
    // The posted line is found again by its key after the lines are read anew.
    std::vector<std::pair<int, QVariant>> clave;
    for (size_t c = 0; c < lineas_.campos().size(); ++c)
        if (lineas_.campos()[c].clave) clave.emplace_back(int(c), lineas_.valor(int(c)));
    // Lines without a key live in memory and keep their places: the posted one is where it was.
    int fila = clave.empty() ? lineas_.actual() : -1;
    // Every line is read again, not only up to the one posted: the rows shown, the footer and its
    // count cover the whole document.
    lineas_.abrir();
    while (lineas_.leerPagina()) {}
    for (int i = 0; fila < 0 && i < lineas_.filasLeidas(); ++i) {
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

bool GrillaLineas::lineaNuevaIntacta() const {
    return nuevaIntacta_ && lineas_.estado() == ConjuntoDatos::Estado::Insercion;
}

bool GrillaLineas::claveIncompleta() const {
    if (!esperarClave_ || lineas_.estado() != ConjuntoDatos::Estado::Insercion) return false;
    for (size_t c = 0; c < lineas_.campos().size(); ++c) {
        if (!lineas_.campos()[c].clave) continue;
        const QVariant v = lineas_.valor(int(c));
        if (v.isNull() || !v.isValid() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
            return true;
    }
    return false;
}

void GrillaLineas::commitData(QWidget *editor) {
    // As while the view takes a value: any other take meanwhile is nothing.
    if (confirmando_ || enPaso_) return;
    rehusada_ = false;
    {
        const auto confirmando = mientras(confirmando_, true);
        QTableView::commitData(editor);
    }
    if (escritas_.empty()) return;
    // The cells' steps (a product search in its own window, the lines read again) run once the view
    // is done with the editor, since a step may close and destroy it; and with the editor's
    // delegate off it, as while the view takes the value, so a window a step opens takes the focus
    // without the editor taking its value and closing again.
    const std::vector<std::pair<int, int>> escritas = std::exchange(escritas_, {});
    const QPointer<QWidget> vivo(editor);
    QAbstractItemDelegate *delegado =
        itemDelegateForIndex(modelo_.index(escritas.front().first, escritas.front().second));
    if (editor && delegado) editor->removeEventFilter(delegado);
    // A step that throws (a database error the program reports and survives) leaves the grid as
    // before it: taking cells, the editor with its delegate.
    const auto devolver = qScopeGuard([&] {
        if (vivo && delegado) vivo->installEventFilter(delegado);
        if (editor && !vivo) editorDestruido_ = editor;
    });
    const auto enPaso = mientras(enPaso_, true);
    for (const auto &[fila, columna] : escritas)
        if (alCambiarCelda && leida(columna)) alCambiarCelda(fila, lineas_.campos()[size_t(columna)].nombre);
}

void GrillaLineas::closeEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
    // The close that follows the take names the editor even when the cell's step destroyed it.
    if (editor && editor == std::exchange(editorDestruido_, nullptr)) editor = nullptr;
    cerrarEditor(editor, hint);
    // The key that closed the cell left it: the document's step runs once the line is posted.
    salirPendiente();
}

void GrillaLineas::salirPendiente() {
    if (!salida_) return;
    const std::pair<int, QString> salida = *std::exchange(salida_, std::nullopt);
    if (alSalirDeCelda) alSalirDeCelda(salida.first, salida.second);
}

void GrillaLineas::cerrarEditor(QWidget *editor, QAbstractItemDelegate::EndEditHint hint) {
    const bool pulsacion = std::exchange(salidaPorPulsacion_, false);
    if (!std::exchange(escrita_, false)) return QTableView::closeEditor(editor, hint);
    // The editor goes first: reading the lines again resets the grid under it.
    QTableView::closeEditor(editor, QAbstractItemDelegate::NoHint);
    // A refusal as a press took the focus is noted before it is said, for the click that follows.
    const auto rehusar = [&] {
        rehusada_ = true;
        rehusadaAlPulsar_ = pulsacion;
    };
    try {
        if (!claveIncompleta() && !grabarLinea()) return rehusar();
    } catch (const ErrorDatos &) {
        rehusar();
        throw;
    }
    // The cell's step refused what was typed and put back what the cell held.
    if (rehusada_) rehusadaAlPulsar_ = pulsacion;
    // An editor closed because the user went elsewhere leaves the focus there.
    if (QWidget *foco = QApplication::focusWidget(); !foco || foco == this || isAncestorOf(foco)) setFocus();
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
    if (evento->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(evento)->reason() == Qt::MouseFocusReason) {
        // The open cell is left for a click elsewhere (the focus has moved already): its take is
        // the press's.
        QWidget *editor = state() == EditingState ? indexWidget(currentIndex()) : nullptr;
        auto *w = qobject_cast<QWidget *>(objeto);
        QWidget *ahora = QApplication::focusWidget();
        if (editor && w && (w == editor || editor->isAncestorOf(w)) && ahora != editor &&
            !editor->isAncestorOf(ahora)) {
            salidaPorPulsacion_ = true;
            rehusadaAlPulsar_ = false;
        }
        return false;
    }
    // A refusal on a press is for the click it makes, which the release runs now, and for nothing after.
    if (rehusadaAlPulsar_ && evento->type() == QEvent::MouseButtonRelease)
        QMetaObject::invokeMethod(
            this, [this] { rehusadaAlPulsar_ = false; }, Qt::QueuedConnection);
    if (evento->type() == QEvent::KeyPress) rehusadaAlPulsar_ = false;
    // Going to another line with the mouse drops a line added and left untouched.
    if (evento->type() == QEvent::MouseButtonPress && objeto == viewport() &&
        lineas_.estado() == ConjuntoDatos::Estado::Insercion) {
        const QModelIndex i = indexAt(static_cast<QMouseEvent *>(evento)->position().toPoint());
        if (i.isValid() && i.row() != modelo_.filaEditada()) {
            lineas_.cancelar();
            modelo_.rehacer();
        }
        return false;
    }
    if (evento->type() != QEvent::KeyPress) return false;
    auto *tecla = static_cast<QKeyEvent *>(evento);
    auto *w = qobject_cast<QWidget *>(objeto);
    if (w && w == QApplication::focusWidget() && (w == this || isAncestorOf(w)) && teclaDeLinea(w, *tecla)) return true;
    if (tecla->key() != Qt::Key_Escape || tecla->modifiers() != Qt::NoModifier || !w || (w != this && !isAncestorOf(w)))
        return false;
    // Esc drops the cell being typed; with no cell open, the line not yet posted.
    if (soltarCelda()) return true;
    if (!lineas_.editando()) return false;
    lineas_.cancelar();
    return true;
}

namespace {
// The cell's list. Typed letters go to the entry whose text is them, or else the first that starts
// with them, folded as every locate folds, and commit nothing: the cell is taken by Tab or Enter
// like any other. Left to QComboBox, the first letter that moved the entry would activate it and
// commit the cell there, and the letters after it would fall on the grid. With the list open its
// view has the keys, whose own search folds no accent: the same letters move its highlight, and
// Enter or a click picks as ever.
class ListaDeCelda : public QComboBox {
public:
    ListaDeCelda(QString noEsta, QWidget *padre) : QComboBox(padre), noEsta_(std::move(noEsta)) {
        tomarTeclasDelDesplegable(*this, [this](const QKeyEvent &e) {
            if (!tomarLetra(e)) return false;
            if (const int i = entradaTecleada(); i >= 0)
                view()->setCurrentIndex(model()->index(i, modelColumn(), rootModelIndex()));
            return true;
        });
    }
    // The warning for letters typed that match no entry; empty when they match, when they are what
    // the cell holds already (nothing changes) or when none were typed.
    QString rechazo() const {
        return tecleado_.isEmpty() || entradaTecleada() >= 0 || db::plegar(tecleado_) == db::plegar(enCelda)
                   ? QString()
                   : noEsta_.arg(tecleado_);
    }
    QString enCelda; // the cell's value when the list opened
    void olvidarTecleado() { tecleado_.clear(); }

protected:
    void keyPressEvent(QKeyEvent *e) override {
        if (!tomarLetra(*e)) return QComboBox::keyPressEvent(e);
        e->accept();
        if (const int i = entradaTecleada(); i >= 0) setCurrentIndex(i);
    }

private:
    // A letter or Backspace goes to the letters typed; false for any other key.
    bool tomarLetra(const QKeyEvent &e) {
        if (e.key() == Qt::Key_Backspace) {
            // The last whole character.
            const qsizetype n = tecleado_.size();
            tecleado_.chop(n > 1 && tecleado_.at(n - 1).isLowSurrogate() && tecleado_.at(n - 2).isHighSurrogate() ? 2
                                                                                                                  : 1);
        } else if (esLetraTecleada(e))
            tecleado_ += e.text();
        else
            return false;
        return true;
    }
    // The entry whose folded text is the folded letters, or else the first that starts with them;
    // none while no letter is typed.
    int entradaTecleada() const {
        if (tecleado_.isEmpty()) return -1;
        const QString buscado = db::plegar(tecleado_);
        int empieza = -1;
        for (int i = 0; i < count(); ++i) {
            const QString texto = db::plegar(itemText(i));
            if (texto == buscado) return i;
            if (empieza < 0 && texto.startsWith(buscado)) empieza = i;
        }
        return empieza;
    }
    QString tecleado_, noEsta_;
};

// A list to pick the cell's value from; picking commits it.
class DelegadoLista : public QStyledItemDelegate {
public:
    DelegadoLista(std::function<std::vector<std::pair<QString, QString>>()> opciones, QString noEsta, QObject *padre)
        : QStyledItemDelegate(padre), opciones_(std::move(opciones)), noEsta_(std::move(noEsta)) {}
    QWidget *createEditor(QWidget *padre, const QStyleOptionViewItem &, const QModelIndex &) const override {
        auto *lista = new ListaDeCelda(noEsta_, padre);
        lista->setObjectName(QStringLiteral("listaDeCelda"));
        for (const auto &[valor, texto] : opciones_())
            lista->addItem(texto, valor);
        auto *yo = const_cast<DelegadoLista *>(this);
        connect(lista, &QComboBox::activated, yo, [yo, lista] {
            emit yo->commitData(lista);
            emit yo->closeEditor(lista, QAbstractItemDelegate::SubmitModelCache);
        });
        return lista;
    }
    void setEditorData(QWidget *editor, const QModelIndex &indice) const override {
        auto *lista = static_cast<ListaDeCelda *>(editor);
        lista->enCelda = indice.data(Qt::EditRole).toString();
        lista->setCurrentIndex(lista->findData(lista->enCelda));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *modelo, const QModelIndex &indice) const override {
        auto *lista = static_cast<QComboBox *>(editor);
        // Only a value picked anew reaches the line.
        if (lista->currentIndex() >= 0 && lista->currentData().toString() != indice.data(Qt::EditRole).toString())
            modelo->setData(indice, lista->currentData());
    }

private:
    std::function<std::vector<std::pair<QString, QString>>()> opciones_;
    QString noEsta_;
};
} // namespace

namespace {
// True when `editor` is a list whose typed letters match none of its entries: the clerk is told.
bool listaRehusa(QWidget *editor) {
    auto *lista = dynamic_cast<ListaDeCelda *>(editor);
    if (!lista) return false;
    const QString rechazo = lista->rechazo();
    if (rechazo.isEmpty()) return false;
    lista->olvidarTecleado();
    Mensajes::advertencia(rechazo);
    return true;
}
} // namespace

bool GrillaLineas::soltarCelda() {
    QWidget *editor = state() == EditingState ? indexWidget(currentIndex()) : nullptr;
    if (!editor) return false;
    escrita_ = false;
    QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    return true;
}

bool GrillaLineas::tomarCelda() {
    QWidget *editor = state() == EditingState ? indexWidget(currentIndex()) : nullptr;
    if (!editor) return true;
    if (listaRehusa(editor)) return false;
    rehusada_ = false;
    try {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    } catch (const ErrorDatos &e) {
        // Lines without a handler of their own throw the refusal: it is said here, as a refusal,
        // and never unwinds through the frames of the action that asked.
        Mensajes::advertencia(e.mensaje());
        return false;
    }
    return !std::exchange(rehusada_, false);
}

void GrillaLineas::setLista(const QString &campo, std::function<std::vector<std::pair<QString, QString>>()> opciones,
                            QString noEsta) {
    setItemDelegateForColumn(lineas_.indiceCampo(campo),
                             new DelegadoLista(std::move(opciones), std::move(noEsta), this));
}

void GrillaLineas::irAPrimeraColumna(int fila) {
    const QHeaderView &h = *horizontalHeader();
    for (int v = 0; v < modelo_.columnCount(); ++v) {
        const int c = h.logicalIndex(v);
        if (!isColumnHidden(c) && !modelo_.soloLectura.contains(c)) return setCurrentIndex(modelo_.index(fila, c));
    }
}

bool GrillaLineas::agregarLinea() {
    // A line being added and not yet posted is the new line already.
    if (lineas_.estado() == ConjuntoDatos::Estado::Insercion) return true;
    // A cell just opened by the key that left the last one has nothing of the user's yet.
    if (QWidget *editor = state() == EditingState ? indexWidget(currentIndex()) : nullptr) {
        escrita_ = false;
        QTableView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
    }
    if (!grabarLinea()) return false;
    lineas_.agregar();
    if (lineas_.estado() != ConjuntoDatos::Estado::Insercion) return false;
    nuevaIntacta_ = true;
    if (alAgregarLinea) alAgregarLinea();
    modelo_.rehacer();
    irAPrimeraColumna(modelo_.filaEditada());
    setFocus();
    return true;
}

bool GrillaLineas::borrarLinea(bool preguntar) {
    if (lineas_.estado() == ConjuntoDatos::Estado::Insercion) {
        lineas_.cancelar();
        modelo_.rehacer();
        if (lineas_.filasLeidas() > 0) irAPrimeraColumna(lineas_.filasLeidas() - 1);
        emit lineaBorrada();
        return true;
    }
    if (lineas_.actual() < 0) return false;
    if (preguntar && !Mensajes::confirmar(QStringLiteral("Borrar Registro?"))) return false;
    if (lineas_.editando()) lineas_.cancelar();
    const int columna = std::max(currentIndex().column(), 0);
    if (!lineas_.borrar()) return false;
    modelo_.rehacer();
    if (lineas_.actual() >= 0) setCurrentIndex(modelo_.index(lineas_.actual(), columna));
    emit lineaBorrada();
    return true;
}

bool GrillaLineas::teclaDeLinea(QWidget *foco, const QKeyEvent &tecla) {
    const int k = tecla.key();
    const auto mods = tecla.modifiers() & ~Qt::KeypadModifier;
    const bool enGrilla = foco == this,
               flecha = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right;
    // A list's letters that match none of its entries are not taken: the clerk is told and stays.
    if ((k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return || k == Qt::Key_Enter) && listaRehusa(foco))
        return true;
    if (enGrilla && k == Qt::Key_Delete && mods == Qt::ControlModifier) {
        borrarLinea(true);
        return true;
    }
    const bool agregando = lineas_.estado() == ConjuntoDatos::Estado::Insercion;
    if (enGrilla && mods == Qt::NoModifier) {
        const bool alFinal = currentIndex().row() == modelo_.rowCount() - 1 || !currentIndex().isValid();
        // Down past the last line from the column that ends a line ends it as the other keys do: the
        // end-of-line step runs and adds the line. When it adds none (no product yet), Down adds it.
        if (k == Qt::Key_Down && alFinal && !agregando && alSalirDeCelda && columnaDeFlechas_ >= 0 &&
            currentIndex().column() == columnaDeFlechas_) {
            salida_ = std::pair(currentIndex().row(), lineas_.campos()[size_t(columnaDeFlechas_)].nombre);
            teclaDeSalida_ = k;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    salirPendiente();
                    if (lineas_.estado() != ConjuntoDatos::Estado::Insercion) agregarLinea();
                },
                Qt::QueuedConnection);
            return true;
        }
        if (k == Qt::Key_Insert || (k == Qt::Key_Down && alFinal)) {
            agregarLinea();
            return true;
        }
        // Going up from a line added and left untouched drops it.
        if (k == Qt::Key_Up && agregando && currentIndex().row() == modelo_.filaEditada()) {
            borrarLinea(false);
            return true;
        }
    }
    // An arrow in the editor of that column takes what was typed and leaves the cell, as Tab does;
    // elsewhere it stays the editor's (the text cursor).
    if (!enGrilla && flecha && mods == Qt::NoModifier && state() == EditingState && columnaDeFlechas_ >= 0 &&
        currentIndex().column() == columnaDeFlechas_) {
        if (QWidget *editor = indexWidget(currentIndex())) {
            if (alSalirDeCelda) {
                salida_ = std::pair(currentIndex().row(), lineas_.campos()[size_t(columnaDeFlechas_)].nombre);
                teclaDeSalida_ = k;
            }
            commitData(editor);
            closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
            return true;
        }
    }
    if (k == Qt::Key_Tab || k == Qt::Key_Backtab || k == Qt::Key_Return || k == Qt::Key_Enter || (enGrilla && flecha)) {
        const QModelIndex i = currentIndex();
        // Run when the cell's editor closes (Enter commits the cell only once the editor has had the
        // key, so a step queued here could run before the cell is taken), or else once the key has
        // been handled.
        if (alSalirDeCelda && i.isValid()) {
            salida_ = std::pair(i.row(), lineas_.campos()[size_t(i.column())].nombre);
            teclaDeSalida_ = k;
            if (state() != EditingState)
                QMetaObject::invokeMethod(
                    this,
                    [this] {
                        QMetaObject::invokeMethod(
                            this, [this] { salirPendiente(); }, Qt::QueuedConnection);
                    },
                    Qt::QueuedConnection);
        }
    }
    return false;
}

} // namespace velmar
