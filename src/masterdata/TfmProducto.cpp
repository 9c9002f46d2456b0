/*
 * Maintains the product catalogue: one main record edited through bound boxes, and tabs for
 * conversions, stock, promotion, tariff, equivalences, plans and kit components. The child sets
 * are filtered by the current product, and releerHijos reads them again when the product changes,
 * when a new one starts and after a save. Saving runs in a fixed order: dxGrabarClick checks and
 * asks, the inherited save calls qrDatosBeforePost to fill in code, units and stamps, and
 * qrDatosAfterPost completes the dependent rows. The members nuevo_, existenciaInicial_ and
 * codigoAsignado_ carry facts between those steps.
 */
#include "TfmProducto.h"

#include "CascadaListas.h"
#include "CodigoAutomatico.h"
#include "ConjuntoDatos.h"
#include "EtiquetaVecina.h"
#include "Formato.h"
#include "LectorCsv.h"
#include "LimiteDeCaracteres.h"
#include "ListaPaginada.h"
#include "Mensajes.h"
#include "ServicioProductos.h"
#include "TDM.h"
#include "TfmDlgBuscarProducto.h"
#include "TfmDlgExistencia.h"
#include "TfmDlgFactores.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QVBoxLayout>

namespace velmar {

namespace {

using T = Campo::Tipo;

// Lists the columns of Productos the window works with. The first twelve are the ones the list tab
// can show, in this order, and the constructor refers to them by position, so a field that is not
// meant for the list has to go after ModificadoEn.
std::vector<Campo> camposProductos() {
    std::vector<Campo> c{{QStringLiteral("IdCompania"), T::Entero, {}, true},
                         {QStringLiteral("IdProducto"), T::Texto, QStringLiteral("Código"), true},
                         {QStringLiteral("NombreDeVenta"), T::Texto, QStringLiteral("Nombre de Venta")},
                         {QStringLiteral("Precio"), T::Dinero},
                         {QStringLiteral("FOB"), T::Dinero},
                         {QStringLiteral("CostoPromedio"), T::Dinero, QStringLiteral("Costo Prom.")},
                         {QStringLiteral("CostoUltimo"), T::Dinero, QStringLiteral("Costo Ult.")},
                         {QStringLiteral("Activo"), T::Booleano},
                         {QStringLiteral("AgregadoPor")},
                         {QStringLiteral("AgregadoEn"), T::FechaHora},
                         {QStringLiteral("ModificadoPor")},
                         {QStringLiteral("ModificadoEn"), T::FechaHora}};
    for (const char *n : {"NombreDeCompra", "Descripcion", "UPCCode", "IdProductoSuplidor", "IdSuplidor",
                          "IdFabricante", "IdProductoOferta", "IdProductoUnidadBase", "IdProductoUnidadDeCompra",
                          "IdProductoUnidadDeVenta", "IdMonedaDeCompra", "IdMoneda", "Ubicacion", "Empaque", "Formula",
                          "Calculo", "PesoUnidad", "PromocionTexto", "FotoRuta"})
        c.emplace_back(QString::fromLatin1(n));
    for (const char *n : {"IdProductoMarca", "IdProductoClase", "IdProductoCategoria", "IdProductoFamilia",
                          "IdProductoTamano", "PromocionPrioridad"})
        c.emplace_back(QString::fromLatin1(n), T::Entero);
    for (const char *n : {"PrecioMinimo", "PrecioAlPublico", "TasaUltimaCompra", "TasaUltimaVenta", "ExistenciaMinima",
                          "Peso", "Volumen", "Ancho", "Largo", "Profundidad", "Potencia"})
        c.emplace_back(QString::fromLatin1(n), T::Dinero);
    for (const char *n : {"ConInventario", "ConImpuesto", "ConImpuestoIncluido", "ConComision", "ConSerial", "ConLote",
                          "ConFactor", "Ensamble", "ConEtiqueta", "PPC", "ConFormula", "ConTarifa", "EnPorciento",
                          "MultiplicarValorPorCalculo", "EnPromocion", "EsSubProducto", "Replicar", "Publicar"})
        c.emplace_back(QString::fromLatin1(n), T::Booleano);
    return c;
}

// The list tab shows these; the rest of the row lives in the editors.
constexpr int columnasListado = 12;

// A child table of the product, by company and product.
ConjuntoDatos *hijo(db::Conexion &cx, const char *tabla, std::vector<Campo> campos, QObject *padre) {
    // Puts company and product ahead of the table's own fields, so in every child set they are
    // columns 0 and 1. grilla relies on that when it hides the company.
    campos.insert(campos.begin(), {{QStringLiteral("IdCompania"), T::Entero, {}, true},
                                   {QStringLiteral("IdProducto"), T::Texto, QStringLiteral("Producto"), true}});
    return new ConjuntoDatos(&cx, QString::fromLatin1(tabla), std::move(campos), padre);
}

// Makes a read-only grid over a child set and lets the selected row become the set's current row,
// so the bound boxes and the delete buttons act on what the user has selected.
QTableView *grilla(QWidget *padre, ConjuntoDatos *conjunto, const char *nombre) {
    auto *g = new QTableView(padre);
    g->setObjectName(QString::fromLatin1(nombre));
    g->setModel(&conjunto->modelo());
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->verticalHeader()->hide();
    g->setColumnHidden(0, true);
    QObject::connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, conjunto,
                     [conjunto](const QModelIndex &i) {
                         // The set does not follow the selection while a row is being typed;
                         // moving it would take it away from that row before it is posted or
                         // cancelled.
                         if (i.isValid() && !conjunto->editando()) conjunto->ir(i.row());
                     });
    return g;
}

QPushButton *botonDelProducto(QWidget *padre, const char *nombre, const QString &texto) {
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(QString::fromLatin1(nombre));
    // In a QDialog a button is auto-default, and Enter in a text box could then press it instead
    // of just ending the entry.
    b->setAutoDefault(false);
    return b;
}

// Editar (or Agregar and Borrar when `nuevaFila` is given), Grabar and Cancelar over the child rows
// whose values the tab's boxes edit.
QHBoxLayout *botonesHijo(QWidget *padre, ConjuntoDatos *conjunto, const char *prefijo,
                         std::function<void()> nuevaFila = {}) {
    // Given nuevaFila, the tab can add and delete rows; without it, it can only edit rows that
    // already exist. Each action checks the state of the set first, so a press that does not apply
    // does nothing.
    auto *fila = new QHBoxLayout;
    const QString p = QString::fromLatin1(prefijo);
    auto agregarBoton = [&](const char *nombre, const QString &texto, std::function<void()> accion) {
        auto *b = botonDelProducto(padre, "", texto);
        // The name joins action and prefix, as in btnGrabar and Plan giving btnGrabarPlan, which
        // keeps the buttons of the different tabs apart.
        b->setObjectName(QString::fromLatin1(nombre) + p);
        QObject::connect(b, &QPushButton::clicked, conjunto, std::move(accion));
        fila->addWidget(b);
    };
    if (nuevaFila)
        agregarBoton("btnAgregar", QStringLiteral("Agregar"), [conjunto, nuevaFila] {
            if (conjunto->editando()) return;
            conjunto->agregar();
            // Runs after agregar, so that the values the caller fills in land in the new row.
            nuevaFila();
        });
    else
        agregarBoton("btnEditar", QStringLiteral("Editar"), [conjunto] {
            if (!conjunto->vacio() && !conjunto->editando()) conjunto->editar();
        });
    agregarBoton("btnGrabar", QStringLiteral("Grabar"), [conjunto] {
        if (conjunto->editando()) conjunto->grabar();
    });
    agregarBoton("btnCancelar", QStringLiteral("Cancelar"), [conjunto] {
        if (conjunto->editando()) conjunto->cancelar();
    });
    if (nuevaFila)
        agregarBoton("btnBorrar", QStringLiteral("Borrar"), [conjunto] {
            if (!conjunto->vacio() && !conjunto->editando()) conjunto->borrar();
        });
    // A refused post or delete shows its message here. The equivalence and component sets do not
    // use these buttons and have their own handler for a refused post.
    conjunto->errorAlGrabar = [](const QString &m) { Mensajes::error(m); };
    conjunto->errorAlBorrar = [](const QString &m) { Mensajes::error(m); };
    fila->addStretch();
    return fila;
}

// Appends a child row with these values and posts it; a refused row is dropped.
bool agregarFila(ConjuntoDatos *conjunto, std::initializer_list<std::pair<const char *, QVariant>> valores) {
    // Adds and posts in one step, so the caller must supply the company, the product and all the
    // other values the row needs.
    conjunto->agregar();
    for (const auto &v : valores)
        conjunto->setValor(QString::fromLatin1(v.first), v.second);
    if (conjunto->grabar()) return true;
    // Without the cancel the set would stay in edit mode, and releerHijos skips sets in that
    // state, so the tab would go on showing the refused row.
    conjunto->cancelar();
    return false;
}

// A file picked in the program's own dialog; empty when none.
QString elegirArchivo(QWidget *padre, const QString &carpeta, const QString &filtros) {
    // Shows Qt's own dialog and accepts only a file that exists. The filters arrive as one string
    // parted by double semicolons, and an empty result tells the caller to do nothing.
    QFileDialog dialogo(padre);
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setOption(QFileDialog::DontUseNativeDialog);
    dialogo.setDirectory(carpeta);
    dialogo.setNameFilters(filtros.split(QStringLiteral(";;")));
    if (Mensajes::ejecutar(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return {};
    return dialogo.selectedFiles().constFirst();
}

} // namespace

// Runs a query into a new model owned by the window. The query must use the parameter c, which is
// bound to the session's company.
QStandardItemModel *TfmProducto::lista(const QString &sql) {
    auto *m = new QStandardItemModel(this);
    llenarModelo(*m, tdm_.Velmar(), sql, {{"c", tdm_.Sesion.IdCompania}});
    return m;
}

// Builds the main record first, then each tab with its set and its own binding, and connects the
// signals last. The children are read once at the very end, when every set and label that
// releerHijos touches exists.
TfmProducto::TfmProducto(TDM &tdm, QWidget *padre) : TfmDatos(tdm, padre) {
    setObjectName(QStringLiteral("TfmProducto"));
    setWindowTitle(QStringLiteral("Producto"));
    Modulo = 4;
    fijarTag(dxEditar, 0, QStringLiteral("P"));
    fijarTag(dxBorrar, 0, QStringLiteral("P"));
    fijarTag(dxMisFavoritos, 300);
    BrlDbWhere.CurCompania = tdm.Sesion.IdCompania;
    db::Conexion &cx = tdm.Velmar();
    auto *conjunto = new ConjuntoDatos(&cx, QStringLiteral("Productos"), camposProductos(), this);
    const bool porNombre = tdm.Sesion.CargarMaestrosEnListado;
    // The same session setting decides both the order of the list and, further down, whether the
    // name is its first column.
    conjunto->setOrden(porNombre ? QStringLiteral("NombreDeVenta") : QStringLiteral("IdProducto"), false);
    // The order is set before the set is handed over; from here on the code works with it as
    // qrDatos.
    FormCreate(conjunto);
    // Column 0, the company, is hidden, columns 1 to 11 are shown, and from 12 on the fields
    // appear only in the editors.
    for (int i = 0; i < int(qrDatos->campos().size()); ++i)
        dxGrid->setColumnHidden(i, i == 0 || i >= columnasListado);
    // Only the visual position changes: the sale name is seen first, but its logical column is
    // still 2, so code that uses field indexes is not affected.
    if (porNombre) dxGrid->horizontalHeader()->moveSection(2, 0);
    // These three handlers tie the life of a product row to the methods below: initial values,
    // last changes before the write, and dependent rows after it.
    qrDatos->alNuevoRegistro = [this] { qrDatosNewRecord(); };
    qrDatos->antesDeGrabar = [this] { qrDatosBeforePost(); };
    qrDatos->despuesDeGrabar = [this] { qrDatosAfterPost(); };

    // Datos.
    auto *datos = new QGridLayout(tsDatos);
    // The row counter is shared by the lambdas below, which place a label and its box in the given
    // pair of columns without advancing it. The two halves of a line use columns 0 and 2, and the
    // code moves on explicitly.
    int fila = 0;
    auto texto = [&](QLineEdit *&e, const char *campo, const QString &titulo, int columna = 0) {
        e = new QLineEdit(tsDatos);
        e->setObjectName(QStringLiteral("db") + QString::fromLatin1(campo));
        dsDatos->enlazar(e, QString::fromLatin1(campo));
        limitarAColumna(e, qrDatos->tabla(), QString::fromLatin1(campo));
        datos->addWidget(new QLabel(titulo, tsDatos), fila, columna);
        datos->addWidget(e, fila, columna + 1);
    };
    // Creates and places the box but does not bind it. The offer is bound to a model directly, and
    // the other boxes are bound further down through the cascade.
    auto combo = [&](QComboBox *&e, const char *nombre, const QString &titulo, int vecina, int columna = 0) {
        e = new QComboBox(tsDatos);
        e->setObjectName(QString::fromLatin1(nombre));
        datos->addWidget(new EtiquetaVecina(titulo, vecina, tsDatos), fila, columna);
        datos->addWidget(e, fila, columna + 1);
    };
    texto(dbIdProducto, "IdProducto", QStringLiteral("Código:"));
    fijarTag(dbIdProducto, 9);
    texto(dbUPCCode, "UPCCode", QStringLiteral("Código UPC:"), 2);
    ++fila;
    texto(dbNombreDeCompra, "NombreDeCompra", QStringLiteral("Nombre de Compra:"));
    texto(dbNombreDeVenta, "NombreDeVenta", QStringLiteral("Nombre de Venta:"), 2);
    ++fila;
    dbDescripcion = new QPlainTextEdit(tsDatos);
    dbDescripcion->setObjectName(QStringLiteral("dbDescripcion"));
    dbDescripcion->setMaximumHeight(60);
    dsDatos->enlazar(dbDescripcion, QStringLiteral("Descripcion"));
    datos->addWidget(new QLabel(QStringLiteral("Descripción:"), tsDatos), fila, 0);
    datos->addWidget(dbDescripcion, fila++, 1, 1, 3);
    combo(cmbFabricante, "cmbFabricante", QStringLiteral("Fabricante:"), 302);
    combo(cmbMarca, "cmbMarca", QStringLiteral("Marca:"), 303, 2);
    ++fila;
    combo(cmbClase, "cmbClase", QStringLiteral("Clase:"), 304);
    combo(cmbCategoria, "cmbCategoria", QStringLiteral("Categoría:"), 301, 2);
    ++fila;
    combo(cmbFamilia, "cmbFamilia", QStringLiteral("Familia:"), 305);
    combo(cmbSuplidor, "cmbSuplidor", QStringLiteral("Suplidor:"), 100, 2);
    ++fila;
    texto(dbIdProductoSuplidor, "IdProductoSuplidor", QStringLiteral("Código en Suplidor:"));
    combo(cmbOferta, "cmbOferta", QStringLiteral("Oferta:"), 308, 2);
    // The offer is named by its number written as text.
    dsDatos->enlazar(cmbOferta, QStringLiteral("IdProductoOferta"),
                     lista(QStringLiteral("SELECT CAST(IdProductoOferta AS VARCHAR(10)), ProductoOfertaNombre FROM "
                                          "ProductosOfertas WHERE IdCompania = :c ORDER BY 2")),
                     0, 1);
    ++fila;
    combo(cmbUnidadBase, "cmbUnidadBase", QStringLiteral("Unidad:"), 16);
    combo(cmbTamano, "cmbTamano", QStringLiteral("Tamaño:"), 310, 2);
    ++fila;
    combo(cmbUnidadDeCompra, "cmbUnidadDeCompra", QStringLiteral("Unidad de Compra:"), 16);
    combo(cmbUnidadDeVenta, "cmbUnidadDeVenta", QStringLiteral("Unidad de Venta:"), 16, 2);
    ++fila;
    combo(cmbMonedaDeCompra, "cmbMonedaDeCompra", QStringLiteral("Moneda:"), 5);
    combo(cmbMoneda, "cmbMoneda", QStringLiteral("Moneda:"), 5, 2);
    ++fila;
    auto *cascada = new CascadaListas(cx, *qrDatos, *dsDatos, tdm.Sesion.IdCompania, this);
    // Describes a catalogue by table, key and name. The fourth value is the same for all of them;
    // the parent keys and the sort columns are optional and empty for most.
    const auto catalogo = [](const char *tabla, const char *clave, const char *nombre, QStringList padres = {},
                             QStringList orden = {}) {
        return ListaConsulta::Definicion{QString::fromLatin1(tabla),  QString::fromLatin1(clave),
                                         QString::fromLatin1(nombre), true,
                                         std::move(padres),           std::move(orden)};
    };
    cascada->agregar(cmbFabricante, QStringLiteral("IdFabricante"),
                     catalogo("Fabricantes", "IdFabricante", "FabricanteNombre"));
    cascada->agregar(cmbMarca, QStringLiteral("IdProductoMarca"),
                     catalogo("ProductosMarcas", "IdProductoMarca", "ProductoMarcaNombre"));
    cascada->agregar(cmbClase, QStringLiteral("IdProductoClase"),
                     catalogo("ProductosClases", "IdProductoClase", "ProductoClaseNombre"));
    const QStringList clase{QStringLiteral("IdProductoClase")};
    // Categories depend on the class, and families on class and category together. The same names
    // are passed as the parents of the catalogue and as the product fields that supply their
    // values, so the two lists have to agree.
    const QStringList claseYCategoria{QStringLiteral("IdProductoClase"), QStringLiteral("IdProductoCategoria")};
    cascada->agregar(cmbCategoria, QStringLiteral("IdProductoCategoria"),
                     catalogo("ProductosCategorias", "IdProductoCategoria", "ProductoCategoriaNombre", clase), clase);
    cascada->agregar(cmbFamilia, QStringLiteral("IdProductoFamilia"),
                     catalogo("ProductosFamilias", "IdProductoFamilia", "ProductoFamiliaNombre", claseYCategoria),
                     claseYCategoria);
    cascada->agregar(cmbSuplidor, QStringLiteral("IdSuplidor"), catalogo("Suplidores", "IdSuplidor", "SuplidorNombre"));
    cascada->agregar(cmbTamano, QStringLiteral("IdProductoTamano"),
                     catalogo("ProductosTamanos", "IdProductoTamano", "ProductoTamanoNombre"));
    // Base, purchase and sale unit are three fields over one catalogue, which is sorted by its own
    // Orden column and then by name.
    for (const auto &[caja, campo] : {std::pair{cmbUnidadBase, "IdProductoUnidadBase"},
                                      {cmbUnidadDeCompra, "IdProductoUnidadDeCompra"},
                                      {cmbUnidadDeVenta, "IdProductoUnidadDeVenta"}})
        cascada->agregar(caja, QString::fromLatin1(campo),
                         catalogo("ProductosUnidades", "IdProductoUnidad", "ProductoUnidadNombre", {},
                                  {QStringLiteral("Orden"), QStringLiteral("ProductoUnidadNombre")}));
    for (const auto &[caja, campo] : {std::pair{cmbMoneda, "IdMoneda"}, {cmbMonedaDeCompra, "IdMonedaDeCompra"}})
        cascada->agregar(caja, QString::fromLatin1(campo), catalogo("Monedas", "IdMoneda", "MonedaNombre"));
    cascada->seguir(*this);
    texto(dbFOB, "FOB", QStringLiteral("FOB:"));
    texto(dbPrecio, "Precio", QStringLiteral("Precio:"), 2);
    ++fila;
    texto(dbCostoPromedio, "CostoPromedio", QStringLiteral("Costo Promedio:"));
    texto(dbPrecioMinimo, "PrecioMinimo", QStringLiteral("Precio Mínimo:"), 2);
    ++fila;
    texto(dbCostoUltimo, "CostoUltimo", QStringLiteral("Costo Último:"));
    texto(dbPrecioAlPublico, "PrecioAlPublico", QStringLiteral("Precio al Público:"), 2);
    ++fila;
    texto(dbExistenciaMinima, "ExistenciaMinima", QStringLiteral("Existencia Mínima:"));
    texto(dbUbicacion, "Ubicacion", QStringLiteral("Ubicación:"), 2);
    ++fila;
    // Receives the page and its grid as arguments because the promotion and tariff tabs use it as
    // well; the box is bound to the product whatever tab it sits on.
    auto casilla = [&](QCheckBox *&e, const char *campo, const QString &titulo, QWidget *hoja, QGridLayout *rejilla,
                       int f, int c) {
        e = new QCheckBox(titulo, hoja);
        e->setObjectName(QStringLiteral("db") + QString::fromLatin1(campo));
        dsDatos->enlazar(e, QString::fromLatin1(campo));
        rejilla->addWidget(e, f, c);
    };
    casilla(dbConInventario, "ConInventario", QStringLiteral("Inventariable"), tsDatos, datos, fila, 0);
    casilla(dbConImpuesto, "ConImpuesto", QStringLiteral("Calcular Impuesto"), tsDatos, datos, fila, 1);
    casilla(dbConImpuestoIncluido, "ConImpuestoIncluido", QStringLiteral("Imp. Incluido"), tsDatos, datos, fila, 2);
    casilla(dbConComision, "ConComision", QStringLiteral("Aplica Comisión"), tsDatos, datos, fila++, 3);
    casilla(dbConSerial, "ConSerial", QStringLiteral("Serial"), tsDatos, datos, fila, 0);
    casilla(dbConLote, "ConLote", QStringLiteral("Lote"), tsDatos, datos, fila, 1);
    casilla(dbConFactor, "ConFactor", QStringLiteral("Factor"), tsDatos, datos, fila, 2);
    sbFactor = botonDelProducto(tsDatos, "sbFactor", QStringLiteral("..."));
    datos->addWidget(sbFactor, fila++, 3);
    casilla(dbEnsamble, "Ensamble", QStringLiteral("Ensamble"), tsDatos, datos, fila, 0);
    casilla(dbConEtiqueta, "ConEtiqueta", QStringLiteral("Etiqueta"), tsDatos, datos, fila, 1);
    casilla(dbPPC, "PPC", QStringLiteral("Usar en Pocket Pc"), tsDatos, datos, fila, 2);
    casilla(dbActivo, "Activo", QStringLiteral("Activo"), tsDatos, datos, fila++, 3);
    texto(dbFotoRuta, "FotoRuta", QStringLiteral("Foto:"));
    // The path cannot be typed; it is set by the button beside it, which also refreshes the
    // picture.
    dbFotoRuta->setReadOnly(true);
    sbFoto = botonDelProducto(tsDatos, "sbFoto", QStringLiteral("..."));
    datos->addWidget(sbFoto, fila, 2);
    imgFoto = new QLabel(tsDatos);
    imgFoto->setObjectName(QStringLiteral("imgFoto"));
    imgFoto->setFixedSize(120, 90);
    // The picture is stretched to the fixed 120 by 90 label, so its proportions are not kept.
    imgFoto->setScaledContents(true);
    datos->addWidget(imgFoto, fila++, 3);

    // Conversiones.
    tsConversiones = new QWidget;
    qrConversiones = hijo(cx, "ProductosConversiones",
                          {{QStringLiteral("IdProductoUnidad"), T::Texto, QStringLiteral("Unidad"), true},
                           {QStringLiteral("Unidad"), T::Dinero, QStringLiteral("Unidades")}},
                          this);
    auto *conversiones = new QVBoxLayout(tsConversiones);
    conversiones->addWidget(new QLabel(
        QStringLiteral("Las unidades deben de ser iguales a la cantidad de unidades base para la conversión."),
        tsConversiones));
    conversiones->addWidget(
        new QLabel(QStringLiteral("Nota: La unidad base debe de ser igual a 1 unidades."), tsConversiones));
    conversiones->addWidget(grilla(tsConversiones, qrConversiones, "dxConversiones"), 1);
    txtUnidades = new QLineEdit(tsConversiones);
    txtUnidades->setObjectName(QStringLiteral("txtUnidades"));
    // The unit box needs a binding of its own, because dsDatos writes to the product and this
    // value belongs to the current conversion row.
    auto *enlaceConversiones = new EnlaceDatos(*qrConversiones, this);
    enlaceConversiones->enlazar(txtUnidades, QStringLiteral("Unidad"));
    conversiones->addWidget(txtUnidades);
    // No function for new rows is passed, so this tab edits existing conversions and offers
    // neither Agregar nor Borrar.
    conversiones->addLayout(botonesHijo(tsConversiones, qrConversiones, "Conversion"));
    conversiones->addWidget(new QLabel(QStringLiteral("- Para especificar las unidades de conversión debe el producto "
                                                      "estar en estado de edición (si esta agregando grabar antes de "
                                                      "especificar las conversiones)."),
                                       tsConversiones));
    auto *formula = new QGridLayout;
    dbEmpaque = new QLineEdit(tsConversiones);
    dbEmpaque->setObjectName(QStringLiteral("dbEmpaque"));
    // Although they sit on the conversions tab, the packing and formula editors are bound to the
    // product and are saved with it, not with the tab's Grabar.
    dsDatos->enlazar(dbEmpaque, QStringLiteral("Empaque"));
    limitarAColumna(dbEmpaque, qrDatos->tabla(), QStringLiteral("Empaque"));
    formula->addWidget(dbEmpaque, 0, 1);
    formula->addWidget(new QLabel(QStringLiteral("Empaque:"), tsConversiones), 0, 0);
    dbConFormula = new QCheckBox(QStringLiteral("Fórmula"), tsConversiones);
    dbConFormula->setObjectName(QStringLiteral("dbConFormula"));
    dsDatos->enlazar(dbConFormula, QStringLiteral("ConFormula"));
    formula->addWidget(dbConFormula, 1, 0);
    // A memo: Enter breaks the line (blanks and line breaks are nothing to the formula).
    dbFormula = new QPlainTextEdit(tsConversiones);
    dbFormula->setObjectName(QStringLiteral("dbFormula"));
    dbFormula->setMaximumHeight(60);
    dsDatos->enlazar(dbFormula, QStringLiteral("Formula"));
    formula->addWidget(dbFormula, 1, 1);
    formula->addWidget(new QLabel(QStringLiteral("A = Altura, L = Largo y P = Profundidad"), tsConversiones), 2, 1);
    conversiones->addLayout(formula);

    // Existencia, read-only.
    tsExistencia = new QWidget;
    const QString cantidades = tdm.FormatoCantidades();
    // A plain paged list and not a data set, so it is left out of the loops over child sets and
    // has no pending row to ask about.
    qrExistencias = new ListaPaginada(cx,
                                      {{QStringLiteral("IdAlmacen"), QStringLiteral("Almacén")},
                                       {QStringLiteral("TrasOrden"), QStringLiteral("TrasOrden"), cantidades},
                                       {QStringLiteral("Existencia"), QStringLiteral("Existencia"), cantidades},
                                       {QStringLiteral("Reserva"), QStringLiteral("Reserva"), cantidades}},
                                      this);
    auto *existencia = new QVBoxLayout(tsExistencia);
    auto *dxExistencia = new QTableView(tsExistencia);
    dxExistencia->setObjectName(QStringLiteral("dxExistencia"));
    dxExistencia->setModel(qrExistencias);
    dxExistencia->setEditTriggers(QAbstractItemView::NoEditTriggers);
    dxExistencia->verticalHeader()->hide();
    existencia->addWidget(dxExistencia, 1);
    auto *pie = new QHBoxLayout;
    lblTotalExistencia = new QLabel(tsExistencia);
    lblTotalExistencia->setObjectName(QStringLiteral("lblTotalExistencia"));
    lblTotalReserva = new QLabel(tsExistencia);
    lblTotalReserva->setObjectName(QStringLiteral("lblTotalReserva"));
    pie->addStretch();
    pie->addWidget(lblTotalExistencia);
    pie->addWidget(lblTotalReserva);
    existencia->addLayout(pie);

    // Promoción Web.
    tsPromocion = new QWidget;
    auto *promocion = new QGridLayout(tsPromocion);
    casilla(dbEnPromocion, "EnPromocion", QStringLiteral("En Promoción"), tsPromocion, promocion, 0, 0);
    dbPromocionPrioridad = new QLineEdit(tsPromocion);
    dbPromocionPrioridad->setObjectName(QStringLiteral("dbPromocionPrioridad"));
    dsDatos->enlazar(dbPromocionPrioridad, QStringLiteral("PromocionPrioridad"));
    promocion->addWidget(new QLabel(QStringLiteral("Prioridad:"), tsPromocion), 1, 0);
    promocion->addWidget(dbPromocionPrioridad, 1, 1);
    dbPromocionTexto = new QPlainTextEdit(tsPromocion);
    dbPromocionTexto->setObjectName(QStringLiteral("dbPromocionTexto"));
    dsDatos->enlazar(dbPromocionTexto, QStringLiteral("PromocionTexto"));
    promocion->addWidget(new QLabel(QStringLiteral("Texto:"), tsPromocion), 2, 0);
    promocion->addWidget(dbPromocionTexto, 2, 1);

    // Equivalencias / Peso / Potencia.
    tsEquivalencias = new QWidget;
    // These rows are not edited in place. The two boxes are unbound, and Agregar turns their text
    // into a finished row.
    qrEquivalencias = hijo(cx, "ProductosEquivalencias",
                           {{QStringLiteral("IdEquivalencia"), T::Texto, QStringLiteral("Código"), true},
                            {QStringLiteral("EquivalenciaNombre"), T::Texto, QStringLiteral("Nombre")}},
                           this);
    qrEquivalencias->errorAlGrabar = [](const QString &m) { Mensajes::error(m); };
    auto *equivalencias = new QGridLayout(tsEquivalencias);
    txtEquivalencia = new QLineEdit(tsEquivalencias);
    txtEquivalencia->setObjectName(QStringLiteral("txtEquivalencia"));
    txtEquivalenciaNombre = new QLineEdit(tsEquivalencias);
    txtEquivalenciaNombre->setObjectName(QStringLiteral("txtEquivalenciaNombre"));
    auto *buscarEquivalencia = botonDelProducto(tsEquivalencias, "sbBuscarEquivalencia", QStringLiteral("..."));
    auto *agregarEquivalencia = botonDelProducto(tsEquivalencias, "btnAgregarEquivalencia", QStringLiteral("Agregar"));
    auto *borrarEquivalencia = botonDelProducto(tsEquivalencias, "btnBorrarEquivalencia", QStringLiteral("Borrar"));
    equivalencias->addWidget(txtEquivalencia, 0, 0);
    equivalencias->addWidget(txtEquivalenciaNombre, 0, 1);
    equivalencias->addWidget(buscarEquivalencia, 0, 2);
    equivalencias->addWidget(agregarEquivalencia, 0, 3);
    equivalencias->addWidget(borrarEquivalencia, 0, 4);
    equivalencias->addWidget(grilla(tsEquivalencias, qrEquivalencias, "dxEquivalencias"), 1, 0, 1, 5);
    auto medida = [&](QLineEdit *&e, const char *campo, const QString &titulo, int f) {
        e = new QLineEdit(tsEquivalencias);
        e->setObjectName(QStringLiteral("db") + QString::fromLatin1(campo));
        dsDatos->enlazar(e, QString::fromLatin1(campo));
        equivalencias->addWidget(new QLabel(titulo, tsEquivalencias), f, 0);
        equivalencias->addWidget(e, f, 1);
    };
    medida(dbPeso, "Peso", QStringLiteral("Peso:"), 2);
    // The same text is used in both columns, so what the user sees is exactly what is stored in
    // PesoUnidad; the weight units and the tariff's calculation names work alike.
    auto *pesoUnidades = new QStandardItemModel(this);
    for (const char *u : {"LBS", "KG", "GM"})
        pesoUnidades->appendRow({new QStandardItem(QString::fromLatin1(u)), new QStandardItem(QString::fromLatin1(u))});
    cmbPesoUnidad = new QComboBox(tsEquivalencias);
    cmbPesoUnidad->setObjectName(QStringLiteral("cmbPesoUnidad"));
    dsDatos->enlazar(cmbPesoUnidad, QStringLiteral("PesoUnidad"), pesoUnidades, 0, 1);
    equivalencias->addWidget(cmbPesoUnidad, 2, 2);
    medida(dbVolumen, "Volumen", QStringLiteral("Volumen:"), 3);
    medida(dbPotencia, "Potencia", QStringLiteral("Potencia:"), 4);

    // Planes.
    tsPlanes = new QWidget;
    // The plan's price and the seven figures a sold plan pays or charges back.
    struct CifraPlan {
        // A plain ASCII column name, read as Latin-1, while titulo holds accented text and has to
        // be read as UTF-8.
        const char *campo;
        Campo::Tipo tipo;
        const char *titulo;
    };
    // One table drives both the fields of the set and the boxes under the grid, so a figure added
    // here appears in both. Precio has to stay first, because the first box becomes txtPrecioPlan.
    static const CifraPlan cifrasPlan[] = {{"Precio", T::Dinero, "Precio"},
                                           {"UpFront", T::Dinero, "Up-Front"},
                                           {"Incentivo", T::Dinero, "Incentivo S/Plan Vendido"},
                                           {"BonoRet1", T::Dinero, "Bono Retención Mes 6"},
                                           {"BonoRet2", T::Dinero, "Bono Retención Mes 9"},
                                           {"BonoRet3", T::Dinero, "Bono Retención Mes 12"},
                                           {"DiasChargeBackUpFront", T::Entero, "Charge Back Up-front"},
                                           {"Comision", T::Dinero, "Comisión Vendedor"}};
    std::vector<Campo> camposPlan{{QStringLiteral("IdPlan"), T::Texto, QStringLiteral("Plan"), true}};
    for (const CifraPlan &c : cifrasPlan)
        camposPlan.emplace_back(QString::fromLatin1(c.campo), c.tipo, QString::fromUtf8(c.titulo));
    qrPlanes = hijo(cx, "ProductosPlanes", std::move(camposPlan), this);
    auto *planes = new QVBoxLayout(tsPlanes);
    planes->addWidget(grilla(tsPlanes, qrPlanes, "dxPlanes"), 1);
    auto *cifras = new QGridLayout;
    auto *enlacePlanes = new EnlaceDatos(*qrPlanes, this);
    int columnaPlan = 0;
    for (const CifraPlan &c : cifrasPlan) {
        auto *caja = new QLineEdit(tsPlanes);
        caja->setObjectName(QStringLiteral("txtPlan") + QString::fromLatin1(c.campo));
        enlacePlanes->enlazar(caja, QString::fromLatin1(c.campo));
        // Four figures to a line, each with its label above its box. Index 5, BonoRet3, gives 5 /
        // 4 * 2 = 2 and 5 % 4 = 1, so its label goes to row 2, column 1, and its box to row 3 of
        // the same column.
        cifras->addWidget(new QLabel(QString::fromUtf8(c.titulo) + u':', tsPlanes), columnaPlan / 4 * 2,
                          columnaPlan % 4);
        cifras->addWidget(caja, columnaPlan / 4 * 2 + 1, columnaPlan % 4);
        // The increment belongs to the test, so it runs for every box, while the assignment
        // happens only for the first.
        if (columnaPlan++ == 0) txtPrecioPlan = caja;
    }
    planes->addLayout(cifras);
    planes->addLayout(botonesHijo(tsPlanes, qrPlanes, "Plan"));

    // Tarifa.
    tsTarifa = new QWidget;
    // Desde carries the same flag as the company and product columns, so a band is identified by
    // the value it starts from; sorting by it shows the bands in ascending order.
    qrTarifa = hijo(cx, "ProductosTarifa",
                    {{QStringLiteral("Desde"), T::Dinero, {}, true},
                     {QStringLiteral("Hasta"), T::Dinero},
                     {QStringLiteral("Precio"), T::Dinero}},
                    this);
    qrTarifa->setOrden(QStringLiteral("Desde"), false);
    auto *tarifa = new QGridLayout(tsTarifa);
    int filaTarifa = 0;
    // Places each check box on its own row and moves the counter on, so the calls need no row
    // numbers.
    auto casillaTarifa = [&](QCheckBox *&e, const char *campo, const QString &titulo) {
        casilla(e, campo, titulo, tsTarifa, tarifa, filaTarifa++, 0);
    };
    casillaTarifa(dbConTarifa, "ConTarifa", QStringLiteral("Activar Tarifa"));
    auto *calculos = new QStandardItemModel(this);
    for (const char *c : {"Libras", "Peso", "Volumen", "Valor Declarado", "Cantidad"})
        calculos->appendRow({new QStandardItem(QString::fromUtf8(c)), new QStandardItem(QString::fromUtf8(c))});
    cmbCalculo = new QComboBox(tsTarifa);
    cmbCalculo->setObjectName(QStringLiteral("cmbCalculo"));
    dsDatos->enlazar(cmbCalculo, QStringLiteral("Calculo"), calculos, 0, 1);
    tarifa->addWidget(cmbCalculo, filaTarifa++, 0);
    casillaTarifa(dbEnPorciento, "EnPorciento", QStringLiteral("Valor expresado en porciento"));
    casillaTarifa(dbMultiplicarValorPorCalculo, "MultiplicarValorPorCalculo",
                  QStringLiteral("Multiplicar valor por cálculo"));
    tarifa->addWidget(grilla(tsTarifa, qrTarifa, "dxTarifa"), filaTarifa++, 0, 1, 3);
    auto *enlaceTarifa = new EnlaceDatos(*qrTarifa, this);
    // A saved band is corrected by typing over it, then "Grabar".
    enlaceTarifa->autoEdicion = [] { return true; };
    int columnaTarifa = 0;
    // The pairs hold the addresses of the members, so the loop can create each box and leave it in
    // its member. All three share one row, with only the column advancing.
    for (const auto &[caja, campo] :
         {std::pair{&txtDesde, "Desde"}, {&txtHasta, "Hasta"}, {&txtPrecioTarifa, "Precio"}}) {
        *caja = new QLineEdit(tsTarifa);
        (*caja)->setObjectName(QStringLiteral("txtTarifa") + QString::fromLatin1(campo));
        enlaceTarifa->enlazar(*caja, QString::fromLatin1(campo));
        tarifa->addWidget(*caja, filaTarifa, columnaTarifa++);
    }
    tarifa->addLayout(botonesHijo(tsTarifa, qrTarifa, "Tarifa",
                                  [this] {
                                      // A row just added knows nothing of its owner, and the tab
                                      // has no boxes for company and product, so both are filled
                                      // in here; without them the band would not match the filter
                                      // of releerHijos.
                                      qrTarifa->setValor(QStringLiteral("IdCompania"), tdm_.Sesion.IdCompania);
                                      qrTarifa->setValor(QStringLiteral("IdProducto"),
                                                         qrDatos->valor(QStringLiteral("IdProducto")));
                                      txtDesde->setFocus();
                                  }),
                      ++filaTarifa, 0, 1, 3);

    // Ensamble: the kit's components.
    tsEnsamble = new QWidget;
    // The component's name is stored in the row beside its code, taken from the box when the row
    // is added.
    qrEnsamble = hijo(cx, "Ensamble",
                      {{QStringLiteral("IdComponente"), T::Texto, QStringLiteral("Código"), true},
                       {QStringLiteral("ComponenteNombre"), T::Texto, QStringLiteral("Nombre")},
                       {QStringLiteral("IdUnidad"), T::Texto, QStringLiteral("Unidad")},
                       {QStringLiteral("Cantidad"), T::Dinero}},
                      this);
    qrEnsamble->errorAlGrabar = [](const QString &m) { Mensajes::error(m); };
    auto *ensamble = new QGridLayout(tsEnsamble);
    ensamble->addWidget(new QLabel(QStringLiteral("Componentes"), tsEnsamble), 0, 0);
    int columnaEnsamble = 0;
    for (const auto &[caja, nombre] : {std::pair{&txtComponente, "txtComponente"},
                                       {&txtComponenteNombre, "txtComponenteNombre"},
                                       {&txtComponenteUnidad, "txtComponenteUnidad"},
                                       {&txtComponenteCantidad, "txtComponenteCantidad"}}) {
        *caja = new QLineEdit(tsEnsamble);
        (*caja)->setObjectName(QString::fromLatin1(nombre));
        ensamble->addWidget(*caja, 1, columnaEnsamble++);
    }
    // One unit is the usual starting quantity, and btnAgregarComponenteClick puts the same value
    // back after each addition.
    txtComponenteCantidad->setText(QStringLiteral("1"));
    auto *buscarComponente = botonDelProducto(tsEnsamble, "sbBuscarComponente", QStringLiteral("..."));
    auto *agregarComponente = botonDelProducto(tsEnsamble, "btnAgregarComponente", QStringLiteral("Agregar"));
    auto *borrarComponente = botonDelProducto(tsEnsamble, "btnBorrarComponente", QStringLiteral("Borrar"));
    ensamble->addWidget(buscarComponente, 1, columnaEnsamble++);
    ensamble->addWidget(agregarComponente, 1, columnaEnsamble++);
    ensamble->addWidget(borrarComponente, 1, columnaEnsamble++);
    // The grid spans every column used so far: four boxes and three buttons leave the counter at
    // 7.
    ensamble->addWidget(grilla(tsEnsamble, qrEnsamble, "dxEnsamble"), 2, 0, 1, columnaEnsamble);

    // Every page but the stock stays while editing, adding and searching.
    int posicion = 1;
    // Numbering starts at 1, so the tab at position 0 stays in front and the seven pages follow it
    // in this order, from 1 to 7.
    for (const auto &[hoja, titulo] : {std::pair{tsConversiones, "Conversiones"},
                                       {tsExistencia, "Existencia"},
                                       {tsPromocion, "Promoción Web"},
                                       {tsTarifa, "Tarifa"},
                                       {tsEquivalencias, "Equivalencias / Peso / Potencia"},
                                       {tsPlanes, "Planes"},
                                       {tsEnsamble, "Ensamble"}}) {
        if (hoja != tsExistencia) fijarTag(hoja, 1);
        pcDatos->insertTab(posicion++, hoja, QString::fromUtf8(titulo));
    }
    dxImportar = botonDelProducto(this, "dxImportar", QStringLiteral("Importar Productos .csv"));
    BrowseMode->addWidget(dxImportar);

    connect(dxImportar, &QPushButton::clicked, this, [this] { dxImportarClick(); });
    connect(sbFactor, &QPushButton::clicked, this, &TfmProducto::sbFactorClick);
    connect(agregarEquivalencia, &QPushButton::clicked, this, &TfmProducto::btnAgregarEquivalenciaClick);
    connect(borrarEquivalencia, &QPushButton::clicked, this, [this] {
        if (!qrEquivalencias->vacio()) qrEquivalencias->borrar();
    });
    connect(buscarEquivalencia, &QPushButton::clicked, this,
            [this] { SeleccionarProducto(1, txtEquivalencia, txtEquivalenciaNombre); });
    // A name without a code opens the search by that name. If the search gives no product, both
    // boxes are emptied, so leaving the box again does not reopen it.
    connect(txtEquivalenciaNombre, &QLineEdit::editingFinished, this, [this] {
        if (txtEquivalencia->text().isEmpty() && !txtEquivalenciaNombre->text().isEmpty())
            SeleccionarProducto(1, txtEquivalencia, txtEquivalenciaNombre);
    });
    connect(buscarComponente, &QPushButton::clicked, this,
            [this] { SeleccionarProducto(0, txtComponente, txtComponenteNombre); });
    connect(txtComponente, &QLineEdit::editingFinished, this, &TfmProducto::txtComponenteExit);
    // Works as for the equivalences: it searches by name, and only when no code has been given.
    connect(txtComponenteNombre, &QLineEdit::editingFinished, this, [this] {
        if (txtComponente->text().isEmpty() && !txtComponenteNombre->text().isEmpty())
            SeleccionarProducto(1, txtComponente, txtComponenteNombre);
    });
    connect(agregarComponente, &QPushButton::clicked, this, &TfmProducto::btnAgregarComponenteClick);
    connect(borrarComponente, &QPushButton::clicked, this, [this] {
        if (!qrEnsamble->vacio()) qrEnsamble->borrar();
    });
    // Opening the components tab proposes Unidad as the unit only if the box is empty, so a unit
    // the user typed survives a change of tabs.
    connect(pcDatos, &QTabWidget::currentChanged, this, [this] {
        if (pcDatos->currentWidget() == tsEquivalencias) txtEquivalencia->setFocus();
        if (pcDatos->currentWidget() == tsEnsamble && txtComponenteUnidad->text().isEmpty())
            txtComponenteUnidad->setText(QStringLiteral("Unidad"));
    });
    // The picture is chosen only while editing or adding.
    qrDatos->cambioDeEstado = [this, base = qrDatos->cambioDeEstado](ConjuntoDatos::Estado e) {
        if (base) base(e);
        habilitarFoto();
    };
    connect(sbFoto, &QPushButton::clicked, this, [this] {
        if (!qrDatos->editando()) return;
        // The search starts in the Imagenes folder under the program folder, but the full path of
        // the chosen file is what gets stored, wherever it is.
        const QString ruta = elegirArchivo(this, tdm_.CarpetaPrograma + QStringLiteral("/Imagenes"),
                                           QStringLiteral("Windows Bitmap (*.bmp);;JPG Image File (*.jpg);;JPEG "
                                                          "Image File (*.jpeg);;GIF Image (*.gif)"));
        if (ruta.isEmpty()) return;
        qrDatos->setValor(QStringLiteral("FotoRuta"), ruta);
        // The label is not bound to the field, so it has to be refreshed by hand after the path
        // changes.
        mostrarFoto();
    });
    // Leaving either name box, an empty sale name takes the purchase name.
    for (QLineEdit *nombre : {dbNombreDeCompra, dbNombreDeVenta})
        connect(nombre, &QLineEdit::editingFinished, this, [this] {
            // Search mode is excluded, since there the boxes serve the search and a copied name
            // would become part of it.
            if (qrDatos->editando() && modo() != Modo::Busca && dbNombreDeVenta->text().isEmpty() &&
                !dbNombreDeCompra->text().isEmpty())
                qrDatos->setValor(QStringLiteral("NombreDeVenta"), dbNombreDeCompra->text());
        });
    // Choosing a currency takes its rate.
    for (const auto &[caja, tasa] : {std::pair{cmbMoneda, "TasaUltimaVenta"}, {cmbMonedaDeCompra, "TasaUltimaCompra"}})
        connect(caja, &QComboBox::activated, this, [this, caja = caja, tasa = tasa] {
            // The signal activated comes only from a choice by the user, so showing a saved
            // product does not replace the rate it was saved with.
            if (!qrDatos->editando() || modo() == Modo::Busca) return;
            // The key is read from column 0 of the box's model, on the chosen row, and not from
            // the visible text.
            const QVariant t = tdm_.Velmar().valor(
                QStringLiteral("SELECT TasaActual FROM Monedas WHERE IdCompania = :c AND IdMoneda = :m"),
                {{"c", tdm_.Sesion.IdCompania}, {"m", caja->model()->index(caja->currentIndex(), 0).data()}});
            qrDatos->setValor(QString::fromLatin1(tasa), QVariant::fromValue(Dinero::desdeVariant(t)));
        });
    // Changing product refreshes the picture and the children. During an edit the children are
    // left alone, since they still belong to the same product.
    connect(qrDatos, &ConjuntoDatos::registroCambiado, this, [this] {
        mostrarFoto();
        if (!qrDatos->editando()) releerHijos();
    });
    // Registers each set as something that may hold a row not yet stored, which soltarHijos deals
    // with before a save or an import.
    for (ConjuntoDatos *c : {qrConversiones, qrEquivalencias, qrPlanes, qrTarifa, qrEnsamble})
        vigilarHijo(c);
    // An equivalence or a component is a row once "Agregar" adds it; until then it is the boxes.
    vigilarHijo([this] { return !txtEquivalencia->text().isEmpty(); },
                [this] {
                    txtEquivalencia->clear();
                    txtEquivalenciaNombre->clear();
                });
    // For unbound boxes two functions stand in for a set: the first says whether something is
    // pending, here a component code, and the second throws it away.
    vigilarHijo([this] { return !txtComponente->text().isEmpty(); },
                [this] {
                    txtComponente->clear();
                    txtComponenteNombre->clear();
                });
    releerHijos();
}

// Points every child set, the stock list and the totals at the current product. With no product
// and none being added it uses an empty code, so nothing of the former product is kept as the
// filter.
void TfmProducto::releerHijos() {
    const QString id =
        qrDatos->vacio() && !qrDatos->editando() ? QString() : qrDatos->valor(QStringLiteral("IdProducto")).toString();
    const db::Parametros p{{"c", tdm_.Sesion.IdCompania}, {"p", id}};
    const QString deProducto = QStringLiteral(" FROM InventarioExistencias WHERE IdCompania = :c AND IdProducto = :p");
    for (ConjuntoDatos *c : {qrConversiones, qrEquivalencias, qrPlanes, qrTarifa, qrEnsamble}) {
        // A child row still being typed stays (the parent's cancel leaves it); a move asks first.
        if (c->editando()) continue;
        // The filter is replaced before opening, because the set reads with whatever filter it has
        // at that moment.
        c->setFiltro(QStringLiteral("IdCompania = :c AND IdProducto = :p"), p);
        c->abrir();
    }
    qrExistencias->consultar(QStringLiteral("SELECT IdAlmacen, TrasOrden, Existencia, Reserva") + deProducto, p,
                             QStringLiteral("IdAlmacen"));
    // The footer sums the stock and reservation of every warehouse.
    const auto sumas =
        tdm_.Velmar().primeraFila(QStringLiteral("SELECT SUM(Existencia), SUM(Reserva)") + deProducto, p);
    const QString formato = tdm_.FormatoCantidades();
    // SUM without grouping returns one row even when the product has no stock, so there is a row
    // to read; its values may then be null and go through Dinero before being formatted.
    lblTotalExistencia->setText(formatear(QVariant::fromValue(Dinero::desdeVariant(sumas->value(0))), formato));
    lblTotalReserva->setText(formatear(QVariant::fromValue(Dinero::desdeVariant(sumas->value(1))), formato));
}

// Applies the rule for the picture button in one place; it runs on each change of state and when
// the window is shown.
void TfmProducto::habilitarFoto() { sbFoto->setEnabled(qrDatos->editando() && modo() != Modo::Busca); }

void TfmProducto::showEvent(QShowEvent *evento) {
    TfmDatos::showEvent(evento);
    // Runs after the inherited handler, so that the button reflects the state the window is in
    // once that handler has finished.
    habilitarFoto();
}

// Shows the picture of the current row, or an empty label when there is no row, no path, or a file
// that cannot be loaded, since QPixmap is then null.
void TfmProducto::mostrarFoto() {
    const QString ruta =
        qrDatos->vacio() && !qrDatos->editando() ? QString() : qrDatos->valor(QStringLiteral("FotoRuta")).toString();
    imgFoto->setPixmap(ruta.isEmpty() ? QPixmap() : QPixmap(ruta));
}

// Prepares a product being added. nuevo_ marks it so that qrDatosAfterPost may give it opening
// stock.
void TfmProducto::qrDatosNewRecord() {
    nuevo_ = true;
    const Sesion &s = tdm_.Sesion;
    // With automatic codes the box is locked, because qrDatosBeforePost replaces its value when
    // the row is saved.
    if (s.IdProductoSecuenciaAutomatica) dbIdProducto->setEnabled(false);
    for (const auto &[campo, valor] : productos::valoresIniciales(s))
        qrDatos->setValor(campo, valor);
    // Called once the initial values are in place, so the tabs stop showing the children of the
    // product that was on screen before.
    releerHijos();
}

// Clears the mark a former Agregar may have left when it was cancelled; otherwise saving this edit
// would count as a new product.
void TfmProducto::dxEditarClick() {
    nuevo_ = false;
    TfmDatos::dxEditarClick();
}

// Puts every question and refusal before the inherited save, then shows the results. In search
// mode, or with nothing being edited, it leaves the whole matter to the base class.
bool TfmProducto::dxGrabarClick() {
    if (!qrDatos->editando() || modo() == Modo::Busca) return TfmDatos::dxGrabarClick();
    // The save reads every child set again: a child row typed and not stored goes only if the user says so.
    if (!soltarHijos()) return false;
    // Refusals and the opening-stock question come before the save's transaction.
    if (qrDatos->valor(QStringLiteral("NombreDeVenta")).toString().isEmpty()) {
        Mensajes::informacion(QStringLiteral("Especifique el Nombre."));
        // The box may be on a tab that is not visible, so its page is brought forward before it
        // takes the focus.
        pcDatos->setCurrentWidget(tsDatos);
        dbNombreDeVenta->setFocus();
        return false;
    }
    // The base unit is required because qrDatosBeforePost gives it to the purchase and sale units
    // when they are empty.
    if (qrDatos->valor(QStringLiteral("IdProductoUnidadBase")).toString().isEmpty()) {
        Mensajes::informacion(QStringLiteral("Especifique la Unidad (unidad base).\r\n\r\nRecuede que la unidad "
                                             "(unidad base) es igual a la unidad mínima que puede \r\nmanejar el "
                                             "producto."));
        pcDatos->setCurrentWidget(tsDatos);
        cmbUnidadBase->setFocus();
        return false;
    }
    // Read before the save, since afterwards the set is no longer in insertion state.
    const bool insertando = qrDatos->estado() == ConjuntoDatos::Estado::Insercion;
    // Reset on every save, so a quantity typed for one product cannot reach the next when the
    // question is not asked.
    existenciaInicial_ = 0;
    if (insertando && tdm_.Sesion.ProductosConInicioDeInventario) {
        TfmDlgExistencia dlg(this);
        dlg.Mostrar();
        existenciaInicial_ = dlg.Cantidad();
    }
    tdm_.Pantalla = QStringLiteral("Producto");
    tdm_.Actividad = QStringLiteral("Grabando");
    // Emptied first, so that a code present after the save can only have been assigned by that
    // save.
    codigoAsignado_.clear();
    const bool grabado = TfmDatos::dxGrabarClick();
    if (!grabado) {
        // The code taken during a refused save is forgotten, and the user is not told of a code
        // that no saved product has.
        codigoAsignado_.clear();
        return false;
    }
    // The save may have created dependent rows, and a new product may have received its code only
    // now, so the tabs are read again.
    releerHijos();
    if (!codigoAsignado_.isEmpty()) Mensajes::informacion(QStringLiteral("Código Asignado :") + codigoAsignado_);
    return true;
}

// Fills in what the user does not type, just before the row is written. It also runs for edits, so
// the parts meant for new products test the insertion state.
void TfmProducto::qrDatosBeforePost() {
    const Sesion &s = tdm_.Sesion;
    // The set's own connection is used, the same one the row is written through, so taking the
    // code and saving the row go together.
    db::Conexion &cx = *qrDatos->conexion();
    qrDatos->setValor(QStringLiteral("Replicar"), 1);
    qrDatos->setValor(QStringLiteral("Publicar"), 1);
    // Empty units take the base unit and the others are kept: with base UND, an empty purchase
    // unit and sale unit CAJA, the row is saved with UND and CAJA.
    const QVariant base = qrDatos->valor(QStringLiteral("IdProductoUnidadBase"));
    for (const char *u : {"IdProductoUnidadDeCompra", "IdProductoUnidadDeVenta"})
        if (qrDatos->valor(QString::fromLatin1(u)).toString().isEmpty())
            qrDatos->setValor(QString::fromLatin1(u), base);
    const bool insertando = qrDatos->estado() == ConjuntoDatos::Estado::Insercion;
    recortarCodigoNuevo(*qrDatos, QStringLiteral("IdProducto"));
    // A sub-product keeps the code it was given even when the company uses automatic codes.
    if (insertando && s.IdProductoSecuenciaAutomatica && !qrDatos->valor(QStringLiteral("EsSubProducto")).toBool()) {
        try {
            codigoAsignado_ =
                tomarCodigoAutomatico(cx, db::IdInterno::IdProducto, s.IdCompania, s.IdSucursal, s.ProductoPrefijo);
        } catch (const ErrorLimiteCodigos &e) { throw ErrorDatos(e.mensaje()); }
        qrDatos->setValor(QStringLiteral("IdProducto"), codigoAsignado_);
    }
    // Taken once, so a new product gets exactly the same time in AgregadoEn and ModificadoEn; it
    // is the server's time, not that of the workstation.
    const QDateTime ahora = tdm_.FechaHoraServidor();
    if (insertando) {
        qrDatos->setValor(QStringLiteral("AgregadoPor"), s.Usuario);
        qrDatos->setValor(QStringLiteral("AgregadoEn"), ahora);
    }
    qrDatos->setValor(QStringLiteral("ModificadoPor"), s.Usuario);
    qrDatos->setValor(QStringLiteral("ModificadoEn"), ahora);
}

// Creates what has to exist beside the product once its row is written, reading the code from the
// row because it may have been assigned a moment before.
void TfmProducto::qrDatosAfterPost() {
    // Inside the save's transaction: a product is never left without its stock rows.
    const QString id = qrDatos->valor(QStringLiteral("IdProducto")).toString();
    db::Conexion &cx = *qrDatos->conexion();
    // Opening stock is passed only for a new product. If the dialog gave 25, the first save passes
    // 25, and a later edit of the same product passes 0.
    productos::completarProducto(cx, tdm_.Sesion, id, nuevo_ ? existenciaInicial_ : 0,
                                 qrDatos->valor(QStringLiteral("IdProductoClase")).toInt());
    // The mark lasts for a single save, so saving the same product again does not count as adding
    // it.
    nuevo_ = false;
}

// Opens the factors for the product on screen, including one still being edited, with the code and
// class as they now stand in the row.
void TfmProducto::sbFactorClick() {
    if (qrDatos->vacio() && !qrDatos->editando()) return;
    TfmDlgFactores dlg(tdm_, this);
    dlg.Mostrar(false, {}, {}, qrDatos->valor(QStringLiteral("IdProducto")).toString(),
                qrDatos->valor(QStringLiteral("IdProductoClase")).toInt());
}

// Gives an empty string both when the product does not exist and when its name is empty, so it
// cannot serve as a test of existence.
QString TfmProducto::nombreDeVenta(const QString &idProducto) const {
    return tdm_.Velmar()
        .valor(QStringLiteral("SELECT NombreDeVenta FROM Productos WHERE IdCompania = :c AND IdProducto = :p"),
               {{"c", tdm_.Sesion.IdCompania}, {"p", idProducto}})
        .toString();
}

// Searches by the code box when Modo is 0 and by the name box otherwise, then writes code and name
// together. A search that returns no code empties both boxes, so a code is never left beside the
// name of another product.
void TfmProducto::SeleccionarProducto(int Modo, QLineEdit *codigo, QLineEdit *nombre) {
    TfmDlgBuscarProducto dlg(tdm_, this);
    dlg.Buscar(Modo, Modo == 0 ? codigo->text() : nombre->text(), true, {}, true, {}, {});
    codigo->setText(dlg.IdProducto);
    nombre->setText(dlg.IdProducto.isEmpty() ? QString() : nombreDeVenta(dlg.IdProducto));
}

// Checks the component code on leaving the box. A known code brings its name, and an unknown one
// opens the search with the typed text as its start.
void TfmProducto::txtComponenteExit() {
    const QString codigo = txtComponente->text();
    if (codigo.isEmpty()) return;
    const QString nombre = nombreDeVenta(codigo);
    // Existence is asked apart from the name, because a product with an empty sale name is still a
    // valid component.
    const bool existe = tdm_.Velmar()
                            .valor(QStringLiteral("SELECT 1 FROM Productos WHERE IdCompania = :c AND IdProducto = :p"),
                                   {{"c", tdm_.Sesion.IdCompania}, {"p", codigo}})
                            .isValid();
    if (existe)
        txtComponenteNombre->setText(nombre);
    else
        SeleccionarProducto(0, txtComponente, txtComponenteNombre);
}

// Posts the two boxes as an equivalence of the current product, and does nothing without a product
// or a code.
void TfmProducto::btnAgregarEquivalenciaClick() {
    if (qrDatos->vacio() || txtEquivalencia->text().isEmpty()) return;
    // If the row is refused, the method ends with the boxes untouched, so the user can correct the
    // text and try again.
    if (!agregarFila(qrEquivalencias, {{"IdCompania", tdm_.Sesion.IdCompania},
                                       {"IdProducto", qrDatos->valor(QStringLiteral("IdProducto"))},
                                       {"IdEquivalencia", txtEquivalencia->text()},
                                       {"EquivalenciaNombre", txtEquivalenciaNombre->text()}}))
        return;
    txtEquivalencia->clear();
    txtEquivalenciaNombre->clear();
    txtEquivalencia->setFocus();
}

// Adds the component in the boxes to the current product's kit, with Unidad standing in for an
// empty unit.
void TfmProducto::btnAgregarComponenteClick() {
    if (qrDatos->vacio() || txtComponente->text().isEmpty()) return;
    const QString unidad =
        txtComponenteUnidad->text().isEmpty() ? QStringLiteral("Unidad") : txtComponenteUnidad->text();
    // The quantity is read before any row is appended, so text that is not an amount leaves the
    // set as it was and the message names the field.
    const auto cantidad = leerImporte(txtComponenteCantidad->text());
    if (!cantidad) {
        Mensajes::error(valorNoValido(txtComponenteCantidad->text(), QStringLiteral("Cantidad")));
        return;
    }
    if (!agregarFila(qrEnsamble, {{"IdCompania", tdm_.Sesion.IdCompania},
                                  {"IdProducto", qrDatos->valor(QStringLiteral("IdProducto"))},
                                  {"IdComponente", txtComponente->text()},
                                  {"ComponenteNombre", txtComponenteNombre->text()},
                                  {"IdUnidad", unidad},
                                  {"Cantidad", QVariant::fromValue(*cantidad)}}))
        return;
    // Code and name are cleared and the quantity returns to 1, but the unit is kept, which helps
    // when several components share it.
    txtComponente->clear();
    txtComponenteNombre->clear();
    if (txtComponenteUnidad->text().isEmpty()) txtComponenteUnidad->setText(QStringLiteral("Unidad"));
    txtComponenteCantidad->setText(QStringLiteral("1"));
    txtComponente->setFocus();
}

// Imports products from a CSV file picked by the user and reads the list again only if the import
// ended without an error.
void TfmProducto::dxImportarClick() {
    // The list is read anew after the import: a pending child row is asked about first.
    if (!soltarHijos()) return;
    const QString ruta = elegirArchivo(this, tdm_.CarpetaPrograma, QStringLiteral("Import_Productos (*.csv)"));
    if (ruta.isEmpty()) return;
    QString error;
    // Reading the file, importing its rows, running out of codes and the database each fail with a
    // type of their own. All four are reduced to one text, so a single question below serves them
    // all.
    try {
        productos::importar(tdm_.Velmar(), tdm_.Sesion, plataforma::leerTablaCsv(ruta));
    } catch (const plataforma::ErrorCsv &e) { error = e.mensaje(); } catch (const ErrorImportacion &e) {
        error = e.mensaje();
    } catch (const ErrorLimiteCodigos &e) { error = e.mensaje(); } catch (const db::ErrorBaseDatos &e) {
        error = e.mensaje();
    }
    if (!error.isEmpty()) {
        // The user is first told that the import failed, and the detail appears only on request;
        // either way the list is not read again.
        if (Mensajes::preguntar(TipoMensaje::Advertencia,
                                QStringLiteral("Ha ocurrido un error en la importación. Ver error?"),
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
            Mensajes::error(error);
        return;
    }
    // Opening the set again makes the imported products appear in the list.
    qrDatos->abrir();
}

} // namespace velmar
