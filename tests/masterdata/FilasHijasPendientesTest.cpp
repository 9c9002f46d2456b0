// A child row typed in the customer, product and supplier windows (destinations, agreed prices,
// tariff bands, plans, conversions, equivalences, kit components) is never dropped without a word:
// the parent's F9, a move to the next record and closing the window either store it or ask
// "Cancelar cambios?" first, and both answers do what they say. Typed as a clerk, inside the main
// window, on both backends.
#include "../core/ConVentanaPrincipal.h"
#include "ComoPersona.h"
#include "TablaDeBandas.h"
#include "TfmCliente.h"
#include "TfmMain.h"
#include "TfmProducto.h"
#include "TfmSuplidor.h"
#include "VentanasMaestros.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// One child grid: a typed change to the first record's child row, the child's own button that
// stores it, and what the database holds before and after it is stored.
struct Hijo {
    // Used for the trace of a failing case. This and the other `const char *` members only point
    // at text, so whoever builds a Hijo from temporary text must keep that text alive until the
    // last use.
    const char *nombre;
    // Leaves the change in the boxes or the cell, not stored. It starts by going to the right page
    // of the window, so it can run on a window that was just opened.
    std::function<void(TfmDatos &)> teclear;
    // Presses the child's own store or add button as a click. It is also pressed on the second
    // record when `sqlSegundo` is set, so it must not depend on which parent is current.
    std::function<void(TfmDatos &)> grabar;
    // A query for a single value, read back by `valor()`. It must pick out one row or count, given
    // what `sembrar()` leaves in the table.
    const char *sql;
    // The form of `antes` also chooses how both are compared: with a point in it the database
    // value is written with two decimals, without one it is compared as read. "10.00" and "15.00"
    // go together, as do "0" and "1".
    const char *antes, *despues;
    // Typed only while the parent is edited: the move is tried after cancelling the parent.
    bool soloEditando = false;
    // The parent's save stores it without a question.
    bool loGrabaElPadre = false;
    // What the second record holds: the child's button pressed there after "Yes" stores nothing.
    const char *sqlSegundo = nullptr;
};

