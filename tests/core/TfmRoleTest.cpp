// The role editor on the real widgets, over a complete database of each backend: the modes of the
// master-data base window, its keys and colours, the rights check, the relation check before a
// delete, and the data-aware check lists.
#include "TfmRole.h"
#include "ConDataModule.h"
#include "DocumentoPaginado.h"
#include "MensajesDePrueba.h"
#include "TDbRxCheckListBox.h"
#include "TNetGradient.h"
#include "TfmDlgComentario.h"
#include "TfmDlgProcesando.h"
#include "TfmVistaPreliminar.h"
#include "VisorDocumento.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// A rights string over five items of a data set held in memory.
class ListaMarcada : public ::testing::Test {
protected:
    // The list has its five items and the data set is open before the two are bound, so the
    // records added later find a tick to set for each character.
    void SetUp() override {
        conjunto.abrir();
        lista.agregarItems({"a", "b", "c", "d", "e"});
        lista.enlazar(conjunto, QStringLiteral("Cadena"));
    }
    // The record just saved stays current, which is why the tests can read its ticks straight
    // after the call. A failed ASSERT here leaves this helper but not the calling test.
    void fila(const QString &cadena) {
        conjunto.agregar();
        conjunto.setValor(0, cadena);
        conjunto.setValor(1, 1);
        ASSERT_TRUE(conjunto.grabar());
    }
    // Rows come out in ascending order, so the result compares directly with a literal list: "101"
    // gives {0, 2}.
    QList<int> marcados() const {
        QList<int> r;
        for (int i = 0; i < lista.count(); ++i)
            if (lista.item(i)->checkState() == Qt::Checked) r << i;
        return r;
    }
    // Declared before the list so that it outlives it: members are destroyed in reverse order, and
    // the list is bound to this data set.
    ConjuntoDatos conjunto{
        nullptr, {}, {{QStringLiteral("Cadena"), Campo::Tipo::Texto}, {QStringLiteral("Numero"), Campo::Tipo::Entero}}};
    TDbRxCheckListBox lista;
};

// Runs once per backend. The tests count on two roles: Administrador, with id 1, which comes with
// the database, and Cajero, with id 2, added in SetUp.
class VentanaRol : public ConDataModule {
protected:
    // A skip or fatal failure in the base SetUp only returns from that function. Without the check
    // this one would go on and use a database that may not be there.
    void SetUp() override {
        ConDataModule::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The rights consulted are those of the session's role, not of the role on screen, so
        // tests that take a right away update role 1.
        tdm.Sesion.IdRol = 1;
        vm().ejecutar(QStringLiteral("INSERT INTO Roles (IdRol, RolNombre) VALUES (2, 'Cajero')"));
        ventana = new TfmRole(tdm);
        ventana->show();
    }
    // The pointer is null when the window has already closed and deleted itself, and deleting null
    // does nothing. The window goes before the base TearDown because it was built on tdm.
    void TearDown() override {
        delete ventana.data();
        ConDataModule::TearDown();
    }
    // Keys go to the name box unless another widget is given, whatever has the focus. The window
    // must still exist: once it has closed, the default target would be read through a null
    // pointer.
    void tecla(int k, QWidget *destino = nullptr) {
        QTest::keyClick(destino ? destino : ventana->dxRolNombre, Qt::Key(k));
    }
    // Lists every role, then goes to the one of that name.
    void irA(const char *nombre) {
        // What F9 does depends on the mode. Here the window must still be searching with no
        // criteria typed; while adding, the same key tries to save.
        tecla(Qt::Key_F9);
        // Field 1 is RolNombre. The ASSERT stops this helper only, so a test that needs the record
        // still has to check what it reads.
        ASSERT_TRUE(ventana->qrDatos->localizar(1, QString::fromLatin1(nombre)));
    }
    // Counts in the database itself rather than in the window's rows, so a change that was never
    // saved does not show up.
    int roles() { return vm().valor(QStringLiteral("SELECT COUNT(*) FROM Roles")).toInt(); }

    // Stands in for the user in front of message boxes and dialogs: textos() lists the messages
    // shown until mostrados is cleared, respuestas holds the answers to give, and alEjecutar
    // receives a dialog and returns its result.
    MensajesDePrueba mensajes;
    // Becomes null when the window is destroyed, which is how the tests tell that it really
    // closed.
    QPointer<TfmRole> ventana;
};

} // namespace

