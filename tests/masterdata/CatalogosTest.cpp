// Every catalogue opened through the main window's dispatcher on each backend: a row added,
// edited and deleted in each; and the rules particular to some of them.
#include "ConDataModule.h"
#include "MensajesDePrueba.h"
#include "TablaDeBandas.h"
#include "TfmCatalogo.h"
#include "TfmMain.h"
#include "VentanasMaestros.h"

#include <QAccessible>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Works the catalogue windows as a user would, through a main window built afresh for each test.
// abrir opens a catalogue by its id and runs its search, escribir fills its editors from
// "Columna=valor" strings, and the tests press its buttons and then ask the database what was
// written. Messages the windows raise are collected in mensajes, so a test can check both that a
// refusal appeared and that nothing unexpected did. The main window depends on the data module, so
// it is created after the base SetUp and destroyed before the base TearDown.
class Catalogos : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // The base may have skipped the test or failed; its return does not stop this function,
        // and the main window needs the session it prepares.
        if (IsSkipped() || HasFatalFailure()) return;
        tdm.Sesion.IdRol = 1;
        registrarVentanasMaestros(registro);
        principal = std::make_unique<TfmMain>(registro);
        principal->show();
    }
    void TearDown() override {
        // The open catalogues go down with the main window, while the data module they use is
        // still alive. After a skipped SetUp the pointer is null and reset does nothing.
        principal.reset();
        ConDataModule::TearDown();
    }
    // The catalogue of that id as the dispatcher opens it, its first search applied.
    TfmCatalogo *abrir(int id) {
        principal->AbrirVentana(id);
        QMdiSubWindow *s = principal->Area()->activeSubWindow();
        // Null when no window opened or when it is not a catalogue, so callers check the result
        // with ASSERT_TRUE before using it.
        auto *v = s ? qobject_cast<TfmCatalogo *>(s->widget()) : nullptr;
        if (v) v->dxBarApplyWhereClick();
        return v;
    }
    // "Columna=valor" typed into its editor, or picked by key in its look-up.
    static void escribir(TfmCatalogo &v, const QString &asignacion) {
        // The column is what precedes the first '='; the value is the whole rest, so it may itself
        // contain '='.
        const QString columna = asignacion.section(u'=', 0, 0), valor = asignacion.section(u'=', 1);
        QWidget *w = v.editor(columna);
        // A failed ASSERT leaves this helper but not the test that called it, which goes on and
        // usually fails at the save.
        ASSERT_TRUE(w) << columna.toStdString();
        if (auto *e = qobject_cast<QLineEdit *>(w)) {
            // As typed: insert() edits the way the keyboard does, accents included.
            e->selectAll();
            e->insert(valor);
        } else if (auto *c = qobject_cast<QComboBox *>(w)) {
            // A look-up is matched by its key, for example "IdZona=Z1", and not by the text on
            // show. A box without a list behind it has no keys, so its item text is compared.
            ListaConsulta *l = v.listas().lista(columna);
            int fila = -1;
            for (int i = 0; i < c->count() && fila < 0; ++i)
                if ((l ? l->clave(i).toString() : c->itemText(i)) == valor) fila = i;
            ASSERT_GE(fila, 0) << columna.toStdString() << "=" << valor.toStdString();
            c->setCurrentIndex(fila);
            // Qt emits activated for a user's choice but not for setCurrentIndex. It is sent by
            // hand so that whatever listens for a choice, such as a dependent list, reacts as it
            // would to a click.
            emit c->activated(fila);
        }
    }
    // Counts the whole table, whatever rows it already has, so tests compare the figure before and
    // after instead of expecting a fixed one.
    int filas(const QString &tabla) { return vm().valor(QStringLiteral("SELECT COUNT(*) FROM ") + tabla).toInt(); }

    // Declared before principal, which is built from it. Members are destroyed in reverse order,
    // so the registry outlives the main window.
    RegistroVentanas registro;
    std::unique_ptr<TfmMain> principal;
    MensajesDePrueba mensajes;
};

} // namespace

