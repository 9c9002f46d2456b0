/*
 * Saves and voids stock adjustments, with the header, lines, stock, serial numbers, reservations,
 * count rows and product costs handled inside one transaction. A policy object tells the variants
 * apart: whether goods come in, how the number is taken, whether amounts are kept and whether a
 * negative quantity passes. Lines reach the common writer either as rows in memory, inserted one
 * by one, or as work rows already in TransaccionesDetalleTemp, copied by one statement. An edit
 * reads what the old header and lines held before overwriting them, because costs and stock move
 * by what was stored. A refusal returns before the transaction is confirmed.
 */
#include "GrabacionDeAjuste.h"
#include "ConteoFisico.h"
#include "CopiaDeFilas.h"
#include "GrabacionDeOrden.h"
#include "LibroInventario.h"
#include "Numeracion.h"
#include "PrecioDeCompra.h"
#include "RechazoEnLaGrabacion.h"
#include "ServicioDinero.h"
#include "TotalesDeDocumento.h"
#include "spActualizaCosto.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <algorithm>
#include <limits>
#include <map>

namespace velmar {

namespace {

using Fila = GrabacionDeAjuste::Fila;

// A null value reads as an empty string, so the test for a blank product covers both.
QString textoDelAjuste(const Fila &f, const char *campo) { return f.value(QLatin1String(campo)).toString(); }
Dinero importeDelAjuste(const Fila &f, const char *campo) {
    return Dinero::desdeVariant(f.value(QLatin1String(campo)));
}

// Line columns, the same names in the buffer.
const char *const columnasLineaDelAjuste[] = {
    "IdAlmacen",       "IdProducto",       "ProductoNombre", "Cantidad",   "IdProductoUnidad", "Unidad",
    "Valor",           "ConImpuesto",      "Total",          "Comentario", "ConSerial",        "IdSucursalLink",
    "IdDocumentoLink", "IdTransaccionLink"};

// The invoice a line brought into a warehouse issue names, if any.
std::optional<LibroInventario::VentaNombrada> ventaNombrada(const Fila &l) {
    // All three links must be present and the linked document must be an invoice; a partly filled
    // link counts as none. The answer decides two things in escribir: which invoices have their
    // reservations read, and which lines skip grabarLinea.
    const QVariant doc = l.value(QStringLiteral("IdDocumentoLink")), suc = l.value(QStringLiteral("IdSucursalLink")),
                   id = l.value(QStringLiteral("IdTransaccionLink"));
    if (doc.isNull() || suc.isNull() || id.isNull() || doc.toInt() != documentoDeInventario::Factura)
        return std::nullopt;
    return LibroInventario::VentaNombrada{suc.toInt(), id.toInt()};
}

// With `tasa`, the amounts of `conTasa` count at that stored rate rather than today's.
Dinero aMoneda(ServicioDinero &dinero, const QString &origen, const QString &destino, Dinero monto,
               const QString &conTasa = QString(), std::optional<double> tasa = std::nullopt) {
    // An empty destination, such as a product without a purchase currency, leaves the amount as it
    // is.
    if (origen == destino || destino.isEmpty()) return monto;
    // The stored rate belongs to conTasa alone, so it serves only a conversion that starts or ends
    // in that currency. Between two other currencies, or with a rate of 0 or less, the amount
    // falls through to today's rate.
    if (tasa && *tasa > 0 && origen == conTasa) return dinero.convertirAMoneda(origen, destino, monto, *tasa);
    if (tasa && *tasa > 0 && destino == conTasa) return dinero.convertirDeMoneda(origen, monto, *tasa);
    return dinero.convertirMoneda(origen, destino, monto);
}

// Statements built with this filter must bind c, s, d and t. It carries no table alias, so it
// suits statements on one table; the joined queries below spell out the same key with D.
const QString delDocumento = QStringLiteral("IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND "
                                            "IdTransaccion = :t");
// The stored lines of one document, aliased T, for the count's statements.
const QString lineasGuardadas = QStringLiteral("TransaccionesDetalle T WHERE T.IdCompania = :c AND T.IdSucursal = :s "
                                               "AND T.IdDocumento = :d AND T.IdTransaccion = :t");

} // namespace

// Goods come in, so the lines weigh in the product's average and their CostoDelPromedio is stored.
// With PasoNumero::Inc the number comes from Numeracion::proximoNumero.
const PoliticaDeAjuste &PoliticaDeAjuste::entrada() {
    static const PoliticaDeAjuste p{documentoDeInventario::AjusteDeEntrada, "AjusteDeEntrada", true,
                                    db::PasoNumero::Inc, true};
    return p;
}

// Keeps no amounts: the header's currency, rates and total are blanked and each line's Valor and
// Total are stored as 0. With PasoNumero::Uno the number comes from db::Contadores::tomarNumero
// instead of Numeracion.
const PoliticaDeAjuste &PoliticaDeAjuste::salidaDeAlmacen() {
    static const PoliticaDeAjuste p{documentoDeInventario::SalidaDeAlmacen, "SalidaDeAlmacén", false,
                                    db::PasoNumero::Uno, false};
    return p;
}

// The last flag, set only here, lets a quantity be negative, so that only 0 is refused. This is
// also the document whose work rows take from, and give back to, the physical count.
const PoliticaDeAjuste &PoliticaDeAjuste::salida() {
    static const PoliticaDeAjuste p{
        documentoDeInventario::AjusteDeSalida, "AjusteDeSalida", false, db::PasoNumero::Inc, true, true};
    return p;
}

// Drops rows whose product is blank or only spaces and keeps the others in their order, which is
// the order their detail ids follow. With nothing left it returns the message instead of an empty
// list.
std::variant<std::vector<Fila>, QString> GrabacionDeAjuste::quitarLineasVacias(const std::vector<Fila> &lineas) {
    std::vector<Fila> r;
    for (const Fila &l : lineas)
        if (!textoDelAjuste(l, "IdProducto").trimmed().isEmpty()) r.push_back(l);
    if (r.empty()) return QStringLiteral("Debe especificar los o el producto.");
    return r;
}

// The filter comes first for a second reason: escribir reads an empty list as "use the work rows",
// so a document with only blank lines must be refused here and never passed on. Without idTrabajo
// the transaction's own id stands in for it, and an edit then checks no change mark from work
// rows.
GrabacionDeAjuste::Resultado GrabacionDeAjuste::grabar(const Fila &cabecera, const std::vector<Fila> &todas,
                                                       int idTransaccion, bool modificado,
                                                       std::optional<int> idTrabajo) {
    auto filtradas = quitarLineasVacias(todas);
    if (auto *aviso = std::get_if<QString>(&filtradas)) return *aviso;
    try {
        return escribir(cabecera, std::get<std::vector<Fila>>(filtradas), idTransaccion, modificado,
                        idTrabajo.value_or(idTransaccion));
    } catch (const RechazoEnLaGrabacion &e) {
        // A serial number taken or received meanwhile at another workstation: nothing is kept.
        return e.mensaje();
    }
}

// Passes an empty list to make escribir read the work rows of idTrabajo. Entries are barred
// because this route only sets last costs and never moves the average.
GrabacionDeAjuste::Resultado GrabacionDeAjuste::grabarTrabajo(const Fila &cabecera, int idTransaccion, bool modificado,
                                                              int idTrabajo) {
    if (politica_.entra) throw std::logic_error("grabarTrabajo: solo ajustes que sacan");
    try {
        return escribir(cabecera, {}, idTransaccion, modificado, idTrabajo);
    } catch (const RechazoEnLaGrabacion &e) { return e.mensaje(); }
}

// Runs in a fixed order: checks that write nothing, then the transaction with the count, the ids,
// the header, the lines, the costs, the stock and the serials. From the moment the transaction
// opens, any refusal must leave by return or RechazoEnLaGrabacion before confirmar, since earlier
// steps may already have written. The two public callers turn that exception into the message.
GrabacionDeAjuste::Resultado GrabacionDeAjuste::escribir(const Fila &cabecera, const std::vector<Fila> &lineas,
                                                         int idTransaccion, bool modificado, int idTrabajo) {
    // Without lines given, they are the work rows with a product, copied in one statement.
    const bool delTrabajo = lineas.empty();
    const db::Parametros trabajo{{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"w", idTrabajo}};
    // The same fragment feeds the row count, the quantity check, the count rows and the copy
    // itself. They must share one filter: cuantas is how many detail ids are reserved, and the
    // copy numbers one id for each row it selects.
    const QString lineasDeTrabajo = QStringLiteral("TransaccionesDetalleTemp T WHERE T.IdCompania = :c AND "
                                                   "T.IdSucursal = :s AND T.IdTransaccion = :w AND "
                                                   "TRIM(COALESCE(T.IdProducto, '')) <> ''");
    const int cuantas = delTrabajo
                            ? cx_.valor(QStringLiteral("SELECT COUNT(*) FROM ") + lineasDeTrabajo, trabajo).toInt()
                            : int(lineas.size());
    // Only work rows can stop here, because grabar has already refused an empty list.
    if (cuantas == 0) return QStringLiteral("Debe especificar los o el producto.");
    // The quantity its window takes: above 0, or with a negative allowed, anything but 0.
    const auto refusada = [this](Dinero q) { return politica_.cantidadNegativa ? q == Dinero() : q <= Dinero(); };
    // The SQL and the lambda state the same rule and must change together. A quantity of -3 passes
    // only where the policy allows negatives, while 0 is refused under both; COALESCE makes a null
    // quantity count as 0. One bad line refuses the whole document.
    const bool cantidadRefusada =
        delTrabajo ? cx_.valor(QStringLiteral("SELECT COUNT(*) FROM ") + lineasDeTrabajo +
                                   (politica_.cantidadNegativa ? QStringLiteral(" AND COALESCE(T.Cantidad, 0) = 0")
                                                               : QStringLiteral(" AND COALESCE(T.Cantidad, 0) <= 0")),
                               trabajo)
                             .toInt() > 0
                   : std::any_of(lineas.begin(), lineas.end(),
                                 [&](const Fila &l) { return refusada(importeDelAjuste(l, "Cantidad")); });
    if (cantidadRefusada) return TotalesDeDocumento::cantidadNoPositiva();
    const int doc = politica_.IdDocumento;
    ServicioDinero dinero([this]() -> db::Conexion & { return cx_; }, sesion_);
    Numeracion numeracion(cx_, sesion_);
    LibroInventario libro(cx_, sesion_.IdCompania);
    // The serial quota is built from the very lines about to be saved, so the serials captured
    // under idTrabajo are checked against them before the transaction opens.
    LibroInventario::CupoDeSeriales cupo;
    if (delTrabajo)
        cupo = libro.cupoDeTrabajo(sesion_.IdSucursal, idTrabajo);
    else
        for (const Fila &l : lineas)
            LibroInventario::sumarAlCupo(cupo, textoDelAjuste(l, "IdProducto").trimmed(),
                                         importeDelAjuste(l, "Cantidad"));
    if (auto rechazo = libro.serialesDeMas(sesion_.IdSucursal, idTrabajo, cupo)) return *rechazo;
    db::Transaccion t(cx_);
    Numeracion(cx_, sesion_).tomarTurno();
    // The count rows the lines came from, told by their links: a modification first takes back what
    // its stored lines took (a line removed gives everything back), then the lines saved take theirs.
    if (delTrabajo && doc == documentoDeInventario::AjusteDeSalida) {
        if (modificado)
            ConteoFisico::devolver(
                cx_, sesion_.IdCompania, lineasGuardadas,
                {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", doc}, {"t", idTransaccion}});
        // On an edit the old lines have already given back their share, so this takes from the
        // count as if the document had never been saved. A refusal here comes after that give-back
        // and depends on leaving without confirmar.
        if (auto ajustado = ConteoFisico::tomar(cx_, sesion_.IdCompania, lineasDeTrabajo, trabajo)) return *ajustado;
    }
    // One reading of the server's clock serves both ModificadoEn and AgregadoEn, so a new document
    // carries the same moment in both.
    const QDateTime ahora = dinero.fechaHoraServidor();
    Grabado r;
    r.IdTransaccion = idTransaccion;
    // This local hides the method of the same name, hence this->clave further down.
    const db::Parametros clave{{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", doc}, {"t", idTransaccion}};
    // Ids before the number: every save locks the counter rows in the same order.
    const int primerId = numeracion.proximosIds(db::IdInterno::IdTransaccionDetalle, cuantas);
    // The assignments shared by both routes: an edit updates the header with them and a new
    // document inserts them beside its key, number and AgregadoPor/AgregadoEn. A field that must
    // survive an edit therefore does not belong here.
    Asignaciones cab{{QStringLiteral("IdMoneda"), cabecera.value(QStringLiteral("IdMoneda"))},
                     {QStringLiteral("Tasa"), GrabacionDeOrden::valorDe(cabecera, "Tasa")},
                     {QStringLiteral("TasaL"), GrabacionDeOrden::valorDe(cabecera, "TasaL")},
                     {QStringLiteral("Fecha"), cabecera.value(QStringLiteral("Fecha"))},
                     {QStringLiteral("IdContacto"), textoDelAjuste(cabecera, "IdContacto")},
                     {QStringLiteral("ContactoNombre"), textoDelAjuste(cabecera, "ContactoNombre")},
                     {QStringLiteral("IdVendedor"), QString()},
                     {QStringLiteral("IdTermino"), QString()},
                     {QStringLiteral("Referencia"), textoDelAjuste(cabecera, "Referencia")},
                     {QStringLiteral("Comentario"), textoDelAjuste(cabecera, "Comentario")},
                     {QStringLiteral("TotalDescuento"), QVariant::fromValue(Dinero())},
                     {QStringLiteral("pctImpuesto"), QVariant::fromValue(Dinero())},
                     {QStringLiteral("TotalImpuesto"), QVariant::fromValue(Dinero())},
                     {QStringLiteral("TotalGastos"), QVariant::fromValue(Dinero())},
                     {QStringLiteral("TotalGeneral"), GrabacionDeOrden::valorDe(cabecera, "TotalGeneral")},
                     {QStringLiteral("Status"), QStringLiteral("A")},
                     {QStringLiteral("EnviadoPorEmail"), false},
                     {QStringLiteral("EnviadoPorFax"), false},
                     {QStringLiteral("ModificadoPor"), sesion_.Usuario},
                     {QStringLiteral("ModificadoEn"), ahora}};
    // A document without amounts keeps no currency, rate or total either.
    const bool importes = politica_.conImportes;
    // Changes cab in place before it is used, so the update and the insert get the same blanked
    // values.
    for (auto &[campo, valor] : cab) {
        if (importes) break;
        if (campo == u"IdMoneda") valor = QString();
        if (campo == u"Tasa" || campo == u"TasaL") valor = 0.0;
        if (campo == u"TotalGeneral") valor = QVariant::fromValue(Dinero());
    }
    // An issue's lines that name an invoice take out what it holds reserved: read before and after.
    std::set<LibroInventario::VentaNombrada> ventas;
    // The set joins the invoices named by the stored lines with those named by the new ones. An
    // invoice dropped in the edit is thus still followed, and one named by several lines appears
    // once.
    if (modificado && doc == documentoDeInventario::SalidaDeAlmacen)
        ventas = libro.ventasNombradas(sesion_.IdSucursal, idTransaccion);
    for (const Fila &l : lineas)
        if (const auto v = ventaNombrada(l)) ventas.insert(*v);
    const auto reservas = libro.reservasDeVentas(ventas, sesion_.ConReservaEnInventario);
    // What an edit of an entry had brought in leaves the average at its stored cost.
    std::vector<db::SalidaDelPromedio> salidas;
    std::vector<db::EntradaGuardada> entradas;
    MonedaGuardada guardada;
    if (modificado) {
        // Must be read before the header update below, which overwrites IdMoneda and Tasa with the
        // new ones. The old lines can only be valued in the currency and at the rate they were
        // saved with.
        guardada = monedaGuardada(idTransaccion);
        // The work rows loaded from the saved entry carry its change mark (none without them).
        EstadoDeDocumento estado(cx_, TablaConEstado::transacciones());
        const std::optional<QString> marca =
            idTrabajo != idTransaccion ? estado.marcaDeTrabajo(sesion_.IdCompania, sesion_.IdSucursal, idTrabajo)
                                       : std::nullopt;
        // The state check and the header update are one step: either the document may be modified
        // and cab is written, or the refusal comes back and the lines stay untouched.
        if (auto rechazo = estado.actualizarSiPermite(Operacion::Modificar, this->clave(idTransaccion), cab, marca))
            return *rechazo;
        // An edit keeps the number it was first given; it is read back only to be returned.
        const auto previo = cx_.primeraFila(
            QStringLiteral("SELECT Numero, strNumero FROM Transacciones WHERE %1").arg(delDocumento), clave);
        r.Numero = previo->value(0).toInt();
        r.strNumero = previo->value(1).toString();
        // On the work-row route the old lines stay in place for now, because
        // escribirLineasDeTrabajo needs old and new side by side.
        if (!delTrabajo) {
            // The stored lines as they came in, for the lines saved again to be matched with; an
            // entry's also leave the average.
            std::vector<db::SalidaDelPromedio> fuera = salidasDelPromedio(dinero, idTransaccion, guardada, &entradas);
            if (politica_.entra) salidas = std::move(fuera);
            // A line saved again as it was goes back in at the cost it entered with and leaves the
            // product's last cost; a changed one, or any in another currency than the one it was
            // saved in, at today's.
            if (guardada.IdMoneda != textoDelAjuste(cabecera, "IdMoneda")) entradas.clear();
            // The reversal gets only the document's key, not its lines, so it has to run while
            // they are still stored. Deleting first would leave nothing to give back.
            libro.revertirLineas(doc, sesion_.IdSucursal, idTransaccion, Reversion::Modificacion);
            cx_.modificar(QStringLiteral("DELETE FROM TransaccionesDetalle WHERE %1").arg(delDocumento), clave);
        }
    } else {
        // A new document takes its number only after its detail ids were reserved; swapping the
        // two would change the order in which saves lock the counters.
        r.Numero = politica_.paso == db::PasoNumero::Inc
                       ? numeracion.proximoNumero(doc, true)
                       : db::Contadores(cx_).tomarNumero(sesion_.IdCompania, sesion_.IdSucursal, doc, politica_.paso);
        r.strNumero = numeracion.aplicarMascarilla(doc, r.Numero);
        QStringList nombres{QStringLiteral("IdCompania"),    QStringLiteral("IdSucursal"),
                            QStringLiteral("IdTransaccion"), QStringLiteral("IdDocumento"),
                            QStringLiteral("Numero"),        QStringLiteral("strNumero"),
                            QStringLiteral("AgregadoPor"),   QStringLiteral("AgregadoEn")};
        db::Parametros p{{"IdCompania", sesion_.IdCompania},
                         {"IdSucursal", sesion_.IdSucursal},
                         {"IdTransaccion", idTransaccion},
                         {"IdDocumento", doc},
                         {"Numero", r.Numero},
                         {"strNumero", r.strNumero},
                         {"AgregadoPor", sesion_.Usuario},
                         {"AgregadoEn", ahora}};
        // Names and values are appended in the same loop, so a field added to cab reaches both the
        // column list and the bound parameters.
        for (const auto &[n, valor] : cab) {
            nombres << n;
            p.emplace_back(n, valor);
        }
        cx_.modificar(GrabacionDeOrden::insercion(QStringLiteral("Transacciones"), nombres), p);
    }

    if (delTrabajo) {
        // The flag for an unchanged currency is false for a new document, which has no earlier
        // lines to match. The call also moves the stock and sets the last costs, so only the
        // serials and the commit remain on this route.
        escribirLineasDeTrabajo(lineasDeTrabajo, trabajo, idTransaccion, primerId, modificado,
                                modificado && guardada.IdMoneda == textoDelAjuste(cabecera, "IdMoneda"),
                                textoDelAjuste(cabecera, "IdMoneda"), dinero);
        libro.grabarSeriales(sesion_.IdSucursal, doc, idTransaccion, idTrabajo);
        t.confirmar();
        return r;
    }

    // Each column named here needs an entry in the parameters bound inside the loop: the fixed
    // ones are listed there by hand, the others come from columnasLineaDelAjuste in both places.
    QStringList columnas{QStringLiteral("IdCompania"),    QStringLiteral("IdSucursal"),
                         QStringLiteral("IdTransaccion"), QStringLiteral("IdTransaccionDetalle"),
                         QStringLiteral("IdDocumento"),   QStringLiteral("FOB"),
                         QStringLiteral("Descuento"),     QStringLiteral("Impuesto"),
                         QStringLiteral("Gastos"),        QStringLiteral("CostoDelPromedio")};
    for (const char *c : columnasLineaDelAjuste)
        columnas << QLatin1String(c);
    const QString insertarLinea = GrabacionDeOrden::insercion(QStringLiteral("TransaccionesDetalle"), columnas);
    const QString moneda = textoDelAjuste(cabecera, "IdMoneda");
    std::vector<db::CostoDeLinea> costosDeLineas;
    for (std::size_t i = 0; i < lineas.size(); ++i) {
        const Fila &l = lineas[i];
        const QString producto = textoDelAjuste(l, "IdProducto"), almacen = textoDelAjuste(l, "IdAlmacen");
        const Cantidad base = unidadesBase(importeDelAjuste(l, "Cantidad"), importeDelAjuste(l, "Unidad"));
        // The cost of one base unit, into the product's purchase currency; FOB stays the product's.
        // What an entry brings into the average is stored with its line.
        std::optional<db::CostoDeLinea> costo = costoDeLinea(dinero, l, moneda, base);
        // The match is on product, quantity, unit and Valor with the other amounts at 0, exactly
        // as salidasDelPromedio fills entradas; both sides must be built alike. A line changed
        // from 10 to 12 units finds no match and keeps today's cost. For a new document entradas
        // is empty, so nothing matches.
        if (costo)
            if (const auto entro = db::costoGuardado(entradas, {producto, importeDelAjuste(l, "Cantidad"),
                                                                importeDelAjuste(l, "Unidad"), Dinero(),
                                                                importeDelAjuste(l, "Valor"), Dinero(), Dinero()})) {
                costo->CostoDelPromedio = *entro;
                costo->ultimos = false;
            }
        const QVariant cero = QVariant::fromValue(Dinero());
        // Ids follow the order of the lines: with primerId 500, three lines get 500, 501 and 502,
        // which uses up the range reserved above. CostoDelPromedio stays null unless the goods
        // come in and the line has a cost; null is what later tells salidasDelPromedio to work the
        // cost out again.
        db::Parametros p{
            {"IdCompania", sesion_.IdCompania},
            {"IdSucursal", sesion_.IdSucursal},
            {"IdTransaccion", idTransaccion},
            {"IdTransaccionDetalle", primerId + int(i)},
            {"IdDocumento", doc},
            {"FOB", cero},
            {"Descuento", cero},
            {"Impuesto", cero},
            {"Gastos", cero},
            {"CostoDelPromedio", costo && politica_.entra ? QVariant::fromValue(costo->CostoDelPromedio) : QVariant()}};
        for (const char *c : columnasLineaDelAjuste) {
            const bool esImporte = qstrcmp(c, "Valor") == 0 || qstrcmp(c, "Total") == 0;
            p.emplace_back(QLatin1String(c), esImporte && !importes ? cero : GrabacionDeOrden::valorDe(l, c));
        }
        cx_.modificar(insertarLinea, p);
        // A line that names an invoice is not posted here. Its effect comes from the reservations
        // compared after the loop, and posting it as well would count the goods twice.
        if (!ventaNombrada(l))
            libro.grabarLinea(doc, almacen, producto, importeDelAjuste(l, "Cantidad"), importeDelAjuste(l, "Unidad"));
        if (costo) costosDeLineas.push_back(std::move(*costo));
    }
    // All lines at once: several lines of one product average together against the stock before.
    db::spActualizaCosto(cx_, sesion_.IdCompania, costosDeLineas, salidas);
    // Needs the new lines already stored, since it sets what the invoices hold reserved now
    // against what was read before the edit.
    libro.moverReservas(reservas, sesion_.ConReservaEnInventario);
    // Closes the batch opened by the reversal of the old lines and filled by grabarLinea and
    // moverReservas. It has to come after the average cost, which is worked out against the stock
    // before this document moves it.
    libro.aplicar(Negativos::Permitir);
    libro.grabarSeriales(sesion_.IdSucursal, doc, idTransaccion, idTrabajo);
    t.confirmar();
    return r;
}

// A document that is not found gives an empty currency and the default rate instead of an error.
GrabacionDeAjuste::MonedaGuardada GrabacionDeAjuste::monedaGuardada(int idTransaccion) {
    const auto h = cx_.primeraFila(
        QStringLiteral("SELECT IdMoneda, Tasa FROM Transacciones WHERE %1").arg(delDocumento),
        {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", politica_.IdDocumento}, {"t", idTransaccion}});
    return h ? MonedaGuardada{h->value(0).toString(), h->value(1).toDouble()} : MonedaGuardada{};
}

// Converts in two legs: document to company currency, then company to purchase currency. The
// stored rate belongs to the document's currency, so it serves the first leg, and the second only
// when the product is bought in that same currency; otherwise the second leg uses today's rate.
// The last cost is kept in company or purchase currency according to CostoEnMonedaBase, while
// enCompra does not depend on that setting. If the product has no purchase currency, both amounts
// are the company one.
GrabacionDeAjuste::Costos GrabacionDeAjuste::costos(ServicioDinero &dinero, const QString &idMoneda,
                                                    const QString &idMonedaDeCompra, Dinero porUnidad,
                                                    std::optional<double> tasa) {
    const QString compania = sesion_.IdCMoneda;
    const Dinero enCompania = aMoneda(dinero, idMoneda, compania, porUnidad, idMoneda, tasa);
    const Dinero enCompra = aMoneda(dinero, compania, idMonedaDeCompra, enCompania, idMoneda, tasa);
    return {sesion_.CostoEnMonedaBase ? enCompania : enCompra, enCompra};
}

// No result means the line leaves the product's costs alone: it has no positive Valor, no cost per
// base unit, comes from another type of document, or its product is not found. The line itself is
// still saved.
std::optional<db::CostoDeLinea> GrabacionDeAjuste::costoDeLinea(ServicioDinero &dinero, const Fila &l,
                                                                const QString &moneda, Cantidad base) {
    precioDeCompra::LineaDeCompra compra;
    compra.Valor = importeDelAjuste(l, "Valor");
    const auto porUnidad = precioDeCompra::costoPorUnidadBase(compra, importeDelAjuste(l, "Unidad"));
    if (compra.Valor <= Dinero() || !porUnidad) return std::nullopt;
    // A line brought from a sale carries its price, which is no cost.
    const QVariant origen = l.value(QStringLiteral("IdDocumento"));
    // A line without a source document counts as this document's own.
    if (!origen.isNull() && origen.toInt() != politica_.IdDocumento) return std::nullopt;
    const QString producto = textoDelAjuste(l, "IdProducto");
    const auto prod = cx_.primeraFila(QStringLiteral("SELECT FOB, IdMonedaDeCompra FROM Productos WHERE "
                                                     "IdCompania = :c AND IdProducto = :p"),
                                      {{"c", sesion_.IdCompania}, {"p", producto}});
    if (!prod) return std::nullopt;
    const Costos c = costos(dinero, moneda, prod->value(1).toString(), porUnidad->CostoUltimo);
    // Goods that go out pass a base quantity of 0: they can renew the last cost but carry no
    // weight in the average.
    return db::CostoDeLinea{producto, Dinero::desdeVariant(prod->value(0)), c.ultimo,
                            Dinero(), politica_.entra ? base : Cantidad(),  c.enCompra};
}

// Works out what the stored lines put into the average, so that it can be taken out again. It
// reads the table, so it must run before the lines are deleted by an edit or set to 0 by a void;
// lines without a positive Valor are left out.
std::vector<db::SalidaDelPromedio> GrabacionDeAjuste::salidasDelPromedio(ServicioDinero &dinero, int idTransaccion,
                                                                         const MonedaGuardada &guardada,
                                                                         std::vector<db::EntradaGuardada> *entradas) {
    struct Guardada {
        QString producto, monedaDeCompra;
        Dinero cantidad, unidad, valor;
        QVariant costo;
    };
    // Read whole first: converting a line may query the connection, which must not cut the read short.
    std::vector<Guardada> lineas;
    cx_.recorrer(
        QStringLiteral("SELECT D.IdProducto, D.Cantidad, D.Unidad, D.Valor, P.IdMonedaDeCompra, D.CostoDelPromedio "
                       "FROM TransaccionesDetalle D JOIN Productos P ON P.IdCompania = D.IdCompania AND "
                       "P.IdProducto = D.IdProducto WHERE D.IdCompania = :c AND D.IdSucursal = :s AND "
                       "D.IdDocumento = :d AND D.IdTransaccion = :t AND D.Valor > 0 AND D.Unidad <> 0"),
        {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", politica_.IdDocumento}, {"t", idTransaccion}},
        [&](const QSqlQuery &q) {
            lineas.push_back({q.value(0).toString(), q.value(4).toString(), Dinero::desdeVariant(q.value(1)),
                              Dinero::desdeVariant(q.value(2)), Dinero::desdeVariant(q.value(3)), q.value(5)});
        });
    std::vector<db::SalidaDelPromedio> r;
    const LoteDeTasas lote(dinero);
    for (const Guardada &l : lineas) {
        const Cantidad base = unidadesBase(l.cantidad, l.unidad);
        // A stored cost is used as it stands, so what leaves equals what came in, whatever the
        // rates are now. Only a line without one is valued again, in the currency and at the rate
        // of the old header.
        if (!l.costo.isNull()) {
            r.push_back({l.producto, base, Dinero::desdeVariant(l.costo)});
        } else {
            precioDeCompra::LineaDeCompra compra;
            compra.Valor = l.valor;
            const auto porUnidad = precioDeCompra::costoPorUnidadBase(compra, l.unidad);
            if (!porUnidad) continue;
            r.push_back(
                {l.producto, base,
                 costos(dinero, guardada.IdMoneda, l.monedaDeCompra, porUnidad->CostoUltimo, guardada.Tasa).enCompra});
        }
        // Takes the cost just pushed to r, so both lists must grow together; the continue above
        // skips a line in both.
        if (entradas)
            entradas->push_back({l.producto, l.cantidad, l.unidad, Dinero(), l.valor, Dinero(), r.back().costo});
    }
    return r;
}

// Copies the work rows in one statement, moves the stock by the difference with the old lines,
// deletes those, and then sets the last cost of the products. The copy comes before the delete so
// that old and new lines exist at the same time, told apart only by primerId.
void GrabacionDeAjuste::escribirLineasDeTrabajo(const QString &lineasDeTrabajo, const db::Parametros &trabajo,
                                                int idTransaccion, int primerId, bool modificado, bool mismaMoneda,
                                                const QString &moneda, ServicioDinero &dinero) {
    const int doc = politica_.IdDocumento;
    db::Parametros p = trabajo;
    p.push_back({"d", doc});
    p.push_back({"t", idTransaccion});
    p.push_back({"primera", primerId});
    // Columns listed here take the expression in place of the work row's value. ROW_NUMBER starts
    // at 1, hence the minus 1: with primera 500 the first row gets 500 and the next 501, in the
    // order of the work rows.
    QHash<QString, QString> reemplazos{
        {QStringLiteral("IdTransaccion"), QStringLiteral(":t")},
        {QStringLiteral("IdDocumento"), QStringLiteral(":d")},
        {QStringLiteral("IdTransaccionDetalle"),
         QStringLiteral(":primera - 1 + ROW_NUMBER() OVER (ORDER BY T.IdTransaccionDetalle)")}};
    QStringList ceros{QStringLiteral("FOB"), QStringLiteral("Descuento"), QStringLiteral("Impuesto"),
                      QStringLiteral("Gastos")};
    if (!politica_.conImportes) ceros << QStringLiteral("Valor") << QStringLiteral("Total");
    for (const QString &c : ceros)
        reemplazos.insert(c, QStringLiteral("0"));
    cx_.modificar(db::copiaDeFilas(QStringLiteral("TransaccionesDetalle"), QStringLiteral("TransaccionesDetalleTemp"),
                                   reemplazos, lineasDeTrabajo),
                  p);
    // The stored lines of a modification are still there, below the new ids: one batch moves the
    // difference, then they go.
    LibroInventario(cx_, sesion_.IdCompania).aplicarLineas(doc, sesion_.IdSucursal, idTransaccion, primerId);
    const db::Parametros guardado{
        {"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", doc}, {"t", idTransaccion}};
    // The stored lines with a cost, for the lines saved again as they were to be matched with.
    std::vector<db::EntradaGuardada> anteriores;
    if (modificado) {
        db::Parametros viejas = guardado;
        viejas.push_back({"primera", primerId});
        // After a change of currency the same Valor is a different cost, so anteriores stays empty
        // and no line counts as unchanged.
        if (mismaMoneda && politica_.conImportes)
            cx_.recorrer(QStringLiteral("SELECT IdProducto, Cantidad, Unidad, Valor FROM TransaccionesDetalle WHERE %1 "
                                        "AND IdTransaccionDetalle < :primera AND Valor > 0 AND Unidad <> 0")
                             .arg(delDocumento),
                         viejas, [&anteriores](const QSqlQuery &q) {
                             anteriores.push_back({q.value(0).toString(), Dinero::desdeVariant(q.value(1)),
                                                   Dinero::desdeVariant(q.value(2)), Dinero(),
                                                   Dinero::desdeVariant(q.value(3)), Dinero(), Dinero()});
                         });
        cx_.modificar(QStringLiteral("DELETE FROM TransaccionesDetalle WHERE %1 AND IdTransaccionDetalle < :primera")
                          .arg(delDocumento),
                      viejas);
    }
    if (!politica_.conImportes) return;

    // The last cost of each product, from its last line with a cost, in the currency CostoUltimo is
    // kept in (the same rule as the lines given one by one, for goods that go out: no average moves).
    // A line saved again as it was leaves it.
    struct Linea {
        QString producto, monedaDeCompra;
        Dinero cantidad, unidad, valor;
    };
    // Read whole first: converting a line may query the connection, which must not cut the read short.
    std::vector<Linea> nuevas;
    // The order by detail id matters: the loop below overwrites the cost for each product, so the
    // last line has to come last.
    cx_.recorrer(QStringLiteral("SELECT D.IdProducto, D.Valor, D.Unidad, P.IdMonedaDeCompra, D.Cantidad FROM "
                                "TransaccionesDetalle D JOIN Productos P ON P.IdCompania = D.IdCompania AND "
                                "P.IdProducto = D.IdProducto WHERE D.IdCompania = :c AND D.IdSucursal = :s AND "
                                "D.IdDocumento = :d AND D.IdTransaccion = :t AND D.Valor > 0 AND D.Unidad <> 0 "
                                "ORDER BY D.IdTransaccionDetalle"),
                 guardado, [&nuevas](const QSqlQuery &q) {
                     nuevas.push_back({q.value(0).toString(), q.value(3).toString(), Dinero::desdeVariant(q.value(4)),
                                       Dinero::desdeVariant(q.value(2)), Dinero::desdeVariant(q.value(1))});
                 });
    // Holds one cost per product and hides the method of the same name, hence this->costos below.
    std::map<QString, Dinero> costos;
    const LoteDeTasas lote(dinero);
    for (const Linea &l : nuevas) {
        // Only changed or new lines set a cost. If a product's first line was changed and its
        // second was not, the cost comes from the first.
        if (db::costoGuardado(anteriores, {l.producto, l.cantidad, l.unidad, Dinero(), l.valor, Dinero(), Dinero()}))
            continue;
        precioDeCompra::LineaDeCompra compra;
        compra.Valor = l.valor;
        const auto porUnidad = precioDeCompra::costoPorUnidadBase(compra, l.unidad);
        // No stored rate is passed, so the conversion is at today's. Two lines of one product with
        // unit costs of 10 and then 12 leave 12.
        costos[l.producto] = this->costos(dinero, moneda, l.monedaDeCompra, porUnidad->CostoUltimo).ultimo;
    }
    if (costos.empty()) return;
    // All of them in one statement: the pairs travel as one bound JSON array.
    QJsonArray pares;
    // The cost travels as text with four decimals, the scale of the NUMERIC cast below, because a
    // JSON number would pass through a double.
    for (const auto &[producto, costo] : costos)
        pares.append(QJsonArray{producto, costo.aTexto(4)});
    // Each engine unpacks the array with its own JSON functions, but both must yield the columns
    // IdProducto and Costo that the update joins on. The map gives one pair per product, so no
    // product row meets two costs.
    const bool pg = cx_.motor() == db::Motor::PostgreSQL;
    const QString filas =
        pg ? QStringLiteral("SELECT e->>0 AS IdProducto, CAST(e->>1 AS NUMERIC(19, 4)) AS Costo FROM "
                            "jsonb_array_elements(CAST(:k AS jsonb)) e")
           : QStringLiteral("SELECT json_extract(value, '$[0]') AS IdProducto, CAST(json_extract(value, '$[1]') AS "
                            "REAL) AS Costo FROM json_each(:k)");
    cx_.modificar(
        QStringLiteral("UPDATE Productos SET CostoUltimo = K.Costo, GastoUltimo = 0 FROM (%1) K WHERE "
                       "Productos.IdCompania = :c AND Productos.IdProducto = K.IdProducto")
            .arg(filas),
        {{"k", QString::fromUtf8(QJsonDocument(pares).toJson(QJsonDocument::Compact))}, {"c", sesion_.IdCompania}});
}

// Returns nothing on success, or the refusal if the document's state or change mark does not allow
// the void. The stored lines are used for the average, the stock and the count first, and only
// then set to 0. Where aplicarLineas is called, the largest int as its bound puts every stored
// line on the old side, so all are given back and none is posted as new.
std::optional<RechazoDeEstado> GrabacionDeAjuste::anular(int idTransaccion, const std::optional<QString> &marca) {
    ServicioDinero dinero([this]() -> db::Conexion & { return cx_; }, sesion_);
    LibroInventario libro(cx_, sesion_.IdCompania);
    db::Transaccion t(cx_);
    Numeracion(cx_, sesion_).tomarTurno();
    const QVariant cero = QVariant::fromValue(Dinero());
    // What the invoices an issue names hold reserved, before its lines go.
    const bool salidaDeAlmacen = politica_.IdDocumento == documentoDeInventario::SalidaDeAlmacen;
    // Only a warehouse issue follows reservations; the others carry an empty set that is not used
    // again.
    const auto reservas = salidaDeAlmacen
                              ? libro.reservasDeVentas(libro.ventasNombradas(sesion_.IdSucursal, idTransaccion),
                                                       sesion_.ConReservaEnInventario)
                              : LibroInventario::ReservasDeVentas();
    // IdMoneda and Tasa are left out on purpose of the costs: monedaGuardada still reads them
    // after this update to value an entry's lines.
    const Asignaciones a{{QStringLiteral("Referencia"), QStringLiteral("Nulo")},
                         {QStringLiteral("TotalDescuento"), cero},
                         {QStringLiteral("TotalImpuesto"), cero},
                         {QStringLiteral("TotalGastos"), cero},
                         {QStringLiteral("TotalGeneral"), cero},
                         {QStringLiteral("ModificadoPor"), sesion_.Usuario},
                         {QStringLiteral("ModificadoEn"), dinero.fechaHoraServidor()}};
    if (auto rechazo = EstadoDeDocumento(cx_, TablaConEstado::transacciones())
                           .actualizarSiPermite(Operacion::Anular, clave(idTransaccion), a, marca))
        return rechazo;
    // No new costs are passed, only what leaves the average. This comes before the stock is given
    // back, the same order as in a save.
    if (politica_.entra)
        db::spActualizaCosto(cx_, sesion_.IdCompania, {},
                             salidasDelPromedio(dinero, idTransaccion, monedaGuardada(idTransaccion)));
    // Every stored line given back in one statement, however many the document has; an issue's
    // in one batch with what the invoices it names hold again.
    if (salidaDeAlmacen)
        libro.revertirLineas(politica_.IdDocumento, sesion_.IdSucursal, idTransaccion, Reversion::Anulacion);
    else
        libro.aplicarLineas(politica_.IdDocumento, sesion_.IdSucursal, idTransaccion, std::numeric_limits<int>::max());
    // What its lines took from the count they came from, read before they go to 0.
    if (politica_.IdDocumento == documentoDeInventario::AjusteDeSalida)
        ConteoFisico::devolver(
            cx_, sesion_.IdCompania, lineasGuardadas,
            {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", politica_.IdDocumento}, {"t", idTransaccion}});
    // The rows stay with their product and links, only their amounts go to 0. Anything that needs
    // the old quantities has to run above this statement.
    cx_.modificar(
        QStringLiteral("UPDATE TransaccionesDetalle SET Cantidad = 0, FOB = 0, Descuento = 0, Valor = 0, "
                       "Impuesto = 0, Gastos = 0, Total = 0 WHERE %1")
            .arg(delDocumento),
        {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", politica_.IdDocumento}, {"t", idTransaccion}});
    // Runs once the issue's lines are at 0, so the invoices are compared without what it had
    // taken. The same libro holds the reversal made above, and aplicar posts both together.
    if (salidaDeAlmacen) {
        libro.moverReservas(reservas, sesion_.ConReservaEnInventario);
        libro.aplicar(Negativos::Permitir);
    }
    libro.quitarSeriales(sesion_.IdSucursal, politica_.IdDocumento, idTransaccion);
    t.confirmar();
    return std::nullopt;
}

} // namespace velmar
