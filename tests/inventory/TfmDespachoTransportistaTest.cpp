// The carrier dispatch window inside the main window, used with keys and clicks: the checks of
// "Agregar" in their order, the save behind its question, the print after the save with the delivery
// forms' question, and a saved dispatch changed to another carrier that prints that carrier's name.
#include "TfmDespachoTransportista.h"
#include "../core/ConVentanaPrincipal.h"
#include "BuscarPorNumero.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "FacturasDeDespacho.h"
#include "SalidaGrabada.h"
#include "TfmMain.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"

#include <QDate>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// The expected text of the message that closes a first F9 when the delivery forms are declined. It
// is compared whole, so the \r\n inside it has to match the window's text byte for byte.
const QString noImpreso = QStringLiteral(
    "No fue posible imprimir este documento,\r\npero el mismo fue aplicado satisfactoriamente!. Ver error?");

// Each test drives the real window through this fixture: `abrir` opens it, `agregar` types invoice
// numbers, `tecla` presses a shortcut with its answers queued, and `contar` reads the tables
// through `vm()` to see what was written. Both input helpers clear the recorded messages first, so
// the list they return belongs to that one action.
class DespachoTransportistaVentana : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasInventario(registro);
        // The print test looks for this customer on the sheet as "COLMADO ANA - Calle 1": the name
        // in capitals, the address as stored. Changing either value here breaks that check.
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Direccion) VALUES "
                                     "(1, 'C1', 'Colmado Ana', 'Calle 1')"));
        // 101 verified, 102 not yet, 103 dispatched already, 104 verified and voided since; 41 and
        // 42 verified.
        sembrarDespachos(vm(), {{9101, 101, "Ana", "", "A"},
                                {9102, 102, "", "", "A"},
                                {9103, 103, "Ana", "Luis", "A"},
                                {9104, 104, "Ana", "", "N"},
                                {9041, 41, "Ana", "", "A"},
                                {9042, 42, "Ana", "", "A"}});
    }
    // Three rounds instead of one, so that events posted while one round is handled are dealt with
    // in the next, before the test looks at the window.
    static void esperar() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Gives null when no subwindow is active or the active one holds another kind of widget, so
    // callers assert the pointer before using it. The frame holds the widget; the tests do not
    // delete it.
    TfmDespachoTransportista *abrir() {
        principal->AbrirVentana(219);
        esperar();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return qobject_cast<TfmDespachoTransportista *>(marco ? marco->widget() : nullptr);
    }
    // The invoice number typed over the box, then Enter; the messages it gave.
    QStringList agregar(TfmDespachoTransportista *w, const QString &numero) {
        mensajes.mostrados.clear();
        EXPECT_TRUE(activar(*principal));
        reescribir(w->txtNumero, numero);
        // Typing an empty text replaces nothing, so the Delete key has to remove what the box
        // still holds before Enter is pressed.
        if (numero.isEmpty()) pulsar(Qt::Key_Delete);
        pulsar(Qt::Key_Return);
        esperar();
        return mensajes.textos();
    }
    // Presses a shortcut from the number box and returns the texts of the messages it raised, in
    // order. `r` holds the answers in the order the messages are expected, so {Yes, Ok, No, No}
    // serves four of them; an empty list is for a key that should ask nothing.
    QStringList tecla(TfmDespachoTransportista *w, Qt::Key t, std::initializer_list<QMessageBox::StandardButton> r) {
        mensajes.mostrados.clear();
        // Assigning replaces the whole queue, so an answer left unused by an earlier key cannot
        // reply to a question of this one.
        mensajes.respuestas.assign(r.begin(), r.end());
        EXPECT_TRUE(activar(*principal));
        // The click puts the focus inside the dispatch window, so the key starts from there and
        // not from whichever widget the previous step left focused.
        clic(w->txtNumero);
        pulsar(t);
        esperar();
        return mensajes.textos();
    }
    int contar(const char *sql) { return vm().valor(QString::fromLatin1(sql)).toInt(); }
};

} // namespace

