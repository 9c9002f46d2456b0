/*
 * Builds the window that edits the branches of the session's company. The constructor opens the
 * Sucursales rows, lays bound editors out on nested tabs and adds a grid over the Documentos rows
 * of the branch on display. Whenever the current record changes, abrirDocumentos compares its
 * company and branch with documentosDe_ and reads the grid again if they differ. Saving passes
 * through two hooks: the one before the post gives a new branch its number, and the one after it
 * completes the branch's own rows and forces the grid to be read again.
 */
#include "TfmSucursal.h"

#include "CascadaListas.h"
#include "PaginasDeDatos.h"
#include "ReglasCompania.h"
#include "TDM.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmar {

namespace {
// Captions with accents come through here because their literals are decoded as UTF-8; read as
// Latin-1, the "ó" of "Configuración" would show as two characters.
QString tx(const char *texto) { return QString::fromUtf8(texto); }

// The windows the look-ups' captions open.
constexpr int ventanaAlmacenes = 4, ventanaDeMonedas = 5, ventanaTerminos = 6, ventanaClientes = 200,
              ventanaDeVendedores = 202;

// One row per kind of record: caption, prefix column, automatic-sequence column. The constructor
// builds the editors from it and qrDatosNewRecord sets the defaults, both by position, so the
// order inside a row must hold. A new row needs both columns to exist in Sucursales.
const char *const entidades[][3] = {
    {"Cliente", "ClientePrefijo", "IdClienteSecuenciaAutomatica"},
    {"Suplidor", "SuplidorPrefijo", "IdSuplidorSecuenciaAutomatica"},
    {"Producto", "ProductoPrefijo", "IdProductoSecuenciaAutomatica"},
    {"Fabricante", "FabricantePrefijo", "IdFabricanteSecuenciaAutomatica"},
    {"Vendedor", "VendedorPrefijo", "IdVendedorSecuenciaAutomatica"},
};
} // namespace

