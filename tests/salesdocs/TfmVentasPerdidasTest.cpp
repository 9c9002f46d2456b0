// Lost sales written down as a person does: the window opens on a new record, customer and
// product are typed or picked with the search dialogs and the toolbar saves.
#include "TfmVentasPerdidas.h"
#include "../core/ConVentanaPrincipal.h"
#include "../documents/VentaGrabada.h"
#include "CajaFecha.h"
#include "CajaNumero.h"
#include "ComoPersona.h"
#include "TDM.h"
#include "TfmDlgBuscarCliente.h"
#include "TfmDlgBuscarProducto.h"
#include "VentanasDocumentosVenta.h"
#include "VentanasMaestros.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class VentasPerdidas : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasDocumentosVenta(registro);
        prepararVentas(cx());
        // The product search lists active products.
        cx().ejecutar(QStringLiteral("UPDATE Productos SET Activo = 1"));
        crearSucursal(1, 2, QStringLiteral("Norte"));
    }
    TfmVentasPerdidas *abrir() {
        principal->AbrirVentana(TfmVentasPerdidas::IdVentana);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        auto *w = marco ? qobject_cast<TfmVentasPerdidas *>(marco->widget()) : nullptr;
        if (w) {
            EXPECT_TRUE(activar(*w));
            QCoreApplication::processEvents();
        }
        return w;
    }
    static void clicEnBarra(QToolBar *barra, QAction *a) {
        ASSERT_TRUE(barra->isVisible() && barra->widgetForAction(a)) << a->text().toStdString();
        clic(barra->widgetForAction(a));
        QCoreApplication::processEvents();
    }
    void venta(int sucursal, const char *comentario) {
        cx().ejecutar(QStringLiteral("INSERT INTO VentasPerdidas (IdCompania, IdSucursal, Fecha, Cantidad, "
                                     "Comentario) VALUES (1, :s, :f, 2, :c)"),
                      {{"s", sucursal}, {"f", QDate(2026, 1, 5)}, {"c", QString::fromUtf8(comentario)}});
    }
    // The stored rows of the session branch, a line each.
    QStringList filas() {
        QStringList r;
        cx().recorrer(QStringLiteral("SELECT Fecha, IdContacto, ContactoNombre, IdProducto, ProductoNombre, "
                                     "Cantidad, Comentario FROM VentasPerdidas WHERE IdCompania = 1 AND "
                                     "IdSucursal = 1 ORDER BY IdRegistro"),
                      {}, [&r](const QSqlQuery &q) {
                          QStringList c{q.value(0).toDate().toString(Qt::ISODate)};
                          for (int i = 1; i < 5; ++i)
                              c << q.value(i).toString();
                          c << Dinero::desdeVariant(q.value(5)).aTexto(2) << q.value(6).toString();
                          r << c.join(u'|');
                      });
        return r;
    }
};
VELMAR_EN_AMBOS_MOTORES(VentasPerdidas);

} // namespace