// Each test calls `datos()` once if it needs the parent records, then `sembrar()` before opening
// the window of each case, and `cerrarTodo()` after it. The order matters: a window opened before
// the seeding would be showing the rows of the previous case.
class FilasHijas : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override { registrarVentanasMaestros(registro); }
    // Windows open without the full list unless a test says otherwise; the hand-off test sets this
    // again for each of its cases, to try both ways.
    void despuesDeEntrar() override { tdm.Sesion.CargarMaestrosEnListado = false; }
    void SetUp() override {
        ConVentanaPrincipal::SetUp();
        // A skip or a fatal failure inside the base SetUp only returns from that function, so it
        // has to be looked at here before `principal` is used.
        if (IsSkipped() || HasFatalFailure()) return;
        principal->resize(1600, 1000);
        // Typed keys go to the focused widget, and Qt reports a focus widget only while one of the
        // program's windows is active. Without this the typing would fail for reasons that have
        // nothing to do with the child rows.
        ASSERT_TRUE(activar(*principal));
    }
    // The rows every case starts from.
    void sembrar() {
        // The tables are emptied whole, not just of the rows inserted below, because the cases add
        // rows of their own: the catalogue row for P2, the equivalence X9 and the component P2.
        // Left over, they would turn an expected count of "0" into "1".
        for (const char *t : {"ClientesProductos", "TDestinos", "ProductosTarifa", "ProductosPlanes",
                              "ProductosConversiones", "ProductosEquivalencias", "Ensamble"})
            vm().ejecutar(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        // C1 gets two destinations so that a case can edit the second one and not just the row the
        // grid opens on. The supplier's destination lives in the same table, told apart by
        // IdContacto.
        vm().ejecutar(QStringLiteral("INSERT INTO TDestinos (IdCompania, IdContacto, Destino, DatosBox) VALUES (1, "
                                     "'C1', 'Almacen Norte', 'Calle 1'), (1, 'C1', 'Almacen Sur', 'Calle 2'), (1, "
                                     "'S1', 'Muelle', 'Puerto 1')"));
        // C2 gets no agreed price, and C1 just this one. The queries that filter by customer alone
        // rely on that.
        vm().ejecutar(QStringLiteral("INSERT INTO ClientesProductos (IdCompania, IdCliente, IdProducto, "
                                     "ProductoNombre, Precio) VALUES (1, 'C1', 'P1', 'Martillo', 10)"));
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosTarifa (IdCompania, IdProducto, Desde, Hasta, Precio) "
                                     "VALUES (1, 'P1', 0, 10, 150)"));
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosPlanes (IdCompania, IdProducto, IdPlan, Precio) VALUES (1, "
                                     "'P1', 'PL1', 100)"));
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                     "Unidad) VALUES (1, 'P1', 'Caja', 6)"));
        // Last, so that a test can add statements for tables not listed above. Those run again on
        // every call, so they must clear their own table before inserting.
        for (const QString &sql : siembra)
            vm().ejecutar(sql);
    }
    // The parents the cases move between, two of each kind so that Page Down from the first has
    // somewhere to go. They are inserted without deleting first and `sembrar()` leaves them alone,
    // so this is called once per test.
    void datos() {
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, "
                                     "ProductoUnidadNombre, Orden) VALUES (1, 'Unidad', 'Unidad', 1), (1, 'Caja', "
                                     "'Caja', 2)"));
        vm().ejecutar(QStringLiteral("INSERT INTO Planes (IdCompania, IdPlan, PlanNombre, Activo) VALUES (1, 'PL1', "
                                     "'Plan Uno', 1)"));
        vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, "
                                     "IdProductoUnidadBase, IdProductoUnidadDeCompra, IdProductoUnidadDeVenta, Activo) "
                                     "VALUES (1, 'P1', 'Martillo', 'Martillo', 'Unidad', 'Unidad', 'Unidad', 1), (1, "
                                     "'P2', 'Tenaza', 'Tenaza', 'Unidad', 'Unidad', 'Unidad', 1)"));
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Activo) VALUES (1, "
                                     "'C1', 'ACME', 1), (1, 'C2', 'Beta', 1)"));
        vm().ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, "
                                     "IdSuplidorTipo, Activo) VALUES (1, 'S1', 'Ferreteria Uno', 'Local', 1), (1, "
                                     "'S2', 'Pinturas Dos', 'Local', 1)"));
    }
    void cerrarTodo() {
        principal->Area()->closeAllSubWindows();
        // Closing a window may only schedule its deletion. Delivering the pending deletions here
        // means the next case does not start with the old window still alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Amounts with two decimals (as the expected texts write them), the rest as read.
    QString valor(const Hijo &h) {
        const QVariant v = vm().valor(QString::fromLatin1(h.sql));
        // The two backends may hand back the same amount in different forms. With `antes` "10.00",
        // a stored 15 is read as "15.00"; with `antes` "0", a count of 1 stays "1".
        if (QString::fromLatin1(h.antes).contains(u'.')) return Dinero::desdeVariant(v).aTexto(2);
        return v.toString();
    }
    QString codigo(TfmDatos &w, const char *columna) {
        return w.qrDatos->valor(QString::fromLatin1(columna)).toString();
    }

    // The window on its first record, browsed, with the child change typed (while the parent was
    // edited, then cancelled, when it can be typed only so); the next question answered `si`.
    TfmDatos *conCambioAlConsultar(int id, const Hijo &h, bool si) {
        // Seeding comes before opening, so the window reads the fresh child rows.
        sembrar();
        TfmDatos *w = abrirDatos(id);
        if (!w) return nullptr;
        if (h.soloEditando) QTest::keyClick(w, Qt::Key_F2);
        h.teclear(*w);
        // Escape on an edited parent cancels the parent's edit and leaves the child change where
        // it was. It is sent only in that case, because Escape while browsing closes the window.
        if (h.soloEditando) QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_EQ(w->modo(), TfmDatos::Modo::Consulta);
        // Cleared after the typing, so that what is counted later comes from the move or the close
        // alone. One answer is queued because one question is expected.
        mensajes.mostrados.clear();
        mensajes.respuestas = {si ? QMessageBox::Yes : QMessageBox::No};
        return w;
    }

    // F9 on the edited parent, then a move to the next record, then closing: each answered No
    // (nothing goes, the child row stays and its own button stores it) and Yes (the child edit goes,
    // the parent goes on).
    void probar(int id, const char *clave, const char *primero, const char *segundo, const std::vector<Hijo> &hijos) {
        // `clave` is the parent's key column, and `primero` and `segundo` the keys of the first
        // two records in the window's order. Every part below seeds and opens anew, so a failure
        // in one does not change the starting rows of the next.
        const QStringList pregunta{QStringLiteral("Cancelar cambios?")};
        for (const Hijo &h : hijos) {
            SCOPED_TRACE(h.nombre);
            for (const bool si : {false, true}) {
                SCOPED_TRACE(si ? "Sí" : "No");
                // The parent's save.
                sembrar();
                TfmDatos *w = abrirDatos(id);
                ASSERT_TRUE(w);
                ASSERT_EQ(codigo(*w, clave), QString::fromLatin1(primero));
                QTest::keyClick(w, Qt::Key_F2);
                ASSERT_EQ(w->modo(), TfmDatos::Modo::Modifica);
                h.teclear(*w);
                mensajes.mostrados.clear();
                mensajes.respuestas = {si ? QMessageBox::Yes : QMessageBox::No};
                // The child row is still unstored here and the parent is in edit, so this one key
                // has to deal with both.
                QTest::keyClick(w, Qt::Key_F9);
                // With this flag the queued answer is not used: F9 ends in browse mode with
                // `despues` stored on both passes of the loop.
                if (h.loGrabaElPadre) {
                    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
                    EXPECT_EQ(w->modo(), TfmDatos::Modo::Consulta);
                    EXPECT_EQ(valor(h), QString::fromLatin1(h.despues));
                } else {
                    EXPECT_EQ(mensajes.textos(), pregunta);
                    // "No" calls off the parent's save as well, so the parent stays in edit. "Yes"
                    // gives up the child change and lets the save finish. The child row in the
                    // database is the old one after either answer.
                    EXPECT_EQ(w->modo(), si ? TfmDatos::Modo::Consulta : TfmDatos::Modo::Modifica);
                    EXPECT_EQ(valor(h), QString::fromLatin1(h.antes));
                    if (!si) {
                        // The typed text must have survived the "No": its own button stores it
                        // without typing it again. With nothing pending, the second F9 then saves
                        // the parent.
                        h.grabar(*w);
                        EXPECT_EQ(valor(h), QString::fromLatin1(h.despues));
                        QTest::keyClick(w, Qt::Key_F9);
                        EXPECT_EQ(w->modo(), TfmDatos::Modo::Consulta);
                    }
                }
                // Counted again at the end, so that a second question from the child's button or
                // from the repeated F9 would show up.
                EXPECT_EQ(mensajes.textos().size(), h.loGrabaElPadre ? 0 : 1)
                    << mensajes.textos().join(u'|').toStdString();
                cerrarTodo();

                // The next record.
                w = conCambioAlConsultar(id, h, si);
                ASSERT_TRUE(w);
                QTest::keyClick(w, Qt::Key_PageDown);
                EXPECT_EQ(mensajes.textos(), pregunta);
                // For the customer, "No" leaves the window on C1 and "Yes" takes it to C2.
                EXPECT_EQ(codigo(*w, clave), QString::fromLatin1(si ? segundo : primero));
                if (!si) {
                    h.grabar(*w);
                    EXPECT_EQ(valor(h), QString::fromLatin1(h.despues));
                    QTest::keyClick(w, Qt::Key_PageDown);
                    EXPECT_EQ(codigo(*w, clave), QString::fromLatin1(segundo));
                } else {
                    if (h.sqlSegundo) {
                        // Boxes that are not tied to a row could carry their text over to the next
                        // record. Pressing the button there must leave the value as it was: if the
                        // catalogue boxes still held P2 and 12, the count for C2 would go from 0
                        // to 1.
                        const QVariant antes = vm().valor(QString::fromLatin1(h.sqlSegundo));
                        h.grabar(*w);
                        EXPECT_EQ(vm().valor(QString::fromLatin1(h.sqlSegundo)), antes);
                    }
                    // Going back shows that the dropped change was not stored on the way, neither
                    // by leaving the record nor by returning to it, and that the return asks
                    // nothing.
                    QTest::keyClick(w, Qt::Key_PageUp);
                    EXPECT_EQ(codigo(*w, clave), QString::fromLatin1(primero));
                    EXPECT_EQ(valor(h), QString::fromLatin1(h.antes));
                }
                EXPECT_EQ(mensajes.textos().size(), 1) << mensajes.textos().join(u'|').toStdString();
                cerrarTodo();

                // Closing the window.
                QPointer<TfmDatos> cerrada = conCambioAlConsultar(id, h, si);
                ASSERT_TRUE(cerrada);
                QTest::keyClick(cerrada, Qt::Key_Escape);
                // The deletion asked for by the close is carried out now, so the list of
                // subwindows and the pointer tell the real outcome.
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_EQ(mensajes.textos(), pregunta);
                EXPECT_EQ(principal->Area()->subWindowList().size(), si ? 0 : 1);
                EXPECT_EQ(valor(h), QString::fromLatin1(h.antes));
                if (!si) {
                    ASSERT_TRUE(cerrada);
                    // After "No" the window is still open with the text in place. Storing it here
                    // also lets `cerrarTodo()` close the window with nothing pending.
                    h.grabar(*cerrada);
                    EXPECT_EQ(valor(h), QString::fromLatin1(h.despues));
                }
                cerrarTodo();
                // A window left open would be found by the next case, with this case's text in it,
                // so the run stops here.
                ASSERT_TRUE(principal->Area()->subWindowList().isEmpty());
            }
        }
    }

    static void clicEnFila(QTableView *grilla, int fila) {
        // A failed ASSERT only returns from the function it is in, which must return void. The
        // helper stops, but its caller goes on unless it checks for the failure.
        ASSERT_TRUE(grilla);
        int columna = 0;
        // A hidden column has no area to click, so the first visible one is used.
        while (grilla->isColumnHidden(columna))
            ++columna;
        clicEnCelda(*grilla, fila, columna);
    }
    // Searches by object name below `w`, at any depth. A caller can pass one page instead of the
    // window to keep the search inside it.
    static void botonDe(QWidget &w, const char *nombre) {
        auto *b = w.findChild<QPushButton *>(QString::fromLatin1(nombre));
        ASSERT_TRUE(b) << nombre;
        clic(b);
    }
    static void pagina(TfmDatos &w, QWidget *hoja) {
        QTabBar *pestanas = w.pcDatos->tabBar();
        // Clicked on the tab as a clerk would. `hoja` must be the page itself: for a widget
        // further inside, `indexOf` gives -1 and there is no tab to click. That is why some
        // callers pass the parent of a grid.
        QTest::mouseClick(pestanas, Qt::LeftButton, {}, pestanas->tabRect(w.pcDatos->indexOf(hoja)).center());
    }

    // An agreed price typed over the first row of the customer's catalogue grid.
    static void precioTecleado(TfmDatos &w) {
        // The cast relies on the window id: cases that use this open 200, the customer window.
        auto &c = static_cast<TfmCliente &>(w);
        pagina(c, c.gridProductos->parentWidget());
        const int columna = c.qrProductos->indiceCampo(QStringLiteral("Precio"));
        clicEnCelda(*c.gridProductos, 0, columna);
        // The line break acts as Enter and ends the cell's editor. The row then holds 15 but the
        // table still has 10 until `bGrabarProducto` is pressed.
        teclear(QStringLiteral("15\n"));
    }
    static void tarifaTecleada(TfmDatos &w) {
        auto &p = static_cast<TfmProducto &>(w);
        pagina(p, p.tsTarifa);
        clicEnFila(p.tsTarifa->findChild<QTableView *>(QStringLiteral("dxTarifa")), 0);
        auto *precio = w.findChild<QLineEdit *>(QStringLiteral("txtTarifaPrecio"));
        ASSERT_TRUE(precio);
        reescribir(precio, QStringLiteral("175"));
    }
    // Shared by several tests, as is `tarifa`. Its query does not name the product, so it needs C1
    // to have a single agreed price, as `sembrar()` leaves it.
    const Hijo precioAcordado{"precio acordado",
                              precioTecleado,
                              [](TfmDatos &w) { clic(static_cast<TfmCliente &>(w).bGrabarProducto); },
                              "SELECT Precio FROM ClientesProductos WHERE IdCliente = 'C1'",
                              "10.00",
                              "15.00"};
    const Hijo tarifa{"tarifa",
                      tarifaTecleada,
                      [](TfmDatos &w) { botonDe(w, "btnGrabarTarifa"); },
                      "SELECT Precio FROM ProductosTarifa WHERE IdProducto = 'P1'",
                      "150.00",
                      "175.00"};

    // Further rows every case starts from.
    std::vector<QString> siembra;
};
VELMAR_EN_AMBOS_MOTORES(FilasHijas);

} // namespace

