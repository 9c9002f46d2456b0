#include "LibroInventario.h"
#include "Contadores.h"
#include "CopiaDeFilas.h"
#include "FilasPorSentencia.h"
#include "RechazoEnLaGrabacion.h"
#include "ServicioDinero.h"
#include "spSerialesDisponibles.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <array>
#include <functional>
#include <iterator>
#include <map>
#include <set>
#include <type_traits>
#include <utility>

namespace velmar {

namespace {
constexpr int desdeConduce = 15;
} // namespace

Cantidad unidadesBase(Cantidad cantidad, Cantidad unidad) { return cantidad * unidad; }

QString Faltante::mensaje() const {
    return QStringLiteral("La existencia ") + ServicioDinero::textoBreve(Existencia) +
           QStringLiteral(" actual del producto ") + NombreDeVenta + QStringLiteral(" es menor a la cantidad ") +
           ServicioDinero::textoBreve(Unidades) + QStringLiteral(" especificada en esta transacción!");
}

std::optional<EfectoDeLinea> efectoDeLinea(int idDocumento) {
    using namespace documentoDeInventario;
    switch (idDocumento) {
    case OrdenDeCompra:
        return EfectoDeLinea{ColumnaExistencia::TrasOrden, +1};
    case ReciboDeMercancia:
    case AjusteDeEntrada:
    case DevolucionDeVenta:
        return EfectoDeLinea{ColumnaExistencia::Existencia, +1};
    case AjusteDeSalida:
    case DevolucionDeCompra:
        return EfectoDeLinea{ColumnaExistencia::Existencia, -1};
    case SalidaDeAlmacen:
        return EfectoDeLinea{ColumnaExistencia::Reserva, -1};
    default:
        return std::nullopt;
    }
}

bool ventaReserva(bool conReservaEnInventario, std::optional<int> idDocumentoLink) {
    return conReservaEnInventario && idDocumentoLink != desdeConduce;
}

ExistenciaInsuficiente::ExistenciaInsuficiente(QString mensaje, QString idAlmacen, QString idProducto)
    : std::runtime_error(mensaje.toStdString()), mensaje_(std::move(mensaje)), idAlmacen_(std::move(idAlmacen)),
      idProducto_(std::move(idProducto)) {}

void LibroInventario::encolar(MovimientoInventario m, bool devolucion) {
    if (m.unidades.esCero()) return;
    pendientes_.push_back({std::move(m), devolucion});
}

void LibroInventario::encolarCompra(const QString &idAlmacen, const QString &idProducto, ColumnaExistencia columna,
                                    Cantidad unidades, bool devolucion, bool aVerificar) {
    if (unidades.esCero()) return;
    pendientes_.push_back({{idAlmacen, idProducto, columna, unidades}, devolucion, false, false, aVerificar});
}

void LibroInventario::encolarPiso(const QString &idAlmacen, const QString &idProducto, bool aVerificar) {
    pendientes_.push_back(
        {{idAlmacen, idProducto, ColumnaExistencia::TrasOrden, Cantidad()}, true, false, true, aVerificar});
}

void LibroInventario::descartarLineasQueNoMueven(bool soloMezcladas) {
    std::set<std::pair<QString, QString>> mezcladas; // (product, warehouse) with another kind of movement
    if (soloMezcladas)
        for (const Pendiente &x : pendientes_)
            if (!x.aVerificar) mezcladas.insert({x.movimiento.IdProducto, x.movimiento.IdAlmacen});
    const auto preguntar = [&](const Pendiente &x) {
        return x.aVerificar && (!soloMezcladas || mezcladas.count({x.movimiento.IdProducto, x.movimiento.IdAlmacen}));
    };
    QStringList filas;
    db::Parametros p{{"c", idCompania_}};
    std::set<std::pair<QString, QString>> pedidas; // (product, warehouse)
    for (const Pendiente &x : pendientes_)
        if (preguntar(x) && pedidas.insert({x.movimiento.IdProducto, x.movimiento.IdAlmacen}).second) {
            const QByteArray k = QByteArray::number(qsizetype(pedidas.size()));
            filas << QStringLiteral("(:a%1, :p%1)").arg(QLatin1String(k));
            p.push_back(db::Parametro(("a" + k).constData(), x.movimiento.IdAlmacen));
            p.push_back(db::Parametro(("p" + k).constData(), x.movimiento.IdProducto));
        }
    if (pedidas.empty()) return;
    std::set<std::pair<QString, QString>> mueven;
    // The stock rows by their key, each read from its index alone. Prepared once per number of rows:
    // a save of the same size reuses it.
    cx_.recorrer(QStringLiteral("WITH v(a, p) AS (VALUES %1) SELECT I.IdProducto, I.IdAlmacen FROM v JOIN "
                                "InventarioExistencias I ON I.IdCompania = :c AND I.IdAlmacen = v.a AND I.IdProducto "
                                "= v.p JOIN Productos P ON P.IdCompania = I.IdCompania AND P.IdProducto = "
                                "I.IdProducto JOIN ProductosConversiones U ON U.IdCompania = P.IdCompania AND "
                                "U.IdProducto = P.IdProducto AND U.IdProductoUnidad = P.IdProductoUnidadDeCompra WHERE "
                                "P.ConInventario = 1")
                     .arg(filas.join(QStringLiteral(", "))),
                 p, [&](const QSqlQuery &q) {
                     mueven.insert({q.value(0).toString(), q.value(1).toString()});
                 });
    std::erase_if(pendientes_, [&](const Pendiente &x) {
        return preguntar(x) && !mueven.count({x.movimiento.IdProducto, x.movimiento.IdAlmacen});
    });
    for (Pendiente &x : pendientes_)
        if (preguntar(x)) x.aVerificar = false;
}

bool LibroInventario::lineaMueve(const QString &idAlmacen, const QString &idProducto) {
    const QVariant v = cx_.valor(
        QStringLiteral("SELECT P.ConInventario FROM Productos P JOIN InventarioExistencias I ON I.IdCompania = "
                       "P.IdCompania AND I.IdAlmacen = :a AND I.IdProducto = P.IdProducto JOIN "
                       "ProductosConversiones U ON U.IdCompania = P.IdCompania AND U.IdProducto = P.IdProducto AND "
                       "U.IdProductoUnidad = P.IdProductoUnidadDeCompra WHERE P.IdCompania = :c AND P.IdProducto = :p"),
        {{"c", idCompania_}, {"a", idAlmacen}, {"p", idProducto}});
    return v.toInt() != 0;
}

void LibroInventario::grabarLinea(int idDocumento, const QString &idAlmacen, const QString &idProducto,
                                  Cantidad cantidad, Cantidad unidad, bool desdeOrdenAbierta) {
    const auto efecto = efectoDeLinea(idDocumento);
    if (!efecto) return;
    const Cantidad q = unidadesBase(cantidad, unidad);
    encolarCompra(idAlmacen, idProducto, efecto->columna, efecto->signo < 0 ? -q : q, false, true);
    if (idDocumento != documentoDeInventario::ReciboDeMercancia) return;
    if (desdeOrdenAbierta) encolarCompra(idAlmacen, idProducto, ColumnaExistencia::TrasOrden, -q, false, true);
    encolarPiso(idAlmacen, idProducto, true);
}

void LibroInventario::revertirLineas(int idDocumento, int idSucursal, int id, Reversion reversion,
                                     bool devolverTrasOrden) {
    using namespace documentoDeInventario;
    const auto efecto = efectoDeLinea(idDocumento);
    if (!efecto) return;
    const bool orden = idDocumento == OrdenDeCompra;
    // Stored quantity and factor, for the products that carry stock now.
    const QString sql =
        QStringLiteral("SELECT D.IdAlmacen, D.IdProducto, D.Cantidad, D.Unidad, %1 FROM %2 D JOIN Productos P ON "
                       "P.IdCompania = D.IdCompania AND P.IdProducto = D.IdProducto WHERE P.ConInventario = 1 AND "
                       "D.IdCompania = :c AND D.IdSucursal = :s AND D.IdDocumento = :d AND D.%3 = :t ORDER BY D.%4")
            .arg(orden ? QStringLiteral("NULL") : QStringLiteral("D.IdDocumentoLink"),
                 orden ? QStringLiteral("OrdenesDetalle") : QStringLiteral("TransaccionesDetalle"),
                 orden ? QStringLiteral("IdOrden") : QStringLiteral("IdTransaccion"),
                 orden ? QStringLiteral("IdOrdenDetalle") : QStringLiteral("IdTransaccionDetalle"));
    cx_.recorrer(sql, {{"c", idCompania_}, {"s", idSucursal}, {"d", idDocumento}, {"t", id}}, [&](const QSqlQuery &q) {
        const QString almacen = q.value(0).toString(), producto = q.value(1).toString();
        const Cantidad u = unidadesBase(Dinero::desdeVariant(q.value(2)), Dinero::desdeVariant(q.value(3)));
        // An issue's line that names an invoice moves through what the invoice holds.
        if (idDocumento == SalidaDeAlmacen && q.value(4).toInt() == Factura) return;
        encolarCompra(almacen, producto, efecto->columna, efecto->signo < 0 ? u : -u, true);
        if (orden && reversion == Reversion::Modificacion) encolarPiso(almacen, producto);
        if (idDocumento == ReciboDeMercancia && devolverTrasOrden && q.value(4).toInt() == OrdenDeCompra)
            encolarCompra(almacen, producto, ColumnaExistencia::TrasOrden, u, true);
    });
}

LibroInventario::ReservaDeVenta LibroInventario::reservaDeVenta(int idSucursal, int idDocumento, int idTransaccion) {
    struct Partes {
        Cantidad reservado, marcado, salido;
    };
    std::map<std::pair<QString, QString>, Partes> partes;
    const db::Parametros venta{{"c", idCompania_}, {"s", idSucursal}, {"d", idDocumento}, {"t", idTransaccion}};
    cx_.recorrer(QStringLiteral("SELECT D.IdAlmacen, D.IdProducto, D.Cantidad, D.Unidad, D.vCantidad, "
                                "COALESCE(H.VerificadoPor, '') FROM TransaccionesDetalle D JOIN Transacciones H ON "
                                "H.IdCompania = D.IdCompania AND H.IdSucursal = D.IdSucursal AND H.IdDocumento = "
                                "D.IdDocumento AND H.IdTransaccion = D.IdTransaccion JOIN Productos P ON P.IdCompania "
                                "= D.IdCompania AND P.IdProducto = D.IdProducto WHERE P.ConInventario = 1 AND "
                                "D.IdCompania = :c AND D.IdSucursal = :s AND D.IdDocumento = :d AND D.IdTransaccion = "
                                ":t"),
                 venta, [&partes](const QSqlQuery &q) {
                     const Cantidad u =
                         unidadesBase(Dinero::desdeVariant(q.value(2)), Dinero::desdeVariant(q.value(3)));
                     Partes &p = partes[{q.value(0).toString(), q.value(1).toString()}];
                     p.reservado += u;
                     if (!q.value(5).toString().isEmpty()) p.marcado += std::min(u, Dinero::desdeVariant(q.value(4)));
                 });
    if (partes.empty()) return {};
    db::Parametros salidas = venta;
    salidas.emplace_back("i", documentoDeInventario::SalidaDeAlmacen);
    cx_.recorrer(QStringLiteral("SELECT D.IdAlmacen, D.IdProducto, D.Cantidad, D.Unidad FROM TransaccionesDetalle D "
                                "JOIN Transacciones H ON H.IdCompania = D.IdCompania AND H.IdSucursal = D.IdSucursal "
                                "AND H.IdDocumento = D.IdDocumento AND H.IdTransaccion = D.IdTransaccion WHERE "
                                "D.IdCompania = :c AND D.IdDocumento = :i AND D.IdSucursalLink = :s AND "
                                "D.IdDocumentoLink = :d AND D.IdTransaccionLink = :t AND COALESCE(H.Status, 'A') <> "
                                "'N'"),
                 salidas, [&partes](const QSqlQuery &q) {
                     const auto p = partes.find({q.value(0).toString(), q.value(1).toString()});
                     if (p != partes.end())
                         p->second.salido +=
                             unidadesBase(Dinero::desdeVariant(q.value(2)), Dinero::desdeVariant(q.value(3)));
                 });
    ReservaDeVenta r;
    for (const auto &[fila, p] : partes) {
        const Cantidad queda = p.reservado - std::max(p.marcado, p.salido);
        if (queda > Cantidad()) r[fila] = queda;
    }
    return r;
}

std::set<LibroInventario::VentaNombrada> LibroInventario::ventasNombradas(int idSucursal, int idSalida) {
    std::set<VentaNombrada> r;
    cx_.recorrer(
        QStringLiteral("SELECT DISTINCT IdSucursalLink, IdTransaccionLink FROM TransaccionesDetalle WHERE "
                       "IdCompania = :c AND IdSucursal = :s AND IdDocumento = :i AND IdTransaccion = :t AND "
                       "IdDocumentoLink = :d AND IdSucursalLink IS NOT NULL AND IdTransaccionLink IS NOT NULL"),
        {{"c", idCompania_},
         {"s", idSucursal},
         {"i", documentoDeInventario::SalidaDeAlmacen},
         {"t", idSalida},
         {"d", documentoDeInventario::Factura}},
        [&r](const QSqlQuery &q) {
            r.insert({q.value(0).toInt(), q.value(1).toInt()});
        });
    return r;
}

LibroInventario::ReservasDeVentas LibroInventario::reservasDeVentas(const std::set<VentaNombrada> &ventas,
                                                                    bool conReservaEnInventario) {
    ReservasDeVentas r;
    for (const auto &[sucursal, id] : ventas) {
        const auto h =
            cx_.primeraFila(QStringLiteral("SELECT IdDocumentoLink FROM Transacciones WHERE IdCompania = "
                                           ":c AND IdSucursal = :s AND IdDocumento = :d AND IdTransaccion "
                                           "= :t"),
                            {{"c", idCompania_}, {"s", sucursal}, {"d", documentoDeInventario::Factura}, {"t", id}});
        ReservaDeVenta &reserva = r[{sucursal, id}];
        if (h && ventaReserva(conReservaEnInventario,
                              h->value(0).isNull() ? std::nullopt : std::optional<int>(h->value(0).toInt())))
            reserva = reservaDeVenta(sucursal, documentoDeInventario::Factura, id);
    }
    return r;
}

void LibroInventario::moverReservas(const ReservasDeVentas &antes, bool conReservaEnInventario) {
    std::set<VentaNombrada> ventas;
    for (const auto &[venta, reserva] : antes)
        ventas.insert(venta);
    ReservasDeVentas despues = reservasDeVentas(ventas, conReservaEnInventario);
    for (const auto &[venta, reserva] : antes)
        moverReserva(reserva, despues[venta]);
}

void LibroInventario::moverReserva(const ReservaDeVenta &antes, const ReservaDeVenta &despues) {
    ReservaDeVenta cambio = despues;
    for (const auto &[fila, unidades] : antes)
        cambio[fila] -= unidades;
    for (const auto &[fila, unidades] : cambio)
        mover(fila.first, fila.second, ColumnaExistencia::Reserva, unidades);
}

void LibroInventario::verificarLinea(const QString &idAlmacen, const QString &idProducto, Cantidad vCantidad) {
    encolarCompra(idAlmacen, idProducto, ColumnaExistencia::Reserva, -vCantidad, false);
}

void LibroInventario::recibirEnOrden(int idSucursal, int idOrden, int idOrdenDetalle, Cantidad unidades) {
    cx_.modificar(
        QStringLiteral("UPDATE OrdenesDetalle SET rCantidad = COALESCE(rCantidad, 0) + :q WHERE IdCompania = "
                       ":c AND IdSucursal = :s AND IdDocumento = :d AND IdOrden = :o AND IdOrdenDetalle = :l"),
        {{"q", unidades},
         {"c", idCompania_},
         {"s", idSucursal},
         {"d", documentoDeInventario::OrdenDeCompra},
         {"o", idOrden},
         {"l", idOrdenDetalle}});
}

bool LibroInventario::ordenAbierta(int idSucursal, int idOrden) {
    const auto fila = cx_.primeraFila(
        QStringLiteral("SELECT RecibidoEn FROM Ordenes WHERE IdCompania = :c AND "
                       "IdSucursal = :s AND IdDocumento = :d AND IdOrden = :o"),
        {{"c", idCompania_}, {"s", idSucursal}, {"d", documentoDeInventario::OrdenDeCompra}, {"o", idOrden}});
    return fila && fila->value(0).isNull();
}

bool LibroInventario::marcarRecibida(int idSucursal, int idOrden, const QString &usuario) {
    // The conditional update takes the order's row first: a second receipt closing it meanwhile
    // finds it closed and releases nothing.
    return cx_.modificar(
               QStringLiteral("UPDATE Ordenes SET RecibidoPor = :u, RecibidoEn = %1 WHERE IdCompania = :c AND "
                              "IdSucursal = :s AND IdDocumento = :d AND IdOrden = :o AND RecibidoEn IS NULL")
                   .arg(cx_.dialecto().hoy()),
               {{"c", idCompania_},
                {"s", idSucursal},
                {"d", documentoDeInventario::OrdenDeCompra},
                {"o", idOrden},
                {"u", usuario}}) == 1;
}

LibroInventario::PendienteDeOrden LibroInventario::pendienteDeOrden(int idSucursal, int idOrden) {
    const db::Parametros orden{
        {"c", idCompania_}, {"s", idSucursal}, {"d", documentoDeInventario::OrdenDeCompra}, {"o", idOrden}};
    PendienteDeOrden r;
    const auto h = cx_.primeraFila(
        QStringLiteral("SELECT COALESCE(Status, 'A'), RecibidoEn FROM Ordenes WHERE IdCompania = :c AND IdSucursal = "
                       ":s AND IdDocumento = :d AND IdOrden = :o") +
            (cx_.motor() == db::Motor::PostgreSQL ? QStringLiteral(" FOR UPDATE") : QString()),
        orden);
    if (!h || h->value(0).toString() == u"N" || !h->value(1).isNull()) return r;
    cx_.recorrer(QStringLiteral("SELECT D.IdAlmacen, D.IdProducto, D.Cantidad, D.Unidad, D.rCantidad FROM "
                                "OrdenesDetalle D JOIN Productos P ON P.IdCompania = D.IdCompania AND P.IdProducto = "
                                "D.IdProducto WHERE P.ConInventario = 1 AND D.IdCompania = :c AND D.IdSucursal = :s "
                                "AND D.IdDocumento = :d AND D.IdOrden = :o"),
                 orden, [&r](const QSqlQuery &q) {
                     const Cantidad pendiente =
                         unidadesBase(Dinero::desdeVariant(q.value(2)), Dinero::desdeVariant(q.value(3))) -
                         Dinero::desdeVariant(q.value(4));
                     if (pendiente > Cantidad()) r[{q.value(0).toString(), q.value(1).toString()}] += pendiente;
                 });
    return r;
}

void LibroInventario::moverTrasOrden(const PendienteDeOrden &antes, int idSucursal, int idOrden) {
    PendienteDeOrden cambio = pendienteDeOrden(idSucursal, idOrden);
    for (const auto &[fila, unidades] : antes)
        cambio[fila] -= unidades;
    for (const auto &[fila, unidades] : cambio) {
        if (unidades.esCero()) continue;
        encolarCompra(fila.first, fila.second, ColumnaExistencia::TrasOrden, unidades, false, true);
        encolarPiso(fila.first, fila.second, true);
    }
}

bool LibroInventario::cerrarOrden(int idSucursal, int idOrden, const QString &usuario) {
    const db::Parametros orden{
        {"c", idCompania_}, {"s", idSucursal}, {"d", documentoDeInventario::OrdenDeCompra}, {"o", idOrden}};
    if (!marcarRecibida(idSucursal, idOrden, usuario)) return false;
    for (QSqlQuery q = cx_.ejecutar(
             QStringLiteral("SELECT D.IdAlmacen, D.IdProducto, SUM(%1) FROM OrdenesDetalle D JOIN Productos P ON "
                            "P.IdCompania = D.IdCompania AND P.IdProducto = D.IdProducto WHERE P.ConInventario = 1 "
                            "AND D.IdCompania = :c AND D.IdSucursal = :s AND D.IdDocumento = :d AND D.IdOrden = :o "
                            "GROUP BY D.IdAlmacen, D.IdProducto")
                 .arg(cx_.dialecto().redondear(
                     QStringLiteral("COALESCE(D.Cantidad, 0) * COALESCE(D.Unidad, 0) - COALESCE(D.rCantidad, 0)"))),
             orden);
         q.next();) {
        const Cantidad pendiente = std::max(Dinero::desdeVariant(q.value(2)), Cantidad());
        encolarCompra(q.value(0).toString(), q.value(1).toString(), ColumnaExistencia::TrasOrden, -pendiente, false);
        encolarPiso(q.value(0).toString(), q.value(1).toString());
    }
    return true;
}

void LibroInventario::reabrirOrden(int idSucursal, int idOrden) {
    cx_.modificar(QStringLiteral("UPDATE Ordenes SET RecibidoPor = NULL, RecibidoEn = NULL WHERE IdCompania = :c AND "
                                 "IdSucursal = :s AND IdDocumento = :d AND IdOrden = :o AND COALESCE(Status, 'A') <> "
                                 "'N'"),
                  {{"c", idCompania_}, {"s", idSucursal}, {"d", documentoDeInventario::OrdenDeCompra}, {"o", idOrden}});
}

void LibroInventario::mover(const QString &idAlmacen, const QString &idProducto, ColumnaExistencia columna,
                            Cantidad unidades) {
    encolar({idAlmacen, idProducto, columna, unidades}, false);
}

void LibroInventario::venta(const QString &idAlmacen, const QString &idProducto, Cantidad cantidad, Cantidad unidad,
                            bool reserva) {
    const Cantidad q = unidadesBase(cantidad, unidad);
    mover(idAlmacen, idProducto, ColumnaExistencia::Existencia, -q);
    if (reserva) mover(idAlmacen, idProducto, ColumnaExistencia::Reserva, q);
}

void LibroInventario::encolarLineas(const QString &sql, const db::Parametros &p, int signo, bool reserva) {
    for (QSqlQuery q = cx_.ejecutar(sql, p); q.next();) {
        Cantidad u = unidadesBase(Dinero::desdeVariant(q.value(2)), Dinero::desdeVariant(q.value(3)));
        if (signo < 0) u = -u;
        encolar({q.value(0).toString(), q.value(1).toString(), ColumnaExistencia::Existencia, u}, true);
        if (reserva) encolar({q.value(0).toString(), q.value(1).toString(), ColumnaExistencia::Reserva, -u}, true);
    }
}

void LibroInventario::revertirVenta(int idSucursal, int idDocumento, int idTransaccion, std::optional<int> idTrabajo,
                                    bool reserva) {
    // Products that carry stock now: a product switched off since the save gives nothing back.
    const QString lineas = QStringLiteral(
        "SELECT D.IdAlmacen, D.IdProducto, D.Cantidad, D.Unidad FROM %1 D JOIN Productos P ON P.IdCompania = "
        "D.IdCompania AND P.IdProducto = D.IdProducto WHERE P.ConInventario = 1 AND D.IdCompania = :c AND "
        "D.IdSucursal = :s AND D.IdTransaccion = :t");
    encolarLineas(lineas.arg(QLatin1String("TransaccionesDetalle")) + QStringLiteral(" AND D.IdDocumento = :d"),
                  {{"c", idCompania_}, {"s", idSucursal}, {"t", idTransaccion}, {"d", idDocumento}}, +1, reserva);
    if (idTrabajo)
        encolarLineas(lineas.arg(QLatin1String("TransaccionesDetalleTemp")) +
                          QStringLiteral(" AND COALESCE(D.eCantidad, 0) = 0"),
                      {{"c", idCompania_}, {"s", idSucursal}, {"t", *idTrabajo}}, -1, reserva);
}

std::map<std::pair<QString, QString>, LibroInventario::Neto> LibroInventario::netos() const {
    std::map<std::pair<QString, QString>, Neto> filas; // (product, warehouse): the one lock order
    for (const Pendiente &p : pendientes_) {
        const auto [fila, nueva] = filas.try_emplace({p.movimiento.IdProducto, p.movimiento.IdAlmacen});
        Neto &n = fila->second;
        n.verificar = (nueva || n.verificar) && p.aVerificar;
        n.crear = n.crear || p.crear;
        if (p.piso) {
            n.piso = n.piso ? std::max(*n.piso, Cantidad()) : Cantidad();
            continue;
        }
        if (p.movimiento.columna == ColumnaExistencia::TrasOrden && n.piso) *n.piso += p.movimiento.unidades;
        switch (p.movimiento.columna) {
        case ColumnaExistencia::Existencia:
            n.existencia += p.movimiento.unidades;
            if (!p.devolucion) n.pedido += p.movimiento.unidades;
            break;
        case ColumnaExistencia::Reserva:
            n.reserva += p.movimiento.unidades;
            break;
        case ColumnaExistencia::TrasOrden:
            n.trasOrden += p.movimiento.unidades;
            break;
        }
    }
    return filas;
}

bool LibroInventario::puedeFaltar(const Neto &n) {
    // Only a row the batch lowers, by a quantity the document asks for, can fall short.
    return n.existencia < Cantidad() && n.pedido < Cantidad();
}

std::optional<Faltante> LibroInventario::faltante(const QString &idAlmacen, const QString &idProducto, const Neto &n,
                                                  Cantidad despues) {
    if (!puedeFaltar(n)) return std::nullopt;
    if (despues >= Cantidad()) return std::nullopt;
    QString nombre = cx_.valor(QStringLiteral("SELECT NombreDeVenta FROM Productos WHERE IdCompania = :c AND "
                                              "IdProducto = :p"),
                               {{"c", idCompania_}, {"p", idProducto}})
                         .toString();
    if (nombre.isEmpty()) nombre = idProducto;
    // The stock the document finds: what is on hand plus what its saved lines give back.
    return Faltante{idAlmacen, idProducto, nombre, despues - n.pedido, -n.pedido};
}

std::vector<Faltante> LibroInventario::faltantes() {
    descartarLineasQueNoMueven();
    const auto filas = netos();
    // The rows that can fall short, read in one statement.
    QStringList marcas;
    db::Parametros p{{"c", idCompania_}};
    QString ultimo;
    for (const auto &[clave, n] : filas)
        if (puedeFaltar(n) && clave.first != ultimo) {
            ultimo = clave.first;
            const QByteArray nombre = "p" + QByteArray::number(qsizetype(marcas.size() + 1));
            marcas << QLatin1Char(':') + QLatin1String(nombre);
            p.push_back(db::Parametro(nombre.constData(), clave.first));
        }
    std::vector<Faltante> r;
    if (marcas.isEmpty()) return r;
    std::map<std::pair<QString, QString>, Cantidad> enMano; // (product, warehouse)
    cx_.recorrer(QStringLiteral("SELECT IdProducto, IdAlmacen, Existencia FROM InventarioExistencias WHERE IdCompania "
                                "= :c AND IdProducto IN (%1)")
                     .arg(marcas.join(QStringLiteral(", "))),
                 p, [&](const QSqlQuery &q) {
                     enMano[{q.value(0).toString(), q.value(1).toString()}] = Dinero::desdeVariant(q.value(2));
                 });
    for (const auto &[clave, n] : filas) {
        if (!puedeFaltar(n)) continue;
        const auto e = enMano.find(clave);
        // A row not there yet starts at 0.
        if (auto f =
                faltante(clave.second, clave.first, n, (e == enMano.end() ? Cantidad() : e->second) + n.existencia))
            r.push_back(std::move(*f));
    }
    return r;
}

void LibroInventario::aplicar(Negativos negativos) {
    const std::size_t porSentencia = db::filasPorSentencia(cx_.motor());
    // A statement per row asks whether a row of lines being saved moves in its own write.
    descartarLineasQueNoMueven(porSentencia == 1);
    const auto filas = netos();
    pendientes_.clear();
    using Fila = std::remove_cvref_t<decltype(filas)>::const_iterator;
    std::vector<Fila> todas, nuevas, existentes; // in product and warehouse order
    for (auto f = filas.begin(); f != filas.end(); ++f) {
        if (f->second.vacio()) continue;
        todas.push_back(f);
        (f->second.crear ? nuevas : existentes).push_back(f);
    }
    if (todas.empty()) return;

    const db::Dialecto &d = cx_.dialecto();
    const bool pg = cx_.motor() == db::Motor::PostgreSQL;
    // One statement per piece, pieces in order: a document of many thousand lines stays within
    // the backends' limits on parameters. The text is made again only when a piece's size changes.
    const auto porPartes = [porSentencia](const std::vector<Fila> &v, const QString &sentencia, const QString &fila,
                                          const std::function<void(const QString &, std::size_t, std::size_t)> &hacer) {
        QString sql;
        std::size_t tamano = 0;
        for (std::size_t i = 0; i < v.size(); i += porSentencia) {
            const std::size_t hasta = std::min(v.size(), i + porSentencia);
            if (hasta - i != tamano) {
                tamano = hasta - i;
                QStringList valores;
                for (std::size_t k = 1; k <= tamano; ++k)
                    valores << fila.arg(k);
                sql = sentencia.arg(valores.join(QStringLiteral(", ")));
            }
            hacer(sql, i, hasta);
        }
    };
    const auto marca = [](char letra, std::size_t k) -> QString { return QLatin1Char(letra) + QString::number(k); };

    db::Transaccion t(cx_);
    // An UPDATE joined to its rows takes their locks in whatever order its plan reads them: on
    // PostgreSQL every row of the batch is locked first, in the one order. SQLite's writer already
    // holds the database.
    if (pg && !existentes.empty())
        porPartes(todas,
                  QStringLiteral("SELECT 1 FROM InventarioExistencias I JOIN (VALUES %1) v(n, a, p) ON I.IdAlmacen = "
                                 "v.a AND I.IdProducto = v.p WHERE I.IdCompania = :c ORDER BY v.n FOR UPDATE OF I"),
                  QStringLiteral("(%1, :a%1, :p%1)"), [&](const QString &sql, std::size_t desde, std::size_t hasta) {
                      db::Parametros p{{"c", idCompania_}};
                      for (std::size_t i = desde; i < hasta; ++i) {
                          p.emplace_back(marca('a', i - desde + 1), todas[i]->first.second);
                          p.emplace_back(marca('p', i - desde + 1), todas[i]->first.first);
                      }
                      cx_.recorrer(sql, p, [](const QSqlQuery &) {});
                  });

    // Sales: a missing row starts at 0 plus the movement instead of losing it.
    auto sumar = [&](const char *columna) {
        const QString c = QLatin1String(columna);
        return c + QStringLiteral(" = ") +
               d.redondear(QStringLiteral("COALESCE(InventarioExistencias.%1, 0) + excluded.%1").arg(c));
    };
    const QString mover =
        QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, "
                       "TrasOrden) VALUES %1 ON CONFLICT (IdCompania, IdAlmacen, IdProducto) DO UPDATE SET ") +
        sumar("Existencia") + QStringLiteral(", ") + sumar("Reserva") + QStringLiteral(", ") + sumar("TrasOrden") +
        QStringLiteral(" RETURNING IdProducto, IdAlmacen, Existencia");
    // Returned by the write itself: the rows are ours until commit, so the values seen are the ones kept.
    std::map<std::pair<QString, QString>, Cantidad> despues;
    porPartes(nuevas, mover, QStringLiteral("(:c%1, :a%1, :p%1, :e%1, :r%1, :t%1)"),
              [&](const QString &sql, std::size_t desde, std::size_t hasta) {
                  db::Parametros p;
                  for (std::size_t i = desde; i < hasta; ++i) {
                      const Neto &n = nuevas[i]->second;
                      const std::size_t k = i - desde + 1;
                      p.emplace_back(marca('c', k), idCompania_);
                      p.emplace_back(marca('a', k), nuevas[i]->first.second);
                      p.emplace_back(marca('p', k), nuevas[i]->first.first);
                      p.emplace_back(marca('e', k), QVariant::fromValue(n.existencia));
                      p.emplace_back(marca('r', k), QVariant::fromValue(n.reserva));
                      // A new row starts at 0: the floor holds from there.
                      p.emplace_back(marca('t', k),
                                     QVariant::fromValue(n.piso ? std::max(n.trasOrden, *n.piso) : n.trasOrden));
                  }
                  cx_.recorrer(sql, p, [&despues](const QSqlQuery &q) {
                      despues[{q.value(0).toString(), q.value(1).toString()}] = Dinero::desdeVariant(q.value(2));
                  });
              });
    for (const Fila &f : nuevas) {
        const auto e = despues.find(f->first);
        if (e == despues.end()) throw std::runtime_error("sin fila de existencia");
        if (negativos == Negativos::Rechazar)
            if (auto falta = faltante(f->first.second, f->first.first, f->second, e->second))
                throw ExistenciaInsuficiente(falta->mensaje(), falta->IdAlmacen, falta->IdProducto);
    }

