/*
 * Runs the window for inventory adjustments, where a policy decides whether the document is an
 * entry or an exit. It reuses the purchase order window through a profile and hides what does not
 * apply. The document being edited has a work id held by filas_, and a saved document is loaded by
 * way of work rows under that id. The exit keeps its lines in the server's work table, also when a
 * physical count is imported, while the entry holds them in the window until saving. Saving and
 * voiding are handed to GrabacionDeAjuste, whose refusals are shown to the clerk.
 */
#include "TfmAjuste.h"
#include "LimiteDeCaracteres.h"
#include "RejillaDeDocumento.h"
#include "TfmAjusteDeSalida.h"

#include "CajaCodigo.h"
#include "CajaFecha.h"
#include "CajaNumero.h"
#include "ComboConsulta.h"
#include "ConteoFisico.h"
#include "GrillaLineas.h"
#include "ImpresionDeAjuste.h"
#include "ImpresionPorLote.h"
#include "Mensajes.h"
#include "PrecioDeCompra.h"
#include "RechazoEnLaGrabacion.h"
#include "SalidaDeDocumento.h"
#include "TDM.h"
#include "TfmDlgSeriales.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>

namespace velmar {

namespace {

// The work document's key, shared by the queries on the Temp tables; whoever uses it must bind :c,
// :s, :d and :t, with the work id as :t and not the saved document's id.
const QString delTrabajo = QStringLiteral("IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND "
                                          "IdTransaccion = :t");

} // namespace

// Takes the policy as an argument because the base window is built from this profile before
// politica_ is initialised. Entry and exit differ here in IdDocumento, the window number, the
// texts and the table of the lines; the rest is shared.
TfmOrdenDeCompra::PerfilDeCompra TfmAjuste::perfil(const PoliticaDeAjuste &politica) {
    const bool entrada = politica.entra;
    PerfilDeCompra p;
    p.IdDocumento = politica.IdDocumento;
    p.IdVentana = entrada ? 306 : 307;
    p.nombre = entrada ? QStringLiteral("TfmAjusteDeEntrada") : QStringLiteral("TfmAjusteDeSalida");
    p.caption = entrada ? QStringLiteral("Ajuste de Entrada") : QStringLiteral("Ajuste de Salida");
    p.titulo = entrada ? QStringLiteral("AJUSTE DE ENTRADA") : QStringLiteral("AJUSTE DE SALIDA");
    p.campoLinea = QStringLiteral("IdTransaccionDetalle");
    p.cabeceraExtra = {Campo(QStringLiteral("IdTransaccion"), Campo::Tipo::Entero)};
    // The work row's full key, so that a line of the exit is found on the server.
    for (const char *n : {"IdCompania", "IdSucursal", "IdDocumento", "IdTransaccion"})
        p.lineasExtra.emplace_back(QLatin1String(n), Campo::Tipo::Entero, QString(), true);
    p.columnas = {"IdProducto", "ProductoNombre", "IdAlmacen", "Cantidad", "IdProductoUnidad", "Valor", "Total"};
    p.titulos.insert(QStringLiteral("ProductoNombre"), QStringLiteral("Nombre"));
    p.precioDelProducto = QStringLiteral("CostoUltimo");
    p.campoPrecio = QStringLiteral("Valor");
    p.precioEnMonedaBase = true;
    // A new line's warehouse is always the session's.
    p.almacenElegidoSigue = false;
    // Naming this table puts the exit's lines on the server while they are typed; the entry leaves
    // it unset and its lines stay in the window.
    if (!entrada) p.tablaLineas = QStringLiteral("TransaccionesDetalleTemp");
    p.tipoGuardado = BuscadorDocumentos::Tipo::Transacciones;
    p.tablaGuardada = &TablaConEstado::transacciones();
    p.posicionDerechos = GrabacionDeAjuste::PosicionDerechos;
    p.sumasDelPie = {{QStringLiteral("Cantidad"), QStringLiteral("#,##0")},
                     {QStringLiteral("Valor"), QStringLiteral("#,##0.00")},
                     {QStringLiteral("Total"), QStringLiteral("#,##0.00")}};
    return p;
}

TfmAjuste::TfmAjuste(TDM &tdm, const PoliticaDeAjuste &politica, QWidget *padre)
    : TfmAjuste(tdm, politica, perfil(politica), false, padre) {}

TfmAjuste::TfmAjuste(TDM &tdm, const PoliticaDeAjuste &politica, const PerfilDeCompra &perfil, bool conSuplidor,
                     QWidget *padre)
    : TfmOrdenDeCompra(tdm, perfil, padre), politica_(politica), filas_(tdm.Velmar(), tdm.Sesion) {
    rejilla_->agregarDesde(QStringLiteral("Valor"));
    // A count's surplus leaves the exit as a negative quantity, which the clerk may retype.
    rejilla_->cantidadNegativa = politica_.cantidadNegativa;
    PonerEnBarra(dxImprimirPorLote);
    conectarBoton(sbSerial, [this] { sbSerialClick(); });
    gridLineas->modelo().soloLectura.remove(dxDetalle->indiceCampo(QStringLiteral("Valor")));
    // What only the purchase order has: shipping, its other dates and the customer; the adjustments
    // neither have a supplier, terms, tax or discounts.
    std::vector<QWidget *> ocultos{sbEnviarA,      sbEmbarcador,        cmbFormaDeEnvio,
                                   dxFechaFactura, dxFechaComprometida, sbCambioCliente};
    if (!conSuplidor)
        ocultos.insert(ocultos.end(),
                       {cmbContactoCodigo, txtContactoNombre, sbCambioSuplidor, pcSuplidor, cmbTermino, dxPctImpuesto,
                        txtDescuento, sbDescuento, lblSubTotal, lblTotalDescuento, lblTotalImpuesto});
    for (QWidget *w : ocultos) {
        w->setVisible(false);
        // A label is found through its buddy, so a hidden box does not leave its caption behind.
        for (QLabel *l : findChildren<QLabel *>())
            if (l->buddy() == w) l->setVisible(false);
    }
    if (!politica_.entra)
        for (QLabel *l : findChildren<QLabel *>())
            if (l->buddy() == dxComentario) l->setText(QStringLiteral("Nota:"));
    limitarCaracteres(dxReferencia, 20);
}

// These values must agree with the filter in leerLineasDeTrabajo: a line stored under another key,
// such as the saved document's id, would not be read back.
std::vector<std::pair<QString, QVariant>> TfmAjuste::claveDeLinea() const {
    return {{QStringLiteral("IdCompania"), tdm_.Sesion.IdCompania},
            {QStringLiteral("IdSucursal"), tdm_.Sesion.IdSucursal},
            {QStringLiteral("IdDocumento"), politica_.IdDocumento},
            {QStringLiteral("IdTransaccion"), filas_.idTrabajo()}};
}

TfmAjuste::~TfmAjuste() {
    // An exception leaving a destructor would end the program, so a failed delete is dropped here.
    try {
        filas_.borrar();
    } catch (const std::exception &) {
        // The connection went first: the rows are the next start's to clear.
    }
}

void TfmAjuste::leerLineasDeTrabajo() {
    dxDetalle->cerrar();
    dxDetalle->setFiltro(delTrabajo, {{"c", tdm_.Sesion.IdCompania},
                                      {"s", tdm_.Sesion.IdSucursal},
                                      {"d", politica_.IdDocumento},
                                      {"t", filas_.idTrabajo()}});
    dxDetalle->setOrden(perfil_.campoLinea, false);
    dxDetalle->abrir();
}

// The work id comes first because the lines' filter needs it. The header's values are set after
// the base method has started the new record, so that they belong to that record and not to the
// one being left.
void TfmAjuste::nuevoRegistro() {
    // The header's work row under a fresh id, which a new document keeps as its own.
    const int id = filas_.nuevoDocumento(politica_.IdDocumento, QDateTime(fechaPorDefecto_, QTime(0, 0)));
    if (lineasEnTrabajo()) leerLineasDeTrabajo();
    TfmOrdenDeCompra::nuevoRegistro();
    dxDatos->setValor(QStringLiteral("IdTransaccion"), id);
    dxDatos->setValor(QStringLiteral("pctImpuesto"), QVariant::fromValue(Dinero()));
}

// The flag is lowered for a new exit, so whoever wants a count imported must raise it after this
// call and before CargarConteoFisico.
void TfmAjusteDeSalida::nuevoRegistro() {
    ImportarConteo = false;
    TfmAjuste::nuevoRegistro();
}

// Recomputes the amounts line by line and then the totals. It does nothing unless the header is
// being edited, and stops when the line being typed is not accepted. If the server's sum fails,
// the clerk is told and ponerTotales is not reached.
void TfmAjuste::CalcularTotales() {
    if (!dxDatos->editando()) return;
    if (dxDetalle->editando() && !gridLineas->grabarLinea()) return;
    // Every work row is recomputed, also those the grid has not read yet.
    while (dxDetalle->leerPagina()) {}
    // The loop moves the buffer's current row, so the clerk's row is remembered and restored when
    // it still exists.
    const int actual = dxDetalle->actual();
    std::vector<precioDeCompra::LineaDeCompra> calculadas;
    for (int i = 0; i < dxDetalle->filasLeidas(); ++i) {
        dxDetalle->ir(i);
        calculadas.push_back(importesDeLinea());
        escribirImportes(i, calculadas.back());
    }
    if (actual >= 0 && actual < dxDetalle->filasLeidas()) dxDetalle->ir(actual);
    precioDeCompra::TotalesDeCompra t = precioDeCompra::sumar(calculadas);
    if (lineasEnTrabajo()) try {
            // Every work row counts, also those the grid has not read yet.
            t.TotalGeneral = Dinero::desdeVariant(tdm_.Velmar().valor(
                QStringLiteral("SELECT COALESCE(SUM(Total), 0) FROM TransaccionesDetalleTemp WHERE %1").arg(delTrabajo),
                {{"c", tdm_.Sesion.IdCompania},
                 {"s", tdm_.Sesion.IdSucursal},
                 {"d", politica_.IdDocumento},
                 {"t", filas_.idTrabajo()}}));
        } catch (const std::exception &) {
            Mensajes::informacion(QStringLiteral("No fue posible sumar los totales"));
            return;
        }
    ponerTotales(t, Dinero());
}

precioDeCompra::LineaDeCompra TfmAjuste::importesDeLinea() const {
    precioDeCompra::LineaDeCompra l;
    l.FOB = Dinero::desdeVariant(dxDetalle->valor(QStringLiteral("Valor")));
    l.Cantidad = Dinero::desdeVariant(dxDetalle->valor(QStringLiteral("Cantidad")));
    return precioDeCompra::calcular(l, Dinero(), false, 4);
}

// Reads the remaining pages first; otherwise a long document would be saved with just the rows the
// grid had read so far.
std::vector<TfmOrdenDeCompra::Fila> TfmAjuste::lineas() {
    while (dxDetalle->leerPagina()) {}
    std::vector<Fila> r;
    for (int i = 0; i < dxDetalle->filasLeidas(); ++i)
        r.push_back(filaDe(*dxDetalle, i));
    return r;
}

// A refusal or an unaccepted line returns false. After a successful save a printing error does not
// change the result: the document stays saved and the clerk may ask to see the error.
bool TfmAjuste::Grabar() {
    // The print request is read and cleared before any return, so a save refused now does not make
    // a later plain save print.
    const bool imprimir = std::exchange(imprimirAlGrabar_, false);
    if (EnProceso() || !dxDatos->editando()) return false;
    if (dxDetalle->editando() && !gridLineas->grabarLinea()) return false;
    const auto guardia = control.procesar();
    QuitarLineasVacias();
    Fila cabecera;
    for (const Campo &c : dxDatos->campos())
        cabecera.insert(c.nombre, dxDatos->valor(c.nombre));
    // Lines kept as work rows are written from there, never read into the window.
    const bool enTrabajo = lineasEnTrabajo() && !politica_.entra;
    const std::vector<Fila> todas = enTrabajo ? std::vector<Fila>() : lineas();
    if (!enTrabajo)
        if (const auto conProducto = GrabacionDeAjuste::quitarLineasVacias(todas);
            const auto *aviso = std::get_if<QString>(&conProducto)) {
            Mensajes::advertencia(*aviso);
            return false;
        }
    // A modified document keeps its saved id; a new one is saved under its work id. Both values
    // are read before saving, so the print below asks for the id that was saved, whatever filas_
    // holds by then.
    const int id = filas_.idGuardado().value_or(filas_.idTrabajo());
    const bool modificado = filas_.idGuardado().has_value();
    const bool grabado = grabarYEmpezarOtro(QString::fromUtf8(politica_.nombre), [&] {
        GrabacionDeAjuste grabacion(tdm_.Velmar(), tdm_.Sesion, politica_);
        const auto r = enTrabajo ? grabacion.grabarTrabajo(cabecera, id, modificado, filas_.idTrabajo())
                                 : grabacion.grabar(cabecera, todas, id, modificado, filas_.idTrabajo());
        if (const auto *estado = std::get_if<RechazoDeEstado>(&r)) {
            estado->mostrar();
            return false;
        }
        if (const auto *aviso = std::get_if<QString>(&r)) {
            Mensajes::advertencia(*aviso);
            return false;
        }
        return true;
    });
    if (grabado && imprimir) try {
            ImprimirDocumento(id);
        } catch (const std::exception &e) {
            if (Mensajes::confirmar(QStringLiteral("No fue posible imprimir este documento,\r\npero el mismo fue "
                                                   "aplicado satisfactoriamente!. Ver error?")))
                Mensajes::advertencia(QString::fromStdString(e.what()));
        }
    return grabado;
}

// The window starts a new document before the load. When filas_ reports no saved id afterwards,
// nothing is read and the window stays on the new document.
void TfmAjuste::CargarDocumento(int IdTransaccion) {
    NuevoDocumento();
    filas_.cargarDocumento(politica_.IdDocumento, IdTransaccion);
    if (!filas_.idGuardado()) return;
    leerTrabajo(IdTransaccion);
}

void TfmAjuste::leerTrabajo(int IdTransaccion) {
    const int trabajo = filas_.idTrabajo();
    db::Conexion &cx = tdm_.Velmar();
    const db::Parametros p{
        {"c", tdm_.Sesion.IdCompania}, {"s", tdm_.Sesion.IdSucursal}, {"d", politica_.IdDocumento}, {"t", trabajo}};
    // TasaL is read with Tasa: the source's dollar rate shown and stored as 1 would convert nothing.
    const auto h = cx.primeraFila(QStringLiteral("SELECT Fecha, Numero, strNumero, IdMoneda, Tasa, TasaL, IdContacto, "
                                                 "ContactoNombre, Referencia, Comentario, TotalGeneral, IdTermino, "
                                                 "IdVendedor, pctImpuesto, TotalDescuento, TotalImpuesto, "
                                                 "IdSucursalLink, IdDocumentoLink, IdTransaccionLink FROM "
                                                 "TransaccionesTemp WHERE %1")
                                      .arg(delTrabajo),
                                  p);
    if (!h) return;
    Fila cabecera;
    for (int i = 0; i < h->count(); ++i)
        cabecera.insert(h->fieldName(i), h->value(i));
    // The server may give the columns in its own case: the buffer's names are taken from its fields.
    Fila porCampo;
    for (const Campo &c : dxDatos->campos())
        for (auto it = cabecera.cbegin(); it != cabecera.cend(); ++it)
            if (it.key().compare(c.nombre, Qt::CaseInsensitive) == 0) porCampo.insert(c.nombre, it.value());
    // The query leaves this field out, and the work id must not take its place: the header carries
    // the id of the saved document.
    porCampo.insert(QStringLiteral("IdTransaccion"), IdTransaccion);
    ponerFila(*dxDatos, porCampo);
    ultimaLinea_ = cx.valor(QStringLiteral("SELECT COALESCE(MAX(IdTransaccionDetalle), 0) FROM "
                                           "TransaccionesDetalleTemp WHERE %1")
                                .arg(delTrabajo),
                            p)
                       .toInt();
    if (lineasEnTrabajo()) {
        leerLineasDeTrabajo();
    } else {
        cx.recorrer(QStringLiteral("SELECT * FROM TransaccionesDetalleTemp WHERE %1 ORDER BY IdTransaccionDetalle")
                        .arg(delTrabajo),
                    p, [this](const QSqlQuery &q) {
                        const QSqlRecord r = q.record();
                        Fila f;
                        for (const Campo &c : dxDetalle->campos())
                            if (r.indexOf(c.nombre) >= 0) f.insert(c.nombre, r.value(c.nombre));
                        dxDetalle->agregar();
                        ponerFila(*dxDetalle, f);
                        dxDetalle->grabar();
                    });
    }
    CalcularTotales();
}

// The base action runs once the load is confirmed by a saved id; a cancelled search or a failed
// load ends before it.
void TfmAjuste::sbModificarClick() {
    const auto id = buscarGuardada(Operacion::Modificar);
    if (!id) return;
    CargarDocumento(id->id);
    if (!filas_.idGuardado()) return;
    TfmDatosTrn::sbModificarClick();
}

// A refused void shows its reason and gives false, and so do both kinds of exception, so the
// caller can go on after true alone.
bool TfmAjuste::AnularDocumento(int IdTransaccion, const std::optional<QString> &marca) {
    tdm_.Pantalla = QString::fromUtf8(politica_.nombre);
    tdm_.Actividad = QStringLiteral("Anulando");
    const auto guardia = control.procesar();
    try {
        const auto rechazo = GrabacionDeAjuste(tdm_.Velmar(), tdm_.Sesion, politica_).anular(IdTransaccion, marca);
        if (rechazo) rechazo->mostrar();
        return !rechazo;
    } catch (const RechazoEnLaGrabacion &e) {
        // A serial moved on by another document since; rolled back already.
        Mensajes::advertencia(e.mensaje());
    } catch (const std::exception &e) { FalloDelProceso(e); }
    return false;
}

// The mark passed on is the one the search returned, not one read after the clerk confirms.
void TfmAjuste::sbAnularClick() {
    const auto id = buscarGuardada(Operacion::Anular);
    if (!id || !Mensajes::confirmar(QStringLiteral("Seguro desea anular este documento?"))) return;
    if (AnularDocumento(id->id, id->marca)) TfmDatosTrn::sbAnularClick();
}

// Serves two cases: with lines in the window it saves them and lets Grabar print; with none it
// asks for a saved document and prints that. Empty lines are removed first, so that a blank row
// alone does not count as a document.
void TfmAjuste::sbImprimirClick() {
    if (EnProceso()) return;
    QuitarLineasVacias();
    if (!dxDetalle->vacio()) {
        imprimirAlGrabar_ = true;
        Grabar();
        return;
    }
    PeticionBusqueda peticion;
    peticion.IdDocumento = politica_.IdDocumento;
    if (const auto hallado = BuscarDocumentoGuardado(peticion)) ImprimirDocumento(hallado->ID);
    TfmDatosTrn::sbImprimirClick();
}

// The mode goes to the serials dialog: 1 for an entry, 2 for an exit, and 0 for an exit of a
// company that reserves stock, where sbSerialClick opens no dialog.
int TfmAjuste::modoDeSeriales() const {
    if (politica_.entra) return 1;
    return tdm_.Sesion.ConReservaEnInventario ? 0 : 2;
}

void TfmAjuste::sbSerialClick() {
    const int modo = modoDeSeriales();
    if (modo == 0 || (dxDetalle->vacio() && !dxDetalle->editando()) ||
        !dxDetalle->valor(QStringLiteral("ConSerial")).toBool())
        return;
    if (dxDetalle->editando() && !gridLineas->grabarLinea()) return;
    TfmDlgSeriales dlg(tdm_, this);
    dlg.Mostrar(modo, tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal, filas_.idTrabajo(), politica_.IdDocumento,
                dxDetalle->valor(QStringLiteral("IdProducto")).toString(),
                dxDetalle->valor(QStringLiteral("ProductoNombre")).toString(),
                int(Dinero::desdeVariant(dxDetalle->valor(QStringLiteral("Cantidad"))).aDouble()), filas_.idGuardado());
    // Accepting the line ended its editing, so it is reopened to keep the dialog's serials in
    // Comentario.
    dxDetalle->editar();
    dxDetalle->setValor(QStringLiteral("Comentario"), dlg.ListaDeSeriales());
    gridLineas->grabarLinea();
}

std::unique_ptr<DatosDeImpresion> TfmAjuste::datosDeImpresion() {
    return std::make_unique<ImpresionDeAjuste>(tdm_, politica_.IdDocumento);
}

void TfmAjuste::ImprimirDocumento(int IdTransaccion) {
    const std::unique_ptr<DatosDeImpresion> datos = datosDeImpresion();
    // mid(1) drops the first character: TfmAjusteDeSalida becomes fmAjusteDeSalida.
    SalidaDeDocumento salida(tdm_, *datos, objectName().mid(1));
    // The jobs go out under the window's caption, as the other documents' do.
    salida.titulo = windowTitle();
    salida.Imprimir(politica_.IdDocumento, IdTransaccion, windowTitle());
}

const QString TfmAjusteDeSalida::MensajeSinDiferencias = QStringLiteral("El conteo no tiene diferencias por ajustar.");

// Does nothing unless the import was asked for and the header is being edited. The count's
// differences go to the work rows and not through the buffer, so it must be read again before the
// totals. With no differences the clerk is told, but the reference and comment already set remain.
void TfmAjusteDeSalida::CargarConteoFisico() {
    if (!ImportarConteo || !dxDatos->editando()) return;
    // The workstation's day, as the count's import has always been dated.
    const QDate hoy = QDate::currentDate();
    dxDatos->setValor(QStringLiteral("Referencia"), velmar::ConteoFisico::referencia(hoy));
    dxDatos->setValor(QStringLiteral("Comentario"), velmar::ConteoFisico::comentario(hoy));
    const int ultima = velmar::ConteoFisico(tdm_.Velmar(), tdm_.Sesion).cargarEnSalida(IdTrabajo(), texto("IdMoneda"));
    // Nothing left to adjust: no differences, or their adjustment was saved already.
    if (ultima == 0) Mensajes::informacion(MensajeSinDiferencias);
    // An import that returns 0 must not lower the line number reached so far: with 5 in use and 0
    // returned it stays 5.
    ultimaLinea_ = std::max(ultimaLinea_, ultima);
    leerLineasDeTrabajo();
    CalcularTotales();
}

void TfmAjuste::dxImprimirPorLoteClick() {
    if (EnProceso()) return;
    AbrirImpresionPorLote(this, politica_.IdDocumento);
}

} // namespace velmar
