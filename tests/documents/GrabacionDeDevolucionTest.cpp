// The save of a sales return: the refusal order, the credit it creates (cash or not), the stock it
// gives back by one rule in save, modify and void, and the return of unsaleable goods that moves
// no stock.
#include "GrabacionDeDevolucion.h"
#include "AnulacionYModificacion.h"
#include "CalculoDePrueba.h"
#include "ComprobarInvariantes.h"
#include "DevolucionDePrueba.h"
#include "DocumentoDeAplicacion.h"
#include "FacturaDePrueba.h"
#include "FilasDeTrabajo.h"
#include "GrabacionDeFactura.h"
#include "InvariantesCuentas.h"
#include "LibroCuentas.h"
#include "MensajesDeEstaciones.h"
#include "MensajesDePrueba.h"
#include "PruebaDeVentas.h"
#include "TotalesDeDocumento.h"

#include <QSqlRecord>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <shared_mutex>

using namespace velmar;

namespace {

using namespace pruebas::facturas;

// The fixture the tests in this file run on. preparar seeds the database, devolucion and solicitud
// build the two inputs of a save (rows in the work tables and the request that points at them),
// ses gives the session, and existencia and credito read back what the save did to the stock and
// to the receivables.
class DevolucionPrueba : public pruebas::PruebaDeVentas {
protected:
    // The stock of P1 starts at 0, so a test can read existencia as the net effect of its own
    // steps. Customer C1 goes in because the returns and the credits they create are looked up
    // under it.
    void preparar() override {
        productos();
        cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, LimiteCredito) "
                                     "VALUES (1, 'C1', 'Colmado Ñandú', 0)"));
        pruebas::prepararDevoluciones(cx());
    }
    // A work return of kind `doc` paid by `forma`: two boxes of 12 of P1 and one service line.
    int devolucion(int doc, const char *forma) {
        // Two boxes of 12 are 24 units of P1, the figure the stock checks expect. P2 is the
        // service line and its stock is not read.
        const int id = documento(cx(), sesion(), "T0", {{"P1", 2, 12, "50"}, {"P2", 1, 1, "100"}});
        // The totals are set by hand and are not the sum of the lines: a base of 1000 plus 180 of
        // tax, less 10 % of that tax (18), gives 1162. A credit of 1162 therefore shows that the
        // save takes the header's total.
        cx().ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET IdDocumento = :d, TipoCF = '04', FormaDePago = :f, "
                                     "IdMoneda = 'RD', Tasa = 1, TasaL = 1, TotalImpuesto = 180, TotalGeneral = 1162, "
                                     "PctRetencionImpuesto = 10 WHERE IdTransaccion = :w"),
                      {{"d", doc}, {"f", QString::fromLatin1(forma)}, {"w", id}});
        // The lines carry their own IdDocumento, so it has to change together with the header's.
        cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET IdDocumento = :d WHERE IdTransaccion = :w"),
                      {{"d", doc}, {"w", id}});
        return id;
    }
    // Without guardado the request asks for a new return; with it, the work document is saved over
    // that stored return.
    SolicitudDeDevolucion solicitud(int doc, int trabajo, std::optional<int> guardado = std::nullopt) {
        SolicitudDeDevolucion s;
        s.IdDocumento = doc;
        s.IdTrabajo = trabajo;
        s.IdGuardado = guardado;
        s.textoMoneda = QStringLiteral("Pesos");
        s.textoTermino = QStringLiteral("Contado");
        s.textoVendedor = QStringLiteral("Vendedor uno");
        return s;
    }
    // The switch decides whether ofrecerCredito may ask about the new credit. It is off by
    // default, so a test that wants the question has to turn it on.
    Sesion ses(bool notificar = false) {
        Sesion s = sesion();
        s.NotificarCreditoEnDevolucion = notificar;
        return s;
    }
    // Counts units, not boxes: two boxes of 12 read as 24.
    Dinero existencia() {
        return Dinero::desdeVariant(
            cx().valor(QStringLiteral("SELECT Existencia FROM InventarioExistencias WHERE IdProducto = 'P1'")));
    }
    // The credit a return creates is stored as a document of kind 8. The row is taken without a
    // check, so call this only after a save that wrote one, and while there is a single credit of
    // that kind; a test with several has to read by IdCredito.
    QSqlRecord credito() {
        return *cx().primeraFila(QStringLiteral("SELECT * FROM CxcTransacciones WHERE IdDocumento = 8"));
    }
    // Stands in for the message boxes: it records what is shown, answers questions from respuestas
    // and can run a hook while a message is up. What it recorded piles up within a test, so clear
    // mostrados before checking the messages of one step.
    pruebas::MensajesDePrueba mensajes;
};

// The document has no lines, no customer and no payment form, yet a single message comes out. This
// pins the order of the refusals: the payment form is looked at first and the save stops there.
TEST_P(DevolucionPrueba, SinFormaDePagoSoloPideLaFormaDePago) {
    const int id = documento(cx(), sesion(), "T0", {});
    cx().ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET IdContacto = NULL WHERE IdTransaccion = :w"),
                  {{"w", id}});
    const auto r = GrabacionDeDevolucion(cx(), ses()).grabar(solicitud(19, id));
    EXPECT_FALSE(r.grabado);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Espeficique la forma de pago")});
    // A refusal must come before the first write, so the table of stored documents stays empty.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones")).toInt(), 0);
}

// Only lines the save writes may count in the credit it creates.
TEST_P(DevolucionPrueba, UnaLineaQueNoSeGrabariaRechazaLaDevolucion) {
    // preparar is the SQL that spoils a good work document, with :w bound to its id; texto is the
    // one message expected for it.
    struct Caso {
        const char *nombre, *preparar, *texto;
    } const casos[] = {
        {"cantidad cero",
         "UPDATE TransaccionesDetalleTemp SET Cantidad = 0 WHERE IdTransaccion = :w AND "
         "IdProducto = 'P2'",
         "La cantidad debe ser mayor que cero."},
        {"cantidad negativa",
         "UPDATE TransaccionesDetalleTemp SET Cantidad = -1 WHERE IdTransaccion = :w AND "
         "IdProducto = 'P2'",
         "La cantidad debe ser mayor que cero."},
        {"sin producto", "UPDATE TransaccionesDetalleTemp SET IdProducto = ' ' WHERE IdTransaccion = :w",
         "Debe especificar los o el producto."},
    };
    // In the two quantity cases P1 stays valid and only P2 is spoiled, so one bad line must refuse
    // the whole return instead of being left out. In the last case the product is a single space,
    // which has to count as no product.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Without this the messages of the previous case would still be in the list, and the
        // comparison with a single text would fail.
        mensajes.mostrados.clear();
        const int id = devolucion(19, "EFECTIVO");
        cx().ejecutar(QString::fromLatin1(c.preparar), {{"w", id}});
        const auto r = GrabacionDeDevolucion(cx(), ses()).grabar(solicitud(19, id));
        EXPECT_FALSE(r.grabado);
        EXPECT_EQ(mensajes.textos(), QStringList{QString::fromLatin1(c.texto)});
    }
    // Checked once after the loop, since nothing from the three refused saves may remain: no
    // document, no credit and no stock.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones")).toInt(), 0);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones")).toInt(), 0);
    EXPECT_EQ(existencia(), Dinero());
}

