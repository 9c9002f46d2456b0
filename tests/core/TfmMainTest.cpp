#include "TfmMain.h"
#include "Acciones.h"
#include "Conexion.h"
#include "Diccionario.h"
#include "SesionDePrueba.h"
#include "TfmCambioCiaSucursal.h"
#include "VentanaConCierre.h"
#include "VentanasCuentas.h"
#include "VentanasDocumentosVenta.h"
#include "VentanasFacturacion.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"
#include "VentanasReportes.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace velmar;
using namespace velmar::pruebas;

// Stand-ins for the windows the subsystems will build, named as the dispatcher knows them.
namespace velmar::pruebas::ventanas {

// Q_OBJECT gives the class a name of its own at run time, which NombreDeClase reports without the
// namespace; the counts and searches in the tests go by that name.
class TfmCliente : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
class TfmCategoria : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
// A dialog by type, yet registered as a child window: the way it opens comes from its Apertura,
// not from its base class.
class TfmDlgRegistroDeConteoFisico : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
};
class TfmDlgPropiedades : public QDialog {
    Q_OBJECT
public:
    using QDialog::QDialog;
};
class TfmMisFavoritos : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
class TfmActualizarRNC : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
class TfmCentroDeComando : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    int cerrar = 0;
    // Q_INVOKABLE makes it callable by name through the meta-object, for a caller that does not
    // know this class.
    Q_INVOKABLE void Cerrar() { ++cerrar; }
};
class TfmRepExplorer : public QWidget {
    Q_OBJECT
public:
    // The combo gets an object name because the main window can reach it only by that name. Its
    // entries are the modules that the report actions choose from.
    explicit TfmRepExplorer(QWidget *parent) : QWidget(parent), cmbFiltro(new QComboBox(this)) {
        cmbFiltro->setObjectName(QStringLiteral("cmbFiltro"));
        cmbFiltro->addItems({"Todos", "Compras", "Ventas", "Inventario", "Contabilidad", "Nómina"});
        cmbFiltro->setCurrentIndex(0);
    }
    QComboBox *cmbFiltro;
    // One entry for each call of the slot, so a test sees how often the filter was applied as well
    // as its value.
    QStringList filtrados;
public slots:
    void cmbFiltroChange() { filtrados << cmbFiltro->currentText(); }
};
// A document window answering the close question as the document base form does.
class TfmFacturacion : public QWidget, public VentanaConCierre {
    Q_OBJECT
public:
    using QWidget::QWidget;
    int lineas = 0;
    // False plays a document that can no longer be cancelled, only stored.
    bool cancelarHabilitado = true;
    bool falla = false; // the question fails as a database read can
    // The checks run from hardest to softest: a failure throws, a document that cannot be
    // cancelled refuses with a notice, and only one with lines asks the user. True means that the
    // window may close.
    bool FormCloseQuery() override {
        if (falla)
            throw db::ErrorBaseDatos(db::ErrorBaseDatos::Clase::Conexion, QStringLiteral("Sin conexión."),
                                     QStringLiteral("server closed the connection"));
        if (!cancelarHabilitado) {
            Mensajes::preguntar(TipoMensaje::Advertencia, QStringLiteral("Debe grabar esta transaccion."),
                                QMessageBox::Ok);
            return false;
        }
        if (lineas > 0 && !Mensajes::confirmar(QStringLiteral("Cancelar este documento?"))) return false;
        // Clearing the lines after a Yes keeps a second call from asking again, which matters
        // because the main window asks first and closeEvent asks once more on the real close.
        lineas = 0;
        return true;
    }

protected:
    void closeEvent(QCloseEvent *e) override {
        // An ignored close event keeps the window open, so the refusal also holds when only this
        // window is closed.
        if (!FormCloseQuery()) e->ignore();
    }
};
// A second document class with the same close question, so one test can have two documents open
// that answer differently.
class TfmOrdenDeCompra : public TfmFacturacion {
    Q_OBJECT
public:
    using TfmFacturacion::TfmFacturacion;
};

} // namespace velmar::pruebas::ventanas

