#pragma once
// "Orden de Compra": a purchase order typed into two in-memory buffers, the header and its lines,
// priced by the purchase rules of the line pricing; saved, loaded for modification and voided
// through the order's engine.
#include "ConjuntoDatos.h"
#include "EstadoDeDocumento.h"
#include "TfmDatosTrn.h"

#include <QHash>
#include <QPointer>
#include <QVariant>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace velmar {

class CajaCodigo;
class CajaFecha;
class CajaNumero;
class CascadaListas;
class ComboConsulta;
class EnlaceDatos;
class GrillaLineas;

class TfmOrdenDeCompra : public TfmDatosTrn {
    Q_OBJECT
public:
    explicit TfmOrdenDeCompra(TDM &tdm, QWidget *padre = nullptr);

    void NuevoDocumento();
    // The lines into the header's currency, the rate read again, the totals.
    void CambiarMoneda();
    void CalcularTotales();
    void CargarProducto();
    void BuscarProducto(int Modo);
    void BuscarSuplidor(int Modo);
    void CargarSuplidor();
    void CargarCliente();
    void BuscarCliente(int Modo);
    bool ProductoDuplicado(const QString &IdProducto);
    void QuitarLineasVacias();

    // The checks, then the order written; false when refused or failed (the order stays).
    bool Grabar();
    // "Pago Automático" on a cash order whose payable the company keeps; false when cancelled.
    bool ValidarPago(QHash<QString, QVariant> &cabecera);
    // The credit-limit question; false when the user says No.
    bool VerificarLimiteDeCredito(const QHash<QString, QVariant> &cabecera);
    // A saved order into the buffers for modification.
    void CargarDocumento(int IdOrden);
    // Voids a saved order; false when refused or failed.
    bool AnularDocumento(int IdOrden);

    void sbGrabaryNuevoClick() override;
    void sbModificarClick() override;
    void sbAnularClick() override;
    bool sbCancelarClick() override;
    void FormActivate() override;

    ConjuntoDatos *dxDatos, *dxDetalle;
    CajaCodigo *cmbContactoCodigo, *txtContactoNombre;
    CajaFecha *dxFecha, *dxFechaFactura, *dxFechaComprometida;
    CajaNumero *dxPctImpuesto;
    ComboConsulta *cmbMoneda, *cmbTermino, *cmbFormaDeEnvio;
    QLineEdit *dxNumero, *dxReferencia, *dxDireccion, *dxTelefono1, *dxTelefono2, *dxCelular, *dxBeeper, *dxFax,
        *txtDescuento;
    QTabWidget *pcSuplidor;
    QPlainTextEdit *dxComentario;
    QLabel *lblTasa, *lblSubTotal, *lblExistencia, *lblContenido, *lblTotalDescuento, *lblTotalImpuesto,
        *lblTotalGeneral;
    QToolButton *sbEnviarA, *sbEmbarcador, *sbCambioSuplidor, *sbCambioCliente, *sbBorrar, *sbNota, *sbDescuento,
        *sbLote, *sbSerial, *sbDim;
    GrillaLineas *gridLineas;
    QString FAlmacen; // warehouse of the lines added next

protected:
    bool FormKeyDown(QWidget *destino, int tecla, Qt::KeyboardModifiers mods) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void armarCabecera();
    void armarLineas();
    void armarTotales();
    void nuevoRegistro();
    void agregarLinea();
    void celdaCambiada(const QString &campo);
    void salirDeGrilla();
    void monedaElegida();
    void sbEnviarAClick();
    void sbNotaClick();
    void sbDescuentoClick();
    // Every line's amounts from its FOB, quantity and discount.
    void recalcularLineas();
    QString texto(const char *campo) const;
    // Rights, the cancel question and the finder before "Editar" and "Anular"; the order's id.
    std::optional<int> buscarGuardada(Operacion operacion);

    EnlaceDatos *enlace_;
    CascadaListas *listas_;
    QDate fechaPorDefecto_;
    int ultimaLinea_ = 0;
    bool suplidorArmado_ = false;
    bool buscarAlGrabar_ = false;
    bool borrarAlGrabar_ = false;
    QString monedaAnterior_;
    // The saved order in the buffers, loaded for modification.
    std::optional<int> idGuardado_;
};

} // namespace velmar
