// The invoice and point-of-sale windows' printing, e-mail, imports and duplicate, inside the main
// window, by keys and clicks, over sales saved through the save engine.
#include "../core/ConVentanaPrincipal.h"
#include "../core/CorreoEnviado.h"
#include "../core/RastreoDePrueba.h"
#include "../documents/VentaGrabada.h"
#include "CajaCodigo.h"
#include "ColaCups.h"
#include "ComoPersona.h"
#include "ServidorCorreo.h"
#include "TfmDlgCotizacionesPendientes.h"
#include "TfmDlgEmail.h"
#include "TfmDlgFiltro.h"
#include "TfmDlgPagoDinamico.h"
#include "TfmFacturacion.h"
#include "TfmVistaPreliminar.h"
#include "VentanasFacturacion.h"
#include "VentanasMaestros.h"

#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// The tests save sales through grabarVenta or write order rows with orden, open the windows by
// number and then click the toolbar. A dialog that comes up is answered by the alDialogo handler
// and a question by the next entry of mensajes.respuestas, so both must be set before the click
// that needs them. The results are read from the window's own datasets, from the Impresos log and
// from the texts mensajes has recorded. Window 206 works on document 4 and window 218 on document
// 27.
class SalidaDeVentas : public ConVentanaPrincipal {
protected:
    // A subclass that overrides this has to call it, as GuiaDeVentas does, or it has neither the
    // windows nor the sales data the helpers below count on.
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasFacturacion(registro);
        prepararVentas(cx());
    }
    // Gives back whatever subwindow is active once the pending events have run, or null when none
    // is active or it holds another class. That is why the callers assert the pointer before using
    // it.
    TfmFacturacion *ventana(int id) {
        principal->AbrirVentana(id);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<TfmFacturacion *>(marco->widget()) : nullptr;
    }
    // The assertion catches an action that is not on the bar, for which widgetForAction returns
    // null. It leaves this helper and not the test, so the test goes on to its own checks.
    void clicEnBarra(TfmFacturacion *w, QAction *a) {
        ASSERT_TRUE(w->dxBarMenu->widgetForAction(a)) << a->objectName().toStdString();
        clic(w->dxBarMenu->widgetForAction(a));
        QCoreApplication::processEvents();
    }
    // The parameters dialog gets `numero` typed and OK; any other dialog goes to `otro`.
    void buscarNumero(const QString &numero, std::function<int(QDialog &)> otro = {}) {
        // Number and fallback are captured by value because the handler runs long after
        // buscarNumero has returned. It stays installed, so one call serves several clicks, as in
        // the F9 test.
        alDialogo = [this, numero, otro](QDialog &d) -> int {
            if (auto *p = qobject_cast<TfmDlgEditarParam *>(&d)) {
                // Typed keys go to the focused widget of the active window, so the dialog is shown
                // and activated first. If it can't be activated it is rejected, and the number is
                // not typed into some other window.
                p->show();
                if (!activar(*p)) return int(QDialog::Rejected);
                clic(p->txtNumero);
                teclear(numero);
                clic(p->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok));
                p->hide();
                // Reached only when the dialog took the number, which lets the tests prove both
                // that a number was asked for and, with 0, that none was.
                ++parametros;
                return p->result();
            }
            return otro ? otro(d) : int(QDialog::Rejected);
        };
    }
    // Counts the print log by kind of document and transaction together. The tests compare with
    // exactly 1, so a sale logged twice fails as well as one not logged.
    int impresos(int idDocumento, int idTransaccion) {
        return cx()
            .valor(QStringLiteral("SELECT COUNT(*) FROM Impresos WHERE IdDocumento = :d AND IdTransaccion = :t"),
                   {{"d", idDocumento}, {"t", idTransaccion}})
            .toInt();
    }
    // Reads the window's open header, not the database, so it also sees values that are not posted
    // yet. A null field comes back as an empty string.
    QString cabecera(TfmFacturacion *w, const char *campo) {
        return w->qrDatos->valor(QLatin1String(campo)).toString();
    }
    // Rewrites the rights of role 1 in the table while the session is already open; the duplicate
    // test expects the windows to follow the new string at the next click.
    void rol(const char *eVentas) {
        cx().ejecutar(QStringLiteral("UPDATE Roles SET eVentas = :e WHERE IdRol = 1"),
                      {{"e", QString::fromLatin1(eVentas)}});
    }
    // Writes an order, quotation or delivery note, depending on idDocumento: the tests use 12, 16
    // and 15. The header's total of 260 is the sum of the two lines, 1 x 200 + 2 x 30.
    void orden(int idDocumento, int idOrden, int numero, const char *status) {
        cx().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, IdMoneda, "
                                     "Tasa, Fecha, Numero, IdContacto, ContactoNombre, IdTermino, pctImpuesto, "
                                     "TotalGeneral, Status, TipoCF) VALUES (1, 1, :d, :o, 'RD', 1, :f, :n, 'C1', "
                                     "'Colmado Ñandú', 'T0', 18, 260, :s, '01')"),
                      {{"d", idDocumento},
                       {"o", idOrden},
                       {"n", numero},
                       {"s", QString::fromLatin1(status)},
                       {"f", QDateTime(QDate::currentDate(), QTime(8, 0))}});
        // Line ids are built from the order's id, 71 and 72 for order 7. They are far from 1 and 2
        // on purpose of the import test, which expects the sale to number its lines anew.
        cx().ejecutar(QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                     "IdOrdenDetalle, IdAlmacen, IdProducto, ProductoNombre, Cantidad, Unidad, "
                                     "IdProductoUnidad, Valor, PctDescuento, Descuento, Impuesto, Total, IdMoneda, "
                                     "ConImpuesto) VALUES (1, 1, :d, :o, :l1, 'A1', 'P1', 'Nevera', 1, 1, 'Unidad', "
                                     "200, 0, 0, 0, 200, 'RD', 0), (1, 1, :d, :o, :l2, 'A1', 'P2', 'Servicio', 2, 1, "
                                     "'Unidad', 30, 0, 0, 0, 60, 'RD', 0)"),
                      {{"d", idDocumento}, {"o", idOrden}, {"l1", idOrden * 10 + 1}, {"l2", idOrden * 10 + 2}});
    }
    int parametros = 0;
};
VELMAR_EN_AMBOS_MOTORES(SalidaDeVentas);

} // namespace

