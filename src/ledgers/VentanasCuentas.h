#pragma once
// The windows of receivables and payables, registered with the main window.
#include "RegistroVentanas.h"

namespace velmar {

void registrarVentanasCuentas(RegistroVentanas &registro);

} // namespace velmar
