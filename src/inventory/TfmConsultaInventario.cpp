/*
 * Pages through the stock of the products, collects chosen ones in a basket for the sales windows,
 * and lists and sums the movements of one product between two dates. Stock queries pass through
 * abrir, which keeps the condition, parameters and order so that a refresh or the delayed count
 * can reuse them. The first visible grid column decides what a search filters on and whether typed
 * text can be located. Sales windows reach the customer and basket through a shared Seleccion,
 * which the destructor cuts off from the window.
 */
#include "TfmConsultaInventario.h"

#include "BusquedaProductos.h"
#include "CodigoDeContacto.h"
#include "Derechos.h"
#include "Dialogos.h"
#include "EntregasEntreVentanas.h"
#include "Formato.h"
#include "Mensajes.h"
#include "PiezasDeVentana.h"
#include "ServicioDinero.h"
#include "TDM.h"
#include "TfmDlgBuscarCliente.h"
#include "TfmDlgBuscarProducto.h"
#include "TfmDlgFactores.h"
#include "TfmDlgProcesando.h"
#include "TfmDlgTrans.h"
#include "TfmMain.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTreeView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

namespace velmar {

namespace {

const QString montos = QStringLiteral("#,##0.00");
const QString enteros = QStringLiteral("#,##0");

// The footer's count of the opening numbered `numero`, run once the page is shown.
struct EventoCuenta : QEvent {
    // customEvent recognises the count by this number, so another custom event sent to this window
    // needs a different one.
    static constexpr Type Tipo = Type(QEvent::User + 1);
    explicit EventoCuenta(int n) : QEvent(Tipo), numero(n) {}
    // The value of cuenta_ when the event was posted; customEvent drops the event if a later
    // opening has raised it since.
    int numero;
};

} // namespace

// Columns as placed by default; the memo and flag columns stay hidden.
std::vector<ColumnaLista> columnasExistencia(const QString &cantidades) {
    // The names are those that selectExistencia gives its columns, in the same order. The captions
    // are keys as well: columna, columnaDeFiltro and localiza compare them letter by letter, so a
    // changed caption must be changed there too.
    return {{QStringLiteral("IdProducto"), QStringLiteral("Producto")},
            {QStringLiteral("NombreDeVenta"), QStringLiteral("Nombre de venta")},
            {QStringLiteral("Ubicacion"), QStringLiteral("Ubicación")},
            {QStringLiteral("TrasOrden"), QStringLiteral("TrasOrden"), cantidades},
            {QStringLiteral("Existencia"), QStringLiteral("Existencia"), cantidades},
            {QStringLiteral("FOB"), QStringLiteral("FOB"), montos},
            {QStringLiteral("CostoPromedio"), QStringLiteral("Costo"), montos},
            {QStringLiteral("IdMonedaDeCompra"), QStringLiteral("Moneda de Compra")},
            {QStringLiteral("Precio"), QStringLiteral("Precio"), montos},
            {QStringLiteral("IdMoneda"), QStringLiteral("Moneda de Precio")},
            {QStringLiteral("PrecioMinimo"), QStringLiteral("Mínimo"), montos},
            {QStringLiteral("ConImpuesto"), QStringLiteral("Itbis")},
            {QStringLiteral("IdAlmacen"), QStringLiteral("Almacén")},
            {QStringLiteral("UPCCode"), QStringLiteral("UPC Code")},
            {QStringLiteral("ProductoClaseNombre"), QStringLiteral("Clase")},
            {QStringLiteral("ProductoCategoriaNombre"), QStringLiteral("Categoría")},
            {QStringLiteral("NombreDeCompra"), QStringLiteral("Nombre de Compra")},
            {QStringLiteral("Reserva"), QStringLiteral("Reserva"), cantidades},
            {QStringLiteral("AgregadoPor"), QStringLiteral("AgregadoPor")},
            {QStringLiteral("AgregadoEn"), QStringLiteral("AgregadoEn")},
            {QStringLiteral("ModificadoPor"), QStringLiteral("ModificadoPor")},
            {QStringLiteral("ModificadoEn"), QStringLiteral("ModificadoEn")},
            {QStringLiteral("Descripcion"), {}},
            {QStringLiteral("Peso"), {}},
            {QStringLiteral("PesoUnidad"), {}},
            {QStringLiteral("Volumen"), {}},
            {QStringLiteral("ConFactor"), {}}};
}

namespace {
// The captioned columns stand at indexes 0 to 21 and the five without a caption, Descripcion to
// ConFactor, at 22 to 26; crearExistencia hides from this index on. A new visible column goes
// before Descripcion and raises this number by one.
constexpr int visibles = 22;

// The products themselves, not the product view: of its six joined catalogues the grid shows
// class and category only, read for the rows of a page.
const QString desdeExistencia = QStringLiteral(
    "FROM Productos P JOIN InventarioExistencias IE ON IE.IdCompania = P.IdCompania AND IE.IdProducto = P.IdProducto");
} // namespace

// The condition is pasted after an AND, so it must be a complete expression on P and IE, and its
// parameters are the caller's to bind. conCliente also puts :IdCliente in the text, which abrir
// binds in that case only. The order is not part of the statement: abrir passes it separately.
QString selectExistencia(const db::Dialecto &d, const QString &condicion, bool conCliente) {
    // Without a customer there is no increment to join, row by row, to nothing.
    const QString precio =
        conCliente ? QStringLiteral("P.Precio + COALESCE(P.Precio * FI.Pct / 100, 0)") : QStringLiteral("P.Precio");
    // With a customer the price grows by the percentage of the increment: 200 with a Pct of 10
    // gives 220, rounded by the dialect. A customer without an increment has no row in the left
    // join, COALESCE makes it 0 and the price stays at 200. A product with a null or empty UPC
    // code shows its own code in that column.
    return QStringLiteral(
               "SELECT P.IdProducto, P.NombreDeVenta, P.Ubicacion, IE.TrasOrden, IE.Existencia, P.FOB, "
               "P.CostoPromedio, P.IdMonedaDeCompra, %1 AS Precio, P.IdMoneda, P.PrecioMinimo, P.ConImpuesto, "
               "IE.IdAlmacen, CASE WHEN COALESCE(P.UPCCode, '') = '' THEN P.IdProducto ELSE P.UPCCode END AS UPCCode, "
               "%2, P.NombreDeCompra, IE.Reserva, P.AgregadoPor, "
               "P.AgregadoEn, P.ModificadoPor, P.ModificadoEn, P.Descripcion, P.Peso, P.PesoUnidad, P.Volumen, "
               "P.ConFactor ")
               .arg(d.redondear(precio), busquedaProductos::nombresDeClaseYCategoria()) +
           desdeExistencia +
           (conCliente ? QStringLiteral(" LEFT JOIN vw_FIncFija FI ON FI.IdCompania = P.IdCompania AND FI.IdCliente = "
                                        ":IdCliente")
                       : QString()) +
           QStringLiteral(" WHERE P.IdCompania = :IdCompania AND ") + condicion;
}

// Counts stock rows rather than products: one kept in three warehouses adds 3. It takes the same
// condition as selectExistencia, so that the footer agrees with the list.
QString cuentaExistencia(const QString &condicion) {
    // The conditions read only product columns: the count needs neither the product view's names
    // nor the customer's increment, only the products and their stock rows.
    return QStringLiteral("SELECT COUNT(*) FROM Productos P JOIN InventarioExistencias IE ON IE.IdCompania = "
                          "P.IdCompania AND IE.IdProducto = P.IdProducto WHERE P.IdCompania = :IdCompania AND ") +
           condicion;
}

// Builds the condition and order for a search by the beginning of a column. The column name
// becomes part of the statement, so it has to come from a fixed list such as columnaDeFiltro; the
// typed text goes to condicionPrefijo together with the parameter list.
FiltroExistencia filtroExistencia(const db::Dialecto &d, const QString &columna, const QString &texto) {
    FiltroExistencia f;
    const QString expresion = QStringLiteral("P.") + columna;
    const QString productos = QStringLiteral("Productos");
    const QString prefijo = condicionPrefijo(d, productos, expresion, texto, QStringLiteral("pFiltro"), f.parametros);
    // A text that yields no prefix condition leaves only the active products, which is how an
    // empty search box lists the whole active catalogue.
    f.condicion = (prefijo.isEmpty() ? QString() : prefijo + QStringLiteral(" AND ")) + QStringLiteral("P.Activo = 1");
    // Localizar halves over this folded order, so it must stay first. Product and warehouse after
    // it settle the ties between equal names, which keeps rows from changing places between one
    // page and the next.
    f.orden = d.plegadoDeBusqueda(productos, expresion) + QStringLiteral(", P.IdProducto, IE.IdAlmacen");
    return f;
}

namespace {

// First columns that filter, with the product column they filter on.
QString columnaDeFiltro(const QString &titulo) {
    // Gives an empty text for a caption that does not filter, and the callers take that as the
    // sign to do nothing.
    static const QHash<QString, QString> filtros{{QStringLiteral("Producto"), QStringLiteral("IdProducto")},
                                                 {QStringLiteral("Nombre de Compra"), QStringLiteral("NombreDeCompra")},
                                                 {QStringLiteral("Nombre de venta"), QStringLiteral("NombreDeVenta")},
                                                 {QStringLiteral("UPC Code"), QStringLiteral("UPCCode")}};
    return filtros.value(titulo);
}

bool localiza(const QString &titulo) {
    // The captions Localizar accepts. "UPC Code" is not among them although it filters: typing
    // under it moves no row until the filter runs.
    static const QStringList columnas{"Nombre de venta", "Nombre de Compra", "Producto",   "Almacén", "Costo",
                                      "Precio",          "TrasOrden",        "Existencia", "Clase",   "Categoría"};
    return columnas.contains(titulo);
}

QString numero(const QVariant &v) {
    // A null gives an empty text instead of 0. Twelve significant digits without trailing zeros
    // remain, so 2.50 shows as "2.5".
    if (v.isNull()) return {};
    return QString::number(v.toDouble(), 'g', 12).trimmed();
}

// The button is created without a parent and gets one when its layout is placed in a widget, so
// the layout passed in must end up in the window.
QPushButton *boton(const QString &texto, const char *nombre, QLayout *caja) {
    auto *b = new QPushButton(texto);
    b->setObjectName(QLatin1String(nombre));
    b->setAutoDefault(false);
    caja->addWidget(b);
    return b;
}

} // namespace

// What the sales windows read of the open query: its customer, its basket and its "Limpiar".
class TfmConsultaInventario::Seleccion : public ConsultaInventario {
public:
    explicit Seleccion(TfmConsultaInventario *w) : w_(w) {}
    QString cliente() const override { return w_ ? w_->clienteDeLaCaja() : QString(); }
    // Copies the basket at the moment of the call; later changes in the window do not reach a list
    // already handed out.
    std::vector<ProductoElegido> elegidos() const override {
        std::vector<ProductoElegido> r;
        if (w_)
            for (const FilaCesta &f : w_->cesta_)
                r.push_back({f.IdProducto, double(f.Cantidad), f.Precio});
        return r;
    }
    void limpiar() override {
        if (w_) w_->Limpiar();
    }
    // A plain pointer that the window's destructor sets to null. Whoever still holds the object
    // afterwards gets an empty customer and an empty basket, and limpiar does nothing.
    TfmConsultaInventario *w_;
};

// The order counts: crearExistencia sets qrExistencia as the grid's model and reads its columns,
// so the list is built before it, and the hiding of the costs and leerSeriales need the grid that
// it creates.
TfmConsultaInventario::TfmConsultaInventario(TDM &tdm, QWidget *padre) : QWidget(padre), tdm_(tdm) {
    setObjectName(QStringLiteral("fmConsultaInventario"));
    setWindowTitle(QStringLiteral("Consultas de inventario"));
    setAttribute(Qt::WA_DeleteOnClose);
    pintarFondo(*this, tdm.ColorMantenimientos);
    qrExistencia = new ListaPaginada(tdm.Velmar(), columnasExistencia(tdm.FormatoCantidades()), this);
    paginas = new QTabWidget(this);
    auto *existencia = new QWidget;
    auto *movimiento = new QWidget;
    paginas->addTab(existencia, QStringLiteral("Existencia"));
    paginas->addTab(movimiento, QStringLiteral("Movimiento"));
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(paginas);
    crearExistencia(existencia);
    crearMovimiento(movimiento);

    // The shortcuts answer only while the focus is inside this window, so that other open windows
    // can use the same keys.
    auto atajo = [this](const QKeySequence &teclas, void (TfmConsultaInventario::*accion)()) {
        auto *s = new QShortcut(teclas, this);
        s->setContext(Qt::WidgetWithChildrenShortcut);
        connect(s, &QShortcut::activated, this, accion);
    };
    atajo(QKeySequence(Qt::CTRL | Qt::Key_E), &TfmConsultaInventario::Equivalencias);
    atajo(QKeySequence(Qt::CTRL | Qt::Key_F), &TfmConsultaInventario::FactorDeExistencia);
    atajo(QKeySequence(Qt::Key_F5), &TfmConsultaInventario::Filtrar);
    auto *esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    // Inside a frame it is the frame that must close; closing only this widget would leave an
    // empty frame behind.
    connect(esc, &QShortcut::activated, this, [this] {
        if (QWidget *marco = parentWidget())
            marco->close();
        else
            close();
    });

    // Without the right the cost columns never show.
    if (!tdm.Sesion.PuedeVerCostos)
        for (const char *c : {"FOB", "Costo", "Moneda de Compra"})
            gridExistencia->setColumnHidden(columna(QLatin1String(c)), true);
    // Sets the starting order of the first two columns. The check box emits nothing on creation,
    // so the call is made by hand.
    leerSeriales(false);
    seleccion_ = std::make_shared<Seleccion>(this);
    // The window opened last becomes the one the sales windows read, replacing an earlier one that
    // may still be open. Entregar publishes its own again.
    consultaInventarioAbierta() = seleccion_;
}

TfmConsultaInventario::~TfmConsultaInventario() {
    // Done first, since other holders of the shared object may outlive the window and would
    // otherwise follow a pointer to a destroyed one.
    seleccion_->w_ = nullptr;
    // Cleared only if the published object is still this window's: another query window may have
    // published its own in the meantime.
    if (consultaInventarioAbierta() == seleccion_) consultaInventarioAbierta().reset();
}

// Lays out the stock page from top to bottom: actions, search and customer, grid or tree, count,
// memos and basket. The connections come at the end, once the widgets they join exist.
void TfmConsultaInventario::crearExistencia(QWidget *pagina) {
    auto *caja = new QVBoxLayout(pagina);
    auto *barra = new QHBoxLayout;
    btnRefrescar = boton(QStringLiteral("Refrescar"), "btnRefrescar", barra);
    btnClasificar = boton(QStringLiteral("Clasificar"), "btnClasificar", barra);
    btnCategorizar = boton(QStringLiteral("Categorizar"), "btnCategorizar", barra);
    btnFactor = boton(QStringLiteral("Factor"), "btnFactor", barra);
    btnFiltrar = boton(QStringLiteral("Filtrar"), "btnFiltrar", barra);
    btnEquivalencias = boton(QStringLiteral("Equi."), "btnEquivalencias", barra);
    btnTrasOrden = boton(QStringLiteral("TrasOrden"), "btnTrasOrden", barra);
    btnLimpiarTemporal = boton(QStringLiteral("Limpiar productos en temporal"), "btnLimpiarTemporal", barra);
    barra->addStretch();
    caja->addLayout(barra);

    auto *busca = new QGridLayout;
    auto *lblBuscar = new QLabel(QStringLiteral("Buscar:"));
    txtBuscar = new QLineEdit;
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    txtBuscar->setPlaceholderText(QStringLiteral("Introduzca su filtro y presione [F5]"));
    lblBuscar->setBuddy(txtBuscar);
    QPalette p = txtBuscar->palette();
    p.setColor(QPalette::Base, colorWindows(tdm_.ColorBusca));
    txtBuscar->setPalette(p);
    // eventFilter uses this box to drive the grid: Enter filters and adds, the arrows move the
    // row, and other keys locate the text.
    txtBuscar->installEventFilter(this);
    auto *lblCliente = new QLabel(QStringLiteral("Cliente:"));
    cmbClienteCodigo = new QLineEdit;
    cmbClienteCodigo->setObjectName(QStringLiteral("cmbClienteCodigo"));
    lblCliente->setBuddy(cmbClienteCodigo);
    cmbClienteNombre = new QLineEdit;
    cmbClienteNombre->setObjectName(QStringLiteral("cmbClienteNombre"));
    auto *buscaCodigo = new QPushButton(QStringLiteral("..."));
    buscaCodigo->setObjectName(QStringLiteral("btnBuscarClienteCodigo"));
    auto *buscaNombre = new QPushButton(QStringLiteral("..."));
    buscaNombre->setObjectName(QStringLiteral("btnBuscarClienteNombre"));
    ckLeerSeriales = new QCheckBox(QStringLiteral("Leer multiples seriales"));
    ckLeerSeriales->setObjectName(QStringLiteral("ckLeerSeriales"));
    busca->addWidget(lblBuscar, 0, 0);
    busca->addWidget(txtBuscar, 0, 1, 1, 4);
    busca->addWidget(ckLeerSeriales, 0, 5);
    busca->addWidget(lblCliente, 1, 0);
    busca->addWidget(cmbClienteCodigo, 1, 1);
    busca->addWidget(buscaCodigo, 1, 2);
    busca->addWidget(cmbClienteNombre, 1, 3);
    busca->addWidget(buscaNombre, 1, 4);
    caja->addLayout(busca);

    gridExistencia = new QTableView;
    gridExistencia->setObjectName(QStringLiteral("gridExistencia"));
    gridExistencia->setModel(qrExistencia);
    gridExistencia->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridExistencia->setSelectionMode(QAbstractItemView::SingleSelection);
    gridExistencia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridExistencia->horizontalHeader()->setSectionsMovable(true);
    // These columns are hidden but still read: filaCambiada takes the memos from them and
    // Adicionar the ConFactor flag.
    for (int c = visibles; c < qrExistencia->columnCount(); ++c)
        gridExistencia->setColumnHidden(c, true);
    arbolExistencia = new QTreeView;
    arbolExistencia->setObjectName(QStringLiteral("arbolExistencia"));
    grupos_ = new QStandardItemModel(this);
    arbolExistencia->setModel(grupos_);
    // The grid and the tree share this place in the layout, and agrupar shows one of them at a
    // time.
    arbolExistencia->hide();
    caja->addWidget(gridExistencia, 3);
    caja->addWidget(arbolExistencia, 3);
    lblProductos = new QLabel;
    lblProductos->setObjectName(QStringLiteral("lblProductos"));
    caja->addWidget(lblProductos);
    auto *memos = new QHBoxLayout;
    txtDescripcion = new QPlainTextEdit;
    txtDescripcion->setObjectName(QStringLiteral("txtDescripcion"));
    txtPeso = new QPlainTextEdit;
    txtPeso->setObjectName(QStringLiteral("txtPeso"));
    for (QPlainTextEdit *m : {txtDescripcion, txtPeso}) {
        m->setReadOnly(true);
        m->setMaximumHeight(50);
        memos->addWidget(m);
    }
    caja->addLayout(memos);

    auto *cesta = new QHBoxLayout;
    btnAdicionar = boton(QStringLiteral("Adicionar"), "btnAdicionar", cesta);
    btnRemover = boton(QStringLiteral("Remover"), "btnRemover", cesta);
    btnGrabar = boton(QStringLiteral("Grabar"), "btnGrabar", cesta);
    btnLimpiar = boton(QStringLiteral("Limpiar"), "btnLimpiar", cesta);
    btnCotizar = boton(QStringLiteral("Cotizar"), "btnCotizar", cesta);
    btnFacturar = boton(QStringLiteral("Fact."), "btnFacturar", cesta);
    btnPuntoDeVenta = boton(QStringLiteral("P.Vta."), "btnPuntoDeVenta", cesta);
    btnFactorCesta = boton(QStringLiteral("Factor"), "btnFactorCesta", cesta);
    txtCantidad = new CajaGiro;
    txtCantidad->setObjectName(QStringLiteral("txtCantidad"));
    txtCantidad->setTitulo(QStringLiteral("Cantidad"));
    txtCantidad->setRange(1, 999999);
    cesta->addWidget(txtCantidad);
    cesta->addStretch();
    caja->addLayout(cesta);
    gridBuscar2 = new QTableWidget(0, 6);
    gridBuscar2->setObjectName(QStringLiteral("gridBuscar2"));
    gridBuscar2->setHorizontalHeaderLabels({QStringLiteral("Producto"), QStringLiteral("Nombre"),
                                            QStringLiteral("Cantidad"), QStringLiteral("Precio"),
                                            QStringLiteral("Factor"), QStringLiteral("Factor Asignado")});
    gridBuscar2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridBuscar2->setSelectionBehavior(QAbstractItemView::SelectRows);
    caja->addWidget(gridBuscar2, 1);

    connect(btnRefrescar, &QPushButton::clicked, this, &TfmConsultaInventario::Refrescar);
    connect(btnClasificar, &QPushButton::clicked, this, &TfmConsultaInventario::Clasificar);
    connect(btnCategorizar, &QPushButton::clicked, this, &TfmConsultaInventario::Categorizar);
    connect(btnFactor, &QPushButton::clicked, this, &TfmConsultaInventario::FactorDeExistencia);
    connect(btnFiltrar, &QPushButton::clicked, this, &TfmConsultaInventario::Filtrar);
    connect(btnEquivalencias, &QPushButton::clicked, this, &TfmConsultaInventario::Equivalencias);
    connect(btnTrasOrden, &QPushButton::clicked, this, &TfmConsultaInventario::TrasOrden);
    connect(btnLimpiarTemporal, &QPushButton::clicked, this, &TfmConsultaInventario::Limpiar);
    connect(btnAdicionar, &QPushButton::clicked, this, &TfmConsultaInventario::Adicionar);
    connect(btnRemover, &QPushButton::clicked, this, &TfmConsultaInventario::Remover);
    connect(btnLimpiar, &QPushButton::clicked, this, &TfmConsultaInventario::Limpiar);
    connect(btnFactorCesta, &QPushButton::clicked, this, &TfmConsultaInventario::FactorDeCesta);
    connect(btnCotizar, &QPushButton::clicked, this, [this] { Entregar(QStringLiteral("acVentCotizacion")); });
    connect(btnFacturar, &QPushButton::clicked, this, [this] { Entregar(QStringLiteral("acVentFacturacion")); });
    connect(btnPuntoDeVenta, &QPushButton::clicked, this, [this] { Entregar(QStringLiteral("acVentPuntoDeVenta")); });
    connect(buscaCodigo, &QPushButton::clicked, this, [this] { buscarCliente(0); });
    connect(buscaNombre, &QPushButton::clicked, this, [this] { buscarCliente(1); });
    connect(ckLeerSeriales, &QCheckBox::toggled, this, &TfmConsultaInventario::leerSeriales);
    connect(gridExistencia, &QTableView::doubleClicked, this, &TfmConsultaInventario::Adicionar);
    // A view gets a new selection model with setModel, so this connection must come after it. Made
    // earlier, it would listen to a selection model no longer in use and the memos would stop
    // following the row.
    connect(gridExistencia->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TfmConsultaInventario::filaCambiada);
}

void TfmConsultaInventario::crearMovimiento(QWidget *pagina) {
    const QString cantidades = tdm_.FormatoCantidades();
    // The names match the columns read by RefrescarMovimientos, which also takes the captions of
    // the footer's sums from here: a new caption changes both the grid and the footer.
    qrMovimientos = new ListaPaginada(
        tdm_.Velmar(),
        {{QStringLiteral("IdProducto"), QStringLiteral("Producto")},
         {QStringLiteral("IdProductoUnidad"), QStringLiteral("Unidad")},
         {QStringLiteral("Fecha"), QStringLiteral("Fecha")},
         {QStringLiteral("AjusteDeEntradas"), QStringLiteral("Ajustes Entrada"), cantidades},
         {QStringLiteral("AjusteDeSalidas"), QStringLiteral("Ajustes Salida"), cantidades},
         {QStringLiteral("DevolucionesCompras"), QStringLiteral("Dev. Compras"), cantidades},
         {QStringLiteral("Compras"), QStringLiteral("Compras Brutas"), cantidades},
         {QStringLiteral("ComprasNetas"), QStringLiteral("Compras Netas"), cantidades},
         {QStringLiteral("DevolucionesVendibles"), QStringLiteral("Dev. Vtas. Vendibles"), cantidades},
         {QStringLiteral("DevolucionesInvendibles"), QStringLiteral("Dev. Vtas. Invendibles"), cantidades},
         {QStringLiteral("Ofertas"), QStringLiteral("Ofertas"), cantidades},
         {QStringLiteral("VentasBrutas"), QStringLiteral("Ventas Brutas"), cantidades},
         {QStringLiteral("VentasNetas"), QStringLiteral("Ventas Netas"), cantidades}},
        this);
    auto *caja = new QVBoxLayout(pagina);
    auto *barra = new QGridLayout;
    btnRefrescarMov = new QPushButton(QStringLiteral("Refrescar"));
    btnRefrescarMov->setObjectName(QStringLiteral("btnRefrescarMov"));
    txtProductoCodigo = new QLineEdit;
    txtProductoCodigo->setObjectName(QStringLiteral("txtProductoCodigo"));
    txtProductoNombre = new QLineEdit;
    txtProductoNombre->setObjectName(QStringLiteral("txtProductoNombre"));
    auto *buscaCodigo = new QPushButton(QStringLiteral("..."));
    auto *buscaNombre = new QPushButton(QStringLiteral("..."));
    dxDesde = new QDateEdit;
    dxDesde->setObjectName(QStringLiteral("dxDesde"));
    dxHasta = new QDateEdit;
    dxHasta->setObjectName(QStringLiteral("dxHasta"));
    for (QDateEdit *f : {dxDesde, dxHasta}) {
        f->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        f->setCalendarPopup(true);
    }
    auto *lblDesde = new QLabel(QStringLiteral("Desde:"));
    lblDesde->setBuddy(dxDesde);
    auto *lblHasta = new QLabel(QStringLiteral("Hasta:"));
    lblHasta->setBuddy(dxHasta);
    barra->addWidget(btnRefrescarMov, 0, 0);
    barra->addWidget(txtProductoCodigo, 0, 1);
    barra->addWidget(buscaCodigo, 0, 2);
    barra->addWidget(txtProductoNombre, 0, 3);
    barra->addWidget(buscaNombre, 0, 4);
    barra->addWidget(lblDesde, 1, 0);
    barra->addWidget(dxDesde, 1, 1);
    barra->addWidget(lblHasta, 1, 2);
    barra->addWidget(dxHasta, 1, 3);
    caja->addLayout(barra);
    auto *detalle = new QHBoxLayout;
    btnEntradas = boton(QStringLiteral("Entradas"), "btnEntradas", detalle);
    btnSalidas = boton(QStringLiteral("Salidas"), "btnSalidas", detalle);
    btnCompras = boton(QStringLiteral("Compras"), "btnCompras", detalle);
    btnDevVend = boton(QStringLiteral("Dev. Vend."), "btnDevVend", detalle);
    btnDevInve = boton(QStringLiteral("Dev. Inve."), "btnDevInve", detalle);
    btnVentas = boton(QStringLiteral("Ventas"), "btnVentas", detalle);
    detalle->addStretch();
    caja->addLayout(detalle);
    gridMovimiento = new QTableView;
    gridMovimiento->setObjectName(QStringLiteral("gridMovimiento"));
    gridMovimiento->setModel(qrMovimientos);
    gridMovimiento->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridMovimiento->setSelectionMode(QAbstractItemView::SingleSelection);
    gridMovimiento->setEditTriggers(QAbstractItemView::NoEditTriggers);
    caja->addWidget(gridMovimiento, 1);
    lblSumas = new QLabel;
    lblSumas->setObjectName(QStringLiteral("lblSumas"));
    caja->addWidget(lblSumas);

    connect(btnRefrescarMov, &QPushButton::clicked, this, &TfmConsultaInventario::RefrescarMovimientos);
    // Runs when Enter is pressed in the box as well as when the box loses the focus.
    connect(txtProductoCodigo, &QLineEdit::editingFinished, this, &TfmConsultaInventario::ProductoDeMovimiento);
    // Shared by both search buttons: mode 0 starts from the code and mode 1 from the name. An
    // empty IdProducto means nothing was chosen, and the page stays as it is. The lambda is copied
    // into each connection because this local one ends with the method.
    auto buscar = [this](int modo, QLineEdit *caja) {
        TfmDlgBuscarProducto d(tdm_, this);
        d.Buscar(modo, caja->text(), true, {}, true, QStringLiteral("V"), {});
        if (d.IdProducto.isEmpty()) return;
        txtProductoCodigo->setText(d.IdProducto);
        ProductoDeMovimiento();
    };
    connect(buscaCodigo, &QPushButton::clicked, this, [buscar, this] { buscar(0, txtProductoCodigo); });
    connect(buscaNombre, &QPushButton::clicked, this, [buscar, this] { buscar(1, txtProductoNombre); });
    // Each pair goes unchanged to Detalle. Only the sales button has a second number other than
    // -1.
    const std::pair<QPushButton *, std::pair<int, int>> tipos[] = {{btnEntradas, {17, -1}}, {btnSalidas, {18, -1}},
                                                                   {btnCompras, {9, -1}},   {btnDevVend, {19, -1}},
                                                                   {btnDevInve, {20, -1}},  {btnVentas, {4, 27}}};
    for (const auto &t : tipos) {
        // Copied into locals so that the lambda holds the values themselves; the array is gone by
        // the time a button is clicked.
        const int a = t.second.first, b = t.second.second;
        connect(t.first, &QPushButton::clicked, this, [this, a, b] { Detalle(a, b); });
    }
}

// The first filling waits until the window is shown, and activada_ makes it happen once. Hiding
// and showing the window again therefore keeps the dates, the search and the rows the user left.
void TfmConsultaInventario::showEvent(QShowEvent *evento) {
    QWidget::showEvent(evento);
    if (activada_) return;
    activada_ = true;
    const QDate hoy = tdm_.FechaServidor();
    dxDesde->setDate(QDate(hoy.year(), hoy.month(), 1));
    dxHasta->setDate(hoy);
    txtBuscar->setFocus();
    if (tdm_.Sesion.VerProductosEnArbol) {
        // The two calls add up: grouping starts at 0, Clasificar takes it to 1 and Categorizar
        // from there to 2, class and category. The filling below groups its rows again at that
        // level.
        Clasificar();
        Categorizar();
        arbolExistencia->expandAll();
    }
    // With this session setting the grid stays empty until the user filters, which spares the
    // first query over the catalogue.
    if (!tdm_.Sesion.ConsultaInvNoLlenarGrid) Filtrar();
}

// Gives the model's index of a caption, which does not change when the user drags the columns
// about. The comparison is exact, and -1 means that no column has that caption.
int TfmConsultaInventario::columna(const QString &titulo) const {
    for (int c = 0; c < qrExistencia->columnCount(); ++c)
        if (qrExistencia->headerData(c, Qt::Horizontal).toString() == titulo) return c;
    return -1;
}

// Walks the header in the order seen on screen, so dragging a column to the front changes what
// Filtrar, Equivalencias and Localizar work on. Hidden columns are passed over; with none visible
// the result is empty.
QString TfmConsultaInventario::PrimeraColumna() const {
    const QHeaderView *h = gridExistencia->horizontalHeader();
    for (int v = 0; v < h->count(); ++v) {
        const int c = h->logicalIndex(v);
        if (!h->isSectionHidden(c)) return qrExistencia->headerData(c, Qt::Horizontal).toString();
    }
    return {};
}

// Moves a column on screen only; its index in the model stays. The caption must exist, because
// columna's -1 is not checked here.
void TfmConsultaInventario::ponerPrimera(const QString &titulo) {
    QHeaderView *h = gridExistencia->horizontalHeader();
    h->moveSection(h->visualIndex(columna(titulo)), 0);
}

void TfmConsultaInventario::leerSeriales(bool leer) {
    QHeaderView *h = gridExistencia->horizontalHeader();
    // Each call puts its column in front of the one placed before, so they run in reverse. Here
    // Producto ends first and Nombre de venta second, and in the other branch the opposite. The
    // rows are not queried again: they keep their order until the next filter, which is why
    // ordenColumna_ is kept apart from the first column.
    if (leer || tdm_.Sesion.ConsultaInvPorCodigo) {
        ponerPrimera(QStringLiteral("Nombre de venta"));
        ponerPrimera(QStringLiteral("Producto"));
    } else {
        ponerPrimera(QStringLiteral("Producto"));
        ponerPrimera(QStringLiteral("Nombre de venta"));
    }
    h->setSortIndicator(columna(PrimeraColumna()), Qt::AscendingOrder);
}

// The one way to open the stock list. It remembers the query, reads the first page, groups it if
// the tree is in use, makes the first row current and arranges for the footer's count. The
// parameters in `extra` must not include IdCompania or IdCliente, which are added here.
void TfmConsultaInventario::abrir(const QString &condicion, const db::Parametros &extra, const QString &orden) {
    // Refrescar passes these same members as arguments, so each assignment may be from a member to
    // itself. Clearing them before assigning would lose the query to be repeated.
    condicion_ = condicion;
    extra_ = extra;
    orden_ = orden;
    // Read at each opening, so a refresh after changing the customer brings that customer's prices
    // with the same condition.
    const QString cliente = clienteDeLaCaja();
    db::Parametros p{{"IdCompania", tdm_.Sesion.IdCompania}};
    // Bound only with a customer, because otherwise the statement has no :IdCliente.
    if (!cliente.isEmpty()) p.emplace_back("IdCliente", cliente);
    p.insert(p.end(), extra.begin(), extra.end());
    qrExistencia->consultar(selectExistencia(tdm_.Velmar().dialecto(), condicion, !cliente.isEmpty()), p, orden);
    // The tree holds copies of the rows, so a new query has to rebuild it at the current level.
    if (agrupado_) agrupar(agrupado_);
    // A reset leaves no current row, silently: the first one becomes current, or the memos empty.
    if (qrExistencia->filasLeidas() > 0)
        gridExistencia->selectRow(0);
    else
        filaCambiada();
    // Makes a count still waiting from an earlier opening out of date, also when this opening
    // needs no count of its own.
    ++cuenta_;
    // When the first read already brought the whole list, the rows read are the total and the
    // count query is spared.
    if (qrExistencia->completo()) {
        ponerCuenta(qrExistencia->filasLeidas());
        return;
    }
    // Counting every stock row of the whole catalogue takes many times the first page: the page
    // is painted first (the paint request is already queued at this priority) and the footer
    // follows. A newer opening makes this count moot.
    lblProductos->clear();
    QCoreApplication::postEvent(this, new EventoCuenta(cuenta_), Qt::LowEventPriority);
}

void TfmConsultaInventario::customEvent(QEvent *evento) {
    if (evento->type() != EventoCuenta::Tipo) return QWidget::customEvent(evento);
    // The number still matches, so condicion_ and extra_ belong to the opening that asked for this
    // count. After a newer opening they would describe another list, and that one looks after its
    // own footer.
    if (static_cast<EventoCuenta *>(evento)->numero != cuenta_) return;
    // Without IdCliente, even when a customer is chosen: the count statement has no such
    // parameter.
    db::Parametros p{{"IdCompania", tdm_.Sesion.IdCompania}};
    p.insert(p.end(), extra_.begin(), extra_.end());
    ponerCuenta(tdm_.Velmar().valor(cuentaExistencia(condicion_), p).toInt());
}

void TfmConsultaInventario::ponerCuenta(int total) {
    lblProductos->setText(QStringLiteral("Productos = ") + formatear(total, enteros));
}

// Filters by the first visible column with the text of the search box. When that column does not
// filter, the list, its condition and its order stay as they were.
void TfmConsultaInventario::Filtrar() {
    const QString primera = PrimeraColumna();
    const QString campo = columnaDeFiltro(primera);
    if (campo.isEmpty()) return;
    const FiltroExistencia f = filtroExistencia(tdm_.Velmar().dialecto(), campo, txtBuscar->text());
    // Tells Localizar which column the rows are sorted by. It must change together with the order
    // given to abrir, or halving would run over rows that are not in that order.
    ordenColumna_ = primera;
    abrir(f.condicion, f.parametros, f.orden);
}

void TfmConsultaInventario::Refrescar() {
    // An empty condition means that nothing has been opened yet, so there is no query to repeat.
    if (!condicion_.isEmpty()) abrir(condicion_, extra_, orden_);
    txtBuscar->setFocus();
}

// Replaces the list with the equivalents of the current product, sorted by the first visible
// column. It needs a current row and a filtering column other than the UPC code. The result
// becomes the remembered query, so Refrescar repeats the equivalents and not the earlier filter.
void TfmConsultaInventario::Equivalencias() {
    const QString primera = PrimeraColumna();
    const QString campo = columnaDeFiltro(primera);
    const int fila = FilaActual();
    if (campo.isEmpty() || campo == u"UPCCode" || fila < 0) return;
    // Taken before abrir, which replaces the rows it is read from.
    const QString producto = qrExistencia->valor(fila, QStringLiteral("IdProducto")).toString();
    ordenColumna_ = primera;
    // Equivalents show whether active or not.
    abrir(QStringLiteral("P.IdProducto IN (SELECT PE.IdEquivalencia FROM ProductosEquivalencias PE WHERE "
                         "PE.IdCompania = :IdCompania AND PE.IdProducto = :IdProducto)"),
          {{"IdProducto", producto}},
          tdm_.Velmar().dialecto().plegadoDeBusqueda(QStringLiteral("Productos"), QStringLiteral("P.") + campo) +
              QStringLiteral(", P.IdProducto, IE.IdAlmacen"));
}

// Makes current the first row whose first visible column begins with the text, reading further
// pages if needed. Returns false, leaving the current row alone, when the column is not one of
// localiza, the list is empty or no row fits.
bool TfmConsultaInventario::Localizar(const QString &texto) {
    const QString primera = PrimeraColumna();
    if (!localiza(primera) || qrExistencia->filasLeidas() == 0) return false;
    const int c = columna(primera);
    // Compared as every search folds (db::plegar), whatever the backend folds.
    const QString recortado = texto.trimmed();
    int fila = -1;
    // The user may have dragged another column to the front since the query, and halving is valid
    // only on the column the rows are sorted by.
    if (primera == ordenColumna_) {
        // The rows come in the backend's folded order by code point, which bounds only the part of
        // the text that the backend folds as the program does (on SQLite, up to a letter its
        // built-in folding leaves cased): halving finds the first row of that part, the rows after
        // it are compared one by one.
        const QString buscado = db::plegar(recortado);
        const auto &d = tdm_.Velmar().dialecto();
        // The part of the text both foldings agree on. It may be empty; every row then passes the
        // check in the loop below, which may walk through the entire list.
        const QString acotado = d.plegarBinario(recortado.left(d.plegadoPorIndice(recortado)));
        // A NULL shows as "" but stands where the backend orders it, before every text or after them
        // all (Dialecto::nulosPrimero); every row, a NULL one too, begins with the empty text.
        const QString nombre = qrExistencia->columnas()[size_t(c)].nombre;
        // Where nulls come first they count as lying before a typed text, so the halving passes
        // over them; where they come last they count as after it. With an empty text they do not
        // count as before, so the search stops at the very first row.
        const bool nuloAntes = d.nulosPrimero() && !buscado.isEmpty();
        // True for a first stretch of rows and false for the rest. The halving depends on that
        // single change from true to false.
        auto antes = [this, c, &d, &acotado, &nombre, nuloAntes](int f) {
            if (qrExistencia->valor(f, nombre).isNull()) return nuloAntes;
            return db::antesPorCodigo(d.plegarBinario(qrExistencia->texto(f, c)), acotado);
        };
        // Reads pages until the last row read no longer lies before the text, so the place sought
        // is within the rows in memory. The list was checked not to be empty, so there is a last
        // row.
        while (qrExistencia->canFetchMore({}) && antes(qrExistencia->filasLeidas() - 1))
            qrExistencia->fetchMore({});
        // Closes in on the first row that is not before the text. With eight rows of which 0 to 4
        // lie before it, the middle 4 moves bajo to 5, the middle 6 moves alto to 6, the middle 5
        // moves alto to 5, and both meet at 5. If no row qualifies, bajo ends at the number of
        // rows.
        int bajo = 0, alto = qrExistencia->filasLeidas();
        while (bajo < alto) {
            const int medio = (bajo + alto) / 2;
            if (antes(medio))
                bajo = medio + 1;
            else
                alto = medio;
        }
        for (int f = bajo;; ++f) {
            // The rows that share the beginning may go on past the page in memory. The second
            // check ends the search if fetching brought no new row.
            if (f >= qrExistencia->filasLeidas()) {
                if (!qrExistencia->canFetchMore({})) break;
                qrExistencia->fetchMore({});
                if (f >= qrExistencia->filasLeidas()) break;
            }
            // The rows are sorted by this folding, so the first that no longer begins with the
            // bounded part closes the stretch and none after it can fit.
            if (!d.plegarBinario(qrExistencia->texto(f, c)).startsWith(acotado)) break;
            // Compares the whole text as the program folds it, which the bounded part alone could
            // not decide.
            if (db::plegar(qrExistencia->texto(f, c)).startsWith(buscado)) {
                fila = f;
                break;
            }
        }
    } else {
        // Rows in another column's order: the first one in the grid that begins with the text.
        fila = qrExistencia->localizar(c, recortado);
    }
    if (fila < 0) return false;
    gridExistencia->selectRow(fila);
    gridExistencia->scrollTo(qrExistencia->index(fila, c));
    return true;
}

// Row of the grid's current cell, or -1 without one. It asks the grid even while the tree is
// shown, so clicking in the tree does not change the row the actions use.
int TfmConsultaInventario::FilaActual() const {
    const QModelIndex i = gridExistencia->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// Runs on a change of row, and from abrir when a list comes back empty, so that the memos do not
// keep the texts of an earlier product.
void TfmConsultaInventario::filaCambiada() {
    // Laying a memo out again costs more than reading the row: only a changed text is set.
    auto poner = [](QPlainTextEdit *memo, const QString &texto) {
        if (memo->toPlainText() != texto) memo->setPlainText(texto);
    };
    const int f = FilaActual();
    if (f < 0) {
        poner(txtDescripcion, {});
        poner(txtPeso, {});
        return;
    }
    poner(txtDescripcion, qrExistencia->valor(f, QStringLiteral("Descripcion")).toString());
    // Nulls leave gaps instead of zeros: a weight of 2.5 with the unit "LB" and no volume reads
    // "PESO: 2.5 LB, VOL.: ".
    poner(txtPeso, QStringLiteral("PESO: ") + numero(qrExistencia->valor(f, QStringLiteral("Peso"))) + u' ' +
                       qrExistencia->valor(f, QStringLiteral("PesoUnidad")).toString().trimmed() +
                       QStringLiteral(", VOL.: ") + numero(qrExistencia->valor(f, QStringLiteral("Volumen"))));
}

// Level 0 shows the plain grid, 1 groups by class and 2 by class and then category. The level is
// kept in agrupado_ so that abrir can group the next list in the same way.
void TfmConsultaInventario::agrupar(int niveles) {
    agrupado_ = niveles;
    grupos_->clear();
    if (!niveles) {
        arbolExistencia->hide();
        gridExistencia->show();
        for (const char *c : {"Clase", "Categoría"})
            gridExistencia->setColumnHidden(columna(QString::fromUtf8(c)), true);
        return;
    }
    // The tree does not read page by page, so the remaining rows are fetched first; a group would
    // otherwise lack products. On a large list this is the slow part of grouping.
    while (qrExistencia->canFetchMore({}))
        qrExistencia->fetchMore({});
    QStringList titulos;
    std::vector<int> columnas;
    const QHeaderView *h = gridExistencia->horizontalHeader();
    for (int v = 0; v < h->count(); ++v)
        if (const int c = h->logicalIndex(v); !h->isSectionHidden(c)) {
            // Visible columns in the order seen on screen, so the tree looks like the grid. Cost
            // columns hidden for lack of the right stay out of it too.
            columnas.push_back(c);
            titulos << qrExistencia->headerData(c, Qt::Horizontal).toString();
        }
    grupos_->setHorizontalHeaderLabels(titulos);
    const int clase = columna(QStringLiteral("Clase")), categoria = columna(QStringLiteral("Categoría"));
    QHash<QString, QStandardItem *> nodos;
    // Returns the node for a key, creating it under the given parent the first time, so groups
    // appear in the order their first row does. The reference into the hash is used up before the
    // next lookup, which could move its entries.
    auto nodo = [&](QStandardItem *padre, const QString &clave, const QString &texto) {
        QStandardItem *&n = nodos[clave];
        if (!n) {
            n = new QStandardItem(texto);
            padre->appendRow(n);
        }
        return n;
    };
    for (int f = 0; f < qrExistencia->filasLeidas(); ++f) {
        const QString textoClase = qrExistencia->texto(f, clase);
        QStandardItem *padre = nodo(grupos_->invisibleRootItem(), textoClase, textoClase);
        if (niveles > 1) {
            const QString textoCategoria = qrExistencia->texto(f, categoria);
            // The class is part of the key, so the same category under two classes gives two
            // nodes. The separator character keeps "AB" with "C" apart from "A" with "BC".
            padre = nodo(padre, textoClase + u'\x1f' + textoCategoria, textoCategoria);
        }
        QList<QStandardItem *> fila;
        for (const int c : columnas)
            fila << new QStandardItem(qrExistencia->texto(f, c));
        // A product row has one item for each visible column, while a group has a single item in
        // the first.
        padre->appendRow(fila);
    }
    gridExistencia->hide();
    arbolExistencia->show();
}

// From the plain grid it goes to level 1; from level 1 or 2 it goes back to the grid.
void TfmConsultaInventario::Clasificar() { agrupar(agrupado_ == 0 ? 1 : 0); }

// From the grid or level 1 it goes to level 2; pressed again there, it goes back to the grid.
void TfmConsultaInventario::Categorizar() { agrupar(agrupado_ == 2 ? 0 : 2); }

void TfmConsultaInventario::FactorDeExistencia() {
    const int f = FilaActual();
    if (f < 0) return;
    TfmDlgFactores d(tdm_, this);
    d.Mostrar(true, {}, {}, qrExistencia->valor(f, QStringLiteral("IdProducto")).toString(), 0);
}

void TfmConsultaInventario::TrasOrden() {
    const int f = FilaActual();
    // mostrarTrasOrden() hands back a function that may not have been set, and calling an empty
    // one would throw; the button then does nothing.
    if (f < 0 || !mostrarTrasOrden()) return;
    mostrarTrasOrden()(qrExistencia->valor(f, QStringLiteral("IdProducto")).toString());
}

// An empty currency is taken as the company's, so the amount comes back unchanged. Callers keep
// this inside a try for ErrorTasa.
Dinero TfmConsultaInventario::aMonedaDeCompania(const QString &moneda, Dinero monto) const {
    if (moneda.isEmpty() || moneda == tdm_.Sesion.IdCMoneda) return monto;
    return tdm_.ConvertirMoneda(moneda, tdm_.Sesion.IdCMoneda, monto);
}

// Adds the current product to the basket with its list price or with one from the factor dialog.
// Reached from the button, a double click and Enter in the search box. The same product added
// twice makes two rows, not one with the quantities added.
void TfmConsultaInventario::Adicionar() {
    const int f = FilaActual();
    // The quantity box must hold a readable value, or nothing is added.
    if (f < 0 || !txtCantidad->leido()) return;
    FilaCesta fila;
    fila.IdProducto = qrExistencia->valor(f, QStringLiteral("IdProducto")).toString();
    fila.ProductoNombre = qrExistencia->valor(f, QStringLiteral("NombreDeVenta")).toString();
    fila.Cantidad = txtCantidad->entero();
    try {
        // The sales windows take the price in the company currency.
        fila.Precio = aMonedaDeCompania(qrExistencia->valor(f, QStringLiteral("IdMoneda")).toString(),
                                        Dinero::desdeVariant(qrExistencia->valor(f, QStringLiteral("Precio"))));
        fila.ConFactor = qrExistencia->valor(f, QStringLiteral("ConFactor")).toInt() != 0;
        // With the check box on, the factor dialog is left out so that reading one code after
        // another is not interrupted. FactorAsignado is not set here in that case, and Entregar
        // looks at it before handing over the basket.
        if (fila.ConFactor && !ckLeerSeriales->isChecked()) {
            const auto elegido = piezasDeVentana::pedirFactor(tdm_, this, clienteDeLaCaja(), fila.IdProducto);
            if (elegido)
                fila.Precio = aMonedaDeCompania(qrExistencia->valor(f, QStringLiteral("IdMonedaDeCompra")).toString(),
                                                elegido->second * elegido->first);
            // Set also when the dialog is left without a choice: the list price then stands and
            // Entregar lets the row pass.
            fila.FactorAsignado = true;
        }
    } catch (const ErrorTasa &e) {
        // The row joins the basket only after its price is known, so a failed conversion leaves
        // the basket and the quantity as they were.
        Mensajes::advertencia(e.mensaje());
        return;
    }
    cesta_.push_back(fila);
    mostrarCesta();
    gridBuscar2->selectRow(int(cesta_.size()) - 1);
    // The quantity goes back to 1, so one typed for this product does not carry over to the next.
    txtCantidad->setValue(1);
}

// Asks again for the factor of the basket's current row and replaces its price by the product of
// the two chosen values, converted to the company's currency. Without a choice the price stays,
// and the row still counts as assigned.
void TfmConsultaInventario::FactorDeCesta() {
    const int f = gridBuscar2->currentRow();
    if (f < 0 || f >= int(cesta_.size())) return;
    FilaCesta &fila = cesta_[size_t(f)];
    if (const auto elegido = piezasDeVentana::pedirFactor(tdm_, this, clienteDeLaCaja(), fila.IdProducto)) {
        // The basket rows do not keep the purchase currency, and the product may no longer be in
        // the stock list, so it is read from the products.
        const QString moneda = tdm_.Velmar()
                                   .valor(QStringLiteral("SELECT IdMonedaDeCompra FROM Productos WHERE IdCompania = "
                                                         ":c AND IdProducto = :p"),
                                          {{"c", tdm_.Sesion.IdCompania}, {"p", fila.IdProducto}})
                                   .toString();
        try {
            fila.Precio = aMonedaDeCompania(moneda, elegido->second * elegido->first);
        } catch (const ErrorTasa &e) {
            Mensajes::advertencia(e.mensaje());
            // Leaves before the row is marked, so a failed conversion changes neither its price
            // nor its FactorAsignado.
            return;
        }
    }
    fila.FactorAsignado = true;
    mostrarCesta();
    gridBuscar2->selectRow(f);
}

void TfmConsultaInventario::Remover() {
    const int f = gridBuscar2->currentRow();
    if (f < 0 || f >= int(cesta_.size())) return;
    // The grid row is the index in cesta_, because mostrarCesta draws the rows in the basket's
    // order. Sorting the grid would break this.
    cesta_.erase(cesta_.begin() + f);
    mostrarCesta();
}

void TfmConsultaInventario::Limpiar() {
    // The flag set by Entregar is withdrawn together with the basket, since there is no longer a
    // selection to take. Sales windows reach this through Seleccion::limpiar.
    tdm_.ProductosSeleccionados = false;
    cesta_.clear();
    mostrarCesta();
}

// Redraws the whole basket after each change. Setting an item deletes the one that was in the
// cell, so repeated calls do not pile them up.
void TfmConsultaInventario::mostrarCesta() {
    gridBuscar2->setRowCount(int(cesta_.size()));
    auto celda = [](const QString &t, bool numero = false) {
        auto *i = new QTableWidgetItem(t);
        if (numero) i->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return i;
    };
    for (int f = 0; f < int(cesta_.size()); ++f) {
        const FilaCesta &c = cesta_[size_t(f)];
        gridBuscar2->setItem(f, 0, celda(c.IdProducto));
        gridBuscar2->setItem(f, 1, celda(c.ProductoNombre));
        gridBuscar2->setItem(f, 2, celda(formatear(c.Cantidad, enteros), true));
        gridBuscar2->setItem(f, 3, celda(formatear(QVariant::fromValue(c.Precio), montos), true));
        gridBuscar2->setItem(f, 4, celda(c.ConFactor ? QStringLiteral("Sí") : QStringLiteral("No")));
        gridBuscar2->setItem(f, 5, celda(c.FactorAsignado ? QStringLiteral("Sí") : QStringLiteral("No")));
    }
}

// Hands the basket to a sales window by triggering its action in the main window. One row that
// needs a factor and has none holds back the whole basket. The rows are not cleared here: the
// receiving side can do that through limpiar.
void TfmConsultaInventario::Entregar(const QString &accion) {
    for (const FilaCesta &f : cesta_)
        if (f.ConFactor && !f.FactorAsignado) {
            Mensajes::informacion(QStringLiteral("Existen registro sin la asignación del factor."));
            return;
        }
    TfmMain *principal = TfmMain::instance();
    QAction *a = principal ? principal->Accion(accion) : nullptr;
    // Without a main window, without the action or with it disabled, the flag is withdrawn, so
    // that no sales window takes a selection whose handover was refused.
    if (!a || !a->isEnabled()) {
        tdm_.ProductosSeleccionados = false;
        Derechos::AccesoNegado();
        return;
    }
    // Another query window may have published its own selection since this one opened, and the
    // sales window must read the basket whose button was pressed.
    consultaInventarioAbierta() = seleccion_;
    // Set before the trigger, because the action runs inside that call and the window it opens
    // would come too early to see the flag.
    tdm_.ProductosSeleccionados = true;
    a->trigger();
}

// Worked out from the code box on each call, so it follows what is typed even when the search
// dialog was not used. An empty result makes abrir leave out the customer's increment.
QString TfmConsultaInventario::clienteDeLaCaja() const {
    return claveDeContacto(tdm_.Velmar(), Contacto::Cliente, tdm_.Sesion.IdCompania, cmbClienteCodigo->text());
}

// Leaving the dialog without a choice empties both boxes. The list is not queried again here: the
// prices in it change at the next filter or refresh.
void TfmConsultaInventario::buscarCliente(int modo) {
    const auto c =
        velmar::buscarCliente(tdm_, this, modo, modo == 0 ? cmbClienteCodigo->text() : cmbClienteNombre->text());
    cmbClienteCodigo->setText(c ? c->IdCliente : QString());
    cmbClienteNombre->setText(c ? c->ClienteNombre : QString());
}

bool TfmConsultaInventario::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto != txtBuscar) return QWidget::eventFilter(objeto, evento);
    if (evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Enter filters, takes the first row, which abrir has just made current, and clears
            // the box for the next code. If the first column does not filter, the row already
            // current is the one added.
            Filtrar();
            Adicionar();
            txtBuscar->clear();
            return true;
        }
        if (k->key() == Qt::Key_Up || k->key() == Qt::Key_Down) {
            // The arrows move the grid's row while the focus stays in the box. With no current row
            // FilaActual gives -1, so Down goes to row 0; Up on row 0 gives -1, which is out of
            // range and changes nothing. The key is consumed in both cases.
            const int f = FilaActual() + (k->key() == Qt::Key_Up ? -1 : 1);
            const int c = columna(PrimeraColumna());
            if (f >= 0 && f < qrExistencia->filasLeidas()) {
                gridExistencia->selectRow(f);
                // The box takes the text of the new row only under columns that search, so that
                // pressing F5 or Enter next works on that row's text.
                if (localiza(PrimeraColumna()) || PrimeraColumna() == u"UPC Code")
                    txtBuscar->setText(qrExistencia->texto(f, c));
            }
            return true;
        }
    } else if (evento->type() == QEvent::KeyRelease) {
        // Locating waits for the release because at the press the box does not yet hold the new
        // letter. Enter and the arrows have done their work at the press, and keys without a text
        // of their own, such as Shift, change nothing.
        const auto *k = static_cast<QKeyEvent *>(evento);
        if (k->key() != Qt::Key_Return && k->key() != Qt::Key_Enter && k->key() != Qt::Key_Up &&
            k->key() != Qt::Key_Down && !k->text().isEmpty())
            Localizar(txtBuscar->text());
    }
    return QWidget::eventFilter(objeto, evento);
}

