/*
 * Checks how TDM starts a workstation: a data link file leads to the database, a configuration
 * file is read or created, and a user logs in through a dialog. The Arranque fixture supplies
 * temporary folders, a database and a recorder that keeps the messages and answers the login.
 * DataModuleCreate runs the whole path, and its failures must show one message and leave no
 * session. The encoding tests call CargarConfiguracion and GuardarConfiguracion directly and
 * compare the file byte for byte. Two tests without the fixture cover an exception leaving an
 * event handler and the wait cursor.
 */
#include "ArchivoIni.h"
#include "BaseDePrueba.h"
#include "Impresoras.h"
#include "MensajesDePrueba.h"
#include "TDM.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmar;
using velmar::pruebas::MensajesDePrueba;

namespace {
// Compared as a whole with the message shown, so the CR LF pairs, the one at the end included, are
// part of what the tests demand.
const QString sinBase =
    QStringLiteral("No fue posible accesar a la base de datos.\r\nComuniquese con su administrador.\r\n");
const QString sinPropiedades = QStringLiteral(
    "No fue posible cargar las propiedades para esta aplicación.\r\nComuniquese con su administrador.\r\n");

// googletest builds a new fixture object for each test, so no configuration file, session or
// recorded message passes from one test to the next. Within a test that loops over cases the same
// tdm is reused.
class Arranque : public ::testing::Test {
protected:
    void SetUp() override {
        // The list is read when the source is called, not here, so a test can fill impresoras
        // after SetUp as long as it does so before the start.
        plataforma::fijarFuenteImpresoras([this] { return impresoras; });
        base = pruebas::BaseDePrueba::crear(db::Motor::SQLite, pruebas::Contenido::Completa);
        // A failed assertion leaves SetUp at once, so base is not dereferenced when null, and
        // googletest then skips the test body but still runs TearDown.
        ASSERT_TRUE(base);
        escribirUdl(base->cadenaConexion());
        tdm.CarpetaPrograma = programa.path();
        // The login dialog logs in as "Admin" with its empty password.
        mensajes.alEjecutar = [](QDialog &d) {
            // The fields are found by object name, so renaming a widget in the login dialog breaks
            // this. click() runs the button's handler before it returns, which is why result() can
            // be read straight afterwards.
            d.findChild<QLineEdit *>(QStringLiteral("edUsuario"))->setText(QStringLiteral("Admin"));
            d.findChild<QLineEdit *>(QStringLiteral("edContrasena"))->clear();
            d.findChild<QPushButton *>(QStringLiteral("btnIniciar"))->click();
            return d.result();
        };
    }
    // The source installed in SetUp captures this, so it has to be removed before the fixture is
    // destroyed or a later call would use a dead object.
    void TearDown() override { plataforma::fijarFuenteImpresoras(nullptr); }
    // Writes the bytes as they are, which lets a test store a broken link file. The file is closed
    // when f goes out of scope, so the content is on disk before the next start reads it.
    void escribirUdl(const QByteArray &contenido) {
        QFile f(programa.filePath(QStringLiteral("Velmar.UDL")));
        f.open(QIODevice::WriteOnly | QIODevice::Truncate);
        f.write(contenido);
    }
    // Wraps a connection string in the section header a link file needs, then passes the bytes to
    // the other overload.
    void escribirUdl(const QString &cadena) { escribirUdl("[oledb]\r\n" + cadena.toUtf8() + "\r\n"); }
    // Builds a path without creating anything, so a test that does not write the file first gets
    // the behaviour of a first start.
    QString cfg(const char *nombre = "MiCfg") const { return trabajo.filePath(QString::fromLatin1(nombre)); }

    plataforma::ListaImpresoras impresoras;
    std::unique_ptr<pruebas::BaseDePrueba> base;
    QTemporaryDir programa, trabajo;
    MensajesDePrueba mensajes;
    // Members are destroyed in reverse order, so tdm goes first, while the database, the folders
    // and the message recorder still exist. Keep it declared after them.
    TDM tdm;
};
} // namespace

