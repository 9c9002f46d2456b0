// The customer credit and debit notes on the settling engine: what they list, the NCF they take,
// the caps their save puts on every line, the difference a modification moves, what their void
// refuses, and a random run of invoices, receipts and notes that leaves the ledger whole.
#include "../core/SerieFiscalDePrueba.h"
#include "BaseDePrueba.h"
#include "ComprobarInvariantes.h"
#include "DocumentoDeAplicacion.h"
#include "InvariantesCuentas.h"
#include "SesionDeVentas.h"

#include <QSqlRecord>
#include <gtest/gtest.h>
#include <latch>
#include <random>

using namespace velmar;

namespace {

// The session of the sales tests, emitting fiscal receipts.
Sesion emitiendo() {
    // The series is added to the session after it is built, so documents made with it can take an
    // NCF on saving. Tests that need the opposite turn EmiteNCF off on their own copy.
    Sesion s = pruebas::sesionDeVentas();
    pruebas::conSerieFiscal(s);
    return s;
}

// Each test starts from the rows seeded in SetUp and ends with a ledger check in TearDown, so a
// test that writes totals by hand has to put them back before it finishes. The helpers write
// through the real ledger and read the rows back with SQL, which keeps the expectations
// independent of what a document object holds in memory.
class NotasDeCliente : public pruebas::PruebaConBase {
protected:
    static inline const QDateTime hoy{QDate(2026, 5, 4), QTime(8, 0)};
    static Dinero rd(const char *texto) { return *Dinero::desdeTexto(QString::fromLatin1(texto)); }

    void SetUp() override {
        PruebaConBase::SetUp();
        if (!base_) return;
        // Numbering of the three document kinds restarts at 0 with step 1, so the numbers saved
        // notes take do not depend on the seed data.
        cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 0, Inc = 1 WHERE IdDocumento IN (6, 7, 8)"));
        // The rate is dollars per peso: pesos times 0.0175 give dollars, and dollars divided by
        // 0.0175 give pesos. The tests that change currency rely on this direction.
        cx().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES "
                                     "(1, 'US', 'Dólar', 0.0175)"));
        cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'K1', "
                                     "'Panadería Ortíz')"));
        // One sequence for each note type, both with Numero at 0, so the first receipt drawn from
        // either ends in 00000001.
        for (const char *tipo : {"03", "04"})
            cx().ejecutar(QStringLiteral("INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, "
                                         "Desde, Hasta, Numero, Minimo, ProximoDesde, ProximoHasta) VALUES (1, 'A', "
                                         "'01', '001', '001', :t, 1, 90000000, 0, 0, 0, 0)"),
                          {{"t", QString::fromLatin1(tipo)}});
        // Taken last, so the rows seeded above belong to the state the TearDown check starts from.
        antes_ = std::make_unique<pruebas::ComprobarInvariantes>(cx());
    }
    void TearDown() override {
        // Without a database SetUp returned early and antes_ is still null, so there is nothing to
        // compare.
        if (base_) {
            const std::vector<std::string> r = antes_->diferencias(cx());
            EXPECT_TRUE(r.empty()) << (r.empty() ? std::string() : r.front());
        }
        // The base class is torn down last because the check above still needs its connection.
        PruebaConBase::TearDown();
    }

    // A receivable of K1 of kind `tipo` for `monto`, due `dias` days from today; its ledger id.
    int cxc(int tipo, const char *monto, int dias, const char *moneda = "RD") {
        // Written straight through the ledger, without a document object: the row has no NCF and
        // no application lines, just an open amount.
        DocumentoLibro f;
        f.IdDocumento = tipo;
        // Counting starts at 501, well away from the low numbers the notes take from the restarted
        // counters.
        f.Numero = ++numeros_;
        f.strNumero = QString::number(numeros_);
        f.Fecha = hoy;
        f.FechaVencimiento = hoy.addDays(dias);
        f.IdContacto = QStringLiteral("K1");
        f.IdMoneda = QString::fromLatin1(moneda);
        // Must match the rate seeded in Monedas; any currency other than US is treated as pesos at
        // 1.
        f.Tasa = f.IdMoneda == u"US" ? 0.0175 : 1;
        f.Monto = rd(monto);
        return LibroCuentas(cx(), sesion_, libroCxc()).insertarDocumento(f);
    }
    // Queries again on each call, so it shows what is stored now. The row has to exist, because
    // the result is dereferenced unchecked.
    QSqlRecord fila(int id) {
        return *cx().primeraFila(QStringLiteral("SELECT * FROM CxcTransacciones WHERE IdCompania = 1 AND "
                                                "IdCxcTransaccion = :i"),
                                 {{"i", id}});
    }
    Dinero col(int id, const char *columna) { return Dinero::desdeVariant(fila(id).value(QLatin1String(columna))); }
    // What the customer still owes on an entry: debits raise it, credits and payments lower it. An
    // invoice of 80 with 40 credited gives 80 + 0 - 40 - 0 = 40.
    Dinero saldo(int id) {
        return col(id, "Monto") + col(id, "TotalDebito") - col(id, "TotalCredito") - col(id, "TotalPagado");
    }
    // Returns a note that is ready but unsaved and has nothing applied yet: the open entries are
    // listed first, then the amount is set. Passing a connection makes the note work from another
    // station; otherwise it uses the test's own.
    DocumentoDeAplicacion nota(const PerfilDeAplicacion &p, const char *monto, db::Conexion *c = nullptr) {
        DocumentoDeAplicacion n(c ? *c : cx(), sesion_, p);
        n.nuevo(hoy);
        n.listarAbiertos(QStringLiteral("K1"));
        n.fijarMontoAPagar(rd(monto));
        return n;
    }

    pruebas::Contenido contenido() const override { return pruebas::Contenido::Completa; }

    // GoogleTest builds a new fixture for each test, so a change made to this session does not
    // reach the next one.
    Sesion sesion_ = emitiendo();
    int numeros_ = 500;
    std::unique_ptr<pruebas::ComprobarInvariantes> antes_;
};