// F9 without lines finds the saved sale by its number and reprints it: the invoice on its copy row
// (the private queue), the point of sale, without rows, in the preview with its caption. Each
// window logs its own kind.
TEST_P(SalidaDeVentas, F9ReimprimeCadaVentanaConSusCopiasYSuBitacora) {
    ColaCupsDePrueba cups;
    if (!cups.disponible()) GTEST_SKIP() << ColaCupsDePrueba::sinCups;
    // Both sales get number 101, each in the numbering of its own kind. One typed number therefore
    // finds the right sale only if the window searches among its own documents. The invoice adds
    // up to 150 + 2 x 30 = 210.00, the figure looked for in the PDF.
    const ResultadoDeGrabacion factura = grabarVenta(cx(), 4, {{"P1", 1, "150"}, {"P2", 2, "30"}});
    const ResultadoDeGrabacion venta = grabarVenta(cx(), 27, {{"P2", 1, "45"}});
    ASSERT_TRUE(factura.grabado && venta.grabado);
    // Document 4 gets a copy row and document 27 none, which is what sends one window to the
    // printer and the other to the preview. The row names 'Documentos', and the assignment below
    // points that printer at the test queue.
    cx().ejecutar(QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, "
                                 "IdDocumento, CopiaNombre, Impresora, Cantidad) VALUES (1, 1, 1, 4, 'Original', "
                                 "'Documentos', 1)"));
    tdm.ImpresoraDocumentos = cups.cola;
    TfmFacturacion *f = ventana(206);
    TfmFacturacion *p = ventana(218);
    ASSERT_TRUE(f && p);
    // The job is later looked up by this title, so it must not match a job of another run or of
    // the other backend.
    f->Salida().titulo = cups.tituloUnico(("F9 " + nombreMotor(GetParam())).toUtf8().constData());

    QString vista;
    // The handler is shared by both windows. It fills vista only when a preview comes up, so an
    // empty vista after F9 means that the invoice went straight to the printer.
    buscarNumero(QStringLiteral("101"), [&](QDialog &d) {
        if (auto *v = qobject_cast<TfmVistaPreliminar *>(&d))
            vista = v->StatusBar->currentMessage() + v->panelEstado->text();
        return int(QDialog::Rejected);
    });
    // F9 is a key and goes to the active window. The point of sale was opened last, so the invoice
    // has to be brought back to the front first.
    ASSERT_TRUE(activar(*principal));
    principal->Area()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(f->parentWidget()));
    pulsar(Qt::Key_F9);
    const QString pdf = cups.pdfCompletado(f->Salida().titulo, 1);
    ASSERT_FALSE(pdf.isEmpty());
    const QString texto = textoPaginaPdf(pdf, 1);
    for (const char *t : {"FACTURA", "FAC-000101", "Colmado Ñandú", "Nevera", "Servicio", "210.00"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t;
    EXPECT_TRUE(vista.isEmpty());

    clicEnBarra(p, p->dxImprimir);
    EXPECT_EQ(parametros, 2);
    EXPECT_EQ(vista, QStringLiteral("PUNTO DE VENTA"));
    EXPECT_EQ(impresos(4, factura.IdTransaccion), 1);
    EXPECT_EQ(impresos(27, venta.IdTransaccion), 1);
    // The crossed pairs must add up to 0: neither window may log its sale under the other's kind
    // of document.
    EXPECT_EQ(impresos(4, venta.IdTransaccion) + impresos(27, factura.IdTransaccion), 0);
}

// "Email" on the bar: the number typed, the PDF into the e-mail folder, the dialog with the
// invoice's words, sent to the private server.
TEST_P(SalidaDeVentas, ElCorreoDeLaBarraEnviaLaFacturaConSuPdf) {
    // The PDF is written here and read back at the end. The folder is removed with this object, so
    // it has to live as long as the test.
    QTemporaryDir carpeta;
    if (!correoDePrueba(tdm.Sesion, carpeta.path())) GTEST_SKIP() << "VELMAR_TEST_SMTP no está definido";
    // An address used by this run alone, so that correoPara can't pick up a message left by
    // another test.
    const QString para = direccionUnica();
    cx().ejecutar(QStringLiteral("UPDATE Clientes SET Email = :e WHERE IdCliente = 'C1'"), {{"e", para}});
    const ResultadoDeGrabacion factura = grabarVenta(cx(), 4, {{"P1", 1, "150"}});
    ASSERT_TRUE(factura.grabado);
    TfmFacturacion *f = ventana(206);
    ASSERT_TRUE(f);
    CorreoMostrado correo;
    // The second argument gets the dialogs that are not the number's. It fills correo by reference
    // with what the e-mail dialog showed, while the click below is still running.
    buscarNumero(QStringLiteral("101"), [&correo](QDialog &d) { return enviarCorreo(d, correo); });
    clicEnBarra(f, f->TfmDatosTrn::dxEmail);
    const QString &adjunto = correo.adjunto;
    EXPECT_EQ(correo.tema, QStringLiteral("FACTURA"));
    EXPECT_EQ(correo.cuerpo, QStringLiteral("FACTURA NO. FAC-000101.pdf"));
    EXPECT_EQ(QFileInfo(adjunto).fileName(), QStringLiteral("FAC-000101.pdf"));
    const auto c = correoPara(para);
    ASSERT_TRUE(c);
    // The message has two parts, and the second must equal the PDF on disk byte for byte.
    ASSERT_EQ(c->partes.size(), 2);
    QFile pdf(adjunto);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    EXPECT_EQ(c->partes[1].datos, pdf.readAll());
    EXPECT_FALSE(f->FEnviarPorEmail);
    // Sending by e-mail counts as one printing of the invoice in the log.
    EXPECT_EQ(impresos(4, factura.IdTransaccion), 1);
}

// The refused quotation goes first. It leaves the window without lines, so the import that follows
// has nothing to cancel and must show no message at all.
TEST_P(SalidaDeVentas, LaCotizacionImportadaLlenaLaVentanaYUnaNulaSeRechaza) {
    orden(16, 7, 5, "A");
    orden(16, 8, 6, "N");
    // The customer's fiscal type changed after the quotation.
    cx().ejecutar(QStringLiteral("UPDATE Clientes SET TipoCF = '02' WHERE IdCliente = 'C1'"));
    TfmFacturacion *f = ventana(206);
    ASSERT_TRUE(f);
    buscarNumero(QStringLiteral("6"));
    clicEnBarra(f, f->dxCotizacion);
    EXPECT_EQ(mensajes.textos(),
              QStringList{"No es posible importar este documento, debido que el estado del mismo \r\nes nulo!."});
    EXPECT_EQ(f->qrDetalle->filasLeidas(), 0);

    mensajes.mostrados.clear();
    buscarNumero(QStringLiteral("5"));
    clicEnBarra(f, f->dxCotizacion);
    EXPECT_TRUE(mensajes.mostrados.empty());
    EXPECT_EQ(cabecera(f, "IdContacto"), QStringLiteral("C1"));
    // The quotation was written with type '01'. The sale takes the customer's type of today and
    // not the one stored with the quotation.
    EXPECT_EQ(cabecera(f, "TipoCF"), QStringLiteral("02"));
    EXPECT_EQ(cabecera(f, "IdDocumentoLink"), QStringLiteral("16"));
    // The link holds the quotation's id, 7, and not its number, 5, which is what was typed.
    EXPECT_EQ(cabecera(f, "IdTransaccionLink"), QStringLiteral("7"));
    EXPECT_EQ(f->qrDetalle->filasLeidas(), 2);
    EXPECT_EQ(f->cmbContactoCodigo->texto(), QStringLiteral("C1"));
    // An import fills a new document; it does not turn the window to changing a saved one.
    EXPECT_TRUE(f->FNuevo);
    // The imported lines are numbered from 1 in the quotation's order.
    EXPECT_EQ(f->FUltimaLinea, 2);
}

// A delivery note filled from an invoice is refused by "Conduce" in both sale windows: its goods
// were sold by that invoice. An ordinary note comes in.
TEST_P(SalidaDeVentas, UnConduceHechoDeUnaFacturaNoSeImporta) {
    orden(15, 5, 50, "A");
    orden(15, 6, 60, "A");
    // Only the link is written: no invoice 900 is created here. The refusal has to come from the
    // link fields of the note itself.
    cx().ejecutar(QStringLiteral("UPDATE Ordenes SET IdSucursalLink = 1, IdDocumentoLink = 4, IdOrdenLink = 900 WHERE "
                                 "IdOrden = 6"));
    // The two refusals come before the import, so window 206 is still empty when the ordinary note
    // 50 enters it.
    const struct {
        int ventana;
        const char *numero;
        QStringList mensajes;
        int lineas;
    } casos[] = {
        {206, "60", {"No es posible importar este conduce, debido que el mismo fue hecho \r\nde una factura!."}, 0},
        {218, "60", {"No es posible importar este conduce, debido que el mismo fue hecho \r\nde una factura!."}, 0},
        {206, "50", {}, 2}};
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.ventana) + " " + c.numero);
        TfmFacturacion *f = ventana(c.ventana);
        ASSERT_TRUE(f);
        mensajes.mostrados.clear();
        buscarNumero(QString::fromLatin1(c.numero));
        clicEnBarra(f, f->dxConduce);
        EXPECT_EQ(mensajes.textos(), c.mensajes);
        EXPECT_EQ(f->qrDetalle->filasLeidas(), c.lineas);
        // A refused note must leave no trace in the header either; an unset link reads as 0 here.
        EXPECT_EQ(cabecera(f, "IdDocumentoLink").toInt(), c.lineas ? 15 : 0);
    }
}

