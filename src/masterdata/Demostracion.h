#pragma once
// The demo data of a new database: a small Dominican shop that can invoice at once.
#include "Conexion.h"

namespace velmar {

// On a first installation (company 1, branch 1, user "Admin"): the branch's sales defaults (ITBIS
// 18 %, term, warehouse, salesperson, customers), fiscal ranges of the receipt types 01 and 02,
// payment forms (cash first), banks and the branch's cash box, and customers and products as their
// windows create them, the products with stock. In one transaction; throws db::ErrorBaseDatos.
void sembrarDemostracion(db::Conexion &c);

} // namespace velmar
