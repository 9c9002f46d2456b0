// The fixed-width records of the tax listings, compared byte for byte with records written by hand:
// widths, padding, the sign after the zeros, null fields, RNC dashes, ISO-8859-1 and CR LF.
#include "RegistrosFiscales.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmar;

namespace {

// Checks the writer of the tax records by feeding it rows built here and comparing the text, or
// the refusal, with literals. A row is a hash from column name to value; fila builds one from
// scratch, filaValida gives one per listing that is accepted as it stands, and con swaps single
// fields in a copy, so a case differs from a good row just where it says. The rows go through
// detalleFiscal one at a time or through armarArchivoFiscal as a whole file, with encabezadoFiscal
// for the first line. A refusal is compared by its full Spanish message, so a change of wording,
// caption or order of checks shows up here too. The last test leaves the records and covers the
// file's name and its saving to disk.
QVariantHash fila(std::initializer_list<std::pair<const char *, QVariant>> valores) {
    QVariantHash h;
    for (const auto &[k, v] : valores)
        h.insert(QString::fromLatin1(k), v);
    return h;
}

// A null that still has a type, as a database column gives it; a column missing from the hash
// reads as an invalid QVariant instead. The cases use both, since either can reach the writer.
const QVariant nulo = QVariant(QMetaType(QMetaType::Int));
const QVariant textoNulo = QVariant(QMetaType(QMetaType::QString));

// The parsed amount is dereferenced at once, so the text has to be one that desdeTexto can read.
QVariant monto(const char *t) { return QVariant::fromValue(*Dinero::desdeTexto(QString::fromLatin1(t))); }

// A row of each listing whose every field has its width.
QVariantHash filaValida(int codigo) {
    const QString ncf = QStringLiteral("A010010010100000001");
    // The order 606, 607, 608, 609 is what the index in the return line relies on. The 607 row
    // carries its date as text and the others as integers, so both kinds pass through the tests
    // that start from these rows.
    const QVariantHash filas[] = {
        fila({{"Rnc_Cedula_Contacto", "101010101"},
              {"Tipo_Identificacion_Contacto", "1"},
              {"Tipo_Bienes_Servicios_Comprados", "01"},
              {"Numero_Comprobante_Fiscal", ncf},
              {"Numero_Comprobante_Modificado", "A010010010400000001"},
              {"Fecha_Comprobante", 20080115},
              {"Fecha_Pago", 20080120},
              {"Itbis_Facturado", monto("18")},
              {"Itbis_Retenido", monto("0")},
              {"Monto_Facturado", monto("100")}}),
        fila({{"Rnc_Cedula_Contacto", "101010101"},
              {"Tipo_Identificacion_Contacto", "1"},
              {"Numero_Comprobante_Fiscal", ncf},
              {"Numero_Comprobante_Modificado", "A010010010400000001"},
              {"Fecha_Comprobante", QStringLiteral("20080115")},
              {"Itbis_Facturado", monto("18")},
              {"Monto_Facturado", monto("100")}}),
        fila({{"Numero_Comprobante_Fiscal", ncf}, {"Fecha_Comprobante", 20080228}, {"Tipo_Anulacion", "04"}}),
        fila({{"Razon_Social", "Proveedor Inc"},
              {"Tipo_Bienes_Servicios_Comprados", "02"},
              {"Fecha_Factura", 20080110},
              {"Fecha_Retencion_ISR", 20080111},
              {"ISR_Retenido", monto("1")},
              {"Monto_Facturado", monto("10")}}),
    };
    // A code other than 606, 607 or 608 gets the 609 row. The caller receives its own copy and may
    // change it freely.
    return filas[codigo == 606 ? 0 : codigo == 607 ? 1 : codigo == 608 ? 2 : 3];
}

// The row is taken by value, so the caller's one stays as it was. Inserting under a key already
// present replaces its value, which is how a good field becomes the faulty one.
QVariantHash con(QVariantHash f, std::initializer_list<std::pair<const char *, QVariant>> cambios) {
    for (const auto &[k, v] : cambios)
        f.insert(QString::fromLatin1(k), v);
    return f;
}

TEST(RegistrosFiscales, LargosDeCadaListado) {
    const int codigos[] = {606, 607, 608, 609};
    // The header is 3 for the code, 11 for the RNC, 6 or 4 for the period, 12 for the count and 16
    // for the total. So 606 and 609, with year and month, give 48; 607, with the year alone, gives
    // 46; 608 has no total either and gives 30.
    const int encabezados[] = {48, 46, 30, 48};
    // The sums of the field widths: 606 is 11+1+2+19+19+8+8+12+12+12 = 104, 607 is
    // 11+1+19+19+8+12+12 = 82, 608 is 19+8+2 = 29 and 609 is 30+2+8+8+12+12 = 72.
    const int detalles[] = {104, 82, 29, 72};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(largoEncabezadoFiscal(codigos[i]), encabezados[i]);
        EXPECT_EQ(largoDetalleFiscal(codigos[i]), detalles[i]);
    }
}

