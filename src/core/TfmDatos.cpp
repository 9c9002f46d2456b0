/*
 * Gives record windows their common behaviour: browsing, editing, adding and searching over one
 * dataset, with a toolbar, colour and title for each mode. The constructor makes only the widgets;
 * a descendant then calls FormCreate with its dataset, which links and opens it. From there a
 * change of the dataset's state reaches dsDatosStateChange, which picks the mode that ponerModo
 * shows. Steps that pass through several states switch estadoEnlazado_ off and set the final mode
 * themselves. Moves, searches and closes first ask soltarHijos about unsaved child rows, and keys
 * arrive through an application event filter that hands them to FormKeyDown.
 */
#include "TfmDatos.h"
#include "TomaDelFoco.h"

#include "AlSalir.h"
#include "AplicacionVelmar.h"
#include "Colocacion.h"
#include "Derechos.h"
#include "Dialogos.h"
#include "ExportacionGrilla.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TDbRxCheckListBox.h"
#include "TNetGradient.h"
#include "TfmDlgComentario.h"
#include "TfmDlgMisFavoritos.h"
#include "TfmDlgProcesando.h"
#include "TfmLista.h"
#include "TfmMain.h"
#include "VentanaEnArea.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSortFilterProxyModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <optional>
#include <utility>

