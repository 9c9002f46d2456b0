/*
 * Carries pages from a DocumentoImpreso to a paint device: for each page disposicionDePagina
 * chooses the paper, prepararPintor sets the scale and the document draws itself.
 */
#include "DibujoPaginas.h"

#include "DocumentoImpreso.h"

#include <QPagedPaintDevice>
#include <QPainter>

namespace velmar {

QPageLayout disposicionDePagina(QSizeF tamanoMm) {
    // A known paper wider than tall is that paper turned; any other size goes as it is, so a
    // label arrives with its own width and height.
    const QSizeF vertical = tamanoMm.width() > tamanoMm.height() ? tamanoMm.transposed() : tamanoMm;
    // 279.4 x 215.9 is Letter once turned, so it goes out as Letter in landscape; a 70 x 30 label
    // matches no known paper and stays 70 wide in portrait.
    if (tamanoMm != vertical &&
        QPageSize::id(vertical, QPageSize::Millimeter, QPageSize::ExactMatch) != QPageSize::Custom)
        return QPageLayout(QPageSize(vertical, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                           QPageLayout::Landscape, QMarginsF());
    return QPageLayout(QPageSize(tamanoMm, QPageSize::Millimeter, QString(), QPageSize::ExactMatch),
                       QPageLayout::Portrait, QMarginsF());
}

void prepararPintor(QPainter &pintor, double pixelesPorMm) { pintor.scale(pixelesPorMm / 10.0, pixelesPorMm / 10.0); }

bool dibujarPaginas(const DocumentoImpreso &documento, QPagedPaintDevice &dispositivo, int desde, int hasta) {
    // The paper must be set before begin, which opens the first page; later pages set theirs
    // before newPage for the same reason.
    dispositivo.setPageLayout(disposicionDePagina(documento.tamanoMm(desde - 1)));
    QPainter pintor;
    if (!pintor.begin(&dispositivo)) return false;
    for (int pagina = desde; pagina <= hasta; ++pagina) {
        if (pagina > desde) {
            dispositivo.setPageLayout(disposicionDePagina(documento.tamanoMm(pagina - 1)));
            if (!dispositivo.newPage()) return false;
        }
        // prepararPintor multiplies the current transform, so without save and restore each page
        // would be scaled on top of the last.
        pintor.save();
        prepararPintor(pintor, dispositivo.logicalDpiX() / 25.4);
        documento.dibujar(pagina - 1, pintor);
        pintor.restore();
    }
    return pintor.end();
}

} // namespace velmar
