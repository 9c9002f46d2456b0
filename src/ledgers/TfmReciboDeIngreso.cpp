/*
 * Sets up the shared application window for money received from customers, supplying its profile,
 * the customer finder and the two cash and invoice steps that the base calls around a save.
 */
#include "TfmReciboDeIngreso.h"

#include "TDM.h"
#include "TfmDlgBuscarCliente.h"
#include "TfmMain.h"

namespace velmar {

namespace {

PerfilDeVentana perfilVentanaRecibo() {
    PerfilDeVentana p;
    p.IdVentana = TfmReciboDeIngreso::IdVentana;
    p.objeto = "fmReciboDeIngreso";
    p.titulo = "Recibo de Ingreso";
    p.banda = "RECIBO DE INGRESO";
    p.pantalla = "ReciboDeIngreso";
    p.nombre = "Ingreso";
    p.campoComentario = "ComentarioCxc";
    p.derechosEditar = &TfmMain::eVentas;
    p.derechosAnular = &TfmMain::bVentas;
    p.posicionDerechos = TfmReciboDeIngreso::PosicionDerechos;
    p.contarRegistros = true;
    return p;
}

} // namespace

// Reads the session through the parameter tdm, because the base part that holds tdm_ is still to
// be built at this point.
TfmReciboDeIngreso::TfmReciboDeIngreso(TDM &tdm, QWidget *padre)
    : TfmVentanaDeAplicacion(tdm, perfilReciboDeIngreso(tdm.Sesion.IndependizarDocumentoPagoDinamico),
                             perfilVentanaRecibo(), padre) {}

// An abandoned search is passed on as no value, which keeps it distinct from a customer code.
std::optional<QString> TfmReciboDeIngreso::buscarContacto(int Modo, const QString &texto) {
    const std::optional<ClienteBuscado> elegido = buscarCliente(tdm_, this, Modo, texto);
    if (!elegido) return std::nullopt;
    return elegido->IdCliente;
}

void TfmReciboDeIngreso::trasNuevoDocumento() { tdm_.AbrirCaja(); }

void TfmReciboDeIngreso::alTerminarGrabacion() { tdm_.MarcarFacturasSaldadas(); }

} // namespace velmar
