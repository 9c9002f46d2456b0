#pragma once
// The balance charges, single and mass, registered with the main window.
#include "RegistroVentanas.h"

namespace velmar {

void registrarVentanasCargos(RegistroVentanas &registro);

} // namespace velmar
