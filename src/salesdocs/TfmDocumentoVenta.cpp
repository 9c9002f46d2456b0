/*
 * Runs the window of a sales document from an empty form to the saved order. The engine motor_
 * names one working order; two datasets show its rows in OrdenesTemp and OrdenesDetalleTemp, and
 * the header controls, the line grid and the totals panel are built around them. Work on lines,
 * prices and totals is largely handed to lineasDeVenta_, which calls back into the window and the
 * engine. Grabar posts what is pending, validates, reprices and saves, and then NuevoDocumento
 * begins the next order. While control marks a process as running, EnProceso turns away new saves,
 * cancels and searches.
 */
#include "TfmDocumentoVenta.h"
#include "AlSalir.h"

#include "CajaCodigo.h"
#include "CajaFecha.h"
#include "CajaNumero.h"
#include "CascadaListas.h"
#include "ComboConsulta.h"
#include "Derechos.h"
#include "Dialogos.h"
#include "EnlaceDatos.h"
#include "EtiquetaVecina.h"
#include "Formato.h"
#include "GrillaLineas.h"
#include "Mensajes.h"
#include "PaginasDeDatos.h"
#include "PiezasDeVentana.h"
#include "PrecioEnConjunto.h"
#include "RejillaDeDocumento.h"
#include "TDM.h"
#include "TfmDlgComentario.h"
#include "TfmDlgDatosBox.h"
#include "TfmDlgImportacion.h"
#include "TfmMain.h"
#include "TotalesDeDocumento.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QToolButton>
#include <cmath>

namespace velmar {

namespace {

// Key of a header row; the lines use the same four columns plus IdOrdenDetalle.
const QStringList clavesOrden{QStringLiteral("IdCompania"), QStringLiteral("IdSucursal"), QStringLiteral("IdDocumento"),
                              QStringLiteral("IdOrden")};

QToolButton *boton(QWidget *padre, const char *nombre, const char *texto) {
    return piezasDeVentana::boton(padre, nombre, QString::fromUtf8(texto));
}

} // namespace

TfmDocumentoVenta::TfmDocumentoVenta(TDM &tdm, const PerfilDocumento &perfil, QWidget *padre)
    : TfmDatosTrn(tdm, padre), motor_(tdm.Velmar(), tdm.Sesion, perfil, QDateTime(tdm.FechaServidor(), QTime(0, 0))),
      calculadora_(tdm.Velmar(), tdm.Sesion) {
    setObjectName(perfil.ventana());
    std::vector<Campo> cabecera = camposDeTabla(QStringLiteral("OrdenesTemp"), clavesOrden);
    std::vector<Campo> lineas =
        camposDeTabla(QStringLiteral("OrdenesDetalleTemp"), clavesOrden + QStringList{"IdOrdenDetalle"});
    // The formats have to be set before the field lists are moved into the datasets below, because
    // after that these vectors no longer hold them.
    const QStringList valores{"TotalDescuento", "TotalImpuesto", "TotalGeneral", "Valor", "Impuesto", "Total"};
    for (std::vector<Campo> *campos : {&cabecera, &lineas})
        for (Campo &c : *campos) {
            if (valores.contains(c.nombre)) c.formato = tdm_.FormatoValores();
            if (c.nombre == u"Cantidad") c.formato = tdm_.FormatoCantidades();
        }
    qrDatos = new ConjuntoDatos(&tdm_.Velmar(), QStringLiteral("OrdenesTemp"), std::move(cabecera), this);
    qrDetalle = new ConjuntoDatos(&tdm_.Velmar(), QStringLiteral("OrdenesDetalleTemp"), std::move(lineas), this);
    qrDetalle->setOrden(QStringLiteral("IdOrdenDetalle"), false);
    // The base appends a new document: the engine's work rows take its place.
    enlace_ = piezasDeVentana::tomarCabecera(*this, *qrDatos, [this] { nuevoRegistro(); });
    listas_ = new CascadaListas(tdm_.Velmar(), *qrDatos, *enlace_, tdm_.Sesion.IdCompania, this);

    // Comes before the session's rights are read further down, so that a session begun here is the
    // one that decides which controls are enabled.
    if (tdm_.Sesion.IniciarSesionPorTransacciones)
        if (TfmMain *m = TfmMain::instance()) m->IniciarSesionPorTransaccion();
    setWindowTitle(perfil.caption());
    lblTitulo->setText(perfil.caption());
    dxMisFavoritos->setProperty("Tag", perfil.IdVentana);

    armarCabecera();
    armarLineas();
    armarTotales();
    // Created after the three builders because it is handed the grid wrapper and the labels they
    // set up. The grid callbacks made in armarLineas also name lineasDeVenta_, but they look it up
    // through the window when they fire, not when they are set.
    lineasDeVenta_ = std::make_unique<LineasDeVentana>(
        LineasDeVentana::Enlace{tdm_, *this, *qrDatos, *qrDetalle, *rejilla_, calculadora_, TablasDeTrabajo::ordenes(),
                                [this] { return motor_.perfil().IdDocumento; }, [this] { return motor_.IdOrden(); },
                                [this] { return redondeaImpuesto(); }, [this] { abrirCabecera(); }, lblSubTotal,
                                lblExistencia, lblContenido, AlmacenPorDefecto, QMessageBox::Ok});
    // The session's rights close single controls; the date and the tax rate depend on the same
    // one, ModificaFecha.
    const Sesion &s = tdm_.Sesion;
    dxFecha->setEnabled(s.ModificaFecha);
    dxPctImpuesto->setEnabled(s.ModificaFecha);
    cmbVendedor->setEnabled(s.PuedeCambiarVendedorEnTransacciones);
    cmbTermino->setEnabled(s.PuedeModificarTerminoEnTransacciones);
    const int color = tdm_.ColorDocumento(perfil.IdDocumento).toInt();
    // The casts give the list a single element type, which the loop needs to deduce it.
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(lblTitulo), pnTotales})
        pintarFondo(*w, color);

    dxImportacion = new QAction(QStringLiteral("Importacion"), this);
    dxImportacion->setObjectName(QStringLiteral("dxImportacion"));
    connect(dxImportacion, &QAction::triggered, this, [this] { dxImportacionClick(); });
    // Qt also reports a null widget when the application loses the focus, and widgets of other
    // windows. Both are ignored, so ultimoFoco_ still names the last control used here when
    // FormActivate asks for it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ahora) {
        if (ahora && isAncestorOf(ahora)) ultimoFoco_ = ahora;
    });
    // Leaving the grid for another control drops the lines without product.
    lineasDeVenta_->seguirFoco(EnterComoTab, [this] { QuitarLineasVacias(); });
}

