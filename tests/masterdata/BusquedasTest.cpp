// The product, supplier and batch searches on the real dialogs, on both backends: which rows
// each mode lists, what "Filtrar" and the equivalents list, and what OK hands back.
#include "ConDataModule.h"
#include "MensajesDePrueba.h"
#include "TfmDlgBuscarProducto.h"
#include "TfmDlgBuscarSuplidor.h"
#include "TfmDlgBuscarTLote.h"
#include "TfmDlgFactores.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QTreeView>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class Busquedas : public ConDataModule {
protected:
    // An empty padre is stored as NULL, so the product has no parent rather than a parent with an
    // empty code. Class 1 is fixed for all products, which is why SetUp inserts that class first.
    // Weight, volume and description are what the detail boxes are later compared with.
    void producto(const QString &id, const QString &venta, int activo = 1, const QString &padre = {}) {
        vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeCompra, NombreDeVenta, "
                                     "Precio, CostoPromedio, Activo, IdProductoPadre, Peso, PesoUnidad, Volumen, "
                                     "IdProductoClase, Descripcion) VALUES (1, :i, :c, :v, 100, 60, :a, :p, 2.5, "
                                     "'KG', 3, 1, :d)"),
                      {{"i", id},
                       {"c", QStringLiteral("Compra ") + venta},
                       {"v", venta},
                       {"a", activo},
                       {"p", padre.isEmpty() ? QVariant() : QVariant(padre)},
                       {"d", QStringLiteral("Descripción de ") + venta}});
    }
    // The searches list a product once per warehouse, so for an active product each call here adds
    // one line to the expected lists.
    void existencia(const QString &almacen, const QString &id, int cantidad) {
        vm().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                     "Existencia) VALUES (1, :a, :i, :e)"),
                      {{"a", almacen}, {"i", id}, {"e", cantidad}});
    }
    void SetUp() override {
        ConDataModule::SetUp();
        // A skip or fatal failure in the base SetUp returns from that function alone, so it has to
        // be asked for here; otherwise the inserts below would run without a usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        // With costs allowed, a Costo column found hidden later is hidden by the search mode and
        // not for lack of this permission.
        tdm.Sesion.PuedeVerCostos = true;
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosClases (IdCompania, IdProductoClase, ProductoClaseNombre) "
                                     "VALUES (1, 1, 'Ferretería')"));
        producto(QStringLiteral("A100"), QStringLiteral("Martillo"));
        producto(QStringLiteral("A101"), QStringLiteral("Clavos"));
        producto(QStringLiteral("A102"), QStringLiteral("Alicate"));
        producto(QStringLiteral("A200"), QStringLiteral("Sin existencia")); // no stock row
        producto(QStringLiteral("A300"), QStringLiteral("Inactivo"), 0);    // inactive
        // Twelve stock rows, nine of them for active products: three codes in three warehouses.
        // Warehouse 02 holds 15 and the others 7, so a search on the quantity can tell them apart.
        // A300 has stock as well, which leaves its Activo value of 0 as the reason it is missing
        // from a list.
        for (const char *a : {"01", "012", "02"})
            for (const char *p : {"A100", "A101", "A102", "A300"})
                existencia(QString::fromLatin1(a), QString::fromLatin1(p), QByteArray(a) == "02" ? 15 : 7);
    }
    // The list's rows as "code/warehouse", in order.
    // The list's rows as "first/second", in order, every page read.
    static QStringList filas(const DialogoBusqueda &d, const char *primera = "IdProducto",
                             const char *segunda = "IdAlmacen") {
        QStringList r;
        // filasLeidas counts just the rows fetched so far, so the remaining pages are pulled in
        // before the loop; otherwise a long list would be compared by its first page.
        while (d.lista->canFetchMore({}))
            d.lista->fetchMore({});
        for (int i = 0; i < d.lista->filasLeidas(); ++i)
            r << d.lista->valor(i, QString::fromLatin1(primera)).toString() + u'/' +
                     d.lista->valor(i, QString::fromLatin1(segunda)).toString();
        return r;
    }
    // A fresh one per test, as gtest builds a new fixture each time. The hooks capture the test's
    // locals by reference, so no dialog may run after the test body has ended.
    MensajesDePrueba mensajes;
};

