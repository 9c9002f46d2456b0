// The output service over saved sales: the copy marker and its company exception, the print data's
// computed columns, the copies on the private CUPS-PDF queue, the preview without copy rows, the
// layout files per window, and the e-mail with its PDF through the private SMTP server.
#include "SalidaDeDocumento.h"
#include "../core/ConDataModule.h"
#include "../core/CorreoEnviado.h"
#include "ArchivoDiseno.h"
#include "ColaCups.h"
#include "ConstructorDiseno.h"
#include "Formato.h"
#include "ImpresionDeFactura.h"
#include "MensajesDePrueba.h"
#include "SalidaGrabada.h"
#include "ServidorCorreo.h"
#include "TfmDlgEmail.h"
#include "VentaGrabada.h"

#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Fixture for sales saved through grabarVenta and then printed, paged or mailed. The session it
// prepares belongs to an ordinary company and to the user 'Admin', so a test that needs the
// company exception or the reprint permission sets those fields itself.
class Salida : public ConDataModule {
protected:
    // A skip or fatal failure in the base SetUp returns only from the base function, so both must
    // be checked here before touching a session and database that may not be ready.
    void SetUp() override {
        ConDataModule::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tdm.Sesion.SucursalNC = QStringLiteral("SD");
        tdm.Sesion.Usuario = QStringLiteral("Admin");
        tdm.Sesion.CompaniaNombre = QStringLiteral("Velmar Pruebas");
        prepararVentas(vm());
        // The layout folder has to exist before archivo() saves into it. A fatal failure here also
        // keeps the test body from running.
        ASSERT_TRUE(QDir(programa.path()).mkpath(QStringLiteral("Documentos")));
    }
    // Saves a sale of document 4 (the invoice) unless told otherwise; 27 is the point of sale. The
    // default lines total 1 × 150 + 2 × 30 = 210.00, the amount the printed texts are searched
    // for. It uses EXPECT because ASSERT cannot be used in a function that returns a value.
    ResultadoDeGrabacion venta(int idDocumento = 4,
                               const std::vector<LineaVendida> &lineas = {{"P1", 1, "150"}, {"P2", 2, "30"}}) {
        const ResultadoDeGrabacion r = grabarVenta(vm(), idDocumento, lineas);
        EXPECT_TRUE(r.grabado) << r.rechazo.toStdString();
        return r;
    }
    // Counts the output log's rows for one document. The query is fixed to company 1, branch 1 and
    // 'Admin', so changing tdm.Sesion.Usuario in a test would make its own outputs invisible here.
    int impresos(int idDocumento, int idTransaccion) {
        return vm()
            .valor(QStringLiteral("SELECT COUNT(*) FROM Impresos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                  "IdDocumento = :d AND IdTransaccion = :t AND Usuario = 'Admin'"),
                   {{"d", idDocumento}, {"t", idTransaccion}})
            .toInt();
    }
    // Adds one copy row: `ranura` names the printer slot, `cantidad` the prints, and `id` the
    // row's place in the printing order. Rows belong to a single document, so those of document 4
    // leave document 27 without any.
    void copia(int id, const char *ranura, int cantidad, int idDocumento = 4) {
        vm().ejecutar(QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, "
                                     "IdDocumento, CopiaNombre, Impresora, Cantidad) VALUES (1, 1, :i, :d, "
                                     "'Original', :r, :q)"),
                      {{"i", id}, {"d", idDocumento}, {"r", QString::fromLatin1(ranura)}, {"q", cantidad}});
    }
    // Saves a minimal layout whose title is a text the caller chooses. Finding that title on a
    // page shows that the file was used and not the built-in layout.
    void archivo(const QString &nombre, const QString &titulo) {
        const Diseno d = ConstructorDiseno(QStringLiteral("Sucursal"))
                             .encabezado(10)
                             .etiqueta(titulo, {0, 0, 100, 5})
                             .detalle(5)
                             .campo(QStringLiteral("Numero"), {0, 0, 50, 5})
                             .construir();
        ASSERT_TRUE(guardarDiseno(d, QDir(programa.path()).filePath(QStringLiteral("Documentos/") + nombre)));
    }
    // Records the messages shown and, through alEjecutar, answers the dialogs in place of a user.
    // As a fixture member it is in force for the whole test.
    MensajesDePrueba mensajes;
};
VELMAR_EN_AMBOS_MOTORES(Salida);

} // namespace