// Lays the header out on one grid: the customer strip in row 0, address, attention and queue in
// the left pair of columns, and the document's own data in the right pair. The order of the calls
// to poner is the order of the rows on screen.
void TfmDocumentoVenta::armarCabecera() {
    auto *caja = qobject_cast<QBoxLayout *>(layout());
    auto *rejilla = new QGridLayout;
    caja->addLayout(rejilla);
    auto editor = [this](const char *campo) {
        return piezasDeVentana::texto(this, *enlace_, campo, QStringLiteral("Ordenes"));
    };
    auto lista = [this](const char *campo, ListaConsulta::Definicion d, QStringList padres = {}) {
        return piezasDeVentana::lista(this, *listas_, campo, std::move(d), std::move(padres));
    };
    // A caption with its editor in the column pair of `columna`, on the next row of that column.
    int filas[2] = {1, 1};
    // Column 0 uses grid columns 0 and 1, column 1 uses 2 and 3. The row counter moves on only
    // after the editor is placed, so the caption and its editor share a row. The buddy set here is
    // also how ocultar finds the caption that goes with a control.
    auto poner = [&](QLabel *etiqueta, QWidget *w, int columna) {
        etiqueta->setBuddy(w);
        rejilla->addWidget(etiqueta, filas[columna], columna * 2);
        rejilla->addWidget(w, filas[columna]++, columna * 2 + 1);
    };

    // The customer strip.
    cmbContactoCodigo = cajaDeCodigo("cmbContactoCodigo", QStringLiteral("IdContacto"), QStringLiteral("Ordenes"));
    connect(cmbContactoCodigo, &CajaCodigo::buscar, this, [this] { BuscarCliente(0); });
    // A typed key arms the load of the customer; cmbContactoCodigoExit passes the flag on when the
    // box is left. Code that fills in the customer itself sets the flag too, and beginning or
    // showing a document clears it.
    connect(cmbContactoCodigo, &CajaCodigo::teclaEscrita, this, [this] { cargaArmada_ = true; });
    connect(cmbContactoCodigo, &CajaCodigo::salida, this, [this] { cmbContactoCodigoExit(); });
    txtContactoNombre = cajaDeCodigo("txtContactoNombre", QStringLiteral("ContactoNombre"), QStringLiteral("Ordenes"));
    connect(txtContactoNombre, &CajaCodigo::buscar, this, [this] { BuscarCliente(1); });
    // A name typed without a code starts a search by name. With a code present the name is left as
    // it is, so a customer's printed name can be changed by hand.
    connect(txtContactoNombre, &CajaCodigo::salida, this, [this] {
        if (cmbContactoCodigo->texto().isEmpty() && !txtContactoNombre->texto().isEmpty()) BuscarCliente(1);
    });
    sbHistorial = boton(this, "sbHistorial", "Historial");
    conectarBoton(sbHistorial, [this] { sbHistorialClick(); });
    sbDC = boton(this, "sbDC", "Cambio - Dirección/Teléfono");
    conectarBoton(sbDC, [this] { sbDCClick(); });
    sbEnviarA = boton(this, "sbEnviarA", "Enviar A");
    conectarBoton(sbEnviarA, [this] { sbEnviarAClick(); });
    auto *lblCliente = new EtiquetaVecina(QStringLiteral("Cliente:"), 200, this);
    lblCliente->setBuddy(cmbContactoCodigo);
    piezasDeVentana::tira(*rejilla, 0,
                          {lblCliente, cmbContactoCodigo, cmbContactoCodigo->boton(), txtContactoNombre,
                           txtContactoNombre->boton(), sbHistorial, sbDC, sbEnviarA});

    // Address and phones, one page at a time.
    pcContacto = piezasDeVentana::pestanas(this, "pcContacto");
    struct Pagina {
        const char *titulo;
        std::vector<std::pair<const char *, const char *>> textos; // caption, field
    };
    auto *direccion = new QWidget;
    auto *fDireccion = new QGridLayout(direccion);
    const auto enPagina = [](QGridLayout *f, QLabel *l, QWidget *w) { piezasDeVentana::enFila(*f, l, w); };
    enPagina(fDireccion, new QLabel(QStringLiteral("Calle:"), this), editor("ContactoDireccion"));
    const std::pair<const char *, int> geografia[] = {{"País:", 9}, {"Estado:", 10}, {"Ciudad:", 11}, {"Zip:", 12}};
    const char *camposGeografia[] = {"ContactoIdPais", "ContactoIdEstado", "ContactoIdCiudad", "ContactoIdZip"};
    QStringList padres;
    // Each level depends on all those above it: the country has no parents, and the zip has
    // country, state and city. The field joins the list only after its own combo is made, or it
    // would be its own parent.
    for (int nivel = 0; nivel < 4; ++nivel) {
        ComboConsulta *c = lista(camposGeografia[nivel], definicionGeografica(nivel), padres);
        padres << QString::fromLatin1(camposGeografia[nivel]);
        enPagina(fDireccion,
                 new EtiquetaVecina(QString::fromUtf8(geografia[nivel].first), geografia[nivel].second, this), c);
    }
    auto *telefonos = new QWidget;
    auto *fTelefonos = new QGridLayout(telefonos);
    for (const auto &[titulo, campo] :
         {std::pair{"Teléfono 1:", "ContactoTelefono1"}, std::pair{"Teléfono 2:", "ContactoTelefono2"},
          std::pair{"Beeper:", "ContactoBeeper"}, std::pair{"Celular:", "ContactoCelular"},
          std::pair{"Fax:", "ContactoFax"}})
        enPagina(fTelefonos, new QLabel(QString::fromUtf8(titulo), this), editor(campo));
    pcContacto->addTab(direccion, QStringLiteral("Dirección"));
    pcContacto->addTab(telefonos, QStringLiteral("Teléfonos"));
    // The pages take rows 1 to 6 of the left pair, which is why its counter jumps to 7: the
    // attention box comes right below them.
    rejilla->addWidget(pcContacto, 1, 0, 6, 2);
    filas[0] = 7;
    cmbContactoAtt = new QComboBox(this);
    cmbContactoAtt->setObjectName(QStringLiteral("cmbContactoAtt"));
    // Editable so that a name outside the list can be typed. The field is tied to the line edit
    // and not to the combo, so the text itself is the value and the items from leerAtencion are
    // only suggestions.
    cmbContactoAtt->setEditable(true);
    enlace_->enlazar(cmbContactoAtt->lineEdit(), QStringLiteral("ContactoAtt"));
    poner(new QLabel(QStringLiteral("Atención A:"), this), cmbContactoAtt, 0);
    ListaConsulta::Definicion colas =
        ListaConsulta::deCompania("Colas", "Cola", "Cola", {QStringLiteral("IdSucursal")}, {QStringLiteral("Cola")});
    cmbCola = lista("Cola", colas, {QStringLiteral("IdSucursal")});
    poner(new QLabel(QStringLiteral("Cola:"), this), cmbCola, 0);

    // The document.
    dxFecha = new CajaFecha(tdm_.FechaServidor(), this);
    dxFecha->setObjectName(QStringLiteral("dxFecha"));
    enlace_->enlazar(dxFecha, QStringLiteral("Fecha"));
    poner(new QLabel(QStringLiteral("Fecha:"), this), dxFecha, 1);
    dxNumero = editor("strNumero");
    // The number is shown but not typed, and it is left out of the tab order.
    dxNumero->setReadOnly(true);
    dxNumero->setFocusPolicy(Qt::NoFocus);
    poner(new QLabel(QStringLiteral("Número:"), this), dxNumero, 1);
    dxReferencia = editor("Referencia");
    poner(new QLabel(QStringLiteral("Referencia:"), this), dxReferencia, 1);
    cmbMoneda = lista("IdMoneda", ListaConsulta::deCompania("Monedas", "IdMoneda", "MonedaNombre"));
    // Watched by eventFilter, which changes the currency once the box is left.
    cmbMoneda->installEventFilter(this);
    poner(new EtiquetaVecina(QStringLiteral("Moneda:"), 5, this), cmbMoneda, 1);
    lblTasa = new QLabel(this);
    lblTasa->setObjectName(QStringLiteral("lblTasa"));
    // The counter has already moved past the currency, hence the minus one: date, number,
    // reference and currency take rows 1 to 4, the counter stands at 5, and the rate goes in row
    // 4, just right of the currency list.
    rejilla->addWidget(lblTasa, filas[1] - 1, 4);
    cmbTermino =
        lista("IdTermino", ListaConsulta::deCompania("Terminos", "IdTermino", "TerminoNombre", {},
                                                     {QStringLiteral("Orden"), QStringLiteral("TerminoNombre")}));
    poner(new EtiquetaVecina(QStringLiteral("Término:"), 6, this), cmbTermino, 1);
    cmbVendedor = lista("IdVendedor", ListaConsulta::deCompania("Vendedores", "IdVendedor", "VendedorNombre", {},
                                                                {QStringLiteral("VendedorNombre")}));
    poner(new EtiquetaVecina(QStringLiteral("Vendedor:"), 202, this), cmbVendedor, 1);
    cmbTiempoDeEntrega =
        lista("IdTiempoDeEntrega", {QStringLiteral("TiemposDeEntrega"), QStringLiteral("IdTiempoDeEntrega"),
                                    QStringLiteral("IdTiempoDeEntrega"), false});
    poner(new EtiquetaVecina(QStringLiteral("Entrega en:"), 22, this), cmbTiempoDeEntrega, 1);
    dxPctImpuesto = new CajaNumero(2, this);
    dxPctImpuesto->setObjectName(QStringLiteral("dxpctImpuesto"));
    dxPctImpuesto->setTitulo(QStringLiteral("% Impuesto"));
    enlace_->enlazar(dxPctImpuesto, QStringLiteral("pctImpuesto"));
    // Watched like the currency: leaving the box recalculates the lines with the new rate.
    dxPctImpuesto->installEventFilter(this);
    poner(new QLabel(QStringLiteral("% Impuesto:"), this), dxPctImpuesto, 1);
}

