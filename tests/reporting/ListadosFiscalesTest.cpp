// The tax listings rebuilt from saved documents on both backends: which documents each listing
// takes, the counterpart's identification, the amounts in the company currency, the periods as date
// ranges, a re-run replacing the rows, two workstations rebuilding at once, the flattened view and
// the file written byte for byte from the rows.
#include "BaseDePrueba.h"
#include "DocumentosFiscales.h"
#include "ListadoFiscal.h"
#include "sp_ncf_Remisiones.h"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Each test starts from the same saved documents, rebuilds listings from them with
// sp_ncf_Remisiones and reads the stored result back as text through filas and cabecera. Both
// helpers look under company 1 and the RNC written as bare digits, so a listing stored under the
// dashed form would come back as missing.
class ListadosFiscales : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Completa; }
    void SetUp() override {
        PruebaConBase::SetUp();
        // The base SetUp may skip or fail, and its return does not stop this one, so without this
        // check the documents would be written with no usable connection.
        if (IsSkipped() || HasFatalFailure()) return;
        documentosFiscales(cx());
    }

    // The rows of a listing, one text per row, by document number.
    QStringList filas(int codigo, int periodo) {
        QStringList r;
        // The listing code is bound as text because the column holds it so, while the period is
        // bound as a number. The order by Numero is what lets the tests compare whole lists.
        cx().recorrer(QStringLiteral("SELECT Numero, Rnc_Cedula_Contacto, Tipo_Identificacion_Contacto, "
                                     "Tipo_Bienes_Servicios_Comprados, Tipo_Anulacion, Numero_Comprobante_Fiscal, "
                                     "Fecha_Comprobante, Fecha_Pago, Itbis_Facturado, Itbis_Retenido, Monto_Facturado, "
                                     "Razon_Social, Fecha_Factura, Fecha_Retencion_ISR, ISR_Retenido, IdContacto FROM "
                                     "ncf_RemisionesDetalle WHERE IdCompania = 1 AND Codigo_Informacion = :c AND "
                                     "Rnc_Cedula_Empresa = '101010101' AND Periodo = :p ORDER BY Numero"),
                      {{"c", QString::number(codigo)}, {"p", periodo}}, [&r](const QSqlQuery &q) {
                          QStringList t;
                          // The loop bound and the index list follow the SELECT above: 16 columns,
                          // with the amounts at 8, 9, 10 and 14. A column added or moved there
                          // must be changed here too. Amounts are written with two decimals so
                          // that both engines give the same text, and a null becomes an empty
                          // field, which keeps it apart from a stored 0.
                          for (int i = 0; i < 16; ++i)
                              t << (QList<int>{8, 9, 10, 14}.contains(i) ? Dinero::desdeVariant(q.value(i)).aTexto(2)
                                    : q.value(i).isNull()                ? QString()
                                                                         : q.value(i).toString());
                          r << t.join(u'|');
                      });
        return r;
    }
    // The header row as "count total", or "-" when there is none. That separates a listing without
    // a header from one that adds up to zero, such as the voids' "1 0.00".
    QString cabecera(int codigo, int periodo) {
        const auto f = cx().primeraFila(QStringLiteral("SELECT Cantidad_Registros, Total_Monto_Facturado FROM "
                                                       "ncf_Remisiones WHERE IdCompania = 1 AND Codigo_Informacion = "
                                                       ":c AND Rnc_Cedula_Empresa = '101010101' AND Periodo = :p"),
                                        {{"c", QString::number(codigo)}, {"p", periodo}});
        return f ? f->value(0).toString() + u' ' + Dinero::desdeVariant(f->value(1)).aTexto(2) : QStringLiteral("-");
    }
};

