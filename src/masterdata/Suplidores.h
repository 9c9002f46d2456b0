#pragma once
// Supplier rules without windows: the defaults of a new supplier and of its type, the checks
// before a save, and the texts of the taxpayer-number look-up.
#include "Conexion.h"
#include "RegistroRNC.h"

#include <QString>

namespace velmar {

inline const QString TipoSuplidorLocal = QStringLiteral("Local");
inline const QString TipoSuplidorInternacional = QStringLiteral("Internacional");

struct ComprobanteSuplidor {
    QString TipoCF, prNCF;
};
// What a new supplier starts with.
ComprobanteSuplidor comprobanteNuevoSuplidor();
// The receipt data after the type is chosen: "Internacional" issues none; any other type keeps them.
ComprobanteSuplidor comprobanteDelTipo(const QString &tipo, const ComprobanteSuplidor &actual);

// The first refusal of the required fields; empty when there is none.
QString validarSuplidor(const QString &nombre, const QString &tipo);
// The company already has a supplier of exactly that name.
bool existeSuplidor(db::Conexion &cx, int idCompania, const QString &nombre);

// Only a local supplier's number is looked up, and only when one is typed.
bool consultaRNCDeSuplidor(const QString &tipo, const QString &rnc);
// The question that offers the registry's data of an active number.
QString preguntaRNC(const ConsultaRNC &consulta);

} // namespace velmar
