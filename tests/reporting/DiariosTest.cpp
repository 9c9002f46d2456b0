// The sales, purchase and inventory journals inside the main window, opened by the dispatcher and
// driven with keys and clicks: the default dates and the role's limit on the start date, the ticked
// document types, number and date ranges, the signed amounts of every family, the conversion to
// the company currency, the layout each option prints, a branch's layout file, the designer
// buttons and the file outputs of the print dialog.
#include "ArchivoDiseno.h"
#include "CajaCodigo.h"
#include "ComoPersona.h"
#include "ConstructorDiseno.h"
#include "DatosDeReporte.h"
#include "DialogoBusqueda.h"
#include "ReportesDePrueba.h"
#include "SalidaGrabada.h"
#include "TfmRDocumentosComp.h"
#include "TfmRDocumentosInv.h"
#include "TfmRDocumentosVta.h"
#include "TfmVistaPreliminar.h"
#include "VentanasReportes.h"
#include "VisorDocumento.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <algorithm>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// The day the whole suite takes as today. The expected texts depend on it: the default range runs
// from 1 to 20 March 2007, and a 30-day limit reaches back to 18 February.
const QDate hoy(2007, 3, 20);

// Fixture shared by the tests below. It fills the catalogues each case draws on, while the
// documents themselves are written by the test that needs them. A case then opens a window by its
// numeric id, drives it with keys and clicks, and checks the rows read, the filter labels and the
// text captured in `salida`.
class Diarios : public ConReportes {
protected:
    // Supplies the role limit and the catalogues. The limit has to be in the Roles table before
    // the session takes its copy, which is why it is written here and not in a test body; SetUp
    // checks that the copy arrived.
    void antesDeEntrar() override {
        // The server's date is that of the cases.
        prepararReportes();
        vm().ejecutar(QStringLiteral("UPDATE Roles SET DiasEnReportes = 30"));
        // The catalogue rate is 35.5. One case below stores 40 on its invoice, so a conversion
        // that used this rate by mistake would give 355.00 where 400.00 is expected.
        datos().moneda(QStringLiteral("US"), QStringLiteral("Dolar"), 35.5);
        // Types 31 and 32 are added for the case about signs: the first is expected negative among
        // the purchases, the second negative in the inventory journal.
        datos().documento(31, QStringLiteral("Cargo a Balance - Cxp"), QStringLiteral("Cargo Bal."));
        datos().documento(32, QStringLiteral("Salida de Almacén"), QStringLiteral("Salida"));
        datos().cliente(QStringLiteral("C1"), QStringLiteral("Ana Pérez"), QStringLiteral("001-1"));
        datos().cliente(QStringLiteral("C2"), QStringLiteral("Bodega Sur"));
        datos().vendedor(QStringLiteral("V1"), QStringLiteral("Ana"));
        datos().vendedor(QStringLiteral("V2"), QStringLiteral("Luis"));
        datos().suplidor(QStringLiteral("S1"), QStringLiteral("Ferretería Local"));
        datos().producto(QStringLiteral("P1"), QStringLiteral("Nevera"), QStringLiteral("01"), 5);
        datos().producto(QStringLiteral("P2"), QStringLiteral("Estufa"), QStringLiteral("01"), 3);
    }
    // Confirms the two facts the date cases rest on, the server's day and the session's limit, so
    // that a wrong setup fails here and not as a puzzling date further on.
    void SetUp() override {
        ConReportes::SetUp();
        // An ASSERT or a skip inside the base SetUp only leaves that function, so control still
        // comes back here. Without this check the lines below would use a session that may never
        // have been opened.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(tdm.FechaServidor(), hoy);
        ASSERT_EQ(tdm.Sesion.DiasEnReportes, 30);
    }
    // Ticks the rows of the named types with a click in their check cells.
    static void marcar(VentanaDeReporte *v, const QStringList &nombres) {
        // Goes through the real grid rather than setting the model, so the window's own click
        // handling takes part. A name that matches no row is passed over without an error, and the
        // check cell flips on a click, so naming a type already ticked would untick it.
        for (int i = 0; i < v->dxDocumentos->rowCount(); ++i)
            if (nombres.contains(v->dxDocumentos->item(i, 1)->text())) clicEnCelda(*v->gridDocumento, i, 0);
    }
    // Gives the ticks as "1" or "0" in row order, so two states of the list can be compared whole.
    static QStringList marcas(VentanaDeReporte *v) {
        QStringList r;
        for (int i = 0; i < v->dxDocumentos->rowCount(); ++i)
            r << (v->dxDocumentos->item(i, 0)->checkState() == Qt::Checked ? QStringLiteral("1") : QStringLiteral("0"));
        return r;
    }
};

