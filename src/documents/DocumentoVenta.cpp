/*
 * Starts a sales document in its work rows, fills its header from a customer, and keeps the line
 * amounts in the header's currency. Header operations return lists of field and value pairs, and
 * nothing reaches the header row until grabarEncabezado is given such a list. Lines behave
 * differently: a currency change rewrites them in the database at once, so the returned changes
 * must be applied afterwards for header and lines to agree. nuevoDocumento runs the whole path:
 * create the rows, load the default customer, store its changes, then fix the rate. The work id
 * held by filas_ ties these steps together, and the line conversion also serves the other document
 * family through TablasDeTrabajo.
 */
#include "DocumentoVenta.h"
#include "CodigoDeContacto.h"
#include "CotizacionesPendientes.h"
#include "Diccionario.h"
#include "Formato.h"
#include "Numeracion.h"
#include "TotalesDeDocumento.h"

#include <stdexcept>

namespace velmar {

namespace {

// The payment term cargarCliente falls back on when the customer has none or the document blocks
// credit.
const QString contado = QStringLiteral("Contado");

// The description of the work header table, which grabarEncabezado uses as the list of field names
// it accepts.
const db::Tabla &encabezado() { return *db::Diccionario::sistema().tabla(QStringLiteral("TransaccionesTemp")); }

} // namespace

// `sesion` is moved into sesion_ first, so the members built after it must read sesion_ and not
// the parameter. The connection is held by reference and has to outlive this object.
DocumentoVenta::DocumentoVenta(db::Conexion &c, Sesion sesion, const PerfilDocumento &perfil,
                               std::optional<QDateTime> fechaDocumento)
    : cx_(c), sesion_(std::move(sesion)), perfil_(perfil), filas_(c, sesion_),
      dinero_([&c]() -> db::Conexion & { return c; }, sesion_), idDocumentoActual_(perfil.IdDocumento),
      selector_(std::make_shared<SinSelectorCotizaciones>()) {
    // Without a given date the server's date is used, at midnight, so the date does not depend on
    // the workstation's clock.
    fechaDocumento_ = fechaDocumento ? *fechaDocumento : QDateTime(dinero_.fechaServidor(), QTime(0, 0));
}

// The work row must exist before the customer is loaded, because grabarEncabezado only updates and
// does nothing while the work id is 0. The document id goes back to the profile's first, since a
// save may have switched it and both the new row and the credit rule read it.
ResultadoNuevo DocumentoVenta::nuevoDocumento() {
    idDocumentoActual_ = perfil_.IdDocumento;
    ResultadoNuevo r;
    r.IdTransaccion = filas_.nuevoDocumento(idDocumentoActual_, fechaDocumento_);
    r.clienteBloqueado = perfil_.clienteBloqueado(sesion_);
    QString moneda = sesion_.IdSMoneda;
    if (const QString &predeterminado = perfil_.clienteDe(sesion_); !predeterminado.isEmpty()) {
        ResultadoCliente cliente = cargarCliente(predeterminado);
        if (cliente.buscar)
            // A default customer that no longer exists leaves the code for the user to search.
            grabarEncabezado({{QStringLiteral("IdContacto"), predeterminado}});
        else
            grabarEncabezado(cliente.cambios);
        // The customer's currency, when it has one, replaces the branch's. After a failed search
        // `cambios` is empty, so the branch's currency stays.
        for (const auto &[campo, valor] : cliente.cambios)
            if (campo == u"IdMoneda") moneda = valor.toString();
        r.cliente = std::move(cliente);
    }
    // Runs even when cargarCliente has already converted, so that a customer without a currency,
    // or no customer at all, still leaves a rate in the header. The changes hold only Tasa and
    // TasaL; IdMoneda is not written by this step.
    ResultadoMoneda m = ActualizarMoneda(moneda);
    grabarEncabezado(m.cambios);
    r.textoTasa = m.textoTasa;
    return r;
}

// Deletes by the id passed in, which need not be the current work id. With `soloBorrar` the result
// is empty because no document was started.
std::optional<ResultadoNuevo> DocumentoVenta::NuevoDocumento(int idTransaccion, bool soloBorrar) {
    filas_.borrar(idTransaccion);
    if (soloBorrar) return std::nullopt;
    return nuevoDocumento();
}

// The column list has to cover every column read by cargarCliente and datosDeContacto: QSqlRecord
// gives an invalid value for a name it lacks instead of failing, so a forgotten column would show
// up as an empty header field.
std::optional<QSqlRecord> DocumentoVenta::leerCliente(const QString &codigo) {
    return leerContacto(cx_, Contacto::Cliente, sesion_.IdCompania, codigo,
                        QStringLiteral("IdCliente, ClienteNombre, IdMoneda, IdTermino, IdVendedor, IdPais, IdEstado, "
                                       "IdCiudad, IdZip, Telefono1, Telefono2, Beeper, Celular, Fax, Email, Direccion, "
                                       "LimiteCredito, ContactoNombre, TipoCF, PctRetencionImpuesto, ConImpuesto, "
                                       "ComentarioCxc"));
}

CambiosEncabezado DocumentoVenta::datosDeContacto(const QSqlRecord &f, const Sesion &sesion) {
    auto valor = [&](const char *c) { return f.value(QLatin1String(c)); };
    CambiosEncabezado c;
    const bool conImpuesto = valor("ConImpuesto").toBool();
    // A customer not subject to tax gets an explicit 0, which replaces any percentage the header
    // already had.
    c.emplace_back(QStringLiteral("pctImpuesto"),
                   QVariant::fromValue(conImpuesto ? sesion.pctImpuestoDeVenta : Dinero()));
    // Header field on the left, customer column on the right. Values are copied as read, so a null
    // in the customer row clears the header field.
    const std::pair<const char *, const char *> copias[] = {
        {"ContactoDireccion", "Direccion"}, {"ContactoIdPais", "IdPais"},
        {"ContactoIdEstado", "IdEstado"},   {"ContactoIdCiudad", "IdCiudad"},
        {"ContactoIdZip", "IdZip"},         {"ContactoTelefono1", "Telefono1"},
        {"ContactoTelefono2", "Telefono2"}, {"ContactoBeeper", "Beeper"},
        {"ContactoCelular", "Celular"},     {"ContactoFax", "Fax"},
        {"ContactoAtt", "ContactoNombre"},  {"TipoCF", "TipoCF"}};
    for (const auto &[campo, columna] : copias)
        c.emplace_back(QString::fromLatin1(campo), valor(columna));
    c.emplace_back(QStringLiteral("LimiteCredito"), QVariant::fromValue(Dinero::desdeVariant(valor("LimiteCredito"))));
    c.emplace_back(QStringLiteral("PctRetencionImpuesto"),
                   QVariant::fromValue(Dinero::desdeVariant(valor("PctRetencionImpuesto"))));
    c.emplace_back(QStringLiteral("ContactoConImpuesto"), conImpuesto);
    return c;
}

// A blank code returns an empty result with `buscar` false, so the caller neither changes the
// header nor opens a search. Otherwise the header changes are only returned, while the work lines
// may already have been converted by ActualizarMoneda; dropping the result would leave lines in
// one currency and the header in another.
ResultadoCliente DocumentoVenta::cargarCliente(const QString &codigo) {
    ResultadoCliente r;
    if (codigo.trimmed().isEmpty()) return r;
    const std::optional<QSqlRecord> fila = leerCliente(codigo);
    if (!fila) {
        r.buscar = true;
        return r;
    }
    const QSqlRecord &f = *fila;
    auto texto = [&](const char *c) { return f.value(QLatin1String(c)).toString(); };
    auto valor = [&](const char *c) { return f.value(QLatin1String(c)); };
    // The code stored in the customer row is used from here on, not the text that was typed.
    const QString idContacto = texto("IdCliente");
    CambiosEncabezado &c = r.cambios;
    c.emplace_back(QStringLiteral("IdContacto"), idContacto);
    c.emplace_back(QStringLiteral("ContactoNombre"), valor("ClienteNombre"));
    // A customer without a currency leaves the header's currency, its rate and the lines
    // untouched, and textoTasa stays unset.
    if (const QString moneda = texto("IdMoneda"); !moneda.isEmpty()) {
        c.emplace_back(QStringLiteral("IdMoneda"), moneda);
        ResultadoMoneda m = ActualizarMoneda(moneda);
        c.insert(c.end(), m.cambios.begin(), m.cambios.end());
        r.textoTasa = m.textoTasa;
    }
    const QString termino = texto("IdTermino");
    // The credit rule is looked up for the current document id, which may differ from the
    // profile's. If that document is not found, credit is not blocked.
    const auto documento = Numeracion(cx_, sesion_).qrDocumento(idDocumentoActual_);
    const bool bloqueaCredito = documento && documento->BloquearCredito;
    // Blocking wins over the customer's own term: a customer with a 30-day term still gets
    // "Contado" on a document that blocks credit.
    c.emplace_back(QStringLiteral("IdTermino"), termino.isEmpty() || bloqueaCredito ? contado : termino);
    if (const QString vendedor = texto("IdVendedor"); !vendedor.isEmpty())
        c.emplace_back(QStringLiteral("IdVendedor"), vendedor);
    // The tax percentage is dropped unless the profile takes it from the customer; the remaining
    // contact fields always pass.
    for (auto &cambio : datosDeContacto(f, sesion_))
        if (perfil_.impuestoDelCliente || cambio.first != u"pctImpuesto") c.push_back(std::move(cambio));

    if (const QString nota = texto("ComentarioCxc"); !nota.isEmpty())
        r.notaCxc = QStringLiteral("  ") + nota + QStringLiteral("  ");
    if (idContacto != perfil_.clienteDe(sesion_)) r.cotizacionesPendientes = cotizacionesPendientes(idContacto);
    if (sesion_.NotificarVencimientoEnTransacciones && !idContacto.trimmed().isEmpty()) {
        r.diasVencidos = diasVencidos(idContacto);
        // The warning starts at 2 days. With 1 day overdue diasVencidos is returned as 1 but the
        // text stays empty.
        if (r.diasVencidos > 1)
            r.avisoVencimiento = QStringLiteral("Este cliente tiene documento(s) vencido(s) por ") +
                                 QString::number(r.diasVencidos) + QStringLiteral(" día(s).");
    }
    return r;
}

CambiosEncabezado DocumentoVenta::sinCliente() {
    CambiosEncabezado c;
    for (const char *campo : {"IdContacto", "ContactoNombre", "ContactoDireccion", "ContactoIdPais", "ContactoIdEstado",
                              "ContactoIdCiudad", "ContactoIdZip", "ContactoTelefono1", "ContactoTelefono2",
                              "ContactoBeeper", "ContactoCelular", "ContactoFax"})
        c.emplace_back(QString::fromLatin1(campo), QVariant());
    // The retention percentage becomes 0 while the fields above become null.
    c.emplace_back(QStringLiteral("PctRetencionImpuesto"), QVariant::fromValue(Dinero()));
    return c;
}

// Lines already in the target currency are skipped, so repeating the call converts nothing and
// returns 0. A line with a null IdMoneda does not satisfy the SQL comparison either and keeps its
// amounts.
int convertirLineas(db::Conexion &cx, ServicioDinero &dinero, const Sesion &sesion, const TablasDeTrabajo &tablas,
                    int idTrabajo, const QString &idMoneda) {
    const db::Tabla &lineas = *db::Diccionario::sistema().tabla(tablas.lineas);
    const char *montos[] = {"Valor", "Costo", "Descuento", "Impuesto"};
    const db::Parametros clave{{"c", sesion.IdCompania}, {"s", sesion.IdSucursal}, {"t", idTrabajo}, {"m", idMoneda}};
    // Table and column names come from the work tables' description, never from the user.
    const QString delDocumento =
        QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND %1 = :t").arg(tablas.id);
    db::Transaccion t(cx);
    LoteDeTasas lote(dinero);
    struct Linea {
        int id;
        QString moneda;
        QVariant valores[4];
    };
    std::vector<Linea> pendientes;
    // The lines are collected first and the query ends with the loop, so no result set is still
    // open on the connection when the updates begin.
    for (QSqlQuery q = cx.ejecutar(QStringLiteral("SELECT %1, IdMoneda, Valor, Costo, Descuento, Impuesto FROM %2")
                                           .arg(tablas.idLinea, tablas.lineas) +
                                       delDocumento + QStringLiteral(" AND IdMoneda <> :m ORDER BY ") + tablas.idLinea,
                                   clave);
         q.next();)
        pendientes.push_back(
            {q.value(0).toInt(), q.value(1).toString(), {q.value(2), q.value(3), q.value(4), q.value(5)}});
    for (const Linea &l : pendientes) {
        db::Parametros p{
            {"c", sesion.IdCompania}, {"s", sesion.IdSucursal}, {"t", idTrabajo}, {"l", l.id}, {"m", idMoneda}};
        // The order of `montos` must match columns 2 to 5 of the SELECT, and its names are also
        // the placeholders of the UPDATE.
        for (int i = 0; i < 4; ++i) {
            // A missing amount stays missing; the rest keep the column's scale on both servers.
            QVariant v;
            if (!l.valores[i].isNull())
                v = QVariant::fromValue(dinero.convertirMoneda(l.moneda, idMoneda, Dinero::desdeVariant(l.valores[i]))
                                            .redondear(lineas.columna(QLatin1String(montos[i]))->escala));
            p.emplace_back(QString::fromLatin1(montos[i]), v);
        }
        // The amounts and IdMoneda change in the same statement, so a line never carries converted
        // amounts under its old currency and cannot be converted twice.
        cx.modificar(QStringLiteral("UPDATE %1 SET Valor = :Valor, Costo = :Costo, Descuento = :Descuento, Impuesto = "
                                    ":Impuesto, IdMoneda = :m")
                             .arg(tablas.lineas) +
                         delDocumento + QStringLiteral(" AND %1 = :l").arg(tablas.idLinea),
                     p);
    }
    t.confirmar();
    return int(pendientes.size());
}

// Tasa is the currency's rate as the money service gives it; TasaL is derived from it for the
// company currency IdCMoneda and is the one shown in the label. No rows are touched.
ResultadoMoneda DocumentoVenta::tasaDe(ServicioDinero &dinero, const Sesion &sesion, const QString &idMoneda) {
    ResultadoMoneda r;
    const double tasa = dinero.obtenerTasa(idMoneda);
    const double tasaL = ServicioDinero::factorDeTasa(tasa, sesion.IdCMoneda);
    r.cambios = {{QStringLiteral("Tasa"), tasa}, {QStringLiteral("TasaL"), tasaL}};
    r.textoTasa = formatear(tasaL, QStringLiteral("#,##0.00")) + QStringLiteral(" x 1");
    return r;
}

// Converts the lines immediately but only returns the header's rate pair, which the caller must
// still store. IdMoneda is not among the changes, so the caller sets it separately.
ResultadoMoneda DocumentoVenta::ActualizarMoneda(const QString &idMoneda) {
    ResultadoMoneda r = tasaDe(dinero_, sesion_, idMoneda);
    r.lineasConvertidas =
        convertirLineas(cx_, dinero_, sesion_, TablasDeTrabajo::transacciones(), filas_.idTrabajo(), idMoneda);
    return r;
}

QString DocumentoVenta::preguntaCotizaciones() {
    return QStringLiteral("Este cliente tiene cotizaciones pendientes.\r\n\r\nDesea importar a esta transacción?");
}

// A null picker is replaced by the one that picks nothing, so selector_ is never null and
// elegirCotizacion can call it unchecked.
void DocumentoVenta::setSelectorCotizaciones(std::shared_ptr<SelectorCotizaciones> s) {
    selector_ = s ? std::move(s) : std::make_shared<SinSelectorCotizaciones>();
}

std::optional<int> DocumentoVenta::elegirCotizacion(const QString &idContacto) {
    return selector_->elegir(idContacto, IdCotizacion);
}

void DocumentoVenta::grabarEncabezado(const CambiosEncabezado &cambios) {
    // An empty list would produce an UPDATE with no assignments, and a work id of 0 means there is
    // no document to write to.
    if (cambios.empty() || filas_.idTrabajo() == 0) return;
    QStringList asignaciones;
    db::Parametros p{{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"t", filas_.idTrabajo()}};
    for (size_t i = 0; i < cambios.size(); ++i) {
        const QString &campo = cambios[i].first;
        // Field names come from this engine; anything else is refused before it reaches SQL.
        if (!encabezado().columna(campo)) throw std::invalid_argument("TransaccionesTemp sin " + campo.toStdString());
        // Values are bound by position: changes to IdMoneda and Tasa become "IdMoneda = :v0, Tasa
        // = :v1". The "v" prefix keeps these names apart from the key's c, s and t.
        const QString nombre = QStringLiteral("v%1").arg(i);
        asignaciones << campo + QStringLiteral(" = :") + nombre;
        p.emplace_back(nombre, cambios[i].second);
    }
    cx_.modificar(QStringLiteral("UPDATE TransaccionesTemp SET %1 WHERE IdCompania = :c AND IdSucursal = :s AND "
                                 "IdTransaccion = :t")
                      .arg(asignaciones.join(QStringLiteral(", "))),
                  p);
}

int DocumentoVenta::cotizacionesPendientes(const QString &idContacto) {
    return CotizacionesPendientes(cx_, sesion_).contar(idContacto, IdCotizacion);
}

// The search covers the whole company, not just the branch. With no pending documents MAX gives
// null, which toInt turns into 0, so no warning follows.
int DocumentoVenta::diasVencidos(const QString &idContacto) {
    return cx_
        .valor(QStringLiteral("SELECT MAX(Dias) FROM VW_CxcDocumentosPendientes WHERE IdCompania = :c AND "
                              "IdCliente = :cliente"),
               {{"c", sesion_.IdCompania}, {"cliente", idContacto}})
        .toInt();
}

} // namespace velmar