TEST_P(Busquedas, SoloProductosActivosConExistenciaYElPrefijoDelAlmacen) {
    TfmDlgBuscarProducto d(tdm);
    QStringList vistas;
    // Reads the rows while the dialog is up and then answers as Cancel would. The hook stays in
    // place, so the next calls to Buscar refill vistas through it.
    mensajes.alEjecutar = [&](QDialog &) {
        vistas = filas(d);
        return int(QDialog::Rejected);
    };
    // An inactive product is never listed, not even by its exact code.
    d.Buscar(0, QStringLiteral("A300"), true, {}, false, QStringLiteral("V"), {});
    EXPECT_TRUE(vistas.isEmpty());
    // The fifth argument asks for one row per product instead of one per warehouse. A200 is
    // active, yet it stays out even in that form because it has no stock row.
    d.Buscar(0, QStringLiteral("A200"), true, {}, true, {}, {});
    EXPECT_TRUE(vistas.isEmpty()) << "a product without stock rows";
    // The default warehouse 01 is a prefix: 01 and 012, never 02.
    d.Buscar(0, QStringLiteral("a10"), true, QStringLiteral("01"), false, QStringLiteral("V"), {});
    EXPECT_EQ(vistas, (QStringList{"A100/01", "A100/012", "A101/01", "A101/012", "A102/01", "A102/012"}));
    EXPECT_EQ(d.primeraColumna(), QStringLiteral("IdProducto"));
    EXPECT_FALSE(d.columnaVisible(QStringLiteral("NombreDeCompra")));
    EXPECT_FALSE(d.columnaVisible(QStringLiteral("Costo")));
    // "Filtrar" queries again in every warehouse.
    mensajes.alEjecutar = [&](QDialog &) {
        d.txtBuscar->setText(QStringLiteral("A101"));
        d.btnFiltrar->click();
        vistas = filas(d);
        return int(QDialog::Rejected);
    };
    // The search still starts limited to 01, but the expected list has A101 in 02 as well: the
    // button drops the warehouse the dialog was opened with.
    d.Buscar(0, QStringLiteral("A10"), true, QStringLiteral("01"), false, QStringLiteral("V"), {});
    EXPECT_EQ(vistas, (QStringList{"A101/01", "A101/012", "A101/02"}));
    // One row per product without warehouse, by sale name, name column first.
    mensajes.alEjecutar = [&](QDialog &) {
        vistas = filas(d);
        return int(QDialog::Rejected);
    };
    mensajes.alEjecutar = [&](QDialog &) {
        vistas = filas(d, "NombreDeVenta");
        return int(QDialog::Rejected);
    };
    // Mode 2 searches by name, so "cla" finds Clavos. Its three stock rows collapse into one with
    // an empty warehouse, hence "Clavos/" with nothing after the slash.
    d.Buscar(2, QStringLiteral("cla"), true, {}, true, {}, {});
    EXPECT_EQ(vistas, QStringList{"Clavos/"});
    EXPECT_EQ(d.primeraColumna(), QStringLiteral("NombreDeVenta"));
    EXPECT_FALSE(d.columnaVisible(QStringLiteral("Existencia")));
}