// Covers the two moments when the start date is held to the role's limit: on leaving the box and
// again at the start of a run.
TEST_P(Diarios, LaFechaInicialSeRestringePorElRolAlSalirDeLaCajaYEnCadaCorrida) {
    auto *v = abrir<TfmRDocumentosVta>(1100);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Diarios de Venta");
    EXPECT_EQ(v->cmbFechaDesde->date(), QDate(2007, 3, 1));
    EXPECT_EQ(v->cmbFechaHasta->date(), hoy);
    EXPECT_TRUE(mensajes.textos().isEmpty());

    const QString aviso = QStringLiteral("Restricción 30 días en reportes.");
    escribirEn(v->cmbFechaDesde, QStringLiteral("01/01/2007"));
    // Typing alone changes nothing yet: the forbidden date stays until the focus leaves the box.
    // With the Tab it becomes 20 March less 30 days, 18 February, and one notice is given.
    EXPECT_EQ(v->cmbFechaDesde->date(), QDate(2007, 1, 1));
    pulsar(Qt::Key_Tab);
    EXPECT_EQ(v->cmbFechaDesde->date(), QDate(2007, 2, 18));
    EXPECT_EQ(mensajes.textos(), QStringList{aviso});

    // Again before a run, with a number range that makes the dates idle.
    escribirEn(v->txtDesde, QStringLiteral("10"));
    // With both numbers filled the run filters by number, yet the start date is still corrected
    // and announced. The list must hold exactly two notices, one from the Tab and one from this
    // run.
    escribirEn(v->txtHasta, QStringLiteral("20"));
    escribirEn(v->cmbFechaDesde, QStringLiteral("01/01/2007"));
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_EQ(v->cmbFechaDesde->date(), QDate(2007, 2, 18));
    EXPECT_EQ(mensajes.textos(), QStringList(2, aviso));
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro2")), "Filtro: Desde 10 hasta 20");

    // The purchase journal has no limit.
    auto *c = abrir<TfmRDocumentosComp>(1000);
    ASSERT_TRUE(c);
    escribirEn(c->cmbFechaDesde, QStringLiteral("01/01/2007"));
    pulsar(Qt::Key_Tab);
    EXPECT_EQ(c->cmbFechaDesde->date(), QDate(2007, 1, 1));
    EXPECT_EQ(mensajes.textos().size(), 2);
}

// Three documents separate the two filters: number 10 lies in the number range but dates from
// December, 15 satisfies both, and 30 lies in March but outside 10 to 20.
TEST_P(Diarios, LosTiposMarcadosLasCifrasYLasFechasDecidenLoQueSeLee) {
    datos().transaccion(cab(4, 10, QStringLiteral("C1"), QDate(2006, 12, 1)),
                        {{QStringLiteral("P1"), Dinero(1), Dinero(50), {}, {}, Dinero(50)}});
    datos().transaccion(cab(27, 15, QStringLiteral("C1")),
                        {{QStringLiteral("P1"), Dinero(1), Dinero(70), {}, {}, Dinero(70)}});
    datos().transaccion(cab(4, 30, QStringLiteral("C2")),
                        {{QStringLiteral("P2"), Dinero(1), Dinero(90), {}, {}, Dinero(90)}});
    auto *v = abrir<TfmRDocumentosVta>(1100);
    ASSERT_TRUE(v);

    clicEn(v, v->dxVistaPreliminar);
    // With no type ticked the list becomes IN (0), which keeps the SQL valid and matches nothing.
    // The query still returns its 26 fields and the preview is still produced, only without rows.
    EXPECT_TRUE(v->ultimaConsulta().sql.contains(QStringLiteral("IN (0)")));
    EXPECT_EQ(v->qrRTrans()->campos().size(), 26);
    EXPECT_TRUE(columna(v, "Numero").isEmpty());
    EXPECT_EQ(salida.hechos, QStringList{"vista Diarios de Venta"});

    marcar(v, {QStringLiteral("Factura"), QStringLiteral("Punto de Venta")});
    const QStringList antes = marcas(v);
    EXPECT_EQ(v->DocumentosSeleccionados(), "(4, 27)");
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro")), "Documentos: Factura, Punto de Venta");
    // The button inverts each tick: the two marked types go off and the rest come on, hence the
    // row count less two. A second click must restore the exact starting pattern.
    clic(v->SpeedButton1);
    EXPECT_EQ(v->documentosMarcados().size(), v->dxDocumentos->rowCount() - 2);
    clic(v->SpeedButton1);
    EXPECT_EQ(marcas(v), antes);

    struct Caso {
        const char *desde, *hasta, *vendedor;
        QStringList numeros;
        const char *leyenda;
    };
    // Rows come out by type before number, so in the March cases invoice 30 of type 4 precedes 15
    // of type 27. A lone "20" in the upper box does not hold back number 30, because one box by
    // itself is ignored.
    const Caso casos[] = {
        // Both boxes: the numbers alone, whatever the dates and the salesperson say.
        {"10", "20", "Zoe", {"10", "15"}, "Filtro: Desde 10 hasta 20"},
        // One box alone: the dates of March.
        {"10", "", "", {"30", "15"}, "Filtro: Desde 01/03/2007 hasta 20/03/2007"},
        {"", "20", "", {"30", "15"}, "Filtro: Desde 01/03/2007 hasta 20/03/2007"},
    };
    for (const Caso &c : casos) {
        escribirEn(v->txtDesde, QString::fromUtf8(c.desde));
        escribirEn(v->txtHasta, QString::fromUtf8(c.hasta));
        escribirEn(v->cmbVendedor->lineEdit(), QString::fromUtf8(c.vendedor));
        clicEn(v, v->dxImprimir);
        EXPECT_EQ(columna(v, "Numero"), c.numeros) << c.desde << "-" << c.hasta;
        EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro2")), c.leyenda);
        EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltroI2")), c.leyenda);
        EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltroP")), "Documentos: Factura, Punto de Venta");
        // The empty names have to be skipped: every string contains the empty string, so the check
        // would fail for them whatever the SQL said.
        if (*c.vendedor) {
            EXPECT_FALSE(v->ultimaConsulta().sql.contains(QString::fromUtf8(c.vendedor))) << "bound, never written";
        }
    }
    // Digits only in the number boxes.
    escribirEn(v->txtDesde, QStringLiteral("1a'2"));
    EXPECT_EQ(v->txtDesde->text(), "12");
}

