// The aging at a chosen day and the account reports inside the main window, driven with keys and
// clicks: the cut-off typed into the spin boxes, a day the calendar lacks refused in words, the
// caption; the prompt-payment discounts by currency with the supplier's running totals; the
// applications of receipts by salesperson and of payments by supplier, by the kinds ticked.
#include "CajaCodigo.h"
#include "DatosDeReporte.h"
#include "ReportesDeCuentas.h"
#include "ReportesDePrueba.h"
#include "TfmRSaldoPorAntiguedadALaFecha.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Each case writes its documents straight into the Cxc or Cxp tables, opens one report by its
// window id, types the criteria and previews. It then compares the rows of the run, the caption
// with the filter and the printed text kept in `salida`. Document kinds are plain IdDocumento
// numbers: 4 is an invoice in receivables and 9 one in payables, 6 a receipt, 14 the supplier's
// note.
class CuentasALaFecha : public ConReportes {
protected:
    // The UPDATE of Roles has no WHERE, so the 30 days hold for every role. The payments case
    // relies on that: it types 01/01/2006, more than a year before 20/03/2007, and expects the
    // date to stay.
    void antesDeEntrar() override {
        prepararReportes();
        vm().ejecutar(QStringLiteral("UPDATE Roles SET DiasEnReportes = 30"));
        datos().moneda(QStringLiteral("US"), QStringLiteral("Dolar"), 35.5);
        datos().cliente(QStringLiteral("C1"), QStringLiteral("Ana Pérez"));
        datos().cliente(QStringLiteral("C2"), QStringLiteral("Bodega Sur"));
        datos().vendedor(QStringLiteral("V1"), QStringLiteral("Ana"));
        datos().suplidor(QStringLiteral("S1"), QStringLiteral("Luz"));
        datos().suplidor(QStringLiteral("S2"), QStringLiteral("Agua"));
    }
    // A click toggles the box, so it is clicked only when its state differs from the one wanted.
    // Boxes keep their state from one case of a loop to the next, and a blind click would undo it.
    static void ponerCasilla(QCheckBox *c, bool marcada) {
        if (c->isChecked() != marcada) marcarCasilla(c);
    }
    // The second list names the columns that come out as they stand; the others are written as
    // amounts with two decimals, so Dias gives "0" and Balance "100.00". A new text or
    // whole-number column has to be added to that list. An empty value still takes its place in
    // the row, which leaves two spaces together.
    static QStringList filas(const VentanaDeReporte *v, const QStringList &campos) {
        return ConReportes::filas(v, campos,
                                  {"Numero", "Tipo", "Dias", "IdCliente", "IdMoneda", "SuplidorNombre", "INumero",
                                   "FNumero", "VendedorNombre"});
    }
    // `id` becomes both the key and the printed number, so a case can link documents and read them
    // back by the same figure. The document falls at 11:00 of its day and the due date at
    // midnight. `pagado` goes in as given: no settlement line is written here, so a paid document
    // also needs a call to linea().
    void cxcDoc(int id, int documento, const char *cliente, QDate fecha, QDate vence, double monto, double pagado,
                const char *vendedor = "") {
        // An empty `vendedor` is stored as a NULL of text type, not as an empty code. The pointer
        // is dereferenced to find out, so it must not be null.
        vm().ejecutar(
            QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, "
                           "IdDocumento, IdCliente, IdVendedor, Numero, Fecha, FechaVencimiento, IdMoneda, "
                           "Monto, TotalPagado, TotalDebito, TotalCredito) VALUES (1, 1, :i, :d, :c, :v, :i, "
                           ":f, :ve, 'RD', :m, :p, 0, 0)"),
            {{"i", id},
             {"d", documento},
             {"c", QString::fromUtf8(cliente)},
             {"v", *vendedor ? QVariant(QString::fromUtf8(vendedor)) : QVariant(QMetaType(QMetaType::QString))},
             {"f", QDateTime(fecha, QTime(11, 0))},
             {"ve", QDateTime(vence, QTime(0, 0))},
             {"m", monto},
             {"p", pagado}});
    }
    // A line of `libro` ("Cxc" or "Cxp") of document `id` settling `enlace`.
    void linea(const QString &libro, int id, int n, int enlace, double balance, double saldo, double descuento) {
        // `libro` replaces %1 in the table's name and in three column names, so one statement
        // serves both ledgers. `saldo` fills Saldo and Aplicado alike, and `balance` is what was
        // owed before this line. The settled document itself is not touched.
        vm().ejecutar(QStringLiteral("INSERT INTO %1TransaccionesDetalle (IdCompania, IdSucursal, Id%1Transaccion, "
                                     "Id%1TransaccionDetalle, IdSucursalLink, Id%1TransaccionLink, BalanceConv, "
                                     "Saldo, Descuento, Aplicado) VALUES (1, 1, :i, :n, 1, :e, :b, :s, :de, :s)")
                          .arg(libro),
                      {{"i", id}, {"n", n}, {"e", enlace}, {"b", balance}, {"s", saldo}, {"de", descuento}});
    }
    // Built at the first call, which antesDeEntrar makes, and shared after that. An initialiser on
    // the member would call vm() while the fixture is still being constructed.
    DatosDeReporte &datos() {
        if (!datos_) datos_ = std::make_unique<DatosDeReporte>(vm());
        return *datos_;
    }
    // Null until datos() has run once, so reach it through datos() and not directly.
    std::unique_ptr<DatosDeReporte> datos_;
};

