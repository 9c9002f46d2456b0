#pragma once
// The new-database command: base schema, every upgrade step, the rows of a first installation
// and, on request, demo data.
#include "Conexion.h"

#include <QString>

namespace velmar {

// Creates the database named by a data-link file: a new SQLite file, or an existing empty
// PostgreSQL database. False with a Spanish reason when it cannot.
bool crearBaseDatos(const QString &rutaUdl, bool demo, QString *error);
// The same on an open connection to an empty database.
bool llenarBaseDatos(db::Conexion &c, bool demo, QString *error);

} // namespace velmar
