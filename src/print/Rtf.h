#pragma once
// An RTF output of laid-out pages, for word processors: each text in a frame at its place on the
// page, lines, boxes and tick boxes as drawing objects (the grids of a form's tables are drawn by
// them), pictures as PNG, one RTF page per page.
#include "DocumentoPaginado.h"
#include "ResultadoSalida.h"

#include <QByteArray>

namespace velmar {

QByteArray documentoRtf(DocumentoPaginado &documento);
// Writes the document into `archivo`, replacing a file of that name; the failure and why.
ResultadoSalida escribirRtf(DocumentoPaginado &documento, const QString &archivo);

} // namespace velmar
