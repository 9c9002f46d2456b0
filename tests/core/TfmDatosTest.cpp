// The master-data base window over a small table of each backend: the server's refusals in
// Spanish with the row kept as typed, key editors, and an empty list.
#include "TfmDatos.h"
#include "ArticulosDePrueba.h"
#include "MensajesDePrueba.h"
#include "TDM.h"

#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// A catalogue of articles as a descendant would write it: the key is a key editor (Tag 9).
class TfmArticulo : public TfmDatos {
public:
    TfmArticulo(TDM &tdm, db::Conexion &cx, std::vector<Campo> campos) : TfmDatos(tdm) {
        setWindowTitle(QStringLiteral("Artículo"));
        BrlDbWhere.CurCompania = 1;
        FormCreate(new ConjuntoDatos(&cx, QStringLiteral("Articulos"), std::move(campos), this));
        qrDatos->alNuevoRegistro = [this] { qrDatos->setValor(QStringLiteral("IdCompania"), 1); };
        codigo = new QLineEdit(tsDatos);
        nombre = new QLineEdit(tsDatos);
        fijarTag(codigo, 9);
        dsDatos->enlazar(codigo, QStringLiteral("IdArticulo"));
        dsDatos->enlazar(nombre, QStringLiteral("Nombre"));
    }
    // A step of the descendant's own after the base's save, as the product window reads its child
    // rows again.
    bool dxGrabarClick() override {
        if (!TfmDatos::dxGrabarClick()) return false;
        if (trasGrabar) trasGrabar();
        return true;
    }
    QLineEdit *codigo, *nombre;
    std::function<void()> trasGrabar;
};

class VentanaDatos : public ConArticulos {
protected:
    void SetUp() override {
        ConArticulos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        articulo(1, QStringLiteral("abeja"));
        cx().ejecutar(QStringLiteral("INSERT INTO Ventas (IdVenta, IdArticulo) VALUES (1, 1)"));
        ventana = new TfmArticulo(tdm, cx(), campos());
        area.resize(900, 600);
        area.show();
        area.addSubWindow(ventana)->showMaximized();
    }
    void TearDown() override {
        delete ventana.data();
        ConArticulos::TearDown();
    }
    void tecla(int k) { QTest::keyClick(ventana->nombre, Qt::Key(k)); }
    int articulos() { return cx().valor(QStringLiteral("SELECT COUNT(*) FROM Articulos")).toInt(); }

    TDM tdm;
    MensajesDePrueba mensajes;
    QMdiArea area;
    QPointer<TfmArticulo> ventana;
};

} // namespace

TEST_P(VentanaDatos, LosRechazosDelServidorEnEspanolYLaFilaQuedaComoSeEscribio) {
    tecla(Qt::Key_F9);
    ASSERT_EQ(ventana->windowTitle(), "Consultando Artículo");
    EXPECT_TRUE(ventana->codigo->isEnabled());
    tecla(Qt::Key_F2);
    EXPECT_FALSE(ventana->codigo->isEnabled());
    tecla(Qt::Key_Escape);

    const struct {
        const char *codigo, *nombre, *mensaje;
    } casos[] = {{"1", "otra", "Este registro ya existe."}, {"2", "", "Existen campos que no pueden estar en blanco."}};
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.mensaje);
        mensajes.mostrados.clear();
        tecla(Qt::Key_Insert);
        EXPECT_TRUE(ventana->codigo->isEnabled());
        QTest::keyClicks(ventana->codigo, QString::fromLatin1(caso.codigo));
        QTest::keyClicks(ventana->nombre, QString::fromLatin1(caso.nombre));
        tecla(Qt::Key_F9);
        ASSERT_EQ(mensajes.textos(), QStringList{QString::fromUtf8(caso.mensaje)});
        EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Informacion);
        EXPECT_EQ(ventana->windowTitle(), "Agregando Artículo");
        EXPECT_EQ(ventana->codigo->text(), caso.codigo);
        tecla(Qt::Key_Escape);
    }
    EXPECT_EQ(articulos(), 1);

    // A row another table refers to stays.
    mensajes.mostrados.clear();
    mensajes.respuestas = {QMessageBox::Yes};
    tecla(Qt::Key_F6);
    EXPECT_EQ(mensajes.textos(), (QStringList{"Borrar Registro", "Este registro no puede ser borrado, porque tiene "
                                                                 "relación con otras tablas."}));
    EXPECT_EQ(articulos(), 1);
}

TEST_P(VentanaDatos, SinFilasEditarYBorrarDicenQueNoExisten) {
    QTest::keyClicks(ventana->nombre, QStringLiteral("zz"));
    tecla(Qt::Key_F9);
    ASSERT_EQ(ventana->windowTitle(), "Consultando Artículo");
    tecla(Qt::Key_F2);
    tecla(Qt::Key_F6);
    EXPECT_EQ(mensajes.textos(), (QStringList{"No existen registros.", "No existen registros."}));
    EXPECT_EQ(ventana->windowTitle(), "Consultando Artículo");
}