// Two outputs of one saved sale in a row: the first is a preview (no copy rows) and the second a
// print on the default printer slot's recorder; the marker follows the role and the company.
TEST_P(Salida, LaCopiaSeMarcaSoloAlReimprimirSinPermisoYNuncaParaLaCompaniaQueOrdenaPorProducto) {
    // One combination of reprint permission and company name, with whether the second output must
    // carry the marker.
    struct Caso {
        bool reimprime;
        const char *compania;
        bool marcaLaSegunda;
    };
    // The marker needs both a user without permission and a company other than the excepted one.
    // The last two rows differ from the excepted name only in letter case or by one extra space
    // and are still marked, so the comparison is exact.
    for (const Caso &c :
         {Caso{false, "Velmar Pruebas", true}, Caso{true, "Velmar Pruebas", false},
          Caso{false, "Halvern & Co. C. por A.", false}, Caso{true, "Halvern & Co. C. por A.", false},
          Caso{false, "halvern & co. c. por a.", true}, Caso{false, "Halvern & Co.  C. por A.", true}}) {
        SCOPED_TRACE(std::string(c.compania) + (c.reimprime ? " con permiso" : " sin permiso"));
        tdm.Sesion.PuedeReimprimirTransacciones = c.reimprime;
        tdm.Sesion.CompaniaNombre = QString::fromUtf8(c.compania);
        // Every case saves its own sale, because the marker depends on earlier outputs of the same
        // transaction; a shared sale would make the next case's first output a reprint.
        const ResultadoDeGrabacion r = venta();
        ImpresionDeFactura datos(vm(), tdm.Sesion, QStringLiteral("FACTURA"));
        SalidaGrabada grabada;
        SalidaDeDocumento salida(tdm, datos, QStringLiteral("fmFacturacion"), &grabada);
        ASSERT_TRUE(salida.Imprimir(4, r.IdTransaccion, QStringLiteral("FACTURACION")));
        // The first output is never marked, whatever the case; the title check shows that the text
        // was really captured and is not just empty.
        EXPECT_FALSE(grabada.texto.contains(QStringLiteral("COPIA")));
        EXPECT_TRUE(grabada.texto.contains(QStringLiteral("FACTURA")));
        ASSERT_TRUE(salida.Imprimir(4, r.IdTransaccion, QStringLiteral("FACTURACION")));
        EXPECT_EQ(grabada.texto.contains(QStringLiteral("COPIA")), c.marcaLaSegunda);
        // With no copy rows for the document both outputs are previews, and each still adds its
        // row to Impresos. That is why a preview counts as the first output and the next one as a
        // copy.
        EXPECT_EQ(grabada.hechos, QStringList({"vista FACTURACION", "vista FACTURACION"}));
        EXPECT_EQ(impresos(4, r.IdTransaccion), 2);
    }
    EXPECT_TRUE(mensajes.mostrados.empty());
}

// The lines are saved as P2, P1 and must be read back as P1, P2 for the company that orders by
// product. The sale itself is saved under the ordinary company, so the order can only come from
// the reading.
TEST_P(Salida, LaCompaniaQueOrdenaPorProductoLeeLasLineasPorCodigoYSinTasaL) {
    const ResultadoDeGrabacion r = venta(4, {{"P2", 2, "30"}, {"P1", 1, "150"}});
    ImpresionDeFactura datos(vm(), tdm.Sesion, QStringLiteral("FACTURA"));
    // The company changes after `datos` is built, and changes again below on the same object, so
    // the rule has to be evaluated at each leer() and not fixed in the constructor.
    tdm.Sesion.CompaniaNombre = ImpresionDeFactura::companiaPorProducto();
    auto filas = datos.leer(4, r.IdTransaccion);
    // An index of -1 means the column is absent from the result, not merely empty.
    EXPECT_EQ(filas->indice(QStringLiteral("TasaL")), -1);
    QStringList productos;
    for (bool hay = filas->primero(); hay; hay = filas->siguiente())
        productos << filas->valor(filas->indice(QStringLiteral("IdProducto"))).toString();
    EXPECT_EQ(productos, QStringList({"P1", "P2"}));
    tdm.Sesion.CompaniaNombre = QStringLiteral("Otra");
    // Any other company gets the column back from the same object and the same sale.
    EXPECT_GE(datos.leer(4, r.IdTransaccion)->indice(QStringLiteral("TasaL")), 0);
}

