/*
 * Builds a narrow window that offers shortcuts to the main window's actions, grouped by module,
 * with a report picker below them. The constructor creates all five module panels at once, and
 * picking a module afterwards switches which panel shows, the title and the report list. Two
 * timers drive the width: tCrear widens the window until AnchoFinal, and tCerrar narrows it again
 * and then closes it, so Cerrar stops the first before it starts the second. The flag
 * CerrarCentroAlSalir, held by the main window, decides whether losing activation begins the
 * closing slide.
 */
#include "TfmCentroDeComando.h"

#include "AplicacionVelmar.h"
#include "Colocacion.h"
#include "Dialogos.h"
#include "EjecutorDeReporte.h"
#include "Marco.h"
#include "TDM.h"
#include "TfmMain.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QSet>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmar {

namespace {

// The position is the Tag of the side button, and the text does three jobs: key of paneles, ending
// of the title and value compared with Modulo in the Reportes query. The first three positions
// must also stay in step with catalogos in dxSideBarItemClick.
const QString modulos[] = {QStringLiteral("Ventas"), QStringLiteral("Compras"), QStringLiteral("Inventario"),
                           QStringLiteral("Almacén"), QStringLiteral("Taller")};

// The button carries the action's caption and is enabled and shown as the role leaves the action,
// also when the role is applied again while the centre is open.
void seguirAccion(QToolButton *boton, QAction *accion) {
    // The default action gives the button its text, enabled state and click, and later changes of
    // these follow by themselves. Visibility is not among them, so it is copied here and then kept
    // by the connection. The button is the connection's context, so the link ends with it.
    boton->setDefaultAction(accion);
    boton->setVisible(accion->isVisible());
    QObject::connect(accion, &QAction::visibleChanged, boton,
                     [boton, accion] { boton->setVisible(accion->isVisible()); });
}

} // namespace

