/*
 * Composes one e-mail and either hands it to the desktop's mail program or sends it over SMTP
 * without blocking the window. For SMTP, sbEnviarClick() gathers the fields into a message and
 * starts envio_, whose terminado signal brings the outcome to alTerminar(). That method closes the
 * dialog, stops, tries again silently or asks the user, with intentos_ counting the attempts
 * between these rounds. EnviarPorEmail() puts the writing of a document's PDF in front of all
 * this.
 */
#include "TfmDlgEmail.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QApplication>
#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace velmar {

TfmDlgEmail::TfmDlgEmail(TDM &tdm, QWidget *parent)
    : QDialog(parent), tdm_(tdm), envio_(new plataforma::EnvioSmtp(this)) {
    setWindowTitle(QStringLiteral("Email"));
    setModal(true);

    txtTema = new QLineEdit(this);
    txtA = new QLineEdit(this);
    txtCC = new QLineEdit(this);
    txtBCC = new QLineEdit(this);
    sbEnviar = new QPushButton(QStringLiteral("Enviar"), this);
    sbCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    sbCancelar->hide();
    Animate1 = new QProgressBar(this);
    Animate1->setRange(0, 0); // busy
    Animate1->setTextVisible(false);
    Animate1->hide();
    ListBox1 = new QListWidget(this);
    sbAgregar = new QPushButton(QStringLiteral("Agregar"), this);
    sbRemover = new QPushButton(QStringLiteral("Remover"), this);
    Body = new QPlainTextEdit(this);

    auto *tema = new QHBoxLayout;
    tema->addWidget(txtTema, 1);
    tema->addWidget(sbEnviar);
    tema->addWidget(sbCancelar);
    auto *campos = new QFormLayout;
    campos->addRow(QStringLiteral("Tema:"), tema);
    campos->addRow(QStringLiteral("A:"), txtA);
    campos->addRow(QStringLiteral("CC: "), txtCC);
    campos->addRow(QStringLiteral("BCC: "), txtBCC);
    auto *botonesAdjuntos = new QVBoxLayout;
    botonesAdjuntos->addWidget(sbAgregar);
    botonesAdjuntos->addWidget(sbRemover);
    botonesAdjuntos->addStretch();
    auto *adjuntos = new QHBoxLayout;
    adjuntos->addWidget(ListBox1, 1);
    adjuntos->addLayout(botonesAdjuntos);
    campos->addRow(QStringLiteral("Attachments"), adjuntos);
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(campos);
    todo->addWidget(Animate1);
    todo->addWidget(Body, 1);

    connect(sbEnviar, &QPushButton::clicked, this, &TfmDlgEmail::sbEnviarClick);
    connect(sbCancelar, &QPushButton::clicked, this, &TfmDlgEmail::sbCancelarClick);
    connect(sbAgregar, &QPushButton::clicked, this, &TfmDlgEmail::sbAgregarClick);
    connect(sbRemover, &QPushButton::clicked, this, &TfmDlgEmail::sbRemoverClick);
    connect(envio_, &plataforma::EnvioSmtp::terminado, this, &TfmDlgEmail::alTerminar);
}

// The override cursor belongs to the application, so it would outlive a dialog destroyed during a
// send.
TfmDlgEmail::~TfmDlgEmail() {
    if (cursorDeEspera_) QApplication::restoreOverrideCursor();
}

void TfmDlgEmail::Mostrar(const QString &Para, const QString &CC, const QString &CCO, const QString &Adjunto,
                          const QString &Asunto, const QString &Cuerpo) {
    if (tdm_.Sesion.UsarOutlook) {
        // The mail program gets no copies and no body.
        if (!programaCorreo.abrir(Para, {Adjunto}, Asunto)) Mensajes::error(ProgramaCorreo::noSeAbrio());
        return;
    }
    txtA->setText(Para);
    txtCC->setText(CC);
    txtBCC->setText(CCO);
    txtTema->setText(Asunto);
    Body->setPlainText(Cuerpo);
    // An empty name would add a blank row, which sbEnviarClick() would then pass on as an
    // attachment.
    if (!Adjunto.isEmpty()) ListBox1->addItem(Adjunto);
    Mensajes::ejecutar(*this);
}

void TfmDlgEmail::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    // The focus goes to the first field still to be filled: with an address but no subject, the
    // cursor lands in the subject.
    if (txtA->text().isEmpty())
        txtA->setFocus();
    else if (txtTema->text().isEmpty())
        txtTema->setFocus();
    else
        Body->setFocus();
}

void TfmDlgEmail::enviando(bool si) {
    // Override cursors are stacked, so a set needs exactly one restore. Comparing with
    // cursorDeEspera_ makes a repeated call with the same value push or pop nothing.
    if (si != cursorDeEspera_) {
        if (si)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
        cursorDeEspera_ = si;
    }
    sbEnviar->setEnabled(!si);
    sbCancelar->setVisible(si);
    Animate1->setVisible(si);
}

