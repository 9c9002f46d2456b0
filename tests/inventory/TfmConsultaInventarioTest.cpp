// The inventory query inside the main window, used with keys and clicks: the first column's
// filter and locate, the basket handed to the sales windows, the movement tab and the statistics
// dialog.
#include "TfmConsultaInventario.h"
#include "../core/ConVentanaPrincipal.h"
#include "CajaCodigo.h"
#include "CodigosConBlancos.h"
#include "ComoPersona.h"
#include "ConjuntoDatos.h"
#include "LetrasQueLocalizan.h"
#include "ListaPaginada.h"
#include "TfmDlgActualizarEstadistica.h"
#include "TfmDlgTrans.h"
#include "TfmDlgTrasOrden.h"
#include "TfmDocumentoVenta.h"
#include "TfmFacturacion.h"
#include "TfmMain.h"
#include "VentanasDocumentosVenta.h"
#include "VentanasFacturacion.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTableWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <array>
#include <functional>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class ConsultaDeInventario : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasFacturacion(registro);
        registrarVentanasDocumentosVenta(registro);
        registrarVentanasInventario(registro);
        auto &c = vm();
        c.ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, "
                                  "'USD', 'Dolar', 0.02)"));
        c.ejecutar(QStringLiteral("INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, Orden) VALUES (1, "
                                  "'Unidad', 1), (1, 'Caja', 2)"));
        // AB1 in one warehouse, AB2 in three, AB3 inactive, AB4 without stock rows, XY1 in dollars.
        c.ejecutar(QStringLiteral(
            "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, IdMoneda, IdMonedaDeCompra, "
            "Precio, FOB, CostoPromedio, ConImpuesto, ConImpuestoIncluido, Activo, ConFactor, IdProductoUnidadDeVenta) "
            "VALUES (1, 'AB1', 'Tuerca', 'Tuerca c', 'RD', 'RD', 100, 30, 40, 0, 0, 1, 0, 'Unidad'), "
            "(1, 'AB2', 'Arandela', 'Arandela c', 'RD', 'RD', 20, 5, 7, 0, 0, 1, 0, 'Unidad'), "
            "(1, 'AB3', 'Perno viejo', 'Perno c', 'RD', 'RD', 9, 2, 3, 0, 0, 0, 0, 'Unidad'), "
            "(1, 'AB4', 'Clavo', 'Clavo c', 'RD', 'RD', 1, 1, 1, 0, 0, 1, 0, 'Unidad'), "
            "(1, 'XY1', 'Motor', 'Motor c', 'USD', 'USD', 100, 50, 60, 0, 0, 1, 0, 'Unidad'), "
            "(1, 'FA1', 'Tela', 'Tela c', 'RD', 'RD', 10, 4, 4, 0, 0, 1, 1, 'Unidad')"));
        c.ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                  "Unidad) SELECT 1, IdProducto, 'Unidad', 1 FROM Productos"));
        c.ejecutar(
            QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia) "
                           "VALUES (1, '01', 'AB1', 5), (1, '01', 'AB2', 1), (1, '02', 'AB2', 2), "
                           "(1, '03', 'AB2', 3), (1, '01', 'AB3', 4), (1, '01', 'XY1', 6), (1, '01', 'FA1', 6)"));
        c.ejecutar(QStringLiteral("INSERT INTO ProductosEquivalencias (IdCompania, IdProducto, IdEquivalencia) VALUES "
                                  "(1, 'AB1', 'AB3'), (1, 'AB1', 'AB4'), (1, 'AB1', 'XY1')"));
        c.ejecutar(QStringLiteral("INSERT INTO ClientesFIncrementos (IdClienteFIncremento, IdCompania, "
                                  "FIncrementoNombre, Activo, Pct) VALUES (1, 1, 'Diez', 1, 10)"));
        c.ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, IdClienteFIncremento) "
                                  "VALUES (1, 'C1', 'Cliente uno', 1)"));
    }
    void SetUp() override {
        ConVentanaPrincipal::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Sesion &s = tdm.Sesion;
        s.IdAlmacen = QStringLiteral("01");
        s.IdTerminoDeVenta = QStringLiteral("CONTADO");
        s.PuedeVerCostos = true;
    }
    TfmConsultaInventario *abrir() {
        principal->AbrirVentana(602);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<TfmConsultaInventario *>(marco->widget()) : nullptr;
    }
    template <class T> T *activa() {
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<T *>(marco->widget()) : nullptr;
    }
    // The grid's rows as "code warehouse", in the order shown.
    static QStringList filas(TfmConsultaInventario *w) {
        QStringList r;
        while (w->qrExistencia->canFetchMore({}))
            w->qrExistencia->fetchMore({});
        for (int f = 0; f < w->qrExistencia->filasLeidas(); ++f)
            r << w->qrExistencia->valor(f, QStringLiteral("IdProducto")).toString() + u' ' +
                     w->qrExistencia->valor(f, QStringLiteral("IdAlmacen")).toString();
        return r;
    }
    void buscar(TfmConsultaInventario *w, const QString &texto) {
        ASSERT_TRUE(activar(*principal));
        reescribir(w->txtBuscar, texto);
        QCoreApplication::processEvents();
    }
    static void teclaF5() {
        pulsar(Qt::Key_F5);
        QCoreApplication::processEvents();
    }
    // Drags the column with caption `titulo` onto the first place, as a person does on the header.
    static void arrastrarAlPrincipio(TfmConsultaInventario *w, const QString &titulo) {
        QHeaderView *h = w->gridExistencia->horizontalHeader();
        int c = -1;
        for (int i = 0; i < h->count(); ++i)
            if (w->qrExistencia->headerData(i, Qt::Horizontal).toString() == titulo) c = i;
        ASSERT_GE(c, 0);
        w->gridExistencia->scrollTo(w->qrExistencia->index(0, c));
        const QPoint desde(h->sectionViewportPosition(c) + h->sectionSize(c) / 2, h->height() / 2);
        const QPoint hasta(2, h->height() / 2);
        QTest::mousePress(h->viewport(), Qt::LeftButton, {}, desde);
        for (int x = desde.x(); x > hasta.x(); x -= 10)
            QTest::mouseMove(h->viewport(), QPoint(x, desde.y()));
        QTest::mouseMove(h->viewport(), hasta);
        QTest::mouseRelease(h->viewport(), Qt::LeftButton, {}, hasta);
        QCoreApplication::processEvents();
    }
};
VELMAR_EN_AMBOS_MOTORES(ConsultaDeInventario);

} // namespace

