#pragma once
// What the sales document windows ask of windows other folders build later. The owner fills its
// entry at start-up; an empty entry does nothing.
#include "ConsultaInventario.h"

#include <memory>

namespace velmar {

struct EnlacesDocumentosVenta {
    // The inventory query's waiting selection (its "Cotizar").
    std::shared_ptr<ConsultaInventario> consultaInventario;
};

EnlacesDocumentosVenta &enlacesDocumentosVenta();

} // namespace velmar
