#pragma once
// An RTF output of laid-out pages, for word processors: each text in a frame at its place on the
// page, lines, boxes and tick boxes as drawing objects, pictures as PNG, one RTF page per page.
// Boxes side by side with one top and height (a form's table) are written as a table row at their
// place, the texts inside each box as that cell's paragraphs, so a word processor edits them as a table.
#include "DocumentoPaginado.h"
#include "ResultadoSalida.h"

#include <QByteArray>

namespace velmar {

QByteArray documentoRtf(DocumentoPaginado &documento);
// Writes the document into `archivo`, replacing a file of that name; the failure and why.
ResultadoSalida escribirRtf(DocumentoPaginado &documento, const QString &archivo);

} // namespace velmar
