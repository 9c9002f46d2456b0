// The report editor opened from the catalogue's explorer inside the main window: a new report's
// checks and id, its parameter rows by type, the ready-made rows, and an edited report's options,
// driven with keys and clicks.
#include "TfmRepDatos.h"
#include "CajaNumero.h"
#include "ComoPersona.h"
#include "ConVentanaPrincipal.h"
#include "ConjuntoDatos.h"
#include "TfmRepExplorer.h"
#include "VentanasReportes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Works the editor through the main window. The usual path is abrir, then clicEnGrupo and
// clicEnFila to choose a report, then conEditor to run the dialog and bring back its result.
// Report 53 with its single parameter row is the base that the row counts in the tests start from.
class EditorDeReportes : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        // Group 50 has a NULL module on purpose: a new report under it starts without one, which
        // lets the missing-module message be reached.
        registrarVentanasReportes(registro);
        // A group without a module and a report of "Ventas" with one parameter row.
        vm().ejecutar(QStringLiteral("INSERT INTO Reportes (idReporte, Tipo, idPadre, Nombre, Modulo) VALUES (50, 'G', "
                                     "0, 'Libre', NULL)"));
        // The parent id 2 is the group the tests click as "Ventas". All five preview flags start
        // as 1, so a later click on one of them turns it off.
        vm().ejecutar(QStringLiteral("INSERT INTO Reportes (idReporte, Tipo, idPadre, Grupo, Nombre, Modulo, Reporte, "
                                     "PreviewOptions, Impresora, Orden) VALUES (53, 'R', 2, 'R', 'Clientes', 'Ventas', "
                                     "'C:\\Reportes\\clientes.vrep', '11111', 0, 0)"));
        // CrValor is not given here, which is how the query on ready-made rows later tells this
        // row from the inserted ones. Visible is bound as a boolean, so the SQL text holds no
        // engine's own literal for it.
        vm().ejecutar(QStringLiteral("INSERT INTO DetReportes (idReporte, Titulo, Tipo, Visible) VALUES (53, 'Desde', "
                                     "'D', :v)"),
                      {{"v", true}});
    }
    // The update has no WHERE and so changes all roles; AplicarRol then has to succeed for the new
    // rights to count. Call it before opening the explorer.
    void rol(const char *e, const char *b) {
        vm().ejecutar(QStringLiteral("UPDATE Roles SET eReportes = :e, bReportes = :b"),
                      {{"e", QLatin1String(e)}, {"b", QLatin1String(b)}});
        ASSERT_TRUE(principal->AplicarRol());
    }
    // Events are processed after the trigger so that the new subwindow can become the active one.
    // The result is null when no subwindow is active or it holds another kind of widget, and
    // callers must check it.
    TfmRepExplorer *abrir() {
        principal->Accion(QStringLiteral("acRepExplorador"))->trigger();
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<TfmRepExplorer *>(marco->widget()) : nullptr;
    }
    static void clicEnGrupo(TfmRepExplorer *v, const QString &nombre) {
        // Exactly one match is required, since the click goes to the first item. The assertion
        // leaves only this helper, not the test that called it. The item's rectangle is in
        // viewport coordinates, so the click is sent to the viewport rather than to the tree.
        const auto items = v->tvGrupos->findItems(nombre, Qt::MatchExactly | Qt::MatchRecursive);
        ASSERT_EQ(items.size(), 1) << nombre.toStdString();
        QTest::mouseClick(v->tvGrupos->viewport(), Qt::LeftButton, {},
                          v->tvGrupos->visualItemRect(items.front()).center());
    }
    // Column 1 holds the report's name. The loop returns at the first match, so the failure below
    // is reached only when no row has that name.
    static void clicEnFila(TfmRepExplorer *v, const QString &nombre) {
        for (int f = 0; f < v->dgReportes->rowCount(); ++f)
            if (v->dgReportes->item(f, 1)->text() == nombre) return clicEnCelda(*v->dgReportes, f, 1);
        FAIL() << nombre.toStdString();
    }
    // The explorer with the report "Clientes" of "Ventas" chosen in its list.
    TfmRepExplorer *abrirEnClientes() {
        // A null explorer is handed back as it is, so that the test's own assertion reports it.
        TfmRepExplorer *v = abrir();
        if (!v) return nullptr;
        clicEnGrupo(v, QStringLiteral("Ventas"));
        clicEnFila(v, QStringLiteral("Clientes"));
        return v;
    }
    // The editor as a person meets it: `persona` works it; the result it closed with.
    int conEditor(QToolButton *boton, const std::function<void(TfmRepDatos &)> &persona) {
        // Stays at -1 when no editor was run, which differs from both Rejected (0) and Accepted
        // (1).
        int resultado = -1;
        // The handler is set before the click because the dialog runs as a result of it. A dialog
        // of another type is rejected at once and leaves the result untouched.
        alDialogo = [&](QDialog &d) {
            auto *editor = qobject_cast<TfmRepDatos *>(&d);
            if (!editor) return int(QDialog::Rejected);
            resultado = dirigirDialogo(d, [&](QDialog &) { persona(*editor); });
            return resultado;
        };
        clic(boton);
        // Lets queued work finish before the test reads the explorer's list or the tables.
        QCoreApplication::processEvents();
        return resultado;
    }
    // Picks the entry of "Insertar Automaticamente" as a person does: the button, then the item.
    static void insertar(TfmRepDatos &d, const QString &entrada) {
        // The timer is queued before the click because an open menu can hold the click inside its
        // own event loop; the timer then fires in that loop, with the menu as the active popup.
        // The entry's text is captured by value, as the lambda runs later. If no menu is open
        // nothing is chosen, and the missing row shows up in the caller's count.
        QTimer::singleShot(0, &d, [entrada] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction *a : menu->actions())
                if (a->text() == entrada) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        });
        clic(d.btInsertar);
        QCoreApplication::processEvents();
    }
    // A list entry picked, and the editor the active window again (the closed list hands the
    // activation back to the main window).
    static void elegir(TfmRepDatos &d, QComboBox *lista, const QString &entrada) {
        elegirEnLista(d, lista, entrada);
        ASSERT_TRUE(activar(d));
    }
    // Looks only in the page now shown, because labels such as "Default" and "Tabla" occur for
    // several parameter types.
    static QWidget *enPagina(TfmRepDatos &d, const QString &etiqueta) {
        return editorConEtiqueta(*d.pgTipo->currentWidget(), etiqueta);
    }
    int contador() { return vm().valor(QStringLiteral("SELECT IdReporte FROM ContadorReportes")).toInt(); }
};