TEST_P(Catalogos, CadaCatalogoAgregaEditaYBorraUnaFila) {
    // Parents for the catalogues that need a look-up, inserted from the top down: country, state,
    // city, and class before category. Their keys, such as 91 and Z1, are the ones the cases below
    // choose.
    for (const char *sql :
         {"INSERT INTO Zonas (IdCompania, IdZona, ZonaNombre) VALUES (1, 'Z1', 'Norte')",
          "INSERT INTO ProductosClases (IdCompania, IdProductoClase, ProductoClaseNombre) VALUES (1, 1, 'A')",
          "INSERT INTO ProductosCategorias (IdCompania, IdProductoClase, IdProductoCategoria, "
          "ProductoCategoriaNombre) VALUES (1, 1, 1, 'C')",
          "INSERT INTO ClientesCategorias (IdCompania, IdClienteCategoria, ClienteCategoriaNombre) VALUES (1, 1, 'CC')",
          "INSERT INTO Paises (IdPais, PaisNombre) VALUES (91, 'Alfa')",
          "INSERT INTO Estados (IdPais, IdEstado, EstadoNombre) VALUES (91, 1, 'Este')",
          "INSERT INTO Ciudades (IdPais, IdEstado, IdCiudad, CiudadNombre) VALUES (91, 1, 1, 'Villa')"})
        vm().ejecutar(QString::fromUtf8(sql));

    // Within a case the order matters: a dependent look-up is filled by the choice before it, so
    // IdPais comes before IdEstado and that before IdCiudad. The last entry should be a text
    // column, because the edit adds " bis" to its value.
    const struct {
        int id;
        const char *tabla;
        std::vector<const char *> nuevo; // the last one is edited afterwards
    } casos[] = {
        {4, "Almacenes", {"IdAlmacen=A9", "AlmacenNombre=Depósito"}},
        {14, "Zonas", {"IdZona=Z9", "ZonaNombre=Sur"}},
        {15, "SubZonas", {"IdZona=Z1", "IdSubZona=S1", "SubZonaNombre=Centro"}},
        {16, "ProductosUnidades", {"IdProductoUnidad=UND", "ProductoUnidadNombre=Unidad"}},
        {20, "Bancos", {"Orden=1", "Banco=BHD"}},
        {21, "taStatus", {"IdStatus=AB", "Descripcion=Abierto"}},
        {22, "TiemposDeEntrega", {"Dias=3", "IdTiempoDeEntrega=Tres días"}},
        {24, "trPuertos", {"Puerto=Haina"}},
        {26, "FormasDePago", {"FormaDePago=EF", "FormaDePagoDescripcion=Efectivo"}},
        {28, "Cajas", {"IdCaja=C9", "CajaNombre=Caja nueve"}},
        {29, "FormasDeEnvio", {"FormaDeEnvio=Courier"}},
        {30, "OrdenesStatus", {"IdStatus=PE", "Descripcion=Pendiente"}},
        {31, "TLotes", {"Referencia=Primer lote"}},
        {32, "Planes", {"IdPlan=P1", "PlanNombre=Mayorista"}},
        {33, "LiquidacionGastos", {"Orden=2", "IdLiquidacionGasto=Flete"}},
        {101, "SuplidoresCategorias", {"SuplidorCategoriaNombre=Locales"}},
        {201, "ClientesCategorias", {"ClienteCategoriaNombre=Detalle"}},
        {203, "Cobradores", {"IdCobrador=CB1", "IdPais=91", "IdEstado=1", "CobradorNombre=Juan"}},
        {220, "Transportistas", {"IdTransportista=TR1", "TransportistaNombre=Rápido"}},
        {223, "ClientesSubCategorias", {"IdClienteCategoria=1", "ClienteSubCategoriaNombre=Colmados"}},
        {301, "ProductosCategorias", {"IdProductoClase=1", "ProductoCategoriaNombre=Bebidas"}},
        {303, "ProductosMarcas", {"ProductoMarcaNombre=Acme"}},
        {304, "ProductosClases", {"ProductoClaseNombre=B"}},
        {305, "ProductosFamilias", {"IdProductoClase=1", "IdProductoCategoria=1", "ProductoFamiliaNombre=Jugos"}},
        {310, "ProductosTamanos", {"ProductoTamanoNombre=Grande"}},
        {801, "taTipoArticulo", {"Descripcion=Impresora"}},
        {9, "Paises", {"PaisNombre=Beta"}},
        {10, "Estados", {"IdPais=91", "EstadoNombre=Oeste"}},
        {11, "Ciudades", {"IdPais=91", "IdEstado=1", "CiudadNombre=Pueblo"}},
        {12, "Zip", {"IdPais=91", "IdEstado=1", "IdCiudad=1", "Zip=Ensanche"}},
        {6, "Terminos", {"IdTermino=T30", "TerminoNombre=Treinta días"}},
        {221, "ClientesFDescuentos", {"FDescuentoNombre=Mayoristas"}},
        {222, "ClientesIDescuentos", {"IDescuentoNombre=Pronto pago"}},
        {226, "ClientesFIncrementos", {"Pct=2", "FIncrementoNombre=Recargo"}},
        {308, "ProductosOfertas", {"Condicion=10", "Cantidad=1", "ProductoOfertaNombre=Diez más uno"}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.id);
        // Emptied at the start of each round, so the message check at the end speaks for this
        // catalogue alone.
        mensajes.mostrados.clear();
        const QString tabla = QString::fromLatin1(caso.tabla);
        const int antes = filas(tabla);
        TfmCatalogo *v = abrir(caso.id);
        ASSERT_TRUE(v);
        // The class opened must be the one registered under the id; a wrong mapping could
        // otherwise still pass with a similar catalogue.
        EXPECT_EQ(TfmMain::NombreDeClase(v), registro.porId(caso.id)->clase);
        v->dxNuevoClick();
        for (const char *a : caso.nuevo)
            escribir(*v, QString::fromUtf8(a));
        ASSERT_TRUE(v->dxGrabarClick()) << mensajes.textos().join(u'|').toStdString();
        EXPECT_EQ(filas(tabla), antes + 1);

        // For zones, "ZonaNombre=Sur" becomes "ZonaNombre=Sur bis". The same string serves to type
        // the new value and, split at '=', to look it up afterwards.
        const QString editado = QString::fromUtf8(caso.nuevo.back()) + QStringLiteral(" bis");
        // No row is selected again here: the edit relies on the saved row still being the current
        // one.
        v->dxEditarClick();
        escribir(*v, editado);
        ASSERT_TRUE(v->dxGrabarClick()) << mensajes.textos().join(u'|').toStdString();
        const QString columna = editado.section(u'=', 0, 0);
        EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = :v").arg(tabla, columna),
                             {{"v", editado.section(u'=', 1)}})
                      .toInt(),
                  1);

        // The answer is queued before the click, because the delete asks for confirmation and
        // takes its reply from here.
        mensajes.respuestas = {QMessageBox::Yes};
        v->dxBorrarClick();
        EXPECT_EQ(filas(tabla), antes);
        // An exact match: the confirmation is the sole message of the round, so adding and editing
        // were silent too.
        EXPECT_EQ(mensajes.textos(), QStringList{"Borrar Registro"});
        principal->Area()->closeAllSubWindows();
    }
}

