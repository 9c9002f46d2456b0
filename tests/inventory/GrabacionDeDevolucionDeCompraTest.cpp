// The purchase return's writes without a window: the stock sent back, the supplier credit and its
// question, the edit and the void with the credit's applied part, the checks, and the import of a
// goods receipt.
#include "GrabacionDeDevolucionDeCompra.h"
#include "BaseDePrueba.h"
#include "ComprobarInvariantes.h"
#include "Contadores.h"
#include "EstadoDeDocumento.h"
#include "FilasDeTrabajo.h"
#include "InvariantesCuentas.h"
#include "LibroCuentas.h"
#include "LineaDePrueba.h"
#include "MensajesDePrueba.h"
#include "PrecioDeCompra.h"
#include "ProductosDeCompra.h"
#include "SesionDeVentas.h"

#include <QDate>
#include <QSqlRecord>
#include <chrono>
#include <gtest/gtest.h>
#include <latch>
#include <thread>

using namespace velmar;
using namespace velmar::pruebas;
using G = GrabacionDeDevolucionDeCompra;

namespace {

// The refusal for voiding a return whose credit has already been partly used. The table below
// compares it with the whole list of messages shown, so the text has to match character for
// character.
const QString noAplicado =
    QStringLiteral("No es posible anular este documento, debido que el mismo posee aplicaciones.");

// Fixture for the database tests. SetUp seeds products, counters, a supplier and a term; trabajo()
// types a return into the work rows, grabar() saves it, and existencia() and credito() read back
// the two effects a save has outside the return itself: the stock and the supplier credit. The
// fixed numbers expected by the tests (57, 301, 100 units) come from this seed.
class GrabarDevolucionDeCompra : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Completa; }
    void SetUp() override {
        PruebaConBase::SetUp();
        // With no database there is nothing to seed, and the statements below all need the
        // connection.
        if (!base_) return;
        // P3 is the product whose stock the tests follow: 100 units on hand, bought in boxes of
        // 12, so one box moves 12 units. P2 is a service and leaves the stock alone.
        agregarProductosDeCompra(cx(), {{"P3", "Tornillo", "Caja", 12, "9", "3", "5", true, "100"},
                                        {"P2", "Servicio", "Unidad", 1, "0", "1", "1", false}});
        // Document 22 is the purchase return and its counter stands at 56, so the first return
        // saved gets 57. The refusal test relies on the same 56 to show that no number was used
        // up.
        cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 56, Inc = 1 WHERE IdCompania = 1 AND "
                                     "IdSucursal = 1 AND IdDocumento = 22"));
        // Document 14 is the supplier credit a return generates. Its own counter stands at 300, so
        // the first credit is 301 and cannot be confused with the return's number.
        cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 300, Inc = 1 WHERE IdCompania = 1 AND "
                                     "IdSucursal = 1 AND IdDocumento = 14"));
        cx().ejecutar(
            QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) VALUES "
                           "(1, 'S1', 'Suplidor uno', 'LOCAL')"));
        // The term's 30 days are what the credit's due date is checked against, and its name is
        // what grabar() passes as the typed term.
        cx().ejecutar(QStringLiteral("INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, "
                                     "Cuotas) VALUES (1, 'T30', '30 dias', 30, 1)"));
    }
    Sesion sesion() const { return sesionDeVentas(); }
    G grabacion() { return G(cx(), sesion()); }

    // A return typed into fresh work rows: the supplier, its lines (P3 in boxes of 12 by default)
    // and the total the window would have summed.
    int trabajo(FilasDeTrabajo &f, const QString &suplidor, std::vector<QHash<QString, QVariant>> lineas,
                const char *total) {
        // The work id comes from the work rows, and everything typed afterwards is keyed by it.
        // The fixed date lets the import test see that the return's date is not replaced by the
        // receipt's.
        const int w = f.nuevoDocumento(G::IdDocumento, QDateTime(QDate(2026, 5, 4), QTime(0, 0)));
        cx().ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET IdContacto = :su, ContactoNombre = 'Suplidor', "
                                     "IdTermino = 'T30', TotalGeneral = :t WHERE IdTransaccion = :w"),
                      {{"su", suplidor}, {"t", v(d(total))}, {"w", w}});
        int n = 0;
        // Each line is taken by copy because its detail id is added here. Ids run from 1 in the
        // order the lines are given, so callers leave them out.
        for (auto l : lineas) {
            l.insert(QStringLiteral("IdTransaccionDetalle"), ++n);
            f.guardarLinea(G::IdDocumento, l);
        }
        return w;
    }
    // Saves work id w. An empty guardado means a new return; otherwise it is the id of the saved
    // return that these work rows replace. Currency and term are always filled in here, so a test
    // that needs them blank has to call the class directly.
    ResultadoDeDevolucionDeCompra grabar(int w, std::optional<int> guardado = std::nullopt) {
        return grabacion().grabar({w, guardado, QStringLiteral("RD"), QStringLiteral("30 dias")});
    }
    // The balance of P3 in warehouse 01, counted in units and not in boxes: a return of 2 boxes of
    // 12 lowers it by 24.
    Dinero existencia() {
        return Dinero::desdeVariant(
            cx().valor(QStringLiteral("SELECT Existencia FROM InventarioExistencias WHERE IdCompania = 1 AND IdAlmacen "
                                      "= '01' AND IdProducto = 'P3'")));
    }
    // Reads the credit with the given id, or nothing if there is none. Callers pick the columns by
    // position: 0 amount, 1 paid, 2 reference, 3 date, 4 due date, 5 status, 6 supplier, 7 and 8
    // the links, 9 number. A new column must go at the end or those checks will read the wrong
    // one.
    std::optional<QSqlRecord> credito(int id) {
        return cx().primeraFila(
            QStringLiteral("SELECT Monto, TotalPagado, Referencia, Fecha, FechaVencimiento, Status, "
                           "IdSuplidor, IdTransaccionLink, IdDocumentoLink, Numero FROM "
                           "CxpTransacciones WHERE IdCompania = 1 AND IdDocumento = 14 AND "
                           "IdCxpTransaccion = :id"),
            {{"id", id}});
    }
};

} // namespace

