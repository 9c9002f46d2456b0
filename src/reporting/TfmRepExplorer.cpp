/*
 * Shows the report catalogue as a tree of groups beside a table with the subgroups and reports of
 * the current group, both read from the table `Reportes`. The filter box rebuilds the tree through
 * `llenarArbol`, and a new current group reloads the table through `taReporteAfterScroll`. Ids
 * travel as item data, with 0 standing for nothing selected. The editing handlers first check a
 * right, then change the database, then read the tree or table again; a rename instead updates its
 * item in place. `llenando_` marks changes made by code, so the tree's signals are not taken for
 * the user's.
 */
#include "TfmRepExplorer.h"
#include "AlSalir.h"
#include "AplicacionVelmar.h"
#include "Caracteres.h"

#include "Contadores.h"
#include "Derechos.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmMain.h"
#include "TfmRepDatos.h"
#include "TfmRepParam.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenu>
#include <QSplitter>
#include <QSqlQuery>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <map>

namespace velmar {

namespace {
// `idReporte`, kept on the tree items and on the name cell (column 1) of the table, so
// `grupoActual` and `filaActual` read it the same way.
constexpr int RolIdDelExplorador = Qt::UserRole;
// Set only on the table's name cell: "G" for a group, "R" for a report. Opening and deleting a row
// depend on it.
constexpr int RolTipo = Qt::UserRole + 1;
// The name as stored, shown again when a rename is refused.
constexpr int RolNombre = Qt::UserRole + 2;
// The modules whose groups the filter hides when their report action is disabled, in this order.
const std::pair<const char *, const char *> modulosFiltrados[] = {{"acRepCompras", "Compras"},
                                                                  {"acRepVentas", "Ventas"},
                                                                  {"acRepInventario", "Inventario"},
                                                                  {"acRepContabilidad", "Contabilidad"},
                                                                  {"acRepNomina", "Nómina"}};
// Counts as disabled when there is no main window or it has no such action, so the module is then
// left out rather than offered.
bool habilitada(const char *accion) {
    TfmMain *principal = TfmMain::instance();
    QAction *a = principal ? principal->Accion(QLatin1String(accion)) : nullptr;
    return a && a->isEnabled();
}
// The groups with ids 1 to 5 can be neither renamed nor deleted here.
bool protegido(int id) { return id >= 1 && id <= 5; }
} // namespace

// Builds the widgets, then fills the filter box, then loads the tree. The order matters:
// `cmbFiltroChange` at the end reads the box and fills `tvGrupos` and `dgReportes`, so these must
// exist by then.
TfmRepExplorer::TfmRepExplorer(TDM &tdm, QWidget *padre) : QWidget(padre), tdm_(tdm) {
    setObjectName(QStringLiteral("fmRepExplorer"));
    setWindowTitle(QStringLiteral("Explorador de Reportes"));
    // Qt deletes the window when it closes, so it has to be created with `new`, and a pointer to
    // it must not be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    resize(760, 480);

    auto *barra = new QToolBar(this);
    cmbFiltro = new QComboBox(barra);
    cmbFiltro->setObjectName(QStringLiteral("cmbFiltro"));
    barra->addWidget(cmbFiltro);
    const auto boton = [&](const char *nombre, const QString &texto, void (TfmRepExplorer::*manejador)()) {
        auto *b = new QToolButton(barra);
        b->setObjectName(QLatin1String(nombre));
        b->setText(texto);
        b->setToolTip(texto);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        connect(b, &QToolButton::clicked, this, manejador);
        barra->addWidget(b);
        return b;
    };
    sbAgregarSubGrupo =
        boton("sbAgregarSubGrupo", QStringLiteral("Agregar Sub-Folder"), &TfmRepExplorer::AgregarSubGrupo1Click);
    sbBorrarSubGrupo =
        boton("sbBorrarSubGrupo", QStringLiteral("Borrar Sub-Folder"), &TfmRepExplorer::BorrarGrupo1Click);
    sbNuevoReporte = boton("sbNuevoReporte", QStringLiteral("Agregar Reporte"), &TfmRepExplorer::sbNuevoReporteClick);
    sbEditReporte = boton("sbEditReporte", QStringLiteral("Modificar Reporte"), &TfmRepExplorer::sbEditReporteClick);
    sbBorraReporte = boton("sbBorraReporte", QStringLiteral("Borrar Reporte"), &TfmRepExplorer::sbBorraReporteClick);
    sbAbrir = boton("sbAbrir", QStringLiteral("Imprimir"), &TfmRepExplorer::sbAbrirClick);

    tvGrupos = new QTreeWidget(this);
    tvGrupos->setObjectName(QStringLiteral("tvGrupos"));
    tvGrupos->setHeaderHidden(true);
    // No click or key opens the name editor by itself. Editing starts only from `Renombrar1Click`,
    // which checks the right and the protected ids first; `editItem` works despite this setting.
    tvGrupos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    tvGrupos->setContextMenuPolicy(Qt::CustomContextMenu);
    pmGrupos = new QMenu(this);
    AgregarSubGrupo1 =
        pmGrupos->addAction(QStringLiteral("Agregar SubGrupo"), this, &TfmRepExplorer::AgregarSubGrupo1Click);
    Renombrar1 = pmGrupos->addAction(QStringLiteral("Renombrar"), this, &TfmRepExplorer::Renombrar1Click);
    Renombrar1->setShortcut(Qt::Key_F2);
    Renombrar1->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    BorrarGrupo1 = pmGrupos->addAction(QStringLiteral("Borrar "), this, &TfmRepExplorer::BorrarGrupo1Click);
    // The menu's actions are added to the tree as well, so that F2 works while the tree has the
    // focus and not only with the menu open.
    tvGrupos->addActions(pmGrupos->actions());
    connect(tvGrupos, &QWidget::customContextMenuRequested, this,
            [this](const QPoint &p) { pmGrupos->popup(tvGrupos->viewport()->mapToGlobal(p)); });
    // `clear` and `setCurrentItem` also emit this signal while the tree is refilled. Skipping
    // those avoids reading the table for passing selections; `llenarArbol` reads it once at the
    // end.
    connect(tvGrupos, &QTreeWidget::currentItemChanged, this, [this] {
        if (!llenando_) taReporteAfterScroll();
    });
    // `itemChanged` comes for any change of an item's data, by the user or by code, which is why
    // `nombreEditado` tests `llenando_` first.
    connect(tvGrupos, &QTreeWidget::itemChanged, this, &TfmRepExplorer::nombreEditado);

    dgReportes = new QTableWidget(0, 4, this);
    dgReportes->setObjectName(QStringLiteral("dgReportes"));
    dgReportes->setHorizontalHeaderLabels(
        {QString(), QStringLiteral("Reporte"), QStringLiteral("Impreso en"), QStringLiteral("Descripción")});
    dgReportes->verticalHeader()->hide();
    dgReportes->horizontalHeader()->setStretchLastSection(true);
    dgReportes->setColumnWidth(0, 24);
    dgReportes->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgReportes->setSelectionMode(QAbstractItemView::SingleSelection);
    dgReportes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Lets `eventFilter` see the table's keys before the table does, so that Enter opens the
    // current row.
    dgReportes->installEventFilter(this);
    // Queued: the run re-reads the list the double click came from.
    connect(dgReportes, &QTableWidget::cellDoubleClicked, this, &TfmRepExplorer::sbAbrirClick, Qt::QueuedConnection);

    auto *division = new QSplitter(this);
    division->addWidget(tvGrupos);
    division->addWidget(dgReportes);
    division->setStretchFactor(1, 2);
    auto *caja = new QVBoxLayout(this);
    caja->setContentsMargins(0, 0, 0, 0);
    caja->addWidget(barra);
    caja->addWidget(division, 1);

    // The module box: each item only when its report action is enabled.
    if (habilitada("acRepExplorador")) cmbFiltro->addItem(QStringLiteral("Todos"));
    for (const auto &[accion, modulo] : {modulosFiltrados[0], modulosFiltrados[1], modulosFiltrados[2]})
        if (habilitada(accion)) cmbFiltro->addItem(QString::fromUtf8(modulo));
    cmbFiltro->setCurrentIndex(cmbFiltro->count() ? 0 : -1);
    // `activated` is emitted only when the user picks an item, not by `setCurrentIndex`, so the
    // first load needs the direct call below.
    connect(cmbFiltro, &QComboBox::activated, this, &TfmRepExplorer::cmbFiltroChange);
    cmbFiltroChange();
}

void TfmRepExplorer::cmbFiltroChange() {
    excluidos_.clear();
    filtro_ = cmbFiltro->currentIndex() < 0 ? QString() : cmbFiltro->currentText();
    if (filtro_ == QLatin1String("Todos"))
        for (const auto &[accion, modulo] : modulosFiltrados)
            if (!habilitada(accion)) excluidos_ << QString::fromUtf8(modulo);
    llenarArbol();
    tvGrupos->setFocus();
}

// Reads the groups again and rebuilds the tree. `elegir` is the id to select afterwards; 0 keeps
// the group that was current. If that id is no longer shown, the first top-level group is taken.
void TfmRepExplorer::llenarArbol(int elegir) {
    // Must be read before `clear`, which destroys the current item.
    const int antes = elegir ? elegir : grupoActual();
    {
        const auto llenando = mientras(llenando_, true);
        tvGrupos->clear();
        struct Grupo {
            int id, padre;
            QString nombre;
        };
        std::vector<Grupo> grupos;
        // Module names are bound; the empty box shows the groups without a module.
        QString sql = QStringLiteral("SELECT idReporte, idPadre, Nombre, Modulo FROM Reportes WHERE Tipo = 'G'");
        db::Parametros p;
        if (filtro_ == QLatin1String("Todos")) {
            // One condition and one bound name for each hidden module: with "Compras" and "Nómina"
            // excluded, the query gets `<> :m0` and `<> :m1`. `COALESCE` keeps the groups whose
            // `Modulo` is NULL, since a plain `<>` against NULL is not true and would drop them.
            for (int i = 0; i < excluidos_.size(); ++i) {
                const QString n = QStringLiteral("m%1").arg(i);
                sql += QStringLiteral(" AND COALESCE(Modulo, '') <> :") + n;
                p.push_back({n, excluidos_[i]});
            }
        } else {
            sql += QStringLiteral(" AND COALESCE(Modulo, '') = COALESCE(:m, '')");
            p.push_back({"m", filtro_});
        }
        tdm_.Velmar().recorrer(sql + QStringLiteral(" ORDER BY idReporte"), p, [&](const QSqlQuery &q) {
            grupos.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});
        });
        // Two passes: the items are all created first and linked afterwards, because a parent can
        // have a higher id than its child and so come later in the query.
        std::map<int, QTreeWidgetItem *> items;
        for (const Grupo &g : grupos) {
            auto *item = new QTreeWidgetItem({g.nombre});
            item->setData(0, RolIdDelExplorador, g.id);
            item->setData(0, RolNombre, g.nombre);
            // `editItem` opens an editor only on an item with this flag.
            item->setFlags(item->flags() | Qt::ItemIsEditable);
            item->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
            items[g.id] = item;
        }
        // A group whose parent the filter hides shows at the top.
        for (const Grupo &g : grupos) {
            auto padre = items.find(g.padre);
            // A group that names itself as parent goes to the top, since an item cannot be its own
            // child.
            if (padre != items.end() && g.padre != g.id)
                padre->second->addChild(items[g.id]);
            else
                tvGrupos->addTopLevelItem(items[g.id]);
        }
        tvGrupos->expandAll();
        auto elegido = items.find(antes);
        // In an empty tree `topLevelItem(0)` is null, so there is no current item and
        // `grupoActual` gives 0.
        tvGrupos->setCurrentItem(elegido != items.end() ? elegido->second : tvGrupos->topLevelItem(0));
    }
    // The tree's own signal was ignored during the refill, so the table is loaded here.
    taReporteAfterScroll();
}

