/*
 * Shows the movements of one product on one day and, from there, the full detail of a chosen
 * transaction. The first dialog reads the detail lines of up to two document types and arranges
 * them in a tree by product name, document and currency, with subtotals on each group. Each leaf
 * carries the four-part key of its transaction, and a double click passes that key to the second
 * dialog, a read-only table. Both are opened through a static Mostrar that builds the dialog,
 * loads it and then runs it modally.
 */
#include "TfmDlgTrans.h"

#include "Dinero.h"
#include "Formato.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QHeaderView>
#include <QLabel>
#include <QMap>
#include <QSqlQuery>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmar {

namespace {

// Amounts show two decimals; counts and quantities show none.
const QString formatoMontos = QStringLiteral("#,##0.00");
const QString formatoEnteros = QStringLiteral("#,##0");

// Accumulates figures for a single line or a whole group. The same poner fills leaves and group
// nodes, so their columns line up.
struct Suma {
    int cuenta = 0;
    Dinero cantidad, descuento, impuesto, total;
    void agregar(const Suma &o) {
        cuenta += o.cuenta;
        cantidad += o.cantidad;
        descuento += o.descuento;
        impuesto += o.impuesto;
        total += o.total;
    }
    // The Valor column is left out because unit values do not add up; cargar fills it for the
    // leaves alone. On a group the Numero column shows how many lines it holds.
    void poner(QTreeWidgetItem *i) const {
        i->setText(TfmDlgTrans::Numero, formatear(cuenta, formatoEnteros));
        i->setText(TfmDlgTrans::Cantidad, formatear(QVariant::fromValue(cantidad), formatoEnteros));
        i->setText(TfmDlgTrans::Descuento, formatear(QVariant::fromValue(descuento), formatoMontos));
        i->setText(TfmDlgTrans::Impuesto, formatear(QVariant::fromValue(impuesto), formatoMontos));
        i->setText(TfmDlgTrans::Total, formatear(QVariant::fromValue(total), formatoMontos));
    }
};

} // namespace

TfmDlgTrans::TfmDlgTrans(TDM &tdm, QWidget *padre)
    : QDialog(padre), gridDatos(new QTreeWidget(this)), lblTotal(new QLabel(this)), tdm_(tdm) {
    setWindowTitle(QStringLiteral("Historial"));
    gridDatos->setObjectName(QStringLiteral("gridDatos"));
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    gridDatos->setHeaderLabels({QStringLiteral("Fecha"), QStringLiteral("Número"), QStringLiteral("Referencia"),
                                QStringLiteral("Contacto"), QStringLiteral("Cantidad"), QStringLiteral("Valor"),
                                QStringLiteral("Descuento"), QStringLiteral("Impuesto"), QStringLiteral("Total")});
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(gridDatos, 1);
    caja->addWidget(lblTotal);
    resize(900, 500);
    connect(gridDatos, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem *i) {
        // Group nodes carry no key, so their list is empty and a double click on them opens
        // nothing.
        const QVariantList clave = i->data(0, Qt::UserRole).toList();
        if (clave.size() == 4)
            TfmDlgTransDet::Mostrar(clave[0].toInt(), clave[1].toInt(), clave[2].toInt(), clave[3].toInt(), this);
    });
}

void TfmDlgTrans::Mostrar(const QString &IdProducto, int IdDocumento, const QDate &Fecha, int IdDocumentoA,
                          QWidget *padre) {
    TfmDlgTrans d(TDM::instance(), padre);
    d.cargar(IdProducto, IdDocumento, Fecha, IdDocumentoA);
    Mensajes::ejecutar(d);
}