TEST_F(Arranque, PrimerArranqueEscribeLasCincoSeccionesConSusDieciseisClaves) {
    // The default printer is second in the list on purpose: finding HP in all five slots shows
    // that the default was taken and not the first name.
    impresoras = {{QStringLiteral("Epson"), QStringLiteral("HP")}, QStringLiteral("HP")};
    ASSERT_TRUE(tdm.DataModuleCreate({cfg()}));
    EXPECT_TRUE(mensajes.mostrados.empty());
    EXPECT_EQ(tdm.CfgFile, cfg());
    EXPECT_EQ(tdm.VersionTexto, QStringLiteral("Versión 5"));

    // Opened without text mode so that line ends are compared as stored: a new file uses a bare LF
    // and has a blank line after each section, the last one too.
    QFile f(cfg());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QString esperado = QStringLiteral(
        "[Colores]\nColorConsulta=16311512\nColorModifica=13041663\nColorAgrega=16776701\nColorBusca=16445675\n"
        "ColorBorra=1842431\nColorMantenimientos=16311512\nColorDialogos=14215660\n\n"
        "[Impresoras]\nImpresoraDocumentos=HP\nImpresoraReportes=HP\nImpresoraImpresora1=HP\n"
        "ImpresoraImpresora2=HP\nImpresoraImpresora3=HP\n\n"
        "[Usuario]\nUsuario=Admin\nContrasena=\n\n[Email]\nCaracter=\"\"\n\n[Caja]\nCaja=\n\n");
    EXPECT_EQ(QString::fromUtf8(f.readAll()), esperado);
}

TEST_F(Arranque, ValoresDelArchivoCeroEnColorYUsuarioVacio) {
    {
        // The inner block closes the file, which flushes it before DataModuleCreate opens it.
        QFile f(cfg());
        f.open(QIODevice::WriteOnly);
        f.write("[Colores]\nColorBusca=0\nColorBorra=abc\nColorAgrega=255\n[Usuario]\nUsuario=\nContrasena=clave\n"
                "[Impresoras]\nImpresoraReportes=Laser\n[Caja]\nCaja=CAJA1\n");
    }
    ASSERT_TRUE(tdm.DataModuleCreate({cfg()}));
    // A colour of 0 and one that is not a number both give way to the default, while 255 is kept.
    // An empty Usuario likewise falls back to Admin.
    EXPECT_EQ(tdm.ColorBusca, 16445675);
    EXPECT_EQ(tdm.ColorBorra, 1842431);
    EXPECT_EQ(tdm.ColorAgrega, 255);
    EXPECT_EQ(tdm.UsuarioF, QStringLiteral("Admin"));
    // This comes from the file and not from the login, where the dialog's password field was
    // cleared.
    EXPECT_EQ(tdm.ContrasenaF, QStringLiteral("clave"));
    EXPECT_EQ(tdm.CajaF, QStringLiteral("CAJA1"));
    EXPECT_EQ(tdm.EmailF, QStringLiteral("\"\""));
    // No printers installed: every slot without a stored name is empty.
    EXPECT_EQ(tdm.ImpresoraReportes, QStringLiteral("Laser"));
    for (const QString *p :
         {&tdm.ImpresoraDocumentos, &tdm.ImpresoraImpresora1, &tdm.ImpresoraImpresora2, &tdm.ImpresoraImpresora3})
        EXPECT_EQ(*p, QString());
}

TEST_F(Arranque, ElPrimerArgumentoEligeElArchivoYElPredeterminadoNoSeToca) {
    const QString predeterminado = TDM::RutaConfiguracion({});
    EXPECT_TRUE(predeterminado.endsWith(QStringLiteral("VelmarCfg")));
    // An empty first argument counts as no argument, and the second is not taken in its place.
    EXPECT_EQ(TDM::RutaConfiguracion({QString(), QStringLiteral("x")}), predeterminado);
    // The default file may already exist on the machine running the tests, so its presence is
    // compared before and after instead of being expected to be absent.
    const bool existia = QFile::exists(predeterminado);
    ASSERT_TRUE(tdm.DataModuleCreate({cfg("Otra")}));
    EXPECT_TRUE(QFile::exists(cfg("Otra")));
    EXPECT_EQ(QFile::exists(predeterminado), existia);
}

