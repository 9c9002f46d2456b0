/*
 * Two windows share this code: a dialog that posts document types to the accounts, and a read-only
 * list of accounts with their balances. In the dialog, picking a branch fills a grid with its
 * accounting document types, clicks or "Invertir" set the ticks, and "Procesar" walks the ticked
 * rows in grid order. Each row carries the ids its posting needs, so the run reads the grid and
 * not the branch box. The account list does all its work in its constructor and keeps no reference
 * to the data module.
 */
#include "TfmContabilidad.h"

#include "Contadores.h"
#include "Dialogos.h"
#include "Formato.h"
#include "Mensajes.h"
#include "TDM.h"
#include "sp_Contabilizar.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace velmar {

TfmDlgContabilizar::TfmDlgContabilizar(TDM &tdm, QWidget *padre) : QDialog(padre), tdm_(tdm) {
    setWindowTitle(QStringLiteral("Contabilizar"));
    setObjectName(QStringLiteral("TfmDlgContabilizar"));
    pintarFondo(*this, tdm_.ColorMantenimientos);
    // The default posting step, kept in a replaceable member. sbProcesarClick calls it inside an
    // open transaction, so a replacement must neither confirm nor open that transaction itself,
    // and reports failure by throwing something derived from std::exception; a returned value
    // would go unnoticed.
    contabilizar = [](db::Conexion &cx, int IdCompania, int IdSucursal, int IdDocumento, const QDate &Desde,
                      const QDate &Hasta, const QString &Usuario) {
        db::sp_Contabilizar(cx, IdCompania, IdSucursal, IdDocumento, Desde, Hasta, Usuario);
    };
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(new QLabel(
        QStringLiteral("Pasos: \n1) Especifique el rango de fecha de las transacciones que desea contabilizar.\n2) "
                       "Especifique la sucursal que desea contabilizar.\n3) Seleccione el documento a contabilizar."),
        this));
    auto *forma = new QFormLayout;
    cmbDesde = new QDateEdit(this);
    cmbHasta = new QDateEdit(this);
    for (QDateEdit *d : {cmbDesde, cmbHasta}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    cmbSucursal = new QComboBox(this);
    forma->addRow(QStringLiteral("Desde:"), cmbDesde);
    forma->addRow(QStringLiteral("Hasta:"), cmbHasta);
    forma->addRow(QStringLiteral("Sucursal:"), cmbSucursal);
    todo->addLayout(forma);
    QSqlQuery q = tdm_.Velmar().ejecutar(QStringLiteral("SELECT IdSucursal, SucursalNombre FROM Sucursales WHERE "
                                                        "IdCompania = :c ORDER BY SucursalNombre"),
                                         {{"c", tdm_.Sesion.IdCompania}});
    while (q.next())
        cmbSucursal->addItem(q.value(1).toString(), q.value(0));
    // Adding the first item to an empty combo box makes it current, so the choice is cleared here;
    // otherwise a branch would look chosen while the document grid is still empty.
    cmbSucursal->setCurrentIndex(-1);
    // The activated signal comes only from the user's choice, not from setCurrentIndex. It also
    // fires when the same branch is picked again, which reloads the grid and drops its ticks.
    connect(cmbSucursal, &QComboBox::activated, this, &TfmDlgContabilizar::cmbSucursalCloseUp);

    dxDocumentos = new QStandardItemModel(0, 2, this);
    dxDocumentos->setHorizontalHeaderLabels({QStringLiteral("Contabilizar"), QString()});
    gridDocumentos = new QTableView(this);
    gridDocumentos->setModel(dxDocumentos);
    gridDocumentos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridDocumentos->horizontalHeader()->setSectionResizeMode(cNombre, QHeaderView::Stretch);
    gridDocumentos->setColumnWidth(cContabilizar, 90);
    todo->addWidget(gridDocumentos, 1);
    // A click on the tick cell turns the tick.
    const auto voltear = [this](const QModelIndex &i) {
        if (!i.isValid() || i.column() != cContabilizar) return;
        QStandardItem *m = dxDocumentos->itemFromIndex(i);
        m->setCheckState(m->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    };
    // The tick items are not made user-checkable, so the view does not turn them by itself and
    // this handler is the only thing a click triggers. Adding that flag would turn each tick twice
    // per click, back to where it was.
    connect(gridDocumentos, &QTableView::clicked, this, voltear);

    auto *botones = new QHBoxLayout;
    sbInvertir = new QPushButton(QStringLiteral("Invertir"), this);
    sbProcesar = new QPushButton(QStringLiteral("Procesar"), this);
    sbInvertir->setAutoDefault(false);
    sbProcesar->setAutoDefault(false);
    botones->addStretch();
    botones->addWidget(sbInvertir);
    botones->addWidget(sbProcesar);
    todo->addLayout(botones);
    connect(sbInvertir, &QPushButton::clicked, this, &TfmDlgContabilizar::sbInvertirClick);
    connect(sbProcesar, &QPushButton::clicked, this, &TfmDlgContabilizar::sbProcesarClick);
    resize(480, 420);
}

int TfmDlgContabilizar::Mostrar() { return Mensajes::ejecutar(*this); }

// The default range is set on the first show only, so dates the user changed survive hiding and
// showing the same dialog again.
void TfmDlgContabilizar::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    if (std::exchange(activada_, true)) return;
    const QDate hoy = tdm_.FechaServidor();
    // The range runs from the first of the server's current month to its current day: on 17 March
    // it is 1 March to 17 March.
    cmbDesde->setDate(QDate(hoy.year(), hoy.month(), 1));
    cmbHasta->setDate(hoy);
}

// Rebuilds the grid for the branch at this combo index. The old rows go first, so a negative index
// leaves the grid empty and ticks never carry over from another branch.
void TfmDlgContabilizar::cmbSucursalCloseUp(int indice) {
    dxDocumentos->removeRows(0, dxDocumentos->rowCount());
    if (indice < 0) return;
    const int sucursal = cmbSucursal->itemData(indice).toInt();
    QSqlQuery q = tdm_.Velmar().ejecutar(
        QStringLiteral("SELECT IdCompania, IdSucursal, IdDocumento, DocumentoNombre FROM Documentos WHERE IdCompania "
                       "= :c AND IdSucursal = :s AND EsContable = 1 ORDER BY IdDocumento"),
        {{"c", tdm_.Sesion.IdCompania}, {"s", sucursal}});
    while (q.next()) {
        auto *nombre = new QStandardItem(q.value(3).toString());
        // The company, branch and document ids travel with the row in this order; sbProcesarClick
        // reads them back by position as 0, 1 and 2, so both places must change together.
        nombre->setData(QVariantList{q.value(0), q.value(1), q.value(2)}, RolDocumento);
        auto *marca = new QStandardItem;
        marca->setEditable(false);
        marca->setCheckState(Qt::Unchecked);
        dxDocumentos->appendRow({nombre, marca});
    }
    if (dxDocumentos->rowCount() > 0) gridDocumentos->setCurrentIndex(dxDocumentos->index(0, cContabilizar));
}

// Turns each row on its own instead of setting them all alike: with the first two of three rows
// ticked, only the third is ticked afterwards.
void TfmDlgContabilizar::sbInvertirClick() {
    for (int i = 0; i < dxDocumentos->rowCount(); ++i) {
        QStandardItem *m = dxDocumentos->item(i, cContabilizar);
        m->setCheckState(m->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    }
    if (dxDocumentos->rowCount() > 0) gridDocumentos->setCurrentIndex(dxDocumentos->index(0, cContabilizar));
}

void TfmDlgContabilizar::sbProcesarClick() {
    bool fallo = false;
    // The flag is part of the loop condition, so the rows after a failed one are not tried. With
    // three rows ticked and the second throwing, the first stays confirmed, the third is untouched
    // and the dialog stays open.
    for (int i = 0; i < dxDocumentos->rowCount() && !fallo; ++i) {
        if (dxDocumentos->item(i, cContabilizar)->checkState() != Qt::Checked) continue;
        const QVariantList claves = dxDocumentos->item(i, cNombre)->data(RolDocumento).toList();
        tdm_.Pantalla = QStringLiteral("Contabilizar");
        tdm_.Actividad = QStringLiteral("Procesando");
        // Each type in a transaction of its own: those before a failure stay posted.
        try {
            db::Transaccion t(tdm_.Velmar());
            // The branch's ids row first, as every writer of its ledger and stock rows takes it.
            db::Contadores(tdm_.Velmar()).tomarTurno(claves.value(0).toInt(), claves.value(1).toInt());
            contabilizar(tdm_.Velmar(), claves.value(0).toInt(), claves.value(1).toInt(), claves.value(2).toInt(),
                         cmbDesde->date(), cmbHasta->date(), tdm_.Sesion.Usuario);
            // Confirming is the last step in the block, so an exception while taking the turn or
            // posting jumps over it and this type is not confirmed.
            t.confirmar();
        } catch (const std::exception &) { fallo = true; }
    }
    // The message waits until the loop is over, when the last transaction object has gone out of
    // scope, so no transaction is held open while the user reads it.
    if (fallo) {
        Mensajes::advertencia(QStringLiteral("El proceso no terminó satisfactoriamente."));
        return;
    }
    Mensajes::informacion(QStringLiteral("El procesos terminó satisfactoriamente!"));
    accept();
}

// Fills the grid straight from the account catalogue of the session's company, in account order,
// with editing turned off.
TfmConsultaContable::TfmConsultaContable(TDM &tdm, QWidget *padre) : QWidget(padre) {
    setWindowTitle(QStringLiteral("Consulta contable"));
    setObjectName(QStringLiteral("TfmConsultaContable"));
    auto *todo = new QVBoxLayout(this);
    gridCuentas = new QTableView(this);
    dxCuentas = new QStandardItemModel(0, 4, this);
    dxCuentas->setHorizontalHeaderLabels(
        {QStringLiteral("Grupo"), QStringLiteral("Cuenta"), QStringLiteral("Nombre"), QStringLiteral("Balance")});
    gridCuentas->setModel(dxCuentas);
    gridCuentas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    todo->addWidget(gridCuentas);
    // Read once: the list is not refreshed while the window is open.
    QSqlQuery q = tdm.Velmar().ejecutar(QStringLiteral("SELECT Grupo, IdCuenta, CuentaNombreFormat, BalanceActual FROM "
                                                       "CuentasCatalogo WHERE IdCompania = :c ORDER BY IdCuenta"),
                                        {{"c", tdm.Sesion.IdCompania}});
    while (q.next()) {
        const Dinero balance = Dinero::desdeVariant(q.value(3));
        auto *b = new QStandardItem(formatear(QVariant::fromValue(balance), QStringLiteral("#,##0.00")));
        // The cell shows formatted text, such as 1,234.50, while this role keeps the amount
        // itself, so code that needs the figure does not have to parse the text.
        b->setData(QVariant::fromValue(balance), RolDinero);
        b->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dxCuentas->appendRow({new QStandardItem(q.value(0).toString()), new QStandardItem(q.value(1).toString()),
                              new QStandardItem(q.value(2).toString()), b});
    }
}

} // namespace velmar
