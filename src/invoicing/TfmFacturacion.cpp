/*
 * Runs the sales document window, where a document is typed into the work rows of
 * TransaccionesTemp and TransaccionesDetalleTemp and Grabar hands those rows to the save engine.
 * The header set qrDatos and the line set qrDetalle are filtered by the same document and work
 * ids, so a change of either id has to be followed by abrirTrabajo. Prices, totals and customer
 * changes go through lineasDeVenta_, while motor_ supplies the work ids and the new document.
 * Between actions the header is kept in edit state, which is why a post or a re-read of it is
 * followed by abrir() and editar(). The flag cargaArmada_ links the customer box, the searches and
 * the loads: it tells the exit of the code box whether a customer is to be loaded.
 */
#include "TfmFacturacion.h"

#include "ArchivoDiseno.h"
#include "CajaCodigo.h"
#include "CajaFecha.h"
#include "CajaNumero.h"
#include "CargaDeDocumento.h"
#include "CascadaListas.h"
#include "ComboConsulta.h"
#include "Derechos.h"
#include "Dialogos.h"
#include "EnlaceDatos.h"
#include "EnlacesFacturacion.h"
#include "EtiquetaVecina.h"
#include "Formato.h"
#include "GrabacionDeFactura.h"
#include "GrillaLineas.h"
#include "ImpresionPorLote.h"
#include "Mensajes.h"
#include "OpcionesDeConsulta.h"
#include "PaginasDeDatos.h"
#include "PasoDePagoVenta.h"
#include "PiezasDeVentana.h"
#include "PrecioEnConjunto.h"
#include "TDM.h"
#include "TfmDlgBuscarCliente.h"
#include "TfmDlgBuscarProducto.h"
#include "TfmDlgBuscarTLote.h"
#include "TfmDlgComentario.h"
#include "TfmDlgDatosBox.h"
#include "TfmDlgHistorial.h"
#include "TfmDlgImportacion.h"
#include "TfmDlgLote.h"
#include "TfmDlgSeriales.h"
#include "TfmMain.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QSqlField>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <iostream>

namespace velmar {

// The static is built on the first call and shared by later callers. It is returned by reference,
// so a hook assigned through it is the one dxImprimirPorLoteClick finds.
EnlacesFacturacion &enlacesFacturacion() {
    static EnlacesFacturacion enlaces;
    return enlaces;
}

namespace {

// The key the two work tables share; the lines add IdTransaccionDetalle to it. The same four
// columns appear in the filter of abrirCabecera and in the fixed values of nuevaLinea, so a change
// to the key has to reach those places too.
const QStringList claves{QStringLiteral("IdCompania"), QStringLiteral("IdSucursal"), QStringLiteral("IdDocumento"),
                         QStringLiteral("IdTransaccion")};

// A caption that runs its own action when clicked.
class EtiquetaAccion : public QLabel {
    Q_OBJECT
public:
    EtiquetaAccion(const QString &texto, std::function<void()> accion, QWidget *padre)
        : QLabel(texto, padre), accion_(std::move(accion)) {
        setCursor(Qt::PointingHandCursor);
        QFont f = font();
        f.setUnderline(true);
        setFont(f);
    }

protected:
    // Acts on the release and only inside the label, so a user can press, drag off and let go
    // without running anything. The base handler runs after accion_, so the action must leave this
    // label alive.
    void mouseReleaseEvent(QMouseEvent *evento) override {
        if (evento->button() == Qt::LeftButton && rect().contains(evento->position().toPoint())) accion_();
        QLabel::mouseReleaseEvent(evento);
    }

private:
    // Called without a test for empty, so the constructor has to be given a real callable.
    std::function<void()> accion_;
};

// The caption of the window's action with only a to z in capitals; accented letters stay.
QString enMayusculas(QString texto) {
    // Works on the by-value copy, so the caller's text is untouched. For example 'f' is 5 places
    // after 'a' and becomes 'F', 5 places after 'A', and "Facturación" ends as "FACTURACIóN".
    for (QChar &c : texto)
        if (c >= u'a' && c <= u'z') c = QChar(c.unicode() - u'a' + u'A');
    return texto;
}

QToolButton *botonBuscar(QWidget *padre, const char *nombre, const QString &texto = QStringLiteral("...")) {
    return piezasDeVentana::boton(padre, nombre, texto);
}

} // namespace

// The order of the steps below matters. The data sets come before the editors bound to them; the
// grid and the totals panel come before lineasDeVenta_, which takes the grid and the labels;
// armarLineasEditables needs lineasDeVenta_ and creates the discount button and box that
// aplicarRol then enables or disables. Moving one of these calls up would use a pointer that is
// not set yet.
TfmFacturacion::TfmFacturacion(TDM &tdm, const PerfilDocumento &perfil, QWidget *padre)
    : TfmDatosTrn(tdm, padre), FIdDocumentoActual(perfil.IdDocumento),
      motor_(tdm.Velmar(), tdm.Sesion, perfil, QDateTime(tdm.FechaServidor(), QTime(0, 0))),
      calculadora_(tdm.Velmar(), tdm.Sesion) {
    setObjectName(perfil.ventana());
    const Sesion &s = tdm_.Sesion;

    // The display formats go with the fields.
    std::vector<Campo> cabecera = camposDeTabla(QStringLiteral("TransaccionesTemp"), claves);
    std::vector<Campo> lineas =
        camposDeTabla(QStringLiteral("TransaccionesDetalleTemp"), claves + QStringList{"IdTransaccionDetalle"});
    // The formats have to be set on these vectors now, because both are moved into the data sets
    // below and are no longer usable here afterwards.
    for (Campo &c : cabecera)
        if (c.nombre == u"TotalDescuento" || c.nombre == u"TotalImpuesto" || c.nombre == u"TotalGeneral")
            c.formato = tdm_.FormatoValores();
    for (Campo &c : lineas) {
        if (c.nombre == u"Cantidad") c.formato = tdm_.FormatoCantidades();
        if (c.nombre == u"Valor" || c.nombre == u"Impuesto" || c.nombre == u"Total") c.formato = tdm_.FormatoValores();
    }
    qrDatos = new ConjuntoDatos(&tdm_.Velmar(), QStringLiteral("TransaccionesTemp"), std::move(cabecera), this);
    qrDetalle = new ConjuntoDatos(&tdm_.Velmar(), QStringLiteral("TransaccionesDetalleTemp"), std::move(lineas), this);
    qrDetalle->setOrden(QStringLiteral("IdTransaccionDetalle"), false);
    abrirCabecera();
    // The base appends a new document: the work rows take its place.
    enlace_ = piezasDeVentana::tomarCabecera(*this, *qrDatos, [this] { nuevoRegistro(); });
    listas_ = new CascadaListas(tdm_.Velmar(), *qrDatos, *enlace_, s.IdCompania, this);

    if (s.IniciarSesionPorTransacciones)
        if (TfmMain *m = TfmMain::instance()) m->IniciarSesionPorTransaccion();

    // The window takes its title from the menu action that opens it. Without a main window or
    // without that action the title stays empty, so the code goes on with a null pointer that is
    // tested before use.
    const QAction *accion = TfmMain::instance() ? TfmMain::instance()->Accion(perfil.nombreAccion()) : nullptr;
    const QString titulo = enMayusculas(accion ? accion->text() : QString());
    setWindowTitle(titulo);
    lblTitulo->setText(titulo);
    dxMisFavoritos->setProperty("Tag", perfil.IdVentana);

    armarCabecera();
    armarLineas();
    armarTotales();
    // The document type and the work id are passed as functions, not as values, because both
    // change with a new or a loaded document while this object lives on. The grid, the data sets
    // and the labels are passed directly and must exist by now.
    lineasDeVenta_ = std::make_unique<LineasDeVentana>(LineasDeVentana::Enlace{
        tdm_, *this, *qrDatos, *qrDetalle, *rejilla_, calculadora_, TablasDeTrabajo::transacciones(),
        [this] { return FIdDocumentoActual; }, [this] { return FIdTransaccion; }, [this] { return redondeaImpuesto(); },
        [this] {
            // Handed over so that the shared line code can have the header read again and put back
            // in edit state, the state the rest of the window expects.
            qrDatos->abrir();
            qrDatos->editar();
        },
        lblSubTotal, lblExistencia, lblContenido, FAlmacen, QMessageBox::Abort, perfil.almacenElegidoSigue});
    armarLineasEditables();
    FPlantilla = CargarPlantilla(false);
    aplicarRol();

    const int color = tdm_.ColorDocumento(FIdDocumentoActual).toInt();
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(lblTitulo), pnTotales})
        pintarFondo(*w, color);

    PonerEnBarra(dxImprimirPorLote);
    PonerEnBarra(dxPagares);
    // Off until seguirTermino reads a term that has at least two instalments.
    dxPagares->setEnabled(false);
    dxImportacion = new QAction(QStringLiteral("Importación"), this);
    dxImportacion->setObjectName(QStringLiteral("dxImportacion"));
    connect(dxImportacion, &QAction::triggered, this, [this] { dxImportacionClick(); });
    PonerEnBarra(dxImportacion);
    armarSalida();
    // The signal comes for changes that have nothing to do with the term. seguirTermino compares
    // the term with the one it read last, so those cost no query.
    connect(qrDatos, &ConjuntoDatos::registroCambiado, this, [this] { seguirTermino(); });
    // The control the window's focus was last in, which an activation looks at.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ahora) {
        // The new focus widget is null when the application loses the focus, and belongs to
        // another window when the user goes there. In both cases the old value is kept, so
        // FormActivate can still tell where the user was.
        if (ahora && isAncestorOf(ahora)) ultimoFoco_ = ahora;
    });
}