// The refusals are provoked one at a time, each with the earlier conditions already met, so the
// message that appears shows which check comes first. The one accepted invoice is then used for
// the No and the Yes of the save.
TEST_P(DespachoTransportistaVentana, AgregarConSusAvisosYGrabarTrasLaPregunta) {
    TfmDespachoTransportista *w = abrir();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lblNumero->text().toInt(), 8) << "Numero + 1, whatever Inc says";
    // With nothing listed the save stops before its question, so no answer is queued.
    EXPECT_EQ(tecla(w, Qt::Key_F12, {}), QStringList{QStringLiteral("Debe especificar las facturas.")});
    // 101 is an invoice that can be dispatched, as the table below shows, so only the missing
    // carrier explains this refusal.
    EXPECT_EQ(agregar(w, QStringLiteral("101")), QStringList{QStringLiteral("Especifique el transportista.")});
    elegirEnLista(*principal, w->cmbTransportista, QStringLiteral("Transportes Uno"));
    EXPECT_EQ(agregar(w, QString()), QStringList{QStringLiteral("Especifique el número.")});
    // The order counts: the first 101 is accepted, with nullptr for no message, and the second is
    // refused because the first is already listed. 104 has been verified, so its status alone is
    // what stops it.
    const struct {
        const char *numero, *mensaje;
    } casos[] = {{"999", "Documento no encontrado!"},
                 {"102", "Documento no verificado!"},
                 {"104", "No es posible despachar este documento, debido que el estado del mismo \r\nes nulo!."},
                 {"103", "Documento ya despachado!"},
                 {"101", nullptr},
                 {"101", "Documento agregado!"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.numero);
        EXPECT_EQ(agregar(w, QString::fromLatin1(c.numero)),
                  c.mensaje ? QStringList{QString::fromUtf8(c.mensaje)} : QStringList());
        // Both sides are C strings, and == on them would compare addresses; wrapping one in
        // QByteArray compares the characters.
        if (QByteArray(c.numero) == "104") {
            EXPECT_EQ(w->dxDetalle->rowCount(), 0) << "a void invoice is not listed";
            EXPECT_EQ(QApplication::focusWidget(), w->txtNumero);
        }
    }
    // Of the six attempts in the table just one was accepted, so one row proves that no refusal
    // added a line.
    EXPECT_EQ(w->dxDetalle->rowCount(), 1);
    EXPECT_EQ(w->dxDetalle->item(0, 0)->text(), QStringLiteral("101"));
    EXPECT_EQ(QApplication::focusWidget(), w->txtNumero) << "the next invoice is typed at once";

    const QString pregunta = QStringLiteral("Desea marcar esta relación como despachada?");
    EXPECT_EQ(tecla(w, Qt::Key_F12, {QMessageBox::No}), QStringList{pregunta});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Transportes"), 0);
    EXPECT_EQ(w->dxDetalle->rowCount(), 1) << "No keeps the list";
    EXPECT_EQ(tecla(w, Qt::Key_F12, {QMessageBox::Yes}), QStringList{pregunta});
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Transportes WHERE Numero = 8 AND IdTransportista = 'TR1'"), 1);
    // The save also marks the invoice itself, in addition to writing the dispatch, and this mark
    // is what keeps it from being dispatched a second time.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Transacciones WHERE Numero = 101 AND DespachadoPor = 'Admin'"), 1);
    EXPECT_EQ(w->dxDetalle->rowCount(), 0);
    // One save moves the number on by one, from 8 to 9; the No before it used none up.
    EXPECT_EQ(w->lblNumero->text().toInt(), 9);
}

