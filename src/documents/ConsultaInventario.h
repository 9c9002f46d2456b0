#pragma once
// The inventory query's selection as the sales windows take it over: while
// TDM::ProductosSeleccionados is set, the window that opens reads the query's customer and chosen
// products and then runs the query's "Limpiar". The open query window fills the one entry below.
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

// The selection of the inventory query window that is open; empty while none is.
inline std::shared_ptr<ConsultaInventario> &consultaInventarioAbierta() {
    static std::shared_ptr<ConsultaInventario> abierta;
    return abierta;
}

} // namespace velmar
