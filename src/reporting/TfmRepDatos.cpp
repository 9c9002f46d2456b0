/*
 * Runs the dialog that edits one row of Reportes together with its parameter rows in DetReportes.
 * NuevoReporte and EditarReporte settle id_, the key shared by both data sets, and the parameter
 * rows are then loaded with that id as their filter. The two sets are posted separately:
 * grabarParametro stores the parameter being typed before the user moves, adds another or saves
 * the report, so rows can reach the table ahead of their report. The handlers installed in the
 * constructor supply defaults, refuse incomplete rows and clean up on cancel.
 * dsDetReporteDataChange and mostrarPreview bring the list, the type page and the preview boxes
 * back in step with the data.
 */
#include "TfmRepDatos.h"

#include "CajaNumero.h"
#include "Caracteres.h"
#include "ConjuntoDatos.h"
#include "Contadores.h"
#include "Dialogos.h"
#include "EnlaceDatos.h"
#include "LimiteDeCaracteres.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmRepParam.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmar {

namespace {

using T = Campo::Tipo;

// A fixed list for a bound combo: column 0 the stored value, column 1 what it shows.
QStandardItemModel *lista(QObject *padre, const std::vector<std::pair<QVariant, QString>> &filas) {
    // The model belongs to padre and is freed with it. The trailing 0, 1 in the calls to enlazar
    // are these two columns: the stored value and the text shown.
    auto *m = new QStandardItemModel(int(filas.size()), 2, padre);
    for (int i = 0; i < int(filas.size()); ++i) {
        m->setData(m->index(i, 0), filas[size_t(i)].first);
        m->setData(m->index(i, 1), filas[size_t(i)].second);
    }
    return m;
}

// For lists whose stored value is also the text on screen, such as Ventas or P.
std::vector<std::pair<QVariant, QString>> iguales(const QStringList &textos) {
    std::vector<std::pair<QVariant, QString>> r;
    for (const QString &t : textos)
        r.emplace_back(t, t);
    return r;
}

// The type pages, by the row's code.
enum PaginaDeTipo { PagLK, PagLKD, PagD, PagI, PagCB, PagCO, PagOtro };
// LKD has to be tested before the LK prefix, which would otherwise claim it; LK and LK* both land
// on PagLK. S, the SL codes and an empty type fall through to PagOtro. The result is used directly
// as an index into pgTipo, so the enum must follow the order in which the constructor adds the
// pages.
int paginaDe(const QString &tipo) {
    if (tipo == QLatin1String("LKD")) return PagLKD;
    if (tipo.startsWith(QLatin1String("LK"))) return PagLK;
    if (tipo == QLatin1String("D")) return PagD;
    if (tipo == QLatin1String("I")) return PagI;
    if (tipo == QLatin1String("CB")) return PagCB;
    if (tipo == QLatin1String("CO")) return PagCO;
    return PagOtro;
}

// The ready-made rows of "Insertar Automaticamente", in the order of their tags. The look-ups
// name this schema's name columns, so the row they add runs as it is.
struct FilaLista {
    // The menu text is read as UTF-8 and the other texts as Latin-1, so accents belong only in
    // menu.
    const char *menu, *tipo, *titulo, *crValor;
    int ancho;
    // A null leaves the field as the new row set it. A filled tabla marks a look-up, and nombre is
    // then the column used both as its key and as its display.
    const char *porDefecto, *tabla, *nombre;
};
// A row's position is its tag. The menu is built from this table and Fabricante1Click indexes it,
// so a row added here needs no other code.
const FilaLista filasListas[] = {
    {"Compañía Actual", "SL0", "Compania", "pCompania", 0, nullptr, nullptr, nullptr},
    {"Sucursal Actual", "SL1", "Sucursal", "pSucursal", 0, nullptr, nullptr, nullptr},
    {"Nombre Sucursal", "SL3", "NombreSucursal", "Linea1Compania", 0, nullptr, nullptr, nullptr},
    {"Desde", "D", "Desde", "pDesde", 100, "@BM", nullptr, nullptr},
    {"Hasta", "D", "Hasta", "pHasta", 100, "@T", nullptr, nullptr},
    {"Cliente", "LK*", "Cliente", "pCliente", 150, nullptr, "Clientes", "ClienteNombre"},
    {"Suplidor", "LK*", "Suplidor", "pSuplidor", 150, nullptr, "Suplidores", "SuplidorNombre"},
    {"Fabricante", "LK*", "Fabricante", "pFabricante", 150, nullptr, "Fabricantes", "FabricanteNombre"},
};

// The set is made without a parent because the dialog does not exist yet when this runs; the
// constructor that receives it takes ownership.
ConjuntoDatos *conjuntoDeReporte(TDM &tdm) {
    return new ConjuntoDatos(
        &tdm.Velmar(), QStringLiteral("Reportes"),
        {Campo(QStringLiteral("idReporte"), T::Entero, {}, true), Campo(QStringLiteral("Tipo")),
         Campo(QStringLiteral("idPadre"), T::Entero), Campo(QStringLiteral("Grupo")), Campo(QStringLiteral("Nombre")),
         Campo(QStringLiteral("Descripcion")), Campo(QStringLiteral("Modulo")), Campo(QStringLiteral("Reporte")),
         Campo(QStringLiteral("PreviewOptions")), Campo(QStringLiteral("UsarSucursales"), T::Booleano),
         Campo(QStringLiteral("crParametroSucursal")), Campo(QStringLiteral("Impresora"), T::Entero),
         Campo(QStringLiteral("Orden"), T::Entero)});
}

} // namespace

