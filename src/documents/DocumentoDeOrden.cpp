/*
 * Edits an order in the work tables OrdenesTemp and OrdenesDetalleTemp, and moves it to and from
 * the saved tables Ordenes and OrdenesDetalle. The work rows live under idOrden_, while
 * idGuardado_ remembers which saved order they came from, if one was loaded, and so decides
 * whether saving replaces that order or creates another. Saving reads the work rows, not values
 * held in memory, so header changes must go through grabarEncabezado first. The free functions do
 * the writing to the saved tables and open no transaction themselves; the methods that call them
 * here do.
 */
#include "DocumentoDeOrden.h"
#include "CopiaDeFilas.h"
#include "Diccionario.h"
#include "Numeracion.h"
#include "TotalesDeDocumento.h"

#include <QRandomGenerator>
#include <QSqlQuery>
#include <set>
#include <stdexcept>

namespace velmar {

namespace {
// An empty string goes in as NULL, so a missing code is stored as absent and not as an empty text.
QVariant textoONuloDeOrden(const QString &v) { return v.isEmpty() ? QVariant() : QVariant(v); }
} // namespace

// The connection is held by reference, also inside the lambda given to dinero_, so it must outlive
// this object. The date is read back from clientes_, so both work with the same one even when the
// caller passes none.
DocumentoDeOrden::DocumentoDeOrden(db::Conexion &c, Sesion sesion, const PerfilDocumento &perfil,
                                   std::optional<QDateTime> fechaDocumento)
    : cx_(c), sesion_(std::move(sesion)), perfil_(perfil), dinero_([&c]() -> db::Conexion & { return c; }, sesion_),
      clientes_(c, sesion_, perfil, fechaDocumento) {
    fechaDocumento_ = clientes_.fechaDocumento();
}

// Binds the work row's key under the names :c, :s and :t. Statements that append their own
// parameters must not reuse those three names.
db::Parametros DocumentoDeOrden::clave() const {
    return {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"t", idOrden_}};
}

// Empties the work tables for this key but leaves idOrden_ as it is, which lets copiarDe fill the
// same key again. With idOrden_ at 0 no work document has been started and nothing is touched.
void DocumentoDeOrden::borrar() {
    if (idOrden_ == 0) return;
    db::Transaccion t(cx_);
    // Lines go before their header, so no line is left without one between the two deletes.
    for (const char *tabla : {"OrdenesDetalleTemp", "OrdenesTemp"})
        cx_.modificar(QStringLiteral("DELETE FROM %1 WHERE IdCompania = :c AND IdSucursal = :s AND IdOrden = :t")
                          .arg(QLatin1String(tabla)),
                      clave());
    t.confirmar();
}

