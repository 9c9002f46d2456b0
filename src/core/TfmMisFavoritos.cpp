/*
 * Shows the signed-in user's favourites rows as a tree and runs or deletes the current entry.
 * acRefreshClick rebuilds the tree from the table and copies each row's type, group, id and link
 * into the item's data roles, so the handlers work from the item alone. Deleting goes through the
 * table and then reloads, which keeps tree and table in step. Opening goes through two function
 * members that the constructor fills in.
 */
#include "TfmMisFavoritos.h"

#include "Colocacion.h"
#include "Dialogos.h"
#include "Mensajes.h"
#include "MisFavoritos.h"
#include "TDM.h"
#include "TfmDlgMisFavoritos.h"
#include "TfmMain.h"

#include <QAction>
#include <QDesktopServices>
#include <QHash>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmar {

namespace {
enum RolDeFavorito { RolTipo = Qt::UserRole + 1, RolGrupo, RolId, RolLink };
}

TfmMisFavoritos::TfmMisFavoritos(TDM &tdm, QWidget *parent) : QWidget(parent), tdm_(tdm) {
    setObjectName(QStringLiteral("fmMisFavoritos"));
    setWindowTitle(QStringLiteral("Mis Favoritos"));
    setAttribute(Qt::WA_DeleteOnClose);
    new Colocacion(*this);
    pintarFondo(*this, tdm.ColorMantenimientos);
    resize(460, 352);
    // The main window is looked up at each call instead of being captured, so while there is none
    // the call does nothing.
    abrirVentana = [](int id) {
        if (TfmMain *m = TfmMain::instance()) m->AbrirVentana(id);
    };
    abrirUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    auto *raiz = new QVBoxLayout(this);
    auto *barra = new QToolBar(this);
    tvMF = new QTreeWidget(this);
    tvMF->setHeaderHidden(true);
    tvMF->setCursor(Qt::PointingHandCursor);
    auto accion = [&](const char *nombre, const QString &texto, auto manejador) {
        QAction *a = barra->addAction(texto);
        a->setObjectName(QLatin1String(nombre));
        connect(a, &QAction::triggered, this, manejador);
    };
    accion("acRefresh", QStringLiteral("Refresh"), &TfmMisFavoritos::acRefreshClick);
    accion("acEliminar", QStringLiteral("Eliminar"), &TfmMisFavoritos::acEliminarClick);
    accion("acEjecutar", QStringLiteral("Ejecutar"), &TfmMisFavoritos::acEjecutarClick);
    accion("acColapsar", QStringLiteral("Colapsar"), [this] { tvMF->collapseAll(); });
    accion("acExpandir", QStringLiteral("Expandir"), [this] { tvMF->expandAll(); });
    accion("acLinks", QStringLiteral("Links"), &TfmMisFavoritos::acLinksClick);
    raiz->addWidget(barra);
    raiz->addWidget(tvMF, 1);
    // The click signal's arguments are dropped: the handler works on the current item, so the tree
    // and the "Ejecutar" button share it.
    connect(tvMF, &QTreeWidget::itemClicked, this, &TfmMisFavoritos::acEjecutarClick);
    acRefreshClick();
}

void TfmMisFavoritos::showEvent(QShowEvent *evento) {
    QWidget::showEvent(evento);
    tvMF->expandAll();
}

void TfmMisFavoritos::acRefreshClick() {
    tvMF->clear();
    const std::vector<Favorito> filas = MisFavoritos(tdm_.Velmar()).leer(tdm_.Sesion.Usuario);
    QHash<QString, QTreeWidgetItem *> grupos;
    // Groups get their nodes in a first pass, so an entry finds its parent even when its row comes
    // before the group's. If two group rows share an IdPadre, the later node receives the entries.
    for (const Favorito &f : filas)
        if (f.Tipo == QLatin1String("G")) grupos.insert(f.IdPadre, new QTreeWidgetItem(tvMF, {f.Descripcion}));
    for (const Favorito &f : filas) {
        if (f.Tipo == QLatin1String("G")) continue;
        // A null parent means no group row has this IdPadre; the entry then goes to the top level
        // instead of being lost.
        QTreeWidgetItem *padre = grupos.value(f.IdPadre);
        auto *item = padre ? new QTreeWidgetItem(padre, {f.Descripcion}) : new QTreeWidgetItem(tvMF, {f.Descripcion});
        item->setData(0, RolTipo, f.Tipo);
        item->setData(0, RolGrupo, f.IdPadre);
        item->setData(0, RolId, f.IdVentana);
        item->setData(0, RolLink, f.Link);
        item->setToolTip(0, f.Link.isEmpty() ? f.Descripcion : f.Link);
    }
    tvMF->expandAll();
}

void TfmMisFavoritos::acEjecutarClick() {
    const QTreeWidgetItem *item = tvMF->currentItem();
    // Group nodes carry no RolTipo, so this test stops them as well as entries of other types.
    if (!item || item->data(0, RolTipo).toString() != QLatin1String("V")) return;
    if (item->data(0, RolGrupo).toString() == QLatin1String("Links")) {
        abrirUrl(QUrl::fromUserInput(item->data(0, RolLink).toString()));
        return;
    }
    bool numero = false;
    // The id is kept as text: "12" opens window 12, while "12a" or an empty id opens nothing.
    const int id = item->data(0, RolId).toString().toInt(&numero);
    if (numero) abrirVentana(id);
}

void TfmMisFavoritos::acEliminarClick() {
    const QTreeWidgetItem *item = tvMF->currentItem();
    if (!item || item->data(0, RolTipo).toString() != QLatin1String("V")) return;
    if (!Mensajes::confirmar(QStringLiteral("Borrar Registro?"))) return;
    MisFavoritos(tdm_.Velmar())
        .eliminar(tdm_.Sesion.Usuario, item->data(0, RolGrupo).toString(), item->data(0, RolId).toString());
    acRefreshClick();
}

void TfmMisFavoritos::acLinksClick() {
    TfmDlgMisFavoritos dialogo(tdm_, this);
    dialogo.Mostrar(QStringLiteral("Links"), QString(), QStringLiteral("http://"));
}

} // namespace velmar