// The base class takes the report's data set by reference, and a base is built before the members
// of its derived class. Creating the set in this delegating step gives the base a live object to
// refer to.
TfmRepDatos::TfmRepDatos(TDM &tdm, QWidget *duenio) : TfmRepDatos(tdm, duenio, conjuntoDeReporte(tdm)) {}

TfmRepDatos::TfmRepDatos(TDM &tdm, QWidget *duenio, ConjuntoDatos *reporte)
    : TfmDatosDlg(tdm, *reporte, duenio), taReporte(reporte), tdm_(tdm) {
    // From here the dialog owns the set and frees it.
    taReporte->setParent(this);
    setObjectName(QStringLiteral("fmRepDatos"));
    Titulo = QStringLiteral("Reporte");
    // "Opciones" stays at hand while the report is edited.
    PrimeraPaginaOculta = 2;
    taReporte->alNuevoRegistro = [this] { taReporteNewRecord(); };
    taReporte->antesDeGrabar = [this] { taReporteBeforePost(); };
    taReporte->errorAlGrabar = [](const QString &m) { Mensajes::error(m); };
    // A parameter still being typed is dropped first, then the posted ones are deleted. The test
    // on nuevo_ matters: for an existing report id_ names its saved rows, and those must survive a
    // cancel.
    taReporte->antesDeCancelar = [this] {
        if (taDetReporte->editando()) taDetReporte->cancelar();
        // The id stays used; the rows posted under a report never saved do not stay behind.
        if (nuevo_)
            tdm_.Velmar().ejecutar(QStringLiteral("DELETE FROM DetReportes WHERE idReporte = :pReporte"),
                                   {{"pReporte", id_}});
    };
    dsDatos = new EnlaceDatos(*taReporte, this);

    taDetReporte = new ConjuntoDatos(
        &tdm.Velmar(), QStringLiteral("DetReportes"),
        {Campo(QStringLiteral("IdDetReporte"), T::Entero, {}, true), Campo(QStringLiteral("idReporte"), T::Entero),
         Campo(QStringLiteral("Titulo")), Campo(QStringLiteral("Tipo")), Campo(QStringLiteral("PorDefecto")),
         Campo(QStringLiteral("Opciones")), Campo(QStringLiteral("Ancho"), T::Entero), Campo(QStringLiteral("Alias")),
         Campo(QStringLiteral("Tabla")), Campo(QStringLiteral("CrValor")),
         Campo(QStringLiteral("Visible"), T::Booleano), Campo(QStringLiteral("LkFirstLast")),
         Campo(QStringLiteral("LkFtCompania"), T::Booleano), Campo(QStringLiteral("LkFtSucursal"), T::Booleano)},
        this);
    // grabarParametro counts on this order: after an insert it goes to the last row to stand on
    // the one just stored.
    taDetReporte->setOrden(QStringLiteral("IdDetReporte"), false);
    taDetReporte->alNuevoRegistro = [this] { taDetReporteNewRecord(); };
    taDetReporte->antesDeGrabar = [this] { taDetReporteBeforePost(); };
    taDetReporte->errorAlGrabar = [](const QString &m) { Mensajes::error(m); };
    taDetReporte->errorAlBorrar = [](const QString &m) { Mensajes::error(m); };
    taDetReporte->alDesplazar = [this] { dsDetReporteDataChange(); };
    // A new type calls for another page at once, without waiting for the row to be posted; changes
    // to other fields leave the page alone.
    connect(taDetReporte, &ConjuntoDatos::campoCambiado, this, [this](const QString &campo) {
        if (campo == QLatin1String("Tipo")) dsDetReporteDataChange();
    });
    auto *dsDet = new EnlaceDatos(*taDetReporte, this);
    // The report is always being edited here: typing into a saved row edits it.
    dsDet->autoEdicion = [] { return true; };

    const auto caja = [](QWidget *padre, const char *nombre, int largo) {
        auto *e = new QLineEdit(padre);
        e->setObjectName(QLatin1String(nombre));
        limitarCaracteres(e, largo);
        return e;
    };
    const auto combo = [](QWidget *padre, const char *nombre) {
        auto *c = new QComboBox(padre);
        c->setObjectName(QLatin1String(nombre));
        return c;
    };

    // "Datos": the report's row.
    auto *datos = new QFormLayout;
    cbTipo = combo(tsDatos, "cbTipo");
    dsDatos->enlazar(
        cbTipo, QStringLiteral("Tipo"),
        lista(this, {{QStringLiteral("R"), QStringLiteral("Reporte")}, {QStringLiteral("G"), QStringLiteral("Grupo")}}),
        0, 1);
    datos->addRow(QStringLiteral("Tipo"), cbTipo);
    edNombre = caja(tsDatos, "edNombre", 30);
    dsDatos->enlazar(edNombre, QStringLiteral("Nombre"));
    datos->addRow(QStringLiteral("Nombre"), edNombre);
    cbGrupo = combo(tsDatos, "cbGrupo");
    dsDatos->enlazar(cbGrupo, QStringLiteral("Grupo"),
                     lista(this, {{QStringLiteral("R"), QStringLiteral("Reporte")},
                                  {QStringLiteral("G"), QStringLiteral("Gerencial")},
                                  {QStringLiteral("F"), QStringLiteral("Grafico")}}),
                     0, 1);
    datos->addRow(QStringLiteral("Grupo:"), cbGrupo);
    edDescripcion = caja(tsDatos, "edDescripcion", 150);
    dsDatos->enlazar(edDescripcion, QStringLiteral("Descripcion"));
    datos->addRow(QStringLiteral("Descripcion"), edDescripcion);
    cbModulo = combo(tsDatos, "cbModulo");
    dsDatos->enlazar(
        cbModulo, QStringLiteral("Modulo"),
        lista(this, iguales({QStringLiteral("Compras"), QStringLiteral("Contabilidad"), QStringLiteral("Cxc"),
                             QStringLiteral("Cxp"), QStringLiteral("Inventario"), QStringLiteral("Ventas")})),
        0, 1);
    datos->addRow(QStringLiteral("Modulo"), cbModulo);
    edReporte = caja(tsDatos, "edReporte", 150);
    dsDatos->enlazar(edReporte, QStringLiteral("Reporte"));
    btReporte = new QToolButton(tsDatos);
    btReporte->setObjectName(QStringLiteral("btReporte"));
    btReporte->setText(QStringLiteral("..."));
    connect(btReporte, &QToolButton::clicked, this, &TfmRepDatos::edReporteButtonClick);
    auto *filaReporte = new QHBoxLayout;
    filaReporte->addWidget(edReporte, 1);
    filaReporte->addWidget(btReporte);
    datos->addRow(QStringLiteral("Reporte"), filaReporte);
    // A form row whose field is a layout gets a label without a buddy, so it is tied to the edit
    // box by hand. The row must already be in the form, or labelForField finds nothing.
    qobject_cast<QLabel *>(datos->labelForField(filaReporte))->setBuddy(edReporte);
    chUsarSucursales = new QCheckBox(QStringLiteral("Usar Sucursales"), tsDatos);
    chUsarSucursales->setObjectName(QStringLiteral("chUsarSucursales"));
    dsDatos->enlazar(chUsarSucursales, QStringLiteral("UsarSucursales"));
    datos->addRow(chUsarSucursales);
    edCrParametroSucursal = caja(tsDatos, "edCrParametroSucursal", 25);
    dsDatos->enlazar(edCrParametroSucursal, QStringLiteral("crParametroSucursal"));
    datos->addRow(QStringLiteral("Parámetro Cr/Para Sucursales :"), edCrParametroSucursal);
    edOrden = new CajaNumero(0, tsDatos);
    edOrden->setObjectName(QStringLiteral("edOrden"));
    edOrden->setTitulo(QStringLiteral("Orden"));
    dsDatos->enlazar(edOrden, QStringLiteral("Orden"));
    datos->addRow(QStringLiteral("Orden:"), edOrden);

    // The parameter rows: the list, the row's common fields and its type page.
    auto *parametros = new QWidget(tsDatos);
    parametros->setObjectName(QStringLiteral("pnParametros"));
    dgParametros = new QTableView(parametros);
    dgParametros->setObjectName(QStringLiteral("dgParametros"));
    // The table shows the data set's own model, so its row numbers are those of actual() and ir().
    dgParametros->setModel(&taDetReporte->modelo());
    dgParametros->setSelectionBehavior(QAbstractItemView::SelectRows);
    dgParametros->setSelectionMode(QAbstractItemView::SingleSelection);
    // Rows are changed through the bound boxes beside the list, never in the cells, so every edit
    // passes through the data set's handlers.
    dgParametros->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dgParametros->verticalHeader()->hide();
    dgParametros->horizontalHeader()->setStretchLastSection(true);
    const int titulo = taDetReporte->indiceCampo(QStringLiteral("Titulo"));
    // Every field is a column of the model; only the title is left visible.
    for (int c = 0; c < int(taDetReporte->campos().size()); ++c)
        dgParametros->setColumnHidden(c, c != titulo);
    connect(dgParametros->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                // A selection that already matches the data set needs no work; this also ends the
                // round trip when the data set moved first.
                if (!i.isValid() || i.row() == taDetReporte->actual()) return;
                // The row being typed goes in before another is shown.
                if (!grabarParametro()) {
                    // The row could not be posted, so the highlight goes back to the one still
                    // being typed. Signals are blocked so that this correction is not taken for
                    // another move by the user.
                    const QSignalBlocker b(dgParametros->selectionModel());
                    dgParametros->setCurrentIndex(dgParametros->model()->index(taDetReporte->actual(), i.column()));
                    return;
                }
                taDetReporte->ir(i.row());
            });
    auto *fila = new QFormLayout;
    edTitulo = caja(parametros, "edTitulo", 20);
    dsDet->enlazar(edTitulo, QStringLiteral("Titulo"));
    fila->addRow(QStringLiteral("Titulo"), edTitulo);
    cbTipoParametro = combo(parametros, "cbTipoParametro");
    std::vector<std::pair<QVariant, QString>> tipos{{QStringLiteral("D"), QStringLiteral("Fecha")},
                                                    {QStringLiteral("S"), QStringLiteral("Caracteres")},
                                                    {QStringLiteral("I"), QStringLiteral("Numero")},
                                                    {QStringLiteral("CB"), QStringLiteral("Check-Box")},
                                                    {QStringLiteral("CO"), QStringLiteral("Combo Box")},
                                                    {QStringLiteral("LK"), QStringLiteral("Look-Up")},
                                                    {QStringLiteral("LKD"), QStringLiteral("Look-Up Default")},
                                                    {QStringLiteral("LK*"), QStringLiteral("Look-Up *")}};
    // Adds the ten types SL0 to SL9, shown as Slot 0 to Slot 9.
    for (int k = 0; k <= 9; ++k)
        tipos.emplace_back(QStringLiteral("SL%1").arg(k), QStringLiteral("Slot %1").arg(k));
    dsDet->enlazar(cbTipoParametro, QStringLiteral("Tipo"), lista(this, tipos), 0, 1);
    fila->addRow(QStringLiteral("Tipo"), cbTipoParametro);
    edAncho = new CajaNumero(0, parametros);
    edAncho->setObjectName(QStringLiteral("edAncho"));
    edAncho->setTitulo(QStringLiteral("Ancho"));
    dsDet->enlazar(edAncho, QStringLiteral("Ancho"));
    fila->addRow(QStringLiteral("Ancho"), edAncho);

    pgTipo = new QStackedWidget(parametros);
    pgTipo->setObjectName(QStringLiteral("pgTipo"));
    // Each call appends one page to the stack, so the order of the calls fixes the page numbers.
    const auto pagina = [this] {
        auto *p = new QWidget(pgTipo);
        pgTipo->addWidget(p);
        return new QFormLayout(p);
    };
    // Several pages bind their own box to the same field of the row; the type decides what that
    // field means. A change to a field's use or length on one page should be checked against the
    // others.
    const auto texto = [&](QFormLayout *f, const QString &etiqueta, const QString &campo, int largo) {
        auto *e = new QLineEdit(f->parentWidget());
        limitarCaracteres(e, largo);
        dsDet->enlazar(e, campo);
        f->addRow(etiqueta, e);
    };
    const auto filtros = [&](QFormLayout *f) {
        auto *compania = new QCheckBox(f->parentWidget());
        auto *sucursal = new QCheckBox(f->parentWidget());
        dsDet->enlazar(compania, QStringLiteral("LkFtCompania"));
        dsDet->enlazar(sucursal, QStringLiteral("LkFtSucursal"));
        auto *dos = new QHBoxLayout;
        dos->addWidget(compania);
        dos->addWidget(sucursal);
        dos->addStretch();
        f->addRow(QStringLiteral("Filtrar Compañía  -  Sucursal"), dos);
        qobject_cast<QLabel *>(f->labelForField(dos))->setBuddy(compania);
    };
    const QString cr = QStringLiteral("CR Formula");
    // The two look-up pages differ only in the captions of the key and display fields.
    const auto busqueda = [&](const QString &clave, const QString &mostrados) {
        // In a look-up, PorDefecto holds the key field and Opciones the fields to show;
        // taDetReporteBeforePost passes them to its check in those roles.
        QFormLayout *f = pagina();
        texto(f, clave, QStringLiteral("PorDefecto"), 30);
        texto(f, mostrados, QStringLiteral("Opciones"), 150);
        texto(f, QStringLiteral("Alias"), QStringLiteral("Alias"), 20);
        texto(f, QStringLiteral("Tabla"), QStringLiteral("Tabla"), 30);
        texto(f, cr, QStringLiteral("CrValor"), 20);
        filtros(f);
        return f;
    };
    // From here to the last page the order has to be that of PaginaDeTipo: LK, LKD, D, I, CB, CO
    // and the rest. A page inserted in between without its enum value would show the wrong boxes
    // for every type after it.
    busqueda(QStringLiteral("Default"), QStringLiteral("Opciones"));
    QFormLayout *lkd = busqueda(QStringLiteral("Campo a Grabar"), QStringLiteral("Campo a Desplegar"));
    auto *primeraUltima = new QComboBox(lkd->parentWidget());
    dsDet->enlazar(primeraUltima, QStringLiteral("LkFirstLast"),
                   lista(this, iguales({QStringLiteral("P"), QStringLiteral("U")})), 0, 1);
    lkd->addRow(QStringLiteral("Default"), primeraUltima);
    QFormLayout *d = pagina();
    auto *clave = new QComboBox(d->parentWidget());
    dsDet->enlazar(clave, QStringLiteral("PorDefecto"),
                   lista(this, iguales({QStringLiteral("@BM"), QStringLiteral("@EM"), QStringLiteral("@T"),
                                        QStringLiteral("@MA")})),
                   0, 1);
    d->addRow(QStringLiteral("Default"), clave);
    texto(d, cr, QStringLiteral("CrValor"), 20);
    // A number has no table of its own, so this page keeps its minimum in Alias and its maximum in
    // Tabla.
    QFormLayout *i = pagina();
    texto(i, QStringLiteral("Default"), QStringLiteral("PorDefecto"), 30);
    texto(i, QStringLiteral("Mínimo"), QStringLiteral("Alias"), 20);
    texto(i, QStringLiteral("Máximo"), QStringLiteral("Tabla"), 30);
    texto(i, cr, QStringLiteral("CrValor"), 20);
    QFormLayout *cb = pagina();
    // "T" or "F" in the default, not a bit of its own.
    auto *verdadero = new QCheckBox(QStringLiteral("True"), cb->parentWidget());
    verdadero->setObjectName(QStringLiteral("chTrue"));
    // Listens to clicked, which setChecked does not emit, so refreshing the box from the data
    // never writes back to the row.
    connect(verdadero, &QCheckBox::clicked, this, [this](bool si) {
        // With no row present and none being added there is nothing to write to, and the click is
        // ignored.
        if (taDetReporte->vacio() && !taDetReporte->editando()) return;
        // This box is not bound through dsDet, whose automatic editing does not cover it, so the
        // row is put into edit mode here.
        if (!taDetReporte->editando()) taDetReporte->editar();
        taDetReporte->setValor(QStringLiteral("PorDefecto"), si ? QStringLiteral("T") : QStringLiteral("F"));
    });
    connect(taDetReporte, &ConjuntoDatos::registroCambiado, verdadero, [this, verdadero] {
        // Anything other than T, a missing default included, shows as unchecked.
        verdadero->setChecked(taDetReporte->valor(QStringLiteral("PorDefecto")).toString() == QLatin1String("T"));
    });
    cb->addRow(verdadero);
    texto(cb, cr, QStringLiteral("CrValor"), 20);
    QFormLayout *co = pagina();
    texto(co, QStringLiteral("Default"), QStringLiteral("PorDefecto"), 30);
    texto(co, QStringLiteral("Opciones"), QStringLiteral("Opciones"), 150);
    texto(co, cr, QStringLiteral("CrValor"), 20);
    QFormLayout *otro = pagina();
    texto(otro, QStringLiteral("Default"), QStringLiteral("PorDefecto"), 30);
    texto(otro, cr, QStringLiteral("CrValor"), 20);

    btAgregar = new QPushButton(QStringLiteral("&Agregar"), parametros);
    btAgregar->setObjectName(QStringLiteral("btAgregar"));
    btBorrar = new QPushButton(QStringLiteral("&Borrar"), parametros);
    btBorrar->setObjectName(QStringLiteral("btBorrar"));
    // Buttons in a dialog are auto-default unless told otherwise, and Enter in a text box could
    // then add or delete a parameter.
    for (QPushButton *b : {btAgregar, btBorrar})
        b->setAutoDefault(false);
    connect(btAgregar, &QPushButton::clicked, this, &TfmRepDatos::btAgregarClick);
    connect(btBorrar, &QPushButton::clicked, this, &TfmRepDatos::btBorrarClick);
    const auto navegador = [&](const char *nombre, const QString &texto, QStyle::StandardPixmap imagen,
                               const std::function<void()> &accion) {
        auto *b = new QToolButton(parametros);
        b->setObjectName(QLatin1String(nombre));
        b->setToolTip(texto);
        b->setIcon(style()->standardIcon(imagen));
        connect(b, &QToolButton::clicked, this, accion);
        return b;
    };
    // The move happens only once the row being typed has been stored; a refusal keeps the user on
    // it.
    btAnterior = navegador("btAnterior", QStringLiteral("Anterior"), QStyle::SP_ArrowUp, [this] {
        if (grabarParametro()) taDetReporte->anterior();
    });
    btSiguiente = navegador("btSiguiente", QStringLiteral("Siguiente"), QStyle::SP_ArrowDown, [this] {
        if (grabarParametro()) taDetReporte->siguiente();
    });
    btGrabarFila =
        navegador("btGrabarFila", QStringLiteral("Grabar"), QStyle::SP_DialogSaveButton, [this] { grabarParametro(); });
    // Cancels the parameter row alone; the report's own edit goes on.
    btCancelarFila = navegador("btCancelarFila", QStringLiteral("Cancelar"), QStyle::SP_DialogCancelButton, [this] {
        if (taDetReporte->editando()) taDetReporte->cancelar();
    });
    btInsertar = new QToolButton(parametros);
    btInsertar->setObjectName(QStringLiteral("btInsertar"));
    btInsertar->setText(QStringLiteral("Insertar Automaticamente"));
    btInsertar->setPopupMode(QToolButton::InstantPopup);
    pmInsertar = new QMenu(btInsertar);
    // The tag is captured by value, so each entry keeps its own number after the loop has moved
    // on.
    for (int tag = 0; tag < int(std::size(filasListas)); ++tag)
        pmInsertar->addAction(QString::fromUtf8(filasListas[tag].menu), this, [this, tag] { Fabricante1Click(tag); })
            ->setData(tag);
    btInsertar->setMenu(pmInsertar);

    auto *derecha = new QVBoxLayout;
    derecha->addLayout(fila);
    derecha->addWidget(pgTipo);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(dgParametros, 1);
    arriba->addLayout(derecha, 2);
    auto *botones = new QHBoxLayout;
    for (QWidget *w : std::initializer_list<QWidget *>{btAgregar, btBorrar, btAnterior, btSiguiente, btGrabarFila,
                                                       btCancelarFila, btInsertar})
        botones->addWidget(w);
    botones->addStretch();
    auto *cajaParametros = new QVBoxLayout(parametros);
    cajaParametros->setContentsMargins(0, 0, 0, 0);
    cajaParametros->addLayout(arriba, 1);
    cajaParametros->addLayout(botones);
    auto *hoja = new QVBoxLayout(tsDatos);
    hoja->addLayout(datos);
    hoja->addWidget(parametros, 1);

    // "Opciones": the printer and the viewer's flags.
    auto *opciones = new QWidget;
    auto *impresion = new QGroupBox(QStringLiteral("Impresión"), opciones);
    auto *fImpresion = new QFormLayout(impresion);
    cbImpresora = combo(impresion, "cbImpresora");
    std::vector<std::pair<QVariant, QString>> impresoras{{0, QStringLiteral("Default")}};
    for (int k = 1; k <= 5; ++k)
        impresoras.emplace_back(k, QStringLiteral("Printer %1").arg(k));
    dsDatos->enlazar(cbImpresora, QStringLiteral("Impresora"), lista(this, impresoras), 0, 1);
    fImpresion->addRow(QStringLiteral("Impresora:"), cbImpresora);
    auto *preview = new QGroupBox(QStringLiteral("Ventana de Preview"), opciones);
    auto *fPreview = new QVBoxLayout(preview);
    const char *banderas[] = {"Examinar (Drill-Down)", "Group-Tree", "Buscar", "Cerrar", "Cancelar"};
    // The position of a box is the position of its flag in PreviewOptions, so reordering the
    // captions would change the meaning of reports already saved.
    for (int k = 0; k < 5; ++k) {
        chPreview[k] = new QCheckBox(QString::fromUtf8(banderas[k]), preview);
        fPreview->addWidget(chPreview[k], 0, Qt::AlignLeft);
        connect(chPreview[k], &QCheckBox::clicked, this, [this] {
            // Outside an edit the click is undone by showing the stored flags again.
            if (!taReporte->editando()) return mostrarPreview();
            // The whole text is rebuilt from the five boxes at each click: with only Buscar
            // cleared it becomes 11011.
            QString banderas;
            for (QCheckBox *c : chPreview)
                banderas += c->isChecked() ? u'1' : u'0';
            taReporte->setValor(QStringLiteral("PreviewOptions"), banderas);
        });
    }
    connect(taReporte, &ConjuntoDatos::registroCambiado, this, &TfmRepDatos::mostrarPreview);
    auto *cajaOpciones = new QVBoxLayout(opciones);
    cajaOpciones->addWidget(impresion);
    cajaOpciones->addWidget(preview);
    cajaOpciones->addStretch();
    pcDatos->addTab(opciones, QStringLiteral("Opciones"));
    pcOpciones = pcDatos;
    resize(720, 620);
}

