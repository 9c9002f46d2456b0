// The price, cost, customer and supplier listings, goods on order, purchasing management and the
// transaction log inside the main window, opened by the dispatcher (the log from the user window)
// and driven with keys and clicks: what each selects, its captions and the layout it prints.
#include "CajaCodigo.h"
#include "ComoPersona.h"
#include "DatosDeReporte.h"
#include "Diccionario.h"
#include "Herramientas.h"
#include "LibroLeido.h"
#include "ReportesDePrueba.h"
#include "SalidaGrabada.h"
#include "TfmRGestionDeCompras.h"
#include "TfmRInventarioALaFecha.h"
#include "TfmRListadoDeCliente.h"
#include "TfmRListadoDeCosto.h"
#include "TfmRListadoDePrecio.h"
#include "TfmRListadoDeSuplidor.h"
#include "TfmRLog.h"
#include "TfmRMercanciaPorLlegar.h"
#include "TfmUsuario.h"
#include "VentanasReportes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QToolBar>
#include <QToolButton>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Fixture for the tests below. Its helpers write rows straight into the tables through vm() or
// through the builders of datos(). The tests then open a window, press its buttons, and read back
// three things: the columns of the listing, the captions, and the printed text in salida.texto.
// Each test states its own data, so a change to a helper's fixed values shifts expected figures in
// several tests at once.
class Listados : public ConReportes {
protected:
    // The three suppliers are the base that later expectations count on. The supplier listing must
    // return exactly these, and the codes are chosen for prefixes: AB finds AB1 and ABC, X finds
    // XB alone. Each name is "Suplidor " plus the code, which is the text the tests look for. If
    // the check on the second company fails, the method returns before any supplier is added.
    void antesDeEntrar() override {
        prepararReportes();
        // The session's fixture has a second company.
        ASSERT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM Companias WHERE IdCompania = 2")).toInt(), 1);
        for (const char *s : {"AB1", "ABC", "XB"})
            datos().suplidor(QString::fromLatin1(s), QStringLiteral("Suplidor ") + QString::fromLatin1(s));
    }
    // "column=value" pairs of two columns, row by row.
    static QStringList pares(VentanaDeReporte *v, const char *a, const char *b) {
        // Both columns are read from the same listing and matched by position. The loop follows
        // the first one, and value(i) yields an empty string where the second is shorter, so a
        // missing value appears as "P1=" in the comparison instead of stopping the test.
        const QStringList x = columna(v, a), y = columna(v, b);
        QStringList r;
        for (int i = 0; i < x.size(); ++i)
            r << x[i] + u'=' + y.value(i);
        return r;
    }
    // The same sorted, where the listing's order leaves ties.
    static QStringList paresOrdenados(VentanaDeReporte *v, const char *a, const char *b) {
        // The sort is by text, so expected lists must be written in that order: "P1=0.00" comes
        // before "P1=2.00", and "11=" before "12=".
        QStringList r = pares(v, a, b);
        r.sort();
        return r;
    }

    // Adds an active product of company 1 with pesos (RD) as both sale and purchase currency and
    // one name for selling and buying. An empty supplier is stored as NULL, not as an empty code.
    // Tests that need a dollar product change the currency afterwards with an UPDATE.
    void producto(const QString &id, const QString &nombre, const QString &suplidor, const char *precio,
                  const char *costo, std::initializer_list<std::pair<const char *, int>> existencias) {
        vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, "
                                     "Activo, IdMoneda, IdMonedaDeCompra, Precio, CostoPromedio, IdSuplidor, "
                                     "IdProductoUnidadBase, ConInventario) VALUES (1, :i, :n, :n, 1, 'RD', 'RD', :p, "
                                     ":c, :s, 'UND', 1)"),
                      {{"i", id},
                       {"n", nombre},
                       {"p", dinero(precio)},
                       {"c", dinero(costo)},
                       {"s", suplidor.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(suplidor)}});
        // One stock row per warehouse in the list, each with 1 unit on order. A product in two
        // warehouses therefore has 2 on order, which the purchasing footer prints for P1. An empty
        // list writes no row at all, which differs from a row holding 0. Quantities are whole
        // numbers here; a fraction has to be set later by UPDATE.
        for (const auto &[almacen, cantidad] : existencias)
            vm().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                         "Existencia, TrasOrden) VALUES (1, :a, :p, :e, 1)"),
                          {{"a", QString::fromLatin1(almacen)}, {"p", id}, {"e", cantidad}});
    }
    // The catalogue of the listings: P1 has 5 and -2 in two warehouses, P4 has no stock row, P5 no
    // supplier.
    void catalogo() {
        // Codes and names sort differently on purpose. By name the order is Abanico P3, Estufa P2,
        // Licuadora P4, Nevera P1, Radio P5, so a listing ordered by name can be told from one
        // ordered by code. P1's two rows give 3 when all are added and 5 when only positive stock
        // counts.
        producto(QStringLiteral("P1"), QStringLiteral("Nevera"), QStringLiteral("AB1"), "100", "10",
                 {{"01", 5}, {"02", -2}});
        producto(QStringLiteral("P2"), QStringLiteral("Estufa"), QStringLiteral("ABC"), "50", "20", {{"01", 4}});
        // A stock row holding zero: P3 is listed while all rows count and disappears once only
        // those with stock are asked for. P4, without any row, is missing from the price listing
        // in both cases.
        producto(QStringLiteral("P3"), QStringLiteral("Abanico"), QStringLiteral("XB"), "10", "5", {{"01", 0}});
        producto(QStringLiteral("P4"), QStringLiteral("Licuadora"), QStringLiteral("AB1"), "30", "3", {});
        producto(QStringLiteral("P5"), QStringLiteral("Radio"), QString(), "20", "8", {{"02", 2}});
    }
    void lineaDeOrden(int orden, int doc, int n, const char *producto, int cantidad, int unidad, int recibida,
                      const char *total) {
        vm().ejecutar(QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                     "IdOrdenDetalle, IdProducto, IdAlmacen, Cantidad, Unidad, rCantidad, Total) "
                                     "VALUES (1, 1, :d, :o, :n, :p, '01', :q, :u, :r, :t)"),
                      {{"d", doc},
                       {"o", orden},
                       {"n", orden * 10 + n},
                       {"p", QString::fromLatin1(producto)},
                       {"q", cantidad},
                       {"u", unidad},
                       {"r", recibida},
                       {"t", dinero(total)}});
    }
};

