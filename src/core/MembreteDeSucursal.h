#pragma once
// The letterhead of one branch of the session's company, which need not be the session's branch
// (a listing of another branch's RNC is headed by that branch).
#include "FuenteDatos.h"

#include <QSqlRecord>
#include <optional>

namespace velmar {

class TDM;

// The branch's letterhead row; nullopt when the branch is not found.
std::optional<QSqlRecord> membreteDeSucursal(TDM &tdm, int IdSucursal);
// The same as the single-row data set the layouts read ("Sucursal"); no row when not found.
FilasEnMemoria membreteDeSucursalComoFilas(TDM &tdm, int IdSucursal);

} // namespace velmar