// Each new record replaces the ticks of the one before. After "11111", the string "101" has to
// clear items 3 and 4, which it has no characters for, as well as item 1.
TEST_F(ListaMarcada, CadenaCortaMarcaSuLargoYDesmarcaElRestoGrabarEscribeUnCaracterPorItem) {
    fila(QStringLiteral("11111"));
    EXPECT_EQ(marcados(), (QList<int>{0, 1, 2, 3, 4}));
    fila(QStringLiteral("101"));
    EXPECT_EQ(marcados(), (QList<int>{0, 2}));
    // A null string reaches no item, so all five are cleared.
    fila(QString());
    EXPECT_TRUE(marcados().isEmpty());

    // Browsing: marks do not change.
    conjunto.ir(1);
    // Row 1 is unticked in the record "101", so a Space that got through would show up as {0, 1,
    // 2}.
    lista.setCurrentRow(1);
    QTest::keyClick(&lista, Qt::Key_Space);
    EXPECT_EQ(marcados(), (QList<int>{0, 2}));

    // With the record in edit mode the same Space ticks item 1, and Minus then unticks item 2:
    // 10100 becomes 11100 and then 11000. Saving writes five characters although the record held
    // three.
    conjunto.editar();
    QTest::keyClick(&lista, Qt::Key_Space);
    lista.setCurrentRow(2);
    QTest::keyClick(&lista, Qt::Key_Minus);
    ASSERT_TRUE(conjunto.grabar());
    EXPECT_EQ(conjunto.valor(0).toString(), "11000");

    // Binding to an integer field must throw. FAIL() is reached only if it does not, and it ends
    // the test there.
    ConjuntoDatos otro{nullptr, {}, {{QStringLiteral("Numero"), Campo::Tipo::Entero}}};
    TDbRxCheckListBox mal;
    try {
        mal.enlazar(otro, QStringLiteral("Numero"));
        FAIL();
    } catch (const ErrorDatos &e) { EXPECT_EQ(e.mensaje(), "Wrong field type"); }
}

