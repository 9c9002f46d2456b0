/*
 * Builds a collector's route from customers' open receivables, saves, prints and voids it, and
 * takes receipts against its lines. The header and the lines live in two data sets filled here;
 * motor_ does the loading and writing, with lineas() and agregarLinea() converting between rows
 * and route lines. NuevoDocumento empties both sets and must come before a load. The flag
 * paraRecibos_ separates the two uses of the window, composing a route or collecting on it, and
 * decides which buttons act. Saving, voiding and collecting each run in one transaction while
 * control is marked as busy.
 */
#include "TfmRutaDeCobro.h"
#include "AlSalir.h"

#include "CajaCodigo.h"
#include "CajaFecha.h"
#include "CascadaListas.h"
#include "ComboConsulta.h"
#include "ConjuntoDatos.h"
#include "Dialogos.h"
#include "EnlaceDatos.h"
#include "EtiquetaVecina.h"
#include "GrillaLineas.h"
#include "ImpresionDeRutaDeCobro.h"
#include "Mensajes.h"
#include "Numeracion.h"
#include "SalidaDeDocumento.h"
#include "TDM.h"
#include "TfmDlgBuscarCliente.h"
#include "TfmDlgPagoDinamico.h"
#include "TfmDlgPendientePorContacto.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolBar>