TEST_P(Listados, PreciosSumanLosAlmacenesPorPrefijoDeSuplidor) {
    catalogo();
    auto *v = abrir<TfmRListadoDePrecio>(1202);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Listado de precios");
    struct Caso {
        const char *suplidor;
        bool conExistencia, agrupado;
        QStringList existencias; // product=stock, in the listing's order
        QStringList suplidores;
        const char *encabezado; // text the layout prints
    };
    const Caso casos[] = {
        // Every product with a stock row, by currency and name; 5 and -2 make 3.
        {"", false, false, {"P3=0.00", "P2=4.00", "P1=3.00", "P5=2.00"}, {"", "", "", ""}, "LISTADO DE PRECIOS"},
        // Only the warehouses with stock: P1 counts its 5 alone, P3 drops out.
        {"", true, false, {"P2=4.00", "P1=5.00", "P5=2.00"}, {"", "", ""}, "TRAS_ORDEN"},
        // A code prefix: AB lists the products of AB1 and ABC, not those of XB or without supplier.
        {"AB", false, false, {"P2=4.00", "P1=3.00"}, {"", ""}, "Nevera"},
        {"AB", false, true, {"P1=3.00", "P2=4.00"}, {"Suplidor AB1", "Suplidor ABC"}, "Suplidor ABC"},
        {"A'B%", true, true, {}, {}, "LISTADO DE PRECIOS"},
    };
    // All cases run in the same window, so the boxes keep what the case before left in them. The
    // supplier is rewritten each time, also when empty, and a checkbox is clicked only when its
    // state differs from the wanted one, because a click flips it.
    for (const Caso &c : casos) {
        escribirEn(v->cmbSuplidorCodigo->editor(), QString::fromLatin1(c.suplidor));
        if (v->ckFiltro->isChecked() != c.conExistencia) marcarCasilla(v->ckFiltro);
        if (v->ckAgrupadoPorSuplidor->isChecked() != c.agrupado) marcarCasilla(v->ckAgrupadoPorSuplidor);
        clicEn(v, v->dxVistaPreliminar);
        EXPECT_EQ(pares(v, "IdProducto", "Existencia"), c.existencias) << c.suplidor << c.conExistencia;
        EXPECT_EQ(columna(v, "SuplidorNombre"), c.suplidores) << c.suplidor;
        EXPECT_TRUE(salida.texto.contains(QString::fromLatin1(c.encabezado))) << c.encabezado;
        // The name box is empty: the caption still names the supplier's word.
        EXPECT_EQ(v->etiqueta(QStringLiteral("pplblParametros")), "Suplidor: ");
        // The two AB cases give this check its force: the typed prefix must reach the query as a
        // parameter and not as part of its text. The last case adds a quote and a percent sign,
        // which inside the statement would end the literal or act as a wildcard. Taken as plain
        // characters they match no supplier code, so the listing is empty.
        EXPECT_FALSE(v->ultimaConsulta().sql.contains(QStringLiteral("AB"))) << "bound, never written";
    }
    EXPECT_EQ(pares(v, "IdProducto", "Total"), QStringList{}) << "the last case lists nothing";
    // The last case left a supplier typed and both boxes ticked. Clearing the text and clicking
    // each box once returns the window to its unfiltered, ungrouped state before the totals are
    // checked.
    escribirEn(v->cmbSuplidorCodigo->editor(), QString());
    marcarCasilla(v->ckFiltro);
    marcarCasilla(v->ckAgrupadoPorSuplidor);
    clicEn(v, v->dxVistaPreliminar);
    // Total is stock times price: P2 is 4 x 50 = 200, P1 is 3 x 100 = 300, P5 is 2 x 20 = 40 and
    // P3 is 0 x 10 = 0. They add up to the 540.00 looked for in the printed text.
    EXPECT_EQ(pares(v, "IdProducto", "Total"), QStringList({"P3=0.00", "P2=200.00", "P1=300.00", "P5=40.00"}));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("540.00"))) << "the currency's total";

    auto *c = abrir<TfmRListadoDeCosto>(1201);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->windowTitle(), "Listado de costos");
    clicEn(c, c->dxVistaPreliminar);
    // The same stock valued at average cost: 3 x 10, 4 x 20, 0 x 5 and 2 x 8, together the 126.00
    // expected below. This listing comes in code order, unlike the price listing, which goes by
    // name.
    EXPECT_EQ(pares(c, "IdProducto", "Total"), QStringList({"P1=30.00", "P2=80.00", "P3=0.00", "P5=16.00"}));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("LISTADO DE COSTOS")));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("126.00")));
    marcarCasilla(c->ckFiltro);
    clicEn(c, c->dxVistaPreliminar);
    // With the filter on, P1's warehouse of -2 is left out before adding, so its total is 5 x 10 =
    // 50 instead of 3 x 10 = 30. P3, with zero, is gone.
    EXPECT_EQ(pares(c, "IdProducto", "Total"), QStringList({"P1=50.00", "P2=80.00", "P5=16.00"}));
}

TEST_P(Listados, ClientesYSuplidoresDeLaCompaniaDeLaSesion) {
    datos().vendedor(QStringLiteral("V1"), QStringLiteral("ANA"));
    datos().vendedor(QStringLiteral("V2"), QStringLiteral("ANA MARIA"));
    datos().vendedor(QStringLiteral("V3"), QStringLiteral("LUIS"));
    const struct {
        int compania;
        const char *id, *nombre, *vendedor, *secuencia;
    } clientes[] = {
        {1, "C1", "ZETA", "V1", "2"},     {1, "C2", "BETA", "V2", "1"}, {1, "C3", "GAMA", "V3", "1"},
        {1, "C4", "DELTA", nullptr, "1"}, {1, "C5", "ALFA", "V1", "2"}, {2, "C9", "OTRA", nullptr, "1"},
    };
    // A missing salesperson is bound as a typed NULL. The rows are arranged to show which key
    // ranks first: V1's customers have sequence 2 and V2's have 1, yet V1's are expected earlier,
    // so the salesperson comes before the sequence. C5 and C1 tie on both and are settled by name,
    // ALFA before ZETA.
    for (const auto &c : clientes)
        vm().ejecutar(
            QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, IdVendedor, "
                           "Secuencia) VALUES (:c, :i, :n, :v, :s)"),
            {{"c", c.compania},
             {"i", QString::fromLatin1(c.id)},
             {"n", QString::fromLatin1(c.nombre)},
             {"v", c.vendedor ? QVariant(QString::fromLatin1(c.vendedor)) : QVariant(QMetaType(QMetaType::QString))},
             {"s", QString::fromLatin1(c.secuencia)}});
    // The code AAA would come first in the supplier listing if the company were ignored, so the
    // exact list of three codes expected at the end also proves the filter by company.
    vm().ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) "
                                 "VALUES (2, 'AAA', 'De otra compania', 'LOCAL')"));

    auto *v = abrir<TfmRListadoDeCliente>(1114);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Listado de clientes");
    struct Caso {
        const char *vendedor;
        QStringList clientes;
        const char *cuenta;
    };
    const Caso casos[] = {
        // Without salesperson first; the same salesperson and sequence by name; company 1 only.
        {"", {"C4", "C5", "C1", "C2", "C3"}, "Total Cliente = +5\\b"},
        // A prefix of the name: ANA also lists ANA MARIA's.
        {"ANA", {"C5", "C1", "C2"}, "Total Cliente = +3\\b"},
        {"ANA MARIA", {"C2"}, "Total Cliente = +1\\b"},
    };
    // Typing in the same box again replaces the previous salesperson, and the caption repeats the
    // text as typed, including the empty one. The word boundary in the count's pattern keeps a 3
    // from matching the start of 30, and the pattern allows for however many spaces the layout
    // leaves after the equals sign.
    for (const Caso &c : casos) {
        escribirEn(v->cmbVendedor->lineEdit(), QString::fromLatin1(c.vendedor));
        clicEn(v, v->dxVistaPreliminar);
        EXPECT_EQ(columna(v, "IdCliente"), c.clientes) << c.vendedor;
        EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro")),
                  QStringLiteral("Vendedor: ") + QString::fromLatin1(c.vendedor));
        EXPECT_TRUE(QRegularExpression(QString::fromLatin1(c.cuenta)).match(salida.texto).hasMatch()) << c.vendedor;
    }

    auto *s = abrir<TfmRListadoDeSuplidor>(1007);
    ASSERT_TRUE(s);
    EXPECT_EQ(s->windowTitle(), "Listado de suplidores");
    clicEn(s, s->dxVistaPreliminar);
    EXPECT_EQ(columna(s, "IdSuplidor"), QStringList({"AB1", "ABC", "XB"}));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("LISTADO DE SUPLIDORES")));
    EXPECT_TRUE(QRegularExpression(QStringLiteral("Total Suplidor = +3\\b")).match(salida.texto).hasMatch());
}