// Checks the line arithmetic alone, without a database. The discount is taken on quantity times
// cost and the tax on what remains: 60 × 2 = 120, less 10 % is 108, 18 % of that is 19.44, and the
// total is 127.44.
TEST(LineaDeDevolucionDeCompra, DescuentoSobreElTotalEImpuestoDelEncabezado) {
    struct Caso {
        const char *nombre, *valor;
        int cantidad;
        const char *pctDescuento;
        bool conImpuesto;
        const char *descuento, *impuesto, *total;
    } const casos[] = {
        {"caja de 12 a 5 con 10 % y 18 %", "60", 2, "10", true, "12", "19.44", "127.44"},
        {"sin impuesto", "60", 2, "10", false, "12", "0", "108"},
        {"a cuatro decimales", "0.3333", 3, "0", true, "0", "0.18", "1.1799"},
    };
    // The last case pins the rounding: 0.3333 × 3 = 0.9999, whose 18 % is 0.179982 and is kept as
    // 0.18 at four decimals, giving a total of 1.1799.
    for (const Caso &c : casos) {
        precioDeCompra::LineaDeCompra l;
        l.FOB = d(c.valor);
        l.Cantidad = Dinero(c.cantidad);
        l.PctDescuento = d(c.pctDescuento);
        l.ConImpuesto = c.conImpuesto;
        // The rate is an argument because it belongs to the header; the line only says whether it
        // is taxed. In the second case the same 18 is passed and the tax is still 0.
        const auto r = precioDeCompra::calcularDevolucion(l, Dinero(18));
        EXPECT_EQ(r.Valor, d(c.valor)) << c.nombre << ": the cost stays the line's";
        EXPECT_EQ(r.Descuento, d(c.descuento)) << c.nombre;
        EXPECT_EQ(r.Impuesto, d(c.impuesto)) << c.nombre;
        EXPECT_EQ(r.Total, d(c.total)) << c.nombre;
    }
}