// Two prints of the same dispatch are compared. The first follows a new save within the same F9;
// the second comes after the dispatch was loaded again, given another carrier and saved with F12.
TEST_P(DespachoTransportistaVentana, ImprimirTrasGrabarYOtroTransportistaImprimeSuNombre) {
    TfmDespachoTransportista *w = abrir();
    ASSERT_TRUE(w);
    SalidaGrabada grabada;
    // The window keeps only the address, so `grabada` has to be alive for every print the test
    // causes.
    w->salidaDePrueba = &grabada;
    elegirEnLista(*principal, w->cmbTransportista, QStringLiteral("Transportes Uno"));
    ASSERT_EQ(agregar(w, QStringLiteral("101")), QStringList());
    // Saved, the sheet on the screen, the delivery forms declined: the dispatch stays saved.
    EXPECT_EQ(tecla(w, Qt::Key_F9, {QMessageBox::Yes, QMessageBox::Ok, QMessageBox::No, QMessageBox::No}),
              (QStringList{QStringLiteral("Desea marcar esta relación como despachada?"),
                           QStringLiteral("Prepare la impresora."), QStringLiteral("Imprimir conduces?"), noImpreso}));
    // A single entry: the sheet was shown on the screen, and the declined delivery forms left no
    // output of their own.
    EXPECT_EQ(grabada.hechos, QStringList{QStringLiteral("vista Despacho transportista")});
    for (const char *t : {"DESPACHO TRANSPORTISTA  NO.:", "Transportes Uno", "COLMADO ANA - Calle 1",
                          "Factura:", "Total Facturas:", "RECIBIDO CONFORME"})
        EXPECT_TRUE(grabada.texto.contains(QString::fromUtf8(t))) << t << "\n" << grabada.texto.toStdString();
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Transportes"), 1);

    // Changed to another carrier and saved again.
    alDialogo = buscarPorNumero(QStringLiteral("8"));
    // F2 opens a search dialog, which the handler set just before answers with 8, the number of
    // the dispatch saved above; the handler must therefore be in place before the key. Nothing is
    // listed after the save, so no question about dropping changes appears.
    EXPECT_EQ(tecla(w, Qt::Key_F2, {}), QStringList());
    ASSERT_EQ(w->dxDetalle->rowCount(), 1);
    // Removed from the loaded dispatch and listed in it again: still that dispatch's invoice.
    clicEnCelda(*w->dxDetalle, 0, 0);
    // From here the invoice is off the list while its row in the database still carries the
    // dispatch mark of the first save. A foreign invoice in that state is refused as "Documento ya
    // despachado!"; adding this one again must give no message.
    clic(w->sbBorraFactura);
    EXPECT_EQ(w->dxDetalle->rowCount(), 0);
    EXPECT_EQ(agregar(w, QStringLiteral("101")), QStringList());
    ASSERT_EQ(w->dxDetalle->rowCount(), 1);
    elegirEnLista(*principal, w->cmbTransportista, QStringLiteral("Transportes Dos"));
    EXPECT_EQ(tecla(w, Qt::Key_F12, {QMessageBox::Yes}),
              QStringList{QStringLiteral("Desea marcar esta relación como despachada?")});
    // Cleared so that the single entry expected below can only come from the second print.
    grabada.hechos.clear();
    alDialogo = buscarPorNumero(QStringLiteral("8"));
    // No save question this time: the list was emptied by F12, so F9 goes on to print the dispatch
    // that the search handler picks. Two answers are enough.
    EXPECT_EQ(tecla(w, Qt::Key_F9, {QMessageBox::Ok, QMessageBox::No}),
              (QStringList{QStringLiteral("Prepare la impresora."), QStringLiteral("Imprimir conduces?")}));
    EXPECT_EQ(grabada.hechos, QStringList{QStringLiteral("vista Despacho transportista")});
    // This carrier was chosen only after the first print, so its name can only have come from the
    // second sheet.
    EXPECT_TRUE(grabada.texto.contains(QStringLiteral("Transportes Dos"))) << grabada.texto.toStdString();
    // Still one header: saving a loaded dispatch changes its row and does not add another.
    EXPECT_EQ(contar("SELECT COUNT(*) FROM Transportes"), 1);
}

