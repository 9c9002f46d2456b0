// The report catalogue's explorer inside the main window: the module box and the groups it shows
// by the role's report actions, the protected top-level groups, sub-folders and reports deleted
// or refused, and the list's double click, driven with keys and clicks.
#include "TfmRepExplorer.h"
#include "ComoPersona.h"
#include "ConVentanaPrincipal.h"
#include "Contadores.h"
#include "VentanasReportes.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Drives the report catalogue's explorer with keys and clicks, then checks what the window shows
// and what the tables hold. Before the main window is entered, the fixture registers the windows
// and inserts catalogue rows 50 to 53, on which the tests lean. A test may set the role's rights
// with rol, takes a new explorer from abrir, clicks items by their visible name, and compares the
// recorded messages, the tree, the list and the database. Answers to questions have to be queued
// in mensajes.respuestas before the click that asks. The last test leaves the window aside and
// takes ids over two connections.
class ExploradorDeCatalogo : public ConVentanaPrincipal {
protected:
    // Ids 1 to 5 already belong to the module groups, so the rows added here start at 50. Parent 2
    // is "Ventas": a click on it lists "Diarios" and "Clientes", while "Ventas del Mes" sits one
    // level lower, under 51.
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasReportes(registro);
        // A group without a module, a sub-folder of "Ventas" holding a report, and a report.
        for (auto [id, tipo, padre, nombre, modulo] :
             {std::tuple{50, "G", 0, "Libre", ""}, std::tuple{51, "G", 2, "Diarios", "Ventas"},
              std::tuple{52, "R", 51, "Ventas del Mes", "Ventas"}, std::tuple{53, "R", 2, "Clientes", "Ventas"}})
            vm().ejecutar(QStringLiteral("INSERT INTO Reportes (idReporte, Tipo, idPadre, Nombre, Modulo) VALUES (:i, "
                                         ":t, :p, :n, :m)"),
                          {{"i", id},
                           {"t", QString::fromLatin1(tipo)},
                           {"p", padre},
                           {"n", QString::fromUtf8(nombre)},
                           {"m", *modulo ? QVariant(QString::fromUtf8(modulo)) : QVariant()}});
        // Gives report 53 a parameter row, so the deletion test can tell that the report's
        // DetReportes rows go with it.
        vm().ejecutar(QStringLiteral("INSERT INTO DetReportes (idReporte, Titulo, Tipo) VALUES (53, 'Desde', 'D')"));
    }
    // Writes the three strings of report rights and has the main window apply them. The UPDATE has
    // no WHERE, so it changes whatever role the session uses. Edit and delete rights default to
    // all ones, so a caller that passes one argument varies just the report actions.
    void rol(const char *p, const char *e = "1111111111", const char *b = "1111111111") {
        vm().ejecutar(QStringLiteral("UPDATE Roles SET pReportes = :p, eReportes = :e, bReportes = :b"),
                      {{"p", QLatin1String(p)}, {"e", QLatin1String(e)}, {"b", QLatin1String(b)}});
        ASSERT_TRUE(principal->AplicarRol());
    }
    // Closes the open sub-windows, triggers the action and returns the explorer that became
    // active. It gives null if the action doesn't exist, no sub-window is active or the active one
    // holds another widget, so callers assert the result. Pointers from an earlier call must not
    // be used afterwards.
    TfmRepExplorer *abrir(const char *accion = "acRepExplorador") {
        for (QMdiSubWindow *s : principal->Area()->subWindowList())
            s->close();
        // processEvents does not by itself run deferred deletions in every case, so they are sent
        // explicitly: a closed explorer waiting for one is gone before the action runs and can't
        // be taken for the new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QAction *a = principal->Accion(QLatin1String(accion));
        if (!a) return nullptr;
        a->trigger();
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<TfmRepExplorer *>(marco->widget()) : nullptr;
    }
    // Returns the texts of the module box in their order, so a comparison also checks the
    // sequence.
    static QStringList cajas(TfmRepExplorer *v) {
        QStringList r;
        for (int i = 0; i < v->cmbFiltro->count(); ++i)
            r << v->cmbFiltro->itemText(i);
        return r;
    }
    // Reads just the top level of the tree; sub-folders such as "Diarios" don't appear in the
    // result.
    static QStringList arriba(TfmRepExplorer *v) {
        QStringList r;
        for (int i = 0; i < v->tvGrupos->topLevelItemCount(); ++i)
            r << v->tvGrupos->topLevelItem(i)->text(0);
        return r;
    }
    // Returns the names in column 1, one per row, so a position in this list is also the row
    // number in dgReportes. clicEnFila relies on that.
    static QStringList lista(TfmRepExplorer *v) {
        QStringList r;
        for (int i = 0; i < v->dgReportes->rowCount(); ++i)
            r << v->dgReportes->item(i, 1)->text();
        return r;
    }
    // Selects a tree item at whatever depth by its exact name, which must be unique in the tree,
    // or the click would be ambiguous. The final check makes sure that the click really landed,
    // since the keys and buttons that follow act on the current item.
    static void clicEnGrupo(TfmRepExplorer *v, const QString &nombre) {
        const auto items = v->tvGrupos->findItems(nombre, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1) << nombre.toStdString();
        // The item has to be on screen before its rectangle is asked for: visualItemRect is in
        // viewport coordinates and is of no use for an item that isn't laid out. Scrolling to an
        // item also expands its collapsed parents.
        v->tvGrupos->scrollToItem(items.front());
        QTest::mouseClick(v->tvGrupos->viewport(), Qt::LeftButton, {},
                          v->tvGrupos->visualItemRect(items.front()).center());
        ASSERT_EQ(v->tvGrupos->currentItem(), items.front());
    }
    // Clicks the first row with that name. indexOf gives -1 when the name isn't listed, which the
    // check stops before it is used as a row.
    static void clicEnFila(TfmRepExplorer *v, const QString &nombre) {
        const int f = lista(v).indexOf(nombre);
        ASSERT_GE(f, 0) << nombre.toStdString();
        clicEnCelda(*v->dgReportes, f, 1);
    }
};