// The window opens on a new record, dated with the server's day, quantity 1 and the cursor in
// the comment; the customer picked by name and the product by its code are saved with it in the
// session's company and branch. The list shows that branch's lost sales alone.
TEST_P(VentasPerdidas, AbreEnUnRegistroNuevoYGrabaLoElegido) {
    venta(2, "Otra sucursal");
    venta(1, "Ayer");
    const QDate hoy = TDM::instance().FechaServidor();
    QString buscado;
    mensajes.alEjecutar = [&](QDialog &d) {
        auto &b = dynamic_cast<TfmDlgBuscarCliente &>(d);
        d.show();
        EXPECT_TRUE(activar(d));
        buscado = b.txtBuscar->text();
        clic(b.bbOK);
        d.hide();
        return d.result();
    };
    TfmVentasPerdidas *w = abrir();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Agregando Ventas Perdidas"));
    EXPECT_EQ(w->modo(), TfmDatos::Modo::Agrega);
    EXPECT_EQ(w->dbFecha->fecha(), hoy);
    EXPECT_EQ(w->dbCantidad->text(), QStringLiteral("1"));
    EXPECT_EQ(QApplication::focusWidget(), w->dbComentario);
    teclear(QStringLiteral("Pidio dos neveras"));
    reescribir(w->dbClienteNombre, QStringLiteral("Colm"));
    clic(w->sbClienteNombre);
    EXPECT_EQ(buscado, QStringLiteral("Colm"));
    ASSERT_TRUE(activar(*w));
    reescribir(w->dbProductoCodigo, QStringLiteral("P2"));
    pulsar(Qt::Key_Tab);
    EXPECT_EQ(w->dbProductoNombre->text(), QStringLiteral("Servicio"));
    clicEnBarra(w->EditMode, w->dxGrabar);
    EXPECT_EQ(w->modo(), TfmDatos::Modo::Consulta) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(filas(),
              (QStringList{"2026-01-05|||||2.00|Ayer",
                           hoy.toString(Qt::ISODate) + "|C1|Colmado Ñandú|P2|Servicio|1.00|Pidio dos neveras"}));
    clicEnPestana(*w->pcDatos, w->pcDatos->tabText(w->pcDatos->indexOf(w->tsListado)));
    QAbstractItemModel *m = w->dxGrid->model();
    QStringList comentarios;
    for (int f = 0; f < m->rowCount(); ++f)
        comentarios << m->index(f, 6).data().toString();
    EXPECT_EQ(comentarios, (QStringList{"Ayer", "Pidio dos neveras"}));
}

// A customer typed into its boxes is kept as typed; a product code is looked up when its box is
// left, and one that does not exist opens the product search on the typed text: the product
// chosen there fills both boxes, none clears them.
TEST_P(VentasPerdidas, ElClienteSeGuardaComoSeEscribeYElProductoSeBusca) {
    const struct {
        const char *codigo;
        bool busca, acepta;
        const char *idProducto, *nombre;
    } casos[] = {{"P1", false, false, "P1", "Nevera"}, {"ZZ", true, false, "", ""}, {"P", true, true, "P1", "Nevera"}};
    TfmVentasPerdidas *w = abrir();
    ASSERT_TRUE(w);
    for (const auto &c : casos) {
        QString buscado;
        bool busco = false;
        mensajes.alEjecutar = [&](QDialog &d) {
            auto &b = dynamic_cast<TfmDlgBuscarProducto &>(d);
            d.show();
            EXPECT_TRUE(activar(d));
            busco = true;
            buscado = b.txtBuscar->text();
            if (c.acepta) clicEnCelda(*b.dxGrid, 0, 0);
            clic(c.acepta ? b.bbOK : b.bbCancel);
            d.hide();
            return d.result();
        };
        ASSERT_TRUE(activar(*w));
        reescribir(w->dbProductoCodigo, QString::fromLatin1(c.codigo));
        pulsar(Qt::Key_Tab);
        EXPECT_EQ(busco, c.busca) << c.codigo;
        if (c.busca) { EXPECT_EQ(buscado, QString::fromLatin1(c.codigo)); }
        EXPECT_EQ(w->dbProductoCodigo->text(), QString::fromLatin1(c.idProducto)) << c.codigo;
        EXPECT_EQ(w->dbProductoNombre->text(), QString::fromUtf8(c.nombre)) << c.codigo;
    }
    mensajes.alEjecutar = nullptr;
    ASSERT_TRUE(activar(*w));
    reescribir(w->dbClienteCodigo, QStringLiteral("X9"));
    reescribir(w->dbClienteNombre, QStringLiteral("Cliente de paso"));
    clicEnBarra(w->EditMode, w->dxGrabar);
    const QString hoy = TDM::instance().FechaServidor().toString(Qt::ISODate);
    EXPECT_EQ(filas(), QStringList{hoy + "|X9|Cliente de paso|P1|Nevera|1.00|"})
        << mensajes.textos().join(u'|').toStdString();
}

