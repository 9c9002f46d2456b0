// A dollar purchase at the real rate 1 / 58.5, typed in the purchase windows inside the main window:
// the rate is stored whole (not cut to 0.0171) and what is converted with it comes out at 58.5
// pesos the dollar: US 100.00 is RD 5,850.00, not 5,847.95.
#include "../core/ConVentanaPrincipal.h"
#include "BuscarPorNumero.h"
#include "CajaCodigo.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "GrillaLineas.h"
#include "TfmAjuste.h"
#include "TfmDevolucionDeCompra.h"
#include "TfmDlgLiquidacion.h"
#include "TfmDlgPagoDinamico.h"
#include "TfmOrdenDeCompra.h"
#include "TfmReciboDeMercancia.h"
#include "VentanasCuentas.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolBar>
#include <QToolButton>
#include <cmath>
#include <gtest/gtest.h>
#include <map>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Types purchases into the real windows with keys and clicks, then reads the database to see at
// what rate they were stored. The fixture prepares a supplier billed in dollars and a product
// bought in pesos; its helpers open a window, type a purchase and read back rates, costs and
// payables. The alDialogo hook and the message answers are shared state, set before the action
// that needs them. The later tests save, move the currency rates, load the same document and save
// it again. The constant is dollars per peso, so dollars divided by it give pesos.
constexpr double tasaReal = 1 / 58.5;

