// The customer credit and debit notes inside the main window, opened by the dispatcher and used
// with keys and clicks: what they list and apply, the order of their checks, their fiscal receipt,
// modify, void, and the credit a sales return hands over.
#include "TfmNotasDeCliente.h"
#include "../core/BuscarPorNumero.h"
#include "../core/SerieFiscalDePrueba.h"
#include "CajaCodigo.h"
#include "CajaNumero.h"
#include "ColaCups.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "GrillaLineas.h"

#include "TfmDlgFiltro.h"
#include "TfmMain.h"
#include "VentanaDeAplicacionDePrueba.h"
#include "VentanasCuentas.h"
#include "VentanasMaestros.h"
#include <QToolButton>

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlRecord>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Customer C1 with two open invoices, 60.00 due first and 80.00 after it, a settled one and a
// receipt of its own; the session emits fiscal receipts of types 03 and 04.
template <class Nota> class NotaEnVentana : public ConVentanaDeAplicacion<Nota> {
protected:
    // The seeding follows a dependency order: window registrations, currency, customer, document
    // numbering, fiscal sequences, then the receivables. Calls go through this-> because the base
    // class depends on the template parameter, and unqualified names would not be looked up there.
    void antesDeEntrar() override {
        registrarVentanasNucleo(this->registro);
        registrarVentanasMaestros(this->registro);
        registrarVentanasCuentas(this->registro);
        db::Conexion &c = this->vm();
        // One US costs 0.02 per peso, so 60.00 pesos come to 1.20 and the window shows the
        // inverse, 50.00. Only the test of the customer in dollars uses this currency.
        c.ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, "
                                  "'US', 'Dólar', 0.02)"));
        c.ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Direccion) VALUES (1, "
                                  "'C1', 'Cliente Uno', 'Calle 1')"));
        // With the counter at 0 and a step of 1, the first note saved takes number 1, which is the
        // default of nota(), and the window then offers number 2.
        c.ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 0, Inc = 1 WHERE IdDocumento IN (7, 8)"));
        // Each type gets a sequence of its own, still at 0. The first receipt joins series, DN,
        // PECF, AICF, type and an eight-digit number: A, 01, 001, 001, 04 and 00000001 make
        // A010010010400000001.
        for (const char *tipo : {"03", "04"}) {
            c.ejecutar(QStringLiteral("INSERT INTO ncf_TiposCF (IdCompania, TipoCF, TipoCFNombre) VALUES (1, :t, :n)"),
                       {{"t", QString::fromLatin1(tipo)}, {"n", QStringLiteral("Nota %1").arg(QLatin1String(tipo))}});
            c.ejecutar(QStringLiteral("INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, "
                                      "Hasta, Numero, Minimo, ProximoDesde, ProximoHasta) VALUES (1, 'A', '01', "
                                      "'001', '001', :t, 1, 90000000, 0, 0, 0, 0)"),
                       {{"t", QString::fromLatin1(tipo)}});
        }
        fila(1, 4, 101, 10, 60);
        fila(2, 4, 102, 40, 80);
        fila(3, 4, 103, 5, 0);
        fila(4, 6, 104, 1, 30);
        // The counters start above the ids inserted by hand, which are 1 to 4 here and 20 in some
        // tests, so that saved notes do not collide with them.
        c.ejecutar(QStringLiteral("UPDATE UltimosId SET IdCxcTransaccion = 30, IdCxcTransaccionDetalle = 10"));
        this->comprobarCuentas();
    }
    // A receivable of C1 of the session branch: kind, number, days to its due date, amount.
    void fila(int id, int tipo, int numero, int dias, int monto, const char *status = "A") {
        // The three totals start at zero, so the balance of a new row is its amount; an amount of
        // 0 makes a settled document. Currency is RD at rate 1 and the date is fixed, which keeps
        // the due dates independent of the day of the run.
        this->vm().ejecutar(
            QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, "
                           "IdCliente, Numero, strNumero, Fecha, FechaVencimiento, IdMoneda, Tasa, Monto, TotalDebito, "
                           "TotalCredito, TotalPagado, Status) VALUES (1, 1, :id, :t, 'C1', :n, :sn, :f, :v, 'RD', 1, "
                           ":m, 0, 0, 0, :st)"),
            {{"id", id},
             {"t", tipo},
             {"n", numero},
             {"sn", QString::number(numero)},
             {"f", QDateTime(QDate(2026, 1, 1), QTime(0, 0))},
             {"v", QDateTime(QDate(2026, 1, 1).addDays(dias), QTime(0, 0))},
             {"m", Dinero(monto)},
             {"st", QString::fromLatin1(status)}});
    }
    // The session gets its fiscal series before the window is opened. Tests that open the note
    // through AbrirCreditoDeDevolucion skip this helper and must call conSerieFiscal themselves
    // first.
    Nota *abrirNota() {
        conSerieFiscal(this->tdm.Sesion);
        return this->abrir();
    }
    // Tab leaves the box and so commits the code; the pending events are then run because callers
    // read the listed documents and the focus right afterwards.
    void elegirCliente(Nota *w) {
        this->enfocar(w->cmbClienteCodigo->editor());
        teclear(QStringLiteral("C1"));
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    // Replaces whatever the box holds, so it works the same whether or not the text was selected.
    // The test about typing over the 0.00 avoids this helper for that reason.
    void escribirMonto(Nota *w, const char *monto) {
        reescribir(w->txtMontoAPagar, QString::fromLatin1(monto));
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    // The line is an index into the grid, not an invoice number. A failed ASSERT here leaves only
    // this helper, and the calling test goes on, so callers check the outcome for themselves.
    void escribir(Nota *w, int linea, const char *aplicado) {
        ASSERT_TRUE(activar(*this->principal));
        escribirEnCelda(*w->gridDetalle, linea, this->columna(w, "Aplicado"), QString::fromLatin1(aplicado));
        pulsar(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Customer C1, the amount and what each line applies.
    void llenar(Nota *w, const char *monto, std::vector<const char *> aplicados) {
        // The customer comes first because choosing it fills the grid. Exactly two open documents
        // are required, so this cannot be used once a credit has settled an invoice; debit notes
        // raise the balances and can use it repeatedly.
        elegirCliente(w);
        ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
        escribirMonto(w, monto);
        // Values go to the lines in due-date order: {"60", "40"} puts 60 on invoice 101 and 40 on
        // 102. Lines beyond the end of the list are left untouched.
        for (size_t i = 0; i < aplicados.size(); ++i)
            escribir(w, int(i), aplicados[i]);
    }
    // F2 or F6 on the note numbered `numero`.
    void sobreGuardada(Qt::Key tecla, const char *numero) {
        // The answer to the search dialog must be in place before the key is sent, because the
        // dialog is handled while the key is being processed. It replaces any earlier alDialogo
        // and stays installed afterwards. The caller puts the focus inside the note first; F9 goes
        // through here too.
        this->alDialogo = buscarPorNumero(QString::fromLatin1(numero));
        pulsar(tecla);
        QCoreApplication::processEvents();
    }
    // The row must exist, since the result is dereferenced directly. Rows are told apart by
    // company and id without the branch, so id 1 is ambiguous in the test that adds a row 1 to
    // branch 2.
    QSqlRecord filaCxc(int id) {
        return *this->vm().primeraFila(
            QStringLiteral("SELECT * FROM CxcTransacciones WHERE IdCompania = 1 AND IdCxcTransaccion = :i"),
            {{"i", id}});
    }
    // Window 210 is the credit note, whose rows are of document type 8; the debit note uses type
    // 7. As with filaCxc, the row must exist.
    QSqlRecord nota(int numero = 1) {
        return *this->vm().primeraFila(
            QStringLiteral("SELECT * FROM CxcTransacciones WHERE IdDocumento = :d AND Numero = :n"),
            {{"d", Nota::IdVentana == 210 ? 8 : 7}, {"n", numero}});
    }
    // Counts every row of the note's type whatever its status, so a voided note still counts, as
    // does a credit inserted by hand.
    int notas() {
        return this->vm()
            .valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = :d"),
                   {{"d", Nota::IdVentana == 210 ? 8 : 7}})
            .toInt();
    }
    // The column is found by its field name, so the caption is checked wherever the column stands.
    QString titulo(Nota *w, const char *campo) {
        return w->gridDetalle->model()->headerData(this->columna(w, campo), Qt::Horizontal).toString();
    }
    Dinero en(const QSqlRecord &r, const char *columna) { return Dinero::desdeVariant(r.value(columna)); }
    // What remains owed: amount plus debits, less credits and payments. An invoice of 60 with 20
    // paid and a debit of 40 gives 60 + 40 - 0 - 20 = 80. It is computed from the stored row, so
    // it shows what was saved and not what the window displays.
    Dinero balance(int id) {
        const QSqlRecord r = filaCxc(id);
        return en(r, "Monto") + en(r, "TotalDebito") - en(r, "TotalCredito") - en(r, "TotalPagado");
    }
};

// TEST_P builds identifiers from the fixture's name and cannot take a template with its argument,
// so each note gets a plain named class. The parameter of each test is the database engine.
class Credito : public NotaEnVentana<TfmNotaDeCredito> {};
class Debito : public NotaEnVentana<TfmNotaDeDebito> {};
VELMAR_EN_AMBOS_MOTORES(Credito);
VELMAR_EN_AMBOS_MOTORES(Debito);

} // namespace

// The amount is spread in line order: 60 covers the first invoice, and the 40 left goes to the
// second, whose balance is 80. Nothing remains unapplied, so the save has no reason to ask.
TEST_P(Credito, CienSobreSesentaYOchentaAplicaSesentaYCuarentaYGrabaSinPregunta) {
    TfmNotaDeCredito *w = abrirNota();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Nota de Crédito"));
    EXPECT_EQ(w->cmbTipoCF->clave(), QStringLiteral("04"));
    // The captions do not follow the field names: the field Balance, in the document's own
    // currency, is titled "BalanceMO", and BalanceConv, in the note's currency, is titled
    // "Balance".
    EXPECT_EQ(titulo(w, "Balance"), QStringLiteral("BalanceMO"));
    EXPECT_EQ(titulo(w, "BalanceConv"), QStringLiteral("Balance"));
    elegirCliente(w);
    // The settled invoice and the receipt are not listed; the open ones by due date.
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    EXPECT_EQ(w->dxDetalle->valorFila(0, columna(w, "Numero")).toInt(), 101);
    EXPECT_EQ(w->lblBalanceCliente->text(), QStringLiteral("140.00"));
    escribirMonto(w, "100");
    clic(w->sbAuto);
    QCoreApplication::processEvents();
    EXPECT_EQ(enLinea(w, 0, "Aplicado"), Dinero(60));
    EXPECT_EQ(enLinea(w, 1, "Aplicado"), Dinero(40));
    EXPECT_EQ(w->lblSumPorAplicar->text(), QStringLiteral("0.00"));
    grabar(w);
    // An empty list proves that the save neither refused nor asked anything; on failure the
    // messages themselves are printed.
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(en(filaCxc(1), "TotalCredito"), Dinero(60));
    EXPECT_EQ(en(filaCxc(2), "TotalCredito"), Dinero(40));
    const QSqlRecord n = nota();
    EXPECT_EQ(en(n, "Monto"), Dinero(100));
    // For a note, TotalPagado holds how much of it has been applied. Here it equals the amount, so
    // the credit is used up.
    EXPECT_EQ(en(n, "TotalPagado"), Dinero(100));
    EXPECT_EQ(n.value("TipoCF").toString(), QStringLiteral("04"));
    EXPECT_EQ(n.value("NCF").toString(), QStringLiteral("A010010010400000001"));
    // A reference left blank is stored as one space, not as an empty string.
    EXPECT_EQ(n.value("Referencia").toString(), QStringLiteral(" "));
    // Saving marks both the note and the invoice it credited for replication.
    EXPECT_EQ(n.value("Replicar").toInt(), 1);
    EXPECT_EQ(filaCxc(1).value("Replicar").toInt(), 1);
    // A new note, numbered after the one taken, with no NCF yet.
    EXPECT_TRUE(w->EsNuevo);
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("Numero")).toInt(), 2);
    EXPECT_TRUE(w->dxNCF->text().isEmpty());
}

