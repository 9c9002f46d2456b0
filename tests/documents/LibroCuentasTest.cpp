// The receivables and payables ledgers: the invoice's rows and counter receipt, applications that
// never take a row below zero (also from two workstations at once), voids, and the checker that
// recomputes every row from its applications.
#include "LibroCuentas.h"
#include "BaseDePrueba.h"
#include "DocumentoDeAplicacion.h"
#include "FacturaDePrueba.h"
#include "InvariantesCuentas.h"
#include "SesionDeVentas.h"

#include <QSqlRecord>
#include <gtest/gtest.h>
#include <random>

using namespace velmar;

namespace {

using velmar::pruebas::facturas::fecha;

using velmar::pruebas::facturas::d;

// Fixture for the ledger tests: its helpers write through LibroCxc or LibroCuentas and read the
// stored rows back with plain SQL, so what is asserted is the database content and not what the
// ledger object remembers. Most tests close with sinDiferencias, which recomputes the totals
// independently of the individual expectations.
class LibroCuentasPrueba : public pruebas::PruebaConBase {
protected:
    pruebas::Contenido contenido() const override { return pruebas::Contenido::Completa; }
    void SetUp() override {
        PruebaConBase::SetUp();
        // PruebaConBase::SetUp can come back without a base. Nothing below can run then, because
        // cx() needs a connection, so the seeding stops here.
        if (!base_) return;
        // Numbering of document type 6 starts from 0 with step 1 and a six-digit mask, which makes
        // the first receipt come out as REC-000001. The cash sale test depends on that exact text.
        cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 0, Inc = 1, Mascarilla = 'REC-######' WHERE "
                                     "IdDocumento = 6"));
        // C1 is the customer that factura() uses. C2 exists so that a lookup can miss and so that
        // an invoice can be moved to another customer. Company 1 matters, since fila() filters by
        // it.
        cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', "
                                     "'Colmado Ñandú'), (1, 'C2', 'Ferretería Peña')"));
        // The supplier type is taken from whatever SuplidoresTipos already holds, through MIN, so
        // the insert does not depend on a fixed type id.
        cx().ejecutar(QStringLiteral(
            "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, "
            "IdSuplidorTipo) SELECT 1, 'S1', 'Almacenes Núñez', MIN(IdSuplidorTipo) FROM SuplidoresTipos"));
    }
    // Builds an invoice in memory and writes nothing. IdTransaccion is always 500 and the tax
    // always 18 whatever the total, so tests that need separate invoices must overwrite the id,
    // while the modification tests rely on the repeated 500 to reach the rows written earlier.
    // With dias at 0 the due date is the invoice date.
    static CxcFactura factura(const char *total, const char *pagado, int dias = 0) {
        CxcFactura f;
        f.IdTransaccion = 500;
        f.Numero = 101;
        f.strNumero = QStringLiteral("FAC-000101");
        f.Fecha = fecha;
        f.IdContacto = QStringLiteral("C1");
        f.IdMoneda = QStringLiteral("RD");
        f.Referencia = QStringLiteral("ref");
        f.IdCaja = QStringLiteral("CAJA1");
        f.TotalGeneral = d(total);
        f.TotalImpuesto = d("18");
        f.DiasVencimiento = dias;
        f.MontoAPagar = d(pagado);
        f.ReferenciaDePago = QStringLiteral("efectivo");
        f.FormaDePago = QStringLiteral("Efectivo");
        return f;
    }
    // Writes the invoice in a transaction of its own and commits before returning, so callers get
    // ids of committed rows. If escribirFactura throws, confirmar is never reached and the
    // exception goes on to the test.
    ResultadoCxcFactura escribir(const CxcFactura &f, Sesion s = pruebas::sesionDeVentas()) {
        db::Transaccion t(cx());
        const ResultadoCxcFactura r = LibroCxc(cx(), s).escribirFactura(f);
        t.confirmar();
        return r;
    }
    // The row must exist, because the result is dereferenced without a check. Table and column
    // names are spliced into the text, as SQL cannot bind identifiers, while the id is bound.
    QSqlRecord fila(const char *tabla, const char *columnaId, int id) {
        return *cx().primeraFila(QStringLiteral("SELECT * FROM %1 WHERE IdCompania = 1 AND %2 = :i")
                                     .arg(QLatin1String(tabla), QLatin1String(columnaId)),
                                 {{"i", id}});
    }
    QSqlRecord cxc(int id) { return fila("CxcTransacciones", "IdCxcTransaccion", id); }
    static Dinero m(const QSqlRecord &r, const char *columna) { return Dinero::desdeVariant(r.value(columna)); }
    int contar(const QString &sql) { return cx().valor(sql).toInt(); }
    // A receipt of the session's branch for `monto`, not yet applied.
    int recibo(db::Conexion &c, const Sesion &s, const char *monto, const LibroCuentas &libro) {
        DocumentoLibro r;
        // conCaja tells the two ledgers apart: with it the document is a type 6 receipt from
        // customer C1, without it a type 10 payment to supplier S1. One helper therefore serves
        // the tests that loop over both ledgers.
        r.IdDocumento = libro.descripcion().conCaja ? 6 : 10;
        r.Fecha = fecha;
        r.IdContacto = libro.descripcion().conCaja ? QStringLiteral("C1") : QStringLiteral("S1");
        r.IdMoneda = QStringLiteral("RD");
        r.Monto = d(monto);
        // The ledger passed in lends just its description. The insert goes through a new
        // LibroCuentas on the given connection and session, so the document belongs to whatever
        // transaction is open on c.
        return LibroCuentas(c, s, libro.descripcion()).insertarDocumento(r);
    }
    // The discount is part of the applied amount, not added to it: 450 with a discount of 25
    // lowers a balance of 500 to 50, and 100 with a discount of 10 counts as 90 paid and 10
    // credited. Rates and balances keep their defaults, so tests in another currency set them
    // afterwards when they matter.
    static Aplicacion aplicacion(int idLink, const char *aplicado, const char *descuento = "0") {
        Aplicacion a;
        a.IdSucursalLink = 1;
        a.IdLink = idLink;
        a.Aplicado = d(aplicado);
        a.Descuento = d(descuento);
        return a;
    }
    // Runs the checker over the ledgers and prints the first difference found. It reads through
    // cx(), so it can also be called inside an open transaction and sees that transaction's own
    // changes. Being an EXPECT, a failure does not stop the test.
    void sinDiferencias() {
        const std::vector<std::string> r = pruebas::diferenciasCuentas(cx());
        EXPECT_TRUE(r.empty()) << (r.empty() ? std::string() : r.front());
    }
};

