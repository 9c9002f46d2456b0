/*
 * Runs the purchase entry window: a header held in the memory buffer dxDatos and its lines in
 * dxDetalle, with a profile that sets captions, columns, price source and line storage for each
 * kind of document. Typed cells reach celdaCambiada, which loads products and customers; once the
 * grid posts a line, CalcularTotales prices the lines and puts their sums in the header. Grabar
 * validates, drops empty lines, settles payment and credit, writes through GrabacionDeOrden and
 * starts the next document. idGuardado_ and marcaGuardada_ tell a loaded order from a new one, and
 * one-shot flags carry print, e-mail and count requests across the save.
 */
#include "TfmOrdenDeCompra.h"
#include "AlSalir.h"
#include "RejillaDeDocumento.h"

#include "CajaCodigo.h"
#include "CajaFecha.h"
#include "CajaNumero.h"
#include "CascadaListas.h"
#include "CodigoDeContacto.h"
#include "ComboConsulta.h"
#include "Dialogos.h"
#include "EnlaceDatos.h"
#include "EtiquetaVecina.h"
#include "Formato.h"
#include "GrabacionDeOrden.h"
#include "GrillaLineas.h"
#include "LimiteDeCaracteres.h"
#include "Mensajes.h"
#include "PasoDePago.h"
#include "PiezasDeVentana.h"
#include "PrecioDeCompra.h"
#include "ServicioDinero.h"
#include "TDM.h"
#include "TfmDlgBuscarCliente.h"
#include "TfmDlgBuscarProducto.h"
#include "TfmDlgBuscarSuplidor.h"
#include "TfmDlgComentario.h"
#include "TfmDlgDatosBox.h"
#include "TfmDlgEmbarcador.h"
#include "TfmDlgPagoDinamico.h"
#include "TfmMain.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QToolButton>

namespace velmar {

namespace {

// Compared with perfil_.IdDocumento wherever the plain purchase order behaves differently from
// other documents that share this window through their own profile, as in the toolbar buttons and
// sbImprimirClick.
constexpr int ordenDeCompra = 11;

using T = Campo::Tipo;

// Builds the header buffer without a table behind it. Grabar copies the fields by name into the
// row it saves and ponerFila fills them by name on load, so a renamed field must also change in
// nuevoRegistro, CargarSuplidor and the other places that spell it out.
std::vector<Campo> camposCabecera() {
    std::vector<Campo> c;
    for (const char *n :
         {"IdContacto", "ContactoNombre", "Direccion", "Telefono1", "Telefono2",  "Beeper",           "Celular",
          "Fax",        "IdContactoTipo", "IdMoneda",  "IdTermino", "IdVendedor", "Referencia",       "FormaDeEnvio",
          "Comentario", "IdStatus",       "strNumero", "ADestino",  "ADatosBox",  "ReferenciaDePago", "FormaDePago",
          "Banco",      "IdPais",         "IdEstado",  "IdCiudad",  "IdZip"})
        c.emplace_back(QString::fromLatin1(n));
    // The shipper, as the shipper dialog leaves it.
    for (const char *n :
         {"EIdContacto", "EContactoNombre", "EDireccion", "ETelefono1", "ETelefono2", "EBeeper", "ECelular", "EFax"})
        c.emplace_back(QString::fromLatin1(n));
    // The shipper's geography is held as integers because sbEmbarcadorClick reads these four with
    // toInt to open its dialog. The supplier's IdPais to IdZip are a separate set, which
    // CargarSuplidor writes as text.
    for (const char *n : {"EIdPais", "EIdEstado", "EIdCiudad", "EIdZip"})
        c.emplace_back(QString::fromLatin1(n), T::Entero);
    for (const char *n : {"IdCompania", "IdSucursal", "IdDocumento", "IdOrden", "Numero"})
        c.emplace_back(QString::fromLatin1(n), T::Entero);
    for (const char *n : {"Fecha", "FechaFactura", "FechaComprometida"})
        c.emplace_back(QString::fromLatin1(n), T::Fecha);
    // Rates are floating point, held as they are: never an amount cut to four decimals.
    c.emplace_back(QStringLiteral("Tasa"));
    c.emplace_back(QStringLiteral("TasaL"));
    // Money fields, so ponerFila passes a loaded value through Dinero::desdeVariant before storing
    // it. The rates above stay out of this group to keep their full precision.
    for (const char *n : {"pctImpuesto", "LimiteCredito", "TotalDescuento", "TotalImpuesto", "TotalGastos",
                          "TotalGeneral", "MontoAPagar"})
        c.emplace_back(QString::fromLatin1(n), T::Dinero);
    return c;
}

// In the grid's order: the eighth visible column is the discount.
std::vector<Campo> camposLineas(const QString &campoLinea) {
    // The line key comes first under the name the profile gives it, since QuitarLineasVacias and
    // CargarDocumento find it by perfil_.campoLinea. Having a caption does not make a field
    // visible: Factor and Gastos have one, yet the plain order shows neither, because its column
    // list leaves them out.
    return {Campo(campoLinea, T::Entero, {}, true),
            Campo(QStringLiteral("IdProducto"), T::Texto, QStringLiteral("Producto")),
            Campo(QStringLiteral("ProductoNombre"), T::Texto, QStringLiteral("Descripción")),
            Campo(QStringLiteral("IdAlmacen"), T::Texto, QStringLiteral("Almacén")),
            Campo(QStringLiteral("IdContacto"), T::Texto, QStringLiteral("Cliente")),
            Campo(QStringLiteral("ContactoNombre"), T::Texto, QStringLiteral("Nombre")),
            Campo(QStringLiteral("Cantidad"), T::Dinero, QStringLiteral("Cantidad")),
            Campo(QStringLiteral("IdProductoUnidad"), T::Texto, QStringLiteral("Unidad")),
            Campo(QStringLiteral("FOB"), T::Dinero, QStringLiteral("FOB")),
            Campo(QStringLiteral("PctDescuento"), T::Dinero, QStringLiteral("Desc. %")),
            Campo(QStringLiteral("Factor"), T::Dinero, QStringLiteral("Factor")),
            Campo(QStringLiteral("Gastos"), T::Dinero, QStringLiteral("Gastos")),
            Campo(QStringLiteral("Valor"), T::Dinero, QStringLiteral("Costo")),
            Campo(QStringLiteral("Impuesto"), T::Dinero, QStringLiteral("Impuesto")),
            Campo(QStringLiteral("Total"), T::Dinero, QStringLiteral("Total")),
            Campo(QStringLiteral("Descuento"), T::Dinero),
            Campo(QStringLiteral("Unidad"), T::Dinero),
            Campo(QStringLiteral("IdMoneda")),
            Campo(QStringLiteral("Comentario")),
            Campo(QStringLiteral("ConImpuesto"), T::Booleano),
            Campo(QStringLiteral("ConInventario"), T::Booleano),
            Campo(QStringLiteral("ConLote"), T::Booleano),
            Campo(QStringLiteral("ConSerial"), T::Booleano)};
}

// Tested for membership alone: armarLineas walks the buffer's fields and keeps those named here,
// so reordering this list moves no column. The order on screen comes from camposLineas.
const QStringList columnasVisibles{"IdProducto", "ProductoNombre",   "IdAlmacen", "IdContacto",
                                   "Cantidad",   "IdProductoUnidad", "FOB",       "PctDescuento",
                                   "Valor",      "Impuesto",         "Total"};

using piezasDeVentana::boton;

// The fields of a line as the purchase rules read them.
precioDeCompra::LineaDeCompra deLinea(const std::function<QVariant(const char *)> &valor) {
    // Fills just the inputs of the calculation. Valor, Descuento, Impuesto, Gastos and Total are
    // left for precioDeCompra::calcular, so what the line held in them does not feed back into the
    // new amounts.
    precioDeCompra::LineaDeCompra l;
    l.FOB = Dinero::desdeVariant(valor("FOB"));
    l.Cantidad = Dinero::desdeVariant(valor("Cantidad"));
    l.PctDescuento = Dinero::desdeVariant(valor("PctDescuento"));
    l.ConImpuesto = valor("ConImpuesto").toBool();
    return l;
}

} // namespace

// The plain purchase order is the general window with this profile. The braces fill the profile by
// position, so adding or moving a member of PerfilDeCompra shifts the meaning of the values after
// it, and the empty ones must keep their places.
TfmOrdenDeCompra::TfmOrdenDeCompra(TDM &tdm, QWidget *padre)
    : TfmOrdenDeCompra(tdm,
                       {ordenDeCompra,
                        103,
                        QStringLiteral("TfmOrdenDeCompra"),
                        QStringLiteral("Orden de Compra"),
                        QStringLiteral("ORDEN DE COMPRA"),
                        QStringLiteral("IdOrdenDetalle"),
                        {},
                        {},
                        columnasVisibles,
                        {},
                        false,
                        QStringLiteral("FOB"),
                        QStringLiteral("FOB"),
                        false,
                        {},
                        BuscadorDocumentos::Tipo::Ordenes,
                        &TablaConEstado::ordenes(),
                        GrabacionDeOrden::PosicionDerechos},
                       padre) {}

// Construction order matters here. The fields get their extras, formats and captions before they
// are moved into the buffers; enlace_ and listas_ exist before the arm methods, whose editors bind
// to them; and the lines are built before the totals. The first new record comes later, through
// the nuevoRegistro hook, which writes to labels and grid and so needs them built.
TfmOrdenDeCompra::TfmOrdenDeCompra(TDM &tdm, const PerfilDeCompra &perfil, QWidget *padre)
    : TfmDatosTrn(tdm, padre), perfil_(perfil), fechaPorDefecto_(tdm.FechaServidor()) {
    setObjectName(perfil_.nombre);
    setWindowTitle(perfil_.caption);
    lblTitulo->setText(perfil_.titulo);
    dxMisFavoritos->setProperty("Tag", perfil_.IdVentana);
    std::vector<Campo> cabecera = camposCabecera(), lineas = camposLineas(perfil_.campoLinea);
    cabecera.insert(cabecera.end(), perfil_.cabeceraExtra.begin(), perfil_.cabeceraExtra.end());
    lineas.insert(lineas.end(), perfil_.lineasExtra.begin(), perfil_.lineasExtra.end());
    // Done on the local vector, before std::move hands it to the buffer below; after that the
    // vector no longer holds the fields.
    for (Campo &c : cabecera)
        if (c.nombre == u"TotalDescuento" || c.nombre == u"TotalImpuesto" || c.nombre == u"TotalGeneral")
            c.formato = tdm_.FormatoValores();
    for (Campo &c : lineas) {
        if (c.nombre == u"Cantidad") c.formato = tdm_.FormatoCantidades();
        if (c.nombre == u"FOB" || c.nombre == u"Valor" || c.nombre == u"Impuesto" || c.nombre == u"Total")
            c.formato = tdm_.FormatoValores();
        // A caption from the profile replaces the default one, and armarLineas later takes the
        // column title from the field.
        if (const auto t = perfil_.titulos.constFind(c.nombre); t != perfil_.titulos.cend()) c.etiqueta = *t;
    }
    dxDatos = new ConjuntoDatos(nullptr, QStringLiteral("dxDatos"), std::move(cabecera), this);
    // With a table named in the profile the lines live in that table of the database; without one
    // dxDetalle is a memory buffer, as dxDatos is. The rest of the class uses both through the
    // same calls.
    const bool enTrabajo = !perfil_.tablaLineas.isEmpty();
    dxDetalle =
        new ConjuntoDatos(enTrabajo ? &tdm_.Velmar() : nullptr,
                          enTrabajo ? perfil_.tablaLineas : QStringLiteral("dxDetalle"), std::move(lineas), this);
    // The condition matches no row, so opening the table shows none of the lines it may already
    // hold.
    if (enTrabajo) dxDetalle->setFiltro(QStringLiteral("1 = 0"), {}); // no document yet
    dxDatos->abrir();
    dxDetalle->abrir();
    // Hooked after both buffers are open. From then on a call to dxDatos->agregar() in
    // NuevoDocumento fills the defaults through nuevoRegistro.
    dxDatos->alNuevoRegistro = [this] { nuevoRegistro(); };
    enlace_ = new EnlaceDatos(*dxDatos, this);
    dsDatos = enlace_;
    control.setCabecera(dxDatos);
    listas_ = new CascadaListas(tdm_.Velmar(), *dxDatos, *enlace_, tdm_.Sesion.IdCompania, this);

    armarCabecera();
    armarLineas();
    armarTotales();
    const int color = tdm_.ColorDocumento(perfil_.IdDocumento).toInt();
    pintarFondo(*this, color);
    // The session's right to change the date also governs the tax percentage.
    dxFecha->setEnabled(tdm_.Sesion.ModificaFecha);
    dxPctImpuesto->setEnabled(tdm_.Sesion.ModificaFecha);
    using F = ImpresionDeOrden::Formato;
    // One print and one output per format, stored at the position of the enum value. The print is
    // created first because its output is built from it on the following line.
    for (const F f : {F::PorProducto, F::PorCliente, F::Conteo}) {
        impresiones_[size_t(f)] = std::make_unique<ImpresionDeOrden>(tdm_.Velmar(), tdm_.Sesion, f);
        salidas_[size_t(f)] =
            std::make_unique<SalidaDeDocumento>(tdm_, *impresiones_[size_t(f)], QStringLiteral("fmOrdenDeCompra"));
    }
    dxConteo = nuevoItem("dxConteo", QStringLiteral("Conteo Físico"), [this] { dxConteoClick(); });
    // E-mail and physical count go on the toolbar for the purchase order alone; a window with
    // another profile still owns the dxConteo action but does not show it.
    if (perfil_.IdDocumento == ordenDeCompra)
        for (QAction *a : {TfmDatosTrn::dxEmail, dxConteo})
            PonerEnBarra(a);
    // A currency is judged when its box loses the focus, not while the user moves through the
    // list. Its value is noted on entry: going in with A, passing B and leaving on C makes one
    // change, from A to C. Passing this as context ends the connection with the window, which
    // matters as qApp outlives it.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *ahora) {
        if (ahora == cmbMoneda) monedaAnterior_ = texto("IdMoneda");
        if (antes == cmbMoneda && ahora != cmbMoneda) monedaElegida();
        // The tax percentage feeds every line's tax.
        if (antes == dxPctImpuesto && ahora != dxPctImpuesto) CalcularTotales();
    });
}

