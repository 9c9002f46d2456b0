/*
 * Drives a window that applies one payment to a counterpart's open documents. The header set and
 * the line set mirror an engine that owns the amounts. What is typed is posted to the engine,
 * which recomputes, and mostrar copies its state back to the widgets. Picking the counterpart
 * lists its open documents, the first ones at once and the rest in timed chunks, and fixes the
 * counterpart once there are lines. Saving, loading and voiding go through the same engine, and a
 * new document is started before another is searched for. A profile chooses table names, captions
 * and which parts of the window exist.
 */
#include "TfmVentanaDeAplicacion.h"

#include "CajaCodigo.h"
#include "CajaComentario.h"
#include "CajaFecha.h"
#include "CajaNumero.h"
#include "CascadaListas.h"
#include "ComboConsulta.h"
#include "Conexion.h"
#include "Derechos.h"
#include "Dialogos.h"
#include "EnlaceDatos.h"
#include "EtiquetaVecina.h"
#include "Formato.h"
#include "GrillaLineas.h"
#include "LimiteDeCaracteres.h"
#include "Mensajes.h"
#include "PieDeGrilla.h"
#include "TDM.h"
#include "TfmDlgBuscarSuplidor.h"
#include "TfmDlgDescuento.h"
#include "TfmMain.h"
#include <QMessageBox>

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cmath>

namespace velmar {

namespace {

using T = Campo::Tipo;

// A money field. The type matters beyond display: AsignarFormatos gives the session's value format
// to fields of this type alone, so an amount declared otherwise would be shown without it. The
// label goes through UTF-8 because captions carry accents, while field names are plain Latin-1.
Campo dinero(const char *nombre, const char *etiqueta = "") {
    return Campo(QString::fromLatin1(nombre), T::Dinero, QString::fromUtf8(etiqueta));
}

QString latin(const char *c) { return QString::fromLatin1(c); }

// Builds the header's fields from the profile, so the counterpart's code, name and balance carry
// names such as IdSuplidor, SuplidorNombre and BalanceSuplidor. Code that touches those three must
// take the name from the profile, never write it out, or it will miss the field in one of the
// windows.
std::vector<Campo> camposCabecera(const PerfilDeVentana &pv, const DescripcionLibro &libro) {
    std::vector<Campo> c{Campo(QStringLiteral("IdCompania"), T::Entero),
                         Campo(QStringLiteral("IdSucursal"), T::Entero),
                         Campo(QStringLiteral("Fecha"), T::FechaHora),
                         Campo(latin(pv.campoContacto)),
                         Campo(latin(pv.campoNombre)),
                         Campo(QStringLiteral("Direccion")),
                         Campo(QStringLiteral("IdPais"), T::Entero),
                         Campo(QStringLiteral("IdEstado"), T::Entero),
                         Campo(QStringLiteral("IdCiudad"), T::Entero),
                         Campo(QStringLiteral("IdZip"), T::Entero)};
    for (const char *telefono : {"Telefono1", "Telefono2", "Beeper", "Celular", "Fax", "Email"})
        c.emplace_back(QString::fromLatin1(telefono));
    c.push_back(dinero("MontoAPagar", "Monto"));
    for (const char *texto : {"Referencia", "FormaDePago", "Banco"})
        c.emplace_back(QString::fromLatin1(texto));
    for (const char *monto : {pv.campoBalance, "SumAplicado", "SumPorAplicar", "TotalDescuento", "TotalSaldo"})
        c.push_back(dinero(monto));
    c.emplace_back(QStringLiteral("Numero"), T::Entero);
    for (const char *texto : {"strNumero", "IdMoneda", "IdMonedaActual"})
        c.emplace_back(QString::fromLatin1(texto));
    // Rates are floating point: held as they are, never typed into a grid.
    c.emplace_back(QStringLiteral("Tasa"));
    c.emplace_back(QStringLiteral("TasaL"));
    // These two fields exist only with a cash box. Each access to them elsewhere is under the same
    // flag (MGP in dxDatosNewRecord, IdCaja in mostrar and in the combo's binding), and new uses
    // need that test too.
    if (pv.conCaja) {
        c.emplace_back(QStringLiteral("IdCaja"));
        c.push_back(dinero("MGP"));
    }
    c.emplace_back(libro.id, T::Entero);
    c.emplace_back(QStringLiteral("Comentario"));
    c.insert(c.end(), pv.camposExtra.begin(), pv.camposExtra.end());
    return c;
}

// The grid's columns in their order, then the fields it never shows.
std::vector<Campo> camposLineas(const PerfilDeVentana &pv, const DescripcionLibro &libro) {
    // Pendiente marks the border: armarLineas hides every column whose index is past it. A column
    // meant to be seen has to be inserted before Pendiente, and a working field after it. The two
    // fields named by the ledger, its id and its detail id, are filled apart from the others in
    // ponerLinea.
    return {Campo(QStringLiteral("DocumentoNC"), T::Texto, QStringLiteral("Documento")),
            Campo(QStringLiteral("Numero"), T::Entero, QStringLiteral("Número")),
            Campo(QStringLiteral("Referencia")),
            Campo(QStringLiteral("IdMoneda"), T::Texto, QStringLiteral("Moneda")),
            dinero("Balance", pv.tituloBalance),
            Campo(QStringLiteral("Fecha"), T::Fecha),
            Campo(QStringLiteral("FechaVencimiento"), T::Fecha, QStringLiteral("Vencimiento")),
            dinero("BalanceConvSI", "Bal. Sin Imp."),
            dinero("BalanceConv", pv.tituloBalanceConv),
            dinero("Aplicado"),
            dinero("pctDescuento", "Desc. %"),
            dinero("Descuento", "Desc."),
            dinero("Saldo", pv.nombre),
            dinero("Pendiente"),
            Campo(QStringLiteral("IdSucursal"), T::Entero, {}, true),
            Campo(libro.id, T::Entero, {}, true),
            dinero("BalanceSI"),
            Campo(libro.idDetalle, T::Entero),
            dinero("AplicadoAnt"),
            dinero("DescuentoAnt")};
}

// The columns left open to typing; armarLineas makes all others read-only. celdaCambiada has one
// engine call for each of these three names, so a column added here also needs its branch there,
// or its typed value would be replaced by the engine's.
const QStringList columnasEditables{QStringLiteral("Aplicado"), QStringLiteral("pctDescuento"),
                                    QStringLiteral("Descuento")};

QToolButton *boton(QWidget *padre, const char *nombre, const QString &texto) {
    auto *b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setText(texto);
    return b;
}

QLabel *etiqueta(QWidget *padre, const char *nombre) {
    auto *l = new QLabel(padre);
    l->setObjectName(QString::fromLatin1(nombre));
    return l;
}

} // namespace

// Works on its own copy: the supplier settings are overwritten and everything else, such as title,
// screen name and rights, stays as the caller filled it. Two flags change the flow:
// cargarEnCadaSalida makes leaving the code box load the supplier even when nothing was typed, and
// monedaTrasListar applies the supplier's currency after the documents are listed instead of
// before.
PerfilDeVentana perfilDeSuplidor(PerfilDeVentana p) {
    p.tablaContacto = "Suplidores";
    p.campoContacto = "IdSuplidor";
    p.campoNombre = "SuplidorNombre";
    p.campoMonedaContacto = "IdMoneda";
    p.campoBalance = "BalanceSuplidor";
    p.etiquetaContacto = "Suplidor:";
    p.ventanaContacto = 100;
    p.palabraContacto = "Suplidor";
    p.buscador = BuscadorDocumentos::Tipo::Cxp;
    p.conCaja = false;
    p.tasaEditable = false;
    p.conProntoPago = false;
    p.conEmail = false;
    p.cargarEnCadaSalida = true;
    p.monedaTrasListar = true;
    return p;
}

// An empty id after the dialog means nothing was chosen. It is returned as no value, which
// BuscarContacto answers by blanking the counterpart's fields.
std::optional<QString> TfmVentanaDeAplicacion::buscarSuplidor(int Modo, const QString &texto) {
    TfmDlgBuscarSuplidor dialogo(tdm_, this);
    dialogo.Buscar(Modo, texto, true);
    if (dialogo.IdSuplidor.isEmpty()) return std::nullopt;
    return dialogo.IdSuplidor;
}

// The order of construction matters. The two sets come first, then their formats, then the data
// link and the cascade of lists; only then the three armar steps, which bind widgets through that
// link, the cascade and the sets. The discount columns are settled after armarLineas because that
// step sets the visibility of every column.
TfmVentanaDeAplicacion::TfmVentanaDeAplicacion(TDM &tdm, const PerfilDeAplicacion &motor,
                                               const PerfilDeVentana &ventana, QWidget *padre)
    : TfmDatosTrn(tdm, padre), motor_(tdm.Velmar(), tdm.Sesion, motor), pv_(ventana),
      libro_(motor.cxc ? libroCxc() : libroCxp()) {
    setObjectName(latin(pv_.objeto));
    const Sesion &s = tdm_.Sesion;
    IdDocumento = motor_.perfil().IdDocumento;
    setWindowTitle(QString::fromUtf8(pv_.titulo));
    lblTitulo->setText(QString::fromUtf8(pv_.banda));
    dxMisFavoritos->setProperty("Tag", pv_.IdVentana);

    dxDatos = new ConjuntoDatos(nullptr, latin(pv_.pantalla), camposCabecera(pv_, libro_), this);
    dxDetalle =
        new ConjuntoDatos(nullptr, latin(pv_.pantalla) + QStringLiteral("Detalle"), camposLineas(pv_, libro_), this);
    // Done before any widget is built on the sets, so that the grid and the bound boxes find the
    // money fields already carrying their format.
    AsignarFormatos();
    auto *enlace = new EnlaceDatos(*dxDatos, this);
    dsDatos = enlace;
    control.setCabecera(dxDatos);
    dxDatos->alNuevoRegistro = [this] { dxDatosNewRecord(); };
    listas_ = new CascadaListas(tdm_.Velmar(), *dxDatos, *enlace, s.IdCompania, this);

    armarCabecera();
    armarLineas();
    armarTotales();

    // Which discount the role may give, and how it is typed.
    const bool descuento = conDescuento();
    // At most one of the two discount columns is shown. Without the right to discount both are
    // hidden; with it, DescuentoPorPct true shows the percentage and hides the amount, and false
    // does the reverse.
    gridDetalle->setColumnHidden(dxDetalle->indiceCampo(QStringLiteral("pctDescuento")),
                                 !descuento || !s.DescuentoPorPct);
    gridDetalle->setColumnHidden(dxDetalle->indiceCampo(QStringLiteral("Descuento")), !descuento || s.DescuentoPorPct);
    FechaNuevoDocumento = QDateTime(tdm_.FechaServidor(), QTime(0, 0));
    gridDetalle->setSortingEnabled(s.PuedeOrdenarColumnasEnGrid);
    // The lines live in memory: a click on a column sorts the engine's lines, and the grid shows them.
    connect(gridDetalle->horizontalHeader(), &QHeaderView::sortIndicatorChanged, this,
            [this](int columna, Qt::SortOrder orden) {
                // The indicator can also change when there is nothing to sort: sorting turned off,
                // no column (a negative index), no document in edit, or no lines yet. Each of
                // these leaves the engine's order alone.
                if (!gridDetalle->isSortingEnabled() || columna < 0 || !dxDatos->editando() ||
                    motor_.lineasLeidas().empty())
                    return;
                // Posted before sorting because mostrar cancels a line still in edit, and the
                // value being typed would be lost.
                if (dxDetalle->editando()) gridDetalle->grabarLinea();
                if (motor_.ordenarPor(dxDetalle->campos()[size_t(columna)].nombre, orden == Qt::DescendingOrder))
                    mostrar();
            });
    dxFecha->setEnabled(s.ModificaFecha);
    TfmMain *m = TfmMain::instance();
    const QAction *monedas = m ? m->Accion(QStringLiteral("acSisMoneda")) : nullptr;
    // The rate may be typed only if the window's profile allows it and the main window's currency
    // action is there and enabled. With no main window the action is null and the box stays
    // disabled.
    txtTasa->setEnabled(pv_.tasaEditable && monedas && monedas->isEnabled());
    cmbCaja->setEnabled(false);

    const int color = tdm_.ColorDocumento(IdDocumento).toInt();
    for (QWidget *w : {static_cast<QWidget *>(this), static_cast<QWidget *>(lblTitulo), pnTotales})
        pintarFondo(*w, color);

    if (pv_.conEmail) PonerEnBarra(dxEmail);
    PonerEnBarra(dxSaldar);
    PonerEnBarra(dxAuto);
    dxDescuento->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(pv_.teclaDescuento)));
    PonerEnBarra(dxDescuento);
    dxDescuento->setVisible(descuento);

    // Two blinking labels, each toggled every half second by its own timer. The \"+\" is started
    // once the engine has read lines of other branches, the early payment text when the current
    // line earns a discount. A label is put away through detenerParpadeo, since hiding it alone
    // would last only until the next tick.
    tmMas = new QTimer(this);
    tmMas->setObjectName(QStringLiteral("tmMas"));
    tmMas->setInterval(500);
    connect(tmMas, &QTimer::timeout, this, [this] { lblMas->setVisible(!lblMas->isVisible()); });
    tmProntoPago = new QTimer(this);
    tmProntoPago->setObjectName(QStringLiteral("tmProntoPago"));
    tmProntoPago->setInterval(500);
    connect(tmProntoPago, &QTimer::timeout, this, [this] { lblProntoPago->setVisible(!lblProntoPago->isVisible()); });
    // Entering and leaving the grid are worked out from the application's focus changes, because
    // the focus may sit on the grid or on a cell editor inside it. Moving between those two counts
    // as neither. Leaving counts only when the focus lands on another widget of this window: going
    // to a dialog or another program does not close the grid's work, though coming back from there
    // counts as entering.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *ahora) {
        if (ahora && isAncestorOf(ahora)) ultimoFoco_ = ahora;
        const auto enGrilla = [this](QWidget *w) { return w && (w == gridDetalle || gridDetalle->isAncestorOf(w)); };
        if (enGrilla(ahora) && !enGrilla(antes)) gridDetalleEnter();
        if (enGrilla(antes) && !enGrilla(ahora) && ahora && isAncestorOf(ahora)) gridDetalleExit();
    });
}

