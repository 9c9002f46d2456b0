/*
 * Opens, restarts and abandons sessions by feeding scripted answers to the login dialog, then
 * compares tdm.Sesion and the recorded messages with what was stored. The rows are written through
 * cx() before the login, because the login reads them. The fixture's respuestas, dialogosDeLogin
 * and mensajes outlive a single login, so tests that loop over cases refill or reset the ones they
 * check. Where an upgrade step is left pending, its question marks that the schema upgrade was
 * reached after a dialog.
 */
#include "Actualizador.h"
#include "Diccionario.h"
#include "SesionDePrueba.h"
#include "TfmDlgLogin.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <functional>

#include <gtest/gtest.h>

using namespace velmar;
using velmar::pruebas::PruebaDeSesion;

namespace {
// Expected when the user and password are accepted but no company and branch can be opened for
// that user.
const QString sinSesion = QStringLiteral("No fue posible iniciar la sesión.");

// The engine comes from the test parameter, so the SQL written in these tests has to be valid on
// both databases.
class InicioDeSesion : public PruebaDeSesion {
protected:
    // The expected message list after n login dialogs with a pending step: one upgrade question
    // for each dialog. Comparing the whole list also proves that no other message appeared.
    QStringList preguntas(int n) const { return QStringList(n, db::Actualizador::preguntaPermitir); }
};
} // namespace

// Ana's own pair is 2/3. A first login must open that pair, while a restart must keep whatever
// pair the session holds at that moment.
TEST_P(InicioDeSesion, AbreLaCompaniaYSucursalDelUsuarioYReiniciarConservaLasActuales) {
    // The branch is about to use US. A branch whose currency has no row in Monedas for its company
    // opens no session, as the Beto case further down shows.
    cx().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, TasaActual) VALUES (2, 'US', 60)"));
    cx().ejecutar(QStringLiteral("UPDATE Companias SET CompaniaPrefijo = 'CD', UsarTrans = 1, ncf_Serie = 'A', IdCaja "
                                 "= 'C1' WHERE IdCompania = 2"));
    // Values differ from the company's on purpose: US against RD and box B3 against C1, so a field
    // filled from the wrong table is noticed. With EsPuntoDeVenta at 0 the workstation's box plays
    // no part.
    cx().ejecutar(
        QStringLiteral("UPDATE Sucursales SET SucursalNC = 'STI', IdMoneda = 'US', pctImpuestoDeVenta = 18.5, "
                       "DecimalesEnValores = 3, EsPuntoDeVenta = 0, IdCaja = 'B3', IdPais = 7 "
                       "WHERE IdCompania = 2 AND IdSucursal = 3"));
    crearUsuario(QStringLiteral("Ana"), QStringLiteral("Clave2"), 2, 3);
    // A second linked pair: the first login must still choose 2/3, and the restart below needs 1/1
    // to be open to Ana.
    vincular(QStringLiteral("Ana"), 1, 1);
    cx().ejecutar(
        QStringLiteral("UPDATE Usuarios SET Email = 'ana@velmar.do', IdVendedor = 'V01', IdVentanaDeInicio = 4, "
                       "UsarOutlook = 1 WHERE Usuario = 'Ana'"));
    // Set beforehand so that the later check proves the login clears it.
    tdm.FiltroCreado = true;
    // Blanks around both the name and the password are dropped: the login succeeds and the session
    // holds "Ana" and "Clave2".
    respuestas = {std::pair{QStringLiteral(" Ana "), QStringLiteral(" Clave2 ")}};

    ASSERT_TRUE(tdm.IniciarSesion(false));
    // A reference, not a copy, so the checks after each restart read the new session.
    const Sesion &s = tdm.Sesion;
    EXPECT_EQ(s.Usuario, QStringLiteral("Ana"));
    EXPECT_EQ(s.Contrasena, QStringLiteral("Clave2"));
    EXPECT_EQ(s.IdCompania, 2);
    EXPECT_EQ(s.IdSucursal, 3);
    EXPECT_EQ(s.CompaniaNombre, QStringLiteral("Comercial Dos"));
    EXPECT_EQ(s.CompaniaPrefijo, QStringLiteral("CD"));
    EXPECT_EQ(s.SucursalNombre, QStringLiteral("Santiago"));
    EXPECT_EQ(s.SucursalNC, QStringLiteral("STI"));
    EXPECT_EQ(s.IdCMoneda, QStringLiteral("RD"));
    EXPECT_EQ(s.IdSMoneda, QStringLiteral("US"));
    EXPECT_EQ(s.pctImpuestoDeVenta, *Dinero::desdeTexto(QStringLiteral("18.5")));
    EXPECT_EQ(s.DecimalesEnValores, 3);
    EXPECT_EQ(s.IdSPais, 7);
    EXPECT_TRUE(s.UsarTrans);
    EXPECT_EQ(s.ncf_Serie, QStringLiteral("A"));
    EXPECT_EQ(s.EmailDeUsuario, QStringLiteral("ana@velmar.do"));
    EXPECT_EQ(s.UsuarioVendedor, QStringLiteral("V01"));
    EXPECT_EQ(s.IdVentanaDeInicio, 4);
    EXPECT_EQ(s.IdRol, 1);
    EXPECT_TRUE(s.UsarOutlook);
    EXPECT_EQ(s.CCaja, QStringLiteral("C1"));
    EXPECT_EQ(s.SCaja, QStringLiteral("B3"));
    // Ana has no box of her own, so the branch's B3 comes ahead of the company's C1.
    EXPECT_EQ(s.IdCaja, QStringLiteral("B3"));
    EXPECT_FALSE(tdm.FiltroCreado);
    EXPECT_FALSE(tdm.SesionCancelada);
    EXPECT_TRUE(mensajes.mostrados.empty());

    // Whoever passes the dialog becomes the session user; company and branch stay.
    tdm.Sesion.IdCompania = 1;
    tdm.Sesion.IdSucursal = 1;
    respuestas = {std::pair{QStringLiteral("Admin"), QString()}};
    ASSERT_TRUE(tdm.ReiniciarSesion(false));
    EXPECT_EQ(s.Usuario, QStringLiteral("Admin"));
    EXPECT_EQ(s.CompaniaNombre, QStringLiteral("Mi Compañía"));
    // Ana's own pair is 2/3, yet the session stays on 1/1, so a restart takes the pair from the
    // session and not from her user row.
    respuestas = {std::pair{QStringLiteral("Ana"), QStringLiteral("Clave2")}};
    ASSERT_TRUE(tdm.ReiniciarSesion(false));
    EXPECT_EQ(s.Usuario, QStringLiteral("Ana"));
    EXPECT_EQ(s.IdCompania, 1);
    EXPECT_EQ(s.IdSucursal, 1);
    EXPECT_EQ(s.SucursalNombre, QStringLiteral("Principal"));
    // One dialog for the first login and one for each of the two restarts; none of them needed a
    // second try.
    EXPECT_EQ(dialogosDeLogin, 3);
    EXPECT_TRUE(mensajes.mostrados.empty());
}

