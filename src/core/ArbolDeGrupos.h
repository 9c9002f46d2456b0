#pragma once
// A grid grouped by one of its columns: the grid's rows drawn as a tree, a group per value of the
// column headed by the column's caption and the value, every group expanded, and under each group
// the sums of the columns asked for. The tree keeps which row of the grid each line is.
#include <QTreeView>
#include <vector>

class QAbstractItemModel;
class QComboBox;
class QStandardItemModel;
class QTableView;

namespace velmar {

class ArbolDeGrupos : public QTreeView {
    Q_OBJECT
public:
    explicit ArbolDeGrupos(QWidget *padre = nullptr);

    // A footer under each group with the sum of that column, in the format of the mask
    // ("#,##0.00"); the column shows amounts as text.
    void sumar(int columna, const QString &formato);
    // The rows of the grid's model grouped by `columna`, in the order they come, with the grid's
    // columns that are out of sight left out.
    void agrupar(const QTableView &grilla, int columna);
    // The grid's row of a line; -1 for a group's heading or footer.
    int fila(const QModelIndex &indice) const;
    int filaActual() const { return fila(currentIndex()); }
    // The group headings, as drawn ("Sucursal: Norte"), and each group's footer texts.
    QStringList grupos() const;
    QStringList pie(int grupo) const;
    // The data rows of a group, by the grid's row.
    std::vector<int> filasDelGrupo(int grupo) const;

    // A group box's entries: none, then every column of `modelo` by its caption.
    static void llenarColumnas(QComboBox &caja, const QAbstractItemModel &modelo);

private:
    QStandardItemModel *modelo_;
    std::vector<std::pair<int, QString>> sumas_;
    int columnas_ = 0;
    int primera_ = 0;
};

} // namespace velmar
