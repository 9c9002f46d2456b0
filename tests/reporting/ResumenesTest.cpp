// The summaries of a period inside the main window, driven with keys and clicks: the general
// page's figures from one table of documents (sales, notes, collections, purchases, payments, the
// ledgers at the end of the period and of the month before, the company's stock cost), the same
// per salesperson, and the commission plans' lines.
#include "ComoPersona.h"
#include "DatosDeReporte.h"
#include "ReportesDePrueba.h"
#include "SalidaGrabada.h"
#include "TfmRResumenDeVentas.h"
#include "VentanasReportes.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Runs the summary windows against a small company and compares their figures with sums worked out
// by hand. The fixture registers the windows and loads currencies, contacts and products before
// the login, then fixes the server's day after it. A test adds its documents with venta and libro,
// opens a window by its id, types the dates and clicks the preview. That click runs the report, so
// the figures are read afterwards, from the window's named pipelines or its row set, while salida
// keeps what would have been printed and mensajes what the user was told. The documents must exist
// before the click that is meant to count them.
class Resumenes : public ConVentanaPrincipal {
protected:
    // The day falls after the end of the periods used here, 15 March, so a document of the 17th is
    // already in today's stock but not in the period.
    void despuesDeEntrar() override { fijarFechaDelServidor(vm(), QDate(2008, 3, 20)); }
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasReportes(registro);
        // A rate is the amount of foreign currency for one unit of the company's, so amounts are
        // divided by it: 100 dollars are 100 / 0.025 = 4,000.00.
        datos().moneda(QStringLiteral("US"), QStringLiteral("Dolar"), 0.025);
        // Sales under CON are expected among the cash figures and those under CRE among the credit
        // ones.
        vm().ejecutar(QStringLiteral("INSERT INTO Terminos (IdCompania, IdTermino, DiasVencimiento) VALUES (1, 'CON', "
                                     "0), (1, 'CRE', 30)"));
        // A second branch, so that one of its sales can prove that the general page keeps to its
        // own.
        vm().ejecutar(QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre, SucursalNC, "
                                     "IdMoneda) VALUES (1, 2, 'Norte', 'NOR', 'RD')"));
        vm().ejecutar(QStringLiteral("INSERT INTO Almacenes (IdCompania, IdAlmacen) VALUES (1, '01'), (1, '02')"));
        datos().cliente(QStringLiteral("C1"), QStringLiteral("Ana Pérez"));
        datos().suplidor(QStringLiteral("S1"), QStringLiteral("Luz"));
        // Ana and Anibal share their first two letters and Luis does not, which is what the search
        // by prefix needs.
        datos().vendedor(QStringLiteral("V1"), QStringLiteral("Ana"));
        datos().vendedor(QStringLiteral("V2"), QStringLiteral("Anibal"));
        datos().vendedor(QStringLiteral("V3"), QStringLiteral("Luis"));
        // The last argument is the stock on hand today, 20 here and 4 for the motor; the stock
        // cost at the end of a period is worked back from it.
        datos().producto(QStringLiteral("P1"), QStringLiteral("Nevera"), QStringLiteral("01"), 20);
        datos().producto(QStringLiteral("P2"), QStringLiteral("Motor"), QStringLiteral("02"), 4);
        vm().ejecutar(QStringLiteral("UPDATE Productos SET ConInventario = 1, CostoPromedio = 10, IdMonedaDeCompra = "
                                     "'RD' WHERE IdProducto = 'P1'"));
        // The cost of 2 is in dollars: the stock of 4 is worth 8.00 US, which is 320.00 in the
        // company's currency.
        vm().ejecutar(QStringLiteral("UPDATE Productos SET ConInventario = 1, CostoPromedio = 2, IdMonedaDeCompra = "
                                     "'US' WHERE IdProducto = 'P2'"));
    }
    template <class T> T *abrir(int id) { return abrirReporte<T>(*principal, id, salida); }
    // The two dates as a person types them: a click on the start box's text, Shift+Tab out and Tab
    // back so that its day is selected; Tab to the end box. Each box takes day, month and year.
    static void fechas(VentanaDeReporte *v, const char *desde, const char *hasta) {
        // Keys go to the widget that has the focus, so the window must be active first. A failed
        // assertion here leaves this helper alone; the test that called it goes on.
        ASSERT_TRUE(activar(*v->window()));
        QTest::mouseClick(v->cmbFechaDesde, Qt::LeftButton, {}, QPoint(8, v->cmbFechaDesde->height() / 2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        pulsar(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), v->cmbFechaDesde);
        teclear(QString::fromLatin1(desde));
        pulsar(Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), v->cmbFechaHasta);
        teclear(QString::fromLatin1(hasta));
        pulsar(Qt::Key_Tab);
        // Reads both dates back from the boxes: a key lost or taken by the wrong section would
        // otherwise show up later as a wrong sum, far from its cause.
        ASSERT_EQ(v->cmbFechaDesde->date().toString(QStringLiteral("dd/MM/yyyy")), QString::fromLatin1(desde));
        ASSERT_EQ(v->cmbFechaHasta->date().toString(QStringLiteral("dd/MM/yyyy")), QString::fromLatin1(hasta));
    }
    static void vistaPreliminar(VentanaDeReporte *v) { clic(v->dxBar->widgetForAction(v->dxVistaPreliminar)); }
    // A currency made unusable by `preparar`: the report names it and prints nothing; mended by the
    // SQL `arreglo`, it prints without a word.
    struct SinTasa {
        // The currency's code as it must appear in the message, and a phrase that tells the cases
        // apart in a failed run.
        const char *moneda, *que;
        // A function and not SQL, because some cases have to create a whole document. It runs when
        // the turn of its case comes, not when the table is built.
        std::function<void()> preparar;
        const char *arreglo;
    };
    // Breaks the currency, previews, repairs it and previews again in the same window, with the
    // dates already typed. The table's order matters: each case starts with the repairs of the
    // earlier ones in place.
    void nombraLaMonedaHastaArreglarla(VentanaDeReporte *v, const SinTasa &c) {
        SCOPED_TRACE(c.que);
        c.preparar();
        // Emptied after the damage is done, so that just the messages and outputs of the next
        // click are counted.
        mensajes.mostrados.clear();
        salida.hechos.clear();
        vistaPreliminar(v);
        // The whole list is compared, so a second message, or the same one repeated for each
        // source of the page, fails as well.
        EXPECT_EQ(mensajes.textos(),
                  QStringList{QStringLiteral("La moneda %1 no tiene una tasa de cambio válida: sus montos no se "
                                             "pueden convertir a la moneda de la compañía.")
                                  .arg(QString::fromLatin1(c.moneda))});
        EXPECT_TRUE(salida.hechos.isEmpty());
        vm().ejecutar(QString::fromLatin1(c.arreglo));
        mensajes.mostrados.clear();
        vistaPreliminar(v);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        // Exactly one output: the refused attempt must not have left a print waiting.
        EXPECT_EQ(salida.hechos.size(), 1);
    }
    // A stock document of branch 1 with one line; the term, the salesperson and the total given.
    int venta(int doc, int numero, QDate fecha, const char *termino, const char *vendedor, const char *moneda,
              const char *total, const char *producto = "P1", const char *cantidad = "1", const char *status = "A") {
        DatosDeReporte::Cabecera h;
        h.IdDocumento = doc;
        h.Numero = numero;
        h.Fecha = fecha;
        h.IdContacto = QStringLiteral("C1");
        h.IdVendedor = QString::fromLatin1(vendedor);
        h.IdMoneda = QString::fromLatin1(moneda);
        h.TotalGeneral = dinero(total);
        h.Status = QString::fromLatin1(status);
        DatosDeReporte::Linea l;
        l.IdProducto = QString::fromLatin1(producto);
        l.Cantidad = dinero(cantidad);
        // The total is given whole and is not multiplied by the quantity, so a case can move 5
        // units without changing its amount.
        l.Valor = dinero(total);
        l.Total = dinero(total);
        // Sale number 1 is the one with a discount, in each test that creates it; the general page
        // expects it as -5.00.
        l.Descuento = doc == 4 && numero == 1 ? dinero("5") : Dinero();
        const int id = datos().transaccion(h, {l});
        vm().ejecutar(QStringLiteral("UPDATE Transacciones SET IdTermino = :t WHERE IdTransaccion = :i"),
                      {{"t", QString::fromLatin1(termino)}, {"i", id}});
        // A unit factor of 1 makes the quantity of the line equal to what leaves the stock.
        vm().ejecutar(QStringLiteral("UPDATE TransaccionesDetalle SET Unidad = 1, IdAlmacen = '01' WHERE "
                                     "IdTransaccion = :i"),
                      {{"i", id}});
        // The id lets a test link a receivable to the sale or fill in more columns of its lines.
        return id;
    }
    // One helper for both ledgers: cxc chooses receivables with the customer C1, otherwise
    // payables with the supplier S1.
    int libro(bool cxc, int doc, int numero, QDate fecha, const char *monto, const char *descuento = "0",
              const char *moneda = "RD") {
        DatosDeReporte::Cabecera h;
        h.IdDocumento = doc;
        h.Numero = numero;
        h.Fecha = fecha;
        h.IdContacto = cxc ? QStringLiteral("C1") : QStringLiteral("S1");
        h.IdMoneda = QString::fromLatin1(moneda);
        const int id = cxc ? datos().cxc(h, dinero(monto)) : datos().cxp(h, dinero(monto));
        // The two ledgers differ in their prefix, and a single arg fills both places:
        // CxcTransacciones with IdCxcTransaccion, or CxpTransacciones with IdCxpTransaccion.
        vm().ejecutar(QStringLiteral("UPDATE %1Transacciones SET TotalDescuento = :d WHERE Id%1Transaccion = :i")
                          .arg(cxc ? QStringLiteral("Cxc") : QStringLiteral("Cxp")),
                      {{"d", dinero(descuento)}, {"i", id}});
        return id;
    }
    // Reads the first row, enough for pipelines that hold a single row of totals. Missing data
    // comes back as a phrase, so the comparison fails with a readable reason instead of a crash.
    static QString figura(const FilasEnMemoria *f, const QString &campo) {
        if (!f) return QStringLiteral("sin datos");
        // Moving to a row changes the cursor, so the set cannot stay const even though its data is
        // just read.
        auto *filas = const_cast<FilasEnMemoria *>(f);
        if (!filas->primero()) return QStringLiteral("sin filas");
        return Dinero::desdeVariant(filas->valor(filas->indice(campo))).aTexto(2);
    }

    // Created on first use, because it needs the open connection, which does not exist yet when
    // the fixture is constructed.
    DatosDeReporte &datos() {
        if (!datos_) datos_ = std::make_unique<DatosDeReporte>(vm());
        return *datos_;
    }
    std::unique_ptr<DatosDeReporte> datos_;
    // The windows keep a pointer to this object from the moment they are opened, and every preview
    // adds to it.
    SalidaGrabada salida;
};