// The session's box depends on the kind of branch, then on an order of precedence among user,
// branch and company.
TEST_P(InicioDeSesion, CajaDeLaSesion) {
    struct Caso {
        bool puntoDeVenta;
        const char *cajaF, *usuario, *sucursal, *compania, *esperada;
    };
    // On a point of sale the workstation's box decides even when empty: the first case gives ""
    // although U1, B2 and C1 exist. Elsewhere the workstation's box is ignored and the first one
    // filled in wins, in the order user, branch, company: W1 with no user box gives B2, and with
    // no branch box either, C1.
    const Caso casos[] = {
        {true, "", "U1", "B2", "C1", ""},    {true, "W1", "U1", "B2", "C1", "W1"}, {false, "W1", "", "B2", "C1", "B2"},
        {false, "", "U1", "B2", "C1", "U1"}, {false, "", "", "", "C1", "C1"},
    };
    cx().ejecutar(QStringLiteral("INSERT INTO Cajas (IdCompania, IdSucursal, IdCaja) VALUES (1, 1, 'U1')"));
    for (const Caso &c : casos) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(c.puntoDeVenta)
                         .arg(QLatin1String(c.cajaF), QLatin1String(c.usuario))
                         .toStdString());
        cx().ejecutar(
            QStringLiteral(
                "UPDATE Sucursales SET EsPuntoDeVenta = :p, IdCaja = :s WHERE IdCompania = 1 AND IdSucursal = 1"),
            {{"p", int(c.puntoDeVenta)}, {"s", QString::fromLatin1(c.sucursal)}});
        cx().ejecutar(QStringLiteral("UPDATE Companias SET IdCaja = :c WHERE IdCompania = 1"), {{"c", c.compania}});
        // Removes the row left by the previous case; otherwise U1 would still win in the last
        // case, which expects C1.
        cx().ejecutar(QStringLiteral("DELETE FROM UsuariosCajas"));
        // An empty name means no row at all, not a row with an empty box.
        if (*c.usuario)
            cx().ejecutar(QStringLiteral("INSERT INTO UsuariosCajas (Usuario, IdCompania, IdSucursal, IdCaja) VALUES "
                                         "('Admin', 1, 1, :u)"),
                          {{"u", c.usuario}});
        // Set before the login, which copies it into the session when the branch is a point of
        // sale.
        tdm.setCajaF(QString::fromLatin1(c.cajaF));
        respuestas = {std::pair{QStringLiteral("Admin"), QString()}};
        ASSERT_TRUE(tdm.IniciarSesion(false));
        EXPECT_EQ(tdm.Sesion.IdCaja, QLatin1String(c.esperada));
        // A later change of the workstation's box follows only on a point of sale.
        tdm.setCajaF(QStringLiteral("W9"));
        EXPECT_EQ(tdm.Sesion.IdCaja, c.puntoDeVenta ? QStringLiteral("W9") : QString::fromLatin1(c.esperada));
    }
}