TEST_P(DevolucionPrueba, EfectivoQuinceCreditoPagadoStockYNcfCompartido) {
    const int id = devolucion(19, "EFECTIVO");
    // The question is switched on here, so its absence further down is due to the cash payment and
    // not to the session.
    GrabacionDeDevolucion g(cx(), ses(true));
    const auto r = g.grabar(solicitud(19, id));
    ASSERT_TRUE(r.grabado) << r.rechazo.toStdString();
    EXPECT_EQ(r.Numero, 15);
    bool preguntado = false;
    // Since the money was handed back in cash, there is nothing left to apply: neither the
    // question nor the callback may happen.
    g.ofrecerCredito(r, [&](int) { preguntado = true; });
    EXPECT_FALSE(preguntado);
    EXPECT_TRUE(mensajes.mostrados.empty());
    const QSqlRecord c = credito();
    // Both references are built from the return's number, 15, so they change if the numbering
    // does.
    EXPECT_EQ(c.value("Referencia").toString(), QStringLiteral("Devolución no.15"));
    EXPECT_EQ(c.value("RefDeCaja").toString(), QStringLiteral("Dev.Vend. no.15"));
    EXPECT_EQ(Dinero::desdeVariant(c.value("Monto")), d("1162"));
    // A cash return's credit is born settled: paid 1162 of 1162, with status E instead of the A of
    // an open credit.
    EXPECT_EQ(Dinero::desdeVariant(c.value("TotalPagado")), d("1162"));
    EXPECT_EQ(Dinero::desdeVariant(c.value("TotalImpuesto")), d("180"));
    EXPECT_EQ(c.value("Status").toString(), QStringLiteral("E"));
    EXPECT_EQ(c.value("TipoCF").toString(), QStringLiteral("04"));
    // Tested before the comparison below, because two empty numbers would also be equal.
    EXPECT_FALSE(r.NCF.isEmpty());
    EXPECT_EQ(c.value("NCF").toString(), r.NCF);
    EXPECT_EQ(c.value("IdTransaccionLink").toInt(), r.IdTransaccion);
    // 2 boxes x 12 units = 24 back in stock.
    EXPECT_EQ(existencia(), Dinero(24));
}

TEST_P(DevolucionPrueba, ModificarSinCambiosYAnularDejanElStockPorUnaRegla) {
    const int id = devolucion(19, "EFECTIVO");
    GrabacionDeDevolucion g(cx(), ses());
    const auto r = g.grabar(solicitud(19, id));
    ASSERT_TRUE(r.grabado);
    EXPECT_EQ(existencia(), Dinero(24));
    // The same lines saved again over the stored return, now on credit.
    cx().ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET FormaDePago = 'CREDITO' WHERE IdTransaccion = :w"),
                  {{"w", id}});
    // Passing the stored id makes this a modification. The save has to take back the 24 units of
    // the stored lines before it adds the 24 of the new ones; adding alone would leave 48.
    const auto m = g.grabar(solicitud(19, id, r.IdTransaccion));
    ASSERT_TRUE(m.grabado) << m.rechazo.toStdString();
    // A modified return keeps its number and its NCF; taking new ones would leave a gap in the
    // sequence.
    EXPECT_EQ(m.Numero, r.Numero);
    EXPECT_EQ(m.NCF, r.NCF);
    EXPECT_EQ(existencia(), Dinero(24));
    // The existing credit is rewritten, so there is still one row and not a second credit for the
    // same goods.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones")).toInt(), 1);
    // Cash to credit: what applications paid (none) stays as paid.
    EXPECT_EQ(Dinero::desdeVariant(credito().value("TotalPagado")), Dinero());
    // The status follows the payment form: the credit that was settled as cash is open again.
    EXPECT_EQ(credito().value("Status").toString(), QStringLiteral("A"));
    ASSERT_TRUE(g.AnularDocumento(19, QStringLiteral("C1"), r.IdTransaccion));
    // The void takes out the 24 units the return had put in, and the stock is back at its opening
    // 0.
    EXPECT_EQ(existencia(), Dinero());
    // The credit row is kept, but marked N and with its amount at 0, so it no longer weighs in the
    // customer's balance.
    EXPECT_EQ(credito().value("Status").toString(), QStringLiteral("N"));
    EXPECT_EQ(Dinero::desdeVariant(credito().value("Monto")), Dinero());
    // A void return is not voided twice: the stock stays where it is.
    mensajes.mostrados.clear();
    // If the second void went through, the stock would drop to -24.
    EXPECT_FALSE(g.AnularDocumento(19, QStringLiteral("C1"), r.IdTransaccion));
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("No es posible anular este documento, debido que el "
                                                            "estado del mismo \r\nes nulo!.")});
    EXPECT_EQ(existencia(), Dinero());
}

// Both cases are credit returns and differ just in the session's switch, so the question depends
// on the switch once the payment is not cash.
TEST_P(DevolucionPrueba, CreditoSinEfectivoPreguntaSiAplicarlo) {
    const struct {
        bool notificar;
        bool pregunta;
    } casos[] = {{true, true}, {false, false}};
    for (const auto &caso : casos) {
        mensajes.mostrados.clear();
        // The answer is loaded again for each case. Yes is what leads from the question to the
        // callback.
        mensajes.respuestas = {QMessageBox::Yes};
        const int id = devolucion(19, "CREDITO");
        GrabacionDeDevolucion g(cx(), ses(caso.notificar));
        const auto r = g.grabar(solicitud(19, id));
        ASSERT_TRUE(r.grabado);
        // 0 means the callback did not run; otherwise it holds the credit number the callback was
        // given.
        int abierto = 0;
        g.ofrecerCredito(r, [&](int n) { abierto = n; });
        if (caso.pregunta) {
            EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Se ha generado el crédito no. %1\r\nDesea "
                                                                    "aplicar el mismo.")
                                                         .arg(r.NumeroCredito)});
            EXPECT_EQ(abierto, r.NumeroCredito);
        } else {
            EXPECT_TRUE(mensajes.mostrados.empty());
            EXPECT_EQ(abierto, 0);
        }
        // Read by IdCredito and not with credito(), because after the second round there are two
        // credits of kind 8. Asking or accepting applies nothing by itself: the credit is still
        // open and unpaid in both cases.
        const auto c = cx().primeraFila(QStringLiteral("SELECT Status, TotalPagado FROM CxcTransacciones WHERE "
                                                       "IdCxcTransaccion = :id"),
                                        {{"id", r.IdCredito}});
        EXPECT_EQ(c->value(0).toString(), QStringLiteral("A"));
        EXPECT_EQ(Dinero::desdeVariant(c->value(1)), Dinero());
    }
}

