// The quotation window inside the main window, opened by the dispatcher and used with keys and
// clicks: its access, its line arithmetic, the save's refusals and the saved quotation's version,
// duplicate, load and void.
#include "TfmCotizacion.h"
#include "../core/BuscarPorNumero.h"
#include "../core/ConVentanaPrincipal.h"
#include "../documents/VentaGrabada.h"
#include "CajaCodigo.h"
#include "CodigosConBlancos.h"
#include "ColaCups.h"
#include "ComoPersona.h"
#include "ConsultaInventario.h"
#include "GrillaLineas.h"
#include "Herramientas.h"
#include "TfmDlgConsumoElectrico.h"
#include "TfmDlgDimensiones.h"
#include "TfmDlgEmail.h"
#include "TfmDlgFactores.h"
#include "TfmDlgFiltro.h"
#include "TfmDlgTarifa.h"
#include "TfmMasivoDeClientes.h"
#include "TfmVistaPreliminar.h"
#include "VentanasDeVentaDePrueba.h"
#include "VentanasDocumentosVenta.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// The inventory query's selection until its window exists.
class ConsultaDePrueba : public ConsultaInventario {
public:
    // This is the customer that antesDeEntrar inserts, so the window can load it as an existing
    // one and the test can look for the same code in the customer box.
    QString cliente() const override { return QStringLiteral("C1"); }
    // The numbers are picked to leave a trace: 2.7 is not a whole quantity, and 50 differs from
    // the 100 that P1 costs when it is typed by hand. A window that kept the fraction or took the
    // product's own price would show it at once.
    std::vector<ProductoElegido> elegidos() const override {
        return vacia ? std::vector<ProductoElegido>{}
                     : std::vector<ProductoElegido>{{QStringLiteral("P1"), 2.7, Dinero::desdeDouble(50)}};
    }
    // Only the flag changes. From then on elegidos() gives an empty list, and the test reads vacia
    // to know that the window emptied the selection after taking it.
    void limpiar() override { vacia = true; }
    bool vacia = false;
};

// Shared ground for the quotation tests, which are parameterised and so run once per database
// engine. Expected numbers such as COT-00025 depend on the counter set in antesDeEntrar, so
// changing that counter or its mask moves the numbers expected further down.
class Cotizaciones : public VentanasDeVenta {
protected:
    void antesDeEntrar() override {
        // The base goes first because the next statement is an UPDATE: it changes the numbering
        // row of document 16, and would silently touch nothing if that row were not there yet.
        VentanasDeVenta::antesDeEntrar();
        // With the counter at 24 and a step of 1, the first saved quotation is 25, and the five #
        // of the mask write it as COT-00025.
        vm().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 24, Inc = 1, Mascarilla = 'COT-#####' WHERE "
                                     "IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 16"));
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, ConImpuesto, "
                                     "Direccion) VALUES (1, 'C1', 'Cliente C1', 1, 'Calle 1')"));
    }
    // Returns null when no window was opened, so the tests assert the pointer before they use it.
    TfmCotizacion *abrir() { return abrirVentana<TfmCotizacion>(212); }
    void cliente(TfmCotizacion *w, const QString &codigo) {
        // The code goes into the editor inside the combo, as typed keys, and the Tab that leaves
        // the box is what makes the window take it. Without the Tab the customer would still be
        // text being edited.
        enfocar(w->cmbContactoCodigo->editor());
        teclear(codigo);
        tecla(Qt::Key_Tab);
    }
    // F12 from a header box, as a person saves.
    void grabar(TfmCotizacion *w) {
        // Moving the focus out of the grid first ends the line being typed there, so F12 finds the
        // lines already settled.
        enfocar(w->dxReferencia);
        tecla(Qt::Key_F12);
    }
    // A quotation of C1 with one line of P1 typed into the window.
    void llenar(TfmCotizacion *w) {
        // The customer is entered before the line, as a clerk would do it. The sums of the tests
        // that use this helper assume this customer, three units of P1 at 100.00, and the 10
        // percent discount typed last.
        cliente(w, QStringLiteral("C1"));
        // Focusing the empty grid puts the line data set into insertion, as
        // GrabarPideElClienteAntesQueLosProductosYUnaLineaEnBlancoNoCuenta asserts, so the three
        // cells typed next belong to one new line.
        enfocar(w->gridDetalle);
        enCelda(w, "IdProducto", QStringLiteral("P1"));
        enCelda(w, "Cantidad", QStringLiteral("3"));
        enCelda(w, "PctDescuento", QStringLiteral("10"));
    }
};
VELMAR_EN_AMBOS_MOTORES(Cotizaciones);

} // namespace

TEST_P(Cotizaciones, SinElDerechoDeLaAccionSeCierraConAccesoNegadoYAbrirYCerrarGastaUnSoloId) {
    // Read before opening, because opening the window is what takes the id.
    const int antes = ultimoIdOrden();
    TfmCotizacion *w = abrir();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("COTIZACION"));
    EXPECT_EQ(ultimoIdOrden(), antes + 1);
    EXPECT_EQ(w->IdOrden(), antes + 1);
    // The form sits inside a parent widget in the main window, and it is that parent that gets
    // closed, as its close box would do.
    w->parentWidget()->close();
    QCoreApplication::processEvents();
    // In Qt, processEvents() does not by itself deliver the deletions asked for with
    // deleteLater(), so they are sent here by hand. After this line w may point to a destroyed
    // object, and the rest of the test does not touch it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Closing neither takes a second id nor gives the first one back, and the check below shows
    // that the temporary order row is gone as well.
    EXPECT_EQ(ultimoIdOrden(), antes + 1);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM OrdenesTemp")), 0);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();

    // Disabling the action in the main window is how this test takes the right away. The window
    // looks at it when it is opened, so this must come before the next abrir().
    principal->Accion(QStringLiteral("acVentCotizacion"))->setEnabled(false);
    abrir();
    QCoreApplication::processEvents();
    // The refused window also goes away through a deferred deletion. Unless it is delivered, the
    // count of open windows below could still include it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mensajes.textos(), QStringList{"Acceso negado."});
    EXPECT_EQ(principal->VentanaAbierta(QStringLiteral("TfmCotizacion")), 0);
}

