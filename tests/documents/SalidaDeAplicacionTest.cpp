// The returned cheque, the supplier credit note and the customer credit and debit notes printed
// through the output service: each one's print data (its fiscal receipt and legend, the
// counterpart's contact lines, what is left to apply), its own words on the built-in layout in
// place of the receipt's, its copy rows, the void mark, and no print log.
#include "../core/ConDataModule.h"
#include "DocumentoDeAplicacion.h"
#include "FacturaDePrueba.h"
#include "ImpresionDeAplicacion.h"
#include "MensajesDePrueba.h"
#include "SalidaGrabada.h"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

using velmar::pruebas::facturas::fecha;

using velmar::pruebas::facturas::d;

// Gives each test one customer and one supplier, each with a single open debt, and watches the two
// things that printing must leave untouched: the print log and the messages shown.
class SalidaDeAplicacion : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // A skip or fatal failure in the base SetUp returns only from that function, so without
        // this check the inserts would run on a database that was not prepared.
        if (IsSkipped() || HasFatalFailure()) return;
        // The last number used is 6 with a step of 1, which is why the documents come out as
        // DOC-000007. FAC is set on the two document types the debts belong to, and the printed
        // text is later searched for it. The supplier takes the lowest existing type, so no
        // particular id is assumed.
        for (const char *sql :
             {"INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Direccion, Telefono1, Fax, RNC) VALUES "
              "(1, 'C1', 'Colmado Ñandú', 'Calle 1', '809-555-0101', '809-555-0102', '101-00001-1')",
              "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, Telefono1, IdSuplidorTipo) SELECT 1, "
              "'S1', 'Almacenes Núñez', '809-555-0200', MIN(IdSuplidorTipo) FROM SuplidoresTipos",
              "UPDATE Documentos SET Numero = 6, Inc = 1, Mascarilla = 'DOC-######' WHERE IdDocumento IN (7, 8, 14, "
              "21)",
              "UPDATE Documentos SET DocumentoNC = 'FAC' WHERE IdDocumento IN (4, 9)",
              "INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, Numero, IdContacto, "
              "Status) VALUES (1, 1, 4, 1, 101, 'C1', 'A')"})
            vm().ejecutar(QString::fromUtf8(sql));
        deuda(101, true);
        deuda(501, false);
    }
    // An open debt of 1,000.00: invoice 101 of C1 or goods receipt 501 of S1.
    void deuda(int numero, bool cxc) {
        // Written straight into the ledger, without saving an invoice or a goods receipt. The flag
        // picks the customer or the supplier side for the document type, the contact and the
        // ledger alike, and these must agree.
        DocumentoLibro f;
        f.IdDocumento = cxc ? 4 : 9;
        f.Numero = numero;
        f.strNumero = QString::number(numero);
        f.Fecha = fecha;
        f.FechaVencimiento = fecha.addDays(30);
        f.IdContacto = cxc ? QStringLiteral("C1") : QStringLiteral("S1");
        f.IdMoneda = QStringLiteral("RD");
        f.Monto = d("1000");
        f.IdSucursalLink = 1;
        f.IdDocumentoLink = f.IdDocumento;
        f.IdTransaccionLink = 1;
        LibroCuentas(vm(), tdm.Sesion, cxc ? libroCxc() : libroCxp()).insertarDocumento(f);
    }
    int impresos() { return vm().valor(QStringLiteral("SELECT COUNT(*) FROM Impresos")).toInt(); }
    MensajesDePrueba mensajes;
};
VELMAR_EN_AMBOS_MOTORES(SalidaDeAplicacion);

} // namespace