// Covers three previews of one window in a row: detailed, summary for one customer, and a refused
// date. Each step starts from what the previous one left in the boxes.
TEST_P(CuentasALaFecha, ElCorteTecleadoElDiaQueNoExisteYElTitulo) {
    // Invoice 1 of before the day, paid in full by receipt 2 of after it.
    cxcDoc(1, 4, "C1", QDate(2008, 2, 1), QDate(2008, 3, 5), 100, 100);
    // The receipt is dated five days after the cut-off of 05/03/2008. The report therefore has to
    // count invoice 1 as still owing 100, although its TotalPagado already says 100.
    cxcDoc(2, 6, "C1", QDate(2008, 3, 10), QDate(2008, 3, 10), 100, 100);
    linea(QStringLiteral("Cxc"), 2, 1, 1, 100, 100, 0);
    cxcDoc(3, 4, "C2", QDate(2008, 1, 1), QDate(2008, 1, 4), 70, 0);

    auto *v = abrir<TfmRSaldoPorAntiguedadALaFecha>(1105);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Saldo por antiguedad a la fecha");
    const QDate hoy = QDate::currentDate();
    // This window opens on the workstation's date, while the date ranges of the other reports in
    // these cases end on 20/03/2007.
    EXPECT_EQ(QDate(v->seAno->entero(), v->seMes->entero(), v->seDia->entero()), hoy) << "the workstation's day";
    EXPECT_TRUE(v->ckDetalle->isChecked());
    EXPECT_FALSE(v->dxBar->actions().contains(v->dxDesigner)) << "no designer in the receivables window";

    escribirEn(v->seAno, QStringLiteral("2008"));
    escribirEn(v->seMes, QStringLiteral("3"));
    escribirEn(v->seDia, QStringLiteral("5"));
    clicEn(v, v->dxVistaPreliminar);
    // Invoice 1 is due on the cut-off day itself, so it has 0 days and stands under Actual.
    // Invoice 3 was due on 04/01/2008: 27 days of January, 29 of February in a leap year and 5 of
    // March make 61, the first day of the 61 to 90 column. The later receipt gets no row.
    EXPECT_EQ(filas(v, {"Numero", "Tipo", "Dias", "Balance", "Actual", "De61a90"}),
              QStringList({"1 Factura 0 100.00 100.00 0.00", "3 Factura 61 70.00 0.00 70.00"}));
    // The caption puts a space after the customer code as well, so an empty code leaves two spaces
    // at the end. With C2 typed it ends in "C2 ".
    EXPECT_EQ(v->etiqueta(QStringLiteral("plFiltro")), "Filtro Ano: 2008 Mes: 3 Dia: 5, Cliente:  ");
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblAl")), "Al 05/03/2008");
    EXPECT_EQ(salida.hechos, QStringList{"vista Saldo por antiguedad a la fecha"});
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("CXC - SALDO POR ANTIGUEDAD EN MONEDA ORIGINAL DETALLADO")));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("Filtro Ano: 2008 Mes: 3 Dia: 5, Cliente:  ")));

    // The summary, for one customer code.
    marcarCasilla(v->ckDetalle);
    escribirEn(v->cmbClienteCodigo->editor(), QStringLiteral("C2"));
    clicEn(v, v->dxVistaPreliminar);
    // With the detail unticked the rows of the run still carry the document's number; the
    // difference is in the printed text.
    EXPECT_EQ(filas(v, {"Numero", "IdCliente"}), QStringList{"3 C2"});
    EXPECT_EQ(v->etiqueta(QStringLiteral("plFiltro")), "Filtro Ano: 2008 Mes: 3 Dia: 5, Cliente: C2 ");
    // The first preview did print DETALLADO, so this check holds only because `salida.texto` keeps
    // the latest output alone. `salida.hechos`, in contrast, grows by one entry for each output.
    EXPECT_FALSE(salida.texto.contains(QStringLiteral("DETALLADO")));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("BODEGA SUR")));

    // The 31st of April is refused in words before any query; nothing is shown.
    escribirEn(v->seMes, QStringLiteral("4"));
    // Year, month and day are separate boxes, so 31/4 can be typed without complaint and is
    // checked as a whole only at the preview.
    escribirEn(v->seDia, QStringLiteral("31"));
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_EQ(mensajes.textos(), QStringList{"La fecha de corte 31/4/2008 no existe."});
    // The rows of the summary run must be gone too, or a refused date would leave the older
    // figures looking like its result. The count of two outputs below says the same for the
    // printing.
    EXPECT_EQ(v->qrRTrans(), nullptr);
    EXPECT_EQ(salida.hechos.size(), 2);
}