// Checks the line arithmetic on the labels, then in the temporary table, and at last in the saved
// order, so the three places must agree on the same 318.60.
TEST_P(Cotizaciones, TresPorCienConDiezPorCientoDeDescuentoYDieciochoDeImpuesto) {
    TfmCotizacion *w = abrir();
    ASSERT_TRUE(w);
    llenar(w);
    // Worked through: 3 x 100.00 = 300.00, less 10 percent = 30.00, leaves 270.00. The 18 percent
    // tax on 270.00 is 48.60, and 270.00 + 48.60 = 318.60. The subtotal label shows the amount
    // before the discount.
    EXPECT_EQ(w->lblTotalDescuento->text(), QStringLiteral("30.00"));
    EXPECT_EQ(w->lblTotalImpuesto->text(), QStringLiteral("48.60"));
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("318.60"));
    EXPECT_EQ(w->lblSubTotal->text(), QStringLiteral("300.00"));
    // The total is read from the database and not from the screen, which proves that the line was
    // posted to the temporary table before the save.
    EXPECT_EQ(Dinero::desdeVariant(vm().valor(QStringLiteral("SELECT Total FROM OrdenesDetalleTemp WHERE IdOrden = :o "
                                                             "AND IdProducto = 'P1'"),
                                              {{"o", w->IdOrden()}})),
              Dinero::desdeDouble(318.60));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();

    // F12 saves it as number 25 and starts a new quotation.
    const int id = w->IdOrden();
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F12);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(texto(QStringLiteral("SELECT strNumero FROM Ordenes WHERE IdOrden = :o"), {{"o", id}}),
              QStringLiteral("COT-00025"));
    EXPECT_EQ(Dinero::desdeVariant(
                  vm().valor(QStringLiteral("SELECT TotalGeneral FROM Ordenes WHERE IdOrden = :o"), {{"o", id}})),
              Dinero::desdeDouble(318.60));
    EXPECT_NE(w->IdOrden(), id);
    EXPECT_EQ(w->qrDetalle->filasLeidas(), 0);
}

// The order of the refusals matters here: the first F12 lacks both customer and products and must
// name the customer alone, while the second has the customer and must name the products.
TEST_P(Cotizaciones, GrabarPideElClienteAntesQueLosProductosYUnaLineaEnBlancoNoCuenta) {
    TfmCotizacion *w = abrir();
    ASSERT_TRUE(w);
    // A blank line, added as the grid adds every line, then the focus leaves the grid.
    enfocar(w->gridDetalle);
    ASSERT_EQ(w->qrDetalle->estado(), ConjuntoDatos::Estado::Insercion);
    // Leaving the grid with nothing typed drops the inserted line instead of posting it, hence the
    // zero rows read next.
    enfocar(w->dxReferencia);
    EXPECT_EQ(w->qrDetalle->filasLeidas(), 0);
    tecla(Qt::Key_F12);
    // Entering and leaving the grid again starts and drops a second blank line, so the later
    // refusal is shown to hold after repeated visits too.
    enfocar(w->gridDetalle);
    enfocar(w->dxReferencia);
    cliente(w, QStringLiteral("C1"));
    tecla(Qt::Key_F12);
    // The whole list is compared, so a refusal that spoke twice or in another order would fail as
    // well.
    EXPECT_EQ(mensajes.textos(), (QStringList{"Debe especificar el Cliente.", "Debe especificar los o el producto."}));
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Ordenes")), 0);
    // The counter still reads 24: a refused save spends no number, which would otherwise leave a
    // gap in the series.
    EXPECT_EQ(valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                   "IdDocumento = 16")),
              24);
}

// One long story whose steps build on each other: the saved rows, the counter and the collected
// messages carry over from one action to the next, so moving a step changes what the later ones
// expect.
TEST_P(Cotizaciones, VersionDuplicadoEdicionYAnulacionDesdeLaBarra) {
    TfmCotizacion *w = abrir();
    ASSERT_TRUE(w);
    llenar(w);
    grabar(w);
    ASSERT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Ordenes")), 1);

    // "Crear Version" of number 25: version 2 under the same number.
    buscarNumero(QStringLiteral("25"));
    clicEnBarra(w, w->dxCrearVesion);
    ASSERT_TRUE(w->EsVersion());
    EXPECT_EQ(w->qrDetalle->filasLeidas(), 1);
    grabar(w);
    // The version keeps Numero 25 and gets its own row. The suffix -2 in strNumero tells it from
    // the first one, which was saved as plain COT-00025.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Ordenes WHERE Numero = 25 AND Version = 2 AND strNumero = "
                                   "'COT-00025-2'")),
              1);
    // "Duplicar": the next number, version 1.
    clicEnBarra(w, w->dxDuplicar);
    EXPECT_FALSE(w->EsVersion());
    grabar(w);
    EXPECT_EQ(valor(QStringLiteral("SELECT Version FROM Ordenes WHERE strNumero = 'COT-00026'")), 1);
    // Three quotations are saved by now but the counter has moved only from 24 to 26: the new
    // quotation took 25, the duplicate took 26, and the version took none.
    EXPECT_EQ(valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                   "IdDocumento = 16")),
              26);
    // "Editar" of 26 keeps its number and version.
    buscarNumero(QStringLiteral("26"));
    clicEnBarra(w, w->dxEditar);
    EXPECT_EQ(w->dxNumero->text(), QStringLiteral("COT-00026"));
    // The text is typed into the same box from which grabar() presses F12, so the save must take a
    // value whose box was never left.
    enfocar(w->dxReferencia);
    teclear(QStringLiteral("Editada"));
    grabar(w);
    EXPECT_EQ(texto(QStringLiteral("SELECT Referencia FROM Ordenes WHERE strNumero = 'COT-00026'")),
              QStringLiteral("Editada"));
    // The three rows are 25, 25 version 2 and 26. Saving the edited quotation adds no fourth.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Ordenes")), 3);

    // "Anular" asks with the masked number, then voids; "Editar" of the void one refuses.
    mensajes.respuestas.push_back(QMessageBox::Yes);
    clicEnBarra(w, w->dxAnular);
    buscarNumero(QStringLiteral("26"));
    clicEnBarra(w, w->dxEditar);
    // The messages pile up during the whole test, so the question is searched for among them,
    // while the refusal to edit is checked as the last one said.
    EXPECT_TRUE(mensajes.textos().contains(QStringLiteral("Seguro desea anular este documento COT-00026 ?")))
        << mensajes.textos().join(u'|').toStdString();
    // Voiding keeps the row and marks its Status with N. That mark is what the attempt to edit
    // runs into.
    EXPECT_EQ(texto(QStringLiteral("SELECT Status FROM Ordenes WHERE strNumero = 'COT-00026'")), QStringLiteral("N"));
    EXPECT_EQ(mensajes.textos().last(),
              QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes nulo!."));
}

TEST_P(Cotizaciones, LaSeleccionDeLaConsultaDeInventarioLlenaUnaCotizacionNuevaConSusPrecios) {
    auto consulta = std::make_shared<ConsultaDePrueba>();
    // The query and its flag must be in place before abrir(), because the window takes the
    // selection while it opens.
    consultaInventarioAbierta() = consulta;
    tdm.ProductosSeleccionados = true;
    TfmCotizacion *w = abrir();
    // The shared pointer is released before the assertion below, which leaves the test on failure.
    // Otherwise a failed opening would hand this selection to later tests. The local consulta
    // keeps the object alive for the checks on vacia.
    consultaInventarioAbierta().reset();
    ASSERT_TRUE(w);
    // The window lowers the flag once it has taken the selection, so the next quotation opened
    // does not fill itself again.
    EXPECT_FALSE(tdm.ProductosSeleccionados);
    EXPECT_TRUE(consulta->vacia);
    EXPECT_EQ(w->cmbContactoCodigo->texto(), QStringLiteral("C1"));
    ASSERT_EQ(w->qrDetalle->filasLeidas(), 1);
    EXPECT_EQ(w->qrDetalle->valor(QStringLiteral("IdProducto")).toString(), QStringLiteral("P1"));
    // A whole quantity, and the query's price kept over the product's.
    EXPECT_EQ(Dinero::desdeVariant(w->qrDetalle->valor(QStringLiteral("Cantidad"))), Dinero(2));
    EXPECT_EQ(Dinero::desdeVariant(w->qrDetalle->valor(QStringLiteral("Valor"))), Dinero(50));
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("118.00"));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