// An invoice listed, then voided or dispatched at another workstation before the save: the save
// names it and says why, writes nothing and keeps the list; once "Quitar" takes it off, the rest is
// saved. A saved dispatch changed after one of its invoices was voided meets the same refusal.
TEST_P(DespachoTransportistaVentana, LaFacturaAnuladaODespachadaEntretantoSeNombraYSeQuita) {
    const QString pregunta = QStringLiteral("Desea marcar esta relación como despachada?");
    const QString nula =
        QStringLiteral("No es posible despachar este documento, debido que el estado del mismo \r\nes nulo!.");
    const QString despachada = QStringLiteral("Documento ya despachado!");
    enum class Otra { Anula, Despacha };
    const struct {
        const char *caso;
        Otra otra;
        // When true, the two invoices come from a stored dispatch and already bear its mark; when
        // false they are listed but nothing has been written yet.
        bool guardado; // the dispatch was saved with both and loaded again with "Editar"
        QString motivo;
    } casos[] = {{"anulada", Otra::Anula, false, nula},
                 {"despachada", Otra::Despacha, false, despachada},
                 {"anulada tras grabar", Otra::Anula, true, nula}};
    // One window serves all the cases, so each has to end with an empty list; otherwise its lines
    // would mix with those of the next.
    TfmDespachoTransportista *w = abrir();
    ASSERT_TRUE(w);
    // A second connection to the same database plays the other workstation, while the window goes
    // on with its own.
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    const auto fila = [&](const char *sql) { return otra->valor(QString::fromLatin1(sql)).toString(); };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.caso);
        // Details are deleted before headers, so no detail is left without its dispatch. 41 and 42
        // return to undispatched and valid; the numbering is not set back, so it goes on rising
        // from case to case.
        for (const char *sql : {"DELETE FROM TransportesDetalle", "DELETE FROM Transportes",
                                "UPDATE Transacciones SET DespachadoPor = '', DespachadoEn = NULL, Status = 'A' "
                                "WHERE Numero IN (41, 42)"})
            otra->ejecutar(QString::fromLatin1(sql));
        elegirEnLista(*principal, w->cmbTransportista, QStringLiteral("Transportes Uno"));
        ASSERT_EQ(agregar(w, QStringLiteral("41")), QStringList());
        ASSERT_EQ(agregar(w, QStringLiteral("42")), QStringList());
        if (c.guardado) {
            ASSERT_EQ(tecla(w, Qt::Key_F12, {QMessageBox::Yes}), QStringList{pregunta});
            // The number depends on how many saves came before, so it is read and not fixed. The
            // tables were emptied at the start of the case, hence there is only one dispatch to
            // find.
            const QString numero = fila("SELECT Numero FROM Transportes");
            alDialogo = buscarPorNumero(numero);
            ASSERT_EQ(tecla(w, Qt::Key_F2, {}), QStringList());
        }
        ASSERT_EQ(w->dxDetalle->rowCount(), 2);
        if (c.otra == Otra::Anula) {
            otra->ejecutar(QStringLiteral("UPDATE Transacciones SET Status = 'N' WHERE Numero = 42"));
        } else {
            // The other workstation lists 42 and saves its own dispatch first.
            DespachoTransportista suyo(*otra, tdm.Sesion);
            const auto r = suyo.buscarFactura(1, 4, QStringLiteral("42"), {});
            // The search returns a variant, and the invoice line is just one of its outcomes; the
            // std::get further down would throw on another one.
            ASSERT_TRUE(std::holds_alternative<LineaDeDespacho>(r));
            CabeceraDeDespacho cab;
            cab.Fecha = QDateTime(QDate(2026, 4, 2), QTime(0, 0));
            // Another carrier than the window's TR1, so the counts by carrier at the end can tell
            // the two dispatches apart.
            cab.IdTransportista = QStringLiteral("TR2");
            cab.TransportistaNombre = QStringLiteral("Transportes Dos");
            ASSERT_TRUE(std::holds_alternative<DespachoTransportista::Grabado>(
                suyo.Grabar(cab, {std::get<LineaDeDespacho>(r)})));
        }
        // Four values joined by slashes: headers, details, the Numero of document 28 and who
        // dispatched 41. In "anulada tras grabar" it starts with 1/2 and ends with Admin. COALESCE
        // matters, since one NULL would turn the whole text into NULL. It is taken after the other
        // workstation's change, so only the window's refused save could alter it.
        const QString antes = fila("SELECT (SELECT COUNT(*) FROM Transportes) || '/' || (SELECT COUNT(*) FROM "
                                   "TransportesDetalle) || '/' || (SELECT Numero FROM Documentos WHERE IdDocumento = "
                                   "28) || '/' || (SELECT COALESCE(DespachadoPor, '') FROM Transacciones WHERE Numero "
                                   "= 41)");
        // The question comes first and the state of the invoices is checked after the Yes. Only 42
        // is at fault, yet 41 must not be saved either.
        EXPECT_EQ(tecla(w, Qt::Key_F12, {QMessageBox::Yes}),
                  (QStringList{pregunta, QStringLiteral("Documento 42: ") + c.motivo}));
        EXPECT_EQ(fila("SELECT (SELECT COUNT(*) FROM Transportes) || '/' || (SELECT COUNT(*) FROM TransportesDetalle) "
                       "|| '/' || (SELECT Numero FROM Documentos WHERE IdDocumento = 28) || '/' || (SELECT "
                       "COALESCE(DespachadoPor, '') FROM Transacciones WHERE Numero = 41)"),
                  antes)
            << "nothing of the refused save is written";
        ASSERT_EQ(w->dxDetalle->rowCount(), 2) << "the list is kept";
        EXPECT_EQ(w->dxDetalle->item(1, 0)->text(), QStringLiteral("42"));
        // The click picks row 1, which holds 42, and the button then takes off the picked row; 41
        // stays as the only line.
        clicEnCelda(*w->dxDetalle, 1, 0);
        clic(w->sbBorraFactura);
        ASSERT_EQ(w->dxDetalle->rowCount(), 1);
        EXPECT_EQ(tecla(w, Qt::Key_F12, {QMessageBox::Yes}), QStringList{pregunta});
        EXPECT_EQ(w->dxDetalle->rowCount(), 0);
        EXPECT_EQ(fila("SELECT DespachadoPor FROM Transacciones WHERE Numero = 41"), QStringLiteral("Admin"));
        // Exactly one in the saved case too, where 41 already had a detail from the first save:
        // saving again must not leave it twice.
        EXPECT_EQ(contar("SELECT COUNT(*) FROM TransportesDetalle D JOIN Transportes T ON T.IdTransporte = "
                         "D.IdTransporte WHERE T.IdTransportista = 'TR1' AND D.Numero = 41"),
                  1);
        // The join by carrier is needed because in "despachada" 42 does have a detail, under TR2.
        // In "anulada tras grabar" it also shows that the detail written by the first save is
        // gone.
        EXPECT_EQ(contar("SELECT COUNT(*) FROM TransportesDetalle D JOIN Transportes T ON T.IdTransporte = "
                         "D.IdTransporte WHERE T.IdTransportista = 'TR1' AND D.Numero = 42"),
                  0);
    }
}

