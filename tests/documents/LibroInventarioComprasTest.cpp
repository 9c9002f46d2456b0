// The stock ledger's purchasing and stock documents: each kind's save, modification and void in
// base units, the floor of TrasOrden, receiving against an order and its close, the lines that do
// not move, and many workstations moving the same products with every kind at once.
#include "BaseDePrueba.h"
#include "ComprobarInvariantes.h"
#include "LibroInventario.h"

#include <QDate>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <optional>
#include <random>

using namespace velmar;
namespace doc = velmar::documentoDeInventario;

namespace {

// One document line in its own unit; the ledger moves cantidad times unidad, so 2 at a unidad of
// 12 counts as 24 base units. The order of the members matters, because the tests fill the struct
// by position and often leave out the last one.
struct LineaDelLibro {
    QString almacen, producto;
    int cantidad, unidad;
    int ordenDetalle = 0; // the order line a receipt line comes from (its id); 0: none
};

// The documents as their saves write them: header, lines in order, then the ledger, in one
// transaction. `orden` links a receipt to a purchase order. `porPendiente`: TrasOrden moves as the
// order and receipt engines move it, by what the order has on order before and after, instead of
// by each line.
class Documentos {
public:
    // The flag picks one of two ways to move TrasOrden, and a document must go through only one of
    // them. Every branch on porPendiente_ below keeps the line-by-line move and the
    // before-and-after move from both counting the same amount.
    explicit Documentos(db::Conexion &c, bool porPendiente = false) : c_(c), porPendiente_(porPendiente) {}

    // The pending amount of the order is read before anything is written and handed to
    // moverTrasOrden once the lines are in, since the move is the difference between the two
    // states. aplicar comes after all the moves have been given to the ledger, and confirmar comes
    // last, so document and stock are committed together.
    void guardar(int idDocumento, int id, const std::vector<LineaDelLibro> &lineas, int orden = 0) {
        db::Transaccion t(c_);
        LibroInventario libro(c_, 1);
        const auto alcanzada = ordenAlcanzada(libro, idDocumento, id, orden);
        if (esOrden(idDocumento))
            c_.ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Status) "
                                       "VALUES (1, 1, 11, :t, 'A')"),
                        {{"t", id}});
        else
            c_.ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                       "IdDocumentoLink, IdTransaccionLink, Status) VALUES (1, 1, :d, :t, :ld, :lt, "
                                       "'A')"),
                        {{"d", idDocumento},
                         {"t", id},
                         {"ld", orden ? QVariant(doc::OrdenDeCompra) : QVariant()},
                         {"lt", orden ? QVariant(orden) : QVariant()}});
        escribirLineas(libro, idDocumento, id, lineas, orden);
        moverTrasOrden(libro, alcanzada);
        libro.aplicar(Negativos::Permitir);
        t.confirmar();
    }

    // Works as undo, delete and rewrite. revertirLineas and devolverRecibido have to run before
    // the DELETE, because the old amounts exist only in the stored lines. The DELETE has to
    // precede escribirLineas, because the new lines take the same ids again. The header stays as
    // it was.
    void modificar(int idDocumento, int id, const std::vector<LineaDelLibro> &lineas, int orden = 0) {
        db::Transaccion t(c_);
        LibroInventario libro(c_, 1);
        const auto alcanzada = ordenAlcanzada(libro, idDocumento, id, orden);
        // Read before the undo so that the old lines return their share of TrasOrden only while
        // the order is open. A closed order has already released what it had pending.
        const bool abierta = orden && libro.ordenAbierta(1, orden);
        // An order moved by its pending amount has no line moves to undo. A receipt does even
        // then, since its Existencia always moves by line; only its TrasOrden part is switched off
        // by the last argument.
        if (!porPendiente_ || !esOrden(idDocumento))
            libro.revertirLineas(idDocumento, 1, id, Reversion::Modificacion, abierta && !porPendiente_);
        devolverRecibido(libro, idDocumento, id);
        c_.ejecutar(QStringLiteral("DELETE FROM %1 WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = :d AND "
                                   "%2 = :t")
                        .arg(tabla(idDocumento), clave(idDocumento)),
                    {{"d", idDocumento}, {"t", id}});
        escribirLineas(libro, idDocumento, id, lineas, orden);
        moverTrasOrden(libro, alcanzada);
        libro.aplicar(Negativos::Permitir);
        t.confirmar();
    }

    // Undoes the stored lines first and then sets their Cantidad to 0, keeping the rows. With the
    // order swapped, the reversal and the received amounts would be computed from zeros. The new
    // pending amount is taken only after the update, so that it reflects the void.
    void anular(int idDocumento, int id, int orden = 0) {
        db::Transaccion t(c_);
        LibroInventario libro(c_, 1);
        const auto alcanzada = ordenAlcanzada(libro, idDocumento, id, orden);
        // Unlike a modification, a void returns the TrasOrden share of the lines even when the
        // order was closed, because the order is reopened just below.
        if (!porPendiente_ || !esOrden(idDocumento))
            libro.revertirLineas(idDocumento, 1, id, Reversion::Anulacion, !porPendiente_);
        devolverRecibido(libro, idDocumento, id);
        // Only a receipt is voided with an order given; voiding the order itself leaves orden at 0
        // and skips this.
        if (orden && !libro.ordenAbierta(1, orden)) libro.reabrirOrden(1, orden);
        c_.ejecutar(QStringLiteral("UPDATE %1 SET Status = 'N' WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                   "IdDocumento = :d AND %2 = :t")
                        .arg(esOrden(idDocumento) ? QStringLiteral("Ordenes") : QStringLiteral("Transacciones"),
                             clave(idDocumento)),
                    {{"d", idDocumento}, {"t", id}});
        c_.ejecutar(QStringLiteral("UPDATE %1 SET Cantidad = 0 WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                   "IdDocumento = :d AND %2 = :t")
                        .arg(tabla(idDocumento), clave(idDocumento)),
                    {{"d", idDocumento}, {"t", id}});
        moverTrasOrden(libro, alcanzada);
        libro.aplicar(Negativos::Permitir);
        t.confirmar();
    }

    // A receipt of an order that closes it: true when this save closed it.
    bool recibirYCerrar(int id, const std::vector<LineaDelLibro> &lineas, int orden) {
        db::Transaccion t(c_);
        LibroInventario libro(c_, 1);
        c_.ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                   "IdDocumentoLink, IdTransaccionLink, Status) VALUES (1, 1, 9, :t, 11, :o, 'A')"),
                    {{"t", id}, {"o", orden}});
        // The header just inserted does not touch the order's lines, so the pending amount read
        // here is still the one from before the receipt. It has to be read before escribirLineas,
        // which adds to what the order has received.
        const auto alcanzada = ordenAlcanzada(libro, doc::ReciboDeMercancia, id, orden);
        escribirLineas(libro, doc::ReciboDeMercancia, id, lineas, orden);
        // Closing comes after the lines, so the order is released only for what is still pending.
        // With 10 ordered and 4 received, the lines take off 4 and cerrarOrden the other 6. With
        // porPendiente_ the order is only marked here, and moverTrasOrden then carries the whole
        // change.
        const bool cerrada = porPendiente_ ? libro.marcarRecibida(1, orden, QStringLiteral("Admin"))
                                           : libro.cerrarOrden(1, orden, QStringLiteral("Admin"));
        moverTrasOrden(libro, alcanzada);
        libro.aplicar(Negativos::Permitir);
        t.confirmar();
        return cerrada;
    }