namespace velmar {

QString TfmDatos::OrdenActual;

namespace {
// The grid's model with only the columns the grid shows.
class ColumnasVisibles : public QSortFilterProxyModel {
public:
    // The grid is held by reference, so this proxy must not outlive it; sbExportarClick uses it as
    // a local.
    explicit ColumnasVisibles(const QTableView &grilla) : grilla_(grilla) { setSourceModel(grilla.model()); }

protected:
    // The proxy's source is the grid's own model, so a column number means the same in both and
    // can be asked of the grid directly.
    bool filterAcceptsColumn(int columna, const QModelIndex &) const override {
        return !grilla_.isColumnHidden(columna);
    }

private:
    const QTableView &grilla_;
};
} // namespace

// One property serves three uses. On an action it is the position of its right in the role string,
// on a page it is the 1 or 2 that OcultaTab reads, and on other widgets a 9 marks those shut while
// modifying.
void TfmDatos::fijarTag(QObject *objeto, int tag, const QString &descripcion) {
    objeto->setProperty("Tag", tag);
    objeto->setProperty("Description", descripcion);
}

// An object that was never tagged reads as 0.
int TfmDatos::tag(const QObject *objeto) { return objeto->property("Tag").toInt(); }

// Creates an action on a bar and connects its handler. The shortcut stored here serves as the key
// table that FormKeyDown searches, and an empty one means the action is reached by mouse only.
QAction *TfmDatos::item(QToolBar *barra, const char *nombre, const QString &titulo, const QKeySequence &tecla,
                        std::function<void()> manejador, const QString &pista) {
    QAction *a = barra->addAction(titulo);
    a->setObjectName(QString::fromLatin1(nombre));
    a->setShortcut(tecla);
    // The window dispatches the keys itself, by the bar of its mode.
    a->setShortcutContext(Qt::WidgetShortcut);
    if (!pista.isEmpty()) a->setToolTip(pista);
    connect(a, &QAction::triggered, this, [manejador] { manejador(); });
    return a;
}

// qrDatos is not available until FormCreate, so nothing here may touch the data. Some widgets are
// created with others as their parent, so in the class tsListado must be declared before
// pnGridTop, and pnGridTop before the widgets it holds.
TfmDatos::TfmDatos(TDM &tdm, QWidget *padre)
    : QWidget(padre), ngInfo(new TNetGradient(this)), pcDatos(new QTabWidget(this)), tsDatos(new QWidget),
      tsListado(new QWidget), pnGridTop(new QWidget(tsListado)), sbExportar(new QToolButton(pnGridTop)),
      sbImrimeLista(new QToolButton(pnGridTop)), txtBuscar(new QLineEdit(pnGridTop)), dxGrid(new QTableView(tsListado)),
      BrowseMode(new QToolBar(QStringLiteral("BrowseMode"), this)),
      EditMode(new QToolBar(QStringLiteral("EditMode"), this)),
      SearchMode(new QToolBar(QStringLiteral("SearchMode"), this)), tdm_(tdm) {
    setAttribute(Qt::WA_DeleteOnClose);
    ngInfo->setBeginColor(0xFFFFFF);
    ngInfo->setEndColor(16311512);
    QPalette letra = ngInfo->palette();
    letra.setColor(QPalette::WindowText, colorWindows(12937777));
    ngInfo->setPalette(letra);

    // Turns a method without arguments into the callable that item() expects.
    auto t = [this](auto m) { return [this, m] { (this->*m)(); }; };
    // The same key can serve several bars: F9 saves in EditMode and applies in SearchMode, F6
    // deletes in BrowseMode and clears in SearchMode. This works because one bar shows at a time
    // and hidden bars are skipped when a key is looked up.
    dxBarBuscar = item(BrowseMode, "dxBarBuscar", QStringLiteral("Buscar"), Qt::Key_F4, t(&TfmDatos::dxBarBuscarClick));
    dxNuevo = item(BrowseMode, "dxNuevo", QStringLiteral("Agregar"), Qt::Key_Insert, t(&TfmDatos::dxNuevoClick));
    dxEditar = item(BrowseMode, "dxEditar", QStringLiteral("Editar"), Qt::Key_F2, t(&TfmDatos::dxEditarClick));
    dxBorrar = item(BrowseMode, "dxBorrar", QStringLiteral("Borrar"), Qt::Key_F6, t(&TfmDatos::dxBorrarClick));
    dxPrimero = item(BrowseMode, "dxPrimero", QStringLiteral("Primero"), {},
                     [this] { moverA([this] { qrDatos->primero(); }); });
    dxAnterior = item(BrowseMode, "dxAnterior", QStringLiteral("Anterior"), {},
                      [this] { moverA([this] { qrDatos->anterior(); }); });
    dxSiguiente = item(BrowseMode, "dxSiguiente", QStringLiteral("Siguiente"), {},
                       [this] { moverA([this] { qrDatos->siguiente(); }); });
    dxUltimo =
        item(BrowseMode, "dxUltimo", QStringLiteral("Último"), {}, [this] { moverA([this] { qrDatos->ultimo(); }); });
    dxMisFavoritos = item(BrowseMode, "dxMisFavoritos", QStringLiteral("Mis Favoritos"), {}, [this] {
        TfmDlgMisFavoritos::Marcar(tdm_, this, QStringLiteral("Maestros"), tag(dxMisFavoritos), Titulo);
    });
    // The edit bar needs its own search action with the same handler, because the keys of the
    // hidden browse bar are not answered.
    dxBarBuscarEdicion =
        item(EditMode, "dxBarBuscar", QStringLiteral("Buscar"), Qt::Key_F4, t(&TfmDatos::dxBarBuscarClick));
    // A save by its key leaves the focus in its box: a number typed there that does not read is
    // said first, and nothing is saved.
    auto leido = [this](auto m) {
        return [this, m] {
            if (tomarLoEnfocado(*this)) (this->*m)();
        };
    };
    dxGrabar = item(EditMode, "dxGrabar", QStringLiteral("Grabar"), Qt::Key_F9, leido(&TfmDatos::dxGrabarClick));
    dxCancelar = item(EditMode, "dxCancelar", QStringLiteral("Cancelar"), {}, t(&TfmDatos::dxCancelarClick),
                      QStringLiteral("Cancelar (Esc)"));
    dxGrabaryNuevo = item(EditMode, "dxGrabaryNuevo", QStringLiteral("Grabar +"), Qt::Key_F12,
                          leido(&TfmDatos::dxGrabaryNuevoClick));
    dxBarButton1 = item(EditMode, "dxBarButton1", QStringLiteral("Grabar x"), Qt::Key_F11,
                        leido(&TfmDatos::dxBarButton1Click), QStringLiteral("Grabar y Cerrar"));
    dxInfo = item(EditMode, "dxInfo", QStringLiteral("Información"), {}, t(&TfmDatos::dxInfoClick));
    dxBarApplyWhere = item(SearchMode, "dxBarApplyWhere", QStringLiteral("Aplicar"), Qt::Key_F9,
                           t(&TfmDatos::dxBarApplyWhereClick), QStringLiteral("Aplicar esta busqueda"));
    dxBarClear = item(SearchMode, "dxBarClear", QStringLiteral("Limpiar"), Qt::Key_F6, t(&TfmDatos::dxBarClearClick),
                      QStringLiteral("Limpiar condición"));
    dxNuevoBusqueda =
        item(SearchMode, "dxNuevo", QStringLiteral("Agregar"), Qt::Key_Insert, t(&TfmDatos::dxNuevoClick));
    dxBarCount = item(SearchMode, "dxBarCount", QStringLiteral("Contar"), Qt::Key_F8, t(&TfmDatos::dxBarCountClick),
                      QStringLiteral("Contar los registros que cumplen la condición"));

    sbExportar->setText(QStringLiteral("Exportar"));
    sbImrimeLista->setText(QStringLiteral("Vista preliminar"));
    connect(sbExportar, &QToolButton::clicked, this, [this] { sbExportarClick(); });
    connect(sbImrimeLista, &QToolButton::clicked, this, [this] { sbImrimeListaClick(); });
    connect(txtBuscar, &QLineEdit::textEdited, this, [this] { txtBuscarKeyUp(); });
    auto *arriba = new QHBoxLayout(pnGridTop);
    arriba->addWidget(sbExportar);
    arriba->addWidget(sbImrimeLista);
    arriba->addStretch();
    arriba->addWidget(new QLabel(QStringLiteral("Buscar:"), pnGridTop));
    arriba->addWidget(txtBuscar);
    auto *listado = new QVBoxLayout(tsListado);
    listado->addWidget(pnGridTop);
    listado->addWidget(dxGrid);
    dxGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    // The list is for choosing a row; a double click goes to dxEditarClick instead of opening the
    // cell.
    dxGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Steps of the mouse on the list report their own errors, inside Qt's handling of the click.
    connect(dxGrid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int c) { pasoInformado([&] { dxGridColumnClick(c); }); });
    connect(dxGrid, &QTableView::doubleClicked, this, [this] { pasoInformado([this] { dxEditarClick(); }); });
    pcDatos->addTab(tsDatos, QStringLiteral("Datos"));
    pcDatos->addTab(tsListado, QStringLiteral("Listado"));