// A saved document loaded for change takes no import (the modify load itself is the window's
// F2, which this test stands in for).
TEST_P(SalidaDeVentas, ImportarMientrasSeModificaSeRechazaConSuMensaje) {
    TfmFacturacion *f = ventana(206);
    ASSERT_TRUE(f);
    f->FNuevo = false;
    for (QAction *a : {f->dxCotizacion, f->dxOrden, f->dxConduce})
        clicEnBarra(f, a);
    // The order and the delivery note are refused with the same words. No number was asked for,
    // which the count of 0 below shows: the check comes before the dialog.
    EXPECT_EQ(mensajes.textos(), QStringList({"Para importar una Cotización debe realizarse en una nueva transacción.",
                                              "Para importar una Orden debe realizarse en una nueva transacción.",
                                              "Para importar una Orden debe realizarse en una nueva transacción."}));
    EXPECT_EQ(parametros, 0);
}

// Position 6 of eVentas rules the duplicate in both windows; void and posted sales are refused.
TEST_P(SalidaDeVentas, DuplicarCopiaLaVentaEnAmbasVentanasConElDerechoSeis) {
    struct Caso {
        int ventana, documento;
        const char *eVentas, *cambio, *mensaje;
        int lineas;
    };
    const char *const nulo = "No es posible editar este documento, debido que el estado del mismo \r\nes nulo!.";
    const char *const posteado =
        "No es posible editar este documento, debido que el estado del mismo \r\nes posteado!.";
    // Position 6 is counted from 0, so it is the seventh character. In "11111110000000" it is 1
    // and all after it 0; in "11111101111111" it is 0 and all after it 1, so later rights neither
    // grant nor deny. The strings of seven characters end exactly on it.
    for (const Caso &c :
         {Caso{206, 4, "11111110000000", "", "", 2}, Caso{218, 27, "11111110000000", "", "", 2},
          Caso{206, 4, "11111101111111", "", "Acceso negado.", 0},
          Caso{218, 27, "11111101111111", "", "Acceso negado.", 0}, Caso{206, 4, "1111111", "Status = 'N'", nulo, 0},
          Caso{218, 27, "1111111", "Posteado = 1", posteado, 0}}) {
        SCOPED_TRACE(std::to_string(c.ventana) + " " + c.eVentas + " " + c.cambio);
        const ResultadoDeGrabacion r = grabarVenta(cx(), c.documento, {{"P1", 1, "150"}, {"P2", 2, "30"}});
        ASSERT_TRUE(r.grabado);
        // The change is an SQL assignment and not a value, so it is spliced into the statement
        // instead of bound. An empty string means that the sale stays as it was saved.
        if (*c.cambio)
            cx().ejecutar(
                QStringLiteral("UPDATE Transacciones SET %1 WHERE IdTransaccion = :t").arg(QLatin1String(c.cambio)),
                {{"t", r.IdTransaccion}});
        rol(c.eVentas);
        TfmFacturacion *w = ventana(c.ventana);
        ASSERT_TRUE(w);
        mensajes.mostrados.clear();
        buscarNumero(QString::number(r.Numero));
        clicEnBarra(w, w->dxDuplicar);
        EXPECT_EQ(mensajes.textos(), *c.mensaje ? QStringList{QString::fromUtf8(c.mensaje)} : QStringList{});
        EXPECT_EQ(w->qrDetalle->filasLeidas(), c.lineas);
        if (c.lineas) {
            EXPECT_EQ(cabecera(w, "IdContacto"), QStringLiteral("C1"));
            // The copy must not carry the fiscal number of the sale it came from, and it works
            // under a transaction id of its own.
            EXPECT_EQ(cabecera(w, "NCF"), QString());
            EXPECT_NE(w->FIdTransaccion, r.IdTransaccion);
            EXPECT_EQ(cabecera(w, "IdDocumento").toInt(), c.documento);
        }
        // The next case starts from a new document.
        if (c.lineas) {
            // Cancelling a document with lines asks first, so the answer is queued before the
            // click. Refused cases loaded nothing and need no cancel.
            mensajes.respuestas.push_back(QMessageBox::Yes);
            clicEnBarra(w, w->dxCancelar);
            EXPECT_EQ(w->qrDetalle->filasLeidas(), 0);
        }
    }
}