// Saved as a workbook, the supplier listing (every column of the supplier view) shows the
// supplier's columns and the view's own, the same on both backends: none that exists only for the
// search.
TEST_P(Listados, ListadoDeSuplidoresEnLibroConLasColumnasDeLaVistaEnAmbosMotores) {
    // The listing is sent to a file through the print button instead of the preview, and the
    // header row of that file is then compared with the columns expected.
    auto *s = abrir<TfmRListadoDeSuplidor>(1007);
    ASSERT_TRUE(s);
    QTemporaryDir carpeta;
    const QString archivo = carpeta.filePath(QStringLiteral("suplidores.xlsx"));
    // Answers the dialog that the print button opens, so it must be in place before the click. A
    // print dialog gets the output file and is accepted; a dialog of another kind is rejected, and
    // no file would then be written. The lambda holds the path by reference, so archivo has to
    // outlive the click, as does the temporary folder that contains it.
    alDialogo = [&](QDialog &d) {
        auto *p = qobject_cast<QPrintDialog *>(&d);
        if (!p) return int(QDialog::Rejected);
        p->printer()->setOutputFileName(archivo);
        return int(QDialog::Accepted);
    };
    clicEn(s, s->dxImprimir);
    // The table's part of the expected header comes from the data dictionary, so a column added to
    // Suplidores there is expected here without touching the test. The view's six own columns are
    // written out and follow in the view's order, which matters because both headers are compared
    // as one joined string.
    QStringList esperadas;
    for (const db::Columna &c : db::Diccionario::sistema().tabla(QStringLiteral("Suplidores"))->columnas)
        esperadas << c.nombre;
    esperadas << QStringLiteral("PaisNombre") << QStringLiteral("EstadoNombre") << QStringLiteral("CiudadNombre")
              << QStringLiteral("Zip") << QStringLiteral("Comunicacion") << QStringLiteral("DireccionComercial");
    // PostgreSQL names the columns in lower case.
    EXPECT_EQ(LibroLeido(archivo).fila(1).join(u',').toLower(), esperadas.join(u',').toLower());
}

TEST_P(Listados, MercanciaPorLlegarSoloLoPendienteDeOrdenesAbiertas) {
    catalogo();
    struct Orden {
        int numero;
        const char *estado, *recibidoPor;
    };
    int ids[4];
    // The four orders share the same line, with units still to come, so only the state and the
    // receiver decide. Order 2 has been received by someone and order 3 is not in state A, so both
    // are left out. Order 4 has an empty receiver, which must count the same as none.
    const Orden ordenes[] = {{1, "A", nullptr}, {2, "A", "Admin"}, {3, "N", nullptr}, {4, "A", ""}};
    // All four orders are placed with supplier XB, although P1 belongs to AB1. That mismatch lets
    // the expectations tell the order's supplier from the product's. Each line asks for 10
    // packages of 2, which is 20 units, with 4 received.
    for (int i = 0; i < 4; ++i) {
        DatosDeReporte::Cabecera h = cab(11, ordenes[i].numero, QStringLiteral("XB"));
        h.Status = QString::fromLatin1(ordenes[i].estado);
        ids[i] = datos().orden(h);
        if (ordenes[i].recibidoPor)
            vm().ejecutar(QStringLiteral("UPDATE Ordenes SET RecibidoPor = :r WHERE IdOrden = :o"),
                          {{"r", QString::fromLatin1(ordenes[i].recibidoPor)}, {"o", ids[i]}});
        lineaDeOrden(ids[i], 11, 1, "P1", 10, 2, 4, "100");
    }
    lineaDeOrden(ids[0], 11, 2, "P2", 5, 1, 5, "50");  // received in full
    lineaDeOrden(ids[0], 11, 3, "P4", 2, 6, 12, "30"); // two boxes of 6: their 12 units received
    lineaDeOrden(ids[3], 11, 2, "P5", 3, 1, 0, "60");  // a product without supplier
    // A sales order is no purchase.
    const int venta = datos().orden(cab(12, 5, QStringLiteral("C1")));
    // This line is wholly undelivered, so quantities alone would let it in. Only its document
    // type, 12 instead of 11, keeps order 5 out of the listing.
    lineaDeOrden(venta, 12, 1, "P1", 1, 1, 0, "10");

    auto *v = abrir<TfmRMercanciaPorLlegar>(1008);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Listado de precios");
    clicEn(v, v->dxVistaPreliminar);
    // Under the product's supplier, not the order's; the units ordered in base units.
    EXPECT_EQ(pares(v, "strNumero", "CodigoYNombre"), QStringList({"1=P1  Nevera", "4=P1  Nevera"}));
    EXPECT_EQ(columna(v, "SuplidorNombre"), QStringList({"Suplidor AB1", "Suplidor AB1"}));
    // The column shows what was ordered, 10 x 2 = 20 units, and not the 16 still to arrive. Orders
    // 1 and 4 each carry a total of 100, which gives the 200.00 looked for below.
    EXPECT_EQ(columna(v, "Unidades"), QStringList({"20.00", "20.00"}));
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblParametros")), "Suplidor: ");
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("MERCANCIA POR LLEGAR")));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("TOTAL GENERAL -->")));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("200.00")));
    escribirEn(v->cmbSuplidorCodigo->editor(), QStringLiteral("X"));
    // XB is the supplier of every purchase order here, but none of the pending products is XB's.
    // The empty result shows that the filter, like the grouping, goes by the product's supplier.
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_TRUE(columna(v, "strNumero").isEmpty());
}

