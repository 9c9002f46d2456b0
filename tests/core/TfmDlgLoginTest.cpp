/*
 * Exercises the login dialog in two settings. In the first the dialog stands alone over a bare
 * data module, and its boxes, keys and automatic timer are driven directly. In the second
 * tdm.IniciarSesion runs the whole login loop against a database and executes the real dialog
 * through the alLogin hook. Saved values enter by UsuarioF and ContrasenaF, which must be set
 * before the dialog is built because its boxes are filled on construction; what the user enters
 * comes out in tdm.Sesion.
 */
#include "TfmDlgLogin.h"
#include "ArchivoIni.h"
#include "SesionDePrueba.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

using namespace velmar;

namespace {
// The dialog alone: no database, a configuration file in a temporary folder.
class DialogoLogin : public ::testing::Test {
protected:
    // These fields stand for what a workstation has saved. VelmarCfg is only a path at this point;
    // the file appears once a login writes it.
    void SetUp() override {
        tdm.CfgFile = carpeta.filePath(QStringLiteral("VelmarCfg"));
        tdm.VersionTexto = QStringLiteral("Versión 5");
        tdm.UsuarioF = QStringLiteral("Ana");
        tdm.ContrasenaF = QStringLiteral("Clave2");
    }
    // Looks a child up by its object name, so the names in the dialog are part of what is tested.
    // The result is null when no child has that name and type.
    template <typename T> T *hijo(QDialog &d, const char *nombre) {
        return d.findChild<T *>(QString::fromLatin1(nombre));
    }
    // Declared before tdm so that it is destroyed after it: the folder stays in place as long as
    // the data module exists.
    QTemporaryDir carpeta;
    TDM tdm;
};
} // namespace

TEST_F(DialogoLogin, MuestraLaVersionYLosValoresGuardadosSinCajaDeCierre) {
    TfmDlgLogin d(tdm);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("Inicio Sesión"));
    EXPECT_EQ(hijo<QLabel>(d, "lblVersion")->text(), QStringLiteral("Versión 5"));
    EXPECT_EQ(hijo<QLineEdit>(d, "edUsuario")->text(), QStringLiteral("Ana"));
    auto *contrasena = hijo<QLineEdit>(d, "edContrasena");
    EXPECT_EQ(contrasena->text(), QStringLiteral("Clave2"));
    d.show();
    // "Clave2" has six characters, hence six asterisks; text() above still returns the password
    // itself.
    EXPECT_EQ(contrasena->displayText(), QStringLiteral("******"));
    EXPECT_FALSE(d.windowFlags().testFlag(Qt::WindowCloseButtonHint));
}

TEST_F(DialogoLogin, EnterAvanzaYLuegoIniciaEscapeCancela) {
    {
        TfmDlgLogin d(tdm);
        d.show();
        // A widget reports hasFocus() only inside the active window, so the focus check below
        // would fail without this wait.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        auto *usuario = hijo<QLineEdit>(d, "edUsuario");
        auto *contrasena = hijo<QLineEdit>(d, "edContrasena");
        usuario->setFocus();
        // The blanks around both typed values are there to be trimmed: "  Beto  " must reach the
        // session as "Beto".
        usuario->setText(QStringLiteral("  Beto  "));
        QTest::keyClick(usuario, Qt::Key_Return);
        EXPECT_TRUE(contrasena->hasFocus());
        EXPECT_TRUE(d.isVisible());
        contrasena->setText(QStringLiteral(" Tecleada "));
        // This is the Enter of the numeric keypad, a different key code from the Return used
        // above; both have to work.
        QTest::keyClick(contrasena, Qt::Key_Enter, Qt::KeypadModifier);
        EXPECT_EQ(d.result(), QDialog::Accepted);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(tdm.Sesion.Usuario, QStringLiteral("Beto"));
        EXPECT_EQ(tdm.Sesion.Contrasena, QStringLiteral("Tecleada"));
        EXPECT_EQ(tdm.UsuarioF, QStringLiteral("Beto"));
        EXPECT_FALSE(d.Error());
    }
    // The name is written at once; the typed password never is.
    plataforma::ArchivoIni ini(tdm.CfgFile);
    // Reading from disk shows what was really written: the new name "Beto" beside the old password
    // "Clave2", not the typed "Tecleada".
    ASSERT_TRUE(ini.cargar());
    EXPECT_EQ(ini.leerTexto(QStringLiteral("Usuario"), QStringLiteral("Usuario")), QStringLiteral("Beto"));
    EXPECT_EQ(ini.leerTexto(QStringLiteral("Usuario"), QStringLiteral("Contrasena")), QStringLiteral("Clave2"));

    // Escape is sent to the focused box, not to the dialog, so both boxes are tried to make sure
    // that neither keeps the key for itself.
    for (const char *enCaja : {"edUsuario", "edContrasena"}) {
        TfmDlgLogin d(tdm);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        QTest::keyClick(hijo<QLineEdit>(d, enCaja), Qt::Key_Escape);
        EXPECT_EQ(d.result(), QDialog::Rejected);
        EXPECT_FALSE(d.isVisible());
        // The session still held "Beto" from the accepted login, or from the end of the previous
        // round, so an empty name shows that cancelling clears it.
        EXPECT_TRUE(tdm.Sesion.Usuario.isEmpty());
        EXPECT_TRUE(tdm.Sesion.Contrasena.isEmpty());
        tdm.Sesion.Usuario = QStringLiteral("Beto");
    }
}

