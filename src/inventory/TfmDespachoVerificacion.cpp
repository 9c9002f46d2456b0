/*
 * Checks the goods of one invoice against what was billed and marks the invoice as verified.
 * Filtering finds the document, keeps its key in factura_ and reads its lines into lineas_; a set
 * factura_ means a document is open. An accepted count is written to the database first and then
 * copied to lineas_. The grid shows vistas_, which is either a copy of lineas_ or the uncounted
 * lines read anew, so grid rows index vistas_ while counts index lineas_. Saving and cancelling
 * both end in Cancelar, which frees the window for the next number.
 */
#include "TfmDespachoVerificacion.h"

#include "ColumnasDeImpresion.h"
#include "ComboConsulta.h"
#include "EstadoDeDocumento.h"
#include "Formato.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmDlgSeriales.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmar {

namespace {

const QString unidades = QStringLiteral("#,##0");

QString enUnidades(const Cantidad &c) { return formatear(QVariant::fromValue(c), unidades); }

} // namespace

// The grid and the footer labels go straight into the base layout, while the entry boxes share one
// inner widget. The closing mostrarLineas() draws the empty grid and the zero totals before a
// document is open.
TfmDespachoVerificacion::TfmDespachoVerificacion(TDM &tdm, QWidget *padre) : TfmDatosTrn(tdm, padre) {
    setObjectName(QStringLiteral("fmDespachoVerificacion"));
    setWindowTitle(QStringLiteral("Despacho verificación"));
    lblTitulo->setText(QStringLiteral("DEPACHO VERIFICACION"));
    dxMisFavoritos->setProperty("Tag", 217);
    // Of the bar only "Grabar" and "Cancelar" serve here, with "Pendiente"; of the speed buttons, "Grabar+".
    for (QAction *a : {dxEditar, dxAnular, dxImprimir, dxDesigner, dxInfoTr, dxMisFavoritos})
        a->setVisible(false);
    dxPendiente = new QAction(QStringLiteral("Pendiente"), this);
    dxPendiente->setObjectName(QStringLiteral("dxPendiente"));
    dxPendiente->setShortcut(Qt::Key_F6);
    dxPendiente->setShortcutContext(Qt::WidgetShortcut);
    connect(dxPendiente, &QAction::triggered, this, [this] { dxPendienteClick(); });
    PonerEnBarra(dxPendiente);
    for (QToolButton *b : pnToolBar->findChildren<QToolButton *>())
        b->setVisible(b->objectName() == u"sbGrabaryNuevo");
    pnToolBar->setVisible(true);

    auto *cuerpo = new QWidget(this);
    auto *rejilla = new QGridLayout(cuerpo);
    cmbSucursal = new ComboConsulta(tdm_.Velmar(),
                                    QStringLiteral("SELECT IdSucursal, SucursalNombre FROM Sucursales WHERE "
                                                   "IdCompania = :c ORDER BY IdSucursal"),
                                    {{"c", tdm_.Sesion.IdCompania}}, cuerpo);
    cmbSucursal->setObjectName(QStringLiteral("cmbSucursal"));
    cmbSucursal->fijarClave(QString::number(tdm_.Sesion.IdSucursal));
    cmbDocumento = new QComboBox(cuerpo);
    cmbDocumento->setObjectName(QStringLiteral("cmbDocumento"));
    // Two things depend on these texts: the first two characters are the document type used in the
    // search, and VerificarDocumento picks an entry by its position.
    cmbDocumento->addItems({QStringLiteral("04 - Factura"), QStringLiteral("27 - Punto de venta")});
    txtNumero = new QLineEdit(cuerpo);
    txtNumero->setObjectName(QStringLiteral("txtNumero"));
    // Lets eventFilter start the search when this box is left, without a press on "Filtrar".
    txtNumero->installEventFilter(this);
    sbFiltro = new QPushButton(QStringLiteral("Filtrar"), cuerpo);
    txtIdProducto = new QLineEdit(cuerpo);
    txtIdProducto->setObjectName(QStringLiteral("txtIdProducto"));
    seUnidades = new CajaGiro(0, cuerpo);
    seUnidades->setObjectName(QStringLiteral("seUnidades"));
    seUnidades->setTitulo(QStringLiteral("Unidades"));
    // Starting at 1 keeps zero and negative counts from being entered, so this box cannot be used
    // to take units back.
    seUnidades->setRange(1, 999999);
    seUnidades->setValue(1);
    seUnidades->installEventFilter(this);
    sbVerificado = new QPushButton(QStringLiteral("Verificado"), cuerpo);
    sbSerial = new QPushButton(QStringLiteral("Serial"), cuerpo);
    sbPrimero = new QPushButton(QStringLiteral("|<"), cuerpo);
    sbAnterior = new QPushButton(QStringLiteral("<"), cuerpo);
    sbSiguiente = new QPushButton(QStringLiteral(">"), cuerpo);
    sbUltimo = new QPushButton(QStringLiteral(">|"), cuerpo);
    const std::pair<QPushButton *, const char *> nombres[] = {
        {sbFiltro, "sbFiltro"},     {sbVerificado, "sbVerificado"}, {sbSerial, "sbSerial"}, {sbPrimero, "sbPrimero"},
        {sbAnterior, "sbAnterior"}, {sbSiguiente, "sbSiguiente"},   {sbUltimo, "sbUltimo"}};
    for (const auto &[boton, nombre] : nombres) {
        boton->setObjectName(QLatin1String(nombre));
        // A click must not take the focus: leaving the number box already filters.
        boton->setFocusPolicy(Qt::NoFocus);
    }
    // The order sets the grid rows: the number lands on row 2 and the units on row 4, where the
    // buttons are placed below by fixed row. An entry inserted higher up means moving those
    // buttons too.
    const std::pair<const char *, QWidget *> entradas[] = {{"Sucursal:", cmbSucursal},
                                                           {"Documento:", cmbDocumento},
                                                           {"Número:", txtNumero},
                                                           {"Producto:", txtIdProducto},
                                                           {"Unidades:", seUnidades}};
    int fila = 0;
    for (const auto &e : entradas) {
        auto *etiqueta = new QLabel(QString::fromUtf8(e.first), cuerpo);
        etiqueta->setBuddy(e.second);
        rejilla->addWidget(etiqueta, fila, 0);
        rejilla->addWidget(e.second, fila++, 1);
    }
    rejilla->addWidget(sbFiltro, 2, 2);
    rejilla->addWidget(sbVerificado, 4, 2);
    rejilla->addWidget(sbSerial, 4, 3);
    lblFecha = new QLabel(cuerpo);
    lblCliente = new QLabel(cuerpo);
    lblDireccion = new QLabel(cuerpo);
    lblVendedor = new QLabel(cuerpo);
    const std::pair<const char *, QLabel *> datos[] = {
        {"Fecha:", lblFecha}, {"Cliente:", lblCliente}, {"", lblDireccion}, {"Vendedor:", lblVendedor}};
    // The invoice data start again at row 0, in columns 4 and 5, to the right of the entry boxes
    // and their buttons.
    fila = 0;
    for (const auto &d : datos) {
        rejilla->addWidget(new QLabel(QString::fromUtf8(d.first), cuerpo), fila, 4);
        rejilla->addWidget(d.second, fila++, 5);
    }
    auto *navegacion = new QHBoxLayout;
    for (QPushButton *b : {sbPrimero, sbAnterior, sbSiguiente, sbUltimo})
        navegacion->addWidget(b);
    navegacion->addStretch();
    grdDetalle = new QTableWidget(0, 5, this);
    grdDetalle->setObjectName(QStringLiteral("grdDetalle"));
    grdDetalle->setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Oferta"),
                                           QStringLiteral("Facturado"), QStringLiteral("Verificado")});
    grdDetalle->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grdDetalle->setSelectionBehavior(QAbstractItemView::SelectRows);
    grdDetalle->setSelectionMode(QAbstractItemView::SingleSelection);
    grdDetalle->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    lblArticulos = new QLabel(this);
    lblFacturado = new QLabel(this);
    lblVerificado = new QLabel(this);
    auto *pie = new QHBoxLayout;
    for (QLabel *l : {lblArticulos, lblFacturado, lblVerificado})
        pie->addWidget(l);
    // An unchecked cast: the base class must have installed a QVBoxLayout.
    auto *caja = static_cast<QVBoxLayout *>(layout());
    caja->addWidget(cuerpo);
    caja->addLayout(navegacion);
    caja->addWidget(grdDetalle, 1);
    caja->addLayout(pie);

    connect(sbFiltro, &QPushButton::clicked, this, [this] { sbFiltroClick(); });
    connect(sbVerificado, &QPushButton::clicked, this, [this] { sbVerificadoClick(); });
    connect(sbSerial, &QPushButton::clicked, this, [this] { sbSerialClick(); });
    connect(sbPrimero, &QPushButton::clicked, this, [this] { irALinea(0); });
    // No bounds check is needed, since irALinea ignores rows outside the grid. Without a current
    // row, currentRow() is -1: "next" then goes to row 0, and "previous" asks for -2 and does
    // nothing.
    connect(sbAnterior, &QPushButton::clicked, this, [this] { irALinea(grdDetalle->currentRow() - 1); });
    connect(sbSiguiente, &QPushButton::clicked, this, [this] { irALinea(grdDetalle->currentRow() + 1); });
    connect(sbUltimo, &QPushButton::clicked, this, [this] { irALinea(grdDetalle->rowCount() - 1); });
    // The code comes from vistas_ and not from the cell, so a double click in whichever column
    // fills the product box.
    connect(grdDetalle, &QTableWidget::cellDoubleClicked, this, [this](int f) {
        if (f >= 0 && f < int(vistas_.size())) txtIdProducto->setText(vistas_[size_t(f)].IdProducto);
    });
    mostrarLineas();
}

