/*
 * Searches products by code or name and shows the rows as a flat grid or as a tree built from
 * those same rows. Buscar stores the caller's options, sets which columns show, loads the first
 * result and opens the dialog; later searches arrive through filtrar. Both views depend on
 * `lista`: a tree item holds copied text and the number of its list row, so each reload under an
 * active grouping must be followed by agrupar. filaElegida hides which view is in use from the
 * methods that need the chosen product, among them tomarResultado, which fills the public results.
 */
#include "TfmDlgBuscarProducto.h"

#include "Mensajes.h"
#include "TDM.h"
#include "TfmDlgFactores.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTreeView>
#include <QVBoxLayout>

namespace velmar {

namespace {
// Indexed by Modo, so the order must stay code, purchase name, sale name.
const QString columnasModo[] = {QStringLiteral("IdProducto"), QStringLiteral("NombreDeCompra"),
                                QStringLiteral("NombreDeVenta")};

// Auto-default is off because a QDialog would otherwise let Enter press one of these buttons while
// the user is typing or choosing a row.
QPushButton *boton(QWidget *padre, const char *nombre, const QString &texto) {
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setAutoDefault(false);
    return b;
}

QString numeroSinBlancos(const QVariant &v) { return v.isNull() ? QString() : v.toString().trimmed(); }
} // namespace

TfmDlgBuscarProducto::TfmDlgBuscarProducto(TDM &tdm, QWidget *padre)
    : DialogoBusqueda(tdm, QStringLiteral("Buscando Producto"), busquedaProductos::columnas(), padre),
      memDescripcion(new QPlainTextEdit(this)), memPeso(new QPlainTextEdit(this)), dxArbol(new QTreeView(this)),
      arbol_(new QStandardItemModel(this)) {
    focoEnBuscar_ = false;
    txtBuscar->setPlaceholderText(QStringLiteral("Introduzca su filtro y presione [F5]"));
    setColumnasLocalizables({QStringLiteral("IdProducto"), QStringLiteral("NombreDeCompra"),
                             QStringLiteral("NombreDeVenta"), QStringLiteral("IdAlmacen"), QStringLiteral("Existencia"),
                             QStringLiteral("TrasOrden"), QStringLiteral("Reserva")});
    // Hidden columns can still be read through lista->valor: mostrarDetalle takes its texts from
    // them, and agrupar takes its headings from the class and category.
    for (const char *c :
         {"ProductoClaseNombre", "ProductoCategoriaNombre", "Descripcion", "Peso", "PesoUnidad", "Volumen"})
        ocultarColumna(QString::fromLatin1(c));
    // agrupar copies only visible columns, so hiding the cost here keeps it out of the tree as
    // well. Buscar sets this column again and has to repeat the permission test.
    if (!tdm.Sesion.PuedeVerCostos) ocultarColumna(QStringLiteral("Costo"));
    for (const char *c : {"TrasOrden", "Existencia", "Reserva"})
        lista->setFormato(QString::fromLatin1(c), tdm.FormatoCantidades());

    memDescripcion->setObjectName(QStringLiteral("memDescripcion"));
    memPeso->setObjectName(QStringLiteral("memPeso"));
    for (auto *m : {memDescripcion, memPeso}) {
        m->setReadOnly(true);
        m->setMaximumHeight(48);
    }
    btnClasificar = boton(this, "btnClasificar", QStringLiteral("Clasificar"));
    btnCategorizar = boton(this, "btnCategorizar", QStringLiteral("Categorizar"));
    btnExpandir = boton(this, "btnExpandir", QStringLiteral("+"));
    btnColapsar = boton(this, "btnColapsar", QStringLiteral("-"));
    btnAgrupar = boton(this, "btnAgrupar", QStringLiteral("Agrupar"));
    btnEqui = boton(this, "btnEqui", QStringLiteral("Equi."));
    btnFactor = boton(this, "btnFactor", QStringLiteral("Factor"));

    // The search box's row, which the tree mode replaces by its own buttons.
    filaBuscar()->addWidget(btnClasificar);
    filaBuscar()->addWidget(btnCategorizar);
    pnlArbol = new QWidget(this);
    pnlArbol->setObjectName(QStringLiteral("pnlArbol"));
    auto *filaArbol = new QHBoxLayout(pnlArbol);
    filaArbol->setContentsMargins(0, 0, 0, 0);
    filaArbol->addWidget(btnExpandir);
    filaArbol->addWidget(btnColapsar);
    filaArbol->addWidget(btnAgrupar);
    filaArbol->addStretch();
    pnlArbol->hide();
    // The insert positions count what is already in the layout: this panel moves everything after
    // it down by one, and the positions 3, 4 and 5 below rely on that. Reordering these calls
    // rearranges the dialog.
    cuerpo()->insertWidget(1, pnlArbol);
    dxArbol->setObjectName(QStringLiteral("dxArbol"));
    dxArbol->setModel(arbol_);
    dxArbol->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxArbol->hide();
    cuerpo()->insertWidget(3, dxArbol, 1);
    auto *pie = new QHBoxLayout;
    pie->addWidget(memDescripcion, 2);
    pie->addWidget(memPeso, 1);
    cuerpo()->insertLayout(4, pie);
    auto *extra = new QHBoxLayout;
    extra->addWidget(btnEqui);
    extra->addWidget(btnFactor);
    extra->addStretch();
    cuerpo()->insertLayout(5, extra);

    connect(btnClasificar, &QPushButton::clicked, this, &TfmDlgBuscarProducto::Clasificar);
    connect(btnCategorizar, &QPushButton::clicked, this, &TfmDlgBuscarProducto::Categorizar);
    connect(btnExpandir, &QPushButton::clicked, dxArbol, &QTreeView::expandAll);
    connect(btnColapsar, &QPushButton::clicked, dxArbol, &QTreeView::collapseAll);
    // Toggles between no grouping and full grouping; from level 1, set by Clasificar, it also goes
    // back to 0.
    connect(btnAgrupar, &QPushButton::clicked, this, [this] { agrupar(niveles_ == 0 ? 2 : 0); });
    connect(btnEqui, &QPushButton::clicked, this, &TfmDlgBuscarProducto::Equivalentes);
    connect(btnFactor, &QPushButton::clicked, this, &TfmDlgBuscarProducto::Factor);
    connect(dxArbol, &QTreeView::doubleClicked, this, [this] { bbOK->click(); });
    // The selection model must already belong to the grid's final model: a later setModel on the
    // grid would replace it and leave this connection on the old one.
    connect(dxGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) { mostrarDetalle(i.row()); });
}