// The credentials are right in these cases, so the failure comes after the dialog and is reported
// once, without another try.
TEST_P(InicioDeSesion, SinUnaFilaDeSesionMuestraElMensajeYTermina) {
    crearCompania(4, QStringLiteral("Cuatro"));
    crearSucursal(4, 5, QStringLiteral("Sin moneda"), QStringLiteral("EU"));
    crearUsuario(QStringLiteral("Ana"), QStringLiteral("Clave2"), 2, 3, false); // not linked to its own branch
    crearUsuario(QStringLiteral("Beto"), QStringLiteral("Clave3"), 4, 5);       // branch currency not in Monedas
    struct Caso {
        const char *usuario, *contrasena;
        bool reiniciar;
    };
    // The last case goes through the restart: the current pair 2/3 is not linked to Beto and his
    // own 4/5 lacks its currency, so neither can give a session.
    const Caso casos[] = {{"Ana", "Clave2", false}, {"Beto", "Clave3", false}, {"Beto", "Clave3", true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.usuario);
        mensajes.mostrados.clear();
        // Starts from a blank session, so that an empty company name at the end is not affected by
        // an earlier case.
        tdm.Sesion = Sesion{};
        tdm.Sesion.IdCompania = 2; // Beto is not linked to 2/3: the current pair is not his
        tdm.Sesion.IdSucursal = 3;
        respuestas = {std::pair{QString::fromLatin1(c.usuario), QString::fromLatin1(c.contrasena)}};
        EXPECT_FALSE(c.reiniciar ? tdm.ReiniciarSesion(false) : tdm.IniciarSesion(false));
        EXPECT_TRUE(tdm.SesionCancelada);
        // Fatal on purpose: the lines below index the first message.
        ASSERT_EQ(mensajes.mostrados.size(), 1u);
        EXPECT_EQ(mensajes.mostrados[0].texto, sinSesion);
        EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Error);
        EXPECT_EQ(mensajes.mostrados[0].botones, QMessageBox::StandardButtons(QMessageBox::Ok));
        EXPECT_TRUE(tdm.Sesion.CompaniaNombre.isEmpty());
    }
}

