// A child row typed in the customer, product and supplier windows (destinations, agreed prices,
// tariff bands, plans, conversions, equivalences, kit components) is never dropped without a word:
// the parent's F9, a move to the next record and closing the window either store it or ask
// "Cancelar cambios?" first, and both answers do what they say. Typed as a clerk, inside the main
// window, on both backends.
#include "../core/SesionDePrueba.h"
#include "ComoPersona.h"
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
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// One child grid: a typed change to the first record's child row, the child's own button that
// stores it, and what the database holds before and after it is stored.
struct Hijo {
    const char *nombre;
    std::function<void(TfmDatos &)> teclear;
    std::function<void(TfmDatos &)> grabar;
    const char *sql;
    const char *antes, *despues;
    // Typed only while the parent is edited: the move is tried after cancelling the parent.
    bool soloEditando = false;
    // The parent's save stores it without a question.
    bool loGrabaElPadre = false;
};

class FilasHijas : public PruebaDeSesion {
protected:
    void SetUp() override {
        PruebaDeSesion::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(entrarComoAdmin());
        tdm.Sesion.CargarMaestrosEnListado = false;
        registrarVentanasMaestros(registro);
        principal = std::make_unique<TfmMain>(registro);
        principal->resize(1600, 1000);
        principal->show();
        ASSERT_TRUE(activar(*principal));
    }
    void TearDown() override {
        principal.reset();
        PruebaDeSesion::TearDown();
    }
    // The rows every case starts from.
    void sembrar() {
        for (const char *t : {"ClientesProductos", "TDestinos", "ProductosTarifa", "ProductosPlanes",
                              "ProductosConversiones", "ProductosEquivalencias", "Ensamble"})
            vm().ejecutar(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        vm().ejecutar(QStringLiteral("INSERT INTO TDestinos (IdCompania, IdContacto, Destino, DatosBox) VALUES (1, "
                                     "'C1', 'Almacen Norte', 'Calle 1'), (1, 'C1', 'Almacen Sur', 'Calle 2'), (1, "
                                     "'S1', 'Muelle', 'Puerto 1')"));
        vm().ejecutar(QStringLiteral("INSERT INTO ClientesProductos (IdCompania, IdCliente, IdProducto, "
                                     "ProductoNombre, Precio) VALUES (1, 'C1', 'P1', 'Martillo', 10)"));
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosTarifa (IdCompania, IdProducto, Desde, Hasta, Precio) "
                                     "VALUES (1, 'P1', 0, 10, 150)"));
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosPlanes (IdCompania, IdProducto, IdPlan, Precio) VALUES (1, "
                                     "'P1', 'PL1', 100)"));
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                     "Unidad) VALUES (1, 'P1', 'Caja', 6)"));
    }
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
    // The window of that id on its first record, its opening search applied.
    TfmDatos *abrir(int id) {
        principal->AbrirVentana(id);
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        if (!marco) return nullptr;
        marco->showMaximized();
        auto *w = qobject_cast<TfmDatos *>(marco->widget());
        if (w && w->BrlDbWhere.buscando()) QTest::keyClick(w, Qt::Key_F9);
        return w;
    }
    void cerrarTodo() {
        principal->Area()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Amounts with two decimals (as the expected texts write them), the rest as read.
    QString valor(const Hijo &h) {
        const QVariant v = vm().valor(QString::fromLatin1(h.sql));
        if (QString::fromLatin1(h.antes).contains(u'.')) return Dinero::desdeVariant(v).aTexto(2);
        return v.toString();
    }
    QString codigo(TfmDatos &w, const char *columna) {
        return w.qrDatos->valor(QString::fromLatin1(columna)).toString();
    }

    // The window on its first record, browsed, with the child change typed (while the parent was
    // edited, then cancelled, when it can be typed only so); the next question answered `si`.
    TfmDatos *conCambioAlConsultar(int id, const Hijo &h, bool si) {
        sembrar();
        TfmDatos *w = abrir(id);
        if (!w) return nullptr;
        if (h.soloEditando) QTest::keyClick(w, Qt::Key_F2);
        h.teclear(*w);
        if (h.soloEditando) QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_EQ(w->modo(), TfmDatos::Modo::Consulta);
        mensajes.mostrados.clear();
        mensajes.respuestas = {si ? QMessageBox::Yes : QMessageBox::No};
        return w;
    }

    // F9 on the edited parent, then a move to the next record, then closing: each answered No
    // (nothing goes, the child row stays and its own button stores it) and Yes (the child edit goes,
    // the parent goes on).
    void probar(int id, const char *clave, const char *primero, const char *segundo, const std::vector<Hijo> &hijos) {
        const QStringList pregunta{QStringLiteral("Cancelar cambios?")};
        for (const Hijo &h : hijos) {
            SCOPED_TRACE(h.nombre);
            for (const bool si : {false, true}) {
                SCOPED_TRACE(si ? "Sí" : "No");
                // The parent's save.
                sembrar();
                TfmDatos *w = abrir(id);
                ASSERT_TRUE(w);
                ASSERT_EQ(codigo(*w, clave), QString::fromLatin1(primero));
                QTest::keyClick(w, Qt::Key_F2);
                ASSERT_EQ(w->modo(), TfmDatos::Modo::Modifica);
                h.teclear(*w);
                mensajes.mostrados.clear();
                mensajes.respuestas = {si ? QMessageBox::Yes : QMessageBox::No};
                QTest::keyClick(w, Qt::Key_F9);
                if (h.loGrabaElPadre) {
                    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
                    EXPECT_EQ(w->modo(), TfmDatos::Modo::Consulta);
                    EXPECT_EQ(valor(h), QString::fromLatin1(h.despues));
                } else {
                    EXPECT_EQ(mensajes.textos(), pregunta);
                    EXPECT_EQ(w->modo(), si ? TfmDatos::Modo::Consulta : TfmDatos::Modo::Modifica);
                    EXPECT_EQ(valor(h), QString::fromLatin1(h.antes));
                    if (!si) {
                        h.grabar(*w);
                        EXPECT_EQ(valor(h), QString::fromLatin1(h.despues));
                        QTest::keyClick(w, Qt::Key_F9);
                        EXPECT_EQ(w->modo(), TfmDatos::Modo::Consulta);
                    }
                }
                EXPECT_EQ(mensajes.textos().size(), h.loGrabaElPadre ? 0 : 1)
                    << mensajes.textos().join(u'|').toStdString();
                cerrarTodo();

                // The next record.
                w = conCambioAlConsultar(id, h, si);
                ASSERT_TRUE(w);
                QTest::keyClick(w, Qt::Key_PageDown);
                EXPECT_EQ(mensajes.textos(), pregunta);
                EXPECT_EQ(codigo(*w, clave), QString::fromLatin1(si ? segundo : primero));
                if (!si) {
                    h.grabar(*w);
                    EXPECT_EQ(valor(h), QString::fromLatin1(h.despues));
                    QTest::keyClick(w, Qt::Key_PageDown);
                    EXPECT_EQ(codigo(*w, clave), QString::fromLatin1(segundo));
                } else {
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
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                EXPECT_EQ(mensajes.textos(), pregunta);
                EXPECT_EQ(principal->Area()->subWindowList().size(), si ? 0 : 1);
                EXPECT_EQ(valor(h), QString::fromLatin1(h.antes));
                if (!si) {
                    ASSERT_TRUE(cerrada);
                    h.grabar(*cerrada);
                    EXPECT_EQ(valor(h), QString::fromLatin1(h.despues));
                }
                cerrarTodo();
                ASSERT_TRUE(principal->Area()->subWindowList().isEmpty());
            }
        }
    }

    static void clicEnFila(QTableView *grilla, int fila) {
        ASSERT_TRUE(grilla);
        int columna = 0;
        while (grilla->isColumnHidden(columna))
            ++columna;
        clicEnCelda(*grilla, fila, columna);
    }
    static void botonDe(QWidget &w, const char *nombre) {
        auto *b = w.findChild<QPushButton *>(QString::fromLatin1(nombre));
        ASSERT_TRUE(b) << nombre;
        clic(b);
    }
    static void pagina(TfmDatos &w, QWidget *hoja) {
        QTabBar *pestanas = w.pcDatos->tabBar();
        QTest::mouseClick(pestanas, Qt::LeftButton, {}, pestanas->tabRect(w.pcDatos->indexOf(hoja)).center());
    }

    RegistroVentanas registro;
    std::unique_ptr<TfmMain> principal;
};
VELMAR_EN_AMBOS_MOTORES(FilasHijas);

} // namespace

