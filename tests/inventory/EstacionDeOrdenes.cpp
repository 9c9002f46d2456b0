// A purchasing workstation as a process of its own: the multi-process order test starts several.
// Usage: estacion_de_ordenes <init string> <workstation> <actions>
#include "EstacionDeOrdenes.h"
#include "ArchivoUdl.h"
#include "HijoDePrueba.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

using namespace velmar;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 4) return 2;
    const auto datos = db::interpretarCadenaConexion(QString::fromLocal8Bit(argv[1]));
    if (!datos) return 2;
    db::Conexion c(*datos);
    if (!c.abrir()) return 3;
    pruebas::vigilarHijo(c);
    try {
        pruebas::estacionDeOrdenes::trabajar(c, std::atoi(argv[2]), std::atoi(argv[3]), [](const QString &linea) {
            std::printf("%s\n", linea.toUtf8().constData());
            std::fflush(stdout);
        });
    } catch (const db::ErrorBaseDatos &e) {
        std::fprintf(stderr, "%s\n", e.mensajeServidor().toUtf8().constData());
        return 5;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 4;
    }
    return 0;
}
