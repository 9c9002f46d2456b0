#pragma once
// What the sale windows ask of windows that other folders build. Each owner fills its entry at
// start-up; an empty entry does nothing.
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace velmar {

struct EnlacesFacturacion {
    // Batch printing of the saved documents of one type.
    std::function<void(QWidget *padre, int IdDocumento)> ImpresionPorLote;
};

EnlacesFacturacion &enlacesFacturacion();

} // namespace velmar
