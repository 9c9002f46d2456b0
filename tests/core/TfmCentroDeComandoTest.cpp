/*
 * Runs the command centre inside a real main window, once per database engine, and checks its
 * sliding, its pin, the buttons and reports a role may use, running a report, and two other
 * windows opened from the same main window. Each test goes through abrir(), which changes role 1
 * in the database, logs in, builds the main window and leaves the opened centre in a shared
 * member. The timer handlers are called by hand, so the slide is counted in ticks and not in time.
 * Dialogs are answered by a hook and message boxes by queued replies, and both must be in place
 * before the action that raises them.
 */
#include "TfmCentroDeComando.h"
#include "ArchivoDiseno.h"
#include "ComoPersona.h"
#include "ConstructorDiseno.h"
#include "DocumentoPaginado.h"
#include "ListaDeTareas.h"
#include "SesionDePrueba.h"
#include "TfmListaDeTareas.h"
#include "TfmMain.h"
#include "TfmPreview.h"
#include "TfmVistaPreliminar.h"
#include "VentanasReportes.h"
#include "VisorDocumento.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>
#include <tuple>

using namespace velmar;

namespace {

class Centro : public pruebas::PruebaDeSesion {
protected:
    void SetUp() override {
        PruebaDeSesion::SetUp();
        // A return in the base SetUp does not stop this one, so a skipped or failed session has to
        // be noticed here before anything is built on it.
        if (IsSkipped() || HasFatalFailure()) return;
        // The tests close and destroy top-level windows; with Qt's default, the last one to close
        // would ask the application shared by all tests to quit.
        QApplication::setQuitOnLastWindowClosed(false);
        registrarVentanasNucleo(registro);
    }
    void TearDown() override {
        // The main window goes while the session and database of the base still exist. Left to the
        // member's destructor, it would go only after the base TearDown.
        principal.reset();
        PruebaDeSesion::TearDown();
    }
    // Logs in with role 1 after turning off these positions of its sales rights.
    void abrir(const QList<int> &sinDerecho = {}, bool sinReportesDeVentas = false) {
        // The rights are one string with a character per position, counted from 0: abrir({8}) puts
        // '0' in the ninth character and keeps the rest. Every position passed must exist in the
        // stored string.
        QString ventas = vm().valor(QStringLiteral("SELECT pVentas FROM Roles WHERE IdRol = 1")).toString();
        for (int i : sinDerecho)
            ventas[i] = u'0';
        // Written before the login and before any window is built, so that both start from the
        // changed role.
        vm().ejecutar(QStringLiteral("UPDATE Roles SET pVentas = :v WHERE IdRol = 1"), {{"v", ventas}});
        // Only the third character is '0'; the other report rights stay on.
        if (sinReportesDeVentas)
            vm().ejecutar(QStringLiteral("UPDATE Roles SET pReportes = '1101111111' WHERE IdRol = 1"));
        respuestas.push_back(std::pair{QStringLiteral("Admin"), QString()});
        ASSERT_TRUE(tdm.IniciarSesion(false));
        principal = std::make_unique<TfmMain>(registro);
        principal->show();
        principal->dxCentroDeComandoClick();
        const auto hijas = principal->Area()->subWindowList();
        // The centre is expected to be the only child window after the login, which is why first()
        // below can be taken as the centre.
        ASSERT_EQ(hijas.size(), 1);
        // ASSERT macros work only in functions returning void, so abrir hands the centre over
        // through this member instead of returning it.
        centro = qobject_cast<::velmar::TfmCentroDeComando *>(hijas.first()->widget());
        ASSERT_TRUE(centro);
    }
    // The main window's action that opens and closes the centre. The tests watch it because it
    // must stay disabled while a slide is under way.
    QAction *boton() { return principal->Accion(QStringLiteral("dxCentroDeComando")); }

    RegistroVentanas registro;
    // Declared after the registry it is built on, so it is also destroyed before it.
    std::unique_ptr<TfmMain> principal;
    ::velmar::TfmCentroDeComando *centro = nullptr;
};
VELMAR_EN_AMBOS_MOTORES(Centro);

} // namespace