// The order matters here: the data set goes to FormCreate before qrDatos is used, the look-up
// cascade exists before the page builder that takes it by reference, and qrDocumentos exists
// before the signal that reads it is connected.
TfmSucursal::TfmSucursal(TDM &tdm, QWidget *padre) : TfmDatos(tdm, padre) {
    setObjectName(QStringLiteral("TfmSucursal"));
    setWindowTitle(QStringLiteral("Sucursal"));
    Modulo = 1;
    fijarTag(dxEditar, 3);
    fijarTag(dxBorrar, 3);
    BrlDbWhere.CurCompania = tdm.Sesion.IdCompania;
    db::Conexion &cx = tdm.Velmar();
    const int compania = tdm.Sesion.IdCompania;
    // Company and branch number together identify a row, so the same branch number may appear
    // under two companies.
    auto *conjunto = new ConjuntoDatos(&cx, QStringLiteral("Sucursales"),
                                       camposDeTabla(QStringLiteral("Sucursales"), {"IdCompania", "IdSucursal"}), this);
    FormCreate(conjunto);
    // The three hooks cover the life of a record: defaults when it is started, its number and
    // cleaned terms before it is written, its dependent rows after. They capture this, which also
    // owns the data set as its parent.
    qrDatos->alNuevoRegistro = [this] { qrDatosNewRecord(); };
    qrDatos->antesDeGrabar = [this] { qrDatosBeforePost(); };
    qrDatos->despuesDeGrabar = [this] { qrDatosAfterPost(); };

    // Shortens the per-company look-ups below. The last argument sets releerAlAbrir, which is
    // passed as true for currencies and plans; the other lists rely on the refresh set up by
    // seguir further down.
    const auto lista = [](const char *tabla, const char *clave, const char *texto, bool releerAlAbrir = false) {
        auto d = ListaConsulta::deCompania(tabla, clave, texto);
        d.releerAlAbrir = releerAlAbrir;
        return d;
    };

    pcPaginas = new QTabWidget(tsDatos);
    pcPaginas->setObjectName(QStringLiteral("pcPaginas"));
    (new QVBoxLayout(tsDatos))->addWidget(pcPaginas);
    // One cascade serves the look-ups of every page, so the single call to seguir near the end of
    // the constructor covers them together.
    auto *listas = new CascadaListas(cx, *qrDatos, *dsDatos, compania, this);
    // The builder works in sequence: pagina opens a page and the rows that follow land on it, so
    // moving a line moves its editor to another place or tab.
    ConstructorPaginas p(*dsDatos, *qrDatos, pcPaginas, *listas);
    p.pagina(QStringLiteral("Sucursal"));
    p.texto(QStringLiteral("Nombre:"), QStringLiteral("SucursalNombre"));
    p.texto(QStringLiteral("Encargado:"), QStringLiteral("Encargado"));
    p.texto(QStringLiteral("RNC:"), QStringLiteral("RNC"));
    p.paginasContactoYDireccion();
    p.pagina(QStringLiteral("Sistema"));
    p.lista(QStringLiteral("Moneda:"), QStringLiteral("IdMoneda"), lista("Monedas", "IdMoneda", "MonedaNombre", true),
            ventanaDeMonedas);
    p.texto(QStringLiteral("Servidor:"), QStringLiteral("ServidorNombre"));
    p.texto(QStringLiteral("Ip:"), QStringLiteral("Ip"));
    p.texto(QStringLiteral("Abreviado:"), QStringLiteral("SucursalNC"));
    p.texto(QStringLiteral("Sitio Web:"), QStringLiteral("SitioWeb"));
    p.texto(QStringLiteral("DN:"), QStringLiteral("ncf_DN"));
    p.texto(QStringLiteral("PECF:"), QStringLiteral("ncf_PECF"));
    p.pagina(tx("Configuración"));
    p.imagen(QStringLiteral("Logo:"), QStringLiteral("Logo"));
    p.texto(QStringLiteral("Impuesto de compra (%):"), QStringLiteral("pctImpuestoDeCompra"));
    p.texto(QStringLiteral("Impuesto de venta (%):"), QStringLiteral("pctImpuestoDeVenta"));
    // actual() gives the form of the page opened last, which lets a plain heading sit between two
    // bound rows.
    p.actual()->addRow(new QLabel(tx("Prefijo / Secuencia automática")));
    // Two rows for each entry. The first entry gives a text box captioned "Cliente:" on
    // ClientePrefijo, then a check box on IdClienteSecuenciaAutomatica. The check boxes share one
    // caption, so a reader tells them apart by the prefix box above.
    for (const auto &e : entidades) {
        p.texto(QString::fromLatin1(e[0]) + u':', QString::fromLatin1(e[1]));
        p.casilla(tx("Secuencia automática"), QString::fromLatin1(e[2]));
    }
    p.casilla(QStringLiteral("Compartir Cxc"), QStringLiteral("CompartirCxc"));
    p.casilla(QStringLiteral("Compartir Cxp"), QStringLiteral("CompartirCxp"));
    p.casilla(tx("Requiere aprobación en ordenes"), QStringLiteral("RequiereAprobacionEnOrdenesDeVenta"));
    p.pagina(QStringLiteral("NCF / Contabilidad"));
    p.casilla(QStringLiteral("Permite facturar por debajo del costo"),
              QStringLiteral("PermiteFacturarPorDebajoDelCosto"));
    p.casilla(tx("Distribuir dinámicamente liquidación"), QStringLiteral("ConLiquidacion"));
    p.casilla(QStringLiteral("Ver productos en arbol"), QStringLiteral("VerProductosEnArbol"));
    p.casilla(QStringLiteral("Esta sucursal emite NCF"), QStringLiteral("EmiteNCF"));
    p.casilla(QStringLiteral("Activar punto de venta"), QStringLiteral("EsPuntoDeVenta"));
    p.texto(tx("Días de vencimiento en Cotizaciones"), QStringLiteral("DiasDeVencimientoEnCotizacion"));
    p.casilla(QStringLiteral("Bloquear factura por vencimiento"), QStringLiteral("BloquearFacturaPorVencimientoCxc"));
    p.casilla(tx("Independizar documento pago dinámico"), QStringLiteral("IndependizarDocumentoPagoDinamico"));
    p.casilla(QStringLiteral("Planes"), QStringLiteral("ConPlanes"));
    p.lista(QStringLiteral("Plan:"), QStringLiteral("IdPlan"), lista("Planes", "IdPlan", "PlanNombre", true));
    p.casilla(QStringLiteral("Productos con factor"), QStringLiteral("ProductosConFactor"));
    p.casilla(QStringLiteral("Calcular costo (FOB * Factor)"), QStringLiteral("CostoPorFactor"));
    p.texto(QStringLiteral("Decimales en inventario"), QStringLiteral("DecimalesEnInventario"));
    p.texto(QStringLiteral("Decimales en valores"), QStringLiteral("DecimalesEnValores"));
    p.casilla(QStringLiteral("Esta sucursal contabiliza documentos"), QStringLiteral("EsContable"));
    p.pagina(QStringLiteral("Default"));
    // Each of these two definitions feeds two look-ups: the clients serve the ordinary and the
    // point-of-sale default, the terms serve purchases and sales.
    const auto clientes = lista("Clientes", "IdCliente", "ClienteNombre");
    const auto terminos = lista("Terminos", "IdTermino", "TerminoNombre");
    p.actual()->addRow(new QLabel(QStringLiteral("Transacciones")));
    p.lista(QStringLiteral("Vendedor:"), QStringLiteral("IdVendedor"),
            lista("Vendedores", "IdVendedor", "VendedorNombre"), ventanaDeVendedores);
    p.lista(tx("Almacén:"), QStringLiteral("IdAlmacen"), lista("Almacenes", "IdAlmacen", "AlmacenNombre"),
            ventanaAlmacenes);
    p.lista(QStringLiteral("Cliente:"), QStringLiteral("IdCliente"), clientes, ventanaClientes);
    p.casilla(QStringLiteral("Bloquear"), QStringLiteral("BloquearCliente"));
    p.lista(QStringLiteral("Cliente PV:"), QStringLiteral("IdClientePuntoDeVenta"), clientes, ventanaClientes);
    p.casilla(QStringLiteral("Bloquear"), QStringLiteral("BloquearClientePuntoDeVenta"));
    p.lista(QStringLiteral("Compra:"), QStringLiteral("IdTerminoDeCompra"), terminos, ventanaTerminos);
    p.lista(QStringLiteral("Venta:"), QStringLiteral("IdTerminoDeVenta"), terminos, ventanaTerminos);
    p.actual()->addRow(new QLabel(QStringLiteral("Productos")));
    p.casilla(QStringLiteral("Inventariable:"), QStringLiteral("ProductosConInventario"));
    p.casilla(QStringLiteral("Calcular Impuesto:"), QStringLiteral("ProductosConImpuesto"));
    p.casilla(QStringLiteral("Imp. Incluido:"), QStringLiteral("ProductosConImpuestoIncluido"));
    p.casilla(tx("Aplica Comisión:"), QStringLiteral("ProductosConComision"));
    p.casilla(tx("Iniciar Inventario en creación"), QStringLiteral("ProductosConInicioDeInventario"));
    p.actual()->addRow(new QLabel(QStringLiteral("Estatus / Orden Compra")));
    p.texto(QStringLiteral("Apertura:"), QStringLiteral("EstatusApeOrden"));
    p.texto(QStringLiteral("Cierre:"), QStringLiteral("EstatusCieOrden"));
    p.actual()->addRow(new QLabel(QStringLiteral("Estatus / Ticket")));
    p.texto(QStringLiteral("Apertura:"), QStringLiteral("EstatusApe"));
    p.texto(QStringLiteral("Cierre:"), QStringLiteral("EstatusCie"));
    p.pagina(QStringLiteral("Email"));
    p.texto(QStringLiteral("Smtp:"), QStringLiteral("Host"));
    p.texto(QStringLiteral("Puerto:"), QStringLiteral("Port"));
    p.texto(QStringLiteral("Email De:"), QStringLiteral("EmailDe"));
    p.texto(QStringLiteral("Email Nombre:"), QStringLiteral("EmailNombre"));
    p.texto(QStringLiteral("Usuario:"), QStringLiteral("UserId"));

    // The form is kept because the grid and its hint go in as whole rows, which the builder's
    // bound editors do not cover.
    QFormLayout *secuencias = p.pagina(QStringLiteral("Secuencias"));
    // The columns are listed by hand to give them captions. The three ids have none, since
    // mostrarSolo leaves them out of the grid, but they must stay in the set because
    // abrirDocumentos filters by two of them.
    qrDocumentos = new ConjuntoDatos(
        &cx, QStringLiteral("Documentos"),
        {{QStringLiteral("IdCompania"), Campo::Tipo::Entero, {}, true},
         {QStringLiteral("IdSucursal"), Campo::Tipo::Entero, {}, true},
         {QStringLiteral("IdDocumento"), Campo::Tipo::Entero, {}, true},
         {QStringLiteral("DocumentoNombre"), Campo::Tipo::Texto, QStringLiteral("Nombre")},
         {QStringLiteral("DocumentoNC"), Campo::Tipo::Texto, QStringLiteral("Nombre Corto")},
         {QStringLiteral("Numero"), Campo::Tipo::Entero, tx("Número")},
         {QStringLiteral("Inc"), Campo::Tipo::Entero},
         {QStringLiteral("Mascarilla"), Campo::Tipo::Texto},
         {QStringLiteral("NoEmiteNCF"), Campo::Tipo::Booleano, QStringLiteral("No Emite NCF")},
         {QStringLiteral("BloquearContado"), Campo::Tipo::Booleano, QStringLiteral("Bloquear Contado")},
         {QStringLiteral("BloquearCredito"), Campo::Tipo::Booleano, tx("Bloquear Crédito")}},
        this);
    dxDocumentos = new GrillaDetalle(*qrDocumentos);
    dxDocumentos->setObjectName(QStringLiteral("dxDocumentos"));
    dxDocumentos->mostrarSolo({"DocumentoNombre", "DocumentoNC", "Numero", "Inc", "Mascarilla", "NoEmiteNCF",
                               "BloquearContado", "BloquearCredito"});
    // The name can be read but not typed over; the remaining visible columns can be changed. The
    // button bar is of the Editar kind, as the rows of a branch come from completarSucursal and
    // not from this grid.
    dxDocumentos->soloLectura(QStringLiteral("DocumentoNombre"));
    btDocumentos = new BotoneraDetalle(*dxDocumentos, BotoneraDetalle::Tipo::Editar);
    auto *fila = new QHBoxLayout;
    fila->addWidget(dxDocumentos, 1);
    fila->addWidget(btDocumentos);
    secuencias->addRow(fila);
    secuencias->addRow(new QLabel(tx("Use el caracter [#] para especificar la cantidad de ceros a manegar la "
                                     "mascarilla.   Ejemplo: FACT-######")));
    // Connected this late because abrirDocumentos uses qrDocumentos. The direct call after it
    // covers the record already on display, whose change signal may have gone out before the
    // connection existed.
    connect(qrDatos, &ConjuntoDatos::registroCambiado, this, &TfmSucursal::abrirDocumentos);
    abrirDocumentos();
    // The rows follow the branch shown: a sequence typed and not stored is asked about first.
    vigilarHijo(qrDocumentos);
    // Rows added meanwhile in other windows are offered on the return.
    listas->seguir(*this, CascadaListas::AlActivarse::Todas);
    // In the list, columns 1 and 2 stay visible; column 0 and those from 3 on are hidden. The
    // numbers are positions in campos(), so a change in the column order there changes what the
    // list shows.
    for (int i = 0; i < int(qrDatos->campos().size()); ++i)
        dxGrid->setColumnHidden(i, i < 1 || i > 2);
}