TEST_P(Catalogos, UnidadesYPlanesCompletanLosProductos) {
    // Two products that exist before the unit and the plan do; each new unit or plan must reach
    // both.
    for (const char *p : {"P1", "P2"})
        vm().ejecutar(
            QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta) VALUES (1, :p, 'x')"),
            {{"p", QString::fromLatin1(p)}});
    const struct {
        int id;
        std::vector<const char *> nuevo;
        const char *cuenta;
    } casos[] = {
        {16,
         {"IdProductoUnidad=CAJA", "ProductoUnidadNombre=Caja"},
         "SELECT COUNT(*) FROM ProductosConversiones WHERE IdCompania = 1 AND IdProductoUnidad = 'CAJA'"},
        {32,
         {"IdPlan=MAY", "PlanNombre=Mayorista"},
         "SELECT COUNT(*) FROM ProductosPlanes WHERE IdCompania = 1 AND IdPlan = 'MAY'"},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.id);
        TfmCatalogo *v = abrir(caso.id);
        ASSERT_TRUE(v);
        v->dxNuevoClick();
        for (const char *a : caso.nuevo)
            escribir(*v, QString::fromUtf8(a));
        ASSERT_TRUE(v->dxGrabarClick()) << mensajes.textos().join(u'|').toStdString();
        // One row per product, so 2. Saving the header alone would leave the count at 0.
        EXPECT_EQ(vm().valor(QString::fromLatin1(caso.cuenta)).toInt(), 2);
    }
}

