/*
 * Places the glyphs of simple Latin text from cached measurements instead of laying out the whole
 * text each time. `trazar` adds up the advance of each character from `glifo` and the shift of
 * each pair from `ajuste`; both measure with a real one-line layout on first use and keep the
 * verdict. Where the sum might differ from that layout, `trazar` returns false and the caller has
 * to lay the text out another way.
 */
#include "TrazadoTexto.h"

#include <QGlyphRun>
#include <QTextLayout>
#include <cmath>

namespace velmar {

namespace {

struct Forma {
    QList<QGlyphRun> corridas;
    double ascenso = 0;
    double ancho = 0; // the advance, overhangs left out
};

// The text laid out on one line the way QPainter::drawText lays out a single line.
Forma formar(const QString &texto, const QFont &fuente) {
    QTextLayout capa(texto, fuente);
    QTextOption opcion;
    opcion.setWrapMode(QTextOption::ManualWrap);
    capa.setTextOption(opcion);
    capa.beginLayout();
    QTextLine linea = capa.createLine();
    capa.endLayout();
    return {capa.glyphRuns(), linea.ascent(), linea.horizontalAdvance()};
}

// Leaves out control characters, the no-break space (0xa0) and the soft hyphen (0xad).
bool sencillo(char16_t c) { return c >= 0x20 && c < 0x250 && !(c >= 0x7f && c <= 0xa0) && c != 0xad; }

} // namespace

TrazadoTexto::TrazadoTexto(const QFont &fuente)
    : fuente_(fuente), cruda_(QRawFont::fromFont(fuente)), ascenso_(formar(QStringLiteral("x"), fuente).ascenso) {}

const TrazadoTexto::Glifo &TrazadoTexto::glifo(char16_t c) {
    Glifo &g = glifos_[c];
    if (g.estado != Glifo::Pendiente) return g;
    // Set before the checks, so that each early return leaves a final verdict and the character is
    // not measured again.
    g.estado = Glifo::Complejo;
    if (!sencillo(c) || !cruda_.isValid()) return g;
    const Forma f = formar(QString(QChar(c)), fuente_);
    if (f.corridas.size() != 1 || f.ascenso != ascenso_) return g;
    const QGlyphRun &corrida = f.corridas.front();
    if (corrida.rawFont() != cruda_ || corrida.glyphIndexes().size() != 1 ||
        corrida.positions().front() != QPointF(0, ascenso_))
        return g;
    g.indice = corrida.glyphIndexes().front();
    QPointF avance;
    if (!cruda_.advancesForGlyphIndexes(&g.indice, &avance, 1)) return g;
    g.avance = avance.x();
    // The comparison is exact: a character whose laid-out width differs from its raw advance
    // cannot be summed.
    if (g.avance != f.ancho) return g;
    g.estado = Glifo::Simple;
    return g;
}

// The shift is how far the second glyph stands from the first one's advance: with an advance of 10
// and the second glyph at 9 it is -1. NaN is stored for a pair that cannot be summed, so that
// answer is cached too.
bool TrazadoTexto::ajuste(char16_t a, char16_t b, double &desplazamiento) {
    const quint32 clave = quint32(a) << 16 | b;
    auto it = pares_.constFind(clave);
    if (it == pares_.cend()) {
        double valor = std::nan("");
        const Glifo &ga = glifo(a), &gb = glifo(b);
        const Forma f = formar(QString(QChar(a)) + QChar(b), fuente_);
        if (f.corridas.size() == 1 && f.ascenso == ascenso_) {
            const QGlyphRun &corrida = f.corridas.front();
            const QList<QPointF> pos = corrida.positions();
            if (corrida.rawFont() == cruda_ && corrida.glyphIndexes() == QList<quint32>{ga.indice, gb.indice} &&
                pos[0] == QPointF(0, ascenso_) && pos[1].y() == ascenso_ && f.ancho == pos[1].x() + gb.avance)
                valor = pos[1].x() - ga.avance;
        }
        it = pares_.insert(clave, valor);
    }
    desplazamiento = *it;
    return !std::isnan(desplazamiento);
}

bool TrazadoTexto::trazar(QStringView texto, std::vector<quint32> &glifos, std::vector<double> &xs, double &ancho) {
    ancho = 0;
    if (texto.isEmpty()) return true;
    // Blanks at either end count differently in a laid-out line.
    if (texto.front() == u' ' || texto.back() == u' ') return false;
    const size_t inicio = glifos.size(), inicioXs = xs.size();
    double x = 0;
    for (qsizetype i = 0; i < texto.size(); ++i) {
        const char16_t c = texto[i].unicode();
        double desplazamiento = 0;
        // The order matters: the range test comes before `glifo`, and `ajuste` needs both
        // characters simple, the previous one having passed in the last round.
        const bool bien = c < primeroNoLatino && glifo(c).estado == Glifo::Simple &&
                          (i == 0 || ajuste(texto[i - 1].unicode(), c, desplazamiento));
        if (!bien) {
            // Takes back only what this call appended; the caller's earlier entries stay and
            // `ancho` remains 0.
            glifos.resize(inicio);
            xs.resize(inicioXs);
            return false;
        }
        x += desplazamiento;
        glifos.push_back(glifos_[c].indice);
        xs.push_back(x);
        x += glifos_[c].avance;
    }
    // Advances of 10 and 8 with a shift of -1 give positions 0 and 9 and a width of 17.
    ancho = x;
    return true;
}

} // namespace velmar