// The order matters here: the panels come before the drop-down menus because panel() is what
// creates btDevolucion and btDescInc, and the report combo must exist before abrirReportes fills
// it. The opening timer starts in here, but its first tick waits for the event loop.
TfmCentroDeComando::TfmCentroDeComando(TfmMain &principal, QWidget *parent) : QWidget(parent), principal_(principal) {
    setObjectName(QStringLiteral("fmCentroDeComando"));
    setWindowTitle(QStringLiteral("Centro de Comando"));
    setAttribute(Qt::WA_DeleteOnClose);
    // A single fixed border without icons: only the slide changes its width.
    fijarMarco(*this, MarcoDeVentana::FijoSinIconos);
    new Colocacion(*this, Colocacion::Inicio::SoloPosicion);
    pintarFondo(*this, 12937777);
    setFont(QFont(QStringLiteral("Tahoma"), 8));

    auto *raiz = new QVBoxLayout(this);
    // By default a layout forces its window to be at least as wide as its contents, and the slide
    // could then not start from 120.
    raiz->setSizeConstraint(QLayout::SetNoConstraint);
    auto *cabeza = new QHBoxLayout;
    sbFrezar = new QToolButton(this);
    sbFrezar->setObjectName(QStringLiteral("sbFrezar"));
    sbDesFrezar = new QToolButton(this);
    sbDesFrezar->setObjectName(QStringLiteral("sbDesFrezar"));
    sbDesFrezar->setCheckable(false);
    ngTitle = new QLabel(this);
    ngTitle->setObjectName(QStringLiteral("ngTitle"));
    cabeza->addWidget(sbFrezar);
    cabeza->addWidget(sbDesFrezar);
    cabeza->addWidget(ngTitle, 1);
    raiz->addLayout(cabeza);

    auto *cuerpo = new QHBoxLayout;
    auto *lado = new QVBoxLayout;
    lado->addWidget(new QLabel(QStringLiteral("Módulos"), this));
    for (int tag = 0; tag < 5; ++tag) {
        auto *item = new QToolButton(this);
        item->setObjectName(QStringLiteral("dxSideBarItem%1").arg(tag));
        item->setText(modulos[tag]);
        // The tag is captured by value, since the loop variable is gone by the time the button is
        // clicked.
        connect(item, &QToolButton::clicked, this, [this, tag] { dxSideBarItemClick(tag); });
        lado->addWidget(item);
    }
    lado->addStretch();
    cuerpo->addLayout(lado);

    // These two entries are captions, not action names. panel() recognises them by their exact
    // text, so a change here must be made there as well.
    const QString devolucion = QStringLiteral("Devolución"), descInc = QStringLiteral("Desc./ Inc.");
    cuerpo->addWidget(panel(modulos[0],
                            {{"acVentCliente", "acVentCCategoria", "acVentVendedor", "acVentCobrador",
                              "acVentAprobacionDeOrdenes", descInc},
                             {"acVentCotizacion", "acVentOrdenDeVenta", "acVentFacturacion", "acVentPuntoDeVenta",
                              "acVentConduce", devolucion},
                             {"acVentReciboDeIngreso", "acVentClienteNC", "acVentClienteND", "acVentChequeDevuelto",
                              "acVentCargoBalanceCxc", "acConsCxc"}},
                            QStringLiteral("acConsCxc"), QStringLiteral("acRepVentas")));
    cuerpo->addWidget(
        panel(modulos[1],
              {{"acCompSuplidor", "acCompSCategoria", "acCompNotificacionDeOrdenes", "acCompOtrosContacto"},
               {"acCompOrdenDeCompra", "acCompReciboDeMercancia", "acCompDevolucionDeCompra"},
               {"acCompReciboDePago", "acCompSuplidorNC", "acCompSuplidorND", "acCompCargoBalanceCxp", "acConsCxp"}},
              QStringLiteral("acConsCxp"), QStringLiteral("acRepCompras")));
    cuerpo->addWidget(
        panel(modulos[2],
              {{"acInvProducto", "acInvFabricante", "acInvMarca", "acInvClase", "acInvPCategoria", "acInvFamilia"},
               {"acInvAjusteDeEntrada", "acInvAjusteDeSalida"},
               {"acInvOferta", "acInvRegistroDeConteo", "acInvTamano", "acConsInventario"}},
              QStringLiteral("acConsInventario"), QStringLiteral("acRepInventario")));
    cuerpo->addWidget(panel(
        modulos[3],
        {{"acAlmTransportista", "acVentNotificacionFacturasPendientesDeVerificacion", "acCompNotificacionDeOrdenes"},
         {"acAlmDespachoVerificacion", "acAlmDespachoTransportista", "acCompReciboDeMercancia", "acInvSalidaDeAlmacen"},
         {"acInvAjusteDeEntrada", "acInvAjusteDeSalida"}},
        QStringLiteral("acConsPedidosDelDia"), {}));
    cuerpo->addWidget(panel(modulos[4],
                            {{"acVentCliente", "acTalTipoDeArticulo", "acInvMarca"}, {"acTalTicket"}, {"acConsTicket"}},
                            QStringLiteral("acConsTicket"), {}));
    raiz->addLayout(cuerpo, 1);

    auto *pie = new QHBoxLayout;
    pie->addWidget(new QLabel(QStringLiteral("Reportes del Módulo"), this));
    ltvReporte = new QComboBox(this);
    ltvReporte->setObjectName(QStringLiteral("ltvReporte"));
    ltvReporte->setMaxVisibleItems(10);
    btExecReport = new QToolButton(this);
    btExecReport->setObjectName(QStringLiteral("btExecReport"));
    btExecReport->setText(QStringLiteral("..."));
    pie->addWidget(ltvReporte, 1);
    pie->addWidget(btExecReport);
    connect(btExecReport, &QToolButton::clicked, this, &TfmCentroDeComando::btExecReportClick);
    raiz->addLayout(pie);

    // A drop-down button shows when either of its deciding actions is allowed.
    auto menu = [this](QToolButton *b, const QStringList &acciones, const QStringList &deciden) {
        // The menu is a child of its button and is destroyed with it.
        auto *m = new QMenu(b);
        bool permitido = false;
        for (const QString &n : acciones)
            if (QAction *a = principal_.Accion(n)) {
                m->addAction(a);
                // An action can be in the menu without deciding. If acVentFIncremento alone is
                // enabled, btDescInc stays hidden, because its deciding list holds just the two
                // discount actions.
                if (deciden.contains(n)) permitido = permitido || a->isEnabled();
            }
        b->setMenu(m);
        b->setPopupMode(QToolButton::InstantPopup);
        b->setEnabled(permitido);
        b->setVisible(permitido);
    };
    menu(btDevolucion, {"acVentDevolucionDeVenta", "acVentDevolucionDeVentaInvendible"},
         {"acVentDevolucionDeVenta", "acVentDevolucionDeVentaInvendible"});
    menu(btDescInc, {"acVentFDescuento", "acVentIDescuento", "acVentFIncremento"},
         {"acVentFDescuento", "acVentIDescuento"});

    // The window opens on the sales module, so the sales report permission governs the picker at
    // first. An action that is not found counts as not permitted.
    const bool repVentas = principal_.Accion(QStringLiteral("acRepVentas")) &&
                           principal_.Accion(QStringLiteral("acRepVentas"))->isEnabled();
    ltvReporte->setEnabled(repVentas);
    btExecReport->setEnabled(repVentas);
    btExecReport->setVisible(repVentas);

    // From 120 to 460 in steps of 20 takes 17 ticks of 35 ms, a little under 0.6 seconds. One more
    // tick finds the final width reached and stops the timer.
    resize(AnchoInicial, Alto);
    tCrear.setInterval(Intervalo);
    tCerrar.setInterval(Intervalo);
    connect(&tCrear, &QTimer::timeout, this, &TfmCentroDeComando::tCrearTimer);
    connect(&tCerrar, &QTimer::timeout, this, &TfmCentroDeComando::tCerrarTimer);
    tCrear.start();

    // The parentheses are required: abrirReportes joins this text to other conditions with AND,
    // and a bare OR would let the Cxc rows past the conditions on Grupo.
    abrirReportes(QStringLiteral("( Modulo = 'Ventas' OR Modulo = 'Cxc' )"));
    ngTitle->setText(QStringLiteral("Centro de Comando - Ventas"));
    for (auto it = paneles.begin(); it != paneles.end(); ++it)
        it.value()->setVisible(it.key() == modulos[0]);

    sbFrezar->setText(QStringLiteral("Fijar"));
    sbDesFrezar->setText(QStringLiteral("Soltar"));
    // The same flag drives both lines with opposite sense, so one of the two buttons shows at a
    // time, and the click handlers swap them.
    sbFrezar->setVisible(!principal_.CerrarCentroAlSalir);
    sbDesFrezar->setVisible(principal_.CerrarCentroAlSalir);
    connect(sbFrezar, &QToolButton::clicked, this, &TfmCentroDeComando::sbFrezarClick);
    connect(sbDesFrezar, &QToolButton::clicked, this, &TfmCentroDeComando::sbDesFrezarClick);
    // The area reports activation for all of its windows, and passes null when none is active.
    // Anything other than this centre's own frame therefore counts as leaving it. Without an area
    // there is no such signal, and the window closes by other means.
    if (principal_.Area())
        connect(principal_.Area(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow *s) {
            pasoInformado([&] {
                if (s && s->widget() == this)
                    FormActivate();
                else
                    FormDeactivate();
            });
        });
}