    // Purchasing leaves a missing row alone and writes only the columns a row's movements change
    // (NULL for the others); TrasOrden takes its floor, when it has one, in the same statement.
    const auto opcional = [](Cantidad c) { return c.esCero() ? QVariant() : QVariant::fromValue(c); };
    // A row's changes of Existencia, Reserva and TrasOrden, and the floor.
    const auto cambios = [&opcional](const Neto &n) {
        return std::array<QVariant, 4>{opcional(n.existencia), opcional(n.reserva),
                                       n.piso ? QVariant::fromValue(n.trasOrden) : opcional(n.trasOrden),
                                       n.piso ? QVariant::fromValue(*n.piso) : QVariant()};
    };
    const auto sumado = [&](const char *columna, const QString &valor) {
        return d.redondear(QStringLiteral("COALESCE(%1, 0) + %2").arg(QLatin1String(columna), valor));
    };
    if (porSentencia == 1) {
        // Each row sets only the columns its movements change: a text per kind of row, prepared once.
        std::array<QString, 32> textos;
        const auto texto = [&](const Neto &n) -> const QString & {
            const int forma = (n.existencia.esCero() ? 0 : 1) | (n.reserva.esCero() ? 0 : 2) |
                              (n.trasOrden.esCero() ? 0 : 4) | (n.piso ? 8 : 0) | (n.verificar ? 16 : 0);
            QString &sql = textos[std::size_t(forma)];
            if (!sql.isEmpty()) return sql;
            QStringList sets;
            if (forma & 1) sets << QStringLiteral("Existencia = ") + sumado("Existencia", QStringLiteral(":e"));
            if (forma & 2) sets << QStringLiteral("Reserva = ") + sumado("Reserva", QStringLiteral(":r"));
            if (forma & 8)
                sets << QStringLiteral("TrasOrden = MAX(%1, :b)").arg(sumado("TrasOrden", QStringLiteral(":t")));
            else if (forma & 4)
                sets << QStringLiteral("TrasOrden = ") + sumado("TrasOrden", QStringLiteral(":t"));
            sql = QStringLiteral("UPDATE InventarioExistencias SET %1 WHERE IdCompania = :c AND IdAlmacen = :a AND "
                                 "IdProducto = :p")
                      .arg(sets.join(QStringLiteral(", ")));
            // What lineaMueve asks besides the row itself.
            if (forma & 16)
                sql += QStringLiteral(" AND EXISTS (SELECT 1 FROM Productos P JOIN ProductosConversiones U ON "
                                      "U.IdCompania = P.IdCompania AND U.IdProducto = P.IdProducto AND "
                                      "U.IdProductoUnidad = P.IdProductoUnidadDeCompra WHERE P.IdCompania = :c2 AND "
                                      "P.IdProducto = :p2 AND P.ConInventario = 1)");
            return sql;
        };
        for (const Fila &f : existentes) {
            const Neto &n = f->second;
            db::Parametros p{{"c", idCompania_}, {"a", f->first.second}, {"p", f->first.first}};
            if (!n.existencia.esCero()) p.emplace_back("e", n.existencia);
            if (!n.reserva.esCero()) p.emplace_back("r", n.reserva);
            if (n.piso || !n.trasOrden.esCero()) p.emplace_back("t", n.trasOrden);
            if (n.piso) p.emplace_back("b", *n.piso);
            if (n.verificar) {
                p.emplace_back("c2", idCompania_);
                p.emplace_back("p2", f->first.first);
            }
            cx_.modificar(texto(n), p);
        }
    } else
        porPartes(
            existentes,
            QStringLiteral("WITH v(a, p, e, r, t, b) AS (VALUES %1) UPDATE InventarioExistencias SET Existencia = "
                           "CASE WHEN v.e IS NULL THEN Existencia ELSE %2 END, Reserva = CASE WHEN v.r IS NULL THEN "
                           "Reserva ELSE %3 END, TrasOrden = CASE WHEN v.t IS NULL THEN TrasOrden WHEN v.b IS NOT "
                           "NULL AND %4 < v.b THEN v.b ELSE %4 END FROM v WHERE IdCompania = :c AND IdAlmacen = v.a "
                           "AND IdProducto = v.p")
                .arg(QStringLiteral("%1"), sumado("Existencia", QStringLiteral("v.e")),
                     sumado("Reserva", QStringLiteral("v.r")), sumado("TrasOrden", QStringLiteral("v.t"))),
            QStringLiteral("(:a%1, :p%1, %2, %3, %4, %5)")
                .arg(QStringLiteral("%1"), d.numeroEnValores(QStringLiteral(":e%1")),
                     d.numeroEnValores(QStringLiteral(":r%1")), d.numeroEnValores(QStringLiteral(":t%1")),
                     d.numeroEnValores(QStringLiteral(":b%1"))),
            [&](const QString &sql, std::size_t desde, std::size_t hasta) {
                db::Parametros p{{"c", idCompania_}};
                for (std::size_t i = desde; i < hasta; ++i) {
                    const auto v = cambios(existentes[i]->second);
                    const std::size_t k = i - desde + 1;
                    p.emplace_back(marca('a', k), existentes[i]->first.second);
                    p.emplace_back(marca('p', k), existentes[i]->first.first);
                    p.emplace_back(marca('e', k), v[0]);
                    p.emplace_back(marca('r', k), v[1]);
                    p.emplace_back(marca('t', k), v[2]);
                    p.emplace_back(marca('b', k), v[3]);
                }
                cx_.modificar(sql, p);
            });
    t.confirmar();
}