// Rebuilds the tree in two passes: the first creates the leaves and adds up the sums, the second
// creates the group nodes and hangs the leaves under them.
void TfmDlgTrans::cargar(const QString &IdProducto, int IdDocumento, const QDate &Dia, int IdDocumentoA) {
    gridDatos->clear();
    // Product, then document, then currency. QMap iterates in key order, so groups come out sorted
    // by name, while the leaves in each vector keep the query's order, latest first.
    QMap<QString, QMap<QString, QMap<QString, std::vector<QTreeWidgetItem *>>>> grupos;
    // One map holds all three levels, keyed by the path joined with the separator u'\x1f', which
    // keeps \"A\" + \"BC\" apart from \"AB\" + \"C\".
    QMap<QString, Suma> sumas;
    Suma general;
    // There is one row per detail line, so a transaction that lists the product twice gives two
    // leaves. The day is a half-open range, from its start up to but excluding the start of the
    // next, which takes in every time of day. The LEFT JOIN keeps transactions that have no
    // matching row in Documentos.
    QSqlQuery q = tdm_.Velmar().ejecutar(
        QStringLiteral(
            "SELECT T.IdCompania, T.IdSucursal, T.IdTransaccion, T.IdDocumento, T.IdMoneda, T.Fecha, T.Numero, "
            "T.Referencia, T.IdContacto, T.ContactoNombre, DC.DocumentoNC, D.ProductoNombre, D.Cantidad, D.Valor, "
            "D.Impuesto, D.Descuento, D.Total FROM Transacciones T JOIN TransaccionesDetalle D ON D.IdCompania = "
            "T.IdCompania AND D.IdSucursal = T.IdSucursal AND D.IdDocumento = T.IdDocumento AND D.IdTransaccion = "
            "T.IdTransaccion LEFT JOIN Documentos DC ON DC.IdCompania = T.IdCompania AND DC.IdSucursal = "
            "T.IdSucursal AND DC.IdDocumento = T.IdDocumento WHERE T.IdCompania = :c AND T.IdSucursal = :s AND "
            "D.IdProducto = :p AND T.IdDocumento IN (:a, :b) AND T.Fecha >= :d AND T.Fecha < :h ORDER BY "
            "T.IdMoneda, T.Fecha DESC, T.Numero DESC"),
        {{"c", tdm_.Sesion.IdCompania},
         {"s", tdm_.Sesion.IdSucursal},
         {"p", IdProducto},
         {"a", IdDocumento},
         {"b", IdDocumentoA},
         {"d", Dia.startOfDay()},
         {"h", Dia.addDays(1).startOfDay()}});
    while (q.next()) {
        auto *i = new QTreeWidgetItem;
        // Stored as company, branch, document, transaction, the parameter order of
        // TfmDlgTransDet::Mostrar; that is why column 3 comes before column 2.
        i->setData(0, Qt::UserRole, QVariantList{q.value(0), q.value(1), q.value(3), q.value(2)});
        i->setText(Fecha, q.value(5).toDateTime().toString(QStringLiteral("dd/MM/yyyy")));
        i->setText(Numero, q.value(6).toString());
        i->setText(Referencia, q.value(7).toString());
        i->setText(Contacto, q.value(9).toString());
        Suma s;
        s.cuenta = 1;
        s.cantidad = Dinero::desdeVariant(q.value(12));
        // The query returns Impuesto (14) before Descuento (15), so these indexes must follow the
        // SELECT and not the order of the fields here.
        s.descuento = Dinero::desdeVariant(q.value(15));
        s.impuesto = Dinero::desdeVariant(q.value(14));
        s.total = Dinero::desdeVariant(q.value(16));
        s.poner(i);
        // poner has just written the count, 1, into this column, so the transaction's number has
        // to be set after it.
        i->setText(Numero, q.value(6).toString());
        i->setText(Valor, formatear(q.value(13), formatoMontos));
        const QString producto = q.value(11).toString(), doc = q.value(10).toString(), moneda = q.value(4).toString();
        grupos[producto][doc][moneda].push_back(i);
        // Each line goes into four sums: a total of 100.00 raises its product, its document, its
        // currency and the overall figure by 100.00 each.
        sumas[producto].agregar(s);
        sumas[producto + u'\x1f' + doc].agregar(s);
        sumas[producto + u'\x1f' + doc + u'\x1f' + moneda].agregar(s);
        general.agregar(s);
    }
    for (auto p = grupos.cbegin(); p != grupos.cend(); ++p) {
        auto *nodoProducto = new QTreeWidgetItem(gridDatos, {p.key()});
        sumas[p.key()].poner(nodoProducto);
        nodoProducto->setText(0, p.key());
        for (auto d = p->cbegin(); d != p->cend(); ++d) {
            auto *nodoDoc = new QTreeWidgetItem(nodoProducto, {QStringLiteral("Doc.: ") + d.key()});
            sumas[p.key() + u'\x1f' + d.key()].poner(nodoDoc);
            for (auto m = d->cbegin(); m != d->cend(); ++m) {
                auto *nodoMoneda = new QTreeWidgetItem(nodoDoc, {QStringLiteral("Moneda: ") + m.key()});
                sumas[p.key() + u'\x1f' + d.key() + u'\x1f' + m.key()].poner(nodoMoneda);
                // The leaves were created without a parent; addChild gives them to the tree, which
                // deletes them with it.
                for (QTreeWidgetItem *l : *m)
                    nodoMoneda->addChild(l);
            }
        }
    }
    gridDatos->expandAll();
    lblTotal->setText(formatear(QVariant::fromValue(general.total), formatoMontos));
}