// A null field comes back as an empty string, so callers test with isEmpty() and need no separate
// null check.
QString TfmOrdenDeCompra::texto(const char *campo) const { return dxDatos->valor(QLatin1String(campo)).toString(); }

// Lays the header out on one grid: the supplier strip on row 0, the address tabs below on the left
// and the document's own data on the right. The local lambdas create an editor, name it and bind
// it to its field in one go, so a field added through them cannot miss its binding.
void TfmOrdenDeCompra::armarCabecera() {
    auto *rejilla = new QGridLayout;
    qobject_cast<QBoxLayout *>(layout())->addLayout(rejilla);
    // A box takes no more than the column its field is saved in (the save's pairs name it).
    const auto limitar = [this](QLineEdit *e, const char *campo) {
        // The field's own name serves as the column unless the save's pairs map it to another.
        // Each pair holds the saved column first and the buffer's field second.
        QString columna = QString::fromLatin1(campo);
        for (const auto &[guardada, dato] : GrabacionDeOrden::columnasComunes())
            if (qstrcmp(dato, campo) == 0) columna = QString::fromLatin1(guardada);
        limitarAColumna(e, perfil_.tablaGuardada->tabla, columna);
    };
    auto editor = [this, limitar](const char *campo) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("dx") + QString::fromLatin1(campo));
        enlace_->enlazar(e, QString::fromLatin1(campo));
        limitar(e, campo);
        return e;
    };
    // These boxes also pass the code picked in them to CodigoSeleccionado. The limit goes on the
    // inner editor, since the box itself is not the line edit.
    auto caja = [this, limitar](const char *nombre, const char *campo) {
        auto *c = new CajaCodigo(this);
        c->setObjectName(QString::fromLatin1(nombre));
        c->guardarSeleccion = [this](const QString &codigo) { CodigoSeleccionado = codigo; };
        enlace_->enlazar(c, QString::fromLatin1(campo));
        limitar(c->editor(), campo);
        return c;
    };
    auto lista = [this](const char *campo, ListaConsulta::Definicion d) {
        auto *c = new ComboConsulta(this);
        c->setObjectName(QStringLiteral("cmb") + QString::fromLatin1(campo));
        listas_->agregar(c, QString::fromLatin1(campo), std::move(d));
        return c;
    };
    auto fecha = [this](const char *campo) {
        auto *f = new CajaFecha(fechaPorDefecto_, this);
        f->setObjectName(QStringLiteral("dx") + QString::fromLatin1(campo));
        enlace_->enlazar(f, QString::fromLatin1(campo));
        return f;
    };
    int fila = 0;
    // Puts the label in the given column and the widget in the next, and leaves fila alone. The
    // caller advances the row, which lets the currency line add its rate on the same row first.
    auto poner = [&](QLabel *etiqueta, QWidget *w, int columna) {
        etiqueta->setBuddy(w);
        rejilla->addWidget(etiqueta, fila, columna);
        rejilla->addWidget(w, fila, columna + 1);
    };

    // The supplier: its code is looked up when the box is left after typing.
    cmbContactoCodigo = caja("cmbContactoCodigo", "IdContacto");
    connect(cmbContactoCodigo, &CajaCodigo::buscar, this, [this] { BuscarSuplidor(0); });
    // Armed by a typed key and disarmed on leaving. Tabbing through the box therefore does not
    // read the supplier again, which would overwrite an address or phone changed by hand for this
    // order.
    connect(cmbContactoCodigo, &CajaCodigo::teclaEscrita, this, [this] { suplidorArmado_ = true; });
    connect(cmbContactoCodigo, &CajaCodigo::salida, this, [this] {
        if (std::exchange(suplidorArmado_, false)) CargarSuplidor();
    });
    txtContactoNombre = caja("txtContactoNombre", "ContactoNombre");
    connect(txtContactoNombre, &CajaCodigo::buscar, this, [this] { BuscarSuplidor(1); });
    connect(txtContactoNombre, &CajaCodigo::salida, this, [this] {
        // A typed name starts a search just when there is no code. With a code present the name
        // belongs to a chosen supplier and may be edited freely.
        if (cmbContactoCodigo->texto().trimmed().isEmpty() && !txtContactoNombre->texto().trimmed().isEmpty())
            BuscarSuplidor(1);
    });
    sbCambioSuplidor = boton(this, "sbCambioSuplidor", QStringLiteral("..."));
    sbCambioSuplidor->setToolTip(QStringLiteral("Suplidor - Cambio - Dirección/Teléfono"));
    sbEnviarA = boton(this, "sbEnviarA", QStringLiteral("Enviar A"));
    conectarBoton(sbEnviarA, [this] { sbEnviarAClick(); });
    sbEmbarcador = boton(this, "sbEmbarcador", QStringLiteral("Embarcador"));
    conectarBoton(sbEmbarcador, [this] { sbEmbarcadorClick(); });
    auto *lblSuplidor = new EtiquetaVecina(QStringLiteral("Suplidor:"), 100, this);
    lblSuplidor->setObjectName(QStringLiteral("lblSuplidor"));
    lblSuplidor->setBuddy(cmbContactoCodigo);
    // The strip takes row 0 and fila becomes 1, the row on which both the address tabs and the
    // date start.
    piezasDeVentana::tira(
        *rejilla, fila++,
        {lblSuplidor, cmbContactoCodigo, txtContactoNombre, sbCambioSuplidor, sbEnviarA, sbEmbarcador});

    // The supplier's address and phones, one tab at a time.
    pcSuplidor = piezasDeVentana::pestanas(this, "pcSuplidor");
    auto *direccion = new QWidget;
    auto *contactos = new QWidget;
    auto *formaDireccion = new QFormLayout(direccion);
    auto *formaContactos = new QFormLayout(contactos);
    dxDireccion = editor("Direccion");
    formaDireccion->addRow(QStringLiteral("Dirección:"), dxDireccion);
    // The supplier's geography, chained country to sector; each blue label opens its catalogue.
    QComboBox *lugares[4];
    const char *titulos[] = {"País:", "Provincia:", "Ciudad:", "Sector:"};
    // The titles, the field names and the boxes share one index, from country at 0 to sector at 3,
    // and the label's number runs with it from 9 to 12. A level inserted in one list must be
    // inserted in the others.
    for (int nivel = 0; nivel < 4; ++nivel) {
        lugares[nivel] = new ComboConsulta(this);
        lugares[nivel]->setObjectName(QStringLiteral("cmb") + camposGeograficos()[nivel]);
        auto *etiqueta = new EtiquetaVecina(QString::fromUtf8(titulos[nivel]), 9 + nivel, this);
        etiqueta->setBuddy(lugares[nivel]);
        formaDireccion->addRow(etiqueta, lugares[nivel]);
    }
    // Registered once the four boxes exist, because the lists are chained and each level depends
    // on the one before.
    agregarGeografia(*listas_, lugares[0], lugares[1], lugares[2], lugares[3]);
    dxTelefono1 = editor("Telefono1");
    formaContactos->addRow(QStringLiteral("Teléfono 1:"), dxTelefono1);
    dxTelefono2 = editor("Telefono2");
    formaContactos->addRow(QStringLiteral("Teléfono 2:"), dxTelefono2);
    dxCelular = editor("Celular");
    formaContactos->addRow(QStringLiteral("Celular:"), dxCelular);
    dxBeeper = editor("Beeper");
    formaContactos->addRow(QStringLiteral("Beeper:"), dxBeeper);
    dxFax = editor("Fax");
    formaContactos->addRow(QStringLiteral("Fax:"), dxFax);
    pcSuplidor->addTab(direccion, QStringLiteral("Dirección"));
    pcSuplidor->addTab(contactos, QStringLiteral("Contactos"));
    // Swaps between exactly two tabs: 1 - 0 gives 1 and 1 - 1 gives 0. A third tab would need
    // another rule.
    conectarBoton(sbCambioSuplidor, [this] { pcSuplidor->setCurrentIndex(1 - pcSuplidor->currentIndex()); });
    // Spans rows 1 to 6 and columns 0 and 1. fila is not advanced, so the right-hand fields begin
    // on row 1 beside it.
    rejilla->addWidget(pcSuplidor, fila, 0, 6, 2);

    const int derecha = 2;
    dxFecha = fecha("Fecha");
    poner(new QLabel(QStringLiteral("Fecha:"), this), dxFecha, derecha);
    ++fila;
    dxNumero = editor("strNumero");
    // The number is shown, not typed: nuevoRegistro and a loaded order set it through the binding,
    // and without focus it is skipped when tabbing.
    dxNumero->setReadOnly(true);
    dxNumero->setFocusPolicy(Qt::NoFocus);
    poner(new QLabel(QStringLiteral("Número:"), this), dxNumero, derecha);
    ++fila;
    cmbMoneda = lista("IdMoneda", ListaConsulta::deCompania("Monedas", "IdMoneda", "MonedaNombre"));
    poner(new EtiquetaVecina(QStringLiteral("Moneda:"), 5, this), cmbMoneda, derecha);
    auto *tasa = new QHBoxLayout;
    lblTasa = new QLabel(this);
    lblTasa->setObjectName(QStringLiteral("lblTasa"));
    tasa->addWidget(new QLabel(QStringLiteral("Tasa ="), this));
    tasa->addWidget(lblTasa);
    // poner left fila on the currency's row, so the rate lands two columns further along that row;
    // the increment here then closes it.
    rejilla->addLayout(tasa, fila++, derecha + 2);
    cmbTermino =
        lista("IdTermino", ListaConsulta::deCompania("Terminos", "IdTermino", "TerminoNombre", {},
                                                     {QStringLiteral("Orden"), QStringLiteral("TerminoNombre")}));
    poner(new EtiquetaVecina(QStringLiteral("Término:"), 6, this), cmbTermino, derecha);
    ++fila;
    cmbFormaDeEnvio = lista("FormaDeEnvio", ListaConsulta::deCompania("FormasDeEnvio", "FormaDeEnvio", "FormaDeEnvio"));
    poner(new EtiquetaVecina(QStringLiteral("Forma E.:"), 23, this), cmbFormaDeEnvio, derecha);
    ++fila;
    dxReferencia = editor("Referencia");
    poner(new QLabel(QStringLiteral("Referencia:"), this), dxReferencia, derecha);
    ++fila;
    dxFechaFactura = fecha("FechaFactura");
    poner(new QLabel(QStringLiteral("Fecha Fac."), this), dxFechaFactura, derecha);
    ++fila;
    dxFechaComprometida = fecha("FechaComprometida");
    poner(new QLabel(QStringLiteral("Comprometida"), this), dxFechaComprometida, derecha);
    ++fila;
    dxPctImpuesto = new CajaNumero(2, this);
    dxPctImpuesto->setObjectName(QStringLiteral("dxpctImpuesto"));
    dxPctImpuesto->setTitulo(QStringLiteral("% Impuesto"));
    enlace_->enlazar(dxPctImpuesto, QStringLiteral("pctImpuesto"));
    poner(new QLabel(QStringLiteral("% Impuesto:"), this), dxPctImpuesto, derecha);
}

