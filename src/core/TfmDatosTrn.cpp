/*
 * Drives a document entry window: its bar of actions, its mode (new, changing or viewing), its
 * keys, its focus and the search for saved documents. An action, clicked or called by key, first
 * takes what the focused control shows, then runs its handler, which usually ends in terminar() to
 * set the mode and go back to the first control. PonerModo keeps the mode, the enabled items and
 * the colours in step. The last focused control is followed all the time, so the focus can return
 * to it after a click on the bar.
 */
#include "TfmDatosTrn.h"
#include "TomaDelFoco.h"

#include "ArchivoDiseno.h"
#include "CajaCodigo.h"
#include "Colocacion.h"
#include "Conexion.h"
#include "ConjuntoDatos.h"
#include "Derechos.h"
#include "Dialogos.h"
#include "EnlaceDatos.h"
#include "LimiteDeCaracteres.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmDlgComentario.h"
#include "TfmDlgFiltro.h"
#include "TfmDlgMisFavoritos.h"
#include "VentanaEnArea.h"
#include "VistaPreviaDeTeclas.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>
#include <utility>

namespace velmar {

TfmDatosTrn::TfmDatosTrn(TDM &tdm, QWidget *padre)
    : QWidget(padre), dxBarMenu(new QToolBar(QStringLiteral("Menu"), this)), lblTitulo(new QLabel(this)), tdm_(tdm) {
    // Closing deletes the window, so it has to be created with new, and code that may close it
    // must check that it still exists before going on.
    setAttribute(Qt::WA_DeleteOnClose);
    cerrarConSuMarco(*this);
    // Opens maximised; these are its bounds when the user restores it.
    new Colocacion(*this, Colocacion::Inicio::Maximizada, QRect(0, 0, 813, 530));
    pintarFondo(*this, tdm_.ColorMantenimientos);
    // The window keeps its own copies of the colours; colorDe and ColorearControles read these and
    // not the shared ones.
    ColorConsulta = tdm_.ColorConsulta;
    ColorModifica = tdm_.ColorModifica;
    ColorAgrega = tdm_.ColorAgrega;
    dxBarMenu->setObjectName(QStringLiteral("dxBarMenu"));
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont negrita = lblTitulo->font();
    negrita.setBold(true);
    lblTitulo->setFont(negrita);
    // The bar's items, on it or put there by a window, by their keys or clicked: what the focused
    // box or cell shows is taken first, and one that refuses stops the item. "Cancelar" drops it.
    auto fueraDeBarra = [this](const char *nombre, const char *titulo, const QKeySequence &tecla,
                               std::function<void()> manejador, bool tomar = true) {
        // The item belongs to the window but is not on the bar yet. FormKeyDown looks only at the
        // bar's items, so its key does nothing until PonerEnBarra adds it.
        auto *a = new QAction(QString::fromUtf8(titulo), this);
        a->setObjectName(QString::fromLatin1(nombre));
        a->setShortcut(tecla);
        // The window dispatches its keys itself, so they work from any entry control.
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, [this, tomar, manejador = std::move(manejador)] {
            if (!tomar || tomarLoEnfocado(*this)) manejador();
        });
        return a;
    };
    auto item = [this, fueraDeBarra](const char *nombre, const char *titulo, const QKeySequence &tecla,
                                     std::function<void()> manejador, bool separar) {
        if (separar) dxBarMenu->addSeparator();
        QAction *a = fueraDeBarra(nombre, titulo, tecla, std::move(manejador));
        dxBarMenu->addAction(a);
        return a;
    };
    dxGrabar = item(
        "dxGrabar", "Grabar", Qt::Key_F12, [this] { sbGrabaryNuevoClick(); }, false);
    // Created with tomar off: a value the control would refuse must not stop the user from
    // cancelling.
    dxCancelar = fueraDeBarra(
        "dxCancelar", "Cancelar", {}, [this] { sbCancelarClick(); }, false);
    // Added directly, as item() would make it with tomar on.
    dxBarMenu->addAction(dxCancelar);
    dxEditar = item(
        "dxEditar", "Editar", Qt::Key_F2, [this] { sbModificarClick(); }, true);
    dxAnular = item(
        "dxAnular", "Anular", Qt::Key_F6, [this] { sbAnularClick(); }, true);
    dxImprimir = item(
        "dxImprimir", "Imprimir", Qt::Key_F9, [this] { sbImprimirClick(); }, true);
    dxDesigner = item(
        "dxDesigner", "Documento", {}, [this] { dxDesignerClick(1); }, true);
    dxInfoTr = item(
        "dxInfoTr", "Información", {}, [this] { dxInfoTrClick(); }, true);
    dxMisFavoritos = item(
        "dxMisFavoritos", "Mis Favoritos", {}, [this] { dxMisFavoritosClick(); }, true);
    // The items from here on are only made ready, and a window puts the ones it needs on the bar.
    // Those with a key, such as dxDescuento with Ctrl+D, answer it only then.
    dxImprimirPorLote = fueraDeBarra("dxImprimirPorLote", "Por Lote", {}, [this] { dxImprimirPorLoteClick(); });
    dxPagares = fueraDeBarra("dxPagares", "Pagares", {}, [this] { dxPagaresClick(); });
    dxCotizacion = fueraDeBarra("dxCotizacion", "Cotizacion", {}, [this] { dxCotizacionClick(); });
    dxOrden = fueraDeBarra("dxOrden", "Orden", {}, [this] { dxOrdenClick(); });
    dxSaldar = fueraDeBarra("dxSaldar", "Saldar", {}, [this] { dxSaldarClick(); });
    dxAuto = fueraDeBarra("dxAuto", "Auto", {}, [this] { dxAutoClick(); });
    dxFactura = fueraDeBarra("dxFactura", "Factura", {}, [this] { dxFacturaClick(); });
    dxRecMerc = fueraDeBarra("dxRecMerc", "Rec. Merc.", {}, [this] { dxRecMercClick(); });
    dxTLiquidacion = fueraDeBarra("dxTLiquidacion", "Liquidación", {}, [this] { dxTLiquidacionClick(); });
    dxDescuento =
        fueraDeBarra("dxDescuento", "Descuento", QKeySequence(Qt::CTRL | Qt::Key_D), [this] { dxDescuentoClick(); });
    dxDesigner2 = fueraDeBarra("dxDesigner2", "Documento #2", {}, [this] { dxDesignerClick(2); });
    dxAsegurador =
        fueraDeBarra("dxAsegurador", "Asegurador", QKeySequence(Qt::CTRL | Qt::Key_A), [this] { dxAseguradorClick(); });
    dxCrearVesion = fueraDeBarra("dxCrearVesion", "Crear Version", {}, [this] { dxCrearVesionClick(); });
    dxEmail = fueraDeBarra("dxEmail", "Email", {}, [this] { dxEmailClick(); });
    dxDuplicar = fueraDeBarra("dxDuplicar", "Duplicar", {}, [this] { dxDuplicarClick(); });
    dxGuia = fueraDeBarra("dxGuia", "Guía", {}, [this] { dxGuiaClick(); });
    dxDesigner3 = fueraDeBarra("dxDesigner3", "Documento #3", {}, [this] { dxDesignerClick(3); });
    // Each stays off until VincularDisenador links a report to it.
    for (QAction *a : {dxDesigner, dxDesigner2, dxDesigner3})
        a->setEnabled(false);