// Finds the product for the movements page, fills in its name and lists its movements. An unknown
// code opens the search, and the code chosen there goes through this method again. A blank code
// leaves the page as it is.
void TfmConsultaInventario::ProductoDeMovimiento() {
    // Looked up as it stands: a code the search handed back is the stored key exactly.
    const QString codigo = txtProductoCodigo->text();
    if (codigo.trimmed().isEmpty()) return;
    const auto f = tdm_.Velmar().primeraFila(QStringLiteral("SELECT IdProducto, NombreDeVenta FROM Productos WHERE "
                                                            "IdCompania = :c AND IdProducto = :p"),
                                             {{"c", tdm_.Sesion.IdCompania}, {"p", codigo}});
    if (!f) {
        TfmDlgBuscarProducto d(tdm_, this);
        d.Buscar(0, codigo, true, {}, true, QStringLiteral("V"), {});
        // The same code handed back would fail the lookup again and reopen the search without end,
        // so it stops here, as it does when nothing was chosen.
        if (d.IdProducto.isEmpty() || d.IdProducto == codigo) return;
        txtProductoCodigo->setText(d.IdProducto);
        return ProductoDeMovimiento();
    }
    const QSignalBlocker bloqueo(txtProductoCodigo);
    txtProductoCodigo->setText(f->value(0).toString());
    txtProductoNombre->setText(f->value(1).toString());
    RefrescarMovimientos();
}