// Builds the line grid and ties it to lineasDeVenta_: changed cells and posted lines go there,
// while a deleted line only needs new totals.
void TfmDocumentoVenta::armarLineas() {
    gridDetalle = new GrillaLineas(*qrDetalle, this);
    gridDetalle->setObjectName(QStringLiteral("gridDetalle"));
    // FUltimaLinea goes along with the line key; nuevoRegistro puts it back to 0 and
    // mostrarCargado sets it to the last line of the loaded order.
    rejilla_ = new RejillaDeDocumento(*gridDetalle, QStringLiteral("IdOrdenDetalle"), FUltimaLinea);
    // The row is caught in the inner callback, so the product is loaded for the line whose cell
    // changed if the handler asks for it.
    rejilla_->alCambiarCelda = [this](int fila, const QString &campo) {
        lineasDeVenta_->celdaCambiada(campo, [this, fila] { return cargarEnLinea(fila); });
    };
    connect(gridDetalle, &GrillaLineas::lineaGrabada, this, [this] {
        lineasDeVenta_->lineaGrabada([this](int modo) { BuscarProducto(modo); }, [this] { sbFactorClick(); });
    });
    connect(gridDetalle, &GrillaLineas::lineaBorrada, this, [this] { CalcularTotales(); });
    using T = ColumnaDeRejilla::Tipo;
    // Price and discount stay open for every role in the sales documents.
    rejilla_->mostrar({{"IdProducto", "Producto"},
                       {"ProductoNombre", "Nombre"},
                       {"Referencia", "Referencia"},
                       {"IdAlmacen", "Almacén"},
                       {"Cantidad", "Cantidad"},
                       {"IdProductoUnidad", "Unidad"},
                       {"Valor", "Precio", T::Precio},
                       {"PctDescuento", "Desc. %", T::Descuento},
                       {"Impuesto", "Impuesto", T::Calculada, "#,##0.00"},
                       {"Total", "Total", T::Calculada, "#,##0.00"}},
                      true, true);
    rejilla_->listasDeAlmacenYUnidad(tdm_);
    rejilla_->agregarDesde(QStringLiteral("PctDescuento"));
    // A new line gets the key of the working order, without which the filter set in abrirCabecera
    // would not find it again. The ids are read on each call, so the callback stays right when the
    // window moves on to another order. Stock and content go back to 0 because the line has no
    // product yet.
    rejilla_->nuevaLinea = [this] {
        lblExistencia->setText(QStringLiteral("0"));
        lblContenido->setText(QStringLiteral("0"));
        return LineaNueva{{{QStringLiteral("IdCompania"), tdm_.Sesion.IdCompania},
                           {QStringLiteral("IdSucursal"), tdm_.Sesion.IdSucursal},
                           {QStringLiteral("IdDocumento"), perfil().IdDocumento},
                           {QStringLiteral("IdOrden"), motor_.IdOrden()}},
                          AlmacenPorDefecto,
                          qrDatos->valor(QStringLiteral("IdMoneda")).toString()};
    };
    rejilla_->alTerminarLinea = [this](int) {
        CalcularTotales();
        return true;
    };
    rejilla_->ponerEn(*layout(), tdm_.Sesion.PuedeOrdenarColumnasEnGrid);
}