TEST_P(DevolucionPrueba, InvendibleNuncaTocaLasExistencias) {
    // Kind 20 has the same lines as the kind 19 returns above, so the 24 units would show at once
    // if this kind moved stock.
    const int id = devolucion(20, "EFECTIVO");
    GrabacionDeDevolucion g(cx(), ses());
    const auto r = g.grabar(solicitud(20, id));
    ASSERT_TRUE(r.grabado) << r.rechazo.toStdString();
    EXPECT_EQ(existencia(), Dinero());
    // The credit points back to the kind of return it came from; this tells it from the credit of
    // a kind 19 return.
    EXPECT_EQ(credito().value("IdDocumentoLink").toInt(), 20);
    ASSERT_TRUE(g.AnularDocumento(20, QStringLiteral("C1"), r.IdTransaccion))
        << mensajes.textos().join(QLatin1Char('|')).toStdString();
    // The void has to follow the same rule as the save: taking out units that were not put in
    // would leave -24.
    EXPECT_EQ(existencia(), Dinero());
}

TEST_P(DevolucionPrueba, CreditoAplicadoImpideEditarYAnular) {
    const int id = devolucion(19, "CREDITO");
    GrabacionDeDevolucion g(cx(), ses());
    const auto r = g.grabar(solicitud(19, id));
    ASSERT_TRUE(r.grabado);
    // An empty result means the change is allowed. The last argument chooses the question: false
    // for an edit, true for a void.
    EXPECT_FALSE(g.rechazoDeCambio(19, r.IdTransaccion, false));
    // Just the application row is written, and the credit's own TotalPagado is left at 0, so the
    // refusal has to come from looking at the applications.
    cx().ejecutar(QStringLiteral("INSERT INTO CxcTransaccionesDetalle (IdCompania, IdSucursal, IdCxcTransaccion, "
                                 "IdCxcTransaccionDetalle, IdSucursalLink, IdCxcTransaccionLink, Aplicado) VALUES "
                                 "(1, 1, :id, 1, 1, 999, 100)"),
                  {{"id", r.IdCredito}});
    // The refusal is both returned and shown, with the same text, and the text names the action
    // that was asked for.
    for (const bool anular : {false, true}) {
        mensajes.mostrados.clear();
        const auto rechazo = g.rechazoDeCambio(19, r.IdTransaccion, anular);
        ASSERT_TRUE(rechazo);
        EXPECT_EQ(*rechazo, anular ? QStringLiteral("No es posible anular este documento, debido que el mismo posee "
                                                    "\r\npagares.")
                                   : QStringLiteral("No es posible editar este documento, debido que el mismo posee "
                                                    "\r\npagares."));
        EXPECT_EQ(mensajes.textos(), QStringList{*rechazo});
    }
}

// A credit note that applied the return's credit and was then taken back to 0 settles nothing: the
// return is refused only while the application lives, then modified and voided.
TEST_P(DevolucionPrueba, CreditoAplicadoYLuegoDevueltoACeroDejaEditarYAnular) {
    // Built before the documents of the test exist and asked again at the end, when stock and
    // receivables must still agree with the documents.
    const pruebas::ComprobarInvariantes invariantes(cx());
    const int id = devolucion(19, "CREDITO");
    GrabacionDeDevolucion g(cx(), ses());
    const auto r = g.grabar(solicitud(19, id));
    ASSERT_TRUE(r.grabado) << r.rechazo.toStdString();
    // An invoice put straight into the receivables, with no stored sale and so no stock behind it.
    // Its 2000 is more than the credit's 1162, so the credit can be applied whole.
    DocumentoLibro f;
    f.IdDocumento = 4;
    f.Numero = 41;
    f.Fecha = QDateTime(QDate(2026, 3, 2), QTime(10, 30));
    f.IdContacto = QStringLiteral("C1");
    f.IdMoneda = QStringLiteral("RD");
    f.Monto = d("2000");
    const int factura = LibroCxc(cx(), ses()).insertarDocumento(f);
    // Opens the return's own credit as a credit note and saves it either applied in full or with
    // its lines set back to 0. A failed ASSERT in here leaves just the lambda, so the callers
    // check the outcome themselves.
    const auto nota = [&](bool aplicar) {
        DocumentoDeAplicacion n(cx(), ses(), perfilNotaDeCredito());
        ASSERT_TRUE(n.cargar(r.IdCredito));
        if (aplicar)
            n.aplicarTodo();
        else
            for (size_t i = 0; i < n.lineas().size(); ++i)
                n.fijarAplicado(i, Dinero());
        n.grabarTodo();
    };
    nota(true);
    // Makes sure the application really reached the invoice; otherwise the refusal checked next
    // would prove nothing.
    ASSERT_EQ(Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT TotalCredito FROM CxcTransacciones WHERE "
                                                             "IdCxcTransaccion = :i"),
                                              {{"i", factura}})),
              d("1162"));
    EXPECT_TRUE(g.rechazoDeCambio(19, r.IdTransaccion, false));
    // The same note is saved again with 0 on its lines. What must decide from here on is the
    // amount applied, not whether the note was once used.
    nota(false);
    mensajes.mostrados.clear();
    // Both questions must now be answered without a refusal and without a message.
    for (const bool anular : {false, true})
        EXPECT_FALSE(g.rechazoDeCambio(19, r.IdTransaccion, anular)) << anular;
    EXPECT_TRUE(mensajes.mostrados.empty());
    // The permission is also put to use: the return is modified and then voided, so the 24 units
    // go in, stay at 24 and come out again.
    const auto m = g.grabar(solicitud(19, id, r.IdTransaccion));
    ASSERT_TRUE(m.grabado) << m.rechazo.toStdString();
    ASSERT_TRUE(g.AnularDocumento(19, QStringLiteral("C1"), r.IdTransaccion))
        << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(credito().value("Status").toString(), QStringLiteral("N"));
    EXPECT_EQ(existencia(), Dinero());
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
    EXPECT_EQ(pruebas::diferenciasCuentas(cx()), std::vector<std::string>{});
}