class TasaDeCompra : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasCuentas(registro);
        registrarVentanasInventario(registro);
        // The rate is bound as a double instead of being written into the SQL text, so it reaches
        // the database without passing through a rounded decimal string.
        vm().modificar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES "
                                      "(1, 'US', 'Dolar', :t)"),
                       {{"t", tasaReal}});
        // The product is bought in pesos: its costs are kept in the company currency.
        const char *sql[] = {
            "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, IdMoneda, TipoCF, "
            "prNCF, TipoCG) VALUES (1, 'SU', 'Miami Supply', 'LOCAL', 'US', '01', 'A0100100101', '02')",
            "INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento) VALUES (1, 'CREDITO', "
            "'Credito', 30)",
            "INSERT INTO ncf_TiposCF (IdCompania, TipoCF, TipoCFNombre) VALUES (1, '01', 'Credito Fiscal')",
        };
        for (const char *s : sql)
            vm().ejecutar(QString::fromLatin1(s));
        // PU is present for each test of the fixture; the tests that need a second line add PV
        // themselves with the same helper.
        productoEnPesos("PU", "Motor");
    }
    // A product bought by the unit in pesos at 5,850.00, none in stock in warehouse "01".
    void productoEnPesos(const char *codigo, const char *nombre) {
        // The name is bound twice because the sale name and the purchase name have separate
        // placeholders. The two later inserts use only :p, so they take p[0] alone.
        const db::Parametros p{{"p", QString::fromLatin1(codigo)},
                               {"n", QString::fromLatin1(nombre)},
                               {"n2", QString::fromLatin1(nombre)}};
        // Both costs start at 0, so a cost of 5,850.00 read later can only come from a saved
        // document. The FOB of 5850 pesos is what the windows turn into dollars: 5850 x 1 / 58.5 =
        // 100.
        vm().ejecutar(
            QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, FOB, "
                           "CostoUltimo, CostoPromedio, ConImpuesto, ConInventario, IdProductoUnidadDeCompra, "
                           "IdMonedaDeCompra, Activo) VALUES (1, :p, :n, :n2, 5850, 0, 0, 0, 1, 'Unidad', 'RD', 1)"),
            p);
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                     "Unidad) VALUES (1, :p, 'Unidad', 1)"),
                      {p[0]});
        // With nothing on hand, the first receipt alone decides the average cost. Tests that need
        // an average to be blended raise Existencia afterwards.
        vm().ejecutar(
            QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, "
                           "Reserva, TrasOrden) VALUES (1, '01', :p, 0, 0, 0)"),
            {p[0]});
    }
    // Session values are set before AbrirVentana, so the window finds them when it is created. The
    // result is typed as TfmOrdenDeCompra because the receipt, return and adjustment windows are
    // reached through that class too; callers cast down where they need more.
    TfmOrdenDeCompra *abrir(int menu) {
        Sesion &s = tdm.Sesion;
        s.IdAlmacen = QStringLiteral("01");
        s.IdTerminoDeCompra = QStringLiteral("CREDITO");
        s.DecimalesEnValores = 2;
        s.PuedeVerCostos = true;
        principal->eCompras = principal->bCompras = QString(20, u'1');
        principal->AbrirVentana(menu);
        esperar();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        // Null when no subwindow is active or when its widget is of another class, so callers
        // assert the pointer before using it.
        return qobject_cast<TfmOrdenDeCompra *>(marco ? marco->widget() : nullptr);
    }
    // Three passes instead of one: work that a handler queues while the first pass runs still gets
    // its turn before the test looks at the result.
    static void esperar() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // The key goes to whatever holds the focus at that moment, so a run of calls follows the focus
    // from box to box. Some control must have it when this is called.
    static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
        esperar();
    }
    // A failed ASSERT leaves only this helper, not the test that called it; the failure is
    // recorded and the caller runs on.
    void enfocar(QWidget *w) {
        ASSERT_TRUE(activar(*principal));
        clic(w);
    }
    // The supplier typed, one unit of PU on the first line, and F12.
    void compraTecleada(TfmOrdenDeCompra *w) {
        enfocar(w->cmbContactoCodigo->editor());
        teclear(QStringLiteral("SU"));
        tecla(Qt::Key_Tab);
        // Tabs through the header until the focus is on the grid or on an editor inside it. The
        // limit of 60 ends the loop when the grid is never reached, instead of hanging the run.
        for (int i = 0; i < 60; ++i) {
            QWidget *f = QApplication::focusWidget();
            if (f && (f == w->gridLineas || w->gridLineas->isAncestorOf(f))) break;
            tecla(Qt::Key_Tab);
        }
        teclear(QStringLiteral("PU"));
        for (int i = 0; i < 4; ++i)
            tecla(Qt::Key_Tab); // name, warehouse, customer, quantity
        // Selects what the quantity cell already holds, so the 1 replaces it instead of being
        // added to its digits.
        tecla(Qt::Key_A, Qt::ControlModifier);
        teclear(QStringLiteral("1"));
        for (int i = 0; i < 3; ++i)
            tecla(Qt::Key_Tab); // unit, FOB, discount
        // Plain Tab walks from cell to cell inside the grid; Ctrl+Tab is what leaves it. The click
        // on the reference box then puts the focus on a header control before F12 saves.
        tecla(Qt::Key_Tab, Qt::ControlModifier);
        enfocar(w->dxReferencia);
        tecla(Qt::Key_F12);
    }
    // The stored rates of the one document of `doc` in `tabla`.
    std::pair<double, double> tasas(const char *tabla, int doc) {
        // A table name cannot be a bound parameter, so it is put into the text with arg, while the
        // document number is bound. IdDocumento is the kind of document, not a single one, which
        // is why the test must have saved just one of that kind.
        const auto f =
            vm().primeraFila(QStringLiteral("SELECT Tasa, TasaL FROM %1 WHERE IdCompania = 1 AND IdDocumento = :d")
                                 .arg(QLatin1String(tabla)),
                             {{"d", doc}});
        // No row gives 0 and 0, which no caller expects, so a document that was not saved shows up
        // as a failed comparison and not as a crash.
        if (!f) return {0, 0};
        return {f->value(0).toDouble(), f->value(1).toDouble()};
    }
    // Reads the column as Dinero so that the tests can compare costs for exact equality, without a
    // tolerance for doubles. The column name goes into the SQL text and must be a literal from the
    // test.
    Dinero costo(const char *campo) {
        return Dinero::desdeVariant(
            vm().valor(QStringLiteral("SELECT %1 FROM Productos WHERE IdCompania = 1 AND IdProducto = 'PU'")
                           .arg(QLatin1String(campo))));
    }
    // The supplier's ledger row of `doc`, in pesos at the rate stored with it.
    Dinero cxpEnPesos(int doc) {
        const auto f = vm().primeraFila(QStringLiteral("SELECT Monto, Tasa FROM CxpTransacciones WHERE IdCompania = 1 "
                                                       "AND IdDocumento = :d"),
                                        {{"d", doc}});
        // A missing ledger row comes back as a zero amount, which fails the caller's comparison
        // with 5,850.00.
        if (!f) return Dinero();
        // The stored rate is checked here and then used for the conversion, so a right amount in
        // pesos cannot hide a wrong rate: 100 / (1 / 58.5) = 5,850.
        EXPECT_NEAR(f->value(1).toDouble(), tasaReal, 1e-12) << "the payable's rate, document " << doc;
        return tdm.ConvertirAMoneda(QStringLiteral("US"), QStringLiteral("RD"), Dinero::desdeVariant(f->value(0)),
                                    f->value(1).toDouble());
    }
};