namespace {

using namespace velmar::pruebas::ventanas;

template <typename T> Ventana de(int id, const char *clase, Apertura apertura = Apertura::Hija) {
    Ventana v = ventana(id, clase, clase, apertura);
    v.crear = [](QWidget *duenio) -> QWidget * { return new T(duenio); };
    return v;
}

const QString cerrarVentanas =
    QStringLiteral("Debe cerrar todas las ventanas antes de cambiar de compañía ó \r\nsucursal.");
const QString sinBase =
    QStringLiteral("No fue posible accesar a la base de datos.\r\nComuniquese con su administrador.\r\n");

// The window is kept apart from the session: iniciar logs in and crearPrincipal builds, and tests
// change rows or the role between the two steps.
class Principal : public PruebaDeSesion {
protected:
    void SetUp() override {
        PruebaDeSesion::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // Closing the main window must not end the test program.
        QApplication::setQuitOnLastWindowClosed(false);
        registro.registrar(de<TfmCliente>(200, "TfmCliente"));
        registro.registrar(de<TfmCategoria>(201, "TfmCategoria"));
        registro.registrar(de<TfmFacturacion>(206, "TfmFacturacion"));
        registro.registrar(de<TfmOrdenDeCompra>(103, "TfmOrdenDeCompra"));
        registro.registrar(de<TfmDlgRegistroDeConteoFisico>(309, "TfmDlgRegistroDeConteoFisico", Apertura::HijaNueva));
        registro.registrar(de<TfmDlgPropiedades>(0, "TfmDlgPropiedades", Apertura::Modal));
        registro.registrar(de<TfmRepExplorer>(700, "TfmRepExplorer"));
        // The id -1 marks windows with no number in the menu; they are found by class, so several
        // can share it.
        registro.registrar(de<TfmMisFavoritos>(-1, "TfmMisFavoritos"));
        registro.registrar(de<TfmCentroDeComando>(-1, "TfmCentroDeComando"));
        registro.registrar(de<TfmActualizarRNC>(-1, "TfmActualizarRNC", Apertura::HijaNueva));
        // Registered without a crear function, so the id is known but opening it must do nothing.
        registro.registrar(ventana(202, "TfmVendedor", "Vendedor")); // not built yet
    }
    void TearDown() override {
        // The main window goes first, while the session and database it works with still exist.
        principal.reset();
        PruebaDeSesion::TearDown();
    }
    // Queues the reply that the login dialog will take, then logs in without the automatic start.
    // A failed ASSERT here ends only this helper, not the test that called it.
    void iniciar() {
        respuestas.push_back(std::pair{QStringLiteral("Admin"), QString()});
        ASSERT_TRUE(tdm.IniciarSesion(false));
    }
    void crearPrincipal() { principal = std::make_unique<TfmMain>(registro); }

