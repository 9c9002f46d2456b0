#pragma once
// The one drawing loop shared by the preview, the printers and the PDF writer.
#include <QPageLayout>
#include <QSizeF>

class QPagedPaintDevice;
class QPainter;

namespace velmar {

class DocumentoImpreso;

// Paper of the given size in millimetres (width, height), without margins: a size wider than
// tall is the portrait paper turned to landscape, so printers receive a paper they know.
QPageLayout disposicionDePagina(QSizeF tamanoMm);

// Leaves the painter drawing in 0.1 mm units from the current origin, at the given scale.
void prepararPintor(QPainter &pintor, double pixelesPorMm);

// Draws pages desde..hasta (1-based, inclusive) on a device whose origin is the paper's corner,
// giving each page its own paper. False when the device cannot be painted on.
bool dibujarPaginas(const DocumentoImpreso &documento, QPagedPaintDevice &dispositivo, int desde, int hasta);

} // namespace velmar
