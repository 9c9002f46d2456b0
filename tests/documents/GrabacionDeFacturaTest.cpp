// The invoice save: its checks in their order, the number, NCF, stock and receivables it writes in
// one transaction, a modification, a failure half-way, and many workstations saving at once.
#include "GrabacionDeFactura.h"
#include "../core/SerieFiscalDePrueba.h"
#include "AnulacionYModificacion.h"
#include "CalculoDePrueba.h"
#include "CambioEntreEstaciones.h"
#include "CargaDeDocumento.h"
#include "ComprobarInvariantes.h"
#include "DocumentoVenta.h"
#include "FacturaDePrueba.h"
#include "FilasDeTrabajo.h"
#include "FinDeHijo.h"
#include "InvariantesCuentas.h"
#include "MensajesDeEstaciones.h"
#include "MensajesDePrueba.h"
#include "PasoDePago.h"
#include "PruebaDeVentas.h"
#include "SesionDeVentas.h"

#include <QProcess>
#include <QSqlRecord>
#include <QThread>
#include <array>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <set>
#include <signal.h>
#include <stdexcept>

using namespace velmar;

namespace {

using namespace pruebas::facturas;

// The same calculation is handed to each GrabacionDeFactura and each CargaDeDocumento here, so
// loaded and saved totals come from one set of rules.
constexpr auto calculo = pruebas::calculoDePrueba;

// Fixture for the invoice save, run once per database engine. A typical test writes work rows with
// documento(), turns them into a request with solicitud(), saves through grabar(), then reads the
// tables back with valor() and existencia(). The starting figures in preparar() are the base of
// the expected numbers all through the tests, so changing one of them moves many assertions.
class GrabacionPrueba : public pruebas::PruebaDeVentas {
protected:
    // The figures seeded here are relied on later: the first invoice is 101 because counter 4
    // stands at 100, and the receipt counter 6 starts at 0 so that its value equals the number of
    // cash invoices saved.
    void preparar() override {
        productos();
        // The credit limit of 0 does not block credit sales: the tests that sell on T30 to C1 with
        // this row unchanged expect to be saved. The test of the limit sets 1000 itself.
        cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, LimiteCredito) "
                                     "VALUES (1, 'C1', 'Colmado Ñandú', 0)"));
        // T0 has no days to run and makes the save ask for a counter payment; T30 leaves the
        // amount open on the receivable, so tests that want no receipt and no payment request use
        // it.
        cx().ejecutar(QStringLiteral("INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, "
                                     "Cuotas) VALUES (1, 'T0', 'Contado', 0, 0), (1, 'T30', 'Crédito', 30, 0)"));
        // No company or branch is named, so each row with IdDocumento 4 gets these values. The
        // mask has six # places, which turns number 101 into FAC-000101.
        cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 100, Inc = 1, Mascarilla = 'FAC-######', "
                                     "NoEmiteNCF = 0 WHERE IdDocumento = 4"));
        cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 0, Inc = 1, Mascarilla = 'REC-######' WHERE "
                                     "IdDocumento = 6"));
        // The parts are joined in front of an eight digit number: A, 01, 001, 001, 01 and 00000001
        // give A010010010100000001. Numero holds the last number taken, so 0 means that none has
        // been used and the first invoice gets 1.
        cx().ejecutar(QStringLiteral("INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, "
                                     "Hasta, Numero, Minimo, ProximoDesde, ProximoHasta) VALUES (1, 'A', '01', "
                                     "'001', '001', '01', 1, 90000000, 0, 0, 0, 0)"));
        // Stock is written for P1 alone. Tests that look at stock start from 100 with nothing
        // reserved; those that care just about money sell P2, for which no stock row is added
        // here.
        cx().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                     "Existencia, Reserva, TrasOrden) VALUES (1, 'A1', 'P1', 100, 0, 0)"));
    }
    // A null connection pointer means the fixture's own connection.
    QVariant valor(const QString &sql, db::Conexion *c = nullptr) { return (c ? *c : cx()).valor(sql); }
    // The column name is pasted into the SQL because a placeholder can stand for a value but not
    // for an identifier. Pass "Reserva" to read the reserved units. The row is always that of P1.
    Dinero existencia(const char *columna = "Existencia") {
        return Dinero::desdeVariant(valor(QStringLiteral("SELECT %1 FROM InventarioExistencias WHERE IdProducto = "
                                                         "'P1'")
                                              .arg(QLatin1String(columna))));
    }
    // Builds a new GrabacionDeFactura for each call, so nothing set on one saver, such as the hook
    // after the lines, reaches the next save. Pass a session to save as another user or with
    // reservations switched on.
    ResultadoDeGrabacion grabar(const SolicitudDeGrabacion &s, Sesion ses = sesion()) {
        return GrabacionDeFactura(cx(), ses, calculo).grabar(s);
    }
    // A source document 800 of kind `origen` with one line of ten P1 in `unidad` of `factor`, of
    // which `recibido` were received, and a work invoice of four units linked to that line.
    int desdeOrigen(int origen, const char *unidad, int factor, int recibido) {
        // The order number 800 is fixed, so this helper can be called once per database state; a
        // second call would insert the same order again.
        cx().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Status) "
                                     "VALUES (1, 1, :o, 800, 'A')"),
                      {{"o", origen}});
        // Cantidad is counted in the line's own unit while rCantidad is in base units: with a
        // factor of 12, ten boxes are 120 units and a received figure of 4 means four units, not
        // four boxes.
        cx().ejecutar(QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                     "IdOrdenDetalle, IdProducto, Cantidad, IdProductoUnidad, Unidad, rCantidad) "
                                     "VALUES (1, 1, :o, 800, 1, 'P1', 10, :u, :f, :r)"),
                      {{"o", origen}, {"u", QString::fromLatin1(unidad)}, {"f", factor}, {"r", recibido}});
        const int id = documento(cx(), sesion(), "T0", {{"P1", 4, 1, "10"}});
        // documento() makes an invoice without a source, so the four link columns are filled in
        // afterwards. Together they name one source line, and the save uses them to find the row
        // whose rCantidad has to move.
        cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET IdSucursalLink = 1, IdDocumentoLink = :o, "
                                     "IdTransaccionLink = 800, IdTransaccionDetalleLink = 1 WHERE IdTransaccion = :w"),
                      {{"o", origen}, {"w", id}});
        return id;
    }
    // Products Q1 to Qn that keep stock, each with `existencia` units in A1.
    void productosQ(int n, int existencia) {
        for (int p = 1; p <= n; ++p) {
            // Both parameters are kept in one list: the product insert names just :p and takes the
            // first element, while the stock insert takes the two of them.
            const db::Parametros producto{{"p", QStringLiteral("Q%1").arg(p)}, {"e", existencia}};
            cx().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, "
                                         "ConInventario) VALUES (1, :p, :p, 1)"),
                          {producto[0]});
            cx().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                         "Existencia, Reserva, TrasOrden) VALUES (1, 'A1', :p, :e, 0, 0)"),
                          producto);
        }
    }
    // Ten stock products Q1..Q10 with 10000 units each in warehouse A1, and nothing else in stock.
    void productosDeEstaciones() {
        // Clears the 100 units of P1 first, so that the whole stock adds up to 10 x 10000 =
        // 100000, the figure from which nadaCompartido() subtracts what was sold.
        cx().ejecutar(QStringLiteral("DELETE FROM InventarioExistencias"));
        productosQ(10, 10000);
    }
    // The rows `sql` returns, each of them different from the others.
    int distintos(const char *sql) {
        // Compares the number of rows with the size of a set of their first column: a repeated
        // value adds a row but no set entry. A null reads as an empty string, so two rows without
        // a value also count as repeated. The row count is returned for the caller to check,
        // because no rows at all would pass the comparison here.
        std::set<QString> vistos;
        int filas = 0;
        cx().recorrer(QString::fromLatin1(sql), {}, [&](const QSqlQuery &q) {
            ++filas;
            vistos.insert(q.value(0).toString());
        });
        EXPECT_EQ(int(vistos.size()), filas) << sql;
        return filas;
    }
    // `total` invoices of ten lines, each paid at the counter, that took `vendidas` units: no two
    // share a number, an NCF, an id or a line id, and the stock counts every line.
    void nadaCompartido(int total, int vendidas) {
        // Needs productosDeEstaciones() to have run and no other document in the database, as it
        // counts whole tables without a filter.
        EXPECT_EQ(distintos("SELECT Numero FROM Transacciones"), total);
        EXPECT_EQ(distintos("SELECT NCF FROM Transacciones"), total);
        EXPECT_EQ(distintos("SELECT IdTransaccion FROM Transacciones"), total);
        EXPECT_EQ(distintos("SELECT IdTransaccionDetalle FROM TransaccionesDetalle"), total * 10);
        // Each cash invoice leaves two rows here, its own receivable and the receipt that pays it,
        // hence twice the total.
        EXPECT_EQ(distintos("SELECT IdCxcTransaccion FROM CxcTransacciones"), total * 2);
        EXPECT_EQ(distintos("SELECT Numero FROM CxcTransacciones WHERE IdDocumento = 6"), total);
        EXPECT_EQ(Dinero::desdeVariant(valor(QStringLiteral("SELECT SUM(Existencia) FROM InventarioExistencias"))),
                  Dinero(100000 - vendidas));
    }
    pruebas::MensajesDePrueba mensajes;
};

} // namespace