// Starts a blank order. The header row must be inserted before the customer, term and currency are
// applied, because those steps are updates of that row. Later steps overwrite earlier ones:
// session values in the insert, then the customer's, then the session's term and salesperson
// again, and the currency last.
ResultadoNuevaOrden DocumentoDeOrden::nuevoDocumento() {
    borrar();
    // Forgets any order loaded before; otherwise the next grabarOrden would replace that one
    // instead of creating a new order.
    idGuardado_.reset();
    Numeracion numeracion(cx_, sesion_);
    const int idDocumento = perfil_.IdDocumento;
    // This number serves the work row. For a new order, escribirOrdenGuardada asks for a number
    // again, with true, and stores that one, so the two can differ.
    const int numero = numeracion.proximoNumero(idDocumento, false);
    // Captures by reference, so each retry below inserts with the idOrden_ drawn just before it.
    const auto insertar = [&] {
        cx_.ejecutar(QStringLiteral("INSERT INTO OrdenesTemp (IdCompania, IdSucursal, IdDocumento, IdOrden, Fecha, "
                                    "Numero, strNumero, Version, IdMoneda, pctImpuesto, IdTermino, TotalDescuento, "
                                    "TotalImpuesto, TotalGeneral) VALUES (:c, :s, :d, :t, :fecha, :numero, :strNumero, "
                                    "1, :moneda, :pct, :termino, 0, 0, 0)"),
                     {{"c", sesion_.IdCompania},
                      {"s", sesion_.IdSucursal},
                      {"d", idDocumento},
                      {"t", idOrden_},
                      {"fecha", fechaDocumento_},
                      {"numero", numero},
                      {"strNumero", numeracion.aplicarMascarilla(idDocumento, numero)},
                      {"moneda", textoONuloDeOrden(sesion_.IdSMoneda)},
                      {"pct", QVariant::fromValue(sesion_.pctImpuestoDeVenta)},
                      {"termino", textoONuloDeOrden(sesion_.IdTerminoDeVenta)}});
    };
    if (idAlEmpezar_) {
        // Taken and committed at once: a document started and never saved leaves its id unused.
        idOrden_ = numeracion.proximoId(db::IdInterno::IdOrden);
        insertar();
    } else {
        // A key of its own below 0, so no saved IdOrden is spent; the work table's key refuses a
        // key another workstation holds, and another is drawn.
        for (int intento = 1;; ++intento) {
            // The upper bound is exclusive, so the draw is 1 to 2147483646 and the key -1 to
            // -2147483646. It cannot be 0, which other methods take to mean that there is no
            // document.
            idOrden_ = -int(QRandomGenerator::global()->bounded(1u, 2147483647u));
            try {
                insertar();
                break;
            } catch (const db::ErrorBaseDatos &) {
                // Any database error leads to another draw, not just a repeated key, so a lasting
                // error comes out at the fifth attempt. Inside a transaction opened by the caller
                // the first error is passed on at once, without a retry.
                if (intento == 5 || cx_.enTransaccion()) throw;
            }
        }
    }
    ResultadoNuevaOrden r;
    r.IdOrden = idOrden_;
    // The session's currency is the starting point; it stands when there is no default customer or
    // when that customer has no currency.
    QString moneda = sesion_.IdSMoneda;
    if (const QString &predeterminado = perfil_.clienteDe(sesion_); !predeterminado.isEmpty()) {
        ResultadoCliente cliente = cargarCliente(predeterminado);
        // A default customer that no longer exists leaves the code for the user to search.
        grabarEncabezado(cliente.buscar ? CambiosEncabezado{{QStringLiteral("IdContacto"), predeterminado}}
                                        : cliente.cambios);
        // Picks the currency out of the changes while they are still here: the move below hands
        // them over to the result.
        for (const auto &[campo, valor] : cliente.cambios)
            if (campo == u"IdMoneda") moneda = valor.toString();
        r.cliente = std::move(cliente);
    }
    // The branch's term and the session's salesperson win over the customer's.
    CambiosEncabezado sesion;
    if (!sesion_.IdTerminoDeVenta.isEmpty()) sesion.emplace_back(QStringLiteral("IdTermino"), sesion_.IdTerminoDeVenta);
    if (!sesion_.IdVendedor.isEmpty()) sesion.emplace_back(QStringLiteral("IdVendedor"), sesion_.IdVendedor);
    // With neither value in the session the list is empty and this call does nothing, leaving what
    // the customer brought.
    grabarEncabezado(sesion);
    // Done for every new order, with or without a customer, so the header gets the rate changes
    // and the result gets the rate text of the currency finally chosen.
    ResultadoMoneda m = cambiarMoneda(moneda);
    grabarEncabezado(m.cambios);
    r.textoTasa = m.textoTasa;
    return r;
}

// Returns the header changes a customer brings without writing them; the caller passes them to
// grabarEncabezado. A blank code gives an empty result, and an unknown one sets buscar and no
// changes, so the two can be told apart.
ResultadoCliente DocumentoDeOrden::cargarCliente(const QString &codigo) {
    ResultadoCliente r;
    if (codigo.trimmed().isEmpty()) return r;
    const std::optional<QSqlRecord> fila = clientes_.leerCliente(codigo);
    if (!fila) {
        r.buscar = true;
        return r;
    }
    const QSqlRecord &f = *fila;
    auto texto = [&](const char *c) { return f.value(QLatin1String(c)).toString(); };
    CambiosEncabezado &c = r.cambios;
    // The code is taken from the row found and not from the argument, so the header carries it as
    // the customer table has it.
    c.emplace_back(QStringLiteral("IdContacto"), texto("IdCliente"));
    c.emplace_back(QStringLiteral("ContactoNombre"), f.value(QStringLiteral("ClienteNombre")));
    if (const QString moneda = texto("IdMoneda"); !moneda.isEmpty()) {
        c.emplace_back(QStringLiteral("IdMoneda"), moneda);
        // The work lines go through conversion already here, while the header changes are still
        // just a list. A caller that drops the list would leave lines and header in different
        // currencies.
        ResultadoMoneda m = cambiarMoneda(moneda);
        c.insert(c.end(), m.cambios.begin(), m.cambios.end());
        r.textoTasa = m.textoTasa;
    }
    // A customer without a term or salesperson keeps the document's.
    for (const char *campo : {"IdTermino", "IdVendedor"})
        if (const QString v = texto(campo); !v.isEmpty()) c.emplace_back(QString::fromLatin1(campo), v);
    // Added last, after currency, term and salesperson; grabarEncabezado applies the changes in
    // the order of this list.
    const CambiosEncabezado contacto = DocumentoVenta::datosDeContacto(f, sesion_);
    c.insert(c.end(), contacto.begin(), contacto.end());
    return r;
}