// A single walk through the modes: search, browse, edit, cancel, add, search, browse, close. Each
// step starts from the mode the previous one left, so a key inserted in the middle changes the
// meaning of those after it.
TEST_P(VentanaRol, ModosTitulosColoresYTeclas) {
    // Opens searching, with the search bar only.
    EXPECT_EQ(ventana->windowTitle(), "Buscando Rol");
    EXPECT_EQ(ventana->ngInfo->Caption(), "Buscando Rol");
    // isVisibleTo asks whether the bar would show when the window does, so the answer does not
    // depend on the window being on screen.
    EXPECT_TRUE(ventana->SearchMode->isVisibleTo(ventana));
    EXPECT_FALSE(ventana->BrowseMode->isVisibleTo(ventana));
    // The background of the name box tells the mode. The configured colour goes through
    // colorWindows to become comparable with the palette's.
    EXPECT_EQ(ventana->dxRolNombre->palette().color(QPalette::Base), colorWindows(tdm.ColorBusca));

    irA("Cajero");
    EXPECT_EQ(ventana->windowTitle(), "Consultando Rol");
    EXPECT_TRUE(ventana->BrowseMode->isVisibleTo(ventana));
    EXPECT_FALSE(ventana->EditMode->isVisibleTo(ventana));
    EXPECT_TRUE(ventana->dxRolNombre->isReadOnly());
    EXPECT_EQ(ventana->dxRolNombre->palette().color(QPalette::Base), colorWindows(tdm.ColorConsulta));
    EXPECT_FALSE(ventana->listas.value("pSistema")->isEnabled());
    EXPECT_TRUE(ventana->pcDatos->isTabVisible(ventana->pcDatos->indexOf(ventana->tsListado)));
    // The records are in name order, so the one before Cajero is Administrador.
    tecla(Qt::Key_PageUp);
    EXPECT_EQ(ventana->dxRolNombre->text(), "Administrador");
    tecla(Qt::Key_PageDown);
    EXPECT_EQ(ventana->dxRolNombre->text(), "Cajero");

    tecla(Qt::Key_F2);
    EXPECT_EQ(ventana->windowTitle(), "Modificando Rol");
    EXPECT_TRUE(ventana->EditMode->isVisibleTo(ventana));
    EXPECT_FALSE(ventana->dxRolNombre->isReadOnly());
    EXPECT_EQ(ventana->dxRolNombre->palette().color(QPalette::Base), colorWindows(tdm.ColorModifica));
    EXPECT_TRUE(ventana->listas.value("pSistema")->isEnabled());
    // The list tab is hidden while a record is being edited and comes back when browsing.
    EXPECT_FALSE(ventana->pcDatos->isTabVisible(ventana->pcDatos->indexOf(ventana->tsListado)));
    // Selecting first makes the typed text replace the name. Esc must then drop "Caja" and return
    // to browsing, not close the window.
    ventana->dxRolNombre->selectAll();
    QTest::keyClicks(ventana->dxRolNombre, QStringLiteral("Caja"));
    tecla(Qt::Key_Escape);
    EXPECT_EQ(ventana->windowTitle(), "Consultando Rol");
    EXPECT_EQ(ventana->dxRolNombre->text(), "Cajero");

    // Ins adds: the report strings full, the others empty; Enter moves on like Tab.
    tecla(Qt::Key_Insert);
    EXPECT_EQ(ventana->windowTitle(), "Agregando Rol");
    EXPECT_EQ(ventana->dxRolNombre->palette().color(QPalette::Base), colorWindows(tdm.ColorAgrega));
    EXPECT_EQ(ventana->qrDatos->valor("rVentas").toString(), QString(100, u'1'));
    ventana->dxRolNombre->setFocus();
    // While adding, F9 saves. The empty name stops it with one message, and the window stays in
    // the adding mode so the user can complete the record.
    tecla(Qt::Key_F9);
    EXPECT_EQ(mensajes.textos(), QStringList{"Especifique el Nombre."});
    EXPECT_EQ(ventana->windowTitle(), "Agregando Rol");
    QTest::keyClicks(ventana->dxRolNombre, QStringLiteral("Vendedor"));
    tecla(Qt::Key_Return);
    EXPECT_NE(QApplication::focusWidget(), ventana->dxRolNombre);
    // F12 saves and adds the next one.
    tecla(Qt::Key_F12);
    EXPECT_EQ(ventana->windowTitle(), "Agregando Rol");
    // Read back with SQL because F12 has already moved the window on to another new record. The id
    // is 3, following roles 1 and 2.
    const auto guardado = vm().primeraFila(
        QStringLiteral("SELECT IdRol, rTaller, pSistema, Replicar FROM Roles WHERE RolNombre = 'Vendedor'"));
    ASSERT_TRUE(guardado);
    EXPECT_EQ(guardado->value(0).toInt(), 3);
    EXPECT_EQ(guardado->value(1).toString(), QString(100, u'1'));
    EXPECT_TRUE(guardado->value(2).toString().isEmpty());
    EXPECT_EQ(guardado->value(3).toInt(), 1);

    // F4 from adding goes back to searching; Esc there browses, Esc again closes.
    tecla(Qt::Key_F4);
    EXPECT_EQ(ventana->windowTitle(), "Buscando Rol");
    tecla(Qt::Key_Escape);
    EXPECT_EQ(ventana->windowTitle(), "Consultando Rol");
    tecla(Qt::Key_Escape);
    // The window deletes itself through a deferred delete, which waits for an event loop. The test
    // runs none here, so the pending deletes are delivered by hand before looking at the pointer.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ventana.isNull());
    // Two initial roles plus Vendedor: the second new record, left with F4, must not have been
    // stored.
    EXPECT_EQ(roles(), 3);
}