TEST_P(DevolucionPrueba, ImportaLaFacturaEnlazadaSinFormaDePagoSoloEnUnaNueva) {
    facturaGuardada(4, 500);
    const int id = devolucion(19, "EFECTIVO");
    GrabacionDeDevolucion g(cx(), ses());
    // The second argument says whether the return is new. On a stored one the import is refused,
    // with a message.
    EXPECT_FALSE(g.importarVenta(id, false, 4, 500));
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral("Para importar una Factura debe realizarse en una nueva devolución.")});
    ASSERT_TRUE(g.importarVenta(id, true, 4, 500));
    // The header now links to the sale by branch 1, kind 4 and id 500, while it stays a return of
    // kind 19 with TipoCF 04. The payment form, EFECTIVO before the import, comes out empty so
    // that the user has to choose it again.
    const auto h =
        cx().primeraFila(QStringLiteral("SELECT IdSucursalLink, IdDocumentoLink, IdTransaccionLink, "
                                        "FormaDePago, IdDocumento, IdContacto, TipoCF FROM TransaccionesTemp "
                                        "WHERE IdTransaccion = :w"),
                         {{"w", id}});
    ASSERT_TRUE(h);
    EXPECT_EQ(h->value(0).toInt(), 1);
    EXPECT_EQ(h->value(1).toInt(), 4);
    EXPECT_EQ(h->value(2).toInt(), 500);
    EXPECT_TRUE(h->value(3).toString().isEmpty());
    EXPECT_EQ(h->value(4).toInt(), 19);
    EXPECT_EQ(h->value(5).toString(), QStringLiteral("C1"));
    EXPECT_EQ(h->value(6).toString(), QStringLiteral("04"));
    // The return had two lines and the sale has two. A count of 2 and not 4 shows that the import
    // replaces the lines, and that they are stamped with the return's kind.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalleTemp WHERE IdTransaccion = :w AND "
                                        "IdDocumento = 19"),
                         {{"w", id}})
                  .toInt(),
              2);
    // Without a payment form the imported return is not saved.
    mensajes.mostrados.clear();
    // The emptied payment form is enough to stop the save, by the same first check as for a return
    // typed by hand.
    EXPECT_FALSE(g.grabar(solicitud(19, id)).grabado);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Espeficique la forma de pago")});
}

// The import takes the sale's customer, terms and amounts only: the return stays in this
// workstation's box, with none of the sale's shift, payment or dispatch, under its own number.
TEST_P(DevolucionPrueba, LaFacturaImportadaNoTraeSuCajaNiSuCobro) {
    facturaGuardada(4, 500);
    // Values that are easy to recognise are put into the sale's till, shift, payment and check
    // columns, so one that leaked into the return would show.
    cx().ejecutar(QStringLiteral("UPDATE Transacciones SET IdCaja = 'CAJA9', Turno = 7, MontoAPagar = 236, EPagado = "
                                 "236, ERecibido = 300, VerificadoPor = 'Pedro', Banco = 'BHD', ReferenciaDePago = "
                                 "'CH-1', FormaDePago = 'EFECTIVO' WHERE IdTransaccion = 500"));
    const int id = devolucion(19, "EFECTIVO");
    // The return's own till and number, which the import must leave as they are.
    cx().ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET IdCaja = 'CAJA1', Numero = 15 WHERE IdTransaccion = :w"),
                  {{"w", id}});
    ASSERT_TRUE(GrabacionDeDevolucion(cx(), ses()).importarVenta(id, true, 4, 500));
    const auto h =
        cx().primeraFila(QStringLiteral("SELECT * FROM TransaccionesTemp WHERE IdTransaccion = :w"), {{"w", id}});
    ASSERT_TRUE(h);
    // Text is trimmed so that padding from the column type does not matter.
    const auto t = [&](const char *c) { return h->value(QLatin1String(c)).toString().trimmed(); };
    const auto n = [&](const char *c) { return Dinero::desdeVariant(h->value(QLatin1String(c))); };
    EXPECT_EQ(t("IdCaja"), u"CAJA1");
    EXPECT_EQ(n("Turno"), Dinero());
    EXPECT_EQ(n("MontoAPagar"), Dinero());
    EXPECT_EQ(n("EPagado"), Dinero());
    EXPECT_EQ(n("ERecibido"), Dinero());
    // A NULL column and an empty one both pass here, because Qt treats a null string and an empty
    // string as equal. NCF is in the list because the return must not carry the sale's.
    for (const char *vacia : {"VerificadoPor", "Banco", "ReferenciaDePago", "FormaDePago", "NCF"})
        EXPECT_EQ(t(vacia), QString()) << vacia;
    EXPECT_EQ(t("Numero"), u"15");
    EXPECT_EQ(t("IdDocumento"), u"19");
    EXPECT_EQ(t("TipoCF"), u"04");
    // These do come from the sale, compared as one joined string.
    EXPECT_EQ(t("IdContacto") + u'/' + t("IdContactoAnt") + u'/' + t("Referencia"), u"C1/C1/Pedido 7");
    // The sale's 236, which includes 36 of tax, replaces the 1162 that devolucion had written.
    EXPECT_EQ(n("TotalGeneral"), d("236"));
    EXPECT_EQ(n("TotalImpuesto"), d("36"));
    // Branch 1, kind 4 and id 500 joined together read 14500.
    EXPECT_EQ(t("IdSucursalLink") + t("IdDocumentoLink") + t("IdTransaccionLink"), u"14500");
}

TEST_P(DevolucionPrueba, RetencionDelDiezPorCientoRestaDelTotalYDelCredito) {
    const int id = documento(cx(), sesion(), "T0", {{"P1", 1, 1, "1000"}});
    cx().ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET IdDocumento = 19, TipoCF = '04', FormaDePago = "
                                 "'CREDITO', IdMoneda = 'RD', Tasa = 1, TasaL = 1, pctImpuesto = 18, "
                                 "PctRetencionImpuesto = 10 WHERE IdTransaccion = :w"),
                  {{"w", id}});
    // One line of 1000 with 18 % tax: 180 of tax and 1180 in total. The withholding is not on the
    // line; it comes in when the document is summed.
    cx().ejecutar(
        QStringLiteral(
            "UPDATE TransaccionesDetalleTemp SET IdDocumento = 19, ConImpuesto = 1, Impuesto = 180, Total = 1180 WHERE "
            "IdTransaccion = :w"),
        {{"w", id}});
    // No stored id is passed, as the return is new.
    const auto t = TotalesDeDocumento(cx(), ses(), {&TablasDeTrabajo::transacciones(), 19, id, std::nullopt},
                                      pruebas::calculoDePrueba)
                       .calcularTotales();
    ASSERT_TRUE(t);
    EXPECT_EQ(t->TotalImpuesto, d("180"));
    // The withholding is 10 % of the tax, not of the base: 1000 + 180 - 18 = 1162.
    EXPECT_EQ(t->TotalGeneral, d("1162"));
    // Undoing the sum gives the base back: 1162 + 18 - 180 = 1000.
    EXPECT_EQ(t->TotalGeneral + t->Retencion - t->TotalImpuesto, d("1000"));
    const auto r = GrabacionDeDevolucion(cx(), ses()).grabar(solicitud(19, id));
    ASSERT_TRUE(r.grabado);
    // The credit is for the amount net of the withholding, but its tax is still the full 180.
    EXPECT_EQ(Dinero::desdeVariant(credito().value("Monto")), d("1162"));
    EXPECT_EQ(Dinero::desdeVariant(credito().value("TotalImpuesto")), d("180"));
}

