/*
 * Holds the rows of a SELECT in filas_ and serves them to a Qt view as text, reading
 * FilasPorPagina at a time. Both consultar overloads reset the model and load the first page;
 * later pages come through fetchMore as the view scrolls, or through localizar while it searches.
 * All of them go through leerPagina, which continues by row offset when clave_ is empty and from
 * the last row's key values otherwise. completo_ stops the reading once a page comes back short.
 * llenarModelo stands apart and loads a small two-column list in one go.
 */
#include "ListaPaginada.h"

#include "ConjuntoDatos.h"
#include "Formato.h"

#include <QSqlQuery>
#include <stdexcept>

namespace velmar {

ListaPaginada::ListaPaginada(db::Conexion &conexion, std::vector<ColumnaLista> columnas, QObject *padre)
    : QAbstractTableModel(padre), conexion_(conexion), columnas_(std::move(columnas)) {}

// The first page is read after endResetModel because leerPagina announces its own row insertion,
// which must not happen inside a reset. With clave_ cleared, further pages are reached by offset.
void ListaPaginada::consultar(const QString &select, const db::Parametros &parametros, const QString &orden) {
    beginResetModel();
    filas_.clear();
    select_ = select;
    orden_ = orden;
    clave_.clear();
    desciende_.clear();
    parametros_ = parametros;
    completo_ = false;
    endResetModel();
    leerPagina();
}

// Key names end up in the SQL text and their values are taken from the last row read, so each must
// be a plain identifier and a column of the list. "Fecha DESC" passes and descends; "Fecha ASC"
// throws, since ascending is written bare. A bad key throws before the current list is touched.
void ListaPaginada::consultar(const QString &select, const db::Parametros &parametros, const QStringList &clave) {
    QStringList columnas;
    std::vector<bool> desciende;
    for (const QString &c : clave) {
        const QStringList partes = c.split(u' ', Qt::SkipEmptyParts);
        const bool baja = partes.size() == 2 && partes[1].compare(QStringLiteral("DESC"), Qt::CaseInsensitive) == 0;
        if (partes.isEmpty() || (partes.size() > 1 && !baja) || !db::esIdentificador(partes[0]) ||
            indice(partes[0]) < 0)
            throw std::invalid_argument("clave de lista fuera de sus columnas: " + c.toStdString());
        columnas << partes[0];
        desciende.push_back(baja);
    }
    // This call clears clave_ and desciende_, so both can be set only once it has returned.
    consultar(select, parametros, clave.join(QStringLiteral(", ")));
    // The first page starts at the top; the next ones go on from their last row.
    clave_ = columnas;
    desciende_ = std::move(desciende);
}

QString ListaPaginada::envuelta(const QString &select, const QString &columnas) {
    // The idle condition gives leerPagina a WHERE to which it can append " AND ...".
    return QStringLiteral("SELECT %1 FROM (%2) q WHERE 1 = 1").arg(columnas, select);
}

void ListaPaginada::vaciar() {
    beginResetModel();
    filas_.clear();
    select_.clear();
    orden_.clear();
    clave_.clear();
    desciende_.clear();
    // Marked complete so that neither a view nor localizar tries to run the emptied query.
    completo_ = true;
    endResetModel();
}

int ListaPaginada::indice(const QString &columna) const {
    for (size_t i = 0; i < columnas_.size(); ++i)
        if (columnas_[i].nombre.compare(columna, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

void ListaPaginada::setFormato(const QString &columna, const QString &formato) {
    const int c = indice(columna);
    if (c >= 0) columnas_[size_t(c)].formato = formato;
}

QVariant ListaPaginada::valor(int fila, const QString &columna) const {
    const int c = indice(columna);
    // An unknown column or row gives an invalid QVariant; texto does no such check and needs
    // indices in range.
    if (c < 0 || fila < 0 || fila >= filasLeidas()) return {};
    return filas_[size_t(fila)][size_t(c)];
}

QString ListaPaginada::texto(int fila, int columna) const {
    const QVariant &v = filas_[size_t(fila)][size_t(columna)];
    if (v.isNull()) return {};
    const QString &formato = columnas_[size_t(columna)].formato;
    return formato.isEmpty() ? textoParaMostrar(v) : formatear(v, formato);
}

bool ListaPaginada::leerPagina() {
    if (completo_) return false;
    QString select = select_;
    db::Parametros parametros = parametros_;
    int desde = filasLeidas();
    if (!clave_.isEmpty() && desde > 0) {
        // After the last row: (k0, k1 ...) past (v0, v1 ...) in each key's direction, spelt so that
        // the range on k0 bounds an index scan.
        QString despues;
        // Built from the last key inwards. For keys A and B DESC, the first pass gives "B <
        // :pListaClave1" and the second "A >= :pListaClave0 AND (A > :pListaClave0 OR B <
        // :pListaClave1)".
        for (qsizetype i = clave_.size() - 1; i >= 0; --i) {
            const QString valor = QStringLiteral(":pListaClave%1").arg(i);
            const bool baja = desciende_[size_t(i)];
            const QString pasa = baja ? QStringLiteral("<") : QStringLiteral(">");
            despues = despues.isEmpty()
                          ? QStringLiteral("%1 %2 %3").arg(clave_[i], pasa, valor)
                          : QStringLiteral("%1 %2= %3 AND (%1 %2 %3 OR %4)").arg(clave_[i], pasa, valor, despues);
            parametros.emplace_back(valor.mid(1), filas_.back()[size_t(indice(clave_[i]))]);
        }
        select += QStringLiteral(" AND ") + despues;
        // The condition already skips the rows read, so an offset on top would lose rows.
        desde = 0;
    }
    // Prepared once per connection: a list is opened again and again with other values.
    std::vector<std::vector<QVariant>> nuevas;
    conexion_.recorrer(
        conexion_.dialecto().limite(select + QStringLiteral(" ORDER BY ") + orden_, FilasPorPagina, desde), parametros,
        [&](const QSqlQuery &q) {
            // Values are taken by position: the SELECT must give its columns in the order of
            // columnas_.
            std::vector<QVariant> fila(columnas_.size());
            for (size_t i = 0; i < columnas_.size(); ++i)
                fila[i] = q.value(int(i));
            nuevas.push_back(std::move(fila));
        });
    // With 120 rows the pages bring 50, 50 and 20, and the third ends the list. With exactly 100,
    // a third, empty read is needed to find the end.
    completo_ = int(nuevas.size()) < FilasPorPagina;
    if (nuevas.empty()) return false;
    beginInsertRows({}, filasLeidas(), filasLeidas() + int(nuevas.size()) - 1);
    for (auto &f : nuevas)
        filas_.push_back(std::move(f));
    endInsertRows();
    return true;
}

// Compares the formatted text, not the stored value. Pages read here are inserted in the model, so
// an attached view grows during the search, and a prefix found nowhere loads the list to its end.
int ListaPaginada::localizar(int columna, const QString &prefijo, int desde) {
    if (columna < 0 || columna >= columnCount()) return -1;
    const QString buscado = db::plegar(prefijo);
    for (int i = std::max(desde, 0);; ++i) {
        if (i >= filasLeidas() && !leerPagina()) return -1;
        if (db::plegar(texto(i, columna)).startsWith(buscado)) return i;
    }
}

int ListaPaginada::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : filasLeidas(); }

int ListaPaginada::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(columnas_.size()); }

QVariant ListaPaginada::data(const QModelIndex &i, int rol) const {
    // An editable drop-down reads its items' text in the edit role.
    if (!i.isValid() || (rol != Qt::DisplayRole && rol != Qt::EditRole)) {
        // A column with a display format is taken as numeric and aligned right.
        if (i.isValid() && rol == Qt::TextAlignmentRole && !columnas_[size_t(i.column())].formato.isEmpty())
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    }
    return texto(i.row(), i.column());
}

QVariant ListaPaginada::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole) return {};
    const auto &c = columnas_[size_t(seccion)];
    return c.titulo.isEmpty() ? c.nombre : c.titulo;
}

bool ListaPaginada::canFetchMore(const QModelIndex &padre) const { return !padre.isValid() && !completo_; }

void ListaPaginada::fetchMore(const QModelIndex &padre) {
    if (!padre.isValid()) leerPagina();
}

} // namespace velmar

#include <QStandardItemModel>

namespace velmar {

// The key item keeps the type the query returned instead of becoming text, so a numeric key can be
// read back as a number. The model takes ownership of the items.
void llenarModelo(QStandardItemModel &modelo, db::Conexion &cx, const QString &sql, const db::Parametros &p) {
    modelo.clear();
    QSqlQuery q = cx.ejecutar(sql, p);
    while (q.next()) {
        auto *clave = new QStandardItem;
        clave->setData(q.value(0), Qt::DisplayRole);
        modelo.appendRow({clave, new QStandardItem(q.value(1).toString())});
    }
}

} // namespace velmar
