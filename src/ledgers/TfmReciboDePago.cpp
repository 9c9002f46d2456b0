#include "TfmReciboDePago.h"

#include "TDM.h"
#include "TfmDlgBuscarSuplidor.h"
#include "TfmMain.h"

namespace velmar {

namespace {

PerfilDeVentana perfilVentanaPago() {
    PerfilDeVentana p;
    p.IdVentana = TfmReciboDePago::IdVentana;
    p.objeto = "fmReciboDePago";
    p.titulo = "Recibo de Pago";
    p.banda = "RECIBO DE PAGO";
    p.pantalla = "ReciboDePago";
    p.nombre = "Pago";
    p.tablaContacto = "Suplidores";
    p.campoContacto = "IdSuplidor";
    p.campoNombre = "SuplidorNombre";
    p.campoMonedaContacto = "IdMoneda";
    p.campoBalance = "BalanceSuplidor";
    p.etiquetaContacto = "Suplidor:";
    p.ventanaContacto = 100;
    p.palabraContacto = "Suplidor";
    p.derechosEditar = &TfmMain::eCompras;
    p.derechosAnular = &TfmMain::bCompras;
    p.posicionDerechos = TfmReciboDePago::PosicionDerechos;
    p.buscador = BuscadorDocumentos::Tipo::Cxp;
    p.conCaja = false;
    p.enlaceBanco = false;
    p.formaDePagoAlFinal = true;
    p.formaAlModificar = false;
    p.tasaEditable = false;
    p.conProntoPago = false;
    p.conEmail = false;
    p.descuentoDelRol = false;
    p.teclaDescuento = 'D';
    p.cargarEnCadaSalida = true;
    p.monedaTrasListar = true;
    return p;
}

} // namespace

TfmReciboDePago::TfmReciboDePago(TDM &tdm, QWidget *padre)
    : TfmVentanaDeAplicacion(tdm, perfilPagoASuplidor(), perfilVentanaPago(), padre) {}

std::optional<QString> TfmReciboDePago::buscarContacto(int Modo, const QString &texto) {
    TfmDlgBuscarSuplidor dialogo(tdm_, this);
    dialogo.Buscar(Modo, texto, true);
    if (dialogo.IdSuplidor.isEmpty()) return std::nullopt;
    return dialogo.IdSuplidor;
}

} // namespace velmar
