/*
 * Builds data-entry pages over a ConjuntoDatos: fields drawn from the dictionary, bound editors, a
 * picture, and a detail grid with its buttons. The picture and the grid write into the set with
 * setValor, and the post button sends the row on through grabarDetalle. ModeloDetalle keeps no
 * rows of its own: it asks the set on each call, and the set's signals make GrillaDetalle reset it
 * and BotoneraDetalle update its buttons. The set and the look-up lists are held by reference or
 * pointer, so they must outlive these objects.
 */
#include "PaginasDeDatos.h"
#include "AlSalir.h"

#include "CascadaListas.h"
#include "ComboConsulta.h"
#include "Diccionario.h"
#include "EnlaceDatos.h"
#include "EtiquetaVecina.h"
#include "LimiteDeCaracteres.h"
#include "Mensajes.h"
#include "ModeloEditable.h"

#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QFileDialog>
#include <QFormLayout>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <utility>

namespace velmar {

// Goes through the dictionary's columns in their order and reduces each column type to a field
// type; a table the dictionary lacks throws std::invalid_argument instead of giving an empty list.
std::vector<Campo> camposDeTabla(const QString &tabla, const QStringList &claves) {
    using T = db::TipoColumna;
    std::vector<Campo> r;
    const db::Tabla *t = db::Diccionario::sistema().tabla(tabla);
    if (!t) throw std::invalid_argument("tabla desconocida: " + tabla.toStdString());
    for (const db::Columna &col : t->columnas) {
        Campo::Tipo tipo = Campo::Tipo::Texto;
        switch (col.tipo) {
        case T::Entero:
        case T::Largo:
        case T::Corto:
        case T::Identidad:
            tipo = Campo::Tipo::Entero;
            break;
        case T::Logico:
            tipo = Campo::Tipo::Booleano;
            break;
        case T::Dinero:
        case T::Numerico:
            tipo = Campo::Tipo::Dinero;
            break;
        case T::Fecha:
            tipo = Campo::Tipo::Fecha;
            break;
        case T::FechaHora:
            tipo = Campo::Tipo::FechaHora;
            break;
        default: // texts, rates and pictures go as they are
            break;
        }
        // This match is case-sensitive, so `claves` must be spelled as the dictionary spells the
        // columns.
        r.emplace_back(col.nombre, tipo, QString(), claves.contains(col.nombre));
    }
    return r;
}

// The reading happens in the loop's condition: leerPagina is called until it returns false, so no
// body is needed.
void releerLista(ConjuntoDatos &lista) {
    lista.abrir();
    while (lista.leerPagina()) {}
}

bool grabarDetalle(ConjuntoDatos &conjunto, const std::function<void()> &antes) {
    QString rechazo;
    bool grabado = false;
    try {
        // A refusal can come as an exception or through errorAlGrabar, so the handler is replaced
        // for the length of this block and both end in `rechazo`. The text is declared outside the
        // block because it is shown after the transaction object is gone.
        const auto manejador = mientras(conjunto.errorAlGrabar, [&rechazo](const QString &m) { rechazo = m; });
        db::Transaccion t(*conjunto.conexion());
        if (antes) antes();
        grabado = conjunto.grabar();
        // A false from grabar leaves the block without confirmar, so what `antes` wrote in this
        // transaction is not confirmed either.
        if (grabado) t.confirmar();
    } catch (const ErrorDatos &e) { rechazo = e.mensaje(); } catch (const db::ErrorBaseDatos &e) {
        rechazo = e.mensaje();
    }
    if (!rechazo.isEmpty()) {
        // These two texts are told apart by exact match and shown as information; if their wording
        // changes where they are raised, they turn into warnings. With no text at all, a false
        // result stays silent.
        if (rechazo == u"Este registro ya existe." || rechazo == u"Existen campos que no pueden estar en blanco.")
            Mensajes::informacion(rechazo);
        else
            Mensajes::advertencia(rechazo);
    }
    return grabado;
}

EditorImagen::EditorImagen(ConjuntoDatos &conjunto, const QString &campo, QWidget *padre)
    : QLabel(padre), conjunto_(conjunto), campo_(conjunto.indiceCampo(campo)) {
    setObjectName(QStringLiteral("dx") + campo);
    setFixedSize(130, 130);
    setFrameShape(QFrame::Box);
    setAlignment(Qt::AlignCenter);
    // The field's index is looked up once, at construction. Nothing is drawn here: the picture
    // first appears when the set signals registroCambiado or a caller runs mostrar.
    connect(&conjunto_, &ConjuntoDatos::registroCambiado, this, &EditorImagen::mostrar);
}

// The picture is fitted into 126 x 126, the box less 4 pixels each way, keeping its proportions:
// one of 400 x 200 shows as 126 x 63. A null value or bytes that do not decode leave the box
// empty, without touching the set.
void EditorImagen::mostrar() {
    QPixmap imagen;
    const QVariant v = conjunto_.valor(campo_);
    if (!v.isNull() && imagen.loadFromData(v.toByteArray()))
        setPixmap(imagen.scaled(size() - QSize(4, 4), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    else
        clear();
}

bool EditorImagen::cargar(const QString &ruta) {
    if (!conjunto_.editando()) return false;
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly)) {
        Mensajes::advertencia(QStringLiteral("No se pudo leer el archivo \"%1\".").arg(ruta));
        return false;
    }
    // Decoding is only a test; the set receives the file's bytes as they were read, neither scaled
    // nor re-encoded.
    const QByteArray bytes = archivo.readAll();
    if (QImage::fromData(bytes).isNull()) {
        Mensajes::advertencia(QStringLiteral("El archivo \"%1\" no es una imagen.").arg(ruta));
        return false;
    }
    conjunto_.setValor(campo_, bytes);
    return true;
}

void EditorImagen::borrar() {
    if (conjunto_.editando()) conjunto_.setValor(campo_, QVariant());
}

void EditorImagen::contextMenuEvent(QContextMenuEvent *evento) {
    QMenu menu(this);
    QAction *cargarImagen = menu.addAction(QStringLiteral("Cargar imagen..."));
    QAction *borrarImagen = menu.addAction(QStringLiteral("Borrar imagen"));
    cargarImagen->setEnabled(conjunto_.editando());
    borrarImagen->setEnabled(conjunto_.editando());
    // A dismissed menu returns null, which matches neither action and ends the method at the
    // second test.
    QAction *elegida = menu.exec(evento->globalPos());
    if (elegida == borrarImagen) return borrar();
    if (elegida != cargarImagen) return;
    QFileDialog dialogo(this, QStringLiteral("Cargar imagen"));
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    // The second filter lets a file of any kind be chosen; cargar judges it by its contents, not
    // by its extension.
    dialogo.setNameFilters(
        {QStringLiteral("Imágenes (*.png *.jpg *.jpeg *.bmp *.gif)"), QStringLiteral("Todos los archivos (*)")});
    if (Mensajes::ejecutar(dialogo) == QDialog::Accepted && !dialogo.selectedFiles().isEmpty())
        cargar(dialogo.selectedFiles().constFirst());
}

ConstructorPaginas::ConstructorPaginas(EnlaceDatos &enlace, ConjuntoDatos &conjunto, QTabWidget *paginas,
                                       CascadaListas &listas)
    : enlace_(enlace), conjunto_(conjunto), paginas_(paginas), listas_(listas) {}

// The new page becomes the target of the editor methods below. They use actual_ without a test and
// it starts as null, so this or enForma must be called before them.
QFormLayout *ConstructorPaginas::pagina(const QString &titulo) {
    auto *hoja = new QWidget;
    actual_ = new QFormLayout(hoja);
    paginas_->addTab(hoja, titulo);
    return actual_;
}

// The editor is created without a parent; addRow hands it to the widget that carries the form,
// which then owns it. The same holds for the other editors.
QLineEdit *ConstructorPaginas::texto(const QString &etiqueta, const QString &columna) {
    auto *editor = new QLineEdit;
    editor->setObjectName(QStringLiteral("dx") + columna);
    enlace_.enlazar(editor, columna);
    limitarAColumna(editor, conjunto_.tabla(), columna);
    actual_->addRow(etiqueta, editor);
    return editor;
}

QCheckBox *ConstructorPaginas::casilla(const QString &etiqueta, const QString &columna) {
    auto *editor = new QCheckBox(etiqueta);
    editor->setObjectName(QStringLiteral("dx") + columna);
    enlace_.enlazar(editor, columna);
    actual_->addRow(editor);
    return editor;
}

ComboConsulta *ConstructorPaginas::lista(const QString &etiqueta, const QString &columna,
                                         ListaConsulta::Definicion definicion, int idVentana, QStringList camposPadre) {
    auto *editor = new ComboConsulta;
    editor->setObjectName(QStringLiteral("dx") + columna);
    // Unlike the text and check box editors, a look-up is not bound through enlace_: the cascade
    // receives the editor and its column, with the parent columns that narrow it.
    listas_.agregar(editor, columna, std::move(definicion), std::move(camposPadre));
    if (idVentana == 0) {
        actual_->addRow(etiqueta, editor);
        return editor;
    }
    auto *vecina = new EtiquetaVecina(etiqueta, idVentana);
    vecina->setObjectName(QStringLiteral("lbl") + columna);
    actual_->addRow(vecina, editor);
    return editor;
}

EditorImagen *ConstructorPaginas::imagen(const QString &etiqueta, const QString &columna) {
    auto *editor = new EditorImagen(conjunto_, columna);
    actual_->addRow(etiqueta, editor);
    return editor;
}

// Both pages need the set to have the columns named here. "Dirección" is still the current page on
// return, so editors added next go below its last row.
void ConstructorPaginas::paginasContactoYDireccion() {
    pagina(QStringLiteral("Contactos"));
    texto(QString::fromUtf8("Teléfono 1:"), QStringLiteral("Telefono1"));
    texto(QString::fromUtf8("Teléfono 2:"), QStringLiteral("Telefono2"));
    texto(QStringLiteral("Celular:"), QStringLiteral("Celular"));
    texto(QStringLiteral("Fax:"), QStringLiteral("Fax"));
    texto(QStringLiteral("Beeper:"), QStringLiteral("Beeper"));
    texto(QStringLiteral("Email:"), QStringLiteral("Email"));
    pagina(QString::fromUtf8("Dirección"));
    // Country, province, city and sector, each list of the level chosen above it; the captions open
    // the countries, provinces, cities and sectors windows.
    const char *const titulos[] = {"País:", "Provincia:", "Ciudad:", "Sector:"};
    // Captions, windows and camposGeograficos run in parallel by level, so a change of order in
    // one must be made in all three.
    const int ventanas[] = {9, 10, 11, 12};
    const QStringList &campos = camposGeograficos();
    // The parents of a level are the columns before it: level 0 has none, and level 2, the city,
    // gets the first two, country and province.
    for (int nivel = 0; nivel < 4; ++nivel)
        lista(QString::fromUtf8(titulos[nivel]), campos[nivel], definicionGeografica(nivel), ventanas[nivel],
              campos.mid(0, nivel));
    texto(QStringLiteral("Calle:"), QStringLiteral("Direccion"));
}

namespace {
struct Busqueda {
    ListaConsulta *lista;
};

// A look-up column's editor: the list's texts, its key written.
class DelegadoBusqueda : public QStyledItemDelegate {
public:
    DelegadoBusqueda(Busqueda b, QObject *padre) : QStyledItemDelegate(padre), b_(b) {}
    QWidget *createEditor(QWidget *padre, const QStyleOptionViewItem &, const QModelIndex &) const override {
        auto *combo = new QComboBox(padre);
        // The combo shares the list's own model, so its row numbers are the list's and serve fila
        // and clave directly.
        combo->setModel(b_.lista->modelo());
        combo->setModelColumn(ListaConsulta::ColumnaNombre);
        return combo;
    }
    void setEditorData(QWidget *editor, const QModelIndex &indice) const override {
        // EditRole gives the key as text, and fila finds its row. A key the list lacks leaves the
        // combo without a choice.
        static_cast<QComboBox *>(editor)->setCurrentIndex(b_.lista->fila(indice.data(Qt::EditRole)));
    }
    void setModelData(QWidget *editor, QAbstractItemModel *modelo, const QModelIndex &indice) const override {
        const int f = static_cast<QComboBox *>(editor)->currentIndex();
        // With nothing chosen the index is -1 and nothing is written, so a key the list does not
        // hold survives opening and closing the editor.
        if (f >= 0) modelo->setData(indice, b_.lista->clave(f), Qt::EditRole);
    }

private:
    Busqueda b_;
};
} // namespace

class ModeloDetalle : public QAbstractTableModel {
public:
    ModeloDetalle(ConjuntoDatos &c, QObject *padre) : QAbstractTableModel(padre), c_(c) {}
    QHash<int, Busqueda> busquedas;
    QSet<int> soloLectura;
    // True while setData writes; refrescar then does nothing.
    bool escribiendo = false;
    bool editarAlEscribir = false;