    pnToolBar = new QWidget(this);
    pnToolBar->setObjectName(QStringLiteral("pnToolBar"));
    auto *botones = new QHBoxLayout(pnToolBar);
    // Makes a button on the older panel and returns it, so that the caller can still change it, as
    // is done to hide "sbLote".
    auto boton = [&](const char *nombre, const char *titulo, std::function<void()> manejador) {
        auto *b = new QToolButton(pnToolBar);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setText(QString::fromUtf8(titulo));
        connect(b, &QToolButton::clicked, this, [manejador] { manejador(); });
        botones->addWidget(b);
        return b;
    };
    // Through the bar's items, so they obey what the mode allows.
    boton("sbGrabaryNuevo", "Grabar+", [this] { dxGrabar->trigger(); });
    boton("sbCancelar", "Cancelar", [this] { dxCancelar->trigger(); });
    boton("sbModificar", "Editar", [this] { dxEditar->trigger(); });
    boton("sbAnular", "Anular", [this] { dxAnular->trigger(); });
    boton("sbImprimir", "Imprimir", [this] { dxImprimir->trigger(); });
    boton("sbLote", "Por lote", [this] { dxImprimirPorLoteClick(); })->setVisible(false);
    boton("btCerrar", "Cerrar", [this] { close(); });
    pnToolBar->setVisible(false);

