#pragma once
// A laid-out document written as a PDF file: text stays text, fonts are embedded.
#include "ResultadoSalida.h"

namespace velmar {

class DocumentoImpreso;

// The file appears whole or not at all: it is written beside its place and renamed at the end.
ResultadoSalida escribirPdf(const DocumentoImpreso &documento, const QString &ruta);

} // namespace velmar
