// The returned cheque and the supplier credit note as the settling engine binds them: the invoices a
// cheque names and re-opens, the payables a credit note lowers, their modify and void, and a random
// run of them mixed with receipts and payments that leaves every ledger invariant standing.
#include "CargoABalance.h"
#include "DocumentoDeAplicacion.h"
#include "InvariantesCuentas.h"
#include "PruebaDeCuentas.h"

#include <QSqlRecord>
#include <gtest/gtest.h>
#include <random>

using namespace velmar;

namespace {

// Every date in the tests is this one or an offset from it, so due dates and the order they give a
// listing do not depend on the day the tests run.
const QDateTime fecha(QDate(2026, 3, 2), QTime(9, 30));

// The parse result is dereferenced unchecked, so the text must be a valid amount. It is meant for
// literals in the tests, not for input that may fail.
Dinero d(const char *texto) { return *Dinero::desdeTexto(QString::fromLatin1(texto)); }

// The helpers put invoices and payables straight into the ledgers through LibroCuentas, then read
// rows back with plain SQL. The checks therefore look at what was stored and not at what
// DocumentoDeAplicacion holds in memory.
class ChequeYNota : public pruebas::PruebaDeCuentas {
protected:
    // Branch 2, sharing both ledgers.
    void crearSucursal() {
        // Tests that pass branch 2 to `factura` or `porPagar` call this first. The branch needs
        // both rows, one in Sucursales and one in UltimosId.
        cx().ejecutar(
            QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre, SucursalNC, IdMoneda, "
                           "CompartirCxc, CompartirCxp) VALUES (1, 2, 'Norte', 'NTE', 'RD', 1, 1)"));
        cx().ejecutar(QStringLiteral("INSERT INTO UltimosId (IdCompania, IdSucursal) VALUES (1, 2)"));
    }
    // An invoice of the session's branch with its receivable row; returns the row's id.
    int factura(int numero, const char *monto, const char *cliente = "C1", const char *moneda = "RD",
                const char *status = "A", int sucursal = 1) {
        // The same number goes into the Transacciones row and into the ledger row's
        // IdTransaccionLink, which is how the two are tied. The counter is shared by all branches,
        // so no two invoices of a test get the same one.
        ++transaccion_;
        cx().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                     "Numero, IdContacto, Status) VALUES (1, :s, 4, :t, :n, :k, :st)"),
                      {{"s", sucursal},
                       {"t", transaccion_},
                       {"n", numero},
                       {"k", QString::fromLatin1(cliente)},
                       {"st", QString::fromLatin1(status)}});
        // A copy of the session carries the branch, so an invoice for branch 2 leaves the
        // fixture's own session in branch 1.
        Sesion s = sesion_;
        s.IdSucursal = sucursal;
        DocumentoLibro f;
        f.IdDocumento = 4;
        f.Numero = numero;
        f.strNumero = QStringLiteral("F-%1").arg(numero);
        f.Fecha = fecha;
        f.FechaVencimiento = fecha.addDays(30);
        f.IdContacto = QString::fromLatin1(cliente);
        f.IdMoneda = QString::fromLatin1(moneda);
        // The rate is dollars per peso: dividing by it gives pesos and multiplying by it gives
        // dollars. Pesos have rate 1.
        f.Tasa = f.IdMoneda == u"US" ? 0.02 : 1;
        f.Monto = d(monto);
        f.IdSucursalLink = sucursal;
        f.IdDocumentoLink = 4;
        f.IdTransaccionLink = transaccion_;
        return LibroCuentas(cx(), s, libroCxc()).insertarDocumento(f);
    }
    // A payable of supplier S1 of `tipo` in `sucursal`, due `dias` after the date.
    int porPagar(const char *monto, int tipo = 9, int sucursal = 1, int dias = 30) {
        // Same copy of the session as in `factura`. A payable gets no Transacciones row and no
        // link, and it is in pesos, the only currency this helper makes.
        Sesion s = sesion_;
        s.IdSucursal = sucursal;
        DocumentoLibro f;
        f.IdDocumento = tipo;
        f.Numero = ++numero_;
        f.strNumero = QStringLiteral("RM-%1").arg(numero_);
        f.Fecha = fecha;
        // `dias` decides the place in a listing, since the payable due first comes first.
        f.FechaVencimiento = fecha.addDays(dias);
        f.IdContacto = QStringLiteral("S1");
        f.IdMoneda = QStringLiteral("RD");
        f.Monto = d(monto);
        return LibroCuentas(cx(), s, libroCxp()).insertarDocumento(f);
    }
    // Reads the row afresh on each call, so a record taken before a save does not show what the
    // save changed. The row must exist, because the result is dereferenced unchecked. `cxc` picks
    // both the table and its key column, and the branch is part of the search along with the id.
    QSqlRecord fila(int id, int sucursal = 1, bool cxc = true) {
        return *cx().primeraFila(
            QStringLiteral("SELECT * FROM %1 WHERE IdCompania = 1 AND IdSucursal = :s AND %2 = :i")
                .arg(cxc ? "CxcTransacciones" : "CxpTransacciones", cxc ? "IdCxcTransaccion" : "IdCxpTransaccion"),
            {{"s", sucursal}, {"i", id}});
    }
    // The document comes back without lines: a cheque gets them by invoice number, one at a time.
    // The customer is set here because naming an invoice checks it against that customer.
    DocumentoDeAplicacion cheque(const char *cliente = "C1", const QString &moneda = QString()) {
        DocumentoDeAplicacion doc(cx(), sesion_, perfilChequeDevuelto());
        doc.nuevo(fecha, moneda);
        doc.cabecera().IdContacto = QString::fromLatin1(cliente);
        return doc;
    }
    // The open payables are listed inside this call, so a test must create them before it asks for
    // the note.
    DocumentoDeAplicacion nota() {
        DocumentoDeAplicacion doc(cx(), sesion_, perfilNotaDeCreditoSuplidor());
        doc.nuevo(fecha);
        doc.listarAbiertos(QStringLiteral("S1"));
        return doc;
    }
    // The ids come sorted, so two results can be compared whole to tell rows that were kept from
    // rows that were written again. Only documents of branch 1 are looked up.
    std::vector<int> detalles(int id, bool cxc = true) {
        std::vector<int> r;
        for (QSqlQuery q = cx().ejecutar(QStringLiteral("SELECT %1 FROM %2 WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                                        "%3 = :i ORDER BY 1")
                                             .arg(cxc ? "IdCxcTransaccionDetalle" : "IdCxpTransaccionDetalle",
                                                  cxc ? "CxcTransaccionesDetalle" : "CxpTransaccionesDetalle",
                                                  cxc ? "IdCxcTransaccion" : "IdCxpTransaccion"),
                                         {{"i", id}});
             q.next();)
            r.push_back(q.value(0).toInt());
        return r;
    }

    // googletest builds a new fixture for each test, so both counters start again from 0.
    int transaccion_ = 0, numero_ = 0;
};
// Gives the TEST_P bodies below their parameters; a parameterized suite that is not instantiated
// runs none of its tests.
VELMAR_EN_AMBOS_MOTORES(ChequeYNota);

} // namespace