    // Valid only after crearPrincipal, like the other helpers that go through principal.
    QMdiArea *area() { return principal->Area(); }
    // Counts children by class name, so two windows of the same class count as 2.
    int abiertas(const QString &clase) {
        int n = 0;
        for (QMdiSubWindow *s : area()->subWindowList())
            n += TfmMain::NombreDeClase(s->widget()) == clase;
        return n;
    }
    QAction *accion(const char *nombre) { return principal->Accion(QLatin1String(nombre)); }
    // Every rights string of role 1 full of "0", and every flag off.
    void rolSinDerechos() {
        // Column names and lengths come from the data dictionary, so a right added to Roles is
        // switched off here too. pSistema matches (one of p, e, r or b, then a capital) and gets
        // as many zeros as the column is long; logical columns are set to 0.
        QStringList sets;
        for (const db::Columna &c : db::Diccionario::sistema().tabla(QStringLiteral("Roles"))->columnas) {
            if (c.tipo == db::TipoColumna::Logico)
                sets << c.nombre + QStringLiteral(" = 0");
            else if (c.tipo == db::TipoColumna::Texto && c.nombre.size() > 1 &&
                     QStringLiteral("perb").contains(c.nombre[0]) && c.nombre[1].isUpper())
                sets << QStringLiteral("%1 = '%2'").arg(c.nombre, QString(c.largo, u'0'));
        }
        cx().ejecutar(QStringLiteral("UPDATE Roles SET %1 WHERE IdRol = 1").arg(sets.join(u',')));
    }
    // Writes the bytes as they are into the program folder, where the main window looks for a
    // branch's link file.
    void escribirEnlace(const QString &nombre, const QByteArray &contenido) {
        QFile f(programa.filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(contenido);
    }
    // The connection string of the running test database below an [oledb] heading, so following
    // the link leads to the same data over a new connection.
    QByteArray enlaceValido() { return "[oledb]\r\n" + base().cadenaConexion().toUtf8() + "\r\n"; }

    RegistroVentanas registro;
    std::unique_ptr<TfmMain> principal;
};
VELMAR_EN_AMBOS_MOTORES(Principal);

} // namespace

TEST_P(Principal, UnaVentanaYaAbiertaPasaAlFrenteYSeRestaura) {
    iniciar();
    crearPrincipal();
    principal->show();
    for (int id : {200, 201})
        principal->AbrirVentana(id);
    QMdiSubWindow *cliente = nullptr;
    for (QMdiSubWindow *s : area()->subWindowList())
        if (TfmMain::NombreDeClase(s->widget()) == QLatin1String("TfmCliente")) cliente = s;
    ASSERT_TRUE(cliente);
    cliente->showMinimized();
    // Windows are listed in the order they were opened, so the last is the TfmCategoria.
    // Activating it makes sure that the minimized one is not in front already.
    area()->setActiveSubWindow(area()->subWindowList().constLast());
    ASSERT_TRUE(cliente->isMinimized());

    accion("acVentCliente")->trigger();
    // The action found the open window, so there is still one TfmCliente and two children in all.
    EXPECT_EQ(abiertas(QStringLiteral("TfmCliente")), 1);
    EXPECT_EQ(area()->subWindowList().size(), 2);
    EXPECT_FALSE(cliente->isMinimized());
    EXPECT_EQ(area()->currentSubWindow(), cliente);
    // In front now: the first position.
    EXPECT_EQ(principal->VentanaAbierta(QStringLiteral("TfmCliente")), 1);
    // 0 means not open. The name must also match in case, as the lower-case one below shows.
    EXPECT_EQ(principal->VentanaAbierta(QStringLiteral("TfmVendedor")), 0);
    EXPECT_EQ(principal->VentanaAbierta(QStringLiteral("tfmcliente")), 0);
}

TEST_P(Principal, ConteoAbreOtraCadaVezYLosIdsSinVentanaNoHacenNada) {
    iniciar();
    crearPrincipal();
    principal->show();
    // Registered as HijaNueva, so each call opens another window instead of returning to the
    // first.
    for (int i = 0; i < 3; ++i)
        principal->AbrirVentana(309);
    EXPECT_EQ(abiertas(QStringLiteral("TfmDlgRegistroDeConteoFisico")), 3);

    // Id 108 has no window, 202 is not built yet, 9999 is no id at all.
    for (int id : {108, 202, 9999, 1400})
        principal->AbrirVentana(id);
    EXPECT_EQ(area()->subWindowList().size(), 3);
    // Repainting has to be on again even when an id leads to nothing, or the main window would
    // stay frozen.
    EXPECT_TRUE(principal->updatesEnabled());
    EXPECT_TRUE(mensajes.mostrados.empty());
}

TEST_P(Principal, LasVentanasModalesCorrenComoDialogoYSeLiberan) {
    iniciar();
    crearPrincipal();
    // A QPointer turns null when its object is deleted, which lets the test see that the dialog
    // was freed.
    QPointer<QDialog> mostrado;
    // Stands in for the modal loop: it looks at the dialog while it is alive and returns the
    // result that the loop would give.
    alDialogo = [&](QDialog &d) {
        mostrado = &d;
        EXPECT_EQ(TfmMain::NombreDeClase(&d), QStringLiteral("TfmDlgPropiedades"));
        EXPECT_EQ(d.parent(), principal.get());
        return int(QDialog::Accepted);
    };
    accion("acSisPropiedad")->trigger();
    EXPECT_TRUE(area()->subWindowList().isEmpty());
    EXPECT_TRUE(mostrado.isNull()); // shown, then freed
    EXPECT_TRUE(principal->updatesEnabled());
}

TEST_P(Principal, LaBarraDeEstadoMuestraLosValoresDeLaSesion) {
    // Changed before iniciar, since the login is what loads these values into the session.
    cx().ejecutar(QStringLiteral("UPDATE Companias SET CompaniaPrefijo = 'MC', ncf_Serie = 'A' WHERE IdCompania = 1"));
    cx().ejecutar(QStringLiteral("UPDATE Sucursales SET SucursalNC = 'PRI', ncf_DN = '01', ncf_PECF = '001' "
                                 "WHERE IdCompania = 1 AND IdSucursal = 1"));
    cx().ejecutar(QStringLiteral("UPDATE Usuarios SET ncf_AICF = '007' WHERE Usuario = 'Admin'"));
    iniciar();
    crearPrincipal();
    // The fiscal panels carry a prefix before the value, such as "DN: 01" for ncf_DN '01', and the
    // tenth panel is empty.
    const QStringList esperado{"MC",       "PRI",    "Admin",     "Mi Compañía", "Principal",
                               "SERIE: A", "DN: 01", "PECF: 001", "AICF: 007",   ""};
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(principal->Panel(i), esperado[i]) << i;
    EXPECT_EQ(principal->windowTitle(), QStringLiteral("Velmar"));
    EXPECT_TRUE(principal->windowState().testFlag(Qt::WindowMaximized));
}

TEST_P(Principal, SistemaSoloEnLaPosicionDosHabilitaCompaniasPlanesYGastos) {
    rolSinDerechos();
    // Counting from zero, the 1 stands at position 2; every other right of the role is off after
    // rolSinDerechos.
    cx().ejecutar(QStringLiteral("UPDATE Roles SET pSistema = '0010000000000000000000000' WHERE IdRol = 1"));
    iniciar();
    crearPrincipal();
    QSet<QString> habilitadas;
    for (const DefinicionAccion &d : accionesPrincipales()) {
        QAction *a = accion(d.nombre);
        ASSERT_TRUE(a) << d.nombre;
        if (a->isEnabled()) habilitadas.insert(a->objectName());
    }
    // Actions that do not depend on the role are taken out, so the comparison names exactly those
    // that this single position enables, and no others.
    const QSet<QString> siempre(Derechos::SiempreHabilitadas().cbegin(), Derechos::SiempreHabilitadas().cend());
    EXPECT_EQ(habilitadas - siempre, (QSet<QString>{"acSisCompania", "acSisPlan", "acSisGasto"}));
    for (const char *n : {"acSisCompania", "acSisPlan", "acSisGasto"})
        EXPECT_TRUE(accion(n)->isVisible()) << n;
    // Its position in pSistema is 0, and this action is then hidden instead of greyed.
    EXPECT_FALSE(accion("acSisSucursal")->isVisible());
}

TEST_P(Principal, SinDerechosQuedanLasSiempreDisponiblesYLasGrisadasSeVenDeshabilitadas) {
    rolSinDerechos();
    // Written after rolSinDerechos has cleared the row; the three values come back further down to
    // show that flags, numbers and strings all travel from the role.
    cx().ejecutar(
        QStringLiteral("UPDATE Roles SET PuedeAbrirCaja = 1, DiasEnReportes = 30, eVentas = '01' WHERE IdRol = 1"));
    iniciar();
    crearPrincipal();
    for (const QString &n : Derechos::SiempreHabilitadas()) {
        EXPECT_TRUE(principal->Accion(n)->isEnabled()) << qPrintable(n);
        EXPECT_TRUE(principal->Accion(n)->isVisible()) << qPrintable(n);
    }
    // These lose the right but remain on the menu in grey, unlike the next group, which
    // disappears.
    for (const char *n : {"acSisInbox", "acSisBanco", "acSisEstatus", "acSisTiemposDeEntrega", "acSisFormaDePago",
                          "acSisCaja", "acConsOrdenes", "acConsPedidosDelDia"}) {
        EXPECT_FALSE(accion(n)->isEnabled()) << n;
        EXPECT_TRUE(accion(n)->isVisible()) << n;
    }
    for (const char *n : {"acVentCliente", "acSisContabilizar", "acRepVentas", "acRVentCuadreDeCaja", "dxLExplorador",
                          "dxRCompras", "dxRTaller", "dxCuadreDeCaja"}) {
        EXPECT_FALSE(accion(n)->isVisible()) << n;
        EXPECT_FALSE(accion(n)->isEnabled()) << n;
    }
    // No rights are left, but these three entries stay visible.
    for (const char *n : {"dxAlmacen", "dxReportesCatalogo", "dxReportesVentanas"})
        EXPECT_TRUE(accion(n)->isVisible()) << n;
    // The role's flags and strings reach the session and the main window.
    EXPECT_TRUE(tdm.Sesion.PuedeAbrirCaja);
    EXPECT_FALSE(tdm.Sesion.ModificaFecha);
    EXPECT_EQ(tdm.Sesion.DiasEnReportes, 30);
    // The string is held twice, in the main window and in its qrRole record, and both must carry
    // the new value.
    EXPECT_EQ(principal->eVentas, QStringLiteral("01"));
    EXPECT_EQ(principal->qrRole.eVentas, QStringLiteral("01"));
    // A caption link to a disabled action is refused.
    EXPECT_FALSE(principal->EjecutarAccion(QStringLiteral("acVentCliente")));
    ASSERT_EQ(mensajes.mostrados.size(), 1u);
    EXPECT_EQ(mensajes.mostrados[0].texto, QStringLiteral("Acceso negado."));
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Advertencia);
    EXPECT_EQ(mensajes.mostrados[0].botones, QMessageBox::StandardButtons(QMessageBox::Abort));
    // The refused link opened nothing.
    EXPECT_TRUE(area()->subWindowList().isEmpty());
}