TEST_P(Centro, SeAbreEnDiecisietePasosYSeCierraDeshaciendolos) {
    abrir();
    EXPECT_EQ(centro->width(), 120);
    EXPECT_EQ(centro->height(), 345);
    EXPECT_TRUE(centro->tCrear.isActive());
    EXPECT_FALSE(boton()->isEnabled());
    // The slide covers 340 pixels, from 120 to 460, in 17 ticks, which is 20 a tick on average.
    // Reaching the full width does not finish it: the eighteenth tick stops the timer and enables
    // the action again.
    for (int i = 0; i < 17; ++i)
        centro->tCrearTimer();
    EXPECT_EQ(centro->width(), 460);
    EXPECT_FALSE(boton()->isEnabled()); // the next tick ends the slide
    centro->tCrearTimer();
    EXPECT_FALSE(centro->tCrear.isActive());
    EXPECT_TRUE(boton()->isEnabled());

    // The same entry that opened the centre now starts the closing timer, because the centre is
    // already open.
    principal->dxCentroDeComandoClick();
    EXPECT_TRUE(centro->tCerrar.isActive());
    EXPECT_FALSE(boton()->isEnabled());
    // A QPointer turns null when its object is deleted, so the centre can still be asked about
    // after it has gone; the plain member would dangle.
    QPointer<::velmar::TfmCentroDeComando> vivo(centro);
    for (int i = 0; i < 17; ++i)
        centro->tCerrarTimer();
    EXPECT_EQ(centro->width(), 120);
    centro->tCerrarTimer();
    // No event loop runs here, so a deletion put off with deleteLater has to be delivered by hand
    // before the checks below.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(vivo.isNull());
    EXPECT_TRUE(principal->Area()->subWindowList().isEmpty());
    EXPECT_TRUE(boton()->isEnabled());
}

TEST_P(Centro, LosBotonesSiguenLosDerechosDelRol) {
    // Without either return right, and with only the increment of the discount menu.
    abrir({8, 14, 18, 19}, true);
    // isVisibleTo asks whether the button would show if the centre did, so the answer does not
    // depend on the state of the windows above it.
    EXPECT_FALSE(centro->btDevolucion->isVisibleTo(centro));
    EXPECT_FALSE(centro->btDevolucion->isEnabled());
    EXPECT_FALSE(centro->btDescInc->isVisibleTo(centro));
    EXPECT_FALSE(centro->ltvReporte->isEnabled());
    EXPECT_FALSE(centro->btExecReport->isVisibleTo(centro));
    QToolButton *cliente = centro->Boton(QStringLiteral("Ventas"), QStringLiteral("acVentCliente"));
    ASSERT_TRUE(cliente);
    // The centre's button is compared with the main window's action, not with fixed values, since
    // the two must agree whatever the role allows.
    EXPECT_EQ(cliente->text(), principal->Accion(QStringLiteral("acVentCliente"))->text());
    EXPECT_EQ(cliente->isEnabled(), principal->Accion(QStringLiteral("acVentCliente"))->isEnabled());

    // Entry 3 switches the title and the visible panel to "Almacén". The report list comes back to
    // life because only the sales reports were denied to the role.
    centro->dxSideBarItemClick(3);
    EXPECT_EQ(centro->ngTitle->text(), QStringLiteral("Centro de Comando - Almacén"));
    EXPECT_TRUE(centro->paneles.value(QStringLiteral("Almacén"))->isVisibleTo(centro));
    EXPECT_FALSE(centro->paneles.value(QStringLiteral("Ventas"))->isVisibleTo(centro));
    EXPECT_TRUE(centro->ltvReporte->isEnabled());
}

TEST_P(Centro, ConUnDerechoDeDevolucionHayBotonYElPinCierraAlSalir) {
    // With position 8 alone turned off the return button survives, while the test above, which
    // turns off more positions, loses it: one of the two return rights is enough.
    abrir({8});
    EXPECT_TRUE(centro->btDevolucion->isVisibleTo(centro));
    EXPECT_TRUE(centro->btDevolucion->isEnabled());
    EXPECT_TRUE(centro->ltvReporte->isEnabled());
    EXPECT_EQ(centro->ngTitle->text(), QStringLiteral("Centro de Comando - Ventas"));

    // Unpinned the centre stays when another window takes the focus; pinned it slides closed.
    centro->FormDeactivate();
    EXPECT_FALSE(centro->tCerrar.isActive());
    EXPECT_TRUE(centro->sbFrezar->isVisibleTo(centro));
    centro->sbFrezar->click();
    // The pin is kept in the main window, not in the centre. FormDeactivate is then called exactly
    // as before, but this time it starts the closing timer.
    EXPECT_TRUE(principal->CerrarCentroAlSalir);
    EXPECT_FALSE(centro->sbFrezar->isVisibleTo(centro));
    EXPECT_TRUE(centro->sbDesFrezar->isVisibleTo(centro));
    centro->FormDeactivate();
    EXPECT_TRUE(centro->tCerrar.isActive());
}

TEST_P(Centro, AcercaDeSeMuestraModalYCerrarLoCierra) {
    abrir();
    QString titulo;
    // Set before the click below, because a modal dialog would otherwise wait for a user. The
    // title is copied out here, while the dialog is at hand.
    alDialogo = [&](QDialog &d) {
        titulo = d.windowTitle();
        for (QPushButton *b : d.findChildren<QPushButton *>())
            if (b->text() == QStringLiteral("Cerrar")) b->click();
        return d.result();
    };
    principal->dxBarButton99Click();
    EXPECT_EQ(titulo, QStringLiteral("Acerca de ..."));
}