TEST_P(Busquedas, LeeSoloLaPaginaQueSeMuestra) {
    // The recursive query makes 70 active products, N101 to N170, since the code is 100 + i for i
    // from 1 to 70.
    vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, Activo) WITH "
                                 "RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 70) SELECT 1, "
                                 "'N' || (100 + i), 'Nuevo', 1 FROM n"));
    // No quantity is given, so these products are listed because a stock row exists, not because
    // of an amount typed here.
    vm().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto) SELECT 1, "
                                 "'01', IdProducto FROM Productos WHERE IdProducto LIKE 'N%'"));
    TfmDlgBuscarProducto d(tdm);
    int leidas = 0;
    mensajes.alEjecutar = [&](QDialog &) {
        // Read inside the hook, before anything scrolls or fetches, so it holds what opening the
        // dialog alone has loaded.
        leidas = d.lista->filasLeidas();
        return int(QDialog::Rejected);
    };
    d.Buscar(0, QStringLiteral("n"), true, {}, false, {}, {});
    EXPECT_EQ(leidas, ListaPaginada::FilasPorPagina);
    // The dialog's run is over here, but d still owns its list, and filas can go on fetching from
    // it until the 70 rows are in.
    EXPECT_EQ(filas(d).size(), 70) << "the other pages as the grid scrolls";
}

TEST_P(Busquedas, OkDevuelveElProductoYSuAlmacenYElDetalle) {
    TfmDlgBuscarProducto d(tdm);
    mensajes.alEjecutar = [&](QDialog &) {
        // A100 is listed in 01, 012 and 02, so row 1 is warehouse 012. Choosing a row other than
        // the first shows that OK follows the selection. Moving the current row is also what fills
        // the two detail boxes checked next.
        d.dxGrid->setCurrentIndex(d.lista->index(1, 0));
        EXPECT_EQ(d.memDescripcion->toPlainText(), QStringLiteral("Descripción de Martillo"));
        EXPECT_EQ(d.memPeso->toPlainText(), QStringLiteral("PESO: 2.5 KG, VOL.: 3"));
        d.bbOK->click();
        return d.result();
    };
    // What the hook returns comes back as the result of Buscar, so this also checks that OK closed
    // the dialog as accepted.
    EXPECT_EQ(d.Buscar(0, QStringLiteral("A100"), true, {}, false, QStringLiteral("C"), {}), QDialog::Accepted);
    EXPECT_EQ(d.IdProducto, QStringLiteral("A100"));
    EXPECT_EQ(d.IdAlmacen, QStringLiteral("012"));
    // OK on an empty list leaves both results empty; "Cancel" too.
    mensajes.alEjecutar = [&](QDialog &) {
        d.bbOK->click();
        return d.result();
    };
    // The same dialog still held A100 and 012 from the search before, so empty results here show
    // that a new search does not hand back the previous choice.
    d.Buscar(0, QStringLiteral("ZZ"), true, {}, false, {}, {});
    EXPECT_TRUE(d.IdProducto.isEmpty() && d.IdAlmacen.isEmpty());
    mensajes.alEjecutar = [&](QDialog &) {
        d.bbCancel->click();
        return d.result();
    };
    d.Buscar(0, QStringLiteral("A100"), true, {}, false, {}, {});
    EXPECT_TRUE(d.IdProducto.isEmpty());
}

TEST_P(Busquedas, EscribirLocalizaYLasFlechasCopianLaPrimeraColumna) {
    TfmDlgBuscarProducto d(tdm);
    mensajes.alEjecutar = [&](QDialog &) {
        d.txtBuscar->clear();
        // Sorted by name, the list is three rows of Alicate (0 to 2), three of Clavos (3 to 5) and
        // three of Martillo. Typing "cl" therefore lands on row 3, Down goes to row 4, which is
        // Clavos again, and Up returns to row 3.
        QTest::keyClicks(d.txtBuscar, QStringLiteral("cl"));
        EXPECT_EQ(d.lista->valor(d.filaActual(), QStringLiteral("NombreDeVenta")).toString(), "Clavos");
        QTest::keyClick(d.txtBuscar, Qt::Key_Down);
        EXPECT_EQ(d.txtBuscar->text(), QStringLiteral("Clavos")) << "the next row is Clavos in 012";
        QTest::keyClick(d.txtBuscar, Qt::Key_Up);
        EXPECT_EQ(d.filaActual(), 3);
        return int(QDialog::Rejected);
    };
    d.Buscar(2, {}, true, {}, false, QStringLiteral("V"), {});
}

