#include "TfmDlgBusquedaCli.h"

#include "Dialogos.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QApplication>
#include <QHBoxLayout>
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
    : QDialog(padre), tdm_(tdm),
      modelo_({QStringLiteral("Nombre"), QStringLiteral("Cliente"), QStringLiteral("Teléfono")}, this) {
    setObjectName(QStringLiteral("fmDlgBusquedaCli"));
    setWindowTitle(QStringLiteral("Busqueda"));
    auto *caja = new QVBoxLayout(this);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Nombre:"), this));
    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    colorDeBusqueda(*txtBuscar, tdm_.ColorBusca);
    txtBuscar->installEventFilter(this);
    arriba->addWidget(txtBuscar, 1);
    sbBuscar = new QToolButton(this);
    sbBuscar->setObjectName(QStringLiteral("sbBuscar"));
    sbBuscar->setIcon(style()->standardIcon(QStyle::SP_FileDialogContentsView));
    arriba->addWidget(sbBuscar);
    caja->addLayout(arriba);
    gridBuscar = grillaDeBusqueda(this, modelo_, "gridBuscar");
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
    connect(gridBuscar, &QTableView::doubleClicked, this, [this] {
        if (modelo_.rowCount() > 0) aceptar();
    });
}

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
    if (dlg->Aceptado && !dlg->filaActual().idCliente.isEmpty()) r = dlg->filaActual();
    delete dlg;
    return r;
}

void TfmDlgBusquedaCli::sbBuscarClick() {
    filas_ = BusquedaClientes(tdm_.Velmar(), tdm_.Sesion.IdCompania).nombreContiene(txtBuscar->text());
    std::vector<QStringList> textos;
    textos.reserve(filas_.size());
    for (const FilaCliente &f : filas_)
        textos.push_back({f.clienteNombre, f.idCliente, f.telefono1});
    modelo_.poner(std::move(textos));
    if (!filas_.empty()) gridBuscar->setCurrentIndex(modelo_.index(0, 0));
}

FilaCliente TfmDlgBusquedaCli::filaActual() const {
    const QModelIndex i = gridBuscar->currentIndex();
    if (!i.isValid() || i.row() >= int(filas_.size())) return {};
    return filas_[size_t(i.row())];
}

void TfmDlgBusquedaCli::aceptar() {
    Aceptado = true;
    accept();
}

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