TEST_P(FilasHijas, DelClienteSeGrabanOSePreguntaAntesDePerderlas) {
    datos();
    const auto destino = [](TfmDatos &w) {
        auto &c = static_cast<TfmCliente &>(w);
        pagina(c, c.dxDestino->parentWidget());
        // Row 1 is the second destination, "Almacen Sur", the one the query below reads.
        clicEnFila(c.gridDestinos, 1);
        clic(c.dxDestinoDatosBox);
        // The click puts the cursor wherever it lands in the text. Moved to the end, the typing
        // turns "Calle 2" into "Calle 2, local 4" and not into a mix of both.
        c.dxDestinoDatosBox->moveCursor(QTextCursor::End);
        teclear(QStringLiteral(", local 4"));
    };
    // A catalogue row is only its boxes until "Agregar".
    const auto catalogo = [](TfmDatos &w) {
        auto &c = static_cast<TfmCliente &>(w);
        pagina(c, c.gridProductos->parentWidget());
        reescribir(c.txtIdProducto, QStringLiteral("P2"));
        reescribir(c.txtPrecio, QStringLiteral("12"));
    };
    // The destination can be typed only while the customer is edited, hence its `true`. The
    // catalogue case gives a query for C2, since its boxes belong to no row and might add P2 to
    // the next customer.
    probar(200, "IdCliente", "C1", "C2",
           {{"destino", destino, [](TfmDatos &w) { clic(static_cast<TfmCliente &>(w).sbGrabarDestino); },
             "SELECT DatosBox FROM TDestinos WHERE IdContacto = 'C1' AND Destino = 'Almacen Sur'", "Calle 2",
             "Calle 2, local 4", true},
            precioAcordado,
            {"catálogo", catalogo, [](TfmDatos &w) { clic(static_cast<TfmCliente &>(w).bAgregarProducto); },
             "SELECT COUNT(*) FROM ClientesProductos WHERE IdCliente = 'C1' AND IdProducto = 'P2' AND Precio = 12", "0",
             "1", false, false, "SELECT COUNT(*) FROM ClientesProductos WHERE IdCliente = 'C2'"}});
}