TEST_P(Salida, LaLeyendaDelComprobanteYElTituloDelRncSalenDeSusReglas) {
    // Types with no legend of their own, such as "11" or an empty type, give an empty text rather
    // than a default one.
    const std::pair<const char *, const char *> leyendas[] = {{"01", "FACTURA VALIDA PARA CREDITO FISCAL"},
                                                              {"02", "FACTURA PARA CONSUMIDOR FINAL"},
                                                              {"03", "NOTA DE DEBITO"},
                                                              {"04", "NOTA DE CREDITO"},
                                                              {"14", "REGIMEN ESPECIAL"},
                                                              {"15", "GUBERNAMENTAL"},
                                                              {"11", ""},
                                                              {"", ""}};
    for (const auto &[tipo, leyenda] : leyendas)
        EXPECT_EQ(ImpresionDeFactura::leyendaNCF(QString::fromLatin1(tipo)), QString::fromLatin1(leyenda)) << tipo;
    // Eleven digits, dashes not counted, give CEDULA: 001-0000001-1 has 3 + 7 + 1 = 11, while
    // 1-01-00001-1 has only 9 and gives RNC. The second row shows that the number wins over the
    // identification when both are present; the identification is used only when the number is
    // empty, and with both empty the RNC title stands alone.
    const std::tuple<const char *, const char *, const char *> rnc[] = {{"001-0000001-1", "", "CEDULA: 001-0000001-1"},
                                                                        {"00100000011", "X", "CEDULA: 00100000011"},
                                                                        {"1-01-00001-1", "", "RNC: 1-01-00001-1"},
                                                                        {"", "402-1234567-8", "CEDULA: 402-1234567-8"},
                                                                        {"", "", "RNC: "}};
    for (const auto &[numero, identificacion, titulo] : rnc)
        EXPECT_EQ(ImpresionDeFactura::rncConTitulo(QString::fromLatin1(numero), QString::fromLatin1(identificacion)),
                  QString::fromLatin1(titulo));

    // The saved sale's customer has type 01 and an 11-digit RNC.
    const ResultadoDeGrabacion r = venta();
    ImpresionDeFactura datos(vm(), tdm.Sesion, QStringLiteral("FACTURA"));
    SalidaGrabada grabada;
    ASSERT_TRUE(SalidaDeDocumento(tdm, datos, QStringLiteral("fmFacturacion"), &grabada)
                    .Imprimir(4, r.IdTransaccion, QStringLiteral("FACTURACION")));
    // The same two rules seen on the printed page, next to the masked number, both product names
    // and the total of 150 + 2 × 30.
    for (const char *texto :
         {"FACTURA VALIDA PARA CREDITO FISCAL", "CEDULA: 001-0000001-1", "FAC-000101", "Nevera", "Servicio", "210.00"})
        EXPECT_TRUE(grabada.texto.contains(QString::fromUtf8(texto))) << texto << "\n" << grabada.texto.toStdString();
}

