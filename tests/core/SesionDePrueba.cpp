/*
 * Prepares a database with two companies and answers the login dialog in place of a user, so that
 * tests can run the real login. SetUp installs a handler that is called whenever a dialog would be
 * executed; it takes the next queued answer, fills in the fields and clicks the button. Tests
 * therefore have to queue their answers, and create their users, before they start the login.
 */
#include "SesionDePrueba.h"

#include "Contrasenas.h"
#include "TfmDlgLogin.h"

#include <QLineEdit>
#include <QPushButton>

namespace velmar::pruebas {

void PruebaDeSesion::SetUp() {
    ConDataModule::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // No session yet: the login loads it.
    tdm.Sesion = Sesion{};
    tdm.CfgFile = trabajo.filePath(QStringLiteral("VelmarCfg"));
    tdm.VersionTexto = QStringLiteral("Versión 5");
    crearCompania(2, QStringLiteral("Comercial Dos"));
    crearSucursal(2, 3, QStringLiteral("Santiago"));
    mensajes.alEjecutar = [this](QDialog &d) -> int {
        auto *login = qobject_cast<TfmDlgLogin *>(&d);
        // Other dialogs go to the test's own handler, or are rejected if it set none; they are not
        // counted as logins.
        if (!login) return alDialogo ? alDialogo(d) : int(QDialog::Rejected);
        ++dialogosDeLogin;
        if (alLogin) return alLogin(*login);
        Respuesta r;
        // With the queue empty the answer stays blank, which presses cancel, so a login that asks
        // again cannot loop forever.
        if (!respuestas.empty()) {
            r = respuestas.front();
            respuestas.pop_front();
        }
        if (r) {
            d.findChild<QLineEdit *>(QStringLiteral("edUsuario"))->setText(r->first);
            d.findChild<QLineEdit *>(QStringLiteral("edContrasena"))->setText(r->second);
            d.findChild<QPushButton *>(QStringLiteral("btnIniciar"))->click();
        } else {
            d.findChild<QPushButton *>(QStringLiteral("btnCancelar"))->click();
        }
        return d.result();
    };
}

// Adds the company together with its currency RD at rate 1, since the company row refers to it.
void PruebaDeSesion::crearCompania(int compania, const QString &nombre) {
    cx().ejecutar(QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre, IdMoneda) VALUES (:c, :n, 'RD')"),
                  {{"c", compania}, {"n", nombre}});
    cx().ejecutar(
        QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (:c, 'RD', "
                       "'Peso', 1)"),
        {{"c", compania}});
}

void PruebaDeSesion::crearSucursal(int compania, int sucursal, const QString &nombre, const QString &moneda) {
    cx().ejecutar(QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre, IdMoneda) VALUES "
                                 "(:c, :s, :n, :m)"),
                  {{"c", compania}, {"s", sucursal}, {"n", nombre}, {"m", moneda}});
}

// Only the hash of the password is stored. With vinculado false the user has a home branch but no
// row in UsuariosDependencias.
void PruebaDeSesion::crearUsuario(const QString &usuario, const QString &contrasena, int compania, int sucursal,
                                  bool vinculado) {
    cx().ejecutar(
        QStringLiteral("INSERT INTO Usuarios (Usuario, Contrasena, UsuarioNombre, IdCompania, IdSucursal, IdRol) "
                       "VALUES (:u, :h, :n, :c, :s, 1)"),
        {{"u", usuario},
         {"h", plataforma::hashContrasena(contrasena)},
         {"n", usuario},
         {"c", compania},
         {"s", sucursal}});
    if (vinculado) vincular(usuario, compania, sucursal);
}

void PruebaDeSesion::vincular(const QString &usuario, int compania, int sucursal) {
    cx().ejecutar(
        QStringLiteral("INSERT INTO UsuariosDependencias (Usuario, IdCompania, IdSucursal) VALUES (:u, :c, :s)"),
        {{"u", usuario}, {"c", compania}, {"s", sucursal}});
}

bool PruebaDeSesion::entrarComoAdmin() {
    // The answer joins the end of the queue, so any left from before are used first.
    respuestas.push_back(std::pair{QStringLiteral("Admin"), QString()});
    return tdm.IniciarSesion(false);
}

void PruebaDeSesion::dejarPasoPendiente() {
    // Removes only the highest version row, leaving the tables as they are: the database then
    // counts as one step behind.
    cx().ejecutar(QStringLiteral("DELETE FROM Version WHERE Version = (SELECT MAX(Version) FROM Version)"));
}

} // namespace velmar::pruebas