// A supplier with an order in pesos and one in dollars: each order's total in pesos at the rate it
// was saved with, and the supplier's "TOTAL GENERAL -->" their sum, never 100 + 10.
TEST_P(Listados, MercanciaPorLlegarTotalizaElSuplidorEnLaMonedaDeLaCompania) {
    catalogo();
    DatosDeReporte::Cabecera pesos = cab(11, 1, QStringLiteral("AB1"));
    DatosDeReporte::Cabecera dolares = cab(11, 2, QStringLiteral("AB1"));
    dolares.IdMoneda = QStringLiteral("US");
    dolares.TasaL = 40; // pesos per dollar, as the order was saved
    // Received quantities are zero so that every line is pending, and both P1 and P4 belong to
    // AB1, which puts the two orders under a single supplier total.
    lineaDeOrden(datos().orden(pesos), 11, 1, "P1", 10, 1, 0, "100");
    const int id = datos().orden(dolares);
    lineaDeOrden(id, 11, 1, "P1", 1, 1, 0, "6");
    lineaDeOrden(id, 11, 2, "P4", 1, 1, 0, "4");

    auto *v = abrir<TfmRMercanciaPorLlegar>(1008);
    ASSERT_TRUE(v);
    clicEn(v, v->dxVistaPreliminar);
    // The dollar lines are converted one by one at the order's own rate: 6 x 40 = 240 and 4 x 40 =
    // 160. With the 100 in pesos the supplier's total is 500. A plain sum of the stored amounts
    // would print 110, which is why that figure must not appear.
    EXPECT_EQ(pares(v, "strNumero", "Total"), QStringList({"1=100.00", "2=240.00", "2=160.00"}));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("TOTAL GENERAL --> 500.00"))) << salida.texto.toStdString();
    EXPECT_FALSE(salida.texto.contains(QStringLiteral("110.00")));
}

TEST_P(Listados, GestionDeComprasVendidoYOrdenadoPorProducto) {
    catalogo();
    // Only P1 gets a sales average. P2 is left without a row so that the listing's blank, not a
    // zero, can be checked for a product that has none.
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosPromedioDeVenta (IdCompania, IdProducto, IdProductoUnidad, "
                                 "Promedio) VALUES (1, 'P1', 'UND', 12)"));
    // The same day the window's two date fields open on, as checked below. The documents dated on
    // it are therefore selected without typing any date, and the one of the day before stays out
    // until the range is widened.
    const QDate hoy(2007, 3, 20);
    datos().cliente(QStringLiteral("C1"), QStringLiteral("Ana"));
    datos().transaccion(cab(4, 1, QStringLiteral("C1"), hoy),
                        {{QStringLiteral("P1"), Dinero(2), Dinero(100), {}, {}, Dinero(200)}});
    datos().transaccion(cab(27, 2, QStringLiteral("C1"), hoy),
                        {{QStringLiteral("P1"), Dinero(3), Dinero(100), {}, {}, Dinero(300)},
                         {QStringLiteral("P2"), Dinero(1), Dinero(50), {}, {}, Dinero(50)}});
    datos().transaccion(cab(4, 3, QStringLiteral("C1"), hoy.addDays(-1)),
                        {{QStringLiteral("P1"), Dinero(7), Dinero(100), {}, {}, Dinero(700)}});
    // The statement has no condition and so has to follow the last transaction. It makes every
    // sold line count in single units, so quantities and units are equal in the figures below.
    vm().ejecutar(QStringLiteral("UPDATE TransaccionesDetalle SET Unidad = 1"));
    const int pedido = datos().orden(cab(12, 4, QStringLiteral("C1"), hoy));
    lineaDeOrden(pedido, 12, 1, "P1", 4, 1, 0, "400");

    auto *v = abrir<TfmRGestionDeCompras>(1006);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Gestión de Compras");
    EXPECT_EQ(v->cmbFechaDesde->date(), hoy);
    EXPECT_EQ(v->cmbFechaHasta->date(), hoy);
    EXPECT_TRUE(v->rbConsolidado->isChecked());
    EXPECT_TRUE(v->ckResumen->isChecked());
    clicEn(v, v->dxVistaPreliminar);
    // The day's documents only: sold units under Unidades, ordered under UnidadesO.
    EXPECT_EQ(columna(v, "SuplidorNombre").value(0), "Suplidor AB1");
    EXPECT_EQ(mensajes.textos(), QStringList{});
    // In the consolidated listing sales and orders are separate rows. P1 has two sales, of 2 and
    // 3, and one order, so its order row shows 0 here and its sales rows show 0 under UnidadesO.
    // The rows tie on the product, hence the sorted comparison.
    EXPECT_EQ(paresOrdenados(v, "IdProducto", "Unidades"), QStringList({"P1=0.00", "P1=2.00", "P1=3.00", "P2=1.00"}));
    EXPECT_EQ(paresOrdenados(v, "IdProducto", "UnidadesO"), QStringList({"P1=0.00", "P1=0.00", "P1=4.00", "P2=0.00"}));
    EXPECT_EQ(paresOrdenados(v, "IdProducto", "Promedio"), QStringList({"P1=12.00", "P1=12.00", "P1=12.00", "P2="}));
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro7")), "Gestión Consolidada (ordenes y Ventas)");
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro8")), "Filtro: Desde 20/03/2007 hasta 20/03/2007");
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("REPORTE - GESTION DE COMPRA / Resumido")));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("VENDIDA")));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("ORDENADA")));
    // The summary must fold P1's three rows into one printed line ending in the 4 ordered and the
    // 2 + 3 = 5 sold. The count of exactly one line also fails if the rows are printed separately.
    EXPECT_TRUE(salida.texto.split(u'\n').filter(QRegularExpression(QStringLiteral("^P1 .* 4 5$"))).size() == 1)
        << "P1's ordered and sold units summed\n"
        << salida.texto.toStdString();

    struct Caso {
        QRadioButton *boton;
        bool resumido;
        const char *tipo, *cantidad, *titulo;
        QStringList filas;
    };
    const Caso casos[] = {
        {v->rbOrdenes,
         false,
         "Gestión por Pedidos (ordenes)",
         "ORDENADA",
         "GESTION DE COMPRA / Detallado",
         {"P1=4.00"}},
        {v->rbVentas,
         true,
         "Gestión por Ventas",
         "VENDIDA",
         "GESTION DE COMPRA / Resumido",
         {"P1=2.00", "P1=3.00", "P2=1.00"}},
    };
    // With a single source chosen, Unidades holds that source's quantities: the 4 ordered for the
    // orders button, the sales for the other. The summary box starts ticked, so the first case
    // clicks it off and the second clicks it on again.
    for (const Caso &c : casos) {
        marcarCasilla(c.boton);
        if (v->ckResumen->isChecked() != c.resumido) marcarCasilla(v->ckResumen);
        clicEn(v, v->dxVistaPreliminar);
        EXPECT_EQ(paresOrdenados(v, "IdProducto", "Unidades"), c.filas) << c.tipo;
        EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro")), QString::fromUtf8(c.tipo));
        EXPECT_EQ(v->etiqueta(QStringLiteral("pplblTipo")), QString::fromUtf8(c.cantidad));
        EXPECT_TRUE(salida.texto.contains(QString::fromUtf8(c.titulo))) << c.tipo;
        EXPECT_TRUE(salida.texto.contains(QString::fromUtf8(c.cantidad))) << c.tipo;
    }
    // A day back takes in the day before; a supplier's name widens the caption.
    escribirEn(v->cmbFechaDesde, QStringLiteral("19/03/2007"));
    escribirEn(v->cmbSuplidorCodigo->editor(), QStringLiteral("AB1"));
    // The code box selects and the name box feeds the caption, so both are filled. The window is
    // still in sales mode from the last case, which leaves the order out; P1's sale of 7 from the
    // day before comes in, and P2 goes because its supplier is ABC.
    escribirEn(v->cmbSuplidorNombre->editor(), QStringLiteral("Suplidor AB1"));
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_EQ(paresOrdenados(v, "IdProducto", "Unidades"), QStringList({"P1=2.00", "P1=3.00", "P1=7.00"}));
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro2")),
              "Filtro: Desde 19/03/2007 hasta 20/03/2007, Suplidor: Suplidor AB1");
}