TEST(FinDelMesAnterior, EneroFebreroBisiestoYMesesDeTreinta) {
    // The pairs go through a leap February and a common one, the step back into the previous year
    // and a 31st whose previous month has 30 days. The year 2000 is leap, being divisible by 400,
    // and 1900 is not.
    const std::pair<QDate, QDate> casos[] = {{{2008, 3, 15}, {2008, 2, 29}},  {{2007, 3, 15}, {2007, 2, 28}},
                                             {{2008, 1, 10}, {2007, 12, 31}}, {{2008, 5, 31}, {2008, 4, 30}},
                                             {{2000, 3, 1}, {2000, 2, 29}},   {{1900, 3, 1}, {1900, 2, 28}}};
    for (const auto &[fin, anterior] : casos)
        EXPECT_EQ(finDelMesAnterior(fin), anterior) << fin.toString(Qt::ISODate).toStdString();
}

struct Figura {
    const char *pipeline, *campo, *esperado;
};

TEST_P(Resumenes, LaPaginaGeneralSumaCadaFuenteDeLaSucursal) {
    const QDate d5(2008, 3, 5);
    venta(4, 1, d5, "CON", "V1", "RD", "100");                           // cash sale with a discount of 5
    venta(4, 2, d5, "CRE", "V2", "US", "100");                           // credit, in dollars: 4,000.00
    venta(27, 3, d5, "CON", "", "RD", "50");                             // point of sale, no salesperson
    venta(4, 4, d5, "CON", "V1", "RD", "999", "P1", "1", "N");           // void
    venta(4, 5, QDate(2008, 3, 17), "CON", "V1", "RD", "70", "P1", "5"); // after the end: stock back
    venta(32, 6, QDate(2008, 3, 17), "CON", "", "RD", "0", "P1", "3");   // warehouse issue: reservation only
    venta(4, 7, QDate(2008, 2, 28), "CON", "V1", "RD", "33");            // before the start
    venta(9, 8, d5, "CON", "", "RD", "300");
    venta(19, 9, d5, "CON", "", "RD", "12");
    venta(20, 10, d5, "CON", "", "RD", "8");
    venta(22, 11, d5, "CON", "", "RD", "40");
    // Gives the purchase its discount, expected as -10.00 while the purchases themselves stay at
    // 300.00.
    vm().ejecutar(QStringLiteral("UPDATE Transacciones SET TotalDescuento = 10 WHERE IdDocumento = 9"));
    {
        // Another branch's sale: not this page's.
        DatosDeReporte norte(vm(), 1, 2);
        DatosDeReporte::Cabecera h;
        h.Fecha = d5;
        h.Numero = 1;
        h.IdContacto = QStringLiteral("C1");
        h.TotalGeneral = dinero("500");
        DatosDeReporte::Linea l;
        l.IdProducto = QStringLiteral("P1");
        l.Total = dinero("500");
        // Written for branch 2. If the page took it in, the total of sales would be 4650.00
        // instead of 4150.00.
        norte.transaccion(h, {l});
    }
    libro(true, 4, 20, QDate(2008, 2, 10), "500");
    // The last day of a leap February, so it still belongs to the opening balance: 500 + 7 = 507.
    // A cut at the 28th would lose it.
    libro(true, 4, 21, QDate(2008, 2, 29), "7");
    libro(true, 4, 22, QDate(2008, 3, 1), "10", "0", "US"); // 400.00
    // The receipt splits into 75 collected and 5 of discount, while the balance of the customer
    // goes down by the whole 80.
    libro(true, 6, 23, d5, "80", "5");
    libro(true, 7, 24, d5, "20");
    libro(true, 8, 25, d5, "30");
    // A returned cheque has its own figure on the page, but the expected balance of 817 does not
    // include these 15.
    libro(true, 21, 26, d5, "15");
    libro(true, 4, 27, QDate(2008, 3, 16), "1000"); // after the end
    libro(false, 9, 30, QDate(2008, 2, 20), "300");
    // Here too the payment splits, 54 paid and 6 of discount, and the debt goes from 300 to 300 -
    // 60 - 25 = 215.
    libro(false, 10, 31, d5, "60", "6");
    libro(false, 14, 32, d5, "25");

    auto *v = abrir<TfmRResumenDeVentas>(1110);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Resumen de General");
    fechas(v, "01/03/2008", "15/03/2008");
    vistaPreliminar(v);
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro")), "Filtro: Desde 01/03/2008 Hasta 15/03/2008");
    // What reduces a total is expected with a minus sign. Cash sales are 100 + 50, leaving out the
    // void 999, the 70 of the 17th and the 33 of February. The other credit notes are 30 - 12 - 8
    // = 10, that is, without the two kinds of returned sales. A figure ending in a currency code
    // is in that currency, unconverted: 417.00 RD and 10.00 US make up the 817.00.
    const Figura figuras[] = {
        {"plResumen", "VentasAContado", "150.00"},
        {"plResumen", "VentasACredito", "4000.00"},
        {"plResumen", "TotalVentas", "4150.00"},
        {"plResumen", "DescuentosEnVentas", "-5.00"},
        {"plResumen", "Cobrado", "-75.00"},
        {"plResumen", "DescuentosEnCobros", "-5.00"},
        {"plResumen", "NotasDeDebito", "20.00"},
        {"plResumen", "NotasDeCredito", "-30.00"},
        {"plResumen", "ChequesDevueltos", "15.00"},
        {"plResumen", "TotalNeto", "4155.00"},
        {"plResumen", "Compras", "300.00"},
        {"plResumen", "DescuentosEnCompras", "-10.00"},
        {"plResumen", "DevolucionVentasVendible", "-12.00"},
        {"plResumen", "DevolucionVentasInvendible", "-8.00"},
        {"plResumen", "OtrasNotasDeCredito", "-10.00"},
        {"plResumen", "DevolucionCompras", "-40.00"},
        {"plResumen", "Pagado", "-54.00"},
        {"plResumen", "DescuentosEnPagos", "-6.00"},
        {"plResumen", "NotasDeCreditoSuplidor", "-25.00"},
        {"plCxcA", "CuentasPorCobrar", "507.00"}, // at 29/02/2008
        {"plCxc", "CuentasPorCobrar", "817.00"},  // 507 + 400 - 80 + 20 - 30
        {"plCxc", "CuentasPorCobrar_US", "10.00"},
        {"plCxc", "CuentasPorCobrar_RD", "417.00"},
        {"plCxpA", "CuentasPorPagar", "300.00"},
        {"plCxp", "CuentasPorPagar", "215.00"},
        // P1: 20 today, 5 sold after the day back in (the issue moved nothing): 25 x 10;
        // P2 bought in dollars: 4 x 2 / 0.025.
        {"plCostoInv", "CostoDeInventario", "570.00"},
        {"plCostoInv", "CostoDeInventario_RD", "250.00"},
        {"plCostoInv", "CostoDeInventario_US", "8.00"},
    };
    for (const Figura &f : figuras)
        EXPECT_EQ(figura(v->pipeline(QString::fromLatin1(f.pipeline)), QString::fromLatin1(f.campo)), f.esperado)
            << f.pipeline << "." << f.campo;
    EXPECT_EQ(salida.hechos.value(0), "vista Resumen de General");
    for (const char *renglon : {"Balance Anterior Cxc", "Total Ventas a Crédito", "Total Costo de Inventario"})
        EXPECT_TRUE(salida.texto.contains(QString::fromUtf8(renglon))) << renglon;
    // The printed page groups thousands, unlike the raw figures compared above, so this looks at
    // the formatting of the output itself.
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("4,150.00")));

    // A later start, in a window opened afresh, moves the period's sums, never the ledgers at the
    // two cut-offs.
    principal->Area()->closeAllSubWindows();
    // Lets the closing take effect, since the helper that opens a report takes whatever subwindow
    // is active. The old pointer is of no use from here on and is replaced in the next line.
    QCoreApplication::processEvents();
    v = abrir<TfmRResumenDeVentas>(1110);
    ASSERT_TRUE(v);
    fechas(v, "10/03/2008", "15/03/2008");
    vistaPreliminar(v);
    // The period's documents are of the 5th, so from the 10th there are no sales left: zero, and
    // not an empty page.
    EXPECT_EQ(figura(v->pipeline(QStringLiteral("plResumen")), QStringLiteral("TotalVentas")), "0.00");
    EXPECT_EQ(figura(v->pipeline(QStringLiteral("plCxc")), QStringLiteral("CuentasPorCobrar")), "817.00");
    EXPECT_EQ(figura(v->pipeline(QStringLiteral("plCxcA")), QStringLiteral("CuentasPorCobrar")), "507.00");
}

