/*
 * Edits the print copies of the session's company and branch, one document type at a time.
 * Selecting a document loads its rows into filas_ and shows them in the right grid in the same
 * order, so a grid row number is also an index into filas_. One row at most is pending, described
 * by estado_ and filaPendiente_, and grabarPendiente() stores it when the user saves, leaves the
 * row, changes document or presses OK. While the code itself fills the grids, cargando_ is raised
 * so the signal handlers don't mistake that for typing.
 */
#include "TfmDlgImpresiones.h"
#include "AlSalir.h"
#include "CambioDeFila.h"
#include "ConjuntoDatos.h"

#include "Dialogos.h"
#include "Mensajes.h"
#include "RutaDeImpresion.h"
#include "TDM.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QVBoxLayout>
#include <limits>

namespace velmar {

namespace {
// The order must match the header labels given to dxDBGrid2 in the constructor.
enum ColumnaDeCopias { ColCopia, ColImpresora, ColCantidad };

// The printer column picks one of the five slot names.
class DelegadoRanura : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *padre, const QStyleOptionViewItem &, const QModelIndex &) const override {
        auto *c = new QComboBox(padre);
        c->addItems(RutaDeImpresion::ranuras());
        return c;
    }
    // The cast holds because createEditor() hands out nothing but a QComboBox. The box isn't
    // editable, so a stored name that isn't among the slots leaves it on its first entry.
    void setEditorData(QWidget *editor, const QModelIndex &indice) const override {
        static_cast<QComboBox *>(editor)->setCurrentText(indice.data().toString());
    }
    // Writing a different name raises itemChanged, which is how a picked printer makes the row
    // pending. Picking the name already there changes nothing and raises no signal.
    void setModelData(QWidget *editor, QAbstractItemModel *modelo, const QModelIndex &indice) const override {
        modelo->setData(indice, static_cast<QComboBox *>(editor)->currentText());
    }
};

// Buttons in a QDialog are auto-default unless told otherwise, and Enter pressed while working in
// a grid could then set one off.
QPushButton *boton(const QString &texto, const char *nombre, QWidget *padre) {
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    b->setAutoDefault(false);
    return b;
}
} // namespace

TfmDlgImpresiones::TfmDlgImpresiones(TDM &tdm, QWidget *parent)
    : QDialog(parent), tdm_(tdm), copias_(tdm.Velmar(), tdm.Sesion.IdCompania, tdm.Sesion.IdSucursal) {
    setObjectName(QStringLiteral("TfmDlgImpresiones"));
    setWindowTitle(QStringLiteral("Impresiones"));
    pintarFondo(*this, tdm.ColorMantenimientos);

    lblSucursal = new QLabel(this);
    lblSucursal->setObjectName(QStringLiteral("lblSucursal"));
    gridDocumentos = new QTableWidget(0, 1, this);
    gridDocumentos->setObjectName(QStringLiteral("gridDocumentos"));
    gridDocumentos->setHorizontalHeaderLabels({QStringLiteral("Documentos")});
    gridDocumentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridDocumentos->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridDocumentos->setSelectionMode(QAbstractItemView::SingleSelection);
    gridDocumentos->horizontalHeader()->setStretchLastSection(true);
    gridDocumentos->verticalHeader()->hide();

    dxDBGrid2 = new QTableWidget(0, 3, this);
    dxDBGrid2->setObjectName(QStringLiteral("dxDBGrid2"));
    dxDBGrid2->setHorizontalHeaderLabels(
        {QStringLiteral("Copia"), QStringLiteral("Impresora"), QStringLiteral("Cantidad")});
    // The grid is made the delegate's parent because a view doesn't take ownership of its
    // delegates.
    dxDBGrid2->setItemDelegateForColumn(ColImpresora, new DelegadoRanura(dxDBGrid2));
    dxDBGrid2->setSelectionMode(QAbstractItemView::SingleSelection);
    dxDBGrid2->horizontalHeader()->setStretchLastSection(true);
    dxDBGrid2->verticalHeader()->hide();

    sbAgregar = boton(QStringLiteral("Agregar"), "sbAgregar", this);
    sbGrabar = boton(QStringLiteral("Grabar"), "sbGrabar", this);
    sbCancelar = boton(QStringLiteral("Cancelar"), "sbCancelar", this);
    sbBorrar = boton(QStringLiteral("Borrar"), "sbBorrar", this);
    auto *cierre = botonesOkCancel(this, bbOK, bbCancel);
    connect(sbAgregar, &QPushButton::clicked, this, &TfmDlgImpresiones::sbAgregarClick);
    connect(sbGrabar, &QPushButton::clicked, this, &TfmDlgImpresiones::sbGrabarClick);
    connect(sbCancelar, &QPushButton::clicked, this, &TfmDlgImpresiones::sbCancelarClick);
    connect(sbBorrar, &QPushButton::clicked, this, &TfmDlgImpresiones::sbBorrarClick);
    // A change still pending is stored rather than lost with the dialog.
    connect(bbOK, &QPushButton::clicked, this, [this] {
        if (grabarPendiente()) accept();
    });
    // Only the pending row is dropped here. Rows already saved or deleted went to the database at
    // that moment and aren't undone.
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *acciones = new QHBoxLayout;
    for (auto *b : {sbAgregar, sbGrabar, sbCancelar, sbBorrar})
        acciones->addWidget(b);
    acciones->addStretch();
    auto *grillas = new QHBoxLayout;
    grillas->addWidget(gridDocumentos, 1);
    grillas->addWidget(dxDBGrid2, 2);
    auto *capa = new QVBoxLayout(this);
    capa->addWidget(lblSucursal);
    capa->addLayout(grillas);
    capa->addLayout(acciones);
    capa->addLayout(cierre);

    for (const auto &[id, nombre] : copias_.documentos()) {
        const int fila = gridDocumentos->rowCount();
        gridDocumentos->insertRow(fila);
        auto *item = new QTableWidgetItem(nombre);
        // The document's id travels with its row, and documentoActual() reads it back from there.
        item->setData(Qt::UserRole, id);
        gridDocumentos->setItem(fila, 0, item);
    }
    connect(gridDocumentos, &QTableWidget::currentCellChanged, this, [this](int fila, int, int anterior, int) {
        // The signal also comes when only the column changes, and then there is nothing to load.
        if (cargando_ || fila == anterior) return;
        // A refused pending change keeps the user on its document.
        if (!grabarPendiente()) {
            // Moving back raises currentCellChanged again; without the blocker this handler would
            // re-enter itself.
            const QSignalBlocker bloqueo(gridDocumentos);
            gridDocumentos->setCurrentCell(anterior, 0);
            return;
        }
        cargarCopias();
    });
    // Filling cells from code raises this signal too, hence the cargando_ test.
    connect(dxDBGrid2, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
        if (!cargando_) filaEditada(item->row());
    });
    connect(dxDBGrid2, &QTableWidget::currentCellChanged, this, [this](int fila, int, int anterior, int) {
        // Only leaving the pending row stores it. With row 2 pending, going from row 2 to row 0
        // saves, while moving between the cells of row 2 doesn't.
        if (cargando_ || fila == anterior || filaPendiente_ != anterior) return;
        if (!grabarPendiente()) {
            const QSignalBlocker bloqueo(dxDBGrid2);
            dxDBGrid2->setCurrentCell(anterior, 0);
        }
    });
    if (gridDocumentos->rowCount() > 0) {
        // The handler connected above would load the copies on this selection; it is held off so
        // that the call below loads them once. That call is also made when there are no documents,
        // to set the buttons.
        const auto cargando = mientras(cargando_, true);
        gridDocumentos->setCurrentCell(0, 0);
    }
    cargarCopias();
}