void LibroInventario::aplicarLineas(int idDocumento, int idSucursal, int id, int primera) {
    using namespace documentoDeInventario;
    const auto efecto = efectoDeLinea(idDocumento);
    if (!efecto) return;
    if (idDocumento == OrdenDeCompra || idDocumento == ReciboDeMercancia || !pendientes_.empty())
        throw std::logic_error("aplicarLineas: lote no admitido");
    const QString columna = efecto->columna == ColumnaExistencia::Existencia ? QStringLiteral("Existencia")
                            : efecto->columna == ColumnaExistencia::Reserva  ? QStringLiteral("Reserva")
                                                                             : QStringLiteral("TrasOrden");
    const db::Dialecto &d = cx_.dialecto();
    // Net base units per row: new lines with the kind's sign, stored ones against it.
    const QString neto =
        QStringLiteral(
            "(SELECT D.IdAlmacen, D.IdProducto, SUM(CASE WHEN D.IdTransaccionDetalle >= :primera THEN %1 ELSE %2 "
            "END * %3) AS q FROM TransaccionesDetalle D JOIN Productos P ON P.IdCompania = D.IdCompania AND "
            "P.IdProducto = D.IdProducto WHERE P.ConInventario = 1 AND D.IdCompania = :c AND D.IdSucursal = :s AND "
            "D.IdDocumento = :d AND D.IdTransaccion = :t AND (D.IdTransaccionDetalle < :primera2 OR EXISTS (SELECT 1 "
            "FROM ProductosConversiones U WHERE U.IdCompania = P.IdCompania AND U.IdProducto = P.IdProducto AND "
            "U.IdProductoUnidad = P.IdProductoUnidadDeCompra))%4 GROUP BY D.IdAlmacen, D.IdProducto) N")
            .arg(efecto->signo)
            .arg(-efecto->signo)
            .arg(d.redondear(QStringLiteral("COALESCE(D.Cantidad, 0) * COALESCE(D.Unidad, 0)")),
                 // An issue's line that names an invoice moves through what the invoice holds.
                 idDocumento == SalidaDeAlmacen
                     ? QStringLiteral(" AND COALESCE(D.IdDocumentoLink, 0) <> %1").arg(Factura)
                     : QString());
    const db::Parametros p{{"c", idCompania_}, {"s", idSucursal},    {"d", idDocumento},
                           {"t", id},          {"primera", primera}, {"primera2", primera}};
    db::Transaccion t(cx_);
    if (cx_.motor() == db::Motor::PostgreSQL)
        cx_.ejecutar(QStringLiteral("SELECT 1 FROM InventarioExistencias I JOIN %1 ON I.IdAlmacen = N.IdAlmacen AND "
                                    "I.IdProducto = N.IdProducto WHERE I.IdCompania = :c AND N.q <> 0 ORDER BY "
                                    "I.IdProducto, I.IdAlmacen FOR UPDATE OF I")
                         .arg(neto),
                     p);
    cx_.modificar(QStringLiteral("UPDATE InventarioExistencias SET %1 = %2 FROM %3 WHERE "
                                 "InventarioExistencias.IdCompania = :c AND InventarioExistencias.IdAlmacen = "
                                 "N.IdAlmacen AND InventarioExistencias.IdProducto = N.IdProducto AND N.q <> 0")
                      .arg(columna,
                           d.redondear(QStringLiteral("COALESCE(InventarioExistencias.%1, 0) + N.q").arg(columna)),
                           neto),
                  p);
    t.confirmar();
}

