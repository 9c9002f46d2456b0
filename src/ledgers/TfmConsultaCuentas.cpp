/*
 * Shows what a customer or a supplier owes or is owed, with one window for both sides that takes
 * its names, captions and choices from a PerfilConsulta. A code typed, searched or handed over by
 * the main window ends in cmbClienteCodigoExit(), which fixes contacto_, codigo_ and limite_ and
 * calls Refrescar(). That reads the statement of the chosen mode into filas_ and totales_ and the
 * aging into resumen_, and the mostrar methods draw from those members. The statement grows a page
 * at a time through leerMasEstado(). Printing and mailing hand the same members to estadoImpreso_
 * before salida_ is used, and a double click finds its document through the row's position in
 * filas_.
 */
#include "TfmConsultaCuentas.h"

#include "CajaCodigo.h"
#include "Derechos.h"
#include "Disenadores.h"
#include "Formato.h"
#include "ImpresionDeAplicacion.h"
#include "ImpresionDeDevolucion.h"
#include "ImpresionDeFactura.h"
#include "ImpresionDeRecibo.h"
#include "ImpresionDeReciboDeMercancia.h"
#include "Mensajes.h"
#include "SalidaDeDocumento.h"
#include "TDM.h"
#include "TfmDlgBuscarCliente.h"
#include "TfmDlgBuscarSuplidor.h"
#include "TfmDlgMisFavoritos.h"
#include "TfmMain.h"
#include "VentanaEnArea.h"

#include <QButtonGroup>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPieSeries>
#include <QPieSlice>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QTreeView>