// Two ways of reaching tax and base: worked out from a price that includes the tax, and taken from
// a line that carries its tax apart. The second document also has a line whose product no longer
// exists.
TEST_P(Diarios, ImpuestoYBaseDeUnaLineaConImpuestoIncluidoYLineasSinProducto) {
    DatosDeReporte::Cabecera h = cab(4, 1, QStringLiteral("C1"));
    h.pctImpuesto = Dinero(18);
    // Two units at 118 make 236. With 18 % inside the price the base is 236 / 1.18 = 200 and the
    // tax 36, which are the figures expected in the first row.
    DatosDeReporte::Linea incluida{QStringLiteral("P1"), Dinero(2), Dinero(118), {}, {}, Dinero(236)};
    incluida.ConImpuestoIncluido = true;
    incluida.ConImpuesto = false;
    datos().transaccion(h, {incluida});
    DatosDeReporte::Linea perdida{QStringLiteral("P2"), Dinero(1), Dinero(500), {}, Dinero(90), Dinero(590)};
    DatosDeReporte::Cabecera h2 = cab(4, 2, QStringLiteral("C1"));
    h2.pctImpuesto = Dinero(18);
    datos().transaccion(h2, {{QStringLiteral("P1"), Dinero(1), Dinero(100), {}, Dinero(18), Dinero(118)}, perdida});
    // The product goes after the document is stored, leaving its line with nothing to join to.
    // That line's 500 of base, 90 of tax and 590 of total must stay out, so document 2 shows only
    // 100, 18 and 118.
    datos().quitarProducto(QStringLiteral("P2"));

    auto *v = abrir<TfmRDocumentosVta>(1100);
    ASSERT_TRUE(v);
    marcar(v, {QStringLiteral("Factura")});
    marcarCasilla(v->ckBaseImp);
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_EQ(columna(v, "Impuesto"), QStringList({"36.00", "18.00"}));
    EXPECT_EQ(columna(v, "BaseImponible"), QStringList({"200.00", "100.00"}));
    EXPECT_EQ(columna(v, "Monto"), QStringList({"236.00", "118.00"}));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("Base Imponible"))) << "ppRRep2";
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("200.00")));
}