void TfmDlgEmail::sbEnviarClick() {
    // The button is enabled again while a queued retry waits, so the user's click and the retry
    // can both arrive; the later one is dropped here.
    if (envio_->enCurso()) return;
    // Counted before the outcome is known, so the first failure sees 1. With intentosSilenciosos
    // at 25, failures 1 to 24 can be repeated silently and the 25th asks the user.
    ++intentos_;
    enviando(true);
    plataforma::MensajeCorreo m;
    m.de = remitenteDeSesion(tdm_.Sesion);
    m.deNombre = tdm_.Sesion.EmailNombre;
    m.para = txtA->text();
    m.cc = txtCC->text();
    m.bcc = txtBCC->text();
    m.asunto = txtTema->text();
    m.cuerpo = Body->toPlainText();
    for (int i = 0; i < ListBox1->count(); ++i)
        m.adjuntos << ListBox1->item(i)->text();
    plataforma::ServidorSmtp servidor = servidorDeSesion(tdm_.Sesion);
    servidor.segundosConexion = segundosConexion;
    servidor.segundosEnvio = segundosEnvio;
    envio_->iniciar(servidor, m);
}

void TfmDlgEmail::alTerminar(const plataforma::ResultadoEnvio &r) {
    enviando(false);
    using Estado = plataforma::ResultadoEnvio::Estado;
    if (r.estado == Estado::Enviado) {
        intentos_ = 0;
        Mensajes::informacion(QStringLiteral("Enviado satisfactoriamente!."));
        accept();
        return;
    }
    if (r.estado == Estado::Cancelado) {
        // The dialog stays open after a cancel, and the next press of the button starts with its
        // full number of silent attempts.
        intentos_ = 0;
        return;
    }
    // Once the message text went out the server may hold it, and a time-out already waited long:
    // neither is repeated without asking; nor is a message refused before connecting.
    if (!r.datosEntregados && !r.porTiempo && !r.rechazado && intentos_ < intentosSilenciosos) {
        // Queued so that this handler returns before envio_ is started again; a direct call could
        // nest one level deeper with each failure.
        QTimer::singleShot(0, this, &TfmDlgEmail::sbEnviarClick);
        return;
    }
    // Reset before asking, so a Retry gets a new series of silent attempts. Abort leaves the
    // dialog open with what was typed.
    intentos_ = 0;
    if (Mensajes::preguntar(TipoMensaje::Advertencia, QStringLiteral("No fue posible enviar este Email."),
                            QMessageBox::Abort | QMessageBox::Retry) == QMessageBox::Retry)
        QTimer::singleShot(0, this, &TfmDlgEmail::sbEnviarClick);
}

// Asks envio_ to stop; the buttons and the cursor are restored in alTerminar(), when the outcome
// arrives.
void TfmDlgEmail::sbCancelarClick() { envio_->cancelar(); }

void TfmDlgEmail::reject() {
    // Escape while sending cancels the send; the dialog closes only when nothing is in course.
    if (envio_->enCurso()) {
        sbCancelarClick();
        return;
    }
    QDialog::reject();
}

// Shared with the mass e-mail dialog. An accepted dialog with no file must also leave early,
// because first() needs a list that is not empty.
void agregarAdjunto(QWidget *padre, QListWidget *lista) {
    QFileDialog dialogo(padre, QStringLiteral("Agregar"));
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setOptions(QFileDialog::DontUseNativeDialog);
    if (Mensajes::ejecutar(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return;
    lista->addItem(dialogo.selectedFiles().first());
}

void removerAdjunto(QListWidget *lista) {
    // Deleting a QListWidgetItem also takes it out of its list. An item can be current without
    // being selected, so both are tested.
    if (QListWidgetItem *actual = lista->currentItem(); actual && actual->isSelected()) delete actual;
}

void TfmDlgEmail::sbAgregarClick() { agregarAdjunto(this, ListBox1); }

void TfmDlgEmail::sbRemoverClick() { removerAdjunto(ListBox1); }

ResultadoSalida EnviarPorEmail(TDM &tdm, const DocumentoImpreso &documento, DocumentoParaEmail tipo,
                               const QString &archivo, const QString &para, QWidget *padre) {
    return EnviarPorEmail(tdm, documento, textosEmail(tipo, archivo), archivo, para, padre);
}

ResultadoSalida EnviarPorEmail(TDM &tdm, const DocumentoImpreso &documento, const TextosEmail &textos,
                               const QString &archivo, const QString &para, QWidget *padre) {
    // The PDF is written before the dialog exists, because its path becomes the attachment.
    const PdfParaEmail pdf = escribirPdfParaEmail(documento, tdm.Sesion.RutaEmail, archivo);
    if (!pdf.resultado) return pdf.resultado;
    TfmDlgEmail dialogo(tdm, padre);
    dialogo.Mostrar(para, {}, {}, pdf.ruta, textos.asunto, textos.cuerpo);
    // Success means that the PDF was written and the dialog or mail program had its turn; it does
    // not tell whether the message was sent.
    return ResultadoSalida::exito();
}

} // namespace velmar
