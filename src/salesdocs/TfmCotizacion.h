#pragma once
// "COTIZACION": the sales document window with the quotation's profile and its own steps: save,
// modify, new version, duplicate and void of saved quotations.
#include "Cotizacion.h"
#include "ImpresionDeCotizacion.h"
#include "TfmDocumentoVenta.h"

#include <memory>

namespace velmar {

class TfmCotizacion : public TfmDocumentoVenta {
    Q_OBJECT
public:
    explicit TfmCotizacion(TDM &tdm, QWidget *padre = nullptr);
    Cotizacion &cotizacion() { return cotizacion_; }
    bool EsVersion() const { return cotizacion_.EsVersion(); }

    void sbModificarClick() override;
    void sbAnularClick() override;
    void dxCrearVesionClick() override;
    void dxDuplicarClick() override;
    void dxEmailClick() override;
    // The electricity consumption study of the document in the window.
    void dxCalcConsumoClick();
    // Prints (or e-mails, when asked) one saved quotation, and logs it.
    ResultadoSalida ImprimirDocumento(int IdOrden);
    SalidaDeDocumento &Salida() { return *salida_; }
    QAction *dxCalcConsumo;

    // The next print goes to PDF and e-mail; cleared at each new document.
    bool EnviarPorEmail = false;

protected:
    ResultadoNuevaOrden empezarDocumento() override;
    QString pantalla() const override { return QStringLiteral("Cotizacion"); }
    std::variant<int, RechazoDeEstado> grabarTrabajo() override;
    void imprimirGuardado(int IdOrden) override { ImprimirDocumento(IdOrden); }

private:
    Cotizacion cotizacion_;
    std::unique_ptr<ImpresionDeCotizacion> impresion_;
    std::unique_ptr<SalidaDeDocumento> salida_;
};

} // namespace velmar
