// The settling-document engine: the open rows it lists, the amounts it spreads and checks, the
// currencies and rates it converts with, and what its save, modify and void leave on the rows it
// settles, also when several workstations settle the same row at once.
#include "DocumentoDeAplicacion.h"
#include "ComprobarInvariantes.h"
#include "FinDeHijo.h"
#include "InvariantesCuentas.h"
#include "PruebaDeCuentas.h"
#include "RecibosAlAzar.h"

#include <QProcess>
#include <QSqlRecord>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <latch>
#include <mutex>

using namespace velmar;

namespace {

// One fixed date for debts and settling documents, so due dates and their order do not depend on
// the day the tests run.
const QDateTime fecha(QDate(2026, 3, 2), QTime(9, 30));

// Parses the amount from text, so 1000.01 or 3030.303 never passes through a double. The result is
// dereferenced unchecked, so the literal has to be a valid amount.
Dinero d(const char *texto) { return *Dinero::desdeTexto(QString::fromLatin1(texto)); }

// Fixture for the settling documents. The usual path is deuda to create an open row, recibo to
// list it, the amounts set on the document, then grabar, modificar or anular, and fila to read
// what the ledger row holds. Tests that write totals by hand put them back, because the ledger is
// checked against its applications.
class DocumentoDeAplicacionPrueba : public pruebas::PruebaDeCuentas {
protected:
    // Returns early when there is no database, before cx() is used. Otherwise both sharing flags
    // go on and the numbering of document 6 starts from 0 in steps of 1, so the first saved
    // receipt is REC-000001.
    void SetUp() override {
        PruebaDeCuentas::SetUp();
        if (!base_) return;
        sesion_.CompartirCxc = sesion_.CompartirCxp = true;
        cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 0, Inc = 1, Mascarilla = 'REC-######' WHERE "
                                     "IdDocumento = 6"));
    }

    // A debt row of the customer (or supplier) in `sucursal`, due `dias` after the date.
    int deuda(const char *monto, int dias = 30, const char *moneda = "RD", int tipo = 4, int sucursal = 1,
              const char *contacto = "C1", bool cxc = true) {
        // Works on a copy of the session, so a debt in another branch does not move the rest of
        // the test there. Dollar rows get rate 0.02, that is 50 RD to the dollar, and others get
        // 1. The returned id belongs to the receivables or payables table according to cxc.
        Sesion s = sesion_;
        s.IdSucursal = sucursal;
        DocumentoLibro f;
        f.IdDocumento = tipo;
        f.Numero = ++numero_;
        f.strNumero = QStringLiteral("F-%1").arg(numero_);
        f.Fecha = fecha;
        f.FechaVencimiento = fecha.addDays(dias);
        f.IdContacto = QString::fromLatin1(contacto);
        f.IdMoneda = QString::fromLatin1(moneda);
        f.Tasa = f.IdMoneda == u"US" ? 0.02 : 1;
        f.Monto = d(monto);
        return LibroCuentas(cx(), s, cxc ? libroCxc() : libroCxp()).insertarDocumento(f);
    }
    // The row has to exist, as the optional is dereferenced unchecked. The record is a snapshot,
    // so a test calls this again after each save or void. Table and column are spliced in, since
    // only values can be bound.
    QSqlRecord fila(int id, const char *tabla = "CxcTransacciones", const char *columna = "IdCxcTransaccion") {
        return *cx().primeraFila(QStringLiteral("SELECT * FROM %1 WHERE IdCompania = 1 AND %2 = :i")
                                     .arg(QLatin1String(tabla), QLatin1String(columna)),
                                 {{"i", id}});
    }
    // Returns an unsaved receipt of type 6 with the contact's open rows already listed. A row
    // created or changed afterwards is not in its lines, so the debts have to be written first.
    DocumentoDeAplicacion recibo(const char *contacto = "C1", const QString &moneda = QString()) {
        DocumentoDeAplicacion doc(cx(), sesion_, perfilReciboDeIngreso(false));
        doc.nuevo(fecha, moneda);
        doc.listarAbiertos(QString::fromLatin1(contacto));
        return doc;
    }
    // doc.grabar works inside a transaction opened by the caller. If it throws, confirmar is never
    // reached and nothing is committed. grabarTodo, used in other tests, is called without such a
    // wrapper.
    int grabar(DocumentoDeAplicacion &doc) {
        db::Transaccion t(cx());
        const int id = doc.grabar();
        t.confirmar();
        return id;
    }
    // Same arrangement as grabar, for a document that was loaded or already saved.
    void modificar(DocumentoDeAplicacion &doc) {
        db::Transaccion t(cx());
        doc.grabarModificacion();
        t.confirmar();
    }
    // Passes on whether there was something to void: a second void of the same document gives
    // false rather than an error.
    bool anular(DocumentoDeAplicacion &doc, int id) {
        db::Transaccion t(cx());
        const bool r = doc.anular(id);
        t.confirmar();
        return r;
    }

    // Several workstations list C1's open rows, each applies `monto`, and once all of them have
    // listed the rows at their first balance each saves with `grabar`; the errors of those refused.
    std::vector<std::string> saldarALaVez(int estaciones, const char *monto,
                                          std::function<void(db::Conexion &, DocumentoDeAplicacion &)> grabar) {
        // Counts one arrival per workstation. Each has to arrive exactly once, whether its listing
        // worked or failed.
        std::latch listos(estaciones);
        return pruebas::enEstaciones(base(), estaciones, [&](int, db::Conexion &c) {
            DocumentoDeAplicacion doc(c, sesion_, perfilReciboDeIngreso(false));
            try {
                doc.nuevo(fecha);
                doc.listarAbiertos(QStringLiteral("C1"));
            } catch (...) {
                // A workstation that failed to list still arrives before rethrowing; without this
                // the others would wait on the latch for ever.
                listos.arrive_and_wait();
                throw;
            }
            // The line limits come from the balance listed earlier, so every workstation finds its
            // amount acceptable. A refusal can then come only from the save, which is what these
            // tests are after.
            doc.fijarMontoAPagar(d(monto));
            doc.aplicarTodo();
            listos.arrive_and_wait();
            // Runs on several threads at once, so a callback that writes to shared variables has
            // to lock them.
            grabar(c, doc);
        });
    }

    // Raised before each use, so the first debt is F-101 and no two debts of a test share a
    // number.
    int numero_ = 100;
};

TEST_P(DocumentoDeAplicacionPrueba, MilConVeinteDeDescuentoPaganNovecientosOchentaYAcreditanVeinte) {
    const int f = deuda("1500");
    DocumentoDeAplicacion doc = recibo();
    ASSERT_EQ(doc.lineas().size(), 1u);
    // The amount to pay is gross: the 1,000 includes the 20 of discount, and 980 is what is really
    // collected.
    doc.fijarMontoAPagar(d("1000"));
    EXPECT_EQ(doc.fijarAplicado(0, d("1000")), RechazoDeLinea::Ninguno);
    EXPECT_EQ(doc.fijarDescuento(0, d("20")), RechazoDeLinea::Ninguno);
    EXPECT_EQ(doc.lineas()[0].Saldo, d("980"));
    EXPECT_EQ(doc.cabecera().TotalSaldo, d("980"));
    const VistaDeBalance v = doc.vistaDeBalance(0);
    // 1,500 less the 1,000 applied. The discount settles the debt just as the money does, so the
    // preview does not leave 520.
    EXPECT_EQ(v.despues, d("500"));
    const int id = grabar(doc);
    const QSqlRecord r = fila(f);
    // The invoice receives the two parts separately, 980 as payment and 20 as credit, and 1,500 -
    // 20 - 980 gives the same 500 as the preview.
    EXPECT_EQ(m(r, "TotalPagado"), d("980"));
    EXPECT_EQ(m(r, "TotalCredito"), d("20"));
    EXPECT_EQ(balance(r), d("500"));
    const QSqlRecord h = fila(id);
    EXPECT_EQ(h.value("IdDocumento").toInt(), 6);
    EXPECT_EQ(h.value("strNumero").toString(), QStringLiteral("REC-000001"));
    // The receipt's own row holds the gross 1,000 both as amount and as paid, with the 20 noted
    // apart as discount.
    EXPECT_EQ(m(h, "Monto"), d("1000"));
    EXPECT_EQ(m(h, "TotalPagado"), d("1000"));
    EXPECT_EQ(m(h, "TotalDescuento"), d("20"));
}

