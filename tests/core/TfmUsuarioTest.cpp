// The users window on the real widgets over a complete database of each backend: the password
// confirmation and the real login with the stored hash, the access rows, the pictures and the list.
#include "TfmUsuario.h"
#include "Contrasenas.h"
#include "PaginasDeDatos.h"
#include "SesionDePrueba.h"
#include "TfmDlgConfContrasena.h"
#include "TfmMain.h"

#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Fixture that answers the password confirmation from a queue, so a test scripts each reply before
// calling dxGrabarClick. The base fixture supplies the database, the session and the recorded
// messages. The login dialog has a script of its own, respuestas, which the tests fill only when
// they call IniciarSesion.
class VentanaUsuario : public PruebaDeSesion {
protected:
    void SetUp() override {
        PruebaDeSesion::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that call, so it has to be
        // tested here before the session is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        tdm.Sesion.IdCompania = 1;
        tdm.Sesion.IdSucursal = 1;
        tdm.Sesion.IdRol = 1;
        // The confirmation dialog: types the next scripted text and presses OK or "Cancel".
        alDialogo = [this](QDialog &d) {
            auto *confirmacion = dynamic_cast<TfmDlgConfContrasena *>(&d);
            // Any other dialog, or a confirmation with no reply left, is rejected and not counted,
            // so confirmacionesMostradas holds only the scripted ones.
            if (!confirmacion || confirmaciones.empty()) return int(QDialog::Rejected);
            ++confirmacionesMostradas;
            EXPECT_EQ(d.windowTitle(), "Confirmación");
            EXPECT_EQ(confirmacion->txtPassword->echoMode(), QLineEdit::Password);
            confirmacion->txtPassword->setText(confirmaciones.front().first);
            // The result is copied before pop_front destroys the pair it belongs to. Returning it
            // stands for the button pressed.
            const int r = confirmaciones.front().second;
            confirmaciones.pop_front();
            return r;
        };
    }
    // Selects everything first, so the typed text replaces the old one. An empty text needs its
    // own key: keyClicks with an empty string sends nothing and would leave the old content in
    // place.
    static void escribir(QLineEdit *e, const QString &texto) {
        e->selectAll();
        if (texto.isEmpty())
            QTest::keyClick(e, Qt::Key_Backspace);
        else
            QTest::keyClicks(e, texto);
    }
    // Reads the stored column straight from the database, so the checks don't depend on what the
    // window shows.
    QString hashDe(const char *usuario) {
        return vm()
            .valor(QStringLiteral("SELECT Contrasena FROM Usuarios WHERE Usuario = :u"), {{"u", usuario}})
            .toString();
    }
    // Enters search mode unless the window is already in it, runs the search and moves to the row
    // of that user. ASSERT_TRUE needs a void function and ends only this helper when it fails.
    void irA(TfmUsuario &v, const char *usuario) {
        if (!v.BrlDbWhere.buscando()) v.dxBarBuscarClick();
        v.dxBarApplyWhereClick();
        ASSERT_TRUE(
            v.qrDatos->localizar(v.qrDatos->indiceCampo(QStringLiteral("Usuario")), QString::fromLatin1(usuario)));
    }
    // Text to type and dialog result, taken from the front. Assigning a new list replaces whatever
    // was left of the last one.
    std::deque<std::pair<QString, int>> confirmaciones;
    int confirmacionesMostradas = 0;
};
VELMAR_EN_AMBOS_MOTORES(VentanaUsuario);

} // namespace