// Saving asks for the name, the module and the report file in that order; the new row takes the
// catalogue's next id, its group and the defaults.
TEST_P(EditorDeReportes, UnReporteNuevoPideNombreModuloYArchivoEnEseOrden) {
    // The counter holds the last id given out, so it is read before the editor can move it. With a
    // counter of 60, the new report is looked up under 61.
    const int id = contador() + 1;
    TfmRepExplorer *v = abrir();
    ASSERT_TRUE(v);
    clicEnGrupo(v, QStringLiteral("Libre"));
    QStringList titulos;
    // Save is clicked four times. The first three are refused, each with one message, and leave
    // the dialog open for the next field; the fourth passes and closes it.
    const int r = conEditor(v->sbNuevoReporte, [&](TfmRepDatos &d) {
        titulos << d.windowTitle();
        clic(d.bGrabar);
        reescribir(d.edNombre, QStringLiteral("Ventas del Mes"));
        clic(d.bGrabar);
        elegir(d, d.cbModulo, QStringLiteral("Ventas"));
        clic(d.bGrabar);
        reescribir(d.edReporte, QStringLiteral("C:\\Reportes\\ventas.vrep"));
        reescribir(d.edDescripcion, QStringLiteral("Por dia"));
        clic(d.bGrabar);
    });
    EXPECT_EQ(r, int(QDialog::Accepted));
    EXPECT_EQ(titulos, QStringList{QStringLiteral("Agregando Reporte")});
    EXPECT_EQ(mensajes.textos(),
              (QStringList{QStringLiteral("Debe especificar un nombre"), QStringLiteral("Debe especificar un módulo"),
                           QStringLiteral("Debe especificar un reporte")}));
    const auto fila = vm().primeraFila(QStringLiteral("SELECT idPadre, Tipo, Grupo, Nombre, Modulo, Reporte, "
                                                      "PreviewOptions, UsarSucursales, Orden, Descripcion FROM "
                                                      "Reportes WHERE idReporte = :i"),
                                       {{"i", id}});
    ASSERT_TRUE(fila);
    // 50 is the id of "Libre", the group that was selected when the button was clicked.
    EXPECT_EQ(fila->value(0).toInt(), 50);
    EXPECT_EQ(fila->value(1).toString(), "R");
    EXPECT_EQ(fila->value(2).toString(), "R");
    EXPECT_EQ(fila->value(3).toString(), "Ventas del Mes");
    EXPECT_EQ(fila->value(4).toString(), "Ventas");
    EXPECT_EQ(fila->value(5).toString(), "C:\\Reportes\\ventas.vrep");
    EXPECT_EQ(fila->value(6).toString(), "11111");
    EXPECT_FALSE(fila->value(7).toBool());
    EXPECT_EQ(fila->value(8).toInt(), 0);
    EXPECT_EQ(fila->value(9).toString(), "Por dia");
    // The list shows it at once.
    ASSERT_EQ(v->dgReportes->rowCount(), 1);
    EXPECT_EQ(v->dgReportes->item(0, 1)->text(), "Ventas del Mes");
}