TEST_P(DocumentoDeAplicacionPrueba, ElBalanceListadoSumaDebitosYRestaCreditosYPagos) {
    const int f = deuda("1000");
    // Totals set by hand to reach each term of the balance: 1,000 + 100 - 50 - 300 = 750.
    cx().modificar(QStringLiteral("UPDATE CxcTransacciones SET TotalDebito = 100, TotalCredito = 50, TotalPagado = "
                                  "300 WHERE IdCxcTransaccion = :i"),
                   {{"i", f}});
    DocumentoDeAplicacion doc = recibo();
    ASSERT_EQ(doc.lineas().size(), 1u);
    EXPECT_EQ(doc.lineas()[0].Balance, d("750"));
    EXPECT_EQ(doc.cabecera().BalanceCliente, d("750"));
    // Rows with nothing owed are not listed.
    cx().modificar(QStringLiteral("UPDATE CxcTransacciones SET TotalPagado = 1050 WHERE IdCxcTransaccion = :i"),
                   {{"i", f}});
    // 1,000 + 100 - 50 - 1,050 = 0, so a fresh receipt finds nothing to list.
    EXPECT_EQ(recibo().lineas().size(), 0u);
    // Back to totals its (no) applications account for.
    cx().modificar(QStringLiteral("UPDATE CxcTransacciones SET TotalDebito = 0, TotalCredito = 0, TotalPagado = 0 "
                                  "WHERE IdCxcTransaccion = :i"),
                   {{"i", f}});
}

// The currency cases: an RD receipt on a USD invoice, and a USD receipt at a typed rate on an RD
// invoice, whose void brings the invoice back exactly.
struct CasoMoneda {
    const char *monedaFactura, *montoFactura, *monedaRecibo;
    double tasaTecleada; // 0: the catalogue rate
    // aplicado is in the receipt's currency, pagadoEsperado in the invoice's.
    const char *aplicado, *pagadoEsperado;
};

TEST_P(DocumentoDeAplicacionPrueba, EnOtraMonedaSeConvierteEnDosPasosYLaAnulacionDevuelveExacto) {
    // The conversion goes through the company currency: 5,000 RD at 0.02 are 100 dollars; 99
    // dollars at 0.0198 are 5,000 RD; 60 dollars at 0.0198 are 3,030.303, kept to four decimals.
    const CasoMoneda casos[] = {
        {"US", "1000", "RD", 0, "5000", "100"},
        {"RD", "5000", "US", 0.0198, "99", "5000"},
        {"RD", "7000", "US", 0.0198, "60", "3030.303"},
        // The whole converted balance: the conversion would give 1,000.0101; the row owes 1,000.01.
        {"RD", "1000.01", "US", 0.0198, "19.8002", "1000.01"},
    };
    for (const CasoMoneda &c : casos) {
        SCOPED_TRACE(c.aplicado);
        const int f = deuda(c.montoFactura, 30, c.monedaFactura);
        DocumentoDeAplicacion doc(cx(), sesion_, perfilReciboDeIngreso(false));
        doc.nuevo(fecha);
        // The currency is changed before the rows are listed, so the converted balances are in the
        // receipt's currency from the start.
        doc.cambiarMoneda(QString::fromLatin1(c.monedaRecibo));
        doc.listarAbiertos(QStringLiteral("C1"));
        ASSERT_EQ(doc.lineas().size(), 1u);
        // The typed rate comes after the listing, so it also has to replace the catalogue rate in
        // the lines already there.
        if (c.tasaTecleada != 0) doc.convertirPorTasa(c.tasaTecleada);
        doc.fijarMontoAPagar(d(c.aplicado));
        EXPECT_EQ(doc.fijarAplicado(0, d(c.aplicado)), RechazoDeLinea::Ninguno);
        const int id = grabar(doc);
        EXPECT_EQ(m(fila(f), "TotalPagado"), d(c.pagadoEsperado));
        // The receipt keeps the rate it was saved with, which a later void needs to undo the same
        // amount.
        if (c.tasaTecleada != 0) { EXPECT_DOUBLE_EQ(fila(id).value("Tasa").toDouble(), c.tasaTecleada); }
        EXPECT_TRUE(anular(doc, id));
        // Exactly zero, with no ten-thousandth left over from converting there and back.
        EXPECT_EQ(m(fila(f), "TotalPagado"), Dinero());
        EXPECT_EQ(m(fila(f), "TotalCredito"), Dinero());
        // Cleared so the next case lists its own invoice only.
        cx().modificar(
            QStringLiteral("UPDATE CxcTransacciones SET Status = 'N', Monto = 0 WHERE IdCxcTransaccion = :i"),
            {{"i", f}});
    }
}

// A full settlement across currencies at awkward rates: "Saldar" and a full "A&plicar", with and
// without a 2 % discount, on receipts and supplier payments, in either direction between the
// company currency and the other, leave the row at exactly 0 and are never refused; the void
// brings the row back to exactly what it owed.
TEST_P(DocumentoDeAplicacionPrueba, SaldarEnOtraMonedaDejaLaFilaEnCeroATodaTasaConOSinDescuento) {
    // Rates well below and well above 1, and one third, which has no finite decimal form, so
    // converting forth and back cannot be exact by itself.
    const struct {
        const char *nombre;
        double valor;
    } tasas[] = {{"0.017", 0.017}, {"0.0173", 0.0173}, {"57.35", 57.35}, {"1/3", 1.0 / 3}};
    // Includes 0.07, which at 0.017 becomes 0.0012 once held to four decimals, so rounding is a
    // large share of the amount.
    const char *montos[] = {"5000.01", "1234.57", "0.07", "99999.99"};
    // Each combination runs as a case of its own: 4 rates, 4 amounts and 4 two-way choices make
    // 256 per engine.
    for (const auto &t : tasas)
        for (const bool conDescuento : {false, true})
            for (const bool cxc : {true, false})
                for (const bool saldar : {false, true})
                    for (const bool filaExtranjera : {false, true})
                        for (const char *monto : montos) {
                            SCOPED_TRACE(::testing::Message()
                                         << "tasa " << t.nombre << (conDescuento ? ", 2 %" : ", sin descuento")
                                         << (cxc ? ", recibo" : ", pago") << (saldar ? ", Saldar" : ", A&plicar")
                                         << (filaExtranjera ? ", fila en US" : ", fila en RD") << ", " << monto);
                            // The catalogue rate is changed before the document is made, so the
                            // document picks it up by itself and no rate is typed.
                            cx().modificar(QStringLiteral("UPDATE Monedas SET TasaActual = :t WHERE IdCompania = 1 "
                                                          "AND IdMoneda = 'US'"),
                                           {{"t", t.valor}});
                            // Type 4 is a customer invoice, type 9 a supplier's; each goes with
                            // its own contact and ledger.
                            const int f =
                                deuda(monto, 30, filaExtranjera ? "US" : "RD", cxc ? 4 : 9, 1, cxc ? "C1" : "S1", cxc);
                            Sesion s = sesion_;
                            s.DescuentoPorPct = true;
                            DocumentoDeAplicacion doc(cx(), s,
                                                      cxc ? perfilReciboDeIngreso(false) : perfilPagoASuplidor());
                            // The document always takes the currency the row is not in, so each
                            // case has to convert.
                            doc.nuevo(fecha, filaExtranjera ? QStringLiteral("RD") : QStringLiteral("US"));
                            doc.listarAbiertos(QString::fromLatin1(cxc ? "C1" : "S1"));
                            ASSERT_EQ(doc.lineas().size(), 1u);
                            // The listed balance in the document's currency, already rounded.
                            // Applying exactly this amount is what counts as settling the row
                            // whole.
                            const Dinero conv = doc.lineas()[0].BalanceConv;
                            doc.fijarMontoAPagar(conv);
                            // With a single line and the whole balance to pay, both ways have to
                            // reach the same applied amount.
                            if (saldar)
                                doc.saldar(0);
                            else
                                doc.aplicarTodo();
                            if (conDescuento) doc.fijarPctDescuento(0, d("2"));
                            // A discount is taken out of the applied amount, not added to it, so
                            // Aplicado does not move when the 2% is entered.
                            EXPECT_EQ(doc.lineas()[0].Aplicado, conv);
                            EXPECT_EQ(doc.vistaDeBalance(0).despues, Dinero());
                            // Stays 0 when the save is refused, which skips the void below.
                            int id = 0;
                            try {
                                // A refusal is recorded as a failure and not thrown on, so the
                                // remaining combinations still run.
                                id = doc.grabarTodo();
                            } catch (const BalanceInsuficiente &e) { ADD_FAILURE() << e.mensaje().toStdString(); }
                            const char *tabla = cxc ? "CxcTransacciones" : "CxpTransacciones";
                            const char *columna = cxc ? "IdCxcTransaccion" : "IdCxpTransaccion";
                            EXPECT_EQ(balance(fila(f, tabla, columna)), Dinero());
                            if (id != 0) {
                                EXPECT_TRUE(doc.anularTodo(id));
                                // The void has to return the original amount to the last decimal,
                                // discount included.
                                EXPECT_EQ(balance(fila(f, tabla, columna)), d(monto));
                            }
                            // Cleared so the next case lists its own row only.
                            cx().modificar(QStringLiteral("UPDATE %1 SET Status = 'N', Monto = 0, TotalPagado = 0, "
                                                          "TotalCredito = 0 WHERE IdCompania = 1 AND %2 = :i")
                                               .arg(QLatin1String(tabla), QLatin1String(columna)),
                                           {{"i", f}});
                        }
}

