#pragma once
// The one reading of a customer or supplier code received in a box: the key a search handed back
// names its record exactly, blanks and all; a code typed by hand is compared without case or
// trailing blanks, so it may name several records, and then the search decides.
#include "Conexion.h"

#include <optional>

namespace velmar {

enum class Contacto { Cliente, Suplidor };

// The row (`columnas` of `fuente`, the master's table unless a view of it is named, within the
// company and `condicion`, the caller's own SQL) whose code is `codigo` exactly, or else the only
// row whose code equals it without case or trailing blanks; none when no row, or several, answer.
// `columnas` holds the key column. `condicion` is the program's text, never the user's.
std::optional<QSqlRecord> leerContacto(db::Conexion &cx, Contacto contacto, int idCompania, const QString &codigo,
                                       const QString &columnas, const QString &fuente = {},
                                       const QString &condicion = {});

// The stored key that `codigo` names by the rule above; the trimmed text when it names no record,
// or several, so a criterion or a range end the user typed compares as it used to.
QString claveDeContacto(db::Conexion &cx, Contacto contacto, int idCompania, const QString &codigo);

} // namespace velmar
