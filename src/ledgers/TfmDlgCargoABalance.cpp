/*
 * Charges one amount, entered once, to many customers. The constructor builds a one-row dataset
 * and the header controls that edit it; on confirmation the header's data is copied for each
 * eligible customer, given that customer's id and saved by the charge engine. The customer list
 * belongs to the caller and must outlive the dialog, because progress is written back into it and
 * decides who is skipped on the next run.
 */
#include "TfmDlgCargoABalance.h"

#include "CajaFecha.h"
#include "CajaNumero.h"
#include "CascadaListas.h"
#include "ComboConsulta.h"
#include "Dialogos.h"
#include "EnlaceDatos.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmDatosTrn.h"
#include "TfmDlgEmailAll.h"
#include "VistaPreviaDeTeclas.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmar {

TfmDlgCargoABalance::TfmDlgCargoABalance(TDM &tdm, QList<ClienteMasivo> *clientes, QWidget *padre)
    : QDialog(padre), tdm_(tdm), clientes_(clientes), motor_(tdm.Velmar(), tdm.Sesion, true) {
    setObjectName(QStringLiteral("fmDlgCargoABalance"));
    setWindowTitle(QStringLiteral("Cargo a balance $"));
    setWindowFlags(windowFlags() | Qt::MSWindowsFixedSizeDialogHint);
    pintarFondo(*this, tdm_.ColorDocumento(CargoABalance::IdCargoCxc).toInt());
    dxDatos = new ConjuntoDatos(nullptr, QStringLiteral("Cargo"), camposDeCargo(), this);
    auto *enlace = new EnlaceDatos(*dxDatos, this);
    listas_ = new CascadaListas(tdm_.Velmar(), *dxDatos, *enlace, tdm_.Sesion.IdCompania, this);
    // The header takes references to the engine, the dataset, its link and the lists, so all of
    // them have to exist before this line.
    cabecera_ = std::make_unique<CabeceraDeCargo>(tdm_, motor_, *dxDatos, *enlace, *listas_, this);
    CabeceraDeCargo &c = *cabecera_;
    auto *forma = new QFormLayout;
    forma->addRow(QStringLiteral("Fecha:"), c.dxFecha);
    auto *moneda = new QHBoxLayout;
    moneda->addWidget(c.cmbMoneda);
    moneda->addWidget(new QLabel(QStringLiteral("Tasa ="), this));
    moneda->addWidget(c.txtTasa);
    moneda->addWidget(c.lblTasa);
    forma->addRow(QStringLiteral("Moneda:"), moneda);
    forma->addRow(QStringLiteral("Monto:"), c.txtMonto);
    forma->addRow(QStringLiteral("Referencia:"), c.dxReferencia);
    forma->addRow(QStringLiteral("Término:"), c.cmbTermino);
    forma->addRow(QStringLiteral("Vendedor:"), c.cmbVendedor);
    btProcesar = new QPushButton(QStringLiteral("Procesar"), this);
    btProcesar->setObjectName(QStringLiteral("btProcesar"));
    // Without this, Enter in a text box could press the button, since a dialog treats its push
    // buttons as automatic defaults.
    btProcesar->setAutoDefault(false);
    btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btCancelar->setObjectName(QStringLiteral("btCancelar"));
    btCancelar->setAutoDefault(false);
    connect(btProcesar, &QPushButton::clicked, this, [this] { ProcesarClick(); });
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btProcesar);
    botones->addWidget(btCancelar);
    auto *caja = new QVBoxLayout(this);
    caja->addLayout(forma);
    caja->addLayout(botones);

    // Enter moves to the next box.
    new VistaPreviaDeTeclas(*this, [this](QWidget *destino, int tecla, Qt::KeyboardModifiers mods) {
        // Returning false lets the key go on to its widget, and returning true consumes it. Keys
        // with modifiers, boxes that do not advance on Enter and the push buttons are left alone,
        // so Enter on a focused button does not move the focus.
        if (mods != Qt::NoModifier || (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) ||
            !VistaPreviaDeTeclas::enterAvanzaEn(destino) || qobject_cast<QPushButton *>(destino))
            return false;
        focusNextChild();
        return true;
    });

    // The dataset is opened and given its single row before the header prepares a new record in
    // it; the lists are linked again last, once that record is in place.
    dxDatos->abrir();
    dxDatos->agregar();
    c.nuevoRegistro();
    listas_->reenlazar();
}

// The header is destroyed with the members, before the base class deletes the child objects it
// refers to, such as the dataset and the lists. The engine is declared ahead of it and so outlives
// it too.
TfmDlgCargoABalance::~TfmDlgCargoABalance() = default;

void TfmDlgCargoABalance::Mostrar() { Mensajes::ejecutar(*this); }

void TfmDlgCargoABalance::ProcesarClick() {
    if (Mensajes::confirmar(QStringLiteral("Seguro desea procesar este cargo masivo de balance?"))) Grabar();
}

void TfmDlgCargoABalance::Grabar() {
    // The header returns the text of what is missing, or an empty string when complete. This comes
    // before the loop, so an incomplete header charges nobody.
    if (const QString falta = cabecera_->faltante(); !falta.isEmpty()) return Mensajes::advertencia(falta);
    int cargados = 0;
    if (clientes_)
        for (ClienteMasivo &cliente : *clientes_) {
            if (!cliente.Seleccionado || cliente.Enviado) continue;
            tdm_.Pantalla = QStringLiteral("DlgCargoBalanceCxc");
            tdm_.Actividad = QStringLiteral("Grabando");
            // A fresh copy for each customer, in which only the contact id is replaced, so nothing
            // set for one customer reaches the next.
            DatosCargo d = cabecera_->datos();
            d.IdContacto = cliente.IdCliente;
            try {
                db::Transaccion t(tdm_.Velmar());
                motor_.grabar(d, true);
                t.confirmar();
            } catch (const std::exception &e) {
                // Those charged before stay charged and marked; a second run goes on from here.
                TfmDatosTrn::FalloDelProceso(e);
                if (cargados > 0)
                    Mensajes::informacion(QStringLiteral("Se procesaron %1 clientes antes del error.").arg(cargados));
                return;
            }
            // Marked only after the confirmation, through a reference into the caller's list. If
            // the third of five customers fails, the first two are marked, the message says 2, and
            // a second run skips them and starts at the third.
            cliente.Enviado = true;
            ++cargados;
        }
    if (cargados == 0) Mensajes::informacion(QStringLiteral("No se procesó ningún cliente."));
    accept();
}

} // namespace velmar
