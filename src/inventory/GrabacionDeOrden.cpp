/*
 * Saves, reloads and voids purchase orders, keyed by the session's company and branch, the
 * document id and the order id. A save is one transaction in a fixed sequence: the header update
 * or a new order id, the line ids, the number and header insert of a new order, the payable, the
 * line rows, then the stock ledger and the commit. Two column lists build the SQL in both
 * directions, so a loaded order comes back in the field names the save takes. The line ids and
 * change mark handed out by the load must return with the save: the ids decide which stored lines
 * survive. A refusal leaves before the commit, which undoes what was already written.
 */
#include "GrabacionDeOrden.h"

#include "CxpDeOrden.h"
#include "DocumentoDeOrden.h"
#include "LibroInventario.h"
#include "Numeracion.h"
#include "ServicioDinero.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

namespace velmar {

// Table column first, buffer field second: ContactoDireccion is filled from the field Direccion.
// The update and insert in grabar and the read in cargar walk this same list, so a pair added here
// reaches the three of them. The names go into the SQL as text and double as parameter names. A
// column that grabar already lists by hand, such as IdStatus, must not be added, or the insert
// would name it twice.
const std::vector<GrabacionDeOrden::Par> &GrabacionDeOrden::columnasComunes() {
    static const std::vector<Par> c{
        {"IdMoneda", "IdMoneda"},
        {"Tasa", "Tasa"},
        {"Fecha", "Fecha"},
        {"IdContacto", "IdContacto"},
        {"ContactoNombre", "ContactoNombre"},
        {"ContactoDireccion", "Direccion"},
        {"ContactoIdPais", "IdPais"},
        {"ContactoIdEstado", "IdEstado"},
        {"ContactoIdCiudad", "IdCiudad"},
        {"ContactoIdZip", "IdZip"},
        {"ContactoTelefono1", "Telefono1"},
        {"ContactoTelefono2", "Telefono2"},
        {"ContactoBeeper", "Beeper"},
        {"ContactoCelular", "Celular"},
        {"ContactoFax", "Fax"},
        {"IdVendedor", "IdVendedor"},
        {"IdTermino", "IdTermino"},
        {"Referencia", "Referencia"},
        {"TotalDescuento", "TotalDescuento"},
        {"pctImpuesto", "pctImpuesto"},
        {"TotalImpuesto", "TotalImpuesto"},
        {"TotalGeneral", "TotalGeneral"},
        {"Comentario", "Comentario"},
        {"TasaL", "TasaL"},
        {"IdContactoTipo", "IdContactoTipo"},
        {"FormaDeEnvio", "FormaDeEnvio"},
        {"FechaComprometida", "FechaComprometida"},
        {"ADestino", "ADestino"},
        {"ADatosBox", "ADatosBox"},
        {"FechaFactura", "FechaFactura"},
        {"EIdContacto", "EIdContacto"},
        {"EContactoNombre", "EContactoNombre"},
        {"EContactoDireccion", "EDireccion"},
        {"EContactoIdPais", "EIdPais"},
        {"EContactoIdEstado", "EIdEstado"},
        {"EContactoIdCiudad", "EIdCiudad"},
        {"EContactoIdZip", "EIdZip"},
        {"EContactoTelefono1", "ETelefono1"},
        {"EContactoTelefono2", "ETelefono2"},
        {"EContactoBeeper", "EBeeper"},
        {"EContactoCelular", "ECelular"},
        {"EContactoFax", "EFax"},
    };
    return c;
}

namespace {

// Line columns, the same names in the buffer; TotalGastos is read back only.
const char *const columnasLinea[] = {"IdAlmacen",   "IdProducto", "ProductoNombre", "Cantidad",      "IdProductoUnidad",
                                     "Unidad",      "FOB",        "Valor",          "PctDescuento",  "Descuento",
                                     "ConImpuesto", "Impuesto",   "Gastos",         "Total",         "Comentario",
                                     "ConLote",     "ConSerial",  "IdContacto",     "ContactoNombre"};

} // namespace

// Only the values travel as parameters; table and column names are spliced into the text, so they
// have to come from code and not from user input. The parameters bound later must carry exactly
// the column names.
QString GrabacionDeOrden::insercion(const QString &tabla, const QStringList &columnas) {
    QStringList marcas;
    for (const QString &c : columnas)
        marcas << QLatin1Char(':') + c;
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(tabla, columnas.join(u", "), marcas.join(u", "));
}

// For columns A and B and filas = 2 the text ends in "(:A_1, :B_1), (:A_2, :B_2)". filas has to be
// at least 1, since 0 leaves nothing after VALUES.
QString GrabacionDeOrden::insercion(const QString &tabla, const QStringList &columnas, int filas) {
    // A document of many lines asks for the same long text at every save: made once per thread.
    thread_local QHash<QString, QString> hechas;
    // The key holds everything the text depends on: table, column order and row count. The same
    // columns for 3 and for 4 lines are two entries.
    const QString clave = tabla + u'|' + columnas.join(u',') + u'|' + QString::number(filas);
    if (const auto hecha = hechas.constFind(clave); hecha != hechas.cend()) return *hecha;
    // Keeps the store bounded by emptying it whole at 64 texts; they are simply built again. Texts
    // already handed out survive this because the method returns a copy, not a reference into the
    // hash.
    if (hechas.size() >= 64) hechas.clear();
    QStringList valores;
    for (int f = 1; f <= filas; ++f) {
        QStringList marcas;
        for (const QString &c : columnas)
            marcas << QLatin1Char(':') + c + QLatin1Char('_') + QString::number(f);
        valores << u'(' + marcas.join(u", ") + u')';
    }
    return *hechas.insert(
        clave, QStringLiteral("INSERT INTO %1 (%2) VALUES %3").arg(tabla, columnas.join(u", "), valores.join(u", ")));
}

// A field absent from the row also gives an invalid variant, so missing and empty end up the same.
// Text made of spaces is not empty here and goes through unchanged.
QVariant GrabacionDeOrden::valorDe(const Fila &f, const char *campo) {
    const QVariant v = f.value(QLatin1String(campo));
    // An empty text is no value, as the buffer's unset field.
    if (v.typeId() == QMetaType::QString && v.toString().isEmpty()) return QVariant();
    return v;
}

double GrabacionDeOrden::tasaDe(const Fila &f, const char *campo) {
    const QVariant v = f.value(QLatin1String(campo));
    if (v.typeId() == qMetaTypeId<Dinero>()) return v.value<Dinero>().aDouble();
    return v.toDouble();
}

// Company and branch come from the session, so a caller can name an order by its id alone and
// still reach only those of its own branch.
ClaveDocumento GrabacionDeOrden::clave(int idOrden) const {
    return {sesion_.IdCompania, sesion_.IdSucursal, IdDocumento, idOrden};
}

const QString GrabacionDeOrden::MensajeMenorQueRecibido =
    QStringLiteral("No es posible dejar la cantidad de un producto por debajo de lo ya recibido.");
const QString GrabacionDeOrden::MensajeProductoRecibido =
    QStringLiteral("No es posible cambiar el producto de una línea ya recibida.");

// Keyed by IdOrdenDetalle so grabar can match buffer rows to stored ones. enBuffer starts false
// for the lines read here; grabar sets it on those it finds again.
std::map<int, GrabacionDeOrden::LineaGuardada> GrabacionDeOrden::lineasGuardadas(int idOrden) {
    std::map<int, LineaGuardada> r;
    cx_.recorrer(QStringLiteral("SELECT IdOrdenDetalle, IdAlmacen, IdProducto, Cantidad, Unidad, rCantidad "
                                "FROM OrdenesDetalle WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d "
                                "AND IdOrden = :g"),
                 {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", IdDocumento}, {"g", idOrden}},
                 [&r](const QSqlQuery &q) {
                     LineaGuardada l;
                     l.IdAlmacen = q.value(1).toString();
                     l.IdProducto = q.value(2).toString();
                     l.pedido = unidadesBase(Dinero::desdeVariant(q.value(3)), Dinero::desdeVariant(q.value(4)));
                     // rCantidad is taken as stored, without unidadesBase: grabar compares it
                     // directly with a quantity already converted to base units.
                     l.recibido = Dinero::desdeVariant(q.value(5));
                     l.Unidad = Dinero::desdeVariant(q.value(4));
                     r.emplace(q.value(0).toInt(), l);
                 });
    return r;
}

// A NULL DiasVencimiento becomes 0 through toInt, and 0 days is what pidePago and grabar take as a
// cash term.
int GrabacionDeOrden::diasVencimiento(const QVariant &idTermino) {
    return cx_
        .valor(QStringLiteral("SELECT DiasVencimiento FROM Terminos WHERE IdCompania = :c AND IdTermino = :t"),
               {{"c", sesion_.IdCompania}, {"t", idTermino.toString()}})
        .toInt();
}

bool GrabacionDeOrden::pidePago(const Fila &cabecera) {
    // conCxp comes first so that the term is not even looked up when the save would write no
    // payable.
    return conCxp() && diasVencimiento(cabecera.value(QStringLiteral("IdTermino"))) == 0;
}

// With a limit of 10,000, a total of 4,000 and a balance of 7,000, paying 1,500 now leaves 9,500
// and passes; paying nothing gives 11,000 and exceeds. Reaching the limit exactly does not count
// as exceeding it.
bool GrabacionDeOrden::excedeLimite(const Fila &cabecera) {
    const Dinero limite = Dinero::desdeVariant(cabecera.value(QStringLiteral("LimiteCredito")));
    // A limit of zero or less means the supplier has none, so the balance is not queried.
    if (limite <= Dinero()) return false;
    // The balance is that of the session's branch, not of the whole company. COALESCE turns the
    // sum over no rows into 0.
    const Dinero balance = Dinero::desdeVariant(
        cx_.valor(QStringLiteral("SELECT COALESCE(SUM(Balance), 0) FROM VW_CxpBalance WHERE IdCompania = :c AND "
                                 "IdSucursal = :s AND IdSuplidor = :p AND Balance <> 0"),
                  {{"c", sesion_.IdCompania},
                   {"s", sesion_.IdSucursal},
                   {"p", cabecera.value(QStringLiteral("IdContacto")).toString()}}));
    return Dinero::desdeVariant(cabecera.value(QStringLiteral("TotalGeneral"))) + balance -
               Dinero::desdeVariant(cabecera.value(QStringLiteral("MontoAPagar"))) >
           limite;
}

// Works on the buffer alone, without the database. grabar does not call it, so the caller runs it
// first and shows the text it returns.
std::optional<QString> GrabacionDeOrden::validar(const Fila &cabecera, const std::vector<Fila> &lineas) {
    // Trimmed before the test, so a field holding just spaces is refused like an empty one.
    auto vacio = [&](const char *campo) { return cabecera.value(QLatin1String(campo)).toString().trimmed().isEmpty(); };
    if (vacio("IdContacto")) return QStringLiteral("Debe especificar el Suplidor.");
    if (vacio("IdMoneda")) return QStringLiteral("Debe especificar la moneda.");
    if (vacio("IdTermino")) return QStringLiteral("Debe especificar el término.");
    if (lineas.empty()) return QStringLiteral("Debe especificar los o el producto.");
    return std::nullopt;
}

// Returns the saved ids or a refusal. In a modification the header is already updated, and some
// lines may be deleted, when a line check refuses; returning without confirming the transaction is
// what takes those writes back. Do not confirm earlier or move a write outside the transaction.
std::variant<GrabacionDeOrden::Grabada, RechazoDeEstado> GrabacionDeOrden::grabar(const Fila &cabecera,
                                                                                  const std::vector<Fila> &lineas,
                                                                                  std::optional<int> idGuardado,
                                                                                  const std::optional<QString> &marca) {
    ServicioDinero dinero([this]() -> db::Conexion & { return cx_; }, sesion_);
    Numeracion numeracion(cx_, sesion_);
    LibroInventario libro(cx_, sesion_.IdCompania);
    db::Transaccion t(cx_);
    // Taken right after the transaction starts and before the order is read, here and in anular
    // alike. Keep it as the first step in both.
    Numeracion(cx_, sesion_).tomarTurno();
    const QDateTime ahora = dinero.fechaHoraServidor();
    Grabada r;
    QString suplidorAnt;
    std::map<int, LineaGuardada> guardadas;
    // Stays as constructed for a new order, which had nothing pending before this save.
    LibroInventario::PendienteDeOrden antes;
    if (idGuardado) {
        // Read before the header update below overwrites IdContacto. The payable was written under
        // this supplier, and CxpDeOrden::modificar needs it when the order now names another.
        suplidorAnt =
            cx_.valor(QStringLiteral("SELECT IdContacto FROM Ordenes WHERE IdCompania = :c AND IdSucursal = "
                                     ":s AND IdDocumento = :d AND IdOrden = :g"),
                      {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", IdDocumento}, {"g", *idGuardado}})
                .toString();
        // The header is rewritten only while the saved status still allows it, under the row's lock.
        Asignaciones a;
        // Number, Status and IdStatus are not among these assignments, so a modification does not
        // set them from the buffer.
        for (const auto &[columna, campo] : columnasComunes())
            a.emplace_back(QLatin1String(columna), valorDe(cabecera, campo));
        // The flags go back to false because what was sent earlier no longer matches the order
        // being saved.
        a.emplace_back(QStringLiteral("EnviadoPorEmail"), false);
        a.emplace_back(QStringLiteral("EnviadoPorFax"), false);
        a.emplace_back(QStringLiteral("ModificadoPor"), sesion_.Usuario);
        // A modification stores the server's date at midnight, while a new order stores the date
        // with its time.
        a.emplace_back(QStringLiteral("ModificadoEn"), QDateTime(dinero.fechaServidor(), QTime(0, 0)));
        if (auto rechazo = EstadoDeDocumento(cx_, TablaConEstado::ordenes())
                               .actualizarSiPermite(Operacion::Modificar, clave(*idGuardado), a, marca))
            return *rechazo;
        r.IdOrden = *idGuardado;
        // What the order had on order: a closed order has nothing, and keeps nothing after.
        antes = libro.pendienteDeOrden(sesion_.IdSucursal, r.IdOrden);
        // The number and its formatted text are read back instead of drawn again: a modified order
        // keeps its own, and the payable and the caller need both.
        const auto previo = cx_.primeraFila(
            QStringLiteral("SELECT Numero, strNumero FROM Ordenes WHERE IdCompania = "
                           ":c AND IdSucursal = :s AND IdDocumento = :d AND IdOrden = :g"),
            {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", IdDocumento}, {"g", r.IdOrden}});
        r.Numero = previo->value(0).toInt();
        r.strNumero = previo->value(1).toString();
        // The stored lines stay where the buffer still has them (what was received stays with
        // them); TrasOrden moves by the change of what is still pending.
        guardadas = lineasGuardadas(r.IdOrden);
        // Built once for two cases: a line reduced below what was received, and a received line
        // missing from the buffer.
        const RechazoDeEstado menorQueRecibido{RechazoDeEstado::Motivo::Saldado, TipoMensaje::Advertencia,
                                               MensajeMenorQueRecibido};
        // First pass, from the buffer to the stored lines. A row without an IdOrdenDetalle, or
        // with one this order does not have, is a new line and has nothing to be checked against.
        for (const Fila &l : lineas) {
            const auto g = guardadas.find(l.value(QStringLiteral("IdOrdenDetalle")).toInt());
            if (g == guardadas.end()) continue;
            // What came of one product never counts as received of another.
            if (g->second.recibido > Cantidad() &&
                l.value(QStringLiteral("IdProducto")).toString() != g->second.IdProducto)
                return RechazoDeEstado{RechazoDeEstado::Motivo::Saldado, TipoMensaje::Advertencia,
                                       MensajeProductoRecibido};
            // The comparison is in base units, so changing the line's unit cannot hide a
            // reduction. With 24 base units received, a line that now comes to 24 passes and one
            // that comes to 23 is refused.
            if (unidadesBase(Dinero::desdeVariant(l.value(QStringLiteral("Cantidad"))),
                             Dinero::desdeVariant(l.value(QStringLiteral("Unidad")))) < g->second.recibido)
                return menorQueRecibido;
            // The mark protects the stored line from the deletion pass that follows.
            g->second.enBuffer = true;
        }
        // Second pass, from the stored lines to the buffer: those left unmarked were removed by
        // the user. It has to run after the first pass has finished, or lines still in use would
        // be deleted. A refusal here may follow earlier deletions, which the rollback restores.
        for (const auto &[id, g] : guardadas) {
            if (g.enBuffer) continue;
            if (g.recibido > Cantidad()) return menorQueRecibido;
            cx_.modificar(QStringLiteral("DELETE FROM OrdenesDetalle WHERE IdCompania = :c AND IdSucursal = :s AND "
                                         "IdDocumento = :d AND IdOrden = :g AND IdOrdenDetalle = :l"),
                          {{"c", sesion_.IdCompania},
                           {"s", sesion_.IdSucursal},
                           {"d", IdDocumento},
                           {"g", r.IdOrden},
                           {"l", id}});
        }
    } else {
        // Ids before the number: every save locks the counter rows in the same order.
        r.IdOrden = numeracion.proximoId(db::IdInterno::IdOrden);
    }
    // Runs parallel to lineas: ids[i] belongs to lineas[i]. An id is kept only if it is stored in
    // this order; otherwise a fresh one is drawn. For a new order guardadas is empty, so rows
    // carrying an id from elsewhere still get their own.
    std::vector<int> ids;
    for (const Fila &l : lineas)
        ids.push_back(guardadas.count(l.value(QStringLiteral("IdOrdenDetalle")).toInt())
                          ? l.value(QStringLiteral("IdOrdenDetalle")).toInt()
                          : numeracion.proximoId(db::IdInterno::IdOrdenDetalle));
    if (!idGuardado) {
        // Drawn only for a new order, and after the order and line ids, which keeps the order of
        // the counters described above.
        r.Numero = numeracion.proximoNumero(IdDocumento, true);
        r.strNumero = numeracion.aplicarMascarilla(IdDocumento, r.Numero);
        // The names here and in p have to match one to one, because insercion makes a parameter of
        // each column name. The loop below extends both lists together.
        QStringList columnas{
            QStringLiteral("IdCompania"),   QStringLiteral("IdSucursal"),      QStringLiteral("IdOrden"),
            QStringLiteral("IdDocumento"),  QStringLiteral("Numero"),          QStringLiteral("strNumero"),
            QStringLiteral("Status"),       QStringLiteral("EnviadoPorEmail"), QStringLiteral("EnviadoPorFax"),
            QStringLiteral("AgregadoPor"),  QStringLiteral("AgregadoEn"),      QStringLiteral("ModificadoPor"),
            QStringLiteral("ModificadoEn"), QStringLiteral("IdStatus")};
        db::Parametros p{{"IdCompania", sesion_.IdCompania},
                         {"IdSucursal", sesion_.IdSucursal},
                         {"IdOrden", r.IdOrden},
                         {"IdDocumento", IdDocumento},
                         {"Numero", r.Numero},
                         {"strNumero", r.strNumero},
                         {"Status", "A"},
                         {"EnviadoPorEmail", false},
                         {"EnviadoPorFax", false},
                         {"AgregadoPor", sesion_.Usuario},
                         {"AgregadoEn", ahora},
                         {"ModificadoPor", sesion_.Usuario},
                         {"ModificadoEn", ahora},
                         {"IdStatus", valorDe(cabecera, "IdStatus")}};
        for (const auto &[columna, campo] : columnasComunes()) {
            columnas << QLatin1String(columna);
            p.emplace_back(QLatin1String(columna), valorDe(cabecera, campo));
        }
        cx_.modificar(insercion(QStringLiteral("Ordenes"), columnas), p);
        // The history row is written only when the order is created. Its date is the document's
        // Fecha, not the server's clock, and the buffer's Nota is stored here and not in the
        // header.
        cx_.modificar(QStringLiteral("INSERT INTO OrdenesHis (IdCompania, IdSucursal, IdDocumento, IdOrden, Fecha, "
                                     "IdStatus, Nota) VALUES (:c, :s, :d, :g, :f, :e, :n)"),
                      {{"c", sesion_.IdCompania},
                       {"s", sesion_.IdSucursal},
                       {"d", IdDocumento},
                       {"g", r.IdOrden},
                       {"f", valorDe(cabecera, "Fecha")},
                       {"e", valorDe(cabecera, "IdStatus")},
                       {"n", valorDe(cabecera, "Nota")}});
    }
    // Comes after the number is known, since the payable carries the order's id, Numero and
    // strNumero.
    if (conCxp()) {
        CxpOrden o;
        o.IdDocumento = IdDocumento;
        o.IdTransaccion = r.IdOrden;
        o.Numero = r.Numero;
        o.strNumero = r.strNumero;
        o.Fecha = valorDe(cabecera, "Fecha").toDateTime();
        o.IdContacto = cabecera.value(QStringLiteral("IdContacto")).toString();
        o.IdMoneda = cabecera.value(QStringLiteral("IdMoneda")).toString();
        // The rates go through tasaDe and not Dinero, so their further decimals reach the payable.
        o.Tasa = tasaDe(cabecera, "Tasa");
        o.TasaL = tasaDe(cabecera, "TasaL");
        o.Referencia = cabecera.value(QStringLiteral("Referencia")).toString();
        // The payable leaves out the expenses: a TotalGeneral of 11,500 with TotalGastos of 1,500
        // gives a Monto of 10,000.
        o.Monto = Dinero::desdeVariant(cabecera.value(QStringLiteral("TotalGeneral"))) -
                  Dinero::desdeVariant(cabecera.value(QStringLiteral("TotalGastos")));
        o.DiasVencimiento = diasVencimiento(cabecera.value(QStringLiteral("IdTermino")));
        // A credit term pays nothing now, whatever the buffer kept from before.
        if (o.DiasVencimiento == 0) o.MontoAPagar = Dinero::desdeVariant(cabecera.value(QStringLiteral("MontoAPagar")));
        o.ReferenciaDePago = cabecera.value(QStringLiteral("ReferenciaDePago")).toString();
        o.FormaDePago = cabecera.value(QStringLiteral("FormaDePago")).toString();
        o.Banco = cabecera.value(QStringLiteral("Banco")).toString();
        CxpDeOrden cxp(cx_, sesion_);
        // The previous supplier is passed even when it did not change; the new one travels in
        // o.IdContacto.
        if (idGuardado)
            cxp.modificar(o, suplidorAnt);
        else
            cxp.escribir(o);
    }
    // Each line's place is the buffer's order; a stored line keeps its id whatever it holds now.
    QStringList columnas{QStringLiteral("IdCompania"),     QStringLiteral("IdSucursal"),  QStringLiteral("IdOrden"),
                         QStringLiteral("IdOrdenDetalle"), QStringLiteral("IdDocumento"), QStringLiteral("Posicion")};
    // Each name serves as column, parameter and buffer field at once. rCantidad is not in the
    // list, so neither the insert nor the update sets it, and a kept line holds on to what was
    // received.
    for (const char *c : columnasLinea)
        columnas << QLatin1String(c);
    const QString insertarLinea = insercion(QStringLiteral("OrdenesDetalle"), columnas);
    QStringList asignaciones{QStringLiteral("Posicion = :Posicion")};
    for (const char *c : columnasLinea)
        asignaciones << QStringLiteral("%1 = :%1").arg(QLatin1String(c));
    // The WHERE takes its key from the same parameter names the insert uses, so one parameter list
    // per line fits both statements.
    const QString actualizarLinea =
        QStringLiteral("UPDATE OrdenesDetalle SET %1 WHERE IdCompania = :IdCompania AND IdSucursal = :IdSucursal AND "
                       "IdOrden = :IdOrden AND IdOrdenDetalle = :IdOrdenDetalle AND IdDocumento = :IdDocumento")
            .arg(asignaciones.join(u", "));
    // Posicion is i + 1, so the first row gets 1. Kept lines are renumbered too, which lets the
    // user reorder or insert lines without changing their ids.
    for (std::size_t i = 0; i < lineas.size(); ++i) {
        const Fila &l = lineas[i];
        db::Parametros p{
            {"IdCompania", sesion_.IdCompania}, {"IdSucursal", sesion_.IdSucursal}, {"IdOrden", r.IdOrden},
            {"IdOrdenDetalle", ids[i]},         {"IdDocumento", IdDocumento},       {"Posicion", int(i) + 1}};
        for (const char *c : columnasLinea)
            p.emplace_back(QLatin1String(c), valorDe(l, c));
        // An id found among the stored lines is updated in place; a freshly drawn one is inserted.
        const auto g = guardadas.find(ids[i]);
        cx_.modificar(g == guardadas.end() ? insertarLinea : actualizarLinea, p);
    }
    // Has to follow the line writes: it receives only the earlier pending amounts and must find
    // the new ones in the saved order. If 10 were pending before and 6 are now, the change is -4.
    libro.moverTrasOrden(antes, sesion_.IdSucursal, r.IdOrden);
    libro.aplicar(Negativos::Permitir);
    // The single point where the save becomes permanent; an exception or return before it leaves
    // the order as it was.
    t.confirmar();
    return r;
}

// Answers for this moment and opens no transaction, so the order may change right after. It suits
// an early message to the user; the check inside grabar is the one that decides.
std::optional<RechazoDeEstado> GrabacionDeOrden::verificar(Operacion operacion, int idOrden) {
    return EstadoDeDocumento(cx_, TablaConEstado::ordenes()).verificar(operacion, clave(idOrden));
}

// The MarcaDeCambio read here is what the caller gives back as marca to grabar or anular, so a
// change made in between can be noticed.
std::optional<std::pair<GrabacionDeOrden::Fila, std::vector<GrabacionDeOrden::Fila>>>
GrabacionDeOrden::cargar(int idOrden) {
    const db::Parametros p{{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", IdDocumento}, {"g", idOrden}};
    const auto h =
        cx_.primeraFila(QStringLiteral("SELECT *, %1 AS MarcaDeCambio FROM Ordenes WHERE IdCompania = :c AND "
                                       "IdSucursal = :s AND IdDocumento = :d AND IdOrden = :g")
                            .arg(TablaConEstado::ordenes().marca),
                        p);
    if (!h) return std::nullopt;
    Fila cabecera;
    auto leer = [&h](const char *columna) { return h->value(QLatin1String(columna)); };
    // Fields outside columnasComunes: the key, the number, TotalGastos and the change mark.
    // TotalGastos is needed on a later save to work out the payable, although the header update
    // does not write it.
    for (const char *c :
         {"IdCompania", "IdSucursal", "IdDocumento", "IdOrden", "Numero", "strNumero", "TotalGastos", "MarcaDeCambio"})
        cabecera.insert(QLatin1String(c), leer(c));
    // The list is read in reverse here: the column's value goes in under the buffer's name, as
    // ContactoTelefono1 under Telefono1.
    for (const auto &[columna, campo] : columnasComunes())
        cabecera.insert(QLatin1String(campo), leer(columna));
    std::vector<Fila> lineas;
    // IdOrdenDetalle settles the order of lines that share a Posicion, so repeated loads list them
    // alike.
    cx_.recorrer(QStringLiteral("SELECT IdOrdenDetalle, %1 FROM OrdenesDetalle WHERE IdCompania = :c AND IdSucursal = "
                                ":s AND IdDocumento = :d AND IdOrden = :g ORDER BY Posicion, IdOrdenDetalle")
                     .arg(QStringList([] {
                              QStringList l;
                              for (const char *c : columnasLinea)
                                  l << QLatin1String(c);
                              return l;
                          }())
                              .join(u", ")),
                 p, [&lineas](const QSqlQuery &q) {
                     Fila l;
                     // This id lets grabar recognise the line again. A row that comes back without
                     // it is saved as a new line, and the stored one is treated as removed.
                     l.insert(QStringLiteral("IdOrdenDetalle"), q.value(0));
                     // Values are taken by position: 0 is the id, and the rest follow
                     // columnasLinea, the same list that built the SELECT. Changing one side alone
                     // would put values under the wrong names.
                     int i = 1;
                     for (const char *c : columnasLinea)
                         l.insert(QLatin1String(c), q.value(i++));
                     lineas.push_back(std::move(l));
                 });
    return std::make_pair(std::move(cabecera), std::move(lineas));
}

// Gives nothing on success and the reason otherwise. It follows the pattern of grabar: turn,
// pending amounts before, the change, the ledger, then the commit.
std::optional<RechazoDeEstado> GrabacionDeOrden::anular(int idOrden, const std::optional<QString> &marca) {
    ServicioDinero dinero([this]() -> db::Conexion & { return cx_; }, sesion_);
    LibroInventario libro(cx_, sesion_.IdCompania);
    db::Transaccion t(cx_);
    Numeracion(cx_, sesion_).tomarTurno();
    // Carries the result out of the callback below, whose caller knows nothing of payments.
    bool conPagos = false;
    // Read under the order's lock: a closed order has nothing left on order to give back.
    const LibroInventario::PendienteDeOrden antes = libro.pendienteDeOrden(sesion_.IdSucursal, idOrden);
    // The supplier is read from the header inside the callback because the payable is looked up
    // with it. The same void sets IdContacto to NULL, so that read has to come before the header
    // is cleared.
    if (auto rechazo = anularOrdenGuardada(
            cx_, clave(idOrden), sesion_.Usuario, dinero.fechaHoraServidor(), marca,
            QStringLiteral("IdContacto = NULL, ContactoNombre = NULL"), [&] {
                // The payable and its automatic payment go with the order, whatever the setting is now.
                const QString suplidor =
                    cx_.valor(
                           QStringLiteral("SELECT IdContacto FROM Ordenes WHERE IdCompania = :c AND IdSucursal = "
                                          ":s AND IdDocumento = :d AND IdOrden = :g"),
                           {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", IdDocumento}, {"g", idOrden}})
                        .toString();
                // A false from anularOrden is taken as the payable having payments that block the
                // void; the refusal itself is returned after the callback ends.
                conPagos = !CxpDeOrden(cx_, sesion_).anularOrden(suplidor, idOrden, IdDocumento);
            }))
        return rechazo;
    // Nothing is committed: the transaction rolls back what the void wrote.
    if (conPagos)
        return RechazoDeEstado{RechazoDeEstado::Motivo::Saldado, TipoMensaje::Informacion, CxpDeOrden::MensajeConPagos};
    // Called once the void is written, so the difference from antes is what gets taken off the
    // amounts on order.
    libro.moverTrasOrden(antes, sesion_.IdSucursal, idOrden);
    libro.aplicar(Negativos::Permitir);
    t.confirmar();
    return std::nullopt;
}

} // namespace velmar
