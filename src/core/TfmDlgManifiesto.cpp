/*
 * Lists the consignees of a table, one row per record, and tells which one was current. Rows are
 * filled in record order and the grid isn't sorted, so the row number is the record number;
 * turning sorting on would break Registro().
 */
#include "TfmDlgManifiesto.h"

#include "Mensajes.h"
#include "TablaDbf.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velmar {

TfmDlgManifiesto::TfmDlgManifiesto(QWidget *padre) : QDialog(padre), dxConsignatarios(new QTableWidget(0, 1, this)) {
    setWindowTitle(QStringLiteral("Manifiesto"));
    dxConsignatarios->setObjectName(QStringLiteral("dxConsignatarios"));
    dxConsignatarios->setHorizontalHeaderLabels({QStringLiteral("Consignatario")});
    dxConsignatarios->horizontalHeader()->setStretchLastSection(true);
    dxConsignatarios->verticalHeader()->hide();
    dxConsignatarios->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxConsignatarios->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxConsignatarios->setSelectionMode(QAbstractItemView::SingleSelection);
    // Cells have no edit triggers, so a double click is free to mean "choose this one".
    connect(dxConsignatarios, &QTableWidget::cellDoubleClicked, this, &QDialog::accept);
    auto *caja = new QVBoxLayout(this);
    caja->setContentsMargins(0, 0, 0, 0);
    caja->addWidget(dxConsignatarios);
    resize(360, 300);
}

int TfmDlgManifiesto::Mostrar(const plataforma::TablaDbf &consignatarios) {
    // Sizing the grid to the table first lets a second call reuse it: surplus rows go, and
    // setItem() replaces and deletes the old items.
    dxConsignatarios->setRowCount(int(consignatarios.registros()));
    for (int r = 0; r < dxConsignatarios->rowCount(); ++r)
        dxConsignatarios->setItem(r, 0, new QTableWidgetItem(consignatarios.texto(r, QStringLiteral("CONSIG"))));
    if (dxConsignatarios->rowCount() > 0) dxConsignatarios->setCurrentCell(0, 0);
    return Mensajes::ejecutar(*this);
}

// With records but no current row, currentRow() is -1 and qMax() raises it to 0, the first record.
// The empty table is tested beforehand, as it would otherwise give 0 too.
qsizetype TfmDlgManifiesto::Registro() const {
    if (dxConsignatarios->rowCount() == 0) return -1;
    return qMax(dxConsignatarios->currentRow(), 0);
}

} // namespace velmar
