/*
 * Keeps the amounts of a document being edited in its work tables: line amounts, header totals,
 * customer conditions, offers and stock limits. Lines are read in full, changed in memory and
 * written back through guardarLinea, which recomputes their amounts; sumar then adds them up and
 * stores the totals in the header. The operations that rewrite many lines do this in one
 * transaction, confirmed after the sum. When reads are kept, the header and the last sum stay in
 * memory, so code that changes lines must clear the sum and code that changes the header must
 * update the kept copy.
 */
#include "TotalesDeDocumento.h"
#include "Diccionario.h"
#include "Mensajes.h"
#include "PrecioDeLinea.h"
#include "ServicioDinero.h"

#include <algorithm>
#include <map>

namespace velmar {

const TablasDeTrabajo &TablasDeTrabajo::transacciones() {
    // The initialisers go by position. `eCantidad` is the column set to 1 when a stock adjustment
    // cuts a line's quantity, and the final true takes the withholding off the general total.
    static const TablasDeTrabajo t{QStringLiteral("TransaccionesTemp"),
                                   QStringLiteral("TransaccionesDetalleTemp"),
                                   QStringLiteral("IdTransaccion"),
                                   QStringLiteral("IdTransaccionDetalle"),
                                   QStringLiteral("TransaccionesDetalle"),
                                   QStringLiteral("eCantidad"),
                                   true};
    return t;
}

const TablasDeTrabajo &TablasDeTrabajo::ordenes() {
    // The sales documents show the withholding but never take it off their total.
    static const TablasDeTrabajo t{QStringLiteral("OrdenesTemp"),
                                   QStringLiteral("OrdenesDetalleTemp"),
                                   QStringLiteral("IdOrden"),
                                   QStringLiteral("IdOrdenDetalle"),
                                   QStringLiteral("OrdenesDetalle"),
                                   QString(),
                                   false};
    return t;
}

QString Oferta::texto() const {
    return Cantidad > Dinero() ? QStringLiteral("Oferta = ") + ServicioDinero::textoBreve(Cantidad) : QString();
}

// `calcularLinea` may be empty; guardarLinea then stores default amounts in place of computed
// ones.
TotalesDeDocumento::TotalesDeDocumento(db::Conexion &c, Sesion sesion, DocumentoDeTrabajo documento,
                                       CalculoDeLinea calcularLinea)
    : cx_(c), sesion_(std::move(sesion)), doc_(std::move(documento)), calcularLinea_(std::move(calcularLinea)) {}

// Binds the three names delDocumento uses. Statements needing more values append theirs to this
// list, so their names must differ from c, s and t.
db::Parametros TotalesDeDocumento::clave() const {
    return {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"t", doc_.id}};
}

// The work rows are found by their work id alone, as the work rows themselves keep them.
QString TotalesDeDocumento::delDocumento() const {
    return QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND %1 = :t").arg(doc_.tablas->id);
}

// The alias is put before each name as given, dot included, so the columns can be read from a
// join. leerEncabezado looks the fields up by these names, and a column added here has to be read
// there too.
QString TotalesDeDocumento::columnasDeEncabezado(const QString &alias) {
    QStringList r;
    for (const char *c : {"IdContacto", "pctImpuesto", "PctRetencionImpuesto", "Factor", "TotalDescuento",
                          "TotalImpuesto", "TotalGeneral"})
        r << alias + QLatin1String(c);
    return r.join(QStringLiteral(", "));
}