// A sale of 126.20 paid in full must leave three things: one type 4 row, one type 6 receipt and
// one application joining them. The receipt's amount, its applied total and the invoice's paid
// total all have to be the same 126.20, which leaves a balance of 0.
TEST_P(LibroCuentasPrueba, VentaDeContadoPagadaCompletaEscribeSuFilaYSuReciboAplicado) {
    const ResultadoCxcFactura r = escribir(factura("126.20", "126.20"));
    ASSERT_EQ(r.filas.size(), 1u);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 4")), 1);
    const QSqlRecord f = cxc(r.filas[0]);
    EXPECT_EQ(m(f, "Monto"), d("126.20"));
    EXPECT_EQ(m(f, "TotalPagado"), d("126.20"));
    EXPECT_EQ(f.value("Referencia").toString(), QStringLiteral("ref"));
    EXPECT_EQ(f.value("IdTransaccionLink").toInt(), 500);
    EXPECT_EQ(f.value("FechaVencimiento").toDateTime(), fecha);

    ASSERT_NE(r.IdRecibo, 0);
    const QSqlRecord rec = cxc(r.IdRecibo);
    EXPECT_EQ(rec.value("IdDocumento").toInt(), 6);
    EXPECT_EQ(rec.value("PagoDinamico").toInt(), 1);
    // The text for the cash register carries the plain number 101, not the formatted FAC-000101.
    EXPECT_EQ(rec.value("RefDeCaja").toString(), QStringLiteral("Factura no.101"));
    EXPECT_EQ(rec.value("strNumero").toString(), QStringLiteral("REC-000001"));
    EXPECT_EQ(rec.value("Status").toString(), QStringLiteral("A"));
    EXPECT_EQ(m(rec, "Monto"), d("126.20"));
    EXPECT_EQ(m(rec, "TotalPagado"), d("126.20"));

    // No WHERE is needed: the sale has produced the single application in the table.
    const QSqlRecord a = *cx().primeraFila(QStringLiteral("SELECT * FROM CxcTransaccionesDetalle"));
    EXPECT_EQ(a.value("IdCxcTransaccion").toInt(), r.IdRecibo);
    EXPECT_EQ(a.value("IdCxcTransaccionLink").toInt(), r.filas[0]);
    EXPECT_EQ(m(a, "Balance"), d("126.20"));
    EXPECT_EQ(m(a, "Aplicado"), d("126.20"));
    EXPECT_EQ(m(a, "Saldo"), d("126.20"));

    LibroCxc libro(cx(), pruebas::sesionDeVentas());
    EXPECT_EQ(libro.BuscarIdCxc(QStringLiteral("C1"), 500, 4), r.filas[0]);
    EXPECT_EQ(libro.BuscarPago(QStringLiteral("C1"), 500, 4), r.IdRecibo);
    // The same transaction looked up under another customer finds nothing, and nothing is reported
    // as 0.
    EXPECT_EQ(libro.BuscarPago(QStringLiteral("C2"), 500, 4), 0);
    EXPECT_EQ(libro.balance(1, r.filas[0]), Dinero());
    sinDiferencias();
}

// One combination of settings with the rows it must produce. The order of filas counts, since the
// test compares it position by position with the ids the ledger returns.
struct CasoSplit {
    bool split;
    int dias, cuotas;
    const char *impuesto;
    std::vector<std::pair<const char *, const char *>> filas; // Referencia, Monto
};

TEST_P(LibroCuentasPrueba, LaDivisionEnImpuestoYFacturaSoloConCreditoDeUnaCuotaEImpuesto) {
    // The first case meets the four conditions at once: the setting is on, there are 30 days of
    // credit, one instalment and some tax, so 118 becomes 18.00 of tax and 100.00 of goods. Each
    // of the other cases takes away a single condition and must give one undivided row of 118.00.
    const CasoSplit casos[] = {
        {true, 30, 1, "18", {{"IMP ref", "18.00"}, {"FAC ref", "100.00"}}},
        {true, 30, 0, "18", {{"ref", "118.00"}}},
        {true, 0, 1, "18", {{"ref", "118.00"}}},
        {true, 30, 1, "0", {{"ref", "118.00"}}},
        {false, 30, 1, "18", {{"ref", "118.00"}}},
    };
    int transaccion = 600;
    for (const CasoSplit &caso : casos) {
        SCOPED_TRACE(testing::Message() << caso.split << " " << caso.dias << " " << caso.cuotas << " "
                                        << caso.impuesto);
        Sesion s = pruebas::sesionDeVentas();
        s.HacerSplitFactImp = caso.split;
        CxcFactura f = factura("118", "40", caso.dias);
        // A fresh id per case, 601 to 605, keeps the invoices apart; otherwise they would all
        // share the 500 that factura() sets.
        f.IdTransaccion = ++transaccion;
        f.Cuotas = caso.cuotas;
        f.TotalImpuesto = d(caso.impuesto);
        const ResultadoCxcFactura r = escribir(f, s);
        ASSERT_EQ(r.filas.size(), caso.filas.size());
        for (size_t i = 0; i < r.filas.size(); ++i) {
            const QSqlRecord fila = cxc(r.filas[i]);
            EXPECT_EQ(fila.value("Referencia").toString(), QString::fromUtf8(caso.filas[i].first));
            EXPECT_EQ(m(fila, "Monto"), d(caso.filas[i].second));
            // The tax is not divided with the amount: both rows of a split carry the full 18, the
            // goods row of 100.00 included.
            EXPECT_EQ(m(fila, "TotalImpuesto"), d(caso.impuesto));
            EXPECT_EQ(fila.value("FechaVencimiento").toDateTime(), fecha.addDays(caso.dias));
            // The payment goes to the last row: the single one, or the goods part of a split.
            EXPECT_EQ(m(fila, "TotalPagado"), i + 1 == r.filas.size() ? d("40") : Dinero());
        }
        // IdCxcPago has to name the row that received the counter payment, which is the last one
        // and not the tax row.
        EXPECT_EQ(r.IdCxcPago, r.filas.back());
    }
    sinDiferencias();
}

TEST_P(LibroCuentasPrueba, InicialYTresCuotasSumanExactamenteElTotal) {
    CxcFactura f = factura("100", "0", 30);
    f.Cuotas = 3;
    for (int k = 1; k <= 3; ++k)
        f.cuotas.push_back({fecha.addMonths(k), d("33.3333")});
    const ResultadoCxcFactura r = escribir(f);
    ASSERT_EQ(r.filas.size(), 4u);
    const char *referencias[] = {"Inicial", "Cuota no. 1", "Cuota no. 2", "Cuota no. 3"};
    const char *montos[] = {"0.01", "33.33", "33.33", "33.33"};
    Dinero suma;
    for (int i = 0; i < 4; ++i) {
        const QSqlRecord fila = cxc(r.filas[i]);
        EXPECT_EQ(fila.value("Referencia").toString(), QString::fromLatin1(referencias[i]));
        EXPECT_EQ(m(fila, "Monto"), d(montos[i]));
        // The 30 days of credit do not reach the initial row, which falls due on the invoice date.
        // Each instalment uses the date it was given, one to three months later.
        EXPECT_EQ(fila.value("FechaVencimiento").toDateTime(), i == 0 ? fecha : fecha.addMonths(i));
        suma += m(fila, "Monto");
    }
    EXPECT_EQ(suma, d("100"));
    // Without a counter payment no receipt is written at all, rather than one for 0, and the
    // returned id is 0.
    EXPECT_EQ(r.IdRecibo, 0);
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 6")), 0);
    sinDiferencias();
}

// Paying 150 against 126.20 keeps the receipt at the 150 received but applies just 126.20, so
// 23.80 stays unapplied on the receipt and the invoice does not go below zero.
TEST_P(LibroCuentasPrueba, UnPagoMayorQueElTotalNoSeAplicaMasAllaDelBalance) {
    const ResultadoCxcFactura r = escribir(factura("126.20", "150"));
    EXPECT_EQ(m(cxc(r.filas[0]), "TotalPagado"), d("126.20"));
    const QSqlRecord rec = cxc(r.IdRecibo);
    EXPECT_EQ(m(rec, "Monto"), d("150"));
    EXPECT_EQ(m(rec, "TotalPagado"), d("126.20"));
    EXPECT_EQ(m(*cx().primeraFila(QStringLiteral("SELECT Aplicado FROM CxcTransaccionesDetalle")), "Aplicado"),
              d("126.20"));

    // Applied by hand beyond what is open: refused, and the save that asked rolls back whole.
    const Sesion s = pruebas::sesionDeVentas();
    const ResultadoCxcFactura otra = escribir(factura("50", "0"));
    {
        db::Transaccion t(cx());
        LibroCxc libro(cx(), s);
        // Receipt of 80 against an invoice of 50. After the first 30 the invoice has 20 open and
        // the receipt still has 50, so the 20.01 that follows breaks the invoice's limit by one
        // cent and not the receipt's. That is why the message names the invoice.
        const int id = recibo(cx(), s, "80", libro);
        EXPECT_NE(libro.aplicar(id, aplicacion(otra.filas[0], "30")), 0);
        try {
            libro.aplicar(id, aplicacion(otra.filas[0], "20.01"));
            ADD_FAILURE() << "aplicado más allá del balance";
        } catch (const BalanceInsuficiente &e) {
            EXPECT_EQ(e.mensaje(), QStringLiteral("El monto aplicado excede el balance del documento FAC-000101."));
        }
    }
    // The block ended without confirmar, so the accepted application of 30 is gone along with the
    // receipt, and the invoice is back at nothing paid.
    EXPECT_EQ(m(cxc(otra.filas[0]), "TotalPagado"), Dinero());
    sinDiferencias();
}

