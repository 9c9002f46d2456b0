/*
 * Records a status change of a purchase order twice, on the order row and as a row of OrdenesHis,
 * inside one transaction. The order is updated first, because the count of changed rows tells
 * whether it exists; the history row follows only then. Both public methods find the order by the
 * session's company, the given branch, the fixed document type and the order id.
 */
#include "EstatusDeOrdenes.h"

namespace velmar {

db::Parametros EstatusDeOrdenes::claves(int IdSucursal, int IdOrden) const {
    return {{"c", sesion_.IdCompania}, {"s", IdSucursal}, {"d", IdDocumento}, {"o", IdOrden}};
}

std::optional<QSqlRecord> EstatusDeOrdenes::orden(int IdSucursal, int IdOrden) {
    return cx_.primeraFila(QStringLiteral("SELECT Numero, Fecha, IdContacto, ContactoNombre, ContactoTelefono1 FROM "
                                          "Ordenes WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d "
                                          "AND IdOrden = :o"),
                           claves(IdSucursal, IdOrden));
}

bool EstatusDeOrdenes::agregar(int IdSucursal, int IdOrden, const CambioEstatus &c) {
    cx_.comenzar();
    try {
        db::Parametros p = claves(IdSucursal, IdOrden);
        p.emplace_back("st", c.IdStatus);
        p.emplace_back("f", QDateTime(c.Fecha, QTime(0, 0)));
        // A closed order stays closed whatever status follows.
        const bool cierra = c.IdStatus == sesion_.EstatusCieOrden;
        // Bound only when the statement below names :ce; for other statuses Cerrado stays out of
        // the UPDATE and keeps its value.
        if (cierra) p.emplace_back("ce", true);
        // FechaCerrado takes the entry's date at midnight with every status, not just the closing
        // one.
        const int cambiadas = cx_.modificar(
            QStringLiteral("UPDATE Ordenes SET IdStatus = :st, FechaCerrado = :f%1 WHERE IdCompania = :c AND "
                           "IdSucursal = :s AND IdDocumento = :d AND IdOrden = :o")
                .arg(cierra ? QStringLiteral(", Cerrado = :ce") : QString()),
            p);
        // No order under this key: the transaction is ended before false goes back, so no history
        // row is left without its order.
        if (cambiadas == 0) {
            cx_.deshacer();
            return false;
        }
        cx_.ejecutar(QStringLiteral("INSERT INTO OrdenesHis (IdCompania, IdSucursal, IdDocumento, IdOrden, Fecha, "
                                    "IdStatus, Nota, entregadopor, RecibidoPor, FechaGarantia) VALUES (:c, :s, :d, "
                                    ":o, :f, :st, :n, :e, :r, :g)"),
                     {{"c", sesion_.IdCompania},
                      {"s", IdSucursal},
                      {"d", IdDocumento},
                      {"o", IdOrden},
                      {"f", QDateTime(c.Fecha, QTime(0, 0))},
                      {"st", c.IdStatus},
                      {"n", c.Nota},
                      {"e", c.EntregadoPor},
                      {"r", c.RecibidoPor},
                      {"g", c.FechaGarantia.isValid() ? QVariant(c.FechaGarantia) : QVariant()}});
        cx_.confirmar();
        return true;
    } catch (...) {
        // The rollback comes before the rethrow, so the caller gets the error with neither the
        // order nor its history changed.
        cx_.deshacer();
        throw;
    }
}

} // namespace velmar