TEST_P(ChequeYNota, UnaFacturaPagadaSeNombraYElChequeLeSubeElDebito) {
    // The receipt pays this invoice in full before the cheque names it, so the cheque starts from
    // an invoice that owes nothing.
    const int f = factura(101, "1000");
    DocumentoDeAplicacion recibo(cx(), sesion_, perfilReciboDeIngreso(false));
    recibo.nuevo(fecha);
    recibo.listarAbiertos(QStringLiteral("C1"));
    recibo.fijarMontoAPagar(d("1000"));
    recibo.aplicarTodo();
    recibo.grabarTodo();
    ASSERT_EQ(balance(fila(f)), Dinero());
    DocumentoDeAplicacion doc = cheque();
    // The blanks around the number are part of the test: they must not keep the invoice from being
    // found.
    ASSERT_EQ(doc.agregarPorNumero(QStringLiteral(" 101 ")), FacturaNombrada::Agregada);
    ASSERT_EQ(doc.lineas().size(), size_t(1));
    // The line shows the invoice's whole 1000 although it owes 0 at this point. For a cheque the
    // balance column is the invoice's amount, not what is still due.
    EXPECT_EQ(doc.lineas()[0].Balance, d("1000"));
    EXPECT_EQ(doc.lineas()[0].BalanceConv, d("1000"));
    doc.fijarMontoAPagar(d("500"));
    // A debit is typed freely: nothing ties it to the invoice's balance.
    EXPECT_EQ(doc.fijarAplicado(0, d("1200")), RechazoDeLinea::Ninguno);
    // The new figure replaces the 1200 typed before and does not add to it, so the save works with
    // 300.
    EXPECT_EQ(doc.fijarAplicado(0, d("300")), RechazoDeLinea::Ninguno);
    const int id = doc.grabarTodo();
    const QSqlRecord r = fila(f);
    EXPECT_EQ(m(r, "TotalDebito"), d("300"));
    // The invoice was 1000, less 1000 paid, plus the 300 debit: it is open again by 300.
    EXPECT_EQ(balance(r), d("300"));
    EXPECT_EQ(r.value("Replicar").toInt(), 1);
    const QSqlRecord c = fila(id);
    EXPECT_EQ(c.value("IdDocumento").toInt(), 21);
    EXPECT_EQ(m(c, "Monto"), d("500"));
    EXPECT_EQ(m(c, "TotalPagado"), d("300"));
    // The cheque itself stays open by what it did not apply, 500 - 300 = 200.
    EXPECT_EQ(balance(c), d("200"));
    EXPECT_EQ(c.value("Replicar").toInt(), 1);
    EXPECT_EQ(c.value("Publicar").toInt(), 1);
    EXPECT_EQ(detalles(id).size(), size_t(1));
}