// Looks up the rate and converts the work lines to idMoneda, but leaves the header alone: the
// caller must still write r.cambios.
ResultadoMoneda DocumentoDeOrden::cambiarMoneda(const QString &idMoneda) {
    ResultadoMoneda r = DocumentoVenta::tasaDe(dinero_, sesion_, idMoneda);
    r.lineasConvertidas = convertirLineas(cx_, dinero_, sesion_, TablasDeTrabajo::ordenes(), idOrden_, idMoneda);
    return r;
}

// Writes all the changes in one UPDATE of the work header. An empty list must stop here, since it
// would leave SET with nothing after it. For IdTermino and IdVendedor the statement reads SET
// IdTermino = :v0, IdVendedor = :v1.
void DocumentoDeOrden::grabarEncabezado(const CambiosEncabezado &cambios) {
    if (cambios.empty() || idOrden_ == 0) return;
    const db::Tabla &encabezado = *db::Diccionario::sistema().tabla(QStringLiteral("OrdenesTemp"));
    QStringList asignaciones;
    db::Parametros p = clave();
    for (size_t i = 0; i < cambios.size(); ++i) {
        const QString &campo = cambios[i].first;
        // Field names come from the engines; anything else is refused before it reaches SQL.
        if (!encabezado.columna(campo)) throw std::invalid_argument("OrdenesTemp sin " + campo.toStdString());
        // Naming the placeholder by position keeps it apart from :c, :s and :t of the key,
        // whatever the column is called.
        const QString nombre = QStringLiteral("v%1").arg(i);
        asignaciones << campo + QStringLiteral(" = :") + nombre;
        p.emplace_back(nombre, cambios[i].second);
    }
    cx_.modificar(QStringLiteral("UPDATE OrdenesTemp SET %1 WHERE IdCompania = :c AND IdSucursal = :s AND IdOrden = :t")
                      .arg(asignaciones.join(QStringLiteral(", "))),
                  p);
}

// A product that is NULL, empty or only spaces counts as an empty line: COALESCE turns NULL into
// an empty text and TRIM removes the spaces.
int DocumentoDeOrden::quitarLineasVacias() {
    return cx_.modificar(QStringLiteral("DELETE FROM OrdenesDetalleTemp WHERE IdCompania = :c AND IdSucursal = :s AND "
                                        "IdOrden = :t AND TRIM(COALESCE(IdProducto, '')) = ''"),
                         clave());
}

// Adds a line by selecting from the work header, which supplies its key, document type and
// currency. The header row must exist, because without it the SELECT yields no row to insert. The
// line starts with quantity 1 and zero amounts.
int DocumentoDeOrden::nuevaLinea(const QString &idAlmacen) {
    db::Parametros p = clave();
    const int linea = ultimaLinea() + 1;
    p.emplace_back("l", linea);
    p.emplace_back("a", textoONuloDeOrden(idAlmacen));
    cx_.modificar(QStringLiteral("INSERT INTO OrdenesDetalleTemp (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                 "IdOrdenDetalle, IdAlmacen, IdMoneda, Cantidad, Unidad, IdProductoUnidad, Valor, "
                                 "PctDescuento, Descuento, Impuesto, Total) SELECT IdCompania, IdSucursal, "
                                 "IdDocumento, IdOrden, :l, :a, IdMoneda, 1, 1, 'Unidad', 0, 0, 0, 0, 0 FROM "
                                 "OrdenesTemp WHERE IdCompania = :c AND IdSucursal = :s AND IdOrden = :t"),
                  p);
    return linea;
}

// Without lines MAX gives NULL, which toInt turns into 0, so nuevaLinea starts at 1.
int DocumentoDeOrden::ultimaLinea() {
    return cx_
        .valor(QStringLiteral("SELECT MAX(IdOrdenDetalle) FROM OrdenesDetalleTemp WHERE IdCompania = :c AND "
                              "IdSucursal = :s AND IdOrden = :t"),
               clave())
        .toInt();
}

