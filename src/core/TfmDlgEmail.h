#pragma once
// "Email": one message with attachments sent through the branch's SMTP server, or handed to the
// desktop's mail program for users who send through their own client.
#include "Correo.h"

#include <QDialog>
#include <functional>

class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

namespace velmar {

class DocumentoImpreso;
class TDM;

class TfmDlgEmail : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgEmail(TDM &tdm, QWidget *parent = nullptr);
    ~TfmDlgEmail() override;

    // Any text may be empty. Shows the dialog modally, or opens the mail program with UsarOutlook.
    void Mostrar(const QString &Para, const QString &CC, const QString &CCO, const QString &Adjunto,
                 const QString &Asunto, const QString &Cuerpo);

    // Silent attempts before the user is asked; only failures that left the server without the
    // message, did not run out of time and were not refused before connecting are tried again.
    static constexpr int intentosSilenciosos = 25;
    // Time-outs of each attempt: connecting, and the whole exchange.
    int segundosConexion = 30, segundosEnvio = 300;
    // The desktop's mail program, for users with UsarOutlook.
    ProgramaCorreo programaCorreo;

    QLineEdit *txtTema, *txtA, *txtCC, *txtBCC;
    QPushButton *sbEnviar, *sbAgregar, *sbRemover, *sbCancelar;
    QProgressBar *Animate1;
    QListWidget *ListBox1;
    QPlainTextEdit *Body;

public slots:
    void sbEnviarClick();
    void sbAgregarClick();
    void sbRemoverClick();
    // Cancels the send in course; the dialog stays open with its contents.
    void sbCancelarClick();

protected:
    void showEvent(QShowEvent *evento) override;
    void reject() override;

private:
    void alTerminar(const plataforma::ResultadoEnvio &r);
    void enviando(bool si);
    TDM &tdm_;
    plataforma::EnvioSmtp *envio_;
    int intentos_ = 0;
    bool cursorDeEspera_ = false;
};

// "Agregar": the file chosen in the file dialog joins the attachments. "Remover": the selected
// attachment leaves (nothing when none is selected).
void agregarAdjunto(QWidget *padre, QListWidget *lista);
void removerAdjunto(QListWidget *lista);

// The e-mail of a printed document: its PDF into a folder of this send, then the dialog with the
// document's words. A PDF that cannot be written is returned and nothing is shown.
ResultadoSalida EnviarPorEmail(TDM &tdm, const DocumentoImpreso &documento, DocumentoParaEmail tipo,
                               const QString &archivo, const QString &para, QWidget *padre = nullptr);
// The same with the message's words given.
ResultadoSalida EnviarPorEmail(TDM &tdm, const DocumentoImpreso &documento, const TextosEmail &textos,
                               const QString &archivo, const QString &para, QWidget *padre = nullptr);

} // namespace velmar