// A currency whose rate is 0, or that has no row in Monedas, cannot be brought to the company
// currency: the page names it and prints nothing, instead of failing on a division by zero or
// leaving its sales, balances or stock out. Each case mends its currency before the next.
TEST_P(Resumenes, UnaMonedaSinTasaSeNombraEnVezDeFallarODejarseFuera) {
    const QDate d5(2008, 3, 5);
    // A good sale in the company's currency, so that refusing to print is clearly due to the bad
    // currency and not to a lack of data.
    venta(4, 1, d5, "CON", "V1", "RD", "100");
    // Each case reaches the page by a different road: a sale, the stock, a balance and the stock
    // again. When the dollar's rate drops to 0 no sale is in dollars, so just the motor bought in
    // them can give it away. The last repair returns the product to RD instead of adding the
    // currency.
    const SinTasa casos[] = {
        {"EU", "una venta en una moneda sin fila", [&] { venta(4, 2, d5, "CRE", "V2", "EU", "100"); },
         "INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, 'EU', 'Euro', 0.02)"},
        {"US", "tasa 0 con existencia comprada en dólares",
         [&] { vm().ejecutar(QStringLiteral("UPDATE Monedas SET TasaActual = 0 WHERE IdMoneda = 'US'")); },
         "UPDATE Monedas SET TasaActual = 0.025 WHERE IdMoneda = 'US'"},
        {"CA", "un saldo por cobrar en una moneda sin fila",
         [&] { libro(true, 4, 20, QDate(2008, 2, 10), "500", "0", "CA"); },
         "INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, 'CA', 'Canadá', 0.03)"},
        {"YN", "existencia comprada en una moneda sin fila",
         [&] { vm().ejecutar(QStringLiteral("UPDATE Productos SET IdMonedaDeCompra = 'YN' WHERE IdProducto = 'P1'")); },
         "UPDATE Productos SET IdMonedaDeCompra = 'RD' WHERE IdProducto = 'P1'"},
    };
    auto *v = abrir<TfmRResumenDeVentas>(1110);
    ASSERT_TRUE(v);
    fechas(v, "01/03/2008", "15/03/2008");
    for (const auto &c : casos)
        nombraLaMonedaHastaArreglarla(v, c);
    // Every currency mended: the euro sale counts at its rate, 100 / 0.02.
    EXPECT_EQ(figura(v->pipeline(QStringLiteral("plResumen")), QStringLiteral("VentasACredito")), "5000.00");
    // The Canadian receivable, once its currency has a row: 500 / 0.03, rounded to the cent.
    EXPECT_EQ(figura(v->pipeline(QStringLiteral("plCxc")), QStringLiteral("CuentasPorCobrar")), "16666.67");
}

