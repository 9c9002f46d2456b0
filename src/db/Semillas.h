#pragma once
// Rows every new branch and every new database start with, and the demo data.
#include "Conexion.h"

namespace velmar::db {

// The 22 document types of a new branch, when the branch has none yet.
void sembrarDocumentosSucursal(Conexion &c, int compania, int sucursal);
// The branch's row of id counters, when missing (every counter at its default).
void sembrarUltimosId(Conexion &c, int compania, int sucursal);
// The Ventanas rows (every window id with its caption) that are missing; rows present stay as they are.
void sembrarVentanas(Conexion &c);
// Whether a window id has no Ventanas row.
bool faltanVentanas(Conexion &c);
// The DocumentosColor rows (one per document type, shared by every company) that are missing: the
// types of a new branch and any other type a branch has; rows present stay as they are.
void sembrarColoresDeDocumentos(Conexion &c);
// Whether a document type has no DocumentosColor row.
bool faltanColoresDeDocumentos(Conexion &c);
// The protected top-level groups of the report catalogue (ids 1 to 5, one per module) and the
// catalogue's id counter (above every id in use), when missing.
void sembrarCatalogoDeReportes(Conexion &c);
bool faltaCatalogoDeReportes(Conexion &c);
// Company 1, branch 1, currency "RD" at rate 1, a role with every right and the user "Admin"
// (whose password hash is given).
void sembrarPrimeraInstalacion(Conexion &c, const QString &hashAdmin);

} // namespace velmar::db