// Builds the header from top to bottom on one grid, with the customer on the left and the document
// on the right. The cast below gives null for a layout that is no box and the result is used
// untested, so the base window must have set a box layout.
void TfmFacturacion::armarCabecera() {
    auto *caja = qobject_cast<QBoxLayout *>(layout());
    // The title strip: the sales batch beside the title.
    auto *lote = new QHBoxLayout;
    dxTLote = new QLineEdit(this);
    dxTLote->setObjectName(QStringLiteral("dxTLote"));
    enlace_->enlazar(dxTLote, QStringLiteral("TLote"));
    auto *lblTLote = new EtiquetaVecina(QStringLiteral("Lote:"), 31, this);
    lblTLote->setBuddy(dxTLote);
    sbTLote = botonBuscar(this, "sbTLote");
    conectarBoton(sbTLote, [this] { sbTLoteClick(); });
    lote->addStretch();
    lote->addWidget(lblTLote);
    lote->addWidget(dxTLote);
    lote->addWidget(sbTLote);
    caja->addLayout(lote);

    auto *rejilla = new QGridLayout;
    caja->addLayout(rejilla);
    // The row the next pair of caption and editor goes to. poner does not advance it, so a left
    // pair at column 0 and a right pair at column 2 can share a row; the caller moves it on when
    // the row is full.
    int fila = 0;
    auto poner = [&](QLabel *etiqueta, QWidget *editor, int columna) {
        etiqueta->setBuddy(editor);
        rejilla->addWidget(etiqueta, fila, columna);
        rejilla->addWidget(editor, fila, columna + 1);
    };
    auto texto = [this](const char *campo) {
        return piezasDeVentana::texto(this, *enlace_, campo, QStringLiteral("Transacciones"));
    };
    // The last argument names the fields a list hangs from. The country has none, the province has
    // the country, the city has both and the sector has all three, so the chain must be given from
    // the top down.
    auto lista = [this](const char *campo, ListaConsulta::Definicion d, QStringList padres = {}) {
        return piezasDeVentana::lista(this, *listas_, campo, std::move(d), std::move(padres));
    };
    auto vecina = [this](const char *titulo, int id) {
        return new EtiquetaVecina(QString::fromUtf8(titulo), id, this);
    };

    // The customer.
    auto cajaCodigo = [this](const char *nombre, const char *campo) {
        return cajaDeCodigo(nombre, QString::fromLatin1(campo), QStringLiteral("Transacciones"));
    };
    cmbContactoCodigo = cajaCodigo("cmbContactoCodigo", "IdContacto");
    connect(cmbContactoCodigo, &CajaCodigo::buscar, this, [this] { BuscarCliente(0); });
    // Without this a code typed by hand would reach the exit handler unarmed. The search does not
    // pass through here and arms the flag itself in BuscarCliente.
    connect(cmbContactoCodigo, &CajaCodigo::teclaEscrita, this, [this] { cargaArmada_ = true; });
    connect(cmbContactoCodigo, &CajaCodigo::salida, this, [this] { cmbContactoCodigoExit(); });
    sbBuscarCodigo = cmbContactoCodigo->boton();
    txtContactoNombre = cajaCodigo("txtContactoNombre", "ContactoNombre");
    connect(txtContactoNombre, &CajaCodigo::buscar, this, [this] {
        // The name box asks for the right itself before searching, and its exit handler below does
        // so too, so a role that may not change the customer cannot get round the code box through
        // the name.
        if (bloqueado())
            Mensajes::advertencia(QStringLiteral("Acceso bloqueado."));
        else
            BuscarCliente(1);
    });
    connect(txtContactoNombre, &CajaCodigo::salida, this, [this] {
        // Leaving the name opens the search only while there is no code and some name was typed.
        // Once the document has a code, the name can be edited as free text without a search
        // coming up.
        if (!bloqueado() && cmbContactoCodigo->texto().isEmpty() && !txtContactoNombre->texto().isEmpty())
            BuscarCliente(1);
    });
    sbBuscarNombre = txtContactoNombre->boton();
    sbHistorial = botonBuscar(this, "sbHistorial", QStringLiteral("Historial"));
    conectarBoton(sbHistorial, [this] { sbHistorialClick(); });
    sbDireccion = botonBuscar(this, "sbDireccion", QStringLiteral("Dirección / Teléfonos"));
    conectarBoton(sbDireccion, [this] { sbDireccionClick(); });
    sbEnviarA = botonBuscar(this, "sbEnviarA", QStringLiteral("Enviar A"));
    sbEnviarA->setToolTip(QStringLiteral("Enviar A"));
    conectarBoton(sbEnviarA, [this] { sbEnviarAClick(); });
    auto *lblCliente = new EtiquetaAccion(
        QStringLiteral("Cliente:"), [this] { lblClienteClick(); }, this);
    lblCliente->setObjectName(QStringLiteral("lblCliente"));
    lblCliente->setBuddy(cmbContactoCodigo);
    piezasDeVentana::tira(*rejilla, fila++,
                          {lblCliente, cmbContactoCodigo, sbBuscarCodigo, txtContactoNombre, sbBuscarNombre,
                           sbHistorial, sbDireccion, sbEnviarA});

    // The customer's address and phones, one page at a time.
    pcContacto = piezasDeVentana::pestanas(this, "pcContacto");
    // The two pages are created without a parent. addTab below hands them to the tab widget, which
    // owns them from then on.
    auto *direccion = new QWidget;
    auto *fDireccion = new QGridLayout(direccion);
    auto *contactos = new QWidget;
    auto *fContactos = new QGridLayout(contactos);
    const auto enPagina = [](QGridLayout *forma, QLabel *etiqueta, QWidget *editor) {
        piezasDeVentana::enFila(*forma, etiqueta, editor);
    };
    dxDireccion = texto("ContactoDireccion");
    enPagina(fDireccion, new QLabel(QStringLiteral("Calle:"), this), dxDireccion);
    cmbPais = lista("ContactoIdPais", definicionGeografica(0));
    enPagina(fDireccion, vecina("País:", 9), cmbPais);
    cmbEstado = lista("ContactoIdEstado", definicionGeografica(1), {QStringLiteral("ContactoIdPais")});
    enPagina(fDireccion, vecina("Provincia:", 10), cmbEstado);
    cmbCiudad = lista("ContactoIdCiudad", definicionGeografica(2),
                      {QStringLiteral("ContactoIdPais"), QStringLiteral("ContactoIdEstado")});
    enPagina(fDireccion, vecina("Ciudad:", 11), cmbCiudad);
    cmbZip = lista(
        "ContactoIdZip", definicionGeografica(3),
        {QStringLiteral("ContactoIdPais"), QStringLiteral("ContactoIdEstado"), QStringLiteral("ContactoIdCiudad")});
    enPagina(fDireccion, vecina("Sector:", 12), cmbZip);
    dxTelefono1 = texto("ContactoTelefono1");
    enPagina(fContactos, new QLabel(QStringLiteral("Teléfono 1:"), this), dxTelefono1);
    dxTelefono2 = texto("ContactoTelefono2");
    enPagina(fContactos, new QLabel(QStringLiteral("Teléfono 2:"), this), dxTelefono2);
    dxCelular = texto("ContactoCelular");
    enPagina(fContactos, new QLabel(QStringLiteral("Celular:"), this), dxCelular);
    dxBeeper = texto("ContactoBeeper");
    enPagina(fContactos, new QLabel(QStringLiteral("Beeper:"), this), dxBeeper);
    dxFax = texto("ContactoFax");
    enPagina(fContactos, new QLabel(QStringLiteral("Fax:"), this), dxFax);
    dxEmail = texto("ContactoEmail");
    enPagina(fContactos, new QLabel(QStringLiteral("Email:"), this), dxEmail);
    pcContacto->addTab(direccion, QStringLiteral("Dirección"));
    pcContacto->addTab(contactos, QStringLiteral("Contactos"));
    // Placed in row 1, under the customer strip of row 0, and 8 rows high. The right side fills
    // exactly those rows, Fecha in row 1 down to Entrega in row 8, so the next pair starts in row
    // 9 below the pages. A row added on the right within this stretch needs a larger span here.
    rejilla->addWidget(pcContacto, fila, 0, 8, 2);

    // The document.
    const int derecha = 2;
    dxFecha = new CajaFecha(tdm_.FechaServidor(), this);
    dxFecha->setObjectName(QStringLiteral("dxFecha"));
    enlace_->enlazar(dxFecha, QStringLiteral("Fecha"));
    poner(new QLabel(QStringLiteral("Fecha:"), this), dxFecha, derecha);
    ++fila;
    dxNumero = texto("strNumero");
    // The number is for display. Having no focus policy also keeps the box out of the Tab chain,
    // which nuevoRegistro walks by a counted number of steps.
    dxNumero->setReadOnly(true);
    dxNumero->setFocusPolicy(Qt::NoFocus);
    poner(new QLabel(QStringLiteral("Número:"), this), dxNumero, derecha);
    ++fila;
    dxReferencia = texto("Referencia");
    poner(new QLabel(QStringLiteral("Referencia:"), this), dxReferencia, derecha);
    ++fila;
    cmbMoneda = lista("IdMoneda", ListaConsulta::deCompania("Monedas", "IdMoneda", "MonedaNombre"));
    lblTasa = new QLabel(this);
    lblTasa->setObjectName(QStringLiteral("lblTasa"));
    poner(vecina("Moneda:", 5), cmbMoneda, derecha);
    rejilla->addWidget(lblTasa, fila++, derecha + 2);
    // The filter is what lets eventFilter see the focus leave the currency and call
    // ActualizarMoneda. Without it a new currency would be stored in the header and the change of
    // rate and prices would not be started from here.
    cmbMoneda->installEventFilter(this);
    cmbTermino =
        lista("IdTermino", ListaConsulta::deCompania("Terminos", "IdTermino", "TerminoNombre", {},
                                                     {QStringLiteral("Orden"), QStringLiteral("TerminoNombre")}));
    poner(vecina("Término:", 6), cmbTermino, derecha);
    ++fila;
    cmbVendedor = lista("IdVendedor", ListaConsulta::deCompania("Vendedores", "IdVendedor", "VendedorNombre"));
    poner(vecina("Vendedor:", 202), cmbVendedor, derecha);
    ++fila;
    cmbCaja = lista("IdCaja", ListaConsulta::deCompania("Cajas", "IdCaja", "IdCaja", {QStringLiteral("IdSucursal")}),
                    {QStringLiteral("IdSucursal")});
    poner(new QLabel(QStringLiteral("Caja:"), this), cmbCaja, derecha);
    ++fila;
    ListaConsulta::Definicion entrega{QStringLiteral("TiemposDeEntrega"), QStringLiteral("IdTiempoDeEntrega"),
                                      QStringLiteral("IdTiempoDeEntrega"), false};
    cmbTiempoDeEntrega = lista("IdTiempoDeEntrega", entrega);
    poner(vecina("Entrega en:", 22), cmbTiempoDeEntrega, derecha);
    ++fila;

    // The field is bound to the combo's line edit and not to its index, so a name that is not in
    // the list can be typed and kept. The entries are suggestions that leerContactos fills from
    // the customer.
    cmbContactoAtt = new QComboBox(this);
    cmbContactoAtt->setObjectName(QStringLiteral("cmbContactoAtt"));
    cmbContactoAtt->setEditable(true);
    enlace_->enlazar(cmbContactoAtt->lineEdit(), QStringLiteral("ContactoAtt"));
    poner(new QLabel(QStringLiteral("Atención A:"), this), cmbContactoAtt, 0);
    ListaConsulta::Definicion tipos;
    tipos.sql = QStringLiteral("SELECT TipoCF, TipoCF || ' - ' || TipoCFNombre FROM ncf_TiposCF WHERE IdCompania = :c "
                               "AND TipoCF IN ('01','02','14','15') ORDER BY TipoCF");
    tipos.parametros = {{"c", tdm_.Sesion.IdCompania}};
    // A profile with a single type swaps the statement for one with a second placeholder. The
    // value for :t is added to the list and :c stays from above, so the parameters still match the
    // text of the statement.
    if (const char *unico = perfil().tipoCFUnico) {
        tipos.sql = QStringLiteral("SELECT TipoCF, TipoCF || ' - ' || TipoCFNombre FROM ncf_TiposCF WHERE IdCompania = "
                                   ":c AND TipoCF = :t");
        tipos.parametros.push_back({"t", QString::fromLatin1(unico)});
    }
    cmbTipoCF = lista("TipoCF", tipos);
    // Qt sends activated for a choice by the user and not for a change made by code, so loading a
    // document or its defaults does not bring up the notice.
    connect(cmbTipoCF, &QComboBox::activated, this, [this] { cmbTipoCFCloseUp(); });
    poner(new QLabel(QStringLiteral("Comprobante:"), this), cmbTipoCF, derecha);
    ++fila;
    // Makes a two-decimal box bound to the named field. The event filter is part of the recipe: it
    // is how eventFilter learns that a percentage was left and recalculates.
    auto numero = [this](const char *campo, const QString &titulo) {
        auto *e = new CajaNumero(2, this);
        e->setObjectName(QStringLiteral("dx") + QString::fromLatin1(campo));
        e->setTitulo(titulo);
        enlace_->enlazar(e, QString::fromLatin1(campo));
        e->installEventFilter(this);
        return e;
    };
    dxPctImpuesto = numero("pctImpuesto", QStringLiteral("% Impuesto"));
    poner(new QLabel(QStringLiteral("% Impuesto:"), this), dxPctImpuesto, 0);
    dxPctRetencion = numero("PctRetencionImpuesto", QStringLiteral("% Retención"));
    poner(new QLabel(QStringLiteral("% Retención:"), this), dxPctRetencion, derecha);
    ++fila;

    // Hidden while it has no text. notaCxc sets the text and the visibility together, so an empty
    // note takes no line on the screen.
    lblComentarioCxc = new QLabel(this);
    lblComentarioCxc->setObjectName(QStringLiteral("lblComentarioCxc"));
    lblComentarioCxc->setStyleSheet(QStringLiteral("color: red;"));
    lblComentarioCxc->hide();
    rejilla->addWidget(lblComentarioCxc, fila++, 0, 1, 4);
}

