/*
 * Shows tickets in a tree with one parent row per status and a count on each, and opens the status
 * dialog for the selected ticket. Refrescar does the loading: it runs once at construction, on
 * each timer tick and after a status change, and rebuilds the whole tree from one query. Each
 * ticket row carries its id and closed flag as hidden data in column 0; the menu actions read
 * these back through ticketActual, so they work on what the last reading brought.
 */
#include "TfmDlgConTickets.h"

#include "Mensajes.h"
#include "TDM.h"
#include "TfmDlgEstatusTickets.h"
#include "TfmDlgMisFavoritos.h"
#include "Tickets.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QSqlQuery>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmar {

namespace {
// Both roles are stored on column 0 of ticket rows and not on group rows, which is how the two
// kinds of row are told apart.
constexpr int RolTicket = Qt::UserRole;
constexpr int RolCerrado = Qt::UserRole + 1;

// The English locale groups thousands with commas whatever the workstation's settings: 1234
// becomes "1,234".
QString miles(int n) { return QLocale(QLocale::English).toString(n); }
} // namespace

TfmDlgConTickets::TfmDlgConTickets(TDM &tdm, QWidget *padre) : QWidget(padre), tdm_(tdm) {
    setObjectName(QStringLiteral("fmDlgConTickets"));
    setWindowTitle(QStringLiteral("Dialogo de consulta de Tickets"));
    // Closing the window deletes it, so it must be created with new and no pointer to it may be
    // used after closing.
    setAttribute(Qt::WA_DeleteOnClose);
    tvTickets = new QTreeWidget(this);
    tvTickets->setHeaderLabels({QStringLiteral("Numero"), QStringLiteral("Serie"), QStringLiteral("Tag"),
                                QStringLiteral("Cliente"), QStringLiteral("Nombre"), QStringLiteral("Telefono1"),
                                QStringLiteral("Telefono2"), QStringLiteral("Fecha"), QStringLiteral("Tipo"),
                                QStringLiteral("Marca"), QStringLiteral("Modelo"), QStringLiteral("Sintomas")});
    // With this policy Qt builds the context menu from the actions added to the tree, so no menu
    // handler is needed.
    tvTickets->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *historial = new QAction(QStringLiteral("Ver Historial"), tvTickets);
    auto *cambiar = new QAction(QStringLiteral("Cambiar Estatus"), tvTickets);
    tvTickets->addAction(historial);
    tvTickets->addAction(cambiar);
    connect(historial, &QAction::triggered, this, [this] { VerHistorialClick(); });
    connect(cambiar, &QAction::triggered, this, [this] { CambiarEstatusClick(); });
    lbTotal = new QLabel(this);
    auto *favoritos = new QPushButton(QStringLiteral("Mis Favoritos"), this);
    connect(favoritos, &QPushButton::clicked, this,
            [this] { TfmDlgMisFavoritos::Marcar(tdm_, this, QStringLiteral("Consultas"), 604, windowTitle()); });
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(favoritos, 0, Qt::AlignLeft);
    todo->addWidget(tvTickets);
    todo->addWidget(lbTotal);
    tmRefrescar = new QTimer(this);
    tmRefrescar->setInterval(60000);
    connect(tmRefrescar, &QTimer::timeout, this, [this] { Refrescar(); });
    tmRefrescar->start();
    Refrescar();
}

