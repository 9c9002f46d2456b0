#pragma once
// Copies of a quotation for the mass e-mail: the template's row and lines under a new id and a
// number taken from the numbering service, with the customer's contact block.
#include "Conexion.h"
#include "Sesion.h"

namespace velmar {

class CotizacionesMasivas {
public:
    static constexpr int IdDocumentoCotizacion = 16;

    CotizacionesMasivas(db::Conexion &c, const Sesion &s) : cx_(c), sesion_(s) {}

    // One transaction; the new IdOrden. A template or customer missing from the session company
    // and branch, or any database failure, throws ErrorBaseDatos and takes no id or number.
    int crearCopia(int idOrdenPlantilla, const QString &idCliente);

    // The quotation's number, 0 when it does not exist.
    int numero(int idOrden);

private:
    db::Conexion &cx_;
    const Sesion &sesion_;
};

} // namespace velmar