// Builds the line buttons, the grid and the callbacks that tie typing to the buffer. The callbacks
// run later, on user action, which is why they can use labels that armarTotales fills in
// afterwards.
void TfmOrdenDeCompra::armarLineas() {
    auto *botones = new QHBoxLayout;
    sbBorrar = boton(this, "sbBorrar", QStringLiteral("Borrar"));
    conectarBoton(sbBorrar, [this] {
        // An open edit is dropped first, so the deletion works on a line at rest.
        if (dxDetalle->editando()) dxDetalle->cancelar();
        if (!dxDetalle->vacio()) dxDetalle->borrar();
    });
    sbNota = boton(this, "sbNota", QStringLiteral("Nota"));
    conectarBoton(sbNota, [this] { sbNotaClick(); });
    txtDescuento = new QLineEdit(this);
    txtDescuento->setObjectName(QStringLiteral("txtDescuento"));
    sbDescuento = boton(this, "sbDescuento", QStringLiteral("Desc."));
    conectarBoton(sbDescuento, [this] { sbDescuentoClick(); });
    sbCambioCliente = boton(this, "sbCambioCliente", QStringLiteral("..."));
    sbCambioCliente->setToolTip(QStringLiteral("Cliente - Cambio - Código/Nombre"));
    sbLote = boton(this, "sbLote", QStringLiteral("Lote"));
    sbSerial = boton(this, "sbSerial", QStringLiteral("Serial"));
    sbDim = boton(this, "sbDim", QStringLiteral("Dim"));
    for (QWidget *w : std::initializer_list<QWidget *>{sbBorrar, sbNota, txtDescuento, sbDescuento, sbCambioCliente,
                                                       sbLote, sbSerial, sbDim})
        botones->addWidget(w);
    botones->addStretch();
    qobject_cast<QBoxLayout *>(layout())->addLayout(botones);

    gridLineas = new GrillaLineas(*dxDetalle, this);
    gridLineas->setObjectName(QStringLiteral("gridLineas"));
    rejilla_ = new RejillaDeDocumento(*gridLineas, perfil_.campoLinea, ultimaLinea_, true);
    rejilla_->alCambiarCelda = [this](int, const QString &campo) { celdaCambiada(campo); };
    rejilla_->agregarDesde(QStringLiteral("PctDescuento"));
    rejilla_->seguirFoco([this] { return dxDatos->editando(); }, [this] { QuitarLineasVacias(); });
    rejilla_->alTerminarLinea = [this](int) {
        lineaTerminada();
        return true;
    };
    // Supplies the values of a fresh line: quantity 1, unit factor 1, the warehouse in FAlmacen
    // and zero for the amounts. The line takes the header's currency from the start, so
    // CambiarMoneda skips it until that currency changes.
    rejilla_->nuevaLinea = [this] {
        lblExistencia->setText(QStringLiteral("0"));
        lblContenido->setText(QStringLiteral("0"));
        LineaNueva l{claveDeLinea(), FAlmacen, texto("IdMoneda")};
        const std::pair<const char *, QVariant> valores[] = {{"IdAlmacen", FAlmacen},
                                                             {"IdMoneda", texto("IdMoneda")},
                                                             {"Cantidad", QVariant::fromValue(Dinero(1))},
                                                             {"IdProductoUnidad", QStringLiteral("Unidad")},
                                                             {"Unidad", QVariant::fromValue(Dinero(1))}};
        for (const auto &[campo, valor] : valores)
            l.clave.emplace_back(QLatin1String(campo), valor);
        // Explicit zeros rather than nulls, so a line posted before its product is loaded already
        // holds amounts.
        for (const char *n : {"FOB", "PctDescuento", "Descuento", "Impuesto", "Gastos", "Valor", "Total", "Factor"})
            l.clave.emplace_back(QLatin1String(n), QVariant::fromValue(Dinero()));
        return l;
    };
    // Handles what CargarProducto had to put off while the grid was posting the line. Deleting a
    // refused duplicate comes first and also cancels a pending search, as there is no longer a
    // line to search for. std::exchange lowers the flag before acting, so when BuscarProducto
    // posts the line again this handler does not repeat the same request.
    connect(gridLineas, &GrillaLineas::lineaGrabada, this, [this] {
        if (std::exchange(borrarAlGrabar_, false)) {
            buscarAlGrabar_ = false;
            dxDetalle->borrar();
        }
        // Returns without adding up because BuscarProducto does so itself once the search has run
        // its course.
        if (std::exchange(buscarAlGrabar_, false)) return BuscarProducto(0);
        CalcularTotales();
    });
    // The profile's columns in the buffer's order, captioned as their fields; the customer's name,
    // hidden, takes the place of its code when the button asks.
    std::vector<ColumnaDeRejilla> columnas;
    // ContactoNombre gets a column even when the profile does not list it, since sbCambioCliente
    // needs one to reveal. Costo, Impuesto and Total are marked as calculated: recalcularLineas
    // produces them from the other cells.
    for (const Campo &c : dxDetalle->campos())
        if (perfil_.columnas.contains(c.nombre) || c.nombre == u"ContactoNombre") {
            const bool calculada = c.nombre == u"Valor" || c.nombre == u"Impuesto" || c.nombre == u"Total";
            columnas.push_back(
                {c.nombre, c.titulo(), calculada ? ColumnaDeRejilla::Tipo::Calculada : ColumnaDeRejilla::Tipo::Libre});
        }
    rejilla_->mostrar(columnas, true, true);
    for (const auto &[campo, mascara] : perfil_.sumasDelPie)
        rejilla_->pie()->sumar(dxDetalle->indiceCampo(campo), mascara, ModeloEditable::RolValor);
    if (!perfil_.conPie) rejilla_->pie()->hide();
    // Comes after mostrar has created the columns. A profile that lists the name keeps it in view
    // from the start.
    if (!perfil_.columnas.contains(QStringLiteral("ContactoNombre")))
        gridLineas->setColumnHidden(dxDetalle->indiceCampo(QStringLiteral("ContactoNombre")), true);
    rejilla_->listasDeAlmacenYUnidad(tdm_);
    // Shows either the customer's code or the name, judged by the name column's present state:
    // name hidden means show it and hide the code, and the next click reverses both.
    conectarBoton(sbCambioCliente, [this] {
        const int codigo = dxDetalle->indiceCampo(QStringLiteral("IdContacto"));
        const int nombre = dxDetalle->indiceCampo(QStringLiteral("ContactoNombre"));
        const bool verNombre = gridLineas->isColumnHidden(nombre);
        gridLineas->setColumnHidden(nombre, !verNombre);
        gridLineas->setColumnHidden(codigo, verNombre);
    });
    rejilla_->ponerEn(*layout(), tdm_.Sesion.PuedeOrdenarColumnasEnGrid);
}

