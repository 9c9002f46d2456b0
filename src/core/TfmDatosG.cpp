/*
 * Builds the title and branch filter of a grid window and keeps the chosen branch for whoever asks
 * through sucursal(). The list comes from the database once, at construction, with an added entry
 * whose id 0 means every branch.
 */
#include "TfmDatosG.h"

#include "Colocacion.h"
#include "Dialogos.h"
#include "TDM.h"
#include "VentanaEnArea.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmar {

TfmDatosG::TfmDatosG(TDM &tdm, QWidget *padre)
    : QWidget(padre), lblTitulo(new QLabel(QStringLiteral("Pantalla"), this)), cmbSucursal(new QComboBox(this)),
      sbRefresh(new QToolButton(this)), tdm_(tdm) {
    // Closing deletes the window, so it has to be created with new and not used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    cerrarConSuMarco(*this);
    new Colocacion(*this, Colocacion::Inicio::Maximizada);
    // Each activation, not only the first showing, comes back to every branch.
    alActivarse(*this, [this] { todasLasSucursales(); });
    pintarFondo(*this, 16311512);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    cmbSucursal->setObjectName(QStringLiteral("cmbSucursal"));
    sbRefresh->setObjectName(QStringLiteral("sbRefresh"));
    sbRefresh->setToolTip(QStringLiteral("Refrescar"));
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(lblTitulo);
    auto *filtro = new QHBoxLayout;
    filtro->addWidget(new QLabel(QStringLiteral("Sucursal:"), this));
    filtro->addWidget(cmbSucursal);
    filtro->addWidget(sbRefresh);
    filtro->addStretch();
    caja->addLayout(filtro);
    QSqlQuery q = tdm_.Velmar().ejecutar(
        QStringLiteral("SELECT 0 AS IdSucursal, 'Todas ...' AS SucursalNombre UNION ALL SELECT IdSucursal, "
                       "SucursalNombre FROM Sucursales ORDER BY SucursalNombre"));
    while (q.next())
        cmbSucursal->addItem(q.value(1).toString(), q.value(0).toInt());
    // Filling the box selects whichever row came first, so the choice is set explicitly.
    todasLasSucursales();
}

// An empty box has no data and also gives 0, the same as every branch.
int TfmDatosG::sucursal() const { return cmbSucursal->currentData().toInt(); }

// Looked up by its id and not by position: the query sorts by name, so a branch called "Central"
// comes before "Todas ...".
void TfmDatosG::todasLasSucursales() { cmbSucursal->setCurrentIndex(cmbSucursal->findData(0)); }

void TfmDatosG::keyPressEvent(QKeyEvent *evento) {
    if (evento->modifiers() == Qt::NoModifier && EnterComoTab &&
        (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter)) {
        focusNextChild();
        return;
    }
    QWidget::keyPressEvent(evento);
}

} // namespace velmar
