#pragma once
// The stock ledger: every document that moves goods hands its movements here, inside its own
// transaction. Rows of InventarioExistencias change only relatively and always in product and
// warehouse order, so concurrent saves add up and never wait on each other in a circle.
#include "Conexion.h"
#include "Dinero.h"

#include <QString>
#include <map>
#include <optional>
#include <set>
#include <stdexcept>
#include <vector>

namespace velmar {

// The running total of a stock row that a movement changes.
enum class ColumnaExistencia { Existencia, Reserva, TrasOrden };

struct MovimientoInventario {
    QString IdAlmacen;
    QString IdProducto;
    ColumnaExistencia columna = ColumnaExistencia::Existencia;
    Cantidad unidades; // base units; positive raises the total, negative lowers it
};

// Base units of a line: its quantity times the factor of its unit (0 while the factor is unset).
Cantidad unidadesBase(Cantidad cantidad, Cantidad unidad);

// Whether a sale reserves what it sells: the company reserves stock and the document was not
// made from a delivery note.
bool ventaReserva(bool conReservaEnInventario, std::optional<int> idDocumentoLink);

// Document kinds of the purchasing and stock side that move stock.
namespace documentoDeInventario {
constexpr int ReciboDeMercancia = 9, OrdenDeCompra = 11, AjusteDeEntrada = 17, AjusteDeSalida = 18,
              DevolucionDeVenta = 19, DevolucionDeCompra = 22, SalidaDeAlmacen = 32;
// The invoice a warehouse issue's line may name (IdDocumentoLink): that line takes out what the
// invoice holds reserved (see reservaDeVenta) instead of moving Reserva by its own quantity.
constexpr int Factura = 4;
} // namespace documentoDeInventario

// What a saved line of a document kind does to its stock row: the column and its sign.
struct EfectoDeLinea {
    ColumnaExistencia columna;
    int signo;
};
// The table of effects; none for a kind that moves no stock (or that the ledger does not keep).
std::optional<EfectoDeLinea> efectoDeLinea(int idDocumento);

// How stored lines are undone: before the document is saved again, or because it is voided.
enum class Reversion { Modificacion, Anulacion };

// A row whose stock on hand does not cover what a document asks of it.
struct Faltante {
    QString IdAlmacen, IdProducto, NombreDeVenta;
    Cantidad Existencia; // on hand, plus what the document's own saved lines give back
    Cantidad Unidades;   // what the document takes, base units
    // The text for the user.
    QString mensaje() const;
};

// Whether the movements may leave Existencia below zero.
enum class Negativos { Permitir, Rechazar };

// A movement refused because the stock on hand does not cover it. When it is thrown the caller's
// transaction is already marked failed and cannot commit: the whole save rolls back.
class ExistenciaInsuficiente : public std::runtime_error {
public:
    ExistenciaInsuficiente(QString mensaje, QString idAlmacen, QString idProducto);
    // The text for the user.
    const QString &mensaje() const { return mensaje_; }
    const QString &IdAlmacen() const { return idAlmacen_; }
    const QString &IdProducto() const { return idProducto_; }

private:
    QString mensaje_, idAlmacen_, idProducto_;
};

class LibroInventario {
public:
    LibroInventario(db::Conexion &c, int idCompania) : cx_(c), idCompania_(idCompania) {}

    // Queues one movement; nothing is written until aplicar().
    void mover(const QString &idAlmacen, const QString &idProducto, ColumnaExistencia columna, Cantidad unidades);
    // A sale line: Existencia lowered by its base units and, when it reserves, Reserva raised by them.
    void venta(const QString &idAlmacen, const QString &idProducto, Cantidad cantidad, Cantidad unidad, bool reserva);
    // Queues the give-back of a saved sale's lines (company, branch, document and id), for the
    // stock-carrying products: Existencia raised and, when the sale reserved, Reserva lowered by
    // their base units. With a work id (a modification), the units of that document's work lines
    // not marked as changed stay taken, because they are saved again without moving stock; without
    // one (a void) everything is given back.
    void revertirVenta(int idSucursal, int idDocumento, int idTransaccion, std::optional<int> idTrabajo, bool reserva);