// The invoice of 80 is inserted first but falls due later, so the order checked below can only
// come from the due date, not from the id. Of the 100, the first line takes its whole 60 and the
// second the remaining 40, which leaves it owing 80 - 40 = 40.
TEST_P(NotasDeCliente, AplicarCienSobreSesentaYOchentaDejaNadaPorAplicarYAcreditaCadaFactura) {
    const int segunda = cxc(4, "80", 40), primera = cxc(4, "60", 10);
    // Settled already, and a kind no credit note settles.
    cxc(4, "0", 5);
    cxc(6, "30", 1);
    DocumentoDeAplicacion n = nota(perfilNotaDeCredito(), "100");
    // Only what is still open, by due date.
    ASSERT_EQ(n.lineas().size(), 2u);
    EXPECT_EQ(n.lineas()[0].Id, primera);
    n.aplicarTodo();
    EXPECT_EQ(n.lineas()[0].Aplicado, rd("60"));
    EXPECT_EQ(n.lineas()[1].Aplicado, rd("40"));
    EXPECT_EQ(n.cabecera().SumPorAplicar, Dinero());
    const int id = n.grabarTodo();
    EXPECT_EQ(col(primera, "TotalCredito"), rd("60"));
    EXPECT_EQ(col(segunda, "TotalCredito"), rd("40"));
    EXPECT_EQ(saldo(segunda), rd("40"));
    // The note's own row records how much of it has been applied, in the same column where an
    // invoice keeps its payments.
    EXPECT_EQ(col(id, "TotalPagado"), rd("100"));
    EXPECT_EQ(fila(id).value("IdDocumento").toInt(), 8);
    EXPECT_EQ(fila(id).value("Status").toString(), QStringLiteral("A"));
}