TEST_P(FilasHijas, DelClienteSeGrabanOSePreguntaAntesDePerderlas) {
    datos();
    const auto destino = [](TfmDatos &w) {
        auto &c = static_cast<TfmCliente &>(w);
        pagina(c, c.dxDestino->parentWidget());
        clicEnFila(c.gridDestinos, 1);
        clic(c.dxDestinoDatosBox);
        c.dxDestinoDatosBox->moveCursor(QTextCursor::End);
        teclear(QStringLiteral(", local 4"));
    };
    const auto precio = [](TfmDatos &w) {
        auto &c = static_cast<TfmCliente &>(w);
        pagina(c, c.gridProductos->parentWidget());
        const int columna = c.qrProductos->indiceCampo(QStringLiteral("Precio"));
        clicEnCelda(*c.gridProductos, 0, columna);
        teclear(QStringLiteral("15\n"));
    };
    probar(200, "IdCliente", "C1", "C2",
           {{"destino", destino, [](TfmDatos &w) { clic(static_cast<TfmCliente &>(w).sbGrabarDestino); },
             "SELECT DatosBox FROM TDestinos WHERE IdContacto = 'C1' AND Destino = 'Almacen Sur'", "Calle 2",
             "Calle 2, local 4", true},
            {"precio acordado", precio, [](TfmDatos &w) { clic(static_cast<TfmCliente &>(w).bGrabarProducto); },
             "SELECT Precio FROM ClientesProductos WHERE IdCliente = 'C1'", "10.00", "15.00"}});
}