// Each case breaks one rule and expects its message alone. The first also has 100 unapplied, yet
// only the customer is asked for, which shows that this check runs ahead of the question about the
// remainder.
TEST_P(Credito, CadaComprobacionFallidaMuestraSuMensajeYNoGrabaNada) {
    struct Caso {
        bool cliente;
        const char *monto;
        std::vector<const char *> aplicados;
        const char *mensaje;
    };
    // In the third case 100 exceeds the balance of 60 but not the note's amount. In the fourth
    // each line fits its balance, 60 of 60 and 40.0001 of 80, but the sum of 100.0001 passes 100
    // by the smallest decimal used. The last leaves 40 over and asks.
    const Caso casos[] = {
        {false, "100", {}, "Debe especificar el Cliente."},
        {true, "0", {}, "El monto debe ser mayor que cero."},
        {true, "100", {"100"}, "El saldo no puede ser mayor al balance."},
        {true, "100", {"60", "40.0001"}, "El monto aplicado no puede ser mayor al monto del crédito."},
        {true,
         "100",
         {"60"},
         "No se ha aplicado la totalidad del monto, desea dejar el resto como crédito \r\nabierto."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensaje);
        TfmNotaDeCredito *w = abrirNota();
        ASSERT_TRUE(w);
        if (c.cliente)
            llenar(w, c.monto, c.aplicados);
        else
            escribirMonto(w, c.monto);
        // Messages are dropped after filling so that only those of the save count. The No is for
        // the last case, where declining to leave the remainder open must cancel the save.
        mensajes.mostrados.clear();
        mensajes.respuestas = {QMessageBox::No};
        grabar(w);
        ASSERT_EQ(mensajes.textos(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(notas(), 0);
        EXPECT_EQ(balance(1), Dinero(60));
        // A refused save keeps the window as it was, with the two lines still listed when a
        // customer had been chosen.
        EXPECT_EQ(w->dxDetalle->filasLeidas(), c.cliente ? 2 : 0);
        // Closing a note with unsaved data may ask for confirmation, hence the Yes. Clearing the
        // answers afterwards keeps an unused one from reaching the next case.
        mensajes.respuestas = {QMessageBox::Yes};
        cerrar(w);
        mensajes.respuestas.clear();
    }
}

// Note 1 settles invoice 101 and note 2 settles invoice 102. Note 1 is then reduced to nothing and
// note 2 voided, so each way of giving the credit back is checked on an invoice of its own.
TEST_P(Credito, ModificarDeSesentaACeroDevuelveElCreditoYAnularLoDejaNulo) {
    TfmNotaDeCredito *w = abrirNota();
    ASSERT_TRUE(w);
    llenar(w, "60", {"60"});
    grabar(w);
    ASSERT_EQ(balance(1), Dinero());
    // A second note, so that loading one after the other shows only its own lines.
    elegirCliente(w);
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
    escribirMonto(w, "80");
    escribir(w, 0, "80");
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    ASSERT_EQ(balance(2), Dinero());

    enfocar(w->dxReferencia);
    sobreGuardada(Qt::Key_F2, "2");
    ASSERT_FALSE(w->EsNuevo);
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
    enfocar(w->dxReferencia);
    sobreGuardada(Qt::Key_F2, "1");
    ASSERT_FALSE(w->EsNuevo);
    // The first invoice is settled, yet it comes back with what this note applied.
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
    EXPECT_EQ(w->dxDetalle->valorFila(0, columna(w, "Numero")).toInt(), 101);
    EXPECT_EQ(enLinea(w, 0, "Aplicado"), Dinero(60));
    EXPECT_EQ(w->dxNCF->text(), QStringLiteral("A010010010400000001"));
    // Applying 0 leaves the whole 60 of the note free, so the save asks, and the Yes accepts it as
    // open credit.
    escribir(w, 0, "0");
    mensajes.respuestas.push_back(QMessageBox::Yes);
    grabar(w);
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral(
                  "No se ha aplicado la totalidad del monto, desea dejar el resto como crédito \r\nabierto.")});
    // The earlier 60 is taken off the invoice, whose balance goes from 0 back to 60. The note
    // keeps its fiscal receipt number; modifying does not take a new one.
    EXPECT_EQ(balance(1), Dinero(60));
    EXPECT_EQ(en(nota(1), "TotalPagado"), Dinero());
    EXPECT_EQ(nota(1).value("NCF").toString(), QStringLiteral("A010010010400000001"));

    mensajes.mostrados.clear();
    mensajes.respuestas.push_back(QMessageBox::Yes);
    enfocar(w->dxReferencia);
    sobreGuardada(Qt::Key_F6, "2");
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Seguro desea anular este documento?")});
    // Voiding keeps the row with status N and returns its 80 to invoice 102.
    EXPECT_EQ(nota(2).value("Status").toString(), QStringLiteral("N"));
    EXPECT_EQ(balance(2), Dinero(80));
    mensajes.mostrados.clear();
    enfocar(w->dxReferencia);
    sobreGuardada(Qt::Key_F2, "2");
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes "
                                         "nulo!.")});
}

