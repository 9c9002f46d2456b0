/*
 * Builds a list window of purchase orders with two filters, pending (status A) and notified
 * (status O), and gives it a print and a mark action. Both actions work on the current row and do
 * nothing without one. Double-clicking a row prints it, and printing from the pending filter ends
 * by offering the mark, so one order can go from preview to notified in a single pass.
 */
#include "TfmNotificacionDeOrdenes.h"

#include "ImpresionDeOrden.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmMain.h"

#include <QAction>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace velmar {

namespace {
constexpr int OrdenDeCompra = 11;
}

TfmNotificacionDeOrdenes::TfmNotificacionDeOrdenes(TDM &tdm, QWidget *padre)
    : TfmCola(tdm, IdVentana, QStringLiteral("Notificación de Orden de compra"), columnasDeOrdenes(),
              {QStringLiteral("IdSucursal"), QStringLiteral("IdOrden")}, padre) {
    setObjectName(QStringLiteral("fmNotificacionDeOrdenes"));
    dxNotificado = boton(QStringLiteral("Notificado"), [this] { NotificadoClick(); });
    dxImprimir = boton(QStringLiteral("Imprimir"), [this] { ImprimirClick(); });
    dxBarra->addAction(dxNotificado);
    definirFiltros(QStringLiteral("Filtro"),
                   {filtroDeOrdenes(QStringLiteral("Por Notificar"), QStringLiteral("Ordenes por notificar"),
                                    OrdenDeCompra, QStringLiteral("A"), false),
                    filtroDeOrdenes(QStringLiteral("Ya Notificado"), QStringLiteral("Ordenes ya notificadas"),
                                    OrdenDeCompra, QStringLiteral("O"), false)});
    dxBarra->insertAction(dxPanel, dxImprimir);
    // Hidden columns still belong to the row: ImprimirClick reads IdSucursal and IdOrden from it,
    // so they must stay in the list.
    for (const char *c : {"IdCompania", "IdSucursal", "IdDocumento", "IdOrden", "SucursalNombre", "Fecha", "IdVendedor",
                          "VendedorNombre", "MobileIdLink"})
        ocultar(QLatin1String(c));
    // Amounts of purchases are for those who may open the purchase order.
    const TfmMain *principal = TfmMain::instance();
    const QAction *compra = principal ? principal->Accion(QStringLiteral("acCompOrdenDeCompra")) : nullptr;
    // A missing main window or action counts as no access, so the total is hidden then too.
    if (!compra || !compra->isEnabled()) ocultar(QStringLiteral("TotalGeneral"));
    connect(grid, &QTableView::doubleClicked, this, [this] { ImprimirClick(); });
    iniciar(60000, true);
}

void TfmNotificacionDeOrdenes::NotificadoClick() {
    if (filaActual() < 0) return;
    // The condition limits the change to an order still in status A.
    marcarOrden(QStringLiteral("O"), QStringLiteral("Status = 'A'"));
    Filtrar(0);
}

void TfmNotificacionDeOrdenes::ImprimirClick() {
    if (filaActual() < 0) return;
    using F = ImpresionDeOrden::Formato;
    // Any answer other than Yes, including closing the box, gives the print by product.
    const F formato =
        Mensajes::preguntar(TipoMensaje::Informacion, QStringLiteral("Imprimir documento con información del cliente."),
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
            ? F::PorCliente
            : F::PorProducto;
    // The order may be another branch's: its print data is read there.
    Sesion sesion = tdm_.Sesion;
    // Only this local copy changes branch; the session in tdm_ keeps its own.
    sesion.IdSucursal = valorActual(QStringLiteral("IdSucursal")).toInt();
    ImpresionDeOrden datos(tdm_.Velmar(), sesion, formato);
    datos.existenciaDelAlmacen = true;
    SalidaDeDocumento salida(tdm_, datos, QStringLiteral("fmOrdenDeCompra"));
    salida.registrar = false;
    salida.VistaPreliminar(OrdenDeCompra, valorActual(QStringLiteral("IdOrden")).toInt(), windowTitle());
    // Filter 0 is the first one given to definirFiltros, "Por Notificar", so reordering the
    // filters would break this test.
    if (filtroActual() == 0 && Mensajes::confirmar(QStringLiteral("Marcar esta orden como notificada?")))
        NotificadoClick();
}

} // namespace velmar