// Follows one return through its whole life: saved, its credit offered, edited down to one box,
// voided, and voided again. Each stage works on the return and credit left by the one before, so
// the stages cannot be reordered.
TEST_P(GrabarDevolucionDeCompra, CreditoExistenciaEdicionYAnulacion) {
    MensajesDePrueba mensajes;
    mensajes.respuestas = {QMessageBox::Yes};
    // Built before the first write and asked for its differences at the very end, so it covers the
    // save, the edit and both voids together.
    ComprobarInvariantes invariantes(cx());
    const Dinero inicio = existencia();
    FilasDeTrabajo f(cx(), sesion());
    const int w = trabajo(f, QStringLiteral("S1"), {lineaDePrueba("P3", 2, "Caja", 12, "750")}, "1500");
    const auto r = grabar(w);
    ASSERT_TRUE(r.grabado) << r.rechazo.toStdString();
    EXPECT_EQ(r.Numero, 57);
    EXPECT_EQ(r.IdTransaccion, w) << "a new return keeps its work id";
    EXPECT_EQ(existencia(), inicio - Dinero(24));

    const auto c = credito(r.IdCredito);
    ASSERT_TRUE(c);
    EXPECT_EQ(Dinero::desdeVariant(c->value(0)), Dinero(1500));
    EXPECT_EQ(Dinero::desdeVariant(c->value(1)), Dinero());
    EXPECT_EQ(c->value(2).toString(), QStringLiteral("Devolución no.57"));
    // The due date is counted from the credit's own date, not from today: the 30 days of term T30.
    EXPECT_EQ(c->value(4).toDateTime().date(), c->value(3).toDateTime().date().addDays(30));
    EXPECT_EQ(c->value(5).toString(), QStringLiteral("A"));
    EXPECT_EQ(c->value(6).toString(), QStringLiteral("S1"));
    EXPECT_EQ(c->value(7).toInt(), r.IdTransaccion);
    // The credit points back to its return through the transaction id alone; the document link
    // stays null. Code that looks for the credit from the return cannot count on both links being
    // filled.
    EXPECT_TRUE(c->value(8).isNull());
    EXPECT_EQ(c->value(9).toInt(), 301);
    EXPECT_EQ(r.NumeroCredito, 301);
    // A fresh credit is entirely unapplied: nothing paid and no detail row. Only a later
    // application to the supplier's invoices uses it up.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxpTransaccionesDetalle WHERE IdCxpTransaccion = :id"),
                         {{"id", r.IdCredito}})
                  .toInt(),
              0)
        << "no application row";

    int abierto = 0;
    // The question is a step of its own, fed with the result of the save. The callback stands in
    // for opening the credit's window and receives its number, 301, not its id.
    G::ofrecerCredito(r, [&abierto](int numero) { abierto = numero; });
    EXPECT_EQ(mensajes.textos().last(), QStringLiteral("Se ha generado el crédito no. 301\r\nDesea aplicar el mismo."));
    EXPECT_EQ(abierto, 301) << "Yes hands the credit's number over";

    // Loaded under a fresh work id and lowered to one box.
    FilasDeTrabajo edicion(cx(), sesion());
    // Loading copies the saved return into work rows under another id. From here w2 names the copy
    // being edited and r.IdTransaccion the saved return, and the save needs both.
    const int w2 = edicion.cargarDocumento(G::IdDocumento, r.IdTransaccion);
    EXPECT_NE(w2, r.IdTransaccion);
    cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = 1 WHERE IdTransaccion = :w"),
                  {{"w", w2}});
    cx().ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET TotalGeneral = 750 WHERE IdTransaccion = :w"),
                  {{"w", w2}});
    const auto e = grabar(w2, r.IdTransaccion);
    ASSERT_TRUE(e.grabado) << e.rechazo.toStdString();
    EXPECT_EQ(e.Numero, 57) << "an edit keeps its number";
    // The edit reuses the credit it already had, which is why the amount is read below through the
    // id from the first save.
    EXPECT_FALSE(e.creditoNuevo);
    // The edit replaces the earlier movement instead of adding to it: the balance is 12 below the
    // start, not 24 + 12 = 36.
    EXPECT_EQ(existencia(), inicio - Dinero(12));
    EXPECT_EQ(Dinero::desdeVariant(credito(r.IdCredito)->value(0)), Dinero(750));

    // A void undoes both effects: the remaining 12 units come back, and the credit stays as a row
    // but with status N, amount zero and its reference replaced.
    EXPECT_TRUE(grabacion().AnularDocumento(QStringLiteral("S1"), r.IdTransaccion));
    EXPECT_EQ(existencia(), inicio);
    const auto nulo = credito(r.IdCredito);
    EXPECT_EQ(nulo->value(5).toString(), QStringLiteral("N"));
    EXPECT_EQ(Dinero::desdeVariant(nulo->value(0)), Dinero());
    EXPECT_EQ(nulo->value(2).toString(), QStringLiteral("Nulo"));
    // The status is what stops a second void. Without that check the 12 units would be given back
    // twice.
    EXPECT_FALSE(grabacion().AnularDocumento(QStringLiteral("S1"), r.IdTransaccion));
    EXPECT_EQ(mensajes.textos().last(),
              QStringLiteral("No es posible anular este documento, debido que el estado del mismo \r\nes nulo!."));
    EXPECT_EQ(existencia(), inicio) << "a second void gives nothing back";
    for (const auto &dif : invariantes.diferencias(cx()))
        ADD_FAILURE() << dif;
}

