/*
 * Sends a message to a list of customers one after another, or a quotation's PDF to each of them.
 * sbEnviarClick() collects the rows into corrida_, siguiente() prepares and starts one message,
 * and alTerminar() records its outcome and calls siguiente() again until terminarCorrida() shows
 * the totals. A corrida_ that is set means a run is going on and blocks a second one. If copies
 * are wanted, a customer's quotation copy is committed before the send and undone when the send
 * fails. sbPruebaClick() takes the same path for a single test address.
 */
#include "TfmDlgEmailAll.h"
#include "Conexion.h"
#include "CotizacionesMasivas.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmDlgEmail.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace velmar {

namespace {
const QString muestraHtml = QStringLiteral(
    "<html>\n<body>\n<p>Estimado cliente:</p>\n<p><img src=\"https://www.velmar.do/imagenes/oferta.png\"></p>\n"
    "</body>\n</html>\n");

// The unsent figure is derived from the other two: 5 attempted and 3 sent report 2 not sent.
void resumen(int intentados, int enviados) {
    Mensajes::informacion(QStringLiteral("Total clientes = %1, Enviados = %2, No Enviados = %3")
                              .arg(intentados)
                              .arg(enviados)
                              .arg(intentados - enviados));
}
} // namespace

// State of one run, made when it starts and dropped when it ends, so no counter reaches the next
// run. filas holds indexes into dxClientes, so that list must keep its order in the meantime.
struct TfmDlgEmailAll::Envio {
    bool prueba = false;
    QList<int> filas; // rows of dxClientes to attempt, in order
    // Starts before the first row because siguiente() increments it before use.
    qsizetype actual = -1;
    int enviados = 0;
    // Some message of this run was sent or refused by the server (or the mail program started).
    bool conectado = false;
    // The current customer's quotation copy, committed, until its message went out.
    std::optional<CopiaDeCotizacion> copia;
};

TfmDlgEmailAll::TfmDlgEmailAll(TDM &tdm, QWidget *parent)
    : QDialog(parent), tdm_(tdm), envio_(new plataforma::EnvioSmtp(this)) {
    setWindowTitle(QStringLiteral("Email"));
    setModal(true);
    ListBox1 = new QListWidget(this);
    sbAgregar = new QPushButton(QStringLiteral("Agregar"), this);
    sbRemover = new QPushButton(QStringLiteral("Remover"), this);
    sbPrueba = new QPushButton(QStringLiteral("Probar"), this);
    txtTema = new QLineEdit(this);
    sbEnviar = new QPushButton(QStringLiteral("Enviar"), this);
    rbTP = new QRadioButton(QStringLiteral("Texto plano"), this);
    rbHtml = new QRadioButton(QStringLiteral("Html"), this);
    rbTP->setChecked(true);
    lEjemploHtml = new QPushButton(QStringLiteral("Ejemplo"), this);
    lEjemploHtml->setFlat(true);
    lEjemploHtml->setEnabled(false);
    ckCrearCot = new QCheckBox(QStringLiteral("Crear cotizaciones"), this);
    ckCrearCot->hide();
    Body = new QPlainTextEdit(this);
    StatusBar1 = new QStatusBar(this);
    Animate1 = new QProgressBar(this);
    Animate1->setRange(0, 0);
    Animate1->setTextVisible(false);
    Animate1->hide();

    auto *botones = new QVBoxLayout;
    for (auto *b : {sbAgregar, sbRemover, sbPrueba})
        botones->addWidget(b);
    botones->addStretch();
    auto *adjuntos = new QHBoxLayout;
    adjuntos->addWidget(ListBox1, 1);
    adjuntos->addLayout(botones);
    auto *tema = new QHBoxLayout;
    tema->addWidget(txtTema, 1);
    tema->addWidget(sbEnviar);
    auto *formato = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{rbTP, rbHtml, lEjemploHtml, ckCrearCot})
        formato->addWidget(w);
    formato->addStretch();
    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Attachments"), adjuntos);
    campos->addRow(QStringLiteral("Tema:"), tema);
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addLayout(formato);
    todo->addWidget(Animate1);
    todo->addWidget(Body, 1);
    todo->addWidget(StatusBar1);

    connect(sbAgregar, &QPushButton::clicked, this, [this] { agregarAdjunto(this, ListBox1); });
    connect(sbRemover, &QPushButton::clicked, this, [this] { removerAdjunto(ListBox1); });
    connect(sbPrueba, &QPushButton::clicked, this, &TfmDlgEmailAll::sbPruebaClick);
    connect(sbEnviar, &QPushButton::clicked, this, &TfmDlgEmailAll::sbEnviarClick);
    connect(lEjemploHtml, &QPushButton::clicked, this, &TfmDlgEmailAll::lEjemploHtmlClick);
    // The sample is an HTML text, so its button follows the Html choice; it starts disabled
    // because plain text is checked first.
    connect(rbHtml, &QRadioButton::toggled, lEjemploHtml, &QWidget::setEnabled);
    connect(envio_, &plataforma::EnvioSmtp::terminado, this, &TfmDlgEmailAll::alTerminar);
}