namespace velmar {

namespace {

// Null gives an invalid QDate, which prints as empty text and sorts before real dates. The value
// is tried as a date with time first, so a timestamp loses its hour and two documents of one day
// compare equal.
QDate fechaDe(const QVariant &v) {
    if (v.isNull()) return {};
    const QDateTime dt = v.toDateTime();
    return dt.isValid() ? dt.date() : v.toDate();
}

// The caller must put the returned item into a model or under another item, which then owns it.
// The item is made read-only, since the grids display what was read and nothing typed there is
// saved.
QStandardItem *celda(const QString &texto) {
    auto *i = new QStandardItem(texto);
    i->setEditable(false);
    return i;
}

// Captions of the aging panel, the balance first and then the buckets from newest to oldest. The
// constructor also uses them as keys of lblResumen, where mostrarResumen() looks the buckets up by
// the names in columnasDeTramos, so the spelling of both must agree but for the one translated
// there.
const char *const titulosResumen[] = {"Balance", "Actual", "De1a30", "De31a60", "De61a90", "De91a120", "MasDe120"};

} // namespace

// Builds the whole window in code. The order matters: the mode buttons are wired to Refrescar(),
// which touches grids and labels made further down, so nothing may trigger it before the end.
// Nothing is read for a contact here; that waits for a code.
TfmConsultaCuentas::TfmConsultaCuentas(TDM &tdm, const PerfilConsulta &perfil, QWidget *padre)
    : QWidget(padre), tdm_(tdm), perfil_(perfil), consulta_(tdm.Velmar(), perfil, tdm.Sesion.IdCompania),
      estadoImpreso_(perfil) {
    setWindowTitle(perfil.caption);
    setObjectName(QStringLiteral("T") + perfil.componente);
    salida_ = std::make_unique<SalidaDeDocumento>(tdm_, estadoImpreso_, perfil.componente);
    auto *todo = new QVBoxLayout(this);
    auto *titulo = new QLabel(perfil.titulo, this);
    titulo->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14pt;"));
    todo->addWidget(titulo);
    dxBarra = new QToolBar(this);
    dxBarra->setObjectName(QStringLiteral("dxBarra"));
    dxBarra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Adds a text button to the toolbar with an object name it can be found by. The std::function
    // is copied into the connection, so it outlives this constructor.
    const auto accion = [this](const char *nombre, const QString &texto, std::function<void()> manejador) {
        QAction *a = dxBarra->addAction(texto);
        a->setObjectName(QString::fromLatin1(nombre));
        connect(a, &QAction::triggered, this, [manejador] { manejador(); });
        return a;
    };
    dxDesigner = accion("dxDesigner", QStringLiteral("Documento"), [this] {
        Disenadores::Disenar(tdm_, perfil_.componente, DisenoVinculado{QStringLiteral("ppEstado"), [this] {
                                                                           return estadoImpreso_.incorporado();
                                                                       }});
    });
    dxPanel = accion("dxPanel", QStringLiteral("Panel"), [this] { PanelClick(); });
    dxMisFavoritos = accion("dxMisFavoritos", QStringLiteral("Mis Favoritos"), [this] {
        TfmDlgMisFavoritos::Marcar(tdm_, this, QStringLiteral("Consultas"), perfil_.IdVentana, windowTitle());
    });
    todo->addWidget(dxBarra);

    // The contact: code and name with their searches, and what its header tells.
    auto *cabecera = new QGridLayout;
    lblContacto = new QLabel(perfil.etiquetaContacto, this);
    lblContacto->setObjectName(QStringLiteral("lblContacto"));
    lblContacto->setCursor(Qt::PointingHandCursor);
    QFont subrayada = lblContacto->font();
    subrayada.setUnderline(true);
    lblContacto->setFont(subrayada);
    // A QLabel has no click signal, so eventFilter() watches this one and turns a left release on
    // it into lblContactoClick().
    lblContacto->installEventFilter(this);
    cmbContactoCodigo = new CajaCodigo(this);
    cmbContactoCodigo->setObjectName(QStringLiteral("cmbClienteCodigo"));
    cmbContactoNombre = new CajaCodigo(this);
    cmbContactoNombre->setObjectName(QStringLiteral("cmbClienteNombre"));
    lblContacto->setBuddy(cmbContactoCodigo->editor());
    cabecera->addWidget(lblContacto, 0, 0);
    cabecera->addWidget(cmbContactoCodigo, 0, 1);
    cabecera->addWidget(cmbContactoNombre, 0, 2, 1, 2);
    lblComunicacion = new QLabel(this);
    lblDireccion = new QLabel(this);
    lblLimite = new QLabel(this);
    lblComentario = new QLabel(this);
    lblComentario->setStyleSheet(QStringLiteral("color: red;"));
    lblComentario->hide();
    lblTasa = new QLabel(this);
    lblMoneda = new QLabel(this);
    cabecera->addWidget(lblComunicacion, 1, 1, 1, 2);
    cabecera->addWidget(lblDireccion, 2, 1, 1, 2);
    cabecera->addWidget(lblLimite, 1, 3);
    cabecera->addWidget(lblComentario, 3, 1, 1, 3);
    cabecera->addWidget(lblTasa, 0, 4);
    cabecera->addWidget(lblMoneda, 1, 4);
    todo->addLayout(cabecera);
    // Leaving the code box looks the code up; asking for a search opens the finder, in mode 0 from
    // the code and mode 1 from the name. Enter in the name box searches as well, since a name
    // alone does not identify a contact.
    connect(cmbContactoCodigo, &CajaCodigo::salida, this, &TfmConsultaCuentas::cmbClienteCodigoExit);
    connect(cmbContactoCodigo, &CajaCodigo::buscar, this, [this] { buscar(0, cmbContactoCodigo->texto()); });
    connect(cmbContactoNombre, &CajaCodigo::buscar, this, [this] { buscar(1, cmbContactoNombre->texto()); });
    connect(cmbContactoNombre->editor(), &QLineEdit::returnPressed, this,
            [this] { buscar(1, cmbContactoNombre->texto()); });

    // Blinks the credit limit: visible for half a second, hidden for half a second.
    // mostrarLimite() starts and stops it, and shows the label again on stopping.
    tmLimite = new QTimer(this);
    tmLimite->setInterval(500);
    connect(tmLimite, &QTimer::timeout, this, [this] { lblLimite->setVisible(!lblLimite->isVisible()); });

    pcPaginas = new QTabWidget(this);
    todo->addWidget(pcPaginas, 1);

    // Page "Estado": the modes, the statement and the movements, the aging panel and the chart.
    auto *paginaEstado = new QWidget(pcPaginas);
    auto *estado = new QVBoxLayout(paginaEstado);
    auto *modos = new QHBoxLayout;
    auto *grupoModos = new QButtonGroup(this);
    const auto radio = [&](const QString &texto) {
        auto *r = new QRadioButton(texto, paginaEstado);
        grupoModos->addButton(r);
        modos->addWidget(r);
        // Changing mode emits toggled twice, once for the button going off and once for the one
        // coming on. Testing the flag makes that a single refresh.
        connect(r, &QRadioButton::toggled, this, [this](bool si) {
            if (si) Refrescar();
        });
        return r;
    };
    rbPendientes = radio(QStringLiteral("Pendientes"));
    rbBalances = radio(QStringLiteral("Balances"));
    rbTodos = radio(QStringLiteral("Todos"));
    rbMovimientos = radio(QStringLiteral("Movimientos"));
    // The suppliers' side has no such mode, which is why modo() tests the pointer before asking
    // whether it is checked.
    if (perfil.cxc) rbMovMO = radio(QStringLiteral("Mov.MO"));
    {
        // The signals are held back while the default mode is set: toggled would run Refrescar()
        // now, before the grids and labels it fills exist.
        const QSignalBlocker b(rbPendientes);
        rbPendientes->setChecked(true);
    }
    sbRefrescar = new QPushButton(QStringLiteral("Refrescar"), paginaEstado);
    sbEstado = new QPushButton(QStringLiteral("Estado"), paginaEstado);
    sbEmail = new QPushButton(QStringLiteral("Email"), paginaEstado);
    chkVerGrafica = new QCheckBox(QStringLiteral("Ver gráfica "), paginaEstado);
    for (QWidget *w : std::initializer_list<QWidget *>{sbRefrescar, sbEstado, sbEmail, chkVerGrafica})
        modos->addWidget(w);
    modos->addStretch();
    estado->addLayout(modos);
    connect(sbRefrescar, &QPushButton::clicked, this, &TfmConsultaCuentas::Refrescar);
    connect(sbEstado, &QPushButton::clicked, this, &TfmConsultaCuentas::sbEstadoClick);
    connect(sbEmail, &QPushButton::clicked, this, &TfmConsultaCuentas::sbEmailClick);

    pcEstado = new QTabWidget(paginaEstado);
    gridEstado = new QTreeView(pcEstado);
    dxEstado = new QStandardItemModel(0, 10, this);
    // Six text columns and then four amounts. agregarAlEstado() and the footers fill their cells
    // by position in this same order, and cDias and cMonto index into it, so a column moved here
    // must be moved there too.
    dxEstado->setHorizontalHeaderLabels(
        {QStringLiteral("Documento"), QStringLiteral("Número"), QStringLiteral("Referencia"), QStringLiteral("Fecha"),
         QStringLiteral("Vencimiento"), perfil.cxc ? QStringLiteral("Dias") : QStringLiteral("Días"),
         QStringLiteral("Monto"), QStringLiteral("Débitos"), QStringLiteral("Crédito"), QStringLiteral("Balance")});
    gridEstado->setModel(dxEstado);
    gridEstado->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The double click is taken by Reimprimir(); without this it would also fold or unfold the
    // branch under the pointer.
    gridEstado->setExpandsOnDoubleClick(false);
    // The next page of the statement once the grid nears its end.
    connect(gridEstado->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int valor) {
        // With a maximum of 40, a value of 35 or more asks for the next page. Repeated calls near
        // the end do no harm: once the rows held reach the count in the totals, leerMasEstado()
        // returns without reading.
        if (valor >= gridEstado->verticalScrollBar()->maximum() - 5) leerMasEstado();
    });
    connect(gridEstado, &QTreeView::doubleClicked, this, &TfmConsultaCuentas::Reimprimir);
    pcEstado->addTab(gridEstado, perfil.cxc ? QStringLiteral("Cxc") : QStringLiteral("Cxp"));
    auto *paginaMovimiento = new QWidget(pcEstado);
    auto *mov = new QVBoxLayout(paginaMovimiento);
    gridMovimiento = new QTreeView(paginaMovimiento);
    dxMovimiento = new QStandardItemModel(0, 5, this);
    dxMovimiento->setHorizontalHeaderLabels({QStringLiteral("Movimiento"), QStringLiteral("Fecha"),
                                             QStringLiteral("Término"), QStringLiteral("Moneda"),
                                             QStringLiteral("Monto")});
    gridMovimiento->setModel(dxMovimiento);
    gridMovimiento->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lblBalanceGeneral = new QLabel(paginaMovimiento);
    mov->addWidget(gridMovimiento, 1);
    mov->addWidget(lblBalanceGeneral);
    pcEstado->addTab(paginaMovimiento, QStringLiteral("Movimiento"));
    // What each grid is grouped by, shown on demand.
    const auto panelDeGrupo = [paginaEstado](const char *nombre, const QString &texto) {
        auto *p = new QLabel(texto, paginaEstado);
        p->setObjectName(QString::fromLatin1(nombre));
        p->setFrameShape(QFrame::StyledPanel);
        p->hide();
        return p;
    };
    pnGrupoEstado = panelDeGrupo("pnGrupoEstado", QStringLiteral("Moneda"));
    pnGrupoMovimiento = panelDeGrupo("pnGrupoMovimiento", QStringLiteral("Fecha  Documento"));
    estado->addWidget(pnGrupoEstado);
    estado->addWidget(pnGrupoMovimiento);
    auto *centro = new QHBoxLayout;
    centro->addWidget(pcEstado, 3);
    chartContacto = new QChartView(paginaEstado);
    serieContacto = new QPieSeries(chartContacto);
    // The chart takes ownership of the series, so serieContacto is refilled in place by
    // llenarTorta() and not replaced.
    chartContacto->chart()->addSeries(serieContacto);
    chartContacto->chart()->setTitle(perfil.grafica);
    chartContacto->setMinimumWidth(260);
    chartContacto->hide();
    centro->addWidget(chartContacto, 2);
    estado->addLayout(centro, 1);
    connect(chkVerGrafica, &QCheckBox::toggled, chartContacto, &QWidget::setVisible);