void TfmDespachoVerificacion::FormActivate() {
    TfmDatosTrn::FormActivate();
    if (cmbSucursal->hasFocus()) {
        // The key is kept aside because releer() reloads the list; setting it again keeps the
        // user's branch selected.
        const QString clave = cmbSucursal->clave();
        cmbSucursal->releer();
        cmbSucursal->fijarClave(clave);
    }
}

// In the product box plain Enter counts the product and F5 goes to the units. True tells the
// caller that the key is used up; the rest goes to the base class.
bool TfmDespachoVerificacion::FormKeyDown(QWidget *destino, int tecla, Qt::KeyboardModifiers mods) {
    if (destino == txtIdProducto && mods == Qt::NoModifier) {
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            sbVerificadoClick();
            return true;
        }
        if (tecla == Qt::Key_F5) {
            seUnidades->setFocus();
            seUnidades->selectAll();
            return true;
        }
    }
    return TfmDatosTrn::FormKeyDown(destino, tecla, mods);
}

bool TfmDespachoVerificacion::eventFilter(QObject *objeto, QEvent *evento) {
    // Leaving the box with no number, or with a document already open, does nothing, because
    // sbFiltroClick returns at once in both cases. The event itself still goes on to the base
    // class.
    if (objeto == txtNumero && cajaDejada(evento)) sbFiltroClick();
    // A units box left blank goes back to 1, the same value it has after a count.
    if (objeto == seUnidades && evento->type() == QEvent::FocusOut && seUnidades->cleanText().isEmpty())
        seUnidades->setValue(1);
    return TfmDatosTrn::eventFilter(objeto, evento);
}

