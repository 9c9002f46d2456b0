// The product and maker windows inside the main window, driven by keys and clicks on both
// backends: only the session company's rows, "Grabar +" with automatic codes (with the customer,
// other-contact and supplier windows), the plan figures, favourites and the save's transaction log.
#include "../core/SesionDePrueba.h"
#include "ComoPersona.h"
#include "TfmDatos.h"
#include "TfmMain.h"
#include "TfmMisFavoritos.h"
#include "TfmProducto.h"
#include "TfmSuplidor.h"
#include "VentanasMaestros.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>
#include <functional>
#include <gtest/gtest.h>

using namespace velmar;

namespace {

// Each test drives real windows with simulated keys and clicks, then checks three things: the mode
// the window ends in, the rows found in the database and the messages collected in `mensajes`. The
// fixture logs in as the administrator, registers the master windows and owns one main window,
// through which the tests open windows by id. Rows and session flags are put in place before a
// window is opened. Tests that loop over several windows leave each one with Esc, so that the next
// pass starts with its own. `mensajes`, `alDialogo`, `tdm` and `vm()` come from the base class,
// and they carry messages, dialog answers, session values and queries between the steps.
class VentanasDeInventario : public pruebas::PruebaDeSesion {
protected:
    void SetUp() override {
        PruebaDeSesion::SetUp();
        // A skip or fatal failure inside the base SetUp only returns from that function, so it has
        // to be tested here before logging in and building windows.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(entrarComoAdmin());
        registrarVentanasMaestros(registro);
        principal = std::make_unique<TfmMain>(registro);
        principal->resize(1600, 1000); // a desktop's width: every toolbar button in sight
        principal->show();
    }
    void TearDown() override {
        // The main window goes before the base class takes the session down, the reverse of SetUp.
        // If SetUp returned early the pointer is null and the reset does nothing.
        principal.reset();
        PruebaDeSesion::TearDown();
    }
    // The window of that id, opened through the main window and maximised.
    TfmDatos *abrir(int id) {
        // The window is picked up afterwards as the active subwindow. Null comes back when no
        // subwindow is active or its widget is not a TfmDatos, so callers assert the result before
        // using it.
        principal->AbrirVentana(id);
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        if (!marco) return nullptr;
        marco->showMaximized();
        return qobject_cast<TfmDatos *>(marco->widget());
    }
    // The text goes in where the click leaves the cursor and nothing is cleared first. That suits
    // the empty editors of a new record; an editor that may hold a value needs a selectAll before
    // typing.
    static void teclear(QLineEdit *e, const QString &texto) {
        QTest::mouseClick(e, Qt::LeftButton);
        QTest::keyClicks(e, texto);
    }
    // A failed assertion here returns from this helper only: the test is marked as failed but
    // carries on with its next line.
    static void teclear(TfmDatos *w, const char *editor, const QString &texto) {
        auto *e = w->findChild<QLineEdit *>(QString::fromLatin1(editor));
        ASSERT_TRUE(e) << editor;
        teclear(e, texto);
    }
    // Clicks the button the toolbar made for the action instead of triggering the action, so a
    // hidden button fails the test. A toolbar too narrow for its buttons hides the last ones,
    // hence the wide main window.
    static void clic(QToolBar *barra, QAction *accion) {
        QWidget *b = barra->widgetForAction(accion);
        ASSERT_TRUE(b && b->isVisible()) << accion->text().toStdString();
        QTest::mouseClick(b, Qt::LeftButton);
    }
    // The values of a column in every row the window lists.
    static QStringList listados(TfmDatos *w, const char *columna) {
        // Rows are read page by page. Without reading to the end, a foreign row on a later page
        // would go unnoticed.
        while (w->qrDatos->leerPagina()) {}
        QStringList r;
        const int c = w->qrDatos->indiceCampo(QString::fromLatin1(columna));
        for (int i = 0; i < w->qrDatos->filasLeidas(); ++i)
            r << w->qrDatos->valorFila(i, c).toString();
        return r;
    }
    // Meant for COUNT(*) queries: the single value is read as an int.
    int filas(const QString &sql, const db::Parametros &p = {}) { return vm().valor(sql, p).toInt(); }
    // The code and name editors: by name, or the supplier window's own members.
    using Editor = std::function<QLineEdit *(TfmDatos *)>;
    // The lookup is put off until a window exists, so the case tables can be built first. The
    // lambda keeps the bare pointer, so the name must outlive it, as a string literal does. A
    // missing editor gives null, which the tests assert against.
    static Editor porNombre(const char *nombre) {
        return [nombre](TfmDatos *w) { return w->findChild<QLineEdit *>(QString::fromLatin1(nombre)); };
    }
    // Takes a pointer to member, for editors reached as members and not by object name. The cast
    // result is used at once, so the window passed in must be a TfmSuplidor.
    static Editor deSuplidor(QLineEdit *TfmSuplidor::*editor) {
        return [editor](TfmDatos *w) { return qobject_cast<TfmSuplidor *>(w)->*editor; };
    }