// Each document saved with 400.00 of its 500.00 applied to the one debt, printed on its copy row,
// then voided and printed again, "Nulo".
TEST_P(SalidaDeAplicacion, CadaDocumentoSaleConSusPalabrasSusDatosYSinBitacora) {
    // The two function pointers build the saving profile and the printing profile afresh for each
    // case, and they must name the same kind of document. A null tipoCF leaves the header's fiscal
    // type as it was. The words in noDice are mostly those of the other documents, to catch a
    // layout that keeps the wrong ones.
    struct Caso {
        const char *nombre;
        PerfilDeAplicacion (*motor)();
        ImpresionDeAplicacion::Perfil (*impresion)();
        const char *tipoCF;
        std::vector<const char *> dice, noDice;
        const char *leyenda, *contacto;
    };
    // The supplier's note has its legend in the print data, yet "NCF:" must stay off its layout,
    // unlike the customer notes. The cheque has no legend and says "por Aplicar" where the notes
    // say "No Aplicado".
    const Caso casos[] = {
        {"cheque",
         perfilChequeDevuelto,
         ImpresionDeAplicacion::chequeDevuelto,
         nullptr,
         {"CHEQUE DEV. NO.:", "HEMOS DEBITADO A:", "Colmado Ñandú C1", "Monto", "Aplicado",
          "Total por Aplicar:", "100.00"},
         {"PENDIENTE", "NCF:", "Total No Aplicado:"},
         "",
         "C1"},
        {"nota del suplidor",
         perfilNotaDeCreditoSuplidor,
         ImpresionDeAplicacion::notaDeCreditoSuplidor,
         "04",
         {"CREDITO", "HEMOS ACREDITADO A:", "Almacenes Núñez S1", "BALANCE", "PENDIENTE", "600.00",
          "Total No Aplicado:"},
         {"NCF:", "Total por Aplicar:"},
         "NOTA DE CREDITO",
         "S1"},
        {"crédito",
         perfilNotaDeCredito,
         ImpresionDeAplicacion::notaDeCredito,
         "04",
         {"CREDITO", "HEMOS ACREDITADO A:", "Colmado Ñandú C1", "NCF:", "A010010010400000009", "NOTA DE CREDITO",
          "RNC:", "101-00001-1", "PENDIENTE", "600.00", "Total No Aplicado:"},
         {"DEBITO", "Total por Aplicar:"},
         "NOTA DE CREDITO",
         "C1"},
        {"débito",
         perfilNotaDeDebito,
         ImpresionDeAplicacion::notaDeDebito,
         "03",
         {"DEBITO", "HEMOS DEBITADO A:", "Colmado Ñandú C1", "NCF:", "A010010010400000009", "NOTA DE DEBITO",
          "PENDIENTE", "Total No Aplicado:"},
         {"ACREDITADO", "Total por Aplicar:"},
         "NOTA DE DEBITO",
         "C1"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        DocumentoDeAplicacion doc(vm(), tdm.Sesion, c.motor());
        doc.nuevo(fecha);
        // A profile that works by number needs the contact in the header and then names invoice
        // 101; the others list the contact's open debts and must find just one. Three cases share
        // that invoice, so they depend on the void at the end of each pass giving its balance
        // back.
        if (doc.perfil().porNumero) {
            doc.cabecera().IdContacto = QStringLiteral("C1");
            ASSERT_EQ(doc.agregarPorNumero(QStringLiteral("101")), FacturaNombrada::Agregada);
        } else
            ASSERT_EQ(doc.listarAbiertos(QString::fromLatin1(c.contacto)), 1);
        // 500 less the 400 applied leaves 100 to apply, and the debt of 1,000 is left with 600
        // pending: the two figures checked in the print data.
        doc.fijarMontoAPagar(d("500"));
        ASSERT_EQ(doc.fijarAplicado(0, d("400")), RechazoDeLinea::Ninguno);
        doc.cabecera().Referencia = QStringLiteral("REF-9");
        if (c.tipoCF) doc.cabecera().TipoCF = QString::fromLatin1(c.tipoCF);
        const int id = doc.grabarTodo();
        // The number a fiscal series would have given.
        vm().ejecutar(QStringLiteral("UPDATE %1 SET NCF = 'A010010010400000009' WHERE IdDocumento = :d")
                          .arg(doc.perfil().cxc ? "CxcTransacciones" : "CxpTransacciones"),
                      {{"d", doc.perfil().IdDocumento}});
        const int tipo = doc.perfil().IdDocumento;
        // One copy row of quantity 1, which the single recorded output below answers to. Using the
        // document type for both ids gives each case a row of its own.
        vm().ejecutar(QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, "
                                     "IdDocumento, CopiaNombre, Impresora, Cantidad) VALUES (1, 1, :i, :d, "
                                     "'Original', 'Otra', 1)"),
                      {{"i", tipo}, {"d", tipo}});

        ImpresionDeAplicacion datos(vm(), tdm.Sesion, c.impresion());
        // All the documents use the same report name, so their own words have to come from the
        // print data or the layout, not from a report of their own.
        EXPECT_EQ(datos.informe(), QStringLiteral("ppRIngreso"));
        const auto filas = datos.leer(tipo, id);
        ASSERT_TRUE(filas->primero());
        // Looks the column up by name, so the checks do not depend on the order of the fields.
        const auto valor = [&](const char *campo) {
            return filas->valor(int(filas->campos().indexOf(QLatin1String(campo))));
        };
        EXPECT_EQ(valor("strNumero").toString(), QStringLiteral("DOC-000007"));
        EXPECT_EQ(valor("LeyendaNCF").toString(), QString::fromLatin1(c.leyenda));
        EXPECT_EQ(Dinero::desdeVariant(valor("Pendiente")), d("600"));
        EXPECT_EQ(Dinero::desdeVariant(valor("PorAplicar")), d("100"));
        // Only the customer was given both a telephone and a fax, so the joined contact line is
        // checked on that side alone.
        if (doc.perfil().cxc) {
            EXPECT_EQ(valor("ContactoTelefonos").toString(), QStringLiteral("Tel. 809-555-0101, Fax 809-555-0102"));
        }
        // One debt was applied, so there is exactly one row.
        EXPECT_FALSE(filas->siguiente());

        // Records the output and its text in memory, which lets the words be searched without a
        // printer.
        SalidaGrabada grabada;
        SalidaDeDocumento salida(tdm, datos, QStringLiteral("fmDocumento"), &grabada);
        ASSERT_TRUE(salida.Imprimir(tipo, id, QStringLiteral("Documento")));
        EXPECT_EQ(grabada.hechos.size(), 1);
        for (const char *t : c.dice)
            EXPECT_TRUE(grabada.texto.contains(QString::fromUtf8(t))) << t << "\n" << grabada.texto.toStdString();
        // Words and amounts shared by every case, whichever labels its profile replaces.
        for (const char *t : {"DOC-000007", "LA SUMA DE:", "500.00", "400.00", "REFERENCIA:", "REF-9", "FAC",
                              "Total Aplicado:", "RECIBIDO CONFORME", "FIRMA AUTORIZADA"})
            EXPECT_TRUE(grabada.texto.contains(QString::fromUtf8(t))) << t << "\n" << grabada.texto.toStdString();
        for (const char *t : c.noDice)
            EXPECT_FALSE(grabada.texto.contains(QString::fromUtf8(t))) << t;
        // The receipt's own wording must be gone, and the void mark must not show while the
        // document is still valid.
        for (const char *t : {"INGRESO", "HEMOS RECIBIDO", "FORMA DE PAGO:", "Nulo"})
            EXPECT_FALSE(grabada.texto.contains(QString::fromUtf8(t))) << t;

        // Voided through a new object that knows the document only by its id. The second print
        // reuses the same data and output objects, so it passes only if the document is read
        // again.
        ASSERT_TRUE(DocumentoDeAplicacion(vm(), tdm.Sesion, c.motor()).anularTodo(id));
        ASSERT_TRUE(salida.Imprimir(tipo, id, QStringLiteral("Documento")));
        // The mark on a note, the reference a void cheque is left with.
        EXPECT_TRUE(grabada.texto.contains(QStringLiteral("Nulo")));
        // Neither the first print nor the one after the void may add a row to the log; as the
        // database is shared by the cases, this covers the earlier ones too.
        EXPECT_EQ(impresos(), 0);
    }
    // Saving, printing and voiding must all finish without showing the user a message.
    EXPECT_TRUE(mensajes.mostrados.empty());
}