// One document of each sales family, read in a single run, so that signs, balances, salespersons
// and order are checked together; the same data then serves the conversion and the collection
// sheet.
TEST_P(Diarios, LosDocumentosQueBajanElBalanceSaleNegativos) {
    const int factura = datos().transaccion(cab(4, 1, QStringLiteral("C1")),
                                            {{QStringLiteral("P1"), Dinero(1), Dinero(300), {}, {}, Dinero(300)}});
    DatosDeReporte::Cabecera f2 = cab(4, 2, QStringLiteral("C2"));
    f2.IdVendedor = QStringLiteral("V2");
    const int otra = datos().transaccion(f2, {{QStringLiteral("P1"), Dinero(1), Dinero(200), {}, {}, Dinero(200)}});
    // The receivable of invoice 1 carries V1 while the invoice itself names nobody. That tells the
    // two sources apart: the invoice row is expected without a salesperson, yet the receipt that
    // settles it shows Ana.
    DatosDeReporte::Cabecera c1 = cab(4, 1, QStringLiteral("C1"));
    c1.IdVendedor = QStringLiteral("V1");
    const int cxc1 = datos().cxc(c1, Dinero(300), std::pair{4, factura});
    // The last amount equals the whole debt, so invoice 2 has a balance of 0.00 and must later
    // drop out of the collection sheet.
    const int cxc2 = datos().cxc(f2, Dinero(200), std::pair{4, otra}, Dinero(200));
    datos().transaccion(cab(19, 3, QStringLiteral("C1")),
                        {{QStringLiteral("P1"), Dinero(1), Dinero(100), {}, {}, Dinero(100)}});
    datos().cxc(cab(6, 4, QStringLiteral("C1")), Dinero(75)); // no detail rows
    // The receipt of 150 is split, 100 to Ana's invoice and 50 to Luis's, and so gives two rows.
    // Receipt 4 settles nothing and keeps a single row of -75 with no name.
    const int recibo = datos().cxc(cab(6, 5, QStringLiteral("C1")), Dinero(150));
    datos().aplicacion(recibo, cxc1, Dinero(100));
    datos().aplicacion(recibo, cxc2, Dinero(50));
    datos().cxc(cab(7, 6, QStringLiteral("C1")), Dinero(20));
    datos().cxc(cab(26, 7, QStringLiteral("C1")), Dinero(30));
    DatosDeReporte::Cabecera usd = cab(4, 8, QStringLiteral("C1"));
    usd.IdMoneda = QStringLiteral("US");
    usd.TasaL = 35.5;
    datos().transaccion(usd, {{QStringLiteral("P1"), Dinero(1), Dinero(100), {}, {}, Dinero(100)}});

    auto *v = abrir<TfmRDocumentosVta>(1100);
    ASSERT_TRUE(v);
    marcarIds(v, {4, 19, 6, 7, 26});
    clicEn(v, v->dxVistaPreliminar);
    // By currency, type, date and number; the receipt gives a row per salesperson it settled (in
    // either order: they share their number).
    const QStringList doc = columna(v, "IdDocumento"), num = columna(v, "Numero"), monto = columna(v, "Monto"),
                      bal = columna(v, "Balance"), ven = columna(v, "VendedorNombre"), mon = columna(v, "IdMoneda");
    QStringList filas;
    for (int i = 0; i < doc.size(); ++i)
        filas << QStringList{mon[i], doc[i], num[i], monto[i], bal[i], ven[i]}.join(u' ');
    // Positions 3 and 4 are the two rows of receipt 5, after two invoices and receipt 4. Only this
    // pair is sorted; the order of the other rows remains part of what is checked.
    std::sort(filas.begin() + 3, filas.begin() + 5);
    EXPECT_EQ(filas, QStringList({"RD 4 1 300.00 300.00 ", "RD 4 2 200.00 0.00 Luis", "RD 6 4 -75.00 0.00 ",
                                  "RD 6 5 -100.00 0.00 Ana", "RD 6 5 -50.00 0.00 Luis", "RD 7 6 20.00 0.00 ",
                                  "RD 19 3 -100.00 0.00 ", "RD 26 7 30.00 0.00 ", "US 4 8 100.00 0.00 "}));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("TOTAL GENERAL")));
    // Worked out: 300 + 200 - 75 - 100 - 50 + 20 - 100 + 30 = 225. The dollar invoice is not in
    // this sum.
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("225.00"))) << "the return and receipts lower the RD total";

    // The dollar invoice is now shown in pesos: 100 at the 35.5 stored on it gives 3550.00, and
    // its currency column must change along with the amount.
    marcarCasilla(v->ckConvM);
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_EQ(columna(v, "IdMoneda").last(), "RD");
    EXPECT_EQ(columna(v, "Monto").last(), "3550.00");
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("3,550.00")));

    // Collection sheets: only what is still owed, a customer per page.
    marcarCasilla(v->ckConvM);
    marcarCasilla(v->ckSoloBalPendiente);
    marcarCasilla(v->ckBaseImp);
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_EQ(columna(v, "Numero"), QStringList{"1"});
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("REPORTE - DIARIOS DE VENTA - FACTURAS PARA COBRO")));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("Entregado Por")));
}

