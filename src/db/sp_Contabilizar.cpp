/*
 * Marks as posted the matching rows of three tables with one shared UPDATE and returns how many
 * changed in each. Rows already posted are skipped, so repeating a run keeps their ModificadoPor.
 */
#include "sp_Contabilizar.h"

#include "Caracteres.h"

namespace velmar::db {

Contabilizados sp_Contabilizar(Conexion &c, int IdCompania, int IdSucursal, int IdDocumento, const QDate &Desde,
                               const QDate &Hasta, const QString &Usuario) {
    // The upper bound is the start of the following day, excluded: with Hasta on 31 January, a row
    // at 23:59 that day is still included.
    const Parametros p{{"c", IdCompania},
                       {"s", IdSucursal},
                       {"d", IdDocumento},
                       {"desde", Desde.startOfDay()},
                       {"hasta", Hasta.addDays(1).startOfDay()},
                       {"u", primerosCaracteres(Usuario, 20)}};
    // The table name becomes part of the SQL text, so pass only fixed names.
    const auto marcar = [&c, &p](const char *tabla) {
        return c.modificar(QStringLiteral("UPDATE %1 SET Posteado = 1, ModificadoPor = :u WHERE IdCompania = :c AND "
                                          "IdSucursal = :s AND IdDocumento = :d AND Fecha >= :desde AND Fecha < "
                                          ":hasta AND (Posteado IS NULL OR Posteado = 0)")
                               .arg(QLatin1String(tabla)),
                           p);
    };
    Contabilizados r;
    r.cxc = marcar("CxcTransacciones");
    r.cxp = marcar("CxpTransacciones");
    r.transacciones = marcar("Transacciones");
    return r;
}

} // namespace velmar::db
