#pragma once
// The windows of the master data and look-ups, registered with the main window.
#include "RegistroVentanas.h"

namespace velmar {

void registrarVentanasMaestros(RegistroVentanas &registro);

} // namespace velmar