void TfmDlgConTickets::Refrescar() {
    // The id is taken before anything is cleared, because clear() destroys the items and with them
    // the current row.
    const int actual = ticketActual();
    QSqlQuery q;
    try {
        q = tdm_.Velmar().ejecutar(
            QStringLiteral("SELECT s.Descripcion, t.Numero, t.Serie, t.Tag, t.IdCliente, t.Nombre, t.Telefono1, "
                           "t.Telefono2, t.Fecha, a.Descripcion, m.ProductoMarcaNombre, t.IdModelo, t.Sintomas, "
                           "t.IdTicket, t.Cerrado FROM taTickets t INNER JOIN taTipoArticulo a ON a.IdCompania = "
                           "t.IdCompania AND a.IdTipoArticulo = t.IdTipoArticulo INNER JOIN taStatus s ON "
                           "s.IdCompania = t.IdCompania AND s.IdStatus = t.IdStatus INNER JOIN ProductosMarcas m ON "
                           "m.IdCompania = t.IdCompania AND CAST(m.IdProductoMarca AS VARCHAR(20)) = t.IdMarca "
                           "WHERE t.IdCompania = :c ORDER BY s.Descripcion DESC, t.Numero"),
            {{"c", tdm_.Sesion.IdCompania}});
    } catch (const db::ErrorBaseDatos &) {
        // A server that does not answer now may answer at the next minute.
        return;
    }
    // The tree is emptied after the query has succeeded, so a failed reading leaves the previous
    // rows on screen.
    tvTickets->clear();
    QTreeWidgetItem *grupo = nullptr, *elegido = nullptr;
    QString estatus;
    int total = 0;
    // A group's count is known once its last ticket is in, so this runs when the status changes
    // and once more after the loop for the last group. With no rows at all, grupo is null and
    // nothing is written.
    const auto cerrarGrupo = [&] {
        if (grupo) grupo->setText(1, QStringLiteral("Cantidad = %1").arg(miles(grupo->childCount())));
    };
    while (q.next()) {
        // Groups are cut where the description changes, which relies on the query ordering by
        // s.Descripcion first. Without that order one status would appear as several groups.
        if (!grupo || q.value(0).toString() != estatus) {
            cerrarGrupo();
            estatus = q.value(0).toString();
            grupo = new QTreeWidgetItem(tvTickets, {estatus});
            grupo->setExpanded(true);
        }
        QStringList textos{QString::number(q.value(1).toLongLong())};
        // Query columns 2 to 12 fill tree columns 1 to 11, after the number in column 0; column 8
        // is t.Fecha. A change to the SELECT list must keep these positions, and 13 and 14 below,
        // in step.
        for (int c = 2; c <= 12; ++c)
            textos << (c == 8 ? q.value(c).toDate().toString(QStringLiteral("dd/MM/yyyy")) : q.value(c).toString());
        auto *fila = new QTreeWidgetItem(grupo, textos);
        fila->setData(0, RolTicket, q.value(13).toInt());
        fila->setData(0, RolCerrado, q.value(14).toString());
        if (q.value(13).toInt() == actual) elegido = fila;
        ++total;
    }
    cerrarGrupo();
    tvTickets->expandAll();
    lbTotal->setText(QStringLiteral("Total: %1").arg(miles(total)));
    // Selecting the same ticket again keeps the user's place across refreshes; if it is no longer
    // in the result, nothing is selected here.
    if (elegido) tvTickets->setCurrentItem(elegido);
}

int TfmDlgConTickets::ticketActual() const {
    const QTreeWidgetItem *i = tvTickets->currentItem();
    return i ? i->data(0, RolTicket).toInt() : 0;
}

void TfmDlgConTickets::VerHistorialClick() {
    if (ticketActual() == 0) return;
    TfmDlgEstatusTickets dlg(tdm_, this);
    dlg.Mostrar(ticketActual(), QStringLiteral("H"));
}

void TfmDlgConTickets::CambiarEstatusClick() {
    if (ticketActual() == 0) return;
    // Any value other than "0", a null included, counts as closed. The flag dates from the last
    // refresh.
    if (tvTickets->currentItem()->data(0, RolCerrado).toString() != QStringLiteral("0"))
        return Mensajes::informacion(ServicioTickets::mensajeCerrado());
    {
        TfmDlgEstatusTickets dlg(tdm_, this);
        dlg.Mostrar(ticketActual(), QStringLiteral("A"));
    }
    // The tree is read again whether the dialog was accepted or cancelled, after the block above
    // has destroyed the dialog.
    Refrescar();
}

} // namespace velmar