// The sets hand out their fields as const, hence the cast to write the format in place. The rates
// are not money fields, so they keep no amount format and are not cut to its decimals.
void TfmVentanaDeAplicacion::AsignarFormatos() {
    const QString formato = tdm_.FormatoValores();
    for (ConjuntoDatos *conjunto : {dxDatos, dxDetalle})
        for (Campo &c : const_cast<std::vector<Campo> &>(conjunto->campos()))
            if (c.tipo == T::Dinero) c.formato = formato;
}

// Lays the header on one grid: the counterpart's strip across row 0, the address and phone pages
// in columns 0 and 1 from row 1 for seven rows, and the document's own fields in columns 2 to 4,
// one row per call to ponerEnCabecera. It needs dsDatos and listas_ already set and a box layout
// on the window.
void TfmVentanaDeAplicacion::armarCabecera() {
    auto *caja = qobject_cast<QBoxLayout *>(layout());
    auto *enlace = dsDatos;
    auto *rejilla = rejilla_ = new QGridLayout;
    caja->addLayout(rejilla);
    // Creates an edit box bound to a header field and named after it: \"Referencia\" gives an
    // object called dxReferencia.
    auto texto = [&](const char *campo) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QStringLiteral("dx") + QString::fromLatin1(campo));
        enlace->enlazar(e, QString::fromLatin1(campo));
        return e;
    };
    auto lista = [this](const char *nombre, const char *campo, ListaConsulta::Definicion d) {
        auto *c = new ComboConsulta(this);
        c->setObjectName(QString::fromLatin1(nombre));
        listas_->agregar(c, QString::fromLatin1(campo), std::move(d));
        return c;
    };
    // The counterpart, on one strip.
    const QByteArray palabra(pv_.palabraContacto);
    // The object names follow the profile's word: with \"Suplidor\" they become cmbSuplidorCodigo,
    // txtSuplidorNombre and lblSuplidor, although the members keep their neutral names. Anything
    // that finds these widgets by name depends on that word.
    cmbContactoCodigo =
        cajaDeCodigo(("cmb" + palabra + "Codigo").constData(), latin(pv_.campoContacto), latin(pv_.tablaContacto));
    connect(cmbContactoCodigo, &CajaCodigo::buscar, this, [this] { BuscarContacto(0); });
    // Typing arms the load and leaving the box fires it, so passing through the code box with the
    // keyboard does not read the counterpart again. Profiles with cargarEnCadaSalida load
    // regardless of this flag.
    connect(cmbContactoCodigo, &CajaCodigo::teclaEscrita, this, [this] { cargaArmada_ = true; });
    connect(cmbContactoCodigo, &CajaCodigo::salida, this, [this] { cmbContactoCodigoExit(); });
    txtContactoNombre =
        cajaDeCodigo(("txt" + palabra + "Nombre").constData(), latin(pv_.campoNombre), latin(pv_.tablaContacto));
    connect(txtContactoNombre, &CajaCodigo::buscar, this, [this] { BuscarContacto(1); });
    // A name starts a search only while the code is empty. With a code present the name merely
    // accompanies it, and leaving the box must not open the search.
    connect(txtContactoNombre, &CajaCodigo::salida, this, [this] {
        if (cmbContactoCodigo->texto().isEmpty() && !txtContactoNombre->texto().isEmpty()) BuscarContacto(1);
    });
    auto *lblContacto = new EtiquetaVecina(QString::fromUtf8(pv_.etiquetaContacto), pv_.ventanaContacto, this);
    lblContacto->setObjectName(QString::fromLatin1("lbl" + palabra));
    lblContacto->setBuddy(cmbContactoCodigo);
    sbDireccion = boton(this, "sbDireccion", QStringLiteral("Dirección / Teléfonos"));
    // The button never takes the focus, so flipping the page does not count as leaving the box
    // being typed in and triggers none of the work tied to leaving it.
    sbDireccion->setFocusPolicy(Qt::NoFocus);
    // There are two pages, 0 and 1, so 1 minus the current index is the other one.
    conectarBoton(sbDireccion, [this] { pcContacto->setCurrentIndex(1 - pcContacto->currentIndex()); });
    auto *cliente = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{lblContacto, cmbContactoCodigo, txtContactoNombre, sbDireccion})
        cliente->addWidget(w);
    rejilla->addLayout(cliente, 0, 0, 1, 4);

    // Address and phones, one page at a time.
    pcContacto = new QTabWidget(this);
    pcContacto->setObjectName(QStringLiteral("pcContacto"));
    QWidget *paginas[2] = {new QWidget, new QWidget};
    QGridLayout *formas[2] = {new QGridLayout(paginas[0]), new QGridLayout(paginas[1])};
    auto enPagina = [&](int pagina, QLabel *titulo, QWidget *editor) {
        titulo->setBuddy(editor);
        const int f = formas[pagina]->rowCount();
        formas[pagina]->addWidget(titulo, f, 0);
        formas[pagina]->addWidget(editor, f, 1);
    };
    dxDireccion = texto("Direccion");
    enPagina(0, new QLabel(QStringLiteral("Calle:"), this), dxDireccion);
    // Pointers to the members, so the loop below creates each combo straight into its own. The
    // array, the captions and camposGeograficos() must keep the same order, from country down to
    // sector, or a caption would stand beside another level's list.
    ComboConsulta **lugares[] = {&cmbPais, &cmbEstado, &cmbCiudad, &cmbZip};
    const char *titulos[] = {"País:", "Provincia:", "Ciudad:", "Sector:"};
    for (int nivel = 0; nivel < 4; ++nivel) {
        *lugares[nivel] = new ComboConsulta(this);
        (*lugares[nivel])->setObjectName(QStringLiteral("cmb") + camposGeograficos()[nivel]);
        // The second argument is the number of the window the caption leads to: levels 0 to 3 give
        // windows 9, 10, 11 and 12.
        enPagina(0, new EtiquetaVecina(QString::fromUtf8(titulos[nivel]), 9 + nivel, this), *lugares[nivel]);
    }
    agregarGeografia(*listas_, cmbPais, cmbEstado, cmbCiudad, cmbZip);
    // Runs parallel to camposTelefono below: entry i of one is the box for entry i of the other.
    // Inserting a phone in one list alone would bind the boxes after it to the wrong fields.
    QLineEdit **telefonos[] = {&dxTelefono1, &dxTelefono2, &dxCelular, &dxBeeper, &dxFax};
    const std::pair<const char *, const char *> camposTelefono[] = {{"Telefono1", "Teléfono 1:"},
                                                                    {"Telefono2", "Teléfono 2:"},
                                                                    {"Celular", "Celular:"},
                                                                    {"Beeper", "Beeper:"},
                                                                    {"Fax", "Fax:"}};
    for (size_t i = 0; i < std::size(camposTelefono); ++i) {
        *telefonos[i] = texto(camposTelefono[i].first);
        enPagina(1, new QLabel(QString::fromUtf8(camposTelefono[i].second), this), *telefonos[i]);
    }
    pcContacto->addTab(paginas[0], QStringLiteral("Dirección"));
    pcContacto->addTab(paginas[1], QStringLiteral("Contactos"));
    rejilla->addWidget(pcContacto, 1, 0, 7, 2);

    // The document itself, on the right.
    const auto poner = [this](QLabel *titulo, QWidget *editor, QWidget *junto = nullptr) {
        ponerEnCabecera(titulo, editor, junto);
    };
    dxFecha = new CajaFecha(tdm_.FechaServidor(), this);
    dxFecha->setObjectName(QStringLiteral("dxFecha"));
    enlace->enlazar(dxFecha, QStringLiteral("Fecha"));
    poner(new QLabel(QStringLiteral("Fecha:"), this), dxFecha);
    dxNumero = texto("strNumero");
    dxNumero->setReadOnly(true);
    dxNumero->setFocusPolicy(Qt::NoFocus);
    poner(new QLabel(QStringLiteral("Número:"), this), dxNumero);
    cmbMoneda = lista("cmbMoneda", "IdMoneda", ListaConsulta::deCompania("Monedas", "IdMoneda", "MonedaNombre"));
    // Qt emits activated for a choice made by the user, not for an index set by code. The choice
    // only arms the conversion; eventFilter carries it out when the box is left, so running
    // through several currencies with the arrow keys converts once.
    connect(cmbMoneda, &QComboBox::activated, this, [this] { monedaArmada_ = true; });
    cmbMoneda->installEventFilter(this);
    lblTasa = etiqueta(this, "lblTasa");
    poner(new EtiquetaVecina(QStringLiteral("Moneda:"), 5, this), cmbMoneda, lblTasa);
    // A rate has more decimals than an amount (1 / 58.5 is 0.0170940...): it is shown with its
    // significant digits and kept as a number of its own, not as an amount of four decimals.
    txtTasa = new QLineEdit(this);
    txtTasa->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    txtTasa->setObjectName(QStringLiteral("txtTasa"));
    txtTasa->installEventFilter(this);
    poner(new QLabel(QStringLiteral("Tasa ="), this), txtTasa);
    ListaConsulta::Definicion cajas;
    cajas.sql = QStringLiteral("SELECT IdCaja, IdCaja FROM Cajas WHERE IdCompania = :c AND IdSucursal = :s ORDER BY "
                               "IdCaja");
    cajas.parametros = {{"c", tdm_.Sesion.IdCompania}, {"s", tdm_.Sesion.IdSucursal}};
    // Without a cash box the combo is still created, so the member is valid for the calls that
    // disable and hide it. It is left unbound, as the header set has no IdCaja field in that case.
    cmbCaja = pv_.conCaja ? lista("cmbCaja", "IdCaja", cajas) : new ComboConsulta(this);
    auto *lblCaja = new QLabel(QStringLiteral("Caja:"), this);
    poner(lblCaja, cmbCaja);
    txtMontoAPagar = new CajaNumero(tdm_.Sesion.DecimalesEnValores, this);
    txtMontoAPagar->setObjectName(QStringLiteral("txtMontoAPagar"));
    txtMontoAPagar->setTitulo(QStringLiteral("Monto"));
    txtMontoAPagar->setFormato(tdm_.FormatoValores());
    enlace->enlazar(txtMontoAPagar, QStringLiteral("MontoAPagar"));
    // The filter recomputes the totals when this box is left, so a change in the amount shows in
    // what remains to apply without visiting the grid.
    txtMontoAPagar->installEventFilter(this);
    poner(new QLabel(QStringLiteral("Monto:"), this), txtMontoAPagar);
    ListaConsulta::Definicion pagos{QStringLiteral("FormasDePago"), QStringLiteral("FormaDePago"),
                                    QStringLiteral("FormaDePago"), false};
    pagos.orden = {QStringLiteral("Orden"), QStringLiteral("FormaDePago")};
    cmbFormaDePago = lista("cmbFormaDePago", "FormaDePago", pagos);
    auto *lblFormaDePago = new QLabel(QStringLiteral("Forma de pago:"), this);
    poner(lblFormaDePago, cmbFormaDePago);
    cmbBanco = lista(
        "cmbBanco", "Banco",
        ListaConsulta::Definicion{QStringLiteral("Bancos"), QStringLiteral("Banco"), QStringLiteral("Banco"), false});
    QLabel *lblBanco = pv_.enlaceBanco ? new EtiquetaVecina(QStringLiteral("Banco:"), 20, this)
                                       : new QLabel(QStringLiteral("Banco:"), this);
    poner(lblBanco, cmbBanco);
    // What this document does not carry stays out of sight.
    for (QWidget *w : std::initializer_list<QWidget *>{lblCaja, cmbCaja})
        w->setVisible(pv_.conCaja);
    // Hidden rather than left out: the widgets and the header fields exist in every profile, so
    // the rest of the class can use them without a null test. comprobarGrabacion and Grabar check
    // conFormaDePago themselves.
    for (QWidget *w : std::initializer_list<QWidget *>{lblFormaDePago, cmbFormaDePago, lblBanco, cmbBanco})
        w->setVisible(pv_.conFormaDePago);
    dxReferencia = texto("Referencia");
    limitarAColumna(dxReferencia, libro_.tabla, QStringLiteral("Referencia"));
    poner(new QLabel(QStringLiteral("Referencia:"), this), dxReferencia);

    lblComentarioCxc = etiqueta(this, "lblComentarioCxc");
    lblComentarioCxc->setStyleSheet(QStringLiteral("color: red;"));
    lblComentarioCxc->hide();
    rejilla->addWidget(lblComentarioCxc, filaCabecera_++, 0, 1, 4);
}

