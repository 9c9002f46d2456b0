#pragma once
// "Devolución" (105): goods of a purchase sent back to the supplier. A document on the stock
// documents' work-row pieces with the supplier, term, tax and discount of a purchase: its lines
// are costed at the product's average cost, typed or imported from a saved goods receipt, and the
// return's engine saves it with the supplier credit it creates, which the window then offers to
// apply in the supplier credit-note window.
#include "GrabacionDeDevolucionDeCompra.h"
#include "TfmAjuste.h"

namespace velmar {

class TfmDevolucionDeCompra : public TfmAjuste {
    Q_OBJECT
public:
    explicit TfmDevolucionDeCompra(TDM &tdm, QWidget *padre = nullptr);

    // The checks, the return and its credit written, then the credit offered; false when refused
    // or failed (the work rows stay).
    bool Grabar() override;
    // A saved return (22) for modification under a fresh work id, or a goods receipt (9) imported
    // into the new return.
    void CargarDocumento(int IdTransaccion, int IdDocumento);
    // Voids a saved return with its credit; false when refused or failed.
    bool AnularDocumento(int IdTransaccion, const std::optional<QString> &marca = std::nullopt);
    // "Rec.Merc.": a saved goods receipt into a new return.
    void sbFacturaClick();

    // Both save through Grabar; the credit is offered once the window is done with the save, and
    // the return printed after it.
    void sbGrabaryNuevoClick() override;
    void sbImprimirClick() override;
    void sbAnularClick() override;
    // A saved return loaded keeps its supplier until the next new return.
    void sbModificarClick() override;
    void dxRecMercClick() override { sbFacturaClick(); }

protected:
    void nuevoRegistro() override;
    // The return's rule: the discount on the line's amount, the tax at the header's percentage.
    precioDeCompra::LineaDeCompra importesDeLinea() const override;
    std::unique_ptr<DatosDeImpresion> datosDeImpresion() override;
    // Goods going back to the supplier leave with serials in stock, whatever the sales reserve.
    int modoDeSeriales() const override { return 2; }

private:
    static PerfilDeCompra perfil();
    void bloquearSuplidor();
    // The question about the credit of the return just saved, the hand-over on Yes, then the
    // printed copy when "Imprimir" saved it.
    void ofrecerCredito();
    std::optional<ResultadoDeDevolucionDeCompra> grabada_;
    bool imprimirGrabada_ = false;
    GrabacionDeDevolucionDeCompra grabacion() const;
};

} // namespace velmar
