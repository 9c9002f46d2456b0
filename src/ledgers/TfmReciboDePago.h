#pragma once
// "Recibo de Pago": money paid to a supplier, applied to the supplier's open payables.
#include "TfmVentanaDeAplicacion.h"

namespace velmar {

class TfmReciboDePago : public TfmVentanaDeAplicacion {
    Q_OBJECT
public:
    static constexpr int IdVentana = 106;
    // The rights position of "Editar" (eCompras) and "Anular" (bCompras).
    static constexpr int PosicionDerechos = 5;

    explicit TfmReciboDePago(TDM &tdm, QWidget *padre = nullptr);

    // The supplier's boxes under their own names.
    CajaCodigo *const &cmbSuplidorCodigo = cmbContactoCodigo;
    CajaCodigo *const &txtSuplidorNombre = txtContactoNombre;
    QLabel *const &lblBalanceSuplidor = lblBalanceContacto;

    void BuscarSuplidor(int Modo) { BuscarContacto(Modo); }

protected:
    std::optional<QString> buscarContacto(int Modo, const QString &texto) override;
};

} // namespace velmar
