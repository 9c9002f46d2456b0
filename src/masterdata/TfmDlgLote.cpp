/*
 * Shows a product read-only and lets the user edit a number and two dates. Mostrar fills the
 * boxes, hands the dialog to Mensajes::ejecutar and returns its result. FechaLote and
 * FechaVencimiento then read the boxes as they stand, also after "Cancelar", so the caller must
 * check that result before using them. Nothing is written to the database here.
 */
#include "TfmDlgLote.h"

#include "Dialogos.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmar {

namespace {
// The box is built with the server's date rather than the workstation's clock. The object name is
// set here because both date boxes are created in the constructor's initializer list.
CajaFecha *cajaFecha(TDM &tdm, QWidget *padre, const char *nombre) {
    auto *c = new CajaFecha(tdm.FechaServidor(), padre);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}
} // namespace

TfmDlgLote::TfmDlgLote(TDM &tdm, QWidget *padre)
    : QDialog(padre), txtProducto(new QLineEdit(this)), txtNombre(new QLineEdit(this)), txtNumero(new QLineEdit(this)),
      cmbFecha(cajaFecha(tdm, this, "cmbFecha")), cmbVencimiento(cajaFecha(tdm, this, "cmbVencimiento")) {
    setWindowTitle(QStringLiteral("Lote"));
    pintarFondo(*this, tdm.ColorDialogos);
    txtProducto->setObjectName(QStringLiteral("txtProducto"));
    txtNombre->setObjectName(QStringLiteral("txtNombre"));
    txtNumero->setObjectName(QStringLiteral("txtNumero"));
    txtProducto->setReadOnly(true);
    txtNombre->setReadOnly(true);
    auto *titulo = new QLabel(QStringLiteral("Registro de Vencimientos"), this);
    QFont f = titulo->font();
    f.setBold(true);
    titulo->setFont(f);
    auto *producto = new QHBoxLayout;
    producto->addWidget(txtProducto);
    producto->addWidget(txtNombre, 1);
    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Producto:"), producto);
    campos->addRow(QStringLiteral("Número:"), txtNumero);
    campos->addRow(QStringLiteral("Fecha:"), cmbFecha);
    campos->addRow(QStringLiteral("Vencimiento:"), cmbVencimiento);
    QPushButton *ok, *cancelar;
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(titulo);
    caja->addLayout(campos);
    caja->addLayout(botonesOkCancel(this, ok, cancelar));
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

// Every box is overwritten on each call, so nothing typed in an earlier showing carries over.
int TfmDlgLote::Mostrar(const QString &IdProducto, const QString &Nombre, const QString &Numero, const QDate &FechaLote,
                        const QDate &Vencimiento) {
    txtProducto->setText(IdProducto);
    txtNombre->setText(Nombre);
    txtNumero->setText(Numero);
    cmbFecha->setFecha(FechaLote);
    cmbVencimiento->setFecha(Vencimiento);
    return Mensajes::ejecutar(*this);
}

namespace {
// Emptiness is tested first so that an empty box becomes nullopt and is never read as a date.
std::optional<QDate> fechaDe(const CajaFecha *c) {
    if (c->vacia()) return std::nullopt;
    return c->fecha();
}
} // namespace

std::optional<QDate> TfmDlgLote::FechaLote() const { return fechaDe(cmbFecha); }

std::optional<QDate> TfmDlgLote::FechaVencimiento() const { return fechaDe(cmbVencimiento); }

} // namespace velmar