// Builds the grid and its columns. The lambdas here use lineasDeVenta_, which the constructor
// creates afterwards; they run when the grid reports something, so no line may be stored or
// changed before the constructor has got that far.
void TfmFacturacion::armarLineas() {
    gridLineas = new GrillaLineas(*qrDetalle, this);
    gridLineas->setObjectName(QStringLiteral("gridLineas"));
    rejilla_ = new RejillaDeDocumento(*gridLineas, QStringLiteral("IdTransaccionDetalle"), FUltimaLinea);
    rejilla_->alCambiarCelda = [this](int fila, const QString &campo) { celdaCambiada(fila, campo); };
    connect(gridLineas, &GrillaLineas::lineaGrabada, this, [this] {
        lineasDeVenta_->lineaGrabada([this](int modo) { BuscarProducto(modo); }, [this] { sbFactorClick(); });
    });
    using T = ColumnaDeRejilla::Tipo;
    std::vector<ColumnaDeRejilla> columnas{{"IdProducto", "Producto"},
                                           {"ProductoNombre", "Nombre"},
                                           {"IdAlmacen", "Almacén"},
                                           {"Cantidad", "Cantidad"},
                                           {"IdProductoUnidad", "Unidad"}};
    // The plan columns go between the unit and the price, so they have to be inserted before the
    // price block is appended. The grid then shows 12 columns instead of 9.
    if (tdm_.Sesion.ConPlanes)
        columnas.insert(columnas.end(),
                        {{"IdPlan", "Plan"}, {"Telefono", "Teléfono"}, {"Serial", "Serial", T::Calculada}});
    columnas.insert(columnas.end(), {{"Valor", "Precio", T::Precio},
                                     {"pctDescuento", "Desc. %", T::Descuento},
                                     {"Impuesto", "Impuesto", T::Calculada},
                                     {"Total", "Total", T::Calculada}});
    rejilla_->mostrar(columnas, tdm_.Sesion.PuedeModificarPrecio, tdm_.Sesion.PuedeModificarDescuento);
    // Leaving the discount column of a line without typing in it shows its offer too.
    connect(gridLineas->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &ahora, const QModelIndex &antes) {
                const int descuento = qrDetalle->indiceCampo(QStringLiteral("pctDescuento"));
                // The test compares model columns with the field's index in the data set, so it
                // relies on the two being the same numbers. A move to another row is left out,
                // since CalcularOferta reads the current line and that would already be the other
                // one; terminarLinea goes back to the finished line before it asks for its offer.
                if (antes.isValid() && antes.column() == descuento && ahora.column() != descuento &&
                    ahora.row() == antes.row())
                    CalcularOferta();
            });
    rejilla_->ponerEn(*layout(), tdm_.Sesion.PuedeOrdenarColumnasEnGrid);
}

void TfmFacturacion::armarTotales() {
    QGridLayout *forma = piezasDeVentana::panelDeTotales(this, *enlace_, EnterComoTab, pnTotales, dxComentario);
    piezasDeVentana::cifras(
        pnTotales, *forma, 0, 2, *enlace_, tdm_.FormatoValores(),
        {lblSubTotal, lblExistencia, lblContenido, lblTotalDescuento, lblTotalImpuesto, lblTotalGeneral},
        "SubTotal:", false, piezasDeVentana::Cifra{&lblOferta, "lblOferta", "Información:"});
    // Blinks the offer: the label changes between shown and hidden twice a second while the timer
    // runs. Stopping it can catch the label hidden, so the code that stops it and wants the text
    // seen also calls show().
    tmOferta = new QTimer(this);
    tmOferta->setObjectName(QStringLiteral("tmOferta"));
    tmOferta->setInterval(500);
    connect(tmOferta, &QTimer::timeout, this, [this] { lblOferta->setVisible(!lblOferta->isVisible()); });
    layout()->addWidget(pnTotales);
}

// Turns the session's rights into enabled or disabled boxes. It runs once, at the end of the
// construction; nuevoRegistro later touches only the customer boxes and the instalment action. The
// tax percentage goes by the same right as the date.
void TfmFacturacion::aplicarRol() {
    const Sesion &s = tdm_.Sesion;
    dxFecha->setEnabled(s.ModificaFecha);
    dxPctImpuesto->setEnabled(s.ModificaFecha);
    cmbVendedor->setEnabled(s.PuedeCambiarVendedorEnTransacciones);
    cmbTermino->setEnabled(s.PuedeModificarTerminoEnTransacciones);
    cmbTipoCF->setEnabled(s.PuedeCambiarTipoCF);
    sbDescuento->setEnabled(s.PuedeModificarDescuento);
    dxDescuentoLineas->setEnabled(s.PuedeModificarDescuento);
    // The session's cash box, shown only.
    cmbCaja->setEnabled(false);
}

bool TfmFacturacion::bloqueado() const { return perfil().clienteBloqueado(tdm_.Sesion); }

// Returns the path of the print layout, or an empty string when the file is not on disk, so a
// caller can test for a missing layout with isEmpty().
QString TfmFacturacion::CargarPlantilla(bool ParaEmail) {
    const QString ruta = rutaDocumento(QStringLiteral("ppRTrans"), ParaEmail);
    return QFile::exists(ruta) ? ruta : QString();
}

