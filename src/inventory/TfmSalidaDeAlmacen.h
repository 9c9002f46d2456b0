#pragma once
// "Salida de Almacén" (311): goods already sold and reserved leave the warehouse. A stock document
// typed in the window's memory, with a carrier instead of a supplier and no amounts; its lines are
// typed or brought from a saved invoice or delivery note, and the save consumes their
// reservation through the adjustments' engine.
#include "TfmAjuste.h"

namespace velmar {

class TfmSalidaDeAlmacen : public TfmAjuste {
    Q_OBJECT
public:
    static constexpr int IdDocumento = 32, IdFactura = 4, IdConduce = 15;

    explicit TfmSalidaDeAlmacen(TDM &tdm, QWidget *padre = nullptr);

    // Numero + 1 of the branch's counter, whatever its step; taken (stored) with `Grabar`.
    int ProximoNumero(bool Grabar);
    // A saved issue (32) for editing, or an invoice (4) or delivery note (15) brought into the new
    // issue, which keeps its number, date and carrier.
    void CargarDocumento(int IdTransaccion, int IdDocumento);
    // "Factura" and "Conduce".
    void dxFacturaClick() override { importar(IdFactura); }
    void dxConduceClick() { importar(IdConduce); }

    ComboConsulta *cmbTransportista = nullptr;
    QAction *dxConduce = nullptr;

protected:
    void nuevoRegistro() override;

private:
    static PerfilDeCompra perfil();
    void importar(int idDocumento);
};

} // namespace velmar