TEST_P(Busquedas, ConLaExistenciaAlFrenteFiltrarBuscaSuTexto) {
    TfmDlgBuscarProducto d(tdm);
    QStringList vistas;
    mensajes.alEjecutar = [&](QDialog &) {
        // The column in front decides what the typed text is compared with. With Existencia there,
        // "1" matches the 15 held in warehouse 02 and not the 7 of the others, which leaves one
        // row for each active product.
        d.moverAlFrente(QStringLiteral("Existencia"));
        d.txtBuscar->setText(QStringLiteral("1"));
        // The key goes to the dialog itself and not to the text box, so F5 has to work as a
        // shortcut for the filter.
        QTest::keyClick(&d, Qt::Key_F5);
        vistas = filas(d);
        return int(QDialog::Rejected);
    };
    d.Buscar(0, QStringLiteral("A1"), true, {}, false, {}, {});
    EXPECT_EQ(vistas, (QStringList{"A100/02", "A101/02", "A102/02"}));
}

TEST_P(Busquedas, EquivalentesEnLugarDelProducto) {
    // A300 is recorded as an equivalent too, but it is inactive and must be missing from the
    // result.
    for (const char *e : {"A101", "A102", "A300"})
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosEquivalencias (IdCompania, IdProducto, IdEquivalencia) "
                                     "VALUES (1, 'A100', :e)"),
                      {{"e", QString::fromLatin1(e)}});
    TfmDlgBuscarProducto d(tdm);
    QStringList vistas;
    mensajes.alEjecutar = [&](QDialog &) {
        vistas = filas(d);
        return int(QDialog::Rejected);
    };
    // "VE" lists the equivalents of A100 in place of A100. The expected rows include warehouse 02
    // although "01" is passed, so the warehouse prefix does not narrow equivalents.
    d.Buscar(0, QStringLiteral("A100"), true, QStringLiteral("01"), false, QStringLiteral("VE"), {});
    EXPECT_EQ(vistas, (QStringList{"A101/01", "A101/012", "A101/02", "A102/01", "A102/012", "A102/02"}));
    // Ctrl+E on a product without equivalents empties the list.
    mensajes.alEjecutar = [&](QDialog &) {
        QTest::keyClick(&d, Qt::Key_E, Qt::ControlModifier);
        vistas = filas(d);
        return int(QDialog::Rejected);
    };
    // A101 is an equivalent of A100, but the link is stored in one direction, so asking from A101
    // finds nothing.
    d.Buscar(0, QStringLiteral("A101"), true, {}, false, QStringLiteral("V"), {});
    EXPECT_TRUE(vistas.isEmpty());
}

TEST_P(Busquedas, FactorMuestraLosFactoresDelProductoParaElCliente) {
    vm().ejecutar(QStringLiteral("INSERT INTO Factores (IdCompania, TipoOrigen, IdOrigen, IdProductoClase, Factor) "
                                 "VALUES (1, 'Producto', 'A101', 1, 2)"));
    TfmDlgBuscarProducto d(tdm);
    QString origen;
    mensajes.alEjecutar = [&](QDialog &dialogo) {
        // The hook is entered twice: first for the search, then, from inside it, for the factors
        // dialog that Ctrl+F opens. The cast tells the two apart; without this branch the inner
        // call would be handled as if it were the search again.
        if (auto *factores = qobject_cast<TfmDlgFactores *>(&dialogo)) {
            origen = factores->lblOrigen->text();
            return int(QDialog::Rejected);
        }
        d.dxGrid->setCurrentIndex(d.lista->index(0, 0));
        QTest::keyClick(d.txtBuscar, Qt::Key_F, Qt::ControlModifier);
        return int(QDialog::Rejected);
    };
    d.Buscar(0, QStringLiteral("A101"), true, {}, false, QStringLiteral("V"), QStringLiteral("C9"));
    // The label joins the code and the sale name of the selected row. An empty origen would mean
    // that the factors dialog did not open.
    EXPECT_EQ(origen, QStringLiteral("A101 Clavos"));
}