// The collection sheet adds each document's balance with its sign: the open credit of a return is
// taken off what the customer owes, not added to it.
TEST_P(Diarios, LaHojaDeCobroRestaElCreditoAbiertoDeUnaDevolucion) {
    const int factura = datos().transaccion(cab(4, 1, QStringLiteral("C1")),
                                            {{QStringLiteral("P1"), Dinero(1), Dinero(300), {}, {}, Dinero(300)}});
    datos().cxc(cab(4, 1, QStringLiteral("C1")), Dinero(300), std::pair{4, factura});
    // The return's credit lives in a separate type 8 document tied to it by the pair of type and
    // id. The journal must follow that tie to show -100.00 on the return's own row.
    const int devolucion = datos().transaccion(cab(19, 2, QStringLiteral("C1")),
                                               {{QStringLiteral("P1"), Dinero(1), Dinero(100), {}, {}, Dinero(100)}});
    datos().cxc(cab(8, 3, QStringLiteral("C1")), Dinero(100), std::pair{19, devolucion}); // not applied yet

    auto *v = abrir<TfmRDocumentosVta>(1100);
    ASSERT_TRUE(v);
    marcarIds(v, {4, 19});
    marcarCasilla(v->ckSoloBalPendiente);
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_EQ(columna(v, "Balance"), QStringList({"300.00", "-100.00"}));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("REPORTE - DIARIOS DE VENTA - FACTURAS PARA COBRO")));
    // Looks only at the 80 characters after the first "Total:", so that a 200.00 printed elsewhere
    // cannot satisfy the check. The position is asserted first because indexOf gives -1 when the
    // text is absent. 300 - 100 is 200; adding without the sign would print 400.00.
    const qsizetype total = salida.texto.indexOf(QStringLiteral("Total:"));
    ASSERT_GE(total, 0) << salida.texto.toStdString();
    EXPECT_TRUE(salida.texto.mid(total, 80).contains(QStringLiteral("200.00")))
        << salida.texto.mid(total, 80).toStdString();
    EXPECT_FALSE(salida.texto.contains(QStringLiteral("400.00")));
}

// "Convertir valores a moneda base" on the collection sheet: a dollar balance is converted at its
// invoice's stored rate, not relabelled: RD 300 and US 10 at 40 owe 700.00 pesos.
TEST_P(Diarios, LaHojaDeCobroEnMonedaBaseConvierteElBalanceASuTasa) {
    const int factura = datos().transaccion(cab(4, 1, QStringLiteral("C1")),
                                            {{QStringLiteral("P1"), Dinero(1), Dinero(300), {}, {}, Dinero(300)}});
    datos().cxc(cab(4, 1, QStringLiteral("C1")), Dinero(300), std::pair{4, factura});
    DatosDeReporte::Cabecera usd = cab(4, 12, QStringLiteral("C1"));
    usd.IdMoneda = QStringLiteral("US");
    usd.TasaL = 40;
    const int dolares = datos().transaccion(usd, {{QStringLiteral("P1"), Dinero(1), Dinero(10), {}, {}, Dinero(10)}});
    datos().cxc(usd, Dinero(10), std::pair{4, dolares});

    auto *v = abrir<TfmRDocumentosVta>(1100);
    ASSERT_TRUE(v);
    // Both invoices are read together: 300 pesos stay as they are and 10 dollars at 40 become 400,
    // making 700.00. A total of 310.00 would mean the dollars were added unconverted.
    marcarIds(v, {4});
    marcarCasilla(v->ckConvM);
    marcarCasilla(v->ckSoloBalPendiente);
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_EQ(columna(v, "IdMoneda"), QStringList({"RD", "RD"}));
    EXPECT_EQ(columna(v, "Balance"), QStringList({"300.00", "400.00"}));
    const qsizetype total = salida.texto.indexOf(QStringLiteral("Total:"));
    ASSERT_GE(total, 0) << salida.texto.toStdString();
    EXPECT_TRUE(salida.texto.mid(total, 80).contains(QStringLiteral("700.00")))
        << salida.texto.mid(total, 80).toStdString();
    EXPECT_FALSE(salida.texto.contains(QStringLiteral("310.00")));
}