TEST_P(ExploradorDeCatalogo, LaCajaDeModulosYLosGruposSiguenLasAccionesDelRol) {
    // One role and opening action, with what the window must then show: the box's entries, its
    // current text and the top-level groups. An empty elegido means that no entry of the box is
    // chosen.
    struct Caso {
        const char *pReportes, *accion;
        QStringList caja;
        QString elegido;
        QStringList grupos;
    };
    // "Libre" has no module, so it stays when zeros in the second to seventh digits remove the
    // five module groups. The box offers no "Contabilidad" or "Nómina" even with full rights:
    // opened from those two actions it has no current entry, and the tree is left with "Libre".
    // "acRepVentas" instead preselects "Ventas" and shows that group alone.
    const Caso casos[] = {
        {"1111111111",
         "acRepExplorador",
         {"Todos", "Compras", "Ventas", "Inventario"},
         "Todos",
         {"Compras", "Ventas", "Inventario", "Contabilidad", "Nómina", "Libre"}},
        // Compras and Nómina disabled: only their groups go.
        {"1011100111",
         "acRepExplorador",
         {"Todos", "Ventas", "Inventario"},
         "Todos",
         {"Ventas", "Inventario", "Contabilidad", "Libre"}},
        {"1000000111", "acRepExplorador", {"Todos"}, "Todos", {"Libre"}},
        {"1111111111", "acRepVentas", {"Todos", "Compras", "Ventas", "Inventario"}, "Ventas", {"Ventas"}},
        {"1111111111", "acRepContabilidad", {"Todos", "Compras", "Ventas", "Inventario"}, "", {"Libre"}},
        {"1111111111", "acRepNomina", {"Todos", "Compras", "Ventas", "Inventario"}, "", {"Libre"}},
    };
    for (const Caso &c : casos) {
        // The role comes before abrir, so the explorer is built under this case's rights.
        rol(c.pReportes);
        TfmRepExplorer *v = abrir(c.accion);
        ASSERT_TRUE(v) << c.pReportes << c.accion;
        EXPECT_EQ(v->windowTitle(), "Explorador de Reportes");
        EXPECT_EQ(cajas(v), c.caja) << c.pReportes << c.accion;
        EXPECT_EQ(v->cmbFiltro->currentText(), c.elegido) << c.pReportes << c.accion;
        EXPECT_EQ(arriba(v), c.grupos) << c.pReportes << c.accion;
    }
}

