// A row of the product CSV import: a file without the column NOMBRE_DE_VENTA is refused naming it;
// a sale name is required and cut to 50 characters, numbers and codes either fit or name their
// line and column, and CON_INVENTARIO is true exactly for a text beginning with T or Y.
#include "ApoyoFuzz.h"
#include "Caracteres.h"
#include "LectorCsv.h"
#include "ServicioProductos.h"

#include <QBuffer>

using velmar::fuzz::exigir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano) {
    QBuffer b;
    b.setData(velmar::fuzz::bytesDe(datos, tamano));
    b.open(QIODevice::ReadOnly);
    velmar::plataforma::TablaCsv tabla;
    try {
        tabla = velmar::plataforma::leerTablaCsv(b);
    } catch (const velmar::plataforma::ErrorCsv &) { return 0; }
    const QString clave = QStringLiteral("NOMBRE_DE_VENTA");
    try {
        velmar::exigirColumna(tabla, clave);
    } catch (const velmar::ErrorImportacion &e) {
        exigir(tabla.columna(clave) < 0 &&
               e.mensaje() == QStringLiteral("El archivo no tiene la columna %1.").arg(clave));
        return 0;
    }
    exigir(tabla.columna(clave) >= 0);
    for (int i = 0; i < tabla.filas.size(); ++i) {
        try {
            const auto f = velmar::productos::leerFilaProducto(tabla, i);
            const QString nombre = tabla.valor(i, QStringLiteral("NOMBRE_DE_VENTA"));
            exigir(f.has_value() == !nombre.trimmed().isEmpty());
            if (!f) continue;
            exigir(f->nombreDeVenta == velmar::db::primerosCaracteres(nombre, 50));
            const QString inventario = tabla.valor(i, QStringLiteral("CON_INVENTARIO"));
            exigir(f->conInventario == (!inventario.isEmpty() && QStringLiteral("TtYy").contains(inventario.front())));
            exigir(f->costo.isNull() == tabla.valor(i, QStringLiteral("COSTO")).trimmed().isEmpty());
        } catch (const velmar::ErrorImportacion &e) { exigir(e.mensaje().startsWith(QStringLiteral("Línea "))); }
    }
    return 0;
}