TEST_P(ListadosFiscales, CadaListadoTomaSusDocumentos) {
    struct Caso {
        int codigo, periodo;
        QStringList filas;
        const char *cabecera;
    };
    // In 606 the purchase of 1180 with 180 of tax lists 1000.00, and its 30 % retention gives
    // 54.00 of the 180; the receipt adds 590 - 90 = 500.00, so the header says 1500.00. The voided
    // purchase 5 is left out and the supplier abroad goes to 609. In 607 invoice 9 has 236 with 36
    // of tax at rate 2: 200 / 2 = 100.00 and 36 / 2 = 18.00. Invoice 8, of the last day of 2007,
    // stays out of 2008, and the void invoice 10 appears in 608 with zero amounts.
    const Caso casos[] = {
        {606,
         200801,
         {"1|131123456|1|01||A010010010100000001|20080110|20080110|180.00|54.00|1000.00||||0.00|S1",
          "2|131123456|1|09||A010010010100000002|20080120|0|90.00|0.00|500.00||||0.00|S1"},
         "2 1500.00"},
        {609, 200801, {"3|||02|||||0.00|0.00|300.00|Compañía Ñ Inc|20080112|0|0.00|S2"}, "1 300.00"},
        // the year whole; the invoice in dollars converted by its rate
        {607,
         2008,
         {"6|00100123456|2|||A010010010100000006|20080305||180.00|0.00|1000.00||||0.00|C1",
          "7|40211111111|2|||A010010010400000007|20081130||0.00|0.00|100.00||||0.00|C2",
          "9|00100123456|2|||A010010010100000009|20080601||18.00|0.00|100.00||||0.00|C1"},
         "3 1200.00"},
        {608, 2008, {"10||||04|A010010010100000010|20080228||0.00|0.00|0.00||||0.00|C1"}, "1 0.00"},
        {606,
         200802,
         {"4|131123456|1|01||A010010010100000004|20080201|20080201|0.00|0.00|50.00||||0.00|S1"},
         "1 50.00"},
        {609, 200712, {}, "-"},
    };
    for (const Caso &c : casos) {
        // The RNC goes in with its dashes here, while the helpers read by its digits, so this also
        // checks that the procedure strips them before storing. The other tests pass the digits
        // alone.
        db::sp_ncf_Remisiones(cx(), 1, QStringLiteral("101-01010-1"), c.codigo, c.periodo);
        EXPECT_EQ(filas(c.codigo, c.periodo), c.filas) << c.codigo << ' ' << c.periodo;
        EXPECT_EQ(cabecera(c.codigo, c.periodo), QString::fromLatin1(c.cabecera)) << c.codigo;
    }
}

TEST_P(ListadosFiscales, UnaNuevaCorridaDejaSoloSusFilasYElReciboSegunLaCompania) {
    db::sp_ncf_Remisiones(cx(), 1, QStringLiteral("101010101"), 606, 200801);
    // A stray row under the same key, numbered 99 so that no saved document can account for it.
    // The next run has to remove it.
    cx().ejecutar(QStringLiteral("INSERT INTO ncf_RemisionesDetalle (IdCompania, Codigo_Informacion, "
                                 "Rnc_Cedula_Empresa, Periodo, Numero, Monto_Facturado) VALUES (1, '606', "
                                 "'101010101', 200801, 99, 5)"));
    // With this company option on, the goods receipt no longer counts as a purchase: document 2
    // leaves the 606 and the order payable, document 1, is what remains.
    cx().ejecutar(QStringLiteral("UPDATE Companias SET OrdenDeCompraEnCxc = 1 WHERE IdCompania = 1"));
    db::sp_ncf_Remisiones(cx(), 1, QStringLiteral("101010101"), 606, 200801);
    // The size is asserted, not just expected, because the next line indexes the first row.
    ASSERT_EQ(filas(606, 200801).size(), 1);
    EXPECT_TRUE(filas(606, 200801)[0].startsWith(QStringLiteral("1|")));
    // The header is replaced along with the rows: it falls from 2 documents and 1500.00 to 1 and
    // 1000.00.
    EXPECT_EQ(cabecera(606, 200801), QStringLiteral("1 1000.00"));

    // a month number that is not a month is refused, and nothing changes
    EXPECT_THROW(db::sp_ncf_Remisiones(cx(), 1, QStringLiteral("101010101"), 606, 200813), db::ErrorBaseDatos);
    // 607 takes a year as its period, 2008 in the other tests, so a year with a month is refused
    // for it although 606 accepts the same number.
    EXPECT_THROW(db::sp_ncf_Remisiones(cx(), 1, QStringLiteral("101010101"), 607, 200801), db::ErrorBaseDatos);
    EXPECT_EQ(filas(606, 200801).size(), 1);
}