    // Declared before the main window, so it is destroyed after it. The last test also builds a
    // second main window from this same registry.
    RegistroVentanas registro;
    std::unique_ptr<TfmMain> principal;
};
VELMAR_EN_AMBOS_MOTORES(VentanasDeInventario);

TEST_P(VentanasDeInventario, ProductosYFabricantesSoloDeLaCompaniaDeLaSesion) {
    // The session's company is 1 and owns one row, while company 2 owns two. A list that ignored
    // the company would give A1, B1 and B2 instead of just A1; the makers below follow the same
    // pattern.
    vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta) VALUES "
                                 "(1, 'A1', 'Martillo'), (2, 'B1', 'Serrucho'), (2, 'B2', 'Clavos')"));
    vm().ejecutar(QStringLiteral("INSERT INTO Fabricantes (IdCompania, IdFabricante, FabricanteNombre) VALUES "
                                 "(1, 'F1', 'Acme'), (2, 'F2', 'Zeta'), (2, 'F3', 'Beta')"));
    for (const auto &[id, columna, propio] : {std::tuple{300, "IdProducto", "A1"}, {302, "IdFabricante", "F1"}}) {
        SCOPED_TRACE(id);
        TfmDatos *w = abrir(id);
        ASSERT_TRUE(w);
        ASSERT_EQ(w->modo(), TfmDatos::Modo::Busca);
        // Esc leaves the first search without one: the list as the window opened it.
        QTest::keyClick(w, Qt::Key_Escape);
        ASSERT_EQ(w->modo(), TfmDatos::Modo::Consulta);
        EXPECT_EQ(listados(w, columna), QStringList{propio});
        // This check reads the current record, not the list, so moving through the records must
        // not land on another company's row either.
        QTest::keyClick(w, Qt::Key_PageDown, Qt::ControlModifier);
        EXPECT_EQ(w->qrDatos->valor(QString::fromLatin1(columna)).toString(), QString::fromLatin1(propio));
        // A search with no criteria, and Esc out of the next one.
        QTest::keyClick(w, Qt::Key_F4);
        QTest::keyClick(w, Qt::Key_F9);
        EXPECT_EQ(listados(w, columna), QStringList{propio});
        QTest::keyClick(w, Qt::Key_F4);
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_EQ(listados(w, columna), QStringList{propio});
        QTest::keyClick(w, Qt::Key_Escape); // closes it
    }
}