// Here the note is a document on its own with no line linking it to the invoice, so it must appear
// as a row that lowers the balance.
TEST_P(CuentasALaFecha, LasCuentasPorPagarConSuNotaDeSuplidorYSusDisenadores) {
    vm().ejecutar(
        QStringLiteral("INSERT INTO CxpTransacciones (IdCompania, IdSucursal, IdCxpTransaccion, IdDocumento, "
                       "IdSuplidor, Numero, Fecha, FechaVencimiento, IdMoneda, Monto, TotalPagado, "
                       "TotalDebito, TotalCredito) VALUES (1, 1, 14, 14, 'S1', 14, :f, :f, 'RD', 40, 0, 0, 0), "
                       "(1, 1, 9, 9, 'S1', 9, :f, :f, 'RD', 100, 0, 0, 0)"),
        {{"f", QDateTime(QDate(2008, 3, 1), QTime(0, 0))}});
    auto *v = abrir<TfmRSaldoPorAntiguedadALaFechaP>(1003);
    ASSERT_TRUE(v);
    EXPECT_TRUE(v->dxBar->actions().contains(v->dxDesigner));
    EXPECT_TRUE(v->dxBar->actions().contains(v->dxDesigner2));
    escribirEn(v->seAno, QStringLiteral("2008"));
    escribirEn(v->seMes, QStringLiteral("3"));
    escribirEn(v->seDia, QStringLiteral("5"));
    // No supplier has the code "S", yet the documents of S1 are listed: the text works as the
    // beginning of a code.
    escribirEn(v->cmbSuplidorCodigo->editor(), QStringLiteral("S"));
    clicEn(v, v->dxVistaPreliminar);
    QStringList listadas = filas(v, {"Numero", "Tipo", "Balance", "De1a30"});
    // Sorted as text so that the comparison does not depend on the report's order; "14" comes
    // before "9". Both documents were due on 01/03/2008, four days before the cut-off, which puts
    // them in the 1 to 30 column.
    listadas.sort();
    EXPECT_EQ(listadas, QStringList({"14 N.Su. -40.00 -40.00", "9 Factura 100.00 100.00"}));
    EXPECT_EQ(v->etiqueta(QStringLiteral("plFiltro")), "Filtro Ano: 2008 Mes: 3 Dia: 5, Suplidor: S ");
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("CXP - SALDO POR ANTIGUEDAD EN MONEDA ORIGINAL DETALLADO")));
}