TEST_P(LibroCuentasPrueba, EnAmbosLibrosUnPagoNoAplicaMasDeLoQueRecibioNiDeLoQueSeDebe) {
    const Sesion s = pruebas::sesionDeVentas();
    for (const DescripcionLibro *libro : {&libroCxc(), &libroCxp()}) {
        SCOPED_TRACE(libro->tabla.toStdString());
        db::Transaccion t(cx());
        LibroCuentas cuentas(cx(), s, *libro);
        DocumentoLibro deuda;
        // Types 4 and 9 are the debts used for the receivables and the payables ledger. The rest
        // of the test is the same for both, which is the point of driving it from the description.
        deuda.IdDocumento = libro->conCaja ? 4 : 9;
        deuda.strNumero = QStringLiteral("D-1");
        deuda.Fecha = fecha;
        deuda.IdContacto = libro->conCaja ? QStringLiteral("C1") : QStringLiteral("S1");
        deuda.IdMoneda = QStringLiteral("RD");
        deuda.Monto = d("500");
        const int id = cuentas.insertarDocumento(deuda);
        const int pago = recibo(cx(), s, "100", cuentas);
        // The limit on the payer's side: the debt has 500 open, so 100.01 is refused just because
        // the payment received 100.
        EXPECT_THROW(cuentas.aplicar(pago, aplicacion(id, "100.01")), BalanceInsuficiente);
        const int otro = recibo(cx(), s, "600", cuentas);
        // The limit on the debt's side: 450, its 25 of discount included, leaves 50 open. The
        // payment of 600 still has at least 150 to give, so the 50.01 tried next can be refused
        // only because of the debt.
        EXPECT_NE(cuentas.aplicar(otro, aplicacion(id, "450", "25")), 0);
        EXPECT_EQ(cuentas.balance(1, id), d("50"));
        try {
            cuentas.aplicar(otro, aplicacion(id, "50.01"));
            ADD_FAILURE() << "aplicado más allá del balance";
        } catch (const BalanceInsuficiente &e) {
            EXPECT_EQ(e.mensaje(), QStringLiteral("El monto aplicado excede el balance del documento D-1."));
        }
        // A refused application must leave no partial change behind, since this transaction goes
        // on and is committed. The checker after the loop sees the result.
        EXPECT_EQ(cuentas.balance(1, id), d("50"));
        t.confirmar();
    }
    sinDiferencias();
}

// Each receipt of 70 fits the debt of 100 by itself, but both together would make 140. Whichever
// station comes second must see the first one's 70 and be refused. The test does not say which
// station that is, just that exactly one error comes back.
TEST_P(LibroCuentasPrueba, DosEstacionesAplicandoALaMismaFilaNuncaLaLlevanBajoCero) {
    const Sesion s = pruebas::sesionDeVentas();
    const int deuda = escribir(factura("100", "0")).filas[0];
    LibroCxc libro(cx(), s);
    const int recibos[] = {recibo(cx(), s, "70", libro), recibo(cx(), s, "70", libro)};
    // Each station works on the connection it is handed and builds its own ledger on it. Using
    // cx() in here would put both applications on one connection and there would be no competition
    // to test.
    const std::vector<std::string> errores = pruebas::enEstaciones(base(), 2, [&](int e, db::Conexion &c) {
        const Sesion sesion = pruebas::sesionDeVentas();
        db::Transaccion t(c);
        LibroCxc(c, sesion).aplicar(recibos[e], aplicacion(deuda, "70"));
        t.confirmar();
    });
    ASSERT_EQ(errores.size(), 1u);
    EXPECT_EQ(errores[0], "El monto aplicado excede el balance del documento FAC-000101.");
    EXPECT_EQ(m(cxc(deuda), "TotalPagado"), d("70"));
    // The refused station never reached confirmar, so its application row must be missing too, not
    // merely the total.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CxcTransaccionesDetalle")), 1);
    sinDiferencias();
}

TEST_P(LibroCuentasPrueba, AnularUnReciboDevuelveElBalanceYConservaSusFilas) {
    const Sesion s = pruebas::sesionDeVentas();
    const ResultadoCxcFactura r = escribir(factura("126.20", "100"));
    LibroCxc libro(cx(), s);
    {
        db::Transaccion t(cx());
        EXPECT_TRUE(libro.anular(r.IdRecibo));
        t.confirmar();
    }
    // A second void returns false and changes nothing, so a repeated request cannot take the 100
    // back twice. The checks below run after this call and cover it.
    EXPECT_FALSE(libro.anular(r.IdRecibo));
    const QSqlRecord f = cxc(r.filas[0]);
    EXPECT_EQ(m(f, "TotalPagado"), Dinero());
    EXPECT_EQ(libro.balance(1, r.filas[0]), d("126.20"));
    const QSqlRecord rec = cxc(r.IdRecibo);
    EXPECT_EQ(rec.value("Status").toString(), QStringLiteral("N"));
    EXPECT_EQ(rec.value("Referencia").toString(), QStringLiteral("Nulo"));
    EXPECT_EQ(m(rec, "Monto"), Dinero());
    EXPECT_EQ(m(rec, "TotalPagado"), Dinero());
    // Voiding clears the amounts but deletes neither the receipt nor its application: the rows
    // remain, with the receipt at status N and everything in the application at 0.
    const QSqlRecord a = *cx().primeraFila(QStringLiteral("SELECT * FROM CxcTransaccionesDetalle"));
    EXPECT_EQ(m(a, "Aplicado"), Dinero());
    EXPECT_EQ(m(a, "Saldo"), Dinero());
    EXPECT_EQ(m(a, "Balance"), Dinero());
    EXPECT_EQ(libro.BuscarPago(QStringLiteral("C1"), 500, 4), 0);
    // The view of pending documents must agree with the ledger: the invoice shows up again with
    // its whole 126.20.
    EXPECT_EQ(Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT Balance FROM VW_CxcDocumentosPendientes "
                                                             "WHERE IdCxcTransaccion = :i"),
                                              {{"i", r.filas[0]}})),
              d("126.20"));
    sinDiferencias();
}

TEST_P(LibroCuentasPrueba, UnaFilaQueOtroDocumentoSaldaNoSeAnulaHastaAnularEse) {
    const Sesion s = pruebas::sesionDeVentas();
    const ResultadoCxcFactura r = escribir(factura("126.20", "100"));
    LibroCxc libro(cx(), s);
    db::Transaccion t(cx());
    // A row with a live application against it cannot be voided: the call returns false instead of
    // throwing and the status stays A. Order is what matters, for once the receipt is voided the
    // same call on the invoice succeeds.
    EXPECT_FALSE(libro.anular(r.filas[0]));
    EXPECT_EQ(cxc(r.filas[0]).value("Status").toString(), QStringLiteral("A"));
    EXPECT_TRUE(libro.anular(r.IdRecibo));
    EXPECT_TRUE(libro.anular(r.filas[0]));
    t.confirmar();
    EXPECT_EQ(m(cxc(r.filas[0]), "Monto"), Dinero());
    sinDiferencias();
}