// Opens the document if exactly one matches and it is neither void nor already verified. factura_
// is set after those checks, so a refusal leaves the window closed to counting and the boxes free
// for another number.
void TfmDespachoVerificacion::sbFiltroClick() {
    const QString numero = txtNumero->text().trimmed();
    if (factura_ || numero.isEmpty()) return;
    // A refusal also empties the box, so that leaving it again does not repeat the same search and
    // message.
    const auto rechazar = [this](const QString &mensaje) {
        Mensajes::informacion(mensaje);
        txtNumero->clear();
        txtNumero->setFocus();
    };
    bool esNumero = false;
    const int n = numero.toInt(&esNumero);
    std::vector<QSqlRecord> halladas;
    // Text that is not an int, such as "12A" or a number too large for one, skips the query. The
    // list stays empty and the user gets the ordinary "not found" message.
    if (esNumero)
        tdm_.Velmar().recorrer(
            QStringLiteral("SELECT IdCompania, IdSucursal, IdDocumento, IdTransaccion, IdContacto, Status, "
                           "VerificadoPor, VerificadoEn FROM Transacciones WHERE IdCompania = :c AND IdSucursal = "
                           ":s AND Numero = :n AND IdDocumento = :d"),
            {{"c", tdm_.Sesion.IdCompania},
             {"s", cmbSucursal->clave().toInt()},
             {"n", n},
             {"d", cmbDocumento->currentText().left(2).toInt()}},
            [&halladas](const QSqlQuery &q) { halladas.push_back(q.record()); });
    // Several matches are refused like none, because the rest of the window works on a single key.
    if (halladas.size() != 1) return rechazar(QStringLiteral("No se encontró el documento especificado!"));
    const QSqlRecord &h = halladas.front();
    if (h.value(QStringLiteral("Status")).toString() == u"N") return rechazar(mensajeDeEstado("verificar", "nulo"));
    if (!h.value(QStringLiteral("VerificadoPor")).toString().isEmpty()) return rechazar(mensajeYaVerificado());
    // Built by position from the first four columns of the query above, so their order there must
    // not change.
    factura_ = FacturaAVerificar{h.value(0).toInt(), h.value(1).toInt(), h.value(2).toInt(), h.value(3).toInt()};
    // The LEFT JOINs keep the invoice row when its country, state, city, zip or seller has no
    // match; those texts are then blank. The columns are read below by position.
    const auto cabecera = tdm_.Velmar().primeraFila(
        QStringLiteral("SELECT T.Fecha, T.IdContacto, T.ContactoNombre, T.ContactoDireccion, HZ.Zip, "
                       "HC.CiudadNombre, HE.EstadoNombre, HP.PaisNombre, V.VendedorNombre FROM Transacciones T "
                       "LEFT JOIN Paises HP ON HP.IdPais = T.ContactoIdPais LEFT JOIN Estados HE ON HE.IdPais = "
                       "T.ContactoIdPais AND HE.IdEstado = T.ContactoIdEstado LEFT JOIN Ciudades HC ON HC.IdPais = "
                       "T.ContactoIdPais AND HC.IdEstado = T.ContactoIdEstado AND HC.IdCiudad = T.ContactoIdCiudad "
                       "LEFT JOIN Zip HZ ON HZ.IdPais = T.ContactoIdPais AND HZ.IdEstado = T.ContactoIdEstado AND "
                       "HZ.IdCiudad = T.ContactoIdCiudad AND HZ.IdZip = T.ContactoIdZip LEFT JOIN Vendedores V ON "
                       "V.IdCompania = T.IdCompania AND V.IdVendedor = T.IdVendedor WHERE T.IdCompania = :c AND "
                       "T.IdSucursal = :s AND T.IdDocumento = :d AND T.IdTransaccion = :t"),
        {{"c", factura_->IdCompania},
         {"s", factura_->IdSucursal},
         {"d", factura_->IdDocumento},
         {"t", factura_->IdTransaccion}});
    // Without this row the labels stay blank, but the lines are still read and can be counted.
    if (cabecera) {
        const QSqlRecord &r = *cabecera;
        lblFecha->setText(r.value(0).toDate().toString(QStringLiteral("dd/MM/yyyy")));
        lblCliente->setText(r.value(1).toString() + QStringLiteral(" ") + r.value(2).toString());
        lblDireccion->setText(
            columnasDeImpresion::direccionComercial(r.value(3), {r.value(4), r.value(5), r.value(6), r.value(7)})
                .toString());
        lblVendedor->setText(r.value(8).toString());
    }
    // The full list is loaded, counted lines included, because the count is worked out over the
    // whole invoice. pendientes_ must be off before mostrarLineas(), which uses it to choose the
    // source.
    lineas_ = leerLineas(false);
    pendientes_ = false;
    mostrarLineas();
    // Locked so that the boxes keep naming the open document until Cancelar. Disabling the number
    // box can make it lose the focus and call sbFiltroClick again; factura_ is already set by
    // then, so that call returns at once.
    for (QWidget *w : std::initializer_list<QWidget *>{cmbSucursal, cmbDocumento, txtNumero})
        w->setEnabled(false);
    txtIdProducto->setFocus();
    seUnidades->setValue(1);
}