private:
    static bool esOrden(int idDocumento) { return idDocumento == doc::OrdenDeCompra; }
    using Alcanzada = std::optional<std::pair<int, LibroInventario::PendienteDeOrden>>;
    // The order a document reaches, with what it has on order now (only `porPendiente`).
    Alcanzada ordenAlcanzada(LibroInventario &libro, int idDocumento, int id, int orden) {
        // An order reaches itself; any other document reaches the order it is linked to, or none
        // when orden is 0.
        const int o = esOrden(idDocumento) ? id : orden;
        if (!porPendiente_ || o == 0) return std::nullopt;
        return std::pair(o, libro.pendienteDeOrden(1, o));
    }
    // Does nothing when ordenAlcanzada gave no value, so callers need not ask which mode they are
    // in.
    static void moverTrasOrden(LibroInventario &libro, const Alcanzada &a) {
        if (a) libro.moverTrasOrden(a->second, 1, a->first);
    }
    static QString tabla(int d) {
        return esOrden(d) ? QStringLiteral("OrdenesDetalle") : QStringLiteral("TransaccionesDetalle");
    }
    // The same key column name serves the header and the detail table of a document, which is why
    // anular can use it for both updates.
    static QString clave(int d) { return esOrden(d) ? QStringLiteral("IdOrden") : QStringLiteral("IdTransaccion"); }

    void escribirLineas(LibroInventario &libro, int idDocumento, int id, const std::vector<LineaDelLibro> &lineas,
                        int orden) {
        // Asked once, before any line is written, so all the lines of a receipt are treated alike.
        const bool abierta = orden && libro.ordenAbierta(1, orden);
        int n = 0;
        for (const LineaDelLibro &l : lineas) {
            ++n; // line ids are unique in the branch
            if (esOrden(idDocumento))
                c_.ejecutar(QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                           "IdOrdenDetalle, IdAlmacen, IdProducto, Cantidad, Unidad, rCantidad, "
                                           "rUnidad) VALUES (1, 1, 11, :t, :n, :a, :p, :q, :u, 0, 0)"),
                            {{"t", id},
                             {"n", id * 10 + n},
                             {"a", l.almacen},
                             {"p", l.producto},
                             {"q", l.cantidad},
                             {"u", l.unidad}});
            else
                c_.ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                           "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, Cantidad, "
                                           "Unidad, IdProductoUnidad, IdSucursalLink, IdDocumentoLink, "
                                           "IdTransaccionLink, IdTransaccionDetalleLink) VALUES (1, 1, :d, :t, :n, "
                                           ":a, :p, :q, :u, 'Caja', :ls, :ld, :lt, :ldt)"),
                            {{"d", idDocumento},
                             {"t", id},
                             {"n", id * 10 + n},
                             {"a", l.almacen},
                             {"p", l.producto},
                             {"q", l.cantidad},
                             {"u", l.unidad},
                             {"ls", l.ordenDetalle ? QVariant(1) : QVariant()},
                             {"ld", l.ordenDetalle ? QVariant(doc::OrdenDeCompra) : QVariant()},
                             {"lt", l.ordenDetalle ? QVariant(orden) : QVariant()},
                             {"ldt", l.ordenDetalle ? QVariant(l.ordenDetalle) : QVariant()}});
            // The line takes its amount off TrasOrden only if it comes from an order line and that
            // order is still open. A receipt against a closed order moves Existencia alone, as the
            // order's pending amount is already gone.
            if (!porPendiente_ || !esOrden(idDocumento))
                libro.grabarLinea(idDocumento, l.almacen, l.producto, Cantidad(l.cantidad), Cantidad(l.unidad),
                                  abierta && l.ordenDetalle && !porPendiente_);
            // What the order has received grows even if the order is closed. The amount is in base
            // units: 2 at 12 adds 24.
            if (l.ordenDetalle)
                libro.recibirEnOrden(1, orden, l.ordenDetalle, unidadesBase(Cantidad(l.cantidad), Cantidad(l.unidad)));
        }
    }

    // A receipt's stored lines taken off what its order has received.
    void devolverRecibido(LibroInventario &libro, int idDocumento, int id) {
        if (idDocumento != doc::ReciboDeMercancia) return;
        for (QSqlQuery q = c_.ejecutar(QStringLiteral("SELECT IdTransaccionLink, IdTransaccionDetalleLink, Cantidad, "
                                                      "Unidad FROM TransaccionesDetalle WHERE IdCompania = 1 AND "
                                                      "IdSucursal = 1 AND IdDocumento = 9 AND IdTransaccion = :t AND "
                                                      "IdDocumentoLink = 11"),
                                       {{"t", id}});
             q.next();)
            libro.recibirEnOrden(1, q.value(0).toInt(), q.value(1).toInt(),
                                 -unidadesBase(Dinero::desdeVariant(q.value(2)), Dinero::desdeVariant(q.value(3))));
    }

    db::Conexion &c_;
    bool porPendiente_;
};