// Once part of the credit is applied, that part is a floor for the return's total. With 500
// applied, 400 is refused and exactly 500 is accepted, while a void, which would take the credit
// to zero, is refused outright.
TEST_P(GrabarDevolucionDeCompra, CreditoAplicadoLimitaEdicionYAnulacion) {
    struct Caso {
        const char *nombre;
        bool anular;
        // Null for the void, which has no new total. It is read only when editing and when the
        // case is permitted, so the null is not converted.
        const char *nuevoTotal;
        bool permitido;
        QString mensaje; // the refusal's own text
    } const casos[] = {
        {"editar por debajo de lo aplicado", false, "400", false,
         QStringLiteral("El total de la devolución no puede ser menor a lo aplicado de su crédito.")},
        {"editar hasta lo aplicado", false, "500", true, {}},
        {"anular", true, nullptr, false, noAplicado},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        MensajesDePrueba mensajes;
        FilasDeTrabajo f(cx(), sesion());
        // Each case saves its own return, so the edits of one do not carry over to the next. The
        // stock is therefore measured after this save and not once at the start.
        const auto r = grabar(trabajo(f, QStringLiteral("S1"), {lineaDePrueba("P3", 2, "Caja", 12, "500")}, "1000"));
        ASSERT_TRUE(r.grabado);
        // A supplier payment took 500 of the credit.
        cx().ejecutar(QStringLiteral("UPDATE CxpTransacciones SET TotalPagado = 500 WHERE IdCxpTransaccion = :id"),
                      {{"id", r.IdCredito}});
        const Dinero antes = existencia();
        bool hecho = false;
        if (caso.anular) {
            hecho = grabacion().AnularDocumento(QStringLiteral("S1"), r.IdTransaccion);
        } else {
            FilasDeTrabajo edicion(cx(), sesion());
            const int w2 = edicion.cargarDocumento(G::IdDocumento, r.IdTransaccion);
            cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = 1 WHERE IdTransaccion = :w"),
                          {{"w", w2}});
            cx().ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET TotalGeneral = :t WHERE IdTransaccion = :w"),
                          {{"t", v(d(caso.nuevoTotal))}, {"w", w2}});
            hecho = grabar(w2, r.IdTransaccion).grabado;
        }
        EXPECT_EQ(hecho, caso.permitido);
        const auto c = credito(r.IdCredito);
        EXPECT_EQ(Dinero::desdeVariant(c->value(1)), Dinero(500)) << "the applied part stays";
        if (caso.permitido) {
            EXPECT_EQ(Dinero::desdeVariant(c->value(0)), d(caso.nuevoTotal));
            // Going from two boxes to one gives back the difference, 12 units, relative to the
            // balance after the first save.
            EXPECT_EQ(existencia(), antes + Dinero(12));
        } else {
            // The whole list is compared, so a refusal must show exactly one message and no other
            // notice or question.
            EXPECT_EQ(mensajes.textos(), QStringList{caso.mensaje});
            EXPECT_EQ(Dinero::desdeVariant(c->value(0)), Dinero(1000)) << "nothing of it stays";
            EXPECT_EQ(existencia(), antes);
            EXPECT_EQ(cx().valor(QStringLiteral("SELECT Status FROM Transacciones WHERE IdDocumento = 22 AND "
                                                "IdTransaccion = :t"),
                                 {{"t", r.IdTransaccion}})
                          .toString(),
                      QStringLiteral("A"));
        }
    }
}