    auto *panel = new QGridLayout;
    int x = 0;
    for (const char *t : titulosResumen) {
        const QString nombre = QLatin1String(t);
        panel->addWidget(new QLabel(nombre, paginaEstado), 0, x);
        auto *valor = new QLabel(paginaEstado);
        valor->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        panel->addWidget(valor, 1, x++);
        // The last bucket is captioned MasDe120 but filed under De121aMas, the name also heading
        // the aging grid. The other captions serve as their own keys.
        lblResumen[nombre == u"MasDe120" ? QStringLiteral("De121aMas") : nombre] = valor;
    }
    panel->addWidget(new QLabel(QStringLiteral("Moneda"), paginaEstado), 0, x);
    lblValores = new QLabel(paginaEstado);
    panel->addWidget(lblValores, 1, x);
    estado->addLayout(panel);
    pcPaginas->addTab(paginaEstado, QStringLiteral("Estado"));

    // Page "Antiguedad": every contact's aging, summed at the foot.
    auto *paginaAntiguedad = new QWidget(pcPaginas);
    auto *ant = new QVBoxLayout(paginaAntiguedad);
    lblValoresAntiguedad = new QLabel(paginaAntiguedad);
    sbRefrescarAntiguedad = new QPushButton(QStringLiteral("Refrescar"), paginaAntiguedad);
    ant->addWidget(lblValoresAntiguedad);
    ant->addWidget(sbRefrescarAntiguedad);
    gridAntiguedad = new QTableView(paginaAntiguedad);
    // Code, name, balance and six buckets. RefrescarAntiguedad() appends its cells in this order.
    dxAntiguedad = new QStandardItemModel(0, 9, this);
    dxAntiguedad->setHorizontalHeaderLabels(
        {perfil.cxc ? QStringLiteral("Cliente") : QStringLiteral("Suplidor"), QStringLiteral("Nombre"),
         QStringLiteral("Balance"), QStringLiteral("Actual"), QStringLiteral("De1a30"), QStringLiteral("De31a60"),
         QStringLiteral("De61a90"), QStringLiteral("De91a120"), QStringLiteral("De121aMas")});
    gridAntiguedad->setModel(dxAntiguedad);
    gridAntiguedad->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ant->addWidget(gridAntiguedad, 1);
    connect(sbRefrescarAntiguedad, &QPushButton::clicked, this, &TfmConsultaCuentas::RefrescarAntiguedad);
    // A double click on a contact shows its statement.
    connect(gridAntiguedad, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        // The total row carries an empty code, so a double click on it goes no further. For a
        // contact the code is put in the box and looked up as if typed, and then the statement
        // page is brought to the front.
        const QString c = dxAntiguedad->item(i.row(), 0)->text();
        if (c.isEmpty()) return;
        cmbContactoCodigo->editor()->setText(c);
        cmbClienteCodigoExit();
        pcPaginas->setCurrentIndex(0);
    });
    pcPaginas->addTab(paginaAntiguedad, QStringLiteral("Antiguedad"));

    // Page "Gráfico": the company's aging by currency.
    auto *paginaGrafico = new QWidget(pcPaginas);
    auto *graf = new QVBoxLayout(paginaGrafico);
    sbRefrescarGrafico = new QPushButton(QStringLiteral("Refrescar"), paginaGrafico);
    graf->addWidget(sbRefrescarGrafico);
    chartCompania = new QChartView(paginaGrafico);
    serieCompania = new QPieSeries(chartCompania);
    chartCompania->chart()->addSeries(serieCompania);
    chartCompania->chart()->setTitle(QStringLiteral("GRAFICO ANTIGUEDAD DE SALDO"));
    graf->addWidget(chartCompania, 1);
    connect(sbRefrescarGrafico, &QPushButton::clicked, this, &TfmConsultaCuentas::RefrescarGrafico);
    pcPaginas->addTab(paginaGrafico, QStringLiteral("Gráfico"));

    gridEstado->setColumnHidden(cDias, false);
    // Puts the amounts of the initial resumen_ in the panel and the pie. It has to come after the
    // label map and the series are filled in, as it uses both.
    mostrarResumen();
    alActivarse(*this, [this] { activar(); });
}

TfmConsultaCuentas::~TfmConsultaCuentas() = default;

// Sends printing to the given output. It is kept in salidaDePrueba_ as well, because Reimprimir()
// builds a SalidaDeDocumento of its own for each document and must hand it the same output.
void TfmConsultaCuentas::usarSalida(SalidaDeImpresion *salida) {
    salidaDePrueba_ = salida;
    salida_ = std::make_unique<SalidaDeDocumento>(tdm_, estadoImpreso_, perfil_.componente, salida);
}

