/*
 * Builds the RTF as one byte string and writes it through a QSaveFile. After the font table and
 * the paper size, each page is handled in two passes over its records: first the boxes that form
 * table rows are written together with the texts inside them, then whatever is left goes out in
 * record order as frames, drawing objects or pictures. The vector `usados` links the two passes,
 * so that a record written in a row is not written again. A text's `estilo` is both its index in
 * the document's fonts and its number in the font table, so the table must keep that order.
 */
#include "Rtf.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <algorithm>
#include <cmath>
#include <tuple>

namespace velmar {

namespace {

// Pages are in 0.1 mm; RTF measures in twips (1/1440 inch).
int twips(double decimasDeMm) { return int(std::lround(decimasDeMm * 1440.0 / 254.0)); }

// Text with RTF's own characters escaped and anything beyond ASCII as a Unicode escape.
QByteArray escapar(const QString &texto) {
    // Works on UTF-16 units, so a character beyond U+FFFF becomes two escapes, one for each
    // surrogate.
    QByteArray r;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            r += '\\';
            r += char(u);
        } else if (u == u'\n') {
            r += "\\line ";
        } else if (u < 0x20) {
            // Tabs, carriage returns and other control characters become a blank: "\r\n" gives a
            // blank and then a line break.
            r += ' ';
        } else if (u < 0x80) {
            r += char(u);
        } else {
            // Signed 16-bit as RTF wants it, then "?" for readers without Unicode.
            r += "\\u" + QByteArray::number(int(int16_t(u))) + '?';
        }
    }
    return r;
}

// The two low bits of `banderas` are the alignment, the bits above them the kind of system text: 6
// means right-aligned (6 & 3 = 2) and the page count (6 >> 2 = 1). Other texts are a slice of the
// page's UTF-8 buffer, so `inicio` and `largo` count bytes and the slice must be cut before it is
// decoded.
QByteArray textoDe(DocumentoPaginado &d, int pagina, const Registro &r) {
    if (r.tipo == Registro::TextoSistema) {
        const int n = pagina + 1, m = d.cantidadPaginas();
        switch (r.banderas >> 2) {
        case 0:
            return escapar(QString::number(n));
        case 1:
            return escapar(QString::number(m));
        default:
            return escapar(QStringLiteral("Página %1 de %2").arg(n).arg(m));
        }
    }
    const QByteArray &t = d.paginas()[size_t(pagina)].textos;
    return escapar(QString::fromUtf8(t.constData() + r.inicio, qsizetype(r.largo)));
}

// Frame position, measured from the page's edges. The minus sign before the height asks for
// exactly that height rather than at least that; `std::max` keeps the number behind it positive,
// so the sign stays valid for a flat record too.
QByteArray marco(const Registro &r) {
    return "\\pvpg\\phpg\\posx" + QByteArray::number(twips(r.x)) + "\\posy" + QByteArray::number(twips(r.y)) +
           "\\absw" + QByteArray::number(std::max(1, twips(r.ancho))) + "\\absh-" +
           QByteArray::number(std::max(1, twips(r.alto)));
}

// A line or a box as a drawing object placed on the page; pen in 0.01 mm.
QByteArray dibujo(const Registro &r, bool caja) {
    QByteArray d = "{\\*\\do\\dobxpage\\dobypage\\dodhgt0";
    const QByteArray ancho = QByteArray::number(twips(r.ancho)), alto = QByteArray::number(twips(r.alto));
    // The box has no fill pattern; the line runs from its own origin to (width, height), and the
    // position on the page follows for both.
    if (caja)
        d += "\\dprect\\dpfillpat0";
    else
        d += "\\dpline\\dpptx0\\dppty0\\dpptx" + ancho + "\\dppty" + alto;
    // The pen goes from 0.01 mm to 0.1 mm before `twips`: 25 becomes 2.5, which is 14 twips.
    d += "\\dpx" + QByteArray::number(twips(r.x)) + "\\dpy" + QByteArray::number(twips(r.y)) + "\\dpxsize" + ancho +
         "\\dpysize" + alto + "\\dplinew" + QByteArray::number(twips(r.estilo / 10.0)) +
         "\\dplinecor0\\dplinecog0\\dplinecob0}\n";
    return d;
}

// Alignment and font of a text, as paragraph properties.
QByteArray formato(DocumentoPaginado &d, const Registro &r) {
    const auto &fuentes = d.fuentes();
    // A style beyond the font list falls back to 16 half points, that is 8 pt. Otherwise a pixel
    // size of 353 is 3.53 mm, which gives 20 half points or 10 pt.
    const QFont *f = r.estilo < fuentes.size() ? &fuentes[r.estilo] : nullptr;
    // The fonts' pixel size is in 0.01 mm; RTF wants half points.
    const int medios = f ? std::max(2, int(std::lround(f->pixelSize() / 100.0 / 25.4 * 72 * 2))) : 16;
    // For bars the low bits of `banderas` are not read as an alignment; they are set left.
    const int alineacion = r.tipo == Registro::Barras ? 0 : (r.banderas & 3);
    return QByteArray(alineacion == 1   ? "\\qc"
                      : alineacion == 2 ? "\\qr"
                                        : "\\ql") +
           "\\f" + QByteArray::number(r.estilo) + "\\fs" + QByteArray::number(medios) + (f && f->bold() ? "\\b" : "") +
           (f && f->italic() ? "\\i" : "");
}