void TfmOrdenDeCompra::armarTotales() {
    // The comment beside the figures of the line and of the order.
    auto *pie = new QHBoxLayout;
    auto *comentario = new QFormLayout;
    // Enter moves to the next field elsewhere in the window; while the comment is being written it
    // is released so that it can break the line.
    dxComentario =
        piezasDeVentana::comentario(this, *enlace_, [this](bool escribiendo) { EnterComoTab = !escribiendo; });
    comentario->addRow(QStringLiteral("Comentario:"), dxComentario);
    auto *cifras = new QGridLayout;
    // Subtotal, stock and content have no field in the header buffer, so this class writes those
    // three labels by hand; the discount, tax and grand total do have fields there.
    piezasDeVentana::cifras(
        this, *cifras, 0, 0, *enlace_, tdm_.FormatoValores(),
        {lblSubTotal, lblExistencia, lblContenido, lblTotalDescuento, lblTotalImpuesto, lblTotalGeneral});
    pie->addLayout(comentario, 1);
    pie->addLayout(cifras);
    qobject_cast<QBoxLayout *>(layout())->addLayout(pie);
}

// Coming back to the window reloads the list that has the focus, so a catalogue entry added
// elsewhere can appear in it without opening a new document.
void TfmOrdenDeCompra::FormActivate() {
    TfmDatosTrn::FormActivate();
    listas_->refrescarEnfocada(this);
}

// Fills the defaults of a header just added; it is reached through alNuevoRegistro when
// NuevoDocumento calls agregar. Line numbering and the warehouse for new lines start over too, so
// nothing of the previous document carries into this one except the date in fechaPorDefecto_.
void TfmOrdenDeCompra::nuevoRegistro() {
    const Sesion &s = tdm_.Sesion;
    ultimaLinea_ = 0;
    FAlmacen = s.IdAlmacen;
    lblExistencia->setText(QStringLiteral("0"));
    lblContenido->setText(QStringLiteral("0"));
    lblSubTotal->setText(ServicioDinero::formatoEdicion(s.DecimalesEnValores));
    // The same number is stored twice: plain in Numero and with the document's mask in strNumero,
    // the one the window shows.
    const int numero = tdm_.ProximoNumero(perfil_.IdDocumento, false);
    const std::pair<const char *, QVariant> valores[] = {
        {"IdCompania", s.IdCompania},
        {"IdSucursal", s.IdSucursal},
        {"IdDocumento", perfil_.IdDocumento},
        {"Numero", numero},
        {"strNumero", tdm_.AplicarMascarilla(perfil_.IdDocumento, numero)},
        {"Fecha", fechaPorDefecto_},
        {"FechaFactura", fechaPorDefecto_},
        {"FechaComprometida", fechaPorDefecto_},
        {"IdMoneda", s.IdSMoneda},
        {"IdTermino", s.IdTerminoDeCompra},
        {"IdStatus", s.EstatusApeOrden},
        {"pctImpuesto", QVariant::fromValue(s.pctImpuestoDeCompra)},
        {"TotalDescuento", QVariant::fromValue(Dinero())},
        {"TotalImpuesto", QVariant::fromValue(Dinero())},
        {"TotalGastos", QVariant::fromValue(Dinero())},
        {"TotalGeneral", QVariant::fromValue(Dinero())},
        {"MontoAPagar", QVariant::fromValue(Dinero())}};
    for (const auto &[campo, valor] : valores)
        dxDatos->setValor(QLatin1String(campo), valor);
    // Must follow the loop, because it reads IdMoneda to set the rate and its label. With no lines
    // there is nothing to convert, and the zero totals set above stay as they are.
    CambiarMoneda();
}

// Empties the window and opens a new header. Clearing idGuardado_ makes the next save a new order
// instead of a change to the one loaded before, and the print requests are dropped with it.
void TfmOrdenDeCompra::NuevoDocumento() {
    idGuardado_.reset();
    EnviarPorEmail = ConteoFisico = false;
    if (dxDetalle->editando()) dxDetalle->cancelar();
    // Deletes from the front until nothing is left, so no row position is kept that a deletion
    // could shift. For a profile with a work table this removes the rows there as well.
    while (!dxDetalle->vacio()) {
        dxDetalle->primero();
        dxDetalle->borrar();
    }
    if (dxDatos->editando()) dxDatos->cancelar();
    // While the window closes no header is added, which also avoids asking for a document number
    // and rate that nobody will use.
    if (!control.cerrando()) dxDatos->agregar();
}

// Copies one row into a map keyed by field name, without moving the current line. It takes the
// rows as read, so an edit still open on a line is not in it; Grabar posts that line first.
TfmOrdenDeCompra::Fila TfmOrdenDeCompra::filaDe(const ConjuntoDatos &d, int fila) {
    Fila f;
    for (int c = 0; c < int(d.campos().size()); ++c)
        f.insert(d.campos()[size_t(c)].nombre, d.valorFila(fila, c));
    return f;
}

// The reverse of filaDe: writes a map into the record being added or edited. Fields the map lacks
// keep their value, and names the buffer lacks are ignored, so a stored order may carry more
// columns than the window knows.
void TfmOrdenDeCompra::ponerFila(ConjuntoDatos &d, const Fila &f) {
    for (int c = 0; c < int(d.campos().size()); ++c) {
        const Campo &campo = d.campos()[size_t(c)];
        const auto v = f.constFind(campo.nombre);
        if (v == f.cend()) continue;
        // The buffer's type decides the conversion, not the type that arrives: "12" for an integer
        // field is stored as 12. Null integers and dates stay null, a null boolean becomes false
        // and null text becomes an empty string.
        switch (campo.tipo) {
        case T::Dinero:
            d.setValor(c, QVariant::fromValue(Dinero::desdeVariant(*v)));
            break;
        case T::Entero:
            d.setValor(c, v->isNull() ? QVariant() : QVariant(v->toInt()));
            break;
        case T::Fecha:
            d.setValor(c, v->isNull() ? QVariant() : QVariant(v->toDate()));
            break;
        case T::Booleano:
            d.setValor(c, v->toBool());
            break;
        default:
            d.setValor(c, v->isNull() ? QString() : v->toString());
            break;
        }
    }
}

// Saves the window's document and returns true once it is written and the next one is open. A
// refusal, a cancelled payment, a credit limit not waived or a failure returns false and leaves
// the document on screen. Callers raise ImprimirAlGrabar beforehand if the order is to print.
bool TfmOrdenDeCompra::Grabar() {
    if (EnProceso() || !dxDatos->editando()) return false;
    // Posts the line still being typed. filaDe reads posted rows, so without this the last change
    // would be missing from the save.
    if (dxDetalle->editando()) dxDetalle->grabar();
    const auto guardia = control.procesar();
    GrabacionDeOrden::Fila cabecera;
    for (const Campo &c : dxDatos->campos())
        cabecera.insert(c.nombre, dxDatos->valor(c.nombre));
    // The header is checked first with a single blank line in place of the real ones. A header
    // that is refused thus comes back before QuitarLineasVacias deletes anything from the grid.
    std::optional<QString> rechazo = GrabacionDeOrden::validar(cabecera, {GrabacionDeOrden::Fila()});
    if (!rechazo) {
        QuitarLineasVacias();
        std::vector<GrabacionDeOrden::Fila> lineas;
        for (int i = 0; i < dxDetalle->filasLeidas(); ++i)
            lineas.push_back(filaDe(*dxDetalle, i));
        if (!(rechazo = GrabacionDeOrden::validar(cabecera, lineas))) {
            // Totals as the lines stand after the empty ones went.
            for (const char *n : {"TotalDescuento", "TotalImpuesto", "TotalGeneral"})
                cabecera.insert(QLatin1String(n), dxDatos->valor(QLatin1String(n)));
            // The saved note is the description of the line the cursor stands on, and is left out
            // if there is no current line.
            if (dxDetalle->actual() >= 0)
                cabecera.insert(QStringLiteral("Nota"), dxDetalle->valor(QStringLiteral("ProductoNombre")));
            // Payment goes first because it writes its figures into cabecera, and the credit check
            // then reads that same row. Both can still stop the save, as nothing has been written
            // yet.
            if (!ValidarPago(cabecera) || !VerificarLimiteDeCredito(cabecera)) return false;
            return grabarYEmpezarOtro(QStringLiteral("OrdenDeCompra"), [&] {
                // An empty idGuardado_ means a new order. For a loaded one the change mark read
                // with it goes along, and a RechazoDeEstado coming back shows its own message and
                // ends the save.
                const auto r =
                    GrabacionDeOrden(tdm_.Velmar(), tdm_.Sesion).grabar(cabecera, lineas, idGuardado_, marcaGuardada_);
                if (const auto *estado = std::get_if<RechazoDeEstado>(&r)) {
                    estado->mostrar();
                    return false;
                }
                // The saved order prints after the commit, before the window moves on to a new one.
                if (std::exchange(ImprimirAlGrabar, false))
                    ImprimirDocumento(std::get<GrabacionDeOrden::Grabada>(r).IdOrden);
                return true;
            });
        }
    }
    Mensajes::advertencia(*rechazo);
    return false;
}