TEST_P(Principal, SinFilaDelRolAvisaYVuelveAIniciarSesion) {
    iniciar();
    // There is no role 99. The constructor of the main window applies the role, so the conflict
    // comes up while it is being built.
    tdm.Sesion.IdRol = 99;
    // Queued before the window is built, because the constructor itself runs the second login.
    respuestas.push_back(std::pair{QStringLiteral("Admin"), QString()});
    crearPrincipal();
    ASSERT_FALSE(mensajes.mostrados.empty());
    EXPECT_EQ(mensajes.mostrados[0].texto,
              QStringLiteral("Se registro un conflicto con el Rol de este usuario.\r\nVerifique el mismo."));
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Advertencia);
    // One login from iniciar and one from the conflict.
    EXPECT_EQ(dialogosDeLogin, 2);
    // The new login brought the user's role back.
    EXPECT_EQ(tdm.Sesion.IdRol, 1);
    EXPECT_TRUE(accion("acVentCliente")->isEnabled());

    // Given up at the login: the actions stay disabled and the program ends.
    tdm.Sesion.IdRol = 99;
    // No reply is queued this time, so the login is given up.
    principal->AplicarRol();
    EXPECT_EQ(dialogosDeLogin, 3);
    EXPECT_TRUE(tdm.SesionCancelada);
    EXPECT_FALSE(accion("acVentCliente")->isEnabled());
}

TEST_P(Principal, IniciarSesionSoloSinVentanasDeNegocio) {
    iniciar();
    crearPrincipal();
    principal->AbrirVentana(200);
    // The TfmCliente is still open, so the login is refused with a notice and no dialog appears.
    accion("dxSisIniciarSession")->trigger();
    EXPECT_EQ(mensajes.textos(), QStringList{cerrarVentanas});
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Informacion);
    EXPECT_EQ(dialogosDeLogin, 1); // only the fixture's login
    area()->closeAllSubWindows();
    // A closed child is deleted later by an event; sending those now makes it leave the list
    // before the next count.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    // With only the command centre open the login runs again and reloads the session.
    principal->dxCentroDeComandoClick();
    ASSERT_EQ(abiertas(QStringLiteral("TfmCentroDeComando")), 1);
    // Changed while the session is running: the new name can reach panel 3 only if the login
    // reloads the session.
    cx().ejecutar(QStringLiteral("UPDATE Companias SET CompaniaNombre = 'Otra' WHERE IdCompania = 1"));
    respuestas.push_back(std::pair{QStringLiteral("Admin"), QString()});
    mensajes.mostrados.clear();
    principal->dxSisIniciarSessionClick();
    EXPECT_TRUE(mensajes.mostrados.empty());
    EXPECT_EQ(dialogosDeLogin, 2);
    EXPECT_EQ(principal->Panel(3), QStringLiteral("Otra"));
    EXPECT_EQ(abiertas(QStringLiteral("TfmCentroDeComando")), 1);

    // The command centre and the favourites allow a change of branch, not a new login.
    principal->dxMisFavoritosClick();
    // The two rules differ: with the favourites open the branch may change, yet a new login is
    // refused. TfmCategoria below blocks the change of branch as well.
    EXPECT_TRUE(principal->PuedeCambiarSucursal());
    principal->dxSisIniciarSessionClick();
    EXPECT_EQ(mensajes.textos(), QStringList{cerrarVentanas});
    principal->AbrirVentana(201);
    EXPECT_FALSE(principal->PuedeCambiarSucursal());
}

