/*
 * Gathers invoices for one carrier, saves them as one dispatch and prints the papers. The header
 * lives in cabecera_ and the rows in lineas_; the table is redrawn from lineas_, so the vector,
 * not the grid, is what gets saved. Lookup, numbering, saving and loading go through the object
 * motor() returns, and a refusal comes back as an AvisoDeDespacho for the window to show. A
 * successful save ends in NuevoDocumento, which empties the list, and the button handlers then
 * call their base-class versions.
 */
#include "TfmDespachoTransportista.h"
#include "AlSalir.h"
#include "LimiteDeCaracteres.h"

#include "CajaFecha.h"
#include "ComboConsulta.h"
#include "EtiquetaVecina.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmDlgComentario.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmar {

namespace {

// Whatever is not Informacion goes out as a warning, so a new kind of notice would appear as one
// until it gets its own branch here.
void avisar(const AvisoDeDespacho &aviso) {
    if (aviso.tipo == TipoMensaje::Informacion)
        Mensajes::informacion(aviso.texto);
    else
        Mensajes::advertencia(aviso.texto);
}

} // namespace

TfmDespachoTransportista::TfmDespachoTransportista(TDM &tdm, QWidget *padre)
    : TfmDatosTrn(tdm, padre), datosDespacho_(tdm, ImpresionDeDespacho::Informe::Despacho),
      datosConduce_(tdm, ImpresionDeDespacho::Informe::Conduce) {
    setObjectName(QStringLiteral("fmDespachoTransportista"));
    setWindowTitle(QStringLiteral("Despacho transportista"));
    lblTitulo->setText(QStringLiteral("DESPACHO TRANSPORTISTA"));
    dxMisFavoritos->setProperty("Tag", 219);
    PonerEnBarra(dxDesigner2);
    // The lambdas read the print objects through `this` when they are called, not now; both
    // objects are members and live as long as the window.
    VincularDisenador(1, {datosDespacho_.informe(), [this] { return datosDespacho_.incorporado(); }});
    VincularDisenador(2, {datosConduce_.informe(), [this] { return datosConduce_.incorporado(); }});
    dxAnular->setVisible(false);

    db::Conexion &cx = tdm_.Velmar();
    const int compania = tdm_.Sesion.IdCompania;
    cmbTransportista = new ComboConsulta(cx,
                                         QStringLiteral("SELECT IdTransportista, TransportistaNombre FROM "
                                                        "Transportistas WHERE IdCompania = :c ORDER BY "
                                                        "TransportistaNombre"),
                                         {{"c", compania}}, this);
    cmbTransportista->setObjectName(QStringLiteral("cmbTransportista"));
    cmbSucursal = new ComboConsulta(
        cx,
        QStringLiteral("SELECT IdSucursal, SucursalNombre FROM Sucursales WHERE IdCompania = :c ORDER BY IdSucursal"),
        {{"c", compania}}, this);
    cmbSucursal->setObjectName(QStringLiteral("cmbSucursal"));
    // Starts on the session's branch. NuevoDocumento leaves this box and cmbDocumento alone, so
    // the last choice carries over to the next dispatch.
    cmbSucursal->fijarClave(QString::number(tdm_.Sesion.IdSucursal));
    cmbDocumento = new QComboBox(this);
    cmbDocumento->setObjectName(QStringLiteral("cmbDocumento"));
    // sbAgregarClick takes the document type from the first two characters: "04 - Factura" gives
    // 4, "27 - Punto de venta" gives 27. An entry added here must begin with its two digits.
    cmbDocumento->addItems({QStringLiteral("04 - Factura"), QStringLiteral("27 - Punto de venta")});
    txtReferencia = new QLineEdit(this);
    txtReferencia->setObjectName(QStringLiteral("txtReferencia"));
    limitarCaracteres(txtReferencia, 20);
    lblNumero = new QLineEdit(this);
    lblNumero->setObjectName(QStringLiteral("lblNumero"));
    lblNumero->setReadOnly(true);
    lblNumero->setFocusPolicy(Qt::NoFocus);
    cmbFecha = new CajaFecha(tdm_.FechaServidor(), this);
    cmbFecha->setObjectName(QStringLiteral("cmbFecha"));
    // Without ModificaFecha the box is disabled and keeps the date the code puts in it: the
    // server's, or that of a loaded dispatch.
    cmbFecha->setEnabled(tdm_.Sesion.ModificaFecha);
    txtNumero = new QLineEdit(this);
    txtNumero->setObjectName(QStringLiteral("txtNumero"));
    txtBultos = new CajaGiro(0, this);
    txtBultos->setObjectName(QStringLiteral("txtBultos"));
    txtBultos->setTitulo(QStringLiteral("Bultos"));
    txtBultos->setRange(0, 99999);
    txtBultos->setValue(1);
    // Left out of the Tab chain because one package is the usual start value; F5 in the number box
    // jumps here, and a click works too.
    txtBultos->setFocusPolicy(Qt::ClickFocus);
    auto boton = [this](const char *nombre, const QString &texto) {
        auto *b = new QToolButton(this);
        b->setObjectName(QLatin1String(nombre));
        b->setText(texto);
        return b;
    };
    sbAgregar = boton("sbAgregar", QStringLiteral("Agregar"));
    sbBorraFactura = boton("sbBorraFactura", QStringLiteral("Quitar"));
    sbComentario = boton("sbComentario", QStringLiteral("Comentario"));
    conectarBoton(sbAgregar, [this] { sbAgregarClick(); });
    conectarBoton(sbBorraFactura, [this] { sbBorraFacturaClick(); });
    conectarBoton(sbComentario, [this] { sbComentarioClick(); });

    dxDetalle = new QTableWidget(0, 5, this);
    dxDetalle->setObjectName(QStringLiteral("dxDetalle"));
    dxDetalle->setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Fecha"), QStringLiteral("Cliente"),
                                          QStringLiteral("Bultos"), QStringLiteral("Comentario")});
    dxDetalle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxDetalle->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxDetalle->horizontalHeader()->setStretchLastSection(true);

    auto *rejilla = new QGridLayout;
    // Places a caption in column c and its box in c + 1, so one grid row takes two pairs, at
    // columns 0 and 2. A catalogue of 0 means a plain caption.
    auto fila = [this, rejilla](int f, int c, const QString &titulo, QWidget *w, int catalogo = 0) {
        // The carrier's and the branch's captions open their catalogues.
        QLabel *etiqueta = catalogo ? new EtiquetaVecina(titulo, catalogo, this) : new QLabel(titulo, this);
        etiqueta->setBuddy(w);
        rejilla->addWidget(etiqueta, f, c);
        rejilla->addWidget(w, f, c + 1);
    };
    fila(0, 0, QStringLiteral("Transportista:"), cmbTransportista, 220);
    fila(0, 2, QStringLiteral("Número:"), lblNumero);
    fila(1, 0, QStringLiteral("Referencia:"), txtReferencia);
    fila(1, 2, QStringLiteral("Fecha:"), cmbFecha);
    fila(2, 0, QStringLiteral("Sucursal:"), cmbSucursal, 3);
    fila(2, 2, QStringLiteral("Documento:"), cmbDocumento);
    fila(3, 0, QStringLiteral("Número:"), txtNumero);
    fila(3, 2, QStringLiteral("Bultos:"), txtBultos);
    auto *botones = new QHBoxLayout;
    for (QToolButton *b : {sbAgregar, sbBorraFactura, sbComentario})
        botones->addWidget(b);
    botones->addStretch();
    // The cast is unchecked: it relies on the base class having installed a QVBoxLayout.
    auto *caja = static_cast<QVBoxLayout *>(layout());
    caja->addLayout(rejilla);
    caja->addLayout(botones);
    caja->addWidget(dxDetalle, 1);
    setTabOrder(cmbTransportista, txtReferencia);
    setTabOrder(txtReferencia, cmbSucursal);
    setTabOrder(cmbSucursal, cmbDocumento);
    setTabOrder(cmbDocumento, txtNumero);

    // A new carrier prints its own name on the sheet.
    connect(cmbTransportista, &QComboBox::currentIndexChanged, this, [this] {
        // currentIndexChanged also fires when code changes the index, so NuevoDocumento and
        // CargarDocumento block the signal around their own changes.
        cabecera_.IdTransportista = cmbTransportista->clave();
        // Without a key the name is stored empty, so that no leftover text of the box gets into
        // the header.
        cabecera_.TransportistaNombre =
            cmbTransportista->clave().isEmpty() ? QString() : cmbTransportista->currentText();
        cabeceraEnTab(true);
    });
    // textEdited fires for typing and not for setText() or clear(), so loading or resetting a
    // dispatch does not come back through here.
    connect(txtReferencia, &QLineEdit::textEdited, this, [this](const QString &t) {
        cabecera_.Referencia = t;
        cabeceraEnTab(true);
    });
    connect(cmbSucursal, &QComboBox::activated, this, [this] { cabeceraEnTab(true); });
    connect(cmbDocumento, &QComboBox::activated, this, [this] { cabeceraEnTab(true); });
    // Comes last because it writes to the boxes and the table created above.
    NuevoDocumento();
}

