#pragma once
// Glyphs and positions of a single-line text in one font, taken from Qt's own shaping of each
// character and each pair of characters, so a page full of short texts is drawn as a few glyph
// runs without laying out every text again. Only what that reproduces exactly is placed here:
// Latin characters of the font itself, single glyphs, pairs moved along the line only; any other
// text is left to QPainter::drawText.
#include <QFont>
#include <QHash>
#include <QRawFont>
#include <QStringView>
#include <array>
#include <vector>

namespace velmar {

class TrazadoTexto {
public:
    explicit TrazadoTexto(const QFont &fuente);

    // Appends the text's glyphs and their x offsets from its start; gives its width. False, with
    // nothing appended, when the text needs the full layout.
    bool trazar(QStringView texto, std::vector<quint32> &glifos, std::vector<double> &xs, double &ancho);

    const QRawFont &fuenteCruda() const { return cruda_; }
    // From the top of the line to the baseline.
    double ascenso() const { return ascenso_; }

private:
    struct Glifo {
        quint32 indice = 0;
        double avance = 0;
        enum Estado : uint8_t { Pendiente, Simple, Complejo } estado = Pendiente;
    };
    static constexpr char16_t primeroNoLatino = 0x250;

    const Glifo &glifo(char16_t c);
    // Shift of the second glyph of the pair from where the first one's advance puts it; false when
    // the pair shapes otherwise.
    bool ajuste(char16_t a, char16_t b, double &desplazamiento);

    QFont fuente_;
    QRawFont cruda_;
    double ascenso_ = 0;
    std::array<Glifo, primeroNoLatino> glifos_{};
    QHash<quint32, double> pares_; // NaN: the pair needs the full layout
};

} // namespace velmar