TEST_P(Credito, UnCreditoEnEfectivoOPosteadoNoSeEdita) {
    const struct {
        const char *cambio, *estado;
    } casos[] = {{"Status = 'E'", "efectivo"}, {"Posteado = 1", "posteado"}};
    // A credit numbered 7 with id 20, inserted directly because the states under test are set from
    // outside the window.
    fila(20, 8, 7, 0, 50);
    TfmNotaDeCredito *w = abrirNota();
    ASSERT_TRUE(w);
    for (const auto &c : casos) {
        // Both fields are reset before each case; otherwise the status E of the first would still
        // hold in the second and hide which of the two states blocked the edit.
        vm().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET Status = 'A', Posteado = 0 WHERE "
                                     "IdCxcTransaccion = 20"));
        vm().ejecutar(
            QStringLiteral("UPDATE CxcTransacciones SET %1 WHERE IdCxcTransaccion = 20").arg(QLatin1String(c.cambio)));
        mensajes.mostrados.clear();
        enfocar(w->dxReferencia);
        sobreGuardada(Qt::Key_F2, "7");
        EXPECT_EQ(mensajes.textos(),
                  QStringList{QStringLiteral("No es posible editar este documento, debido que el estado del mismo "
                                             "\r\nes %1!.")
                                  .arg(QLatin1String(c.estado))});
        // The refusal leaves the window on a new note, with nothing loaded. A posted debit note
        // behaves differently and can be edited, as the debit tests show.
        EXPECT_TRUE(w->EsNuevo);
    }
}