bool DocumentoDeOrden::copiarGuardado(int idOrden, QHash<QString, QString> encabezado, QHash<QString, QString> lineas,
                                      db::Parametros p) {
    return copiarDe(perfil_.IdDocumento, idOrden, std::move(encabezado), std::move(lineas), std::move(p));
}

// Replaces the work document with a copy of a saved one, which may be of another document type.
// The maps give, for a column, the SQL expression to use in place of its stored value, and p holds
// the values those expressions bind; the names c, s, t, d and guardado are already taken. idOrden_
// must be set beforehand, since no key is drawn here.
bool DocumentoDeOrden::copiarDe(int idDocumento, int idOrden, QHash<QString, QString> encabezado,
                                QHash<QString, QString> lineas, db::Parametros p) {
    for (const db::Parametro &e : clave())
        p.push_back(e);
    p.emplace_back("d", idDocumento);
    p.emplace_back("guardado", idOrden);
    // The saved table gets the alias T here. Expressions such as those of lineaEnOrden and
    // monedaDelEncabezado refer to it, so renaming it breaks them.
    const QString delGuardado = QStringLiteral(" T WHERE T.IdCompania = :c AND T.IdSucursal = :s AND T.IdDocumento = "
                                               ":d AND T.IdOrden = :guardado");
    // Insert replaces an entry the caller may have given for the same column, so the copy lands
    // under the work key whatever the maps contain.
    encabezado.insert(QStringLiteral("IdOrden"), QStringLiteral(":t"));
    lineas.insert(QStringLiteral("IdOrden"), QStringLiteral(":t"));
    // The work lines are numbered from 1 in the saved document's order, as the window shows them.
    lineas.insert(QStringLiteral("IdOrdenDetalle"), lineaEnOrden());
    db::Transaccion t(cx_);
    // The copy reuses the same key, so the old rows must go first. This happens inside the
    // transaction: when the saved header is not found, the method returns before confirmar and the
    // deletion is not confirmed either.
    borrar();
    if (cx_.modificar(db::copiaDeFilas(QStringLiteral("OrdenesTemp"), QStringLiteral("Ordenes"), encabezado,
                                       QStringLiteral("Ordenes") + delGuardado),
                      p) == 0)
        return false;
    cx_.modificar(db::copiaDeFilas(QStringLiteral("OrdenesDetalleTemp"), QStringLiteral("OrdenesDetalle"), lineas,
                                   QStringLiteral("OrdenesDetalle") + delGuardado),
                  p);
    t.confirmar();
    return true;
}

// Numbers a line by counting the lines of its order that come before it, itself included. Equal
// positions are settled by id, which keeps the numbers distinct. With ids 4 and 7 at position 10
// and id 5 at position 20, id 4 gets 1, id 7 gets 2 and id 5 gets 3.
QString DocumentoDeOrden::lineaEnOrden() {
    return QStringLiteral("(SELECT COUNT(*) FROM OrdenesDetalle X WHERE X.IdCompania = T.IdCompania AND X.IdSucursal = "
                          "T.IdSucursal AND X.IdDocumento = T.IdDocumento AND X.IdOrden = T.IdOrden AND "
                          "(X.Posicion < T.Posicion OR (X.Posicion = T.Posicion AND X.IdOrdenDetalle <= "
                          "T.IdOrdenDetalle)))");
}

// Gives a copied line the currency of its saved header instead of its own. It works only inside a
// copy whose source has the alias T.
QString DocumentoDeOrden::monedaDelEncabezado() {
    return QStringLiteral("(SELECT H.IdMoneda FROM Ordenes H WHERE H.IdCompania = T.IdCompania AND H.IdSucursal = "
                          "T.IdSucursal AND H.IdDocumento = T.IdDocumento AND H.IdOrden = T.IdOrden)");
}

