/*
 * Fills the main window's registry with one entry for each report window: an id, the class name as
 * text, a title and a function that builds the window. Nothing is built here; the registry keeps
 * the functions, and a window with its data module access comes into being when its function is
 * called. Windows with an id of their own go through the reporte template, which builds them
 * without an owner. Those registered at the end are written out by hand because they carry -1 in
 * place of an id, state how they open, and take the owner they are given.
 */
#include "VentanasReportes.h"

#include "ReportesDeCuentas.h"
#include "TDM.h"
#include "TfmDlgDatosNCF.h"
#include "TfmDlgImpresionPorLote.h"
#include "TfmExploradorDeReportes.h"
#include "TfmRCotizadoVsFacturado.h"
#include "TfmRDocumentosComp.h"
#include "TfmRDocumentosInv.h"
#include "TfmRDocumentosVta.h"
#include "TfmRDocumentosVtaPorProducto.h"
#include "TfmRDocumentosVtaPorVendedor.h"
#include "TfmRGestionDeCompras.h"
#include "TfmRInventarioALaFecha.h"
#include "TfmRListadoDeCliente.h"
#include "TfmRListadoDeCosto.h"
#include "TfmRListadoDePrecio.h"
#include "TfmRListadoDeSuplidor.h"
#include "TfmRLog.h"
#include "TfmRMercanciaPorLlegar.h"
#include "TfmRRemisionesPorPeriodo_ncf.h"
#include "TfmRResumenDeVentas.h"
#include "TfmRSaldoPorAntiguedad.h"
#include "TfmRSaldoPorAntiguedadALaFecha.h"
#include "TfmRVentas.h"
#include "TfmRepExplorer.h"
#include "TfmRepParam.h"

