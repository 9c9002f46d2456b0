// The data module's e-mail services: the contacts' addresses and the send without a dialog.
#include "Correo.h"
#include "TDM.h"

namespace velmar {

// Looks in the session's company only, since the same customer code may exist in another one.
QString TDM::EmailCliente(const QString &IdCliente) {
    return Velmar()
        .valor(QStringLiteral("SELECT Email FROM Clientes WHERE IdCompania = :IdCompania AND IdCliente = :IdCliente"),
               {{"IdCompania", Sesion.IdCompania}, {"IdCliente", IdCliente}})
        .toString();
}

QString TDM::EmailSuplidor(const QString &IdSuplidor) {
    return Velmar()
        .valor(
            QStringLiteral("SELECT Email FROM Suplidores WHERE IdCompania = :IdCompania AND IdSuplidor = :IdSuplidor"),
            {{"IdCompania", Sesion.IdCompania}, {"IdSuplidor", IdSuplidor}})
        .toString();
}

plataforma::EnvioSmtp *TDM::EnviarEmailOutlook(const QString &Para, const QString &Adjunto, const QString &Asunto,
                                               const QString &Cuerpo) {
    // Checked before anything is created, so callers must be ready for null when the text holds no
    // recipient.
    if (plataforma::dividirDestinatarios(Para).isEmpty()) return nullptr;
    plataforma::MensajeCorreo m;
    m.de = remitenteDeSesion(Sesion);
    m.deNombre = Sesion.EmailNombre;
    m.para = Para;
    m.asunto = Asunto;
    m.cuerpo = Cuerpo;
    if (!Adjunto.isEmpty()) m.adjuntos << Adjunto;
    auto *envio = new plataforma::EnvioSmtp(this);
    // Connected before the send starts, so the end cannot be missed. The object deletes itself
    // after terminado: callers may connect to it but must neither delete it nor keep the pointer
    // beyond that signal.
    connect(envio, &plataforma::EnvioSmtp::terminado, envio, &QObject::deleteLater);
    envio->iniciar(servidorDeSesion(Sesion), m);
    return envio;
}

} // namespace velmar