// Reads the lines from the database, so counts already stored come back when a document is opened
// again. Pending means nothing counted yet: a line with 10 billed and 3 counted is left out of the
// pending list. The order keeps a product's lines together, as the index range in
// sbVerificadoClick needs, with the higher values first and the free lines last.
std::vector<TfmDespachoVerificacion::Linea> TfmDespachoVerificacion::leerLineas(bool soloPendientes) const {
    std::vector<Linea> r;
    if (!factura_) return r;
    tdm_.Velmar().recorrer(
        QStringLiteral("SELECT D.IdTransaccionDetalle, D.IdProducto, D.ProductoNombre, P.UPCCode, D.Valor, "
                       "D.Unidad, D.Cantidad, D.vCantidad, D.ConSerial FROM TransaccionesDetalle D JOIN Productos P "
                       "ON P.IdCompania = D.IdCompania AND P.IdProducto = D.IdProducto WHERE D.IdCompania = :c AND "
                       "D.IdSucursal = :s AND D.IdDocumento = :d AND D.IdTransaccion = :t") +
            (soloPendientes ? QStringLiteral(" AND COALESCE(D.vCantidad, 0) = 0") : QString()) +
            QStringLiteral(" ORDER BY D.IdProducto, D.Valor DESC, D.IdTransaccionDetalle"),
        {{"c", factura_->IdCompania},
         {"s", factura_->IdSucursal},
         {"d", factura_->IdDocumento},
         {"t", factura_->IdTransaccion}},
        [&r](const QSqlQuery &q) {
            Linea l;
            l.IdTransaccionDetalle = q.value(0).toInt();
            l.IdProducto = q.value(1).toString();
            l.ProductoNombre = q.value(2).toString();
            const QString upc = q.value(3).toString();
            // A product without a UPC gets its own code in that field, so the field is not left
            // blank for the comparison.
            l.conteo.UPCCode = upc.isEmpty() ? l.IdProducto : upc;
            // A line with a value of zero is what the grid ticks as an offer.
            l.EsOferta = Dinero::desdeVariant(q.value(4)).esCero();
            // Billed quantity in single units: a Unidad of 12 and a Cantidad of 3 give 36.
            // vCantidad is taken as it stands, since it already holds units.
            l.conteo.Facturado = Dinero::desdeVariant(q.value(5)) * Dinero::desdeVariant(q.value(6));
            l.conteo.Verificado = Dinero::desdeVariant(q.value(7));
            l.ConSerial = q.value(8).toBool();
            r.push_back(l);
        });
    return r;
}

