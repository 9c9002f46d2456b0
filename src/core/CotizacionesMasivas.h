#pragma once
// Copies of a quotation for the mass e-mail: the template's row and lines under a new id and a
// number taken from the numbering service, with the customer's contact block.
#include "Conexion.h"
#include "Sesion.h"

namespace velmar {

// A copy as it was created: its id, the number it took (and the one before it), the block of line
// ids and its change mark, for undoing it.
struct CopiaDeCotizacion {
    int IdOrden = 0, Numero = 0, NumeroAnterior = 0, PrimeraLinea = 0, Lineas = 0;
    QString Marca;
};

class CotizacionesMasivas {
public:
    static constexpr int IdDocumentoCotizacion = 16;

    CotizacionesMasivas(db::Conexion &c, const Sesion &s) : cx_(c), sesion_(s) {}

    // One transaction; the new copy. A template or customer missing from the session company
    // and branch, or any database failure, throws ErrorBaseDatos and takes no id or number.
    CopiaDeCotizacion crearCopia(int idOrdenPlantilla, const QString &idCliente);
    // A committed copy whose message did not go out, undone in one short transaction: the copy is
    // deleted, header before lines, unless another workstation changed it meanwhile (its change
    // mark moved: a modification, or a document that received from it); its number and ids go
    // back while they are still the last taken, else they stay unused. False when the copy stays.
    bool deshacerCopia(const CopiaDeCotizacion &copia);
    // What the user is told of a copy that stayed.
    static QString copiaConservada(const CopiaDeCotizacion &copia);

    // The quotation's number, 0 when it does not exist.
    int numero(int idOrden);

private:
    db::Conexion &cx_;
    const Sesion &sesion_;
};

} // namespace velmar
