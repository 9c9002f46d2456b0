#pragma once
// Data-link files: an OLE DB style init string that names the database.
//   Provider=SQLite;Data Source=<file>
//   Provider=PostgreSQL;Data Source=<host>[,<port>];Initial Catalog=<db>;User ID=<user>;Password=<pw>
#include <QString>
#include <optional>

namespace velmar::db {

enum class Motor { SQLite, PostgreSQL };

struct DatosConexion {
    Motor motor = Motor::SQLite;
    QString archivo;  // SQLite: absolute path of the database file
    QString servidor; // PostgreSQL
    int puerto = 5432;
    QString catalogo;
    QString usuario;
    QString contrasena;
};

// Parses an init string; nullopt when it is malformed or names an unknown provider.
// A relative SQLite file is taken relative to `carpetaBase`.
std::optional<DatosConexion> interpretarCadenaConexion(const QString &cadena, const QString &carpetaBase = {});
// Reads a data-link file (UTF-16LE with BOM or UTF-8; "[oledb]" and ";" comment lines skipped).
std::optional<DatosConexion> leerArchivoUdl(const QString &ruta);
// Writes a data-link file in UTF-8 (used by the new-database command).
bool escribirArchivoUdl(const QString &ruta, const QString &cadena);

} // namespace velmar::db