    auto *barras = new QHBoxLayout;
    for (QToolBar *b : {BrowseMode, EditMode, SearchMode}) {
        b->setObjectName(b->windowTitle());
        barras->addWidget(b);
    }
    barras->addStretch();
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(ngInfo);
    caja->addLayout(barras);
    caja->addWidget(pcDatos, 1);
    // Key preview: the window sees its controls' keys first.
    qApp->installEventFilter(this);
    cerrarConSuMarco(*this);
    new Colocacion(*this, Colocacion::Inicio::Maximizada);
}

// Links the window to its dataset and opens it. The descendant must have set its window title and
// its search company before calling. The colours are copied before the last line, which paints
// with them.
void TfmDatos::FormCreate(ConjuntoDatos *conjunto) {
    qrDatos = conjunto;
    dsDatos = new EnlaceDatos(*qrDatos, this);
    EnterComoTab = true;
    // The plain title is saved now because ponerModo overwrites the window's with a prefixed one:
    // "Compañia" becomes "Consultando Compañia". Reading it back later would pile up prefixes.
    Titulo = windowTitle();
    ngInfo->setCaption(Titulo);
    pintarFondo(*this, tdm_.ColorMantenimientos);
    pintarFondo(*pnGridTop, tdm_.ColorMantenimientos);
    ColorConsulta = tdm_.ColorConsulta;
    ColorModifica = tdm_.ColorModifica;
    ColorAgrega = tdm_.ColorAgrega;
    ColorBusca = tdm_.ColorBusca;
    ColorBorra = tdm_.ColorBorra;
    qrDatos->cambioDeEstado = [this](ConjuntoDatos::Estado) {
        if (estadoEnlazado_) dsDatosStateChange();
    };
    qrDatos->errorAlGrabar = [this](const QString &m) { qrDatosPostError(m); };
    qrDatos->errorAlBorrar = [this](const QString &m) { qrDatosDeleteError(m); };
    // The dataset and the grid follow each other: this connection moves the grid's selection, and
    // the one on the selection model moves the dataset. Both compare rows first, which is what
    // stops them from calling each other without end.
    connect(qrDatos, &ConjuntoDatos::registroCambiado, this, [this] { seleccionarFilaActual(); });
    dxGrid->setModel(&qrDatos->modelo());
    connect(dxGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &i) {
        // Outside browsing the selection must not move the dataset, since a record is then being
        // typed or searched for.
        if (!i.isValid() || qrDatos->estado() != ConjuntoDatos::Estado::Consulta || i.row() == qrDatos->actual())
            return;
        // If the user keeps the pending child rows, the grid has already moved, so its selection
        // is put back on the dataset's row. That second change finds both rows equal and ends at
        // the check above.
        if (soltarHijos())
            qrDatos->ir(i.row());
        else
            seleccionarFilaActual();
    });
    // A descendant without a condition of its own starts where its searches stay: its company
    // (branch, warehouse), never another's rows.
    if (qrDatos->filtro().isEmpty()) {
        QStringList condiciones;
        db::Parametros parametros;
        BrlDbWhere.CondicionFija(condiciones, parametros);
        qrDatos->setFiltro(condiciones.join(QStringLiteral(" AND ")), parametros);
    }
    // A dataset that arrives already open is read again under the filter just set.
    qrDatos->cerrar();
    qrDatos->abrir();
    primeraActivacion_ = true;
    BrlDbWhere.setDataSource(qrDatos);
    // The mode is set by hand so that the bars, colours and tabs are right from the start,
    // whatever notices the opening gave.
    dsDatosStateChange();
}

void TfmDatos::seleccionarFilaActual() {
    // An empty dataset has no current row, and a negative row must not reach the model index.
    if (qrDatos->estado() != ConjuntoDatos::Estado::Consulta || qrDatos->actual() < 0) return;
    // Setting the index again on the same row would pull the user back to the first column.
    if (dxGrid->currentIndex().row() != qrDatos->actual())
        dxGrid->setCurrentIndex(qrDatos->modelo().index(qrDatos->actual(), 0));
}

void TfmDatos::showEvent(QShowEvent *evento) {
    QWidget::showEvent(evento);
    // Only the first show starts the search; a window hidden and shown again keeps its mode and
    // row. A window shown before FormCreate waits for a later show.
    if (primeraActivacion_ && qrDatos) FormActivate();
}

void TfmDatos::FormActivate() {
    primeraActivacion_ = false;
    // Windows open in search mode. When the session asks for masters to be loaded, the search is
    // applied at once and the list shown. The tab is chosen last, because returning to browsing
    // selects the data tab.
    dxBarBuscarClick();
    if (tdm_.Sesion.CargarMaestrosEnListado) {
        dxBarApplyWhereClick();
        pcDatos->setCurrentWidget(tsListado);
    }
}

