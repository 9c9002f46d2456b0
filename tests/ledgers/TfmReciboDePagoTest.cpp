// The supplier payment inside the main window, opened by the dispatcher and used with keys and
// clicks: what it lists, the order of its checks, and the payables after a save, a modify and a void.
#include "TfmReciboDePago.h"
#include "../core/BuscarPorNumero.h"
#include "CajaCodigo.h"
#include "CajaNumero.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "ComprobarInvariantes.h"
#include "GrillaLineas.h"
#include "TfmMain.h"
#include "VentanaDeAplicacionDePrueba.h"
#include "VentanasCuentas.h"
#include "VentanasMaestros.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlRecord>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class Pago : public ConVentanaDeAplicacion<TfmReciboDePago> {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasCuentas(registro);
        vm().ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, Direccion, "
                                     "IdSuplidorTipo) SELECT 1, 'S1', 'Almacenes Núñez', 'Calle 2', "
                                     "MIN(IdSuplidorTipo) FROM SuplidoresTipos"));
        vm().ejecutar(QStringLiteral("INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden) VALUES ('Efectivo', 1, "
                                     "1), ('Cheque', 0, 2)"));
        vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 0, Inc = 1 WHERE IdDocumento = 10"));
        // Two goods receipts, the first due first; then a supplier debit note, and a payment, a
        // supplier debit and a credit note of the supplier with an open balance of their own.
        abierto(1, 9, 501, QDate(2026, 1, 5), 2000);
        abierto(2, 9, 502, QDate(2026, 2, 5), 800);
        abierto(3, 11, 503, QDate(2026, 3, 5), 50);
        abierto(4, 10, 504, QDate(2026, 1, 1), 300);
        abierto(5, 13, 505, QDate(2026, 1, 2), 300);
        abierto(6, 14, 506, QDate(2026, 1, 3), 300);
        vm().ejecutar(QStringLiteral("UPDATE UltimosId SET IdCxpTransaccion = 10"));
        comprobarCuentas();
    }
    // An open payable of supplier S1 of the session branch.
    void abierto(int id, int tipo, int numero, const QDate &vence, int monto, const char *moneda = "RD") {
        vm().ejecutar(QStringLiteral("INSERT INTO CxpTransacciones (IdCompania, IdSucursal, IdCxpTransaccion, "
                                     "IdDocumento, IdSuplidor, Numero, strNumero, Fecha, FechaVencimiento, IdMoneda, "
                                     "Tasa, Monto, TotalDebito, TotalCredito, TotalPagado, Status) VALUES (1, 1, :id, "
                                     ":t, 'S1', :n, :sn, :f, :v, :m, 1, :monto, 0, 0, 0, 'A')"),
                      {{"id", id},
                       {"m", QString::fromLatin1(moneda)},
                       {"t", tipo},
                       {"n", numero},
                       {"sn", QStringLiteral("RM-%1").arg(numero)},
                       {"f", QDateTime(vence.addDays(-30), QTime(0, 0))},
                       {"v", QDateTime(vence, QTime(0, 0))},
                       {"monto", Dinero(monto)}});
    }
    // F12; the question on an amount not applied in full, when it comes, answered "Yes"; nothing else.
    void grabarConResto(TfmReciboDePago *w) {
        mensajes.respuestas.push_back(QMessageBox::Yes);
        grabar(w);
        for (const QString &t : mensajes.textos())
            EXPECT_EQ(t, QStringLiteral("No se ha aplicado la totalidad del monto, desea dejar el resto como Pago "
                                        "\r\nabierto."));
        mensajes.mostrados.clear();
        mensajes.respuestas.clear();
    }
    void elegirSuplidor(TfmReciboDePago *w) {
        enfocar(w->cmbSuplidorCodigo->editor());
        teclear(QStringLiteral("S1"));
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    // One cell of a line typed and posted with Enter.
    void escribir(TfmReciboDePago *w, int fila, const char *campo, const char *valor) {
        ASSERT_TRUE(activar(*principal));
        escribirEnCelda(*w->gridDetalle, fila, columna(w, campo), QString::fromLatin1(valor));
        pulsar(Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    // Supplier S1, the amount, what each line applies, and the payment form (none when empty).
    void llenar(TfmReciboDePago *w, const char *monto, std::vector<const char *> aplicados, const char *forma) {
        elegirSuplidor(w);
        ASSERT_EQ(w->dxDetalle->filasLeidas(), 3);
        reescribir(w->txtMontoAPagar, QString::fromLatin1(monto));
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
        for (size_t i = 0; i < aplicados.size(); ++i)
            escribir(w, int(i), "Aplicado", aplicados[i]);
        if (*forma) elegir(w->cmbFormaDePago, QString::fromLatin1(forma));
    }
    QSqlRecord fila(int id) {
        return *vm().primeraFila(
            QStringLiteral("SELECT * FROM CxpTransacciones WHERE IdCompania = 1 AND IdCxpTransaccion = :i"),
            {{"i", id}});
    }
    Dinero en(int id, const char *columna) { return Dinero::desdeVariant(fila(id).value(columna)); }
    QSqlRecord pago() {
        return *vm().primeraFila(QStringLiteral("SELECT * FROM CxpTransacciones WHERE Numero = 1 AND "
                                                "IdDocumento = 10"));
    }
    int pagos() {
        return vm().valor(QStringLiteral("SELECT COUNT(*) FROM CxpTransacciones WHERE IdDocumento = 10")).toInt() - 1;
    }
    int numeroTomado() {
        return vm()
            .valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                  "IdDocumento = 10"))
            .toInt();
    }
    int ultimoId() {
        return vm()
            .valor(QStringLiteral("SELECT IdCxpTransaccion FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1"))
            .toInt();
    }
};
VELMAR_EN_AMBOS_MOTORES(Pago);

} // namespace

