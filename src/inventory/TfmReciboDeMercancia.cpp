/*
 * Runs the goods-receipt window on top of the purchase-order window it derives from. The header
 * sits in dxDatos, the lines in dxDetalle and the liquidation expenses in dxLiquidacion, while
 * filas_ keeps a server-side work copy under a work id of its own. A new document takes that id
 * first, after which posted or deleted lines are mirrored to the work table. Importing an order
 * and loading a saved receipt fill the same buffers and finish in CalcularTotales. Grabar
 * validates the header from the buffer against the lines read back from the work table, collects
 * the answers it needs from the user, and then hands everything to GrabacionDeRecibo.
 */
#include "TfmReciboDeMercancia.h"
#include "AlSalir.h"
#include "RejillaDeDocumento.h"

#include "CajaCodigo.h"
#include "CajaFecha.h"
#include "ComboConsulta.h"
#include "EnlaceDatos.h"
#include "EstadoDeDocumento.h"
#include "GrabacionDeOrden.h"
#include "GrabacionDeRecibo.h"
#include "GrillaLineas.h"
#include "ImpresionPorLote.h"
#include "LibroInventario.h"
#include "Mensajes.h"
#include "PiezasDeVentana.h"
#include "ServicioDinero.h"
#include "TDM.h"
#include "TfmDlgFiltro.h"
#include "TfmDlgLiquidacion.h"
#include "TfmDlgLote.h"
#include "TfmDlgPagoDinamico.h"
#include "TfmDlgSeriales.h"
#include "TfmMain.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>

