// The output service over saved receipts and supplier payments: the print data read from the
// ledger's detail view, the preview with the window's caption, the copies by printer slot on the
// private CUPS-PDF queue, the void mark, and the e-mail named after the masked number with the plain
// number in its words, through the private SMTP server.
#include "../core/ConDataModule.h"
#include "../core/CorreoEnviado.h"
#include "ColaCups.h"
#include "DocumentoDeAplicacion.h"
#include "FacturaDePrueba.h"
#include "ImpresionDeRecibo.h"
#include "Impresoras.h"
#include "MensajesDePrueba.h"
#include "SalidaGrabada.h"
#include "ServidorCorreo.h"
#include "TfmDlgEmail.h"
#include "VentaGrabada.h"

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

using velmar::pruebas::facturas::fecha;

using velmar::pruebas::facturas::d;

// Fixture that builds open debts directly in a ledger with deuda() and settles them with grabar().
// A `cxc` flag in both chooses customers and receipts or suppliers and payments, so the two kinds
// of document go through the same steps.
class SalidaDeRecibo : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tdm.Sesion.SucursalNC = QStringLiteral("SD");
        tdm.Sesion.Usuario = QStringLiteral("Admin");
        tdm.Sesion.IdCaja = QStringLiteral("CAJA1");
        // The customer's name starts with two blanks on purpose, to show the trimming in the print
        // data. Documents 6 (receipt) and 10 (payment) stand at 14 with step 1, so the first one
        // saved is 15, printed as INC-000015. The FAC code identifies the debts on the printed
        // lines.
        for (const char *sql :
             {"INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', '  Colmado Ñandú')",
              "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) SELECT 1, 'S1', "
              "'Almacenes Núñez', MIN(IdSuplidorTipo) FROM SuplidoresTipos",
              "UPDATE Documentos SET Numero = 14, Inc = 1, Mascarilla = 'INC-######' WHERE IdDocumento IN (6, 10)",
              "UPDATE Documentos SET DocumentoNC = 'FAC' WHERE IdDocumento IN (4, 9)"})
            vm().ejecutar(QString::fromUtf8(sql));
    }
    // An open debt of 1,000.00 numbered `numero`, due `dias` after the date.
    void deuda(int numero, int dias, bool cxc = true) {
        // Writes the debt straight into the ledger, with no sale or purchase behind it. The flag
        // must change the document type, the contact and the ledger together, since grabar() looks
        // for the debt under that same contact and side.
        DocumentoLibro f;
        f.IdDocumento = cxc ? 4 : 9;
        f.Numero = numero;
        f.strNumero = QString::number(numero);
        f.Fecha = fecha;
        f.FechaVencimiento = fecha.addDays(dias);
        f.IdContacto = cxc ? QStringLiteral("C1") : QStringLiteral("S1");
        f.IdMoneda = QStringLiteral("RD");
        f.Monto = d("1000");
        LibroCuentas(vm(), tdm.Sesion, cxc ? libroCxc() : libroCxp()).insertarDocumento(f);
    }
    // A receipt (or payment) of `monto` applying `aplicados` to the open debts in their order.
    struct Grabado {
        // `id` is the transaction key that printing and voiding ask for; `numero` is the
        // document's own number, the one the reader sees.
        int id = 0, numero = 0;
    };
    // Follows the window's sequence: a new document, the contact's open debts, the amount paid,
    // and then the applications. The list must be loaded before anything is applied, because
    // `aplicados` is matched to it by position.
    Grabado grabar(const char *monto, std::vector<const char *> aplicados, bool cxc = true) {
        DocumentoDeAplicacion doc(vm(), tdm.Sesion, cxc ? perfilReciboDeIngreso(false) : perfilPagoASuplidor());
        doc.nuevo(fecha);
        doc.listarAbiertos(cxc ? QStringLiteral("C1") : QStringLiteral("S1"));
        doc.fijarMontoAPagar(d(monto));
        // The amounts applied may add up to less than `monto`. A refused line is reported here, so
        // a bad setup is not mistaken for a printing error later.
        for (size_t i = 0; i < aplicados.size(); ++i)
            EXPECT_EQ(doc.fijarAplicado(i, d(aplicados[i])), RechazoDeLinea::Ninguno);
        // These three payment details are looked for on the printed receipt.
        doc.cabecera().FormaDePago = QStringLiteral("Cheque");
        doc.cabecera().Banco = QStringLiteral("Banco Popular");
        doc.cabecera().Referencia = QStringLiteral("CK-77");
        const int id = doc.grabarTodo();
        return {id, doc.cabecera().Numero};
    }
    // Filters by document and transaction only, without company, branch or user.
    int impresos(int idDocumento, int id) {
        return vm()
            .valor(QStringLiteral("SELECT COUNT(*) FROM Impresos WHERE IdDocumento = :d AND IdTransaccion = :t"),
                   {{"d", idDocumento}, {"t", id}})
            .toInt();
    }
    // Copy rows here are always for document 6, the receipt; payments have none and are previewed.
    void copia(int id, const char *ranura, int cantidad) {
        vm().ejecutar(QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, "
                                     "IdDocumento, CopiaNombre, Impresora, Cantidad) VALUES (1, 1, :i, 6, "
                                     "'Original', :r, :q)"),
                      {{"i", id}, {"r", QString::fromLatin1(ranura)}, {"q", cantidad}});
    }
    // Keeps the messages shown and answers the e-mail dialog through alEjecutar.
    MensajesDePrueba mensajes;
};
VELMAR_EN_AMBOS_MOTORES(SalidaDeRecibo);

} // namespace