TEST_P(Busquedas, DevuelveLaClaveGuardadaConSusBlancos) {
    // "A102 " was stored beside "A102" before codes were trimmed: two products.
    producto(QStringLiteral("A102 "), QStringLiteral("Tenaza"));
    existencia(QStringLiteral("01"), QStringLiteral("A102 "), 3);
    TfmDlgBuscarProducto d(tdm);
    mensajes.alEjecutar = [&](QDialog &) {
        // Shown so that the grid has a real layout: the click below is aimed at a pixel from
        // visualRect and must land on the cell.
        d.show();
        int fila = -1;
        // The new product may lie beyond the first page, and a row that has not been fetched can
        // be neither found nor clicked.
        while (d.lista->canFetchMore({}))
            d.lista->fetchMore({});
        for (int i = 0; i < d.lista->filasLeidas() && fila < 0; ++i)
            if (d.lista->valor(i, QStringLiteral("NombreDeVenta")).toString() == u"Tenaza") fila = i;
        // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and would not
        // compile in a lambda that returns an int.
        EXPECT_GE(fila, 0);
        const QModelIndex celda = d.dxGrid->model()->index(fila, 0);
        d.dxGrid->scrollTo(celda);
        QTest::mouseClick(d.dxGrid->viewport(), Qt::LeftButton, {}, d.dxGrid->visualRect(celda).center());
        QTest::mouseClick(d.bbOK, Qt::LeftButton);
        return d.result();
    };
    EXPECT_EQ(d.Buscar(0, QStringLiteral("A102"), true, {}, false, {}, {}), QDialog::Accepted);
    // The trailing blank has to survive the whole way from grid to result. Trimmed, the code would
    // name the other product, A102, which is Alicate and not Tenaza.
    EXPECT_EQ(d.IdProducto, QStringLiteral("A102 "));
}

TEST_P(Busquedas, ArbolSangraLosSubproductosYOkQuitaLosBlancos) {
    producto(QStringLiteral("A100-1"), QStringLiteral("Mango de martillo"), 1, QStringLiteral("A100"));
    existencia(QStringLiteral("01"), QStringLiteral("A100-1"), 1);
    // Set before the dialog is built and searched, so that it opens as a tree, with the search
    // panel hidden.
    tdm.Sesion.VerProductosEnArbol = true;
    TfmDlgBuscarProducto d(tdm);
    QStringList codigos;
    mensajes.alEjecutar = [&](QDialog &) {
        EXPECT_TRUE(d.pnlBuscar->isHidden());
        // The tree has three levels: class, category, products. The seeded products name no
        // category, yet a category node still stands between the class and them.
        const QModelIndex clase = d.dxArbol->model()->index(0, 0);
        const QModelIndex categoria = d.dxArbol->model()->index(0, 0, clase);
        for (int i = 0; i < d.dxArbol->model()->rowCount(categoria); ++i)
            codigos << d.dxArbol->model()->index(i, 0, categoria).data().toString();
        // Row 3 is the subproduct, after the three warehouse rows of A100. Column 1 is chosen on
        // purpose: OK must take the code from the row, whichever cell is current.
        d.dxArbol->setCurrentIndex(d.dxArbol->model()->index(3, 1, categoria));
        d.bbOK->click();
        return d.result();
    };
    d.Buscar(0, QStringLiteral("A100"), true, {}, false, {}, {});
    // The child's five leading blanks are indentation made for display. They show in the cell, but
    // the result below must be the bare code.
    EXPECT_EQ(codigos, (QStringList{"A100", "A100", "A100", "     A100-1"}));
    EXPECT_EQ(d.IdProducto, QStringLiteral("A100-1"));
    EXPECT_EQ(d.IdAlmacen, QStringLiteral("01"));
}