TEST_P(ExploradorDeCatalogo, LosGruposDeModuloNoSeBorranNiSeRenombran) {
    TfmRepExplorer *v = abrir();
    ASSERT_TRUE(v);
    for (const char *grupo : {"Compras", "Ventas", "Inventario", "Contabilidad", "Nómina"}) {
        const QString nombre = QString::fromUtf8(grupo);
        // Messages pile up across the loop; clearing them lets the comparison below hold exactly
        // this group's two refusals, the rename's first and the deletion's second.
        mensajes.mostrados.clear();
        clicEnGrupo(v, nombre);
        pulsar(Qt::Key_F2);
        clic(v->sbBorrarSubGrupo);
        EXPECT_EQ(mensajes.textos(), (QStringList{QStringLiteral("No es posible renombrar este nivel."),
                                                  QStringLiteral("No es posible borrar este nivel.")}))
            << grupo;
        // An in-place editor would be a QLineEdit inside the tree. Finding none shows that the
        // rename was refused before editing began, not when the name was saved.
        EXPECT_FALSE(v->tvGrupos->findChild<QLineEdit *>()) << grupo;
    }
    // The five module groups are rows 1 to 5, and they must still be in the table, not just in the
    // tree.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM Reportes WHERE idReporte BETWEEN 1 AND 5")).toInt(), 5);
    // Without the rights, the rights answer first.
    rol("1111111111", "0000000000", "0000000000");
    // The explorer is opened again after the role change, and the old pointer is replaced because
    // abrir closes that window.
    v = abrir();
    ASSERT_TRUE(v);
    mensajes.mostrados.clear();
    clicEnGrupo(v, QStringLiteral("Diarios"));
    pulsar(Qt::Key_F2);
    clic(v->sbBorrarSubGrupo);
    clic(v->sbAgregarSubGrupo);
    // Three equal texts, one each for F2, delete and add. "Diarios" holds a report, yet neither
    // the deletion question nor the message about its contents appears, so the rights are checked
    // ahead of both.
    EXPECT_EQ(mensajes.textos(), QStringList(3, QStringLiteral("Acceso negado.")));
}

