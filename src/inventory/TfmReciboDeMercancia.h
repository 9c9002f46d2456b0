#pragma once
// "Recibo de Mercancía": the goods receipt, a purchasing window on the purchase order's pieces.
// Its header is in the work rows under a fresh work id from the moment a document starts; the
// lines and the expense lines are typed in the window's buffers, landed and totalled by the
// purchase rules, and saved through the receipt's engine.
#include "CxpDeRecibo.h"
#include "EstadoDeDocumento.h"
#include "FilasDeTrabajo.h"
#include "GrabacionDeRecibo.h"
#include "ImpresionDeReciboDeMercancia.h"
#include "TfmOrdenDeCompra.h"

class QComboBox;

namespace velmar {

class TfmReciboDeMercancia : public TfmOrdenDeCompra {
    Q_OBJECT
public:
    explicit TfmReciboDeMercancia(TDM &tdm, QWidget *padre = nullptr);
    ~TfmReciboDeMercancia() override;

    static constexpr int IdDocumento = 9, IdDocumentoOrden = 11;

    // Proration, line amounts and header totals.
    void CalcularTotales() override;
    // The NCF box is typed only for the types "00" and "01"; the others are generated at save.
    void HabilitarNCF();
    // The checks, the payment of a cash term, the closing question, then the receipt written;
    // false when refused, stopped or failed (the buffers stay).
    bool Grabar() override;
    // For a cash term: the payment dialog; false when cancelled.
    bool ValidarPago();
    // "Orden": imports a purchase order's pending lines into a new document.
    void sbOrdenClick();
    // "Liquidación": the expense lines.
    void spLiquidacionClick();
    // The order (11) into the buffers of the new document, or a saved receipt (9) for editing
    // under a fresh work id.
    void CargarDocumento(int IdTransaccion, int IdDocumento);
    // The typed factor, or discount, written on every line.
    void sbFactorClick();
    // "Lote": the batch of the current line; "Serial": the incoming serials of a line whose
    // product carries them, listed in its note.
    void sbLoteClick();
    void sbSerialClick();

    // "Editar": a saved receipt found and loaded for editing; "Anular": found and voided.
    void sbModificarClick() override;
    void sbAnularClick() override;
    // "Imprimir": with lines the document is saved and printed, else a saved receipt is found and
    // printed again.
    void sbImprimirClick() override;
    // The customer question, the layout and its order, then the copy rows or the preview; a
    // failure is shown unless `avisar` is false.
    ResultadoSalida ImprimirDocumento(int IdTransaccion, bool avisar = true);
    // "Etiqueta": the current line's product through the copy rows of the labels.
    ResultadoSalida sbEtiquetaClick();
    // Whether the save prints the receipt after its commit.
    bool Imprimir = false;
    void dxOrdenClick() override { sbOrdenClick(); }
    void dxImprimirPorLoteClick() override;
    void dxTLiquidacionClick() override { spLiquidacionClick(); }

    int IdTransaccionTemp() const { return filas_.idTrabajo(); }
    bool Nuevo() const { return !filas_.idGuardado(); }
    bool OrdenRecibida = false;

    ConjuntoDatos *dxLiquidacion;
    QComboBox *cmbTipoCF;
    ComboConsulta *cmbTipoCG;
    QLineEdit *dxNCF, *ceFactor;
    QToolButton *sbOrden, *spLiquidacion, *sbFactor, *sbEtiqueta;
    // Tests replace the preview and CUPS.
    SalidaDeImpresion *salidaDePrueba = nullptr;

protected:
    void nuevoRegistro() override;
    void suplidorCargado(const QSqlRecord &suplidor) override;
    // Tab or Enter at the end of a line of a product with serials asks for them before the next.
    void lineaTerminada() override { sbSerialClick(); }

private:
    static PerfilDeCompra perfil(const Sesion &s);
    // The payment dialog for `nombre`, both amounts `monto`; nothing when cancelled.
    std::optional<PagoDeContado> pedirPago(const QString &nombre, Dinero monto);
    // Rights, the cancel question, the finder and the status refusals; the receipt's id and
    // the mark it carries now.
    std::optional<DocumentoParaAccion> buscarGuardado(Operacion operacion);
    Fila filaDeCabecera() const;
    void cargarGuardado(int IdTransaccion);
    void armarRecibo();
    void mostrarTipoCF();
    std::vector<Fila> filasDe(const ConjuntoDatos &d) const;

    FilasDeTrabajo filas_;
    // The receipt loaded for editing, while it is the one in the window.
    std::optional<GrabacionDeRecibo::ReciboGuardado> guardado_;
    std::unique_ptr<ImpresionDeReciboDeMercancia> impresion_;
    std::unique_ptr<EtiquetaDeProducto> etiqueta_;
};

} // namespace velmar