int TfmRepExplorer::grupoActual() const {
    const QTreeWidgetItem *i = tvGrupos->currentItem();
    return i ? i->data(0, RolIdDelExplorador).toInt() : 0;
}

// Id of the current row, or 0 when there is none. The row may be a subgroup as well as a report,
// so a caller that needs to know must look at `RolTipo`.
int TfmRepExplorer::filaActual() const {
    const int f = dgReportes->currentRow();
    return f < 0 || !dgReportes->item(f, 1) ? 0 : dgReportes->item(f, 1)->data(RolIdDelExplorador).toInt();
}

// Fills the table with the direct children of the current group, subgroups before reports because
// "G" sorts before "R". Without a group the table is left empty.
void TfmRepExplorer::taReporteAfterScroll() {
    // Taken before the rows are removed; the row with this id becomes current again below, so a
    // refresh keeps the user's place.
    const int antes = filaActual();
    dgReportes->setRowCount(0);
    const int grupo = grupoActual();
    if (!grupo) return;
    int fila = 0;
    tdm_.Velmar().recorrer(
        QStringLiteral("SELECT idReporte, Tipo, Nombre, UltImpresion, Descripcion FROM Reportes WHERE IdPadre = "
                       ":pReporte ORDER By Tipo, Nombre"),
        {{"pReporte", grupo}}, [&](const QSqlQuery &q) {
            dgReportes->insertRow(fila);
            const bool esGrupo = q.value(1).toString() == QLatin1String("G");
            auto *imagen = new QTableWidgetItem(
                style()->standardIcon(esGrupo ? QStyle::SP_DirIcon : QStyle::SP_FileIcon), QString());
            auto *nombre = new QTableWidgetItem(q.value(2).toString());
            nombre->setData(RolIdDelExplorador, q.value(0).toInt());
            nombre->setData(RolTipo, q.value(1).toString());
            // A NULL `UltImpresion` gives an invalid date, and its cell is left blank.
            const QDateTime impreso = q.value(3).toDateTime();
            dgReportes->setItem(fila, 0, imagen);
            dgReportes->setItem(fila, 1, nombre);
            dgReportes->setItem(fila, 2,
                                new QTableWidgetItem(impreso.isValid()
                                                         ? impreso.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss"))
                                                         : QString()));
            dgReportes->setItem(fila, 3, new QTableWidgetItem(q.value(4).toString()));
            if (q.value(0).toInt() == antes) dgReportes->setCurrentCell(fila, 1);
            ++fila;
        });
}

