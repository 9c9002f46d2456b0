// A workstation that saves invoices of ten lines in a loop, each through the real save, and writes
// one line per saved invoice: the child process of the crash and multi-process tests.
// Usage: grabador_de_facturas <init string> <workstation> [invoices, 0 or none: until killed]
#include "ArchivoUdl.h"
#include "CalculoDePrueba.h"
#include "FacturaDePrueba.h"
#include "HijoDePrueba.h"

#include <QCoreApplication>
#include <cstdio>
#include <cstdlib>

using namespace velmar;
using namespace velmar::pruebas::facturas;

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) return 2;
    const auto datos = db::interpretarCadenaConexion(QString::fromLocal8Bit(argv[1]));
    if (!datos) return 2;
    const int estacion = std::atoi(argv[2]);
    const int cantidad = argc > 3 ? std::atoi(argv[3]) : 0;
    db::Conexion c(*datos);
    if (!c.abrir()) return 3;
    pruebas::vigilarHijo(c);
    for (int i = 0; cantidad == 0 || i < cantidad; ++i) {
        int unidades = 0;
        try {
            const int id = documento(c, sesion(), "T0", lineasDeEstacion(estacion, i, unidades));
            const ResultadoDeGrabacion r =
                GrabacionDeFactura(c, sesion(), pruebas::calculoDePrueba).grabar(solicitud(id));
            if (!r.grabado) return 4;
            std::printf("%d %d %d\n", r.IdTransaccion, r.Numero, unidades);
            std::fflush(stdout);
        } catch (const db::ErrorBaseDatos &e) {
            std::fprintf(stderr, "%s\n", e.mensajeServidor().toUtf8().constData());
            return 5;
        }
    }
    return 0;
}