// The sale's copy rows of 2 and 1 prints give three copies in IdImpresion order on their slots'
// printers, both the private queue here; the point of sale, without rows, previews.
TEST_P(Salida, LasCopiasDeLaFacturaLleganALaColaCupsEnSuOrden) {
    ColaCupsDePrueba cups;
    if (!cups.disponible()) GTEST_SKIP() << ColaCupsDePrueba::sinCups;
    // Both slots used by the copy rows point to the private queue, so no job reaches a real
    // printer.
    tdm.ImpresoraDocumentos = tdm.ImpresoraImpresora1 = cups.cola;
    // The rows go in with IdImpresion 2 before 1, so that printing in insertion order would send
    // the single copy first and fail the checks below.
    copia(2, "Impresora 1", 1);
    copia(1, "Documentos", 2);
    const ResultadoDeGrabacion r = venta();
    ImpresionDeFactura datos(vm(), tdm.Sesion, QStringLiteral("FACTURA"));
    SalidaDeDocumento salida(tdm, datos, QStringLiteral("fmFacturacion"));
    // The jobs are found again by this title. It carries the engine's name, which keeps the runs
    // over the two database engines apart.
    salida.titulo = cups.tituloUnico(("copias " + nombreMotor(GetParam())).toUtf8().constData());
    ASSERT_TRUE(salida.Imprimir(4, r.IdTransaccion, QStringLiteral("FACTURACION")));
    // Two jobs are expected for three copies, since each copy row becomes one job that carries its
    // own count: 2 prints in the first and 1 in the second.
    const auto trabajos = cups.esperarTrabajos(salida.titulo, 2);
    ASSERT_EQ(trabajos.size(), 2);
    const QString primero = cups.pdfCompletado(trabajos[0], 2);
    const QString segundo = cups.pdfCompletado(trabajos[1], 1);
    // Both jobs must hold the whole invoice, including the line amounts 1 × 150 and 2 × 30 and a
    // customer name with accents that has to survive the trip through the printer.
    for (const QString &pdf : {primero, segundo}) {
        const QString texto = textoPaginaPdf(pdf, 1);
        for (const char *t :
             {"FACTURA", "FAC-000101", "Colmado Ñandú", "Nevera", "Servicio", "150.00", "60.00", "210.00"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    }
    // The log counts calls to Imprimir, not sheets: three copies in two jobs leave one row.
    EXPECT_EQ(impresos(4, r.IdTransaccion), 1);

    // The copy rows above are for document 4, so document 27 finds none and falls back to the
    // preview although printers are configured.
    const ResultadoDeGrabacion venta27 = venta(27);
    ImpresionDeFactura datos27(vm(), tdm.Sesion, QStringLiteral("PUNTO DE VENTA"));
    SalidaGrabada grabada;
    ASSERT_TRUE(SalidaDeDocumento(tdm, datos27, QStringLiteral("fmPuntoDeVenta"), &grabada)
                    .Imprimir(27, venta27.IdTransaccion, QStringLiteral("PUNTO DE VENTA")));
    EXPECT_EQ(grabada.hechos, QStringList{"vista PUNTO DE VENTA"});
    EXPECT_TRUE(grabada.texto.contains(QStringLiteral("PUNTO DE VENTA")));
    EXPECT_EQ(impresos(27, venta27.IdTransaccion), 1);
}

// The point of sale's file changes its prints only; once loaded it stays while the file of the
// next purpose is missing, and even after the file is gone.
TEST_P(Salida, ElArchivoDelPuntoDeVentaNoTocaLaFacturaYQuedaCargado) {
    // The file name joins the session's branch code, the window name given to SalidaDeDocumento
    // and the report name. A different window or branch would not find this file.
    archivo(QStringLiteral("SD_fmPuntoDeVenta_ppRTrans.rtm"), QStringLiteral("VENTA DE LA SUCURSAL"));
    const ResultadoDeGrabacion factura = venta(4), puntoDeVenta = venta(27);
    ImpresionDeFactura datosFactura(vm(), tdm.Sesion, QStringLiteral("FACTURA"));
    ImpresionDeFactura datosVenta(vm(), tdm.Sesion, QStringLiteral("PUNTO DE VENTA"));
    SalidaDeDocumento deFactura(tdm, datosFactura, QStringLiteral("fmFacturacion"));
    SalidaDeDocumento deVenta(tdm, datosVenta, QStringLiteral("fmPuntoDeVenta"));
    // Pages the sale without printing it and returns the first page's text; `correo` selects the
    // e-mail purpose instead of the print one.
    const auto texto = [](SalidaDeDocumento &s, const ResultadoDeGrabacion &r, int doc, bool correo) {
        return s.paginar(doc, r.IdTransaccion, correo)->textoPagina(0);
    };
    // The invoice window shares the report but not the window name, so it keeps the built-in
    // layout even with the other window's file in the folder.
    EXPECT_TRUE(texto(deFactura, factura, 4, false).contains(QStringLiteral("FACTURA")));
    EXPECT_FALSE(texto(deFactura, factura, 4, false).contains(QStringLiteral("VENTA DE LA SUCURSAL")));
    EXPECT_TRUE(texto(deVenta, puntoDeVenta, 27, false).contains(QStringLiteral("VENTA DE LA SUCURSAL")));
    // No file exists for the e-mail purpose, so the layout loaded by the print just before remains
    // in the object. The order of these two calls matters: without the first, nothing would have
    // been loaded.
    EXPECT_TRUE(texto(deVenta, puntoDeVenta, 27, true).contains(QStringLiteral("VENTA DE LA SUCURSAL")));
    // Removing the file separates the two sources: `deVenta` can now show the title only from the
    // layout it holds in memory, while the new object further down can only use the built-in one.
    ASSERT_TRUE(
        QFile::remove(QDir(programa.path()).filePath(QStringLiteral("Documentos/SD_fmPuntoDeVenta_ppRTrans.rtm"))));
    EXPECT_TRUE(texto(deVenta, puntoDeVenta, 27, false).contains(QStringLiteral("VENTA DE LA SUCURSAL")));
    // A new window starts from the built-in layout again.
    SalidaDeDocumento otraVenta(tdm, datosVenta, QStringLiteral("fmPuntoDeVenta"));
    EXPECT_TRUE(texto(otraVenta, puntoDeVenta, 27, false).contains(QStringLiteral("PUNTO DE VENTA")));
    EXPECT_TRUE(mensajes.mostrados.empty());
}

// The point of sale's sale goes out with the invoice's words.
TEST_P(Salida, ElCorreoLlevaElPdfDeLaVentaAlServidorSmtpConLasPalabrasDeLaFactura) {
    // The folder is deleted with this object, and the PDF written there is read again by the last
    // checks, so it must live until the end of the test.
    QTemporaryDir carpeta;
    if (!correoDePrueba(tdm.Sesion, carpeta.path())) GTEST_SKIP() << "VELMAR_TEST_SMTP no está definido";
    const QString para = direccionUnica();
    // The customer's address is set before the output because the e-mail takes its recipient from
    // there.
    vm().ejecutar(QStringLiteral("UPDATE Clientes SET Email = :e WHERE IdCliente = 'C1'"), {{"e", para}});
    const ResultadoDeGrabacion r = venta(27);
    CorreoMostrado correo;
    // EnviarPorEmail opens a dialog, so the answer has to be installed beforehand. It sends the
    // message from the dialog, keeps what was shown in `correo`, and returns the dialog's result
    // code.
    mensajes.alEjecutar = [&correo](QDialog &d) { return enviarCorreo(d, correo); };
    ImpresionDeFactura datos(vm(), tdm.Sesion, QStringLiteral("PUNTO DE VENTA"));
    ASSERT_TRUE(SalidaDeDocumento(tdm, datos, QStringLiteral("fmPuntoDeVenta")).EnviarPorEmail(27, r.IdTransaccion));
    // The subject and body say FACTURA although the print data was built with the title PUNTO DE
    // VENTA. The body ends with the attachment's file name, extension included.
    comprobarCorreo(correo, para, QStringLiteral("FACTURA"), QStringLiteral("FACTURA NO. FAC-000101.pdf"),
                    QStringLiteral("FAC-000101.pdf"), carpeta.path());
    EXPECT_TRUE(textoPaginaPdf(correo.adjunto, 1).contains(QStringLiteral("Colmado Ñandú")));
    // Sending by e-mail is logged as an output just like a print or a preview.
    EXPECT_EQ(impresos(27, r.IdTransaccion), 1);
}

// A number whose mask holds folder separators still names a file inside the e-mail folder.
TEST_P(Salida, ElPdfDeUnNumeroConSeparadoresQuedaEnLaCarpetaDeCorreo) {
    // Number 101 under this mask is ../F/000101. With each separator turned into an underscore and
    // one more in front, the file becomes _.._F_000101.pdf.
    vm().ejecutar(QStringLiteral("UPDATE Documentos SET Mascarilla = '../F/######' WHERE IdDocumento = 4"));
    QTemporaryDir carpeta;
    // Only the folder is needed here; the dialog is rejected, so the test runs without an SMTP
    // server.
    tdm.Sesion.RutaEmail = carpeta.path();
    const ResultadoDeGrabacion r = venta();
    QString adjunto, cuerpo;
    // Reads the attachment and the body, then cancels. Any attachment count other than one leaves
    // the name empty and makes the checks fail, and a dialog of another class makes the reference
    // cast throw.
    mensajes.alEjecutar = [&](QDialog &d) {
        auto &dlg = dynamic_cast<TfmDlgEmail &>(d);
        adjunto = dlg.ListBox1->count() == 1 ? dlg.ListBox1->item(0)->text() : QString();
        cuerpo = dlg.Body->toPlainText();
        return int(QDialog::Rejected);
    };
    ImpresionDeFactura datos(vm(), tdm.Sesion, QStringLiteral("FACTURA"));
    // Cancelling the dialog still counts as success for EnviarPorEmail, and the PDF, written
    // before the dialog opens, stays on disk afterwards.
    ASSERT_TRUE(SalidaDeDocumento(tdm, datos, QStringLiteral("fmFacturacion")).EnviarPorEmail(4, r.IdTransaccion));
    EXPECT_EQ(QFileInfo(adjunto).fileName(), QStringLiteral("_.._F_000101.pdf"));
    EXPECT_EQ(cuerpo, QStringLiteral("FACTURA NO. _.._F_000101.pdf"));
    // The slash added to the folder keeps a sibling folder whose name merely begins the same way
    // from matching.
    EXPECT_TRUE(QFileInfo(adjunto).absoluteFilePath().startsWith(QFileInfo(carpeta.path()).absoluteFilePath() + u'/'));
    EXPECT_TRUE(QFileInfo::exists(adjunto));
}

// The computed columns of the print data, read off the first line of a saved sale changed to
// show each rule.
TEST_P(Salida, LasColumnasCalculadasSiguenSusReglas) {
    // One line of 2 × 118 = 236, chosen because 118 with 18 % tax included is exactly 100 before
    // tax.
    const ResultadoDeGrabacion r = venta(4, {{"P1", 2, "118"}});
    const db::Parametros t{{"t", r.IdTransaccion}};
    vm().ejecutar(QStringLiteral("UPDATE TransaccionesDetalle SET ConImpuestoIncluido = 1, ConImpuesto = 0 WHERE "
                                 "IdTransaccion = :t"),
                  t);
    // Each value feeds a rule checked below: the void status, the exchange rate, the withholding
    // percentage, the cash received and paid. The fax is a single blank, which must count as no
    // fax at all.
    vm().ejecutar(QStringLiteral("UPDATE Transacciones SET pctImpuesto = 18, TotalGeneral = 236, TotalDescuento = 10, "
                                 "TotalImpuesto = 36, PctRetencionImpuesto = 30, ERecibido = 300, EPagado = 236, "
                                 "Status = 'N', Tasa = 0.02, ContactoDireccion = 'Calle 1', ContactoIdPais = 1, "
                                 "ContactoTelefono2 = '809-555-0002', ContactoFax = ' ' WHERE IdTransaccion = :t"),
                  t);
    // The address columns show the country's name, which is looked up from ContactoIdPais = 1.
    vm().ejecutar(QStringLiteral("INSERT INTO Paises (IdPais, PaisNombre) VALUES (1, 'República Dominicana')"));
    ImpresionDeFactura datos(vm(), tdm.Sesion, QStringLiteral("FACTURA"));
    auto filas = datos.leer(4, r.IdTransaccion);
    ASSERT_TRUE(filas->primero());
    // Reads a column of the current row, so the move to the first row must come before. One mask
    // serves all columns because it shapes the numbers and lets texts through unchanged.
    const auto texto = [&](const char *c) {
        return formatear(filas->valor(filas->indice(QLatin1String(c))), QStringLiteral("#,0.00"));
    };
    // Valor is 118 / 1.18 = 100 and Importe 2 × 100 = 200. SubTotal is 236 + 10 − 36 = 210, the
    // total with the discount put back and the tax taken out. EDevuelto is 300 − 236 = 64,
    // TotalRetencion 30 % of 36 = 10.80, and TasaConv the inverse of the rate, 1 / 0.02 = 50.
    // sImpreso is empty because the sale has not been output yet.
    const std::pair<const char *, const char *> esperado[] = {
        {"Valor", "100.00"},
        {"Importe", "200.00"},
        {"Impuesto", "36.00"},
        {"SubTotal", "210.00"},
        {"EDevuelto", "64.00"},
        {"TotalRetencion", "10.80"},
        {"TasaConv", "50.00"},
        {"Status", "NULO"},
        {"Numero", "FAC-000101"},
        {"EProductoNombre", "E Nevera"},
        {"EConImpuesto", "E "},
        {"ProductoNombre_ConImpuesto", "Nevera"},
        {"AConImpuesto", ""},
        {"sImpreso", ""},
        {"DireccionComercial", "Calle 1, República Dominicana"},
        {"ContactoComercial", ", Tel. 809-555-0002"},
        {"ContactoDireccionComercial", "Calle 1, República Dominicana , Tel. 809-555-0002"},
        {"NCF_Leyenda", "FACTURA VALIDA PARA CREDITO FISCAL"},
        {"ContactoRNC", "001-0000001-1"}};
    for (const auto &[columna, valor] : esperado)
        EXPECT_EQ(texto(columna), QString::fromUtf8(valor)) << columna;
    // List equality includes the order, so adding, removing or moving a column in the query
    // requires the same change in columnas().
    EXPECT_EQ(filas->campos(), ImpresionDeFactura::columnas());
}