// "..." runs the chosen report through the window registered as "TfmRepParam": its parameter form,
// then, on "&Vista", the report file in a viewer of the main window's area.
TEST_P(Centro, TresPuntosEjecutaElReporteElegido) {
    registrarVentanasReportes(registro);
    QTemporaryDir carpeta;
    QFile archivo(carpeta.filePath(QStringLiteral("VentasDia.vrep")));
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    // The report has no data and a single label in its title band, so the text of its first page
    // is just that label and can be compared whole.
    const Diseno diseno = ConstructorDiseno("Ventas").titulo(10).etiqueta("VENTAS DEL DIA", {0, 0, 80, 5}).construir();
    archivo.write(R"({"formato": "velmar-reporte", "version": 1, "datos": [], "diseno": )" + escribirDiseno(diseno) +
                  "}");
    archivo.close();
    // Both rows name a file under C:\Reportes, but only VentasDia.vrep has been written to the
    // temporary folder, so the second report has no file to load.
    for (auto [id, nombre, ruta] : {std::tuple{101, "Ventas del Día", "C:\\Reportes\\VentasDia.vrep"},
                                    std::tuple{102, "Sin Diseño", "C:\\Reportes\\Otro.vrep"}})
        vm().ejecutar(QStringLiteral("INSERT INTO Reportes (idReporte, Tipo, Grupo, Nombre, Modulo, Reporte) VALUES "
                                     "(:i, 'R', 'R', :n, 'Ventas', :a)"),
                      {{"i", id}, {"n", QString::fromUtf8(nombre)}, {"a", QString::fromUtf8(ruta)}});
    abrir();
    // The folder stored with a report gives way to this one: "C:\Reportes\Otro.vrep" is looked for
    // as Otro.vrep in the temporary folder, as the message at the end shows.
    tdm.Sesion.RutaReportes = carpeta.path();
    QStringList formas;
    alDialogo = [&](QDialog &d) {
        formas << d.windowTitle();
        return pruebas::dirigirDialogo(
            d, [](QDialog &f) { pruebas::clic(f.findChild<QPushButton *>(QStringLiteral("btVista"))); });
    };
    // Gives one "title|text of the first page" per viewer in the area. A viewer without a document
    // ends at the bar, so it is still counted.
    auto vistas = [&] {
        QStringList r;
        for (QMdiSubWindow *s : principal->Area()->subWindowList())
            if (auto *p = qobject_cast<TfmPreview *>(s->widget()))
                r << p->windowTitle() + u'|' + (p->documento() ? p->documento()->textoPagina(0) : QString());
        return r;
    };
    ASSERT_EQ(centro->ltvReporte->currentIndex(), -1);
    centro->btExecReport->click(); // nothing chosen: nothing happens
    EXPECT_TRUE(formas.isEmpty());
    centro->ltvReporte->setCurrentIndex(centro->ltvReporte->findText(QStringLiteral("Ventas del Día")));
    centro->btExecReport->click();
    EXPECT_EQ(formas, QStringList{QStringLiteral("Parámetros del Reporte")});
    EXPECT_EQ(vistas(), QStringList{QStringLiteral("Vista Preliminar - Ventas del Día|VENTAS DEL DIA")});
    centro->ltvReporte->setCurrentIndex(centro->ltvReporte->findText(QStringLiteral("Sin Diseño")));
    centro->btExecReport->click();
    EXPECT_EQ(vistas().size(), 2); // the second viewer stays empty
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral("No se encontro archivo ") + carpeta.path() + QStringLiteral("/Otro.vrep")});
}

TEST_P(Centro, LosBotonesDeLasVentanasQueElRolOcultaNoSeVen) {
    abrir({0}); // without "Clientes"
    for (const char *panel : {"Ventas", "Taller"}) {
        // A button the role hides still exists, so Boton finds it in both panels; only its
        // visibility changes.
        QToolButton *cliente = centro->Boton(QString::fromUtf8(panel), QStringLiteral("acVentCliente"));
        ASSERT_TRUE(cliente) << panel;
        EXPECT_FALSE(cliente->isVisibleTo(centro)) << panel;
    }
    QToolButton *vendedor = centro->Boton(QStringLiteral("Ventas"), QStringLiteral("acVentVendedor"));
    ASSERT_TRUE(vendedor);
    EXPECT_TRUE(vendedor->isVisibleTo(centro));
    EXPECT_TRUE(vendedor->isEnabled());
}