TEST_P(Pago, LosPagosYLasNotasDelSuplidorNuncaSeListanComoAbiertos) {
    TfmReciboDePago *w = abrir();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Recibo de Pago"));
    EXPECT_EQ(w->lblTitulo->text(), QStringLiteral("RECIBO DE PAGO"));
    EXPECT_EQ(w->IdDocumento, 10);
    elegirSuplidor(w);
    EXPECT_EQ(w->txtSuplidorNombre->texto(), QStringLiteral("Almacenes Núñez"));
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("IdSuplidor")).toString(), QStringLiteral("S1"));
    // Documents 10, 13 and 14 are left out even though each has a balance and an earlier due date.
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 3);
    const int numeros[] = {501, 502, 503};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(w->dxDetalle->valorFila(i, columna(w, "Numero")).toInt(), numeros[i]);
    EXPECT_EQ(enLinea(w, 0, "Balance"), Dinero(2000));
    EXPECT_EQ(w->lblBalanceSuplidor->text(), QStringLiteral("2,850.00"));
    EXPECT_FALSE(w->cmbSuplidorCodigo->isEnabled());
    EXPECT_EQ(QApplication::focusWidget(), w->txtMontoAPagar);
    EXPECT_TRUE(mensajes.textos().isEmpty());
}

TEST_P(Pago, LaMonedaDelSuplidorSigueALaListaYFaltanCajaTasaEscritaYCorreo) {
    vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, "
                                 "'US', 'Dólar', 0.02)"));
    vm().ejecutar(QStringLiteral("UPDATE Suplidores SET IdMoneda = 'US' WHERE IdSuplidor = 'S1'"));
    TfmReciboDePago *w = abrir();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->cmbCaja->isVisible());
    EXPECT_FALSE(w->txtTasa->isEnabled());
    EXPECT_TRUE(w->cmbFormaDePago->isVisible());
    EXPECT_FALSE(w->dxBarMenu->actions().contains(w->dxEmail));
    EXPECT_EQ(w->dxDescuento->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_D));
    EXPECT_EQ(w->gridDetalle->model()->headerData(columna(w, "Saldo"), Qt::Horizontal).toString(),
              QStringLiteral("Pago"));
    // The rows are read in pesos, then the supplier's dollars convert them.
    elegirSuplidor(w);
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 3);
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("IdMoneda")).toString(), QStringLiteral("US"));
    EXPECT_EQ(w->lblTasa->text(), QStringLiteral("50.00 x 1"));
    EXPECT_EQ(enLinea(w, 0, "Balance"), Dinero(2000));
    EXPECT_EQ(enLinea(w, 0, "BalanceConv"), Dinero(40));
    EXPECT_EQ(w->lblBalanceSuplidor->text(), QStringLiteral("57.00"));
    EXPECT_FALSE(w->lblComentarioCxc->isVisible());
    EXPECT_TRUE(mensajes.textos().isEmpty());
}