TEST_P(LibroCuentasPrueba, EnOtraMonedaAnularDevuelveExactamenteLoAplicado) {
    const Sesion s = pruebas::sesionDeVentas();
    cx().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES "
                                 "(1, 'US', 'Dólar', 0.0171)"));
    CxcFactura f = factura("100", "0", 30);
    // The debt is in dollars and the receipt in pesos, so applying has to convert. The rate on the
    // invoice is the same 0.0171 given to the currency above.
    f.IdMoneda = QStringLiteral("US");
    f.Tasa = 0.0171;
    const int deuda = escribir(f).filas[0];
    LibroCxc libro(cx(), s);
    int id = 0;
    {
        db::Transaccion t(cx());
        id = recibo(cx(), s, "1000", libro);
        // The discount is inside the 1000, so 990 is paid and 10 credited, converted separately:
        // 990 x 0.0171 = 16.929 and 10 x 0.0171 = 0.171. The void further down has to bring both
        // totals to exactly 0, with no rounding remainder.
        libro.aplicar(id, aplicacion(deuda, "1000", "10"));
        t.confirmar();
    }
    // 990 and 10 pesos at 1 / 0.0171 pesos the dollar.
    EXPECT_EQ(m(cxc(deuda), "TotalPagado"), d("16.929"));
    EXPECT_EQ(m(cxc(deuda), "TotalCredito"), d("0.171"));
    sinDiferencias();
    {
        db::Transaccion t(cx());
        EXPECT_TRUE(libro.anular(id));
        t.confirmar();
    }
    EXPECT_EQ(m(cxc(deuda), "TotalPagado"), Dinero());
    EXPECT_EQ(m(cxc(deuda), "TotalCredito"), Dinero());
    sinDiferencias();
}

TEST_P(LibroCuentasPrueba, RecalcularDejaLosTotalesDeLasAplicacionesVivas) {
    const Sesion s = pruebas::sesionDeVentas();
    const ResultadoCxcFactura r = escribir(factura("126.20", "100"));
    // The totals are spoiled behind the ledger's back. The recompute must not correct them by a
    // difference but replace them with what the applications say: 100 paid and 0 credited.
    cx().modificar(QStringLiteral("UPDATE CxcTransacciones SET TotalPagado = 5, TotalCredito = 2 WHERE "
                                  "IdCxcTransaccion = :i"),
                   {{"i", r.filas[0]}});
    LibroCxc libro(cx(), s);
    libro.recalcular(1, r.filas[0]);
    EXPECT_EQ(m(cxc(r.filas[0]), "TotalPagado"), d("100"));
    EXPECT_EQ(m(cxc(r.filas[0]), "TotalCredito"), Dinero());
    sinDiferencias();

    // A row whose applications exceed what it owes is refused, not written below zero.
    cx().modificar(QStringLiteral("UPDATE CxcTransacciones SET Monto = 99.99 WHERE IdCxcTransaccion = :i"),
                   {{"i", r.filas[0]}});
    // The applications add up to 100 and the row now owes 99.99, so one cent is enough for a
    // refusal. An id that does not exist is answered with the same exception.
    EXPECT_THROW(libro.recalcular(1, r.filas[0]), BalanceInsuficiente);
    EXPECT_THROW(libro.recalcular(1, 9999), BalanceInsuficiente);
}

TEST_P(LibroCuentasPrueba, RecalcularRepartePorTipoYAceptaUnaFilaNula) {
    const ResultadoCxcFactura r = escribir(factura("300", "0"));
    const int fila = r.filas[0];
    LibroCxc libro(cx(), pruebas::sesionDeVentas());
    struct Liquidacion {
        int IdDocumento;
        const char *aplicado, *descuento;
    };
    // A receipt with a discount, a credit note and a debit note.
    for (const Liquidacion &l : {Liquidacion{6, "100", "10"}, Liquidacion{8, "40", "0"}, Liquidacion{7, "25", "0"}}) {
        db::Transaccion t(cx());
        DocumentoLibro doc;
        doc.IdDocumento = l.IdDocumento;
        doc.Fecha = fecha;
        doc.IdContacto = QStringLiteral("C1");
        doc.IdMoneda = QStringLiteral("RD");
        doc.Monto = d(l.aplicado);
        libro.aplicar(libro.insertarDocumento(doc), aplicacion(fila, l.aplicado, l.descuento));
        t.confirmar();
    }
    libro.recalcular(1, fila);
    EXPECT_EQ(m(cxc(fila), "TotalPagado"), d("90"));
    EXPECT_EQ(m(cxc(fila), "TotalCredito"), d("50"));
    EXPECT_EQ(m(cxc(fila), "TotalDebito"), d("25"));
    sinDiferencias();

    // A void row takes what still applies to it, below zero.
    cx().modificar(QStringLiteral("UPDATE CxcTransacciones SET Monto = 0, TotalPagado = 0, Status = 'N' WHERE "
                                  "IdCxcTransaccion = :i"),
                   {{"i", fila}});
    // The refusal for going below zero does not cover a row with status N. With the amount at 0
    // the recompute restores the same three totals, and the balance is 0 - 90 - 50 + 25 = -115.
    libro.recalcular(1, fila);
    EXPECT_EQ(libro.balance(1, fila), d("-115"));
    sinDiferencias();
}

TEST_P(LibroCuentasPrueba, ModificarLaFacturaReescribeSuFilaYSuRecibo) {
    const Sesion s = pruebas::sesionDeVentas();
    const ResultadoCxcFactura r = escribir(factura("126.20", "126.20"));
    CxcFactura f = factura("100", "50");
    f.IdContacto = QStringLiteral("C2");
    ResultadoCxcFactura m1;
    {
        db::Transaccion t(cx());
        // The second argument is the customer the invoice was stored under before the change,
        // needed to find its rows because the header already says C2. The next modification passes
        // C2 for the same reason.
        m1 = LibroCxc(cx(), s).modificarFactura(f, QStringLiteral("C1"));
        t.confirmar();
    }
    EXPECT_EQ(m1.IdCxcPago, r.filas[0]);
    // The receipt is rewritten in place and keeps its id. Its amount drops from 126.20 to 50 and
    // it follows the invoice to C2.
    EXPECT_EQ(m1.IdRecibo, r.IdRecibo);
    const QSqlRecord fila = cxc(r.filas[0]);
    EXPECT_EQ(fila.value("IdCliente").toString(), QStringLiteral("C2"));
    EXPECT_EQ(m(fila, "Monto"), d("100"));
    EXPECT_EQ(m(fila, "TotalPagado"), d("50"));
    EXPECT_EQ(m(cxc(r.IdRecibo), "Monto"), d("50"));
    EXPECT_EQ(cxc(r.IdRecibo).value("IdCliente").toString(), QStringLiteral("C2"));
    sinDiferencias();

    // Nothing paid now: the receipt is voided and the row is open for its whole amount.
    f.MontoAPagar = Dinero();
    {
        db::Transaccion t(cx());
        // A modification that leaves nothing paid reports receipt 0, although the old receipt
        // still exists as a void row.
        EXPECT_EQ(LibroCxc(cx(), s).modificarFactura(f, QStringLiteral("C2")).IdRecibo, 0);
        t.confirmar();
    }
    EXPECT_EQ(cxc(r.IdRecibo).value("Status").toString(), QStringLiteral("N"));
    EXPECT_EQ(m(cxc(r.filas[0]), "TotalPagado"), Dinero());
    sinDiferencias();
}