    auto *caja = new QVBoxLayout(this);
    caja->addWidget(dxBarMenu);
    caja->addWidget(pnToolBar);
    caja->addWidget(lblTitulo);
    // FormKeyDown gets the control the key was meant for and answers true when it has used the
    // key.
    new VistaPreviaDeTeclas(*this, [this](QWidget *destino, int tecla, Qt::KeyboardModifiers mods) {
        return FormKeyDown(destino, tecla, mods);
    });
    // A click on an item gives the focus to the window's frame, where the window's keys are not
    // seen: once the item has run, the focus goes back inside. The bar's buttons are made as the
    // items are added, so a window's own items are covered too.
    connect(dxBarMenu, &QToolBar::actionTriggered, this, [this] { devolverFoco(); });
    // The signal covers the whole application, so it also reports focus changes in other windows.
    // The connection is kept so that the destructor can cut it.
    if (auto *app = qobject_cast<QApplication *>(QCoreApplication::instance()))
        enfoque_ = connect(app, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ahora) {
            // A widget is not its own ancestor, so focus on the window's frame is not remembered
            // either, and ultimoFoco_ keeps pointing at a control inside.
            if (!ahora || !isAncestorOf(ahora)) return;
            // A cell's editor dies with the cell: its grid is where the focus goes back to.
            for (QWidget *w = ahora; w && w != this; w = w->parentWidget())
                if (auto *vista = qobject_cast<QAbstractItemView *>(w->parentWidget());
                    vista && w == vista->viewport() && isAncestorOf(vista)) {
                    // A cell editor is a child of the grid's viewport. The climb from the focused
                    // widget reaches that viewport, and the grid that owns it is stored in place
                    // of the editor.
                    ultimoFoco_ = vista;
                    return;
                }
            ultimoFoco_ = ahora;
        });
    alActivarse(*this, [this] { FormActivate(); });
}

// The children go after this window's members: the focus they give up is no longer followed.
TfmDatosTrn::~TfmDatosTrn() { disconnect(enfoque_); }

// Runs a window's own action under the same rules as the bar's items: the focused value is taken
// first, or dropped when tomar is false. If the control refuses the value, the action does not run
// and the focus goes back to it.
void TfmDatosTrn::accionPropia(const std::function<void()> &accion, bool tomar) {
    // The action may close the window and so delete it; the guarded pointer turns null then and
    // the focus step is skipped.
    const QPointer<TfmDatosTrn> vivo(this);
    if (!tomar)
        soltarLoEnfocado(*this);
    else if (!tomarLoEnfocado(*this))
        return devolverFoco();
    accion();
    if (vivo) devolverFoco();
}

