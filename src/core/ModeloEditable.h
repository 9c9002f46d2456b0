#pragma once
// A grid model over a data set that is edited in place: typing in a cell of a row puts the set
// into edit on that row, and a row being added shows below the rows read. A typed text that reads
// as the field's type reaches the set typed (an amount, a date, a number); one that does not is
// kept as typed and refused when the row is posted. Cells show their field's display format; an
// amount or a number is handed to the cell's editor as its text.
#include "ConjuntoDatos.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QSet>

namespace velmar {

// The text a grid cell's editor gets for a number (an amount with every decimal it has, any other
// number as plain decimal text), so the cell reads what is typed as the number boxes do and a cell
// left unchanged keeps its value; nullopt for what is no number. Every editable grid hands it.
std::optional<QString> numeroParaEditar(const QVariant &valor);

class ModeloEditable : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloEditable(ConjuntoDatos &conjunto, QObject *padre = nullptr);
    // The field's value as the set holds it (an amount as Dinero), for sums.
    static constexpr int RolValor = Qt::UserRole + 1;

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &indice) const override;
    bool setData(const QModelIndex &indice, const QVariant &valor, int rol = Qt::EditRole) override;

    // Shows the set as it stands (after a change of state).
    void rehacer();
    // The row the set edits or adds; -1 while it browses.
    int filaEditada() const;
    // Columns that only a row being added may change (a key).
    QSet<int> soloAlAgregar;
    // Columns never edited in the grid (computed amounts), shown shaded.
    QSet<int> soloLectura;
    // Columns shaded and not typed into for this user, though Tab still stops on them (a price
    // without the price right).
    QSet<int> bloqueadas;
    // Captions over the fields' own.
    QHash<int, QString> titulos;

signals:
    // A cell's value reached the set (the row is being edited or added).
    void celdaEscrita(int fila, int columna);

private:
    ConjuntoDatos &conjunto_;
    int filas_ = 0; // rows the views were last told of
};

} // namespace velmar