TEST_P(DevolucionPrueba, UnaVentaNoSeDevuelveMasDeLoQueVendioMenosLoYaDevuelto) {
    // The sale: one P1 and two P2.
    facturaGuardada(4, 500);
    const pruebas::ComprobarInvariantes invariantes(cx());
    GrabacionDeDevolucion g(cx(), ses());
    // Makes a new work return from sale 500. The payment form has to be set after the import,
    // because the import empties it.
    const auto importada = [&] {
        const int id = documento(cx(), sesion(), "T0", {});
        EXPECT_TRUE(g.importarVenta(id, true, 4, 500));
        cx().ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET FormaDePago = 'EFECTIVO' WHERE IdTransaccion = :w"),
                      {{"w", id}});
        return id;
    };
    const auto devoluciones = [&] {
        return cx().valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdDocumento = 19")).toInt();
    };
    // Both are imported before either is saved, so at import time nothing had been returned yet.
    // The limit therefore has to be checked at the save, against what is stored by then.
    const int a = importada(), b = importada();
    const auto ra = g.grabar(solicitud(19, a));
    ASSERT_TRUE(ra.grabado) << ra.rechazo.toStdString();
    EXPECT_EQ(existencia(), Dinero(1));

    // Everything was returned already: the second return of the same sale is refused whole.
    const QString excede = QStringLiteral("La devolución del producto P1 excede lo vendido menos lo ya devuelto: "
                                          "quedan 0 unidades por devolver.");
    mensajes.mostrados.clear();
    // One P1 was sold and one came back with the first return, so 1 - 1 = 0 units are left and the
    // one asked for is too many.
    const auto rb = g.grabar(solicitud(19, b));
    EXPECT_FALSE(rb.grabado);
    EXPECT_EQ(rb.rechazo, excede);
    EXPECT_EQ(mensajes.textos(), QStringList{excede});
    // The refused return leaves no trace: still one return, one credit and one unit in stock.
    EXPECT_EQ(devoluciones(), 1);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 8")).toInt(), 1);
    EXPECT_EQ(existencia(), Dinero(1));

    // A void return gives back what it took; a return saved again does not count itself twice.
    ASSERT_TRUE(g.AnularDocumento(19, QStringLiteral("C1"), ra.IdTransaccion));
    // The very work document that was refused now passes, since the voided return no longer counts
    // against the sale.
    const auto otra = g.grabar(solicitud(19, b));
    ASSERT_TRUE(otra.grabado) << otra.rechazo.toStdString();
    // Saved over itself. The return's own stored unit has to be left out of what was already
    // returned; otherwise 1 - 1 = 0 would be left and an unchanged return would be refused.
    const auto igual = g.grabar(solicitud(19, b, otra.IdTransaccion));
    ASSERT_TRUE(igual.grabado) << igual.rechazo.toStdString();
    EXPECT_EQ(existencia(), Dinero(1));
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
    EXPECT_EQ(pruebas::diferenciasCuentas(cx()), std::vector<std::string>{});
}

} // namespace

// Runs the suite on both database engines. The tests below this line are included too, since
// googletest expands parameterised suites when the program starts.
VELMAR_EN_AMBOS_MOTORES(DevolucionPrueba);

namespace {

// A work document of kind `doc` for C1 with `cantidad` boxes of 12 of P1 and one service line,
// paid by `forma`, with its totals summed.
int trabajoDeDevolucion(db::Conexion &c, const Sesion &s, int doc, int cantidad, const char *forma) {
    // Takes the connection and the session as arguments, unlike the fixture's devolucion, so that
    // each workstation can work on its own connection. It just writes rows: run sumar on the
    // returned id before saving.
    const int id = documento(c, s, "T0", {{"P1", cantidad, 12, "50"}, {"P2", 1, 1, "100"}});
    c.ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET IdDocumento = :d, TipoCF = '04', FormaDePago = :f WHERE "
                              "IdTransaccion = :w"),
               {{"d", doc}, {"f", QString::fromLatin1(forma)}, {"w", id}});
    c.ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET IdDocumento = :d WHERE IdTransaccion = :w"),
               {{"d", doc}, {"w", id}});
    return id;
}

// Called for the totals it leaves in the work header, so the result is dropped. guardado is the
// stored return when one is being modified, and empty for a new one.
void sumar(db::Conexion &c, const Sesion &s, int doc, int trabajo, std::optional<int> guardado) {
    TotalesDeDocumento(c, s, {&TablasDeTrabajo::transacciones(), doc, trabajo, guardado}, pruebas::calculoDePrueba)
        .calcularTotales();
}

} // namespace