void TfmDespachoVerificacion::mostrarLineas() {
    // Taken before the row count changes, because shrinking the grid can move or drop the current
    // row.
    const int actual = grdDetalle->currentRow();
    // The pending view is read again on each redraw, so a line disappears from it once it has a
    // count. The totals below add up the rows shown, not the whole invoice.
    vistas_ = pendientes_ ? leerLineas(true) : lineas_;
    grdDetalle->setRowCount(int(vistas_.size()));
    Cantidad facturado, verificado;
    for (int f = 0; f < int(vistas_.size()); ++f) {
        const Linea &l = vistas_[size_t(f)];
        auto *oferta = new QTableWidgetItem;
        oferta->setCheckState(l.EsOferta ? Qt::Checked : Qt::Unchecked);
        grdDetalle->setItem(f, 0, new QTableWidgetItem(l.IdProducto));
        grdDetalle->setItem(f, 1, new QTableWidgetItem(l.ProductoNombre));
        grdDetalle->setItem(f, 2, oferta);
        grdDetalle->setItem(f, 3, new QTableWidgetItem(enUnidades(l.conteo.Facturado)));
        grdDetalle->setItem(f, 4, new QTableWidgetItem(enUnidades(l.conteo.Verificado)));
        facturado += l.conteo.Facturado;
        verificado += l.conteo.Verificado;
    }
    lblArticulos->setText(QStringLiteral("Artículos = ") + enUnidades(Cantidad(int(vistas_.size()))));
    lblFacturado->setText(QStringLiteral("Facturado = ") + enUnidades(facturado));
    lblVerificado->setText(QStringLiteral("Verificado = ") + enUnidades(verificado));
    // Keeps the old row where it can. With row 5 current and 3 rows left, min(5, 2) gives 2; with
    // no current row, -1 becomes 0; an empty grid gives -1, which irALinea ignores.
    irALinea(std::min(std::max(actual, 0), grdDetalle->rowCount() - 1));
}