TEST_P(ChequeYNota, CadaFacturaQueNoSePuedeNombrarDiceSuMotivo) {
    crearSucursal();
    // Each of the other three invoices differs from this one in a single respect: 102 is void, 103
    // belongs to customer C2 and 104 to branch 2. A refusal can then have only that cause.
    factura(101, "1000");
    factura(102, "500", "C1", "RD", "N");
    factura(103, "700", "C2");
    factura(104, "900", "C1", "RD", "A", 2);
    // The case for 101 is a repeat because the document names it before the loop. Number 104 is
    // not found even though branch 2 is marked as sharing its ledger, and "1O1" has a letter O in
    // the middle, so it is no number at all.
    struct Caso {
        const char *numero;
        FacturaNombrada resultado;
        const char *mensaje;
    } casos[] = {
        {"101", FacturaNombrada::Repetida, "Esta factura ya fue agregada."},
        {"102", FacturaNombrada::Nula,
         "No es posible importar este documento, debido que el estado del mismo \r\nes nulo!."},
        {"103", FacturaNombrada::NoExiste, "Esta factura no existe para este cliente."},
        {"104", FacturaNombrada::NoExiste, "Esta factura no existe para este cliente."},
        {"999", FacturaNombrada::NoExiste, "Esta factura no existe para este cliente."},
        {"1O1", FacturaNombrada::NoExiste, "Esta factura no existe para este cliente."},
    };
    DocumentoDeAplicacion doc = cheque();
    ASSERT_EQ(doc.agregarPorNumero(QStringLiteral("101")), FacturaNombrada::Agregada);
    EXPECT_TRUE(DocumentoDeAplicacion::mensaje(FacturaNombrada::Agregada).isEmpty());
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(doc.agregarPorNumero(QString::fromLatin1(c.numero)), c.resultado);
        EXPECT_EQ(DocumentoDeAplicacion::mensaje(c.resultado), QString::fromLatin1(c.mensaje));
    }
    // None of the six refusals may leave a line behind.
    EXPECT_EQ(doc.lineas().size(), size_t(1));
    // A line being named applies nothing until it names an invoice, and a refused number leaves
    // it empty.
    const size_t vacia = doc.agregarLineaVacia();
    // The amount is below the 1000 of invoice 101, so `aplicarTodo` further down has 900 to place:
    // all of it goes to that invoice and the empty line stays at 0.
    doc.fijarMontoAPagar(d("900"));
    doc.fijarAplicado(vacia, d("100"));
    EXPECT_EQ(doc.lineas()[vacia].Aplicado, Dinero());
    EXPECT_EQ(doc.nombrarFactura(vacia, QStringLiteral("103")), FacturaNombrada::NoExiste);
    EXPECT_EQ(doc.lineas()[vacia].Id, 0);
    doc.aplicarTodo();
    EXPECT_EQ(doc.lineas()[vacia].Aplicado, Dinero());
    const int id = doc.grabarTodo();
    // The document is saved with two lines but only one row is written, as the line without an
    // invoice is left out.
    EXPECT_EQ(detalles(id).size(), size_t(1));
    EXPECT_EQ(m(fila(id), "TotalPagado"), d("900"));
}

// Three steps on the same cheque: save it, load and save it unchanged, then load it and take a
// line out. Each save has to undo the debits of the one before, or they would pile up on the
// invoices.
TEST_P(ChequeYNota, ModificarSinCambiosConservaLosDebitosYRehaceLasFilas) {
    const int f1 = factura(101, "1000");
    const int f2 = factura(102, "800", "C1", "US");
    DocumentoDeAplicacion doc = cheque();
    ASSERT_EQ(doc.agregarPorNumero(QStringLiteral("101")), FacturaNombrada::Agregada);
    ASSERT_EQ(doc.agregarPorNumero(QStringLiteral("102")), FacturaNombrada::Agregada);
    // 800 dollars at 0.02 are 40,000 pesos.
    EXPECT_EQ(doc.lineas()[1].BalanceConv, d("40000"));
    doc.fijarMontoAPagar(d("5000"));
    doc.fijarAplicado(0, d("300"));
    doc.fijarAplicado(1, d("2500"));
    const int id = doc.grabarTodo();
    // Debits are kept in the invoice's currency while the cheque applies pesos: 2500 at 0.02 is a
    // debit of 50 dollars on the second invoice.
    const Dinero debito1 = m(fila(f1), "TotalDebito"), debito2 = m(fila(f2), "TotalDebito");
    EXPECT_EQ(debito1, d("300"));
    EXPECT_EQ(debito2, d("50"));
    const std::vector<int> antes = detalles(id);
    ASSERT_EQ(antes.size(), size_t(2));

    DocumentoDeAplicacion carga(cx(), sesion_, perfilChequeDevuelto());
    ASSERT_TRUE(carga.cargar(id));
    // Only what it applied comes back, each invoice's whole amount as its balance.
    ASSERT_EQ(carga.lineas().size(), size_t(2));
    EXPECT_EQ(carga.lineas()[0].Aplicado, d("300"));
    EXPECT_EQ(carga.lineas()[1].Aplicado, d("2500"));
    EXPECT_EQ(carga.lineas()[0].Balance, d("1000"));
    // 5000 less the 300 and 2500 already applied leaves 2200.
    EXPECT_EQ(carga.cabecera().SumPorAplicar, d("2200"));
    carga.grabarTodo();
    // Had the save not taken the old debits off first, this would read 600 and the dollar invoice
    // 100.
    EXPECT_EQ(m(fila(f1), "TotalDebito"), debito1);
    EXPECT_EQ(m(fila(f2), "TotalDebito"), debito2);
    const std::vector<int> despues = detalles(id);
    ASSERT_EQ(despues.size(), size_t(2));
    // Both lists are sorted, so the lowest new id being above the highest old one proves that
    // every row was written anew. A supplier note does the opposite and keeps its rows.
    EXPECT_GT(despues.front(), antes.back());

    // A line taken out gives its invoice its debit back; Saldar fills the other up to what is left.
    DocumentoDeAplicacion otra(cx(), sesion_, perfilChequeDevuelto());
    ASSERT_TRUE(otra.cargar(id));
    otra.quitarLinea(1);
    // With the other line gone nothing else draws on the 5000, yet the line stops at the invoice's
    // 1000. Saldar respects the balance column, whereas an amount typed into a cheque may exceed
    // it.
    otra.saldar(0);
    EXPECT_EQ(otra.lineas()[0].Aplicado, d("1000"));
    otra.grabarTodo();
    EXPECT_EQ(m(fila(f1), "TotalDebito"), d("1000"));
    // The 50 dollars of the removed line are gone, although the line is no longer in the document
    // when it is saved. The take-back must therefore come from what was stored and not from the
    // lines on hand.
    EXPECT_EQ(m(fila(f2), "TotalDebito"), Dinero());
    EXPECT_EQ(m(fila(id), "TotalPagado"), d("1000"));
    EXPECT_EQ(detalles(id).size(), size_t(1));
}

