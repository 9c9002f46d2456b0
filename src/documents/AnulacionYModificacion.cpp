#include "AnulacionYModificacion.h"
#include "GrabacionDeDevolucion.h"
#include "GrabacionDeFactura.h"
#include "LibroCuentas.h"
#include "LibroInventario.h"
#include "Numeracion.h"
#include "ServicioDinero.h"

namespace velmar {

AnulacionYModificacion::AnulacionYModificacion(db::Conexion &c, Sesion sesion, int idDocumentoActual)
    : cx_(c), sesion_(std::move(sesion)), idDocumentoActual_(idDocumentoActual),
      reversionCxc_([s = sesion_](db::Conexion &cx, const DocumentoAnulado &d) {
          LibroCxc(cx, s).anularFactura(d.IdContacto, d.IdTransaccion, d.IdDocumento);
      }) {}

ClaveDocumento AnulacionYModificacion::clave(int IdTransaccion) const {
    return {sesion_.IdCompania, sesion_.IdSucursal, idDocumentoActual_, IdTransaccion};
}

std::optional<DocumentoBuscado> AnulacionYModificacion::buscar(int numero) {
    QSqlQuery q =
        cx_.ejecutar(QStringLiteral("SELECT IdContacto, IdTransaccion, Status, Posteado, %1 FROM Transacciones "
                                    "WHERE IdCompania = :c AND IdSucursal = :s AND Numero = :n AND "
                                    "IdDocumento = :d")
                         .arg(TablaConEstado::transacciones().marca),
                     {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"n", numero}, {"d", idDocumentoActual_}});
    std::optional<DocumentoBuscado> r;
    int filas = 0;
    while (q.next()) {
        ++filas;
        r = DocumentoBuscado{q.value(0).toString(), q.value(1).toInt(), q.value(2).toString().trimmed(),
                             q.value(3).toInt() != 0, q.value(4).toString()};
    }
    if (filas != 1) return std::nullopt;
    return r;
}

std::optional<RechazoDeEstado> AnulacionYModificacion::verificarModificacion(int IdTransaccion) {
    return EstadoDeDocumento(cx_, TablaConEstado::transacciones())
        .verificar(Operacion::Modificar, clave(IdTransaccion));
}

std::optional<RechazoDeEstado> AnulacionYModificacion::verificarAnulacion(const DocumentoBuscado &d) {
    return rechazoAlAnular({d.Status, d.Posteado, 0});
}

QString AnulacionYModificacion::preguntaAnular() { return QStringLiteral("Seguro desea anular este documento?"); }

std::optional<RechazoDeEstado> AnulacionYModificacion::AnularDocumento(int IdTransaccion,
                                                                       const std::optional<QString> &marca) {
    try {
        return anular(IdTransaccion, marca);
    } catch (const RechazoEnLaGrabacion &e) {
        // Found inside the transaction, rolled back by now: shown as the void's other refusals.
        return RechazoDeEstado{RechazoDeEstado::Motivo::Saldado, TipoMensaje::Advertencia, e.mensaje()};
    }
}

std::optional<RechazoDeEstado> AnulacionYModificacion::anular(int IdTransaccion, const std::optional<QString> &marca) {
    const ClaveDocumento k = clave(IdTransaccion);
    DocumentoAnulado anulado{k.IdCompania,
                             k.IdSucursal,
                             k.IdDocumento,
                             IdTransaccion,
                             {},
                             sesion_.Usuario,
                             ServicioDinero([this]() -> db::Conexion & { return cx_; }, sesion_).fechaHoraServidor()};
    // Always in a transaction: a half-voided document would show figures that no longer exist.
    db::Transaccion t(cx_);
    Numeracion(cx_, sesion_).tomarTurno();
    if (auto r = EstadoDeDocumento(cx_, TablaConEstado::transacciones())
                     .actualizarSiPermite(Operacion::Anular, k,
                                          {{QStringLiteral("Referencia"), QStringLiteral("Nulo")},
                                           {QStringLiteral("TotalDescuento"), 0},
                                           {QStringLiteral("TotalImpuesto"), 0},
                                           {QStringLiteral("TotalGeneral"), 0},
                                           {QStringLiteral("TipoA"), QStringLiteral("05")},
                                           {QStringLiteral("ModificadoPor"), anulado.ModificadoPor},
                                           {QStringLiteral("ModificadoEn"), anulado.ModificadoEn}},
                                          marca)) {
        // Nothing was written; ending cleanly keeps a caller's own transaction usable.
        t.confirmar();
        return r;
    }
    // A return still takes back what the sale sold: voiding the sale first would give it back twice.
    if (auto viva = devolucion::devolucionViva(cx_, k.IdCompania, k.IdSucursal, k.IdDocumento, IdTransaccion))
        throw RechazoEnLaGrabacion(*viva);
    const db::Parametros p{{"c", k.IdCompania}, {"s", k.IdSucursal}, {"d", k.IdDocumento}, {"t", IdTransaccion}};
    const QString delDocumento =
        QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND IdTransaccion = :t");
    // Read under the lock the guard took: another workstation may have changed the customer since
    // the document was found, and the receivables follow the header as it is now.
    const auto cabecera =
        cx_.primeraFila(QStringLiteral("SELECT IdContacto, IdDocumentoLink FROM Transacciones") + delDocumento, p);
    anulado.IdContacto = cabecera->value(0).toString();
    const QVariant link = cabecera->value(1);
    // The sources' headers before anything else of theirs: their lines get back what was received.
    moverMarcaDeOrigenes(cx_, k.IdCompania, k.IdSucursal, k.IdDocumento, IdTransaccion);
    if (reversionCxc_) reversionCxc_(cx_, anulado);
    // Before the lines lose their quantities: the stock comes back from them. Only what the sale
    // reserved leaves the reservation; an invoice made from a delivery note reserved nothing.
    LibroInventario libro(cx_, k.IdCompania);
    // A sale its dispatch check released keeps only the rest reserved: that alone is released.
    libro.revertirVenta(k.IdSucursal, k.IdDocumento, IdTransaccion, std::nullopt, false);
    if (ventaReserva(sesion_.ConReservaEnInventario, link.isNull() ? std::nullopt : std::optional<int>(link.toInt())))
        libro.moverReserva(libro.reservaDeVenta(k.IdSucursal, k.IdDocumento, IdTransaccion), {});
    libro.aplicar(sesion_.PermitirMovimientoDeInventarioEnNegativo ? Negativos::Permitir : Negativos::Rechazar);
    // What the lines received of their source goes back to it, so the source can be invoiced again.
    moverRecibidoEnOrigen(cx_, k.IdCompania, k.IdSucursal, k.IdDocumento, IdTransaccion, -1);
    cx_.modificar(QStringLiteral("UPDATE TransaccionesDetalle SET Cantidad = 0, FOB = 0, Descuento = 0, Valor = 0, "
                                 "Impuesto = 0, Gastos = 0, Total = 0") +
                      delDocumento,
                  p);
    libro.quitarSeriales(k.IdSucursal, k.IdDocumento, IdTransaccion);
    t.confirmar();
    return std::nullopt;
}

} // namespace velmar