TEST_P(Catalogos, ClavesFormadasYValoresDeUnaFilaNueva) {
    vm().ejecutar(QStringLiteral("INSERT INTO Paises (IdPais, PaisNombre) VALUES (91, 'Alfa'), (92, 'Beta')"));
    // Country 91 already has states 1 and 2, while 92 has none. The new state in 92 must be number
    // 1: the numbering restarts in each country, and a count over the whole table would give 3.
    vm().ejecutar(QStringLiteral("INSERT INTO Estados (IdPais, IdEstado, EstadoNombre) VALUES (91, 1, 'Uno'), "
                                 "(91, 2, 'Dos')"));
    TfmCatalogo *estados = abrir(10);
    ASSERT_TRUE(estados);
    estados->dxNuevoClick();
    escribir(*estados, QStringLiteral("IdPais=92"));
    escribir(*estados, QStringLiteral("EstadoNombre=Primera"));
    ASSERT_TRUE(estados->dxGrabarClick());
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT IdEstado FROM Estados WHERE IdPais = 92")).toInt(), 1);

    TfmCatalogo *tipos = abrir(801);
    ASSERT_TRUE(tipos);
    // Added one after the other in the same window, so the second key must take the first into
    // account. The keys are text padded with zeros to four places.
    for (const char *nombre : {"Impresora", "Monitor"}) {
        tipos->dxNuevoClick();
        escribir(*tipos, QStringLiteral("Descripcion=") + QString::fromLatin1(nombre));
        ASSERT_TRUE(tipos->dxGrabarClick());
    }
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT IdTipoArticulo FROM taTipoArticulo WHERE Descripcion = 'Impresora'"))
                  .toString(),
              "0001");
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT IdTipoArticulo FROM taTipoArticulo WHERE Descripcion = 'Monitor'"))
                  .toString(),
              "0002");

    // A new term shows its defaults before anything is typed; the batch takes the next number.
    TfmCatalogo *terminos = abrir(6);
    ASSERT_TRUE(terminos);
    terminos->dxNuevoClick();
    EXPECT_EQ(terminos->texto(QStringLiteral("DiasVencimiento"))->text(), "30");
    EXPECT_EQ(terminos->texto(QStringLiteral("Cuotas"))->text(), "1");
    // Leaves the new term unsaved; just its defaults were of interest.
    terminos->dxCancelarClick();

    // Stored before the window opens, so that the next number, 8, has to be worked out from the
    // table.
    vm().ejecutar(QStringLiteral("INSERT INTO TLotes (IdCompania, TLote) VALUES (1, 7)"));
    TfmCatalogo *lotes = abrir(31);
    ASSERT_TRUE(lotes);
    lotes->dxNuevoClick();
    EXPECT_FALSE(lotes->texto(QStringLiteral("TLote"))->isEnabled());
    // The same rule in the article types window, still open from before: a key the program forms
    // cannot be typed.
    EXPECT_FALSE(tipos->texto(QStringLiteral("IdTipoArticulo"))->isEnabled());
    EXPECT_FALSE(lotes->texto(QStringLiteral("Fecha"))->text().isEmpty());
    // Saved with nothing typed at all: the number and the date come from the program.
    ASSERT_TRUE(lotes->dxGrabarClick());
    lotes->dxEditarClick();
    EXPECT_FALSE(lotes->texto(QStringLiteral("TLote"))->isEnabled());
    lotes->dxCancelarClick();
    // A search may name a batch by its number.
    lotes->dxBarBuscarClick();
    EXPECT_TRUE(lotes->texto(QStringLiteral("TLote"))->isEnabled());
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT MAX(TLote) FROM TLotes WHERE IdCompania = 1")).toInt(), 8);
}