TEST_P(ChequeYNota, ModificarTrasCambiarLaTasaDeshaceConLaTasaGuardada) {
    const int f = factura(101, "800", "C1", "US");
    DocumentoDeAplicacion doc = cheque();
    ASSERT_EQ(doc.agregarPorNumero(QStringLiteral("101")), FacturaNombrada::Agregada);
    doc.fijarMontoAPagar(d("2500"));
    doc.fijarAplicado(0, d("2500"));
    const int id = doc.grabarTodo();
    ASSERT_EQ(m(fila(f), "TotalDebito"), d("50"));
    // The rate changes between the first save and the loads. From here a 2500 peso debit would be
    // 62.50 dollars at the current rate, against the 50 stored, so the two rates give results that
    // can be told apart.
    cx().ejecutar(QStringLiteral("UPDATE Monedas SET TasaActual = 0.025 WHERE IdMoneda = 'US'"));
    DocumentoDeAplicacion carga(cx(), sesion_, perfilChequeDevuelto());
    ASSERT_TRUE(carga.cargar(id));
    carga.grabarTodo();
    // Left as it was, the line puts back the 50 dollars it put on, at the rate it was made with.
    EXPECT_EQ(m(fila(f), "TotalDebito"), d("50"));
    // Changed, the 50 dollars come off as they went on and the 2,400 pesos go on at today's rate.
    DocumentoDeAplicacion cambio(cx(), sesion_, perfilChequeDevuelto());
    ASSERT_TRUE(cambio.cargar(id));
    cambio.fijarMontoAPagar(d("2400"));
    cambio.fijarAplicado(0, d("2400"));
    cambio.grabarTodo();
    // 50 - 50 + 2400 x 0.025 = 60. Taking the old debit off at the new rate would leave 50 - 62.50
    // + 60 = 47.50.
    EXPECT_EQ(m(fila(f), "TotalDebito"), d("60"));
}

TEST_P(ChequeYNota, UnChequeSinFilasQuedaAbiertoPorTodoYSuAnulacionDevuelveLosDebitos) {
    const int f = factura(101, "1000", "C1", "US");
    DocumentoDeAplicacion vacio = cheque();
    // No invoice is named, so nothing is applied and the whole 700 stays open.
    vacio.fijarMontoAPagar(d("700"));
    const int solo = vacio.grabarTodo();
    EXPECT_EQ(m(fila(solo), "TotalPagado"), Dinero());
    EXPECT_EQ(balance(fila(solo)), d("700"));
    EXPECT_TRUE(detalles(solo).empty());

    // A cheque in pesos on a dollar invoice: the debit is converted through the company currency,
    // and the void takes it back with the stored rates.
    DocumentoDeAplicacion doc = cheque();
    ASSERT_EQ(doc.agregarPorNumero(QStringLiteral("101")), FacturaNombrada::Agregada);
    doc.fijarMontoAPagar(d("1000"));
    doc.fijarAplicado(0, d("333.33"));
    const int id = doc.grabarTodo();
    // 333.33 x 0.02 = 6.6666. The debit keeps four decimals; rounding it to cents would make the
    // void leave a remainder.
    EXPECT_EQ(m(fila(f), "TotalDebito"), d("6.6666"));
    // The void undoes the debit, zeroes the cheque's amount and marks it. Its return value tells
    // whether there was anything to void.
    EXPECT_TRUE(doc.anularTodo(id));
    EXPECT_EQ(m(fila(f), "TotalDebito"), Dinero());
    const QSqlRecord c = fila(id);
    EXPECT_EQ(c.value("Status").toString(), QStringLiteral("N"));
    EXPECT_EQ(c.value("Referencia").toString(), QStringLiteral("Nulo"));
    EXPECT_EQ(m(c, "Monto"), Dinero());
    // The rows stay at zero, and a second void finds nothing to do.
    EXPECT_EQ(detalles(id).size(), size_t(1));
    EXPECT_FALSE(doc.anularTodo(id));
}