TEST_P(VentanaUsuario, LaContrasenaSeConfirmaSeGuardaComoHashYEsLaQueIniciaSesion) {
    {
        // The window has its own block so that it is destroyed before the login at the end of the
        // test.
        TfmUsuario v(tdm);
        v.show();
        EXPECT_EQ(v.windowTitle(), "Buscando Usuario");
        // An exact count, so adding or removing a start window changes this line too.
        EXPECT_EQ(v.dxIdVentanaDeInicio->count(), 126);
        EXPECT_GE(v.dxIdVentanaDeInicio->findText(QStringLiteral("Usuario")), 0);

        // A new user without a password: no confirmation.
        v.dxNuevoClick();
        escribir(v.dxUsuario, QStringLiteral("Luis"));
        // The refused save leaves the new record open with its user name typed, so only the
        // missing name has to be filled in before trying again.
        ASSERT_TRUE(v.dxGrabarClick() == false);
        EXPECT_EQ(mensajes.textos(), QStringList{"Especifique el Nombre."});
        EXPECT_EQ(mensajes.mostrados[0].botones, QMessageBox::Abort);
        escribir(v.dxUsuarioNombre, QStringLiteral("Luis Perez"));
        // Emptied so that the check after the second save sees only messages of that save.
        mensajes.mostrados.clear();
        ASSERT_TRUE(v.dxGrabarClick());
        EXPECT_EQ(confirmacionesMostradas, 0);
        EXPECT_TRUE(mensajes.mostrados.empty()) << mensajes.textos().join(u'|').toStdString();
        // None of these columns was typed. Company and branch carry the values SetUp put in the
        // session, and the other three are filled in by the save.
        const auto fila = vm().primeraFila(QStringLiteral(
            "SELECT IdCompania, IdSucursal, UsarOutlook, ncf_AICF, Replicar FROM Usuarios WHERE Usuario = 'Luis'"));
        ASSERT_TRUE(fila);
        EXPECT_EQ(fila->value(0).toInt(), 1);
        EXPECT_EQ(fila->value(1).toInt(), 1);
        EXPECT_EQ(fila->value(2).toInt(), 1);
        EXPECT_EQ(fila->value(3).toString(), "001");
        EXPECT_EQ(fila->value(4).toInt(), 1);
        // A user saved without a password verifies against the empty string.
        EXPECT_TRUE(plataforma::verificarContrasena(QString(), hashDe("Luis")));

        // A new password: a wrong confirmation stops the save; "Cancel" after the right one saves.
        v.dxEditarClick();
        EXPECT_TRUE(v.dxUsuario->isReadOnly());
        EXPECT_TRUE(v.pcDatos->isTabVisible(v.pcDatos->indexOf(v.tsAcceso)));
        escribir(v.dxContrasena, QStringLiteral("Nueva1"));
        // The first reply presses OK with a different text. The save returns false and the record
        // stays in edition, so the next attempt needs neither dxEditarClick nor the password typed
        // again.
        confirmaciones = {{QStringLiteral("otra"), QDialog::Accepted}};
        EXPECT_FALSE(v.dxGrabarClick());
        EXPECT_EQ(mensajes.textos(), QStringList{"Password incorrecto."});
        EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Informacion);
        EXPECT_TRUE(v.qrDatos->editando());
        // The right text with a Rejected result still saves: what decides is the text compared,
        // not the button.
        confirmaciones = {{QStringLiteral("Nueva1"), QDialog::Rejected}};
        ASSERT_TRUE(v.dxGrabarClick());
        // The counter is never reset in this test: one for the wrong reply and one for the right
        // one.
        EXPECT_EQ(confirmacionesMostradas, 2);
        const QString hash = hashDe("Luis");
        EXPECT_NE(hash, "Nueva1");
        EXPECT_TRUE(plataforma::verificarContrasena(QStringLiteral("Nueva1"), hash));
        // Neither the password nor its hash is shown back.
        EXPECT_FALSE(v.dxContrasena->text().contains(QStringLiteral("Nueva1")));
        EXPECT_FALSE(v.dxContrasena->text().contains(hash));

        // Saved again without touching it: not asked, unchanged.
        v.dxEditarClick();
        ASSERT_TRUE(v.dxGrabarClick());
        EXPECT_EQ(confirmacionesMostradas, 2);
        // The whole stored string is compared, so writing any different hash for the same password
        // would show here.
        EXPECT_EQ(hashDe("Luis"), hash);

        // Its branch, through the access grid.
        v.btDependencias->primero->click();
        ASSERT_TRUE(v.qrDependecia->editando());
        auto *m = v.dxDependencias->model();
        ASSERT_TRUE(m->setData(m->index(0, v.qrDependecia->indiceCampo(QStringLiteral("IdSucursal"))), 1));
        v.btDependencias->grabar->click();
        // The cell takes the branch number 1 but reads back the branch name, so the same column
        // serves for storing the key and for showing its text.
        EXPECT_EQ(m->data(m->index(0, v.qrDependecia->indiceCampo(QStringLiteral("IdSucursal")))).toString(),
                  "Principal");
    }
    // The new password logs in through the login dialog; the old (empty) one does not.
    respuestas = {std::pair{QStringLiteral("Luis"), QString()},
                  std::pair{QStringLiteral("Luis"), QStringLiteral("Nueva1")}};
    // IniciarSesion asks again after a refusal. Two dialogs mean that the blank password was
    // turned down and that Nueva1 was the one accepted.
    ASSERT_TRUE(tdm.IniciarSesion(false));
    EXPECT_EQ(dialogosDeLogin, 2);
    EXPECT_EQ(tdm.Sesion.Usuario, "Luis");
}

