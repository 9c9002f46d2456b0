#pragma once
// The windows of reporting and the tax listings, registered with the main window.
#include "RegistroVentanas.h"

namespace velmar {

void registrarVentanasReportes(RegistroVentanas &registro);

} // namespace velmar