TEST_P(Credito, ElCreditoDeUnaDevolucionSeAbreSinBuscarSeAplicaYSoloLaDevolucionLoAnula) {
    fila(20, 8, 7, 0, 50);
    // The link columns are what tie the credit to a return; without them it would be an ordinary
    // credit note that can be voided.
    vm().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET IdSucursalLink = 1, IdDocumentoLink = 19, "
                                 "IdTransaccionLink = 3 WHERE IdCxcTransaccion = 20"));
    int dialogos = 0;
    // Counts and rejects any dialog, so that a search opened during the hand-off shows up as a
    // count other than 0. The later sobreGuardada replaces this handler.
    alDialogo = [&dialogos](QDialog &) {
        ++dialogos;
        return int(QDialog::Rejected);
    };
    conSerieFiscal(tdm.Sesion);
    TfmNotaDeCredito *w = TfmNotaDeCredito::AbrirCreditoDeDevolucion(7);
    ASSERT_TRUE(w);
    EXPECT_EQ(principal->Area()->activeSubWindow()->widget(), w);
    EXPECT_EQ(dialogos, 0);
    ASSERT_FALSE(w->EsNuevo);
    // The flag serves only the opening and is already down when the call returns, so it cannot
    // affect what the window does next.
    EXPECT_FALSE(w->AbiertoDesdeDevolucion);
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    EXPECT_EQ(Dinero::desdeVariant(w->dxDatos->valor(QStringLiteral("MontoAPagar"))), Dinero(50));
    // The credit of 50 fits within the first invoice, so it all goes there: 60 - 50 leaves 10, and
    // invoice 102 receives nothing.
    clic(w->sbAuto);
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(balance(1), Dinero(10));
    EXPECT_EQ(en(filaCxc(20), "TotalPagado"), Dinero(50));

    mensajes.respuestas.push_back(QMessageBox::Yes);
    enfocar(w->dxReferencia);
    sobreGuardada(Qt::Key_F6, "7");
    // The confirmation comes first and the refusal after it, so even an accepted void changes
    // neither the credit's status nor the balance of 10.
    EXPECT_EQ(mensajes.textos(),
              (QStringList{QStringLiteral("Seguro desea anular este documento?"),
                           QStringLiteral("No es posible anular este documento, debido que el mismo pertenece \r\na "
                                          "una devolución!.")}));
    EXPECT_EQ(filaCxc(20).value("Status").toString(), QStringLiteral("A"));
    EXPECT_EQ(balance(1), Dinero(10));

    // Without the right to open the window, the hand-off says so.
    principal->Accion(QStringLiteral("acVentClienteNC"))->setEnabled(false);
    mensajes.mostrados.clear();
    // When access is denied the caller gets a null pointer and must test it before using the
    // window.
    EXPECT_EQ(TfmNotaDeCredito::AbrirCreditoDeDevolucion(7), nullptr);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Acceso negado.")});
}

