#include "Codificacion.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <iterator>

namespace velmar::plataforma {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F.
constexpr char16_t cp1252[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString desdeWindows1252(const QByteArray &bytes) {
    QString texto(bytes.size(), Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar c = uchar(bytes[i]);
        texto[i] = QChar(c >= 0x80 && c < 0xA0 ? cp1252[c - 0x80] : char16_t(c));
    }
    return texto;
}

// Qt's UTF-16 decoder passes half of a surrogate pair through; no other encoding can write it.
bool sustitutoSuelto(const QString &texto) {
    for (qsizetype i = 0; i < texto.size(); ++i) {
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        if (texto[i].isSurrogate()) return true;
    }
    return false;
}

} // namespace

QString decodificarUtf8OWindows1252(const QByteArray &bytes) {
    bool ascii = true;
    for (const char c : bytes)
        if (uchar(c) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) return QString::fromLatin1(bytes);
    // Only the file's own byte-order mark is dropped (before the first record), never one inside a field.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString texto = utf8(bytes);
    if (!utf8.hasError()) return texto;
    // A mark is never text, whatever the bytes after it.
    return desdeWindows1252(bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes);
}

bool decodificarArchivo(const QByteArray &bytes, QString *texto, Codificacion *codificacion) {
    const bool le = bytes.startsWith("\xFF\xFE"), be = bytes.startsWith("\xFE\xFF");
    if (le || be) {
        if (bytes.size() % 2 != 0) return false;
        // The mark is dropped here; one more would be text.
        QStringDecoder d(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                         QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        *texto = d(QByteArrayView(bytes).sliced(2));
        *codificacion = le ? Codificacion::Utf16LE : Codificacion::Utf16BE;
        return !d.hasError() && !texto->contains(QChar(0)) && !sustitutoSuelto(*texto);
    }
    if (bytes.contains('\0')) return false;
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    *texto = utf8(QByteArrayView(bytes).sliced(bom ? 3 : 0));
    if (!utf8.hasError()) {
        *codificacion = bom ? Codificacion::Utf8ConBom : Codificacion::Utf8;
        return true;
    }
    *texto = desdeWindows1252(bom ? bytes.sliced(3) : bytes);
    *codificacion = bom ? Codificacion::Windows1252ConBom : Codificacion::Windows1252;
    return true;
}

QByteArray codificarArchivo(const QString &texto, Codificacion *codificacion) {
    switch (*codificacion) {
    case Codificacion::Utf16LE:
    case Codificacion::Utf16BE: {
        const bool le = *codificacion == Codificacion::Utf16LE;
        QStringEncoder e(le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE, QStringConverter::Flag::Stateless);
        return QByteArray(le ? "\xFF\xFE" : "\xFE\xFF") + QByteArray(e(texto));
    }
    case Codificacion::Windows1252:
    case Codificacion::Windows1252ConBom: {
        QByteArray r(texto.size(), Qt::Uninitialized);
        bool cabe = true;
        for (qsizetype i = 0; i < texto.size() && cabe; ++i) {
            const char16_t c = texto[i].unicode();
            if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
                r[i] = char(c);
                continue;
            }
            const auto *p = std::find(std::begin(cp1252), std::end(cp1252), c);
            cabe = p != std::end(cp1252);
            if (cabe) r[i] = char(0x80 + (p - std::begin(cp1252)));
        }
        // Bytes that happen to be valid UTF-8 would read back as UTF-8: the mark says it.
        QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
        const QString comoUtf8 = utf8(r);
        const bool ascii = !utf8.hasError() && comoUtf8.size() == r.size();
        // Text that begins as a UTF-16 mark ("þÿ", "ÿþ") needs the UTF-8 mark before it to stay text.
        if (r.startsWith("\xFE\xFF") || r.startsWith("\xFF\xFE")) *codificacion = Codificacion::Windows1252ConBom;
        if (cabe && (ascii || utf8.hasError()))
            return *codificacion == Codificacion::Windows1252ConBom ? QByteArray("\xEF\xBB\xBF") + r : r;
        *codificacion = Codificacion::Utf8ConBom;
        break;
    }
    case Codificacion::Utf8:
    case Codificacion::Utf8ConBom:
        break;
    }
    // A mark that is text needs the file's own mark before it, or it is read as the file's.
    if (*codificacion == Codificacion::Utf8 && texto.startsWith(QChar(0xFEFF)))
        *codificacion = Codificacion::Utf8ConBom;
    return (*codificacion == Codificacion::Utf8ConBom ? QByteArray("\xEF\xBB\xBF") : QByteArray()) + texto.toUtf8();
}

} // namespace velmar::plataforma