TEST_P(Pago, LasComprobacionesVanEnSuOrdenYNingunaGrabaNada) {
    const QString resto =
        QStringLiteral("No se ha aplicado la totalidad del monto, desea dejar el resto como Pago \r\nabierto.");
    const QString sinForma = QStringLiteral("Espeficique la forma de pago");
    struct Caso {
        const char *monto;
        std::vector<const char *> aplicados;
        const char *forma;
        QMessageBox::StandardButton respuesta;
        QStringList mensajes;
    };
    const Caso casos[] = {
        // Nothing applied and no form: the remainder question comes before the form.
        {"500", {}, "", QMessageBox::Yes, {resto, sinForma}},
        {"500", {}, "", QMessageBox::No, {resto}},
        {"0", {}, "", QMessageBox::Yes, {QStringLiteral("El monto debe ser mayor que cero.")}},
        {"500",
         {"600"},
         "Efectivo",
         QMessageBox::Yes,
         {QStringLiteral("El monto aplicado no puede ser mayor al monto "
                         "del Pago.")}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mensajes.join(u'|').toStdString());
        TfmReciboDePago *w = abrir();
        ASSERT_TRUE(w);
        llenar(w, c.monto, c.aplicados, c.forma);
        mensajes.mostrados.clear();
        mensajes.respuestas.push_back(c.respuesta);
        grabar(w);
        EXPECT_EQ(mensajes.textos(), c.mensajes);
        EXPECT_EQ(pagos(), 0);
        EXPECT_EQ(numeroTomado(), 0);
        EXPECT_EQ(ultimoId(), 10);
        EXPECT_EQ(en(1, "TotalPagado"), Dinero(0));
        // The payment stays in the window for correction.
        EXPECT_EQ(w->dxDetalle->filasLeidas(), 3);
        mensajes.respuestas.clear();
        mensajes.respuestas.push_back(QMessageBox::Yes);
        cerrar(w);
    }
}

TEST_P(Pago, AnularUnPagoDeMilConVeinteDeDescuentoDevuelveNovecientosOchentaYVeinte) {
    tdm.Sesion.DescuentoPorPct = false;
    TfmReciboDePago *w = abrir();
    ASSERT_TRUE(w);
    // The discount is offered to every role, as an amount without DescuentoPorPct.
    EXPECT_TRUE(w->dxDescuento->isVisible());
    llenar(w, "1000", {"1000"}, "Efectivo");
    escribir(w, 0, "Descuento", "20");
    EXPECT_EQ(enLinea(w, 0, "Saldo"), Dinero(980));
    EXPECT_EQ(w->lblTotalSaldo->text(), QStringLiteral("980.00"));
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    ASSERT_EQ(pagos(), 1);
    const QSqlRecord p = pago();
    EXPECT_EQ(Dinero::desdeVariant(p.value("Monto")), Dinero(1000));
    EXPECT_EQ(Dinero::desdeVariant(p.value("TotalDescuento")), Dinero(20));
    EXPECT_EQ(p.value("IdSuplidor").toString(), QStringLiteral("S1"));
    EXPECT_EQ(p.value("FormaDePago").toString(), QStringLiteral("Efectivo"));
    EXPECT_EQ(p.value("Status").toString(), QStringLiteral("A"));
    EXPECT_EQ(en(1, "TotalPagado"), Dinero(980));
    EXPECT_EQ(en(1, "TotalCredito"), Dinero(20));
    EXPECT_EQ(numeroTomado(), 1);
    EXPECT_EQ(w->dxDetalle->filasLeidas(), 0);

    // F6 on payment 1: the goods receipt loses 980.00 paid and 20.00 credited.
    alDialogo = buscarPorNumero(QStringLiteral("1"));
    mensajes.respuestas.push_back(QMessageBox::Yes);
    enfocar(w->dxReferencia);
    pulsar(Qt::Key_F6);
    QCoreApplication::processEvents();
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Seguro desea anular este documento?")});
    EXPECT_EQ(en(1, "TotalPagado"), Dinero(0));
    EXPECT_EQ(en(1, "TotalCredito"), Dinero(0));
    EXPECT_EQ(pago().value("Status").toString(), QStringLiteral("N"));
    EXPECT_EQ(pago().value("Referencia").toString(), QStringLiteral("Nulo"));
}

