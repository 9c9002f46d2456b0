// A workstation that applies customer receipts at random and voids some of its own, then writes
// "<saved> <refused> <voided>": the child process of the multi-process receipt test.
// Usage: aplicador_de_recibos <init string> <seed> <attempts>
#include "ArchivoUdl.h"
#include "HijoDePrueba.h"
#include "RecibosAlAzar.h"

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
        const auto r = pruebas::aplicarRecibosAlAzar(c, unsigned(std::atoi(argv[2])), std::atoi(argv[3]));
        std::printf("%d %d %d\n", r.grabados, r.rechazados, r.anulados);
    } catch (const db::ErrorBaseDatos &e) {
        std::fprintf(stderr, "%s\n", e.mensajeServidor().toUtf8().constData());
        return 5;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 5;
    }
    return 0;
}