// Three failures use up the attempts of one call. The user gets no error message, only the upgrade
// question after each dialog.
TEST_P(InicioDeSesion, TresIntentosFallidosTerminanSinMensajeYCadaDialogoVaSeguidoDeLaActualizacion) {
    crearUsuario(QStringLiteral("Ana"), QStringLiteral("Clave2"), 2, 3);
    // A password stored as typed text is never compared as text.
    cx().ejecutar(
        QStringLiteral("INSERT INTO Usuarios (Usuario, Contrasena, UsuarioNombre, IdCompania, IdSucursal, IdRol) "
                       "VALUES ('Viejo', 'Clave2', 'Viejo', 2, 3, 1)"));
    vincular(QStringLiteral("Viejo"), 2, 3);
    dejarPasoPendiente();
    // In order: a password differing only in case, quotes in the password, quotes in both fields,
    // a comment mark in the name, an unknown user, and the right text against a password stored
    // unhashed.
    const std::pair<const char *, const char *> malas[] = {
        {"Ana", "clave2"}, {"Ana", "' or '1'='1"}, {"' or '1'='1", "' or '1'='1"},
        {"Ana' --", "x"},  {"Nadie", "Clave2"},    {"Viejo", "Clave2"},
    };
    const Respuesta buena = std::pair{QStringLiteral("Ana"), QStringLiteral("Clave2")};
    for (const auto &[usuario, contrasena] : malas) {
        SCOPED_TRACE(usuario);
        const Respuesta mala = std::pair{QString::fromLatin1(usuario), QString::fromLatin1(contrasena)};
        mensajes.mostrados.clear();
        dialogosDeLogin = 0;
        // The fourth answer is valid and must stay unused: a fourth dialog would open the session
        // and break the checks below.
        respuestas = {mala, mala, mala, buena};
        EXPECT_FALSE(tdm.IniciarSesion(false));
        EXPECT_TRUE(tdm.SesionCancelada);
        EXPECT_EQ(dialogosDeLogin, 3);
        EXPECT_EQ(mensajes.textos(), preguntas(3));
        // Zero is the value of a session that was never filled; a failed login leaves it so.
        EXPECT_EQ(tdm.Sesion.IdCompania, 0);
    }
    // Two failures bring the dialog back; the third try may still succeed.
    mensajes.mostrados.clear();
    dialogosDeLogin = 0;
    const Respuesta mala = std::pair{QStringLiteral("Ana"), QStringLiteral("x")};
    // Attempts are counted afresh in each call: the loop above already failed 18 times, six cases
    // of three, and the third try here is still accepted.
    respuestas = {mala, mala, buena};
    EXPECT_TRUE(tdm.IniciarSesion(false));
    EXPECT_FALSE(tdm.SesionCancelada);
    EXPECT_EQ(dialogosDeLogin, 3);
    EXPECT_EQ(mensajes.textos(), preguntas(3));
    EXPECT_EQ(tdm.Sesion.IdCompania, 2);
}

// Giving up is not a failed attempt: it ends the login at the first dialog, but the upgrade still
// gets its turn.
TEST_P(InicioDeSesion, CancelarONombreVacioTerminanTrasLaActualizacion) {
    dejarPasoPendiente();
    // No answer presses "Cancelar". An empty name and one made of blanks count the same, whatever
    // the password holds.
    const Respuesta casos[] = {std::nullopt, std::pair{QString(), QStringLiteral("x")},
                               std::pair{QStringLiteral("   "), QString()}};
    for (const Respuesta &r : casos) {
        mensajes.mostrados.clear();
        dialogosDeLogin = 0;
        // The valid second answer would open a session if the dialog came back, so the failure
        // below also proves that it did not.
        respuestas = {r, std::pair{QStringLiteral("Admin"), QString()}};
        EXPECT_FALSE(tdm.IniciarSesion(false));
        EXPECT_TRUE(tdm.SesionCancelada);
        EXPECT_EQ(dialogosDeLogin, 1);
        EXPECT_EQ(mensajes.textos(), preguntas(1));
        EXPECT_TRUE(tdm.Sesion.Usuario.isEmpty());
    }
}