void TfmDocumentoVenta::armarTotales() {
    // This has to come first: the buttons below are made as children of pnTotales, and they go
    // into the layout it returns.
    QGridLayout *forma = piezasDeVentana::panelDeTotales(this, *enlace_, EnterComoTab, pnTotales, dxComentario, 4);
    auto *botones = botonesDeLinea_ = new QHBoxLayout;
    sbBorrar = boton(pnTotales, "sbBorrar", "Borrar");
    conectarBoton(sbBorrar, [this] { sbBorrarClick(); });
    sbNota = boton(pnTotales, "sbNota", "Nota");
    conectarBoton(sbNota, [this] { sbNotaClick(); });
    sbDescuento = boton(pnTotales, "sbDescuento", "Desc.");
    conectarBoton(sbDescuento, [this] { sbDescuentoClick(); });
    // Not tied to a field of the document: the percentage is read only when "Desc." is pressed,
    // and typing it changes no line.
    dxDescuentoLineas = new CajaNumero(2, pnTotales);
    dxDescuentoLineas->setObjectName(QStringLiteral("dxDescuentoLineas"));
    dxDescuentoLineas->setTitulo(QStringLiteral("Descuento"));
    sbDim = boton(pnTotales, "sbDim", "Dim");
    conectarBoton(sbDim, [this] { sbDimClick(); });
    sbFactor = boton(pnTotales, "sbFactor", "Factor");
    conectarBoton(sbFactor, [this] { sbFactorClick(); });
    sbEquivalente = boton(pnTotales, "sbEquivalente", "Equi.");
    conectarBoton(sbEquivalente, [this] { BuscarProducto(2); });
    // The list type is spelled out because the controls are of different classes and the loop
    // could not deduce a common one.
    for (QWidget *w : std::initializer_list<QWidget *>{sbBorrar, sbNota, sbDescuento, dxDescuentoLineas, sbDim,
                                                       sbEquivalente, sbFactor})
        botones->addWidget(w);
    forma->addLayout(botones, 1, 0, 1, 2);
    piezasDeVentana::cifras(
        pnTotales, *forma, 1, 3, *enlace_, tdm_.FormatoValores(),
        {lblSubTotal, lblExistencia, lblContenido, lblTotalDescuento, lblTotalImpuesto, lblTotalGeneral},
        "Sub-Total:", true);
    layout()->addWidget(pnTotales);
}

// Points both datasets at the engine's working order, but opens only the header; the lines are
// read by AbrirLineas, which callers run next. The engine must already be on the right order,
// since its IdOrden goes into the filter.
void TfmDocumentoVenta::abrirCabecera() {
    const db::Parametros p{{"c", tdm_.Sesion.IdCompania}, {"s", tdm_.Sesion.IdSucursal}, {"t", motor_.IdOrden()}};
    const QString filtro = QStringLiteral("IdCompania = :c AND IdSucursal = :s AND IdOrden = :t");
    qrDatos->setFiltro(filtro, p);
    qrDetalle->setFiltro(filtro, p);
    qrDatos->abrir();
    // The header stays in edit for as long as the document is worked on. Several handlers test
    // qrDatos->editando() before they touch anything, so without this they would do nothing.
    qrDatos->editar();
}