// Several workstations save, modify and void invoices and returns of both kinds, apply receipts,
// credit notes and the returns' own credits to the invoices, and void those; after every step the
// stock and the receivables agree with the documents.
TEST_P(DevolucionPrueba, FacturasDevolucionesNotasYRecibosAlAzarCuadranTrasCadaPaso) {
    // The seed goes into the text of a failure so that the same draws can be asked for again. The
    // interleaving of the threads can still differ between runs.
    const unsigned semilla = pruebas::semillaDePrueba();
    SCOPED_TRACE("VELMAR_SEMILLA=" + std::to_string(semilla));
    const int estaciones = 3, operaciones = 24;
    // Far more than the invoices can use: 3 workstations x 24 steps x 3 units is 216 at most, so
    // no sale fails for lack of stock.
    cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 100000"));
    cx().ejecutar(QStringLiteral("INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, Cuotas) "
                                 "VALUES (1, 'T30', 'Crédito', 30, 0)"));
    cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 100, Inc = 1, NoEmiteNCF = 1 WHERE IdDocumento = 4"));
    const pruebas::ComprobarInvariantes invariantes(cx());
    pruebas::MensajesDeEstaciones avisos;
    // Steps run side by side; the check waits for a moment between them.
    std::shared_mutex paso;
    // Guards the lists and counters below, which the workstation threads share. It is not held
    // during a database call, so a slow save does not stop the others from choosing their next
    // document.
    std::mutex m;
    // The kind goes with the id because kinds 19 and 20 share one list and the later calls need to
    // know which one it is.
    struct Devuelta {
        int doc, id;
    };
    // Documents stay in these lists after they are voided, so a step may draw a dead one and has
    // to accept being turned down. liquidaciones holds the receipts and credit notes, not the
    // returns' own credits.
    std::vector<int> facturas, liquidaciones;
    std::vector<Devuelta> devoluciones;
    int devueltas = 0, cambiadas = 0, anuladas = 0, aplicadas = 0;
    // The steps of the mix, each on the connection of the workstation that takes it.
    const auto facturar = [&](db::Conexion &c, const Sesion &s, const char *termino, int cantidad) {
        const int id = documento(c, s, termino, {{"P1", cantidad, 1, "80"}});
        const ResultadoDeGrabacion r =
            GrabacionDeFactura(c, s, pruebas::calculoDePrueba).grabar(pruebas::facturas::solicitud(id));
        FilasDeTrabajo(c, s).borrar(id);
        // Refusals are thrown and not asserted, because this also runs inside the workstation
        // threads, where the error has to travel back to the test. The work rows are already
        // deleted by then.
        if (!r.grabado) throw std::runtime_error("factura: " + r.rechazo.toStdString());
        const std::lock_guard<std::mutex> g(m);
        facturas.push_back(r.IdTransaccion);
        return r.IdTransaccion;
    };
    // A return in this mix links to no sale, so the limit on what was sold does not apply and a
    // refusal is an error.
    const auto devolver = [&](db::Conexion &c, const Sesion &s, int doc, int cantidad, const char *forma) {
        const int id = trabajoDeDevolucion(c, s, doc, cantidad, forma);
        sumar(c, s, doc, id, std::nullopt);
        const auto r = GrabacionDeDevolucion(c, s).grabar(solicitud(doc, id));
        FilasDeTrabajo(c, s).borrar(id);
        if (!r.grabado) throw std::runtime_error("devolucion: " + r.rechazo.toStdString());
        const std::lock_guard<std::mutex> g(m);
        devoluciones.push_back({doc, r.IdTransaccion});
        ++devueltas;
        return Devuelta{doc, r.IdTransaccion};
    };
    // Another quantity and, when given, another payment form.
    const auto cambiar = [&](db::Conexion &c, const Sesion &s, Devuelta d, int cantidad, const char *forma) {
        // The stored return is copied into a new work document, changed there and saved back over
        // the same id.
        const int trabajo = FilasDeTrabajo(c, s).cargarDocumento(d.doc, d.id);
        // The line's total has to follow the new quantity, since sumar adds up the lines: 2 boxes
        // at 50 are 100.
        c.ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = :q, Total = :q * Valor "
                                  "WHERE IdTransaccion = :w AND IdProducto = 'P1'"),
                   {{"q", cantidad}, {"w", trabajo}});
        if (forma)
            c.ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET FormaDePago = :f WHERE IdTransaccion = :w"),
                       {{"f", QString::fromLatin1(forma)}, {"w", trabajo}});
        sumar(c, s, d.doc, trabajo, d.id);
        const auto r = GrabacionDeDevolucion(c, s).grabar(solicitud(d.doc, trabajo, d.id));
        FilasDeTrabajo(c, s).borrar(trabajo);
        const std::lock_guard<std::mutex> gm(m);
        // A refusal is a normal outcome here, as another workstation may have got there first; it
        // is reported by the return value and not thrown.
        if (r.grabado) ++cambiadas;
        return r.grabado;
    };
    const auto anularDevuelta = [&](db::Conexion &c, const Sesion &s, Devuelta d) {
        if (!GrabacionDeDevolucion(c, s).AnularDocumento(d.doc, QStringLiteral("C1"), d.id)) return false;
        const std::lock_guard<std::mutex> gm(m);
        ++anuladas;
        return true;
    };
    // A receipt (6), a credit note (8) or, with kind 0, the return's own credit applied to the
    // invoice's row. False when nothing was written.
    const auto aplicarA = [&](db::Conexion &c, const Sesion &s, int factura, int tipo, Devuelta d, Dinero monto) {
        // The transaction is confirmed just at the end, so a return before that point leaves
        // nothing written.
        db::Transaccion t(c);
        LibroCxc libro(c, s);
        // The receivable row of the invoice, which the amount is applied to. 0 means there is none
        // to apply to.
        const int fila = libro.BuscarIdCxc(QStringLiteral("C1"), factura, 4);
        if (fila == 0) return false;
        try {
            if (tipo == 0) {
                // The return's credit is itself the paying document, so no new document is made
                // and nothing is added to liquidaciones.
                const int credito = GrabacionDeDevolucion(c, s).BuscarIdCredito(d.doc, QStringLiteral("C1"), d.id);
                if (credito == 0) return false;
                Aplicacion a;
                a.IdSucursalLink = 1;
                a.IdLink = fila;
                a.Aplicado = monto;
                libro.aplicar(credito, a);
            } else {
                // Makes a new receipt or credit note for the amount. Its id is kept so that a
                // later step can void it.
                const int id = pruebas::liquidarFila(libro, tipo, fila, monto, fecha);
                // This lock has to end with its block: the same mutex is taken again after the
                // commit, and it is not recursive.
                const std::lock_guard<std::mutex> g(m);
                liquidaciones.push_back(id);
            }
        } catch (const BalanceInsuficiente &) {
            return false; // more than is open, or than the credit holds: nothing was written
        }
        t.confirmar();
        const std::lock_guard<std::mutex> g(m);
        ++aplicadas;
        return true;
    };

    // A fixed opening makes every kind of step happen whatever the workstations' timing: a credit
    // invoice of 240, a credit return modified and applied to it, a receipt and a credit note
    // applied to it, and a cash return voided.
    {
        const Sesion s = ses();
        // 3 units at 80 make the invoice of 240.
        const int f = facturar(cx(), s, "T30", 3);
        const Devuelta d = devolver(cx(), s, 19, 1, "CREDITO");
        ASSERT_TRUE(cambiar(cx(), s, d, 2, nullptr));
        // Three applications of 10 take 30 of the 240, well within what is open.
        for (const int tipo : {0, 6, 8})
            ASSERT_TRUE(aplicarA(cx(), s, f, tipo, d, Dinero(10))) << tipo;
        ASSERT_TRUE(anularDevuelta(cx(), s, devolver(cx(), s, 20, 1, "EFECTIVO")));
        ASSERT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
        // Two returns (the credit one and the one voided at once), one change, one void and three
        // applications. The exact counts show that no step was silently turned down.
        ASSERT_EQ(std::vector<int>({devueltas, cambiadas, anuladas, aplicadas}), std::vector<int>({2, 1, 1, 3}));
    }

    const auto errores = pruebas::enEstaciones(base(), estaciones, [&](int e, db::Conexion &c) {
        // One generator for each workstation, because the generator may not be shared between
        // threads. Adding the workstation's number gives them different sequences from one seed.
        std::mt19937 azar(semilla + unsigned(e));
        // Both ends are included.
        const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
        const Sesion s = ses();
        // Gives back a copy made under the lock, since another thread may add to the list and move
        // its elements. An empty list gives an empty optional.
        const auto elegir = [&](const auto &v) {
            const std::lock_guard<std::mutex> l(m);
            using T = typename std::decay_t<decltype(v)>::value_type;
            return v.empty() ? std::optional<T>() : std::optional<T>(v[size_t(entre(0, int(v.size()) - 1))]);
        };
        for (int i = 0; i < operaciones; ++i) {
            {
                // Shared, so the steps of several workstations overlap. The block has to end
                // before the exclusive lock below is asked for: a thread that still held its
                // shared lock would wait for itself.
                const std::shared_lock<std::shared_mutex> l(paso);
                // Ten equal chances: 0-1 invoice, 2-3 return, 4 change, 5 void a return, 6-7
                // apply, 8 void a receipt or note, 9 void an invoice.
                const int tirada = entre(0, 9);
                const std::optional<int> factura = elegir(facturas);
                const std::optional<Devuelta> devuelta = elegir(devoluciones);
                if (tirada < 2 || !factura) {
                    facturar(c, s, entre(0, 1) ? "T0" : "T30", entre(1, 3));
                } else if (tirada < 4 || !devuelta) {
                    // Two returns in three are of kind 19, the one that moves stock.
                    devolver(c, s, entre(0, 2) ? 19 : 20, entre(1, 3), entre(0, 1) ? "EFECTIVO" : "CREDITO");
                } else if (tirada < 5) {
                    // Asks first, as a user's window would. The answer can be out of date by the
                    // time of the save, which therefore has to check again. A continue here also
                    // skips the check of the balances for this round.
                    if (GrabacionDeDevolucion(c, s).rechazoDeCambio(devuelta->doc, devuelta->id, false)) continue;
                    const int cantidad = entre(1, 4);
                    // One change in three also sets the payment form; nullptr leaves the stored
                    // one.
                    const char *forma = entre(0, 2) == 0 ? (entre(0, 1) ? "EFECTIVO" : "CREDITO") : nullptr;
                    // A void, or an application another workstation made meanwhile, may stop it.
                    cambiar(c, s, *devuelta, cantidad, forma);
                } else if (tirada < 6) {
                    if (GrabacionDeDevolucion(c, s).rechazoDeCambio(devuelta->doc, devuelta->id, true)) continue;
                    anularDevuelta(c, s, *devuelta);
                } else if (tirada < 8) {
                    const Dinero monto(entre(1, 60));
                    // 7 applies the return's own credit, while 6 is split between receipts and
                    // credit notes.
                    const int tipo = tirada == 7 ? 0 : entre(0, 1) ? 6 : 8;
                    if (!aplicarA(c, s, *factura, tipo, *devuelta, monto)) continue;
                } else if (tirada < 9) {
                    const std::optional<int> id = elegir(liquidaciones);
                    if (!id) continue;
                    db::Transaccion t(c);
                    LibroCxc(c, s).anular(*id);
                    t.confirmar();
                } else {
                    // A sale a live return still links to stays until that return is voided.
                    const auto r = AnulacionYModificacion(c, s, 4).AnularDocumento(QStringLiteral("C1"), *factura);
                    // Two refusals are expected: the invoice is already void, or a return holds
                    // it. The second text goes on with the particular return, so just its
                    // beginning is compared. Another reason fails the test.
                    if (r && r->motivo != RechazoDeEstado::Motivo::Nulo &&
                        !r->mensaje.startsWith(QStringLiteral("No es posible anular este documento, debido que el "
                                                              "mismo tiene la devolución ")))
                        throw std::runtime_error("anular factura: " + r->mensaje.toStdString());
                }
            }
            // Exclusive, so it waits until no workstation is inside a step; a check made during
            // one could see a document without its stock or its receivable.
            const std::unique_lock<std::shared_mutex> l(paso);
            const std::vector<std::string> d = invariantes.diferencias(c);
            if (!d.empty()) throw std::runtime_error("paso " + std::to_string(i) + ": " + d.front());
        }
    });
    // The last message shown is added, because an error that started as a refusal often says there
    // what went wrong.
    ASSERT_TRUE(errores.empty()) << errores.front() << " (VELMAR_SEMILLA=" << semilla << ") "
                                 << (avisos.textos.empty() ? QString() : avisos.textos.back()).toStdString();
    EXPECT_GT(devueltas, 0);
    EXPECT_GT(cambiadas, 0);
    EXPECT_GT(anuladas, 0);
    EXPECT_GT(aplicadas, 0);
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
}

