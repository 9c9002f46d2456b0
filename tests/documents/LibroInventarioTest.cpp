// The stock ledger: sales, their modification and void in base units, the reservation rule, rows
// made for warehouses without one, refusals that leave nothing behind, and many workstations
// moving the same products at once.
#include "LibroInventario.h"
#include "BaseDePrueba.h"
#include "ComprobarInvariantes.h"
#include "FilasDeTrabajo.h"

#include <QSqlQuery>
#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace velmar;

namespace {

// Document type of each sale saved here. The serials test also spells it as a literal 4 in its
// query and expected strings, so a change here has to reach those too.
constexpr int factura = 4;

// A sale line as entered: cantidad counts packs of unidad base units, so 2 of 12 moves 24 units of
// stock and a unidad of 0 moves none.
struct Linea {
    QString almacen, producto;
    int cantidad, unidad;
};

// Writes only the detail row. Stock moves separately through LibroInventario, so a caller that
// skips venta leaves the saved lines and the stock disagreeing. It opens no transaction and
// belongs to whichever one the caller holds.
void insertarLinea(db::Conexion &c, int id, int detalle, const Linea &l) {
    c.ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                              "IdTransaccionDetalle, IdAlmacen, IdProducto, Cantidad, Unidad) VALUES (1, 1, :d, :t, "
                              ":n, :a, :p, :q, :u)"),
               {{"d", factura},
                {"t", id},
                {"n", detalle},
                {"a", l.almacen},
                {"p", l.producto},
                {"q", l.cantidad},
                {"u", l.unidad}});
}

// A sale saved as the invoice saves it: header, lines and their stock in one transaction.
void guardarFactura(db::Conexion &c, int id, const std::vector<Linea> &lineas, std::optional<int> link, bool reserva,
                    Negativos negativos) {
    db::Transaccion t(c);
    // An empty link is bound as a null QVariant and stored as NULL, which marks a sale that comes
    // from no other document.
    c.ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                              "IdDocumentoLink, Status) VALUES (1, 1, :d, :t, :link, 'A')"),
               {{"d", factura}, {"t", id}, {"link", link ? QVariant(*link) : QVariant()}});
    LibroInventario libro(c, 1);
    int detalle = 0;
    for (const Linea &l : lineas) {
        insertarLinea(c, id, ++detalle, l);
        // Only queues the movement; the stock rows are untouched until aplicar.
        libro.venta(l.almacen, l.producto, Cantidad(l.cantidad), Cantidad(l.unidad), reserva);
    }
    // Has to come before confirmar. When Rechazar makes it throw ExistenciaInsuficiente, confirmar
    // is skipped and t is destroyed unconfirmed, taking the header and lines inserted above with
    // it.
    libro.aplicar(negativos);
    t.confirmar();
}

int entero(const QVariant &v) { return int(Dinero::desdeVariant(v).aDouble()); }

// Company and branch have to match the 1, 1 written into every statement here, or the work rows
// would be loaded for a different document.
Sesion sesion() {
    Sesion s;
    s.Usuario = QStringLiteral("Admin");
    s.IdCompania = 1;
    s.IdSucursal = 1;
    return s;
}