namespace velmar {

namespace {

using T = Campo::Tipo;

// One type applies to the whole list, so a mixed set of fields is made by joining several calls
// with unir.
std::vector<Campo> campos(std::initializer_list<const char *> nombres, T tipo) {
    std::vector<Campo> c;
    for (const char *n : nombres)
        c.emplace_back(QString::fromLatin1(n), tipo);
    return c;
}

// The fold appends each further list in argument order, so the fields end up in the order they are
// written at the call. The first list is taken by value and is the one that grows.
template <class... V> std::vector<Campo> unir(std::vector<Campo> a, V... resto) {
    (a.insert(a.end(), resto.begin(), resto.end()), ...);
    return a;
}

} // namespace

// Evaluated as an argument of the base constructor, before the base or any member exists, so it
// may depend only on the session it is given and on constants.
TfmOrdenDeCompra::PerfilDeCompra TfmReciboDeMercancia::perfil(const Sesion &s) {
    PerfilDeCompra p;
    p.IdDocumento = IdDocumento;
    p.IdVentana = 104;
    p.nombre = QStringLiteral("TfmReciboDeMercancia");
    p.caption = QStringLiteral("Recibo de Mercancía");
    p.titulo = QStringLiteral("RECIBO DE MERCANCIA");
    // The same field name keys a line everywhere: the delete hook of the constructor, the
    // numbering of imported lines and the reload of saved ones all go through campoLinea.
    p.campoLinea = QStringLiteral("IdTransaccionDetalle");
    // The three Link fields tie the receipt to the order it came from. IdTransaccion holds the
    // work id of the window, not the id of the saved receipt.
    p.cabeceraExtra =
        unir(campos({"TipoCF", "NCF", "TipoCG"}, T::Texto),
             campos({"IdSucursalLink", "IdDocumentoLink", "IdTransaccionLink", "IdTransaccion"}, T::Entero));
    // The lot number and its two dates have no column in the grid list below; sbLoteClick fills
    // them.
    p.lineasExtra =
        unir(campos({"IdSucursalLink", "IdDocumentoLink", "IdTransaccionLink", "IdTransaccionDetalleLink"}, T::Entero),
             campos({"LoteNumero", "ProductoIdMoneda"}, T::Texto), campos({"LoteFecha", "LoteVencimiento"}, T::Fecha),
             campos({"ProductoTasa"}, T::Dinero));
    // With a global cost the FOB column is the cost, priced at the product's average cost.
    if (s.RecMercCostoGlobal) p.titulos.insert(QStringLiteral("FOB"), QStringLiteral("Costo"));
    p.precioPorCostoPromedio = s.RecMercCostoGlobal;
    // Who sees costs sees the prices; with a global cost only the FOB, as the cost.
    p.columnas = {"IdProducto", "ProductoNombre", "IdAlmacen", "IdContacto", "Cantidad", "IdProductoUnidad"};
    // Six columns show without the right to see costs. With it, a global cost gives eight (FOB and
    // Total added), a normal cost twelve, and CostoPorFactor makes that thirteen.
    if (s.PuedeVerCostos) {
        p.columnas << QStringLiteral("FOB");
        if (!s.RecMercCostoGlobal) {
            p.columnas << QStringLiteral("PctDescuento") << QStringLiteral("Gastos") << QStringLiteral("Valor")
                       << QStringLiteral("Impuesto");
            if (s.CostoPorFactor) p.columnas << QStringLiteral("Factor");
        }
        p.columnas << QStringLiteral("Total");
    }
    return p;
}

// The base has built the grid and the line buffer by the time this body runs. What is left is to
// adapt them to the session, create the expense buffer, hook the line buffer to the work table and
// add the receipt's own controls.
TfmReciboDeMercancia::TfmReciboDeMercancia(TDM &tdm, QWidget *padre)
    : TfmOrdenDeCompra(tdm, perfil(tdm.Sesion), padre), filas_(tdm.Velmar(), tdm.Sesion) {
    PonerEnBarra(dxImprimirPorLote);
    const Sesion &s = tdm_.Sesion;
    // The column whose Tab or Enter appends a line, by what the role sees.
    if (s.PuedeVerCostos && !s.RecMercCostoGlobal)
        rejilla_->agregarDesde(s.ConLiquidacion   ? QStringLiteral("PctDescuento")
                               : s.CostoPorFactor ? QStringLiteral("Factor")
                                                  : QStringLiteral("Gastos"));
    else if (s.PuedeVerCostos)
        rejilla_->agregarDesde(QStringLiteral("FOB"));
    else if (!s.RecMercCostoGlobal)
        rejilla_->agregarDesde(QStringLiteral("IdProductoUnidad"));
    else
        rejilla_->agregarDesde(QString());
    // Line expenses can be typed only when neither setting is on. CalcularTotales reads the column
    // in both cases.
    if (s.ConLiquidacion || s.CostoPorFactor) gridLineas->setSoloLectura(QStringLiteral("Gastos"));
    // The labels are looked up by object name and a missing one is skipped, so a label renamed
    // elsewhere would stay visible to a role without PuedeVerCostos.
    for (const char *n : {"lblTotalDescuento", "lblTotalImpuesto", "lblTotalGeneral", "lblSubTotal"})
        if (auto *l = findChild<QLabel *>(QLatin1String(n))) l->setVisible(s.PuedeVerCostos);
    // Expenses stay in this buffer until Grabar passes them on; unlike the lines they have no work
    // table. cargarGuardado fills it by name from the Liquidacion table, so a field whose name
    // matches no column there would stay unfilled on loading.
    dxLiquidacion = new ConjuntoDatos(
        nullptr, QStringLiteral("dxLiquidacion"),
        unir(campos({"IdLiquidacion", "IdCompania", "IdSucursal", "IdTransaccion", "IdDocumento"}, T::Entero),
             std::vector<Campo>{Campo(QStringLiteral("IdSuplidor"), T::Texto, QStringLiteral("Suplidor")),
                                Campo(QStringLiteral("SuplidorNombre"), T::Texto, QStringLiteral("Nombre")),
                                Campo(QStringLiteral("IdLiquidacionGasto"), T::Texto, QStringLiteral("Gasto")),
                                Campo(QStringLiteral("IdMoneda"), T::Texto, QStringLiteral("Moneda")),
                                Campo(QStringLiteral("IdTermino"), T::Texto, QStringLiteral("Término")),
                                Campo(QStringLiteral("Cantidad"), T::Dinero),
                                Campo(QStringLiteral("Valor"), T::Dinero, QStringLiteral("Valor")),
                                Campo(QStringLiteral("Total"), T::Dinero, QStringLiteral("Total"))}),
        this);
    dxLiquidacion->abrir();
    // Every line posted or deleted in the buffer goes to the work table at once.
    dxDetalle->despuesDeGrabar = [this] {
        // While the work id is 0 there is no work document to write the line to.
        if (filas_.idTrabajo() != 0) filas_.guardarLinea(IdDocumento, filaDe(*dxDetalle, dxDetalle->actual()));
    };
    dxDetalle->antesDeBorrar = [this] {
        // A line still being inserted was never posted, so the work table has no row of it to
        // delete.
        if (filas_.idTrabajo() != 0 && dxDetalle->estado() != ConjuntoDatos::Estado::Insercion)
            filas_.borrarLinea(dxDetalle->valor(perfil_.campoLinea).toInt());
    };
    armarRecibo();
}

TfmReciboDeMercancia::~TfmReciboDeMercancia() {
    // Destructors are noexcept by default: an exception that escaped from the delete would end the
    // program.
    try {
        filas_.borrar();
    } catch (const std::exception &) {
        // The connection went first: the rows are the next start's to clear.
    }
}

// Hides the order-only controls, then builds a row with the fiscal fields and the receipt's
// buttons and places it above the grid.
void TfmReciboDeMercancia::armarRecibo() {
    // What only the order has.
    for (QWidget *w :
         std::initializer_list<QWidget *>{sbEnviarA, sbEmbarcador, cmbFormaDeEnvio, dxFechaComprometida, sbDim}) {
        w->setVisible(false);
        // A label belongs to its field only through the buddy link, so it has to be found and
        // hidden separately or it would remain beside an empty space.
        for (QLabel *l : findChildren<QLabel *>())
            if (l->buddy() == w) l->setVisible(false);
    }
    auto *fila = new QHBoxLayout;
    cmbTipoCF = new QComboBox(this);
    cmbTipoCF->setObjectName(QStringLiteral("cmbTipoCF"));
    // Added by hand because the query below reads only types 01 and 11. The item data holds the
    // code, which is what mostrarTipoCF searches for and what is stored in the header.
    cmbTipoCF->addItem(QStringLiteral("Sin Comprobante Fiscal"), QStringLiteral("00"));
    tdm_.Velmar().recorrer(QStringLiteral("SELECT TipoCF, TipoCFNombre FROM ncf_TiposCF WHERE IdCompania = :c AND "
                                          "TipoCF IN ('01', '11') ORDER BY TipoCF"),
                           {{"c", tdm_.Sesion.IdCompania}}, [this](const QSqlQuery &q) {
                               cmbTipoCF->addItem(q.value(1).toString(), q.value(0).toString());
                           });
    // The activated signal comes only from a choice by the user, not from setCurrentIndex, so
    // mostrarTipoCF can move the combo without writing back into the header.
    connect(cmbTipoCF, &QComboBox::activated, this, [this](int i) {
        if (dxDatos->editando()) dxDatos->setValor(QStringLiteral("TipoCF"), cmbTipoCF->itemData(i).toString());
    });
    dxNCF = piezasDeVentana::texto(this, *enlace_, "NCF", QStringLiteral("Transacciones"));
    cmbTipoCG =
        piezasDeVentana::lista(this, *listas_, "TipoCG",
                               ListaConsulta::deCompania("ncf_TiposCG", "TipoCG", "TipoCGNombre", {},
                                                         {QStringLiteral("TipoCG"), QStringLiteral("TipoCGNombre")}));
    sbOrden = piezasDeVentana::boton(this, "sbOrden", QStringLiteral("Orden"));
    conectarBoton(sbOrden, [this] { sbOrdenClick(); });
    spLiquidacion = piezasDeVentana::boton(this, "spLiquidacion", QStringLiteral("Liquidación"));
    conectarBoton(spLiquidacion, [this] { spLiquidacionClick(); });
    sbEtiqueta = piezasDeVentana::boton(this, "sbEtiqueta", QStringLiteral("Etiqueta"));
    conectarBoton(sbEtiqueta, [this] { sbEtiquetaClick(); });
    ceFactor = new QLineEdit(this);
    ceFactor->setObjectName(QStringLiteral("ceFactor"));
    sbFactor = piezasDeVentana::boton(this, "sbFactor", QStringLiteral("Factor"));
    conectarBoton(sbFactor, [this] { sbFactorClick(); });
    // These two buttons are not created here; only their click handlers are attached.
    conectarBoton(sbLote, [this] { sbLoteClick(); });
    conectarBoton(sbSerial, [this] { sbSerialClick(); });
    // Both controls are always created and merely hidden, so sbFactorClick can count on ceFactor
    // existing.
    ceFactor->setVisible(tdm_.Sesion.CostoPorFactor);
    sbFactor->setVisible(tdm_.Sesion.CostoPorFactor);
    const std::pair<const char *, QWidget *> piezas[] = {
        {"Tipo CF:", cmbTipoCF}, {"NCF:", dxNCF}, {"Tipo CG:", cmbTipoCG}};
    for (const auto &[etiqueta, w] : piezas) {
        auto *l = new QLabel(QString::fromUtf8(etiqueta), this);
        l->setBuddy(w);
        fila->addWidget(l);
        fila->addWidget(w);
    }
    for (QWidget *w : std::initializer_list<QWidget *>{sbOrden, spLiquidacion, ceFactor, sbFactor, sbEtiqueta})
        fila->addWidget(w);
    fila->addStretch();
    // The insertion relies on the window's main layout being a box layout.
    auto *caja = qobject_cast<QBoxLayout *>(layout());
    // The row goes above the item that precedes the grid: with the grid at index 4 it is inserted
    // at 3. The lower bound of 0 covers a grid at the top, and also indexOf returning -1 when the
    // grid is not directly in this layout.
    caja->insertLayout(std::max(caja->indexOf(gridLineas) - 1, 0), fila);
    // cmbTipoCF is a plain combo without a data link, so this signal is what keeps it, and the
    // enabled state of dxNCF, in step with the header.
    connect(dxDatos, &ConjuntoDatos::registroCambiado, this, [this] {
        mostrarTipoCF();
        HabilitarNCF();
    });
}

// A code that is not in the list gives index -1, which leaves the combo showing no selection
// instead of a wrong type.
void TfmReciboDeMercancia::mostrarTipoCF() {
    const int i = cmbTipoCF->findData(texto("TipoCF"));
    if (i != cmbTipoCF->currentIndex()) cmbTipoCF->setCurrentIndex(i);
}

// The NCF can be typed for types 00 and 01 only; for 11, or with no type at all, the box is
// disabled.
void TfmReciboDeMercancia::HabilitarNCF() {
    const QString tipo = texto("TipoCF");
    dxNCF->setEnabled(tipo == u"00" || tipo == u"01");
}

// Clears what the previous document left in this class once the base has reset its own part.
// cargarGuardado depends on that order: it starts a new document first and only then sets
// OrdenRecibida and guardado_.
void TfmReciboDeMercancia::nuevoRegistro() {
    TfmOrdenDeCompra::nuevoRegistro();
    OrdenRecibida = false;
    guardado_.reset();
    // A row under edit is dropped first, so that the loop below deals only with posted rows.
    if (dxLiquidacion->editando()) dxLiquidacion->cancelar();
    while (!dxLiquidacion->vacio()) {
        dxLiquidacion->primero();
        dxLiquidacion->borrar();
    }
    // The header is on the server from the start, under a work id of its own.
    const int id = filas_.nuevoDocumento(IdDocumento, QDateTime(fechaPorDefecto_, QTime(0, 0)));
    dxDatos->setValor(QStringLiteral("IdTransaccion"), id);
    // A default until a supplier is chosen: suplidorCargado replaces it with the supplier's own
    // type.
    dxDatos->setValor(QStringLiteral("TipoCF"), QStringLiteral("01"));
    // Undoes the lock that cargarGuardado puts on the supplier of a saved receipt.
    cmbContactoCodigo->setEnabled(true);
    txtContactoNombre->setEnabled(true);
}

// Overwrites the three fiscal fields of the header with the supplier's, including anything typed
// before the supplier was chosen. The NCF comes from the column prNCF.
void TfmReciboDeMercancia::suplidorCargado(const QSqlRecord &suplidor) {
    dxDatos->setValor(QStringLiteral("TipoCF"), suplidor.value(QStringLiteral("TipoCF")).toString());
    dxDatos->setValor(QStringLiteral("NCF"), suplidor.value(QStringLiteral("prNCF")).toString());
    dxDatos->setValor(QStringLiteral("TipoCG"), suplidor.value(QStringLiteral("TipoCG")).toString());
}

// Does nothing unless the header is being edited and there is at least one line. The open line is
// posted first because the loop below moves through the buffer; if it cannot be posted, the totals
// stay as they were.
void TfmReciboDeMercancia::CalcularTotales() {
    if (!dxDatos->editando() || (dxDetalle->vacio() && !dxDetalle->editando())) return;
    if (dxDetalle->editando() && !gridLineas->grabarLinea()) return;
    // Keeps its default value when ConLiquidacion is off, and also when a missing rate raises
    // ErrorTasa: the user is warned and the totals are still computed without the expenses.
    Dinero liquidacion;
    // Each expense at its group's rate: a loaded receipt's as stored while the group is as it was.
    if (tdm_.Sesion.ConLiquidacion) try {
            liquidacion = GrabacionDeRecibo(tdm_.Velmar(), tdm_.Sesion)
                              .totalDeGastos(filasDe(*dxLiquidacion), texto("IdMoneda"),
                                             dxDatos->valor(QStringLiteral("Tasa")).toDouble(), guardado_);
        } catch (const ErrorTasa &e) { Mensajes::advertencia(e.mensaje()); }
    // The loop moves the buffer's current row, so the user's position is remembered here and
    // restored after the amounts are written.
    const int actual = dxDetalle->actual();
    std::vector<precioDeCompra::LineaDeRecibo> lineas;
    for (int i = 0; i < dxDetalle->filasLeidas(); ++i) {
        dxDetalle->ir(i);
        // lineaActual reads the current row, which is why ir(i) has to come first.
        precioDeCompra::LineaDeRecibo r{lineaActual(),
                                        Dinero::desdeVariant(dxDetalle->valor(QStringLiteral("Factor")))};
        r.linea.Gastos = Dinero::desdeVariant(dxDetalle->valor(QStringLiteral("Gastos")));
        lineas.push_back(r);
    }
    const precioDeCompra::TotalesDeRecibo t = precioDeCompra::calcularTotalesDeRecibo(
        lineas, liquidacion, GrabacionDeRecibo::reglas(tdm_.Sesion), dxDatos->valor(QStringLiteral("Tasa")).toDouble(),
        Dinero::desdeVariant(dxDatos->valor(QStringLiteral("pctImpuesto"))),
        precioDeCompra::suplidorInternacional(texto("IdContactoTipo")), tdm_.Sesion.DecimalesEnValores);
    // One entry was pushed for each row in buffer order, so index i of the vector is still row i
    // of the buffer. Adding or skipping rows in the loop above would write amounts to the wrong
    // lines.
    for (int i = 0; i < int(lineas.size()); ++i)
        escribirImportes(i, lineas[size_t(i)].linea);
    if (actual >= 0 && actual < dxDetalle->filasLeidas()) dxDetalle->ir(actual);
    ponerTotales(t, t.TotalGastos);
}

// Rows are read by index through a const reference, so the buffer's current row does not move.
std::vector<TfmOrdenDeCompra::Fila> TfmReciboDeMercancia::filasDe(const ConjuntoDatos &d) const {
    std::vector<Fila> filas;
    for (int i = 0; i < d.filasLeidas(); ++i)
        filas.push_back(filaDe(d, i));
    return filas;
}

// Terms that are not cash pass without a question. For cash terms the amount owed to the supplier
// is asked for and the answer is stored in dxDatos, so a header copied before this call does not
// contain it. False means the user cancelled.
bool TfmReciboDeMercancia::ValidarPago() {
    if (!GrabacionDeRecibo(tdm_.Velmar(), tdm_.Sesion).terminoDeContado(texto("IdTermino"))) return true;
    // Only the two totals the header keeps are filled in; they must be up to date when this runs.
    precioDeCompra::TotalesDeRecibo t;
    t.TotalGeneral = Dinero::desdeVariant(dxDatos->valor(QStringLiteral("TotalGeneral")));
    t.TotalGastos = Dinero::desdeVariant(dxDatos->valor(QStringLiteral("TotalGastos")));
    const auto pago =
        pedirPago(texto("ContactoNombre"), precioDeCompra::montoDelSuplidor(t, GrabacionDeRecibo::reglas(tdm_.Sesion)));
    if (!pago) return false;
    dxDatos->setValor(QStringLiteral("MontoAPagar"), QVariant::fromValue(pago->MontoAPagar));
    dxDatos->setValor(QStringLiteral("ReferenciaDePago"), pago->ReferenciaDePago);
    // The form of payment and the bank replace the header's values only when the dialog gives one,
    // while the reference is written even if empty.
    if (!pago->FormaDePago.isEmpty()) dxDatos->setValor(QStringLiteral("FormaDePago"), pago->FormaDePago);
    if (!pago->Banco.isEmpty()) dxDatos->setValor(QStringLiteral("Banco"), pago->Banco);
    return true;
}

// Serves both the supplier's payment and those of the expense groups. An empty result means the
// dialog was not accepted, and both callers then abandon the save.
std::optional<PagoDeContado> TfmReciboDeMercancia::pedirPago(const QString &nombre, Dinero monto) {
    TfmDlgPagoDinamico d(tdm_, this);
    if (d.Mostrar(nombre, QString(), monto, monto) != QDialog::Accepted) return std::nullopt;
    const PagoDeMostrador pago = d.Pago();
    // Sound: the dialog's OK takes only an amount here.
    return PagoDeContado{leerImporte(pago.MontoAPagar).value_or(Dinero()), pago.ReferenciaDePago, pago.FormaDePago,
                         pago.Banco};
}

// Returns true only when the receipt has been saved. The checks and questions come before the
// write, so any refusal or cancelled dialog leaves the document open in the window.
bool TfmReciboDeMercancia::Grabar() {
    if (EnProceso() || !dxDatos->editando()) return false;
    if (dxDetalle->editando() && !gridLineas->grabarLinea()) return false;
    // The guard lives until the method returns, so it covers the dialogs and questions below as
    // well as the write.
    const auto guardia = control.procesar();
    // Has to come before the lines are read back: a row deleted from dxDetalle leaves the work
    // table through antesDeBorrar.
    QuitarLineasVacias();
    Fila cabecera = filaDeCabecera();
    // The lines as the work table holds them.
    QStringList nombres;
    for (const Campo &c : dxDetalle->campos())
        nombres << c.nombre;
    const std::vector<Fila> lineas = filas_.lineas(nombres);
    if (const auto rechazo = GrabacionDeRecibo::validar(cabecera, lineas, tdm_.Sesion)) {
        Mensajes::advertencia(*rechazo);
        return false;
    }
    // Serials are captured under the work id, so the check is made with that id and not with the
    // one of a saved receipt.
    if (const auto rechazo = LibroInventario(tdm_.Velmar(), tdm_.Sesion.IdCompania)
                                 .serialesDeMas(tdm_.Sesion.IdSucursal, IdTransaccionTemp())) {
        Mensajes::advertencia(*rechazo);
        return false;
    }
    if (!ValidarPago()) {
        cmbTermino->setFocus();
        return false;
    }
    // Read again because ValidarPago has just written the payment into dxDatos; the first copy
    // would save the receipt without it.
    cabecera = filaDeCabecera();
    GrabacionDeRecibo::Respuestas respuestas{OrdenRecibida, false, {}};
    // Every cash expense group is paid before anything is written: no dialog while the save runs.
    const std::vector<Fila> gastos = filasDe(*dxLiquidacion);
    // One entry is pushed for every group, an empty one when it is not cash, so that payments and
    // groups match by position. Groups due in 30, 0 and 15 days give three entries, and only the
    // second comes from the dialog.
    for (const GrupoDeGastos &g : GrabacionDeRecibo(tdm_.Velmar(), tdm_.Sesion).gruposDeGastos(gastos)) {
        PagoDeContado pago;
        if (g.DiasVencimiento == 0) {
            const auto respuesta = pedirPago(g.SuplidorNombre, g.Monto);
            if (!respuesta) return false;
            pago = *respuesta;
        }
        respuestas.pagosDeGastos.push_back(pago);
    }
    // Answering no does not stop the save; it only leaves cerrarOrden false.
    if (GrabacionDeRecibo::preguntarCierre(cabecera, OrdenRecibida))
        respuestas.cerrarOrden = Mensajes::confirmar(QStringLiteral("Desea marcar esta orden como recibida?"));
    // Filled inside the lambda because printing needs the id of the saved receipt, and the header
    // carries only the work id.
    int grabado = 0;
    // The request is taken and cleared in one step, so the local copy decides about printing
    // whatever happens to the member during the save.
    const bool imprimir = std::exchange(Imprimir, false);
    if (!grabarYEmpezarOtro(QStringLiteral("ReciboDeMercancia"), [&] {
            const auto g = GrabacionDeRecibo(tdm_.Velmar(), tdm_.Sesion)
                               .grabar(cabecera, lineas, gastos, IdTransaccionTemp(), filas_.idGuardado(), respuestas);
            grabado = g.IdTransaccion;
            if (g.rechazo.isEmpty()) return true;
            Mensajes::informacion(g.rechazo);
            return false;
        }))
        return false;
    // The receipt is saved whatever the print does: a failure only asks to see why.
    if (imprimir)
        if (const ResultadoSalida r = ImprimirDocumento(grabado, false); !r && !r.cancelado)
            preguntarImpresionFallida(r.mensaje);
    return true;
}

// The print object is created on first use and then reused, so elegir must run before every print
// or the previous receipt's choice would remain. The question about customer information is asked
// even when avisar is false.
ResultadoSalida TfmReciboDeMercancia::ImprimirDocumento(int IdTransaccion, bool avisar) {
    if (!impresion_) impresion_ = std::make_unique<ImpresionDeReciboDeMercancia>(tdm_.Velmar(), tdm_.Sesion);
    const bool porCliente =
        Mensajes::preguntar(TipoMensaje::Informacion, QStringLiteral("Imprimir documento con información del cliente."),
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    impresion_->elegir(IdTransaccion, porCliente);
    SalidaDeDocumento salida(tdm_, *impresion_, QStringLiteral("fmReciboDeMercancia"), salidaDePrueba);
    salida.titulo = windowTitle();
    return salida.Imprimir(IdDocumento, IdTransaccion, windowTitle(), avisar);
}

// With lines in the window the document is saved and then printed by Grabar; with none, a saved
// receipt is searched for and printed again.
void TfmReciboDeMercancia::sbImprimirClick() {
    TfmDatosTrn::sbImprimirClick();
    if (EnProceso()) return;
    if (!dxDetalle->vacio() || dxDetalle->editando()) {
        // Needs a name although it is not used again: an unnamed temporary would be destroyed at
        // the semicolon, before Grabar reads the flag.
        const auto imprimir = mientras(Imprimir, true);
        Grabar();
        return;
    }
    PeticionBusqueda peticion;
    peticion.Tipo = BuscadorDocumentos::Tipo::Transacciones;
    peticion.IdDocumento = IdDocumento;
    if (const auto hallado = BuscarDocumentoGuardado(peticion)) ImprimirDocumento(hallado->ID);
}

// Prints the label of the current line's product. The label depends on no receipt, hence the 0
// given as transaction id.
ResultadoSalida TfmReciboDeMercancia::sbEtiquetaClick() {
    if (EnProceso() || dxDetalle->vacio()) return ResultadoSalida::cancelacion();
    if (!etiqueta_) etiqueta_ = std::make_unique<EtiquetaDeProducto>(tdm_.Velmar(), tdm_.Sesion);
    etiqueta_->IdProducto = dxDetalle->valor(QStringLiteral("IdProducto")).toString();
    SalidaDeDocumento salida(tdm_, *etiqueta_, QStringLiteral("fmReciboDeMercancia"), salidaDePrueba);
    salida.titulo = windowTitle();
    return salida.Imprimir(EtiquetaDeProducto::IdDocumento, 0, windowTitle());
}

// Gives a copy of the header, so later changes to dxDatos do not show in it.
TfmOrdenDeCompra::Fila TfmReciboDeMercancia::filaDeCabecera() const {
    Fila f;
    for (const Campo &c : dxDatos->campos())
        f.insert(c.nombre, dxDatos->valor(c.nombre));
    return f;
}

// Imports an order into a new receipt. A document that is not new is refused, and lines already
// entered are discarded only after the user agrees, because the import appends to the buffer.
void TfmReciboDeMercancia::sbOrdenClick() {
    if (EnProceso()) return;
    if (!Nuevo()) {
        Mensajes::advertencia(QStringLiteral("Para importar un Orden debe realizarse en una nueva transacción."));
        return;
    }
    if (!dxDetalle->vacio() || dxDetalle->editando()) {
        if (!Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return;
        NuevoDocumento();
    }
    PeticionBusqueda peticion;
    peticion.Tipo = BuscadorDocumentos::Tipo::Ordenes;
    peticion.IdDocumento = IdDocumentoOrden;
    peticion.Texto = BuscadorDocumentos::RecMerc;
    const std::optional<DocumentoHallado> hallado = BuscarDocumentoGuardado(peticion);
    if (!hallado) return;
    // Three outcomes are possible: nothing, which ends quietly; a text, which is the reason the
    // order is refused; or the id of the order to load.
    const auto orden = GrabacionDeRecibo(tdm_.Velmar(), tdm_.Sesion).buscarOrden(QString::number(hallado->Numero));
    if (!orden) return;
    if (const QString *rechazo = std::get_if<QString>(&*orden)) {
        Mensajes::informacion(*rechazo);
        return;
    }
    CargarDocumento(std::get<int>(*orden), IdDocumentoOrden);
}

// Any document type other than IdDocumentoOrden is treated as a saved receipt. The order branch
// fills the document already open and keeps its work id, whereas cargarGuardado starts a new one.
void TfmReciboDeMercancia::CargarDocumento(int IdTransaccion, int IdDocumentoACargar) {
    if (IdDocumentoACargar != IdDocumentoOrden) return cargarGuardado(IdTransaccion);
    const auto orden = GrabacionDeRecibo(tdm_.Velmar(), tdm_.Sesion).importarOrden(IdTransaccion);
    if (!orden) return;
    OrdenRecibida = orden->recibida;
    ponerFila(*dxDatos, orden->cabecera);
    for (const Fila &l : orden->lineas) {
        dxDetalle->agregar();
        ponerFila(*dxDetalle, l);
        // Set after ponerFila, so that it replaces any id the order's line brought, and before
        // grabar, whose hook writes the line to the work table under this number. With
        // ultimaLinea_ at 0, three order lines become 1, 2 and 3.
        dxDetalle->setValor(perfil_.campoLinea, ++ultimaLinea_);
        dxDetalle->grabar();
    }
    // The order's rate stays: the totals are recomputed without reading today's.
    CalcularTotales();
    focusNextChild();
}

void TfmReciboDeMercancia::cargarGuardado(int IdTransaccion) {
    // Its rows copied under a fresh work id of this window, then into the buffers.
    NuevoDocumento();
    // Two ids are in play from here on: trabajo names the copied rows, while IdTransaccion and
    // filas_.idGuardado() refer to the saved receipt.
    const int trabajo = filas_.cargarDocumento(IdDocumento, IdTransaccion);
    db::Conexion &cx = tdm_.Velmar();
    const db::Parametros p{{"c", tdm_.Sesion.IdCompania}, {"s", tdm_.Sesion.IdSucursal}, {"t", trabajo}};
    const auto h = cx.primeraFila(QStringLiteral("SELECT * FROM TransaccionesTemp WHERE IdCompania = :c AND "
                                                 "IdSucursal = :s AND IdTransaccion = :t"),
                                  p);
    // The buffers have not been touched yet, so the window is left with the new document
    // NuevoDocumento prepared.
    if (!h || !filas_.idGuardado()) return;
    Fila cabecera;
    // These pairs map a table column to a header field of another name; the list after it holds
    // those whose name is the same on both sides.
    for (const auto &[columna, campo] : GrabacionDeOrden::columnasComunes())
        cabecera.insert(QLatin1String(campo), h->value(QLatin1String(columna)));
    for (const char *c : {"Numero", "strNumero", "TipoCF", "NCF", "TipoCG", "IdSucursalLink", "IdDocumentoLink",
                          "IdTransaccionLink", "TotalGastos"})
        cabecera.insert(QLatin1String(c), h->value(QLatin1String(c)));
    // The header must carry the work id, since the lines posted below and the serials belong to
    // that id.
    cabecera.insert(QStringLiteral("IdTransaccion"), trabajo);
    // Keeps the currency the receipt was saved with. CalcularTotales passes it to totalDeGastos,
    // so it has to be set before the call at the end.
    guardado_ =
        GrabacionDeRecibo::ReciboGuardado{*filas_.idGuardado(), h->value(QStringLiteral("IdMoneda")).toString()};
    ponerFila(*dxDatos, cabecera);
    // True only when the receipt is linked to an order and that order has a RecibidoEn value.
    // Without a link the first test is false and the query does not run.
    OrdenRecibida = !cabecera.value(QStringLiteral("IdTransaccionLink")).isNull() &&
                    !cx.valor(QStringLiteral("SELECT RecibidoEn FROM Ordenes WHERE IdCompania = :c AND IdSucursal = :s "
                                             "AND IdDocumento = 11 AND IdOrden = :o"),
                              {{"c", tdm_.Sesion.IdCompania},
                               {"s", cabecera.value(QStringLiteral("IdSucursalLink"))},
                               {"o", cabecera.value(QStringLiteral("IdTransaccionLink"))}})
                         .isNull();
    // The buffer's fields by name, whatever case the server gives the columns.
    const auto porFila = [](const ConjuntoDatos &d, const QSqlQuery &q) {
        // Columns with no matching field are dropped, and fields with no matching column are left
        // out of the row.
        Fila f;
        const QSqlRecord r = q.record();
        for (const Campo &c : d.campos())
            if (r.indexOf(c.nombre) >= 0) f.insert(c.nombre, r.value(c.nombre));
        return f;
    };
    // Read whole first: posting a line may query the connection, which must not cut the read short.
    std::vector<Fila> filas;
    cx.recorrer(QStringLiteral("SELECT * FROM TransaccionesDetalleTemp WHERE IdCompania = :c AND IdSucursal = :s AND "
                               "IdTransaccion = :t ORDER BY IdTransaccionDetalle"),
                p, [&](const QSqlQuery &q) { filas.push_back(porFila(*dxDetalle, q)); });
    for (const Fila &f : filas) {
        dxDetalle->agregar();
        ponerFila(*dxDetalle, f);
        // The line keeps its id: it is already in the work table.
        ultimaLinea_ = std::max(ultimaLinea_, dxDetalle->valor(perfil_.campoLinea).toInt());
        dxDetalle->grabar();
    }
    std::vector<Fila> gastos;
    // Expenses are read straight from the permanent table, so the saved id is used here and not
    // the work id.
    cx.recorrer(
        QStringLiteral("SELECT * FROM Liquidacion WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = 9 "
                       "AND IdTransaccion = :g ORDER BY IdLiquidacion"),
        {{"c", tdm_.Sesion.IdCompania}, {"s", tdm_.Sesion.IdSucursal}, {"g", IdTransaccion}},
        [&](const QSqlQuery &q) { gastos.push_back(porFila(*dxLiquidacion, q)); });
    for (const Fila &f : gastos) {
        dxLiquidacion->agregar();
        ponerFila(*dxLiquidacion, f);
        dxLiquidacion->grabar();
    }
    // The supplier of a saved receipt cannot be changed; nuevoRegistro enables both controls
    // again.
    cmbContactoCodigo->setEnabled(false);
    txtContactoNombre->setEnabled(false);
    // Comes last because it needs the lines, the expenses and guardado_ all in place.
    CalcularTotales();
}

// The dialog works directly on dxLiquidacion, so the totals are recomputed however it was closed.
// The function passed to it fills in the defaults of a new expense row.
void TfmReciboDeMercancia::spLiquidacionClick() {
    const QString moneda = texto("IdMoneda"), termino = texto("IdTermino");
    TfmDlgLiquidacion d(
        tdm_, *dxLiquidacion,
        [this] {
            // One past the last expense in the buffer: a row the dialog added and dropped untouched
            // leaves its number to the next.
            const int id = dxLiquidacion->indiceCampo(QStringLiteral("IdLiquidacion"));
            // Expenses numbered 1, 2 and 4 give 5 to the next one, and an empty buffer gives 1.
            // Gaps are not reused.
            int ultimoIdLiquidacion = 0;
            for (int i = 0; i < dxLiquidacion->filasLeidas(); ++i)
                ultimoIdLiquidacion = std::max(ultimoIdLiquidacion, dxLiquidacion->valorFila(i, id).toInt());
            const std::pair<const char *, QVariant> valores[] = {{"IdLiquidacion", ultimoIdLiquidacion + 1},
                                                                 {"IdCompania", tdm_.Sesion.IdCompania},
                                                                 {"IdSucursal", tdm_.Sesion.IdSucursal},
                                                                 {"IdTransaccion", IdTransaccionTemp()},
                                                                 {"IdDocumento", IdDocumento},
                                                                 {"Cantidad", QVariant::fromValue(Dinero(1))},
                                                                 {"Valor", QVariant::fromValue(Dinero())},
                                                                 {"Total", QVariant::fromValue(Dinero())}};
            for (const auto &[campo, valor] : valores)
                dxLiquidacion->setValor(QLatin1String(campo), valor);
        },
        moneda, termino, this);
    d.Mostrar();
    CalcularTotales();
}

// Shared by modifying and voiding: picks the rights that go with the operation, lets the user
// choose a saved receipt and checks that its state allows the action. Callers must stop on an
// empty result.
std::optional<DocumentoParaAccion> TfmReciboDeMercancia::buscarGuardado(Operacion operacion) {
    if (EnProceso()) return std::nullopt;
    const TfmMain *m = TfmMain::instance();
    const QString derechos = !m ? QString() : operacion == Operacion::Anular ? m->bCompras : m->eCompras;
    PeticionBusqueda peticion;
    peticion.Tipo = BuscadorDocumentos::Tipo::Transacciones;
    peticion.IdDocumento = IdDocumento;
    const std::optional<DocumentoHallado> hallado = BuscarParaAccion(
        derechos, GrabacionDeRecibo::PosicionDerechos, !dxDetalle->vacio() || dxDetalle->editando(),
        [this] { NuevoDocumento(); }, peticion);
    if (!hallado) return std::nullopt;
    return EstadoDeDocumento(tdm_.Velmar(), TablaConEstado::transacciones())
        .paraAccion(operacion, {tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal, IdDocumento, hallado->ID});
}

// The receipt is loaded before the base handler runs, so that handler finds the document already
// in the buffers.
void TfmReciboDeMercancia::sbModificarClick() {
    const auto id = buscarGuardado(Operacion::Modificar);
    if (!id) return;
    CargarDocumento(id->id, IdDocumento);
    TfmDatosTrn::sbModificarClick();
}

void TfmReciboDeMercancia::sbAnularClick() {
    const auto id = buscarGuardado(Operacion::Anular);
    if (!id || !Mensajes::confirmar(QStringLiteral("Seguro desea anular este documento?"))) return;
    tdm_.Pantalla = QStringLiteral("ReciboDeMercancia");
    tdm_.Actividad = QStringLiteral("Anulando");
    try {
        // Its scope is the try block, so the guard is released before the base handler at the end
        // runs.
        const auto guardia = control.procesar();
        // The mark obtained when the receipt was looked up goes along with its id. A refusal
        // returns at once and skips the base handler, whereas an exception goes on to it.
        if (const auto rechazo = GrabacionDeRecibo(tdm_.Velmar(), tdm_.Sesion).anular(id->id, id->marca)) {
            Mensajes::informacion(*rechazo);
            return;
        }
    } catch (const std::exception &e) {
        // Rolled back already: the question, and the error when asked for; the window then goes on
        // as after a void.
        FalloDelProceso(e);
    }
    TfmDatosTrn::sbAnularClick();
}

// The open line is posted before the dialog appears, so the values shown are those of a posted
// line and a line that cannot be posted stops here.
void TfmReciboDeMercancia::sbLoteClick() {
    if (EnProceso() || (dxDetalle->vacio() && !dxDetalle->editando())) return;
    if (dxDetalle->editando() && !gridLineas->grabarLinea()) return;
    const auto valor = [this](const char *campo) { return dxDetalle->valor(QLatin1String(campo)); };
    TfmDlgLote d(tdm_, this);
    if (d.Mostrar(valor("IdProducto").toString(), valor("ProductoNombre").toString(), valor("LoteNumero").toString(),
                  valor("LoteFecha").toDate(), valor("LoteVencimiento").toDate()) != QDialog::Accepted)
        return;
    // The line was posted above, so it has to be put back into edit before its fields are set;
    // grabarLinea then posts it and the hook takes the lot to the work table.
    dxDetalle->editar();
    dxDetalle->setValor(QStringLiteral("LoteNumero"), d.txtNumero->text());
    // An empty date box keeps the date the line had.
    if (const auto f = d.FechaLote()) dxDetalle->setValor(QStringLiteral("LoteFecha"), QDateTime(*f, {}));
    if (const auto f = d.FechaVencimiento()) dxDetalle->setValor(QStringLiteral("LoteVencimiento"), QDateTime(*f, {}));
    gridLineas->grabarLinea();
}

// Applies only to a line whose product has ConSerial set; for others it returns without a message.
void TfmReciboDeMercancia::sbSerialClick() {
    if (EnProceso() || (dxDetalle->vacio() && !dxDetalle->editando())) return;
    if (dxDetalle->editando() && !gridLineas->grabarLinea()) return;
    if (!dxDetalle->valor(QStringLiteral("ConSerial")).toBool()) return;
    // Captured into the work rows of this document; the save copies them.
    TfmDlgSeriales d(tdm_, this);
    // The quantity is cut to a whole number, so a line of 2.5 units is passed as 2.
    d.Mostrar(1, tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal, IdTransaccionTemp(), IdDocumento,
              dxDetalle->valor(QStringLiteral("IdProducto")).toString(),
              dxDetalle->valor(QStringLiteral("ProductoNombre")).toString(),
              int(Dinero::desdeVariant(dxDetalle->valor(QStringLiteral("Cantidad"))).aDouble()), filas_.idGuardado());
    dxDetalle->editar();
    // The list of serials replaces whatever comment the line had.
    dxDetalle->setValor(QStringLiteral("Comentario"), d.ListaDeSeriales());
    gridLineas->grabarLinea();
}

void TfmReciboDeMercancia::sbFactorClick() {
    ponerEnCadaLinea(QStringLiteral("Factor"), *ceFactor, QStringLiteral("Factor"));
}

void TfmReciboDeMercancia::dxImprimirPorLoteClick() {
    if (EnProceso()) return;
    AbrirImpresionPorLote(this, IdDocumento);
}

} // namespace velmar