// The options are kept in members because filtrar and Factor need them while the dialog is open.
// The results are cleared first, so a cancelled search on a reused dialog cannot return the
// previous choice.
int TfmDlgBuscarProducto::Buscar(int Modo, const QString &Texto, bool BuscarYa, const QString &Almacen,
                                 bool SinExistencia, const QString &Tipo, const QString &IdCliente) {
    IdProducto.clear();
    IdAlmacen.clear();
    sinExistencia_ = SinExistencia;
    idCliente_ = IdCliente;
    // Values out of range are brought to the nearest mode: -1 searches codes and 5 searches sale
    // names.
    const QString &columna = columnasModo[std::clamp(Modo, 0, 2)];
    // Tree mode has its own query and no search row. For a name search the side decides the
    // column, not Modo: Modo 1 with Tipo "V" looks in NombreDeVenta, and only "C" looks in
    // NombreDeCompra. The rows must be loaded before agrupar can copy them into the tree.
    if (tdm_.Sesion.VerProductosEnArbol) {
        enArbol_ = true;
        pnlBuscar->hide();
        pnlArbol->show();
        // The names' filter follows the side of the document.
        const QString donde = Modo == 0                    ? columna
                              : Tipo == QLatin1String("C") ? QStringLiteral("NombreDeCompra")
                                                           : QStringLiteral("NombreDeVenta");
        cargar(busquedaProductos::arbol(tdm_.Velmar().dialecto(), tdm_.Sesion.IdCompania, donde, Texto));
        agrupar(2);
        return Mensajes::ejecutar(*this);
    }
    const bool compra = Tipo == QLatin1String("C");
    const bool venta = Tipo == QLatin1String("V") || Tipo == QLatin1String("VE");
    // Each call passes the condition instead of just hiding, so a second search for the other side
    // brings back what the first one hid. A Tipo that is neither side leaves both names showing.
    ocultarColumna(QStringLiteral("NombreDeVenta"), compra);
    ocultarColumna(QStringLiteral("Precio"), compra);
    ocultarColumna(QStringLiteral("NombreDeCompra"), venta);
    ocultarColumna(QStringLiteral("Costo"), venta || !tdm_.Sesion.PuedeVerCostos);
    for (const char *c : {"IdAlmacen", "TrasOrden", "Existencia", "Reserva"})
        ocultarColumna(QString::fromLatin1(c), SinExistencia);
    // Has to follow the side rules above, which would show the price or the cost again.
    if (SinExistencia) {
        ocultarColumna(QStringLiteral("Precio"));
        ocultarColumna(QStringLiteral("Costo"));
    }
    if (BuscarYa) {
        busquedaProductos::Criterio k;
        k.idCompania = tdm_.Sesion.IdCompania;
        k.columna = columna;
        k.texto = Texto;
        // The warehouse narrows this first search only; filtrar builds its criterion without it.
        k.almacen = Almacen;
        k.sinExistencia = SinExistencia;
        cargar(*busquedaProductos::consulta(tdm_.Velmar().dialecto(), k));
    } else {
        lista->vaciar();
    }
    moverAlFrente(columna);
    txtBuscar->setText(Texto);
    // Replaces the rows just loaded by the equivalents of the current one, so it must come after
    // the load. With no current row the list stays as it is.
    if (Tipo == QLatin1String("VE")) Equivalentes();
    return Mensajes::ejecutar(*this);
}