TEST_P(NotasDeCliente, CadaNotaTomaElComprobanteDeSuTipoYConCeroCeroNinguno) {
    // Large enough for the four notes of 10 to be applied one after another without reaching a
    // cap.
    cxc(4, "500", 10);
    // A null tipoCF keeps the type the profile proposes. The expected NCF is the seeded sequence
    // joined together: A, 01, 001, 001, the type 04 or 03, then the eight-digit number 00000001.
    // It stays empty for type 00, and also when the session does not emit, whatever the type.
    struct Caso {
        PerfilDeAplicacion perfil;
        const char *tipoCF;
        bool emite;
        const char *ncf;
    } casos[] = {
        {perfilNotaDeCredito(), nullptr, true, "A010010010400000001"},
        {perfilNotaDeDebito(), nullptr, true, "A010010010300000001"},
        {perfilNotaDeCredito(), "00", true, ""},
        {perfilNotaDeDebito(), "03", false, ""},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.perfil.tipoCF) + (c.tipoCF ? c.tipoCF : "") + (c.emite ? " emite" : ""));
        sesion_.EmiteNCF = c.emite;
        DocumentoDeAplicacion n = nota(c.perfil, "10");
        // The profile's type is proposed even when the session does not emit, so it is checked
        // before the case replaces it.
        EXPECT_EQ(n.cabecera().TipoCF, QString::fromLatin1(c.perfil.tipoCF));
        if (c.tipoCF) n.cabecera().TipoCF = QString::fromLatin1(c.tipoCF);
        n.aplicarTodo();
        const int id = n.grabarTodo();
        EXPECT_EQ(n.cabecera().NCF, QString::fromLatin1(c.ncf));
        EXPECT_EQ(fila(id).value("NCF").toString(), QString::fromLatin1(c.ncf));
        // The type is stored also when no NCF was taken, so the row still says 00 or 03.
        EXPECT_EQ(fila(id).value("TipoCF").toString(), n.cabecera().TipoCF);
    }
}

TEST_P(NotasDeCliente, UnaLineaFueraDeSuBalanceNoSeGrabaYNadaSeEscribe) {
    // All cases share this invoice, so the accepted one has to come last: it brings the balance to
    // 0, and a later note would find no open line to list.
    const int f = cxc(4, "40", 10);
    struct Caso {
        PerfilDeAplicacion perfil;
        const char *aplicado;
        bool acepta;
    } casos[] = {
        {perfilNotaDeCredito(), "100", false},
        {perfilNotaDeDebito(), "40.0001", false},
        {perfilNotaDeDebito(), "-1", false},
        {perfilNotaDeCredito(), "40", true},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::to_string(c.perfil.IdDocumento) + " " + c.aplicado);
        DocumentoDeAplicacion n = nota(c.perfil, "100");
        ASSERT_EQ(n.lineas().size(), 1u);
        // A typed amount is taken as typed (a negative one goes back to 0); the save checks it.
        n.fijarAplicado(0, rd(c.aplicado));
        // A negative amount is already back at 0 after typing, so there is no excess left for the
        // save to refuse and the case ends here.
        if (rd(c.aplicado) < Dinero()) {
            EXPECT_EQ(n.lineas()[0].Aplicado, Dinero());
            continue;
        }
        EXPECT_EQ(n.lineas()[0].Aplicado, rd(c.aplicado));
        // The cap has no tolerance: 40.0001 against 40 already counts as out of balance.
        EXPECT_EQ(n.lineaFueraDeBalance().has_value(), !c.acepta);
        // Balance and row count are read just before the save, because the refusal has to leave
        // both exactly as they were.
        const Dinero antes = saldo(f);
        const int notas = cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones")).toInt();
        // The note is for 100 and applies 40; the 60 left unapplied does not stop the save.
        if (c.acepta) {
            n.grabarTodo();
            EXPECT_EQ(saldo(f), Dinero());
            continue;
        }
        try {
            n.grabarTodo();
            ADD_FAILURE() << "grabado";
        } catch (const BalanceInsuficiente &e) { EXPECT_EQ(e.mensaje(), DocumentoDeAplicacion::MensajeMayorAlBalance); }
        EXPECT_EQ(saldo(f), antes);
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones")).toInt(), notas);
        // The header must not keep an id from the refused attempt, or the document would look like
        // one already saved.
        EXPECT_EQ(n.cabecera().Id, 0);
    }
}

TEST_P(NotasDeCliente, SaldarNuncaBajaDeCeroCuandoOtraLineaPasoDelMonto) {
    cxc(4, "300", 10);
    cxc(4, "200", 20);
    // The first line takes 250, within its own balance of 300 but beyond the note's 100, so 100 -
    // 250 = -150 is left to apply. Settling the second line then has nothing to give and must put
    // 0, not -150.
    DocumentoDeAplicacion n = nota(perfilNotaDeCredito(), "100");
    n.fijarAplicado(0, rd("250"));
    n.saldar(1);
    EXPECT_EQ(n.lineas()[1].Aplicado, Dinero());
    EXPECT_EQ(n.cabecera().SumPorAplicar, rd("-150"));
}

