#pragma once
// Pages to a PDF file.
#include <QString>

namespace velmar {

class DocumentoImpreso;

// False when the file cannot be written.
bool escribirPdf(const DocumentoImpreso &documento, const QString &ruta);

} // namespace velmar