TfmDlgEmailAll::~TfmDlgEmailAll() {
    // Destroyed while a customer's message goes out: the send is cancelled (its thread waited for)
    // and the copy undone, as a failed send's; nobody is left to be told.
    if (!corrida_ || !corrida_->copia || !envio_->enCurso()) return;
    // Disconnected first, so that the outcome of the cancel cannot reach alTerminar() in a dialog
    // being destroyed. envio_ is a child and would be deleted later anyway; deleting it here ends
    // the send before its copy is undone.
    disconnect(envio_, nullptr, this, nullptr);
    envio_->cancelar();
    delete envio_;
    envio_ = nullptr;
    deshacerCopia(*corrida_->copia, false);
}

void TfmDlgEmailAll::EnviarEmailMasivo() {
    // 0 stands for a plain mass e-mail without a quotation. Both entry points set the number and
    // the check box, so one dialog object can serve either in turn.
    idOrden_ = 0;
    ckCrearCot->hide();
    Mensajes::ejecutar(*this);
}

bool TfmDlgEmailAll::cotizacionesDisponibles() const {
    // Without a printing function, prepararMensaje() would get no document for any customer, so
    // the dialog is not even opened.
    if (imprimirCotizacion) return true;
    Mensajes::advertencia(QStringLiteral("El envío masivo de cotizaciones no está disponible."));
    return false;
}

void TfmDlgEmailAll::EnviarCotizacionMasiva(int IdOrden) {
    if (!cotizacionesDisponibles()) return;
    idOrden_ = IdOrden;
    ckCrearCot->show();
    Mensajes::ejecutar(*this);
}

void TfmDlgEmailAll::lEjemploHtmlClick() { Body->setPlainText(muestraHtml); }

void TfmDlgEmailAll::enviando(bool si) {
    sbEnviar->setEnabled(!si);
    sbPrueba->setEnabled(!si);
    Animate1->setVisible(si);
}

