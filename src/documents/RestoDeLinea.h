#pragma once
// What an import offers of what a source line still has to deliver.
#include "Dinero.h"

#include <optional>

namespace velmar {

// What an import offers of a source line ordered as `pedida` in a unit of factor `unidad`, of which
// `recibidas` base units were taken already. A line adds its quantity times its factor, so the rest
// goes in the line's unit only when it is a whole four-decimal quantity of it (5 of a box of 12
// taken: 7 units, not 0.5833 box, which would leave 0.0004 pending for ever); nothing below 0.0001
// of the line's unit. Without a factor, what was taken counts in the line's unit; a product with
// no base unit has the rest rounded in the line's unit.
struct RestoDeLinea {
    Cantidad cantidad;
    bool enUnidadBase = false; // in the product's base unit, factor 1
};
std::optional<RestoDeLinea> restoDeLinea(Cantidad pedida, Cantidad unidad, Cantidad recibidas, bool conUnidadBase);
// A price or cost of one unit of factor `unidad` as one of the base unit, to `decimales`.
Dinero porUnidadBase(Dinero porUnidad, Cantidad unidad, int decimales);

} // namespace velmar