// The balance is shown to the cent and held to four decimals: RD 1,234.57 at 0.017 is 20.9877 dollars,
// shown "20.99". Typed as shown, in a receipt or a supplier payment, it is applied as typed and settles
// the row in full; a cent above it is still refused.
TEST_P(DocumentoDeAplicacionPrueba, ElBalanceTecleadoComoSeMuestraAplicaElBalanceEntero) {
    cx().modificar(QStringLiteral("UPDATE Monedas SET TasaActual = 0.017 WHERE IdCompania = 1 AND IdMoneda = 'US'"));
    // One amount for each direction of rounding: 1,234.57 gives 20.9877, shown higher as 20.99,
    // and 1,234.28 gives 20.9828, shown lower as 20.98. The first would exceed the balance, the
    // second would leave a remainder.
    const struct { const char *monto, *mostrado; } casos[] = {{"1234.57", "20.99"}, {"1234.28", "20.98"}};
    for (const auto &c : casos)
        for (const bool cxc : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.monto << (cxc ? " recibo" : " pago"));
            const int f = deuda(c.monto, 30, "RD", cxc ? 4 : 9, 1, cxc ? "C1" : "S1", cxc);
            DocumentoDeAplicacion doc(cx(), sesion_, cxc ? perfilReciboDeIngreso(false) : perfilPagoASuplidor());
            doc.nuevo(fecha, QStringLiteral("US"));
            doc.listarAbiertos(QString::fromLatin1(cxc ? "C1" : "S1"));
            ASSERT_EQ(doc.lineas().size(), 1u);
            const Dinero conv = doc.lineas()[0].BalanceConv;
            EXPECT_EQ(conv.redondear(2), d(c.mostrado));
            // More than either balance, so the amount to pay plays no part in the refusal below.
            doc.fijarMontoAPagar(d("25"));
            // For the first case this is 21.00 against a balance shown as 20.99. The tolerance
            // covers the shown figure and no more.
            EXPECT_EQ(doc.fijarAplicado(0, d(c.mostrado) + d("0.01")), RechazoDeLinea::MayorAlBalance);
            EXPECT_EQ(doc.fijarAplicado(0, d(c.mostrado)), RechazoDeLinea::Ninguno);
            // The line keeps 20.99 as typed and is not corrected to 20.9877; the adjustment shows
            // on the settled row.
            EXPECT_EQ(doc.lineas()[0].Aplicado, d(c.mostrado));
            const int id = doc.grabarTodo();
            const char *tabla = cxc ? "CxcTransacciones" : "CxpTransacciones";
            const char *columna = cxc ? "IdCxcTransaccion" : "IdCxpTransaccion";
            EXPECT_EQ(balance(fila(f, tabla, columna)), Dinero());
            EXPECT_TRUE(doc.anularTodo(id));
            EXPECT_EQ(balance(fila(f, tabla, columna)), d(c.monto));
            cx().modificar(QStringLiteral("UPDATE %1 SET Status = 'N', Monto = 0 WHERE IdCompania = 1 AND %2 = :i")
                               .arg(QLatin1String(tabla), QLatin1String(columna)),
                           {{"i", f}});
        }
    // Checks the whole ledger after all the cases, so a mismatch between a receipt and its
    // applications appears even when the single balances came out right.
    const std::vector<std::string> r = pruebas::diferenciasCuentas(cx());
    EXPECT_TRUE(r.empty()) << (r.empty() ? std::string() : r.front());
}

// The same rule over many amounts: settling a whole converted balance with a discount puts exactly
// the balance on the row, and applying a ten-thousandth less never puts more than the balance.
TEST(ConversionDeAplicacion, NingunaParteConvertidaPasaDelBalanceNiDejaResto) {
    // Calls the conversion functions directly, with no database, so it can afford 100,000 amounts
    // for each rate and direction.
    for (const double tasa : {0.017, 0.0173, 57.35, 1.0 / 3})
        for (const bool haciaLaCompania : {true, false}) {
            // Either a dollar row settled by a document in RD or an RD row settled by one in
            // dollars; the company currency always has rate 1.
            const TasasDeAplicacion t = haciaLaCompania
                                            ? TasasDeAplicacion{QStringLiteral("US"), tasa, QStringLiteral("RD"), 1, 1}
                                            : TasasDeAplicacion{QStringLiteral("RD"), 1, QStringLiteral("US"), tasa, 1};
            // Failures are counted and reported once per rate and direction, since a check inside
            // the loop could print 100,000 messages.
            int fallas = 0;
            // Multiplying by 7919 and taking the remainder scatters the amounts instead of walking
            // them in order: 1 gives 79.20 and 2,000 gives 58,380.01. The added cent keeps the
            // balance above zero.
            for (qint64 centavos = 1; centavos <= 100000; ++centavos) {
                const Dinero balance = Dinero::desdeDouble(double(centavos * 7919 % 10000000) / 100 + 0.01);
                const Dinero conv = convertirPorCompania(balance, t.tasaFila, t.tasaDocumento, 1);
                const Dinero descuento = (conv * Dinero(2) / Dinero(100));
                // Applying exactly conv marks the whole settlement, which has to land on the
                // balance itself and not on the amount converted back.
                const MontosEnFila todo = montosEnFila(conv, descuento, balance, conv, t);
                // The smallest step with four decimals, so this is the partial application nearest
                // to the whole, where rounding up could pass the balance.
                const Dinero menos = conv - Dinero::desdeDouble(0.0001);
                const MontosEnFila parte = montosEnFila(menos, (menos * Dinero(2) / Dinero(100)), balance, conv, t);
                // The whole case requires equality and a discount that is not negative; the
                // partial one may fall short but not go over, and its net part may not be
                // negative.
                if (todo.neto + todo.descuento != balance || todo.descuento < Dinero() ||
                    parte.neto + parte.descuento > balance || parte.neto < Dinero())
                    ++fallas;
            }
            EXPECT_EQ(fallas, 0) << "tasa " << tasa;
        }
}

