/*
 * Shows tasks on two tabs, in process and history, as trees grouped by author and priority. llenar
 * rebuilds a tree from the database, and the handlers for adding, ticking, deleting and archiving
 * act directly on the database through ListaDeTareas or TfmDlgTarea. Task rows carry their id
 * under rolId while group rows have none, so an id of 0 means that no task is selected. A timer
 * reloads the in-process tree, and llenando_ keeps the filling from being taken for user ticks.
 */
#include "TfmListaDeTareas.h"
#include "AlSalir.h"

#include "Colocacion.h"
#include "ListaDeTareas.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmDlgTarea.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMap>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmar {

namespace {
constexpr int rolId = Qt::UserRole + 1;
}

TfmListaDeTareas::TfmListaDeTareas(TDM &tdm, QWidget *parent) : QWidget(parent), tdm_(tdm) {
    setObjectName(QStringLiteral("fmListaDeTareas"));
    setWindowTitle(QStringLiteral("Lista de tareas"));
    // The window deletes itself on closing, so it must be created with new.
    setAttribute(Qt::WA_DeleteOnClose);
    new Colocacion(*this);
    resize(500, 450);
    auto *raiz = new QVBoxLayout(this);
    auto *barra = new QToolBar(this);
    QAction *agregar = barra->addAction(QStringLiteral("Agregar"));
    agregar->setObjectName(QStringLiteral("acAgregar"));
    agregar->setShortcut(Qt::Key_Insert);
    connect(agregar, &QAction::triggered, this, [this] { editar(true, 0); });
    QAction *enviar = barra->addAction(QStringLiteral("Enviar a histórico"));
    enviar->setObjectName(QStringLiteral("acEnviarAHistorico"));
    connect(enviar, &QAction::triggered, this, &TfmListaDeTareas::acEnviarAHistoricoClick);
    QAction *panel = barra->addAction(QStringLiteral("Panel"));
    panel->setObjectName(QStringLiteral("acPanel"));
    connect(panel, &QAction::triggered, this, &TfmListaDeTareas::acPanelClick);
    raiz->addWidget(barra);
    auto *encabezado = new QLabel(QStringLiteral("Tareas"), this);
    raiz->addWidget(encabezado);
    pcTareas = new QTabWidget(this);
    auto grid = [this] {
        auto *g = new QTreeWidget(this);
        g->setHeaderLabels({QStringLiteral("Realizada"), QStringLiteral("Tarea"), QStringLiteral("Fecha"),
                            QStringLiteral("Comprometida"), QStringLiteral("Asignada A")});
        connect(g, &QTreeWidget::itemChanged, this, &TfmListaDeTareas::realizadaCambiada);
        // A double click on a group row gives id 0 and opens nothing.
        connect(g, &QTreeWidget::itemDoubleClicked, this, [this, g] {
            if (const int id = IdActual(g)) editar(false, id);
        });
        // Lets eventFilter see the Delete key before the tree handles it.
        g->installEventFilter(this);
        return g;
    };
    grProceso = grid();
    grHistorico = grid();
    // The grid groups by author, then priority; its panel names the grouping.
    auto pagina = [this](QTreeWidget *g, QWidget *&agrupacion, const QString &titulo) {
        auto *p = new QWidget(this);
        auto *caja = new QVBoxLayout(p);
        caja->setContentsMargins(0, 0, 0, 0);
        agrupacion = new QLabel(QStringLiteral("Agregada por  >  Prioridad"), p);
        caja->addWidget(agrupacion);
        caja->addWidget(g, 1);
        pcTareas->addTab(p, titulo);
    };
    pagina(grProceso, pnAgrupacionProceso, QStringLiteral("En Proceso"));
    pagina(grHistorico, pnAgrupacionHistorico, QStringLiteral("En Histórico"));
    // Connected after both pages are added, because adding the first tab already emits
    // currentChanged. The history is therefore not read until the user switches tabs, and it is
    // read again at each switch.
    connect(pcTareas, &QTabWidget::currentChanged, this, &TfmListaDeTareas::qrHistoricoAbrir);
    raiz->addWidget(pcTareas, 1);

    // The interval is in milliseconds, so the list is reloaded every 50 seconds.
    tRefrescar.setInterval(50000);
    connect(&tRefrescar, &QTimer::timeout, this, &TfmListaDeTareas::tRefrescarTimer);
    tRefrescar.start();
    qrEnProcesoAbrir();
}