// A document in dollars stored without a rate (0 or none: older or imported rows) cannot be put in
// pesos: the listing is not built, the refusal names the document, and the rows the listing held stay
// as they were. A document in the company's own currency without a rate is taken at 1.
TEST_P(ListadosFiscales, UnDocumentoEnOtraMonedaSinTasaSeNombraYNoSeEscribeEnPesos) {
    // Each case spoils one document in one of the tables its listing reads: invoices and
    // receivables for 607, payables and receipts for 606, payables for 609. The last field is how
    // the refusal must name the document, a short name of its kind and its number.
    const struct {
        int codigo, periodo;
        const char *tabla;
        int documento, numero;
        const char *nombre;
    } casos[] = {
        {607, 2008, "Transacciones", 4, 9, "Factura 9"},        {607, 2008, "CxcTransacciones", 7, 7, "ND 7"},
        {606, 200801, "CxpTransacciones", 11, 1, "Orden C. 1"}, {606, 200801, "Transacciones", 9, 2, "Rec. Merc. 2"},
        {609, 200801, "CxpTransacciones", 11, 3, "Orden C. 3"},
    };
    for (const auto &c : casos)
        for (const QVariant &tasa : {QVariant(0.0), QVariant()}) {
            SCOPED_TRACE(std::string(c.nombre) + (tasa.isNull() ? ", sin tasa" : ", tasa 0"));
            // A run with the documents still sound gives the rows that the refused run must leave
            // untouched.
            db::sp_ncf_Remisiones(cx(), 1, QStringLiteral("101010101"), c.codigo, c.periodo);
            const QStringList antes = filas(c.codigo, c.periodo);
            const QString donde = QStringLiteral(" WHERE IdCompania = 1 AND IdDocumento = :d AND Numero = :n");
            const db::Parametros clave{{"d", c.documento}, {"n", c.numero}};
            // The currency and rate are kept so they can be put back at the end of the pass. Left
            // spoiled, this document would make the following cases of the same listing fail at
            // their first run, outside the try.
            const QSqlRecord guardado = *cx().primeraFila(
                QStringLiteral("SELECT IdMoneda, Tasa FROM %1").arg(QLatin1String(c.tabla)) + donde, clave);
            db::Parametros p = clave;
            // The missing rate is bound as a null of type Double, since an empty QVariant carries
            // no type for the driver to use.
            p.push_back({"t", tasa.isNull() ? QVariant(QMetaType(QMetaType::Double)) : tasa});
            cx().modificar(
                QStringLiteral("UPDATE %1 SET IdMoneda = 'US', Tasa = :t").arg(QLatin1String(c.tabla)) + donde, p);
            // A try block instead of EXPECT_THROW because the text of the error is checked as
            // well. Reaching the line after the call means that the listing was built, which is
            // itself a failure.
            try {
                db::sp_ncf_Remisiones(cx(), 1, QStringLiteral("101010101"), c.codigo, c.periodo);
                ADD_FAILURE() << "el listado se armó";
            } catch (const db::ErrorBaseDatos &e) {
                EXPECT_EQ(e.mensaje(), QStringLiteral("La moneda US del documento %1 no tiene una tasa de cambio "
                                                      "válida: sus montos no se pueden convertir a la moneda de la "
                                                      "compañía.")
                                           .arg(QString::fromUtf8(c.nombre)));
            }
            // This holds only if the refusal comes before the old rows are deleted or the whole
            // run is rolled back.
            EXPECT_EQ(filas(c.codigo, c.periodo), antes);
            p = clave;
            p.push_back({"m", guardado.value(0)});
            p.push_back({"t", guardado.value(1)});
            cx().modificar(QStringLiteral("UPDATE %1 SET IdMoneda = :m, Tasa = :t").arg(QLatin1String(c.tabla)) + donde,
                           p);
        }
    // The voids' listing converts no amount: a void dollar document without a rate is listed.
    cx().ejecutar(QStringLiteral("UPDATE Transacciones SET IdMoneda = 'US', Tasa = 0 WHERE IdDocumento = 4 AND "
                                 "Numero = 10"));
    db::sp_ncf_Remisiones(cx(), 1, QStringLiteral("101010101"), 608, 2008);
    EXPECT_EQ(filas(608, 2008),
              QStringList{QStringLiteral("10||||04|A010010010100000010|20080228||0.00|0.00|0.00||||0.00|C1")});
    // In pesos without a rate: at 1, as before.
    cx().ejecutar(QStringLiteral("UPDATE CxpTransacciones SET Tasa = NULL WHERE IdDocumento = 11 AND Numero = 1"));
    db::sp_ncf_Remisiones(cx(), 1, QStringLiteral("101010101"), 606, 200801);
    // value(0) gives an empty text if the listing has no rows, so the comparison fails with a
    // message instead of reading out of range.
    EXPECT_EQ(
        filas(606, 200801).value(0),
        QStringLiteral("1|131123456|1|01||A010010010100000001|20080110|20080110|180.00|54.00|1000.00||||0.00|S1"));
}