TEST_P(VentanasDeInventario, GrabarMasConCodigoAutomaticoDejaElCodigoCerradoComoAgregar) {
    auto &s = tdm.Sesion;
    // Each table gets its own prefix, so the codes generated by a window can be counted later with
    // a LIKE on that prefix.
    s.ClientePrefijo = QStringLiteral("C");
    s.OtroContactoPrefijo = QStringLiteral("O");
    s.ProductoPrefijo = QStringLiteral("P");
    s.SuplidorPrefijo = QStringLiteral("S");
    s.IdClienteSecuenciaAutomatica = s.IdOtroContactoSecuenciaAutomatica = s.IdProductoSecuenciaAutomatica =
        s.IdSuplidorSecuenciaAutomatica = true;
    struct Caso {
        int id;
        const char *tabla, *columna;
        Editor codigo, nombre;
        const char *prefijo;
    };
    for (const Caso &c :
         {Caso{200, "Clientes", "IdCliente", porNombre("IdCliente"), porNombre("ClienteNombre"), "C"},
          {110, "OtrosContactos", "IdOtroContacto", porNombre("IdOtroContacto"), porNombre("OtroContactoNombre"), "O"},
          {300, "Productos", "IdProducto", porNombre("dbIdProducto"), porNombre("dbNombreDeVenta"), "P"},
          {100, "Suplidores", "IdSuplidor", deSuplidor(&TfmSuplidor::txtCodigo), deSuplidor(&TfmSuplidor::txtNombre),
           "S"}}) {
        SCOPED_TRACE(c.id);
        TfmDatos *w = abrir(c.id);
        ASSERT_TRUE(w);
        QLineEdit *codigo = c.codigo(w), *nombre = c.nombre(w);
        ASSERT_TRUE(codigo && nombre);
        QTest::keyClick(w, Qt::Key_Insert);
        ASSERT_EQ(w->modo(), TfmDatos::Modo::Agrega);
        // With automatic codes the user has nothing to type here, so the editor is closed from the
        // moment the record is begun.
        EXPECT_FALSE(codigo->isEnabled());
        teclear(nombre, QStringLiteral("Primero"));
        // F12 saves and begins another record at once, so the mode is still Agrega afterwards. A
        // refused save would leave the same mode, which is why the row count at the end is what
        // proves that the first record was stored.
        QTest::keyClick(w, Qt::Key_F12);
        ASSERT_EQ(w->modo(), TfmDatos::Modo::Agrega) << mensajes.textos().join(u'|').toStdString();
        EXPECT_FALSE(codigo->isEnabled());
        // Keys sent straight to the closed editor must have no effect. The text starts with T,
        // which is none of the prefixes, so it could not pass for a generated code in the counts
        // below.
        QTest::keyClicks(codigo, QStringLiteral("TECLEADO"));
        teclear(nombre, QStringLiteral("Segundo"));
        QTest::keyClick(w, Qt::Key_F9);
        EXPECT_EQ(w->modo(), TfmDatos::Modo::Consulta) << mensajes.textos().join(u'|').toStdString();
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IdCompania = 1 AND %2 LIKE :p")
                                .arg(QLatin1String(c.tabla), QLatin1String(c.columna));
        // For customers this counts codes LIKE 'C%' in company 1 and expects 2: "Primero" saved
        // with F12 and "Segundo" saved with F9.
        EXPECT_EQ(filas(sql, {{"p", QString::fromLatin1(c.prefijo) + u'%'}}), 2);
        EXPECT_EQ(filas(sql, {{"p", QStringLiteral("TECLEADO")}}), 0);
        QTest::keyClick(w, Qt::Key_Escape);
    }
}

