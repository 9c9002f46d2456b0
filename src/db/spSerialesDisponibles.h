#pragma once
// The serial numbers of a product still in stock for a document being edited: each serial's
// movements (+1 in, -1 out) over the stored documents other than this one and this document's
// work rows; runs inside the caller's transaction when there is one.
#include "Conexion.h"

#include <optional>
#include <vector>

namespace velmar::db {

struct SerialDisponible {
    QString Serial;
    QString Referencia;
    int Existencia = 0;
};

// Documents whose serial movements take the serial out of stock: invoice, point-of-sale sale,
// exit adjustment, warehouse issue, purchase return.
bool documentoSacaSerial(int idDocumento);

// By serial. `Tipo` is the dialog's mode (1 incoming, 2 outgoing), kept as the callers pass it.
// `IdGuardado`: the saved document being modified under the work id `IdTransaccion`, whose stored
// rows the work rows stand for and are left out instead of those stored under the work id.
std::vector<SerialDisponible> spSerialesDisponibles(Conexion &c, int Tipo, int IdCompania, int IdSucursal,
                                                    int IdTransaccion, int IdDocumento, const QString &IdProducto,
                                                    std::optional<int> IdGuardado = std::nullopt);

} // namespace velmar::db