void TfmFacturacion::abrirCabecera() {
    // The ids are copied into the parameters at this moment. After FIdDocumentoActual or
    // FIdTransaccion changes, the sets go on pointing at the old rows until this is called again.
    const db::Parametros p{
        {"c", tdm_.Sesion.IdCompania}, {"s", tdm_.Sesion.IdSucursal}, {"d", FIdDocumentoActual}, {"t", FIdTransaccion}};
    const QString filtro =
        QStringLiteral("IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND IdTransaccion = :t");
    qrDatos->setFiltro(filtro, p);
    qrDetalle->setFiltro(filtro, p);
}

void TfmFacturacion::AbrirLineas() { rejilla_->releer(); }

// Starts a document after the header set was asked to append, which the constructor routed here.
// The state of the last document is cleared first, motor_ then makes the work rows, and the ids it
// gives are stored before abrirTrabajo, whose filters are built from them.
void TfmFacturacion::nuevoRegistro() {
    FAlmacen = tdm_.Sesion.IdAlmacen;
    FEnviarPorEmail = false;
    FNumeroOrden = 0;
    // The queue approved that order's document only, not the next one typed in this window.
    FOrdenAprobada = false;
    FNuevo = true;
    FUltimaLinea = 0;
    lblSubTotal->setText(tdm_.FormatoEdicionValores());
    lblOferta->clear();
    tmOferta->stop();
    lblOferta->show();
    lblExistencia->setText(QStringLiteral("0"));
    lblContenido->setText(QStringLiteral("0"));
    // Switched on before motor_ is asked, because its answer may switch the code box off again
    // below. In the other order a block found for this document would be undone.
    cmbContactoCodigo->setEnabled(true);
    txtContactoNombre->setEnabled(true);
    const ResultadoNuevo r = motor_.nuevoDocumento();
    FIdDocumentoActual = motor_.IdDocumentoActual();
    FIdTransaccion = r.IdTransaccion;
    dxPagares->setEnabled(false);
    abrirTrabajo();
    if (r.clienteBloqueado) cmbContactoCodigo->setEnabled(false);
    // The instalments live in this member and not in the work rows. Left in place, those of the
    // last sale would go into the save of the next one.
    FCuotas.clear();
    lblTasa->setText(r.textoTasa);
    notaCxc({});
    // Comes after abrirTrabajo and after the note is cleared: clienteCargado reads the customer
    // from the opened header and sets the note itself. A result marked buscar has no customer to
    // show yet.
    if (r.cliente && !r.cliente->buscar) clienteCargado(*r.cliente);
    // A document whose header is complete starts at the lines.
    const auto lleno = [this](const char *campo) { return !qrDatos->valor(QLatin1String(campo)).toString().isEmpty(); };
    if (lleno("IdMoneda") && lleno("IdContacto") && lleno("IdTermino") && lleno("IdVendedor")) {
        // The number of Tab steps to the lines. Disabled controls are skipped by the Tab chain, so
        // the three that a role or the customer block can disable add a step only while enabled:
        // 15 steps with all three on, 12 with none. A control added to the chain before the lines
        // changes this count.
        const int pasos =
            int(cmbTermino->isEnabled()) + int(cmbVendedor->isEnabled()) + int(cmbContactoCodigo->isEnabled()) + 12;
        // Queued so that the steps are taken once the current event is finished and the focus has
        // settled. Done at once, they would start from a focus that may still move.
        QMetaObject::invokeMethod(
            this,
            [this, pasos] {
                for (int i = 0; i < pasos; ++i)
                    focusNextChild();
            },
            Qt::QueuedConnection);
    }
}

void TfmFacturacion::abrirTrabajo() {
    // Another document: its term is read whatever the last one's was.
    terminoLeido_.reset();
    abrirCabecera();
    qrDatos->abrir();
    qrDatos->editar();
    AbrirLineas();
    // The steps from here on depend on the header row just opened: the contact names need its
    // customer and the instalment action its term.
    listas_->reenlazar();
    leerContactos();
    seguirTermino();
}

// Drops the work document and, unless SoloBorrar is set, puts a new one in its place. Pending
// edits are cancelled first, so that nothing typed for the old document is posted to rows that
// motor_ is about to replace.
void TfmFacturacion::NuevoDocumento(int IdTransaccion, bool SoloBorrar) {
    if (qrDetalle->editando()) qrDetalle->cancelar();
    if (qrDatos->editando()) qrDatos->cancelar();
    motor_.NuevoDocumento(IdTransaccion, true);
    if (!SoloBorrar) {
        AbrirLineas();
        // The append leads to nuevoRegistro, which does the real start. It is skipped while the
        // window closes, where a new work document would have no use. The waiting products come
        // last because they need the new rows to be loaded into.
        if (!control.cerrando()) qrDatos->agregar();
        if (tdm_.ProductosSeleccionados) productosDeLaConsulta();
    }
    notaCxc({});
}

void TfmFacturacion::productosDeLaConsulta() {
    lineasDeVenta_->productosDeLaConsulta(
        [this](const QString &cliente) {
            // Does by code what a user does in the customer box: the value is set, the load is
            // armed and the exit handler runs. The flag must be set before the handler, which
            // passes it on.
            qrDatos->setValor(QStringLiteral("IdContacto"), cliente);
            cargaArmada_ = true;
            cmbContactoCodigoExit();
        },
        [this] { CargarProducto(); });
}

ContextoDePrecio TfmFacturacion::contextoDePrecio() const { return lineasDeVenta_->contexto(); }

LineaDePrecio TfmFacturacion::lineaActual() const { return precioEnConjunto::lineaActual(*qrDetalle); }

std::vector<LineaDePrecio> TfmFacturacion::otrasLineas(int fila) const {
    return precioEnConjunto::otrasLineas(*qrDetalle, fila);
}

void TfmFacturacion::ponerLinea(const LineaDePrecio &linea) { precioEnConjunto::ponerLinea(*qrDetalle, linea); }

// Reacts to a cell typed in the grid. The quantity mark is written before the shared code works
// the line out, and the offer is asked for last, so that it is calculated from the price and
// quantity that result.
void TfmFacturacion::celdaCambiada(int fila, const QString &campo) {
    if (campo == u"Cantidad") qrDetalle->setValor(QStringLiteral("eCantidad"), 1);
    lineasDeVenta_->celdaCambiada(campo, [&] { return cargarEnLinea(fila); });
    if (campo == u"pctDescuento") CalcularOferta();
}

// Shows the offer for the current line, or a default Oferta when there are no lines. A quantity
// above zero makes the label blink; otherwise the timer is stopped and the label shown again,
// since the last tick may have left it hidden.
void TfmFacturacion::CalcularOferta() {
    Oferta oferta;
    if (qrDetalle->filasLeidas() > 0) {
        const LineaDePrecio l = lineaActual();
        oferta = totales().calcularOferta({l.IdProducto, l.Cantidad, l.Unidad, l.Valor});
    }
    lblOferta->setText(oferta.texto());
    if (oferta.Cantidad > Dinero()) return tmOferta->start();
    tmOferta->stop();
    lblOferta->show();
}

bool TfmFacturacion::cargarEnLinea(int fila) { return lineasDeVenta_->cargarEnLinea(otrasLineas(fila)); }

void TfmFacturacion::CargarProducto() {
    lineasDeVenta_->cargarProducto([this] { return cargarEnLinea(qrDetalle->actual()); },
                                   [this](int modo) { BuscarProducto(modo); }, [this] { sbFactorClick(); });
}

TotalesDeDocumento TfmFacturacion::totales() const { return lineasDeVenta_->totales(); }

// With a percentage the lines are given that discount, as from sbDescuentoClick. Leaving the tax
// box passes none, which is a different request from a discount of zero.
void TfmFacturacion::RecalcularLineas(std::optional<Dinero> pctDescuento) {
    lineasDeVenta_->recalcularLineas(pctDescuento);
}

bool TfmFacturacion::lineasAGrabar(bool ceroSeOmite) {
    // Only lines the save writes may count in the total it saves.
    const std::optional<QString> rechazo = totales().prepararLineasAGrabar(ceroSeOmite);
    if (!rechazo) return true;
    // On a refusal both sets are read again before the message, so the user looks at the rows as
    // they now stand, and the header is back in edit state for the correction.
    AbrirLineas();
    qrDatos->abrir();
    qrDatos->editar();
    Mensajes::advertencia(*rechazo);
    return false;
}

void TfmFacturacion::sbDescuentoClick() {
    // The lines' discount is the discount right's, from the header as from the grid.
    if (!tdm_.Sesion.PuedeModificarDescuento) return;
    // The button takes no focus: a text that is no number is refused here, and no line changes.
    if (!dxDescuentoLineas->leido()) return;
    // An empty box counts as a discount of zero and is passed as such. Passing no value instead
    // would ask for a plain recalculation and leave the old discounts in place.
    RecalcularLineas(dxDescuentoLineas->valor().value_or(Dinero()));
}

void TfmFacturacion::CalcularTotales() { lineasDeVenta_->calcularTotales(); }

// Mode 0 comes from Ctrl+O, 1 from Ctrl+P and 2 from the search for equivalents. The last code
// picked is cleared first, so a search that ends without a choice cannot bring it back.
void TfmFacturacion::BuscarProducto(int Modo) {
    CodigoSeleccionado.clear();
    lineasDeVenta_->buscarProducto(Modo, [this] { CargarProducto(); });
}

void TfmFacturacion::BuscarEquivalente() { BuscarProducto(2); }

void TfmFacturacion::ActualizarMoneda() {
    lineasDeVenta_->cambiarMoneda([this](const QString &moneda) { return motor_.ActualizarMoneda(moneda); }, lblTasa);
}