TEST_P(CuentasALaFecha, DescuentosProntoPagoPorMonedaConElAcumuladoDeLaMoneda) {
    // Two percent within the first 30 days of the document.
    vm().ejecutar(QStringLiteral("UPDATE Suplidores SET DesdeDesc1 = 0, HastaDesc1 = 30, PctDesc1 = 2"));
    // Counted back from today, so the documents are five days old whenever the case runs and stay
    // inside the 30 days of the discount.
    const QDate emitido = QDate::currentDate().addDays(-5);
    struct Doc {
        int numero;
        const char *suplidor, *moneda;
        double monto;
    };
    // At 2 %, 1000 gives 20 and leaves 980, 500 gives 10 and leaves 490, 200 gives 4 and leaves
    // 196, and 100 gives 2 and leaves 98. S1 has documents in two currencies, which shows that the
    // grouping by currency comes before the one by supplier.
    const Doc docs[] = {{1, "S1", "RD", 1000}, {2, "S1", "US", 500}, {3, "S2", "RD", 200}, {4, "S1", "RD", 100}};
    for (const Doc &d : docs)
        vm().ejecutar(QStringLiteral("INSERT INTO CxpTransacciones (IdCompania, IdSucursal, IdCxpTransaccion, "
                                     "IdDocumento, IdSuplidor, Numero, Fecha, FechaVencimiento, IdMoneda, Monto, "
                                     "TotalPagado, TotalDebito, TotalCredito) VALUES (1, 1, :n, 9, :s, :n, :f, :f, :m, "
                                     ":t, 0, 0, 0)"),
                      {{"n", d.numero},
                       {"s", QString::fromLatin1(d.suplidor)},
                       {"m", QString::fromLatin1(d.moneda)},
                       {"f", QDateTime(emitido, QTime(0, 0))},
                       {"t", d.monto}});
    auto *v = abrir<TfmRDescuentosProntoPago>(1004);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Reporte - Descuentos Pronto Pago");
    EXPECT_TRUE(v->vistaNoModal);

    struct Caso {
        const char *desde, *hasta;
        QStringList filas;
    };
    const QStringList todas{"RD Agua 3 4.00 196.00", "RD Luz 1 20.00 980.00", "RD Luz 4 2.00 98.00",
                            "US Luz 2 10.00 490.00"};
    // A range with only one end filled restricts nothing: "" to "S1" still lists S2. The last case
    // has to be an unrestricted one, because the checks on the totals after the loop read the text
    // of the last preview.
    const Caso casos[] = {{"", "S1", todas}, {"S2", "S2", {"RD Agua 3 4.00 196.00"}}, {"", "", todas}};
    for (const Caso &c : casos) {
        escribirEn(v->cmbDesde->editor(), QString::fromLatin1(c.desde));
        escribirEn(v->cmbHasta->editor(), QString::fromLatin1(c.hasta));
        clicEn(v, v->dxVistaPreliminar);
        EXPECT_EQ(
            filas(v, {"IdMoneda", "SuplidorNombre", "Numero", "DescuentoProntoPago", "BalanceConDescuentoProntoPago"}),
            c.filas)
            << c.desde << "-" << c.hasta;
    }
    // The supplier footers run on through the currency: Agua 196.00, then Luz 196 + 980 + 98, as
    // much as the currency's own total; Luz's own 1,078.00 is never printed.
    EXPECT_EQ(salida.texto.count(QStringLiteral("1,274.00")), 2);
    EXPECT_FALSE(salida.texto.contains(QStringLiteral("1,078.00")));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("CXP - DESCUENTOS PRONTO PAGO")));
}

// The salesperson of a row is the one of the settled invoice: receipt 20 has none itself, yet its
// line against invoice 10 is listed under Ana. Each pending figure starts from the balance of its
// own line, so the lines against invoice 10 all start from 100.
TEST_P(CuentasALaFecha, IngresosPorVendedorSegunLosTiposMarcados) {
    cxcDoc(10, 4, "C1", QDate(2007, 2, 1), QDate(2007, 3, 1), 100, 0, "V1");
    cxcDoc(11, 4, "C2", QDate(2007, 2, 1), QDate(2007, 3, 1), 50, 0);
    cxcDoc(20, 6, "C1", QDate(2007, 3, 10), QDate(2007, 3, 10), 50, 0);
    linea(QStringLiteral("Cxc"), 20, 1, 10, 100, 30, 5);
    linea(QStringLiteral("Cxc"), 20, 2, 11, 50, 20, 0);
    // Settles invoice 10 just as the receipt does, but is of kind 66. Its number 21 is expected in
    // none of the cases, whichever boxes are ticked.
    cxcDoc(21, 66, "C1", QDate(2007, 3, 10), QDate(2007, 3, 10), 10, 0);
    linea(QStringLiteral("Cxc"), 21, 1, 10, 100, 10, 0);
    cxcDoc(22, 7, "C1", QDate(2007, 3, 11), QDate(2007, 3, 11), 10, 0);
    linea(QStringLiteral("Cxc"), 22, 1, 10, 100, 10, 0);
    cxcDoc(23, 8, "C2", QDate(2007, 3, 12), QDate(2007, 3, 12), 5, 0);
    linea(QStringLiteral("Cxc"), 23, 1, 11, 50, 5, 1);

    auto *v = abrir<TfmRIngresosPorVendedor>(1113);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Ingresos por Vendedor");
    EXPECT_EQ(v->cmbFechaDesde->date(), QDate(2007, 3, 1));
    struct Caso {
        bool ingreso, debito, credito;
        const char *vendedor;
        QStringList filas; // header number, settled number, salesperson, ISaldo, Descuento, Pendiente
    };
    // Pending is the line's balance less what was settled and discounted: 100 - 30 - 5 = 65 for
    // the receipt. The debit note adds, 100 + 10 = 110. The credit note shows -5 and -1 and leaves
    // 50 - 5 - 1 = 44. With no box ticked there are no rows.
    const Caso casos[] = {
        // Receipts only (66 never), the one without salesperson under an empty name, first.
        {true, false, false, "", {"20 11  20.00 0.00 30.00", "20 10 Ana 30.00 5.00 65.00"}},
        {true, false, false, "Ana", {"20 10 Ana 30.00 5.00 65.00"}},
        {false, false, false, "", {}},
        // A debit note raises what is owed; a credit note is negated and lowers it.
        {false, true, true, "", {"23 11  -5.00 -1.00 44.00", "22 10 Ana 10.00 0.00 110.00"}},
    };
    for (const Caso &c : casos) {
        // All three boxes and the salesperson are set in every round, since the window stays open
        // and keeps the criteria of the round before.
        ponerCasilla(v->ckIngreso, c.ingreso);
        ponerCasilla(v->ckND, c.debito);
        ponerCasilla(v->ckNC, c.credito);
        escribirEn(v->cmbVendedor->lineEdit(), QString::fromUtf8(c.vendedor));
        clicEn(v, v->dxVistaPreliminar);
        EXPECT_EQ(filas(v, {"INumero", "FNumero", "VendedorNombre", "ISaldo", "Descuento", "Pendiente"}), c.filas)
            << c.ingreso << c.debito << c.credito << c.vendedor;
        EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro")),
                  QStringLiteral("Filtro: Desde 01/03/2007 hasta 20/03/2007, Vendedor: ") +
                      QString::fromUtf8(c.vendedor));
    }
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("INGRESOS POR VENDEDOR")));
}