    // Purchasing and stock documents. They never make a stock row: a row that does not exist is
    // left alone, and a line moves only when lineaMueve says so. No stock is checked.

    // Whether a line being saved moves stock: the product carries stock and has a stock row in
    // the line's warehouse and the conversion row of its purchase unit.
    bool lineaMueve(const QString &idAlmacen, const QString &idProducto);
    // A line being saved, by the table of effects, in base units (quantity x factor of the
    // buffer). A receipt's line also floors TrasOrden after its movement, and first lowers it when
    // it comes from an order still open. Nothing for a line that does not move (asked for all the
    // queued lines at once when they are applied).
    void grabarLinea(int idDocumento, const QString &idAlmacen, const QString &idProducto, Cantidad cantidad,
                     Cantidad unidad, bool desdeOrdenAbierta = false);
    // The stored lines of a saved document undone with their stored quantity and factor, for the
    // products that carry stock now. An order's modification floors TrasOrden after each line; a
    // receipt gives TrasOrden back for its lines from an order only when `devolverTrasOrden` (the
    // receipt's own engine moves TrasOrden by the order's pending instead, see moverTrasOrden).
    void revertirLineas(int idDocumento, int idSucursal, int id, Reversion reversion, bool devolverTrasOrden = false);
    // What a sale's stocked lines hold reserved, per warehouse and product, whatever its status:
    // what they reserved less the larger of what the marking released (each line's vCantidad, at
    // most its base units, once the sale is marked verified) and what the live warehouse issues
    // that name the sale took out of that warehouse, never below 0. For a sale that reserved
    // (ventaReserva).
    using ReservaDeVenta = std::map<std::pair<QString, QString>, Cantidad>; // (warehouse, product)
    ReservaDeVenta reservaDeVenta(int idSucursal, int idDocumento, int idTransaccion);
    // An invoice a warehouse issue's lines name: its branch and id.
    using VentaNombrada = std::pair<int, int>;
    // The invoices the saved lines of a warehouse issue name.
    std::set<VentaNombrada> ventasNombradas(int idSucursal, int idSalida);
    // What each of `ventas` holds reserved now (nothing for one that reserved nothing).
    using ReservasDeVentas = std::map<VentaNombrada, ReservaDeVenta>;
    ReservasDeVentas reservasDeVentas(const std::set<VentaNombrada> &ventas, bool conReservaEnInventario);
    // Queues Reserva's move of each sale of `antes` to what it holds reserved now.
    void moverReservas(const ReservasDeVentas &antes, bool conReservaEnInventario);
    // Queues Reserva's move from what the sale held reserved (`antes`) to `despues`: a marking
    // or a void releases only what is still reserved, so nothing is released twice.
    void moverReserva(const ReservaDeVenta &antes, const ReservaDeVenta &despues);
    // A verified invoice line: Reserva lowered by the verified quantity in the line's
    // warehouse (the caller applies it only for lines whose sale reserved).
    void verificarLinea(const QString &idAlmacen, const QString &idProducto, Cantidad vCantidad);