// "Editar" over a listed dispatch asks once whether to drop it: No keeps it, Yes loads the one
// searched for without asking again.
TEST_P(DespachoTransportistaVentana, EditarConLineasPreguntaUnaSolaVez) {
    TfmDespachoTransportista *w = abrir();
    ASSERT_TRUE(w);
    elegirEnLista(*principal, w->cmbTransportista, QStringLiteral("Transportes Uno"));
    ASSERT_EQ(agregar(w, QStringLiteral("101")), QStringList());
    ASSERT_EQ(tecla(w, Qt::Key_F12, {QMessageBox::Yes}),
              QStringList{QStringLiteral("Desea marcar esta relación como despachada?")});
    alDialogo = buscarPorNumero(QStringLiteral("8"));
    ASSERT_EQ(tecla(w, Qt::Key_F2, {}), QStringList());
    ASSERT_EQ(w->dxDetalle->rowCount(), 1);
    const QStringList pregunta{QStringLiteral("Cancelar cambios?")};
    // Just the question is expected: after No the key does nothing more, and the loaded dispatch
    // stays with its number.
    EXPECT_EQ(tecla(w, Qt::Key_F2, {QMessageBox::No}), pregunta);
    EXPECT_EQ(w->dxDetalle->rowCount(), 1) << "No keeps the dispatch";
    EXPECT_EQ(w->lblNumero->text().toInt(), 8);
    alDialogo = buscarPorNumero(QStringLiteral("8"));
    // A second Yes is queued on purpose: if the window asked again, that question would be
    // answered and recorded, and the comparison with the single text would fail.
    EXPECT_EQ(tecla(w, Qt::Key_F2, {QMessageBox::Yes, QMessageBox::Yes}), pregunta);
    // One row and not two: loading replaces the lines that were there, even when it is the same
    // dispatch.
    ASSERT_EQ(w->dxDetalle->rowCount(), 1);
    EXPECT_EQ(w->dxDetalle->item(0, 0)->text(), QStringLiteral("101"));
    EXPECT_EQ(w->lblNumero->text().toInt(), 8);
}

// TEST_P bodies do not run until they are instantiated; this line does it for every test of the
// fixture.
VELMAR_EN_AMBOS_MOTORES(DespachoTransportistaVentana);