TEST(RegistrosFiscales, EncabezadosEscritosAMano) {
    struct Caso {
        int codigo;
        const char *rnc, *periodo;
        qint64 registros;
        const char *total, *esperado;
    };
    // Each case has its own point. The first pads nine digits of RNC with two blanks; the second
    // loses its dashes before the padding; the 608 total of 999 must not appear anywhere; the last
    // RNC fills its 11 places, and -5 becomes eleven zeros followed by -5.00, sixteen characters
    // with the sign next to the digits.
    const Caso casos[] = {
        {606, "101010101", "200801", 2, "1234.5", "606101010101  2008010000000000020000000001234.50"},
        {607, "1-01-01010-1", "2008", 3, "100",
         "607101010101  2008000000000003"
         "0000000000100.00"},
        {608, "101010101", "2008", 0, "999", "608101010101  2008000000000000"},
        {609, "00100123456", "200712", 1, "-5",
         "60900100123456200712000000000001"
         "00000000000-5.00"},
    };
    for (const Caso &c : casos) {
        const RegistroFiscal r = encabezadoFiscal({c.codigo, QString::fromLatin1(c.rnc), QString::fromLatin1(c.periodo),
                                                   c.registros, *Dinero::desdeTexto(QString::fromLatin1(c.total))});
        // A refused header has no text worth comparing, so the test stops here and shows the
        // writer's own message.
        ASSERT_TRUE(r.ok()) << qPrintable(r.error);
        EXPECT_EQ(r.texto, QString::fromLatin1(c.esperado)) << c.codigo;
        // Ties the literal to the declared width: once the texts agree, a hand-written record of
        // the wrong length fails here.
        EXPECT_EQ(r.texto.size(), largoEncabezadoFiscal(c.codigo));
    }
}

