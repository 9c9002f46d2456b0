#pragma once
// The account inquiries, the posting dialog and the chart of accounts, registered with the main window.
#include "RegistroVentanas.h"

namespace velmar {

void registrarVentanasConsultas(RegistroVentanas &registro);

} // namespace velmar