// Puts one caption and editor on the next free row of the document's side, with an optional third
// widget such as the rate's label beside them. The row counter advances even for pairs hidden
// afterwards, so later rows keep their numbers whatever the profile shows.
void TfmVentanaDeAplicacion::ponerEnCabecera(QLabel *titulo, QWidget *editor, QWidget *junto) {
    titulo->setBuddy(editor);
    rejilla_->addWidget(titulo, filaCabecera_, 2);
    rejilla_->addWidget(editor, filaCabecera_, 3);
    if (junto) rejilla_->addWidget(junto, filaCabecera_, 4);
    ++filaCabecera_;
}

// Builds the button bar, the grid and its footer, and joins them to the engine: a changed cell
// goes to celdaCambiada, a posted line recomputes the totals, and a change of current record
// refreshes the early payment notice.
void TfmVentanaDeAplicacion::armarLineas() {
    auto *barra = new QHBoxLayout;
    sbSaldar = boton(this, "sbSaldar", QStringLiteral("S&aldar"));
    conectarBoton(sbSaldar, [this] { sbSaldarClick(); });
    sbAuto = boton(this, "sbAuto", QStringLiteral("A&plicar"));
    conectarBoton(sbAuto, [this] { sbAutoClick(); });
    lblProntoPago = etiqueta(this, "lblProntoPago");
    lblProntoPago->setStyleSheet(QStringLiteral("color: red;"));
    barra->addWidget(sbSaldar);
    barra->addWidget(sbAuto);
    barra->addWidget(lblProntoPago);
    barra->addStretch();
    qobject_cast<QBoxLayout *>(layout())->addLayout(barra);

    gridDetalle = new GrillaLineas(*dxDetalle, this);
    gridDetalle->setObjectName(QStringLiteral("gridDetalle"));
    gridDetalle->alCambiarCelda = [this](int fila, const QString &campo) { celdaCambiada(fila, campo); };
    for (int c = 0; c < int(dxDetalle->campos().size()); ++c) {
        const QString &nombre = dxDetalle->campos()[size_t(c)].nombre;
        if (!columnasEditables.contains(nombre)) gridDetalle->setSoloLectura(nombre);
    }
    // What is never shown: the document's short name, the net amount and the working fields.
    const int visibles = dxDetalle->indiceCampo(QStringLiteral("Pendiente"));
    // This loop sets the visibility of every column, so it has to run before the exceptions that
    // follow; placed after them it would show DocumentoNC, Saldo and BalanceConvSI again.
    for (int c = 0; c < int(dxDetalle->campos().size()); ++c)
        gridDetalle->setColumnHidden(c, c > visibles);
    for (const char *oculta : {"DocumentoNC", "Saldo"})
        gridDetalle->setColumnHidden(dxDetalle->indiceCampo(QLatin1String(oculta)), true);
    gridDetalle->setColumnHidden(dxDetalle->indiceCampo(QStringLiteral("BalanceConvSI")),
                                 !tdm_.Sesion.DescuentoIngresoSinImpuesto);
    connect(gridDetalle, &GrillaLineas::lineaGrabada, this, [this] { CalcularTotales(); });
    // mostrar blocks the set's signals while it rewrites the rows and then emits this one by hand.
    // That single emission is what brings the notice up to date after each redraw.
    connect(dxDetalle, &ConjuntoDatos::registroCambiado, this, [this] { MostrarProntoPago(); });
    // The grid's current line is the set's.
    connect(gridDetalle->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &actual) {
                // The set does not move while a line is in edit, and a row number the set has not
                // reached yet is ignored; either would carry the grid's cursor to a record that is
                // not the one being worked on.
                if (actual.isValid() && !dxDetalle->editando() && actual.row() < dxDetalle->filasLeidas())
                    dxDetalle->ir(actual.row());
            });
    layout()->addWidget(gridDetalle);
    pieDetalle = new PieDeGrilla(*gridDetalle, this);
    layout()->addWidget(pieDetalle);
    if (pv_.contarRegistros)
        pieDetalle->contar(dxDetalle->indiceCampo(QStringLiteral("Numero")), QStringLiteral("Reg = "),
                           QStringLiteral("#,##0"));
}