// Lists the product's movements between the two dates, both included, and writes the totals below.
// The list and the totals share the same FROM and WHERE and the same parameters, so they describe
// the same rows; a new condition belongs in `donde`.
void TfmConsultaInventario::RefrescarMovimientos() {
    const db::Parametros p{{"c", tdm_.Sesion.IdCompania},
                           {"p", txtProductoCodigo->text()},
                           {"d", dxDesde->date()},
                           {"h", dxHasta->date()}};
    const QString donde = QStringLiteral(" FROM VW_MovimientoDeInventario WHERE IdCompania = :c AND IdProducto = :p "
                                         "AND Fecha >= :d AND Fecha <= :h");
    qrMovimientos->consultar(QStringLiteral("SELECT IdProducto, IdProductoUnidad, Fecha, AjusteDeEntradas, "
                                            "AjusteDeSalidas, DevolucionesCompras, Compras, ComprasNetas, "
                                            "DevolucionesVendibles, DevolucionesInvendibles, Ofertas, VentasBrutas, "
                                            "VentasNetas") +
                                 donde,
                             p, QStringLiteral("Fecha, IdProductoUnidad"));
    if (qrMovimientos->filasLeidas() > 0) gridMovimiento->selectRow(0);
    // Each name must also be a column of qrMovimientos, because the loop below takes its caption
    // from there. The position in this array is also the position of the sum in the result.
    const char *sumas[] = {"AjusteDeEntradas",        "AjusteDeSalidas", "Compras",      "DevolucionesVendibles",
                           "DevolucionesInvendibles", "Ofertas",         "VentasBrutas", "VentasNetas"};
    QStringList columnas, textos;
    for (const char *s : sumas)
        columnas << QStringLiteral("SUM(%1)").arg(QLatin1String(s));
    // Summed by the database, because the grid may hold only the first pages of the list.
    const auto fila =
        tdm_.Velmar().primeraFila(QStringLiteral("SELECT ") + columnas.join(QStringLiteral(", ")) + donde, p);
    // A sum over no rows is null and shows as 0. Each part pairs a caption with its total, such as
    // "Ajustes Entrada = 12".
    for (int i = 0; i < int(std::size(sumas)); ++i)
        textos << QStringLiteral("%1 = %2").arg(
            qrMovimientos->headerData(qrMovimientos->indice(QLatin1String(sumas[i])), Qt::Horizontal).toString(),
            formatear(fila ? fila->value(i).toDouble() : 0.0, enteros));
    lblSumas->setText(textos.join(QStringLiteral("   ")));
}

// Opens the transactions behind the current movement row, for its product and its date, passing
// the numbers of the button pressed. Without a current row it does nothing.
void TfmConsultaInventario::Detalle(int a, int b) {
    const QModelIndex i = gridMovimiento->currentIndex();
    if (!i.isValid()) return;
    const QDate fecha = qrMovimientos->valor(i.row(), QStringLiteral("Fecha")).toDate();
    TfmDlgTrans::Mostrar(qrMovimientos->valor(i.row(), QStringLiteral("IdProducto")).toString(), a, fecha, b, this);
}

} // namespace velmar
