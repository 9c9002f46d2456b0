/*
 * Lists the invoices of the session's company and branch in a pending and a notified filter, and
 * takes the chosen one from notification to dispatch verification. NotificadoClick, reached by
 * button or double click, first updates the invoice's status, then asks whether to verify it, and
 * on Yes opens the verification window and hands it the invoice. Each path through it ends by
 * filtering the list again.
 */
#include "TfmNotificacionFacturasPendientesDeVerificacion.h"

#include "EntregasEntreVentanas.h"
#include "EstadoDeDocumento.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmMain.h"

#include <QAction>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace velmar {

namespace {
// The text stops at an open AND, so each filter must append its own condition and bind :c and :s.
const QString seleccion = QStringLiteral(
    "SELECT IdCompania, IdSucursal, IdDocumento, IdTransaccion, Numero, strNumero, IdContacto, ContactoNombre, "
    "Fecha, AgregadoPor FROM Transacciones WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento IN (4, 27) "
    "AND ");
}

// Company and branch come in as arguments, so the filter depends on no window state.
TfmCola::Filtro TfmNotificacionFacturasPendientesDeVerificacion::porNotificar(int IdCompania, int IdSucursal) {
    return {QStringLiteral("Por Notificar"),
            QStringLiteral("Facturas por notificar"),
            seleccion + QStringLiteral("Status = 'A' AND VerificadoPor = ''"),
            {{"c", IdCompania}, {"s", IdSucursal}}};
}

std::vector<ColumnaLista> TfmNotificacionFacturasPendientesDeVerificacion::columnas() {
    // Same ten columns, in the same order, as the SELECT above. The grid shows strNumero under the
    // caption "Numero", while the Numero column itself is hidden and serves to look the invoice
    // up.
    return {{QStringLiteral("IdCompania"), {}},
            {QStringLiteral("IdSucursal"), {}},
            {QStringLiteral("IdDocumento"), {}},
            {QStringLiteral("IdTransaccion"), {}},
            {QStringLiteral("Numero"), {}},
            {QStringLiteral("strNumero"), QStringLiteral("Numero")},
            {QStringLiteral("IdContacto"), QStringLiteral("Cliente")},
            {QStringLiteral("ContactoNombre"), QStringLiteral("Nombre")},
            {QStringLiteral("Fecha"), {}},
            {QStringLiteral("AgregadoPor"), {}}};
}

// columnas() and clave() run before the base is constructed, so neither may rely on the state of
// the window.
TfmNotificacionFacturasPendientesDeVerificacion::TfmNotificacionFacturasPendientesDeVerificacion(TDM &tdm,
                                                                                                 QWidget *padre)
    : TfmCola(tdm, IdVentana, QStringLiteral("Facturas Pendientes de verificación"), columnas(), clave(), padre) {
    setObjectName(QStringLiteral("fmNotificacionFacturasPendientesDeVerificacion"));
    dxNotificado = boton(QStringLiteral("Notificado"), [this] { NotificadoClick(); });
    dxBarra->addAction(dxNotificado);
    const Sesion &s = tdm.Sesion;
    // An invoice in status A with VerificadoPor filled counts as already notified: it fails the
    // first filter and meets the second. One in a status other than A or O with VerificadoPor
    // empty appears in neither.
    definirFiltros(QStringLiteral("Filtro"), {porNotificar(s.IdCompania, s.IdSucursal),
                                              {QStringLiteral("Ya Notificado"),
                                               QStringLiteral("Facturas ya notificadas"),
                                               seleccion + QStringLiteral("(Status = 'O' OR VerificadoPor <> '')"),
                                               {{"c", s.IdCompania}, {"s", s.IdSucursal}}}});
    // NotificadoClick reads five of these six from the current row, Fecha being the exception, so
    // they are hidden rather than left out of the query.
    for (const char *c : {"IdCompania", "IdSucursal", "IdDocumento", "IdTransaccion", "Numero", "Fecha"})
        ocultar(QLatin1String(c));
    connect(grid, &QTableView::doubleClicked, this, [this] { NotificadoClick(); });
    iniciar(60000, true);
}

void TfmNotificacionFacturasPendientesDeVerificacion::NotificadoClick() {
    // An empty list notifies nothing, but the question is still asked: Yes opens the verification
    // window with no invoice to look up.
    if (filaActual() < 0) {
        if (Mensajes::confirmar(QStringLiteral("Desea verificar esta factura?")))
            if (TfmMain *principal = TfmMain::instance())
                principal->EjecutarAccion(QStringLiteral("acAlmDespachoVerificacion"));
        return Filtrar(0);
    }
    // The values are taken from the row up front, because the number and kind are still needed
    // after the update and the question.
    const int idDocumento = valorActual(QStringLiteral("IdDocumento")).toInt();
    const QString numero = valorActual(QStringLiteral("Numero")).toString();
    // Only a pending invoice is notified: a void or blocked one keeps its status. Its mark moves, so
    // that a modification loaded before does not set it back to pending.
    const ClaveDocumento clave{valorActual(QStringLiteral("IdCompania")).toInt(),
                               valorActual(QStringLiteral("IdSucursal")).toInt(), idDocumento,
                               valorActual(QStringLiteral("IdTransaccion")).toInt()};
    // When the update reports false, the list is refreshed and the verification question is
    // skipped.
    if (!actualizar(QStringLiteral("UPDATE Transacciones SET Status = 'O' WHERE IdCompania = :c AND IdSucursal = :s "
                                   "AND IdDocumento = :d AND IdTransaccion = :t AND Status = 'A'"),
                    {{"c", clave.IdCompania}, {"s", clave.IdSucursal}, {"d", idDocumento}, {"t", clave.id}}, [&] {
                        EstadoDeDocumento(tdm_.Velmar(), TablaConEstado::transacciones()).moverMarcaDesdeOtro(clave);
                    }))
        return Filtrar(0);
    if (Mensajes::confirmar(QStringLiteral("Desea verificar esta factura?"))) {
        TfmMain *principal = TfmMain::instance();
        // The action has to run first, so that the window exists when Instancia looks for it. If
        // the action is refused, or the instance does not implement VerificacionDeDespacho, no
        // invoice is passed on; the status change already made stays.
        if (principal && principal->EjecutarAccion(QStringLiteral("acAlmDespachoVerificacion"))) {
            if (auto *v = dynamic_cast<VerificacionDeDespacho *>(
                    principal->Instancia(QStringLiteral("TfmDespachoVerificacion"))))
                v->VerificarDocumento(idDocumento, numero);
        }
    }
    Filtrar(0);
}

} // namespace velmar