// The group and the new-report mark are set first because the handlers read them: grupo_ when the
// row is created, nuevo_ if it is cancelled. The filter on id -1 opens the set without reading
// saved reports. The second filter must come after agregar, since id_ gets its value in
// taReporteNewRecord.
int TfmRepDatos::NuevoReporte(const QString &Grupo) {
    grupo_ = Grupo.toInt();
    nuevo_ = true;
    taReporte->setFiltro(QStringLiteral("idReporte = :pReporte"), {{"pReporte", -1}});
    taReporte->abrir();
    taReporte->agregar();
    taReporte->setFiltro(QStringLiteral("idReporte = :pReporte"), {{"pReporte", id_}});
    return Agregar();
}

// Returns Rejected without showing the dialog when the report no longer exists. The parameters are
// loaded before Modificar, so the list is filled when the dialog appears.
int TfmRepDatos::EditarReporte(const QString &IdReporte) {
    nuevo_ = false;
    id_ = IdReporte.toInt();
    taReporte->setFiltro(QStringLiteral("idReporte = :pReporte"), {{"pReporte", id_}});
    taReporte->abrir();
    if (taReporte->vacio()) return int(QDialog::Rejected);
    abrirParametros();
    return Modificar();
}

// Fills a new report with its defaults. The id comes first, since the report row, its parameters
// and the clean-up on cancel all depend on it.
void TfmRepDatos::taReporteNewRecord() {
    db::Conexion &cx = tdm_.Velmar();
    // Taken and kept at once: a cancelled report still uses its id up.
    id_ = db::Contadores(cx).proximoIdReporte();
    taReporte->setValor(QStringLiteral("idReporte"), id_);
    taReporte->setValor(QStringLiteral("idPadre"), grupo_);
    // The new report starts in the module of the group it is added under; the user can still
    // change it.
    taReporte->setValor(
        QStringLiteral("Modulo"),
        cx.valor(QStringLiteral("SELECT Modulo FROM Reportes WHERE idReporte = :pGrupo"), {{"pGrupo", grupo_}}));
    taReporte->setValor(QStringLiteral("Tipo"), QStringLiteral("R"));
    taReporte->setValor(QStringLiteral("Grupo"), QStringLiteral("R"));
    taReporte->setValor(QStringLiteral("PreviewOptions"), QStringLiteral("11111"));
    taReporte->setValor(QStringLiteral("UsarSucursales"), false);
    taReporte->setValor(QStringLiteral("Orden"), 0);
    // Nothing is stored under the new id yet, so this empties the list of a previously opened
    // report.
    abrirParametros();
}