void TfmDatosTrn::conectarBoton(QAbstractButton *boton, std::function<void()> accion, bool tomar) {
    // The button is the context of the connection, so the connection ends with it.
    connect(boton, &QAbstractButton::clicked, boton, [boton, tomar, accion = std::move(accion)] {
        // The window is looked up at each click, by climbing the parents, so the button may sit in
        // any nested panel or be moved later. With no TfmDatosTrn above it, the action runs
        // plainly.
        for (QWidget *w = boton->parentWidget(); w; w = w->parentWidget())
            if (auto *ventana = qobject_cast<TfmDatosTrn *>(w)) return ventana->accionPropia(accion, tomar);
        accion();
    });
}

void TfmDatosTrn::devolverFoco() {
    // Nothing is done while another window is active, as after an action that opened one, so its
    // focus is not disturbed.
    if (!isVisible() || !isEnabled() || QApplication::activeWindow() != window()) return;
    // Only a focus on the window's frame (or on none) comes back: a box, a dialog or another
    // window that has it keeps it.
    QWidget *foco = QApplication::focusWidget();
    if (foco && foco != this && foco != parentWidget()) return;
    QWidget *destino = ultimoFoco_;
    // The remembered control may have been hidden or disabled by the action that just ran, for
    // instance through a change of mode.
    if (destino && destino->isVisible() && destino->isEnabled() && isAncestorOf(destino)) {
        destino->setFocus(Qt::OtherFocusReason);
        return;
    }
    // With the focus on the window itself, the next child is the first control in the tab order.
    setFocus();
    focusNextChild();
}

void TfmDatosTrn::PonerEnBarra(QAction *item) {
    // An item already on the bar is left in its place, which also avoids a second separator.
    if (!item || dxBarMenu->actions().contains(item)) return;
    dxBarMenu->addSeparator();
    dxBarMenu->addAction(item);
}

QString TfmDatosTrn::rutaDocumento(const QString &informe, bool paraEmail) const {
    // The object name identifies the window here just as it does when printing and designing, so
    // it must be set before and stay the same.
    return rutaDiseno(tdm_.CarpetaPrograma, tdm_.Sesion.SucursalNC, objectName(), informe, paraEmail);
}

ResultadoSalida TfmDatosTrn::ImprimirDocumento(DocumentoAImprimir documento) {
    // Whatever window name the caller put in is replaced by this window's own.
    documento.ventana = objectName();
    return ImpresionDocumento(tdm_).Imprimir(documento);
}

// Links a report to slot n, from 1 to 3, and ignores other numbers. An empty report name turns the
// action off again; the test reads the slot because the parameter has been moved from.
void TfmDatosTrn::VincularDisenador(int n, DisenoVinculado diseno) {
    if (n < 1 || n > 3) return;
    ppDesigner[n - 1] = std::move(diseno);
    (n == 1 ? dxDesigner : n == 2 ? dxDesigner2 : dxDesigner3)->setEnabled(!ppDesigner[n - 1].informe.isEmpty());
}

void TfmDatosTrn::dxDesignerClick(int n) {
    if (n >= 1 && n <= 3) Disenadores::Disenar(tdm_, objectName(), ppDesigner[n - 1]);
}

void TfmDatosTrn::dxMisFavoritosClick() {
    // A "Tag" that was never set reads as 0.
    TfmDlgMisFavoritos::Marcar(tdm_, this, QStringLiteral("Transacciones"), dxMisFavoritos->property("Tag").toInt(),
                               windowTitle());
}

void TfmDatosTrn::ColorearControles(int color) {
    // Without a data link there is nothing to paint, so a window may set its mode before dsDatos
    // exists.
    if (dsDatos) dsDatos->colorear(color, ColorConsulta);
}

int TfmDatosTrn::colorDe(ModoDocumento modo) const {
    switch (modo) {
    case ModoDocumento::Modificando:
        return ColorModifica;
    case ModoDocumento::Consultando:
        return ColorConsulta;
    case ModoDocumento::Nuevo:
        // Nuevo leaves the switch for the common return, which also covers a value outside the
        // listed ones.
        break;
    }
    return ColorAgrega;
}

