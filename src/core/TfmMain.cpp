/*
 * Runs the main window: builds its actions, menus, panel bar and status bar, opens other windows
 * as children of an MDI area or as modal dialogs, and fits it all to the role of the session.
 * Menus, bars and rights meet in one map of actions keyed by object name, filled before the menus
 * are built. A click goes from its action to AbrirVentana, which finds the window's record in the
 * registry and shows it by its opening mode. Login and branch changes refresh the status bar, then
 * the rights, then the command centre and favourites. Closing asks the children first and closes
 * them afterwards.
 */
#include "TfmMain.h"
#include "AlSalir.h"

#include "Acciones.h"
#include "Colocacion.h"
#include "Marco.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmCambioCiaSucursal.h"
#include "VentanaConCierre.h"
#include "VentanaEnArea.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QStatusBar>
#include <QToolBar>

namespace velmar {

namespace {

// Returned by reference so the constructor and destructor can assign it. It does not own the
// window, and it is null before one is built and after that one is destroyed.
TfmMain *&principalUnico() {
    static TfmMain *m = nullptr;
    return m;
}

// Shared by two handlers with different rules: a new login tolerates only a lone command centre, a
// branch change tolerates the windows of the list below.
const QString cerrarVentanasPrimero =
    QStringLiteral("Debe cerrar todas las ventanas antes de cambiar de compañía ó \r\nsucursal.");

// Classes that may stay open while the company and branch change.
const QStringList ventanasDeTrabajo{QStringLiteral("TfmCentroDeComando"), QStringLiteral("TfmListaDeTareas"),
                                    QStringLiteral("TfmMisFavoritos"), QStringLiteral("TfmInbox")};

// Windows the dispatcher keeps in their class's instance reference, for other windows to reach.
bool guardaInstancia(int id) {
    // The ranges include both ends and leave gaps: 107 and 109 are kept, 108 is not. mostrarHija
    // asks this for each child it shows, and Instancia() finds only what passed here.
    return id == 27 || (id >= 102 && id <= 107) || id == 109 || (id >= 204 && id <= 220) || id == 224 || id == 306 ||
           id == 307 || id == 309 || id == 311 || (id >= 600 && id <= 607) || id == 700 || id == 800;
}

// The role's edit and delete/void strings the main window keeps.
const std::pair<QString TfmMain::*, QString Rol::*> cadenasDelRol[] = {
    {&TfmMain::eSistema, &Rol::eSistema},
    {&TfmMain::eCompras, &Rol::eCompras},
    {&TfmMain::eVentas, &Rol::eVentas},
    {&TfmMain::eInventario, &Rol::eInventario},
    {&TfmMain::eContabilidad, &Rol::eContabilidad},
    {&TfmMain::eNomina, &Rol::eNomina},
    {&TfmMain::eReportes, &Rol::eReportes},
    {&TfmMain::bSistema, &Rol::bSistema},
    {&TfmMain::bCompras, &Rol::bCompras},
    {&TfmMain::bVentas, &Rol::bVentas},
    {&TfmMain::bInventario, &Rol::bInventario},
    {&TfmMain::bContabilidad, &Rol::bContabilidad},
    {&TfmMain::bNomina, &Rol::bNomina},
    {&TfmMain::bReportes, &Rol::bReportes},
};

} // namespace

// The order of the calls matters: the menus and bars look their actions up by name, so
// crearAcciones comes first, and FormCreate comes last because it fills the status labels and sets
// the state of actions that must already exist.
TfmMain::TfmMain(RegistroVentanas &registro, QWidget *parent)
    : QMainWindow(parent), registro_(registro), area_(new QMdiArea(this)) {
    // Set before the rest, so that whatever runs during construction, the role included, can
    // already reach this window through instance().
    principalUnico() = this;
    setObjectName(QStringLiteral("fmMain"));
    setWindowTitle(QStringLiteral("Velmar"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setCentralWidget(area_);
    setWindowState(Qt::WindowMaximized);
    // A scroll area such as QMdiArea paints on its viewport, so the filter that waits for the
    // first paint has to sit there and not on the area itself.
    area_->viewport()->installEventFilter(this);
    crearAcciones();
    crearMenu();
    crearBarraDePanel();
    crearBarraDeEstado();
    FormCreate();
}

TfmMain::~TfmMain() {
    // Cleared only if it still points here; a main window built later would have taken the place,
    // and its pointer must survive this one.
    if (principalUnico() == this) principalUnico() = nullptr;
    // Closing the children below activates others; whoever listens (the command centre) must not
    // reach a main window that is already half destroyed.
    if (area_) QObject::disconnect(area_, &QMdiArea::subWindowActivated, nullptr, nullptr);
}

TfmMain *TfmMain::instance() { return principalUnico(); }

// --- Building the window ---

void TfmMain::crearAcciones() {
    // One action for each entry of the catalogue. Its object name becomes the key by which menus,
    // rights and favourites find it, so names must not repeat: a second insert would replace the
    // first.
    for (const DefinicionAccion &d : accionesPrincipales()) {
        auto *a = new QAction(QString::fromUtf8(d.titulo), this);
        a->setObjectName(QLatin1String(d.nombre));
        // Copied into a local so the lambdas below hold the number itself and not a reference to
        // the loop's variable.
        const int id = d.id;
        // These five ids share one explorer window and differ only in the module it filters by, so
        // they skip the dispatcher and pass the id on as the module.
        if (id >= 701 && id <= 705)
            connect(a, &QAction::triggered, this, [this, id] { AbrirExploradorDeReportes(id); });
        else
            connect(a, &QAction::triggered, this, [this, id] { AbrirVentana(id); });
        // Belonging to the window as well as to a menu lets a shortcut of the action work wherever
        // the focus is inside the window.
        addAction(a);
        acciones_.insert(a->objectName(), a);
    }
    // Actions outside the catalogue, each tied to its own method. They go into the same map, so
    // menus and rights treat them like the others.
    agregarManejador("dxSisIniciarSession", QStringLiteral("Iniciar Sesión"), &TfmMain::dxSisIniciarSessionClick);
    agregarManejador("dxBarButton2", QStringLiteral("Salir"), &TfmMain::dxBarButton2Click);
    agregarManejador("dxBarButton115", QStringLiteral("Actualizar RNC"), &TfmMain::dxBarButton115Click);
    agregarManejador("dxLExplorador", QStringLiteral("Explorador de Reportes"), &TfmMain::dxLExploradorClick);
    agregarManejador("dxCerrarTodas", QStringLiteral("Cerrar Todas"), &TfmMain::dxCerrarTodasClick);
    agregarManejador("dxBarButton99", QStringLiteral("Acerca de ..."), &TfmMain::dxBarButton99Click);
    agregarManejador("dxDimensiones", QStringLiteral("Sucursales"), &TfmMain::dxDimensionesClick);
    agregarManejador("dxCentroDeComando", QStringLiteral("Centro de Comando"), &TfmMain::dxCentroDeComandoClick);
    agregarManejador("dxMisFavoritos", QStringLiteral("Mis Favoritos"), &TfmMain::dxMisFavoritosClick);
    agregarManejador("dxCerrarPantalla", QStringLiteral("Cerrar Ventana"), &TfmMain::dxCerrarPantallaClick);
    // Given no handler, the helper only registers the action and returns it, and the connection is
    // made here because its target is the area or a lambda, not a plain method of this class.
    connect(agregarManejador("dxCascada", QStringLiteral("Cascada"), nullptr), &QAction::triggered, area_,
            &QMdiArea::cascadeSubWindows);
    connect(agregarManejador("dxMosaicoHorizontal", QStringLiteral("Mosaico horizontal"), nullptr), &QAction::triggered,
            this, [this] { mosaico(Qt::Horizontal); });
    connect(agregarManejador("dxMosaicoVertical", QStringLiteral("Mosaico vertical"), nullptr), &QAction::triggered,
            this, [this] { mosaico(Qt::Vertical); });
}

// Creates and registers an action with the same steps as the catalogue loop. A null handler leaves
// it unconnected, for the caller to connect through the returned pointer; the window owns the
// action.
QAction *TfmMain::agregarManejador(const char *nombre, const QString &titulo, void (TfmMain::*manejador)()) {
    auto *a = new QAction(titulo, this);
    a->setObjectName(QLatin1String(nombre));
    if (manejador) connect(a, &QAction::triggered, this, manejador);
    addAction(a);
    acciones_.insert(a->objectName(), a);
    return a;
}

// Adds the named actions in the order given, a "-" standing for a separator. The names must
// already be in the map, since an unknown one yields a null action.
void TfmMain::agregar(QMenu *menu, std::initializer_list<const char *> nombres) {
    for (const char *n : nombres) {
        if (qstrcmp(n, "-") == 0)
            menu->addSeparator();
        else
            menu->addAction(acciones_.value(QLatin1String(n)));
    }
}

// With a name, the entry that opens the submenu is registered too, so the rights can disable or
// hide the whole submenu at once. Without one it can only be reached through its parent.
QMenu *TfmMain::submenu(QMenu *padre, const QString &titulo, const char *nombre) {
    QMenu *m = padre->addMenu(titulo);
    if (nombre) {
        m->menuAction()->setObjectName(QLatin1String(nombre));
        acciones_.insert(m->menuAction()->objectName(), m->menuAction());
    }
    return m;
}

void TfmMain::crearMenu() {
    // Top-level menus are registered under their own name by the action that opens them, which is
    // what lets aplicar() hide a complete menu.
    const auto principal = [this](const QString &titulo, const char *nombre) {
        QMenu *m = menuBar()->addMenu(titulo);
        m->menuAction()->setObjectName(QLatin1String(nombre));
        acciones_.insert(m->menuAction()->objectName(), m->menuAction());
        return m;
    };

    QMenu *sistema = principal(QStringLiteral("Sistema"), "dxSistema");
    agregar(sistema, {"dxSisIniciarSession", "-"});
    agregar(submenu(sistema, QStringLiteral("Preferencias")),
            {"acSisPropiedad", "acSisImpresion", "acSisColoresPorDocumento", "-", "acSisInbox"});
    QMenu *configuracion = submenu(sistema, QStringLiteral("Configuración"));
    agregar(configuracion, {"acSisCompania", "acSisSucursal", "-", "acSisCaja", "-", "acSisMoneda", "acSisAlmacen",
                            "acSisUnidad", "acSisTermino", "acSisBanco", "acSisTiemposDeEntrega"});
    agregar(submenu(configuracion, QStringLiteral("Estatus")), {"acSisEstatus", "acSisEstatusOrden"});
    agregar(configuracion, {"acSisPuerto", "acSisFormaDePago", "acSisFormaDeEnvio", "acSisPlan", "acSisGasto", "-",
                            "acSisTLote", "-", "acSisUsuario", "acSisRole"});
    agregar(submenu(sistema, QStringLiteral("Geografía")),
            {"acSisPais", "acSisEstado", "acSisCiudad", "acSisZip", "-", "acSisZona", "acSisSubZona"});
    agregar(sistema, {"-", "dxBarButton2"});

    agregar(principal(QStringLiteral("Compras"), "dxCompras"),
            {"acCompSuplidor", "acCompSCategoria", "-", "acCompCargoBalanceCxp", "acCompOrdenDeCompra",
             "acCompReciboDeMercancia", "acCompDevolucionDeCompra", "acCompReciboDePago", "acCompSuplidorNC",
             "acCompSuplidorND", "-", "acCompNotificacionDeOrdenes", "-", "acCompOtrosContacto"});

    agregar(principal(QStringLiteral("Ventas"), "dxVentas"), {"acVentCliente",
                                                              "-",
                                                              "acVentCCategoria",
                                                              "acVentCSubCategoria",
                                                              "-",
                                                              "acVentVendedor",
                                                              "acVentCobrador",
                                                              "-",
                                                              "acVentCargoBalanceCxc",
                                                              "acVentCotizacion",
                                                              "acVentOrdenDeVenta",
                                                              "acVentFacturacion",
                                                              "acVentPuntoDeVenta",
                                                              "acVentConduce",
                                                              "acVentDevolucionDeVenta",
                                                              "acVentDevolucionDeVentaInvendible",
                                                              "acVentReciboDeIngreso",
                                                              "acVentClienteNC",
                                                              "acVentClienteND",
                                                              "acVentChequeDevuelto",
                                                              "acVentRutaDeCobro",
                                                              "-",
                                                              "acVentAprobacionDeOrdenes",
                                                              "-",
                                                              "acVentFDescuento",
                                                              "acVentIDescuento",
                                                              "acVentFIncremento",
                                                              "-",
                                                              "acVentVentasPerdidas"});

    agregar(principal(QStringLiteral("Inventario"), "dxInventario"),
            {"acInvProducto", "acInvFabricante", "acInvMarca", "acInvClase", "acInvPCategoria", "acInvFamilia",
             "acInvOferta", "acInvTamano", "-", "acTalTipoDeArticulo", "-", "acInvAjusteDeEntrada",
             "acInvAjusteDeSalida", "-", "acInvRegistroDeConteo"});

    QMenu *almacen = principal(QStringLiteral("Almacén"), "dxAlmacen");
    agregar(almacen, {"acAlmTransportista", "-", "acVentNotificacionFacturasPendientesDeVerificacion", "-",
                      "acAlmDespachoVerificacion", "acAlmDespachoTransportista", "-", "acInvSalidaDeAlmacen"});

    agregar(principal(QStringLiteral("Taller"), "dxTaller"), {"acTalTicket"});

    agregar(principal(QStringLiteral("Consultas"), "dxConsultas"),
            {"acConsCxp", "acConsCxc", "acConsInventario", "-", "acConsOrdenes", "acConsTicket", "-",
             "acConsPedidosDelDia"});

    agregar(principal(QStringLiteral("Procesos"), "dxProcesos"),
            {"acSisContabilizar", "-", "acSisActualizarEstadistica", "-", "acSisMasivoDeClientes", "-", "acSisDatosNCF",
             "-", "dxBarButton115"});

    // Two menus carry the caption "Reportes" and are told apart by name: this one holds catalogue
    // entries such as the explorer by module, the next one the single report windows. Both start
    // hidden, below.
    agregar(principal(QStringLiteral("Reportes"), "dxReportesCatalogo"),
            {"acRepExplorador", "-", "acRepCompras", "acRepVentas", "acRepInventario"});

    QMenu *reportes = principal(QStringLiteral("Reportes"), "dxReportesVentanas");
    agregar(reportes, {"dxLExplorador", "-"});
    QMenu *compras = submenu(reportes, QStringLiteral("Compras"), "dxRCompras");
    agregar(compras, {"acRCompDiarioDeCompra"});
    agregar(submenu(compras, QStringLiteral("Saldo por antiguedad")),
            {"acRCompConsolidadoEnMonedaBase", "acRCompEnMonedaOriginal", "acRCompALaFecha", "-",
             "acRCompDescuentosPorProntoPago"});
    agregar(compras, {"acRCompPagosPorSuplidor", "-", "acRCompGestionDeCompras", "-", "acRCompMercanciaPorLlegar", "-",
                      "acRCompListadoDeSuplidores"});
    QMenu *ventas = submenu(reportes, QStringLiteral("Ventas"), "dxRVentas");
    agregar(submenu(ventas, QStringLiteral("Diarios de venta")),
            {"acRVentDiariosDeVenta", "-", "acRVentPorProducto", "acRVentPorVendedor"});
    agregar(submenu(ventas, QStringLiteral("Saldo por antiguedad")),
            {"acRVentConsolidadoEnMonedaBase", "acRVentEnMonedaOriginal", "acRVentALaFecha"});
    agregar(submenu(ventas, QStringLiteral("Ventas")), {"acRVentVentasPorMarca", "acRVentVentasPorProducto"});
    agregar(ventas, {"acRVentCotizadoVsFactura", "-", "acRVentCuadreDeCaja", "-", "acRVentRankingDeClientes"});
    agregar(submenu(ventas, QStringLiteral("Resúmenes")), {"acRVentGeneral", "acRVentGeneralPorVendedor"});
    agregar(ventas, {"acRVentClientesPorProducto", "acRVentIngresosPorVendedor", "-", "acRVentListadoDeClientes", "-",
                     "acRVentPlanesPagoComision"});
    agregar(submenu(reportes, QStringLiteral("Inventario"), "dxRInventario"),
            {"acRInvDiariosDeInventario", "-", "acRInvListadoDeCosto", "acRInvListadoDePrecio", "-",
             "acRInvInventarioALaFecha"});
    agregar(submenu(reportes, QStringLiteral("Taller"), "dxRTaller"), {"acRTallListadoDeTicketPorEstatus"});

    agregar(principal(QStringLiteral("Ventanas"), "dxVentanas"),
            {"dxCerrarTodas", "-", "dxCascada", "dxMosaicoHorizontal", "dxMosaicoVertical"});
    agregar(principal(QStringLiteral("Ayuda"), "dxAyuda"), {"dxBarButton99"});

    // Shown once the role is applied.
    for (const char *menu : {"dxAlmacen", "dxReportesCatalogo", "dxReportesVentanas"})
        acciones_.value(QLatin1String(menu))->setVisible(false);
}

void TfmMain::crearBarraDePanel() {
    QToolBar *barra = addToolBar(QStringLiteral("Panel"));
    barra->setObjectName(QStringLiteral("dxPanel"));
    barra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // The cash count keeps its own caption on the bar and follows its action's state.
    QAction *cuadre = agregarManejador("dxCuadreDeCaja", QStringLiteral("Cuadre de Caja"), nullptr);
    // Must already be registered by crearAcciones, since both connections below use it without a
    // test.
    QAction *accionCuadre = acciones_.value(QStringLiteral("acRVentCuadreDeCaja"));
    // The bar's button only passes the click on, so the window opens by the original action's id,
    // and a disabled original ignores the click.
    connect(cuadre, &QAction::triggered, accionCuadre, &QAction::trigger);
    // The button itself is the context object, so the connection ends with it. Each setEnabled or
    // setVisible that really changes the original, as when a role is applied, copies both states
    // here.
    connect(accionCuadre, &QAction::changed, cuadre, [cuadre, accionCuadre] {
        cuadre->setEnabled(accionCuadre->isEnabled());
        cuadre->setVisible(accionCuadre->isVisible());
    });
    bool primero = true;
    // The bar uses the same action objects as the menus, so a right applied to
    // acVentVentasPerdidas, for one, changes its menu entry and its button together. A separator
    // goes before each button but the first.
    for (const char *n : {"dxDimensiones", "dxCentroDeComando", "dxMisFavoritos", "acSisInbox", "acSisListaDeTarea",
                          "dxCuadreDeCaja", "acVentVentasPerdidas", "dxCerrarPantalla"}) {
        if (!primero) barra->addSeparator();
        primero = false;
        barra->addAction(acciones_.value(QLatin1String(n)));
    }
}

void TfmMain::crearBarraDeEstado() {
    struct Forma {
        int ancho;
        bool centrado;
    };
    // Width in pixels and centring of the ten panels, by position. Positions 5 to 8 are centred
    // and hold the labelled values SERIE, DN, PECF and AICF; the order must match the texts in
    // MostrarBarraDeEstado.
    const Forma formas[] = {{50, false}, {50, false}, {100, false}, {200, false}, {200, false},
                            {60, true},  {50, true},  {65, true},   {65, true},   {50, false}};
    for (int i = 0; i < 10; ++i) {
        auto *l = new QLabel(statusBar());
        // Named Panel0 to Panel9, the same numbers that Panel(i) takes.
        l->setObjectName(QStringLiteral("Panel%1").arg(i));
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setFixedWidth(formas[i].ancho);
        if (formas[i].centrado) l->setAlignment(Qt::AlignCenter);
        statusBar()->addWidget(l);
        paneles_ << l;
    }
}

// Null for a name that is not registered; callers test it, as EjecutarAccion does.
QAction *TfmMain::Accion(const QString &nombre) const { return acciones_.value(nombre); }

// An index outside the list gives a null label from value(), and so an empty text instead of a
// failure.
QString TfmMain::Panel(int i) const { return paneles_.value(i) ? paneles_.value(i)->text() : QString(); }

// Null when no window of that class was stored. With several of one class, the one shown last is
// found, since each insert replaces the previous entry.
QWidget *TfmMain::Instancia(const QString &clase) const { return instancias_.value(clase).data(); }

// --- Creation, first paint and shutdown ---

void TfmMain::FormCreate() {
    // A cancelled session leaves the window bare, without texts or rights. When AplicarRol returns
    // false it has already started a new login, which does its own refresh, so nothing more is
    // done here.
    if (TDM::instance().SesionCancelada) return;
    MostrarBarraDeEstado();
    if (!AplicarRol()) return;
    NombresDeDocumentos();
    CerrarCentroAlSalir = false;
}

// Only watches: the event always goes on to the base class, so the first paint is not swallowed.
// The flag is raised before the call is queued, so a second paint arriving meanwhile does not
// queue another.
bool TfmMain::eventFilter(QObject *objeto, QEvent *evento) {
    if (!pintado_ && objeto == area_->viewport() && evento->type() == QEvent::Paint) {
        // Once only; the windows open after the paint, not inside it.
        pintado_ = true;
        QMetaObject::invokeMethod(this, &TfmMain::FormPaint, Qt::QueuedConnection);
    }
    return QMainWindow::eventFilter(objeto, evento);
}

// Runs once, queued by the first paint. The start window opens first and the favourites after it,
// so the favourites end in front; an id of 0 means the user has no start window.
void TfmMain::FormPaint() {
    TDM &dm = TDM::instance();
    if (dm.SesionCancelada) return;
    if (dm.Sesion.IdVentanaDeInicio > 0) AbrirVentana(dm.Sesion.IdVentanaDeInicio);
    abrirFavoritosSiHay();
}

// Counts the favourites of type 'V' of the current user. The user name travels as a bound value,
// so quotes in it do not alter the query, and a result without a number counts as 0.
int TfmMain::qrMisFavoritos() {
    return TDM::instance()
        .Velmar()
        .valor(QStringLiteral(
                   "select Count(*) as Cantidad from MisFavoritos\r\nwhere Usuario = :Usuario\r\nand Tipo = 'V'"),
               {{"Usuario", TDM::instance().Sesion.Usuario}})
        .toInt();
}

void TfmMain::abrirFavoritosSiHay() {
    // The check for an open window is needed because dxMisFavoritosClick is a toggle: called with
    // the favourites already open, it would close them.
    if (qrMisFavoritos() > 0 && !hija(QStringLiteral("TfmMisFavoritos"))) dxMisFavoritosClick();
}

void TfmMain::closeEvent(QCloseEvent *evento) {
    // As a multiple-document frame does: every child is asked first, and one refusal keeps the program running.
    // Refused until then, so an error that escapes while asking (shown by the application) keeps it running too.
    evento->ignore();
    // The windows that agreed (and may have cancelled their documents for it) go back to work when the
    // close does not happen.
    QList<QPointer<QWidget>> conformes;
    // Takes back the consent of the windows that gave it. Each pointer is tested because some may
    // already be closed or destroyed when FormCloseQuery gives up halfway. The cast by reference
    // cannot fail, as only windows that passed the same cast are in the list.
    const auto abandonar = [&conformes] {
        for (const QPointer<QWidget> &w : conformes)
            if (w && !w->isHidden()) dynamic_cast<VentanaConCierre &>(*w).CierreAbandonado();
    };
    try {
        // This pass only asks. With three windows where the third refuses, the first two are told
        // the close was abandoned, and none has been closed yet.
        for (QMdiSubWindow *s : hijas()) {
            // Windows without this interface are not asked here; they can still refuse when
            // cerrarTodas closes them.
            auto *ventana = dynamic_cast<VentanaConCierre *>(s->widget());
            if (!ventana) continue;
            if (!ventana->FormCloseQuery()) return abandonar();
            conformes << s->widget();
        }
    } catch (...) {
        // The consents are withdrawn before the error goes on its way; the event is still marked
        // as ignored, so the program stays open.
        abandonar();
        throw;
    }
    if (!FormCloseQuery()) return abandonar();
    evento->accept();
}

// The second half of closing: here the children really close. On false some of them may already be
// gone, and closeEvent then restores only those still shown.
bool TfmMain::FormCloseQuery() {
    try {
        // A child that refused its close keeps the program running.
        return cerrarTodas();
    } catch (const std::exception &) {
        // So does a child that fails while closing.
        return false;
    }
}

// --- The dispatcher ---

QString TfmMain::NombreDeClase(const QObject *ventana) {
    // No window gives an empty name, which matches no class in the registry or in the searches
    // below.
    if (!ventana) return {};
    // Windows that one class serves under several names (the catalogues) name themselves.
    if (const QVariant propia = ventana->property("NombreDeClase"); propia.isValid()) return propia.toString();
    const QString nombre = QString::fromLatin1(ventana->metaObject()->className());
    // Cuts the namespace off: in "velmar::TfmInbox" the last colon is at index 7, so the name
    // starts at 8. Without a colon lastIndexOf gives -1 and the whole text is kept. A class
    // lacking Q_OBJECT would report its base's name.
    return nombre.mid(nombre.lastIndexOf(u':') + 1);
}

QList<QMdiSubWindow *> TfmMain::hijas() const {
    // Position 0 is the one in front.
    QList<QMdiSubWindow *> r = area_->subWindowList(QMdiArea::StackingOrder);
    // Qt lists the stacking order from the bottom up, so the list is turned round.
    std::reverse(r.begin(), r.end());
    return r;
}

// With several windows of one class, returns the one nearest the front. It changes nothing, unlike
// VentanaAbierta, which also activates what it finds.
QMdiSubWindow *TfmMain::hija(const QString &clase) const {
    for (QMdiSubWindow *s : hijas())
        if (NombreDeClase(s->widget()) == clase) return s;
    return nullptr;
}

// Finds a window and brings it forward. The result is its position before that, counted from 1 so
// that 0 can mean "not open": a window third from the front has i = 2 and returns 3.
int TfmMain::VentanaAbierta(const QString &clase) {
    const QList<QMdiSubWindow *> lista = hijas();
    for (int i = 0; i < lista.size(); ++i) {
        QMdiSubWindow *s = lista[i];
        if (NombreDeClase(s->widget()) != clase) continue;
        // Restored first, so that it does not come forward as a mere title bar.
        if (s->isMinimized()) s->showNormal();
        area_->setActiveSubWindow(s);
        s->raise();
        return i + 1;
    }
    return 0;
}

// For a window its caller has already built. It gets a temporary record holding only class and
// title, so it goes through the same steps as those the dispatcher creates.
void TfmMain::MostrarVentanaHija(QWidget *ventana) {
    if (!ventana) return;
    Ventana registro;
    registro.clase = NombreDeClase(ventana);
    registro.titulo = ventana->windowTitle();
    mostrarHija(ventana, registro);
}

void TfmMain::mostrarHija(QWidget *ventana, const Ventana &registro) {
    if (!ventana) return;
    // A title the window gave itself wins over the one in the registry.
    if (ventana->windowTitle().isEmpty()) ventana->setWindowTitle(registro.titulo);
    // The area wraps the window in a frame that becomes its parent, so from here on the frame owns
    // it.
    QMdiSubWindow *s = area_->addSubWindow(ventana, banderasDeMarco(*ventana));
    // Closing destroys the frame and the window inside it, not just hides them; whoever keeps a
    // pointer to either must expect it to die.
    s->setAttribute(Qt::WA_DeleteOnClose);
    cerrarConSuMarco(*ventana);
    ventana->show();
    s->show();
    // A window that keeps no placement of its own still opens where it can be seen whole.
    if (!ventana->findChild<Colocacion *>(QString(), Qt::FindDirectChildrenOnly)) Colocacion::dentroDelArea(*s);
    // The edges of a fixed frame do not stretch it: its minimum and maximum are its size.
    if (marcoPedido(*ventana) == MarcoDeVentana::FijoSinIconos) s->setFixedSize(s->size());
    // Activated only after the size and place are settled, so listeners to the activation see the
    // window in its final frame.
    area_->setActiveSubWindow(s);
    if (guardaInstancia(registro.id)) instancias_.insert(registro.clase, ventana);
}

// Creates the dialog, runs it and deletes it before returning. The guarded pointer is needed
// because a dialog may delete itself on closing, and a second delete would then corrupt memory. An
// object that is not a dialog is deleted without being shown.
void TfmMain::ejecutarModal(const Ventana &registro) {
    QPointer<QWidget> ventana = registro.crear(this);
    if (auto *dialogo = qobject_cast<QDialog *>(ventana.data())) {
        if (dialogo->windowTitle().isEmpty()) dialogo->setWindowTitle(registro.titulo);
        Mensajes::ejecutar(*dialogo);
    }
    delete ventana.data(); // null when the dialog freed itself
}

void TfmMain::AbrirVentana(int IdVentana) {
    // A favourite or the start window may name a window the role no longer grants: its action
    // decides before one is opened. One already open is only brought forward (it checks itself).
    bool negado = false;
    // An id without a catalogue action is not held back here, since there is no state to consult;
    // a disabled action counts as refused.
    for (const DefinicionAccion &d : accionesPrincipales())
        if (d.id == IdVentana) {
            const QAction *a = acciones_.value(QLatin1String(d.nombre));
            negado = a && !a->isEnabled();
            break;
        }
    // The main window draws nothing while windows are created, so a new child shows in one repaint.
    auto bloqueo = std::optional(sinDibujar(*this));
    // An unknown id, or a record with no function to create its window, does nothing and shows no
    // message.
    const Ventana *v = registro_.porId(IdVentana);
    if (!v || !v->crear) return;
    // VentanaAbierta also brings the window forward, so this line already does the work when one
    // is open. Modal and HijaNueva never look, because the test stops before the call. A refused
    // window that is open therefore just comes to the front, while a closed one ends in the
    // message below.
    const bool abierta =
        (v->apertura == Apertura::Hija || v->apertura == Apertura::ModalSiNoAbierta) && VentanaAbierta(v->clase) > 0;
    if (negado && !abierta) {
        // Drawing is released before a message or a dialog appears; both wait for the user, and
        // the main window would stay frozen behind them.
        bloqueo.reset();
        return Derechos::AccesoNegado();
    }
    switch (v->apertura) {
    case Apertura::Modal:
        bloqueo.reset();
        ejecutarModal(*v);
        break;
    case Apertura::ModalSiNoAbierta:
        if (abierta) break;
        bloqueo.reset();
        ejecutarModal(*v);
        break;
    // Opens one more window at each call, even with others of its class open.
    case Apertura::HijaNueva:
        mostrarHija(v->crear(this), *v);
        break;
    case Apertura::Hija:
        if (!abierta) mostrarHija(v->crear(this), *v);
        break;
    }
}

// Opens by class name instead of by id and creates a new window each time, so a caller that wants
// a single one looks with hija() first, as dxMisFavoritosClick does.
void TfmMain::abrirPorClase(const QString &clase) {
    const Ventana *v = registro_.porClase(clase);
    if (!v || !v->crear) return;
    if (v->apertura == Apertura::Modal)
        ejecutarModal(*v);
    else
        mostrarHija(v->crear(this), *v);
}

void TfmMain::AbrirExploradorDeReportes(int IdModulo) {
    const auto bloqueo = sinDibujar(*this);
    const QString clase = QStringLiteral("TfmRepExplorer");
    // An explorer already open is only brought forward; its filter stays as the user left it.
    if (VentanaAbierta(clase) > 0) return;
    const Ventana *v = registro_.porClase(clase);
    if (!v || !v->crear) return;
    const QStringList modulos{QStringLiteral("Compras"), QStringLiteral("Ventas"), QStringLiteral("Inventario"),
                              QStringLiteral("Contabilidad"), QStringLiteral("Nómina")};
    // The list follows the ids: 701 gives index 0, Compras, and 704 gives index 3, Contabilidad.
    // An id outside 701 to 705 gives an empty text.
    const QString modulo = modulos.value(IdModulo - 701);
    QWidget *ventana = v->crear(this);
    if (!ventana) return;
    // The combo is found by object name, so the explorer's class need not be known here. A module
    // missing from it makes findText return -1, which leaves no item selected.
    if (auto *filtro = ventana->findChild<QComboBox *>(QStringLiteral("cmbFiltro")))
        filtro->setCurrentIndex(filtro->findText(modulo));
    // Called explicitly because a combo signals no change when the index was already the wanted
    // one, and done before showing, so the window appears already filtered. The lookup skips a
    // window that lacks the method.
    if (ventana->metaObject()->indexOfMethod("cmbFiltroChange()") >= 0)
        QMetaObject::invokeMethod(ventana, "cmbFiltroChange");
    mostrarHija(ventana, *v);
}

// Runs an action by name under the current rights. An unknown name and a disabled action get the
// same refusal and false; true says only that the action was triggered, not that a window opened.
bool TfmMain::EjecutarAccion(const QString &nombre) {
    QAction *a = Accion(nombre);
    if (!a || !a->isEnabled()) {
        Derechos::AccesoNegado();
        return false;
    }
    a->trigger();
    return true;
}

// --- Session, status bar and rights ---

void TfmMain::MostrarBarraDeEstado() {
    TDM &dm = TDM::instance();
    if (dm.SesionCancelada) return;
    const Sesion &s = dm.Sesion;
    // In the order of the labels made by crearBarraDeEstado: position 5 shows "SERIE: " plus its
    // value, and the last is left blank. Both lists and the loop's limit of 10 change together.
    const QString textos[] = {s.CompaniaPrefijo,
                              s.SucursalNC,
                              s.Usuario,
                              s.CompaniaNombre,
                              s.SucursalNombre,
                              QStringLiteral("SERIE: ") + s.ncf_Serie,
                              QStringLiteral("DN: ") + s.ncf_DN,
                              QStringLiteral("PECF: ") + s.ncf_PECF,
                              QStringLiteral("AICF: ") + s.ncf_AICF,
                              QString()};
    for (int i = 0; i < 10; ++i)
        paneles_[i]->setText(textos[i]);
}

// Names without an action are skipped, so a set of states may mention entries this window lacks.
// Registered menus are in the map too, and one state hides a whole menu.
void TfmMain::aplicar(const QMap<QString, EstadoAccion> &estados) {
    for (auto i = estados.cbegin(); i != estados.cend(); ++i) {
        QAction *a = acciones_.value(i.key());
        if (!a) continue;
        a->setEnabled(i->habilitada);
        a->setVisible(i->visible);
    }
}

// Refreshes the rights from the role in the session. False means the role could not be read and a
// new login was launched from here, so the caller must stop; a cancelled session returns true with
// nothing changed.
bool TfmMain::AplicarRol() {
    TDM &dm = TDM::instance();
    if (dm.SesionCancelada) return true;
    // Back to the starting states first, so that nothing granted by the previous role outlives a
    // change of user.
    aplicar(Derechos::EstadosIniciales());
    const std::optional<Rol> rol = Derechos::LeerRol(dm.Velmar(), dm.Sesion.IdRol);
    if (!rol) {
        Mensajes::advertencia(
            QStringLiteral("Se registro un conflicto con el Rol de este usuario.\r\nVerifique el mismo."));
        // This login calls AplicarRol again for the new user and continues with the centre and the
        // favourites. The false below keeps the outer caller from repeating those steps.
        dxSisIniciarSessionClick();
        return false;
    }
    qrRole = *rol;
    Derechos::CopiarBanderas(*rol, dm.Sesion);
    // Walks the table of member pointers: each pair names a field here and its source in the role,
    // so one assignment copies all the strings, such as eVentas from eVentas.
    for (const auto &[principal, deRol] : cadenasDelRol)
        this->*principal = (*rol).*deRol;
    aplicar(Derechos::Estados(*rol));
    return true;
}

// These captions come from the document names rather than the catalogue, so they are set again
// after a branch change. The three actions must exist in the catalogue, as the pointers are used
// without a test.
void TfmMain::NombresDeDocumentos() {
    TDM &dm = TDM::instance();
    acciones_.value(QStringLiteral("acVentPuntoDeVenta"))->setText(dm.NombreDocumento(27));
    acciones_.value(QStringLiteral("acVentFacturacion"))->setText(dm.NombreDocumento(4));
    acciones_.value(QStringLiteral("acVentOrdenDeVenta"))->setText(dm.NombreDocumento(12));
}

// One open window outside the list is enough to refuse, minimised ones included. With only
// TfmInbox and TfmListaDeTareas open, the change is allowed.
bool TfmMain::PuedeCambiarSucursal() const {
    for (QMdiSubWindow *s : hijas())
        if (!ventanasDeTrabajo.contains(NombreDeClase(s->widget()))) return false;
    return true;
}

void TfmMain::terminarPrograma() { TDM::instance().TerminarPrograma(); }

void TfmMain::dxSisIniciarSessionClick() {
    const QList<QMdiSubWindow *> lista = hijas();
    // Stricter than a branch change: even the favourites or the task list must be closed, and only
    // the command centre may remain, alone.
    const bool libre = lista.isEmpty() || (lista.size() == 1 && NombreDeClase(lista.first()->widget()) ==
                                                                    QLatin1String("TfmCentroDeComando"));
    if (!libre) {
        Mensajes::informacion(cerrarVentanasPrimero);
        return;
    }
    TDM &dm = TDM::instance();
    if (!dm.IniciarSesion(false)) return; // the program is ending
    MostrarBarraDeEstado();
    // On false, the login started inside AplicarRol has taken over, and going on would repeat its
    // work.
    if (!AplicarRol()) return;
    dm.CrearParametrosReporte();
    // Tested first because the click is a toggle and would close a centre already open.
    if (!hija(QStringLiteral("TfmCentroDeComando"))) dxCentroDeComandoClick();
    abrirFavoritosSiHay();
}

// Looks for the connection file of a company and branch, the newer style of name before the plain
// one: for 1 and 12, Velmar_1_12.UDL and then Velmar112.UDL. An empty result tells the caller to
// keep the present connection.
QString TfmMain::ArchivoDeEnlace(const QString &carpeta, int IdCompania, int IdSucursal) {
    // The name with separators first: without them company 1 branch 12 and company 11 branch 2 collide.
    const QString nombres[] = {QStringLiteral("Velmar_%1_%2.UDL").arg(IdCompania).arg(IdSucursal),
                               QStringLiteral("Velmar%1%2.UDL").arg(IdCompania).arg(IdSucursal)};
    for (const QString &nombre : nombres) {
        const QString ruta = QDir(carpeta).filePath(nombre);
        if (QFileInfo(ruta).isFile()) return ruta;
    }
    return {};
}

// Changes company and branch in a fixed order: choose, connect, load the session, then refresh
// what depends on it. The status bar, rights and names all read the session, so none may run
// before CargarSesion.
void TfmMain::dxDimensionesClick() {
    if (!PuedeCambiarSucursal()) {
        Mensajes::informacion(cerrarVentanasPrimero);
        return;
    }
    TDM &dm = TDM::instance();
    {
        // The inner block destroys the dialog before the connection may change. Its result is not
        // consulted: the steps below go by the ids found in the session afterwards.
        TfmCambioCiaSucursal selector(dm, this);
        Mensajes::ejecutar(selector);
    }
    const QString enlace = ArchivoDeEnlace(dm.CarpetaPrograma, dm.Sesion.IdCompania, dm.Sesion.IdSucursal);
    // Without a file for this branch the current database stays in use. A connection that fails
    // ends the program, since the session already names the new branch.
    if (!enlace.isEmpty() && !dm.Conectar(enlace)) {
        Mensajes::informacionAbortar(
            QStringLiteral("No fue posible accesar a la base de datos.\r\nComuniquese con su administrador.\r\n"));
        terminarPrograma();
        return;
    }
    const QList<QSqlRecord> filas = dm.qrUsuarioDependencias(dm.Sesion.IdCompania, dm.Sesion.IdSucursal);
    // Exactly one row must match the user, company and branch; none or several leave no definite
    // session to load, and the program ends.
    if (filas.size() != 1) {
        Mensajes::error(QStringLiteral("No fue posible iniciar la sessión."));
        terminarPrograma();
        return;
    }
    dm.CargarSesion(filas.first());
    MostrarBarraDeEstado();
    if (!AplicarRol()) return;
    NombresDeDocumentos();
    dm.CrearParametrosReporte();
    if (!hija(QStringLiteral("TfmCentroDeComando"))) dxCentroDeComandoClick();
    abrirFavoritosSiHay();
}

// Changes the session while windows stay open: it neither checks nor closes them, and opens
// neither the centre nor the favourites. If the new login does not go through, bar and rights keep
// their state.
void TfmMain::IniciarSesionPorTransaccion() {
    if (!TDM::instance().ReiniciarSesion(false)) return;
    MostrarBarraDeEstado();
    AplicarRol();
}

// --- Panel bar and menu handlers ---

void TfmMain::dxCentroDeComandoClick() {
    // Works as a toggle. The button is disabled during either movement, so a second click cannot
    // start the opposite one before the first ends.
    QAction *boton = acciones_.value(QStringLiteral("dxCentroDeComando"));
    if (QMdiSubWindow *centro = hija(QStringLiteral("TfmCentroDeComando"))) {
        // The centre enables the button again when its slide ends.
        boton->setEnabled(false);
        QMetaObject::invokeMethod(centro->widget(), "Cerrar");
        return;
    }
    const Ventana *v = registro_.porClase(QStringLiteral("TfmCentroDeComando"));
    if (!v || !v->crear) return;
    // Disabled only once the window is known to be creatable; before the test, a missing record
    // would leave the button disabled with no centre to enable it.
    boton->setEnabled(false);
    mostrarHija(v->crear(this), *v);
}

void TfmMain::dxCerrarPantallaClick() {
    // The window closed next may be the centre itself, in the middle of the slide whose end would
    // have enabled the button.
    acciones_.value(QStringLiteral("dxCentroDeComando"))->setEnabled(true);
    // With no child left, the same button closes the main window and so the program, through the
    // questions of closeEvent.
    if (QMdiSubWindow *activa = area_->currentSubWindow())
        activa->close();
    else
        close();
}

void TfmMain::dxCerrarTodasClick() { cerrarTodas(); }

bool TfmMain::cerrarTodas() {
    // From the last position to the first.
    bool todas = true;
    // The list is a copy, so closing does not disturb the loop. A refusal does not stop it: the
    // remaining windows are still closed, and false reports that at least one stayed.
    for (QMdiSubWindow *s : area_->subWindowList(QMdiArea::StackingOrder))
        if (!s->close()) todas = false;
    return todas;
}

// Goes through closeEvent, so leaving by the menu asks the same questions as the window's own
// close button.
void TfmMain::dxBarButton2Click() { close(); }

// A toggle: closes the favourites if open, otherwise opens them. Code that only wants them open
// must check first, as abrirFavoritosSiHay does.
void TfmMain::dxMisFavoritosClick() {
    if (QMdiSubWindow *favoritos = hija(QStringLiteral("TfmMisFavoritos")))
        favoritos->close();
    else
        abrirPorClase(QStringLiteral("TfmMisFavoritos"));
}

void TfmMain::dxLExploradorClick() { abrirPorClase(QStringLiteral("TfmExploradorDeReportes")); }

void TfmMain::dxBarButton99Click() { abrirPorClase(QStringLiteral("TfmDlgAcercaDe")); }

void TfmMain::dxBarButton115Click() {
    // This action is opened by class and does not pass through the dispatcher's check, so it takes
    // its permission from the state of acSisDatosNCF.
    if (!acciones_.value(QStringLiteral("acSisDatosNCF"))->isEnabled()) {
        Derechos::AccesoNegado();
        return;
    }
    abrirPorClase(QStringLiteral("TfmActualizarRNC"));
}

// Horizontal stacks full-width strips, vertical sets full-height columns side by side. For three
// windows in an area of 900 by 600, the first gives heights of 200 at 0, 200 and 400, the second
// widths of 300 at 0, 300 and 600. Hidden and minimised windows keep their place.
void TfmMain::mosaico(Qt::Orientation orientacion) {
    QList<QMdiSubWindow *> lista;
    for (QMdiSubWindow *s : area_->subWindowList())
        if (s->isVisible() && !s->isMinimized()) lista << s;
    // Also guards the divisions by n below.
    if (lista.isEmpty()) return;
    const QRect r = area_->viewport()->rect();
    const int n = int(lista.size());
    for (int i = 0; i < n; ++i) {
        // Takes a maximised window out of that state first, so that the geometry set next is the
        // one it shows.
        lista[i]->showNormal();
        if (orientacion == Qt::Horizontal) {
            // Whole division: a height of 1000 for three windows gives 333 each and leaves one
            // pixel free at the bottom.
            const int alto = r.height() / n;
            lista[i]->setGeometry(0, i * alto, r.width(), alto);
        } else {
            const int ancho = r.width() / n;
            lista[i]->setGeometry(i * ancho, 0, ancho, r.height());
        }
    }
}

} // namespace velmar
