#pragma once
// "Recibo de Mercancía": the goods receipt, a purchasing window on the purchase order's pieces.
// Its header is in the work rows under a fresh work id from the moment a document starts; the
// lines and the expense lines are typed in the window's buffers, landed and totalled by the
// purchase rules, and saved through the receipt's engine.
#include "CxpDeRecibo.h"
#include "EstadoDeDocumento.h"
#include "FilasDeTrabajo.h"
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

    // "Editar": a saved receipt found and loaded for editing; "Anular": found and voided.
    void sbModificarClick() override;
    void sbAnularClick() override;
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
    QToolButton *sbOrden, *spLiquidacion, *sbFactor;
    int UltimoIdLiquidacion = 0;

protected:
    void nuevoRegistro() override;
    void suplidorCargado(const QSqlRecord &suplidor) override;

private:
    static PerfilDeCompra perfil(const Sesion &s);
    // The payment dialog for `nombre`, both amounts `monto`; nothing when cancelled.
    std::optional<PagoDeContado> pedirPago(const QString &nombre, Dinero monto);
    // Rights, the cancel question, the finder and the status refusals; the receipt's id.
    std::optional<int> buscarGuardado(Operacion operacion);
    Fila filaDeCabecera() const;
    void cargarGuardado(int IdTransaccion);
    void armarRecibo();
    void mostrarTipoCF();
    std::vector<Fila> filasDe(const ConjuntoDatos &d) const;

    FilasDeTrabajo filas_;
};

} // namespace velmar