TEST_P(NotasDeCliente, ModificarDeSesentaACeroDevuelveLosSesentaYDejaLaAplicacionEnCero) {
    // After the save the invoice owes 150 - 60 = 90. The loaded line must still show 150, since
    // the note's own 60 is available again while it is being modified.
    const int f = cxc(4, "150", 10);
    DocumentoDeAplicacion n = nota(perfilNotaDeCredito(), "60");
    n.aplicarTodo();
    const int id = n.grabarTodo();
    EXPECT_EQ(col(f, "TotalCredito"), rd("60"));

    // A second object loads the note from the database, so what is checked is the stored state and
    // not what the first one remembers.
    DocumentoDeAplicacion m(cx(), sesion_, perfilNotaDeCredito());
    ASSERT_TRUE(m.cargar(id));
    ASSERT_EQ(m.lineas().size(), 1u);
    // The line shows what the note applied and the balance it was saved against.
    EXPECT_EQ(m.lineas()[0].Aplicado, rd("60"));
    EXPECT_EQ(m.lineas()[0].Balance, rd("150"));
    EXPECT_EQ(m.cabecera().NCF, n.cabecera().NCF);
    // Only the difference between the old and new amounts moves: 0 - 60 takes 60 off the invoice's
    // credit and off the note's applied total.
    m.fijarAplicado(0, Dinero());
    m.grabarTodo();
    EXPECT_EQ(col(f, "TotalCredito"), Dinero());
    EXPECT_EQ(col(id, "TotalPagado"), Dinero());
    EXPECT_EQ(Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT Aplicado FROM CxcTransaccionesDetalle WHERE "
                                                             "IdCxcTransaccion = :i"),
                                              {{"i", id}})),
              Dinero());
    // A modification never writes the fiscal receipt again.
    EXPECT_EQ(fila(id).value("NCF").toString(), n.cabecera().NCF);
}

TEST_P(NotasDeCliente, UnaFacturaYaSaldadaVuelveConLoQueLaNotaLeAplico) {
    // The note covers the full 70, so the invoice is no longer open. Loading has to bring it back
    // all the same, with the 70 counted again in the customer's balance, or the line could not be
    // modified.
    const int f = cxc(4, "70", 10);
    DocumentoDeAplicacion n = nota(perfilNotaDeCredito(), "70");
    n.aplicarTodo();
    const int id = n.grabarTodo();
    EXPECT_EQ(saldo(f), Dinero());
    DocumentoDeAplicacion m(cx(), sesion_, perfilNotaDeCredito());
    ASSERT_TRUE(m.cargar(id));
    ASSERT_EQ(m.lineas().size(), 1u);
    EXPECT_EQ(m.lineas()[0].Id, f);
    EXPECT_EQ(m.cabecera().BalanceCliente, rd("70"));
    // It may take back part of what it applied, never more than the invoice ever owed.
    m.fijarAplicado(0, rd("70.0001"));
    EXPECT_TRUE(m.lineaFueraDeBalance());
    m.fijarAplicado(0, rd("30"));
    m.grabarTodo();
    // The new 30 replaces the old 70 instead of adding to it: 70 - 30 = 40 is owed again.
    EXPECT_EQ(saldo(f), rd("40"));
}

TEST_P(NotasDeCliente, EnOtraMonedaLaModificacionYLaAnulacionDeshacenConLasTasasGuardadas) {
    // The note is in dollars and the invoice in pesos, so the 100 applied credits 100 / 0.0175 =
    // 5714.2857.
    const int f = cxc(4, "10000", 10);
    DocumentoDeAplicacion n(cx(), sesion_, perfilNotaDeCredito());
    n.nuevo(hoy, QStringLiteral("US"));
    n.listarAbiertos(QStringLiteral("K1"));
    n.fijarMontoAPagar(rd("100"));
    n.aplicarTodo();
    const int id = n.grabarTodo();
    const Dinero credito = col(f, "TotalCredito");
    EXPECT_EQ(credito, rd("5714.2857"));
    // The dollar moves; the note is modified, then voided, at the new rate.
    cx().ejecutar(QStringLiteral("UPDATE Monedas SET TasaActual = 0.02 WHERE IdMoneda = 'US'"));
    DocumentoDeAplicacion m(cx(), sesion_, perfilNotaDeCredito());
    ASSERT_TRUE(m.cargar(id));
    // Choosing the currency again makes the note use the current rate, so the new 50 credits 50 /
    // 0.02 = 2500. The old credit must still come off at its saved rate: undone at 0.02 it would
    // remove only 5000 and leave 714.2857 behind.
    m.cambiarMoneda(QStringLiteral("US"));
    m.fijarAplicado(0, rd("50"));
    m.grabarTodo();
    EXPECT_EQ(col(f, "TotalCredito"), rd("2500"));
    // The void takes off the 2500 the modification wrote, and the invoice ends with no credit at
    // all.
    EXPECT_TRUE(m.anularTodo(id));
    EXPECT_EQ(col(f, "TotalCredito"), Dinero());
    EXPECT_EQ(fila(id).value("Status").toString(), QStringLiteral("N"));
}

