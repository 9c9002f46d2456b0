/*
 * Lists the purchase orders through which a product is still to arrive and lets the user pick one.
 * The constructor builds the paged list and its table once; Mostrar fills them for one product and
 * runs the dialog. A double click copies the row's number and id into Numero and IdOrden and
 * accepts, while "Cerrar" empties both and rejects, so the caller reads them after Mostrar
 * returns.
 */
#include "TfmDlgTrasOrden.h"

#include "Mensajes.h"
#include "TDM.h"
#include "TfmCola.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velmar {

TfmDlgTrasOrden::TfmDlgTrasOrden(TDM &tdm, QWidget *padre) : QDialog(padre), tdm_(tdm) {
    setObjectName(QStringLiteral("fmDlgTrasOrden"));
    setWindowTitle(QStringLiteral("TrasOrden"));
    lblTitulo = new QLabel(QStringLiteral("Consulta de Inventario"), this);
    lblPanel = new QLabel(QStringLiteral("Ordenes de Compra"), this);
    lblProducto = new QLabel(this);
    lista = new ListaPaginada(
        tdm.Velmar(),
        {{QStringLiteral("IdOrden"), {}},
         {QStringLiteral("Numero"), QStringLiteral("Numero")},
         {QStringLiteral("Fecha"), QStringLiteral("Fecha"), QStringLiteral("dd/mm/yyyy")},
         {QStringLiteral("FechaComprometida"), QStringLiteral("Comprometida"), QStringLiteral("dd/mm/yyyy")},
         {QStringLiteral("ContactoNombre"), QStringLiteral("Nombre")},
         {QStringLiteral("IdAlmacen"), QStringLiteral("Almacén")},
         {QStringLiteral("Referencia"), QStringLiteral("Referencia")},
         {QStringLiteral("TrasOrden"), QStringLiteral("TrasOrden"), QStringLiteral("#,##0")},
         {QStringLiteral("CodigoYNombre"), {}}},
        this);
    grid = new QTableView(this);
    grid->setModel(lista);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    // Hidden but still needed in the list: the double click reads IdOrden from the row, and
    // Mostrar takes the product's label from CodigoYNombre.
    for (const char *c : {"IdOrden", "CodigoYNombre"})
        grid->setColumnHidden(lista->indice(QLatin1String(c)), true);
    // The index only gives the row; both values are read by column name, so the cell that was
    // clicked makes no difference.
    connect(grid, &QTableView::doubleClicked, this, [this](const QModelIndex &i) {
        Numero = lista->valor(i.row(), QStringLiteral("Numero")).toString();
        IdOrden = lista->valor(i.row(), QStringLiteral("IdOrden")).toInt();
        accept();
    });
    btCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    connect(btCerrar, &QPushButton::clicked, this, [this] {
        Numero.clear();
        IdOrden = 0;
        reject();
    });
    auto *producto = new QHBoxLayout;
    producto->addWidget(new QLabel(QStringLiteral("Producto:"), this));
    producto->addWidget(lblProducto, 1);
    auto *pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(btCerrar);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(lblTitulo);
    todo->addWidget(lblPanel);
    todo->addLayout(producto);
    todo->addWidget(grid);
    todo->addLayout(pie);
}

// Adds up Cantidad times Unidad per order and warehouse: lines of 2 with Unidad 12 and of 5 with
// Unidad 1, for the same warehouse, show as 2 * 12 + 5 * 1 = 29. A line of that order for another
// warehouse falls in a second row with the same IdOrden, so IdOrden alone does not identify a row.
int TfmDlgTrasOrden::Mostrar(const QString &IdProducto) {
    const Sesion &s = tdm_.Sesion;
    // Orders not yet received nor void; each warehouse of an order is a row of its own.
    TfmCola::abrir(
        *lista,
        {{},
         {},
         QStringLiteral(
             "SELECT o.IdOrden, o.Numero, o.Fecha, o.FechaComprometida, o.ContactoNombre, d.IdAlmacen, o.Referencia, "
             "SUM(d.Cantidad * d.Unidad) AS TrasOrden, p.IdProducto || '  ' || p.NombreDeVenta AS CodigoYNombre FROM "
             "Ordenes o INNER JOIN OrdenesDetalle d ON d.IdCompania = o.IdCompania AND d.IdSucursal = o.IdSucursal "
             "AND d.IdDocumento = o.IdDocumento AND d.IdOrden = o.IdOrden INNER JOIN Productos p ON p.IdCompania = "
             "d.IdCompania AND p.IdProducto = d.IdProducto WHERE o.IdCompania = :c AND o.IdSucursal = :s AND "
             "o.IdDocumento = 11 AND o.Status <> 'N' AND (o.RecibidoPor IS NULL OR o.RecibidoPor = '') AND "
             "d.IdProducto = :p GROUP BY o.IdCompania, o.IdSucursal, o.IdDocumento, o.IdOrden, o.Numero, o.Fecha, "
             "o.FechaComprometida, o.IdContacto, o.ContactoNombre, o.Referencia, d.IdAlmacen, p.IdProducto, "
             "p.NombreDeVenta"),
         {{"c", s.IdCompania}, {"s", s.IdSucursal}, {"p", IdProducto}}},
        {QStringLiteral("IdOrden"), QStringLiteral("IdAlmacen")});
    // The query is limited to one product, so its rows share the same code and name and the first
    // one serves for the label.
    lblProducto->setText(lista->valor(0, QStringLiteral("CodigoYNombre")).toString());
    return Mensajes::ejecutar(*this);
}

} // namespace velmar
