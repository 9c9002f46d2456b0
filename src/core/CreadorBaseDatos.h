#pragma once
// The new-database command: the schema at its last version, the rows of a first installation
// and, on request, demo data. A creation that stops half-way leaves no database behind.
#include "Conexion.h"

#include <QString>
#include <functional>

namespace velmar {

// Adds the demo data to a first installation; master data provides it (the creation cannot see
// the customer and product rules). Empty: no demo data.
using SembrarDemostracion = std::function<void(db::Conexion &)>;

// Creates the database named by a data-link file: a new SQLite file, or an existing empty
// PostgreSQL database. False with a Spanish reason when it cannot.
// A SQLite file is built beside its target and renamed into place only when complete.
bool crearBaseDatos(const QString &rutaUdl, const SembrarDemostracion &demo, QString *error);
// The same on an open connection to an empty database, in one transaction.
bool llenarBaseDatos(db::Conexion &c, const SembrarDemostracion &demo, QString *error);

// Where a new SQLite database is built before it takes its name.
QString archivoEnConstruccion(const QString &archivo);

} // namespace velmar
