/*
 * Copies the texts of a grid into a two-level item model: groups on top, the grid's rows as their
 * children and, when sums were asked for, a footer as the last child. Items carry the grid's row
 * number under RolFila, or -1 on headings and footers, and the lookups read it back from there.
 * The columns to sum must be set with sumar before agrupar builds the tree, because pie takes the
 * last child for the footer.
 */
#include "ArbolDeGrupos.h"

#include "ConjuntoDatos.h"
#include "Formato.h"

#include <QComboBox>
#include <QHeaderView>
#include <QStandardItemModel>
#include <QTableView>
#include <algorithm>

namespace velmar {

namespace {
constexpr int RolFila = Qt::UserRole + 1;
}

ArbolDeGrupos::ArbolDeGrupos(QWidget *padre) : QTreeView(padre), modelo_(new QStandardItemModel(this)) {
    setModel(modelo_);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
}

// Entries add up and stay for later calls of agrupar.
void ArbolDeGrupos::sumar(int columna, const QString &formato) { sumas_.emplace_back(columna, formato); }

void ArbolDeGrupos::agrupar(const QTableView &grilla, int columna) {
    const QAbstractItemModel &modelo = *grilla.model();
    // Clearing also drops the header labels, so they are set again below.
    modelo_->clear();
    columnas_ = modelo.columnCount();
    QStringList titulos;
    for (int c = 0; c < columnas_; ++c)
        titulos << modelo.headerData(c, Qt::Horizontal).toString();
    modelo_->setHorizontalHeaderLabels(titulos);
    const QString titulo = modelo.headerData(columna, Qt::Horizontal).toString();
    // Headings and the tree's lines go in the first column shown.
    primera_ = 0;
    // With columns 0 and 1 hidden out of four, this stops at 2; with all hidden it stops at the
    // last, so the index stays valid.
    while (primera_ + 1 < columnas_ && grilla.isColumnHidden(primera_))
        ++primera_;
    struct Grupo {
        QStandardItem *cabeza;
        std::vector<Dinero> sumas;
    };
    // A vector searched in order keeps the groups as they first appear: values B, A, B give group
    // B with rows 0 and 2, then A with row 1.
    std::vector<std::pair<QString, Grupo>> grupos;
    for (int f = 0; f < modelo.rowCount(); ++f) {
        const QString valor = modelo.index(f, columna).data().toString();
        auto g = std::find_if(grupos.begin(), grupos.end(), [&valor](const auto &p) { return p.first == valor; });
        if (g == grupos.end()) {
            QList<QStandardItem *> fila;
            for (int c = 0; c < columnas_; ++c) {
                fila << new QStandardItem;
                fila.back()->setData(-1, RolFila);
            }
            fila[primera_]->setText(titulo + QStringLiteral(": ") + valor);
            // The rows hang from the item in column 0, where QTreeView looks for children, even
            // when the heading's text is in another column.
            QStandardItem *cabeza = fila[0];
            modelo_->appendRow(fila);
            grupos.push_back({valor, {cabeza, std::vector<Dinero>(sumas_.size())}});
            // Adding a group may move the vector's storage, so the iterator is taken again.
            g = grupos.end() - 1;
        }
        QList<QStandardItem *> celdas;
        for (int c = 0; c < columnas_; ++c) {
            auto *celda = new QStandardItem(modelo.index(f, c).data().toString());
            celda->setData(f, RolFila);
            celdas << celda;
        }
        g->second.cabeza->appendRow(celdas);
        // Sound: a summed column holds the program's own formatted amounts, or nothing.
        for (size_t s = 0; s < sumas_.size(); ++s)
            g->second.sumas[s] += leerImporte(modelo.index(f, sumas_[s].first).data().toString()).value_or(Dinero());
    }
    // Footers are added after all the rows are in, which makes each one its group's last child.
    if (!sumas_.empty())
        for (auto &[valor, g] : grupos) {
            QList<QStandardItem *> pie;
            for (int c = 0; c < columnas_; ++c) {
                auto *celda = new QStandardItem;
                celda->setData(-1, RolFila);
                pie << celda;
            }
            for (size_t s = 0; s < sumas_.size(); ++s)
                pie[sumas_[s].first]->setText(formatear(QVariant::fromValue(g.sumas[s]), sumas_[s].second));
            g.cabeza->appendRow(pie);
        }
    for (int c = 0; c < columnas_; ++c)
        setColumnHidden(c, grilla.isColumnHidden(c));
    setTreePosition(primera_);
    expandAll();
}

int ArbolDeGrupos::fila(const QModelIndex &indice) const {
    // Headings have no parent and stop here; a footer has one, and gives the -1 stored in it.
    if (!indice.isValid() || !indice.parent().isValid()) return -1;
    return indice.siblingAtColumn(0).data(RolFila).toInt();
}

QStringList ArbolDeGrupos::grupos() const {
    QStringList r;
    for (int g = 0; g < modelo_->rowCount(); ++g)
        r << modelo_->item(g, primera_)->text();
    return r;
}

QStringList ArbolDeGrupos::pie(int grupo) const {
    QStringList r;
    QStandardItem *cabeza = modelo_->item(grupo);
    const int ultima = cabeza->rowCount() - 1;
    if (sumas_.empty() || ultima < 0) return r;
    for (const auto &[columna, formato] : sumas_)
        r << cabeza->child(ultima, columna)->text();
    return r;
}

std::vector<int> ArbolDeGrupos::filasDelGrupo(int grupo) const {
    std::vector<int> r;
    QStandardItem *cabeza = modelo_->item(grupo);
    // The footer's -1 fails the test, so it is left out.
    for (int f = 0; f < cabeza->rowCount(); ++f)
        if (const int fila = cabeza->child(f)->data(RolFila).toInt(); fila >= 0) r.push_back(fila);
    return r;
}

void ArbolDeGrupos::llenarColumnas(QComboBox &caja, const QAbstractItemModel &modelo) {
    caja.clear();
    // The blank entry carries -1; the others carry the column's index, as agrupar takes it.
    caja.addItem(QString(), -1);
    for (int c = 0; c < modelo.columnCount(); ++c)
        caja.addItem(modelo.headerData(c, Qt::Horizontal).toString(), c);
}

} // namespace velmar
