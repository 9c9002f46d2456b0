/*
 * Finds customers by a fragment of text and returns the accepted row. elegir runs the whole
 * sequence: it creates the dialog, lets Buscar search and show it, and reads the row before
 * freeing it. sbBuscarClick serves the first search, the button and Enter in the box alike.
 * Aceptado records how the dialog was closed, and filaActual reads the choice straight from the
 * grid, so it only works while the dialog exists.
 */
#include "TfmDlgBusquedaCli.h"

#include "Dialogos.h"
#include "ListaPaginada.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmDlgProcesando.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmar {

TfmDlgBusquedaCli::TfmDlgBusquedaCli(TDM &tdm, QWidget *padre)
    : QDialog(padre), tdm_(tdm), lista_(new ListaPaginada(tdm.Velmar(),
                                                          {{QStringLiteral("IdCliente"), QStringLiteral("Cliente")},
                                                           {QStringLiteral("ClienteNombre"), QStringLiteral("Nombre")},
                                                           {QStringLiteral("RNC"), {}},
                                                           {QStringLiteral("Telefono1"), QStringLiteral("Teléfono")},
                                                           {QStringLiteral("Telefono2"), {}}},
                                                          this)) {
    setObjectName(QStringLiteral("fmDlgBusquedaCli"));
    setWindowTitle(QStringLiteral("Busqueda"));
    auto *caja = new QVBoxLayout(this);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Nombre:"), this));
    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    QPalette paleta = txtBuscar->palette();
    paleta.setColor(QPalette::Base, colorWindows(tdm_.ColorBusca));
    txtBuscar->setPalette(paleta);
    // The box and the grid share one eventFilter, which tells them apart by the object it
    // receives.
    txtBuscar->installEventFilter(this);
    arriba->addWidget(txtBuscar, 1);
    sbBuscar = new QToolButton(this);
    sbBuscar->setObjectName(QStringLiteral("sbBuscar"));
    sbBuscar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    arriba->addWidget(sbBuscar);
    caja->addLayout(arriba);
    gridBuscar = new QTableView(this);
    gridBuscar->setObjectName(QStringLiteral("gridBuscar"));
    gridBuscar->setModel(lista_);
    gridBuscar->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridBuscar->setSelectionMode(QAbstractItemView::SingleSelection);
    gridBuscar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridBuscar->verticalHeader()->hide();
    // Name, code and phone, in that order.
    gridBuscar->horizontalHeader()->moveSection(1, 0);
    // These are logical columns, which moveSection does not renumber: 2 is RNC and 4 is Telefono2.
    // Both stay in the list because filaActual returns them.
    for (int c : {2, 4})
        gridBuscar->setColumnHidden(c, true);
    gridBuscar->installEventFilter(this);
    caja->addWidget(gridBuscar, 1);
    auto *abajo = new QHBoxLayout;
    abajo->addStretch();
    bAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    bAceptar->setObjectName(QStringLiteral("bAceptar"));
    bCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    // Enter belongs to the box (search) and the grid (accept), never to a default button.
    for (QPushButton *b : {bAceptar, bCancelar}) {
        b->setAutoDefault(false);
        abajo->addWidget(b);
    }
    caja->addLayout(abajo);

    connect(sbBuscar, &QToolButton::clicked, this, &TfmDlgBusquedaCli::sbBuscarClick);
    connect(bAceptar, &QPushButton::clicked, this, &TfmDlgBusquedaCli::aceptar);
    connect(bCancelar, &QPushButton::clicked, this, [this] {
        Aceptado = false;
        reject();
    });
    // Qt can report a double-click only on a valid cell, and the row test keeps an empty list from
    // being accepted.
    connect(gridBuscar, &QTableView::doubleClicked, this, [this] {
        if (lista_->filasLeidas() > 0) aceptar();
    });
}

// Searches before the dialog appears, so it opens with its rows already loaded.
int TfmDlgBusquedaCli::Buscar(const QString &Texto) {
    txtBuscar->setText(Texto);
    sbBuscarClick();
    QApplication::restoreOverrideCursor();
    return Mensajes::ejecutar(*this);
}

std::optional<FilaCliente> TfmDlgBusquedaCli::elegir(TDM &tdm, QWidget *padre, const QString &texto) {
    auto *dlg = new TfmDlgBusquedaCli(tdm, padre);
    dlg->Buscar(texto);
    std::optional<FilaCliente> r;
    // Aceptado alone is not enough: the button and Enter in the grid also accept when the list is
    // empty, and the empty code then turns into no result. The row is copied out before the
    // delete, which destroys the grid it is read from.
    if (dlg->Aceptado && !dlg->filaActual().idCliente.isEmpty()) r = dlg->filaActual();
    delete dlg;
    return r;
}

void TfmDlgBusquedaCli::sbBuscarClick() {
    const auto c = BusquedaClientes(tdm_.Velmar(), tdm_.Sesion.IdCompania).fragmento(txtBuscar->text());
    lista_->consultar(c.select, c.parametros, c.clave);
    // Makes the first match current, so Enter in the grid accepts it at once. Column 1 is the
    // name, which moveSection placed first on screen.
    if (lista_->filasLeidas() > 0) gridBuscar->setCurrentIndex(lista_->index(0, 1));
}

// The row is compared with the rows read, so an index left over from a longer result gives empty
// values.
FilaCliente TfmDlgBusquedaCli::filaActual() const {
    const QModelIndex i = gridBuscar->currentIndex();
    if (!i.isValid() || i.row() >= lista_->filasLeidas()) return {};
    auto v = [&](const char *c) { return lista_->valor(i.row(), QString::fromLatin1(c)).toString(); };
    return {v("IdCliente"), v("ClienteNombre"), v("RNC"), v("Telefono1"), v("Telefono2")};
}

// The one place that sets Aceptado to true, so every way of accepting has to pass through here.
void TfmDlgBusquedaCli::aceptar() {
    Aceptado = true;
    accept();
}

// Enter in the box searches and moves the focus to the grid, where a second Enter accepts: typing
// a name and pressing Enter twice takes the first match. Returning true consumes the key, so
// neither the widget nor the dialog handles it again. Both the main and the keypad Enter count,
// and other keys go on to QDialog.
bool TfmDlgBusquedaCli::eventFilter(QObject *objeto, QEvent *evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (objeto == txtBuscar) {
                sbBuscarClick();
                gridBuscar->setFocus();
                return true;
            }
            if (objeto == gridBuscar) {
                aceptar();
                return true;
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace velmar