    // The received quantity of one order line, kept in base units: raised (or lowered, negative)
    // by a receipt line's base units. Written at once.
    void recibirEnOrden(int idSucursal, int idOrden, int idOrdenDetalle, Cantidad unidades);
    // Whether the purchase order exists and has not been closed as received.
    bool ordenAbierta(int idSucursal, int idOrden);
    // Closes an open order as received by `usuario` on the server's date and queues the release of
    // what it still has pending per warehouse and product (a pending below 0, more received than
    // ordered, counts as 0), floored at 0. False, and nothing queued, when the order was already
    // closed: two receipts never release it twice.
    bool cerrarOrden(int idSucursal, int idOrden, const QString &usuario);
    // Only the conditional update of cerrarOrden: true when this call closed the order. TrasOrden is
    // not touched here.
    bool marcarRecibida(int idSucursal, int idOrden, const QString &usuario);
    // What a purchase order keeps on order, per warehouse and product: the base units of its lines
    // not yet received (a line received beyond what it ordered counts 0) while it is live and open;
    // nothing once it is void or closed. On PostgreSQL the order's row is locked first, so what is
    // read stays so until the transaction ends.
    using PendienteDeOrden = std::map<std::pair<QString, QString>, Cantidad>; // (warehouse, product)
    PendienteDeOrden pendienteDeOrden(int idSucursal, int idOrden);
    // Queues TrasOrden's move from what the order had on order (`antes`, read at the start of the
    // transaction) to what it has now, each row then floored at 0. Whatever a save or void did to
    // the order in between (lines, received quantities, closing, reopening, its status), TrasOrden
    // stays the sum of what the live open orders have pending.
    void moverTrasOrden(const PendienteDeOrden &antes, int idSucursal, int idOrden);
    // A receipt of a closed order voided: the order is open again (a void order stays as it is).
    // TrasOrden is not touched here.
    void reabrirOrden(int idSucursal, int idOrden);

    // The rows the queued movements would leave below zero, read without writing or emptying the
    // queue: the question a save asks before it begins. In product and warehouse order.
    std::vector<Faltante> faltantes();

    // A saved document of many lines moved in one statement instead of through the queue: its
    // lines from id `primera` on by the table of effects where lineaMueve holds, and its lines
    // below `primera` (the stored ones of a modification, not yet deleted) given back for the
    // products that carry stock now. Missing rows are left alone; on PostgreSQL the rows are
    // locked in product and warehouse order first. It is the document's one batch: nothing may be
    // queued. Not for kinds that floor TrasOrden (orders and receipts). With `primera` above every
    // line id it gives the whole document back (a void).
    void aplicarLineas(int idDocumento, int idSucursal, int id, int primera);

    // Writes every queued movement, each row once with the net of its movements, in product and
    // warehouse order, a whole document in one statement per kind of row (rows that sales make when
    // missing, rows that purchasing only updates); a warehouse without a row for the product gets one. With
    // Negativos::Rechazar a row whose Existencia the movements lower below zero refuses the whole batch with
    // ExistenciaInsuficiente, checked after the row is locked so no other save slips in between.
    // Joins the caller's transaction (or runs in one of its own). The queue is emptied either way.
    // Queue a whole document's movements, give-backs included, and apply them once: a second batch
    // in the same transaction would lock rows out of the common order.
    void aplicar(Negativos negativos);

    // How many serial numbers each product's lines take: the whole part of each line's quantity
    // above 0, as the serial dialog counts it. A product without such a line takes none.
    using CupoDeSeriales = std::map<QString, qint64>;
    static void sumarAlCupo(CupoDeSeriales &cupo, const QString &idProducto, Cantidad cantidad);
    // The cap of the work lines of `idTrabajo`.
    CupoDeSeriales cupoDeTrabajo(int idSucursal, int idTrabajo);
    // Before a save: the refusal of the first product of `cupo` whose serial numbers in the work
    // id's rows are more than it allows; nothing when none is. Products `cupo` does not hold are
    // left out, as their serials are not saved.
    std::optional<QString> serialesDeMas(int idSucursal, int idTrabajo, const CupoDeSeriales &cupo);
    // The same with the cap of the work lines.
    std::optional<QString> serialesDeMas(int idSucursal, int idTrabajo) {
        return serialesDeMas(idSucursal, idTrabajo, cupoDeTrabajo(idSucursal, idTrabajo));
    }