TEST_P(GrabacionPrueba, NumeraConSuMascarillaTomaElNcfYCobraEnMostrador) {
    // Built after the starting rows are in place and before the save, then asked for differences
    // at the end. Tests that write stock or documents by hand build it after those writes, so that
    // order has to be kept.
    const pruebas::ComprobarInvariantes invariantes(cx());
    const int id = documento(cx(), sesion(), "T0", {{"P1", 1, 1, "126.20"}});
    const ResultadoDeGrabacion r = grabar(solicitud(id));
    ASSERT_TRUE(r.grabado) << r.rechazo.toStdString();
    // Counter 100 plus its Inc of 1 gives 101, and the mask pads it to six digits.
    EXPECT_EQ(r.Numero, 101);
    EXPECT_EQ(r.strNumero, QStringLiteral("FAC-000101"));
    EXPECT_EQ(r.NCF, QStringLiteral("A010010010100000001"));
    EXPECT_EQ(valor(QStringLiteral("SELECT Numero FROM ncf_Secuencias")).toInt(), 1);
    // The counter row keeps the number just given, not the next free one, so it reads 101 and not
    // 102.
    EXPECT_EQ(valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                   "IdDocumento = 4"))
                  .toInt(),
              101);
    // The row is looked up with the id of the work document: for a new invoice the saved
    // IdTransaccion is the id its work rows already had. A modification differs, as its work id
    // and its saved id are two numbers.
    const auto h = cx().primeraFila(QStringLiteral("SELECT strNumero, NCF, TotalGeneral, Status, AgregadoPor FROM "
                                                   "Transacciones WHERE IdTransaccion = :t"),
                                    {{"t", id}});
    ASSERT_TRUE(h);
    EXPECT_EQ(h->value(0).toString(), QStringLiteral("FAC-000101"));
    EXPECT_EQ(h->value(1).toString(), r.NCF);
    EXPECT_EQ(Dinero::desdeVariant(h->value(2)), d("126.20"));
    EXPECT_EQ(h->value(3).toString(), QStringLiteral("A"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalle")).toInt(), 1);
    EXPECT_EQ(existencia(), d("99"));
    // One receivable row, the receipt (document 6) and its application of the whole amount.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 4")).toInt(), 1);
    const auto recibo = cx().primeraFila(
        QStringLiteral("SELECT PagoDinamico, RefDeCaja, Monto FROM CxcTransacciones WHERE IdDocumento = 6"));
    ASSERT_TRUE(recibo);
    EXPECT_EQ(recibo->value(0).toInt(), 1);
    // The cash reference uses the bare number 101, without the FAC- mask or its zeros.
    EXPECT_EQ(recibo->value(1).toString(), QStringLiteral("Factura no.101"));
    // The result has to carry the receipt's id, which is compared with the single row of document
    // 6.
    EXPECT_EQ(r.IdRecibo, valor(QStringLiteral("SELECT IdCxcTransaccion FROM CxcTransacciones WHERE IdDocumento = "
                                               "6"))
                              .toInt());
    EXPECT_EQ(Dinero::desdeVariant(valor(QStringLiteral("SELECT Aplicado FROM CxcTransaccionesDetalle"))), d("126.20"));
    // The open balance is the amount plus debit notes, less credit notes, less payments: 126.20 +
    // 0 - 0 - 126.20 = 0. COALESCE makes a null note total count as 0; otherwise the whole sum
    // would be null.
    EXPECT_EQ(Dinero::desdeVariant(valor(QStringLiteral("SELECT Monto + COALESCE(TotalDebito, 0) - "
                                                        "COALESCE(TotalCredito, 0) - TotalPagado FROM "
                                                        "CxcTransacciones WHERE IdDocumento = 4"))),
              Dinero());
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
}

// Two boxes of 12 take 2 x 12 = 24 base units, leaving 76 of 100. With reservations on, the same
// 24 are also reserved, unless the invoice comes from a document of kind 15, in which case the
// reservation stays at 0.
TEST_P(GrabacionPrueba, CajasEnUnidadesBaseYReservaSalvoDesdeConduce) {
    struct Caso {
        std::optional<int> link;
        const char *reserva;
    };
    for (const Caso &caso : {Caso{std::nullopt, "24"}, Caso{15, "0"}}) {
        SCOPED_TRACE(caso.link.value_or(0));
        // Both cases share one database, so the second starts by putting back what the first one
        // moved.
        cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 100, Reserva = 0"));
        // The stock was just put back by hand to 100, so the lines of the earlier case must go as
        // well: they would still account for 24 units that the stock no longer shows as sold.
        cx().ejecutar(QStringLiteral("DELETE FROM TransaccionesDetalle"));
        // The setting lives in two places, the company row and the session. Both are switched on
        // so that the database and the session passed to the save agree.
        cx().ejecutar(QStringLiteral("UPDATE Companias SET ConReservaEnInventario = 1"));
        const pruebas::ComprobarInvariantes invariantes(cx());
        Sesion s = sesion();
        s.ConReservaEnInventario = true;
        const int id = documento(cx(), s, "T0", {{"P1", 2, 12, "10"}}, caso.link);
        ASSERT_TRUE(grabar(solicitud(id), s).grabado);
        EXPECT_EQ(existencia(), d("76"));
        EXPECT_EQ(existencia("Reserva"), d(caso.reserva));
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
    }
}

TEST_P(GrabacionPrueba, ModificarCincoATresMueveSoloLaDiferencia) {
    const pruebas::ComprobarInvariantes invariantes(cx());
    // Five units sold from 100 leave 95. This first save is made by the default user, whose name
    // must survive the change made below by another one.
    const int id = documento(cx(), sesion(), "T0", {{"P1", 5, 1, "10"}});
    const ResultadoDeGrabacion nueva = grabar(solicitud(id));
    ASSERT_TRUE(nueva.grabado);
    EXPECT_EQ(existencia(), d("95"));

    Sesion otra = sesion();
    otra.Usuario = QStringLiteral("Otra");
    FilasDeTrabajo filas(cx(), otra);
    // Copies the saved invoice into new work rows under a work id of their own. The save then
    // needs both ids, solicitud(trabajo, id): the first says where the new content is, the second
    // which saved invoice it replaces.
    const int trabajo = filas.cargarDocumento(4, id);
    // The work row is edited directly, so its total is written along with the quantity: 3 x 10 =
    // 30. The edits of a loaded quantity in this file set eCantidad to 1 as well.
    cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = 3, Total = 30, eCantidad = 1 WHERE "
                                 "IdTransaccion = :w"),
                  {{"w", trabajo}});
    const ResultadoDeGrabacion r = grabar(solicitud(trabajo, id), otra);
    ASSERT_TRUE(r.grabado) << r.rechazo.toStdString();
    // Just the difference moves: 95 + 5 - 3 = 97. Taking the new quantity without returning the
    // old one would leave 92.
    EXPECT_EQ(existencia(), d("97"));
    const auto h = cx().primeraFila(QStringLiteral("SELECT Numero, NCF, AgregadoPor, ModificadoPor, TotalGeneral FROM "
                                                   "Transacciones WHERE IdTransaccion = :t"),
                                    {{"t", id}});
    // Number, NCF and AgregadoPor belong to the first save and stay as they were; the second save
    // changes ModificadoPor and the total.
    EXPECT_EQ(h->value(0).toInt(), 101);
    EXPECT_EQ(h->value(1).toString(), nueva.NCF);
    EXPECT_EQ(h->value(2).toString(), QStringLiteral("Admin"));
    EXPECT_EQ(h->value(3).toString(), QStringLiteral("Otra"));
    EXPECT_EQ(Dinero::desdeVariant(h->value(4)), d("30"));
    // No second number or NCF was taken.
    EXPECT_EQ(valor(QStringLiteral("SELECT Numero FROM ncf_Secuencias")).toInt(), 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones")).toInt(), 1);
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
}

// An invoice of 5 reserved, checked at dispatch or issued from the warehouse, then modified: the
// reservation moves from what the invoice held to what it holds with its new quantity (reserved
// less the larger of what was counted and what was issued), never by all it had reserved.
TEST_P(GrabacionPrueba, ModificarUnaFacturaVerificadaOSacadaMueveLoQueQuedaReservado) {
    // One case: what dispatch counted, what the warehouse issued, the quantity after the change,
    // and the reservation expected before and after it.
    struct Caso {
        int contado, sacado; // 0: not checked, not issued
        int nuevaCantidad;
        const char *reservaAntes, *reservaDespues;
    };
    // The reservation is the quantity less the larger of counted and issued, and not below 0. With
    // 3 counted it goes from 5 - 3 = 2 to 8 - 3 = 5. With 4 issued it goes from 5 - 4 = 1 to 0
    // when the new quantity is 3, and to 6 - 4 = 2 when it is 6. With 2 counted and 4 issued the 4
    // decides. With neither, it follows the quantity, 5 to 3.
    for (const Caso &c :
         {Caso{5, 0, 3, "0", "0"}, Caso{5, 0, 5, "0", "0"}, Caso{3, 0, 8, "2", "5"}, Caso{0, 4, 3, "1", "0"},
          Caso{0, 4, 6, "1", "2"}, Caso{2, 4, 3, "1", "0"}, Caso{0, 0, 3, "5", "3"}}) {
        SCOPED_TRACE(testing::Message() << c.contado << " contadas, " << c.sacado << " sacadas, " << c.nuevaCantidad);
        // Runs the fixture's setup again so that each case starts from the rows preparar() writes,
        // with one invoice and untouched stock. Whatever a case needs beyond that must come after
        // this call.
        SetUp();
        cx().ejecutar(QStringLiteral("UPDATE Companias SET ConReservaEnInventario = 1"));
        Sesion s = sesion();
        s.ConReservaEnInventario = true;
        const int id = documento(cx(), s, "T0", {{"P1", 5, 1, "10"}});
        ASSERT_TRUE(grabar(solicitud(id), s).grabado);
        const db::Parametros factura{{"t", id}};
        // The dispatch check and the warehouse issue as they leave a saved invoice.
        if (c.contado) {
            cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalle SET vCantidad = :v WHERE IdTransaccion = :t"),
                          {{"v", c.contado}, {"t", id}});
            cx().ejecutar(QStringLiteral("UPDATE Transacciones SET VerificadoPor = 'Admin' WHERE IdTransaccion = :t"),
                          factura);
        }
        // The warehouse issue is a document of kind 32 tied to the invoice through the link
        // columns of its line. Its id is the invoice's plus 1000, to keep it apart from the id the
        // save gave.
        if (c.sacado) {
            cx().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, "
                                         "IdTransaccion, Numero, Status, Fecha) VALUES (1, 1, 32, :s, 1, 'A', "
                                         "'2026-03-03T00:00:00.000')"),
                          {{"s", id + 1000}});
            cx().ejecutar(
                QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                               "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, Cantidad, Unidad, "
                               "IdSucursalLink, IdDocumentoLink, IdTransaccionLink) VALUES (1, 1, 32, :s, 1, "
                               "'A1', 'P1', :q, 1, 1, 4, :t)"),
                {{"s", id + 1000}, {"q", c.sacado}, {"t", id}});
        }
        // The counts and the issue above were inserted directly and moved no stock row, so the
        // reservation they would have left is written by hand. Without it the case would start
        // from the 5 of the first save.
        cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Reserva = :r WHERE IdProducto = 'P1'"),
                      {{"r", d(c.reservaAntes)}});
        // Built after the hand-written check, issue and reservation, which are part of the
        // starting state here and not of the change under test.
        const pruebas::ComprobarInvariantes invariantes(cx());

        Sesion otra = s;
        otra.Usuario = QStringLiteral("Otra");
        const int trabajo = FilasDeTrabajo(cx(), otra).cargarDocumento(4, id);
        // When the quantity stays at 5 the loaded lines are saved as they came, with eCantidad
        // untouched: saving again without a change must not move the reservation either.
        if (c.nuevaCantidad != 5)
            cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = :q, Total = :q * 10, "
                                         "eCantidad = 1 WHERE IdTransaccion = :w"),
                          {{"q", c.nuevaCantidad}, {"w", trabajo}});
        const ResultadoDeGrabacion r = grabar(solicitud(trabajo, id), otra);
        ASSERT_TRUE(r.grabado) << r.rechazo.toStdString();
        EXPECT_EQ(existencia("Reserva"), d(c.reservaDespues));
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
    }
}