// The credit of a return handed to the note keeps the return's amount: its box takes no click nor
// typing, the credit is applied at its own amount, and the next note's box is typed in again.
TEST_P(Credito, ElMontoDelCreditoDeUnaDevolucionNoSeTeclea) {
    fila(20, 8, 7, 0, 50);
    vm().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET IdSucursalLink = 1, IdDocumentoLink = 19, "
                                 "IdTransaccionLink = 3 WHERE IdCxcTransaccion = 20"));
    conSerieFiscal(tdm.Sesion);
    TfmNotaDeCredito *w = TfmNotaDeCredito::AbrirCreditoDeDevolucion(7);
    ASSERT_TRUE(w);
    ASSERT_FALSE(w->EsNuevo);
    // The box is disabled, so the click cannot give it the focus and the 50.00 stays.
    EXPECT_FALSE(w->txtMontoAPagar->isEnabled());
    clic(w->txtMontoAPagar);
    EXPECT_NE(QApplication::focusWidget(), w->txtMontoAPagar);
    EXPECT_EQ(w->txtMontoAPagar->text(), QStringLiteral("50.00"));
    clic(w->sbAuto);
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(en(filaCxc(20), "Monto"), Dinero(50));
    EXPECT_EQ(en(filaCxc(20), "TotalPagado"), Dinero(50));
    // Saving moves the same window on to a new note, and the lock must not outlive the credit it
    // was meant for.
    EXPECT_TRUE(w->EsNuevo);
    EXPECT_TRUE(w->txtMontoAPagar->isEnabled());
}

TEST_P(Credito, SinComprobanteFiscalNoTomaNCF) {
    TfmNotaDeCredito *w = abrirNota();
    ASSERT_TRUE(w);
    // This choice is stored as type 00 with an empty NCF. The sequence of type 04 stays at 0, so
    // no fiscal number is spent.
    elegir(w->cmbTipoCF, QStringLiteral("Sin Comprobante Fiscal"));
    llenar(w, "60", {"60"});
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(nota().value("TipoCF").toString(), QStringLiteral("00"));
    EXPECT_TRUE(nota().value("NCF").toString().isEmpty());
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT Numero FROM ncf_Secuencias WHERE TipoCF = '04'")).toInt(), 0);
}