TEST_P(Catalogos, ListasEnCascadaYRefrescoAlActivar) {
    // Class 1 has one category and class 2 has two, so the count shows which class the list was
    // filtered by. Category key 1 exists in both classes.
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosClases (IdCompania, IdProductoClase, ProductoClaseNombre) "
                                 "VALUES (1, 1, 'A'), (1, 2, 'B')"));
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosCategorias (IdCompania, IdProductoClase, IdProductoCategoria, "
                                 "ProductoCategoriaNombre) VALUES (1, 1, 1, 'A1'), (1, 2, 1, 'B1'), (1, 2, 2, 'B2')"));
    TfmCatalogo *familias = abrir(305);
    ASSERT_TRUE(familias);
    auto *clase = qobject_cast<QComboBox *>(familias->editor(QStringLiteral("IdProductoClase")));
    auto *categoria = qobject_cast<QComboBox *>(familias->editor(QStringLiteral("IdProductoCategoria")));
    familias->dxNuevoClick();
    // No class chosen yet: no categories.
    EXPECT_EQ(categoria->count(), 0);
    escribir(*familias, QStringLiteral("IdProductoClase=2"));
    EXPECT_EQ(categoria->count(), 2);
    // Going back to class 1 must replace the list and not add to it: one entry, not three.
    escribir(*familias, QStringLiteral("IdProductoClase=1"));
    EXPECT_EQ(categoria->count(), 1);

    // A class added in another window can be picked once the family window is active again.
    clase->setFocus();
    QMdiSubWindow *marcoFamilias = principal->Area()->activeSubWindow();
    TfmCatalogo *clases = abrir(304);
    ASSERT_TRUE(clases);
    // The family window must really have lost its place, or making it active again would change
    // nothing and trigger no refresh.
    ASSERT_NE(principal->Area()->activeSubWindow(), marcoFamilias);
    // Written straight to the database, so neither window hears of it; the third entry can come
    // only from the list being read again on activation.
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosClases (IdCompania, IdProductoClase, ProductoClaseNombre) "
                                 "VALUES (1, 3, 'C')"));
    principal->Area()->setActiveSubWindow(marcoFamilias);
    EXPECT_EQ(clase->count(), 3);
}