// Returns the first message found, or nothing when there is none. It is not a mere check: it also
// removes work lines that are not to be saved, so the lines on screen may need reading again.
std::optional<QString> DocumentoDeOrden::validarGrabacion() {
    const auto h = cx_.primeraFila(QStringLiteral("SELECT IdContacto, IdMoneda, IdTermino FROM OrdenesTemp WHERE "
                                                  "IdCompania = :c AND IdSucursal = :s AND IdOrden = :t"),
                                   clave());
    // A missing header row counts as empty in each field, so it is reported as a missing customer.
    auto vacio = [&](int i) { return !h || h->value(i).toString().trimmed().isEmpty(); };
    if (vacio(0)) return QStringLiteral("Debe especificar el Cliente.");
    if (vacio(1)) return QStringLiteral("Debe especificar la moneda.");
    if (vacio(2)) return QStringLiteral("Debe especificar el término.");
    // Lines are removed before they are counted, so an order left with none gets the message about
    // the product. The message from this step is returned only if some line remains.
    const std::optional<QString> noSeGraba =
        TotalesDeDocumento::quitarLineasQueNoSeGraban(cx_, sesion_, TablasDeTrabajo::ordenes(), idOrden_);
    if (cx_.valor(QStringLiteral("SELECT COUNT(*) FROM OrdenesDetalleTemp WHERE IdCompania = :c AND IdSucursal = :s "
                                 "AND IdOrden = :t"),
                  clave())
            .toInt() == 0)
        return QStringLiteral("Debe especificar los o el producto.");
    return noSeGraba;
}

// Builds the key in the saved tables from the id given, not from idOrden_, which belongs to the
// work tables.
ClaveDocumento DocumentoDeOrden::claveGuardada(int idOrden) const {
    return {sesion_.IdCompania, sesion_.IdSucursal, perfil_.IdDocumento, idOrden};
}

std::optional<RechazoDeEstado> DocumentoDeOrden::verificarGuardado(Operacion operacion, int idOrden) {
    return EstadoDeDocumento(cx_, TablaConEstado::ordenes()).verificar(operacion, claveGuardada(idOrden));
}

bool DocumentoDeOrden::cargarParaModificar(int idOrden) {
    // Each line carries its stored id: the save tells by it the lines that stay from those added.
    if (!copiarGuardado(idOrden, {},
                        {{QStringLiteral("IdMoneda"), monedaDelEncabezado()},
                         {QStringLiteral("IdOrdenDetalleGuardado"), QStringLiteral("T.IdOrdenDetalle")}}))
        return false;
    // Set only after the copy succeeds, so a failed load does not point the next save at an order
    // that was not loaded.
    idGuardado_ = idOrden;
    return true;
}

// Saves the work document and returns either the saved order or the reason for refusing. Each
// refusal returns before confirmar and before the saved rows are rewritten. validarGrabacion is
// not called from here.
std::variant<OrdenGuardada, RechazoDeEstado>
DocumentoDeOrden::grabarOrden(const std::function<std::optional<RechazoDeEstado>(const ClaveDocumento &)> &guardia) {
    db::Transaccion t(cx_);
    // The branch's turn before the header, as an invoice that writes into this document takes it:
    // the line ids taken later would otherwise wait for it while holding the header.
    Numeracion(cx_, sesion_).tomarTurno();
    // Read once from the server and passed down, so the stamps written for this save share one
    // time.
    const QDateTime ahora = dinero_.fechaHoraServidor();
    EstadoDeDocumento estado(cx_, TablaConEstado::ordenes());
    // Taken from the work row, so it is the mark the order had when loaded and can reveal a change
    // made since. A new order has none.
    const std::optional<QString> marca = idGuardado_ ? marcaCargada() : std::nullopt;
    if (idGuardado_) {
        const ClaveDocumento k = claveGuardada(*idGuardado_);
        if (auto rechazo = guardia(k)) return *rechazo;
        // Must come before the rewrite: it claims the header first, so the received quantities
        // read next cannot be based on an order whose change is then refused.
        if (auto rechazo = estado.actualizarSiPermite(Operacion::Modificar, k, {}, marca)) return *rechazo;
    }
    const OrdenGuardada r = escribirOrdenGuardada(*this, ahora);
    // Written anew with the clock's stamp: the mark still moves.
    if (marca) estado.moverMarca(claveGuardada(r.IdOrden), *marca);
    t.confirmar();
    // Runs after confirmar, so it is not reached when the save is refused or fails.
    documentoGuardado(r.Fecha);
    return r;
}

// Looks up the mark with the work key; the saved key would not find the work row.
std::optional<QString> DocumentoDeOrden::marcaCargada() {
    return EstadoDeDocumento(cx_, TablaConEstado::ordenes())
        .marcaDeTrabajo(sesion_.IdCompania, sesion_.IdSucursal, idOrden_);
}