TEST_P(LibroCuentasPrueba, ModificarUnaFacturaEnCuotasReescribeCadaFilaYAgregaOAnulaLasQueCambian) {
    const Sesion s = pruebas::sesionDeVentas();
    // The invoice as each modification leaves it: total, down payment paid at the counter, instalments.
    struct Caso {
        const char *total, *inicial;
        std::vector<const char *> cuotas;
    };
    // The cases build on one another, each modifying what the previous one left. The first repeats
    // the invoice just written, so it checks a save without changes. After that the live rows go
    // from 4 to 3, to 5 and back to 3. In each case the down payment and instalments add up to the
    // total, as in 50 + 4 x 262.50 = 1,100.
    const Caso casos[] = {{"1000", "100", {"300", "300", "300"}},
                          {"1200", "100", {"550", "550"}},
                          {"1100", "50", {"262.50", "262.50", "262.50", "262.50"}},
                          {"500", "0", {"250", "250"}}};
    const auto comoFactura = [](const Caso &c) {
        CxcFactura f = factura(c.total, c.inicial, 30);
        // The count and the list have to agree. Due dates advance by 30 days from the invoice
        // date, because k is incremented before it is used: 30, 60, 90.
        f.Cuotas = int(c.cuotas.size());
        int k = 0;
        for (const char *monto : c.cuotas)
            f.cuotas.push_back({fecha.addDays(30 * ++k), d(monto)});
        return f;
    };
    const ResultadoCxcFactura r = escribir(comoFactura(casos[0]));
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.total);
        ResultadoCxcFactura m1;
        {
            db::Transaccion t(cx());
            m1 = LibroCxc(cx(), s).modificarFactura(comoFactura(c), QStringLiteral("C1"));
            t.confirmar();
        }
        // One row more than the instalments, for the initial one. It is there even in the last
        // case, where the down payment is 0 and the row holds 0.
        ASSERT_EQ(m1.filas.size(), c.cuotas.size() + 1);
        // The initial row keeps its id and carries the counter payment.
        EXPECT_EQ(m1.IdCxcPago, r.filas[0]);
        EXPECT_EQ(m1.filas[0], r.filas[0]);
        EXPECT_EQ(m(cxc(m1.filas[0]), "Monto"), d(c.inicial));
        EXPECT_EQ(m(cxc(m1.filas[0]), "TotalPagado"), d(c.inicial));
        for (size_t k = 0; k < c.cuotas.size(); ++k) {
            const QSqlRecord fila = cxc(m1.filas[k + 1]);
            EXPECT_EQ(fila.value("Referencia").toString(), QStringLiteral("Cuota no. %1").arg(k + 1));
            EXPECT_EQ(m(fila, "Monto"), d(c.cuotas[k]));
            EXPECT_EQ(fila.value("FechaVencimiento").toDateTime(), fecha.addDays(30 * int(k + 1)));
        }
        // What is open is the total less what was paid, on rows that are not void.
        EXPECT_EQ(Dinero::desdeVariant(cx().valor(QStringLiteral(
                      "SELECT SUM(Monto - TotalPagado) FROM CxcTransacciones WHERE IdDocumento = 4 AND Status = 'A'"))),
                  d(c.total) - d(c.inicial));
        // Surplus instalments must not stay live. Going from three instalments to two leaves three
        // rows with status A, and the dropped one no longer counts.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 4 AND Status = "
                                        "'A'")),
                  int(c.cuotas.size()) + 1);
        sinDiferencias();
    }
}

TEST_P(LibroCuentasPrueba, ElComprobadorPasaTrasUnaSecuenciaYFallaConUnaFilaAlterada) {
    const Sesion s = pruebas::sesionDeVentas();
    // With a fixed seed this generator gives the same numbers on every run, so a failing sequence
    // can be repeated. Adding or removing a call to azar() changes all the steps after it.
    std::mt19937 azar(20260302);
    std::vector<int> deudas, recibos, deudasCxp;
    LibroCxc cxcLibro(cx(), s);
    LibroCxp cxpLibro(cx(), s);
    for (int paso = 0; paso < 30; ++paso) {
        db::Transaccion t(cx());
        // Amounts run from 10.00 to 99.99: a remainder of 1234 gives 10 + 12.34 = 22.34. The lower
        // bound matters to the steps below, which apply a discount of 1 or a fixed 5 and need the
        // amount to cover them.
        const QByteArray monto = QByteArray::number(10 + azar() % 9000 / 100.0, 'f', 2);
        switch (azar() % 4) {
        case 0: {
            // The payment is a whole number from 0 to 119, so the sequence mixes unpaid, partly
            // paid and overpaid invoices. The invoice has no credit days or instalments, so its
            // first row is the one kept for later steps.
            CxcFactura f = factura(monto.constData(), QByteArray::number(azar() % 120).constData());
            f.IdTransaccion = 700 + paso;
            const ResultadoCxcFactura r = cxcLibro.escribirFactura(f);
            deudas.push_back(r.filas[0]);
            if (r.IdRecibo) recibos.push_back(r.IdRecibo);
            break;
        }
        case 1:
            if (!deudas.empty()) {
                const int id = recibo(cx(), s, monto.constData(), cxcLibro);
                try {
                    cxcLibro.aplicar(id, aplicacion(deudas[azar() % deudas.size()], monto.constData(), "1"));
                } catch (const BalanceInsuficiente &) {
                    // Inside the switch, continue still belongs to the for loop: it skips
                    // confirmar, and the receipt inserted for this step goes away with the
                    // transaction. For that reason its id is added to recibos only after the
                    // application has succeeded.
                    continue; // rolled back whole
                }
                recibos.push_back(id);
            }
            break;
        case 2:
            // The receipt drawn may have been voided in an earlier step. That is a valid outcome
            // which returns false, so the result is not checked.
            if (!recibos.empty()) cxcLibro.anular(recibos[azar() % recibos.size()]);
            break;
        case 3: {
            DocumentoLibro cargo;
            cargo.IdDocumento = 9;
            cargo.Fecha = fecha;
            cargo.IdContacto = QStringLiteral("S1");
            cargo.IdMoneda = QStringLiteral("RD");
            cargo.Monto = *Dinero::desdeTexto(QString::fromLatin1(monto));
            deudasCxp.push_back(cxpLibro.insertarDocumento(cargo));
            const int pago = recibo(cx(), s, monto.constData(), cxpLibro);
            cxpLibro.aplicar(pago, aplicacion(deudasCxp.back(), "5"));
            break;
        }
        }
        t.confirmar();
    }
    ASSERT_FALSE(deudas.empty());
    sinDiferencias();

    // One cent added outside the ledger. The checker has to report this row and no other, which
    // shows that its silence after the 30 steps means something.
    cx().modificar(QStringLiteral("UPDATE CxcTransacciones SET TotalPagado = TotalPagado + 0.01 WHERE "
                                  "IdCxcTransaccion = :i"),
                   {{"i", deudas.front()}});
    const std::vector<std::string> r = pruebas::diferenciasCuentas(cx());
    ASSERT_EQ(r.size(), 1u);
    // rfind with position 0 tests for a prefix: the message must begin with the table and the key
    // of the altered row. The rest of its text is left open.
    EXPECT_EQ(r[0].rfind("CxcTransacciones 1/1/" + std::to_string(deudas.front()) + ":", 0), 0u) << r[0];
}

