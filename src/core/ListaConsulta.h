#pragma once
// A read-only list of keys and names for a look-up combo box: one table, restricted to the
// current company where the table has companies and to the parent keys given. The window re-reads
// it when the list may have changed (activation, a new parent chosen).
#include "Conexion.h"

#include <QStandardItemModel>
#include <QStringList>
#include <QVariantList>

namespace velmar {

class ListaConsulta : public QObject {
    Q_OBJECT
public:
    struct Definicion {
        QString tabla = {}, columnaClave = {}, columnaNombre = {};
        bool porCompania = true;
        QStringList padres = {}; // parent key columns, bound in this order
        QStringList orden = {};  // columns; the name column when empty
    };
    // Column 0 of the model holds the key, column 1 the name.
    static constexpr int ColumnaClave = 0, ColumnaNombre = 1;

    ListaConsulta(db::Conexion &conexion, Definicion definicion, QObject *padre = nullptr);

    const Definicion &definicion() const { return def_; }
    void setCompania(int idCompania) { compania_ = idCompania; }
    // The values of the parent keys; a null one leaves the list empty.
    void setPadres(QVariantList valores) { padres_ = std::move(valores); }
    const QVariantList &padres() const { return padres_; }

    // Reads the rows again (empty while a parent is missing).
    void leer();
    void vaciar();
    QStandardItemModel *modelo() { return &modelo_; }
    int filas() const { return modelo_.rowCount(); }
    QVariant clave(int fila) const;
    QString nombre(int fila) const;

private:
    db::Conexion &cx_;
    Definicion def_;
    int compania_ = 0;
    QVariantList padres_;
    QStandardItemModel modelo_;
};

} // namespace velmar