TEST_P(ConsultaDeInventario, LaPrimeraColumnaDecideQueFiltraF5YSoloListaActivosConExistencia) {
    TfmConsultaInventario *w = abrir();
    ASSERT_TRUE(w);
    // Opening lists every active product with stock rows, by sale name.
    EXPECT_EQ(w->PrimeraColumna(), QStringLiteral("Nombre de venta"));
    EXPECT_EQ(filas(w), (QStringList{"AB2 01", "AB2 02", "AB2 03", "XY1 01", "FA1 01", "AB1 01"}));
    clic(w->ckLeerSeriales);
    ASSERT_EQ(w->PrimeraColumna(), QStringLiteral("Producto"));
    struct Caso {
        const char *texto;
        QStringList filas;
        const char *pie;
    };
    const Caso casos[] = {{"AB", {"AB1 01", "AB2 01", "AB2 02", "AB2 03"}, "Productos = 4"},
                          {"ab2", {"AB2 01", "AB2 02", "AB2 03"}, "Productos = 3"},
                          {"AB3", {}, "Productos = 0"},
                          {"AB4", {}, "Productos = 0"},
                          {"Z", {}, "Productos = 0"}};
    for (const Caso &c : casos) {
        buscar(w, QString::fromLatin1(c.texto));
        teclaF5();
        EXPECT_EQ(filas(w), c.filas) << c.texto;
        EXPECT_EQ(w->lblProductos->text(), QString::fromLatin1(c.pie)) << c.texto;
    }
}

// Typing in the search box moves to the first row that begins with the text, folded as every
// search folds, a character per key: letters SQLite's own folding leaves cased ("ø", "æ"), a
// character from U+E000 up and letters beyond U+FFFF too, with rows on both sides of a page
// boundary. On the column the rows are ordered by (read ahead and halved by code point, then row by
// row) and on another one dragged first, where the first matching row in the grid wins.
TEST_P(ConsultaDeInventario, LocalizarPliegaCadaLetraComoLasBusquedas) {
    for (const FilaQueLocaliza &f : filasQueLocalizan)
        vm().modificar(
            QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, IdMoneda, "
                           "IdMonedaDeCompra, Precio, FOB, CostoPromedio, ConImpuesto, ConImpuestoIncluido, Activo, "
                           "ConFactor, IdProductoUnidadDeVenta) VALUES (1, :p, :v, :c, 'RD', 'RD', 1, 1, 1, 0, 0, 1, "
                           "0, 'Unidad')"),
            {{"p", QString::fromLatin1(f.codigo)},
             {"v", QString::fromUtf8(f.nombre)},
             {"c", QString::fromUtf8(f.otroNombre)}});
    // Enough rows after "＃1 tuerca" that a page ends among them, before "𐐀" and "🔩".
    vm().ejecutar(QStringLiteral(
        "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, IdMoneda, Precio, Activo) WITH "
        "RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 54) SELECT 1, 'PZ' || i, '＃2 pieza ' || "
        "i, '＃2 pieza ' || i, 'RD', 1, 1 FROM n"));
    vm().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia) "
                                 "SELECT 1, '01', IdProducto, 1 FROM Productos WHERE IdProducto LIKE 'L%' OR "
                                 "IdProducto LIKE 'PZ%'"));
    TfmConsultaInventario *w = abrir();
    ASSERT_TRUE(w);
    // Wide enough that the purchase name's column is in view to be dragged first.
    principal->resize(2400, 900);
    principal->Area()->activeSubWindow()->showMaximized();
    QCoreApplication::processEvents();
    const auto codigo = [w] {
        const int f = w->FilaActual();
        return f < 0 ? QString() : w->qrExistencia->valor(f, QStringLiteral("IdProducto")).toString();
    };
    for (const char *primera : {"Nombre de venta", "Nombre de Compra"}) {
        const bool porNombre = QString::fromUtf8(primera) == u"Nombre de venta";
        if (!porNombre) arrastrarAlPrincipio(w, QString::fromUtf8(primera));
        ASSERT_EQ(w->PrimeraColumna(), QString::fromUtf8(primera));
        // The first page only, its last row among the "＃2 pieza" ones.
        if (porNombre) {
            ASSERT_EQ(w->qrExistencia->filasLeidas(), ListaPaginada::FilasPorPagina);
            ASSERT_TRUE(w->qrExistencia->valor(ListaPaginada::FilasPorPagina - 1, QStringLiteral("NombreDeVenta"))
                            .toString()
                            .startsWith(QStringLiteral("＃2 pieza")));
        }
        for (const LetraQueLocaliza &c : letrasQueLocalizan) {
            buscar(w, QString::fromUtf8(c.texto));
            EXPECT_EQ(codigo(), QLatin1String(porNombre ? c.porNombre : c.porOtroNombre)) << primera << " " << c.texto;
        }
        // "ø" finds Øresund; "øz", which no row begins with, leaves the row there.
        buscar(w, QStringLiteral("øz"));
        EXPECT_EQ(codigo(), "L3") << primera;
    }
}