TEST_P(Resumenes, PorVendedorSoloLasVentasConVendedorYPorPrefijo) {
    const QDate d5(2008, 3, 5);
    // Kept to link the receivable below to this sale.
    const int f1 = venta(4, 1, d5, "CON", "V1", "RD", "100");
    venta(4, 2, d5, "CRE", "V2", "RD", "40");
    venta(27, 3, d5, "CON", "", "RD", "50"); // no salesperson: never listed
    venta(4, 4, d5, "CRE", "V3", "RD", "9");
    // A receipt settling 30 of a receivable of Ana's.
    DatosDeReporte::Cabecera h;
    h.IdDocumento = 4;
    h.Numero = 40;
    h.Fecha = d5;
    h.IdContacto = QStringLiteral("C1");
    h.IdVendedor = QStringLiteral("V1");
    // The pair of document type and id ties the debt to Ana's sale.
    const int deuda = datos().cxc(h, dinero("100"), std::make_pair(4, f1));
    h.IdDocumento = 6;
    h.Numero = 41;
    // The receipt itself carries no salesperson, so the 30 can reach Ana only through the debt
    // that it settles.
    h.IdVendedor.clear();
    datos().aplicacion(datos().cxc(h, dinero("30")), deuda, dinero("30"));

    auto *v = abrir<TfmRResumenDeVentasPorVendedor>(1111);
    ASSERT_TRUE(v);
    fechas(v, "01/03/2008", "15/03/2008");
    // Lower-case letters find capitalised names, and an empty box lists everyone who has sales.
    // Ana's net stays at 100.00 although 30 were collected: collections have their own column and
    // do not lower it.
    const std::pair<const char *, QStringList> casos[] = {
        {"", {"Ana 100.00 0.00 -30.00 100.00", "Anibal 0.00 40.00 0.00 40.00", "Luis 0.00 9.00 0.00 9.00"}},
        {"an", {"Ana 100.00 0.00 -30.00 100.00", "Anibal 0.00 40.00 0.00 40.00"}},
    };
    for (const auto &[prefijo, esperado] : casos) {
        reescribir(v->cmbVendedor->lineEdit(), QString::fromLatin1(prefijo));
        pulsar(Qt::Key_Delete); // what the list completed
        // Leaving the box settles the text typed, before the click on the preview reads it.
        pulsar(Qt::Key_Tab);
        vistaPreliminar(v);
        QStringList filas;
        auto *f = const_cast<FilasEnMemoria *>(v->qrRTrans());
        // Without a row set the loop below would use a null pointer, so the test ends here.
        ASSERT_TRUE(f);
        for (bool hay = f->primero(); hay; hay = f->siguiente()) {
            QStringList x{f->valor(f->indice(QStringLiteral("VendedorNombre"))).toString()};
            for (const char *c : {"VentasAContado", "VentasACredito", "Cobrado", "TotalNeto"})
                x << Dinero::desdeVariant(f->valor(f->indice(QLatin1String(c)))).aTexto(2);
            filas << x.join(u' ');
        }
        EXPECT_EQ(filas, esperado) << prefijo;
        // The label tells the dates alone, whether or not a prefix was typed.
        EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro")), "Filtro: Desde 01/03/2008 Hasta 15/03/2008");
    }
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("RESUMEN DE VENTAS POR VENDEDOR")));
}