TEST_P(Credito, UnClienteEnDolaresDaSuMonedaALaNotaYLaFacturaSeAcreditaEnPesos) {
    vm().ejecutar(QStringLiteral("UPDATE Clientes SET IdMoneda = 'US' WHERE IdCliente = 'C1'"));
    TfmNotaDeCredito *w = abrirNota();
    ASSERT_TRUE(w);
    elegirCliente(w);
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("IdMoneda")).toString(), QStringLiteral("US"));
    EXPECT_EQ(w->lblTasa->text(), QStringLiteral("50.00 x 1"));
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    // The invoice of 60 pesos at 0.02 is 1.20 in the note's currency, while Balance keeps the 60
    // of the invoice's own.
    EXPECT_EQ(enLinea(w, 0, "BalanceConv"), Dinero::desdeDouble(1.2));
    EXPECT_EQ(enLinea(w, 0, "Balance"), Dinero(60));
    escribirMonto(w, "1.20");
    clic(w->sbAuto);
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(nota().value("IdMoneda").toString(), QStringLiteral("US"));
    // The 1.20 applied is converted back and credited as 60 pesos. Nothing is left for the second
    // invoice, which keeps its 80.
    EXPECT_EQ(en(filaCxc(1), "TotalCredito"), Dinero(60));
    EXPECT_EQ(balance(2), Dinero(80));
}

TEST_P(Credito, ElDocumentoDeOtraSucursalSoloSeListaSiAmbasCompartenCxcYSiNoParpadeaElMas) {
    crearSucursal(1, 2, QStringLiteral("Norte"));
    // The charge has id 1 in branch 2, the same id as invoice 101 in branch 1, so the branch is
    // part of what identifies a document. It falls due on 1 January, before both invoices.
    vm().ejecutar(
        QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, "
                       "IdCliente, Numero, Fecha, FechaVencimiento, IdMoneda, Tasa, Monto, TotalDebito, "
                       "TotalCredito, TotalPagado, Status) VALUES (1, 2, 1, 26, 'C1', 201, :f, :f2, 'RD', 1, "
                       "25, 0, 0, 0, 'A')"),
        {{"f", QDateTime(QDate(2026, 1, 1), QTime(0, 0))}, {"f2", QDateTime(QDate(2026, 1, 1), QTime(0, 0))}});
    for (const bool comparten : {false, true}) {
        SCOPED_TRACE(comparten);
        // The setting lives in two places, the other branch's row and the session already in
        // memory. Both are changed before the note opens and the customer is chosen.
        vm().ejecutar(QStringLiteral("UPDATE Sucursales SET CompartirCxc = :x WHERE IdCompania = 1 AND IdSucursal = 2"),
                      {{"x", int(comparten)}});
        tdm.Sesion.CompartirCxc = comparten;
        TfmNotaDeCredito *w = abrirNota();
        ASSERT_TRUE(w);
        elegirCliente(w);
        ASSERT_EQ(w->dxDetalle->filasLeidas(), comparten ? 3 : 2);
        // Due first, the other branch's charge heads the list when it is listed.
        EXPECT_EQ(w->dxDetalle->valorFila(0, columna(w, "Numero")).toInt(), comparten ? 201 : 101);
        // The timer that blinks the sign of more documents runs only when some are left out of the
        // list. Since the label goes on and off, its visible phase is waited for instead of being
        // read once.
        EXPECT_EQ(w->tmMas->isActive(), !comparten);
        if (!comparten) {
            EXPECT_TRUE(QTest::qWaitFor([w] { return w->lblMas->isVisible(); }));
        }
        mensajes.respuestas = {QMessageBox::Yes};
        cerrar(w);
        mensajes.respuestas.clear();
    }
}

TEST_P(Credito, SinLaPosicionDiezDelRolEditarYAnularDicenAccesoNegado) {
    TfmNotaDeCredito *w = abrirNota();
    ASSERT_TRUE(w);
    // Position 10 of the sales rights governs edit and void; the debit note's test passes the same
    // position, so both notes share it.
    accesoNegadoSinLaPosicion(w, &TfmMain::eVentas, &TfmMain::bVentas, 10);
}

TEST_P(Debito, CuarentaSobreUnaFacturaDeCuarentaLaLlevaAOchentaConSuNCFDeDebito) {
    vm().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET TotalPagado = 20 WHERE IdCxcTransaccion = 1"));
    // The detail row links receipt 4 to invoice 1 for 20, and both documents carry that 20 in
    // TotalPagado. The three writes have to agree. The receipt still has 10 of its 30 unapplied.
    vm().ejecutar(QStringLiteral("INSERT INTO CxcTransaccionesDetalle (IdCompania, IdSucursal, IdCxcTransaccion, "
                                 "IdCxcTransaccionDetalle, IdCxcTransaccionLink, IdSucursalLink, IdMoneda, Tasa, "
                                 "Balance, BalanceConv, Aplicado, Descuento, Saldo) VALUES (1, 1, 4, 1, 1, 1, 'RD', "
                                 "1, 60, 60, 20, 0, 20)"));
    vm().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET TotalPagado = 20 WHERE IdCxcTransaccion = 4"));
    comprobarCuentas();
    TfmNotaDeDebito *w = abrirNota();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Nota de Débito"));
    EXPECT_EQ(w->cmbTipoCF->clave(), QStringLiteral("03"));
    EXPECT_EQ(titulo(w, "Balance"), QStringLiteral("BalanceMO"));
    EXPECT_EQ(titulo(w, "BalanceConv"), QStringLiteral("Balance"));
    elegirCliente(w);
    // The receipt paid less than its amount: only the invoices.
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
    EXPECT_EQ(enLinea(w, 0, "BalanceConv"), Dinero(40));
    escribirMonto(w, "40");
    clicEnCelda(*w->gridDetalle, 0, columna(w, "Aplicado"));
    clic(w->sbSaldar);
    QCoreApplication::processEvents();
    EXPECT_EQ(enLinea(w, 0, "Aplicado"), Dinero(40));
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(en(filaCxc(1), "TotalDebito"), Dinero(40));
    // 60 + 40 debited - 20 paid gives 80: the debit adds to what is owed and leaves the earlier
    // payment alone.
    EXPECT_EQ(balance(1), Dinero(80));
    EXPECT_EQ(nota().value("NCF").toString(), QStringLiteral("A010010010300000001"));
    EXPECT_EQ(en(nota(), "TotalPagado"), Dinero(40));
}