// Runs four toolbar actions twice, first without the right and then with it. Editing, creating a
// version and duplicating look at eVentas, while voiding looks at bVentas.
TEST_P(Cotizaciones, SinLaPosicionDoceDelRolLasAccionesSobreGuardadasDicenAccesoNegado) {
    TfmCotizacion *w = abrir();
    ASSERT_TRUE(w);
    struct Caso {
        QAction *accion;
        bool deAnular; // bVentas; the others eVentas
    };
    bool dialogo = false;
    // The dialog is not shown; it is noted and answered as cancelled, so the pass with the right
    // stops there and changes no document.
    alDialogo = [&dialogo](QDialog &) {
        dialogo = true;
        return int(QDialog::Rejected);
    };
    const QString todas(20, u'1');
    QString sinDoce = todas;
    // The index counts from zero, so this clears the thirteenth character of the twenty and leaves
    // the other rights granted. A refusal can then come from that position alone.
    sinDoce[12] = u'0';
    for (const Caso &c : {Caso{w->dxEditar, false}, Caso{w->dxCrearVesion, false}, Caso{w->dxDuplicar, false},
                          Caso{w->dxAnular, true}}) {
        // The string that the action should not depend on is left full. If an action read the
        // wrong one of the two, it would find its right granted and the refusal expected below
        // would be missing.
        principal->eVentas = c.deAnular ? todas : sinDoce;
        principal->bVentas = c.deAnular ? sinDoce : todas;
        mensajes.mostrados.clear();
        clicEnBarra(w, c.accion);
        EXPECT_EQ(mensajes.textos(), QStringList{"Acceso negado."}) << c.accion->text().toStdString();
        // With the right, the parameters dialog opens (and is cancelled: nothing more happens).
        principal->eVentas = principal->bVentas = todas;
        mensajes.mostrados.clear();
        clicEnBarra(w, c.accion);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << c.accion->text().toStdString();
    }
    EXPECT_TRUE(dialogo);
}

TEST_P(Cotizaciones, CancelarElBuscadorEntreVariasVersionesTerminaLaAccion) {
    TfmCotizacion *w = abrir();
    ASSERT_TRUE(w);
    llenar(w);
    grabar(w);
    buscarNumero(QStringLiteral("25"));
    // A second version of 25 is saved so that the number alone no longer tells which quotation is
    // meant. That is what makes the list of versions open later.
    clicEnBarra(w, w->dxCrearVesion);
    grabar(w);
    ASSERT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Ordenes WHERE Numero = 25")), 2);
    // Taken after the second save, because each save moves the window to a new quotation. This is
    // the id that the cancelled action must leave in place.
    const int antes = w->IdOrden();
    QStringList vistos;
    alDialogo = [&vistos](QDialog &d) {
        vistos << d.metaObject()->className();
        d.show();
        // Keys go to the active window, so a dialog that could not be activated is given up here
        // instead of typing 25 somewhere else.
        if (!activar(d)) return int(QDialog::Rejected);
        if (auto *p = qobject_cast<TfmDlgEditarParam *>(&d)) {
            // The click puts the focus in the number box before the digits are typed, and the
            // click on OK then sets the dialog's own result.
            QTest::mouseClick(p->txtNumero, Qt::LeftButton);
            teclear(QStringLiteral("25"));
            QTest::mouseClick(d.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        } else {
            d.reject();
        }
        d.hide();
        // OK and reject() have stored the outcome in the dialog, so returning result() gives the
        // caller what a person's choice would have given: accepted for the number, rejected for
        // the list.
        return d.result();
    };
    clicEnBarra(w, w->dxEditar);
    // The order of the names shows the path: the number is asked first, and the list comes after
    // it because 25 has two versions. The names carry the namespace because Qt's meta-object
    // reports the qualified class.
    EXPECT_EQ(vistos, (QStringList{"velmar::TfmDlgEditarParam", "velmar::TfmDlgFiltro"}));
    EXPECT_EQ(w->IdOrden(), antes);
    EXPECT_EQ(w->qrDetalle->filasLeidas(), 0);
    EXPECT_EQ(w->Modo(), ModoDocumento::Nuevo);
}

namespace {

// A saved quotation of C1 with one line of P1, as the save leaves it.
void cotizacionGuardada(db::Conexion &c, int idOrden, int numero, int version, const char *strNumero) {
    // The caller gives the number and its printed form separately, and nothing here derives one
    // from the other, so version 2 has to be passed with its suffix, as in "COT-00031-2". The
    // document counter is not moved.
    c.ejecutar(
        QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, IdMoneda, Tasa, Fecha, "
                       "Numero, strNumero, Version, IdContacto, ContactoNombre, IdTermino, pctImpuesto, "
                       "TotalGeneral, Status) VALUES (1, 1, 16, :o, 'RD', 1, :f, :n, :sn, :v, 'C1', 'Cliente C1', "
                       "'CONTADO', 18, 118, 'A')"),
        {{"o", idOrden},
         {"f", QDateTime(QDate::currentDate(), QTime(8, 0))},
         {"n", numero},
         {"sn", QString::fromLatin1(strNumero)},
         {"v", version}});
    // The line id is ten times the order id, 900 giving 9000, so quotations added with different
    // ids do not collide. The amounts match the header: 100 plus 18 of tax is 118.
    c.ejecutar(
        QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, IdOrdenDetalle, "
                       "IdProducto, ProductoNombre, Cantidad, Unidad, IdProductoUnidad, Valor, Impuesto, Total, "
                       "ConImpuesto) VALUES (1, 1, 16, :o, :l, 'P1', 'Nevera', 1, 1, 'Unidad', 100, 18, 118, 1)"),
        {{"o", idOrden}, {"l", idOrden * 10}});
}

} // namespace