TEST_P(Catalogos, CobradoresPorNombreSoloConLosMaestrosEnElListado) {
    // Code order and name order differ on purpose: A is Zoila and B is Ana, so the first row tells
    // which one applies.
    vm().ejecutar(QStringLiteral("INSERT INTO Cobradores (IdCompania, IdCobrador, CobradorNombre) VALUES "
                                 "(1, 'A', 'Zoila'), (1, 'B', 'Ana')"));
    for (const bool enListado : {false, true}) {
        SCOPED_TRACE(enListado);
        // Set before the window is opened, since the order and the first column are checked as
        // soon as it is up.
        tdm.Sesion.CargarMaestrosEnListado = enListado;
        TfmCatalogo *v = abrir(203);
        ASSERT_TRUE(v);
        const int nombre = v->qrDatos->indiceCampo(QStringLiteral("CobradorNombre"));
        EXPECT_EQ(v->qrDatos->valorFila(0, nombre).toString(), enListado ? "Ana" : "Zoila");
        // nombre is the column's index in the data, while visualIndex is its place on screen. The
        // two differ once the column has been moved to the front.
        EXPECT_EQ(v->dxGrid->horizontalHeader()->visualIndex(nombre) == 0, enListado);
        principal->Area()->closeAllSubWindows();
        // Closed windows may be waiting for a deferred delete, and no event loop runs here to
        // carry it out. Doing it now keeps a window opened under the first setting out of the
        // second round.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(Catalogos, LaComisionDelCobradorSeMuestraSinDecimalesYConMiles) {
    // 1500.4 exercises both halves of the format at once: the decimals are dropped and the
    // thousands separated, in the editor and in the grid cell alike.
    vm().ejecutar(QStringLiteral("INSERT INTO Cobradores (IdCompania, IdCobrador, CobradorNombre, Comision) VALUES "
                                 "(1, 'A', 'Zoila', 1500.4)"));
    TfmCatalogo *v = abrir(203);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->texto(QStringLiteral("Comision"))->text(), "1,500");
    const QModelIndex celda = v->dxGrid->model()->index(0, v->qrDatos->indiceCampo(QStringLiteral("Comision")));
    EXPECT_EQ(celda.data().toString(), "1,500");
}

TEST_P(Catalogos, LasBandasDeUnaEscalaSeEscribenUnaAUna) {
    TfmCatalogo *v = abrir(221);
    ASSERT_TRUE(v);
    auto *tabla = v->findChild<TablaDeBandas *>();
    ASSERT_TRUE(tabla);
    const int pestana = v->pcDatos->indexOf(tabla);
    v->dxNuevoClick();
    // Bands refer to their header's key, which a new scale does not have until it is saved, so the
    // page stays hidden until then.
    EXPECT_FALSE(v->pcDatos->isTabVisible(pestana));
    escribir(*v, QStringLiteral("FDescuentoNombre=Mayoristas"));
    ASSERT_TRUE(v->dxGrabarClick());
    EXPECT_TRUE(v->pcDatos->isTabVisible(pestana));

    v->dxEditarClick();
    EXPECT_TRUE(v->pcDatos->isTabVisible(pestana));
    // Typed with thousands separators, which must be understood as numbers: the query below finds
    // the second band by Desde > 1000 and reads its 3.5.
    const struct { const char *desde, *hasta, *pct; } filas[] = {{"0", "1,000.00", "2"}, {"1,000.01", "5,000", "3.5"}};
    for (const auto &f : filas) {
        tabla->btnAgregar->click();
        for (const auto &[campo, valor] :
             {std::pair{"Desde", f.desde}, std::pair{"Hasta", f.hasta}, std::pair{"Pct", f.pct}}) {
            // The boxes are found by object name, which is the same as the column name.
            auto *e = tabla->findChild<QLineEdit *>(QString::fromLatin1(campo));
            e->selectAll();
            e->insert(QString::fromLatin1(valor));
        }
        tabla->btnGrabar->click();
    }
    // Written at once, apart from the header's save.
    v->dxCancelarClick();
    const QString cuenta = QStringLiteral("SELECT COUNT(*) FROM ClientesFDescuentosDetalle D JOIN ClientesFDescuentos "
                                          "C ON C.IdClienteFDescuento = D.IdClienteFDescuento WHERE "
                                          "C.FDescuentoNombre = 'Mayoristas' AND D.IdCompania = 1");
    EXPECT_EQ(vm().valor(cuenta).toInt(), 2);
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT Pct FROM ClientesFDescuentosDetalle WHERE Desde > 1000")).toDouble(),
              3.5);

    v->dxEditarClick();
    // Emits the grid's own signal to choose the first band without depending on the layout. The
    // delete that follows acts on the chosen band, and one remains.
    emit tabla->grilla->clicked(tabla->bandas().modelo().index(0, 3));
    tabla->btnBorrar->click();
    EXPECT_EQ(vm().valor(cuenta).toInt(), 1);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

