#pragma once
// "Recibo de Ingreso": money received from a customer, applied to the customer's open receivables,
// with the cash box, the shift and the cash drawer.
#include "TfmVentanaDeAplicacion.h"

namespace velmar {

class TfmReciboDeIngreso : public TfmVentanaDeAplicacion {
    Q_OBJECT
public:
    static constexpr int IdVentana = 209;
    // The rights position of "Editar" (eVentas) and "Anular" (bVentas).
    static constexpr int PosicionDerechos = 9;

    explicit TfmReciboDeIngreso(TDM &tdm, QWidget *padre = nullptr);

    // The customer's boxes under their own names.
    CajaCodigo *const &cmbClienteCodigo = cmbContactoCodigo;
    CajaCodigo *const &txtClienteNombre = txtContactoNombre;
    QLabel *const &lblBalanceCliente = lblBalanceContacto;

    void BuscarCliente(int Modo) { BuscarContacto(Modo); }
    void cmbClienteCodigoExit() { cmbContactoCodigoExit(); }

protected:
    std::optional<QString> buscarContacto(int Modo, const QString &texto) override;
    // The cash drawer opens once the receipt is saved.
    void trasNuevoDocumento() override;
    void alTerminarGrabacion() override;
};

} // namespace velmar