void TfmDocumentoVenta::AbrirLineas() { rejilla_->releer(); }

void TfmDocumentoVenta::nuevoRegistro() {
    AlmacenPorDefecto = tdm_.Sesion.IdAlmacen;
    FUltimaLinea = 0;
    lblSubTotal->setText(tdm_.FormatoEdicionValores());
    lblExistencia->setText(QStringLiteral("0"));
    lblContenido->setText(QStringLiteral("0"));
    // The document is begun before the header is opened, because abrirCabecera filters by the
    // engine's IdOrden. The lists and the attention names follow, as they depend on values of the
    // header just read.
    const ResultadoNuevaOrden r = empezarDocumento();
    abrirCabecera();
    AbrirLineas();
    listas_->reenlazar();
    leerAtencion();
    lblTasa->setText(r.textoTasa);
    cargaArmada_ = false;
}

// Drops whatever is being edited, the line before its header, and starts another document. Adding
// to qrDatos leads to nuevoRegistro through the callback given in the constructor.
void TfmDocumentoVenta::NuevoDocumento() {
    if (qrDetalle->editando()) qrDetalle->cancelar();
    if (qrDatos->editando()) qrDatos->cancelar();
    // A window that is closing needs no new order: the engine's working one is deleted and nothing
    // else is opened.
    if (control.cerrando()) return motor_.borrar();
    qrDatos->agregar();
    if (tdm_.ProductosSeleccionados) productosDeLaConsulta();
}

// Fills the new document from the products picked in the inquiry. The customer is written to the
// header and then loaded through the same exit handler as a typed code, which is why the load is
// armed by hand in between.
void TfmDocumentoVenta::productosDeLaConsulta() {
    lineasDeVenta_->productosDeLaConsulta(
        [this](const QString &cliente) {
            aplicar({{QStringLiteral("IdContacto"), cliente}});
            cargaArmada_ = true;
            cmbContactoCodigoExit();
        },
        [this] { CargarProducto(); });
}

bool TfmDocumentoVenta::hayLineas() const { return qrDetalle->filasLeidas() > 0; }

void TfmDocumentoVenta::aplicar(const CambiosEncabezado &cambios) { lineasDeVenta_->aplicar(cambios); }

// Refills the suggestions with the customer's contact names and leaves the text as it was.
// Clearing an editable combo also empties its text, so it is kept first and put back at the end;
// the combo's own signals are held back meanwhile.
void TfmDocumentoVenta::leerAtencion() {
    const QString actual = cmbContactoAtt->currentText();
    const QSignalBlocker bloqueo(cmbContactoAtt);
    cmbContactoAtt->clear();
    const QString cliente = qrDatos->valor(QStringLiteral("IdContacto")).toString();
    if (!cliente.isEmpty()) {
        const auto f = tdm_.Velmar().primeraFila(
            QStringLiteral("SELECT ContactoNombre, ContactoNombre2, ContactoNombre3, ContactoNombre4, ContactoNombre5, "
                           "ContactoNombre6 FROM Clientes WHERE IdCompania = :c AND IdCliente = :cliente"),
            {{"c", tdm_.Sesion.IdCompania}, {"cliente", cliente}});
        QStringList nombres;
        // A customer that is not found gives no row, and the loop does not start. Blank and
        // repeated names are skipped: A, blank, A, B leaves A and B.
        for (int i = 0; f && i < f->count(); ++i)
            if (const QString n = f->value(i).toString(); !n.isEmpty() && !nombres.contains(n)) nombres << n;
        cmbContactoAtt->addItems(nombres);
    }
    cmbContactoAtt->setEditText(actual);
}

ContextoDePrecio TfmDocumentoVenta::contextoDePrecio() const { return lineasDeVenta_->contexto(); }

bool TfmDocumentoVenta::cargarEnLinea(int) {
    // The sales documents reserve nothing: the stock left is not weighed against the other lines.
    return lineasDeVenta_->cargarEnLinea({});
}

void TfmDocumentoVenta::CargarProducto() {
    lineasDeVenta_->cargarProducto([this] { return cargarEnLinea(qrDetalle->actual()); },
                                   [this](int modo) { BuscarProducto(modo); }, [this] { sbFactorClick(); });
}

void TfmDocumentoVenta::BuscarProducto(int Modo) {
    // Emptied first, so that a code left by an earlier search is not taken for the result of this
    // one.
    CodigoSeleccionado.clear();
    lineasDeVenta_->buscarProducto(Modo, [this] { CargarProducto(); });
}

void TfmDocumentoVenta::NuevaLinea() {
    // Through the grid as every other line, posted at once.
    if (!qrDatos->editando() || !gridDetalle->agregarLinea()) return;
    gridDetalle->grabarLinea();
}

TotalesDeDocumento TfmDocumentoVenta::totales() const { return lineasDeVenta_->totales(); }

void TfmDocumentoVenta::CalcularTotales() { lineasDeVenta_->calcularTotales(); }

// No percentage and a percentage of 0 are different requests. Grabar and the tax box pass none;
// the "Desc." button passes a number, 0 included.
void TfmDocumentoVenta::RecalcularLineas(std::optional<Dinero> pctDescuento) {
    lineasDeVenta_->recalcularLineas(pctDescuento);
}

void TfmDocumentoVenta::CambiarMoneda() {
    lineasDeVenta_->cambiarMoneda([this](const QString &moneda) { return motor_.cambiarMoneda(moneda); }, lblTasa);
}

// Settles the line in edit before the engine cleans the table: with a blank product it is
// cancelled, otherwise it is posted, so that the engine finds it there. A code made only of spaces
// counts as blank. The grid is read again only if rows were removed, but the totals are
// recalculated in either case.
void TfmDocumentoVenta::QuitarLineasVacias() {
    if (qrDetalle->editando()) {
        if (qrDetalle->valor(QStringLiteral("IdProducto")).toString().trimmed().isEmpty())
            qrDetalle->cancelar();
        else
            qrDetalle->grabar();
    }
    if (motor_.quitarLineasVacias() > 0) AbrirLineas();
    CalcularTotales();
}

