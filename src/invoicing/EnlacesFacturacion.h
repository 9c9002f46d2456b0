#pragma once
// What the sale windows ask of windows that other folders build. Each owner fills its entry at
// start-up; an empty entry does nothing.
#include "Dinero.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace velmar {

struct ProductoElegido {
    QString IdProducto;
    double Cantidad = 0;
    Dinero Precio; // in the company currency
};

// The inventory query's selection, waiting while TDM::ProductosSeleccionados is set.
class ConsultaInventario {
public:
    virtual ~ConsultaInventario() = default;
    // Its customer code box; empty when none.
    virtual QString cliente() const = 0;
    virtual std::vector<ProductoElegido> elegidos() const = 0;
    // Its "Limpiar".
    virtual void limpiar() = 0;
};

struct EnlacesFacturacion {
    // Batch printing of the saved documents of one type.
    std::function<void(QWidget *padre, int IdDocumento)> ImpresionPorLote;
    std::shared_ptr<ConsultaInventario> consultaInventario;
};

EnlacesFacturacion &enlacesFacturacion();

} // namespace velmar
