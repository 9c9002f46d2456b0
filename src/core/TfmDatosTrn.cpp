#include "TfmDatosTrn.h"

#include "ArchivoDiseno.h"
#include "Colocacion.h"
#include "ConjuntoDatos.h"
#include "Dialogos.h"
#include "EnlaceDatos.h"
#include "TDM.h"
#include "TfmDlgComentario.h"
#include "TfmDlgFiltro.h"
#include "TfmDlgMisFavoritos.h"
#include "VentanaEnArea.h"
#include "VistaPreviaDeTeclas.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <functional>

namespace velmar {

TfmDatosTrn::TfmDatosTrn(TDM &tdm, QWidget *padre)
    : QWidget(padre), dxBarMenu(new QToolBar(QStringLiteral("Menu"), this)), lblTitulo(new QLabel(this)), tdm_(tdm) {
    setAttribute(Qt::WA_DeleteOnClose);
    cerrarConSuMarco(*this);
    // Opens maximised; these are its bounds when the user restores it.
    new Colocacion(*this, Colocacion::Inicio::Maximizada, QRect(0, 0, 813, 530));
    pintarFondo(*this, tdm_.ColorMantenimientos);
    ColorConsulta = tdm_.ColorConsulta;
    ColorModifica = tdm_.ColorModifica;
    ColorAgrega = tdm_.ColorAgrega;
    dxBarMenu->setObjectName(QStringLiteral("dxBarMenu"));
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont negrita = lblTitulo->font();
    negrita.setBold(true);
    lblTitulo->setFont(negrita);
    auto fueraDeBarra = [this](const char *nombre, const char *titulo, const QKeySequence &tecla,
                               std::function<void()> manejador) {
        auto *a = new QAction(QString::fromUtf8(titulo), this);
        a->setObjectName(QString::fromLatin1(nombre));
        a->setShortcut(tecla);
        // The window dispatches its keys itself, so they work from any entry control.
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, [manejador] { manejador(); });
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
    dxCancelar = item(
        "dxCancelar", "Cancelar", {}, [this] { sbCancelarClick(); }, false);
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
    for (QAction *a : {dxDesigner, dxDesigner2, dxDesigner3})
        a->setEnabled(false);

    pnToolBar = new QWidget(this);
    pnToolBar->setObjectName(QStringLiteral("pnToolBar"));
    auto *botones = new QHBoxLayout(pnToolBar);
    auto boton = [&](const char *nombre, const char *titulo, std::function<void()> manejador) {
        auto *b = new QToolButton(pnToolBar);
        b->setObjectName(QString::fromLatin1(nombre));
        b->setText(QString::fromUtf8(titulo));
        connect(b, &QToolButton::clicked, this, [manejador] { manejador(); });
        botones->addWidget(b);
        return b;
    };
    boton("sbGrabaryNuevo", "Grabar+", [this] { sbGrabaryNuevoClick(); });
    boton("sbCancelar", "Cancelar", [this] { sbCancelarClick(); });
    boton("sbModificar", "Editar", [this] { sbModificarClick(); });
    boton("sbAnular", "Anular", [this] { sbAnularClick(); });
    boton("sbImprimir", "Imprimir", [this] { sbImprimirClick(); });
    boton("sbLote", "Por lote", [this] { dxImprimirPorLoteClick(); })->setVisible(false);
    boton("btCerrar", "Cerrar", [this] { close(); });
    pnToolBar->setVisible(false);

    auto *caja = new QVBoxLayout(this);
    caja->addWidget(dxBarMenu);
    caja->addWidget(pnToolBar);
    caja->addWidget(lblTitulo);
    new VistaPreviaDeTeclas(*this, [this](QWidget *destino, int tecla, Qt::KeyboardModifiers mods) {
        return FormKeyDown(destino, tecla, mods);
    });
}

void TfmDatosTrn::PonerEnBarra(QAction *item) {
    if (!item || dxBarMenu->actions().contains(item)) return;
    dxBarMenu->addSeparator();
    dxBarMenu->addAction(item);
}

QString TfmDatosTrn::rutaDocumento(const QString &informe, bool paraEmail) const {
    return rutaDiseno(tdm_.CarpetaPrograma, tdm_.Sesion.SucursalNC, objectName(), informe, paraEmail);
}

ResultadoSalida TfmDatosTrn::ImprimirDocumento(DocumentoAImprimir documento) {
    documento.ventana = objectName();
    return ImpresionDocumento(tdm_).Imprimir(documento);
}

void TfmDatosTrn::VincularDisenador(int n, DisenoVinculado diseno) {
    if (n < 1 || n > 3) return;
    ppDesigner[n - 1] = std::move(diseno);
    (n == 1 ? dxDesigner : n == 2 ? dxDesigner2 : dxDesigner3)->setEnabled(!ppDesigner[n - 1].informe.isEmpty());
}

void TfmDatosTrn::dxDesignerClick(int n) {
    if (n >= 1 && n <= 3) Disenadores::Disenar(tdm_, objectName(), ppDesigner[n - 1]);
}

void TfmDatosTrn::dxMisFavoritosClick() {
    TfmDlgMisFavoritos::Marcar(tdm_, this, QStringLiteral("Transacciones"), dxMisFavoritos->property("Tag").toInt(),
                               windowTitle());
}

void TfmDatosTrn::ColorearControles(int color) {
    if (dsDatos) dsDatos->colorear(color, ColorConsulta);
}

void TfmDatosTrn::terminar(int color) {
    ColorearControles(color);
    setFocus();
    focusNextChild();
}

void TfmDatosTrn::sbGrabaryNuevoClick() { terminar(ColorAgrega); }
bool TfmDatosTrn::sbCancelarClick() {
    terminar(ColorAgrega);
    return true;
}
void TfmDatosTrn::sbModificarClick() { terminar(ColorModifica); }
void TfmDatosTrn::sbAnularClick() { terminar(ColorAgrega); }
void TfmDatosTrn::sbImprimirClick() { terminar(ColorAgrega); }

void TfmDatosTrn::dxInfoTrClick() {
    TfmDlgComentario dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Información"));
    dialogo.Mostrar(sh_InfoTr);
}

bool TfmDatosTrn::FormCloseQuery() {
    return control.puedeCerrar(dxCancelar->isEnabled(), [this] { return sbCancelarClick(); });
}

void TfmDatosTrn::CierreAbandonado() {
    if (control.abandonarCierre()) terminar(ColorAgrega);
}

void TfmDatosTrn::showEvent(QShowEvent *evento) {
    QWidget::showEvent(evento);
    if (control.activar()) terminar(ColorAgrega);
}

void TfmDatosTrn::closeEvent(QCloseEvent *evento) {
    if (!FormCloseQuery()) return evento->ignore();
    TfmDlgFiltro::liberarCompartido(tdm_);
    QWidget::closeEvent(evento);
}

bool TfmDatosTrn::FormKeyDown(QWidget *destino, int tecla, Qt::KeyboardModifiers mods) {
    if (mods == Qt::NoModifier && tecla == Qt::Key_Escape) {
        if (control.escCierra())
            close();
        else
            TfmDatosTrn::sbCancelarClick();
        return true;
    }
    if (mods == Qt::NoModifier && (tecla == Qt::Key_Return || tecla == Qt::Key_Enter)) {
        if (!EnterComoTab || !VistaPreviaDeTeclas::enterAvanzaEn(destino)) return false;
        focusNextChild();
        return true;
    }
    // Only the items on the bar answer their keys.
    const QKeySequence combinacion(QKeyCombination(mods, Qt::Key(tecla)));
    for (QAction *a : dxBarMenu->actions())
        if (!a->shortcut().isEmpty() && a->shortcut() == combinacion && a->isEnabled() && a->isVisible()) {
            a->trigger();
            return true;
        }
    return false;
}

} // namespace velmar