void TfmDocumentoVenta::BuscarCliente(int Modo) {
    CodigoSeleccionado.clear();
    // Mode 1 starts the search from the name typed, the other modes from the code.
    const QString elegido =
        piezasDeVentana::buscarCliente(tdm_, this, Modo, (Modo == 1 ? txtContactoNombre : cmbContactoCodigo)->texto());
    // The search has run by now; if the header is not in edit, the choice is dropped, since there
    // is nothing to write it to.
    if (!qrDatos->editando()) return;
    // Nothing chosen empties the customer fields.
    if (!cmbContactoCodigo->aplicarSeleccion(elegido)) return aplicar(DocumentoVenta::sinCliente());
    // A customer chosen in the search counts as typed, so the load is armed and goes through the
    // common exit path.
    cargaArmada_ = true;
    cmbContactoCodigoExit();
}

// Hands the armed flag and the code to cargarCliente, along with the ways to load and to search.
// The attention names are read again only when it answers true.
void TfmDocumentoVenta::cmbContactoCodigoExit() {
    if (lineasDeVenta_->cargarCliente(
            cargaArmada_, cmbContactoCodigo->texto(), [this](const QString &c) { return motor_.cargarCliente(c); },
            [this] { BuscarCliente(0); }, lblTasa))
        leerAtencion();
}

// Asks only when the document has lines; an empty one is replaced at once. The new document is
// begun before the base finishes the cancel.
bool TfmDocumentoVenta::sbCancelarClick() {
    if (EnProceso()) return false;
    if (hayLineas()) {
        // Disarmed before the question is shown, so that an exit of the code box in the meantime
        // does not pass on an armed load.
        cargaArmada_ = false;
        if (!Mensajes::confirmar(QStringLiteral("Cancelar este documento?"))) {
            // A refusal also gives up the products picked in the inquiry. With the flag still set,
            // FormActivate would come back here and ask again each time the window is activated.
            tdm_.ProductosSeleccionados = false;
            return false;
        }
    }
    NuevoDocumento();
    return TfmDatosTrn::sbCancelarClick();
}

void TfmDocumentoVenta::sbBorrarClick() {
    if (!hayLineas()) return;
    // An unfinished edit is cancelled first, so the row is deleted without its pending values
    // being posted.
    if (qrDetalle->editando()) qrDetalle->cancelar();
    qrDetalle->borrar();
    AbrirLineas();
    CalcularTotales();
}

void TfmDocumentoVenta::sbNotaClick() {
    if (!hayLineas() || !qrDatos->editando()) return;
    // The text is asked for before the line enters edit, so no line is held open while the dialog
    // is up.
    const QString nota = pedirNota(qrDetalle->valor(QStringLiteral("Comentario")).toString());
    qrDetalle->editar();
    qrDetalle->setValor(QStringLiteral("Comentario"), nota);
    qrDetalle->grabar();
}

QString TfmDocumentoVenta::pedirNota(const QString &texto) {
    TfmDlgComentario dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Nota"));
    // The dialog has no buttons: closing it is how the user is done writing.
    dialogo.Mostrar(texto);
    return dialogo.dxComentairo->toPlainText();
}

// Inserts just before "Dim", whose place is looked up on each call: adding A and then B gives A,
// B, "Dim". The row of buttons must exist already, so this is for use after armarTotales.
void TfmDocumentoVenta::agregarBotonDeLinea(QToolButton *boton) {
    botonesDeLinea_->insertWidget(botonesDeLinea_->indexOf(sbDim), boton);
}

// Hides each control with its caption, found as the label whose buddy is that control. A caption
// without a buddy stays visible.
void TfmDocumentoVenta::ocultar(std::initializer_list<QWidget *> controles) {
    const QList<QLabel *> etiquetas = findChildren<QLabel *>();
    for (QWidget *w : controles) {
        w->setVisible(false);
        for (QLabel *l : etiquetas)
            if (l->buddy() == w) l->setVisible(false);
    }
}

// Writes a calculated line back and posts it only when its state is Listo; in other states the
// line stays as it was. The notice is independent of the state, so a line can be posted and still
// bring a warning, shown once the totals are up to date.
void TfmDocumentoVenta::ponerResultado(const ResultadoDeLinea &r) {
    if (r.estado == EstadoDeLinea::Listo) {
        qrDetalle->editar();
        precioEnConjunto::ponerLinea(*qrDetalle, r.linea);
        qrDetalle->grabar();
        CalcularTotales();
    }
    if (r.aviso) Mensajes::preguntar(r.aviso->tipo, r.aviso->texto, QMessageBox::Ok);
}

void TfmDocumentoVenta::sbDimClick() {
    if (!hayLineas() || !qrDatos->editando()) return;
    // The calculator gets the dialog as a callback, so it decides if and with what values the
    // dimensions are asked for.
    const ResultadoDeLinea r = calculadora_.dimensiones(
        precioEnConjunto::lineaActual(*qrDetalle), contextoDePrecio(),
        [this](const Dimensiones &d, bool t) { return piezasDeVentana::pedirDimensiones(tdm_, this, d, t); });
    ponerResultado(r);
}

void TfmDocumentoVenta::sbFactorClick() {
    if (!hayLineas() || !qrDatos->editando()) return;
    const auto elegido = lineasDeVenta_->pedirFactor();
    // Without a choice the line is not touched.
    if (!elegido) return;
    const ResultadoDeLinea r = calculadora_.aplicarFactor(precioEnConjunto::lineaActual(*qrDetalle), elegido->first,
                                                          elegido->second, contextoDePrecio());
    ponerResultado(r);
}

