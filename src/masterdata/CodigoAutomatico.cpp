/*
 * Hands out branch codes from the counters in UltimosId. One UPDATE raises the counter and returns
 * its new value, so no separate read can fall between two workstations. When it returns nothing, a
 * second query decides which error is thrown, and the limit error carries the text built by
 * mensajeLimiteCodigos.
 */
#include "CodigoAutomatico.h"

namespace velmar {

namespace {
// The highest number that fits the six digits. A counter at 999998 still yields 999999; the next
// request is refused.
constexpr int ultimoCodigo = 999999;
}

QString mensajeLimiteCodigos(db::IdInterno tipo) {
    // Customers have no case of their own: they, and any kind not listed, get this word.
    const char *que = "clientes";
    switch (tipo) {
    case db::IdInterno::IdVendedor:
        que = "vendedores";
        break;
    case db::IdInterno::IdOtroContacto:
        que = "otros contactos";
        break;
    case db::IdInterno::IdProducto:
        que = "productos";
        break;
    case db::IdInterno::IdFabricante:
        que = "fabricante";
        break;
    case db::IdInterno::IdSuplidor:
        que = "Suplidores";
        break;
    default:
        break;
    }
    return QStringLiteral("Esta sucursal excedio el límite de %1.\nComuniquese con su administrador.")
        .arg(QString::fromUtf8(que));
}

QString tomarCodigoAutomatico(db::Conexion &cx, db::IdInterno tipo, int idCompania, int idSucursal,
                              const QString &prefijo) {
    const QString columna = db::columnaDe(tipo);
    const db::Parametros p{{"pCompania", idCompania}, {"pSucursal", idSucursal}, {"pTope", ultimoCodigo}};
    db::Transaccion t(cx);
    // The limit is part of the UPDATE itself: a full counter is never raised, not even for a moment.
    const QVariant v = cx.valor(QStringLiteral("UPDATE UltimosId SET %1 = COALESCE(%1, 0) + 1 "
                                               "WHERE IdCompania = :pCompania AND IdSucursal = :pSucursal "
                                               "AND COALESCE(%1, 0) < :pTope RETURNING %1")
                                    .arg(columna),
                                p);
    // No value means that no row was updated: either the counter is at its limit or the branch has
    // no row. A NULL counter is neither, since COALESCE starts it from 0.
    if (!v.isValid()) {
        const bool hayFila = cx.valor(QStringLiteral("SELECT 1 FROM UltimosId WHERE IdCompania = :pCompania "
                                                     "AND IdSucursal = :pSucursal"),
                                      {{"pCompania", idCompania}, {"pSucursal", idSucursal}})
                                 .isValid();
        if (hayFila) throw ErrorLimiteCodigos(mensajeLimiteCodigos(tipo));
        const QString texto =
            QStringLiteral("No existen los contadores (UltimosId) de la sucursal %1.").arg(idSucursal);
        throw db::ErrorBaseDatos(db::ErrorBaseDatos::Clase::Otro, texto, texto);
    }
    // Both failures throw before this point, so only a number actually taken is confirmed.
    t.confirmar();
    // With prefix A and a counter that was 41, the code is A000042.
    return prefijo + QString::number(v.toInt()).rightJustified(6, QLatin1Char('0'));
}

} // namespace velmar