// Reads the table again when the window becomes active, so changes made elsewhere in the meantime
// appear. The event still goes on to `QWidget`.
bool TfmRepExplorer::event(QEvent *evento) {
    // Read while Qt activates the window: a failed read is reported here, so the activation ends.
    if (evento->type() == QEvent::WindowActivate) pasoInformado([this] { taReporteAfterScroll(); });
    return QWidget::event(evento);
}

bool TfmRepExplorer::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == dgReportes && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            sbAbrirClick();
            // Returning true stops the key here, so the table does not handle it too.
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// Picks the main window's rights string: `bReportes` when `borrar` is true, `eReportes` otherwise.
// Position 0, for example, governs deleting a subgroup in the first and adding one in the second.
QString TfmRepExplorer::derechos(bool borrar) const {
    const TfmMain *principal = TfmMain::instance();
    return principal ? (borrar ? principal->bReportes : principal->eReportes) : QString();
}

// A '0' at `posicion` refuses the operation: with "1011", position 1 is refused and position 2 is
// allowed. The refusal is announced here, so callers simply return.
bool TfmRepExplorer::permitido(const QString &d, int posicion) const {
    if (posicion < d.size() && d[posicion] == u'0') {
        Derechos::AccesoNegado();
        return false;
    }
    return true;
}

