/*
 * Checks, saves, edits and voids purchase receipts, and builds a new one in memory from what a
 * purchase order still has to come. Saving and voiding each run inside one db::Transaccion, and an
 * early return with a message leaves it unconfirmed. An edit is an undo followed by a save: the
 * stored lines are given back to the stock ledger, the order and the average cost, then the
 * buffer's lines go in under new ids. Stock changes gather in one LibroInventario per call and are
 * applied after the cost update. Buffer and stored lines share the Fila shape, so the same helpers
 * read both.
 */
#include "GrabacionDeRecibo.h"
#include "Diccionario.h"
#include "EstadoDeDocumento.h"
#include "FilasPorSentencia.h"
#include "GrabacionDeDevolucion.h"
#include "GrabacionDeOrden.h"
#include "LibroInventario.h"
#include "Numeracion.h"
#include "RechazoEnLaGrabacion.h"
#include "RestoDeLinea.h"
#include "ServicioDinero.h"
#include "spActualizaCosto.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <map>
#include <tuple>

namespace velmar {

namespace {

// The decimals a receipt line keeps in an amount column.
int escalaDeLinea(const char *columna) {
    // The column has to exist in the dictionary, since both lookups are dereferenced directly.
    // importarOrden passes the result to porUnidadBase as the scale for amounts it brings down to
    // one base unit.
    return db::Diccionario::sistema()
        .tabla(QStringLiteral("TransaccionesDetalle"))
        ->columna(QLatin1String(columna))
        ->escala;
}

using Fila = GrabacionDeRecibo::Fila;

// The order's own header columns a receipt does not have.
bool soloDeOrden(const char *columna) {
    // The first test is a prefix match: a shared column whose name begins with a capital E is left
    // out of the receipt, both when it is saved and when it is imported from an order. Keep this
    // in mind when adding a shared column.
    const QString c = QLatin1String(columna);
    return c.startsWith(u'E') || c == u"FormaDeEnvio" || c == u"FechaComprometida" || c == u"ADestino" ||
           c == u"ADatosBox";
}

// The phones of a saved receipt never change.
bool telefono(const char *columna) {
    // ContactoTelefono is matched as a prefix, so phone columns with a suffix count too, while the
    // other three need the full name. Columnas::cabecera skips these on an edit, and the row keeps
    // the phones of its first save.
    const QString c = QLatin1String(columna);
    return c.startsWith(u"ContactoTelefono") || c == u"ContactoBeeper" || c == u"ContactoCelular" ||
           c == u"ContactoFax";
}

// Header columns of the receipt besides the shared ones, the same names in the buffer.
const char *const columnasRecibo[] = {"IdSucursalLink", "IdDocumentoLink", "IdTransaccionLink", "TotalGastos",
                                      "TipoCG"};

// Line columns, the same names in the buffer.
const char *const columnasLineaDelRecibo[] = {"IdSucursalLink",
                                              "IdDocumentoLink",
                                              "IdTransaccionLink",
                                              "IdTransaccionDetalleLink",
                                              "IdAlmacen",
                                              "IdProducto",
                                              "ProductoNombre",
                                              "Cantidad",
                                              "IdProductoUnidad",
                                              "Unidad",
                                              "FOB",
                                              "Valor",
                                              "PctDescuento",
                                              "Descuento",
                                              "ConImpuesto",
                                              "Impuesto",
                                              "Gastos",
                                              "Total",
                                              "ProductoIdMoneda",
                                              "ProductoTasa",
                                              "Comentario",
                                              "LoteNumero",
                                              "LoteFecha",
                                              "LoteVencimiento",
                                              "ConSerial",
                                              "ConLote",
                                              "Factor",
                                              "IdContacto",
                                              "ContactoNombre"};

// Copied under the same names from the buffer to the Liquidacion table. NCF is not among them,
// although gruposDeGastos reads it from the buffer to tell one payable from another.
const char *const columnasLiquidacion[] = {"IdLiquidacion", "IdSuplidor", "SuplidorNombre",
                                           "IdMoneda",      "IdTermino",  "IdLiquidacionGasto",
                                           "Cantidad",      "Valor",      "Total"};

// A missing column and a NULL both read as an empty string here, and as 0 in entero, so a caller
// cannot tell the two apart.
QString texto(const Fila &f, const char *campo) { return f.value(QLatin1String(campo)).toString(); }
Dinero importe(const Fila &f, const char *campo) { return Dinero::desdeVariant(f.value(QLatin1String(campo))); }
// A line as it brings goods into the average, at `costo` per base unit.
db::EntradaGuardada entradaDe(const Fila &l, Dinero costo) {
    // escribir also builds one of these with a zero cost, as the key it looks up among the stored
    // lines to find the cost a line first entered with.
    return {texto(l, "IdProducto"),
            importe(l, "Cantidad"),
            importe(l, "Unidad"),
            importe(l, "FOB"),
            importe(l, "Valor"),
            importe(l, "Gastos"),
            costo};
}
int entero(const Fila &f, const char *campo) { return f.value(QLatin1String(campo)).toInt(); }

// A line of the buffer that links to an order line.
bool deOrden(const Fila &l) {
    // Both parts are needed: the link columns carry a document type as well as a number, and 0 in
    // IdTransaccionLink means there is no link.
    return entero(l, "IdDocumentoLink") == GrabacionDeRecibo::IdDocumentoOrden && entero(l, "IdTransaccionLink") != 0;
}

// The purchase orders a receipt's save or void reaches (branch, order), each with what it had on
// order when the transaction began: TrasOrden then moves by what each has on order at the end.
using OrdenesAlcanzadas = std::map<std::pair<int, int>, LibroInventario::PendienteDeOrden>;

// Works for the header and for lines, as both use the same link columns. try_emplace leaves an
// existing entry alone, so a header and five lines of one order make a single entry, whose pending
// part stays empty until leerPendientes fills it.
void alcanzar(OrdenesAlcanzadas &ordenes, const Fila &f) {
    if (entero(f, "IdDocumentoLink") == GrabacionDeRecibo::IdDocumentoOrden && entero(f, "IdTransaccionLink") != 0)
        ordenes.try_emplace({entero(f, "IdSucursalLink"), entero(f, "IdTransaccionLink")});
}

// Each order's row locked and read, in branch and order number: the one order of the locks.
void leerPendientes(OrdenesAlcanzadas &ordenes, LibroInventario &libro) {
    // Call it once the set of orders is complete and before their quantities change: what it reads
    // is the starting point that moverTrasOrden measures from. An order added later would have an
    // empty starting point.
    for (auto &[orden, pendiente] : ordenes)
        pendiente = libro.pendienteDeOrden(orden.first, orden.second);
}

// Call it after the last change to the orders. With 10 on order before and 6 after, TrasOrden goes
// down by 4, however many receipt lines brought that about.
void moverTrasOrden(const OrdenesAlcanzadas &ordenes, LibroInventario &libro) {
    for (const auto &[orden, antes] : ordenes)
        libro.moverTrasOrden(antes, orden.first, orden.second);
}

// Columns and their values for one statement on the header.
struct Columnas {
    QStringList nombres;
    db::Parametros valores;
    // Names and values grow in step. The insert of a new receipt uses both lists, while an edit
    // builds its assignments from valores alone, since each parameter carries its column name.
    void poner(const QString &columna, const QVariant &v) {
        nombres << columna;
        valores.emplace_back(columna, v);
    }
    // What a new and an edited receipt both write: the buffer's header, active and not sent.
    void cabecera(const Fila &h, bool nuevo, const QString &usuario, const QDateTime &ahora) {
        // columnasComunes pairs a column with the buffer field that feeds it, and the two names
        // may differ. The receipt's own columns in the next loop use one name for both.
        for (const auto &[columna, campo] : GrabacionDeOrden::columnasComunes())
            if (!soloDeOrden(columna) && (nuevo || !telefono(columna)))
                poner(QLatin1String(columna), GrabacionDeOrden::valorDe(h, campo));
        for (const char *c : columnasRecibo)
            poner(QLatin1String(c), GrabacionDeOrden::valorDe(h, c));
        // Written on an edit as well, so a receipt that had gone out by mail or fax counts as not
        // sent again once its contents are saved anew.
        poner(QStringLiteral("Status"), QStringLiteral("A"));
        poner(QStringLiteral("EnviadoPorEmail"), false);
        poner(QStringLiteral("EnviadoPorFax"), false);
        poner(QStringLiteral("ModificadoPor"), usuario);
        poner(QStringLiteral("ModificadoEn"), ahora);
    }
};

} // namespace

// The checks run in order and the first that fails gives the message; nullopt means none failed.
// It works only on what it is handed, without the database, and grabar does not repeat it, so it
// has to be called before saving.
std::optional<QString> GrabacionDeRecibo::validar(const Fila &cabecera, const std::vector<Fila> &lineas,
                                                  const Sesion &sesion) {
    // Spaces alone count as empty.
    auto vacio = [&](const char *campo) { return texto(cabecera, campo).trimmed().isEmpty(); };
    if (vacio("IdContacto")) return QStringLiteral("Debe especificar el Suplidor.");
    if (vacio("IdMoneda")) return QStringLiteral("Debe especificar la moneda.");
    if (vacio("IdTermino")) return QStringLiteral("Debe especificar el término.");
    if (lineas.empty()) return QStringLiteral("Debe especificar los o el producto.");
    // The two fiscal types are demanded only when both session flags are on; with either one off,
    // a receipt without them passes.
    const bool fiscal = sesion.ncf_Activo && sesion.EmiteNCF;
    if (fiscal && vacio("TipoCF")) return QStringLiteral("Debe especificar el Tipo de Comprobante Fiscal (TipoCF).");
    if (fiscal && vacio("TipoCG")) return QStringLiteral("Debe especificar el Tipo de Gasto (TipoCG).");
    // A missing date and a value that is no date both stop here. The save relies on this field
    // twice: it becomes the date of the payables and the FechaUltCompra of the products.
    if (cabecera.value(QStringLiteral("FechaFactura")).isNull() ||
        !cabecera.value(QStringLiteral("FechaFactura")).toDate().isValid())
        return QStringLiteral("Debe especificar la Fecha de Facturación (Fecha Fac.).");
    return std::nullopt;
}

// The question makes sense only for a receipt whose header links to an order that is not yet
// marked as received. The answer comes back to the save in Respuestas::cerrarOrden.
bool GrabacionDeRecibo::preguntarCierre(const Fila &cabecera, bool ordenRecibida) {
    return entero(cabecera, "IdTransaccionLink") != 0 && !ordenRecibida;
}

bool GrabacionDeRecibo::terminoDeContado(const QString &idTermino) {
    const auto fila =
        cx_.primeraFila(QStringLiteral("SELECT DiasVencimiento FROM Terminos WHERE IdCompania = :c AND IdTermino = :t"),
                        {{"c", sesion_.IdCompania}, {"t", idTermino}});
    // An unknown term is not cash, but one whose DiasVencimiento is NULL is, because NULL reads as
    // 0.
    return fila && fila->value(0).toInt() == 0;
}

// There are three outcomes: nullopt when no single order has that number in the session's branch,
// a message when the order is void, and otherwise its IdOrden, ready for importarOrden. Text that
// is no number is searched as 0.
std::optional<std::variant<int, QString>> GrabacionDeRecibo::buscarOrden(const QString &numero) {
    std::vector<std::pair<int, QString>> halladas;
    cx_.recorrer(
        QStringLiteral("SELECT IdContacto, IdOrden, Status FROM Ordenes WHERE IdCompania = :c AND IdSucursal = "
                       ":s AND Numero = :n AND IdDocumento = :d"),
        {{"c", sesion_.IdCompania},
         {"s", sesion_.IdSucursal},
         {"n", numero.trimmed().toLongLong()},
         {"d", IdDocumentoOrden}},
        [&halladas](const QSqlQuery &q) { halladas.emplace_back(q.value(1).toInt(), q.value(2).toString()); });
    // Two orders with the same number are treated like none, since nothing here could choose
    // between them.
    if (halladas.size() != 1) return std::nullopt;
    if (halladas.front().second == u"N")
        return QStringLiteral("No es posible importar este documento, debido que el estado del mismo \r\nes nulo!.");
    return halladas.front().first;
}

// Only reads: the header and lines it returns are a buffer, and the order changes when the receipt
// is saved. It gives nullopt if the order does not exist; an order with nothing left to receive
// still comes back, with its header and no lines.
std::optional<GrabacionDeRecibo::OrdenImportada> GrabacionDeRecibo::importarOrden(int idOrden) {
    const db::Parametros p{{"c", sesion_.IdCompania}, {"d", IdDocumentoOrden}, {"o", idOrden}};
    // TipoCF, NCF and TipoCG come from the order and, where that is NULL or blank, from the
    // supplier. They need names of their own because O.* already brings columns called the same.
    // The LEFT JOIN keeps an order whose supplier row is gone.
    const auto h = cx_.primeraFila(
        QStringLiteral(
            "SELECT O.*, CASE WHEN O.RecibidoEn IS NULL THEN 0 ELSE 1 END AS OrdenRecibida, COALESCE(NULLIF(O.TipoCF, "
            "''), S.TipoCF) AS TipoCFImportado, COALESCE(NULLIF(O.NCF, ''), S.prNCF) AS NCFImportado, "
            "COALESCE(NULLIF(O.TipoCG, ''), S.TipoCG) AS TipoCGImportado, S.IdSuplidorTipo FROM Ordenes O LEFT JOIN "
            "Suplidores S ON S.IdCompania = O.IdCompania AND S.IdSuplidor = O.IdContacto WHERE O.IdCompania = :c AND "
            "O.IdDocumento = :d AND O.IdOrden = :o"),
        p);
    if (!h) return std::nullopt;
    OrdenImportada r;
    // The new document keeps its own date.
    for (const auto &[columna, campo] : GrabacionDeOrden::columnasComunes())
        if (!soloDeOrden(columna) && QLatin1String(columna) != u"Fecha")
            r.cabecera.insert(QLatin1String(campo), h->value(QLatin1String(columna)));
    for (const char *c : {"TotalGastos", "Status"})
        r.cabecera.insert(QLatin1String(c), h->value(QLatin1String(c)));
    // The branch is the one on the order's row, not the session's. Together with the next two
    // values it forms the link that alcanzar and marcarRecibida use at the save.
    r.cabecera.insert(QStringLiteral("IdSucursalLink"), h->value(QStringLiteral("IdSucursal")));
    r.cabecera.insert(QStringLiteral("IdDocumentoLink"), IdDocumentoOrden);
    r.cabecera.insert(QStringLiteral("IdTransaccionLink"), idOrden);
    // These come after the loop over the shared columns because insert replaces a key that is
    // already there, so the value completed from the supplier wins over the order's own.
    r.cabecera.insert(QStringLiteral("TipoCF"), h->value(QStringLiteral("TipoCFImportado")));
    r.cabecera.insert(QStringLiteral("NCF"), h->value(QStringLiteral("NCFImportado")));
    r.cabecera.insert(QStringLiteral("TipoCG"), h->value(QStringLiteral("TipoCGImportado")));
    r.cabecera.insert(QStringLiteral("IdContactoTipo"), h->value(QStringLiteral("IdSuplidorTipo")));
    r.recibida = h->value(QStringLiteral("OrdenRecibida")).toInt() != 0;
    // Only lines with something left are read: ordered quantity times unit, rounded by the
    // dialect, against rCantidad, which is kept in base units. A line of 10 with Unidad 12 stops
    // coming once rCantidad reaches 120. NULL counts as zero, so a line without a unit factor has
    // nothing to offer.
    cx_.recorrer(
        QStringLiteral(
            "SELECT D.IdSucursal, D.IdOrden, D.IdOrdenDetalle, D.IdAlmacen, D.IdProducto, D.ProductoNombre, "
            "D.Cantidad, "
            "D.rCantidad, D.IdProductoUnidad, D.Unidad, D.FOB, D.PctDescuento, D.Descuento, D.Valor, "
            "D.ConImpuesto, "
            "D.Impuesto, D.Gastos, D.Total, D.Comentario, D.LoteNumero, D.LoteFecha, D.LoteVencimiento, D.ConSerial, "
            "D.ConLote, D.IdContacto, D.ContactoNombre, P.GastoUltimo, P.ConInventario, P.IdProductoUnidadBase FROM "
            "OrdenesDetalle D LEFT "
            "JOIN Productos P ON P.IdCompania = D.IdCompania AND P.IdProducto = D.IdProducto WHERE D.IdCompania = :c "
            "AND D.IdDocumento = :d AND D.IdOrden = :o AND %1 > COALESCE(D.rCantidad, 0) ORDER BY D.Posicion, "
            "D.IdOrdenDetalle")
            .arg(cx_.dialecto().redondear(QStringLiteral("COALESCE(D.Cantidad, 0) * COALESCE(D.Unidad, 0)"))),
        p, [&r, &h](const QSqlQuery &q) {
            Fila l;
            const QSqlRecord rec = q.record();
            for (const char *c : {"IdAlmacen", "IdProducto", "ProductoNombre", "IdProductoUnidad", "Comentario",
                                  "LoteNumero", "LoteFecha", "LoteVencimiento", "IdContacto", "ContactoNombre"})
                l.insert(QLatin1String(c), rec.value(QLatin1String(c)));
            for (const char *c : {"Unidad", "FOB", "PctDescuento", "Descuento", "Valor", "Impuesto", "Total"})
                l.insert(QLatin1String(c), QVariant::fromValue(Dinero::desdeVariant(rec.value(QLatin1String(c)))));
            // NULL reads as false. That also covers ConInventario when the LEFT JOIN finds no
            // product.
            for (const char *c : {"ConImpuesto", "ConSerial", "ConLote", "ConInventario"})
                l.insert(QLatin1String(c), rec.value(QLatin1String(c)).toInt() != 0);
            // What is left: what came is kept in base units. A rest that is no whole quantity of
            // the line's unit comes in the base unit, its amounts those of one base unit.
            const Dinero pedido = Dinero::desdeVariant(rec.value(QStringLiteral("Cantidad"))),
                         factor = Dinero::desdeVariant(rec.value(QStringLiteral("Unidad"))),
                         recibido = Dinero::desdeVariant(rec.value(QStringLiteral("rCantidad")));
            const QString unidadBase = rec.value(QStringLiteral("IdProductoUnidadBase")).toString().trimmed();
            // With 10 boxes of 12 ordered and 60 units received, 60 are left and the line comes as
            // 5 boxes. With 50 received, 70 are left, which is no whole number of boxes, so the
            // line comes as 70 base units. The last argument says whether the product has a base
            // unit to fall back on.
            const std::optional<RestoDeLinea> resto = restoDeLinea(pedido, factor, recibido, !unidadBase.isEmpty());
            // No rest means no line; the walk goes on with the next row.
            if (!resto) return;
            l.insert(QStringLiteral("Cantidad"), QVariant::fromValue(resto->cantidad));
            Dinero gastos = Dinero::desdeVariant(rec.value(QStringLiteral("Gastos")));
            if (resto->enUnidadBase) {
                l.insert(QStringLiteral("IdProductoUnidad"), unidadBase);
                // The factor must become 1 together with the change of unit, so that Cantidad
                // times Unidad is still the number of base units. With a factor of 12, an FOB of
                // 120 per box becomes 10 per unit, at the scale of its column.
                l.insert(QStringLiteral("Unidad"), QVariant::fromValue(Dinero(1)));
                for (const char *c : {"FOB", "Valor"})
                    l.insert(QLatin1String(c),
                             QVariant::fromValue(porUnidadBase(Dinero::desdeVariant(rec.value(QLatin1String(c))),
                                                               factor, escalaDeLinea(c))));
                gastos = porUnidadBase(gastos, factor, escalaDeLinea("Gastos"));
            }
            // Zero expenses are taken as none given, and the product's last expense stands in. An
            // amount that rounds to zero when brought down to the base unit counts as zero too.
            l.insert(QStringLiteral("Gastos"),
                     QVariant::fromValue(
                         gastos.esCero() ? Dinero::desdeVariant(rec.value(QStringLiteral("GastoUltimo"))) : gastos));
            l.insert(QStringLiteral("Factor"), QVariant::fromValue(Dinero()));
            l.insert(QStringLiteral("IdMoneda"), h->value(QStringLiteral("IdMoneda")));
            // These four values identify the order line. At the save, deOrden tests two of them
            // and recibirEnOrden uses the branch, the order and the line to add what came.
            l.insert(QStringLiteral("IdSucursalLink"), rec.value(QStringLiteral("IdSucursal")).toInt());
            l.insert(QStringLiteral("IdDocumentoLink"), IdDocumentoOrden);
            l.insert(QStringLiteral("IdTransaccionLink"), rec.value(QStringLiteral("IdOrden")).toInt());
            l.insert(QStringLiteral("IdTransaccionDetalleLink"), rec.value(QStringLiteral("IdOrdenDetalle")).toInt());
            r.lineas.push_back(std::move(l));
        });
    return r;
}

// Gives the costs of one base unit, converted from the receipt's currency to the one the product
// is bought in. tasa is the rate of idMoneda to use in place of the current one:
// salidasDelPromedio passes the saved rate, while a line being saved passes none and is converted
// at today's.
std::optional<db::CostoDeLinea> GrabacionDeRecibo::costoDeLinea(ServicioDinero &dinero, const Fila &l,
                                                                const QString &idMoneda,
                                                                const QString &idMonedaDeCompra, Cantidad recibidas,
                                                                std::optional<double> tasa) {
    precioDeCompra::LineaDeCompra linea;
    linea.FOB = importe(l, "FOB");
    linea.Valor = importe(l, "Valor");
    linea.Gastos = importe(l, "Gastos");
    // A unit without its factor has no cost per base unit: the product's costs stay.
    const auto porUnidad = precioDeCompra::costoPorUnidadBase(linea, importe(l, "Unidad"));
    if (!porUnidad) return std::nullopt;
    const QString compania = sesion_.IdCMoneda;
    // A product with no purchase currency is taken as bought in the company's own.
    const QString compra = idMonedaDeCompra.isEmpty() ? compania : idMonedaDeCompra;
    // Equal currencies return the amount before a rate is looked at. A given tasa applies only to
    // a leg that starts or ends in idMoneda. For a receipt in USD with a company in DOP and a
    // product bought in EUR, USD to DOP uses tasa and DOP to EUR uses the current rate. A tasa of
    // zero or less is ignored.
    auto convertir = [&](const QString &origen, const QString &destino, Dinero monto) {
        if (origen == destino) return monto;
        if (tasa && *tasa > 0 && origen == idMoneda) return dinero.convertirAMoneda(origen, destino, monto, *tasa);
        if (tasa && *tasa > 0 && destino == idMoneda) return dinero.convertirDeMoneda(origen, monto, *tasa);
        return dinero.convertirMoneda(origen, destino, monto);
    };
    // The amount passes through the company's currency in two legs, which is what lets convertir
    // apply the receipt's rate to the leg it belongs to.
    auto aCompra = [&](Dinero monto) { return convertir(compania, compra, convertir(idMoneda, compania, monto)); };
    const Dinero enCompania = convertir(idMoneda, compania, porUnidad->CostoUltimo);
    const Dinero enCompra = convertir(compania, compra, enCompania);
    // CostoEnMonedaBase changes the third value only. The last one is in the purchase currency
    // under either setting, so the average does not switch currency with that option.
    return db::CostoDeLinea{texto(l, "IdProducto"),
                            aCompra(porUnidad->FOB),
                            sesion_.CostoEnMonedaBase ? enCompania : enCompra,
                            aCompra(porUnidad->GastoUltimo),
                            recibidas,
                            enCompra};
}

// One query covers the buffer's and the stored products. A product missing from Productos gets no
// entry, and callers skip its lines; one with a NULL currency gets an empty string, which
// costoDeLinea reads as the company's currency. A repeated product only repeats a marker in the IN
// list and still ends as one entry.
QHash<QString, QString> GrabacionDeRecibo::monedasDeCompra(const std::vector<Fila> &lineas,
                                                           const std::vector<Fila> &guardadas) {
    QHash<QString, QString> r;
    QStringList marcas;
    db::Parametros productos{{"c", sesion_.IdCompania}};
    for (const auto *lista : {&lineas, &guardadas})
        for (const Fila &l : *lista) {
            // The number is the count so far over both lists, so p0, p1, p2 go on without starting
            // again at the second list and no two markers share a name.
            const QString marca = QStringLiteral("p%1").arg(marcas.size());
            marcas << QLatin1Char(':') + marca;
            productos.emplace_back(marca, texto(l, "IdProducto"));
        }
    // The purchase currency comes from the product itself, so a line without a stock row has one.
    if (!marcas.isEmpty())
        cx_.recorrer(QStringLiteral("SELECT IdProducto, IdMonedaDeCompra FROM Productos WHERE IdCompania = :c AND "
                                    "IdProducto IN (%1)")
                         .arg(marcas.join(u", ")),
                     productos, [&r](const QSqlQuery &q) { r.insert(q.value(0).toString(), q.value(1).toString()); });
    return r;
}

std::vector<db::SalidaDelPromedio> GrabacionDeRecibo::salidasDelPromedio(ServicioDinero &dinero,
                                                                         const std::vector<Fila> &guardadas,
                                                                         const QString &idMoneda, double tasa,
                                                                         const QHash<QString, QString> &compra,
                                                                         std::vector<db::EntradaGuardada> *entradas) {
    // Each stored line at the cost and units it brought in at its save, never at today's rate.
    std::vector<db::SalidaDelPromedio> r;
    for (const Fila &l : guardadas) {
        // A product that is no longer in Productos has no average to correct, so its line takes
        // nothing out.
        const auto deCompra = compra.constFind(texto(l, "IdProducto"));
        if (deCompra == compra.cend()) continue;
        const Cantidad base = unidadesBase(importe(l, "Cantidad"), importe(l, "Unidad"));
        // The cost stored with the line wins, as it is exactly what went in. Only a line with NULL
        // there is worked out again, from its own amounts and the rate the receipt was saved with.
        // If that gives no cost either, the line is skipped.
        if (const QVariant entro = l.value(QStringLiteral("CostoDelPromedio")); !entro.isNull())
            r.push_back({texto(l, "IdProducto"), base, Dinero::desdeVariant(entro)});
        else if (auto costo = costoDeLinea(dinero, l, idMoneda, *deCompra, base, tasa))
            r.push_back({costo->IdProducto, base, costo->CostoDelPromedio});
        else
            continue;
        // Matches the element just added to r, which is why the branch without a cost has to leave
        // with continue: otherwise back() would be another line's cost, or r would be empty.
        if (entradas) entradas->push_back(entradaDe(l, r.back().costo));
    }
    return r;
}

// Only a RechazoEnLaGrabacion becomes a result with its message; other exceptions go on to the
// caller. When the catch runs, the Transaccion inside escribir has already been destroyed without
// being confirmed.
GrabacionDeRecibo::Grabado GrabacionDeRecibo::grabar(const Fila &cabecera, const std::vector<Fila> &todas,
                                                     const std::vector<Fila> &liquidacion, int idTrabajo,
                                                     std::optional<int> idGuardado, const Respuestas &respuestas) {
    try {
        return escribir(cabecera, todas, liquidacion, idTrabajo, idGuardado, respuestas);
    } catch (const RechazoEnLaGrabacion &e) {
        // A serial received meanwhile at another workstation: nothing is kept.
        Grabado r;
        r.rechazo = e.mensaje();
        return r;
    }
}

// With idGuardado it rewrites that receipt, and idTrabajo only tells where the work copy is.
// Without it, idTrabajo becomes the id of the new receipt. A filled rechazo in the result means
// nothing was saved, even though IdTransaccion may already be set.
GrabacionDeRecibo::Grabado GrabacionDeRecibo::escribir(const Fila &cabecera, const std::vector<Fila> &todas,
                                                       const std::vector<Fila> &liquidacion, int idTrabajo,
                                                       std::optional<int> idGuardado, const Respuestas &respuestas) {
    std::vector<Fila> lineas;
    // Lines without a product are dropped here. The indexes used further on, for line ids and for
    // costoDe, count over this filtered list and not over the buffer.
    for (const Fila &l : todas)
        if (!texto(l, "IdProducto").trimmed().isEmpty()) lineas.push_back(l);
    // The service is handed this same connection, so what it reads is read inside the transaction
    // opened below.
    ServicioDinero dinero([this]() -> db::Conexion & { return cx_; }, sesion_);
    Numeracion numeracion(cx_, sesion_);
    LibroInventario libro(cx_, sesion_.IdCompania);
    db::Transaccion t(cx_);
    // Taken as the first step of the transaction, here and in the void, before receipts, orders or
    // products are touched, so both start in the same order.
    Numeracion(cx_, sesion_).tomarTurno();
    // One reading of the server's clock serves the whole save: on a new receipt AgregadoEn and
    // ModificadoEn are equal.
    const QDateTime ahora = dinero.fechaHoraServidor();
    OrdenesAlcanzadas ordenes;
    alcanzar(ordenes, cabecera);
    for (const Fila &l : lineas)
        alcanzar(ordenes, l);
    Grabado r;
    r.IdTransaccion = idGuardado ? *idGuardado : idTrabajo;
    const db::Parametros clave{
        {"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", IdDocumento}, {"t", r.IdTransaccion}};
    // Ids before the number: every save locks the counter rows in the same order.
    const int primerId =
        lineas.empty() ? 0 : numeracion.proximosIds(db::IdInterno::IdTransaccionDetalle, int(lineas.size()));
    // On a new receipt these keep their starting values: with no stored lines nothing leaves the
    // average, and there is no earlier cost to put back.
    std::vector<Fila> guardadas;
    QString monedaGuardada;
    double tasaGuardada = 1;
    if (idGuardado) {
        // The stored lines leave the average in the currency and at the rate they were saved with.
        const auto guardada =
            cx_.primeraFila(QStringLiteral("SELECT IdMoneda, Tasa FROM Transacciones WHERE IdCompania "
                                           "= :c AND IdSucursal = :s AND IdDocumento = :d AND "
                                           "IdTransaccion = :t"),
                            clave);
        // Read before actualizarSiPermite writes the buffer's header over the same row, so these
        // are the currency and rate of the last save. The average and the payables both need them
        // later.
        monedaGuardada = guardada->value(0).toString();
        tasaGuardada = guardada->value(1).toDouble();
        Columnas c;
        c.cabecera(cabecera, false, sesion_.Usuario, ahora);
        // Behind the status guard: a receipt voided, posted or changed since its load (the work
        // header carries the mark it was loaded with) is not written.
        Asignaciones asignar;
        for (const db::Parametro &p : c.valores)
            asignar.emplace_back(p.nombre, p.valor);
        EstadoDeDocumento estado(cx_, TablaConEstado::transacciones());
        if (const auto rechazo = estado.actualizarSiPermite(
                Operacion::Modificar, {sesion_.IdCompania, sesion_.IdSucursal, IdDocumento, r.IdTransaccion}, asignar,
                estado.marcaDeTrabajo(sesion_.IdCompania, sesion_.IdSucursal, idTrabajo))) {
            r.rechazo = rechazo->mensaje;
            return r;
        }
        // The payables of this receipt must be free of applications made elsewhere, since
        // cxp.modificar is about to rewrite them. The header has already been updated at this
        // point, but the return leaves that update unconfirmed.
        if (CxpDeRecibo(cx_, sesion_).conAplicacionesAjenas(r.IdTransaccion)) {
            r.rechazo = mensajeConAplicaciones();
            return r;
        }
        // A line the user removed from the receipt still gives its quantity back to its order.
        // That order may appear nowhere in the buffer, so it has to join the set before the
        // pending quantities are read.
        for (const Fila &l : lineasGuardadas(clave))
            alcanzar(ordenes, l);
        leerPendientes(ordenes, libro);
        const auto previo = cx_.primeraFila(QStringLiteral("SELECT Numero, strNumero, NCF, TipoCF FROM Transacciones "
                                                           "WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento "
                                                           "= :d AND IdTransaccion = :t"),
                                            clave);
        // An edit draws no new number and no new NCF: the stored ones are read back, returned to
        // the caller and passed on to the payables.
        r.Numero = previo->value(0).toInt();
        r.strNumero = previo->value(1).toString();
        r.NCF = previo->value(2).toString();
        r.TipoCF = previo->value(3).toString();
        // The stored lines given back: stock, the order's quantities; then they go.
        libro.revertirLineas(IdDocumento, sesion_.IdSucursal, r.IdTransaccion, Reversion::Modificacion);
        // Kept in memory because the rows are deleted a few steps below, while the order and the
        // average still need their quantities, links and costs.
        guardadas = lineasGuardadas(clave);
        for (const Fila &l : guardadas) {
            if (deOrden(l)) {
                Fila menos = l;
                // The same call that receives goods also gives them back, with the sign turned: 5
                // boxes of 12 take 60 base units off what the order line has received. Only the
                // copy changes, as guardadas must keep the real quantity for the average.
                menos.insert(QStringLiteral("Cantidad"), QVariant::fromValue(-importe(l, "Cantidad")));
                recibirEnOrden(libro, menos);
            }
        }
        // Lines and expenses are not matched one by one with the stored ones: they are removed and
        // inserted again, so the id of a line changes with each edit.
        for (const char *tabla : {"TransaccionesDetalle", "Liquidacion"})
            cx_.modificar(QStringLiteral("DELETE FROM %1 WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = "
                                         ":d AND IdTransaccion = :t")
                              .arg(QLatin1String(tabla)),
                          clave);
    } else {
        leerPendientes(ordenes, libro);
        r.Numero = numeracion.proximoNumero(IdDocumento, true);
        r.strNumero = numeracion.aplicarMascarilla(IdDocumento, r.Numero);
        // Type 01 keeps the number that the header carries; other types get a generated one only
        // if the document issues them, and otherwise NCF stays empty. The stored type is then cut
        // from positions 10 and 11 of the number: A010010010100000001 gives 01, and an empty
        // number gives 00.
        const QString tipo = texto(cabecera, "TipoCF").trimmed();
        if (tipo == u"01")
            r.NCF = texto(cabecera, "NCF").trimmed();
        else if (numeracion.documentoEmiteNCF(IdDocumento))
            r.NCF = numeracion.generarNCF(tipo).NCF;
        // The stored type follows the number, whatever the box showed.
        r.TipoCF = r.NCF.isEmpty() ? QStringLiteral("00") : r.NCF.mid(9, 2);
        Columnas c;
        c.poner(QStringLiteral("IdCompania"), sesion_.IdCompania);
        c.poner(QStringLiteral("IdSucursal"), sesion_.IdSucursal);
        c.poner(QStringLiteral("IdTransaccion"), r.IdTransaccion);
        c.poner(QStringLiteral("IdDocumento"), IdDocumento);
        c.poner(QStringLiteral("Numero"), r.Numero);
        c.poner(QStringLiteral("strNumero"), r.strNumero);
        c.cabecera(cabecera, true, sesion_.Usuario, ahora);
        c.poner(QStringLiteral("AgregadoPor"), sesion_.Usuario);
        c.poner(QStringLiteral("AgregadoEn"), ahora);
        c.poner(QStringLiteral("TipoCF"), r.TipoCF);
        // A receipt without a number stores NULL and not an empty string.
        c.poner(QStringLiteral("NCF"), r.NCF.isEmpty() ? QVariant() : QVariant(r.NCF));
        cx_.modificar(GrabacionDeOrden::insercion(QStringLiteral("Transacciones"), c.nombres), c.valores);
    }
    {
        CxpDeRecibo cxp(cx_, sesion_);
        // Built after the number and the NCF are settled, because the payables carry them. On an
        // edit it also gets the currency of the last save, which the header row may no longer
        // have, to decide whether the expense groups keep their saved rates.
        const CxpRecibo pagables =
            cxpDe(cabecera, r, liquidacion, respuestas,
                  idGuardado ? std::optional<ReciboGuardado>({*idGuardado, monedaGuardada}) : std::nullopt);
        if (idGuardado)
            cxp.modificar(pagables);
        else
            cxp.escribir(pagables);
    }

    // The lines, each with a new id; the stock through the ledger, applied once at the end. TrasOrden
    // moves by what the orders have on order, below, not by the lines.
    // What each line brings into the average is stored with it, so it is worked out first.
    const QHash<QString, QString> compra = monedasDeCompra(lineas, guardadas);
    const QString moneda = texto(cabecera, "IdMoneda");
    LoteDeTasas tasas(dinero);
    std::vector<db::EntradaGuardada> entradas;
    const std::vector<db::SalidaDelPromedio> salidas =
        salidasDelPromedio(dinero, guardadas, monedaGuardada, tasaGuardada, compra, &entradas);
    // A line saved again as it was, in the currency it was saved in, goes back in at the cost it
    // entered with; a changed one at today's.
    if (moneda != monedaGuardada) entradas.clear();
    // Runs parallel to lineas. An entry stays empty when the product is not in Productos or the
    // line's unit has no factor; such a line is still saved, with a NULL CostoDelPromedio, and is
    // left out of the cost update.
    std::vector<std::optional<db::CostoDeLinea>> costoDe(lineas.size());
    for (std::size_t i = 0; i < lineas.size(); ++i)
        if (const auto deCompra = compra.constFind(texto(lineas[i], "IdProducto")); deCompra != compra.cend()) {
            // No rate is passed, so the line is converted at the current one. For a line that was
            // already stored as it is now, the cost is replaced just below.
            costoDe[i] = costoDeLinea(dinero, lineas[i], moneda, *deCompra,
                                      unidadesBase(importe(lineas[i], "Cantidad"), importe(lineas[i], "Unidad")));
            if (!costoDe[i]) continue;
            // Saved again as it was: the product's last costs are left as they are.
            if (const auto entro = db::costoGuardado(entradas, entradaDe(lineas[i], Dinero()))) {
                // If a line entered at 100 and today's rate would make it 104, it goes back in at
                // 100. What the edit takes out and puts in then cancel out, and saving an
                // unchanged receipt does not shift the average.
                costoDe[i]->CostoDelPromedio = *entro;
                costoDe[i]->ultimos = false;
            }
        }
    QStringList columnas{QStringLiteral("IdCompania"),    QStringLiteral("IdSucursal"),
                         QStringLiteral("IdTransaccion"), QStringLiteral("IdTransaccionDetalle"),
                         QStringLiteral("IdDocumento"),   QStringLiteral("CostoDelPromedio")};
    for (const char *c : columnasLineaDelRecibo)
        columnas << QLatin1String(c);
    // A hundred lines to a statement, or one where a row per statement is faster.
    const std::size_t lineasPorSentencia = std::min<std::size_t>(100, db::filasPorSentencia(cx_.motor()));
    // With 250 lines at 100 to a statement there are three statements, of 100, 100 and 50 rows. A
    // receipt without lines runs none.
    for (std::size_t desde = 0; desde < lineas.size(); desde += lineasPorSentencia) {
        const std::size_t hasta = std::min(lineas.size(), desde + lineasPorSentencia);
        db::Parametros p;
        for (std::size_t i = desde; i < hasta; ++i) {
            const Fila &l = lineas[i];
            // The suffix counts rows within the statement, from _1, so it starts again with each
            // batch: with 100 to a statement, the line at index 200 is _1 of the third.
            const QString k = u'_' + QString::number(i - desde + 1);
            p.emplace_back(QStringLiteral("IdCompania") + k, sesion_.IdCompania);
            p.emplace_back(QStringLiteral("IdSucursal") + k, sesion_.IdSucursal);
            p.emplace_back(QStringLiteral("IdTransaccion") + k, r.IdTransaccion);
            // Unlike the suffix, the id counts over the whole list. proximosIds reserved one id
            // per line, so with a primerId of 500 the line at index 200 gets 700, whatever the
            // size of the batch.
            p.emplace_back(QStringLiteral("IdTransaccionDetalle") + k, primerId + int(i));
            p.emplace_back(QStringLiteral("IdDocumento") + k, IdDocumento);
            p.emplace_back(QStringLiteral("CostoDelPromedio") + k,
                           costoDe[i] ? QVariant::fromValue(costoDe[i]->CostoDelPromedio) : QVariant());
            for (const char *c : columnasLineaDelRecibo)
                p.emplace_back(QLatin1String(c) + k, GrabacionDeOrden::valorDe(l, c));
            libro.grabarLinea(IdDocumento, texto(l, "IdAlmacen"), texto(l, "IdProducto"), importe(l, "Cantidad"),
                              importe(l, "Unidad"));
        }
        cx_.modificar(GrabacionDeOrden::insercion(QStringLiteral("TransaccionesDetalle"), columnas, int(hasta - desde)),
                      p);
    }
    // The order lines in their own order, so that receipts of one order never wait on each other
    // in a circle.
    std::vector<const Fila *> aOrden;
    for (const Fila &l : lineas)
        if (deOrden(l)) aOrden.push_back(&l);
    // Order first, then order line: (7, 3), (7, 9), (8, 1). Several receipt lines for one order
    // line keep the sequence they have in the receipt. The vector holds pointers into lineas,
    // which must not grow or move from here on.
    std::stable_sort(aOrden.begin(), aOrden.end(), [](const Fila *a, const Fila *b) {
        return std::pair(entero(*a, "IdTransaccionLink"), entero(*a, "IdTransaccionDetalleLink")) <
               std::pair(entero(*b, "IdTransaccionLink"), entero(*b, "IdTransaccionDetalleLink"));
    });
    for (const Fila *l : aOrden)
        recibirEnOrden(libro, *l);
    // Only the order linked from the header can be closed; orders reached through the lines alone
    // stay open. It comes before moverTrasOrden so that what the closed order no longer has on
    // order is part of the difference.
    if (respuestas.cerrarOrden && entero(cabecera, "IdDocumentoLink") == IdDocumentoOrden)
        libro.marcarRecibida(entero(cabecera, "IdSucursalLink"), entero(cabecera, "IdTransaccionLink"),
                             sesion_.Usuario);
    moverTrasOrden(ordenes, libro);

    // The costs by product, before the stock moves: the stock read is the stock before. An edit
    // takes its stored lines out of the average and puts the new ones in.
    std::vector<const Fila *> porProducto;
    for (const Fila &l : lineas)
        porProducto.push_back(&l);
    // Sorting brings equal products together, which the duplicate check on compradas depends on,
    // and gives the order in which their rows are locked.
    std::stable_sort(porProducto.begin(), porProducto.end(),
                     [](const Fila *a, const Fila *b) { return texto(*a, "IdProducto") < texto(*b, "IdProducto"); });
    std::vector<db::CostoDeLinea> costos;
    std::vector<QString> compradas; // a new receipt's products, for FechaUltCompra
    for (const Fila *l : porProducto) {
        const QString producto = texto(*l, "IdProducto");
        const auto deCompra = compra.constFind(producto);
        if (deCompra == compra.cend()) continue;
        // Comparing with the last one is enough because the lines are sorted by product. An edit
        // adds nothing here, so it leaves FechaUltCompra as it was.
        if (!idGuardado && (compradas.empty() || compradas.back() != producto)) compradas.push_back(producto);
        // The pointer's distance from the start of lineas recovers the line's original index,
        // which the sort hid. This works only because porProducto points into lineas itself and
        // not at copies.
        if (const auto &costo = costoDe[std::size_t(l - lineas.data())]) costos.push_back(*costo);
    }
    if (!compradas.empty()) {
        // The rows in product order first, as the cost update takes them.
        db::bloquearProductos(cx_, sesion_.IdCompania, compradas);
        QStringList marcas;
        // The date of purchase is the invoice date of the receipt, not the day it is saved.
        db::Parametros p{{"c", sesion_.IdCompania}, {"f", cabecera.value(QStringLiteral("FechaFactura"))}};
        for (const QString &producto : compradas) {
            const QString marca = QStringLiteral("p%1").arg(marcas.size());
            marcas << QLatin1Char(':') + marca;
            p.emplace_back(marca, producto);
        }
        cx_.modificar(QStringLiteral("UPDATE Productos SET FechaUltCompra = :f WHERE IdCompania = :c AND IdProducto IN "
                                     "(%1)")
                          .arg(marcas.join(u", ")),
                      p);
    }
    // Entries and exits go in one call. A line edited from 10 to 8 units leaves as 10 at its old
    // cost and enters as 8, and both are weighed against the stock as it stood before the ledger
    // is applied.
    db::spActualizaCosto(cx_, sesion_.IdCompania, costos, salidas);
    // Negative stock is allowed: an edit may lower a quantity whose goods have already gone out,
    // and that must not block the save.
    libro.aplicar(Negativos::Permitir);

    // The expense lines.
    QStringList gasto{QStringLiteral("IdCompania"), QStringLiteral("IdSucursal"), QStringLiteral("IdTransaccion"),
                      QStringLiteral("IdDocumento")};
    for (const char *c : columnasLiquidacion)
        gasto << QLatin1String(c);
    const QString insertarGasto = GrabacionDeOrden::insercion(QStringLiteral("Liquidacion"), gasto);
    for (const Fila &g : liquidacion) {
        // The same test as in gruposDeGastos: a row without a supplier forms no payable and is not
        // stored either.
        if (texto(g, "IdSuplidor").trimmed().isEmpty()) continue;
        db::Parametros p{{"IdCompania", sesion_.IdCompania},
                         {"IdSucursal", sesion_.IdSucursal},
                         {"IdTransaccion", r.IdTransaccion},
                         {"IdDocumento", IdDocumento}};
        for (const char *c : columnasLiquidacion)
            p.emplace_back(QLatin1String(c), GrabacionDeOrden::valorDe(g, c));
        cx_.modificar(insertarGasto, p);
    }
    // Takes both ids: on a new receipt idTrabajo and r.IdTransaccion are the same number, while on
    // an edit the first is the work copy and the second the stored receipt.
    libro.grabarSeriales(sesion_.IdSucursal, IdDocumento, r.IdTransaccion, idTrabajo);
    // The last step, so a rejection thrown by one of the steps before it undoes the whole save.
    t.confirmar();
    return r;
}

void GrabacionDeRecibo::recibirEnOrden(LibroInventario &libro, const Fila &l) {
    // The sign of Cantidad decides the direction: 5 boxes of 12 add 60 base units to what the
    // order line received, and minus 5 take them off. The links are not checked here, so callers
    // test deOrden first.
    const int sucursal = entero(l, "IdSucursalLink"), orden = entero(l, "IdTransaccionLink"),
              detalle = entero(l, "IdTransaccionDetalleLink");
    // In base units: whatever unit the order line has now or later, its pending stays exact.
    libro.recibirEnOrden(sucursal, orden, detalle, unidadesBase(importe(l, "Cantidad"), importe(l, "Unidad")));
}

// Stored rows come back under the same names the buffer uses, so texto, importe and deOrden work
// on either. They are ordered by id, which is the order in which the lines were saved.
std::vector<Fila> GrabacionDeRecibo::lineasGuardadas(const db::Parametros &clave) {
    std::vector<Fila> lineas;
    cx_.recorrer(QStringLiteral("SELECT * FROM TransaccionesDetalle WHERE IdCompania = :c AND IdSucursal = :s AND "
                                "IdDocumento = :d AND IdTransaccion = :t ORDER BY IdTransaccionDetalle"),
                 clave, [&lineas](const QSqlQuery &q) {
                     Fila l;
                     const QSqlRecord rec = q.record();
                     for (const char *c : columnasLineaDelRecibo)
                         l.insert(QLatin1String(c), rec.value(QLatin1String(c)));
                     // Not part of the shared list because the save works it out and does not take
                     // it from the buffer. A NULL is carried over as NULL, which is how
                     // salidasDelPromedio knows it has to work out the cost again.
                     l.insert(QStringLiteral("CostoDelPromedio"), rec.value(QStringLiteral("CostoDelPromedio")));
                     lineas.push_back(std::move(l));
                 });
    return lineas;
}

int GrabacionDeRecibo::diasVencimiento(const QString &idTermino) {
    return cx_
        .valor(QStringLiteral("SELECT DiasVencimiento FROM Terminos WHERE IdCompania = :c AND IdTermino = :t"),
               {{"c", sesion_.IdCompania}, {"t", idTermino}})
        .toInt();
}

// Expense lines with the same supplier, currency, days to pay and NCF become one payable: 100 and
// 50 make a group of 150, and a different NCF on the second makes two groups. The first line gives
// the supplier's name. Groups follow the order in which they first appear.
std::vector<GrupoDeGastos> GrabacionDeRecibo::gruposDeGastos(const std::vector<Fila> &liquidacion,
                                                             std::vector<int> *grupoDeLinea) {
    std::vector<GrupoDeGastos> grupos;
    QHash<QString, int> dias;
    // Has one entry per expense line, also for those skipped below, which keep -1 for having no
    // group.
    if (grupoDeLinea) grupoDeLinea->assign(liquidacion.size(), -1);
    for (std::size_t i = 0; i < liquidacion.size(); ++i) {
        const Fila &g = liquidacion[i];
        if (texto(g, "IdSuplidor").trimmed().isEmpty()) continue;
        const QString termino = texto(g, "IdTermino");
        // Each term is looked up once. Grouping goes by the days and not by the code, so two terms
        // of 30 days fall into the same group.
        if (!dias.contains(termino)) dias.insert(termino, diasVencimiento(termino));
        GrupoDeGastos nuevo{texto(g, "IdSuplidor"), texto(g, "SuplidorNombre"), texto(g, "IdMoneda"),
                            texto(g, "NCF"),        dias.value(termino),        importe(g, "Total")};
        auto igual = std::find_if(grupos.begin(), grupos.end(), [&nuevo](const GrupoDeGastos &o) {
            return o.IdSuplidor == nuevo.IdSuplidor && o.IdMoneda == nuevo.IdMoneda &&
                   o.DiasVencimiento == nuevo.DiasVencimiento && o.NCF == nuevo.NCF;
        });
        // insert may move the vector's storage, so igual takes the iterator it returns. For the
        // same reason the caller is given an index and not a pointer.
        if (igual == grupos.end())
            igual = grupos.insert(grupos.end(), nuevo);
        else
            igual->Monto += nuevo.Monto;
        if (grupoDeLinea) (*grupoDeLinea)[i] = int(igual - grupos.begin());
    }
    return grupos;
}

void GrabacionDeRecibo::tasasDeGrupos(std::vector<GrupoDeGastos> &grupos, const std::optional<ReciboGuardado> &guardado,
                                      const QString &idMoneda, ServicioDinero &dinero) {
    CxpDeRecibo cxp(cx_, sesion_);
    // Another currency than the one saved makes every group a new one, as it does every line.
    const bool guardadas = guardado && guardado->IdMoneda == idMoneda;
    // Fills the rate that gruposDeGastos leaves out. A group found in the saved receipt keeps its
    // rate; a new one takes the current rate. cxpDe and totalDeGastos both come through here, so
    // the total and the payables are worked out with the same rates.
    for (GrupoDeGastos &g : grupos) {
        const std::optional<double> guardada =
            guardadas ? cxp.tasaGuardada(guardado->IdTransaccion, g) : std::optional<double>();
        g.Tasa = guardada ? *guardada : dinero.obtenerTasa(g.IdMoneda);
    }
}

// Adds up the expenses in the receipt's currency without writing anything. guardado matters only
// for an edit, where it lets the groups keep the rates they were saved with. tasa is the receipt's
// own rate.
Dinero GrabacionDeRecibo::totalDeGastos(const std::vector<Fila> &liquidacion, const QString &idMoneda, double tasa,
                                        const std::optional<ReciboGuardado> &guardado) {
    ServicioDinero dinero([this]() -> db::Conexion & { return cx_; }, sesion_);
    const LoteDeTasas lote(dinero);
    std::vector<int> grupoDe;
    std::vector<GrupoDeGastos> grupos = gruposDeGastos(liquidacion, &grupoDe);
    tasasDeGrupos(grupos, guardado, idMoneda, dinero);
    Dinero total;
    for (std::size_t i = 0; i < liquidacion.size(); ++i) {
        const QString moneda = texto(liquidacion[i], "IdMoneda");
        const Dinero monto = importe(liquidacion[i], "Total");
        // An amount already in the receipt's currency is added untouched, so no rate or rounding
        // alters it. The others are converted line by line with their group's rate; a line without
        // a supplier has no group and uses the current one.
        if (moneda == idMoneda) {
            total += monto;
            continue;
        }
        // Into the receipt's currency at the receipt's own rate.
        const double desde = grupoDe[i] >= 0 ? grupos[std::size_t(grupoDe[i])].Tasa : dinero.obtenerTasa(moneda);
        total += ServicioDinero::convertirConTasas(moneda, idMoneda, monto, desde, tasa);
    }
    return total;
}

// Gathers what CxpDeRecibo needs and writes nothing. Number and NCF come from r, so the caller
// must have settled them, while the supplier, the currency and the amounts come from the buffer's
// header.
CxpRecibo GrabacionDeRecibo::cxpDe(const Fila &h, const Grabado &r, const std::vector<Fila> &liquidacion,
                                   const Respuestas &respuestas, const std::optional<ReciboGuardado> &guardado) {
    CxpRecibo c;
    c.IdTransaccion = r.IdTransaccion;
    c.Numero = r.Numero;
    c.strNumero = r.strNumero;
    c.FechaFactura = h.value(QStringLiteral("FechaFactura")).toDateTime();
    c.IdSuplidor = texto(h, "IdContacto");
    c.IdMoneda = texto(h, "IdMoneda");
    c.Referencia = texto(h, "Referencia");
    c.NCF = r.NCF;
    // The supplier's payable takes the type the box shows.
    c.TipoCF = texto(h, "TipoCF").trimmed();
    c.TipoCG = texto(h, "TipoCG");
    c.Tasa = GrabacionDeOrden::tasaDe(h, "Tasa");
    c.TasaL = GrabacionDeOrden::tasaDe(h, "TasaL");
    // With the order's payable or none kept by the company, the supplier gets nothing here.
    c.delSuplidor = !sesion_.SinCxpAuto && !sesion_.OrdenDeCompraEnCxc;
    // The supplier's part follows from the two header totals and the session's rules. It is filled
    // in even when delSuplidor is false; that flag alone says whether the supplier gets a payable.
    precioDeCompra::TotalesDeRecibo t;
    t.TotalGeneral = importe(h, "TotalGeneral");
    t.TotalGastos = importe(h, "TotalGastos");
    c.MontoDelSuplidor = precioDeCompra::montoDelSuplidor(t, reglas(sesion_));
    c.DiasVencimiento = diasVencimiento(texto(h, "IdTermino"));
    c.pago = {importe(h, "MontoAPagar"), texto(h, "ReferenciaDePago"), texto(h, "FormaDePago"), texto(h, "Banco")};
    c.grupos = gruposDeGastos(liquidacion);
    ServicioDinero dinero([this]() -> db::Conexion & { return cx_; }, sesion_);
    tasasDeGrupos(c.grupos, guardado, c.IdMoneda, dinero);
    c.pagosDeGrupos = respuestas.pagosDeGastos;
    return c;
}

// nullopt means the receipt was voided; a text says why it was not. As in grabar, only a
// RechazoEnLaGrabacion is turned into text.
std::optional<QString> GrabacionDeRecibo::anular(int idTransaccion, const std::optional<QString> &marca) {
    try {
        return anularEnTransaccion(idTransaccion, marca);
    } catch (const RechazoEnLaGrabacion &e) { return e.mensaje(); }
}

// Guards come first, then the payables, the order and the stock, then the average, and last the
// zeroing of the lines. The early steps depend on the rows still holding what was saved. marca is
// passed to the status guard, as an edit passes the mark of its work header.
std::optional<QString> GrabacionDeRecibo::anularEnTransaccion(int idTransaccion, const std::optional<QString> &marca) {
    ServicioDinero servicio([this]() -> db::Conexion & { return cx_; }, sesion_);
    LibroInventario libro(cx_, sesion_.IdCompania);
    db::Transaccion t(cx_);
    Numeracion(cx_, sesion_).tomarTurno();
    // A void receipt keeps its row and its number; only its totals go to zero.
    const Dinero cero;
    // The status re-checked under the row's lock: two workstations voiding at once reverse once.
    if (const auto rechazo =
            EstadoDeDocumento(cx_, TablaConEstado::transacciones())
                .actualizarSiPermite(Operacion::Anular,
                                     {sesion_.IdCompania, sesion_.IdSucursal, IdDocumento, idTransaccion},
                                     {{QStringLiteral("Referencia"), QStringLiteral("Nulo")},
                                      {QStringLiteral("TotalDescuento"), QVariant::fromValue(cero)},
                                      {QStringLiteral("TotalImpuesto"), QVariant::fromValue(cero)},
                                      {QStringLiteral("TotalGastos"), QVariant::fromValue(cero)},
                                      {QStringLiteral("TotalGeneral"), QVariant::fromValue(cero)},
                                      {QStringLiteral("ModificadoPor"), sesion_.Usuario},
                                      {QStringLiteral("ModificadoEn"), servicio.fechaHoraServidor()}},
                                     marca))
        return rechazo->mensaje;
    // A purchase return still sends back what the receipt brought: voiding the receipt first would
    // take it out twice.
    if (auto viva = devolucion::devolucionViva(cx_, sesion_.IdCompania, sesion_.IdSucursal, IdDocumento, idTransaccion))
        return viva;
    CxpDeRecibo cxp(cx_, sesion_);
    // Checked before anularRecibo, which would otherwise undo payables that something else has
    // been applied to. By now the header is already marked as void, and the return leaves that
    // unconfirmed.
    if (cxp.conAplicacionesAjenas(idTransaccion)) return mensajeConAplicaciones();
    cxp.anularRecibo(idTransaccion);

    const db::Parametros clave{
        {"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", IdDocumento}, {"t", idTransaccion}};
    const auto enlace = cx_.primeraFila(QStringLiteral("SELECT IdSucursalLink, IdDocumentoLink, IdTransaccionLink FROM "
                                                       "Transacciones WHERE IdCompania = :c AND IdSucursal = :s AND "
                                                       "IdDocumento = :d AND IdTransaccion = :t"),
                                        clave);
    const int sucursalOrden = enlace->value(0).toInt(), orden = enlace->value(2).toInt();
    // Read before the UPDATE below sets quantities and costs to zero: the order, the average and
    // the set of orders all work from this copy.
    const std::vector<Fila> guardadas = lineasGuardadas(clave);
    OrdenesAlcanzadas ordenes;
    // The header's order is added by itself because a receipt may have lost the lines that linked
    // to it, and it is still the order to open again.
    if (enlace->value(1).toInt() == IdDocumentoOrden && orden != 0) ordenes.try_emplace({sucursalOrden, orden});
    for (const Fila &l : guardadas)
        alcanzar(ordenes, l);
    // Read before the order is opened again. If a closed order had nothing on order and has 100
    // pending once the receipt is undone, the difference that moverTrasOrden finds is the full
    // 100.
    leerPendientes(ordenes, libro);
    // A closed order is open again: with the receipt undone it has on order all it has pending
    // (a void order keeps nothing on order).
    if (enlace->value(1).toInt() == IdDocumentoOrden && orden != 0) libro.reabrirOrden(sucursalOrden, orden);
    // It gets only the receipt's key and no lines, so it has to run while the stored rows still
    // hold their quantities.
    libro.revertirLineas(IdDocumento, sesion_.IdSucursal, idTransaccion, Reversion::Anulacion);
    for (const Fila &l : guardadas)
        if (deOrden(l)) {
            Fila menos = l;
            menos.insert(QStringLiteral("Cantidad"), QVariant::fromValue(-importe(l, "Cantidad")));
            recibirEnOrden(libro, menos);
        }
    {
        // The receipt leaves the average as an edit takes its lines out; the last costs stay. After
        // the order lines, as a save locks them.
        LoteDeTasas tasas(servicio);
        // The update at the start of the void does not touch IdMoneda or Tasa, so the currency and
        // rate of the last save can still be read here.
        const auto guardada =
            cx_.primeraFila(QStringLiteral("SELECT IdMoneda, Tasa FROM Transacciones WHERE IdCompania "
                                           "= :c AND IdSucursal = :s AND IdDocumento = :d AND "
                                           "IdTransaccion = :t"),
                            clave);
        // The empty list means that nothing enters the average; the stored lines only leave it, at
        // the cost they went in with. Their products are the only ones whose purchase currency is
        // needed.
        db::spActualizaCosto(cx_, sesion_.IdCompania, {},
                             salidasDelPromedio(servicio, guardadas, guardada->value(0).toString(),
                                                guardada->value(1).toDouble(), monedasDeCompra({}, guardadas)));
    }
    // The lines stay, with product and links, but without amounts or contact. Run earlier, this
    // would leave the steps above with zeros to give back.
    cx_.modificar(QStringLiteral("UPDATE TransaccionesDetalle SET Cantidad = 0, FOB = 0, Descuento = 0, Valor = 0, "
                                 "Impuesto = 0, Gastos = 0, Total = 0, IdContacto = NULL, ContactoNombre = NULL WHERE "
                                 "IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND IdTransaccion = :t"),
                  clave);
    moverTrasOrden(ordenes, libro);
    // Goods from this receipt may already have gone out, so the void is allowed to leave negative
    // stock.
    libro.aplicar(Negativos::Permitir);
    // What a void receipt brought in is not in stock: its serials may be received again.
    libro.quitarSeriales(sesion_.IdSucursal, IdDocumento, idTransaccion);
    // Until this point nothing is final. The refusals above return without reaching it, so the
    // receipt stays as it was.
    t.confirmar();
    return std::nullopt;
}

} // namespace velmar
