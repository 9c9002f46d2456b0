/*
 * Brings the program up and keeps its connection and workstation settings. DataModuleCreate opens
 * the database from the data-link file, loads the configuration, runs the login and fills the
 * report parameters; the first step that fails ends the sequence with false. Configuration is
 * gathered in a separate struct and passes through GuardarConfiguracion, so the file is written
 * before the values take effect. Schema updates and scripts run over the same connection, which
 * must have been opened first.
 */
#include "TDM.h"

#include "Actualizador.h"
#include "ArchivoIni.h"
#include "Impresoras.h"
#include "Mensajes.h"
#include "TfmDlgProcesando.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QStandardPaths>
#include <stdexcept>

namespace velmar {

namespace {
// Gives a reference to the pointer itself, so the constructor and destructor can change which
// instance is registered. It owns nothing.
TDM *&unico() {
    static TDM *t = nullptr;
    return t;
}

// Ties a file key to its field by member pointer. Loading and saving both walk the table below, so
// a colour without a row there is neither read nor written.
struct Color {
    const char *clave;
    int ConfiguracionEstacion::*campo;
    int defecto;
};
const Color colores[] = {
    {"ColorConsulta", &TDM::ColorConsulta, 16311512}, {"ColorModifica", &TDM::ColorModifica, 13041663},
    {"ColorAgrega", &TDM::ColorAgrega, 16776701},     {"ColorBusca", &TDM::ColorBusca, 16445675},
    {"ColorBorra", &TDM::ColorBorra, 1842431},        {"ColorMantenimientos", &TDM::ColorMantenimientos, 16311512},
    {"ColorDialogos", &TDM::ColorDialogos, 14215660},
};

struct Impresora {
    const char *clave;
    QString ConfiguracionEstacion::*campo;
};
const Impresora impresoras[] = {
    {"ImpresoraDocumentos", &TDM::ImpresoraDocumentos}, {"ImpresoraReportes", &TDM::ImpresoraReportes},
    {"ImpresoraImpresora1", &TDM::ImpresoraImpresora1}, {"ImpresoraImpresora2", &TDM::ImpresoraImpresora2},
    {"ImpresoraImpresora3", &TDM::ImpresoraImpresora3},
};

// Two quote characters, not an empty text; the same value EmailF has by default.
const QString dosComillas = QStringLiteral("\"\"");
} // namespace

TDM::TDM(QObject *parent) : QObject(parent) {
    unico() = this;
    // applicationDirPath needs an application object. Without one the folder stays empty, and
    // Velmar.UDL is then looked for relative to the current directory.
    if (QCoreApplication::instance()) CarpetaPrograma = QCoreApplication::applicationDirPath();
}

TDM::~TDM() {
    // An older instance destroyed after a newer one was created must not unregister the newer one.
    if (unico() == this) unico() = nullptr;
}

TDM &TDM::instance() {
    // Checked in debug builds only, so a TDM must exist before the first call.
    Q_ASSERT(unico());
    return *unico();
}

db::Conexion &TDM::Velmar() {
    if (!conexion_) throw std::logic_error("sin conexión");
    return *conexion_;
}

QString TDM::RutaConfiguracion(const QStringList &argumentos) {
    if (!argumentos.isEmpty() && !argumentos.first().isEmpty()) return argumentos.first();
#ifdef Q_OS_WIN
    return QStringLiteral("C:\\VelmarCfg");
#else
    const QString carpeta = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    return QDir(carpeta).filePath(QStringLiteral("VelmarCfg"));
#endif
}

bool TDM::Conectar() { return Conectar(QDir(CarpetaPrograma).filePath(QStringLiteral("Velmar.UDL"))); }

bool TDM::Conectar(const QString &ruta) {
    const auto datos = db::leerArchivoUdl(ruta);
    if (!datos) return false;
    // Built and opened as a local object: when reading the link file or opening fails, conexion_
    // has not been touched.
    auto c = std::make_unique<db::Conexion>(*datos);
    c->antesDeEjecutar = [this] { VelmarWillExecute(); };
    c->despuesDeEjecutar = [this] { VelmarExecuteComplete(); };
    c->alComenzar = [this] { VelmarBeginTransComplete(); };
    c->alConfirmar = [this] { VelmarCommitTransComplete(); };
    c->alDeshacer = [this] { VelmarRollbackTransComplete(); };
    if (!c->abrir()) return false;
    // Destroys the previous connection, so a reference obtained earlier from Velmar() must not be
    // used after this.
    conexion_ = std::move(c);
    OlvidarTasas(); // another database may hold other rates
    return true;
}

void TDM::VelmarWillExecute() {
    // Programs without a graphical application have no cursor to change. A cursor already
    // overridden is left alone, so nested commands do not stack a second one.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()) && !QGuiApplication::overrideCursor())
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void TDM::VelmarExecuteComplete() {
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance())) return;
    // Empties the whole stack, so a wait cursor that a caller set around several commands also
    // ends with the first of them.
    while (QGuiApplication::overrideCursor())
        QGuiApplication::restoreOverrideCursor();
}