TEST_P(ListadosFiscales, DosEstacionesReconstruyenElMismoListado) {
    // Each callback works on the connection it is handed and rebuilds the same listing three
    // times, so that the runs overlap. Deletes and inserts of two runs that mixed would show up as
    // an error, as repeated rows or as a header that does not match.
    const auto errores = enEstaciones(base(), 4, [](int, db::Conexion &c) {
        for (int i = 0; i < 3; ++i)
            db::sp_ncf_Remisiones(c, 1, QStringLiteral("101010101"), 607, 2008);
    });
    EXPECT_TRUE(errores.empty()) << (errores.empty() ? std::string() : errores.front());
    EXPECT_EQ(filas(607, 2008).size(), 3);
    EXPECT_EQ(cabecera(607, 2008), QStringLiteral("3 1200.00"));
}

// The 607 is stored under the year 2008, yet the view gives each sale the month of its own date:
// 20080305 comes out as 200803. Sales fill Venta_Monto and purchases Compra_Monto, and the
// combined column is sales minus purchases, so a purchase of 1000.00 shows there as -1000.00.
TEST_P(ListadosFiscales, LaVistaPlanaLlevaElMesDelComprobante) {
    db::sp_ncf_Remisiones(cx(), 1, QStringLiteral("101010101"), 607, 2008);
    db::sp_ncf_Remisiones(cx(), 1, QStringLiteral("101010101"), 606, 200801);
    QStringList r;
    cx().recorrer(QStringLiteral("SELECT Periodo, Tipo_Reporte, Tipo_Identificacion, Venta_Monto, Compra_Monto, "
                                 "Venta_Compra_Monto FROM VW_ncf_Rep_Remisiones WHERE IdCompania = 1 ORDER BY Periodo, "
                                 "Numero"),
                  {}, [&r](const QSqlQuery &q) {
                      r << QStringList{q.value(0).toString(),
                                       q.value(1).toString(),
                                       q.value(2).toString(),
                                       Dinero::desdeVariant(q.value(3)).aTexto(2),
                                       Dinero::desdeVariant(q.value(4)).aTexto(2),
                                       Dinero::desdeVariant(q.value(5)).aTexto(2)}
                               .join(u'|');
                  });
    EXPECT_EQ(
        r, (QStringList{"200801|606 Compras y Castos|Rnc|0.00|1000.00|-1000.00",
                        "200801|606 Compras y Castos|Rnc|0.00|500.00|-500.00",
                        "200803|607 Ventas|Cédula|1000.00|0.00|1000.00", "200806|607 Ventas|Cédula|100.00|0.00|100.00",
                        "200811|607 Ventas|Cédula|100.00|0.00|100.00"}));
}

TEST_P(ListadosFiscales, ElArchivoSaleDeLasFilasComoEstanAhora) {
    db::sp_ncf_Remisiones(cx(), 1, QStringLiteral("101010101"), 606, 200801);
    // a row added by hand, without payment date, and an amount corrected after the run
    cx().ejecutar(QStringLiteral("INSERT INTO ncf_RemisionesDetalle (IdCompania, Codigo_Informacion, "
                                 "Rnc_Cedula_Empresa, Periodo, Rnc_Cedula_Contacto, Tipo_Identificacion_Contacto, "
                                 "Tipo_Bienes_Servicios_Comprados, Numero_Comprobante_Fiscal, Fecha_Comprobante, "
                                 "Monto_Facturado) VALUES (1, '606', '101010101', 200801, '00100123456', '2', '10', "
                                 "'A010010010100000099', 20080131, 34.5)"));
    // The number alone is enough to find the row because this test has built no other listing.
    cx().ejecutar(QStringLiteral("UPDATE ncf_RemisionesDetalle SET Monto_Facturado = 700 WHERE Numero = 1"));
    const ClaveListado k{1, 606, QStringLiteral("101010101"), QStringLiteral("200801")};
    const ArchivoFiscal a = archivoListado(cx(), k);
    // Without a good result the bytes mean nothing, so the test stops here and shows the error.
    ASSERT_TRUE(a.ok()) << qPrintable(a.error);
    EXPECT_EQ(a.bytes, archivo606Esperado());
    // The header follows the rows as they are now, no longer the run's 2 and 1500.00: 700 + 500 +
    // 34.50 = 1234.50 in 3 rows.
    EXPECT_EQ(cabecera(606, 200801), QStringLiteral("3 1234.50"));

    bool ok = true;
    // The same rows that went into the file pass the validation, including the one added by hand:
    // a missing payment date is not an error.
    EXPECT_EQ(validarFilasListado(606, filasListado(cx(), k), &ok),
              QStringLiteral("VALIDACION EXITOSA, Haga click en Generar Archivo para crear su archivo."));
    EXPECT_TRUE(ok);
}