// Changes the mode and the items it allows without overriding the window's own choices. Only items
// switched off here are listed in apagadasPorModo_ and switched on again later. If a window
// disabled dxAnular itself while it was on, no mode change brings it back.
void TfmDatosTrn::PonerModo(ModoDocumento modo) {
    control.ponerModo(modo);
    // The old mode's items come back before the new mode is applied. Otherwise the isEnabled()
    // test below would pass over an item that both modes forbid, and it would be lost from the
    // list.
    for (QAction *a : std::as_const(apagadasPorModo_))
        a->setEnabled(true);
    apagadasPorModo_.clear();
    const AccionesDelModo permitidas = ControlDocumento::acciones(modo);
    const std::pair<QAction *, bool> items[] = {{dxGrabar, permitidas.grabar},
                                                {dxCancelar, permitidas.cancelar},
                                                {dxEditar, permitidas.editar},
                                                {dxAnular, permitidas.anular},
                                                {dxImprimir, permitidas.imprimir}};
    for (const auto &item : items)
        if (!item.second && item.first->isEnabled()) {
            item.first->setEnabled(false);
            apagadasPorModo_ << item.first;
        }
    ColorearControles(colorDe(modo));
}

// The common end of most actions: sets the mode and starts again at the first control, reached by
// focusing the window and stepping to its next child.
void TfmDatosTrn::terminar(ModoDocumento modo) {
    PonerModo(modo);
    setFocus();
    focusNextChild();
}

// Makes a code box tied to a field. An empty columna means that the table's column has the same
// name as the field; it is used only to limit how much can be typed.
CajaCodigo *TfmDatosTrn::cajaDeCodigo(const char *nombre, const QString &campo, const QString &tabla,
                                      const QString &columna) {
    auto *c = new CajaCodigo(this);
    c->setObjectName(QString::fromLatin1(nombre));
    // All the boxes made here write to the same CodigoSeleccionado, so it holds the latest code
    // chosen in any of them.
    c->guardarSeleccion = [this](const QString &codigo) { CodigoSeleccionado = codigo; };
    // dsDatos has to be set before the box is made; otherwise the box stays unlinked.
    if (dsDatos) dsDatos->enlazar(c, campo);
    limitarAColumna(c->editor(), tabla, columna.isEmpty() ? campo : columna);
    return c;
}

// Tells whether the user really left the box. Losing the focus because another window came forward
// or a popup opened does not count, so a check made on leaving is not run then.
bool TfmDatosTrn::cajaDejada(const QEvent *evento) {
    if (evento->type() != QEvent::FocusOut) return false;
    const auto razon = static_cast<const QFocusEvent *>(evento)->reason();
    return razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason;
}

// This handler stores nothing itself: it only sets the mode and the focus for the next document.
void TfmDatosTrn::sbGrabaryNuevoClick() { terminar(ModoDocumento::Nuevo); }
bool TfmDatosTrn::sbCancelarClick() {
    // Every window's cancel ends here, once its own question was answered and its rows dropped.
    soltarLoEnfocado(*this);
    terminar(ModoDocumento::Nuevo);
    // FormCloseQuery passes this answer on to decide whether the window may close.
    return true;
}
void TfmDatosTrn::sbModificarClick() { terminar(ModoDocumento::Modificando); }
void TfmDatosTrn::sbAnularClick() { terminar(ModoDocumento::Nuevo); }
// Printing leaves the document as it was: a document loaded for change stays so.
void TfmDatosTrn::sbImprimirClick() { terminar(Modo()); }

void TfmDatosTrn::FormActivate() { primeraActivacion(); }

void TfmDatosTrn::primeraActivacion() {
    // Both the activation and the first showing come here, in either order; control.activar()
    // decides whether a new document has to be started.
    if (control.activar()) terminar(ModoDocumento::Nuevo);
}

