#include "CotizacionesPendientes.h"

#include "ServicioDinero.h"

namespace velmar {

CotizacionesPendientes::CotizacionesPendientes(db::Conexion &c, const Sesion &sesion) : cx_(c), sesion_(sesion) {}

QString CotizacionesPendientes::condicion(const QString &idContacto, int idDocumento, db::Parametros &p) {
    const QDate hoy = ServicioDinero([this]() -> db::Conexion & { return cx_; }, sesion_).fechaServidor();
    // The branch's days of validity as the branch row has them now, not as they were at the login. Valid through the
    // day it expires, whatever the quotation's time of day: its date counts from midnight.
    const int dias = cx_.valor(QStringLiteral("SELECT DiasDeVencimientoEnCotizacion FROM Sucursales WHERE "
                                              "IdCompania = :c AND IdSucursal = :s"),
                               {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}})
                         .toInt();
    p = {{"c", sesion_.IdCompania},
         {"s", sesion_.IdSucursal},
         {"d", idDocumento},
         {"cliente", idContacto},
         {"desde", QDateTime(hoy.addDays(-dias), QTime(0, 0))}};
    // Imported into a sale that is still live: a void sale gives its quotation back. A sale whose
    // branch link is missing is taken as of its own branch, so a null link hides nothing else.
    return QStringLiteral(
        "O.IdCompania = :c AND O.IdSucursal = :s AND O.IdDocumento = :d AND O.IdContacto = :cliente AND "
        "COALESCE(O.Status, '') <> 'N' AND O.Fecha >= :desde AND NOT EXISTS (SELECT 1 FROM Transacciones T WHERE "
        "T.IdCompania = O.IdCompania AND COALESCE(T.IdSucursalLink, T.IdSucursal) = O.IdSucursal AND "
        "T.IdDocumentoLink = O.IdDocumento AND T.IdTransaccionLink = O.IdOrden AND COALESCE(T.Status, '') <> 'N')");
}

int CotizacionesPendientes::contar(const QString &idContacto, int idDocumento) {
    db::Parametros p;
    const QString donde = condicion(idContacto, idDocumento, p);
    return cx_.valor(QStringLiteral("SELECT COUNT(*) FROM Ordenes O WHERE ") + donde, p).toInt();
}

std::vector<CotizacionPendiente> CotizacionesPendientes::leer(const QString &idContacto, int idDocumento) {
    db::Parametros p;
    const QString donde = condicion(idContacto, idDocumento, p);
    std::vector<CotizacionPendiente> r;
    cx_.recorrer(
        QStringLiteral("SELECT O.IdCompania, O.IdSucursal, O.IdOrden AS ID, O.Numero, O.Fecha, O.IdContacto, "
                       "O.ContactoNombre, O.Referencia, O.TotalGeneral AS Total FROM Ordenes O JOIN Sucursales "
                       "S ON S.IdCompania = O.IdCompania AND S.IdSucursal = O.IdSucursal WHERE ") +
            donde + QStringLiteral(" ORDER BY O.Fecha, O.Numero"),
        p, [&r](const QSqlQuery &q) {
            r.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                         q.value(4).toDateTime(), q.value(5).toString(), q.value(6).toString(), q.value(7).toString(),
                         Dinero::desdeVariant(q.value(8))});
        });
    return r;
}

} // namespace velmar