// Without copy rows the receipt is previewed with the caption given; its data come one row per
// application, with the customer's name trimmed on the left and its code, and a void receipt
// printed again carries "Nulo".
TEST_P(SalidaDeRecibo, SinFilasDeCopiasSeVePreviamenteYAnuladoDiceNulo) {
    // Two debts of 1,000.00 with different due dates. The receipt of 1,500 pays 1,000 on the first
    // and 300 on the second, leaving 0 and 700 pending and 200 not applied.
    deuda(101, 30);
    deuda(102, 60);
    const Grabado r = grabar("1500", {"1000", "300"});
    ASSERT_EQ(r.numero, 15);
    ImpresionDeRecibo datos(vm(), tdm.Sesion);
    auto filas = datos.leer(6, r.id);
    ASSERT_TRUE(filas->primero());
    // Looks the column up by name on every call and reads it from the current row, so the same
    // lambda serves after siguiente().
    const auto valor = [&](const char *c) { return filas->valor(int(filas->campos().indexOf(QLatin1String(c)))); };
    EXPECT_EQ(valor("Cliente").toString(), QStringLiteral("Colmado Ñandú C1"));
    // An empty status is the normal state; the void mark is text that appears only after voiding.
    EXPECT_EQ(valor("NStatus").toString(), QString());
    EXPECT_EQ(valor("FacturaNumero").toInt(), 101);
    EXPECT_EQ(Dinero::desdeVariant(valor("Pendiente")), Dinero());
    ASSERT_TRUE(filas->siguiente());
    EXPECT_EQ(Dinero::desdeVariant(valor("Pendiente")), d("700"));
    // There is a row for each application and nothing more: the 200 left unapplied does not
    // produce one.
    EXPECT_FALSE(filas->siguiente());

    SalidaGrabada grabada;
    SalidaDeDocumento salida(tdm, datos, QStringLiteral("fmReciboDeIngreso"), &grabada);
    ASSERT_TRUE(salida.Imprimir(6, r.id, QStringLiteral("Recibo de Ingreso")));
    EXPECT_EQ(grabada.hechos, QStringList{"vista Recibo de Ingreso"});
    // Both sums must appear: 1,500.00 is the amount received and 1,300.00 the total applied, 1,000
    // + 300.
    for (const char *t : {"INGRESO",
                          "INC-000015",
                          "HEMOS RECIBIDO DE:",
                          "Colmado Ñandú",
                          "LA SUMA DE:",
                          "1,500.00",
                          "Cheque",
                          "Banco Popular",
                          "CK-77",
                          "FAC",
                          "101",
                          "102",
                          "1,000.00",
                          "300.00",
                          "700.00",
                          "Total Aplicado:",
                          "1,300.00",
                          "RECIBIDO CONFORME",
                          "FIRMA AUTORIZADA",
                          "Velmar"})
        EXPECT_TRUE(grabada.texto.contains(QString::fromUtf8(t))) << t << "\n" << grabada.texto.toStdString();
    EXPECT_FALSE(grabada.texto.contains(QStringLiteral("Nulo")));

    // The void is done through a separate document object while `salida` and `datos` are reused,
    // so the second output shows the mark only if the data is read from the database again.
    ASSERT_TRUE(DocumentoDeAplicacion(vm(), tdm.Sesion, perfilReciboDeIngreso(false)).anularTodo(r.id));
    ASSERT_TRUE(salida.Imprimir(6, r.id, QStringLiteral("Recibo de Ingreso")));
    EXPECT_TRUE(grabada.texto.contains(QStringLiteral("Nulo")));
    EXPECT_TRUE(grabada.texto.contains(QStringLiteral("INC-000015")));
    // The output of the voided receipt is logged as well, under the same transaction.
    EXPECT_EQ(impresos(6, r.id), 2);
    EXPECT_TRUE(mensajes.mostrados.empty());
}