TEST_P(Busquedas, ArbolSinAgruparDevuelveElProductoElegido) {
    tdm.Sesion.VerProductosEnArbol = true;
    TfmDlgBuscarProducto d(tdm);
    mensajes.alEjecutar = [&](QDialog &) {
        d.show();
        QTest::mouseClick(d.btnAgrupar, Qt::LeftButton);
        // Taken after the click, since ungrouping may rebuild the model and would leave earlier
        // indexes stale. Products are now top-level rows, so the loop needs no parent index.
        QAbstractItemModel *m = d.dxArbol->model();
        // Ungrouped: the products themselves, the chosen one far from the first.
        QModelIndex elegido;
        for (int i = 0; i < m->rowCount() && !elegido.isValid(); ++i)
            if (m->index(i, 0).data().toString() == u"A102") elegido = m->index(i, 0);
        EXPECT_TRUE(elegido.isValid() && elegido.row() > 0);
        d.dxArbol->scrollTo(elegido);
        QTest::mouseClick(d.dxArbol->viewport(), Qt::LeftButton, {}, d.dxArbol->visualRect(elegido).center());
        QTest::mouseClick(d.bbOK, Qt::LeftButton);
        return d.result();
    };
    EXPECT_EQ(d.Buscar(0, QStringLiteral("A1"), true, {}, false, {}, {}), QDialog::Accepted);
    EXPECT_EQ(d.IdProducto, QStringLiteral("A102"));
}

TEST_P(Busquedas, ClasificarAgrupaPorClase) {
    TfmDlgBuscarProducto d(tdm);
    // They start at -1 so that a hook that did not run cannot pass for an empty tree.
    int grupos = -1, hijos = -1;
    mensajes.alEjecutar = [&](QDialog &) {
        d.btnClasificar->click();
        grupos = d.dxArbol->model()->rowCount();
        hijos = d.dxArbol->model()->rowCount(d.dxArbol->model()->index(0, 0));
        // The second click undoes the first: the tree must be hidden again.
        d.btnClasificar->click();
        EXPECT_TRUE(d.dxArbol->isHidden());
        return int(QDialog::Rejected);
    };
    d.Buscar(0, {}, true, {}, false, {}, {});
    EXPECT_EQ(grupos, 1);
    // Nine stock rows hang directly from the single class: three active products in three
    // warehouses. A200 has no stock and A300 is inactive.
    EXPECT_EQ(hijos, 9);
}

TEST_P(Busquedas, SuplidoresSoloEmbarcadoresTambienAlFiltrar) {
    // The three share RNC '1', so filtering by it would bring back S2, which is no shipper, if the
    // button lost the shippers-only condition.
    for (const auto &[id, nombre, embarcador] :
         {std::tuple{"S1", "Naviera Caribe", 1}, {"S2", "Nacional", 0}, {"S3", "Navieros", 1}})
        vm().ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, "
                                     "EsEmbarcador, RNC) VALUES (1, :i, :n, 'LOCAL', :e, '1')"),
                      {{"i", id}, {"n", nombre}, {"e", embarcador}});
    TfmDlgBuscarSuplidor d(tdm);
    QStringList vistas, filtradas;
    mensajes.alEjecutar = [&](QDialog &) {
        vistas = filas(d, "SuplidorNombre", "RNC");
        d.moverAlFrente(QStringLiteral("RNC"));
        d.txtBuscar->setText(QStringLiteral("1"));
        d.btnFiltrar->click();
        filtradas = filas(d, "IdSuplidor", "RNC");
        // Row 1 of the filtered list is S3, so the supplier handed back must come from the list as
        // it stands after filtering.
        d.dxGrid->setCurrentIndex(d.lista->index(1, 0));
        d.bbOK->click();
        return d.result();
    };
    d.Buscar(1, QStringLiteral("na"), true, true);
    EXPECT_EQ(vistas, (QStringList{"Naviera Caribe/1", "Navieros/1"}));
    EXPECT_EQ(filtradas, (QStringList{"S1/1", "S3/1"}));
    EXPECT_EQ(d.IdSuplidor, QStringLiteral("S3"));
    // The same hook runs again with the restriction off; "S" matches S1, S2 and S3, so vistas now
    // has three rows.
    d.Buscar(0, QStringLiteral("S"), true, false);
    EXPECT_EQ(vistas.size(), 3);
}

