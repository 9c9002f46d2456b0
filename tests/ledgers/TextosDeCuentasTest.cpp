// The words the receivables and payables windows show, each in its window inside the main window,
// reached with keys and clicks: the payment's row count, the supplier credit note's failed save and
// the refusal of a charge modified below zero.
#include "../core/BuscarPorNumero.h"
#include "CajaCodigo.h"
#include "CajaNumero.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "GrillaLineas.h"
#include "PieDeGrilla.h"
#include "TfmCargoBalanceCxc.h"
#include "TfmNotaDeCreditoSuplidor.h"
#include "TfmReciboDePago.h"
#include "VentanaDeAplicacionDePrueba.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// The payment's fixture, with the rows the note and the charge need too.
class TextosDeCuentas : public ConVentanaDeAplicacion<TfmReciboDePago> {
protected:
    void antesDeEntrar() override {
        registrarVentanas();
        for (const char *sql :
             {"INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, Cuotas) VALUES (1, "
              "'CONT', 'Contado', 0, 1)",
              "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', 'Ana')",
              "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) SELECT 1, 'S1', "
              "'Almacenes Núñez', MIN(IdSuplidorTipo) FROM SuplidoresTipos",
              "UPDATE Documentos SET Numero = 0, Inc = 1 WHERE IdDocumento IN (10, 14, 26)",
              "UPDATE UltimosId SET IdCxpTransaccion = 10"})
            vm().ejecutar(QString::fromUtf8(sql));
        // Two goods receipts of S1 still owed.
        for (int id : {1, 2})
            vm().ejecutar(QStringLiteral("INSERT INTO CxpTransacciones (IdCompania, IdSucursal, IdCxpTransaccion, "
                                         "IdDocumento, IdSuplidor, Numero, Fecha, FechaVencimiento, IdMoneda, Tasa, "
                                         "Monto, TotalDebito, TotalCredito, TotalPagado, Status) VALUES (1, 1, :id, 9, "
                                         "'S1', :n, :f, :f, 'RD', 1, 500, 0, 0, 0, 'A')"),
                          {{"id", id}, {"n", 500 + id}, {"f", QDateTime(QDate(2026, 1, id), QTime(0, 0))}});
        comprobarCuentas();
    }
    template <class V> V *abrir() {
        principal->AbrirVentana(V::IdVentana);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<V *>(marco->widget()) : nullptr;
    }
    // Clicks into the box, types over what it holds and leaves it with Tab.
    void escribir(QWidget *caja, const QString &texto) {
        ASSERT_TRUE(activar(*principal));
        reescribir(caja, texto);
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
    }
    // A key pressed with the focus in `caja`.
    void tecla(QWidget *caja, Qt::Key t) {
        ASSERT_TRUE(activar(*principal));
        clic(caja);
        pulsar(t);
        QCoreApplication::processEvents();
    }
    // The inserts of `tipo` into `tabla` fail on the server.
    void forzarFallo(const char *tabla, int tipo) {
        if (vm().motor() == db::Motor::SQLite) {
            vm().ejecutar(QStringLiteral("CREATE TRIGGER forzar BEFORE INSERT ON %1 WHEN NEW.IdDocumento = %2 BEGIN "
                                         "SELECT RAISE(ABORT, 'forzado'); END")
                              .arg(QLatin1String(tabla))
                              .arg(tipo));
            return;
        }
        vm().ejecutar(QStringLiteral("CREATE FUNCTION forzar() RETURNS trigger AS $$ BEGIN IF NEW.IdDocumento = %1 "
                                     "THEN RAISE EXCEPTION 'forzado'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                          .arg(tipo));
        vm().ejecutar(QStringLiteral("CREATE TRIGGER forzar BEFORE INSERT ON %1 FOR EACH ROW EXECUTE FUNCTION forzar()")
                          .arg(QLatin1String(tabla)));
    }

public:
    // The cases of the table below, each from a window opened afresh.

    // The supplier payment's row count under "Número", once S1's payables are listed.
    QStringList cuentaDelPago() {
        auto *w = abrir<TfmReciboDePago>();
        if (!w) return {QStringLiteral("(sin ventana)")};
        escribir(w->cmbSuplidorCodigo->editor(), QStringLiteral("S1"));
        const int c = w->dxDetalle->indiceCampo(QStringLiteral("Numero"));
        const auto *pie = w->pieDetalle->findChild<QLabel *>(QStringLiteral("lblPie%1").arg(c));
        if (!pie || !pie->isVisible()) return {QStringLiteral("(sin pie)")};
        return {pie->text()};
    }
    // A supplier credit note whose header the server refuses to write.
    QStringList notaQueNoSeGraba() {
        forzarFallo("CxpTransacciones", 14);
        auto *w = abrir<TfmNotaDeCreditoSuplidor>();
        if (!w) return {QStringLiteral("(sin ventana)")};
        escribir(w->cmbContactoCodigo->editor(), QStringLiteral("S1"));
        escribir(w->txtMontoAPagar, QStringLiteral("100"));
        mensajes.mostrados.clear();
        // Yes to leaving the rest open; then the notice, and No to seeing the error.
        mensajes.respuestas = {QMessageBox::Yes};
        tecla(w->dxReferencia, Qt::Key_F12);
        return mensajes.textos();
    }
    // A customer charge of 100.00 saved, loaded again and saved at -50.00.
    QStringList cargoNegativo() {
        auto *w = abrir<TfmCargoBalanceCxc>();
        if (!w) return {QStringLiteral("(sin ventana)")};
        escribir(w->cmbContactoCodigo->editor(), QStringLiteral("C1"));
        escribir(w->cabecera()->txtMonto, QStringLiteral("100"));
        elegirEnLista(*principal, w->cabecera()->cmbTermino, QStringLiteral("Contado"));
        tecla(w->cabecera()->dxReferencia, Qt::Key_F12);
        alDialogo = buscarPorNumero(QStringLiteral("1"));
        tecla(w->cabecera()->dxReferencia, Qt::Key_F2);
        alDialogo = nullptr;
        if (w->EsNuevo) return {QStringLiteral("(no se cargó)")};
        escribir(w->cabecera()->txtMonto, QStringLiteral("-50"));
        mensajes.mostrados.clear();
        tecla(w->cabecera()->dxReferencia, Qt::Key_F12);
        return mensajes.textos();
    }
};
VELMAR_EN_AMBOS_MOTORES(TextosDeCuentas);

} // namespace

TEST_P(TextosDeCuentas, CadaVentanaDiceSusPalabras) {
    const struct {
        const char *caso;
        QStringList (TextosDeCuentas::*hacer)();
        QStringList esperado;
    } casos[] = {
        {"pago: registros listados", &TextosDeCuentas::cuentaDelPago, {QStringLiteral("Reg = 2")}},
        {"nota de crédito: grabación fallida",
         &TextosDeCuentas::notaQueNoSeGraba,
         {QStringLiteral("No se ha aplicado la totalidad del monto, desea dejar el resto como crédito \r\nabierto."),
          QStringLiteral("El proceso no terminó satisfactoriamente."),
          QStringLiteral("El proceso no terminó satisfactoriamente. Ver error?")}},
        {"cargo: modificado a un monto negativo",
         &TextosDeCuentas::cargoNegativo,
         {QStringLiteral("El monto del cargo no puede ser negativo.")}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        mensajes.mostrados.clear();
        EXPECT_EQ((this->*c.hacer)(), c.esperado);
        mensajes.respuestas.clear();
    }
}
