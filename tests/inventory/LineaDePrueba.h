#pragma once
// A purchasing or stock line of the tests: `cantidad` of `unidad` (factor `factor`) in warehouse
// 01 at `valor` a unit of the line, without tax.
#include "Dinero.h"

#include <QHash>
#include <QVariant>

namespace velmar::pruebas {

inline Dinero d(const char *t) { return *Dinero::desdeTexto(QString::fromLatin1(t)); }
inline QVariant v(Dinero x) { return QVariant::fromValue(x); }

inline QHash<QString, QVariant> lineaDePrueba(const char *producto, int cantidad, const char *unidad, int factor,
                                              const char *valor) {
    return {{"IdAlmacen", "01"},
            {"IdProducto", QString::fromLatin1(producto)},
            {"ProductoNombre", QString::fromLatin1(producto)},
            {"Cantidad", v(Dinero(cantidad))},
            {"IdProductoUnidad", QString::fromLatin1(unidad)},
            {"Unidad", v(Dinero(factor))},
            {"Valor", v(d(valor))},
            {"Total", v(d(valor) * Dinero(cantidad))},
            {"ConImpuesto", false}};
}

} // namespace velmar::pruebas
