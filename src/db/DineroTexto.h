#pragma once
// The text of an amount written into a caller's buffer, for writers of many amounts (fixed-width
// files) that would otherwise build a string per field.
#include "Dinero.h"

namespace velmar {

// Writes d.aTexto(decimales) into `destino` (room for 24 characters, no terminator); its length.
int escribirDinero(char *destino, Dinero d, int decimales);

} // namespace velmar