// Each case must stop at one message. The first leaves supplier, currency and term all blank, so
// it is the one that fixes the order: only the supplier is reported.
TEST_P(GrabarDevolucionDeCompra, ComprobacionesEnSuOrden) {
    struct Caso {
        const char *nombre, *suplidor, *moneda, *termino;
        bool conLineas;
        const char *mensaje;
        // Only the last two cases set it; the rest have a valid quantity, so their refusal can
        // only come from the field they leave out.
        int cantidad = 1;
    } const casos[] = {
        {"sin suplidor antes que la moneda", "", "", "", true, "Debe especificar el Suplidor."},
        {"sin moneda", "S1", "", "30 dias", true, "Debe especificar la moneda."},
        {"sin termino", "S1", "RD", "", true, "Debe especificar el término."},
        {"sin productos", "S1", "RD", "30 dias", false, "Debe especificar los o el producto."},
        {"cantidad cero", "S1", "RD", "30 dias", true, "La cantidad debe ser mayor que cero.", 0},
        {"cantidad negativa", "S1", "RD", "30 dias", true, "La cantidad debe ser mayor que cero.", -1},
    };
    for (const Caso &c : casos) {
        MensajesDePrueba mensajes;
        FilasDeTrabajo f(cx(), sesion());
        std::vector<QHash<QString, QVariant>> lineas;
        // Having no products is tried with a row whose product is just spaces, as an untouched
        // grid row would be, and not with an empty list. Such a row must not count as a product.
        if (c.conLineas)
            lineas.push_back(lineaDePrueba("P3", c.cantidad, "Caja", 12, "60"));
        else
            lineas.push_back({{"IdProducto", "  "}});
        const int w = trabajo(f, QString::fromUtf8(c.suplidor), lineas, "60");
        // Calls the class directly because the fixture's grabar() always fills in the currency and
        // the term.
        const auto r = grabacion().grabar({w, std::nullopt, QString::fromUtf8(c.moneda), QString::fromUtf8(c.termino)});
        EXPECT_FALSE(r.grabado) << c.nombre;
        EXPECT_EQ(mensajes.textos(), QStringList{QString::fromUtf8(c.mensaje)}) << c.nombre;
    }
    // After six refusals the counter is still at 56: the checks must leave it untouched, or each
    // failed attempt would leave a gap in the numbering.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                        "IdDocumento = 22"))
                  .toInt(),
              56)
        << "no number is taken";
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxpTransacciones WHERE IdDocumento = 14")).toInt(), 0);
}

// A goods receipt can be imported into a return more than once, each time with its full quantity:
// what earlier returns took is not subtracted. It also fixes the two refusals, for a return that
// is not new and for a voided receipt.
TEST_P(GrabarDevolucionDeCompra, ImportaElReciboCompletoCadaVez) {
    MensajesDePrueba mensajes;
    // Two receipts, document type 9: 9001 is active and has lines, 9002 is void and serves only
    // for the refusal.
    cx().ejecutar(
        QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdTransaccion, IdDocumento, Numero, "
                       "Fecha, IdContacto, ContactoNombre, IdMoneda, Tasa, IdTermino, Referencia, "
                       "Comentario, TotalGeneral, Status) VALUES (1, 1, 9001, 9, 12, '2026-04-01T00:00:00.000', 'S1', "
                       "'Suplidor', 'RD', 1, 'T30', 'FAC-77', 'del recibo', 720, 'A'), (1, 1, 9002, 9, 13, "
                       "'2026-04-02T00:00:00.000', 'S1', 'Suplidor', 'RD', 1, 'T30', '', '', 10, 'N')"));
    cx().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdTransaccion, "
                                 "IdTransaccionDetalle, IdDocumento, IdAlmacen, IdProducto, ProductoNombre, Cantidad, "
                                 "IdProductoUnidad, Unidad, Valor, Total) VALUES (1, 1, 9001, 1, 9, '01', 'P3', "
                                 "'Tornillo', 10, 'Caja', 12, 60, 600), (1, 1, 9001, 2, 9, '01', 'P2', 'Servicio', 2, "
                                 "'Unidad', 1, 60, 120)"));
    const Dinero inicio = existencia();
    for (int vez = 1; vez <= 2; ++vez) {
        FilasDeTrabajo f(cx(), sesion());
        const int w = f.nuevoDocumento(G::IdDocumento, QDateTime(QDate(2026, 5, 4), QTime(0, 0)));
        ASSERT_TRUE(grabacion().importarRecibo(w, true, 9001));
        const auto h = cx().primeraFila(QStringLiteral("SELECT IdContacto, Referencia, Comentario, IdDocumentoLink, "
                                                       "IdTransaccionLink, Fecha, IdDocumento FROM TransaccionesTemp "
                                                       "WHERE IdTransaccion = :w"),
                                        {{"w", w}});
        ASSERT_TRUE(h);
        EXPECT_EQ(h->value(0).toString(), QStringLiteral("S1"));
        EXPECT_EQ(h->value(1).toString(), QStringLiteral("FAC-77"));
        EXPECT_EQ(h->value(2).toString(), QStringLiteral("del recibo"));
        // The links record where the return came from, receipt type 9 and id 9001, while the
        // document type further down must remain 22 or the work rows would be saved as another
        // receipt.
        EXPECT_EQ(h->value(3).toInt(), 9);
        EXPECT_EQ(h->value(4).toInt(), 9001);
        EXPECT_EQ(h->value(5).toDateTime().date(), QDate(2026, 5, 4)) << "the return keeps its date";
        EXPECT_EQ(h->value(6).toInt(), 22);
        const auto r = grabar(w);
        ASSERT_TRUE(r.grabado);
        // The lines hold boxes, so 10 is expected here, while the stock check after it counts
        // units.
        EXPECT_EQ(Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT SUM(Cantidad) FROM TransaccionesDetalle WHERE "
                                                                 "IdDocumento = 22 AND IdTransaccion = :t AND "
                                                                 "IdProducto = 'P3'"),
                                                  {{"t", r.IdTransaccion}})),
                  Dinero(10))
            << "return " << vez << " takes the full quantity";
        // Ten boxes are 120 units, more than the 100 on hand, so the balance goes to -20 and then
        // to -140. A return is not refused for lack of stock.
        EXPECT_EQ(existencia(), inicio - Dinero(120 * vez));
    }

    FilasDeTrabajo f(cx(), sesion());
    const int w = f.nuevoDocumento(G::IdDocumento, QDateTime(QDate(2026, 5, 4), QTime(0, 0)));
    // The receipt is a valid one, so the refusal comes from the flag alone, which says whether the
    // return is new. The next call sets the flag and changes the receipt, isolating the other
    // reason.
    EXPECT_FALSE(grabacion().importarRecibo(w, false, 9001));
    EXPECT_EQ(mensajes.textos().last(),
              QStringLiteral("Para importar una Factura debe realizarse en una nueva devolución."));
    EXPECT_FALSE(grabacion().importarRecibo(w, true, 9002));
    EXPECT_EQ(mensajes.textos().last(),
              QStringLiteral("No es posible importar este documento, debido que el estado del mismo \r\nes nulo!."));
}