// The summaries' product footer prints its quantities, and the totals of the ordered and sold
// units, as the quantity columns print them: base units of boxes bought in quarters, no decimals.
TEST_P(Listados, GestionDeComprasSumaLasCantidadesComoSusLineas) {
    catalogo();
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosPromedioDeVenta (IdCompania, IdProducto, IdProductoUnidad, "
                                 "Promedio) VALUES (1, 'P1', 'UND', 1500)"));
    const QDate hoy(2007, 3, 20);
    datos().cliente(QStringLiteral("C1"), QStringLiteral("Ana"));
    // The second line is a quarter of a box of 12, or 3 base units. It is there so that the footer
    // has to add quantities after converting them, since 1,200 + 0.25 would give another figure.
    datos().transaccion(cab(4, 1, QStringLiteral("C1"), hoy),
                        {{QStringLiteral("P1"), Dinero(1200), Dinero(100), {}, {}, Dinero(120000)},
                         {QStringLiteral("P1"), dinero("0.25"), Dinero(1200), {}, {}, Dinero(300)}});
    datos().transaccion(cab(27, 2, QStringLiteral("C1"), hoy),
                        {{QStringLiteral("P1"), Dinero(31), Dinero(100), {}, {}, Dinero(3100)}});
    // The sales need different units per line, so the unit is derived from the quantity: only the
    // 0.25 line is under 1 and gets 12, the others get 1. It must run after both transactions are
    // saved.
    vm().ejecutar(QStringLiteral("UPDATE TransaccionesDetalle SET Unidad = CASE WHEN Cantidad < 1 THEN 12 ELSE 1 END"));
    const int pedido = datos().orden(cab(12, 3, QStringLiteral("C1"), hoy));
    // Written out in full because lineaDeOrden takes whole quantities only. The 2.5 boxes of 12
    // make the 30 units expected as ordered.
    vm().ejecutar(QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                 "IdOrdenDetalle, IdProducto, IdAlmacen, Cantidad, Unidad, rCantidad, Total) VALUES "
                                 "(1, 1, 12, :o, 1, 'P1', '01', 2.5, 12, 0, 3000)"),
                  {{"o", pedido}});

    auto *v = abrir<TfmRGestionDeCompras>(1006);
    ASSERT_TRUE(v);
    // P1: stock 5 - 2 = 3, on order 1 + 1, average 1,500; ordered 30, sold 1,200 + 3 + 31.
    const auto piesDeP1 = [&] { return salida.texto.split(u'\n').filter(QRegularExpression(QStringLiteral("^P1 "))); };
    clicEn(v, v->dxVistaPreliminar);
    // The whole line is compared, so a stray decimal or a missing thousands separator fails it.
    // The sold figure is 1,200 + 3 + 31 = 1,234. The filter returns every line starting with P1,
    // so a second one would fail as well.
    EXPECT_EQ(piesDeP1(), QStringList{QStringLiteral("P1 Nevera 3 2 1,500 30 1,234")}) << salida.texto.toStdString();
    marcarCasilla(v->rbVentas);
    clicEn(v, v->dxVistaPreliminar);
    // Sales mode drops the ordered figure and leaves the rest of the line unchanged. The lambda
    // reads salida.texto when called, so it sees the new preview and not the previous one.
    EXPECT_EQ(piesDeP1(), QStringList{QStringLiteral("P1 Nevera 3 2 1,500 1,234")}) << salida.texto.toStdString();
}