// Creates a subgroup under the current group and selects it in the rebuilt tree.
void TfmRepExplorer::AgregarSubGrupo1Click() {
    if (!permitido(derechos(false), 0)) return;
    const int padre = grupoActual();
    if (!padre) return;
    db::Conexion &cx = tdm_.Velmar();
    int id = 0;
    {
        db::Transaccion t(cx);
        id = db::Contadores(cx).proximoIdReporte();
        // The row is built from the parent's own, so the new group inherits `Modulo` and passes
        // the same filter as its parent. If the parent has been deleted meanwhile, the SELECT
        // finds nothing and no row is inserted.
        cx.ejecutar(QStringLiteral("INSERT INTO Reportes (idReporte, idPadre, Modulo, Tipo, Nombre) SELECT :id, :p, "
                                   "Modulo, 'G', 'Nuevo SubFolder' FROM Reportes WHERE idReporte = :p2"),
                    {{"id", id}, {"p", padre}, {"p2", padre}});
        t.confirmar();
    }
    llenarArbol(id);
    tvGrupos->setFocus();
}

// Deletes the current group only if it has no children, reports or subgroups, since these would be
// left pointing to a missing parent.
void TfmRepExplorer::BorrarGrupo1Click() {
    if (!permitido(derechos(true), 0)) return;
    const int id = grupoActual();
    if (!id) return;
    if (protegido(id)) return Mensajes::advertencia(QStringLiteral("No es posible borrar este nivel."));
    if (!Mensajes::confirmar(QStringLiteral("Seguro que desea borrar este Sub-Folder."))) return;
    db::Conexion &cx = tdm_.Velmar();
    if (cx.primeraFila(QStringLiteral("SELECT * FROM Reportes WHERE IdPadre = :pPadre ORDER By Nombre"),
                       {{"pPadre", id}}))
        return Mensajes::advertencia(
            QStringLiteral("Este Sub-Folder contine reportes ó Sub-Folders, no puede ser borrado"));
    cx.ejecutar(QStringLiteral("DELETE FROM Reportes WHERE idReporte = :id AND Tipo = 'G'"), {{"id", id}});
    const QTreeWidgetItem *item = tvGrupos->currentItem();
    // Selects the parent of the deleted group. For a top-level group it passes 0, so `llenarArbol`
    // looks for the deleted id, does not find it and takes the first group. The parent's id is
    // read before the refill destroys `item`.
    llenarArbol(item && item->parent() ? item->parent()->data(0, RolIdDelExplorador).toInt() : 0);
}

