#pragma once
// The windows of the sales documents, registered with the main window.
#include "RegistroVentanas.h"

namespace velmar {

void registrarVentanasDocumentosVenta(RegistroVentanas &registro);

} // namespace velmar