// Purchases of two currencies on alternating days: one "TOTAL GENERAL" per currency, never a run
// of partial totals that switch currency with the date.
TEST_P(Diarios, ElDiarioDeComprasTotalizaCadaMonedaUnaVez) {
    const struct {
        int numero, dia;
        const char *moneda;
        int total;
    } compras[] = {{1, 5, "RD", 100}, {2, 6, "US", 50}, {3, 7, "RD", 30}};
    // The days run RD, US, RD. Ordered by date alone, the currency would change twice and print
    // three totals; grouped by currency first there are two, with RD at 100 + 30 = 130.00.
    for (const auto &c : compras) {
        DatosDeReporte::Cabecera h = cab(9, c.numero, QStringLiteral("S1"), QDate(2007, 3, c.dia));
        h.IdMoneda = QString::fromLatin1(c.moneda);
        h.TotalGeneral = Dinero(c.total);
        datos().transaccion(h);
    }
    auto *c = abrir<TfmRDocumentosComp>(1000);
    ASSERT_TRUE(c);
    marcarIds(c, {9});
    const struct { const char *desde, *hasta; } rangos[] = {{"", ""}, {"1", "3"}}; // by dates, by numbers
    for (const auto &r : rangos) {
        SCOPED_TRACE(r.desde);
        escribirEn(c->txtDesde, QString::fromLatin1(r.desde));
        escribirEn(c->txtHasta, QString::fromLatin1(r.hasta));
        // Empties the captured text so that the count of two totals can only come from the run
        // that follows, not from the previous range.
        salida.texto.clear();
        clicEn(c, c->dxVistaPreliminar);
        EXPECT_EQ(columna(c, "IdMoneda"), QStringList({"RD", "RD", "US"}));
        EXPECT_EQ(salida.texto.count(QStringLiteral("TOTAL GENERAL")), 2) << salida.texto.toStdString();
        EXPECT_TRUE(salida.texto.contains(QStringLiteral("130.00")));
    }
}

// Checks the sign each purchase and inventory type receives. The documents are stored with
// positive amounts, so any minus in the results was put there by the journal.
TEST_P(Diarios, CompraseInventarioConSusSignos) {
    for (auto [doc, numero] : {std::pair{10, 1}, {13, 2}, {14, 3}, {31, 4}}) {
        DatosDeReporte::Cabecera h = cab(doc, numero, QStringLiteral("S1"));
        datos().cxp(h, Dinero(40));
    }
    DatosDeReporte::Cabecera compra = cab(9, 5, QStringLiteral("S1"));
    compra.TotalGeneral = Dinero(118);
    compra.TotalImpuesto = Dinero(18);
    compra.pctImpuesto = Dinero(18);
    datos().transaccion(compra);
    // Inventory documents have no supplier, hence the empty code. The three share the amount 60,
    // so only the sign tells them apart: 17 adds, while 18 and 32 take away.
    for (auto [doc, numero] : {std::pair{17, 1}, {18, 2}, {32, 3}}) {
        DatosDeReporte::Cabecera h = cab(doc, numero, QString());
        h.TotalGeneral = Dinero(60);
        datos().transaccion(h);
    }

    auto *c = abrir<TfmRDocumentosComp>(1000);
    ASSERT_TRUE(c);
    marcarIds(c, {9, 10, 13, 14, 31});
    marcarCasilla(c->ckBaseImp);
    clicEn(c, c->dxVistaPreliminar);
    QStringList montos;
    const QStringList docs = columna(c, "IdDocumento"), m = columna(c, "Monto");
    for (int i = 0; i < docs.size(); ++i)
        montos << docs[i] + u'=' + m[i];
    // Sorted as text, which is why "9=118.00" comes after "31=-40.00". The row order of the
    // journal is deliberately left out of this comparison.
    montos.sort();
    EXPECT_EQ(montos, QStringList({"10=-40.00", "13=40.00", "14=-40.00", "31=-40.00", "9=118.00"}));
    EXPECT_TRUE(columna(c, "BaseImponible").contains(QStringLiteral("100.00")));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("REPORTE - DIARIOS DE COMPRA")));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("Base Imponible"))) << "ppRRep2";
    // The range applies across the ticked types, so it leaves out number 1 of type 10 and number 5
    // of type 9 and keeps one document from each of the other three.
    escribirEn(c->txtDesde, QStringLiteral("2"));
    escribirEn(c->txtHasta, QStringLiteral("4"));
    clicEn(c, c->dxVistaPreliminar);
    EXPECT_EQ(columna(c, "Numero"), QStringList({"2", "3", "4"}));

    auto *i = abrir<TfmRDocumentosInv>(1200);
    ASSERT_TRUE(i);
    // Nothing is ticked in a new window, so inverting the ticks selects every type it offers. The
    // label checked below lists them by name.
    clic(i->SpeedButton1);
    clicEn(i, i->dxVistaPreliminar);
    EXPECT_EQ(columna(i, "Monto"), QStringList({"60.00", "-60.00", "-60.00"}));
    EXPECT_EQ(i->etiqueta(QStringLiteral("pplblFiltro")),
              "Documentos: Ajuste de Entrada, Ajuste de Salida, Salida de Almacén");
}