TotalesDeDocumento::Encabezado TotalesDeDocumento::leerEncabezado(const QSqlRecord &f) {
    Encabezado e;
    const auto campo = [&f](const char *nombre) { return f.value(QLatin1String(nombre)); };
    // The stored key as it stands: "C3 " is not "C3".
    if (const QString c = campo("IdContacto").toString(); !c.trimmed().isEmpty()) e.IdContacto = c;
    e.pctImpuesto = Dinero::desdeVariant(campo("pctImpuesto"));
    e.PctRetencionImpuesto = Dinero::desdeVariant(campo("PctRetencionImpuesto"));
    e.Factor = campo("Factor").toDouble();
    const QVariant d = campo("TotalDescuento"), i = campo("TotalImpuesto"), g = campo("TotalGeneral");
    // The stored totals are taken only when all three are present. With one of them NULL the field
    // is not assigned, so a half-filled header does not pass as already totalled.
    if (!d.isNull() && !i.isNull() && !g.isNull())
        e.guardados = {Dinero::desdeVariant(d), Dinero::desdeVariant(i), Dinero::desdeVariant(g)};
    return e;
}

// Turns on the keeping of the header and the sum. A caller that has read the header already can
// pass its record and save the query; otherwise the first use reads it. From then on a header
// change made elsewhere is not noticed here.
void TotalesDeDocumento::conservarLecturas(const QSqlRecord *encabezado) {
    conservar_ = true;
    if (encabezado) encabezado_ = leerEncabezado(*encabezado);
}

TotalesDeDocumento::Encabezado TotalesDeDocumento::encabezado() {
    if (encabezado_) return *encabezado_;
    const auto f = cx_.primeraFila(
        QStringLiteral("SELECT %1 FROM %2").arg(columnasDeEncabezado({}), doc_.tablas->encabezado) + delDocumento(),
        clave());
    // A missing header gives empty defaults and is not kept, so the next call looks for it again.
    if (!f) return {};
    const Encabezado e = leerEncabezado(*f);
    if (conservar_) encabezado_ = e;
    return e;
}

// Reads all the work lines into a vector, so callers can update rows while going through the
// result. `orden` is SQL text made of column names. The tax percentage belongs to the header and
// is copied into each line, ready for the line calculation.
std::vector<TotalesDeDocumento::Linea> TotalesDeDocumento::lineas(const QString &orden) {
    const Dinero pctImpuesto = encabezado().pctImpuesto;
    const TablasDeTrabajo &t = *doc_.tablas;
    std::vector<Linea> r;
    // Through the connection's prepared statements: a save's checks read the lines more than once.
    cx_.recorrer(
        QStringLiteral("SELECT %1, IdProducto, IdAlmacen, Cantidad, Unidad, Valor, pctDescuento, ConImpuesto FROM %2")
                .arg(t.idLinea, t.lineas) +
            delDocumento() + QStringLiteral(" ORDER BY ") + orden,
        clave(), [&](const QSqlQuery &q) {
            // The positions follow the SELECT above: 0 is the line's id and 7 the tax-included
            // flag.
            Linea l;
            l.id = q.value(0).toInt();
            l.IdProducto = q.value(1).toString();
            l.IdAlmacen = q.value(2).toString();
            l.entrada.Cantidad = Dinero::desdeVariant(q.value(3));
            l.Unidad = Dinero::desdeVariant(q.value(4));
            l.entrada.Valor = Dinero::desdeVariant(q.value(5));
            l.entrada.pctDescuento = Dinero::desdeVariant(q.value(6));
            l.entrada.ConImpuesto = q.value(7).toInt() != 0;
            l.entrada.pctImpuesto = pctImpuesto;
            r.push_back(std::move(l));
        });
    return r;
}