TEST_P(Principal, SucursalesRecargaSesionBarraDeEstadoYNombresDeDocumentos) {
    crearSucursal(1, 2, QStringLiteral("Norte"));
    cx().ejecutar(QStringLiteral("UPDATE Sucursales SET SucursalNC = 'NOR', ncf_DN = '02' WHERE IdSucursal = 2"));
    // Links the user to branch 2, without which the session could not be loaded for it.
    vincular(QStringLiteral("Admin"), 1, 2);
    iniciar();
    crearPrincipal();
    principal->dxMisFavoritosClick(); // may stay open
    // Acts as the chooser: it writes the branch into the session and accepts, and the reload that
    // follows is the main window's work.
    alDialogo = [&](QDialog &d) {
        EXPECT_TRUE(qobject_cast<TfmCambioCiaSucursal *>(&d));
        tdm.Sesion.IdSucursal = 2; // "Iniciar" on branch 2
        return int(QDialog::Accepted);
    };
    accion("dxDimensiones")->trigger();
    EXPECT_TRUE(mensajes.mostrados.empty());
    EXPECT_EQ(tdm.Sesion.IdSucursal, 2);
    EXPECT_EQ(principal->Panel(1), QStringLiteral("NOR"));
    EXPECT_EQ(principal->Panel(4), QStringLiteral("Norte"));
    EXPECT_EQ(principal->Panel(6), QStringLiteral("DN: 02"));
    // The first two report parameters are the company and the branch, so reports follow the
    // change.
    EXPECT_EQ(tdm.ParametrosReporte.mid(0, 2), (QStringList{"1", "2"}));
    // The test opened only the favourites; the command centre was opened by the change of branch.
    EXPECT_EQ(abiertas(QStringLiteral("TfmCentroDeComando")), 1);
    EXPECT_EQ(abiertas(QStringLiteral("TfmMisFavoritos")), 1);

    // Cancelling the chooser still reloads the same branch, with its own document names.
    cx().ejecutar(QStringLiteral("UPDATE Documentos SET DocumentoNombre = 'Factura de Consumo' WHERE IdDocumento = 4"));
    cx().ejecutar(QStringLiteral("UPDATE Documentos SET DocumentoNombre = 'Venta Rápida' WHERE IdDocumento = 27"));
    // Without this hook the chooser ends as cancelled. Branch 1 is written to the session by hand,
    // so the reload has to return to it.
    alDialogo = nullptr;
    tdm.Sesion.IdSucursal = 1;
    principal->dxDimensionesClick();
    EXPECT_EQ(principal->Panel(1), QStringLiteral("PRI"));
    EXPECT_EQ(principal->Panel(4), QStringLiteral("Principal"));
    EXPECT_EQ(accion("acVentFacturacion")->text(), QStringLiteral("Factura de Consumo"));
    EXPECT_EQ(accion("acVentPuntoDeVenta")->text(), QStringLiteral("Venta Rápida"));
    // Its document kept the seeded name, so the action did too.
    EXPECT_EQ(accion("acVentOrdenDeVenta")->text(), QStringLiteral("Orden de Venta"));

    // A business window open: refused.
    principal->AbrirVentana(200);
    principal->dxDimensionesClick();
    EXPECT_EQ(mensajes.textos(), QStringList{cerrarVentanas});
}

TEST_P(Principal, LosNombresDeDocumentosDeLaSucursalDesdeElArranque) {
    cx().ejecutar(QStringLiteral("UPDATE Documentos SET DocumentoNombre = 'Factura de Consumo' WHERE IdDocumento = 4"));
    cx().ejecutar(QStringLiteral("UPDATE Documentos SET DocumentoNombre = 'Venta Rápida' WHERE IdDocumento = 27"));
    // Document 12 names the sales order action, as 4 names the invoice and 27 the point of sale.
    cx().ejecutar(QStringLiteral("UPDATE Documentos SET DocumentoNombre = 'Pedido' WHERE IdDocumento = 12"));
    iniciar();
    crearPrincipal();
    EXPECT_EQ(accion("acVentFacturacion")->text(), QStringLiteral("Factura de Consumo"));
    EXPECT_EQ(accion("acVentPuntoDeVenta")->text(), QStringLiteral("Venta Rápida"));
    EXPECT_EQ(accion("acVentOrdenDeVenta")->text(), QStringLiteral("Pedido"));
}

TEST_P(Principal, SucursalesSinUnaFilaDeSesionTerminaElPrograma) {
    // The branch exists but has no link to the user, so the query for the session returns no row.
    crearSucursal(1, 2, QStringLiteral("Norte")); // Admin is not linked to it
    iniciar();
    crearPrincipal();
    alDialogo = [&](QDialog &) {
        // The chooser accepts a branch that the user cannot enter, and the failure appears on the
        // reload.
        tdm.Sesion.IdSucursal = 2;
        return int(QDialog::Accepted);
    };
    principal->dxDimensionesClick();
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("No fue posible iniciar la sessión.")});
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Error);
    EXPECT_TRUE(tdm.SesionCancelada);
}