// Holds header and lines in one transaction, so an order is not left half voided. An empty result
// means it was voided.
std::optional<RechazoDeEstado> DocumentoDeOrden::anularGuardado(int idOrden, const std::optional<QString> &marca) {
    db::Transaccion t(cx_);
    if (auto rechazo =
            anularOrdenGuardada(cx_, claveGuardada(idOrden), sesion_.Usuario, dinero_.fechaHoraServidor(), marca))
        return rechazo;
    t.confirmar();
    return std::nullopt;
}

// Deletes a saved order and returns, by line id, the product and received quantity that
// copiarLineasDeOrden needs. They are read first because the deletion loses them. The caller must
// hold the transaction, as the order is gone until it is inserted again.
LineasDeOrdenGuardadas quitarOrdenGuardada(db::Conexion &c, const ClaveDocumento &clave) {
    const db::Parametros p{{"c", clave.IdCompania}, {"s", clave.IdSucursal}, {"d", clave.IdDocumento}, {"g", clave.id}};
    const QString delGuardado =
        QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND IdOrden = :g");
    LineasDeOrdenGuardadas r;
    c.recorrer(QStringLiteral("SELECT IdOrdenDetalle, IdProducto, rCantidad FROM OrdenesDetalle") + delGuardado, p,
               [&r](const QSqlQuery &q) {
                   r[q.value(0).toInt()] = {q.value(1).toString(), Dinero::desdeVariant(q.value(2))};
               });
    c.modificar(QStringLiteral("DELETE FROM OrdenesDetalle") + delGuardado, p);
    c.modificar(QStringLiteral("DELETE FROM Ordenes") + delGuardado, p);
    return r;
}

void copiarLineasDeOrden(db::Conexion &c, const Sesion &sesion, int idDocumento, int idTrabajo, int idOrden,
                         const LineasDeOrdenGuardadas &guardadas) {
    const db::Parametros p{
        {"c", sesion.IdCompania}, {"s", sesion.IdSucursal}, {"d", idDocumento}, {"t", idTrabajo}, {"id", idOrden}};
    struct LineaDeTrabajo {
        int linea;
        std::optional<int> guardada;
        QString producto;
    };
    std::vector<LineaDeTrabajo> lineas;
    // Lines without a product are skipped, and the order of this list becomes the saved position.
    c.recorrer(QStringLiteral("SELECT IdOrdenDetalle, IdOrdenDetalleGuardado, IdProducto FROM OrdenesDetalleTemp "
                              "WHERE IdCompania = :c AND IdSucursal = :s AND IdOrden = :t AND "
                              "TRIM(COALESCE(IdProducto, '')) <> '' ORDER BY IdOrdenDetalle"),
               p, [&lineas](const QSqlQuery &q) {
                   // NULL means the line was added in the work table; it stays distinct from a
                   // stored id so that no lookup is made for it.
                   lineas.push_back({q.value(0).toInt(),
                                     q.value(1).isNull() ? std::nullopt : std::optional<int>(q.value(1).toInt()),
                                     q.value(2).toString()});
               });
    // The text is built once and serves all the lines; just :linea, :nueva, :recibido and
    // :posicion change from one to the next.
    const QString insertar = db::copiaDeFilas(QStringLiteral("OrdenesDetalle"), QStringLiteral("OrdenesDetalleTemp"),
                                              {{"IdOrdenDetalle", ":nueva"},
                                               {"IdOrden", ":id"},
                                               {"IdDocumento", ":d"},
                                               {"rCantidad", ":recibido"},
                                               {"Posicion", ":posicion"}},
                                              QStringLiteral("OrdenesDetalleTemp T WHERE T.IdCompania = :c AND "
                                                             "T.IdSucursal = :s AND T.IdOrden = :t AND "
                                                             "T.IdOrdenDetalle = :linea"));
    Numeracion numeracion(c, sesion);
    std::set<int> tomadas;
    int posicion = 0;
    for (const LineaDeTrabajo &l : lineas) {
        // What was received is the stored line's, read under the header's lock, never the work
        // row's copy; one product's received units never count against another.
        const auto g = l.guardada ? guardadas.find(*l.guardada) : guardadas.end();
        // The insert into tomadas comes last, so an id is taken only when the line exists and its
        // product matches. If two work lines carry the same stored id, the first keeps it and the
        // second gets a new one, which avoids a repeated id and counting received units twice.
        const bool queda =
            g != guardadas.end() && g->second.IdProducto == l.producto && tomadas.insert(g->first).second;
        db::Parametros pl = p;
        pl.emplace_back("linea", l.linea);
        // An id is drawn only for a line that does not keep its own.
        pl.emplace_back("nueva", queda ? g->first : numeracion.proximoId(db::IdInterno::IdOrdenDetalle));
        pl.emplace_back("recibido", queda ? g->second.recibido : Dinero());
        // The id says nothing of the place: a line written anew takes an id above every other.
        pl.emplace_back("posicion", ++posicion);
        c.modificar(insertar, pl);
    }
}