TEST_P(Diarios, ElDisenoDeLaSucursalSoloEnSuSucursal) {
    datos().transaccion(cab(4, 1, QStringLiteral("C1")),
                        {{QStringLiteral("P1"), Dinero(1), Dinero(100), {}, {}, Dinero(100)}});
    ASSERT_TRUE(QDir(tdm.CarpetaPrograma).mkpath(QStringLiteral("Documentos")));
    const Diseno propio = ConstructorDiseno(QStringLiteral("ppRRep2"))
                              .detalle(5)
                              .etiqueta(QStringLiteral("DISEÑO DE SANTO DOMINGO"), {0, 0, 80, 5})
                              .campo(QStringLiteral("Monto"), {90, 0, 30, 5})
                              .construir();
    // The file name joins the branch, the window and the layout. It covers only ppRRep2 in branch
    // SD, so the plain layout and any other branch must fall back to the built-in design.
    ASSERT_TRUE(
        guardarDiseno(propio, tdm.CarpetaPrograma + QStringLiteral("/Documentos/SD_fmRDocumentosVta_ppRRep2.rtm")));
    for (const char *sucursal : {"SD", "SA"}) {
        // The branch is changed before the window is opened, so each pass works from start to end
        // under a single branch.
        tdm.Sesion.SucursalNC = QString::fromLatin1(sucursal);
        auto *v = abrir<TfmRDocumentosVta>(1100);
        ASSERT_TRUE(v);
        marcar(v, {QStringLiteral("Factura")});
        clicEn(v, v->dxVistaPreliminar);
        EXPECT_FALSE(salida.texto.contains(QStringLiteral("DISEÑO DE SANTO DOMINGO"))) << "ppRRep stays built in";
        // The base option is what switches the run from ppRRep to ppRRep2, the one layout with a
        // file of its own.
        marcarCasilla(v->ckBaseImp);
        clicEn(v, v->dxVistaPreliminar);
        EXPECT_EQ(salida.texto.contains(QStringLiteral("DISEÑO DE SANTO DOMINGO")), QLatin1String(sucursal) == "SD")
            << sucursal;
        v->parentWidget()->close();
        // Closing may only schedule the deletion; this carries it out at once. The next pass then
        // opens a new window with its boxes unticked, where the same clicks tick them instead of
        // clearing them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(Diarios, ElClienteYElSuplidorSeEligenConSuBusqueda) {
    datos().transaccion(cab(4, 1, QStringLiteral("C1")),
                        {{QStringLiteral("P1"), Dinero(1), Dinero(100), {}, {}, Dinero(100)}});
    datos().transaccion(cab(4, 2, QStringLiteral("C2")),
                        {{QStringLiteral("P1"), Dinero(1), Dinero(100), {}, {}, Dinero(100)}});
    bool aceptar = true;
    // Answers the modal search for the test. `aceptar` is captured by reference, so changing it
    // later makes the same handler cancel. Anything other than the search dialog is rejected, so
    // an unexpected one cannot leave the test waiting.
    alDialogo = [&](QDialog &d) {
        return dirigirDialogo(d, [&](QDialog &x) {
            auto *busqueda = qobject_cast<DialogoBusqueda *>(&x);
            if (busqueda && aceptar)
                QTest::keyClick(busqueda->txtBuscar, Qt::Key_Return); // the first that starts so
            else
                x.reject();
        });
    };
    auto *v = abrir<TfmRDocumentosVta>(1100);
    ASSERT_TRUE(v);
    marcar(v, {QStringLiteral("Factura")});
    // "C" begins both C1 and C2, so the search has to settle on the first. The choice fills code
    // and name together, and the run then leaves out invoice 2 of the other customer.
    escribirEn(v->cmbClienteCodigo->editor(), QStringLiteral("C"));
    clic(v->cmbClienteCodigo->boton());
    EXPECT_EQ(v->cmbClienteCodigo->texto(), "C1");
    EXPECT_EQ(v->cmbClienteNombre->texto(), "Ana Pérez");
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_EQ(columna(v, "Numero"), QStringList{"1"});
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro2")), "Filtro: Desde 01/03/2007 hasta 20/03/2007, Cliente C1");
    // Nothing accepted empties both boxes.
    aceptar = false;
    clic(v->cmbClienteNombre->boton());
    EXPECT_EQ(v->cmbClienteCodigo->texto(), "");
    EXPECT_EQ(v->cmbClienteNombre->texto(), "");

    auto *c = abrir<TfmRDocumentosComp>(1000);
    ASSERT_TRUE(c);
    aceptar = true;
    // The search starts from the name this time, and the code box must be filled as well.
    escribirEn(c->cmbSuplidorNombre->editor(), QStringLiteral("Ferr"));
    clic(c->cmbSuplidorNombre->boton());
    EXPECT_EQ(c->cmbSuplidorCodigo->texto(), "S1");
    EXPECT_EQ(c->cmbSuplidorNombre->texto(), "Ferretería Local");
}

TEST_P(Diarios, BotonesDeDisenoYFavoritosPorVentana) {
    struct Caso {
        int id;
        int disenos;
    };
    // Sales offers three design buttons, purchases two and inventory one. Opening through the base
    // class lets one loop serve all three windows, and the fourth button is expected absent and
    // disabled in each.
    for (const Caso &c : {Caso{1100, 3}, Caso{1000, 2}, Caso{1200, 1}}) {
        auto *v = abrir<VentanaDeReporte>(c.id);
        ASSERT_TRUE(v);
        QAction *botones[] = {v->dxDesigner, v->dxDesigner2, v->dxDesigner3, v->dxDesigner4};
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(v->dxBar->actions().contains(botones[n]), n < c.disenos) << c.id << " " << n;
            EXPECT_EQ(botones[n]->isEnabled(), n < c.disenos) << c.id << " " << n;
        }
        EXPECT_EQ(v->dxMisFavoritos->property("Tag").toInt(), c.id);
    }
}