void TfmDespachoVerificacion::irALinea(int fila) {
    if (fila < 0 || fila >= grdDetalle->rowCount()) return;
    grdDetalle->setCurrentCell(fila, 0);
}

// Counts units of a product: works out the new counts, writes them to the database, then updates
// the lines in memory and the grid. A refusal or an exception leaves before the boxes are cleared,
// so the user finds the code and the units as typed.
void TfmDespachoVerificacion::sbVerificadoClick() {
    if (!seUnidades->leido()) return;
    const QString texto = txtIdProducto->text();
    if (texto.trimmed().isEmpty()) return Mensajes::informacion(QStringLiteral("Especifique el producto!"));
    // Taken from lineas_ even in the pending view, so the result does not depend on what the grid
    // shows and the indexes returned are those of lineas_.
    std::vector<LineaAVerificar> conteo;
    for (const Linea &l : lineas_)
        conteo.push_back(l.conteo);
    const auto c = ConteoDeDespacho::contar(conteo, texto, Cantidad(seUnidades->entero()));
    if (c.resultado == ConteoDeDespacho::Resultado::NoEncontrado)
        return Mensajes::informacion(QStringLiteral("Producto no encontrado!"));
    // A refused count offers no serials: nothing was counted.
    if (c.resultado == ConteoDeDespacho::Resultado::Excede)
        return Mensajes::informacion(QStringLiteral("La unidades verificadas exceden lo facturado."));
    std::vector<std::pair<int, Cantidad>> escritas;
    for (int i = c.primera; i < c.fin; ++i)
        escritas.emplace_back(lineas_[size_t(i)].IdTransaccionDetalle, c.Verificado[size_t(i - c.primera)]);
    // A product was found, so there are lines, and lines are loaded after factura_ is set:
    // dereferencing it is valid here.
    try {
        // Marked or voided meanwhile at another workstation: said after the rollback.
        if (!escribirConteo(tdm_.Velmar(), *factura_, escritas))
            return Mensajes::informacion(rechazoDeVerificacion(tdm_.Velmar(), *factura_));
    } catch (const std::exception &e) { return FalloDelProceso(e); }
    // Copied after the write has succeeded, so memory does not run ahead of the database when the
    // write is refused or fails.
    for (int i = c.primera; i < c.fin; ++i)
        lineas_[size_t(i)].conteo.Verificado = c.Verificado[size_t(i - c.primera)];
    seUnidades->setValue(1);
    txtIdProducto->clear();
    mostrarLineas();
    // Back on the product's first line (in the pending view it may have gone).
    for (int f = 0; f < int(vistas_.size()); ++f)
        if (vistas_[size_t(f)].IdTransaccionDetalle == lineas_[size_t(c.primera)].IdTransaccionDetalle) {
            irALinea(f);
            break;
        }
    // In the full view the grid rows and lineas_ share their indexes, so the first line's index is
    // also its row.
    if (!pendientes_) irALinea(c.primera);
    pasoDeSerial();
}

// Reads the grid's current row, so the caller has to place it first. Lines without ConSerial end
// here and no dialog opens.
void TfmDespachoVerificacion::pasoDeSerial() {
    const int f = grdDetalle->currentRow();
    if (f < 0 || f >= int(vistas_.size()) || !vistas_[size_t(f)].ConSerial) return;
    sbSerialClick();
}

void TfmDespachoVerificacion::sbSerialClick() {
    const int f = grdDetalle->currentRow();
    if (!factura_ || f < 0 || f >= int(vistas_.size())) return;
    // The line comes from vistas_ because the index is a grid row; in the pending view the same
    // index in lineas_ could be another product.
    const Linea &l = vistas_[size_t(f)];
    TfmDlgSeriales dlg(tdm_, this);
    // The dialog gets the units verified so far as a whole number, which is why a count is stored
    // and redrawn before serials are asked for.
    dlg.Mostrar(2, factura_->IdCompania, factura_->IdSucursal, factura_->IdTransaccion, factura_->IdDocumento,
                l.IdProducto, l.ProductoNombre, int(l.conteo.Verificado.aDouble()));
}

