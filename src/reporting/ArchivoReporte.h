#pragma once
// Catalogue report files (".vrep", docs/reportes.md): JSON text with "formato": "velmar-reporte",
// the report's declared parameter fields, its SQL data sets with named parameters and a layout in
// the layout file format. Running one binds every value; a multi-value parameter written
// "IN (:p)" becomes ":p_0, :p_1, ..." in the statement's text, never its values.
#include "Conexion.h"
#include "Diseno.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>
#include <optional>
#include <vector>

namespace velmar {

inline constexpr int VersionReporte = 1;

enum class TipoValor { Texto, Entero, Decimal, Fecha, Logico };

struct CampoParametro {
    QString nombre;
    TipoValor tipo = TipoValor::Texto;
    bool multiple = false;
    friend bool operator==(const CampoParametro &, const CampoParametro &) = default;
};

struct DatosReporte {
    QString nombre;   // empty: the master data set; any other: a single-row data set
    QString consulta; // one SELECT (or WITH) statement
    friend bool operator==(const DatosReporte &, const DatosReporte &) = default;
};

struct ArchivoReporte {
    std::vector<CampoParametro> parametros;
    std::vector<DatosReporte> datos;
    Diseno diseno;
    friend bool operator==(const ArchivoReporte &, const ArchivoReporte &) = default;
    // The declared field of that name (compared without case); nullptr when there is none.
    const CampoParametro *parametro(const QString &nombre) const;
};

// Never crashes or grows without bound on any input; nullopt and a Spanish reason when the text
// is not a report file of this version or a data set names a parameter it does not declare.
std::optional<ArchivoReporte> leerReporte(const QByteArray &texto, QString *razon = nullptr);
QByteArray escribirReporte(const ArchivoReporte &reporte);

// One SELECT (or WITH) statement: a stored query may read, never write or run a second statement.
bool esUnaConsulta(const QString &sql);

// The value of an editor's text for a field of that type; nullopt and the Spanish reason when the
// text does not convert. Dates are read as "DD/MM/YYYY" or ISO; booleans are "True" in any case.
std::optional<QVariant> convertirValor(TipoValor tipo, const QString &texto, QString *razon = nullptr);

struct ConsultaPreparada {
    QString sql;
    db::Parametros parametros;
};

// The data set's statement with its parameters bound: each named parameter (outside quoted text
// and comments) takes the first of its values, or NULL without one; a multi-value field's name is
// replaced by one placeholder per value, or by NULL when it has none, so "IN (:p)" matches nothing.
ConsultaPreparada prepararConsulta(const QString &sql, const ArchivoReporte &reporte,
                                   const QHash<QString, QVariantList> &valores);

// The parameter names a statement uses, in order of first use, as written.
QStringList parametrosDe(const QString &sql);

} // namespace velmar