TEST_P(Principal, EnlaceDeLaSucursalPrimeroConSeparadoresYLuegoElNombreAntiguo) {
    iniciar();
    crearPrincipal();
    // An empty array means that the file is not created. reconecta expects a new connection
    // object, falla the message and the end of the program.
    struct Caso {
        const char *nombre;
        QByteArray nuevo, antiguo; // empty: no such file
        bool reconecta, falla;
    };
    // It can be read as a link but names a provider that the program cannot connect to, so
    // following it has to fail.
    const QByteArray basura("Provider=Oracle;Data Source=x");
    const Caso casos[] = {
        {"ninguno", {}, {}, false, false},
        {"solo el antiguo, válido", {}, enlaceValido(), true, false},
        {"solo el nuevo, válido", enlaceValido(), {}, true, false},
        {"el nuevo gana al antiguo roto", enlaceValido(), basura, true, false},
        {"solo el antiguo, roto", {}, basura, false, true},
    };
    for (const Caso &c : casos) {
        // All cases share one folder, so both names are removed first; otherwise a link from the
        // round before would decide this one.
        for (const char *n : {"Velmar_1_1.UDL", "Velmar11.UDL"})
            QFile::remove(programa.filePath(QLatin1String(n)));
        if (!c.nuevo.isEmpty()) escribirEnlace(QStringLiteral("Velmar_1_1.UDL"), c.nuevo);
        if (!c.antiguo.isEmpty()) escribirEnlace(QStringLiteral("Velmar11.UDL"), c.antiguo);
        mensajes.mostrados.clear();
        // Kept only to compare addresses. After a reconnection the old object may be gone, so the
        // pointer must not be dereferenced.
        db::Conexion *antes = &tdm.Velmar();
        principal->dxDimensionesClick();
        EXPECT_EQ(&tdm.Velmar() != antes, c.reconecta) << c.nombre;
        // Nothing in the loop sets this back to false, so the failing case has to stay last in the
        // table.
        EXPECT_EQ(tdm.SesionCancelada, c.falla) << c.nombre;
        if (c.falla) {
            EXPECT_EQ(mensajes.textos(), QStringList{sinBase}) << c.nombre;
            EXPECT_EQ(mensajes.mostrados[0].botones, QMessageBox::StandardButtons(QMessageBox::Abort));
        } else {
            // With no link, or a good one, the change ends without a message and the user stays
            // logged in.
            EXPECT_TRUE(mensajes.mostrados.empty()) << c.nombre;
            EXPECT_EQ(principal->Panel(2), QStringLiteral("Admin")) << c.nombre;
        }
    }
}

TEST(EnlaceDeSucursal, CompaniaUnoSucursalDoceNoTomaElArchivoDeOnceDos) {
    QTemporaryDir carpeta;
    // Creates an empty file: the search looks at names alone and never needs the contents.
    const auto crear = [&](const char *n) {
        QFile f(carpeta.filePath(QLatin1String(n)));
        f.open(QIODevice::WriteOnly);
    };
    // No file under either name gives an empty path, which means staying on the current
    // connection.
    EXPECT_EQ(TfmMain::ArchivoDeEnlace(carpeta.path(), 1, 12), QString());
    crear("Velmar112.UDL");
    // Both pairs give the old name; with the new name each finds its own file.
    EXPECT_EQ(TfmMain::ArchivoDeEnlace(carpeta.path(), 11, 2), carpeta.filePath("Velmar112.UDL"));
    crear("Velmar_11_2.UDL");
    crear("Velmar_1_12.UDL");
    // The old file is still there, so this also shows that the new name wins when both exist.
    EXPECT_EQ(TfmMain::ArchivoDeEnlace(carpeta.path(), 11, 2), carpeta.filePath("Velmar_11_2.UDL"));
    EXPECT_EQ(TfmMain::ArchivoDeEnlace(carpeta.path(), 1, 12), carpeta.filePath("Velmar_1_12.UDL"));
    // Branch 2 of company 1 would need Velmar_1_2 or Velmar12; none of the three files that exist
    // may be taken for it.
    EXPECT_EQ(TfmMain::ArchivoDeEnlace(carpeta.path(), 1, 2), QString());
}