// A cancelled new report keeps its id used and leaves no rows behind, the rows posted under it
// included; the next report takes the id after it.
TEST_P(EditorDeReportes, UnReporteNuevoCanceladoGastaSuId) {
    const int antes = contador();
    TfmRepExplorer *v = abrir();
    ASSERT_TRUE(v);
    clicEnGrupo(v, QStringLiteral("Ventas"));
    QString modulo;
    // The module is read before anything is typed, to show that it comes filled in for this group.
    // A parameter row is then posted before cancelling, so that the empty DetReportes count
    // further down proves a removal and not merely that nothing was written.
    const int r = conEditor(v->sbNuevoReporte, [&](TfmRepDatos &d) {
        modulo = d.cbModulo->currentText();
        clic(d.btAgregar);
        teclear(QStringLiteral("Desde"));
        clic(d.btGrabarFila);
        clic(d.bCancelar);
    });
    EXPECT_EQ(r, int(QDialog::Rejected));
    EXPECT_EQ(modulo, "Ventas");
    EXPECT_EQ(contador(), antes + 1);
    EXPECT_EQ(
        vm().valor(QStringLiteral("SELECT COUNT(*) FROM Reportes WHERE idReporte = :i"), {{"i", antes + 1}}).toInt(),
        0);
    EXPECT_EQ(
        vm().valor(QStringLiteral("SELECT COUNT(*) FROM DetReportes WHERE idReporte = :i"), {{"i", antes + 1}}).toInt(),
        0);
    // With a counter of 60 at the start, the cancelled report used 61 and this one must be stored
    // under 62. Name and file are enough here, because the group supplies the module.
    conEditor(v->sbNuevoReporte, [&](TfmRepDatos &d) {
        reescribir(d.edNombre, QStringLiteral("Otro"));
        reescribir(d.edReporte, QStringLiteral("otro.vrep"));
        clic(d.bGrabar);
    });
    EXPECT_EQ(
        vm().valor(QStringLiteral("SELECT Nombre FROM Reportes WHERE idReporte = :i"), {{"i", antes + 2}}).toString(),
        "Otro");
}

