#pragma once
// Rebuilds one tax listing (606 purchases, 607 sales, 608 voids, 609 payments abroad) of a branch
// RNC and period from the saved documents, in one transaction: the detail rows of the key are
// replaced and the header (count and total) is written as an upsert, so two users rebuilding the
// same listing wait for each other instead of doubling its rows.
#include "Conexion.h"

#include <QDate>

namespace velmar::db {

// Periodo: YYYYMM for 606 and 609, YYYY for 607 and 608. A listing without rows keeps no header.
// A period that is not a valid month or year, or another code, is refused with ErrorBaseDatos.
void sp_ncf_Remisiones(Conexion &c, int IdCompania, const QString &Rnc_Cedula_Empresa, int Codigo_Informacion,
                       int Periodo);

// The dates a period covers: [desde, hasta).
struct RangoDePeriodo {
    QDate desde, hasta;
    bool valido() const { return desde.isValid() && hasta.isValid(); }
};
RangoDePeriodo rangoDePeriodo(int Codigo_Informacion, int Periodo);

} // namespace velmar::db