// Editing needs position 24 of the role's edit string and deleting the same position of the
// delete string; adding needs none.
TEST_P(VentasPerdidas, EditarYBorrarPidenSuDerecho) {
    venta(1, "Guardada");
    const struct {
        const char *columna;
        bool borrar;
    } casos[] = {{"eVentas", false}, {"bVentas", true}};
    for (const auto &c : casos) {
        const QString sql = QStringLiteral("SELECT %1 FROM Roles WHERE IdRol = 1").arg(QLatin1String(c.columna));
        QString derechos = cx().valor(sql).toString().leftJustified(25, u'1');
        derechos[24] = u'0';
        cx().ejecutar(QStringLiteral("UPDATE Roles SET %1 = :v WHERE IdRol = 1").arg(QLatin1String(c.columna)),
                      {{"v", derechos}});
        ASSERT_TRUE(principal->AplicarRol());
        TfmVentasPerdidas *w = abrir();
        ASSERT_TRUE(w);
        clicEnBarra(w->EditMode, w->dxCancelar);
        mensajes.mostrados.clear();
        clicEnBarra(w->BrowseMode, c.borrar ? w->dxBorrar : w->dxEditar);
        EXPECT_EQ(mensajes.textos(), QStringList{"Acceso negado."}) << c.columna;
        EXPECT_EQ(w->modo(), TfmDatos::Modo::Consulta) << c.columna;
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM VentasPerdidas")).toInt(), 1);
}

// A save by its key leaves the focus in the number box: a text there that does not read is said
// first, once, and nothing is saved, whichever of the three saves; the box shows its value again.
// Another window taking the focus does not leave the box: the text stays as typed and is read (or
// said) only when the box is left.
TEST_P(VentasPerdidas, UnaCantidadQueNoEsNumeroSeDiceAntesDeGrabarYOtraVentanaNoLaDeja) {
    TfmVentasPerdidas *w = abrir();
    ASSERT_TRUE(w);
    teclear(QStringLiteral("Sin existencia"));
    for (const Qt::Key tecla : {Qt::Key_F9, Qt::Key_F12, Qt::Key_F11}) {
        SCOPED_TRACE(tecla);
        mensajes.mostrados.clear();
        reescribir(w->dbCantidad, QStringLiteral("1,5"));
        pulsar(tecla);
        QCoreApplication::processEvents();
        EXPECT_EQ(mensajes.textos(),
                  QStringList{QStringLiteral("El valor \"1,5\" no es válido para el campo Cantidad.")});
        EXPECT_EQ(w->modo(), TfmDatos::Modo::Agrega);
        EXPECT_EQ(w->dbCantidad->text(), QStringLiteral("1"));
        EXPECT_TRUE(filas().isEmpty());
    }

    QWidget otra;
    otra.resize(200, 100);
    otra.show();
    for (const bool completa : {true, false}) {
        SCOPED_TRACE(completa);
        mensajes.mostrados.clear();
        ASSERT_TRUE(activar(*w));
        reescribir(w->dbCantidad, QStringLiteral("1,5"));
        ASSERT_TRUE(activar(otra));
        QCoreApplication::processEvents();
        EXPECT_EQ(w->dbCantidad->text(), QStringLiteral("1,5"));
        EXPECT_TRUE(mensajes.textos().isEmpty());
        ASSERT_TRUE(activar(*w));
        ASSERT_EQ(QApplication::focusWidget(), w->dbCantidad);
        EXPECT_EQ(w->dbCantidad->text(), QStringLiteral("1,5"));
        if (completa) teclear(QStringLiteral("00"));
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
        if (completa) {
            EXPECT_TRUE(mensajes.textos().isEmpty());
            EXPECT_EQ(w->dbCantidad->text(), QStringLiteral("1,500"));
        } else {
            EXPECT_EQ(mensajes.textos(),
                      QStringList{QStringLiteral("El valor \"1,5\" no es válido para el campo Cantidad.")});
            EXPECT_EQ(w->dbCantidad->text(), QStringLiteral("1,500"));
        }
    }
    otra.hide();
    ASSERT_TRUE(activar(*w));
    clicEnBarra(w->EditMode, w->dxGrabar);
    EXPECT_EQ(w->modo(), TfmDatos::Modo::Consulta) << mensajes.textos().join(u'|').toStdString();
    ASSERT_EQ(filas().size(), 1);
    EXPECT_TRUE(filas().front().endsWith(QStringLiteral("|1500.00|Sin existencia"))) << filas().front().toStdString();
}
