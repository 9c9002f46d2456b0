/*
 * Lets the user pick pending receivables of one customer and hands them back as route lines.
 * Mostrar reads the rows into lineas_, shows them in date order and runs the dialog; Seleccionados
 * then turns the selected rows back into lines. The two are tied by an index stored in each row's
 * first cell, so the grid and lineas_ must always be refilled together.
 */
#include "TfmDlgPendientePorContacto.h"

#include "Dialogos.h"
#include "Formato.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QDialogButtonBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>

namespace velmar {

TfmDlgPendientePorContacto::TfmDlgPendientePorContacto(TDM &tdm, QWidget *padre) : QDialog(padre), tdm_(tdm) {
    setWindowTitle(QStringLiteral("Pendiente por contacto"));
    pintarFondo(*this, tdm_.ColorMantenimientos);
    auto *todo = new QVBoxLayout(this);
    lblContacto = new QLabel(this);
    todo->addWidget(lblContacto);
    dxPendientes = new QStandardItemModel(0, 5, this);
    dxPendientes->setHorizontalHeaderLabels({QStringLiteral("Fecha"), QStringLiteral("Numero"),
                                             QStringLiteral("Referencia"), QStringLiteral("Moneda"),
                                             QStringLiteral("Pendiente")});
    gridPendientes = new QTableView(this);
    gridPendientes->setModel(dxPendientes);
    gridPendientes->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridPendientes->setSelectionBehavior(QAbstractItemView::SelectRows);
    // In this mode a plain click adds a row to the selection or takes it out, with no Ctrl key
    // needed.
    gridPendientes->setSelectionMode(QAbstractItemView::MultiSelection);
    todo->addWidget(gridPendientes, 1);
    botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    todo->addWidget(botones);
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setFixedSize(560, 360);
}

// Can be called again for another customer on the same dialog: the grid, its selection and the
// lines start over each time. The return value is the dialog's result, which the caller needs to
// tell Ok from Cancel.
int TfmDlgPendientePorContacto::Mostrar(const QString &IdContacto, const QString &Nombre) {
    lblContacto->setText(IdContacto + u' ' + Nombre);
    dxPendientes->removeRows(0, dxPendientes->rowCount());
    lineas_.clear();
    QStringList referencias;
    // The condition is "not zero" rather than "above zero", so rows with a negative balance are
    // listed as well.
    QSqlQuery q = tdm_.Velmar().ejecutar(
        QStringLiteral("SELECT IdSucursal, IdCxcTransaccion, IdDocumento, Fecha, Numero, IdCliente, ClienteNombre, "
                       "IdMoneda, Balance, Referencia FROM VW_CxcBalance WHERE IdCompania = :c AND IdCliente = :k AND "
                       "Balance <> 0 ORDER BY IdCxcTransaccion"),
        {{"c", tdm_.Sesion.IdCompania}, {"k", IdContacto}});
    while (q.next()) {
        LineaDeRuta l;
        l.IdSucursalLink = q.value(0).toInt();
        l.IdCxcTransaccionLink = q.value(1).toInt();
        l.IdDocumentoLink = q.value(2).toInt();
        // The date column may arrive as a date with time or in a form that only converts to a
        // plain date; the second conversion is the fallback.
        const QDateTime f = q.value(3).toDateTime();
        l.Fecha = f.isValid() ? f.date() : q.value(3).toDate();
        // Text with spaces around it is accepted, and text that is not a number becomes 0.
        l.Numero = q.value(4).toString().trimmed().toInt();
        l.IdCliente = q.value(5).toString();
        l.ClienteNombre = q.value(6).toString();
        l.IdMoneda = q.value(7).toString();
        l.Pendiente = Dinero::desdeVariant(q.value(8));
        lineas_.push_back(l);
        // Kept in step with lineas_, one entry per line, because the reference is shown in the
        // grid but is not copied into the line.
        referencias.push_back(q.value(9).toString());
    }
    // Shown by date, oldest first; each row keeps its place in lineas_.
    std::vector<size_t> orden(lineas_.size());
    for (size_t i = 0; i < orden.size(); ++i)
        orden[i] = i;
    // Sorts positions, not the lines, so lineas_ and referencias stay aligned. Lines dated 5, 1
    // and 5 March give the order 1, 0, 2: equal dates keep the transaction order of the query.
    std::stable_sort(orden.begin(), orden.end(),
                     [this](size_t a, size_t b) { return lineas_[a].Fecha < lineas_[b].Fecha; });
    for (size_t i : orden) {
        const LineaDeRuta &l = lineas_[i];
        auto *fecha = new QStandardItem(l.Fecha.toString(QStringLiteral("dd/MM/yyyy")));
        // The row number differs from the line's position after sorting, so the position is stored
        // here for Seleccionados to read.
        fecha->setData(int(i), Qt::UserRole);
        auto *pendiente = new QStandardItem(formatear(QVariant::fromValue(l.Pendiente), QStringLiteral("#,##0.00")));
        pendiente->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dxPendientes->appendRow({fecha, new QStandardItem(QString::number(l.Numero)),
                                 new QStandardItem(referencias[qsizetype(i)]), new QStandardItem(l.IdMoneda),
                                 pendiente});
    }
    return Mensajes::ejecutar(*this);
}

// Returns copies, so they stay valid after the next Mostrar clears lineas_. The selection lists
// one index per cell, five for a full row, and keeping column 0 alone yields each line once. It
// does not check how the dialog was closed.
std::vector<LineaDeRuta> TfmDlgPendientePorContacto::Seleccionados() const {
    std::vector<LineaDeRuta> r;
    // In the order the rows were chosen.
    for (const QModelIndex &i : gridPendientes->selectionModel()->selection().indexes())
        if (i.column() == 0) r.push_back(lineas_[size_t(dxPendientes->item(i.row())->data(Qt::UserRole).toInt())]);
    return r;
}

} // namespace velmar
