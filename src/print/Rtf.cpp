#include "Rtf.h"

#include <QBuffer>
#include <QFile>
#include <QSaveFile>
#include <cmath>

namespace velmar {

namespace {

// Pages are in 0.1 mm; RTF measures in twips (1/1440 inch).
int twips(double decimasDeMm) { return int(std::lround(decimasDeMm * 1440.0 / 254.0)); }

// Text with RTF's own characters escaped and anything beyond ASCII as a Unicode escape.
QByteArray escapar(const QString &texto) {
    QByteArray r;
    for (const QChar c : texto) {
        const char16_t u = c.unicode();
        if (u == u'\\' || u == u'{' || u == u'}') {
            r += '\\';
            r += char(u);
        } else if (u == u'\n') {
            r += "\\line ";
        } else if (u < 0x20) {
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

QByteArray marco(const Registro &r) {
    return "\\pvpg\\phpg\\posx" + QByteArray::number(twips(r.x)) + "\\posy" + QByteArray::number(twips(r.y)) +
           "\\absw" + QByteArray::number(std::max(1, twips(r.ancho))) + "\\absh-" +
           QByteArray::number(std::max(1, twips(r.alto)));
}

// A line or a box as a drawing object placed on the page; pen in 0.01 mm.
QByteArray dibujo(const Registro &r, bool caja) {
    QByteArray d = "{\\*\\do\\dobxpage\\dobypage\\dodhgt0";
    const QByteArray ancho = QByteArray::number(twips(r.ancho)), alto = QByteArray::number(twips(r.alto));
    if (caja)
        d += "\\dprect\\dpfillpat0";
    else
        d += "\\dpline\\dpptx0\\dppty0\\dpptx" + ancho + "\\dppty" + alto;
    d += "\\dpx" + QByteArray::number(twips(r.x)) + "\\dpy" + QByteArray::number(twips(r.y)) + "\\dpxsize" + ancho +
         "\\dpysize" + alto + "\\dplinew" + QByteArray::number(twips(r.estilo / 10.0)) +
         "\\dplinecor0\\dplinecog0\\dplinecob0}\n";
    return d;
}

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
    for (size_t i = 0; i < std::max<size_t>(fuentes.size(), 1); ++i)
        rtf += "{\\f" + QByteArray::number(qulonglong(i)) + "\\fswiss " +
               escapar(i < fuentes.size() ? fuentes[i].family() : QStringLiteral("Arial")) + ";}";
    rtf += "}\n";
    const QSizeF papel = documento.tamanoMm(0);
    rtf += "\\paperw" + QByteArray::number(twips(papel.width() * 10)) + "\\paperh" +
           QByteArray::number(twips(papel.height() * 10)) + "\\margl0\\margr0\\margt0\\margb0\n";
    for (int p = 0; p < documento.cantidadPaginas(); ++p) {
        if (p > 0) rtf += "\\page\n";
        for (const Registro &r : documento.paginas()[size_t(p)].registros) {
            switch (r.tipo) {
            case Registro::Texto:
            case Registro::TextoSistema:
            case Registro::Barras: {
                const QFont *f = r.estilo < fuentes.size() ? &fuentes[r.estilo] : nullptr;
                // The fonts' pixel size is in 0.01 mm; RTF wants half points.
                const int medios = f ? std::max(2, int(std::lround(f->pixelSize() / 100.0 / 25.4 * 72 * 2))) : 16;
                const int alineacion = r.tipo == Registro::Barras ? 0 : (r.banderas & 3);
                rtf += "{\\pard\\plain" + marco(r) +
                       (alineacion == 1   ? "\\qc"
                        : alineacion == 2 ? "\\qr"
                                          : "\\ql") +
                       "\\f" + QByteArray::number(r.estilo) + "\\fs" + QByteArray::number(medios) +
                       (f && f->bold() ? "\\b" : "") + (f && f->italic() ? "\\i" : "") + " " +
                       textoDe(documento, p, r) + "\\par}\n";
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
                if (r.banderas)
                    rtf += "{\\pard\\plain" + marco(r) + "\\qc\\fs" +
                           QByteArray::number(std::max(2, twips(r.alto) / 10)) + " X\\par}\n";
                break;
            case Registro::Imagen:
                if (r.inicio < documento.imagenes().size()) rtf += imagen(r, documento.imagenes()[r.inicio]);
                break;
            }
        }
    }
    return rtf + "}\n";
}

ResultadoSalida escribirRtf(DocumentoPaginado &documento, const QString &archivo) {
    QSaveFile f(archivo);
    if (!f.open(QIODevice::WriteOnly) || f.write(documentoRtf(documento)) < 0 || !f.commit())
        return ResultadoSalida::fallo(
            QStringLiteral("No fue posible escribir el archivo %1.\r\n%2").arg(archivo, f.errorString()));
    return ResultadoSalida::exito();
}

} // namespace velmar
