#pragma once
// Pages already laid out, as every output (preview, printer, PDF) receives them: the page count is
// known before anything is shown, and each page draws itself the same way on any device.
#include <QSizeF>
#include <QString>

class QPainter;

namespace velmar {

class DocumentoImpreso {
public:
    virtual ~DocumentoImpreso() = default;
    virtual int cantidadPaginas() const = 0;
    // Paper of page `pagina` (0-based) in millimetres, orientation applied (width, height).
    virtual QSizeF tamanoMm(int pagina) const = 0;
    // The caller prepares the painter so that one logical unit is 0.1 mm with the origin at the
    // paper's top-left corner, whatever the device; the page draws in those units only.
    virtual void dibujar(int pagina, QPainter &pintor) const = 0;
    // Name of the print job, of the PDF's title and of the preview's caption.
    virtual QString titulo() const = 0;
};

} // namespace velmar