TEST_P(Catalogos, LoQueUnaAyudaOElPortapapelesPoneEnUnEditorEsLoQueSeGraba) {
    vm().ejecutar(
        QStringLiteral("INSERT INTO ProductosMarcas (IdCompania, IdProductoMarca, ProductoMarcaNombre) VALUES (1, 1, "
                       "'Acme')"));
    TfmCatalogo *v = abrir(303);
    ASSERT_TRUE(v);
    auto *nombre = qobject_cast<QLineEdit *>(v->editor(QStringLiteral("ProductoMarcaNombre")));
    ASSERT_TRUE(nombre);
    const QString marca = QStringLiteral("SELECT ProductoMarcaNombre FROM ProductosMarcas WHERE IdProductoMarca = 1");
    // An assistive tool sets the whole value; a paste takes the clipboard.
    const auto ayuda = [nombre](const QString &t) {
        QAccessibleInterface *a = QAccessible::queryAccessibleInterface(nombre);
        ASSERT_TRUE(a && a->editableTextInterface());
        a->editableTextInterface()->replaceText(0, nombre->text().size(), t);
    };
    const auto pegar = [nombre](const QString &t) {
        QGuiApplication::clipboard()->setText(t);
        nombre->selectAll();
        nombre->paste();
    };
    // Two lambdas have two different types, so both are wrapped in std::function to sit in one
    // list.
    for (const auto &[como, poner] : {std::pair{"ayuda", std::function<void(const QString &)>(ayuda)},
                                      std::pair{"portapapeles", std::function<void(const QString &)>(pegar)}}) {
        SCOPED_TRACE(como);
        mensajes.mostrados.clear();
        v->dxEditar->trigger();
        const QString nuevo = QStringLiteral("Marca por ") + QString::fromLatin1(como);
        poner(nuevo);
        // Confirms that the text reached the box first, so that a wrong value in the database
        // points to the save and not to the way of entering it.
        ASSERT_EQ(nombre->text(), nuevo);
        v->dxGrabar->trigger();
        EXPECT_EQ(vm().valor(marca).toString(), nuevo);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    }
    // A name emptied that way is refused, not saved with the old name behind the empty box.
    v->dxEditar->trigger();
    ayuda(QString());
    v->dxGrabar->trigger();
    EXPECT_EQ(mensajes.textos(), QStringList{"Especifique el Nombre."});
    // The refusal leaves the row in edit, so the user can correct it, and the stored name is still
    // the one from the clipboard round.
    EXPECT_TRUE(v->qrDatos->editando());
    EXPECT_EQ(vm().valor(marca).toString(), "Marca por portapapeles");
}

