/*
 * Builds the common search window and ties the text box, the grid and the paged list together. The
 * text always refers to the first visible column in the header's visual order, so dragging a
 * column changes what typing, the arrows and the filter button work on. Derived dialogs supply the
 * query in `filtrar` and read the chosen row in `tomarResultado`; `mostrar` runs the first and
 * `aceptar` the second. Keys reach the dialog by two paths, the event filter on the box and the
 * grid and its own `keyPressEvent`, and both ask `tecla` first.
 */
#include "DialogoBusqueda.h"

#include "Dialogos.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmDlgProcesando.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velmar {

DialogoBusqueda::DialogoBusqueda(TDM &tdm, const QString &titulo, std::vector<ColumnaLista> columnas, QWidget *padre)
    : QDialog(padre), txtBuscar(new QLineEdit(this)), btnFiltrar(new QPushButton(QStringLiteral("Filtrar"), this)),
      dxGrid(new QTableView(this)), lista(new ListaPaginada(tdm.Velmar(), std::move(columnas), this)), tdm_(tdm) {
    setWindowTitle(titulo);
    pintarFondo(*this, tdm.ColorMantenimientos);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    QPalette p = txtBuscar->palette();
    p.setColor(QPalette::Base, colorWindows(tdm.ColorBusca));
    txtBuscar->setPalette(p);
    txtBuscar->installEventFilter(this);
    btnFiltrar->setObjectName(QStringLiteral("btnFiltrar"));
    // Without this, a button in a dialog can take Enter for itself; here Enter belongs to OK, the
    // default button.
    btnFiltrar->setAutoDefault(false);
    dxGrid->setObjectName(QStringLiteral("dxGrid"));
    dxGrid->setModel(lista);
    dxGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    dxGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxGrid->horizontalHeader()->setSectionsMovable(true);
    dxGrid->verticalHeader()->hide();

    pnlBuscar = new QWidget(this);
    pnlBuscar->setObjectName(QStringLiteral("pnlBuscar"));
    filaBuscar_ = new QHBoxLayout(pnlBuscar);
    filaBuscar_->setContentsMargins(0, 0, 0, 0);
    filaBuscar_->addWidget(txtBuscar, 1);
    filaBuscar_->addWidget(btnFiltrar);
    cuerpo_ = new QVBoxLayout(this);
    cuerpo_->addWidget(pnlBuscar);
    cuerpo_->addWidget(dxGrid, 1);
    cuerpo_->addLayout(botonesOkCancel(this, bbOK, bbCancel));
    // `botonesOkCancel` supplies both buttons, so the default and the connections that use them
    // have to come after it.
    bbOK->setDefault(true);

    connect(bbOK, &QPushButton::clicked, this, &DialogoBusqueda::aceptar);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    // Going through the button instead of calling `aceptar` means that a disabled OK also stops
    // the double-click.
    connect(dxGrid, &QTableView::doubleClicked, this, [this] { bbOK->click(); });
    connect(btnFiltrar, &QPushButton::clicked, this, [this] { filtrar(primeraColumna(), txtBuscar->text()); });
    dxGrid->installEventFilter(this);
    // A new list starts on its first row.
    connect(lista, &QAbstractItemModel::modelReset, this, [this] {
        // The view was attached with `setModel` before this connection, so it has already dropped
        // its old current row when `irA` sets the new one.
        if (lista->filasLeidas() > 0) irA(0);
    });
    resize(760, 420);
}

// Walks visual positions but returns the name by logical index, since dragging a header moves the
// former and leaves the order of `columnas()` alone.
QString DialogoBusqueda::primeraColumna() const {
    const QHeaderView *h = dxGrid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        if (!h->isSectionHidden(l)) return lista->columnas()[size_t(l)].nombre;
    }
    return {};
}

void DialogoBusqueda::moverAlFrente(const QString &columna) {
    const int l = lista->indice(columna);
    if (l < 0) return;
    QHeaderView *h = dxGrid->horizontalHeader();
    // `moveSection` takes visual positions, hence the conversion. A hidden column can be moved to
    // the front too, but `primeraColumna` skips it.
    h->moveSection(h->visualIndex(l), 0);
}

void DialogoBusqueda::ocultarColumna(const QString &columna, bool ocultar) {
    const int l = lista->indice(columna);
    if (l >= 0) dxGrid->setColumnHidden(l, ocultar);
}