// Follows one note of 40 against a debt of 300 through its whole life. A credit or payment takes
// the balance to 260, then 270 when rewritten to 30, then back to 300; a debit takes it to 340,
// 330 and 300.
TEST_P(LibroCuentasPrueba, NotasDeCreditoYDeDebitoMuevenSuTotalAlAplicarReaplicarYAnular) {
    const Sesion s = pruebas::sesionDeVentas();
    struct Caso {
        const DescripcionLibro *libro;
        int deuda, nota;
        const char *columna; // the only total the note moves
    };
    const Caso casos[] = {{&libroCxc(), 4, 8, "TotalCredito"},  {&libroCxc(), 4, 7, "TotalDebito"},
                          {&libroCxc(), 4, 21, "TotalDebito"},  {&libroCxc(), 4, 6, "TotalPagado"},
                          {&libroCxp(), 9, 14, "TotalCredito"}, {&libroCxp(), 9, 13, "TotalDebito"}};
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.libro->tabla.toStdString() + " " + std::to_string(caso.nota));
        db::Transaccion t(cx());
        LibroCuentas cuentas(cx(), s, *caso.libro);
        DocumentoLibro doc;
        doc.IdDocumento = caso.deuda;
        doc.strNumero = QStringLiteral("D-1");
        doc.Fecha = fecha;
        doc.IdContacto = caso.libro->conCaja ? QStringLiteral("C1") : QStringLiteral("S1");
        doc.IdMoneda = QStringLiteral("RD");
        doc.Monto = d("300");
        const int deuda = cuentas.insertarDocumento(doc);
        doc.IdDocumento = caso.nota;
        doc.Monto = d("40");
        const int nota = cuentas.insertarDocumento(doc);
        // Debits raise what is owed, while payments and credits lower it. The sign lets a single
        // balance formula serve all the cases.
        const int signo = QLatin1String(caso.columna) == QLatin1String("TotalDebito") ? 1 : -1;
        // Checks that the expected column holds the amount and that the other two are still 0, so
        // a note that moved two totals would be caught. It runs before the commit and reads
        // through the same connection.
        auto totales = [&](const char *movido) {
            const QSqlRecord f =
                fila(caso.libro->tabla.toLatin1().constData(), caso.libro->id.toLatin1().constData(), deuda);
            for (const char *c : {"TotalPagado", "TotalCredito", "TotalDebito"})
                EXPECT_EQ(m(f, c), QLatin1String(c) == QLatin1String(caso.columna) ? d(movido) : Dinero()) << c;
            EXPECT_EQ(cuentas.balance(1, deuda), d("300") + d(movido) * Dinero(signo));
            sinDiferencias();
        };
        const int detalle = cuentas.aplicar(nota, aplicacion(deuda, "40"));
        ASSERT_NE(detalle, 0);
        totales("40");
        // Rewriting replaces the earlier amount instead of adding to it: the total must be 30, not
        // 70. It needs the id of the application that aplicar returned.
        cuentas.reaplicar(nota, detalle, aplicacion(deuda, "30"));
        totales("30");
        EXPECT_TRUE(cuentas.anular(nota));
        totales("0");
        t.confirmar();
    }
}

// A TEST_P body runs only once its suite has been instantiated with parameters. Suites and
// instantiations are matched at start-up, so the LibroCuentasPrueba test defined further down is
// included as well.
VELMAR_EN_AMBOS_MOTORES(LibroCuentasPrueba);

// Both ledgers: an RD row settled by a US document at 0.017 with a 2 % discount.
struct FilaEnDolares {
    // Ids of the debt, of the document that settles it and of the application that joins them. The
    // undo tests need all three.
    int deuda = 0, pago = 0, detalle = 0;
};

// Adds a dollar currency to the base fixture, and helpers that settle a peso row in dollars or put
// it in the state of an older application. The tests of LibroCuentasPrueba are not inherited, so
// this suite has its own instantiation.
class DeshacerLoQueSeAgrego : public LibroCuentasPrueba {
protected:
    FilaEnDolares aplicarEnDolares(LibroCuentas &cuentas, const char *monto, const char *aplicado,
                                   const char *descuento) {
        const bool cxc = cuentas.descripcion().conCaja;
        FilaEnDolares r;
        db::Transaccion t(cx());
        DocumentoLibro deuda;
        deuda.IdDocumento = cxc ? 4 : 9;
        deuda.strNumero = QStringLiteral("F-101");
        deuda.Fecha = fecha;
        deuda.IdContacto = cxc ? QStringLiteral("C1") : QStringLiteral("S1");
        deuda.IdMoneda = QStringLiteral("RD");
        deuda.Monto = d(monto);
        r.deuda = cuentas.insertarDocumento(deuda);
        // The payment starts as a copy of the debt and keeps its date and contact. Type, number,
        // currency, rates and amount are then replaced.
        DocumentoLibro pago = deuda;
        pago.IdDocumento = cxc ? 6 : 10;
        pago.strNumero = QStringLiteral("P-1");
        pago.IdMoneda = QStringLiteral("US");
        pago.Tasa = 0.017;
        // The two rates are inverses: 0.017 dollars to the peso, and about 58.82 pesos to the
        // dollar.
        pago.TasaL = 1 / 0.017;
        pago.Monto = d(aplicado);
        r.pago = cuentas.insertarDocumento(pago);
        Aplicacion a = aplicacion(r.deuda, aplicado, descuento);
        a.Balance = d(monto);
        // The row's balance in the payment's currency, kept to four decimals: 5,000.29 x 0.017 =
        // 85.00493, stored as 85.0049. That is the amount callers apply when they want the whole
        // row settled.
        a.BalanceConv = Dinero::desdeDouble(d(monto).aDouble() * 0.017);
        a.Tasa = 1;
        r.detalle = cuentas.aplicar(r.pago, a);
        t.confirmar();
        return r;
    }
    // The application without what it added, and its row with the totals an earlier rule left.
    void comoLoDejoUnaReglaAnterior(const LibroCuentas &cuentas, const FilaEnDolares &f, const char *pagado,
                                    const char *credito) {
        const DescripcionLibro &l = cuentas.descripcion();
        // With both columns NULL the application no longer says what it added to the row, so an
        // undo or a recompute has to work it out from the rates. The update goes around the
        // ledger, which would otherwise store the amounts.
        cx().modificar(QStringLiteral("UPDATE %1 SET SaldoFila = NULL, DescuentoFila = NULL WHERE %2 = :d")
                           .arg(l.detalle, l.idDetalle),
                       {{"d", f.detalle}});
        cx().modificar(
            QStringLiteral("UPDATE %1 SET TotalPagado = :p, TotalCredito = :c WHERE %2 = :i").arg(l.tabla, l.id),
            {{"p", d(pagado)}, {"c", d(credito)}, {"i", f.deuda}});
    }
    QSqlRecord filaDe(const LibroCuentas &cuentas, int id) {
        return fila(cuentas.descripcion().tabla.toLatin1().constData(), cuentas.descripcion().id.toLatin1().constData(),
                    id);
    }
    void SetUp() override {
        LibroCuentasPrueba::SetUp();
        // The return in the parent's SetUp ends only that method, so the same check is needed
        // again before using the connection.
        if (!base_) return;
        cx().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES "
                                     "(1, 'US', 'Dólar', 0.017)"));
    }
};

