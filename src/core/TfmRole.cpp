/*
 * Edits the Roles table: name, description, yes/no flags, and the rights strings shown as check
 * lists on four extra tabs. The column tables at the top feed both the dataset's fields and the
 * widgets, and itemsDe supplies the captions of each check list. The constructor hands the dataset
 * to the base form, hooks its new, save and delete events, and then builds and links the controls.
 * Saving passes first through dxGrabarClick, which can still talk to the user, and then through
 * qrDatosBeforePost, which completes the row and gives a new role its id.
 */
#include "TfmRole.h"

#include "Contadores.h"
#include "LimiteDeCaracteres.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TDbRxCheckListBox.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QTabWidget>
#include <QTableView>

namespace velmar {

namespace {

using T = Campo::Tipo;

// Each name becomes a field of the dataset. The Contabilidad and Nomina columns are loaded too,
// although no tab below shows a list for them.
const char *const cadenasDeRol[] = {
    "pSistema",  "pCompras", "pVentas",  "pInventario", "pContabilidad", "pNomina",       "pConsultas",
    "pReportes", "eSistema", "eCompras", "eVentas",     "eInventario",   "eContabilidad", "eNomina",
    "eReportes", "bSistema", "bCompras", "bVentas",     "bInventario",   "bContabilidad", "bNomina",
    "bReportes", "rVentas",  "rCompras", "rInventario", "rTaller"};

// Column and caption of each flag. One entry here yields both the boolean field and its check box,
// so a new flag needs a column of exactly this name in Roles. The captions hold accented letters
// and are read as UTF-8; the column names are plain ASCII.
const std::pair<const char *, const char *> banderasDelRol[] = {
    {"ModificaFecha", "Este rol puede modificar la fecha en transacciones"},
    {"EsAprobador", "Este rol puede aprobar o rechazar ordenes"},
    {"ActualizaEstadistica", "Este rol puede actualizar la estadística"},
    {"Contabiliza", "Este rol puede contabilizar transacciones"},
    {"DescuentoEnIngreso", "Este rol puede dar descuento en los recibos de ingreso"},
    {"PuedeVerTodasLasTareas", "Este rol puede ver las tareas de otros usuario"},
    {"PuedeReimprimirTransacciones", "Este rol puede reimprimir transacciones"},
    {"PuedeVerCostos", "Este rol puede ver costos"},
    {"PuedeCambiarVendedorEnTransacciones", "Este rol puede cambiar vendedor en transacciones"},
    {"GeneraMasivoDeClientes", "Este rol puede generar masivo de clientes"},
    {"GeneraDatosNCF", "Este rol puede genera datos ncf"},
    {"PuedeModificarPrecio", "Este rol puede modificar precios"},
    {"PuedeModificarDescuento", "Este rol puede modificar descuentos"},
    {"PuedeReImprimirCuadre", "Este rol puede reimprimir cuadre"},
    {"PuedeModificarTerminoEnTransacciones", "Este rol puede cambiar termino en transacciones"},
    {"PuedeOrdenarColumnasEnGrid", "Este rol puede ordenar columnas en grid"},
    {"PuedeAbrirCaja", "Este rol puede abrir caja"},
    {"PuedeCambiarTipoCF", "Este rol puede cambiar TipoCF en transacciones"},
    {"NotificarVencimientoEnTransacciones", "Este rol puede recibir notificaciones de vencimiento"},
};

// The order of the first three fields matters: the constructor hides grid columns by position and
// leaves visible only 1 and 2, the name and the description. New fields belong after them.
std::vector<Campo> camposRoles() {
    std::vector<Campo> c{{QStringLiteral("IdRol"), T::Entero, QStringLiteral("Id"), true},
                         {QStringLiteral("RolNombre"), T::Texto, QStringLiteral("Nombre")},
                         {QStringLiteral("RolDescripcion"), T::Texto, QStringLiteral("Descripción")}};
    for (const char *n : cadenasDeRol)
        c.emplace_back(QString::fromLatin1(n));
    for (const auto &b : banderasDelRol)
        c.emplace_back(QString::fromLatin1(b.first), T::Booleano);
    c.emplace_back(QStringLiteral("DiasEnReportes"), T::Entero);
    c.emplace_back(QStringLiteral("Replicar"), T::Booleano);
    c.emplace_back(QStringLiteral("Publicar"), T::Booleano);
    return c;
}

// Decodes the literals as UTF-8, since many captions have accents or ñ that a Latin-1 reading
// would garble.
QStringList lista(std::initializer_list<const char *> items) {
    QStringList r;
    for (const char *i : items)
        r << QString::fromUtf8(i);
    return r;
}

// Built on the first call and then shared by reference for the rest of the run. The same order
// serves pSistema, eSistema and, with one caption changed, bSistema. itemsDe changes that caption
// by its index, 21, counted from 0, so an item inserted before "Formas de pago" would make it
// overwrite the wrong entry.
const QStringList &itemsSistema() {
    static const QStringList r = lista({"Propiedades",
                                        "Impresiones",
                                        "Compañias",
                                        "Sucursales",
                                        "Almacenes",
                                        "Monedas",
                                        "Términos",
                                        "Usuarios",
                                        "Roles",
                                        "Paises",
                                        "Estados (Provincias)",
                                        "Ciudades",
                                        "Zip (Sectores)",
                                        "Zonas",
                                        "SubZonas",
                                        "Unidades",
                                        "Colores",
                                        "Inbox",
                                        "Bancos",
                                        "Estatus",
                                        "Tiempos de Entrega",
                                        "Formas de pago",
                                        "Cajas",
                                        "Formas de envío",
                                        "Lotes"});
    return r;
}
// One list for pCompras, eCompras and bCompras, so a change here shows on three tabs at once. The
// purchase reports of rCompras have their own list in itemsDe.
const QStringList &itemsCompras() {
    static const QStringList r = lista({"Suplidores", "Categoría (Suplidores)", "Cargo Balance Cxp", "Orden de Compra",
                                        "Recibo de Mercancía", "Devolución de Compra", "Recibo de Pago", "Suplidor NC",
                                        "Suplidor ND", "Notificación de ordenes", "Otros Contactos"});
    return r;
}
// Shared in the same way by pVentas, eVentas and bVentas.
const QStringList &itemsVentas() {
    static const QStringList r = lista({"Clientes",
                                        "Categoría (Clientes)",
                                        "Vendedores",
                                        "Cobradores",
                                        "Cargo Balance cxc",
                                        "Orden de Venta",
                                        "Facturación",
                                        "Conduce",
                                        "Devolución Vendible",
                                        "Recibo de Ingreso",
                                        "Cliente NC",
                                        "Cliente ND",
                                        "Cotizaciones",
                                        "Punto de Venta",
                                        "Devolucion Invendible",
                                        "Aprobar Ordenes",
                                        "Ruta de Cobro",
                                        "Cheque Devuelto",
                                        "Desc. por factura",
                                        "Desc. por ingreso",
                                        "Transportistas",
                                        "Despacho Verificación",
                                        "Despacho Transportista",
                                        "Ventas Perdidas",
                                        "Incremento por factura"});
    return r;
}
// Used as it stands by pInventario and eInventario; bInventario adds one more item behind these.
const QStringList &itemsInventario() {
    static const QStringList r = lista({"Productos", "Categoría (Productos)", "Fabricantes", "Marcas", "Clases",
                                        "Familias", "Ajuste de Entrada", "Ajuste de Salida", "Oferta", "Tamaños",
                                        "Ticket", "Tipos de artículo", "Registro de conteo", "Salida de Almacén"});
    return r;
}

// The items of each rights string's list.
QStringList itemsDe(const QString &cadena) {
    // Tests run from top to bottom and the first match returns. Names are compared with exact
    // case, as they are written in cadenasDeRol.
    if (cadena == u"pSistema" || cadena == u"eSistema") return itemsSistema();
    if (cadena == u"bSistema") {
        // Works on a copy: writing to r detaches it from the shared static list, so the caption
        // stays "Formas de pago" for pSistema and eSistema.
        QStringList r = itemsSistema();
        r[21] = QStringLiteral("Forma de pago");
        return r;
    }
    // The prefix test keeps rCompras out; without it the suffix alone would match and the report
    // column would get the module's items. The next line does the same for rVentas.
    if (cadena.endsWith(u"Compras") && !cadena.startsWith(u'r')) return itemsCompras();
    if (cadena.endsWith(u"Ventas") && !cadena.startsWith(u'r')) return itemsVentas();
    if (cadena == u"pInventario" || cadena == u"eInventario") return itemsInventario();
    // The extra item goes at the end, at index 14 after the fourteen shared ones (0 to 13), so the
    // shared items keep the same positions in all three lists.
    if (cadena == u"bInventario") return itemsInventario() + lista({"Lista de Productos"});
    if (cadena == u"pConsultas")
        return lista({"Cuentas por Pagar", "Cuentas por Cobrar", "Inventario", "Ordenes", "Ticket", "Pedidos del Día"});
    if (cadena == u"pReportes")
        return lista({"Explorador de Reportes", "Compras", "Ventas", "Inventario", "Contabilidad", "Nómina", "Taller"});
    if (cadena == u"eReportes")
        return lista({"Folder - Agregar", "Folder - Renombrar", "Reporte - Agregar", "Reporte - Modificar"});
    if (cadena == u"bReportes") return lista({"Folder - Borrar", "Reporte - Borrar"});
    if (cadena == u"rCompras")
        return lista({"Diario de Compra", "Saldo por antiguedad / Consolidado en moneda base",
                      "Saldo por antiguedad / En moneda original", "Saldo por antiguedad / A la fecha",
                      "Saldo por antiguedad / Descuentos por Pronto Pago", "Pagos por suplidor", "Gestión de Compras",
                      "Listado de suplidores", "Mercancía por Llegar"});
    if (cadena == u"rVentas")
        return lista({"Diarios de venta / Diarios de Venta", "Diarios de venta / Por Producto",
                      "Diarios de venta / Por Vendedor", "Saldo por antiguedad / Consolidado en moneda base",
                      "Saldo por antiguedad / En moneda original", "Saldo por antiguedad / A la fecha",
                      "Ventas por producto", "Cotización o Orden Vs Facturado", "Cuadre de Caja", "Ranking de clientes",
                      "Resúmenes / General", "Resúmenes / General por Vendedor", "Clientes por Producto",
                      "Ingresos por vendedor", "Listado de Clientes", "Ventas por marca", "Planes - Pago Comisión"});
    if (cadena == u"rInventario")
        return lista({"Diarios de Inventario", "Listado de Costo", "Listado de Precio", "Inventario a la fecha"});
    if (cadena == u"rTaller") return lista({"Listado de ticket por estatus"});
    // Reached by names without a list, such as pContabilidad or bNomina; the result is an empty
    // list, not an error.
    return {};
}

} // namespace

// Builds the form in a fixed order: the dataset is created and passed to FormCreate before qrDatos
// is used, and the controls are linked only after that. The three hooks capture this and lead to
// the methods further down.
TfmRole::TfmRole(TDM &tdm, QWidget *padre) : TfmDatos(tdm, padre) {
    setObjectName(QStringLiteral("TfmRole"));
    setWindowTitle(QStringLiteral("Rol"));
    Modulo = 1;
    fijarTag(dxEditar, 8);
    fijarTag(dxBorrar, 8);
    BrlDbWhere.UsaCompania = false;
    auto *conjunto = new ConjuntoDatos(&tdm.Velmar(), QStringLiteral("Roles"), camposRoles(), this);
    conjunto->setOrden(QStringLiteral("RolNombre"), false);
    FormCreate(conjunto);
    qrDatos->alNuevoRegistro = [this] { qrDatosNewRecord(); };
    qrDatos->antesDeGrabar = [this] { qrDatosBeforePost(); };
    qrDatos->antesDeBorrar = [this] { qrDatosBeforeDelete(); };

    auto *datos = new QFormLayout(tsDatos);
    dxRolNombre = new QLineEdit(tsDatos);
    dxRolNombre->setObjectName(QStringLiteral("dxRolNombre"));
    // A role name can be typed up to 15 characters.
    limitarCaracteres(dxRolNombre, 15);
    dsDatos->enlazar(dxRolNombre, QStringLiteral("RolNombre"));
    datos->addRow(QStringLiteral("Nombre"), dxRolNombre);
    auto *descripcion = new QPlainTextEdit(tsDatos);
    dsDatos->enlazar(descripcion, QStringLiteral("RolDescripcion"));
    datos->addRow(QStringLiteral("Descripción"), descripcion);
    for (const auto &[columna, titulo] : banderasDelRol) {
        auto *casilla = new QCheckBox(QString::fromUtf8(titulo), tsDatos);
        // Object names follow the column: ModificaFecha gives "dxModificaFecha". The rights lists
        // are named by the same rule.
        casilla->setObjectName(QStringLiteral("dx") + QString::fromLatin1(columna));
        dsDatos->enlazar(casilla, QString::fromLatin1(columna));
        datos->addRow(casilla);
    }
    auto *dias = new QLineEdit(tsDatos);
    dias->setObjectName(QStringLiteral("dxDiasEnReportes"));
    dsDatos->enlazar(dias, QStringLiteral("DiasEnReportes"));
    datos->addRow(QStringLiteral("Restricción días en reportes {0 = Sin límite}"), dias);

    // Tabs and the columns on each, from left to right. A name added here must also be in
    // cadenasDeRol, so that the dataset has the field, and in itemsDe, or its list stays empty.
    const std::pair<const char *, std::vector<const char *>> paginas[] = {
        {"Pantallas", {"pSistema", "pCompras", "pVentas", "pInventario", "pConsultas", "pReportes"}},
        {"Editar", {"eSistema", "eCompras", "eVentas", "eInventario", "eReportes"}},
        {"Borrar o Anular", {"bSistema", "bCompras", "bVentas", "bInventario", "bReportes"}},
        {"Reportes", {"rCompras", "rVentas", "rInventario", "rTaller"}},
    };
    // Starts at 1 so that the tab at index 0 keeps its place; the four pages take positions 1 to 4
    // in the order above.
    int posicion = 1;
    for (const auto &pagina : paginas) {
        auto *hoja = new QWidget;
        auto *rejilla = new QGridLayout(hoja);
        int c = 0;
        for (const char *columna : pagina.second) {
            const QString nombre = QString::fromLatin1(columna);
            auto *nombreRol = new QLabel(hoja);
            // Repeats the role's name above each list, since the name's edit box is on another
            // tab. The label is also the connection's context object, so the connection ends when
            // the label is destroyed.
            connect(qrDatos, &ConjuntoDatos::registroCambiado, nombreRol,
                    [this, nombreRol] { nombreRol->setText(qrDatos->valor(QStringLiteral("RolNombre")).toString()); });
            auto *marcas = new TDbRxCheckListBox(hoja);
            marcas->setObjectName(QStringLiteral("dx") + nombre);
            marcas->agregarItems(itemsDe(nombre));
            marcas->enlazar(*qrDatos, nombre);
            // Kept by column name so that qrDatosNewRecord can reload the lists after filling in
            // the defaults.
            listas.insert(nombre, marcas);
            rejilla->addWidget(nombreRol, 0, c);
            // The column counter advances only here, after the label has used it, so each label
            // sits right above its own list.
            rejilla->addWidget(marcas, 1, c++);
        }
        // The lists' pages stay while editing or adding.
        fijarTag(hoja, 1);
        pcDatos->insertTab(posicion++, hoja, QString::fromUtf8(pagina.first));
    }
    // The list shows name and description.
    for (int i = 0; i < int(qrDatos->campos().size()); ++i)
        dxGrid->setColumnHidden(i, i != 1 && i != 2);
}

// Defaults for a new role: no date changes, no approval, no limit of days in reports, and each
// report allowed. The p, e and b strings are not touched here, so a new role is given no screens,
// edits or deletions by this method.
void TfmRole::qrDatosNewRecord() {
    qrDatos->setValor(QStringLiteral("ModificaFecha"), 0);
    qrDatos->setValor(QStringLiteral("EsAprobador"), 0);
    // A hundred marks are more than any report list needs, the longest being rVentas with 17
    // items. Reports added later at the end of a list are therefore already marked in roles
    // created with this default.
    const QString todos(100, u'1');
    for (const char *r : {"rCompras", "rVentas", "rInventario", "rTaller"})
        qrDatos->setValor(QString::fromLatin1(r), todos);
    qrDatos->setValor(QStringLiteral("DiasEnReportes"), 0);
    // Runs after the last setValor, so that the lists read the strings just filled in.
    for (auto *l : std::as_const(listas))
        l->leer();
}

// Checks the name while the form can still point to it: on a blank name it shows the message,
// returns to the data tab, puts the cursor in the box and returns false without calling the base
// save. A name made only of spaces counts as blank. When nothing is being edited the check is
// skipped and the base method decides.
bool TfmRole::dxGrabarClick() {
    // Asked before the save's transaction begins.
    if (qrDatos->editando() && qrDatos->valor(QStringLiteral("RolNombre")).toString().trimmed().isEmpty()) {
        Mensajes::informacionAbortar(QStringLiteral("Especifique el Nombre."));
        pcDatos->setCurrentWidget(tsDatos);
        dxRolNombre->setFocus();
        return false;
    }
    return TfmDatos::dxGrabarClick();
}

// Runs for each save, of new and edited rows alike. The name is tested again because a save that
// does not come through dxGrabarClick would skip the first test; here the save is given up by
// exception, without a message. Replicar and Publicar are set to 1 each time, whatever they held
// before.
void TfmRole::qrDatosBeforePost() {
    if (qrDatos->valor(QStringLiteral("RolNombre")).toString().trimmed().isEmpty()) throw ConjuntoDatos::Abortar{};
    qrDatos->setValor(QStringLiteral("Replicar"), 1);
    qrDatos->setValor(QStringLiteral("Publicar"), 1);
    // An edited role keeps its IdRol; only an inserted one goes on to get a number.
    if (qrDatos->estado() != ConjuntoDatos::Estado::Insercion) return;
    // Held until the save's transaction ends, so two workstations never take the same id.
    db::Conexion &cx = *qrDatos->conexion();
    // The lock has to come before the MAX query: taken afterwards, two sessions could already have
    // read the same maximum.
    db::Contadores(cx).bloquear(QStringLiteral("Roles"));
    // With 7 as the highest id the new role gets 8. On an empty table MAX is NULL, NULL + 1 stays
    // NULL and toInt gives 0, so the next line falls back to 1.
    const int proximo = cx.valor(QStringLiteral("SELECT MAX(IdRol) + 1 AS Proximo FROM Roles")).toInt();
    qrDatos->setValor(QStringLiteral("IdRol"), proximo > 0 ? proximo : 1);
}

// Refuses to delete a role that is still in use. VW_Relaciones is searched for the role's id under
// any table but Roles itself, whose own entry must not block the delete; GROUP BY folds many uses
// into one row. A valid value means at least one use, and the exception then stops the delete with
// a text for the user.
void TfmRole::qrDatosBeforeDelete() {
    const QVariant usado =
        qrDatos->conexion()->valor(QStringLiteral("SELECT IdRol FROM VW_Relaciones WHERE Tabla <> 'Roles' AND "
                                                  "IdRol = :IdRol GROUP BY IdRol"),
                                   {{"IdRol", qrDatos->valor(QStringLiteral("IdRol"))}});
    if (usado.isValid())
        throw ErrorDatos(QStringLiteral("Este registro no puede ser borrado, porque tiene relación con otras tablas."));
}

} // namespace velmar