TEST_P(ExploradorDeCatalogo, BorrarPideUnSubFolderVacioOUnReporte) {
    TfmRepExplorer *v = abrir();
    ASSERT_TRUE(v);
    clicEnGrupo(v, QStringLiteral("Diarios"));
    // The answer is queued first because the click asks at once. The question comes before the
    // contents are checked: after Yes, report 52 inside "Diarios" still stops the deletion.
    mensajes.respuestas = {QMessageBox::Yes};
    clic(v->sbBorrarSubGrupo);
    EXPECT_EQ(mensajes.textos(), (QStringList{QStringLiteral("Seguro que desea borrar este Sub-Folder."),
                                              QStringLiteral("Este Sub-Folder contine reportes ó Sub-Folders, no puede "
                                                             "ser borrado")}));
    // A group chosen in the list is not a report.
    clicEnGrupo(v, QStringLiteral("Ventas"));
    // The list shows the direct children of the chosen group, sub-folders as well as reports. That
    // is how a sub-folder can be the selected row when the report button is clicked.
    EXPECT_EQ(lista(v), (QStringList{"Diarios", "Clientes"}));
    mensajes.mostrados.clear();
    clicEnFila(v, QStringLiteral("Diarios"));
    clic(v->sbBorraReporte);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Solo es posible borrar reportes por esta opción.")});
    // A report goes with its parameter rows.
    mensajes.mostrados.clear();
    mensajes.respuestas = {QMessageBox::Yes};
    clicEnFila(v, QStringLiteral("Clientes"));
    clic(v->sbBorraReporte);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Esta seguro que desea borrar este reporte?")});
    // The list is refreshed by the deletion itself, with no further click on the group.
    EXPECT_EQ(lista(v), QStringList{"Diarios"});
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM DetReportes WHERE idReporte = 53")).toInt(), 0);
    // An empty sub-folder goes after the question.
    clicEnGrupo(v, QStringLiteral("Diarios"));
    // The report is removed straight from the table after the click has already filled the list,
    // so the deletion succeeds only if emptiness is judged from the current rows.
    vm().ejecutar(QStringLiteral("DELETE FROM Reportes WHERE idReporte = 52"));
    mensajes.respuestas = {QMessageBox::Yes};
    clic(v->sbBorrarSubGrupo);
    EXPECT_TRUE(v->tvGrupos->findItems(QStringLiteral("Diarios"), Qt::MatchExactly | Qt::MatchRecursive).isEmpty());
}

TEST_P(ExploradorDeCatalogo, DobleClicEnUnSubFolderLlevaElArbolAEl) {
    TfmRepExplorer *v = abrir();
    ASSERT_TRUE(v);
    clicEnGrupo(v, QStringLiteral("Ventas"));
    const int f = lista(v).indexOf(QStringLiteral("Diarios"));
    ASSERT_GE(f, 0);
    clicEnFila(v, QStringLiteral("Diarios"));
    // The rectangle comes from the model index in column 1, the name column, and is in viewport
    // coordinates, so the double click is sent to the viewport and not to the table widget.
    const QRect celda = v->dgReportes->visualRect(v->dgReportes->model()->index(f, 1));
    QTest::mouseDClick(v->dgReportes->viewport(), Qt::LeftButton, {}, celda.center());
    QCoreApplication::processEvents();
    ASSERT_TRUE(v->tvGrupos->currentItem());
    EXPECT_EQ(v->tvGrupos->currentItem()->text(0), "Diarios");
    EXPECT_EQ(lista(v), QStringList{"Ventas del Mes"});
}

