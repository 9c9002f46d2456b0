#pragma once
// The windows of invoicing and point of sale, registered with the main window.
#include "RegistroVentanas.h"

namespace velmar {

void registrarVentanasFacturacion(RegistroVentanas &registro);

} // namespace velmar