// The order and the receipt typed the same way; the receipt also raises the cost and the payable.
TEST_P(TasaDeCompra, LaOrdenYElReciboGuardanLaTasaEnteraYConviertenConElla) {
    const Dinero pesos = *Dinero::desdeTexto(QStringLiteral("5850"));
    // Ties a window number to the table and document number it saves under: window 103 writes kind
    // 11 in Ordenes, window 104 writes kind 9 in Transacciones. The checks after the loop need the
    // receipt to have run.
    struct Caso {
        const char *nombre;
        int menu;
        const char *tabla;
        int documento;
    } const casos[] = {{"orden de compra", 103, "Ordenes", 11}, {"recibo de mercancia", 104, "Transacciones", 9}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        TfmOrdenDeCompra *w = abrir(c.menu);
        ASSERT_TRUE(w);
        compraTecleada(w);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        const auto [tasa, tasaL] = tasas(c.tabla, c.documento);
        // Tasa is dollars per peso and TasaL its inverse, pesos per dollar. The tolerances are
        // tight enough to tell the whole rate from one cut to four decimals, which would be off by
        // about 0.000006 in Tasa and 0.02 in TasaL.
        EXPECT_NEAR(tasa, tasaReal, 1e-12);
        EXPECT_NEAR(tasaL, 58.5, 1e-9);
        // The detail table's name is the header's plus "Detalle". The product's 5850 pesos must
        // have become exactly 100 dollars, with no cents left over from the conversion.
        EXPECT_EQ(Dinero::desdeVariant(
                      vm().valor(QStringLiteral("SELECT FOB FROM %1Detalle WHERE IdCompania = 1 AND IdDocumento = :d")
                                     .arg(QLatin1String(c.tabla)),
                                 {{"d", c.documento}})),
                  Dinero(100));
        principal->Area()->activeSubWindow()->close();
        esperar();
    }
    // The line's US 100.00 goes back to pesos for the product's costs. Since there was no stock,
    // the average is the receipt's own cost: (0 + 5,850) / 1.
    EXPECT_EQ(costo("CostoUltimo"), pesos);
    EXPECT_EQ(costo("CostoPromedio"), pesos);
    EXPECT_EQ(cxpEnPesos(9), pesos);
}

// The receipt sent back whole: the return and its credit keep the receipt's whole rate.
TEST_P(TasaDeCompra, LaDevolucionDelReciboGuardaLaTasaEnteraYSuCreditoConvierteConElla) {
    TfmOrdenDeCompra *recibo = abrir(104);
    ASSERT_TRUE(recibo);
    compraTecleada(recibo);
    principal->Area()->activeSubWindow()->close();
    esperar();
    // The search dialog finds a document by its number, so the receipt's number is read from the
    // table instead of being assumed.
    const QString numero =
        vm().valor(QStringLiteral("SELECT Numero FROM Transacciones WHERE IdCompania = 1 AND IdDocumento = 9"))
            .toString();
    ASSERT_FALSE(numero.isEmpty());

    auto *w = qobject_cast<TfmDevolucionDeCompra *>(abrir(105));
    ASSERT_TRUE(w);
    // The hook is in place before the click, because that click is what brings up the search by
    // number.
    alDialogo = buscarPorNumero(numero);
    ASSERT_TRUE(activar(*principal));
    QTest::mouseClick(w->dxBarMenu->widgetForAction(w->dxRecMerc), Qt::LeftButton);
    esperar();
    // One line read proves the receipt was loaded; without it, the save below would say nothing
    // about the receipt's rate.
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
    mensajes.mostrados.clear();
    // Messages from loading are dropped first, then the answer for the question that the save
    // brings is queued ahead of F12.
    mensajes.respuestas = {QMessageBox::No}; // the credit is not applied now
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F12);
    // The return is kind 22 in Transacciones, and its credit is kind 14 in the supplier's ledger,
    // where cxpEnPesos checks the rate as well as the amount.
    const auto [tasa, tasaL] = tasas("Transacciones", 22);
    EXPECT_NEAR(tasa, tasaReal, 1e-12);
    EXPECT_NEAR(tasaL, 58.5, 1e-9);
    EXPECT_EQ(cxpEnPesos(14), *Dinero::desdeTexto(QStringLiteral("5850")));
}