TEST_P(DocumentoDeAplicacionPrueba, AplicarReparteDelMasViejoAlMasNuevo) {
    // Written out of order: the list goes by due date.
    deuda("800", 40);
    deuda("1000", 10);
    // 1,500 fills the 1,000 due first and leaves 500 for the next. 3,000 covers both and leaves
    // 1,200 unapplied; zero applies nothing.
    struct Caso {
        const char *monto, *primera, *segunda, *porAplicar;
    } casos[] = {{"1500", "1000", "500", "0"}, {"3000", "1000", "800", "1200"}, {"0", "0", "0", "0"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.monto);
        // The receipt is never saved, so each case starts again from the full balances.
        DocumentoDeAplicacion doc = recibo();
        ASSERT_EQ(doc.lineas().size(), 2u);
        EXPECT_EQ(doc.lineas()[0].Balance, d("1000"));
        doc.fijarMontoAPagar(d(c.monto));
        doc.aplicarTodo();
        EXPECT_EQ(doc.lineas()[0].Aplicado, d(c.primera));
        EXPECT_EQ(doc.lineas()[1].Aplicado, d(c.segunda));
        EXPECT_EQ(doc.cabecera().SumPorAplicar, d(c.porAplicar));
    }
}

TEST_P(DocumentoDeAplicacionPrueba, SaldarTomaLoQueQuedaYNadaCuandoNoQueda) {
    deuda("1000", 10);
    deuda("800", 40);
    DocumentoDeAplicacion doc = recibo();
    doc.fijarMontoAPagar(d("1000"));
    doc.fijarAplicado(0, d("1000"));
    // The first line has used the whole 1,000, so settling the second gives zero and not its
    // balance of 800.
    doc.saldar(1);
    EXPECT_EQ(doc.lineas()[1].Aplicado, Dinero());
    doc.fijarAplicado(0, d("700"));
    // Lowering the first line to 700 frees 300, and the second line takes just that.
    doc.saldar(1);
    EXPECT_EQ(doc.lineas()[1].Aplicado, d("300"));
    doc.fijarMontoAPagar(d("5000"));
    // With 5,000 to pay the limit is now the row's own balance, 800. What remains is 5,000 - 700 -
    // 800 = 3,500.
    doc.saldar(1);
    EXPECT_EQ(doc.lineas()[1].Aplicado, d("800"));
    EXPECT_EQ(doc.cabecera().SumPorAplicar, d("3500"));
}

TEST_P(DocumentoDeAplicacionPrueba, UnaLineaRechazadaVuelveACero) {
    deuda("1000");
    // A refused amount goes to zero, but a discount larger than the applied amount is cut down to
    // it without a refusal: 50 on 30 becomes 30, and 10 on nothing becomes 0.
    struct Caso {
        const char *aplicado, *descuento;
        RechazoDeLinea rechazoAplicado, rechazoDescuento;
        const char *aplicadoFinal, *descuentoFinal;
    } casos[] = {
        {"1200", "0", RechazoDeLinea::MayorAlBalance, RechazoDeLinea::Ninguno, "0", "0"},
        {"-5", "0", RechazoDeLinea::Negativo, RechazoDeLinea::Ninguno, "0", "0"},
        {"100", "-1", RechazoDeLinea::Ninguno, RechazoDeLinea::Negativo, "100", "0"},
        {"0", "10", RechazoDeLinea::Ninguno, RechazoDeLinea::Ninguno, "0", "0"},
        {"30", "50", RechazoDeLinea::Ninguno, RechazoDeLinea::Ninguno, "30", "30"},
        {"1000", "0", RechazoDeLinea::Ninguno, RechazoDeLinea::Ninguno, "1000", "0"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.aplicado);
        DocumentoDeAplicacion doc = recibo();
        doc.fijarMontoAPagar(d("2000"));
        // Starts from 400 and 5 so the outcome is clear: after a refusal the line holds zero and
        // not its previous value.
        doc.fijarAplicado(0, d("400"));
        doc.fijarDescuento(0, d("5"));
        EXPECT_EQ(doc.fijarAplicado(0, d(c.aplicado)), c.rechazoAplicado);
        // Entered even when the applied amount was refused, to show that the line still accepts
        // input and stays consistent.
        EXPECT_EQ(doc.fijarDescuento(0, d(c.descuento)), c.rechazoDescuento);
        EXPECT_EQ(doc.lineas()[0].Aplicado, d(c.aplicadoFinal));
        EXPECT_EQ(doc.lineas()[0].Descuento, d(c.descuentoFinal));
        // The net amount follows from the final figures in each case, refused ones included.
        EXPECT_EQ(doc.lineas()[0].Saldo, d(c.aplicadoFinal) - d(c.descuentoFinal));
    }
    // The wording is fixed because users see it; the save made by a second workstation is refused
    // with this same text.
    EXPECT_EQ(DocumentoDeAplicacion::MensajeMayorAlBalance, QStringLiteral("El saldo no puede ser mayor al balance."));
}

TEST_P(DocumentoDeAplicacionPrueba, DescuentosPorPorcentajeYPorValor) {
    deuda("1000");
    {
        // Set before the document is built, because the session passed to it decides how the
        // discounts work.
        sesion_.DescuentoPorPct = true;
        DocumentoDeAplicacion doc = recibo();
        doc.fijarMontoAPagar(d("1000"));
        doc.fijarAplicado(0, d("600"));
        doc.fijarPctDescuento(0, d("2"));
        // The percentage is taken on the balance of 1,000 and not on the 600 applied, which would
        // give 12.
        EXPECT_EQ(doc.lineas()[0].Descuento, d("20"));
        EXPECT_EQ(doc.lineas()[0].Saldo, d("580"));
        // Pending is the balance less the gross applied, 1,000 - 600; the discount does not reduce
        // it further.
        EXPECT_EQ(doc.lineas()[0].Pendiente, d("400"));
        // The dialog gives an amount: 20 of the 1,000 applied.
        doc.fijarAplicado(0, d("1000"));
        // In percentage mode the dialog works the other way round: it receives 20 and stores the
        // 2% this makes of 1,000.
        EXPECT_TRUE(doc.descuentoDeDialogo(0, d("20")));
        EXPECT_EQ(doc.lineas()[0].PctDescuento, d("2"));
        EXPECT_EQ(doc.lineas()[0].Descuento, d("20"));
    }
    {
        sesion_.DescuentoPorPct = false;
        DocumentoDeAplicacion doc = recibo();
        doc.fijarMontoAPagar(d("1000"));
        // Nothing is applied yet, so there is nothing to discount and the dialog's value is turned
        // down.
        EXPECT_FALSE(doc.descuentoDeDialogo(0, d("2")));
        doc.fijarAplicado(0, d("500"));
        // The dialog gives a percentage of what is applied.
        EXPECT_TRUE(doc.descuentoDeDialogo(0, d("2")));
        // 2% of the 500 applied is 10. The line then shows 1%, because its percentage is measured
        // against the balance of 1,000.
        EXPECT_EQ(doc.lineas()[0].Descuento, d("10"));
        EXPECT_EQ(doc.lineas()[0].PctDescuento, d("1"));
    }
}

TEST_P(DocumentoDeAplicacionPrueba, SinImpuestoElDescuentoSeTomaDelBalanceSinImpuesto) {
    sesion_.DescuentoPorPct = true;
    sesion_.DescuentoIngresoSinImpuesto = true;
    const int f = deuda("1180");
    // The linked sale says how much of the 1,180 is tax: taking off 180 leaves 1,000 as the base
    // for the discount.
    cx().modificar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                  "TotalGeneral, TotalImpuesto) VALUES (1, 1, 4, 900, 1180, 180)"));
    // The row is tied to its sale by branch, document type and id together. Without the link the
    // tax cannot be found and the whole balance is the base, as in the next debt.
    cx().modificar(QStringLiteral("UPDATE CxcTransacciones SET IdSucursalLink = 1, IdDocumentoLink = 4, "
                                  "IdTransaccionLink = 900 WHERE IdCxcTransaccion = :i"),
                   {{"i", f}});
    deuda("500", 60); // no linked sale: its whole balance
    DocumentoDeAplicacion doc = recibo();
    ASSERT_EQ(doc.lineas().size(), 2u);
    EXPECT_EQ(doc.lineas()[0].BalanceConvSI, d("1000"));
    EXPECT_EQ(doc.lineas()[1].BalanceConvSI, d("500"));
    // 1,180 + 500, enough to apply both rows in full.
    doc.fijarMontoAPagar(d("1680"));
    doc.aplicarTodo();
    doc.fijarPctDescuento(0, d("2"));
    doc.fijarPctDescuento(1, d("2"));
    // 2% of 1,000. On the balance with tax it would be 23.60.
    EXPECT_EQ(doc.lineas()[0].Descuento, d("20"));
    EXPECT_EQ(doc.lineas()[1].Descuento, d("10"));
}