// The three stock columns of one warehouse and product, as read at one moment; the tests compare
// two of these to get the change.
struct Fila {
    Cantidad Existencia, Reserva, TrasOrden;
};

class LibroComprasPrueba : public pruebas::PruebaConBase {
protected:
    pruebas::Contenido contenido() const override { return pruebas::Contenido::Completa; }
    void SetUp() override {
        PruebaConBase::SetUp();
        // The base SetUp can return with no database open, and the inserts below need one.
        if (!base_) return;
        // P9 carries no stock; A2 has no rows.
        cx().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, ConInventario, "
                                     "IdProductoUnidadDeCompra) VALUES (1, 'P1', 'Nevera', 1, 'Caja'), (1, 'P9', "
                                     "'Servicio', 0, 'Caja')"));
        // The conversion of the purchase unit is required too: a product without this row moves
        // nothing, which a test below checks by deleting it.
        cx().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                     "Unidad) VALUES (1, 'P1', 'Caja', 12), (1, 'P9', 'Caja', 12)"));
        // P9 gets a row with the same amounts as P1, so that a wrong move would show as a change
        // in it instead of being hidden by a missing row.
        cx().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                     "Existencia, Reserva, TrasOrden) VALUES (1, 'A1', 'P1', 100, 50, 0), (1, 'A1', "
                                     "'P9', 100, 50, 0)"));
    }
    // An empty result means there is no row, which is not the same as a row of zeros; the tests on
    // A2 depend on that difference. Callers that dereference the result directly need the row to
    // exist.
    std::optional<Fila> fila(const QString &almacen, const QString &producto) {
        const auto r = cx().primeraFila(QStringLiteral("SELECT Existencia, Reserva, TrasOrden FROM "
                                                       "InventarioExistencias WHERE IdCompania = 1 AND IdAlmacen = :a "
                                                       "AND IdProducto = :p"),
                                        {{"a", almacen}, {"p", producto}});
        if (!r) return std::nullopt;
        return Fila{Dinero::desdeVariant(r->value(0)), Dinero::desdeVariant(r->value(1)),
                    Dinero::desdeVariant(r->value(2))};
    }
    // Writes the column directly, past the ledger, to put it in a state that the documents alone
    // would not give at that point. It touches only P1 in A1.
    void ponerTrasOrden(int valor) {
        cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET TrasOrden = :t WHERE IdAlmacen = 'A1' AND "
                                     "IdProducto = 'P1'"),
                      {{"t", valor}});
    }
};