TEST_P(DeshacerLoQueSeAgrego, CadaAplicacionGuardaLoQueAgregoALaFilaYLaAnulacionQuitaEso) {
    const Sesion s = pruebas::sesionDeVentas();
    for (const DescripcionLibro *libro : {&libroCxc(), &libroCxp()}) {
        SCOPED_TRACE(libro->tabla.toStdString());
        LibroCuentas cuentas(cx(), s, *libro);
        const FilaEnDolares f = aplicarEnDolares(cuentas, "5000.29", "85.0049", "1.7001");
        const QSqlRecord a = *cx().primeraFila(QStringLiteral("SELECT SaldoFila, DescuentoFila FROM %1 WHERE %2 = :d")
                                                   .arg(libro->detalle, libro->idDetalle),
                                               {{"d", f.detalle}});
        const QSqlRecord antes = filaDe(cuentas, f.deuda);
        // What the application stores must be the very amounts the row received, net and discount.
        // The discount is 1.7001 / 0.017 = 100.0059.
        EXPECT_EQ(m(a, "SaldoFila"), m(antes, "TotalPagado"));
        EXPECT_EQ(m(a, "DescuentoFila"), m(antes, "TotalCredito"));
        EXPECT_EQ(m(a, "DescuentoFila"), d("100.0059"));
        // The dollar moves: the void takes back what was added, not what it would add today.
        cx().ejecutar(QStringLiteral("UPDATE Monedas SET TasaActual = 0.02 WHERE IdMoneda = 'US'"));
        {
            db::Transaccion t(cx());
            EXPECT_TRUE(cuentas.anular(f.pago));
            t.confirmar();
        }
        const QSqlRecord despues = filaDe(cuentas, f.deuda);
        EXPECT_EQ(m(despues, "TotalPagado"), Dinero());
        EXPECT_EQ(m(despues, "TotalCredito"), Dinero());
        EXPECT_EQ(cuentas.balance(1, f.deuda), d("5000.29"));
        // Puts the rate back so the payables pass starts from the same 0.017 as the receivables
        // one.
        cx().ejecutar(QStringLiteral("UPDATE Monedas SET TasaActual = 0.017 WHERE IdMoneda = 'US'"));
    }
    sinDiferencias();
}

// A row an earlier rule settled: its application stores nothing of what it added. The void, the
// take-back before a modification and the recompute give the row exactly what the earlier rule
// put there: 83.3048 / 0.017 = 4,900.2824 paid and 1.7001 / 0.017 = 100.0059 credited.
TEST_P(DeshacerLoQueSeAgrego, UnaAplicacionAnteriorSeDeshaceAlDividirPorLaTasaDelPagoYNuncaSeRechaza) {
    const Sesion s = pruebas::sesionDeVentas();
    enum class Como { Anular, Deshacer, Recalcular, Reaplicar };
    for (const DescripcionLibro *libro : {&libroCxc(), &libroCxp()})
        for (Como como : {Como::Anular, Como::Deshacer, Como::Recalcular, Como::Reaplicar}) {
            SCOPED_TRACE(libro->tabla.toStdString() + " " + std::to_string(int(como)));
            LibroCuentas cuentas(cx(), s, *libro);
            const FilaEnDolares f = aplicarEnDolares(cuentas, "5000.29", "85.0049", "1.7001");
            comoLoDejoUnaReglaAnterior(cuentas, f, "4900.2824", "100.0059");
            // 4,900.2824 + 100.0059 = 5,000.2883, so the earlier rule left 0.0017 of the 5,000.29
            // open.
            EXPECT_EQ(cuentas.balance(1, f.deuda), d("0.0017"));
            // Recomputing undoes nothing: it must arrive by division at the totals already on the
            // row, so this case ends here.
            if (como == Como::Recalcular) {
                cuentas.recalcular(1, f.deuda);
                EXPECT_EQ(m(filaDe(cuentas, f.deuda), "TotalPagado"), d("4900.2824"));
                EXPECT_EQ(m(filaDe(cuentas, f.deuda), "TotalCredito"), d("100.0059"));
                continue;
            }
            {
                db::Transaccion t(cx());
                if (como == Como::Anular) { EXPECT_TRUE(cuentas.anular(f.pago)); }
                if (como == Como::Deshacer) cuentas.deshacerAplicaciones(f.pago);
                if (como == Como::Reaplicar) {
                    // Rewriting the application to 0 has to have the same effect as voiding,
                    // although the payment itself stays live. The rate of 1 is that of the debt,
                    // which is in pesos.
                    Aplicacion cero = aplicacion(f.deuda, "0");
                    cero.Tasa = 1;
                    cuentas.reaplicar(f.pago, f.detalle, cero);
                }
                t.confirmar();
            }
            EXPECT_EQ(m(filaDe(cuentas, f.deuda), "TotalPagado"), Dinero());
            EXPECT_EQ(m(filaDe(cuentas, f.deuda), "TotalCredito"), Dinero());
            EXPECT_EQ(cuentas.balance(1, f.deuda), d("5000.29"));
            if (como == Como::Deshacer) continue;
            // A row an earlier rule left short of what the undo takes back by less than a cent.
            const FilaEnDolares g = aplicarEnDolares(cuentas, "5000.29", "85.0049", "1.7001");
            // The row now holds 0.0044 less paid and 0.0049 less credited than the divisions give.
            // Subtracting those in full would go below zero, so the undo must stop at exactly 0
            // and must not throw.
            comoLoDejoUnaReglaAnterior(cuentas, g, "4900.2780", "100.0010");
            {
                db::Transaccion t(cx());
                EXPECT_NO_THROW(cuentas.deshacerAplicaciones(g.pago));
                t.confirmar();
            }
            EXPECT_EQ(m(filaDe(cuentas, g.deuda), "TotalPagado"), Dinero());
            EXPECT_EQ(m(filaDe(cuentas, g.deuda), "TotalCredito"), Dinero());
        }
    sinDiferencias();
}

// F-101 settled in full by an earlier rule, which converted the whole once: 4,900.2841 paid and
// 100.0059 credited. Taken back at the two stored rates, net and discount each (4,900.2824 and
// 100.0059), an undo would leave 0.0017 paid on a row nothing settles any more, less than one
// conversion step (0.0001 / 0.017 = 0.0059): by every undo (the void, the returned cheque's take-back
// before its modification, an application rewritten to 0, a loaded receipt or payment whose line is
// set to 0 and saved) the row owes exactly its 5,000.29 again. Saved again as loaded, the document
// puts back what it took: the row stays settled, as the earlier rule left it.
TEST_P(DeshacerLoQueSeAgrego, UnaFilaSaldadaPorUnaReglaAnteriorDeshechaDebeExactamenteSuMonto) {
    const Sesion s = pruebas::sesionDeVentas();
    enum class Como { Anular, Deshacer, ReaplicarACero, LineaACero, SinCambios };
    const std::pair<Como, const char *> comos[] = {{Como::Anular, "anular"},
                                                   {Como::Deshacer, "deshacer"},
                                                   {Como::ReaplicarACero, "reaplicar a cero"},
                                                   {Como::LineaACero, "línea cargada a cero"},
                                                   {Como::SinCambios, "grabado otra vez sin cambios"}};
    for (const DescripcionLibro *libro : {&libroCxc(), &libroCxp()})
        for (const auto &[como, nombre] : comos) {
            SCOPED_TRACE(libro->tabla.toStdString() + ", " + nombre);
            LibroCuentas cuentas(cx(), s, *libro);
            const FilaEnDolares f = aplicarEnDolares(cuentas, "5000.29", "85.0049", "1.7001");
            comoLoDejoUnaReglaAnterior(cuentas, f, "4900.2841", "100.0059");
            // Starting point of every case: 4,900.2841 + 100.0059 = 5,000.29, nothing open. If
            // this did not hold, the checks on the undo would prove nothing.
            ASSERT_EQ(cuentas.balance(1, f.deuda), Dinero());
            // These two cases go through the document as a user's save would, loading it and
            // calling grabarTodo without a transaction opened here. The other three call the
            // ledger directly and need one.
            if (como == Como::LineaACero || como == Como::SinCambios) {
                DocumentoDeAplicacion doc(cx(), s,
                                          libro->conCaja ? perfilReciboDeIngreso(false) : perfilPagoASuplidor());
                ASSERT_TRUE(doc.cargar(f.pago));
                const auto &lineas = doc.lineas();
                const auto linea = std::find_if(lineas.begin(), lineas.end(),
                                                [&](const LineaDeAplicacion &l) { return l.Id == f.deuda; });
                ASSERT_NE(linea, lineas.end());
                // The line is addressed by its position, found through the debt's id, as the
                // loaded document may hold other open rows too. In the unchanged case nothing is
                // touched before saving.
                if (como == Como::LineaACero) doc.fijarAplicado(size_t(linea - lineas.begin()), Dinero());
                doc.grabarTodo();
            } else {
                db::Transaccion t(cx());
                if (como == Como::Anular) { EXPECT_TRUE(cuentas.anular(f.pago)); }
                if (como == Como::Deshacer) cuentas.deshacerAplicaciones(f.pago);
                if (como == Como::ReaplicarACero) {
                    Aplicacion cero = aplicacion(f.deuda, "0");
                    cero.Tasa = 1;
                    cuentas.reaplicar(f.pago, f.detalle, cero);
                }
                t.confirmar();
            }
            const QSqlRecord r = filaDe(cuentas, f.deuda);
            if (como == Como::SinCambios) {
                // The save must give back the 4,900.2841 it took off and not the 4,900.2824 that a
                // new conversion would produce.
                EXPECT_EQ(m(r, "TotalPagado"), d("4900.2841"));
                EXPECT_EQ(m(r, "TotalCredito"), d("100.0059"));
                // Voided after, it too owes exactly its amount.
                db::Transaccion t(cx());
                EXPECT_TRUE(cuentas.anular(f.pago));
                t.confirmar();
                EXPECT_EQ(cuentas.balance(1, f.deuda), d("5000.29"));
                continue;
            }
            EXPECT_EQ(m(r, "TotalPagado"), Dinero());
            EXPECT_EQ(m(r, "TotalCredito"), Dinero());
            EXPECT_EQ(cuentas.balance(1, f.deuda), d("5000.29"));
        }
    sinDiferencias();
}

