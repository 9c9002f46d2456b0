#pragma once
// A customer's pending quotations: not void, not imported into a live sale, not expired (valid
// through the branch's days of validity after their date). The invoice and the point of sale
// count them when a customer is entered; the pick-list shows them.
#include "Conexion.h"
#include "Dinero.h"
#include "Sesion.h"

#include <QDateTime>
#include <vector>

namespace velmar {

struct CotizacionPendiente {
    int IdCompania = 0, IdSucursal = 0, ID = 0;
    int Numero = 0;
    QDateTime Fecha;
    QString IdContacto, ContactoNombre, Referencia;
    Dinero Total;
};

class CotizacionesPendientes {
public:
    // Of the session's company and branch.
    CotizacionesPendientes(db::Conexion &c, const Sesion &sesion);

    int contar(const QString &idContacto, int idDocumento);
    // By date, then number.
    std::vector<CotizacionPendiente> leer(const QString &idContacto, int idDocumento);

private:
    // The shared conditions over "Ordenes O" and their parameters.
    QString condicion(const QString &idContacto, int idDocumento, db::Parametros &p);

    db::Conexion &cx_;
    const Sesion &sesion_;
};

} // namespace velmar