// Throwing Abortar stops the post, after the user has been told why. A group needs a name and a
// module, but only type R needs a report file.
void TfmRepDatos::taReporteBeforePost() {
    const auto vacio = [this](const char *campo) {
        // Trimmed first, so a field of blanks counts as missing.
        return taReporte->valor(QLatin1String(campo)).toString().trimmed().isEmpty();
    };
    const auto rechazar = [](const char *texto) {
        Mensajes::informacion(QString::fromUtf8(texto));
        throw ConjuntoDatos::Abortar{};
    };
    if (vacio("Nombre")) rechazar("Debe especificar un nombre");
    if (vacio("Modulo")) rechazar("Debe especificar un módulo");
    if (taReporte->valor(QStringLiteral("Tipo")).toString() == QLatin1String("R") && vacio("Reporte"))
        rechazar("Debe especificar un reporte");
    // The pending parameter goes last, after the report's own checks, so a missing name does not
    // store it. If it is refused, the report is not saved either.
    if (!grabarParametro()) throw ConjuntoDatos::Abortar{};
}

// Loads the parameters that belong to id_, which must be set beforehand. The set is closed before
// its filter changes, and the final call puts the page and highlight right even when the list
// comes back empty.
void TfmRepDatos::abrirParametros() {
    taDetReporte->cerrar();
    taDetReporte->setFiltro(QStringLiteral("idReporte = :pReporte"), {{"pReporte", id_}});
    taDetReporte->abrir();
    dsDetReporteDataChange();
}