// Products without a purchase name (NULL) stand where the backend orders them: first on SQLite,
// last on PostgreSQL. The rows with a name and those without one each cross a page boundary; the
// locate reads ahead and halves by whether the name is NULL, so it finds its row among them on both
// backends, also among the equivalents listed by Ctrl+E, and on PostgreSQL reads no page past the
// first one that holds a row without a name.
TEST_P(ConsultaDeInventario, LocalizarPorNombreDeCompraPoneLasFilasSinNombreDondeLasOrdenaLaBase) {
    // 48 named "Alfa 10" to "Alfa 57", before "Alfa compra", and 60 without a name: with the
    // fixture's stock rows the first page's last named row comes before "Beta compra", and the 57
    // named rows before the middle of the 117.
    vm().ejecutar(QStringLiteral(
        "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, IdMoneda, Precio, Activo) WITH "
        "RECURSIVE n(i) AS (SELECT 10 UNION ALL SELECT i + 1 FROM n WHERE i < 117) SELECT 1, 'NC' || i, 'Pieza ' || "
        "i, CASE WHEN i <= 57 THEN 'Alfa ' || i END, 'RD', 1, 1 FROM n"));
    vm().ejecutar(QStringLiteral(
        "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, IdMoneda, Precio, Activo) "
        "VALUES (1, 'NCA', 'Venta a', 'Alfa compra', 'RD', 1, 1), (1, 'NCB', 'Venta b', 'Beta compra', 'RD', 1, 1), "
        "(1, 'NCG', 'Venta g', 'Gama compra', 'RD', 1, 1)"));
    vm().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia) "
                                 "SELECT 1, '01', IdProducto, 1 FROM Productos WHERE IdProducto LIKE 'NC%'"));
    // "Gama compra" has every product as its equivalent.
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosEquivalencias (IdCompania, IdProducto, IdEquivalencia) SELECT "
                                 "1, 'NCG', IdProducto FROM Productos"));
    TfmConsultaInventario *w = abrir();
    ASSERT_TRUE(w);
    // Wide enough that the purchase name's column is in view to be dragged first.
    principal->resize(2400, 900);
    principal->Area()->activeSubWindow()->showMaximized();
    QCoreApplication::processEvents();
    arrastrarAlPrincipio(w, QStringLiteral("Nombre de Compra"));
    ASSERT_EQ(w->PrimeraColumna(), QStringLiteral("Nombre de Compra"));
    buscar(w, QString());
    teclaF5();
    ASSERT_EQ(w->qrExistencia->filasLeidas(), ListaPaginada::FilasPorPagina);
    ASSERT_EQ(w->lblProductos->text(), QStringLiteral("Productos = 117"));
    const auto nombre = [w] {
        return w->qrExistencia->valor(w->FilaActual(), QStringLiteral("NombreDeCompra")).toString();
    };
    // Rows in the grid up to the first page that holds a row without a name, none past it.
    const auto noPasaDeLaPrimeraPaginaSinNombre = [w] {
        int f = 0;
        while (f < w->qrExistencia->filasLeidas() &&
               !w->qrExistencia->valor(f, QStringLiteral("NombreDeCompra")).isNull())
            ++f;
        return f < w->qrExistencia->filasLeidas() &&
               w->qrExistencia->filasLeidas() <=
                   (f / ListaPaginada::FilasPorPagina + 1) * ListaPaginada::FilasPorPagina;
    };
    struct Caso {
        const char *texto;
        bool equivalentes;  // Ctrl+E first, from the row where the case before left it
        const char *nombre; // null: the row stays where it was
    };
    const Caso casos[] = {{"be", false, "Beta compra"},
                          {"ga", false, "Gama compra"},
                          {"zz", false, nullptr},
                          {"be", true, "Beta compra"}};
    for (const Caso &c : casos) {
        if (c.equivalentes) {
            pulsar(Qt::Key_E, Qt::ControlModifier);
            QCoreApplication::processEvents();
            // The inactive "Perno c" among them.
            ASSERT_EQ(w->lblProductos->text(), QStringLiteral("Productos = 118")) << c.texto;
        }
        const int antes = w->FilaActual();
        buscar(w, QString::fromLatin1(c.texto));
        if (c.nombre)
            EXPECT_EQ(nombre(), QLatin1String(c.nombre)) << c.texto;
        else
            EXPECT_EQ(w->FilaActual(), antes) << c.texto;
        if (GetParam() == db::Motor::PostgreSQL) EXPECT_TRUE(noPasaDeLaPrimeraPaginaSinNombre()) << c.texto;
    }
}