TEST_P(Catalogos, UnaBandaGrabadaSeCorrigeTecleandoEnSusCasillas) {
    vm().ejecutar(QStringLiteral("INSERT INTO ClientesFDescuentos (IdCompania, FDescuentoNombre, Activo) VALUES (1, "
                                 "'Mayoristas', 1)"));
    // Selects from the header just inserted, because its key is not given here and has to be
    // copied from the row.
    vm().ejecutar(QStringLiteral("INSERT INTO ClientesFDescuentosDetalle (IdCompania, IdClienteFDescuento, Desde, "
                                 "Hasta, Pct) SELECT 1, IdClienteFDescuento, 0, 1000, 2 FROM ClientesFDescuentos"));
    TfmCatalogo *v = abrir(221);
    ASSERT_TRUE(v);
    auto *tabla = v->findChild<TablaDeBandas *>();
    ASSERT_TRUE(tabla);
    v->pcDatos->setCurrentWidget(tabla);
    v->dxEditar->trigger();
    // Chosen again after entering edit, so that the grid is the page in front, whichever one the
    // edit left there, when the mouse click lands.
    v->pcDatos->setCurrentWidget(tabla);
    // A real click on the Pct cell, column 5, loads the band into the boxes below. Saving must
    // then correct that band.
    QTest::mouseClick(tabla->grilla->viewport(), Qt::LeftButton, {},
                      tabla->grilla->visualRect(tabla->bandas().modelo().index(0, 5)).center());
    auto *pct = tabla->findChild<QLineEdit *>(QStringLiteral("Pct"));
    pct->setFocus();
    pct->selectAll();
    QTest::keyClicks(pct, QStringLiteral("4.5"));
    tabla->btnGrabar->click();
    // Started at 2. The table holds the one seeded band, so the query needs no condition.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT Pct FROM ClientesFDescuentosDetalle")).toDouble(), 4.5);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

TEST_P(Catalogos, LasBandasSeMuestranConElFormatoDeSuEscala) {
    // The offers' header key is typed; the customer scales number theirs.
    const struct {
        int id;
        const char *cabecera;
        const char *valores[3];
        const char *mostrados[3];
    } casos[] = {
        {221, "FDescuentoNombre=Mayoristas", {"1000.5", "25000", "3.5"}, {"1,000.50", "25,000.00", "3.50"}},
        {222, "IDescuentoNombre=Pronto", {"0", "30", "2"}, {"0.00", "30.00", "2.00"}},
        {226, "FIncrementoNombre=Flete", {"0", "1234567.891", "1"}, {"0.00", "1,234,567.89", "1.00"}},
        {308, "IdProductoOferta=7|ProductoOfertaNombre=Dos por uno", {"12", "1500", "1200"}, {"12", "1,500", "1,200"}}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.id);
        TfmCatalogo *v = abrir(c.id);
        ASSERT_TRUE(v);
        auto *tabla = v->findChild<TablaDeBandas *>();
        ASSERT_TRUE(tabla);
        v->dxNuevoClick();
        // The offers case carries two assignments separated by '|'; the others have one, and split
        // returns it unchanged.
        for (const QString &a : QString::fromUtf8(c.cabecera).split(u'|'))
            escribir(*v, a);
        ASSERT_TRUE(v->dxGrabarClick());
        v->dxEditarClick();
        tabla->btnAgregar->click();
        const QStringList columnas{QStringLiteral("Desde"), QStringLiteral("Hasta"),
                                   c.id == 308 ? QStringLiteral("Cantidad") : QStringLiteral("Pct")};
        for (int i = 0; i < 3; ++i) {
            auto *e = tabla->findChild<QLineEdit *>(columnas[i]);
            e->selectAll();
            e->insert(QString::fromLatin1(c.valores[i]));
        }
        tabla->btnGrabar->click();
        v->dxCancelarClick();
        ASSERT_EQ(tabla->bandas().modelo().rowCount(), 1);
        for (int i = 0; i < 3; ++i) {
            // The three values follow three leading columns in the model, so Desde, Hasta and the
            // last one are columns 3, 4 and 5.
            const QModelIndex celda = tabla->bandas().modelo().index(0, 3 + i);
            auto *delegado = qobject_cast<QStyledItemDelegate *>(tabla->grilla->itemDelegateForIndex(celda));
            ASSERT_TRUE(delegado);
            // The model holds the plain value and the delegate does the formatting, so displayText
            // is asked directly for what the grid would paint.
            EXPECT_EQ(delegado->displayText(celda.data(), QLocale()), QString::fromLatin1(c.mostrados[i])) << i;
        }
        principal->Area()->closeAllSubWindows();
        // Carries out pending deletes before the next scale is opened, as no event loop is running
        // to do it.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

// Instantiates the suite; without it the catalogue tests above would be compiled but not run.
VELMAR_EN_AMBOS_MOTORES(Catalogos);
