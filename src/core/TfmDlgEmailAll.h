#pragma once
// "Email" to many customers at once: one message per selected customer not yet reached, optionally
// with a quotation of its own (a copy numbered for the customer) as the attachment.
#include "Correo.h"
#include "CotizacionesMasivas.h"
#include "DocumentoImpreso.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;

namespace velmar {

class TDM;

// One row of the customer list that the mass-customer window fills.
struct ClienteMasivo {
    bool Seleccionado = false;
    QString CategoriaNombre, SubCategoriaNombre, IdCliente, ClienteNombre, ContactoNombre, Fax, Email;
    bool Enviado = false;
};

class TfmDlgEmailAll : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgEmailAll(TDM &tdm, QWidget *parent = nullptr);
    ~TfmDlgEmailAll() override;

    QList<ClienteMasivo> dxClientes;
    // The row "Probar" uses in quotation mode.
    int filaActual = 0;
    // The laid-out quotation `idOrden` printed for the customer; the quotation window provides it.
    std::function<std::unique_ptr<DocumentoImpreso>(int idOrden, const QString &idCliente)> imprimirCotizacion;
    int segundosConexion = 30, segundosEnvio = 300;
    // The desktop's mail program, the way out for users with UsarOutlook.
    ProgramaCorreo programaCorreo;

    void EnviarEmailMasivo();
    // Refused, with nothing written, while no quotation print is provided.
    void EnviarCotizacionMasiva(int IdOrden);
    // Whether quotations can be sent; when not, tells the user so.
    bool cotizacionesDisponibles() const;

    QListWidget *ListBox1;
    QPushButton *sbAgregar, *sbRemover, *sbPrueba, *sbEnviar;
    QLineEdit *txtTema;
    QRadioButton *rbTP, *rbHtml;
    QPushButton *lEjemploHtml;
    QCheckBox *ckCrearCot;
    QPlainTextEdit *Body;
    QStatusBar *StatusBar1;
    QProgressBar *Animate1;

public slots:
    void sbEnviarClick();
    void sbPruebaClick();
    void lEjemploHtmlClick();

protected:
    void reject() override;

private:
    struct Envio;
    void siguiente();
    void alTerminar(const plataforma::ResultadoEnvio &r);
    void terminarCorrida();
    // The message for one customer, its quotation written when in quotation mode; false (and the
    // reason) when the quotation copy or its PDF failed. With `copia` the customer's copy is made
    // and printed in one short transaction, committed before the message goes out, and left there
    // for deshacerCopia should the message fail; a failure up to the PDF rolls it back.
    bool prepararMensaje(const ClienteMasivo &cliente, std::optional<CopiaDeCotizacion> *copia,
                         plataforma::MensajeCorreo &m, QString &error);
    // The copy of a message that did not go out undone; one another workstation changed meanwhile
    // stays, and with `avisar` the user is told so.
    void deshacerCopia(const CopiaDeCotizacion &copia, bool avisar = true);
    // The desktop mail program takes the message at once; its outcome as a send's.
    void enviarPorPrograma(const plataforma::MensajeCorreo &m);
    void hostNoDisponible();
    void enviando(bool si);
    TDM &tdm_;
    int idOrden_ = 0;
    plataforma::EnvioSmtp *envio_;
    std::unique_ptr<Envio> corrida_;
};

} // namespace velmar
