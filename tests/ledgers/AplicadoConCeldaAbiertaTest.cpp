// The settling windows' save (F12) with the amount still being typed in a line's "Aplicado" cell,
// inside the main window, driven by keys: the amount the cell shows is applied and no remainder is
// asked about; a figure that does not read is refused once and nothing is stored.
#include "../core/ConVentanaPrincipal.h"
#include "../core/SerieFiscalDePrueba.h"
#include "CajaCodigo.h"
#include "CajaNumero.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "GrillaLineas.h"
#include "TfmMain.h"
#include "TfmVentanaDeAplicacion.h"
#include "VentanasCuentas.h"
#include "VentanasMaestros.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Saves six settling windows with F12 while the "Aplicado" cell is still being edited, once with a
// readable figure and once with one that must be refused. antesDeEntrar() seeds a customer, a
// supplier and one open document for each, and the test then repeats the same keystrokes per
// window from a table of cases. The runs share one database and one main window, so results are
// measured as the change in aplicado() and documentos() around each save, and each window is
// closed and deleted before the next opens.
class AplicadoConCeldaAbierta : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasCuentas(registro);
        db::Conexion &c = vm();
        c.ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Direccion) VALUES (1, "
                                  "'C1', 'Cliente Uno', 'Calle 1')"));
        // The supplier type is taken from those already in the table, so no type id has to be
        // assumed here.
        c.ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, Direccion, "
                                  "IdSuplidorTipo) SELECT 1, 'S1', 'Almacenes Núñez', 'Calle 2', MIN(IdSuplidorTipo) "
                                  "FROM SuplidoresTipos"));
        // The form of payment that the cases with formaDePago set pick by name.
        c.ejecutar(
            QStringLiteral("INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden) VALUES ('Efectivo', 1, 1)"));
        // Gives these document types a known counter, 0 with step 1, whatever the base data held.
        c.ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 0, Inc = 1 WHERE IdDocumento IN (6, 7, 8, 10, 14, "
                                  "21)"));
        for (const char *tipo : {"03", "04"}) {
            // Inserted only when absent, since the base data may already hold the type and a
            // second row would be a duplicate.
            c.ejecutar(QStringLiteral("INSERT INTO ncf_TiposCF (IdCompania, TipoCF, TipoCFNombre) SELECT 1, :t, :n "
                                      "WHERE NOT EXISTS (SELECT 1 FROM ncf_TiposCF WHERE IdCompania = 1 AND TipoCF = "
                                      ":t)"),
                       {{"t", QString::fromLatin1(tipo)}, {"n", QStringLiteral("Nota %1").arg(QLatin1String(tipo))}});
            // A range of 1 to 90,000,000 with nothing used yet, so the saves below cannot exhaust
            // it.
            c.ejecutar(QStringLiteral("INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, "
                                      "Hasta, Numero, Minimo, ProximoDesde, ProximoHasta) VALUES (1, 'A', '01', "
                                      "'001', '001', :t, 1, 90000000, 0, 0, 0, 0)"),
                       {{"t", QString::fromLatin1(tipo)}});
        }
        // Invoice 101 of C1, 1,000.00 open, with its receivable row under the same id.
        c.ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                  "Numero, IdContacto, Status) VALUES (1, 1, 4, 1, 101, 'C1', 'A')"));
        c.ejecutar(
            QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, "
                           "IdDocumento, IdCliente, Numero, strNumero, Fecha, FechaVencimiento, IdMoneda, "
                           "Tasa, Monto, TotalDebito, TotalCredito, TotalPagado, Status, IdSucursalLink, "
                           "IdDocumentoLink, IdTransaccionLink) VALUES (1, 1, 1, 4, 'C1', 101, '101', :f, :v, "
                           "'RD', 1, 1000, 0, 0, 0, 'A', 1, 4, 1)"),
            {{"f", QDateTime(QDate(2026, 1, 5), QTime(0, 0))}, {"v", QDateTime(QDate(2026, 2, 5), QTime(0, 0))}});
        // Goods receipt 501 of S1, 1,000.00 open.
        c.ejecutar(
            QStringLiteral("INSERT INTO CxpTransacciones (IdCompania, IdSucursal, IdCxpTransaccion, "
                           "IdDocumento, IdSuplidor, Numero, strNumero, Fecha, FechaVencimiento, IdMoneda, "
                           "Tasa, Monto, TotalDebito, TotalCredito, TotalPagado, Status) VALUES (1, 1, 1, 9, "
                           "'S1', 501, 'RM-501', :f, :v, 'RD', 1, 1000, 0, 0, 0, 'A')"),
            {{"f", QDateTime(QDate(2026, 1, 5), QTime(0, 0))}, {"v", QDateTime(QDate(2026, 2, 5), QTime(0, 0))}});
        // The last used ids are moved to 20, past the documents seeded with id 1. New documents
        // then cannot collide with those, and documentos() can tell them apart by id > 1.
        c.ejecutar(QStringLiteral("UPDATE UltimosId SET IdCxcTransaccion = 20, IdCxcTransaccionDetalle = 20, "
                                  "IdCxpTransaccion = 20"));
    }
    // The fiscal series goes into the session before the window opens. The result is null when the
    // active window is not a settling window, which the caller asserts on.
    TfmVentanaDeAplicacion *abrir(int id) {
        conSerieFiscal(tdm.Sesion);
        principal->AbrirVentana(id);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<TfmVentanaDeAplicacion *>(marco->widget()) : nullptr;
    }
    // Handling one event can post another, so a single pass may leave work pending; three passes
    // let such chains settle.
    static void esperar() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    void enfocar(QWidget *w) {
        ASSERT_TRUE(activar(*principal));
        clic(w);
    }
    // What the documents of that ledger applied, all of them.
    Dinero aplicado(const char *libro) {
        // A table name cannot be a bound parameter, so the ledger prefix is put into the text:
        // "Cxc" gives CxcTransaccionesDetalle. COALESCE turns the NULL sum of an empty table into
        // 0.
        return Dinero::desdeVariant(vm().valor(
            QStringLiteral("SELECT COALESCE(SUM(Aplicado), 0) FROM %1TransaccionesDetalle").arg(QLatin1String(libro))));
    }
    // The documents of that ledger past the invoice the fixture wrote.
    int documentos(const char *libro) {
        // The one argument fills both places: "Cxp" gives CxpTransacciones and IdCxpTransaccion.
        return vm()
            .valor(QStringLiteral("SELECT COUNT(*) FROM %1Transacciones WHERE Id%1Transaccion > 1")
                       .arg(QLatin1String(libro)))
            .toInt();
    }
};
VELMAR_EN_AMBOS_MOTORES(AplicadoConCeldaAbierta);

