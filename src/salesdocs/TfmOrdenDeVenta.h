#pragma once
// "ORDEN DE VENTA": the sales document window with the order's profile and its own steps: save,
// modify and void of saved orders, the import of a quotation into a new order, and printing.
#include "ImpresionDeCotizacion.h"
#include "OrdenDeVenta.h"
#include "TfmDocumentoVenta.h"

#include <memory>

namespace velmar {

class TfmOrdenDeVenta : public TfmDocumentoVenta {
    Q_OBJECT
public:
    explicit TfmOrdenDeVenta(TDM &tdm, QWidget *padre = nullptr);
    OrdenDeVenta &orden() { return orden_; }
    // The order in the window is new (a fresh order or a quotation import), not a loaded one.
    bool EsNuevo() const { return !motor_.idGuardado(); }

    void sbModificarClick() override;
    void sbAnularClick() override;
    // "Cotización": a saved quotation into the new order.
    void dxCotizacionClick() override;
    // The package tracking of the main window.
    void dxGuiaClick() override;
    // Prints one saved order, whatever its status; no print log.
    ResultadoSalida ImprimirDocumento(int IdOrden);
    SalidaDeDocumento &Salida() { return *salida_; }

protected:
    ResultadoNuevaOrden empezarDocumento() override { return orden_.nuevoDocumento(); }
    QString pantalla() const override { return QStringLiteral("OrdenDeVenta"); }
    std::variant<int, RechazoDeEstado> grabarTrabajo() override;
    void imprimirGuardado(int IdOrden) override { ImprimirDocumento(IdOrden); }
    std::optional<RechazoDeEstado> verificarGuardado(Operacion operacion, int idOrden) override {
        return orden_.verificar(operacion, idOrden);
    }
    bool revisaAccesoAlActivar() const override { return false; }

private:
    OrdenDeVenta orden_;
    std::unique_ptr<ImpresionDeCotizacion> impresion_;
    std::unique_ptr<SalidaDeDocumento> salida_;
};

} // namespace velmar
