#pragma once
// The windows of purchasing, inventory and dispatch, registered with the main window.
#include "RegistroVentanas.h"

namespace velmar {

void registrarVentanasInventario(RegistroVentanas &registro);

} // namespace velmar