TEST_F(Arranque, ParametrosDeReporteSonCompaniaSucursalYOchoVacios) {
    tdm.Sesion.IdCompania = 2;
    tdm.Sesion.IdSucursal = 13;
    tdm.CrearParametrosReporte();
    QStringList esperado{QStringLiteral("2"), QStringLiteral("13")};
    // The list has a fixed length of ten: company, branch and eight empty places, so 2 and 13 are
    // followed by eight empty strings.
    for (int i = 0; i < 8; ++i)
        esperado << QString();
    EXPECT_EQ(tdm.ParametrosReporte, esperado);
}

TEST_F(Arranque, SinBaseDeDatosTerminaConElMensajeYSinSesion) {
    // An empty file, a header with no connection string, bytes that are not a link file, and a
    // connection string without its header. Each must end in the same message.
    const QByteArray malos[] = {QByteArray(), "[oledb]\r\n", "\x01\x02 basura", "Provider=Oracle;Data Source=x"};
    for (const QByteArray &contenido : malos) {
        escribirUdl(contenido);
        // The same recorder serves all four rounds, so without clearing it the count of one would
        // fail from the second round on.
        mensajes.mostrados.clear();
        EXPECT_FALSE(tdm.DataModuleCreate({cfg()}));
        ASSERT_EQ(mensajes.mostrados.size(), 1u);
        EXPECT_EQ(mensajes.mostrados[0].texto, sinBase);
        EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Informacion);
        EXPECT_EQ(mensajes.mostrados[0].botones, QMessageBox::StandardButtons(QMessageBox::Abort));
        EXPECT_TRUE(tdm.Sesion.Usuario.isEmpty()); // the login never ran
        // The missing file shows that the database is tried before the configuration is written.
        EXPECT_FALSE(QFile::exists(cfg()));
    }
}

// A missing link file gets its own text, with the full path in it, unlike a link file that exists
// but cannot be used.
TEST_F(Arranque, SinArchivoDeEnlaceDiceQueNoExiste) {
    QFile::remove(programa.filePath(QStringLiteral("Velmar.UDL")));
    EXPECT_FALSE(tdm.DataModuleCreate({cfg()}));
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral("No fue posible accesar a la base de datos.\r\nEl archivo de enlace de datos "
                                         "%1 no existe.\r\nComuniquese con su administrador.\r\n")
                              .arg(programa.filePath(QStringLiteral("Velmar.UDL")))});
    ASSERT_EQ(mensajes.mostrados.size(), 1u);
    EXPECT_EQ(mensajes.mostrados[0].botones, QMessageBox::StandardButtons(QMessageBox::Abort));
    EXPECT_TRUE(tdm.Sesion.Usuario.isEmpty());
    EXPECT_FALSE(QFile::exists(cfg()));
}

TEST_F(Arranque, ArchivoDeConfiguracionIlegibleTerminaConSuMensaje) {
    // A folder in place of the file can be neither read nor written, even by root.
    ASSERT_TRUE(QDir().mkpath(cfg("Carpeta")));
    // The database from SetUp is usable here, so the configuration is what stops the start, and
    // the empty session user shows that this happens before a login is completed.
    EXPECT_FALSE(tdm.DataModuleCreate({cfg("Carpeta")}));
    EXPECT_EQ(mensajes.textos(), QStringList{sinPropiedades});
    EXPECT_TRUE(tdm.Sesion.Usuario.isEmpty());
}

namespace {
// A handler that fails the way a save can fail: with a database error.
class ManejadorQueFalla : public QObject {
public:
    // Throws for the User event alone; other events keep the normal QObject handling.
    bool event(QEvent *e) override {
        if (e->type() == QEvent::User)
            throw db::ErrorBaseDatos(db::ErrorBaseDatos::Clase::Duplicado, QStringLiteral("Este registro ya existe."),
                                     QStringLiteral("UNIQUE constraint failed"));
        return QObject::event(e);
    }
};
} // namespace