TEST_P(Listados, ElLogSeAbreDesdeElUsuarioUnaVentanaPorClic) {
    datos().cliente(QStringLiteral("C1"), QStringLiteral("Ana"));
    const int nunca = datos().transaccion(cab(4, 1, QStringLiteral("C1")));
    const int cambiada = datos().transaccion(cab(4, 2, QStringLiteral("C1")));
    DatosDeReporte::Cabecera pedido = cab(12, 3, QStringLiteral("C1"));
    const int orden = datos().orden(pedido);
    datos().cxc(cab(6, 4, QStringLiteral("C1")), Dinero(10));
    datos().cxp(cab(10, 5, QStringLiteral("AB1")), Dinero(10));
    const QDateTime creada(QDate(2007, 3, 5), QTime(10, 30));
    // Document 1 gets a modifier at the very moment held in creada and is still expected to show
    // none, while document 2, changed one second later, must show Luis. The pair pins the boundary
    // between a row just created and one really changed.
    vm().ejecutar(QStringLiteral("UPDATE Transacciones SET ModificadoPor = 'Admin', ModificadoEn = :m, NCF = "
                                 "'A010010010100000001' WHERE IdTransaccion = :i"),
                  {{"m", creada}, {"i", nunca}});
    vm().ejecutar(QStringLiteral("UPDATE Transacciones SET ModificadoPor = 'Luis', ModificadoEn = :m WHERE "
                                 "IdTransaccion = :i"),
                  {{"m", creada.addSecs(1)}, {"i", cambiada}});
    vm().ejecutar(QStringLiteral("UPDATE Ordenes SET NCF = 'A010010010100000009' WHERE IdOrden = :i"), {{"i", orden}});

    // The log is reached through the user window, so that window is opened first. Pending events
    // are processed before asking for the active subwindow, and the cast yields null if the active
    // one holds another kind of window.
    principal->AbrirVentana(7);
    QCoreApplication::processEvents();
    auto *usuario = qobject_cast<TfmUsuario *>(principal->Area()->activeSubWindow()->widget());
    ASSERT_TRUE(usuario);
    ASSERT_TRUE(usuario->dxLog);
    EXPECT_EQ(usuario->dxLog->text(), "Log de Transacciones");
    // Looks through the main window's subwindows afresh on each call, so the same lambda serves to
    // count the logs as they open and to confirm at the end that they are gone.
    auto logs = [this] {
        QList<TfmRLog *> r;
        for (QMdiSubWindow *s : principal->Area()->subWindowList())
            if (auto *l = qobject_cast<TfmRLog *>(s->widget())) r << l;
        return r;
    };
    // Each click must add a window instead of bringing the existing log forward, so the count has
    // to equal the number of clicks so far.
    for (int n = 1; n <= 2; ++n) {
        clic(usuario->BrowseMode->widgetForAction(usuario->dxLog));
        QCoreApplication::processEvents();
        EXPECT_EQ(logs().size(), n);
    }
    // Subwindows are listed in order of creation by default, so the last is the newest log. It was
    // opened from a button and not through abrir, so the test attaches its own output recorder
    // before previewing; salida.texto is read from it below.
    TfmRLog *v = logs().last();
    v->salida = &salida;
    EXPECT_EQ(v->windowTitle(), "Log de Transacciones");
    EXPECT_FALSE(v->dxBar->actions().contains(v->dxMisFavoritos));
    EXPECT_EQ(v->cmbFechaDesde->date(), QDate(2007, 3, 1));
    clic(v->SpeedButton1);
    clicEn(v, v->dxVistaPreliminar);
    // The order, number 3, comes after the rest although its number is lower: documents kept with
    // the orders are listed last. The blank after "1=" is the unchanged document described above.
    EXPECT_EQ(pares(v, "Numero", "ModificadoPor"), QStringList({"1=", "2=Luis", "4=", "5=", "3="}));
    EXPECT_EQ(pares(v, "Numero", "NCF"), QStringList({"1=A010010010100000001", "2=", "4=", "5=", "3="}))
        << "an order never shows an NCF";
    // Positions 0 and 1 are documents 1 and 2, as the comparison just above has established. The
    // time of change is blank under the same condition as the name.
    const QStringList modificadas = columna(v, "ModificadoEn");
    EXPECT_TRUE(modificadas[0].isEmpty());
    EXPECT_FALSE(modificadas[1].isEmpty());
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("Modificado Por")));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("Luis")));

    // A number range ignores the dates.
    escribirEn(v->cmbFechaDesde, QStringLiteral("01/01/2008"));
    escribirEn(v->txtDesde, QStringLiteral("2"));
    escribirEn(v->txtHasta, QStringLiteral("4"));
    clicEn(v, v->dxVistaPreliminar);
    // The start date typed above lies after these documents, so rows appear only if the number
    // range replaces the dates. Both ends are included, and the order still comes last.
    EXPECT_EQ(columna(v, "Numero"), QStringList({"2", "4", "3"}));
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro2")), "Filtro: Desde 2 hasta 4");

    // The logs belong to the user window: closing it closes them.
    usuario->parentWidget()->close();
    // Closing only queues the deletion of a window. The first pass delivers what is queued, and
    // the second takes care of deletions queued while the first one ran. After this, usuario and v
    // no longer point to live windows and must not be used.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(logs().isEmpty());
}

// The documents kept with the orders never show an NCF, whatever their row holds.
TEST_P(Listados, ElLogNoMuestraNCFDeLosDocumentosDeOrdenes) {
    datos().cliente(QStringLiteral("C1"), QStringLiteral("Ana"));
    const struct {
        int documento;
        const char *contacto;
    } casos[] = {{12, "C1"}, {15, "C1"}, {16, "C1"}, {11, "AB1"}}; // order, quotation, delivery note, purchase order
    int numero = 0;
    for (const auto &c : casos)
        datos().orden(cab(c.documento, ++numero, QString::fromLatin1(c.contacto)));
    // Every order gets the number, whatever its document, so that a blank in the listing can only
    // come from the log leaving it out. It runs after the inserts because it has no condition to
    // pick rows.
    vm().ejecutar(QStringLiteral("UPDATE Ordenes SET NCF = 'A010010010100000009'"));
    principal->AbrirVentana(7);
    QCoreApplication::processEvents();
    auto *usuario = qobject_cast<TfmUsuario *>(principal->Area()->activeSubWindow()->widget());
    ASSERT_TRUE(usuario);
    clic(usuario->BrowseMode->widgetForAction(usuario->dxLog));
    QCoreApplication::processEvents();
    auto *v = qobject_cast<TfmRLog *>(principal->Area()->activeSubWindow()->widget());
    ASSERT_TRUE(v);
    v->salida = &salida;
    clic(v->SpeedButton1);
    clicEn(v, v->dxVistaPreliminar);
    // One row per document type, sorted since the order is not what is tested here. The printed
    // text is checked as well, because the layout could show a value separately from the listing's
    // column.
    EXPECT_EQ(paresOrdenados(v, "IdDocumento", "NCF"), QStringList({"11=", "12=", "15=", "16="}));
    EXPECT_FALSE(salida.texto.contains(QStringLiteral("A010010010100000009")));
}