// A peso credit note of 1,142.00 on a US 20.00 invoice at 0.0175 credits US 19.985; the dollar moves
// to 0.018, where the invoice's balance is worth only 1,111.11 pesos. Saved again as it was, the note
// is neither refused "El saldo no puede ser mayor al balance." nor converted at the new rate: the
// invoice keeps US 19.985 of credit.
TEST_P(NotasDeCliente, SinCambiosSeGrabaOtraVezAunqueLaTasaNuevaAchiqueElBalance) {
    // At 0.0175 the balance of US 20 is worth 1142.8571 pesos, so the first save of 1142 is within
    // the cap.
    const int f = cxc(4, "20", 10, "US");
    DocumentoDeAplicacion n = nota(perfilNotaDeCredito(), "1142");
    ASSERT_EQ(n.lineas().size(), 1u);
    n.fijarAplicado(0, rd("1142"));
    const int id = n.grabarTodo();
    ASSERT_EQ(col(f, "TotalCredito"), rd("19.985"));
    cx().ejecutar(QStringLiteral("UPDATE Monedas SET TasaActual = 0.018 WHERE IdMoneda = 'US'"));
    DocumentoDeAplicacion m(cx(), sesion_, perfilNotaDeCredito());
    ASSERT_TRUE(m.cargar(id));
    // The balance shown is the full US 20 with the note's own credit given back: 20 / 0.018 =
    // 1111.1111.
    EXPECT_EQ(m.lineas()[0].BalanceConv, rd("1111.1111"));
    // 1142 is above 1111.1111, yet the line is not reported, because its amount is the one already
    // saved.
    EXPECT_EQ(m.lineaFueraDeBalance(), std::nullopt);
    EXPECT_NO_THROW(m.grabarTodo());
    EXPECT_EQ(col(f, "TotalCredito"), rd("19.985"));
    EXPECT_EQ(col(id, "TotalPagado"), rd("1142"));
}

TEST_P(NotasDeCliente, LaNotaDeDebitoSubeElBalanceDeLoQueListaYUnReciboSoloMientrasPagoDeMas) {
    // The invoice falls due in 10 days and the receipts today, which is why the receipt is listed
    // first below.
    const int f = cxc(4, "40", 10);
    const int recibo = cxc(6, "100", 0);
    const int otro = cxc(6, "100", 0);
    // Paid 90 and debited 20 against 100: 10 over. The other paid exactly its amount.
    cx().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET TotalPagado = 90, TotalDebito = 20 WHERE "
                                 "IdCxcTransaccion = :i"),
                  {{"i", recibo}});
    cx().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET TotalPagado = 100 WHERE IdCxcTransaccion = :i"),
                  {{"i", otro}});
    DocumentoDeAplicacion n = nota(perfilNotaDeDebito(), "40");
    std::vector<int> ids;
    for (const LineaDeAplicacion &l : n.lineas())
        ids.push_back(l.Id);
    // The receipt that was paid exactly has 100 - 100 = 0 over its amount, so it is left out of
    // the list.
    EXPECT_EQ(ids, (std::vector<int>{recibo, f}));
    EXPECT_EQ(n.lineas()[0].Balance, rd("10"));
    // Only the invoice is settled. It takes the whole 40, and since a debit raises what is owed,
    // its balance goes from 40 to 80.
    n.saldar(1);
    EXPECT_EQ(n.lineas()[1].Aplicado, rd("40"));
    const int id = n.grabarTodo();
    EXPECT_EQ(col(f, "TotalDebito"), rd("40"));
    EXPECT_EQ(saldo(f), rd("80"));
    EXPECT_EQ(col(id, "TotalPagado"), rd("40"));
    // The hand-written totals are cleared so that TearDown finds a ledger whose totals match its
    // documents.
    cx().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET TotalDebito = 0, TotalPagado = 0 WHERE "
                                 "IdCxcTransaccion IN (:r, :o)"),
                  {{"r", recibo}, {"o", otro}});
}