TEST(Aplicacion, UnErrorQueEscapaDeUnManejadorSeMuestraYElProgramaSigue) {
    MensajesDePrueba mensajes;
    ManejadorQueFalla objeto;
    QEvent evento(QEvent::User);
    // sendEvent passes through the application object's notify(), so the exception has to be
    // caught there for this call to return false. The test therefore needs the program's
    // application object to exist.
    EXPECT_FALSE(QCoreApplication::sendEvent(&objeto, &evento));
    // The user sees the readable text; the database's own constraint message is not part of it.
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Este registro ya existe.")});
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Error);
}

TEST(Aplicacion, CursorDeEsperaDuranteCadaComandoSinContarAnidados) {
    TDM tdm;
    tdm.VelmarWillExecute();
    ASSERT_NE(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // Start, start, complete must already leave no override cursor. Qt keeps these cursors on a
    // stack, so the nested start must not push a second one, and the completion left over must do
    // no harm.
    tdm.VelmarWillExecute(); // a command inside another one
    tdm.VelmarExecuteComplete();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    tdm.VelmarExecuteComplete();
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

namespace {
// The workstation file as Notepad saves it, in each of its encodings; and a UTF-8 file with its
// mark into which the system's own INI functions wrote Windows-1252 bytes.
enum class Guardado { Utf8, Utf8ConBom, Ansi, Unicode, UnicodeBigEndian, Utf8ConBomYAnsi };

// Turns the text into the exact bytes a file would hold. The UTF-16 cases leave the switch and are
// built by hand, mark first and then two bytes per unit: é, U+00E9, becomes E9 00 in little-endian
// order and 00 E9 in big-endian.
QByteArray codificado(const QString &texto, Guardado como) {
    switch (como) {
    case Guardado::Utf8:
        return texto.toUtf8();
    case Guardado::Utf8ConBom:
        return "\xEF\xBB\xBF" + texto.toUtf8();
    case Guardado::Ansi:
        return texto.toLatin1(); // Windows-1252 for these letters
    case Guardado::Utf8ConBomYAnsi:
        return "\xEF\xBB\xBF" + texto.toLatin1();
    case Guardado::Unicode:
    case Guardado::UnicodeBigEndian:
        break;
    }
    const bool be = como == Guardado::UnicodeBigEndian;
    QByteArray r(be ? "\xFE\xFF" : "\xFF\xFE");
    for (const QChar c : texto) {
        const char alto = char(c.unicode() >> 8), bajo = char(c.unicode() & 0xFF);
        r += be ? alto : bajo, r += be ? bajo : alto;
    }
    return r;
}

// Returns an empty array when the file cannot be opened, so a missing file and an empty one look
// alike to the caller.
QByteArray bytesDe(const QString &ruta) {
    QFile f(ruta);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST_F(Arranque, ElArchivoSeLeeEnSuCodificacionYNoSeReescribeSiNadaCambia) {
    impresoras = {{QStringLiteral("Láser Oficina")}, QStringLiteral("Láser Oficina")};
    // Holds all sixteen keys, so a load has nothing to add. ColorBusca is in hexadecimal and
    // differs from the default: $FAEDEB is 16444907 and the default 16445675, so a value that was
    // not understood would show. ImpresoraReportes names a printer that is not installed and must
    // still be kept.
    const QString texto = QStringLiteral(
        "[Colores]\r\nColorConsulta=16311512\r\nColorModifica=13041663\r\nColorAgrega=16776701\r\n"
        "ColorBusca=$FAEDEB\r\nColorBorra=1842431\r\nColorMantenimientos=16311512\r\nColorDialogos=14215660\r\n\r\n"
        "[Impresoras]\r\n; la térmica es la de la caja\r\nImpresoraDocumentos=Láser Oficina\r\n"
        "ImpresoraReportes=Térmica Caja\r\nImpresoraImpresora1=Láser Oficina\r\nImpresoraImpresora2=Láser "
        "Oficina\r\nImpresoraImpresora3=Láser Oficina\r\n\r\n"
        "; estación de la caja\r\n[Usuario]\r\nUsuario=José Peña\r\nContrasena=\r\n\r\n[Email]\r\nCaracter=\"\"\r\n\r\n"
        "[Caja]\r\nCaja=CAJA1\r\n; nota de la otra\r\n");
    const struct {
        Guardado como;
        const char *nombre;
    } casos[] = {{Guardado::Utf8, "UTF-8"},
                 {Guardado::Utf8ConBom, "UTF-8 con BOM"},
                 {Guardado::Ansi, "Windows-1252"},
                 {Guardado::Unicode, "UTF-16LE con BOM"},
                 {Guardado::UnicodeBigEndian, "UTF-16BE con BOM"},
                 {Guardado::Utf8ConBomYAnsi, "BOM de UTF-8 y bytes de Windows-1252"}};
    // With a note at the top of the file, and with the first section on the first line.
    for (const QString &arriba : {QStringLiteral("; Velmar, estación 2\r\n\r\n"), QString()})
        for (const auto &c : casos) {
            // Both traces are printed with a failure, to tell which of the twelve combinations
            // broke.
            SCOPED_TRACE(c.nombre);
            SCOPED_TRACE(arriba.toStdString());
            const QByteArray escrito = codificado(arriba + texto, c.como);
            {
                QFile f(cfg());
                ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
                f.write(escrito);
            }
            // leido and releido below are the same object as tdm. From the second round on it
            // still holds the CAJA2 of the round before, so reading CAJA1 shows that a load
            // replaces old values.
            TDM &leido = tdm;
            leido.CfgFile = cfg();
            leido.CargarConfiguracion();
            EXPECT_EQ(leido.UsuarioF, QStringLiteral("José Peña"));
            EXPECT_EQ(leido.CajaF, QStringLiteral("CAJA1"));
            EXPECT_EQ(leido.ImpresoraDocumentos, QStringLiteral("Láser Oficina"));
            EXPECT_EQ(leido.ImpresoraReportes, QStringLiteral("Térmica Caja"));
            EXPECT_EQ(leido.ColorBusca, 0xFAEDEB);
            // The bytes are the same after loading, so even the hexadecimal colour was not
            // rewritten in decimal.
            EXPECT_EQ(bytesDe(cfg()), escrito);

            // A change is written in the encoding the file was read in, its mark kept; every other
            // line, notes and blank lines too, stays as it was.
            ConfiguracionEstacion nueva = leido;
            nueva.CajaF = QStringLiteral("CAJA2");
            leido.GuardarConfiguracion(nueva);
            QString cambiado = arriba + texto;
            cambiado.replace(QStringLiteral("Caja=CAJA1"), QStringLiteral("Caja=CAJA2"));
            EXPECT_EQ(bytesDe(cfg()), codificado(cambiado, c.como));
            TDM &releido = tdm;
            releido.CargarConfiguracion();
            EXPECT_EQ(releido.UsuarioF, QStringLiteral("José Peña"));
            EXPECT_EQ(releido.ImpresoraReportes, QStringLiteral("Térmica Caja"));
            EXPECT_EQ(releido.CajaF, QStringLiteral("CAJA2"));
        }
}

TEST_F(Arranque, UnArchivoQueNoSePuedeLeerNoSeReescribe) {
    // UTF-16 with its mark but cut short, UTF-16 without its mark, and UTF-16 holding half of a
    // surrogate pair (no other encoding can write it back).
    const QByteArray casos[] = {QByteArray("\xFF\xFE[\0C\0a\0j\0a\0]\0\r\0\n\0C\0a\0j\0a\0=\0C\0", 25),
                                QByteArray("[\0C\0a\0j\0a\0]\0\r\0\n\0C\0a\0j\0a\0=\0C\0\r\0\n\0", 30),
                                QByteArray("\xFF\xFE[\0C\0a\0j\0a\0]\0\r\0\n\0C\0a\0j\0a\0=\0C\0\x73\xDE\r\0\n\0", 36)};
    // The lengths are given because the literals contain zero bytes, where a plain conversion
    // would stop. The first has 25 bytes: the mark, eleven full units and one byte of the twelfth.
    // The third holds 73 DE, which in little-endian order is the unit DE73, a low surrogate with
    // no high one before it.
    for (const QByteArray &bytes : casos) {
        {
            QFile f(cfg());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
        }
        mensajes.mostrados.clear();
        EXPECT_FALSE(tdm.DataModuleCreate({cfg()}));
        EXPECT_EQ(mensajes.textos(), QStringList{sinPropiedades});
        // Refusing to start is not enough: writing defaults over a file that could not be decoded
        // would lose the user's settings.
        EXPECT_EQ(bytesDe(cfg()), bytes);
    }
}

// A UTF-8 file into which another tool wrote one value in Windows-1252: each line reads in the
// encoding it was written in, with or without the UTF-8 mark; what the start adds or changes keeps
// every other byte, and a second start writes nothing. A section line with a note after its "]" is
// that section.
TEST_F(Arranque, CadaLineaSeLeeEnLaCodificacionEnQueSeEscribio) {
    // The printer's ó is C3 B3, valid UTF-8, while the lone E9 in the user name is not, so one
    // encoding for the whole file would spoil one of the two. The last line has no line end, so
    // anything added after it must first begin a new line.
    const QByteArray cuerpo =
        "[Caja]\r\nCaja=CAJA1\r\n[Impresoras]\r\nImpresoraDocumentos=Impresora de Facturaci\xC3\xB3n"
        "\r\n[Usuario]\r\nUsuario=Jos\xE9";
    const struct {
        QByteArray bytes;
        const char *nombre;
    } casos[] = {{"\xEF\xBB\xBF" + cuerpo, "con la marca de UTF-8"},
                 {cuerpo, "sin marca"},
                 {QByteArray("[Caja] ; la de la entrada\r\nCaja=CAJA1\r\n[Impresoras]\r\nImpresoraDocumentos=Impresora "
                             "de Facturaci\xC3\xB3n\r\n[Usuario]\r\nUsuario=Jos\xC3\xA9"),
                  "nota tras la sección"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        {
            QFile f(cfg());
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(c.bytes);
        }
        tdm.CfgFile = cfg();
        tdm.CargarConfiguracion();
        EXPECT_EQ(tdm.CajaF, QStringLiteral("CAJA1"));
        EXPECT_EQ(tdm.ImpresoraDocumentos, QStringLiteral("Impresora de Facturación"));
        EXPECT_EQ(tdm.UsuarioF, QStringLiteral("José"));
        // The file lacks most keys, so loading may extend it. The result is read back and becomes
        // the reference for the checks that follow.
        const QByteArray completado = bytesDe(cfg());
        // A section line that was not recognised, such as the one with a note after it, would lead
        // to a second [Caja].
        EXPECT_EQ(completado.count("[Caja]"), 1);
        // Every line read is still there, byte for byte and in its order.
        qsizetype desde = 0;
        for (const QByteArray &linea : c.bytes.split('\n')) {
            // Searching from the end of the previous match enforces the order and keeps one
            // stretch of bytes from standing for two lines. Splitting at LF leaves the CR on the
            // line, so that is compared too.
            desde = completado.indexOf(linea, desde);
            EXPECT_GE(desde, 0) << linea.toStdString();
            if (desde < 0) break;
            desde += linea.size();
        }
        tdm.CargarConfiguracion();
        // With the missing keys filled in by the first load, a second one must find nothing to
        // write.
        EXPECT_EQ(bytesDe(cfg()), completado);
        EXPECT_EQ(tdm.ImpresoraDocumentos, QStringLiteral("Impresora de Facturación"));

        // nueva is a separate object holding the configuration part of tdm, so the edit reaches
        // tdm and the file through GuardarConfiguracion.
        ConfiguracionEstacion nueva = tdm;
        nueva.CajaF = QStringLiteral("CAJA2");
        tdm.GuardarConfiguracion(nueva);
        QByteArray esperado = completado;
        // The expected bytes differ in this one value, so a save that converted the whole file to
        // a single encoding would fail here.
        esperado.replace("Caja=CAJA1", "Caja=CAJA2");
        EXPECT_EQ(bytesDe(cfg()), esperado);
        tdm.CargarConfiguracion();
        EXPECT_EQ(tdm.CajaF, QStringLiteral("CAJA2"));
        EXPECT_EQ(tdm.UsuarioF, QStringLiteral("José"));
    }
}
