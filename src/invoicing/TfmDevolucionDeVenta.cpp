/*
 * Turns the sale window into a return window, for saleable and unsaleable goods alike, by hiding
 * sale features and adding a payment form. Saving first posts pending edits, then hands the work
 * document to GrabacionDeDevolucion, and after success offers the credit, prints and starts a new
 * document. Modify and void share one search with its refusals, and the invoice import loads a
 * saved sale into a new return. FIdDocumentoActual tells the two kinds of return apart, and
 * FIdTransaccion names the work document throughout.
 */
#include "TfmDevolucionDeVenta.h"

#include "CascadaListas.h"
#include "ComboConsulta.h"
#include "EntregasEntreVentanas.h"
#include "EstadoDeDocumento.h"
#include "GrillaLineas.h"
#include "ImpresionDeDevolucion.h"
#include "ImpresionPorLote.h"
#include "Mensajes.h"
#include "PiezasDeVentana.h"
#include "TDM.h"

#include <QAction>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolButton>

namespace velmar {

TfmDevolucionDeVenta::TfmDevolucionDeVenta(TDM &tdm, const PerfilDocumento &perfil, const QString &titulo,
                                           QWidget *padre)
    : TfmFacturacion(tdm, perfil, padre) {
    setWindowTitle(perfil.caption());
    lblTitulo->setText(titulo);
    // A public hook with a default: Grabar passes it to ofrecerCredito, so replacing it after
    // construction changes where the credit's number goes.
    AbrirCredito = [](int numero) { abrirCredito(QStringLiteral("acVentClienteNC"), numero); };
    usarImpresion(std::make_unique<ImpresionDeDevolucion>(tdm.Velmar(), tdm.Sesion, perfil.tituloImpreso()));

    // The payment form decides whether the credit is born paid.
    ListaConsulta::Definicion formas;
    formas.sql = QStringLiteral("SELECT FormaDePago, FormaDePago FROM FormasDePago ORDER BY Orden, FormaDePago");
    cmbFormaDePago = piezasDeVentana::lista(this, listas(), "FormaDePago", formas);
    auto *etiqueta = new QLabel(QStringLiteral("Forma de Pago:"), this);
    etiqueta->setBuddy(cmbFormaDePago);
    auto *fila = new QHBoxLayout;
    fila->addWidget(etiqueta);
    fila->addWidget(cmbFormaDePago);
    fila->addStretch();
    auto *caja = qobject_cast<QBoxLayout *>(layout());
    // Inserting at the grid's own index puts the row directly above the lines. This relies on the
    // base window having a box layout at the top with the grid directly in it; otherwise the cast
    // gives null or the index is -1.
    caja->insertLayout(caja->indexOf(gridLineas), fila);
    cmbFormaDePago->installEventFilter(this);

    // What a sale offers and a return does not.
    for (QAction *a :
         {dxPagares, dxImportacion, TfmDatosTrn::dxEmail, dxCotizacion, dxOrden, dxConduce, dxDuplicar, dxGuia}) {
        // Disabled as well as hidden, so a shortcut cannot trigger it either.
        a->setVisible(false);
        a->setEnabled(false);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{sbEnviarA, sbFactor, sbEquivalente, sbLote, cmbTiempoDeEntrega})
        w->hide();
    // The caption of the hidden delivery box is reached through its buddy link and would otherwise
    // stay behind alone.
    for (QLabel *l : findChildren<QLabel *>())
        if (l->buddy() == cmbTiempoDeEntrega) l->hide();
    dxFactura->setText(QStringLiteral("Factura"));
    PonerEnBarra(dxFactura);

    // Another fiscal type put into the header, for example along with other header data, is set
    // back at once.
    connect(qrDatos, &ConjuntoDatos::campoCambiado, this, [this](const QString &campo) {
        if (campo == u"TipoCF") tipoCF();
    });
}

// Writes just when the value differs. That matters because setting the field can raise
// campoCambiado, which calls this again: the second call finds the right value and stops. Outside
// edit mode it leaves the row alone.
void TfmDevolucionDeVenta::tipoCF() {
    const QString tipo = QString::fromLatin1(perfil().tipoCFUnico);
    if (qrDatos->editando() && qrDatos->valor(QStringLiteral("TipoCF")).toString() != tipo)
        qrDatos->setValor(QStringLiteral("TipoCF"), tipo);
}

// The row count is tested before ConSerial is read, so an empty grid answers false without a
// current line being needed.
bool TfmDevolucionDeVenta::capturaSeriales() const {
    return FIdDocumentoActual != documentoDeDevolucion::DevolucionInvendible && qrDetalle->filasLeidas() > 0 &&
           qrDetalle->valor(QStringLiteral("ConSerial")).toInt() != 0;
}

bool TfmDevolucionDeVenta::eventFilter(QObject *objeto, QEvent *evento) {
    // Delete empties the payment form, which the save then asks for.
    if (objeto == cmbFormaDePago && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Delete) {
        // The field can be set to null just while the header is in edit mode, so that is started
        // first when needed.
        if (!qrDatos->editando()) qrDatos->editar();
        qrDatos->setValor(QStringLiteral("FormaDePago"), QVariant());
        cmbFormaDePago->setCurrentIndex(-1);
        // Consumed here, so the combo does not handle the same key again.
        return true;
    }
    return TfmFacturacion::eventFilter(objeto, evento);
}

// Builds a new object on each call, so nothing kept inside one carries over to the next; what
// later steps need travels in the result, as `r` does in Grabar.
GrabacionDeDevolucion TfmDevolucionDeVenta::grabacion() { return GrabacionDeDevolucion(tdm_.Velmar(), tdm_.Sesion); }

namespace {
// Screen name set in tdm_.Pantalla before a save or a void, so the two kinds of return are told
// apart there.
QString pantallaDe(int idDocumento) {
    return idDocumento == documentoDeDevolucion::DevolucionInvendible ? QStringLiteral("DevolucionDeVentaInvendible")
                                                                      : GrabacionDeDevolucion::pantalla();
}
} // namespace

void TfmDevolucionDeVenta::Grabar() {
    // Pending edits are posted before anything is saved, the line first and then the header; a
    // refused post ends the save with the window as it is. tipoCF runs between them so the header
    // is posted with the return's fiscal type.
    if (qrDetalle->editando() && !qrDetalle->grabar()) return;
    tipoCF();
    if (qrDatos->editando() && !qrDatos->grabar()) return;
    qrDatos->abrir();
    qrDatos->editar();
    if (!lineasAGrabar(false)) return;

    SolicitudDeDevolucion s;
    s.IdDocumento = FIdDocumentoActual;
    s.IdTrabajo = FIdTransaccion;
    s.IdGuardado = motor().filas().idGuardado();
    // The three texts are taken as the combos show them at this moment, not from the header row.
    s.textoMoneda = cmbMoneda->currentText();
    s.textoTermino = cmbTermino->currentText();
    s.textoVendedor = cmbVendedor->currentText();
    tdm_.Pantalla = pantallaDe(FIdDocumentoActual);
    tdm_.Actividad = QStringLiteral("Grabando");
    // Declared outside the block so the result outlives `procesando`, whose scope ends before
    // lines are reloaded, the credit is offered or printing starts.
    ResultadoDeDevolucion r;
    {
        auto procesando = control.procesar();
        try {
            r = grabacion().grabar(s);
        } catch (const std::exception &e) {
            // The user asked to see the error; nothing was written.
            Mensajes::error(QString::fromLocal8Bit(e.what()));
        }
    }
    if (!r.grabado) {
        // The checks may have dropped the lines without a product.
        qrDatos->abrir();
        // Header back in edit mode and lines read again, so the user can correct the return and
        // save once more.
        qrDatos->editar();
        AbrirLineas();
        return;
    }
    motor().documentoGuardado(r.Fecha);
    // Offered before printing, so a printing failure cannot skip the credit.
    grabacion().ofrecerCredito(r, AbrirCredito);
    // ImprimirGrabado takes the sale's result type, so the return's result is copied into one.
    ResultadoDeGrabacion impreso;
    impreso.grabado = true;
    impreso.IdDocumento = FIdDocumentoActual;
    impreso.IdTransaccion = r.IdTransaccion;
    try {
        ImprimirGrabado(impreso);
        NuevoDocumento(FIdTransaccion, false);
    } catch (const std::exception &e) {
        // The return is already stored, so the window moves on to a new document before the
        // question is shown, just as after a good print.
        NuevoDocumento(FIdTransaccion, false);
        VerError(QStringLiteral("No fue posible imprimir este documento,\r\npero el mismo fue aplicado "
                                "satisfactoriamente!. Ver error?"),
                 e);
    }
}

// Shared search of modify (right `e`) and void (right `b`). The status refusal comes first and is
// shown here; then GrabacionDeDevolucion may refuse the change. A document comes back just when
// both let it pass.
std::optional<DocumentoBuscado> TfmDevolucionDeVenta::buscarDevolucion(QChar derecho) {
    const std::optional<DocumentoBuscado> d = buscarDocumento(derecho);
    if (!d) return std::nullopt;
    const bool anular = derecho == u'b';
    const auto estado =
        anular ? AnulacionYModificacion::verificarAnulacion(*d) : rechazoAlModificar({d->Status, d->Posteado, 0});
    if (estado) {
        estado->mostrar();
        return std::nullopt;
    }
    if (grabacion().rechazoDeCambio(FIdDocumentoActual, d->IdTransaccion, anular)) return std::nullopt;
    return d;
}

void TfmDevolucionDeVenta::sbModificarClick() {
    if (EnProceso()) return;
    const std::optional<DocumentoBuscado> d = buscarDevolucion(u'e');
    if (!d) return;
    CargarDocumento(d->IdTransaccion, FIdDocumentoActual);
    // Goes straight to TfmDatosTrn, passing over the sale window's own handling, since the return
    // is already found and loaded.
    TfmDatosTrn::sbModificarClick();
}

void TfmDevolucionDeVenta::sbAnularClick() {
    if (EnProceso()) return;
    const std::optional<DocumentoBuscado> d = buscarDevolucion(u'b');
    if (!d) return;
    // Asked after the refusals, so the user never confirms a void that those checks had ruled out.
    if (!Mensajes::confirmar(AnulacionYModificacion::preguntaAnular())) return;
    tdm_.Pantalla = pantallaDe(FIdDocumentoActual);
    tdm_.Actividad = FIdDocumentoActual == documentoDeDevolucion::DevolucionInvendible ? QStringLiteral("Anulando")
                                                                                       : QStringLiteral("Anular");
    {
        auto procesando = control.procesar();
        try {
            grabacion().AnularDocumento(FIdDocumentoActual, d->IdTransaccion, d->marca);
        } catch (const std::exception &e) { Mensajes::error(QString::fromLocal8Bit(e.what())); }
    }
    TfmDatosTrn::sbAnularClick();
}

void TfmDevolucionDeVenta::dxImprimirPorLoteClick() {
    if (EnProceso()) return;
    AbrirImpresionPorLote(this, FIdDocumentoActual);
}

void TfmDevolucionDeVenta::dxFacturaClick() {
    if (EnProceso()) return;
    // Only a new return takes an import; the engine says so.
    if (!FNuevo) {
        grabacion().importarVenta(FIdTransaccion, false, 0, 0);
        return;
    }
    // Lines already in the window are given up before the search opens, so cancelling the finder
    // afterwards does not bring them back.
    if (qrDetalle->filasLeidas() > 0) {
        if (!Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return;
        NuevoDocumento(FIdTransaccion, false);
    }
    PeticionBusqueda peticion;
    peticion.Tipo = BuscadorDocumentos::Tipo::Transacciones;
    peticion.IdDocumento = FIdDocumentoActual;
    peticion.MostrarDocumento = true;
    const std::optional<DocumentoHallado> hallado = BuscarDocumentoGuardado(peticion);
    if (!hallado) return;
    // The status is read from the table for the exact document chosen; a void one (`N`) is refused
    // before the work document is touched.
    const QString status = tdm_.Velmar()
                               .valor(QStringLiteral("SELECT Status FROM Transacciones WHERE IdCompania = :c AND "
                                                     "IdSucursal = :s AND IdDocumento = :d AND IdTransaccion = :t"),
                                      {{"c", tdm_.Sesion.IdCompania},
                                       {"s", tdm_.Sesion.IdSucursal},
                                       {"d", hallado->IdDocumento},
                                       {"t", hallado->ID}})
                               .toString();
    if (status == u"N") {
        Mensajes::informacion(
            QStringLiteral("No es posible importar este documento, debido que el estado del mismo \r\nes nulo!."));
        return;
    }
    // Read after the possible NuevoDocumento above, which can change the number, and fixed before
    // the loading starts.
    const int trabajo = FIdTransaccion;
    mostrarCarga([&](CargaDeDocumento &carga) {
        return carga.Cargado(grabacion().importarVenta(trabajo, true, hallado->IdDocumento, hallado->ID));
    });
}

} // namespace velmar