TEST(RegistrosFiscales, DetallesEscritosAMano) {
    struct Caso {
        int codigo;
        QVariantHash fila;
        QString esperado;
    };
    // Nineteen characters, the full width of the field, so it is joined to the expected text
    // without padding.
    const QString ncf = QStringLiteral("A010010010100000001");
    // Between them the cases cover the three ways a field can be without a value: an empty text, a
    // typed null, and a key left out, as Itbis_Facturado is in the second 607 row. An optional
    // text then becomes blanks, an optional date eight zeros and an optional amount 000000000.00,
    // so the fields after it keep their positions.
    const Caso casos[] = {
        // identity card with dashes, no modified NCF, no payment date (null), cents
        {606,
         fila({{"Rnc_Cedula_Contacto", "001-0012345-6"},
               {"Tipo_Identificacion_Contacto", "2"},
               {"Tipo_Bienes_Servicios_Comprados", "01"},
               {"Numero_Comprobante_Fiscal", ncf},
               {"Numero_Comprobante_Modificado", ""},
               {"Fecha_Comprobante", 20080115},
               {"Fecha_Pago", nulo},
               {"Itbis_Facturado", monto("18")},
               {"Itbis_Retenido", nulo},
               {"Monto_Facturado", monto("1234.5")}}),
         QStringLiteral("00100123456"
                        "2"
                        "01") +
             ncf + QString(19, u' ') +
             QStringLiteral("20080115"
                            "00000000"
                            "000000018.00"
                            "000000000.00"
                            "000001234.50")},
        // a 9-digit RNC, a modified NCF, a negative amount
        {607,
         fila({{"Rnc_Cedula_Contacto", "101010101"},
               {"Tipo_Identificacion_Contacto", "1"},
               {"Numero_Comprobante_Fiscal", ncf},
               {"Numero_Comprobante_Modificado", "A010010010400000001"},
               {"Fecha_Comprobante", 20080131},
               {"Itbis_Facturado", monto("-5")},
               {"Monto_Facturado", monto("100.10")}}),
         QStringLiteral("101010101  "
                        "1") +
             ncf +
             QStringLiteral("A010010010400000001"
                            "20080131"
                            "0000000-5.00"
                            "000000100.10")},
        // the optional fields null: text "", numbers 0 (a null required field is refused, below)
        {607,
         fila({{"Rnc_Cedula_Contacto", "101010101"},
               {"Tipo_Identificacion_Contacto", "1"},
               {"Numero_Comprobante_Fiscal", ncf},
               {"Numero_Comprobante_Modificado", textoNulo},
               {"Fecha_Comprobante", 20080131},
               {"Monto_Facturado", monto("0")}}),
         QStringLiteral("101010101  ") + QStringLiteral("1") + ncf + QString(19, u' ') +
             QStringLiteral("20080131"
                            "000000000.00"
                            "000000000.00")},
        {608, fila({{"Numero_Comprobante_Fiscal", ncf}, {"Fecha_Comprobante", 20080228}, {"Tipo_Anulacion", "04"}}),
         ncf + QStringLiteral("2008022804")},
        // a name with "ñ", no withholding date
        {609,
         fila({{"Razon_Social", QStringLiteral("Señor Ñandú Ltd")},
               {"Tipo_Bienes_Servicios_Comprados", "02"},
               {"Fecha_Factura", 20080110},
               {"Fecha_Retencion_ISR", 0},
               {"ISR_Retenido", textoNulo},
               {"Monto_Facturado", monto("99.99")}}),
         QStringLiteral("Señor Ñandú Ltd") + QString(15, u' ') +
             QStringLiteral("02"
                            "20080110"
                            "00000000"
                            "000000000.00"
                            "000000099.99")},
    };
    for (const Caso &c : casos) {
        // The row number serves to name the row in a refusal; it does not appear in the expected
        // records.
        const RegistroFiscal r = detalleFiscal(c.codigo, c.fila, 1);
        ASSERT_TRUE(r.ok()) << qPrintable(r.error);
        EXPECT_EQ(r.texto, c.esperado) << c.codigo;
    }
    // Measures the literals themselves, so that a miscounted run of blanks or zeros is found even
    // if the writer made the same mistake. Index 2 is the second 607 record, which is why the
    // indexes skip it.
    EXPECT_EQ(casos[0].esperado.size(), 104);
    EXPECT_EQ(casos[1].esperado.size(), 82);
    EXPECT_EQ(casos[3].esperado.size(), 29);
    EXPECT_EQ(casos[4].esperado.size(), 72);
}

TEST(RegistrosFiscales, LoQueNoCabeSeRechazaConSuFilaYColumna) {
    struct Caso {
        int codigo;
        QVariantHash fila;
        const char *error;
    };
    // Some rows hold a single field: the message expected then also shows that this field is
    // reported before the missing ones. The amount 1000000000.00 takes 13 characters where 12 fit,
    // the NCF has 20 for 19, and the euro sign has no code in ISO-8859-1. A line break inside a
    // field would cut the record in two. The text 2008-01 is also short of eight characters, but
    // not being a number is reported first.
    const Caso casos[] = {
        {609, fila({{"Razon_Social", QString(31, u'x')}}),
         "La fila 3, columna Razón Social, no cabe en 30 caracteres."},
        {609, fila({{"Razon_Social", QStringLiteral("Pago en €")}}),
         "La fila 3, columna Razón Social, tiene un carácter que el archivo no admite."},
        {607, fila({{"Rnc_Cedula_Contacto", QStringLiteral("1\r\n2")}}),
         "La fila 3, columna RNC-Cédula, tiene un carácter que el archivo no admite."},
        {606, con(filaValida(606), {{"Monto_Facturado", monto("1000000000")}}),
         "La fila 3, columna Monto, no cabe en 12 caracteres."},
        {608, fila({{"Numero_Comprobante_Fiscal", QStringLiteral("A0100100101000000012")}}),
         "La fila 3, columna No.Comprobante Fiscal, no cabe en 19 caracteres."},
        {608, con(filaValida(608), {{"Fecha_Comprobante", QStringLiteral("2008-01")}}),
         "La fila 3, columna Fecha del Comprobante, no es un número."},
        {606, con(filaValida(606), {{"Fecha_Pago", 200801151}}),
         "La fila 3, columna Fecha de Pago, no cabe en 8 caracteres."},
    };
    for (const Caso &c : casos) {
        const RegistroFiscal r = detalleFiscal(c.codigo, c.fila, 3);
        EXPECT_FALSE(r.ok());
        // These literals hold accents in the source's UTF-8, so they are decoded as such; column
        // names are plain ASCII and can be read as Latin-1.
        EXPECT_EQ(r.error, QString::fromUtf8(c.error));
    }
    // Twelve digits even without the dash, one more than the field holds. A header has no row
    // number, so the message names the header and the raw column name.
    const RegistroFiscal e = encabezadoFiscal({606, QStringLiteral("1010101010-12"), QStringLiteral("200801"), 0, {}});
    EXPECT_EQ(e.error, QStringLiteral("El encabezado, columna Rnc_Cedula_Empresa, no cabe en 11 caracteres."));
    // A year and month are right for 606 but not here: 607 takes the year alone, and six digits
    // are refused instead of being cut to four.
    const RegistroFiscal p = encabezadoFiscal({607, QStringLiteral("101010101"), QStringLiteral("200801"), 0, {}});
    EXPECT_EQ(p.error, QStringLiteral("El encabezado, columna Periodo, no tiene 4 dígitos."));
}