void TfmDocumentoVenta::sbDescuentoClick() {
    // The button takes no focus: a text that is no number is refused here, and no line changes.
    if (!dxDescuentoLineas->leido()) return;
    // An empty box counts as a default amount and not as no discount given, so the lines still
    // receive a percentage.
    RecalcularLineas(dxDescuentoLineas->valor().value_or(Dinero()));
}

void TfmDocumentoVenta::sbHistorialClick() { piezasDeVentana::historial(tdm_, this, *qrDatos); }

void TfmDocumentoVenta::sbEnviarAClick() {
    TfmDlgDatosBox dialogo(tdm_, this);
    dialogo.Mostrar(qrDatos->valor(QStringLiteral("IdContacto")).toString(),
                    qrDatos->valor(QStringLiteral("ADestino")).toString(),
                    qrDatos->valor(QStringLiteral("ADatosBox")).toString());
    // Both fields are written with what the dialog holds when it closes; its result is not
    // consulted.
    aplicar({{QStringLiteral("ADestino"), dialogo.Destino()}, {QStringLiteral("ADatosBox"), dialogo.DatosBox()}});
}

// Switches between the two pages: 1 - 0 = 1 and 1 - 1 = 0. This works only while there are exactly
// two.
void TfmDocumentoVenta::sbDCClick() { pcContacto->setCurrentIndex(1 - pcContacto->currentIndex()); }

void TfmDocumentoVenta::dxImportacionClick() {
    DatosImportacion datos;
    // Columnas pairs each header column with a member of DatosImportacion. The same table drives
    // the reading here and the writing back below, so the two cannot cover different columns.
    for (const auto &c : DatosImportacion::Columnas)
        datos.*c.valor = qrDatos->valor(QLatin1String(c.nombre)).toString();
    TfmDlgImportacion dialogo(tdm_, this);
    dialogo.Mostrar(perfil().IdDocumento, datos);
    CambiosEncabezado cambios;
    const DatosImportacion tecleado = dialogo.Datos();
    for (const auto &c : DatosImportacion::Columnas)
        cambios.emplace_back(QLatin1String(c.nombre), tecleado.*c.valor);
    aplicar(cambios);
}

// Brings the window up to date when the user returns to it: the list last used, a customer handed
// over by the main window, the right to be here and the products picked in the inquiry, in that
// order.
void TfmDocumentoVenta::FormActivate() {
    TfmDatosTrn::FormActivate();
    // A close is already queued by cerrarLuego, so nothing more is started in this window.
    if (cerrando_) return;
    QWidget *foco = ultimoFoco_;
    // The list that last had the focus is read again, as its table may have changed while another
    // window was in use.
    if (auto *lista = qobject_cast<ComboConsulta *>(foco)) lista->releer();
    TfmMain *m = TfmMain::instance();
    // The main window's customer code is taken only if the user left from one of the two customer
    // boxes and the header is in edit. The exchange empties it as it is read, so the next
    // activation does not apply it again.
    if (m && !m->CodigoContacto.isEmpty() &&
        (foco == cmbContactoCodigo->editor() || foco == txtContactoNombre->editor()) && qrDatos->editando()) {
        aplicar({{QStringLiteral("IdContacto"), std::exchange(m->CodigoContacto, {})}});
        cargaArmada_ = true;
        cmbContactoCodigoExit();
    }
    const QAction *accion = m && revisaAccesoAlActivar() ? m->Accion(perfil().nombreAccion()) : nullptr;
    if (accion && !accion->isEnabled()) {
        Derechos::AccesoNegado();
        return cerrarLuego();
    }
    // Goes through the cancel, so a document with lines is not replaced without asking;
    // NuevoDocumento then brings the products in.
    if (tdm_.ProductosSeleccionados) sbCancelarClick();
}

// Saves in a fixed order: post the line and the header, validate, reprice, run the hook
// antesDeGrabar, write, print if asked, begin the next document. A false result at any step before
// the write leaves the working order in the window for the user to correct.
bool TfmDocumentoVenta::Grabar() {
    if (EnProceso() || !qrDatos->editando()) return false;
    // Line and header are posted first because the checks that follow work on the tables, where
    // pending values would be missing.
    if (qrDetalle->editando()) qrDetalle->grabar();
    if (!qrDatos->grabar()) return false;
    // Posting ends the edit, so it is opened again at once; a save refused further down then
    // leaves the header open to changes.
    qrDatos->editar();
    // Marks the process as running until the method returns, whichever way it does; a second save
    // in that time stops at the test above.
    const auto guardia = control.procesar();
    std::optional<QString> rechazo = motor_.validarGrabacion();
    // Every line the save writes is priced by this window's rule and counted in the totals.
    if (!rechazo) rechazo = totales().prepararLineasAGrabar();
    // Reached only if neither the engine nor the totals objected, so a refused document is not
    // repriced.
    if (!rechazo) RecalcularLineas();
    if (rechazo) {
        // The lines are read again on a refusal as well, since the checks before it may have
        // changed the rows.
        AbrirLineas();
        Mensajes::advertencia(*rechazo);
        return false;
    }
    AbrirLineas();
    if (!antesDeGrabar()) return false;
    tdm_.Pantalla = pantalla();
    tdm_.Actividad = QStringLiteral("Grabando");
    std::variant<int, RechazoDeEstado> r;
    try {
        // The write answers with the saved id or with a refusal. A refusal shows its own message
        // and an exception goes to FalloDelProceso; in both cases the method returns before
        // NuevoDocumento, so the work is not lost.
        r = grabarTrabajo();
        if (const auto *rechazo = std::get_if<RechazoDeEstado>(&r)) {
            rechazo->mostrar();
            return false;
        }
    } catch (const std::exception &e) {
        FalloDelProceso(e);
        return false;
    }
    // The saved document prints after the commit, before the window moves on to a new one.
    if (std::exchange(ImprimirAlGrabar, false)) imprimirGuardado(std::get<int>(r));
    NuevoDocumento();
    return true;
}