// Inserts the saved header from the work header, then its lines. The caller decides version,
// creation stamps and further columns; the rest of the mapped columns are fixed here. Any earlier
// order with the same id must have been deleted already.
void insertarOrdenGuardada(DocumentoDeOrden &doc, const OrdenGuardada &orden, int version, const QVariant &agregadoPor,
                           const QVariant &agregadoEn, const QDateTime &ahora, const LineasDeOrdenGuardadas &guardadas,
                           QHash<QString, QString> columnas, db::Parametros p) {
    db::Conexion &cx = doc.conexion();
    const Sesion &s = doc.sesion();
    const int idDocumento = doc.perfil().IdDocumento;
    // Values are SQL expressions, hence the inner quotes around A. These entries replace any the
    // caller gave for the same columns, so columnas can add columns but not change these.
    for (const auto &[campo, expresion] :
         std::initializer_list<std::pair<const char *, const char *>>{{"IdOrden", ":id"},
                                                                      {"IdDocumento", ":d"},
                                                                      {"Numero", ":numero"},
                                                                      {"strNumero", ":strNumero"},
                                                                      {"Version", ":version"},
                                                                      {"Status", "'A'"},
                                                                      {"EnviadoPorEmail", ":no"},
                                                                      {"EnviadoPorFax", ":no"},
                                                                      {"AgregadoPor", ":agregadoPor"},
                                                                      {"AgregadoEn", ":agregadoEn"},
                                                                      {"ModificadoPor", ":usuario"},
                                                                      {"ModificadoEn", ":ahora"}})
        columnas.insert(QString::fromLatin1(campo), QString::fromLatin1(expresion));
    // The caller's parameters in p must use other names than these, since they are appended
    // without looking for repeats.
    for (const db::Parametro &e : db::Parametros{{"c", s.IdCompania},
                                                 {"s", s.IdSucursal},
                                                 {"d", idDocumento},
                                                 {"t", doc.IdOrden()},
                                                 {"id", orden.IdOrden},
                                                 {"numero", orden.Numero},
                                                 {"strNumero", orden.strNumero},
                                                 {"version", version},
                                                 {"no", false},
                                                 {"agregadoPor", agregadoPor},
                                                 {"agregadoEn", agregadoEn},
                                                 {"usuario", s.Usuario},
                                                 {"ahora", ahora}})
        p.push_back(e);
    cx.modificar(db::copiaDeFilas(QStringLiteral("Ordenes"), QStringLiteral("OrdenesTemp"), columnas,
                                  QStringLiteral("OrdenesTemp T WHERE T.IdCompania = :c AND T.IdSucursal = :s AND "
                                                 "T.IdOrden = :t")),
                 p);
    copiarLineasDeOrden(cx, s, idDocumento, doc.IdOrden(), orden.IdOrden, guardadas);
}

