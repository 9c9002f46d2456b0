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

    // Validates and saves the document in the window; a new document follows. False when refused
    // or failed: the window keeps the document.
    bool Grabar();
    void sbGrabaryNuevoClick() override;
    void sbModificarClick() override;
    void sbAnularClick() override;
    void dxCrearVesionClick() override;
    void dxDuplicarClick() override;
    // Prints after saving the document in the window, or finds a saved quotation and prints it.
    void sbImprimirClick() override;
    void dxEmailClick() override;
    // The electricity consumption study of the document in the window.
    void dxCalcConsumoClick();
    // Prints (or e-mails, when asked) one saved quotation, and logs it.
    ResultadoSalida ImprimirDocumento(int IdOrden);
    SalidaDeDocumento &Salida() { return *salida_; }
    QAction *dxCalcConsumo;

    // Set by "Imprimir" (the save prints afterwards), cleared by "Grabar".
    bool ImprimirAlGrabar = false;
    // The next print goes to PDF and e-mail; cleared at each new document.
    bool EnviarPorEmail = false;

protected:
    ResultadoNuevaOrden empezarDocumento() override;

private:
    enum class Accion { Editar, Version, Duplicar, Anular };
    // The saved quotation the action goes on with: rights, the question about the document in
    // the window, the parameters dialog and the finder, and the status checks.
    std::optional<int> buscarGuardada(Accion accion);
    // The loaded work rows shown; the totals recomputed when asked.
    void mostrarCargada(bool calcular);
    // A database failure: asks whether to see it.
    static void fallo(const std::exception &e);

    Cotizacion cotizacion_;
    std::unique_ptr<ImpresionDeCotizacion> impresion_;
    std::unique_ptr<SalidaDeDocumento> salida_;
};

} // namespace velmar