TEST_P(DocumentoDeAplicacionPrueba, OtraSucursalSeListaSoloSiAmbasCompartenCuentas) {
    cx().ejecutar(
        QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre, SucursalNC, IdMoneda, "
                       "CompartirCxc, CompartirCxp) VALUES (1, 2, 'Norte', 'NTE', 'RD', 1, 1)"));
    cx().ejecutar(QStringLiteral("INSERT INTO UltimosId (IdCompania, IdSucursal) VALUES (1, 2)"));
    deuda("100", 10, "RD", 4, 1);
    deuda("200", 20, "RD", 4, 2);
    // Both branches have to share their accounts. When either does not, the other branch's row is
    // left out and hayOtrasSucursales reports that there was more to see.
    struct Caso {
        bool sesion, otra;
        size_t lineas;
        bool mas;
    } casos[] = {{true, true, 2, false}, {true, false, 1, true}, {false, true, 1, true}, {false, false, 1, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.lineas);
        sesion_.CompartirCxc = c.sesion;
        // The other branch's flag is read from its row, while this branch's comes from the
        // session, so the cases change them in different places.
        cx().modificar(QStringLiteral("UPDATE Sucursales SET CompartirCxc = :o WHERE IdSucursal = 2"),
                       {{"o", int(c.otra)}});
        DocumentoDeAplicacion doc = recibo();
        EXPECT_EQ(doc.lineas().size(), c.lineas);
        EXPECT_EQ(doc.hayOtrasSucursales(), c.mas);
    }
    // A row settled in another branch is found through its own branch.
    sesion_.CompartirCxc = true;
    cx().modificar(QStringLiteral("UPDATE Sucursales SET CompartirCxc = 1 WHERE IdSucursal = 2"));
    DocumentoDeAplicacion doc = recibo();
    doc.fijarMontoAPagar(d("300"));
    doc.aplicarTodo();
    grabar(doc);
    // Summed over both branches: 100 from branch 1 and 200 from branch 2. A row looked up under
    // the session's branch alone would leave the 200 unpaid.
    EXPECT_EQ(Dinero::desdeVariant(
                  cx().valor(QStringLiteral("SELECT SUM(TotalPagado) FROM CxcTransacciones WHERE IdDocumento = 4"))),
              d("300"));
}

TEST_P(DocumentoDeAplicacionPrueba, CambiarDeMonedaYVolverDejaElBalanceDeLaFila) {
    deuda("1000", 10);
    deuda("50", 20, "US");
    DocumentoDeAplicacion doc = recibo();
    // 50 dollars at 0.02 are 2,500 RD.
    EXPECT_EQ(doc.lineas()[1].BalanceConv, d("2500"));
    doc.fijarMontoAPagar(d("3500"));
    doc.aplicarTodo();
    doc.cambiarMoneda(QStringLiteral("US"));
    EXPECT_EQ(doc.cabecera().IdMoneda, QStringLiteral("US"));
    // Tasa and TasaL are two views of one rate, each the inverse of the other: 1 / 0.02 = 50.
    EXPECT_DOUBLE_EQ(doc.cabecera().Tasa, 0.02);
    EXPECT_DOUBLE_EQ(doc.cabecera().TasaL, 50);
    // The header's amount is converted with the lines: 3,500 at 0.02 is 70, which still covers the
    // 20 and the 50 of the two rows.
    EXPECT_EQ(doc.cabecera().MontoAPagar, d("70"));
    EXPECT_EQ(doc.lineas()[0].BalanceConv, d("20"));
    EXPECT_EQ(doc.lineas()[1].BalanceConv, d("50"));
    // What was already applied survives the change, converted: 2,500 RD become 50 dollars.
    EXPECT_EQ(doc.lineas()[1].Aplicado, d("50"));
    doc.cambiarMoneda(QStringLiteral("RD"));
    // Going back gives the starting figures exactly, so switching several times does not build up
    // rounding.
    EXPECT_EQ(doc.cabecera().MontoAPagar, d("3500"));
    EXPECT_EQ(doc.lineas()[0].Balance, d("1000"));
    EXPECT_EQ(doc.lineas()[1].Balance, d("50"));
    EXPECT_EQ(doc.lineas()[0].BalanceConv, d("1000"));
    EXPECT_EQ(doc.lineas()[1].BalanceConv, d("2500"));
    // A typed rate converts the lines in another currency only, and once.
    doc.convertirPorTasa(0.8);
    // The repeated call has to change nothing. Applied twice, 0.8 would take the dollar line from
    // 2,500 to 1,600 instead of 2,000.
    doc.convertirPorTasa(0.8);
    EXPECT_EQ(doc.lineas()[0].BalanceConv, d("1000"));
    EXPECT_EQ(doc.lineas()[1].BalanceConv, d("2000"));
    // 3,500 at 0.8. The amount to pay follows the typed rate, though the line already in RD does
    // not.
    EXPECT_EQ(doc.cabecera().MontoAPagar, d("2800"));
}

TEST_P(DocumentoDeAplicacionPrueba, ElReciboIndependienteEsElSesentaYSeisConSuMascarilla) {
    // The flag passed to the profile separates the two receipts: true gives document 66, false the
    // ordinary 6.
    DocumentoDeAplicacion doc(cx(), sesion_, perfilReciboDeIngreso(true));
    doc.nuevo(fecha);
    EXPECT_EQ(doc.perfil().IdDocumento, 66);
    EXPECT_EQ(doc.cabecera().Numero, 1);
    // The mask is that of document 66, not the REC- that SetUp gives to document 6, so each type
    // has its own numbering.
    EXPECT_EQ(doc.cabecera().strNumero, QStringLiteral("INC-000001"));
    EXPECT_EQ(doc.cabecera().IdMoneda, QStringLiteral("RD"));
    EXPECT_EQ(doc.cabecera().IdCaja, QStringLiteral("CAJA1"));
    // The preview takes no number.
    doc.nuevo(fecha);
    EXPECT_EQ(doc.cabecera().strNumero, QStringLiteral("INC-000001"));
}

TEST_P(DocumentoDeAplicacionPrueba, UnReciboCargadoNoAplicaMasQueElBalanceActualMasLoSuyo) {
    const int f = deuda("1000");
    DocumentoDeAplicacion a = recibo();
    a.fijarMontoAPagar(d("600"));
    a.aplicarTodo();
    const int idA = grabar(a);
    DocumentoDeAplicacion b = recibo();
    b.fijarMontoAPagar(d("300"));
    b.aplicarTodo();
    grabar(b);

    DocumentoDeAplicacion carga(cx(), sesion_, perfilReciboDeIngreso(false));
    ASSERT_TRUE(carga.cargar(idA));
    ASSERT_EQ(carga.lineas().size(), 1u);
    const LineaDeAplicacion &l = carga.lineas()[0];
    EXPECT_EQ(l.Aplicado, d("600"));
    // What this receipt had applied when it was loaded, kept apart from Aplicado because the limit
    // has to give it back.
    EXPECT_EQ(l.AplicadoAnt, d("600"));
    // The invoice has 1,000 - 600 - 300 = 100 open, and this receipt may also reuse its own 600,
    // which makes 700.
    EXPECT_EQ(l.Limite, d("700"));
    carga.fijarMontoAPagar(d("1000"));
    // 750 would fit if the other receipt's 300 were overlooked, so this shows that the current
    // balance is used.
    EXPECT_EQ(carga.fijarAplicado(0, d("750")), RechazoDeLinea::MayorAlBalance);
    EXPECT_EQ(carga.fijarAplicado(0, d("700")), RechazoDeLinea::Ninguno);
    modificar(carga);
    // The other receipt's 300 plus the new 700. The old 600 was taken back and not added to.
    EXPECT_EQ(m(fila(f), "TotalPagado"), d("1000"));
    EXPECT_EQ(m(fila(idA), "TotalPagado"), d("700"));
    // Monto is the amount received, 1,000, while TotalPagado is the 700 actually applied.
    EXPECT_EQ(m(fila(idA), "Monto"), d("1000"));
    // The modified application takes the place of the old one, so a single detail row remains.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransaccionesDetalle WHERE IdCxcTransaccion = :i"),
                         {{"i", idA}})
                  .toInt(),
              1);
}

