#pragma once
// E-mail of documents: the session's SMTP server and sender, the words of each document's message,
// the PDF written into a folder of its own per send, and the desktop mail program's command line.
#include "CorreoSmtp.h"
#include "ResultadoSalida.h"
#include "Sesion.h"

#include <QDate>
#include <functional>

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
// the subject, the attachments and the body when one is given (copies are not passed).
QStringList comandoClienteCorreo(const QString &para, const QStringList &adjuntos, const QString &asunto,
                                 const QString &cuerpo = {});

// The desktop's mail program, the way out for users who send through their own client
// (`UsarOutlook`), for the single and the mass e-mail alike.
struct ProgramaCorreo {
    // Starts a program without waiting for it; tests replace it.
    std::function<bool(const QString &programa, const QStringList &argumentos)> iniciar;
    ProgramaCorreo();
    // A new message in the mail program; false when the program could not be started.
    bool abrir(const QString &para, const QStringList &adjuntos, const QString &asunto,
               const QString &cuerpo = {}) const;
    // The program that abrir() starts, and the user's message when it could not be started.
    static QString nombre();
    static QString noSeAbrio();
};

} // namespace velmar