void TotalesDeDocumento::guardarLinea(const Linea &l, bool tocada) {
    // Any kept sum is out of date once a line changes; without this the next sumar would return
    // the old totals.
    sumados_.reset();
    const TablasDeTrabajo &t = *doc_.tablas;
    // The total comes from the price as it is stored, so that loading the line again gives the
    // same total to the cent.
    EntradaDeLinea entrada = l.entrada;
    // A price of 10.127 in a column of scale 2 is calculated and stored as 10.13. A table or
    // column absent from the dictionary leaves the price as it came.
    if (const db::Tabla *tabla = db::Diccionario::sistema().tabla(t.lineas))
        if (const db::Columna *valor = tabla->columna(QStringLiteral("Valor")))
            entrada.Valor = entrada.Valor.redondear(valor->escala);
    const ImportesDeLinea importes = calcularLinea_ ? calcularLinea_(entrada) : ImportesDeLinea{};
    db::Parametros p = clave();
    p.insert(p.end(), {{"linea", l.id},
                       {"cantidad", entrada.Cantidad},
                       {"valor", entrada.Valor},
                       {"pct", entrada.pctDescuento},
                       {"descuento", importes.Descuento},
                       {"impuesto", importes.Impuesto},
                       {"total", importes.Total}});
    // The mark is added only for a quantity cut by the stock adjustment, and only in work tables
    // that have a column for it.
    const QString marca = tocada && !t.tocada.isEmpty() ? QStringLiteral(", %1 = 1").arg(t.tocada) : QString();
    cx_.modificar(QStringLiteral("UPDATE %1 SET Cantidad = :cantidad, Valor = :valor, pctDescuento = :pct, Descuento = "
                                 ":descuento, Impuesto = :impuesto, Total = :total%2")
                          .arg(t.lineas, marca) +
                      delDocumento() + QStringLiteral(" AND %1 = :linea").arg(t.idLinea),
                  p);
}

// The withholding is a percentage of the tax, not of the sale: 30% of a tax of 18.00 is 5.40. A
// percentage of zero or less withholds nothing.
Dinero TotalesDeDocumento::calcularRetencion(Dinero totalImpuesto, Dinero pctRetencionImpuesto,
                                             int decimalesEnValores) {
    if (pctRetencionImpuesto <= Dinero()) return Dinero();
    return ServicioDinero::redondearValor(precioDeLinea::porcentaje(totalImpuesto, pctRetencionImpuesto),
                                          decimalesEnValores);
}

// Adds up the work lines and stores the header totals when they differ. It writes as well as
// reads, so the callers that change lines run it inside their transaction.
Totales TotalesDeDocumento::sumar() {
    if (sumados_) return *sumados_;
    const TablasDeTrabajo &t = *doc_.tablas;
    Totales r;
    Dinero general;
    // Summed here rather than by the server: REAL columns would add binary fractions.
    cx_.recorrer(QStringLiteral("SELECT Total, Descuento, Impuesto FROM %1").arg(t.lineas) + delDocumento(), clave(),
                 [&](const QSqlQuery &q) {
                     r.hayLineas = true;
                     const Dinero total = Dinero::desdeVariant(q.value(0)),
                                  descuento = Dinero::desdeVariant(q.value(1)),
                                  impuesto = Dinero::desdeVariant(q.value(2));
                     // A line's total has the discount taken off and the tax added, so this undoes
                     // both. With 100.00 less 10.00 plus 16.20 the total is 106.20, and 106.20 +
                     // 10.00 - 16.20 gives back 100.00.
                     r.SubTotal += total + descuento - impuesto;
                     r.TotalDescuento += descuento;
                     r.TotalImpuesto += impuesto;
                     general += total;
                 });
    // Taken from the summed tax and not line by line, so it is rounded once.
    if (t.restaRetencion)
        r.Retencion = calcularRetencion(r.TotalImpuesto, encabezado().PctRetencionImpuesto, sesion_.DecimalesEnValores);
    r.TotalGeneral = general - r.Retencion;
    if (conservar_) sumados_ = r;
    // Totals already stored are not written again: outside a transaction every write is a commit
    // of its own, and the checks before a save sum several times. A kept header knows them.
    const std::array<Dinero, 3> nuevos{r.TotalDescuento, r.TotalImpuesto, r.TotalGeneral};
    if (encabezado_ && encabezado_->guardados == nuevos) return r;
    db::Parametros p = clave();
    // Each total is bound twice, once for the SET and once for the comparison in the WHERE.
    p.insert(p.end(), {{"descuento", r.TotalDescuento},
                       {"impuesto", r.TotalImpuesto},
                       {"general", r.TotalGeneral},
                       {"descuento2", r.TotalDescuento},
                       {"impuesto2", r.TotalImpuesto},
                       {"general2", r.TotalGeneral}});
    // The condition leaves a row with equal totals untouched even when no header is kept. The IS
    // NULL tests are needed because a `<>` against NULL is never true, and a new header would
    // otherwise keep its empty totals.
    cx_.modificar(
        QStringLiteral("UPDATE %1 SET TotalDescuento = :descuento, TotalImpuesto = :impuesto, TotalGeneral = :general")
                .arg(t.encabezado) +
            delDocumento() +
            QStringLiteral(" AND (TotalDescuento IS NULL OR TotalImpuesto IS NULL OR TotalGeneral IS NULL OR "
                           "TotalDescuento <> :descuento2 OR TotalImpuesto <> :impuesto2 OR TotalGeneral <> "
                           ":general2)"),
        p);
    // Keeps the header in memory in step with the row, so the next equal sum skips the UPDATE.
    if (encabezado_) encabezado_->guardados = nuevos;
    return r;
}

