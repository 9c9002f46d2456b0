#pragma once
// Pieces the built-in layouts of purchase documents draw alike: a table of line columns (titles,
// one row, sums by group), the body by product or by the line's customer, the totals with the
// note and signatures, the signature boxes and the page footer.
#include "ConstructorDiseno.h"

#include <QString>
#include <span>

namespace velmar::piezasDeDiseno {

// The branch letterhead from the data set "Sucursal": the logo and five lines, the name first in
// `puntos` bold.
void membrete(ConstructorDiseno &c, double puntos);
// A letter page whose header, `alto` mm high, has the letterhead and, at the right, the title with
// the document's number from `campoNumero`, the branch's "R.N.C.:", the "Fecha:" and the void mark
// of the field "Status".
void cabeceraCarta(ConstructorDiseno &c, double alto, const QString &titulo, const QString &campoNumero);
// SUBTOTAL, DESCUENTO, IMPUESTO and TOTAL from `y` down at the right; returns the row below them.
double totales(ConstructorDiseno &c, double y);

struct Columna {
    const char *titulo, *campo; // no field: a line to write on
    double x, ancho;
    bool suma, importe;
};

void titulos(ConstructorDiseno &c, std::span<const Columna> columnas, double y);
// One row of the columns; with `grupo` the summed ones sum over the group.
void fila(ConstructorDiseno &c, std::span<const Columna> columnas, const QString &grupo = {});
// The lines by product (one summed row per product) or under a header per line customer.
void cuerpo(ConstructorDiseno &c, std::span<const Columna> columnas, bool porCliente);
// The summary band: term, currency, rate, the four totals (unless `conTotales` is false), the
// note, the signatures and the notice that the document is no proof of payment; `alto` leaves
// room below for more.
void totalesYNotas(ConstructorDiseno &c, double alto, bool conTotales = true);
void firmas(ConstructorDiseno &c, double y, const char *izquierda, double ancho);
void pieDePagina(ConstructorDiseno &c, double ancho);

} // namespace velmar::piezasDeDiseno