// The type page follows the row's type, each showing the fields of that type.
TEST_P(EditorDeReportes, LaPaginaDelParametroSigueSuTipo) {
    struct Caso {
        const char *tipo;
        QStringList etiquetas;
    };
    const QString cr = QStringLiteral("CR Formula");
    // The labels are compared as an ordered list, so each entry must follow the order in which
    // findChildren returns them on the page. The first two types expect the same labels, while
    // "Look-Up Default" puts its two field names first and "Default" last.
    const Caso casos[] = {
        {"Look-Up", {"Default", "Opciones", "Alias", "Tabla", cr, "Filtrar Compañía  -  Sucursal"}},
        {"Look-Up *", {"Default", "Opciones", "Alias", "Tabla", cr, "Filtrar Compañía  -  Sucursal"}},
        {"Look-Up Default",
         {"Campo a Grabar", "Campo a Desplegar", "Alias", "Tabla", cr, "Filtrar Compañía  -  Sucursal", "Default"}},
        {"Fecha", {"Default", cr}},
        {"Numero", {"Default", "Mínimo", "Máximo", cr}},
        {"Check-Box", {cr}},
        {"Combo Box", {"Default", "Opciones", cr}},
        {"Caracteres", {"Default", cr}},
        {"Slot 3", {"Default", cr}},
    };
    TfmRepExplorer *v = abrirEnClientes();
    ASSERT_TRUE(v);
    conEditor(v->sbEditReporte, [&](TfmRepDatos &d) {
        // No widget is named for the typing, so it depends on the focus that adding a row leaves
        // behind.
        clic(d.btAgregar);
        teclear(QStringLiteral("Valor"));
        // One unposted row goes through all the types, so the page has to be replaced on a row
        // already being edited, not only on a fresh one.
        for (const Caso &c : casos) {
            elegir(d, d.cbTipoParametro, QString::fromUtf8(c.tipo));
            QStringList vistas;
            for (QLabel *l : d.pgTipo->currentWidget()->findChildren<QLabel *>())
                vistas << l->text();
            EXPECT_EQ(vistas, c.etiquetas) << c.tipo;
        }
        // The row is dropped before the editor is cancelled, so no pending edit is left when the
        // dialog closes.
        clic(d.btCancelarFila);
        clic(d.bCancelar);
    });
}

// A look-up row is kept only over a table of the schema and its columns; its table and fields
// are never taken as typed. A kept row shows its id in the list.
TEST_P(EditorDeReportes, UnaBusquedaSoloSeGuardaSobreUnaTablaYSusCampos) {
    struct Caso {
        const char *tabla, *campo, *mensaje;
    };
    // A null message marks the case that must be accepted. It has to stay last: the refused ones
    // leave the same row in edit for the next case to overwrite, while an accepted one ends the
    // edit.
    const Caso casos[] = {
        {"NoExiste", "ClienteNombre", "La tabla \"NoExiste\" del parámetro \"Cliente\" no existe."},
        {"Clientes; DROP TABLE Reportes", "ClienteNombre",
         "La tabla \"Clientes; DROP TABLE Reportes\" del parámetro \"Cliente\" no existe."},
        {"VW_ServidorFecha", "Fecha", "La tabla \"VW_ServidorFecha\" del parámetro \"Cliente\" no existe."},
        {"Clientes", "Nombre", "El campo \"Nombre\" del parámetro \"Cliente\" no existe en Clientes."},
        {"Clientes", "ClienteNombre", nullptr},
    };
    TfmRepExplorer *v = abrirEnClientes();
    ASSERT_TRUE(v);
    conEditor(v->sbEditReporte, [&](TfmRepDatos &d) {
        clic(d.btAgregar);
        teclear(QStringLiteral("Cliente"));
        elegir(d, d.cbTipoParametro, QStringLiteral("Look-Up"));
        for (const Caso &c : casos) {
            // Without this, a message from an earlier case would still be in the list compared
            // below.
            mensajes.mostrados.clear();
            reescribir(enPagina(d, QStringLiteral("Tabla")), QLatin1String(c.tabla));
            reescribir(enPagina(d, QStringLiteral("Default")), QLatin1String(c.campo));
            reescribir(enPagina(d, QStringLiteral("Opciones")), QLatin1String(c.campo));
            clic(d.btGrabarFila);
            // One message at most is expected for each attempt: in the "Nombre" case both Default
            // and Opciones hold the bad column, yet it is reported once.
            EXPECT_EQ(mensajes.textos(), c.mensaje ? QStringList{QString::fromUtf8(c.mensaje)} : QStringList())
                << c.tabla;
            // A refused row must still be in edit, and an accepted one must not.
            EXPECT_EQ(d.taDetReporte->editando(), c.mensaje != nullptr) << c.tabla;
        }
        // The seeded row plus the accepted one make two, so the four refusals added nothing.
        ASSERT_EQ(d.dgParametros->model()->rowCount(), 2);
        EXPECT_FALSE(d.taDetReporte->valor(QStringLiteral("IdDetReporte")).isNull());
        EXPECT_EQ(d.taDetReporte->valor(QStringLiteral("Titulo")).toString(), "Cliente");
        clic(d.bGrabar);
    });
    // The type picked as "Look-Up" is stored as "LK". Visible and LkFirstLast were never touched
    // in the dialog, so their values come from the defaults of a new row.
    const auto fila = vm().primeraFila(QStringLiteral("SELECT Tipo, Tabla, PorDefecto, Opciones, Visible, LkFirstLast "
                                                      "FROM DetReportes WHERE idReporte = 53 AND Titulo = 'Cliente'"));
    ASSERT_TRUE(fila);
    EXPECT_EQ(fila->value(0).toString(), "LK");
    EXPECT_EQ(fila->value(1).toString(), "Clientes");
    EXPECT_EQ(fila->value(2).toString(), "ClienteNombre");
    EXPECT_EQ(fila->value(3).toString(), "ClienteNombre");
    EXPECT_TRUE(fila->value(4).toBool());
    EXPECT_EQ(fila->value(5).toString(), "P");
}