TEST_P(Debito, UnaNotaPosteadaSeModificaUnaNulaNoYSuMensajeEsDelDebito) {
    TfmNotaDeDebito *w = abrirNota();
    ASSERT_TRUE(w);
    // One line of 30.0001 exceeds the amount of 30 by 0.0001 and is refused. After correcting it
    // to 30 the same window saves, and the invoice rises to 60 + 30 = 90.
    llenar(w, "30", {"30.0001"});
    mensajes.mostrados.clear();
    grabar(w);
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral("El monto aplicado no puede ser mayor al monto del débito.")});
    escribir(w, 0, "30");
    mensajes.mostrados.clear();
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    ASSERT_EQ(balance(1), Dinero(90));

    vm().ejecutar(QStringLiteral("UPDATE CxcTransacciones SET Posteado = 1 WHERE IdDocumento = 7"));
    enfocar(w->dxReferencia);
    sobreGuardada(Qt::Key_F2, "1");
    ASSERT_FALSE(w->EsNuevo);
    escribir(w, 0, "10");
    // Only 10 of the 30 is applied now, so the save asks about the other 20 and the Yes lets it
    // through.
    mensajes.respuestas.push_back(QMessageBox::Yes);
    grabar(w);
    // The old 30 is undone before the new 10 is added: 60 + 10 = 70, where adding on top would
    // give 100. The void then takes the 10 away and leaves 60.
    EXPECT_EQ(balance(1), Dinero(70));

    mensajes.mostrados.clear();
    mensajes.respuestas.push_back(QMessageBox::Yes);
    enfocar(w->dxReferencia);
    sobreGuardada(Qt::Key_F6, "1");
    EXPECT_EQ(balance(1), Dinero(60));
    mensajes.mostrados.clear();
    enfocar(w->dxReferencia);
    sobreGuardada(Qt::Key_F2, "1");
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes "
                                         "nulo!.")});
    EXPECT_TRUE(w->EsNuevo);
}

TEST_P(Debito, SinLaPosicionDiezDelRolEditarYAnularDicenAccesoNegado) {
    TfmNotaDeDebito *w = abrirNota();
    ASSERT_TRUE(w);
    accesoNegadoSinLaPosicion(w, &TfmMain::eVentas, &TfmMain::bVentas, 10);
}

