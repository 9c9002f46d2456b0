#pragma once
// "Recibo de Ingreso": money received from a customer, applied to the customer's open receivables.
// The receipt and its lines live in memory tables of the window until it is saved; the listing of
// open documents and every amount moved between them come from the settling-document engine.
#include "ConjuntoDatos.h"
#include "DocumentoDeAplicacion.h"
#include "TfmDatosTrn.h"

#include <QDateTime>
#include <QPointer>

class QLabel;
class QLineEdit;
class QTabWidget;
class QTimer;
class QToolButton;

namespace velmar {

class CajaCodigo;
class CajaComentario;
class CajaFecha;
class CajaNumero;
class CascadaListas;
class ComboConsulta;
class GrillaLineas;

class TfmReciboDeIngreso : public TfmDatosTrn {
    Q_OBJECT
public:
    static constexpr int IdVentana = 209;

    explicit TfmReciboDeIngreso(TDM &tdm, QWidget *padre = nullptr);

    // 66 when the branch numbers its receipts apart from the invoices' counter receipts, else 6.
    int IdDocumento = 6;
    bool EsNuevo = true;
    bool ImprimirAlGrabar = false;
    bool EnviarPorEmail = false;
    // The date of each new receipt: the server's at creation, then that of the last one saved.
    QDateTime FechaNuevoDocumento;

    // Modo 0 searches by the code typed so far, 1 by the name.
    void BuscarCliente(int Modo);
    void CalcularTotales();
    void CambiarMoneda();
    void ConvertirPorTasa();
    void MostrarProntoPago();
    void NuevoDocumento();
    void AsignarFormatos();

    void cmbClienteCodigoExit();
    void gridDetalleEnter();
    void gridDetalleExit();
    void sbSaldarClick();
    void sbAutoClick();
    void dxSaldarClick() override { sbSaldarClick(); }
    void dxAutoClick() override { sbAutoClick(); }
    void dxDescuentoClick() override;
    bool sbCancelarClick() override;
    void FormActivate() override;
    // "Grabar" (F12) and "Grabar+": not printed, then Grabar.
    void sbGrabaryNuevoClick() override;
    // "Editar" (F2): a saved receipt found and loaded for change.
    void sbModificarClick() override;
    // "Anular" (F6): a saved receipt found and voided.
    void sbAnularClick() override;
    // The checks in their order, the remainder question, then the receipt in one transaction;
    // true once it is saved and a new receipt has started.
    bool Grabar();
    // The void of a saved receipt in one transaction; false when nothing was voided.
    bool AnularDocumento(int id);
    // The rights position of "Editar" (eVentas) and "Anular" (bVentas).
    static constexpr int PosicionDerechos = 9;

    // The receipt (one row) and its application lines.
    ConjuntoDatos *dxDatos, *dxDetalle;
    CajaCodigo *cmbClienteCodigo, *txtClienteNombre;
    CajaFecha *dxFecha;
    QLineEdit *dxNumero, *dxReferencia, *dxDireccion, *dxTelefono1, *dxTelefono2, *dxBeeper, *dxCelular, *dxFax;
    CajaNumero *txtMontoAPagar, *txtTasa;
    ComboConsulta *cmbMoneda, *cmbCaja, *cmbFormaDePago, *cmbBanco, *cmbPais, *cmbEstado, *cmbCiudad, *cmbZip;
    QTabWidget *pcContacto;
    QToolButton *sbDireccion, *sbSaldar, *sbAuto;
    QLabel *lblTasa, *lblComentarioCxc, *lblProntoPago, *lblMas, *lblBalanceCliente, *lblSumAplicado, *lblSumPorAplicar,
        *lblTotalDescuento, *lblTotalSaldo;
    CajaComentario *dxComentario;
    GrillaLineas *gridDetalle;
    QWidget *pnTotales;
    // The "+" beside the balance, and the prompt-payment notice: each blinks every 500 ms.
    QTimer *tmMas, *tmProntoPago;

protected:
    bool FormKeyDown(QWidget *destino, int tecla, Qt::KeyboardModifiers mods) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void armarCabecera();
    void armarLineas();
    void armarTotales();
    // dxDatosNewRecord: the defaults of every new receipt.
    void dxDatosNewRecord();
    // The engine's header amounts and lines into the window's rows.
    void mostrar();
    void ponerLinea(const LineaDeAplicacion &linea);
    // The engine's line of a grid row, found by its branch and ledger id.
    std::optional<size_t> lineaDelMotor(int fila) const;
    // A committed cell of the line being edited goes to the engine, which checks it.
    void celdaCambiada(int fila, const QString &campo);
    void sincronizarMonto();
    void notaCxc(const QString &nota);
    void ponerBotones(bool conLineas);
    void detenerParpadeo(QTimer *timer, QLabel *etiqueta);
    // The rights of the action, "Cancelar cambios?" over a receipt under way, then the finder;
    // the saved receipt's ledger id and status.
    struct ReciboHallado {
        int id = 0;
        QString Status;
        bool Posteado = false;
    };
    std::optional<ReciboHallado> buscarRecibo(const QString &derechos, bool hayTrabajo);

    DocumentoDeAplicacion motor_;
    CascadaListas *listas_;
    // Any key but Enter typed in the code box arms the customer pick; leaving the box runs it.
    bool cargaArmada_ = false;
    // A choice from the currency list arms the change; leaving the box runs it.
    bool monedaArmada_ = false;
    bool cerrando_ = false;
    QPointer<QWidget> ultimoFoco_;
};

} // namespace velmar
