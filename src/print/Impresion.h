#pragma once
// A laid-out document sent to a printer through the system's print service (CUPS).
#include "ResultadoSalida.h"

class QWidget;

namespace velmar {

class DocumentoImpreso;

// Prints every page `copias` times on the named printer, without a dialog; fewer than one copy
// prints nothing.
ResultadoSalida imprimirEnImpresora(const DocumentoImpreso &documento, const QString &impresora, int copias = 1);
// The same on the workstation's default printer.
ResultadoSalida imprimirEnPredeterminada(const DocumentoImpreso &documento, int copias = 1);
// Lets the user choose printer, pages and copies in the print dialog, then prints.
ResultadoSalida imprimirConDialogo(const DocumentoImpreso &documento, QWidget *padre);

} // namespace velmar