// Every master window whose code is typed (or whose name is its key): a new code is stored without
// its blanks, and the same code typed with blanks is the record that exists.
TEST_P(VentanasDeInventario, UnCodigoNuevoSeGuardaSinBlancosYElMismoConBlancosYaExiste) {
    auto &s = tdm.Sesion;
    // With every sequence off the code editors are open and the typed code is the one that gets
    // stored.
    s.IdClienteSecuenciaAutomatica = s.IdProductoSecuenciaAutomatica = s.IdSuplidorSecuenciaAutomatica =
        s.IdVendedorSecuenciaAutomatica = s.IdOtroContactoSecuenciaAutomatica = s.IdFabricanteSecuenciaAutomatica =
            false;
    // The subzone window needs a zone to pick. Its code N1 does not match the '%P1%' used below,
    // so it stays out of the results when the zone window itself is tested.
    vm().ejecutar(QStringLiteral("INSERT INTO Zonas (IdCompania, IdZona, ZonaNombre) VALUES (1, 'N1', 'Norte')"));
    struct Caso {
        int id;
        const char *tabla, *columna;
        Editor codigo, nombre;      // no name editor where the name is the key
        const char *zona = nullptr; // the zone picked from its list, by its name
    };
    // An empty function tests as false, which marks the windows that have no separate name editor.
    const Editor sinNombre;
    const Caso casos[] = {
        {200, "Clientes", "IdCliente", porNombre("IdCliente"), porNombre("ClienteNombre")},
        {300, "Productos", "IdProducto", porNombre("dbIdProducto"), porNombre("dbNombreDeVenta")},
        {100, "Suplidores", "IdSuplidor", deSuplidor(&TfmSuplidor::txtCodigo), deSuplidor(&TfmSuplidor::txtNombre)},
        {202, "Vendedores", "IdVendedor", porNombre("IdVendedor"), porNombre("VendedorNombre")},
        {110, "OtrosContactos", "IdOtroContacto", porNombre("IdOtroContacto"), porNombre("OtroContactoNombre")},
        {302, "Fabricantes", "IdFabricante", porNombre("dbIdFabricante"), porNombre("dbFabricanteNombre")},
        {4, "Almacenes", "IdAlmacen", porNombre("IdAlmacen"), porNombre("AlmacenNombre")},
        {14, "Zonas", "IdZona", porNombre("IdZona"), porNombre("ZonaNombre")},
        {15, "SubZonas", "IdSubZona", porNombre("IdSubZona"), porNombre("SubZonaNombre"), "Norte"},
        {16, "ProductosUnidades", "IdProductoUnidad", porNombre("IdProductoUnidad"), porNombre("ProductoUnidadNombre")},
        {21, "taStatus", "IdStatus", porNombre("IdStatus"), porNombre("Descripcion")},
        {28, "Cajas", "IdCaja", porNombre("IdCaja"), porNombre("CajaNombre")},
        {30, "OrdenesStatus", "IdStatus", porNombre("IdStatus"), porNombre("Descripcion")},
        {32, "Planes", "IdPlan", porNombre("IdPlan"), porNombre("PlanNombre")},
        {203, "Cobradores", "IdCobrador", porNombre("IdCobrador"), porNombre("CobradorNombre")},
        {220, "Transportistas", "IdTransportista", porNombre("IdTransportista"), porNombre("TransportistaNombre")},
        {20, "Bancos", "Banco", porNombre("Banco"), sinNombre},
        {22, "TiemposDeEntrega", "IdTiempoDeEntrega", porNombre("IdTiempoDeEntrega"), sinNombre},
        {24, "trPuertos", "Puerto", porNombre("Puerto"), sinNombre},
        {26, "FormasDePago", "FormaDePago", porNombre("FormaDePago"), porNombre("FormaDePagoDescripcion")},
        {29, "FormasDeEnvio", "FormaDeEnvio", porNombre("FormaDeEnvio"), sinNombre},
        {33, "LiquidacionGastos", "IdLiquidacionGasto", porNombre("IdLiquidacionGasto"), sinNombre},
        {6, "Terminos", "IdTermino", porNombre("IdTermino"), porNombre("TerminoNombre")},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.id);
        // The pass before ends with the duplicate message, which would otherwise still be in the
        // list.
        mensajes.mostrados.clear();
        TfmDatos *w = abrir(c.id);
        ASSERT_TRUE(w);
        // Calling an empty function would throw, so it is tested first. The assertion below then
        // accepts a null name editor only where the case declares none.
        QLineEdit *codigo = c.codigo(w), *nombre = c.nombre ? c.nombre(w) : nullptr;
        ASSERT_TRUE(codigo && (nombre || !c.nombre));
        // The wildcards on both sides also find a code stored with its blanks: " P1 " would be
        // returned as it is and differ from the expected "P1". The % before P is not followed by a
        // digit, so arg() leaves it alone.
        const QString codigos = QStringLiteral("SELECT %2 FROM %1 WHERE %2 LIKE '%P1%' ORDER BY %2")
                                    .arg(QLatin1String(c.tabla), QLatin1String(c.columna));
        const auto leidos = [&] {
            QStringList r;
            for (QSqlQuery q = vm().ejecutar(codigos); q.next();)
                r << q.value(0).toString();
            return r;
        };
        // Insert comes first because the editors are filled for the new record. The zone is chosen
        // only in the case that names one.
        const auto agregar = [&](const QString &tecleado, const QString &nombrado) {
            QTest::keyClick(w, Qt::Key_Insert);
            if (c.zona)
                pruebas::elegirEnLista(*principal, w->findChild<QComboBox *>(QStringLiteral("IdZona")),
                                       QString::fromLatin1(c.zona));
            teclear(codigo, tecleado);
            if (nombre) teclear(nombre, nombrado);
            QTest::keyClick(w, Qt::Key_F9);
        };
        agregar(QStringLiteral(" P1 "), QStringLiteral("Uno"));
        ASSERT_EQ(w->modo(), TfmDatos::Modo::Consulta) << mensajes.textos().join(u'|').toStdString();
        EXPECT_EQ(leidos(), QStringList{"P1"});
        mensajes.mostrados.clear();
        // The blanks differ from the first entry, but once removed both are "P1". The save must be
        // refused with one message, the window must stay in Agrega and the table must keep its
        // single row.
        agregar(QStringLiteral("P1 "), QStringLiteral("Dos"));
        EXPECT_EQ(w->modo(), TfmDatos::Modo::Agrega);
        EXPECT_EQ(mensajes.textos(), QStringList{"Este registro ya existe."});
        EXPECT_EQ(leidos(), QStringList{"P1"});
        // The first Esc abandons the refused record and the second closes the window.
        QTest::keyClick(w, Qt::Key_Escape);
        QTest::keyClick(w, Qt::Key_Escape);
    }
}