TEST_P(NotasDeCliente, UnaNotaDeDebitoPosteadaSeModificaPeroUnaNulaNo) {
    const int f = cxc(4, "500", 10);
    // A posted debit note can still be modified, a posted credit note cannot, and a voided note is
    // refused even for the kind that may be posted.
    struct Caso {
        PerfilDeAplicacion perfil;
        const char *cambio;
        bool modifica;
    } casos[] = {
        {perfilNotaDeDebito(), "Posteado = 1", true},
        {perfilNotaDeCredito(), "Posteado = 1", false},
        {perfilNotaDeDebito(), "Status = 'N'", false},
    };
    for (const Caso &c : casos) {
        // Names the failing case by document kind and change, since the loop runs all of them in
        // one test.
        SCOPED_TRACE(std::to_string(c.perfil.IdDocumento) + " " + c.cambio);
        DocumentoDeAplicacion n = nota(c.perfil, "10");
        n.aplicarTodo();
        const int id = n.grabarTodo();
        DocumentoDeAplicacion m(cx(), sesion_, c.perfil);
        ASSERT_TRUE(m.cargar(id));
        // Posted or voided at another workstation after it was loaded.
        cx().ejecutar(
            QStringLiteral("UPDATE CxcTransacciones SET %1 WHERE IdCxcTransaccion = :i").arg(QLatin1String(c.cambio)),
            {{"i", id}});
        // Read after the note was saved, so it includes the note. For the first case it is 500 +
        // 10 = 510, and lowering the debit from 10 to 5 leaves 505.
        const Dinero antes = saldo(f);
        m.fijarAplicado(0, rd("5"));
        if (c.modifica) {
            m.grabarTodo();
            EXPECT_EQ(saldo(f), antes - rd("5"));
        } else {
            // The loaded object still holds the old status, so the save has to look at the stored
            // row to refuse.
            EXPECT_THROW(m.grabarTodo(), BalanceInsuficiente);
            EXPECT_EQ(saldo(f), antes);
        }
        // Taken back the way the ledger would, so the rows stay consistent.
        cx().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET Status = 'A', Posteado = 0 WHERE "
                                     "IdCxcTransaccion = :i"),
                      {{"i", id}});
        // Voiding each note brings the invoice back to 500 for the next case.
        EXPECT_TRUE(m.anularTodo(id));
    }
}

TEST_P(NotasDeCliente, ElCreditoDeUnaDevolucionSoloLoAnulaSuDevolucion) {
    // A link to document kind 19 or 20 marks the credit as coming from a return; 0 leaves the row
    // unlinked, as an ordinary credit note.
    for (int link : {19, 20, 0}) {
        SCOPED_TRACE(link);
        const int credito = cxc(8, "75", 0);
        if (link)
            cx().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET IdSucursalLink = 1, IdDocumentoLink = :l, "
                                         "IdTransaccionLink = 9 WHERE IdCxcTransaccion = :i"),
                          {{"l", link}, {"i", credito}});
        // Nothing is loaded or started here: both the question and the void work from the id
        // passed in.
        DocumentoDeAplicacion n(cx(), sesion_, perfilNotaDeCredito());
        EXPECT_EQ(n.esCreditoDeDevolucion(credito), link != 0);
        if (link) {
            try {
                n.anularTodo(credito);
                ADD_FAILURE() << "anulado";
            } catch (const BalanceInsuficiente &e) {
                EXPECT_EQ(e.mensaje(), DocumentoDeAplicacion::MensajeCreditoDeDevolucion);
            }
            EXPECT_EQ(fila(credito).value("Status").toString(), QStringLiteral("A"));
        } else {
            EXPECT_TRUE(n.anularTodo(credito));
        }
    }
}

