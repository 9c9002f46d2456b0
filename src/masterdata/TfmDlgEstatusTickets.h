#pragma once
// A ticket's status: "A" records a change (the closing status proposed), "H" shows the history.
#include <QDialog>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace velmar {

class ComboConsulta;
class TDM;

class TfmDlgEstatusTickets : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgEstatusTickets(TDM &tdm, QWidget *padre = nullptr);

    // Runs the dialog modally (through the message seam) on that ticket.
    void Mostrar(int IdTicket, const QString &Modo);

    QLineEdit *txtNumero, *txtFecha, *txtCliente, *txtNombre, *txtTelefono;
    QStackedWidget *paginas;
    // Mode "A".
    QLineEdit *txtFechaHis;
    ComboConsulta *cbEstatus;
    QPlainTextEdit *mmNota;
    QLineEdit *txtEntregadoPor, *txtRecibidoPor;
    QDateEdit *deGarantia;
    QPushButton *btAceptar, *btCancelar;
    // Mode "H".
    QTableWidget *tvHistoria;

    void AceptarClick();
    void CancelarClick();

protected:
    // Escape, "Cancelar" of the title bar and closing: a change being entered asks first.
    void reject() override;

private:
    void leerTicket();
    void leerHistoria();

    TDM &tdm_;
    int idTicket_ = 0;
    bool insertando_ = false;
};

} // namespace velmar