// What "Validar" flags the file refuses too, named by the field's caption in the grid: an empty
// RNC is not written as eleven blanks, nor a missing amount as zeros, nor a date of 0 where the
// listing needs one.
TEST(RegistrosFiscales, UnCampoRequeridoVacioRechazaElRegistro) {
    struct Caso {
        int codigo;
        const char *columna;
        QVariant valor;
        const char *error;
    };
    // The wording depends on the kind of field. An RNC, a name or an amount is called empty, and
    // blanks alone count as empty; a code or a date, which has a fixed width, is told the number
    // of characters it lacks, even when it is null or 0.
    const Caso casos[] = {
        {606, "Rnc_Cedula_Contacto", QStringLiteral(""), "La fila 1, columna RNC-Cédula, está vacío."},
        {607, "Rnc_Cedula_Contacto", QStringLiteral("  "), "La fila 1, columna RNC-Cédula, está vacío."},
        {606, "Tipo_Identificacion_Contacto", QStringLiteral(" "),
         "La fila 1, columna Tipo de Identificación, no tiene 1 carácter."},
        {607, "Monto_Facturado", nulo, "La fila 1, columna Monto, está vacío."},
        {609, "Razon_Social", textoNulo, "La fila 1, columna Razón Social, está vacío."},
        {608, "Fecha_Comprobante", 0, "La fila 1, columna Fecha del Comprobante, no tiene 8 caracteres."},
        {609, "Fecha_Factura", nulo, "La fila 1, columna Fecha de Factura, no tiene 8 caracteres."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.error);
        // Just one field of an accepted row changes, so the refusal can have no other cause.
        const QVariantHash f = con(filaValida(c.codigo), {{c.columna, c.valor}});
        const RegistroFiscal r = detalleFiscal(c.codigo, f, 1);
        EXPECT_FALSE(r.ok());
        EXPECT_EQ(r.error, QString::fromUtf8(c.error));
        // The result carries the column's key as well as the message: the caption is for the
        // reader, the key is what code can look a field up by.
        EXPECT_EQ(r.columna, QString::fromLatin1(c.columna));
    }
}

