// Recipient lists and the message built from them. Input: a ";"-separated address list on the first
// line, the subject on the second. Every entry comes back trimmed, not empty and without ";"; the
// list read again gives the same entries; the subject never adds a header line of its own.
#include "ApoyoFuzz.h"
#include "CorreoSmtp.h"

using velmar::fuzz::exigir;
using namespace velmar::plataforma;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano) {
    const QString texto = QString::fromUtf8(velmar::fuzz::bytesDe(datos, tamano));
    const qsizetype salto = texto.indexOf(u'\n');
    const QString lista = salto < 0 ? texto : texto.left(salto);
    const QString asunto = salto < 0 ? QString() : texto.mid(salto + 1);

    const QStringList d = dividirDestinatarios(lista);
    for (const QString &e : d)
        exigir(!e.isEmpty() && e == e.trimmed() && !e.contains(u';'));
    exigir(dividirDestinatarios(d.join(u';')) == d);

    MensajeCorreo m;
    m.de = QStringLiteral("ventas@velmar.do");
    for (const QString &e : d)
        if (direccionValida(e)) m.para += e + u';';
    m.asunto = asunto;
    m.cuerpo = asunto;
    const QByteArray mime = construirMime(m, QDateTime::fromSecsSinceEpoch(0, Qt::UTC), "L");
    const QByteArray cabeceras = mime.left(mime.indexOf("\r\n\r\n"));
    const QList<QByteArray> lineas = cabeceras.split('\n');
    int cabecerasPropias = 0;
    for (qsizetype i = 0; i < lineas.size(); ++i) {
        exigir(i == lineas.size() - 1 || lineas[i].endsWith('\r'));
        if (!lineas[i].startsWith(' ')) ++cabecerasPropias;
    }
    // Date, From, To (when there is a recipient), Subject, MIME-Version, Content-Type.
    exigir(cabecerasPropias == (m.para.isEmpty() ? 5 : 6));
    return 0;
}