// The saved sale loaded into work rows, its first line given a new quantity, and saved again: the
// saved lines given back, then replaced by the work lines, the changed ones moving stock.
void modificarFactura(db::Conexion &c, int id, int nuevaCantidad, bool reserva, Negativos negativos) {
    FilasDeTrabajo trabajo(c, sesion());
    // w is the number of the work rows, distinct from the saved id. Loading and editing them
    // happen before t opens, so a refused save does not roll them back.
    const int w = trabajo.cargarDocumento(factura, id);
    // eCantidad = 1 marks the line as changed. The loop below sells again only marked lines, so a
    // new Cantidad without the mark would be saved without moving stock.
    c.ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = :q, eCantidad = 1 WHERE IdCompania = 1 "
                              "AND IdSucursal = 1 AND IdTransaccion = :w AND IdTransaccionDetalle = 1"),
               {{"q", nuevaCantidad}, {"w", w}});
    db::Transaccion t(c);
    LibroInventario libro(c, 1);
    // Receives only the document's keys, so it needs the saved lines still in place and must
    // precede the DELETE. For 5 changed to 3, the 5 go back and 3 are sold, leaving the row 3
    // below its level before the invoice.
    libro.revertirVenta(1, factura, id, w, reserva);
    c.ejecutar(QStringLiteral("DELETE FROM TransaccionesDetalle WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                              "IdDocumento = :d AND IdTransaccion = :t"),
               {{"d", factura}, {"t", id}});
    int detalle = 0;
    // Ordering by IdTransaccionDetalle keeps the lines in their saved sequence while detalle
    // renumbers them from 1.
    for (QSqlQuery q = c.ejecutar(QStringLiteral("SELECT IdAlmacen, IdProducto, Cantidad, Unidad, eCantidad FROM "
                                                 "TransaccionesDetalleTemp WHERE IdTransaccion = :w ORDER BY "
                                                 "IdTransaccionDetalle"),
                                  {{"w", w}});
         q.next();) {
        const Linea l{q.value(0).toString(), q.value(1).toString(), entero(q.value(2)), entero(q.value(3))};
        insertarLinea(c, id, ++detalle, l);
        // An unmarked line is written back to the document but not sold again, since its stock
        // already left with the first save.
        if (q.value(4).toInt() != 0)
            libro.venta(l.almacen, l.producto, Cantidad(l.cantidad), Cantidad(l.unidad), reserva);
    }
    libro.aplicar(negativos);
    t.confirmar();
    trabajo.borrar();
}

// Voids by giving the stock back and then keeping the document with Status 'N' and its lines at 0.
// The order matters: revertirVenta gets no quantities from the caller, so zeroing the lines first
// would leave nothing to return.
void anularFactura(db::Conexion &c, int id, bool reserva) {
    db::Transaccion t(c);
    LibroInventario libro(c, 1);
    libro.revertirVenta(1, factura, id, std::nullopt, reserva);
    libro.aplicar(Negativos::Permitir);
    c.ejecutar(QStringLiteral("UPDATE Transacciones SET Status = 'N' WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                              "IdDocumento = :d AND IdTransaccion = :t"),
               {{"d", factura}, {"t", id}});
    c.ejecutar(QStringLiteral("UPDATE TransaccionesDetalle SET Cantidad = 0 WHERE IdCompania = 1 AND IdSucursal = 1 "
                              "AND IdDocumento = :d AND IdTransaccion = :t"),
               {{"d", factura}, {"t", id}});
    t.confirmar();
}

class LibroInventarioPrueba : public pruebas::PruebaConBase {
protected:
    pruebas::Contenido contenido() const override { return pruebas::Contenido::Completa; }
    void SetUp() override {
        PruebaConBase::SetUp();
        // A skip or fatal assertion inside the parent's SetUp returns only from that function, so
        // this one still runs and must stop before using cx() without a database.
        if (!base_) return;
        cx().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, ConInventario) "
                                     "VALUES (1, 'P1', 'Nevera', 1), (1, 'P2', 'Estufa', 1)"));
        // The tests depend on these amounts: P1 has 100 units to sell, P2 only 2 so that it runs
        // short, and warehouse A2 deliberately has no rows.
        cx().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                     "Existencia, Reserva, TrasOrden) VALUES (1, 'A1', 'P1', 100, 0, 0), "
                                     "(1, 'A1', 'P2', 2, 0, 0)"));
    }
    // Changes only the company's setting. The helpers take reserva as a separate argument, so a
    // test has to keep the two in agreement for the invariant check to hold.
    void conReserva(bool si) {
        cx().ejecutar(QStringLiteral("UPDATE Companias SET ConReservaEnInventario = :r WHERE IdCompania = 1"),
                      {{"r", si ? 1 : 0}});
    }
    // Existencia and Reserva of a row; nullopt when it has none.
    std::optional<std::pair<Cantidad, Cantidad>> fila(const QString &almacen, const QString &producto) {
        const auto r = cx().primeraFila(QStringLiteral("SELECT Existencia, Reserva FROM InventarioExistencias WHERE "
                                                       "IdCompania = 1 AND IdAlmacen = :a AND IdProducto = :p"),
                                        {{"a", almacen}, {"p", producto}});
        // A missing row is kept apart from a row holding zero, because the refusal tests check
        // that no row was created.
        if (!r) return std::nullopt;
        return std::pair{Dinero::desdeVariant(r->value(0)), Dinero::desdeVariant(r->value(1))};
    }
};