void TfmDatos::dsDatosStateChange() {
    // The search is asked first because the dataset can be in an editing state while it is on, and
    // would otherwise be shown as a modification.
    if (BrlDbWhere.buscando()) return ponerModo(Modo::Busca);
    switch (qrDatos->estado()) {
    case ConjuntoDatos::Estado::Edicion:
        return ponerModo(Modo::Modifica);
    case ConjuntoDatos::Estado::Insercion:
        return ponerModo(Modo::Agrega);
    default:
        return ponerModo(Modo::Consulta);
    }
}

// The single place where a mode becomes visible. The mode's number indexes both the prefixes and
// the colours, so both tables must keep the order Consulta, Modifica, Agrega, Busca.
void TfmDatos::ponerModo(Modo m) {
    modo_ = m;
    static const QString prefijos[] = {QStringLiteral("Consultando "), QStringLiteral("Modificando "),
                                       QStringLiteral("Agregando "), QStringLiteral("Buscando ")};
    const QString titulo = prefijos[int(m)] + Titulo;
    setWindowTitle(titulo);
    ngInfo->setCaption(titulo);
    BrowseMode->setVisible(m == Modo::Consulta);
    EditMode->setVisible(m == Modo::Modifica || m == Modo::Agrega);
    SearchMode->setVisible(m == Modo::Busca);
    const int colores[] = {ColorConsulta, ColorModifica, ColorAgrega, ColorBusca};
    ColorearControles(colores[int(m)]);
    if (m == Modo::Modifica)
        DesHabilitarControles();
    else
        HabilitarControles();
    if (m == Modo::Consulta)
        VerTab();
    else
        OcultaTab();
}

// Paints the bound controls, the grid and the check lists. The colour is also a signal: check
// lists are enabled whenever it differs from ColorConsulta, so callers must pass the mode's own
// colour and not a shade of it.
void TfmDatos::ColorearControles(int color) {
    if (dsDatos) dsDatos->colorear(color, ColorConsulta);
    QPalette p = dxGrid->palette();
    p.setColor(QPalette::Base, colorWindows(color));
    dxGrid->setPalette(p);
    for (auto *lista : findChildren<TDbRxCheckListBox *>()) {
        QPalette pl = lista->palette();
        pl.setColor(QPalette::Base, colorWindows(color));
        lista->setPalette(pl);
        lista->setEnabled(color != ColorConsulta);
    }
}

// Widgets tagged 9 are shut while a record is modified and open in the other modes, including
// adding and searching.
void TfmDatos::HabilitarControles() {
    for (auto *w : findChildren<QWidget *>())
        if (tag(w) == 9) w->setEnabled(true);
}

void TfmDatos::DesHabilitarControles() {
    for (auto *w : findChildren<QWidget *>())
        if (tag(w) == 9) w->setEnabled(false);
}

void TfmDatos::VerTab() {
    // Pages before pcDatosTag_ are outside this rule: neither this method nor OcultaTab changes
    // their visibility.
    for (int i = pcDatosTag_; i < pcDatos->count(); ++i)
        pcDatos->setTabVisible(i, true);
    pcDatos->setCurrentWidget(tsDatos);
}

// Decides which pages remain while a record is typed or searched for. A page tagged 1 stays, one
// tagged 2 is hidden while adding and otherwise left as it was, and the rest are hidden.
void TfmDatos::OcultaTab() {
    for (int i = pcDatosTag_; i < pcDatos->count(); ++i) {
        const int t = tag(pcDatos->widget(i));
        if (t == 1)
            pcDatos->setTabVisible(i, true);
        else if (t == 2) {
            if (modo_ == Modo::Agrega) pcDatos->setTabVisible(i, false);
        } else
            pcDatos->setTabVisible(i, false);
    }
    pcDatos->setCurrentWidget(tsDatos);
    // Puts the cursor in the first control of the data page. The focus chain runs on beyond the
    // page, so an empty page would give a widget elsewhere, and the ancestor check rejects it.
    if (QWidget *primero = tsDatos->nextInFocusChain(); primero && tsDatos->isAncestorOf(primero)) primero->setFocus();
}

// Picks the role string for this module and right. The module must be from 1 to 6, which
// concedido() has checked. Module 3 with 'b' gives index 2 of the second row, bVentas, and any
// type other than 'b' reads the first row.
QString TfmDatos::cadenaDeRol(QChar tipo) const {
    const int i = Modulo - 1;
    if (const TfmMain *principal = TfmMain::instance()) {
        const QString TfmMain::*cadenas[2][6] = {{&TfmMain::eSistema, &TfmMain::eCompras, &TfmMain::eVentas,
                                                  &TfmMain::eInventario, &TfmMain::eContabilidad, &TfmMain::eNomina},
                                                 {&TfmMain::bSistema, &TfmMain::bCompras, &TfmMain::bVentas,
                                                  &TfmMain::bInventario, &TfmMain::bContabilidad, &TfmMain::bNomina}};
        return principal->*cadenas[tipo == u'b'][i];
    }
    // Without a main window (a window opened on its own) the session's role row is read.
    const auto rol = Derechos::LeerRol(tdm_.Velmar(), tdm_.Sesion.IdRol);
    if (!rol) return {};
    const QString Rol::*cadenas[2][6] = {
        {&Rol::eSistema, &Rol::eCompras, &Rol::eVentas, &Rol::eInventario, &Rol::eContabilidad, &Rol::eNomina},
        {&Rol::bSistema, &Rol::bCompras, &Rol::bVentas, &Rol::bInventario, &Rol::bContabilidad, &Rol::bNomina}};
    return (*rol).*cadenas[tipo == u'b'][i];
}