TEST_P(FilasHijas, DelProductoSeGrabanOSePreguntaAntesDePerderlas) {
    datos();
    const auto caja = [](TfmDatos &w, const char *nombre, const char *texto) {
        auto *e = w.findChild<QLineEdit *>(QString::fromLatin1(nombre));
        ASSERT_TRUE(e) << nombre;
        reescribir(e, QString::fromLatin1(texto));
    };
    // The price box takes a change only after the plan's own edit button, so the pending state
    // here is a child row in edit, with 100 stored and 120 typed.
    const auto plan = [caja](TfmDatos &w) {
        auto &p = static_cast<TfmProducto &>(w);
        pagina(p, p.tsPlanes);
        botonDe(*p.tsPlanes, "btnEditarPlan");
        caja(w, "txtPlanPrecio", "120");
    };
    const auto conversion = [caja](TfmDatos &w) {
        auto &p = static_cast<TfmProducto &>(w);
        pagina(p, p.tsConversiones);
        botonDe(*p.tsConversiones, "btnEditarConversion");
        caja(w, "txtUnidades", "12");
    };
    // Text in a box for a row that does not exist yet counts as a pending change too. Nothing is
    // in the table before "Agregar", so the count goes from 0 to 1. The component case works the
    // same way.
    const auto equivalencia = [caja](TfmDatos &w) {
        auto &p = static_cast<TfmProducto &>(w);
        pagina(p, p.tsEquivalencias);
        caja(w, "txtEquivalencia", "X9");
    };
    const auto componente = [caja](TfmDatos &w) {
        auto &p = static_cast<TfmProducto &>(w);
        pagina(p, p.tsEnsamble);
        caja(w, "txtComponente", "P2");
    };
    // `tarifa` comes from the fixture; the rest are built here. The texts with decimals are
    // compared as amounts, the two counts as read.
    probar(300, "IdProducto", "P1", "P2",
           {tarifa,
            {"plan", plan, [](TfmDatos &w) { botonDe(w, "btnGrabarPlan"); },
             "SELECT Precio FROM ProductosPlanes WHERE IdProducto = 'P1'", "100.00", "120.00"},
            {"conversión", conversion, [](TfmDatos &w) { botonDe(w, "btnGrabarConversion"); },
             "SELECT Unidad FROM ProductosConversiones WHERE IdProducto = 'P1' AND IdProductoUnidad = 'Caja'", "6.00",
             "12.00"},
            {"equivalencia", equivalencia, [](TfmDatos &w) { botonDe(w, "btnAgregarEquivalencia"); },
             "SELECT COUNT(*) FROM ProductosEquivalencias WHERE IdProducto = 'P1'", "0", "1"},
            {"componente", componente, [](TfmDatos &w) { botonDe(w, "btnAgregarComponente"); },
             "SELECT COUNT(*) FROM Ensamble WHERE IdProducto = 'P1' AND IdComponente = 'P2'", "0", "1"}});
}