namespace velmar {

namespace {

using T = Campo::Tipo;

// The names are the keys used by setValor, valor and the control bindings, so renaming a field
// means changing those strings too.
std::vector<Campo> camposCabecera() {
    return {Campo(QStringLiteral("IdCompania"), T::Entero),
            Campo(QStringLiteral("IdSucursal"), T::Entero),
            Campo(QStringLiteral("IdRutaDeCobro"), T::Entero),
            Campo(QStringLiteral("IdDocumento"), T::Entero),
            Campo(QStringLiteral("Numero"), T::Entero),
            Campo(QStringLiteral("strNumero")),
            Campo(QStringLiteral("Fecha"), T::Fecha),
            Campo(QStringLiteral("IdCobrador")),
            Campo(QStringLiteral("Status"))};
}

// The shown columns first, then the line key and the receivable's link.
std::vector<Campo> camposLineas() {
    // The order matters here: the grid shows the leading fields and hides the rest by position,
    // and the format below is set by index.
    std::vector<Campo> c{Campo(QStringLiteral("Fecha"), T::Fecha),
                         Campo(QStringLiteral("Numero"), T::Entero),
                         Campo(QStringLiteral("IdCliente"), T::Texto, QStringLiteral("Cliente")),
                         Campo(QStringLiteral("ClienteNombre"), T::Texto, QStringLiteral("Nombre")),
                         Campo(QStringLiteral("IdMoneda"), T::Texto, QStringLiteral("Moneda")),
                         Campo(QStringLiteral("Pendiente"), T::Dinero),
                         Campo(QStringLiteral("IdRutaDeCobroDetalle"), T::Entero),
                         Campo(QStringLiteral("IdSucursalLink"), T::Entero),
                         Campo(QStringLiteral("IdDocumentoLink"), T::Entero),
                         Campo(QStringLiteral("IdCxcTransaccionLink"), T::Entero)};
    // Index 5 is Pendiente, counting Fecha as 0; a field inserted before it moves the format to
    // the wrong column.
    c[5].formato = QStringLiteral("#,##0.00");
    return c;
}
// Number of leading entries of camposLineas that the grid shows. Columns 0 to 5 stay visible and 6
// to 9, the line key and the three link fields, are hidden, so a new visible column has to raise
// it.
constexpr int columnasVisibles = 6;

// Editing, collecting, voiding and reprinting all search with this request, so they look among the
// same documents.
PeticionBusqueda peticionDeRuta() {
    PeticionBusqueda p;
    p.Tipo = BuscadorDocumentos::Tipo::RutasDeCobro;
    p.IdDocumento = RutaDeCobro::IdDocumento;
    return p;
}

// A line counts as blank by its Numero alone. A number 0 reads as "0" and is therefore not blank.
bool numeroEnBlanco(const QVariant &v) { return v.isNull() || v.toString().trimmed().isEmpty(); }

} // namespace

TfmRutaDeCobro::TfmRutaDeCobro(TDM &tdm, QWidget *padre) : TfmDatosTrn(tdm, padre), motor_(tdm.Velmar(), tdm.Sesion) {
    setObjectName(QStringLiteral("fmRutaDeCobro"));
    setWindowTitle(QStringLiteral("Ruta de cobro"));
    lblTitulo->setText(QStringLiteral("RUTA DE COBRO"));
    dxMisFavoritos->setProperty("Tag", IdVentana);
    // Hiding the direct children is enough, since widgets nested in them disappear with their
    // parent.
    for (QWidget *oculto : pnToolBar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        oculto->hide();
    dxRecibirIngresos =
        nuevoItem("dxRecibirIngresos", QStringLiteral("Recibir Ingresos"), [this] { dxRecibirIngresosClick(); });
    dxBarMenu->insertAction(dxAnular, dxRecibirIngresos);
    // Has to be set before the date box is built and before the first new record, as both start
    // from it.
    FechaNuevoDocumento = tdm_.FechaServidor();

    dxDatos = new ConjuntoDatos(nullptr, QStringLiteral("RutaDeCobro"), camposCabecera(), this);
    dxDetalle = new ConjuntoDatos(nullptr, QStringLiteral("RutaDeCobroDetalle"), camposLineas(), this);
    dxDetalle->abrir();
    auto *enlace = new EnlaceDatos(*dxDatos, this);
    dsDatos = enlace;
    control.setCabecera(dxDatos);
    // dxDatos->agregar() leads here, so the defaults of a new header are set in one place.
    dxDatos->alNuevoRegistro = [this] { dxDatosNewRecord(); };
    dxDetalle->alNuevoRegistro = [this] {
        // The counter goes back to 0 with each new header, so the lines are numbered 1, 2, 3 and
        // so on. lineas() does not pass this key on; it only tells rows apart in the set.
        dxDetalle->setValor(QStringLiteral("IdRutaDeCobroDetalle"), ++UltimoIdDetalle);
    };
    listas_ = new CascadaListas(tdm_.Velmar(), *dxDatos, *enlace, tdm_.Sesion.IdCompania, this);

    auto *rejilla = new QGridLayout;
    // The form's layout has to be a box layout; with another kind the cast would give null.
    qobject_cast<QBoxLayout *>(layout())->addLayout(rejilla);
    auto *lblNumero = new QLabel(this);
    lblNumero->setObjectName(QStringLiteral("lblNumero"));
    lblNumero->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    enlace->enlazar(lblNumero, QStringLiteral("strNumero"));
    rejilla->addWidget(new QLabel(QStringLiteral("Número:"), this), 0, 3);
    rejilla->addWidget(lblNumero, 0, 4);

    dxFecha = new CajaFecha(FechaNuevoDocumento, this);
    dxFecha->setObjectName(QStringLiteral("dxFecha"));
    dxFecha->setFocusPolicy(Qt::ClickFocus);
    // The date can be changed only where the session allows it; otherwise the route keeps the
    // proposed or loaded date.
    dxFecha->setEnabled(tdm_.Sesion.ModificaFecha);
    enlace->enlazar(dxFecha, QStringLiteral("Fecha"));
    cmbCobrador = new ComboConsulta(this);
    cmbCobrador->setObjectName(QStringLiteral("cmbCobrador"));
    listas_->agregar(cmbCobrador, QStringLiteral("IdCobrador"),
                     ListaConsulta::deCompania("Cobradores", "IdCobrador", "CobradorNombre"));
    // The customer boxes only pick whose receivables are added: they are bound to nothing.
    cmbClienteCodigo = new CajaCodigo(this);
    cmbClienteCodigo->setObjectName(QStringLiteral("cmbClienteCodigo"));
    cmbClienteCodigo->guardarSeleccion = [this](const QString &codigo) { CodigoSeleccionado = codigo; };
    connect(cmbClienteCodigo, &CajaCodigo::buscar, this, [this] { BuscarCliente(0); });
    // Typing arms the lookup done on leaving the box, so merely passing through it runs no query.
    connect(cmbClienteCodigo, &CajaCodigo::teclaEscrita, this, [this](int) { clienteArmado_ = true; });
    connect(cmbClienteCodigo, &CajaCodigo::salida, this, [this] { cmbClienteCodigoExit(); });
    txtClienteNombre = new CajaCodigo(this);
    txtClienteNombre->setObjectName(QStringLiteral("txtClienteNombre"));
    connect(txtClienteNombre, &CajaCodigo::buscar, this, [this] { BuscarCliente(1); });

    auto *lblFecha = new QLabel(QStringLiteral("Fecha:"), this);
    auto *lblCobrador = new EtiquetaVecina(QStringLiteral("Cobrador:"), 203, this);
    auto *lblCliente = new EtiquetaVecina(QStringLiteral("Cliente:"), 200, this);
    auto *lblNombre = new QLabel(QStringLiteral("Nombre:"), this);
    // The order of the pairs is the order on screen: fila starts at 1 because row 0 holds the
    // number, which puts Cliente on row 3 and Nombre on row 4, next to the two line buttons.
    const std::pair<QLabel *, QWidget *> filas[] = {
        {lblFecha, dxFecha}, {lblCobrador, cmbCobrador}, {lblCliente, cmbClienteCodigo}, {lblNombre, txtClienteNombre}};
    int fila = 1;
    for (const auto &par : filas) {
        par.first->setBuddy(par.second);
        rejilla->addWidget(par.first, fila, 0);
        rejilla->addWidget(par.second, fila, 1, 1, 2);
        ++fila;
    }
    sbInsertaFactura = new QPushButton(QStringLiteral("&Agregar"), this);
    sbInsertaFactura->setObjectName(QStringLiteral("sbInsertaFactura"));
    sbBorraFactura = new QPushButton(QStringLiteral("&Quitar"), this);
    sbBorraFactura->setObjectName(QStringLiteral("sbBorraFactura"));
    for (QPushButton *b : {sbInsertaFactura, sbBorraFactura})
        b->setToolTip(QStringLiteral("Agregar Facturas"));
    sbIngreso = new QPushButton(QStringLiteral("Recibo de &Ingreso"), this);
    sbIngreso->setObjectName(QStringLiteral("sbIngreso"));
    sbIngreso->setToolTip(QStringLiteral("Registrar Recibo de Ingreso"));
    conectarBoton(sbInsertaFactura, [this] { sbInsertaFacturaClick(); });
    // The line goes, with what its open cell holds.
    conectarBoton(
        sbBorraFactura, [this] { sbBorraFacturaClick(); }, false);
    conectarBoton(sbIngreso, [this] { sbIngresoClick(); });
    rejilla->addWidget(sbInsertaFactura, 3, 3);
    rejilla->addWidget(sbBorraFactura, 4, 3);
    rejilla->addWidget(sbIngreso, 3, 4);

    gridDetalle = new GrillaLineas(*dxDetalle, this);
    gridDetalle->setObjectName(QStringLiteral("gridDetalle"));
    for (int c = columnasVisibles; c < int(dxDetalle->campos().size()); ++c)
        gridDetalle->setColumnHidden(c, true);
    // The grid's current line is the set's.
    connect(gridDetalle->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &actual) {
                // The set is not moved while a line is being edited, nor to a row it has not read.
                // Removing and collecting both act on the set's current row, so they depend on
                // this link.
                if (actual.isValid() && !dxDetalle->editando() && actual.row() < dxDetalle->filasLeidas())
                    dxDetalle->ir(actual.row());
            });
    layout()->addWidget(gridDetalle);
    pintarFondo(*this, tdm_.ColorDocumento(RutaDeCobro::IdDocumento).toInt());
    mostrarBotones(false);
}

// Resets the state that belongs to one document as well as its fields. An IdRutaDeCobro of 0 marks
// a route not saved yet, which Grabar tests; CargarDocumento writes the stored values over these
// defaults.
void TfmRutaDeCobro::dxDatosNewRecord() {
    UltimoIdDetalle = 0;
    paraRecibos_ = false;
    clienteArmado_ = false;
    const int numero = motor_.numeroPropuesto();
    dxDatos->setValor(QStringLiteral("IdCompania"), tdm_.Sesion.IdCompania);
    dxDatos->setValor(QStringLiteral("IdSucursal"), tdm_.Sesion.IdSucursal);
    dxDatos->setValor(QStringLiteral("IdRutaDeCobro"), 0);
    dxDatos->setValor(QStringLiteral("IdDocumento"), RutaDeCobro::IdDocumento);
    dxDatos->setValor(QStringLiteral("Fecha"), FechaNuevoDocumento);
    dxDatos->setValor(QStringLiteral("Numero"), numero);
    dxDatos->setValor(QStringLiteral("strNumero"), tdm_.AplicarMascarilla(RutaDeCobro::IdDocumento, numero));
    dxDatos->setValor(QStringLiteral("Status"), QStringLiteral("A"));
    mostrarBotones(false);
}

// The two modes exclude each other: while collecting, lines can be neither added nor removed and
// the collector and customer boxes are locked.
void TfmRutaDeCobro::mostrarBotones(bool paraRecibos) {
    sbIngreso->setVisible(paraRecibos);
    sbInsertaFactura->setVisible(!paraRecibos);
    sbBorraFactura->setVisible(!paraRecibos);
    for (QWidget *w : {static_cast<QWidget *>(cmbCobrador), static_cast<QWidget *>(cmbClienteCodigo),
                       static_cast<QWidget *>(txtClienteNombre)})
        w->setEnabled(!paraRecibos);
}

// Leaves the window on an empty route. A line in edit is cancelled first, so the loop below
// deletes settled rows only.
void TfmRutaDeCobro::NuevoDocumento() {
    if (dxDetalle->editando()) dxDetalle->cancelar();
    while (!dxDetalle->vacio()) {
        dxDetalle->primero();
        dxDetalle->borrar();
    }
    dxDatos->cancelar();
    // While the window is closing no new record is begun, so callers must test dxDatos->editando()
    // before they write to the header.
    if (control.cerrando()) return;
    dxDatos->agregar();
    listas_->reenlazar();
}

// Rebuilds the route lines in row order, hidden link fields included, since those tell the engine
// which receivable each line stands for. Fields are found by name, so the order of the columns
// does not matter here.
std::vector<LineaDeRuta> TfmRutaDeCobro::lineas() const {
    const auto campo = [this](const char *nombre) { return dxDetalle->indiceCampo(QLatin1String(nombre)); };
    std::vector<LineaDeRuta> r;
    for (int f = 0; f < dxDetalle->filasLeidas(); ++f) {
        const auto v = [&](const char *nombre) { return dxDetalle->valorFila(f, campo(nombre)); };
        LineaDeRuta l;
        l.IdSucursalLink = v("IdSucursalLink").toInt();
        l.IdDocumentoLink = v("IdDocumentoLink").toInt();
        l.IdCxcTransaccionLink = v("IdCxcTransaccionLink").toInt();
        l.Fecha = v("Fecha").toDate();
        l.Numero = v("Numero").toInt();
        l.IdCliente = v("IdCliente").toString();
        l.ClienteNombre = v("ClienteNombre").toString();
        l.IdMoneda = v("IdMoneda").toString();
        l.Pendiente = Dinero::desdeVariant(v("Pendiente"));
        r.push_back(l);
    }
    return r;
}

// Appending fires alNuevoRegistro, which gives the line its key, and grabar() settles the row
// before another is added. Pendiente is stored as a Dinero in the variant, the form lineas() reads
// back.
void TfmRutaDeCobro::agregarLinea(const LineaDeRuta &l) {
    dxDetalle->agregar();
    dxDetalle->setValor(QStringLiteral("IdSucursalLink"), l.IdSucursalLink);
    dxDetalle->setValor(QStringLiteral("IdDocumentoLink"), l.IdDocumentoLink);
    dxDetalle->setValor(QStringLiteral("IdCxcTransaccionLink"), l.IdCxcTransaccionLink);
    dxDetalle->setValor(QStringLiteral("Fecha"), l.Fecha);
    dxDetalle->setValor(QStringLiteral("Numero"), l.Numero);
    dxDetalle->setValor(QStringLiteral("IdCliente"), l.IdCliente);
    dxDetalle->setValor(QStringLiteral("ClienteNombre"), l.ClienteNombre);
    dxDetalle->setValor(QStringLiteral("IdMoneda"), l.IdMoneda);
    dxDetalle->setValor(QStringLiteral("Pendiente"), QVariant::fromValue(l.Pendiente));
    dxDetalle->grabar();
}

// Settles the line in edit and removes those without a number, so that callers see finished lines
// only. A blank line in edit is dropped; one with a number is kept and stored through the grid.
void TfmRutaDeCobro::QuitarLineasVacias() {
    const int numero = dxDetalle->indiceCampo(QStringLiteral("Numero"));
    if (dxDetalle->editando()) {
        if (numeroEnBlanco(dxDetalle->valor(numero)))
            dxDetalle->cancelar();
        else
            gridDetalle->grabarLinea();
    }
    const int actual = dxDetalle->actual();
    // Going from the last row up keeps the indexes still to visit valid. With rows 0 to 3 and
    // blanks at 1 and 3, row 3 goes first, then row 1, and the former rows 0 and 2 remain.
    for (int f = dxDetalle->filasLeidas() - 1; f >= 0; --f)
        if (numeroEnBlanco(dxDetalle->valorFila(f, numero))) {
            dxDetalle->ir(f);
            dxDetalle->borrar();
        }
    // Returns to the same position, not the same line: from row 3 with two rows left, the clamp
    // gives row 1, and a position of -1 gives row 0. The emptiness test is needed because the
    // upper bound would be -1, below the lower one.
    if (!dxDetalle->vacio()) dxDetalle->ir(std::clamp(actual, 0, dxDetalle->filasLeidas() - 1));
}

// Looks up the typed code once: the flag is cleared as it is read, so leaving the box again
// without typing does nothing. An empty code ends the lookup quietly.
void TfmRutaDeCobro::cmbClienteCodigoExit() {
    if (!std::exchange(clienteArmado_, false)) return;
    const QString codigo = cmbClienteCodigo->texto();
    if (codigo.isEmpty()) return;
    QSqlQuery q = tdm_.Velmar().ejecutar(
        QStringLiteral("SELECT IdCliente, ClienteNombre FROM Clientes WHERE IdCompania = :c AND IdCliente = :k"),
        {{"c", tdm_.Sesion.IdCompania}, {"k", codigo}});
    std::vector<std::pair<QString, QString>> filas;
    while (q.next())
        filas.emplace_back(q.value(0).toString(), q.value(1).toString());
    // Exactly one row fills in the name; no match, or more than one, opens the finder by code.
    if (filas.size() != 1) return BuscarCliente(0);
    txtClienteNombre->editor()->setText(filas.front().second);
}

// Modo 0 searches with the text of the code box, any other value with that of the name box. If no
// customer is taken, both boxes are cleared, so no code remains beside a name it does not belong
// to.
void TfmRutaDeCobro::BuscarCliente(int Modo) {
    CodigoSeleccionado.clear();
    const std::optional<ClienteBuscado> elegido =
        buscarCliente(tdm_, this, Modo, (Modo == 0 ? cmbClienteCodigo : txtClienteNombre)->texto());
    if (elegido && cmbClienteCodigo->aplicarSeleccion(elegido->IdCliente)) {
        // The code was chosen and not typed, so the flag is set by hand; without it
        // cmbClienteCodigoExit would return at once and the name would stay as it was.
        clienteArmado_ = true;
        return cmbClienteCodigoExit();
    }
    cmbClienteCodigo->editor()->clear();
    txtClienteNombre->editor()->clear();
}

void TfmRutaDeCobro::sbInsertaFacturaClick() {
    // Lines are added only while a header is in edit and the route is being composed; the same
    // test guards their removal.
    if (!dxDatos->editando() || paraRecibos_) return;
    TfmDlgPendientePorContacto dlg(tdm_, this);
    if (dlg.Mostrar(cmbClienteCodigo->texto(), txtClienteNombre->texto()) != QDialog::Accepted) return;
    // An unfinished line is settled before others are appended: agregarLinea starts a row of its
    // own and expects no row in edit.
    if (dxDetalle->editando()) QuitarLineasVacias();
    for (const LineaDeRuta &l : dlg.Seleccionados())
        agregarLinea(l);
    // The boxes are emptied and the focus returns to the code, ready for the next customer of the
    // same route.
    cmbClienteCodigo->editor()->clear();
    txtClienteNombre->editor()->clear();
    cmbClienteCodigo->editor()->setFocus();
}

void TfmRutaDeCobro::sbBorraFacturaClick() {
    if (!dxDatos->editando() || paraRecibos_ || dxDetalle->vacio()) return;
    // Ends the edit without storing it, so the deletion that follows works on a settled row.
    if (dxDetalle->editando()) dxDetalle->cancelar();
    dxDetalle->borrar();
    if (!dxDetalle->vacio()) dxDetalle->primero();
}

// Returns true once the route is stored, even if its print then fails. Every false leaves the
// route on the screen to be corrected or tried again, because NuevoDocumento is reached only after
// a save.
bool TfmRutaDeCobro::Grabar() {
    if (EnProceso() || !dxDatos->editando()) return false;
    if (dxDatos->valor(QStringLiteral("IdCobrador")).toString().trimmed().isEmpty()) {
        Mensajes::advertencia(QStringLiteral("Debe especificar el Cobrador."));
        return false;
    }
    // Comes before the emptiness test, so a route holding nothing but blank lines is refused like
    // an empty one.
    QuitarLineasVacias();
    if (dxDetalle->vacio()) {
        Mensajes::advertencia(QStringLiteral("Debe agregar la(s) factura."));
        return false;
    }
    CabeceraDeRuta c;
    c.IdRutaDeCobro = dxDatos->valor(QStringLiteral("IdRutaDeCobro")).toInt();
    c.Numero = dxDatos->valor(QStringLiteral("Numero")).toInt();
    c.strNumero = dxDatos->valor(QStringLiteral("strNumero")).toString();
    c.Fecha = dxDatos->valor(QStringLiteral("Fecha")).toDate();
    c.IdCobrador = dxDatos->valor(QStringLiteral("IdCobrador")).toString();
    // Only a route loaded earlier has a mark; for a new one, with id 0, marcaCargada_ could still
    // hold that of the last route loaded.
    if (c.IdRutaDeCobro != 0) c.Marca = marcaCargada_;
    // The next route starts with the date just used: after saving one dated the 3rd,
    // dxDatosNewRecord proposes the 3rd again. This happens before the write, so it holds even if
    // the write fails.
    FechaNuevoDocumento = c.Fecha;
    tdm_.Pantalla = QStringLiteral("RutaDeCobro");
    tdm_.Actividad = QStringLiteral("Grabando");
    int id = 0;
    {
        // The guard lives for this block only, so control is released before printing and before
        // the screen is cleared.
        const auto guardia = control.procesar();
        try {
            db::Transaccion t(tdm_.Velmar());
            // Everything is written before confirmar(); an exception on the way skips it and ends
            // in one of the handlers below.
            id = motor_.grabar(c, lineas(), tdm_.FechaHoraServidor());
            t.confirmar();
        } catch (const DocumentoRechazado &e) {
            e.rechazo.mostrar();
            return false;
        } catch (const std::exception &e) {
            FalloDelProceso(e);
            return false;
        }
    }
    // A print that fails leaves the route saved and on the screen.
    if (ImprimirAlGrabar && !ImprimirDocumento(id)) return true;
    NuevoDocumento();
    return true;
}

bool TfmRutaDeCobro::ImprimirDocumento(int IdRutaDeCobro) {
    ImpresionDeRutaDeCobro datos(tdm_);
    SalidaDeDocumento salida(tdm_, datos, objectName(), salidaDePrueba);
    return bool(salida.Imprimir(RutaDeCobro::IdDocumento, IdRutaDeCobro, windowTitle()));
}

// NuevoDocumento opens the header record that the stored values are written into. It also clears
// paraRecibos_, so the mode can be set only after it.
void TfmRutaDeCobro::CargarDocumento(int IdRutaDeCobro, bool paraRecibos) {
    NuevoDocumento();
    const auto cargada = motor_.cargar(IdRutaDeCobro);
    // A route that is not found, or a window that is closing, leaves the blank document of the
    // line above.
    if (!cargada || !dxDatos->editando()) return;
    const CabeceraDeRuta &c = cargada->first;
    dxDatos->setValor(QStringLiteral("IdRutaDeCobro"), c.IdRutaDeCobro);
    dxDatos->setValor(QStringLiteral("Fecha"), c.Fecha);
    dxDatos->setValor(QStringLiteral("Numero"), c.Numero);
    dxDatos->setValor(QStringLiteral("strNumero"), c.strNumero);
    dxDatos->setValor(QStringLiteral("IdCobrador"), c.IdCobrador);
    dxDatos->setValor(QStringLiteral("Status"), c.Status);
    // Kept for Grabar, which hands it back to the engine when this route is saved again.
    marcaCargada_ = c.Marca;
    for (const LineaDeRuta &l : cargada->second)
        agregarLinea(l);
    if (!dxDetalle->vacio()) dxDetalle->primero();
    paraRecibos_ = paraRecibos;
    mostrarBotones(paraRecibos);
    listas_->reenlazar();
}

// Returns true only after the transaction is confirmed. A rejection shows its own message and
// other failures go to FalloDelProceso; sbAnularClick runs its base step on true alone.
bool TfmRutaDeCobro::AnularDocumento(int IdRutaDeCobro) {
    tdm_.Pantalla = QStringLiteral("RutaDeCobra");
    tdm_.Actividad = QStringLiteral("Anulando");
    const auto guardia = control.procesar();
    try {
        db::Transaccion t(tdm_.Velmar());
        motor_.anular(IdRutaDeCobro, tdm_.FechaHoraServidor());
        t.confirmar();
    } catch (const DocumentoRechazado &e) {
        e.rechazo.mostrar();
        return false;
    } catch (const std::exception &e) {
        FalloDelProceso(e);
        return false;
    }
    return true;
}

bool TfmRutaDeCobro::sbIngresoClick() {
    if (EnProceso() || !paraRecibos_ || !dxDatos->editando()) return false;
    // lineas() keeps the row order, so the set's current row is also the index into its result;
    // the range test covers a set without a current row.
    const int fila = dxDetalle->actual();
    const std::vector<LineaDeRuta> todas = lineas();
    if (fila < 0 || size_t(fila) >= todas.size()) return false;
    // This is a reference into todas, so that vector has to stay alive and unchanged until the
    // receipt is written.
    const LineaDeRuta &linea = todas[size_t(fila)];
    // What the invoice still owes, never more than the line says; nothing is open while the
    // dialog waits.
    const Dinero propuesto = motor_.montoPropuesto(linea);
    TfmDlgPagoDinamico dlg(tdm_, this);
    if (dlg.Mostrar(linea.ClienteNombre, QString(), propuesto, propuesto) != QDialog::Accepted) return false;
    const PagoDeMostrador pago = dlg.Pago();
    // Sound: the dialog's OK takes only an amount here. Taken to the cent, as the dialog shows it,
    // before the check and the write.
    const Dinero monto = leerImporte(pago.MontoAPagar).value_or(Dinero()).redondear(2);
    // An amount that cannot be read has become zero through value_or and stops here, as does one
    // that rounds to zero: 0.004 becomes 0.00.
    if (monto <= Dinero()) return false;
    tdm_.Pantalla = QStringLiteral("RutaDeCobro");
    tdm_.Actividad = QStringLiteral("Ingresando");
    const auto guardia = control.procesar();
    try {
        db::Transaccion t(tdm_.Velmar());
        // The shift, the rate, the cash sequence and the receipt all come before the single
        // confirmar(). The transaction is opened only after the payment dialog has closed, so it
        // does not wait for the user.
        Numeracion(tdm_.Velmar(), tdm_.Sesion).tomarTurno();
        // The rate is that of the line's own currency, since one route can hold receivables in
        // several.
        const double tasa = tdm_.ObtenerTasa(linea.IdMoneda);
        const int secuencia = tdm_.ProximaSecuenciaCaja(tdm_.Sesion.IdCaja);
        motor_.recibo(dxDatos->valor(QStringLiteral("IdRutaDeCobro")).toInt(), linea, monto, pago, tasa, secuencia,
                      tdm_.FechaHoraServidor());
        t.confirmar();
    } catch (const ReciboRechazado &e) {
        Mensajes::advertencia(e.mensaje());
        return false;
    } catch (const std::exception &e) {
        FalloDelProceso(e);
        return false;
    }
    // The route stays loaded in collecting mode, so another line can be taken at once. Pendiente
    // on the screen is not changed; the next click asks montoPropuesto again for what can be
    // collected.
    return true;
}

// Serves editing, collecting and voiding. Lines on the screen are given up only after a
// confirmation, and from then on they are gone, even if the search that follows is abandoned.
std::optional<int> TfmRutaDeCobro::buscarRuta() {
    if (!dxDetalle->vacio()) {
        if (!Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return std::nullopt;
        NuevoDocumento();
    }
    const std::optional<DocumentoHallado> hallado = BuscarDocumentoGuardado(peticionDeRuta());
    if (!hallado) return std::nullopt;
    const QVariant estado = tdm_.Velmar().valor(
        QStringLiteral("SELECT Status FROM RutasDeCobro WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = "
                       "25 AND IdRutaDeCobro = :id"),
        {{"c", tdm_.Sesion.IdCompania}, {"s", tdm_.Sesion.IdSucursal}, {"id", hallado->ID}});
    if (!estado.isValid()) return std::nullopt;
    // Since voiding also comes through here, a route already in status N is neither opened nor
    // voided a second time.
    if (estado.toString() == u"N") {
        Mensajes::informacion(
            QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes nulo!."));
        return std::nullopt;
    }
    return hallado->ID;
}

void TfmRutaDeCobro::sbGrabaryNuevoClick() {
    if (EnProceso()) return;
    // A plain save must not print, so the flag is cleared before Grabar reads it; the base step
    // follows only a successful save.
    ImprimirAlGrabar = false;
    if (Grabar()) TfmDatosTrn::sbGrabaryNuevoClick();
}

// False means the document stays, because work is in progress or the user kept it. A route without
// lines is dropped without asking, even if its header has been filled in.
bool TfmRutaDeCobro::sbCancelarClick() {
    if (EnProceso()) return false;
    if (!dxDetalle->vacio() && !Mensajes::confirmar(QStringLiteral("Cancelar este documento?"))) return false;
    NuevoDocumento();
    return TfmDatosTrn::sbCancelarClick();
}

// Editing and collecting differ only in the mode passed on. An abandoned search returns before the
// load, so the base step is not run for it.
void TfmRutaDeCobro::cargarRuta(bool paraRecibos) {
    if (EnProceso()) return;
    const std::optional<int> id = buscarRuta();
    if (!id) return;
    CargarDocumento(*id, paraRecibos);
    TfmDatosTrn::sbModificarClick();
}

void TfmRutaDeCobro::sbModificarClick() { cargarRuta(false); }

void TfmRutaDeCobro::dxRecibirIngresosClick() { cargarRuta(true); }

// The route is searched first and confirmed afterwards, so the question refers to the one just
// picked.
void TfmRutaDeCobro::sbAnularClick() {
    if (EnProceso()) return;
    const std::optional<int> id = buscarRuta();
    if (!id || !Mensajes::confirmar(QStringLiteral("Seguro desea anular este documento?"))) return;
    if (AnularDocumento(*id)) TfmDatosTrn::sbAnularClick();
}

// With lines on the screen this saves the route and prints it through Grabar; with none it asks
// for a stored route and prints that.
void TfmRutaDeCobro::sbImprimirClick() {
    if (EnProceso()) return;
    // Done before the test below, so a lone blank line counts as an empty screen and leads to the
    // search.
    if (dxDetalle->editando()) QuitarLineasVacias();
    if (!dxDetalle->vacio()) {
        bool grabada = false;
        {
            // The inner block limits the printing flag to this one call of Grabar.
            const auto imprimir = mientras(ImprimirAlGrabar, true);
            grabada = Grabar();
        }
        if (grabada) TfmDatosTrn::sbGrabaryNuevoClick();
        return;
    }
    if (const auto hallado = BuscarDocumentoGuardado(peticionDeRuta())) ImprimirDocumento(hallado->ID);
    // Runs after the search whether or not a route was picked and printed.
    TfmDatosTrn::sbImprimirClick();
}

// The list is read again only if the focus is on cmbCobrador or inside it, such as in its editor,
// so other returns to the window do not reread it.
void TfmRutaDeCobro::FormActivate() {
    TfmDatosTrn::FormActivate();
    // A collector added meanwhile through the caption's catalogue can be picked at once.
    if (QWidget *foco = QApplication::focusWidget(); foco && (foco == cmbCobrador || cmbCobrador->isAncestorOf(foco)))
        cmbCobrador->releer();
}

} // namespace velmar