// Ties the row to the report by id_, which works even while the report itself is unsaved. Type S
// gives a plain text parameter on the general page, and the look-up settings get a value in case
// the type is changed later.
void TfmRepDatos::taDetReporteNewRecord() {
    taDetReporte->setValor(QStringLiteral("idReporte"), id_);
    taDetReporte->setValor(QStringLiteral("Visible"), true);
    taDetReporte->setValor(QStringLiteral("Tipo"), QStringLiteral("S"));
    taDetReporte->setValor(QStringLiteral("LkFirstLast"), QStringLiteral("P"));
    taDetReporte->setValor(QStringLiteral("LkFtCompania"), false);
    taDetReporte->setValor(QStringLiteral("LkFtSucursal"), false);
}

// Runs before each parameter is posted. Types other than the LK family pass without a check, and a
// refusal shows its reason and makes grabarParametro return false.
void TfmRepDatos::taDetReporteBeforePost() {
    const auto valor = [this](const char *campo) { return taDetReporte->valor(QLatin1String(campo)).toString(); };
    // A look-up's table and fields become names in its query: only the schema's are taken.
    if (!valor("Tipo").startsWith(QLatin1String("LK"))) return;
    const QString falla = TfmRepParam::FallaDeBusqueda(tdm_.Velmar(), valor("Titulo"), valor("Tabla"),
                                                       valor("PorDefecto"), valor("Opciones"));
    if (falla.isEmpty()) return;
    Mensajes::advertencia(falla);
    throw ConjuntoDatos::Abortar{};
}

