#pragma once
// The product's costs after a document brings goods in or takes them out, inside the caller's
// transaction: FOB, CostoUltimo and GastoUltimo of one base unit as given, and the average cost
// weighted by the stock on hand before the movement.
#include "Conexion.h"
#include "Dinero.h"

namespace velmar::db {

// The new average: (before x average + received x cost) / (before + received); the cost itself
// when there was no stock before (or the sum is not above 0); unchanged when nothing is received.
Dinero costoPromedio(Cantidad existenciaAntes, Dinero promedioAnterior, Cantidad recibidas, Dinero costo);

// Stores the three values on the product and moves CostoPromedio by `recibidas` base units at
// `CostoUltimo`. Call it before the document's stock is moved: the stock read, over every
// warehouse of the company, is the stock before, plus `yaRecibidas`, the base units that earlier
// lines of the same document brought in and the stock does not show yet. A document that takes
// goods out passes 0. The product's row is locked first, so concurrent documents average one
// after the other.
void spActualizaCosto(Conexion &c, int IdCompania, const QString &IdProducto, Dinero FOB, Dinero CostoUltimo,
                      Dinero GastoUltimo, Cantidad recibidas, Cantidad yaRecibidas = Cantidad());

} // namespace velmar::db
