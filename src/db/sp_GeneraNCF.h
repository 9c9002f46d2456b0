#pragma once
// The procedure that issues the next fiscal receipt number (NCF) of a range of ncf_Secuencias,
// running inside the caller's transaction so that a rolled-back save gives the number back.
#include "Conexion.h"

#include <optional>

namespace velmar::db {

struct ResultadoGeneraNCF {
    QString NCF;       // 19 characters
    QString MsgMinimo; // the warning of numbers left, empty when above the minimum
};

// No result (nullopt) when the company has no range of those six values. A used-up range with
// no next range, or a sequence beyond 8 digits, is refused with ErrorBaseDatos and takes nothing.
std::optional<ResultadoGeneraNCF> sp_GeneraNCF(Conexion &c, int IdCompania, const QString &Serie, const QString &DN,
                                               const QString &PECF, const QString &AICF, const QString &TipoCF);

} // namespace velmar::db