// A rename is kept whole or not at all: a name its sibling has, an empty one, or a sub-folder
// another workstation deleted meanwhile leaves the stored name, in the tree as in the table.
TEST_P(ExploradorDeCatalogo, RenombrarSeRechazaEnteroSiNoPuedeGrabarse) {
    // Gives "Diarios" a sibling under group 2, so that a rename can collide with it.
    vm().ejecutar(QStringLiteral("INSERT INTO Reportes (idReporte, Tipo, idPadre, Nombre, Modulo) VALUES (54, 'G', 2, "
                                 "'Mensuales', 'Ventas')"));
    // A null mensaje means that the rename goes through silently. A null guardado means that row
    // 51 is no longer in the table, while the tree is still expected to show "Diarios".
    struct Caso {
        const char *tecleado;
        bool borradoAntes;
        const char *mensaje, *guardado;
    };
    // "MENSUALES" collides with the stored "Mensuales", so siblings are compared without regard to
    // case. A name of blanks counts as empty. The last case shows that an accepted name reaches
    // both table and tree.
    const Caso casos[] = {
        {"MENSUALES", false, "Ya existe \"MENSUALES\" en este Sub-Folder; el nombre no fue cambiado.", "Diarios"},
        {"   ", false, "Debe especificar un nombre", "Diarios"},
        {"Semanales", true, "El Sub-Folder \"Diarios\" ya no existe; otro usuario lo borró.", nullptr},
        {"Diarios de Venta", false, nullptr, "Diarios de Venta"},
    };
    for (const Caso &c : casos) {
        TfmRepExplorer *v = abrir();
        ASSERT_TRUE(v);
        // Deleting and inserting row 51 brings back "Diarios" whatever the case before did,
        // including the one that leaves no row for an UPDATE to change.
        vm().ejecutar(QStringLiteral("DELETE FROM Reportes WHERE idReporte = 51"));
        vm().ejecutar(QStringLiteral("INSERT INTO Reportes (idReporte, Tipo, idPadre, Nombre, Modulo) VALUES (51, 'G', "
                                     "2, 'Diarios', 'Ventas')"));
        // The window was opened before row 51 was restored, so its tree has to be loaded again or
        // the click could find no "Diarios".
        v->cmbFiltroChange();
        clicEnGrupo(v, QStringLiteral("Diarios"));
        // Plays the other workstation: the row goes after the tree was loaded and before the
        // editor opens, so the window still offers the sub-folder.
        if (c.borradoAntes) vm().ejecutar(QStringLiteral("DELETE FROM Reportes WHERE idReporte = 51"));
        mensajes.mostrados.clear();
        pulsar(Qt::Key_F2);
        auto *caja = v->tvGrupos->findChild<QLineEdit *>();
        ASSERT_TRUE(caja) << c.tecleado;
        // Selects the whole old name so that typing replaces it; the line break sent after the
        // text ends the edit like Enter.
        QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
        teclear(QLatin1String(c.tecleado) + u'\n');
        QCoreApplication::processEvents();
        EXPECT_EQ(mensajes.textos(), c.mensaje ? QStringList{QString::fromUtf8(c.mensaje)} : QStringList())
            << c.tecleado;
        const QVariant guardado = vm().valor(QStringLiteral("SELECT Nombre FROM Reportes WHERE idReporte = 51"));
        // valor yields an invalid QVariant when no row is found; that is read as an empty string,
        // to match a null guardado.
        EXPECT_EQ(guardado.isValid() ? guardado.toString() : QString(), QString::fromUtf8(c.guardado ? c.guardado : ""))
            << c.tecleado;
        ASSERT_TRUE(v->tvGrupos->currentItem());
        EXPECT_EQ(v->tvGrupos->currentItem()->text(0), QString::fromUtf8(c.guardado ? c.guardado : "Diarios"))
            << c.tecleado;
    }
}

// A name is cut to the 30 characters the column holds, never inside a letter: one beyond U+FFFF
// is one character, and a name that fits is stored as typed.
TEST_P(ExploradorDeCatalogo, RenombrarGuardaHastaTreintaCaracteres) {
    // This character takes two QChars in UTF-16, so QString::size() counts it twice. 29 letters
    // plus one of these are 31 QChars but 30 characters and must be kept whole, where a plain
    // left(30) would leave half of a pair.
    const QString tornillo = QStringLiteral("🔩");
    // In the second case the symbol is character 31 and is dropped entirely. In the third, 28
    // letters and two symbols make 30 characters in 32 QChars, and nothing is cut.
    const struct {
        QString tecleado, guardado;
    } casos[] = {
        {QString(29, u'x') + tornillo, QString(29, u'x') + tornillo},
        {QString(30, u'x') + tornillo, QString(30, u'x')},
        {QString(28, u'x') + tornillo + tornillo, QString(28, u'x') + tornillo + tornillo},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tecleado.toStdString());
        // The name is reset before the explorer opens, so the new tree already shows "Diarios" and
        // needs no reload.
        vm().ejecutar(QStringLiteral("UPDATE Reportes SET Nombre = 'Diarios' WHERE idReporte = 51"));
        TfmRepExplorer *v = abrir();
        ASSERT_TRUE(v);
        clicEnGrupo(v, QStringLiteral("Diarios"));
        pulsar(Qt::Key_F2);
        auto *caja = v->tvGrupos->findChild<QLineEdit *>();
        ASSERT_TRUE(caja);
        QTest::keyClick(caja, Qt::Key_A, Qt::ControlModifier);
        teclear(c.tecleado + u'\n');
        QCoreApplication::processEvents();
        // Cutting the name is silent: even the case that loses a character raises no message.
        EXPECT_EQ(mensajes.textos(), QStringList());
        EXPECT_EQ(vm().valor(QStringLiteral("SELECT Nombre FROM Reportes WHERE idReporte = 51")).toString(),
                  c.guardado);
        ASSERT_TRUE(v->tvGrupos->currentItem());
        EXPECT_EQ(v->tvGrupos->currentItem()->text(0), c.guardado);
    }
}