// These cases need no database. Rows are given as hashes from column name to value, and a column
// absent from the hash counts as missing, as the cases with an empty hash show.
TEST(ValidacionDeListado, LasBanderasSalenUnaVezYEnSuOrden) {
    struct Caso {
        int codigo;
        QVariantHash fila;
        const char *lineas;
    };
    const QVariant sinValor = QVariant(QMetaType(QMetaType::Int));
    // The smallest row that passes as 606. The other cases start from it and spoil one or two
    // fields, so the expected lines come from those fields alone.
    QVariantHash completa606{{"Rnc_Cedula_Contacto", "1"},
                             {"Tipo_Identificacion_Contacto", "1"},
                             {"Tipo_Bienes_Servicios_Comprados", "01"},
                             {"Numero_Comprobante_Fiscal", "A010010010100000001"},
                             {"Fecha_Comprobante", 20080101},
                             {"Monto_Facturado", 1}};
    // The hash is taken by value, so completa606 stays whole for the cases that follow. insert
    // replaces the value already there, and calls can be nested to spoil two fields.
    auto sin = [](QVariantHash h, const char *k, QVariant v) {
        h.insert(QString::fromLatin1(k), v);
        return h;
    };
    // A blank text, a null amount and a date of 0 all count as missing. The lines come in the
    // order of the fields, not of the changes: the third case spoils the amount first and the date
    // second, but the date is named first. Each listing asks for its own fields, so 607 passes
    // without a type of goods. In the last case 1000000000 has ten digits, and the file's amount
    // column, as in 000000180.00, has room for nine before the point.
    const Caso casos[] = {
        {606, completa606, ""},
        {606, sin(completa606, "Rnc_Cedula_Contacto", " "), "-  Rnc-Cédula\r\n"},
        {606, sin(sin(completa606, "Monto_Facturado", sinValor), "Fecha_Comprobante", 0),
         "-  Fecha de Comprobante  [Formato = YYYYMMDD]\r\n-  Monto\r\n"},
        {607, sin(completa606, "Tipo_Bienes_Servicios_Comprados", ""), ""},
        {608, QVariantHash{},
         "-  No.Comprobante Fiscal  [Formato = A##################]\r\n-  Fecha de Comprobante  [Formato = "
         "YYYYMMDD]\r\n-  Tipo de Anulación\r\n"},
        {609, QVariantHash{},
         "-  Tipo de Bienes y Servicios Comprados\r\n-  Monto\r\n-  Razón Social\r\n-  Fecha de Factura  [Formato = "
         "YYYYMMDD]\r\n"},
        {606, QVariantHash{},
         "-  Rnc-Cédula\r\n-  Tipo de Identificación\r\n-  Tipo de Bienes y Servicios Comprados\r\n-  No.Comprobante "
         "Fiscal  [Formato = A##################]\r\n-  Fecha de Comprobante  [Formato = YYYYMMDD]\r\n-  Monto\r\n"},
        // what the file checks besides: the modified NCF, the payment date, an amount too wide
        {606, sin(sin(completa606, "Numero_Comprobante_Modificado", "A0100100104"), "Fecha_Pago", 2008013),
         "-  No.Comprobante Modificado  [Formato = A################## o vacío]\r\n-  Fecha de Pago  [Formato = "
         "YYYYMMDD o 0]\r\n"},
        {606, sin(completa606, "Itbis_Facturado", QVariant::fromValue(*Dinero::desdeTexto("1000000000"))),
         "-  ITBIS Facturado\r\n"},
    };
    for (const Caso &c : casos) {
        bool ok = false;
        // the same failing row twice still names each field once
        const QString m = validarFilasListado(c.codigo, {c.fila, c.fila}, &ok);
        // An empty expected text stands for a row that must pass, with the success message in
        // place of the list of fields.
        if (QByteArray(c.lineas).isEmpty()) {
            EXPECT_TRUE(ok);
            EXPECT_EQ(m, QStringLiteral("VALIDACION EXITOSA, Haga click en Generar Archivo para crear su archivo."));
        } else {
            EXPECT_FALSE(ok);
            EXPECT_EQ(m, QStringLiteral("Se detectaron errores en los siguientes campos: \r\n\r\n") +
                             QString::fromUtf8(c.lineas));
        }
    }
}

// Without this instantiation the TEST_P cases above would not run on either engine.
// ValidacionDeListado is a plain TEST and runs once, apart from it.
VELMAR_EN_AMBOS_MOTORES(ListadosFiscales);

} // namespace