// RD 1,234.57 at 0.017 is 20.9877 dollars, shown "20.99": a dollar document of 20.99 settles it in full
// as shown, the row taking its whole balance. The checker takes that only for an application whose
// stored BalanceConv is that Balance at its two stored rates; one storing 20.99 there (any amount
// would then pass for the row's whole balance) is reported.
TEST_P(DeshacerLoQueSeAgrego, ElComprobadorSoloAceptaSaldarComoSeMuestraConElBalanceConvertidoALasTasasGuardadas) {
    const Sesion s = pruebas::sesionDeVentas();
    const struct {
        const char *balanceConv;
        bool reportado;
    } casos[] = {{"20.9877", false}, {"20.99", true}};
    for (const DescripcionLibro *libro : {&libroCxc(), &libroCxp()})
        for (const auto &c : casos) {
            SCOPED_TRACE(libro->tabla.toStdString() + " " + c.balanceConv);
            LibroCuentas cuentas(cx(), s, *libro);
            // Settles just 0.01 at first. The application is rewritten below with the values under
            // test, so the first amount serves only to create the rows.
            const FilaEnDolares f = aplicarEnDolares(cuentas, "1234.57", "0.01", "0");
            {
                db::Transaccion t(cx());
                Aplicacion a = aplicacion(f.deuda, "20.99");
                a.Balance = d("1234.57");
                a.BalanceConv = d(c.balanceConv);
                a.Tasa = 1;
                // States outright what the row receives, its whole balance and no discount.
                // Converting would not do: 20.99 / 0.017 = 1,234.7059, more than the 1,234.57
                // owed.
                a.EnFila = MontosEnFila{d("1234.57"), Dinero()};
                // The payment was created for 0.01 and could not cover 20.99, so its amount is
                // raised to 21 before the application is rewritten.
                cx().modificar(QStringLiteral("UPDATE %1 SET Monto = 21 WHERE %2 = :i").arg(libro->tabla, libro->id),
                               {{"i", f.pago}});
                cuentas.reaplicar(f.pago, f.detalle, a);
                t.confirmar();
            }
            // The ledger accepts both cases and leaves the row at 0. The difference between them
            // shows up only in the checker.
            ASSERT_EQ(cuentas.balance(1, f.deuda), Dinero());
            const std::string esperado = "salda como se muestra con BalanceConv 20.9900 (debe ser 20.9877)";
            const std::vector<std::string> r = pruebas::diferenciasCuentas(cx());
            EXPECT_EQ(std::count_if(r.begin(), r.end(),
                                    [&](const std::string &x) { return x.find(esperado) != std::string::npos; }),
                      c.reportado ? 1 : 0);
            // With the right converted balance the checker must have no complaint of any kind, not
            // merely lack the text searched for above.
            if (!c.reportado) { EXPECT_EQ(r, std::vector<std::string>{}); }
            // Voiding before the next case removes the mismatch made here on purpose; otherwise it
            // would still be reported by the final check.
            db::Transaccion t(cx());
            EXPECT_TRUE(cuentas.anular(f.pago));
            t.confirmar();
        }
    sinDiferencias();
}

VELMAR_EN_AMBOS_MOTORES(DeshacerLoQueSeAgrego);

} // namespace

namespace {
// The counter payment rewritten from its header: an empty reference, form or bank is stored as
// none, whether it came as an empty text or as no text at all.
TEST_P(LibroCuentasPrueba, ElPagoReescritoGuardaSinValorLaReferenciaVacia) {
    // One payment is rewritten three times, so each case also has to replace what the previous one
    // stored. The amount of 100.004 must be stored as 100, rounded to cents.
    const Sesion s = pruebas::sesionDeVentas();
    LibroCxp libro(cx(), s);
    const int pago = recibo(cx(), s, "100", libro);
    const struct {
        // Qt tells an empty text from a null one. Both must reach the column as NULL, while a real
        // text is stored as it is.
        QString texto;
        QVariant guardado;
    } casos[] = {{QStringLiteral(""), QVariant()}, {QString(), QVariant()}, {QStringLiteral("CK-1"), "CK-1"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.texto.isNull() ? "nulo" : c.texto.toStdString());
        // An unnamed local type carrying just the fields of a payment header. documentoDePago
        // takes it by its member names, so the names and types here have to match what it reads.
        struct {
            QDateTime Fecha = fecha;
            QString IdContacto = QStringLiteral("S1"), IdMoneda = QStringLiteral("RD");
            double Tasa = 1, TasaL = 1;
            Dinero MontoAPagar = d("100.004");
            QString ReferenciaDePago, FormaDePago, Banco;
        } cabecera;
        cabecera.ReferenciaDePago = cabecera.FormaDePago = cabecera.Banco = c.texto;
        libro.reescribirPago(pago, documentoDePago(cabecera, 10, 1, 31, 7));
        const QSqlRecord r = fila("CxpTransacciones", "IdCxpTransaccion", pago);
        for (const char *columna : {"Referencia", "FormaDePago", "Banco"}) {
            // Nullness is compared first and the value only when one is expected, so a column
            // holding an empty text instead of NULL fails here.
            EXPECT_EQ(r.value(columna).isNull(), c.guardado.isNull()) << columna;
            if (!c.guardado.isNull()) { EXPECT_EQ(r.value(columna), c.guardado) << columna; }
        }
        EXPECT_EQ(m(r, "Monto"), d("100"));
        EXPECT_EQ(r.value("Status").toString(), QStringLiteral("A"));
    }
}
} // namespace