// Fills m for one customer, or returns false with the reason in error. A null copia means that no
// copy is wanted and the quotation idOrden_ itself is printed. Otherwise a copy is created for the
// customer and handed back after its commit, so a filled copia stands for a quotation that exists
// in the database.
bool TfmDlgEmailAll::prepararMensaje(const ClienteMasivo &cliente, std::optional<CopiaDeCotizacion> *copia,
                                     plataforma::MensajeCorreo &m, QString &error) {
    m.de = tdm_.Sesion.EmailDe; // the mass e-mail always goes out as the branch
    m.deNombre = tdm_.Sesion.EmailNombre;
    m.para = cliente.Email;
    // Subject, body and format are read from the window for each customer, so an edit made during
    // a run applies to the messages still to come.
    m.asunto = txtTema->text();
    m.cuerpo = Body->toPlainText();
    m.html = rbHtml->isChecked();
    if (idOrden_ == 0) {
        for (int i = 0; i < ListBox1->count(); ++i)
            m.adjuntos << ListBox1->item(i)->text();
        return true;
    }
    CotizacionesMasivas cotizaciones(tdm_.Velmar(), tdm_.Sesion);
    int idOrden = idOrden_;
    PdfParaEmail pdf;
    try {
        // The copy and its PDF: a failure up to the file takes no number. No lock outlives this
        // block: the send that follows may take minutes.
        std::optional<db::Transaccion> transaccion;
        std::optional<CopiaDeCotizacion> nueva;
        if (copia) {
            tdm_.Pantalla = QStringLiteral("MasivoDeClientes");
            tdm_.Actividad = QStringLiteral("Email");
            transaccion.emplace(tdm_.Velmar());
            nueva = cotizaciones.crearCopia(idOrden_, cliente.IdCliente);
            idOrden = nueva->IdOrden;
        }
        // idOrden is the copy's number when one was made and the original's otherwise, so the same
        // steps print both.
        const std::unique_ptr<DocumentoImpreso> documento =
            imprimirCotizacion ? imprimirCotizacion(idOrden, cliente.IdCliente) : nullptr;
        if (!documento) {
            // This return, like the one for the PDF, leaves before confirmar(), so the new copy is
            // given up together with its transaction.
            error = QStringLiteral("No se pudo imprimir la cotización %1.").arg(idOrden);
            return false;
        }
        pdf = escribirPdfParaEmail(*documento, tdm_.Sesion.RutaEmail,
                                   archivoDeNumero(QString::number(cotizaciones.numero(idOrden))));
        if (!pdf.resultado) {
            error = pdf.resultado.mensaje;
            return false;
        }
        if (transaccion) {
            // Committed once the PDF is written and before the send starts; from here on a failed
            // send has to undo the copy explicitly, through deshacerCopia().
            transaccion->confirmar();
            *copia = nueva;
        }
    } catch (const db::ErrorBaseDatos &e) {
        error = e.mensaje();
        return false;
    }
    m.adjuntos = {pdf.ruta};
    // The list now shows the PDF going out. With a quotation it is display only: the attachment
    // was set from pdf.ruta.
    ListBox1->clear();
    ListBox1->addItem(pdf.ruta);
    return true;
}

static plataforma::ServidorSmtp servidorMasivo(const Sesion &s, int conexion, int envio) {
    plataforma::ServidorSmtp r = servidorDeSesion(s);
    r.segundosConexion = conexion;
    r.segundosEnvio = envio;
    return r;
}

void TfmDlgEmailAll::hostNoDisponible() { Mensajes::error(QStringLiteral("Host no disponible.")); }

void TfmDlgEmailAll::sbEnviarClick() {
    // Between two customers nothing is being sent although the run goes on, so enCurso() alone
    // would let a second run start.
    if (envio_->enCurso() || corrida_) return;
    if (!tdm_.Sesion.UsarOutlook && tdm_.Sesion.Host.trimmed().isEmpty()) {
        hostNoDisponible();
        // The base method is called by name because the dialog's own reject() deals with
        // cancelling a run.
        QDialog::reject();
        return;
    }
    corrida_ = std::make_unique<Envio>();
    // Rows already sent are left out, so another run over the same list takes up the rest. With
    // row 0 sent, row 1 not selected and row 2 selected, filas is just 2.
    for (int i = 0; i < dxClientes.size(); ++i)
        if (dxClientes[i].Seleccionado && !dxClientes[i].Enviado) corrida_->filas << i;
    enviando(true);
    siguiente();
}