// The mode is read from the buttons each time, so there is no second copy to keep in step.
// Pendientes is the answer when none of the others is checked.
ModoEstado TfmConsultaCuentas::modo() const {
    if (rbBalances->isChecked()) return ModoEstado::Balances;
    if (rbTodos->isChecked()) return ModoEstado::Todos;
    if (rbMovimientos->isChecked()) return ModoEstado::Movimientos;
    if (rbMovMO && rbMovMO->isChecked()) return ModoEstado::MovMO;
    return ModoEstado::Pendientes;
}

// Asks the timer and not the label, which is hidden half of the time while it blinks.
bool TfmConsultaCuentas::limiteParpadea() const { return tmLimite->isActive(); }

QString TfmConsultaCuentas::dinero(const Dinero &d) const {
    return formatear(QVariant::fromValue(d), tdm_.FormatoValores());
}

// The rate is read again on each showing, but the code box takes the focus only on the first:
// std::exchange returns the old activada_ and leaves it true. The zero timer defers the focus
// until the show event has been dealt with, and is dropped if the editor is destroyed first.
void TfmConsultaCuentas::showEvent(QShowEvent *evento) {
    QWidget::showEvent(evento);
    leerTasa();
    if (!std::exchange(activada_, true))
        QTimer::singleShot(0, cmbContactoCodigo->editor(), [this] { cmbContactoCodigo->editor()->setFocus(); });
}

void TfmConsultaCuentas::activar() {
    leerTasa();
    // Only the customers' side is handed a code (the customers' window, the approval queue).
    TfmMain *m = TfmMain::instance();
    if (!perfil_.cxc || !m || m->CodigoContacto.trimmed().isEmpty()) return;
    // The customer window hands its stored key: used as it stands.
    const QString codigo = std::exchange(m->CodigoContacto, {});
    cmbContactoCodigo->editor()->setText(codigo);
    cmbContactoCodigo->editor()->setFocus();
    // Setting the text does not count as leaving the box, so the look-up is called directly.
    cmbClienteCodigoExit();
}

// Opens the contact's own window through the main window's action, so the click obeys the same
// enabled state as the menu. With no main window, no such action or a disabled one, the user gets
// the access-denied message.
void TfmConsultaCuentas::lblContactoClick() {
    const QString nombre = perfil_.cxc ? QStringLiteral("acVentCliente") : QStringLiteral("acCompSuplidor");
    TfmMain *m = TfmMain::instance();
    const QAction *a = m ? m->Accion(nombre) : nullptr;
    if (!a || !a->isEnabled()) return Derechos::AccesoNegado();
    // The customers' window shows the code it is handed; the suppliers' takes none, so none is left
    // for another window to pick up.
    if (perfil_.cxc) m->CodigoContacto = cmbContactoCodigo->texto();
    m->EjecutarAccion(nombre);
}

// Shows or hides the note on what the grid is grouped by. The movement note belongs to the
// customers' side with the second tab in front; in the remaining cases, the suppliers' second tab
// included, it is the statement's note that toggles.
void TfmConsultaCuentas::PanelClick() {
    QLabel *p = perfil_.cxc && pcEstado->currentIndex() == 1 ? pnGrupoMovimiento : pnGrupoEstado;
    p->setVisible(!p->isVisible());
}

// Acts on the release and only if the pointer is still over the label, so pressing and dragging
// away cancels the click as it does on a button. The handled release is consumed; other events go
// on to the base class.
bool TfmConsultaCuentas::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == lblContacto && evento->type() == QEvent::MouseButtonRelease) {
        const auto *raton = static_cast<QMouseEvent *>(evento);
        if (raton->button() == Qt::LeftButton && lblContacto->rect().contains(raton->position().toPoint())) {
            lblContactoClick();
            return true;
        }
    }
    return QWidget::eventFilter(objeto, evento);
}

// Enter moves to the next control and Escape closes. When the window is hosted in a parent it is
// the parent that must close, or an empty frame would stay behind. Combinations with Shift are
// left to the base class.
void TfmConsultaCuentas::keyPressEvent(QKeyEvent *evento) {
    if (evento->modifiers() & Qt::ShiftModifier) return QWidget::keyPressEvent(evento);
    if (evento->key() == Qt::Key_Escape) {
        (parentWidget() ? parentWidget() : this)->close();
        return;
    }
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(evento);
}

void TfmConsultaCuentas::leerTasa() {
    tasa_ = tdm_.ObtenerTasa(QStringLiteral("US"));
    // The text must end in the four characters " x 1": sbEstadoClick() and sbEmailClick() recover
    // the rate for the printed statement by chopping four characters, so "58.50 x 1" gives
    // "58.50". A longer or shorter suffix here means changing both.
    lblTasa->setText(formatear(tdm_.FactorDeTasa(tasa_), QStringLiteral("#,##0.00")) + QStringLiteral(" x 1"));
    lblMoneda->setText(perfil_.cxc ? tdm_.Sesion.IdSMoneda : tdm_.Sesion.IdCMoneda);
    // The aging figures are in the company's currency, whatever the branch's.
    lblValores->setText(tdm_.Sesion.IdCMoneda);
    lblValoresAntiguedad->setText(QStringLiteral("Valores expresados en ") + tdm_.Sesion.IdCMoneda);
}

// Opens the finder of the side in use. A contact chosen goes back through cmbClienteCodigoExit(),
// the same path as a typed code; closing the finder without choosing blanks the boxes and the
// header labels.
void TfmConsultaCuentas::buscar(int modo, const QString &texto) {
    QString elegido;
    if (perfil_.cxc) {
        if (const auto c = buscarCliente(tdm_, this, modo, texto)) elegido = c->IdCliente;
    } else {
        TfmDlgBuscarSuplidor d(tdm_, this);
        if (d.Buscar(modo, texto, true) == QDialog::Accepted) elegido = d.IdSuplidor;
    }
    if (elegido.isEmpty()) {
        limpiarContacto();
        return;
    }
    cmbContactoCodigo->editor()->setText(elegido);
    cmbClienteCodigoExit();
}

void TfmConsultaCuentas::limpiarContacto() {
    cmbContactoCodigo->editor()->clear();
    cmbContactoNombre->editor()->clear();
    lblComunicacion->clear();
    lblDireccion->clear();
    lblLimite->clear();
    lblComentario->clear();
    lblComentario->hide();
}