    // The row that shows the record in edit, or -1 when there is none. A row being added sits one
    // past those read: with 3 rows read it is row 3, and rowCount gives 4.
    int filaEditada() const {
        if (c_.estado() == ConjuntoDatos::Estado::Insercion) return c_.filasLeidas();
        if (c_.estado() == ConjuntoDatos::Estado::Edicion) return c_.actual();
        return -1;
    }
    int rowCount(const QModelIndex &p = {}) const override {
        return p.isValid() ? 0 : c_.filasLeidas() + (c_.estado() == ConjuntoDatos::Estado::Insercion ? 1 : 0);
    }
    int columnCount(const QModelIndex &p = {}) const override { return p.isValid() ? 0 : int(c_.campos().size()); }
    QVariant headerData(int s, Qt::Orientation o, int rol) const override {
        if (o != Qt::Horizontal || rol != Qt::DisplayRole) return {};
        return c_.campos()[size_t(s)].titulo();
    }
    QVariant data(const QModelIndex &i, int rol) const override {
        if (!i.isValid()) return {};
        const int col = i.column();
        // The edited row must come from valor, which has the values not yet posted; a row being
        // added has no stored row for valorFila to read.
        const QVariant v = i.row() == filaEditada() ? c_.valor(col) : c_.valorFila(i.row(), col);
        const bool logico = c_.campos()[size_t(col)].tipo == Campo::Tipo::Booleano;
        // A logical column answers only with its check state, so no 0 or 1 is written beside the
        // box. A null counts as unchecked where it converts to 0.
        if (logico) return rol == Qt::CheckStateRole ? QVariant(v.toInt() ? Qt::Checked : Qt::Unchecked) : QVariant();
        if (rol == Qt::EditRole) {
            if (const std::optional<QString> t = numeroParaEditar(v)) return *t;
            return v.typeId() == QMetaType::QString ? v : QVariant(textoParaMostrar(v));
        }
        if (rol != Qt::DisplayRole) return {};
        // A key missing from the list falls through and is shown as it is, so the cell does not
        // look empty.
        if (const auto b = busquedas.constFind(col); b != busquedas.cend() && !v.isNull()) {
            if (const int f = b->lista->fila(v); f >= 0) return b->lista->nombre(f);
        }
        return textoParaMostrar(v);
    }
    // During an edit only that row accepts input. While browsing, only the set's current row does,
    // and only with editarAlEscribir, since setData starts the edit on the current record.
    bool filaEditable(int fila) const {
        if (c_.editando()) return fila == filaEditada();
        return editarAlEscribir && c_.estado() == ConjuntoDatos::Estado::Consulta && fila == c_.actual();
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override {
        Qt::ItemFlags f = QAbstractTableModel::flags(i);
        if (!i.isValid() || !filaEditable(i.row()) || soloLectura.contains(i.column())) return f;
        // A logical column is made checkable instead of editable, so a click toggles it and no
        // text editor opens.
        return f | (c_.campos()[size_t(i.column())].tipo == Campo::Tipo::Booleano ? Qt::ItemIsUserCheckable
                                                                                  : Qt::ItemIsEditable);
    }
    bool setData(const QModelIndex &i, const QVariant &v, int rol) override {
        if (!(flags(i) & (Qt::ItemIsEditable | Qt::ItemIsUserCheckable))) return false;
        // An editor that opened on the row and hands back what the row holds changed nothing: the
        // row is not put into edit (else leaving it would ask about a change nobody made).
        if (!c_.editando() && rol == Qt::EditRole && sinCambio(i, v)) return true;
        {
            // Signals the set raises during editar or setValor can lead to refrescar, and a model
            // reset here would discard the open editor. The guard's block closes before
            // dataChanged, which repaints just this cell.
            const auto escribe = mientras(escribiendo, true);
            if (!c_.editando()) c_.editar();
            // editar may leave the set out of edit; the value is then dropped and the view told
            // so.
            if (!c_.editando()) return false;
            if (rol == Qt::CheckStateRole)
                c_.setValor(i.column(), v.toInt() == Qt::Checked ? 1 : 0);
            else
                c_.setValor(i.column(), v);
        }
        emit dataChanged(i, i);
        return true;
    }
    // What an editor hands back equals what the row holds: the key itself, or the text the
    // editor was given for it.
    bool sinCambio(const QModelIndex &i, const QVariant &dado) const {
        // Reading the current record is right here: outside an edit, flags has let through only a
        // cell of that row.
        const QVariant guardado = c_.valor(i.column());
        if (guardado.isNull()) return dado.isNull() || dado.toString().isEmpty();
        if (guardado == dado) return true;
        // Editors hand back text even for numbers and dates, so the value is also compared with
        // the text data gave for EditRole. An empty text never counts as equal here.
        const QString dadoAlEditor = data(i, Qt::EditRole).toString();
        return !dadoAlEditor.isEmpty() && dadoAlEditor == dado.toString();
    }
    void refrescar() {
        if (escribiendo) return;
        beginResetModel();
        endResetModel();
    }

private:
    ConjuntoDatos &c_;
};

GrillaDetalle::GrillaDetalle(ConjuntoDatos &conjunto, QWidget *padre)
    : QTableView(padre), conjunto_(conjunto), modelo_(new ModeloDetalle(conjunto, this)) {
    // Must precede the connect to selectionModel() below, because setModel gives the view a new
    // selection model.
    setModel(modelo_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // Every trigger is on; whether a cell really opens is decided by the model's flags.
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    verticalHeader()->hide();
    connect(&conjunto_, &ConjuntoDatos::registroCambiado, this, &GrillaDetalle::refrescar);
    connect(&conjunto_.modelo(), &QAbstractItemModel::modelReset, this, &GrillaDetalle::refrescar);
    connect(&conjunto_.modelo(), &QAbstractItemModel::rowsInserted, this, &GrillaDetalle::refrescar);
    connect(&conjunto_.modelo(), &QAbstractItemModel::rowsRemoved, this, &GrillaDetalle::refrescar);
    // Takes the set to the row the user picks. A row equal to the set's own is ignored, which ends
    // the circle when seguirConjunto moves the selection, and a refusal by antesDeMover sends the
    // selection back.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        if (!i.isValid() || conjunto_.estado() != ConjuntoDatos::Estado::Consulta || i.row() == conjunto_.actual())
            return;
        if (!antesDeMover || antesDeMover())
            conjunto_.ir(i.row());
        else
            seguirConjunto();
    });
}

// A reset loses the view's current cell, so seguirConjunto has to come after it.
void GrillaDetalle::refrescar() {
    modelo_->refrescar();
    seguirConjunto();
}

void GrillaDetalle::seguirConjunto() {
    const int editada = modelo_->filaEditada();
    // The edited row goes first, because a row being added lies past the rows read.
    const int fila = editada >= 0 ? editada : conjunto_.actual();
    if (fila < 0 || currentIndex().row() == fila) return;
    // After a reset the column is -1 and becomes 0; hidden columns are then skipped. With columns
    // 0 and 1 hidden the cell lands on column 2, and the search stops at the last column at the
    // latest.
    int columna = std::max(0, currentIndex().column());
    while (columna < modelo_->columnCount() - 1 && isColumnHidden(columna))
        ++columna;
    selectionModel()->setCurrentIndex(modelo_->index(fila, columna),
                                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

// Registers the list twice: the model uses it to show names, the delegate to edit. The view does
// not own its delegates, hence the grid as the delegate's parent.
void GrillaDetalle::busqueda(const QString &campo, ListaConsulta &lista) {
    const Busqueda b{&lista};
    const int col = conjunto_.indiceCampo(campo);
    modelo_->busquedas.insert(col, b);
    setItemDelegateForColumn(col, new DelegadoBusqueda(b, this));
}

void GrillaDetalle::editarAlEscribir(bool si) { modelo_->editarAlEscribir = si; }

void GrillaDetalle::soloLectura(const QString &campo) { modelo_->soloLectura.insert(conjunto_.indiceCampo(campo)); }

// Columns are hidden, not removed, so a column's number stays equal to its field's index, on which
// the model, busqueda and soloLectura rely.
void GrillaDetalle::mostrarSolo(const QStringList &campos) {
    for (int c = 0; c < int(conjunto_.campos().size()); ++c)
        setColumnHidden(c, !campos.contains(conjunto_.campos()[size_t(c)].nombre, Qt::CaseInsensitive));
}

void GrillaDetalle::focusInEvent(QFocusEvent *evento) {
    QTableView::focusInEvent(evento);
    if (alEntrar) alEntrar();
}

BotoneraDetalle::BotoneraDetalle(GrillaDetalle &grilla, Tipo tipo, QWidget *padre)
    : QWidget(padre), grilla_(grilla), tipo_(tipo) {
    auto *caja = new QVBoxLayout(this);
    caja->setContentsMargins(0, 0, 0, 0);
    auto boton = [&](const char *texto) {
        auto *b = new QPushButton(QString::fromUtf8(texto), this);
        caja->addWidget(b);
        return b;
    };
    primero = boton(tipo == Tipo::Agregar ? "Agregar" : "Editar");
    grabar = boton("Grabar");
    cancelar = boton("Cancelar");
    if (tipo == Tipo::Agregar) borrar = boton("Borrar");
    caja->addStretch();
    ConjuntoDatos &c = grilla_.conjunto();
    connect(primero, &QPushButton::clicked, this, [this, &c] {
        // The state is tested again in the handlers because sinGestionarEstado leaves the buttons
        // enabled at all times.
        if (c.editando() || c.estado() == ConjuntoDatos::Estado::Cerrado) return;
        if (tipo_ == Tipo::Editar && c.vacio()) return;
        try {
            if (antes) antes();
        } catch (const ConjuntoDatos::Abortar &) { return; }
        tipo_ == Tipo::Agregar ? c.agregar() : c.editar();
        // Starting an edit may move no row, so the grid and the buttons are brought up to date
        // explicitly.
        grilla_.refrescar();
        seguirEstado();
    });
    connect(grabar, &QPushButton::clicked, this, [this, &c] {
        if (c.editando()) grabarDetalle(c, antesDeGrabar);
    });
    connect(cancelar, &QPushButton::clicked, this, [&c] { c.cancelar(); });
    if (borrar)
        connect(borrar, &QPushButton::clicked, this, [this, &c] {
            if (c.editando() || c.vacio()) return;
            // Deleted at once, without a question of its own.
            try {
                if (antes) antes();
                // Deletion does not pass through grabarDetalle: Abortar ends it quietly, and an
                // ErrorDatos is shown as a warning.
                c.borrar();
            } catch (const ConjuntoDatos::Abortar &) { return; } catch (const ErrorDatos &e) {
                Mensajes::advertencia(e.mensaje());
            }
        });
    connect(&c, &ConjuntoDatos::registroCambiado, this, &BotoneraDetalle::seguirEstado);
    connect(&c.modelo(), &QAbstractItemModel::modelReset, this, &BotoneraDetalle::seguirEstado);
    seguirEstado();
}

void BotoneraDetalle::sinGestionarEstado() {
    // Cleared first, so that later signals from the set find seguirEstado switched off. The loop's
    // test is for `borrar`, null on an "Editar" set of buttons.
    gestionarEstado_ = false;
    for (QPushButton *b : {primero, grabar, cancelar, borrar})
        if (b) b->setEnabled(true);
}

void BotoneraDetalle::seguirEstado() {
    if (!gestionarEstado_) return;
    const ConjuntoDatos &c = grilla_.conjunto();
    const bool editando = c.editando();
    // Depends only on not editing: the button stays enabled on a closed set too, and the click
    // handler ignores it there.
    primero->setEnabled(!editando);
    grabar->setEnabled(editando);
    cancelar->setEnabled(editando);
    if (borrar) borrar->setEnabled(!editando && !c.vacio());
}

} // namespace velmar
