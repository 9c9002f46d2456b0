/*
 * Carries a document line between the data set and the pricing functions. Reading builds a
 * temporary QSqlRecord with the set's own field names and hands it to `desdeRegistro`; writing
 * walks the pairs `columnas` returns for the set's table.
 */
#include "PrecioEnConjunto.h"

#include <QSqlField>
#include <QSqlRecord>

namespace velmar::precioEnConjunto {

namespace {
// A line of the set as the pricing reads it; `valor` gives each field's value.
template <class Valor> LineaDePrecio lineaDe(const ConjuntoDatos &lineas, Valor &&valor) {
    QSqlRecord r;
    for (int c = 0; c < int(lineas.campos().size()); ++c) {
        QSqlField f(lineas.campos()[size_t(c)].nombre);
        f.setValue(valor(c));
        r.append(f);
    }
    return precioDeLinea::desdeRegistro(r);
}
} // namespace

LineaDePrecio lineaActual(const ConjuntoDatos &lineas) {
    return lineaDe(lineas, [&lineas](int c) { return lineas.valor(c); });
}

// Only lines already read are seen, so pages still unread do not count; a `fila` outside the
// range, such as -1, leaves none out.
std::vector<LineaDePrecio> otrasLineas(const ConjuntoDatos &lineas, int fila) {
    std::vector<LineaDePrecio> r;
    for (int i = 0; i < lineas.filasLeidas(); ++i)
        if (i != fila) r.push_back(lineaDe(lineas, [&lineas, i](int c) { return lineas.valorFila(i, c); }));
    return r;
}

void ponerLinea(ConjuntoDatos &lineas, const LineaDePrecio &linea) {
    for (const auto &[campo, valor] : precioDeLinea::columnas(linea, lineas.tabla()))
        if (lineas.indiceCampo(campo) >= 0 && lineas.valor(campo) != valor) lineas.setValor(campo, valor);
}

} // namespace velmar::precioEnConjunto