// Ctrl+D with a text that is no number leaves the line's discount as it was, whichever button
// closed the dialog, and the save stores that discount.
TEST_P(Pago, UnDescuentoQueNoEsNumeroDejaLaLineaComoEstabaYLoDice) {
    tdm.Sesion.DescuentoPorPct = false;
    TfmReciboDePago *w = abrir();
    ASSERT_TRUE(w);
    llenar(w, "1000", {"1000"}, "Efectivo");
    escribir(w, 0, "Descuento", "20");
    descuentoNoLeidoDejaLaLinea(w, Qt::Key_D, 0);
    EXPECT_EQ(enLinea(w, 0, "Descuento"), Dinero(20));
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    ASSERT_EQ(pagos(), 1);
    EXPECT_EQ(Dinero::desdeVariant(pago().value("TotalDescuento")), Dinero(20));
    EXPECT_EQ(en(1, "TotalCredito"), Dinero(20));
}

TEST_P(Pago, ModificarMueveLoAplicadoYConservaLaFormaDePagoGuardada) {
    TfmReciboDePago *w = abrir();
    ASSERT_TRUE(w);
    llenar(w, "600", {"600"}, "Efectivo");
    grabar(w);
    ASSERT_EQ(pagos(), 1);
    ASSERT_EQ(en(1, "TotalPagado"), Dinero(600));

    alDialogo = buscarPorNumero(QStringLiteral("1"));
    enfocar(w->dxReferencia);
    pulsar(Qt::Key_F2);
    QCoreApplication::processEvents();
    ASSERT_FALSE(w->EsNuevo);
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 3);
    EXPECT_EQ(enLinea(w, 0, "Aplicado"), Dinero(600));
    ASSERT_TRUE(activar(*principal));
    escribir(w, 0, "Aplicado", "0");
    escribir(w, 1, "Aplicado", "600");
    elegir(w->cmbFormaDePago, QStringLiteral("Cheque"));
    grabar(w);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(pagos(), 1);
    EXPECT_EQ(en(1, "TotalPagado"), Dinero(0));
    EXPECT_EQ(en(2, "TotalPagado"), Dinero(600));
    EXPECT_EQ(pago().value("FormaDePago").toString(), QStringLiteral("Efectivo"));
}

TEST_P(Pago, UnBalanceQueOtraEstacionSaldoDeshaceTodoElPago) {
    TfmReciboDePago *w = abrir();
    ASSERT_TRUE(w);
    llenar(w, "1400", {"1000", "400"}, "Efectivo");
    // Meanwhile the second goods receipt is settled elsewhere: its line may no longer apply 400.00.
    vm().ejecutar(QStringLiteral("UPDATE CxpTransacciones SET TotalPagado = 700 WHERE IdCxpTransaccion = 2"));
    grabar(w);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("El saldo no puede ser mayor al balance.")});
    EXPECT_EQ(pagos(), 0);
    EXPECT_EQ(numeroTomado(), 0);
    EXPECT_EQ(ultimoId(), 10);
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM CxpTransaccionesDetalle")).toInt(), 0);
    EXPECT_EQ(en(1, "TotalPagado"), Dinero(0));
    EXPECT_EQ(en(2, "TotalPagado"), Dinero(700));
    EXPECT_EQ(enLinea(w, 1, "Aplicado"), Dinero(400));
    vm().ejecutar(QStringLiteral("UPDATE CxpTransacciones SET TotalPagado = 0 WHERE IdCxpTransaccion = 2"));
}