// "Imprimir" on a quotation with lines saves it and prints it on the branch's copy rows: two
// copies on the documents printer and one on printer 1, both the private queue, and one log row.
TEST_P(Cotizaciones, ImprimirGrabaYSacaLasCopiasDeCadaRanura) {
    ColaCupsDePrueba cups;
    // Without a usable CUPS the test is skipped, since there would be no queue whose jobs could be
    // read back.
    if (!cups.disponible()) GTEST_SKIP() << ColaCupsDePrueba::sinCups;
    vm().ejecutar(QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, IdDocumento, "
                                 "CopiaNombre, Impresora, Cantidad) VALUES (1, 1, 1, 16, 'Original', 'Documentos', 2), "
                                 "(1, 1, 2, 16, 'Copia', 'Impresora 1', 1)"));
    // Both printer names used by the copy rows lead to the same private queue, so the jobs of the
    // two rows can be awaited in one place.
    tdm.ImpresoraDocumentos = tdm.ImpresoraImpresora1 = cups.cola;
    TfmCotizacion *w = abrir();
    ASSERT_TRUE(w);
    // A title of its own per engine lets esperarTrabajos find these jobs among others. It must be
    // set before F9 sends them.
    w->Salida().titulo = cups.tituloUnico(("cotizacion " + nombreMotor(GetParam())).toUtf8().constData());
    llenar(w);
    // F9 saves before it prints, and the save gives the window another id, so the log row below
    // has to be sought with the one noted here.
    const int id = w->IdOrden();
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F9);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    // Two jobs are awaited for three copies: there is one job per copy row, and the amount of
    // copies travels inside it, 2 for the first and 1 for the second.
    const auto trabajos = cups.esperarTrabajos(w->Salida().titulo, 2);
    // This must stop the test on failure, because the jobs are taken by index right after it.
    ASSERT_EQ(trabajos.size(), 2);
    const QString texto = textoPaginaPdf(cups.pdfCompletado(trabajos[0], 2), 1);
    cups.pdfCompletado(trabajos[1], 1);
    for (const char *t : {"COTIZACION", "COT-00025", "Cliente C1", "Nevera", "RECIBIDO CONFORME"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Impresos WHERE IdDocumento = 16 AND IdTransaccion = :o"),
                    {{"o", id}}),
              1);
    // F9 saved in order to print. The flag has to be down afterwards, or a later plain save would
    // print too.
    EXPECT_FALSE(w->ImprimirAlGrabar);
}

// Without copy rows F9 finds the saved quotation by its number and previews it with the window's
// caption; "Email" writes the version's PDF under its masked number and offers the quotation's words.
TEST_P(Cotizaciones, SinCopiasSeVePreliminarYElCorreoLlevaElNumeroConSuVersion) {
    QTemporaryDir carpeta;
    // The PDF for the e-mail is written under this path. The temporary folder is declared in the
    // test so that it outlives the whole exchange and is removed at its end.
    tdm.Sesion.RutaEmail = carpeta.path();
    cotizacionGuardada(vm(), 900, 31, 2, "COT-00031-2");
    TfmCotizacion *w = abrir();
    ASSERT_TRUE(w);
    QString vista, tema, cuerpo, adjunto;
    // The usual answer to the number dialog is kept aside, because the handler below takes
    // alDialogo over and passes on to it the dialogs that it does not handle itself.
    const auto buscar = buscarPorNumero(QStringLiteral("31"));
    alDialogo = [&](QDialog &d) {
        if (auto *v = qobject_cast<TfmVistaPreliminar *>(&d)) {
            // The two places where the preview can show text are joined, so the comparison holds
            // when one carries the caption and the other is empty.
            vista = v->StatusBar->currentMessage() + v->panelEstado->text();
            return int(QDialog::Rejected);
        }
        if (auto *e = qobject_cast<TfmDlgEmail *>(&d)) {
            tema = e->txtTema->text();
            cuerpo = e->Body->toPlainText();
            // The path is kept only when there is exactly one attachment. With none or several it
            // stays empty, and the file name check below fails.
            adjunto = e->ListBox1->count() == 1 ? e->ListBox1->item(0)->text() : QString();
            return int(QDialog::Rejected);
        }
        return buscar(d);
    };
    // The window holds a new quotation without lines, so F9 has nothing of its own to print and
    // asks for the number of a saved one.
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F9);
    EXPECT_EQ(vista, QStringLiteral("COTIZACION"));
    // The log row is written for order 900 even though the preview was closed as rejected.
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM Impresos WHERE IdDocumento = 16 AND IdTransaccion = 900")), 1);

    clicEnBarra(w, w->TfmDatosTrn::dxEmail);
    EXPECT_EQ(tema, QStringLiteral("COTIZACION"));
    EXPECT_EQ(cuerpo, QStringLiteral("COTIZACION NO. COT-00031-2.pdf"));
    EXPECT_EQ(QFileInfo(adjunto).fileName(), QStringLiteral("COT-00031-2.pdf"));
    EXPECT_TRUE(QFileInfo(adjunto).absoluteFilePath().startsWith(QDir(carpeta.path()).absolutePath()));
    EXPECT_FALSE(w->EnviarPorEmail);
}

// "Calcular" replaces the quotation's lines by the study's replacement products; with no
// distributor chosen the consumption stays 0 and the payback empty.
TEST_P(Cotizaciones, CalcularRehaceLasLineasYSinDistribuidorNoCalculaConsumo) {
    TfmCotizacion *w = abrir();
    ASSERT_TRUE(w);
    llenar(w);
    // The study's second row has no replacement product, so it can give no line. In the first, 60
    // W x 4 units x 10 hours x 30 days / 1000 = 72, and with the 15 W of P1 the same sum gives 18.
    vm().ejecutar(QStringLiteral("UPDATE Productos SET Potencia = 15 WHERE IdProducto = 'P1'"));
    vm().ejecutar(
        QStringLiteral("INSERT INTO OrdenesConsumo (IdCompania, IdSucursal, IdOrden, IdDocumento, "
                       "IdProductoActual, IdProductoReemplazo, PotenciaActual, PotenciaReemplazo, "
                       "TotalPotenciaActual, TotalPotenciaReemplazo, Cantidad, Horas, Dias) VALUES (1, 1, :o, "
                       "16, 'A60', 'P1', 60, 15, 72, 18, 4, 10, 30), (1, 1, :o2, 16, 'A40', '', 40, 0, 12, 0, "
                       "1, 10, 30)"),
        {{"o", w->IdOrden()}, {"o2", w->IdOrden()}});
    // Starts at -1 so that a dialog that never opened is told apart from one that opened with no
    // rows.
    int filas = -1;
    alDialogo = [&](QDialog &d) {
        auto *c = qobject_cast<TfmDlgConsumoElectrico *>(&d);
        if (!c) return int(QDialog::Rejected);
        c->show();
        if (!activar(*c)) return int(QDialog::Rejected);
        filas = c->qrConsumo->filasLeidas();
        QTest::mouseClick(c->sbCalcular, Qt::LeftButton);
        c->hide();
        // The dialog ends as rejected although "Calcular" was clicked, so the rebuilt lines do not
        // depend on its being accepted.
        return int(QDialog::Rejected);
    };
    clicEnBarra(w, w->dxCalcConsumo);
    EXPECT_EQ(filas, 2);
    ASSERT_EQ(w->qrDetalle->filasLeidas(), 1);
    w->qrDetalle->primero();
    EXPECT_EQ(w->qrDetalle->valor(QStringLiteral("IdProducto")).toString(), QStringLiteral("P1"));
    // The typed line had 3 units and a 10 percent discount. The new one has the study's 4 units
    // and no discount: 4 x 100.00 = 400.00, plus 18 percent = 472.00, which is also the investment
    // stored below.
    EXPECT_EQ(Dinero::desdeVariant(w->qrDetalle->valor(QStringLiteral("Cantidad"))), Dinero(4));
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("472.00"));
    EXPECT_EQ(Dinero::desdeVariant(w->qrDatos->valor(QStringLiteral("InversionEF"))), Dinero(472));
    EXPECT_EQ(Dinero::desdeVariant(w->qrDatos->valor(QStringLiteral("TotalPotenciaEF"))), Dinero());
    EXPECT_EQ(w->qrDatos->valor(QStringLiteral("RecuperacionEF")).toString(), QString());
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

