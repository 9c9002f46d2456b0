/*
 * Turns text into bars in three steps over one table: textoCode39 keeps what the table can encode,
 * patronCode39 gives a character's wide and narrow elements, and dibujarCode39 walks them from
 * left to right across the rectangle. The frame character '*' is looked up in the same table as
 * the rest.
 */
#include "CodigoBarras.h"

#include <QPainter>

namespace velmar {

namespace {
// Wide elements as 1, in the order bar, space, bar, ... bar.
struct Simbolo {
    char c;
    const char *patron;
};
constexpr Simbolo Tabla[] = {
    {'0', "000110100"}, {'1', "100100001"}, {'2', "001100001"}, {'3', "101100000"}, {'4', "000110001"},
    {'5', "100110000"}, {'6', "001110000"}, {'7', "000100101"}, {'8', "100100100"}, {'9', "001100100"},
    {'A', "100001001"}, {'B', "001001001"}, {'C', "101001000"}, {'D', "000011001"}, {'E', "100011000"},
    {'F', "001011000"}, {'G', "000001101"}, {'H', "100001100"}, {'I', "001001100"}, {'J', "000011100"},
    {'K', "100000011"}, {'L', "001000011"}, {'M', "101000010"}, {'N', "000010011"}, {'O', "100010010"},
    {'P', "001010010"}, {'Q', "000000111"}, {'R', "100000110"}, {'S', "001000110"}, {'T', "000010110"},
    {'U', "110000001"}, {'V', "011000001"}, {'W', "111000000"}, {'X', "010010001"}, {'Y', "110010000"},
    {'Z', "011010000"}, {'-', "010000101"}, {'.', "110000100"}, {' ', "011000100"}, {'*', "010010100"},
    {'$', "010101000"}, {'/', "010100010"}, {'+', "010001010"}, {'%', "000101010"},
};
constexpr int Ancho = 3; // wide element in narrow units
} // namespace

QString patronCode39(QChar c) {
    const QChar m = c.toUpper();
    // A character that matches no entry falls through to the empty string, which textoCode39
    // relies on to drop it.
    for (const Simbolo &s : Tabla)
        if (m == QLatin1Char(s.c)) {
            QString r;
            for (const char *p = s.patron; *p; ++p)
                r += *p == '1' ? u'w' : u'n';
            return r;
        }
    return {};
}

QString textoCode39(const QString &texto) {
    QString r;
    // '*' has a pattern but is dropped, since inside the text it would read as the end of the
    // code.
    for (QChar c : texto)
        if (c != u'*' && !patronCode39(c).isEmpty()) r += c.toUpper();
    return r;
}

void dibujarCode39(QPainter &pintor, const QRectF &rect, const QString &texto) {
    const QString completo = u'*' + textoCode39(texto) + u'*';
    // Each character: six narrow and three wide elements, then a narrow gap.
    const int unidades = int(completo.size()) * (6 + 3 * Ancho + 1) - 1;
    // The last character has no gap after it, hence the -1: "AB" becomes "*AB*", 4 x 16 - 1 = 63
    // narrow units to share the width.
    const double angosto = rect.width() / unidades;
    double x = rect.left();
    pintor.save();
    pintor.setPen(Qt::NoPen);
    pintor.setBrush(Qt::black);
    for (QChar c : completo) {
        const QString p = patronCode39(c);
        for (int i = 0; i < p.size(); ++i) {
            const double w = (p[i] == u'w' ? Ancho : 1) * angosto;
            // Even positions are bars; odd ones are spaces and only move x on.
            if (i % 2 == 0) pintor.drawRect(QRectF(x, rect.top(), w, rect.height()));
            x += w;
        }
        x += angosto;
    }
    pintor.restore();
}

} // namespace velmar
