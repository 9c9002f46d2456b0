// Program entry: the data module first (connection, configuration, login), then the main window and
// the command centre.
// "velmar --crear-base ARCHIVO.UDL [--demo]" creates a new database instead; "velmar --help" shows
// the usage. Neither needs a display.
#include "AplicacionVelmar.h"
#include "CreadorBaseDatos.h"
#include "Demostracion.h"
#include "TDM.h"
#include "TfmMain.h"
#include "VentanasCuentas.h"
#include "VentanasDocumentosVenta.h"
#include "VentanasFacturacion.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"
#include "VentanasReportes.h"

#include <QApplication>
#include <cstdio>
#include <cstring>

namespace {
const char uso[] = "Uso: velmar [ARCHIVO_DE_CONFIGURACION]\n"
                   "     velmar --crear-base ARCHIVO.UDL [--demo]\n"
                   "     velmar --help\n"
                   "\n"
                   "Sin opciones abre el programa con la base de datos que nombra Velmar.UDL, en la carpeta del\n"
                   "programa. ARCHIVO_DE_CONFIGURACION es el archivo de configuración de la estación (por omisión\n"
                   "VelmarCfg en la carpeta de configuración del usuario).\n"
                   "\n"
                   "  --crear-base ARCHIVO.UDL  crea la base de datos que nombra el archivo de enlace de datos\n"
                   "  --demo                    con --crear-base, agrega datos de demostración\n"
                   "  --help                    muestra esta ayuda\n";

enum class Orden { Programa, CrearBase, Ayuda, Error };

// Reads the options before any application object exists, so that neither the help nor an
// unknown option needs a display.
Orden leerOrden(int argc, char *argv[]) {
    bool crear = false, demo = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) return Orden::Ayuda;
        if (std::strcmp(argv[i], "--crear-base") == 0)
            crear = true;
        else if (std::strcmp(argv[i], "--demo") == 0)
            demo = true;
        else if (std::strncmp(argv[i], "--", 2) == 0) {
            std::fprintf(stderr, "Opción desconocida: %s\n\n%s", argv[i], uso);
            return Orden::Error;
        }
    }
    if (demo && !crear) {
        std::fprintf(stderr, "--demo solo se usa con --crear-base.\n\n%s", uso);
        return Orden::Error;
    }
    return crear ? Orden::CrearBase : Orden::Programa;
}

int crearBase(const QStringList &args) {
    const int i = args.indexOf(QStringLiteral("--crear-base"));
    const QString udl = args.value(i + 1);
    if (udl.isEmpty() || udl.startsWith(u'-')) {
        std::fprintf(stderr, "%s", uso);
        return 2;
    }
    QString error;
    const velmar::SembrarDemostracion demo =
        args.contains(QStringLiteral("--demo")) ? velmar::SembrarDemostracion(velmar::sembrarDemostracion) : nullptr;
    if (!velmar::crearBaseDatos(udl, demo, &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char *argv[]) {
    switch (leerOrden(argc, argv)) {
    case Orden::Ayuda:
        std::fputs(uso, stdout);
        return 0;
    case Orden::Error:
        return 2;
    case Orden::CrearBase: {
        // No window is shown: it runs without a display.
        QCoreApplication app(argc, argv);
        return crearBase(app.arguments().mid(1));
    }
    case Orden::Programa:
        break;
    }
    velmar::AplicacionVelmar app(argc, argv);
    velmar::cargarTraduccionQt();
    QApplication::setApplicationName(QStringLiteral("Velmar"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmar"));
    const QStringList args = app.arguments().mid(1);

    // Every subsystem's windows are known before the main window opens.
    velmar::RegistroVentanas &registro = velmar::RegistroVentanas::global();
    velmar::registrarVentanasNucleo(registro);
    velmar::registrarVentanasMaestros(registro);
    velmar::registrarVentanasFacturacion(registro);
    velmar::registrarVentanasCuentas(registro);
    velmar::registrarVentanasDocumentosVenta(registro);
    velmar::registrarVentanasInventario(registro);
    velmar::registrarVentanasReportes(registro);

    velmar::TDM tdm;
    if (!tdm.DataModuleCreate(args) && !tdm.SesionCancelada) return 1;
    velmar::TfmMain principal(registro);
    if (tdm.SesionCancelada) {
        // The login was given up: the program ends as the message loop starts.
        QMetaObject::invokeMethod(&app, &QCoreApplication::quit, Qt::QueuedConnection);
        return app.exec();
    }
    principal.dxCentroDeComandoClick();
    principal.show();
    return app.exec();
}
