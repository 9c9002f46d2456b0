#include "DocumentoPaginado.h"

#include "CodigoBarras.h"

#include <QPainter>
#include <algorithm>

namespace velmar {

QFont fuenteCentesimas(const QString &familia, double puntos, bool negrita, bool cursiva) {
    QFont f(familia);
    // One point is 0.352778 mm.
    f.setPixelSize(std::max(1, qRound(puntos * 35.2778)));
    f.setBold(negrita);
    f.setItalic(cursiva);
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

QString DocumentoPaginado::texto(int pagina, const Registro &r) const {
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
    const QByteArray &t = paginas_[size_t(pagina)].textos;
    return QString::fromUtf8(t.constData() + r.inicio, qsizetype(r.largo));
}

void DocumentoPaginado::dibujar(int pagina, QPainter &pintor) const {
    if (pagina < 0 || pagina >= cantidadPaginas()) return;
    for (const Registro &r : paginas_[size_t(pagina)].registros) {
        const QRectF rect(r.x, r.y, r.ancho, r.alto);
        switch (r.tipo) {
        case Registro::Texto:
        case Registro::TextoSistema: {
            const int alineacion = r.banderas & 3;
            const int banderas = Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip |
                                 (alineacion == 1   ? Qt::AlignHCenter
                                  : alineacion == 2 ? Qt::AlignRight
                                                    : Qt::AlignLeft);
            pintor.save();
            pintor.translate(r.x, r.y);
            pintor.scale(0.1, 0.1);
            pintor.setFont(fuentes_[r.estilo]);
            pintor.setPen(Qt::black);
            pintor.drawText(QRectF(0, 0, r.ancho * 10.0, r.alto * 10.0), banderas, texto(pagina, r));
            pintor.restore();
            break;
        }
        case Registro::Linea:
        case Registro::Rectangulo:
        case Registro::Casilla: {
            pintor.save();
            pintor.setPen(QPen(Qt::black, r.estilo / 10.0));
            pintor.setBrush(Qt::NoBrush);
            if (r.tipo == Registro::Linea) {
                pintor.drawLine(QPointF(r.x, r.y), QPointF(r.x + r.ancho, r.y + r.alto));
            } else {
                pintor.drawRect(rect);
                if (r.tipo == Registro::Casilla && r.banderas) {
                    pintor.drawLine(rect.topLeft(), rect.bottomRight());
                    pintor.drawLine(rect.topRight(), rect.bottomLeft());
                }
            }
            pintor.restore();
            break;
        }
        case Registro::Imagen: {
            const QImage &img = imagenes_[r.inicio];
            if (img.isNull()) break;
            // Fitted inside its box, proportions kept, centred.
            QSizeF s = img.size();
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
}

QString DocumentoPaginado::textoPagina(int pagina) const {
    if (pagina < 0 || pagina >= cantidadPaginas()) return {};
    std::vector<const Registro *> rs;
    for (const Registro &r : paginas_[size_t(pagina)].registros)
        if (r.tipo == Registro::Texto || r.tipo == Registro::TextoSistema || r.tipo == Registro::Casilla)
            rs.push_back(&r);
    std::stable_sort(rs.begin(), rs.end(),
                     [](const Registro *a, const Registro *b) { return a->y != b->y ? a->y < b->y : a->x < b->x; });
    QStringList lineas;
    int y = -1;
    QString linea;
    for (const Registro *r : rs) {
        const QString t = r->tipo == Registro::Casilla ? (r->banderas ? QStringLiteral("[X]") : QStringLiteral("[ ]"))
                                                       : texto(pagina, *r);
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
    size_t n = paginas_.capacity() * sizeof(Pagina);
    for (const Pagina &p : paginas_)
        n += p.registros.capacity() * sizeof(Registro) + size_t(p.textos.capacity());
    return n;
}

} // namespace velmar