// Another workstation renames the article while it is being edited here: the save is refused,
// "Cancelar" (Escape) shows the other workstation's name, and a new edit of the name saves.
TEST_P(VentanaDatos, CancelarTrasElRechazoMuestraLoDeLaOtraEstacionYLaNuevaEdicionGraba) {
    const auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    const auto reescribir = [this](const char *texto) {
        QTest::keyClick(ventana->nombre, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(ventana->nombre, QString::fromUtf8(texto));
    };
    tecla(Qt::Key_F9);
    ASSERT_EQ(ventana->windowTitle(), "Consultando Artículo");
    tecla(Qt::Key_F2);
    reescribir("abeja reina");
    otra->ejecutar(QStringLiteral("UPDATE Articulos SET Nombre = 'avispa' WHERE IdArticulo = 1"));
    tecla(Qt::Key_F9);
    EXPECT_EQ(mensajes.textos(), QStringList{"Este registro fue modificado o borrado por otro usuario. Sus cambios no "
                                             "fueron grabados."});
    EXPECT_EQ(ventana->nombre->text(), "abeja reina");
    tecla(Qt::Key_Escape);
    EXPECT_EQ(ventana->windowTitle(), "Consultando Artículo");
    EXPECT_EQ(ventana->nombre->text(), "avispa");

    mensajes.mostrados.clear();
    tecla(Qt::Key_F2);
    reescribir("abeja reina");
    tecla(Qt::Key_F9);
    EXPECT_EQ(mensajes.textos(), QStringList{});
    EXPECT_EQ(ventana->windowTitle(), "Consultando Artículo");
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT Nombre FROM Articulos WHERE IdArticulo = 1")).toString(),
              "abeja reina");
}

// A step of the window that fails on the database (reported, and the program goes on) leaves the
// window as before it: drawing, its caption following the mode, and no criteria row nor data-set
// handler set aside by a search that never began. The article's sales, read for a new row, on every
// move and after a save, are in a table that is gone during the step: "Agregar", "Buscar", a click
// on a column of the list and "Grabar +". The table back, the next "Agregar" shows its mode.
TEST_P(VentanaDatos, UnPasoFallidoNoDejaLaVentanaSinDibujarNiSinSuModo) {
    tecla(Qt::Key_F9);
    ASSERT_EQ(ventana->windowTitle(), "Consultando Artículo");
    ConjuntoDatos &datos = *ventana->qrDatos;
    const auto ventas = [this] { cx().valor(QStringLiteral("SELECT COUNT(*) FROM Ventas")); };
    datos.alNuevoRegistro = [&datos, ventas] {
        ventas();
        datos.setValor(QStringLiteral("IdCompania"), 1);
    };
    datos.alDesplazar = ventas;
    ventana->trasGrabar = ventas;
    // The other handlers a search sets aside while its criteria row lives.
    datos.antesDeInsertar = datos.antesDeGrabar = datos.antesDeCancelar = [] {};
    QTabBar *pestanas = ventana->pcDatos->tabBar();
    struct Caso {
        const char *nombre;
        std::function<void()> antes, paso;
        ConjuntoDatos::Estado estado; // and the caption of its mode, right after the failure
        const char *titulo;
    };
    const Caso casos[] = {
        {"Agregar", [] {}, [this] { tecla(Qt::Key_Insert); }, ConjuntoDatos::Estado::Insercion, "Agregando Artículo"},
        {"Buscar", [] {}, [this] { tecla(Qt::Key_F4); }, ConjuntoDatos::Estado::Consulta, "Consultando Artículo"},
        {"Columna",
         [pestanas] { QTest::mouseClick(pestanas, Qt::LeftButton, {}, pestanas->tabRect(1).center()); }, // "Listado"
         [this] {
             QHeaderView *cabecera = ventana->dxGrid->horizontalHeader();
             QTest::mouseClick(cabecera->viewport(), Qt::LeftButton, {},
                               QPoint(cabecera->sectionViewportPosition(2) + cabecera->sectionSize(2) / 2,
                                      cabecera->height() / 2)); // "Nombre"
         },
         ConjuntoDatos::Estado::Consulta, "Consultando Artículo"},
        {"Grabar +",
         [this] {
             tecla(Qt::Key_Insert);
             QTest::keyClicks(ventana->codigo, QStringLiteral("2"));
             QTest::keyClicks(ventana->nombre, QStringLiteral("avispa"));
         },
         [this] { tecla(Qt::Key_F12); }, ConjuntoDatos::Estado::Consulta, "Consultando Artículo"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        caso.antes();
        mensajes.mostrados.clear();
        cx().ejecutar(QStringLiteral("ALTER TABLE Ventas RENAME TO Fuera"));
        caso.paso();
        cx().ejecutar(QStringLiteral("ALTER TABLE Fuera RENAME TO Ventas"));
        ASSERT_EQ(mensajes.mostrados.size(), 1u) << mensajes.textos().join(u'|').toStdString();
        EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Error);
        EXPECT_TRUE(ventana->updatesEnabled());
        EXPECT_EQ(datos.estado(), caso.estado);
        EXPECT_EQ(ventana->windowTitle(), caso.titulo);
        EXPECT_FALSE(ventana->BrlDbWhere.buscando());
        EXPECT_TRUE(datos.antesDeInsertar && datos.antesDeGrabar && datos.antesDeCancelar && datos.alNuevoRegistro);
        if (datos.editando()) tecla(Qt::Key_Escape);
        QTest::mouseClick(pestanas, Qt::LeftButton, {}, pestanas->tabRect(0).center()); // "Datos"
        tecla(Qt::Key_Insert);
        EXPECT_EQ(ventana->windowTitle(), "Agregando Artículo");
        EXPECT_TRUE(ventana->updatesEnabled());
        tecla(Qt::Key_Escape);
        EXPECT_EQ(ventana->windowTitle(), "Consultando Artículo");
    }
    EXPECT_EQ(articulos(), 2);
}

VELMAR_EN_AMBOS_MOTORES(VentanaDatos);
