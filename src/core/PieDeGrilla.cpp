/*
 * Lays a one-row strip of labels under a table view and keeps their text and position in step with
 * it. contar and sumar each enter a label in cuentas_ and call actualizar, which recomputes the
 * texts from the model and ends in colocar, which moves the labels under their columns. Model
 * changes lead to actualizar; header and scroll changes need only colocar. The signals are
 * connected once, in the constructor, so the grid must already have its model by then.
 */
#include "PieDeGrilla.h"

#include "Dinero.h"
#include "Formato.h"

#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>
#include <algorithm>

namespace velmar {

PieDeGrilla::PieDeGrilla(QTableView &grilla, QWidget *padre) : QWidget(padre), grilla_(grilla) {
    setObjectName(grilla.objectName() + QStringLiteral("Pie"));
    setFixedHeight(fontMetrics().height() + 6);
    // Hidden until contar or sumar gives it a label, so a grid without footers shows no empty
    // strip.
    hide();
    QAbstractItemModel *modelo = grilla.model();
    for (auto senal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(modelo, senal, this, [this] { actualizar(); });
    connect(modelo, &QAbstractItemModel::modelReset, this, [this] { actualizar(); });
    connect(modelo, &QAbstractItemModel::layoutChanged, this, [this] { actualizar(); });
    connect(modelo, &QAbstractItemModel::dataChanged, this, [this] { actualizar(); });
    QHeaderView *cabecera = grilla.horizontalHeader();
    connect(cabecera, &QHeaderView::sectionResized, this, [this] { colocar(); });
    connect(cabecera, &QHeaderView::sectionMoved, this, [this] { colocar(); });
    connect(cabecera, &QHeaderView::geometriesChanged, this, [this] { colocar(); });
    connect(grilla.horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { colocar(); });
}

void PieDeGrilla::contar(int columna, const QString &prefijo, const QString &formato) {
    auto *etiqueta = new QLabel(this);
    etiqueta->setObjectName(QStringLiteral("lblPie%1").arg(columna));
    cuentas_[columna] = {etiqueta, prefijo, formato};
    show();
    actualizar();
}

void PieDeGrilla::sumar(int columna, const QString &formato, int rolValor) {
    auto *etiqueta = new QLabel(this);
    etiqueta->setObjectName(QStringLiteral("lblPie%1").arg(columna));
    etiqueta->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cuentas_[columna] = {etiqueta, QString(), formato, rolValor};
    show();
    actualizar();
}

QString PieDeGrilla::texto(int columna) const {
    const auto c = cuentas_.find(columna);
    return c == cuentas_.end() ? QString() : c->second.etiqueta->text();
}

void PieDeGrilla::resizeEvent(QResizeEvent *evento) {
    QWidget::resizeEvent(evento);
    colocar();
}

void PieDeGrilla::actualizar() {
    const QAbstractItemModel &modelo = *grilla_.model();
    const int filas = modelo.rowCount();
    for (auto &[columna, c] : cuentas_) {
        if (c.rolSuma < 0) {
            c.etiqueta->setText(c.prefijo + formatear(qlonglong(filas), c.formato));
            continue;
        }
        // Starts from zero and reads every row again on each change, so a removed or edited row
        // leaves nothing behind in the sum.
        Dinero suma;
        for (int f = 0; f < filas; ++f)
            suma += Dinero::desdeVariant(modelo.data(modelo.index(f, columna), c.rolSuma));
        c.etiqueta->setText(c.prefijo + formatear(QVariant::fromValue(suma), c.formato));
    }
    // A new text can be wider than the old one, and the label's width depends on it.
    colocar();
}

void PieDeGrilla::colocar() {
    const QHeaderView &cabecera = *grilla_.horizontalHeader();
    // The grid's cells start after its frame and its row headings.
    const int origen = grilla_.viewport()->mapTo(&grilla_, QPoint(0, 0)).x() + grilla_.x() - x();
    for (auto &[columna, c] : cuentas_) {
        const bool visible = !cabecera.isSectionHidden(columna);
        c.etiqueta->setVisible(visible);
        if (!visible) continue;
        // A label may outgrow its column: a 40 pixel column with a text needing 70 gets a 70 pixel
        // label that runs to the right, not a cut text.
        const int ancho = std::max(cabecera.sectionSize(columna), c.etiqueta->sizeHint().width());
        c.etiqueta->setGeometry(origen + cabecera.sectionViewportPosition(columna), 0, ancho, height());
    }
}

} // namespace velmar
