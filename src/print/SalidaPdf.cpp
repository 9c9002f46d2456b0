#include "SalidaPdf.h"

#include "DocumentoImpreso.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace velmar {

bool escribirPdf(const DocumentoImpreso &documento, const QString &ruta) {
    QPdfWriter pdf(ruta);
    pdf.setTitle(documento.titulo());
    pdf.setCreator(QStringLiteral("Velmar"));
    // 254 dots per inch: one device unit is 0.1 mm, the pages' own unit.
    pdf.setResolution(254);
    // Landscape as a portrait size turned, so a viewer shows it the right way up.
    auto papel = [&](int i) {
        const QSizeF s = documento.tamanoMm(i);
        const bool horizontal = s.width() > s.height();
        pdf.setPageLayout(QPageLayout(QPageSize(horizontal ? s.transposed() : s, QPageSize::Millimeter),
                                      horizontal ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF()));
    };
    if (documento.cantidadPaginas() > 0) papel(0);
    QPainter pintor;
    if (!pintor.begin(&pdf)) return false;
    for (int i = 0; i < documento.cantidadPaginas(); ++i) {
        if (i > 0) {
            papel(i);
            pdf.newPage();
        }
        documento.dibujar(i, pintor);
    }
    return pintor.end();
}

} // namespace velmar