// Each case spoils one thing in a good invoice of five P1 and expects the text of the matching
// refusal, with no invoice row written and no NCF taken.
TEST_P(GrabacionPrueba, LasVerificacionesSiguenSuOrdenSinEscribir) {
    struct Caso {
        const char *nombre;
        const char *preparar; // on the work rows of :w
        const char *texto;
    };
    // The first case lacks both the customer and the lines, and the customer's text must win: that
    // is what fixes the order of the two checks. The last one leaves the work rows alone and
    // lowers the stock to 2, under the 5 asked for.
    const Caso casos[] = {
        {"sin cliente ni lineas",
         "UPDATE TransaccionesTemp SET IdContacto = NULL WHERE IdTransaccion = :w; DELETE FROM "
         "TransaccionesDetalleTemp WHERE IdTransaccion = :w",
         "Debe especificar el Cliente."},
        {"sin tipo", "UPDATE TransaccionesTemp SET TipoCF = ' ' WHERE IdTransaccion = :w",
         "Debe especificar el Tipo de Comprobante Fiscal (TipoCF)."},
        {"sin lineas", "DELETE FROM TransaccionesDetalleTemp WHERE IdTransaccion = :w",
         "Debe especificar los o el producto."},
        // Lines the save would not write never count: none with a product is none at all.
        {"sin producto", "UPDATE TransaccionesDetalleTemp SET IdProducto = NULL WHERE IdTransaccion = :w",
         "Debe especificar los o el producto."},
        // A line of 0 is left out of the save (the stock trim writes it): none is left to save.
        {"cantidad cero", "UPDATE TransaccionesDetalleTemp SET Cantidad = 0 WHERE IdTransaccion = :w",
         "Debe especificar los o el producto."},
        {"cantidad negativa", "UPDATE TransaccionesDetalleTemp SET Cantidad = -1 WHERE IdTransaccion = :w",
         "La cantidad debe ser mayor que cero."},
        {"existencia", "UPDATE InventarioExistencias SET Existencia = 2",
         "La existencia 2 actual del producto Nevera es menor a la cantidad 5 especificada en esta transacción!"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // Restores the stock at the start of each round, so a case that lowers it cannot affect
        // one placed after it.
        cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 100"));
        const int id = documento(cx(), sesion(), "T0", {{"P1", 5, 1, "10"}});
        // A case may hold several statements separated by "; ", run one at a time. The work id is
        // bound just for statements that name :w, since the stock update has no such placeholder.
        for (const QString &sql : QString::fromUtf8(caso.preparar).split(QStringLiteral("; ")))
            cx().ejecutar(sql, sql.contains(QLatin1String(":w")) ? db::Parametros{{"w", id}} : db::Parametros{});
        mensajes.mostrados.clear();
        // In the stock case Ignore turns down the cut to what is available, which YesToAll accepts
        // in FacturarSoloLoDisponibleRecortaLaLinea, so the save stays refused.
        mensajes.respuestas = {QMessageBox::Ignore};
        const ResultadoDeGrabacion r = grabar(solicitud(id));
        EXPECT_FALSE(r.grabado);
        EXPECT_EQ(r.rechazo, QString::fromUtf8(caso.texto));
        ASSERT_FALSE(mensajes.mostrados.empty());
        // The refusal must be the last thing the clerk sees, and the same text must come back in
        // the result.
        EXPECT_EQ(mensajes.mostrados.back().texto, QString::fromUtf8(caso.texto));
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones")).toInt(), 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT Numero FROM ncf_Secuencias")).toInt(), 0);
    }
}

TEST_P(GrabacionPrueba, ElLimiteDeCreditoCuentaLoPendiente) {
    cx().ejecutar(QStringLiteral("UPDATE Clientes SET LimiteCredito = 1000"));
    // An open invoice of 800 written straight into the receivables, leaving 200 of the limit of
    // 1000.
    cx().ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, "
                                 "Numero, IdCliente, Fecha, Monto, TotalPagado, TotalCredito, TotalDebito, Status) "
                                 "VALUES (1, 1, 900, 4, 1, 'C1', :f, 800, 0, 0, 0, 'A')"),
                  {{"f", fecha}});
    struct Caso {
        const char *valor;
        bool grabado;
    };
    // 800 + 300 = 1100 is over the limit and is refused; 800 + 200 = 1000 reaches it exactly and
    // is accepted. The refused case runs first because the accepted one uses up the remaining
    // credit, which would change the sum for any case after it.
    for (const Caso &caso : {Caso{"300.00", false}, Caso{"200.00", true}}) {
        SCOPED_TRACE(caso.valor);
        mensajes.mostrados.clear();
        const int id = documento(cx(), sesion(), "T30", {{"P2", 1, 1, caso.valor}});
        const ResultadoDeGrabacion r = grabar(solicitud(id));
        EXPECT_EQ(r.grabado, caso.grabado);
        EXPECT_EQ(r.rechazo, caso.grabado ? QString() : QStringLiteral("El límite de crédito a sido excedido!"));
    }
}

// Throws once the lines have been written, so there is something to undo: header, lines,
// receivables, both counters, the id counters and the stock must all read as before, while the
// work rows stay for another try.
TEST_P(GrabacionPrueba, UnaFallaDespuesDeLasLineasNoDejaNada) {
    const int id = documento(cx(), sesion(), "T0", {{"P1", 5, 1, "10"}, {"P2", 1, 1, "3"}});
    // Reads the three id counters of the branch as text, so one list comparison covers them all.
    // The row is used without a check, so it must already exist when this is called.
    const auto ultimos = [&] {
        const auto f = cx().primeraFila(QStringLiteral("SELECT IdTransaccionDetalle, IdCxcTransaccion, "
                                                       "IdCxcTransaccionDetalle FROM UltimosId WHERE IdCompania = 1 "
                                                       "AND IdSucursal = 1"));
        return QStringList{f->value(0).toString(), f->value(1).toString(), f->value(2).toString()};
    };
    const QStringList antes = ultimos();
    // No answers the question "Ver error?", so the test ends with the question as the last
    // message.
    mensajes.respuestas = {QMessageBox::No};
    GrabacionDeFactura g(cx(), sesion(), calculo);
    // The hook is set on this saver alone. The save at the end goes through grabar(), which builds
    // another one without the hook.
    g.setDespuesDeLineas([] { throw std::runtime_error("falla de prueba"); });
    const ResultadoDeGrabacion r = g.grabar(solicitud(id));
    EXPECT_FALSE(r.grabado);
    EXPECT_EQ(mensajes.textos().back(), QStringLiteral("El proceso no terminó satisfactoriamente. Ver error?"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalle")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                   "IdDocumento = 4"))
                  .toInt(),
              100);
    EXPECT_EQ(valor(QStringLiteral("SELECT Numero FROM ncf_Secuencias")).toInt(), 0);
    // The ids are taken within the same transaction as the rows, so a rollback returns them too
    // and the next document leaves no gap.
    EXPECT_EQ(ultimos(), antes);
    EXPECT_EQ(existencia(), d("100"));
    // Both work lines are still there. The amount to pay checked next is 5 x 10 + 1 x 3 = 53.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalleTemp")).toInt(), 2);
    // The payment accepted at the counter is still in the work header, as after a refused check.
    EXPECT_EQ(Dinero::desdeVariant(valor(QStringLiteral("SELECT MontoAPagar FROM TransaccionesTemp"))), d("53"));
    // The work rows are intact: the same document saves once the fault is gone.
    EXPECT_TRUE(grabar(solicitud(id)).grabado);
    // 100 - 5 = 95: the failed attempt took nothing, so the stock goes down once for the two
    // tries.
    EXPECT_EQ(existencia(), d("95"));
}

TEST_P(GrabacionPrueba, VariasEstacionesGrabanLasMismasExistencias) {
    // Eight workstations on PostgreSQL and four on the other engine, each saving eight invoices:
    // 64 or 32 documents in all.
    const int estaciones = GetParam() == db::Motor::PostgreSQL ? 8 : 4;
    const int grabaciones = 8;
    productosDeEstaciones();
    const pruebas::ComprobarInvariantes invariantes(cx());
    std::mutex m;
    std::vector<int> documentos;
    int vendidas = 0;
    // The callback runs once per workstation, each with its own connection. An exception thrown in
    // it comes back as a text in errores, which is why a refused save is turned into an exception
    // instead of being checked on the spot.
    const auto errores = pruebas::enEstaciones(base(), estaciones, [&](int e, db::Conexion &c) {
        for (int i = 0; i < grabaciones; ++i) {
            int unidades = 0;
            // lineasDeEstacion() returns the lines for this workstation and round, and reports in
            // unidades how many units they take; that sum is the expected fall in stock.
            const int id = documento(c, sesion(), "T0", lineasDeEstacion(e, i, unidades));
            const ResultadoDeGrabacion r = GrabacionDeFactura(c, sesion(), calculo).grabar(solicitud(id));
            if (!r.grabado) throw std::runtime_error(r.rechazo.toStdString());
            // The lock covers the shared totals and not the save above it. Holding it around the
            // save would make the workstations take turns and the test would no longer prove
            // anything about simultaneous saves.
            const std::lock_guard<std::mutex> l(m);
            documentos.push_back(id);
            vendidas += unidades;
        }
    });
    ASSERT_TRUE(errores.empty()) << errores.front();
    const int total = estaciones * grabaciones;
    ASSERT_EQ(int(documentos.size()), total);
    nadaCompartido(total, vendidas);
    // Each invoice was paid in full: nothing is left open.
    EXPECT_EQ(Dinero::desdeVariant(valor(QStringLiteral("SELECT SUM(Monto - TotalPagado) FROM CxcTransacciones"))),
              Dinero());
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
}

// Of a source line of one box of 12, 5 units (or 4) were invoiced already: the import offers the
// rest in units, 7 (or 8) at the box's price over 12, not 0.5833 box, which leaves 0.0004 pending
// for ever (nor 0.6667 box, which takes 8.0004). Invoiced as offered, the line closes at exactly
// 12 and nothing is offered again. Quotation, order and delivery note share the import.
TEST_P(GrabacionPrueba, ElRestoQueNoEsUnaCantidadDeLaUnidadDeLaLineaSeOfreceEnUnidades) {
    // The base unit's name is needed because the rest of the box is offered in that unit instead
    // of in boxes.
    cx().ejecutar(QStringLiteral("UPDATE Productos SET IdProductoUnidadBase = 'Unidad' WHERE IdProducto = 'P1'"));
    // Here the import builds the work header, not documento(), and a save without a TipoCF is
    // refused, so the customer has to have one.
    cx().ejecutar(QStringLiteral("UPDATE Clientes SET TipoCF = '01'"));
    // Puts the counters of the three source kinds at 900, above the order numbers 801 to 803
    // written by hand below.
    cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 900 WHERE IdDocumento IN (12, 15, 16)"));
    const struct { int origen, tomadas; } casos[] = {{16, 5}, {12, 5}, {15, 4}};
    int idOrden = 800;
    for (const auto &c : casos) {
        SCOPED_TRACE(testing::Message() << c.origen << ", " << c.tomadas << " tomadas");
        ++idOrden;
        cx().ejecutar(
            QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, IdMoneda, Tasa, "
                           "TasaL, Fecha, Numero, IdContacto, ContactoNombre, IdVendedor, IdTermino, "
                           "pctImpuesto, TotalDescuento, TotalImpuesto, TotalGeneral, Status) VALUES (1, 1, :d, "
                           ":o, 'RD', 1, 1, :f, :o, 'C1', 'Colmado Ñandú', 'V1', 'T0', 0, 0, 0, 120, 'A')"),
            {{"d", c.origen}, {"o", idOrden}, {"f", fecha}});
        // One box of factor 12 at 120. rCantidad is in base units, so 5 means five of its twelve
        // units are gone, and the same value serves as order id and line id.
        cx().ejecutar(QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                     "IdOrdenDetalle, IdAlmacen, IdProducto, ProductoNombre, Cantidad, "
                                     "IdProductoUnidad, Unidad, Valor, PctDescuento, Descuento, Impuesto, Total, "
                                     "IdMoneda, ConImpuesto, rCantidad) VALUES (1, 1, :d, :o, :o, 'A1', 'P1', "
                                     "'Nevera', 1, 'Caja', 12, 120, 0, 0, 0, 120, 'RD', 0, :r)"),
                      {{"d", c.origen}, {"o", idOrden}, {"r", c.tomadas}});
        const pruebas::ComprobarInvariantes invariantes(cx());
        // Imports the source into a new work document and returns its id with the offered line as
        // one text: quantity, unit, factor, price and total. The document object ends with the
        // lambda, but its work rows remain, and the id returned is what gets saved below.
        const auto importar = [&] {
            DocumentoVenta doc(cx(), sesion(), perfilFactura);
            doc.nuevoDocumento();
            EXPECT_TRUE(CargaDeDocumento(cx(), doc, calculo).CargarDocumento(idOrden, c.origen).encontrado);
            QString ofrecida;
            cx().recorrer(QStringLiteral("SELECT Cantidad, IdProductoUnidad, Unidad, Valor, Total FROM "
                                         "TransaccionesDetalleTemp WHERE IdTransaccion = :t"),
                          {{"t", doc.IdTransaccion()}}, [&](const QSqlQuery &q) {
                              ofrecida = QStringList{Dinero::desdeVariant(q.value(0)).aTexto(), q.value(1).toString(),
                                                     Dinero::desdeVariant(q.value(2)).aTexto(0),
                                                     Dinero::desdeVariant(q.value(3)).aTexto(2),
                                                     Dinero::desdeVariant(q.value(4)).aTexto(2)}
                                             .join(u' ');
                          });
            return std::pair(doc.IdTransaccion(), ofrecida);
        };
        const int resto = 12 - c.tomadas;
        const auto [trabajo, ofrecida] = importar();
        // With 5 taken the offer is 12 - 5 = 7 units of factor 1 at 120 / 12 = 10.00, total 70.00;
        // with 4 taken it is 8 units for 80.00.
        EXPECT_EQ(ofrecida, QStringLiteral("%1 Unidad 1 10.00 %2.00").arg(Dinero(resto).aTexto()).arg(resto * 10));
        const ResultadoDeGrabacion r = grabar(solicitud(trabajo));
        ASSERT_TRUE(r.grabado) << r.rechazo.toStdString();
        // 5 + 7 or 4 + 8: the received figure lands on exactly 12, with no rounding left over.
        EXPECT_EQ(Dinero::desdeVariant(cx().valor(
                      QStringLiteral("SELECT rCantidad FROM OrdenesDetalle WHERE IdOrden = :o"), {{"o", idOrden}})),
                  Dinero(12));
        // The source is still found and its line still appears, but with quantity 0. Just the
        // first field is compared, since unit and price mean nothing for an empty rest.
        EXPECT_EQ(importar().second.section(u' ', 0, 0), Dinero().aTexto()) << "nothing left to offer";
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
    }
}