// Turns the text of the code box into the current contact. Blank text changes nothing, so tabbing
// through an empty box is harmless. A code not found opens the finder with that text, and the
// finder comes back here with its choice.
void TfmConsultaCuentas::cmbClienteCodigoExit() {
    // A searched key as it stands; a typed code as the shared look-up reads it.
    const QString texto = cmbContactoCodigo->texto();
    if (texto.trimmed().isEmpty()) return;
    const auto c = consulta_.contacto(texto);
    if (!c) {
        buscar(0, texto.trimmed());
        return;
    }
    contacto_ = c;
    // The key is taken from the record and not from what was typed, since the look-up may accept a
    // looser form. The later reads use codigo_, and the box is rewritten to show the same key.
    codigo_ = c->value(perfil_.nombre(QStringLiteral("IdCliente"))).toString();
    cmbContactoCodigo->editor()->setText(codigo_);
    cmbContactoNombre->editor()->setText(c->value(perfil_.nombre(QStringLiteral("ClienteNombre"))).toString());
    lblComunicacion->setText(c->value(QStringLiteral("Comunicacion")).toString());
    lblDireccion->setText(c->value(QStringLiteral("DireccionComercial")).toString());
    // Must be set before Refrescar() at the end, which compares this limit with the balance to
    // decide on the warning.
    limite_ = Dinero::desdeVariant(c->value(QStringLiteral("LimiteCredito")));
    lblLimite->setText(QStringLiteral("Límite cr. ") + dinero(limite_));
    const QString comentario = c->value(QStringLiteral("ComentarioCxc")).toString();
    lblComentario->setText(QStringLiteral("  ") + comentario + QStringLiteral("  "));
    // Tests the comment itself and not the label's text, which is padded with blanks and so would
    // not be empty.
    lblComentario->setVisible(!comentario.trimmed().isEmpty());
    Refrescar();
}

// Reads and shows the statement in the chosen mode. The body is a lambda called on the spot, so
// the movements can return early from inside the try. With no contact yet it clears the grids and
// shows empty totals.
void TfmConsultaCuentas::Refrescar() {
    // A refused read (a currency it cannot convert) is shown here, not thrown through the widgets'
    // event handling, which would leave the event that asked for it behind.
    try {
        [&] {
            const ModoEstado m = modo();
            // The days column is shown for pending documents alone; the other modes hide it.
            gridEstado->setColumnHidden(cDias, m != ModoEstado::Pendientes);
            if (m == ModoEstado::Movimientos) {
                pcEstado->setCurrentIndex(1);
                // A read refused (a currency it cannot convert) leaves nothing of the last one shown.
                dxMovimiento->removeRows(0, dxMovimiento->rowCount());
                if (!codigo_.isEmpty())
                    mostrarMovimientos(
                        consulta_.movimientos(codigo_, tdm_.Sesion.DescuentoPorPct, tdm_.Sesion.IdCMoneda));
                mostrarLimite();
                return;
            }
            pcEstado->setCurrentIndex(0);
            // One flag with two uses: it hides the amount column in this mode, and it tells
            // leerMasEstado() that there are no further pages to fetch.
            leidoEntero_ = m == ModoEstado::MovMO;
            gridEstado->setColumnHidden(cMonto, leidoEntero_);
            // Emptied before reading, so a read that throws leaves a blank statement and not the
            // previous contact's rows. With both lists empty leerMasEstado() also has nothing to
            // continue from.
            filas_.clear();
            totales_.clear();
            dxEstado->removeRows(0, dxEstado->rowCount());
            if (!codigo_.isEmpty() && leidoEntero_) {
                // Converted row by row: read whole, and summed here.
                filas_ = consulta_.estado(m, codigo_, tdm_.Sesion.IdCMoneda);
                // The summing loop below opens a new total whenever the currency differs from the
                // last one, so rows of a currency must be adjacent. Currencies B, A, B unsorted
                // would give three totals; sorted they give two. The sort is stable, so rows of
                // the same currency and date keep the order they were read in.
                std::stable_sort(filas_.begin(), filas_.end(), [](const QSqlRecord &a, const QSqlRecord &b) {
                    return std::pair(a.value(QStringLiteral("IdMoneda")).toString(),
                                     fechaDe(a.value(QStringLiteral("Fecha")))) <
                           std::pair(b.value(QStringLiteral("IdMoneda")).toString(),
                                     fechaDe(b.value(QStringLiteral("Fecha"))));
                });
                const char *const columnasDinero[] = {"Monto", "TotalDebito", "TotalCredito", "Balance"};
                for (const QSqlRecord &r : filas_) {
                    const QString moneda = r.value(QStringLiteral("IdMoneda")).toString();
                    if (totales_.empty() || totales_.back().IdMoneda != moneda) totales_.push_back({moneda, {}, 0});
                    for (size_t i = 0; i < std::size(columnasDinero); ++i)
                        totales_.back().sumas[i] += Dinero::desdeVariant(r.value(QLatin1String(columnasDinero[i])));
                    ++totales_.back().filas;
                }
            } else if (!codigo_.isEmpty()) {
                // The footers from the server, the rows a page at a time as the grid scrolls.
                totales_ = consulta_.totalesDeEstado(m, codigo_);
                filas_ = consulta_.paginaDeEstado(m, codigo_, 0, FilasPorPagina);
            }
            mostrarEstado();
            const std::vector<FilaAntiguedad> r =
                codigo_.isEmpty() ? std::vector<FilaAntiguedad>{} : consulta_.resumen(codigo_);
            // No row means nothing owed, shown as a blank aging. It has to be assigned before the
            // two calls that follow, since the warning compares the limit with this balance.
            resumen_ = r.empty() ? FilaAntiguedad{} : r.front();
            mostrarResumen();
            mostrarLimite();
        }();
    } catch (const db::ErrorBaseDatos &e) { Mensajes::error(e.mensaje()); }
}

