#pragma once
// The lines data set of a document window as the line pricing reads and writes it: one line (the
// current one or any read), the document's other lines, and a priced line put back into the set.
#include "ConjuntoDatos.h"
#include "PrecioDeLinea.h"

#include <vector>

namespace velmar::precioEnConjunto {

// The current line, with what was typed in it.
LineaDePrecio lineaActual(const ConjuntoDatos &lineas);
// Every line read but `fila`.
std::vector<LineaDePrecio> otrasLineas(const ConjuntoDatos &lineas, int fila);
// The priced line's columns into the line being edited; only fields that changed are set.
void ponerLinea(ConjuntoDatos &lineas, const LineaDePrecio &linea);

} // namespace velmar::precioEnConjunto