// A code, an NCF or a date one character short would shift every later field of its record: in
// every listing each such field, shortened by one, refuses the record by row and column, and the
// file is not built. Until now the writer padded or passed them through.
TEST(RegistrosFiscales, UnCampoDeAnchoFijoCortoRechazaElRegistroYElArchivo) {
    const QString ncf = QStringLiteral("A010010010100000001");
    const int codigos[] = {606, 607, 608, 609};
    // Counts the fields really tried. Without it, a filter that matched nothing would let the
    // loops pass without testing anything.
    int probados = 0;
    for (const int codigo : codigos) {
        // The count of 2 agrees with the two rows passed below, and the period has six or four
        // digits according to the listing. The total is just an amount that fits, not the sum of
        // the rows.
        const CabeceraFiscal cabecera{codigo, QStringLiteral("101010101"),
                                      listadoMensual(codigo) ? QStringLiteral("200801") : QStringLiteral("2008"), 2,
                                      *Dinero::desdeTexto("110")};
        // The starting point: two good rows must make a file. Otherwise the refusals below could
        // come from the header or from another field.
        ASSERT_TRUE(armarArchivoFiscal(cabecera, {filaValida(codigo), filaValida(codigo)}).ok()) << codigo;
        // The fields come from the writer's own table, so a fixed-width field added to a listing
        // is tried without touching this loop; the row in filaValida and the final count then have
        // to follow.
        for (const CampoFiscal &c : camposFiscales(codigo)) {
            // These three forms demand their full width. The others are padded, so being one
            // character short is normal for them.
            if (c.forma != FormaCampo::TalCual && c.forma != FormaCampo::VacioOExacto && c.forma != FormaCampo::Fecha)
                continue;
            const QString columna = QString::fromLatin1(c.columna);
            SCOPED_TRACE(QStringLiteral("%1 %2").arg(codigo).arg(columna).toStdString());
            // A fresh row for each field, so that the one shortened in the previous turn is whole
            // again.
            QVariantHash corta = filaValida(codigo);
            const QString t = corta.value(columna).toString();
            // Makes sure that the good row fills the field, so that one character less is exactly
            // one short. A date kept as a number counts by its digits: 20080115 gives 8, and
            // 2008011 is what gets inserted. A field of width 1 ends up empty.
            ASSERT_EQ(t.size(), c.ancho);
            corta.insert(columna, t.left(t.size() - 1));
            const QString error =
                QStringLiteral("La fila 2, columna %1, no tiene %2.")
                    .arg(tituloFiscal(c.columna),
                         c.ancho == 1 ? QStringLiteral("1 carácter") : QStringLiteral("%1 caracteres").arg(c.ancho));
            const RegistroFiscal r = detalleFiscal(codigo, corta, 2);
            EXPECT_FALSE(r.ok());
            EXPECT_EQ(r.error, error);
            // The short row goes second, so the file must report row 2, the same number given to
            // detalleFiscal above. The good first row must not survive as a partial file.
            const ArchivoFiscal a = armarArchivoFiscal(cabecera, {filaValida(codigo), corta});
            EXPECT_TRUE(a.bytes.isEmpty());
            EXPECT_EQ(a.error, error);
            ++probados;
        }
    }
    // 606: 1, 2, 19, 19, 8, 8; 607: 1, 19, 19, 8; 608: 19, 8, 2; 609: 2, 8, 8
    EXPECT_EQ(probados, 16);

    // no code or NCF at all is as short as can be; a date of 0 and an empty modified NCF stand for none
    const RegistroFiscal sinNcf = detalleFiscal(608, fila({{"Tipo_Anulacion", "04"}}), 1);
    // The date is missing as well, but the NCF is the one named: the first field that fails
    // decides the message.
    EXPECT_EQ(sinNcf.error, QStringLiteral("La fila 1, columna No.Comprobante Fiscal, no tiene 19 caracteres."));
    QVariantHash sinFechas = filaValida(609);
    sinFechas.insert(QStringLiteral("Fecha_Retencion_ISR"), 0);
    // Eight zeros given as text have the full width and pass, whereas a null in this same field is
    // refused in the test above.
    sinFechas.insert(QStringLiteral("Fecha_Factura"), QStringLiteral("00000000"));
    EXPECT_TRUE(detalleFiscal(609, sinFechas, 1).ok());
    // With its sign this number has exactly eight characters, so a check of the width alone would
    // let it into the record; it must be refused for not being made of digits.
    const RegistroFiscal negativa = detalleFiscal(
        608, fila({{"Numero_Comprobante_Fiscal", ncf}, {"Fecha_Comprobante", -2008011}, {"Tipo_Anulacion", "04"}}), 1);
    EXPECT_EQ(negativa.error, QStringLiteral("La fila 1, columna Fecha del Comprobante, no es un número."));
}