// One sale, optionally modified or voided afterwards. existencia and reserva are the net change
// once all of that is done, not the effect of the sale alone.
struct Caso {
    const char *nombre;
    bool conReserva;
    std::optional<int> idDocumentoLink;
    const char *almacen; // A1 has a row for P1, A2 none
    int cantidad, unidad;
    std::optional<int> nuevaCantidad; // modified to
    bool anular;
    int existencia, reserva; // change of the row
};

constexpr int conduce = 15;
// The cases share one database and run in order, so balances carry over. The first five on A1 take
// P1 from 100 to 22 (24 three times, 3 twice); the voided sales then pass through -2 before
// returning to 22, which Negativos::Permitir lets them do. The A2 case has to be the first to
// touch that warehouse to prove the row gets made.
const Caso casos[] = {
    {"dos cajas de doce", false, {}, "A1", 2, 12, {}, false, -24, 0},
    {"dos cajas de doce reservadas", true, {}, "A1", 2, 12, {}, false, -24, 24},
    {"desde un conduce no reserva", true, conduce, "A1", 2, 12, {}, false, -24, 0},
    {"modificar de 5 a 3", false, {}, "A1", 5, 1, 3, false, -3, 0},
    {"modificar de 5 a 3 reservadas", true, {}, "A1", 5, 1, 3, false, -3, 3},
    {"almacen sin fila recibe una", false, {}, "A2", 2, 12, {}, false, -24, 0},
    {"anular devuelve todo", true, {}, "A1", 2, 12, {}, true, 0, 0},
    {"anular desde un conduce deja la reserva", true, conduce, "A1", 2, 12, {}, true, 0, 0},
    {"factor sin fijar no mueve", false, {}, "A1", 2, 0, {}, false, 0, 0},
};

} // namespace

TEST_P(LibroInventarioPrueba, CadaMovimientoCambiaSuFilaEnUnidadesBase) {
    // Incremented before each use, so the cases save invoices 101 onward and never collide on a
    // key.
    int id = 100;
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        conReserva(caso.conReserva);
        // Recorded after the switch: the checker reads every saved sale under the current setting.
        const pruebas::ComprobarInvariantes invariantes(cx());
        const QString almacen = QLatin1String(caso.almacen);
        // A warehouse without a row starts from zero, so the 24 units sold from A2 read as a
        // change of -24.
        const auto antes = fila(almacen, QStringLiteral("P1")).value_or(std::pair<Cantidad, Cantidad>{});
        // Reserves only when the setting is on and the sale has no link: the case linked to 15
        // expects its reserve to stay at 0 with the setting on.
        const bool reserva = ventaReserva(caso.conReserva, caso.idDocumentoLink);
        guardarFactura(cx(), ++id, {{almacen, QStringLiteral("P1"), caso.cantidad, caso.unidad}}, caso.idDocumentoLink,
                       reserva, Negativos::Permitir);
        if (caso.nuevaCantidad) modificarFactura(cx(), id, *caso.nuevaCantidad, reserva, Negativos::Permitir);
        if (caso.anular) anularFactura(cx(), id, reserva);
        const auto despues = fila(almacen, QStringLiteral("P1"));
        // Fatal because the lines below dereference despues; for A2 it also proves that the sale
        // created the row.
        ASSERT_TRUE(despues);
        EXPECT_EQ(despues->first - antes.first, Cantidad(caso.existencia));
        EXPECT_EQ(despues->second - antes.second, Cantidad(caso.reserva));
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
    }
}