// Each window follows its own branch lock and default customer.
TEST_P(SalidaDeVentas, ElBloqueoYElClienteDeCadaVentanaSonLosSuyos) {
    // The two windows get opposite settings, lock and customer on one side, neither on the other,
    // so a window that read the other's would fail at once.
    tdm.Sesion.BloquearCliente = true;
    tdm.Sesion.BloquearClientePuntoDeVenta = false;
    tdm.Sesion.IdCliente = QStringLiteral("C1");
    tdm.Sesion.IdClientePuntoDeVenta.clear();
    TfmFacturacion *f = ventana(206);
    TfmFacturacion *p = ventana(218);
    ASSERT_TRUE(f && p);
    EXPECT_FALSE(f->cmbContactoCodigo->isEnabled());
    EXPECT_TRUE(p->cmbContactoCodigo->isEnabled());
    EXPECT_EQ(cabecera(f, "IdContacto"), QStringLiteral("C1"));
    EXPECT_EQ(cabecera(p, "IdContacto"), QString());
}

TEST_P(SalidaDeVentas, LaGuiaSinRastreoDePaquetesNiegaElAcceso) {
    TfmFacturacion *f = ventana(206);
    ASSERT_TRUE(f);
    principal->Accion(QStringLiteral("acConsPaquetes"))->setEnabled(false);
    clicEnBarra(f, f->dxGuia);
    EXPECT_EQ(mensajes.textos(), QStringList{"Acceso negado."});
}

