#pragma once
// The fiscal series A, 01, 001, 001 of company 1 and branch 1, with fiscal receipts on.
#include "Sesion.h"

namespace velmar::pruebas {

inline void conSerieFiscal(Sesion &s) {
    s.IdCompania = 1;
    s.IdSucursal = 1;
    s.ncf_Serie = QStringLiteral("A");
    s.ncf_DN = QStringLiteral("01");
    s.ncf_PECF = QStringLiteral("001");
    s.ncf_AICF = QStringLiteral("001");
    s.ncf_Activo = true;
    s.EmiteNCF = true;
}

} // namespace velmar::pruebas