void TfmDlgEmailAll::siguiente() {
    if (!corrida_) return;
    // With three rows the fourth call brings actual to 3, the size, and ends the run. With no rows
    // the first call already does, and the totals show 0.
    if (++corrida_->actual >= corrida_->filas.size()) {
        terminarCorrida();
        return;
    }
    plataforma::MensajeCorreo m;
    QString error;
    // The check box counts only with a quotation; it may still be checked, though hidden, from an
    // earlier showing.
    const bool crearCopia = idOrden_ != 0 && ckCrearCot->isChecked();
    if (!prepararMensaje(dxClientes[corrida_->filas[corrida_->actual]], crearCopia ? &corrida_->copia : nullptr, m,
                         error)) {
        // Its copy, if any, was rolled back with its number.
        StatusBar1->showMessage(QStringLiteral("Failure"));
        // The row stays in filas, so this customer counts as attempted and not sent. Queued so
        // that a series of failures does not nest calls.
        QTimer::singleShot(0, this, &TfmDlgEmailAll::siguiente);
        return;
    }
    StatusBar1->showMessage(QStringLiteral("Sending message"));
    if (tdm_.Sesion.UsarOutlook)
        enviarPorPrograma(m);
    else
        envio_->iniciar(servidorMasivo(tdm_.Sesion, segundosConexion, segundosEnvio), m);
}

void TfmDlgEmailAll::enviarPorPrograma(const plataforma::MensajeCorreo &m) {
    plataforma::ResultadoEnvio r;
    if (programaCorreo.abrir(m.para, m.adjuntos, m.asunto, m.cuerpo))
        r.estado = plataforma::ResultadoEnvio::Estado::Enviado;
    else {
        // A mail program that does not start is reported like a server that cannot be reached, so
        // alTerminar() needs no separate case for it.
        r.sinConexion = true;
        r.error = ProgramaCorreo::noSeAbrio();
    }
    // Through the event loop, as a send's outcome arrives, so a long list does not nest calls.
    QTimer::singleShot(0, this, [this, r] { alTerminar(r); });
}