TEST_P(ChequeYNota, LaNotaListaLasCuentasNueveYTreintaYUnoDeTodasLasSucursales) {
    crearSucursal();
    // The first payable made is due later than the second, so the order of the lines comes from
    // the due date and not from the order of entry or the branch.
    const int a = porPagar("1000", 9, 1, 20);
    const int b = porPagar("400", 31, 2, 10);
    // Kinds 10 and 11 must stay out of the list. With these two in it there would be four lines
    // and a balance of 2000 in place of 1400.
    porPagar("300", 10);
    porPagar("300", 11);
    DocumentoDeAplicacion doc = nota();
    ASSERT_EQ(doc.lineas().size(), size_t(2));
    EXPECT_EQ(doc.lineas()[0].Id, b);
    EXPECT_EQ(doc.lineas()[0].IdSucursal, 2);
    EXPECT_EQ(doc.lineas()[1].Id, a);
    EXPECT_EQ(doc.cabecera().BalanceCliente, d("1400"));
    doc.fijarMontoAPagar(d("1500"));
    // No payable takes more than it owes.
    EXPECT_EQ(doc.fijarAplicado(0, d("400.01")), RechazoDeLinea::MayorAlBalance);
    // A refused amount leaves the line as it was, at 0.
    EXPECT_EQ(doc.lineas()[0].Aplicado, Dinero());
    // The 1500 covers both payables, 400 + 1000, and the 100 left over remains open on the note.
    doc.aplicarTodo();
    EXPECT_EQ(doc.lineas()[0].Aplicado, d("400"));
    EXPECT_EQ(doc.lineas()[1].Aplicado, d("1000"));
    // These header fields are set before the save because they are stored with the note's own row,
    // where they are read back below.
    doc.cabecera().TipoCF = QStringLiteral("04");
    doc.cabecera().NCF = QStringLiteral("A010010010400000001");
    doc.cabecera().TipoCG = QStringLiteral("10");
    const int id = doc.grabarTodo();
    const QSqlRecord n = fila(id, 1, false);
    EXPECT_EQ(n.value("IdDocumento").toInt(), 14);
    EXPECT_EQ(n.value("TipoCF").toString(), QStringLiteral("04"));
    EXPECT_EQ(n.value("NCF").toString(), QStringLiteral("A010010010400000001"));
    EXPECT_EQ(n.value("TipoCG").toString(), QStringLiteral("10"));
    // Unlike the returned cheque, which is stored with Replicar at 1, the supplier note is not
    // marked.
    EXPECT_EQ(n.value("Replicar").toInt(), 0);
    EXPECT_EQ(m(n, "TotalPagado"), d("1400"));
    EXPECT_EQ(balance(n), d("100"));
    EXPECT_EQ(m(fila(b, 2, false), "TotalCredito"), d("400"));
    EXPECT_EQ(balance(fila(a, 1, false)), Dinero());
    // The note belongs to branch 1 and this payable to branch 2, so the application row has to
    // carry the payable's branch as well as its id to point at it.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT IdSucursalLink FROM CxpTransaccionesDetalle WHERE "
                                        "IdCxpTransaccionLink = :i AND IdSucursalLink = 2"),
                         {{"i", b}})
                  .toInt(),
              2);
}

TEST_P(ChequeYNota, BajarLoAplicadoAUnaCuentaSaldadaLaReabreEnLaDiferenciaExacta) {
    const int a = porPagar("1000");
    const int b = porPagar("600", 31);
    DocumentoDeAplicacion doc = nota();
    // 1600 is exactly 1000 + 600, so both payables end up settled and the note has nothing left
    // open.
    doc.fijarMontoAPagar(d("1600"));
    doc.aplicarTodo();
    const int id = doc.grabarTodo();
    ASSERT_EQ(balance(fila(a, 1, false)), Dinero());
    ASSERT_EQ(balance(fila(b, 1, false)), Dinero());
    const std::vector<int> filas = detalles(id, false);

    // The order matters, because each case loads what the one before saved: unchanged, lowered so
    // that the payable reopens, lowered to nothing, and raised again from 0.
    struct Caso {
        const char *aplicado; // to the first payable
        const char *balance;  // it is left with
    } casos[] = {{"1000", "0"}, {"750.25", "249.75"}, {"0", "1000"}, {"1000", "0"}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.aplicado);
        DocumentoDeAplicacion carga(cx(), sesion_, perfilNotaDeCreditoSuplidor());
        ASSERT_TRUE(carga.cargar(id));
        // Both payables are settled, so both come from the note's stored rows.
        ASSERT_EQ(carga.lineas().size(), size_t(2));
        // The balance includes what the note itself has on the payable, so it is 1000 in every
        // round. In the third one the payable owes 249.75 and the note holds 750.25. Without that
        // sum the last case could not be raised back to 1000.
        EXPECT_EQ(carga.lineas()[0].Balance, d("1000"));
        EXPECT_EQ(carga.fijarAplicado(0, d(c.aplicado)), RechazoDeLinea::Ninguno);
        carga.grabarTodo();
        EXPECT_EQ(balance(fila(a, 1, false)), d(c.balance));
        // The second payable is not touched in any round; saving the note again must leave it
        // settled.
        EXPECT_EQ(balance(fila(b, 1, false)), Dinero());
    }
    // The stored rows stay, one per payable, also when brought to 0.
    EXPECT_EQ(detalles(id, false), filas);
}

