/*
 * Shows the stored report layouts as a tree of folders and elements, previews a double-clicked
 * element and removes a selected folder. Each action opens its own AlmacenDisenos on the session's
 * connection, so the tree items keep just an id and a folder flag. Loading rebuilds the tree from
 * nothing; it runs at construction and again after a folder is removed. The state of the delete
 * button follows the current item, and the Delete key relies on that state.
 */
#include "TfmExploradorDeReportes.h"

#include "AlmacenDisenos.h"
#include "DocumentoPaginado.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmVistaPreliminar.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmar {

namespace {
// Folder ids and element ids share RolId, so an id means nothing until RolEsCarpeta has told which
// of the two it belongs to.
enum { RolId = Qt::UserRole, RolEsCarpeta };
}

TfmExploradorDeReportes::TfmExploradorDeReportes(TDM &tdm, QWidget *duenio) : QDialog(duenio), tdm_(tdm) {
    setObjectName(QStringLiteral("TfmExploradorDeReportes"));
    setWindowTitle(QStringLiteral("Explorador de Reportes"));
    resize(600, 400);
    tvReportes = new QTreeWidget(this);
    tvReportes->setObjectName(QStringLiteral("tvReportes"));
    tvReportes->setHeaderLabels({QStringLiteral("Nombre"), QStringLiteral("Modificado")});
    tvReportes->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    btnEliminar = new QPushButton(QStringLiteral("Eliminar"), this);
    btnEliminar->setObjectName(QStringLiteral("btnEliminar"));
    auto *cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    auto *botones = new QHBoxLayout;
    botones->addWidget(btnEliminar);
    botones->addStretch();
    botones->addWidget(cerrar);
    auto *l = new QVBoxLayout(this);
    l->addWidget(tvReportes);
    l->addLayout(botones);
    connect(tvReportes, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem *item) { tvReportesDblClick(item); });
    // A null current item, as when the tree is emptied, also disables the button; elements cannot
    // be deleted from here.
    connect(tvReportes, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *actual) {
        btnEliminar->setEnabled(actual && actual->data(0, RolEsCarpeta).toBool());
    });
    connect(btnEliminar, &QPushButton::clicked, this, &TfmExploradorDeReportes::btnEliminarClick);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::reject);
    Cargar();
}

void TfmExploradorDeReportes::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    // Centred on the screen, as the explorer always opened.
    if (QScreen *pantalla = screen()) move(pantalla->availableGeometry().center() - rect().center());
}

void TfmExploradorDeReportes::keyPressEvent(QKeyEvent *evento) {
    if (evento->key() == Qt::Key_Delete && btnEliminar->isEnabled()) {
        btnEliminarClick();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TfmExploradorDeReportes::Cargar() {
    tvReportes->clear();
    AlmacenDisenos almacen(tdm_.Velmar());
    QHash<int, QTreeWidgetItem *> carpetas;
    const std::vector<CarpetaDisenos> lista = almacen.carpetas();
    // Items are created before any is attached, because the list may name a child ahead of its
    // parent.
    for (const CarpetaDisenos &c : lista) {
        auto *item = new QTreeWidgetItem({c.nombre});
        item->setData(0, RolId, c.id);
        item->setData(0, RolEsCarpeta, true);
        carpetas.insert(c.id, item);
    }
    // A folder whose parent is missing (or that is its own ancestor) shows at the top.
    for (const CarpetaDisenos &c : lista) {
        QTreeWidgetItem *padre = carpetas.value(c.padre);
        // Walks up from the intended parent looking for this very folder. If folder 1 has parent 2
        // and folder 2 has parent 1, the first goes under the second; then the walk for 2 starts
        // at 1, reaches 2 and clears padre, so 2 becomes a top item and the tree has no cycle.
        for (QTreeWidgetItem *p = padre; p; p = p->parent())
            if (p == carpetas.value(c.id)) padre = nullptr;
        if (padre && c.padre != c.id)
            padre->addChild(carpetas.value(c.id));
        else
            tvReportes->addTopLevelItem(carpetas.value(c.id));
    }
    for (const ElementoDiseno &e : almacen.elementos()) {
        auto *item = new QTreeWidgetItem({e.nombre, e.modificado.toString(QStringLiteral("dd/MM/yyyy hh:mm"))});
        item->setData(0, RolId, e.id);
        item->setData(0, RolEsCarpeta, false);
        // An element whose folder id is not in the list is still shown, at the top level.
        if (QTreeWidgetItem *padre = carpetas.value(e.carpeta))
            padre->addChild(item);
        else
            tvReportes->addTopLevelItem(item);
    }
    tvReportes->expandAll();
    btnEliminar->setEnabled(false);
}

void TfmExploradorDeReportes::tvReportesDblClick(QTreeWidgetItem *item) {
    // Folders need no code here: QTreeWidget itself expands or collapses an item on a double
    // click.
    if (!item || item->data(0, RolEsCarpeta).toBool()) return;
    QString mensaje;
    AlmacenDisenos almacen(tdm_.Velmar());
    // The document must outlive the preview, which receives a bare pointer. Declared first, it is
    // destroyed after vista.
    std::unique_ptr<DocumentoPaginado> documento =
        almacen.paginar(item->data(0, RolId).toInt(), tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal, &mensaje);
    if (!documento) {
        Mensajes::advertencia(mensaje);
        return;
    }
    TfmVistaPreliminar vista(this);
    vista.asignarDocumento(documento.get());
    vista.fijarTextoEstado(windowTitle());
    vista.mostrar();
}

void TfmExploradorDeReportes::btnEliminarClick() {
    QTreeWidgetItem *item = tvReportes->currentItem();
    if (!item || !item->data(0, RolEsCarpeta).toBool()) return;
    if (!Mensajes::confirmar(
            QStringLiteral("¿Desea eliminar la carpeta \"%1\" con todo su contenido?").arg(item->text(0))))
        return;
    AlmacenDisenos(tdm_.Velmar()).eliminarCarpeta(item->data(0, RolId).toInt());
    // Reloading deletes the tree's items, so the item pointer must not be used past this call.
    Cargar();
}

} // namespace velmar
