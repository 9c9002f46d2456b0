#include "TfmDatosTrn.h"

#include "ArchivoDiseno.h"
#include "ConjuntoDatos.h"
#include "Dialogos.h"
#include "EnlaceDatos.h"
#include "TDM.h"
#include "TfmDlgComentario.h"
#include "TfmDlgFiltro.h"

#include <QAction>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>
#include <functional>

namespace velmar {

TfmDatosTrn::TfmDatosTrn(TDM &tdm, QWidget *padre)
    : QWidget(padre), dxBarMenu(new QToolBar(QStringLiteral("Menu"), this)), lblTitulo(new QLabel(this)), tdm_(tdm) {
    setAttribute(Qt::WA_DeleteOnClose);
    pintarFondo(*this, tdm_.ColorMantenimientos);
    ColorConsulta = tdm_.ColorConsulta;
    ColorModifica = tdm_.ColorModifica;
    ColorAgrega = tdm_.ColorAgrega;
    dxBarMenu->setObjectName(QStringLiteral("dxBarMenu"));
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont negrita = lblTitulo->font();
    negrita.setBold(true);
    lblTitulo->setFont(negrita);
    auto item = [this](const char *nombre, const char *titulo, const QKeySequence &tecla,
                       std::function<void()> manejador, bool separar) {
        if (separar) dxBarMenu->addSeparator();
        QAction *a = dxBarMenu->addAction(QString::fromUtf8(titulo));
        a->setObjectName(QString::fromLatin1(nombre));
        a->setShortcut(tecla);
        // The window dispatches its keys itself, so they work from any entry control.
        a->setShortcutContext(Qt::WidgetShortcut);
        connect(a, &QAction::triggered, this, [manejador] { manejador(); });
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
    dxInfoTr = item(
        "dxInfoTr", "Información", {}, [this] { dxInfoTrClick(); }, true);
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(dxBarMenu);
    caja->addWidget(lblTitulo);
}

std::optional<QSqlRecord> TfmDatosTrn::Sucursal(TDM &tdm) {
    return tdm.Velmar().primeraFila(
        QStringLiteral("SELECT SucursalNombre, ComunicacionComercial, DireccionComercial, Logo, Direccion, PaisNombre, "
                       "EstadoNombre, CiudadNombre, Zip, RNC, Telefono1, Telefono2, Beeper, Celular, Fax, Email, "
                       "CASE WHEN Zip IS NOT NULL AND CiudadNombre IS NOT NULL THEN Zip || ', ' || CiudadNombre ELSE "
                       "CiudadNombre END AS SectorCiudad, CASE WHEN Telefono1 IS NOT NULL AND Fax IS NOT NULL THEN "
                       "Telefono1 || ', ' || Fax ELSE Telefono1 END AS Telefono1Fax, CASE WHEN Email IS NOT NULL AND "
                       "SitioWeb IS NOT NULL THEN Email || ', ' || SitioWeb ELSE Email END AS EmailSitioWeb FROM "
                       "VW_Sucursales WHERE IdCompania = :pCompania AND IdSucursal = :pSucursal"),
        {{"pCompania", tdm.Sesion.IdCompania}, {"pSucursal", tdm.Sesion.IdSucursal}});
}

QString TfmDatosTrn::rutaDocumento(const QString &informe, bool paraEmail) const {
    return rutaDiseno(tdm_.CarpetaPrograma, tdm_.Sesion.SucursalNC, objectName(), informe, paraEmail);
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

void TfmDatosTrn::showEvent(QShowEvent *evento) {
    QWidget::showEvent(evento);
    if (control.activar()) terminar(ColorAgrega);
}

void TfmDatosTrn::closeEvent(QCloseEvent *evento) {
    if (!FormCloseQuery()) return evento->ignore();
    TfmDlgFiltro::liberarCompartido(tdm_);
    QWidget::closeEvent(evento);
}

void TfmDatosTrn::keyPressEvent(QKeyEvent *evento) {
    if (evento->modifiers() == Qt::NoModifier && evento->key() == Qt::Key_Escape) {
        if (control.escCierra())
            close();
        else
            TfmDatosTrn::sbCancelarClick();
        return;
    }
    const QKeySequence tecla(evento->keyCombination());
    for (QAction *a : dxBarMenu->actions())
        if (!a->shortcut().isEmpty() && a->shortcut() == tecla && a->isEnabled()) return a->trigger();
    QWidget::keyPressEvent(evento);
}

} // namespace velmar