// One document taken through save, then optionally a forced TrasOrden, a modification and a void,
// in that order. The expected values cover the whole path, not its last step.
struct CasoDeCompra {
    const char *nombre;
    int documento;
    const char *almacen, *producto;
    int cantidad, unidad;
    std::optional<int> trasOrdenAntes; // TrasOrden set before the modification or void
    std::optional<int> nuevaCantidad;  // modified to
    bool anular;
    int existencia, reserva; // change of the row
    int trasOrden;           // TrasOrden at the end (it starts at 0)
};

// The amounts are in base units and net of the whole path. The purchase return saved at 2 and
// modified to 1 gives -24 + 24 - 12 = -12. The voided order has no floor: 6 - 10 = -4. Only
// TrasOrden is reset between cases, so Existencia has grown to 131 when the large outgoing
// adjustment takes 240 and leaves it at -109, which Negativos::Permitir accepts. Reserva also
// passes below 0 on the way, from 26 to -34 and back to 14, when 60 is modified to 12.
const CasoDeCompra casosDeCompra[] = {
    {"orden de dos cajas de doce", doc::OrdenDeCompra, "A1", "P1", 2, 12, {}, {}, false, 0, 0, 24},
    // (6 - 10, floored at 0) + 4, not 6 - 10 + 4.
    {"orden modificada de 10 a 4 con piso", doc::OrdenDeCompra, "A1", "P1", 10, 1, 6, 4, false, 0, 0, 4},
    {"orden modificada sin llegar al piso", doc::OrdenDeCompra, "A1", "P1", 10, 1, {}, 4, false, 0, 0, 4},
    {"orden anulada sin piso", doc::OrdenDeCompra, "A1", "P1", 10, 1, 6, {}, true, 0, 0, -4},
    {"recibo sin orden", doc::ReciboDeMercancia, "A1", "P1", 2, 12, {}, {}, false, 24, 0, 0},
    {"recibo modificado", doc::ReciboDeMercancia, "A1", "P1", 5, 1, {}, 3, false, 3, 0, 0},
    {"recibo sin orden anulado", doc::ReciboDeMercancia, "A1", "P1", 2, 12, {}, {}, true, 0, 0, 0},
    // The receipt floors a TrasOrden left below 0 by an earlier void.
    {"recibo pone el piso", doc::ReciboDeMercancia, "A1", "P1", 1, 1, -5, 1, false, 1, 0, 0},
    {"ajuste de entrada", doc::AjusteDeEntrada, "A1", "P1", 2, 12, {}, {}, false, 24, 0, 0},
    {"ajuste de entrada modificado", doc::AjusteDeEntrada, "A1", "P1", 5, 1, {}, 3, false, 3, 0, 0},
    {"ajuste de salida", doc::AjusteDeSalida, "A1", "P1", 2, 12, {}, {}, false, -24, 0, 0},
    {"ajuste de salida mayor que la existencia", doc::AjusteDeSalida, "A1", "P1", 20, 12, {}, {}, false, -240, 0, 0},
    {"ajuste de salida anulado", doc::AjusteDeSalida, "A1", "P1", 2, 12, {}, {}, true, 0, 0, 0},
    {"devolucion de compra", doc::DevolucionDeCompra, "A1", "P1", 2, 12, {}, 1, false, -12, 0, 0},
    {"devolucion de venta", doc::DevolucionDeVenta, "A1", "P1", 2, 12, {}, 1, false, 12, 0, 0},
    {"salida de almacen", doc::SalidaDeAlmacen, "A1", "P1", 2, 12, {}, {}, false, 0, -24, 0},
    {"salida de almacen modificada", doc::SalidaDeAlmacen, "A1", "P1", 5, 12, {}, 1, false, 0, -12, 0},
    {"salida de almacen anulada", doc::SalidaDeAlmacen, "A1", "P1", 5, 12, {}, {}, true, 0, 0, 0},
    {"factor sin fijar no mueve", doc::AjusteDeEntrada, "A1", "P1", 2, 0, {}, {}, false, 0, 0, 0},
    {"producto sin inventario no mueve", doc::AjusteDeEntrada, "A1", "P9", 2, 12, {}, {}, false, 0, 0, 0},
    {"producto sin inventario anulado no mueve", doc::AjusteDeSalida, "A1", "P9", 2, 12, {}, {}, true, 0, 0, 0},
};

} // namespace