// Asks for the search parameters, then takes one of four ways: by number if one was typed, with a
// finder of the window's own, with the last finder again, or with a new shared one. An empty
// result covers both nothing found and a user who gave up, so callers cannot tell them apart.
std::optional<DocumentoHallado> TfmDatosTrn::BuscarDocumentoGuardado(const PeticionBusqueda &peticion) {
    TfmDlgEditarParam param(tdm_, this);
    param.MostrarDocumento = peticion.MostrarDocumento;
    if (param.Mostrar(peticion.IdDocumento) != QDialog::Accepted) return std::nullopt;
    // When the user chooses the document type, its id is the first two characters of the text: one
    // starting with "07" gives 7. A text that does not start with a number gives 0.
    const int idDocumento =
        peticion.MostrarDocumento ? param.cmbDocumento->currentText().left(2).toInt() : peticion.IdDocumento;
    const QDate desde = param.cmbFechaDesde->date(), hasta = param.cmbFechaHasta->date();
    // What the finder gives when the user picks a row with OK.
    auto elegido = [](TfmDlgFiltro &f, int resultado) -> std::optional<DocumentoHallado> {
        // OK with no row chosen leaves Numero empty and counts as nothing found.
        if (resultado != QDialog::Accepted || f.Numero.isEmpty()) return std::nullopt;
        return DocumentoHallado{f.ID, f.Numero.toInt(), f.IdDocumento};
    };
    const QString numero = param.txtNumero->text().trimmed();
    if (!numero.isEmpty()) {
        bool esNumero = false;
        const int n = numero.toInt(&esNumero);
        // A text that is not a whole number finds nothing; it does not fall through to the finder.
        if (!esNumero) return std::nullopt;
        std::vector<FilaDocumento> filas;
        // A window can supply its own lookup by number, which then replaces the standard one for
        // the session's company and branch.
        if (peticion.PorNumero) {
            filas = peticion.PorNumero(idDocumento, n);
        } else {
            BuscadorDocumentos b(tdm_.Velmar(), tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal);
            filas = b.leer(b.porNumero(peticion.Tipo, idDocumento, n));
        }
        // A single match is opened without asking. With none, or with several of a type other than
        // Ordenes, the result is empty; only orders go on to the finder to choose among them.
        if (filas.size() == 1) return DocumentoHallado{filas.front().id, filas.front().numero, idDocumento};
        if (filas.size() < 2 || peticion.Tipo != BuscadorDocumentos::Tipo::Ordenes) return std::nullopt;
        // The user picks one of the orders that share the number.
        TfmDlgFiltro *f = TfmDlgFiltro::nuevoCompartido(tdm_, this);
        return elegido(*f, f->Buscar(BuscadorDocumentos::Tipo::Ordenes, idDocumento, desde, hasta, true, numero));
    }
    if (peticion.FiltroPropio) {
        // This finder lives only for this search, so the shared one and its last filter stay as
        // they were.
        TfmDlgFiltro propio(tdm_, this);
        return elegido(propio, propio.Buscar(peticion.Tipo, idDocumento, desde, hasta, true, peticion.Texto));
    }
    TfmDlgFiltro *ultimo = TfmDlgFiltro::fmDlgFiltro;
    // The last finder runs again with the type, document, dates and text it holds, and the ones
    // just entered are not used. If any of the three conditions fails, a new search is made.
    if (param.UsarUltimoFiltro && tdm_.FiltroCreado && ultimo)
        return elegido(*ultimo, ultimo->Buscar(ultimo->Tipo, ultimo->IdDocumento, ultimo->Desde, ultimo->Hasta, false,
                                               ultimo->Texto));
    TfmDlgFiltro *f = TfmDlgFiltro::nuevoCompartido(tdm_, this);
    return elegido(*f, f->Buscar(peticion.Tipo, idDocumento, desde, hasta, true, peticion.Texto));
}