// A new sub-folder takes its id from the catalogue's one counter, and keeps its group's module.
TEST_P(ExploradorDeCatalogo, UnSubFolderNuevoTomaElContadorDelCatalogo) {
    // The counter holds the last id given out, so the new sub-folder is expected at antes + 1, and
    // the row is looked up by that id and not by its name.
    const int antes = vm().valor(QStringLiteral("SELECT IdReporte FROM ContadorReportes")).toInt();
    TfmRepExplorer *v = abrir();
    ASSERT_TRUE(v);
    clicEnGrupo(v, QStringLiteral("Ventas"));
    clic(v->sbAgregarSubGrupo);
    const auto fila = vm().primeraFila(QStringLiteral("SELECT idPadre, Modulo, Tipo, Nombre FROM Reportes WHERE "
                                                      "idReporte = :i"),
                                       {{"i", antes + 1}});
    ASSERT_TRUE(fila);
    EXPECT_EQ(fila->value(0).toInt(), 2);
    EXPECT_EQ(fila->value(1).toString(), "Ventas");
    EXPECT_EQ(fila->value(2).toString(), "G");
    EXPECT_EQ(fila->value(3).toString(), "Nuevo SubFolder");
    ASSERT_TRUE(v->tvGrupos->currentItem());
    // The new sub-folder becomes the current item, so a user can go on with it directly.
    EXPECT_EQ(v->tvGrupos->currentItem()->text(0), "Nuevo SubFolder");
}

// Two workstations taking catalogue ids at once never get the same one.
TEST_P(ExploradorDeCatalogo, DosEstacionesTomanIdsDistintos) {
    const int antes = vm().valor(QStringLiteral("SELECT IdReporte FROM ContadorReportes")).toInt();
    constexpr int porEstacion = 20;
    // Each station appends to the vector at its own index, so the two share no container and need
    // no lock.
    std::vector<int> tomados[2];
    const auto errores = enEstaciones(base(), 2, [&](int e, db::Conexion &c) {
        for (int i = 0; i < porEstacion; ++i)
            tomados[e].push_back(db::Contadores(c).proximoIdReporte());
    });
    ASSERT_TRUE(errores.empty()) << errores.front();
    std::vector<int> todos = tomados[0];
    todos.insert(todos.end(), tomados[1].begin(), tomados[1].end());
    std::sort(todos.begin(), todos.end());
    ASSERT_EQ(todos.size(), size_t(2 * porEstacion));
    // Once sorted, the 40 ids must run from antes + 1 to antes + 40. A repeated id or a skipped
    // one would shift the sequence and fail, so this checks for gaps as well as for duplicates.
    for (int i = 0; i < 2 * porEstacion; ++i)
        EXPECT_EQ(todos[size_t(i)], antes + 1 + i);
}

// TEST_P bodies run just for the parameters instantiated for their fixture, so the fixture has to
// be named here.
VELMAR_EN_AMBOS_MOTORES(ExploradorDeCatalogo);

} // namespace
