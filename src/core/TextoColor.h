#pragma once
// Colours as the colours dialog writes them in its boxes: a Windows colour value (red in the low
// byte) as decimal text, as "$" and eight hexadecimal digits, or as the name of a basic colour.
#include <QColor>
#include <QString>
#include <optional>

namespace velmar {

// A name for the sixteen basic colours, else "$00BBGGRR".
QString colorATexto(const QColor &color);
// Decimal, "$" hexadecimal or a colour name; nothing for any other text.
std::optional<int> textoAColor(const QString &texto);
int valorWindows(const QColor &color);

} // namespace velmar