// Wraps a write with what surrounds it: names the screen and activity first, reports an exception
// through FalloDelProceso, and moves on to a new document only when escribir returned true.
bool TfmOrdenDeCompra::grabarYEmpezarOtro(const QString &pantalla, const std::function<bool()> &escribir) {
    tdm_.Pantalla = pantalla;
    tdm_.Actividad = QStringLiteral("Grabando");
    try {
        if (!escribir()) return false;
    } catch (const std::exception &e) {
        FalloDelProceso(e);
        return false;
    }
    // Taken before NuevoDocumento discards the header. Saving an order dated 3 May makes the next
    // one open with 3 May in its three dates, which helps when entering a batch of past documents.
    fechaPorDefecto_ = dxDatos->valor(QStringLiteral("Fecha")).toDate();
    NuevoDocumento();
    return true;
}

// Asks for the payment when the order needs one and adds the answer to the row about to be saved.
// True means go on, including when no payment is asked for; false means the dialog was not
// accepted.
bool TfmOrdenDeCompra::ValidarPago(GrabacionDeOrden::Fila &cabecera) {
    GrabacionDeOrden grabacion(tdm_.Velmar(), tdm_.Sesion);
    if (!grabacion.pidePago(cabecera)) return true;
    // What is paid is the total without the expenses, to two decimals: 1,180.00 with 80.00 of
    // expenses asks for 1,100.00. The plain order keeps expenses at zero, so there it is the full
    // total.
    const Dinero monto = (Dinero::desdeVariant(cabecera.value(QStringLiteral("TotalGeneral"))) -
                          Dinero::desdeVariant(cabecera.value(QStringLiteral("TotalGastos"))))
                             .redondear(2);
    TfmDlgPagoDinamico dlg(tdm_, this);
    if (dlg.Mostrar(cabecera.value(QStringLiteral("ContactoNombre")).toString(), {}, monto, monto) !=
        QDialog::Accepted) {
        // Leaves the user on the payment term, ready to choose another and save again.
        cmbTermino->setFocus();
        return false;
    }
    // The order keeps the amount, reference, form and bank; the cash received is the dialog's alone.
    for (const auto &par : aplicarPagoDeMostrador(dlg.Pago()).campos) {
        const QString &campo = par.first;
        cabecera.insert(campo, par.second);
        // A payment field the header buffer does not have goes only into the saved row; asking
        // first keeps setValor from being called with an unknown name.
        if (std::any_of(dxDatos->campos().begin(), dxDatos->campos().end(),
                        [&campo](const Campo &c) { return c.nombre == campo; }))
            dxDatos->setValor(campo, par.second);
    }
    return true;
}

// The question appears just when the limit is exceeded, because || stops at the first true.
// Answering yes lets the save continue.
bool TfmOrdenDeCompra::VerificarLimiteDeCredito(const GrabacionDeOrden::Fila &cabecera) {
    return !GrabacionDeOrden(tdm_.Velmar(), tdm_.Sesion).excedeLimite(cabecera) ||
           Mensajes::confirmar(QStringLiteral("El límite de crédito a sido excedido!\r\nIgnorar este aviso?"));
}

// A plain save lowers ImprimirAlGrabar so that it does not print. The base class's step runs only
// after a successful save, when the window already holds the new document.
void TfmOrdenDeCompra::sbGrabaryNuevoClick() {
    if (EnProceso()) return;
    ImprimirAlGrabar = false;
    if (Grabar()) TfmDatosTrn::sbGrabaryNuevoClick();
}