// More stock rows than a page: the page is there at once and the footer counts every row after
// it; the count of a filter already replaced never overwrites the newer one's.
TEST_P(ConsultaDeInventario, ElPieCuentaMasQueUnaPaginaYUnFiltroNuevoNoTomaLaCuentaDelViejo) {
    // CC11 .. CC30, each in three warehouses.
    vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, IdMoneda, Precio, "
                                 "Activo) WITH RECURSIVE n(i) AS (SELECT 11 UNION ALL SELECT i + 1 FROM n WHERE i < "
                                 "30) SELECT 1, 'CC' || i, 'Cable ' || i, 'RD', 1, 1 FROM n"));
    vm().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia) "
                                 "SELECT 1, A.IdAlmacen, P.IdProducto, 1 FROM Productos P CROSS JOIN (SELECT '01' AS "
                                 "IdAlmacen UNION ALL SELECT '02' UNION ALL SELECT '03') A WHERE P.IdProducto LIKE "
                                 "'CC%'"));
    TfmConsultaInventario *w = abrir();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->lblProductos->text(), QStringLiteral("Productos = 66"));
    clic(w->ckLeerSeriales);
    buscar(w, QStringLiteral("CC"));
    pulsar(Qt::Key_F5);
    EXPECT_EQ(w->qrExistencia->filasLeidas(), ListaPaginada::FilasPorPagina);
    // "CC1" filtered before the events of "CC" run: 9 products.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    teclear(QStringLiteral("CC1"));
    pulsar(Qt::Key_F5);
    QCoreApplication::processEvents();
    EXPECT_EQ(filas(w).size(), 27);
    EXPECT_EQ(w->lblProductos->text(), QStringLiteral("Productos = 27"));
    buscar(w, QStringLiteral("CC"));
    teclaF5();
    EXPECT_EQ(w->lblProductos->text(), QStringLiteral("Productos = 60"));
    EXPECT_EQ(filas(w).size(), 60);
}

TEST_P(ConsultaDeInventario, ConCostoPrimeroFiltrarNoHaceNadaYLaBusquedaAvanzaPorElCosto) {
    TfmConsultaInventario *w = abrir();
    ASSERT_TRUE(w);
    arrastrarAlPrincipio(w, QStringLiteral("Costo"));
    ASSERT_EQ(w->PrimeraColumna(), QStringLiteral("Costo"));
    const QStringList antes = filas(w);
    struct Caso {
        const char *texto, *producto;
    };
    // Costs as shown: AB1 40.00, AB2 7.00, XY1 60.00, FA1 4.00.
    const Caso casos[] = {{"6", "XY1"}, {"40", "AB1"}, {"4", "FA1"}, {"7", "AB2"}, {"60", "XY1"}};
    for (const Caso &c : casos) {
        buscar(w, QString::fromLatin1(c.texto));
        const int f = w->FilaActual();
        ASSERT_GE(f, 0) << c.texto;
        EXPECT_EQ(w->qrExistencia->valor(f, QStringLiteral("IdProducto")).toString(), QLatin1String(c.producto))
            << c.texto;
    }
    teclaF5();
    EXPECT_EQ(filas(w), antes);
    EXPECT_EQ(w->lblProductos->text(), QStringLiteral("Productos = 6"));
}

TEST_P(ConsultaDeInventario, ElIncrementoDelClienteSubeElPrecioYLosEquivalentesSeListanAunInactivos) {
    TfmConsultaInventario *w = abrir();
    ASSERT_TRUE(w);
    clic(w->ckLeerSeriales);
    ASSERT_TRUE(activar(*principal));
    reescribir(w->cmbClienteCodigo, QStringLiteral("C1"));
    buscar(w, QStringLiteral("AB1"));
    teclaF5();
    ASSERT_EQ(filas(w), QStringList{"AB1 01"});
    const int precio = w->qrExistencia->indice(QStringLiteral("Precio"));
    EXPECT_EQ(w->qrExistencia->texto(0, precio), QStringLiteral("110.00"));
    // Without the customer the list price again.
    reescribir(w->cmbClienteCodigo, QString());
    pulsar(Qt::Key_Delete);
    clic(w->btnRefrescar);
    EXPECT_EQ(w->qrExistencia->texto(0, precio), QStringLiteral("100.00"));
    // AB3 is inactive, AB4 has no stock row.
    clic(w->gridExistencia->viewport());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::ControlModifier);
    QCoreApplication::processEvents();
    EXPECT_EQ(filas(w), (QStringList{"AB3 01", "XY1 01"}));
}