void LibroInventario::sumarAlCupo(CupoDeSeriales &cupo, const QString &idProducto, Cantidad cantidad) {
    if (cantidad <= Cantidad()) return;
    // The whole part, as the dialog takes the line's quantity.
    cupo[idProducto] += cantidad.crudo() / Cantidad::Escala;
}

namespace {
// The cap of the lines a query returns (product, quantity).
LibroInventario::CupoDeSeriales leerCupo(db::Conexion &c, const QString &sql, const db::Parametros &p) {
    LibroInventario::CupoDeSeriales cupo;
    c.recorrer(sql, p, [&cupo](const QSqlQuery &q) {
        LibroInventario::sumarAlCupo(cupo, q.value(0).toString().trimmed(), Dinero::desdeVariant(q.value(1)));
    });
    return cupo;
}

// The first product of a query's (product, count) rows whose count is above its cap. A product no
// line holds is left out: its serials are not saved.
std::optional<QString> excesoDeSeriales(db::Conexion &c, const QString &sql, const db::Parametros &p,
                                        const LibroInventario::CupoDeSeriales &cupo) {
    std::optional<QString> r;
    c.recorrer(sql, p, [&](const QSqlQuery &q) {
        if (r) return;
        const QString producto = q.value(0).toString();
        const qint64 seriales = q.value(1).toLongLong();
        const auto hay = cupo.find(producto.trimmed());
        if (hay == cupo.end()) return;
        const qint64 cantidad = hay->second;
        if (seriales > cantidad)
            r = QStringLiteral("El producto %1 tiene %2 seriales para una cantidad de %3.")
                    .arg(producto)
                    .arg(seriales)
                    .arg(cantidad);
    });
    return r;
}
} // namespace