void TfmVentanaDeAplicacion::armarTotales() {
    pnTotales = new QWidget(this);
    pnTotales->setObjectName(QStringLiteral("pnTotales"));
    auto *forma = new QGridLayout(pnTotales);
    // While the comment is being written Enter belongs to its text, so its use as Tab is switched
    // off and given back when the writing ends.
    dxComentario = new CajaComentario([this](bool escribiendo) { EnterComoTab = !escribiendo; }, pnTotales);
    dxComentario->setObjectName(QStringLiteral("dxComentario"));
    dsDatos->enlazar(dxComentario, QStringLiteral("Comentario"));
    forma->addWidget(new QLabel(QStringLiteral("Comentario:"), pnTotales), 0, 0, 2, 1, Qt::AlignTop);
    forma->addWidget(dxComentario, 0, 1, 2, 1, Qt::AlignTop);
    lblMas = etiqueta(pnTotales, "lblMas");
    lblMas->setText(QStringLiteral("+"));
    lblMas->hide();
    const QString saldo = QString::fromUtf8(pv_.nombre) + QLatin1Char(':');
    // Each entry gives the member to fill, the header field, the caption, and the row and column
    // of the caption; the value goes one column to its right. The balance therefore takes columns
    // 2 and 3 and the next caption starts at 5, which leaves column 4 free for the blinking \"+\".
    const std::tuple<QLabel **, const char *, QString, int, int> totales[] = {
        {&lblBalanceContacto, pv_.campoBalance, QStringLiteral("Balance:"), 0, 2},
        {&lblSumAplicado, "SumAplicado", QStringLiteral("Aplicado:"), 1, 2},
        {&lblSumPorAplicar, "SumPorAplicar", QStringLiteral("Por aplicar:"), 0, 5},
        {&lblTotalDescuento, "TotalDescuento", QStringLiteral("Descuento:"), 1, 5},
        {&lblTotalSaldo, "TotalSaldo", saldo, 0, 8}};
    for (const auto &[destino, campo, titulo, fila, columna] : totales) {
        // Named after the field and not the member: with BalanceSuplidor as the balance field,
        // lblBalanceContacto is the object lblBalanceSuplidor.
        auto *l = etiqueta(pnTotales, (QByteArray("lbl") + campo).constData());
        *destino = l;
        auto *t = new QLabel(titulo, pnTotales);
        t->setBuddy(l);
        forma->addWidget(t, fila, columna);
        forma->addWidget(l, fila, columna + 1);
        dsDatos->enlazar(l, QString::fromLatin1(campo), tdm_.FormatoValores());
    }
    forma->addWidget(lblMas, 0, 4);
    layout()->addWidget(pnTotales);
}

// Fills a fresh header record, hooked to the set's new-record event. The engine is emptied first,
// so that the mostrar further down copies a blank document and not the previous one. The currency
// comes last because CambiarMoneda reads it from the set, which must already hold the defaults,
// and then shows the rate.
void TfmVentanaDeAplicacion::dxDatosNewRecord() {
    EsNuevo = true;
    EnviarPorEmail = false;
    detenerParpadeo(tmMas, lblMas);
    detenerParpadeo(tmProntoPago, lblProntoPago);
    motor_.nuevo(FechaNuevoDocumento);
    dxDatos->setValor(QStringLiteral("IdCompania"), tdm_.Sesion.IdCompania);
    if (pv_.conCaja) dxDatos->setValor(QStringLiteral("MGP"), QVariant::fromValue(Dinero()));
    valoresNuevos();
    ponerBotones(false);
    mostrar();
    CambiarMoneda();
}

// Copies the engine's state to the screen and never the other way. Whatever was typed must have
// been handed over before the call: the header amount through sincronizarMonto, the line in edit
// through grabarLinea. Otherwise the engine's older value overwrites it. `desde` is the first
// existing row to rewrite; passing the current row count leaves those rows alone and only adds the
// new ones.
void TfmVentanaDeAplicacion::mostrar(size_t desde) {
    // As read so far: a list still being read shows its first lines, and the counterpart's
    // balance, which needs every line, once the last one is in.
    const CabeceraDeAplicacion &c = motor_.cabeceraLeida();
    const QVariant balance = motor_.lecturaPendiente() ? QVariant() : QVariant::fromValue(c.BalanceCliente);
    if (dxDatos->editando()) {
        const std::pair<const char *, QVariant> cabecera[] = {{"Fecha", c.Fecha},
                                                              {"Numero", c.Numero},
                                                              {"strNumero", c.strNumero},
                                                              {"IdMoneda", c.IdMoneda},
                                                              {"IdMonedaActual", c.IdMonedaActual},
                                                              {"Tasa", c.Tasa},
                                                              {"TasaL", c.TasaL},
                                                              {"MontoAPagar", QVariant::fromValue(c.MontoAPagar)},
                                                              {pv_.campoBalance, balance},
                                                              {"SumAplicado", QVariant::fromValue(c.SumAplicado)},
                                                              {"SumPorAplicar", QVariant::fromValue(c.SumPorAplicar)},
                                                              {"TotalDescuento", QVariant::fromValue(c.TotalDescuento)},
                                                              {"TotalSaldo", QVariant::fromValue(c.TotalSaldo)}};
        // Only values that differ are written, so a redraw with nothing new does not set the
        // header fields again.
        for (const auto &[campo, valor] : cabecera)
            if (dxDatos->valor(QLatin1String(campo)) != valor) dxDatos->setValor(QLatin1String(campo), valor);
        if (pv_.conCaja && dxDatos->valor(QStringLiteral("IdCaja")) != c.IdCaja)
            dxDatos->setValor(QStringLiteral("IdCaja"), c.IdCaja);
    }
    // The lines as the engine holds them, the current one kept; the grid is told once at the end.
    const std::vector<LineaDeAplicacion> &lineas = motor_.lineasLeidas();
    if (dxDetalle->editando()) dxDetalle->cancelar();
    const int actual = dxDetalle->actual();
    {
        // Signals of the set and of its model are held back during the rewrite; otherwise each row
        // visited would move the grid's current line and refresh the notice.
        const QSignalBlocker conjunto(dxDetalle), modelo(&dxDetalle->modelo());
        // Rows are reused while the engine has at least as many lines. With fewer, say 5 rows
        // shown and 3 lines left, all rows are deleted and the loop further down adds the 3 again.
        if (dxDetalle->vacio() || size_t(dxDetalle->filasLeidas()) > lineas.size()) {
            dxDetalle->abrir();
            while (!dxDetalle->vacio()) {
                dxDetalle->primero();
                dxDetalle->borrar();
            }
        }
        // Row i is line i: the rows there are rewritten from `desde`, the lines beyond them added.
        for (size_t i = desde; i < size_t(dxDetalle->filasLeidas()); ++i) {
            dxDetalle->ir(int(i));
            dxDetalle->editar();
            ponerLinea(lineas[i]);
            dxDetalle->grabar();
        }
        for (size_t i = size_t(dxDetalle->filasLeidas()); i < lineas.size(); ++i) {
            dxDetalle->agregar();
            ponerLinea(lineas[i]);
            dxDetalle->grabar();
        }
        // The former position is kept where it still exists: current row 4 with 3 lines left
        // becomes row 2, and a position below 0 becomes row 0. With no lines there is nowhere to
        // go.
        if (!lineas.empty()) dxDetalle->ir(std::clamp(actual, 0, int(lineas.size()) - 1));
    }
    emit dxDetalle->registroCambiado();
}

// Writes one engine line into the set's current record, which must already be in edit or newly
// added: mostrar opens it with editar or agregar, and celdaCambiada calls it while the user's own
// edit is open. It does not post, the caller or the grid does.
void TfmVentanaDeAplicacion::ponerLinea(const LineaDeAplicacion &l) {
    const auto dinero = [](Dinero d) { return QVariant::fromValue(d); };
    const std::pair<const char *, QVariant> campos[] = {{"IdSucursal", l.IdSucursal},
                                                        {"DocumentoNC", l.DocumentoNC},
                                                        {"Numero", l.Numero},
                                                        {"Referencia", l.Referencia},
                                                        {"IdMoneda", l.IdMoneda},
                                                        {"Fecha", l.Fecha.date()},
                                                        {"FechaVencimiento", l.FechaVencimiento.date()},
                                                        {"Balance", dinero(l.Balance)},
                                                        {"BalanceSI", dinero(l.BalanceSI)},
                                                        {"BalanceConv", dinero(l.BalanceConv)},
                                                        {"BalanceConvSI", dinero(l.BalanceConvSI)},
                                                        {"Aplicado", dinero(l.Aplicado)},
                                                        {"pctDescuento", dinero(l.PctDescuento)},
                                                        {"Descuento", dinero(l.Descuento)},
                                                        {"Saldo", dinero(l.Saldo)},
                                                        {"Pendiente", dinero(l.Pendiente)},
                                                        {"AplicadoAnt", dinero(l.AplicadoAnt)},
                                                        {"DescuentoAnt", dinero(l.DescuentoAnt)}};
    for (const auto &[campo, valor] : campos)
        dxDetalle->setValor(QLatin1String(campo), valor);
    dxDetalle->setValor(libro_.id, l.Id);
    dxDetalle->setValor(libro_.idDetalle, l.IdDetalle);
}