namespace {
// A class of its own, because the registration it adds is wanted by one test; the tests on
// SalidaDeVentas run without the recording tracking window.
class GuiaDeVentas : public SalidaDeVentas {
protected:
    void antesDeEntrar() override {
        SalidaDeVentas::antesDeEntrar();
        RastreoDePrueba::registrar(registro);
    }
};
VELMAR_EN_AMBOS_MOTORES(GuiaDeVentas);
} // namespace

// "Guía" hands the invoice's reference, as typed, to the package tracking it opens.
TEST_P(GuiaDeVentas, LaGuiaDeLaFacturaRastreaSuReferencia) {
    TfmFacturacion *f = ventana(206);
    ASSERT_TRUE(f);
    clic(f->dxReferencia);
    teclear(QStringLiteral("GU-31"));
    clicEnBarra(f, f->dxGuia);
    EXPECT_EQ(mensajes.textos(), QStringList{});
    EXPECT_EQ(RastreoDePrueba::guias, QStringList{"GU-31"});
}

// An order handed over by the approval queue (its number preset) comes in without any dialog and
// marks the document as approved; a plain order import clears the mark.
TEST_P(SalidaDeVentas, LaOrdenDeLaColaDeAprobacionEntraSinDialogo) {
    orden(12, 7, 9, "A");
    TfmFacturacion *f = ventana(206);
    ASSERT_TRUE(f);
    f->FNumeroOrden = 9; // what the approval queue does before it clicks "Orden"
    // No dialog is expected. The handler is there for its counter: if the window did ask for the
    // number, parametros would be 1 instead of 0.
    buscarNumero(QStringLiteral("9"));
    clicEnBarra(f, f->dxOrden);
    EXPECT_EQ(parametros, 0);
    EXPECT_EQ(f->qrDetalle->filasLeidas(), 2);
    EXPECT_EQ(cabecera(f, "IdDocumentoLink"), QStringLiteral("12"));
    EXPECT_TRUE(f->FOrdenAprobada);
    // The preset number is used up by the import. Left at 9, it would make the next click on
    // "Orden" skip the dialog as well, and the second half expects the dialog.
    EXPECT_EQ(f->FNumeroOrden, 0);

    mensajes.respuestas.push_back(QMessageBox::Yes); // "Cancelar cambios?"
    clicEnBarra(f, f->dxOrden);
    EXPECT_EQ(parametros, 1);
    EXPECT_EQ(f->qrDetalle->filasLeidas(), 2);
    EXPECT_FALSE(f->FOrdenAprobada);
}