// The study's close box with a quantity still being typed: the row takes it as Tab would; "58,50" is
// refused once, nothing is stored and the dialog stays.
TEST_P(Cotizaciones, ElCierreDelConsumoTomaLaCantidadQueMuestraLaCelda) {
    TfmCotizacion *w = abrir();
    ASSERT_TRUE(w);
    llenar(w);
    vm().ejecutar(QStringLiteral("INSERT INTO OrdenesConsumo (IdCompania, IdSucursal, IdOrden, IdDocumento, "
                                 "IdProductoActual, PotenciaActual, Cantidad, Horas, Dias) VALUES (1, 1, :o, 16, "
                                 "'A60', 60, 4, 10, 30)"),
                  {{"o", w->IdOrden()}});
    const QString cantidad = QStringLiteral("SELECT Cantidad FROM OrdenesConsumo WHERE IdOrden = :o");
    // The first text can be read as a quantity and the second cannot, because of its decimal
    // comma. The second case relies on the stored 4 that the end of the loop puts back.
    for (const char *tecleado : {"6", "58,50"}) {
        SCOPED_TRACE(tecleado);
        const bool lee = QLatin1String(tecleado) == u"6";
        QStringList alCerrar;
        bool sigueAbierto = false;
        alDialogo = [&](QDialog &d) {
            auto *c = qobject_cast<TfmDlgConsumoElectrico *>(&d);
            if (!c) return int(QDialog::Rejected);
            c->show();
            if (!activar(*c)) return int(QDialog::Rejected);
            escribirEnCelda(*c->gridConsumo, 0, c->qrConsumo->indiceCampo(QStringLiteral("Cantidad")),
                            QString::fromLatin1(tecleado));
            // Messages are cleared after the typing and before the close, so alCerrar holds just
            // what the close itself said.
            mensajes.mostrados.clear();
            c->close();
            alCerrar = mensajes.textos();
            sigueAbierto = c->isVisible();
            // A refused value keeps the dialog open. Escape drops the text in the cell so that the
            // second close has nothing left to refuse.
            if (sigueAbierto) {
                pulsar(Qt::Key_Escape);
                c->close();
            }
            c->hide();
            return int(QDialog::Rejected);
        };
        clicEnBarra(w, w->dxCalcConsumo);
        // The handler captures variables of this turn of the loop by reference, so it is removed
        // before they go out of scope.
        alDialogo = nullptr;
        EXPECT_EQ(alCerrar,
                  lee ? QStringList()
                      : QStringList{QStringLiteral("El valor \"58,50\" no es válido para el campo Cantidad.")});
        EXPECT_EQ(sigueAbierto, !lee);
        EXPECT_EQ(Dinero::desdeVariant(vm().valor(cantidad, {{"o", w->IdOrden()}})), Dinero(lee ? 6 : 4));
        vm().ejecutar(QStringLiteral("UPDATE OrdenesConsumo SET Cantidad = 4"));
    }
}

// The study takes the key the product search hands back as it stands: "A102 " brings Tenaza and its
// watts, not "A102" (Alicate).
TEST_P(Cotizaciones, ElConsumoUsaElCodigoQueLaBusquedaDevuelveTalCual) {
    productosConBlancos(vm());
    TfmCotizacion *w = abrir();
    ASSERT_TRUE(w);
    llenar(w);
    vm().ejecutar(QStringLiteral("INSERT INTO OrdenesConsumo (IdCompania, IdSucursal, IdOrden, IdDocumento, "
                                 "IdProductoActual, Cantidad, Horas, Dias) VALUES (1, 1, :o, 16, '', 1, 10, 30)"),
                  {{"o", w->IdOrden()}});
    QStringList vistas;
    alDialogo = [&](QDialog &d) {
        // Two dialogs pass through this handler, one inside the other: the study is driven below,
        // and the code typed there opens the product search, which is answered here by choosing
        // Tenaza.
        if (qobject_cast<TfmDlgBuscarProducto *>(&d)) return aceptarProducto(d, QStringLiteral("Tenaza"));
        auto *c = qobject_cast<TfmDlgConsumoElectrico *>(&d);
        if (!c) return int(QDialog::Rejected);
        return dirigirDialogo(d, [&](QDialog &) {
            // "A10" is not a full code, so the Tab makes the study open the search instead of
            // taking the text as it is.
            escribirEnCelda(*c->gridConsumo, 0, c->qrConsumo->indiceCampo(QStringLiteral("IdProductoActual")),
                            QStringLiteral("A10\t"));
            QCoreApplication::processEvents();
            ConjuntoDatos &q = *c->qrConsumo;
            // The rows are read while the dialog is still open. The bar between the fields makes
            // the blank at the end of "A102 " visible in the comparison.
            for (int f = 0; f < q.filasLeidas(); ++f)
                vistas << q.valorFila(f, q.indiceCampo(QStringLiteral("IdProductoActual"))).toString() + u'|' +
                              q.valorFila(f, q.indiceCampo(QStringLiteral("ProductoNombreActual"))).toString() + u'|' +
                              Dinero::desdeVariant(q.valorFila(f, q.indiceCampo(QStringLiteral("PotenciaActual"))))
                                  .aTexto(0);
        });
    };
    clicEnBarra(w, w->dxCalcConsumo);
    EXPECT_EQ(vistas, QStringList{"A102 |Tenaza|250"});
}