// "Editar" and "Imprimir" of the debit note list the notes with a finder of their own each time,
// also when "Usar último filtro" is chosen after a void kept the shared one; that one stays as it
// was, with its old list.
TEST_P(Debito, EditarEImprimirBuscanConUnBuscadorNuevoCadaVez) {
    TfmNotaDeDebito *w = abrirNota();
    ASSERT_TRUE(w);
    llenar(w, "30", {"30"});
    grabar(w);
    ASSERT_EQ(notas(), 1);
    // F6 with no number: the shared finder lists note 1; the void is declined.
    alDialogo = buscarPorNumero(QString());
    // The No leaves note 1 in force; the F6 is pressed only to have the shared finder created and
    // its list read while there is a single note.
    mensajes.respuestas.push_back(QMessageBox::No);
    enfocar(w->dxReferencia);
    pulsar(Qt::Key_F6);
    QCoreApplication::processEvents();
    ASSERT_TRUE(tdm.FiltroCreado);
    // A QPointer turns null if the finder is destroyed, so the later comparisons also notice a
    // shared finder that was deleted or replaced.
    const QPointer<TfmDlgFiltro> compartido = TfmDlgFiltro::fmDlgFiltro;
    ASSERT_TRUE(compartido);
    ASSERT_EQ(compartido->gridBuscar->model()->rowCount(), 1);
    // The second note makes the lists differ: a fresh search finds two, while the shared finder
    // still holds one.
    llenar(w, "20", {"20"});
    grabar(w);
    ASSERT_EQ(notas(), 2);

    struct Caso {
        Qt::Key tecla;
        const char *accion;
    };
    for (const Caso &c : {Caso{Qt::Key_F2, "Editar"}, Caso{Qt::Key_F9, "Imprimir"}}) {
        SCOPED_TRACE(c.accion);
        // Starting at -1 tells a finder that never opened apart from one that opened with an empty
        // list.
        int listadas = -1;
        const TfmDlgFiltro *buscador = nullptr;
        // Two dialogs pass through here in turn: first the parameters, where the last filter is
        // chosen by a click, then the finder, whose address and row count are noted before
        // buscarPorNumero answers it. Any other dialog is rejected.
        alDialogo = [&](QDialog &d) {
            if (auto *p = qobject_cast<TfmDlgEditarParam *>(&d)) {
                d.show();
                EXPECT_TRUE(activar(d));
                EXPECT_TRUE(p->lblUltFiltro->isVisible());
                QTest::mouseClick(p->lblUltFiltro, Qt::LeftButton, {}, QPoint(8, p->lblUltFiltro->height() / 2));
                return d.result();
            }
            if (auto *f = qobject_cast<TfmDlgFiltro *>(&d)) {
                buscador = f;
                listadas = f->gridBuscar->model()->rowCount();
                return buscarPorNumero(QString())(d);
            }
            return int(QDialog::Rejected);
        };
        enfocar(w->dxReferencia);
        pulsar(c.tecla);
        QCoreApplication::processEvents();
        EXPECT_EQ(listadas, 2);
        // The address is only compared, never dereferenced, since that finder may no longer exist
        // by now.
        EXPECT_NE(buscador, compartido.data());
        EXPECT_EQ(TfmDlgFiltro::fmDlgFiltro, compartido);
        EXPECT_EQ(compartido->gridBuscar->model()->rowCount(), 1);
        // Editing loads a note into the window, so it is cancelled to return to a new one before
        // F9 is tried; the Yes confirms the cancellation.
        if (c.tecla == Qt::Key_F2) {
            EXPECT_FALSE(w->EsNuevo);
            mensajes.respuestas.push_back(QMessageBox::Yes);
            clicEnBarra(w, w->dxCancelar);
        }
    }
}

// The debit note printed again from an empty window by its number, on its copy row on the private
// CUPS-PDF queue: "DEBITO" with its fiscal receipt and legend; nothing goes to the print log.
TEST_P(Debito, F9ReimprimeLaNotaConSuComprobanteEnLaColaSinBitacora) {
    // Where no usable CUPS is found the test is skipped, not failed. The copy is set up for
    // document type 7, the debit note.
    ColaCupsDePrueba cups;
    if (!cups.disponible()) GTEST_SKIP() << ColaCupsDePrueba::sinCups;
    copiaEnCola(cups, 7);
    TfmNotaDeDebito *w = abrirNota();
    ASSERT_TRUE(w);
    llenar(w, "40", {"40"});
    grabar(w);
    ASSERT_EQ(notas(), 1);
    // The job is looked up by its title, so it must be unique and set before F9. It includes the
    // engine's name to keep the runs of the two engines apart.
    w->Salida().titulo = cups.tituloUnico(("debito " + nombreMotor(GetParam())).toUtf8().constData());
    enfocar(w->dxReferencia);
    sobreGuardada(Qt::Key_F9, "1");
    const auto trabajos = cups.esperarTrabajos(w->Salida().titulo, 1);
    // Asserted and not just expected, because the next line reads the first job.
    ASSERT_EQ(trabajos.size(), 1);
    const QString texto = textoPaginaPdf(cups.pdfCompletado(trabajos[0], 1), 1);
    for (const char *t : {"DEBITO", "A010010010300000001", "NOTA DE DEBITO", "HEMOS DEBITADO A:", "Cliente Uno C1",
                          "40.00", "PENDIENTE", "Total No Aplicado:"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM Impresos")).toInt(), 0);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

// Once the customer is taken and the open documents listed, the focus waits in the amount box with
// its text chosen: the amount typed there replaces the 0.00 instead of trailing it (0.00100).
TEST_P(Credito, ElMontoTecleadoTrasElegirElClienteReemplazaElCero) {
    // The keys go straight to the focused box, without escribirMonto, because that helper replaces
    // the text itself and the test would pass even if nothing were selected.
    TfmNotaDeCredito *w = abrirNota();
    ASSERT_TRUE(w);
    elegirCliente(w);
    ASSERT_EQ(QApplication::focusWidget(), w->txtMontoAPagar);
    teclear(QStringLiteral("100"));
    pulsar(Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->txtMontoAPagar->text(), QStringLiteral("100.00"));
    clic(w->sbAuto);
    QCoreApplication::processEvents();
    // Both lines together, 60 and 40, make the 100 typed.
    EXPECT_EQ(w->lblSumAplicado->text(), QStringLiteral("100.00"));
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(en(nota(), "Monto"), Dinero(100));
}
