#pragma once
// Code 39 bar codes, drawn as bars: each character is nine elements, bar and space alternating
// from a bar, three of them wide; characters are framed by '*' and parted by a narrow space.
#include <QRectF>
#include <QString>

class QPainter;

namespace velmar {

// Elements of one character as 'n' (narrow) and 'w' (wide); empty when Code 39 has no such
// character. Lower-case letters are taken as capitals.
QString patronCode39(QChar c);

// The text's characters that Code 39 can carry, in capitals; the others are dropped.
QString textoCode39(const QString &texto);

// Draws '*' + text + '*' filling the rectangle's width, wide elements three times the narrow.
void dibujarCode39(QPainter &pintor, const QRectF &rect, const QString &texto);

} // namespace velmar