void TfmDlgEmailAll::alTerminar(const plataforma::ResultadoEnvio &r) {
    if (!corrida_) return;
    using Estado = plataforma::ResultadoEnvio::Estado;
    const bool enviado = r.estado == Estado::Enviado;
    StatusBar1->showMessage(enviado ? QStringLiteral("Success") : QStringLiteral("Failure"));
    if (corrida_->prueba) {
        // The test is over before anything is shown, so the buttons work again whichever branch
        // returns.
        corrida_.reset();
        enviando(false);
        // A test that never reached the server (or the mail program) says so and stops there.
        if (!enviado && r.sinConexion) {
            hostNoDisponible();
            return;
        }
        // Yes shows the error in place of the totals; No goes on to the totals with 1 attempted
        // and 0 sent.
        if (!enviado && Mensajes::preguntar(TipoMensaje::Advertencia,
                                            QStringLiteral("El proceso no terminó satisfactoriamente. Ver error?"),
                                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
            Mensajes::error(r.error);
            return;
        }
        resumen(1, enviado ? 1 : 0);
        return;
    }
    Envio &c = *corrida_;
    // A message refused before connecting (no address, a bad one) proves nothing about the server.
    if (enviado || (r.estado == Estado::Fallido && !r.sinConexion && !r.rechazado)) c.conectado = true;
    // Undone before the next customer, because the run has room for a single copy.
    if (!enviado && c.copia) deshacerCopia(*c.copia);
    // After a success the copy stays in the database and is merely forgotten here, so a later
    // failure cannot undo it.
    c.copia.reset();
    if (enviado) {
        dxClientes[c.filas[c.actual]].Enviado = true;
        ++c.enviados;
    } else if (r.sinConexion && !c.conectado) {
        // No earlier message of this run got as far as the server, so the run ends without totals
        // and the dialog closes.
        corrida_.reset();
        enviando(false);
        hostNoDisponible();
        QDialog::reject();
        return;
    } else if (r.sinConexion) {
        // The server went away during the run: the customers after this one cannot be reached
        // either and count as not sent.
        c.actual = c.filas.size() - 1;
    } else if (r.estado == Estado::Cancelado) {
        // The customers not reached yet are not counted.
        c.filas.resize(c.actual + 1);
    }
    // With five rows and the connection lost at index 2, actual has jumped to 4 and this call ends
    // the run with five attempted. After a cancel at index 2, filas has shrunk to three and the
    // totals count three.
    siguiente();
}

// Undoes a copy whose message did not go out. A copy that has to stay is told to the user, or
// written to the log when avisar is false, as the destructor asks. Database errors are caught
// here, so they stop neither the run nor the destructor.
void TfmDlgEmailAll::deshacerCopia(const CopiaDeCotizacion &copia, bool avisar) {
    tdm_.Pantalla = QStringLiteral("MasivoDeClientes");
    tdm_.Actividad = QStringLiteral("Email");
    bool deshecha = false;
    try {
        deshecha = CotizacionesMasivas(tdm_.Velmar(), tdm_.Sesion).deshacerCopia(copia);
    } catch (const db::ErrorBaseDatos &e) {
        // The copy stays, a quotation of its customer with its number; the run goes on.
        qWarning("No se deshizo la cotización %d: %s", copia.IdOrden, qUtf8Printable(e.mensajeServidor()));
        return;
    }
    // Changed at another workstation during the send: it is that user's now, and stays.
    if (deshecha) return;
    if (avisar)
        Mensajes::informacion(CotizacionesMasivas::copiaConservada(copia));
    else
        qWarning("%s", qUtf8Printable(CotizacionesMasivas::copiaConservada(copia)));
}

void TfmDlgEmailAll::terminarCorrida() {
    // The figures are taken out before the run is dropped, and the run is dropped before the
    // totals appear, so the dialog is idle again by then.
    const int intentados = int(corrida_->filas.size());
    const int enviados = corrida_->enviados;
    corrida_.reset();
    enviando(false);
    resumen(intentados, enviados);
    accept();
}

void TfmDlgEmailAll::sbPruebaClick() {
    if (envio_->enCurso() || corrida_) return;
    if (!tdm_.Sesion.UsarOutlook && tdm_.Sesion.Host.trimmed().isEmpty()) {
        hostNoDisponible();
        return;
    }
    plataforma::MensajeCorreo m;
    QString error;
    // Without a valid current row an empty customer serves, since the address is replaced below by
    // the one typed.
    const ClienteMasivo cliente =
        filaActual >= 0 && filaActual < dxClientes.size() ? dxClientes[filaActual] : ClienteMasivo{};
    // The null pointer means that a test creates no copy; with a quotation it sends the original's
    // PDF.
    if (!prepararMensaje(cliente, nullptr, m, error)) {
        if (Mensajes::preguntar(TipoMensaje::Advertencia,
                                QStringLiteral("El proceso no terminó satisfactoriamente. Ver error?"),
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            Mensajes::error(error);
        return;
    }
    QInputDialog pregunta(this);
    pregunta.setWindowTitle(QStringLiteral("Prueba Email"));
    pregunta.setLabelText(QStringLiteral("Digite el Email donde desea recibir el correo de prueba. "));
    // This word is both the proposed text and the mark for no address: leaving it as it is or
    // pressing Cancel gives 1 attempted and 0 sent, with nothing going out.
    pregunta.setTextValue(QStringLiteral("Email"));
    const QString direccion =
        Mensajes::ejecutar(pregunta) == QDialog::Accepted ? pregunta.textValue() : QStringLiteral("Email");
    if (direccion == QStringLiteral("Email")) {
        resumen(1, 0);
        return;
    }
    m.para = direccion;
    corrida_ = std::make_unique<Envio>();
    corrida_->prueba = true;
    enviando(true);
    if (tdm_.Sesion.UsarOutlook)
        enviarPorPrograma(m);
    else
        envio_->iniciar(servidorMasivo(tdm_.Sesion, segundosConexion, segundosEnvio), m);
}

void TfmDlgEmailAll::reject() {
    // Closing during a send only cancels it; alTerminar() then brings the run to its end.
    if (envio_->enCurso()) {
        envio_->cancelar();
        return;
    }
    // Between two customers: the ones not reached yet are not counted.
    if (corrida_ && !corrida_->prueba) {
        // The step still queued finds no rows left and ends the run with its totals. With actual
        // at 1, two rows remain, and the next increment reaches 2.
        corrida_->filas.resize(corrida_->actual + 1);
        return;
    }
    QDialog::reject();
}

} // namespace velmar