TEST_P(DocumentoDeAplicacionPrueba, NoSeModificaLoQueOtraEstacionAnuloOPosteo) {
    const int f = deuda("1000");
    // The order matters: the first case posts the receipt and expects a refusal, the second takes
    // the posting back and, with no message, expects the change to go through.
    struct Caso {
        const char *cambio, *mensaje;
    } casos[] = {
        {"UPDATE CxcTransacciones SET Posteado = 1 WHERE IdCxcTransaccion = :i",
         "No es posible editar este documento, debido que el estado del mismo \r\nes posteado!."},
        {"UPDATE CxcTransacciones SET Posteado = 0 WHERE IdCxcTransaccion = :i", nullptr},
    };
    DocumentoDeAplicacion doc = recibo();
    doc.fijarMontoAPagar(d("300"));
    doc.aplicarTodo();
    const int id = grabar(doc);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.cambio);
        DocumentoDeAplicacion carga(cx(), sesion_, perfilReciboDeIngreso(false));
        // Loaded before the state changes, so the document still believes that the receipt can be
        // edited and the check has to happen at the save.
        ASSERT_TRUE(carga.cargar(id));
        carga.fijarMontoAPagar(d("400"));
        carga.aplicarTodo();
        cx().modificar(QString::fromLatin1(c.cambio), {{"i", id}});
        if (!c.mensaje) {
            modificar(carga);
            EXPECT_EQ(m(fila(f), "TotalPagado"), d("400"));
            continue;
        }
        try {
            modificar(carga);
            ADD_FAILURE() << "modificado";
        } catch (const BalanceInsuficiente &e) { EXPECT_EQ(e.mensaje(), QString::fromUtf8(c.mensaje)); }
        // Nothing of it stayed.
        EXPECT_EQ(m(fila(f), "TotalPagado"), d("300"));
        EXPECT_EQ(m(fila(id), "Monto"), d("300"));
    }
    DocumentoDeAplicacion nula(cx(), sesion_, perfilReciboDeIngreso(false));
    ASSERT_TRUE(nula.cargar(id));
    EXPECT_TRUE(anular(nula, id));
    // The second void finds the receipt already void and reports it without touching the invoice
    // again.
    EXPECT_FALSE(anular(nula, id));
    // The document in memory was loaded while the receipt was active, so this refusal too depends
    // on the state stored in the database.
    EXPECT_THROW(modificar(nula), BalanceInsuficiente);
}

// Two workstations load the same receipt; the second one's modify, and a void decided on what was
// found before the first one saved, are refused inside their transactions and write nothing.
TEST_P(DocumentoDeAplicacionPrueba, LoQueOtraEstacionCambioDesdeQueSeCargoNoSeModificaNiSeAnula) {
    const int f = deuda("1000");
    DocumentoDeAplicacion doc = recibo();
    doc.fijarMontoAPagar(d("300"));
    doc.aplicarTodo();
    const int id = grabar(doc);

    DocumentoDeAplicacion aqui(cx(), sesion_, perfilReciboDeIngreso(false));
    ASSERT_TRUE(aqui.cargar(id));
    // The mark of the receipt as it was found. It is handed to the void later, so a decision taken
    // on old data can be recognised.
    const QString hallada = aqui.marca(id);
    // A separate connection, so the other workstation's change is committed independently of this
    // one.
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    DocumentoDeAplicacion alla(*otra, sesion_, perfilReciboDeIngreso(false));
    ASSERT_TRUE(alla.cargar(id));
    alla.fijarMontoAPagar(d("500"));
    alla.aplicarTodo();
    // From here on, both the document in aqui and the mark in hallada are out of date.
    alla.grabarTodo();
    ASSERT_EQ(m(fila(f), "TotalPagado"), d("500"));

    aqui.fijarMontoAPagar(d("700"));
    aqui.aplicarTodo();
    try {
        // The 700 would fit in the invoice's 1,000, so the refusal is due to the changed receipt
        // and not to the balance.
        aqui.grabarTodo();
        ADD_FAILURE() << "modificado";
    } catch (const BalanceInsuficiente &e) { EXPECT_EQ(e.mensaje(), DocumentoDeAplicacion::MensajeModificadoPorOtro); }
    try {
        // The void is refused on the old mark even though the receipt is still active and could
        // otherwise be voided.
        aqui.anularTodo(id, hallada);
        ADD_FAILURE() << "anulado";
    } catch (const BalanceInsuficiente &e) { EXPECT_EQ(e.mensaje(), DocumentoDeAplicacion::MensajeModificadoPorOtro); }
    // The other workstation's 500 stands untouched, on the invoice and on the receipt.
    EXPECT_EQ(m(fila(f), "TotalPagado"), d("500"));
    EXPECT_EQ(m(fila(id), "Monto"), d("500"));
    EXPECT_EQ(fila(id).value("Status").toString(), QStringLiteral("A"));

    // Loaded again, the same workstation's modify goes through, and a second one on that load too.
    ASSERT_TRUE(aqui.cargar(id));
    aqui.fijarMontoAPagar(d("700"));
    aqui.aplicarTodo();
    aqui.grabarTodo();
    // No reload in between: the document has to take on the mark of its own save, or it would
    // mistake its own change for another workstation's.
    aqui.fijarMontoAPagar(d("800"));
    aqui.aplicarTodo();
    aqui.grabarTodo();
    EXPECT_EQ(m(fila(f), "TotalPagado"), d("800"));
    // With a mark read just now, the same void goes through.
    EXPECT_TRUE(aqui.anularTodo(id, aqui.marca(id)));
    EXPECT_EQ(m(fila(f), "TotalPagado"), Dinero());
}

// A supplier payment loaded and put into another currency is written in the currency it was saved
// with; a customer receipt stores the new one.
TEST_P(DocumentoDeAplicacionPrueba, ElPagoModificadoConservaSuMonedaGuardadaYElReciboNo) {
    const struct {
        bool cxc;
        const char *moneda, *monto;
    } casos[] = {{false, "RD", "500"}, {true, "US", "10"}};
    // 500 RD at 0.02 are 10 dollars. The payment is written back as 500 RD, the receipt as 10
    // dollars.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cxc ? "recibo" : "pago");
        const char *tabla = c.cxc ? "CxcTransacciones" : "CxpTransacciones";
        const char *columna = c.cxc ? "IdCxcTransaccion" : "IdCxpTransaccion";
        const int f = deuda("900", 30, "RD", c.cxc ? 4 : 9, 1, c.cxc ? "C2" : "S1", c.cxc);
        const PerfilDeAplicacion perfil = c.cxc ? perfilReciboDeIngreso(false) : perfilPagoASuplidor();
        DocumentoDeAplicacion doc(cx(), sesion_, perfil);
        doc.nuevo(fecha);
        doc.listarAbiertos(QString::fromLatin1(c.cxc ? "C2" : "S1"));
        doc.fijarMontoAPagar(d("500"));
        doc.aplicarTodo();
        const int id = grabar(doc);

        DocumentoDeAplicacion carga(cx(), sesion_, perfil);
        ASSERT_TRUE(carga.cargar(id));
        // Changes the currency after loading, which converts the amounts in memory for both kinds
        // of document; the difference appears in what is written.
        carga.cambiarMoneda(QStringLiteral("US"));
        carga.grabarTodo();
        const QSqlRecord r = fila(id, tabla, columna);
        EXPECT_EQ(r.value("IdMoneda").toString(), QString::fromLatin1(c.moneda));
        EXPECT_EQ(m(r, "Monto"), d(c.monto));
        // Whatever currency the document is stored in, the settled row is still paid 500 in its
        // own.
        EXPECT_EQ(m(fila(f, tabla, columna), "TotalPagado"), d("500"));
    }
}

