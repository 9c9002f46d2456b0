#pragma once
// A purchase order's free status: mode "A" adds an entry (the closing status proposed), mode "H"
// shows the history, newest first.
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

class TfmDlgEstatusOrdenes : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgEstatusOrdenes(TDM &tdm, QWidget *padre = nullptr);

    // Reads the order of the session's company, that branch (the session's when 0) and document
    // 11, prepares the mode's page and runs the dialog modally.
    void Mostrar(int IdOrden, const QString &Modo, int IdSucursal = 0);

    QLineEdit *txtNumero, *txtFecha, *txtSuplidor, *txtNombre, *txtTelefono;
    QStackedWidget *paginas;
    QLineEdit *txtFechaEstatus;
    ComboConsulta *cbEstatus;
    QPlainTextEdit *mmNota;
    QLineEdit *txtEntregadoPor, *txtRecibidoPor;
    QDateEdit *deGarantia;
    QTableWidget *tvHistoria;
    QPushButton *btAceptar, *btCancelar;

    void AceptarClick();

protected:
    // Closing while an entry is being added asks first.
    void reject() override;

private:
    void leerHistoria();

    TDM &tdm_;
    int idSucursal_ = 0, idOrden_ = 0;
    bool agregando_ = false;
};

} // namespace velmar
