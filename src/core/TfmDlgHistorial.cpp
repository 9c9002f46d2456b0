/*
 * Shows a contact's lines as a three-level tree: document, currency, then the lines themselves.
 * `cargar` reads the lines, sorts them into nested maps and builds the tree from those, adding
 * each line to three running sums as it goes. A bold footer row closes each currency, each
 * document and the whole list. `Mostrar` wraps this up for callers, loading before it runs the
 * dialog.
 */
#include "TfmDlgHistorial.h"

#include "Formato.h"
#include "HistorialContacto.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QLabel>
#include <QMap>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmar {

namespace {

const QString montos = QStringLiteral("#,##0.00");
const QString formatoEnteros = QStringLiteral("#,##0");

// Fills a footer: the count goes under the number column and the sums under discount, tax and
// total, each beneath the figures it adds up. Quantity and value stay blank. The loop relies on
// `Total` being the last of the columns.
void pie(QTreeWidgetItem *fila, const SumaHistorial &s) {
    fila->setText(TfmDlgHistorial::Numero, formatear(s.Cuenta, formatoEnteros));
    fila->setText(TfmDlgHistorial::Descuento, formatear(QVariant::fromValue(s.Descuento), montos));
    fila->setText(TfmDlgHistorial::Impuesto, formatear(QVariant::fromValue(s.Impuesto), montos));
    fila->setText(TfmDlgHistorial::Total, formatear(QVariant::fromValue(s.Total), montos));
    QFont negrita = fila->font(0);
    negrita.setBold(true);
    for (int c = 0; c <= TfmDlgHistorial::Total; ++c)
        fila->setFont(c, negrita);
}

} // namespace

TfmDlgHistorial::TfmDlgHistorial(TDM &tdm, QWidget *padre)
    : QDialog(padre), lblContactoNombre(new QLabel(this)), gridDatos(new QTreeWidget(this)), tdm_(tdm) {
    setWindowTitle(QStringLiteral("Historial"));
    lblContactoNombre->setObjectName(QStringLiteral("lblContactoNombre"));
    gridDatos->setObjectName(QStringLiteral("gridDatos"));
    gridDatos->setHeaderLabels({QStringLiteral("Fecha"), QStringLiteral("Número"), QStringLiteral("Referencia"),
                                QStringLiteral("Producto"), QStringLiteral("Descripción"), QStringLiteral("Cantidad"),
                                QStringLiteral("Valor"), QStringLiteral("Descuento"), QStringLiteral("Impuesto"),
                                QStringLiteral("Total")});
    // Counts on the enum keeping the numeric columns together, `Cantidad` (5) to `Total` (9), in
    // the same order as the header labels.
    for (int c = Cantidad; c <= Total; ++c)
        gridDatos->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(lblContactoNombre);
    caja->addWidget(gridDatos, 1);
    resize(900, 500);
}

void TfmDlgHistorial::Mostrar(const QString &IdContacto, const QString &Nombre, QWidget *padre) {
    // Lives on the stack, so the dialog and its tree are gone once the modal run returns.
    TfmDlgHistorial dialogo(TDM::instance(), padre);
    dialogo.cargar(IdContacto, Nombre);
    Mensajes::ejecutar(dialogo);
}

void TfmDlgHistorial::cargar(const QString &IdContacto, const QString &Nombre) {
    lblContactoNombre->setText(Nombre);
    // Lets the same dialog be loaded again without mixing in the previous contact's rows.
    gridDatos->clear();
    // Groups by document and then currency, both ascending; the lines keep their date order.
    QMap<QString, QMap<QString, std::vector<LineaHistorial>>> grupos;
    // The reference is not const so that each line can be moved into its group instead of copied;
    // the lists read are not used afterwards.
    for (LineaHistorial &l : HistorialContacto(tdm_.Velmar()).leer(tdm_.Sesion.IdCompania, IdContacto))
        grupos[l.DocumentoNC][l.IdMoneda].push_back(std::move(l));
    SumaHistorial general;
    // QMap iterates in key order, which gives the groups their order. A document with two
    // currencies gets two currency footers and then its own; with no lines at all, only the
    // general footer appears.
    for (auto doc = grupos.cbegin(); doc != grupos.cend(); ++doc) {
        auto *nodoDoc = new QTreeWidgetItem(gridDatos, {QStringLiteral("Doc. : ") + doc.key()});
        SumaHistorial sumaDoc;
        for (auto moneda = doc->cbegin(); moneda != doc->cend(); ++moneda) {
            auto *nodoMoneda = new QTreeWidgetItem(nodoDoc, {QStringLiteral("Moneda : ") + moneda.key()});
            SumaHistorial sumaMoneda;
            for (const LineaHistorial &l : *moneda) {
                auto *fila = new QTreeWidgetItem(nodoMoneda);
                fila->setText(Fecha, l.Fecha.toString(QStringLiteral("dd/MM/yyyy")));
                fila->setText(Numero, QString::number(l.Numero));
                fila->setText(Referencia, l.Referencia);
                fila->setText(Producto, l.IdProducto);
                fila->setText(Descripcion, l.ProductoNombre);
                fila->setText(Cantidad, formatear(QVariant::fromValue(l.Cantidad), formatoEnteros));
                fila->setText(Valor, formatear(QVariant::fromValue(l.Valor), montos));
                fila->setText(Descuento, formatear(QVariant::fromValue(l.Descuento), montos));
                fila->setText(Impuesto, formatear(QVariant::fromValue(l.Impuesto), montos));
                fila->setText(Total, formatear(QVariant::fromValue(l.Total), montos));
                sumaMoneda.sumar(l);
                sumaDoc.sumar(l);
                general.sumar(l);
            }
            // Created after the group's lines, because a new item is appended as its parent's last
            // child.
            pie(new QTreeWidgetItem(nodoMoneda), sumaMoneda);
        }
        pie(new QTreeWidgetItem(nodoDoc), sumaDoc);
    }
    pie(new QTreeWidgetItem(gridDatos), general);
    // Alignment belongs to each item, so this waits until the whole tree exists; the iterator also
    // visits nested rows and footers.
    for (QTreeWidgetItemIterator it(gridDatos); *it; ++it)
        for (int c = Cantidad; c <= Total; ++c)
            (*it)->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    // Comes last because it opens only the items already present, and new ones start collapsed.
    gridDatos->expandAll();
}

} // namespace velmar