// Built afresh for each call over the shared connection and session. Nothing is remembered in it
// between calls, which is why the lines and the header are passed in when needed.
DespachoTransportista TfmDespachoTransportista::motor() { return DespachoTransportista(tdm_.Velmar(), tdm_.Sesion); }

int TfmDespachoTransportista::ProximoNumero(bool Grabar) { return motor().ProximoNumero(Grabar); }

void TfmDespachoTransportista::cabeceraEnTab(bool enTab) {
    // StrongFocus accepts Tab and click, ClickFocus the click alone. Adding an invoice takes the
    // header out of the Tab order; a user's change in one of these four boxes, or a new dispatch,
    // puts it back.
    for (QWidget *w : std::initializer_list<QWidget *>{cmbTransportista, txtReferencia, cmbDocumento, cmbSucursal})
        w->setFocusPolicy(enTab ? Qt::StrongFocus : Qt::ClickFocus);
}

void TfmDespachoTransportista::enfocarNumero() {
    txtNumero->clear();
    txtNumero->setFocus();
}

// Brings the window back to an empty dispatch. It also runs as the first step of loading a saved
// one, which then overwrites the header and the lines.
void TfmDespachoTransportista::NuevoDocumento() {
    lineas_.clear();
    mostrarLineas();
    cabecera_ = CabeceraDeDespacho();
    // The order counts: the blank header comes first, then the number, then the masked text made
    // from that number, which is what the label shows.
    cabecera_.Numero = ProximoNumero(false);
    cabecera_.strNumero = tdm_.AplicarMascarilla(IdDocumento, cabecera_.Numero);
    cabecera_.Fecha = QDateTime(tdm_.FechaServidor(), QTime(0, 0));
    lblNumero->setText(cabecera_.strNumero);
    cmbFecha->setFecha(cabecera_.Fecha.date());
    {
        // Keeps the carrier handler from running for a change the user did not make.
        const QSignalBlocker b(cmbTransportista);
        cmbTransportista->setCurrentIndex(-1);
    }
    txtReferencia->clear();
    txtNumero->clear();
    txtBultos->setValue(1);
    comentarioPendiente_.clear();
    cabeceraEnTab(true);
}