bool esTexto(const Registro &r) { return r.tipo == Registro::Texto || r.tipo == Registro::TextoSistema; }

// Boxes side by side with one top and one height are the cells of a table row; each row as the
// indices of its boxes from left to right.
std::vector<std::vector<size_t>> filasDeTabla(const std::vector<Registro> &rs) {
    std::vector<size_t> cajas;
    for (size_t i = 0; i < rs.size(); ++i)
        if (rs[i].tipo == Registro::Rectangulo && rs[i].ancho > 0 && rs[i].alto > 0) cajas.push_back(i);
    // Sorting by top, height and left edge puts the possible cells of one row next to each other,
    // so the loop below only has to compare neighbours.
    std::sort(cajas.begin(), cajas.end(), [&rs](size_t a, size_t b) {
        return std::tuple(rs[a].y, rs[a].alto, rs[a].x) < std::tuple(rs[b].y, rs[b].alto, rs[b].x);
    });
    std::vector<std::vector<size_t>> filas;
    // Each round grows a row from box `k` until a box differs in top or height or does not start
    // where the last one ends. After a box at 100 with width 300, one starting at 399 to 401
    // joins. A row of one box is left out and is later drawn as a plain rectangle.
    for (size_t k = 0; k < cajas.size();) {
        std::vector<size_t> fila{cajas[k]};
        size_t j = k + 1;
        for (; j < cajas.size(); ++j) {
            const Registro &a = rs[fila.back()], &b = rs[cajas[j]];
            // Within 0.1 mm: the layout's millimetres are rounded to tenths.
            if (b.y != a.y || b.alto != a.alto || std::abs(int(b.x) - (int(a.x) + int(a.ancho))) > 1) break;
            fila.push_back(cajas[j]);
        }
        if (fila.size() > 1) filas.push_back(std::move(fila));
        k = j;
    }
    return filas;
}

// Decides by the text's centre, so a text that sticks out a little still belongs to its cell. The
// right and bottom edges are excluded: with cells from 100 to 400 and from 400 to 700, a centre at
// 400 falls in the second.
bool dentro(const Registro &t, const Registro &celda) {
    const int cx = t.x + t.ancho / 2, cy = t.y + t.alto / 2;
    return cx >= celda.x && cx < celda.x + celda.ancho && cy >= celda.y && cy < celda.y + celda.alto;
}

// One table row at the place of its boxes, each cell bordered with the box's pen and holding the
// texts that lie in it, top to bottom, as paragraphs. The texts used are marked in `usados`.
QByteArray filaRtf(DocumentoPaginado &d, int pagina, const std::vector<Registro> &rs, const std::vector<size_t> &celdas,
                   std::vector<bool> &usados) {
    const Registro &primera = rs[celdas.front()];
    // As in the frames, the negative height is exact: the row keeps the boxes' height even if its
    // text needs more.
    QByteArray r = "{\\trowd\\trgaph0\\trleft0\\tphpg\\tpvpg\\tposx" + QByteArray::number(twips(primera.x)) +
                   "\\tposy" + QByteArray::number(twips(primera.y)) + "\\trrh-" +
                   QByteArray::number(std::max(1, twips(primera.alto)));
    for (const size_t i : celdas) {
        // RTF limits a border's width to 75 twips; the lower bound keeps a hairline visible.
        const QByteArray borde = "\\brdrs\\brdrw" + QByteArray::number(std::clamp(twips(rs[i].estilo / 10.0), 1, 75));
        // `\cellx` is the cell's right edge counted from the row's left side, not its width: cells
        // of 300 and 200 give 1701 and 2835 twips.
        r += "\\clbrdrt" + borde + "\\clbrdrl" + borde + "\\clbrdrb" + borde + "\\clbrdrr" + borde + "\\cellx" +
             QByteArray::number(twips(rs[i].x + rs[i].ancho - primera.x));
    }
    r += "\n";
    for (const size_t i : celdas) {
        const Registro &celda = rs[i];
        std::vector<size_t> textos;
        // Bars do not count as text here, so a bar code inside a cell is still written as a frame
        // of its own.
        for (size_t k = 0; k < rs.size(); ++k)
            if (!usados[k] && esTexto(rs[k]) && dentro(rs[k], celda)) textos.push_back(k);
        std::sort(textos.begin(), textos.end(),
                  [&rs](size_t a, size_t b) { return std::tuple(rs[a].y, rs[a].x) < std::tuple(rs[b].y, rs[b].x); });
        // Bottom of what is already in the cell; the space before each paragraph is the gap from
        // there. In a cell at 500, a text at 510 with height 40 gets 57 twips, and one at 550 gets
        // none. A text beside the previous one would get a negative gap; it is held at 0 and the
        // text lands below.
        int arriba = celda.y;
        if (textos.empty()) r += "\\pard\\plain\\intbl";
        for (size_t n = 0; n < textos.size(); ++n) {
            const Registro &t = rs[textos[n]];
            usados[textos[n]] = true;
            // `\par` only separates paragraphs, since `\cell` ends the last one; a further `\par`
            // would leave an empty line in the cell.
            if (n > 0) r += "\\par";
            r += "\\pard\\plain\\intbl\\sb" + QByteArray::number(std::max(0, twips(t.y - arriba))) + "\\li" +
                 QByteArray::number(std::max(0, twips(t.x - celda.x))) + formato(d, t) + " " + textoDe(d, pagina, t);
            arriba = t.y + t.alto;
        }
        r += "\\cell";
    }
    return r + "\\row}\n";
}