TEST_P(LibroInventarioPrueba, SinNegativosLaVentaQueNoCabeNoDejaNada) {
    guardarFactura(cx(), 50, {{QStringLiteral("A1"), QStringLiteral("P2"), 2, 1}}, {}, false, Negativos::Permitir);
    // The sale above took P2 to 0. Putting 2 back leaves 2 on hand plus 2 held by invoice 50, the
    // figures the messages below rely on. The checker is built afterwards so that this manual edit
    // belongs to its starting point.
    cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 2 WHERE IdProducto = 'P2'"));
    const pruebas::ComprobarInvariantes invariantes(cx());
    struct {
        const char *nombre;
        std::function<void()> grabar;
    } const intentos[] = {
        // P1 comes first in the ledger's order and is written before P2 is refused.
        {"nueva",
         [&] {
             guardarFactura(cx(), 60,
                            {{QStringLiteral("A1"), QStringLiteral("P2"), 5, 1},
                             {QStringLiteral("A1"), QStringLiteral("P1"), 1, 1}},
                            {}, false, Negativos::Rechazar);
         }},
        // The saved 2 units count as stock of the document being modified: 2 on hand plus 2 saved.
        {"modificada", [&] { modificarFactura(cx(), 50, 5, false, Negativos::Rechazar); }},
        // A warehouse without a row holds nothing, and gets no row from a refused sale.
        {"almacen sin fila",
         [&] {
             guardarFactura(cx(), 60, {{QStringLiteral("A2"), QStringLiteral("P2"), 1, 1}}, {}, false,
                            Negativos::Rechazar);
         }},
    };
    // Matched to intentos by position, and the loop bound of 3 covers both arrays, so a new
    // attempt needs changes in all three places.
    const QString mensajes[] = {
        QStringLiteral("La existencia 2 actual del producto Estufa es menor a la cantidad 5 especificada en esta "
                       "transacción!"),
        QStringLiteral("La existencia 4 actual del producto Estufa es menor a la cantidad 5 especificada en esta "
                       "transacción!"),
        QStringLiteral("La existencia 0 actual del producto Estufa es menor a la cantidad 1 especificada en esta "
                       "transacción!")};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(intentos[i].nombre);
        // Stays empty if nothing is thrown, so a sale wrongly accepted fails the comparison with
        // the expected message.
        QString mensaje;
        try {
            intentos[i].grabar();
        } catch (const ExistenciaInsuficiente &e) { mensaje = e.mensaje(); }
        EXPECT_EQ(mensaje, mensajes[i]);
        EXPECT_FALSE(cx().enTransaccion());
        // P1 was already lowered to 99 within the refused sale; 100 shows that the rollback undid
        // that write.
        EXPECT_EQ(fila(QStringLiteral("A1"), QStringLiteral("P1"))->first, Cantidad(100));
        EXPECT_EQ(fila(QStringLiteral("A1"), QStringLiteral("P2"))->first, Cantidad(2));
        EXPECT_FALSE(fila(QStringLiteral("A2"), QStringLiteral("P2")));
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdTransaccion = 60")).toInt(), 0);
        // The refused modification had already deleted the lines of invoice 50 and inserted one of
        // 5; a sum of 2 shows the original line is back.
        EXPECT_EQ(entero(cx().valor(
                      QStringLiteral("SELECT SUM(Cantidad) FROM TransaccionesDetalle WHERE IdTransaccion = 50"))),
                  2);
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
    }
}