// The form of sumar for windows: a failure becomes a message and nullopt, not an exception.
std::optional<Totales> TotalesDeDocumento::calcularTotales() {
    try {
        return sumar();
    } catch (const std::exception &) {
        Mensajes::informacion(QStringLiteral("No fue posible sumar los totales"));
        return std::nullopt;
    }
}

// Takes every line through the calculation again, for instance after the header's tax changed. A
// given percentage replaces each line's own discount. The first exception ends the loop before
// confirmar, and the caller gets nullopt after the message.
std::optional<Totales> TotalesDeDocumento::recalcularLineas(std::optional<Dinero> pctDescuento) {
    try {
        db::Transaccion t(cx_);
        for (Linea &l : lineas(doc_.tablas->idLinea)) {
            if (pctDescuento) l.entrada.pctDescuento = *pctDescuento;
            guardarLinea(l, false);
        }
        const Totales r = sumar();
        t.confirmar();
        return r;
    } catch (const std::exception &) {
        Mensajes::informacion(QStringLiteral("No fue posible sumar los totales"));
        return std::nullopt;
    }
}

QString TotalesDeDocumento::cantidadNoPositiva() { return QStringLiteral("La cantidad debe ser mayor que cero."); }

std::optional<QString> TotalesDeDocumento::prepararLineasAGrabar(bool ceroSeOmite) {
    // The lines are deleted straight in SQL and not through guardarLinea, so the kept sum is
    // cleared here. The totals are then stored even when a quantity is refused.
    sumados_.reset();
    const std::optional<QString> rechazo = quitarLineasQueNoSeGraban(cx_, sesion_, *doc_.tablas, doc_.id, ceroSeOmite);
    sumar();
    return rechazo;
}

// Returns the refusal text, or nullopt when the lines can be saved. A NULL quantity counts as 0.
// With `ceroSeOmite` a quantity of 0 is let through and its line stays in the work table; only
// negatives are refused.
std::optional<QString> TotalesDeDocumento::quitarLineasQueNoSeGraban(db::Conexion &c, const Sesion &s,
                                                                     const TablasDeTrabajo &tablas, int id,
                                                                     bool ceroSeOmite) {
    const db::Parametros p{{"c", s.IdCompania}, {"s", s.IdSucursal}, {"t", id}};
    const QString delTrabajo =
        QStringLiteral("%1 WHERE IdCompania = :c AND IdSucursal = :s AND %2 = :t").arg(tablas.lineas, tablas.id);
    // Goes before the count: the blank line the grid leaves at the end has no product and no
    // quantity, and would otherwise refuse the whole document.
    c.modificar(
        QStringLiteral("DELETE FROM ") + delTrabajo + QStringLiteral(" AND TRIM(COALESCE(IdProducto, '')) = ''"), p);
    if (c.valor(QStringLiteral("SELECT COUNT(*) FROM ") + delTrabajo +
                    (ceroSeOmite ? QStringLiteral(" AND COALESCE(Cantidad, 0) < 0")
                                 : QStringLiteral(" AND COALESCE(Cantidad, 0) <= 0")),
                p)
            .toInt() > 0)
        return cantidadNoPositiva();
    return std::nullopt;
}