TEST_P(ConsultaDeInventario, LaCestaPasaALaVentanaDeVentaConUnaLineaPorFilaYSeVacia) {
    struct Caso {
        const char *boton;
        int idVentana;
    };
    const Caso casos[] = {{"Fact.", 206}, {"Cotizar", 212}, {"P.Vta.", 218}};
    for (const Caso &c : casos) {
        TfmConsultaInventario *w = abrir();
        ASSERT_TRUE(w);
        clic(w->ckLeerSeriales);
        // Bar codes read one after the other: each Enter adds the product read and the focus stays
        // in the search box for the next code.
        buscar(w, QStringLiteral("AB1\n"));
        EXPECT_EQ(QApplication::focusWidget(), w->txtBuscar);
        ASSERT_TRUE(activar(*principal));
        clic(w->txtCantidad);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        teclear(QStringLiteral("3"));
        buscar(w, QStringLiteral("XY1\n"));
        ASSERT_EQ(w->Cesta().size(), 2u) << c.boton;
        EXPECT_EQ(w->gridBuscar2->item(1, 3)->text(), QStringLiteral("5,000.00"));
        QPushButton *b = nullptr;
        for (QPushButton *p : w->findChildren<QPushButton *>())
            if (p->text() == QLatin1String(c.boton)) b = p;
        ASSERT_TRUE(b);
        clic(b);
        QCoreApplication::processEvents();
        EXPECT_FALSE(tdm.ProductosSeleccionados) << c.boton;
        EXPECT_TRUE(w->Cesta().empty()) << c.boton;
        EXPECT_EQ(w->gridBuscar2->rowCount(), 0);
        QWidget *destino = principal->Area()->activeSubWindow()->widget();
        ConjuntoDatos *lineas = nullptr;
        if (auto *f = qobject_cast<TfmFacturacion *>(destino)) lineas = f->qrDetalle;
        if (auto *d = qobject_cast<TfmDocumentoVenta *>(destino)) lineas = d->qrDetalle;
        ASSERT_TRUE(lineas) << c.boton;
        QStringList vistas;
        for (int i = 0; i < lineas->filasLeidas(); ++i) {
            lineas->ir(i);
            vistas << lineas->valor(QStringLiteral("IdProducto")).toString() + u' ' +
                          Dinero::desdeVariant(lineas->valor(QStringLiteral("Cantidad"))).aTexto(0) + u' ' +
                          Dinero::desdeVariant(lineas->valor(QStringLiteral("Valor"))).aTexto(2);
        }
        EXPECT_EQ(vistas, (QStringList{"AB1 1 100.00", "XY1 3 5000.00"})) << c.boton;
        destino->parentWidget()->close();
        w->parentWidget()->close();
        mensajes.respuestas.push_back(QMessageBox::Yes);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The customer box prices and hands on the customer the search hands back, as it stands: "X3 "
// (Beta, 50% more) is not "X3" (Alfa, 10% more), and the invoice the basket goes to is made out to
// Beta; a lone "X4 " (Gamma, no increment) is taken as well. A code typed by hand is read as before
// ("X3") and without case or trailing blanks ("x4").
TEST_P(ConsultaDeInventario, ElClienteEsElQueLaBusquedaDevuelveTalCual) {
    contactosConBlancos(vm());
    vm().ejecutar(QStringLiteral("INSERT INTO ClientesFIncrementos (IdClienteFIncremento, IdCompania, "
                                 "FIncrementoNombre, Activo, Pct) VALUES (2, 1, 'Cincuenta', 1, 50)"));
    vm().ejecutar(QStringLiteral("UPDATE Clientes SET IdClienteFIncremento = CASE IdCliente WHEN 'X3' THEN 1 WHEN "
                                 "'X3 ' THEN 2 END WHERE IdCliente IN ('X3', 'X3 ')"));
    const struct {
        const char *tecleado, *elegido, *codigo, *nombre, *precio;
    } casos[] = {{"X", "Beta", "X3 ", "Beta", "150.00"},
                 {"X", "Gamma", "X4 ", "Gamma", "100.00"},
                 {"X3", nullptr, "X3", "Alfa", "110.00"},
                 {"x4", nullptr, "X4 ", "Gamma", "100.00"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.tecleado) + (c.elegido ? c.elegido : ""));
        TfmConsultaInventario *w = abrir();
        ASSERT_TRUE(w);
        clic(w->ckLeerSeriales);
        ASSERT_TRUE(activar(*principal));
        reescribir(w->cmbClienteCodigo, QString::fromLatin1(c.tecleado));
        if (c.elegido) {
            alDialogo = elegirUnaVez(QString::fromLatin1(c.elegido));
            clic(w->findChild<QPushButton *>(QStringLiteral("btnBuscarClienteCodigo")));
            alDialogo = nullptr;
            EXPECT_EQ(w->cmbClienteCodigo->text(), QString::fromLatin1(c.codigo));
        }
        buscar(w, QStringLiteral("AB1"));
        teclaF5();
        ASSERT_EQ(filas(w), QStringList{"AB1 01"});
        EXPECT_EQ(w->qrExistencia->texto(0, w->qrExistencia->indice(QStringLiteral("Precio"))),
                  QString::fromLatin1(c.precio));
        buscar(w, QStringLiteral("AB1\n"));
        ASSERT_EQ(w->Cesta().size(), 1u);
        QPushButton *factura = nullptr;
        for (QPushButton *p : w->findChildren<QPushButton *>())
            if (p->text() == u"Fact.") factura = p;
        ASSERT_TRUE(factura);
        clic(factura);
        QCoreApplication::processEvents();
        auto *f = activa<TfmFacturacion>();
        ASSERT_TRUE(f);
        EXPECT_EQ(f->qrDatos->valor(QStringLiteral("IdContacto")).toString(), QString::fromLatin1(c.codigo));
        EXPECT_EQ(f->qrDatos->valor(QStringLiteral("ContactoNombre")).toString(), QString::fromLatin1(c.nombre));
        mensajes.respuestas = {QMessageBox::Yes};
        f->parentWidget()->close();
        w->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(ConsultaDeInventario, SinFactorAsignadoOSinDerechoLaCestaSeQuedaYLaBanderaEnFalso) {
    TfmConsultaInventario *w = abrir();
    ASSERT_TRUE(w);
    clic(w->ckLeerSeriales);
    buscar(w, QStringLiteral("FA1\n"));
    ASSERT_EQ(w->Cesta().size(), 1u);
    clic(w->btnFacturar);
    EXPECT_EQ(mensajes.textos(), QStringList{"Existen registro sin la asignación del factor."});
    EXPECT_EQ(w->Cesta().size(), 1u);
    EXPECT_FALSE(tdm.ProductosSeleccionados);

    clic(w->btnRemover);
    buscar(w, QStringLiteral("AB1\n"));
    ASSERT_EQ(w->Cesta().size(), 1u);
    principal->Accion(QStringLiteral("acVentFacturacion"))->setEnabled(false);
    tdm.ProductosSeleccionados = true;
    clic(w->btnFacturar);
    EXPECT_EQ(mensajes.textos().last(), QStringLiteral("Acceso negado."));
    EXPECT_FALSE(tdm.ProductosSeleccionados);
    EXPECT_EQ(w->Cesta().size(), 1u);
    EXPECT_EQ(principal->Area()->activeSubWindow()->widget(), w);
}

TEST_P(ConsultaDeInventario, SinDerechoACostosSusColumnasNoSeVen) {
    for (const bool puede : {true, false}) {
        tdm.Sesion.PuedeVerCostos = puede;
        TfmConsultaInventario *w = abrir();
        ASSERT_TRUE(w);
        QStringList vistas;
        for (int c = 0; c < w->qrExistencia->columnCount(); ++c)
            if (!w->gridExistencia->isColumnHidden(c))
                vistas << w->qrExistencia->headerData(c, Qt::Horizontal).toString();
        for (const char *costo : {"FOB", "Costo", "Moneda de Compra"})
            EXPECT_EQ(vistas.contains(QLatin1String(costo)), puede) << costo;
        EXPECT_TRUE(vistas.contains(QStringLiteral("Precio")));
        w->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(ConsultaDeInventario, LaEstadisticaLlamaAlProcedimientoConNumerosYElMesNoPasaDeDoce) {
    struct Caso {
        const char *ano, *mes;
        int anoLlamado, mesLlamado;
        const char *rechazo = nullptr;
    };
    // "13" stands as typed and is refused as the box is left: the month it showed stays.
    const Caso casos[] = {
        {"2026", "2", 2026, 2},
        {"2026", "13", 2026, QDate::currentDate().month(), "El valor \"13\" no es válido para el campo Mes."}};
    for (const Caso &c : casos) {
        std::vector<std::array<int, 3>> llamadas;
        bool cerrado = false;
        alDialogo = [&](QDialog &d) {
            auto *e = qobject_cast<TfmDlgActualizarEstadistica *>(&d);
            if (!e) return int(QDialog::Rejected);
            e->procedimiento = [&](db::Conexion &, int a, int m, int co) { llamadas.push_back({a, m, co}); };
            return dirigirDialogo(d, [&](QDialog &) {
                reescribir(e->txtAno, QString::fromLatin1(c.ano));
                reescribir(e->txtMes, QString::fromLatin1(c.mes));
                clic(e->btnProcesar);
                cerrado = !e->isVisible() || e->result() == QDialog::Accepted;
            });
        };
        principal->AbrirVentana(18);
        ASSERT_EQ(llamadas.size(), 1u) << c.mes;
        EXPECT_EQ(llamadas[0], (std::array<int, 3>{c.anoLlamado, c.mesLlamado, tdm.Sesion.IdCompania})) << c.mes;
        EXPECT_EQ(mensajes.textos().last(), QStringLiteral("El proceso terminó satisfactoriamente!"));
        if (c.rechazo) EXPECT_TRUE(mensajes.textos().contains(QString::fromUtf8(c.rechazo))) << c.mes;
        EXPECT_TRUE(cerrado);
    }
}

namespace {
// One document of `tipo` with one line of AB1, dated today.
void documento(db::Conexion &c, int sucursal, int tipo, int id, const char *unidad, int factor, int cantidad, int valor,
               const QDateTime &fecha) {
    c.ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, Numero, "
                              "Fecha, Status, IdMoneda, ContactoNombre) VALUES (1, :s, :d, :t, :t, :f, 'A', 'RD', "
                              "'Contacto')"),
               {{"s", sucursal}, {"d", tipo}, {"t", id}, {"f", fecha}});
    c.ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                              "IdTransaccionDetalle, IdProducto, ProductoNombre, IdProductoUnidad, Unidad, Cantidad, "
                              "Valor, Total) VALUES (1, :s, :d, :t, 1, 'AB1', 'Tuerca', :u, :x, :q, :v, :v)"),
               {{"s", sucursal},
                {"d", tipo},
                {"t", id},
                {"u", QString::fromLatin1(unidad)},
                {"x", factor},
                {"q", cantidad},
                {"v", valor}});
}
} // namespace

TEST_P(ConsultaDeInventario, ElMovimientoSumaPorUnidadYLosDetallesSonDeLaSucursal) {
    crearSucursal(1, 2, QStringLiteral("Otra"));
    const QDateTime hoy = tdm.FechaHoraServidor();
    auto &c = vm();
    documento(c, 1, 9, 1, "Caja", 12, 10, 50, hoy);   // receipt of ten boxes
    documento(c, 1, 22, 2, "Caja", 12, 1, 50, hoy);   // one box returned
    documento(c, 1, 17, 3, "Unidad", 1, 2, 0, hoy);   // entry adjustment
    documento(c, 1, 32, 4, "Unidad", 1, 5, 0, hoy);   // warehouse issue: never counted
    documento(c, 1, 4, 5, "Unidad", 1, 3, 100, hoy);  // invoice here
    documento(c, 2, 27, 6, "Unidad", 1, 4, 100, hoy); // sale at the other branch
    documento(c, 1, 27, 7, "Unidad", 1, 1, 100, hoy); // sale here
    TfmConsultaInventario *w = abrir();
    ASSERT_TRUE(w);
    clicEnPestana(*w->paginas, QStringLiteral("Movimiento"));
    reescribir(w->txtProductoCodigo, QStringLiteral("AB1\t"));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->txtProductoNombre->text(), QStringLiteral("Tuerca"));
    QStringList vistas;
    ListaPaginada &m = *w->qrMovimientos;
    for (int f = 0; f < m.filasLeidas(); ++f) {
        QStringList celdas;
        for (const char *col : {"IdProductoUnidad", "Compras", "DevolucionesCompras", "ComprasNetas",
                                "AjusteDeEntradas", "VentasBrutas", "VentasNetas"})
            celdas << m.texto(f, m.indice(QLatin1String(col)));
        vistas << celdas.join(u' ');
    }
    EXPECT_EQ(vistas, (QStringList{"Caja 10 1 9 0 0 0", "Unidad 0 0 0 2 8 8"}));

    // The drill-downs list the session branch's lines of that day.
    struct Caso {
        QPushButton *boton;
        int fila;
        QStringList numeros;
    };
    const Caso casos[] = {{w->btnEntradas, 1, {"3"}}, {w->btnVentas, 1, {"7", "5"}}, {w->btnCompras, 0, {"1"}}};
    for (const Caso &k : casos) {
        QStringList vistos;
        QString titulo;
        alDialogo = [&](QDialog &d) {
            titulo = d.windowTitle();
            if (auto *t = qobject_cast<TfmDlgTrans *>(&d))
                for (QTreeWidgetItemIterator i(t->gridDatos); *i; ++i)
                    if ((*i)->childCount() == 0) vistos << (*i)->text(TfmDlgTrans::Numero);
            return int(QDialog::Accepted);
        };
        clicEnCelda(*w->gridMovimiento, k.fila, 0);
        clic(k.boton);
        EXPECT_EQ(titulo, QStringLiteral("Historial")) << k.boton->text().toStdString();
        vistos.sort();
        QStringList esperados = k.numeros;
        esperados.sort();
        EXPECT_EQ(vistos, esperados) << k.boton->text().toStdString();
    }
}