// Instantiates the fixture for both engines. GoogleTest builds the parametrised cases when the
// program starts, so the tests defined below this line are run on both engines as well.
VELMAR_EN_AMBOS_MOTORES(GrabacionPrueba);

TEST_P(GrabacionPrueba, LoPagadoDeMasNoSeAplicaMasAllaDelSaldo) {
    const int id = documento(cx(), sesion(), "T0", {{"P2", 1, 1, "126.20"}});
    SolicitudDeGrabacion s = solicitud(id);
    // The callback ignores the amount it is asked for and hands over 200 for a sale of 126.20. The
    // receipt's application must stop at the invoice's balance of 126.20.
    s.pedirPago = [](Dinero) { return pagarTodo(d("200")); };
    ASSERT_TRUE(grabar(s).grabado);
    EXPECT_EQ(Dinero::desdeVariant(valor(QStringLiteral("SELECT Aplicado FROM CxcTransaccionesDetalle"))), d("126.20"));
    EXPECT_EQ(pruebas::diferenciasCuentas(cx()), std::vector<std::string>{});
}

// Five asked for with two in stock. YesToAll accepts cutting the line, so 2 are sold, the stock
// ends at 0 and the total is worked out again as 2 x 10 = 20 instead of staying at 50.
TEST_P(GrabacionPrueba, FacturarSoloLoDisponibleRecortaLaLinea) {
    cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 2"));
    const int id = documento(cx(), sesion(), "T0", {{"P1", 5, 1, "10"}});
    mensajes.respuestas = {QMessageBox::YesToAll};
    ASSERT_TRUE(grabar(solicitud(id)).grabado);
    EXPECT_EQ(existencia(), Dinero());
    EXPECT_EQ(Dinero::desdeVariant(valor(QStringLiteral("SELECT Cantidad FROM TransaccionesDetalle"))), d("2"));
    EXPECT_EQ(Dinero::desdeVariant(valor(QStringLiteral("SELECT TotalGeneral FROM Transacciones"))), d("20"));
}

namespace {
// Reads, at each message, how many invoices another workstation already sees.
class MensajesConTestigo : public Mensajes::Manejador {
public:
    // Takes over the message handling for as long as it lives. Its destructor installs the default
    // handler, not the one that was in place before, so the fixture's own recorder gets no
    // messages once this object has been used. The connection is kept by reference and must
    // outlive it.
    explicit MensajesConTestigo(db::Conexion &otra) : otra_(otra) { Mensajes::fijarManejador(this); }
    ~MensajesConTestigo() override { Mensajes::fijarManejador(&pruebas::manejadorPorOmision()); }
    QMessageBox::StandardButton mostrar(TipoMensaje, const QString &texto, QMessageBox::StandardButtons) override {
        // The count goes through the other connection, which does not see rows that are still
        // uncommitted. A 1 beside the text therefore proves that the invoice was committed before
        // the message appeared.
        vistos.push_back({texto, otra_.valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones")).toInt()});
        return QMessageBox::Ok;
    }
    int ejecutar(QDialog &) override { return 0; }
    std::vector<std::pair<QString, int>> vistos;

private:
    db::Conexion &otra_;
};
} // namespace

TEST_P(GrabacionPrueba, ElAvisoDeNcfSeMuestraDespuesDeConfirmar) {
    // At most ten numbers remain while the warning level is 100, so the first number taken already
    // calls for the warning.
    cx().ejecutar(QStringLiteral("UPDATE ncf_Secuencias SET Hasta = 10, Minimo = 100"));
    // Sold on credit, so no payment comes into it and the NCF warning is the single message
    // expected.
    const int id = documento(cx(), sesion(), "T30", {{"P2", 1, 1, "50"}});
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    MensajesConTestigo testigo(*otra);
    const ResultadoDeGrabacion r = grabar(solicitud(id));
    ASSERT_TRUE(r.grabado);
    ASSERT_EQ(r.avisos.size(), 1);
    ASSERT_EQ(testigo.vistos.size(), 1u);
    EXPECT_EQ(testigo.vistos[0].first, r.avisos.front());
    EXPECT_EQ(testigo.vistos[0].second, 1);
}

TEST_P(GrabacionPrueba, UnSerialYaVendidoRechazaLaGrabacion) {
    // SN-0001 came in once and the saved invoice already took it out.
    facturaGuardada(4, 9000);
    // The entry that brought the serial in: a document of kind 2 with one movement for SN-0001.
    // With invoice 9000 there are two saved documents and two movements before the save is tried.
    cx().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                 "Status) VALUES (1, 1, 2, 1, 'A')"));
    cx().ejecutar(QStringLiteral("INSERT INTO MovimientosSeriales (IdCompania, IdSucursal, IdTransaccion, IdDocumento, "
                                 "IdProducto, Serial) VALUES (1, 1, 1, 2, 'P1', 'SN-0001')"));
    const int id = documento(cx(), sesion(), "T0", {{"P1", 1, 1, "10"}});
    // The new sale claims the same serial in its work rows. The save has to compare it with the
    // movements already saved, where it came in once and went out once.
    cx().ejecutar(QStringLiteral("INSERT INTO MovimientosSerialesTemp (IdCompania, IdSucursal, IdTransaccion, "
                                 "IdDocumento, IdProducto, Serial) VALUES (1, 1, :w, 4, 'P1', 'SN-0001')"),
                  {{"w", id}});
    const ResultadoDeGrabacion r = grabar(solicitud(id));
    EXPECT_FALSE(r.grabado);
    EXPECT_EQ(r.rechazo, QStringLiteral("El serial SN-0001 del producto P1 ya no está disponible."));
    // Still the entry and invoice 9000, and no third document; the two movements and the stock of
    // 100 checked below are equally untouched.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones")).toInt(), 2);
    EXPECT_EQ(existencia(), d("100"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM MovimientosSeriales")).toInt(), 2);
    // Without the other sale holding it, the same work rows save.
    cx().ejecutar(QStringLiteral("DELETE FROM MovimientosSeriales WHERE IdTransaccion = 9000"));
    // With the movement of 9000 deleted, the entry alone remains and the serial is available
    // again. The refused save left its work rows usable, so the same id is saved.
    EXPECT_TRUE(grabar(solicitud(id)).grabado);
}

// What was received is kept in base units; the source line keeps its own unit (ten boxes stay ten
// boxes of twelve, whatever unit the invoice sold in).
TEST_P(GrabacionPrueba, LaLineaImportadaSumaLoRecibidoEnSuOrigen) {
    // Reads received quantity, unit and factor together, so a save that rewrote the source line in
    // the invoice's unit would fail just like one that added a wrong amount.
    const auto recibido = [&] {
        const auto f =
            cx().primeraFila(QStringLiteral("SELECT rCantidad, IdProductoUnidad, Unidad FROM OrdenesDetalle"));
        return QStringLiteral("%1 %2 %3")
            .arg(Dinero::desdeVariant(f->value(0)).aTexto(), f->value(1).toString(),
                 Dinero::desdeVariant(f->value(2)).aTexto());
    };
    // The source is ten boxes of 12 and the invoice sells four units, so 4 is added to the
    // received figure, not 4 / 12 of a box.
    const int id = desdeOrigen(16, "Caja", 12, 0);
    ASSERT_TRUE(grabar(solicitud(id)).grabado);
    EXPECT_EQ(recibido(), QStringLiteral("%1 Caja %2").arg(d("4").aTexto(), d("12").aTexto()));
    // A modification takes back what the saved lines received before it adds the new quantity.
    const int trabajo = FilasDeTrabajo(cx(), sesion()).cargarDocumento(4, id);
    // Goes from 4 to 3 units: the save must leave 4 - 4 + 3 = 3 received. Adding without taking
    // back first would give 7.
    cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = 3, Total = 30, eCantidad = 1 WHERE "
                                 "IdTransaccion = :w"),
                  {{"w", trabajo}});
    ASSERT_TRUE(grabar(solicitud(trabajo, id)).grabado);
    EXPECT_EQ(recibido(), QStringLiteral("%1 Caja %2").arg(d("3").aTexto(), d("12").aTexto()));
}

