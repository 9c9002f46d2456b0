/*
 * Shows one page of a document on a canvas inside a scroll area. The viewer holds the document,
 * page, zoom and fit mode; its setters change these and end in recalcular(), which settles the
 * zoom, resizes the canvas and emits cambioVista(). The canvas keeps no copy of that state and
 * reads it from the viewer at each paint.
 */
#include "VisorDocumento.h"

#include "DibujoPaginas.h"
#include "DocumentoImpreso.h"

#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <cmath>

namespace velmar {

namespace {
constexpr int margenPx = 10;
}

class VisorDocumento::Lienzo : public QWidget {
public:
    explicit Lienzo(VisorDocumento *visor) : QWidget(visor), visor(visor) {}

protected:
    void paintEvent(QPaintEvent *) override {
        const DocumentoImpreso *doc = visor->doc;
        if (!doc || visor->pagina < 1) return;
        QPainter pintor(this);
        pintor.setRenderHint(QPainter::Antialiasing);
        pintor.setRenderHint(QPainter::TextAntialiasing);
        const QRect papel = rect().adjusted(margenPx, margenPx, -margenPx, -margenPx);
        pintor.fillRect(papel, Qt::white);
        pintor.setPen(Qt::black);
        // drawRect() with a pen covers one pixel more than its rectangle to the right and below,
        // so this keeps the frame on the paper.
        pintor.drawRect(papel.adjusted(0, 0, -1, -1));
        pintor.setClipRect(papel);
        pintor.translate(papel.topLeft());
        prepararPintor(pintor, visor->pixelesPorMm() * visor->zoom / 100.0);
        doc->dibujar(visor->pagina - 1, pintor);
    }

private:
    VisorDocumento *visor;
};

VisorDocumento::VisorDocumento(QWidget *padre) : QScrollArea(padre), lienzo(new Lienzo(this)) {
    setBackgroundRole(QPalette::Window);
    setAlignment(Qt::AlignCenter);
    setWidget(lienzo);
}

void VisorDocumento::fijarDocumento(const DocumentoImpreso *documento) {
    doc = documento;
    pagina = cantidadPaginas() > 0 ? 1 : 0;
    recalcular();
}

int VisorDocumento::cantidadPaginas() const { return doc ? doc->cantidadPaginas() : 0; }

void VisorDocumento::irAPagina(int numero) {
    const int total = cantidadPaginas();
    // std::clamp needs a low bound no greater than the high one, so an empty document must not
    // reach it.
    pagina = total > 0 ? std::clamp(numero, 1, total) : 0;
    recalcular();
}

void VisorDocumento::fijarPorcentaje(int valor) {
    modo = Ajuste::Porcentaje;
    zoom = valor;
    recalcular();
}

void VisorDocumento::fijarAjuste(Ajuste nuevo) {
    modo = nuevo;
    recalcular();
}

double VisorDocumento::pixelesPorMm() const { return logicalDpiX() / 25.4; }

void VisorDocumento::resizeEvent(QResizeEvent *evento) {
    QScrollArea::resizeEvent(evento);
    if (modo != Ajuste::Porcentaje) recalcular();
}

void VisorDocumento::recalcular() {
    // A page above 0 implies a document, because pagina is set only from a positive page count.
    QSizeF mm = pagina > 0 ? doc->tamanoMm(pagina - 1) : QSizeF();
    if (mm.isEmpty()) {
        lienzo->resize(0, 0);
        emit cambioVista();
        return;
    }
    // Pixels of the page at 100 %.
    const QSizeF base = mm * pixelesPorMm();
    const QSize libre = viewport()->size() - QSize(2 * margenPx, 2 * margenPx);
    // Rounded down so the page still fits. At 96 dpi an A4 page is about 794 x 1123 px; with 800 x
    // 600 free the height decides, giving 53 %.
    if (modo == Ajuste::PaginaCompleta)
        zoom = int(std::floor(100.0 * std::min(libre.width() / base.width(), libre.height() / base.height())));
    else if (modo == Ajuste::AnchoPagina)
        zoom = int(std::floor(100.0 * (libre.width() - verticalScrollBar()->sizeHint().width()) / base.width()));
    zoom = std::max(zoom, 1);
    const QSizeF tamano = base * (zoom / 100.0);
    lienzo->resize(int(std::ceil(tamano.width())) + 2 * margenPx, int(std::ceil(tamano.height())) + 2 * margenPx);
    // Going to another page of the same size changes no geometry, so resize() alone would not
    // repaint.
    lienzo->update();
    emit cambioVista();
}

} // namespace velmar