// Existencia and Reserva carry over from one case to the next, so each case is judged by the
// difference between the rows read before and after it. Adding a case does not disturb the others
// as long as none of them depends on a starting amount.
TEST_P(LibroComprasPrueba, CadaTipoMueveSuColumnaEnUnidadesBase) {
    Documentos d(cx());
    int id = 100;
    for (const CasoDeCompra &caso : casosDeCompra) {
        SCOPED_TRACE(caso.nombre);
        ponerTrasOrden(0);
        const QString almacen = QLatin1String(caso.almacen), producto = QLatin1String(caso.producto);
        const Fila antes = *fila(almacen, producto);
        d.guardar(caso.documento, ++id, {{almacen, producto, caso.cantidad, caso.unidad}});
        // Must come between the save and the next step, because the floor depends on TrasOrden at
        // the moment of the undo. In the first floored case the save leaves 10, this sets 6, the
        // undo of 10 stops at 0, and the new line brings it to 4.
        if (caso.trasOrdenAntes) ponerTrasOrden(*caso.trasOrdenAntes);
        if (caso.nuevaCantidad)
            d.modificar(caso.documento, id, {{almacen, producto, *caso.nuevaCantidad, caso.unidad}});
        if (caso.anular) d.anular(caso.documento, id);
        const Fila despues = *fila(almacen, producto);
        EXPECT_EQ(despues.Existencia - antes.Existencia, Cantidad(caso.existencia));
        EXPECT_EQ(despues.Reserva - antes.Reserva, Cantidad(caso.reserva));
        EXPECT_EQ(despues.TrasOrden - antes.TrasOrden, Cantidad(caso.trasOrden));
    }
}

// A line stored at a factor is undone at that factor; lines that cannot move save with nothing
// moved and no row made.
TEST_P(LibroComprasPrueba, LaReversionUsaElFactorGuardadoYNadaCreaFilas) {
    Documentos d(cx());
    d.guardar(doc::AjusteDeSalida, 1, {{QStringLiteral("A1"), QStringLiteral("P1"), 2, 12}});
    // The product's factor changes after the line was saved at 12. A void using the current factor
    // would return 2 * 10 = 20 instead of the 24 that left.
    cx().ejecutar(QStringLiteral("UPDATE ProductosConversiones SET Unidad = 10 WHERE IdProducto = 'P1'"));
    const Fila antes = *fila(QStringLiteral("A1"), QStringLiteral("P1"));
    d.anular(doc::AjusteDeSalida, 1);
    EXPECT_EQ(fila(QStringLiteral("A1"), QStringLiteral("P1"))->Existencia - antes.Existencia, Cantidad(24));

    // A2 has no row for P1, so neither the save nor the void has anything to move, and neither may
    // create one. Adding the kind to the id gives every document its own.
    for (const int tipo : {doc::OrdenDeCompra, doc::ReciboDeMercancia, doc::AjusteDeEntrada, doc::SalidaDeAlmacen}) {
        SCOPED_TRACE(tipo);
        d.guardar(tipo, 10 + tipo, {{QStringLiteral("A2"), QStringLiteral("P1"), 3, 12}});
        d.anular(tipo, 10 + tipo);
        EXPECT_FALSE(fila(QStringLiteral("A2"), QStringLiteral("P1")));
    }
    // Without the conversion row of its purchase unit the product moves nothing either.
    cx().ejecutar(QStringLiteral("DELETE FROM ProductosConversiones WHERE IdProducto = 'P1'"));
    // This ledger is only asked a question and never applied, so it needs no transaction.
    LibroInventario libro(cx(), 1);
    EXPECT_FALSE(libro.lineaMueve(QStringLiteral("A1"), QStringLiteral("P1")));
    const Fila sinConversion = *fila(QStringLiteral("A1"), QStringLiteral("P1"));
    // The document itself still saves; were the product moving, these 3 at 12 would raise
    // Existencia by 36.
    d.guardar(doc::AjusteDeEntrada, 50, {{QStringLiteral("A1"), QStringLiteral("P1"), 3, 12}});
    EXPECT_EQ(fila(QStringLiteral("A1"), QStringLiteral("P1"))->Existencia, sinConversion.Existencia);
}

