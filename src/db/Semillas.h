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
// Company 1, branch 1, currency "RD" at rate 1, a role with every right and the user "Admin"
// (whose password hash is given).
void sembrarPrimeraInstalacion(Conexion &c, const QString &hashAdmin);
// A warehouse, customers, suppliers and products with stock, for trying the program.
void sembrarDemostracion(Conexion &c);

} // namespace velmar::db
