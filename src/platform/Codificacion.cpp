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

QList<QByteArrayView> lineasDe(QByteArrayView bytes) {
    QList<QByteArrayView> r;
    for (qsizetype desde = 0; desde < bytes.size();) {
        const qsizetype fin = bytes.indexOf('\n', desde);
        const qsizetype hasta = fin < 0 ? bytes.size() : fin + 1;
        r << bytes.sliced(desde, hasta - desde);
        desde = hasta;
    }
    return r;
}

QString decodificarLinea(QByteArrayView bytes, bool *ansi) {
    // A U+FEFF at the start of a line is text: only the file's own mark, before its first line, is not.
    QStringDecoder utf8(QStringConverter::Utf8,
                        QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    QString texto = utf8(bytes);
    const bool mal = utf8.hasError();
    if (ansi) *ansi = mal;
    return mal ? desdeWindows1252(bytes.toByteArray()) : texto;
}

QByteArray codificarLinea(const QString &linea, bool ansi) {
    if (ansi) {
        QByteArray r(linea.size(), Qt::Uninitialized);
        bool cabe = true, ascii = true;
        for (qsizetype i = 0; i < linea.size() && cabe; ++i) {
            const char16_t c = linea[i].unicode();
            ascii = ascii && c < 0x80;
            if (c < 0x80 || (c >= 0xA0 && c < 0x100)) {
                r[i] = char(c);
                continue;
            }
            const auto *p = std::find(std::begin(cp1252), std::end(cp1252), c);
            cabe = p != std::end(cp1252);
            if (cabe) r[i] = char(0x80 + (p - std::begin(cp1252)));
        }
        // Bytes that happen to be valid UTF-8 would read back as UTF-8.
        if (cabe) {
            bool comoAnsi = false;
            decodificarLinea(r, &comoAnsi);
            if (ascii || comoAnsi) return r;
        }
    }
    return linea.toUtf8();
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
    bool hayAnsi = false;
    texto->clear();
    for (const QByteArrayView linea : lineasDe(QByteArrayView(bytes).sliced(bom ? 3 : 0))) {
        bool ansi = false;
        *texto += decodificarLinea(linea, &ansi);
        hayAnsi = hayAnsi || ansi;
    }
    *codificacion = hayAnsi ? (bom ? Codificacion::Windows1252ConBom : Codificacion::Windows1252)
                            : (bom ? Codificacion::Utf8ConBom : Codificacion::Utf8);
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
    case Codificacion::Utf8:
    case Codificacion::Utf8ConBom:
    case Codificacion::Windows1252:
    case Codificacion::Windows1252ConBom:
        break;
    }
    const bool ansi = *codificacion == Codificacion::Windows1252 || *codificacion == Codificacion::Windows1252ConBom;
    bool marca = *codificacion == Codificacion::Utf8ConBom || *codificacion == Codificacion::Windows1252ConBom;
    QByteArray r;
    bool hayAnsi = false;
    for (qsizetype desde = 0; desde < texto.size();) {
        const qsizetype fin = texto.indexOf(u'\n', desde);
        const qsizetype hasta = fin < 0 ? texto.size() : fin + 1;
        const QByteArray linea = codificarLinea(texto.sliced(desde, hasta - desde), ansi);
        bool comoAnsi = false;
        decodificarLinea(linea, &comoAnsi);
        hayAnsi = hayAnsi || comoAnsi;
        r += linea;
        desde = hasta;
    }
    marca = marca || necesitaMarca(r);
    *codificacion = hayAnsi ? (marca ? Codificacion::Windows1252ConBom : Codificacion::Windows1252)
                            : (marca ? Codificacion::Utf8ConBom : Codificacion::Utf8);
    return marca ? QByteArray("\xEF\xBB\xBF") + r : r;
}

bool necesitaMarca(QByteArrayView bytes) {
    // Text that begins as a UTF-16 mark ("þÿ" in Windows-1252) or as the UTF-8 one (a U+FEFF that is
    // text) needs the file's own mark before it, or it is read as the file's.
    return bytes.startsWith("\xFE\xFF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xEF\xBB\xBF");
}

} // namespace velmar::plataforma
