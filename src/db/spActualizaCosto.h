#pragma once
// The product's costs after a document brings goods in or takes them out, inside the caller's
// transaction: FOB, CostoUltimo and GastoUltimo of one base unit as given, and the average cost
// weighted by the stock on hand before the movement.
#include "Conexion.h"
#include "Dinero.h"

#include <optional>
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
    // One base unit as the average takes it, always in the product's purchase currency (the
    // company may keep CostoUltimo in its own).
    Dinero CostoDelPromedio;
    // Whether it sets the product's FOB, CostoUltimo and GastoUltimo: a line saved again as it was
    // leaves them as they are.
    bool ultimos = true;
};

// Base units a saved document had brought in at `costo` (purchase currency, per base unit), taken
// out of the average when the document is edited or voided.
struct SalidaDelPromedio {
    QString IdProducto;
    Cantidad unidades;
    Dinero costo;
};

// A stored line of a document being saved again, as it came in: what tells it apart, and the cost
// (purchase currency, per base unit) it brought into the average.
struct EntradaGuardada {
    QString IdProducto;
    Dinero cantidad, unidad, fob, valor, gastos;
    Dinero costo;
};

// The cost a line saved again brings into the average: a line with the product, quantity, unit and
// costs of a stored one, in the currency the document was saved in, brings back the cost it entered
// with, whatever the rates say today; that stored line is then used up. None for a changed line.
std::optional<Dinero> costoGuardado(std::vector<EntradaGuardada> &guardadas, const EntradaGuardada &linea);

// The average after a document takes out `fuera` units worth `valorFuera` and brings in `dentro`
// units worth `valorDentro`, on `existencia` units at `promedio`. The units taken out leave with
// their value; when they take the whole stock (or more: some were sold meanwhile) nothing is left
// to value and the average is what comes in, or stays as it was when nothing does. A value left
// below 0 (the goods taken out cost more than the average they were sold at) keeps the units left
// at the old average. Nothing when the average does not move.
std::optional<Dinero> promedioTrasDocumento(Cantidad existencia, Dinero promedio, Cantidad fuera, Dinero valorFuera,
                                            Cantidad dentro, Dinero valorDentro);

// Stores the three values on each line's product (the last line of a product that sets them wins) and moves
// CostoPromedio in one step per product: the `salidas` out, the lines in. Call it before the
// document's stock is moved: the stock read, over every warehouse of the company, is the stock
// before. A product only taken out keeps its FOB, CostoUltimo and GastoUltimo. The products' rows
// are locked first, in product order, so concurrent documents average one after the other. A
// product that is not there is left out. A few statements whatever the number of lines.
void spActualizaCosto(Conexion &c, int IdCompania, const std::vector<CostoDeLinea> &lineas,
                      const std::vector<SalidaDelPromedio> &salidas = {});

// Locks the rows of these products of the company in product order (on PostgreSQL; SQLite's
// writer holds the whole database), before a document writes several of them.
void bloquearProductos(Conexion &c, int IdCompania, const std::vector<QString> &productos);

} // namespace velmar::db