namespace velmar {

namespace {
// A report window of the main window's area, one per class.
template <class T> Ventana reporte(int id, const char *clase, const char *titulo) {
    // The class name is passed as text beside the template argument and the compiler does not
    // compare the two, so a renamed or copied entry must be changed in both places. Settings other
    // than the creator stay as ventana() returns them.
    Ventana v = ventana(id, clase, titulo);
    // The owner argument is left unnamed because it is not used: T is constructed from the data
    // module alone. The lambda captures nothing, T being fixed by the template, so it can be
    // called long after this function has returned, and TDM::instance() is asked for at that
    // moment, not at registration.
    v.crear = [](QWidget *) -> QWidget * { return new T(TDM::instance()); };
    return v;
}
} // namespace

// To add a report window, include its header, give it an id not used below and register it here
// under its exact class name. T needs a constructor that can be called with the data module alone,
// or the template does not compile.
void registrarVentanasReportes(RegistroVentanas &r) {
    r.registrar(reporte<TfmDlgDatosNCF>(27, "TfmDlgDatosNCF", "Reporte de datos NCF"));
    // Shares its title with TfmExploradorDeReportes further down, which is a different class; tell
    // the two apart by class name, not by caption.
    r.registrar(reporte<TfmRepExplorer>(700, "TfmRepExplorer", "Explorador de Reportes"));
    // Ids from 1000 to 1008 hold the purchase and supplier reports.
    r.registrar(reporte<TfmRDocumentosComp>(1000, "TfmRDocumentosComp", "Diarios de Compra"));
    r.registrar(
        reporte<TfmRSaldoPorAntiguedadCxp>(1001, "TfmRSaldoPorAntiguedadCxp", "Reporte - Saldo por Antiguedad Cxp"));
    // The supplier counterpart of 1104, under the same title; the final P in the class name and
    // the id keep them apart. The pair 1003 and 1105 works the same way.
    r.registrar(reporte<TfmRSaldoPorAntiguedadEnMonedaOriginalP>(1002, "TfmRSaldoPorAntiguedadEnMonedaOriginalP",
                                                                 "Reporte - Saldo por Antiguedad en Moneda Original"));
    r.registrar(reporte<TfmRSaldoPorAntiguedadALaFechaP>(1003, "TfmRSaldoPorAntiguedadALaFechaP",
                                                         "Saldo por antiguedad a la fecha"));
    r.registrar(
        reporte<TfmRDescuentosProntoPago>(1004, "TfmRDescuentosProntoPago", "Reporte - Descuentos Pronto Pago"));
    r.registrar(reporte<TfmRPagosPorSuplidor>(1005, "TfmRPagosPorSuplidor", "Pagos por Suplidor"));
    r.registrar(reporte<TfmRGestionDeCompras>(1006, "TfmRGestionDeCompras", "Gestión de Compras"));
    r.registrar(reporte<TfmRListadoDeSuplidor>(1007, "TfmRListadoDeSuplidor", "Listado de suplidores"));
    r.registrar(reporte<TfmRMercanciaPorLlegar>(1008, "TfmRMercanciaPorLlegar", "Listado de precios"));
    // Ids from 1100 to 1116 hold the sales and customer reports; 1108 is not registered here, so
    // the numbers do not run on without a gap.
    r.registrar(reporte<TfmRDocumentosVta>(1100, "TfmRDocumentosVta", "Diarios de Venta"));
    r.registrar(
        reporte<TfmRDocumentosVtaPorProducto>(1101, "TfmRDocumentosVtaPorProducto", "Diarios de Venta por Producto"));
    r.registrar(
        reporte<TfmRDocumentosVtaPorVendedor>(1102, "TfmRDocumentosVtaPorVendedor", "Diarios de Venta Por Vendedor"));
    r.registrar(
        reporte<TfmRSaldoPorAntiguedadCxc>(1103, "TfmRSaldoPorAntiguedadCxc", "Reporte - Saldo por Antiguedad Cxc"));
    r.registrar(reporte<TfmRSaldoPorAntiguedadEnMonedaOriginal>(1104, "TfmRSaldoPorAntiguedadEnMonedaOriginal",
                                                                "Reporte - Saldo por Antiguedad en Moneda Original"));
    r.registrar(reporte<TfmRSaldoPorAntiguedadALaFecha>(1105, "TfmRSaldoPorAntiguedadALaFecha",
                                                        "Saldo por antiguedad a la fecha"));
    r.registrar(reporte<TfmRVentasPorProducto>(1106, "TfmRVentasPorProducto", "Ventas por producto"));
    r.registrar(reporte<TfmRCotizadoVsFacturado>(1107, "TfmRCotizadoVsFacturado", "Cotizado o Ordenado Vs Facturado"));
    r.registrar(reporte<TfmRRankingDeClientes>(1109, "TfmRRankingDeClientes", "Ranking de clientes"));
    r.registrar(reporte<TfmRResumenDeVentas>(1110, "TfmRResumenDeVentas", "Resumen de General"));
    r.registrar(reporte<TfmRResumenDeVentasPorVendedor>(1111, "TfmRResumenDeVentasPorVendedor",
                                                        "Resumen de General por Vendedor"));
    r.registrar(reporte<TfmRClientesPorProducto>(1112, "TfmRClientesPorProducto", "Clientes por Producto"));
    r.registrar(reporte<TfmRIngresosPorVendedor>(1113, "TfmRIngresosPorVendedor", "Ingresos por Vendedor"));
    r.registrar(reporte<TfmRListadoDeCliente>(1114, "TfmRListadoDeCliente", "Listado de clientes"));
    r.registrar(reporte<TfmRVentasPorMarca>(1115, "TfmRVentasPorMarca", "Ventas por marca"));
    r.registrar(reporte<TfmRPlanesPagoComision>(1116, "TfmRPlanesPagoComision", "Planes - Pago de Comisiones"));
    // Ids from 1200 to 1203 hold the inventory, cost and price listings.
    r.registrar(reporte<TfmRDocumentosInv>(1200, "TfmRDocumentosInv", "Diarios de Inventario"));
    r.registrar(reporte<TfmRListadoDeCosto>(1201, "TfmRListadoDeCosto", "Listado de costos"));
    r.registrar(reporte<TfmRListadoDePrecio>(1202, "TfmRListadoDePrecio", "Listado de precios"));
    r.registrar(reporte<TfmRInventarioALaFecha>(1203, "TfmRInventarioALaFecha", "Inventario a la Fecha"));
    r.registrar(
        reporte<TfmRRemisionesPorPeriodo_ncf>(1400, "TfmRRemisionesPorPeriodo_ncf", "Remisiones por Período - NCF"));
    // The layouts kept in the database; opened from the menu by class, it has no window id.
    r.registrar({-1, QStringLiteral("TfmExploradorDeReportes"), QStringLiteral("Explorador de Reportes"),
                 Apertura::Modal,
                 [](QWidget *duenio) -> QWidget * { return new TfmExploradorDeReportes(TDM::instance(), duenio); }});
    // Runs a report of the catalogue; created by the command centre and the catalogue explorer.
    r.registrar({-1, QStringLiteral("TfmRepParam"), QStringLiteral("Parámetros del Reporte"), Apertura::Modal,
                 [](QWidget *duenio) -> QWidget * { return new TfmRepParam(TDM::instance(), duenio); }});
    // Opened by the user window's "Log de Transacciones", a new one on each click.
    r.registrar({-1, QStringLiteral("TfmRLog"), QStringLiteral("Log de Transacciones"), Apertura::HijaNueva,
                 [](QWidget *duenio) -> QWidget * { return new TfmRLog(TDM::instance(), duenio); }});
    // Opened by the document windows with their kind (AbrirImpresionPorLote).
    r.registrar({-1, QStringLiteral("TfmDlgImpresionPorLote"), QStringLiteral("Impresion por lote"), Apertura::Modal,
                 [](QWidget *duenio) -> QWidget * { return new TfmDlgImpresionPorLote(TDM::instance(), duenio); }});
}

} // namespace velmar
