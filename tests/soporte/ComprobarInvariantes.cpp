/*
 * Checks that the stock, order, serial and quotation figures stored in a database agree with the
 * documents stored beside them. The constructor measures the starting state and keeps what the
 * documents do not explain: stock less their movements, plus order, serial and return
 * discrepancies already there. It must therefore run before the operations under test. Afterwards
 * diferencias repeats the same queries and returns one text for each new disagreement, so an empty
 * vector means none was found. Quotations and physical counts have no starting state and must
 * agree outright.
 */
#include "ComprobarInvariantes.h"
#include "Esquema.h"
#include "InvariantesCuentas.h"

#include <QSqlQuery>
#include <algorithm>
#include <iterator>
#include <map>
#include <set>
#include <tuple>

namespace velmar::pruebas {

namespace {
// What a saved, not void line of each kind of document does to its stock row, per base unit.
// Each document that moves goods adds its row here.
struct Efecto {
    int idDocumento;
    // Signs that multiply the line's base units: -1 takes out, +1 brings in, 0 leaves that column
    // alone.
    int existencia, reserva;
    bool reservaDeVenta; // Reserva raised while the company reserves, unless made from a delivery note
};
// These ids also form the IN list of the query in movidoPorDocumentos, so a kind with no row here
// moves nothing in the expected stock. With document 4, a line of 3 units of 12 gives Existencia
// -36.
constexpr Efecto efectos[] = {{4, -1, 0, true},   {27, -1, 0, true},  {9, +1, 0, false},  {17, +1, 0, false},
                              {19, +1, 0, false}, {18, -1, 0, false}, {22, -1, 0, false}, {32, 0, -1, false}};
constexpr int desdeConduce = 15, factura = 4, salidaDeAlmacen = 32;
// The documents whose serial numbers go out of stock (invoice, point of sale, exit adjustment,
// warehouse issue, purchase return); every other one brings them in.
constexpr int sacanSerial[] = {4, 27, 18, 32, 22};

// The last two codes go in through one arg call, which replaces both places in a single pass;
// chained calls would expand a "%3" found inside a warehouse code.
std::string texto(const ComprobarInvariantes::Clave &k) {
    return QStringLiteral("%1/%2/%3").arg(std::get<0>(k)).arg(std::get<1>(k), std::get<2>(k)).toStdString();
}
} // namespace

// Product codes are kept as stored, blanks included, so "A102" and "A102 " remain two rows.
ComprobarInvariantes::Existencias ComprobarInvariantes::existencias(db::Conexion &c) {
    Existencias r;
    for (QSqlQuery q = c.ejecutar(QStringLiteral(
             "SELECT IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden FROM InventarioExistencias"));
         q.next();)
        r[{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()}] = {
            Dinero::desdeVariant(q.value(3)), Dinero::desdeVariant(q.value(4)), Dinero::desdeVariant(q.value(5))};
    return r;
}

// Works in three passes: the fixed effects of the table, then what each sale still holds in
// Reserva, then what purchase orders have pending in TrasOrden. The result is a signed movement
// and not a balance; a row that nothing moved may be absent.
ComprobarInvariantes::Existencias ComprobarInvariantes::movidoPorDocumentos(db::Conexion &c) {
    QStringList documentos;
    for (const Efecto &e : efectos)
        documentos << QString::number(e.idDocumento);
    Existencias r;
    // Reserva of the sales that reserved, per sale, warehouse and product: reserved, released by the
    // dispatch check, taken out by the live warehouse issues that name the sale.
    struct Reservado {
        // marcado and salido are two accounts of the same release, which is why they are compared
        // further down and not added.
        Dinero reservado, marcado, salido;
    };
    using Venta = std::tuple<int, int, int, int>; // company, branch, document, id
    // Grouped by sale first, because a release counts against the sale it names and must not lower
    // what another sale reserved on the same stock row.
    std::map<Venta, std::map<Clave, Reservado>> ventas;
    // The query has no ORDER BY, so an issue may be read before its invoice. Issues wait here
    // until the sales have been gathered.
    std::vector<std::pair<Venta, std::pair<Clave, Dinero>>> salidas;
    // A null Status counts as live, and only 'N' excludes a document. Products with ConInventario
    // other than 1 drop out here, since their lines move no stock.
    for (QSqlQuery q = c.ejecutar(
             QStringLiteral(
                 "SELECT D.IdCompania, D.IdAlmacen, D.IdProducto, D.Cantidad, D.Unidad, H.IdDocumento, "
                 "H.IdDocumentoLink, C.ConReservaEnInventario, D.vCantidad, H.VerificadoPor, H.IdSucursal, "
                 "H.IdTransaccion, D.IdSucursalLink, D.IdDocumentoLink, D.IdTransaccionLink FROM TransaccionesDetalle "
                 "D JOIN Transacciones H ON "
                 "H.IdCompania = D.IdCompania AND H.IdSucursal = D.IdSucursal AND H.IdDocumento = D.IdDocumento AND "
                 "H.IdTransaccion = D.IdTransaccion JOIN Productos P ON P.IdCompania = D.IdCompania AND "
                 "P.IdProducto = D.IdProducto JOIN Companias C ON C.IdCompania = D.IdCompania WHERE "
                 "P.ConInventario = 1 AND COALESCE(H.Status, 'A') <> 'N' AND H.IdDocumento IN (%1)")
                 .arg(documentos.join(u',')));
         q.next();) {
        // Cantidad is in the line's unit and Unidad is its factor: 2 boxes of 12 are 24 base
        // units.
        const Dinero unidades = Dinero::desdeVariant(q.value(3)) * Dinero::desdeVariant(q.value(4));
        // The stock row comes from the line's own warehouse, so one document can move several
        // rows.
        const Clave fila{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()};
        const int doc = q.value(5).toInt();
        // A warehouse issue's line brought from an invoice takes out what that invoice holds.
        if (doc == salidaDeAlmacen && !q.value(13).isNull() && q.value(13).toInt() == factura) {
            // The sale's key takes its branch from the link (column 12), not from the issue, so
            // that it meets the key built for the invoice below. Skipping the table afterwards
            // matters: its -1 on Reserva would release the same units a second time.
            salidas.push_back(
                {{q.value(0).toInt(), q.value(12).toInt(), factura, q.value(14).toInt()}, {fila, unidades}});
            continue;
        }
        for (const Efecto &e : efectos) {
            if (e.idDocumento != doc) continue;
            // An issue not brought from an invoice does reach this point, and lowers Reserva
            // through the table.
            Totales &t = r[fila];
            t.Existencia += unidades * Dinero(e.existencia);
            t.Reserva += unidades * Dinero(e.reserva);
            // Column 7 is the company's present setting, not the one in force when the sale was
            // saved. It has to stay the same between the constructor and diferencias, or sales
            // already counted would change their expected Reserva.
            if (e.reservaDeVenta && q.value(7).toInt() != 0) {
                // A sale with no link, or linked to another kind of document, reserves; one linked
                // to document 15 adds nothing to Reserva.
                if (q.value(6).isNull() || q.value(6).toInt() != desdeConduce) {
                    Reservado &v = ventas[{q.value(0).toInt(), q.value(10).toInt(), doc, q.value(11).toInt()}][fila];
                    // Lines of one sale with the same product and warehouse add up here, while the
                    // cap on the verified quantity applies line by line: 10 sold and 12 counted
                    // release 10, and the 2 extra do not release units of another line.
                    v.reservado += unidades;
                    // Marked as verified: what was counted released, never more than the line reserved.
                    if (!q.value(9).toString().isEmpty())
                        v.marcado += std::min(unidades, Dinero::desdeVariant(q.value(8)));
                }
            }
        }
    }
    // An issue counts only if its invoice reserved something on that same warehouse and product.
    // An invoice that is void or reserved nothing has no entry, so its issues leave Reserva alone.
    for (const auto &[venta, salida] : salidas) {
        const auto v = ventas.find(venta);
        if (v == ventas.end()) continue;
        const auto f = v->second.find(salida.first);
        if (f != v->second.end()) f->second.salido += salida.second;
    }
    for (const auto &[venta, filas] : ventas)
        for (const auto &[fila, v] : filas) {
            // The larger release wins, because checking goods and issuing them may describe the
            // same units. With 10 reserved, 4 marked and 6 issued, 4 remain; adding both releases
            // would leave 0.
            const Dinero queda = v.reservado - std::max(v.marcado, v.salido);
            // Issuing more than was reserved leaves nothing held; a negative rest would eat into
            // the reservations of other sales.
            if (queda > Dinero()) r[fila].Reserva += queda;
        }
    // TrasOrden: what the live purchase orders not closed have pending, line by line (a line
    // received beyond what it ordered has nothing pending), on the rows a purchasing line moves.
    // What was received comes from the receipts, not from the order's own column.
    const std::map<LineaDeOrden, Dinero> recibido = recibidoPorDocumentos(c);
    // InventarioExistencias and ProductosConversiones are joined just to filter, as none of their
    // columns is read: a line without a stock row, or whose product lacks a conversion for its
    // purchase unit, is expected to add nothing.
    for (QSqlQuery q = c.ejecutar(QStringLiteral(
             "SELECT D.IdCompania, D.IdAlmacen, D.IdProducto, D.Cantidad, D.Unidad, D.IdSucursal, D.IdDocumento, "
             "D.IdOrden, D.IdOrdenDetalle FROM OrdenesDetalle D JOIN Ordenes H ON H.IdCompania = D.IdCompania AND "
             "H.IdSucursal = D.IdSucursal AND "
             "H.IdDocumento = D.IdDocumento AND H.IdOrden = D.IdOrden JOIN Productos P ON P.IdCompania = "
             "D.IdCompania AND P.IdProducto = D.IdProducto JOIN InventarioExistencias I ON I.IdCompania = "
             "D.IdCompania AND I.IdAlmacen = D.IdAlmacen AND I.IdProducto = D.IdProducto JOIN ProductosConversiones "
             "U ON U.IdCompania = P.IdCompania AND U.IdProducto = P.IdProducto AND U.IdProductoUnidad = "
             "P.IdProductoUnidadDeCompra WHERE P.ConInventario = 1 AND H.IdDocumento = 11 AND H.RecibidoEn IS NULL "
             "AND COALESCE(H.Status, 'A') <> 'N'"));
         q.next();) {
        // The key order is company, branch, document, order, line, which differs from the column
        // order of the query above.
        const auto hecho = recibido.find(
            {q.value(0).toInt(), q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt(), q.value(8).toInt()});
        // Both terms are in base units: 5 boxes of 12 ordered less 24 units received leave 36
        // pending.
        const Dinero pendiente = Dinero::desdeVariant(q.value(3)) * Dinero::desdeVariant(q.value(4)) -
                                 (hecho == recibido.end() ? Dinero() : hecho->second);
        if (pendiente > Dinero())
            r[{q.value(0).toInt(), q.value(1).toString(), q.value(2).toString()}].TrasOrden += pendiente;
    }
    return r;
}

// Adds up, in base units, what live documents brought for each order line. The link columns also
// point to other kinds of document, such as invoices, so the join to OrdenesDetalle keeps just the
// lines whose whole link matches an order line.
std::map<ComprobarInvariantes::LineaDeOrden, Dinero> ComprobarInvariantes::recibidoPorDocumentos(db::Conexion &c) {
    std::map<LineaDeOrden, Dinero> r;
    c.recorrer(
        QStringLiteral("SELECT D.IdCompania, D.IdSucursalLink, D.IdDocumentoLink, D.IdTransaccionLink, "
                       "D.IdTransaccionDetalleLink, D.Cantidad, D.Unidad FROM TransaccionesDetalle D JOIN "
                       "Transacciones H ON H.IdCompania = D.IdCompania AND H.IdSucursal = D.IdSucursal AND "
                       "H.IdDocumento = D.IdDocumento AND H.IdTransaccion = D.IdTransaccion JOIN OrdenesDetalle "
                       "O ON O.IdCompania = D.IdCompania AND O.IdSucursal = D.IdSucursalLink AND O.IdDocumento "
                       "= D.IdDocumentoLink AND O.IdOrden = D.IdTransaccionLink AND O.IdOrdenDetalle = "
                       "D.IdTransaccionDetalleLink WHERE COALESCE(H.Status, 'A') <> 'N'"),
        {}, [&r](const QSqlQuery &q) {
            // Several documents may fill one order line in parts, hence the sum: 12 and then 24
            // give 36.
            r[{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(), q.value(4).toInt()}] +=
                Dinero::desdeVariant(q.value(5)) * Dinero::desdeVariant(q.value(6));
        });
    return r;
}

// Compares each line's stored rCantidad with the sum from its documents. The difference keeps its
// sign, so an rCantidad that is too low is recorded too, as a negative amount.
std::map<ComprobarInvariantes::LineaDeOrden, Dinero> ComprobarInvariantes::recibidoDeMas(db::Conexion &c) {
    const std::map<LineaDeOrden, Dinero> recibido = recibidoPorDocumentos(c);
    std::map<LineaDeOrden, Dinero> r;
    c.recorrer(QStringLiteral("SELECT IdCompania, IdSucursal, IdDocumento, IdOrden, IdOrdenDetalle, rCantidad FROM "
                              "OrdenesDetalle"),
               {}, [&](const QSqlQuery &q) {
                   const LineaDeOrden k{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                                        q.value(4).toInt()};
                   const auto d = recibido.find(k);
                   // A line that no live document names has received zero, so any rCantidad left
                   // on it shows up whole.
                   const Dinero deMas = Dinero::desdeVariant(q.value(5)) - (d == recibido.end() ? Dinero() : d->second);
                   if (!deMas.esCero()) r[k] = deMas;
               });
    return r;
}

// Finds documents that hold more serials of a product than their lines allow. Each finding is a
// text that diferencias compares with those of the start, so its wording and numbers serve as its
// identity.
std::set<std::string> ComprobarInvariantes::serialesDeMas(db::Conexion &c) {
    using Documento = std::tuple<int, int, int, int, QString>; // company, branch, document, id, product
    std::map<Documento, qint64> cupo, seriales;
    std::map<Documento, QString> estado;
    // Each line's whole units, as the serial dialog takes its quantity.
    c.recorrer(QStringLiteral("SELECT H.IdCompania, H.IdSucursal, H.IdDocumento, H.IdTransaccion, D.IdProducto, "
                              "D.Cantidad FROM TransaccionesDetalle D JOIN Transacciones H ON H.IdCompania = "
                              "D.IdCompania AND H.IdSucursal = D.IdSucursal AND H.IdDocumento = D.IdDocumento AND "
                              "H.IdTransaccion = D.IdTransaccion WHERE D.Cantidad > 0"),
               {}, [&](const QSqlQuery &q) {
                   // The fraction is dropped on each line before adding: two lines of 1.5 allow 2
                   // serials, not 3. The product code is trimmed here and in the next query so
                   // that both build the same key.
                   cupo[{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                         q.value(4).toString().trimmed()}] += Dinero::desdeVariant(q.value(5)).crudo() / Dinero::Escala;
               });
    // The rows of a group belong to one header, so MAX merely carries its Status through the GROUP
    // BY.
    c.recorrer(QStringLiteral("SELECT M.IdCompania, M.IdSucursal, M.IdDocumento, M.IdTransaccion, M.IdProducto, "
                              "COUNT(*), MAX(H.Status) FROM MovimientosSeriales M JOIN Transacciones H ON "
                              "H.IdCompania = M.IdCompania AND H.IdSucursal = M.IdSucursal AND H.IdDocumento = "
                              "M.IdDocumento AND H.IdTransaccion = M.IdTransaccion GROUP BY M.IdCompania, "
                              "M.IdSucursal, M.IdDocumento, M.IdTransaccion, M.IdProducto"),
               {}, [&](const QSqlQuery &q) {
                   const Documento d{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                                     q.value(4).toString().trimmed()};
                   seriales[d] = q.value(5).toLongLong();
                   estado[d] = q.value(6).toString();
               });
    std::set<std::string> r;
    // Walks the documents that have serials, so one with fewer serials than units, or none, is
    // accepted.
    for (const auto &[d, n] : seriales) {
        const bool nulo = estado[d] == u"N";
        // A void document may keep no serials, whatever its lines still say, and a product without
        // a line in the document allows none either.
        const qint64 tope = nulo ? 0 : (cupo.count(d) ? cupo.at(d) : 0);
        if (n > tope)
            r.insert(QStringLiteral("Documento %1/%2/%3/%4%5: %6 seriales de %7 para una cantidad de %8")
                         .arg(std::get<0>(d))
                         .arg(std::get<1>(d))
                         .arg(std::get<2>(d))
                         .arg(std::get<3>(d))
                         .arg(nulo ? QStringLiteral(" (nulo)") : QString())
                         .arg(n)
                         .arg(std::get<4>(d))
                         .arg(tope)
                         .toStdString());
    }
    return r;
}

// Joins each live return to the document it links to and reports those whose source is void. Both
// must belong to the same company, but the branch comes from the link.
std::set<std::string> ComprobarInvariantes::devolucionesDeNulos(db::Conexion &c) {
    std::set<std::string> r;
    // Sales returns (19, 20) of an invoice or point-of-sale sale (4, 27); purchase returns (22) of
    // a goods receipt (9).
    c.recorrer(QStringLiteral("SELECT D.IdCompania, D.IdSucursal, D.IdDocumento, D.IdTransaccion, V.IdDocumento, "
                              "V.IdTransaccion FROM Transacciones D JOIN Transacciones V ON V.IdCompania = "
                              "D.IdCompania AND V.IdSucursal = D.IdSucursalLink AND V.IdDocumento = "
                              "D.IdDocumentoLink AND V.IdTransaccion = D.IdTransaccionLink WHERE ((D.IdDocumento IN "
                              "(19, 20) AND V.IdDocumento IN (4, 27)) OR (D.IdDocumento = 22 AND V.IdDocumento = 9)) "
                              "AND COALESCE(D.Status, 'A') <> 'N' AND V.Status = 'N'"),
               {}, [&r](const QSqlQuery &q) {
                   r.insert(QStringLiteral("Devolución %1/%2/%3/%4 de un documento nulo %5/%6")
                                .arg(q.value(0).toInt())
                                .arg(q.value(1).toInt())
                                .arg(q.value(2).toInt())
                                .arg(q.value(3).toInt())
                                .arg(q.value(4).toInt())
                                .arg(q.value(5).toInt())
                                .toStdString());
               });
    return r;
}

// Net count of each serial: a receipt (9) followed by an invoice (4) gives +1 - 1 = 0. Status is
// not looked at, because serialesDeMas already requires void documents to hold no serials.
std::map<ComprobarInvariantes::Serial, int> ComprobarInvariantes::cuentaDeSeriales(db::Conexion &c) {
    std::map<Serial, int> r;
    c.recorrer(QStringLiteral("SELECT IdCompania, IdProducto, Serial, IdDocumento FROM MovimientosSeriales"), {},
               [&r](const QSqlQuery &q) {
                   // The search in sacanSerial yields 1 or 0, which picks -1 for a document that
                   // takes the serial out and +1 for the rest.
                   r[{q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toString()}] +=
                       std::count(std::begin(sacanSerial), std::end(sacanSerial), q.value(3).toInt()) ? -1 : 1;
               });
    return r;
}

// Checks that Tomado on each physical count line equals what adjustments (18) made from it took.
// This must hold at any moment, so no starting state is subtracted.
std::vector<std::string> ComprobarInvariantes::tomadoDelConteo(db::Conexion &c) {
    std::vector<std::string> r;
    // A database below the step that keeps it has nothing to check.
    if (!db::Esquema(c).existeColumna(QStringLiteral("ConteoFisicoDetalle"), QStringLiteral("Tomado"))) return r;
    // An adjustment line made from a count has no IdDocumentoLink and carries the count's
    // IdRegistro in both remaining link columns. Each product of quantity and unit is rounded
    // before the sum, by the expression of the backend's dialect; a count with no adjustments
    // yields 0.
    c.recorrer(QStringLiteral("SELECT C.IdCompania, C.IdAlmacen, C.IdProducto, C.Tomado, COALESCE((SELECT SUM(%1) "
                              "FROM TransaccionesDetalle D WHERE D.IdCompania = C.IdCompania AND D.IdDocumento = 18 "
                              "AND D.IdDocumentoLink IS NULL AND D.IdTransaccionLink = C.IdRegistro AND "
                              "D.IdTransaccionDetalleLink = C.IdRegistro), 0) FROM ConteoFisicoDetalle C")
                   .arg(c.dialecto().redondear(QStringLiteral("COALESCE(D.Cantidad, 0) * COALESCE(D.Unidad, 0)"))),
               {}, [&r](const QSqlQuery &q) {
                   const Dinero tomado = Dinero::desdeVariant(q.value(3)), lineas = Dinero::desdeVariant(q.value(4));
                   if (tomado != lineas)
                       r.push_back(
                           QStringLiteral("Conteo %1/%2/%3: Tomado %4, sus ajustes tomaron %5")
                               .arg(q.value(0).toInt())
                               .arg(q.value(1).toString(), q.value(2).toString(), tomado.aTexto(), lineas.aTexto())
                               .toStdString());
               });
    return r;
}

// Takes the starting state. With 50 in stock and documents that explain 40, base_ keeps 10; after
// one more sale of 3 the documents explain 37 and diferencias expects 47.
ComprobarInvariantes::ComprobarInvariantes(db::Conexion &c)
    : base_(existencias(c)), cuentas_(filasDeCuentas(c)), recibidoDeMas_(recibidoDeMas(c)),
      serialesDeMas_(serialesDeMas(c)), devolucionesDeNulos_(devolucionesDeNulos(c)), seriales_(cuentaDeSeriales(c)) {
    for (const auto &[clave, movido] : movidoPorDocumentos(c)) {
        // A row that documents move but the stock table lacks is created at zero and becomes the
        // negative of the movement, which cancels out again in diferencias.
        Totales &t = base_[clave];
        t.Existencia -= movido.Existencia;
        t.Reserva -= movido.Reserva;
        t.TrasOrden -= movido.TrasOrden;
    }
}

std::vector<std::string> ComprobarInvariantes::diferencias(db::Conexion &c) const {
    const Existencias ahora = existencias(c);
    // Works on a copy, so base_ stays as the constructor left it and the check can be repeated
    // after each step of a test.
    Existencias esperado = base_;
    for (const auto &[clave, movido] : movidoPorDocumentos(c)) {
        Totales &t = esperado[clave];
        t.Existencia += movido.Existencia;
        t.Reserva += movido.Reserva;
        t.TrasOrden += movido.TrasOrden;
    }
    // The keys of both sides are joined so that a stock row since deleted, or one that documents
    // move but was never created, is compared as well.
    std::set<Clave> claves;
    for (const auto &fila : ahora)
        claves.insert(fila.first);
    for (const auto &fila : esperado)
        claves.insert(fila.first);
    std::vector<std::string> r;
    for (const Clave &k : claves) {
        const auto a = ahora.find(k);
        const auto e = esperado.find(k);
        // A row missing on one side counts as zeros, so its absence matters only when the other
        // side is not zero.
        const Totales real = a == ahora.end() ? Totales{} : a->second;
        const Totales debido = e == esperado.end() ? Totales{} : e->second;
        if (real == debido) continue;
        r.push_back(texto(k) + ": Existencia " + real.Existencia.aTexto().toStdString() + " (debe ser " +
                    debido.Existencia.aTexto().toStdString() + "), Reserva " + real.Reserva.aTexto().toStdString() +
                    " (debe ser " + debido.Reserva.aTexto().toStdString() + "), TrasOrden " +
                    real.TrasOrden.aTexto().toStdString() + " (debe ser " + debido.TrasOrden.aTexto().toStdString() +
                    ")");
    }
    for (const auto &[k, deMas] : recibidoDeMas(c)) {
        const auto a = recibidoDeMas_.find(k);
        // An old difference is forgiven only while its amount stays the same; if it grows or
        // shrinks it is reported.
        if (a != recibidoDeMas_.end() && a->second == deMas) continue;
        r.push_back(QStringLiteral("Línea %1/%2/%3/%4/%5: rCantidad %6 más de lo que trajeron sus documentos")
                        .arg(std::get<0>(k))
                        .arg(std::get<1>(k))
                        .arg(std::get<2>(k))
                        .arg(std::get<3>(k))
                        .arg(std::get<4>(k))
                        .arg(deMas.aTexto())
                        .toStdString());
    }
    // The text includes the counts, so a document that began with 3 serials for 2 units and now
    // has 4 gives a new text and is reported.
    for (const std::string &d : serialesDeMas(c))
        if (!serialesDeMas_.count(d)) r.push_back(d);
    for (const std::string &d : devolucionesDeNulos(c))
        if (!devolucionesDeNulos_.count(d)) r.push_back(d);
    std::map<Serial, int> serialesAhora = cuentaDeSeriales(c);
    // A serial whose movements have all been deleted is missing from the new count; entering it at
    // 0 gets it checked too. try_emplace leaves existing counts untouched.
    for (const auto &[serial, inicio] : seriales_)
        serialesAhora.try_emplace(serial, 0);
    for (const auto &[serial, ahora] : serialesAhora) {
        const auto i = seriales_.find(serial);
        const int inicio = i == seriales_.end() ? 0 : i->second;
        // Counts from a start limited to 0 or 1, so data that was already off does not fail by
        // itself. A serial that starts at 3 and is sold once gives 2 - 3 + 1 = 0, which passes;
        // one that starts at 1 and is received again gives 2 - 1 + 1 = 2, which is reported.
        const int cuenta = ahora - inicio + std::clamp(inicio, 0, 1);
        if (cuenta < 0 || cuenta > 1)
            r.push_back(QStringLiteral("Serial %1/%2/%3: cuenta %4")
                            .arg(std::get<0>(serial))
                            .arg(std::get<1>(serial), std::get<2>(serial))
                            .arg(cuenta)
                            .toStdString());
    }
    for (std::string &d : diferenciasCuentas(c))
        r.push_back(std::move(d));
    // Quotations and counts are checked outright, so an error already present at the start is
    // reported as well.
    for (std::string &d : diferenciasCotizaciones(c))
        r.push_back(std::move(d));
    for (std::string &d : tomadoDelConteo(c))
        r.push_back(std::move(d));
    // Rows added since the start are accepted; one that has disappeared is reported.
    const std::set<std::string> cuentas = filasDeCuentas(c);
    for (const std::string &k : cuentas_)
        if (!cuentas.count(k)) r.push_back(k + ": borrada");
    return r;
}

// Two rules for documents 12, 15 and 16, each judged on the present data alone.
std::vector<std::string> ComprobarInvariantes::diferenciasCotizaciones(db::Conexion &c) {
    std::vector<std::string> r;
    // No number beyond the branch's counter: a number was never taken outside it.
    c.recorrer(QStringLiteral("SELECT O.IdCompania, O.IdSucursal, MAX(O.Numero), MAX(D.Numero) FROM Ordenes O JOIN "
                              "Documentos D ON D.IdCompania = O.IdCompania AND D.IdSucursal = O.IdSucursal AND "
                              "D.IdDocumento = O.IdDocumento WHERE O.IdDocumento IN (12, 15, 16) GROUP BY "
                              "O.IdCompania, O.IdSucursal, O.IdDocumento"),
               {}, [&r](const QSqlQuery &q) {
                   // Equality is right, since the last number taken is the counter's own value: 25
                   // against a counter of 25 passes, 26 does not.
                   if (q.value(2).toLongLong() > q.value(3).toLongLong())
                       r.push_back("Cotización " + q.value(2).toString().toStdString() + " por encima del contador " +
                                   q.value(3).toString().toStdString());
               });
    // A void quotation keeps no amount, on its header or its lines.
    c.recorrer(
        QStringLiteral("SELECT O.IdOrden, O.strNumero FROM Ordenes O WHERE O.IdDocumento IN (12, 15, 16) AND "
                       "O.Status = 'N' AND (O.TotalGeneral <> 0 OR O.TotalImpuesto <> 0 OR O.TotalDescuento <> 0 OR "
                       "EXISTS (SELECT 1 FROM OrdenesDetalle L WHERE L.IdCompania = O.IdCompania AND "
                       "L.IdSucursal = O.IdSucursal AND L.IdOrden = O.IdOrden AND (L.Cantidad <> 0 OR "
                       "L.Valor <> 0 OR L.Total <> 0)))"),
        {}, [&r](const QSqlQuery &q) {
            r.push_back("Cotización nula " + q.value(1).toString().toStdString() + " con importes");
        });
    return r;
}

} // namespace velmar::pruebas