// Rebuilds the tree from totales_ and filas_: a branch per currency, holding at first just its
// footer, and then the rows, which agregarAlEstado() slips in above that footer.
void TfmConsultaCuentas::mostrarEstado() {
    dxEstado->removeRows(0, dxEstado->rowCount());
    for (const TotalesDeEstado &t : totales_) {
        // The prefix is eight characters long, and agregarAlEstado() cuts exactly eight to get the
        // currency back from the heading. Changing this text means changing that number.
        auto *cabeza = celda(QStringLiteral("Moneda: ") + t.IdMoneda);
        QList<QStandardItem *> filaCabeza{cabeza};
        for (int i = 1; i < dxEstado->columnCount(); ++i)
            filaCabeza << celda({});
        dxEstado->appendRow(filaCabeza);
        // The currency's footer: its own sums, never added to another currency's.
        QList<QStandardItem *> pie{celda(QStringLiteral("Total ") + t.IdMoneda)};
        for (int i = 1; i < cMonto; ++i)
            pie << celda({});
        for (const Dinero &d : t.sumas) {
            auto *c = celda(dinero(d));
            c->setData(QVariant::fromValue(d), RolDinero);
            c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            pie << c;
        }
        // Marks the footer as such. It gets no RolFila, so Reimprimir() ignores a double click on
        // it.
        pie.front()->setData(true, RolPie);
        cabeza->appendRow(pie);
    }
    agregarAlEstado(0);
    gridEstado->expandAll();
}

// Adds the rows of filas_ from position desde on to the branches already there, leaving what is
// shown untouched. A fresh statement passes 0; the next page passes the number of rows held before
// it arrived.
void TfmConsultaCuentas::agregarAlEstado(size_t desde) {
    const char *const columnasDinero[] = {"Monto", "TotalDebito", "TotalCredito", "Balance"};
    std::map<QString, QStandardItem *> grupos;
    for (int g = 0; g < dxEstado->rowCount(); ++g)
        grupos[dxEstado->item(g)->text().mid(8)] = dxEstado->item(g);
    for (size_t n = desde; n < filas_.size(); ++n) {
        const QSqlRecord *r = &filas_[n];
        const auto grupo = grupos.find(r->value(QStringLiteral("IdMoneda")).toString());
        // A currency the footers did not know (a document added since) waits for the next refresh.
        if (grupo == grupos.end()) continue;
        const int documento = r->value(QStringLiteral("IdDocumento")).toInt();
        const QString tipo = r->value(QStringLiteral("Tipo")).toString();
        QList<QStandardItem *> fila{
            celda(r->value(QStringLiteral("DocumentoNC")).toString()),
            celda(r->value(QStringLiteral("Numero")).toString().trimmed()),
            celda(r->value(QStringLiteral("Referencia")).toString()),
            celda(fechaDe(r->value(QStringLiteral("Fecha"))).toString(QStringLiteral("dd/MM/yyyy"))),
            celda(fechaDe(r->value(QStringLiteral("FechaVencimiento"))).toString(QStringLiteral("dd/MM/yyyy"))),
            celda(r->value(QStringLiteral("Dias")).toString())};
        for (const char *columna : columnasDinero) {
            const Dinero d = Dinero::desdeVariant(r->value(QLatin1String(columna)));
            auto *c = celda(dinero(d));
            c->setData(QVariant::fromValue(d), RolDinero);
            c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            fila << c;
        }
        fila.front()->setData(documento, RolDocumento);
        // The position in filas_, not in the grid, where headings, footers and branches shift the
        // rows. If 100 rows were already held, the first of the next page gets 100. filas_ may
        // therefore grow at the end while the tree is shown, but must not be reordered.
        fila.front()->setData(int(n), RolFila);
        // Money in the contact's favour red, debits added blue.
        QColor color;
        if (perfil_.cxc) {
            if (documento == 6 || documento == 66 || documento == 8) color = Qt::red;
            if (documento == 7) color = Qt::blue;
            if (!color.isValid()) color = Qt::black;
        } else {
            // The suppliers' side goes by the type text and not by the document number. A type not
            // named here leaves the colour invalid and the row keeps the grid's own, whereas the
            // customers' side falls back to black.
            if (tipo == u"Rec.Merc.") color = Qt::black;
            if (tipo == u"Pago" || tipo == u"Pago Detalle" || tipo == u"N.C.") color = Qt::red;
            if (tipo == u"N.D.") color = Qt::blue;
        }
        if (color.isValid())
            for (QStandardItem *c : fila)
                c->setForeground(color);
        // Before the currency's footer.
        grupo->second->insertRow(grupo->second->rowCount() - 1, fila);
    }
}

// Fetches the next page and returns true if rows were added. With totals of 120 and 30 rows and
// 100 held, it asks for the page starting at row 100. At 150 held it returns false without
// reading.
bool TfmConsultaCuentas::leerMasEstado() {
    int todas = 0;
    for (const TotalesDeEstado &t : totales_)
        todas += t.filas;
    if (leidoEntero_ || codigo_.isEmpty() || filas_.size() >= size_t(todas)) return false;
    const size_t antes = filas_.size();
    for (QSqlRecord &r : consulta_.paginaDeEstado(modo(), codigo_, int(antes), FilasPorPagina))
        filas_.push_back(std::move(r));
    // An empty page ends the reading even if the totals promised more, as when a document was
    // removed in between. Without this, the loops in sbEstadoClick() and sbEmailClick() would not
    // end.
    if (filas_.size() == antes) return false;
    agregarAlEstado(antes);
    return true;
}

// Fills the movement tree and adds the amounts into one general balance. A group opens when the
// date or the applied document changes from the row before, so the rows must arrive already
// ordered by these two; this method does not sort.
void TfmConsultaCuentas::mostrarMovimientos(const std::vector<Movimiento> &filas) {
    dxMovimiento->removeRows(0, dxMovimiento->rowCount());
    Dinero total;
    QStandardItem *grupo = nullptr;
    QDate fechaGrupo;
    QString aplicado;
    for (const Movimiento &m : filas) {
        if (!grupo || m.FechaOrden != fechaGrupo || m.Aplicado != aplicado) {
            fechaGrupo = m.FechaOrden;
            aplicado = m.Aplicado;
            grupo = celda(fechaGrupo.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" ") + aplicado);
            dxMovimiento->appendRow(QList<QStandardItem *>{grupo, celda({}), celda({}), celda({}), celda({})});
        }
        auto *monto = celda(dinero(m.Monto));
        monto->setData(QVariant::fromValue(m.Monto), RolDinero);
        monto->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        QList<QStandardItem *> fila{celda(m.Texto), celda(m.Fecha.toString(QStringLiteral("dd/MM/yyyy"))),
                                    celda(m.Termino), celda(m.IdMoneda), monto};
        // Here the role holds the type as text, while in the statement grid the same role holds
        // the document's number.
        fila.front()->setData(m.Tipo, RolDocumento);
        QColor color;
        if (m.Tipo == u"Factura" || m.Tipo == u"Rec.Merc.") color = Qt::black;
        if (m.Tipo == u"Ingreso" || m.Tipo == u"Pago" || m.Tipo == u"N.C.") color = Qt::red;
        if (m.Tipo == u"N.D.") color = Qt::blue;
        if (color.isValid())
            for (QStandardItem *c : fila)
                c->setForeground(color);
        grupo->appendRow(fila);
        total += m.Monto;
    }
    gridMovimiento->expandAll();
    lblBalanceGeneral->setText(QStringLiteral("Balance General  ") +
                               formatear(QVariant::fromValue(total), QStringLiteral("#,##0.00")));
    // Makes the last movement current, so a long list opens at its end. An empty list has no last
    // group to ask for.
    if (dxMovimiento->rowCount() > 0) {
        QStandardItem *ultimo = dxMovimiento->item(dxMovimiento->rowCount() - 1);
        if (ultimo->rowCount() > 0) gridMovimiento->setCurrentIndex(ultimo->child(ultimo->rowCount() - 1)->index());
    }
}