// ("Impresora 1", 2) and ("Otra", 1): two copies on the printer of slot 1, then one on the default
// printer; both are the private queue here.
TEST_P(SalidaDeRecibo, LasCopiasVanALaRanuraUnoYLaOtraALaPredeterminada) {
    ColaCupsDePrueba cups;
    if (!cups.disponible()) GTEST_SKIP() << ColaCupsDePrueba::sinCups;
    // Only slot 1 is assigned. "Otra" names no known slot, so its row goes to the system's default
    // printer.
    tdm.ImpresoraImpresora1 = cups.cola;
    copia(1, "Impresora 1", 2);
    copia(2, "Otra", 1);
    deuda(101, 30);
    const Grabado r = grabar("1000", {"1000"});
    ImpresionDeRecibo datos(vm(), tdm.Sesion);
    // The first pass uses the recorder, which notes the printer and count of each row without
    // sending a job. It shows the choice of printer apart from the delivery tested next.
    SalidaGrabada grabada;
    ASSERT_TRUE(SalidaDeDocumento(tdm, datos, QStringLiteral("fmReciboDeIngreso"), &grabada)
                    .Imprimir(6, r.id, QStringLiteral("Recibo de Ingreso")));
    ASSERT_EQ(grabada.hechos.size(), 2);
    EXPECT_EQ(grabada.hechos[0], cups.cola + QStringLiteral(" x2"));
    EXPECT_EQ(grabada.hechos[1], plataforma::impresorasInstaladas().predeterminada + QStringLiteral(" x1"));

    // Without a recorder the same copy rows send real jobs, found again by a title that carries
    // the engine's name.
    SalidaDeDocumento salida(tdm, datos, QStringLiteral("fmReciboDeIngreso"));
    salida.titulo = cups.tituloUnico(("recibo " + nombreMotor(GetParam())).toUtf8().constData());
    ASSERT_TRUE(salida.Imprimir(6, r.id, QStringLiteral("Recibo de Ingreso")));
    const auto trabajos = cups.esperarTrabajos(salida.titulo, 2);
    ASSERT_EQ(trabajos.size(), 2);
    // Each job is checked with its own row's count, 2 and then 1, so swapped jobs would fail.
    for (const auto &[trabajo, copias] : {std::pair{trabajos[0], 2}, std::pair{trabajos[1], 1}}) {
        const QString texto = textoPaginaPdf(cups.pdfCompletado(trabajo, copias), 1);
        for (const char *t : {"INGRESO", "INC-000015", "Colmado Ñandú", "1,000.00"})
            EXPECT_TRUE(texto.contains(QString::fromUtf8(t))) << t << "\n" << texto.toStdString();
    }
    // Two calls to Imprimir, one recorded and one real, make two log rows; the three copies of
    // each call do not count separately.
    EXPECT_EQ(impresos(6, r.id), 2);
    EXPECT_TRUE(mensajes.mostrados.empty());
}