bool TDM::DataModuleCreate(const QStringList &argumentos) {
    VersionTexto = QStringLiteral("Versión 5");
    ProductosSeleccionados = false;

    const QString udl = QDir(CarpetaPrograma).filePath(QStringLiteral("Velmar.UDL"));
    // Conectar gives the same false for every failure; checking first lets a missing file have its
    // own message with the path.
    if (!QFileInfo::exists(udl)) {
        Mensajes::informacionAbortar(
            QStringLiteral("No fue posible accesar a la base de datos.\r\nEl archivo de enlace de "
                           "datos %1 no existe.\r\nComuniquese con su administrador.\r\n")
                .arg(QDir::toNativeSeparators(udl)));
        return false;
    }
    if (!Conectar()) {
        Mensajes::informacionAbortar(
            QStringLiteral("No fue posible accesar a la base de datos.\r\nComuniquese con su administrador.\r\n"));
        return false;
    }
    try {
        CfgFile = RutaConfiguracion(argumentos);
        CargarConfiguracion();
    } catch (const std::exception &) {
        Mensajes::informacionAbortar(QStringLiteral(
            "No fue posible cargar las propiedades para esta aplicación.\r\nComuniquese con su administrador.\r\n"));
        return false;
    }
    try {
        // False means the login was given up and any message was already shown, so none is added
        // here.
        if (!IniciarSesion(true)) return false;
    } catch (const std::exception &) {
        Mensajes::informacionAbortar(
            QStringLiteral("No fue posible iniciar la sesión.\r\nComuniquese con su administrador.\r\n"));
        return false;
    }
    // Needs the company and branch that the login has just loaded.
    CrearParametrosReporte();
    return true;
}

// Starts from the struct's defaults and ends by saving, so the values filled in here are written
// to the file too. Loading can therefore also fail because the file cannot be written.
void TDM::CargarConfiguracion() {
    plataforma::ArchivoIni ini(CfgFile);
    if (!ini.cargar()) throw std::runtime_error("configuración ilegible");
    ConfiguracionEstacion leida;
    for (const Color &c : colores) {
        const int v = ini.leerEntero(QStringLiteral("Colores"), QLatin1String(c.clave), c.defecto);
        // A stored 0 counts as not set: ColorBorra=0 loads as 1842431. A colour of 0 therefore
        // lasts only until the next load.
        leida.*c.campo = v == 0 ? c.defecto : v;
    }
    const auto lista = plataforma::impresorasInstaladas();
    // With no printer installed the default is an empty name, whatever the list reports as its
    // default.
    const QString predeterminada = lista.nombres.isEmpty() ? QString() : lista.predeterminada;
    for (const Impresora &i : impresoras)
        leida.*i.campo = ini.leerTexto(QStringLiteral("Impresoras"), QLatin1String(i.clave), predeterminada);
    leida.UsuarioF = ini.leerTexto(QStringLiteral("Usuario"), QStringLiteral("Usuario"));
    if (leida.UsuarioF.isEmpty()) leida.UsuarioF = QStringLiteral("Admin");
    leida.ContrasenaF = ini.leerTexto(QStringLiteral("Usuario"), QStringLiteral("Contrasena"));
    leida.EmailF = ini.leerTexto(QStringLiteral("Email"), QStringLiteral("Caracter"));
    if (leida.EmailF.isEmpty()) leida.EmailF = dosComillas;
    leida.CajaF = ini.leerTexto(QStringLiteral("Caja"), QStringLiteral("Caja"));
    GuardarConfiguracion(leida);
}