TEST_P(VentanaUsuario, BorrarLaContrasenaPideConfirmarlaVacia) {
    crearUsuario(QStringLiteral("Ana"), QStringLiteral("Clave2"), 1, 1);
    {
        TfmUsuario v(tdm);
        v.show();
        irA(v, "Ana");
        v.dxEditarClick();
        escribir(v.dxContrasena, QString());
        EXPECT_TRUE(v.dxContrasena->text().isEmpty());
        // The old password is typed here and refused. The confirmation must equal the new value,
        // which is empty, and not the password being replaced.
        confirmaciones = {{QStringLiteral("Clave2"), QDialog::Accepted}};
        EXPECT_FALSE(v.dxGrabarClick());
        EXPECT_EQ(mensajes.textos(), QStringList{"Password incorrecto."});
        confirmaciones = {{QString(), QDialog::Accepted}};
        ASSERT_TRUE(v.dxGrabarClick());
        EXPECT_EQ(confirmacionesMostradas, 2);
    }
    respuestas = {std::pair{QStringLiteral("Ana"), QStringLiteral("Clave2")},
                  std::pair{QStringLiteral("Ana"), QString()}};
    // The order of replies matters: the old password has to fail first for the count to reach two.
    ASSERT_TRUE(tdm.IniciarSesion(false));
    EXPECT_EQ(dialogosDeLogin, 2);
}

TEST_P(VentanaUsuario, AccesosDuplicadosYAlAgregarUsuarioSeRechazan) {
    crearUsuario(QStringLiteral("Ana"), QStringLiteral("Clave2"), 1, 1);
    TfmUsuario v(tdm);
    v.show();
    const QString enAgregar = QStringLiteral("para agregar las dependecias debe hacerlo en estado de edición.");

    // While the user itself is being added.
    v.dxNuevoClick();
    // Both access grids refuse in the same way, because their rows hang from a user that isn't
    // saved yet.
    for (QWidget *grilla : {static_cast<QWidget *>(v.dxDependencias), static_cast<QWidget *>(v.dxCajas)}) {
        mensajes.mostrados.clear();
        QFocusEvent entrar(QEvent::FocusIn, Qt::TabFocusReason);
        // The event is sent directly to the grid, so the check doesn't depend on the window being
        // active or on which tab is in front.
        QCoreApplication::sendEvent(grilla, &entrar);
        // An ASSERT, since the next lines index the first message.
        ASSERT_EQ(mensajes.mostrados.size(), 1u);
        EXPECT_EQ(mensajes.mostrados[0].texto, enAgregar);
        EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Informacion);
        EXPECT_EQ(mensajes.mostrados[0].botones, QMessageBox::Abort);
    }
    mensajes.mostrados.clear();
    // The button that adds a row gives the same message as entering the grid, and no row is
    // opened.
    v.btDependencias->primero->click();
    EXPECT_EQ(mensajes.textos(), QStringList{enAgregar});
    EXPECT_FALSE(v.qrDependecia->editando());
    // Leaves the new user before irA switches the window to searching.
    v.dxCancelarClick();

    // A second row for the same branch.
    irA(v, "Ana");
    // crearUsuario already gave Ana her access row for branch 1, so the row added below is number
    // 1 in the model.
    ASSERT_EQ(v.dxDependencias->model()->rowCount(), 1);
    EXPECT_TRUE(v.btDependencias->borrar->isEnabled());
    mensajes.mostrados.clear();
    v.btDependencias->primero->click();
    // While a row is open only saving or cancelling makes sense, so adding and deleting are
    // disabled until it is closed.
    EXPECT_FALSE(v.btDependencias->primero->isEnabled());
    EXPECT_FALSE(v.btDependencias->borrar->isEnabled());
    EXPECT_TRUE(v.btDependencias->grabar->isEnabled());
    auto *m = v.dxDependencias->model();
    ASSERT_TRUE(m->setData(m->index(1, v.qrDependecia->indiceCampo(QStringLiteral("IdSucursal"))), 1));
    v.btDependencias->grabar->click();
    ASSERT_EQ(mensajes.mostrados.size(), 1u);
    EXPECT_EQ(mensajes.mostrados[0].texto, "Este registro ya existe.");
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Informacion);
    // The refused row stays open for correction. It has to be cancelled, and the table still holds
    // the one original row.
    EXPECT_TRUE(v.qrDependecia->editando());
    v.btDependencias->cancelar->click();
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM UsuariosDependencias WHERE Usuario = 'Ana'")).toInt(), 1);
}