// The study's grid typed as a clerk types it, from one row (A40, 12 kWh): Tab from "Tarifa" adds a
// row, its code brings the product, and the row posted stays the one being typed, so the quantity
// typed next lands in it; a third row added by Enter past the last column goes the same way. Tab
// into the grid and then "Calcular" stores no empty row.
TEST_P(Cotizaciones, LaFilaGrabadaDelConsumoSigueSiendoLaQueSeTeclea) {
    vm().ejecutar(QStringLiteral(
        "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, IdMoneda, IdMonedaDeCompra, Precio, Activo, "
        "IdProductoUnidadDeVenta, Potencia) VALUES (1, 'A40', 'Bombillo 40', 'RD', 'RD', 50, 1, 'Unidad', 40), (1, "
        "'A60', 'Bombillo 60', 'RD', 'RD', 60, 1, 'Unidad', 60)"));
    TfmCotizacion *w = abrir();
    ASSERT_TRUE(w);
    llenar(w);
    const db::Parametros orden{{"o", w->IdOrden()}};
    struct Fila {
        const char *codigo, *cantidad;
    };
    const struct {
        const char *nombre;
        std::vector<Fila> filas; // none: "Calcular" right after Tab into the grid
        QStringList guardadas;   // code, name, watts, quantity, kWh
    } casos[] = {
        {"segunda fila", {{"A60", "4"}}, {"A40|Bombillo 40|40|1|12", "A60|Bombillo 60|60|4|72"}},
        {"tercera fila",
         {{"A60", "4"}, {"A40", "2"}},
         {"A40|Bombillo 40|40|1|12", "A60|Bombillo 60|60|4|72", "A40|Bombillo 40|40|2|24"}},
        {"calcular", {}, {"A40|Bombillo 40|40|1|12"}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        vm().ejecutar(QStringLiteral("DELETE FROM OrdenesConsumo"));
        vm().ejecutar(QStringLiteral("INSERT INTO OrdenesConsumo (IdCompania, IdSucursal, IdOrden, IdDocumento, "
                                     "IdProductoActual, ProductoNombreActual, PotenciaActual, TotalPotenciaActual, "
                                     "Cantidad, Horas, Dias) VALUES (1, 1, :o, 16, 'A40', 'Bombillo 40', 40, 12, 1, "
                                     "10, 30)"),
                      orden);
        mensajes.mostrados.clear();
        alDialogo = [&](QDialog &d) {
            auto *c = qobject_cast<TfmDlgConsumoElectrico *>(&d);
            if (!c) return int(QDialog::Rejected);
            // The steps run in an inner function that returns nothing, which the ASSERT macros
            // need: on failure they return from it, and the dialog is still brought to its end.
            return dirigirDialogo(d, [&](QDialog &) {
                const ConjuntoDatos &q = *c->qrConsumo;
                // Where the cursor stands after a post.
                const auto en = [&](int fila, const char *campo) {
                    // The move of the cursor after a post may still be waiting in the event queue,
                    // so it is let through before the position is looked at.
                    QCoreApplication::processEvents();
                    EXPECT_EQ(c->gridConsumo->currentIndex().row(), fila) << campo;
                    EXPECT_EQ(c->gridConsumo->currentIndex().column(), q.indiceCampo(QLatin1String(campo)));
                };
                // From "Distribuidor", where the dialog opens, Tab to "Tarifa" and Tab into the grid.
                ASSERT_EQ(QApplication::focusWidget(), c->cmbDistribuidor);
                pulsar(Qt::Key_Tab);
                ASSERT_EQ(QApplication::focusWidget(), c->cmbTarifa);
                pulsar(Qt::Key_Tab);
                ASSERT_EQ(q.estado(), ConjuntoDatos::Estado::Insercion);
                // With no rows to type, "Calcular" is clicked while the blank row is still in
                // insertion. The expected list then holds the seeded row alone.
                if (caso.filas.empty()) clic(c->sbCalcular);
                for (size_t i = 0; i < caso.filas.size(); ++i) {
                    SCOPED_TRACE(caso.filas[i].codigo);
                    // Row 0 is the seeded A40, so the first typed row is 1 and the next one 2.
                    const int fila = int(i) + 1;
                    if (i > 0) {
                        // Past the replacement, Enter in its name adds the next row.
                        teclear(QStringLiteral("\t\t\t"));
                        en(fila - 1, "ProductoNombreReemplazo");
                        teclear(QStringLiteral("\n"));
                        QCoreApplication::processEvents();
                        ASSERT_EQ(q.estado(), ConjuntoDatos::Estado::Insercion);
                    }
                    teclear(QString::fromLatin1(caso.filas[i].codigo) + u'\t');
                    en(fila, "ProductoNombreActual");
                    teclear(QStringLiteral("\t"));
                    en(fila, "Cantidad");
                    // The hours and days are not typed. The stored 72 shows that they multiply to
                    // 300 as in the seeded row: 60 W x 4 x 300 / 1000 = 72, and for A40 with 2
                    // units, 40 x 2 x 300 / 1000 = 24.
                    teclear(QString::fromLatin1(caso.filas[i].cantidad) + u'\t');
                    en(fila, "Horas");
                }
            });
        };
        clicEnBarra(w, w->dxCalcConsumo);
        alDialogo = nullptr;
        QStringList guardadas;
        // Ordered by the row's own id, so the result lists the rows in the order in which they
        // were stored, the seeded one first.
        vm().recorrer(QStringLiteral("SELECT IdProductoActual, ProductoNombreActual, PotenciaActual, Cantidad, "
                                     "TotalPotenciaActual FROM OrdenesConsumo WHERE IdOrden = :o ORDER BY "
                                     "IdOrdenConsumo"),
                      orden, [&guardadas](const QSqlQuery &r) {
                          guardadas << QStringList{r.value(0).toString(), r.value(1).toString(),
                                                   Dinero::desdeVariant(r.value(2)).aTexto(0),
                                                   Dinero::desdeVariant(r.value(3)).aTexto(0),
                                                   Dinero::desdeVariant(r.value(4)).aTexto(0)}
                                           .join(u'|');
                      });
        EXPECT_EQ(guardadas, caso.guardadas);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    }
}

// "Tarifas" opened from the study: a new tariff's band belongs to it whether its fixed charge was
// left by Tab or left open; a band that starts below another stays where it was typed, so Tab from
// its value leaves the other alone; a distributor alone is not yet a tariff to store, and says
// nothing.
TEST_P(Cotizaciones, LaTarifaYLaBandaGrabadasSiguenDondeSeTeclearon) {
    TfmCotizacion *w = abrir();
    ASSERT_TRUE(w);
    llenar(w);
    const auto insertar = [](QToolBar *barra) {
        // The button is found by its text and clicked through its widget, as a person would, so
        // that the focus changes and pending posts of a real click take place.
        for (QAction *a : barra->actions())
            if (a->text() == QStringLiteral("Insertar")) clic(barra->widgetForAction(a));
        QCoreApplication::processEvents();
    };
    // The band typed after "Insertar" on the bands' bar: Tab from its type to "Desde".
    const auto banda = [insertar](TfmDlgTarifa &t) {
        insertar(t.navDetalle);
        // The first Tab leaves the type as the new band brings it, which the expected rows show to
        // be E. The others fill 0, 300 and 6.50.
        teclear(QStringLiteral("\t0\t300\t6.50\t"));
    };
    const struct {
        const char *nombre;
        std::function<void(TfmDlgTarifa &)> teclear;
        QStringList tarifas, bandas;
        QStringList dichos = {}; // the messages, the last answered Yes
    } casos[] = {
        {"cargo fijo con Tab",
         [&](TfmDlgTarifa &t) {
             insertar(t.navTarifa);
             teclear(QStringLiteral("EDEESTE\tBTR2\t75\t"));
             banda(t);
         },
         {"EDEESTE/BTR2/75.00", "EDENORTE/BTS1/10.00", "EDESUR/BTS1/20.00", "EDESUR/BTS2/30.00"},
         {"EDEESTE/BTR2/E/0.00/300.00/6.50", "EDENORTE/BTS1/E/301.00/1000.00/8.00"}},
        {"cargo fijo abierto",
         [&](TfmDlgTarifa &t) {
             insertar(t.navTarifa);
             // There is no Tab after 75, so the charge is still in its editor when the bands'
             // "Insertar" is clicked. That click has to post the tariff first, or the band would
             // have no tariff to belong to.
             teclear(QStringLiteral("EDEESTE\tBTR2\t75"));
             banda(t);
         },
         {"EDEESTE/BTR2/75.00", "EDENORTE/BTS1/10.00", "EDESUR/BTS1/20.00", "EDESUR/BTS2/30.00"},
         {"EDEESTE/BTR2/E/0.00/300.00/6.50", "EDENORTE/BTS1/E/301.00/1000.00/8.00"}},
        // EDENORTE/BTS1 is the tariff the dialog opens on; the value typed again after Tab is the
        // new band's.
        {"banda que empieza antes",
         [&](TfmDlgTarifa &t) {
             banda(t);
             QCoreApplication::processEvents();
             // The band from 301 is row 0 and the new one was typed in row 1. Although its 0 sorts
             // first, it must still be in row 1 after the post. If the rows moved, the 7 typed
             // next would replace the 8.00 of the other band.
             EXPECT_EQ(t.gridDetalle->currentIndex().row(), 1);
             EXPECT_EQ(t.gridDetalle->currentIndex().column(), t.qrDetalle->indiceCampo(QStringLiteral("Valor")));
             teclear(QStringLiteral("7\t"));
         },
         {"EDENORTE/BTS1/10.00", "EDESUR/BTS1/20.00", "EDESUR/BTS2/30.00"},
         {"EDENORTE/BTS1/E/0.00/300.00/7.00", "EDENORTE/BTS1/E/301.00/1000.00/8.00"}},
        {"solo el distribuidor",
         [&](TfmDlgTarifa &t) {
             insertar(t.navTarifa);
             teclear(QStringLiteral("EDEESTE\t"));
             EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
             // The three seeded tariffs are still the only stored ones, and the cursor waits in
             // row 3, the fourth, on the tariff that is missing. Once BTR2 is typed the row is
             // stored with its fixed charge null, shown as nothing after the last slash.
             EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM TarifaConsumo")).toInt(), 3);
             EXPECT_EQ(t.gridTarifa->currentIndex().row(), 3);
             EXPECT_EQ(t.gridTarifa->currentIndex().column(), t.qrTarifa->indiceCampo(QStringLiteral("Tarifa")));
             teclear(QStringLiteral("BTR2\t"));
         },
         {"EDEESTE/BTR2/", "EDENORTE/BTS1/10.00", "EDESUR/BTS1/20.00", "EDESUR/BTS2/30.00"},
         {"EDENORTE/BTS1/E/301.00/1000.00/8.00"}},
        // The bands' "Insertar" posts the tariff being typed first, and its blank is refused.
        {"solo el distribuidor e Insertar una banda",
         [&](TfmDlgTarifa &t) {
             insertar(t.navTarifa);
             teclear(QStringLiteral("EDEESTE	"));
             insertar(t.navDetalle);
             // The tariff could not be posted, so no band was begun.
             EXPECT_FALSE(t.qrDetalle->editando());
             // The Yes answers the question about dropping changes that t->reject() brings up at
             // the end of the case.
             mensajes.respuestas = {QMessageBox::Yes};
         },
         {"EDENORTE/BTS1/10.00", "EDESUR/BTS1/20.00", "EDESUR/BTS2/30.00"},
         {"EDENORTE/BTS1/E/301.00/1000.00/8.00"},
         {"Existen campos que no pueden estar en blanco.", "Cancelar cambios?"}},
    };
    // Joins each row into one text. The last numeros columns are written with two decimals, so
    // that both engines give the same text for the same number, and a null becomes an empty field.
    const auto filas = [this](const char *sql, int numeros) {
        QStringList r;
        vm().recorrer(QString::fromLatin1(sql), {}, [&r, numeros](const QSqlQuery &q) {
            QStringList fila;
            const int n = q.record().count();
            for (int i = 0; i < n; ++i)
                fila << (q.value(i).isNull() ? QString()
                         : i < n - numeros   ? q.value(i).toString()
                                             : Dinero::desdeVariant(q.value(i)).aTexto(2));
            r << fila.join(u'/');
        });
        return r;
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The tables are filled again for each case, bands deleted before the tariffs they belong
        // to, so no case sees what the one before it stored.
        for (const char *sql :
             {"DELETE FROM TarifaConsumoDetalle", "DELETE FROM TarifaConsumo",
              "INSERT INTO TarifaConsumo (Distribuidor, Tarifa, CargoFijo) VALUES ('EDENORTE', 'BTS1', 10), "
              "('EDESUR', 'BTS1', 20), ('EDESUR', 'BTS2', 30)",
              "INSERT INTO TarifaConsumoDetalle (Distribuidor, Tarifa, Tipo, Desde, Hasta, Valor) VALUES "
              "('EDENORTE', 'BTS1', 'E', 301, 1000, 8)"})
            vm().ejecutar(QString::fromLatin1(sql));
        mensajes.mostrados.clear();
        // The handler is entered twice, nested: the study comes first and its "Tarifas" button
        // opens the tariff dialog from inside. Each level closes its own dialog, the inner one
        // first.
        alDialogo = [&](QDialog &d) {
            if (auto *t = qobject_cast<TfmDlgTarifa *>(&d))
                return dirigirDialogo(d, [&](QDialog &) {
                    caso.teclear(*t);
                    t->reject();
                });
            auto *c = qobject_cast<TfmDlgConsumoElectrico *>(&d);
            if (!c) return int(QDialog::Rejected);
            return dirigirDialogo(d, [c](QDialog &) {
                clic(c->sbTarifas);
                c->reject();
            });
        };
        clicEnBarra(w, w->dxCalcConsumo);
        alDialogo = nullptr;
        EXPECT_EQ(filas("SELECT Distribuidor, Tarifa, CargoFijo FROM TarifaConsumo ORDER BY Distribuidor, Tarifa", 1),
                  caso.tarifas);
        EXPECT_EQ(filas("SELECT Distribuidor, Tarifa, Tipo, Desde, Hasta, Valor FROM TarifaConsumoDetalle ORDER BY "
                        "Distribuidor, Tarifa, Tipo, Desde",
                        3),
                  caso.bandas);
        EXPECT_EQ(mensajes.textos(), caso.dichos);
    }
}

// The mass e-mail of the customers window lays each customer's copy out as the quotation.
TEST_P(Cotizaciones, ElCorreoMasivoDeClientesImprimeLaCotizacion) {
    cotizacionGuardada(vm(), 900, 31, 1, "COT-00031");
    // imprimirCotizacion is a callable that can be unset, so it is checked before the call. No
    // quotation window is opened in this test, so the layout must work without one.
    ASSERT_TRUE(TfmMasivoDeClientes::imprimirCotizacion);
    const std::unique_ptr<DocumentoImpreso> d = TfmMasivoDeClientes::imprimirCotizacion(900, QStringLiteral("C1"));
    // The text can be read only from a paged document, and the cast gives null for another kind. p
    // merely looks at the object that d owns, so d has to outlive it.
    const auto *p = dynamic_cast<const DocumentoPaginado *>(d.get());
    ASSERT_TRUE(p);
    ASSERT_GE(p->cantidadPaginas(), 1);
    for (const char *t : {"COTIZACION", "COT-00031", "Cliente C1", "Nevera"})
        EXPECT_TRUE(p->textoPagina(0).contains(QString::fromUtf8(t))) << t;
}

namespace {
// P5 sold by the dozen at 10.00 a unit, its quantity by the formula A*L*P/1000; P6 priced by the
// customer's factors (3 and 2) over its FOB of 10.00.
void productosDeMedidaYFactor(db::Conexion &vm) {
    vm.ejecutar(QStringLiteral(
        "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, IdMoneda, IdMonedaDeCompra, Precio, FOB, "
        "IdProductoClase, ConImpuesto, ConImpuestoIncluido, Activo, IdProductoUnidadDeVenta, ConFormula, Formula, "
        "ConFactor) VALUES (1, 'P5', 'Cable', 'RD', 'RD', 10, 0, NULL, 0, 0, 1, 'Docena', 1, 'A*L*P/1000', 0), (1, "
        "'P6', 'Motor', 'RD', 'RD', 50, 10, 1, 0, 0, 1, 'Unidad', 0, NULL, 1)"));
    vm.ejecutar(QStringLiteral("INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, Orden) VALUES (1, "
                               "'Docena', 2)"));
    vm.ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                               "Unidad) VALUES (1, 'P5', 'Docena', 12), (1, 'P6', 'Unidad', 1)"));
    vm.ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia) "
                               "VALUES (1, '01', 'P5', 100), (1, '01', 'P6', 5)"));
    // Both factors are for class 1, the class of P6, and P5 has no class and no factor flag. The
    // customer code is the one that antesDeEntrar inserts.
    vm.ejecutar(QStringLiteral("INSERT INTO Factores (IdCompania, TipoOrigen, IdOrigen, IdProductoClase, Factor) "
                               "VALUES (1, 'Cliente', 'C1', 1, 3), (1, 'Cliente', 'C1', 1, 2)"));
}
// Reads the row on which the data set stands, as in "P5 6 120.00": product, whole quantity, unit
// price with two decimals.
QString lineaActual(const ConjuntoDatos &lineas) {
    return QStringLiteral("%1 %2 %3")
        .arg(lineas.valor(QStringLiteral("IdProducto")).toString(),
             Dinero::desdeVariant(lineas.valor(QStringLiteral("Cantidad"))).aTexto(0),
             Dinero::desdeVariant(lineas.valor(QStringLiteral("Valor"))).aTexto(2));
}
} // namespace

