#include "ModeloEditable.h"
#include "Formato.h"
#include "ServicioDinero.h"

#include <QBrush>
#include <QPalette>

namespace velmar {

ModeloEditable::ModeloEditable(ConjuntoDatos &conjunto, QObject *padre)
    : QAbstractTableModel(padre), conjunto_(conjunto) {
    // The set's own changes (state, rows, values) redraw the whole grid: currencies are few.
    filas_ = rowCount();
    auto rehacer = [this] { this->rehacer(); };
    connect(&conjunto_, &ConjuntoDatos::registroCambiado, this, rehacer);
    connect(&conjunto_.modelo(), &QAbstractItemModel::modelReset, this, rehacer);
    connect(&conjunto_.modelo(), &QAbstractItemModel::rowsInserted, this, rehacer);
    connect(&conjunto_.modelo(), &QAbstractItemModel::rowsRemoved, this, rehacer);
}

void ModeloEditable::rehacer() {
    // Only a change in the number of rows resets the grid, which would lose its current cell.
    if (rowCount() != filas_) {
        beginResetModel();
        filas_ = rowCount();
        endResetModel();
    } else if (filas_ > 0)
        emit dataChanged(index(0, 0), index(filas_ - 1, columnCount() - 1));
}

int ModeloEditable::filaEditada() const {
    switch (conjunto_.estado()) {
    case ConjuntoDatos::Estado::Insercion:
        return conjunto_.filasLeidas();
    case ConjuntoDatos::Estado::Edicion:
        return conjunto_.actual();
    default:
        return -1;
    }
}

int ModeloEditable::rowCount(const QModelIndex &padre) const {
    if (padre.isValid()) return 0;
    return conjunto_.filasLeidas() + (conjunto_.estado() == ConjuntoDatos::Estado::Insercion ? 1 : 0);
}

int ModeloEditable::columnCount(const QModelIndex &padre) const {
    return padre.isValid() ? 0 : int(conjunto_.campos().size());
}

QVariant ModeloEditable::data(const QModelIndex &indice, int rol) const {
    if (!indice.isValid()) return {};
    if (rol == Qt::BackgroundRole)
        return soloLectura.contains(indice.column()) || bloqueadas.contains(indice.column())
                   ? QVariant(QPalette().brush(QPalette::Button))
                   : QVariant();
    if (rol != Qt::DisplayRole && rol != Qt::EditRole && rol != RolValor) return {};
    const QVariant v = indice.row() == filaEditada() ? conjunto_.valor(indice.column())
                                                     : conjunto_.valorFila(indice.row(), indice.column());
    if (rol == RolValor) return v;
    if (rol == Qt::DisplayRole) return conjunto_.campos()[size_t(indice.column())].mostrar(v);
    if (const std::optional<QString> t = numeroParaEditar(v)) return *t;
    return v;
}

std::optional<QString> numeroParaEditar(const QVariant &v) {
    // An amount is edited with every decimal it has, so a cell left unchanged keeps its value.
    if (v.typeId() == qMetaTypeId<Dinero>()) return ServicioDinero::textoBreve(v.value<Dinero>());
    // A number is edited as text too: for a number Qt's own editor is a spin box, which drops the
    // keys it cannot place and reads "58,50" as 5850; the set reads the text typed, or refuses it.
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Double:
    case QMetaType::Float:
        return textoDecimal(v);
    default:
        return std::nullopt;
    }
}

QVariant ModeloEditable::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole) return {};
    if (const auto t = titulos.constFind(seccion); t != titulos.cend()) return *t;
    return conjunto_.campos()[size_t(seccion)].titulo();
}

Qt::ItemFlags ModeloEditable::flags(const QModelIndex &indice) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(indice);
    const bool agregando = indice.row() == filaEditada() && conjunto_.estado() == ConjuntoDatos::Estado::Insercion;
    if (soloLectura.contains(indice.column()) || bloqueadas.contains(indice.column())) return f;
    if (!soloAlAgregar.contains(indice.column()) || agregando) f |= Qt::ItemIsEditable;
    return f;
}

bool ModeloEditable::setData(const QModelIndex &indice, const QVariant &valor, int rol) {
    if (rol != Qt::EditRole || !(flags(indice) & Qt::ItemIsEditable)) return false;
    if (!conjunto_.editando()) {
        conjunto_.ir(indice.row());
        conjunto_.editar();
    }
    if (indice.row() != filaEditada()) return false;
    QVariant v = valor;
    try {
        v = conjunto_.campos()[size_t(indice.column())].interpretar(valor);
    } catch (const ErrorDatos &) {} // kept as typed: the post names the field
    conjunto_.setValor(indice.column(), v);
    emit dataChanged(indice, indice);
    emit celdaEscrita(indice.row(), indice.column());
    return true;
}

} // namespace velmar
