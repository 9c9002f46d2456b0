/*
 * Sets up the shared application window for payments to suppliers; apart from its profile and the
 * supplier finder, everything is left to the base.
 */
#include "TfmReciboDePago.h"

#include "TDM.h"
#include "TfmMain.h"

namespace velmar {

namespace {

// The purchase rights govern both editing and voiding. perfilDeSuplidor is applied last, to the
// completed profile, so a setting added here belongs before that call.
PerfilDeVentana perfilVentanaPago() {
    PerfilDeVentana p;
    p.IdVentana = TfmReciboDePago::IdVentana;
    p.objeto = "fmReciboDePago";
    p.titulo = "Recibo de Pago";
    p.banda = "RECIBO DE PAGO";
    p.pantalla = "ReciboDePago";
    p.nombre = "Pago";
    p.derechosEditar = &TfmMain::eCompras;
    p.derechosAnular = &TfmMain::bCompras;
    p.posicionDerechos = TfmReciboDePago::PosicionDerechos;
    p.enlaceBanco = false;
    p.formaDePagoAlFinal = true;
    p.formaAlModificar = false;
    p.descuentoDelRol = false;
    p.teclaDescuento = 'D';
    p.contarRegistros = true;
    return perfilDeSuplidor(p);
}

} // namespace

TfmReciboDePago::TfmReciboDePago(TDM &tdm, QWidget *padre)
    : TfmVentanaDeAplicacion(tdm, perfilPagoASuplidor(), perfilVentanaPago(), padre) {}

std::optional<QString> TfmReciboDePago::buscarContacto(int Modo, const QString &texto) {
    return buscarSuplidor(Modo, texto);
}

} // namespace velmar