// True means that no row is left pending, either because none was being edited or because it has
// been stored. On false the caller must not move, add or save, or the typed text would be lost.
bool TfmRepDatos::grabarParametro() {
    if (!taDetReporte->editando()) return true;
    // Read before posting, because the state no longer tells an insert from an edit afterwards.
    const bool insertado = taDetReporte->estado() == ConjuntoDatos::Estado::Insercion;
    if (!taDetReporte->grabar()) return false;
    if (insertado) {
        // Read again so the new row shows its identity, and stand on it.
        taDetReporte->cerrar();
        taDetReporte->abrir();
        taDetReporte->ultimo();
    }
    return true;
}

// Runs after a move, a reload or a change of type, and sets the page and the highlighted row from
// the data set.
void TfmRepDatos::dsDetReporteDataChange() {
    pgTipo->setCurrentIndex(paginaDe(taDetReporte->valor(QStringLiteral("Tipo")).toString()));
    // The page is usable when there is a row to edit or one being added; with an empty list it is
    // disabled.
    pgTipo->setEnabled(taDetReporte->editando() || !taDetReporte->vacio());
    if (taDetReporte->actual() >= 0 && dgParametros->currentIndex().row() != taDetReporte->actual()) {
        // Blocked because this selection follows the data set; let through, it would reach the
        // handler that posts the current row and moves.
        const QSignalBlocker b(dgParametros->selectionModel());
        dgParametros->setCurrentIndex(
            dgParametros->model()->index(taDetReporte->actual(), taDetReporte->indiceCampo(QStringLiteral("Titulo"))));
    }
}