TEST_P(FilasHijas, DelProductoSeGrabanOSePreguntaAntesDePerderlas) {
    datos();
    const auto caja = [](TfmDatos &w, const char *nombre, const char *texto) {
        auto *e = w.findChild<QLineEdit *>(QString::fromLatin1(nombre));
        ASSERT_TRUE(e) << nombre;
        reescribir(e, QString::fromLatin1(texto));
    };
    const auto tarifa = [caja](TfmDatos &w) {
        auto &p = static_cast<TfmProducto &>(w);
        pagina(p, p.tsTarifa);
        clicEnFila(p.tsTarifa->findChild<QTableView *>(QStringLiteral("dxTarifa")), 0);
        caja(w, "txtTarifaPrecio", "175");
    };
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
    probar(300, "IdProducto", "P1", "P2",
           {{"tarifa", tarifa, [](TfmDatos &w) { botonDe(w, "btnGrabarTarifa"); },
             "SELECT Precio FROM ProductosTarifa WHERE IdProducto = 'P1'", "150.00", "175.00"},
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
    probar(100, "IdSuplidor", "S1", "S2",
           {{"destino", destino, [](TfmDatos &w) { clic(static_cast<TfmSuplidor &>(w).btGrabarDestino); },
             "SELECT DatosBox FROM TDestinos WHERE IdContacto = 'S1'", "Puerto 1", "Puerto 1, nave 2", true, true}});
}