// An order the approval queue handed over is saved and printed with "Imprimir", and the window
// closes: the queue's work with it is done.
TEST_P(SalidaDeVentas, LaOrdenAprobadaSeGrabaImprimeYCierraLaVentana) {
    orden(12, 7, 9, "A");
    cx().ejecutar(QStringLiteral("INSERT INTO Vendedores (IdCompania, IdVendedor, VendedorNombre) VALUES (1, 'V1', "
                                 "'Vendedor Uno')"));
    // The order as written by orden has no seller, so it gets one here before it is imported.
    cx().ejecutar(QStringLiteral("UPDATE Ordenes SET IdVendedor = 'V1' WHERE IdOrden = 7"));
    cx().ejecutar(
        QStringLiteral("INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden) VALUES ('Efectivo', 1, 1)"));
    TfmFacturacion *f = ventana(206);
    ASSERT_TRUE(f);
    // The window is deleted when it closes. A QPointer turns null then, where a plain pointer
    // would dangle in the last check.
    QPointer<QMdiSubWindow> marco = qobject_cast<QMdiSubWindow *>(f->parentWidget());
    f->FNumeroOrden = 9;
    clicEnBarra(f, f->dxOrden);
    ASSERT_TRUE(f->FOrdenAprobada);
    QStringList vistos;
    // Class names are kept in order of appearance: the payment must come before the preview. The
    // payment is the one dialog accepted; the preview is closed as rejected, and the sale still
    // counts as printed once.
    alDialogo = [&](QDialog &d) {
        vistos << QString::fromLatin1(d.metaObject()->className());
        if (auto *p = qobject_cast<TfmDlgPagoDinamico *>(&d)) {
            // The imported order brings no form of payment: the cashier picks it by its first letter.
            QTest::keyClick(p->cmbFormaDePago, Qt::Key_E);
            clic(p->bbOK);
            return p->result();
        }
        return int(QDialog::Rejected);
    };
    clicEnBarra(f, f->dxImprimir);
    // Objects released with deleteLater are removed by DeferredDelete events, which an ordinary
    // processEvents call need not deliver, so they are sent here by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(vistos, (QStringList{"velmar::TfmDlgPagoDinamico", "velmar::TfmVistaPreliminar"}));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    const auto guardada =
        cx().primeraFila(QStringLiteral("SELECT IdDocumentoLink, IdTransaccion FROM Transacciones WHERE IdDocumento "
                                        "= 4"));
    ASSERT_TRUE(guardada);
    EXPECT_EQ(guardada->value(0).toInt(), 12);
    EXPECT_EQ(impresos(4, guardada->value(1).toInt()), 1);
    EXPECT_TRUE(!marco || !principal->Area()->subWindowList().contains(marco.data()));
}