TEST_P(Principal, AlCerrarUnDocumentoQuePreguntaYRespondeNoElProgramaSigue) {
    iniciar();
    crearPrincipal();
    principal->show();
    principal->AbrirVentana(200);
    principal->AbrirVentana(206);
    auto *factura = qobject_cast<TfmFacturacion *>(principal->Instancia(QStringLiteral("TfmFacturacion")));
    ASSERT_TRUE(factura);
    factura->lineas = 3;

    // A single answer is queued, because only the invoice with lines asks.
    mensajes.respuestas = {QMessageBox::No};
    EXPECT_FALSE(principal->close());
    EXPECT_TRUE(principal->isVisible());
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Cancelar este documento?")});
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Confirmacion);
    // The TfmCliente was opened first and has nothing to ask, yet it stays open too: the questions
    // come before any window is closed.
    EXPECT_EQ(area()->subWindowList().size(), 2); // nothing closed
    EXPECT_EQ(factura->lineas, 3);

    // A question that fails: the error is shown and the program keeps running, every child still open.
    factura->falla = true;
    mensajes.mostrados.clear();
    EXPECT_FALSE(principal->close());
    EXPECT_TRUE(principal->isVisible());
    // The user sees the plain message of the error and not the server's own text, "server closed
    // the connection".
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Sin conexión.")});
    EXPECT_EQ(area()->subWindowList().size(), 2);
    factura->falla = false;

    // A document that cannot be cancelled refuses by itself.
    principal->AbrirVentana(103);
    auto *orden = qobject_cast<TfmOrdenDeCompra *>(principal->Instancia(QStringLiteral("TfmOrdenDeCompra")));
    ASSERT_TRUE(orden);
    // The order refuses whatever the user says, so the Yes queued below for the invoice is not
    // enough to close the program.
    orden->cancelarHabilitado = false;
    mensajes.mostrados.clear();
    mensajes.respuestas = {QMessageBox::Yes};
    EXPECT_FALSE(principal->close());
    // Looks for the text among the others, because the invoice may have asked its own question in
    // the same attempt.
    EXPECT_TRUE(mensajes.textos().contains(QStringLiteral("Debe grabar esta transaccion.")));
    EXPECT_EQ(area()->subWindowList().size(), 3);

    // Yes to the question: every child closes, and so does the main window.
    orden->cancelarHabilitado = true;
    mensajes.mostrados.clear();
    // The answer is there for the invoice in case its lines are still pending; a Yes in the
    // refused attempt may have cleared them already.
    mensajes.respuestas = {QMessageBox::Yes};
    EXPECT_TRUE(principal->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area()->subWindowList().isEmpty());
    EXPECT_FALSE(principal->isVisible());
    // Once the child has been deleted, Instancia finds nothing under its name, so there is no old
    // pointer to pick up.
    EXPECT_TRUE(principal->Instancia(QStringLiteral("TfmFacturacion")) == nullptr);
}

TEST_P(Principal, CerrarVentanaCierraLaActivaYSinHijasCierraElPrograma) {
    iniciar();
    crearPrincipal();
    principal->show();
    principal->AbrirVentana(200);
    principal->AbrirVentana(201);
    // The TfmCategoria was opened last and is the active child, so it is the one to close.
    accion("dxCerrarPantalla")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(abiertas(QStringLiteral("TfmCategoria")), 0);
    EXPECT_EQ(abiertas(QStringLiteral("TfmCliente")), 1);
    // Closes the remaining children but not the main window, which the next checks confirm.
    accion("dxCerrarTodas")->trigger();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(area()->subWindowList().isEmpty());
    EXPECT_TRUE(principal->isVisible());
    // The same action as at the start, now with no child left, closes the main window itself.
    accion("dxCerrarPantalla")->trigger();
    EXPECT_FALSE(principal->isVisible());
}

TEST_P(Principal, AlPrimerPintadoAbreLaVentanaDeInicioYLosFavoritos) {
    // The start window is kept by id in the user's row; 200 is the TfmCliente.
    cx().ejecutar(QStringLiteral("UPDATE Usuarios SET IdVentanaDeInicio = 200 WHERE Usuario = 'Admin'"));
    // Type 'G' is a group heading. A user with nothing but headings has no favourites to show.
    cx().ejecutar(QStringLiteral("INSERT INTO MisFavoritos (Usuario, IdPadre, IdVentana, Descripcion, Tipo) VALUES "
                                 "('Admin', 'Maestros', 'Maestros', 'Maestros', 'G')"));
    iniciar();
    crearPrincipal();
    // Building the window opens nothing yet; that waits for the first paint.
    EXPECT_TRUE(area()->subWindowList().isEmpty());
    principal->show();
    // The opening follows from an event, so the loop is run until the window appears or the wait
    // times out.
    EXPECT_TRUE(QTest::qWaitFor([&] { return abiertas(QStringLiteral("TfmCliente")) == 1; }));
    // A group row is not a favourite.
    EXPECT_EQ(abiertas(QStringLiteral("TfmMisFavoritos")), 0);

    // Only the first paint opens them.
    area()->closeAllSubWindows();
    // A real favourite, type 'V', is added now, so a second run of the start-up step would open
    // two windows. That makes the empty list after the repaint meaningful.
    cx().ejecutar(QStringLiteral("INSERT INTO MisFavoritos (Usuario, IdPadre, IdVentana, Descripcion, Tipo) VALUES "
                                 "('Admin', 'Maestros', '200', 'Cliente', 'V')"));
    principal->repaint();
    QCoreApplication::processEvents();
    EXPECT_TRUE(area()->subWindowList().isEmpty());
    // Called directly, the step does open the start window and the favourites, so the rows were
    // good and only the repaint was ignored.
    principal->FormPaint();
    EXPECT_EQ(abiertas(QStringLiteral("TfmCliente")), 1);
    EXPECT_EQ(abiertas(QStringLiteral("TfmMisFavoritos")), 1);
}