TEST_P(Listados, BotonesDeDisenoYFavoritosPorVentana) {
    struct Caso {
        int id;
        int disenos;
    };
    // Each window is paired with the number of layouts it offers. The windows are opened through
    // their common base class, since the buttons checked here belong to it.
    for (const Caso &c :
         {Caso{1202, 2}, Caso{1201, 1}, Caso{1114, 1}, Caso{1007, 1}, Caso{1008, 1}, Caso{1006, 4}, Caso{1203, 3}}) {
        auto *v = abrir<VentanaDeReporte>(c.id);
        ASSERT_TRUE(v) << c.id;
        // The array follows the buttons' own numbering, so index n stands for layout n + 1. A
        // window with 2 layouts must have the first two buttons on its bar and enabled, and the
        // other two both off the bar and disabled.
        QAction *botones[] = {v->dxDesigner, v->dxDesigner2, v->dxDesigner3, v->dxDesigner4};
        for (int n = 0; n < 4; ++n) {
            EXPECT_EQ(v->dxBar->actions().contains(botones[n]), n < c.disenos) << c.id << " " << n;
            EXPECT_EQ(botones[n]->isEnabled(), n < c.disenos) << c.id << " " << n;
        }
        // The favourites button carries the window's own id in its Tag property, so the value has
        // to match the id used to open the window.
        EXPECT_EQ(v->dxMisFavoritos->property("Tag").toInt(), c.id);
        EXPECT_TRUE(v->dxBar->actions().contains(v->dxMisFavoritos));
    }
}

// Documents dated after the day are taken back by the one stock-at-date service; here through the
// window, its criteria, captions, currencies and the count sheet.
TEST_P(Listados, InventarioALaFechaDeshaceLoPosteriorAlDia) {
    catalogo();
    // The dollar rate is chosen to divide evenly: P6's cost of 71 at 35.5 is 2, a figure easy to
    // tell from the unconverted one.
    datos().moneda(QStringLiteral("US"), QStringLiteral("Dolar"), 35.5);
    producto(QStringLiteral("P6"), QStringLiteral("Tostadora"), QString(), "40", "71", {{"01", -1}});
    vm().ejecutar(QStringLiteral("UPDATE Productos SET IdMonedaDeCompra = 'US' WHERE IdProducto = 'P6'"));
    // The names "Principal" and "Segundo" appear in the list and in the captions, so any warehouse
    // already stored under these codes is removed first. Inserting alone could collide with it or
    // leave another name in place.
    for (const auto &[id, nombre] : {std::pair{"01", "Principal"}, {"02", "Segundo"}}) {
        vm().ejecutar(QStringLiteral("DELETE FROM Almacenes WHERE IdCompania = 1 AND IdAlmacen = :a"),
                      {{"a", QString::fromLatin1(id)}});
        vm().ejecutar(QStringLiteral("INSERT INTO Almacenes (IdCompania, IdAlmacen, AlmacenNombre) VALUES (1, :a, :n)"),
                      {{"a", QString::fromLatin1(id)}, {"n", QString::fromLatin1(nombre)}});
    }
    // Taken from the real current date because the window opens on it. A fixed date would stop
    // being later than today as time passes.
    const QDate manana = QDate::currentDate().addDays(1);
    const struct {
        int documento;
        const char *producto, *almacen;
        int cantidad;
        QDate fecha;
    } movimientos[] = {
        {4, "P1", "01", 2, QDate(2008, 3, 20)},  // a sale: back in
        {17, "P2", "01", 3, QDate(2008, 3, 20)}, // an entry adjustment: back out
        {20, "P3", "01", 5, QDate(2008, 3, 20)}, // an unsaleable return: nothing
        {32, "P3", "01", 4, QDate(2008, 3, 20)}, // a warehouse issue: nothing
        {4, "P5", "02", 1, manana},              // after today too
    };
    int numero = 0;
    // The transaction is saved first and its lines are then given warehouse and unit, limited to
    // the document's id because each movement uses its own warehouse. Saving leaves the stock rows
    // as they were: the listing for today still shows P1 with 3.
    for (const auto &m : movimientos) {
        const int id = datos().transaccion(
            cab(m.documento, ++numero, QStringLiteral("C1"), m.fecha),
            {{QString::fromLatin1(m.producto), Dinero(m.cantidad), Dinero(1), {}, {}, Dinero(m.cantidad)}});
        vm().ejecutar(QStringLiteral("UPDATE TransaccionesDetalle SET IdAlmacen = :a, Unidad = 1 WHERE "
                                     "IdTransaccion = :i"),
                      {{"a", QString::fromLatin1(m.almacen)}, {"i", id}});
    }

    auto *v = abrir<TfmRInventarioALaFecha>(1203);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Inventario a la Fecha");
    EXPECT_EQ(v->deDia->date(), QDate::currentDate()) << "the workstation's day";
    // On today's date nothing is taken back, not even what is dated later.
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_EQ(pares(v, "IdProducto", "Existencia"),
              QStringList({"P3=0.00", "P2=4.00", "P1=3.00", "P5=2.00", "P6=-1.00"}));

    // Month and year typed, the day stepped with the arrow keys.
    escribirEn(v->deDia, QStringLiteral("15/03/2008"));
    // Home takes the cursor to the first section of the date, the day. The loop steps up or down
    // from whatever day is shown, and its limit of 31 steps ends it if the keys have no effect, so
    // the assertion after it fails instead of the test hanging.
    pulsar(Qt::Key_Home);
    for (int i = 0; i < 31 && v->deDia->date().day() != 15; ++i)
        pulsar(v->deDia->date().day() < 15 ? Qt::Key_Up : Qt::Key_Down);
    ASSERT_EQ(v->deDia->date(), QDate(2008, 3, 15));
    // Going back to the 15th reverses the later movements on the current stock: P1 is 3 + 2 = 5,
    // P2 is 4 - 3 = 1 and P5 is 2 + 1 = 3. P3 keeps its 0 because its two documents do not move
    // the stock.
    clicEn(v, v->dxVistaPreliminar);
    // By purchase currency, then name.
    EXPECT_EQ(pares(v, "IdProducto", "Existencia"),
              QStringList({"P3=0.00", "P2=1.00", "P1=5.00", "P5=3.00", "P6=-1.00"}));
    EXPECT_EQ(pares(v, "IdProducto", "IdMoneda"), QStringList({"P3=RD", "P2=RD", "P1=RD", "P5=RD", "P6=US"}));
    // Stock at the day times cost: 1 x 20, 5 x 10 and 3 x 8, which make the 94.00 in pesos
    // expected below. P6 is shown in dollars, -1 x 71 / 35.5 = -2, and stays out of that sum.
    EXPECT_EQ(pares(v, "IdProducto", "CMTotalCosto"),
              QStringList({"P3=0.00", "P2=20.00", "P1=50.00", "P5=24.00", "P6=-2.00"}));
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFechaE")), "Al: 15/03/2008");
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("INVENTARIO A LA FECHA")));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("Total Inventario:")));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("94.00"))) << "the RD total at cost";

    // Negative stock stays, zero goes; one warehouse.
    marcarCasilla(v->ckConExistencia);
    // Narrowing to warehouse 01 takes away P1's -2 in the other one, so it becomes 5 + 2 = 7, and
    // removes P5, which has stock only in 02. The date and the stock filter set before remain in
    // force.
    elegirEnLista(*v, v->cmbAlmacen, QStringLiteral("Principal"));
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_EQ(pares(v, "IdProducto", "Existencia"), QStringList({"P2=1.00", "P1=7.00", "P6=-1.00"}));
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFechaE2")), "Al: 15/03/2008, Almacén: Principal");

    struct Caso {
        QMessageBox::StandardButton respuesta;
        QStringList productos;
    };
    // The count sheet asks whether to sort by product code. Yes gives P1, P2, P6; No keeps the
    // window's order, by currency and name, with Estufa before Nevera.
    for (const Caso &c : {Caso{QMessageBox::Yes, {"P1", "P2", "P6"}}, Caso{QMessageBox::No, {"P2", "P1", "P6"}}}) {
        // The shown messages are cleared so that the comparison below sees this round's question
        // alone, and the answer is set before the click because the question appears while the
        // click is being handled.
        mensajes.mostrados.clear();
        mensajes.respuestas = {c.respuesta};
        clic(v->dxBar->widgetForAction(v->dxConteoFisico));
        EXPECT_EQ(mensajes.textos(), QStringList{"Ordenar listado por código de producto?"});
        EXPECT_EQ(columna(v, "IdProducto"), c.productos);
        EXPECT_TRUE(salida.texto.contains(QStringLiteral("CONTEO FISICO")));
        EXPECT_TRUE(salida.texto.contains(QStringLiteral("Inventario a la fecha")));
    }
    // The summary by manufacturer, in the sale currency.
    marcarCasilla(v->ckResumido);
    // This box was on until now, which is why P6 was grouped under US before. The click turns it
    // off, and P6, sold in pesos, moves to the RD group as the next check shows.
    marcarCasilla(v->ckPorMonedaDeCompra);
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_EQ(pares(v, "IdProducto", "IdMoneda"), QStringList({"P2=RD", "P1=RD", "P6=RD"}));
    EXPECT_FALSE(salida.texto.contains(QStringLiteral("Nevera"))) << "lines hidden";
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("Fabricante")));
    // The dollar cost of P6 counts in pesos in the RD group (20 + 70 - 2), never as 71 pesos off it.
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("88.00"))) << salida.texto.toStdString();
    EXPECT_FALSE(salida.texto.contains(QStringLiteral("19.00")));
    // A product sold in dollars with its cost in pesos: its peso sum stays in the peso group, never
    // printed under "US" (88.00 all together, not 68.00 and 20.00).
    vm().ejecutar(QStringLiteral("UPDATE Productos SET IdMoneda = 'US' WHERE IdProducto = 'P2'"));
    clicEn(v, v->dxVistaPreliminar);
    // MonedaCM names the currency of the cost amounts. It must stay RD for P2 even though its sale
    // currency has just become US, so the total remains a single one.
    EXPECT_EQ(columna(v, "MonedaCM"), QStringList({"RD", "RD", "RD"}));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("88.00"))) << salida.texto.toStdString();
    EXPECT_FALSE(salida.texto.contains(QStringLiteral("68.00"))) << salida.texto.toStdString();
    // Without a usable dollar rate the peso totals would leave P6 out: the dollar is named instead.
    vm().ejecutar(QStringLiteral("UPDATE Monedas SET TasaActual = 0 WHERE IdMoneda = 'US'"));
    mensajes.mostrados.clear();
    clicEn(v, v->dxVistaPreliminar);
    // The comparison is with the full list of messages, so exactly one warning may appear, and it
    // must name the currency. A rate of zero counts as no valid rate.
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("La moneda US no tiene una tasa de cambio válida: sus "
                                                            "montos no se pueden convertir a la moneda de la "
                                                            "compañía.")});
}

