#pragma once
// Rows of named values that a layout reads: the master data set walked row by row, and single-row
// data sets (the letterhead) read in any band. Field names compare without case, since PostgreSQL
// returns unquoted column names in lower case.
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace velmar {

class FuenteDatos {
public:
    virtual ~FuenteDatos() = default;
    virtual QStringList campos() const = 0;
    // Moves to the first row; false when there is none.
    virtual bool primero() = 0;
    // Moves to the next row; false past the last.
    virtual bool siguiente() = 0;
    // Value of the current row by field position.
    virtual QVariant valor(int campo) const = 0;
    // Position of a field, -1 when the data set has none by that name.
    int indice(const QString &campo) const;
};

class FilasEnMemoria : public FuenteDatos {
public:
    explicit FilasEnMemoria(QStringList campos, std::vector<QVariantList> filas = {});
    void agregar(QVariantList fila) { filas_.push_back(std::move(fila)); }
    QStringList campos() const override { return campos_; }
    bool primero() override;
    bool siguiente() override;
    QVariant valor(int campo) const override;

private:
    QStringList campos_;
    std::vector<QVariantList> filas_;
    size_t actual_ = 0;
};

// An executed query; forward-only queries are read once from their first row. On PostgreSQL the
// connection must run nothing else until the report is laid out (the rest of the result is lost).
class FuenteConsulta : public FuenteDatos {
public:
    explicit FuenteConsulta(QSqlQuery &consulta) : consulta_(consulta) {}
    QStringList campos() const override;
    bool primero() override;
    bool siguiente() override { return consulta_.next(); }
    QVariant valor(int campo) const override { return consulta_.value(campo); }

private:
    QSqlQuery &consulta_;
};

} // namespace velmar
