/*
 * Holds the fixed list of server procedure names and hands every caller the same one; it runs no
 * SQL itself.
 */
#include "Procedimientos.h"

namespace velmar::db {

const QStringList &nombresProcedimientos() {
    // Built on the first call and kept until the program ends, so a caller can hold the reference
    // without copying the list.
    static const QStringList nombres{
        QStringLiteral("sp_Contabilizar"),
        QStringLiteral("sp_GeneraNCF"),
        QStringLiteral("sp_ncf_Remisiones"),
        QStringLiteral("spActualizaCosto"),
        QStringLiteral("spActualizaEstadistica"),
        QStringLiteral("spActualizaPromedioDeVenta"),
        QStringLiteral("spActualizaVentaUlt12Meses"),
        QStringLiteral("spCuentasPorCobrarALaFecha"),
        QStringLiteral("spCuentasPorPagarALaFecha"),
        QStringLiteral("spCxcMovMO"),
        QStringLiteral("spInventarioALaFecha"),
        QStringLiteral("spResumenCuentasPorCobrarALaFecha"),
        QStringLiteral("spResumenCuentasPorPagarALaFecha"),
        QStringLiteral("spResumenInventarioALaFecha"),
        QStringLiteral("spRevertirCantidadTransTmp"),
        QStringLiteral("spSerialesDisponibles"),
    };
    return nombres;
}

} // namespace velmar::db