// A dollar receipt of one PU and one PV at 1 / 58.5 (RD 5,850.00 each) over 10 of each at RD
// 5,000.00; the dollar moves to 1 / 60; the receipt loaded with F2, every box of its header tabbed
// through and saved: the averages, each line's cost and the payable as they were. Loaded again with
// PV's quantity typed up to 2: PV's line goes in at today's rate (RD 6,000.00), PU's stays.
TEST_P(TasaDeCompra, UnReciboGrabadoOtraVezSinCambiosNoMueveElPromedio) {
    productoEnPesos("PV", "Bomba");
    // Neither statement has a WHERE, so PU and PV both start with 10 on hand at an average of
    // 5,000.00.
    const char *sql[] = {
        "UPDATE InventarioExistencias SET Existencia = 10",
        "UPDATE Productos SET CostoPromedio = 5000",
    };
    for (const char *s : sql)
        vm().ejecutar(QString::fromLatin1(s));
    TfmOrdenDeCompra *w = abrir(104);
    ASSERT_TRUE(w);
    enfocar(w->cmbContactoCodigo->editor());
    teclear(QStringLiteral("SU"));
    tecla(Qt::Key_Tab);
    // Each cell typed and taken with Enter; Enter in "Gastos" ends the line and the next follows.
    const auto enCelda = [&](int fila, const char *campo, const char *texto) {
        ASSERT_TRUE(activar(*principal));
        // The column is looked up by field name, so the test does not depend on the order of the
        // grid's columns.
        clicEnCelda(*w->gridLineas, fila, w->dxDetalle->indiceCampo(QLatin1String(campo)));
        teclear(QString::fromLatin1(texto));
        tecla(Qt::Key_Return);
    };
    ASSERT_TRUE(activar(*principal));
    clic(w->gridLineas->viewport());
    esperar();
    int fila = 0;
    // The row moves on only with "Gastos", the last cell typed of a line, so PU fills row 0 and PV
    // row 1.
    for (const char *producto : {"PU", "PV"}) {
        enCelda(fila, "IdProducto", producto);
        enCelda(fila, "Cantidad", "1");
        enCelda(fila++, "Gastos", "0");
    }
    tecla(Qt::Key_Tab, Qt::ControlModifier);
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F12);
    ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    const QString numero =
        vm().valor(QStringLiteral("SELECT Numero FROM Transacciones WHERE IdCompania = 1 AND IdDocumento = 9"))
            .toString();
    ASSERT_FALSE(numero.isEmpty());
    // The averages, each line's cost in, and the receipt's and its payable's amounts and rates.
    const auto guardado = [this] {
        // The list is compared by position: two averages, then cost and quantity of each line,
        // then three values of the receipt and three of its payable. The first six entries are
        // therefore the averages and the lines.
        QStringList r;
        // Fifteen significant digits keep the whole stored amount while leaving out noise in the
        // last bits of a double, so equal values give equal text.
        const auto fila = [&r](const QSqlQuery &q) {
            for (int i = 0; i < q.record().count(); ++i)
                r << QString::number(q.value(i).toDouble(), 'g', 15);
        };
        vm().recorrer(QStringLiteral("SELECT CostoPromedio FROM Productos WHERE IdCompania = 1 ORDER BY IdProducto"),
                      {}, fila);
        vm().recorrer(QStringLiteral("SELECT CostoDelPromedio, Cantidad FROM TransaccionesDetalle WHERE IdCompania = 1 "
                                     "AND IdDocumento = 9 ORDER BY IdProducto"),
                      {}, fila);
        vm().recorrer(QStringLiteral("SELECT Tasa, TasaL, TotalGeneral FROM Transacciones WHERE IdCompania = 1 AND "
                                     "IdDocumento = 9"),
                      {}, fila);
        vm().recorrer(QStringLiteral("SELECT Tasa, TasaL, Monto FROM CxpTransacciones WHERE IdCompania = 1 AND "
                                     "IdDocumento = 9"),
                      {}, fila);
        return r;
    };
    const QStringList antes = guardado();
    // Average after the first save: (10 x 5,000 + 5,850) / 11 = 5,077.2727, the same for both
    // products.
    ASSERT_EQ(antes.mid(0, 6), (QStringList{"5077.2727", "5077.2727", "5850", "1", "5850", "1"}));
    // Loads the receipt by number and then visits its header boxes, since leaving a box can
    // trigger a recalculation even when nothing was typed. The row check keeps a failed load from
    // passing as an unchanged document.
    const auto cargar = [&] {
        alDialogo = buscarPorNumero(numero);
        enfocar(w->dxReferencia);
        tecla(Qt::Key_F2);
        ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
        pasarPorCadaCaja(*principal, *w, *w->gridLineas);
    };
    // From here a unit revalued at today's rate would cost 100 x 60 = 6,000.00 instead of
    // 5,850.00, so any line that wrongly takes the new rate can be seen.
    vm().modificar(QStringLiteral("UPDATE Monedas SET TasaActual = :t WHERE IdMoneda = 'US'"), {{"t", 1 / 60.0}});
    ASSERT_NO_FATAL_FAILURE(cargar());
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F12);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(guardado(), antes);

    ASSERT_NO_FATAL_FAILURE(cargar());
    // Row 1 is PV. Its average becomes (11 x 5,077.2727 - 5,850 + 2 x 6,000) / 12 = 5,166.6666,
    // while PU, which nobody touched, keeps 5,077.2727.
    enCelda(1, "Cantidad", "2");
    tecla(Qt::Key_Tab, Qt::ControlModifier);
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F12);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    // PV: 11 at 5,077.2727 less the unit at 5,850.00, plus 2 at 6,000.00.
    EXPECT_EQ(guardado().mid(0, 6), (QStringList{"5077.2727", "5166.6666", "5850", "1", "6000", "2"}));
}

