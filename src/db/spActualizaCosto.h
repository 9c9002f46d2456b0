#pragma once
// The product's costs after a document brings goods in or takes them out, inside the caller's
// transaction: FOB, CostoUltimo and GastoUltimo of one base unit as given, and the average cost
// weighted by the stock on hand before the movement.
#include "Conexion.h"
#include "Dinero.h"

#include <vector>

namespace velmar::db {

// The new average: (before x average + received x cost) / (before + received); the cost itself
// when there was no stock before (or the sum is not above 0); unchanged when nothing is received.
Dinero costoPromedio(Cantidad existenciaAntes, Dinero promedioAnterior, Cantidad recibidas, Dinero costo);

// One line of a document for the cost update: its costs per base unit and the base units it
// brings in (0 for a document that takes goods out).
struct CostoDeLinea {
    QString IdProducto;
    Dinero FOB, CostoUltimo, GastoUltimo;
    Cantidad recibidas;
};

// Stores the three values on each line's product and moves CostoPromedio by the line's units at
// its `CostoUltimo`, the lines in the order given. Call it before the document's stock is moved:
// the stock read, over every warehouse of the company, is the stock before; a product on several
// lines averages each against that stock plus what its earlier lines brought in, and keeps the
// last line's costs. The products' rows are locked first, in product order, so concurrent documents
// average one after the other. A product that is not there is left out. A few statements whatever
// the number of lines.
void spActualizaCosto(Conexion &c, int IdCompania, const std::vector<CostoDeLinea> &lineas);

// The same for one line.
void spActualizaCosto(Conexion &c, int IdCompania, const QString &IdProducto, Dinero FOB, Dinero CostoUltimo,
                      Dinero GastoUltimo, Cantidad recibidas);

// Locks the rows of these products of the company in product order (on PostgreSQL; SQLite's
// writer holds the whole database), before a document writes several of them.
void bloquearProductos(Conexion &c, int IdCompania, const std::vector<QString> &productos);

} // namespace velmar::db
