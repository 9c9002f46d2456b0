/*
 * Lets the user of the session pick a company and branch among those listed for them in
 * UsuariosDependencias. The constructor fills the company list once, and each change of its
 * current row makes AbrirSucursales reload the branch list. The button, a double click and Enter
 * on the branch list all end in btnIniciarClick, which stores the two numbers in the shared
 * session and accepts. The rest of the session is not reloaded here.
 */
#include "TfmCambioCiaSucursal.h"

#include "Dialogos.h"
#include "TDM.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace velmar {

namespace {
// Company items carry only this number. Branch items carry both, so btnIniciarClick needs nothing
// from the company list.
constexpr int rolCompania = Qt::UserRole;
constexpr int rolSucursal = Qt::UserRole + 1;
} // namespace

TfmCambioCiaSucursal::TfmCambioCiaSucursal(TDM &dm, QWidget *parent)
    : QDialog(parent), dm_(dm), lblUsuario_(new QLabel(dm.Sesion.Usuario, this)), lstCompanias_(new QListWidget(this)),
      lstSucursales_(new QListWidget(this)), btnIniciar_(new QPushButton(QStringLiteral("Iniciar"), this)),
      btnCancelar_(new QPushButton(QStringLiteral("Cancelar"), this)) {
    setObjectName(QStringLiteral("TfmCambioCiaSucursal"));
    setWindowTitle(QStringLiteral("Cambio de Compañía / Sucursal"));
    pintarFondo(*this, dm.ColorMantenimientos);
    lblUsuario_->setObjectName(QStringLiteral("lblUsuario"));
    lstCompanias_->setObjectName(QStringLiteral("lstCompanias"));
    lstSucursales_->setObjectName(QStringLiteral("lstSucursales"));
    btnIniciar_->setObjectName(QStringLiteral("btnIniciar"));
    btnCancelar_->setObjectName(QStringLiteral("btnCancelar"));
    // Enter belongs to the branch list, never to a default button.
    btnIniciar_->setAutoDefault(false);
    btnCancelar_->setAutoDefault(false);

    auto *listas = new QHBoxLayout;
    listas->addWidget(lstCompanias_);
    listas->addWidget(lstSucursales_);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnIniciar_);
    botones->addWidget(btnCancelar_);
    auto *capa = new QVBoxLayout(this);
    capa->addWidget(lblUsuario_);
    capa->addLayout(listas);
    capa->addLayout(botones);

    // The access table can hold several branches of one company for a user; the grouping lists
    // that company once.
    QSqlQuery q = dm.Velmar().ejecutar(
        QStringLiteral("SELECT U.Usuario, C.IdCompania, C.CompaniaNombre FROM UsuariosDependencias U "
                       "INNER JOIN Companias C ON C.IdCompania = U.IdCompania WHERE U.Usuario = :pUsuario "
                       "GROUP BY U.Usuario, C.IdCompania, C.CompaniaNombre ORDER BY C.CompaniaNombre"),
        {{"pUsuario", dm.Sesion.Usuario}});
    while (q.next()) {
        auto *item = new QListWidgetItem(q.value(2).toString(), lstCompanias_);
        item->setData(rolCompania, q.value(1).toInt());
    }
    // Connected before the first row is made current, because that signal fills the branch list on
    // opening. With no company there is no signal and the branch list stays empty.
    connect(lstCompanias_, &QListWidget::currentRowChanged, this, &TfmCambioCiaSucursal::AbrirSucursales);
    lstCompanias_->setCurrentRow(0);
    // Only on opening: another company picked later starts on its first branch.
    for (int i = 0; i < lstSucursales_->count(); ++i)
        if (lstSucursales_->item(i)->data(rolSucursal).toInt() == dm.Sesion.IdSucursal) {
            lstSucursales_->setCurrentRow(i);
            break;
        }

    lstSucursales_->installEventFilter(this);
    connect(lstSucursales_, &QListWidget::itemDoubleClicked, this, &TfmCambioCiaSucursal::btnIniciarClick);
    connect(btnIniciar_, &QPushButton::clicked, this, &TfmCambioCiaSucursal::btnIniciarClick);
    connect(btnCancelar_, &QPushButton::clicked, this, &TfmCambioCiaSucursal::btnCancelarClick);
}

void TfmCambioCiaSucursal::AbrirSucursales() {
    // Cleared first, so that without a current company no old branch remains to be picked.
    lstSucursales_->clear();
    const QListWidgetItem *compania = lstCompanias_->currentItem();
    if (!compania) return;
    QSqlQuery q = dm_.Velmar().ejecutar(
        QStringLiteral("SELECT U.IdCompania, U.IdSucursal, S.SucursalNombre FROM UsuariosDependencias U "
                       "INNER JOIN Companias C ON C.IdCompania = U.IdCompania "
                       "INNER JOIN Sucursales S ON S.IdCompania = U.IdCompania AND S.IdSucursal = U.IdSucursal "
                       "WHERE U.Usuario = :pUsuario AND U.IdCompania = :pCompania ORDER BY S.SucursalNombre"),
        {{"pUsuario", dm_.Sesion.Usuario}, {"pCompania", compania->data(rolCompania)}});
    while (q.next()) {
        auto *item = new QListWidgetItem(q.value(2).toString(), lstSucursales_);
        item->setData(rolCompania, q.value(0).toInt());
        item->setData(rolSucursal, q.value(1).toInt());
    }
    // With no branches this selects nothing, and btnIniciarClick then returns without closing the
    // dialog.
    lstSucursales_->setCurrentRow(0);
}

void TfmCambioCiaSucursal::changeEvent(QEvent *evento) {
    // The branch list takes the focus each time the window becomes active, so Enter and the arrow
    // keys work there without a click.
    if (evento->type() == QEvent::ActivationChange && isActiveWindow()) lstSucursales_->setFocus();
    QDialog::changeEvent(evento);
}

bool TfmCambioCiaSucursal::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == lstSucursales_ && evento->type() == QEvent::KeyRelease) {
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        // Enter on the number pad carries KeypadModifier, so that one is masked out. With Shift,
        // Ctrl or Alt held, the key goes on to the base class.
        if ((tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter) &&
            (tecla->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
            btnIniciarClick();
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

void TfmCambioCiaSucursal::btnIniciarClick() {
    const QListWidgetItem *sucursal = lstSucursales_->currentItem();
    if (!sucursal) return;
    // Only the two numbers change; names, accounts and flags stay those of the earlier branch
    // until the session is loaded again, as ReiniciarSesion does from these numbers. They are
    // stored before accept so that they are in place when the dialog returns.
    dm_.Sesion.IdCompania = sucursal->data(rolCompania).toInt();
    dm_.Sesion.IdSucursal = sucursal->data(rolSucursal).toInt();
    accept();
}

// Closes without touching dm_.Sesion, so the session stays on its present branch.
void TfmCambioCiaSucursal::btnCancelarClick() { reject(); }

} // namespace velmar