// Finds the engine's line for a grid row by branch and document id together, since the list can
// hold documents of other branches. No value comes back for a row outside the set, such as when
// the grid is empty, and callers must stop there. The index is good only until the lines are
// sorted or listed again, so it is looked up for each use.
std::optional<size_t> TfmVentanaDeAplicacion::lineaDelMotor(int fila) const {
    if (fila < 0 || fila >= dxDetalle->filasLeidas()) return std::nullopt;
    const int sucursal = dxDetalle->valorFila(fila, dxDetalle->indiceCampo(QStringLiteral("IdSucursal"))).toInt();
    const int id = dxDetalle->valorFila(fila, dxDetalle->indiceCampo(libro_.id)).toInt();
    // Every row of the grid is among the lines read.
    const std::vector<LineaDeAplicacion> &lineas = motor_.lineasLeidas();
    for (size_t i = 0; i < lineas.size(); ++i)
        if (lineas[i].IdSucursal == sucursal && lineas[i].Id == id) return i;
    return std::nullopt;
}

// Buttons and actions go together: the bar's buttons disappear without lines, while the matching
// actions stay in place and are disabled, which also silences their shortcuts.
void TfmVentanaDeAplicacion::ponerBotones(bool conLineas) {
    sbSaldar->setVisible(conLineas);
    sbAuto->setVisible(conLineas);
    for (QAction *a : {dxSaldar, dxAuto, dxDescuento})
        a->setEnabled(conLineas);
}

// Both steps are needed: the timer toggles the label's visibility, so a label hidden while it
// still runs would reappear at the next tick.
void TfmVentanaDeAplicacion::detenerParpadeo(QTimer *timer, QLabel *etiqueta) {
    timer->stop();
    etiqueta->hide();
}

void TfmVentanaDeAplicacion::notaCxc(const QString &nota) {
    lblComentarioCxc->setText(nota);
    lblComentarioCxc->setVisible(!nota.isEmpty());
}

// Loads the counterpart whose code is in the box, then lists its open documents and leaves the
// user at the amount. It is also called directly, by BuscarContacto after a pick and by
// sbModificarClick for a loaded document, both of which arm cargaArmada_ first so the load is not
// skipped.
void TfmVentanaDeAplicacion::cmbContactoCodigoExit() {
    // The flag is read and cleared in one step, so one typed code causes one load even if a later
    // test returns early.
    if (!std::exchange(cargaArmada_, false) && !pv_.cargarEnCadaSalida) return;
    if (!dxDatos->editando()) return;
    const QString codigo = cmbContactoCodigo->texto();
    if (codigo.isEmpty()) return;
    const QString contacto = latin(pv_.campoContacto), nombre = latin(pv_.campoNombre);
    const QString comentario = pv_.campoComentario ? latin(pv_.campoComentario) : QString();
    // Table and column names come from the profile and are placed in the text; the company and the
    // typed code travel as bound parameters. The comment column is added only when the profile
    // names one, so %4 is empty otherwise.
    QSqlQuery q = tdm_.Velmar().ejecutar(
        QStringLiteral("SELECT %1, %2, %3, Direccion, IdPais, IdEstado, IdCiudad, IdZip, Telefono1, Telefono2, Beeper, "
                       "Celular, Fax, Email%4 FROM %5 WHERE IdCompania = :c AND %1 = :codigo")
            .arg(contacto, nombre, latin(pv_.campoMonedaContacto),
                 comentario.isEmpty() ? QString() : QStringLiteral(", ") + comentario, latin(pv_.tablaContacto)),
        {{"c", tdm_.Sesion.IdCompania}, {"codigo", codigo}});
    std::vector<QSqlRecord> filas;
    while (q.next())
        filas.push_back(q.record());
    // Only an exact single match is accepted. With none or several the search opens, and a pick
    // there comes back to this method with the chosen code.
    if (filas.size() != 1) return BuscarContacto(0);
    const QSqlRecord &f = filas.front();
    for (const QString &campo : {contacto, nombre, QStringLiteral("Direccion")})
        dxDatos->setValor(campo, f.value(campo));
    // The engine keeps its own copy of code and name. mostrar does not carry these two across, so
    // they have to be set on both sides.
    motor_.cabecera().IdContacto = f.value(contacto).toString();
    motor_.cabecera().ContactoNombre = f.value(nombre).toString();
    // A new document takes the counterpart's currency, else keeps its own, else the branch's.
    QString moneda;
    if (EsNuevo) {
        moneda = f.value(latin(pv_.campoMonedaContacto)).toString();
        if (moneda.isEmpty()) moneda = dxDatos->valor(QStringLiteral("IdMoneda")).toString();
        if (moneda.isEmpty()) moneda = tdm_.Sesion.IdSMoneda;
        // With this order the currency and its rate are in place before the documents are listed.
        // The other profiles list first and change the currency at the end of the method.
        if (!pv_.monedaTrasListar) {
            dxDatos->setValor(QStringLiteral("IdMoneda"), moneda);
            CambiarMoneda();
        }
    }
    for (const char *campo :
         {"IdPais", "IdEstado", "IdCiudad", "IdZip", "Telefono1", "Telefono2", "Beeper", "Celular", "Fax", "Email"})
        dxDatos->setValor(QLatin1String(campo), f.value(QLatin1String(campo)));
    const QString nota = comentario.isEmpty() ? QString() : f.value(comentario).toString();
    notaCxc(nota.isEmpty() ? QString() : QStringLiteral("  ") + nota + QStringLiteral("  "));
    // Called directly to list the documents now, without waiting for the focus to reach the grid.
    // It leaves the cursor on the first line and Enter with the grid's meaning, both of which the
    // next lines put back for the amount box.
    gridDetalleEnter();
    // Focus given by the window chooses no text: the amount typed next would trail the 0.00 shown.
    txtMontoAPagar->setFocus();
    txtMontoAPagar->selectAll();
    EnterComoTab = true;
    // Read at the document's currency, the rows then follow the counterpart's; a loaded document
    // keeps the currency and rate it was saved with, however often the box is left.
    if (pv_.monedaTrasListar && EsNuevo) {
        if (!moneda.isEmpty()) dxDatos->setValor(QStringLiteral("IdMoneda"), moneda);
        CambiarMoneda();
    }
}

// Modo 0 searches with the text of the code box, any other value with that of the name box. A pick
// that the code box accepts is loaded as if it had been typed. Without one, code, name, address
// and phones are all blanked together, so no address stays beside a counterpart that was not
// chosen.
void TfmVentanaDeAplicacion::BuscarContacto(int Modo) {
    CodigoSeleccionado.clear();
    const std::optional<QString> elegido =
        buscarContacto(Modo, (Modo == 0 ? cmbContactoCodigo : txtContactoNombre)->texto());
    // Tested again after the dialog: the header may no longer be in edit, and nothing must be
    // written to it then.
    if (!dxDatos->editando()) return;
    if (elegido && cmbContactoCodigo->aplicarSeleccion(*elegido)) {
        cargaArmada_ = true;
        return cmbContactoCodigoExit();
    }
    for (const char *campo : {pv_.campoContacto, pv_.campoNombre, "Direccion", "IdPais", "IdEstado", "IdCiudad",
                              "IdZip", "Telefono1", "Telefono2", "Beeper", "Celular", "Fax", "Email"})
        dxDatos->setValor(QLatin1String(campo), QVariant());
    notaCxc({});
}

int TfmVentanaDeAplicacion::listarAbiertos(const QString &contacto) { return motor_.abrirAbiertos(contacto); }

// Reads one chunk of the pending list and books the next call. `serie` identifies the list the
// call was made for: when the engine has started another, or the document has left edit, the chain
// ends by itself. The timers are tied to this window, so none fires after it is destroyed.
void TfmVentanaDeAplicacion::seguirLectura(int serie) {
    if (serie != motor_.serieDeLectura() || !dxDatos->editando()) return;
    const auto otraVez = [this, serie](int ms) {
        QTimer::singleShot(ms, this, [this, serie] { seguirLectura(serie); });
    };
    // A cell being typed in keeps its row: the rows wait for the edit to end.
    if (dxDetalle->editando()) return otraVez(100);
    motor_.leerTrozo();
    // New rows reset the grid: the current cell is put back.
    const QModelIndex celda = gridDetalle->currentIndex();
    // Only rows past those shown are added: with 50 rows on screen and 80 lines read, rows 0 to 49
    // stay untouched and 50 to 79 are appended.
    mostrar(size_t(dxDetalle->filasLeidas()));
    if (celda.isValid()) gridDetalle->setCurrentIndex(gridDetalle->model()->index(celda.row(), celda.column()));
    if (motor_.otrasSucursalesLeidas() && !tmMas->isActive()) tmMas->start();
    // A delay of 0 returns to the event loop between chunks, so typing and painting go on while a
    // long list is read.
    if (motor_.lecturaPendiente()) otraVez(0);
}