TEST_P(Centro, ElMarcoNoTieneIconosNiSeEstira) {
    abrir();
    // Mouse events can let the running timer fire, and a tick of the slide would change the very
    // size measured below.
    centro->tCrear.stop();
    QMdiSubWindow *marco = principal->Area()->subWindowList().first();
    const Qt::WindowFlags banderas = marco->windowFlags();
    EXPECT_TRUE(banderas.testFlag(Qt::CustomizeWindowHint));
    for (Qt::WindowType icono : {Qt::WindowSystemMenuHint, Qt::WindowMinimizeButtonHint, Qt::WindowMaximizeButtonHint,
                                 Qt::WindowCloseButtonHint})
        EXPECT_FALSE(banderas.testFlag(icono)) << icono;
    // Dragging the lower right corner leaves the frame as it was.
    const QSize antes = marco->size();
    // Two pixels inside the corner, so the press lands on the frame where a resizable window would
    // start a drag.
    const QPoint esquina(marco->width() - 2, marco->height() - 2);
    QTest::mouseMove(marco, esquina); // the pointer over the corner, as before a drag
    QTest::mousePress(marco, Qt::LeftButton, {}, esquina);
    QTest::mouseMove(marco, esquina + QPoint(60, 40));
    QTest::mouseRelease(marco, Qt::LeftButton, {}, esquina + QPoint(60, 40));
    EXPECT_EQ(marco->size(), antes);
}

TEST_P(Centro, MisFavoritosTieneElColorDeLasPantallas) {
    tdm.ColorMantenimientos = 0x00FFEE;
    abrir();
    principal->Accion(QStringLiteral("dxMisFavoritos"))->trigger();
    QWidget *favoritos = nullptr;
    for (QMdiSubWindow *s : principal->Area()->subWindowList())
        if (s->widget()->objectName() == QLatin1String("fmMisFavoritos")) favoritos = s->widget();
    ASSERT_TRUE(favoritos);
    // The setting keeps red in its low byte: 0x00FFEE is red EE, green FF, blue 00. The pixel is
    // read from the painted window, so the colour must really reach the screen.
    EXPECT_EQ(favoritos->grab().toImage().pixelColor(1, 1), QColor(0xEE, 0xFF, 0x00));
}

TEST_P(Centro, EnLaListaDeTareasControlSuprimirBorraLaTareaSiSeConfirma) {
    ListaDeTareas tareas(vm());
    for (const char *texto : {"Llamar al banco", "Pagar la luz"}) {
        Tarea t = ListaDeTareas::nueva(QStringLiteral("Admin"), QDateTime(QDate(2026, 3, 1), QTime(9, 0)));
        t.Texto = QString::fromUtf8(texto);
        tareas.grabar(t);
    }
    abrir();
    principal->AbrirVentana(23);
    TfmListaDeTareas *lista = nullptr;
    for (QMdiSubWindow *s : principal->Area()->subWindowList())
        if (auto *l = qobject_cast<TfmListaDeTareas *>(s->widget())) lista = l;
    ASSERT_TRUE(lista);
    QTreeWidget *grid = lista->grProceso;
    auto textos = [&] {
        QStringList r;
        // NoChildren visits only the leaves, so rows that group others are left out and just the
        // tasks are listed.
        for (QTreeWidgetItemIterator it(grid, QTreeWidgetItemIterator::NoChildren); *it; ++it)
            r << (*it)->text(1);
        return r;
    };
    const auto fila = grid->findItems(QStringLiteral("Llamar al banco"), Qt::MatchExactly | Qt::MatchRecursive, 1);
    ASSERT_EQ(fila.size(), 1);
    // The click needs viewport coordinates: x comes from the header, 5 pixels into column 1, and y
    // from the middle of the task's row.
    QTest::mouseClick(
        grid->viewport(), Qt::LeftButton, {},
        QPoint(grid->header()->sectionViewportPosition(1) + 5, grid->visualItemRect(fila[0]).center().y()));
    ASSERT_EQ(grid->currentItem(), fila[0]);

    // The reply is queued before the key press that asks. "No" must leave both tasks, and the
    // "Yes" queued later removes only the selected one.
    mensajes.respuestas.push_back(QMessageBox::No);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Borrar Registro?")});
    EXPECT_EQ(textos(), (QStringList{QStringLiteral("Llamar al banco"), QStringLiteral("Pagar la luz")}));

    mensajes.respuestas.push_back(QMessageBox::Yes);
    QTest::keyClick(grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(mensajes.textos().size(), 2);
    EXPECT_EQ(textos(), QStringList{QStringLiteral("Pagar la luz")});
    // Read again through a new list object, so the task must be gone from the database and not
    // just from the grid.
    EXPECT_EQ(ListaDeTareas(vm()).leer(false, QStringLiteral("Admin"), true).size(), 1u);
}