// A supplier application takes the branch's turn, then the credit it settles. A return's edit
// started while the application holds the turn waits for it before touching its header or
// credit, so the two follow each other instead of each holding what the other waits for.
TEST_P(GrabarDevolucionDeCompra, LaEdicionYUnaAplicacionDelCreditoNoSeBloqueanEnCirculo) {
    if (GetParam() != db::Motor::PostgreSQL) GTEST_SKIP() << "SQLite writes one transaction at a time";
    FilasDeTrabajo f(cx(), sesion());
    const auto r = grabar(trabajo(f, QStringLiteral("S1"), {lineaDePrueba("P3", 2, "Caja", 12, "500")}, "1000"));
    ASSERT_TRUE(r.grabado);
    ComprobarInvariantes invariantes(cx());
    FilasDeTrabajo edicion(cx(), sesion());
    const int w2 = edicion.cargarDocumento(G::IdDocumento, r.IdTransaccion);
    cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = 1 WHERE IdTransaccion = :w"),
                  {{"w", w2}});
    MensajesDePrueba mensajes;
    // Opened only once the application has the turn, so the edit cannot get ahead of it and the
    // order under test is the same on each run.
    std::latch conTurno(1);
    bool editada = false;
    // Each station runs with its own connection, since the locks being tested are held per
    // connection. Neither may use cx() inside.
    const auto errores = enEstaciones(base(), 2, [&](int e, db::Conexion &c) {
        if (e == 0) {
            // The application's order: the turn, and only then (the edit has started) the credit.
            db::Transaccion t(c);
            db::Contadores(c).tomarTurno(1, 1);
            conTurno.count_down();
            // Gives the edit time to start and reach its first lock. Had it locked the credit
            // before asking for the turn, the SELECT below would wait for it while it waited for
            // the turn, and PostgreSQL would abort one of the two with a deadlock error, which
            // would show up in errores.
            std::this_thread::sleep_for(std::chrono::milliseconds(700));
            c.valor(QStringLiteral("SELECT IdCxpTransaccion FROM CxpTransacciones WHERE IdCxpTransaccion = :id "
                                   "FOR UPDATE"),
                    {{"id", r.IdCredito}});
            t.confirmar();
        } else {
            conTurno.wait();
            editada =
                G(c, sesion()).grabar({w2, r.IdTransaccion, QStringLiteral("RD"), QStringLiteral("30 dias")}).grabado;
        }
    });
    ASSERT_TRUE(errores.empty()) << errores.front();
    EXPECT_TRUE(editada) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(existencia(), Dinero(100 - 12)) << "one box sent back after the edit";
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
}

// Runs the fixture's tests on both engines. googletest matches tests with their instantiation by
// suite name, so the TEST_P that follows is covered as well.
VELMAR_EN_AMBOS_MOTORES(GrabarDevolucionDeCompra);