TEST_P(FilasHijas, DelSuplidorElDestinoLoGrabaElSuplidorYSePreguntaAntesDePerderlo) {
    datos();
    const auto destino = [](TfmDatos &w) {
        auto &s = static_cast<TfmSuplidor &>(w);
        pagina(s, s.tsOtros);
        clicEnFila(s.tvDestinos, 0);
        clic(s.mmDestinoDatos);
        s.mmDestinoDatos->moveCursor(QTextCursor::End);
        teclear(QStringLiteral(", nave 2"));
    };
    // The two `true` values: typed only while the supplier is edited, and stored by the supplier's
    // F9 without a question. So F9 writes "Puerto 1, nave 2" at once, but once the supplier's edit
    // is cancelled, a move or a close still asks.
    probar(100, "IdSuplidor", "S1", "S2",
           {{"destino", destino, [](TfmDatos &w) { clic(static_cast<TfmSuplidor &>(w).btGrabarDestino); },
             "SELECT DatosBox FROM TDestinos WHERE IdContacto = 'S1'", "Puerto 1", "Puerto 1, nave 2", true, true}});
}

TEST_P(FilasHijas, DeLasEscalasLaBandaSePreguntaAntesDePerderla) {
    // Every scale: its header, the band table and the band's last column, and the band typed over.
    const struct Escala {
        // Pct is compared with two decimals and Cantidad as read, which is why the last scale
        // writes "2" and "7" without a point.
        int id;
        const char *cabecera, *clave, *nombre, *detalle, *columna, *antes, *despues;
    } escalas[] = {
        {221, "ClientesFDescuentos", "IdClienteFDescuento", "FDescuentoNombre", "ClientesFDescuentosDetalle", "Pct",
         "2.00", "7.00"},
        {222, "ClientesIDescuentos", "IdClienteIDescuento", "IDescuentoNombre", "ClientesIDescuentosDetalle", "Pct",
         "2.00", "7.00"},
        {226, "ClientesFIncrementos", "IdClienteFIncremento", "FIncrementoNombre", "ClientesFIncrementosDetalle", "Pct",
         "2.00", "7.00"},
        {308, "ProductosOfertas", "IdProductoOferta", "ProductoOfertaNombre", "ProductosOfertasDetalle", "Cantidad",
         "2", "7"},
    };
    datos();
    for (const Escala &e : escalas) {
        SCOPED_TRACE(e.id);
        // Each scale has its own header table, so one insert per pass is enough. The header's key
        // is left to the database and read back by name below.
        vm().ejecutar(QStringLiteral("INSERT INTO %1 (IdCompania, %2, Activo) VALUES (1, 'Mayoristas', 1), (1, "
                                     "'Detallistas', 1)")
                          .arg(QLatin1String(e.cabecera), QLatin1String(e.nombre)));
        const QString consulta = QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :n")
                                     .arg(QLatin1String(e.clave), QLatin1String(e.cabecera), QLatin1String(e.nombre));
        // These arrays, and `sql` below, own the text that the Hijo members and the arguments of
        // `probar` point into, so they must live until it returns.
        const QByteArray primero = vm().valor(consulta, {{"n", QStringLiteral("Mayoristas")}}).toString().toLatin1();
        const QByteArray segundo = vm().valor(consulta, {{"n", QStringLiteral("Detallistas")}}).toString().toLatin1();
        // Replaced for each scale. The band table is not in the fixed list of `sembrar()`, so the
        // first statement empties it and the second puts back one band, 0 to 1000 with the value
        // 2, under the first header.
        siembra = {QStringLiteral("DELETE FROM %1").arg(QLatin1String(e.detalle)),
                   QStringLiteral("INSERT INTO %1 (IdCompania, %2, Desde, Hasta, %3) VALUES (1, %4, 0, 1000, 2)")
                       .arg(QLatin1String(e.detalle), QLatin1String(e.clave), QLatin1String(e.columna),
                            QString::fromLatin1(primero))};
        // No condition is needed: the band table holds just the seeded row.
        const QByteArray sql =
            QStringLiteral("SELECT %1 FROM %2").arg(QLatin1String(e.columna), QLatin1String(e.detalle)).toLatin1();
        const auto banda = [columna = e.columna](TfmDatos &w) {
            auto *tabla = w.findChild<TablaDeBandas *>();
            ASSERT_TRUE(tabla);
            pagina(w, tabla);
            clicEnFila(tabla->grilla, 0);
            // The box carries the name of the column it edits, Pct or Cantidad, so one function
            // serves the four scales.
            reescribir(tabla->findChild<QLineEdit *>(QString::fromLatin1(columna)), QStringLiteral("7"));
        };
        const auto grabar = [](TfmDatos &w) { clic(w.findChild<TablaDeBandas *>()->btnGrabar); };
        // Typed while browsing, and while the header is edited (its own cancel keeps the band).
        probar(e.id, e.clave, primero.constData(), segundo.constData(),
               {{"banda", banda, grabar, sql.constData(), e.antes, e.despues},
                {"banda con la cabecera editada", banda, grabar, sql.constData(), e.antes, e.despues, true}});
    }
}

