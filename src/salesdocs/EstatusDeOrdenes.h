#pragma once
// The free status of purchase orders: each change is a history row, and the order takes the new
// status, is closed by the closing status and keeps the date of its latest entry.
#include "Conexion.h"
#include "Sesion.h"
#include "Tickets.h"

#include <QSqlRecord>
#include <optional>

namespace velmar {

class EstatusDeOrdenes {
public:
    static constexpr int IdDocumento = 11;
    EstatusDeOrdenes(db::Conexion &cx, const Sesion &sesion) : cx_(cx), sesion_(sesion) {}

    // Numero, Fecha, IdContacto, ContactoNombre and ContactoTelefono1 of the purchase order of the
    // session's company and that branch; nullopt when there is none.
    std::optional<QSqlRecord> orden(int IdSucursal, int IdOrden);
    // The history row and the order's status in one transaction; false, with nothing written, when
    // the order is not there.
    bool agregar(int IdSucursal, int IdOrden, const CambioEstatus &c);

private:
    db::Parametros claves(int IdSucursal, int IdOrden) const;
    db::Conexion &cx_;
    const Sesion &sesion_;
};

} // namespace velmar
