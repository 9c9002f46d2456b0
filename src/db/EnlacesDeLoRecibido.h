#pragma once
// What the invoices took from a quotation, sales order or delivery note, placed on the lines of the
// product it came from: the upgrade steps that mend the links that rewrites of a source left. Both
// change links only; the caller recounts what each line received from the links.
#include "Conexion.h"

namespace velmar::db {

// Invoice lines naming a line their source no longer has, while the source has lines of the
// invoice line's product, are linked to one of those lines. Among one source's such links of one
// product, ordered by the id they name, the k-th goes to the k-th line of the product when there
// are as many lines as named ids and each fits the room its line has left; otherwise each goes,
// largest first, to the first line in line order with room for it, else to the line with the most
// room. A void invoice's line takes no room.
void enlazarLoRecibidoSinLinea(Conexion &c);

// Where the first line of a product in a source (the lowest id) holds more than its quantity
// while another line of that product in the source has room, the invoice lines that are not void
// and name the first line are placed again: largest first, each on the first line while it fits
// there, else as above, around what the other lines hold. Every other link stays.
void repartirLoDeMasDeLaPrimeraLinea(Conexion &c);

} // namespace velmar::db