// Runs when the focus enters the grid and when a counterpart has just been loaded. The first time
// it lists the open documents; later entries stop at the disabled code box, having only changed
// what Enter does. Without a counterpart the focus is sent back to its code.
void TfmVentanaDeAplicacion::gridDetalleEnter() {
    if (!dxDatos->editando()) return;
    const QString contacto = dxDatos->valor(latin(pv_.campoContacto)).toString();
    if (contacto.isEmpty()) {
        cmbContactoCodigo->editor()->setFocus();
        return;
    }
    EnterComoTab = false;
    // The documents are listed once per document: the counterpart is fixed from then on.
    if (!cmbContactoCodigo->isEnabled()) return;
    const int lineas = listarAbiertos(contacto);
    // The counterpart is locked only when something was listed. One with no open documents can
    // still be replaced by another, and entering the grid again repeats the listing.
    if (lineas > 0) {
        cmbContactoCodigo->setEnabled(false);
        txtContactoNombre->setEnabled(false);
    }
    if (motor_.otrasSucursalesLeidas() && !tmMas->isActive()) tmMas->start();
    mostrar();
    // The rest of the list is read behind the paint, a chunk at a time; anything that needs every
    // line reads what is left at once, and a newer list drops this one.
    if (motor_.lecturaPendiente()) {
        // The number is captured by value, so this chain keeps following its own list even if
        // another one is opened before the timer fires.
        const int serie = motor_.serieDeLectura();
        QTimer::singleShot(0, this, [this, serie] { seguirLectura(serie); });
    }
    ponerBotones(lineas > 0);
    // With lines Enter is left to the grid; with none there is nothing to edit, and it goes on
    // moving like Tab.
    EnterComoTab = lineas == 0;
    // The grid is entered at the first line's amount.
    if (lineas > 0)
        gridDetalle->setCurrentIndex(
            gridDetalle->model()->index(0, dxDetalle->indiceCampo(QStringLiteral("Aplicado"))));
}

// Posts the line being typed before the totals are computed, then returns Enter to its use as Tab
// for the rest of the window.
void TfmVentanaDeAplicacion::gridDetalleExit() {
    if (dxDetalle->editando()) gridDetalle->grabarLinea();
    CalcularTotales();
    EnterComoTab = true;
}

// Hands a typed cell to the engine and writes the whole line back, since one figure moves others:
// a discount changes what is pending, for instance. celdaPropia is asked first, and when it
// answers true nothing more is done here. A row with no matching engine line is ignored.
void TfmVentanaDeAplicacion::celdaCambiada(int fila, const QString &campo) {
    const std::optional<size_t> linea = lineaDelMotor(fila);
    if (!linea || celdaPropia(*linea, campo)) return;
    Dinero valor = Dinero::desdeVariant(dxDetalle->valor(campo));
    // A percentage keeps the decimals it was typed with; only the money columns are rounded to
    // what the window shows.
    if (campo != u"pctDescuento") valor = comoSeTeclea(valor);
    RechazoDeLinea rechazo = RechazoDeLinea::Ninguno;
    if (campo == u"Aplicado")
        rechazo = motor_.fijarAplicado(*linea, valor);
    else if (campo == u"Descuento")
        rechazo = motor_.fijarDescuento(*linea, valor);
    else if (campo == u"pctDescuento")
        rechazo = motor_.fijarPctDescuento(*linea, valor);
    // The line as the engine left it (back at 0 when refused) is what gets posted.
    ponerLinea(motor_.lineas()[*linea]);
    // The line already holds the engine's value when the message appears, so the refused amount is
    // not what gets posted; rehusarCelda then tells the grid that the cell was turned down.
    if (rechazo == RechazoDeLinea::MayorAlBalance) {
        Mensajes::preguntar(TipoMensaje::Advertencia, DocumentoDeAplicacion::MensajeMayorAlBalance, QMessageBox::Abort);
        gridDetalle->rehusarCelda();
    }
}

// Takes the amount from the header set to the engine. It must come before any calculation followed
// by mostrar: that one writes the engine's amount into the box, and a figure just typed would go
// back to the previous one.
void TfmVentanaDeAplicacion::sincronizarMonto() {
    motor_.fijarMontoAPagar(comoSeTeclea(Dinero::desdeVariant(dxDatos->valor(QStringLiteral("MontoAPagar")))));
}

Dinero TfmVentanaDeAplicacion::comoSeTeclea(Dinero tecleado) const {
    // Where amounts are compared rounded, money typed is taken to the decimals the window shows,
    // never fewer than the cent, before any check: a balance typed as it is shown is that balance.
    if (!pv_.redondearAlComprobar) return tecleado;
    // For example 33.3333 becomes 33.33 with two decimals shown, and also with none shown because
    // of the lower limit of 2; with four shown it stays 33.3333.
    return tecleado.redondear(std::max(2, motor_.decimalesMostrados()));
}

// The common way to recompute after a change: post the open line, pass the amount, compute,
// redraw. It does nothing without lines, so a typed amount alone reaches the engine later, through
// the next method that calls sincronizarMonto.
void TfmVentanaDeAplicacion::CalcularTotales() {
    if (!dxDatos->editando() || motor_.lineas().empty()) return;
    if (dxDetalle->editando()) gridDetalle->grabarLinea();
    sincronizarMonto();
    motor_.calcularTotales();
    mostrar();
}

// Unlike CalcularTotales it also runs without lines, because a new document needs its currency and
// rate before anything is listed. The line in edit is posted first, so the engine converts it with
// the others.
void TfmVentanaDeAplicacion::CambiarMoneda() {
    if (!dxDatos->editando()) return;
    if (dxDetalle->editando()) gridDetalle->grabarLinea();
    sincronizarMonto();
    motor_.cambiarMoneda(dxDatos->valor(QStringLiteral("IdMoneda")).toString());
    motor_.calcularTotales();
    mostrar();
    mostrarTasa();
}

namespace {
// Ten significant digits: 1 / 58.5 reads 0.01709401709 and 58.5 reads 58.5. ConvertirPorTasa
// compares the box with this same text to know whether it was touched, so both the display and
// that comparison must use this function.
QString textoDeTasa(double tasa) { return QString::number(tasa, 'g', 10); }
} // namespace

void TfmVentanaDeAplicacion::mostrarTasa() {
    txtTasa->setText(textoDeTasa(motor_.cabecera().Tasa));
    lblTasa->setText(formatear(motor_.cabecera().TasaL, QStringLiteral("#,##0.00")) + QStringLiteral(" x 1"));
}

void TfmVentanaDeAplicacion::ConvertirPorTasa() {
    // Left as shown, the box converts nothing and the stored rate stays exactly as it is; an empty
    // box, or a rate not above 0, is shown back. A text that is no number in this workstation's
    // form ("0,0171") is refused aloud: read any other way it would convert by a rate never typed.
    const QString texto = txtTasa->text().trimmed();
    if (!dxDatos->editando() || texto == textoDeTasa(motor_.cabecera().Tasa)) return;
    const std::optional<double> leida = texto.isEmpty() ? std::nullopt : leerNumero(texto);
    if (!texto.isEmpty() && !leida) {
        // Shown back first: leaving the box for the message finds it as it was.
        mostrarTasa();
        return Mensajes::advertencia(QString::fromUtf8(TasaNoValida));
    }
    const double tasa = leida.value_or(0);
    // Written as a negation so that a rate which is not a number is turned away too, along with 0
    // and negatives. An empty box arrives here as 0.
    if (!(tasa > 0)) return mostrarTasa();
    if (dxDetalle->editando()) gridDetalle->grabarLinea();
    sincronizarMonto();
    motor_.convertirPorTasa(tasa);
    motor_.calcularTotales();
    mostrar();
    // The label repeats the rate as typed, where mostrarTasa would show the engine's TasaL with
    // two decimals.
    lblTasa->setText(txtTasa->text() + QStringLiteral(" x 1"));
}

// Shows the early payment discount of the current line, if the engine grants one. No current line
// or no discount clears the text and stops the blinking. The lines are taken as read so far, so
// moving through a list still loading does not wait for the rest.
void TfmVentanaDeAplicacion::MostrarProntoPago() {
    if (!pv_.conProntoPago) return;
    const std::optional<size_t> linea = lineaDelMotor(dxDetalle->actual());
    const std::optional<Dinero> pct = linea ? motor_.prontoPago(*linea) : std::nullopt;
    if (!pct) {
        lblProntoPago->clear();
        return detenerParpadeo(tmProntoPago, lblProntoPago);
    }
    // The percentage is taken on the balance in the document's currency: 5 % of a BalanceConv of
    // 1,200.00 gives 60.00.
    const Dinero monto = *pct * motor_.lineasLeidas()[*linea].BalanceConv / Dinero(100);
    lblProntoPago->setText(QStringLiteral("Pronto pago = ") + ServicioDinero::textoBreve(*pct) +
                           QStringLiteral(" %, Monto = ") +
                           formatear(QVariant::fromValue(monto), QStringLiteral("#,##0.00")));
    lblProntoPago->show();
    if (!tmProntoPago->isActive()) tmProntoPago->start();
}

// Has the engine settle the current line. The focus moves to the grid first, the open line is
// posted, and only then is the engine's line looked up, so that the index belongs to the state
// after those steps. The typed amount is passed before settling because the engine works with it.
void TfmVentanaDeAplicacion::sbSaldarClick() {
    // The amount counts only as typed: a text that is no number is refused before anything moves.
    if (motor_.lineas().empty() || !txtMontoAPagar->leido()) return;
    gridDetalle->setFocus();
    if (dxDetalle->editando()) gridDetalle->grabarLinea();
    const std::optional<size_t> linea = lineaDelMotor(dxDetalle->actual());
    if (!linea) return;
    sincronizarMonto();
    motor_.saldar(*linea);
    mostrar();
}

// Applies the amount over the whole list instead of one line, so it needs no current row and
// leaves the focus where it is. The amount is passed first for the same reason as in
// sbSaldarClick.
void TfmVentanaDeAplicacion::sbAutoClick() {
    if (motor_.lineas().empty() || !txtMontoAPagar->leido()) return;
    if (dxDetalle->editando()) gridDetalle->grabarLinea();
    sincronizarMonto();
    motor_.aplicarTodo();
    mostrar();
}