// Refreshes the detail boxes itself instead of waiting for currentRowChanged, so they cannot keep
// describing a product of the previous result.
void TfmDlgBuscarProducto::cargar(const ConsultaLista &c) {
    lista->consultar(c.select, c.parametros, c.orden);
    mostrarDetalle(filaActual());
}

void TfmDlgBuscarProducto::filtrar(const QString &columna, const QString &texto) {
    busquedaProductos::Criterio k;
    k.idCompania = tdm_.Sesion.IdCompania;
    k.columna = columna;
    k.texto = texto;
    k.sinExistencia = sinExistencia_;
    // When there is no query for the column, the list and the tree stay untouched. After a reload
    // the tree is rebuilt at the same level, since its items still point at the old rows.
    if (const auto c = busquedaProductos::consulta(tdm_.Velmar().dialecto(), k)) {
        cargar(*c);
        if (niveles_ > 0) agrupar(niveles_);
    }
}

int TfmDlgBuscarProducto::filaElegida() const {
    // In tree mode, grouped or not, and in a grouped list the user chooses in the tree, whose rows
    // carry the list row they show; a group heading chooses nothing.
    if (!enArbol_ && niveles_ == 0) return filaActual();
    // The row number is stored in the first cell only, so a click on any other column must go
    // through its sibling at column 0. Headings carry no number and give -1.
    const QModelIndex i = dxArbol->currentIndex();
    if (!i.isValid()) return -1;
    const QVariant f = i.siblingAtColumn(0).data(Qt::UserRole + 1);
    return f.isValid() ? f.toInt() : -1;
}

QString TfmDlgBuscarProducto::codigoActual() const { return codigoDeFila(filaElegida()); }

QString TfmDlgBuscarProducto::codigoDeFila(int fila) const {
    if (fila < 0) return {};
    // The stored key exactly ("A102 " and "A102" may be two products), less the five blanks the
    // tree puts before a subproduct's code.
    const QString codigo = lista->valor(fila, QStringLiteral("IdProducto")).toString();
    // In tree mode five blanks followed by "A102" give "A102". Just one group of five is removed,
    // and outside tree mode leading blanks count as part of the key.
    const QString sangria(5, u' ');
    return enArbol_ && codigo.startsWith(sangria) ? codigo.mid(sangria.size()) : codigo;
}

// Ignores the row it is given, because the choice may have been made in the tree. With nothing
// chosen, the results keep the empty values set by Buscar.
void TfmDlgBuscarProducto::tomarResultado(int) {
    const int fila = filaElegida();
    if (fila < 0) return;
    IdProducto = codigoDeFila(fila);
    IdAlmacen = lista->valor(fila, QStringLiteral("IdAlmacen")).toString();
}

// A row of -1, or one beyond those read so far, empties both boxes.
void TfmDlgBuscarProducto::mostrarDetalle(int fila) {
    if (fila < 0 || fila >= lista->filasLeidas()) {
        memDescripcion->clear();
        memPeso->clear();
        return;
    }
    memDescripcion->setPlainText(lista->valor(fila, QStringLiteral("Descripcion")).toString());
    // Weight 2.5, unit LB and volume 3 read "PESO: 2.5 LB, VOL.: 3"; null numbers leave their
    // place empty.
    memPeso->setPlainText(QStringLiteral("PESO: ") + numeroSinBlancos(lista->valor(fila, QStringLiteral("Peso"))) +
                          u' ' + lista->valor(fila, QStringLiteral("PesoUnidad")).toString() +
                          QStringLiteral(", VOL.: ") + numeroSinBlancos(lista->valor(fila, QStringLiteral("Volumen"))));
}

// The code is read before the load, which replaces the row it comes from.
void TfmDlgBuscarProducto::Equivalentes() {
    const QString codigo = codigoActual();
    if (codigo.isEmpty()) return;
    cargar(busquedaProductos::equivalentes(tdm_.Sesion.IdCompania, codigo));
    if (niveles_ > 0) agrupar(niveles_);
}