void TfmDatosTrn::FalloDelProceso(const std::exception &e) {
    // The user is asked first, so the technical text appears only on request.
    if (Mensajes::preguntar(TipoMensaje::Advertencia,
                            QStringLiteral("El proceso no terminó satisfactoriamente. Ver error?"),
                            QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return;
    // Pass the exception as it was caught by reference: a copy held as std::exception would no
    // longer be an ErrorBaseDatos, and the server's message could not be reached.
    const auto *bd = dynamic_cast<const db::ErrorBaseDatos *>(&e);
    Mensajes::error(bd ? bd->mensajeServidor() : QString::fromUtf8(e.what()));
}

void TfmDatosTrn::dxInfoTrClick() {
    TfmDlgComentario dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Información"));
    dialogo.Mostrar(sh_InfoTr);
}

bool TfmDatosTrn::FormCloseQuery() {
    // Whether dxCancelar is enabled stands for whether the present mode can be cancelled. The
    // cancel step is handed over as a function, so control runs it only if the close needs it.
    return control.puedeCerrar(dxCancelar->isEnabled(), [this] { return sbCancelarClick(); });
}

void TfmDatosTrn::CierreAbandonado() {
    if (control.abandonarCierre()) terminar(ModoDocumento::Nuevo);
}

void TfmDatosTrn::showEvent(QShowEvent *evento) {
    QWidget::showEvent(evento);
    // A window shown before any activation reaches it already has its first document.
    primeraActivacion();
}

void TfmDatosTrn::closeEvent(QCloseEvent *evento) {
    // A refused close leaves the window and the shared finder as they are; the finder is released
    // only once the close goes ahead.
    if (!FormCloseQuery()) return evento->ignore();
    TfmDlgFiltro::liberarCompartido(tdm_);
    QWidget::closeEvent(evento);
}

// Handles Esc, then Enter, then the keys of the bar's items. True means the key was used; false
// leaves it to the control that has the focus.
bool TfmDatosTrn::FormKeyDown(QWidget *destino, int tecla, Qt::KeyboardModifiers mods) {
    if (mods == Qt::NoModifier && tecla == Qt::Key_Escape) {
        // While a document is entered or changed Esc only repaints; its mode stays.
        if (control.escCierra())
            close();
        else
            terminar(Modo());
        return true;
    }
    if (mods == Qt::NoModifier && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
        // Where Enter does not move on, the control gets it and does its own work with it.
        if (!EnterComoTab || !VistaPreviaDeTeclas::enterAvanzaEn(destino)) return false;
        focusNextChild();
        return true;
    }
    // Only the items on the bar answer their keys. The key leaves the focus where it is: what the
    // focused box or cell shows is taken first, as Enter takes it, and a refusal stops the item.
    const QKeySequence combinacion(QKeyCombination(mods, Qt::Key(tecla)));
    for (QAction *a : dxBarMenu->actions())
        if (!a->shortcut().isEmpty() && a->shortcut() == combinacion && a->isEnabled() && a->isVisible()) {
            // The value is taken here as well as in the item's own connection, because an item
            // made by the window itself may have no such step. dxCancelar is let through so that a
            // refused value can be abandoned.
            if (a == dxCancelar || tomarLoEnfocado(*this)) a->trigger();
            // The key counts as used even when the control refused its value, so it is not also
            // handled by that control.
            return true;
        }
    return false;
}

// Checks the right, then settles the unsaved lines, then searches; each step can end it with an
// empty result. The order matters: a user without the right is turned away before any line is
// given up.
std::optional<DocumentoHallado> TfmDatosTrn::BuscarParaAccion(const QString &derechos, int posicion, bool hayLineas,
                                                              const std::function<void()> &nuevo,
                                                              const PeticionBusqueda &peticion) {
    if (!Derechos::Concede(derechos, posicion)) {
        Derechos::AccesoNegado();
        return std::nullopt;
    }
    if (hayLineas) {
        if (!Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return std::nullopt;
        // The current lines are given up before the search starts, so backing out of the search
        // afterwards does not bring them back.
        nuevo();
    }
    return BuscarDocumentoGuardado(peticion);
}

} // namespace velmar