TEST_P(VentanaUsuario, UnaFotoQueNoEsImagenSeRechazaYElUsuarioQueda) {
    crearUsuario(QStringLiteral("Ana"), QStringLiteral("Clave2"), 1, 1);
    vm().ejecutar(
        QStringLiteral("INSERT INTO Vendedores (IdCompania, IdVendedor, VendedorNombre) VALUES (1, 'V1', 'Pedro')"));
    QTemporaryDir carpeta;
    const QString texto = carpeta.filePath(QStringLiteral("foto.png"));
    QFile f(texto);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // Plain text under a .png name, so the refusal can only come from the content and not from the
    // extension.
    f.write("esto no es una imagen");
    f.close();
    const QString png = carpeta.filePath(QStringLiteral("firma.png"));
    // Sides of different length, so the size read back from the database identifies this picture,
    // orientation included.
    QImage imagen(20, 10, QImage::Format_RGB32);
    imagen.fill(Qt::blue);
    ASSERT_TRUE(imagen.save(png));

    TfmUsuario v(tdm);
    v.show();
    irA(v, "Ana");
    v.dxEditarClick();
    EXPECT_FALSE(v.dxFoto->cargar(texto));
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("El archivo \"%1\" no es una imagen.").arg(texto)});
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Advertencia);
    // A refused picture doesn't end the edition: the signature loaded next is saved in the same
    // record while the photo stays NULL.
    EXPECT_TRUE(v.qrDatos->editando());
    EXPECT_TRUE(v.dxFirma->cargar(png));
    ASSERT_TRUE(v.dxGrabarClick());
    const auto fila =
        vm().primeraFila(QStringLiteral("SELECT Foto, Firma, UsuarioNombre FROM Usuarios WHERE Usuario = 'Ana'"));
    ASSERT_TRUE(fila);
    EXPECT_TRUE(fila->value(0).isNull());
    EXPECT_EQ(QImage::fromData(fila->value(1).toByteArray()).size(), QSize(20, 10));
    EXPECT_EQ(fila->value(2).toString(), "Ana");
    EXPECT_FALSE(v.dxFirma->pixmap().isNull());

    // Delete clears the salesperson.
    vm().ejecutar(QStringLiteral("UPDATE Usuarios SET IdVendedor = 'V1' WHERE Usuario = 'Ana'"));
    // The row was changed by SQL behind the window, so it has to be searched again before the new
    // salesperson shows.
    irA(v, "Ana");
    v.dxEditarClick();
    EXPECT_EQ(v.dxIdVendedor->currentText(), "Pedro");
    // Delete must leave the field NULL, not an empty code, both in the open record and in the
    // table after saving.
    QTest::keyClick(v.dxIdVendedor, Qt::Key_Delete);
    EXPECT_TRUE(v.qrDatos->valor(QStringLiteral("IdVendedor")).isNull());
    ASSERT_TRUE(v.dxGrabarClick());
    EXPECT_TRUE(vm().valor(QStringLiteral("SELECT IdVendedor FROM Usuarios WHERE Usuario = 'Ana'")).isNull());
}

TEST_P(VentanaUsuario, ConMaestrosEnListadoLaListaVaPorNombreYLoMuestraPrimero) {
    crearUsuario(QStringLiteral("Zeta"), QString(), 1, 1);
    vm().ejecutar(QStringLiteral("UPDATE Usuarios SET UsuarioNombre = 'Aaron' WHERE Usuario = 'Zeta'"));
    // Set before the window is built, which then opens on the list with its rows already loaded.
    tdm.Sesion.CargarMaestrosEnListado = true;
    TfmUsuario v(tdm);
    v.show();
    EXPECT_EQ(v.pcDatos->currentWidget(), v.tsListado);
    const QHeaderView *h = v.dxGrid->horizontalHeader();
    // logicalIndex(0) is the column drawn first. The name is only moved on screen, and its field
    // number stays the same.
    EXPECT_EQ(h->logicalIndex(0), v.qrDatos->indiceCampo(QStringLiteral("UsuarioNombre")));
    // Zeta sorts late by user but Aaron sorts early by name, so the first row tells the two orders
    // apart.
    EXPECT_EQ(v.qrDatos->valorFila(0, v.qrDatos->indiceCampo(QStringLiteral("Usuario"))).toString(), "Zeta");
}