// The key the product search hands back is the product of the movements: "A102 " (Tenaza) shows its
// own sales, not those of "A102" (Alicate).
TEST_P(ConsultaDeInventario, ElMovimientoEsDelCodigoQueLaBusquedaDevuelveTalCual) {
    auto &c = vm();
    productosConBlancos(c);
    c.ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, Numero, "
                              "Fecha, Status, IdMoneda, ContactoNombre) VALUES (1, 1, 4, 1, 1, :f, 'A', 'RD', "
                              "'Contacto')"),
               {{"f", tdm.FechaHoraServidor()}});
    c.ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                              "IdTransaccionDetalle, IdProducto, ProductoNombre, IdProductoUnidad, Unidad, Cantidad, "
                              "Valor, Total) VALUES (1, 1, 4, 1, 1, 'A102', 'Alicate', 'Unidad', 1, 7, 20, 140), "
                              "(1, 1, 4, 1, 2, 'A102 ', 'Tenaza', 'Unidad', 1, 4, 35, 140)"));
    TfmConsultaInventario *w = abrir();
    ASSERT_TRUE(w);
    clicEnPestana(*w->paginas, QStringLiteral("Movimiento"));
    alDialogo = [](QDialog &d) { return aceptarProducto(d, QStringLiteral("Tenaza")); };
    reescribir(w->txtProductoCodigo, QStringLiteral("A10\t"));
    QCoreApplication::processEvents();
    EXPECT_EQ(w->txtProductoCodigo->text(), QStringLiteral("A102 "));
    EXPECT_EQ(w->txtProductoNombre->text(), QStringLiteral("Tenaza"));
    ListaPaginada &m = *w->qrMovimientos;
    QStringList vistas;
    for (int f = 0; f < m.filasLeidas(); ++f)
        vistas << m.valor(f, QStringLiteral("IdProducto")).toString() + u'|' +
                      m.texto(f, m.indice(QStringLiteral("VentasBrutas")));
    EXPECT_EQ(vistas, QStringList{"A102 |4"});
}