TEST_P(DocumentoDeAplicacionPrueba, ModificarConOtraTasaDeshaceConLaTasaAnterior) {
    const int f = deuda("7000");
    DocumentoDeAplicacion doc(cx(), sesion_, perfilReciboDeIngreso(false));
    doc.nuevo(fecha, QStringLiteral("US"));
    doc.listarAbiertos(QStringLiteral("C1"));
    doc.convertirPorTasa(0.0198);
    doc.fijarMontoAPagar(d("60"));
    doc.fijarAplicado(0, d("60"));
    const int id = grabar(doc);
    // 60 / 0.0198, at four decimals.
    EXPECT_EQ(m(fila(f), "TotalPagado"), d("3030.303"));

    DocumentoDeAplicacion carga(cx(), sesion_, perfilReciboDeIngreso(false));
    ASSERT_TRUE(carga.cargar(id));
    carga.convertirPorTasa(0.0196);
    // 49 / 0.0196 is exactly 2,500, so a remainder from the first save would be easy to see.
    carga.fijarAplicado(0, d("49"));
    modificar(carga);
    // The first application is taken back at the 0.0198 it was made with. Undone at 0.0196 it
    // would be 3,061.2245, and the invoice would end at 2,469.0785.
    EXPECT_EQ(m(fila(f), "TotalPagado"), d("2500"));
    // The void now has to use 0.0196, the rate of the last save, to come back to zero.
    EXPECT_TRUE(anular(carga, id));
    EXPECT_EQ(m(fila(f), "TotalPagado"), Dinero());
}

TEST_P(DocumentoDeAplicacionPrueba, CadaTipoListaSusFilasAbiertas) {
    // Receivables of every kind and payables of every kind for the same counterparts.
    for (int tipo : {4, 26, 27, 7})
        deuda("100", tipo, "RD", tipo);
    // The rows above are due as many days out as their type number, so they list by type. This one
    // is due in 50 days and therefore comes after type 27.
    const int recibo6 = deuda("100", 50, "RD", 6);
    // Paid beyond its amount, 150 on 100. Of the profiles below, the debit note is the one that
    // lists this row.
    cx().modificar(QStringLiteral("UPDATE CxcTransacciones SET TotalPagado = 150 WHERE IdCxcTransaccion = :i"),
                   {{"i", recibo6}});
    // Again the type number is the number of days, so 9, 11 and 31 come back in that order
    // although they were written in another. Types 10, 13 and 14 are there to be left out.
    for (int tipo : {9, 31, 11, 10, 13, 14})
        deuda("100", tipo, "RD", tipo, 1, "S1", false);
    struct Caso {
        PerfilDeAplicacion perfil;
        const char *contacto;
        std::vector<int> tipos;
    } casos[] = {
        {perfilReciboDeIngreso(false), "C1", {4, 7, 26, 27}}, {perfilNotaDeCredito(), "C1", {4, 7, 26, 27}},
        {perfilNotaDeDebito(), "C1", {4, 26, 27, 6}},         {perfilChequeDevuelto(), "C1", {4}},
        {perfilPagoASuplidor(), "S1", {9, 11, 31}},           {perfilNotaDeCreditoSuplidor(), "S1", {9, 31}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.perfil.IdDocumento);
        DocumentoDeAplicacion doc(cx(), sesion_, c.perfil);
        doc.nuevo(fecha);
        doc.listarAbiertos(QString::fromLatin1(c.contacto));
        std::vector<int> tipos;
        // Looks up each listed id in the profile's own table, so the comparison covers the kinds
        // of row as well as their order.
        for (const LineaDeAplicacion &l : doc.lineas())
            tipos.push_back(cx().valor(QStringLiteral("SELECT IdDocumento FROM %1 WHERE %2 = :i")
                                           .arg(c.perfil.cxc ? "CxcTransacciones" : "CxpTransacciones",
                                                c.perfil.cxc ? "IdCxcTransaccion" : "IdCxpTransaccion"),
                                       {{"i", l.Id}})
                                .toInt());
        EXPECT_EQ(tipos, c.tipos);
    }
    // Returns the total to what deuda wrote, since no application accounts for the 150.
    cx().modificar(QStringLiteral("UPDATE CxcTransacciones SET TotalPagado = 0 WHERE IdCxcTransaccion = :i"),
                   {{"i", recibo6}});
}

TEST_P(DocumentoDeAplicacionPrueba, UnPagoASuplidorSaldaSusCuentasPorPagar) {
    const int f = deuda("900", 30, "RD", 9, 1, "S1", false);
    DocumentoDeAplicacion doc(cx(), sesion_, perfilPagoASuplidor());
    doc.nuevo(fecha);
    doc.listarAbiertos(QStringLiteral("S1"));
    doc.fijarMontoAPagar(d("500"));
    doc.aplicarTodo();
    doc.fijarDescuento(0, d("50"));
    const int id = grabar(doc);
    const QSqlRecord r = fila(f, "CxpTransacciones", "IdCxpTransaccion");
    // The payables side splits the amount as the receivables do: 500 applied with 50 of discount
    // are 450 paid and 50 credited.
    EXPECT_EQ(m(r, "TotalPagado"), d("450"));
    EXPECT_EQ(m(r, "TotalCredito"), d("50"));
    EXPECT_EQ(fila(id, "CxpTransacciones", "IdCxpTransaccion").value("IdDocumento").toInt(), 10);
    EXPECT_TRUE(anular(doc, id));
    // The void returns both parts, the payment and the discount.
    EXPECT_EQ(balance(fila(f, "CxpTransacciones", "IdCxpTransaccion")), d("900"));
}

TEST_P(DocumentoDeAplicacionPrueba, VariasEstacionesSaldandoLaMismaFilaNuncaLaLlevanBajoCero) {
    const int f = deuda("1000");
    const int estaciones = 4;
    const std::vector<std::string> errores =
        saldarALaVez(estaciones, "400", [](db::Conexion &c, DocumentoDeAplicacion &doc) {
            // No catch here: the exception of a refused save leaves the callback and is gathered
            // in errores.
            db::Transaccion t(c);
            doc.grabar();
            t.confirmar();
        });
    // Two fit in 1,000; the others are refused whole.
    EXPECT_EQ(errores.size(), size_t(estaciones - 2));
    const QSqlRecord r = fila(f);
    // 400 + 400 = 800; a third would need 1,200.
    EXPECT_EQ(m(r, "TotalPagado"), d("800"));
    // A refused save leaves no detail and no receipt header behind, so both counts equal the two
    // that were accepted.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransaccionesDetalle")).toInt(), 2);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 6")).toInt(), 2);
}

TEST_P(DocumentoDeAplicacionPrueba, RecibosGrabadosALaVezNoRepitenNumeroNiConsumenLosRechazados) {
    const int f = deuda("1000");
    const int estaciones = 6;
    // Guards numeros, which the workstations fill from their own threads.
    std::mutex cerrojo;
    std::vector<int> numeros;
    const std::vector<std::string> errores =
        saldarALaVez(estaciones, "300", [&](db::Conexion &, DocumentoDeAplicacion &doc) {
            const int id = doc.grabarTodo();
            EXPECT_EQ(doc.cabecera().Id, id);
            const std::lock_guard<std::mutex> g(cerrojo);
            // Read after the save. Every workstation previewed the same next number when it opened
            // its receipt, so the final one is known only now.
            numeros.push_back(doc.cabecera().Numero);
        });
    // Three fit in 1,000; a refused one takes back its number and ids with the rest.
    EXPECT_EQ(errores.size(), size_t(estaciones - 3));
    std::sort(numeros.begin(), numeros.end());
    // Consecutive, with no gap where a refused save had begun to take a number.
    EXPECT_EQ(numeros, (std::vector<int>{1, 2, 3}));
    // The stored counter stops at the last number really used.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                        "IdDocumento = 6"))
                  .toInt(),
              3);
    EXPECT_EQ(
        cx().valor(QStringLiteral("SELECT COUNT(DISTINCT Numero) FROM CxcTransacciones WHERE IdDocumento = 6")).toInt(),
        3);
    // The reference text carries the number assigned at the save, not the one previewed.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT RefDeCaja FROM CxcTransacciones WHERE IdDocumento = 6 AND Numero = 2"))
                  .toString(),
              QStringLiteral("Recibo no.2"));
    // 1,000 less three receipts of 300.
    EXPECT_EQ(balance(fila(f)), d("100"));
}