// Each item of "Insertar Automaticamente" appends and posts its ready-made row.
TEST_P(EditorDeReportes, InsertarAutomaticamenteAgregaSuFilaLista) {
    TfmRepExplorer *v = abrirEnClientes();
    ASSERT_TRUE(v);
    // The order matters: the rows are read back by IdDetReporte and must match the expected list
    // in the order of insertion.
    const QStringList entradas{"Compañía Actual", "Sucursal Actual", "Nombre Sucursal", "Desde",
                               "Hasta",           "Cliente",         "Suplidor",        "Fabricante"};
    conEditor(v->sbEditReporte, [&](TfmRepDatos &d) {
        for (const QString &e : entradas)
            insertar(d, e);
        // Eight inserted rows and the seeded one.
        EXPECT_EQ(d.dgParametros->model()->rowCount(), 9);
        clic(d.bGrabar);
    });
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join('|').toStdString();
    QStringList filas;
    // The filter on CrValor leaves out the seeded row. COALESCE turns nulls into 0 or an empty
    // text, so a column left null and one holding that value compare the same.
    vm().recorrer(QStringLiteral("SELECT Tipo, Titulo, CrValor, COALESCE(Ancho, 0), COALESCE(PorDefecto, ''), "
                                 "COALESCE(Opciones, ''), COALESCE(Alias, ''), COALESCE(Tabla, ''), LkFtCompania, "
                                 "LkFtSucursal FROM DetReportes WHERE idReporte = 53 AND CrValor IS NOT NULL ORDER BY "
                                 "IdDetReporte"),
                  {}, [&](const QSqlQuery &q) {
                      QStringList c;
                      for (int i = 0; i < 8; ++i)
                          c << q.value(i).toString();
                      // The two filter flags pass through toBool so that they print as 0 or 1
                      // however the driver returns them.
                      c << QString::number(q.value(8).toBool()) << QString::number(q.value(9).toBool());
                      filas << c.join(u'|');
                  });
    // Each line follows the order of the SELECT. For "Cliente" that gives type LK*, its title, the
    // formula name pCliente, width 150, the same field as default and option, then alias and
    // table, and last the company filter on and the branch filter off.
    EXPECT_EQ(filas, (QStringList{
                         "SL0|Compania|pCompania|0|||||0|0",
                         "SL1|Sucursal|pSucursal|0|||||0|0",
                         "SL3|NombreSucursal|Linea1Compania|0|||||0|0",
                         "D|Desde|pDesde|100|@BM||||0|0",
                         "D|Hasta|pHasta|100|@T||||0|0",
                         "LK*|Cliente|pCliente|150|ClienteNombre|ClienteNombre|CnwDatos|Clientes|1|0",
                         "LK*|Suplidor|pSuplidor|150|SuplidorNombre|SuplidorNombre|CnwDatos|Suplidores|1|0",
                         "LK*|Fabricante|pFabricante|150|FabricanteNombre|FabricanteNombre|CnwDatos|Fabricantes|1|0",
                     }));
}