TEST_P(VentanaRol, SinElDerechoAccesoNegadoYNadaCambia) {
    // The ninth character is the only 0 in both strings, so the other nine rights stay granted.
    // The update comes after SetUp built the window, so the check must not rely on strings read
    // when the window was created.
    vm().ejecutar(QStringLiteral("UPDATE Roles SET eSistema = '1111111101', bSistema = '1111111101' WHERE IdRol = 1"));
    irA("Cajero");
    for (int k : {Qt::Key_F2, Qt::Key_F6}) {
        // Cleared on each pass so that the message belongs to the key just pressed, F2 for editing
        // or F6 for deleting.
        mensajes.mostrados.clear();
        tecla(k);
        // An ASSERT, because the next lines index the first message and would read past the end of
        // an empty list.
        ASSERT_EQ(mensajes.textos(), QStringList{"Acceso negado."});
        EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Advertencia);
        EXPECT_EQ(mensajes.mostrados[0].botones, QMessageBox::Abort);
        EXPECT_EQ(ventana->windowTitle(), "Consultando Rol");
    }
    EXPECT_EQ(roles(), 2);
}

TEST_P(VentanaRol, UnRolEnUsoNoSeBorraUnoLibreSi) {
    irA("Administrador");
    // One answer is enough: the confirmation comes first, and the relation check runs only after
    // the Yes.
    mensajes.respuestas = {QMessageBox::Yes};
    tecla(Qt::Key_F6);
    EXPECT_EQ(mensajes.textos(),
              (QStringList{"Borrar Registro", "Este registro no puede ser borrado, porque tiene relación con otras "
                                              "tablas."}));
    EXPECT_EQ(roles(), 2);
    // The refused delete leaves the same record current and the window in its browsing colours.
    EXPECT_EQ(ventana->dxRolNombre->text(), "Administrador");
    EXPECT_EQ(ventana->dxRolNombre->palette().color(QPalette::Base), colorWindows(tdm.ColorConsulta));

    mensajes.mostrados.clear();
    ASSERT_TRUE(ventana->qrDatos->localizar(1, QStringLiteral("Cajero")));
    mensajes.respuestas = {QMessageBox::Yes};
    tecla(Qt::Key_F6);
    // With no related rows the confirmation is the only message, and the role is gone.
    EXPECT_EQ(mensajes.textos(), QStringList{"Borrar Registro"});
    EXPECT_EQ(roles(), 1);
}

TEST_P(VentanaRol, LasListasLeenYEscribenLaCadenaDelRol) {
    // Done before the first F9, since the window reads its rows then.
    vm().ejecutar(QStringLiteral("UPDATE Roles SET pReportes = '101' WHERE IdRol = 2"));
    irA("Administrador");
    auto *reportes = ventana->listas.value("pReportes");
    EXPECT_EQ(reportes->valor(), "1111111");
    // A short string: the items it does not reach are unticked.
    ASSERT_TRUE(ventana->qrDatos->localizar(1, QStringLiteral("Cajero")));
    // valor() gives one character per item, so the stored "101" comes back filled with zeros up to
    // the seven items.
    EXPECT_EQ(reportes->valor(), "1010000");
    tecla(Qt::Key_F2);
    // Plus ticks the current item: row 1 turns 1010000 into 1110000, and that full-length string
    // is what gets saved.
    reportes->setCurrentRow(1);
    QTest::keyClick(reportes, Qt::Key_Plus);
    // "Grabar x" saves and closes.
    tecla(Qt::Key_F11);
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT pReportes FROM Roles WHERE IdRol = 2")).toString(), "1110000");
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(ventana.isNull());
}

// The first click on a column sorts ascending and a second click on the same one reverses it.
// OrdenActual is static, so it is read through the class and not through the window.
TEST_P(VentanaRol, OrdenarDosVecesLaMismaColumnaEsDescendente) {
    tecla(Qt::Key_F9);
    ventana->dxGridColumnClick(1);
    EXPECT_EQ(TfmDatos::OrdenActual, "RolNombre ASC");
    EXPECT_EQ(ventana->qrDatos->valorFila(0, 1).toString(), "Administrador");
    ventana->dxGridColumnClick(1);
    EXPECT_EQ(TfmDatos::OrdenActual, "RolNombre DESC");
    EXPECT_EQ(ventana->qrDatos->valorFila(0, 1).toString(), "Cajero");
    // Locating in the list goes to the row.
    QTest::keyClicks(ventana->txtBuscar, QStringLiteral("adm"));
    EXPECT_EQ(ventana->qrDatos->valor("RolNombre").toString(), "Administrador");
}