TEST_P(DocumentoDeAplicacionPrueba, ElComprobadorVeAplicacionesMalHechasYFilasBorradas) {
    const int f = deuda("1000");
    DocumentoDeAplicacion doc = recibo();
    doc.fijarMontoAPagar(d("500"));
    doc.aplicarTodo();
    doc.fijarDescuento(0, d("10"));
    const int id = grabar(doc);
    // A correctly saved receipt has to pass first, otherwise the failures provoked below would
    // prove nothing.
    EXPECT_TRUE(inicial_->diferencias(cx()).empty());
    // The first leaves Saldo different from 500 - 10. The second adds up, 500 - 600 = -100, but
    // discounts more than was applied. The third voids the receipt without giving its amounts back
    // to the invoice.
    struct Caso {
        const char *alteracion, *deshacer;
    } casos[] = {
        {"UPDATE CxcTransaccionesDetalle SET Saldo = 1", "UPDATE CxcTransaccionesDetalle SET Saldo = 490"},
        {"UPDATE CxcTransaccionesDetalle SET Descuento = 600, Saldo = -100",
         "UPDATE CxcTransaccionesDetalle SET Descuento = 10, Saldo = 490"},
        {"UPDATE CxcTransacciones SET Status = 'N' WHERE IdDocumento = 6",
         "UPDATE CxcTransacciones SET Status = 'A' WHERE IdDocumento = 6"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.alteracion);
        cx().modificar(QString::fromLatin1(c.alteracion));
        EXPECT_FALSE(pruebas::diferenciasCuentas(cx()).empty());
        // Each alteration is undone and checked again, so the next one is judged on its own.
        cx().modificar(QString::fromLatin1(c.deshacer));
        EXPECT_TRUE(pruebas::diferenciasCuentas(cx()).empty());
    }
    // A void keeps every row; a deleted one is missed.
    pruebas::ComprobarInvariantes despues(cx());
    EXPECT_TRUE(anular(doc, id));
    EXPECT_TRUE(despues.diferencias(cx()).empty());
    // Caught by comparison with the rows remembered in despues, since a deleted row leaves nothing
    // to examine.
    cx().modificar(QStringLiteral("DELETE FROM CxcTransaccionesDetalle"));
    EXPECT_FALSE(despues.diferencias(cx()).empty());
    cx().modificar(QStringLiteral("DELETE FROM CxcTransacciones WHERE IdCxcTransaccion = :i"), {{"i", id}});
    // Takes a new starting picture, because the earlier one still expects the rows deleted here on
    // purpose.
    inicial_.reset(new pruebas::ComprobarInvariantes(cx()));
    EXPECT_EQ(balance(fila(f)), d("1000"));
}

// Two workstations list the same invoice and both apply its whole balance: the first save stands,
// the second is refused whole with the line's own message.
TEST_P(DocumentoDeAplicacionPrueba, DosEstacionesSaldandoLaMismaFacturaUnaGrabaYLaOtraSeRechaza) {
    const int f = deuda("1000");
    std::mutex cerrojo;
    std::vector<QString> rechazos;
    // The callback catches the balance refusal itself, so anything left in errores is an
    // unexpected failure.
    const std::vector<std::string> errores = saldarALaVez(2, "1000", [&](db::Conexion &, DocumentoDeAplicacion &doc) {
        try {
            doc.grabarTodo();
        } catch (const BalanceInsuficiente &e) {
            const std::lock_guard<std::mutex> g(cerrojo);
            rechazos.push_back(e.mensaje());
        }
    });
    EXPECT_TRUE(errores.empty()) << (errores.empty() ? std::string() : errores.front());
    // Exactly one refusal, whichever of the two workstations was late; the test does not depend on
    // who wins.
    EXPECT_EQ(rechazos, std::vector<QString>{QStringLiteral("El saldo no puede ser mayor al balance.")});
    EXPECT_EQ(balance(fila(f)), Dinero());
    // One receipt and the counter at 1: the refused save kept neither a row nor a number.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 6")).toInt(), 1);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                        "IdDocumento = 6"))
                  .toInt(),
              1);
}

// Eight connections (threads on PostgreSQL, four processes on SQLite, whose writers are processes
// in practice) save receipts over the same 50 invoices at random and void some of their own: no
// balance goes below zero, every refusal is the line's message, and the ledger adds up (TearDown).
TEST_P(DocumentoDeAplicacionPrueba, RecibosAlAzarDeVariasConexionesNuncaDejanUnBalanceBajoCero) {
    // Fifty small debts with different due dates, few enough for the connections to meet on the
    // same rows.
    for (int i = 0; i < 50; ++i)
        deuda("100", i + 1);
    // Fixed, and increased by the connection's index, so each one follows its own repeatable
    // sequence even though the way they interleave varies.
    const unsigned semilla = 20261213u;
    const bool procesos = GetParam() == db::Motor::SQLite;
    // 4 x 45 = 180 attempts by processes, or 8 x 25 = 200 by threads.
    const int conexiones = procesos ? 4 : 8, intentos = procesos ? 45 : 25;
    pruebas::ResumenDeRecibos total;
    if (procesos) {
        std::vector<std::unique_ptr<QProcess>> hijos;
        // All the children are started before any is waited for, otherwise they would run one
        // after another and never compete.
        for (int e = 0; e < conexiones; ++e) {
            hijos.push_back(std::make_unique<QProcess>());
            hijos.back()->start(
                QStringLiteral(APLICADOR_DE_RECIBOS),
                {base().cadenaConexion(), QString::number(semilla + unsigned(e)), QString::number(intentos)});
        }
        for (auto &p : hijos) {
            ASSERT_TRUE(pruebas::esperarHijo(*p, 120000).bien());
            // Each child prints three numbers separated by spaces: saved, refused and voided. The
            // size is checked before they are read by position.
            const QList<QByteArray> c = p->readAllStandardOutput().trimmed().split(' ');
            ASSERT_EQ(c.size(), 3);
            total.grabados += c[0].toInt();
            total.rechazados += c[1].toInt();
            total.anulados += c[2].toInt();
        }
    } else {
        std::mutex cerrojo;
        const std::vector<std::string> errores = pruebas::enEstaciones(base(), conexiones, [&](int e, db::Conexion &c) {
            // Runs without the lock, so the connections really overlap; the lock covers just the
            // adding up.
            const pruebas::ResumenDeRecibos r = pruebas::aplicarRecibosAlAzar(c, semilla + unsigned(e), intentos);
            const std::lock_guard<std::mutex> g(cerrojo);
            total.grabados += r.grabados;
            total.rechazados += r.rechazados;
            total.anulados += r.anulados;
        });
        ASSERT_TRUE(errores.empty()) << errores.front();
    }
    // Keeps the test from passing when nearly everything was refused: on average each connection
    // has to save more than one receipt.
    EXPECT_GT(total.grabados, conexiones);
    // A voided receipt keeps its row with Status 'N', so all the saved ones are counted here and
    // the voided ones apart.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 6")).toInt(),
              total.grabados);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 6 AND Status = "
                                        "'N'"))
                  .toInt(),
              total.anulados);
    // As many different numbers as receipts, so no two connections were given the same one.
    EXPECT_EQ(
        cx().valor(QStringLiteral("SELECT COUNT(DISTINCT Numero) FROM CxcTransacciones WHERE IdDocumento = 6")).toInt(),
        total.grabados);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 4 AND Monto + "
                                        "TotalDebito - TotalCredito - TotalPagado < 0"))
                  .toInt(),
              0);
    // Compared with an empty list, so a failure prints the differences themselves.
    EXPECT_EQ(pruebas::diferenciasCuentas(cx()), std::vector<std::string>{});
}

// Runs the TEST_P cases on both engines. The conversion test declared with TEST is outside this
// and runs once.
VELMAR_EN_AMBOS_MOTORES(DocumentoDeAplicacionPrueba);

} // namespace