void TfmListaDeTareas::llenar(QTreeWidget *grid, bool historico) {
    // Setting the data and check state of a row emits itemChanged. The flag makes
    // realizadaCambiada ignore those signals, which would otherwise write each loaded task back to
    // the database.
    const auto llenando = mientras(llenando_, true);
    grid->clear();
    QMap<QString, QMap<QString, QTreeWidgetItem *>> grupos;
    for (const Tarea &t :
         ListaDeTareas(tdm_.Velmar()).leer(historico, tdm_.Sesion.Usuario, tdm_.Sesion.PuedeVerTodasLasTareas)) {
        // The map creates a null entry the first time an author and priority meet. As this is a
        // reference, the item assigned below is stored in the map and reused by later tasks of the
        // pair.
        QTreeWidgetItem *&prioridad = grupos[t.AgregadaPor][t.Prioridad];
        if (!prioridad) {
            QTreeWidgetItem *autor = nullptr;
            // The author may already have a row from another priority, so it is looked up by its
            // text: two tasks by one author, "Alta" and "Baja", give one author row with two
            // priority rows.
            for (int i = 0; i < grid->topLevelItemCount() && !autor; ++i)
                if (grid->topLevelItem(i)->text(0) == QStringLiteral("Agregada por : ") + t.AgregadaPor)
                    autor = grid->topLevelItem(i);
            if (!autor) autor = new QTreeWidgetItem(grid, {QStringLiteral("Agregada por : ") + t.AgregadaPor});
            prioridad = new QTreeWidgetItem(autor, {QStringLiteral("Prioridad : ") + t.Prioridad});
        }
        auto *fila =
            new QTreeWidgetItem(prioridad, {QString(), t.Texto, t.AgregadaEn.toString(QStringLiteral("dd/MM/yyyy")),
                                            t.FechaComprometida.toString(QStringLiteral("dd/MM/yyyy")), t.AsignadaA});
        // The id is stored on column 0 of task rows alone, which is how the rest of the class
        // tells them from group rows.
        fila->setData(0, rolId, t.IdTarea);
        fila->setFlags(fila->flags() | Qt::ItemIsUserCheckable);
        fila->setCheckState(0, t.Realizada ? Qt::Checked : Qt::Unchecked);
    }
    grid->expandAll();
}

// Returns 0 when there is no current row or when it is a group row, whose missing value converts
// to 0. Callers treat 0 as nothing to do.
int TfmListaDeTareas::IdActual(const QTreeWidget *grid) {
    const QTreeWidgetItem *fila = grid->currentItem();
    return fila ? fila->data(0, rolId).toInt() : 0;
}

void TfmListaDeTareas::qrEnProcesoAbrir() { llenar(grProceso, false); }

void TfmListaDeTareas::qrHistoricoAbrir() { llenar(grHistorico, true); }

void TfmListaDeTareas::tRefrescarTimer() {
    // A tick is saved as it is made, so a refresh never discards an edit; the current row stays current.
    const int actual = IdActual(grProceso);
    // Filling deletes the items, so the current row is remembered by its id and not by its
    // pointer.
    qrEnProcesoAbrir();
    // Searches all levels of the new tree. With no task current before, or with the task gone from
    // the list, nothing is selected here.
    for (QTreeWidgetItemIterator it(grProceso); *it; ++it)
        if (actual && (*it)->data(0, rolId).toInt() == actual) grProceso->setCurrentItem(*it);
}

void TfmListaDeTareas::realizadaCambiada(QTreeWidgetItem *fila, int columna) {
    // Drops changes made while filling, changes outside the tick column and changes to group rows.
    if (llenando_ || columna != 0 || !fila->data(0, rolId).toInt()) return;
    ListaDeTareas(tdm_.Velmar()).marcarRealizada(fila->data(0, rolId).toInt(), fila->checkState(0) == Qt::Checked);
}

// The inner block destroys the dialog before the list is reloaded. The reload happens after a
// cancel too, since Mostrar returns no result.
void TfmListaDeTareas::editar(bool nueva, int idTarea) {
    {
        TfmDlgTarea dialogo(tdm_, this);
        dialogo.Mostrar(nueva, idTarea);
    }
    qrEnProcesoAbrir();
}

bool TfmListaDeTareas::eventFilter(QObject *objeto, QEvent *evento) {
    if (evento->type() == QEvent::KeyPress && (objeto == grProceso || objeto == grHistorico)) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        // Masking KeypadModifier lets Del on the numeric keypad work like the main key. Delete and
        // Ctrl+Delete are taken, while other combinations go on to the tree.
        const Qt::KeyboardModifiers mods = tecla->modifiers() & ~Qt::KeypadModifier;
        if (tecla->key() == Qt::Key_Delete && (mods == Qt::NoModifier || mods == Qt::ControlModifier)) {
            borrar(static_cast<QTreeWidget *>(objeto));
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// The id is copied before the question is asked, so the task to delete does not depend on the
// grid's row afterwards. The tree that asked is the one reloaded.
void TfmListaDeTareas::borrar(QTreeWidget *grid) {
    const int id = IdActual(grid);
    if (!id || !Mensajes::confirmar(QStringLiteral("Borrar Registro?"))) return;
    ListaDeTareas(tdm_.Velmar()).borrar(id);
    if (grid == grHistorico)
        qrHistoricoAbrir();
    else
        qrEnProcesoAbrir();
}

void TfmListaDeTareas::acPanelClick() {
    QWidget *panel = pcTareas->currentIndex() == 0 ? pnAgrupacionProceso : pnAgrupacionHistorico;
    // isHidden tells whether the label itself was hidden, whatever the state of its parents, so
    // passing it to setVisible switches the label between the two states.
    panel->setVisible(panel->isHidden());
}

void TfmListaDeTareas::acEnviarAHistoricoClick() {
    const int id = IdActual(grProceso);
    if (!id) return;
    // An empty text means the task was moved; otherwise it holds the reason for the refusal, which
    // is shown, and the list is left as it is.
    const QString negativa = ListaDeTareas(tdm_.Velmar()).enviarAHistorico(id, tdm_.Sesion.Usuario);
    if (!negativa.isEmpty()) {
        Mensajes::informacionAbortar(negativa);
        return;
    }
    qrEnProcesoAbrir();
}

} // namespace velmar