// The VentanaRol tests further down run on both backends too: googletest pairs tests with their
// parameters when the program starts, not in the order of the source.
VELMAR_EN_AMBOS_MOTORES(VentanaRol);

TEST(TNetGradient, UnColorPlanoOElUltimoTramoConElColorFinal) {
    TNetGradient banda;
    banda.setBeginColor(0x000000);
    banda.setEndColor(0xD8E2F8);
    // With the default number of colours, band 254 must have exactly the end colour, with no
    // rounding left over from the steps.
    EXPECT_EQ(banda.colorDeBanda(254), colorWindows(0xD8E2F8));
    EXPECT_EQ(banda.colorDeBanda(0), colorWindows(0));
    // A single colour means a flat fill: band 1 keeps the begin colour instead of moving towards
    // the end one.
    banda.setNumberOfColors(1);
    EXPECT_EQ(banda.colorDeBanda(1), colorWindows(0));
}

TEST_P(VentanaRol, ContarExportarYListaRapidaOrdenadaDescendente) {
    // Typed in capitals to show that the search criteria ignore case: "CAJ" counts one role,
    // Cajero.
    QTest::keyClicks(ventana->dxRolNombre, QStringLiteral("CAJ"));
    tecla(Qt::Key_F8);
    EXPECT_EQ(mensajes.textos(), QStringList{"Cantidad de Registros: 1"});
    // While searching, F6 empties the criteria; while browsing it deletes. If the text stayed, the
    // F9 below would list Cajero alone.
    tecla(Qt::Key_F6);
    EXPECT_TRUE(ventana->dxRolNombre->text().isEmpty());
    tecla(Qt::Key_F9);
    ventana->dxGridColumnClick(1);
    ventana->dxGridColumnClick(1);

    QTemporaryDir carpeta;
    QString texto;
    // One handler serves the three dialogs this test opens, told apart by type: the file dialog,
    // the box asking for the title, and the preview. The cast to a reference throws if some other
    // dialog turns up.
    mensajes.alEjecutar = [&](QDialog &d) {
        if (auto *archivo = qobject_cast<QFileDialog *>(&d)) {
            // The file name is given without an extension. The test then opens roles.csv, so the
            // chosen filter has to supply it.
            archivo->selectNameFilter(QStringLiteral("CSV (*.csv)"));
            archivo->selectFile(carpeta.filePath(QStringLiteral("roles")));
            return int(QDialog::Accepted);
        }
        if (auto *titulo = qobject_cast<QInputDialog *>(&d)) {
            EXPECT_EQ(titulo->windowTitle(), "Titulo Reporte");
            EXPECT_EQ(titulo->labelText(), "Titulo");
            titulo->setTextValue(QStringLiteral("Todos los roles"));
            return int(QDialog::Accepted);
        }
        auto &vista = dynamic_cast<TfmVistaPreliminar &>(d);
        // The page's text is copied while the preview is open, and the checks on it run after the
        // dialog has returned.
        texto = dynamic_cast<const DocumentoPaginado &>(*vista.ppViewer->documento()).textoPagina(0);
        return int(QDialog::Accepted);
    };
    ventana->sbExportar->click();
    QFile csv(carpeta.filePath(QStringLiteral("roles.csv")));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The columns the list shows, in its order.
    EXPECT_EQ(QString::fromUtf8(csv.readAll()).remove(u'\r').remove(QChar(0xFEFF)).split(u'\n').mid(0, 3).join(u'|'),
              "Nombre,Descripción|Cajero,|Administrador,Todos los derechos");

    ventana->sbImrimeLista->click();
    for (const char *esperado : {"Velmar - Lista Rápida", "Listado de Rol", "Todos los roles",
                                 "Ordenado por: RolNombre DESC", "Cajero", "Administrador"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
}

TEST_P(VentanaRol, ExportarAHtmlEscribeLasColumnasYFilasDeLaListaEscapadas) {
    // Name and description hold the characters HTML must escape: ampersand, double and single
    // quotes, and angle brackets. They travel as bound values, so the quotes need no care in the
    // SQL.
    vm().ejecutar(QStringLiteral("INSERT INTO Roles (IdRol, RolNombre, RolDescripcion) VALUES (3, :n, :d)"),
                  {{"n", QStringLiteral("Caja & \"B\"")}, {"d", QStringLiteral("<b>Jefes</b> 'zona'")}});
    tecla(Qt::Key_F9);
    QTemporaryDir carpeta;
    mensajes.alEjecutar = [&](QDialog &d) {
        auto &archivo = dynamic_cast<QFileDialog &>(d);
        archivo.selectNameFilter(QStringLiteral("Página web HTML (*.html)"));
        archivo.selectFile(carpeta.filePath(QStringLiteral("roles")));
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(ventana->sbExportar, Qt::LeftButton);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    QFile html(carpeta.filePath(QStringLiteral("roles.html")));
    ASSERT_TRUE(html.open(QIODevice::ReadOnly));
    // Keeps just the lines that open a table row, so the rest of the page may change freely, but
    // each row must stay on a single line.
    QStringList filas;
    for (const QString &linea : QString::fromUtf8(html.readAll()).split(u'\n'))
        if (linea.startsWith(QStringLiteral("<tr>"))) filas << linea;
    // The columns the list shows (not the role's id), and its rows in its order (by name).
    EXPECT_EQ(filas, QStringList({"<tr><th>Nombre</th><th>Descripción</th></tr>",
                                  "<tr><td>Administrador</td><td>Todos los derechos</td></tr>",
                                  "<tr><td>Caja &amp; &quot;B&quot;</td><td>&lt;b&gt;Jefes&lt;/b&gt; "
                                  "&#39;zona&#39;</td></tr>",
                                  "<tr><td>Cajero</td><td></td></tr>"}));
}

TEST_P(VentanaRol, CtrlCEnLaGrillaEligeLasColumnasYLaVentanaRecuerdaSuLugar) {
    tecla(Qt::Key_F9);
    // The box offers every column of the data set, ticked where the list shows it.
    QStringList marcadas;
    mensajes.alEjecutar = [&](QDialog &d) {
        // The ticks are noted before any is changed; with the loops swapped, "Descripción" would
        // be missing from the list.
        auto *lista = d.findChild<QListWidget *>(QStringLiteral("lstColumnas"));
        for (int i = 0; i < lista->count(); ++i)
            if (lista->item(i)->checkState() == Qt::Checked) marcadas << lista->item(i)->text();
        for (int i = 0; i < lista->count(); ++i)
            if (lista->item(i)->text() == QStringLiteral("Descripción")) lista->item(i)->setCheckState(Qt::Unchecked);
        return int(QDialog::Accepted);
    };
    QTest::keyClick(ventana->dxGrid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(marcadas, (QStringList{"Nombre", "Descripción"}));
    QStringList visibles;
    // The model keeps the hidden columns, so its count covers them all and the view is asked which
    // ones show.
    for (int c = 0; c < ventana->dxGrid->model()->columnCount(); ++c)
        if (!ventana->dxGrid->isColumnHidden(c))
            visibles << ventana->dxGrid->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(visibles, QStringList{"Nombre"});

    ventana->setGeometry(40, 30, 500, 350);
    // Read back instead of reusing the numbers, since the size asked for may be adjusted. The
    // place is compared with a second window created after this one has closed.
    const QRect lugar = ventana->geometry();
    ventana->close();
    TfmRole otra(tdm);
    otra.show();
    EXPECT_EQ(otra.geometry(), lugar);
}

// Inside an MDI area the window sits in a frame. Closing must take both away, or an empty frame
// would stay behind in the area.
TEST_P(VentanaRol, EnElAreaDeVentanasEscCierraElMarco) {
    QMdiArea area;
    QPointer<QMdiSubWindow> marco = area.addSubWindow(ventana);
    marco->setAttribute(Qt::WA_DeleteOnClose);
    marco->show();
    // Esc while searching only goes back to browsing, so the window has to be browsing for the
    // next Esc to close it.
    tecla(Qt::Key_F9);
    ASSERT_EQ(ventana->windowTitle(), "Consultando Rol");
    tecla(Qt::Key_Escape);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(marco.isNull());
    EXPECT_TRUE(ventana.isNull());
}

TEST_P(VentanaRol, CargarMaestrosEnListadoAbreElListadoConTodasLasFilas) {
    // Set before creating a second window, because the one from SetUp was built without the
    // option. The new one must open on the list with both roles read and no key pressed.
    tdm.Sesion.CargarMaestrosEnListado = true;
    TfmRole otra(tdm);
    otra.show();
    EXPECT_EQ(otra.windowTitle(), "Consultando Rol");
    EXPECT_EQ(otra.pcDatos->currentWidget(), otra.tsListado);
    EXPECT_EQ(otra.qrDatos->filasLeidas(), 2);

    // "Información" shows the window's help text.
    otra.sh_Info = QStringLiteral("Roles de los usuarios");
    QString titulo, texto;
    mensajes.alEjecutar = [&](QDialog &d) {
        // Title and text are taken inside the handler, while the dialog is open, and compared
        // after the click returns.
        titulo = d.windowTitle();
        texto = dynamic_cast<TfmDlgComentario &>(d).dxComentairo->toPlainText();
        return int(QDialog::Accepted);
    };
    otra.dxInfoClick();
    EXPECT_EQ(titulo, "Información");
    EXPECT_EQ(texto, "Roles de los usuarios");
}

TEST_P(VentanaRol, OrdenarPorLaCabeceraYLaListaRapidaConservanLaPestanaYElRegistro) {
    tecla(Qt::Key_F9);
    QTabBar *pestanas = ventana->pcDatos->tabBar();
    // Real mouse clicks on the tab, the grid and the header take the same path as a user's,
    // including any change of focus or current row they bring.
    QTest::mouseClick(pestanas, Qt::LeftButton, {},
                      pestanas->tabRect(ventana->pcDatos->indexOf(ventana->tsListado)).center());
    ASSERT_EQ(ventana->pcDatos->currentWidget(), ventana->tsListado);
    QTableView *grilla = ventana->dxGrid;
    // Searches by name each time because sorting moves the rows: Cajero is row 1 in ascending
    // order and row 0 in descending. Gives -1 when the name is not listed.
    const auto fila = [&](const QString &nombre) {
        for (int f = 0; f < grilla->model()->rowCount(); ++f)
            if (grilla->model()->index(f, 1).data().toString() == nombre) return f;
        return -1;
    };
    const QModelIndex cajero = grilla->model()->index(fila(QStringLiteral("Cajero")), 1);
    QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {}, grilla->visualRect(cajero).center());
    ASSERT_EQ(ventana->qrDatos->valor(QStringLiteral("RolNombre")).toString(), QStringLiteral("Cajero"));

    QHeaderView *cabecera = grilla->horizontalHeader();
    // The middle of the name column's header, away from the edges, where a press would resize the
    // column instead of sorting.
    const QPoint nombre(cabecera->sectionViewportPosition(1) + cabecera->sectionSize(1) / 2, cabecera->height() / 2);
    for (const char *orden : {"RolNombre ASC", "RolNombre DESC"}) {
        QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {}, nombre);
        EXPECT_EQ(TfmDatos::OrdenActual, QLatin1String(orden));
        EXPECT_EQ(ventana->pcDatos->currentWidget(), ventana->tsListado) << orden;
        EXPECT_EQ(ventana->qrDatos->valor(QStringLiteral("RolNombre")).toString(), QStringLiteral("Cajero")) << orden;
        EXPECT_EQ(grilla->currentIndex().row(), fila(QStringLiteral("Cajero"))) << orden;
    }

    // Cajero is first in descending order; the quick list reads every row and leaves it current.
    mensajes.alEjecutar = [&](QDialog &d) {
        // The title box gets a text; the preview that follows is simply accepted.
        if (auto *titulo = qobject_cast<QInputDialog *>(&d)) titulo->setTextValue(QStringLiteral("Roles"));
        return int(QDialog::Accepted);
    };
    QTest::mouseClick(ventana->sbImrimeLista, Qt::LeftButton);
    // Printing walks through all the rows, so the record, the grid's row and the tab are checked
    // again to see that the user's place was restored.
    EXPECT_EQ(ventana->qrDatos->valor(QStringLiteral("RolNombre")).toString(), QStringLiteral("Cajero"));
    EXPECT_EQ(grilla->currentIndex().row(), fila(QStringLiteral("Cajero")));
    EXPECT_EQ(ventana->pcDatos->currentWidget(), ventana->tsListado);
}
