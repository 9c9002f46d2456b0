#pragma once
// Pages laid out by Informe: per page a list of small draw records and its texts in UTF-8, with
// fonts and pictures shared by the whole document. Page numbers and the page count are resolved
// when a page is drawn, once the count is known. A long document may know its count before its
// pages: those are then laid out as they are first drawn or read.
#include "DocumentoImpreso.h"
#include "TrazadoTexto.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace velmar {

// One thing drawn on a page. Positions and sizes in 0.1 mm from the paper's top-left corner.
struct Registro {
    enum Tipo : uint8_t { Texto, TextoSistema, Linea, Rectangulo, Imagen, Barras, Casilla };
    Tipo tipo = Texto;
    // Texto and TextoSistema: alignment (0 left, 1 centre, 2 right); TextoSistema adds the value
    // times 4; Casilla: 1 when ticked.
    uint8_t banderas = 0;
    // Texts and bars: font index (and the text's colour); lines, rectangles and tick boxes: pen
    // width in 0.01 mm.
    uint16_t estilo = 0;
    int16_t x = 0, y = 0, ancho = 0, alto = 0;
    // Texts and bars: bytes of the page's text buffer; Imagen: picture index in `inicio`.
    uint32_t inicio = 0, largo = 0;
};

struct Pagina {
    std::vector<Registro> registros;
    QByteArray textos;
};

class DocumentoPaginado : public DocumentoImpreso {
public:
    DocumentoPaginado(QString titulo, QSizeF papelMm) : titulo_(std::move(titulo)), papel_(papelMm) {}

    int cantidadPaginas() const override { return total_ >= 0 ? total_ : int(paginas_.size()); }
    QSizeF tamanoMm(int) const override { return papel_; }
    void dibujar(int pagina, QPainter &pintor) const override;
    QString titulo() const override { return titulo_; }

    // The page's texts in reading order, one line per band line (ticked boxes as "[X]").
    QString textoPagina(int pagina) const;
    // Bytes held by the pages (records and texts), for the memory budget.
    size_t bytesPaginas() const;

    // For Informe while it lays out: the pages laid out so far, and how to lay out the rest of
    // `total` (`avanzar(n)` completes page n at least, and is false once there are no more).
    std::vector<Pagina> &paginas() { return paginas_; }
    void alVuelo(int total, std::function<bool(int)> avanzar);
    std::vector<QFont> &fuentes() { return fuentes_; }
    // The text colour of each font index (0xAARRGGBB); one missing is black.
    std::vector<quint32> &colores() { return colores_; }
    std::vector<QImage> &imagenes() { return imagenes_; }

private:
    // Lays out up to that page if it is still to come.
    void asegurar(int pagina) const;
    QString texto(int pagina, const Registro &r) const;
    TrazadoTexto &trazado(uint16_t fuente) const;

    QString titulo_;
    QSizeF papel_;
    std::vector<Pagina> paginas_;
    std::vector<QFont> fuentes_; // pixel size in 0.01 mm
    std::vector<quint32> colores_;
    std::vector<QImage> imagenes_;
    mutable int total_ = -1;
    mutable std::function<bool(int)> avanzar_;
    // Shaping per font, filled as pages are drawn (drawing happens on the GUI thread only).
    mutable std::vector<std::unique_ptr<TrazadoTexto>> trazados_;
};

// Font of a layout in 0.01 mm pixels, the same for measuring and drawing on any device.
QFont fuenteCentesimas(const QString &familia, double puntos, bool negrita, bool cursiva);

} // namespace velmar
