#include "LibroInventario.h"
#include "CopiaDeFilas.h"
#include "ServicioDinero.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <map>
#include <set>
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

void LibroInventario::descartarLineasQueNoMueven() {
    QStringList marcas;
    db::Parametros p{{"c", idCompania_}};
    std::set<QString> productos;
    for (const Pendiente &x : pendientes_)
        if (x.aVerificar && productos.insert(x.movimiento.IdProducto).second) {
            const QByteArray nombre = "p" + QByteArray::number(qsizetype(productos.size()));
            marcas << QLatin1Char(':') + QLatin1String(nombre);
            p.push_back(db::Parametro(nombre.constData(), x.movimiento.IdProducto));
        }
    if (productos.empty()) return;
    std::set<std::pair<QString, QString>> mueven; // (product, warehouse)
    // Prepared once per number of products: a save of the same size reuses it.
    cx_.recorrer(QStringLiteral("SELECT P.IdProducto, I.IdAlmacen FROM Productos P JOIN InventarioExistencias I ON "
                                "I.IdCompania = P.IdCompania AND I.IdProducto = P.IdProducto JOIN "
                                "ProductosConversiones U ON U.IdCompania = P.IdCompania AND U.IdProducto = "
                                "P.IdProducto AND U.IdProductoUnidad = P.IdProductoUnidadDeCompra WHERE P.IdCompania = "
                                ":c AND P.ConInventario = 1 AND P.IdProducto IN (%1)")
                     .arg(marcas.join(QStringLiteral(", "))),
                 p, [&](const QSqlQuery &q) {
                     mueven.insert({q.value(0).toString(), q.value(1).toString()});
                 });
    std::erase_if(pendientes_, [&](const Pendiente &x) {
        return x.aVerificar && !mueven.count({x.movimiento.IdProducto, x.movimiento.IdAlmacen});
    });
    for (Pendiente &x : pendientes_)
        x.aVerificar = false;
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

void LibroInventario::revertirLineas(int idDocumento, int idSucursal, int id, Reversion reversion, bool ordenAbierta) {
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
    const bool devolverTrasOrden = reversion == Reversion::Anulacion || ordenAbierta;
    for (QSqlQuery q = cx_.ejecutar(sql, {{"c", idCompania_}, {"s", idSucursal}, {"d", idDocumento}, {"t", id}});
         q.next();) {
        const QString almacen = q.value(0).toString(), producto = q.value(1).toString();
        const Cantidad u = unidadesBase(Dinero::desdeVariant(q.value(2)), Dinero::desdeVariant(q.value(3)));
        encolarCompra(almacen, producto, efecto->columna, efecto->signo < 0 ? u : -u, true);
        if (orden && reversion == Reversion::Modificacion) encolarPiso(almacen, producto);
        if (idDocumento == ReciboDeMercancia && devolverTrasOrden && q.value(4).toInt() == OrdenDeCompra)
            encolarCompra(almacen, producto, ColumnaExistencia::TrasOrden, u, true);
    }
}

void LibroInventario::verificarLinea(const QString &idAlmacen, const QString &idProducto, Cantidad vCantidad) {
    encolarCompra(idAlmacen, idProducto, ColumnaExistencia::Reserva, -vCantidad, false);
}

void LibroInventario::recibirEnOrden(int idSucursal, int idOrden, int idOrdenDetalle, Cantidad cantidad,
                                     const QString &idProductoUnidad, Cantidad unidad) {
    cx_.modificar(QStringLiteral("UPDATE OrdenesDetalle SET rCantidad = COALESCE(rCantidad, 0) + :q, "
                                 "rIdProductoUnidad = :u, rUnidad = :f WHERE IdCompania = :c AND IdSucursal = :s AND "
                                 "IdDocumento = :d AND IdOrden = :o AND IdOrdenDetalle = :l"),
                  {{"q", cantidad},
                   {"u", idProductoUnidad},
                   {"f", unidad},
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

bool LibroInventario::cerrarOrden(int idSucursal, int idOrden, const QString &usuario) {
    const db::Parametros orden{
        {"c", idCompania_}, {"s", idSucursal}, {"d", documentoDeInventario::OrdenDeCompra}, {"o", idOrden}};
    db::Parametros cierre = orden;
    cierre.push_back({"u", usuario});
    // The conditional update takes the order's row first: a second receipt closing it meanwhile
    // finds it closed and releases nothing.
    if (cx_.modificar(QStringLiteral("UPDATE Ordenes SET RecibidoPor = :u, RecibidoEn = %1 WHERE IdCompania = :c AND "
                                     "IdSucursal = :s AND IdDocumento = :d AND IdOrden = :o AND RecibidoEn IS NULL")
                          .arg(cx_.dialecto().hoy()),
                      cierre) != 1)
        return false;
    for (QSqlQuery q = cx_.ejecutar(
             QStringLiteral("SELECT D.IdAlmacen, D.IdProducto, SUM(%1) FROM OrdenesDetalle D JOIN Productos P ON "
                            "P.IdCompania = D.IdCompania AND P.IdProducto = D.IdProducto WHERE P.ConInventario = 1 "
                            "AND D.IdCompania = :c AND D.IdSucursal = :s AND D.IdDocumento = :d AND D.IdOrden = :o "
                            "GROUP BY D.IdAlmacen, D.IdProducto")
                 .arg(cx_.dialecto().redondear(
                     QStringLiteral("COALESCE(D.Cantidad, 0) * COALESCE(D.Unidad, 0) - COALESCE(D.rCantidad, 0) * "
                                    "COALESCE(D.rUnidad, 0)"))),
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
                                 "IdSucursal = :s AND IdDocumento = :d AND IdOrden = :o"),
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
        Neto &n = filas[{p.movimiento.IdProducto, p.movimiento.IdAlmacen}];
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
    descartarLineasQueNoMueven();
    const auto filas = netos();
    pendientes_.clear();

    const db::Dialecto &d = cx_.dialecto();
    auto sumar = [&](const char *columna) {
        const QString c = QLatin1String(columna);
        return c + QStringLiteral(" = ") +
               d.redondear(QStringLiteral("COALESCE(InventarioExistencias.%1, 0) + excluded.%1").arg(c));
    };
    // A missing row starts at 0 plus the movement instead of losing it. Consecutive rows go in one
    // statement, in the batch's order, which is the order their rows are locked in.
    const QString mover =
        QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, "
                       "TrasOrden) VALUES %1 ON CONFLICT (IdCompania, IdAlmacen, IdProducto) DO UPDATE SET ") +
        sumar("Existencia") + QStringLiteral(", ") + sumar("Reserva") + QStringLiteral(", ") + sumar("TrasOrden") +
        QStringLiteral(" RETURNING IdProducto, IdAlmacen, Existencia");
    using Fila = std::pair<const std::pair<QString, QString> *, const Neto *>; // (product, warehouse), change
    std::vector<Fila> aCrear;
    const auto crear = [&] {
        if (aCrear.empty()) return;
        QStringList valores;
        db::Parametros p{{"c", idCompania_}};
        for (const auto &[clave, n] : aCrear) {
            const QString i = QString::number(valores.size());
            valores << QStringLiteral("(:c, :a%1, :p%1, :e%1, :r%1, :t%1)").arg(i);
            // A new row starts at 0: the TrasOrden floor holds it there.
            const Cantidad t = n->piso ? std::max(n->trasOrden, *n->piso) : n->trasOrden;
            p.insert(p.end(), {{QStringLiteral("a") + i, clave->second},
                               {QStringLiteral("p") + i, clave->first},
                               {QStringLiteral("e") + i, QVariant::fromValue(n->existencia)},
                               {QStringLiteral("r") + i, QVariant::fromValue(n->reserva)},
                               {QStringLiteral("t") + i, QVariant::fromValue(t)}});
        }
        // Returned by the write itself: the rows are ours until commit, so the values seen are the ones kept.
        std::map<std::pair<QString, QString>, Cantidad> existencias;
        cx_.recorrer(mover.arg(valores.join(QStringLiteral(", "))), p, [&](const QSqlQuery &q) {
            existencias[{q.value(0).toString(), q.value(1).toString()}] = Dinero::desdeVariant(q.value(2));
        });
        for (const auto &[clave, n] : aCrear) {
            const auto e = existencias.find(*clave);
            if (e == existencias.end()) throw std::runtime_error("sin fila de existencia");
            if (negativos == Negativos::Rechazar)
                if (auto f = faltante(clave->second, clave->first, *n, e->second))
                    throw ExistenciaInsuficiente(f->mensaje(), f->IdAlmacen, f->IdProducto);
        }
        aCrear.clear();
    };
    constexpr size_t porSentencia = 100; // bounds the statement's text and its parameters

    // Purchasing leaves a missing row alone; TrasOrden takes its floor in the same statement. Only
    // the columns the batch moves are written (a purchase order moves TrasOrden alone).
    const QString trasOrden = d.redondear(QStringLiteral("COALESCE(TrasOrden, 0) + :t"));
    const auto actualizar = [&](const Neto &n, db::Parametros &p) {
        QStringList cambios;
        if (!n.existencia.esCero()) {
            cambios << QStringLiteral("Existencia = ") + d.redondear(QStringLiteral("COALESCE(Existencia, 0) + :e"));
            p.push_back({"e", n.existencia});
        }
        if (!n.reserva.esCero()) {
            cambios << QStringLiteral("Reserva = ") + d.redondear(QStringLiteral("COALESCE(Reserva, 0) + :r"));
            p.push_back({"r", n.reserva});
        }
        if (n.piso) {
            cambios << QStringLiteral("TrasOrden = CASE WHEN %1 < :b1 THEN :b2 ELSE %2 END")
                           .arg(trasOrden, d.redondear(QStringLiteral("COALESCE(TrasOrden, 0) + :t2")));
            p.push_back({"t", n.trasOrden});
            p.push_back({"b1", *n.piso});
            p.push_back({"b2", *n.piso});
            p.push_back({"t2", n.trasOrden});
        } else if (!n.trasOrden.esCero()) {
            cambios << QStringLiteral("TrasOrden = ") + trasOrden;
            p.push_back({"t", n.trasOrden});
        }
        return QStringLiteral("UPDATE InventarioExistencias SET %1 WHERE IdCompania = :c AND IdAlmacen = :a AND "
                              "IdProducto = :p")
            .arg(cambios.join(QStringLiteral(", ")));
    };

    db::Transaccion t(cx_);
    for (const auto &[clave, n] : filas) {
        if (n.vacio()) continue;
        if (n.crear) {
            aCrear.emplace_back(&clave, &n);
            if (aCrear.size() == porSentencia) crear();
            continue;
        }
        crear();
        db::Parametros p{{"c", idCompania_}, {"a", clave.second}, {"p", clave.first}};
        const QString sql = actualizar(n, p);
        cx_.modificar(sql, p);
    }
    crear();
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
            "U.IdProductoUnidad = P.IdProductoUnidadDeCompra)) GROUP BY D.IdAlmacen, D.IdProducto) N")
            .arg(efecto->signo)
            .arg(-efecto->signo)
            .arg(d.redondear(QStringLiteral("COALESCE(D.Cantidad, 0) * COALESCE(D.Unidad, 0)")));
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

void LibroInventario::grabarSeriales(int idSucursal, int idDocumento, int idTransaccion, int idTrabajo) {
    const db::Parametros p{
        {"c", idCompania_}, {"s", idSucursal}, {"d", idDocumento}, {"t", idTransaccion}, {"w", idTrabajo}};
    db::Transaccion t(cx_);
    borrarSeriales(idSucursal, idDocumento, idTransaccion);
    cx_.modificar(db::copiaDeFilas(QStringLiteral("MovimientosSeriales"), QStringLiteral("MovimientosSerialesTemp"),
                                   {{"IdDocumento", ":d"}, {"IdTransaccion", ":t"}},
                                   QStringLiteral("MovimientosSerialesTemp T WHERE T.IdCompania = :c AND "
                                                  "T.IdSucursal = :s AND T.IdTransaccion = :w")),
                  p);
    t.confirmar();
}

void LibroInventario::borrarSeriales(int idSucursal, int idDocumento, int idTransaccion) {
    cx_.modificar(QStringLiteral("DELETE FROM MovimientosSeriales WHERE IdCompania = :c AND IdSucursal = :s AND "
                                 "IdDocumento = :d AND IdTransaccion = :t"),
                  {{"c", idCompania_}, {"s", idSucursal}, {"d", idDocumento}, {"t", idTransaccion}});
}

} // namespace velmar