// Only opens the editor on the item. The new name is checked and stored by `nombreEditado` when
// the editor changes the text.
void TfmRepExplorer::Renombrar1Click() {
    QTreeWidgetItem *item = tvGrupos->currentItem();
    if (!item) return;
    if (!permitido(derechos(false), 1)) return;
    if (protegido(item->data(0, RolIdDelExplorador).toInt()))
        return Mensajes::advertencia(QStringLiteral("No es posible renombrar este nivel."));
    tvGrupos->editItem(item, 0);
}

// Stores a name typed in the tree. The item already shows the new text at this point, so each
// refusal has to put the old name from `RolNombre` back.
void TfmRepExplorer::nombreEditado(QTreeWidgetItem *item) {
    if (llenando_ || !item) return;
    const int id = item->data(0, RolIdDelExplorador).toInt();
    const QString antes = item->data(0, RolNombre).toString();
    // Spaces at the ends are dropped before the name is cut to 30 characters, so leading blanks do
    // not use up the length.
    const QString nombre = db::primerosCaracteres(item->text(0).trimmed(), 30);
    // A refused name leaves the stored one, in the tree as in the table.
    const auto devolver = [&] {
        const auto llenando = mientras(llenando_, true);
        item->setText(0, antes);
    };
    // An unchanged name is restored too: " Ventas " typed over "Ventas" is equal once trimmed, and
    // this removes the extra spaces from the tree without touching the database.
    if (protegido(id) || nombre == antes) return devolver();
    if (nombre.isEmpty()) {
        devolver();
        return Mensajes::advertencia(QStringLiteral("Debe especificar un nombre"));
    }
    db::Conexion &cx = tdm_.Velmar();
    // A refusal is shown once the transaction has rolled back.
    QString rechazo;
    try {
        db::Transaccion t(cx);
        const int padre =
            cx.valor(QStringLiteral("SELECT idPadre FROM Reportes WHERE idReporte = :id"), {{"id", id}}).toInt();
        // Looks for the name among the other children of the same parent, ignoring case: "caja" is
        // refused beside "Caja". There is no condition on `Tipo`, so a report's name counts as
        // well as a subgroup's.
        if (cx.primeraFila(QStringLiteral("SELECT idReporte FROM Reportes WHERE idPadre = :p AND idReporte <> :id AND "
                                          "UPPER(Nombre) = UPPER(:n)"),
                           {{"p", padre}, {"id", id}, {"n", nombre}}))
            rechazo = QStringLiteral("Ya existe \"%1\" en este Sub-Folder; el nombre no fue cambiado.").arg(nombre);
        else if (cx.modificar(QStringLiteral("UPDATE Reportes SET Nombre = :n WHERE idReporte = :id AND Tipo = 'G'"),
                              {{"n", nombre}, {"id", id}}) != 1)
            rechazo = QStringLiteral("El Sub-Folder \"%1\" ya no existe; otro usuario lo borró.").arg(antes);
        else
            t.confirmar();
    } catch (const db::ErrorBaseDatos &e) {
        devolver();
        return Mensajes::error(QStringLiteral("No se pudo renombrar el Sub-Folder \"%1\": %2").arg(antes, e.mensaje()));
    }
    if (!rechazo.isEmpty()) {
        devolver();
        return Mensajes::advertencia(rechazo);
    }
    // Held until the method returns, because `setText` and `setData` each emit `itemChanged` and
    // would call this method again.
    const auto llenando = mientras(llenando_, true);
    item->setText(0, nombre);
    // Becomes the stored name that the next rename is compared with and falls back to.
    item->setData(0, RolNombre, nombre);
}