// One window to try: its id, the contact code to type and the table prefix of its ledger, followed
// by the two steps in which the windows differ.
struct Caso {
    int ventana;
    const char *contacto, *libro;
    bool formaDePago, porNumero; // the payment form picked; the invoice named by its number first
};

} // namespace

// The amount received (300), then "Aplicado" of the invoice's line clicked, the figure typed and F12
// at once.
TEST_P(AplicadoConCeldaAbierta, F12AplicaLoQueMuestraLaCeldaYNoPreguntaPorElResto) {
    // Only 209 and 106 have a payment form picked, and only 214 needs the invoice number typed; in
    // the others the lines are expected once the contact is chosen.
    const Caso casos[] = {
        {209, "C1", "Cxc", true, false},  {106, "S1", "Cxp", true, false}, {210, "C1", "Cxc", false, false},
        {211, "C1", "Cxc", false, false}, {214, "C1", "Cxc", false, true}, {107, "S1", "Cxp", false, false},
    };
    for (const Caso &caso : casos)
        for (const char *tecleado : {"300", "58,50"}) {
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(caso.ventana).arg(QLatin1String(tecleado)).toStdString());
            mensajes.mostrados.clear();
            TfmVentanaDeAplicacion *w = abrir(caso.ventana);
            ASSERT_TRUE(w);
            // Earlier turns leave their documents behind, so both figures are taken now and only
            // the difference is judged.
            const Dinero antes = aplicado(caso.libro);
            const int hechos = documentos(caso.libro);
            enfocar(w->cmbContactoCodigo->editor());
            teclear(QString::fromLatin1(caso.contacto));
            // Leaving the field with Tab is what makes the window take the contact and bring its
            // open documents.
            pulsar(Qt::Key_Tab);
            esperar();
            reescribir(w->txtMontoAPagar, QStringLiteral("300"));
            pulsar(Qt::Key_Tab);
            esperar();
            if (caso.formaDePago) elegirEnLista(*principal, w->cmbFormaDePago, QStringLiteral("Efectivo"));
            // Looked up by field name, because the windows need not have the column in the same
            // place.
            const int aplicadoEn = w->dxDetalle->indiceCampo(QStringLiteral("Aplicado"));
            if (caso.porNumero) {
                ASSERT_TRUE(activar(*principal));
                // The line break acts as Enter: it ends the cell, so that the window looks up
                // invoice 101 and fills the line.
                escribirEnCelda(*w->gridDetalle, 0, w->dxDetalle->indiceCampo(QStringLiteral("Numero")),
                                QStringLiteral("101\n"));
                esperar();
            }
            ASSERT_GE(w->dxDetalle->filasLeidas(), 1);
            // Nothing may have been said up to here, so that a message found after F12 can only
            // come from the save.
            ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
            ASSERT_TRUE(activar(*principal));
            // There is no line break this time, so the cell's editor is still open when F12
            // arrives. That is the state under test: the save has to take the figure from the
            // editor first.
            escribirEnCelda(*w->gridDetalle, 0, aplicadoEn, QString::fromLatin1(tecleado));
            pulsar(Qt::Key_F12);
            esperar();
            if (QLatin1String(tecleado) == u"300") {
                EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
                EXPECT_EQ(aplicado(caso.libro) - antes, Dinero(300));
                EXPECT_EQ(documentos(caso.libro), hechos + 1);
            } else {
                // Comparing the whole list proves a single refusal, with no question about the
                // remainder after it.
                EXPECT_EQ(mensajes.textos(),
                          QStringList{QStringLiteral("El valor \"58,50\" no es válido para el campo Aplicado.")});
                EXPECT_EQ(aplicado(caso.libro), antes);
                EXPECT_EQ(documentos(caso.libro), hechos);
            }
            // Answers Yes in advance to a question the window may ask on closing, since the
            // refused figure leaves it with unsaved work.
            mensajes.respuestas = {QMessageBox::Yes};
            w->parentWidget()->close();
            esperar();
            // processEvents() alone does not necessarily carry out a deferred delete, so it is
            // forced here; otherwise the closed window could linger into the next turn.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            // An answer nobody asked for must not be left to reply to a question in the next turn.
            mensajes.respuestas.clear();
        }
}