TEST_P(LibroInventarioPrueba, LaPreguntaPreviaVeLosMismosFaltantesSinEscribir) {
    LibroInventario libro(cx(), 1);
    // Queued out of order on purpose. The shortages come back by product before warehouse, so P1
    // in A2 precedes P2 in A1, and P1 in A1 is not listed because its 100 units cover the 12.
    libro.venta(QStringLiteral("A2"), QStringLiteral("P1"), Cantidad(1), Cantidad(12), false);
    libro.venta(QStringLiteral("A1"), QStringLiteral("P2"), Cantidad(1), Cantidad(12), false);
    libro.venta(QStringLiteral("A1"), QStringLiteral("P1"), Cantidad(1), Cantidad(12), false);
    QStringList mensajes;
    for (const Faltante &f : libro.faltantes())
        mensajes << f.mensaje();
    EXPECT_EQ(mensajes, QStringList({QStringLiteral("La existencia 0 actual del producto Nevera es menor a la cantidad "
                                                    "12 especificada en esta transacción!"),
                                     QStringLiteral("La existencia 2 actual del producto Estufa es menor a la cantidad "
                                                    "12 especificada en esta transacción!")}));
    EXPECT_EQ(fila(QStringLiteral("A1"), QStringLiteral("P2"))->first, Cantidad(2));
    EXPECT_FALSE(fila(QStringLiteral("A2"), QStringLiteral("P1")));
    // The queue stays for the save itself.
    EXPECT_THROW(libro.aplicar(Negativos::Rechazar), ExistenciaInsuficiente);
}

TEST_P(LibroInventarioPrueba, LosSerialesDelDocumentoSonLosDeSusFilasDeTrabajo) {
    guardarFactura(cx(), 70, {{QStringLiteral("A1"), QStringLiteral("P1"), 2, 1}}, {}, false, Negativos::Permitir);
    // The filter on document 4 leaves out the entry rows saved under document 2, which carry the
    // same serials.
    auto seriales = [&] {
        QStringList r;
        for (QSqlQuery q = cx().ejecutar(QStringLiteral("SELECT IdDocumento, IdTransaccion, Serial, Referencia FROM "
                                                        "MovimientosSeriales WHERE IdDocumento = 4 ORDER BY Serial"));
             q.next();)
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toString(), q.value(3).toString());
        return r;
    };
    // Work rows carry their own document and transaction numbers; the expected strings show
    // grabarSeriales saving them under 4 and 70 while keeping the Referencia.
    auto trabajo = [&](int w, const char *serial) {
        cx().ejecutar(QStringLiteral("INSERT INTO MovimientosSerialesTemp (IdCompania, IdSucursal, IdTransaccion, "
                                     "IdDocumento, IdProducto, Serial, Referencia) VALUES (1, 1, :w, 27, 'P1', :n, "
                                     "'Garantía')"),
                      {{"w", w}, {"n", QString::fromUtf8(serial)}});
    };
    // In stock first, as a sale re-checks what it takes out.
    cx().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                 "Status) VALUES (1, 1, 2, 1, 'A')"));
    cx().ejecutar(QStringLiteral("INSERT INTO MovimientosSeriales (IdCompania, IdSucursal, IdTransaccion, IdDocumento, "
                                 "IdProducto, Serial) VALUES (1, 1, 1, 2, 'P1', 'SN-1'), (1, 1, 1, 2, 'P1', 'SN-2')"));
    LibroInventario libro(cx(), 1);
    trabajo(500, "SN-1");
    trabajo(500, "SN-2");
    trabajo(501, "SN-9"); // another window's work rows
    libro.grabarSeriales(1, factura, 70, 500);
    EXPECT_EQ(seriales(), QStringList({QStringLiteral("4 70 SN-1 Garantía"), QStringLiteral("4 70 SN-2 Garantía")}));
    cx().ejecutar(QStringLiteral("DELETE FROM MovimientosSerialesTemp WHERE Serial = 'SN-1'"));
    // Saving again replaces the document's serials instead of adding to them: SN-1, gone from the
    // work rows, must also leave the saved ones.
    libro.grabarSeriales(1, factura, 70, 500);
    EXPECT_EQ(seriales(), QStringList({QStringLiteral("4 70 SN-2 Garantía")}));
    libro.quitarSeriales(1, factura, 70);
    EXPECT_EQ(seriales(), QStringList());
}

