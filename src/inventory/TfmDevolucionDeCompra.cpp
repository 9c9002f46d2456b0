/*
 * Sets up the stock-document window as a purchase return and passes importing, saving and voiding
 * to an engine object built afresh for each operation. Lines live in work rows under IdTrabajo(),
 * whether typed or imported from a goods receipt. Grabar settles the line being edited, writes the
 * header and lets the engine save, then leaves the result in grabada_. The button handlers pick
 * that result up through ofrecerCredito after the base class has finished, so the credit question
 * and the printed copy come after the window has moved on to a new document. Loading a document
 * locks the supplier boxes, and nuevoRegistro unlocks them.
 */
#include "TfmDevolucionDeCompra.h"
#include "RejillaDeDocumento.h"

#include "CajaCodigo.h"
#include "ComboConsulta.h"
#include "ConjuntoDatos.h"
#include "EntregasEntreVentanas.h"
#include "GrillaLineas.h"
#include "ImpresionDeDevolucionDeCompra.h"
#include "Mensajes.h"
#include "SalidaDeDocumento.h"
#include "TDM.h"

#include <QAction>

namespace velmar {

namespace {

using G = GrabacionDeDevolucionDeCompra;

// The return's place on the stock documents' pieces: its stock leaves as an exit's does.
const PoliticaDeAjuste &politicaDeDevolucion() {
    // A local static is built on the first call and outlives the windows, so the reference handed
    // to the base constructor stays valid.
    static const PoliticaDeAjuste p{G::IdDocumento, "DevolucionDeCompra", false, db::PasoNumero::Inc, true, false};
    return p;
}

} // namespace

// Static because the constructor calls it to build an argument of the base class, when no member
// of this object exists yet.
TfmOrdenDeCompra::PerfilDeCompra TfmDevolucionDeCompra::perfil() {
    PerfilDeCompra p;
    p.IdDocumento = G::IdDocumento;
    p.IdVentana = 105;
    p.nombre = QStringLiteral("TfmDevolucionDeCompra");
    p.caption = QStringLiteral("Devolución");
    p.titulo = QStringLiteral("DEVOLUCION DE COMPRA");
    p.campoLinea = QStringLiteral("IdTransaccionDetalle");
    p.cabeceraExtra = {Campo(QStringLiteral("IdTransaccion"), Campo::Tipo::Entero)};
    for (const char *n : {"IdSucursalLink", "IdDocumentoLink", "IdTransaccionLink"})
        p.cabeceraExtra.emplace_back(QLatin1String(n), Campo::Tipo::Entero);
    for (const char *n : {"IdCompania", "IdSucursal", "IdDocumento", "IdTransaccion"})
        p.lineasExtra.emplace_back(QLatin1String(n), Campo::Tipo::Entero, QString(), true);
    p.columnas = {"IdProducto", "ProductoNombre", "IdAlmacen", "Cantidad", "IdProductoUnidad",
                  "Valor",      "PctDescuento",   "Impuesto",  "Total"};
    // The average cost of the purchase unit, brought through the company currency.
    p.precioDelProducto = QStringLiteral("CostoPromedio");
    p.nombreDeVenta = true;
    // The same field that importesDeLinea reads as the line's price; the two must change together.
    p.campoPrecio = QStringLiteral("Valor");
    p.tablaLineas = QStringLiteral("TransaccionesDetalleTemp");
    p.tipoGuardado = BuscadorDocumentos::Tipo::Transacciones;
    p.tablaGuardada = &TablaConEstado::transacciones();
    p.posicionDerechos = G::PosicionDerechos;
    p.sumasDelPie = {{QStringLiteral("Impuesto"), QStringLiteral("#,##0.00")},
                     {QStringLiteral("Total"), QStringLiteral("#,##0.00")}};
    return p;
}

TfmDevolucionDeCompra::TfmDevolucionDeCompra(TDM &tdm, QWidget *padre)
    : TfmAjuste(tdm, politicaDeDevolucion(), perfil(), true, padre) {
    rejilla_->agregarDesde(QStringLiteral("PctDescuento"));
    dxRecMerc->setText(QStringLiteral("Rec. Merc."));
    PonerEnBarra(dxImprimirPorLote);
    PonerEnBarra(dxRecMerc);
}

G TfmDevolucionDeCompra::grabacion() const { return G(tdm_.Velmar(), tdm_.Sesion); }

// The base fills its own defaults first, so the values set here win. An empty term or salesperson
// in the session leaves whatever the base put there.
void TfmDevolucionDeCompra::nuevoRegistro() {
    TfmAjuste::nuevoRegistro();
    const Sesion &s = tdm_.Sesion;
    // A return takes the sales defaults of the branch, not the purchase ones.
    dxDatos->setValor(QStringLiteral("pctImpuesto"), QVariant::fromValue(s.pctImpuestoDeVenta));
    if (!s.IdTerminoDeVenta.isEmpty()) dxDatos->setValor(QStringLiteral("IdTermino"), s.IdTerminoDeVenta);
    if (!s.IdVendedor.isEmpty()) dxDatos->setValor(QStringLiteral("IdVendedor"), s.IdVendedor);
    // Undoes bloquearSuplidor, which a document loaded earlier may have left in force.
    cmbContactoCodigo->setEnabled(true);
    txtContactoNombre->setEnabled(true);
}

// Gathers the current line's figures for the shared purchase arithmetic. The tax percentage comes
// from the header, not the line, so one line's amounts depend on both datasets; ConImpuesto is the
// line's own flag.
precioDeCompra::LineaDeCompra TfmDevolucionDeCompra::importesDeLinea() const {
    precioDeCompra::LineaDeCompra l;
    l.FOB = Dinero::desdeVariant(dxDetalle->valor(QStringLiteral("Valor")));
    l.Cantidad = Dinero::desdeVariant(dxDetalle->valor(QStringLiteral("Cantidad")));
    l.PctDescuento = Dinero::desdeVariant(dxDetalle->valor(QStringLiteral("PctDescuento")));
    l.ConImpuesto = dxDetalle->valor(QStringLiteral("ConImpuesto")).toBool();
    return precioDeCompra::calcularDevolucion(l, Dinero::desdeVariant(dxDatos->valor(QStringLiteral("pctImpuesto"))));
}

// Everything that can refuse comes before NuevoDocumento, so a false return leaves the user's
// document in the window.
bool TfmDevolucionDeCompra::Grabar() {
    // Taken and cleared before any check: a refused save must not leave the print request behind
    // for a later save that did not ask for it.
    const bool imprimir = std::exchange(imprimirAlGrabar_, false);
    if (EnProceso() || !dxDatos->editando()) return false;
    // A line still being edited is not yet part of the document. If the grid refuses it, the save
    // stops here.
    if (dxDetalle->editando() && !gridLineas->grabarLinea()) return false;
    // Blank lines go first so that the totals are worked out on the lines that will be saved.
    QuitarLineasVacias();
    CalcularTotales();
    const auto guardia = control.procesar();
    QHash<QString, QVariant> cabecera;
    for (const Campo &c : dxDatos->campos())
        cabecera.insert(c.nombre, dxDatos->valor(c.nombre));
    // Tells the engine whether to create or replace: a new return passes nullopt, while a saved
    // one loaded with IdTransaccion 41 passes 41.
    const std::optional<int> guardado =
        Nuevo() ? std::nullopt : std::optional<int>(dxDatos->valor(QStringLiteral("IdTransaccion")).toInt());
    tdm_.Pantalla = G::pantalla();
    tdm_.Actividad = QStringLiteral("Grabando");
    G g = grabacion();
    ResultadoDeDevolucionDeCompra r;
    // The two steps fail differently: an error while writing the header goes through
    // FalloDelProceso, one from the engine is shown as it came.
    try {
        g.escribirCabecera(IdTrabajo(), cabecera);
    } catch (const std::exception &e) {
        FalloDelProceso(e);
        return false;
    }
    try {
        r = g.grabar({IdTrabajo(), guardado, cmbMoneda->currentText(), cmbTermino->currentText()});
    } catch (const std::exception &e) {
        // The engine asked already; the user wants the server's error.
        Mensajes::advertencia(QString::fromLocal8Bit(e.what()));
        return false;
    }
    // A refusal without an exception ends here, with no message from this window.
    if (!r.grabado) return false;
    fechaPorDefecto_ = r.Fecha.date();
    // From here on the saved return is known only through r, because the window already holds the
    // next document.
    NuevoDocumento();
    // Stored after the window is renewed and only on success; ofrecerCredito takes an empty
    // grabada_ as nothing to offer.
    grabada_ = r;
    imprimirGrabada_ = imprimir;
    return true;
}

// Emptying grabada_ as it is read means each saved return is offered once, and a call after a
// refused save does nothing.
void TfmDevolucionDeCompra::ofrecerCredito() {
    const auto r = std::exchange(grabada_, std::nullopt);
    if (!r) return;
    G::ofrecerCredito(*r, [](int numero) { abrirCredito(QStringLiteral("acCompSuplidorNC"), numero); });
    // The copy prints once the credit was answered for.
    if (std::exchange(imprimirGrabada_, false)) try {
            // The return is already saved at this point, so a printing failure is caught here and
            // must not look like a failed save; the error text is shown only on request.
            ImprimirDocumento(r->IdTransaccion);
        } catch (const std::exception &e) {
            if (Mensajes::confirmar(QStringLiteral("No fue posible imprimir este documento,\r\npero el mismo fue "
                                                   "aplicado satisfactoriamente!. Ver error?")))
                Mensajes::advertencia(QString::fromStdString(e.what()));
        }
}

// The offer is called whether or not the save went through; grabada_ decides if there is anything
// to do.
void TfmDevolucionDeCompra::sbGrabaryNuevoClick() {
    TfmAjuste::sbGrabaryNuevoClick();
    ofrecerCredito();
}

void TfmDevolucionDeCompra::sbImprimirClick() {
    TfmAjuste::sbImprimirClick();
    ofrecerCredito();
}

// IdDocumento decides what IdTransaccion identifies: a saved return when it equals G::IdDocumento,
// otherwise a receipt to import.
void TfmDevolucionDeCompra::CargarDocumento(int IdTransaccion, int IdDocumento) {
    if (IdDocumento == G::IdDocumento) {
        TfmAjuste::CargarDocumento(IdTransaccion);
    } else {
        // The import needs a fresh document, so the current one is dropped first. A refused import
        // therefore leaves an empty new return with the supplier still open to choice.
        NuevoDocumento();
        if (!grabacion().importarRecibo(IdTrabajo(), Nuevo(), IdTransaccion)) return;
        // The import works on the rows stored under the work id; the window shows them only after
        // this read.
        leerTrabajo(IdTrabajo());
    }
    bloquearSuplidor();
}

void TfmDevolucionDeCompra::bloquearSuplidor() {
    // The supplier stays the loaded one until the next new return.
    cmbContactoCodigo->setEnabled(false);
    txtContactoNombre->setEnabled(false);
}

// Nuevo() is still true if the base click loaded nothing, and then the supplier must stay
// editable.
void TfmDevolucionDeCompra::sbModificarClick() {
    TfmAjuste::sbModificarClick();
    if (!Nuevo()) bloquearSuplidor();
}

std::unique_ptr<DatosDeImpresion> TfmDevolucionDeCompra::datosDeImpresion() {
    return std::make_unique<ImpresionDeDevolucionDeCompra>(tdm_.Velmar(), tdm_.Sesion);
}

void TfmDevolucionDeCompra::sbFacturaClick() {
    if (EnProceso()) return;
    // With a saved return in the window no search opens: the engine is called with receipt 0 and
    // the window is not read again.
    if (!Nuevo()) {
        grabacion().importarRecibo(IdTrabajo(), false, 0);
        return;
    }
    // Only a document with lines, or with one being typed, is worth the question. Answering Yes
    // discards it even if the search that follows is cancelled.
    if (!dxDetalle->vacio() || dxDetalle->editando()) {
        if (!Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return;
        NuevoDocumento();
    }
    PeticionBusqueda peticion;
    peticion.IdDocumento = G::IdDocumentoRecibo;
    if (const auto hallado = BuscarDocumentoGuardado(peticion)) CargarDocumento(hallado->ID, G::IdDocumentoRecibo);
}

bool TfmDevolucionDeCompra::AnularDocumento(int IdTransaccion, const std::optional<QString> &marca) {
    tdm_.Pantalla = G::pantalla();
    tdm_.Actividad = QStringLiteral("Anulando");
    const auto guardia = control.procesar();
    return grabacion().AnularDocumento(IdTransaccion, marca);
}

// The mark found with the id travels with it to the engine. Unlike the save buttons, the base
// click runs last here, and only after the void succeeded.
void TfmDevolucionDeCompra::sbAnularClick() {
    const auto id = buscarGuardada(Operacion::Anular);
    if (!id || !Mensajes::confirmar(QStringLiteral("Seguro desea anular este documento?"))) return;
    if (AnularDocumento(id->id, id->marca)) TfmDatosTrn::sbAnularClick();
}

} // namespace velmar