// Tells whether the role allows a button, and informs the user when it does not. With tag 2, "110"
// refuses, while "111" and the shorter "11" do not.
bool TfmDatos::concedido(const QAction *boton, QChar tipo) {
    const int posicion = tag(boton);
    // Tag 0 is also what an untagged button reads as, so by itself it means that no right applies.
    // A description of "P" says that position 0 is really meant.
    if (posicion == 0 && boton->property("Description").toString() != u"P") return true;
    if (Modulo < 1 || Modulo > 6) return true;
    // Only a "0" denies: a position the string does not reach is not refused.
    const QString cadena = cadenaDeRol(tipo);
    if (posicion < cadena.size() && cadena.at(posicion) == u'0') {
        Derechos::AccesoNegado();
        return false;
    }
    return true;
}

// Registers a child dataset by pointer, so it must live as long as this window can still ask about
// it.
void TfmDatos::vigilarHijo(ConjuntoDatos *hijo, Alcance alcance) {
    vigilarHijo([hijo] { return hijo->editando(); }, [hijo] { hijo->cancelar(); }, alcance);
}

// Registers anything that can hold unsaved work, given a way to ask and a way to drop it. The
// scope says when it matters: rows of the record on any move, rows of the session on a close.
void TfmDatos::vigilarHijo(std::function<bool()> pendiente, std::function<void()> descartar, Alcance alcance) {
    hijos_.push_back({std::move(pendiente), std::move(descartar), alcance});
}

// The record's rows are always included, and the session's only when the window is closing. False
// means the user wants to keep the changes and the caller must stop.
bool TfmDatos::soltarHijos(bool alCerrar) { return soltar(true, alCerrar); }