// What the save runs after its commit: the sale it saved printed when the print action asked,
// nothing otherwise.
TEST_P(SalidaDeVentas, LaVentaGrabadaSeImprimeSoloSiLaAccionDeImprimirLoPidio) {
    const ResultadoDeGrabacion r = grabarVenta(cx(), 4, {{"P1", 1, "150"}});
    ASSERT_TRUE(r.grabado);
    TfmFacturacion *f = ventana(206);
    ASSERT_TRUE(f);
    int vistas = 0;
    alDialogo = [&](QDialog &d) {
        if (qobject_cast<TfmVistaPreliminar *>(&d)) ++vistas;
        return int(QDialog::Rejected);
    };
    f->ImprimirGrabado(r);
    EXPECT_EQ(vistas, 0);
    f->FImprimir = true; // the print action's mark before its save
    f->ImprimirGrabado(r);
    EXPECT_EQ(vistas, 1);
    EXPECT_FALSE(f->FImprimir);
    // One entry after two calls: the first call, made without the mark, neither showed a preview
    // nor logged a printing.
    EXPECT_EQ(impresos(4, r.IdTransaccion), 1);
}

// A customer with pending quotations: "Yes" to the question opens the pick-list with both, a click
// on the second and OK import it into the sale, linked so it is no longer pending.
TEST_P(SalidaDeVentas, LaCotizacionPendienteElegidaSeImportaEnLaVenta) {
    orden(16, 7, 5, "A");
    orden(16, 8, 6, "A");
    TfmFacturacion *f = ventana(206);
    ASSERT_TRUE(f);
    mensajes.respuestas.push_back(QMessageBox::Yes);
    QStringList listados;
    alDialogo = [&](QDialog &d) {
        auto *p = qobject_cast<TfmDlgCotizacionesPendientes *>(&d);
        // Any other dialog is rejected unseen, so only the pick-list can bring the quotation in.
        if (!p) return int(QDialog::Rejected);
        p->show();
        if (!activar(*p)) return int(QDialog::Rejected);
        for (int i = 0; i < p->gridCotizaciones->rowCount(); ++i)
            listados << p->gridCotizaciones->item(i, 0)->text();
        // visualItemRect answers in viewport coordinates, so the click is sent to the viewport and
        // not to the table. Row 1 is the second quotation, number 6.
        QTest::mouseClick(p->gridCotizaciones->viewport(), Qt::LeftButton, {},
                          p->gridCotizaciones->visualItemRect(p->gridCotizaciones->item(1, 3)).center());
        clic(p->botones->button(QDialogButtonBox::Ok));
        p->hide();
        return p->result();
    };
    // The question comes when the typed code is taken, that is, when Tab leaves the box.
    clic(f->cmbContactoCodigo->editor());
    teclear(QStringLiteral("C1"));
    pulsar(Qt::Key_Tab);
    EXPECT_EQ(listados, QStringList({"5", "6"}));
    EXPECT_EQ(cabecera(f, "IdDocumentoLink"), QStringLiteral("16"));
    // Id 8 belongs to number 6, the row clicked. Id 7 here would mean that OK had taken the first
    // row regardless of the click.
    EXPECT_EQ(cabecera(f, "IdTransaccionLink"), QStringLiteral("8"));
    EXPECT_EQ(f->qrDetalle->filasLeidas(), 2);
    EXPECT_EQ(mensajes.textos(),
              QStringList{"Este cliente tiene cotizaciones pendientes.\r\n\r\nDesea importar a esta transacción?"});
}