// Replaces the loaded order or creates a new one, depending on idGuardado. A replaced order keeps
// its id, number, creation stamps and links. It deletes and inserts rows, so it must run inside
// the caller's transaction, as in grabarOrden.
OrdenGuardada escribirOrdenGuardada(DocumentoDeOrden &doc, const QDateTime &ahora) {
    db::Conexion &cx = doc.conexion();
    const Sesion &s = doc.sesion();
    const int idDocumento = doc.perfil().IdDocumento;
    Numeracion numeracion(cx, s);
    OrdenGuardada r;
    // The document's own date from the work header, not the time of saving, is what the caller
    // gets back.
    r.Fecha = cx.valor(QStringLiteral("SELECT Fecha FROM OrdenesTemp WHERE IdCompania = :c AND IdSucursal = :s AND "
                                      "IdOrden = :t"),
                       {{"c", s.IdCompania}, {"s", s.IdSucursal}, {"t", doc.IdOrden()}})
                  .toDateTime();
    QHash<QString, QString> columnas;
    db::Parametros enlaces;
    // These serve a new order; for a loaded one the stored values replace them below, so editing
    // does not change who created it or when.
    QVariant agregadoPor = s.Usuario, agregadoEn = ahora;
    LineasDeOrdenGuardadas guardadas;
    if (const std::optional<int> guardado = doc.idGuardado()) {
        const db::Parametros p{{"c", s.IdCompania}, {"s", s.IdSucursal}, {"d", idDocumento}, {"g", *guardado}};
        const QString delGuardado =
            QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND IdOrden = :g");
        // Must be read before quitarOrdenGuardada, which deletes this row.
        const auto previo = cx.primeraFila(QStringLiteral("SELECT Numero, strNumero, AgregadoPor, AgregadoEn, "
                                                          "IdSucursalLink, IdDocumentoLink, IdOrdenLink FROM Ordenes") +
                                               delGuardado,
                                           p);
        // The row to replace is gone; the exception leaves grabarOrden before its confirmar.
        if (!previo) throw std::runtime_error("Ordenes sin el documento guardado");
        r.IdOrden = *guardado;
        r.Numero = previo->value(0).toInt();
        r.strNumero = previo->value(1).toString();
        agregadoPor = previo->value(2);
        agregadoEn = previo->value(3);
        // The links stay as first saved.
        const char *nombres[] = {"IdSucursalLink", "IdDocumentoLink", "IdOrdenLink"};
        for (int i = 0; i < 3; ++i) {
            const QString nombre = QStringLiteral("enlace%1").arg(i);
            columnas.insert(QString::fromLatin1(nombres[i]), QStringLiteral(":") + nombre);
            // The three links follow the four columns read above, so i = 1 binds :enlace1 to
            // column 5, IdDocumentoLink.
            enlaces.emplace_back(nombre, previo->value(4 + i));
        }
        guardadas = quitarOrdenGuardada(cx, doc.claveGuardada(*guardado));
    } else {
        // Id and number are drawn at the moment of saving and take the place of those in the work
        // row.
        r.IdOrden = numeracion.proximoId(db::IdInterno::IdOrden);
        r.Numero = numeracion.proximoNumero(idDocumento, true);
        r.strNumero = numeracion.aplicarMascarilla(idDocumento, r.Numero);
    }
    insertarOrdenGuardada(doc, r, 1, agregadoPor, agregadoEn, ahora, guardadas, columnas, enlaces);
    return r;
}

} // namespace velmar

namespace velmar {

// Voids a saved order while keeping its rows: the header is marked and its totals set to zero,
// then the line amounts. The header goes first because that step can refuse, and then no line has
// been touched. The caller supplies the transaction.
std::optional<RechazoDeEstado> anularOrdenGuardada(db::Conexion &c, const ClaveDocumento &clave, const QString &usuario,
                                                   const QDateTime &ahora, const std::optional<QString> &marca,
                                                   const QString &lineas,
                                                   const std::function<void()> &antesDeLasLineas) {
    const Dinero cero;
    if (auto rechazo = EstadoDeDocumento(c, TablaConEstado::ordenes())
                           .actualizarSiPermite(Operacion::Anular, clave,
                                                {{QStringLiteral("Referencia"), QStringLiteral("Nulo")},
                                                 {QStringLiteral("TotalDescuento"), QVariant::fromValue(cero)},
                                                 {QStringLiteral("TotalImpuesto"), QVariant::fromValue(cero)},
                                                 {QStringLiteral("TotalGeneral"), QVariant::fromValue(cero)},
                                                 {QStringLiteral("ModificadoPor"), usuario},
                                                 {QStringLiteral("ModificadoEn"), ahora}},
                                                marca))
        return rechazo;
    // Runs once the header is accepted and while the lines still hold their quantities, the last
    // moment to read them. An empty function is skipped.
    if (antesDeLasLineas) antesDeLasLineas();
    // rCantidad is not among the columns cleared, so what was received stays unless lineas changes
    // it. That text is placed in SET as written and must be complete assignments, without a
    // leading comma.
    c.modificar(QStringLiteral("UPDATE OrdenesDetalle SET Cantidad = 0, FOB = 0, Descuento = 0, Valor = 0, Impuesto = "
                               "0, Gastos = 0, Total = 0%1 WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = "
                               ":d AND IdOrden = :g")
                    .arg(lineas.isEmpty() ? QString() : QStringLiteral(", ") + lineas),
                {{"c", clave.IdCompania}, {"s", clave.IdSucursal}, {"d", clave.IdDocumento}, {"g", clave.id}});
    return std::nullopt;
}

} // namespace velmar
