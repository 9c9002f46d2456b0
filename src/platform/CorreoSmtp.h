#pragma once
// Mail transport: one message sent through an SMTP server with libcurl (STARTTLS when the server
// offers it, authentication when a user is set, time-outs), off the GUI thread and cancellable.
#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <thread>

namespace velmar::plataforma {

struct ServidorSmtp {
    QString host;
    int puerto = 25;
    QString usuario; // empty: no authentication
    int segundosConexion = 30;
    // The whole exchange, from connecting to the server's answer after the message.
    int segundosEnvio = 300;
};

struct MensajeCorreo {
    QString de, deNombre;
    // Address lists separated by ";".
    QString para, cc, bcc;
    QString asunto, cuerpo;
    bool html = false;
    QStringList adjuntos; // file paths
};

// The addresses of a ";"-separated list, trimmed; empty entries (a trailing ";") are skipped.
QStringList dividirDestinatarios(const QString &lista);

// An address we can put in an envelope and a header: no blanks, control characters or brackets.
bool direccionValida(const QString &direccion);

// The message as the server receives it after DATA: headers, the UTF-8 text and each attachment
// in base64. Bcc addresses are in the envelope only. Throws ErrorEntradaSalida when an attachment
// cannot be read.
QByteArray construirMime(const MensajeCorreo &mensaje, const QDateTime &fecha, const QByteArray &limite);

struct ResultadoEnvio {
    enum class Estado { Enviado, Fallido, Cancelado };
    Estado estado = Estado::Fallido;
    // The message text had begun to go out: the server may hold it, so it is never resent blindly.
    bool datosEntregados = false;
    bool porTiempo = false;
    // The server could not be reached (name, connection or its greeting).
    bool sinConexion = false;
    // Refused before connecting (an address or an attachment): trying again cannot help.
    bool rechazado = false;
    QString error;
};

// Sends and waits; `cancelado` is polled while the transfer runs.
ResultadoEnvio enviarCorreo(const ServidorSmtp &servidor, const MensajeCorreo &mensaje,
                            const std::atomic_bool *cancelado = nullptr);

// One send at a time on a worker thread; `terminado` arrives on the thread that owns the object.
class EnvioSmtp : public QObject {
    Q_OBJECT
public:
    explicit EnvioSmtp(QObject *parent = nullptr);
    // Cancels a send in course and waits for its thread.
    ~EnvioSmtp() override;
    // False when a send is already in course.
    bool iniciar(const ServidorSmtp &servidor, const MensajeCorreo &mensaje);
    void cancelar();
    bool enCurso() const { return enCurso_; }

signals:
    void terminado(const velmar::plataforma::ResultadoEnvio &resultado);

private:
    void esperarHilo();
    std::thread hilo_;
    std::shared_ptr<std::atomic_bool> cancelado_;
    bool enCurso_ = false;
};

} // namespace velmar::plataforma