// Redraws the whole table so that row i is lineas_[i]. sbBorraFacturaClick deletes by that index,
// so sorting the grid by itself would remove the wrong invoice.
void TfmDespachoTransportista::mostrarLineas() {
    dxDetalle->setRowCount(int(lineas_.size()));
    for (int i = 0; i < int(lineas_.size()); ++i) {
        const LineaDeDespacho &l = lineas_[std::size_t(i)];
        // Same order as the five column headings set in the constructor; the loop below counts on
        // exactly five.
        const QString celdas[] = {QString::number(l.Numero), l.Fecha.date().toString(QStringLiteral("dd/MM/yyyy")),
                                  l.IdContacto, QString::number(l.Bultos), l.Comentario};
        for (int c = 0; c < 5; ++c)
            dxDetalle->setItem(i, c, new QTableWidgetItem(celdas[c]));
    }
}

// Looks up the typed number and appends it with the packages and the waiting comment. With "04 -
// Factura", number 1523 and 3 packages, buscarFactura is asked for type 4 and text "1523"; if
// found, the new row carries 3 and the packages box returns to 1.
void TfmDespachoTransportista::sbAgregarClick() {
    if (!txtBultos->leido()) return;
    // Done before the checks, so a refused attempt also leaves the header out of the Tab order.
    // setFocus() does not depend on the focus policy and can still send the user back to the
    // carrier.
    cabeceraEnTab(false);
    if (cmbFecha->vacia()) {
        Mensajes::advertencia(QStringLiteral("Especifique la fecha."));
        return;
    }
    if (cmbTransportista->clave().isEmpty()) {
        Mensajes::advertencia(QStringLiteral("Especifique el transportista."));
        cmbTransportista->setFocus();
        return;
    }
    if (txtNumero->text().trimmed().isEmpty()) {
        Mensajes::advertencia(QStringLiteral("Especifique el número."));
        txtNumero->setFocus();
        return;
    }
    // The current lines and the dispatch's own id go along with the request. The answer is either
    // a notice or the line to add.
    const auto r = motor().buscarFactura(cmbSucursal->clave().toInt(), cmbDocumento->currentText().left(2).toInt(),
                                         txtNumero->text(), lineas_, cabecera_.IdTransporte);
    if (const auto *aviso = std::get_if<AvisoDeDespacho>(&r)) {
        avisar(*aviso);
        // The notice is recognised by its exact text, so this literal must match the one the
        // engine sends. In that case the number is cleared for the next one; otherwise it stays to
        // be corrected.
        if (aviso->texto == u"Documento agregado!")
            enfocarNumero();
        else
            txtNumero->setFocus();
        return;
    }
    LineaDeDespacho l = std::get<LineaDeDespacho>(r);
    // Packages and comment come from the window, not from the lookup. Both are reset below, so
    // they do not pass on to the next invoice.
    l.Bultos = txtBultos->entero();
    l.Comentario = comentarioPendiente_;
    lineas_.push_back(l);
    mostrarLineas();
    dxDetalle->setCurrentCell(int(lineas_.size()) - 1, 0);
    txtBultos->setValue(1);
    comentarioPendiente_.clear();
    enfocarNumero();
}

