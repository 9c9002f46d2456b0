#pragma once
// The session the document tests sell under: company and branch 1 in pesos, cash box CAJA1, 18% tax.
#include "Sesion.h"

namespace velmar::pruebas {

inline Sesion sesionDeVentas() {
    Sesion s;
    s.Usuario = QStringLiteral("Admin");
    s.IdCompania = 1;
    s.IdSucursal = 1;
    s.IdCMoneda = QStringLiteral("RD");
    s.IdSMoneda = QStringLiteral("RD");
    s.IdCaja = QStringLiteral("CAJA1");
    s.pctImpuestoDeVenta = Dinero::desdeDouble(18);
    return s;
}

} // namespace velmar::pruebas