// Per salesperson, too, a sale in a currency without a usable rate is named instead of being
// left out of its salesperson's figures; mended, it counts at its rate.
TEST_P(Resumenes, PorVendedorUnaMonedaSinTasaSeNombraEnVezDeDejarseFuera) {
    const QDate d5(2008, 3, 5);
    venta(4, 1, d5, "CON", "V1", "RD", "100");
    const SinTasa casos[] = {
        {"EU", "una venta en una moneda sin fila", [&] { venta(4, 2, d5, "CRE", "V2", "EU", "100"); },
         "INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, 'EU', 'Euro', 0.02)"},
        {"US", "una venta en dólares con tasa 0",
         [&] {
             // The sale is made with a good rate and the rate is spoilt afterwards, so the report
             // must look at the currency as it is when it runs.
             venta(4, 3, d5, "CRE", "V3", "US", "10");
             vm().ejecutar(QStringLiteral("UPDATE Monedas SET TasaActual = 0 WHERE IdMoneda = 'US'"));
         },
         "UPDATE Monedas SET TasaActual = 0.025 WHERE IdMoneda = 'US'"},
    };
    auto *v = abrir<TfmRResumenDeVentasPorVendedor>(1111);
    ASSERT_TRUE(v);
    fechas(v, "01/03/2008", "15/03/2008");
    for (const auto &c : casos)
        nombraLaMonedaHastaArreglarla(v, c);
    QStringList filas;
    // These are the rows of the last preview, the one run after the final repair, so they hold the
    // sales added by both cases.
    auto *f = const_cast<FilasEnMemoria *>(v->qrRTrans());
    ASSERT_TRUE(f);
    for (bool hay = f->primero(); hay; hay = f->siguiente())
        filas << f->valor(f->indice(QStringLiteral("VendedorNombre"))).toString() + u' ' +
                     Dinero::desdeVariant(f->valor(f->indice(QStringLiteral("TotalNeto")))).aTexto(2);
    // 100 euros at 0.02, 10 dollars at 0.025.
    EXPECT_EQ(filas, (QStringList{"Ana 100.00", "Anibal 5000.00", "Luis 400.00"}));
}