// Two workstations on one saved return: what the other one did since this one loaded or found it
// is never lost. A save or a void weighs the return as it was then and is refused, writing nothing,
// when it changed; a void follows the customer the header has when it is locked. The refusal is
// shown after the rollback: a third workstation saves a return while it is up.
TEST_P(DevolucionPrueba, LoQueOtraEstacionHizoDesdeLaCargaNoSePierde) {
    const QString modificado =
        QStringLiteral("Este registro fue modificado o borrado por otro usuario. Sus cambios no fueron grabados.");
    // What the other workstation does to the return between this one's load and its save or void.
    enum class Otra { Modifica, Anula, CambiaCliente };
    struct Caso {
        const char *nombre;
        Otra otra;
        // True when this workstation voids the return, false when it saves a change.
        bool estaAnula;
        QString mensaje; // this one's refusal; empty when it goes through
    } const casos[] = {
        {"modificada y luego modificada aqui", Otra::Modifica, false, modificado},
        {"modificada y luego anulada aqui", Otra::Modifica, true, modificado},
        {"anulada y luego modificada aqui", Otra::Anula, false,
         QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes nulo!.")},
        {"de otro cliente y luego anulada aqui", Otra::CambiaCliente, true, {}},
    };
    cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, LimiteCredito) VALUES "
                                 "(1, 'C2', 'Farmacia Ochoa', 0)"));
    const pruebas::ComprobarInvariantes invariantes(cx());
    // Separate connections in the same thread, so the order of the steps is fixed and the case
    // does not depend on timing.
    auto otra = base().otraConexion();
    auto tercera = base().otraConexion();
    ASSERT_TRUE(otra && tercera);
    // The third workstation saves from inside the message hook, while this one's call is still on
    // the stack. If that call still held its locks, an unlimited wait would hang the test; with
    // the limit it ends in an error.
    pruebas::limitarEspera(*tercera, 2000);
    const Sesion s = ses();
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        mensajes.mostrados.clear();
        // Unsaleable: it moves no stock of its own.
        const int deLaTercera = trabajoDeDevolucion(*tercera, s, 20, 1, "CREDITO");
        sumar(*tercera, s, 20, deLaTercera, std::nullopt);
        // Empty until the hook has run. That tells a save that did not happen from one that was
        // refused, and keeps the hook from running twice.
        std::optional<bool> terceraGrabo;
        mensajes.alMostrar = [&](const QString &texto) {
            // Reacts just to the refusal this case expects, not to other messages, such as one
            // from the third workstation's own save.
            if (texto != caso.mensaje || terceraGrabo) return;
            try {
                terceraGrabo = GrabacionDeDevolucion(*tercera, s).grabar(solicitud(20, deLaTercera)).grabado;
            } catch (const db::ErrorBaseDatos &e) { ADD_FAILURE() << e.mensajeServidor().toStdString(); }
        };
        // Two boxes of 12: the return puts 24 units in stock.
        const int nueva = trabajoDeDevolucion(cx(), s, 19, 2, "CREDITO");
        sumar(cx(), s, 19, nueva, std::nullopt);
        const auto r = GrabacionDeDevolucion(cx(), s).grabar(solicitud(19, nueva));
        ASSERT_TRUE(r.grabado) << r.rechazo.toStdString();
        const int credito = GrabacionDeDevolucion(cx(), s).BuscarIdCredito(19, QStringLiteral("C1"), r.IdTransaccion);
        ASSERT_NE(credito, 0);
        // This workstation: the return loaded for a change, or found for a void with its mark.
        const int mia = FilasDeTrabajo(cx(), s).cargarDocumento(19, r.IdTransaccion);
        const auto marca = EstadoDeDocumento(cx(), TablaConEstado::transacciones()).marca({1, 1, 19, r.IdTransaccion});
        ASSERT_TRUE(marca);

        if (caso.otra == Otra::Modifica) {
            const int w = FilasDeTrabajo(*otra, s).cargarDocumento(19, r.IdTransaccion);
            // From two boxes to one: the other workstation's change brings this return's stock
            // from 24 to 12, and that is what must survive.
            otra->ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = 1, Total = Valor WHERE "
                                          "IdTransaccion = :w AND IdProducto = 'P1'"),
                           {{"w", w}});
            sumar(*otra, s, 19, w, r.IdTransaccion);
            ASSERT_TRUE(GrabacionDeDevolucion(*otra, s).grabar(solicitud(19, w, r.IdTransaccion)).grabado);
        } else if (caso.otra == Otra::Anula) {
            ASSERT_TRUE(GrabacionDeDevolucion(*otra, s).AnularDocumento(19, r.IdTransaccion));
        } else {
            // The header and its credit move to C2 in one transaction, so the receivables still
            // agree with the documents and just the customer this one knows is out of date.
            db::Transaccion t(*otra);
            otra->ejecutar(QStringLiteral("UPDATE Transacciones SET IdContacto = 'C2' WHERE IdDocumento = 19 AND "
                                          "IdTransaccion = :t"),
                           {{"t", r.IdTransaccion}});
            otra->ejecutar(QStringLiteral("UPDATE CxcTransacciones SET IdCliente = 'C2' WHERE IdCxcTransaccion = :c"),
                           {{"c", credito}});
            t.confirmar();
        }
        // The stock and the rows below are read after the other workstation's change, so a later
        // difference can come from this one's step alone.
        const Dinero stock = existencia();
        const auto fila = [&](const char *tabla, const char *columna, int id) {
            return cx().primeraFila(
                QStringLiteral("SELECT * FROM %1 WHERE %2 = :i").arg(QLatin1String(tabla), QLatin1String(columna)),
                {{"i", id}});
        };
        const auto cabeceraAntes = fila("Transacciones", "IdTransaccion", r.IdTransaccion);
        const auto creditoAntes = fila("CxcTransacciones", "IdCxcTransaccion", credito);

        bool hecho = false;
        mensajes.mostrados.clear();
        if (caso.estaAnula) {
            // The window found it under C1; the void takes only the return and, here, its mark.
            hecho = caso.otra == Otra::CambiaCliente
                        ? GrabacionDeDevolucion(cx(), s).AnularDocumento(19, QStringLiteral("C1"), r.IdTransaccion)
                        : GrabacionDeDevolucion(cx(), s).AnularDocumento(19, r.IdTransaccion, marca);
        } else {
            // Three boxes differ from the 2 first saved and from the 1 the other workstation
            // stored, so a save that overwrote the return would show.
            cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = 3, Total = 3 * Valor WHERE "
                                         "IdTransaccion = :w AND IdProducto = 'P1'"),
                          {{"w", mia}});
            sumar(cx(), s, 19, mia, r.IdTransaccion);
            hecho = GrabacionDeDevolucion(cx(), s).grabar(solicitud(19, mia, r.IdTransaccion)).grabado;
        }
        // The hook refers to variables of this round by reference, so it has to be removed before
        // they go away.
        mensajes.alMostrar = nullptr;
        // The case with no expected message is the one that must succeed.
        EXPECT_EQ(hecho, caso.mensaje.isEmpty());
        if (!caso.mensaje.isEmpty()) {
            // The third workstation could save while the refusal was on screen, which shows that
            // the transaction had ended and its locks were gone.
            EXPECT_EQ(terceraGrabo, std::optional<bool>(true)) << mensajes.textos().join(u'|').toStdString();
            ASSERT_FALSE(mensajes.textos().isEmpty());
            EXPECT_EQ(mensajes.textos().last(), caso.mensaje);
            EXPECT_EQ(existencia(), stock);
            // The whole header and the whole credit are compared column by column, so a refused
            // step that touched a single field of either is caught and named.
            for (const auto &[antes, despues] :
                 {std::pair{cabeceraAntes, fila("Transacciones", "IdTransaccion", r.IdTransaccion)},
                  std::pair{creditoAntes, fila("CxcTransacciones", "IdCxcTransaccion", credito)}})
                for (int i = 0; i < antes->count(); ++i)
                    EXPECT_EQ(despues->value(i), antes->value(i)) << antes->fieldName(i).toStdString();
        } else {
            // Voided with the credit of the customer the header has now.
            EXPECT_EQ(fila("Transacciones", "IdTransaccion", r.IdTransaccion)->value("Status").toString(),
                      QStringLiteral("N"));
            // Changing the customer moved no stock, so the void takes out the full 2 x 12 = 24
            // units.
            EXPECT_EQ(existencia(), stock - Dinero(24));
            const auto c = fila("CxcTransacciones", "IdCxcTransaccion", credito);
            EXPECT_EQ(c->value("Status").toString(), QStringLiteral("N"));
            EXPECT_EQ(Dinero::desdeVariant(c->value("Monto")), Dinero());
        }
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
        EXPECT_EQ(pruebas::diferenciasCuentas(cx()), std::vector<std::string>{});
    }
}