void TfmDocumentoVenta::sbGrabaryNuevoClick() {
    if (EnProceso()) return;
    // Clears any print request, so that this button saves without printing.
    ImprimirAlGrabar = false;
    if (Grabar()) TfmDatosTrn::sbGrabaryNuevoClick();
}

void TfmDocumentoVenta::sbImprimirClick() {
    TfmDatosTrn::sbImprimirClick();
    if (EnProceso()) return;
    // With lines, printing means saving first, and Grabar prints the new document. Without lines
    // there is nothing to save, so the user picks a saved document of this type to print.
    if (hayLineas()) {
        // Nothing prints when the save stops.
        const auto imprimir = mientras(ImprimirAlGrabar, true);
        Grabar();
        return;
    }
    if (const auto id = buscarDeTipo(perfil().IdDocumento)) imprimirGuardado(*id);
}

std::optional<int> TfmDocumentoVenta::buscarDeTipo(int idDocumento) {
    PeticionBusqueda peticion;
    peticion.Tipo = BuscadorDocumentos::Tipo::Ordenes;
    peticion.IdDocumento = idDocumento;
    const auto hallado = BuscarDocumentoGuardado(peticion);
    // Closing the search without a choice gives an empty result, which callers take as nothing to
    // do.
    return hallado ? std::optional<int>(hallado->ID) : std::nullopt;
}

// Finds a saved document for an action and checks that the action is possible. An empty result
// means stop: a process is running, nothing was chosen, or the check refused and has shown why.
std::optional<DocumentoParaAccion> TfmDocumentoVenta::buscarGuardado(Operacion operacion) {
    if (EnProceso()) return std::nullopt;
    const TfmMain *m = TfmMain::instance();
    // Voiding is checked against bVentas, the other operations against eVentas; the profile says
    // which position counts. Without a main window the string of rights is empty.
    const QString derechos = !m ? QString() : operacion == Operacion::Anular ? m->bVentas : m->eVentas;
    PeticionBusqueda peticion;
    peticion.Tipo = BuscadorDocumentos::Tipo::Ordenes;
    peticion.IdDocumento = perfil().IdDocumento;
    const std::optional<DocumentoHallado> hallado = BuscarParaAccion(
        derechos, perfil().posicionDerechos, hayLineas(), [this] { NuevoDocumento(); }, peticion);
    if (!hallado) return std::nullopt;
    if (const auto rechazo = verificarGuardado(operacion, hallado->ID)) {
        rechazo->mostrar();
        return std::nullopt;
    }
    // The document's mark is read here and travels with the id, so that anularGuardado can hand
    // both to the engine.
    return DocumentoParaAccion{
        hallado->ID,
        EstadoDeDocumento(tdm_.Velmar(), TablaConEstado::ordenes()).marca(motor_.claveGuardada(hallado->ID))};
}

// Shows an order the engine has already loaded into its work tables, with the same steps as a new
// one. The line counter continues from the engine's last line, so added lines follow the loaded
// ones. With calcular false the totals stay as they were loaded.
void TfmDocumentoVenta::mostrarCargado(bool calcular) {
    abrirCabecera();
    AbrirLineas();
    FUltimaLinea = motor_.ultimaLinea();
    listas_->reenlazar();
    leerAtencion();
    cargaArmada_ = false;
    if (calcular) CalcularTotales();
}

// Voids the document found by buscarGuardado. The base's own handling of the button follows only
// on success; a refusal or an exception returns before it.
void TfmDocumentoVenta::anularGuardado(const DocumentoParaAccion &d) {
    tdm_.Pantalla = pantalla();
    tdm_.Actividad = QStringLiteral("Anulando");
    const auto guardia = control.procesar();
    try {
        if (const auto rechazo = motor_.anularGuardado(d.id, d.marca)) return rechazo->mostrar();
    } catch (const std::exception &e) { return FalloDelProceso(e); }
    TfmDatosTrn::sbAnularClick();
}

// Sets the flag at once but queues the close, which runs from the event loop after the current
// handler has returned. FormActivate tests the flag, so an activation in between does nothing.
void TfmDocumentoVenta::cerrarLuego() {
    cerrando_ = true;
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

bool TfmDocumentoVenta::FormKeyDown(QWidget *destino, int tecla, Qt::KeyboardModifiers mods) {
    // The grid and the comment box are left out, so Ctrl+O and Ctrl+P keep whatever meaning they
    // have there. Elsewhere O searches products by mode 0 and P by mode 1.
    const bool fuera = destino != gridDetalle && !gridDetalle->isAncestorOf(destino) && destino != dxComentario;
    if (mods == Qt::ControlModifier && fuera && (tecla == Qt::Key_O || tecla == Qt::Key_P)) {
        BuscarProducto(tecla == Qt::Key_P ? 1 : 0);
        return true;
    }
    // The shortcut follows the button: where a window hides "Equi." with ocultar, Ctrl+E falls
    // through to the base.
    if (mods == Qt::ControlModifier && tecla == Qt::Key_E && sbEquivalente->isVisible()) {
        sbEquivalente->click();
        return true;
    }
    return TfmDatosTrn::FormKeyDown(destino, tecla, mods);
}

// Reacts when the currency or tax box is left, not on each change, so the lines are not
// recalculated with a half-typed rate. The event still goes to the base and is not consumed here.
bool TfmDocumentoVenta::eventFilter(QObject *objeto, QEvent *evento) {
    if (cajaDejada(evento)) {
        if (objeto == cmbMoneda) CambiarMoneda();
        if (objeto == dxPctImpuesto) RecalcularLineas();
    }
    return TfmDatosTrn::eventFilter(objeto, evento);
}

} // namespace velmar