// A footer of a quantity column prints its fraction: 12.5 kg of stock is 12.5 under the price
// list's currency and the summary by manufacturer of the stock at a day (where the footer is the
// only figure), never 13; the price list's line keeps its whole mask.
TEST_P(Listados, ElPieDeUnaCantidadConservaSuFraccion) {
    producto(QStringLiteral("K1"), QStringLiteral("Arroz"), QStringLiteral("AB1"), "10", "5", {{"01", 0}});
    // The helper takes whole quantities, so K1 is created with 0 and given its 12.5 here.
    vm().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 12.5 WHERE IdProducto = 'K1'"));
    // The warehouse is added only if the company lacks it, so this works whether or not it was
    // already stored and never creates a duplicate.
    vm().ejecutar(QStringLiteral("INSERT INTO Almacenes (IdCompania, IdAlmacen, AlmacenNombre) SELECT 1, '01', "
                                 "'Principal' WHERE NOT EXISTS (SELECT 1 FROM Almacenes WHERE IdCompania = 1 AND "
                                 "IdAlmacen = '01')"));
    auto *precios = abrir<TfmRListadoDePrecio>(1202);
    ASSERT_TRUE(precios);
    clicEn(precios, precios->dxVistaPreliminar);
    const QStringList lineas = salida.texto.split(u'\n');
    // The two figures are rounded differently on the same page: K1's own line prints 13 by its
    // mask, while the footer must print 12.5. The second pattern requires a space or the edge of
    // the line on both sides, so 112.5 or 12.50 would not count as a match.
    EXPECT_EQ(lineas.filter(QRegularExpression(QStringLiteral("^K1 .* 13 "))).size(), 1) << salida.texto.toStdString();
    EXPECT_EQ(lineas.filter(QRegularExpression(QStringLiteral("(^| )12\\.5( |$)"))).size(), 1)
        << salida.texto.toStdString();

    auto *alDia = abrir<TfmRInventarioALaFecha>(1203);
    ASSERT_TRUE(alDia);
    // In summary form the product's line is hidden, so no rounded 13 is expected anywhere and the
    // footer alone has to show 12.5.
    marcarCasilla(alDia->ckResumido);
    clicEn(alDia, alDia->dxVistaPreliminar);
    EXPECT_TRUE(salida.texto.contains(QRegularExpression(QStringLiteral("(^| )12\\.5( |$)"))))
        << salida.texto.toStdString();
    EXPECT_FALSE(salida.texto.contains(QRegularExpression(QStringLiteral("(^| )13( |$)"))))
        << salida.texto.toStdString();
}

// Tests written with TEST_P run only once their suite is instantiated, which is left to this
// macro. The expectations above must therefore hold on each backend, including the sort order and
// the case of column names.
VELMAR_EN_AMBOS_MOTORES(Listados);

} // namespace