// Reads the document rows of the branch on display, or none when there is no stored branch. It
// runs on every record change, so it first checks whether there is anything new to read.
void TfmSucursal::abrirDocumentos() {
    // A branch being added, or the criteria of a search, owns no rows yet: the grid shows none
    // rather than those of the branch shown before, which "Editar" would then change.
    const bool guardada =
        qrDatos->estado() == ConjuntoDatos::Estado::Consulta || qrDatos->estado() == ConjuntoDatos::Estado::Edicion;
    // Outside browsing and editing both ids stay null, even if the record already carries a
    // company from qrDatosNewRecord.
    const QVariant c = guardada ? qrDatos->valor(QStringLiteral("IdCompania")) : QVariant();
    const QVariant s = guardada ? qrDatos->valor(QStringLiteral("IdSucursal")) : QVariant();
    // Company 1 and branch 4 give "1/4", and two null ids give "/". The separator keeps 1 and 14
    // apart from 11 and 4.
    const QString clave = c.toString() + u'/' + s.toString();
    // The same branch with its rows open needs no reading. Without this return, a change signal
    // for the same record would reach cancelar and drop a sequence being typed.
    if (clave == documentosDe_ && qrDocumentos->estado() != ConjuntoDatos::Estado::Cerrado) return;
    // A row still in edition belongs to the branch being left, so it is dropped before the filter
    // moves to another one.
    qrDocumentos->cancelar();
    documentosDe_ = clave;
    // Null ids are bound as -1, so the query stays the same and finds no rows as long as ids are
    // not negative.
    qrDocumentos->setFiltro(QStringLiteral("IdCompania = :c AND IdSucursal = :s"),
                            {{"c", c.isNull() ? QVariant(-1) : c}, {"s", s.isNull() ? QVariant(-1) : s}});
    releerLista(*qrDocumentos);
}