// Gives the current line a discount through a dialog. The line must have something applied
// already; with 0 the user is told so and the dialog does not open. The value goes to the engine
// as read, and the totals are recomputed afterwards.
void TfmVentanaDeAplicacion::dxDescuentoClick() {
    if (!conDescuento() || motor_.lineas().empty()) return;
    gridDetalle->setFocus();
    if (dxDetalle->editando()) gridDetalle->grabarLinea();
    const std::optional<size_t> linea = lineaDelMotor(dxDetalle->actual());
    if (!linea) return;
    if (motor_.lineas()[*linea].Aplicado <= Dinero())
        return Mensajes::informacionAbortar(QStringLiteral("Especifique lo aplicado."));
    TfmDlgDescuento dialogo(tdm_, this);
    dialogo.Mostrar();
    // Whichever button closed it, a text that is no number leaves the line as it was; an empty box
    // is a discount of 0.
    const QString texto = dialogo.txtValor->text().trimmed();
    const std::optional<Dinero> valor = texto.isEmpty() ? Dinero() : leerImporte(texto);
    if (!valor) return Mensajes::advertencia(valorNoValido(texto, QStringLiteral("Descuento")));
    motor_.descuentoDeDialogo(*linea, *valor);
    sincronizarMonto();
    motor_.calcularTotales();
    mostrar();
}

// Drops the current document and opens a blank one, keeping the currency in use. The currency is
// read before the header is cancelled, as it is gone afterwards. If the blank record comes with
// another one, the former is put back and its rate read again: working in USD with a default of
// DOP, the next document starts in USD.
void TfmVentanaDeAplicacion::NuevoDocumento() {
    const QString moneda =
        cmbMoneda->currentIndex() >= 0 ? dxDatos->valor(QStringLiteral("IdMoneda")).toString() : QString();
    if (dxDetalle->editando()) dxDetalle->cancelar();
    dxDatos->cancelar();
    // While the window is closing the edit is only cancelled; no new record is opened that would
    // have to be cancelled again.
    if (control.cerrando()) return;
    dxDatos->agregar();
    if (!moneda.isEmpty() && moneda != dxDatos->valor(QStringLiteral("IdMoneda")).toString()) {
        dxDatos->setValor(QStringLiteral("IdMoneda"), moneda);
        CambiarMoneda();
    }
    // The listing had locked these boxes. They must be opened again here, because gridDetalleEnter
    // takes a disabled code box to mean that the documents are already listed.
    cmbContactoCodigo->setEnabled(true);
    txtContactoNombre->setEnabled(true);
    notaCxc({});
    listas_->reenlazar();
}

// Asks only when there are lines on screen; a document without them is replaced at once. The load
// armed by typing is dropped before the question, so leaving the code box for it does not start a
// load. False means the document stays as it was.
bool TfmVentanaDeAplicacion::sbCancelarClick() {
    if (EnProceso()) return false;
    if (dxDetalle->filasLeidas() > 0) {
        cargaArmada_ = false;
        if (!Mensajes::confirmar(QStringLiteral("Cancelar este documento?"))) return false;
    }
    NuevoDocumento();
    return TfmDatosTrn::sbCancelarClick();
}

// Besides refreshing the list last focused, it checks the shift for windows that depend on one and
// closes them when the check fails. cerrando_ keeps later activations from repeating the check
// while the close is waiting.
void TfmVentanaDeAplicacion::FormActivate() {
    TfmDatosTrn::FormActivate();
    if (cerrando_) return;
    // A row added meanwhile through a caption's catalogue can be picked at once.
    if (auto *lista = qobject_cast<ComboConsulta *>(ultimoFoco_.data());
        lista &&
        (lista == cmbPais || lista == cmbEstado || lista == cmbCiudad || lista == cmbZip || lista == cmbMoneda))
        lista->releer();
    if ((pv_.conCaja || pv_.verificarTurno) && !tdm_.VerificarTurno()) {
        cerrando_ = true;
        // Queued, so the window closes after the activation being handled has finished and not in
        // the middle of it.
        QMetaObject::invokeMethod(
            this, [this] { close(); }, Qt::QueuedConnection);
    }
}

// The document type must allow discounts, and where the profile leaves it to the role, the role as
// well. With descuentoDelRol false the session's right is not looked at.
bool TfmVentanaDeAplicacion::conDescuento() const {
    return motor_.perfil().conDescuento && (!pv_.descuentoDelRol || tdm_.Sesion.DescuentoEnIngreso);
}

// `cadena` points to a member of the main window, so each profile names the rights string it
// needs. With no main window, or a profile that names none, the result is an empty string.
QString TfmVentanaDeAplicacion::derechos(QString TfmMain::*cadena) const {
    const TfmMain *m = TfmMain::instance();
    return m && cadena ? m->*cadena : QString();
}

// Decides whether the document may be written; expects totals just computed, as Grabar does.
// Refusals come with their message. The missing form of payment is tested once, at the start or
// after the other questions, depending on formaDePagoAlFinal.
bool TfmVentanaDeAplicacion::comprobarGrabacion() {
    const CabeceraDeAplicacion &c = motor_.cabecera();
    const QString nombre = QString::fromUtf8(pv_.nombre);
    const auto sinForma = [this] {
        if (!pv_.conFormaDePago || !dxDatos->valor(QStringLiteral("FormaDePago")).toString().isEmpty()) return false;
        Mensajes::informacionAbortar(QStringLiteral("Espeficique la forma de pago"));
        return true;
    };
    if (!pv_.formaDePagoAlFinal && sinForma()) return false;
    if (c.MontoAPagar <= Dinero()) {
        Mensajes::advertencia(QStringLiteral("El monto debe ser mayor que cero."));
        return false;
    }
    // With rounding on, 100.004 applied against an amount of 100.00 passes, since both compare as
    // 100.00. With it off the exact figures are compared and the same document is refused.
    const auto comparable = [this](Dinero d) { return pv_.redondearAlComprobar ? tdm_.RedondearValor(d) : d; };
    if (comparable(c.SumAplicado) > comparable(c.MontoAPagar)) {
        Mensajes::advertencia(QStringLiteral("El monto aplicado no puede ser mayor al monto del %1.").arg(nombre));
        return false;
    }
    // A remainder shown as 0.00 is none: compared at the currency's decimals, as shown.
    if (tdm_.RedondearValor(c.MontoAPagar) > tdm_.RedondearValor(c.SumAplicado) &&
        !Mensajes::confirmar(
            QStringLiteral("No se ha aplicado la totalidad del monto, desea dejar el resto como %1 \r\nabierto.")
                .arg(pv_.resto ? QString::fromUtf8(pv_.resto) : nombre)))
        return false;
    return !(pv_.formaDePagoAlFinal && sinForma());
}

// An alternative layout for windows without discounts: it shows eight columns in this order and
// hides the rest, DocumentoNC included, which armarLineas had hidden. It must therefore run after
// armarLineas.
void TfmVentanaDeAplicacion::columnasSinDescuento() {
    const QStringList orden{QStringLiteral("DocumentoNC"),      QStringLiteral("Numero"),
                            QStringLiteral("Referencia"),       QStringLiteral("Fecha"),
                            QStringLiteral("FechaVencimiento"), QStringLiteral("Balance"),
                            QStringLiteral("BalanceConv"),      QStringLiteral("Aplicado")};
    QHeaderView &cabecera = *gridDetalle->horizontalHeader();
    for (int c = 0; c < int(dxDetalle->campos().size()); ++c)
        gridDetalle->setColumnHidden(c, !orden.contains(dxDetalle->campos()[size_t(c)].nombre));
    // Placed from left to right, so each move leaves those already placed where they are. Only the
    // visual position changes: the column indexes used by the rest of the class still match the
    // set's fields.
    for (int i = 0; i < orden.size(); ++i)
        cabecera.moveSection(cabecera.visualIndex(dxDetalle->indiceCampo(orden[i])), i);
    pieDetalle->contar(dxDetalle->indiceCampo(orden.front()), QStringLiteral("Reg = "), QStringLiteral("#,##0"));
}