bool DialogoBusqueda::columnaVisible(const QString &columna) const {
    const int l = lista->indice(columna);
    return l >= 0 && !dxGrid->isColumnHidden(l);
}

// With no current cell the first row counts as chosen, so OK works on a fresh list.
int DialogoBusqueda::filaActual() const {
    const QModelIndex i = dxGrid->currentIndex();
    return i.isValid() ? i.row() : (lista->filasLeidas() > 0 ? 0 : -1);
}

void DialogoBusqueda::irA(int fila) {
    if (fila < 0 || fila >= lista->filasLeidas()) return;
    // With no visible column `primeraColumna` is empty and has no index; `max` then falls back to
    // column 0.
    const int c = std::max(lista->indice(primeraColumna()), 0);
    dxGrid->setCurrentIndex(lista->index(fila, c));
    dxGrid->scrollTo(lista->index(fila, c));
}

// Setting the text does not start a search by itself, because `localizar` answers key releases
// only.
int DialogoBusqueda::mostrar(const QString &columna, const QString &texto, bool buscarYa) {
    if (buscarYa)
        filtrar(columna, texto);
    else
        lista->vaciar();
    moverAlFrente(columna);
    txtBuscar->setText(texto);
    return Mensajes::ejecutar(*this);
}

void DialogoBusqueda::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    if (focoEnBuscar_) txtBuscar->setFocus();
}

// With an empty list the dialog still closes as accepted, but `tomarResultado` is not called, so
// the results keep the values they had.
void DialogoBusqueda::aceptar() {
    if (lista->filasLeidas() > 0) tomarResultado(filaActual());
    accept();
}

void DialogoBusqueda::localizar() {
    const QString columna = primeraColumna();
    if (!localizables_.contains(columna)) return;
    // A text that is not found leaves the current row where it is.
    const int fila = lista->localizar(lista->indice(columna), txtBuscar->text().trimmed());
    if (fila >= 0) irA(fila);
}

void DialogoBusqueda::desplazar(int paso) {
    const QString columna = primeraColumna();
    if (!localizables_.contains(columna) || lista->filasLeidas() == 0) return;
    int fila = filaActual() + paso;
    // Stepping past the last row read brings in the next page first. With 50 rows read and row 49
    // current, Down asks for row 50, which exists only after `fetchMore`; if nothing more comes,
    // the check below stops the move.
    if (fila >= lista->filasLeidas() && lista->canFetchMore({})) lista->fetchMore({});
    if (fila < 0 || fila >= lista->filasLeidas()) return;
    irA(fila);
    // The box follows the row, so further typing continues from the value shown.
    txtBuscar->setText(lista->texto(fila, lista->indice(columna)));
}

bool DialogoBusqueda::tecla(const QKeyEvent &evento) {
    if (evento.key() != Qt::Key_F5 || evento.modifiers() != Qt::NoModifier) return false;
    btnFiltrar->click();
    return true;
}

void DialogoBusqueda::keyPressEvent(QKeyEvent *evento) {
    if (!tecla(*evento)) QDialog::keyPressEvent(evento);
}

bool DialogoBusqueda::eventFilter(QObject *objeto, QEvent *evento) {
    // The box and the grid would keep some of the dialog's keys for themselves.
    if ((objeto == txtBuscar || objeto == dxGrid) && evento->type() == QEvent::KeyPress &&
        tecla(*static_cast<QKeyEvent *>(evento)))
        return true;
    if (objeto == txtBuscar) {
        if (evento->type() == QEvent::KeyPress) {
            // Arrows are consumed here, so the box never handles them; they walk the grid while
            // the focus stays in the text.
            const int tecla = static_cast<QKeyEvent *>(evento)->key();
            if (tecla == Qt::Key_Up || tecla == Qt::Key_Down) {
                desplazar(tecla == Qt::Key_Up ? -1 : 1);
                return true;
            }
        } else if (evento->type() == QEvent::KeyRelease) {
            // Searching waits for the release because the box has taken in the typed character by
            // then. Arrows are left out since `desplazar` has already chosen the row, and F5 since
            // it has already queried.
            const int tecla = static_cast<QKeyEvent *>(evento)->key();
            if (tecla != Qt::Key_Up && tecla != Qt::Key_Down && tecla != Qt::Key_F5) localizar();
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace velmar