// Builds one module page as a grid, files it in paneles under the module name and returns it for
// the caller to place. Headings take row 0 and the entries start at row 1, while rows 7 and 8 are
// fixed for the reports and queries. A column can thus hold six entries, as the longest ones do
// now; a seventh would land on row 7. There are three headings, so three columns at most.
QWidget *TfmCentroDeComando::panel(const QString &modulo, const QList<QStringList> &columnas, const QString &consultas,
                                   const QString &reportes) {
    auto *p = new QWidget(this);
    // The name is copied first because replace changes the string in place. "Almacén" becomes
    // "pAlmacen".
    p->setObjectName(QStringLiteral("p") + QString(modulo).replace(QStringLiteral("é"), QStringLiteral("e")));
    if (modulo != modulos[4]) pintarFondo(*p, TDM::instance().ColorMantenimientos);
    auto *rejilla = new QGridLayout(p);
    const QString titulos[] = {QStringLiteral("Mantenimientos"), QStringLiteral("Transacciones"),
                               modulo == modulos[4] ? QStringLiteral("Consultas") : QStringLiteral("Otros")};
    for (int c = 0; c < columnas.size(); ++c) {
        rejilla->addWidget(new QLabel(titulos[c], p), 0, c);
        for (int f = 0; f < columnas[c].size(); ++f) {
            const QString &nombre = columnas[c][f];
            auto *b = new QToolButton(p);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            // These buttons have no action of their own. They are kept in the members so that the
            // constructor can hang their menus on them once the panels exist.
            if (nombre == QStringLiteral("Devolución") || nombre == QStringLiteral("Desc./ Inc.")) {
                b->setText(nombre);
                (nombre == QStringLiteral("Devolución") ? btDevolucion : btDescInc) = b;
            } else if (QAction *a = principal_.Accion(nombre)) {
                seguirAccion(b, a);
                // Boton() finds a button by this property, so the drop-down buttons and the two at
                // the foot of the panel are not reachable through it.
                b->setProperty("accion", nombre);
            }
            rejilla->addWidget(b, f + 1, c);
        }
    }
    rejilla->addWidget(new QLabel(QStringLiteral("    Reportes y Consultas"), p), 7, 0);
    auto *btConsultas = new QToolButton(p);
    // This text stays only when the action is not found; otherwise seguirAccion replaces it with
    // the action's own caption.
    btConsultas->setText(QStringLiteral("Consultas"));
    if (QAction *a = principal_.Accion(consultas)) seguirAccion(btConsultas, a);
    auto *btReportes = new QToolButton(p);
    btReportes->setText(modulo == modulos[3] ? modulo : QStringLiteral("Reportes"));
    if (QAction *a = principal_.Accion(reportes)) seguirAccion(btReportes, a);
    rejilla->addWidget(btConsultas, 8, 0);
    rejilla->addWidget(btReportes, 8, 1);
    paneles.insert(modulo, p);
    return p;
}