TEST_P(VentanasDeInventario, LosPlanesMuestranYGrabanSusSieteCifras) {
    // The plan exists before the product does. No ProductosPlanes row is inserted, yet the grid is
    // expected to show one row for this plan.
    vm().ejecutar(QStringLiteral("INSERT INTO Planes (IdCompania, IdPlan, PlanNombre, Activo) VALUES (1, 'PL1', "
                                 "'Plan Uno', 1)"));
    auto *w = qobject_cast<TfmProducto *>(abrir(300));
    ASSERT_TRUE(w);
    QTest::keyClick(w, Qt::Key_Insert);
    teclear(w, "dbIdProducto", QStringLiteral("M1"));
    teclear(w, "dbNombreDeVenta", QStringLiteral("Martillo"));
    QTest::keyClick(w, Qt::Key_F9);
    ASSERT_EQ(w->modo(), TfmDatos::Modo::Consulta) << mensajes.textos().join(u'|').toStdString();
    QTabBar *pestanas = w->pcDatos->tabBar();
    // The tab is clicked at the centre of its rectangle, as a user would, and the current page is
    // then checked before its controls are used.
    QTest::mouseClick(pestanas, Qt::LeftButton, {}, pestanas->tabRect(w->pcDatos->indexOf(w->tsPlanes)).center());
    ASSERT_EQ(w->pcDatos->currentWidget(), w->tsPlanes);
    auto *grilla = w->tsPlanes->findChild<QTableView *>(QStringLiteral("dxPlanes"));
    ASSERT_TRUE(grilla);
    // Hidden columns are left out, so a title counts only if the user can see it. The check below
    // does not depend on column order and allows further columns.
    QStringList titulos;
    for (int c = 0; c < grilla->model()->columnCount(); ++c)
        if (!grilla->isColumnHidden(c)) titulos << grilla->model()->headerData(c, Qt::Horizontal).toString();
    for (const char *t : {"Up-Front", "Incentivo S/Plan Vendido", "Bono Retención Mes 6", "Bono Retención Mes 9",
                          "Bono Retención Mes 12", "Charge Back Up-front", "Comisión Vendedor"})
        EXPECT_TRUE(titulos.contains(QString::fromUtf8(t))) << t;
    ASSERT_EQ(grilla->model()->rowCount(), 1);

    QTest::mouseClick(w->tsPlanes->findChild<QPushButton *>(QStringLiteral("btnEditarPlan")), Qt::LeftButton);
    // Each name serves twice: after "txtPlan" it gives the editor, as in txtPlanUpFront, and it is
    // also the column in ProductosPlanes. The order matches the SELECT below, so the results can
    // be compared by position.
    const std::pair<const char *, const char *> cifras[] = {
        {"UpFront", "150"}, {"Incentivo", "25.5"},           {"BonoRet1", "10"},   {"BonoRet2", "20"},
        {"BonoRet3", "30"}, {"DiasChargeBackUpFront", "90"}, {"Comision", "12.25"}};
    for (const auto &[campo, valor] : cifras) {
        auto *caja = w->tsPlanes->findChild<QLineEdit *>(QStringLiteral("txtPlan") + QString::fromLatin1(campo));
        ASSERT_TRUE(caja) << campo;
        QTest::mouseClick(caja, Qt::LeftButton);
        // Typing replaces the selection. Without this the digits would be inserted into any figure
        // already shown.
        caja->selectAll();
        QTest::keyClicks(caja, QString::fromLatin1(valor));
    }
    QTest::mouseClick(w->tsPlanes->findChild<QPushButton *>(QStringLiteral("btnGrabarPlan")), Qt::LeftButton);
    const auto fila = vm().primeraFila(QStringLiteral("SELECT UpFront, Incentivo, BonoRet1, BonoRet2, BonoRet3, "
                                                      "DiasChargeBackUpFront, Comision FROM ProductosPlanes WHERE "
                                                      "IdCompania = 1 AND IdProducto = 'M1' AND IdPlan = 'PL1'"));
    ASSERT_TRUE(fila);
    // Column 5, DiasChargeBackUpFront, is a whole number of days and is compared as such. The rest
    // are amounts brought to two decimals, so the typed 25.5 must read back as 25.50 whatever
    // numeric form the backend returns.
    QStringList leidas;
    for (int i = 0; i < 7; ++i)
        leidas << (i == 5 ? QString::number(fila->value(i).toInt()) : Dinero::desdeVariant(fila->value(i)).aTexto(2));
    EXPECT_EQ(leidas, (QStringList{"150.00", "25.50", "10.00", "20.00", "30.00", "90", "12.25"}));
    // The grid shows the amounts with two decimals.
    for (int c = 0; c < grilla->model()->columnCount(); ++c)
        if (grilla->model()->headerData(c, Qt::Horizontal).toString() == u"Up-Front") {
            EXPECT_EQ(grilla->model()->index(0, c).data().toString(), QStringLiteral("150.00"));
        }
}