TEST_P(GrabacionPrueba, AnularDevuelveASuOrigenLoRecibidoParaFacturarloDeNuevo) {
    const auto recibido = [&] {
        return Dinero::desdeVariant(valor(QStringLiteral("SELECT rCantidad FROM OrdenesDetalle")));
    };
    // Two of the ten units had been received before, so the invoice's four bring the figure to 6
    // and a void must return to 2, not to 0.
    const int id = desdeOrigen(12, "Unidad", 1, 2);
    ASSERT_TRUE(grabar(solicitud(id)).grabado);
    EXPECT_EQ(recibido(), d("6"));
    AnulacionYModificacion anulacion(cx(), sesion(), 4);
    // AnularDocumento() returns the refusal, if there is one: an empty result means that the
    // document was voided.
    EXPECT_FALSE(anulacion.AnularDocumento(QStringLiteral("C1"), id).has_value());
    EXPECT_EQ(recibido(), d("2"));
    // A second void gives nothing back again.
    EXPECT_TRUE(anulacion.AnularDocumento(QStringLiteral("C1"), id).has_value());
    // Stays at 2. Taking the four back a second time would give -2 and offer more than the source
    // line ever had.
    EXPECT_EQ(recibido(), d("2"));
}

TEST_P(GrabacionPrueba, LaExistenciaSeVuelveAVerificarDentroDeLaTransaccion) {
    // Exactly the quantity asked for, so the first check passes and just a second look at the
    // stock can refuse the sale.
    cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 5"));
    const int id = documento(cx(), sesion(), "T0", {{"P1", 5, 1, "10"}});
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    SolicitudDeGrabacion s = solicitud(id);
    // Another workstation sells three while the counter payment is being taken.
    s.pedirPago = [&](Dinero monto) {
        otra->ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = Existencia - 3"));
        return pagarTodo(monto);
    };
    const ResultadoDeGrabacion r = grabar(s);
    EXPECT_FALSE(r.grabado);
    EXPECT_FALSE(r.rechazo.isEmpty());
    EXPECT_EQ(mensajes.textos().back(), r.rechazo);
    // 5 - 3 = 2: the other workstation's sale alone. The refused save took no stock, number or
    // receivable, although its payment had been accepted.
    EXPECT_EQ(existencia(), d("2"));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT Numero FROM ncf_Secuencias")).toInt(), 0);
}

TEST_P(GrabacionPrueba, UnaModificacionDeUnDocumentoAnuladoEntretantoNoEscribe) {
    const int id = documento(cx(), sesion(), "T0", {{"P1", 5, 1, "10"}});
    ASSERT_TRUE(grabar(solicitud(id)).grabado);
    const int trabajo = FilasDeTrabajo(cx(), sesion()).cargarDocumento(4, id);
    cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = 3, Total = 30, eCantidad = 1 WHERE "
                                 "IdTransaccion = :w"),
                  {{"w", trabajo}});
    // Another workstation voids it after the load.
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    // Changes the status column alone, without the real void and its return of stock. That is why
    // the stock checked below is still 95 and the saved line still has 5 units.
    otra->ejecutar(QStringLiteral("UPDATE Transacciones SET Status = 'N' WHERE IdTransaccion = :t"), {{"t", id}});
    const ResultadoDeGrabacion r = grabar(solicitud(trabajo, id));
    EXPECT_FALSE(r.grabado);
    EXPECT_EQ(r.rechazo,
              QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes nulo!."));
    EXPECT_EQ(existencia(), d("95"));
    EXPECT_EQ(Dinero::desdeVariant(valor(QStringLiteral("SELECT Cantidad FROM TransaccionesDetalle"))), d("5"));
}

// Two workstations load the same invoice; the other one then changes, voids or posts it before the
// first saves: the first save is refused with the status's own text, or the change's, and writes
// nothing, whatever the first one changed (here the customer as well, which the receivable follows).
TEST_P(GrabacionPrueba, LoQueOtraEstacionHizoDesdeLaCargaNoSePierde) {
    // What the other workstation does to the invoice between this one's load and its save.
    enum class Otra { Modifica, Anula, Postea };
    struct Caso {
        const char *nombre;
        Otra otra;
        const char *mensaje;
        const char *vendido, *total, *status; // what the stock and the header show after it
    };
    // The figures are those the other workstation leaves: its change sells 4 for 40, its void
    // returns everything and sets the total to 0 with status N, and posting keeps the original 5
    // for 50. None of them shows the 3 units for 30 that this workstation tried to save.
    const Caso casos[] = {
        {"modificada", Otra::Modifica,
         "Este registro fue modificado o borrado por otro usuario. Sus cambios no fueron "
         "grabados.",
         "4", "40", "A"},
        {"anulada", Otra::Anula, "No es posible editar este documento, debido que el estado del mismo \r\nes nulo!.",
         "0", "0", "N"},
        {"posteada", Otra::Postea,
         "No es posible editar este documento, debido que el estado del mismo \r\nes posteado!.", "5", "50", "A"},
    };
    cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, LimiteCredito) VALUES "
                                 "(1, 'C2', 'Farmacia Ochoa', 0)"));
    const pruebas::ComprobarInvariantes invariantes(cx());
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The cases run one after another on the same database, so the stock is read at the start
        // of each and the expectation is relative: 100, then 96 after the first case sold 4, and
        // 96 again after the void.
        const Dinero inicio = existencia();
        const int id = documento(cx(), sesion(), "T30", {{"P1", 5, 1, "10"}});
        ASSERT_TRUE(grabar(solicitud(id)).grabado);
        // This workstation loads it and changes the customer and the quantity.
        const int trabajo = FilasDeTrabajo(cx(), sesion()).cargarDocumento(4, id);
        cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = 3, Total = 30, eCantidad = 1 "
                                     "WHERE IdTransaccion = :w"),
                      {{"w", trabajo}});
        cx().ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET IdContacto = 'C2' WHERE IdTransaccion = :w"),
                      {{"w", trabajo}});
        // The other one, on its own connection, after that load.
        auto otra = base().otraConexion();
        ASSERT_TRUE(otra);
        if (caso.otra == Otra::Modifica) {
            Sesion s = sesion();
            s.Usuario = QStringLiteral("Otra");
            // The other workstation gets its own work rows for the same invoice, so both edits
            // exist side by side until one of them is saved.
            const int suyo = FilasDeTrabajo(*otra, s).cargarDocumento(4, id);
            otra->ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = 4, Total = 40, eCantidad = 1 "
                                          "WHERE IdTransaccion = :w"),
                           {{"w", suyo}});
            const ResultadoDeGrabacion r = GrabacionDeFactura(*otra, s, calculo).grabar(solicitud(suyo, id));
            ASSERT_TRUE(r.grabado) << r.rechazo.toStdString();
        } else if (caso.otra == Otra::Anula) {
            // Goes through the real void, unlike the plain status update used for posting, because
            // the case also checks that stock and receivable were given back.
            ASSERT_EQ(AnulacionYModificacion(*otra, sesion(), 4).AnularDocumento(id, std::nullopt), std::nullopt);
        } else {
            otra->ejecutar(QStringLiteral("UPDATE Transacciones SET Posteado = 1 WHERE IdTransaccion = :t"),
                           {{"t", id}});
        }
        const ResultadoDeGrabacion r = grabar(solicitud(trabajo, id));
        EXPECT_FALSE(r.grabado);
        EXPECT_EQ(r.rechazo, QString::fromUtf8(caso.mensaje));
        EXPECT_EQ(existencia(), inicio - d(caso.vendido));
        const auto h = cx().primeraFila(
            QStringLiteral("SELECT IdContacto, TotalGeneral, Status FROM Transacciones WHERE IdTransaccion = :t"),
            {{"t", id}});
        // The customer change to C2 was part of the refused save, so the header still names C1,
        // and the count below proves that no receivable went to C2.
        EXPECT_EQ(h->value(0).toString(), QStringLiteral("C1"));
        EXPECT_EQ(Dinero::desdeVariant(h->value(1)), d(caso.total));
        EXPECT_EQ(h->value(2).toString(), QString::fromLatin1(caso.status));
        // The receivable stays with the customer and amount the header keeps.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdCliente = 'C2'")).toInt(), 0);
        EXPECT_EQ(pruebas::diferenciasCuentas(cx()), std::vector<std::string>{});
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
    }
}

