// The settling windows' printing and e-mail: a thin binding of the document output service.
#include "AlSalir.h"
#include "TDM.h"
#include "TfmVentanaDeAplicacion.h"

#include <stdexcept>

namespace velmar {

namespace {
// The output service has already told the user why the document did not go out.
class SalidaFallida : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
} // namespace

SalidaDeDocumento &TfmVentanaDeAplicacion::Salida() {
    if (!salida_) {
        impresion_ = datosDeImpresion();
        salida_ = std::make_unique<SalidaDeDocumento>(tdm_, *impresion_, QLatin1String(pv_.objeto));
    }
    return *salida_;
}

std::unique_ptr<ImpresionDeRecibo> TfmVentanaDeAplicacion::datosDeImpresion() {
    return std::make_unique<ImpresionDeRecibo>(tdm_.Velmar(), tdm_.Sesion,
                                               motor_.perfil().cxc ? ImpresionDeRecibo::Libro::Cxc
                                                                   : ImpresionDeRecibo::Libro::Cxp);
}

void TfmVentanaDeAplicacion::ImprimirDocumento(int id, bool avisar) {
    const ResultadoSalida r = std::exchange(EnviarPorEmail, false)
                                  ? Salida().EnviarPorEmail(IdDocumento, id, this, avisar)
                                  : Salida().Imprimir(IdDocumento, id, windowTitle(), avisar);
    if (!r) throw SalidaFallida(r.mensaje.toStdString());
}

bool TfmVentanaDeAplicacion::imprimeAlGrabar() const { return motor_.cabecera().MontoAPagar != Dinero(); }

void TfmVentanaDeAplicacion::sbImprimirClick() {
    TfmDatosTrn::sbImprimirClick();
    if (EnProceso()) return;
    if (dxDatos->editando()) sincronizarMonto();
    if (imprimeAlGrabar()) {
        // The save prints the document after its commit.
        const auto imprimir = mientras(ImprimirAlGrabar, true);
        Grabar();
        return;
    }
    const std::optional<DocumentoGuardado> hallado = hallarGuardado(pv_.filtroPropio);
    if (!hallado) return;
    try {
        ImprimirDocumento(hallado->id);
    } catch (const SalidaFallida &) {
    } catch (const std::exception &e) { FalloDelProceso(e); }
}

void TfmVentanaDeAplicacion::dxEmailClick() {
    if (EnProceso()) return;
    // A save refused before its commit must not turn the next print into an e-mail.
    const auto email = mientras(EnviarPorEmail, true);
    dxImprimir->trigger();
}

} // namespace velmar