// Prints, previews or e-mails one stored order. The count and e-mail flags are lowered as they are
// read, so each request serves one document even if the output then fails.
ResultadoSalida TfmOrdenDeCompra::ImprimirDocumento(int IdOrden) {
    using F = ImpresionDeOrden::Formato;
    const bool conteo = std::exchange(ConteoFisico, false);
    // The count sheet has its own format and skips the question. Otherwise yes prints by customer
    // and no prints by product.
    F formato = F::Conteo;
    if (!conteo)
        formato = Mensajes::preguntar(TipoMensaje::Informacion,
                                      QStringLiteral("Imprimir documento con información del cliente."),
                                      QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes
                      ? F::PorCliente
                      : F::PorProducto;
    SalidaDeDocumento &salida = Salida(formato);
    // E-mail is tested before the preview, so with both flags up the count sheet is mailed, not
    // shown.
    if (std::exchange(EnviarPorEmail, false)) return salida.EnviarPorEmail(ordenDeCompra, IdOrden, this);
    if (conteo) return salida.VistaPreliminar(ordenDeCompra, IdOrden, windowTitle());
    // Each copy of a row is a job of its own.
    return salida.ImprimirCadaCopia(ordenDeCompra, IdOrden, windowTitle());
}

// Lets the user pick a stored order when the window holds none to save. An empty result means
// nothing was chosen, and the callers then do nothing.
std::optional<int> TfmOrdenDeCompra::buscarParaImprimir() {
    PeticionBusqueda peticion;
    peticion.Tipo = BuscadorDocumentos::Tipo::Ordenes;
    peticion.IdDocumento = ordenDeCompra;
    const auto hallado = BuscarDocumentoGuardado(peticion);
    return hallado ? std::optional<int>(hallado->ID) : std::nullopt;
}

// Prints what is on screen or, if there are no lines, an order picked from those stored. With
// lines the document has to be saved first: the print works from the IdOrden the save gives back.
void TfmOrdenDeCompra::sbImprimirClick() {
    TfmDatosTrn::sbImprimirClick();
    if (EnProceso() || perfil_.IdDocumento != ordenDeCompra) return;
    // Whatever way the print ends (saved, stopped, nothing found, an error), no e-mail or count
    // sheet waits for the next print.
    const auto olvidar = qScopeGuard([this] { ImprimirAlGrabar = EnviarPorEmail = ConteoFisico = false; });
    if (!dxDetalle->vacio()) {
        // Grabar reads this after writing the order and calls ImprimirDocumento itself, so nothing
        // prints here if the save is refused.
        ImprimirAlGrabar = true;
        Grabar();
        return;
    }
    if (const auto id = buscarParaImprimir()) ImprimirDocumento(*id);
}

// Follows the ordinary print action with the e-mail flag raised. trigger() runs its handlers
// before returning, so the flag stays up for the whole save or search, and ImprimirDocumento finds
// it there.
void TfmOrdenDeCompra::dxEmailClick() {
    if (EnProceso()) return;
    const auto email = mientras(EnviarPorEmail, true);
    dxImprimir->trigger();
}

// Takes the same two paths as sbImprimirClick, save first or pick a stored order, but asks for the
// count sheet. The scope guard lowers the flags on each way out, so a refused save leaves no count
// waiting for the next print.
void TfmOrdenDeCompra::dxConteoClick() {
    if (EnProceso()) return;
    const auto olvidar = qScopeGuard([this] { ImprimirAlGrabar = ConteoFisico = false; });
    if (!dxDetalle->vacio()) {
        ImprimirAlGrabar = ConteoFisico = true;
        Grabar();
        return;
    }
    // The flag goes up after an order is chosen; a cancelled search has nothing to undo.
    if (const auto id = buscarParaImprimir()) {
        ConteoFisico = true;
        ImprimirDocumento(*id);
    }
}

// Opens the shipper dialog with what the header holds and copies the boxes back. The result of
// Mostrar is not consulted, so the texts are taken however the dialog was closed, and an emptied
// box clears its field.
void TfmOrdenDeCompra::sbEmbarcadorClick() {
    TfmDlgEmbarcador d(tdm_, this);
    const auto entero = [this](const char *campo) { return dxDatos->valor(QLatin1String(campo)).toInt(); };
    d.Mostrar(perfil_.IdDocumento, texto("EIdContacto"), texto("EContactoNombre"), texto("EDireccion"),
              entero("EIdPais"), entero("EIdEstado"), entero("EIdCiudad"), entero("EIdZip"), texto("ETelefono1"),
              texto("ETelefono2"), texto("EBeeper"), texto("ECelular"), texto("EFax"));
    // With no header in edit the dialog still shows the shipper, but nothing is written back.
    if (!dxDatos->editando()) return;
    const std::pair<const char *, QVariant> valores[] = {{"EIdContacto", d.cmbEnviarACodigo->texto()},
                                                         {"EContactoNombre", d.cmbEnviarANombre->texto()},
                                                         {"EDireccion", d.txtCalle->text()},
                                                         {"EIdPais", d.clave(0)},
                                                         {"EIdEstado", d.clave(1)},
                                                         {"EIdCiudad", d.clave(2)},
                                                         {"EIdZip", d.clave(3)},
                                                         {"ETelefono1", d.txtTelefono1->text()},
                                                         {"ETelefono2", d.txtTelefono2->text()},
                                                         {"EBeeper", d.txtBeeper->text()},
                                                         {"ECelular", d.txtCelular->text()},
                                                         {"EFax", d.txtFax->text()}};
    for (const auto &v : valores)
        dxDatos->setValor(QLatin1String(v.first), v.second);
}

// Common first half of modify and void: finds a stored document and checks that its state admits
// the operation. An empty result covers a process under way, nothing chosen and a state that
// refuses, so callers just return.
std::optional<DocumentoParaAccion> TfmOrdenDeCompra::buscarGuardada(Operacion operacion) {
    if (EnProceso()) return std::nullopt;
    const TfmMain *m = TfmMain::instance();
    // Voiding and modifying read different rights from the main window, and without a main window
    // the rights text is empty. The position within that text comes from the profile.
    const QString derechos = !m ? QString() : operacion == Operacion::Anular ? m->bCompras : m->eCompras;
    PeticionBusqueda peticion;
    peticion.Tipo = perfil_.tipoGuardado;
    peticion.IdDocumento = perfil_.IdDocumento;
    // The third argument says whether the window holds work that would be lost, counting a line
    // still being typed; the callback is the way to discard it.
    const std::optional<DocumentoHallado> hallado = BuscarParaAccion(
        derechos, perfil_.posicionDerechos, !dxDetalle->vacio() || dxDetalle->editando(), [this] { NuevoDocumento(); },
        peticion);
    if (!hallado) return std::nullopt;
    // The key joins company, branch, document type and number, since the ID found belongs to that
    // type of document in this session.
    return EstadoDeDocumento(tdm_.Velmar(), *perfil_.tablaGuardada)
        .paraAccion(operacion, {tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal, perfil_.IdDocumento, hallado->ID});
}

// Brings a stored order into the window for changing. The window is emptied before reading, so if
// the order is not found what remains is a new document with idGuardado_ empty, which
// sbModificarClick checks.
void TfmOrdenDeCompra::CargarDocumento(int IdOrden) {
    // A key typed earlier in the supplier box would otherwise make leaving it reload the supplier
    // and cover the address stored with the order.
    suplidorArmado_ = false;
    NuevoDocumento();
    const auto guardada = GrabacionDeOrden(tdm_.Velmar(), tdm_.Sesion).cargar(IdOrden);
    if (!guardada) return;
    const auto &[cabecera, lineas] = *guardada;
    ponerFila(*dxDatos, cabecera);
    // NuevoDocumento left the header as a record being added. Posting it and opening it again
    // turns it into an edit of the loaded values, and it must be in edit for Grabar and
    // CalcularTotales to act.
    dxDatos->grabar();
    dxDatos->editar();
    for (const GrabacionDeOrden::Fila &l : lineas) {
        dxDetalle->agregar();
        ponerFila(*dxDetalle, l);
        dxDetalle->grabar();
        // Keeps the highest line key loaded: after keys 1, 2 and 5 it holds 5, whatever order the
        // lines came in.
        ultimaLinea_ = std::max(ultimaLinea_, l.value(perfil_.campoLinea).toInt());
    }
    // Set at the end because NuevoDocumento clears it at the start. From here on Grabar changes
    // this order, passing back the mark below to show which state of it was read.
    idGuardado_ = IdOrden;
    marcaGuardada_ = cabecera.value(QStringLiteral("MarcaDeCambio")).toString();
}

void TfmOrdenDeCompra::sbModificarClick() {
    const auto id = buscarGuardada(Operacion::Modificar);
    if (!id) return;
    CargarDocumento(id->id);
    // Empty when CargarDocumento found no such order; the base class then does not enter its
    // modify step.
    if (!idGuardado_) return;
    TfmDatosTrn::sbModificarClick();
}

// Voids one order and returns true only if it was neither refused nor interrupted by an exception.
// Both cases have already been reported to the user when it returns, so the caller adds no
// message.
bool TfmOrdenDeCompra::AnularDocumento(int IdOrden, const std::optional<QString> &marca) {
    tdm_.Pantalla = QStringLiteral("OrdenDeCompra");
    tdm_.Actividad = QStringLiteral("Anulando");
    const auto guardia = control.procesar();
    try {
        if (const auto rechazo = GrabacionDeOrden(tdm_.Velmar(), tdm_.Sesion).anular(IdOrden, marca)) {
            rechazo->mostrar();
            return false;
        }
    } catch (const std::exception &e) {
        FalloDelProceso(e);
        return false;
    }
    return true;
}

void TfmOrdenDeCompra::sbAnularClick() {
    const auto id = buscarGuardada(Operacion::Anular);
    if (!id) return;
    if (!Mensajes::confirmar(QStringLiteral("Seguro desea anular este documento?"))) return;
    // The mark obtained by the search goes with the void, so the order is judged against the state
    // it had before the user was asked to confirm.
    if (AnularDocumento(id->id, id->marca)) TfmDatosTrn::sbAnularClick();
}

// Asks only when there is something to lose, a posted line or one being typed. Returning false
// keeps the document as it is.
bool TfmOrdenDeCompra::sbCancelarClick() {
    if (control.EnProceso()) return false;
    if ((!dxDetalle->vacio() || dxDetalle->editando()) &&
        !Mensajes::confirmar(QStringLiteral("Cancelar este documento?")))
        return false;
    NuevoDocumento();
    return TfmDatosTrn::sbCancelarClick();
}

// Brings the lines into the header's currency, then refreshes the rate and the totals. It serves a
// new document, a change in the currency box and a supplier with a currency of its own, so it must
// also work with no lines at all.
void TfmOrdenDeCompra::CambiarMoneda() {
    const QString moneda = texto("IdMoneda");
    try {
        rejilla_->paraCadaLinea([&](int) {
            const QString origen = dxDetalle->valor(QStringLiteral("IdMoneda")).toString();
            // Each line records the currency it is in, so one already converted is skipped.
            // Running this twice does not convert an amount twice.
            if (origen == moneda) return;
            dxDetalle->editar();
            for (const char *n : {"FOB", "Descuento", "Impuesto", "Gastos", "Valor"})
                dxDetalle->setValor(QLatin1String(n),
                                    QVariant::fromValue(tdm_.ConvertirMoneda(
                                        origen, moneda, Dinero::desdeVariant(dxDetalle->valor(QLatin1String(n))))));
            dxDetalle->setValor(QStringLiteral("IdMoneda"), moneda);
            dxDetalle->grabar();
        });
    } catch (const ErrorTasa &e) {
        // A missing rate ends the loop at the line being converted: its half-made edit is dropped
        // and it keeps both its amounts and its currency.
        if (dxDetalle->editando()) dxDetalle->cancelar();
        Mensajes::advertencia(e.mensaje());
    }
    const double tasa = tdm_.ObtenerTasa(moneda);
    dxDatos->setValor(QStringLiteral("Tasa"), tasa);
    // Tasa keeps the rate as obtained and TasaL the factor derived from it, and the label shows
    // the latter: a factor of 58.5 reads "58.50 x 1".
    const double tasaL = tdm_.FactorDeTasa(tasa);
    dxDatos->setValor(QStringLiteral("TasaL"), tasaL);
    lblTasa->setText(formatear(tasaL, QStringLiteral("#,##0.00")) + QStringLiteral(" x 1"));
    CalcularTotales();
}

// Acts when the focus leaves the currency box. An empty choice or the currency noted on entry
// changes nothing.
void TfmOrdenDeCompra::monedaElegida() {
    const QString moneda = texto("IdMoneda");
    if (moneda.isEmpty() || moneda == monedaAnterior_) return;
    // A currency without a usable rate is refused: nothing is ever divided by it.
    if (tdm_.ObtenerTasa(moneda) == 0) {
        Mensajes::advertencia(ErrorTasa(moneda).mensaje());
        // Puts back the currency noted on entry; the lines have not been touched yet, so they
        // still agree with it.
        dxDatos->setValor(QStringLiteral("IdMoneda"), monedaAnterior_);
        return;
    }
    // Updated before converting, so the accepted currency becomes the one the next choice is
    // compared with.
    monedaAnterior_ = moneda;
    CambiarMoneda();
}

// Reads whichever line is current in dxDetalle, so the caller must already stand on the right one;
// recalcularLineas calls it from inside paraCadaLinea.
precioDeCompra::LineaDeCompra TfmOrdenDeCompra::lineaActual() const {
    return deLinea([this](const char *c) { return dxDetalle->valor(QLatin1String(c)); });
}

// Stores the calculated amounts in one line, and leaves it unedited when the five already match. A
// recalculation after a small change therefore posts just the lines it affects.
void TfmOrdenDeCompra::escribirImportes(int fila, const precioDeCompra::LineaDeCompra &l) {
    dxDetalle->ir(fila);
    const std::pair<const char *, Dinero> importes[] = {{"Valor", l.Valor},
                                                        {"Descuento", l.Descuento},
                                                        {"Impuesto", l.Impuesto},
                                                        {"Gastos", l.Gastos},
                                                        {"Total", l.Total}};
    bool cambia = false;
    for (const auto &[campo, valor] : importes)
        cambia = cambia || Dinero::desdeVariant(dxDetalle->valor(QLatin1String(campo))) != valor;
    if (!cambia) return;
    dxDetalle->editar();
    for (const auto &[campo, valor] : importes)
        dxDetalle->setValor(QLatin1String(campo), QVariant::fromValue(valor));
    dxDetalle->grabar();
}

// Expenses come in as a separate argument because the plain order passes zero. The subtotal goes
// straight to its label, having no field in the header.
void TfmOrdenDeCompra::ponerTotales(const precioDeCompra::TotalesDeCompra &t, Dinero totalGastos) {
    dxDatos->setValor(QStringLiteral("TotalDescuento"), QVariant::fromValue(t.TotalDescuento));
    dxDatos->setValor(QStringLiteral("TotalImpuesto"), QVariant::fromValue(t.TotalImpuesto));
    dxDatos->setValor(QStringLiteral("TotalGeneral"), QVariant::fromValue(t.TotalGeneral));
    dxDatos->setValor(QStringLiteral("TotalGastos"), QVariant::fromValue(totalGastos));
    lblSubTotal->setText(formatear(QVariant::fromValue(t.subTotal()), tdm_.FormatoValores()));
}

// Percentage, supplier type and decimals are read once and applied to the whole document. A change
// in any of them calls for a new run, which is why leaving the tax box and loading a supplier both
// end in CalcularTotales.
void TfmOrdenDeCompra::recalcularLineas() {
    const Dinero pct = Dinero::desdeVariant(dxDatos->valor(QStringLiteral("pctImpuesto")));
    const bool internacional = precioDeCompra::suplidorInternacional(texto("IdContactoTipo"));
    const int decimales = tdm_.Sesion.DecimalesEnValores;
    rejilla_->paraCadaLinea(
        [&](int i) { escribirImportes(i, precioDeCompra::calcular(lineaActual(), pct, internacional, decimales)); });
}

// Recalculates the lines and then adds them up in a second pass over the posted rows. Since the
// header is summed from the amounts stored in the lines, it agrees with what the grid shows.
void TfmOrdenDeCompra::CalcularTotales() {
    // Nothing is done unless the header is in edit, as it is written to below, or when there is
    // neither a posted line nor one being typed.
    if (!dxDatos->editando() || (dxDetalle->vacio() && !dxDetalle->editando())) return;
    recalcularLineas();
    std::vector<precioDeCompra::LineaDeCompra> lineas;
    for (int i = 0; i < dxDetalle->filasLeidas(); ++i) {
        // Three amounts are enough for the sums, so the remaining members of the line are left at
        // their defaults.
        precioDeCompra::LineaDeCompra l;
        l.Descuento =
            Dinero::desdeVariant(dxDetalle->valorFila(i, dxDetalle->indiceCampo(QStringLiteral("Descuento"))));
        l.Impuesto = Dinero::desdeVariant(dxDetalle->valorFila(i, dxDetalle->indiceCampo(QStringLiteral("Impuesto"))));
        l.Total = Dinero::desdeVariant(dxDetalle->valorFila(i, dxDetalle->indiceCampo(QStringLiteral("Total"))));
        lineas.push_back(l);
    }
    ponerTotales(precioDeCompra::sumar(lineas), Dinero());
}

// Deletes the lines without a product, counting a code made of spaces as none, and returns to the
// line the user was on before adding up again.
void TfmOrdenDeCompra::QuitarLineasVacias() {
    const QVariant actual = dxDetalle->actual() >= 0 ? dxDetalle->valor(perfil_.campoLinea) : QVariant();
    const int producto = dxDetalle->indiceCampo(QStringLiteral("IdProducto"));
    // Goes from last to first, because deleting a row shifts the ones after it: removing row 1
    // turns row 2 into row 1, and a forward loop would skip it.
    for (int i = dxDetalle->filasLeidas() - 1; i >= 0; --i)
        if (dxDetalle->valorFila(i, producto).toString().trimmed().isEmpty()) {
            dxDetalle->ir(i);
            dxDetalle->borrar();
        }
    for (int i = 0; i < dxDetalle->filasLeidas(); ++i)
        if (dxDetalle->valorFila(i, dxDetalle->indiceCampo(perfil_.campoLinea)) == actual) dxDetalle->ir(i);
    CalcularTotales();
}

// True when the code would appear more than once. Typing a new line with a code found in one
// posted row gives 1 + 1 = 2, a duplicate; changing a line whose code no other row has gives 1 and
// passes. The session setting can turn the check off altogether.
bool TfmOrdenDeCompra::ProductoDuplicado(const QString &IdProducto) {
    if (!tdm_.Sesion.VerificarDuplicidadEnTransacciones) return false;
    const int producto = dxDetalle->indiceCampo(QStringLiteral("IdProducto"));
    int n = dxDetalle->editando() ? 1 : 0; // the line being typed
    // A line being changed is counted as typed, not as read; a line being added is not among those read.
    const int cambiada = dxDetalle->estado() == ConjuntoDatos::Estado::Edicion ? dxDetalle->actual() : -1;
    for (int i = 0; i < dxDetalle->filasLeidas(); ++i)
        if (i != cambiada) n += dxDetalle->valorFila(i, producto).toString() == IdProducto ? 1 : 0;
    return n > 1;
}

// Reacts to one changed cell by loading what depends on it. Product and customer go to their own
// loaders; the other cases are settled here.
void TfmOrdenDeCompra::celdaCambiada(const QString &campo) {
    if (campo == u"IdProducto") return CargarProducto();
    // A name typed on a line without a product is a search. With a product present it is just a
    // changed description and stays as typed.
    if (campo == u"ProductoNombre" && dxDetalle->valor(QStringLiteral("IdProducto")).toString().trimmed().isEmpty())
        return BuscarProducto(1);
    // When the profile asks for it, the chosen warehouse becomes the default of the lines added
    // after this one.
    if (campo == u"IdAlmacen" && perfil_.almacenElegidoSigue) FAlmacen = dxDetalle->valor(campo).toString();
    if (campo == u"IdContacto") return CargarCliente();
    // Another unit changes both the factor and the price, so a price typed before the unit is
    // replaced by the one for the new unit.
    if (campo == u"IdProductoUnidad") {
        const QString producto = dxDetalle->valor(QStringLiteral("IdProducto")).toString();
        const QString unidad = dxDetalle->valor(campo).toString();
        const Dinero factor = tdm_.FactorConversion(producto, unidad);
        dxDetalle->setValor(QStringLiteral("Unidad"), QVariant::fromValue(factor));
        lblContenido->setText(ServicioDinero::textoBreve(factor));
        dxDetalle->setValor(perfil_.campoPrecio,
                            QVariant::fromValue(tdm_.PrecioPorUnidad(perfil_.IdDocumento, producto, unidad)));
    }
}

// Turns the code on the current line into a loaded product: checks for a duplicate, reads the
// product with its stock, works out the price and only then fills the line. It may run while the
// grid is posting, so deleting or searching is left as a flag for the lineaGrabada handler.
void TfmOrdenDeCompra::CargarProducto() {
    // Looked up as it stands: a code the search handed back is the stored key exactly.
    const QString codigo = dxDetalle->valor(QStringLiteral("IdProducto")).toString();
    if (codigo.trimmed().isEmpty()) return;
    if (ProductoDuplicado(codigo) &&
        !Mensajes::confirmar(QStringLiteral("Este producto ya existen en esta transacción!\r\n\r\nDesea continuar?"))) {
        borrarAlGrabar_ = true; // the grid is posting the line: it goes once posted
        return;
    }
    const QString almacen = dxDetalle->valor(QStringLiteral("IdAlmacen")).toString();
    std::vector<QSqlRecord> filas;
    // Accepts either the product code or its UPC. Stock is an inner join, so a product without a
    // stock row in the line's warehouse is not found; the unit conversion is a left join, so its
    // absence still returns the product, with a null factor. The code below reads the columns by
    // position, so a column added in the middle moves the indexes that follow.
    for (QSqlQuery q = tdm_.Velmar().ejecutar(
             QStringLiteral(
                 "SELECT P.IdProducto, P.IdMonedaDeCompra, P.%2, I.IdAlmacen, P.%1, I.Existencia, "
                 "P.ConImpuesto, P.ConInventario, P.IdProductoUnidadDeCompra, U.Unidad, P.ConLote, P.ConSerial, "
                 "P.CostoPromedio "
                 "FROM Productos P JOIN InventarioExistencias I ON I.IdCompania = P.IdCompania AND I.IdAlmacen = :a "
                 "AND I.IdProducto = P.IdProducto LEFT JOIN ProductosConversiones U ON U.IdCompania = P.IdCompania "
                 "AND U.IdProducto = P.IdProducto AND U.IdProductoUnidad = P.IdProductoUnidadDeCompra WHERE "
                 "P.IdCompania = :c AND (P.IdProducto = :p OR (:b <> '' AND P.UPCCode = :b2))")
                 .arg(perfil_.precioDelProducto, // column names of the profile, never typed text
                      perfil_.nombreDeVenta ? QStringLiteral("NombreDeVenta") : QStringLiteral("NombreDeCompra")),
             {{"a", almacen}, {"c", tdm_.Sesion.IdCompania}, {"p", codigo}, {"b", codigo}, {"b2", codigo}});
         q.next();)
        filas.push_back(q.record());
    // Not just unknown codes end here: a text that is the code of one product and the UPC of
    // another returns two rows, and the user chooses in the search.
    if (filas.size() != 1) {
        buscarAlGrabar_ = true;
        return;
    }
    const QSqlRecord &r = filas.front();
    const Dinero unidad = Dinero::desdeVariant(r.value(9));
    ContextoDePrecio contexto;
    contexto.IdCMoneda = tdm_.Sesion.IdCMoneda;
    contexto.IdMoneda = texto("IdMoneda");
    contexto.DecimalesEnValores = tdm_.Sesion.DecimalesEnValores;
    Dinero fob;
    try {
        const bool enMonedaBase = perfil_.precioEnMonedaBase && tdm_.Sesion.CostoEnMonedaBase;
        // Takes the average cost or the price column named by the profile, and reads it in the
        // base currency only if profile and session both say so; otherwise in the product's
        // purchase currency. The price is worked out before the line is filled, so a missing rate
        // leaves the line with what was typed.
        fob = precioDeCompra::fobDelProducto(
            Dinero::desdeVariant(r.value(perfil_.precioPorCostoPromedio ? 12 : 4)),
            enMonedaBase ? contexto.IdCMoneda : r.value(1).toString(), unidad, contexto,
            [this](const QString &o, const QString &d, Dinero m) { return tdm_.ConvertirMoneda(o, d, m); });
    } catch (const ErrorTasa &e) {
        Mensajes::advertencia(e.mensaje());
        return;
    }
    // The stored code replaces the typed one, so a line entered by UPC ends up with the product's
    // own key, the one ProductoDuplicado compares.
    const std::pair<const char *, QVariant> valores[] = {{"IdProducto", r.value(0).toString()},
                                                         {"ProductoNombre", r.value(2).toString()},
                                                         {"IdProductoUnidad", r.value(8).toString()},
                                                         {"Unidad", QVariant::fromValue(unidad)},
                                                         {"IdMoneda", texto("IdMoneda")},
                                                         {"ConImpuesto", r.value(6).toInt() != 0},
                                                         {"ConInventario", r.value(7).toInt() != 0},
                                                         {"ConLote", r.value(10).toInt() != 0},
                                                         {"ConSerial", r.value(11).toInt() != 0}};
    for (const auto &[campo, valor] : valores)
        dxDetalle->setValor(QLatin1String(campo), valor);
    dxDetalle->setValor(perfil_.campoPrecio, QVariant::fromValue(fob));
    lblExistencia->setText(ServicioDinero::textoBreve(Dinero::desdeVariant(r.value(5))));
    lblContenido->setText(ServicioDinero::textoBreve(unidad));
}

// Searches by code when Modo is 0 and by name otherwise, starting from the text on the line.
// Without a line there is nowhere to put the result, so it returns at once.
void TfmOrdenDeCompra::BuscarProducto(int Modo) {
    if (dxDetalle->vacio() && !dxDetalle->editando()) return;
    const char *campo = Modo == 0 ? "IdProducto" : "ProductoNombre";
    TfmDlgBuscarProducto d(tdm_, this);
    // The name typed on the line is searched among the names the line takes.
    const int modo = Modo != 0 && perfil_.nombreDeVenta ? 2 : Modo;
    d.Buscar(modo, dxDetalle->valor(QLatin1String(campo)).toString(), true, tdm_.Sesion.IdAlmacen, false,
             QStringLiteral("C"), QString());
    // Opened from a key or after the line was posted, there is no edit under way, and one is
    // needed before writing.
    if (!dxDetalle->editando()) dxDetalle->editar();
    // Written even when nothing was chosen: the code is then blank and QuitarLineasVacias will
    // later take the line away.
    dxDetalle->setValor(QStringLiteral("IdProducto"), d.IdProducto);
    // Must precede CargarProducto, whose query looks for stock in the warehouse the line holds.
    dxDetalle->setValor(QStringLiteral("IdAlmacen"), d.IdAlmacen);
    if (!d.IdProducto.isEmpty()) CargarProducto();
    gridLineas->grabarLinea();
    CalcularTotales();
}

// Copies the supplier named in the code box into the header and recalculates. The numbers below
// are positions in the column list passed to leerContacto, so a column inserted there moves them.
void TfmOrdenDeCompra::CargarSuplidor() {
    const auto fila =
        leerContacto(tdm_.Velmar(), Contacto::Suplidor, tdm_.Sesion.IdCompania, cmbContactoCodigo->texto(),
                     QStringLiteral("IdSuplidor, SuplidorNombre, IdMoneda, IdTermino, IdVendedor, "
                                    "Direccion, Telefono1, Telefono2, Beeper, Celular, Fax, "
                                    "LimiteCredito, IdSuplidorTipo, IdPais, IdEstado, IdCiudad, IdZip, "
                                    "TipoCF, prNCF, TipoCG"));
    // An unknown code opens the search, which comes back here with the supplier picked there. The
    // two methods call each other until a supplier is found or none is chosen.
    if (!fila) return BuscarSuplidor(0);
    const auto poner = [this, &fila](const char *campo, int i) {
        dxDatos->setValor(QLatin1String(campo), fila->value(i));
    };
    poner("IdContacto", 0);
    poner("ContactoNombre", 1);
    // A supplier without a currency keeps the order's present one. When there is one,
    // monedaAnterior_ is updated with it, so leaving the currency box later does not take it for a
    // change made by the user; term and salesperson below also replace the header's just when
    // filled in.
    if (!fila->value(2).toString().isEmpty()) {
        poner("IdMoneda", 2);
        monedaAnterior_ = texto("IdMoneda");
        CambiarMoneda();
    }
    if (!fila->value(3).toString().isEmpty()) poner("IdTermino", 3);
    if (!fila->value(4).toString().isEmpty()) poner("IdVendedor", 4);
    const char *copiados[] = {"Direccion", "Telefono1", "Telefono2", "Beeper", "Celular", "Fax"};
    // Positions 5 to 10, from Direccion to Fax. Unlike currency and term these are copied even
    // when empty, so no address or phone of the previous supplier remains.
    for (int i = 0; i < 6; ++i)
        poner(copiados[i], 5 + i);
    dxDatos->setValor(QStringLiteral("LimiteCredito"), QVariant::fromValue(Dinero::desdeVariant(fila->value(11))));
    poner("IdContactoTipo", 12);
    const char *geografia[] = {"IdPais", "IdEstado", "IdCiudad", "IdZip"};
    for (int i = 0; i < 4; ++i)
        dxDatos->setValor(QLatin1String(geografia[i]), fila->value(13 + i).toString());
    // Run after the four geographic keys are in place, as country, province, city and sector
    // depend on one another.
    listas_->reenlazar();
    suplidorCargado(*fila);
    // Needed although CambiarMoneda may have added up already: the supplier type, which decides
    // whether the purchase is international, was not yet set at that point.
    CalcularTotales();
}

// Searches by the text of the code box when Modo is 0 and of the name box otherwise. A choice is
// loaded through CargarSuplidor; without one the supplier's identity, address and phones are
// blanked, so the header does not keep details under a code that was not found.
void TfmOrdenDeCompra::BuscarSuplidor(int Modo) {
    TfmDlgBuscarSuplidor d(tdm_, this);
    d.Buscar(Modo, (Modo == 0 ? cmbContactoCodigo : txtContactoNombre)->texto(), true);
    if (cmbContactoCodigo->aplicarSeleccion(d.IdSuplidor)) return CargarSuplidor();
    for (const char *n : {"IdContacto", "ContactoNombre", "Direccion", "IdPais", "IdEstado", "IdCiudad", "IdZip",
                          "Telefono1", "Telefono2", "Beeper", "Celular", "Fax"})
        dxDatos->setValor(QLatin1String(n), QString());
    listas_->reenlazar();
}

// Completes the line's customer from its code. A blank code is left alone, as it is looked up only
// when there is something to look up, and an unknown one opens the search.
void TfmOrdenDeCompra::CargarCliente() {
    const QString codigo = dxDetalle->valor(QStringLiteral("IdContacto")).toString();
    if (codigo.trimmed().isEmpty()) return;
    const auto fila = leerContacto(tdm_.Velmar(), Contacto::Cliente, tdm_.Sesion.IdCompania, codigo,
                                   QStringLiteral("IdCliente, ClienteNombre"));
    if (!fila) return BuscarCliente(0);
    // The line keeps the key the code named, as it is stored.
    dxDetalle->setValor(QStringLiteral("IdContacto"), fila->value(0).toString());
    dxDetalle->setValor(QStringLiteral("ContactoNombre"), fila->value(1).toString());
}

void TfmOrdenDeCompra::BuscarCliente(int Modo) {
    TfmDlgBuscarCliente d(tdm_, this);
    d.Buscar(Modo, dxDetalle->valor(QLatin1String(Modo == 0 ? "IdContacto" : "ContactoNombre")).toString());
    // The search may start with the line at rest, and the two fields can be written only in edit.
    // The line is not posted here; closing the search without a choice stores whatever the dialog
    // holds in both fields.
    if (!dxDetalle->editando()) dxDetalle->editar();
    dxDetalle->setValor(QStringLiteral("IdContacto"), d.IdCliente);
    dxDetalle->setValor(QStringLiteral("ContactoNombre"), d.ClienteNombre);
}

void TfmOrdenDeCompra::sbEnviarAClick() {
    TfmDlgDatosBox d(tdm_, this);
    d.Mostrar(texto("IdContacto"), texto("ADestino"), texto("ADatosBox"));
    // However it was closed.
    dxDatos->setValor(QStringLiteral("ADestino"), d.Destino());
    dxDatos->setValor(QStringLiteral("ADatosBox"), d.DatosBox());
}

// Edits the note of the current line, kept in the line's Comentario, which is a different field
// from the header's comment of the same name. The text is stored however the dialog was closed,
// and the line is posted through the grid.
void TfmOrdenDeCompra::sbNotaClick() {
    if (dxDetalle->vacio() && !dxDetalle->editando()) return;
    TfmDlgComentario d(this);
    d.setWindowTitle(QStringLiteral("Nota"));
    d.Mostrar(dxDetalle->valor(QStringLiteral("Comentario")).toString());
    if (!dxDetalle->editando()) dxDetalle->editar();
    dxDetalle->setValor(QStringLiteral("Comentario"), d.dxComentairo->toPlainText());
    gridLineas->grabarLinea();
}

void TfmOrdenDeCompra::sbDescuentoClick() {
    ponerEnCadaLinea(QStringLiteral("PctDescuento"), *txtDescuento, QStringLiteral("Descuento"));
}

// Writes one typed number into the given field of the lines, as sbDescuentoClick does with the
// percentage: "10" leaves 10 in PctDescuento on each line visited, and CalcularTotales then
// derives the amounts. An empty box means no change, not zero; to clear the discounts the user
// types 0.
void TfmOrdenDeCompra::ponerEnCadaLinea(const QString &campo, const QLineEdit &caja, const QString &titulo) {
    const QString texto = caja.text().trimmed();
    if (texto.isEmpty()) return;
    const auto valor = leerImporte(texto);
    // Said before any line is touched: the lines keep what they hold.
    if (!valor) return Mensajes::advertencia(valorNoValido(texto, titulo));
    const bool hecho = rejilla_->paraCadaLinea([&](int) {
        dxDetalle->editar();
        dxDetalle->setValor(campo, QVariant::fromValue(*valor));
        dxDetalle->grabar();
    });
    // If the pass over the lines did not complete, the totals are not recalculated here.
    if (!hecho) return;
    CalcularTotales();
}

// Decides what Enter does before the base class sees the key: in the grid or one of its inner
// editors, and in the comment, it keeps its own meaning; elsewhere it moves on like Tab. It is
// worked out again on each key because the focus may have moved since.
bool TfmOrdenDeCompra::FormKeyDown(QWidget *destino, int tecla, Qt::KeyboardModifiers mods) {
    const bool enGrilla = destino && (destino == gridLineas || gridLineas->isAncestorOf(destino));
    EnterComoTab = !enGrilla && destino != dxComentario;
    // Ctrl+O searches a product by code and Ctrl+P by name. EnterComoTab doubles as the test for
    // being outside the grid and the comment, so there the shortcuts pass on to the base class.
    // Returning true marks the key as handled.
    if (mods == Qt::ControlModifier && (tecla == Qt::Key_O || tecla == Qt::Key_P) && EnterComoTab) {
        BuscarProducto(tecla == Qt::Key_O ? 0 : 1);
        return true;
    }
    return TfmDatosTrn::FormKeyDown(destino, tecla, mods);
}

} // namespace velmar