// Opens the report editor in add mode under the current group. The inner block destroys the editor
// before the table is read again.
void TfmRepExplorer::sbNuevoReporteClick() {
    if (!permitido(derechos(true), 2)) return;
    const int grupo = grupoActual();
    if (!grupo) return;
    {
        TfmRepDatos editor(tdm_, this);
        editor.NuevoReporte(QString::number(grupo));
    }
    taReporteAfterScroll();
}

void TfmRepExplorer::sbEditReporteClick() {
    if (!permitido(derechos(false), 3)) return;
    const int id = filaActual();
    if (!id) return;
    {
        TfmRepDatos editor(tdm_, this);
        editor.EditarReporte(QString::number(id));
    }
    taReporteAfterScroll();
}

// Deletes the current row if it is a report. Subgroups, and the case of no current row, get the
// message instead; groups are deleted from the tree, where their children are checked.
void TfmRepExplorer::sbBorraReporteClick() {
    if (!permitido(derechos(true), 1)) return;
    const int f = dgReportes->currentRow();
    if (f < 0 || dgReportes->item(f, 1)->data(RolTipo).toString() != QLatin1String("R"))
        return Mensajes::informacion(QStringLiteral("Solo es posible borrar reportes por esta opción."));
    if (!Mensajes::confirmar(QStringLiteral("Esta seguro que desea borrar este reporte?"))) return;
    const int id = filaActual();
    db::Conexion &cx = tdm_.Velmar();
    // The parameter rows and the report go in one transaction, so a failure in between cannot
    // leave a report stripped of its parameters.
    db::Transaccion t(cx);
    cx.ejecutar(QStringLiteral("delete from DetReportes where IdReporte = :IdReporte"), {{"IdReporte", id}});
    cx.ejecutar(QStringLiteral("DELETE FROM Reportes WHERE idReporte = :IdReporte"), {{"IdReporte", id}});
    t.confirmar();
    taReporteAfterScroll();
}

// Makes the group current in the tree, whose signal then loads its contents into the table. An id
// the filter keeps out of the tree changes nothing.
void TfmRepExplorer::irAGrupo(int id) {
    // The wildcard with the recursive flag returns items at any depth, not just the top level.
    const auto items = tvGrupos->findItems(QStringLiteral("*"), Qt::MatchWildcard | Qt::MatchRecursive);
    for (QTreeWidgetItem *i : items)
        if (i->data(0, RolIdDelExplorador).toInt() == id) tvGrupos->setCurrentItem(i);
}

// Opens the current row, from the button, Enter or a double click: a subgroup is entered through
// `irAGrupo`, a report goes to the parameter dialog to be run, after which the table is read
// again.
void TfmRepExplorer::sbAbrirClick() {
    const int f = dgReportes->currentRow();
    if (f < 0) return;
    const int id = filaActual();
    if (dgReportes->item(f, 1)->data(RolTipo).toString() == QLatin1String("G")) return irAGrupo(id);
    auto *dialogo = new TfmRepParam(tdm_, this);
    dialogo->EjecutarReporte(QString::number(id));
    taReporteAfterScroll();
}

} // namespace velmar