void TDM::GuardarConfiguracion(const ConfiguracionEstacion &nueva) {
    plataforma::ArchivoIni ini(CfgFile);
    // The file is read again before the values are set, so modificado() tells whether they differ
    // from its present content.
    if (!ini.cargar()) throw std::runtime_error("configuración ilegible");
    for (const Color &c : colores)
        ini.escribirEntero(QStringLiteral("Colores"), QLatin1String(c.clave), nueva.*c.campo);
    for (const Impresora &i : impresoras)
        ini.escribirTexto(QStringLiteral("Impresoras"), QLatin1String(i.clave), nueva.*i.campo);
    ini.escribirTexto(QStringLiteral("Usuario"), QStringLiteral("Usuario"), nueva.UsuarioF);
    ini.escribirTexto(QStringLiteral("Usuario"), QStringLiteral("Contrasena"), nueva.ContrasenaF);
    ini.escribirTexto(QStringLiteral("Email"), QStringLiteral("Caracter"), nueva.EmailF);
    ini.escribirTexto(QStringLiteral("Caja"), QStringLiteral("Caja"), nueva.CajaF);
    // A file that already holds every value is left as it is, byte for byte.
    const QString carpeta = QFileInfo(CfgFile).absolutePath();
    // An unchanged file skips both the folder and the write, so a read-only file that is already
    // complete does not fail.
    if (ini.modificado() && (!QDir().mkpath(carpeta) || !ini.guardar()))
        throw std::runtime_error("configuración no escribible");
    // Only what the file now holds is in effect.
    static_cast<ConfiguracionEstacion &>(*this) = nueva;
    // The assignment above copies only the configuration part; this call carries the box into a
    // point-of-sale session as well.
    setCajaF(nueva.CajaF);
}

bool guardarConfiguracion(TDM &tdm, const ConfiguracionEstacion &nueva) {
    try {
        tdm.GuardarConfiguracion(nueva);
        // Only runtime_error, which covers an unreadable or unwritable file, becomes a message and
        // false; unrelated exceptions reach the caller.
        return true;
    } catch (const std::runtime_error &) {
        Mensajes::error(QStringLiteral("No fue posible guardar las propiedades para esta aplicación.\r\n"
                                       "Comuniquese con su administrador.\r\n"));
        return false;
    }
}

void TDM::CrearParametrosReporte() {
    ParametrosReporte = QStringList{QString::number(Sesion.IdCompania), QString::number(Sesion.IdSucursal)};
    // Pads the list to indexes 0 to 9 before index 3 is assigned, because writing past the end of
    // a QStringList is not allowed. The result is company, branch, an empty text, the branch's
    // name and six empty texts.
    while (ParametrosReporte.size() < 10)
        ParametrosReporte.append(QString());
    // The branch's name, for the report rows that print it.
    ParametrosReporte[3] = Sesion.SucursalNombre;
}

void TDM::ActualizarEstructura() {
    // Declared before the callbacks that capture it by reference, and it outlives the run. If the
    // update throws, its destructor still removes the progress window.
    std::unique_ptr<TfmDlgProcesando> progreso;
    db::Actualizador::Interaccion interaccion;
    interaccion.confirmar = [](const QString &t) { return Mensajes::confirmar(t); };
    interaccion.informar = [](const QString &t) { Mensajes::informacion(t); };
    interaccion.error = [](const QString &t) { Mensajes::error(t); };
    interaccion.mostrarProgreso = [&] {
        progreso = std::make_unique<TfmDlgProcesando>();
        progreso->Mostrar();
    };
    interaccion.ocultarProgreso = [&] { progreso.reset(); };
    db::Actualizador(Velmar(), interaccion).ejecutar();
}

void TDM::EjecutarScript(const QString &script) {
    // Batches run in order with no transaction opened here. If one throws, the later ones do not
    // run, and the earlier ones stay done unless the caller's own transaction undoes them.
    for (const QString &lote : db::lotesDeScript(script))
        Velmar().ejecutar(lote);
}

} // namespace velmar