TfmDlgTransDet::TfmDlgTransDet(TDM &tdm, QWidget *padre)
    : QDialog(padre), gridDatos(new QTableWidget(0, 9, this)), tdm_(tdm) {
    setWindowTitle(QStringLiteral("Productos"));
    gridDatos->setObjectName(QStringLiteral("gridDatos"));
    gridDatos->setHorizontalHeaderLabels({QStringLiteral("Producto"), QStringLiteral("Nombre"),
                                          QStringLiteral("Almacén"), QStringLiteral("Cantidad"),
                                          QStringLiteral("Unidad"), QStringLiteral("Precio"), QStringLiteral("Desc."),
                                          QStringLiteral("Impuesto"), QStringLiteral("Total")});
    gridDatos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(gridDatos);
    resize(800, 400);
}

void TfmDlgTransDet::Mostrar(int IdCompania, int IdSucursal, int IdDocumento, int IdTransaccion, QWidget *padre) {
    TfmDlgTransDet d(TDM::instance(), padre);
    d.cargar(IdCompania, IdSucursal, IdDocumento, IdTransaccion);
    Mensajes::ejecutar(d);
}

// Loads every line of the transaction, not only those of the product the history was opened for.
void TfmDlgTransDet::cargar(int IdCompania, int IdSucursal, int IdDocumento, int IdTransaccion) {
    gridDatos->setRowCount(0);
    QSqlQuery q = tdm_.Velmar().ejecutar(
        QStringLiteral("SELECT IdProducto, ProductoNombre, IdAlmacen, Cantidad, IdProductoUnidad, Valor, Descuento, "
                       "Impuesto, Total FROM TransaccionesDetalle WHERE IdCompania = :c AND IdSucursal = :s AND "
                       "IdDocumento = :d AND IdTransaccion = :t ORDER BY IdTransaccionDetalle"),
        {{"c", IdCompania}, {"s", IdSucursal}, {"d", IdDocumento}, {"t", IdTransaccion}});
    while (q.next()) {
        const int f = gridDatos->rowCount();
        gridDatos->insertRow(f);
        // Query column c goes straight into table column c, so the SELECT, the header labels and
        // the 9 must change together.
        for (int c = 0; c < 9; ++c) {
            // Column 3, the quantity, shows no decimals; columns 5 to 8, from price to total, show
            // two; the rest are plain text.
            const QString formato = c == 3 ? formatoEnteros : c >= 5 ? formatoMontos : QString();
            gridDatos->setItem(
                f, c, new QTableWidgetItem(formato.isEmpty() ? q.value(c).toString() : formatear(q.value(c), formato)));
        }
    }
}

} // namespace velmar
