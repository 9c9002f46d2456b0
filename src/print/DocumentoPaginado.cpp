/*
 * Holds laid-out pages as small records and draws them or reads their text back. Layout may still
 * be under way: alVuelo takes a callback, and dibujar and textoPagina call asegurar to push it on
 * before they touch a page. Records carry positions in 0.1 mm, and estilo is a font index for
 * texts and a line width in 0.01 mm for strokes. Texts are shaped by one TrazadoTexto per font,
 * built on first use, and gathered into glyph runs.
 */
#include "DocumentoPaginado.h"

#include "CodigoBarras.h"

#include <QGlyphRun>
#include <QPainter>
#include <algorithm>

namespace velmar {

QFont fuenteCentesimas(const QString &familia, double puntos, bool negrita, bool cursiva) {
    // The size is in 0.01 mm: 8 points become 282 pixels, or 2.82 mm. The floor of 1 is there
    // because Qt takes no pixel size of 0.
    QFont f(familia);
    // One point is 0.352778 mm.
    f.setPixelSize(std::max(1, qRound(puntos * 35.2778)));
    f.setBold(negrita);
    f.setItalic(cursiva);
    // Hinting would fit the glyphs to a device's pixel grid and let text widths differ from one
    // output to another.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

// avanzar receives the page wanted; once it returns false it is dropped and not called again. The
// first page is asked for at once.
void DocumentoPaginado::alVuelo(int total, std::function<bool(int)> avanzar) {
    total_ = total;
    avanzar_ = std::move(avanzar);
    asegurar(0);
}

// With three pages held, pages 0 and 1 return at once, while page 2 calls avanzar_.
void DocumentoPaginado::asegurar(int pagina) const {
    // The last page held may still be open.
    if (!avanzar_ || pagina + 1 < int(paginas_.size())) return;
    if (avanzar_(pagina)) return;
    // A moved-from std::function has no defined content, so the member is set to null for the test
    // above to hold on later calls. The callable itself lives until the end of the scope, after
    // the members are settled.
    const auto hecho = std::move(avanzar_);
    avanzar_ = nullptr;
    total_ = -1;
}

QString DocumentoPaginado::texto(int pagina, const Registro &r) const {
    // banderas packs the alignment in its two low bits and the kind of system text above them: 9
    // is 2 << 2 | 1, a centred "Página 3 de 7". The page count is asked for here, not stored in
    // the record.
    if (r.tipo == Registro::TextoSistema) {
        const int n = pagina + 1, m = cantidadPaginas();
        switch (r.banderas >> 2) {
        case 0:
            return QString::number(n);
        case 1:
            return QString::number(m);
        default:
            return QStringLiteral("Página %1 de %2").arg(n).arg(m);
        }
    }
    // inicio and largo count bytes of UTF-8, not characters.
    const QByteArray &t = paginas_[size_t(pagina)].textos;
    return QString::fromUtf8(t.constData() + r.inicio, qsizetype(r.largo));
}

TrazadoTexto &DocumentoPaginado::trazado(uint16_t fuente) const {
    // Fonts may have been added since the last call. The vector holds pointers, so growing it
    // leaves references returned earlier valid.
    if (trazados_.size() < fuentes_.size()) trazados_.resize(fuentes_.size());
    if (!trazados_[fuente]) trazados_[fuente] = std::make_unique<TrazadoTexto>(fuentes_[fuente]);
    return *trazados_[fuente];
}

void DocumentoPaginado::dibujar(int pagina, QPainter &pintor) const {
    if (pagina < 0 || pagina >= cantidadPaginas()) return;
    asegurar(pagina);
    // The count is checked before layout advances, so the page may still be missing after
    // asegurar.
    if (pagina >= int(paginas_.size())) return;
    pintor.save();
    // Everything in 0.01 mm, the unit of the fonts' pixel size, so no record changes the
    // painter's transform; pen and brush change only when a record needs another.
    pintor.scale(0.1, 0.1);
    pintor.setPen(QPen(Qt::black, 0));
    pintor.setBrush(Qt::NoBrush);
    int grosor = 0, fuente = -1;

    // Texts are gathered per font into one glyph run, drawn before anything that could cover
    // them (a picture) and at the end; all else is drawn in black, so the order does not show.
    // A text of another colour than black takes a pen of its own, then black comes back.
    const auto colorDe = [this](uint16_t f) { return f < colores_.size() ? colores_[f] : 0xFF000000u; };
    // Puts back the pen it found, so the width remembered in grosor stays true.
    const auto conColor = [&pintor](quint32 color, const auto &dibujo) {
        if (color == 0xFF000000u) return dibujo();
        const QPen antes = pintor.pen();
        pintor.setPen(QPen(QColor::fromRgba(color), 0));
        dibujo();
        pintor.setPen(antes);
    };
    struct Corrida {
        std::vector<quint32> glifos;
        std::vector<QPointF> posiciones;
    };
    std::vector<Corrida> corridas(fuentes_.size());
    std::vector<double> xs;
    const auto vaciar = [&] {
        for (size_t f = 0; f < corridas.size(); ++f) {
            Corrida &c = corridas[f];
            if (c.glifos.empty()) continue;
            QGlyphRun corrida;
            // A run with glyphs has been through trazado, so its entry exists. setRawData copies
            // nothing: both vectors must stay untouched until the run is drawn.
            corrida.setRawFont(trazados_[f]->fuenteCruda());
            corrida.setRawData(c.glifos.data(), c.posiciones.data(), qsizetype(c.glifos.size()));
            conColor(colorDe(uint16_t(f)), [&] { pintor.drawGlyphRun(QPointF(), corrida); });
            c.glifos.clear();
            c.posiciones.clear();
        }
    };

    for (const Registro &r : paginas_[size_t(pagina)].registros) {
        const QRectF rect(r.x * 10.0, r.y * 10.0, r.ancho * 10.0, r.alto * 10.0);
        switch (r.tipo) {
        case Registro::Texto:
        case Registro::TextoSistema: {
            const QString t = texto(pagina, r);
            const int alineacion = r.banderas & 3;
            Corrida &c = corridas[r.estilo];
            TrazadoTexto &trazo = trazado(r.estilo);
            xs.clear();
            double ancho = 0;
            // trazar adds glyphs straight to the font's run, and one position for each must
            // follow, since vaciar passes a single count for both. When it returns false, drawText
            // takes over, so it must then leave no glyphs behind.
            if (trazo.trazar(t, c.glifos, xs, ancho)) {
                // In a box 3000 wide, a text of 1200 starts 900 in when centred and 1800 in when
                // right-aligned. A text wider than the box makes libre negative and sticks out on
                // both sides or on the left.
                const double libre = rect.width() - ancho;
                const double x = rect.x() + (alineacion == 1 ? libre / 2 : alineacion == 2 ? libre : 0);
                for (double dx : xs)
                    c.posiciones.emplace_back(x + dx, rect.y() + trazo.ascenso());
                break;
            }
            if (fuente != r.estilo) pintor.setFont(fuentes_[r.estilo]);
            fuente = r.estilo;
            const int banderas = Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip |
                                 (alineacion == 1   ? Qt::AlignHCenter
                                  : alineacion == 2 ? Qt::AlignRight
                                                    : Qt::AlignLeft);
            conColor(colorDe(r.estilo), [&] { pintor.drawText(rect, banderas, t); });
            break;
        }
        case Registro::Linea:
        case Registro::Rectangulo:
        case Registro::Casilla: {
            if (grosor != r.estilo) pintor.setPen(QPen(Qt::black, r.estilo));
            grosor = r.estilo;
            if (r.tipo == Registro::Linea) {
                pintor.drawLine(rect.topLeft(), rect.bottomRight());
            } else {
                pintor.drawRect(rect);
                if (r.tipo == Registro::Casilla && r.banderas) {
                    pintor.drawLine(rect.topLeft(), rect.bottomRight());
                    pintor.drawLine(rect.topRight(), rect.bottomLeft());
                }
            }
            break;
        }
        case Registro::Imagen: {
            const QImage &img = imagenes_[r.inicio];
            if (img.isNull()) break;
            vaciar();
            // Fitted inside its box, proportions kept, centred.
            QSizeF s = img.size();
            // A 400 x 200 picture in a 3000 x 3000 box becomes 3000 x 1500 and starts 750 below
            // the box's top.
            s.scale(rect.size(), Qt::KeepAspectRatio);
            const QRectF destino(rect.x() + (rect.width() - s.width()) / 2, rect.y() + (rect.height() - s.height()) / 2,
                                 s.width(), s.height());
            pintor.drawImage(destino, img);
            break;
        }
        case Registro::Barras:
            dibujarCode39(pintor, rect, texto(pagina, r));
            break;
        }
    }
    vaciar();
    pintor.restore();
}

QString DocumentoPaginado::textoPagina(int pagina) const {
    if (pagina < 0 || pagina >= cantidadPaginas()) return {};
    asegurar(pagina);
    if (pagina >= int(paginas_.size())) return {};
    std::vector<const Registro *> rs;
    for (const Registro &r : paginas_[size_t(pagina)].registros)
        if (r.tipo == Registro::Texto || r.tipo == Registro::TextoSistema || r.tipo == Registro::Casilla)
            rs.push_back(&r);
    // Records are not necessarily in reading order, so they are sorted by height, then from the
    // left; stable, so those at the same spot keep their order.
    std::stable_sort(rs.begin(), rs.end(),
                     [](const Registro *a, const Registro *b) { return a->y != b->y ? a->y < b->y : a->x < b->x; });
    QStringList lineas;
    int y = -1;
    QString linea;
    for (const Registro *r : rs) {
        const QString t = r->tipo == Registro::Casilla ? (r->banderas ? QStringLiteral("[X]") : QStringLiteral("[ ]"))
                                                       : texto(pagina, *r);
        // An empty text leaves y alone and so opens no line. y is -1 until the first text, and
        // only texts with exactly the same y share a line.
        if (t.isEmpty()) continue;
        if (r->y != y && y >= 0) {
            lineas << linea;
            linea.clear();
        }
        y = r->y;
        linea += (linea.isEmpty() ? QString() : QStringLiteral(" ")) + t;
    }
    if (y >= 0) lineas << linea;
    return lineas.join(u'\n');
}

size_t DocumentoPaginado::bytesPaginas() const {
    // Capacities are counted, not sizes, because reserved memory is held too; pictures and fonts
    // are left out.
    size_t n = paginas_.capacity() * sizeof(Pagina);
    for (const Pagina &p : paginas_)
        n += p.registros.capacity() * sizeof(Registro) + size_t(p.textos.capacity());
    return n;
}

} // namespace velmar