// A return's credit is applied by the note but keeps the return's amount: raised, the save is
// refused and nothing moves; an ordinary credit takes the new amount.
TEST_P(NotasDeCliente, ElCreditoDeUnaDevolucionSeAplicaSinCambiarSuMonto) {
    // Each round lowers it by 10, so the invoices fall due in 20, 10 and 0 days and the newest one
    // is always first in line.
    int vence = 30;
    for (int link : {19, 20, 0}) {
        SCOPED_TRACE(link);
        // Due before the invoices of the cases before it, so "Aplicar" reaches it first.
        const int f = cxc(4, "9000", vence -= 10);
        const int credito = cxc(8, "1300", 0);
        if (link)
            cx().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET IdSucursalLink = 1, IdDocumentoLink = :l, "
                                         "IdTransaccionLink = 9 WHERE IdCxcTransaccion = :i"),
                          {{"l", link}, {"i", credito}});
        DocumentoDeAplicacion n(cx(), sesion_, perfilNotaDeCredito());
        ASSERT_TRUE(n.cargar(credito));
        // Raises a credit of 1300 to 9000, exactly what the new invoice owes, so applying it fills
        // that invoice and no other.
        n.fijarMontoAPagar(rd("9000"));
        n.aplicarTodo();
        if (link) {
            try {
                n.grabarTodo();
                ADD_FAILURE() << "grabado";
            } catch (const BalanceInsuficiente &e) {
                EXPECT_EQ(e.mensaje(), DocumentoDeAplicacion::MensajeMontoDeDevolucion);
            }
            EXPECT_EQ(col(credito, "Monto"), rd("1300"));
            EXPECT_EQ(col(f, "TotalCredito"), Dinero());
            // At its own amount it is applied.
            DocumentoDeAplicacion m(cx(), sesion_, perfilNotaDeCredito());
            // Loaded afresh because the refused object still carries the 9000; this one applies
            // the stored 1300.
            ASSERT_TRUE(m.cargar(credito));
            m.aplicarTodo();
            m.grabarTodo();
            EXPECT_EQ(col(f, "TotalCredito"), rd("1300"));
        } else {
            n.grabarTodo();
            EXPECT_EQ(col(credito, "Monto"), rd("9000"));
            EXPECT_EQ(col(f, "TotalCredito"), rd("9000"));
        }
    }
}

TEST_P(NotasDeCliente, DosEstacionesAcreditandoLaMismaFacturaNuncaPasanDeSuBalance) {
    const int f = cxc(4, "100", 10);
    // Two notes of 60 would already make 120 against 100, so just one of the four stations can
    // succeed.
    const int estaciones = 4;
    std::latch listos(estaciones);
    const std::vector<std::string> errores = pruebas::enEstaciones(base(), estaciones, [&](int, db::Conexion &c) {
        // Optional because the note is built inside the try but used after it, once every station
        // has arrived.
        std::optional<DocumentoDeAplicacion> n;
        try {
            // All notes are prepared before any is saved, so each sees the full balance of 100 and
            // its 60 fits. The excess can only be caught inside grabarTodo, against the rows as
            // they are at that moment.
            n.emplace(nota(perfilNotaDeCredito(), "60", &c));
            n->aplicarTodo();
        } catch (...) {
            // A station that fails while preparing must still arrive, or the others would wait at
            // the latch forever. The error is then rethrown so it is counted.
            listos.arrive_and_wait();
            throw;
        }
        listos.arrive_and_wait();
        n->grabarTodo();
    });
    // One 60 fits in 100; the rest are refused whole, numbers and NCF with them.
    EXPECT_EQ(errores.size(), size_t(estaciones - 1));
    EXPECT_EQ(col(f, "TotalCredito"), rd("60"));
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 8")).toInt(), 1);
    // The counter stands at 1, so the refused saves used up no receipt number.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT Numero FROM ncf_Secuencias WHERE TipoCF = '04'")).toInt(), 1);
}

