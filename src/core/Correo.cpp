/*
 * Gathers what an e-mail of a document needs, for sending by SMTP or through the desktop's mail
 * program. The name functions give a bare file name, which textosEmail puts into the message and
 * escribirPdfParaEmail uses for the file it writes. The path that comes back can be attached
 * through ProgramaCorreo::abrir, which gets its command line from comandoClienteCorreo. Nothing
 * here keeps state between calls except the replaceable iniciar function.
 */
#include "Correo.h"
#include "Pdf.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace velmar {

plataforma::ServidorSmtp servidorDeSesion(const Sesion &sesion) {
    plataforma::ServidorSmtp s;
    s.host = sesion.Host.trimmed();
    bool ok = false;
    const int puerto = sesion.Port.trimmed().toInt(&ok);
    // "587" gives 587, while an empty text, "abc", "0" and "70000" all end as 25: either toInt
    // clears ok or the range test fails.
    s.puerto = ok && puerto > 0 && puerto < 65536 ? puerto : 25;
    s.usuario = sesion.UserId.trimmed();
    return s;
}

QString remitenteDeSesion(const Sesion &sesion) {
    return sesion.EmailDeUsuario.isEmpty() ? sesion.EmailDe : sesion.EmailDeUsuario;
}

TextosEmail textosEmail(DocumentoParaEmail tipo, const QString &archivo) {
    switch (tipo) {
    case DocumentoParaEmail::Factura:
        return {QStringLiteral("FACTURA"), QStringLiteral("FACTURA NO. ") + archivo};
    case DocumentoParaEmail::Ingreso:
        return {QStringLiteral("INGRESO"), QStringLiteral("INGRESO NO. ") + archivo};
    case DocumentoParaEmail::Cotizacion:
        return {QStringLiteral("COTIZACION"), QStringLiteral("COTIZACION NO. ") + archivo};
    case DocumentoParaEmail::OrdenDeCompra:
        return {QStringLiteral("ORDEN DE COMPRA"), QStringLiteral("ORDEN NO. ") + archivo};
    case DocumentoParaEmail::EstadoDeCuenta:
        // A statement has no number of its own, so `archivo` goes unused and subject and body are
        // the same words.
        break;
    }
    return {QStringLiteral("ESTADO DE CUENTA"), QStringLiteral("ESTADO DE CUENTA")};
}

namespace {
QString nombreSeguro(QString nombre) {
    // The loop changes the copy taken by value, one character for one: "A/12.pdf" becomes
    // "A_12.pdf".
    for (QChar &c : nombre)
        if (c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c)) c = u'_';
    // An empty document number arrives as ".pdf" and leaves as "_.pdf", so the file is not hidden
    // and can never be named "." or "..".
    if (nombre.isEmpty() || nombre.startsWith(u'.')) nombre.prepend(u'_');
    return nombre;
}
} // namespace

QString archivoDeNumero(const QString &numero) { return nombreSeguro(numero + QStringLiteral(".pdf")); }

QString archivoEstadoDeCuenta(const QString &codigo, const QDate &fecha) {
    return nombreSeguro(QStringLiteral("Estado") + codigo + QStringLiteral("AL") +
                        fecha.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".pdf"));
}

PdfParaEmail escribirPdfParaEmail(const DocumentoImpreso &documento, const QString &rutaEmail, const QString &archivo) {
    const QString base = rutaEmail.trimmed().isEmpty() ? QDir::tempPath() : rutaEmail.trimmed();
    if (!QDir().mkpath(base))
        return {ResultadoSalida::fallo(QStringLiteral("No se puede crear la carpeta %1.").arg(base)), {}};
    // The folder stays: the mail program or the server reads the file after this returns.
    QTemporaryDir carpeta(QDir(base).filePath(QStringLiteral("envio-XXXXXX")));
    if (!carpeta.isValid())
        return {ResultadoSalida::fallo(QStringLiteral("No se puede crear una carpeta en %1.").arg(base)), {}};
    // Set once the folder is known to exist; from here on each failure has to remove the folder
    // itself, as the next step does when the PDF cannot be written.
    carpeta.setAutoRemove(false);
    const QString ruta = carpeta.filePath(archivo);
    ResultadoSalida r = escribirPdf(documento, ruta);
    if (!r) QDir(carpeta.path()).removeRecursively();
    return {r, r ? ruta : QString()};
}

QStringList comandoClienteCorreo(const QString &para, const QStringList &adjuntos, const QString &asunto,
                                 const QString &cuerpo) {
    // The program comes first and the rest are its arguments; abrir() relies on that order when it
    // splits the list, and on the list never being empty.
    QStringList r{ProgramaCorreo::nombre(), QStringLiteral("--utf8")};
    if (!asunto.isEmpty()) r << QStringLiteral("--subject") << asunto;
    if (!cuerpo.isEmpty()) r << QStringLiteral("--body") << cuerpo;
    for (const QString &adjunto : adjuntos)
        if (!adjunto.isEmpty()) r << QStringLiteral("--attach") << adjunto;
    // An address that looks like an option would be taken as one.
    for (const QString &d : plataforma::dividirDestinatarios(para))
        if (plataforma::direccionValida(d) && !d.startsWith(u'-')) r << d;
    return r;
}

ProgramaCorreo::ProgramaCorreo()
    : iniciar([](const QString &programa, const QStringList &argumentos) {
          // True means that the program started, not that a message was written or sent.
          return QProcess::startDetached(programa, argumentos);
      }) {}

bool ProgramaCorreo::abrir(const QString &para, const QStringList &adjuntos, const QString &asunto,
                           const QString &cuerpo) const {
    const QStringList comando = comandoClienteCorreo(para, adjuntos, asunto, cuerpo);
    return iniciar(comando.first(), comando.mid(1));
}

QString ProgramaCorreo::nombre() { return QStringLiteral("xdg-email"); }

QString ProgramaCorreo::noSeAbrio() {
    return QStringLiteral("No se pudo abrir el programa de correo (%1).").arg(nombre());
}

} // namespace velmar