TEST_P(Pago, SinLaPosicionCincoDeComprasEditarYAnularDicenAccesoNegadoAntesDeCualquierDialogo) {
    TfmReciboDePago *w = abrir();
    ASSERT_TRUE(w);
    // The sales rights count for nothing here.
    principal->eVentas = principal->bVentas = QString(20, u'0');
    accesoNegadoSinLaPosicion(w, &TfmMain::eCompras, &TfmMain::bCompras, TfmReciboDePago::PosicionDerechos);
}

// A dollar payment at each rate paying a 2,000.00 peso receipt's balance as it is shown (34.19 for the
// 34.188 of 1 / 58.5: the whole balance is applied and the clerk keeps the rest as an open payment): saved,
// loaded, every box of the header tabbed through, saved again: every stored amount, the rate and what
// the receipt was paid as they were; voided: the receipt back at 2,000.00.
// A peso payment of 585.00 paying US 10.00 of a US 20.00 goods receipt at 1 / 58.5; the dollar moves
// to 1 / 60; the payment loaded, every box tabbed through and saved again: the line the clerk left as
// it was puts back on the payable the US 10.00 it paid, at the rate it was made with, not 9.75.
TEST_P(Pago, UnaLineaSinCambiosSeGrabaOtraVezConLaTasaConQueSeHizo) {
    vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, "
                                 "'US', 'Dólar', :t)"),
                  {{"t", 1 / 58.5}});
    abierto(7, 9, 507, QDate(2026, 4, 5), 20, "US");
    TfmReciboDePago *w = abrir();
    ASSERT_TRUE(w);
    elegirSuplidor(w);
    const int linea = lineaDeNumero(w, 507);
    ASSERT_GE(linea, 0);
    EXPECT_EQ(w->gridDetalle->model()->index(linea, columna(w, "BalanceConv")).data().toString(),
              QStringLiteral("1,170.00"));
    reescribir(w->txtMontoAPagar, QStringLiteral("585"));
    pulsar(Qt::Key_Tab);
    QCoreApplication::processEvents();
    escribir(w, linea, "Aplicado", "585");
    elegir(w->cmbFormaDePago, QStringLiteral("Efectivo"));
    grabarConResto(w);
    const QStringList antes = guardado(libroCxp(), 10, 1, 7);
    ASSERT_EQ(antes.last(), QStringLiteral("10.0000"));

    vm().modificar(QStringLiteral("UPDATE Monedas SET TasaActual = :t WHERE IdMoneda = 'US'"), {{"t", 1 / 60.0}});
    ASSERT_NO_FATAL_FAILURE(cargarYRecorrer(w, 1));
    grabarConResto(w);
    EXPECT_EQ(guardado(libroCxp(), 10, 1, 7), antes);
    EXPECT_DOUBLE_EQ(tasaDeLaFila(libroCxp(), 10, 1), 1 / 58.5);
    EXPECT_EQ(en(7, "TotalPagado"), Dinero(10));
}

TEST_P(Pago, AcadaTasaGrabarCargarRecorrerGrabarYAnularDejaCadaMontoComoEra) {
    vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, "
                                 "'US', 'Dólar', 0.02)"));
    vm().ejecutar(QStringLiteral("UPDATE Suplidores SET IdMoneda = 'US' WHERE IdSuplidor = 'S1'"));
    const double tasas[] = {1 / 58.5, 0.017, 57.35, 58.9131};
    TfmReciboDePago *w = abrir();
    ASSERT_TRUE(w);
    int numero = 0;
    for (const double tasa : tasas) {
        SCOPED_TRACE(tasa);
        vm().modificar(QStringLiteral("UPDATE Monedas SET TasaActual = :t WHERE IdMoneda = 'US'"), {{"t", tasa}});
        elegirSuplidor(w);
        ASSERT_EQ(w->dxDetalle->filasLeidas(), 3);
        EXPECT_EQ(w->txtTasa->text(), QString::number(tasa, 'g', 10));
        const QString balance1 =
            w->gridDetalle->model()->index(0, columna(w, "BalanceConv")).data(Qt::DisplayRole).toString();
        reescribir(w->txtMontoAPagar, balance1);
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
        escribir(w, 0, "Aplicado", balance1.toLatin1().constData());
        elegir(w->cmbFormaDePago, QStringLiteral("Efectivo"));
        grabarConResto(w);
        ++numero;
        const QStringList antes = guardado(libroCxp(), 10, numero, 1);
        EXPECT_EQ(antes[0], QString::number(tasa, 'g', 15));

        ASSERT_NO_FATAL_FAILURE(cargarYRecorrer(w, numero));
        grabarConResto(w);
        EXPECT_EQ(guardado(libroCxp(), 10, numero, 1), antes);

        alDialogo = buscarPorNumero(QString::number(numero));
        mensajes.respuestas.push_back(QMessageBox::Yes);
        enfocar(w->dxReferencia);
        pulsar(Qt::Key_F6);
        QCoreApplication::processEvents();
        EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Seguro desea anular este documento?")});
        mensajes.mostrados.clear();
        EXPECT_EQ(en(1, "TotalPagado"), Dinero());
        EXPECT_EQ(en(1, "TotalCredito"), Dinero());
    }
}

