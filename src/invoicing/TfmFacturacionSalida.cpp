// The invoice window's printing, e-mail, imports, duplicate and package tracking: thin bindings of
// the output service and the document load.
#include "AlSalir.h"
#include "CajaCodigo.h"
#include "CalculadoraDeLineas.h"
#include "CascadaListas.h"
#include "Derechos.h"
#include "EnlaceDatos.h"
#include "EntregasEntreVentanas.h"
#include "Formato.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmFacturacion.h"
#include "TfmMain.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QSqlRecord>
#include <stdexcept>

namespace velmar {

namespace {

// Fields other than these two keep the defaults of PeticionBusqueda. The import, the duplicate and
// the reprint all start their searches from this request.
PeticionBusqueda peticion(BuscadorDocumentos::Tipo tipo, int idDocumento) {
    PeticionBusqueda p;
    p.Tipo = tipo;
    p.IdDocumento = idDocumento;
    return p;
}

} // namespace

void TfmFacturacion::armarSalida() {
    // The output service is constructed on the object impresion_ owns, so impresion_ has to exist
    // first.
    impresion_ = std::make_unique<ImpresionDeFactura>(tdm_.Velmar(), tdm_.Sesion, perfil().tituloImpreso());
    salida_ = std::make_unique<SalidaDeDocumento>(tdm_, *impresion_, perfil().ventana());
    dxCotizacion->setText(QStringLiteral("Cotización"));
    dxConduce = nuevoItem("dxConduce", QStringLiteral("Conduce"), [this] { dxConduceClick(); });
    for (QAction *a :
         std::initializer_list<QAction *>{TfmDatosTrn::dxEmail, dxCotizacion, dxOrden, dxConduce, dxDuplicar, dxGuia})
        PonerEnBarra(a);
}

void TfmFacturacion::usarImpresion(std::unique_ptr<ImpresionDeFactura> impresion) {
    // Swaps the printing object and rebuilds the output service on the new one, because the
    // service in use was constructed with the object being replaced.
    impresion_ = std::move(impresion);
    salida_ = std::make_unique<SalidaDeDocumento>(tdm_, *impresion_, perfil().ventana());
}

ResultadoSalida TfmFacturacion::ImprimirDocumento(int IdTransaccion, bool avisar) {
    // FEnviarPorEmail works for one document only: it is cleared before sending, so the next call
    // prints again whatever the outcome of this one.
    if (FEnviarPorEmail) {
        FEnviarPorEmail = false;
        return salida_->EnviarPorEmail(FIdDocumentoActual, IdTransaccion, this, avisar);
    }
    return salida_->Imprimir(FIdDocumentoActual, IdTransaccion, windowTitle(), avisar);
}

void TfmFacturacion::ImprimirGrabado(const ResultadoDeGrabacion &r) {
    // Runs for a save, but prints only when sbImprimirClick raised FImprimir and the save went
    // through. The mark is dropped before printing, so one request gives one print.
    if (!FImprimir || !r.grabado) return;
    FImprimir = false;
    // The save may have switched the document's kind for this one document.
    const int actual = FIdDocumentoActual;
    // ImprimirDocumento takes the document kind from FIdDocumentoActual, so the saved kind is put
    // there for the call and the window's own kind is put back afterwards.
    FIdDocumentoActual = r.IdDocumento;
    const ResultadoSalida salida = ImprimirDocumento(r.IdTransaccion, false);
    FIdDocumentoActual = actual;
    // The print was asked not to notify the user (avisar is false), so a failure travels to the
    // caller as an exception. A print the user cancelled is not treated as a failure.
    if (!salida && !salida.cancelado) throw std::runtime_error(salida.mensaje.toLocal8Bit().toStdString());
}

void TfmFacturacion::sbImprimirClick() {
    TfmDatosTrn::sbImprimirClick();
    if (EnProceso()) return;
    // The save prepares the next document, which clears the mark: the approved order's own print
    // still ends the queue's work.
    const bool cerrar = FOrdenAprobada;
    // With lines on the screen the print goes through Grabar and ImprimirGrabado. With none there
    // is nothing to save, so the user picks a stored document and that one is printed directly.
    if (qrDetalle->filasLeidas() > 0) {
        // The save prints the document after its commit.
        const auto imprimir = mientras(FImprimir, true);
        Grabar();
    } else if (const auto hallado =
                   BuscarDocumentoGuardado(peticion(BuscadorDocumentos::Tipo::Transacciones, FIdDocumentoActual))) {
        ImprimirDocumento(hallado->ID);
    }
    if (cerrar) close();
}

void TfmFacturacion::dxEmailClick() {
    if (EnProceso()) return;
    // E-mail takes the same route as printing: the mark is raised, the print action is triggered,
    // and ImprimirDocumento sees the mark and sends instead. The guard covers a print that ends
    // before reaching that point, such as a cancelled search.
    const auto email = mientras(FEnviarPorEmail, true);
    dxImprimir->trigger();
}

namespace {

// The lines of the document are dropped once the user agrees.
bool cancelarCambios(int lineas) { return lineas == 0 || Mensajes::confirmar(QStringLiteral("Cancelar cambios?")); }

} // namespace

// Loads a quotation, an order or a delivery note into a new document. The checks run from the
// window's state to the user's consent, then the choice of the source and its status.
// CargarDocumento is reached only after they have all passed.
void TfmFacturacion::importar(int origen) {
    if (EnProceso()) return;
    if (!FNuevo)
        return Mensajes::advertencia(origen == CargaDeDocumento::IdCotizacion
                                         ? QStringLiteral("Para importar una Cotización debe realizarse en una nueva "
                                                          "transacción.")
                                         : QStringLiteral("Para importar una Orden debe realizarse en una nueva "
                                                          "transacción."));
    if (!cancelarCambios(qrDetalle->filasLeidas())) return;
    // The user has already agreed to lose the lines, and the qualified call runs the base class's
    // cancel rather than an override.
    if (qrDetalle->filasLeidas() > 0) {
        NuevoDocumento(FIdTransaccion, false);
        TfmDatosTrn::sbCancelarClick();
    }
    std::optional<int> idOrden;
    // A number left by RecibirOrden replaces the search window, except for quotations. With
    // FNumeroOrden at 57, the order numbered 57 is looked up directly; with 0, the user searches.
    const bool preseleccion = origen != CargaDeDocumento::IdCotizacion && FNumeroOrden != 0;
    if (preseleccion) {
        BuscadorDocumentos b(tdm_.Velmar(), tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal);
        const auto filas = b.leer(b.porNumero(BuscadorDocumentos::Tipo::Ordenes, origen, FNumeroOrden));
        // The number must match exactly one document. With no match or several, idOrden stays
        // empty and the import ends below without opening the search.
        if (filas.size() == 1) idOrden = filas.front().id;
    } else if (const auto hallado = BuscarDocumentoGuardado(peticion(BuscadorDocumentos::Tipo::Ordenes, origen))) {
        idOrden = hallado->ID;
    }
    if (!idOrden) return;
    const QString status =
        tdm_.Velmar()
            .valor(QStringLiteral("SELECT Status FROM Ordenes WHERE IdCompania = :c AND "
                                  "IdSucursal = :s AND IdDocumento = :d AND IdOrden = :o"),
                   {{"c", tdm_.Sesion.IdCompania}, {"s", tdm_.Sesion.IdSucursal}, {"d", origen}, {"o", *idOrden}})
            .toString();
    if (status == u"N")
        return Mensajes::informacionAbortar(
            QStringLiteral("No es posible importar este documento, debido que el estado del mismo \r\nes nulo!."));
    // Only delivery notes get this second check; quotations and orders go on to the load.
    if (origen == CargaDeDocumento::IdConduce &&
        CargaDeDocumento::conduceDeFactura(tdm_.Velmar(), tdm_.Sesion, *idOrden))
        return Mensajes::informacionAbortar(CargaDeDocumento::MensajeConduceDeFactura);
    // sbImprimirClick reads this mark to close the window after printing. An order the user
    // searched for by hand resets it to false, and a quotation leaves it as it was.
    if (origen != CargaDeDocumento::IdCotizacion) FOrdenAprobada = preseleccion;
    CargarDocumento(*idOrden, origen);
    // The import prepared a new document.
    FNumeroOrden = 0;
    FEnviarPorEmail = false;
}

void TfmFacturacion::dxCotizacionClick() { importar(CargaDeDocumento::IdCotizacion); }
void TfmFacturacion::dxOrdenClick() { importar(CargaDeDocumento::IdOrdenDeVenta); }
void TfmFacturacion::dxConduceClick() { importar(CargaDeDocumento::IdConduce); }

// The result tells whether the current document was given up, not whether the order was loaded: if
// a contact code is still there after the cancel, the order is not imported and the answer is
// still true.
bool TfmFacturacion::RecibirOrden(int numero) {
    // The invoice keeps its document when the user refuses to drop it.
    if (!sbCancelarClick()) return false;
    if (cmbContactoCodigo->texto().isEmpty()) {
        FNumeroOrden = numero;
        dxOrdenClick();
    }
    return true;
}

void TfmFacturacion::DuplicarDocumento(int IdTransaccion) {
    cargar([IdTransaccion](CargaDeDocumento &c) { return c.DuplicarDocumento(IdTransaccion); });
    // As after an import, a pending order number or e-mail mark must not carry over to the new
    // document.
    FNumeroOrden = 0;
    FEnviarPorEmail = false;
}

void TfmFacturacion::dxDuplicarClick() {
    if (EnProceso()) return;
    const auto rol = Derechos::LeerRol(tdm_.Velmar(), tdm_.Sesion.IdRol);
    // eVentas holds one character per right, counted from 0, and "0" denies. With "1101" and a
    // position of 2, the duplicate is refused.
    if (rol && rol->eVentas.mid(perfil().posicionDuplicar, 1) == u"0") return Derechos::AccesoNegado();
    if (!cancelarCambios(qrDetalle->filasLeidas())) return;
    if (qrDetalle->filasLeidas() > 0) {
        NuevoDocumento(FIdTransaccion, false);
        TfmDatosTrn::sbCancelarClick();
    }
    const auto hallado = BuscarDocumentoGuardado(peticion(BuscadorDocumentos::Tipo::Transacciones, FIdDocumentoActual));
    if (!hallado) return;
    // The search returns only the choice, so the status is read here by the full key of company,
    // branch, document kind and transaction.
    const auto fila = tdm_.Velmar().primeraFila(
        QStringLiteral("SELECT Status, Posteado FROM Transacciones WHERE IdCompania = :c AND IdSucursal = :s AND "
                       "IdDocumento = :d AND IdTransaccion = :t"),
        {{"c", tdm_.Sesion.IdCompania}, {"s", tdm_.Sesion.IdSucursal}, {"d", FIdDocumentoActual}, {"t", hallado->ID}});
    if (!fila) return;
    const QString estado =
        QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes ");
    // Void and posted documents are both refused, with the same sentence completed by a different
    // word.
    if (fila->value(0).toString() == u"N") return Mensajes::informacion(estado + QStringLiteral("nulo!."));
    if (fila->value(1).toInt() != 0) return Mensajes::informacion(estado + QStringLiteral("posteado!."));
    DuplicarDocumento(hallado->ID);
}

// The tracking of the waybill the reference names.
void TfmFacturacion::dxGuiaClick() { mostrarGuiaDeDocumento(dxReferencia->text()); }

} // namespace velmar