void TfmFacturacion::aplicar(const CambiosEncabezado &cambios) { lineasDeVenta_->aplicar(cambios); }

// Mode 0 starts the search from the code box and another mode from the name box. The outcome is
// written to the header, so nothing happens after the dialog unless the header is in edit state.
void TfmFacturacion::BuscarCliente(int Modo) {
    CodigoSeleccionado.clear();
    const QString elegido =
        piezasDeVentana::buscarCliente(tdm_, this, Modo, (Modo == 0 ? cmbContactoCodigo : txtContactoNombre)->texto());
    if (!qrDatos->editando()) return;
    if (cmbContactoCodigo->aplicarSeleccion(elegido)) {
        cargaArmada_ = true;
        cmbContactoCodigoExit();
        return;
    }
    // Reached when no choice was applied: the document is left without a customer, and the note
    // about the last one goes as well.
    aplicar(DocumentoVenta::sinCliente());
    notaCxc({});
}

// Loads the customer whose code is in the box. The search passed in can come back here through
// BuscarCliente, which arms the flag before it does. An empty result means there is nothing to
// show; otherwise the contact names are read first, because clienteCargado may open questions or
// load another document.
void TfmFacturacion::cmbContactoCodigoExit() {
    const auto r = lineasDeVenta_->cargarCliente(
        cargaArmada_, cmbContactoCodigo->texto(), [this](const QString &c) { return motor_.cargarCliente(c); },
        [this] { BuscarCliente(0); }, lblTasa);
    if (!r) return;
    leerContactos();
    clienteCargado(*r);
}