TEST_P(ChequeYNota, UnaSecuenciaAlAzarDeChequesNotasRecibosYPagosDejaLosLibrosEnOrden) {
    crearSucursal();
    // `crearSucursal` marks branch 2's row as shared; the session carries flags of its own, set
    // here to match.
    sesion_.CompartirCxc = sesion_.CompartirCxp = true;
    for (int i = 0; i < 6; ++i) {
        // The remainders mix the cases: invoices 101 and 104 are C2's, the rest C1's, and 105 is
        // 350.50 dollars. Payables alternate between kind 31 in branch 1 and kind 9 in branch 2,
        // due 10 days apart.
        factura(101 + i, i % 2 ? "1000" : "350.50", i % 3 ? "C1" : "C2", i == 4 ? "US" : "RD");
        porPagar(i % 2 ? "800" : "275.25", i % 2 ? 9 : 31, 1 + i % 2, 10 * i);
    }
    // The seed comes from googletest, so a failing run can be repeated with the same one. The
    // offset only shifts the sequence.
    std::mt19937 azar(unsigned(::testing::UnitTest::GetInstance()->random_seed()) + 36);
    // Gives 0 to n - 1, so n must be at least 1; a list has to be known to hold something before
    // its size is passed.
    const auto hasta = [&azar](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(azar)); };
    // From 0.00 to 1499.99, in cents. Zero is possible, which is why the document's amount has 1
    // added to it below.
    const auto monto = [&] { return Dinero(hasta(150000)) / Dinero(100); };
    // The id alone does not say which ledger it belongs to, so the profile is kept with it:
    // loading or voiding needs both.
    struct Guardado {
        PerfilDeAplicacion perfil;
        int id;
    };
    std::vector<Guardado> guardados;
    int rechazados = 0;
    for (int paso = 0; paso < 40; ++paso) {
        SCOPED_TRACE(paso);
        // 0 to 3 make a new document of the matching profile, 4 modifies a saved one and 5 voids
        // one. While nothing has been saved only the first four can come up.
        const int que = hasta(guardados.empty() ? 4 : 6);
        try {
            if (que < 4) {
                const PerfilDeAplicacion perfiles[] = {perfilChequeDevuelto(), perfilNotaDeCreditoSuplidor(),
                                                       perfilReciboDeIngreso(false), perfilPagoASuplidor()};
                const PerfilDeAplicacion &p = perfiles[que];
                DocumentoDeAplicacion doc(cx(), sesion_, p);
                doc.nuevo(fecha, hasta(4) == 0 ? QStringLiteral("US") : QString());
                const QString contacto =
                    p.cxc ? (hasta(2) ? QStringLiteral("C1") : QStringLiteral("C2")) : QStringLiteral("S1");
                if (p.porNumero) {
                    doc.cabecera().IdContacto = contacto;
                    // Up to three numbers from 101 to 106. Repeats and the other customer's
                    // invoices come up too; those are refused and the result is ignored on
                    // purpose, so a cheque may end with no lines.
                    for (int k = hasta(4); k > 0; --k)
                        doc.agregarPorNumero(QString::number(101 + hasta(6)));
                } else {
                    doc.listarAbiertos(contacto);
                }
                doc.fijarMontoAPagar(monto() + Dinero(1));
                if (hasta(2))
                    doc.aplicarTodo();
                else
                    for (size_t k = 0; k < doc.lineas().size(); ++k)
                        doc.fijarAplicado(k, monto());
                // The windows refuse an applied total above the amount.
                if (doc.cabecera().SumAplicado > doc.cabecera().MontoAPagar) continue;
                // The save runs before the entry is added, so a document refused with an exception
                // does not get into the list.
                guardados.push_back({p, doc.grabarTodo()});
            } else {
                // Voided documents stay in the list and can be drawn again, which also tries a
                // second void and a load of a void document.
                const Guardado &g = guardados[size_t(hasta(int(guardados.size())))];
                DocumentoDeAplicacion doc(cx(), sesion_, g.perfil);
                if (que == 5) {
                    doc.anularTodo(g.id);
                    continue;
                }
                if (!doc.cargar(g.id) || doc.cabecera().Status == u"N") continue;
                if (!doc.lineas().empty()) {
                    const size_t k = size_t(hasta(int(doc.lineas().size())));
                    // Lines are taken out only of cheques, one time in three; otherwise the line
                    // gets a new random amount, which a receipt, payment or note may refuse.
                    if (g.perfil.porNumero && hasta(3) == 0)
                        doc.quitarLinea(k);
                    else
                        doc.fijarAplicado(k, monto());
                }
                // The amount is raised to the applied total so that the save is one the windows
                // would accept: with 50 in the document and 80 applied, it becomes 80.
                if (doc.cabecera().SumAplicado > doc.cabecera().MontoAPagar)
                    doc.fijarMontoAPagar(doc.cabecera().SumAplicado);
                doc.grabarTodo();
            }
        } catch (const BalanceInsuficiente &) {
            // A take-back that a later payment no longer leaves room for: refused whole.
            ++rechazados;
        }
        // A refused step reaches this check too, so it also proves that a rejected save or void
        // left nothing half written.
        const std::vector<std::string> r = pruebas::diferenciasCuentas(cx());
        ASSERT_TRUE(r.empty()) << r.front();
    }
    // These last checks keep the run from passing for nothing: not every step was refused, and at
    // least one cheque and one note were stored.
    EXPECT_LT(rechazados, 40);
    EXPECT_GT(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 21")).toInt(), 0);
    EXPECT_GT(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxpTransacciones WHERE IdDocumento = 14")).toInt(), 0);
}

// Once a replication run has cleared every mark, voiding a receipt or a returned cheque, and the
// cheque's modification that takes an invoice out, still mark the invoice row they lower for
// replication: its balance changed.
TEST_P(ChequeYNota, LoQueUnaAnulacionOModificacionDevuelveQuedaMarcadoParaReplicar) {
    enum class Paso { AnularRecibo, AnularCheque, QuitarDelCheque };
    for (const Paso paso : {Paso::AnularRecibo, Paso::AnularCheque, Paso::QuitarDelCheque}) {
        SCOPED_TRACE(int(paso));
        // Each case has an invoice number of its own, 300 to 302, since all three run in the same
        // database.
        const int numero = 300 + int(paso);
        const int f = factura(numero, "1000");
        int id = 0;
        // `cheque` already starts the document with its date and customer; the receipt is built
        // bare and is started and listed in the branch below.
        DocumentoDeAplicacion doc =
            paso == Paso::AnularRecibo ? DocumentoDeAplicacion(cx(), sesion_, perfilReciboDeIngreso(false)) : cheque();
        if (paso == Paso::AnularRecibo) {
            doc.nuevo(fecha);
            doc.listarAbiertos(QStringLiteral("C1"));
            doc.fijarMontoAPagar(d("1000"));
            doc.aplicarTodo();
        } else {
            ASSERT_EQ(doc.agregarPorNumero(QString::number(numero)), FacturaNombrada::Agregada);
            doc.fijarMontoAPagar(d("400"));
            doc.fijarAplicado(0, d("400"));
        }
        // Saving marks the invoice for replication as well. The marks are cleared right after, so
        // the ones found at the end can only come from the void or the modification.
        id = doc.grabarTodo();
        // The replication run.
        cx().modificar(QStringLiteral("UPDATE CxcTransacciones SET Replicar = 0, Publicar = 0"));
        if (paso == Paso::QuitarDelCheque) {
            DocumentoDeAplicacion otro(cx(), sesion_, perfilChequeDevuelto());
            ASSERT_TRUE(otro.cargar(id));
            ASSERT_EQ(otro.lineas().size(), 1u);
            otro.quitarLinea(0);
            otro.grabarTodo();
        } else {
            ASSERT_TRUE(doc.anularTodo(id));
        }
        const QSqlRecord r = fila(f);
        // Both ways lead back to 1000: the voided receipt returns the 1000 it paid, and the cheque
        // takes its 400 debit off the 1400.
        EXPECT_EQ(balance(r), d("1000"));
        EXPECT_EQ(r.value("Replicar").toInt(), 1);
        EXPECT_EQ(r.value("Publicar").toInt(), 1);
        // Settled no more, so the next case's receipt lists only its own invoice.
        cx().modificar(
            QStringLiteral("UPDATE CxcTransacciones SET Status = 'N', Monto = 0 WHERE IdCxcTransaccion = :i"),
            {{"i", f}});
    }
}

// A cash supplier charge modified into another currency: its payment's application row names the
// charge's new currency, and the charge stays settled to the cent, also after the charge goes to
// credit (its payment voided).
TEST_P(ChequeYNota, UnCargoDeContadoQueCambiaDeMonedaLlevaSuPagoALaNuevaMoneda) {
    CargoABalance cargos(cx(), sesion_, false);
    DatosCargo c;
    c.Fecha = fecha;
    c.IdContacto = QStringLiteral("S1");
    c.IdMoneda = QStringLiteral("RD");
    c.TipoCF = QStringLiteral("01");
    // The amount to pay equals the total, so the charge is paid in full as it is saved and
    // produces the payment checked below.
    c.Monto = c.SubTotal = c.MontoAPagar = d("1000");
    c.FormaDePago = QStringLiteral("Efectivo");
    CargoGrabado r;
    {
        // The caller opens the transaction and confirms it around `grabar` and `modificar`; the
        // saves of DocumentoDeAplicacion in the other tests are called without one.
        db::Transaccion t(cx());
        r = cargos.grabar(c);
        t.confirmar();
    }
    ASSERT_NE(r.IdPago, 0);
    // The same data is used again with its new id, so what follows modifies that charge.
    c.Id = r.Id;
    c.IdMoneda = QStringLiteral("US");
    // The two rates are inverse to each other, 1 / 0.02 = 50, and 1000 pesos at 0.02 are the 20
    // dollars set below.
    c.Tasa = 0.02;
    c.TasaL = 50;
    c.Monto = c.SubTotal = c.MontoAPagar = d("20");
    {
        db::Transaccion t(cx());
        // The second argument is 0 while the charge stays in cash; the later call passes 30 and
        // turns it into credit.
        cargos.modificar(c, 0);
        t.confirmar();
    }
    const QSqlRecord a = *cx().primeraFila(
        QStringLiteral("SELECT IdMoneda, Tasa, Aplicado FROM CxpTransaccionesDetalle WHERE IdCompania = 1 AND "
                       "IdCxpTransaccion = :p"),
        {{"p", r.IdPago}});
    EXPECT_EQ(a.value(0).toString(), QStringLiteral("US"));
    EXPECT_DOUBLE_EQ(a.value(1).toDouble(), 0.02);
    EXPECT_EQ(m(a, "Aplicado"), d("20"));
    EXPECT_EQ(fila(r.Id, 1, false).value("IdMoneda").toString(), QStringLiteral("US"));
    // 20 owed less 20 applied. Had the payment kept its 1000 pesos as the applied figure, the
    // charge would not come to zero.
    EXPECT_EQ(balance(fila(r.Id, 1, false)), Dinero());
    EXPECT_EQ(fila(r.IdPago, 1, false).value("IdMoneda").toString(), QStringLiteral("US"));
    // To credit: the payment is voided and the charge owes its whole 20.00 again.
    {
        db::Transaccion t(cx());
        cargos.modificar(c, 30);
        t.confirmar();
    }
    EXPECT_EQ(balance(fila(r.Id, 1, false)), d("20"));
    EXPECT_EQ(fila(r.IdPago, 1, false).value("Status").toString(), QStringLiteral("N"));
}

// A loaded cheque or supplier credit note saved again keeps the date and comment it was saved with;
// a receipt stores the ones in the window.
TEST_P(ChequeYNota, ModificarConservaFechaYComentarioDelChequeYLaNotaNoDelRecibo) {
    factura(101, "1000");
    porPagar("1000");
    const struct {
        const char *nombre;
        PerfilDeAplicacion perfil;
        bool conserva;
    } casos[] = {{"cheque", perfilChequeDevuelto(), true},
                 {"nota", perfilNotaDeCreditoSuplidor(), true},
                 {"recibo", perfilReciboDeIngreso(false), false}};
    // The cases share the invoice: the cheque raises it first and the receipt then finds it open.
    // Each applies only 100, so there is room for all of them.
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        DocumentoDeAplicacion doc(cx(), sesion_, c.perfil);
        doc.nuevo(fecha);
        if (c.perfil.porNumero) {
            doc.cabecera().IdContacto = QStringLiteral("C1");
            ASSERT_EQ(doc.agregarPorNumero(QStringLiteral("101")), FacturaNombrada::Agregada);
        } else {
            ASSERT_GT(doc.listarAbiertos(c.perfil.cxc ? QStringLiteral("C1") : QStringLiteral("S1")), 0);
        }
        doc.cabecera().Comentario = QStringLiteral("primero");
        doc.fijarMontoAPagar(d("100"));
        ASSERT_EQ(doc.fijarAplicado(0, d("100")), RechazoDeLinea::Ninguno);
        const int id = doc.grabarTodo();

        DocumentoDeAplicacion carga(cx(), sesion_, c.perfil);
        ASSERT_TRUE(carga.cargar(id));
        // Date, comment and amount all change. The amount is stored for all three documents, which
        // shows that the save took place even where the other two fields keep their first values.
        carga.cabecera().Fecha = fecha.addDays(5);
        carga.cabecera().Comentario = QStringLiteral("después");
        carga.fijarMontoAPagar(d("150"));
        carga.grabarTodo();
        // The profile's own flag picks the ledger, so the same checks serve the receivable
        // documents and the supplier note.
        const QSqlRecord r = fila(id, 1, c.perfil.cxc);
        EXPECT_EQ(m(r, "Monto"), d("150"));
        EXPECT_EQ(r.value("Fecha").toDateTime().date(), (c.conserva ? fecha : fecha.addDays(5)).date());
        EXPECT_EQ(r.value("Comentario").toString(), c.conserva ? QStringLiteral("primero") : QStringLiteral("después"));
    }
}