// The amount that picks a customer's band: the sale before discount and tax. With a discount of
// 10.00, a general total of 106.20 and a tax of 16.20 it is 100.00. Adding the discount back keeps
// the amount from dropping to a lower band once the discount is applied. Where the withholding is
// taken off the general total, it lowers this amount too.
Dinero TotalesDeDocumento::montoDeCondicion() {
    const Totales t = sumar();
    return t.TotalDescuento + t.TotalGeneral - t.TotalImpuesto;
}

bool TotalesDeDocumento::preguntarCondicion(const QString &clase, Dinero pct) {
    return Mensajes::preguntar(TipoMensaje::Informacion,
                               QStringLiteral("Este cliente posee una condición de ") + clase + QStringLiteral(" de ") +
                                   ServicioDinero::textoBreve(pct) + QStringLiteral("%.\r\n\r\nAplicar condición?"),
                               QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Offers the discount of the band that holds the document's amount and, on Yes, sets it on all the
// lines. True means the lines changed and have to be read again.
bool TotalesDeDocumento::aplicarDescuentoCliente() {
    const QString cliente = encabezado().IdContacto;
    if (cliente.isEmpty()) return false;
    // Both ends of a band count as inside it; where two bands hold the amount, the one with the
    // lower `Desde` wins.
    const auto banda = cx_.primeraFila(
        QStringLiteral("SELECT D.Pct FROM Clientes C JOIN ClientesFDescuentos H ON H.IdCompania = C.IdCompania AND "
                       "H.IdClienteFDescuento = C.IdClienteFDescuento JOIN ClientesFDescuentosDetalle D ON "
                       "D.IdCompania = H.IdCompania AND D.IdClienteFDescuento = H.IdClienteFDescuento WHERE "
                       "C.IdCompania = :c AND C.IdCliente = :cliente AND :monto BETWEEN D.Desde AND D.Hasta "
                       "ORDER BY D.Desde"),
        {{"c", sesion_.IdCompania}, {"cliente", cliente}, {"monto", montoDeCondicion()}});
    const Dinero pct = banda ? Dinero::desdeVariant(banda->value(0)) : Dinero();
    if (pct <= Dinero()) return false;
    std::vector<Linea> ls = lineas(doc_.tablas->idLinea);
    // Applied already: setting it again would change nothing, so the question is not repeated.
    if (std::all_of(ls.begin(), ls.end(), [&](const Linea &l) { return l.entrada.pctDescuento == pct; })) return false;
    if (!preguntarCondicion(QStringLiteral("descuento"), pct)) return false;
    // Opened after the answer, so no transaction stays open while the user thinks.
    db::Transaccion t(cx_);
    for (Linea &l : ls) {
        l.entrada.pctDescuento = pct;
        guardarLinea(l, false);
    }
    sumar();
    t.confirmar();
    return true;
}

// Raises the line prices by the customer's increment for the document's amount, once per document.
// The Factor column is the record of it.
bool TotalesDeDocumento::aplicarIncrementoCliente() {
    const Encabezado e = encabezado();
    // The header's price factor records an increment already in the prices; raising them again
    // after a refused save would compound it.
    if (e.IdContacto.isEmpty() || e.Factor > 1) return false;
    ServicioDinero dinero([this]() -> db::Conexion & { return cx_; }, sesion_);
    const Dinero pct = dinero.pctIncremento(e.IdContacto, montoDeCondicion()).value_or(Dinero());
    if (pct <= Dinero()) return false;
    if (!preguntarCondicion(QStringLiteral("incremento"), pct)) return false;
    db::Transaccion t(cx_);
    for (Linea &l : lineas(doc_.tablas->idLinea)) {
        // The increment is built into the price itself: 200.00 at 5% becomes 210.00, and the
        // factor stored below is 1.05.
        l.entrada.Valor += precioDeLinea::porcentaje(l.entrada.Valor, pct);
        guardarLinea(l, false);
    }
    const double factor = 1.0 + pct.aDouble() / 100;
    db::Parametros p = clave();
    p.push_back({"factor", factor});
    cx_.modificar(QStringLiteral("UPDATE %1 SET Factor = :factor").arg(doc_.tablas->encabezado) + delDocumento(), p);
    // Without this a kept header would still show the old factor, and a second call would raise
    // the prices again.
    if (encabezado_) encabezado_->Factor = factor;
    sumar();
    t.confirmar();
    return true;
}

// Gives the quantity a product's offer grants for this line. A fixed offer is tried first, and the
// banded table is read only when there is none with a positive condition. Both compare base units,
// so a line whose factor is 0 gets no offer.
Oferta TotalesDeDocumento::calcularOferta(const LineaParaOferta &linea) {
    const Dinero unidades = linea.Cantidad * linea.Unidad;
    if (linea.IdProducto.isEmpty() || linea.Valor <= Dinero() || unidades <= Dinero()) return {};
    const QString ofertas = QStringLiteral("SELECT %1 FROM VW_ProductosOfertas WHERE IdCompania = :c AND IdProducto = "
                                           ":p AND Tipo = :tipo");
    const auto fija = cx_.primeraFila(ofertas.arg(QStringLiteral("OfertaCondicion")),
                                      {{"c", sesion_.IdCompania}, {"p", linea.IdProducto}, {"tipo", "Fija"}});
    const Dinero condicion = fija ? Dinero::desdeVariant(fija->value(0)) : Dinero();
    // The raw values are whole numbers, so their division drops the fraction: 25 units with a
    // condition of 10 give 2, not 2.5. Multiplying by the scale turns that count back into an
    // amount.
    if (condicion > Dinero()) return {Dinero::desdeCrudo(unidades.crudo() / condicion.crudo() * Dinero::Escala)};
    // The band's quantity is granted as it stands, however far into the band the units reach.
    const auto tabla =
        cx_.primeraFila(ofertas.arg(QStringLiteral("Cantidad")) +
                            QStringLiteral(" AND CAST(:u AS NUMERIC(19,4)) BETWEEN Desde AND Hasta ORDER BY Desde"),
                        {{"c", sesion_.IdCompania}, {"p", linea.IdProducto}, {"tipo", "Tabla"}, {"u", unidades}});
    const Dinero cantidad = tabla ? Dinero::desdeVariant(tabla->value(0)) : Dinero();
    return {cantidad > Dinero() ? cantidad : Dinero()};
}

// Base units available for one product in one warehouse. With 4 in stock and 6 on the saved
// document being modified, the result is 10, so its lines can be entered again unchanged.
Dinero TotalesDeDocumento::existencia(const QString &idProducto, const QString &idAlmacen) {
    Dinero r = Dinero::desdeVariant(
        cx_.valor(QStringLiteral("SELECT Existencia FROM InventarioExistencias WHERE IdCompania = :c AND IdProducto = "
                                 ":p AND IdAlmacen = :a"),
                  {{"c", sesion_.IdCompania}, {"p", idProducto}, {"a", idAlmacen}}));
    if (!doc_.idGuardado) return r;
    // A saved document being modified has already taken its own units out of the stock.
    for (QSqlQuery q = cx_.ejecutar(QStringLiteral("SELECT Cantidad, Unidad FROM %1 WHERE IdCompania = :c AND "
                                                   "IdSucursal = :s AND IdDocumento = :d AND %2 = :g AND IdProducto = "
                                                   ":p AND IdAlmacen = :a")
                                        .arg(doc_.tablas->lineasGuardadas, doc_.tablas->id),
                                    {{"c", sesion_.IdCompania},
                                     {"s", sesion_.IdSucursal},
                                     {"d", doc_.IdDocumento},
                                     {"g", *doc_.idGuardado},
                                     {"p", idProducto},
                                     {"a", idAlmacen}});
         q.next();)
        r += Dinero::desdeVariant(q.value(0)) * Dinero::desdeVariant(q.value(1));
    return r;
}

// Cuts the lines that ask for more than the stock holds and reports whether the document still has
// an amount to charge. Lines of the same product and warehouse draw on one remainder, the lower
// line number first. With 30 units left, a line of 2 boxes of 12 takes 24; a second line of 1 box
// finds 6 and is cut to 0.
bool TotalesDeDocumento::ajustarExistencia() {
    db::Transaccion t(cx_);
    std::map<std::pair<QString, QString>, Dinero> disponible; // base units left per product and warehouse
    std::map<QString, bool> conInventario;
    for (Linea &l : lineas(QStringLiteral("IdProducto, ") + doc_.tablas->idLinea)) {
        // A line without a factor cannot be measured in base units, and would divide by zero
        // further down.
        if (l.Unidad <= Dinero()) continue;
        auto inv = conInventario.find(l.IdProducto);
        // Looked up once per product, as several lines may carry the same one.
        if (inv == conInventario.end())
            inv = conInventario
                      .emplace(l.IdProducto,
                               cx_.valor(QStringLiteral("SELECT ConInventario FROM Productos WHERE IdCompania = :c AND "
                                                        "IdProducto = :p"),
                                         {{"c", sesion_.IdCompania}, {"p", l.IdProducto}})
                                       .toInt() != 0)
                      .first;
        // Products that keep no inventory have no limit.
        if (!inv->second) continue;
        const auto clave = std::make_pair(l.IdProducto, l.IdAlmacen);
        auto resto = disponible.find(clave);
        // Read from the database the first time the pair appears; later lines go on from what the
        // earlier ones left.
        if (resto == disponible.end()) resto = disponible.emplace(clave, existencia(l.IdProducto, l.IdAlmacen)).first;
        const Dinero unidades = l.entrada.Cantidad * l.Unidad;
        if (unidades > resto->second) {
            // Whole units of the line's own size that fit in the base units left.
            const Dinero cabe = resto->second > Dinero()
                                    ? Dinero::desdeCrudo(resto->second.crudo() / l.Unidad.crudo() * Dinero::Escala)
                                    : Dinero();
            l.entrada.Cantidad = cabe;
            // Passing true marks the line as cut, where the work table has the column for it.
            guardarLinea(l, true);
            // Only what was granted is taken off, so a rest too small for this unit is left for a
            // later line in a smaller one.
            resto->second -= cabe * l.Unidad;
        } else {
            resto->second -= unidades;
        }
    }
    const Totales totales = sumar();
    t.confirmar();
    return totales.TotalGeneral > Dinero();
}

// Tells whether the save may go on. A positive total passes without a question; zero or less needs
// the user's Ignore. When the totals cannot be summed the answer is false, the message having been
// shown already.
bool TotalesDeDocumento::confirmarMontoCero() {
    const auto totales = calcularTotales();
    if (!totales) return false;
    if (totales->TotalGeneral > Dinero()) return true;
    return Mensajes::preguntar(TipoMensaje::Confirmacion,
                               QStringLiteral("El monto de esta transacción es cero.\r\nSeguro desea continuar con "
                                              "esta operación?"),
                               QMessageBox::Abort | QMessageBox::Ignore) == QMessageBox::Ignore;
}

} // namespace velmar