// A flag counts as off only when its character is 0, and a position past the end of the text
// counts as on: 110 clears the third box and leaves the last two checked.
void TfmRepDatos::mostrarPreview() {
    const QString banderas = taReporte->valor(QStringLiteral("PreviewOptions")).toString();
    for (int k = 0; k < 5; ++k)
        chPreview[k]->setChecked(banderas.mid(k, 1) != QLatin1String("0"));
}

// Choosing no file leaves the row as it was. Otherwise the row is put into edit mode first, since
// the path is set by code and not typed into the bound box.
void TfmRepDatos::edReporteButtonClick() {
    const QString archivo =
        archivoParaAbrir(this, QStringLiteral("Reportes de Velmar (*.vrep);;Crystal Report Files (*.RPT *.rpt)"));
    if (archivo.isEmpty()) return;
    if (!taReporte->editando()) taReporte->editar();
    // The path is cut to 150 characters, the same limit set on edReporte, because a value set here
    // does not pass through that box's limit.
    taReporte->setValor(QStringLiteral("Reporte"), db::primerosCaracteres(QDir::toNativeSeparators(archivo), 150));
}

// Stores the row being typed before starting another; if it is refused, no new row is begun.
void TfmRepDatos::btAgregarClick() {
    if (!grabarParametro()) return;
    taDetReporte->agregar();
    edTitulo->setFocus();
}