TEST_P(CuentasALaFecha, PagosPorSuplidorSinRestriccionDeFecha) {
    // Documents 1 and 4 are the invoices, 2 is a payment and 3 a supplier's note. All of them fall
    // in January and February 2006, so they are listed only if the typed start date is kept.
    vm().ejecutar(QStringLiteral("INSERT INTO CxpTransacciones (IdCompania, IdSucursal, IdCxpTransaccion, IdDocumento, "
                                 "IdSuplidor, Numero, Fecha, IdMoneda, Monto) VALUES (1, 1, 1, 9, 'S1', 1, :a, 'RD', "
                                 "300), (1, 1, 2, 10, 'S1', 2, :b, 'RD', 100), (1, 1, 3, 14, 'S2', 3, :b, 'RD', 40), "
                                 "(1, 1, 4, 9, 'S2', 4, :a, 'RD', 90)"),
                  {{"a", QDateTime(QDate(2006, 1, 2), QTime(0, 0))}, {"b", QDateTime(QDate(2006, 2, 3), QTime(0, 0))}});
    linea(QStringLiteral("Cxp"), 2, 1, 1, 300, 100, 0);
    linea(QStringLiteral("Cxp"), 3, 1, 4, 90, 40, 0);
    auto *v = abrir<TfmRPagosPorSuplidor>(1005);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Pagos por Suplidor");
    escribirEn(v->cmbFechaDesde, QStringLiteral("01/01/2006"));
    pulsar(Qt::Key_Tab);
    EXPECT_EQ(v->cmbFechaDesde->date(), QDate(2006, 1, 1)) << "no restriction here";
    // One click is enough to add the notes, because this box starts unticked. The box for payments
    // is left alone, and payment 2 is listed all the same.
    marcarCasilla(v->ckNC);
    clicEn(v, v->dxVistaPreliminar);
    // Ordered by supplier name, Agua before Luz. The note is negated in the amount but still
    // lowers the debt: 90 - 40 = 50, as the payment does with 300 - 100 = 200.
    EXPECT_EQ(filas(v, {"INumero", "FNumero", "SuplidorNombre", "ISaldo", "Pendiente"}),
              QStringList({"3 4 Agua -40.00 50.00", "2 1 Luz 100.00 200.00"}));
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro")), "Filtro: Desde 01/01/2006 hasta 20/03/2007, Suplidor: ");
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("PAGOS POR SUPLIDOR")));
}

// GoogleTest runs TEST_P cases only for a suite that is instantiated; without this line none of
// the cases above would run.
VELMAR_EN_AMBOS_MOTORES(CuentasALaFecha);

} // namespace