TEST_P(VentanasDeInventario, FavoritosYBitacoraDeProductosYFabricantes) {
    // Both flags are switched on before the windows open, so that the save runs in a transaction
    // and leaves its entries in TransLog.
    tdm.Sesion.UsarTrans = tdm.Sesion.UsarTransLog = true;
    for (const auto &[id, codigo, nombre, pantalla, titulo] :
         {std::tuple{300, "dbIdProducto", "dbNombreDeVenta", "Producto", "Producto"},
          {302, "dbIdFabricante", "dbFabricanteNombre", "Fabricante", "Fabricante"}}) {
        SCOPED_TRACE(id);
        // Emptied on each pass, so the maker's entries are not mixed with those left by the
        // product.
        vm().ejecutar(QStringLiteral("DELETE FROM TransLog"));
        TfmDatos *w = abrir(id);
        ASSERT_TRUE(w);
        QTest::keyClick(w, Qt::Key_Insert);
        teclear(w, codigo, QStringLiteral("K1"));
        teclear(w, nombre, QStringLiteral("Uno"));
        QTest::keyClick(w, Qt::Key_F9);
        ASSERT_EQ(w->modo(), TfmDatos::Modo::Consulta) << mensajes.textos().join(u'|').toStdString();
        QSqlQuery q = vm().ejecutar(QStringLiteral("SELECT Tipo, Usuario, Pantalla, Actividad FROM TransLog"));
        QStringList log;
        while (q.next())
            log << QStringList{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                               q.value(3).toString()}
                       .join(u'/');
        // For the product the two expected entries are BeginTrans/Admin/Producto/Grabando and
        // CommitTrans/Admin/Producto/Grabando. The exact comparison also rules out a rollback or a
        // second transaction.
        const QString fin = QStringLiteral("/Admin/") + QString::fromLatin1(pantalla) + QStringLiteral("/Grabando");
        EXPECT_EQ(log, (QStringList{QStringLiteral("BeginTrans") + fin, QStringLiteral("CommitTrans") + fin}));

        // The answer has to be in place before the click, because the click is what brings up the
        // dialog. It presses the dialog's own "Grabar" button and hands back the result that this
        // left.
        alDialogo = [](QDialog &d) {
            for (auto *b : d.findChildren<QPushButton *>())
                if (b->text() == u"Grabar") QTest::mouseClick(b, Qt::LeftButton);
            return d.result();
        };
        clic(w->BrowseMode, w->dxMisFavoritos);
        // Cleared so that this answer is not given to a later dialog.
        alDialogo = nullptr;
        EXPECT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM MisFavoritos WHERE Usuario = 'Admin' AND IdPadre = "
                                       "'Maestros' AND IdVentana = :v AND Descripcion = :d AND Tipo = 'V'"),
                        {{"v", QString::number(id)}, {"d", QString::fromLatin1(titulo)}}),
                  1);
        QTest::keyClick(w, Qt::Key_Escape);
    }
}

