#include "LibroInventario.h"
#include "CopiaDeFilas.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <map>
#include <utility>

namespace velmar {

namespace {
constexpr int desdeConduce = 15;

// A quantity as the stock message shows it: no trailing zeros.
QString mostrar(Cantidad c) {
    QString texto = c.aTexto(4);
    while (texto.endsWith(u'0'))
        texto.chop(1);
    if (texto.endsWith(u'.')) texto.chop(1);
    return texto;
}
} // namespace

Cantidad unidadesBase(Cantidad cantidad, Cantidad unidad) { return cantidad * unidad; }

QString Faltante::mensaje() const {
    return QStringLiteral("La existencia ") + mostrar(Existencia) + QStringLiteral(" actual del producto ") +
           NombreDeVenta + QStringLiteral(" es menor a la cantidad ") + mostrar(Unidades) +
           QStringLiteral(" especificada en esta transacción!");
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

std::optional<Faltante> LibroInventario::faltante(const QString &idAlmacen, const QString &idProducto, const Neto &n,
                                                  bool movida) {
    // Only a row the batch lowers, by a quantity the document asks for, can fall short.
    if (n.existencia >= Cantidad() || n.pedido >= Cantidad()) return std::nullopt;
    const db::Parametros fila{{"c", idCompania_}, {"a", idAlmacen}, {"p", idProducto}};
    Cantidad despues = Dinero::desdeVariant(
        cx_.valor(QStringLiteral("SELECT Existencia FROM InventarioExistencias WHERE IdCompania = :c AND IdAlmacen = "
                                 ":a AND IdProducto = :p"),
                  fila));
    if (!movida) despues += n.existencia;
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
    std::vector<Faltante> r;
    for (const auto &[clave, n] : netos())
        if (auto f = faltante(clave.second, clave.first, n, false)) r.push_back(std::move(*f));
    return r;
}

void LibroInventario::aplicar(Negativos negativos) {
    const auto filas = netos();
    pendientes_.clear();

    const db::Dialecto &d = cx_.dialecto();
    auto sumar = [&](const char *columna) {
        const QString c = QLatin1String(columna);
        return c + QStringLiteral(" = ") +
               d.redondear(QStringLiteral("COALESCE(InventarioExistencias.%1, 0) + excluded.%1").arg(c));
    };
    // A missing row starts at 0 plus the movement instead of losing it.
    const QString mover =
        QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, "
                       "TrasOrden) VALUES (:c, :a, :p, :e, :r, :t) ON CONFLICT (IdCompania, IdAlmacen, IdProducto) "
                       "DO UPDATE SET ") +
        sumar("Existencia") + QStringLiteral(", ") + sumar("Reserva") + QStringLiteral(", ") + sumar("TrasOrden");

    db::Transaccion t(cx_);
    for (const auto &[clave, n] : filas) {
        if (n.vacio()) continue;
        cx_.modificar(mover, {{"c", idCompania_},
                              {"a", clave.second},
                              {"p", clave.first},
                              {"e", n.existencia},
                              {"r", n.reserva},
                              {"t", n.trasOrden}});
        // Read after the write: the row is ours until commit, so the value seen is the one kept.
        if (negativos == Negativos::Rechazar)
            if (auto f = faltante(clave.second, clave.first, n, true))
                throw ExistenciaInsuficiente(f->mensaje(), f->IdAlmacen, f->IdProducto);
    }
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