// "TrasOrden" shows the open purchase orders of the product of the current row.
TEST_P(ConsultaDeInventario, TrasOrdenMuestraLasOrdenesAbiertasDelProductoDeLaFila) {
    vm().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, IdMoneda, Tasa, "
                                 "Fecha, Numero, IdContacto, ContactoNombre, TotalGeneral, Status) VALUES (1, 1, 11, "
                                 "1, 'RD', 1, :f, 701, 'S1', 'Suplidor', 50, 'A')"),
                  {{"f", QDateTime(QDate::currentDate(), QTime(8, 0))}});
    vm().ejecutar(QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                 "IdOrdenDetalle, IdAlmacen, IdProducto, ProductoNombre, Cantidad, Unidad, "
                                 "IdProductoUnidad, Valor, Total, IdMoneda) VALUES (1, 1, 11, 1, 1, '01', 'XY1', "
                                 "'Motor', 4, 1, 'Unidad', 10, 40, 'RD')"));
    TfmConsultaInventario *w = abrir();
    ASSERT_TRUE(w);
    const QStringList todas = filas(w);
    const int fila = int(todas.indexOf(QStringLiteral("XY1 01")));
    ASSERT_GE(fila, 0);
    clicEnCelda(*w->gridExistencia, fila, 0);
    QString producto;
    int ordenes = -1;
    alDialogo = [&](QDialog &d) {
        if (auto *t = qobject_cast<TfmDlgTrasOrden *>(&d)) {
            producto = t->lblProducto->text();
            ordenes = t->lista->rowCount();
        }
        return int(QDialog::Rejected);
    };
    ASSERT_TRUE(activar(*principal));
    clic(w->btnTrasOrden);
    EXPECT_EQ(producto, QStringLiteral("XY1  Motor"));
    EXPECT_EQ(ordenes, 1);
}