// Both amounts are at a unidad of 1, so they are base units already.
struct CasoRecibo {
    const char *nombre;
    int pedido, recibido;
    bool cerrar;
    int trasOrden; // after the receipt
};

TEST_P(LibroComprasPrueba, RecibirContraLaOrdenYCerrarla) {
    const CasoRecibo recibos[] = {
        {"parcial sin cerrar", 10, 4, false, 6},
        {"parcial y cerrada", 10, 4, true, 0},
        // More received than ordered: the close counts the pending as 0 and never raises TrasOrden.
        {"de mas y cerrada", 10, 12, true, 0},
        {"de mas sin cerrar", 10, 12, false, 0},
    };
    Documentos d(cx());
    int id = 0;
    for (const CasoRecibo &caso : recibos) {
        SCOPED_TRACE(caso.nombre);
        ponerTrasOrden(0);
        const int orden = ++id;
        d.guardar(doc::OrdenDeCompra, orden, {{QStringLiteral("A1"), QStringLiteral("P1"), caso.pedido, 1}});
        // The last value is the id escribirLineas gave to the order's first line: 11 for order 1,
        // 21 for order 2.
        const std::vector<LineaDelLibro> lineas{
            {QStringLiteral("A1"), QStringLiteral("P1"), caso.recibido, 1, orden * 10 + 1}};
        if (caso.cerrar)
            EXPECT_TRUE(d.recibirYCerrar(100 + id, lineas, orden));
        else
            d.guardar(doc::ReciboDeMercancia, 100 + id, lineas, orden);
        // Ordered 10 and received 4 leaves 6, and the close releases those 6 as well. With 12
        // received, TrasOrden stops at 0 instead of going to -2.
        EXPECT_EQ(fila(QStringLiteral("A1"), QStringLiteral("P1"))->TrasOrden, Cantidad(caso.trasOrden));
        const auto o = cx().primeraFila(
            QStringLiteral("SELECT RecibidoPor, RecibidoEn FROM Ordenes WHERE IdOrden = :o"), {{"o", orden}});
        EXPECT_EQ(o->value(0).toString(), caso.cerrar ? QStringLiteral("Admin") : QString());
        // Today is asked of the database, through the dialect of the engine under test, so that
        // the expected date does not rest on the clock of the test process.
        const QDate hoy = cx().valor(QStringLiteral("SELECT %1").arg(cx().dialecto().hoy())).toDate();
        EXPECT_EQ(o->value(1).toDate(), caso.cerrar ? hoy : QDate());
        // The received amount is kept in full, without a cap at what was ordered: 12 against an
        // order of 10 is stored as 12.
        EXPECT_EQ(Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT rCantidad FROM OrdenesDetalle WHERE "
                                                                 "IdOrden = :o"),
                                                  {{"o", orden}})),
                  Cantidad(caso.recibido));
    }
}

// A closed order is released once: a later receipt moves Existencia only, a second close finds it
// closed; voiding a receipt reopens it and gives back only that receipt's own lines.
TEST_P(LibroComprasPrueba, LaOrdenCerradaNoSeLiberaDosVeces) {
    Documentos d(cx());
    d.guardar(doc::OrdenDeCompra, 1, {{QStringLiteral("A1"), QStringLiteral("P1"), 10, 1}});
    // The 11 at the end of the line is the order line's id, 1 * 10 + 1, and only by coincidence
    // also the id of this receipt. TrasOrden goes 10 - 4 - 6 = 0.
    EXPECT_TRUE(d.recibirYCerrar(11, {{QStringLiteral("A1"), QStringLiteral("P1"), 4, 1, 11}}, 1));
    const Fila cerrada = *fila(QStringLiteral("A1"), QStringLiteral("P1"));
    EXPECT_EQ(cerrada.TrasOrden, Cantidad(0));
    // False because the first receipt already closed the order. If the order were released again,
    // or this line took its 3 off, the close would be counted twice.
    EXPECT_FALSE(d.recibirYCerrar(12, {{QStringLiteral("A1"), QStringLiteral("P1"), 3, 1, 11}}, 1));
    const Fila despues = *fila(QStringLiteral("A1"), QStringLiteral("P1"));
    EXPECT_EQ(despues.Existencia - cerrada.Existencia, Cantidad(3));
    EXPECT_EQ(despues.TrasOrden, Cantidad(0));
    // The void returns the 4 that this receipt brought in, not the 6 released by the close, so
    // TrasOrden goes from 0 to 4 and not to 10.
    d.anular(doc::ReciboDeMercancia, 11, 1);
    EXPECT_EQ(fila(QStringLiteral("A1"), QStringLiteral("P1"))->TrasOrden, Cantidad(4));
    EXPECT_TRUE(LibroInventario(cx(), 1).ordenAbierta(1, 1));
}

