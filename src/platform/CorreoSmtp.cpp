/*
 * Builds a mail as MIME text and hands it to an SMTP server through libcurl, either blocking
 * (enviarCorreo) or on a worker thread (EnvioSmtp). enviarCorreo checks the addresses, builds the
 * whole message in memory, then lets libcurl pull it through leerMensaje while progreso polls the
 * cancel flag. The result tells a refusal before connecting from a failure before or after the
 * text began to go out. EnvioSmtp shares only that atomic flag with its thread; enCurso_ and the
 * thread handle are used on the owner's thread, where the result comes back through a queued call.
 */
#include "CorreoSmtp.h"
#include "Mensajes.h"
#include "PuertoSerie.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QMimeDatabase>
#include <QUrl>
#include <curl/curl.h>
#include <mutex>

namespace velmar::plataforma {

QStringList dividirDestinatarios(const QString &lista) {
    QStringList r;
    for (const QString &parte : lista.split(u';')) {
        const QString d = parte.trimmed();
        if (!d.isEmpty()) r << d;
    }
    return r;
}

bool direccionValida(const QString &direccion) {
    if (direccion.isEmpty()) return false;
    // Code units below 0x21 include CR and LF, so an address cannot start another header or SMTP
    // command; isSpace adds the wider blanks such as U+00A0. The form of the address is not
    // checked: "abc" passes.
    for (const QChar c : direccion)
        if (c.unicode() < 0x21 || c.unicode() == 0x7F || c == u'<' || c == u'>' || c.isSpace()) return false;
    return true;
}

namespace {

bool textoAsciiImprimible(const QString &t) {
    for (const QChar c : t)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
    return true;
}

// A header value: plain when it is printable ASCII, else UTF-8 encoded words (each under 76
// characters, never splitting a character), so accents survive and a line break cannot start a
// header of its own.
QByteArray valorCabecera(const QString &t) {
    if (textoAsciiImprimible(t)) return t.toLatin1();
    QByteArray r, trozo;
    const auto cerrar = [&] {
        if (trozo.isEmpty()) return;
        if (!r.isEmpty()) r += "\r\n ";
        r += "=?UTF-8?B?" + trozo.toBase64() + "?=";
        trozo.clear();
    };
    for (qsizetype i = 0; i < t.size(); ++i) {
        // A surrogate pair is taken as one character, because half of it has no valid UTF-8 form.
        const qsizetype largo = t.at(i).isHighSurrogate() && i + 1 < t.size() ? 2 : 1;
        const QByteArray car = t.mid(i, largo).toUtf8();
        // 45 bytes become 60 base64 characters, 72 with the 12 of the wrapper, which stays under
        // the limit of 76. With 44 bytes held, a two-byte "ñ" would make 46, so the word is closed
        // first and "ñ" opens the next one.
        if (trozo.size() + car.size() > 45) cerrar();
        trozo += car;
        i += largo - 1;
    }
    cerrar();
    return r;
}

QByteArray base64EnLineas(const QByteArray &datos) {
    const QByteArray b = datos.toBase64();
    QByteArray r;
    // Room for the text and a CRLF per line: 100 bytes give 136 characters, written as lines of 76
    // and 60 with 4 bytes of line ends, 140 in all.
    r.reserve(b.size() + b.size() / 76 * 2 + 2);
    for (qsizetype i = 0; i < b.size(); i += 76)
        r += b.mid(i, 76) + "\r\n";
    return r;
}

QByteArray listaCabecera(const QStringList &direcciones) { return direcciones.join(QStringLiteral(", ")).toUtf8(); }

// A quote or backslash would need escaping inside the quoted form, so such names go
// percent-encoded like the accented ones: "año.pdf" becomes filename*=UTF-8''a%C3%B1o.pdf.
QByteArray nombreArchivo(const QString &nombre) {
    bool simple = textoAsciiImprimible(nombre) && !nombre.contains(u'"') && !nombre.contains(u'\\');
    if (simple) return "filename=\"" + nombre.toLatin1() + "\"";
    return "filename*=UTF-8''" + QUrl::toPercentEncoding(nombre);
}

} // namespace

QByteArray construirMime(const MensajeCorreo &m, const QDateTime &fecha, const QByteArray &limite) {
    QByteArray r;
    // The C locale keeps day and month names in English, as mail dates require, whatever the
    // workstation's language; the time is converted to UTC to agree with the fixed +0000.
    r += "Date: " + QLocale::c().toString(fecha.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss")).toLatin1() +
         " +0000\r\n";
    r += "From: ";
    if (!m.deNombre.isEmpty()) r += valorCabecera(m.deNombre) + " ";
    r += "<" + m.de.toUtf8() + ">\r\n";
    if (const QStringList para = dividirDestinatarios(m.para); !para.isEmpty())
        r += "To: " + listaCabecera(para) + "\r\n";
    if (const QStringList cc = dividirDestinatarios(m.cc); !cc.isEmpty()) r += "Cc: " + listaCabecera(cc) + "\r\n";
    r += "Subject: " + valorCabecera(m.asunto) + "\r\n";
    r += "MIME-Version: 1.0\r\n";
    // The boundary needs no search through the contents: every part is base64, whose alphabet has
    // no "-", so no line of a part can look like a delimiter.
    r += "Content-Type: multipart/mixed; boundary=\"" + limite + "\"\r\n\r\n";

    r += "--" + limite + "\r\n";
    r += QByteArray("Content-Type: text/") + (m.html ? "html" : "plain") + "; charset=UTF-8\r\n";
    r += "Content-Transfer-Encoding: base64\r\n\r\n";
    r += base64EnLineas(m.cuerpo.toUtf8());

    QMimeDatabase tipos;
    for (const QString &ruta : m.adjuntos) {
        QFile f(ruta);
        if (!f.open(QIODevice::ReadOnly))
            throw ErrorEntradaSalida(QStringLiteral("No se puede leer el archivo %1: %2").arg(ruta, f.errorString()));
        const QByteArray datos = f.readAll();
        const QString nombre = QFileInfo(ruta).fileName();
        r += "--" + limite + "\r\n";
        // The type is chosen by the file name alone; the content is not examined.
        r += "Content-Type: " + tipos.mimeTypeForFile(ruta, QMimeDatabase::MatchExtension).name().toLatin1() + "\r\n";
        r += "Content-Transfer-Encoding: base64\r\n";
        r += "Content-Disposition: attachment; " + nombreArchivo(nombre) + "\r\n\r\n";
        r += base64EnLineas(datos);
    }
    // The two extra hyphens mark the end of the last part.
    r += "--" + limite + "--\r\n";
    return r;
}

namespace {

struct Lectura {
    const QByteArray *datos = nullptr;
    qsizetype posicion = 0;
    bool empezada = false;
};

size_t leerMensaje(char *destino, size_t tamano, size_t cantidad, void *usuario) {
    auto *l = static_cast<Lectura *>(usuario);
    // Set on the first request for text, whatever happens to the bytes afterwards; enviarCorreo
    // reports it as datosEntregados.
    l->empezada = true;
    const size_t quedan = size_t(l->datos->size() - l->posicion);
    // At the end of the message n is 0, which tells libcurl that the upload is complete.
    const size_t n = std::min(quedan, tamano * cantidad);
    memcpy(destino, l->datos->constData() + l->posicion, n);
    l->posicion += qsizetype(n);
    return n;
}

// A non-zero return makes libcurl stop the transfer with CURLE_ABORTED_BY_CALLBACK, which
// enviarCorreo turns into Cancelado. Without a flag the transfer is never stopped here.
int progreso(void *usuario, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    const auto *cancelado = static_cast<const std::atomic_bool *>(usuario);
    return cancelado && cancelado->load() ? 1 : 0;
}

void iniciarCurl() {
    // Sends may start on several worker threads, so the global set-up must run once and be
    // finished before any of them goes on.
    static std::once_flag una;
    std::call_once(una, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct BorrarCurl {
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
struct BorrarLista {
    void operator()(curl_slist *l) const { curl_slist_free_all(l); }
};

} // namespace

ResultadoEnvio enviarCorreo(const ServidorSmtp &servidor, const MensajeCorreo &mensaje,
                            const std::atomic_bool *cancelado) {
    ResultadoEnvio r;
    // Holds for each early return below and is cleared once the message is built, so later
    // failures count as worth another try.
    r.rechazado = true;
    QStringList destinatarios =
        dividirDestinatarios(mensaje.para) + dividirDestinatarios(mensaje.cc) + dividirDestinatarios(mensaje.bcc);
    if (destinatarios.isEmpty()) {
        r.error = QStringLiteral("El mensaje no tiene destinatarios.");
        return r;
    }
    // The sender is checked with the recipients; an empty one is refused too, since
    // direccionValida rejects empty text.
    for (const QString &d : destinatarios + QStringList{mensaje.de})
        if (!direccionValida(d)) {
            r.error = QStringLiteral("Dirección de correo inválida: %1").arg(d);
            return r;
        }
    QByteArray datos;
    try {
        // The boundary joins the time in milliseconds and a stack address, both in base 36, so two
        // sends in the same millisecond on different threads still differ.
        datos = construirMime(mensaje, QDateTime::currentDateTimeUtc(),
                              "velmar-" + QByteArray::number(QDateTime::currentMSecsSinceEpoch(), 36) + "-" +
                                  QByteArray::number(quintptr(&datos), 36));
    } catch (const ErrorEntradaSalida &e) {
        r.error = e.mensaje();
        return r;
    }

    r.rechazado = false;
    iniciarCurl();
    std::unique_ptr<CURL, BorrarCurl> curl(curl_easy_init());
    if (!curl) {
        r.error = QStringLiteral("No se pudo preparar el envío.");
        return r;
    }
    QUrl url;
    url.setScheme(QStringLiteral("smtp"));
    url.setHost(servidor.host);
    url.setPort(servidor.puerto);
    const QByteArray textoUrl = url.toEncoded();
    const QByteArray de = "<" + mensaje.de.toUtf8() + ">";
    std::unique_ptr<curl_slist, BorrarLista> rcpt;
    for (const QString &d : destinatarios) {
        const QByteArray a = "<" + d.toUtf8() + ">";
        // curl_slist_append copies the text and returns the head of the list, so ownership is
        // released to it and taken back on each turn.
        rcpt.reset(curl_slist_append(rcpt.release(), a.constData()));
    }
    const QByteArray usuario = servidor.usuario.toUtf8();
    // libcurl keeps only pointers to this reader, the recipient list and the error buffer, so they
    // must live until curl_easy_perform returns; string options are copied.
    Lectura lectura{&datos};
    char errorCurl[CURL_ERROR_SIZE] = {};

    CURL *c = curl.get();
    curl_easy_setopt(c, CURLOPT_URL, textoUrl.constData());
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
    if (!usuario.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, usuario.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, "");
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, de.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, rcpt.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(datos.size()));
    curl_easy_setopt(c, CURLOPT_READFUNCTION, leerMensaje);
    curl_easy_setopt(c, CURLOPT_READDATA, &lectura);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT_MS, long(servidor.segundosConexion) * 1000);
    curl_easy_setopt(c, CURLOPT_TIMEOUT_MS, long(servidor.segundosEnvio) * 1000);
    // Keeps libcurl from using signals for its time-outs, which is needed when sending from a
    // worker thread.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Progress reporting is off by default, and progreso would then never be called.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progreso);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, cancelado);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, errorCurl);

    const CURLcode codigo = curl_easy_perform(c);
    r.datosEntregados = lectura.empezada;
    if (codigo == CURLE_OK) {
        r.estado = ResultadoEnvio::Estado::Enviado;
        return r;
    }
    r.estado =
        codigo == CURLE_ABORTED_BY_CALLBACK ? ResultadoEnvio::Estado::Cancelado : ResultadoEnvio::Estado::Fallido;
    r.porTiempo = codigo == CURLE_OPERATION_TIMEDOUT;
    // A time-out counts as no connection only while no text was asked for: one during the greeting
    // sets sinConexion, one in the middle of the message leaves it false and datosEntregados true.
    r.sinConexion =
        codigo == CURLE_COULDNT_RESOLVE_HOST || codigo == CURLE_COULDNT_CONNECT || (r.porTiempo && !r.datosEntregados);
    // The buffer stays empty when libcurl has no detail to give; its general text for the code is
    // used then.
    r.error = QString::fromUtf8(errorCurl[0] ? errorCurl : curl_easy_strerror(codigo));
    return r;
}

EnvioSmtp::EnvioSmtp(QObject *parent) : QObject(parent) {}

EnvioSmtp::~EnvioSmtp() {
    // The flag goes first so that the join is short; destroying a joinable std::thread would end
    // the program.
    cancelar();
    esperarHilo();
}

void EnvioSmtp::esperarHilo() {
    if (hilo_.joinable()) hilo_.join();
}

bool EnvioSmtp::iniciar(const ServidorSmtp &servidor, const MensajeCorreo &mensaje) {
    if (enCurso_) return false;
    // Reports a wait for the network inside an open transaction; the send goes on all the same.
    Mensajes::antesDeEsperarLaRed(QStringLiteral("Envío SMTP a %1").arg(mensaje.para));
    esperarHilo();
    // A new flag for each send, so an earlier cancellation cannot stop this one. The thread holds
    // its own reference, and its own copies of the server and the message.
    cancelado_ = std::make_shared<std::atomic_bool>(false);
    hilo_ = std::thread([this, servidor, mensaje, cancelado = cancelado_] {
        ResultadoEnvio r = enviarCorreo(servidor, mensaje, cancelado.get());
        // Dropped with the object when it is destroyed first (its destructor waits for this thread).
        QMetaObject::invokeMethod(
            this,
            [this, r] {
                // The thread is joined and enCurso_ cleared before the signal, so a slot of
                // terminado may call iniciar again at once.
                esperarHilo();
                enCurso_ = false;
                emit terminado(r);
            },
            Qt::QueuedConnection);
    });
    // Until the thread reports its end (queued to this thread, so never before this line); a
    // thread that cannot start leaves no send running.
    enCurso_ = true;
    return true;
}

// Only asks: the transfer stops at the next poll and the result still arrives through terminado. A
// request that comes too late may still end as Enviado.
void EnvioSmtp::cancelar() {
    if (cancelado_) cancelado_->store(true);
}

} // namespace velmar::plataforma