// A band "Agregar" stores before it opens the next one is the stored band itself, number and all:
// after "Cancelar" of the next one it is corrected with "Grabar" and deleted with "Borrar" in the
// database, not only in the list. Every scale.
TEST_P(FilasHijas, LaBandaQueAgregarGrabaSeCorrigeYSeBorraGuardada) {
    const struct {
        int id;
        const char *cabecera, *nombre, *detalle, *columna;
    } escalas[] = {{221, "ClientesFDescuentos", "FDescuentoNombre", "ClientesFDescuentosDetalle", "Pct"},
                   {222, "ClientesIDescuentos", "IDescuentoNombre", "ClientesIDescuentosDetalle", "Pct"},
                   {226, "ClientesFIncrementos", "FIncrementoNombre", "ClientesFIncrementosDetalle", "Pct"},
                   {308, "ProductosOfertas", "ProductoOfertaNombre", "ProductosOfertasDetalle", "Cantidad"}};
    for (const auto &e : escalas) {
        SCOPED_TRACE(e.id);
        vm().ejecutar(QStringLiteral("INSERT INTO %1 (IdCompania, %2, Activo) VALUES (1, 'Mayoristas', 1)")
                          .arg(QLatin1String(e.cabecera), QLatin1String(e.nombre)));
        // The band is looked up by its start, 2000, which no correction below changes. The query
        // gives the value while the band exists and nothing once it is deleted.
        const QString guardada = QStringLiteral("SELECT %1 FROM %2 WHERE Desde = 2000")
                                     .arg(QLatin1String(e.columna), QLatin1String(e.detalle));
        TfmDatos *w = abrirDatos(e.id);
        ASSERT_TRUE(w);
        auto *tabla = w->findChild<TablaDeBandas *>();
        ASSERT_TRUE(tabla);
        QTest::keyClick(w, Qt::Key_F2);
        pagina(*w, tabla);
        mensajes.mostrados.clear();
        // The first press opens an empty band to type in; the second, after the boxes are filled,
        // stores it and opens another.
        clic(tabla->btnAgregar);
        for (const auto &[campo, texto] : {std::pair{"Desde", "2000"}, {"Hasta", "3000"}, {e.columna, "4"}})
            reescribir(tabla->findChild<QLineEdit *>(QString::fromLatin1(campo)), QString::fromLatin1(texto));
        clic(tabla->btnAgregar);
        // Drops the band just opened and goes back to the stored one. The value 4 read next shows
        // that the second "Agregar" did reach the database and that this cancel did not undo it.
        clic(tabla->btnCancelar);
        EXPECT_EQ(Dinero::desdeVariant(vm().valor(guardada)), Dinero(4));
        // The correction is typed without choosing the row again, so it reaches the database only
        // if the list knows the stored band's key. The 4 must become 6 in that same row.
        reescribir(tabla->findChild<QLineEdit *>(QString::fromLatin1(e.columna)), QStringLiteral("6"));
        clic(tabla->btnGrabar);
        EXPECT_EQ(Dinero::desdeVariant(vm().valor(guardada)), Dinero(6));
        // The band saved stays current.
        EXPECT_EQ(Dinero::desdeVariant(tabla->bandas().valor(QStringLiteral("Desde"))), Dinero(2000));
        clic(tabla->btnBorrar);
        // No row gives an invalid value. The list is checked as well, because either one could be
        // emptied without the other.
        EXPECT_FALSE(vm().valor(guardada).isValid());
        EXPECT_TRUE(tabla->bandas().vacio());
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        // The header is still in edit from the F2 above, so closing may ask. The answer is queued
        // after the messages were checked, so it does not disturb that check.
        mensajes.respuestas = {QMessageBox::Yes};
        cerrarTodo();
    }
}