// The refusal of a stale modification is shown once its transaction is rolled back: while this
// workstation's clerk reads it, another one saves a new sale at once instead of waiting for the
// branch's ids behind the box (invoice and point of sale alike).
TEST_P(GrabacionPrueba, MientrasSeMuestraElRechazoDeUnaModificacionOtraEstacionGraba) {
    struct Caso {
        const char *nombre;
        int documento;
        bool puntoDeVenta;
    } const casos[] = {{"factura", 4, false}, {"punto de venta", 27, true}};
    // The point of sale numbers its invoices as document 27, whose counter preparar() does not
    // set.
    cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 500, Inc = 1, NoEmiteNCF = 0 WHERE IdDocumento = 27"));
    auto otra = base().otraConexion();
    auto tercera = base().otraConexion();
    ASSERT_TRUE(otra && tercera);
    // The third save runs inside the message callback, on the same thread as the save that shows
    // the message. If that one still held its locks, neither could go on; the wait limit of 2000
    // turns such a standstill into a database error.
    pruebas::limitarEspera(*tercera, 2000);
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        Sesion s = sesion();
        s.EsPuntoDeVenta = caso.puntoDeVenta;
        // Requests built by solicitud() are for the plain invoice; this sets the document kind of
        // the case, so both kinds go through the same steps.
        const auto pedir = [&](int trabajo, std::optional<int> guardado = std::nullopt) {
            SolicitudDeGrabacion r = solicitud(trabajo, guardado);
            r.IdDocumentoActual = caso.documento;
            return r;
        };
        const ResultadoDeGrabacion guardada =
            GrabacionDeFactura(cx(), s, calculo).grabar(pedir(documento(cx(), s, "T0", {{"P1", 5, 1, "10"}})));
        ASSERT_TRUE(guardada.grabado) << guardada.rechazo.toStdString();
        // Uses the id that the save returns, which the load, the other workstation's change and
        // the final count all refer to.
        const int id = guardada.IdTransaccion;
        // Loaded here; then the other workstation saves its own change of it.
        const int mia = FilasDeTrabajo(cx(), s).cargarDocumento(caso.documento, id);
        cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = 3, Total = 30, eCantidad = 1 "
                                     "WHERE IdTransaccion = :w"),
                      {{"w", mia}});
        const int suya = FilasDeTrabajo(*otra, s).cargarDocumento(caso.documento, id);
        otra->ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = 4, Total = 40, eCantidad = 1 "
                                      "WHERE IdTransaccion = :w"),
                       {{"w", suya}});
        ASSERT_TRUE(GrabacionDeFactura(*otra, s, calculo).grabar(pedir(suya, id)).grabado);
        // A third workstation has a new sale ready and saves it while the refusal is up.
        const int nueva = documento(*tercera, s, "T0", {{"P1", 1, 1, "10"}});
        std::optional<ResultadoDeGrabacion> deLaTercera;
        mensajes.mostrados.clear();
        // Acts on the refusal text and just once. The third save may show messages of its own,
        // which come back through this same callback and have to pass without starting another
        // save.
        mensajes.alMostrar = [&](const QString &texto) {
            if (texto != pruebas::cambio::modificado || deLaTercera) return;
            try {
                // A wait that runs out throws. It is caught here and recorded as a failure, so
                // that it does not travel out through the message handler into the save that is
                // showing the refusal.
                deLaTercera = GrabacionDeFactura(*tercera, s, calculo).grabar(pedir(nueva));
            } catch (const db::ErrorBaseDatos &e) { ADD_FAILURE() << e.mensajeServidor().toStdString(); }
        };
        const ResultadoDeGrabacion r = GrabacionDeFactura(cx(), s, calculo).grabar(pedir(mia, id));
        // The callback holds references to variables of this round of the loop, so it is removed
        // before they go out of scope.
        mensajes.alMostrar = nullptr;
        EXPECT_FALSE(r.grabado);
        EXPECT_EQ(r.rechazo, pruebas::cambio::modificado);
        ASSERT_TRUE(deLaTercera);
        EXPECT_TRUE(deLaTercera->grabado) << mensajes.textos().join(u'|').toStdString();
        // The other workstation's 4 units stand; this one's 3 were not written.
        EXPECT_EQ(Dinero::desdeVariant(cx().valor(
                      QStringLiteral("SELECT SUM(Cantidad) FROM TransaccionesDetalle WHERE IdTransaccion = :t"),
                      {{"t", id}})),
                  d("4"));
    }
}

namespace {
// The saving child process on the fixture's database, started as workstation `estacion`.
std::unique_ptr<QProcess> grabador(const pruebas::BaseDePrueba &base, int estacion, int cantidad) {
    // Starts the child and returns without waiting for it to run; callers wait for start, output
    // or end. Its arguments are the connection string, the workstation number and how many
    // invoices to save, where 0 is used for a child that goes on until it is killed. Destroying a
    // QProcess that is still running kills its child.
    auto p = std::make_unique<QProcess>();
    p->setProgram(QStringLiteral(GRABADOR_DE_FACTURAS));
    p->setArguments({base.cadenaConexion(), QString::number(estacion), QString::number(cantidad)});
    p->start();
    return p;
}
} // namespace

// Whatever moment a workstation dies at, each invoice is whole or absent, and the counters
// account for exactly the documents saved.
TEST_P(GrabacionPrueba, UnaEstacionMuertaDeGolpeNoDejaFacturasAMedias) {
    productosDeEstaciones();
    const pruebas::ComprobarInvariantes invariantes(cx());
    // Reads one of the branch's last-id counters; the column name is pasted in because it cannot
    // be a bound value.
    const auto contador = [&](const char *columna) {
        return valor(QStringLiteral("SELECT %1 FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1")
                         .arg(QLatin1String(columna)))
            .toInt();
    };
    // The counters need not start at 0, so later checks compare how far they moved from here, not
    // their absolute values.
    const int cxcAntes = contador("IdCxcTransaccion"), aplicacionesAntes = contador("IdCxcTransaccionDetalle"),
              lineasAntes = contador("IdTransaccionDetalle");
    // A fixed seed per engine gives the same series of delays on each run, though the exact point
    // reached in the child still depends on the machine.
    std::mt19937 azar(20261213u + unsigned(GetParam()));
    // A fixed count, not a time budget: a loaded machine must not make the test fail.
    int muertes = 0;
    while (muertes < 50) {
        auto p = grabador(base(), muertes, 0);
        // Waits for the child's first output, which it writes once it has saved. So each kill
        // falls after at least one complete invoice, and the count below cannot be 0.
        ASSERT_TRUE(p->waitForStarted(10000));
        // Once it saves, a random moment of its loop.
        ASSERT_TRUE(p->waitForReadyRead(30000)) << p->readAllStandardError().toStdString();
        // Up to 40 milliseconds more, so that over fifty rounds the kills land at different steps
        // of a save.
        QThread::usleep(std::uniform_int_distribution<unsigned>(0, 40000)(azar));
        ::kill(pid_t(p->processId()), SIGKILL);
        // Waits for the child to end and confirms that it died from the signal. A child that had
        // finished by itself would not have tested anything.
        ASSERT_TRUE(pruebas::esperarHijo(*p, 10000).muerto());
        ++muertes;

        // Counts the invoices of all the children so far, as the database is kept from one round
        // to the next; the expectations below are all worked out from this running total.
        const int facturas = valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones")).toInt();
        ASSERT_GT(facturas, 0);
        // Looks for invoices whose number of lines is not ten. A header saved without all its
        // lines, or without any, is counted here.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones T WHERE (SELECT COUNT(*) FROM "
                                       "TransaccionesDetalle D WHERE D.IdCompania = T.IdCompania AND D.IdSucursal = "
                                       "T.IdSucursal AND D.IdDocumento = T.IdDocumento AND D.IdTransaccion = "
                                       "T.IdTransaccion) <> 10"))
                      .toInt(),
                  0);
        // No gaps are allowed: a number taken by a save that was cut off must come back with its
        // rollback. After 7 complete invoices the counter reads 107, not more.
        EXPECT_EQ(valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                       "IdDocumento = 4"))
                      .toInt(),
                  100 + facturas);
        EXPECT_EQ(valor(QStringLiteral("SELECT MAX(Numero) FROM Transacciones")).toInt(), 100 + facturas);
        EXPECT_EQ(valor(QStringLiteral("SELECT Numero FROM ncf_Secuencias")).toInt(), facturas);
        EXPECT_EQ(
            valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE NCF IS NOT NULL AND NCF <> ''")).toInt(),
            facturas);
        // The receipt counter began at 0 and each invoice is paid in cash, so it equals the number
        // of invoices.
        EXPECT_EQ(valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                       "IdDocumento = 6"))
                      .toInt(),
                  facturas);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 4")).toInt(),
                  facturas);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 6")).toInt(),
                  facturas);
        // Per invoice: two receivable rows (invoice and receipt), one application of the payment
        // and ten lines. An id lost in a killed save would make one of these differences too
        // large.
        EXPECT_EQ(contador("IdCxcTransaccion") - cxcAntes, 2 * facturas);
        EXPECT_EQ(contador("IdCxcTransaccionDetalle") - aplicacionesAntes, facturas);
        EXPECT_EQ(contador("IdTransaccionDetalle") - lineasAntes, 10 * facturas);
        const std::vector<std::string> diferencias = invariantes.diferencias(cx());
        ASSERT_TRUE(diferencias.empty()) << diferencias.front();
    }
}

// Workstations that are processes of their own, each with its own connection, never share a
// number, an NCF or an id, and the stock counts every line they saved.
TEST_P(GrabacionPrueba, VariosProcesosGrabanSinCompartirNumerosNiIds) {
    productosDeEstaciones();
    const pruebas::ComprobarInvariantes invariantes(cx());
    const int procesos = 4, grabaciones = 50;
    std::vector<std::unique_ptr<QProcess>> hijos;
    // All children are started before the first is waited for, so that their saves overlap;
    // starting and waiting in one loop would run them one by one.
    for (int e = 0; e < procesos; ++e)
        hijos.push_back(grabador(base(), e, grabaciones));
    int vendidas = 0, total = 0;
    for (auto &p : hijos) {
        ASSERT_TRUE(pruebas::esperarHijo(*p, 120000).bien());
        // Each saved invoice is one output line of three fields, the third being the units it
        // took. The empty piece after the last line break has a single field and is skipped by the
        // size check.
        for (const QByteArray &linea : p->readAllStandardOutput().split('\n'))
            if (const QList<QByteArray> campos = linea.split(' '); campos.size() == 3) {
                vendidas += campos[2].toInt();
                ++total;
            }
    }
    // 4 x 50 = 200 lines must arrive. This comes before the comparison with the tables, which
    // would otherwise rest on an incomplete sum.
    ASSERT_EQ(total, procesos * grabaciones);
    nadaCompartido(total, vendidas);
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
}

using pruebas::MensajesDeEstaciones;
using pruebas::semillaDePrueba;

