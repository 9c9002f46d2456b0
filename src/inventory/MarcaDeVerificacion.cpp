#include "MarcaDeVerificacion.h"

#include "Contadores.h"
#include "EstadoDeDocumento.h"
#include "LibroInventario.h"

#include <QDateTime>
#include <QSqlQuery>

namespace velmar {

namespace {

db::Parametros claveDe(const FacturaAVerificar &f) {
    return {{"c", f.IdCompania}, {"s", f.IdSucursal}, {"d", f.IdDocumento}, {"t", f.IdTransaccion}};
}

// The invoice's header locked and its mark moved: a modification or void loaded before the count
// or the mark is refused instead of writing its old lines back or releasing twice.
bool moverMarcaDeFactura(db::Conexion &c, const FacturaAVerificar &f) {
    return EstadoDeDocumento(c, TablaConEstado::transacciones())
        .moverMarcaDesdeOtro({f.IdCompania, f.IdSucursal, f.IdDocumento, f.IdTransaccion});
}

const QString donde =
    QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND IdTransaccion = :t");

} // namespace

bool escribirConteo(db::Conexion &c, const FacturaAVerificar &f, const std::vector<std::pair<int, Cantidad>> &lineas) {
    const db::Parametros clave = claveDe(f);
    db::Transaccion t(c);
    // The marking takes the same turn: a count never slips in after it.
    db::Contadores(c).tomarTurno(f.IdCompania, f.IdSucursal);
    if (!moverMarcaDeFactura(c, f)) return false;
    const auto estado = c.primeraFila(
        QStringLiteral("SELECT COALESCE(VerificadoPor, ''), COALESCE(Status, 'A') FROM Transacciones") + donde, clave);
    if (!estado || !estado->value(0).toString().isEmpty() || estado->value(1).toString() == u"N") return false;
    for (const auto &[linea, verificado] : lineas) {
        db::Parametros p = clave;
        p.emplace_back("l", linea);
        p.emplace_back("v", verificado);
        c.modificar(QStringLiteral("UPDATE TransaccionesDetalle SET vCantidad = :v") + donde +
                        QStringLiteral(" AND IdTransaccionDetalle = :l"),
                    p);
    }
    t.confirmar();
    return true;
}

bool marcarVerificada(db::Conexion &c, const FacturaAVerificar &f, const QString &usuario, const QDate &fecha,
                      bool conReservaEnInventario) {
    const db::Parametros clave = claveDe(f);
    db::Transaccion t(c);
    db::Contadores(c).tomarTurno(f.IdCompania, f.IdSucursal);
    const QVariant link = c.valor(QStringLiteral("SELECT IdDocumentoLink FROM Transacciones") + donde, clave);
    const bool reserva =
        ventaReserva(conReservaEnInventario, link.isNull() ? std::nullopt : std::optional<int>(link.toInt()));
    LibroInventario libro(c, f.IdCompania);
    // What the lines hold reserved before the mark and after it: the mark releases the difference,
    // so a line counted beyond what it sold releases no more than it reserved.
    const LibroInventario::ReservaDeVenta antes =
        reserva ? libro.reservaDeVenta(f.IdSucursal, f.IdDocumento, f.IdTransaccion)
                : LibroInventario::ReservaDeVenta();
    db::Parametros marca = clave;
    marca.emplace_back("u", usuario);
    marca.emplace_back("f", QDateTime(fecha, QTime(0, 0)));
    // Only the first mark counts: a second one finds VerificadoPor taken and releases nothing.
    if (c.modificar(QStringLiteral("UPDATE Transacciones SET VerificadoPor = :u, VerificadoEn = :f") + donde +
                        QStringLiteral(" AND COALESCE(VerificadoPor, '') = '' AND COALESCE(Status, 'A') <> 'N'"),
                    marca) != 1)
        return false;
    moverMarcaDeFactura(c, f);
    if (reserva) {
        libro.moverReserva(antes, libro.reservaDeVenta(f.IdSucursal, f.IdDocumento, f.IdTransaccion));
        libro.aplicar(Negativos::Permitir);
    }
    t.confirmar();
    return true;
}

QString mensajeYaVerificado() {
    return QStringLiteral(
        "No es posible verificar este documento, debido que el estado del mismo ya ha sido verificado.");
}

QString rechazoDeVerificacion(db::Conexion &c, const FacturaAVerificar &f) {
    const QString status = c.valor(QStringLiteral("SELECT Status FROM Transacciones") + donde, claveDe(f)).toString();
    return status == u"N" ? mensajeDeEstado("verificar", "nulo") : mensajeYaVerificado();
}

} // namespace velmar
