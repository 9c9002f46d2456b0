#pragma once
// The service ticket window: enters a ticket with its number from the branch's numbering, changes
// its status, shows its history and prints its label.
#include "TfmDatos.h"

#include <optional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace velmar {

class ComboConsulta;
class SalidaDeImpresion;

// A customer chosen in the name search.
struct ClienteElegido {
    QString IdCliente, Nombre, Telefono1, Telefono2;
};

class TfmTicket : public TfmDatos {
    Q_OBJECT
public:
    // The customers' name search, given the typed name; the customer window's folder sets it.
    static std::function<std::optional<ClienteElegido>(const QString &texto, QWidget *padre)> buscarCliente;

    explicit TfmTicket(TDM &tdm, QWidget *padre = nullptr);

    QLineEdit *txtNumero{}, *txtFecha{}, *txtModelo{}, *txtSerie{}, *txtCliente{}, *txtNombre{}, *txtTelefono1{},
        *txtTelefono2{}, *txtTag{};
    ComboConsulta *cbTipo{}, *cbMarca{};
    QPlainTextEdit *mmSintomas{}, *mmObservacion{};
    QLabel *lbEstatus{};
    QPushButton *btCambiarEstatus{}, *btHistorial{}, *btImprimir{}, *btDocumento{}, *btBuscarNombre{};
    // Where the label goes; the preview and CUPS unless a test gives its own.
    SalidaDeImpresion *salida = nullptr;

    bool dxGrabarClick() override;
    void CambiarEstatusClick();
    void VerHistorialClick();
    void ImprimirClick();
    // "Documento": the label's layout file in the designer.
    void DocumentoClick();
    void BuscarNombreClick();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void qrDatosNewRecord();
    void txtClienteExit();
    // The chosen customer into the ticket, each text cut to its column (the phones are narrower
    // than the customer's).
    void ponerCliente(const QString &id, const QString &nombre, const QString &telefono1, const QString &telefono2);
    int ticketActual() const;
    // Shows that ticket alone in the list.
    void mostrarTicket(int idTicket);

    QString clienteAlEntrar_, nombreAlEntrar_;
};

} // namespace velmar
