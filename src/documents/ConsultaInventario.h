#pragma once
// The inventory query's selection as the sales windows take it over: while
// TDM::ProductosSeleccionados is set, the window that opens reads the query's customer and chosen
// products and then empties the selection. The query window is built later; until then each
// sales folder's entry holds nothing, or a stand-in in the tests.
#include "Dinero.h"

#include <QString>
#include <memory>
#include <vector>

namespace velmar {

struct ProductoElegido {
    QString IdProducto;
    double Cantidad = 0;
    Dinero Precio; // in the company currency
};

class ConsultaInventario {
public:
    virtual ~ConsultaInventario() = default;
    // Its customer code box; empty when none.
    virtual QString cliente() const = 0;
    virtual std::vector<ProductoElegido> elegidos() const = 0;
    // Its "Limpiar".
    virtual void limpiar() = 0;
};

} // namespace velmar