void TfmDespachoTransportista::sbBorraFacturaClick() {
    const int fila = dxDetalle->currentRow();
    // currentRow() is -1 when no row is selected, and erasing with that index would be undefined.
    if (lineas_.empty() || fila < 0 || fila >= int(lineas_.size())) return;
    lineas_.erase(lineas_.begin() + fila);
    mostrarLineas();
}

// The comment waits in comentarioPendiente_ for the next invoice added; it does not change the
// selected row.
void TfmDespachoTransportista::sbComentarioClick() {
    TfmDlgComentario dialogo(this);
    dialogo.Mostrar(QString());
    comentarioPendiente_ = dialogo.dxComentairo->toPlainText();
}

// Returning true marks the key as handled and skips the base class. Keys held with a modifier, or
// pressed in another box, go on to it.
bool TfmDespachoTransportista::FormKeyDown(QWidget *destino, int tecla, Qt::KeyboardModifiers mods) {
    if (destino == txtNumero && mods == Qt::NoModifier) {
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            sbAgregarClick();
            return true;
        }
        if (tecla == Qt::Key_F5) {
            txtBultos->setFocus();
            txtBultos->selectAll();
            return true;
        }
    }
    return TfmDatosTrn::FormKeyDown(destino, tecla, mods);
}

// An empty list, a declined question, an exception and a notice all return before NuevoDocumento,
// so the list stays on screen for another try.
bool TfmDespachoTransportista::Grabar() {
    if (lineas_.empty()) {
        Mensajes::advertencia(QStringLiteral("Debe especificar las facturas."));
        return false;
    }
    if (!Mensajes::confirmar(QStringLiteral("Desea marcar esta relación como despachada?"))) return false;
    tdm_.Pantalla = QStringLiteral("DespachoTransportista");
    tdm_.Actividad = QStringLiteral("Grabando");
    // The date box is not wired to cabecera_, so its value is read here. Working on a copy leaves
    // the header untouched if the save fails.
    CabeceraDeDespacho cab = cabecera_;
    cab.Fecha = QDateTime(cmbFecha->fecha(), QTime(0, 0));
    std::variant<DespachoTransportista::Grabado, AvisoDeDespacho> r;
    try {
        r = motor().Grabar(cab, lineas_);
    } catch (const std::exception &e) {
        FalloDelProceso(e);
        return false;
    }
    if (const auto *aviso = std::get_if<AvisoDeDespacho>(&r)) {
        avisar(*aviso);
        return false;
    }
    const int id = std::get<DespachoTransportista::Grabado>(r).IdTransporte;
    if (!imprimirTrasGrabar_) {
        NuevoDocumento();
        return true;
    }
    QString error;
    // The save already stands, so the outcome of the printing does not alter the return value. The
    // window is emptied before the question about a failed print, and `error` is empty if the user
    // was the one who stopped it.
    const bool impreso = ImprimirDocumento(id, &error);
    NuevoDocumento();
    if (!impreso) preguntarImpresionFallida(error);
    return true;
}

bool TfmDespachoTransportista::ImprimirDocumento(int IdTransporte, QString *error) {
    if (Mensajes::preguntar(TipoMensaje::Informacion, QStringLiteral("Prepare la impresora."),
                            QMessageBox::Ok | QMessageBox::Abort) != QMessageBox::Ok)
        return false;
    // Stays true if the callback does not run, and then the result depends on the sheet alone.
    bool seguir = true;
    ultimaImpresora_.clear();
    SalidaDeDocumento despacho(tdm_, datosDespacho_, objectName(), salidaDePrueba);
    const ResultadoSalida r = despacho.ImprimirCopiaPorCopia(IdDocumento, IdTransporte, windowTitle(),
                                                             [this, IdTransporte, &seguir](const QString &impresora) {
                                                                 // The printer's name is stored first because
                                                                 // ImprimirConduces sends the delivery forms to it.
                                                                 // Its answer goes back to the print loop and also
                                                                 // into `seguir`, for the final result.
                                                                 ultimaImpresora_ = impresora;
                                                                 seguir = ImprimirConduces(IdTransporte);
                                                                 return seguir;
                                                             });
    if (!r && error) *error = r.mensaje;
    return r && seguir;
}