TEST(RegistrosFiscales, ArchivoEnteroEnLatin1ConCrLf) {
    const CabeceraFiscal c{609, QStringLiteral("101010101"), QStringLiteral("200801"), 1, *Dinero::desdeTexto("10")};
    const ArchivoFiscal a = armarArchivoFiscal(c, {fila({{"Razon_Social", QStringLiteral("Año")},
                                                         {"Tipo_Bienes_Servicios_Comprados", "02"},
                                                         {"Fecha_Factura", 20080110},
                                                         {"Fecha_Retencion_ISR", 20080110},
                                                         {"ISR_Retenido", monto("1")},
                                                         {"Monto_Facturado", monto("10")}})});
    ASSERT_TRUE(a.ok()) << qPrintable(a.error);
    // The ñ is the single byte F1. In UTF-8 it would take two, and each later field of the line
    // would move by one byte.
    QByteArray esperado("609101010101  2008010000000000010000000000010.00\r\nA\xF1o");
    // The name has 3 letters of 30, hence 27 blanks. The last record ends in CR LF too, not just
    // the lines between records.
    esperado += QByteArray(27, ' ') + "022008011020080110000000001.00000000010.00\r\n";
    EXPECT_EQ(a.bytes, esperado);

    // without rows: the header alone, count 0
    const ArchivoFiscal vacio =
        armarArchivoFiscal({608, QStringLiteral("101010101"), QStringLiteral("2008"), 0, {}}, {});
    // The 30 characters of a 608 header and its CR LF; an empty period still gives a file that can
    // be presented.
    EXPECT_EQ(vacio.bytes, QByteArray("608101010101  2008000000000000\r\n"));

    // a refused second row leaves no bytes at all
    const QVariantHash anulada = fila({{"Numero_Comprobante_Fiscal", QStringLiteral("A010010010100000001")},
                                       {"Fecha_Comprobante", 20080228},
                                       {"Tipo_Anulacion", "04"}});
    QVariantHash ancha = anulada;
    // Three characters for a field of two. Too long is worded "no cabe", unlike the "no tiene" of
    // a field that falls short.
    ancha.insert(QStringLiteral("Tipo_Anulacion"), QStringLiteral("123"));
    const ArchivoFiscal malo =
        armarArchivoFiscal({608, QStringLiteral("101010101"), QStringLiteral("2008"), 2, {}}, {anulada, ancha});
    // The first row was good and the header too, yet nothing is handed over: a caller can never
    // save half a listing by mistake.
    EXPECT_TRUE(malo.bytes.isEmpty());
    EXPECT_EQ(malo.error, QStringLiteral("La fila 2, columna Tipo de Anulación, no cabe en 2 caracteres."));
}

TEST(RegistrosFiscales, NombresYGuardadoEntero) {
    // The name is made of the listing, the RNC and the period as given, so a yearly listing ends
    // in four digits and a monthly one in six.
    EXPECT_EQ(nombreArchivoFiscal(606, QStringLiteral("101010101"), QStringLiteral("200801")),
              QStringLiteral("ComprasYGastos_101010101_200801.txt"));
    EXPECT_EQ(nombreArchivoFiscal(607, QStringLiteral("101010101"), QStringLiteral("2008")),
              QStringLiteral("Ventas_101010101_2008.txt"));
    EXPECT_EQ(nombreArchivoFiscal(608, QStringLiteral("101010101"), QStringLiteral("2008")),
              QStringLiteral("Anulados_101010101_2008.txt"));
    EXPECT_EQ(nombreArchivoFiscal(609, QStringLiteral("101010101"), QStringLiteral("200801")),
              QStringLiteral("PagosAlExterior_101010101_200801.txt"));

    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("Ventas_1_2008.txt"));
    QString error;
    ASSERT_TRUE(guardarArchivoFiscal(ruta, "viejo\r\n", &error));
    // Saving again under the same name must replace what was there, neither failing because the
    // file exists nor adding to it.
    ASSERT_TRUE(guardarArchivoFiscal(ruta, "nuevo\r\n", &error));
    QFile f(ruta);
    // Opened without the text flag, so that CR LF is compared as it lies on disk on every
    // platform.
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("nuevo\r\n"));
    // The folder does not exist and is not created: the save reports failure and leaves a message
    // for the user.
    EXPECT_FALSE(guardarArchivoFiscal(dir.filePath(QStringLiteral("no/existe/x.txt")), "x", &error));
    EXPECT_FALSE(error.isEmpty());
}

} // namespace