// A row still being inserted is not in the table yet, so cancelling it is enough. This is tested
// before vacio, so that the first row of an empty list can be dropped too. For a saved row, any
// edit in progress is cancelled before the delete.
void TfmRepDatos::btBorrarClick() {
    if (taDetReporte->estado() == ConjuntoDatos::Estado::Insercion) return taDetReporte->cancelar();
    if (taDetReporte->vacio()) return;
    if (taDetReporte->editando()) taDetReporte->cancelar();
    taDetReporte->borrar();
}

// Serves every entry of the menu, not only the manufacturer: the tag selects the row of
// filasListas. A tag out of range or a pending row that cannot be stored ends it before anything
// is added.
void TfmRepDatos::Fabricante1Click(int tag) {
    if (tag < 0 || tag >= int(std::size(filasListas)) || !grabarParametro()) return;
    const FilaLista &f = filasListas[tag];
    taDetReporte->agregar();
    // Replaces the type S that taDetReporteNewRecord has just given the row.
    taDetReporte->setValor(QStringLiteral("Tipo"), QLatin1String(f.tipo));
    taDetReporte->setValor(QStringLiteral("Titulo"), QLatin1String(f.titulo));
    taDetReporte->setValor(QStringLiteral("CrValor"), QLatin1String(f.crValor));
    // A width of 0 in the table means none is given, and the field is left alone.
    if (f.ancho) taDetReporte->setValor(QStringLiteral("Ancho"), f.ancho);
    if (f.porDefecto) taDetReporte->setValor(QStringLiteral("PorDefecto"), QLatin1String(f.porDefecto));
    // A look-up uses the name column both as key and as display: the Cliente entry stores
    // ClienteNombre in PorDefecto and in Opciones. It is filtered by company but not by branch.
    if (f.tabla) {
        taDetReporte->setValor(QStringLiteral("PorDefecto"), QLatin1String(f.nombre));
        taDetReporte->setValor(QStringLiteral("Opciones"), QLatin1String(f.nombre));
        taDetReporte->setValor(QStringLiteral("Alias"), QStringLiteral("CnwDatos"));
        taDetReporte->setValor(QStringLiteral("Tabla"), QLatin1String(f.tabla));
        taDetReporte->setValor(QStringLiteral("LkFtCompania"), true);
        taDetReporte->setValor(QStringLiteral("LkFtSucursal"), false);
    }
    // Posted at once through the usual path, so a look-up from the menu gets the same check as one
    // typed by hand, and the list is read again to show it.
    grabarParametro();
}

} // namespace velmar