TEST_P(GrabacionPrueba, GrabarModificarYAnularAlAzarDesdeVariasEstacionesDejaLosLibrosCuadrados) {
    // The seed appears in each failure text so that a failing run can be tried again. It fixes
    // what each workstation draws but not how their saves interleave, and the invoice picked also
    // depends on how many were saved by then.
    const unsigned semilla = semillaDePrueba();
    SCOPED_TRACE("VELMAR_SEMILLA=" + std::to_string(semilla));
    const int estaciones = 4, operaciones = 75;
    // Stock is not meant to run out here: 4 x 75 operations with up to three lines of at most 6
    // boxes of 6 take 300 x 3 x 36 = 32400 units at the very most, under the 100000 of each
    // product.
    productosQ(4, 100000);
    const pruebas::ComprobarInvariantes invariantes(cx());
    MensajesDeEstaciones avisos;
    // Guards the two lists and the three counters below. It is held for reading or adding an entry
    // and never during a database operation, so the workstations really do compete in the
    // database.
    std::mutex m;
    std::vector<int> guardados;     // the invoices saved so far, by any workstation
    std::vector<int> liquidaciones; // receipts and notes applied to them
    int grabadas = 0, modificadas = 0, anuladas = 0;
    const auto errores = pruebas::enEstaciones(base(), estaciones, [&](int e, db::Conexion &c) {
        // One generator per workstation, since a shared one would need the lock and would mix
        // their draws.
        std::mt19937 azar(semilla + unsigned(e));
        const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
        const Sesion s = sesion();
        for (int i = 0; i < operaciones; ++i) {
            int elegido = 0;
            {
                const std::lock_guard<std::mutex> l(m);
                // An id is copied out under the lock. It remains 0 while nothing has been saved,
                // which sends the workstation to the first branch whatever it draws. Voided
                // invoices stay in the list, so later operations may pick them.
                if (!guardados.empty()) elegido = guardados[size_t(entre(0, int(guardados.size()) - 1))];
            }
            // Of ten draws, 0 to 2 save a new invoice, 3 and 4 change one, 5 and 6 settle part of
            // one, 7 voids a settlement and 8 and 9 void an invoice.
            const int tirada = entre(0, 9);
            if (elegido == 0 || tirada < 3) {
                // A new invoice: one to three lines, by the unit or by the box of six, cash or credit.
                std::vector<Linea> lineas;
                for (int n = entre(1, 3); n > 0; --n)
                    lineas.push_back({QStringLiteral("Q%1").arg(entre(1, 4)), entre(1, 5), entre(0, 1) ? 6 : 1, "7.5"});
                const int id = documento(c, s, entre(0, 1) ? "T0" : "T30", lineas);
                const ResultadoDeGrabacion r = GrabacionDeFactura(c, s, calculo).grabar(solicitud(id));
                // A new sale with plenty of stock has no valid reason to be refused, so any
                // refusal ends the workstation as an error.
                if (!r.grabado) throw std::runtime_error("grabar: " + r.rechazo.toStdString());
                const std::lock_guard<std::mutex> l(m);
                guardados.push_back(r.IdTransaccion);
                ++grabadas;
            } else if (tirada < 5) {
                // A change of every line's quantity; another workstation may have voided it meanwhile.
                const int trabajo = FilasDeTrabajo(c, s).cargarDocumento(4, elegido);
                c.ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = :q, eCantidad = 1 WHERE "
                                          "IdTransaccion = :w"),
                           {{"q", entre(1, 6)}, {"w", trabajo}});
                // A second statement because the right-hand sides of an UPDATE see the row as it
                // was: Cantidad * Valor in the first one would use the old quantity.
                c.ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Total = Cantidad * Valor WHERE "
                                          "IdTransaccion = :w"),
                           {{"w", trabajo}});
                const ResultadoDeGrabacion r = GrabacionDeFactura(c, s, calculo).grabar(solicitud(trabajo, elegido));
                // Removed whether or not the save succeeded, since a refused save leaves its work
                // rows behind and they would pile up over the run.
                FilasDeTrabajo(c, s).borrar(trabajo);
                if (r.grabado) {
                    const std::lock_guard<std::mutex> l(m);
                    ++modificadas;
                } else if (!r.rechazo.startsWith(QStringLiteral("El monto aplicado excede el balance")) &&
                           r.rechazo != pruebas::cambio::modificado &&
                           c.valor(QStringLiteral("SELECT Status FROM Transacciones WHERE IdTransaccion = :t"),
                                   {{"t", elegido}})
                                   .toString() != u"N") {
                    // Only a void, before or after the load, a change another workstation saved since
                    // the load, or what others already applied to the invoice may stop a change.
                    throw std::runtime_error("modificar: " + r.rechazo.toStdString());
                }
            } else if (tirada < 7) {
                // A receipt, a debit note or a credit note of its own applied to the invoice's row.
                const int tipo = std::array{6, 7, 8}[size_t(entre(0, 2))];
                const int monto = entre(1, 30);
                // The ledger calls run in this transaction, and leaving the block without
                // confirmar() undoes them. Both continue statements below rely on that.
                db::Transaccion t(c);
                LibroCxc libro(c, s);
                const int fila = libro.BuscarIdCxc(QStringLiteral("C1"), elegido, 4);
                // 0 means that no receivable row was found for this invoice, so there is nothing
                // to settle.
                if (fila == 0) continue;
                // A discount of 1 goes with about half of the receipts, and just with those above
                // 1, so that some money is still left to apply.
                const Dinero descuento = tipo == 6 && monto > 1 && entre(0, 1) ? Dinero(1) : Dinero();
                int id = 0;
                try {
                    id = pruebas::liquidarFila(libro, tipo, fila, Dinero(monto), fecha, descuento);
                } catch (const BalanceInsuficiente &) {
                    continue; // more than is open: nothing was written
                }
                // Committed before the id is put in the shared list, so another workstation cannot
                // pick a settlement that it does not see yet.
                t.confirmar();
                const std::lock_guard<std::mutex> l(m);
                liquidaciones.push_back(id);
            } else if (tirada < 8) {
                int id = 0;
                {
                    const std::lock_guard<std::mutex> l(m);
                    if (!liquidaciones.empty()) id = liquidaciones[size_t(entre(0, int(liquidaciones.size()) - 1))];
                }
                db::Transaccion t(c);
                try {
                    // While no settlement exists the id is 0 and an empty transaction is
                    // committed. Ids are not taken off the list once voided, so the same one can
                    // be drawn again.
                    if (id != 0) LibroCxc(c, s).anular(id);
                } catch (const BalanceInsuficiente &) {
                    continue; // a debit the invoice's payments already used
                }
                t.confirmar();
            } else {
                const auto r = AnulacionYModificacion(c, s, 4).AnularDocumento(QStringLiteral("C1"), elegido);
                // Finding the invoice already void is normal here, because another workstation may
                // have got there first. Any other refusal is an error.
                if (r && r->motivo != RechazoDeEstado::Motivo::Nulo)
                    throw std::runtime_error("anular: " + r->mensaje.toStdString());
                // Counted when this workstation did the voiding itself, so that anuladas can be
                // compared with the number of documents in status N.
                if (!r) {
                    const std::lock_guard<std::mutex> l(m);
                    ++anuladas;
                }
            }
        }
    });
    ASSERT_TRUE(errores.empty()) << errores.front() << " (VELMAR_SEMILLA=" << semilla << ") "
                                 << (avisos.textos.empty() ? QString() : avisos.textos.back()).toStdString();
    // Guards against an empty success: without at least one save, one change and one void, the
    // balanced books at the end would say nothing.
    EXPECT_GT(grabadas, 0);
    EXPECT_GT(modificadas, 0);
    EXPECT_GT(anuladas, 0);
    // Each void counted once: exactly the void documents are "N".
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE Status = 'N'")).toInt(), anuladas);
    const std::vector<std::string> diferencias = invariantes.diferencias(cx());
    std::string todas;
    // All the differences are joined into one text, since a random run is hard to repeat and the
    // first difference alone may not show the cause.
    for (const std::string &d : diferencias)
        todas += d + "\n";
    EXPECT_TRUE(diferencias.empty()) << todas << "(VELMAR_SEMILLA=" << semilla << ")";
}

TEST_P(GrabacionPrueba, UnaVentaDeContadoCargadaParaModificarVuelveAPedirSuPago) {
    // The term chosen after the load, how many times payment must be asked for, and the receipt's
    // status and the open amount expected afterwards.
    struct Caso {
        const char *nombre, *termino, *textoTermino;
        int pagosPedidos;
        const char *statusRecibo, *pendiente;
    };
    // Made a credit sale the receipt is void and the invoice owes its whole amount; still cash,
    // the payment is asked again and applied once.
    const Caso casos[] = {{"a credito", "T30", "Crédito", 0, "N", "100.00"},
                          {"de contado", "T0", "Contado", 1, "A", "0.00"}};
    const pruebas::ComprobarInvariantes invariantes(cx());
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // 2 x 50 = 100 in cash, so the first save leaves an active receipt for the full amount.
        const int id = documento(cx(), sesion(), "T0", {{"P1", 2, 1, "50"}});
        ASSERT_TRUE(grabar(solicitud(id)).grabado);

        // Loads through DocumentoVenta and CargaDeDocumento, not FilasDeTrabajo, because what is
        // under test includes how this load treats the earlier payment.
        DocumentoVenta doc(cx(), sesion(), perfilFactura);
        const ResultadoCarga carga = CargaDeDocumento(cx(), doc, calculo).CargarDocumento(id, 4);
        ASSERT_TRUE(carga.modificacion);
        const auto h = cx().primeraFila(QStringLiteral("SELECT MontoAPagar, EPagado, ERecibido, FormaDePago, Banco "
                                                       "FROM TransaccionesTemp WHERE IdTransaccion = :w"),
                                        {{"w", carga.IdTransaccion}});
        ASSERT_TRUE(h);
        // The loaded header must carry nothing of the old payment: the amount is 0 and the four
        // columns after it are null. If they were kept, the save could take the sale as paid
        // without asking.
        EXPECT_EQ(Dinero::desdeVariant(h->value(0)), Dinero());
        for (int i = 1; i < 5; ++i)
            EXPECT_TRUE(h->value(i).isNull()) << i;

        cx().ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET IdTermino = :t WHERE IdTransaccion = :w"),
                      {{"t", QString::fromLatin1(caso.termino)}, {"w", carga.IdTransaccion}});
        SolicitudDeGrabacion s = solicitud(carga.IdTransaccion, id);
        // The request carries the term's text besides the id in the work header, so both are
        // changed together.
        s.textoTermino = QString::fromUtf8(caso.textoTermino);
        int pedidos = 0;
        s.pedirPago = [&](Dinero monto) {
            ++pedidos;
            EXPECT_EQ(monto, d("100"));
            return pagarTodo(monto);
        };
        const ResultadoDeGrabacion r = grabar(s);
        ASSERT_TRUE(r.grabado) << r.rechazo.toStdString();
        // On credit nobody is asked for money; in cash the question comes once, for the whole 100.
        EXPECT_EQ(pedidos, caso.pagosPedidos);
        const db::Parametros deLaVenta{{"t", id}};
        // One receipt row in both cases: a second row would mean that the sale had been paid
        // twice. Its status, checked next, tells a voided receipt (N) from one in force (A).
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 6 AND "
                                            "IdTransaccionLink = :t"),
                             deLaVenta)
                      .toInt(),
                  1);
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT Status FROM CxcTransacciones WHERE IdDocumento = 6 AND "
                                            "IdTransaccionLink = :t"),
                             deLaVenta)
                      .toString(),
                  QString::fromLatin1(caso.statusRecibo));
        // The invoice's own row: 100 - 0 = 100.00 once the receipt is void, and 100 - 100 = 0.00
        // when the payment is applied again.
        EXPECT_EQ(Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT Monto - TotalPagado FROM CxcTransacciones "
                                                                 "WHERE IdDocumento = 4 AND IdTransaccionLink = :t"),
                                                  deLaVenta))
                      .aTexto(2),
                  QString::fromLatin1(caso.pendiente));
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
        EXPECT_EQ(pruebas::diferenciasCuentas(cx()), std::vector<std::string>{});
    }
}