// A document of more rows than one statement writes, purchasing rows and rows a sale makes in one
// batch: every row moves by its own amount and only by it.
TEST_P(LibroComprasPrueba, UnDocumentoDeMilLineasMueveCadaFila) {
    constexpr int productos = 1000;
    cx().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, ConInventario, "
                                 "IdProductoUnidadDeCompra) WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 "
                                 "FROM n WHERE i < %1) SELECT 1, 'M' || i, 'M' || i, 1, 'Caja' FROM n")
                      .arg(productos));
    cx().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) "
                                 "SELECT 1, IdProducto, 'Caja', 12 FROM Productos WHERE IdProducto LIKE 'M%'"));
    // Only A1 gets rows. The sale creates those of A2, unlike the purchasing documents, which move
    // nothing where no row exists.
    cx().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, "
                                 "Reserva, TrasOrden) SELECT 1, 'A1', IdProducto, 7, 3, 0 FROM Productos WHERE "
                                 "IdProducto LIKE 'M%'"));
    {
        db::Transaccion t(cx());
        LibroInventario libro(cx(), 1);
        // The amounts vary with i so that a row given its neighbour's move would show. M1 orders 2
        // * 12 = 24 in A1 and sells 2 * 2 = 4 in A2; M2 orders 36 and sells 2.
        for (int i = 1; i <= productos; ++i) {
            const QString p = QStringLiteral("M%1").arg(i);
            libro.grabarLinea(doc::OrdenDeCompra, QStringLiteral("A1"), p, Cantidad(i % 3 + 1), Cantidad(12));
            libro.venta(QStringLiteral("A2"), p, Cantidad(i % 2 + 1), Cantidad(2), false);
        }
        // A single aplicar for the 2000 moves is the point of the test; applying inside the loop
        // would never fill more than one statement.
        libro.aplicar(Negativos::Permitir);
        t.confirmar();
    }
    int n = 0;
    for (QSqlQuery q = cx().ejecutar(QStringLiteral("SELECT IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden FROM "
                                                    "InventarioExistencias WHERE IdProducto LIKE 'M%'"));
         q.next(); ++n) {
        // The rows come back in no set order, so the number is taken from the product's name: M17
        // gives 17, and the expected amounts are worked out again from it.
        const int i = q.value(1).toString().mid(1).toInt();
        const bool orden = q.value(0).toString() == u"A1";
        SCOPED_TRACE(q.value(1).toString().toStdString());
        EXPECT_EQ(Dinero::desdeVariant(q.value(2)), Cantidad(orden ? 7 : -2 * (i % 2 + 1)));
        EXPECT_EQ(Dinero::desdeVariant(q.value(3)), Cantidad(orden ? 3 : 0));
        EXPECT_EQ(Dinero::desdeVariant(q.value(4)), Cantidad(orden ? 12 * (i % 3 + 1) : 0));
    }
    // The loop checks only the rows that exist; this count catches a row of A2 that was never
    // created.
    EXPECT_EQ(n, 2 * productos);
}

