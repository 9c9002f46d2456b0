// The two customer imports. Whatever the bytes: a file without the key column is refused naming
// it, and only then are its lines read; every line either gives values that fit their columns or
// is refused with a message naming its line; the same bytes read as the customer file and as the
// catalogue file never crash.
#include "ApoyoFuzz.h"
#include "Caracteres.h"
#include "ImportacionClientes.h"

#include <QBuffer>

using velmar::ErrorImportacion;
using velmar::ImportacionClientes;
using velmar::fuzz::exigir;

namespace {
// The width each value may take in its table, in characters as both backends count it.
int ancho(const QString &columna) {
    static const QHash<QString, int> anchos{{QStringLiteral("ClienteNombre"), 50},
                                            {QStringLiteral("RNC"), 20},
                                            {QStringLiteral("Identificacion"), 20},
                                            {QStringLiteral("Telefono1"), 25},
                                            {QStringLiteral("Telefono2"), 25},
                                            {QStringLiteral("Celular"), 25},
                                            {QStringLiteral("Fax"), 25},
                                            {QStringLiteral("Email"), 100},
                                            {QStringLiteral("Direccion"), 100},
                                            {QStringLiteral("ContactoNombre"), 50},
                                            {QStringLiteral("IdProducto"), 20},
                                            {QStringLiteral("ProductoNombre"), 50},
                                            {QStringLiteral("IdProductoCliente"), 20},
                                            {QStringLiteral("ProductoNombreCliente"), 100}};
    return anchos.value(columna, -1);
}

template <typename F> void revisar(const velmar::plataforma::TablaCsv &tabla, const QString &clave, F &&leerLinea) {
    try {
        velmar::exigirColumna(tabla, clave);
        exigir(tabla.columna(clave) >= 0);
    } catch (const ErrorImportacion &e) {
        exigir(tabla.columna(clave) < 0 && e.mensaje().endsWith(u' ' + clave + u'.'));
        return;
    }
    for (int i = 0; i < tabla.filas.size(); ++i) {
        try {
            const auto valores = leerLinea(tabla, i);
            if (!valores) continue;
            for (const auto &par : *valores) {
                if (par.first == u"Precio") continue;
                exigir(ancho(par.first) >= 0 && velmar::db::cabeEn(par.second.toString(), ancho(par.first)));
            }
        } catch (const ErrorImportacion &e) {
            exigir(e.mensaje().startsWith(QStringLiteral("Línea %1, columna ").arg(tabla.lineas[i])));
        }
    }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano) {
    QBuffer b;
    b.setData(velmar::fuzz::bytesDe(datos, tamano));
    b.open(QIODevice::ReadOnly);
    velmar::plataforma::TablaCsv tabla;
    try {
        tabla = velmar::plataforma::leerTablaCsv(b, ',');
    } catch (const velmar::plataforma::ErrorCsv &) { return 0; }
    revisar(tabla, QStringLiteral("CLIENTE"), &ImportacionClientes::lineaDeCliente);
    revisar(tabla, QStringLiteral("CODIGO_PRODUCTO_LOCAL"), &ImportacionClientes::lineaDeCatalogo);
    return 0;
}