TEST_P(Principal, ExploradorDeReportesPorModulo) {
    iniciar();
    crearPrincipal();
    accion("acRepVentas")->trigger();
    auto *explorador = qobject_cast<TfmRepExplorer *>(principal->Instancia(QStringLiteral("TfmRepExplorer")));
    ASSERT_TRUE(explorador);
    EXPECT_EQ(explorador->filtrados, QStringList{"Ventas"});
    // Already open: only brought to the front, its filter stays.
    accion("acRepCompras")->trigger();
    EXPECT_EQ(explorador->filtrados, QStringList{"Ventas"});
    EXPECT_EQ(explorador->cmbFiltro->currentText(), QStringLiteral("Ventas"));
    EXPECT_EQ(abiertas(QStringLiteral("TfmRepExplorer")), 1);

    area()->closeAllSubWindows();
    // Really deletes the explorer, so the next action has to build one. The old pointer is invalid
    // from here on and is fetched again below.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    accion("acRepNomina")->trigger();
    explorador = qobject_cast<TfmRepExplorer *>(principal->Instancia(QStringLiteral("TfmRepExplorer")));
    ASSERT_TRUE(explorador);
    // The new explorer has its own list, so one entry means that the filter of this action was
    // applied to it.
    EXPECT_EQ(explorador->filtrados, QStringList{"Nómina"});
}

TEST_P(Principal, ActualizarRncSigueALaAccionDeDatosNcf) {
    iniciar();
    crearPrincipal();
    accion("dxBarButton115")->trigger();
    // Registered as HijaNueva, so the second click opens a second window.
    accion("dxBarButton115")->trigger();
    EXPECT_EQ(abiertas(QStringLiteral("TfmActualizarRNC")), 2);

    cx().ejecutar(QStringLiteral("UPDATE Roles SET GeneraDatosNCF = 0 WHERE IdRol = 1"));
    // The change in the table has no effect on a running window until the role is applied again.
    principal->AplicarRol();
    accion("dxBarButton115")->trigger();
    // The count stays at 2: after the flag is gone the button answers with the refusal and opens
    // nothing more.
    EXPECT_EQ(abiertas(QStringLiteral("TfmActualizarRNC")), 2);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Acceso negado.")});
}

TEST_P(Principal, CentroDeComandoSeAbreYSeLePideCerrar) {
    iniciar();
    crearPrincipal();
    QAction *boton = accion("dxCentroDeComando");
    boton->trigger();
    ASSERT_EQ(abiertas(QStringLiteral("TfmCentroDeComando")), 1);
    // The button is blocked while the centre slides in, so a double click cannot ask it to close
    // halfway.
    EXPECT_FALSE(boton->isEnabled()); // until the centre's slide ends
    boton->setEnabled(true);
    boton->trigger();
    auto *centro = area()->subWindowList().first()->widget();
    // With the centre already open the button asks it to close instead of opening another.
    EXPECT_EQ(qobject_cast<TfmCentroDeComando *>(centro)->cerrar, 1);
    // This closes the centre without its button, which must be left ready to open it again.
    accion("dxCerrarPantalla")->trigger();
    EXPECT_TRUE(boton->isEnabled());
}

TEST(RegistroDeVentanas, CadaIdDelMenuTieneSuVentanaMenosElQueNoLaTiene) {
    RegistroVentanas r;
    registrarVentanasNucleo(r);
    registrarVentanasMaestros(r);
    registrarVentanasFacturacion(r);
    registrarVentanasCuentas(r);
    registrarVentanasDocumentosVenta(r);
    registrarVentanasInventario(r);
    registrarVentanasReportes(r);
    // Starts with 1400, which is added by hand because it is registered without being taken from
    // the actions. The loop then adds the actions' ids, except 108 and 701 to 705, which have no
    // window of their own.
    QSet<int> esperados{1400};
    for (const DefinicionAccion &d : accionesPrincipales())
        if (d.id != 108 && (d.id < 701 || d.id > 705)) esperados.insert(d.id);
    const QList<int> ids = r.ids();
    // Compared as sets in both directions: an action without its window fails, and so does a
    // window registered under an id that is not expected.
    EXPECT_EQ(QSet<int>(ids.cbegin(), ids.cend()), esperados);
    // Fixes the size as well, so a new action or window has to be counted here and in the class
    // count below.
    EXPECT_EQ(esperados.size(), 126);
    const QSet<int> modales{0, 1, 13, 17, 18};
    QSet<QString> clases;
    for (int id : ids) {
        const Ventana *v = r.porId(id);
        clases.insert(v->clase);
        // Checked both ways: these five open as modal, and no other id may.
        EXPECT_EQ(v->apertura == Apertura::Modal, modales.contains(id)) << id;
        EXPECT_FALSE(v->titulo.isEmpty()) << id;
    }
    // As many classes as ids, so no two ids lead to the same class.
    EXPECT_EQ(clases.size(), 126); // one class per window
    // Id 5 has a way of opening of its own, so it is not among the modal ones above.
    EXPECT_EQ(r.porId(5)->apertura, Apertura::ModalSiNoAbierta);
    EXPECT_EQ(r.porId(309)->apertura, Apertura::HijaNueva);
    EXPECT_EQ(r.porId(606)->clase, QStringLiteral("TfmConsPedidosDelDia"));
    // These are looked up by class name and not by menu id, so the checks on ids above do not
    // cover them.
    for (const char *c : {"TfmCentroDeComando", "TfmMisFavoritos", "TfmDlgAcercaDe", "TfmActualizarRNC"})
        EXPECT_TRUE(r.porClase(QLatin1String(c))) << c;
}

#include "TfmMainTest.moc"
