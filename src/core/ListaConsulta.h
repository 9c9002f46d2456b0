#pragma once
// A read-only list of keys and names for a look-up combo box, the one every window uses: one table,
// restricted to the current company where the table has companies and to the parent keys given
// (or a SELECT of its own). The window re-reads it when the list may have changed (activation, a
// new parent chosen, its box dropping down).
#include "Conexion.h"

#include <QStandardItemModel>
#include <QStringList>
#include <QVariantList>
#include <utility>
#include <vector>

namespace velmar {

class ListaConsulta : public QObject {
    Q_OBJECT
public:
    struct Definicion {
        QString tabla = {}, columnaClave = {}, columnaNombre = {};
        bool porCompania = true;
        QStringList padres = {}; // parent key columns, bound in this order
        QStringList orden = {};  // columns; the name column when empty
        // Further columns with the one value every row holds (the accounts of one kind).
        std::vector<std::pair<QString, QVariant>> fijos = {};
        // Read again each time its box drops down, so rows added meanwhile elsewhere are offered.
        bool releerAlAbrir = false;
        // A SELECT of our own giving key then name, in place of the table's (a fixed row before
        // them, a composed name); its `parametros` are bound. Company and parents do not apply.
        QString sql = {};
        db::Parametros parametros = {};
    };
    // A list of a table of the current company, ordered by name unless `orden` says otherwise.
    static Definicion deCompania(const char *tabla, const char *clave, const char *nombre, QStringList padres = {},
                                 QStringList orden = {}) {
        return {QString::fromLatin1(tabla),  QString::fromLatin1(clave),
                QString::fromLatin1(nombre), true,
                std::move(padres),           std::move(orden)};
    }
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
    // The row of `clave` (compared as text); -1 when none.
    int fila(const QVariant &clave) const;

private:
    void llenar(QSqlQuery q);

    db::Conexion &cx_;
    Definicion def_;
    int compania_ = 0;
    QVariantList padres_;
    QStandardItemModel modelo_;
};

} // namespace velmar