bool TfmDespachoTransportista::ImprimirConduces(int IdTransporte) {
    if (!Mensajes::confirmar(QStringLiteral("Imprimir conduces?"))) return false;
    SalidaDeDocumento conduce(tdm_, datosConduce_, objectName(), salidaDePrueba);
    const ResultadoSalida r = conduce.ImprimirEn(IdDocumento, IdTransporte, ultimaImpresora_);
    // Shown here because the bool returned carries no text; the caller's `error` is filled from
    // the sheet's result alone.
    if (!r) Mensajes::error(r.mensaje);
    return bool(r);
}

void TfmDespachoTransportista::sbGrabaryNuevoClick() {
    // A refused save keeps the dispatch as it was, in its mode.
    if (!EnProceso() && Grabar()) TfmDatosTrn::sbGrabaryNuevoClick();
}

bool TfmDespachoTransportista::sbCancelarClick() {
    // The question depends on the lines: a dispatch with just its header filled in is dropped
    // without asking.
    if (!lineas_.empty() && !Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return false;
    NuevoDocumento();
    return TfmDatosTrn::sbCancelarClick();
}

void TfmDespachoTransportista::CargarDocumento(int IdTransporte) {
    const auto cargado = motor().CargarDocumento(IdTransporte);
    if (!cargado) return;
    // An unknown id has returned by now with the window unchanged. The reset must come before the
    // loaded values, or it would wipe them.
    NuevoDocumento();
    cabecera_ = cargado->cabecera;
    lineas_ = cargado->lineas;
    lblNumero->setText(cabecera_.strNumero);
    cmbFecha->setFecha(cabecera_.Fecha.date());
    {
        // The name stays the one it was saved with until another carrier is chosen.
        const QSignalBlocker b(cmbTransportista);
        cmbTransportista->fijarClave(cabecera_.IdTransportista);
    }
    txtReferencia->setText(cabecera_.Referencia);
    mostrarLineas();
}

void TfmDespachoTransportista::sbModificarClick() {
    if (EnProceso()) return;
    if (!lineas_.empty()) {
        if (!Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return;
        // The list is emptied before the search opens, so leaving the search without a choice ends
        // in a new dispatch.
        NuevoDocumento();
    }
    PeticionBusqueda peticion;
    peticion.Tipo = BuscadorDocumentos::Tipo::Transportes;
    peticion.IdDocumento = IdDocumento;
    const auto hallado = BuscarDocumentoGuardado(peticion);
    if (!hallado) return;
    // Read here to check the status before the window changes; CargarDocumento reads the dispatch
    // again by its id.
    const auto cargado = motor().CargarDocumento(hallado->ID);
    if (!cargado) return;
    if (cargado->cabecera.Status == u"N") {
        Mensajes::informacion(DespachoTransportista::mensajeNulo());
        return;
    }
    CargarDocumento(hallado->ID);
    TfmDatosTrn::sbModificarClick();
}

// Two uses of one button: with lines in the list it saves them and prints, with none it looks for
// a saved dispatch and prints that.
void TfmDespachoTransportista::sbImprimirClick() {
    if (EnProceso()) return;
    if (!lineas_.empty()) {
        bool grabado = false;
        {
            // The inner block limits the guard to this one save, so that a later "Grabar+" does
            // not print as well.
            const auto imprimir = mientras(imprimirTrasGrabar_, true);
            grabado = Grabar();
        }
        if (grabado) TfmDatosTrn::sbGrabaryNuevoClick();
        return;
    }
    PeticionBusqueda peticion;
    peticion.Tipo = BuscadorDocumentos::Tipo::Transportes;
    peticion.IdDocumento = IdDocumento;
    const auto hallado = BuscarDocumentoGuardado(peticion);
    if (!hallado) return;
    QString error;
    // Stopping at a question leaves `error` empty, so the user is not shown a failure for their
    // own choice.
    if (!ImprimirDocumento(hallado->ID, &error) && !error.isEmpty()) Mensajes::error(error);
    TfmDatosTrn::sbImprimirClick();
}

} // namespace velmar
