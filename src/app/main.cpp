// Program entry: the data module first (connection, configuration, login), then the main window and
// the command centre.
// "velmar --crear-base ARCHIVO.UDL [--demo]" creates a new database instead.
#include "AplicacionVelmar.h"
#include "CreadorBaseDatos.h"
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

namespace {
int crearBase(const QStringList &args) {
    const int i = args.indexOf(QStringLiteral("--crear-base"));
    const QString udl = args.value(i + 1);
    if (udl.isEmpty() || udl.startsWith(u'-')) {
        std::fprintf(stderr, "Uso: velmar --crear-base ARCHIVO.UDL [--demo]\n");
        return 2;
    }
    QString error;
    if (!velmar::crearBaseDatos(udl, args.contains(QStringLiteral("--demo")), &error)) {
        std::fprintf(stderr, "%s\n", error.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}
} // namespace

int main(int argc, char *argv[]) {
    for (int i = 1; i < argc; ++i)
        if (qstrcmp(argv[i], "--crear-base") == 0) {
            // No window is shown: it runs without a display.
            QCoreApplication app(argc, argv);
            return crearBase(app.arguments().mid(1));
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