void TfmDlgImpresiones::Mostrar() { Mensajes::ejecutar(*this); }

// The branch name is read at each showing, not at construction, so the label follows the session.
void TfmDlgImpresiones::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    lblSucursal->setText(tdm_.Sesion.SucursalNombre);
    gridDocumentos->setFocus();
}

// With no current row, currentRow() is -1 and item() returns null, so the result is -1, which
// callers take as "no document".
int TfmDlgImpresiones::documentoActual() const {
    const auto *item = gridDocumentos->item(gridDocumentos->currentRow(), 0);
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

// Reads the current document's rows again and drops whatever was pending, so it serves for
// loading, for cancelling and for refreshing after a save or a deletion. The inner block ends
// before the buttons are updated, which keeps cargando_ raised just while the grid changes.
void TfmDlgImpresiones::cargarCopias() {
    {
        const auto cargando = mientras(cargando_, true);
        const int documento = documentoActual();
        // Without a document no query is made and the list is left empty.
        filas_ = documento < 0 ? std::vector<CopiaImpresion>{} : copias_.copias(documento);
        dxDBGrid2->setRowCount(0);
        for (const CopiaImpresion &c : filas_) {
            agregarFila(c);
        }
        if (!filas_.empty()) dxDBGrid2->setCurrentCell(0, ColCopia);
        estado_ = Estado::Consulta;
        filaPendiente_ = -1;
    }
    actualizarBotones();
}

// Setting items raises itemChanged, so callers hold cargando_ while calling this. They also keep
// filas_ in step: the row returned must be the index of the same copy there.
int TfmDlgImpresiones::agregarFila(const CopiaImpresion &c) {
    const int fila = dxDBGrid2->rowCount();
    dxDBGrid2->insertRow(fila);
    dxDBGrid2->setItem(fila, ColCopia, new QTableWidgetItem(c.CopiaNombre));
    dxDBGrid2->setItem(fila, ColImpresora, new QTableWidgetItem(c.Impresora));
    // As text: for a number Qt's own editor is a spin box, which reads "58,50" as 5850. The save
    // reads what was typed.
    dxDBGrid2->setItem(fila, ColCantidad, new QTableWidgetItem(QString::number(c.Cantidad)));
    return fila;
}

// Only the first change of a stored row starts an edit. A row being inserted stays in Insercion
// however many cells are typed, since that state decides between adding and modifying when it is
// saved.
void TfmDlgImpresiones::filaEditada(int fila) {
    if (estado_ == Estado::Consulta) {
        estado_ = Estado::Edicion;
        filaPendiente_ = fila;
    }
    actualizarBotones();
}

// Adding and deleting are offered only with nothing pending, saving and cancelling only with
// something pending. This is what keeps filaPendiente_ to a single row.
void TfmDlgImpresiones::actualizarBotones() {
    const bool consulta = estado_ == Estado::Consulta;
    sbAgregar->setEnabled(consulta && documentoActual() >= 0);
    sbGrabar->setEnabled(!consulta);
    sbCancelar->setEnabled(!consulta);
    sbBorrar->setEnabled(consulta && !filas_.empty());
}

bool TfmDlgImpresiones::grabarPendiente() {
    if (estado_ == Estado::Consulta) return true;
    // Starting from the loaded copy keeps the ids that have no column in the grid; only the three
    // visible values are replaced. The element in filas_ stays untouched for now, because
    // modificar() needs the values as loaded beside the new ones.
    CopiaImpresion c = filas_.at(size_t(filaPendiente_));
    c.CopiaNombre = dxDBGrid2->item(filaPendiente_, ColCopia)->text();
    c.Impresora = dxDBGrid2->item(filaPendiente_, ColImpresora)->text();
    const QString cantidad = dxDBGrid2->item(filaPendiente_, ColCantidad)->text();
    const std::optional<qlonglong> copias = leerEntero(cantidad);
    // The range is tested before narrowing: 3000000000 reads well as a qlonglong but exceeds
    // 2147483647, and the cast to int below would alter it.
    if (!copias || *copias < std::numeric_limits<int>::min() || *copias > std::numeric_limits<int>::max()) {
        // The row stays as typed, to be mended or cancelled.
        Mensajes::advertencia(valorNoValido(cantidad, dxDBGrid2->horizontalHeaderItem(ColCantidad)->text()));
        return false;
    }
    c.Cantidad = int(*copias);
    try {
        if (estado_ == Estado::Insercion) {
            // The new id is kept so that a later change or deletion of this row finds its record.
            c.IdImpresion = copias_.agregar(c);
        } else if (!copias_.modificar(filas_.at(size_t(filaPendiente_)), c)) {
            // Changed or deleted at another workstation: the rows as they are now.
            cargarCopias();
            Mensajes::advertencia(MensajeRegistroCambiado);
            return false;
        }
    } catch (const db::ErrorBaseDatos &e) {
        // The state and filaPendiente_ are left as they were, so the row is still pending and can
        // be saved again or cancelled.
        Mensajes::error(e.mensaje());
        return false;
    }
    // Done only after the database has accepted the row, and before filaPendiente_ is reset, since
    // it is the index used here.
    filas_.at(size_t(filaPendiente_)) = c;
    estado_ = Estado::Consulta;
    filaPendiente_ = -1;
    actualizarBotones();
    return true;
}

// Puts a row with default values in filas_ and in the grid, without touching the database until
// grabarPendiente() runs. Both get it at the end: with two rows loaded, the new one is index 2 in
// each.
void TfmDlgImpresiones::sbAgregarClick() {
    if (estado_ != Estado::Consulta || documentoActual() < 0) return;
    CopiaImpresion c;
    c.IdDocumento = documentoActual();
    c.CopiaNombre = QStringLiteral("Original");
    c.Impresora = QStringLiteral("Documentos");
    c.Cantidad = 1;
    filas_.push_back(c);
    int fila = 0;
    {
        const auto cargando = mientras(cargando_, true);
        fila = agregarFila(c);
        dxDBGrid2->setCurrentCell(fila, ColCopia);
    }
    // Set before the user can type, so that filaEditada() finds the insertion under way and
    // doesn't turn it into an edit.
    estado_ = Estado::Insercion;
    filaPendiente_ = fila;
    actualizarBotones();
    dxDBGrid2->setFocus();
}

void TfmDlgImpresiones::sbGrabarClick() {
    if (grabarPendiente()) cargarCopias();
}

// Reading the rows again restores an edited one and makes an inserted one disappear, as it was
// never stored.
void TfmDlgImpresiones::sbCancelarClick() {
    if (estado_ != Estado::Consulta) cargarCopias();
}

// Deletes at once, without waiting for "Grabar". The rows are read again even when the deletion
// fails, so the grid shows what the database holds.
void TfmDlgImpresiones::sbBorrarClick() {
    const int fila = dxDBGrid2->currentRow();
    if (estado_ != Estado::Consulta || fila < 0 || fila >= int(filas_.size())) return;
    try {
        copias_.borrar(filas_.at(size_t(fila)).IdImpresion);
    } catch (const db::ErrorBaseDatos &e) { Mensajes::error(e.mensaje()); }
    cargarCopias();
}

} // namespace velmar