TEST_F(DialogoLogin, ElInicioAutomaticoArrancaSoloEnLaPrimeraActivacion) {
    for (const bool automatico : {false, true}) {
        TfmDlgLogin d(tdm);
        // Set before show(), because the first activation is what decides whether the timer
        // starts.
        d.InicioAutomatico = automatico;
        auto *temporizador = d.findChild<QTimer *>(QStringLiteral("tmrAutomatico"));
        ASSERT_TRUE(temporizador);
        d.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_EQ(temporizador->isActive(), automatico);
        EXPECT_EQ(temporizador->interval(), 1000);
        EXPECT_TRUE(temporizador->isSingleShot());
        // Stopped by hand so that it cannot expire and accept the dialog while the windows below
        // are being switched.
        temporizador->stop();
        // A second window takes the activation away and hands it back, which gives the dialog a
        // second activation. That one must leave the timer stopped in both rounds.
        QWidget otra;
        otra.show();
        otra.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&otra));
        d.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
        EXPECT_FALSE(temporizador->isActive());
    }
}

TEST_F(DialogoLogin, AlVencerElTemporizadorIniciaSoloConAmbasCajasLlenas) {
    struct Caso {
        const char *usuario, *contrasena;
        bool inicia;
    };
    for (const Caso &c : {Caso{"Ana", "", false}, Caso{"", "Clave2", false}, Caso{"Ana", "Clave2", true}}) {
        TfmDlgLogin d(tdm);
        d.show();
        hijo<QLineEdit>(d, "edUsuario")->setText(QString::fromLatin1(c.usuario));
        hijo<QLineEdit>(d, "edContrasena")->setText(QString::fromLatin1(c.contrasena));
        // Calls the timer's handler directly instead of waiting a second for it.
        d.tmrAutomaticoTimer();
        EXPECT_EQ(d.isVisible(), !c.inicia) << c.usuario << "/" << c.contrasena;
        // Rejected is also the result of a dialog that has not finished, so it is the visibility
        // check above that shows the dialog is still waiting.
        EXPECT_EQ(d.result(), c.inicia ? QDialog::Accepted : QDialog::Rejected);
    }
}

namespace {
// The login loop with the real dialog and its real one-second timer.
class LoginAutomatico : public pruebas::PruebaDeSesion {
protected:
    void SetUp() override {
        PruebaDeSesion::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The 2 and 3 are the company and branch that the session must show after the automatic
        // login.
        crearUsuario(QStringLiteral("Ana"), QStringLiteral("Clave2"), 2, 3);
        tdm.UsuarioF = QStringLiteral("Ana");
        // Runs the dialog's own event loop, without which its timer could not fire. Nobody types
        // in these tests, so the timer is what accepts the dialog.
        alLogin = [](TfmDlgLogin &d) { return d.exec(); };
    }
};
} // namespace

TEST_P(LoginAutomatico, ConCredencialesGuardadasValidasLaSesionAbrePorSiSola) {
    tdm.ContrasenaF = QStringLiteral("Clave2");
    // The argument asks for the automatic login; iniciar in the main window's tests passes false
    // and answers from a queue.
    ASSERT_TRUE(tdm.IniciarSesion(true));
    EXPECT_EQ(dialogosDeLogin, 1);
    EXPECT_EQ(tdm.Sesion.Usuario, QStringLiteral("Ana"));
    EXPECT_EQ(tdm.Sesion.IdCompania, 2);
    EXPECT_EQ(tdm.Sesion.IdSucursal, 3);
    EXPECT_FALSE(tdm.SesionCancelada);
    EXPECT_TRUE(mensajes.mostrados.empty());
}

TEST_P(LoginAutomatico, ConContrasenaGuardadaErroneaTresIntentosSolosYTermina) {
    tdm.ContrasenaF = QStringLiteral("Mala");
    EXPECT_FALSE(tdm.IniciarSesion(true));
    // Every failed attempt opens a new dialog whose timer fires again, so the test lasts about
    // three seconds. After the third the loop gives up without a message and the company stays at
    // 0.
    EXPECT_EQ(dialogosDeLogin, 3);
    EXPECT_TRUE(tdm.SesionCancelada);
    EXPECT_TRUE(mensajes.mostrados.empty());
    EXPECT_EQ(tdm.Sesion.IdCompania, 0);
}

VELMAR_EN_AMBOS_MOTORES(LoginAutomatico);
