#pragma once
// Fragment search: the rows whose folded text column holds a typed fragment anywhere. A scan folds
// every row; a trigram index finds the few rows that hold every three letters of the fragment.
// - PostgreSQL: a pg_trgm GIN index over the scan's own folding (Dialecto::plegadoEnRecorrido),
//   which the planner takes by itself when the fragment is selective.
// - SQLite: an FTS5 "trigram" table over the folded text, kept in step by triggers, which
//   condicionFragmento() asks only when it pays.
// Where the backend cannot have one (no pg_trgm, no FTS5) nothing is created and searches scan.
#include "Conexion.h"
#include "Diccionario.h"

namespace velmar::db {

// The name of the `n`-th (from 1) fragment index of a table.
QString nombreIndiceFragmento(const QString &tabla, int n);

// Creates the `n`-th fragment index of `t` when missing, filled from the rows there are. Runs in
// the caller's transaction, or in its own.
void crearIndiceFragmento(Conexion &cx, const Tabla &t, int n);
bool existeIndiceFragmento(Conexion &cx, const QString &tabla, int n);
// Whether this database can have fragment indexes: FTS5 in SQLite; on PostgreSQL, pg_trgm installed
// on the server and either there already or the right to create it.
bool puedeTenerIndicesFragmento(Conexion &cx);
// Drops a SQLite fragment index (before its table is rebuilt, which would take its triggers).
void quitarIndiceFragmentoSqlite(Conexion &cx, const QString &tabla, int n);

// At most this many rows holding the fragment are read through the SQLite index; past it a scan
// of the table is cheaper.
inline constexpr int maxCandidatosFragmento = 2000;

// A condition over `t` selecting its rows whose `columna`, folded, is LIKE `patron` (a pattern of
// plegar()'s output with the wildcards "%" and "_" and the escape "\"), narrowed by the SQLite
// fragment index, its values added to `p`. The rows the index gives are read here, once, so the
// pages of a list read with the condition show the rows as they matched then. The caller still
// adds the exact test, which this one only narrows. Empty when a scan serves better: PostgreSQL (its planner chooses),
// no such index, a pattern the index cannot narrow (no run of three plain ASCII characters, or an escape), or more than
// maxCandidatosFragmento rows hold the fragment.
QString condicionFragmento(Conexion &cx, const Tabla &t, const QString &columna, const QString &patron, Parametros &p);

} // namespace velmar::db