// An edited report keeps its id; its printer and viewer flags are written as typed.
TEST_P(EditorDeReportes, ModificarGuardaLasOpcionesDelReporte) {
    TfmRepExplorer *v = abrirEnClientes();
    ASSERT_TRUE(v);
    QStringList titulos;
    conEditor(v->sbEditReporte, [&](TfmRepDatos &d) {
        titulos << d.windowTitle();
        reescribir(d.edDescripcion, QStringLiteral("Con balance"));
        // The controls used next are worked with real clicks, so their tab has to be in front
        // first.
        clicEnPestana(*d.pcDatos, QStringLiteral("Opciones"));
        elegir(d, d.cbImpresora, QStringLiteral("Printer 2"));
        // The indexes count from zero. Starting at 11111, clicking boxes 2 and 4 clears the third
        // and fifth places, which gives the 11010 expected below.
        clic(d.chPreview[2]);
        clic(d.chPreview[4]);
        clic(d.bGrabar);
    });
    EXPECT_EQ(titulos, QStringList{QStringLiteral("Editando Reporte")});
    const auto fila = vm().primeraFila(
        QStringLiteral("SELECT Descripcion, Impresora, PreviewOptions FROM Reportes WHERE idReporte = 53"));
    ASSERT_TRUE(fila);
    EXPECT_EQ(fila->value(0).toString(), "Con balance");
    EXPECT_EQ(fila->value(1).toInt(), 2);
    EXPECT_EQ(fila->value(2).toString(), "11010");
    // Column 3 of the list shows the description, so the explorer must have refreshed the row
    // after the save.
    EXPECT_EQ(v->dgReportes->item(0, 3)->text(), "Con balance");
}

// The name box holds the column's 30 characters, a letter beyond U+FFFF being one: a stored name
// of 30 shows whole, takes no 31st character and is saved as it was.
TEST_P(EditorDeReportes, LaCajaDelNombreMuestraSusTreintaCaracteresEnteros) {
    // 29 letters and one symbol outside the basic plane are 30 characters but 31 UTF-16 units in a
    // QString. A limit counted in units would cut the name or split the symbol's surrogate pair.
    const QString nombre = QString(29, u'x') + QStringLiteral("🔩");
    vm().ejecutar(QStringLiteral("UPDATE Reportes SET Nombre = :n WHERE idReporte = 53"), {{"n", nombre}});
    TfmRepExplorer *v = abrir();
    ASSERT_TRUE(v);
    clicEnGrupo(v, QStringLiteral("Ventas"));
    clicEnFila(v, nombre);
    QString mostrado, tecleado;
    conEditor(v->sbEditReporte, [&](TfmRepDatos &d) {
        mostrado = d.edNombre->text();
        clic(d.edNombre);
        // The cursor goes to the end so that the extra letter is tried as the 31st character, and
        // not over a selection that it would replace.
        pulsar(Qt::Key_End);
        teclear(QStringLiteral("x"));
        tecleado = d.edNombre->text();
        // Saving without a real change shows that passing through the box does not alter the
        // stored text.
        clic(d.bGrabar);
    });
    EXPECT_EQ(mostrado, nombre);
    EXPECT_EQ(tecleado, nombre);
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT Nombre FROM Reportes WHERE idReporte = 53")).toString(), nombre);
}

// Adding a report needs the third place of the delete rights, editing one the fourth of the edit rights.
TEST_P(EditorDeReportes, AgregarYModificarPidenSusDerechos) {
    // The first text is the edit rights, with a 0 in the fourth place; the second is the delete
    // rights, with a 0 in the third. The other places are 1, so each refusal can only come from
    // the place under test.
    rol("1110111111", "1101111111");
    TfmRepExplorer *v = abrirEnClientes();
    ASSERT_TRUE(v);
    bool abierto = false;
    // Replaces the handler so that the opening of any dialog is noticed, whatever its type.
    alDialogo = [&](QDialog &) {
        abierto = true;
        return int(QDialog::Rejected);
    };
    clic(v->sbEditReporte);
    clic(v->sbNuevoReporte);
    EXPECT_FALSE(abierto);
    // One refusal for each button, and both give the same text.
    EXPECT_EQ(mensajes.textos(), QStringList(2, QStringLiteral("Acceso negado.")));
}

// The expected values are shared by all the engines the cases run on, which is why the tests bind
// booleans and read them back with toBool instead of comparing raw text.
VELMAR_EN_AMBOS_MOTORES(EditorDeReportes);

} // namespace