TEST_P(Busquedas, LotesDelDiaConElNumeroMayorPrimero) {
    for (const auto &[lote, fecha, ref] : {std::tuple{7, QDate(2026, 3, 9), "Mañana"},
                                           {8, QDate(2026, 3, 9), "Tarde"},
                                           {9, QDate(2026, 3, 10), "Otro día"}})
        vm().ejecutar(
            QStringLiteral("INSERT INTO TLotes (IdCompania, TLote, Fecha, Referencia) VALUES (1, :l, :f, :r)"),
            {{"l", lote}, {"f", fecha}, {"r", ref}});
    TfmDlgBuscarTLote d(tdm);
    QStringList vistas;
    QString primeraFecha;
    mensajes.alEjecutar = [&](QDialog &) {
        vistas = filas(d, "TLote", "Referencia");
        // The guard covers the search that finds nothing, where there is no row 0 to read. The
        // date is shown as year, month and day run together, the same form in which it is typed.
        primeraFecha = d.lista->filasLeidas() > 0 ? d.lista->texto(0, 2) : QString();
        d.bbOK->click();
        return d.result();
    };
    // No row is picked in the hook, so OK takes the first, batch 8, the higher of that day's two
    // numbers.
    d.Buscar(2, QStringLiteral("20260309"), true);
    EXPECT_EQ(vistas, (QStringList{"8/Tarde", "7/Mañana"}));
    EXPECT_EQ(primeraFecha, QStringLiteral("20260309"));
    EXPECT_EQ(d.TLote, QStringLiteral("8"));
    EXPECT_EQ(d.Referencia, QStringLiteral("Tarde"));
    // A day without batches. TLote held 8 from the previous search and must come back empty.
    d.Buscar(2, QStringLiteral("20260311"), true);
    EXPECT_TRUE(vistas.isEmpty());
    EXPECT_TRUE(d.TLote.isEmpty());
    // Six digits stand for the whole month, so the batches of the 9th and the 10th are both
    // listed.
    d.Buscar(2, QStringLiteral("202603"), true);
    EXPECT_EQ(vistas.size(), 3);
    d.Buscar(0, QStringLiteral("9"), true);
    EXPECT_EQ(vistas, QStringList{"9/Otro día"});
}

// TEST_P bodies do not run until their suite is instantiated, so without this line the searches
// above would go untested.
VELMAR_EN_AMBOS_MOTORES(Busquedas);

TEST(DiasConPrefijo, RangoDeFechas) {
    // Both ends are included. A cut-off month or day covers whatever can complete it: "20261" runs
    // from October to December, "2026123" covers the 30th and 31st, and "202" a decade. February
    // ends on the 28th because 2026 is not a leap year.
    const struct {
        const char *prefijo;
        QDate desde, hasta;
    } casos[] = {
        {"20260309", {2026, 3, 9}, {2026, 3, 9}}, {"202603", {2026, 3, 1}, {2026, 3, 31}},
        {"202602", {2026, 2, 1}, {2026, 2, 28}},  {"20261", {2026, 10, 1}, {2026, 12, 31}},
        {"2026", {2026, 1, 1}, {2026, 12, 31}},   {"2026123", {2026, 12, 30}, {2026, 12, 31}},
        {"202", {2020, 1, 1}, {2029, 12, 31}},
    };
    for (const auto &c : casos) {
        const auto r = diasConPrefijo(QString::fromLatin1(c.prefijo));
        // ASSERT, because the lines below dereference the result and must not do so when it is
        // empty.
        ASSERT_TRUE(r) << c.prefijo;
        EXPECT_EQ(r->first, c.desde) << c.prefijo;
        EXPECT_EQ(r->second, c.hasta) << c.prefijo;
    }
    // No date can begin with these: no month starts with 2, February 2026 has no 30th, there is no
    // month 13 or day 00, "x" is not a digit, and nine digits are one too many.
    for (const char *nada : {"20262", "2026023", "2026130", "x", "202603091", "20260300"})
        EXPECT_FALSE(diasConPrefijo(QString::fromLatin1(nada))) << nada;
}

} // namespace