TEST_P(VentanasDeInventario, UnFavoritoYLaVentanaDeInicioQueElRolYaNoConcedeDicenAccesoNegado) {
    // Kept as a favourite while the role granted it.
    TfmDatos *w = abrir(300);
    ASSERT_TRUE(w);
    QTest::keyClick(w, Qt::Key_F9); // the opening search, applied
    alDialogo = [](QDialog &d) {
        for (auto *b : d.findChildren<QPushButton *>())
            if (b->text() == u"Grabar") QTest::mouseClick(b, Qt::LeftButton);
        return d.result();
    };
    clic(w->BrowseMode, w->dxMisFavoritos);
    alDialogo = nullptr;
    ASSERT_EQ(filas(QStringLiteral("SELECT COUNT(*) FROM MisFavoritos WHERE Usuario = 'Admin' AND IdVentana = '300'")),
              1);
    // The old main window and the product window in it must be gone, or the searches for a
    // TfmProducto below could not show that access was denied.
    principal.reset();

    // The role loses the product window; it is still the user's start window.
    QString derechos = vm().valor(QStringLiteral("SELECT pInventario FROM Roles WHERE IdRol = 1")).toString();
    // Only the first character changes; the other rights in the string stay as they were.
    derechos[0] = u'0';
    vm().ejecutar(QStringLiteral("UPDATE Roles SET pInventario = :p WHERE IdRol = 1"), {{"p", derechos}});
    vm().ejecutar(QStringLiteral("UPDATE Usuarios SET IdVentanaDeInicio = 300 WHERE Usuario = 'Admin'"));
    // There is no new login here, so the session object is given the start window directly as well
    // as the table.
    tdm.Sesion.IdVentanaDeInicio = 300;
    mensajes.mostrados.clear();
    principal = std::make_unique<TfmMain>(registro);
    principal->show();
    // The message may come only once the event loop runs after show(), so the test waits for it,
    // within the default timeout of qWaitFor, instead of checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !mensajes.textos().isEmpty(); }));
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Acceso negado.")});
    EXPECT_FALSE(principal->findChild<TfmProducto *>());

    // The start window has already left the same text in the list. Clearing it makes the next
    // check prove a second refusal, this time from the favourite.
    mensajes.mostrados.clear();
    TfmMisFavoritos favoritos(tdm);
    favoritos.show();
    // The favourite may sit below a parent node, so the search goes through all levels of the tree
    // and not just the top one.
    const QList<QTreeWidgetItem *> producto =
        favoritos.tvMF->findItems(QStringLiteral("Producto"), Qt::MatchExactly | Qt::MatchRecursive);
    ASSERT_EQ(producto.size(), 1);
    // Scrolling to the item also expands its parents. While it is hidden its rectangle is not
    // valid, and the click below takes its position from that rectangle, in viewport coordinates.
    favoritos.tvMF->scrollToItem(producto.first());
    QTest::mouseClick(favoritos.tvMF->viewport(), Qt::LeftButton, {},
                      favoritos.tvMF->visualItemRect(producto.first()).center());
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Acceso negado.")});
    EXPECT_FALSE(principal->findChild<TfmProducto *>());
}

} // namespace