TEST_P(Diarios, ElDialogoDeImpresionEscribeArchivosPorSuExtension) {
    datos().transaccion(cab(17, 1, QString()), {});
    auto *v = abrir<TfmRDocumentosInv>(1200);
    ASSERT_TRUE(v);
    // Takes the recorder away so that the run goes through the real print dialog and printer,
    // which the handler below answers.
    v->salida = nullptr;
    clic(v->SpeedButton1);
    QTemporaryDir carpeta;
    QString archivo;
    int dialogos = 0;
    // Sets the file name on the dialog's own printer, as a user choosing a file would. `archivo`
    // is read at the moment of each dialog, so it must be assigned before the click that prints.
    alDialogo = [&](QDialog &d) {
        auto *p = qobject_cast<QPrintDialog *>(&d);
        if (!p) return int(QDialog::Rejected);
        ++dialogos;
        p->printer()->setOutputFileName(archivo);
        return int(QDialog::Accepted);
    };
    for (const char *nombre : {"diario.pdf", "diario.xlsx", "diario.html", "diario.png"}) {
        archivo = carpeta.filePath(QString::fromLatin1(nombre));
        clicEn(v, v->dxImprimir);
        EXPECT_TRUE(QFile::exists(archivo)) << nombre;
        EXPECT_GT(QFile(archivo).size(), 0) << nombre;
    }
    QFile html(carpeta.filePath(QStringLiteral("diario.html")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    // Size alone would accept an empty page; this text shows that the entry adjustment stored
    // above reached the file.
    EXPECT_TRUE(html.readAll().contains("Ajuste E."));
    // An extension with no writer is turned down only after the dialog has been accepted: no file
    // appears, a message names the format, and the dialog count reaches four plus one.
    archivo = carpeta.filePath(QStringLiteral("diario.rtf"));
    clicEn(v, v->dxImprimir);
    EXPECT_FALSE(QFile::exists(archivo));
    EXPECT_EQ(mensajes.textos().last(), "El formato \"rtf\" no está disponible.");
    EXPECT_EQ(dialogos, 5);

    // The preview shows the window's caption in its status bar.
    QString estado;
    // Replaces the print handler. The text is copied while the preview is open, and the rejection
    // closes it at once; a preview that never appeared would leave `estado` empty and fail the
    // check.
    alDialogo = [&](QDialog &d) {
        if (auto *p = qobject_cast<TfmVistaPreliminar *>(&d)) estado = p->panelEstado->text();
        return int(QDialog::Rejected);
    };
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_EQ(estado, "Diarios de Inventario");
}

// TEST_P bodies run only once their suite is instantiated. This line does so for the fixture, and
// it has to name the same class.
VELMAR_EN_AMBOS_MOTORES(Diarios);

} // namespace