// Receipt 15 under "INC-######": INC-000015.pdf in the e-mail folder, "INGRESO" and "INGRESO NO.
// 15.pdf", to the customer's address, through the private server.
TEST_P(SalidaDeRecibo, ElCorreoLlevaElPdfConElNumeroConMascarillaYElCuerpoConElNumero) {
    // Must outlive the sending, because the PDF attached from this folder is opened again at the
    // end.
    QTemporaryDir carpeta;
    if (!correoDePrueba(tdm.Sesion, carpeta.path())) GTEST_SKIP() << "VELMAR_TEST_SMTP no está definido";
    const QString para = direccionUnica();
    vm().ejecutar(QStringLiteral("UPDATE Clientes SET Email = :e WHERE IdCliente = 'C1'"), {{"e", para}});
    deuda(101, 30);
    const Grabado r = grabar("400", {"400"});
    CorreoMostrado correo;
    // Installed before the call because EnviarPorEmail waits on the dialog; it sends the message
    // and keeps its contents for the checks.
    mensajes.alEjecutar = [&correo](QDialog &d) { return enviarCorreo(d, correo); };
    ImpresionDeRecibo datos(vm(), tdm.Sesion);
    ASSERT_TRUE(SalidaDeDocumento(tdm, datos, QStringLiteral("fmReciboDeIngreso")).EnviarPorEmail(6, r.id));
    // Two forms of the same number: the file is named with the mask, INC-000015.pdf, while the
    // body uses the plain 15. For a sale, the body repeats the masked name instead.
    comprobarCorreo(correo, para, QStringLiteral("INGRESO"), QStringLiteral("INGRESO NO. 15.pdf"),
                    QStringLiteral("INC-000015.pdf"), carpeta.path());
    EXPECT_TRUE(textoPaginaPdf(correo.adjunto, 1).contains(QStringLiteral("Colmado Ñandú")));
    EXPECT_EQ(impresos(6, r.id), 1);
}

// The supplier payment prints the same way from the payables, with its own words.
TEST_P(SalidaDeRecibo, ElPagoASuplidorSeImprimeDeLasCuentasPorPagarConSusPalabras) {
    // The last argument puts the debt in the payables under supplier S1; the payment must pass the
    // same flag or it would list the customer's debts.
    deuda(501, 30, false);
    const Grabado r = grabar("250", {"250"}, false);
    // The book chosen here decides the view that is read, the report and the contact column;
    // SalidaDeDocumento itself is used exactly as for a receipt.
    ImpresionDeRecibo datos(vm(), tdm.Sesion, ImpresionDeRecibo::Libro::Cxp);
    EXPECT_EQ(datos.informe(), QStringLiteral("ppRPago"));
    EXPECT_EQ(datos.columnaContacto(), QStringLiteral("IdSuplidor"));
    SalidaGrabada grabada;
    ASSERT_TRUE(SalidaDeDocumento(tdm, datos, QStringLiteral("fmReciboDePago"), &grabada)
                    .Imprimir(10, r.id, QStringLiteral("Recibo de Pago")));
    // 250 paid on a debt of 1,000 leaves 750.00 pending. The number is 15 again because document
    // 10 has its own counter, also set to 14.
    for (const char *t : {"PAGO", "INC-000015", "HEMOS PAGADO A:", "Almacenes Núñez", "FAC", "501", "250.00", "750.00"})
        EXPECT_TRUE(grabada.texto.contains(QString::fromUtf8(t))) << t << "\n" << grabada.texto.toStdString();
    // Guards against the payment being printed with the receipt's layout, which would otherwise
    // show plausible amounts under the wrong words.
    EXPECT_FALSE(grabada.texto.contains(QStringLiteral("HEMOS RECIBIDO")));
    EXPECT_EQ(impresos(10, r.id), 1);
}