TEST_P(Resumenes, PlanesPorFechaClaseYPlanSinAnulados) {
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosClases (IdCompania, IdProductoClase, ProductoClaseNombre) "
                                 "VALUES (1, 1, 'Prepago')"));
    // Both products join the class, since a line takes its class name from its product.
    vm().ejecutar(QStringLiteral("UPDATE Productos SET IdProductoClase = 1"));
    vm().ejecutar(QStringLiteral("INSERT INTO Planes (IdCompania, IdPlan, PlanNombre) VALUES (1, 'PL1', 'Basico'), "
                                 "(1, 'PL2', 'Plus')"));
    struct Linea {
        int numero;
        QDate fecha;
        // A null plan marks a line sold without one; it is stored as a database null, not as an
        // empty text.
        const char *plan, *status;
        double upfront, comision;
    };
    // Only the first two should be listed. The third is void, the fourth has no plan and the fifth
    // falls after the end; their amounts are large so that any of them slipping in would be
    // obvious. The later day comes first in the table, so the order of the report cannot be just
    // that of insertion.
    const Linea lineas[] = {{1, {2008, 3, 6}, "PL2", "A", 10, 1},
                            {2, {2008, 3, 5}, "PL1", "A", 5, 2},
                            {3, {2008, 3, 5}, "PL1", "N", 50, 50},
                            {4, {2008, 3, 5}, nullptr, "A", 70, 70},
                            {5, {2008, 3, 16}, "PL1", "A", 80, 80}};
    for (const Linea &l : lineas) {
        const int id = venta(4, l.numero, l.fecha, "CON", "", "RD", "1", "P1", "1", l.status);
        // The plan, the amounts and the telephone go in afterwards, because venta knows nothing
        // about them. The document has a single line, so its id is enough to find it.
        vm().ejecutar(QStringLiteral("UPDATE TransaccionesDetalle SET IdPlan = :p, UpFront = :u, Comision = :c, "
                                     "Telefono = '809' WHERE IdTransaccion = :i"),
                      {{"p", l.plan ? QVariant(QString::fromLatin1(l.plan)) : QVariant(QMetaType(QMetaType::QString))},
                       {"u", l.upfront},
                       {"c", l.comision},
                       {"i", id}});
    }
    auto *v = abrir<TfmRPlanesPagoComision>(1116);
    ASSERT_TRUE(v);
    fechas(v, "01/03/2008", "15/03/2008");
    vistaPreliminar(v);
    QStringList filas;
    auto *f = const_cast<FilasEnMemoria *>(v->qrRTrans());
    ASSERT_TRUE(f);
    for (bool hay = f->primero(); hay; hay = f->siguiente())
        filas << f->valor(f->indice(QStringLiteral("Fecha"))).toDate().toString(QStringLiteral("dd")) + u' ' +
                     f->valor(f->indice(QStringLiteral("ProductoClaseNombre"))).toString() + u' ' +
                     f->valor(f->indice(QStringLiteral("PlanNombre"))).toString() + u' ' +
                     Dinero::desdeVariant(f->valor(f->indice(QStringLiteral("Incentivo")))).aTexto(2) + u' ' +
                     Dinero::desdeVariant(f->valor(f->indice(QStringLiteral("Total")))).aTexto(2);
    // Each total is the up-front amount plus the commission: 5 + 2 = 7 on the 5th and 10 + 1 = 11
    // on the 6th. The incentive is zero because no line here is given one.
    EXPECT_EQ(filas, (QStringList{"05 Prepago Basico 0.00 7.00", "06 Prepago Plus 0.00 11.00"}));
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro")), "Filtro: Desde 01/03/2008 hasta 15/03/2008");
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("TOTAL GENERAL:")));
    // The grand total of the two listed lines, 7 + 11.
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("18.00")));
}

// The TEST_P cases of the fixture run only once their parameter has values, which this line
// provides; FinDelMesAnterior is a plain TEST and does not depend on it.
VELMAR_EN_AMBOS_MOTORES(Resumenes);

} // namespace