// Two workstations on one saved return: what the other one did since this one loaded or found it
// is never lost. A save or a void weighs the return as it was then and is refused, writing nothing,
// when it changed; a void follows the supplier the header has when it is locked. The refusal is
// shown after the rollback: a third workstation saves a return while it is up.
TEST_P(GrabarDevolucionDeCompra, LoQueOtraEstacionHizoDesdeLaCargaNoSePierde) {
    const QString modificado =
        QStringLiteral("Este registro fue modificado o borrado por otro usuario. Sus cambios no fueron grabados.");
    enum class Otra { Modifica, Anula, CambiaSuplidor };
    struct Caso {
        const char *nombre;
        Otra otra;
        // What this station does after the other one: true voids the return, false saves an edit
        // of it.
        bool estaAnula;
        const char *mensaje; // this one's refusal; empty when it goes through
    } const casos[] = {
        {"modificada y luego modificada aqui", Otra::Modifica, false, "modificado"},
        {"modificada y luego anulada aqui", Otra::Modifica, true, "modificado"},
        {"anulada y luego modificada aqui", Otra::Anula, false,
         "No es posible editar este documento, debido que el estado del mismo \r\nes nulo!."},
        {"de otro suplidor y luego anulada aqui", Otra::CambiaSuplidor, true, ""},
    };
    cx().ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) "
                                 "VALUES (1, 'S2', 'Suplidor dos', 'LOCAL')"));
    const ComprobarInvariantes invariantes(cx());
    auto otra = base().otraConexion();
    auto tercera = base().otraConexion();
    ASSERT_TRUE(otra && tercera);
    // The third station saves from inside the message callback, on the same thread as the station
    // being refused. If that one still held its locks, nobody could release them; the limit turns
    // an endless wait into a database error that the test reports.
    limitarEspera(*tercera, 2000);
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        MensajesDePrueba mensajes;
        mensajes.respuestas = {QMessageBox::No, QMessageBox::No, QMessageBox::No};
        // The third workstation's return of a service: it moves no stock.
        FilasDeTrabajo deLaTercera(*tercera, sesion());
        // Prepared in advance so that the callback only has to save it. It is typed by hand
        // because trabajo() writes through cx() and these rows belong to the third connection.
        const int laSuya = deLaTercera.nuevoDocumento(G::IdDocumento, QDateTime(QDate(2026, 5, 4), QTime(0, 0)));
        tercera->ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET IdContacto = 'S1', ContactoNombre = "
                                         "'Suplidor', IdTermino = 'T30', TotalGeneral = 100 WHERE IdTransaccion = :w"),
                          {{"w", laSuya}});
        auto servicio = lineaDePrueba("P2", 1, "Unidad", 1, "100");
        servicio.insert(QStringLiteral("IdTransaccionDetalle"), 1);
        deLaTercera.guardarLinea(G::IdDocumento, servicio);
        // Empty means the callback never ran, which must be told apart from a save that was
        // refused.
        std::optional<bool> terceraGrabo;
        mensajes.alMostrar = [&](const QString &texto) {
            if (texto == u"No es posible editar este documento, debido que el estado del mismo \r\nes nulo!." ||
                texto == modificado) {
                // The third return can be saved as new only once, and that save could itself show
                // a message and come back in here.
                if (terceraGrabo) return;
                try {
                    terceraGrabo = G(*tercera, sesion())
                                       .grabar({laSuya, std::nullopt, QStringLiteral("RD"), QStringLiteral("30 dias")})
                                       .grabado;
                } catch (const db::ErrorBaseDatos &e) { ADD_FAILURE() << e.mensajeServidor().toStdString(); }
            }
        };
        FilasDeTrabajo f(cx(), sesion());
        const auto r = grabar(trabajo(f, QStringLiteral("S1"), {lineaDePrueba("P3", 2, "Caja", 12, "750")}, "1500"));
        ASSERT_TRUE(r.grabado) << r.rechazo.toStdString();
        // This workstation: the return loaded for a change, or found for a void with its mark.
        FilasDeTrabajo edicion(cx(), sesion());
        // The copy and the mark are both taken before the other station acts. They are this
        // station's view of the return, and the changes below are what makes that view out of
        // date.
        const int mia = edicion.cargarDocumento(G::IdDocumento, r.IdTransaccion);
        const auto marca =
            EstadoDeDocumento(cx(), TablaConEstado::transacciones()).marca({1, 1, G::IdDocumento, r.IdTransaccion});
        ASSERT_TRUE(marca);

        G suya(*otra, sesion());
        if (caso.otra == Otra::Modifica) {
            const int w = FilasDeTrabajo(*otra, sesion()).cargarDocumento(G::IdDocumento, r.IdTransaccion);
            otra->ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = 1 WHERE IdTransaccion = :w"),
                           {{"w", w}});
            otra->ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET TotalGeneral = 750 WHERE IdTransaccion = :w"),
                           {{"w", w}});
            ASSERT_TRUE(suya.grabar({w, r.IdTransaccion, QStringLiteral("RD"), QStringLiteral("30 dias")}).grabado);
        } else if (caso.otra == Otra::Anula) {
            ASSERT_TRUE(suya.AnularDocumento(r.IdTransaccion));
        } else {
            // Header and credit change supplier in one transaction, so the return is never visible
            // under S2 with its credit still under S1.
            db::Transaccion t(*otra);
            otra->ejecutar(QStringLiteral("UPDATE Transacciones SET IdContacto = 'S2' WHERE IdTransaccion = :t AND "
                                          "IdDocumento = 22"),
                           {{"t", r.IdTransaccion}});
            otra->ejecutar(QStringLiteral("UPDATE CxpTransacciones SET IdSuplidor = 'S2' WHERE IdCxpTransaccion = :c"),
                           {{"c", r.IdCredito}});
            t.confirmar();
        }
        // Stock, header and credit are recorded after the other station's work, not before it. A
        // refusal must leave exactly this, which shows that the other's change survived.
        const Dinero stock = existencia();
        const auto cabecera = [&] {
            return cx().primeraFila(QStringLiteral("SELECT * FROM Transacciones WHERE IdDocumento = 22 AND "
                                                   "IdTransaccion = :t"),
                                    {{"t", r.IdTransaccion}});
        };
        const auto antes = cabecera();
        const auto creditoAntes = credito(r.IdCredito);

        bool hecho = false;
        if (caso.estaAnula) {
            // The window found it under S1; the void takes only the return and, here, its mark.
            hecho = caso.otra == Otra::CambiaSuplidor
                        ? grabacion().AnularDocumento(QStringLiteral("S1"), r.IdTransaccion)
                        : grabacion().AnularDocumento(r.IdTransaccion, marca);
        } else {
            // Three boxes and 2250 differ from what either station saved before, so any part of
            // this edit that got through would show in the stock, the header or the credit.
            cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = 3 WHERE IdTransaccion = :w"),
                          {{"w", mia}});
            cx().ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET TotalGeneral = 2250 WHERE IdTransaccion = :w"),
                          {{"w", mia}});
            hecho = grabar(mia, r.IdTransaccion).grabado;
        }
        // The word modificado in the table is only a key for the long text above; the other
        // entries are the message itself, and an empty one means that no refusal is expected.
        const QString esperado =
            QString::fromUtf8(caso.mensaje) == u"modificado" ? modificado : QString::fromUtf8(caso.mensaje);
        mensajes.alMostrar = nullptr;
        EXPECT_EQ(hecho, esperado.isEmpty());
        if (!esperado.isEmpty()) {
            // True only if the third station finished its save while the refusal was on screen,
            // that is, with the refused transaction already rolled back. Its return is of a
            // service, so the stock comparison below still holds.
            EXPECT_EQ(terceraGrabo, std::optional<bool>(true)) << mensajes.textos().join(u'|').toStdString();
            EXPECT_EQ(mensajes.textos().last(), esperado);
            EXPECT_EQ(existencia(), stock);
            const auto despues = cabecera();
            for (int i = 0; i < antes->count(); ++i)
                EXPECT_EQ(despues->value(i), antes->value(i)) << antes->fieldName(i).toStdString();
            const auto creditoDespues = credito(r.IdCredito);
            for (int i = 0; i < creditoAntes->count(); ++i)
                EXPECT_EQ(creditoDespues->value(i), creditoAntes->value(i)) << creditoAntes->fieldName(i).toStdString();
        } else {
            // Voided with the credit of the supplier the header has now.
            EXPECT_EQ(cabecera()->value(QStringLiteral("Status")).toString(), QStringLiteral("N"));
            // Only the supplier had changed, so the return still had its two boxes and the void
            // gives back all 24 units.
            EXPECT_EQ(existencia(), stock + Dinero(24));
            const auto c = credito(r.IdCredito);
            EXPECT_EQ(c->value(5).toString(), QStringLiteral("N"));
            EXPECT_EQ(Dinero::desdeVariant(c->value(0)), Dinero());
        }
        for (const auto &dif : invariantes.diferencias(cx()))
            ADD_FAILURE() << dif;
        EXPECT_EQ(diferenciasCuentas(cx()), std::vector<std::string>{});
    }
}
