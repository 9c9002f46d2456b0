#pragma once
// A read-only list over any SELECT of the program (joins included), read a page at a time as the
// grid scrolls: the search dialogs open on catalogues of many thousand rows with one short query.
#include "Conexion.h"

#include <QAbstractTableModel>
#include <vector>

namespace velmar {

struct ColumnaLista {
    QString nombre; // the column of the SELECT
    QString titulo;
    // Display format of numbers ("#,##0.00"); empty shows the value as read.
    QString formato = {};
};

class ListaPaginada : public QAbstractTableModel {
    Q_OBJECT
public:
    static constexpr int FilasPorPagina = 50;

    ListaPaginada(db::Conexion &conexion, std::vector<ColumnaLista> columnas, QObject *padre = nullptr);

    // `select` names every column of the list; `orden` must end in a unique key so pages never
    // skip or repeat a row. Reads the first page.
    void consultar(const QString &select, const db::Parametros &parametros, const QString &orden);
    // The same, ordered by `clave`: columns of the list, each ascending or followed by " DESC",
    // never NULL, the last unique; `select` ends in a WHERE of conditions joined by AND. A next
    // page starts after the last row read instead of skipping the rows read, so an index in that
    // order is walked from there, however deep the page.
    void consultar(const QString &select, const db::Parametros &parametros, const QStringList &clave);
    // `select` wrapped so that the keys of the next page name the list's columns whatever the
    // joins inside, ready for the conditions a next page adds.
    static QString envuelta(const QString &select, const QString &columnas = QStringLiteral("*"));
    void vaciar();

    const std::vector<ColumnaLista> &columnas() const { return columnas_; }
    int indice(const QString &columna) const;
    void setFormato(const QString &columna, const QString &formato);
    int filasLeidas() const { return int(filas_.size()); }
    bool completo() const { return completo_; }
    QVariant valor(int fila, const QString &columna) const;
    QString texto(int fila, int columna) const;
    // First row (from `desde`) whose column, as shown, starts with `prefijo` ignoring case and
    // accents; reads further pages as needed. -1 when none does.
    int localizar(int columna, const QString &prefijo, int desde = 0);

    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &padre) const override;
    void fetchMore(const QModelIndex &padre) override;

private:
    bool leerPagina();

    db::Conexion &conexion_;
    std::vector<ColumnaLista> columnas_;
    QString select_, orden_;
    // The keyset order: the columns and, beside them, whether each one descends.
    QStringList clave_;
    std::vector<bool> desciende_;
    db::Parametros parametros_;
    std::vector<std::vector<QVariant>> filas_;
    bool completo_ = true;
};

} // namespace velmar

class QStandardItemModel;

namespace velmar {
// Fills a look-up list from a SELECT of two columns (key, text), values bound.
void llenarModelo(QStandardItemModel &modelo, db::Conexion &cx, const QString &sql, const db::Parametros &p = {});
} // namespace velmar
