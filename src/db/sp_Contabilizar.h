#pragma once
// The posting of one document type of a branch over a range of dates, inside the caller's
// transaction: its ledger rows (receivables and payables) and its stock documents are marked
// Posteado, which closes them to modification and void. Void documents are marked too: the
// accounting sees them as such.
#include "Conexion.h"

#include <QDate>

namespace velmar::db {

struct Contabilizados {
    int cxc = 0, cxp = 0, transacciones = 0;
};

// `Hasta` counts whole: documents of that day are posted. `Usuario` becomes ModificadoPor.
Contabilizados sp_Contabilizar(Conexion &c, int IdCompania, int IdSucursal, int IdDocumento, const QDate &Desde,
                               const QDate &Hasta, const QString &Usuario);

} // namespace velmar::db
