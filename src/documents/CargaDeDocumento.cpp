/*
 * Fills the working tables of the document held by doc_, either with a saved transaction to
 * modify, with a duplicate of one, or with an order being imported. Duplicates and imports first
 * start the document anew under its current number, then read the source header, and only if it
 * exists write header and lines in one database transaction. Lines are copied by a single SQL
 * statement; an import then revisits each one to reduce it to what is still to be delivered. Each
 * path ends in terminar, which needs the rows in place because it reads the last line number and
 * the totals from them.
 */
#include "CargaDeDocumento.h"
#include "CopiaDeFilas.h"
#include "Diccionario.h"
#include "DocumentoDeOrden.h"
#include "LibroInventario.h"
#include "Mensajes.h"
#include "RestoDeLinea.h"

#include <QSet>
#include <QSqlRecord>
#include <stdexcept>

namespace velmar {

namespace {

// Header columns an import takes from the source under the same name.
constexpr const char *encabezadoCopiado[] = {"IdMoneda",
                                             "Tasa",
                                             "TasaL",
                                             "IdContacto",
                                             "ContactoNombre",
                                             "ContactoTelefono1",
                                             "ContactoTelefono2",
                                             "ContactoBeeper",
                                             "ContactoCelular",
                                             "ContactoFax",
                                             "ContactoAtt",
                                             "ContactoDireccion",
                                             "ContactoIdPais",
                                             "ContactoIdEstado",
                                             "ContactoIdCiudad",
                                             "ContactoIdZip",
                                             "IdVendedor",
                                             "IdTermino",
                                             "Referencia",
                                             "TotalDescuento",
                                             "pctImpuesto",
                                             "TotalImpuesto",
                                             "TotalGeneral",
                                             "Comentario",
                                             "GM_No",
                                             "GM_CantidadDeBultos",
                                             "GM_Contenido",
                                             "GM_PlanillaNo",
                                             "GM_Transportista",
                                             "GM_FechaLlegada",
                                             "GM_FechaDespacho",
                                             "GM_PuertoDeLlegada",
                                             "GM_Peso",
                                             "GM_ExpedienteNo",
                                             "GM_Origen",
                                             "GM_Destino",
                                             "GM_Refencia",
                                             "IdTiempoDeEntrega",
                                             "PctRetencionImpuesto",
                                             "ContactoConImpuesto",
                                             "TLote",
                                             "ADestino",
                                             "ADatosBox"};

// Line columns an import takes from the source line under the same name; the rest of what the two
// tables share (versions, received quantities, plans, serial text) starts as in a new line.
constexpr const char *lineaCopiada[] = {"IdCompania",
                                        "IdSucursal",
                                        "IdAlmacen",
                                        "IdProducto",
                                        "ProductoNombre",
                                        "IdProductoUnidad",
                                        "Unidad",
                                        "pctDescuento",
                                        "Valor",
                                        "ConImpuesto",
                                        "ProductoIdMoneda",
                                        "ProductoTasa",
                                        "Comentario",
                                        "LoteNumero",
                                        "LoteFecha",
                                        "LoteVencimiento",
                                        "Costo",
                                        "ConImpuestoIncluido",
                                        "ConSerial",
                                        "ConLote",
                                        "ConTarifa",
                                        "ConFormula",
                                        "Formula",
                                        "Peso",
                                        "Ancho",
                                        "Largo",
                                        "Profundidad",
                                        "ValorDeclarado",
                                        "Cantidad",
                                        "Descuento",
                                        "Impuesto",
                                        "Total"};

// The name must be in the dictionary, since the pointer found is dereferenced directly.
const db::Tabla &tabla(const char *nombre) { return *db::Diccionario::sistema().tabla(QLatin1String(nombre)); }

bool esMonto(const db::Columna &c) { return c.tipo == db::TipoColumna::Dinero || c.tipo == db::TipoColumna::Numerico; }

// Line columns a duplicate takes from the saved line; tax is the only stock flag it keeps.
const char *const lineaDuplicada = "IdCompania IdSucursal IdAlmacen IdProducto ProductoNombre Cantidad "
                                   "IdProductoUnidad Unidad pctDescuento Descuento Valor Costo ConImpuesto "
                                   "ConImpuestoIncluido Impuesto Total Comentario LoteNumero LoteFecha "
                                   "LoteVencimiento ConFormula Formula Peso Ancho Largo Profundidad ValorDeclarado";

// The header's new values from a source row whose columns are named as the header's.
CambiosEncabezado cambiosDe(const QSqlRecord &fila, const db::Tabla &encabezado) {
    // Yields one change per selected column, in the order of the select. Names are looked up in
    // the dictionary, which supplies the header's own spelling; a column it does not know keeps
    // its alias and its raw value. NULL stays NULL and does not become a zero amount.
    CambiosEncabezado cambios;
    for (int i = 0; i < fila.count(); ++i) {
        const db::Columna *columna = encabezado.columna(fila.fieldName(i));
        QVariant v = fila.value(i);
        // Amounts travel exact; REAL columns on SQLite would otherwise bring binary fractions.
        if (!v.isNull() && columna && esMonto(*columna)) v = QVariant::fromValue(Dinero::desdeVariant(v));
        cambios.emplace_back(columna ? columna->nombre : fila.fieldName(i), v);
    }
    return cambios;
}

// Returns SQL text to be placed in a select, not a value: an empty default gives NULL, "ahora"
// gives the dialect's expression for the current time, and anything else is used as written.
QString defectoDe(db::Conexion &cx, const db::Columna &c) {
    return c.defecto.isEmpty() ? QStringLiteral("NULL") : c.defecto == u"ahora" ? cx.dialecto().ahora() : c.defecto;
}

// Lower case lets the lists match columns whose spelling differs between tables, as pctDescuento
// here and PctDescuento in the query on OrdenesDetalle.
template <size_t N> QSet<QString> enMinusculas(const char *const (&lista)[N]) {
    QSet<QString> r;
    for (const char *c : lista)
        r.insert(QString::fromLatin1(c).toLower());
    return r;
}

// Every column the two tables share that is neither replaced nor in `copia` (lower case) starts as
// in a new row.
void comoNuevasEn(db::Conexion &cx, QHash<QString, QString> &reemplazos, const db::Tabla &destino,
                  const db::Tabla &origen, const QSet<QString> &copia) {
    // A shared column ends up in one of three ways: replaced by an expression set earlier, copied
    // because it is in `copia`, or given its default here. The caller must therefore set its own
    // replacements first. A new column added to both tables starts from its default until someone
    // lists it.
    for (const db::Columna &c : destino.columnas)
        if (!reemplazos.contains(c.nombre) && !copia.contains(c.nombre.toLower()) && origen.columna(c.nombre))
            reemplazos.insert(c.nombre, defectoDe(cx, c));
}

} // namespace

// These kinds are read from Ordenes; any other is taken as a saved document of Transacciones.
bool CargaDeDocumento::esImportacion(int idDocumentoOrigen) {
    return idDocumentoOrigen == IdOrdenDeVenta || idDocumentoOrigen == IdConduce || idDocumentoOrigen == IdCotizacion;
}

QString CargaDeDocumento::avisoConduce() {
    return QStringLiteral("Recuerde considerar que los conduces facturados no generan \r\nreservas de inventario.");
}

const QString CargaDeDocumento::MensajeConduceDeFactura =
    QStringLiteral("No es posible importar este conduce, debido que el mismo fue hecho \r\nde una factura!.");

bool CargaDeDocumento::conduceDeFactura(db::Conexion &c, const Sesion &s, int idOrden) {
    // An order that does not exist counts 0 and so answers false. CargarDocumento does not make
    // this check itself; a caller that must refuse such a conduce asks before importing.
    return c.valor(QStringLiteral("SELECT COUNT(*) FROM Ordenes WHERE IdCompania = :c AND IdSucursal = :s AND "
                                  "IdDocumento = :d AND IdOrden = :o AND IdDocumentoLink = 4"),
                   {{"c", s.IdCompania}, {"s", s.IdSucursal}, {"d", IdConduce}, {"o", idOrden}})
               .toInt() > 0;
}

CargaDeDocumento::CargaDeDocumento(db::Conexion &c, DocumentoVenta &documento, CalculoDeLinea calcularLinea)
    : cx_(c), doc_(documento), calcularLinea_(std::move(calcularLinea)) {
    // Tests the member because the parameter has already been moved from. Failing here is better
    // than failing in the middle of an import, at the first line that has to be recalculated.
    if (!calcularLinea_) throw std::invalid_argument("CargaDeDocumento sin cálculo de línea");
}

// The source kind alone chooses the path: an order is imported into the current document, while
// anything else is opened for modification and changes the document's kind to its own.
ResultadoCarga CargaDeDocumento::CargarDocumento(int IdTransaccion, int IdDocumentoOrigen) {
    ResultadoCarga r;
    const bool importacion = esImportacion(IdDocumentoOrigen);
    if (importacion) {
        // The document is started anew before the source is looked up, so an order that is not
        // found leaves that new document in place.
        doc_.NuevoDocumento(doc_.IdTransaccion(), false);
        r.encontrado = importar(IdTransaccion, IdDocumentoOrigen);
    } else {
        // The kind is set here because terminar later takes it from doc_ to compute the totals.
        doc_.setIdDocumentoActual(IdDocumentoOrigen);
        doc_.filas().cargarDocumento(IdDocumentoOrigen, IdTransaccion);
        // Only this path sets modificacion: an import or a duplicate is a new document, even
        // though it is filled from a saved one.
        r.encontrado = r.modificacion = doc_.filas().idGuardado().has_value();
        // The window always holds a header: a document that is not there leaves a new one.
        if (!r.encontrado) doc_.nuevoDocumento();
        // A sale's counter payment starts from nothing, as in a new document: the save asks for it
        // again, and a sale no longer paid at the counter voids its receipt instead of applying it
        // once more.
        else if (doc_.perfil().cxc == EfectoCxc::Cargo)
            doc_.grabarEncabezado({{QStringLiteral("MontoAPagar"), QVariant::fromValue(Dinero())},
                                   {QStringLiteral("EPagado"), QVariant()},
                                   {QStringLiteral("ERecibido"), QVariant()},
                                   {QStringLiteral("ReferenciaDePago"), QVariant()},
                                   {QStringLiteral("FormaDePago"), QVariant()},
                                   {QStringLiteral("Banco"), QVariant()}});
    }
    // Must come after the payment fields are cleared and the lines written, as it reads the
    // document as it stands.
    terminar(r);
    // By now the import has been confirmed, so no transaction stays open while the message waits
    // for the user.
    if (r.encontrado && importacion && IdDocumentoOrigen == IdConduce && doc_.sesion().ConReservaEnInventario)
        Mensajes::informacion(avisoConduce());
    return r;
}

// The source is looked up under the document's current kind, so the copy is always of the same
// kind as the original.
ResultadoCarga CargaDeDocumento::DuplicarDocumento(int IdTransaccion) {
    ResultadoCarga r;
    doc_.NuevoDocumento(doc_.IdTransaccion(), false);
    r.encontrado = duplicar(IdTransaccion);
    terminar(r);
    return r;
}

// For a document that was filled by other means: it adds only the closing data. With `encontrado`
// false the result carries the transaction number and the last line, but no totals.
ResultadoCarga CargaDeDocumento::Cargado(bool encontrado) {
    ResultadoCarga r;
    r.encontrado = encontrado;
    terminar(r);
    return r;
}

void CargaDeDocumento::terminar(ResultadoCarga &r) {
    r.IdTransaccion = doc_.IdTransaccion();
    const Sesion &sesion = doc_.sesion();
    // Without lines MAX gives NULL, which becomes 0, so numbering can go on from ultimaLinea in
    // either case.
    r.ultimaLinea = cx_.valor(QStringLiteral("SELECT MAX(IdTransaccionDetalle) FROM TransaccionesDetalleTemp WHERE "
                                             "IdCompania = :c AND IdSucursal = :s AND IdTransaccion = :t"),
                              {{"c", sesion.IdCompania}, {"s", sesion.IdSucursal}, {"t", r.IdTransaccion}})
                        .toInt();
    if (!r.encontrado) return;
    // Uses the same line function as the import, so the totals and the recalculated lines follow
    // the same arithmetic.
    r.totales = TotalesDeDocumento(cx_, sesion,
                                   {&TablasDeTrabajo::transacciones(), doc_.IdDocumentoActual(), r.IdTransaccion,
                                    doc_.filas().idGuardado()},
                                   calcularLinea_)
                    .calcularTotales();
}

// Reads the saved header and returns false before writing anything if it is missing. Header and
// lines are then written together.
bool CargaDeDocumento::duplicar(int idTransaccion) {
    const Sesion &sesion = doc_.sesion();
    // The data comes from Transacciones, but the columns are described by the working table, where
    // the changes will be written.
    const db::Tabla &encabezado = tabla("TransaccionesTemp");
    // The saved document's own links and fiscal type.
    QStringList select{QStringLiteral("IdSucursalLink"), QStringLiteral("IdDocumentoLink"),
                       QStringLiteral("IdTransaccionLink"), QStringLiteral("IdContacto AS IdContactoAnt"),
                       QStringLiteral("TipoCF")};
    // IdContacto is selected twice: above as IdContactoAnt, and here under its own name.
    for (const char *c : encabezadoCopiado)
        select << QLatin1String(c);
    // :d serves both to find the saved rows and as the IdDocumento of the copies. The header query
    // uses just these four; the copy of the lines needs two more, added to `p` below.
    const db::Parametros clave{
        {"c", sesion.IdCompania}, {"s", sesion.IdSucursal}, {"d", doc_.IdDocumentoActual()}, {"g", idTransaccion}};
    const QString delGuardado = QStringLiteral(
        " WHERE T.IdCompania = :c AND T.IdSucursal = :s AND T.IdDocumento = :d AND T.IdTransaccion = :g");
    const auto fila =
        cx_.primeraFila(QStringLiteral("SELECT %1 FROM Transacciones T").arg(select.join(u", ")) + delGuardado, clave);
    if (!fila) return false;

    const db::Tabla &destino = tabla("TransaccionesDetalleTemp");
    QHash<QString, QString> reemplazos{
        {QStringLiteral("IdDocumento"), QStringLiteral(":d")},
        {QStringLiteral("IdTransaccion"), QStringLiteral(":t")},
        // Numbered anew from 1, in the saved order.
        {QStringLiteral("IdTransaccionDetalle"),
         QStringLiteral("(SELECT COUNT(*) FROM TransaccionesDetalle X WHERE X.IdCompania = T.IdCompania AND "
                        "X.IdSucursal = T.IdSucursal AND X.IdDocumento = T.IdDocumento AND X.IdTransaccion = "
                        "T.IdTransaccion AND X.IdTransaccionDetalle <= T.IdTransaccionDetalle)")},
        {QStringLiteral("IdMoneda"), QStringLiteral(":moneda")},
        // A stocked product still moves stock when the copy is saved.
        {QStringLiteral("ConInventario"),
         QStringLiteral("(SELECT P.ConInventario FROM Productos P WHERE P.IdCompania = T.IdCompania AND "
                        "P.IdProducto = T.IdProducto)")}};
    QSet<QString> copia;
    for (const QString &c : QString::fromLatin1(lineaDuplicada).split(u' '))
        copia.insert(c.toLower());
    comoNuevasEn(cx_, reemplazos, destino, tabla("TransaccionesDetalle"), copia);
    db::Parametros p = clave;
    // The lines take the currency of the saved header, the same one written to the new header.
    p.insert(p.end(), {{"t", doc_.IdTransaccion()}, {"moneda", fila->value(QStringLiteral("IdMoneda"))}});
    // Opened only after the reads, and confirmed once header and lines are both written, so a
    // failure between them does not confirm a header without lines.
    db::Transaccion t(cx_);
    doc_.grabarEncabezado(cambiosDe(*fila, encabezado));
    cx_.modificar(db::copiaDeFilas(destino.nombre, QStringLiteral("TransaccionesDetalle"), reemplazos,
                                   QStringLiteral("TransaccionesDetalle T") + delGuardado),
                  p);
    t.confirmar();
    return true;
}

// Unlike a duplicate, which keeps the links of its original, an imported document links to the
// order itself.
bool CargaDeDocumento::importar(int idOrden, int idDocumentoOrigen) {
    const Sesion &sesion = doc_.sesion();
    const db::Tabla &encabezado = tabla("TransaccionesTemp");
    // Target column and source expression, in the order of the select.
    std::vector<std::pair<QString, QString>> columnas{
        {QStringLiteral("IdSucursalLink"), QStringLiteral("O.IdSucursal")},
        {QStringLiteral("IdDocumentoLink"), QStringLiteral("O.IdDocumento")},
        {QStringLiteral("IdTransaccionLink"), QStringLiteral("O.IdOrden")},
        {QStringLiteral("IdContactoAnt"), QStringLiteral("O.IdContacto")},
        // The customer's fiscal type as it is today.
        {QStringLiteral("TipoCF"), QStringLiteral("C.TipoCF")}};
    // Each column names its table because Clientes is joined to the query.
    for (const char *c : encabezadoCopiado)
        columnas.emplace_back(QLatin1String(c), QStringLiteral("O.") + QLatin1String(c));
    QStringList select;
    // The alias gives each value the header's column name, which cambiosDe looks up and the reads
    // of IdMoneda and pctImpuesto below rely on.
    for (const auto &c : columnas)
        select << c.second + QStringLiteral(" AS ") + c.first;
    // The inner join means that an order whose contact is not in Clientes returns no row and is
    // reported as not found.
    const auto fila = cx_.primeraFila(
        QStringLiteral("SELECT %1 FROM Ordenes O JOIN Clientes C ON C.IdCompania = O.IdCompania AND C.IdCliente = "
                       "O.IdContacto WHERE O.IdCompania = :c AND O.IdSucursal = :s AND O.IdDocumento = :d AND "
                       "O.IdOrden = :o")
            .arg(select.join(u", ")),
        {{"c", sesion.IdCompania}, {"s", sesion.IdSucursal}, {"d", idDocumentoOrigen}, {"o", idOrden}});
    if (!fila) return false;

    const CambiosEncabezado cambios = cambiosDe(*fila, encabezado);
    const QString idMoneda = fila->value(QStringLiteral("IdMoneda")).toString();
    // The order's own tax percentage is used for lines that have to be recalculated.
    const Dinero pctImpuesto = Dinero::desdeVariant(fila->value(QStringLiteral("pctImpuesto")));
    // Covers the copy and the later line updates too. Without it, a failure halfway could leave
    // lines with the full ordered quantity although part was already delivered.
    db::Transaccion t(cx_);
    doc_.grabarEncabezado(cambios);
    importarLineas(idOrden, idDocumentoOrigen, idMoneda, pctImpuesto);
    t.confirmar();
    return true;
}

// Works in two passes: one statement copies the order's lines whole, then each copy is updated
// with its remaining quantity and amounts. It opens no transaction of its own and relies on the
// one in importar.
void CargaDeDocumento::importarLineas(int idOrden, int idDocumentoOrigen, const QString &idMoneda, Dinero pctImpuesto) {
    const Sesion &sesion = doc_.sesion();
    const db::Tabla &destino = tabla("TransaccionesDetalleTemp");
    const db::Tabla &origen = tabla("OrdenesDetalle");
    // The link columns record which order line each copy came from. IdTransaccionDetalleLink is
    // also how the second pass finds its row, because the copies are renumbered.
    QHash<QString, QString> reemplazos{{QStringLiteral("IdDocumento"), QStringLiteral(":d")},
                                       {QStringLiteral("IdTransaccion"), QStringLiteral(":t")},
                                       // Numbered from 1 in the source's order of lines.
                                       {QStringLiteral("IdTransaccionDetalle"), DocumentoDeOrden::lineaEnOrden()},
                                       {QStringLiteral("IdSucursalLink"), QStringLiteral("T.IdSucursal")},
                                       {QStringLiteral("IdDocumentoLink"), QStringLiteral("T.IdDocumento")},
                                       {QStringLiteral("IdTransaccionLink"), QStringLiteral("T.IdOrden")},
                                       {QStringLiteral("IdTransaccionDetalleLink"), QStringLiteral("T.IdOrdenDetalle")},
                                       {QStringLiteral("IdMoneda"), QStringLiteral(":moneda")},
                                       {QStringLiteral("ConInventario"),
                                        QStringLiteral("(SELECT P.ConInventario FROM Productos P WHERE P.IdCompania = "
                                                       "T.IdCompania AND P.IdProducto = T.IdProducto)")}};
    comoNuevasEn(cx_, reemplazos, destino, origen, enMinusculas(lineaCopiada));
    // Source and target kinds differ here, so the source is :origen and :d is left for the new
    // document, unlike in duplicar.
    const db::Parametros clave{
        {"c", sesion.IdCompania}, {"s", sesion.IdSucursal}, {"o", idOrden}, {"origen", idDocumentoOrigen}};
    const QString delOrigen =
        QStringLiteral(" WHERE T.IdCompania = :c AND T.IdSucursal = :s AND T.IdDocumento = :origen AND T.IdOrden = :o");
    db::Parametros p = clave;
    p.insert(p.end(), {{"d", doc_.IdDocumentoActual()}, {"t", doc_.IdTransaccion()}, {"moneda", idMoneda}});
    cx_.modificar(
        db::copiaDeFilas(destino.nombre, origen.nombre, reemplazos, QStringLiteral("OrdenesDetalle T") + delOrigen), p);

    // The quantity still to deliver, and amounts that fit it.
    struct Linea {
        int id;
        // Cantidad is in the line's unit, whereas rCantidad is in base units; Unidad is the factor
        // between them. They cannot be subtracted without converting first.
        Dinero Cantidad, rCantidad, Valor, pctDescuento, Descuento, Impuesto, Unidad;
        bool ConImpuesto;
        QString unidadBase;
    };
    // The lines are all read before the first update runs.
    std::vector<Linea> lineas;
    // The left join keeps a line whose product no longer exists; its unidadBase is then empty. The
    // fields are filled in the order of the struct, which is why column 8 is read before column 7.
    for (QSqlQuery q = cx_.ejecutar(QStringLiteral("SELECT T.IdOrdenDetalle, T.Cantidad, T.rCantidad, T.Valor, "
                                                   "T.PctDescuento, T.Descuento, T.Impuesto, T.ConImpuesto, T.Unidad, "
                                                   "P.IdProductoUnidadBase FROM OrdenesDetalle T LEFT JOIN Productos "
                                                   "P ON P.IdCompania = T.IdCompania AND P.IdProducto = T.IdProducto") +
                                        delOrigen,
                                    clave);
         q.next();)
        lineas.push_back({q.value(0).toInt(), Dinero::desdeVariant(q.value(1)), Dinero::desdeVariant(q.value(2)),
                          Dinero::desdeVariant(q.value(3)), Dinero::desdeVariant(q.value(4)),
                          Dinero::desdeVariant(q.value(5)), Dinero::desdeVariant(q.value(6)),
                          Dinero::desdeVariant(q.value(8)), q.value(7).toInt() != 0, q.value(9).toString().trimmed()});
    const int escala = destino.columna(QStringLiteral("Total"))->escala;
    for (const Linea &l : lineas) {
        ImportesDeLinea importes;
        Dinero cantidad = l.Cantidad, unidad = l.Unidad, valor = l.Valor;
        // Stays null unless the rest moves to the base unit; the update below uses that to decide
        // whether to change unit and price.
        QVariant idUnidad;
        // What the source still has to deliver, in base units.
        Dinero pendiente = unidadesBase(l.Cantidad, l.Unidad);
        // With nothing received, the order's own discount and tax are kept, not recalculated. For
        // 2 at 50 with discount 10 and tax 16.20, the total is 100 - 10 + 16.20 = 106.20.
        if (l.rCantidad == Dinero()) {
            importes = {l.Descuento, l.Impuesto, l.Cantidad * l.Valor - l.Descuento + l.Impuesto};
        } else {
            // What was received is kept in base units; received beyond the ordered quantity leaves
            // nothing to deliver, never a negative line. A rest that is no whole quantity of the
            // line's unit goes in the base unit, at the base unit's price.
            const std::optional<RestoDeLinea> resto =
                restoDeLinea(l.Cantidad, l.Unidad, l.rCantidad, !l.unidadBase.isEmpty());
            // Without a rest the line is not removed: it stays in the document with quantity and
            // pending both zero.
            cantidad = resto ? resto->cantidad : Dinero();
            pendiente = resto ? unidadesBase(l.Cantidad, l.Unidad) - l.rCantidad : Dinero();
            if (resto && resto->enUnidadBase) {
                idUnidad = l.unidadBase;
                // The price is taken to the decimals of the Valor column before the amounts are
                // computed, so they match the price that is stored. A box of 12 at 120 gives 10
                // per base unit.
                valor = porUnidadBase(l.Valor, l.Unidad, destino.columna(QStringLiteral("Valor"))->escala);
                unidad = Dinero(1);
            }
            // The percentage is passed rather than the saved discount amount, which was worked out
            // for the full quantity and would be too much for a part of it.
            importes = calcularLinea_({cantidad, valor, l.pctDescuento, l.ConImpuesto, pctImpuesto});
        }
        // PendienteDeOrigen keeps, in base units, what the source still had to deliver, so the save
        // can tell whether another document took it meanwhile.
        db::Parametros p{{"cantidad", cantidad}, {"pendiente", pendiente}};
        QString enOtraUnidad;
        // The extra parameters are added together with the SQL that names them; a line that keeps
        // its unit has neither.
        if (!idUnidad.isNull()) {
            enOtraUnidad = QStringLiteral(", IdProductoUnidad = :u, Unidad = :f, Valor = :v");
            p.insert(p.end(), {{"u", idUnidad}, {"f", unidad}, {"v", valor}});
        }
        p.insert(p.end(), {{"descuento", importes.Descuento},
                           {"impuesto", importes.Impuesto},
                           {"total", importes.Total.redondear(escala)},
                           {"c", sesion.IdCompania},
                           {"s", sesion.IdSucursal},
                           {"t", doc_.IdTransaccion()},
                           {"l", l.id}});
        // The link alone identifies the copy within the transaction because CargarDocumento
        // started the document anew: the only lines in it are those of this order. Every line is
        // updated, even one with nothing received, since PendienteDeOrigen has to be set on all of
        // them.
        cx_.modificar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = :cantidad, PendienteDeOrigen = "
                                     ":pendiente, Descuento = :descuento, Impuesto = :impuesto, Total = :total%1 "
                                     "WHERE IdCompania = :c AND IdSucursal = :s AND IdTransaccion = :t AND "
                                     "IdTransaccionDetalleLink = :l")
                          .arg(enOtraUnidad),
                      p);
    }
}

} // namespace velmar