// The goal sizes scale the picture to its record's place whatever its pixel count. The PNG bytes
// are written as hexadecimal digits, the form `\pict` expects by default.
QByteArray imagen(const Registro &r, const QImage &img) {
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    img.save(&b, "PNG");
    return "{\\pard\\plain" + marco(r) + "{\\pict\\pngblip\\picwgoal" + QByteArray::number(twips(r.ancho)) +
           "\\pichgoal" + QByteArray::number(twips(r.alto)) + "\n" + png.toHex() + "}\\par}\n";
}

} // namespace

QByteArray documentoRtf(DocumentoPaginado &documento) {
    QByteArray rtf = "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl";
    const auto &fuentes = documento.fuentes();
    // At least one entry is written, because `\deff0` and the fallback in `formato` need a font
    // table that is not empty.
    for (size_t i = 0; i < std::max<size_t>(fuentes.size(), 1); ++i)
        rtf += "{\\f" + QByteArray::number(qulonglong(i)) + "\\fswiss " +
               escapar(i < fuentes.size() ? fuentes[i].family() : QStringLiteral("Arial")) + ";}";
    rtf += "}\n";
    // The first page's size serves for the whole document. Millimetres are multiplied by 10 to
    // reach the unit of `twips`: 210 mm gives 11906. The margins are zero because the content is
    // placed from the page's edge.
    const QSizeF papel = documento.tamanoMm(0);
    rtf += "\\paperw" + QByteArray::number(twips(papel.width() * 10)) + "\\paperh" +
           QByteArray::number(twips(papel.height() * 10)) + "\\margl0\\margr0\\margt0\\margb0\n";
    for (int p = 0; p < documento.cantidadPaginas(); ++p) {
        if (p > 0) rtf += "\\page\n";
        const std::vector<Registro> &registros = documento.paginas()[size_t(p)].registros;
        std::vector<bool> usados(registros.size(), false);
        // Rows come first because `filaRtf` claims the texts inside its cells; its boxes are
        // marked afterwards so the loop below does not draw them a second time.
        for (const auto &fila : filasDeTabla(registros)) {
            rtf += filaRtf(documento, p, registros, fila, usados);
            for (const size_t i : fila)
                usados[i] = true;
        }
        for (size_t i = 0; i < registros.size(); ++i) {
            if (usados[i]) continue;
            const Registro &r = registros[i];
            switch (r.tipo) {
            case Registro::Texto:
            case Registro::TextoSistema:
            case Registro::Barras: {
                rtf +=
                    "{\\pard\\plain" + marco(r) + formato(documento, r) + " " + textoDe(documento, p, r) + "\\par}\n";
                break;
            }
            case Registro::Linea:
                rtf += dibujo(r, false);
                break;
            case Registro::Rectangulo:
                rtf += dibujo(r, true);
                break;
            case Registro::Casilla:
                rtf += dibujo(r, true);
                // A ticked box gets a centred X in a frame over the drawing. A twip is a twentieth
                // of a point, so twips / 10 is the box's height in half points: 40 is 227 twips
                // and gives size 22, or 11 pt.
                if (r.banderas)
                    rtf += "{\\pard\\plain" + marco(r) + "\\qc\\fs" +
                           QByteArray::number(std::max(2, twips(r.alto) / 10)) + " X\\par}\n";
                break;
            case Registro::Imagen:
                // `inicio` is an index into the images here, not a text offset; a picture whose
                // index is out of range is left out.
                if (r.inicio < documento.imagenes().size()) rtf += imagen(r, documento.imagenes()[r.inicio]);
                break;
            }
        }
    }
    return rtf + "}\n";
}

// The steps run in order and stop at the first failure, so `commit` puts the new file in place
// only after the write was accepted.
ResultadoSalida escribirRtf(DocumentoPaginado &documento, const QString &archivo) {
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(documentoRtf(documento)) < 0 || !f.commit())
        return ResultadoSalida::fallo(
            QStringLiteral("No fue posible escribir el archivo %1.\r\n%2").arg(archivo, f.errorString()));
    return ResultadoSalida::exito();
}

} // namespace velmar
