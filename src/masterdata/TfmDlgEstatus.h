#pragma once
// A document's free status: the document's header read-only above page "Default", which adds an
// entry with the closing status proposed (mode "A"), or page "Historia", its entries newest first
// (mode "H"). The window of each kind of document reads its header and stores the entry.
#include "Conexion.h"
#include "Tickets.h"

#include <QDialog>
#include <QSqlRecord>
#include <optional>

class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace velmar {

class ComboConsulta;
class TDM;

class TfmDlgEstatus : public QDialog {
    Q_OBJECT
public:
    struct Textos {
        // The header's captions: number, date, contact, its name (empty: beside the contact), phone.
        QString numero, fecha, contacto, nombre, telefono;
        QString fechaEstatus; // the entry's date
        QString estatus;      // SELECT IdStatus, Descripcion of the catalogue, bound to :c, the company
        int largoPersonas;    // length of "Entregado por:" and "Recibido por:"
    };
    TfmDlgEstatus(TDM &tdm, const Textos &textos, QWidget *padre = nullptr);

    QLineEdit *txtNumero, *txtFecha, *txtCliente, *txtNombre, *txtTelefono;
    QStackedWidget *paginas;
    QLineEdit *txtFechaHis;
    ComboConsulta *cbEstatus;
    QPlainTextEdit *mmNota;
    QLineEdit *txtEntregadoPor, *txtRecibidoPor;
    QDateEdit *deGarantia;
    QTableWidget *tvHistoria;
    QPushButton *btAceptar, *btCancelar;

    void AceptarClick();
    void CancelarClick();

protected:
    // Number, date, contact, name and phone, in that order.
    void mostrarCabecera(const std::optional<QSqlRecord> &fila);
    // Mode "A" adds an entry dated today with `cierre` proposed; "H" reads the history with `sql`
    // (status, date, warranty, note, delivered by, received by); each at its width.
    void preparar(const QString &Modo, const QString &cierre, int anchoAgregar, int anchoHistoria, const QString &sql,
                  const db::Parametros &parametros);
    // Stores the entry; throws ErrorBaseDatos when refused.
    virtual void grabar(const CambioEstatus &c) = 0;
    // Escape, the title bar and closing: a change being entered asks first.
    void reject() override;

    TDM &tdm_;
    bool insertando_ = false;
};

} // namespace velmar
