#pragma once
// E-mail of documents: the session's SMTP server and sender, the words of each document's message,
// the PDF written into a folder of its own per send, and the desktop mail program's command line.
#include "CorreoSmtp.h"
#include "ResultadoSalida.h"
#include "Sesion.h"

#include <QDate>

namespace velmar {

class DocumentoImpreso;

// The branch's server (host, port as a number, 25 when not one, user).
plataforma::ServidorSmtp servidorDeSesion(const Sesion &sesion);
// The user's own address when set, else the branch's.
QString remitenteDeSesion(const Sesion &sesion);

enum class DocumentoParaEmail { Factura, Ingreso, Cotizacion, OrdenDeCompra, EstadoDeCuenta };

struct TextosEmail {
    QString asunto, cuerpo;
};
// `archivo` is the PDF's file name ("1234.pdf").
TextosEmail textosEmail(DocumentoParaEmail tipo, const QString &archivo);

// The PDF's file name of a document number as displayed: characters that would leave the folder
// or that file systems refuse become "_".
QString archivoDeNumero(const QString &numero);
QString archivoEstadoDeCuenta(const QString &codigo, const QDate &fecha);

struct PdfParaEmail {
    ResultadoSalida resultado;
    QString ruta;
};
// Writes the PDF named `archivo` into a new folder of this send alone, inside `rutaEmail` (the
// system's temporary folder when empty), so two sends never overwrite each other.
PdfParaEmail escribirPdfParaEmail(const DocumentoImpreso &documento, const QString &rutaEmail, const QString &archivo);

// Program and arguments that open the desktop mail program with a new message: the recipients,
// the subject and the attachment (copies and body are not passed).
QStringList comandoClienteCorreo(const QString &para, const QString &adjunto, const QString &asunto);

} // namespace velmar