// Draws an aging as a pie. A negative bucket counts as zero, since a slice cannot have a negative
// share: 300, 100 and -50 give 75.0%, 25.0% and 0.0%. Shares depend on the sum of the slices, so
// the labels are completed in a second pass, once the slices are all in.
void TfmConsultaCuentas::llenarTorta(QPieSeries *serie, const FilaAntiguedad &fila) {
    serie->clear();
    for (size_t i = 0; i < columnasDeTramos.size(); ++i) {
        const double v = std::max(0.0, fila.tramos[i].aDouble());
        QPieSlice *s = serie->append(QLatin1String(columnasDeTramos[i]), v);
        s->setLabelVisible(true);
    }
    // The marks name the bucket and its share.
    for (QPieSlice *s : serie->slices())
        s->setLabel(s->label() + QStringLiteral(" ") + QString::number(s->percentage() * 100, 'f', 1) +
                    QStringLiteral("%"));
}

void TfmConsultaCuentas::mostrarResumen() {
    lblResumen[QStringLiteral("Balance")]->setText(dinero(resumen_.Balance));
    for (size_t i = 0; i < columnasDeTramos.size(); ++i)
        lblResumen[QLatin1String(columnasDeTramos[i])]->setText(dinero(resumen_.tramos[i]));
    llenarTorta(serieContacto, resumen_);
}

// Warns in bold, blinking red when a customer's balance exceeds the credit limit; suppliers get no
// warning.
void TfmConsultaCuentas::mostrarLimite() {
    const bool avisar = perfil_.cxc && ConsultaDeCuentas::limiteExcedido(limite_, resumen_.Balance);
    QFont f = lblLimite->font();
    f.setBold(avisar);
    lblLimite->setFont(f);
    lblLimite->setStyleSheet(avisar ? QStringLiteral("color: red;") : QString());
    if (avisar) {
        // start() on a running timer would begin its interval again, so a refresh leaves a blink
        // in progress alone.
        if (!tmLimite->isActive()) tmLimite->start();
    } else {
        tmLimite->stop();
        // The timer may have been stopped in its hidden half, which would leave the limit
        // invisible.
        lblLimite->setVisible(true);
    }
}

// Reads the aging of the company's contacts and sums it here for the foot row. It runs on its own
// button, apart from Refrescar(), because it does not depend on the contact chosen.
void TfmConsultaCuentas::RefrescarAntiguedad() {
    dxAntiguedad->removeRows(0, dxAntiguedad->rowCount());
    FilaAntiguedad total;
    const auto fila = [this](const QString &codigo, const QString &nombre, const FilaAntiguedad &f) {
        QList<QStandardItem *> celdas{celda(codigo), celda(nombre)};
        // The balance goes ahead of the buckets to match the grid's headings.
        std::vector<Dinero> valores{f.Balance};
        valores.insert(valores.end(), f.tramos.begin(), f.tramos.end());
        for (const Dinero &d : valores) {
            auto *c = celda(dinero(d));
            c->setData(QVariant::fromValue(d), RolDinero);
            c->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            celdas << c;
        }
        dxAntiguedad->appendRow(celdas);
    };
    for (const FilaAntiguedad &f : consulta_.antiguedadDeCompania()) {
        fila(f.IdContacto, f.Nombre, f);
        total.Balance += f.Balance;
        for (size_t i = 0; i < f.tramos.size(); ++i)
            total.tramos[i] += f.tramos[i];
    }
    // The empty code is what makes the grid's double click skip this row.
    fila({}, QStringLiteral("Total"), total);
    dxAntiguedad->item(dxAntiguedad->rowCount() - 1, 0)->setData(true, RolPie);
}

// Draws the first row returned; with no rows the pie is filled from an empty aging.
void TfmConsultaCuentas::RefrescarGrafico() {
    const std::vector<FilaAntiguedad> r = consulta_.antiguedadPorMoneda();
    llenarTorta(serieCompania, r.empty() ? FilaAntiguedad{} : r.front());
}

// Previews the statement of the contact last looked up, and does nothing before there is one.
// estadoImpreso_ must be filled first, because salida_ was built on it and prints what it holds.
void TfmConsultaCuentas::sbEstadoClick() {
    if (!contacto_) return;
    // The whole statement, not only the pages seen.
    while (leerMasEstado()) {}
    estadoImpreso_.fijar(filas_, *contacto_, resumen_, tdm_.Sesion.IdCMoneda, lblTasa->text().chopped(4),
                         QDate::currentDate());
    // The statement is not a stored document, so it has no document or transaction number to pass
    // and both go as 0.
    salida_->VistaPreliminar(0, 0, windowTitle());
}

// Prepares the statement just as the preview does, so the mailed copy carries the same rows, aging
// and rate.
void TfmConsultaCuentas::sbEmailClick() {
    if (!contacto_) return;
    while (leerMasEstado()) {}
    // The workstation's date names the file.
    estadoImpreso_.fijar(filas_, *contacto_, resumen_, tdm_.Sesion.IdCMoneda, lblTasa->text().chopped(4),
                         QDate::currentDate());
    salida_->EnviarPorEmail(0, 0, this);
}