void TfmFacturacion::clienteCargado(const ResultadoCliente &r) {
    notaCxc(r.notaCxc);
    // The offer to load a quotation needs three things in turn: pending ones exist, the user says
    // yes and then picks one. CargarDocumento gets the quotation type as the origin. It replaces
    // the work rows and clears the note set above.
    if (r.cotizacionesPendientes > 0 &&
        Mensajes::preguntar(TipoMensaje::Informacion, DocumentoVenta::preguntaCotizaciones(),
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        if (const auto id = piezasDeVentana::cotizacionPendiente(
                tdm_, this, qrDatos->valor(QStringLiteral("IdContacto")).toString()))
            CargarDocumento(*id, CargaDeDocumento::IdCotizacion);
    if (!r.avisoVencimiento.isEmpty()) Mensajes::informacionAbortar(r.avisoVencimiento);
}

void TfmFacturacion::notaCxc(const QString &nota) {
    lblComentarioCxc->setText(nota);
    lblComentarioCxc->setVisible(!nota.isEmpty());
}

void TfmFacturacion::leerContactos() {
    // Kept because clear() empties the edit field and adding names to an empty combo selects the
    // first one. The last statement puts the text back, so rebuilding the list does not change the
    // contact already on the document.
    const QString actual = cmbContactoAtt->currentText();
    const QSignalBlocker bloqueo(cmbContactoAtt);
    cmbContactoAtt->clear();
    const QString idContacto = qrDatos->valor(QStringLiteral("IdContacto")).toString();
    if (!idContacto.isEmpty()) {
        QStringList nombres;
        for (const char *columna : {"ContactoNombre", "ContactoNombre2", "ContactoNombre3", "ContactoNombre4",
                                    "ContactoNombre5", "ContactoNombre6"}) {
            // One query for each of the six name columns. A column name cannot be a bound
            // parameter, so it is put into the text from the fixed list above; the company and the
            // customer are bound. Empty and repeated names are left out: A, empty, A, B gives A,
            // B.
            const QString n = tdm_.Velmar()
                                  .valor(QStringLiteral("SELECT %1 FROM Clientes WHERE IdCompania = :c AND IdCliente "
                                                        "= :cliente")
                                             .arg(QLatin1String(columna)),
                                         {{"c", tdm_.Sesion.IdCompania}, {"cliente", idContacto}})
                                  .toString();
            if (!n.isEmpty() && !nombres.contains(n)) nombres << n;
        }
        cmbContactoAtt->addItems(nombres);
    }
    cmbContactoAtt->setEditText(actual);
}

bool TfmFacturacion::sbCancelarClick() { return cancelar(false); }

// Returns false when a process is running or the user says no, and the document then stays as it
// is. A document without lines is dropped without a question.
bool TfmFacturacion::cancelar(bool porLaConsulta) {
    if (EnProceso()) return false;
    if (qrDetalle->filasLeidas() > 0) {
        // Disarmed before the question comes up, because the message takes the focus and leaving
        // the code box would otherwise load the customer of a document about to be dropped.
        cargaArmada_ = false;
        if (!Mensajes::confirmar(QStringLiteral("Cancelar este documento?"))) return false;
        // The user's own cancel drops what the inventory query left waiting; the cancel that
        // the waiting products asked for goes on to load them.
        if (!porLaConsulta) tdm_.ProductosSeleccionados = false;
    }
    NuevoDocumento(FIdTransaccion, false);
    return TfmDatosTrn::sbCancelarClick();
}

void TfmFacturacion::sbGrabaryNuevoClick() {
    if (EnProceso()) return;
    TfmDatosTrn::sbGrabaryNuevoClick();
    // A plain save does not print.
    FImprimir = false;
    Grabar();
}

namespace {
// The text behind "Ver error?": the server's own message when there is one.
QString textoDelError(const std::exception &e) {
    // The cast on the address gives null for an exception of another kind, without throwing. Such
    // an exception has nothing but what(), which is read as text in the local encoding.
    if (const auto *b = dynamic_cast<const db::ErrorBaseDatos *>(&e))
        return b->mensajeServidor().isEmpty() ? b->mensaje() : b->mensajeServidor();
    return QString::fromLocal8Bit(e.what());
}

// Yes shows the error; true when it was shown.
bool verError(const QString &pregunta, const std::exception &e) {
    if (Mensajes::preguntar(TipoMensaje::Advertencia, pregunta, QMessageBox::Yes | QMessageBox::No) != QMessageBox::Yes)
        return false;
    Mensajes::error(textoDelError(e));
    return true;
}
} // namespace

// Collects what the payment step needs to judge the sale. The amounts are read from the work row
// in the database and not from qrDatos, so the header has to be posted before this is called, as
// Grabar does. The left join keeps the row when the document has no term; days and instalments
// then come out as 0.
SituacionDePago TfmFacturacion::situacionDePago() {
    const db::Parametros p{{"c", tdm_.Sesion.IdCompania}, {"s", tdm_.Sesion.IdSucursal}, {"w", FIdTransaccion}};
    const auto h = tdm_.Velmar().primeraFila(
        QStringLiteral("SELECT T.DiasVencimiento, T.Cuotas, W.MontoAPagar, W.TotalGeneral FROM TransaccionesTemp W "
                       "LEFT JOIN Terminos T ON T.IdCompania = W.IdCompania AND T.IdTermino = W.IdTermino WHERE "
                       "W.IdCompania = :c AND W.IdSucursal = :s AND W.IdTransaccion = :w"),
        p);
    SituacionDePago s;
    if (h) {
        s.DiasVencimiento = h->value(0).toInt();
        s.Cuotas = h->value(1).toInt();
        s.MontoAPagar = Dinero::desdeVariant(h->value(2));
        s.TotalGeneral = Dinero::desdeVariant(h->value(3));
    }
    s.BloqueaContado = tdm_.DocumentoBloqueaContado(FIdDocumentoActual);
    s.BloqueaCredito = tdm_.DocumentoBloqueaCredito(FIdDocumentoActual);
    s.CuotasGeneradas = int(FCuotas.size());
    // Gives the sum a value even when there are no instalments, so the payment step gets a zero
    // and not a missing sum. Three instalments of 100.00 give a count of 3 and a sum of 300.00.
    s.SumaDeCuotas.emplace();
    for (const Cuota &c : FCuotas)
        *s.SumaDeCuotas += c.Monto;
    return s;
}

void TfmFacturacion::imprimirAlGrabar(const ResultadoDeGrabacion &r) { ImprimirGrabado(r); }

bool TfmFacturacion::VerError(const QString &pregunta, const std::exception &e) { return verError(pregunta, e); }

// Saves in a fixed order: post the line, post the header, drop the lines that will not be written,
// build the request, save, print, start the next document and open the cash drawer. The line goes
// before the header because the totals depend on it, and a post that fails stops the save with the
// edit still open.
void TfmFacturacion::Grabar() {
    // What is typed goes to the work rows first, and the header is read back as posted.
    if (qrDetalle->editando() && !qrDetalle->grabar()) return;
    if (qrDatos->editando() && !qrDatos->grabar()) return;
    qrDatos->abrir();
    qrDatos->editar();
    if (!lineasAGrabar()) return;

    SolicitudDeGrabacion s;
    s.IdDocumentoActual = FIdDocumentoActual;
    s.IdTrabajo = FIdTransaccion;
    s.IdGuardado = motor_.filas().idGuardado();
    s.OrdenAprobada = FOrdenAprobada;
    s.textoMoneda = cmbMoneda->currentText();
    s.textoTermino = cmbTermino->currentText();
    s.textoVendedor = cmbVendedor->currentText();
    // The instalments exist only in memory until here. They are copied into the request with their
    // dates set to midnight.
    for (const Cuota &c : FCuotas)
        s.cuotas.push_back({QDateTime(c.Fecha, QTime(0, 0)), c.Monto});
    // Called back by the save when it needs the payment. The amount passed in is ignored, since
    // situacionDePago reads the figures from the work row at that moment. An empty result means
    // that there is no payment to go on with; Seguir returns the changes the payment step filled
    // in.
    s.pedirPago = [this](Dinero) -> std::optional<CambiosDePago> {
        CambiosDePago cambios;
        switch (validarPagoDeVenta(tdm_, this, situacionDePago(),
                                   qrDatos->valor(QStringLiteral("ContactoNombre")).toString(), cambios)) {
        case ResultadoDelPago::Seguir:
            return cambios;
        case ResultadoDelPago::Rechazado:
            return std::nullopt;
        case ResultadoDelPago::Cancelado:
            // The focus goes to the term without loading the customer again on the way.
            cargaArmada_ = false;
            cmbTermino->setFocus();
            return std::nullopt;
        }
        return std::nullopt;
    };

    tdm_.Pantalla = GrabacionDeFactura::pantalla();
    tdm_.Actividad = GrabacionDeFactura::actividad();
    ResultadoDeGrabacion r;
    {
        // The object returned here lives to the end of the block, past the catch. It is gone
        // before printing and before the new document start, so they do not run as part of this
        // process.
        auto procesando = control.procesar();
        try {
            r = GrabacionDeFactura(tdm_.Velmar(), tdm_.Sesion, CalculadoraDeLineas::calculo(contextoDePrecio()))
                    .grabar(s);
        } catch (const std::exception &e) {
            // The user asked to see the error; nothing was written.
            Mensajes::error(textoDelError(e));
        }
    }
    if (!r.grabado) {
        // The checks may have trimmed lines, applied conditions or taken the counter payment.
        qrDatos->abrir();
        // The same work document goes on: the ids are unchanged, and the rows are read again to
        // show what the save did to them.
        qrDatos->editar();
        AbrirLineas();
        return;
    }

    // motor_ is told the date of the saved document before NuevoDocumento asks it for the next
    // one.
    motor_.documentoGuardado(r.Fecha);
    try {
        imprimirAlGrabar(r);
        NuevoDocumento(FIdTransaccion, false);
    } catch (const std::exception &e) {
        // The document is already saved when printing fails, so the window still moves on to a new
        // one, and does so before the question. With the saved document left in the work rows, the
        // next press of the save button would act on it again.
        NuevoDocumento(FIdTransaccion, false);
        if (verError(QStringLiteral("No fue posible imprimir este documento,\r\npero el mismo fue aplicado "
                                    "satisfactoriamente!. Ver error?"),
                     e))
            return;
    }
    // A try of its own, so that a failure here is reported as one of the drawer and not of the
    // printing. It is not reached when the user chose to see a printing error.
    try {
        tdm_.AbrirCaja();
    } catch (const std::exception &e) { verError(QStringLiteral("Excepción abriendo caja!. Ver error?"), e); }
}

// Finds a saved document, lets the check refuse it, and loads it into the work rows. The base is
// called last, so a refusal or an abandoned search leaves the window in the mode it had.
void TfmFacturacion::sbModificarClick() {
    if (EnProceso()) return;
    const std::optional<DocumentoBuscado> d = buscarGuardado(u'e');
    if (!d) return;
    if (const auto r = anulacion().verificarModificacion(d->IdTransaccion)) return r->mostrar();
    CargarDocumento(d->IdTransaccion, FIdDocumentoActual);
    TfmDatosTrn::sbModificarClick();
}

// The checks come before the question, so the user is not asked about a document that cannot be
// voided. The document found is passed on whole, because its marca is needed to notice a change
// made after the search.
void TfmFacturacion::sbAnularClick() {
    if (EnProceso()) return;
    const std::optional<DocumentoBuscado> d = buscarGuardado(u'b');
    if (!d) return;
    if (const auto r = AnulacionYModificacion::verificarAnulacion(*d)) return r->mostrar();
    if (!Mensajes::confirmar(AnulacionYModificacion::preguntaAnular())) return;
    AnularDocumento(*d);
    TfmDatosTrn::sbAnularClick();
}

AnulacionYModificacion TfmFacturacion::anulacion() {
    return AnulacionYModificacion(tdm_.Velmar(), tdm_.Sesion, FIdDocumentoActual);
}

// Common start of modifying and voiding: checks the right, clears the document in progress with
// the user's consent and runs the search. The letter 'b' selects the rights to void, another one
// those to modify. An empty result means that the caller has nothing to do.
std::optional<DocumentoBuscado> TfmFacturacion::buscarGuardado(QChar derecho) {
    QString cadena;
    if (const TfmMain *m = TfmMain::instance())
        cadena = derecho == u'b' ? m->bVentas : m->eVentas;
    else if (const auto rol = Derechos::LeerRol(tdm_.Velmar(), tdm_.Sesion.IdRol))
        cadena = derecho == u'b' ? rol->bVentas : rol->eVentas;
    // Only a "0" denies.
    const int posicion = perfil().posicionDerechos;
    // The profile says which character of the rights string belongs to this document. With the
    // string "1101", position 2 holds a "0" and is refused, and position 3 holds a "1" and goes
    // on. The length is tested first, since reading past the end of the string is not allowed.
    if (posicion < cadena.size() && cadena.at(posicion) == u'0') {
        Derechos::AccesoNegado();
        return std::nullopt;
    }
    if (qrDetalle->filasLeidas() > 0) {
        if (!Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return std::nullopt;
        // Disarmed so that the focus changes around the new document and the search do not load
        // the customer that was just dropped.
        cargaArmada_ = false;
        NuevoDocumento(FIdTransaccion, false);
        PonerModo(ModoDocumento::Nuevo);
    }
    PeticionBusqueda peticion;
    peticion.Tipo = BuscadorDocumentos::Tipo::Transacciones;
    peticion.IdDocumento = FIdDocumentoActual;
    const std::optional<DocumentoHallado> hallado = BuscarDocumentoGuardado(peticion);
    if (!hallado) return std::nullopt;
    return anulacion().buscar(hallado->Numero);
}

void TfmFacturacion::AnularDocumento(const DocumentoBuscado &d) {
    tdm_.Pantalla = QStringLiteral("Facturacion");
    tdm_.Actividad = QStringLiteral("Anulando");
    QString error;
    try {
        // Voided or changed by another workstation since it was found: its refusal, nothing written.
        if (const auto r = anulacion().AnularDocumento(d.IdTransaccion, d.marca)) r->mostrar();
        return;
    } catch (const db::ErrorBaseDatos &e) {
        error = e.mensajeServidor().isEmpty() ? e.mensaje() : e.mensajeServidor();
    } catch (const std::exception &e) { error = QString::fromUtf8(e.what()); }
    // Reached only after an exception, as the normal end and the refusal both return inside the
    // try. The question is asked here once for both kinds of exception.
    if (Mensajes::preguntar(TipoMensaje::Advertencia,
                            QStringLiteral("El proceso no terminó satisfactoriamente. Ver error?"),
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        Mensajes::error(error);
}

void TfmFacturacion::CargarDocumento(int IdTransaccion, int IdDocumentoOrigen) {
    cargar([&](CargaDeDocumento &c) { return c.CargarDocumento(IdTransaccion, IdDocumentoOrigen); });
}

// Common path for loading a document into the work rows; the caller supplies the load itself.
// Pending edits are cancelled before it, since the rows they belong to are replaced. The ids are
// taken over afterwards and before abrirTrabajo, which builds its filters from them.
void TfmFacturacion::cargar(const std::function<ResultadoCarga(CargaDeDocumento &)> &carga) {
    // Loading does not apply the customer's defaults again; typing in the code box arms it anew.
    cargaArmada_ = false;
    if (qrDetalle->editando()) qrDetalle->cancelar();
    if (qrDatos->editando()) qrDatos->cancelar();
    CargaDeDocumento motorDeCarga(tdm_.Velmar(), motor_, CalculadoraDeLineas::calculo(contextoDePrecio()));
    const ResultadoCarga r = carga(motorDeCarga);
    FIdDocumentoActual = motor_.IdDocumentoActual();
    FIdTransaccion = r.IdTransaccion;
    FNuevo = !r.modificacion;
    FUltimaLinea = r.ultimaLinea;
    // Instalments generated for the document that was on screen do not belong to the loaded one.
    FCuotas.clear();
    abrirTrabajo();
    notaCxc({});
    // Shows the rate as two decimals against one unit: a TasaL of 58.5 reads "58.50 x 1". It is
    // read from the header, so it has to follow abrirTrabajo.
    lblTasa->setText(formatear(qrDatos->valor(QStringLiteral("TasaL")), QStringLiteral("#,##0.00")) +
                     QStringLiteral(" x 1"));
    if (r.totales) lblSubTotal->setText(formatear(QVariant::fromValue(r.totales->SubTotal), tdm_.FormatoValores()));
}

void TfmFacturacion::dxImprimirPorLoteClick() {
    if (EnProceso()) return;
    // A function set in enlacesFacturacion() takes the place of the standard batch printing
    // window; without one the standard window opens.
    if (enlacesFacturacion().ImpresionPorLote)
        enlacesFacturacion().ImpresionPorLote(this, FIdDocumentoActual);
    else
        AbrirImpresionPorLote(this, FIdDocumentoActual);
}

// The right to open the customer window is taken from its menu action, so a missing or disabled
// action counts as access denied. Both fields are set before the trigger, so the window finds them
// when it opens, and the emptied code keeps FormActivate from picking up an older one.
void TfmFacturacion::lblClienteClick() {
    TfmMain *m = TfmMain::instance();
    QAction *a = m ? m->Accion(QStringLiteral("acVentCliente")) : nullptr;
    if (!a || !a->isEnabled()) return Derechos::AccesoNegado();
    m->CodigoContacto.clear();
    m->AgregarAlAbrir = true;
    a->trigger();
}

// Switches between two pages: 1 - 0 gives 1 and 1 - 1 gives 0. A third page would break this
// arithmetic.
void TfmFacturacion::sbDireccionClick() { pcContacto->setCurrentIndex(1 - pcContacto->currentIndex()); }

void TfmFacturacion::sbHistorialClick() { piezasDeVentana::historial(tdm_, this, *qrDatos); }

void TfmFacturacion::sbTLoteClick() {
    TfmDlgBuscarTLote dialogo(tdm_, this);
    dialogo.Buscar(2, qrDatos->valor(QStringLiteral("Fecha")).toDate().toString(QStringLiteral("yyyyMMdd")), true);
    // A dialog closed without a batch leaves the one on the document alone.
    if (!dialogo.TLote.isEmpty() && qrDatos->editando()) qrDatos->setValor(QStringLiteral("TLote"), dialogo.TLote);
}

// A notice and nothing more: the tax setting of the document is not changed. It appears for type
// 14 when the customer is marked to be charged tax.
void TfmFacturacion::cmbTipoCFCloseUp() {
    if (qrDatos->valor(QStringLiteral("TipoCF")).toString() != u"14" ||
        qrDatos->valor(QStringLiteral("ContactoConImpuesto")).toInt() == 0)
        return;
    Mensajes::informacion(QStringLiteral(
        "Este cliente tiene activado el cálculo de impuesto, confirme esta \r\ninformación según el tipo de "
        "comprobante para régimen especial (14).\r\n\r\nPara predeterninar el no cálculo del impuesto debe "
        "desabilitar el mismo \r\nen el perfil del cliente."));
}

// Enables the instalment action for terms with two or more instalments: 1 leaves it off, 2 turns
// it on. The last term read is remembered to save queries. It is an optional, so after a reset
// even an empty term differs from it and the action is set again for the new document.
void TfmFacturacion::seguirTermino() {
    const QString termino = qrDatos->valor(QStringLiteral("IdTermino")).toString();
    if (termino == terminoLeido_) return;
    terminoLeido_ = termino;
    const int cuotas = termino.isEmpty() ? 0
                                         : tdm_.Velmar()
                                               .valor(QStringLiteral("SELECT Cuotas FROM Terminos WHERE IdCompania = "
                                                                     ":c AND IdTermino = :t"),
                                                      {{"c", tdm_.Sesion.IdCompania}, {"t", termino}})
                                               .toInt();
    dxPagares->setEnabled(cuotas >= 2);
}

// Brings the window up to date when the user returns to it: lists, a customer picked elsewhere,
// the right to be here, the shift and the products waiting from the inventory query. Once a close
// is queued it does nothing more, so the refusal is not shown a second time before the window is
// gone.
void TfmFacturacion::FormActivate() {
    TfmDatosTrn::FormActivate();
    if (cerrandoPorAcceso_) return;
    QWidget *foco = ultimoFoco_;
    // A row added meanwhile in a catalogue window can be picked at once.
    if (auto *lista = qobject_cast<ComboConsulta *>(foco);
        lista && (lista == cmbPais || lista == cmbEstado || lista == cmbCiudad || lista == cmbZip ||
                  lista == cmbMoneda || lista == cmbTermino || lista == cmbVendedor))
        lista->releer();
    TfmMain *m = TfmMain::instance();
    if (m && !m->CodigoContacto.isEmpty() &&
        (foco == cmbContactoCodigo->editor() || foco == txtContactoNombre->editor()) && qrDatos->editando()) {
        // exchange empties the main window's field as it takes the code, so the same customer is
        // not put in again at the next activation.
        qrDatos->setValor(QStringLiteral("IdContacto"), std::exchange(m->CodigoContacto, {}));
        // After the frame has given the focus back: from the code box, one step on.
        QMetaObject::invokeMethod(
            this,
            [this] {
                cmbContactoCodigo->editor()->setFocus();
                focusNextChild();
            },
            Qt::QueuedConnection);
    }
    const QAction *accion = m ? m->Accion(perfil().nombreAccion()) : nullptr;
    if (accion && !accion->isEnabled()) {
        Derechos::AccesoNegado();
        return cerrarLuego();
    }
    if (!tdm_.VerificarTurno()) return cerrarLuego();
    // With no lines typed the products are loaded straight away. If the user refuses to cancel a
    // document in progress, they stay waiting and the question comes back at the next activation.
    if (tdm_.ProductosSeleccionados) cancelar(true);
}

// Closes after the current event instead of inside the activation, which is still running when
// this is called. The flag is set at once, because further activations can arrive before the
// queued close.
void TfmFacturacion::cerrarLuego() {
    cerrandoPorAcceso_ = true;
    QMetaObject::invokeMethod(
        this, [this] { close(); }, Qt::QueuedConnection);
}

// Handles the shortcuts held with Ctrl alone; with Shift or Alt added they go to the base, as
// other keys do. Returning true tells the caller that the key was used.
bool TfmFacturacion::FormKeyDown(QWidget *destino, int tecla, Qt::KeyboardModifiers mods) {
    if (mods == Qt::ControlModifier) {
        switch (tecla) {
        case Qt::Key_O:
            BuscarProducto(0);
            return true;
        case Qt::Key_P:
            BuscarProducto(1);
            return true;
        case Qt::Key_D:
            lblClienteClick();
            return true;
        case Qt::Key_E:
            BuscarEquivalente();
            return true;
        default:
            break;
        }
    }
    return TfmDatosTrn::FormKeyDown(destino, tecla, mods);
}

// Does the work that waits until a box is left, so that it does not run at every key. The tax
// percentage changes each line and needs them recalculated, while the retention is served by the
// totals alone. The event still goes to the base, whose answer is returned.
bool TfmFacturacion::eventFilter(QObject *objeto, QEvent *evento) {
    if (cajaDejada(evento)) {
        if (objeto == dxPctImpuesto) RecalcularLineas();
        if (objeto == dxPctRetencion) CalcularTotales();
        if (objeto == cmbMoneda) ActualizarMoneda();
    }
    return TfmDatosTrn::eventFilter(objeto, evento);
}

void TfmFacturacion::dxImportacionClick() {
    // Columnas pairs the name of a header field with a member of the struct. The loop here and the
    // one after the dialog both run over it, so a column added there is read and written back
    // without a change in this method.
    DatosImportacion datos;
    for (const auto &c : DatosImportacion::Columnas)
        datos.*c.valor = qrDatos->valor(QLatin1String(c.nombre)).toString();
    TfmDlgImportacion dialogo(tdm_, this);
    const bool grabado = dialogo.Mostrar(FIdDocumentoActual, datos) == QDialog::Accepted;
    // Closed any other way, the values stay in the header's pending edit for the save.
    if (!qrDatos->editando()) qrDatos->editar();
    const DatosImportacion tecleado = dialogo.Datos();
    for (const auto &c : DatosImportacion::Columnas)
        qrDatos->setValor(QLatin1String(c.nombre), tecleado.*c.valor);
    // "Grabar": posted, read again from the work row and edited on.
    if (!grabado || !qrDatos->grabar()) return;
    qrDatos->abrir();
    qrDatos->editar();
}

void TfmFacturacion::sbEnviarAClick() {
    TfmDlgDatosBox dialogo(tdm_, this);
    dialogo.Mostrar(qrDatos->valor(QStringLiteral("IdContacto")).toString(),
                    qrDatos->valor(QStringLiteral("ADestino")).toString(),
                    qrDatos->valor(QStringLiteral("ADatosBox")).toString());
    // The header may have left edit state by the time the dialog closes, and setValor works on the
    // pending edit, so the state is restored before the two texts are written.
    if (!qrDatos->editando()) qrDatos->editar();
    qrDatos->setValor(QStringLiteral("ADestino"), dialogo.Destino());
    qrDatos->setValor(QStringLiteral("ADatosBox"), dialogo.DatosBox());
}

void TfmFacturacion::dxPagaresClick() { GenerarPagares(); }

// Opens the instalment generator with the document's amounts and the term's defaults, which are 0
// when the document has no term. Leaving it without a result changes nothing and returns false.
// Otherwise the down payment goes to MontoAPagar and the instalments replace FCuotas, so that the
// two stay in step for situacionDePago.
bool TfmFacturacion::GenerarPagares() {
    const auto termino = tdm_.Velmar().primeraFila(
        QStringLiteral("SELECT Cuotas, DiasVencimiento FROM Terminos WHERE IdCompania = :c AND IdTermino = :t"),
        {{"c", tdm_.Sesion.IdCompania}, {"t", qrDatos->valor(QStringLiteral("IdTermino"))}});
    const int cuotas = termino ? termino->value(0).toInt() : 0;
    const int dias = termino ? termino->value(1).toInt() : 0;
    const auto dinero = [this](const char *campo) {
        return Dinero::desdeVariant(qrDatos->valor(QLatin1String(campo)));
    };
    const auto r = generarPagares(tdm_, this, qrDatos->valor(QStringLiteral("Fecha")).toDate(), dinero("TotalGeneral"),
                                  dinero("MontoAPagar"), cuotas, dias, FCuotas);
    if (!r) return false;
    if (!qrDatos->editando()) qrDatos->editar();
    qrDatos->setValor(QStringLiteral("MontoAPagar"), QVariant::fromValue(r->MontoAPagar));
    FCuotas = r->Cuotas;
    return true;
}

// Adds what makes the grid editable, and the buttons below it. It needs lineasDeVenta_ for the
// focus handling and pnTotales for the buttons, so it runs after both are there.
void TfmFacturacion::armarLineasEditables() {
    rejilla_->nuevaLinea = [this] { return nuevaLinea(); };
    // Tab, Enter or an arrow key leaving the discount of a line with a product ends it.
    rejilla_->agregarDesde(QStringLiteral("pctDescuento"), true);
    rejilla_->alTerminarLinea = [this](int fila) { return terminarLinea(fila); };
    // The offer on screen belonged to the deleted line, so its blinking is stopped and its text
    // removed before the totals are made again without that line.
    connect(gridLineas, &GrillaLineas::lineaBorrada, this, [this] {
        tmOferta->stop();
        lblOferta->clear();
        CalcularTotales();
    });
    rejilla_->listasDeAlmacenYUnidad(tdm_);
    gridLineas->setLista(
        QStringLiteral("IdPlan"),
        opcionesDeConsulta(tdm_, "SELECT IdPlan, IdPlan FROM Planes WHERE IdCompania = :c ORDER BY IdPlan"),
        QStringLiteral("El plan %1 no existe."));
    lineasDeVenta_->seguirFoco(
        EnterComoTab, [this] { CalcularTotales(); }, [this] { return !control.cerrando(); });

    auto *botones = new QHBoxLayout;
    // The action is an auto parameter because every lambda passed below has a type of its own. The
    // buttons become children of the totals panel, which owns them.
    const auto boton = [this, botones](const char *nombre, const char *texto, auto accion) {
        auto *b = botonBuscar(pnTotales, nombre, QString::fromUtf8(texto));
        conectarBoton(b, accion);
        botones->addWidget(b);
        return b;
    };
    sbBorrar = boton("sbBorrar", "Borrar", [this] { sbBorrarClick(); });
    sbNota = boton("sbNota", "Nota", [this] { sbNotaClick(); });
    sbLote = boton("sbLote", "Lote", [this] { sbLoteClick(); });
    sbSerial = boton("sbSerial", "Serial", [this] { sbSerialClick(); });
    sbDim = boton("sbDim", "Dim", [this] { sbDimClick(); });
    sbEquivalente = boton("sbEquivalente", "Equi.", [this] { BuscarEquivalente(); });
    sbFactor = boton("sbFactor", "Factor", [this] { sbFactorClick(); });
    // Every line takes the percentage in the box beside the button.
    sbDescuento = piezasDeVentana::boton(pnTotales, "sbDescuento", QStringLiteral("Desc."));
    conectarBoton(sbDescuento, [this] { sbDescuentoClick(); });
    dxDescuentoLineas = new CajaNumero(2, pnTotales);
    dxDescuentoLineas->setObjectName(QStringLiteral("dxDescuentoLineas"));
    dxDescuentoLineas->setTitulo(QStringLiteral("Descuento"));
    botones->addWidget(sbDescuento);
    botones->addWidget(dxDescuentoLineas);
    botones->addStretch();
    if (auto *forma = qobject_cast<QGridLayout *>(pnTotales->layout())) forma->addLayout(botones, 1, 0, 1, 2);
}

// Supplies the fixed values of a line the grid is about to add. The four keys are the ones
// qrDetalle is filtered by; a line stored without them would not come back when the lines are read
// again.
LineaNueva TfmFacturacion::nuevaLinea() {
    FProductoCambiado = false;
    lblExistencia->setText(QStringLiteral("0"));
    lblContenido->setText(QStringLiteral("0"));
    return {{{QStringLiteral("IdCompania"), tdm_.Sesion.IdCompania},
             {QStringLiteral("IdSucursal"), tdm_.Sesion.IdSucursal},
             {QStringLiteral("IdDocumento"), FIdDocumentoActual},
             {QStringLiteral("IdTransaccion"), FIdTransaccion}},
            FAlmacen,
            qrDatos->valor(QStringLiteral("IdMoneda")).toString()};
}

// Finishes a line: totals, offer and, for a product that requires them, the serials. It refuses
// while the header is not in edit state, since the totals are written there.
bool TfmFacturacion::terminarLinea(int fila) {
    if (!qrDatos->editando()) return false;
    CalcularTotales();
    // The offer and the serials both work on the current row, so the data set is put back on the
    // finished line after the totals.
    qrDetalle->ir(fila);
    CalcularOferta();
    if (qrDetalle->valorFila(fila, qrDetalle->indiceCampo("ConSerial")).toInt() != 0) sbSerialClick();
    return true;
}

// Writes the line back only when the calculation is ready; in another state the line stays as it
// was. A notice is shown in either case. The caller must have the line in edit state before this,
// which is what editarLinea is for.
void TfmFacturacion::mostrarLinea(const ResultadoDeLinea &r) {
    if (r.estado == EstadoDeLinea::Listo) {
        ponerLinea(r.linea);
        lblContenido->setText(r.linea.Unidad.aTexto(0));
    }
    if (r.aviso) Mensajes::preguntar(r.aviso->tipo, r.aviso->texto, QMessageBox::Abort);
}

// Makes sure the current line can be written to. A line already being edited is left as it is, and
// no current row gives false. The state is asked again after editar(), so a refused edit is also
// reported as false.
bool TfmFacturacion::editarLinea() {
    if (qrDetalle->editando()) return true;
    if (qrDetalle->actual() < 0) return false;
    qrDetalle->editar();
    return qrDetalle->editando();
}

Dimensiones TfmFacturacion::pedirDimensiones(const Dimensiones &iniciales, bool conTarifa) {
    return piezasDeVentana::pedirDimensiones(tdm_, this, iniciales, conTarifa);
}

void TfmFacturacion::sbBorrarClick() {
    // A new line still being typed is not among the rows read, so it is tested for separately and
    // can be removed as well.
    if (qrDetalle->filasLeidas() == 0 && !qrDetalle->editando()) return;
    gridLineas->borrarLinea(false);
}

// The pattern shared by the note, batch, serial and factor buttons: post the line, ask the user,
// open the line again, write the answer and post once more. The first post makes sure there is a
// stored line to work on, and the line is not held in edit state while the dialog is open.
void TfmFacturacion::sbNotaClick() {
    if (!gridLineas->grabarLinea() || qrDetalle->actual() < 0) return;
    TfmDlgComentario dialogo(this);
    dialogo.setWindowTitle(QStringLiteral("Nota"));
    dialogo.Mostrar(qrDetalle->valor(QStringLiteral("Comentario")).toString());
    if (!editarLinea()) return;
    qrDetalle->setValor(QStringLiteral("Comentario"), dialogo.dxComentairo->toPlainText());
    gridLineas->grabarLinea();
}

void TfmFacturacion::sbLoteClick() {
    if (!gridLineas->grabarLinea() || qrDetalle->actual() < 0) return;
    const auto texto = [this](const char *campo) { return qrDetalle->valor(QLatin1String(campo)).toString(); };
    TfmDlgLote dialogo(tdm_, this);
    if (dialogo.Mostrar(texto("IdProducto"), texto("ProductoNombre"), texto("LoteNumero"),
                        qrDetalle->valor(QStringLiteral("LoteFecha")).toDate(),
                        qrDetalle->valor(QStringLiteral("LoteVencimiento")).toDate()) != QDialog::Accepted ||
        !editarLinea())
        return;
    qrDetalle->setValor(QStringLiteral("LoteNumero"), dialogo.txtNumero->text());
    // The two dates are optional: one left empty in the dialog does not overwrite the date on the
    // line. A QDateTime made from a valid date and no time is set to midnight.
    if (const auto f = dialogo.FechaLote()) qrDetalle->setValor(QStringLiteral("LoteFecha"), QDateTime(*f, {}));
    if (const auto f = dialogo.FechaVencimiento())
        qrDetalle->setValor(QStringLiteral("LoteVencimiento"), QDateTime(*f, {}));
    gridLineas->grabarLinea();
}

// Also called by terminarLinea, so it tests for itself whether the line takes serials, and does so
// before posting anything. The line is read again after the post, so the dialog gets the product
// and quantity as stored.
void TfmFacturacion::sbSerialClick() {
    if (qrDetalle->actual() < 0 && !qrDetalle->editando()) return;
    if (!capturaSeriales()) return;
    if (!gridLineas->grabarLinea()) return;
    const LineaDePrecio linea = lineaActual();
    TfmDlgSeriales dialogo(tdm_, this);
    // The quantity is cut to whole units and not rounded, so 2.75 asks for 2 serials.
    dialogo.Mostrar(modoDeSeriales(), tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal, FIdTransaccion,
                    FIdDocumentoActual, linea.IdProducto, linea.ProductoNombre,
                    int(std::trunc(linea.Cantidad.aDouble())), motor_.filas().idGuardado());
    if (!editarLinea()) return;
    qrDetalle->setValor(columnaDeSeriales(), dialogo.ListaDeSeriales());
    gridLineas->grabarLinea();
}

bool TfmFacturacion::capturaSeriales() const {
    return precioDeLinea::capturaSeriales(lineaActual(), contextoDePrecio());
}

// Unlike the other buttons this one opens the line without posting it first, so the calculation
// sees the values as typed. The size dialog is a callback, opened by the calculation if it needs
// the dimensions.
void TfmFacturacion::sbDimClick() {
    if (!editarLinea()) return;
    const ResultadoDeLinea r = calculadora_.dimensiones(
        lineaActual(), contextoDePrecio(), [this](const Dimensiones &d, bool t) { return pedirDimensiones(d, t); });
    mostrarLinea(r);
    gridLineas->grabarLinea();
}

void TfmFacturacion::sbFactorClick() {
    if (!gridLineas->grabarLinea() || qrDetalle->actual() < 0) return;
    // Leaving the factor dialog gives no pair, and the line stays as it was posted above.
    const auto elegido = lineasDeVenta_->pedirFactor();
    if (!elegido || !editarLinea()) return;
    mostrarLinea(calculadora_.aplicarFactor(lineaActual(), elegido->first, elegido->second, contextoDePrecio()));
    gridLineas->grabarLinea();
}

} // namespace velmar

#include "TfmFacturacion.moc"