TEST_P(Cotizaciones, DimPideLasMedidasYRehaceLaCantidadDeLaFormulaSinVolverAMultiplicarElPrecio) {
    productosDeMedidaYFactor(vm());
    TfmCotizacion *w = abrir();
    ASSERT_TRUE(w);
    cliente(w, QStringLiteral("C1"));
    const auto linea = [&] { return lineaActual(*w->qrDetalle); };
    // The formula's product asks its dimensions when loaded; each "Dim" asks them again, shown
    // as they were, and gives the same quantity and price.
    QStringList medidas;
    alDialogo = [&](QDialog &d) {
        return dirigirDialogo(d, [&](QDialog &d) {
            auto &dim = dynamic_cast<TfmDlgDimensiones &>(d);
            medidas << QStringLiteral("%1x%2x%3 %4")
                           .arg(dim.seAncho->value())
                           .arg(dim.seLargo->value())
                           .arg(dim.seProfundidad->value())
                           .arg(dim.sePeso->isVisible());
            // The measures are typed on the first opening alone. Later ones are accepted as they
            // come, so what they show is what the line kept.
            if (medidas.size() == 1) {
                reescribir(dim.seAncho, QStringLiteral("10"));
                reescribir(dim.seLargo, QStringLiteral("20"));
                reescribir(dim.seProfundidad, QStringLiteral("30"));
            }
            pulsar(Qt::Key_F5);
        });
    };
    enfocar(w->gridDetalle);
    // The quantity is 10 x 20 x 30 / 1000 = 6, and the price of a dozen is 12 x 10.00 = 120.00.
    enCelda(w, "IdProducto", QStringLiteral("P5"));
    // 10 x 20 x 30 / 1000 dozens at 10.00 a unit.
    EXPECT_EQ(linea(), QStringLiteral("P5 6 120.00"));
    // Done twice because a price multiplied again by the dozen would go from 120.00 to 1440.00 on
    // the first click and grow further on the second.
    for (int i = 0; i < 2; ++i) {
        clic(w->sbDim);
        EXPECT_EQ(linea(), QStringLiteral("P5 6 120.00")) << i;
    }
    // Three openings, one from loading the product and two from the button. The last 0 in each
    // text says that the weight box is hidden.
    EXPECT_EQ(medidas, (QStringList{"0x0x0 0", "10x20x30 0", "10x20x30 0"}));
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("720.00"));

    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