LibroInventario::CupoDeSeriales LibroInventario::cupoDeTrabajo(int idSucursal, int idTrabajo) {
    return leerCupo(cx_,
                    QStringLiteral("SELECT IdProducto, Cantidad FROM TransaccionesDetalleTemp WHERE IdCompania = :c "
                                   "AND IdSucursal = :s AND IdTransaccion = :w AND Cantidad > 0"),
                    {{"c", idCompania_}, {"s", idSucursal}, {"w", idTrabajo}});
}

std::optional<QString> LibroInventario::serialesDeMas(int idSucursal, int idTrabajo, const CupoDeSeriales &cupo) {
    return excesoDeSeriales(cx_,
                            QStringLiteral("SELECT IdProducto, COUNT(*) FROM MovimientosSerialesTemp WHERE IdCompania "
                                           "= :c AND IdSucursal = :s AND IdTransaccion = :w GROUP BY IdProducto ORDER "
                                           "BY IdProducto"),
                            {{"c", idCompania_}, {"s", idSucursal}, {"w", idTrabajo}}, cupo);
}

void LibroInventario::grabarSeriales(int idSucursal, int idDocumento, int idTransaccion, int idTrabajo) {
    const db::Parametros p{
        {"c", idCompania_}, {"s", idSucursal}, {"d", idDocumento}, {"t", idTransaccion}, {"w", idTrabajo}};
    const db::Parametros guardado{{"c", idCompania_}, {"s", idSucursal}, {"d", idDocumento}, {"t", idTransaccion}};
    db::Transaccion t(cx_);
    const std::set<SerialDeProducto> antes = serialesDe(idSucursal, idDocumento, idTransaccion);
    cx_.modificar(QStringLiteral("DELETE FROM MovimientosSeriales WHERE IdCompania = :c AND IdSucursal = :s AND "
                                 "IdDocumento = :d AND IdTransaccion = :t"),
                  guardado);
    // A line deleted, retyped to another product or taken to 0 leaves its captured serials behind
    // in the work rows: only what the saved lines hold goes over.
    cx_.modificar(db::copiaDeFilas(QStringLiteral("MovimientosSeriales"), QStringLiteral("MovimientosSerialesTemp"),
                                   {{"IdDocumento", ":d"}, {"IdTransaccion", ":t"}},
                                   QStringLiteral("MovimientosSerialesTemp T WHERE T.IdCompania = :c AND "
                                                  "T.IdSucursal = :s AND T.IdTransaccion = :w AND EXISTS (SELECT 1 "
                                                  "FROM TransaccionesDetalle D WHERE D.IdCompania = :c AND "
                                                  "D.IdSucursal = :s AND D.IdDocumento = :d AND D.IdTransaccion = :t "
                                                  "AND D.IdProducto = T.IdProducto AND D.Cantidad > 0)")),
                  p);
    const QString delDocumento =
        QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND IdTransaccion = :t");
    const CupoDeSeriales cupo =
        leerCupo(cx_, QStringLiteral("SELECT IdProducto, Cantidad FROM TransaccionesDetalle") + delDocumento, guardado);
    if (const auto rechazo =
            excesoDeSeriales(cx_,
                             QStringLiteral("SELECT IdProducto, COUNT(*) FROM MovimientosSeriales") + delDocumento +
                                 QStringLiteral(" GROUP BY IdProducto ORDER BY IdProducto"),
                             guardado, cupo))
        throw RechazoEnLaGrabacion(*rechazo);
    // Under each serial's lock: another workstation may have taken it out, or brought it in,
    // meanwhile; and a serial the modification dropped may have moved on since it was saved.
    const std::set<SerialDeProducto> ahora = serialesDe(idSucursal, idDocumento, idTransaccion);
    std::set<SerialDeProducto> quitados;
    std::set_difference(antes.begin(), antes.end(), ahora.begin(), ahora.end(),
                        std::inserter(quitados, quitados.end()));
    comprobarSeriales(idDocumento, ahora, quitados);
    t.confirmar();
}

