#include "TfmAprobacionDeOrdenes.h"

#include "CajaCodigo.h"
#include "EntregasEntreVentanas.h"
#include "ImpresionDeCotizacion.h"
#include "Mensajes.h"
#include "OrdenDeVenta.h"
#include "SalidaDeDocumento.h"
#include "TDM.h"
#include "TfmMain.h"

#include <QAction>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace velmar {

TfmAprobacionDeOrdenes::TfmAprobacionDeOrdenes(TDM &tdm, QWidget *padre)
    : TfmCola(tdm, IdVentana, QStringLiteral("Aprobación de ordenes de venta"), columnasDeOrdenes(),
              {QStringLiteral("IdOrden")}, padre) {
    setObjectName(QStringLiteral("fmAprobacionDeOrdenes"));
    dxAprobar = boton(QStringLiteral("Aprobar"), [this] { AprobarClick(); });
    dxRechazar = boton(QStringLiteral("Rechazar"), [this] { RechazarClick(); });
    dxCxc = boton(QStringLiteral("Cxc"), [this] { CxcClick(); });
    dxImprimir = boton(QStringLiteral("Imprimir"), [this] { ImprimirClick(); });
    dxBarra->addAction(dxAprobar);
    dxBarra->addAction(dxRechazar);
    const int d = OrdenDeVenta::IdDocumento;
    definirFiltros(QStringLiteral("Filtrar"),
                   {filtroDeOrdenes(QStringLiteral("Pendientes"), QStringLiteral("Ordenes pendientes"), d,
                                    QStringLiteral("A"), true),
                    filtroDeOrdenes(QStringLiteral("Aprobadas"), QStringLiteral("Ordenes aprobadas"), d,
                                    QStringLiteral("O"), true),
                    filtroDeOrdenes(QStringLiteral("Rechazadas"), QStringLiteral("Ordenes rechazadas"), d,
                                    QStringLiteral("R"), true)});
    dxBarra->insertAction(dxPanel, dxCxc);
    dxBarra->insertAction(dxPanel, dxImprimir);
    for (const char *c :
         {"IdCompania", "IdSucursal", "IdDocumento", "IdOrden", "SucursalNombre", "Fecha", "Referencia", "IdVendedor"})
        ocultar(QLatin1String(c));
    connect(grid, &QTableView::doubleClicked, this, [this] { ImprimirClick(); });
    iniciar(150000, true);
}

bool TfmAprobacionDeOrdenes::cambiarStatus(const QString &status) {
    // A stale list cannot revive an order voided meanwhile.
    return marcarOrden(status, QStringLiteral("Status <> 'N'"));
}

void TfmAprobacionDeOrdenes::AprobarClick() {
    // An empty list approves nothing, but the question is still asked: Yes opens the invoice
    // window with nothing to import.
    if (filaActual() < 0) {
        if (Mensajes::confirmar(QStringLiteral("Desea convertir esta orden en factura?")))
            if (TfmMain *principal = TfmMain::instance())
                principal->EjecutarAccion(QStringLiteral("acVentFacturacion"));
        return Filtrar(0);
    }
    const int numero = valorActual(QStringLiteral("Numero")).toInt();
    if (!cambiarStatus(QStringLiteral("O"))) return Filtrar(0);
    if (Mensajes::confirmar(QStringLiteral("Desea convertir esta orden en factura?"))) {
        TfmMain *principal = TfmMain::instance();
        if (principal && principal->EjecutarAccion(QStringLiteral("acVentFacturacion"))) {
            auto *factura = dynamic_cast<RecepcionDeOrden *>(principal->Instancia(QStringLiteral("TfmFacturacion")));
            if (factura && !factura->RecibirOrden(numero)) return;
        }
    }
    Filtrar(0);
}

void TfmAprobacionDeOrdenes::RechazarClick() {
    if (filaActual() < 0) return;
    cambiarStatus(QStringLiteral("R"));
    Filtrar(0);
}

void TfmAprobacionDeOrdenes::CxcClick() {
    const QString cliente = valorActual(QStringLiteral("IdContacto")).toString();
    TfmMain *principal = TfmMain::instance();
    if (cliente.isEmpty() || !principal || !principal->EjecutarAccion(QStringLiteral("acConsCxc"))) return;
    // The inquiry loads the account of the code in its box when the box is left.
    QWidget *consulta = principal->Instancia(QStringLiteral("TfmConsultaCxc"));
    if (!consulta) return;
    if (auto *codigo = consulta->findChild<CajaCodigo *>(QStringLiteral("cmbClienteCodigo"))) {
        codigo->editor()->setText(cliente);
        emit codigo->salida();
    }
}

void TfmAprobacionDeOrdenes::ImprimirClick() {
    if (filaActual() < 0) return;
    ImpresionDeCotizacion datos(tdm_.Velmar(), tdm_.Sesion, QStringLiteral("ORDEN DE VENTA"), true);
    // A name of its own: no layout file of the order window is loaded, the built-in layout prints.
    SalidaDeDocumento salida(tdm_, datos, objectName());
    salida.registrar = false;
    salida.VistaPreliminar(OrdenDeVenta::IdDocumento, valorActual(QStringLiteral("IdOrden")).toInt(), windowTitle());
}

} // namespace velmar