// What a receipt or an adjustment stored, by name: the products' costs, the document's lines by
// product and its totals, and, for a receipt, its live payables, automatic payments and their
// applications by supplier and currency.
using Montos = std::map<QString, QString>;

// Each document typed at 1 / 58.5 (the euro at 1 / 64.35), with two lines, PU and PV, of one unit
// at US 100.00 over 10 of each on hand at RD 5,000.00. The dollar moves to 1 / 60 and the euro to
// 1 / 65; the document is loaded with F2, every box of its header tabbed through and saved: nothing
// stored moves. Loaded again with one thing typed changed: only what it changes moves, at today's
// rate (the receipt's own rate brings an expense into its currency).
TEST_P(TasaDeCompra, UnDocumentoGrabadoOtraVezSinCambiosNoMueveNingunMonto) {
    productoEnPesos("PV", "Bomba");
    // The euro's rate of 0 is only a placeholder until each case sets it. GR bills in pesos on
    // credit, while GE bills in euros with a term of 0 days, so its expense is paid when the
    // receipt is saved.
    const char *sql[] = {
        "INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, 'EU', 'Euro', 0)",
        "INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento) VALUES (1, 'CONTADO', "
        "'Contado', 0)",
        "INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden) VALUES ('Efectivo', 1, 1)",
        "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, IdMoneda, IdTermino) "
        "VALUES (1, 'GR', 'Aduana', 'LOCAL', 'RD', 'CREDITO'), (1, 'GE', 'Flete Europa', 'LOCAL', 'EU', 'CONTADO')",
    };
    for (const char *s : sql)
        vm().ejecutar(QString::fromLatin1(s));
    tdm.Sesion.ConLiquidacion = true;
    // The same number format that the stored amounts are read with, so an expected rate can be
    // compared with them as text.
    const auto n = [](double v) { return QString::number(v, 'g', 15); };
    // The receipts change PV's discount or the expense, the adjustments change PV's cost; the
    // switch further down turns each value into keystrokes.
    enum class Cambio { DescuentoDePV, CostoDePV, GastoDoble };
    struct Caso {
        const char *nombre;
        int ventana;       // 104 receipt, 306 entry adjustment, 307 exit adjustment
        const char *gasto; // the receipt's expense: supplier (GR pesos on credit, GE euros cash)
        const char *monto; // and its amount
        Cambio cambio;     // what the second load changes
        Montos cambiados;  // and what that moves
    };
    const QString tasa65 = n(1 / 65.0);
    // First case: 585 pesos at 1 / 58.5 are US 10, or 5 a line. With 10% off, PV is 100 - 10 + 5 =
    // 95, and at 60 it costs 5,700. Its average goes from 5,103.8636 to (11 x 5,103.8636 -
    // 6,142.50 + 5,700) / 11 = 5,063.6363. The supplier is owed 200 less the expense of 10. In the
    // second, 10 euros are 643.50 pesos, US 11, so PV is 95.50.
    const Caso casos[] = {
        {"recibo con gasto en pesos",
         104,
         "GR",
         "585",
         Cambio::DescuentoDePV,
         {{"linea PV.Descuento", "10"},
          {"linea PV.Valor", "95"},
          {"linea PV.Total", "95"},
          {"linea PV.CostoDelPromedio", "5700"},
          {"TotalDescuento", "10"},
          {"TotalGeneral", "200"},
          {"cxp SU US.Monto", "190"},
          {"PV.FOB", "6000"},
          {"PV.CostoUltimo", "5700"},
          {"PV.GastoUltimo", "300"},
          {"PV.CostoPromedio", "5063.6363"}}},
        {"recibo con gasto en euros de contado",
         104,
         "GE",
         "10",
         Cambio::DescuentoDePV,
         {{"linea PV.Descuento", "10"},
          {"linea PV.Valor", "95.5"},
          {"linea PV.Total", "95.5"},
          {"linea PV.CostoDelPromedio", "5730"},
          {"TotalDescuento", "10"},
          {"TotalGeneral", "201"},
          {"cxp SU US.Monto", "190"},
          {"PV.FOB", "6000"},
          {"PV.CostoUltimo", "5730"},
          {"PV.GastoUltimo", "330"},
          {"PV.CostoPromedio", "5066.3636"}}},
        // The expense changed: it comes in at today's euro, spread over both lines (two decimals each).
        {"recibo con el gasto en euros cambiado",
         104,
         "GE",
         "10",
         Cambio::GastoDoble,
         {{"linea PU.Gastos", "11.11"},
          {"linea PU.Valor", "111.11"},
          {"linea PU.Total", "111.11"},
          {"linea PU.CostoDelPromedio", "6666.6"},
          {"linea PV.Gastos", "11.11"},
          {"linea PV.Valor", "111.11"},
          {"linea PV.Total", "111.11"},
          {"linea PV.CostoDelPromedio", "6666.6"},
          {"TotalGastos", "22.22"},
          {"TotalGeneral", "222.22"},
          {"cxp GE EU.Monto", "20"},
          {"cxp GE EU.TotalPagado", "20"},
          {"cxp GE EU.Tasa", tasa65},
          {"pago GE EU.Monto", "20"},
          {"pago GE EU.TotalPagado", "20"},
          {"pago GE EU.Tasa", tasa65},
          {"aplicado GE.Aplicado", "20"},
          {"aplicado GE.Tasa", tasa65},
          {"PU.FOB", "6000"},
          {"PU.CostoUltimo", "6666.6"},
          {"PU.GastoUltimo", "666.6"},
          {"PU.CostoPromedio", "5151.5091"},
          {"PV.FOB", "6000"},
          {"PV.CostoUltimo", "6666.6"},
          {"PV.GastoUltimo", "666.6"},
          {"PV.CostoPromedio", "5151.5091"}}},
        {"ajuste de entrada",
         306,
         nullptr,
         nullptr,
         Cambio::CostoDePV,
         {{"linea PV.Valor", "110"},
          {"linea PV.Total", "110"},
          {"linea PV.CostoDelPromedio", "6600"},
          {"TotalGeneral", "210"},
          {"PV.CostoUltimo", "6600"},
          {"PV.CostoPromedio", "5145.4545"}}},
        {"ajuste de salida",
         307,
         nullptr,
         nullptr,
         Cambio::CostoDePV,
         {{"linea PV.Valor", "110"}, {"linea PV.Total", "110"}, {"TotalGeneral", "210"}, {"PV.CostoUltimo", "6600"}}},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Products and stock go back to the same start for each case, because the documents saved
        // by the case before have moved them. Those documents themselves stay in the tables.
        const char *inicio[] = {
            "UPDATE Productos SET FOB = 5850, CostoUltimo = 0, GastoUltimo = 0, CostoPromedio = 5000",
            "UPDATE InventarioExistencias SET Existencia = 10",
        };
        for (const char *s : inicio)
            vm().ejecutar(QString::fromLatin1(s));
        // The case before left the dollar at 1 / 60 and the euro at 1 / 65, so both are set back
        // before anything is typed.
        vm().modificar(QStringLiteral("UPDATE Monedas SET TasaActual = :t WHERE IdMoneda = 'US'"), {{"t", tasaReal}});
        vm().modificar(QStringLiteral("UPDATE Monedas SET TasaActual = :t WHERE IdMoneda = 'EU'"), {{"t", 1 / 64.35}});
        const int doc = c.ventana == 104 ? 9 : c.ventana == 306 ? 17 : 18;
        const bool recibo = doc == 9;
        TfmOrdenDeCompra *w = abrir(c.ventana);
        ASSERT_TRUE(w);
        const auto enCelda = [&](int fila, const char *campo, const char *texto) {
            ASSERT_TRUE(activar(*principal));
            clicEnCelda(*w->gridLineas, fila, w->dxDetalle->indiceCampo(QLatin1String(campo)));
            tecla(Qt::Key_A, Qt::ControlModifier);
            teclear(QString::fromLatin1(texto));
            tecla(Qt::Key_Return);
        };
        // The expense dialog: `persona` types into its grid, then OK.
        const auto liquidacion = [&](std::function<void(TfmDlgLiquidacion &)> persona) {
            // The persona is captured by value because the hook is kept and called later, when the
            // click below opens the dialog, after the argument of this lambda may be gone.
            alDialogo = [persona](QDialog &d) {
                return dirigirDialogo(d, [&persona](QDialog &d) {
                    // A cast to a reference throws when another kind of dialog opens, so the
                    // keystrokes never go to the wrong one.
                    auto &l = dynamic_cast<TfmDlgLiquidacion &>(d);
                    persona(l);
                    clic(l.bbOK);
                });
            };
            ASSERT_TRUE(activar(*principal));
            clic(qobject_cast<TfmReciboDeMercancia *>(w)->spLiquidacion);
            esperar();
        };
        // The payment of a cash expense, as offered.
        const auto pagarComoSeOfrece = [](QDialog &d) {
            return dirigirDialogo(d, [](QDialog &d) { clic(dynamic_cast<TfmDlgPagoDinamico &>(d).bbOK); });
        };
        // The supplier brings the dollar into a receipt. An adjustment has no supplier here, so
        // its currency is picked from the list, and before the lines, because their costs are
        // typed in it.
        if (recibo) {
            enfocar(w->cmbContactoCodigo->editor());
            teclear(QStringLiteral("SU"));
            tecla(Qt::Key_Tab);
        } else {
            elegirEnLista(*principal, w->cmbMoneda, QStringLiteral("Dolar"));
        }
        ASSERT_TRUE(activar(*principal));
        clic(w->gridLineas->viewport());
        esperar();
        int fila = 0;
        // A receipt takes its price from the product, 5850 pesos or US 100, so only the discount
        // is left to type. An adjustment gets its cost of 100 typed. Both start the second save's
        // comparison from the same unit cost.
        for (const char *producto : {"PU", "PV"}) {
            enCelda(fila, "IdProducto", producto);
            enCelda(fila, "Cantidad", "1");
            // Enter in the last column of a line opens the next.
            if (recibo)
                enCelda(fila++, "PctDescuento", "0");
            else
                enCelda(fila++, "Valor", "100");
        }
        tecla(Qt::Key_Tab, Qt::ControlModifier);
        if (recibo)
            liquidacion([&c](TfmDlgLiquidacion &) {
                teclear(QString::fromLatin1(c.gasto));
                for (int i = 0; i < 5; ++i)
                    pulsar(Qt::Key_Tab); // name, kind, currency, term, amount
                teclear(QString::fromLatin1(c.monto));
                pulsar(Qt::Key_Tab);
            });
        // Set after the expense dialog has used the hook, so that a payment dialog during the save
        // finds its own handler.
        alDialogo = pagarComoSeOfrece;
        enfocar(w->dxReferencia);
        tecla(Qt::Key_F12);
        ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        // The three receipt cases save documents of the same kind, so the newest IdTransaccion is
        // taken. The id then limits the queries to this document, and the number is what the
        // search dialog needs.
        const auto guardado = vm().primeraFila(QStringLiteral("SELECT IdTransaccion, Numero FROM Transacciones WHERE "
                                                              "IdCompania = 1 AND IdDocumento = :d ORDER BY "
                                                              "IdTransaccion DESC"),
                                               {{"d", doc}});
        ASSERT_TRUE(guardado);
        const int id = guardado->value(0).toInt();
        const QString numero = guardado->value(1).toString();
        const auto montos = [&] {
            Montos m;
            // The columns after the first `desde` under `prefijo`, by the names the query gives them.
            const auto leer = [this, &m](const char *sql, const db::Parametros &p, int desde,
                                         const std::function<QString(const QSqlQuery &)> &prefijo) {
                const QString texto = QString::fromLatin1(sql);
                // Column names are cut out of the SQL text: skip the 7 characters of "SELECT ",
                // stop at " FROM " and split at comma and space. A query given to leer must keep
                // exactly that shape, with one plain column between separators.
                const QStringList nombres =
                    texto.mid(7, texto.indexOf(QStringLiteral(" FROM ")) - 7).split(QStringLiteral(", "));
                // Each value is stored under prefix plus column, such as "PV." and "FOB" for
                // "PV.FOB"; the section call drops a table alias, so "A.Tasa" becomes "Tasa". Two
                // rows with the same prefix would overwrite each other.
                vm().recorrer(texto, p, [&](const QSqlQuery &q) {
                    for (int i = desde; i < nombres.size(); ++i)
                        m[prefijo(q) + nombres[i].section(u'.', -1)] = QString::number(q.value(i).toDouble(), 'g', 15);
                });
            };
            const db::Parametros p{{"d", doc}, {"t", id}};
            leer("SELECT IdProducto, FOB, CostoUltimo, GastoUltimo, CostoPromedio FROM Productos WHERE IdCompania = 1",
                 {}, 1, [](const QSqlQuery &q) { return q.value(0).toString() + u'.'; });
            leer("SELECT IdProducto, Gastos, Valor, Descuento, Total, CostoDelPromedio FROM TransaccionesDetalle WHERE "
                 "IdCompania = 1 AND IdDocumento = :d AND IdTransaccion = :t",
                 p, 1, [](const QSqlQuery &q) { return QStringLiteral("linea ") + q.value(0).toString() + u'.'; });
            leer(
                "SELECT Tasa, TasaL, TotalDescuento, TotalGastos, TotalGeneral FROM Transacciones WHERE IdCompania = 1 "
                "AND IdDocumento = :d AND IdTransaccion = :t",
                p, 0, [](const QSqlQuery &) { return QString(); });
            // The receipt's live payables and automatic payments, and what each payment applies.
            leer("SELECT IdDocumento, IdSuplidor, IdMoneda, Monto, TotalPagado, Tasa, TasaL FROM CxpTransacciones "
                 "WHERE IdCompania = 1 AND IdDocumentoLink = 9 AND IdTransaccionLink = :t AND Status <> 'N'",
                 p, 3, [](const QSqlQuery &q) {
                     return QStringLiteral("%1 %2 %3.")
                         .arg(QLatin1String(q.value(0).toInt() == 9 ? "cxp" : "pago"), q.value(1).toString(),
                              q.value(2).toString());
                 });
            // The applications carry no supplier, so they are joined to their payment by company,
            // branch and transaction to get one for the key. Voided payments are left out, as they
            // are for the payables above.
            leer("SELECT P.IdSuplidor, A.Aplicado, A.Tasa FROM CxpTransaccionesDetalle A JOIN CxpTransacciones P ON "
                 "P.IdCompania = A.IdCompania AND P.IdSucursal = A.IdSucursal AND P.IdCxpTransaccion = "
                 "A.IdCxpTransaccion WHERE A.IdCompania = 1 AND P.IdDocumentoLink = 9 AND P.IdTransaccionLink = :t "
                 "AND P.Status <> 'N'",
                 p, 1, [](const QSqlQuery &q) { return QStringLiteral("aplicado ") + q.value(0).toString() + u'.'; });
            return m;
        };
        // Key by key, so a failure names what moved.
        const auto comparar = [](const Montos &hoy, const Montos &esperado) {
            // The loop below only visits expected keys; comparing the sizes first is what catches
            // a row that was added.
            EXPECT_EQ(hoy.size(), esperado.size());
            for (const auto &[campo, valor] : esperado) {
                const auto it = hoy.find(campo);
                EXPECT_EQ(it == hoy.end() ? QStringLiteral("(nada)") : it->second, valor) << campo.toStdString();
            }
        };
        const Montos antes = montos();
        // Two readings without any line would compare as equal, so the map must hold PV's line
        // before it serves as the reference.
        ASSERT_EQ(antes.count(QStringLiteral("linea PV.Valor")), 1u);
        const auto cargar = [&] {
            alDialogo = buscarPorNumero(numero);
            enfocar(w->dxReferencia);
            tecla(Qt::Key_F2);
            ASSERT_EQ(w->dxDetalle->filasLeidas(), 2);
            pasarPorCadaCaja(*principal, *w, *w->gridLineas);
        };
        const auto grabar = [&] {
            pulsar(Qt::Key_Tab, Qt::ControlModifier); // out of the grid, when it has the focus
            esperar();
            // Loading put the search handler into the hook, so the payment handler is set again
            // before F12.
            alDialogo = pagarComoSeOfrece;
            enfocar(w->dxReferencia);
            tecla(Qt::Key_F12);
            EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        };
        vm().modificar(QStringLiteral("UPDATE Monedas SET TasaActual = :t WHERE IdMoneda = 'US'"), {{"t", 1 / 60.0}});
        vm().modificar(QStringLiteral("UPDATE Monedas SET TasaActual = :t WHERE IdMoneda = 'EU'"), {{"t", 1 / 65.0}});
        ASSERT_NO_FATAL_FAILURE(cargar());
        grabar();
        // The whole map must match: costs, lines, totals, rates and payables, although both
        // currencies have moved since the first save.
        comparar(montos(), antes);

        ASSERT_NO_FATAL_FAILURE(cargar());
        switch (c.cambio) {
        case Cambio::DescuentoDePV:
            enCelda(1, "PctDescuento", "10");
            break;
        case Cambio::CostoDePV:
            // At today's rate 110 dollars are 6,600 pesos. For the entry the average becomes (11 x
            // 5,077.2727 - 5,850 + 6,600) / 11 = 5,145.4545; for the exit only the last cost
            // moves, not the average.
            enCelda(1, "Valor", "110");
            break;
        case Cambio::GastoDoble:
            // Twenty euros at 1 / 65 are 1,300 pesos, which the receipt's own 1 / 58.5 makes US
            // 22.22, or 11.11 a line. Each line then costs 111.11 x 60 = 6,666.60 and the average
            // is (50,000 + 6,666.60) / 11 = 5,151.5091.
            liquidacion([](TfmDlgLiquidacion &l) {
                clicEnCelda(*l.gridLiquidacion, 0, l.gridLiquidacion->lineas().indiceCampo(QStringLiteral("Valor")));
                pulsar(Qt::Key_A, Qt::ControlModifier);
                teclear(QStringLiteral("20"));
                pulsar(Qt::Key_Tab);
            });
            break;
        }
        grabar();
        Montos esperado = antes;
        for (const auto &[campo, valor] : c.cambiados) {
            // The key must exist already, because assigning through [] would quietly add a
            // misspelled one to the expected map.
            EXPECT_EQ(esperado.count(campo), 1u) << campo.toStdString();
            esperado[campo] = valor;
        }
        comparar(montos(), esperado);
        principal->Area()->activeSubWindow()->close();
        esperar();
    }
}

} // namespace

// GoogleTest runs TEST_P cases only for the parameters of an instantiation; here the parameter is
// the database engine.
VELMAR_EN_AMBOS_MOTORES(TasaDeCompra);