TEST_P(VentanaUsuario, LaEtiquetaDeUnaVentanaNoPermitidaDiceAccesoNegado) {
    respuestas = {std::pair{QStringLiteral("Admin"), QString()}};
    ASSERT_TRUE(tdm.IniciarSesion(false));
    RegistroVentanas registro;
    TfmMain principal(registro);
    // A disabled action of the main window stands for a window the role may not open. The label
    // consults that action when clicked.
    principal.Accion(QStringLiteral("acSisRole"))->setEnabled(false);
    TfmUsuario v(tdm);
    v.show();
    mensajes.mostrados.clear();
    auto *rol = v.findChild<QLabel *>(QStringLiteral("lblIdRol"));
    ASSERT_NE(rol, nullptr);
    EXPECT_EQ(rol->text(), "Rol:");
    QTest::mouseClick(rol, Qt::LeftButton);
    ASSERT_EQ(mensajes.mostrados.size(), 1u);
    EXPECT_EQ(mensajes.mostrados[0].texto, "Acceso negado.");
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Advertencia);
    // An allowed one runs its action.
    int abiertas = 0;
    QObject::connect(principal.Accion(QStringLiteral("acVentVendedor")), &QAction::triggered, [&] { ++abiertas; });
    QTest::mouseClick(v.findChild<QLabel *>(QStringLiteral("lblIdVendedor")), Qt::LeftButton);
    EXPECT_EQ(abiertas, 1);
    // Still the single message from the refused label, so the allowed click showed none.
    EXPECT_EQ(mensajes.mostrados.size(), 1u);
}

TEST_P(VentanaUsuario, LaCajaDeUnaSucursalEsDeSuFilaDeAccesoYLaUsaLaSesion) {
    crearUsuario(QStringLiteral("Ana"), QStringLiteral("Clave2"), 1, 1);
    for (const char *caja : {"C1", "C2"})
        vm().ejecutar(QStringLiteral("INSERT INTO Cajas (IdCompania, IdSucursal, IdCaja) VALUES (1, 1, :c)"),
                      {{"c", caja}});
    {
        TfmUsuario v(tdm);
        v.show();
        irA(v, "Ana");
        auto *m = v.dxCajas->model();
        // crearUsuario gives a branch row but no box row, so the row added below is number 0.
        EXPECT_EQ(m->rowCount(), 0);
        v.btCajas->primero->click();
        const int caja = v.qrCaja->indiceCampo(QStringLiteral("IdCaja"));
        EXPECT_EQ(m->headerData(caja, Qt::Horizontal).toString(), "Caja");
        // The boxes offered are those of the access row's branch.
        EXPECT_EQ(v.qrCmbCajas->filas(), 2);
        ASSERT_TRUE(m->setData(m->index(0, caja), QStringLiteral("C2")));
        v.btCajas->grabar->click();
        EXPECT_TRUE(mensajes.mostrados.empty()) << mensajes.textos().join(u'|').toStdString();
        // Only the box was chosen in the grid. Company and branch must be filled in with those of
        // the access row.
        const auto fila = vm().primeraFila(
            QStringLiteral("SELECT IdCompania, IdSucursal, IdCaja, Replicar FROM UsuariosCajas WHERE Usuario = 'Ana'"));
        ASSERT_TRUE(fila);
        EXPECT_EQ(fila->value(0).toInt(), 1);
        EXPECT_EQ(fila->value(1).toInt(), 1);
        EXPECT_EQ(fila->value(2).toString(), "C2");
        EXPECT_EQ(fila->value(3).toInt(), 1);
    }
    respuestas = {std::pair{QStringLiteral("Ana"), QStringLiteral("Clave2")}};
    ASSERT_TRUE(tdm.IniciarSesion(false));
    // The login takes the box from the row just saved, since nothing else in this test assigns it.
    EXPECT_EQ(tdm.Sesion.IdCaja, "C2");
}