// Every workstation works its own orders and documents of every kind on the same twenty products.
TEST_P(LibroComprasPrueba, VariasEstacionesMuevenLosMismosProductosConTodosLosTipos) {
    // The other engine runs with half the stations; each still does all its steps.
    const int estaciones = GetParam() == db::Motor::PostgreSQL ? 8 : 4;
    constexpr int pasos = 40;
    QStringList productos;
    for (int i = 1; i <= 20; ++i)
        productos << QStringLiteral("Q%1").arg(i, 2, 10, QLatin1Char('0'));
    for (const QString &p : productos) {
        cx().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, ConInventario, "
                                     "IdProductoUnidadDeCompra) VALUES (1, :p, :p2, 1, 'Caja')"),
                      {{"p", p}, {"p2", p}});
        cx().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                     "Unidad) VALUES (1, :p, 'Caja', 6)"),
                      {{"p", p}});
        // High enough that no floor is ever reached: every move must show.
        cx().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                     "Existencia, Reserva, TrasOrden) VALUES (1, 'A1', :p, 100000, 100000, 100000)"),
                      {{"p", p}});
    }
    cx().ejecutar(QStringLiteral("UPDATE Companias SET ConReservaEnInventario = 1 WHERE IdCompania = 1"));
    // Built once the starting stock is in place and before any station moves it; the same object
    // is asked for differences after all of them end.
    const pruebas::ComprobarInvariantes invariantes(cx());

    const auto errores = pruebas::enEstaciones(base(), estaciones, [&](int e, db::Conexion &c) {
        // Each station has a fixed seed of its own, so its documents are the same in every run.
        // How the stations interleave is not.
        std::mt19937 azar(e + 7);
        // Orders and receipts move TrasOrden by the pending amount here, while the tests above use
        // the line-by-line way.
        Documentos d(c, true);
        // Three lines of 1 to 5, at a unidad of 6 or 1. With twenty products for all the stations
        // they often meet on the same row, and one document can hold the same product twice.
        auto lineas = [&] {
            std::vector<LineaDelLibro> r;
            for (int n = 0; n < 3; ++n)
                r.push_back(
                    {QStringLiteral("A1"), productos[int(azar() % 20)], int(azar() % 5) + 1, azar() % 2 ? 6 : 1});
            return r;
        };
        const int tipos[] = {doc::AjusteDeEntrada,   doc::AjusteDeSalida,  doc::DevolucionDeCompra,
                             doc::DevolucionDeVenta, doc::SalidaDeAlmacen, doc::ReciboDeMercancia};
        for (int i = 0; i < pasos; ++i) {
            // Gives each station its own range: station 0 uses 1000 to 1039 and station 1 starts
            // at 2000. Receipts against orders add 500, which keeps them clear of the receipts
            // that the default branch saves under id itself.
            const int id = 1000 * (e + 1) + i;
            switch (azar() % 4) {
            case 0: { // an order, modified, received in part, then closed, voided or left open
                const std::vector<LineaDelLibro> pedido = lineas();
                // Saved with other random lines and then modified to pedido, so the change can
                // swap products as well as amounts. The receipt is built from pedido, which is
                // what the order holds by then.
                d.guardar(doc::OrdenDeCompra, id, lineas());
                d.modificar(doc::OrdenDeCompra, id, pedido);
                std::vector<LineaDelLibro> recibido;
                // Receives from 1 up to the ordered amount of every line, never more. The link id
                // repeats the rule of escribirLineas, where positions count from 1, hence n + 1.
                for (int n = 0; n < int(pedido.size()); ++n)
                    recibido.push_back({pedido[n].almacen, pedido[n].producto, int(azar() % pedido[n].cantidad) + 1,
                                        pedido[n].unidad, id * 10 + n + 1});
                const int que = int(azar() % 3);
                if (que == 0)
                    d.recibirYCerrar(id + 500, recibido, id);
                else
                    d.guardar(doc::ReciboDeMercancia, id + 500, recibido, id);
                // The order is voided after goods were received against it, and the receipt stays
                // in force.
                if (que == 1) d.anular(doc::OrdenDeCompra, id);
                break;
            }
            // Documentos does not write sales, so header, lines and ledger moves are done here in
            // the same sequence and in one transaction.
            case 1: { // an invoice that reserves, then verified
                db::Transaccion t(c);
                c.ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, "
                                          "IdTransaccion, Status, VerificadoPor) VALUES (1, 1, 4, :t, 'A', 'Caja')"),
                           {{"t", id}});
                LibroInventario libro(c, 1);
                int n = 0;
                for (const LineaDelLibro &l : lineas()) {
                    c.ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                              "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, Cantidad, "
                                              "Unidad, vCantidad) VALUES (1, 1, 4, :t, :n, :a, :p, :q, :u, :v)"),
                               {{"t", id},
                                {"n", ++n},
                                {"a", l.almacen},
                                {"p", l.producto},
                                {"q", l.cantidad},
                                {"u", l.unidad},
                                {"v", l.cantidad}});
                    // The sale gets the quantity and its factor. The verification gets cantidad
                    // alone, the same number stored in vCantidad, so the whole line is verified at
                    // once.
                    libro.venta(l.almacen, l.producto, Cantidad(l.cantidad), Cantidad(l.unidad), true);
                    libro.verificarLinea(l.almacen, l.producto, Cantidad(l.cantidad));
                }
                libro.aplicar(Negativos::Permitir);
                t.confirmar();
                break;
            }
            // Takes two of the four draws. The two chances below are independent, so a document
            // can be modified and then voided. Receipts saved here have no order.
            default: { // a stock document, sometimes modified or voided
                const int tipo = tipos[azar() % std::size(tipos)];
                d.guardar(tipo, id, lineas());
                if (azar() % 3 == 0) d.modificar(tipo, id, lineas());
                if (azar() % 3 == 0) d.anular(tipo, id);
            }
            }
        }
    });
    // Stops the test if any station failed, since the comparison below means little when part of
    // the work was cut short.
    ASSERT_EQ(errores, std::vector<std::string>{});
    // An empty list means that no move was lost or applied twice among the stations, as far as the
    // invariants can tell.
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
}

// Runs every test of the fixture once per engine; GetParam gives the one in use.
VELMAR_EN_AMBOS_MOTORES(LibroComprasPrueba);