std::set<LibroInventario::SerialDeProducto> LibroInventario::serialesDe(int idSucursal, int idDocumento,
                                                                        int idTransaccion) {
    std::set<SerialDeProducto> r;
    cx_.recorrer(QStringLiteral("SELECT IdProducto, Serial FROM MovimientosSeriales WHERE IdCompania = :c AND "
                                "IdSucursal = :s AND IdDocumento = :d AND IdTransaccion = :t"),
                 {{"c", idCompania_}, {"s", idSucursal}, {"d", idDocumento}, {"t", idTransaccion}},
                 [&](const QSqlQuery &q) { r.emplace(q.value(0).toString(), q.value(1).toString()); });
    return r;
}

void LibroInventario::verificarSeriales(int idSucursal, int idDocumento, int idTransaccion) {
    comprobarSeriales(idDocumento, serialesDe(idSucursal, idDocumento, idTransaccion), {});
}

void LibroInventario::quitarSeriales(int idSucursal, int idDocumento, int idTransaccion) {
    const std::set<SerialDeProducto> quitados = serialesDe(idSucursal, idDocumento, idTransaccion);
    cx_.modificar(QStringLiteral("DELETE FROM MovimientosSeriales WHERE IdCompania = :c AND IdSucursal = :s AND "
                                 "IdDocumento = :d AND IdTransaccion = :t"),
                  {{"c", idCompania_}, {"s", idSucursal}, {"d", idDocumento}, {"t", idTransaccion}});
    comprobarSeriales(idDocumento, {}, quitados);
}

