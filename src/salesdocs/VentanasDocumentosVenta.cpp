/*
 * Registers the sales document windows by number, class name and title, each with a factory that
 * builds the window when it is called, so none is created here. It also fills two function hooks,
 * one that paginates a quotation and one that shows a dialog for a product, which can be called
 * without knowing the classes behind them. Both the factories and the hooks ask for
 * TDM::instance() when they run, not at registration.
 */
#include "VentanasDocumentosVenta.h"

#include "EntregasEntreVentanas.h"
#include "ImpresionDeCotizacion.h"
#include "TDM.h"
#include "TfmAprobacionDeOrdenes.h"
#include "TfmConduce.h"
#include "TfmConsPedidosDelDia.h"
#include "TfmCotizacion.h"
#include "TfmDlgConOrdenes.h"
#include "TfmDlgTrasOrden.h"
#include "TfmMasivoDeClientes.h"
#include "TfmNotificacionDeOrdenes.h"
#include "TfmNotificacionFacturasPendientesDeVerificacion.h"
#include "TfmOrdenDeVenta.h"
#include "TfmVentasPerdidas.h"

namespace velmar {

void registrarVentanasDocumentosVenta(RegistroVentanas &r) {
    Ventana notificacion = ventana(109, "TfmNotificacionDeOrdenes", "Notificación de Orden de compra");
    notificacion.crear = [](QWidget *) -> QWidget * { return new TfmNotificacionDeOrdenes(TDM::instance()); };
    r.registrar(notificacion);
    Ventana orden = ventana(205, "TfmOrdenDeVenta", "Orden de Venta");
    // The owner passed to the factory is ignored and the window is made without a parent, so
    // whoever calls crear has to take charge of it.
    orden.crear = [](QWidget *) -> QWidget * { return new TfmOrdenDeVenta(TDM::instance()); };
    r.registrar(orden);
    Ventana conduce = ventana(207, "TfmConduce", "CONDUCE");
    conduce.crear = [](QWidget *) -> QWidget * { return new TfmConduce(TDM::instance()); };
    r.registrar(conduce);
    Ventana cotizacion = ventana(212, "TfmCotizacion", "COTIZACION");
    cotizacion.crear = [](QWidget *) -> QWidget * { return new TfmCotizacion(TDM::instance()); };
    r.registrar(cotizacion);
    // The mass e-mail of the customers window sends each customer's copy as the quotation's PDF.
    TfmMasivoDeClientes::imprimirCotizacion = [](int idOrden, const QString &) -> std::unique_ptr<DocumentoImpreso> {
        // The print data and the output object last only for this call; the caller receives and
        // owns just the paginated document. The hook's second argument is not used.
        TDM &tdm = TDM::instance();
        ImpresionDeCotizacion datos(tdm.Velmar(), tdm.Sesion);
        return SalidaDeDocumento(tdm, datos, perfilCotizacion.ventana())
            .paginar(Cotizacion::IdDocumento, idOrden, true);
    };
    Ventana aprobacion = ventana(216, "TfmAprobacionDeOrdenes", "Aprobación de ordenes de venta");
    aprobacion.crear = [](QWidget *) -> QWidget * { return new TfmAprobacionDeOrdenes(TDM::instance()); };
    r.registrar(aprobacion);
    // The class declares the same 224 as its IdVentana, so the two numbers must change together.
    Ventana facturas =
        ventana(224, "TfmNotificacionFacturasPendientesDeVerificacion", "Facturas Pendientes de verificación");
    facturas.crear = [](QWidget *) -> QWidget * {
        return new TfmNotificacionFacturasPendientesDeVerificacion(TDM::instance());
    };
    r.registrar(facturas);
    Ventana perdidas = ventana(TfmVentasPerdidas::IdVentana, "TfmVentasPerdidas", "Ventas Perdidas");
    perdidas.crear = [](QWidget *) -> QWidget * { return new TfmVentasPerdidas(TDM::instance()); };
    r.registrar(perdidas);
    Ventana ordenes = ventana(605, "TfmDlgConOrdenes", "Dialogo de consulta de Ordenes");
    ordenes.crear = [](QWidget *) -> QWidget * { return new TfmDlgConOrdenes(TDM::instance()); };
    r.registrar(ordenes);
    mostrarTrasOrden() = [](const QString &IdProducto) {
        // The dialog lives on the stack and is destroyed as soon as Mostrar returns.
        TfmDlgTrasOrden dlg(TDM::instance(), TfmMain::instance());
        dlg.Mostrar(IdProducto);
    };
    Ventana pedidos = ventana(606, "TfmConsPedidosDelDia", "Pedidos del día");
    pedidos.crear = [](QWidget *) -> QWidget * { return new TfmConsPedidosDelDia(TDM::instance()); };
    r.registrar(pedidos);
}

} // namespace velmar