// Previews the document behind a double-clicked row. It works in the pending and balance modes,
// and on the customers' side in MovMO too; elsewhere the double click does nothing. The kind of
// document decides who supplies the data and which transaction is asked for.
void TfmConsultaCuentas::Reimprimir(const QModelIndex &indice) {
    const ModoEstado m = modo();
    if (m != ModoEstado::Pendientes && m != ModoEstado::Balances && !(perfil_.cxc && m == ModoEstado::MovMO)) return;
    // The position is stored in the first column, so it is read from there whichever cell was
    // clicked. Headings and footers have none and stop here.
    const QVariant lugar = indice.sibling(indice.row(), 0).data(RolFila);
    if (!lugar.isValid() || size_t(lugar.toInt()) >= filas_.size()) return;
    const QSqlRecord &r = filas_[size_t(lugar.toInt())];
    int documento = r.value(QStringLiteral("IdDocumento")).toInt();
    // The document's own branch, whatever the session's.
    Sesion sesion = tdm_.Sesion;
    sesion.IdSucursal = r.value(QStringLiteral("IdSucursal")).toInt();
    const int id = r.value(perfil_.nombre(QStringLiteral("IdCxcTransaccion"))).toInt();
    std::unique_ptr<DatosDeImpresion> datos;
    QString ventana;
    // Starts as the ledger's own transaction. Invoices, goods receipts and credits born of a
    // return replace it below, since those print from a different transaction.
    int transaccion = id;
    if (perfil_.cxc && (documento == 4 || documento == 27)) {
        datos = std::make_unique<ImpresionDeFactura>(
            tdm_.Velmar(), sesion, documento == 4 ? QStringLiteral("FACTURA") : QStringLiteral("PUNTO DE VENTA"));
        ventana = QStringLiteral("fmFacturacion");
        // The ledger row knows the invoice by its number, while the print needs its key in
        // Transacciones. Company, branch, document and number together find it; the number is
        // trimmed and converted, so " 1024" searches for 1024.
        transaccion = tdm_.Velmar()
                          .valor(QStringLiteral("SELECT IdTransaccion FROM Transacciones WHERE IdCompania = :c AND "
                                                "IdSucursal = :s AND IdDocumento = :d AND Numero = :n"),
                                 {{"c", tdm_.Sesion.IdCompania},
                                  {"s", sesion.IdSucursal},
                                  {"d", documento},
                                  {"n", r.value(QStringLiteral("Numero")).toString().trimmed().toInt()}})
                          .toInt();
    } else if (perfil_.cxc && (documento == 6 || documento == 66)) {
        datos = std::make_unique<ImpresionDeRecibo>(tdm_.Velmar(), sesion, ImpresionDeRecibo::Libro::Cxc);
        ventana = QStringLiteral("fmReciboDeIngreso");
    } else if (!perfil_.cxc && documento == 10) {
        datos = std::make_unique<ImpresionDeRecibo>(tdm_.Velmar(), sesion, ImpresionDeRecibo::Libro::Cxp);
        ventana = QStringLiteral("fmReciboDePago");
    } else if (perfil_.cxc && documento == 8) {
        // A credit a sales return created reprints as that return; the two layouts are built in only.
        const auto origen = tdm_.Velmar().primeraFila(
            QStringLiteral("SELECT IdDocumentoLink, IdTransaccionLink FROM CxcTransacciones WHERE IdCompania = :c AND "
                           "IdSucursal = :s AND IdCxcTransaccion = :id"),
            {{"c", tdm_.Sesion.IdCompania}, {"s", sesion.IdSucursal}, {"id", id}});
        // Null and 0 both mean no linked transaction, and the credit then prints as a note under
        // its own id. With a link of 350, both the document and the transaction are switched to
        // the linked ones, so the preview asks for transaction 350.
        if (origen && origen->value(1).toInt() != 0) {
            datos = std::make_unique<ImpresionDeDevolucion>(tdm_.Velmar(), sesion, QStringLiteral("DEVOLUCION"));
            documento = origen->value(0).toInt();
            transaccion = origen->value(1).toInt();
        } else {
            datos =
                std::make_unique<ImpresionDeAplicacion>(tdm_.Velmar(), sesion, ImpresionDeAplicacion::notaDeCredito());
        }
    } else if (!perfil_.cxc && documento == 14) {
        datos = std::make_unique<ImpresionDeAplicacion>(tdm_.Velmar(), sesion,
                                                        ImpresionDeAplicacion::notaDeCreditoSuplidor());
    } else if (!perfil_.cxc && documento == 9) {
        // As with invoices, the receipt is found by its number, because the ledger's id is not the
        // one in Transacciones.
        transaccion = tdm_.Velmar()
                          .valor(QStringLiteral("SELECT IdTransaccion FROM Transacciones WHERE IdCompania = :c AND "
                                                "IdSucursal = :s AND IdDocumento = 9 AND Numero = :n"),
                                 {{"c", tdm_.Sesion.IdCompania},
                                  {"s", sesion.IdSucursal},
                                  {"n", r.value(QStringLiteral("Numero")).toString().trimmed().toInt()}})
                          .toInt();
        auto recibo = std::make_unique<ImpresionDeReciboDeMercancia>(tdm_.Velmar(), sesion);
        // The receipt is chosen while the pointer still has its own type; after the move datos is
        // seen through the base class.
        recibo->elegir(transaccion, false);
        datos = std::move(recibo);
        ventana = QStringLiteral("fmReciboDeMercancia");
    } else {
        // Documents with no case above, such as the customers' debit 7, have nothing to preview
        // and end here quietly.
        return;
    }
    // Works on *datos by reference and is declared after it, so it is destroyed first. It is
    // separate from salida_, which stays tied to the statement.
    SalidaDeDocumento salida(tdm_, *datos, ventana, salidaDePrueba_);
    // A look at a document from the inquiry is no print of it: nothing goes to the print log.
    salida.registrar = false;
    salida.VistaPreliminar(documento, transaccion, windowTitle());
}

// The two sides share the whole implementation and differ in the profile passed here, whose cxc
// flag drives the branches above.
TfmConsultaCxc::TfmConsultaCxc(TDM &tdm, QWidget *padre) : TfmConsultaCuentas(tdm, PerfilConsulta::Cxc(), padre) {}

TfmConsultaCxp::TfmConsultaCxp(TDM &tdm, QWidget *padre) : TfmConsultaCuentas(tdm, PerfilConsulta::Cxp(), padre) {}

} // namespace velmar