// Posts what is being typed, recomputes, checks, writes and prints if asked, then opens a new
// document. False means nothing was saved and the document stays on screen for correction. Once
// the write succeeds the answer is true even if printing fails, because the document is already in
// the ledger.
bool TfmVentanaDeAplicacion::Grabar() {
    if (EnProceso() || !dxDatos->editando()) return false;
    if (dxDetalle->editando()) gridDetalle->grabarLinea();
    sincronizarMonto();
    motor_.calcularTotales();
    mostrar();
    if (!comprobarGrabacion()) return false;

    const auto guardia = control.procesar();
    tdm_.Pantalla = latin(pv_.pantalla);
    tdm_.Actividad = QStringLiteral("Grabando");
    CabeceraDeAplicacion &h = motor_.cabecera();
    // An empty text is stored as a single space. sbModificarClick trims reference and bank when
    // loading, so the space does not reach the boxes.
    const auto oBlanco = [this](const char *campo) {
        const QString v = dxDatos->valor(QLatin1String(campo)).toString();
        return v.isEmpty() ? QStringLiteral(" ") : v;
    };
    // A loaded document keeps its stored form and bank unless this one stores them again; a
    // document without them stores none.
    if (pv_.conFormaDePago && (EsNuevo || pv_.formaAlModificar)) {
        h.FormaDePago = dxDatos->valor(QStringLiteral("FormaDePago")).toString();
        h.Banco = oBlanco("Banco");
    }
    h.Referencia = oBlanco("Referencia");
    h.Comentario = dxDatos->valor(QStringLiteral("Comentario")).toString();
    h.Fecha = dxDatos->valor(QStringLiteral("Fecha")).toDateTime();
    // The shift is set when the document is created and not touched on a modification, which
    // leaves it with the shift it was loaded with.
    if (EsNuevo && pv_.conCaja) h.Turno = tdm_.TurnoActual();
    int id = 0;
    if (!escribirEnLibro([&] { id = motor_.grabarTodo(); })) return false;
    // Copied before NuevoDocumento, whose new record empties the engine with this very date; the
    // next document starts on the date of the one just saved.
    FechaNuevoDocumento = h.Fecha;
    try {
        // The question below tells the user why it did not go out; the service says nothing.
        if (ImprimirAlGrabar) ImprimirDocumento(id, false);
        NuevoDocumento();
        trasNuevoDocumento();
    } catch (const std::exception &e) {
        NuevoDocumento();
        if (Mensajes::preguntar(TipoMensaje::Advertencia,
                                QStringLiteral("No fue posible imprimir este documento,\r\npero el mismo fue aplicado "
                                               "satisfactoriamente!. Ver error?"),
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            Mensajes::error(QString::fromUtf8(e.what()));
    }
    alTerminarGrabacion();
    return true;
}

// Clears the printing flag first, as a previous save may have left it on. The base class follows
// only when the document was really saved.
void TfmVentanaDeAplicacion::sbGrabaryNuevoClick() {
    if (EnProceso()) return;
    ImprimirAlGrabar = false;
    if (Grabar()) TfmDatosTrn::sbGrabaryNuevoClick();
}

// Common start of editing and voiding: rights, then the question about unsaved work, then a blank
// document, then the search. Cancelling the search therefore leaves a blank document, not the
// former one.
std::optional<TfmVentanaDeAplicacion::DocumentoGuardado>
TfmVentanaDeAplicacion::buscarGuardado(QString TfmMain::*cadena, bool hayTrabajo, bool filtroPropio) {
    if (EnProceso()) return std::nullopt;
    if (!Derechos::Concede(derechos(cadena), pv_.posicionDerechos)) {
        Derechos::AccesoNegado();
        return std::nullopt;
    }
    if (hayTrabajo) {
        cargaArmada_ = false;
        if (!Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return std::nullopt;
    }
    // A new document before any load, so no line of this one is ever saved under another.
    NuevoDocumento();
    return hallarGuardado(filtroPropio);
}

std::optional<TfmVentanaDeAplicacion::DocumentoGuardado> TfmVentanaDeAplicacion::hallarGuardado(bool filtroPropio) {
    PeticionBusqueda peticion;
    peticion.Tipo = pv_.buscador;
    peticion.IdDocumento = IdDocumento;
    peticion.FiltroPropio = filtroPropio;
    const std::optional<DocumentoHallado> hallado = elegirGuardado(peticion);
    if (!hallado) return std::nullopt;
    // The search gives only a number, so the row is read again by company, branch, document type
    // and number. Id, status and posted flag come by position from this query, and the change mark
    // is taken along with them so that a later void can notice a change made in between.
    const auto fila = tdm_.Velmar().primeraFila(
        QStringLiteral("SELECT %1, Status, Posteado FROM %2 WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento "
                       "= :d AND Numero = :n")
            .arg(libro_.id, libro_.tabla),
        {{"c", tdm_.Sesion.IdCompania}, {"s", tdm_.Sesion.IdSucursal}, {"d", IdDocumento}, {"n", hallado->Numero}});
    if (!fila) return std::nullopt;
    const int id = fila->value(0).toInt();
    return DocumentoGuardado{id, fila->value(1).toString(), fila->value(2).toInt() != 0, motor_.marca(id)};
}

// Runs a write and turns its exceptions into messages, so callers just test the result. The
// ledger's refusal is caught apart, ahead of the general case, because it carries a text for the
// user; other failures go through FalloDelProceso.
bool TfmVentanaDeAplicacion::escribirEnLibro(const std::function<void()> &escritura) {
    try {
        escritura();
        return true;
    } catch (const BalanceInsuficiente &e) {
        // Refused by the ledger (settled or voided meanwhile at another workstation, or a credit that
        // is not this window's to void): nothing was written.
        Mensajes::advertencia(e.mensaje());
    } catch (const std::exception &e) {
        if (pv_.avisarFallo) Mensajes::advertencia(QStringLiteral("El proceso no terminó satisfactoriamente."));
        FalloDelProceso(e);
    }
    return false;
}

std::optional<DocumentoHallado> TfmVentanaDeAplicacion::elegirGuardado(const PeticionBusqueda &peticion) {
    return BuscarDocumentoGuardado(peticion);
}

void TfmVentanaDeAplicacion::sbModificarClick() {
    // For a new document a typed counterpart counts as work to ask about; for a loaded one only if
    // the profile sets cancelarCargado.
    const bool conContacto = (EsNuevo || pv_.cancelarCargado) && !cmbContactoCodigo->texto().trimmed().isEmpty();
    const std::optional<DocumentoGuardado> r = buscarGuardado(pv_.derechosEditar, conContacto, pv_.filtroPropio);
    if (!r) return;
    QString estado;
    // Each letter of noEditables is a state that bars editing: P tests the posted flag, the others
    // the status. With \"NP\" a void document is refused as nulo and a posted one as posteado; the
    // first match gives the word. The profile must supply a string, empty when nothing is barred.
    for (const char *e = pv_.noEditables; *e && estado.isEmpty(); ++e) {
        if (*e == 'P' ? r->Posteado : r->Status == QLatin1Char(*e))
            estado = *e == 'N'   ? QStringLiteral("nulo")
                     : *e == 'E' ? QStringLiteral("efectivo")
                                 : QStringLiteral("posteado");
    }
    if (!estado.isEmpty())
        return Mensajes::informacionAbortar(
            QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes %1!.")
                .arg(estado));
    if (!motor_.cargar(r->id)) return;
    // Set before the counterpart is loaded: with the flag still on, cmbContactoCodigoExit would
    // replace the document's own currency with the counterpart's.
    EsNuevo = false;
    const CabeceraDeAplicacion &c = motor_.cabecera();
    // The fields that mostrar does not copy from the engine. The counterpart's code has to be
    // among them, since the load below starts from the code box.
    const std::pair<const char *, QString> libres[] = {{pv_.campoContacto, c.IdContacto},
                                                       {"Referencia", c.Referencia.trimmed()},
                                                       {"FormaDePago", c.FormaDePago},
                                                       {"Banco", c.Banco.trimmed()},
                                                       {"Comentario", c.Comentario}};
    for (const auto &[campo, valor] : libres)
        dxDatos->setValor(QLatin1String(campo), valor);
    dxDatos->setValor(libro_.id, c.Id);
    // The counterpart's pick: its data, and the open documents with this document's lines.
    cargaArmada_ = true;
    cmbContactoCodigoExit();
    mostrar();
    // Its own currency and the rate it was saved with, shown before anything can be typed: the rate
    // box would otherwise still hold the last currency's rate and convert by it when left. Left as
    // it was, a line puts back exactly what it put; one without a usable stored rate takes today's.
    const double tasa = motor_.cabecera().Tasa;
    if (tasa > 0 && std::isfinite(tasa))
        mostrarTasa();
    else
        CambiarMoneda();
    listas_->reenlazar();
    txtMontoAPagar->setFocus();
    txtMontoAPagar->selectAll();
    TfmDatosTrn::sbModificarClick();
}

// Voids by id and returns true only if this call did it. The outcomes differ: an exception is
// reported by escribirEnLibro, and a plain false from the engine means the document was already
// void.
bool TfmVentanaDeAplicacion::AnularDocumento(int id) {
    tdm_.Pantalla = latin(pv_.pantalla);
    tdm_.Actividad = QStringLiteral("Anulando");
    const auto guardia = control.procesar();
    bool anulado = false;
    // Refused when another workstation changed it since it was found.
    const std::optional<QString> marca = std::exchange(marcaHallada_, std::nullopt);
    if (!escribirEnLibro([&] { anulado = motor_.anularTodo(id, marca); })) return false;
    if (anulado) return true;
    // Voided at another workstation since it was found.
    Mensajes::informacionAbortar(
        QStringLiteral("No es posible anular este documento, debido que el estado del mismo \r\nes nulo!."));
    return false;
}

// The search has already replaced the document on screen with a blank one, so declining the
// confirmation leaves that blank document. The mark is handed over just before voiding and is
// consumed there.
void TfmVentanaDeAplicacion::sbAnularClick() {
    const std::optional<DocumentoGuardado> r = buscarGuardado(pv_.derechosAnular, dxDetalle->filasLeidas() > 0);
    if (!r) return;
    if (r->Status == u"N")
        return Mensajes::informacionAbortar(
            QStringLiteral("No es posible anular este documento, debido que el estado del mismo \r\nes nulo!."));
    if (!Mensajes::confirmar(QStringLiteral("Seguro desea anular este documento?"))) return;
    marcaHallada_ = r->marca;
    if (!AnularDocumento(r->id)) return;
    NuevoDocumento();
    TfmDatosTrn::sbAnularClick();
}

bool TfmVentanaDeAplicacion::FormKeyDown(QWidget *destino, int tecla, Qt::KeyboardModifiers mods) {
    // A cell being typed in is posted by these keys, and the post recomputes; only the grid itself
    // recomputes here.
    if (destino == gridDetalle && mods == Qt::NoModifier &&
        (tecla == Qt::Key_Tab || tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Up ||
         tecla == Qt::Key_Down || tecla == Qt::Key_Left || tecla == Qt::Key_Right))
        CalcularTotales();
    return TfmDatosTrn::FormKeyDown(destino, tecla, mods);
}

// Carries out the work of three boxes when they are left: the currency converts only if the user
// picked one, the rate box decides by itself whether its text changed, and the amount recomputes
// the totals. The event always goes on to the base class.
bool TfmVentanaDeAplicacion::eventFilter(QObject *objeto, QEvent *evento) {
    if (cajaDejada(evento)) {
        if (objeto == cmbMoneda && std::exchange(monedaArmada_, false)) CambiarMoneda();
        if (objeto == txtTasa) ConvertirPorTasa();
        if (objeto == txtMontoAPagar) CalcularTotales();
    }
    return TfmDatosTrn::eventFilter(objeto, evento);
}

} // namespace velmar