    // The document's serial numbers, after its lines are saved: its rows in MovimientosSeriales
    // replaced by those of the work id in MovimientosSerialesTemp for the products its saved lines
    // hold with a quantity above 0. A product with more serials than its lines' cap throws
    // RechazoEnLaGrabacion: the save rolls back. Every document then checks its serials, going out
    // or coming in (verificarSeriales), and those it no longer holds as quitarSeriales does.
    void grabarSeriales(int idSucursal, int idDocumento, int idTransaccion, int idTrabajo);
    // Each stored serial of the document checked under its own lock, held to the commit, against
    // every stored movement: one taken out must still have been in stock, one coming in must not
    // be in stock already. Throws RechazoEnLaGrabacion.
    void verificarSeriales(int idSucursal, int idDocumento, int idTransaccion);
    // Removes the document's serial numbers (a void) and checks each once its row is gone, under
    // its lock, against every stored movement: another document may have moved it since (a sale of
    // what a receipt brought, a new receipt of what a return took out), and it must still count 0
    // or 1. Throws RechazoEnLaGrabacion ("ya no está disponible" below 0, "ya está en existencia"
    // above 1).
    void quitarSeriales(int idSucursal, int idDocumento, int idTransaccion);

private:
    struct Pendiente {
        MovimientoInventario movimiento;
        bool devolucion;         // a give-back, not counted as the quantity the document asks for
        bool crear = true;       // a missing row is made (sales); else it is left alone
        bool piso = false;       // TrasOrden set to 0 when below it, in queue order
        bool aVerificar = false; // a line being saved: kept only if lineaMueve holds for its row
    };
    // Net change of one stock row. TrasOrden becomes max(TrasOrden + trasOrden, piso): adding and
    // flooring in turn always folds into that one form.
    struct Neto {
        Cantidad existencia, reserva, trasOrden;
        std::optional<Cantidad> piso;
        Cantidad pedido;        // the Existencia change the document asks for, give-backs left out
        bool crear = false;     // some movement of the row makes it when missing
        bool verificar = false; // every movement of the row is a line being saved, not yet asked about
        bool vacio() const { return existencia.esCero() && reserva.esCero() && trasOrden.esCero() && !piso; }
    };
    std::map<std::pair<QString, QString>, Neto> netos() const; // by product, then warehouse
    // Whether the batch can leave the row short.
    static bool puedeFaltar(const Neto &n);
    // The shortage of a row, if any; `despues` is its on-hand with the batch's movement in it.
    std::optional<Faltante> faltante(const QString &idAlmacen, const QString &idProducto, const Neto &n,
                                     Cantidad despues);
    void encolar(MovimientoInventario m, bool devolucion);
    void encolarCompra(const QString &idAlmacen, const QString &idProducto, ColumnaExistencia columna,
                       Cantidad unidades, bool devolucion, bool aVerificar = false);
    void encolarPiso(const QString &idAlmacen, const QString &idProducto, bool aVerificar = false);
    // Drops the queued lines being saved whose row lineaMueve refuses, all asked in one query. With
    // `soloMezcladas` only the rows that other movements also change are asked; the lines of the
    // other rows stay queued to be verified by the write itself.
    void descartarLineasQueNoMueven(bool soloMezcladas = false);
    void encolarLineas(const QString &sql, const db::Parametros &p, int signo, bool reserva);
    using SerialDeProducto = std::pair<QString, QString>; // product, serial
    std::set<SerialDeProducto> serialesDe(int idSucursal, int idDocumento, int idTransaccion);
    // The checks of verificarSeriales for `propios` (the document's rows, by its direction) and of
    // quitarSeriales for `quitados`, every lock taken first in one order.
    void comprobarSeriales(int idDocumento, const std::set<SerialDeProducto> &propios,
                           const std::set<SerialDeProducto> &quitados);

    db::Conexion &cx_;
    int idCompania_;
    std::vector<Pendiente> pendientes_;
};

} // namespace velmar