// Every workstation sells, and now and then voids, the same products from two warehouses (the
// second without rows at first), listing each sale's lines in its own random order.
TEST_P(LibroInventarioPrueba, VariasEstacionesVendenLosMismosProductosALaVez) {
    const int estaciones = GetParam() == db::Motor::PostgreSQL ? 8 : 4;
    constexpr int ventas = 60;
    const QStringList productos{QStringLiteral("P1"), QStringLiteral("P2"), QStringLiteral("P3"), QStringLiteral("P4"),
                                QStringLiteral("P5")};
    cx().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, ConInventario) "
                                 "VALUES (1, 'P3', 'Horno', 1), (1, 'P4', 'Lavadora', 1), (1, 'P5', 'Secadora', 1)"));
    conReserva(true);
    const auto inicio = pruebas::ComprobarInvariantes::existencias(cx());
    const pruebas::ComprobarInvariantes invariantes(cx());

    using Vendido = std::map<std::pair<QString, QString>, Cantidad>;
    // One map per workstation, sized before they start. Each writes only to its own element, so no
    // lock is needed.
    std::vector<Vendido> vendido(estaciones);
    const auto errores = pruebas::enEstaciones(base(), estaciones, [&](int e, db::Conexion &c) {
        // Seeding with the station number makes each station's sales repeatable between runs; how
        // the stations interleave still varies.
        std::mt19937 azar(e);
        for (int i = 0; i < ventas; ++i) {
            std::vector<Linea> lineas;
            for (const QString &p : productos)
                for (const char *a : {"A1", "A2"})
                    lineas.push_back({QLatin1String(a), p, int(azar() % 3) + 1, azar() % 2 ? 12 : 1});
            // Shuffling the 10 warehouse and product pairs and keeping 4 gives distinct pairs in
            // random order. Two sales can thus name the same rows in opposite orders, which would
            // invite deadlocks if rows were locked in line order.
            std::shuffle(lineas.begin(), lineas.end(), azar);
            lineas.resize(4);
            // Station 0 uses 1000 to 1059, station 1 uses 2000 to 2059 and so on; the ranges stay
            // apart while ventas is at most 1000.
            const int id = 1000 * (e + 1) + i;
            guardarFactura(c, id, lineas, {}, true, Negativos::Permitir);
            // Voids every fifth sale, 12 of the 60. Those are left out of vendido because their
            // net effect on stock and reserve must be zero.
            if (i % 5 == 4)
                anularFactura(c, id, true);
            else
                for (const Linea &l : lineas)
                    vendido[e][{l.almacen, l.producto}] += Cantidad(l.cantidad * l.unidad);
        }
    });
    // Fatal, since after a failed sale vendido would no longer describe what was saved.
    ASSERT_EQ(errores, std::vector<std::string>{});

    Vendido total;
    for (const Vendido &v : vendido)
        for (const auto &[clave, q] : v)
            total[clave] += q;
    const auto final = pruebas::ComprobarInvariantes::existencias(cx());
    for (const auto &[clave, q] : total) {
        const pruebas::ComprobarInvariantes::Clave k{1, clave.first, clave.second};
        // Pairs without a row at the start, such as those in A2, count from zero.
        const auto antes = inicio.count(k) ? inicio.at(k) : pruebas::ComprobarInvariantes::Totales{};
        ASSERT_TRUE(final.count(k)) << clave.first.toStdString() << '/' << clave.second.toStdString();
        // An update lost between two stations would leave Existencia above this figure and Reserva
        // below the next one.
        EXPECT_EQ(final.at(k).Existencia, antes.Existencia - q);
        EXPECT_EQ(final.at(k).Reserva, antes.Reserva + q);
    }
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
}

VELMAR_EN_AMBOS_MOTORES(LibroInventarioPrueba);