// The program closed ("Salir") over a customer's agreed price and a product's tariff band typed and
// not stored: each window is asked, and one "No" keeps the program running with both rows.
TEST_P(FilasHijas, ElProgramaSeCierraSoloSiCadaVentanaLoAcepta) {
    datos();
    const struct {
        int id;
        // A reference to the fixture's own member, which outlives the test body.
        const Hijo &hijo;
    } ventanas[] = {{200, precioAcordado}, {300, tarifa}};
    // "No" goes first: "Yes" closes the main window, and the cases need it open.
    for (const bool si : {false, true}) {
        SCOPED_TRACE(si ? "Sí" : "No");
        sembrar();
        std::vector<QPointer<TfmDatos>> abiertas;
        for (const auto &v : ventanas) {
            abiertas.emplace_back(abrirDatos(v.id));
            ASSERT_TRUE(abiertas.back());
            v.hijo.teclear(*abiertas.back());
        }
        mensajes.mostrados.clear();
        // With "Yes" both windows ask and each takes an answer. With "No" the first refusal ends
        // the closing, so the second window is not asked and its answer stays unused.
        mensajes.respuestas = {si ? QMessageBox::Yes : QMessageBox::No, QMessageBox::Yes};
        principal->Accion(QStringLiteral("dxBarButton2"))->trigger();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Two equal questions after "Yes", one after "No".
        EXPECT_EQ(mensajes.textos(), QStringList(si ? 2 : 1, QStringLiteral("Cancelar cambios?")));
        EXPECT_EQ(principal->isVisible(), !si);
        for (size_t i = 0; i < abiertas.size(); ++i) {
            const Hijo &h = ventanas[i].hijo;
            SCOPED_TRACE(h.nombre);
            // Closing stores nothing by itself: the database holds the old amounts whether the
            // windows went away or stayed.
            EXPECT_EQ(valor(h), QString::fromLatin1(h.antes));
            if (si) {
                EXPECT_FALSE(abiertas[i]);
                continue;
            }
            ASSERT_TRUE(abiertas[i]);
            h.grabar(*abiertas[i]);
            EXPECT_EQ(valor(h), QString::fromLatin1(h.despues));
        }
        cerrarTodo();
    }
}

// A customer code handed in (as an inquiry hands it), or a new customer asked for by a document's
// "Cliente:" label, over an agreed price typed and not stored: asked first, with the list loaded
// and with a search; "No" ends the hand-off there, the row kept and no other box shown.
TEST_P(FilasHijas, LaEntregaPreguntaAntesDeDejarElCliente) {
    datos();
    const struct {
        const char *nombre;
        bool enListado, agregar;
    } entregas[] = {{"código, listado", true, false}, {"código, búsqueda", false, false}, {"agregar", false, true}};
    for (const auto &e : entregas) {
        for (const bool si : {false, true}) {
            SCOPED_TRACE(testing::Message() << e.nombre << (si ? " Sí" : " No"));
            // Set before the window opens, so the customer window works from the start with the
            // list loaded or without it.
            tdm.Sesion.CargarMaestrosEnListado = e.enListado;
            sembrar();
            QPointer<TfmDatos> w = abrirDatos(200);
            ASSERT_TRUE(w);
            ASSERT_EQ(codigo(*w, "IdCliente"), QStringLiteral("C1"));
            precioAcordado.teclear(*w);
            // Puts the product window in front, so that the hand-off comes from elsewhere and the
            // customer window has to be brought forward, which the check on the active subwindow
            // confirms.
            principal->AbrirVentana(300);
            mensajes.mostrados.clear();
            mensajes.respuestas = {si ? QMessageBox::Yes : QMessageBox::No};
            if (e.agregar)
                principal->AgregarAlAbrir = true;
            else
                principal->CodigoContacto = QStringLiteral("C2");
            // The customer window is already open, so it is used again and not replaced: `w` must
            // still point to it. Code and request are taken up by this call and cleared even after
            // "No"; kept, they would act again the next time the window is opened.
            principal->AbrirVentana(200);
            ASSERT_TRUE(w);
            EXPECT_EQ(principal->Area()->activeSubWindow()->widget(), w.data());
            EXPECT_EQ(mensajes.textos(), QStringList{"Cancelar cambios?"});
            EXPECT_TRUE(principal->CodigoContacto.isEmpty());
            EXPECT_FALSE(principal->AgregarAlAbrir);
            if (si && e.agregar) {
                EXPECT_EQ(w->modo(), TfmDatos::Modo::Agrega);
                // Leaves the new record that "Yes" started, so that it is not pending when the
                // windows are closed.
                w->dxCancelarClick();
            } else {
                EXPECT_EQ(w->modo(), TfmDatos::Modo::Consulta);
                EXPECT_EQ(codigo(*w, "IdCliente"), QString::fromLatin1(si ? "C2" : "C1"));
            }
            if (!si) precioAcordado.grabar(*w);
            // After "No" the row was kept and its button has just stored 15; after "Yes" the typed
            // price is gone and the 10 remains.
            EXPECT_EQ(valor(precioAcordado), QString::fromLatin1(si ? "10.00" : "15.00"));
            cerrarTodo();
        }
    }
}