// Checks first the form of the stored passwords, then that no text column of the dictionary's
// tables holds the typed one.
TEST_P(InicioDeSesion, NingunaContrasenaQuedaEnTextoEnLaBase) {
    crearUsuario(QStringLiteral("Ana"), QStringLiteral("Clave-Secreta-2"), 2, 3);
    respuestas = {std::pair{QStringLiteral("Ana"), QStringLiteral("Clave-Secreta-2")}};
    ASSERT_TRUE(tdm.IniciarSesion(false));

    QSqlQuery q = cx().ejecutar(QStringLiteral("SELECT Usuario, Contrasena FROM Usuarios ORDER BY Usuario"));
    int usuarios = 0;
    while (q.next()) {
        ++usuarios;
        // Admin's empty password must be stored as a hash too, not as an empty string.
        EXPECT_TRUE(q.value(1).toString().startsWith(QStringLiteral("$argon2id$")))
            << q.value(0).toString().toStdString();
    }
    EXPECT_EQ(usuarios, 2); // Admin and Ana
    // Walking the dictionary means that a table or text column added to it later is checked
    // without touching this test.
    for (const db::Tabla &t : db::Diccionario::sistema().tablas) {
        QStringList condiciones;
        db::Parametros parametros;
        for (const db::Columna &c : t.columnas)
            if (c.tipo == db::TipoColumna::Texto || c.tipo == db::TipoColumna::Memo) {
                // Numbered by the conditions gathered so far, so it must be read before the new
                // one is appended: the first text column gets p0, the second p1.
                const QString p = QStringLiteral("p%1").arg(condiciones.size());
                condiciones << c.nombre + QStringLiteral(" LIKE :") + p;
                // Looks for the middle of the password, so it is found even inside a longer text.
                parametros.emplace_back(p, QStringLiteral("%Secreta%"));
            }
        // Without text columns the WHERE would be empty and the statement invalid.
        if (condiciones.isEmpty()) continue;
        const QString sql =
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2").arg(t.nombre, condiciones.join(QStringLiteral(" OR ")));
        EXPECT_EQ(cx().valor(sql, parametros).toInt(), 0) << t.nombre.toStdString();
    }
}

// No answer is scripted here; the startup must report failure after a single dialog instead of
// going on without a session.
TEST_P(InicioDeSesion, UnLoginAbandonadoAlArrancarTerminaElArranque) {
    dejarPasoPendiente();
    EXPECT_FALSE(tdm.DataModuleCreate({trabajo.filePath(QStringLiteral("Cfg"))}));
    EXPECT_TRUE(tdm.SesionCancelada);
    EXPECT_EQ(dialogosDeLogin, 1);
    EXPECT_EQ(mensajes.textos(), preguntas(1));
    EXPECT_TRUE(tdm.ParametrosReporte.isEmpty());
}

// Unlike a rejected login, an error raised while the dialog is working ends the startup with one
// message that offers only Abort.
TEST_P(InicioDeSesion, UnErrorDentroDelLoginAlArrancarMuestraSuMensajeYTermina) {
    const QString cfg = trabajo.filePath(QStringLiteral("Cfg"));
    // The login fails after the name is typed: the file cannot be written, or the database fails.
    const std::function<void()> fallas[] = {
        [&] {
            // The file must go first, since mkpath cannot make a directory where a file of that
            // name stands. With a directory in its place, the file cannot be opened for writing.
            QFile::remove(cfg);
            QDir().mkpath(cfg);
        },
        [&] { cx().ejecutar(QStringLiteral("DROP TABLE UsuariosCajas")); },
    };
    for (const auto &fallar : fallas) {
        mensajes.mostrados.clear();
        // Breaks things only once the dialog exists, so the startup steps before it run
        // undisturbed and the error arises inside the login.
        alLogin = [&](TfmDlgLogin &d) {
            fallar();
            d.findChild<QLineEdit *>(QStringLiteral("edUsuario"))->setText(QStringLiteral("Admin"));
            d.findChild<QPushButton *>(QStringLiteral("btnIniciar"))->click();
            // The dialog is not run with exec() here, so its result is handed back as exec() would
            // have done.
            return d.result();
        };
        EXPECT_FALSE(tdm.DataModuleCreate({cfg}));
        ASSERT_EQ(mensajes.mostrados.size(), 1u);
        EXPECT_EQ(mensajes.mostrados[0].texto,
                  QStringLiteral("No fue posible iniciar la sesión.\r\nComuniquese con su administrador.\r\n"));
        EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Informacion);
        EXPECT_EQ(mensajes.mostrados[0].botones, QMessageBox::StandardButtons(QMessageBox::Abort));
        EXPECT_TRUE(tdm.Sesion.CompaniaNombre.isEmpty());
        EXPECT_TRUE(tdm.ParametrosReporte.isEmpty());
        // Removes the directory made by the first failure, so that the second case fails because
        // of the missing table alone.
        QDir(cfg).removeRecursively();
    }
}

// Without this the TEST_P cases above would have no parameters to run with.
VELMAR_EN_AMBOS_MOTORES(InicioDeSesion);