TEST_P(GrabacionPrueba, UnErrorEnLasVerificacionesPreguntaComoCualquierFalla) {
    const QString pregunta = QStringLiteral("El proceso no terminó satisfactoriamente. Ver error?");
    // A table the header read needs, and one the customer's conditions read.
    for (const char *tabla : {"Terminos", "ClientesFIncrementosDetalle"}) {
        SCOPED_TRACE(tabla);
        const int id = documento(cx(), sesion(), "T0", {{"P1", 5, 1, "10"}});
        // With the table renamed, a query that names it fails in the database. The work document
        // is created first so that the error falls inside the save.
        cx().ejecutar(QStringLiteral("ALTER TABLE %1 RENAME TO Ausente").arg(QLatin1String(tabla)));
        mensajes.mostrados.clear();
        mensajes.respuestas = {QMessageBox::No};
        ResultadoDeGrabacion r;
        // The error must become a refusal and not leave grabar() as an exception. The result is
        // declared outside because the assignment happens inside the macro.
        EXPECT_NO_THROW(r = grabar(solicitud(id)));
        // Put back right after the save and before the checks, so that the next round finds its
        // tables whatever the checks say.
        cx().ejecutar(QStringLiteral("ALTER TABLE Ausente RENAME TO %1").arg(QLatin1String(tabla)));
        EXPECT_FALSE(r.grabado);
        EXPECT_EQ(r.rechazo, pregunta);
        // Compares the full list: the failure question is asked once and no other message goes
        // with it.
        EXPECT_EQ(mensajes.textos(), QStringList{pregunta});
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones")).toInt(), 0);
        EXPECT_EQ(existencia(), d("100"));
    }
}

TEST_P(GrabacionPrueba, CuotasQueYaNoSumanElTotalSeRechazanHastaGenerarlasDeNuevo) {
    cx().ejecutar(QStringLiteral("INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, "
                                 "Cuotas) VALUES (1, 'T3', 'Tres pagarés', 30, 3)"));
    const pruebas::ComprobarInvariantes invariantes(cx());
    // Builds instalments as the document screen would hand them over: three, thirty days apart and
    // with no down payment, for a given total. Dates become date-times at midnight, the form the
    // request takes.
    const auto cuotasPara = [](const char *total) {
        std::vector<CxcFactura::Cuota> r;
        for (const Cuota &c : calcularCuotas(d(total), Dinero(), 3, 30, fecha.date()))
            r.push_back({QDateTime(c.Fecha, QTime(0, 0)), c.Monto});
        return r;
    };
    // Generated for 1,000.00; the lines now total 900.00.
    const int id = documento(cx(), sesion(), "T3", {{"P1", 9, 1, "100"}});
    SolicitudDeGrabacion s = solicitud(id);
    s.textoTermino = QStringLiteral("Tres pagarés");
    // The three instalments add up to 1000 while the invoice is 9 x 100 = 900, so the save must
    // refuse before writing either the invoice or its receivables.
    s.cuotas = cuotasPara("1000");
    ResultadoDeGrabacion r = grabar(s);
    EXPECT_FALSE(r.grabado);
    EXPECT_EQ(r.rechazo, cuotasQueNoSuman());
    EXPECT_EQ(mensajes.textos(), QStringList{cuotasQueNoSuman()});
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones")).toInt(), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones")).toInt(), 0);

    // The same request is sent again with new instalments, which shows that the refused attempt
    // left the work rows ready to save.
    s.cuotas = cuotasPara("900");
    r = grabar(s);
    ASSERT_TRUE(r.grabado) << r.rechazo.toStdString();
    QStringList filas;
    cx().recorrer(QStringLiteral("SELECT Referencia, Monto FROM CxcTransacciones ORDER BY IdCxcTransaccion"), {},
                  [&](const QSqlQuery &q) {
                      filas << q.value(0).toString() + u' ' + Dinero::desdeVariant(q.value(1)).aTexto(2);
                  });
    // Four rows in order of id: the initial one is written even when it is 0.00, followed by 900 /
    // 3 = 300.00 for each instalment.
    EXPECT_EQ(filas, (QStringList{"Inicial 0.00", "Cuota no. 1 300.00", "Cuota no. 2 300.00", "Cuota no. 3 300.00"}));
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
    EXPECT_EQ(pruebas::diferenciasCuentas(cx()), std::vector<std::string>{});
}

// Two workstations import the same quotation line of ten and each invoices part of it. The second
// is refused only when what is still pending at its save is below what it takes (the smaller of
// its quantity and what was pending at its import): 4 + 6 both save, 6 + 6 does not, and one
// invoice alone may take more than the line had.
TEST_P(GrabacionPrueba, DosFacturasDeUnaLineaSoloSeRechazanSiLaSolapan) {
    // Quantities of the two invoices, whether the second one saves, and the received figure and
    // stock expected at the end. A second quantity of 0 means that there is no second invoice.
    struct Caso {
        int primera, segunda;
        bool segundaGraba;
        int recibido, existencia;
    };
    // After 4, six are pending and the second takes 6: both save, 10 received, 90 in stock. After
    // 6, four are pending, less than 6: refused. After 12 the pending figure is below 0, so a
    // second invoice of 10 is refused. The last case shows 12 saving alone against a line of 10.
    for (const Caso c :
         {Caso{4, 6, true, 10, 90}, Caso{6, 6, false, 6, 94}, Caso{12, 10, false, 12, 88}, Caso{12, 0, true, 12, 88}}) {
        SCOPED_TRACE(testing::Message() << c.primera << " + " << c.segunda);
        SetUp();
        cx().ejecutar(QStringLiteral("UPDATE Clientes SET TipoCF = '01'"));
        cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 5 WHERE IdDocumento = 12"));
        cx().ejecutar(
            QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, IdMoneda, Tasa, "
                           "TasaL, Fecha, Numero, IdContacto, ContactoNombre, IdVendedor, IdTermino, "
                           "pctImpuesto, TotalDescuento, TotalImpuesto, TotalGeneral, Status) VALUES (1, 1, 12, "
                           "800, 'RD', 1, 1, :f, 5, 'C1', 'Colmado Ñandú', 'V1', 'T0', 0, 0, 0, 100, 'A')"),
            {{"f", fecha}});
        // rCantidad is left out, so nothing has been invoiced yet and both workstations are
        // offered the full ten units.
        cx().ejecutar(QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                     "IdOrdenDetalle, IdAlmacen, IdProducto, ProductoNombre, Cantidad, "
                                     "IdProductoUnidad, Unidad, Valor, PctDescuento, Descuento, Impuesto, Total, "
                                     "IdMoneda, ConImpuesto) VALUES (1, 1, 12, 800, 1, 'A1', 'P1', 'Nevera', 10, "
                                     "'Unidad', 1, 10, 0, 0, 0, 100, 'RD', 0)"));
        const pruebas::ComprobarInvariantes invariantes(cx());
        // Two workstations are handed the same quotation and import its ten units.
        auto otra = base().otraConexion();
        ASSERT_TRUE(otra);
        // Both imports have to happen before either save: each then works from the ten units
        // pending at that time, which is how two clerks come to overlap.
        DocumentoVenta primera(cx(), sesion(), perfilFactura), segunda(*otra, sesion(), perfilFactura);
        primera.nuevoDocumento();
        segunda.nuevoDocumento();
        ASSERT_TRUE(CargaDeDocumento(cx(), primera, calculo).CargarDocumento(800, 12).encontrado);
        if (c.segunda) { ASSERT_TRUE(CargaDeDocumento(*otra, segunda, calculo).CargarDocumento(800, 12).encontrado); }
        // Writes the quantity with its total at the line's price of 10, on the connection of the
        // workstation that owns the work rows.
        const auto cantidad = [](db::Conexion &cx, int trabajo, int q) {
            cx.ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = :q, Total = :t, eCantidad = 1 "
                                       "WHERE IdTransaccion = :w"),
                        {{"q", q}, {"t", q * 10}, {"w", trabajo}});
        };
        cantidad(cx(), primera.IdTransaccion(), c.primera);
        const ResultadoDeGrabacion r1 = grabar(solicitud(primera.IdTransaccion()));
        ASSERT_TRUE(r1.grabado) << r1.rechazo.toStdString();
        const auto recibido = [&] {
            return Dinero::desdeVariant(valor(QStringLiteral("SELECT rCantidad FROM OrdenesDetalle")));
        };
        // The first invoice is not limited by the line: with 12 the received figure becomes 12
        // although the source had 10.
        EXPECT_EQ(recibido(), Dinero(c.primera));
        if (c.segunda) {
            cantidad(*otra, segunda.IdTransaccion(), c.segunda);
            mensajes.mostrados.clear();
            const ResultadoDeGrabacion r2 =
                GrabacionDeFactura(*otra, sesion(), calculo).grabar(solicitud(segunda.IdTransaccion()));
            EXPECT_EQ(r2.grabado, c.segundaGraba);
            if (!c.segundaGraba) {
                // The refusal names the product, and it is also the single message shown by this
                // save.
                EXPECT_EQ(r2.rechazo, origenTomado(QStringLiteral("P1")));
                EXPECT_EQ(mensajes.textos(), QStringList{origenTomado(QStringLiteral("P1"))});
            }
        }
        // Two invoices just when there was a second one and it was expected to save. The last case
        // is marked as saving but has no second quantity, hence the extra condition.
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones")).toInt(),
                  c.segundaGraba && c.segunda ? 2 : 1);
        EXPECT_EQ(recibido(), Dinero(c.recibido));
        EXPECT_EQ(existencia(), Dinero(c.existencia));
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
        EXPECT_EQ(pruebas::diferenciasCuentas(cx()), std::vector<std::string>{});
    }
}