void TfmDespachoVerificacion::dxPendienteClick() {
    if (!factura_ || lineas_.empty()) return Mensajes::informacion(QStringLiteral("Filtre un documento!"));
    // Just the view changes: lineas_ keeps the full list, so a second press brings it back without
    // reading the invoice again.
    pendientes_ = !pendientes_;
    mostrarLineas();
}

// Closes the document, whether it was saved or dropped. It removes the temporary serials of this
// invoice but does not touch the counts, which were written as they were made.
void TfmDespachoVerificacion::Cancelar() {
    if (factura_)
        tdm_.Velmar().modificar(QStringLiteral("DELETE FROM MovimientosSerialesTemp WHERE IdCompania = :c AND "
                                               "IdSucursal = :s AND IdDocumento = :d AND IdTransaccion = :t"),
                                {{"c", factura_->IdCompania},
                                 {"s", factura_->IdSucursal},
                                 {"d", factura_->IdDocumento},
                                 {"t", factura_->IdTransaccion}});
    // Comes after the DELETE, which needs the key. With the lines gone and the pending view off,
    // mostrarLineas() below draws an empty grid with zero totals.
    factura_.reset();
    lineas_.clear();
    pendientes_ = false;
    for (QLabel *l : {lblFecha, lblCliente, lblDireccion, lblVendedor})
        l->clear();
    mostrarLineas();
    // Must come before setFocus(), since a disabled box does not take the focus.
    for (QWidget *w : std::initializer_list<QWidget *>{cmbSucursal, cmbDocumento, txtNumero})
        w->setEnabled(true);
    txtNumero->clear();
    txtNumero->setFocus();
}

bool TfmDespachoVerificacion::sbCancelarClick() {
    // With no lines loaded there is nothing to ask about. False tells the caller that the user
    // chose to stay, and the open document is left as it was.
    if (!lineas_.empty() && !Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return false;
    Cancelar();
    TfmDatosTrn::sbCancelarClick();
    // Asked for again after the base handler, so that the number box is where the focus ends up.
    txtNumero->setFocus();
    return true;
}

// The window is cleared whatever happens: marked, declined, refused or failed. Answering no skips
// the marking but still closes the document, and with none open the question is not asked.
void TfmDespachoVerificacion::sbGrabaryNuevoClick() {
    TfmDatosTrn::sbGrabaryNuevoClick();
    if (factura_ && Mensajes::confirmar(QStringLiteral("Desea marcar esta factura como verificada?"))) {
        try {
            // False means the invoice was not marked; the reason is then looked up with the same
            // key, so this must run before Cancelar drops it.
            if (!marcarVerificada(tdm_.Velmar(), *factura_, tdm_.Sesion.Usuario, tdm_.FechaServidor(),
                                  tdm_.Sesion.ConReservaEnInventario))
                Mensajes::informacion(rechazoDeVerificacion(tdm_.Velmar(), *factura_));
        } catch (const std::exception &e) { FalloDelProceso(e); }
    }
    Cancelar();
    if (cerrarDespues_) {
        // Turned off before closing, so that the request counts for one save and does not remain
        // if the window is used again.
        cerrarDespues_ = false;
        close();
    }
}

// Entry point for other code to open a given document. It first closes the current one and gives
// up if the user declines. The search uses the branch selected in the box, which is not changed
// here.
void TfmDespachoVerificacion::VerificarDocumento(int IdDocumento, const QString &Numero) {
    if (!sbCancelarClick()) return;
    // 4 picks the first entry, "04 - Factura"; other values pick the second, "27 - Punto de
    // venta".
    cmbDocumento->setCurrentIndex(IdDocumento == 4 ? 0 : 1);
    txtNumero->setText(Numero);
    sbFiltroClick();
    // Set after the search and read by sbGrabaryNuevoClick, which then closes the window instead
    // of leaving it ready for another number.
    cerrarDespues_ = true;
}

} // namespace velmar