// Asks one question for all the pending children and drops them all on yes, so a refusal leaves
// every one of them untouched. With a session row half typed, a move to another record raises no
// question, but closing does.
bool TfmDatos::soltar(bool delRegistro, bool deLaSesion) {
    // A figure still open in a child grid's cell is typed as much as one taken by Enter: its row
    // takes it first and is asked about with the rest (the keys and the closes move no focus).
    if (!tomarLoEnfocado(*this)) return false;
    // These pointers go into hijos_, so nothing may register a new child until the loop below has
    // finished.
    std::vector<const Hijo *> pendientes;
    for (const Hijo &h : hijos_)
        if ((h.alcance == Alcance::DelRegistro ? delRegistro : deLaSesion) && h.pendiente()) pendientes.push_back(&h);
    if (pendientes.empty()) return true;
    if (!Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return false;
    for (const Hijo *h : pendientes)
        h->descartar();
    return true;
}

void TfmDatos::moverA(const std::function<void()> &mover) {
    if (soltarHijos()) mover();
}

void TfmDatos::dxNuevoClick() {
    if (!soltarHijos()) return;
    // The search is ended first, since a search and a new row would both use the same dataset and
    // controls.
    if (BrlDbWhere.buscando()) BrlDbWhere.CancelSearch();
    const auto dibujo = sinDibujar(*this);
    qrDatos->agregar();
}

void TfmDatos::dxEditarClick() {
    // The right is checked before the empty list, so a user without it gets the refusal in either
    // case.
    if (!concedido(dxEditar, u'e')) return;
    if (qrDatos->vacio()) return Mensajes::informacion(QStringLiteral("No existen registros."));
    qrDatos->editar();
}

void TfmDatos::dxBorrarClick() {
    if (!concedido(dxBorrar, u'b')) return;
    if (qrDatos->vacio()) return Mensajes::informacion(QStringLiteral("No existen registros."));
    // A refused delete keeps the record: its pending child rows are asked about first.
    if (!soltarHijos()) return;
    // The window takes the deletion colour while the question is open and goes back to the
    // browsing colour whatever the answer is.
    ColorearControles(ColorBorra);
    if (Mensajes::confirmar(QStringLiteral("Borrar Registro"))) qrDatos->borrar();
    ColorearControles(ColorConsulta);
}

// Saves the current record and returns true when it was stored, which the save-and-new and
// save-and-close buttons rely on before going on.
bool TfmDatos::dxGrabarClick() {
    if (qrDatos->editando() && !BrlDbWhere.buscando() && !soltarHijos()) return false;
    // One transaction per post; its refusal is shown once the transaction has ended.
    QString rechazo;
    bool grabado = false;
    {
        // The dataset's own handler would open a message with the transaction still open. For this
        // block it is replaced by one that keeps the text, and qrDatosPostError shows it
        // afterwards.
        const auto manejador = mientras(qrDatos->errorAlGrabar, [&rechazo](const QString &m) { rechazo = m; });
        try {
            // A dataset without a connection is saved without a transaction. Confirmation is
            // reached only after grabar succeeds, and t ends with the try block in any case.
            std::optional<db::Transaccion> t;
            if (qrDatos->conexion()) t.emplace(*qrDatos->conexion());
            grabado = qrDatos->grabar();
            if (grabado && t) t->confirmar();
        } catch (const db::ErrorBaseDatos &e) {
            rechazo = e.mensaje();
            // The confirmation itself can fail after grabar has returned true, so the result is
            // taken back.
            grabado = false;
        }
    }
    if (!rechazo.isEmpty()) qrDatosPostError(rechazo);
    return grabado;
}

void TfmDatos::dxCancelarClick() { qrDatos->cancelar(); }

void TfmDatos::dxGrabaryNuevoClick() {
    // Only the final "Agregando" is shown. The new row comes exactly as "Agregar" gives it, the
    // window's own new-record rules (a code editor kept shut) after the mode's. A save that fails,
    // or a descendant's step after it that throws, leaves the mode of the state the row was left in.
    // Not from a scope guard: showing the mode can fail too, and a guard's end may not throw.
    bool grabado = false;
    try {
        // The link is off only within this try, and is on again before either of the paths below
        // shows a mode.
        const auto desenlazado = mientras(estadoEnlazado_, false);
        grabado = dxGrabarClick();
    } catch (...) {
        dsDatosStateChange();
        throw;
    }
    // State changes during the save were not shown, so a refused save must set the mode by hand.
    if (!grabado) {
        dsDatosStateChange();
        return;
    }
    dxNuevoClick();
}

void TfmDatos::dxBarButton1Click() {
    // The session's rows are asked about before the save (the record's, by the save itself): a
    // record saved and closed never leaves a row behind.
    if (qrDatos->editando() && !BrlDbWhere.buscando() && !soltar(false, true)) return;
    if (dxGrabarClick()) close();
}

// Enters search mode from any other. An edit in progress is cancelled first, and the search does
// not start if that cancel did not go through.
void TfmDatos::dxBarBuscarClick() {
    if (!soltarHijos()) return;
    // The cancel goes through the action and not the method, so whatever is connected to the
    // button runs as well.
    if (qrDatos->editando() && !BrlDbWhere.buscando()) dxCancelar->trigger();
    if (qrDatos->editando() && !BrlDbWhere.buscando()) return; // the descendant's cancel refused
    const auto dibujo = sinDibujar(*this);
    {
        // Starting the search changes the dataset's state; with the link off those changes paint
        // nothing, and the search mode is set once below.
        const auto desenlazado = mientras(estadoEnlazado_, false);
        BrlDbWhere.StartSearch();
    }
    ponerModo(Modo::Busca);
}

void TfmDatos::dxBarApplyWhereClick() {
    try {
        BrlDbWhere.ApplyWhere();
    } catch (const ErrorDatos &e) { Mensajes::advertencia(e.mensaje()); } catch (const db::ErrorBaseDatos &e) {
        Mensajes::error(e.mensaje());
    }
    // Runs after a failure too: if the search is still on, the window stays in search mode with
    // its criteria, and otherwise it goes on to browsing.
    dsDatosStateChange();
}

void TfmDatos::dxBarClearClick() { BrlDbWhere.ClearCriteria(); }

void TfmDatos::dxBarCountClick() {
    // Counting makes sense only while there are criteria being typed, and it does not leave the
    // search.
    if (!BrlDbWhere.buscando()) return;
    try {
        Mensajes::informacion(QStringLiteral("Cantidad de Registros: ") + QString::number(BrlDbWhere.CountRecords()));
    } catch (const ErrorDatos &e) { Mensajes::advertencia(e.mensaje()); } catch (const db::ErrorBaseDatos &e) {
        Mensajes::error(e.mensaje());
    }
}

// Messages about the user's own input are shown as information, and the others as errors. They are
// matched by their whole text, so rewording one where it is raised turns it into an error here.
void TfmDatos::qrDatosPostError(const QString &mensaje) {
    static const QStringList conocidos{QStringLiteral("Al menos un campo debe contener información."),
                                       QStringLiteral("Este registro ya existe."),
                                       QStringLiteral("Existen campos que no pueden estar en blanco.")};
    if (conocidos.contains(mensaje))
        Mensajes::informacion(mensaje);
    else
        Mensajes::error(mensaje);
}

void TfmDatos::qrDatosDeleteError(const QString &mensaje) {
    // The match is on the complete text here too. The colour is restored because dxBorrarClick has
    // painted the window for deletion.
    if (mensaje == u"Este registro no puede ser borrado, porque tiene relación con otras tablas.") {
        Mensajes::informacion(mensaje);
        ColorearControles(ColorConsulta);
    } else
        Mensajes::error(mensaje);
}

void TfmDatos::txtBuscarKeyUp() {
    if (qrDatos->estado() != ConjuntoDatos::Estado::Consulta) return;
    // The grid's first column as the user sees it.
    const QHeaderView *cabecera = dxGrid->horizontalHeader();
    // Headers can be dragged, so the columns are visited in the order seen on screen and
    // translated to the model's numbering. If column 0 is hidden and column 2 was dragged to the
    // front, the search runs on column 2.
    for (int visual = 0; visual < cabecera->count(); ++visual) {
        const int columna = cabecera->logicalIndex(visual);
        if (cabecera->isSectionHidden(columna)) continue;
        // Finding a row moves the dataset, so pending child rows are asked about, as with any
        // other move.
        moverA([&] { qrDatos->localizar(columna, txtBuscar->text().trimmed()); });
        return;
    }
}

void TfmDatos::dxGridColumnClick(int columna) {
    if (columna < 0 || columna >= int(qrDatos->campos().size())) return;
    const QString campo = qrDatos->campos()[size_t(columna)].nombre;
    // ordenDatos_ holds the last order used. A first click on a column gives ascending, a second
    // descending, a third ascending again, and a click on another column starts with ascending.
    const bool descendente = ordenDatos_ == campo + QStringLiteral(" ASC");
    const Qt::SortOrder orden = descendente ? Qt::DescendingOrder : Qt::AscendingOrder;
    // The rows are read again in the new order; the window stays browsing on the same tab and row.
    const std::vector<QVariant> clave = claveActual();
    {
        const auto desenlazado = mientras(estadoEnlazado_, false);
        // Reading the rows again loses the current one. Its key was taken beforehand, and volverA
        // looks for it in the new order.
        qrDatos->modelo().sort(columna, orden);
    }
    volverA(clave);
    dxGrid->horizontalHeader()->setSortIndicator(columna, orden);
    dxGrid->horizontalHeader()->setSortIndicatorShown(true);
    ordenDatos_ = campo + (descendente ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
    OrdenActual = ordenDatos_;
}

std::vector<int> TfmDatos::camposClave() const {
    std::vector<int> r;
    for (size_t i = 0; i < qrDatos->campos().size(); ++i)
        if (qrDatos->campos()[i].clave) r.push_back(int(i));
    if (r.empty()) // without a key the whole row tells it
        for (size_t i = 0; i < qrDatos->campos().size(); ++i)
            r.push_back(int(i));
    return r;
}

// Returns the key of the current row, to find it again after the rows are reread. It is empty when
// there is no row or the window is not browsing, and volverA then does nothing.
std::vector<QVariant> TfmDatos::claveActual() const {
    std::vector<QVariant> r;
    if (qrDatos->estado() != ConjuntoDatos::Estado::Consulta || qrDatos->actual() < 0) return r;
    for (int c : camposClave())
        r.push_back(qrDatos->valorFila(qrDatos->actual(), c));
    return r;
}

void TfmDatos::volverA(const std::vector<QVariant> &clave) {
    if (clave.empty()) return;
    const std::vector<int> campos = camposClave();
    // Rows arrive in pages, and another page is read only when those in memory have been searched.
    // A record that the new order sends to the end therefore makes all the pages load.
    for (int fila = 0; fila < qrDatos->filasLeidas() || qrDatos->leerPagina(); ++fila) {
        bool igual = true;
        // Both lists come from camposClave, so they have the same length and order. The comparison
        // stops at the first field that differs.
        for (size_t i = 0; i < campos.size() && igual; ++i)
            igual = qrDatos->valorFila(fila, campos[i]) == clave[i];
        if (igual) return qrDatos->ir(fila);
    }
}

void TfmDatos::sbExportarClick() {
    // The model holds only the pages read so far, so the rest are read first or the export would
    // be cut short.
    while (qrDatos->leerPagina()) {}
    ColumnasVisibles lista(*dxGrid);
    const ResultadoSalida r = exportarConDialogo(lista, {}, this);
    if (!r) Mensajes::error(r.mensaje);
}

void TfmDatos::sbImrimeListaClick() {
    TfmLista lista;
    QInputDialog pregunta(this);
    pregunta.setWindowTitle(QStringLiteral("Titulo Reporte"));
    pregunta.setLabelText(QStringLiteral("Titulo"));
    if (Mensajes::ejecutar(pregunta) != QDialog::Accepted) return;
    lista.tlFiltro = pregunta.textValue();
    lista.tlOrden = QStringLiteral("Ordenado por: ") + OrdenActual;
    lista.Imprimir(*qrDatos, *dxGrid, QStringLiteral("Velmar - Lista Rápida"), QStringLiteral("Listado de ") + Titulo);
}

void TfmDatos::dxInfoClick() {
    TfmDlgComentario dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Información"));
    dialogo.Mostrar(sh_Info);
}

// Closing asks about the record's and the session's child rows, and a refusal keeps the window
// open. After that, a search or an edit of the main record is cancelled without a further
// question.
void TfmDatos::closeEvent(QCloseEvent *evento) {
    if (!soltarHijos(true)) return evento->ignore();
    if (qrDatos) {
        if (BrlDbWhere.buscando())
            BrlDbWhere.CancelSearch();
        else if (qrDatos->editando())
            qrDatos->cancelar();
    }
    // The filter is on the whole application, so it is removed once the close is certain and a
    // closed window no longer takes keys.
    qApp->removeEventFilter(this);
    QWidget::closeEvent(evento);
}

// Lets the user choose the visible columns. Row c of the list stands for column c of the model, so
// the list must not be sorted or filtered, and nothing changes in the grid unless the dialog is
// accepted.
void TfmDatos::dxGridPersonalizar() {
    QAbstractItemModel *modelo = dxGrid->model();
    if (!modelo) return;
    QDialog caja(this);
    caja.setObjectName(QStringLiteral("dlgPersonalizar"));
    caja.setWindowTitle(QStringLiteral("Personalizar"));
    auto *lista = new QListWidget(&caja);
    lista->setObjectName(QStringLiteral("lstColumnas"));
    for (int c = 0; c < modelo->columnCount(); ++c) {
        auto *item = new QListWidgetItem(modelo->headerData(c, Qt::Horizontal).toString(), lista);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        item->setCheckState(dxGrid->isColumnHidden(c) ? Qt::Unchecked : Qt::Checked);
    }
    QPushButton *ok = nullptr, *cancelar = nullptr;
    auto *l = new QVBoxLayout(&caja);
    l->addWidget(lista);
    l->addLayout(botonesOkCancel(&caja, ok, cancelar));
    connect(ok, &QPushButton::clicked, &caja, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, &caja, &QDialog::reject);
    if (Mensajes::ejecutar(caja) != QDialog::Accepted) return;
    for (int c = 0; c < lista->count(); ++c)
        dxGrid->setColumnHidden(c, lista->item(c)->checkState() != Qt::Checked);
}

bool TfmDatos::eventFilter(QObject *objeto, QEvent *evento) {
    // This sees every event of the application, so anything that is not a key press leaves at
    // once.
    if (evento->type() != QEvent::KeyPress || !qrDatos) return false;
    auto *w = qobject_cast<QWidget *>(objeto);
    // Keys for other windows are left alone; only this window and the controls inside it count.
    if (!w || (w != this && !isAncestorOf(w))) return false;
    // Dialogs opened from the window keep their own keys.
    if (w->window() != window()) return false;
    auto *tecla = static_cast<QKeyEvent *>(evento);
    // Keys of the numeric pad carry a modifier of their own. Without it the pad's Enter and the
    // main one behave alike in the checks that follow.
    return FormKeyDown(objeto, tecla->key(), tecla->modifiers() & ~Qt::KeypadModifier);
}

// Decides what a key does and returns true when it is used up, so the control does not receive it.
// The order gives priority: the list's own combinations, the visible bar, an open cell, Enter as
// Tab, and then Esc and the page keys by mode.
bool TfmDatos::FormKeyDown(QObject *destino, int tecla, Qt::KeyboardModifiers mods) {
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (enter && mods == Qt::ControlModifier && destino == dxGrid) {
        dxEditarClick();
        return true;
    }
    // On the list Ctrl+C opens the column chooser, so it does not copy the cell.
    if (tecla == Qt::Key_C && mods == Qt::ControlModifier && destino == dxGrid) {
        dxGridPersonalizar();
        return true;
    }
    // Combinations with Shift or Alt belong to the control that has the focus.
    if (mods != Qt::NoModifier && mods != Qt::ControlModifier) return false;
    // The bar of the mode answers its keys.
    if (mods == Qt::NoModifier) {
        for (QToolBar *barra : {BrowseMode, EditMode, SearchMode}) {
            // ponerModo hides the bars of the other modes, so this check is what makes a shared
            // key act for the current one.
            if (barra->isHidden()) continue;
            for (QAction *a : barra->actions())
                if (!a->shortcut().isEmpty() && a->shortcut() == QKeySequence(tecla)) {
                    // The key leaves the focus where it is: what it holds is taken first, as Enter
                    // takes it; a refusal, said once, stops the action ("Cancelar" has no key).
                    if (tomarLoEnfocado(*this)) a->trigger();
                    return true;
                }
        }
    }
    // Esc in a cell being typed drops what was typed, by the cell's own editor; the window's Esc is
    // the next one.
    if (tecla == Qt::Key_Escape && mods == Qt::NoModifier && destino == QApplication::focusWidget() &&
        celdaAbiertaEnfocada(*this))
        return false;
    // Enter moves on to the next control, except in a multi-line box, where it starts a new line,
    // and in the list.
    if (enter && mods == Qt::NoModifier && EnterComoTab && !qobject_cast<QPlainTextEdit *>(destino) &&
        destino != dxGrid) {
        focusNextChild();
        return true;
    }
    if (!qrDatos->editando() && !BrlDbWhere.buscando()) {
        if (tecla == Qt::Key_Escape && mods == Qt::NoModifier) {
            close();
            return true;
        }
        // In the list the page keys keep their usual scrolling; elsewhere in the window they move
        // between records.
        if (destino == dxGrid) return false;
        if (tecla == Qt::Key_PageUp) {
            // Page Up goes to the previous record and Ctrl+Page Up to the first; Page Down does
            // the same with the next and the last.
            moverA([&] { mods == Qt::ControlModifier ? qrDatos->primero() : qrDatos->anterior(); });
            return true;
        }
        if (tecla == Qt::Key_PageDown) {
            moverA([&] { mods == Qt::ControlModifier ? qrDatos->ultimo() : qrDatos->siguiente(); });
            return true;
        }
        return false;
    }
    if (tecla == Qt::Key_Escape && mods == Qt::NoModifier) {
        // Esc ends a search or, if there is none, cancels the edit, so closing the window from
        // there takes another Esc. The mode is refreshed by hand after a search, as it is after
        // applying one.
        if (BrlDbWhere.buscando()) {
            BrlDbWhere.CancelSearch();
            dsDatosStateChange();
        } else
            TfmDatos::dxCancelarClick();
        return true;
    }
    return false;
}

} // namespace velmar
