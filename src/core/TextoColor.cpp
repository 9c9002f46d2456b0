/*
 * Converts between QColor, Windows colour values and the texts that stand for them. One table of
 * names serves both directions, so a name written by colorATexto is read back as the same value.
 * textoAColor tries the "$" form first, then a decimal number, then the names.
 */
#include "TextoColor.h"

namespace velmar {

namespace {
struct Nombrado {
    const char *nombre;
    int valor; // Windows value
};
const Nombrado nombrados[] = {
    {"black", 0x000000},  {"maroon", 0x000080},  {"green", 0x008000}, {"olive", 0x008080},
    {"navy", 0x800000},   {"purple", 0x800080},  {"teal", 0x808000},  {"gray", 0x808080},
    {"silver", 0xC0C0C0}, {"red", 0x0000FF},     {"lime", 0x00FF00},  {"yellow", 0x00FFFF},
    {"blue", 0xFF0000},   {"fuchsia", 0xFF00FF}, {"aqua", 0xFFFF00},  {"white", 0xFFFFFF},
};
} // namespace

int valorWindows(const QColor &color) { return color.red() | (color.green() << 8) | (color.blue() << 16); }

QString colorATexto(const QColor &color) {
    const int valor = valorWindows(color);
    for (const Nombrado &n : nombrados)
        if (n.valor == valor) return QLatin1String(n.nombre);
    // QColor(255, 128, 0) has the value 0x0080FF and gives "$000080FF".
    return QStringLiteral("$%1").arg(valor, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<int> textoAColor(const QString &texto) {
    const QString t = texto.trimmed();
    if (t.isEmpty()) return std::nullopt;
    bool ok = false;
    if (t.startsWith(QLatin1Char('$'))) {
        const QStringView digitos = QStringView(t).mid(1);
        // Up to eight digits, nothing else (toUInt would also take a sign or "0x").
        for (QChar c : digitos) {
            const char16_t u = c.unicode();
            if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f') || (u >= 'A' && u <= 'F'))) return std::nullopt;
        }
        if (digitos.isEmpty() || digitos.size() > 8) return std::nullopt;
        // Eight digits fill 32 bits, so values above 7FFFFFFF come back negative: "$FFFFFFFF"
        // gives -1.
        const uint v = digitos.toUInt(&ok, 16);
        return ok ? std::optional<int>(int(v)) : std::nullopt;
    }
    // A sign is accepted here. A number too large for int falls through to the names, matches none
    // and gives nothing.
    const int v = t.toInt(&ok);
    if (ok) return v;
    for (const Nombrado &n : nombrados)
        if (t.compare(QLatin1String(n.nombre), Qt::CaseInsensitive) == 0) return n.valor;
    return std::nullopt;
}

} // namespace velmar