TEST_P(Cotizaciones, ElFactorElegidoPreciaLaLineaAlCargarlaYConSuBoton) {
    productosDeMedidaYFactor(vm());
    TfmCotizacion *w = abrir();
    ASSERT_TRUE(w);
    cliente(w, QStringLiteral("C1"));
    const auto linea = [&] { return lineaActual(*w->qrDetalle); };
    // The factor's product opens the price-factor dialog once posted; its button opens it again.
    const auto elegir = [&](const char *factor) {
        alDialogo = [factor](QDialog &d) {
            return dirigirDialogo(d, [factor](QDialog &d) {
                auto &f = dynamic_cast<TfmDlgFactores &>(d);
                reescribir(f.txtFactor, QString::fromLatin1(factor));
                clic(f.btnAceptar);
            });
        };
    };
    elegir("2.5");
    enfocar(w->gridDetalle);
    enCelda(w, "IdProducto", QStringLiteral("P6"));
    // The price is the FOB of 10.00 times the typed 2.5, not the product's own 50.00. 2.5 is
    // neither of the stored factors, so a factor typed by hand is taken too.
    EXPECT_EQ(linea(), QStringLiteral("P6 1 25.00"));
    elegir("3");
    clic(w->sbFactor);
    // The second factor applies to the FOB again: 10.00 x 3 = 30.00. Applied to the price already
    // worked out, it would give 75.00.
    EXPECT_EQ(linea(), QStringLiteral("P6 1 30.00"));
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("30.00"));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}