// The panel has to be given because an action can appear in several: acInvMarca has a button in
// both "Inventario" and "Taller". An unknown panel gives nullptr, the same as an action without a
// button.
QToolButton *TfmCentroDeComando::Boton(const QString &panel, const QString &accion) const {
    QWidget *p = paneles.value(panel);
    if (!p) return nullptr;
    for (QToolButton *b : p->findChildren<QToolButton *>())
        if (b->property("accion").toString() == accion) return b;
    return nullptr;
}

// Refills the picker with the reports that match the filter. The filter is pasted into the SQL as
// it is, so it must be text built by this class and never something the user typed.
void TfmCentroDeComando::abrirReportes(const QString &filtro) {
    ltvReporte->clear();
    QSqlQuery q = TDM::instance().Velmar().ejecutar(
        QStringLiteral("SELECT idReporte, idPadre, Nombre FROM Reportes WHERE Grupo <> 'G' AND Grupo <> 'F' AND ") +
        filtro + QStringLiteral(" ORDER By Tipo,Nombre"));
    // The rows are gathered before any is offered, because a parent may be sorted after its
    // children. With a row 10 that has no parent and a row 11 under it, 10 enters padres and only
    // 11 is listed.
    QList<std::tuple<int, int, QString>> filas;
    QSet<int> padres;
    while (q.next()) {
        filas.append({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString()});
        // A null parent would read as 0, so it is left out explicitly.
        if (!q.value(1).isNull()) padres.insert(q.value(1).toInt());
    }
    // Only leaves can be chosen.
    for (const auto &f : filas)
        if (!padres.contains(std::get<0>(f))) ltvReporte->addItem(std::get<2>(f), std::get<0>(f));
    // A combo selects its first item when it is filled from empty. This clears that choice, and
    // btExecReportClick does nothing until the user makes one.
    ltvReporte->setCurrentIndex(-1);
}

void TfmCentroDeComando::dxSideBarItemClick(int Tag) {
    // The tag indexes modulos directly, so anything outside 0 to 4 is dropped.
    if (Tag < 0 || Tag > 4) return;
    const QString &modulo = modulos[Tag];
    for (auto it = paneles.begin(); it != paneles.end(); ++it)
        it.value()->setVisible(it.key() == modulo);
    ngTitle->setText(QStringLiteral("Centro de Comando - ") + modulo);
    abrirReportes(QStringLiteral("Modulo = '%1'").arg(modulo)); // the module name is ours, never typed
    const char *catalogos[] = {"acRepVentas", "acRepCompras", "acRepInventario"};
    bool habilitado = true;
    // Tags 0 to 2 have a report permission to check; catalogos has no entry for 3 and 4, which
    // leave the picker enabled.
    if (Tag < 3) {
        QAction *a = principal_.Accion(QLatin1String(catalogos[Tag]));
        habilitado = a && a->isEnabled();
    }
    ltvReporte->setEnabled(habilitado);
    btExecReport->setEnabled(habilitado);
}