// A new receipt's cash-box sequence is 0 when the company numbers no receipts per box, the next
// one of the day when it does; a returned cheque carries no cash box at all.
TEST_P(ChequeYNota, LaSecuenciaDeCajaEsCeroSinNumerarPorCajaYElChequeNoLlevaCaja) {
    factura(101, "1000");
    // The order counts: the first receipt stores sequence 0 and so uses up no number, and the
    // second one gets 1. The cheque runs with numbering switched on to show that it is the profile
    // that leaves the box out.
    const struct {
        const char *nombre;
        PerfilDeAplicacion perfil;
        bool numerarPorCaja;
        QVariant caja, secuencia;
    } casos[] = {{"recibo sin secuencia", perfilReciboDeIngreso(false), false, QStringLiteral("CAJA1"), 0},
                 {"recibo con secuencia", perfilReciboDeIngreso(false), true, QStringLiteral("CAJA1"), 1},
                 {"cheque", perfilChequeDevuelto(), true, QVariant(), QVariant()}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case changes its own copy of the session, so the setting does not carry over to the
        // next one.
        Sesion s = sesion_;
        s.UsarSecuenciaEnCaja = c.numerarPorCaja;
        DocumentoDeAplicacion doc(cx(), s, c.perfil);
        doc.nuevo(fecha);
        doc.cabecera().IdContacto = QStringLiteral("C1");
        // Nothing applied: only the header is written, open by its whole amount.
        doc.fijarMontoAPagar(d("100"));
        const int id = doc.grabarTodo();
        const QSqlRecord r = fila(id);
        // A database null is turned into an empty QVariant before comparing. Read directly it
        // would convert to an empty text or to 0, and the cheque's missing sequence would look the
        // same as the first receipt's 0.
        EXPECT_EQ(r.value("IdCaja").isNull() ? QVariant() : QVariant(r.value("IdCaja").toString()), c.caja);
        EXPECT_EQ(r.value("SecDeCaja").isNull() ? QVariant() : QVariant(r.value("SecDeCaja").toInt()), c.secuencia);
    }
}