// "Clasificar" shows the rows in a tree by class, "Categorizar" by class then category, and
// pressing the same button again brings the plain grid back.
TEST_P(ConsultaDeInventario, ClasificarYCategorizarAgrupanLasFilasEnUnArbol) {
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosClases (IdCompania, IdProductoClase, ProductoClaseNombre) "
                                 "VALUES (1, 1, 'Ferreteria'), (1, 2, 'Motores')"));
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosCategorias (IdCompania, IdProductoClase, IdProductoCategoria, "
                                 "ProductoCategoriaNombre) VALUES (1, 1, 1, 'Tuercas'), (1, 1, 2, 'Arandelas'), "
                                 "(1, 2, 1, 'Electricos')"));
    vm().ejecutar(QStringLiteral("UPDATE Productos SET IdProductoClase = 1, IdProductoCategoria = CASE WHEN IdProducto "
                                 "= 'AB2' THEN 2 ELSE 1 END WHERE IdProducto IN ('AB1', 'AB2')"));
    vm().ejecutar(
        QStringLiteral("UPDATE Productos SET IdProductoClase = 2, IdProductoCategoria = 1 WHERE IdProducto IN "
                       "('XY1', 'FA1')"));
    TfmConsultaInventario *w = abrir();
    ASSERT_TRUE(w);
    ASSERT_TRUE(activar(*principal));
    // Each group as "name: rows", its sub-groups in brackets, sorted so the order of rows does not matter.
    const auto arbol = [w] {
        std::function<QString(const QModelIndex &)> texto = [&](const QModelIndex &padre) {
            QStringList hijos;
            const QAbstractItemModel *m = w->arbolExistencia->model();
            for (int f = 0; f < m->rowCount(padre); ++f) {
                const QModelIndex i = m->index(f, 0, padre);
                if (!m->hasChildren(i)) continue;
                const QString dentro = texto(i);
                hijos << m->data(i).toString() + u':' + QString::number(m->rowCount(i)) +
                             (dentro.isEmpty() ? QString() : u'[' + dentro + u']');
            }
            hijos.sort();
            return hijos.join(u' ');
        };
        return texto({});
    };
    const struct {
        QPushButton *boton;
        bool arbolVisible;
        const char *grupos;
    } pasos[] = {{w->btnClasificar, true, "Ferreteria:4 Motores:2"},
                 {w->btnCategorizar, true, "Ferreteria:2[Arandelas:3 Tuercas:1] Motores:1[Electricos:2]"},
                 {w->btnCategorizar, false, ""}};
    for (const auto &p : pasos) {
        SCOPED_TRACE(p.grupos);
        QTest::mouseClick(p.boton, Qt::LeftButton);
        QCoreApplication::processEvents();
        EXPECT_EQ(w->arbolExistencia->isVisible(), p.arbolVisible);
        EXPECT_EQ(w->gridExistencia->isVisible(), !p.arbolVisible);
        if (p.arbolVisible) { EXPECT_EQ(arbol(), QString::fromLatin1(p.grupos)); }
    }
}