// Invoices with their counter receipts, receipts, credit and debit notes saved, modified and
// voided at random; the ledger has to add up after every step.
TEST_P(NotasDeCliente, UnaMezclaAlAzarDeFacturasRecibosYNotasDejaElLibroCuadrado) {
    // The fixed seed repeats the same run with a given standard library, so a failing step can be
    // reproduced. Other libraries may turn the same seed into different steps.
    std::mt19937 azar(20261213);
    auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    // The position in this array is what grabados stores as the profile: 0 is the receipt, 1 the
    // credit note and 2 the debit note.
    const PerfilDeAplicacion perfiles[] = {perfilReciboDeIngreso(false), perfilNotaDeCredito(), perfilNotaDeDebito()};
    std::vector<std::pair<int, int>> grabados; // profile, ledger id
    LibroCxc libro(cx(), sesion_);
    for (int paso = 0; paso < 60; ++paso) {
        SCOPED_TRACE(paso);
        const int accion = entre(0, 9);
        // Actions 0 to 2 write an invoice, 3 to 6 a new document, 7 and 8 modify one and 9 voids
        // one. With nothing saved yet, the last three become an invoice, which also keeps the
        // random pick from grabados off an empty list.
        if (accion <= 2 || (accion > 6 && grabados.empty())) {
            CxcFactura f;
            f.IdTransaccion = 1000 + paso;
            f.Numero = 1000 + paso;
            f.strNumero = QString::number(f.Numero);
            f.Fecha = hoy.addDays(paso);
            f.IdContacto = QStringLiteral("K1");
            f.IdMoneda = entre(0, 3) ? QStringLiteral("RD") : QStringLiteral("US");
            f.Tasa = f.IdMoneda == u"US" ? 0.0175 : 1;
            f.TotalGeneral = Dinero(entre(50, 900));
            f.DiasVencimiento = entre(0, 60);
            f.IdCaja = sesion_.IdCaja;
            // Some are paid in part at the counter.
            if (entre(0, 2) == 0) f.MontoAPagar = Dinero(entre(1, 40));
            f.FormaDePago = QStringLiteral("Efectivo");
            // The ledger call is wrapped in a transaction here, while the documents' grabarTodo is
            // called without one.
            db::Transaccion t(cx());
            libro.escribirFactura(f);
            t.confirmar();
        } else if (accion <= 6) {
            const int cual = entre(0, 2);
            DocumentoDeAplicacion n(cx(), sesion_, perfiles[cual]);
            n.nuevo(hoy, entre(0, 4) ? QString() : QStringLiteral("US"));
            n.listarAbiertos(QStringLiteral("K1"));
            n.fijarMontoAPagar(Dinero(entre(1, 600)));
            n.cabecera().FormaDePago = QStringLiteral("Efectivo");
            n.aplicarTodo();
            // Now and then a line typed past its balance: the receipt refuses it as typed, a note's
            // save refuses it whole.
            const bool pasado = !n.lineas().empty() && entre(0, 5) == 0;
            if (pasado) n.fijarAplicado(0, n.lineas()[0].BalanceConv + rd("0.0001"));
            try {
                // grabarTodo runs before the pair is added, so a refused document never enters the
                // list.
                grabados.emplace_back(cual, n.grabarTodo());
                // A save that gets through must not be a note with a line past its balance; the
                // catch below demands the reverse, that such a note is the only thing refused.
                EXPECT_FALSE(pasado && cual != 0);
            } catch (const BalanceInsuficiente &e) { EXPECT_TRUE(pasado && cual != 0) << e.mensaje().toStdString(); }
        } else {
            const auto [cual, id] = grabados[size_t(entre(0, int(grabados.size()) - 1))];
            DocumentoDeAplicacion n(cx(), sesion_, perfiles[cual]);
            // Voided documents stay in the list and can be drawn again; they are skipped, and with
            // nothing written there is nothing to check.
            if (!n.cargar(id) || n.cabecera().Status != u"A") continue;
            try {
                if (accion == 9) {
                    n.anularTodo(id);
                } else {
                    // Each line keeps none, half or all of its amount: 60 becomes 0, 30 or 60.
                    for (size_t i = 0; i < n.lineas().size(); ++i)
                        n.fijarAplicado(i, n.lineas()[i].Aplicado * Dinero(entre(0, 2)) / Dinero(2));
                    // Keeps the document's amount from falling below what its lines apply.
                    n.fijarMontoAPagar(std::max(n.cabecera().SumAplicado, n.cabecera().MontoAPagar));
                    n.grabarTodo();
                }
            } catch (const BalanceInsuficiente &) {}
        }
        const std::vector<std::string> r = pruebas::diferenciasCuentas(cx());
        // The message is evaluated only when the assertion fails, so front() is not called on an
        // empty list.
        ASSERT_TRUE(r.empty()) << r.front();
    }
    // Guards against a run that passes because it hardly saved any notes.
    EXPECT_GT(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento IN (7, 8)")).toInt(),
              3);
}

VELMAR_EN_AMBOS_MOTORES(NotasDeCliente);

} // namespace