// Uses the customer last given to Buscar; without a chosen product nothing opens.
void TfmDlgBuscarProducto::Factor() {
    const QString codigo = codigoActual();
    if (codigo.isEmpty()) return;
    TfmDlgFactores dlg(tdm_, this);
    dlg.Mostrar(true, idCliente_, QString(), codigo, 0);
}

// A second click undoes the grouping, while a click at level 2 moves to level 1 instead of
// removing it.
void TfmDlgBuscarProducto::Clasificar() { agrupar(niveles_ == 1 ? 0 : 1); }

void TfmDlgBuscarProducto::Categorizar() { agrupar(niveles_ == 2 ? 0 : 2); }

// Rebuilds the tree from the list at the given level. Level 0 returns to the grid in list mode,
// but in tree mode it gives a tree without headings, since the grid is not used there.
void TfmDlgBuscarProducto::agrupar(int niveles) {
    niveles_ = niveles;
    ocultarColumna(QStringLiteral("ProductoClaseNombre"), niveles < 1);
    ocultarColumna(QStringLiteral("ProductoCategoriaNombre"), niveles < 2);
    if (niveles == 0 && !enArbol_) {
        dxArbol->hide();
        dxGrid->show();
        return;
    }
    // Groups need every row of the list.
    while (lista->canFetchMore({}))
        lista->fetchMore({});
    // Deletes the old items together with the header labels, which is why the titles are set again
    // below.
    arbol_->clear();
    QStringList titulos;
    std::vector<int> visibles;
    // Walks the columns in their visual order, so the tree repeats the arrangement of the grid.
    // Class and category are left out because they become headings.
    const QHeaderView *h = dxGrid->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int l = h->logicalIndex(v);
        const QString &nombre = lista->columnas()[size_t(l)].nombre;
        if (h->isSectionHidden(l) || nombre == QLatin1String("ProductoClaseNombre") ||
            nombre == QLatin1String("ProductoCategoriaNombre"))
            continue;
        visibles.push_back(l);
        titulos << lista->headerData(l, Qt::Horizontal).toString();
    }
    arbol_->setHorizontalHeaderLabels(titulos);
    // A heading is opened whenever the text differs from the row before, so the rows must arrive
    // sorted by class and category: classes A, A, B, A would give three headings, with A twice.
    QStandardItem *clase = nullptr, *categoria = nullptr;
    const int cClase = lista->indice(QStringLiteral("ProductoClaseNombre"));
    const int cCategoria = lista->indice(QStringLiteral("ProductoCategoriaNombre"));
    for (int f = 0; f < lista->filasLeidas(); ++f) {
        QStandardItem *padre = arbol_->invisibleRootItem();
        if (niveles >= 1) {
            const QString t = lista->texto(f, cClase);
            if (!clase || clase->text() != t) {
                clase = new QStandardItem(t);
                arbol_->appendRow(clase);
                // Forgets the category too; otherwise a new class starting with the same category
                // text would have its rows added under the previous class.
                categoria = nullptr;
            }
            padre = clase;
        }
        if (niveles >= 2) {
            const QString t = lista->texto(f, cCategoria);
            if (!categoria || categoria->text() != t) {
                categoria = new QStandardItem(t);
                clase->appendRow(categoria);
            }
            padre = categoria;
        }
        QList<QStandardItem *> fila;
        for (int l : visibles)
            fila << new QStandardItem(lista->texto(f, l));
        // Read back by filaElegida, and valid only until the list is loaded again. At least one
        // column must be visible for this first cell to exist.
        fila.front()->setData(f, Qt::UserRole + 1);
        padre->appendRow(fila);
    }
    dxGrid->hide();
    dxArbol->show();
    dxArbol->collapseAll();
}

// The modifiers must match exactly, so Ctrl+Shift+E goes on to the base class. Going through
// click() means a disabled button also disables its shortcut.
bool TfmDlgBuscarProducto::tecla(const QKeyEvent &evento) {
    if (evento.modifiers() == Qt::ControlModifier && evento.key() == Qt::Key_E) {
        btnEqui->click();
        return true;
    }
    if (evento.modifiers() == Qt::ControlModifier && evento.key() == Qt::Key_F) {
        btnFactor->click();
        return true;
    }
    return DialogoBusqueda::tecla(evento);
}

void TfmDlgBuscarProducto::showEvent(QShowEvent *evento) {
    DialogoBusqueda::showEvent(evento);
    // Done after the base class has handled the event, so the tree opens with its headings closed.
    if (enArbol_) dxArbol->collapseAll();
}

} // namespace velmar