// A balance typed as the grid shows it, at the branch's 2, 3 and 4 value decimals: a peso payment to
// a US 20.99 goods receipt at 1 / 58.5 (balance 1,227.915, shown "1,227.92", "1,227.915",
// "1,227.9150"), and to a peso goods receipt of 100.125. Nothing is asked, the amount is stored as
// typed, the payment applies all it holds and the goods receipt owes nothing.
TEST_P(Pago, ElBalanceTecleadoComoSeMuestraSaldaLaCuentaYNoQuedaRestoPorPreguntar) {
    vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, "
                                 "'US', 'Dólar', :t)"),
                  {{"t", 1 / 58.5}});
    struct Caso {
        int decimales;
        const char *moneda, *cuenta, *mostrado, *tecleado;
    };
    const Caso casos[] = {{2, "US", "20.99", "1,227.92", "1227.92"},
                          {3, "US", "20.99", "1,227.915", "1227.915"},
                          {4, "US", "20.99", "1,227.9150", "1227.9150"},
                          {3, "RD", "100.125", "100.125", "100.125"}};
    int numero = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.mostrado);
        tdm.Sesion.DecimalesEnValores = c.decimales;
        const int id = 7 + numero;
        abierto(id, 9, 507 + numero, QDate(2026, 4, 5), 0, c.moneda);
        vm().modificar(QStringLiteral("UPDATE CxpTransacciones SET Monto = :m WHERE IdCxpTransaccion = :i"),
                       {{"m", Dinero::desdeTexto(QLatin1String(c.cuenta)).value()}, {"i", id}});
        TfmReciboDePago *w = abrir();
        ASSERT_TRUE(w);
        elegirSuplidor(w);
        const int linea = lineaDeNumero(w, 507 + numero);
        ASSERT_GE(linea, 0);
        EXPECT_EQ(w->gridDetalle->model()->index(linea, columna(w, "BalanceConv")).data().toString(),
                  QLatin1String(c.mostrado));
        reescribir(w->txtMontoAPagar, QLatin1String(c.tecleado));
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
        escribir(w, linea, "Aplicado", c.tecleado);
        elegir(w->cmbFormaDePago, QStringLiteral("Efectivo"));
        grabar(w);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        mensajes.mostrados.clear();
        ASSERT_EQ(pagos(), ++numero);
        const QString tecleado = Dinero::desdeTexto(QLatin1String(c.tecleado))->aTexto(4);
        const QString cuenta = Dinero::desdeTexto(QLatin1String(c.cuenta))->aTexto(4);
        // Monto, TotalPagado, Aplicado, Descuento, SaldoFila, DescuentoFila, and the goods receipt's TotalPagado.
        EXPECT_EQ(guardado(libroCxp(), 10, numero, id).mid(2),
                  (QStringList{tecleado, tecleado, tecleado, "0.0000", cuenta, "0.0000", cuenta}));
        EXPECT_EQ(en(id, "Monto") - en(id, "TotalPagado") - en(id, "TotalCredito"), Dinero());
        cerrar(w);
    }
}