// The ways that read the list or its children anew, or delete the parent, ask about a child row
// typed and not stored before anything else: "No" stops there with the row kept, "Yes" drops it
// and goes on (the file box cancelled, the delete answered No).
TEST_P(FilasHijas, ImportarYBorrarPreguntanAntesDePerderlas) {
    datos();
    int cajasDeArchivo = 0;
    // Stands in for the user at each dialog: counts it and cancels it, so no file is chosen and
    // nothing is imported. The count is set to zero before each action.
    alDialogo = [&cajasDeArchivo](QDialog &) {
        ++cajasDeArchivo;
        return int(QDialog::Rejected);
    };
    // A toolbar action has no area of its own; the click goes to the button the toolbar made for
    // it.
    const auto barra = [](TfmDatos &w, QAction *a) { clic(w.BrowseMode->widgetForAction(a)); };
    const struct {
        const char *nombre;
        int id;
        const Hijo &hijo;
        std::function<void(TfmDatos &)> accion;
        // Tells which step follows a "Yes": the second question for a delete, the file box for an
        // import.
        bool borra;
    } casos[] = {
        {"importar clientes", 200, precioAcordado,
         [barra](TfmDatos &w) { barra(w, static_cast<TfmCliente &>(w).dxImportarClientes); }, false},
        {"importar catálogo", 200, precioAcordado,
         [](TfmDatos &w) { clic(static_cast<TfmCliente &>(w).bImportarProductos); }, false},
        {"importar productos", 300, tarifa, [](TfmDatos &w) { botonDe(w, "dxImportar"); }, false},
        {"borrar cliente", 200, precioAcordado, [](TfmDatos &w) { QTest::keyClick(&w, Qt::Key_F6); }, true},
        {"borrar producto", 300, tarifa, [](TfmDatos &w) { QTest::keyClick(&w, Qt::Key_F6); }, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        for (const bool si : {false, true}) {
            SCOPED_TRACE(si ? "Sí" : "No");
            sembrar();
            TfmDatos *w = abrirDatos(c.id);
            ASSERT_TRUE(w);
            c.hijo.teclear(*w);
            mensajes.mostrados.clear();
            // The second answer is for "Borrar Registro". Being "No", it keeps the parent, so the
            // child row can still be read afterwards.
            mensajes.respuestas = {si ? QMessageBox::Yes : QMessageBox::No, QMessageBox::No};
            cajasDeArchivo = 0;
            c.accion(*w);
            QStringList esperados{QStringLiteral("Cancelar cambios?")};
            if (si && c.borra) esperados << QStringLiteral("Borrar Registro");
            EXPECT_EQ(mensajes.textos(), esperados);
            // "No" gives one question and no file box. "Yes" gives one question and one file box
            // for an import, or two questions and no file box for a delete.
            EXPECT_EQ(cajasDeArchivo, si && !c.borra ? 1 : 0);
            EXPECT_EQ(valor(c.hijo), QString::fromLatin1(c.hijo.antes));
            if (!si) {
                c.hijo.grabar(*w);
                EXPECT_EQ(valor(c.hijo), QString::fromLatin1(c.hijo.despues));
            }
            cerrarTodo();
        }
    }
}

TEST_P(FilasHijas, UnPrecioAcordadoAbiertoYDejadoComoEstabaGuardaCadaDecimal) {
    // The cell's editor gets the price with every decimal it has: F2 and Enter on it change nothing
    // (the row is not put into edit), and a price typed with four decimals is stored with them.
    datos();
    sembrar();
    // Done before the window opens, so that the grid reads the four decimals. It needs no
    // condition because `sembrar()` leaves a single agreed price.
    vm().ejecutar(QStringLiteral("UPDATE ClientesProductos SET Precio = 12.3456"));
    TfmDatos *w = abrirDatos(200);
    ASSERT_TRUE(w);
    auto &c = static_cast<TfmCliente &>(*w);
    pagina(c, c.gridProductos->parentWidget());
    const int columna = c.qrProductos->indiceCampo(QStringLiteral("Precio"));
    // The order counts: the untouched case goes first, while the table still holds 12.3456, and
    // the second one replaces it.
    const struct {
        const char *tecleado, *guardado;
        bool enEdicion;
    } casos[] = {{"", "12.3456", false}, {"7.6543", "7.6543", true}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.tecleado);
        mensajes.mostrados.clear();
        // F2 is the window's "Editar": the cell is opened by a double click.
        clicEnCelda(*c.gridProductos, 0, columna);
        QTest::mouseDClick(c.gridProductos->viewport(), Qt::LeftButton, {},
                           c.gridProductos->visualRect(c.gridProductos->model()->index(0, columna)).center());
        // Makes sure the cell's editor is open. Otherwise the keys below would go to the grid or
        // the window and the untouched case would pass without testing anything.
        ASSERT_TRUE(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
        if (*caso.tecleado) {
            // Selects the old price so that the typed one replaces it instead of being added to
            // it.
            pulsar(Qt::Key_A, Qt::ControlModifier);
            teclear(QLatin1String(caso.tecleado));
        }
        pulsar(Qt::Key_Return);
        // The button shows whether the row was put into edit. `isHidden` looks at the button's own
        // state, whereas `isVisible` would also depend on the widgets around it.
        EXPECT_EQ(!c.bGrabarProducto->isHidden(), caso.enEdicion);
        if (!c.bGrabarProducto->isHidden()) clic(c.bGrabarProducto);
        // Compared as amounts and not through `valor()`, which writes two decimals: 7.6543 and
        // 7.65 would look the same there, and the lost decimals would go unnoticed.
        EXPECT_EQ(Dinero::desdeVariant(vm().valor(QStringLiteral("SELECT Precio FROM ClientesProductos WHERE "
                                                                 "IdCliente = 'C1' AND IdProducto = 'P1'"))),
                  Dinero::desdeTexto(QLatin1String(caso.guardado)).value());
        EXPECT_EQ(mensajes.textos(), QStringList());
    }
}