// Defaults for a branch just started. IdSucursal is not among them, because its number is given
// when the branch is saved.
void TfmSucursal::qrDatosNewRecord() {
    qrDatos->setValor(QStringLiteral("IdCompania"), tdm_.Sesion.IdCompania);
    qrDatos->setValor(QStringLiteral("CompartirCxc"), 1);
    qrDatos->setValor(QStringLiteral("CompartirCxp"), 1);
    qrDatos->setValor(QStringLiteral("pctImpuestoDeVenta"), 12);
    // Prefixes start empty and automatic numbering starts off for the five kinds, so a new branch
    // numbers nothing by itself until the user asks for it.
    for (const auto &e : entidades) {
        qrDatos->setValor(QString::fromLatin1(e[1]), QVariant());
        qrDatos->setValor(QString::fromLatin1(e[2]), 0);
    }
}

// Runs for new and edited branches alike. A term holding blanks counts as empty too, because the
// text is trimmed before the test.
void TfmSucursal::qrDatosBeforePost() {
    // An emptied term box clears its term (no empty key against the terms).
    for (const char *termino : {"IdTerminoDeCompra", "IdTerminoDeVenta"})
        if (qrDatos->valor(QString::fromLatin1(termino)).toString().trimmed().isEmpty())
            qrDatos->setValor(QString::fromLatin1(termino), QVariant());
    // Only an insertion takes a number; an edited branch must keep its own, since its document
    // rows refer to it. Asking at save time means a branch started and then abandoned uses up no
    // number. The company is read from the record, so it has to be set by then.
    if (qrDatos->estado() == ConjuntoDatos::Estado::Insercion)
        qrDatos->setValor(QStringLiteral("IdSucursal"),
                          ReglasCompania::proximaSucursal(*qrDatos->conexion(),
                                                          qrDatos->valor(QStringLiteral("IdCompania")).toInt()));
}

// Edits come through here as well as insertions, so completarSucursal must also cope with a branch
// that already has its rows.
void TfmSucursal::qrDatosAfterPost() {
    // Inside the post's transaction: the branch and its rows are saved together.
    ReglasCompania::completarSucursal(*qrDatos->conexion(), qrDatos->valor(QStringLiteral("IdCompania")).toInt(),
                                      qrDatos->valor(QStringLiteral("IdSucursal")).toInt());
    // The key is emptied to force the read: after editing branch 4 of company 1 it would still be
    // "1/4" and abrirDocumentos would return without showing rows just added. An empty key matches
    // nothing, since the built one contains at least the slash.
    documentosDe_.clear();
    abrirDocumentos();
}

} // namespace velmar