void TfmCentroDeComando::btExecReportClick() {
    if (ltvReporte->currentIndex() < 0) return;
    // The parameter window is created through the registry by class name, so this class needs no
    // dependency on it. If the class is not registered, or has no creator, the click does nothing.
    const Ventana *registro = principal_.Registro().porClase(QStringLiteral("TfmRepParam"));
    if (!registro || !registro->crear) return;
    QWidget *ventana = registro->crear(this);
    // The report runs if the created window implements EjecutorDeReporte. The combo's data is the
    // idReporte stored by abrirReportes, passed on as text.
    if (auto *ejecutor = dynamic_cast<EjecutorDeReporte *>(ventana))
        ejecutor->EjecutarReporte(ltvReporte->currentData().toString());
}

// Sets the centre's width in either setting, framed or on its own. With a frame of 128 around a
// centre of 120, asking for 140 makes the frame 128 - 120 + 140 = 148, so the border of 8 is
// preserved.
void TfmCentroDeComando::ancho(int nuevo) {
    // Inside the main window the frame is sized so that the centre itself gets the width; the
    // frame is fixed at each size, so only the slide changes it.
    if (auto *s = qobject_cast<QMdiSubWindow *>(parentWidget()))
        s->setFixedSize(s->width() - width() + nuevo, s->height() - height() + Alto);
    resize(nuevo, Alto);
}

void TfmCentroDeComando::showEvent(QShowEvent *evento) {
    QWidget::showEvent(evento);
    // The size set in the constructor came before the widget could have an MDI frame, so it is
    // applied again on the first show. Later shows skip it, or an open centre would collapse to
    // the strip.
    if (!mostrado_) ancho(AnchoInicial);
    mostrado_ = true;
}

// The width is tested before it grows, so the slide ends on the tick after the final width is
// reached. That tick also enables the main window's dxCentroDeComando action.
void TfmCentroDeComando::tCrearTimer() {
    if (width() >= AnchoFinal) {
        tCrear.stop();
        if (QAction *b = principal_.Accion(QStringLiteral("dxCentroDeComando"))) b->setEnabled(true);
        return;
    }
    ancho(width() + Paso);
}

void TfmCentroDeComando::tCerrarTimer() {
    // A slide that began part way simply takes fewer steps: from 300 it needs nine to reach 120.
    // The timer is stopped before closing so that no further tick acts on a closing window.
    if (width() <= AnchoInicial) {
        tCerrar.stop();
        if (QAction *b = principal_.Accion(QStringLiteral("dxCentroDeComando"))) b->setEnabled(true);
        // Inside the area the frame is what must close; on its own the widget closes itself.
        if (auto *s = qobject_cast<QMdiSubWindow *>(parentWidget()))
            s->close();
        else
            close();
        return;
    }
    ancho(width() - Paso);
}

void TfmCentroDeComando::Cerrar() {
    // With both timers running, one would add 20 and the other take 20 away, and neither end would
    // be reached.
    tCrear.stop();
    tCerrar.start();
}

void TfmCentroDeComando::FormActivate() { principal_.NombresDeDocumentos(); }

void TfmCentroDeComando::FormDeactivate() {
    // Activation can change several times while the window is closing. The check on the timer
    // keeps those changes from restarting its interval and delaying the slide.
    if (principal_.CerrarCentroAlSalir && !tCerrar.isActive()) Cerrar();
}

void TfmCentroDeComando::sbFrezarClick() {
    principal_.CerrarCentroAlSalir = true;
    sbFrezar->setVisible(false);
    sbDesFrezar->setVisible(true);
}

void TfmCentroDeComando::sbDesFrezarClick() {
    principal_.CerrarCentroAlSalir = false;
    sbDesFrezar->setVisible(false);
    sbFrezar->setVisible(true);
}

} // namespace velmar