void LibroInventario::comprobarSeriales(int idDocumento, const std::set<SerialDeProducto> &propios,
                                        const std::set<SerialDeProducto> &quitados) {
    std::set<SerialDeProducto> todos = propios;
    todos.insert(quitados.begin(), quitados.end());
    db::Contadores contadores(cx_);
    // All the locks first, in one order: two documents sharing serials never wait in a circle.
    // Held to the commit: a second save of the same serial counts this one before it checks.
    for (const auto &[producto, serial] : todos)
        contadores.bloquear(QStringLiteral("MovimientosSeriales/%1/%2/%3").arg(idCompania_).arg(producto, serial));
    const bool saca = db::documentoSacaSerial(idDocumento);
    for (const auto &[producto, serial] : todos) {
        int existencia = 0;
        cx_.recorrer(QStringLiteral("SELECT IdDocumento FROM MovimientosSeriales WHERE IdCompania = :c AND "
                                    "IdProducto = :p AND Serial = :n"),
                     {{"c", idCompania_}, {"p", producto}, {"n", serial}},
                     [&](const QSqlQuery &q) { existencia += db::documentoSacaSerial(q.value(0).toInt()) ? -1 : 1; });
        // The document's own serials by its direction; one it let go either way, as it now stands
        // without it.
        const bool propio = propios.count({producto, serial}) != 0;
        if ((propio ? saca : true) && existencia < 0)
            throw RechazoEnLaGrabacion(
                QStringLiteral("El serial %1 del producto %2 ya no está disponible.").arg(serial, producto));
        if ((propio ? !saca : true) && existencia > 1)
            throw RechazoEnLaGrabacion(
                QStringLiteral("El serial %1 del producto %2 ya está en existencia.").arg(serial, producto));
    }
}

} // namespace velmar
